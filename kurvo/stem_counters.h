// The counters between a glyph's stems. Each stem is rounded to whole
// pixels on its own, so two stems with white between them can meet: the dot
// of an exclamation mark, 1.6 pixels at 100 dpi, grows to 2 from the
// baseline up and touches the stroke's end 1.1 pixels above it. The base
// file keeps a pixel of white between two stems that the outline shows
// facing each other across a counter, and leaves alone two stems with ink
// between them (a dot hinted by its top and bottom curves).
#pragma once

#include <utility>
#include <vector>

#include "glyph_writer.h"

namespace kurvo {

// A stem as the span of its two edges along its axis, lo < hi.
struct StemSpan {
    double lo, hi;
};

// The pairs (i, j) of indices into `stems` (i the lower) that face each
// other across white: on some line across the axis, the ink that holds the
// top of stem i ends at its edge, and the next ink along the line begins at
// the bottom edge of stem j. `contours` are closed polylines (curves
// flattened), filled by the nonzero rule. `vertical` false: the stems are
// horizontal (spans in y, lines at constant x); true: vertical (spans in x,
// lines at constant y).
std::vector<std::pair<int, int>> find_stem_counters(const std::vector<std::vector<charstrings::Point>>& contours,
                                                    const std::vector<StemSpan>& stems, bool vertical);

// Appends the points of the curve from `from` to `to` (not `from` itself)
// as a polyline close enough for finding counters.
void flatten_curve(charstrings::Point from, charstrings::Point c1, charstrings::Point c2, charstrings::Point to,
                   std::vector<charstrings::Point>& polyline);

}  // namespace kurvo
