// The box of the points of a simple TrueType glyph (its off-curve points
// included, which hold its quadratic pieces), read from the glyf table
// without FreeType, placed as FreeType places it: moved across by the
// difference of its left side bearing (hmtx) and its header's xMin. Like
// CffCharstrings (cff_charstrings.h) it bounds the glyph's exact box for otfprep's
// box of the whole font. A composite glyph, and one whose data do not hold
// together, get no bound: FreeType reads them. It never stops the run.
#pragma once

#include <string_view>

#include "cff_charstrings.h"

namespace otfprep {

class GlyfBounds {
public:
    // The font's glyf, loca and hmtx tables, head's loca format and hhea's
    // count of long metrics.
    GlyfBounds(std::string_view glyf, std::string_view loca, bool long_offsets, std::string_view hmtx,
               unsigned long_metrics);

    GlyphBound bound(unsigned glyph) const;

private:
    std::string_view glyf_, loca_, hmtx_;
    bool long_offsets_;
    unsigned long_metrics_;
};

}  // namespace otfprep
