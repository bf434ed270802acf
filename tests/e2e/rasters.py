"""Rasters of a Type 1 font's glyphs from three sources, and their agreement.

- reference_rasters: each glyph's exact outline, taken from fontTools' pen,
  written straight into a METAFONT file and rasterised by mf (nonzero fill);
- freetype_rasters: FreeType's unhinted monochrome rendering of the font;
- gf_rasters: the characters of a GF file (for example mf's raster of the
  METAFONT file that kurvo wrote).

All rasters use one convention (gfread.Raster): pixel (x, y) is the unit
square with lower left corner (x, y), the glyph origin at (0, 0). The design
size is 10pt and one em is 1/FontMatrix[0] font units (1000 usually), so at
mf's mode ljfour with mag 2 (1200 dpi) one em is 10 * 1200 / 72.27 pixels.
"""

import os
import subprocess

import numpy as np

import gfread

DESIGN_SIZE_PT = 10.0


def em_pixels(dpi):
    return DESIGN_SIZE_PT * dpi / 72.27


def load_type1(path):
    from fontTools import t1Lib
    # Notices and names in the clear text may hold Latin-1 or UTF-8 bytes (a copyright sign).
    font = t1Lib.T1Font(path, encoding="latin-1")
    font.parse()
    return font


def _mf_number(v):
    s = "%.6f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def _outline_mf(glyph_set, name, matrix):
    """METAFONT statements that fill the glyph's outline, or '' for none."""
    from fontTools.pens.recordingPen import DecomposingRecordingPen
    pen = DecomposingRecordingPen(glyph_set)
    glyph_set[name].draw(pen)
    a, b, c, d, e, f = matrix

    def pt(p):
        x, y = p
        return (a * x + c * y + e, b * x + d * y + f)

    def z(p):
        x, y = pt(p)
        return "(%s*em,%s*em)" % (_mf_number(x), _mf_number(y))

    contours = []
    current = None
    for op, args in pen.value:
        if op == "moveTo":
            if current:
                contours.append(current)
            current = [args[0], []]
        elif op in ("lineTo", "curveTo"):
            if current is None:
                current = [(0, 0), []]
            current[1].append((op, args))
        elif op in ("closePath", "endPath"):
            if current:
                contours.append(current)
            current = None
        else:
            raise ValueError("unexpected pen operation %s in %s" % (op, name))
    if current:
        contours.append(current)

    lines = []
    for start, segments in contours:
        if not segments:
            continue
        first = pt(start)
        text = z(start)
        closed = False
        for i, (op, args) in enumerate(segments):
            end = args[-1]
            last = i == len(segments) - 1
            target = "cycle" if last and _close(pt(end), first) else z(end)
            closed = closed or target == "cycle"
            if op == "lineTo":
                text += "--" + target
            else:
                text += "..controls %s and %s..%s" % (z(args[0]), z(args[1]), target)
        if not closed:
            text += "--cycle"
        lines.append("addto currentpicture contour %s;" % text)
    return "\n".join(lines)


def _close(p, q):
    return abs(p[0] - q[0]) < 1e-9 and abs(p[1] - q[1]) < 1e-9


def write_reference_mf(font, names, workdir, stem="ref"):
    """Writes the glyphs' outlines into METAFONT files of at most 256
    characters each. Returns [(mf file stem, {code: glyph name})]."""
    glyph_set = font.getGlyphSet()
    fm = [float(v) for v in font.font["FontMatrix"]]
    # Coordinates are written in ems: the font matrix maps font units to ems.
    matrix = tuple(fm)
    files = []
    names = [n for n in names if n in glyph_set]
    for chunk_start in range(0, len(names), 256):
        chunk = names[chunk_start:chunk_start + 256]
        file_stem = "%s%d" % (stem, chunk_start // 256)
        codes = {}
        with open(os.path.join(workdir, file_stem + ".mf"), "w") as out:
            out.write("mode_setup; turningcheck:=0;\n")
            out.write("em# := %spt#; define_pixels(em);\n" % _mf_number(DESIGN_SIZE_PT))
            out.write("designsize := em#;\n")
            for code, name in enumerate(chunk):
                codes[code] = name
                out.write("beginchar(%d,0,0,0);\n" % code)
                body = _outline_mf(glyph_set, name, matrix)
                if body:
                    out.write(body + "\n")
                out.write("cull currentpicture dropping (0,0);\nendchar;\n")
            out.write("end.\n")
        files.append((file_stem, codes))
    return files


def run_mf(workdir, stem, mode="ljfour", mag=2, mfinputs=None):
    """Runs mf in batch mode on stem.mf in workdir. Returns (status, error
    lines of the log)."""
    env = dict(os.environ)
    if mfinputs:
        env["MFINPUTS"] = mfinputs + ":"
    cmd = ["mf", "\\mode=%s; mag=%s; batchmode; input %s" % (mode, mag, stem)]
    proc = subprocess.run(cmd, cwd=workdir, env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    errors = []
    log = os.path.join(workdir, stem + ".log")
    if os.path.exists(log):
        with open(log, errors="replace") as f:
            lines = f.read().splitlines()
        for i, line in enumerate(lines):
            if line.startswith("!"):
                errors.append(" | ".join(lines[i:i + 3]))
    return proc.returncode, errors


def gf_name(stem, dpi):
    return "%s.%dgf" % (stem, int(round(dpi)))


def reference_rasters(font, names, workdir, dpi=1200):
    """{glyph name: Raster} of the exact outlines, through mf."""
    result = {}
    for stem, codes in write_reference_mf(font, names, workdir):
        status, errors = run_mf(workdir, stem, "ljfour", dpi / 600.0)
        if errors:
            raise RuntimeError("mf failed on the reference %s: %s" % (stem, errors[0]))
        chars = gfread.read_gf(os.path.join(workdir, gf_name(stem, dpi)))
        for code, name in codes.items():
            if code in chars:
                result[name] = chars[code]
    return result


def freetype_rasters(font_path, names, dpi=1200, refused=None):
    """{glyph name: Raster} of FreeType's unhinted monochrome rendering. The
    names of glyphs FreeType refuses to load (a composite built on a
    composite) go to the list `refused` when one is given, else it raises."""
    import freetype
    face = freetype.Face(font_path)
    # One font unit per pixel at 1000 ppem, then scaled exactly by the
    # transform, so that the em is em_pixels(dpi) to 1/65536.
    face.set_char_size(0, 1000 * 64, 72, 72)
    scale = em_pixels(dpi) / 1000.0
    fixed = int(round(scale * 65536))
    matrix = freetype.FT_Matrix(fixed, 0, 0, fixed)
    vector = freetype.FT_Vector(0, 0)
    freetype.FT_Set_Transform(face._FT_Face, freetype.ctypes.byref(matrix), freetype.ctypes.byref(vector))
    flags = (freetype.FT_LOAD_NO_HINTING | freetype.FT_LOAD_RENDER |
             freetype.FT_LOAD_TARGET_MONO | freetype.FT_LOAD_MONOCHROME)
    result = {}
    for name in names:
        index = face.get_name_index(name.encode("latin-1"))
        if index == 0 and name != ".notdef":
            continue
        try:
            face.load_glyph(index, flags)
        except freetype.FT_Exception:
            if refused is None:
                raise
            refused.append(name)
            continue
        result[name] = slot_raster(face.glyph)
    return result


def slot_raster(slot):
    """The Raster of the monochrome bitmap FreeType rendered into `slot`."""
    bitmap = slot.bitmap
    rows, width, pitch = bitmap.rows, bitmap.width, bitmap.pitch
    if rows == 0 or width == 0:
        return gfread.Raster(np.zeros((0, 0), dtype=bool), 0, 0)
    buf = np.frombuffer(bytes(bitmap.buffer), dtype=np.uint8).reshape(rows, abs(pitch))
    bits = np.unpackbits(buf, axis=1)[:, :width].astype(bool)
    if pitch < 0:
        bits = bits[::-1]
    return gfread.Raster(bits, slot.bitmap_left, slot.bitmap_top - rows)


def iou(a, b):
    """Intersection over union of the black pixels of two rasters; 1.0 when
    both are empty."""
    if a is None or b is None:
        return 0.0
    ab, bb = a.bits, b.bits
    if not ab.any() and not bb.any():
        return 1.0
    if not ab.any() or not bb.any():
        return 0.0
    left = min(a.left, b.left)
    bottom = min(a.bottom, b.bottom)
    right = max(a.left + ab.shape[1], b.left + bb.shape[1])
    top = max(a.bottom + ab.shape[0], b.bottom + bb.shape[0])
    canvas = []
    for r in (a, b):
        c = np.zeros((top - bottom, right - left), dtype=bool)
        h, w = r.bits.shape
        row0 = top - (r.bottom + h)
        col0 = r.left - left
        c[row0:row0 + h, col0:col0 + w] = r.bits
        canvas.append(c)
    inter = np.logical_and(canvas[0], canvas[1]).sum()
    union = np.logical_or(canvas[0], canvas[1]).sum()
    return float(inter) / float(union)
