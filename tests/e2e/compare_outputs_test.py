#!/usr/bin/python3
"""Tests of tools/compare-outputs.py on URW fonts: the same programs on both
sides compare equal, and programs changed by small wrapper scripts are caught
at the right run, file and byte.

    compare_outputs_test.py --bindir DIR [--work DIR] [unittest options]
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
SCRIPT = os.path.join(ROOT, "tools", "compare-outputs.py")
FONT = "NimbusRoman-Regular"
BINDIR = None
WORK = None

# Each wrapper runs the real program and then changes what it leaves.
WRAPPERS = {
    # an extra file and a line on standard error
    "unclasp": '"$REAL/unclasp" "$@"; s=$?; echo stray >stray.log; echo note >&2; exit $s',
    # a hang
    "glyfop": 'sleep 30',
    # one word of the METAFONT file
    "kurvo": '"$REAL/kurvo" "$@"; s=$?; sed -i "0,/beginchar/s//Beginchar/" *.mf; exit $s',
    # a later clock: only the masked date and time differ
    "tfmprepA": 'sleep 1.1; exec "$REAL/tfmprepA" "$@"',
    # the text around the date, and the exit status
    "tfmprepG": '"$REAL/tfmprepG" "$@"; sed -i "s/ to TeX  at / to TEX  at /" *.aft; exit 3',
}


def compare(*args):
    cmd = ["/usr/bin/python3", SCRIPT, "--work", WORK, "-j", "2"] + list(args)
    return subprocess.run(cmd, capture_output=True, text=True, errors="replace")


def summary(stdout):
    """{'fonts': n, 'runs': n, ...} from the summary line."""
    line = [l for l in stdout.split("\n") if l.startswith("fonts ")][-1]
    return {k: int(v) for k, v in re.findall(r"([a-z][a-z ]*?) (\d+)", line.split(";")[0])}


class CompareOutputsTest(unittest.TestCase):
    def test_same_programs_compare_equal_and_leave_no_work_files(self):
        before = set(os.listdir(WORK))
        proc = compare("--old", BINDIR, "--new", BINDIR, "--fonts", "urw",
                       "--only", "NimbusRoman-Regular,URWGothic-Book,StandardSymbolsPS", "--fuzz-inputs")
        self.assertEqual(proc.returncode, 0, proc.stdout + proc.stderr)
        counts = summary(proc.stdout)
        self.assertEqual(counts["fonts"], 3)
        self.assertGreater(counts["fuzz inputs"], 0)
        self.assertGreaterEqual(counts["files compared"], 3 * 20)
        self.assertEqual(counts["differences"], 0)
        self.assertNotIn("skipped", proc.stdout)
        self.assertEqual(set(os.listdir(WORK)), before)

    def test_changed_programs_are_caught_at_their_run_file_and_byte(self):
        changed = os.path.join(WORK, "changed-bin")
        shutil.rmtree(changed, ignore_errors=True)
        os.makedirs(changed)
        for program, body in WRAPPERS.items():
            path = os.path.join(changed, program)
            with open(path, "w") as f:
                f.write('#!/bin/bash\nREAL=%s\n%s\n' % (BINDIR, body))
            os.chmod(path, 0o755)
        proc = compare("--old", BINDIR, "--new", changed, "--fonts", "urw", "--only", FONT,
                       "--timeout", "3")
        self.assertEqual(proc.returncode, 1, proc.stdout + proc.stderr)
        lines = [l for l in proc.stdout.split("\n") if l.startswith(FONT + ": ")]
        kept = re.search(r"work folders kept in (\S+)", proc.stdout).group(1)
        self.addCleanup(shutil.rmtree, kept, True)

        def line(prefix):
            found = [l for l in lines if l.startswith(FONT + ": " + prefix)]
            self.assertEqual(len(found), 1, "%r in\n%s" % (prefix, proc.stdout))
            return found[0]

        line("unclasp: stray.log: only new left it")
        self.assertTrue(line("unclasp: stderr: byte ").endswith('old "", new "note\\n"'))
        line("glyfop: exit status: old 0, new timed out after 3 s")
        for run, folder in (("kurvo textext.cfg", "kurvo-textext"), ("kurvo -C textext.cfg", "kurvo-textext-C"),
                            ("kurvo AFM codes", "kurvo-afm-codes")):
            with open(os.path.join(kept, "old", FONT, folder, FONT + ".mf"), "rb") as f:
                mf = f.read()
            offset = mf.index(b"beginchar")
            line('%s: %s.mf: byte %d (line %d): old "beginchar' % (run, FONT, offset, mf.count(b"\n", 0, offset) + 1))
        line("tfmprepG: exit status: old 0, new 3")
        aft = line("tfmprepG: %s.aft" % FONT)
        self.assertIn('(line 3): old "eX  at <date and time>\\nComment', aft)
        self.assertIn('new "EX  at <date and time>\\nComment', aft)
        self.assertEqual([l for l in lines if "tfmprepA" in l], [])
        self.assertEqual(len(lines), 8, proc.stdout)
        self.assertEqual(summary(proc.stdout)["differences"], 8)

    def test_usage_errors(self):
        empty = tempfile.mkdtemp(dir=WORK)
        self.addCleanup(shutil.rmtree, empty)
        for args, message in (
                (["--old", BINDIR, "--new", empty], "--new %s: no program unclasp, glyfop, kurvo" % empty),
                (["--old", BINDIR, "--new", BINDIR, "--fonts", "urw,cyrillic"], "unknown font set 'cyrillic'"),
                (["--old", BINDIR, "--new", BINDIR, "--fonts", "urw", "--only", "NoSuchFont"],
                 "no font named NoSuchFont"),
                (["--old", BINDIR, "--new", BINDIR, "--fonts", "none"], "nothing to compare"),
                (["--old", BINDIR, "--new", BINDIR, "--cfgdir", empty], "no textext.cfg")):
            proc = compare(*args)
            self.assertEqual(proc.returncode, 2, args)
            self.assertIn(message, proc.stderr)
            self.assertEqual(proc.stdout, "")


def main():
    global BINDIR, WORK
    argv = sys.argv[1:]
    for option in ("--bindir", "--work"):
        if option in argv:
            i = argv.index(option)
            globals()[option[2:].upper()] = os.path.abspath(argv[i + 1])
            del argv[i:i + 2]
    if not BINDIR:
        sys.exit("compare_outputs_test.py: --bindir is required")
    WORK = WORK or tempfile.mkdtemp(prefix="compare-outputs-test-")
    os.makedirs(WORK, exist_ok=True)
    unittest.main(argv=[sys.argv[0]] + argv, verbosity=2)


if __name__ == "__main__":
    main()
