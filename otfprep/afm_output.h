// The AFM of an sfnt font, in thousandths of the em: the header from the
// font's tables, a C line per glyph (StandardEncoding code or -1, width,
// exact box rounded outward, ligatures), the kerning pairs.
#pragma once

#include <array>
#include <cstdint>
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

// The glyphs of a pair by their places in AfmContent::glyphs: of thousands
// of pairs, names would cost more memory than the lines.
struct AfmKernPair {
    uint32_t first;
    uint32_t second;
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
