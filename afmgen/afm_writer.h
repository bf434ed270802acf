// The AFM text of a font program: header from its dictionaries and from
// measured glyphs, one C line per glyph with its code, width, box and
// ligatures, and the composites.
#pragma once

#include <string>
#include <vector>

#include "font_dictionary.h"
#include "glyph_metrics.h"

namespace afmgen {

// The whole AFM, in thousandths of the em. Stops with a fatal message when
// a composite names a part that the font does not have, or is built of
// itself, and when a measure is beyond the whole numbers of 32 bits.
std::string afm_text(const FontDictionary& font, const std::vector<GlyphMeasure>& glyphs,
                     const std::string& font_file);

// A box coordinate in whole units: the lower edge rounded down, the upper
// up, so that the box holds the outline; values within 1/10000 of a whole
// number are that number (no unit is lost to rounding noise).
long lower_edge(double value);
long upper_edge(double value);

}  // namespace afmgen
