// The narrow drawing interface through which the charstring interpreter
// hands on a glyph's outline: the METAFONT writer implements it for real runs,
// tests implement it to record the calls.
#pragma once

#include <cstdint>
#include <string>

namespace kurvo {

class GlyphWriter {
public:
    virtual ~GlyphWriter() = default;

    // Starts the glyph `name`. A writer that does not write this glyph calls
    // skip_glyph (which drops the glyph's program) and returns false.
    virtual bool begin_glyph(const std::string& name) = 0;

    // Current point <- (sbx, sby).
    virtual void set_side_bearing(float sbx, float sby) = 0;

    // Current point += (dx, dy); nothing drawn.
    virtual void shift_current_point(float dx, float dy) = 0;

    // Relative moves, lines and curves in character-space units.
    virtual void move_to(float dx, float dy) = 0;
    virtual void line_to(float dx, float dy) = 0;
    virtual void rr_curve_to(float dx1, float dy1, float dx2, float dy2, float dx3,
                             float dy3) = 0;
    virtual void close_path() = 0;

    // Ends a glyph drawn from outlines.
    virtual void end_glyph() = 0;

    // Ends a composite glyph: accent `achar` moved by (adx, ady) over base
    // `bchar` (standard-encoding codes); asb is the accent's side bearing.
    virtual void write_composite(float asb, float adx, float ady, int16_t bchar,
                                 int16_t achar) = 0;

    // True while a contour has been started and not closed.
    virtual bool path_open() const = 0;
};

}  // namespace kurvo
