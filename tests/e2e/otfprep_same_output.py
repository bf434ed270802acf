#!/usr/bin/python3
"""otfprep's outputs of two builds on the same fonts, byte for byte.

    otfprep_same_output.py --old BIN --new BIN [--every K] [--work DIR]

Runs both otfprep programs on every K-th font of tests/e2e/sfnt_corpus.py's
corpus (default 9: about 210 fonts) in folders of their own, with the same
command lines, and compares the .ps, the .afm and the console text with the
exit status of each run. Prints the number of files compared and those that
differ; the status is 1 when any does. For changes that must not change
what otfprep writes (speed, structure).
"""
import argparse
import filecmp
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sfnt_corpus  # noqa: E402


def run_all(binary, fonts, out):
    os.makedirs(out, exist_ok=True)
    for n, (path, index) in enumerate(fonts):
        command = [binary] + (["--index", str(index)] if index is not None else []) + [path, "%04d" % n]
        done = subprocess.run(command, cwd=out, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        with open(os.path.join(out, "%04d.console" % n), "wb") as f:
            f.write(done.stderr + b"status %d\n" % done.returncode)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--old", required=True, help="the otfprep before the change")
    parser.add_argument("--new", required=True, help="the otfprep after it")
    parser.add_argument("--every", type=int, default=9)
    parser.add_argument("--work", help="keep the outputs here (default: a temporary folder, removed)")
    args = parser.parse_args()
    fonts = sfnt_corpus.distinct_fonts(sfnt_corpus.font_files(sfnt_corpus.ROOTS))[::args.every]
    with tempfile.TemporaryDirectory(prefix="otfprep-same-") as temporary:
        work = os.path.abspath(args.work) if args.work else temporary
        old, new = os.path.join(work, "old"), os.path.join(work, "new")
        run_all(os.path.abspath(args.old), fonts, old)
        run_all(os.path.abspath(args.new), fonts, new)
        names = sorted(set(os.listdir(old)) | set(os.listdir(new)))
        differ = [n for n in names if not (os.path.exists(os.path.join(old, n)) and os.path.exists(os.path.join(new, n))
                                           and filecmp.cmp(os.path.join(old, n), os.path.join(new, n), shallow=False))]
    print("%d fonts, %d files compared, %d differ%s" % (len(fonts), len(names), len(differ),
                                                         (": " + " ".join(differ[:20])) if differ else ""))
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
