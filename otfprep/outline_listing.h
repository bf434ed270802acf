// The font program listing of an sfnt font's glyphs, in the text form that
// glyfop writes and kurvo reads: a head with the font's names and a font
// matrix of 1/units per em, then each glyph program as absolute hsbw,
// rmoveto, rlineto, rrcurveto, closepath and endchar, whose fractional
// values are written as "p q div".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sfnt_font.h"

namespace otfprep {

struct ListedGlyph {
    std::string name;
    std::string_view charstring;  // append_glyph_charstring's bytes
};

struct ListingHead {
    FontFacts facts;
    long units_per_em = 1000;
    long font_bbox[4] = {0, 0, 0, 0};  // whole units, rounded outward
    std::string source;               // what the comment line names as the origin
};

// Appends to `bytes` the charstring bytes (unencrypted) of one glyph: "0
// width hsbw", each contour as a rmoveto from the current point, its
// segments, closepath, and endchar.
void append_glyph_charstring(const GlyphOutline& outline, std::string& bytes);

// The whole listing.
std::string listing_text(const ListingHead& head, const std::vector<ListedGlyph>& glyphs);

}  // namespace otfprep
