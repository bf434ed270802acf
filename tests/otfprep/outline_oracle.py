#!/usr/bin/python3
"""otfprep's outlines against fontTools' (an independent reader), exactly.

For each font: otfprep writes its listing; every glyph program is run with
exact fractions (hsbw, rmoveto, rlineto, rrcurveto, closepath, p q div); the
same glyph is drawn by fontTools' pen, its quadratic pieces (with their
implied on-curve points) turned into cubics with exact fractions. Both
outlines must be the same contours (each a cycle, whichever point it starts
at; lines of no length left out) and the same advance width. One exception: FreeType places each part of a
TrueType composite by the part's phantom points, which moves a part whose
left side bearing and glyf xMin disagree by that difference (a unit, in 4
of DejaVuSans's 6,253 glyphs and 302 of DejaVuSerif-Italic's 3,507); such a
composite counts as agreeing when each of its contours is fontTools' moved
by at most one unit to the left or right, and is counted apart.

    outline_oracle.py --bindir build/bin FONT[#INDEX] ...

Exit status 0 when every glyph of every font agrees, 1 otherwise.
"""
import argparse
import os
import subprocess
import sys
import tempfile
from fractions import Fraction

from fontTools.pens.basePen import BasePen
from fontTools.ttLib import TTFont


def listing_glyphs(text):
    """(name, width, contours) of each glyph program of the listing."""
    body = text.split("/CharStrings", 1)[1].split("\n", 1)[1]
    glyphs = []
    tokens = body.replace("{", " { ").replace("}", " } ").split()
    i = 0
    while i < len(tokens):
        token = tokens[i]
        if token == "end":
            break
        if token.startswith("/"):
            name = token[1:]
            stack, contours, current, width, point = [], [], None, None, (Fraction(0), Fraction(0))
            i += 1
            while tokens[i] != "}":
                t = tokens[i]
                i += 1
                if t == "{":
                    continue
                if t.lstrip("-").isdigit():
                    stack.append(Fraction(int(t)))
                elif t == "div":
                    b, a = stack.pop(), stack.pop()
                    stack.append(a / b)
                elif t == "hsbw":
                    width = stack[1]
                    point = (stack[0], Fraction(0))
                    stack = []
                elif t == "rmoveto":
                    point = (point[0] + stack[0], point[1] + stack[1])
                    current = [point, []]
                    contours.append(current)
                    stack = []
                elif t == "rlineto":
                    point = (point[0] + stack[0], point[1] + stack[1])
                    current[1].append(("line", point))
                    stack = []
                elif t == "rrcurveto":
                    c1 = (point[0] + stack[0], point[1] + stack[1])
                    c2 = (c1[0] + stack[2], c1[1] + stack[3])
                    point = (c2[0] + stack[4], c2[1] + stack[5])
                    current[1].append(("curve", c1, c2, point))
                    stack = []
                elif t in ("closepath", "endchar", "hstem", "vstem", "callsubr"):
                    stack = []  # hints, and "4 callsubr" that replaces them, draw nothing
                else:
                    raise ValueError("unknown token %s in %s" % (t, name))
            glyphs.append((name, width, contours))
        i += 1
    return glyphs


class ExactPen(BasePen):
    """Contours as (start, segments) with exact fractions, quadratic pieces as cubics."""

    def __init__(self, glyphset):
        super().__init__(glyphset)
        self.contours = []

    def _moveTo(self, p):
        self.contours.append([exact(p), []])

    def _lineTo(self, p):
        self.contours[-1][1].append(("line", exact(p)))

    def _curveToOne(self, p1, p2, p3):
        self.contours[-1][1].append(("curve", exact(p1), exact(p2), exact(p3)))

    def _qCurveToOne(self, p1, p2):
        p0 = exact(self._getCurrentPoint())
        q, p2 = exact(p1), exact(p2)
        c1 = (p0[0] + 2 * (q[0] - p0[0]) / 3, p0[1] + 2 * (q[1] - p0[1]) / 3)
        c2 = (p2[0] + 2 * (q[0] - p2[0]) / 3, p2[1] + 2 * (q[1] - p2[1]) / 3)
        self.contours[-1][1].append(("curve", c1, c2, p2))

    def _closePath(self):
        pass

    _endPath = _closePath


def exact(p):
    return (Fraction(p[0]), Fraction(p[1]))


def shifted(contours, dx):
    def move(p):
        return (p[0] + dx, p[1])
    return [[move(start), [(s[0],) + tuple(move(p) for p in s[1:]) for s in segments]] for start, segments in contours]


def cycle(contour):
    """The contour as a canonical cycle of segments, each with its start."""
    start, segments = contour
    pieces = []
    at = start
    for segment in segments + [("line", start)]:
        end = segment[-1]
        if segment[0] == "line" and end == at:
            continue
        if segment[0] == "curve" and all(p == at for p in segment[1:]):
            continue
        pieces.append((at,) + segment)
        at = end
    if not pieces:
        return None
    return min(tuple(pieces[k:] + pieces[:k]) for k in range(len(pieces)))


def shape(contours):
    return sorted(c for c in (cycle(contour) for contour in contours) if c is not None)


def same_moved_by_a_unit(ours, theirs):
    """Each of our contours is one of theirs moved by -1, 0 or 1 in x."""
    left = [cycle(c) for c in ours]
    candidates = [[cycle(shifted([c], dx)[0]) for dx in (-1, 0, 1)] for c in theirs]
    if len(left) != len(candidates):
        return False
    for contour in left:
        match = next((k for k, shifts in enumerate(candidates) if contour in shifts), None)
        if match is None:
            return False
        candidates.pop(match)
    return True


def check_font(spec, bindir):
    path, _, index = spec.partition("#")
    index = int(index) if index else None
    with tempfile.TemporaryDirectory() as work:
        command = [os.path.join(bindir, "otfprep")] + (["--index", str(index)] if index is not None else [])
        done = subprocess.run(command + [path, os.path.join(work, "font")], capture_output=True, text=True)
        if done.returncode != 0:
            print("%s: otfprep failed: %s" % (spec, done.stderr.strip()))
            return False
        with open(os.path.join(work, "font.ps"), encoding="latin-1") as f:
            ours = listing_glyphs(f.read())
    font = TTFont(path, fontNumber=index if index is not None else -1, lazy=True)
    glyphset = font.getGlyphSet()
    order = font.getGlyphOrder()
    if len(ours) != len(order):
        print("%s: %d glyphs listed, fontTools has %d" % (spec, len(ours), len(order)))
        return False
    differences = 0
    moved = 0
    for (name, width, contours), theirs in zip(ours, order):
        pen = ExactPen(glyphset)
        glyphset[theirs].draw(pen)
        ours_shape = shape(contours)
        if Fraction(glyphset[theirs].width) == width and ours_shape == shape(pen.contours):
            continue
        composite = "glyf" in font and font["glyf"][theirs].isComposite()
        if composite and Fraction(glyphset[theirs].width) == width and same_moved_by_a_unit(contours, pen.contours):
            moved += 1
            continue
        differences += 1
        if differences <= 5:
            print("%s: glyph %s (%s) differs: width %s against %s" % (spec, name, theirs, width, glyphset[theirs].width))
    print("%s: %d glyphs, %d differ, %d composites moved by a unit" % (spec, len(ours), differences, moved))
    return differences == 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bindir", required=True)
    parser.add_argument("fonts", nargs="+")
    args = parser.parse_args()
    results = [check_font(spec, os.path.abspath(args.bindir)) for spec in args.fonts]
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
