// The pen through which the charstring interpreter hands on a glyph's
// outline: absolute points in character-space units, contours that always
// begin with move_to and end with close_path, and the end of the glyph, drawn
// or composite. The METAFONT writer implements it for kurvo, the bounds
// writer for the metrics program, tests to record the calls.
#pragma once

#include <cstdint>

namespace charstrings {

struct Point {
    double x = 0;
    double y = 0;
};

class GlyphWriter {
public:
    virtual ~GlyphWriter() = default;

    // Starts a contour at `p`.
    virtual void move_to(Point p) = 0;
    virtual void line_to(Point p) = 0;
    // A Bezier curve from `from`, the current point as the interpreter keeps
    // it, through the control points `c1` and `c2` to `to`.
    virtual void curve_to(Point from, Point c1, Point c2, Point to) = 0;
    // Ends the open contour.
    virtual void close_path() = 0;

    // Ends a glyph drawn from outlines.
    virtual void end_glyph() = 0;

    // Ends a composite glyph: the glyph at standard code `base_code`, and the
    // one at `accent_code` moved by `accent_offset`.
    virtual void end_composite(int16_t base_code, int16_t accent_code, Point accent_offset) = 0;

    // A hint of the glyph program: a horizontal stem (hstem, `vertical`
    // false) from y = `edge` to y = `edge + width`, or a vertical one (vstem)
    // from x = `edge` to x = `edge + width`, in character-space units. The
    // hints since the glyph's start, or since the last replace_hints, are
    // those in force for the points that follow. Pens that draw the bare
    // outline ignore them.
    virtual void stem(bool /*vertical*/, double /*edge*/, double /*width*/) {}
    // Hint replacement: the hints in force so far are dropped; the stems
    // that follow make the new set.
    virtual void replace_hints() {}
};

}  // namespace charstrings
