#!/usr/bin/python3
"""Raster quality at screen and printer resolutions: kurvo's METAFONT fonts
against ps2pk and FreeType (hinted and unhinted, monochrome).

    /usr/bin/python3 bench/raster_quality.py [--bindir build/bin] [--mfdir mf]
        [--kurvo-option -H] [--base-extra 'autorounding:=0;']
        [--rasterizers ours,ps2pk,ft-hinted,ft-unhinted] [--dpi 100,150,300,600]
        [--fonts NAME,...|held-out|more] [--font-list FILE] [--save FILE] [--load FILE ...] [--label ours-after]

Each font is set at 10 pt; 68 glyphs of each (a-z, A-Z, digits, . , : ; ! ?).
For every rasterizer and resolution it prints three figures over all fonts:

- broken: glyphs whose raster has another number of connected pieces
  (8-connected black pixels) than the outline (FreeType's unhinted raster at
  2400 dpi);
- stems: the share of glyphs whose vertical stems have their group's usual
  width at that resolution. Groups: lower-case stems, the runs of black at
  half the x-height (left stem of b h i l m n p r u, right stem of d h m n
  q u; not k, whose stem meets its arm there in most fonts), and capital stems at a quarter of the cap height (left stem of
  B D E F H I K L P R, right stem of H); the usual width is the most common
  run width of the group in that font, and a glyph counts when all its
  measured runs have it (glyphs the font lacks are not counted);
- rows: the number of fonts whose top rows (x-height) / bottom rows
  (baseline) of o x n e s are not all the same. A font whose outline
  itself has those tops (bottoms) more than 4% of the em apart has no
  x-height (baseline) they share (the symbol fonts, whose o is a flag or a
  star): it is left out of that figure, and named below the table.

For "ours" it also prints each font's median IoU at 1200 dpi against
FreeType's unhinted raster. "ours" is mf's raster (mode ljfour, mag
dpi/600) of the .mf that kurvo writes (with --kurvo-option) from unclasp and
glyfop's text; --base-extra appends METAFONT lines to a copy of kurvobas.mf,
to measure a setting before it goes into the base file. --save writes the
figures as JSON; --load prints the rows of earlier runs in the same table.
"""

import argparse
import collections
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

import numpy as np

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
import gfread  # noqa: E402
import rasters  # noqa: E402

URW = "/usr/share/fonts/type1/urw-base35/"
CM = "/usr/share/texlive/texmf-dist/fonts/"


def urw(name):
    return (name, URW + name + ".t1", URW + name + ".afm")


def cm(name):
    return (name, CM + "type1/public/amsfonts/cm/" + name + ".pfb", CM + "afm/public/amsfonts/cm/" + name + ".afm")


# (name, font file, AFM): the nine the hinting was tuned on (the default).
FONTS = [urw("NimbusRoman-Regular"), urw("NimbusRoman-Italic"), urw("NimbusSans-Regular"),
         urw("NimbusMonoPS-Regular"), urw("URWBookman-Light"), urw("C059-Roman"), urw("P052-Roman"),
         cm("cmr10"), cm("cmti10")]
# Fonts the hinting was not tuned on, for --fonts held-out.
HELD_OUT = [urw("URWGothic-Book"), urw("NimbusSans-Italic"), urw("C059-Italic"), cm("cmbx12"), cm("cmss10"),
            cm("cmsl10")]
# Fonts neither set tuned the hinting on, for --fonts more.
MORE = [urw("P052-Italic"), urw("URWBookman-LightItalic"), urw("NimbusMonoPS-Italic"), urw("URWGothic-BookOblique"),
        urw("NimbusRoman-Bold"), cm("cmbxti10"), cm("cmsl12")]
FONT_SETS = {"held-out": HELD_OUT, "more": MORE}

PUNCTUATION = {".": "period", ",": "comma", ":": "colon", ";": "semicolon", "!": "exclam", "?": "question"}
DIGITS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]
GLYPHS = ([(ord(c), c) for c in "abcdefghijklmnopqrstuvwxyz"] + [(ord(c), c) for c in "ABCDEFGHIJKLMNOPQRSTUVWXYZ"] +
          [(48 + i, n) for i, n in enumerate(DIGITS)] + [(ord(c), n) for c, n in PUNCTUATION.items()])
NAMES = [n for _, n in GLYPHS]

# (group, height as a share of the x-height or cap height, [(glyph, run)]): run 0 the leftmost, -1 the rightmost.
STEM_GROUPS = [
    ("lower", "x", 0.5, [(g, 0) for g in "bhilmnpru"] + [(g, -1) for g in "dhmnqu"]),
    ("upper", "H", 0.25, [(g, 0) for g in "BDEFHIKLPR"] + [("H", -1)]),
]
ALIGNED = ["o", "x", "n", "e", "s"]
ROWS_APART = 0.04  # share of the em: outline tops (bottoms) of ALIGNED further apart share no row
STEMS_ALIKE = 0.08  # share of a stem group's median outline width: stems within it are alike in the design
RASTERIZERS = ["ours", "ps2pk", "ft-hinted", "ft-unhinted"]


def run(cmd, cwd=None, env=None):
    proc = subprocess.run(cmd, cwd=cwd, env=env, capture_output=True, text=True, errors="replace")
    if proc.returncode != 0:
        raise RuntimeError("%s failed (%d): %s" % (" ".join(cmd), proc.returncode, proc.stderr[-2000:]))
    return proc


# ---- pieces, stems, rows -------------------------------------------------

def pieces(raster):
    """Number of 8-connected pieces of black pixels (union of row runs)."""
    if raster is None:
        return 0
    bits = raster.bits
    parent = []

    def find(i):
        while parent[i] != i:
            parent[i] = parent[parent[i]]
            i = parent[i]
        return i

    previous = []  # (start, end, id) of the row above, end exclusive
    for row in bits:
        padded = np.concatenate(([False], row, [False]))
        edges = np.flatnonzero(padded[1:] != padded[:-1])
        current = []
        for start, end in zip(edges[0::2], edges[1::2]):
            node = len(parent)
            parent.append(node)
            for ps, pe, pid in previous:
                if ps <= end and pe >= start:  # touching, corners included
                    a, b = find(pid), find(node)
                    if a != b:
                        parent[a] = b
            current.append((start, end, node))
        previous = current
    return len({find(i) for i in range(len(parent))})


def row_runs(raster, y_pixel):
    """Widths of the runs of black in the pixel row [y, y+1) that holds y_pixel."""
    if raster is None or raster.bits.size == 0:
        return []
    n = int(np.floor(y_pixel))
    height = raster.bits.shape[0]
    index = raster.bottom + height - 1 - n
    if not 0 <= index < height:
        return []
    padded = np.concatenate(([False], raster.bits[index], [False]))
    edges = np.flatnonzero(padded[1:] != padded[:-1])
    return [int(e - s) for s, e in zip(edges[0::2], edges[1::2])]


def top_bottom(raster):
    if raster is None or not raster.bits.any():
        return None
    rows = np.flatnonzero(raster.bits.any(axis=1))
    height = raster.bits.shape[0]
    return raster.bottom + height - 1 - int(rows[0]), raster.bottom + height - 1 - int(rows[-1])


class FontFacts:
    """What the measurement needs from the outline: heights and pieces."""

    def __init__(self, name, path, afm):
        self.name, self.path, self.afm = name, path, afm
        font = rasters.load_type1(path)
        self.em_units = 1.0 / float(font.font["FontMatrix"][0])
        encoding = font.font.get("Encoding")
        self.code_names = {c: n for c, n in enumerate(encoding)} if isinstance(encoding, list) else {}
        fine = rasters.freetype_rasters(path, NAMES, 2400)
        self.pieces = {n: pieces(r) for n, r in fine.items()}
        px = rasters.em_pixels(2400) / self.em_units
        self.height = {g: (top_bottom(fine[g])[0] + 1) / px for g in ("x", "H")}
        ends = [top_bottom(fine.get(g)) for g in ALIGNED]
        ends = [e for e in ends if e is not None]
        self.rows_apart = {side: bool(ends) and (max(e[side] for e in ends) - min(e[side] for e in ends)) / px >
                           ROWS_APART * self.em_units for side in (0, 1)}
        # Per stem group, the glyphs whose outline has all its measured stems
        # within STEMS_ALIKE of the group's median width there.
        self.alike = {}
        for group, base, share, members in STEM_GROUPS:
            y = self.height[base] * share * px
            widths = {}
            for glyph, which in members:
                if glyph in fine:
                    runs = row_runs(fine[glyph], y)
                    widths.setdefault(glyph, []).append(runs[which] if runs else 0)
            measured = [w for ws in widths.values() for w in ws if w > 0]
            middle = statistics.median(measured) if measured else 0
            self.alike[group] = {g for g, ws in widths.items()
                                 if middle > 0 and all(abs(w - middle) <= max(STEMS_ALIKE * middle, 1) for w in ws)}


def measure(facts, glyph_rasters, dpi):
    """{broken, stem_ok, stem_total, top_differ, bottom_differ} for one font at one resolution."""
    scale = rasters.em_pixels(dpi) / facts.em_units
    broken = [n for n in NAMES if n in facts.pieces and pieces(glyph_rasters.get(n)) != facts.pieces[n]]
    stem_ok = stem_total = alike_ok = alike_total = 0
    for group, base, share, members in STEM_GROUPS:
        y = facts.height[base] * share * scale
        widths = {}
        for glyph, which in members:
            if glyph not in facts.pieces:
                continue  # the font has no such glyph: no stem to measure
            runs = row_runs(glyph_rasters.get(glyph), y)
            widths.setdefault(glyph, []).append(runs[which] if runs else 0)
        usual = collections.Counter(w for ws in widths.values() for w in ws if w > 0).most_common(1)
        usual = usual[0][0] if usual else -1
        stem_total += len(widths)
        stem_ok += sum(1 for ws in widths.values() if all(w == usual for w in ws))
        alike = {g: ws for g, ws in widths.items() if g in facts.alike[group]}
        usual = collections.Counter(w for ws in alike.values() for w in ws if w > 0).most_common(1)
        usual = usual[0][0] if usual else -1
        alike_total += len(alike)
        alike_ok += sum(1 for ws in alike.values() if all(w == usual for w in ws))
    tb = [top_bottom(glyph_rasters.get(g)) for g in ALIGNED]
    tb = [t for t in tb if t is not None]
    return {"broken": len(broken), "broken_glyphs": broken, "stem_ok": stem_ok, "stem_total": stem_total,
            "alike_ok": alike_ok, "alike_total": alike_total,
            "top_differ": int(not facts.rows_apart[0] and len({t for t, _ in tb}) > 1),
            "bottom_differ": int(not facts.rows_apart[1] and len({b for _, b in tb}) > 1),
            "rows_apart": [side for i, side in enumerate(("top", "bottom")) if facts.rows_apart[i]]}


# ---- the rasterizers -------------------------------------------------------

def read_gf_by_name(path, code_names):
    chars = gfread.read_gf(path)
    return {code_names[c]: r for c, r in chars.items() if c in code_names}


class Ours:
    def __init__(self, bindir, mfdir, work, kurvo_options, base_extra):
        self.bindir, self.work, self.options = bindir, work, kurvo_options
        self.mfdir = mfdir
        if base_extra:
            self.mfdir = os.path.join(work, "base")
            os.makedirs(self.mfdir, exist_ok=True)
            with open(os.path.join(mfdir, "kurvobas.mf")) as f:
                text = f.read()
            with open(os.path.join(self.mfdir, "kurvobas.mf"), "w") as f:
                f.write(text + "\n" + base_extra + "\n")

    def prepare(self, facts):
        d = os.path.join(self.work, facts.name)
        os.makedirs(d, exist_ok=True)
        stem = os.path.join(d, "f")
        run([os.path.join(self.bindir, "unclasp"), facts.path, stem + ".chr"])
        run([os.path.join(self.bindir, "glyfop"), stem + ".chr", stem + ".ps"])
        with open(stem + ".cfg", "w") as f:
            f.write("Encoding FontSpecific ;\n" + "".join("C %d ; N %s ;\n" % g for g in GLYPHS))
        run([os.path.join(self.bindir, "kurvo")] + self.options +
            ["-p", stem + ".ps", "-a", facts.afm, "-c", stem + ".cfg", "-m", stem + ".mf", stem])
        return d

    def rasters(self, facts, dpi):
        d = os.path.join(self.work, facts.name)
        if not os.path.exists(os.path.join(d, "f.mf")):
            self.prepare(facts)
        for f in os.listdir(d):
            if f.endswith("gf"):
                os.remove(os.path.join(d, f))
        env = dict(os.environ, MFINPUTS=self.mfdir + ":")
        run(["mf", "\\mode=ljfour; mag=%d/600; batchmode; input f" % dpi], cwd=d, env=env)
        gf = [f for f in os.listdir(d) if f.endswith("gf")][0]
        return read_gf_by_name(os.path.join(d, gf), dict(GLYPHS))


class Ps2pk:
    def __init__(self, work):
        self.work = work

    def rasters(self, facts, dpi):
        d = os.path.join(self.work, "ps2pk-" + facts.name)
        os.makedirs(d, exist_ok=True)
        pk = os.path.join(d, "f.%dpk" % dpi)
        gf = os.path.join(d, "f.%dgf" % dpi)
        run(["ps2pk", "-X%d" % dpi, "-P10", "-a" + facts.afm, facts.path, pk])
        run(["pktogf", pk, gf])
        return read_gf_by_name(gf, facts.code_names)


def freetype_hinted(facts, dpi):
    import freetype
    face = freetype.Face(facts.path)
    face.set_char_size(0, int(round(rasters.em_pixels(dpi) * 64)), 72, 72)
    flags = freetype.FT_LOAD_RENDER | freetype.FT_LOAD_TARGET_MONO | freetype.FT_LOAD_MONOCHROME
    result = {}
    for name in NAMES:
        index = face.get_name_index(name.encode("latin-1"))
        if index == 0:
            continue
        face.load_glyph(index, flags)
        result[name] = rasters.slot_raster(face.glyph)
    return result


# ---- the table ---------------------------------------------------------------

def summarize(per_font):
    broken = sum(m["broken"] for m in per_font)
    ok = sum(m["stem_ok"] for m in per_font)
    total = sum(m["stem_total"] for m in per_font)
    alike_ok = sum(m["alike_ok"] for m in per_font)
    alike_total = sum(m["alike_total"] for m in per_font)
    return {"broken": broken, "stems": 100.0 * ok / total if total else 0.0,
            "alike": 100.0 * alike_ok / alike_total if alike_total else 0.0,
            "top": sum(m["top_differ"] for m in per_font), "bottom": sum(m["bottom_differ"] for m in per_font)}


def table(rows, dpis):
    out = ["| raster | dpi | glyphs broken | stems at their group's usual width | "
           "the same, of stems alike in the outline | "
           "fonts whose x-height / baseline rows differ across o x n e s |", "|---|---|---|---|---|---|"]
    for label, figures in rows:
        ds = [str(d) for d in dpis if str(d) in figures]
        out.append("| %s | %s | %s | %s | %s | %s |" % (
            label, " / ".join(ds), " / ".join(str(figures[d]["broken"]) for d in ds),
            " / ".join("%.0f%%" % figures[d]["stems"] for d in ds),
            " / ".join("%.0f%%" % figures[d]["alike"] if "alike" in figures[d] else "-" for d in ds),
            ", ".join("%d/%d" % (figures[d]["top"], figures[d]["bottom"]) for d in ds)))
    return "\n".join(out)


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--bindir", default=os.path.join(ROOT, "build", "bin"))
    p.add_argument("--mfdir", default=os.path.join(ROOT, "mf"))
    p.add_argument("--kurvo-option", action="append", default=[], dest="kurvo_options")
    p.add_argument("--base-extra", default="")
    p.add_argument("--rasterizers", default=",".join(RASTERIZERS))
    p.add_argument("--dpi", default="100,150,300,600")
    p.add_argument("--fonts", default="", help="names of the fonts, or 'held-out' or 'more' (default: the nine)")
    p.add_argument("--font-list", help="a file of 'name;font file;AFM' lines (as tests/e2e/fonts.py prints them) "
                                       "instead; fonts without an x or H are left out")
    p.add_argument("--no-iou", action="store_true", help="skip the 1200 dpi comparison")
    p.add_argument("--label", default="ours")
    p.add_argument("--work")
    p.add_argument("--save")
    p.add_argument("--load", action="append", default=[])
    p.add_argument("--verbose", action="store_true", help="list the broken glyphs")
    a = p.parse_args()

    fonts = FONTS
    if a.fonts in FONT_SETS:
        fonts = FONT_SETS[a.fonts]
    elif a.fonts:
        wanted = a.fonts.split(",")
        fonts = [f for f in FONTS + HELD_OUT + MORE if f[0] in wanted]
    if a.font_list:
        fonts = [tuple(line.rstrip("\n").split(";")[:3]) for line in open(a.font_list) if line.count(";") >= 2]
    dpis = [int(d) for d in a.dpi.split(",")]
    chosen = [r for r in a.rasterizers.split(",") if r]
    work = a.work or tempfile.mkdtemp(prefix="raster-quality-")
    os.makedirs(work, exist_ok=True)
    try:
        facts = []
        for f in fonts:
            try:
                facts.append(FontFacts(*f))
            except KeyError as missing:
                if not a.font_list:
                    raise
                print("%s: left out, it has no %s" % (f[0], missing))
        ours = Ours(a.bindir, os.path.abspath(a.mfdir), os.path.join(work, "ours"), a.kurvo_options, a.base_extra)
        ps2pk = Ps2pk(work)
        sources = {
            "ours": ours.rasters,
            "ps2pk": ps2pk.rasters,
            "ft-hinted": freetype_hinted,
            "ft-unhinted": lambda f, dpi: rasters.freetype_rasters(f.path, NAMES, dpi),
        }
        results = {}
        for r in chosen:
            label = a.label if r == "ours" else r
            figures = {}
            for dpi in dpis:
                per_font = []
                for f in facts:
                    m = measure(f, sources[r](f, dpi), dpi)
                    m["font"] = f.name
                    per_font.append(m)
                    if a.verbose and m["broken"]:
                        print("  %s %s %d dpi broken: %s" % (label, f.name, dpi, " ".join(m["broken_glyphs"])))
                figures[str(dpi)] = summarize(per_font)
                figures[str(dpi)]["fonts"] = per_font
            if r == "ours" and not a.no_iou:
                ious = {}
                for f in facts:
                    mine = ours.rasters(f, 1200)
                    ft = rasters.freetype_rasters(f.path, NAMES, 1200)
                    ious[f.name] = statistics.median(rasters.iou(mine.get(n), ft.get(n)) for n in NAMES if n in ft)
                figures["iou1200"] = ious
            results[label] = figures
        rows = []
        for path in a.load:
            with open(path) as fh:
                rows += list(json.load(fh).items())
        rows += list(results.items())
        print(table(rows, dpis))
        apart = ["%s (%s)" % (f.name, " and ".join(side for i, side in enumerate(("tops", "bottoms"))
                                                    if f.rows_apart[i]))
                 for f in facts if any(f.rows_apart.values())]
        if apart:
            print("rows: left out, their outlines' o x n e s more than %d%% of the em apart: %s" % (
                round(100 * ROWS_APART), ", ".join(apart)))
        for label, figures in rows:
            if "iou1200" in figures:
                ious = figures["iou1200"]
                print("%s: median IoU at 1200 dpi against FreeType unhinted, per font: %s (lowest %.3f)" % (
                    label, ", ".join("%s %.3f" % kv for kv in ious.items()), min(ious.values())))
        if a.save:
            with open(a.save, "w") as fh:
                json.dump(results, fh)
    finally:
        if not a.work:
            shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
