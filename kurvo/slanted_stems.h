// The slanted stems of an italic glyph. An italic font's hints name the
// vertical stems of its round parts, not those of its slanted strokes, so a
// hinter that moves edges along x cannot keep those strokes even: a stroke
// 2.5 pixels wide has rows of 2 and of 3. Seen along the font's slope
// (x - slope * y), those strokes are upright: two long straight edges of
// opposite direction with the ink between them. Each such pair is a stem
// whose width the base file rounds to whole pixels, so that every row of
// the stroke has the same number of pixels.
#pragma once

#include <utility>
#include <vector>

#include "glyph_writer.h"

namespace kurvo {

// A piece of a contour from one point to the next; a curve is its chord,
// not straight unless it runs along it.
struct OutlineSegment {
    charstrings::Point from, to;
    bool straight;
};

// The stems among the straight pieces of `segments` (the glyph's contours
// in drawing order, closed) that run along `slope` (x per y): each as its two
// edges (lo, hi), in x - slope * y, lower first. A piece counts when it is
// at least `shortest` high (or 5/8 of that, beside one 5/4 as high) and its
// own slope is within 0.06 of `slope`; a pair when they overlap in y for
// half the shorter one, the ink lies between them (by the direction of the
// glyph's outer contours), and they are at most `widest` apart. Pairs of
// pieces at least `shortest` high are taken first, then those with a
// shorter one, the narrowest first in each; a stem that overlaps one
// already taken is left out.
std::vector<std::pair<double, double>> find_slanted_stems(const std::vector<OutlineSegment>& segments, double slope,
                                                          double shortest, double widest);

// The standard widths of a slanted font's strokes that its hints lack
// (cmbxti10 gives 107, its lower-case strokes, not the 120 to 137 of its
// capitals): the median width of its capitals' slanted stems
// (`capitals`), and that of its lower-case letters' (`lower`), to 1/100,
// each unless it is within 10% of a width of `standard` (the hints' own)
// or of the other: close standard widths would split strokes of one
// width between them, some rounded up and some down.
std::vector<double> learned_stroke_widths(const std::vector<double>& lower, const std::vector<double>& capitals,
                                          const std::vector<double>& standard);

// The slope of a glyph's strokes: `font_slope` (the font's ItalicAngle),
// unless the glyph's straight pieces at least `shortest` high that lean
// the same way, within 0.15 of it, lean elsewhere: then the median of
// their slopes weighted by height, where it is more than 0.03 from
// `font_slope` (some fonts' strokes lean 0.25 under an ItalicAngle of
// -9.5 degrees, 0.17).
double glyph_stroke_slope(const std::vector<OutlineSegment>& segments, double font_slope, double shortest);

}  // namespace kurvo
