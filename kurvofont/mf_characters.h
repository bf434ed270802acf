// The characters of a METAFONT file that kurvo wrote, for the edits that
// kurvofont makes to it afterwards (small capitals, composed glyphs).
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "text_lines.h"

namespace kurvofont {

// A character's lines: from its "beginchar(code,...);" line to its
// "endchar;" line, and the line of its title ("name";) when it has one.
struct MfCharacter {
    std::size_t first = 0, last = 0;
    bool titled = false;  // lines[first + 1] is the title
};

// The characters of `lines` by code (the last block of a code where kurvo
// wrote more than one); a block without its "endchar;" ends the search.
std::map<int, MfCharacter> metafont_characters(const std::vector<TextLine>& lines);

// Each "FuF" statement of `c`'s drawing (one filled contour, in the order
// of the glyph program), as the line indexes it spans, first and last.
std::vector<std::pair<std::size_t, std::size_t>> filled_contours(const std::vector<TextLine>& lines,
                                                                const MfCharacter& c);

}  // namespace kurvofont
