// The exact bounding box of a glyph's outline: the pen that afmgen draws the
// glyph programs into. Lines count with their end points, curves with their
// end points and the extrema between them (not their control points); a
// contour that is only a move draws nothing and does not count.
#pragma once

#include <cstdint>
#include <optional>

#include "glyph_writer.h"

namespace afmgen {

struct Box {
    double llx = 0;
    double lly = 0;
    double urx = 0;
    double ury = 0;

    // The smallest box that holds this one and `other`.
    Box united(const Box& other) const;
    Box shifted(double dx, double dy) const { return Box{llx + dx, lly + dy, urx + dx, ury + dy}; }
};

// How a glyph program ended: drawn (its box, none when it drew nothing), or
// as a composite of two glyphs named by their StandardEncoding codes.
struct Composite {
    int16_t base_code = -1;
    int16_t accent_code = -1;
    charstrings::Point accent_offset;
};

// The x or y extent of the cubic Bezier curve with the coordinates p0 to p3
// on that axis: [low, high].
struct Extent {
    double low;
    double high;
};
Extent cubic_extent(double p0, double p1, double p2, double p3);

class BoundsPen : public charstrings::GlyphWriter {
public:
    void move_to(charstrings::Point p) override {
        start_ = p;
        start_counted_ = false;
    }
    void line_to(charstrings::Point p) override {
        count_start();
        add(p.x, p.y);
    }
    void curve_to(charstrings::Point from, charstrings::Point c1, charstrings::Point c2,
                  charstrings::Point to) override;
    void close_path() override {}
    void end_glyph() override { ended_ = true; }
    void end_composite(int16_t base_code, int16_t accent_code, charstrings::Point accent_offset) override {
        composite_ = Composite{base_code, accent_code, accent_offset};
        ended_ = true;
    }

    const std::optional<Box>& box() const { return box_; }
    const std::optional<Composite>& composite() const { return composite_; }
    // True once endchar or seac has ended the glyph.
    bool ended() const { return ended_; }

private:
    void count_start() {
        if (start_counted_) return;
        start_counted_ = true;
        add(start_.x, start_.y);
    }
    void add(double x, double y);
    void add_extent(const Extent& x, const Extent& y);

    charstrings::Point start_;
    bool start_counted_ = true;  // a segment before any move starts from the current point, given with it
    std::optional<Box> box_;
    std::optional<Composite> composite_;
    bool ended_ = false;
};

}  // namespace afmgen
