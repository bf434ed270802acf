#!/usr/bin/python3
"""Runs the quality check (quality.py) on the font corpus (fonts.py), or a
part of it, and prints a table with a line per font, the totals, and the
refusals and failures grouped by cause.

    corpus.py [--ci | --all | --sets S,S,...] [--fonts NAME,...]
              [--sample N [--seed S] | --limit N] [-j N] [--road-only]
              [--bindir DIR] [--mfdir DIR] [--kurvofont PATH] [--work DIR]
              [--timeout SECONDS] [--causes FILE] [--results FILE] [--verbose]

Without a choice of fonts it runs every font with an AFM of every set that
is installed. --road-only runs only the roads (unclasp, glyfop, kurvo, mf,
gftopk, tfmprep, afm2tfm for the encoded glyphs, and the further roads of
the unencoded ones), no rasters and no widths: a quick way to sort a large
set's failures by cause. A font's cause is the step that stopped it and the
first error that step gave (numbers written as N), or the check it did not
pass. --causes writes every cause with the names of all its fonts;
--results writes each font's result as a JSON line.
"""

import argparse
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import fonts  # noqa: E402
import quality  # noqa: E402


def run_one(entry, a, work_root):
    work = os.path.join(work_root, entry.name)
    cmd = ["/usr/bin/python3", os.path.join(HERE, "quality.py"), "--json", "--work", work,
           "--kurvofont", a.driver, entry.font, entry.afm or "-"]
    for option, value in (("--bindir", a.bindir), ("--mfdir", a.mfdir)):
        if value:
            cmd += [option, value]
    if a.road_only:
        cmd.append("--road-only")
    start = time.time()
    # A session of its own, so that a timeout ends mf and the other steps too.
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                            errors="replace", start_new_session=True)
    try:
        stdout, stderr = proc.communicate(timeout=a.timeout)
        timed_out = False
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        stdout, stderr = proc.communicate()
        timed_out = True
    result = None
    for line in stdout.split("\n"):
        if line.startswith("{"):
            result = json.loads(line)
    if timed_out:
        result = {"font": entry.name, "ok": False, "timeout": True,
                  "failure": "stopped after %d s" % a.timeout}
    elif result is None:
        result = {"font": entry.name, "ok": False, "crash": True,
                  "failure": (stderr or stdout).strip()[-2000:]}
    result.update(font=entry.name, set=entry.set, seconds=time.time() - start,
                  report=stdout + (stderr if not result.get("crash") else ""))
    if not result["ok"]:
        result["cause"], result["detail"] = cause_of(result)
    if not a.work:
        shutil.rmtree(work, ignore_errors=True)
    return result


def first_error(text):
    """The first line of a tool's text that reads as an error, and that line
    with the next one (where the tools show the input they stopped at)."""
    rows = [r.strip() for r in text.split("\n") if r.strip()]
    for i, r in enumerate(rows):
        if r.startswith("!") or "Problem!" in r or "rror" in r:
            after = rows[i + 1] if i + 1 < len(rows) else ""
            return r, (r + ("" if after.startswith("<") or not after else "  " + after))[:160]
    return (rows[0], rows[0]) if rows else ("(no text)", "")


def numbers_as_n(text):
    return re.sub(r"0x[0-9a-fA-F]+|\d+(\.\d+)?", "N", text)


def cause_of(result):
    """A short text that fonts failing for the same reason share, and the
    font's own detail (the input line at the error)."""
    if result.get("timeout"):
        return "timeout", result["failure"]
    text = result.get("failure", "")
    if result.get("crash"):
        rows = [r for r in text.strip().split("\n") if r.strip()]
        last = rows[-1].strip() if rows else "no output"
        return "quality.py stopped: %s" % numbers_as_n(last), last
    if not text:
        checks = []
        if result.get("median", 1) < result.get("reference", 1) - quality.MEDIAN_MARGIN or \
                result.get("all_median", 1) < result.get("all_reference", 1) - quality.MEDIAN_MARGIN:
            checks.append("median IoU more than %.2f below the reference" % quality.MEDIAN_MARGIN)
        if result.get("bad_glyphs"):
            checks.append("glyphs more than %.2f below the reference" % quality.GLYPH_MARGIN)
        if result.get("widths_differ"):
            checks.append("TFM widths differ by more than %g%%" % (quality.WIDTH_TOLERANCE * 100))
        elif not result.get("widths_compared"):
            checks.append("no TFM width to compare")
        worst = result.get("worst") or [["-", 0, 0]]
        return "check: " + ("; ".join(checks) or "failed"), "median %.3f (reference %.3f), worst %s %.3f/%.3f" % (
            result.get("median", 0), result.get("reference", 0), *worst[0])
    where = " (unencoded glyphs)" if result.get("unencoded") else ""
    m = re.search(r"step kurvo converted no glyph", text)
    if m:
        return "kurvo%s: converted no glyph (the AFM's glyph names are not the font's)" % where, ""
    m = re.search(r"step (\S+) failed \(([^\n]*)", text)
    if not m:
        message, detail = first_error(text)
        return "kurvofont%s: %s" % (where, numbers_as_n(message)), detail
    step, status = m.group(1), m.group(2)
    if step == "mf":
        said = text[m.end():]
    else:
        said = text.split("said (full text in", 1)[-1].split("\n", 1)[-1] if "said (full text in" in text else ""
        if not said.strip():
            said = status
    message, detail = first_error(said)
    message = numbers_as_n(message)
    if step == "mf" or step == "kurvo":
        message = message.rstrip(".")
    return "%s%s: %s" % (step, where, message), detail


def print_line(r):
    if "median" in r:
        worst = r["worst"][0] if r["worst"] else None
        w = "%s %.3f/%.3f" % tuple(worst) if worst else "-"
        print("%-28s %6d %7.3f %7.3f %+7.3f %6d %7.3f %7.3f  %-34s %d/%d%s" % (
            r["font"], r["glyphs"], r["median"], r["reference"], r["median"] - r["reference"],
            r["all_glyphs"], r["all_median"], r["all_reference"],
            w, r["widths_compared"] - r["widths_differ"], r["widths_compared"],
            "" if r["ok"] else "  FAILED: " + r["cause"]), flush=True)
    elif r["ok"]:
        print("%-28s %6d %7s %7s %7s %6d  roads ran (%.0f s)" % (
            r["font"], r["glyphs"], "-", "-", "-", r["all_glyphs"], r["seconds"]), flush=True)
    else:
        print("%-28s %s: %s  [%s]" % (r["font"], "REFUSED" if r.get("mismatch") else "FAILED",
                                      r["cause"], r["detail"][:80]), flush=True)


def cause_table(results):
    """[(cause, refused?, [results])], the most frequent first."""
    groups = {}
    for r in results:
        if not r["ok"]:
            groups.setdefault(r["cause"], (bool(r.get("mismatch")), []))[1].append(r)
    return sorted(((c, refused, names) for c, (refused, names) in groups.items()),
                  key=lambda g: (-len(g[2]), g[0]))


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    fonts.add_selection_arguments(p, without_afm=False)
    p.add_argument("--fonts", help="only these fonts (comma-separated names)")
    g = p.add_mutually_exclusive_group()
    g.add_argument("--sample", type=int, metavar="N", help="N fonts chosen at random (fixed seed)")
    g.add_argument("--limit", type=int, metavar="N", help="the first N fonts")
    p.add_argument("--seed", type=int, default=1, help="seed of --sample (default 1)")
    p.add_argument("-j", type=int, default=os.cpu_count() or 1)
    p.add_argument("--road-only", action="store_true", help="only the roads: no rasters, no widths")
    p.add_argument("--bindir")
    p.add_argument("--mfdir")
    p.add_argument("--kurvofont", help="the kurvofont driver (default: kurvofont in --bindir when "
                   "it is there, else build/bin)")
    p.add_argument("--work", help="keep each font's files in this folder")
    p.add_argument("--timeout", type=int, default=1200, help="seconds per font (default 1200)")
    p.add_argument("--causes", help="write the causes with all their fonts' names to this file")
    p.add_argument("--results", help="write each font's result as a JSON line to this file")
    p.add_argument("--verbose", action="store_true", help="print each font's full report")
    a = p.parse_args()
    a.driver = quality.find_driver(a.kurvofont, a.bindir)
    if not (os.path.isfile(a.driver) and os.access(a.driver, os.X_OK)):
        p.error("the kurvofont driver %s is not an executable file" % a.driver)

    corpus = fonts.Corpus()
    entries = fonts.selected(corpus, a, default_ci=False)
    if a.fonts:
        wanted = [n.strip() for n in a.fonts.split(",") if n.strip()]
        known = {e.name for e in entries}
        missing = [n for n in wanted if n not in known]
        if missing:
            p.error("not among the fonts chosen: %s" % ", ".join(missing))
        entries = [e for e in entries if e.name in wanted]
    if a.sample is not None:
        chosen = set(random.Random(a.seed).sample(range(len(entries)), min(a.sample, len(entries))))
        entries = [e for i, e in enumerate(entries) if i in chosen]
    elif a.limit is not None:
        entries = entries[:a.limit]
    counts = {}
    for e in entries:
        counts[e.set] = counts.get(e.set, 0) + 1
    print("%d fonts (%s) through %s%s" % (
        len(entries), ", ".join("%s %d" % (s, counts[s]) for s in fonts.SETS if s in counts),
        a.driver, ", roads only" if a.road_only else ""), flush=True)

    work_root = a.work or tempfile.mkdtemp(prefix="kurvo-corpus-")
    start = time.time()
    print("%-28s %6s %7s %7s %7s %6s %7s %7s  %-34s %s" % (
        "font", "coded", "median", "ref", "delta", "all", "median", "ref", "worst glyph (kurvo/ref)",
        "widths"))
    results = []
    try:
        with ThreadPoolExecutor(max_workers=max(a.j, 1)) as pool:
            for r in pool.map(lambda e: run_one(e, a, work_root), entries):
                results.append(r)
                print_line(r)
                if a.verbose or not (r["ok"] or r.get("mismatch")):
                    sys.stdout.write("".join("    " + line + "\n" for line in r["report"].strip().split("\n")
                                             if line and not line.startswith("{")))
    finally:
        if not a.work:
            shutil.rmtree(work_root, ignore_errors=True)
    wall = time.time() - start

    passed = sum(1 for r in results if r["ok"])
    mismatched = sum(1 for r in results if r.get("mismatch"))
    failed = len(results) - passed - mismatched
    measured = [r for r in results if "median" in r]
    print("%d fonts: %d passed, %d refused (the AFM does not match the font program), %d failed; "
          "%d glyphs %s; %.0f s" % (len(results), passed, mismatched, failed,
                                    sum(r.get("all_glyphs", 0) for r in results),
                                    "converted" if a.road_only else "compared", wall))
    if measured:
        drops = sorted(r["median"] - r["reference"] for r in measured)
        print("median IoU minus the reference's, per font: lowest %+.4f, middle %+.4f, highest %+.4f" % (
            drops[0], drops[len(drops) // 2], drops[-1]))
    slowest = sorted(results, key=lambda r: -r["seconds"])[:5]
    if slowest:
        print("slowest: " + ", ".join("%s %.0f s" % (r["font"], r["seconds"]) for r in slowest))
    table = cause_table(results)
    if table:
        print("refusals and failures by cause (fonts, examples):")
        for cause, refused, group in table:
            print("  %5d  %s%s\n         %s%s" % (
                len(group), "refused: " if refused else "", cause, ", ".join(r["font"] for r in group[:5]),
                ", ..." if len(group) > 5 else ""))
    if a.causes:
        with open(a.causes, "w") as f:
            for cause, refused, group in table:
                f.write("%d %s%s\n" % (len(group), "refused: " if refused else "", cause))
                f.write("".join("    %-28s %s\n" % (r["font"], r["detail"]) for r in group))
    if a.results:
        with open(a.results, "w") as f:
            for r in results:
                f.write(json.dumps({k: v for k, v in r.items() if k != "report"}) + "\n")
    print("%d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
