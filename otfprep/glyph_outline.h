// A glyph's outline as otfprep lists it, in exact ticks, and the one set of
// rules by which a path becomes its contours, whoever reads the path
// (FreeType's outline or the kit's own CFF reader).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace otfprep {

// Outline coordinates are exact: whole multiples of a tick, 1/384 of the
// unit written (FreeType's 1/64 of a font unit, halved for TrueType's
// implied on-curve points, in thirds for the control points of a quadratic
// piece written as a cubic).
constexpr int64_t kTicksPerUnit = 384;

struct TickPoint {
    int64_t x = 0;
    int64_t y = 0;
    bool operator==(const TickPoint& other) const { return x == other.x && y == other.y; }
    bool operator!=(const TickPoint& other) const { return !(*this == other); }
};

struct OutlineSegment {
    bool curve = false;  // a cubic through c1 and c2; else a line
    TickPoint c1;
    TickPoint c2;
    TickPoint to;
};

// A closed contour: from `start` through the outline's segments [first,
// end), and back to `start` by a straight line when the last segment ends
// elsewhere.
struct OutlineContour {
    TickPoint start;
    std::size_t first = 0;
    std::size_t end = 0;
};

// A stem hint of the glyph: from `edge` to edge + width along x
// (vertical) or y, in font units; a ghost's width is -20 (a top edge) or
// -21 (a bottom edge).
struct OutlineStem {
    bool vertical = false;
    double edge = 0, width = 0;
};

// A hint mask: the stems in force (numbers in `stems`, in the order they
// were declared) from the segment `at_segment` on; before the first
// contour when `before_drawing`.
struct OutlineHintSet {
    std::size_t at_segment = 0;
    bool before_drawing = false;
    std::vector<std::size_t> stems;
};

// The contours' segments are kept in one vector, so that an outline read
// into the same GlyphOutline again reuses its storage.
struct GlyphOutline {
    std::vector<OutlineContour> contours;
    std::vector<OutlineSegment> segments;
    // The glyph's hints where its reader gives them (CFF's own reader): all
    // its stems, and the hint masks that put some of them in force (none:
    // all of them hold for the whole glyph).
    std::vector<OutlineStem> stems;
    std::vector<OutlineHintSet> hint_sets;
    int64_t advance = 0;  // ticks
};

// Builds an outline's contours from a path: lines that go nowhere and
// cubics whose points all lie at the current point are dropped, so is a
// contour's last line when it returns to the start (the contour closes
// itself), and a contour left without segments.
class ContourBuilder {
public:
    // Empties `outline` of contours, segments and stems; its advance stays.
    explicit ContourBuilder(GlyphOutline& outline) : outline_(outline) {
        outline_.contours.clear();
        outline_.segments.clear();
        outline_.stems.clear();
        outline_.hint_sets.clear();
    }
    void stem(const OutlineStem& stem) { outline_.stems.push_back(stem); }
    // A hint mask of `count` stems: bit k (from the first byte's highest)
    // puts stem k in force.
    void hint_mask(const unsigned char* mask, std::size_t count) {
        OutlineHintSet set;
        set.at_segment = outline_.segments.size();
        set.before_drawing = !started_;
        for (std::size_t k = 0; k < count && k < outline_.stems.size(); ++k)
            if (mask[k / 8] & (0x80 >> (k % 8))) set.stems.push_back(k);
        outline_.hint_sets.push_back(std::move(set));
    }

    void start(TickPoint at) {
        started_ = true;
        contour_.start = at;
        contour_.first = outline_.segments.size();
        current_ = at;
    }
    void line(TickPoint to) {
        if (to == current_) return;
        outline_.segments.push_back(OutlineSegment{false, {}, {}, to});
        current_ = to;
    }
    void cubic(TickPoint c1, TickPoint c2, TickPoint to) {
        if (c1 == current_ && c2 == current_ && to == current_) return;
        outline_.segments.push_back(OutlineSegment{true, c1, c2, to});
        current_ = to;
    }
    void close() {
        std::vector<OutlineSegment>& segments = outline_.segments;
        if (segments.size() > contour_.first && !segments.back().curve && segments.back().to == contour_.start)
            segments.pop_back();
        contour_.end = segments.size();
        if (contour_.end > contour_.first) outline_.contours.push_back(contour_);
    }
    TickPoint current() const { return current_; }

private:
    GlyphOutline& outline_;
    OutlineContour contour_;
    TickPoint current_;
    bool started_ = false;  // a contour was begun
};

}  // namespace otfprep
