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
// for vertical ones, and with a `slope`, for the slanted strokes of an
// italic (spans in x - slope * y).
class InkLines {
public:
    InkLines(const Polylines& outline, bool vertical, double slope = 0);
    // Whether on some line the ink that holds `below_inside` ends at
    // `below_edge` and the next ink along the line begins at `above_edge`
    // and holds `above_inside` (edges within a share of the white between).
    bool faces(double below_inside, double below_edge, double above_edge, double above_inside) const;
    // The nearest end of another contour's ink that faces stem `i` of
    // `stems` across white of at most `widest` on some line where the
    // stem's ink ends at its hi (`after`) or begins at its lo, nearer to
    // that edge than to the same edge of any other stem: the least such
    // start after it, or the greatest such end before it, or a point of
    // that contour nearer still within a line's spacing of that line (a
    // corner between two lines); none: NaN. `outline` is the one the lines
    // were made from.
    double facing_piece(const Polylines& outline, const std::vector<StemSpan>& stems, std::size_t i, bool after,
                        double widest) const;

private:
    bool vertical_;
    double slope_;
    double low_ = 0, high_ = 0;  // the span of the lines across the glyph
    struct Interval {
        double lo, hi;
        std::size_t lo_contour, hi_contour;  // the contours whose crossings begin and end it
    };
    std::vector<Interval> ink_;          // each line's ink, sorted, disjoint
    std::vector<std::size_t> starts_;  // where each line's ink begins in ink_; one more at the end
};

// The pairs (i, j) of indices into `stems` (i the lower) that face each
// other across white on some line of `ink`; none for more than a few dozen
// stems.
std::vector<std::pair<int, int>> find_stem_counters(const InkLines& ink, const std::vector<StemSpan>& stems);

// The ends of other pieces that face a stem across narrow white along the
// lines (at most half the stem's width): Kurier's ink traps, where an arch,
// an arm or a bowl leaves its stroke by a gap of a pixel or so at 300 dpi.
// Each as the stem's index, the end, and whether it lies after the stem;
// none in a glyph of more than a few contours (an ornamented initial).
struct SideGap {
    int stem;
    double end;
    bool after;
    bool operator==(const SideGap& o) const { return stem == o.stem && end == o.end && after == o.after; }
};
std::vector<SideGap> find_side_gaps(const Polylines& outline, const InkLines& ink, const std::vector<StemSpan>& stems);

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
