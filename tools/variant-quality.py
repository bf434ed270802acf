#!/usr/bin/python3
"""Slanted and extended variants against the outline transformed the same way,
and their TFM widths against afm2tfm's with the same -s and -e.

For each font, kurvofont converts it upright and with --slant S --extend E
(ljfour, mag 2, 1200 dpi). Each character's raster is compared (IoU of the
black pixels) with mf's raster of the font's exact outline (fontTools),
untransformed for the upright and transformed by x' = E x + S y for the
variant; the medians of the two should agree. The variant's TFM widths are
compared with those of afm2tfm -s S -e E of the same AFM, in ems, on the
codes where both hold the same glyph.

    tools/variant-quality.py [--slant .167] [--extend 1] font.t1 [font.afm] ...
"""
import argparse
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import quality  # noqa: E402
import rasters  # noqa: E402


def transformed_reference(font, names, work, slant, extend):
    """Reference rasters of the outline with x' = extend x + slant y."""
    matrix = [float(v) for v in font.font["FontMatrix"]]
    a, b, c, d, e, f = matrix
    font.font["FontMatrix"] = [a * extend, b, c + d * slant, d, e, f]
    try:
        return rasters.reference_rasters(font, names, work)
    finally:
        font.font["FontMatrix"] = matrix


def median(values):
    values = sorted(values)
    return values[len(values) // 2] if values else float("nan")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bindir", default=os.path.join(HERE, "..", "build", "bin"))
    parser.add_argument("--slant", default=".167")
    parser.add_argument("--extend", default="1")
    parser.add_argument("fonts", nargs="+")
    args = parser.parse_args()
    driver = os.path.join(os.path.abspath(args.bindir), "kurvofont")
    slant, extend = float(args.slant), float(args.extend)
    for font_path in args.fonts:
        if font_path.endswith(".afm"):
            continue
        afm = os.path.splitext(font_path)[0] + ".afm"
        afm = afm if os.path.exists(afm) else None
        with tempfile.TemporaryDirectory() as work:
            results = {}
            for label, options in (("upright", []), ("variant", ["--slant", args.slant, "--extend", args.extend])):
                out = os.path.join(work, label)
                cmd = [driver, "-q", "--mag", "2", "-o", out, "-n", "f"] + options + [font_path] + ([afm] if afm else [])
                done = subprocess.run(cmd, capture_output=True, text=True, errors="replace")
                if done.returncode != 0:
                    print("%s: kurvofont failed: %s" % (font_path, done.stdout[-300:] + done.stderr[-300:]))
                    break
                codes = quality.single_codes(quality.mf_chars(os.path.join(out, "f.mf")))
                results[label] = (out, codes, quality.gf_rasters(out, "f", codes))
            if len(results) != 2:
                continue
            font = rasters.load_type1(font_path)
            names = sorted(set(results["upright"][1].values()))
            ref_dir = os.path.join(work, "ref")
            os.makedirs(ref_dir)
            reference = rasters.reference_rasters(font, names, ref_dir)
            ref_dir = os.path.join(work, "reft")
            os.makedirs(ref_dir)
            slanted_reference = transformed_reference(font, names, ref_dir, slant, extend)
            upright = [rasters.iou(results["upright"][2].get(n), reference.get(n)) for n in names if n in reference]
            variant = [rasters.iou(results["variant"][2].get(n), slanted_reference.get(n))
                       for n in names if n in slanted_reference]
            out, codes, _ = results["variant"]
            ours = quality.tftopl_widths(os.path.join(out, "f.tfm"))
            theirs = quality.tftopl_widths(os.path.join(out, "f-afm.tfm"))
            # Codes where both TFM files hold the same glyph: tfmprep's .aft names them.
            aft = os.path.join(out, "f.aft")
            same = set(codes)
            if os.path.exists(aft):
                by_code = {c: n for c, n in quality.afm_chars(aft)}
                same = {c for c in codes if by_code.get(c) == codes[c]}
            diffs = [abs(ours[c] - theirs[c]) for c in same if c in ours and c in theirs]
            print("%s: IoU median upright %.4f, variant %.4f (%d glyphs); widths vs afm2tfm -s %s -e %s: "
                  "%d codes, worst %.5f em, %d beyond 0.1%%" % (
                      os.path.basename(font_path), median(upright), median(variant), len(variant), args.slant,
                      args.extend, len(diffs), max(diffs) if diffs else float("nan"),
                      sum(1 for d in diffs if d > 0.001)))


if __name__ == "__main__":
    main()
