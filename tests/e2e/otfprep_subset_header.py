#!/usr/bin/python3
"""otfprep with --config against otfprep listing every glyph, on every font.

For each font of tests/e2e/sfnt_corpus.py's list (every N-th with --every),
runs otfprep twice, with --config cfg/textext.cfg (and cfg/cork.cfg with
--cork) and without, and checks what must not change with the subset: the
listing's head (up to its CharStrings) byte for byte, the AFM's header
(CapHeight, XHeight, ... and every Comment but the subset's own and the
counts and names of what the subset leaves out), the console text (but for
the warning that names them) and exit status,
and that every glyph, ligature and kerning pair of the subset AFM is the
full AFM's line for line. The font's box holds the glyphs written: the
subset's must lie within the whole font's, alike in the listing and the AFM.
A font whose whole run stops at a glyph FreeType cannot load, where the
subset (which reads only the glyphs it writes) goes through, is counted
apart. Prints a line per font that
differs and the totals; exits 1 when any does.

    tests/e2e/otfprep_subset_header.py --bindir build/bin [--every N] [--cork] [-j 2]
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

# Comments whose counts follow the glyphs written.
COUNTED = re.compile(r"^Comment (Glyphs: |Ligatures from |Left out: ligatures of three|Left out: glyphs wider)")
BROKEN_GLYPH = re.compile(r"FreeType cannot load glyph [0-9]+")
# The warning that names the glyphs written that are left out for their size.
UNFIT_WARNING = re.compile(r"^otfprep: warning: .* has glyphs wider or larger than .*\n", re.M)


def run(bindir, path, index, extra, work, name):
    command = [os.path.join(bindir, "otfprep")] + (["--index", str(index)] if index is not None else [])
    result = subprocess.run(command + extra + [path, os.path.join(work, name)], capture_output=True, text=True,
                            errors="replace")
    texts = {}
    for ext in ("ps", "afm"):
        file = os.path.join(work, name + "." + ext)
        if os.path.exists(file):
            with open(file, encoding="latin-1") as f:
                texts[ext] = f.read()
    return result.returncode, UNFIT_WARNING.sub("", result.stderr.replace(os.path.join(work, name), "OUT")), texts


BOX_LINE = re.compile(r"^(/FontBBox \{[-0-9 ]*\} readonly def|FontBBox [-0-9 ]*)$", re.M)


def listing_head(text):
    return BOX_LINE.sub("", text[:text.find("/CharStrings")])


def font_box(text):
    found = BOX_LINE.search(text)
    return [int(v) for v in re.findall(r"-?[0-9]+", found.group(0))] if found else None


def within(inner, outer):
    return inner is not None and outer is not None and inner[0] >= outer[0] and inner[1] >= outer[1] and \
        inner[2] <= outer[2] and inner[3] <= outer[3]


def afm_parts(text):
    header, glyphs, kerns = [], {}, set()
    for line in text.splitlines():
        if line.startswith("C "):
            glyphs[line.split(" ; N ")[1].split(" ;")[0]] = line
        elif line.startswith("KPX "):
            kerns.add(line)
        elif not COUNTED.match(line) and not line.startswith(("StartCharMetrics", "StartKernPairs", "EndChar",
                                                              "StartKernData", "EndKern", "FontBBox ")):
            header.append(line)
    return header, glyphs, kerns


def compare(item, bindir, configuration):
    path, index = item
    work = tempfile.mkdtemp(prefix="subset-header-")
    try:
        full = run(bindir, path, index, [], work, "full")
        subset = run(bindir, path, index, ["--config", configuration], work, "subset")
        problems = []
        # A glyph that cannot be loaded stops the whole font's run; the
        # subset reads only the glyphs it writes.
        if full[0] == 1 and subset[0] == 0 and BROKEN_GLYPH.search(full[1]):
            return path, index, ["the whole font's run stops at a broken glyph the subset does not write"], 0, 0
        if full[0] != subset[0] or full[1] != subset[1]:
            problems.append("status or console")
        if full[0] == 0 and subset[0] == 0:
            if listing_head(full[2]["ps"]) != listing_head(subset[2]["ps"]):
                problems.append("listing head")
            boxes = [font_box(subset[2]["ps"]), font_box(full[2]["ps"]), font_box(subset[2]["afm"]),
                     font_box(full[2]["afm"])]
            if not within(boxes[0], boxes[1]) or not within(boxes[2], boxes[3]):
                problems.append("font's box")
            f_header, f_glyphs, f_kerns = afm_parts(full[2]["afm"])
            s_header, s_glyphs, s_kerns = afm_parts(subset[2]["afm"])
            if f_header != s_header:
                problems.append("AFM header")
            # Ligatures may lose glyphs the subset leaves out: the metrics stay.
            metrics = lambda line: line.split(" ; L ")[0].rstrip(" ;")
            for name, line in s_glyphs.items():
                if metrics(f_glyphs.get(name, "")) != metrics(line):
                    problems.append("glyph " + name)
                    break
            if not s_kerns <= f_kerns:
                problems.append("kerning pairs")
            return path, index, problems, len(s_glyphs), len(f_glyphs)
        return path, index, problems, 0, 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    import sfnt_corpus
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bindir", default=os.path.join(ROOT, "build", "bin"))
    parser.add_argument("--every", type=int, default=1)
    parser.add_argument("--cork", action="store_true")
    parser.add_argument("-j", type=int, default=2)
    args = parser.parse_args()
    configuration = os.path.join(ROOT, "cfg", "cork.cfg" if args.cork else "textext.cfg")
    fonts = sfnt_corpus.distinct_fonts(sfnt_corpus.font_files(sfnt_corpus.ROOTS))[::args.every]
    differ = broken = listed = total = 0
    with concurrent.futures.ThreadPoolExecutor(args.j) as pool:
        for path, index, problems, subset_glyphs, full_glyphs in pool.map(
                lambda item: compare(item, os.path.abspath(args.bindir), configuration), fonts):
            listed += subset_glyphs
            total += full_glyphs
            if problems and problems[0].startswith("the whole font's run stops"):
                broken += 1
                print("BROKEN GLYPH %s%s: %s" % (path, "" if index is None else " #%d" % index, problems[0]), flush=True)
            elif problems:
                differ += 1
                print("DIFFERS %s%s: %s" % (path, "" if index is None else " #%d" % index, ", ".join(problems)),
                      flush=True)
    print("%d fonts with %s: %d differ, %d with a broken glyph the subset does not write; "
          "the subsets list %d of %d glyphs" % (len(fonts), os.path.basename(configuration), differ, broken, listed, total))
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
