// The METAFONT glyph writer: one beginchar ... endchar block per glyph, with
// a definition per point, the contours as FuF path statements (held until the
// glyph ends, so that all point definitions come first), a chp picture line
// for the glyphs that composites may use, and the progress line on the
// console. Composites become a call of the base file's seac macro.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "glyph_writer.h"
#include "text_buffer.h"

namespace kurvo {

// Formats a coordinate as METAFONT reads it: printf's "%g", except that
// values "%g" would write in exponent form are written in fixed notation
// (tiny ones as 0).
void format_mf_number(double value, char* buffer, std::size_t size);

class MfGlyphWriter : public GlyphWriter {
public:
    // The text of a glyph is put together in memory and goes to the file
    // when the glyph ends; what a writer still holds when it goes away, or
    // when the program exits, is written then.
    MfGlyphWriter(FILE* mf, bool curl_mode);
    ~MfGlyphWriter() override;
    MfGlyphWriter(const MfGlyphWriter&) = delete;
    MfGlyphWriter& operator=(const MfGlyphWriter&) = delete;

    // Writes the glyph text held so far to the file.
    void write_pending_text();

    // The next glyph written opens the progress line.
    void reset_progress();

    bool begin_glyph(const std::string& name) override;
    void set_side_bearing(float sbx, float sby) override;
    void shift_current_point(float dx, float dy) override;
    void move_to(float dx, float dy) override;
    void line_to(float dx, float dy) override;
    void rr_curve_to(float dx1, float dy1, float dx2, float dy2, float dx3, float dy3) override;
    void close_path() override;
    void end_glyph() override;
    void write_composite(float asb, float adx, float ady, int16_t bchar, int16_t achar) override;
    bool path_open() const override { return path_open_; }

    float current_x() const { return x_; }
    float current_y() const { return y_; }

private:
    // The Bezier segment to the offsets (a, b), (c, d), (e, f) from the
    // current point.
    void curve_to(float a, float b, float c, float d, float e, float f);
    // A line or curve with no contour open starts one at the current point.
    void open_path_if_needed();
    // The definition of point `number` ("z12" or, for a control point, "z12b").
    void write_point(int number, bool control, double x, double y);
    // Adds `before`, the decimal number and `after` to the path text.
    template <std::size_t B, std::size_t A>
    void append(const char (&before)[B], int number, const char (&after)[A]) {
        append(before, B - 1, number, after, A - 1);
    }
    void append(const char* before, std::size_t before_length, int number, const char* after,
                std::size_t after_length);

    FILE* mf_;
    bool curl_mode_;
    float x_ = 0;
    float y_ = 0;
    int points_ = 0;
    bool path_open_ = false;
    TextBuffer glyph_text_;  // the glyph's lines not yet in the file
    TextBuffer path_text_;
    int16_t picture_index_ = -1;
    bool first_glyph_ = true;
    unsigned progress_column_ = 0;
};

}  // namespace kurvo
