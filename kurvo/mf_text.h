// Text from a font (the AFM's FontName, glyph names, the configuration's
// Encoding) in kurvo's METAFONT file, where it must stay text: a METAFONT
// string ends at the next '"' and may not run over a line end, and a '%'
// comment ends at the line end, which METAFONT finds at a CR as well as at
// a LF. Written through these, no text of a font becomes METAFONT code.
#pragma once

#include <string>
#include <string_view>

namespace kurvo {

// A METAFONT string expression whose value is `text`: its characters in
// quotation marks, except each '"' and control character, which stands as
// "char N" between the quoted runs, joined by '&'. `Evil";x` gives
// "Evil" & char 34 & ";x"; text without those characters gives the plain
// quoted string, and empty text "".
std::string mf_string(std::string_view text);

// `text` for the rest of a comment line: each control character (the line
// ends among them) becomes '?'.
std::string mf_comment_text(std::string_view text);

}  // namespace kurvo
