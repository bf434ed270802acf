// The other names under which fonts carry the glyphs of the kit's
// configurations: a font made after the Adobe Glyph List conventions may call
// "ff" f_f, "grave" uni0060, "dotlessj" uni0237. kurvo gives a configured
// code to such a glyph when the font has none of the configured name, and
// kurvofont counts it as converted.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace glyph_aliases {

// One configured glyph name with its Unicode values and the other names of
// fonts that are no uniXXXX or uXXXX form.
struct NamedGlyph {
    const char* name;
    char32_t unicode;         // the Adobe Glyph List's value; 0: none (compwordmark)
    char32_t letter_unicode;  // the letter TeX's encodings mean, where the list
                              // gives a symbol's or a private value; or 0
    const char* other_names;  // blank-separated, tried before the Unicode forms
};

// Every glyph name that the kit's standard configurations give a code.
const std::vector<NamedGlyph>& named_glyphs();

// The alternative names of a configured glyph in the order they are tried:
// its other names, then uniXXXX and uXXXX (uXXXXX beyond U+FFFF) of its
// letter's Unicode value and of the list's. Empty for a name the table lacks.
// No alternative of one name is another configured name or an alternative of
// another: the table's test holds it to that, so an alternative that a font
// has can stand for one glyph only.
std::vector<std::string> alternative_names(std::string_view name);
// The same names, each given to `visit` (a view that lasts the call) and
// none made into a string.
void visit_alternative_names(std::string_view name, const std::function<void(std::string_view)>& visit);

// The table's glyph named `name`, or none.
const NamedGlyph* named_glyph(std::string_view name);

// The table's glyph that `name` is an alternative name of (one of its
// alternative_names), or none: the way back, without making the names.
const NamedGlyph* glyph_of_alternative(std::string_view name);

}  // namespace glyph_aliases
