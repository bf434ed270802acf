// The standard strings of CFF: the names (mostly glyph names) that a
// CFF font's string IDs 0 to 390 stand for; a font's own strings follow
// them (SID 391 is the first of its String INDEX).
#pragma once

#include <cstddef>
#include <string_view>

namespace otfprep {

constexpr std::size_t kCffStandardStrings = 391;

// The standard string `sid`; empty for an SID of a font's own strings.
std::string_view cff_standard_string(unsigned sid);

}  // namespace otfprep
