// A small-caps variant from a font's own small capitals: the configuration's
// lower-case letters give their codes to the glyphs the font draws as small
// capitals of them (a.sc, a.smcp, or Asmall after Adobe's expert fonts).
#pragma once

#include <set>
#include <string>
#include <vector>

namespace kurvofont {

// The font's small capital of `glyph`, a lower-case letter's name (a,
// aacute, germandbls), among `font_glyphs`; empty when it has none.
std::string small_capital(const std::string& glyph, const std::set<std::string>& font_glyphs);

// A configuration (code -1, "no code") that names every small capital that
// small_caps_configuration may take for the code entries of
// `configuration_text`: otfprep, told to list only the glyphs of the
// configurations it is given, then keeps them.
std::string small_capitals_wanted(const std::string& configuration_text);

struct SmallCapsConfiguration {
    std::string text;  // the configuration with the small capitals at the lower-case letters' codes
    std::size_t replaced = 0;
};

// `configuration_text` with the glyph name of each code entry replaced by
// its small capital where the font has one; every other byte stays. Their
// ligature groups stay too: a ligature of letters that are now small
// capitals (f i to fi) names glyphs without codes and is left out.
SmallCapsConfiguration small_caps_configuration(const std::string& configuration_text,
                                                const std::set<std::string>& font_glyphs);

}  // namespace kurvofont
