#!/usr/bin/python3
"""How close kurvofont's composed glyphs come to a font's own.

For each font: kurvofont -c cork runs on the font as it is, and on copies
(t1disasm, t1asm) without its accented letters and ligatures of the cork
configuration, in font program and AFM: each copy without every other one
of them (--groups 2), so that the rest stay for kurvofont to learn the
placement of accents from; kurvofont then composes the missing ones from
their parts. Each composed glyph's raster (mf, ljfour 600 dpi) is compared
with the font's own glyph at the same code: intersection over union of the
black pixels. An accented letter counts only when it is as wide as its
letter (a symbol font may give such a name to a glyph of its own). Both
are drawn in the plain form (--unhinted), where the same outline gives the
same raster: in the hinted form the font's own composite has hints of its
own that put its accent's stems on the grid elsewhere than the accent
glyph's hints do (--hinted compares that form). Prints one line per font
and the overall median, worst and share at IoU 0.95 or more.

    tools/compose-quality.py --bindir build/bin font.pfb|t1 [font.afm] ...
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from gfread import read_gf  # noqa: E402

ACCENTS = ("grave acute circumflex tilde dieresis ring caron breve macron dotaccent hungarumlaut "
           "cedilla ogonek commaaccent").split()
LIGATURES = {"ff", "ffi", "ffl", "SS", "IJ", "ij"}


def composable(name):
    if name in LIGATURES:
        return True
    return any(name.endswith(a) and len(name) == len(a) + 1 and name[0].isalpha() for a in ACCENTS)


def afm_widths(afm):
    widths = {}
    for line in open(afm, errors="replace"):
        m = re.match(r"C\s+-?\d+\s*;\s*WX\s+(-?[\d.]+)\s*;\s*N\s+(\S+)\s*;", line)
        if m:
            widths.setdefault(m.group(2), float(m.group(1)))
    return widths


def is_its_letters(name, widths):
    """Whether an accented letter of the AFM is as wide as its letter, as an
    accented letter is: a symbol font may give the name to a glyph of its
    own (drmsym10's Aacute is no A). Ligatures and the apostrophe letters,
    which are wider, count as they are."""
    if name in LIGATURES or name in ("dcaron", "lcaron", "tcaron", "Lcaron"):
        return True
    base = name[0]
    if base == "i" and "dotlessi" in widths and not name.endswith(("cedilla", "ogonek", "commaaccent")):
        base = "dotlessi"
    return base in widths and abs(widths[base] - widths[name]) <= 1


def cork_codes(cfg):
    codes = {}
    for line in open(cfg):
        m = re.match(r"C (\d+) ; N (\S+) ;", line)
        if m:
            codes.setdefault(m.group(2), int(m.group(1)))
    return codes


def afm_of(font):
    base = os.path.splitext(font)[0]
    if os.path.exists(base + ".afm"):
        return base + ".afm"
    found = subprocess.run(["kpsewhich", os.path.basename(base) + ".afm"], capture_output=True, text=True).stdout.strip()
    return found or None


def strip(font, afm, names, folder):
    """The font and its AFM without the glyphs `names`."""
    text = subprocess.run(["t1disasm", font], capture_output=True, text=True, errors="replace").stdout
    out, skipping = [], False
    for line in text.split("\n"):
        m = re.match(r"\s*/(\S+) \{", line)
        if m and m.group(1) in names:
            skipping = True
        if not skipping:
            out.append(line)
        elif "}" in line:
            skipping = False
    raw = os.path.join(folder, "stripped.raw")
    with open(raw, "w") as f:
        f.write("\n".join(out))
    stripped = os.path.join(folder, "stripped.pfb")
    subprocess.run(["t1asm", "-b", raw, stripped], check=True)
    lines = []
    for line in open(afm, errors="replace"):
        words = line.replace(";", " ").split()
        if words and words[0] == "C" and "N" in words and words[words.index("N") + 1] in names:
            continue
        if words and words[0] == "KPX" and (words[1] in names or words[2] in names):
            continue
        if words and words[0] == "CC":
            continue
        lines.append(line)
    stripped_afm = os.path.join(folder, "stripped.afm")
    with open(stripped_afm, "w") as f:
        f.writelines(lines)
    return stripped, stripped_afm


def run(bindir, font, afm, folder, unhinted):
    result = subprocess.run([os.path.join(bindir, "kurvofont"), "-q", "--no-metrics", "-c", "cork", "-n", "f"] +
                            (["--unhinted"] if unhinted else []) + ["-o", folder, font, afm],
                            capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError(result.stdout + result.stderr)
    return result.stdout, read_gf(os.path.join(folder, "f.600gf"))


def iou(a, b, shift=(0, 0)):
    ca = a.black_cells()
    cb = {(x + shift[0], y + shift[1]) for x, y in b.black_cells()}
    union = len(ca | cb)
    return 1.0 if union == 0 else len(ca & cb) / union


def best_shift(a, b):
    """The shift of b by at most a pixel each way that matches a best, and its IoU."""
    return max((iou(a, b, (dx, dy)), (dx, dy)) for dx in (-1, 0, 1) for dy in (-1, 0, 1))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bindir", default="build/bin")
    parser.add_argument("--cfg", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cfg", "cork.cfg"))
    parser.add_argument("--groups", type=int, default=2,
                        help="runs per font, each without every GROUPS-th of its glyphs (default 2)")
    parser.add_argument("-v", "--verbose", action="store_true", help="every glyph's IoU")
    parser.add_argument("--hinted", action="store_true",
                        help="compare the hinted form (kurvofont's default) instead of the plain one; its rasters "
                             "differ by a pixel where a composite's hints differ from its parts', with the same outline")
    parser.add_argument("--shifts", action="store_true",
                        help="with -v: for each glyph below 0.95, the IoU its raster reaches moved by a pixel")
    parser.add_argument("fonts", nargs="+")
    args = parser.parse_args()
    codes = cork_codes(args.cfg)
    everything = []
    for font in args.fonts:
        afm = afm_of(font)
        if afm is None:
            print("%s: no AFM" % font)
            continue
        widths = afm_widths(afm)
        names = {n for n in codes if composable(n) and n in widths and is_its_letters(n, widths)}
        unlike = {n for n in codes if composable(n) and n in widths} - names
        # Each group is taken out in a run of its own; the others stay as the
        # font's own composites to learn from.
        ordered = sorted(names)
        scores = []
        with tempfile.TemporaryDirectory() as work:
            try:
                _, own = run(args.bindir, font, afm, os.path.join(work, "own"), not args.hinted)
                for g in range(args.groups):
                    group = set(ordered[g::args.groups])
                    stripped, stripped_afm = strip(font, afm, group, work)
                    said, composed = run(args.bindir, stripped, stripped_afm, os.path.join(work, "composed%d" % g),
                                          not args.hinted)
                    made = set(re.findall(r"(\S+) \([^)]*\+[^)]*\)", said)) & group
                    for n in made:
                        if codes[n] not in own or codes[n] not in composed:
                            continue
                        score = iou(own[codes[n]], composed[codes[n]])
                        shifted = best_shift(own[codes[n]], composed[codes[n]]) if args.shifts and score < 0.95 else None
                        scores.append((score, n, shifted))
            except (RuntimeError, subprocess.CalledProcessError) as e:
                print("%s: failed: %s" % (font, str(e).strip().splitlines()[-1:]))
                continue
        scores.sort()
        everything += [s[0] for s in scores]
        if scores:
            median = scores[len(scores) // 2][0]
            print("%s: %d composed, median IoU %.3f, worst %.3f (%s), %d below 0.95%s" % (
                os.path.basename(font), len(scores), median, scores[0][0], scores[0][1],
                sum(1 for s in scores if s[0] < 0.95),
                "; left out, not as wide as their letter: " + " ".join(sorted(unlike)) if unlike else ""))
            if args.verbose:
                print("    " + " ".join("%s %.3f" % (n, s) + ("" if shifted is None else " (%.3f at %+d%+d)" % (
                    shifted[0], shifted[1][0], shifted[1][1])) for s, n, shifted in scores))
    if everything:
        everything.sort()
        print("all: %d glyphs, median IoU %.3f, worst %.3f, %.1f%% at 0.95 or more" % (
            len(everything), everything[len(everything) // 2], everything[0],
            100.0 * sum(1 for s in everything if s >= 0.95) / len(everything)))


if __name__ == "__main__":
    main()
