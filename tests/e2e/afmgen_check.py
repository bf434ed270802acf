#!/usr/bin/python3
"""afmgen against real AFM files and an independent oracle.

    afmgen_check.py [--bindir DIR] [--set urw|texlive|all] [-j N] [--list-misses N] [FONT ...]

For every font with a real AFM beside it (URW: same folder; TeX Live: the AFM
of the same base name in fonts/afm), runs afmgen and checks:

1. Codes and widths: every glyph of the real AFM has the same code and width
   in the generated AFM. Where the real AFM disagrees with the font program
   itself (its /Encoding and hsbw widths as fontTools reads them) and the
   generated AFM agrees with the font program, the difference is the real
   AFM's and is counted apart. .notdef has no code to compare: every
   encoding slot left empty holds it.
2. FontBBox, ItalicAngle and IsFixedPitch as the font program has them
   (read with fontTools, the box scaled by the font matrix).
3. Glyph boxes: within one unit of the exact outline bounds from fontTools'
   BoundsPen, for every glyph that draws something; the share of such glyphs
   must be at least 99.5 %. The pen ignores contours of a single point (a
   move followed by closepath draws nothing; some fonts end glyphs so). Real AFM boxes are not the reference: some are
   made from control points.

Prints one line per font that disagrees, the totals, and the exit status is
0 when codes, widths and the header values agree everywhere and the box
share holds. FONT arguments check only those font files (with the AFM
beside them or found as above).
"""

import argparse
import collections
import concurrent.futures
import glob
import math
import os
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
URW_DIR = "/usr/share/fonts/type1/urw-base35"
TEXLIVE_DIR = "/usr/share/texlive/texmf-dist/fonts"
BOX_SHARE = 0.995


def texlive_afms():
    afms = {}
    for path in sorted(glob.glob(os.path.join(TEXLIVE_DIR, "afm", "**", "*.afm"), recursive=True)):
        afms.setdefault(os.path.basename(path)[:-4], path)
    return afms


def corpus(which):
    fonts = []
    if which in ("urw", "all"):
        for path in sorted(glob.glob(os.path.join(URW_DIR, "*.t1"))):
            if os.path.exists(path[:-3] + ".afm"):
                fonts.append((path, path[:-3] + ".afm"))
    if which in ("texlive", "all"):
        afms = texlive_afms()
        for ext in (".pfb", ".pfa"):
            for path in sorted(glob.glob(os.path.join(TEXLIVE_DIR, "type1", "**", "*" + ext), recursive=True)):
                name = os.path.basename(path)[:-4]
                if name in afms:
                    fonts.append((path, afms[name]))
    return fonts


def read_afm(path):
    """Header {key: text} and glyphs {name: (code, width, box)}."""
    header, glyphs = {}, {}
    with open(path, encoding="latin-1") as f:
        for line in f:
            words = line.split()
            if not words:
                continue
            if words[0] == "C" or words[0] == "CH":
                item = {}
                for part in line.split(";"):
                    w = part.split()
                    if len(w) >= 2:
                        item.setdefault(w[0], w[1:])
                try:
                    code = int(item["C"][0]) if "C" in item else int(item["CH"][0].strip("<>"), 16)
                    width = float(item.get("WX", ["nan"])[0])
                    box = tuple(float(v) for v in item["B"][:4]) if "B" in item else None
                    glyphs[item["N"][0]] = (code, width, box)
                except (KeyError, ValueError, IndexError):
                    continue
            elif len(words) > 1:
                header.setdefault(words[0], " ".join(words[1:]))
    return header, glyphs


def units_to_thousandths(scale):
    """The kit's rule for a font matrix entry: thousandths of the em per unit."""
    if scale == 0.001 or not (0 < scale <= 0.01):
        return 1.0
    return 1000.0 * scale


def check_font(font, afm, bindir):
    from fontTools import t1Lib
    from fontTools.pens.boundsPen import BoundsPen
    result = {"font": font, "problems": [], "real_afm_differs": [], "boxes": 0, "boxes_ok": 0, "misses": [],
              "glyphs": 0}
    with tempfile.TemporaryDirectory(prefix="afmgen-check-") as work:
        out = os.path.join(work, "generated.afm")
        proc = subprocess.run([os.path.join(bindir, "afmgen"), font, out], capture_output=True, text=True,
                              errors="replace")
        if proc.returncode != 0:
            result["problems"].append("afmgen failed: " + proc.stderr.strip().replace("\n", " | "))
            return result
        gen_header, gen = read_afm(out)
    real_header, real = read_afm(afm)

    try:
        t1 = t1Lib.T1Font(font)
        t1.parse()
    except Exception as e:  # the oracle cannot read the font: it decides nothing
        result["oracle_failed"] = "fontTools cannot read the font: %r" % e
        return result
    matrix = t1["FontMatrix"]
    sx, sy = units_to_thousandths(matrix[0]), units_to_thousandths(matrix[3])
    glyph_set = t1.getGlyphSet()
    encoding = t1["Encoding"]
    program_codes = {}
    for code, name in enumerate(encoding):
        program_codes.setdefault(name, code)

    def program_width(name):
        glyph = glyph_set[name]
        glyph.draw(BoundsPen(glyph_set))
        return round(glyph.width * sx)

    for name, (code, width, _) in real.items():
        if name not in gen:
            if name in glyph_set.keys():
                result["problems"].append("glyph %s of the real AFM is missing" % name)
            else:
                result["real_afm_differs"].append("%s: not in the font program" % name)
            continue
        gcode, gwidth, _ = gen[name]
        if gcode != code and name != ".notdef":
            if gcode == program_codes.get(name, -1):
                result["real_afm_differs"].append("%s: code %d, font program %d" % (name, code, gcode))
            else:
                result["problems"].append("%s: code %d, real AFM %d" % (name, gcode, code))
        if round(width) != gwidth:
            if gwidth == program_width(name):
                result["real_afm_differs"].append("%s: width %g, font program %g" % (name, width, gwidth))
            else:
                result["problems"].append("%s: width %g, real AFM %g" % (name, gwidth, width))
        result["glyphs"] += 1
    info = t1["FontInfo"] if "FontInfo" in t1.font else {}
    bbox = t1["FontBBox"]
    expected = " ".join(str(v) for v in (math.floor(bbox[0] * sx + 1e-4), math.floor(bbox[1] * sy + 1e-4),
                                         math.ceil(bbox[2] * sx - 1e-4), math.ceil(bbox[3] * sy - 1e-4)))
    if gen_header.get("FontBBox") != expected:
        result["problems"].append("FontBBox %s, font program %s" % (gen_header.get("FontBBox"), expected))
    angle = float(info.get("ItalicAngle", 0))
    if abs(float(gen_header.get("ItalicAngle", "nan")) - angle) > 1e-4:
        result["problems"].append("ItalicAngle %s, font program %g" % (gen_header.get("ItalicAngle"), angle))
    pitch = "true" if info.get("isFixedPitch", False) else "false"
    if gen_header.get("IsFixedPitch") != pitch:
        result["problems"].append("IsFixedPitch %s, font program %s" % (gen_header.get("IsFixedPitch"), pitch))

    for name, (_, _, box) in gen.items():
        pen = BoundsPen(glyph_set, ignoreSinglePoints=True)
        try:
            glyph_set[name].draw(pen)
        except Exception as e:  # an oracle that cannot draw the glyph decides nothing
            result["problems"].append("fontTools cannot draw %s: %s" % (name, e))
            continue
        if pen.bounds is None:
            continue
        exact = (pen.bounds[0] * sx, pen.bounds[1] * sy, pen.bounds[2] * sx, pen.bounds[3] * sy)
        result["boxes"] += 1
        if all(abs(a - b) <= 1 + 1e-6 for a, b in zip(box, exact)):
            result["boxes_ok"] += 1
        else:
            result["misses"].append((name, box, tuple(round(v, 2) for v in exact)))
    return result


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("fonts", nargs="*")
    p.add_argument("--bindir", default=os.path.join(ROOT, "build", "bin"))
    p.add_argument("--set", choices=["urw", "texlive", "all"], default="urw")
    p.add_argument("-j", type=int, default=os.cpu_count() or 1)
    p.add_argument("--list-misses", type=int, default=5, help="box misses listed per font")
    a = p.parse_args()
    if a.fonts:
        afms = texlive_afms()
        fonts = []
        for font in a.fonts:
            beside = os.path.splitext(font)[0] + ".afm"
            name = os.path.splitext(os.path.basename(font))[0]
            fonts.append((font, beside if os.path.exists(beside) else afms.get(name, beside)))
    else:
        fonts = corpus(a.set)
    totals = collections.Counter()
    with concurrent.futures.ProcessPoolExecutor(max_workers=a.j) as pool:
        futures = [pool.submit(check_font, f, m, a.bindir) for f, m in fonts]
        for future in futures:
            r = future.result()
            totals["fonts"] += 1
            if "oracle_failed" in r:
                totals["oracle_failed"] += 1
                print("%s: %s" % (r["font"], r["oracle_failed"]))
                continue
            totals["glyphs"] += r["glyphs"]
            totals["boxes"] += r["boxes"]
            totals["boxes_ok"] += r["boxes_ok"]
            if r["problems"]:
                totals["fonts_with_problems"] += 1
                totals["problems"] += len(r["problems"])
                print("%s: %d problem(s): %s" % (r["font"], len(r["problems"]), "; ".join(r["problems"][:6])))
            if r["real_afm_differs"]:
                totals["fonts_real_afm_differs"] += 1
                totals["real_afm_differs"] += len(r["real_afm_differs"])
                print("%s: the real AFM differs from the font program: %s" % (
                    r["font"], "; ".join(r["real_afm_differs"][:6])))
            if r["misses"]:
                print("%s: %d of %d boxes beyond one unit: %s" % (
                    r["font"], len(r["misses"]), r["boxes"], "; ".join(
                        "%s %s exact %s" % (n, " ".join("%g" % v for v in b), " ".join("%g" % v for v in e))
                        for n, b, e in r["misses"][:a.list_misses])))
    share = totals["boxes_ok"] / totals["boxes"] if totals["boxes"] else 1.0
    print("fonts %d (with problems %d; fontTools cannot read %d); glyphs of the real AFMs compared %d, problems %d; "
          "real AFM unlike its font program: %d items in %d fonts; "
          "boxes within one unit of the exact bounds: %d of %d (%.3f %%)" % (
              totals["fonts"], totals["fonts_with_problems"], totals["oracle_failed"], totals["glyphs"],
              totals["problems"],
              totals["real_afm_differs"], totals["fonts_real_afm_differs"],
              totals["boxes_ok"], totals["boxes"], 100 * share))
    ok = totals["problems"] == 0 and share >= BOX_SHARE and totals["fonts"] > 0
    print("afmgen_check: %s" % ("passed" if ok else "FAILED"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
