// A small-caps variant from a font's own small capitals: the configuration's
// lower-case letters give their codes to the glyphs the font draws as small
// capitals of them (a.sc, a.smcp, or Asmall after Adobe's expert fonts).
#pragma once

#include <map>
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

// Small capitals for a font that draws none: its capitals scaled (see
// small_capital_scale and with_scaled_capitals in composition.h, and
// kurvobas.mf's scaledglyph).

// The capital that stands for lower-case `glyph` as a scaled small capital:
// a to A, aacute to Aacute, dotlessi to I, ae to AE, oe to OE, ij to IJ;
// empty for other names (germandbls, fi, ff).
std::string capital_of(const std::string& glyph);

// The configuration's lower-case letters (code entries) with their
// capitals, where `font_glyphs` has both and the configuration gives the
// capital a code too.
std::map<std::string, std::string> capitals_of_letters(const std::string& configuration_text,
                                                       const std::set<std::string>& font_glyphs);

// `configuration_text` without the ligatures ("L next ligature ;" items)
// of code entries for `letters` and of others whose next glyph is one of
// them: the letters are small capitals now (f i is no fi). Every other byte
// stays.
std::string without_ligatures_of(const std::string& configuration_text, const std::set<std::string>& letters);

// The codes of `capital_of`'s letters with those of their capitals, as the
// configuration gives them (the last code entry of a name decides, as in
// kurvo).
std::map<int, int> capital_codes(const std::string& configuration_text,
                                 const std::map<std::string, std::string>& capital_of);

// kurvo's METAFONT file with the drawing of each letter's code (the keys of
// `capital_code_of`) replaced by that of its capital's code, scaled by
// `scale` (four decimals): kurvo's beginchar line of the letter stays, with
// the metrics of the AFM it read; the capital's drawing follows between
// scaledglyph and endscaledglyph, after the last character (where all the
// parts of composites are kept). The letter's own drawing stays as a part
// where it keeps one for composites, else goes.
struct ScaledCapitalsMf {
    std::string text;
    std::size_t scaled = 0;
};
ScaledCapitalsMf with_scaled_capitals_mf(const std::string& mf_text, const std::map<int, int>& capital_code_of,
                                         const std::string& scale);

}  // namespace kurvofont
