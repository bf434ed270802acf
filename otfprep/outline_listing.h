// The font program listing of an sfnt font's glyphs, in the text form that
// glyfop writes and kurvo reads: a head with the font's names and a font
// matrix of 1/units per em, then each glyph program as absolute hsbw,
// rmoveto, rlineto, rrcurveto, closepath and endchar, whose fractional
// values are written as "p q div".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sfnt_font.h"

namespace otfprep {

struct ListingHead {
    FontFacts facts;
    long units_per_em = 1000;
    long font_bbox[4] = {0, 0, 0, 0};  // whole units, rounded outward
    std::string source;               // what the comment line names as the origin
    FontHints hints;                  // written in the Private dictionary
    bool hint_replacement = false;    // the Subrs that say "hint replacement" are written
};

// A glyph of the listing: its name and where its charstring lies in the
// listing's `charstrings`.
struct ListedGlyph {
    std::string name;
    std::size_t charstring_at = 0;
    std::size_t charstring_size = 0;
};

// Everything the listing says, written out as text only when it goes to
// its file: the text of a large font (6 MB for 6,000 glyphs) is never held
// whole.
struct FontListing {
    ListingHead head;
    std::string charstrings;  // append_glyph_charstring's bytes, one glyph after the other
    std::vector<ListedGlyph> glyphs;

    // Hands the listing's text to `write` in order, in pieces of about
    // 256 KB.
    void write(const std::function<void(const std::string&)>& write) const;
    // The whole text.
    std::string text() const;
};

// Appends to `bytes` the charstring bytes (unencrypted) of one glyph: "0
// width hsbw", its stem hints (hstem, vstem: those of whole units in force
// at the start that overlap no other stem of their direction), each contour
// as a rmoveto from the current point, its segments, closepath, and
// endchar; where a hint mask puts other stems in force, "4 callsubr" and
// those stems, as Type 1 hint replacement has them. Returns whether it
// replaced hints (the listing then needs its Subrs).
bool append_glyph_charstring(const GlyphOutline& outline, std::string& bytes);


}  // namespace otfprep
