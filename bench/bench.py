#!/usr/bin/python3
"""Benchmark of the kit's pipeline (unclasp, glyfop, kurvo).

Measures whole processes, several runs each, and reports the median with the
minimum and maximum of wall time, CPU time (user + system) and peak memory
(maximum resident set size) of:

- each program on each font of fonts-urw-base35, and the whole pipeline over
  all of them;
- t1disasm (t1utils) over the same fonts, in the same runs, as the yardstick;
- cat of the same files, as the floor that reading the input costs;
- the three programs started without arguments (usage text only), as the
  floor that starting a process costs;
- synthetic fonts from the test font builder at 1x, 2x, 4x and 8x a base
  size, to show how time and memory grow with the font.

Every process is started by bench/run_commands.cpp (built by run.sh), which
takes the figures from wait4 for that process alone; runs of the different
jobs are interleaved so that noise from other load falls on all of them.
The programs' console text goes to log files beside their output, as a
user's would in a script; all files are in the work directory.

Run it through bench/run.sh, which builds the kit first.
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
SIZES = [1, 2, 4, 8]

RANDOM_KURVO = "kurvo-random"  # kurvo on the AFM with the pairs in random order

# Goals the table is checked against.
GOAL_RATIO = 0.5        # pipeline time / t1disasm time over the 35 fonts
GOAL_GROWTH = 1.3       # time per glyph (per pair) at 2x..8x / at 1x
GOAL_SAME_MEMORY = 1.10  # unclasp, glyfop: peak memory at 8x / at 1x


class Sample:
    __slots__ = ("status", "wall", "cpu", "rss")

    def __init__(self, status, wall, cpu, rss):
        self.status = status
        self.wall = wall  # seconds
        self.cpu = cpu    # seconds, user + system
        self.rss = rss    # KiB


class Command:
    """One process of a job: argv and where its streams go."""

    # Standard output must not be the runner's, which carries the figures.
    def __init__(self, label, argv, stdout="/dev/null", stderr="/dev/null", stdin="/dev/null", output=None):
        self.label = label  # (program, font) for the tables
        self.argv = argv
        self.output = output  # the file the command writes, named among its arguments
        self.stdout = stdout
        self.stderr = stderr
        self.stdin = stdin

    def line(self):
        fields = [self.stdin, self.stdout, self.stderr] + self.argv
        for field in fields:
            if "\t" in field or "\n" in field:
                sys.exit("bench: a name holds a TAB or a line end: %r" % field)
        return "\t".join(fields)


class Bench:
    def __init__(self, args):
        self.args = args
        self.bin = os.path.abspath(args.bin)
        self.work = os.path.abspath(args.work)
        self.runner = os.path.abspath(args.runner)
        self.failures = []

    def program(self, name):
        return os.path.join(self.bin, name)

    # -- running -----------------------------------------------------------

    def run(self, commands):
        """Runs the commands one after another; one Sample per command.
        Their output files are removed first, so that every run writes new
        files as a conversion does (rewriting a file in place costs more on
        some file systems: ext4 flushes a file truncated and written again)."""
        for c in commands:
            for name in (c.output, c.stdout, c.stderr):
                if name and name.startswith(self.work + os.sep) and os.path.exists(name):
                    os.remove(name)
        text = "".join(c.line() + "\n" for c in commands)
        done = subprocess.run([self.runner], input=text, capture_output=True, text=True, check=False)
        if done.returncode != 0:
            sys.exit("bench: run_commands failed: " + done.stderr)
        samples = []
        for out in done.stdout.splitlines():
            status, wall, user, system, rss = (int(x) for x in out.split())
            samples.append(Sample(status, wall / 1e6, (user + system) / 1e6, rss))
        if len(samples) != len(commands):
            sys.exit("bench: run_commands reported %d of %d commands" % (len(samples), len(commands)))
        return samples

    def check(self, commands, samples, expected=0):
        for command, sample in zip(commands, samples):
            if sample.status != expected:
                note = "%s exited with status %d (expected %d)" % (" ".join(command.argv), sample.status, expected)
                if command.stderr != "-" and os.path.exists(command.stderr):
                    with open(command.stderr, errors="replace") as f:
                        tail = f.read()[-300:].strip().replace("\n", " | ")
                    note += ": " + tail
                if note not in self.failures:
                    self.failures.append(note)

    def measure(self, jobs, runs):
        """jobs: {name: (commands, expected status)}. Runs every job `runs`
        times, interleaved and in a rotating order; returns
        {name: [[Sample per command] per run]}."""
        names = list(jobs)
        results = {name: [] for name in names}
        for r in range(runs):
            order = names[r % len(names):] + names[:r % len(names)]
            for name in order:
                commands, expected = jobs[name]
                samples = self.run(commands)
                self.check(commands, samples, expected)
                results[name].append(samples)
            print("  run %d of %d done" % (r + 1, runs), file=sys.stderr)
        return results

    # -- real fonts ---------------------------------------------------------

    def text_configuration(self, afm):
        """The TeX text configuration of cfg/, or, when there is none, one
        that gives every glyph the AFM's own code."""
        standard = os.path.join(self.args.source, "cfg", "textext.cfg")
        if os.path.exists(standard):
            return standard
        cfg = os.path.join(self.work, "cfg", os.path.basename(afm)[:-4] + ".cfg")
        os.makedirs(os.path.dirname(cfg), exist_ok=True)
        with open(afm, errors="replace") as f, open(cfg, "w") as out:
            for line in f:
                words = line.split()
                if len(words) > 4 and words[0] == "C" and words[1] != "-1" and "N" in words:
                    out.write("C %s ; N %s ;\n" % (words[1], words[words.index("N") + 1]))
        return cfg

    def pipeline_commands(self, src, afm, cfg, out, base):
        """unclasp, glyfop and kurvo on one font; files land in `out`."""
        chr_file = os.path.join(out, base + ".chr")
        ps_file = os.path.join(out, base + ".ps")
        mf_file = os.path.join(out, base + ".mf")
        log = os.path.join(out, base)
        return [
            Command(("unclasp", base), [self.program("unclasp"), src, chr_file], stderr=log + ".unclasp.log",
                    output=chr_file),
            Command(("glyfop", base), [self.program("glyfop"), chr_file, ps_file], stderr=log + ".glyfop.log",
                    output=ps_file),
            Command(("kurvo", base), [self.program("kurvo"), "-p", ps_file, "-a", afm, "-c", cfg, "-m", mf_file,
                                      os.path.join(out, base)], stderr=log + ".kurvo.log", output=mf_file),
        ]

    def real_fonts(self):
        fonts = sorted(glob.glob(os.path.join(FONT_DIR, "*.t1")))
        if len(fonts) != 35:
            sys.exit("bench: expected the 35 fonts of fonts-urw-base35 in %s, found %d" % (FONT_DIR, len(fonts)))
        out = os.path.join(self.work, "urw")
        for sub in ("cat", "t1disasm", "kit"):
            os.makedirs(os.path.join(out, sub), exist_ok=True)
        # The fixed cost of a process: the three programs on a font of one
        # glyph, a run that ends as a real one does (the usage text ends
        # through the fatal path, whose first exception in a static program
        # costs more than the start itself).
        os.makedirs(os.path.join(out, "tiny"), exist_ok=True)
        tiny = os.path.join(out, "tiny", "tiny")
        done = subprocess.run([self.args.fontbuilder, "--glyphs", "1", "--subrs", "4", "--kerns", "0", tiny],
                              capture_output=True, text=True)
        if done.returncode != 0:
            sys.exit("bench: %s failed: %s" % (self.args.fontbuilder, done.stderr))
        cat, disasm, kit, start = [], [], [], []
        for src in fonts:
            base = os.path.basename(src)[:-3]
            afm = src[:-3] + ".afm"
            cat.append(Command(("cat", base), ["cat", src], stdout=os.path.join(out, "cat", base + ".t1")))
            listing = os.path.join(out, "t1disasm", base + ".txt")
            disasm.append(Command(("t1disasm", base), ["t1disasm", src, listing], output=listing))
            kit += self.pipeline_commands(src, afm, self.text_configuration(afm), os.path.join(out, "kit"), base)
            start += self.pipeline_commands(tiny + ".t1", tiny + ".afm", tiny + ".cfg", os.path.join(out, "tiny"),
                                            base)
        self.fonts = [os.path.basename(f)[:-3] for f in fonts]
        self.font_bytes = {os.path.basename(f)[:-3]: os.path.getsize(f) for f in fonts}
        jobs = {"cat": (cat, 0), "t1disasm": (disasm, 0), "pipeline": (kit, 0), "start": (start, 0)}
        print("Real fonts: %d fonts, %d runs" % (len(fonts), self.args.runs), file=sys.stderr)
        self.real_jobs = jobs
        self.real = self.measure(jobs, self.args.runs)

    # -- instruction counts -------------------------------------------------

    def count_instructions(self, commands):
        """Runs the commands once each under callgrind; the instructions
        each executed, in order (figures that other load does not change)."""
        logs = os.path.join(self.work, "callgrind")
        os.makedirs(logs, exist_ok=True)
        wrapped = []
        for i, c in enumerate(commands):
            log = os.path.join(logs, "%d.log" % i)
            wrapped.append(Command(c.label, ["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null",
                                             "--log-file=" + log] + c.argv, c.stdout, c.stderr, c.stdin,
                                   c.output))
        self.run(wrapped)
        counts = []
        for i in range(len(commands)):
            count = 0
            with open(os.path.join(logs, "%d.log" % i)) as f:
                for line in f:
                    if "Collected :" in line:
                        count = int(line.split(":")[-1].strip())
            counts.append(count)
        return counts

    def instructions(self):
        print("Instruction counts under callgrind", file=sys.stderr)
        self.instr = {}
        if hasattr(self, "real_jobs"):
            for name in ("t1disasm", "pipeline"):
                commands = self.real_jobs[name][0]
                self.instr[name] = list(zip([c.label for c in commands], self.count_instructions(commands)))
        if hasattr(self, "synthetic_jobs"):
            for k in (1, 8):
                for program in ("unclasp", "glyfop", "kurvo"):
                    self.instr[(k, program)] = self.count_instructions(self.synthetic_jobs[(k, program)][0])[0]

    # -- synthetic fonts ----------------------------------------------------

    def synthetic_fonts(self):
        maker = self.args.fontbuilder
        out = os.path.join(self.work, "synthetic")
        src = os.path.join(out, "src")
        os.makedirs(src, exist_ok=True)
        a = self.args
        self.synth = {}
        jobs = {}
        for k in SIZES:
            base = "synthetic%dx" % k
            counts = (a.glyphs * k, a.subrs * k, a.kerns * k)
            path = os.path.join(src, base)
            done = subprocess.run([maker, "--glyphs", str(counts[0]), "--subrs", str(counts[1]),
                                   "--kerns", str(counts[2]), path], capture_output=True, text=True)
            if done.returncode != 0:
                sys.exit("bench: %s failed: %s" % (maker, done.stderr))
            # Every glyph gets a TeX code (its place in the AFM), so that
            # kurvo converts all of them and writes all the kerning pairs.
            cfg = os.path.join(out, base + ".cfg")
            with open(path + ".afm") as f, open(cfg, "w") as c:
                c.write("Encoding synthetic ;\n")
                code = 0
                for line in f:
                    words = line.split()
                    if words[:1] == ["C"] and "N" in words:
                        c.write("C %d ; N %s ;\n" % (code, words[words.index("N") + 1]))
                        code += 1
            # AFM files list the kerning pairs grouped by their first glyph;
            # the builder draws them in random order. kurvo reads the grouped
            # AFM, and once more the builder's, to show what the order costs
            # (a glyph's kerns then lie scattered in memory).
            afm = os.path.join(out, base + ".afm")
            group_kerning_pairs(path + ".afm", afm)
            commands = self.pipeline_commands(path + ".pfa", afm, cfg, out, base)
            input_bytes = {
                "unclasp": os.path.getsize(path + ".pfa"),
                "cat": os.path.getsize(path + ".pfa"),
            }
            self.synth[k] = {"counts": counts, "bytes": input_bytes, "base": base, "afm": afm}
            for command in commands:
                jobs[(k, command.label[0])] = ([command], 0)
            random_order = self.pipeline_commands(path + ".pfa", path + ".afm", cfg, out, base)[2]
            random_order.output = os.path.join(out, base + "-random.mf")
            random_order.argv[random_order.argv.index("-m") + 1] = random_order.output
            random_order.stderr = os.path.join(out, base + "-random.kurvo.log")
            jobs[(k, RANDOM_KURVO)] = ([random_order], 0)
            jobs[(k, "cat")] = ([Command(("cat", base), ["cat", path + ".pfa"],
                                         stdout=os.path.join(out, base + ".copy"))], 0)
        # Start-up alone (usage text; cat of an empty file), to tell the
        # fixed cost of a process from the cost that grows with the font.
        for program in ("unclasp", "glyfop", "kurvo"):
            jobs[(0, program)] = ([Command((program, "start"), [self.program(program)], stderr="/dev/null")], 1)
        jobs[(0, RANDOM_KURVO)] = jobs[(0, "kurvo")]
        jobs[(0, "cat")] = ([Command(("cat", "start"), ["cat", "/dev/null"])], 0)
        # One untimed pass makes the inputs of glyfop and kurvo.
        for k in SIZES:
            for program in ("unclasp", "glyfop", "kurvo", RANDOM_KURVO):
                commands, expected = jobs[(k, program)]
                self.check(commands, self.run(commands), expected)
        for k in SIZES:
            path = os.path.join(out, self.synth[k]["base"])
            self.synth[k]["bytes"]["glyfop"] = os.path.getsize(path + ".chr")
            self.synth[k]["bytes"]["kurvo"] = sum(os.path.getsize(f) for f in (path + ".ps", path + ".cfg",
                                                                                  self.synth[k]["afm"]))
            self.synth[k]["bytes"][RANDOM_KURVO] = self.synth[k]["bytes"]["kurvo"]
            with open(path + ".mf", "rb") as grouped, open(path + "-random.mf", "rb") as random_order:
                if grouped.read() != random_order.read():
                    self.failures.append("kurvo wrote different files for the grouped and the random AFM of "
                                         + self.synth[k]["base"])
        print("Synthetic fonts: sizes %s, %d runs" % (SIZES, a.synthetic_runs), file=sys.stderr)
        self.synthetic_jobs = jobs
        self.synthetic = self.measure(jobs, a.synthetic_runs)

    # -- report -------------------------------------------------------------


def group_kerning_pairs(source, target):
    """Copies an AFM file with its KPX lines grouped by their first glyph, in
    the order of the glyphs' C lines; the pairs of one glyph keep their order,
    so kurvo's output stays the same."""
    with open(source) as f:
        lines = f.read().split("\n")
    order = {}
    for line in lines:
        words = line.split()
        if words[:1] == ["C"] and "N" in words:
            order.setdefault(words[words.index("N") + 1], len(order))
    places = [i for i, line in enumerate(lines) if line.startswith("KPX ")]
    pairs = sorted(places, key=lambda i: (order.get(lines[i].split()[1], -1), i))
    grouped = list(lines)
    for place, i in zip(places, pairs):
        grouped[place] = lines[i]
    with open(target, "w") as f:
        f.write("\n".join(grouped))


def summarize(values):
    return statistics.median(values), min(values), max(values)


def fmt_time(seconds):
    ms = seconds * 1000
    if ms >= 100:
        return "%.0f" % ms
    if ms >= 10:
        return "%.1f" % ms
    return "%.2f" % ms


def fmt_triple(values, formatter):
    med, lo, hi = summarize(values)
    return "%s (%s-%s)" % (formatter(med), formatter(lo), formatter(hi))


def fmt_kib(kib):
    return "%.1f" % (kib / 1024)


class Report:
    def __init__(self, bench):
        self.b = bench
        self.lines = []
        self.verdicts = []
        self.notes = []

    def out(self, text=""):
        self.lines.append(text)

    def table(self, header, rows):
        widths = [max(len(str(r[i])) for r in [header] + rows) for i in range(len(header))]
        def line(r):
            cells = []
            for i, cell in enumerate(r):
                cells.append(str(cell).ljust(widths[i]) if i == 0 else str(cell).rjust(widths[i]))
            return "  ".join(cells).rstrip()
        self.out(line(header))
        self.out("  ".join("-" * w for w in widths))
        for r in rows:
            self.out(line(r))
        self.out()

    def verdict(self, goal, met, detail):
        self.verdicts.append((goal, met, detail))

    @staticmethod
    def per_run(runs, select=lambda c: True, commands=None):
        """Per run: (wall sum, cpu sum, max rss) over the selected commands."""
        result = []
        for samples in runs:
            chosen = [s for c, s in zip(commands, samples) if select(c)]
            result.append((sum(s.wall for s in chosen), sum(s.cpu for s in chosen), max(s.rss for s in chosen)))
        return result

    def header(self):
        b = self.b
        commit = subprocess.run(["git", "-C", b.args.source, "rev-parse", "--short", "HEAD"],
                                capture_output=True, text=True).stdout.strip() or "unknown"
        dirty = subprocess.run(["git", "-C", b.args.source, "status", "--porcelain", "--untracked-files=no"],
                               capture_output=True, text=True).stdout.strip()
        cpu = "unknown"
        try:
            with open("/proc/cpuinfo") as f:
                for line in f:
                    if line.startswith("model name"):
                        cpu = line.split(":", 1)[1].strip()
                        break
        except OSError:
            pass
        self.out("kurvo kit benchmark, %s UTC" % datetime.datetime.utcnow().strftime("%Y-%m-%d %H:%M"))
        self.out("commit %s%s, build type %s, %s, %d cores (%s), load average at start %s"
                 % (commit, " (with local changes)" if dirty else "", b.args.build_type,
                    platform.machine(), os.cpu_count(), cpu, b.load))
        self.out("programs from %s" % b.bin)
        self.out("Times in milliseconds, memory (peak RSS) in MiB; each figure is the median over the runs,")
        self.out("with (minimum-maximum). CPU = user + system time of the process.")
        if float(b.load) > (os.cpu_count() or 1):
            self.out("The load average was above the number of cores: wall times include waiting for a core")
            self.out("(three processes a font wait three times as often as one); CPU times are the fairer figures.")
        self.out()

    def real_section(self):
        b = self.b
        # The command labels of each job, in the order they ran.
        labels = {}
        labels["cat"] = [("cat", f) for f in b.fonts]
        labels["t1disasm"] = [("t1disasm", f) for f in b.fonts]
        labels["pipeline"] = [(p, f) for f in b.fonts for p in ("unclasp", "glyfop", "kurvo")]
        labels["start"] = labels["pipeline"]

        def totals(job, program=None):
            return self.per_run(b.real[job], (lambda l: program is None or l[0] == program), labels[job])

        rows = []
        figures = {}
        for title, job, program in [
                ("cat (reading floor)", "cat", None),
                ("t1disasm", "t1disasm", None),
                ("unclasp", "pipeline", "unclasp"),
                ("glyfop", "pipeline", "glyfop"),
                ("kurvo", "pipeline", "kurvo"),
                ("pipeline (unclasp+glyfop+kurvo)", "pipeline", None),
                ("one-glyph font, 3 programs x 35", "start", None)]:
            t = totals(job, program)
            figures[title] = t
            rows.append([title,
                         fmt_triple([x[0] for x in t], fmt_time),
                         fmt_triple([x[1] for x in t], fmt_time),
                         fmt_kib(statistics.median(x[2] for x in t))])
        self.out("1. The 35 fonts of fonts-urw-base35 (%s/*.t1, %.1f MB), %d runs; times are sums over the fonts,"
                 % (FONT_DIR, sum(b.font_bytes.values()) / 1e6, b.args.runs))
        self.out("   memory the largest of any one process")
        self.table(["job", "wall ms", "CPU ms", "peak MiB"], rows)

        pipe = figures["pipeline (unclasp+glyfop+kurvo)"]
        dis = figures["t1disasm"]
        # Ratios per run (the jobs of a run ran side by side), then the median.
        wall_ratios = [p[0] / d[0] for p, d in zip(pipe, dis)]
        cpu_ratios = [p[1] / d[1] for p, d in zip(pipe, dis)]
        wall_ratio = statistics.median(wall_ratios)
        cpu_ratio = statistics.median(cpu_ratios)
        self.out("pipeline / t1disasm: wall %.2f (%.2f-%.2f), CPU %.2f (%.2f-%.2f)   [goal: at most %.1f]"
                 % (wall_ratio, min(wall_ratios), max(wall_ratios), cpu_ratio, min(cpu_ratios), max(cpu_ratios),
                    GOAL_RATIO))
        cat = figures["cat (reading floor)"]
        start = figures["one-glyph font, 3 programs x 35"]
        self.out("pipeline / cat: wall %.1f; the one-glyph font's runs (start-up) are %.0f%% of the pipeline's wall time"
                 % (statistics.median(p[0] / c[0] for p, c in zip(pipe, cat)),
                    100 * statistics.median(s[0] / p[0] for s, p in zip(start, pipe))))
        self.out()
        self.verdict("pipeline over the 35 fonts at most %.1f x t1disasm, wall time" % GOAL_RATIO,
                     wall_ratio <= GOAL_RATIO, "%.2f" % wall_ratio)
        self.verdict("pipeline over the 35 fonts at most %.1f x t1disasm, CPU time" % GOAL_RATIO,
                     cpu_ratio <= GOAL_RATIO, "%.2f" % cpu_ratio)

        # Per font.
        rows = []
        programs = ("unclasp", "glyfop", "kurvo")
        for font in b.fonts:
            row = [font, "%.0f" % (b.font_bytes[font] / 1024)]
            for job, program in (("t1disasm", "t1disasm"),) + tuple(("pipeline", p) for p in programs):
                index = labels[job].index((program, font))
                row.append(fmt_time(statistics.median(run[index].cpu for run in b.real[job])))
            for program in programs:
                index = labels["pipeline"].index((program, font))
                row.append(fmt_kib(statistics.median(run[index].rss for run in b.real["pipeline"])))
            rows.append(row)
        self.out("2. Per font: CPU ms (median) and peak MiB (median)")
        self.table(["font", "KiB", "t1disasm", "unclasp", "glyfop", "kurvo",
                    "MiB unclasp", "MiB glyfop", "MiB kurvo"], rows)

    def synthetic_section(self):
        b = self.b
        a = b.args
        self.out("3. Synthetic fonts from the test font builder (PFA), %d runs; base size 1x = %d glyphs,"
                 % (a.synthetic_runs, a.glyphs))
        self.out("   %d subroutines, %d kerning pairs. \"per glyph\" is the CPU time divided by the number of"
                 % (a.subrs, a.kerns))
        self.out("   glyphs, relative to the same figure at 1x (all counts grow together, so the figure per")
        self.out("   subroutine and per kerning pair is the same ratio); \"net\" takes the CPU time of starting")
        self.out("   the program (run without arguments) off first. kurvo reads the AFM with its kerning pairs")
        self.out("   grouped by their first glyph, as AFM files list them; kurvo-random reads the builder's AFM,")
        self.out("   pairs in random order (same output).")
        rows = []
        for program in ("cat", "unclasp", "glyfop", "kurvo", RANDOM_KURVO):
            base_cpu = None
            base_rss = None
            worst = 0
            start = statistics.median(r[0].cpu for r in b.synthetic[(0, program)])
            for k in SIZES:
                runs = b.synthetic[(k, program)]
                cpu = [r[0].cpu for r in runs]
                wall = [r[0].wall for r in runs]
                rss = [r[0].rss for r in runs]
                glyphs, subrs, kerns = b.synth[k]["counts"]
                in_bytes = b.synth[k]["bytes"][program]
                med_cpu = statistics.median(cpu)
                med_rss = statistics.median(rss)
                if k == 1:
                    base_cpu, base_rss, base_in = med_cpu, med_rss, in_bytes
                base_glyphs = b.synth[1]["counts"][0]
                per_glyph = (med_cpu / glyphs) / (base_cpu / base_glyphs)
                net = ((med_cpu - start) / glyphs) / ((base_cpu - start) / base_glyphs) if base_cpu > start else 0
                if program != "cat":
                    worst = max(worst, per_glyph)
                rows.append(["%s %dx" % (program, k), glyphs, kerns, "%.0f" % (in_bytes / 1024),
                             fmt_triple(wall, fmt_time), fmt_triple(cpu, fmt_time),
                             "%.2f" % (med_cpu / glyphs * 1e6), "%.2f" % per_glyph, "%.2f" % net,
                             fmt_kib(med_rss), "%.2f" % (med_rss / base_rss), "%.2f" % (in_bytes / base_in)])
            if program == "cat":
                continue
            if program == RANDOM_KURVO:
                self.notes.append("kurvo with the kerning pairs in the builder's random order: time per glyph "
                                  "at 8x %.2f x the 1x figure (not a goal: AFM files group the pairs)" % worst)
                continue
            self.verdict("%s: CPU time per glyph (and per pair) from 1x to 8x within %.1f x the 1x figure"
                         % (program, GOAL_GROWTH), worst <= GOAL_GROWTH, "worst %.2f" % worst)
            rss_ratio = statistics.median(r[0].rss for r in b.synthetic[(8, program)]) / \
                statistics.median(r[0].rss for r in b.synthetic[(1, program)])
            in_ratio = b.synth[8]["bytes"][program] / b.synth[1]["bytes"][program]
            if program == RANDOM_KURVO:
                continue
            if program in ("unclasp", "glyfop"):
                self.verdict("%s: same peak memory from 1x to 8x" % program, rss_ratio <= GOAL_SAME_MEMORY,
                             "8x/1x %.2f" % rss_ratio)
            else:
                self.verdict("kurvo: peak memory grows no faster than its input", rss_ratio <= in_ratio,
                             "memory 8x/1x %.2f, input 8x/1x %.2f" % (rss_ratio, in_ratio))
        self.table(["program size", "glyphs", "pairs", "in KiB", "wall ms", "CPU ms", "CPU us/glyph",
                    "per glyph rel 1x", "net rel 1x", "peak MiB", "MiB rel 1x", "input rel 1x"], rows)

    def instruction_section(self):
        b = self.b
        self.out("5. Instructions executed (valgrind --tool=callgrind, one run each, in millions)")
        rows = []
        if "pipeline" in b.instr:
            totals = {}
            for (program, _font), count in b.instr["t1disasm"] + b.instr["pipeline"]:
                totals[program] = totals.get(program, 0) + count
            pipeline = totals["unclasp"] + totals["glyfop"] + totals["kurvo"]
            for program in ("t1disasm", "unclasp", "glyfop", "kurvo"):
                rows.append(["%s, 35 URW fonts" % program, "%.1f" % (totals[program] / 1e6), ""])
            rows.append(["pipeline, 35 URW fonts", "%.1f" % (pipeline / 1e6),
                         "%.2f x t1disasm" % (pipeline / totals["t1disasm"])])
        for program in ("unclasp", "glyfop", "kurvo"):
            if (1, program) not in b.instr:
                continue
            one, eight = b.instr[(1, program)], b.instr[(8, program)]
            rows.append(["%s, synthetic 1x / 8x" % program, "%.1f / %.1f" % (one / 1e6, eight / 1e6),
                         "per glyph at 8x: %.2f x 1x" % (eight / 8 / one)])
        self.table(["", "instructions", ""], rows)

    def goals(self):
        self.out("4. Goals")
        for goal, met, detail in self.verdicts:
            self.out("   [%s] %s: %s" % ("met" if met else "MISSED", goal, detail))
        for note in self.notes:
            self.out("   (%s)" % note)
        if self.b.failures:
            self.out()
            self.out("Failed runs (their figures above are not meaningful):")
            for note in self.b.failures:
                self.out("   " + note)
        self.out()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--bin", required=True, help="directory of the built programs and bench tools")
    parser.add_argument("--work", required=True, help="scratch directory (emptied first)")
    parser.add_argument("--runner", required=True, help="bench/run_commands, built")
    parser.add_argument("--fontbuilder", required=True, help="the test font builder's command (kit_fontbuilder)")
    parser.add_argument("--source", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--out", help="file to write the table to")
    parser.add_argument("--build-type", default="RelWithDebInfo")
    parser.add_argument("--runs", type=int, default=9, help="runs over the real fonts")
    parser.add_argument("--synthetic-runs", type=int, default=7, help="runs per synthetic font")
    parser.add_argument("--glyphs", type=int, default=1000, help="glyphs at 1x")
    parser.add_argument("--subrs", type=int, default=500, help="subroutines at 1x")
    parser.add_argument("--kerns", type=int, default=20000, help="kerning pairs at 1x")
    parser.add_argument("--skip-real", action="store_true")
    parser.add_argument("--skip-synthetic", action="store_true")
    parser.add_argument("--instructions", action="store_true",
                        help="also count instructions with valgrind's callgrind (slow; needs valgrind)")
    args = parser.parse_args()

    bench = Bench(args)
    if os.path.isdir(bench.work):
        shutil.rmtree(bench.work)
    os.makedirs(bench.work)
    bench.load = "%.2f" % os.getloadavg()[0]
    report = Report(bench)
    report.header()
    if not args.skip_real:
        bench.real_fonts()
        report.real_section()
    if not args.skip_synthetic:
        bench.synthetic_fonts()
        report.synthetic_section()
    if args.instructions:
        bench.instructions()
        report.instruction_section()
    report.goals()
    text = "\n".join(report.lines) + "\n"
    sys.stdout.write(text)
    if args.out:
        os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
        with open(args.out, "w") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
