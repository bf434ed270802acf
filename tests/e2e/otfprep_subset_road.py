#!/usr/bin/python3
"""The sfnt road with otfprep's subset listing against the road with its full one.

kurvofont passes otfprep the run's configuration (--config), and otfprep then
lists only the glyphs that configuration can use. This check runs kurvofont
twice on each font, once as it is and once with an otfprep that drops its
--config arguments (so that it lists every glyph), and compares what the
road makes: both TFM files as tftopl lists them, the PK and GF files and
the METAFONT source byte for byte, the exit status and the summary
(converted and composed glyphs).

    tests/e2e/otfprep_subset_road.py [--bindir build/bin] [--every 30] [-j 2]

The fonts: every N-th font of tests/e2e/sfnt_corpus.py's list, each with
-c textext and -c cork; then TeX Gyre Termes with -f smcp and with
--smallcaps (its own small capitals), and every font of the sample whose
cork run composed accented letters is named. Prints a line per difference
and the totals; exits 1 when anything differs.
"""
import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

TERMES = "/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyretermes-regular.otf"

# An otfprep that lists every glyph: the one given, without its --config
# arguments.
FULL_OTFPREP = """#!/usr/bin/python3
import os, sys
args, skip = [], False
for a in sys.argv[1:]:
    if skip:
        skip = False
    elif a == "--config":
        skip = True
    else:
        args.append(a)
os.execv(%r, [%r] + args)
"""


def full_bindir(bindir, folder):
    """A program folder whose otfprep lists every glyph; the other programs are the build's."""
    for name in os.listdir(bindir):
        if name != "otfprep":
            os.symlink(os.path.join(bindir, name), os.path.join(folder, name))
    real = os.path.join(bindir, "otfprep")
    with open(os.path.join(folder, "otfprep"), "w") as f:
        f.write(FULL_OTFPREP % (real, real))
    os.chmod(os.path.join(folder, "otfprep"), 0o755)
    return folder


def tftopl(path):
    return subprocess.run(["tftopl", path], capture_output=True, text=True).stdout


def without_preamble_comment(data):
    """A GF or PK file less its preamble's comment, which holds the time of the run."""
    if len(data) < 3 or data[0] != 247:
        return data
    return data[:2] + data[3 + data[2]:]


def summary(text, folder):
    """The lines from kurvofont's 'done' on, the output folder named alike."""
    at = text.find("kurvofont: done.")
    return text[at:].replace(folder, "OUT") if at >= 0 else ""


def run_road(bindir, font, index, options, folder):
    command = [os.path.join(bindir, "kurvofont"), "--bindir", bindir] + options + ["-o", folder]
    if index is not None:
        command += ["--index", str(index)]
    result = subprocess.run(command + [font], capture_output=True, text=True)
    made = {}
    if os.path.isdir(folder):
        for name in sorted(os.listdir(folder)):
            path = os.path.join(folder, name)
            if name.endswith(".tfm"):
                made[name] = tftopl(path)
            elif re.search(r"\.(\d+pk|\d+gf)$", name):
                with open(path, "rb") as f:
                    made[name] = without_preamble_comment(f.read())
            elif name.endswith(".mf"):
                with open(path, "rb") as f:
                    made[name] = f.read()
    return result.returncode, summary(result.stdout, folder), made, result.stdout


def compare(item, subset_bin, full_bin):
    font, index, options = item
    work = tempfile.mkdtemp(prefix="subset-road-")
    try:
        subset = run_road(subset_bin, font, index, options, os.path.join(work, "subset"))
        full = run_road(full_bin, font, index, options, os.path.join(work, "full"))
        differences = []
        if subset[0] != full[0]:
            differences.append("status %d against %d" % (subset[0], full[0]))
        if subset[1] != full[1]:
            differences.append("summary")
        for name in sorted(set(subset[2]) | set(full[2])):
            if subset[2].get(name) != full[2].get(name):
                differences.append(name)
        composed = re.findall(r"\b\w+ \(\w+ \+ (?:grave|acute|circumflex|tilde|dieresis|ring|caron|breve|macron|"
                              r"dotaccent|hungarumlaut|cedilla|ogonek|commaaccent)\)", subset[3])
        return font, index, options, full[0], len(full[2]), differences, composed
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    import sfnt_corpus
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bindir", default=os.path.join(ROOT, "build", "bin"))
    parser.add_argument("--every", type=int, default=30)
    parser.add_argument("-j", type=int, default=2)
    args = parser.parse_args()
    bindir = os.path.abspath(args.bindir)
    fonts = sfnt_corpus.distinct_fonts(sfnt_corpus.font_files(sfnt_corpus.ROOTS))[::args.every]
    items = [(path, index, ["-c", configuration]) for path, index in fonts for configuration in ("textext", "cork")]
    if os.path.exists(TERMES):
        items += [(TERMES, None, ["-c", "textext", "-f", "smcp"]), (TERMES, None, ["-c", "cork", "--smallcaps"]),
                  (TERMES, None, ["-f", "smcp"]), (TERMES, None, [])]
    folder = tempfile.mkdtemp(prefix="subset-road-bin-")
    try:
        full_bin = full_bindir(bindir, folder)
        runs = same = through = 0
        composing = []
        with concurrent.futures.ThreadPoolExecutor(args.j) as pool:
            for font, index, options, status, files, differences, composed in pool.map(
                    lambda item: compare(item, bindir, full_bin), items):
                runs += 1
                name = os.path.basename(font) + ("" if index is None else " #%d" % index)
                shown = " ".join(options)
                if status == 0:
                    through += 1
                if differences:
                    print("DIFFERS %s %s: %s" % (name, shown, ", ".join(differences)), flush=True)
                else:
                    same += 1
                if composed:
                    composing.append("%s %s: %d accented letters composed (%s, ...)" %
                                     (name, shown, len(composed), composed[0]))
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    for line in composing:
        print(line)
    print("%d runs on %d fonts (%d went the whole road): %d the same, %d differ" %
          (runs, len(fonts) + (1 if os.path.exists(TERMES) else 0), through, same, runs - same))
    return 0 if same == runs else 1


if __name__ == "__main__":
    sys.exit(main())
