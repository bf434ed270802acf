#!/usr/bin/python3
"""The whole road on the Type 1 fonts of the TeX Live tree that have no AFM.

    noafm_corpus.py [--bindir DIR] [--mfdir DIR] [-j N] [--every K] [--results FILE] [--list]

A font has no AFM when no file of its base name (in any letter case) with
.afm stands in fonts/afm. Each font goes through quality.py's check with no
AFM given, so that kurvofont makes one with afmgen: the road must run
without a METAFONT error, the median IoU of the glyphs must lie within 0.01
of the exact-outline reference, and mf's and afm2tfm's TFM widths must agree
within 0.1 %. --every K takes every K-th font of the sorted list (a sample);
--results keeps one JSON line per font and a later run with the same file
goes on where it stopped. Prints the totals: fonts, refusals and failures by
cause, medians, widths.
"""

import argparse
import collections
import concurrent.futures
import glob
import json
import os
import re
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quality  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
TEXLIVE_DIR = "/usr/share/texlive/texmf-dist/fonts"


def fonts_without_afm():
    afms = {os.path.basename(p)[:-4].lower()
            for p in glob.glob(os.path.join(TEXLIVE_DIR, "afm", "**", "*.afm"), recursive=True)}
    fonts = sorted(p for ext in (".pfb", ".pfa")
                   for p in glob.glob(os.path.join(TEXLIVE_DIR, "type1", "**", "*" + ext), recursive=True))
    return [p for p in fonts if os.path.splitext(os.path.basename(p))[0].lower() not in afms]


def run_one(font, bindir, mfdir):
    work = tempfile.mkdtemp(prefix="kurvo-noafm-")
    try:
        r = quality.check_font(font, None, bindir, mfdir, work, quality.find_driver(None, bindir), out=lambda *_: None)
    except Exception as e:  # a check that breaks is a result too
        r = {"font": os.path.basename(font), "ok": False, "failure": "check broke: %r" % e}
    finally:
        shutil.rmtree(work, ignore_errors=True)
    r["path"] = font
    return r


def cause(result):
    """A short cause: the step that failed (in the roads of the unencoded
    glyphs, or the check itself after the roads) and its first message line."""
    failure = result["failure"]
    step = re.search(r"step (\w+)", failure)
    lines = [l.strip() for l in failure.split("\n")]
    message = next((l for l in lines if l.startswith("!")), None) or lines[0]
    message = re.sub(r"\d+", "N", message)
    message = re.sub(r"/\S+", "PATH", message)
    where = step.group(1) if step else "check" if failure.startswith("check broke") else "road"
    if result.get("unencoded"):
        where += " (unencoded glyphs)"
    return "%s: %s" % (where, message[:110])


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--bindir", default=os.path.join(ROOT, "build", "bin"))
    p.add_argument("--mfdir", default=os.path.join(ROOT, "mf"))
    p.add_argument("-j", type=int, default=os.cpu_count() or 1)
    p.add_argument("--every", type=int, default=1)
    p.add_argument("--results", help="JSON lines, one per font; a later run goes on from them")
    p.add_argument("--list", action="store_true", help="only list the fonts")
    a = p.parse_args()
    fonts = fonts_without_afm()
    chosen = fonts[::a.every]
    if a.list:
        print("\n".join(chosen))
        return 0
    results = {}
    if a.results and os.path.exists(a.results):
        with open(a.results) as f:
            for line in f:
                r = json.loads(line)
                results[r["path"]] = r
    todo = [f for f in chosen if f not in results]
    sink = open(a.results, "a") if a.results else None
    with concurrent.futures.ProcessPoolExecutor(max_workers=a.j) as pool:
        for r in pool.map(run_one, todo, [a.bindir] * len(todo), [a.mfdir] * len(todo)):
            results[r["path"]] = r
            if sink:
                sink.write(json.dumps(r) + "\n")
                sink.flush()
    chosen_results = [results[f] for f in chosen]
    causes = collections.Counter()
    ran = [r for r in chosen_results if "failure" not in r]
    for r in chosen_results:
        if "failure" in r:
            causes[cause(r)] += 1
    median_ok = [r for r in ran if r["median"] >= r["reference"] - quality.MEDIAN_MARGIN
                 and r["all_median"] >= r["all_reference"] - quality.MEDIAN_MARGIN]
    widths_ok = [r for r in ran if r["widths_differ"] == 0 and r["widths_compared"] > 0]
    no_widths = [r for r in ran if r["widths_compared"] == 0]
    bad_glyphs = [r for r in ran if r["bad_glyphs"]]
    print("fonts without an AFM: %d in the tree, %d checked%s" % (
        len(fonts), len(chosen), "" if a.every == 1 else " (every %d-th)" % a.every))
    print("checked to the end: %d; stopped: %d" % (len(ran), len(chosen_results) - len(ran)))
    for c, n in causes.most_common():
        print("    %4d  %s" % (n, c))
    print("median IoU within %.2f of the reference: %d of %d" % (quality.MEDIAN_MARGIN, len(median_ok), len(ran)))
    for r in ran:
        if r not in median_ok:
            print("    %s: median %.3f (reference %.3f), all %.3f (reference %.3f)" % (
                r["font"], r["median"], r["reference"], r["all_median"], r["all_reference"]))
    print("fonts with glyphs more than %.2f below their reference: %d" % (quality.GLYPH_MARGIN, len(bad_glyphs)))
    for r in bad_glyphs[:20]:
        print("    %s: %s" % (r["font"], ", ".join("%s %.3f (ref %.3f)" % tuple(g) for g in r["bad_glyphs"][:4])))
    print("TFM widths within 0.1 %%: %d of %d (%d fonts with no width to compare)" % (
        len(widths_ok), len(ran) - len(no_widths), len(no_widths)))
    for r in ran:
        if r["widths_differ"]:
            print("    %s: %d of %d widths differ" % (r["font"], r["widths_differ"], r["widths_compared"]))
    print("passed (quality.py's whole check): %d of %d" % (sum(1 for r in chosen_results if r["ok"]),
                                                       len(chosen_results)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
