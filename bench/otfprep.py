#!/usr/bin/python3
"""CPU time of otfprep against kurvo on the same fonts, as the road runs them.

    bench/otfprep.py [--bindir DIR] [--runs N] [--least-cpu S] [--every K] [--every-glyph] [--unhinted]

On every K-th OpenType or TrueType font of TeX Live and /usr/share/fonts
(default 40; the fonts of tests/e2e/sfnt_corpus.py, in its order), measures
per font the CPU time (user + system, from wait4 for that process alone) of
otfprep on the font file with --config cfg/textext.cfg (the glyphs that
configuration can use) and of kurvo on otfprep's listing and AFM with
cfg/textext.cfg, as kurvofont runs them: kurvo writes the hinted form (-H),
with italic corrections (-i) for a font whose AFM gives an ItalicAngle;
with --unhinted it writes the plain form, as `kurvofont --unhinted` runs
it. With --every-glyph otfprep runs without --config and lists every glyph
(as kurvofont -c afm runs it, and as otfprep did before --config). Each
figure is the median of N runs (default 5, the two programs' runs in turn;
more for a font of a few glyphs, until each program's runs add up to S
seconds of CPU, default 0.05);
the totals, the ratio otfprep / kurvo, the median and largest ratio per font
and the fonts above 1 are printed. The goal: otfprep costs no more CPU than
kurvo on the same font.
"""

import argparse
import os
import shutil
import statistics
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from process_time import cpu  # noqa: E402


def italic_angle(afm):
    """The AFM's ItalicAngle, as kurvofont reads it (0 without one)."""
    for line in afm.splitlines():
        words = line.split()
        if len(words) >= 2 and words[0] == "ItalicAngle":
            try:
                return float(words[1])
            except ValueError:
                return 0.0
    return 0.0


def remove(folder, *names):
    for name in names:
        try:
            os.remove(os.path.join(folder, name))
        except FileNotFoundError:
            pass


def main():
    import sfnt_corpus
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bindir", default=os.path.join(ROOT, "build", "bin"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--least-cpu", type=float, default=0.05,
                        help="more runs of a font until each program's CPU time adds up to this (seconds)")
    parser.add_argument("--every", type=int, default=40)
    parser.add_argument("--every-glyph", action="store_true", help="otfprep without --config")
    parser.add_argument("--unhinted", action="store_true", help="kurvo's plain form (kurvofont --unhinted)")
    args = parser.parse_args()
    configuration = os.path.join(ROOT, "cfg", "textext.cfg")
    bindir = os.path.abspath(args.bindir)
    fonts = sfnt_corpus.distinct_fonts(sfnt_corpus.font_files(sfnt_corpus.ROOTS))[::args.every]
    total_otfprep = total_kurvo = 0.0
    ratios = []
    print("%-48s %7s %10s %8s %6s" % ("font", "glyphs", "otfprep ms", "kurvo ms", "ratio"))
    for path, index in fonts:
        work = tempfile.mkdtemp(prefix="bench-otfprep-")
        try:
            command = [os.path.join(bindir, "otfprep")] + (["--index", str(index)] if index is not None else [])
            if not args.every_glyph:
                command += ["--config", configuration]
            command += [path, "font"]
            try:
                cpu(command, work)
            except RuntimeError:
                continue  # a refused font
            shutil.copy(configuration, os.path.join(work, "font.cfg"))
            with open(os.path.join(work, "font.afm"), encoding="utf-8", errors="replace") as f:
                afm = f.read()
            kurvo_command = [os.path.join(bindir, "kurvo")] + ([] if args.unhinted else ["-H"])
            if italic_angle(afm) != 0:
                kurvo_command.append("-i")
            kurvo_command.append("font")
            # The two programs' runs taken in turn, so that a change in the
            # machine's load falls on both.
            # Each run makes its files anew, as in kurvofont's fresh work
            # folder: replacing a file costs the file system more than
            # making one, and otfprep makes two where kurvo makes one.
            # A font of a few glyphs takes a millisecond, where a run's
            # figure moves by a tenth: such a font gets more runs, until
            # each program has run for at least --least-cpu seconds.
            otfprep_times, kurvo_times = [], []
            while len(otfprep_times) < args.runs or min(sum(otfprep_times), sum(kurvo_times)) < args.least_cpu:
                remove(work, "font.ps", "font.afm")
                otfprep_times.append(cpu(command, work))
                remove(work, "font.mf")
                kurvo_times.append(cpu(kurvo_command, work))
            otfprep = statistics.median(otfprep_times)
            kurvo = statistics.median(kurvo_times)
            glyphs = afm.count("\nC ")
        finally:
            shutil.rmtree(work, ignore_errors=True)
        total_otfprep += otfprep
        total_kurvo += kurvo
        ratio = otfprep / kurvo if kurvo > 0 else float("inf")
        ratios.append(ratio)
        print("%-48s %7d %10.2f %8.2f %6.2f" % (os.path.basename(path)[:48], glyphs, 1000 * otfprep, 1000 * kurvo, ratio),
              flush=True)
    print("\n%d fonts (otfprep %s, kurvo %s): otfprep %.0f ms, kurvo %.0f ms in all: %.2f times; median per font "
          "%.2f, at most %.2f; %d fonts above 1" % (
              len(ratios), "listing every glyph" if args.every_glyph else "with --config textext.cfg",
              "plain" if args.unhinted else "hinted", 1000 * total_otfprep, 1000 * total_kurvo,
              total_otfprep / total_kurvo, statistics.median(ratios), max(ratios), sum(1 for r in ratios if r > 1)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
