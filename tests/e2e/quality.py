#!/usr/bin/python3
"""Quality check of the kit on one real Type 1 font.

    quality.py [--bindir DIR] [--mfdir DIR] [--work DIR] [--json] FONT AFM|-

AFM "-" runs the road without an AFM: kurvofont makes one with afmgen, and
the checks take the codes and names from that one.

1. Runs the whole road with kurvofont (a configuration made from the AFM's
   own codes, ljfour at mag 2 = 1200 dpi): unclasp, glyfop, kurvo, mf,
   gftopk, afm2tfm (on the AFM; with another configuration tfmprep's .aft).
   Every step must succeed. When neither the AFM nor the font program's
   /Encoding gives a glyph a code, the road takes kurvofont's own choice of
   configuration instead, and the codes of that configuration.
2. Glyph shapes: for every converted glyph, intersection over union (IoU) of
   the black pixels of mf's raster of kurvo's output against FreeType's
   unhinted monochrome rendering of the original font. The reference is the
   same figure for the glyph's exact outline (from fontTools' pen) written
   straight into METAFONT. The font fails when its median is more than 0.01
   below the reference's, or a glyph more than 0.10 below its reference.
   FreeType draws no composite built on a composite: such a glyph is
   compared with the reference's raster itself.
3. Metrics: every character that both TFM files (mf's, afm2tfm's) hold at the
   same code for the same glyph has the same width within 0.1 %; widths of
   16 design sizes or more, which no TFM holds, are listed apart. A math font
   that took the math metrics of its own TFM is checked against that TFM,
   at the codes of kurvo's file.

--road-only runs the roads of step 1 (and those of the unencoded glyphs,
below) and nothing else. The driver is --kurvofont, else kurvofont in
--bindir, else build/bin of this source tree.

Prints one report line per check; the exit status is 0 when the font passes.
"""

import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rasters  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
MEDIAN_MARGIN = 0.01
GLYPH_MARGIN = 0.10
WIDTH_TOLERANCE = 0.001
TFM_WIDEST = 15.9999  # in design sizes
# What kurvo and kurvofont say when a font's AFM belongs to another font.
NO_CODES_MESSAGE = "the configuration afm places every glyph at its code, but neither"
MISMATCH_MESSAGES = ["! PS en AFM do not match", "matches none of the glyphs of the font program",
                     "does not belong to the font program"]


def afm_chars(path):
    chars = []
    with open(path, encoding="latin-1") as f:
        for line in f:
            if not line.startswith("C "):
                continue
            code, name = None, None
            for item in line.split(";"):
                w = item.split()
                if len(w) >= 2 and w[0] == "C":
                    try:
                        code = int(w[1])
                    except ValueError:
                        pass
                elif len(w) >= 2 and w[0] == "N":
                    name = w[1]
            if code is not None and name:
                chars.append((code, name))
    return chars


def mf_chars(path):
    """[(code, glyph name)] of kurvo's METAFONT file: the beginchar blocks,
    with the names of the font's glyphs (f_f where the configuration says
    ff)."""
    with open(path, encoding="latin-1") as f:
        return [(int(code), name) for code, name in re.findall(r'\nbeginchar\((\d+),[^\n]*\n"([^"\n]*)";', f.read())]


def unique_codes(chars):
    """{code: name} for the codes 0..255 that exactly one glyph name claims,
    the name at its last code (as kurvo's configuration reading decides)."""
    last_code = {}
    for code, name in chars:
        if 0 <= code <= 255:
            last_code[name] = code
    by_code = {}
    for name, code in last_code.items():
        by_code.setdefault(code, []).append(name)
    return {code: names[0] for code, names in by_code.items() if len(names) == 1}


def single_codes(chars):
    """{code: name} for the codes that exactly one character line holds, with
    a name that no other line holds: the characters whose place in a TFM
    made from these lines is beyond doubt."""
    lines_at, names = {}, {}
    for code, name in chars:
        lines_at.setdefault(code, []).append(name)
        names[name] = names.get(name, 0) + 1
    return {code: n[0] for code, n in lines_at.items() if len(n) == 1 and names[n[0]] == 1}


def tftopl_widths(tfm):
    """{code: width in design-size units} from tftopl's property list."""
    out = subprocess.run(["tftopl", tfm], capture_output=True, text=True, errors="replace").stdout
    widths, code = {}, None
    for line in out.split("\n"):
        s = line.strip()
        if s.startswith("(CHARACTER "):
            kind, value = s[len("(CHARACTER "):].split()[:2]
            code = int(value, 8) if kind == "O" else ord(value) if kind == "C" else int(value)
            widths[code] = 0.0
        elif s.startswith("(CHARWD R ") and code is not None:
            widths[code] = float(s.split()[2].rstrip(")"))
    return widths


CURL = []  # ["-C"]: kurvo writes curves with directions (option --curl)


def find_driver(given, bindir):
    """The kurvofont to run: the one given, else the one in bindir (default build/bin)."""
    if given:
        return os.path.abspath(given)
    return os.path.abspath(os.path.join(bindir or os.path.join(ROOT, "build", "bin"), "kurvofont"))


def run_road(driver, font, afm, config, name, outdir, bindir, mfdir, metrics):
    """kurvofont at ljfour, mag 2; returns the finished process."""
    cmd = [driver, "-q"] + (["-c", config] if config else []) + ["--mag", "2", "-o", outdir, "-n", name] + CURL
    if not metrics:
        cmd.append("--no-metrics")
    if bindir:
        cmd += ["--bindir", bindir]
    if mfdir:
        cmd += ["--mfdir", mfdir]
    cmd += [font] + ([afm] if afm else [])
    return subprocess.run(cmd, capture_output=True, text=True, errors="replace")


def gf_rasters(outdir, name, codes):
    """{glyph name: Raster} from the GF file of a road, codes {code: name}."""
    import gfread
    gfs = [f for f in os.listdir(outdir) if f.startswith(name + ".") and f.endswith("gf")]
    if not gfs:
        return {}
    chars = gfread.read_gf(os.path.join(outdir, gfs[0]))
    return {codes[c]: r for c, r in chars.items() if c in codes}


def components(glyph_set, name):
    """The glyphs that a composite glyph (seac) is built from."""
    from fontTools.pens.recordingPen import RecordingPen
    pen = RecordingPen()
    glyph_set[name].draw(pen)
    return [args[0] for op, args in pen.value if op == "addComponent"]


def unencoded_chunks(glyph_set, names):
    """Configurations of at most 256 codes that hold the given glyphs, each
    with the parts of its composites, so that seac finds its pictures."""
    chunks, current = [], []
    for n in names:
        need = [c for c in components(glyph_set, n) if c in glyph_set] + [n]
        new = [g for g in need if g not in current]
        if len(current) + len(new) > 256:
            chunks.append(current)
            current = []
            new = list(dict.fromkeys(need))
        current.extend(new)
    if current:
        chunks.append(current)
    return chunks


def check_font(font, afm, bindir, mfdir, work, driver, road_only=False, out=print):
    result = {"font": os.path.splitext(os.path.basename(font))[0], "ok": False}
    name = result["font"].replace(".", "-")
    kit = os.path.join(work, "kit")
    proc = run_road(driver, font, afm, "afm", name, kit, bindir, mfdir, True)
    if proc.returncode != 0 and NO_CODES_MESSAGE in proc.stderr:
        # Neither the AFM nor the font program's /Encoding gives a glyph a
        # code: kurvofont's own choice of configuration, as a user runs it.
        result["configuration"] = "kurvofont's choice"
        proc = run_road(driver, font, afm, None, name, kit, bindir, mfdir, True)
    if proc.returncode != 0:
        result["failure"] = (proc.stderr or proc.stdout).strip()
        if any(m in result["failure"] for m in MISMATCH_MESSAGES):
            result["mismatch"] = True
            out("%s: the AFM does not belong to the font program, and the road says so:\n%s" % (
                result["font"], result["failure"]))
        else:
            out("%s: the road failed:\n%s" % (result["font"], result["failure"]))
        return result
    if not afm:
        afm = os.path.join(kit, name + ".afm")

    # Shapes: the encoded glyphs at their AFM codes (the road above), then
    # the AFM's other glyphs (unencoded ones, accented letters built with
    # seac in most fonts) in further roads of at most 256 codes.
    t1 = rasters.load_type1(font)
    glyph_set = t1.getGlyphSet()
    codes = unique_codes(afm_chars(afm))
    # An AFM that encodes no glyph: kurvofont took the codes of the font
    # program's /Encoding or those of its own choice of configuration (and
    # afm2tfm got them), under the glyph names kurvo's file shows.
    road_codes = not codes
    # A math font took its TFM's math metrics: its glyphs stand at the TFM's
    # codes (TeX's AFM files repeat codes 0 to 32 above 160) with the TFM's
    # widths, which the widths are then checked against.
    with open(os.path.join(kit, name + ".mf"), encoding="latin-1") as f:
        mf_text = f.read()
    math_source = re.search(r"^% Math metrics from (.*):$", mf_text, re.M)
    # Its design size, when the TFM's is not 10 pt, is the file's default.
    sized = re.search(r"^if unknown FontSize: FontSize := ([0-9.]+)pt#; fi  % the design size", mf_text, re.M)
    design_size = float(sized.group(1)) if sized else rasters.DESIGN_SIZE_PT
    if road_codes or math_source:
        codes = unique_codes(mf_chars(os.path.join(kit, name + ".mf")))
    codes = {c: n for c, n in codes.items() if n in glyph_set}
    encoded = sorted(set(codes.values()))
    kurvo = gf_rasters(kit, name, codes)
    others = sorted({n for _, n in afm_chars(afm) if n in glyph_set} - set(encoded))
    for k, chunk in enumerate(unencoded_chunks(glyph_set, others)):
        cfg = os.path.join(work, "unencoded%d.cfg" % k)
        with open(cfg, "w", encoding="latin-1") as f:
            f.write("Encoding FontSpecific ;\n")
            f.write("".join("C %d ; N %s ;\n" % (c, n) for c, n in enumerate(chunk)))
        sub = os.path.join(work, "kit-unencoded%d" % k)
        proc = run_road(driver, font, afm, cfg, "%s-u%d" % (name, k), sub, bindir, mfdir, False)
        if proc.returncode != 0:
            result["failure"] = (proc.stderr or proc.stdout).strip()
            result["unencoded"] = True
            out("%s: the road failed for the unencoded glyphs (%s):\n%s" % (
                result["font"], cfg, result["failure"]))
            return result
        for n, r in gf_rasters(sub, "%s-u%d" % (name, k), dict(enumerate(chunk))).items():
            kurvo.setdefault(n, r)
    names = encoded + others
    if road_only:
        result.update(ok=True, glyphs=len(encoded), all_glyphs=len(names))
        out("%s: every road ran; %d encoded glyphs, %d glyphs of the AFM" % (
            result["font"], len(encoded), len(names)))
        return result
    refdir = os.path.join(work, "reference")
    os.makedirs(refdir, exist_ok=True)
    ref = rasters.reference_rasters(t1, names, refdir)
    # FreeType draws no composite built on a composite: such glyphs have no
    # oracle and are counted apart.
    unrendered = []
    ft = rasters.freetype_rasters(font, names, refused=unrendered)
    if design_size != rasters.DESIGN_SIZE_PT:
        # The encoded glyphs of a math font of another design size (cmmi7)
        # come out at that size: their references at the resolution that
        # gives the same pixels.
        dpi = 1200 * design_size / rasters.DESIGN_SIZE_PT
        sized_dir = os.path.join(work, "reference-sized")
        os.makedirs(sized_dir, exist_ok=True)
        ref.update(rasters.reference_rasters(t1, encoded, sized_dir, dpi=dpi))
        ft.update(rasters.freetype_rasters(font, encoded, dpi=dpi, refused=[]))
    rows = []
    for n in names:
        if n in unrendered:
            continue
        k = rasters.iou(kurvo.get(n), ft.get(n))
        r = rasters.iou(ref.get(n), ft.get(n))
        rows.append((k - r, n, k, r))
    rows.sort()

    def medians(subset):
        chosen = [(k, r) for _, n, k, r in rows if n in subset]
        if not chosen:
            return 1.0, 1.0
        return statistics.median([k for k, _ in chosen]), statistics.median([r for _, r in chosen])

    enc = set(encoded)
    med_k, med_r = medians(enc)
    all_k, all_r = medians(set(names))
    bad_glyphs = [(n, k, r) for d, n, k, r in rows if d < -GLYPH_MARGIN]
    median_ok = med_k >= med_r - MEDIAN_MARGIN and all_k >= all_r - MEDIAN_MARGIN
    result.update(glyphs=len(encoded), median=med_k, reference=med_r,
                  all_glyphs=len(rows), all_median=all_k, all_reference=all_r,
                  worst=[(n, round(k, 3), round(r, 3)) for _, n, k, r in rows[:5]],
                  bad_glyphs=[(n, round(k, 3), round(r, 3)) for n, k, r in bad_glyphs])
    out("%s: %d encoded glyphs, median IoU %.3f (reference %.3f); all %d glyphs of the AFM: "
        "median %.3f (reference %.3f)%s" % (
            result["font"], len(encoded), med_k, med_r, len(rows), all_k, all_r,
            "" if median_ok else "  FAIL: median too low"))
    if unrendered:
        # Compared with the exact outline's raster instead.
        against_reference = [(n, rasters.iou(kurvo.get(n), ref.get(n))) for n in unrendered]
        result["unrendered"] = [(n, round(k, 3)) for n, k in against_reference]
        bad_glyphs += [(n, k, 1.0) for n, k in against_reference if k < 1.0 - GLYPH_MARGIN]
        result["bad_glyphs"] = [(n, round(k, 3), round(r, 3)) for n, k, r in bad_glyphs]
        out("    FreeType draws no composite built on a composite; against the exact outline: " + ", ".join(
            "%s %.3f" % g for g in against_reference[:12]))
    out("    worst: " + ", ".join("%s %.3f (ref %.3f)" % (n, k, r) for _, n, k, r in rows[:5]))
    if bad_glyphs:
        out("    FAIL: %d glyph%s more than %.2f below the reference: %s" % (
            len(bad_glyphs), "" if len(bad_glyphs) == 1 else "s", GLYPH_MARGIN,
            ", ".join("%s %.3f (ref %.3f)" % g for g in bad_glyphs[:12])))

    # Metrics: same code, same glyph in both TFM files.
    mf_w = tftopl_widths(os.path.join(kit, name + ".tfm"))
    afm_w = tftopl_widths(math_source.group(1) if math_source else os.path.join(kit, name + "-afm.tfm"))
    # afm2tfm read the .aft of tfmprep, or with the AFM's own codes the AFM's copy.
    aft = os.path.join(kit, name + ".aft")
    aft_codes = single_codes(afm_chars(aft if os.path.exists(aft) else os.path.join(kit, name + ".afm")))
    if (road_codes and not os.path.exists(aft)) or math_source:
        aft_codes = codes
    compared, differ, beyond = 0, [], []
    for code, glyph in codes.items():
        if code in mf_w and code in afm_w and aft_codes.get(code) == glyph:
            a, b = mf_w[code], afm_w[code]
            # A TFM holds widths below 16 design sizes; METAFONT stops a
            # wider one just below (frcursive's dotaccent advances 32.7 em).
            if abs(a) >= TFM_WIDEST:
                beyond.append(glyph)
                continue
            compared += 1
            if abs(a - b) > WIDTH_TOLERANCE * max(abs(a), abs(b)) + 1e-6:
                differ.append((glyph, code, a, b))
    result.update(widths_compared=compared, widths_differ=len(differ))
    if beyond:
        result["widths_beyond_tfm"] = beyond
        out("    widths of 16 em or more, which no TFM holds (not compared): " + ", ".join(beyond))
    out("    metrics: %d widths compared, %d differ%s" % (
        compared, len(differ), "" if not differ else ": " + ", ".join(
            "%s (%d) %.5f vs %.5f" % d for d in differ[:8])))
    result["ok"] = median_ok and not bad_glyphs and not differ and compared > 0
    return result


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("font")
    p.add_argument("afm")
    p.add_argument("--bindir")
    p.add_argument("--mfdir")
    p.add_argument("--kurvofont", help="the kurvofont driver to run (default: kurvofont in --bindir "
                   "when it is there, else build/bin)")
    p.add_argument("--road-only", action="store_true",
                   help="only run the roads; no rasters, no widths")
    p.add_argument("--work", help="folder for the files (default: a temporary one, removed)")
    p.add_argument("--json", action="store_true", help="print the result as one JSON line at the end")
    p.add_argument("--curl", action="store_true", help="measure kurvo's curl form (-C)")
    a = p.parse_args()
    if a.curl:
        CURL.append("-C")
    driver = find_driver(a.kurvofont, a.bindir)
    if not (os.path.isfile(driver) and os.access(driver, os.X_OK)):
        p.error("the kurvofont driver %s is not an executable file" % driver)
    work = a.work or tempfile.mkdtemp(prefix="kurvo-quality-")
    if a.work:
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
    try:
        afm = None if a.afm == "-" else os.path.abspath(a.afm)
        result = check_font(os.path.abspath(a.font), afm, a.bindir, a.mfdir, work, driver, a.road_only)
    finally:
        if not a.work:
            shutil.rmtree(work, ignore_errors=True)
    if a.json:
        print(json.dumps(result))
    print("%s: %s" % (result["font"], "passed" if result["ok"] else "FAILED"))
    return 0 if result["ok"] else 1


if __name__ == "__main__":
    sys.exit(main())
