#!/usr/bin/env python3
"""Concurrent installs and uninstalls into one TeX tree, round after round.

Each round starts one kurvofont per font at the same time: it installs the
font when it is not installed, else uninstalls it. After every round the
record must match the tree exactly: the fonts it lists are the ones
installed, every file it accounts for is there, and the tree holds no other
file. Every run must succeed.

    tools/install-stress.py [--rounds 20] [--kurvofont build/bin/kurvofont] FONT...

Default fonts: three of fonts-urw-base35.
"""
import argparse
import os
import subprocess
import sys
import tempfile

URW = "/usr/share/fonts/type1/urw-base35"
DEFAULT_FONTS = [f"{URW}/NimbusSans-Regular.t1", f"{URW}/NimbusRoman-Bold.t1", f"{URW}/NimbusMonoPS-Italic.t1"]
RECORD = "fonts/source/kurvo/kurvofont-installed.txt"


def record_fonts(tree):
    """The record's fonts (TeX name -> folder, family, encoding) and its file lines."""
    path = os.path.join(tree, RECORD)
    fonts, files = {}, set()
    if not os.path.exists(path):
        return fonts, files
    current = None
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\n")
        if line.startswith("font "):
            current = line[5:]
            fonts[current] = {}
        elif line.startswith("  ") and current:
            key, _, value = line[2:].partition(" ")
            if key == "file":
                files.add(value)
            else:
                fonts[current][key] = value
    return fonts, files


def tree_files(tree):
    found = set()
    for folder, _, names in os.walk(tree):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), tree))
    return found


def check(tree, installed):
    fonts, files = record_fonts(tree)
    problems = []
    if set(fonts) != installed:
        problems.append(f"record lists {sorted(fonts)}, installed are {sorted(installed)}")
    expected = set(files)
    if fonts:
        expected |= {RECORD, "metafont/kurvo/kurvobas.mf"}
        for name, font in fonts.items():
            family = font["family"]
            expected.add(f"tex/latex/kurvo/{family}.sty")
            expected.add(f"tex/latex/kurvo/{font['encoding'].lower()}{family}.fd")
    actual = tree_files(tree)
    if actual != expected:
        problems.append(f"missing {sorted(expected - actual)}, not accounted for {sorted(actual - expected)}")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--rounds", type=int, default=20)
    parser.add_argument("--kurvofont", default=os.path.join(os.path.dirname(__file__), "..", "build", "bin", "kurvofont"))
    parser.add_argument("fonts", nargs="*", default=DEFAULT_FONTS)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="install-stress-")
    tree = os.path.join(work, "tree")
    bases = [os.path.splitext(os.path.basename(f))[0] for f in args.fonts]
    installed = set()
    failures = 0
    for round_number in range(1, args.rounds + 1):
        runs = []
        for font, base in zip(args.fonts, bases):
            tex_name = base + "-kurvo"
            if tex_name in installed:
                command = [args.kurvofont, f"--uninstall={tree}", tex_name]
            else:
                command = [args.kurvofont, "-q", f"--install={tree}", "-o", os.path.join(work, base), font]
            runs.append((tex_name, subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)))
        for tex_name, run in runs:
            out, err = run.communicate()
            if run.returncode != 0:
                failures += 1
                print(f"round {round_number}: {' '.join(run.args)}: status {run.returncode}\n{err}", file=sys.stderr)
            elif "--uninstall" in " ".join(run.args):
                installed.discard(tex_name)
            else:
                installed.add(tex_name)
        problems = check(tree, installed)
        for problem in problems:
            print(f"round {round_number}: {problem}", file=sys.stderr)
        failures += len(problems)
        print(f"round {round_number}: installed {sorted(installed)}{'' if not problems else ' (record and tree differ)'}")
    print(f"{args.rounds} rounds of {len(args.fonts)} concurrent runs: {failures} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
