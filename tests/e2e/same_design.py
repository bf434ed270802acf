#!/usr/bin/python3
"""The OpenType road against the Type 1 road of the same design, and a
variable font's instance against the static font of that instance.

    same_design.py [--bindir DIR] [--mfdir DIR] [--keep DIR] [--all]

1. For TeX Gyre Termes, Heros, Pagella and Latin Modern Roman 10 (Debian's
   tex-gyre, fonts-texgyre and lmodern): the OpenType road (otfprep, kurvo
   with cfg/textext.cfg, mf) and the Type 1 road with the font's real AFM
   (t1ascii, unclasp, glyfop, kurvo with cfg/textext.cfg, mf), ljfour at mag
   2 (1200 dpi). Compares the two TFM files as tftopl lists them: each
   character's width, height and depth, each ligature and each kern, within
   one thousandth of the em (one unit of the AFM); and each road's median
   IoU of mf's rasters against FreeType's unhinted rasters of its own font
   file.
2. Inter's variable font (fonts-inter-variable) at --instance Bold against
   Inter-Bold.otf (fonts-inter), both through the OpenType road: per-glyph
   IoU between the two mf rasters.

Fonts that are not installed are named and skipped. Prints one line per
figure; the status is 1 when a figure misses its bound (TFM values more than
one unit apart, medians more than 0.01 apart, Inter's median below 0.99).
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)

TEXMF = "/usr/share/texmf/fonts"
PAIRS = [
    ("Termes", TEXMF + "/opentype/public/tex-gyre/texgyretermes-regular.otf",
     TEXMF + "/type1/public/tex-gyre/qtmr.pfb", TEXMF + "/afm/public/tex-gyre/qtmr.afm"),
    ("Heros", TEXMF + "/opentype/public/tex-gyre/texgyreheros-regular.otf",
     TEXMF + "/type1/public/tex-gyre/qhvr.pfb", TEXMF + "/afm/public/tex-gyre/qhvr.afm"),
    ("Pagella", TEXMF + "/opentype/public/tex-gyre/texgyrepagella-regular.otf",
     TEXMF + "/type1/public/tex-gyre/qplr.pfb", TEXMF + "/afm/public/tex-gyre/qplr.afm"),
    ("LM Roman 10", TEXMF + "/opentype/public/lm/lmroman10-regular.otf",
     TEXMF + "/type1/public/lm/lmr10.pfb", TEXMF + "/afm/public/lm/lmr10.afm"),
]
# --all: every TeX Gyre font and a few more Latin Modern ones.
GYRE_FAMILIES = {"adventor": "qag", "bonum": "qbk", "cursor": "qcr", "schola": "qcs", "heros": "qhv",
                 "heroscn": "qhvc", "pagella": "qpl", "termes": "qtm"}
GYRE_STYLES = {"regular": "r", "bold": "b", "italic": "ri", "bolditalic": "bi"}
LM_MORE = [("lmroman10-bold", "lmbx10"), ("lmroman10-italic", "lmri10"), ("lmsans10-regular", "lmss10"),
           ("lmmono10-regular", "lmtt10"), ("lmroman5-regular", "lmr5"), ("lmromanslant10-regular", "lmsl10")]


def all_pairs():
    pairs = []
    for family, short in GYRE_FAMILIES.items():
        for style, suffix in GYRE_STYLES.items():
            pairs.append(("TeX Gyre %s %s" % (family, style),
                          TEXMF + "/opentype/public/tex-gyre/texgyre%s-%s.otf" % (family, style),
                          TEXMF + "/type1/public/tex-gyre/%s%s.pfb" % (short, suffix),
                          TEXMF + "/afm/public/tex-gyre/%s%s.afm" % (short, suffix)))
    pairs.append(("TeX Gyre chorus", TEXMF + "/opentype/public/tex-gyre/texgyrechorus-mediumitalic.otf",
                  TEXMF + "/type1/public/tex-gyre/qzcmi.pfb", TEXMF + "/afm/public/tex-gyre/qzcmi.afm"))
    for otf, t1 in LM_MORE:
        pairs.append((otf, TEXMF + "/opentype/public/lm/%s.otf" % otf, TEXMF + "/type1/public/lm/%s.pfb" % t1,
                      TEXMF + "/afm/public/lm/%s.afm" % t1))
    return pairs


INTER_VARIABLES = ["/usr/share/fonts/truetype/inter-vf/Inter.var.ttf",
                   "/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf"]
INTER_BOLD = "/usr/share/fonts/opentype/inter/Inter-Bold.otf"


def run(argv, cwd, env=None):
    done = subprocess.run(argv, cwd=cwd, capture_output=True, env=env)
    if done.returncode != 0:
        raise RuntimeError("%s: %s" % (" ".join(argv), (done.stderr + done.stdout).decode("latin-1")[-400:]))
    return done.stdout.decode("latin-1")


def mf(work, mfdir):
    env = dict(os.environ, MFINPUTS=mfdir + ":")
    run(["mf", "\\mode=ljfour; mag=2; batchmode; input font"], work, env)
    with open(os.path.join(work, "font.log"), encoding="latin-1") as log:
        errors = [l for l in log.read().splitlines() if l.startswith("!")]
    if errors:
        raise RuntimeError("mf: " + errors[0])


def opentype_road(font, work, bindir, mfdir, options=()):
    os.makedirs(work, exist_ok=True)
    run([os.path.join(bindir, "otfprep")] + list(options) + [font, "font"], work)
    shutil.copy(os.path.join(SOURCE, "cfg", "textext.cfg"), os.path.join(work, "font.cfg"))
    run([os.path.join(bindir, "kurvo"), "font"], work)
    mf(work, mfdir)


def type1_road(pfb, afm, work, bindir, mfdir):
    os.makedirs(work, exist_ok=True)
    run(["t1ascii", pfb, "font.pfa"], work)
    run([os.path.join(bindir, "unclasp"), "font"], work)
    run([os.path.join(bindir, "glyfop"), "font"], work)
    shutil.copy(afm, os.path.join(work, "font.afm"))
    shutil.copy(os.path.join(SOURCE, "cfg", "textext.cfg"), os.path.join(work, "font.cfg"))
    run([os.path.join(bindir, "kurvo"), "font"], work)
    mf(work, mfdir)


def property_list(work):
    """{code: {"W": w, "H": h, "D": d}}, {(code, code): ("L", code) or ("K", value)}
    from tftopl, values in design-size units (the em)."""
    text = run(["tftopl", "font.tfm"], work)
    design_units = float(re.search(r"\(DESIGNUNITS R ([-0-9.]+)\)", text).group(1)) \
        if "DESIGNUNITS" in text else 1.0

    def code(kind, value):
        return int(value, 8) if kind == "O" else ord(value)

    chars = {}
    for m in re.finditer(r"\(CHARACTER ([CO]) (\S+)\n((?:   \(.*\)\n)*)", text):
        values = {k[4]: float(v) / design_units for k, v in
                  ((x, y) for x, y in re.findall(r"\((CHAR[WHDI]) R ([-0-9.]+)\)", m.group(3)))}
        chars[code(m.group(1), m.group(2))] = values
    program = {}
    table = re.search(r"\(LIGTABLE\n(.*?)\n   \)\n", text, re.S)
    left = []
    if table:
        for line in table.group(1).splitlines():
            line = line.strip()
            m = re.match(r"\(LABEL ([CO]) (\S+)\)", line)
            if m:
                left.append(code(m.group(1), m.group(2)))
                continue
            m = re.match(r"\((LIG|KRN) ([CO]) (\S+) (?:([CO]) (\S+)|R ([-0-9.]+))\)", line)
            if m:
                second = code(m.group(2), m.group(3))
                value = ("L", code(m.group(4), m.group(5))) if m.group(1) == "LIG" else \
                    ("K", float(m.group(6)) / design_units)
                for first in left:
                    program.setdefault((first, second), value)
            if line.startswith("(STOP") or line.startswith("(SKIP"):
                left = []
    return chars, program


def compare_metrics(ours, theirs):
    """Differences of more than one thousandth of the em, as text lines."""
    chars_a, program_a = ours
    chars_b, program_b = theirs
    tolerance = 0.001 + 1e-6
    found = []
    for c in sorted(set(chars_a) | set(chars_b)):
        if c not in chars_a or c not in chars_b:
            found.append("code %d only in %s" % (c, "OpenType" if c in chars_a else "Type 1"))
            continue
        for k in "WHD":
            a, b = chars_a[c].get(k, 0.0), chars_b[c].get(k, 0.0)
            if abs(a - b) > tolerance:
                found.append("code %d %s %.4f against %.4f" % (c, k, a, b))
    for pair in sorted(set(program_a) | set(program_b)):
        a, b = program_a.get(pair), program_b.get(pair)
        if a is None or b is None or a[0] != b[0] or (a[0] == "L" and a != b) or \
                (a[0] == "K" and abs(a[1] - b[1]) > tolerance):
            found.append("pair %d %d: %s against %s" % (pair[0], pair[1], a, b))
    return found


def codes_of(work):
    with open(os.path.join(work, "font.mf"), encoding="latin-1") as f:
        return {int(c): n for c, n in re.findall(r'\nbeginchar\((\d+),[^\n]*\n"([^"\n]*)";', f.read())}


def median_iou_against_freetype(work, font):
    import gfread
    import rasters
    codes = codes_of(work)
    chars = gfread.read_gf(os.path.join(work, "font.1200gf"))
    theirs = rasters.freetype_rasters(font, sorted(set(codes.values())), 1200, refused=[])
    values = [rasters.iou(chars.get(c), theirs[n]) for c, n in codes.items() if n in theirs]
    return statistics.median(values), len(values)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bindir", default=os.path.join(SOURCE, "build", "bin"))
    parser.add_argument("--mfdir", default=os.path.join(SOURCE, "mf"))
    parser.add_argument("--keep", help="make the work folders here and keep them")
    parser.add_argument("--all", action="store_true",
                        help="also every other TeX Gyre font and more Latin Modern ones (no Inter)")
    args = parser.parse_args()
    bindir, mfdir = os.path.abspath(args.bindir), os.path.abspath(args.mfdir)
    top = os.path.abspath(args.keep) if args.keep else tempfile.mkdtemp(prefix="same-design-")
    failed = False
    try:
        for name, otf, pfb, afm in PAIRS + (all_pairs() if args.all else []):
            missing = [f for f in (otf, pfb, afm) if not os.path.exists(f)]
            if missing:
                print("%s: skipped, not installed: %s" % (name, ", ".join(missing)))
                continue
            ot_work = os.path.join(top, name.replace(" ", "") + "-otf")
            t1_work = os.path.join(top, name.replace(" ", "") + "-t1")
            opentype_road(otf, ot_work, bindir, mfdir)
            type1_road(pfb, afm, t1_work, bindir, mfdir)
            ours, theirs = property_list(ot_work), property_list(t1_work)
            differences = compare_metrics(ours, theirs)
            kerns = sum(1 for v in theirs[1].values() if v[0] == "K")
            ligatures = sum(1 for v in theirs[1].values() if v[0] == "L")
            print("%s: TFM of %d characters, %d kerns, %d ligatures (Type 1 road): %d differences beyond one unit" %
                  (name, len(theirs[0]), kerns, ligatures, len(differences)))
            for line in differences[:15]:
                print("    " + line)
            ot_iou, ot_count = median_iou_against_freetype(ot_work, otf)
            t1_iou, t1_count = median_iou_against_freetype(t1_work, pfb)
            print("%s: median IoU against FreeType: OpenType road %.4f (%d glyphs), Type 1 road %.4f (%d glyphs)" %
                  (name, ot_iou, ot_count, t1_iou, t1_count))
            failed |= bool(differences) or abs(ot_iou - t1_iou) > 0.01
        for variable in [] if args.all else INTER_VARIABLES:
            if not os.path.exists(variable) or not os.path.exists(INTER_BOLD):
                print("Inter: skipped, not installed: %s or %s" % (variable, INTER_BOLD))
                continue
            import gfread
            import rasters
            var_work = os.path.join(top, os.path.basename(variable) + "-Bold")
            static_work = os.path.join(top, "Inter-Bold")
            opentype_road(variable, var_work, bindir, mfdir, ["--instance", "Bold"])
            opentype_road(INTER_BOLD, static_work, bindir, mfdir)
            var_codes, static_codes = codes_of(var_work), codes_of(static_work)
            a = gfread.read_gf(os.path.join(var_work, "font.1200gf"))
            b = gfread.read_gf(os.path.join(static_work, "font.1200gf"))
            common = [c for c in var_codes if static_codes.get(c) == var_codes[c]]
            values = sorted((rasters.iou(a.get(c), b.get(c)), var_codes[c]) for c in common)
            median = statistics.median(v for v, _ in values)
            print("%s at Bold against Inter-Bold.otf: %d glyphs, per-glyph IoU median %.4f, lowest %s" %
                  (os.path.basename(variable), len(values), median,
                   ", ".join("%s %.3f" % (n, v) for v, n in values[:5])))
            failed |= median < 0.99
    finally:
        if not args.keep:
            shutil.rmtree(top, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
