#!/usr/bin/python3
"""CPU time of afmgen against kurvo on the same fonts.

    bench/afmgen.py [--bindir DIR] [--runs N] [--texlive-every K]

On the 35 fonts of fonts-urw-base35 and every K-th Type 1 font of TeX Live
without an AFM (default 50), measures per font the CPU time (user + system,
from wait4 for that process alone) of:

- afmgen on the font file (decoding included, as kurvofont runs it),
- afmgen on the decoded font program (.ps, kurvo's own input),
- kurvo on the same .ps as kurvofont runs it: with the AFM and the
  configuration of a kurvofont run on the font (the AFM beside the font or
  afmgen's; textext for a text font, the AFM's own codes for a symbol or pi
  font, which then converts every encoded glyph),
- unclasp + glyfop + kurvo, the road that afmgen's decoding shortens.

Each figure is the median of N runs (default 5); the totals over the fonts
and the ratios afmgen / kurvo are printed. The goal: writing the AFM costs no
more CPU than kurvo on the same font.
"""

import argparse
import glob
import os
import shutil
import statistics
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from process_time import cpu  # noqa: E402


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--bindir", default=os.path.join(ROOT, "build", "bin"))
    p.add_argument("--runs", type=int, default=5)
    p.add_argument("--texlive-every", type=int, default=50)
    a = p.parse_args()
    a.bindir = os.path.abspath(a.bindir)
    import noafm_corpus
    fonts = sorted(glob.glob("/usr/share/fonts/type1/urw-base35/*.t1"))
    fonts += noafm_corpus.fonts_without_afm()[::a.texlive_every]
    tool = lambda name: os.path.join(a.bindir, name)
    work = tempfile.mkdtemp(prefix="afmgen-bench-")
    rows = []
    try:
        for i, font in enumerate(fonts):
            base = "f%d" % i
            try:
                # The AFM and the configuration that the road uses.
                cpu([tool("kurvofont"), "-q", "--no-metrics", "-n", base, "-o", base + "-road", font], work)
                road = os.path.join(work, base + "-road")
                shutil.copy(os.path.join(road, base + ".afm"), os.path.join(work, base + ".afm"))
                cfg = os.path.join(road, base + ".cfg")
                cpu([tool("unclasp"), font, base + ".chr"], work)
                cpu([tool("glyfop"), base + ".chr", base + ".ps"], work)
            except RuntimeError:
                continue  # a font the road refuses is no figure
            runs = {"afmgen font": [], "afmgen .ps": [], "kurvo": [], "unclasp+glyfop+kurvo": []}
            for _ in range(a.runs):
                runs["afmgen font"].append(cpu([tool("afmgen"), font, base + "-font.afm"], work))
                runs["afmgen .ps"].append(cpu([tool("afmgen"), base + ".ps", base + "-ps.afm"], work))
                k = cpu([tool("kurvo"), "-p", base + ".ps", "-a", base + ".afm", "-c", cfg, "-m", base + ".mf", base],
                        work)
                runs["kurvo"].append(k)
                road = cpu([tool("unclasp"), font, base + "-r.chr"], work)
                road += cpu([tool("glyfop"), base + "-r.chr", base + "-r.ps"], work)
                runs["unclasp+glyfop+kurvo"].append(road + k)
            rows.append((font, {key: statistics.median(v) for key, v in runs.items()}))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    keys = ["afmgen font", "afmgen .ps", "kurvo", "unclasp+glyfop+kurvo"]
    totals = {key: sum(r[key] for _, r in rows) for key in keys}
    print("fonts measured: %d (URW %d, TeX Live without an AFM every %d-th), %d runs each, median CPU time" % (
        len(rows), sum(1 for f, _ in rows if "urw-base35" in f), a.texlive_every, a.runs))
    print("%-24s %12s %14s" % ("", "total ms", "ms per font"))
    for key in keys:
        print("%-24s %12.1f %14.2f" % (key, 1000 * totals[key], 1000 * totals[key] / max(1, len(rows))))
    worse = [(os.path.basename(f), r["afmgen font"], r["kurvo"]) for f, r in rows if r["afmgen font"] > r["kurvo"]]
    print("afmgen on the font / kurvo: %.2f; afmgen on the .ps / kurvo: %.2f; "
          "afmgen on the font / (unclasp + glyfop + kurvo): %.2f" % (
              totals["afmgen font"] / totals["kurvo"], totals["afmgen .ps"] / totals["kurvo"],
              totals["afmgen font"] / totals["unclasp+glyfop+kurvo"]))
    ratios = sorted((r["afmgen font"] / r["kurvo"], os.path.basename(f)) for f, r in rows)
    if ratios:
        print("per font, afmgen on the font / kurvo: median %.2f, lowest %.2f (%s), highest %.2f (%s)" % (
            statistics.median(x for x, _ in ratios), ratios[0][0], ratios[0][1], ratios[-1][0], ratios[-1][1]))
    print("fonts where afmgen on the font took more CPU than kurvo: %d%s" % (
        len(worse), "" if not worse else ": " + ", ".join("%s %.1f vs %.1f ms" % (n, 1000 * x, 1000 * y)
                                                           for n, x, y in worse[:10])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
