#!/usr/bin/python3
"""Pictures of one line of text as each rasterizer sets it, for the README.

    /usr/bin/python3 bench/raster_pictures.py [--bindir build/bin] [--mfdir mf]
        [--old-mfdir DIR] [--fonts cmr10,NimbusRoman-Regular] [--dpi 150,300]
        [--text "minimum hamburgefonstiv"] [--out docs/images]

For each font and resolution one PNG (1 bit a pixel, each pixel drawn as a
square of --zoom pixels, default 600/dpi) with one row per rasterizer, top
to bottom: kurvo's plain form (with the base file in --old-mfdir when given,
as it was before the hinted form), kurvo's hinted form (-H), ps2pk,
FreeType hinted and FreeType unhinted (monochrome). The glyphs stand on one
baseline at their advance widths rounded to pixels, as a DVI driver sets
them.
"""

import argparse
import os
import struct
import sys
import tempfile
import zlib

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import raster_quality as rq  # noqa: E402

LETTERS = {c: c for c in "abcdefghijklmnopqrstuvwxyz"}


def afm_widths(path):
    widths = {}
    with open(path, encoding="latin-1") as f:
        for line in f:
            if line.startswith("C "):
                fields = dict(item.split(None, 1) for item in (p.strip() for p in line.split(";")) if " " in item)
                widths[fields["N"].strip()] = float(fields["WX"])
    return widths


def set_line(glyph_rasters, text, widths, scale):
    """The line as a boolean array (rows from the top) and its baseline row."""
    placed, x = [], 0
    for ch in text:
        name = "space" if ch == " " else LETTERS[ch]
        r = glyph_rasters.get(name)
        if r is not None and r.bits.size:
            placed.append((x + r.left, r.bottom, r.bits))
        x += int(round(widths.get(name, 250) * scale))
    top = max(b + bits.shape[0] for _, b, bits in placed)
    bottom = min(b for _, b, _ in placed)
    left = min(0, min(l for l, _, _ in placed))
    right = max(x, max(l + bits.shape[1] for l, _, bits in placed))
    canvas = np.zeros((top - bottom, right - left), dtype=bool)
    for l, b, bits in placed:
        row = top - (b + bits.shape[0])
        canvas[row:row + bits.shape[0], l - left:l - left + bits.shape[1]] |= bits
    return canvas, top


def write_png(path, image):
    """1-bit PNG: black pixels where image is True."""
    height, width = image.shape
    rows = np.packbits(~image, axis=1)  # PNG grayscale 1 bit: 0 black, 1 white
    raw = b"".join(b"\0" + row.tobytes() for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 1, 0, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--bindir", default=os.path.join(rq.ROOT, "build", "bin"))
    p.add_argument("--mfdir", default=os.path.join(rq.ROOT, "mf"))
    p.add_argument("--old-mfdir", help="the base file for the plain form (default: --mfdir)")
    p.add_argument("--fonts", default="cmr10,NimbusRoman-Regular")
    p.add_argument("--dpi", default="150,300")
    p.add_argument("--text", default="minimum hamburgefonstiv")
    p.add_argument("--zoom", type=int, default=0, help="pixels per raster pixel (default 600/dpi)")
    p.add_argument("--out", default=os.path.join(rq.ROOT, "docs", "images"))
    a = p.parse_args()
    os.makedirs(a.out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="raster-pictures-")
    plain = rq.Ours(a.bindir, os.path.abspath(a.old_mfdir or a.mfdir), os.path.join(work, "plain"), [], "")
    hinted = rq.Ours(a.bindir, os.path.abspath(a.mfdir), os.path.join(work, "hinted"), ["-H"], "")
    ps2pk = rq.Ps2pk(work)
    sources = [plain.rasters, hinted.rasters, ps2pk.rasters, rq.freetype_hinted,
               lambda f, dpi: rq.rasters.freetype_rasters(f.path, rq.NAMES, dpi)]
    fonts = [f for f in rq.FONTS + rq.HELD_OUT if f[0] in a.fonts.split(",")]
    for font in fonts:
        facts = rq.FontFacts(*font)
        widths = afm_widths(font[2])
        for dpi in [int(d) for d in a.dpi.split(",")]:
            scale = rq.rasters.em_pixels(dpi) / facts.em_units
            lines = [set_line(source(facts, dpi), a.text, widths, scale) for source in sources]
            gap = max(2, int(round(dpi / 50)))
            width = max(line.shape[1] for line, _ in lines) + 2 * gap
            ascent = max(top for _, top in lines)
            descent = max(line.shape[0] - top for line, top in lines)
            block = ascent + descent + gap
            image = np.zeros((gap + block * len(lines), width), dtype=bool)
            for k, (line, top) in enumerate(lines):
                row = gap + k * block + ascent - top
                image[row:row + line.shape[0], gap:gap + line.shape[1]] = line
            zoom = a.zoom or max(1, 600 // dpi)
            image = np.kron(image, np.ones((zoom, zoom), dtype=bool))
            path = os.path.join(a.out, "%s-%d.png" % (font[0], dpi))
            write_png(path, image)
            print("%s: %dx%d" % (path, image.shape[1], image.shape[0]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
