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

// The pairs (i, j) of indices into `stems` (i the lower) that face each
// other across white: on some line across the axis, the ink that holds the
// top of stem i ends at its edge, and the next ink along the line begins at
// the bottom edge of stem j. `vertical` false: the stems are horizontal
// (spans in y, lines at constant x); true: vertical (spans in x, lines at
// constant y).
std::vector<std::pair<int, int>> find_stem_counters(const Polylines& outline, const std::vector<StemSpan>& stems,
                                                    bool vertical);

}  // namespace kurvo
