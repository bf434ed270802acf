// The counters between a glyph's stems. Each stem is rounded to whole
// pixels on its own, so two stems with white between them can meet: the dot
// of an exclamation mark, 1.6 pixels at 100 dpi, grows to 2 from the
// baseline up and touches the stroke's end 1.1 pixels above it. The base
// file keeps a pixel of white between two stems that the outline shows
// facing each other across a counter, and leaves alone two stems with ink
// between them (a dot hinted by its top and bottom curves).
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "glyph_writer.h"

namespace kurvo {

// A glyph's contours as closed polylines, one after the other, curves
// flattened; filled by the nonzero rule.
class Polylines {
public:
    void start_contour(charstrings::Point p) {
        ends_.push_back(points_.size());
        points_.push_back(p);
    }
    void add(charstrings::Point p) {
        if (ends_.empty()) return;
        points_.push_back(p);
    }
    // Adds the curve from the last point to `to` (not the last point itself).
    void add_curve(charstrings::Point c1, charstrings::Point c2, charstrings::Point to);
    void clear() {
        points_.clear();
        ends_.clear();
    }
    // The contours: contour k holds points [begin(k), end(k)).
    std::size_t contours() const { return ends_.size(); }
    std::size_t begin(std::size_t k) const { return ends_[k]; }
    std::size_t end(std::size_t k) const { return k + 1 < ends_.size() ? ends_[k + 1] : points_.size(); }
    const std::vector<charstrings::Point>& points() const { return points_; }

private:
    std::vector<charstrings::Point> points_;
    std::vector<std::size_t> ends_;  // where each contour starts
};

// A stem as the span of its two edges along its axis, lo < hi.
struct StemSpan {
    double lo, hi;
};

// The ink of a glyph on lines across one axis: `vertical` false, lines at
// constant x, for horizontal stems (spans in y); true, lines at constant y,
// for vertical ones.
class InkLines {
public:
    InkLines(const Polylines& outline, bool vertical);
    // Whether on some line the ink that holds `below_inside` ends at
    // `below_edge` and the next ink along the line begins at `above_edge`
    // and holds `above_inside` (edges within a share of the white between).
    bool faces(double below_inside, double below_edge, double above_edge, double above_inside) const;

private:
    struct Interval {
        double lo, hi;
    };
    std::vector<Interval> ink_;          // each line's ink, sorted, disjoint
    std::vector<std::size_t> starts_;  // where each line's ink begins in ink_; one more at the end
};

// The pairs (i, j) of indices into `stems` (i the lower) that face each
// other across white on some line of `ink`; none for more than a few dozen
// stems.
std::vector<std::pair<int, int>> find_stem_counters(const InkLines& ink, const std::vector<StemSpan>& stems);

// A white gap between two pieces of a glyph, one above the other: the top
// of the lower piece and the bottom of the upper one (an exclamation mark's
// dot and its stroke; a colon's two dots).
struct PieceGap {
    double below, above;
    bool operator==(const PieceGap& o) const { return below == o.below && above == o.above; }
};

// The gaps between two contours of `outline`, one wholly below the other
// and overlapping it along x, where no other contour reaches into the band
// between them over that overlap: each once. The holes of a glyph (a B's
// counters) lie inside their outer contour, which fills that band. None for
// a glyph of more than a few dozen contours (an ornament). The ends need not
// lie on one line: an italic stroke's end stands right of its dot's top.
std::vector<PieceGap> find_piece_gaps(const Polylines& outline);

}  // namespace kurvo
