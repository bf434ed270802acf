// The box of the points of a simple TrueType glyph (its off-curve points
// included, which hold its quadratic pieces), read from the glyf table
// without FreeType, placed as FreeType places it: moved across by the
// difference of its left side bearing (hmtx) and its header's xMin. Like
// CffCharstrings (cff_charstrings.h) it bounds the glyph's exact box for otfprep's
// box of the whole font. A composite of simple glyphs placed by offsets is
// bounded by its parts; other composites, and glyphs whose data do not hold
// together, get no bound: FreeType reads them. It never stops the run.
#pragma once

#include <optional>
#include <string_view>
#include <unordered_map>

#include "cff_charstrings.h"

namespace otfprep {

class GlyfBounds {
public:
    // The font's glyf, loca and hmtx tables, head's loca format, hhea's
    // count of long metrics and the font's count of glyphs.
    GlyfBounds(std::string_view glyf, std::string_view loca, bool long_offsets, std::string_view hmtx,
               unsigned long_metrics, unsigned glyph_count);

    GlyphBound bound(unsigned glyph);

private:
    // What a glyph's header says.
    struct Header {
        int x_min = 0;
        bool composite = false;
        std::string_view data;  // a composite's
    };
    // What raw_box read of a composite's part.
    struct Part {
        bool followed = false;
        std::optional<UnitBox> box;
        Header header;
    };
    bool raw_box(unsigned glyph, std::optional<UnitBox>& box, Header& header) const;
    bool composite_box(std::string_view data, std::optional<UnitBox>& box, std::optional<unsigned>& metrics_from,
                       int& metrics_x_min);

    std::string_view glyf_, loca_, hmtx_;
    bool long_offsets_;
    unsigned long_metrics_;
    unsigned glyph_count_;
    std::unordered_map<unsigned, Part> parts_;  // by glyph
};

}  // namespace otfprep
