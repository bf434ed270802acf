"""A small reader of METAFONT's generic font (GF) files.

read_gf(path) returns {code: Raster} for the characters of the file (the
first one when a code occurs more than once). A Raster holds the black
pixels as a numpy array of booleans, rows from the top, and the position of
its lower left pixel: pixel (m, n) of the character is the unit square whose
lower left corner is (m, n), with the character's reference point at (0, 0).
"""

import numpy as np


class Raster:
    """Black pixels of one character: bits[row][col], row 0 at the top;
    the lower left corner of the lower left pixel is at (left, bottom)."""

    def __init__(self, bits, left, bottom):
        self.bits = bits
        self.left = left
        self.bottom = bottom

    def black_cells(self):
        """Set of (x, y) lower left corners of the black pixels."""
        rows, cols = np.nonzero(self.bits)
        height = self.bits.shape[0]
        return {(self.left + int(c), self.bottom + height - 1 - int(r)) for r, c in zip(rows, cols)}


def _signed(data, pos, size):
    return int.from_bytes(data[pos:pos + size], "big", signed=True), pos + size


def _unsigned(data, pos, size):
    return int.from_bytes(data[pos:pos + size], "big", signed=False), pos + size


def read_gf(path):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 3 or data[0] != 247 or data[1] != 131:
        raise ValueError("%s: not a GF file" % path)
    pos = 3 + data[2]
    chars = {}
    while pos < len(data):
        op = data[pos]
        pos += 1
        if op in (67, 68):
            if op == 67:
                code, pos = _signed(data, pos, 4)
                _, pos = _signed(data, pos, 4)
                min_m, pos = _signed(data, pos, 4)
                max_m, pos = _signed(data, pos, 4)
                min_n, pos = _signed(data, pos, 4)
                max_n, pos = _signed(data, pos, 4)
            else:
                code = data[pos]
                del_m, max_m = data[pos + 1], data[pos + 2]
                del_n, max_n = data[pos + 3], data[pos + 4]
                pos += 5
                min_m, min_n = max_m - del_m, max_n - del_n
            pos, raster = _read_char(data, pos, min_m, max_m, min_n, max_n)
            chars.setdefault(code % 256, raster)
        elif op == 248:  # post: the characters are all read
            break
        elif 239 <= op <= 242:  # xxx1..xxx4
            k, pos = _unsigned(data, pos, op - 238)
            pos += k
        elif op == 243:  # yyy
            pos += 4
        elif op == 244:  # no_op
            pass
        else:
            raise ValueError("%s: unexpected GF command %d at byte %d" % (path, op, pos - 1))
    return chars


def _read_char(data, pos, min_m, max_m, min_n, max_n):
    width = max(max_m - min_m + 1, 0)
    height = max(max_n - min_n + 1, 0)
    bits = np.zeros((height, width), dtype=bool)
    m, n, black = min_m, max_n, False

    def paint(d):
        nonlocal m, black
        if black and d > 0:
            row = max_n - n
            if 0 <= row < height:
                lo = max(m - min_m, 0)
                hi = min(m + d - min_m, width)
                if hi > lo:
                    bits[row, lo:hi] = True
        m += d
        black = not black

    while True:
        op = data[pos]
        pos += 1
        if op < 64:
            paint(op)
        elif op <= 66:
            d, pos = _unsigned(data, pos, op - 63)
            paint(d)
        elif op == 69:  # eoc
            break
        elif 70 <= op <= 73:  # skip0..skip3
            if op == 70:
                d = 0
            else:
                d, pos = _unsigned(data, pos, 1 << (op - 71) if op < 73 else 3)
            n -= d + 1
            m, black = min_m, False
        elif 74 <= op <= 238:  # new_row_k
            n -= 1
            m, black = min_m + op - 74, True
        elif 239 <= op <= 242:
            k, pos = _unsigned(data, pos, op - 238)
            pos += k
        elif op == 243:
            pos += 4
        elif op == 244:
            pass
        else:
            raise ValueError("unexpected GF command %d inside a character at byte %d" % (op, pos - 1))
    return pos, Raster(bits, min_m, min_n)
