#!/usr/bin/python3
"""The sfnt road over the OpenType and TrueType fonts of the machine.

For every .otf, .ttf, .ttc and .otc file under the roots (each font of a
collection on its own; files with the same bytes once), in a folder of its
own: otfprep, kurvo with cfg/textext.cfg, and mf (mode ljfour, 600 dpi). A
font passes when all three end with status 0 and mf's log holds no error;
else the first step that failed and its first error line (numbers written
as N, the font's name left out) are its cause. Prints a line per font that
did not pass, the totals and the causes with their counts.

With --iou, mf runs at 1200 dpi (ljfour, mag 2) and each font that passes
gets the median, over its converted glyphs, of the intersection over union
of METAFONT's raster and FreeType's unhinted monochrome raster of the same
glyph of the font file (tests/e2e/rasters.py; fonts of a collection and
glyphs whose names FreeType does not know are left out of this).

    /usr/bin/python3 tests/e2e/sfnt_corpus.py --bindir build/bin -j 2 [--sample N] [--iou] [--results FILE]
"""
import argparse
import collections
import concurrent.futures
import hashlib
import json
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time

ROOTS = ["/usr/share/texlive", "/usr/share/texmf", "/usr/share/fonts"]
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))


def font_files(roots):
    files = []
    for root in roots:
        for folder, _, names in os.walk(root):
            for name in names:
                if name.lower().endswith((".otf", ".ttf", ".ttc", ".otc")):
                    files.append(os.path.join(folder, name))
    return sorted(files)


def members(path):
    """(path, index or None) for each font of the file; none for an unreadable one."""
    with open(path, "rb") as f:
        head = f.read(12)
    if head[:4] == b"ttcf" and len(head) == 12:
        return [(path, i) for i in range(struct.unpack(">I", head[8:12])[0])]
    return [(path, None)]


def distinct_fonts(files):
    seen = set()
    fonts = []
    for path in files:
        try:
            with open(path, "rb") as f:
                digest = hashlib.sha1(f.read()).hexdigest()
        except OSError:
            continue
        if digest in seen:
            continue
        seen.add(digest)
        fonts.extend(members(path))
    return fonts


def cause_text(step, line, path):
    base = os.path.splitext(os.path.basename(path))[0]
    line = line.replace(path, "FONT").replace(base, "FONT")
    return step + ": " + re.sub(r"\d+", "N", line.strip())


def first_error(text):
    for line in text.splitlines():
        if line.startswith("!"):
            return line
    lines = [l for l in text.splitlines() if l.strip()]
    return lines[-1] if lines else "(no message)"


def median_iou(work, path):
    """(median IoU, glyphs compared) of mf's raster against FreeType's."""
    import statistics
    import gfread
    import rasters
    with open(os.path.join(work, "font.mf"), encoding="latin-1") as f:
        codes = {int(code): name for code, name in re.findall(r'\nbeginchar\((\d+),[^\n]*\n"([^"\n]*)";', f.read())}
    chars = gfread.read_gf(os.path.join(work, "font.1200gf"))
    theirs = rasters.freetype_rasters(path, sorted(set(codes.values())), 1200, refused=[])
    values = [rasters.iou(chars.get(code), theirs[name]) for code, name in codes.items() if name in theirs]
    return (statistics.median(values) if values else None), len(values)


def run_font(item, bindir, mfdir, timeout, iou=False):
    path, index = item
    work = tempfile.mkdtemp(prefix="sfnt-corpus-")
    result = {"font": path, "index": index}
    try:
        command = [os.path.join(bindir, "otfprep")]
        if index is not None:
            command += ["--index", str(index)]
        command += [path, os.path.join(work, "font")]
        started = time.time()
        steps = [
            ("otfprep", command, None),
            ("kurvo", [os.path.join(bindir, "kurvo"), "font"], None),
            ("mf", ["mf", "\\mode=ljfour; mag=%d; batchmode; input font" % (2 if iou else 1)], {"MFINPUTS": mfdir + ":"}),
        ]
        shutil.copy(os.path.join(SOURCE, "cfg", "textext.cfg"), os.path.join(work, "font.cfg"))
        for step, argv, env_extra in steps:
            env = dict(os.environ, **(env_extra or {}))
            try:
                done = subprocess.run(argv, cwd=work, env=env, capture_output=True, timeout=timeout)
            except subprocess.TimeoutExpired:
                result["cause"] = step + ": more than %d seconds" % timeout
                return result
            text = done.stderr.decode("latin-1") + done.stdout.decode("latin-1")
            if step == "mf" and os.path.exists(os.path.join(work, "font.log")):
                with open(os.path.join(work, "font.log"), encoding="latin-1") as log:
                    log_text = log.read()
                if any(l.startswith("!") for l in log_text.splitlines()):
                    result["cause"] = cause_text(step, first_error(log_text), path)
                    return result
            if done.returncode != 0:
                result["cause"] = cause_text(step, first_error(text), path)
                return result
            if step == "otfprep":
                with open(os.path.join(work, "font.afm"), encoding="utf-8", errors="replace") as afm:
                    afm_text = afm.read()
                result["glyphs"] = afm_text.count("\nC ")
                result["kerns"] = afm_text.count("\nKPX ")
        result["seconds"] = round(time.time() - started, 2)
        if iou and index is None:
            result["median_iou"], result["iou_glyphs"] = median_iou(work, path)
        return result
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bindir", default=os.path.join(SOURCE, "build", "bin"))
    parser.add_argument("--mfdir", default=os.path.join(SOURCE, "mf"))
    parser.add_argument("--roots", default=",".join(ROOTS))
    parser.add_argument("-j", type=int, default=1)
    parser.add_argument("--sample", type=int, default=0, help="a random sample of N fonts (fixed seed)")
    parser.add_argument("--seed", type=int, default=22)
    parser.add_argument("--timeout", type=int, default=600)
    parser.add_argument("--results", help="each font's result as a JSON line")
    parser.add_argument("--iou", action="store_true", help="mf at 1200 dpi; median IoU against FreeType's raster")
    args = parser.parse_args()
    args.bindir = os.path.abspath(args.bindir)
    args.mfdir = os.path.abspath(args.mfdir)

    fonts = distinct_fonts(font_files(args.roots.split(",")))
    total_found = len(fonts)
    if args.sample and args.sample < len(fonts):
        fonts = sorted(random.Random(args.seed).sample(fonts, args.sample))
    print("%d fonts found (distinct files, collections by member); running %d" % (total_found, len(fonts)), flush=True)
    causes = collections.defaultdict(list)
    passed = 0
    done = []
    results = open(args.results, "w") if args.results else None
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.j) as pool:
        for result in pool.map(lambda item: run_font(item, args.bindir, args.mfdir, args.timeout, args.iou), fonts):
            name = result["font"] + ("" if result["index"] is None else " #%d" % result["index"])
            done.append(result)
            if results:
                results.write(json.dumps(result) + "\n")
                results.flush()
            if "cause" in result:
                causes[result["cause"]].append(name)
                print("FAIL %s: %s" % (name, result["cause"]), flush=True)
            else:
                passed += 1
    print("\n%d fonts: %d through otfprep, kurvo and mf, %d stopped" % (len(fonts), passed, len(fonts) - passed))
    if args.iou:
        medians = sorted((r["median_iou"], r["font"]) for r in done if r.get("median_iou") is not None)
        if medians:
            good = sum(1 for m, _ in medians if m >= 0.95)
            print("median IoU against FreeType: %d fonts compared, %d (%.1f%%) at 0.95 or more; lowest:" %
                  (len(medians), good, 100.0 * good / len(medians)))
            for m, name in medians[:5]:
                print("  %.4f  %s" % (m, name))
    for cause, names in sorted(causes.items(), key=lambda c: -len(c[1])):
        print("%5d  %s   (e.g. %s)" % (len(names), cause, names[0]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
