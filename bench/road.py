#!/usr/bin/python3
"""The whole road against the pair of tools a TeX user would otherwise run.

For each of the 35 fonts of fonts-urw-base35 it measures the CPU time
(user + system) of three jobs, several runs each, interleaved:

- road: kurvofont on the font and its AFM (textext, ljfour at 600 dpi, with
  metrics): unclasp, glyfop, kurvo, mf, gftopk, tfmprepG, afm2tfm, started
  by kurvofont in its work folder;
- bare: the same seven programs started one after another by the runner,
  without kurvofont, as kurvofont starts them (the AFM and configuration
  copied beforehand, untimed; gftopk and afm2tfm with TEXMFDBS naming a
  folder without ls-R): the road less what the driver itself costs;
- pair: ps2pk (a 600 dpi PK of the font at 10 pt, the design size of kurvo's
  METAFONT source) and afm2tfm on the font's AFM (its TFM), as a user runs
  them;
- pair*: the same two with TEXMFDBS as kurvofont sets it for gftopk and
  afm2tfm, to show how much of the difference that setting makes (kpathsea
  then loads no ls-R database: about 38 ms of CPU time per program).

Every process is started by bench/run_commands.cpp, which takes the figures
from wait4: for kurvofont they include every child it waited for, so the
road's figure is the CPU time of the whole tree. Each font's figure is the
median over the runs; the ratios are taken per font, and their median over
the 35 fonts is the result.

Run it through bench/road.sh, which builds the kit first.
"""

import argparse
import datetime
import glob
import os
import platform
import shutil
import statistics
import subprocess
import sys

FONT_DIR = "/usr/share/fonts/type1/urw-base35"
GOAL = 1.5  # road CPU time / pair CPU time, median over the fonts
JOBS = ["road", "bare", "pair", "pair*"]
BARE_STEPS = ["unclasp", "glyfop", "kurvo", "mf", "gftopk", "tfmprep", "afm2tfm"]
PAIR_STEPS = ["ps2pk", "afm2tfm"]


def run_commands(runner, commands, cwd):
    """Runs [(argv, log)] one after another in `cwd`; [(status, cpu s, wall s)]."""
    lines = []
    for argv, log in commands:
        fields = ["/dev/null", log, log] + argv
        if any("\t" in f or "\n" in f for f in fields):
            sys.exit("road.py: a name holds a TAB or a line end: %r" % fields)
        lines.append("\t".join(fields) + "\n")
    done = subprocess.run([runner], input="".join(lines), capture_output=True, text=True, cwd=cwd)
    if done.returncode != 0:
        sys.exit("road.py: run_commands failed: " + done.stderr)
    samples = []
    for out in done.stdout.splitlines():
        status, wall, user, system, _rss = (int(x) for x in out.split())
        samples.append((status, (user + system) / 1e6, wall / 1e6))
    if len(samples) != len(commands):
        sys.exit("road.py: run_commands reported %d of %d commands" % (len(samples), len(commands)))
    return samples


class RoadBench:
    def __init__(self, args):
        self.args = args
        self.bin = os.path.abspath(args.bin)
        self.runner = os.path.abspath(args.runner)
        self.work = os.path.abspath(args.work)
        self.mfdir = os.path.join(os.path.dirname(self.bin), "share", "texmf", "metafont", "kurvo")
        self.textext = os.path.join(os.path.dirname(self.bin), "share", "kurvo", "cfg", "textext.cfg")
        self.failures = []
        # {job: {font: [[cpu per command] per run]}}
        self.cpu = {job: {} for job in JOBS}
        self.wall = {job: {} for job in JOBS}

    def folder(self, *parts):
        path = os.path.join(self.work, *parts)
        if os.path.isdir(path):
            shutil.rmtree(path)
        os.makedirs(path)
        return path

    def road(self, font, afm, base):
        out = self.folder("road", base)
        return [([os.path.join(self.bin, "kurvofont"), "-q", "-o", out, font, afm], os.path.join(out + ".log"))], out

    def bare(self, font, afm, base):
        out = self.folder("bare", base)
        shutil.copyfile(afm, os.path.join(out, base + ".afm"))
        shutil.copyfile(self.textext, os.path.join(out, base + ".cfg"))
        program = lambda name: os.path.join(self.bin, name)
        log = lambda step: os.path.join(out, step + ".log")
        no_databases = "TEXMFDBS=" + out
        return [
            ([program("unclasp"), font, base + ".chr"], log("unclasp")),
            ([program("glyfop"), base + ".chr", base + ".ps"], log("glyfop")),
            ([program("kurvo"), "-p", base + ".ps", "-a", base + ".afm", "-c", base + ".cfg", "-m", base + ".mf",
              base], log("kurvo")),
            (["mf", "\\mode=ljfour; mag=1; batchmode; input " + base], log("mf")),
            ([no_databases, "gftopk", base + ".600gf", base + ".600pk"], log("gftopk")),
            ([program("tfmprepG"), base], log("tfmprep")),
            ([no_databases, "afm2tfm", base + ".aft", base + "-afm.tfm"], log("afm2tfm")),
        ], out

    def pair(self, font, afm, base, folder="pair", settings=()):
        out = self.folder(folder, base)
        return [
            (list(settings) + ["ps2pk", "-X600", "-P10", "-a" + afm, font, base + ".600pk"],
             os.path.join(out, "ps2pk.log")),
            (list(settings) + ["afm2tfm", afm, base + ".tfm"], os.path.join(out, "afm2tfm.log")),
        ], out

    def commands(self, job, font, afm, base):
        if job == "pair*":
            folder = os.path.join(self.work, "pair-star", base)
            return self.pair(font, afm, base, "pair-star", ["TEXMFDBS=" + folder])
        return getattr(self, job)(font, afm, base)

    def measure(self):
        fonts = sorted(glob.glob(os.path.join(FONT_DIR, "*.t1")))
        if len(fonts) != 35:
            sys.exit("road.py: expected the 35 fonts of fonts-urw-base35 in %s, found %d" % (FONT_DIR, len(fonts)))
        self.fonts = [os.path.basename(f)[:-3] for f in fonts]
        jobs = JOBS
        for r in range(self.args.runs):
            for i, font in enumerate(fonts):
                base = self.fonts[i]
                afm = font[:-3] + ".afm"
                shift = (r + i) % len(jobs)
                for job in jobs[shift:] + jobs[:shift]:
                    commands, cwd = self.commands(job, font, afm, base)
                    samples = run_commands(self.runner, commands, cwd)
                    for (argv, log), (status, _, _) in zip(commands, samples):
                        if status != 0:
                            program = [a for a in argv if "=" not in a][0]
                            self.failures.append("%s: %s exited with status %d (see %s)" % (
                                base, os.path.basename(program), status, log))
                    self.cpu[job].setdefault(base, []).append([s[1] for s in samples])
                    self.wall[job].setdefault(base, []).append(sum(s[2] for s in samples))
            print("  run %d of %d done" % (r + 1, self.args.runs), file=sys.stderr)

    # -- figures ----------------------------------------------------------

    def median_total(self, job, font):
        return statistics.median(sum(run) for run in self.cpu[job][font])

    def median_step(self, job, font, index):
        return statistics.median(run[index] for run in self.cpu[job][font])

    def median_wall(self, job, font):
        return statistics.median(self.wall[job][font])

    def report(self):
        ms = lambda s: "%.1f" % (s * 1000)
        lines = []
        out = lines.append
        out("Whole road against ps2pk and afm2tfm")
        out("")
        out("%s, %s, %d cores, load average %s at the start; %d runs; kit built %s in %s" % (
            datetime.date.today().isoformat(), platform.platform(), os.cpu_count() or 0, self.load,
            self.args.runs, self.args.build_type, os.path.basename(os.path.dirname(self.bin))))
        out("CPU time (user + system) in ms, median of the runs. road: kurvofont and its children; bare: the")
        out("same seven programs without kurvofont; pair: ps2pk -X600 and afm2tfm as a user runs them; pair*:")
        out("the same two without kpathsea's ls-R databases, as kurvofont runs gftopk and afm2tfm.")
        out("")
        header = ["font", "road", "bare", "pair", "pair*", "road/pair", "road/pair*", "mf", "ps2pk", "mf/ps2pk"]
        rows = []
        ratios = {"road/pair": [], "road/pair*": [], "bare/pair": [], "mf/ps2pk": []}
        sums = {k: 0.0 for k in JOBS + ["mf", "ps2pk", "road_wall", "pair_wall"]}
        step_sums = {s: 0.0 for s in BARE_STEPS}
        pair_sums = {s: 0.0 for s in PAIR_STEPS}
        for font in self.fonts:
            cpu = {job: self.median_total(job, font) for job in JOBS}
            mf = self.median_step("bare", font, BARE_STEPS.index("mf"))
            ps2pk = self.median_step("pair", font, 0)
            ratios["road/pair"].append(cpu["road"] / cpu["pair"])
            ratios["road/pair*"].append(cpu["road"] / cpu["pair*"])
            ratios["bare/pair"].append(cpu["bare"] / cpu["pair"])
            ratios["mf/ps2pk"].append(mf / ps2pk)
            for job in JOBS:
                sums[job] += cpu[job]
            sums["mf"] += mf
            sums["ps2pk"] += ps2pk
            sums["road_wall"] += self.median_wall("road", font)
            sums["pair_wall"] += self.median_wall("pair", font)
            for k, step in enumerate(BARE_STEPS):
                step_sums[step] += self.median_step("bare", font, k)
            for k, step in enumerate(PAIR_STEPS):
                pair_sums[step] += self.median_step("pair", font, k)
            rows.append([font] + [ms(cpu[job]) for job in JOBS] +
                        ["%.2f" % (cpu["road"] / cpu["pair"]), "%.2f" % (cpu["road"] / cpu["pair*"]),
                         ms(mf), ms(ps2pk), "%.2f" % (mf / ps2pk)])
        rows.append(["sum of 35 fonts"] + [ms(sums[job]) for job in JOBS] +
                    ["%.2f" % (sums["road"] / sums["pair"]), "%.2f" % (sums["road"] / sums["pair*"]),
                     ms(sums["mf"]), ms(sums["ps2pk"]), "%.2f" % (sums["mf"] / sums["ps2pk"])])
        widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
        fmt = lambda r: "  ".join(str(c).ljust(widths[i]) if i == 0 else str(c).rjust(widths[i])
                                  for i, c in enumerate(r))
        out(fmt(header))
        for r in rows:
            out(fmt(r))
        out("")
        out("Per step, sum of the fonts' medians (ms): " + ", ".join(
            "%s %s" % (s, ms(step_sums[s])) for s in BARE_STEPS) +
            "; pair: " + ", ".join("%s %s" % (s, ms(pair_sums[s])) for s in PAIR_STEPS))
        out("kurvofont's own share (road - bare, sum): %s ms, %.1f%% of the road" % (
            ms(sums["road"] - sums["bare"]), 100 * (sums["road"] - sums["bare"]) / sums["road"]))
        out("Wall time, sum of the fonts' medians: road %s ms, pair %s ms" % (ms(sums["road_wall"]),
                                                                           ms(sums["pair_wall"])))
        out("")
        median = statistics.median(ratios["road/pair"])
        out("Median over the 35 fonts of road/pair: %.2f (goal: at most %.1f, %s)" % (
            median, GOAL, "met" if median <= GOAL else "NOT met"))
        out("Medians over the fonts: road/pair* %.2f, bare/pair %.2f, mf/ps2pk %.2f" % (
            statistics.median(ratios["road/pair*"]), statistics.median(ratios["bare/pair"]),
            statistics.median(ratios["mf/ps2pk"])))
        if self.failures:
            out("")
            out("FAILURES:")
            for f in self.failures:
                out("  " + f)
        return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--bin", required=True, help="bin folder of a build (kurvofont and the kit's programs)")
    parser.add_argument("--runner", required=True, help="bench/run_commands, built")
    parser.add_argument("--work", required=True, help="scratch folder (emptied first)")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--out", help="file to write the table to")
    parser.add_argument("--build-type", default="RelWithDebInfo")
    args = parser.parse_args()
    for tool in ("mf", "gftopk", "afm2tfm", "ps2pk"):
        if not shutil.which(tool):
            sys.exit("road.py: %s is not on the PATH (bash tools/install-deps.sh)" % tool)

    bench = RoadBench(args)
    if os.path.isdir(bench.work):
        shutil.rmtree(bench.work)
    os.makedirs(bench.work)
    bench.load = "%.2f" % os.getloadavg()[0]
    # The bare job's mf finds kurvobas.mf as kurvofont's does.
    os.environ["MFINPUTS"] = bench.mfdir + ":" + os.environ.get("MFINPUTS", "")
    bench.measure()
    text = "\n".join(bench.report()) + "\n"
    sys.stdout.write(text)
    if args.out:
        os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
        with open(args.out, "w") as f:
            f.write(text)
    return 1 if bench.failures else 0


if __name__ == "__main__":
    sys.exit(main())
