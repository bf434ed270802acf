#!/usr/bin/python3
"""A TrueType font of about 6,000 glyphs through kurvofont's whole road against
ttf2tfm + ttf2pk on the same font.

    bench/road_vs_ttf2pk.py [--bindir DIR] [--font FILE] [--runs N]

The font: DejaVuSans.ttf (6,253 glyphs; fonts-dejavu-core) unless --font
names another. Each run, in a new folder of its own:
  - kurvofont FONT (default options: the text configuration, ljfour at
    600 dpi; otfprep, kurvo, mf, gftopk, tfmprep, afm2tfm, and the mode
    question to mf before them);
  - ttf2tfm FONT -q NAME (the default encoding: the font's own, through its
    cmap), then ttf2pk -q NAME 600 with a map file of one line naming the
    font (ttfonts.map in the run's folder).
Wall time and CPU time (user + system of the process and every child it
waited for, from wait4) of each, the median of N runs (default 5), and the
ratio kurvofont / (ttf2tfm + ttf2pk). The goal: kurvofont within 2 times.
"""
import argparse
import os
import shutil
import statistics
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from process_time import timed  # noqa: E402
DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def one_run(bindir, font):
    work = tempfile.mkdtemp(prefix="bench-road-ttf2pk-")
    try:
        road = timed([os.path.join(bindir, "kurvofont"), "-q", "-o", "road", font], work)
        name = "bench"
        shutil.copy(font, os.path.join(work, os.path.basename(font)))
        with open(os.path.join(work, "ttfonts.map"), "w") as f:
            f.write("%s %s\n" % (name, os.path.basename(font)))
        env = dict(os.environ, TTF2PKINPUTS=".:", TTFONTS=".:")
        tfm = timed(["ttf2tfm", os.path.basename(font), "-q", name], work, env)
        pk = timed(["ttf2pk", "-q", name, "600"], work, env)
        for made in ("road/" + os.path.splitext(os.path.basename(font))[0] + ".600pk", name + ".tfm", name + ".600pk"):
            if not os.path.exists(os.path.join(work, made)):
                raise RuntimeError("no " + made)
        return road, tfm, pk
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bindir", default=os.path.join(ROOT, "build", "bin"))
    parser.add_argument("--font", default=DEJAVU)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    for tool in ("ttf2tfm", "ttf2pk"):
        if shutil.which(tool) is None:
            print("no %s on the PATH (Debian package texlive-binaries)" % tool)
            return 1
    runs = [one_run(os.path.abspath(args.bindir), args.font) for _ in range(args.runs)]
    road_wall = statistics.median(r[0][0] for r in runs)
    road_cpu = statistics.median(r[0][1] for r in runs)
    tfm_wall = statistics.median(r[1][0] for r in runs)
    tfm_cpu = statistics.median(r[1][1] for r in runs)
    pk_wall = statistics.median(r[2][0] for r in runs)
    pk_cpu = statistics.median(r[2][1] for r in runs)
    peer_wall = statistics.median(r[1][0] + r[2][0] for r in runs)
    peer_cpu = statistics.median(r[1][1] + r[2][1] for r in runs)
    print("%s, %d runs (medians), seconds:" % (os.path.basename(args.font), args.runs))
    print("  %-28s wall %7.3f  cpu %7.3f" % ("kurvofont (whole road)", road_wall, road_cpu))
    print("  %-28s wall %7.3f  cpu %7.3f" % ("ttf2tfm", tfm_wall, tfm_cpu))
    print("  %-28s wall %7.3f  cpu %7.3f" % ("ttf2pk (600 dpi)", pk_wall, pk_cpu))
    print("  %-28s wall %7.3f  cpu %7.3f" % ("ttf2tfm + ttf2pk", peer_wall, peer_cpu))
    print("kurvofont / (ttf2tfm + ttf2pk): wall %.2f, cpu %.2f (goal: at most 2)" %
          (road_wall / peer_wall, road_cpu / peer_cpu))
    return 0


if __name__ == "__main__":
    sys.exit(main())
