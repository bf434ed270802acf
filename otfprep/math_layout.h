// TeX's two classic layouts of a math font's glyphs, the symbol font (OMS,
// as cmsy10 and lmsy10 have it, family 2) and the extension font (OMX, as
// cmex10 and lmex10, family 3), and the placing of an OpenType math font's
// glyphs at their codes: a symbol by its Unicode value in the cmap, a size
// of a delimiter or a large operator among the MathVariants of its base
// character, a piece of an extensible delimiter among the parts of its
// base's assembly.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "math_table.h"

namespace otfprep {

enum class MathLayout { kSymbols, kExtension };

// Where the classic layout keeps a glyph's top, which the outline is moved
// to: delimiters and radicals hang from the rule thickness (TeX draws a
// radical's rule as thick as its sign's height), large operators and the
// pieces of extensible delimiters from the baseline; the others stay where
// the font draws them.
enum class MathTop { kAsDrawn, kRuleThickness, kBaseline };

// A glyph placed at a code of the layout.
struct PlacedMathGlyph {
    int code;
    std::string name;  // the layout's name for it (cmsy's and cmex's)
    GlyphId glyph;
    MathTop top;
    // A large operator: an OpenType font's advance holds its italic
    // correction, which TeX adds to the width.
    bool large_operator;
    std::optional<int> next_larger;
    std::optional<std::array<int, 4>> extensible;  // top, middle, bottom, repeater; -1 where absent
};

struct MathPlacement {
    std::vector<PlacedMathGlyph> glyphs;  // by code
    std::vector<std::string> missing;     // the layout's names the font has no glyph for
};

// Places the glyphs. `glyph_of` gives the cmap's glyph of a Unicode value
// (none when the font has none); `units_per_em` are the font's. A size of a
// delimiter is the variant whose advance is nearest the classic size (1.2,
// 1.8, 2.4 and 3 em); a large operator's text size is its base glyph, its
// display size the first variant of DisplayOperatorMinHeight or more (else
// its largest).
// Chains and recipes that name a code left empty are cut there.
MathPlacement place_math_glyphs(MathLayout layout, const MathTable& math,
                                const std::function<std::optional<GlyphId>(char32_t)>& glyph_of,
                                long units_per_em);

// The layout's coding scheme, as the TFM of cmsy10 and cmex10 names it.
const char* math_coding_scheme(MathLayout layout);

// The font parameters TeX reads from a symbol font (22) or an extension
// font (13), in ems (SLANT as a slope), from the MATH table's constants
// (in font units of `units_per_em`): the seven of a text font (no spaces,
// the quad 1 em), then for symbols num1..3, denom1..2, sup1..3, sub1..2,
// supdrop, subdrop, delim1..2 and axis_height, for the extension
// default_rule_thickness and big_op_spacing1..5. delim1 and delim2 (the
// delimiters of generalized fractions) have no constant: they are cm's 2.39
// and 1.01 em.
std::vector<double> math_parameters(MathLayout layout, const MathTable& math, double units_per_em, double slant,
                                    double x_height);

// What the property list says of a character, in ems.
struct MathCharacterMetrics {
    int code;
    double width, height, depth, italic;
    std::optional<int> next_larger;
    std::optional<std::array<int, 4>> extensible;  // top, middle, bottom, repeater; -1 where absent
    // The kern with the skew character, which moves a math accent over the
    // character: 0 for none.
    double skew_kern = 0;
};

// The skew character of a symbol font, as plain TeX sets cmsy's
// (\skewchar\tensy='60, the prime).
constexpr int kSymbolSkewCharacter = 0x30;

// Makes the metrics fit what a TFM file holds: at most 15 distinct
// heights and 15 depths besides zero, 63 italic corrections, 255 widths.
// Where there are more, they fall into that many groups of the smallest
// span that can hold them all, grouped so that they move least in sum, and
// each becomes its group's midpoint: METAFONT and pltotf would otherwise
// each round in their own way, and TeX choose other sizes of a delimiter
// from either.
void fit_tfm_limits(std::vector<MathCharacterMetrics>& characters);

// The property list (as tftopl writes one, which pltotf and kurvofont
// read): CODINGSCHEME, DESIGNSIZE 10, FONTDIMEN with the parameters under
// their names, a LIGTABLE with the kerns with the skew character, and a
// CHARACTER per entry of `characters` (in their order)
// with CHARWD, CHARHT, CHARDP and CHARIC where not zero, NEXTLARGER or
// VARCHAR. Values are written to six decimals, trailing zeros dropped.
std::string math_property_list(MathLayout layout, const std::vector<double>& parameters,
                               const std::vector<MathCharacterMetrics>& characters);

}  // namespace otfprep
