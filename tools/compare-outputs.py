#!/usr/bin/python3
"""Runs two builds of the kit's programs on the same inputs and compares
everything they leave: every file of the run's folder byte for byte, standard
output, standard error and the exit status.

    compare-outputs.py --old OLD_BINDIR --new NEW_BINDIR [--cfgdir DIR] [--work DIR]
                       [-j N] [--fonts urw,recommended,extra|none] [--only NAME,...]
                       [--limit N] [--fuzz-inputs [ROOT ...]] [--timeout SECONDS] [--keep]

For each font of the chosen sets (default urw,recommended):
    unclasp FONT name.chr, glyfop name.chr name.ps,
    kurvo name and kurvo -C name with cfg/textext.cfg as name.cfg,
    kurvo name with a configuration that puts every encoded glyph at its AFM code,
    tfmprepA name and tfmprepG name on the font's AFM as name.afm
    (the date and time of the .aft's "Converted with tfmprep" line are masked).
Each program reads the same input on both sides: the old programs' output of
the step before, so that a difference shows at the program that makes it.

--fuzz-inputs adds every file of ROOT/unclasp, ROOT/glyfop, ROOT/kurvo and
ROOT/tfmprep (default roots: tests/fuzz/corpus and tests/fuzz/regressions) as
input of that program; a kurvo input is configuration, AFM and decoded font
program cut at the byte 0x1E, and a fourth, non-empty piece adds -C.

Prints a line per difference and a summary line. Exit status 0 when
everything is the same, 1 when anything differs, 2 on a usage error.
"""

import argparse
import concurrent.futures
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import types

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
import fonts  # noqa: E402

PROGRAMS = ("unclasp", "glyfop", "kurvo", "tfmprepA", "tfmprepG")
FUZZ_TARGETS = ("unclasp", "glyfop", "kurvo", "tfmprep")
DEFAULT_FUZZ_ROOTS = [os.path.join(ROOT, "tests", "fuzz", "corpus"),
                      os.path.join(ROOT, "tests", "fuzz", "regressions")]
KURVO_SEPARATOR = b"\x1e"
# The one line of an .aft that changes from run to run.
TFMPREP_DATE_LINE = re.compile(
    rb"^(Comment Converted with tfmprep.* at )"
    rb"[a-z]*, \d{1,2}\.\d{1,2}\.\d+ -- \d\d:\d\d:\d\d\.\d\d$", re.M)
EXCERPT_BYTES = 32


class UsageError(Exception):
    pass


# ---------------------------------------------------------------- what runs

class Run:
    """One program run: its folder, command line and the inputs put there.
    An input's source is a function of the old side's case folder that
    gives the bytes, or None when an earlier step left no such file."""

    def __init__(self, label, folder, program, args, inputs, masked=()):
        self.label, self.folder, self.program, self.args = label, folder, program, args
        self.inputs, self.masked = inputs, masked


class Case:
    def __init__(self, name, key, runs, is_font):
        self.name, self.key, self.runs, self.is_font = name, key, runs, is_font


def file_source(path):
    return lambda _old: read_bytes(path)


def bytes_source(data):
    return lambda _old: data


def earlier_output(folder, name):
    def source(old_case_dir):
        path = os.path.join(old_case_dir, folder, name)
        return read_bytes(path) if os.path.isfile(path) else None
    return source


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def afm_codes_config(afm_path):
    """A configuration that puts every encoded glyph of the AFM at its code."""
    chars, scheme = [], None
    with open(afm_path, encoding="latin-1") as f:
        for line in f:
            words = line.split()
            if line.startswith("EncodingScheme") and len(words) > 1:
                scheme = line.split(None, 1)[1].strip()
            if not line.startswith("C "):
                continue
            code, name = None, None
            for item in line.split(";"):
                words = item.split()
                if len(words) >= 2 and words[0] == "C":
                    try:
                        code = int(words[1])
                    except ValueError:
                        code = None
                elif len(words) >= 2 and words[0] == "N":
                    name = words[1]
            if code is not None and name and 0 <= code <= 255:
                chars.append((code, name))
    # The configuration reader takes a short encoding name of plain characters.
    scheme = re.sub(r"[^A-Za-z0-9 .,:()/+-]", "", scheme or "")[:39].strip() or "FontSpecific"
    lines = ["Encoding %s ;" % scheme] + ["C %d ; N %s ;" % c for c in chars]
    return ("\n".join(lines) + "\n").encode("latin-1")


def font_case(name, key, font, afm, cfgdir):
    font_file = name + os.path.splitext(font)[1]
    chr_name, ps_name, afm_name, cfg_name = name + ".chr", name + ".ps", name + ".afm", name + ".cfg"
    kurvo_inputs = [(ps_name, earlier_output("glyfop", ps_name)), (afm_name, file_source(afm))]
    textext = file_source(os.path.join(cfgdir, "textext.cfg"))
    afm_codes = lambda _old: afm_codes_config(afm)  # noqa: E731
    runs = [
        Run("unclasp", "unclasp", "unclasp", [font_file, chr_name], [(font_file, file_source(font))]),
        Run("glyfop", "glyfop", "glyfop", [chr_name, ps_name],
            [(chr_name, earlier_output("unclasp", chr_name))]),
        Run("kurvo textext.cfg", "kurvo-textext", "kurvo", [name],
            kurvo_inputs + [(cfg_name, textext)]),
        Run("kurvo -C textext.cfg", "kurvo-textext-C", "kurvo", ["-C", name],
            kurvo_inputs + [(cfg_name, textext)]),
        Run("kurvo AFM codes", "kurvo-afm-codes", "kurvo", [name], kurvo_inputs + [(cfg_name, afm_codes)]),
    ]
    for program in ("tfmprepA", "tfmprepG"):
        runs.append(Run(program, program, program, [name], [(afm_name, file_source(afm))],
                        masked=(name + ".aft",)))
    return Case(name, key, runs, True)


def fuzz_case(target, path, key):
    data = read_bytes(path)
    if target == "unclasp":
        runs = [Run("unclasp", "unclasp", "unclasp", ["input.pfa", "input.chr"],
                    [("input.pfa", bytes_source(data))])]
    elif target == "glyfop":
        runs = [Run("glyfop", "glyfop", "glyfop", ["input.chr", "input.ps"],
                    [("input.chr", bytes_source(data))])]
    elif target == "tfmprep":
        runs = [Run(program, program, program, ["input"], [("input.afm", bytes_source(data))],
                    masked=("input.aft",)) for program in ("tfmprepA", "tfmprepG")]
    else:
        pieces = data.split(KURVO_SEPARATOR, 3) + [b""] * 3
        curl = ["-C"] if pieces[3] else []
        runs = [Run("kurvo" + " -C" * bool(curl), "kurvo", "kurvo", curl + ["input"],
                    [("input.cfg", bytes_source(pieces[0])), ("input.afm", bytes_source(pieces[1])),
                     ("input.ps", bytes_source(pieces[2]))])]
    shown = os.path.relpath(path, ROOT) if path.startswith(ROOT + os.sep) else path
    return Case(shown, key, runs, False)


def unique_key(name, taken):
    key, n = name, 1
    while key in taken:
        n += 1
        key = "%s-%d" % (name, n)
    taken.add(key)
    return key


def select_cases(a):
    cases, taken = [], set()
    sets = [s for s in a.fonts.split(",") if s and s != "none"]
    for s in sets:
        if s not in fonts.FONT_SETS:
            raise UsageError("unknown font set %r (the sets: %s, or none)" % (s, ",".join(fonts.FONT_SETS)))
    only = set(n for n in (a.only or "").split(",") if n)
    found = set()
    for s in sets:
        entries = fonts.FONT_SETS[s]()
        if not entries:
            raise UsageError("font set %s: no fonts found (is its package installed?)" % s)
        if only:
            entries = [e for e in entries if e[0] in only]
            found.update(e[0] for e in entries)
        if a.limit is not None:
            entries = entries[:a.limit]
        for name, font, afm in entries:
            cases.append(font_case(name, unique_key(name, taken), font, afm, a.cfgdir))
    if only - found:
        raise UsageError("no font named %s in the sets %s" % (", ".join(sorted(only - found)), a.fonts))
    if a.fuzz_inputs is not None:
        roots = [os.path.abspath(r) for r in a.fuzz_inputs] or DEFAULT_FUZZ_ROOTS
        for root in roots:
            if not any(os.path.isdir(os.path.join(root, t)) for t in FUZZ_TARGETS):
                raise UsageError("fuzz inputs %s: no folder %s in it" % (root, ", ".join(FUZZ_TARGETS)))
            for target in FUZZ_TARGETS:
                for path in sorted(glob.glob(os.path.join(root, target, "*"))):
                    if os.path.isfile(path):
                        key = unique_key("fuzz-%s-%s" % (target, os.path.basename(path)), taken)
                        cases.append(fuzz_case(target, path, key))
    if not cases:
        raise UsageError("nothing to compare: no font set chosen and no --fuzz-inputs")
    return cases


# ---------------------------------------------------------------- running

class Outcome:
    def __init__(self, status, stdout=b"", stderr=b"", timed_out=False):
        self.status, self.stdout, self.stderr, self.timed_out = status, stdout, stderr, timed_out


def execute(program, args, cwd, timeout, env):
    try:
        proc = subprocess.run([program] + args, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
    except subprocess.TimeoutExpired:
        return Outcome("timed out after %g s" % timeout, timed_out=True)
    except OSError as e:
        return Outcome("not started (%s)" % e.strerror)
    if proc.returncode < 0:
        status = "killed by signal %d" % -proc.returncode
    else:
        status = "%d" % proc.returncode
    return Outcome(status, proc.stdout, proc.stderr)


def folder_files(folder):
    names = []
    for dirpath, _dirs, files in os.walk(folder):
        names += [os.path.relpath(os.path.join(dirpath, f), folder) for f in files]
    return set(names)


def first_difference(a, b):
    """The offset of the first byte where a and b differ, or None."""
    if a == b:
        return None
    n, i, step = min(len(a), len(b)), 0, 4096
    while i < n and a[i:i + step] == b[i:i + step]:
        i += step
    while i < n and a[i] == b[i]:
        i += 1
    return i


def excerpt(data, offset):
    piece = data[offset:offset + EXCERPT_BYTES]
    text = repr(piece)[2:-1].replace('"', '\\"')
    return '"%s%s"' % (text, "..." if len(data) > offset + EXCERPT_BYTES else "")


def content_difference(what, old, new):
    offset = first_difference(old, new)
    if offset is None:
        return None
    line = old.count(b"\n", 0, offset) + 1
    return "%s: byte %d (line %d): old %s, new %s" % (what, offset, line, excerpt(old, offset),
                                                     excerpt(new, offset))


def mask_dates(data):
    return TFMPREP_DATE_LINE.sub(rb"\1<date and time>", data)


class CaseResult:
    def __init__(self, case):
        self.case = case
        self.runs = self.files = self.streams = self.skipped = 0
        self.differences = []
        self.kept = False


def run_case(case, ctx):
    result = CaseResult(case)
    case_dirs = {side: os.path.join(ctx.root, side, case.key) for side in ("old", "new")}
    for run in case.runs:
        inputs = [(name, source(case_dirs["old"])) for name, source in run.inputs]
        if any(data is None for _name, data in inputs):
            result.skipped += 1
            continue
        outcomes, folders = {}, {}
        for side in ("old", "new"):
            folders[side] = os.path.join(case_dirs[side], run.folder)
            os.makedirs(folders[side])
            for name, data in inputs:
                with open(os.path.join(folders[side], name), "wb") as f:
                    f.write(data)
            outcomes[side] = execute(os.path.join(ctx.bindir[side], run.program), run.args,
                                     folders[side], ctx.timeout, ctx.env)
        result.runs += 1
        result.differences += compare_run(run, outcomes, folders, result)
    if result.differences or ctx.keep:
        result.kept = True
    else:
        for folder in case_dirs.values():
            shutil.rmtree(folder, ignore_errors=True)
    return result


def compare_run(run, outcomes, folders, result):
    """The differences of one run, each as "label: what: how"."""
    return ["%s: %s" % (run.label, d) for d in run_differences(run, outcomes, folders, result)]


def run_differences(run, outcomes, folders, result):
    old, new = outcomes["old"], outcomes["new"]
    status = "exit status: old %s, new %s" % (old.status, new.status)
    if old.timed_out or new.timed_out:
        return [status]  # a run cut short leaves nothing worth comparing
    found = [status] if old.status != new.status else []
    for stream in ("stdout", "stderr"):
        result.streams += 1
        found.append(content_difference(stream, getattr(old, stream), getattr(new, stream)))
    old_files, new_files = folder_files(folders["old"]), folder_files(folders["new"])
    for name in sorted(old_files | new_files):
        result.files += 1
        if name not in new_files:
            found.append("%s: only old left it" % name)
        elif name not in old_files:
            found.append("%s: only new left it" % name)
        else:
            old_data = read_bytes(os.path.join(folders["old"], name))
            new_data = read_bytes(os.path.join(folders["new"], name))
            if name in run.masked:
                old_data, new_data = mask_dates(old_data), mask_dates(new_data)
            found.append(content_difference(name, old_data, new_data))
    return [d for d in found if d]


# ---------------------------------------------------------------- main

def check_bindir(option, path):
    if not os.path.isdir(path):
        raise UsageError("%s %s: no such folder" % (option, path))
    missing = [p for p in PROGRAMS if not os.access(os.path.join(path, p), os.X_OK)]
    if missing:
        raise UsageError("%s %s: no program %s there" % (option, path, ", ".join(missing)))
    return os.path.abspath(path)


def parse_args(argv):
    p = argparse.ArgumentParser(
        description="Runs two builds of the kit's programs on the same fonts and inputs and "
                    "compares their files, console text and exit statuses byte for byte.",
        epilog="Exit status: 0 everything the same, 1 differences, 2 usage error.")
    p.add_argument("--old", required=True, metavar="BINDIR", help="the programs before the change")
    p.add_argument("--new", required=True, metavar="BINDIR", help="the programs after the change")
    p.add_argument("--cfgdir", default=os.path.join(ROOT, "cfg"), metavar="DIR",
                   help="folder with textext.cfg (default: cfg/ of this source tree)")
    p.add_argument("--work", metavar="DIR", help="make the work folder in DIR (default: the system's temporary folder)")
    p.add_argument("-j", type=int, default=os.cpu_count() or 1, metavar="N",
                   help="fonts or inputs at a time (default: the number of CPUs)")
    p.add_argument("--fonts", default="urw,recommended", metavar="SETS",
                   help="font sets, comma-separated: %s; or none (default: urw,recommended)"
                        % ",".join(fonts.FONT_SETS))
    p.add_argument("--only", metavar="NAME,...", help="only the fonts of these names")
    p.add_argument("--limit", type=int, metavar="N", help="at most the first N fonts of each set")
    p.add_argument("--fuzz-inputs", nargs="*", metavar="ROOT",
                   help="also run each program on the fuzz inputs in ROOT/<target>/ "
                        "(default roots: tests/fuzz/corpus, tests/fuzz/regressions)")
    p.add_argument("--timeout", type=float, default=60, metavar="SECONDS", help="seconds per program run (default 60)")
    p.add_argument("--keep", action="store_true",
                   help="keep every run's folder (without it only those of cases that differ stay)")
    a = p.parse_args(argv)
    if a.j < 1 or (a.limit is not None and a.limit < 1) or a.timeout <= 0:
        p.error("-j, --limit and --timeout take positive numbers")
    return a


def main(argv):
    a = parse_args(argv)
    try:
        ctx = types.SimpleNamespace()
        ctx.bindir = {"old": check_bindir("--old", a.old), "new": check_bindir("--new", a.new)}
        if not os.path.isfile(os.path.join(a.cfgdir, "textext.cfg")):
            raise UsageError("--cfgdir %s: no textext.cfg there" % a.cfgdir)
        a.cfgdir = os.path.abspath(a.cfgdir)
        cases = select_cases(a)
        if a.work:
            os.makedirs(a.work, exist_ok=True)
        ctx.root = tempfile.mkdtemp(prefix="compare-outputs-", dir=a.work)
    except (UsageError, OSError) as e:
        print("compare-outputs: %s" % e, file=sys.stderr)
        return 2
    ctx.timeout, ctx.keep = a.timeout, a.keep
    ctx.env = dict(os.environ, LC_ALL="C")

    start = time.time()
    totals = {"runs": 0, "files": 0, "streams": 0, "skipped": 0, "differences": 0}
    kept = 0
    pool = concurrent.futures.ThreadPoolExecutor(max_workers=a.j)
    try:
        for r in pool.map(lambda c: run_case(c, ctx), cases):
            for line in r.differences:
                print("%s: %s" % (r.case.name, line), flush=True)
            totals["runs"] += r.runs
            totals["files"] += r.files
            totals["streams"] += r.streams
            totals["skipped"] += r.skipped
            totals["differences"] += len(r.differences)
            kept += r.kept
    except (KeyboardInterrupt, OSError) as e:
        # Let the cases under way end (an interrupt from the terminal has
        # stopped their programs too), then keep only what was reported.
        pool.shutdown(wait=True, cancel_futures=True)
        if not kept:
            shutil.rmtree(ctx.root, ignore_errors=True)
        where = "; work folders kept in %s" % ctx.root if kept else ""
        if isinstance(e, KeyboardInterrupt):
            print("compare-outputs: interrupted%s" % where, file=sys.stderr)
            return 130
        print("compare-outputs: cannot go on: %s%s" % (e, where), file=sys.stderr)
        return 2
    pool.shutdown()
    if not kept:
        shutil.rmtree(ctx.root, ignore_errors=True)

    font_count = sum(1 for c in cases if c.is_font)
    print("fonts %d, fuzz inputs %d, runs %d, files compared %d, streams compared %d, differences %d%s; "
          "%.0f s" % (font_count, len(cases) - font_count, totals["runs"], totals["files"],
                      totals["streams"], totals["differences"],
                      (", runs skipped %d (an earlier step of the old programs left no input)"
                       % totals["skipped"]) if totals["skipped"] else "",
                      time.time() - start))
    if kept:
        print("work folders kept in %s (old/ and new/)" % ctx.root)
    return 1 if totals["differences"] else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
