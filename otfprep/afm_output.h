// The AFM of an sfnt font, in thousandths of the em: the header from the
// font's tables, a C line per glyph (StandardEncoding code or -1, width,
// exact box rounded outward, ligatures), the kerning pairs.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sfnt_font.h"

namespace otfprep {

struct AfmGlyph {
    std::string name;
    int code = -1;
    long width = 0;
    std::optional<std::array<long, 4>> box;  // none: draws nothing
    std::vector<std::pair<std::string, std::string>> ligatures;  // successor, result
};

// The names are views: of thousands of pairs, copies would cost more than
// the lines. They must outlive the content (the converter's entries do).
struct AfmKernPair {
    std::string_view first;
    std::string_view second;
    long amount;
};

struct AfmContent {
    FontFacts facts;  // lengths in thousandths
    std::array<long, 4> font_bbox{};
    std::string encoding_scheme = "AdobeStandardEncoding";
    std::vector<std::string> comments;
    std::vector<AfmGlyph> glyphs;  // in the order written
    std::vector<AfmKernPair> kern_pairs;
};

std::string afm_text(const AfmContent& content);

}  // namespace otfprep
