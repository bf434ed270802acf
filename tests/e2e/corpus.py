#!/usr/bin/python3
"""Runs the quality check (quality.py) on the whole font corpus, or on the CI
sample, and prints a table with a line per font and the totals.

    corpus.py [--ci] [-j N] [--bindir DIR] [--mfdir DIR] [--work DIR]
"""

import argparse
import json
import os
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import fonts  # noqa: E402


def run_one(entry, a):
    name, font, afm = entry
    cmd = ["/usr/bin/python3", os.path.join(HERE, "quality.py"), "--json", font, afm]
    if a.bindir:
        cmd += ["--bindir", a.bindir]
    if a.mfdir:
        cmd += ["--mfdir", a.mfdir]
    if a.work:
        cmd += ["--work", os.path.join(a.work, name)]
    start = time.time()
    proc = subprocess.run(cmd, capture_output=True, text=True, errors="replace")
    result = None
    for line in proc.stdout.split("\n"):
        if line.startswith("{"):
            result = json.loads(line)
    if result is None:
        result = {"font": name, "ok": False, "failure": (proc.stderr or proc.stdout).strip()[-300:]}
    result["seconds"] = time.time() - start
    result["report"] = proc.stdout
    return result


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--ci", action="store_true", help="only the CI sample")
    p.add_argument("-j", type=int, default=os.cpu_count() or 1)
    p.add_argument("--bindir")
    p.add_argument("--mfdir")
    p.add_argument("--work", help="keep each font's files in this folder")
    p.add_argument("--verbose", action="store_true", help="print each font's full report")
    a = p.parse_args()
    entries = fonts.ci_fonts() if a.ci else fonts.all_fonts()
    start = time.time()
    print("%-24s %6s %7s %7s %7s %6s %7s %7s  %-34s %s" % (
        "font", "coded", "median", "ref", "delta", "all", "median", "ref", "worst glyph (kurvo/ref)",
        "widths"))
    results = []
    with ThreadPoolExecutor(max_workers=max(a.j, 1)) as pool:
        for r in pool.map(lambda e: run_one(e, a), entries):
            results.append(r)
            if "median" in r:
                worst = r["worst"][0] if r["worst"] else None
                w = "%s %.3f/%.3f" % tuple(worst) if worst else "-"
                print("%-24s %6d %7.3f %7.3f %+7.3f %6d %7.3f %7.3f  %-34s %d/%d%s" % (
                    r["font"], r["glyphs"], r["median"], r["reference"], r["median"] - r["reference"],
                    r["all_glyphs"], r["all_median"], r["all_reference"],
                    w, r["widths_compared"] - r["widths_differ"], r["widths_compared"],
                    "" if r["ok"] else "  FAILED"), flush=True)
            else:
                print("%-24s %s: %s" % (r["font"], "AFM MISMATCH" if r.get("mismatch") else "FAILED",
                                        r.get("failure", "").replace("\n", " | ")[:200]), flush=True)
            if a.verbose or not (r["ok"] or r.get("mismatch")):
                sys.stdout.write("".join("    " + line + "\n" for line in r["report"].strip().split("\n")
                                         if line and not line.startswith("{")))
    passed = sum(1 for r in results if r["ok"])
    mismatched = sum(1 for r in results if r.get("mismatch"))
    failed = len(results) - passed - mismatched
    measured = [r for r in results if "median" in r]
    print("%d fonts: %d passed, %d with an AFM of another font (refused with a message), %d failed; "
          "%d glyphs compared; %.0f s" % (len(results), passed, mismatched, failed,
                                          sum(r["all_glyphs"] for r in measured), time.time() - start))
    if measured:
        drops = sorted(r["median"] - r["reference"] for r in measured)
        print("median IoU minus the reference's, per font: lowest %+.4f, middle %+.4f, highest %+.4f" % (
            drops[0], drops[len(drops) // 2], drops[-1]))
    print("%d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
