/*
 * Places OpenType MATH glyphs in the codes of TeX's symbol (cmsy) and extension (cmex) layouts and
 * writes the result as a TeX property list. Two static slot tables give each code its Unicode
 * value and how its glyph is derived: cmap glyph, nearest size variant, display operator variant
 * or assembly part. place_math_glyphs resolves every slot, then keeps chains and extensible
 * recipes only between codes that got a glyph. math_parameters turns MATH constants into
 * fontdimens, fit_tfm_limits squeezes the metrics into TFM's limits on distinct values, and
 * math_property_list writes the parameters and metrics.
 */
#include "math_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>

namespace otfprep {

namespace {

// How a code's glyph is found.
enum class Source {
    kCharacter,   // the cmap's glyph (the first Unicode value the font has)
    kSize,        // the vertical variant nearest `size` ems
    kWide,        // the horizontal variant nearest `size` ems
    kTextOperator,     // a large operator's base glyph
    kDisplayOperator,  // its first variant of DisplayOperatorMinHeight or more
    kPartTop,     // a part of the vertical assembly
    kPartMiddle,
    kPartBottom,
    kPartExtender,
};

// One code of a layout: its name, the Unicode values its search starts from, how the glyph is
// derived, and its chain and recipe as codes of the same layout, which place_math_glyphs drops
// where those codes got no glyph.
struct Slot {
    int code;
    const char* name;
    char32_t unicode;
    char32_t other_unicode;  // another Unicode value for the same character; 0: none
    Source source;
    double size;  // ems, for kSize and kWide
    MathTop top;
    int next_larger;  // -1: none
    std::array<int, 4> recipe;  // top, middle, bottom, repeater; all -1: none
};

// With recipe[3] at -1, place_math_glyphs gives the slot no extensible.
constexpr std::array<int, 4> kNoRecipe = {-1, -1, -1, -1};

// A character slot drawn as is, with no chain and no recipe.
Slot symbol(int code, const char* name, char32_t unicode, char32_t other = 0) {
    return Slot{code, name, unicode, other, Source::kCharacter, 0, MathTop::kAsDrawn, -1, kNoRecipe};
}

// cmsy10's layout (lmsy10 has the same codes).
const std::vector<Slot>& symbol_slots() {
    // Built on the first call and kept. Codes ascend, with 0x37 left out.
    static const std::vector<Slot> slots = [] {
        std::vector<Slot> s = {
            symbol(0x00, "minus", 0x2212),           symbol(0x01, "periodcentered", 0x22C5, 0x00B7),
            symbol(0x02, "multiply", 0x00D7),        symbol(0x03, "asteriskmath", 0x2217),
            symbol(0x04, "divide", 0x00F7),          symbol(0x05, "diamondmath", 0x22C4),
            symbol(0x06, "plusminus", 0x00B1),       symbol(0x07, "minusplus", 0x2213),
            symbol(0x08, "circleplus", 0x2295),      symbol(0x09, "circleminus", 0x2296),
            symbol(0x0A, "circlemultiply", 0x2297),  symbol(0x0B, "circledivide", 0x2298),
            symbol(0x0C, "circledot", 0x2299),       symbol(0x0D, "circlecopyrt", 0x25EF),
            symbol(0x0E, "openbullet", 0x2218),      symbol(0x0F, "bullet", 0x2219),
            symbol(0x10, "equivasymptotic", 0x224D), symbol(0x11, "equivalence", 0x2261),
            symbol(0x12, "reflexsubset", 0x2286),    symbol(0x13, "reflexsuperset", 0x2287),
            symbol(0x14, "lessequal", 0x2264),       symbol(0x15, "greaterequal", 0x2265),
            symbol(0x16, "precedesequal", 0x2AAF, 0x227C), symbol(0x17, "followsequal", 0x2AB0, 0x227D),
            symbol(0x18, "similar", 0x223C),         symbol(0x19, "approxequal", 0x2248),
            symbol(0x1A, "propersubset", 0x2282),    symbol(0x1B, "propersuperset", 0x2283),
            symbol(0x1C, "lessmuch", 0x226A),        symbol(0x1D, "greatermuch", 0x226B),
            symbol(0x1E, "precedes", 0x227A),        symbol(0x1F, "follows", 0x227B),
            symbol(0x20, "arrowleft", 0x2190),       symbol(0x21, "arrowright", 0x2192),
            symbol(0x22, "arrowup", 0x2191),         symbol(0x23, "arrowdown", 0x2193),
            symbol(0x24, "arrowboth", 0x2194),       symbol(0x25, "arrownortheast", 0x2197),
            symbol(0x26, "arrowsoutheast", 0x2198),  symbol(0x27, "similarequal", 0x2243),
            symbol(0x28, "arrowdblleft", 0x21D0),    symbol(0x29, "arrowdblright", 0x21D2),
            symbol(0x2A, "arrowdblup", 0x21D1),      symbol(0x2B, "arrowdbldown", 0x21D3),
            symbol(0x2C, "arrowdblboth", 0x21D4),    symbol(0x2D, "arrownorthwest", 0x2196),
            symbol(0x2E, "arrowsouthwest", 0x2199),  symbol(0x2F, "proportional", 0x221D),
            symbol(0x30, "prime", 0x2032),           symbol(0x31, "infinity", 0x221E),
            symbol(0x32, "element", 0x2208),         symbol(0x33, "owner", 0x220B),
            symbol(0x34, "triangle", 0x25B3),        symbol(0x35, "triangleinv", 0x25BD),
            // 0x37, the bar that \mapsto sets before an arrow, is no
            // character of Unicode's (U+21A6 is the whole arrow): it stays empty.
            symbol(0x36, "negationslash", 0x0338),
            symbol(0x38, "universal", 0x2200),       symbol(0x39, "existential", 0x2203),
            symbol(0x3A, "logicalnot", 0x00AC),      symbol(0x3B, "emptyset", 0x2205),
            symbol(0x3C, "Rfractur", 0x211C),        symbol(0x3D, "Ifractur", 0x2111),
            symbol(0x3E, "latticetop", 0x22A4),      symbol(0x3F, "perpendicular", 0x22A5),
            symbol(0x40, "aleph", 0x2135),
        };
        // The calligraphic capitals: Unicode's script capitals, eight of
        // them in the Letterlike Symbols block.
        static const char* const letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                              "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
        // Each pair is a place in `letters` (0 for A) and the code point used for that letter
        // instead of the default one.
        static const std::pair<int, char32_t> letterlike[] = {{1, 0x212C}, {4, 0x2130}, {5, 0x2131}, {7, 0x210B},
                                                              {8, 0x2110}, {11, 0x2112}, {12, 0x2133}, {17, 0x211B}};
        for (int i = 0; i < 26; ++i) {
            // By default letter i takes 0x1D49C + i; A keeps 0x1D49C, while B (i = 1) is
            // overridden by its pair to 0x212C.
            char32_t unicode = 0x1D49C + static_cast<char32_t>(i);
            for (const auto& [index, value] : letterlike)
                if (index == i) unicode = value;
            // The letters take codes 0x41 to 0x5A in order.
            s.push_back(symbol(0x41 + i, letters[i], unicode));
        }
        const std::vector<Slot> rest = {
            symbol(0x5B, "union", 0x222A),           symbol(0x5C, "intersection", 0x2229),
            symbol(0x5D, "unionmulti", 0x228E),      symbol(0x5E, "logicaland", 0x2227),
            symbol(0x5F, "logicalor", 0x2228),       symbol(0x60, "turnstileleft", 0x22A2),
            symbol(0x61, "turnstileright", 0x22A3),  symbol(0x62, "floorleft", 0x230A),
            symbol(0x63, "floorright", 0x230B),      symbol(0x64, "ceilingleft", 0x2308),
            symbol(0x65, "ceilingright", 0x2309),    symbol(0x66, "braceleft", 0x007B),
            symbol(0x67, "braceright", 0x007D),      symbol(0x68, "angbracketleft", 0x27E8, 0x2329),
            symbol(0x69, "angbracketright", 0x27E9, 0x232A), symbol(0x6A, "bar", 0x2223, 0x007C),
            symbol(0x6B, "bardbl", 0x2225, 0x2016),  symbol(0x6C, "arrowbothv", 0x2195),
            symbol(0x6D, "arrowdblbothv", 0x21D5),   symbol(0x6E, "backslash", 0x005C, 0x2216),
            symbol(0x6F, "wreathproduct", 0x2240),
            Slot{0x70, "radical", 0x221A, 0, Source::kCharacter, 0, MathTop::kRuleThickness, -1, kNoRecipe},
            symbol(0x71, "coproduct", 0x2A3F),       symbol(0x72, "nabla", 0x2207),
            symbol(0x73, "integral", 0x222B),        symbol(0x74, "unionsq", 0x2294),
            symbol(0x75, "intersectionsq", 0x2293),  symbol(0x76, "subsetsqequal", 0x2291),
            symbol(0x77, "supersetsqequal", 0x2292), symbol(0x78, "section", 0x00A7),
            symbol(0x79, "dagger", 0x2020),          symbol(0x7A, "daggerdbl", 0x2021),
            symbol(0x7B, "paragraph", 0x00B6),       symbol(0x7C, "club", 0x2663),
            symbol(0x7D, "diamond", 0x2662),         symbol(0x7E, "heart", 0x2661),
            symbol(0x7F, "spade", 0x2660),
        };
        // Appended after the letters, so the codes keep ascending from 0x5B.
        s.insert(s.end(), rest.begin(), rest.end());
        return s;
    }();
    return slots;
}

// A delimiter's four sizes (1.2, 1.8, 2.4 and 3 em, hanging from the rule
// thickness), each leading to the next; the last to `after` (-1: none).
void delimiter(std::vector<Slot>& s, char32_t unicode, char32_t other, const std::array<int, 4>& codes,
               const std::array<const char*, 4>& names, int after) {
    // find_glyph multiplies these by units_per_em, so at 1000 units the first size asks for the
    // variant nearest 1200 units.
    static const double sizes[] = {1.2, 1.8, 2.4, 3.0};
    // Each size chains to the following code and the fourth to `after`. For the left parenthesis
    // that is 0x00, 0x10, 0x12, 0x20 and then 0x30.
    for (int i = 0; i < 4; ++i)
        s.push_back(Slot{codes[i], names[i], unicode, other, Source::kSize, sizes[i], MathTop::kRuleThickness,
                         i < 3 ? codes[i + 1] : after, kNoRecipe});
}

// The text size is the base glyph, chained to the display code; the display size ends the chain.
void operators(std::vector<Slot>& s, char32_t unicode, int text, const char* text_name, int display,
               const char* display_name) {
    s.push_back(Slot{text, text_name, unicode, 0, Source::kTextOperator, 0, MathTop::kBaseline, display, kNoRecipe});
    s.push_back(Slot{display, display_name, unicode, 0, Source::kDisplayOperator, 0, MathTop::kBaseline, -1, kNoRecipe});
}

// One part of an assembly, with `recipe` giving the codes TeX stacks when this code ends a chain.
// A recipe holding only its own code as repeater makes the piece extensible by repetition.
void piece(std::vector<Slot>& s, int code, const char* name, char32_t unicode, char32_t other, Source part,
           std::array<int, 4> recipe = kNoRecipe, MathTop top = MathTop::kBaseline) {
    s.push_back(Slot{code, name, unicode, other, part, 0, top, -1, recipe});
}

// Three widths chained first, first + 1, first + 2, each taken from the horizontal constructions
// at width times units_per_em.
void wide(std::vector<Slot>& s, char32_t unicode, int first, const std::array<const char*, 3>& names) {
    static const double widths[] = {0.5556, 1.0, 1.4444};
    for (int i = 0; i < 3; ++i)
        s.push_back(Slot{first + i, names[i], unicode, 0, Source::kWide, widths[i], MathTop::kAsDrawn,
                         i < 2 ? first + i + 1 : -1, kNoRecipe});
}

// cmex10's layout (lmex10 has the same codes), with its chains and recipes.
const std::vector<Slot>& extension_slots() {
    // Slots are appended by group, not by code, which is why place_math_glyphs sorts its result.
    static const std::vector<Slot> slots = [] {
        std::vector<Slot> s;
        delimiter(s, 0x0028, 0, {0x00, 0x10, 0x12, 0x20}, {"parenleftbig", "parenleftBig", "parenleftbigg", "parenleftBigg"}, 0x30);
        delimiter(s, 0x0029, 0, {0x01, 0x11, 0x13, 0x21}, {"parenrightbig", "parenrightBig", "parenrightbigg", "parenrightBigg"}, 0x31);
        delimiter(s, 0x005B, 0, {0x02, 0x68, 0x14, 0x22}, {"bracketleftbig", "bracketleftBig", "bracketleftbigg", "bracketleftBigg"}, 0x32);
        delimiter(s, 0x005D, 0, {0x03, 0x69, 0x15, 0x23}, {"bracketrightbig", "bracketrightBig", "bracketrightbigg", "bracketrightBigg"}, 0x33);
        delimiter(s, 0x230A, 0, {0x04, 0x6A, 0x16, 0x24}, {"floorleftbig", "floorleftBig", "floorleftbigg", "floorleftBigg"}, 0x34);
        delimiter(s, 0x230B, 0, {0x05, 0x6B, 0x17, 0x25}, {"floorrightbig", "floorrightBig", "floorrightbigg", "floorrightBigg"}, 0x35);
        delimiter(s, 0x2308, 0, {0x06, 0x6C, 0x18, 0x26}, {"ceilingleftbig", "ceilingleftBig", "ceilingleftbigg", "ceilingleftBigg"}, 0x36);
        delimiter(s, 0x2309, 0, {0x07, 0x6D, 0x19, 0x27}, {"ceilingrightbig", "ceilingrightBig", "ceilingrightbigg", "ceilingrightBigg"}, 0x37);
        delimiter(s, 0x007B, 0, {0x08, 0x6E, 0x1A, 0x28}, {"braceleftbig", "braceleftBig", "braceleftbigg", "braceleftBigg"}, 0x38);
        delimiter(s, 0x007D, 0, {0x09, 0x6F, 0x1B, 0x29}, {"bracerightbig", "bracerightBig", "bracerightbigg", "bracerightBigg"}, 0x39);
        // The angle brackets and slashes end at their fourth size (-1), with no extensible after
        // them.
        delimiter(s, 0x27E8, 0x2329, {0x0A, 0x44, 0x1C, 0x2A}, {"angbracketleftbig", "angbracketleftBig", "angbracketleftbigg", "angbracketleftBigg"}, -1);
        delimiter(s, 0x27E9, 0x232A, {0x0B, 0x45, 0x1D, 0x2B}, {"angbracketrightbig", "angbracketrightBig", "angbracketrightbigg", "angbracketrightBigg"}, -1);
        delimiter(s, 0x002F, 0x2215, {0x0E, 0x2E, 0x1E, 0x2C}, {"slashbig", "slashBig", "slashbigg", "slashBigg"}, -1);
        delimiter(s, 0x005C, 0x2216, {0x0F, 0x2F, 0x1F, 0x2D}, {"backslashbig", "backslashBig", "backslashbigg", "backslashBigg"}, -1);
        // The radical's chain ends at 0x74, whose recipe stacks 0x76 on the repeater 0x75 above
        // 0x74.
        delimiter(s, 0x221A, 0, {0x70, 0x71, 0x72, 0x73}, {"radicalbig", "radicalBig", "radicalbigg", "radicalBigg"}, 0x74);

        const Source top = Source::kPartTop, mid = Source::kPartMiddle, bot = Source::kPartBottom,
                     ext = Source::kPartExtender;
        piece(s, 0x0C, "vextendsingle", 0x2223, 0x007C, ext, {-1, -1, -1, 0x0C});
        piece(s, 0x0D, "vextenddouble", 0x2225, 0x2016, ext, {-1, -1, -1, 0x0D});
        // parenlefttp's recipe is top 0x30, bottom 0x40 and repeater 0x42, used when the
        // parenthesis chain reaches 0x30.
        piece(s, 0x30, "parenlefttp", 0x0028, 0, top, {0x30, -1, 0x40, 0x42});
        piece(s, 0x31, "parenrighttp", 0x0029, 0, top, {0x31, -1, 0x41, 0x43});
        piece(s, 0x32, "bracketlefttp", 0x005B, 0, top, {0x32, -1, 0x34, 0x36});
        piece(s, 0x33, "bracketrighttp", 0x005D, 0, top, {0x33, -1, 0x35, 0x37});
        piece(s, 0x34, "bracketleftbt", 0x005B, 0, bot, {-1, -1, 0x34, 0x36});
        piece(s, 0x35, "bracketrightbt", 0x005D, 0, bot, {-1, -1, 0x35, 0x37});
        piece(s, 0x36, "bracketleftex", 0x005B, 0, ext, {0x32, -1, -1, 0x36});
        piece(s, 0x37, "bracketrightex", 0x005D, 0, ext, {0x33, -1, -1, 0x37});
        piece(s, 0x38, "bracelefttp", 0x007B, 0, top, {0x38, 0x3C, 0x3A, 0x3E});
        piece(s, 0x39, "bracerighttp", 0x007D, 0, top, {0x39, 0x3D, 0x3B, 0x3E});
        piece(s, 0x3A, "braceleftbt", 0x007B, 0, bot, {0x38, -1, 0x3A, 0x3E});
        piece(s, 0x3B, "bracerightbt", 0x007D, 0, bot, {0x39, -1, 0x3B, 0x3E});
        piece(s, 0x3C, "braceleftmid", 0x007B, 0, mid, {-1, -1, -1, 0x3F});
        piece(s, 0x3D, "bracerightmid", 0x007D, 0, mid, {-1, -1, -1, 0x77});
        piece(s, 0x3E, "braceex", 0x007B, 0, ext, {-1, -1, -1, 0x3E});
        piece(s, 0x3F, "arrowvertex", 0x2191, 0x2195, ext, {0x78, -1, 0x79, 0x3F});
        piece(s, 0x40, "parenleftbt", 0x0028, 0, bot, {0x38, -1, 0x3B, 0x3E});
        piece(s, 0x41, "parenrightbt", 0x0029, 0, bot, {0x39, -1, 0x3A, 0x3E});
        piece(s, 0x42, "parenleftex", 0x0028, 0, ext, {-1, -1, -1, 0x42});
        piece(s, 0x43, "parenrightex", 0x0029, 0, ext, {-1, -1, -1, 0x43});
        piece(s, 0x74, "radicalbt", 0x221A, 0, bot, {0x76, -1, 0x74, 0x75});
        piece(s, 0x75, "radicalvertex", 0x221A, 0, ext);
        // The radical's top piece hangs from the rule thickness, as the radical sizes do.
        piece(s, 0x76, "radicaltp", 0x221A, 0, top, kNoRecipe, MathTop::kRuleThickness);
        piece(s, 0x77, "arrowvertexdbl", 0x21D1, 0x21D5, ext, {0x7E, -1, 0x7F, 0x77});
        piece(s, 0x78, "arrowtp", 0x2191, 0x2195, top, {0x78, -1, -1, 0x3F});
        piece(s, 0x79, "arrowbt", 0x2193, 0x2195, bot, {-1, -1, 0x79, 0x3F});
        piece(s, 0x7E, "arrowdbltp", 0x21D1, 0x21D5, top, {0x7E, -1, -1, 0x77});
        piece(s, 0x7F, "arrowdblbt", 0x21D3, 0x21D5, bot, {-1, -1, 0x7F, 0x77});

        // Text and display codes differ by one, except summation through logical or, whose two
        // ranges lie eight apart.
        operators(s, 0x2A06, 0x46, "unionsqtext", 0x47, "unionsqdisplay");
        operators(s, 0x222E, 0x48, "contintegraltext", 0x49, "contintegraldisplay");
        operators(s, 0x2A00, 0x4A, "circledottext", 0x4B, "circledotdisplay");
        operators(s, 0x2A01, 0x4C, "circleplustext", 0x4D, "circleplusdisplay");
        operators(s, 0x2A02, 0x4E, "circlemultiplytext", 0x4F, "circlemultiplydisplay");
        operators(s, 0x2211, 0x50, "summationtext", 0x58, "summationdisplay");
        operators(s, 0x220F, 0x51, "producttext", 0x59, "productdisplay");
        operators(s, 0x222B, 0x52, "integraltext", 0x5A, "integraldisplay");
        operators(s, 0x22C3, 0x53, "uniontext", 0x5B, "uniondisplay");
        operators(s, 0x22C2, 0x54, "intersectiontext", 0x5C, "intersectiondisplay");
        operators(s, 0x2A04, 0x55, "unionmultitext", 0x5D, "unionmultidisplay");
        operators(s, 0x22C0, 0x56, "logicalandtext", 0x5E, "logicalanddisplay");
        operators(s, 0x22C1, 0x57, "logicalortext", 0x5F, "logicalordisplay");
        operators(s, 0x2210, 0x60, "coproducttext", 0x61, "coproductdisplay");
        // The hat sizes take 0x62 to 0x64 and the tilde sizes 0x65 to 0x67.
        wide(s, 0x0302, 0x62, {"hatwide", "hatwider", "hatwidest"});
        wide(s, 0x0303, 0x65, {"tildewide", "tildewider", "tildewidest"});
        // 0x7A to 0x7D, the quarters of horizontal braces that plain TeX's
        // \downbracefill draws with, have no counterpart among Unicode's
        // assemblies: they stay empty.
        return s;
    }();
    return slots;
}

// Keeps the first variant with the least distance from `advance`; the strict test leaves ties to
// the earlier one. For example, advances 1000, 1500 and 1900 against 1800 are 800, 300 and 100
// away, so the third wins. No variants give nullopt.
std::optional<GlyphId> nearest_variant(const MathConstruction& construction, double advance) {
    std::optional<GlyphId> best;
    double distance = 0;
    for (const MathVariant& v : construction.variants) {
        const double d = std::fabs(static_cast<double>(v.advance) - advance);
        if (!best || d < distance) {
            best = v.glyph;
            distance = d;
        }
    }
    return best;
}

// The MATH table lists parts from bottom to top. The bottom is the first part and the top the last
// of two or more, each only if it is not an extender. The middle is the first non-extender
// strictly between them, and an extender request takes the first extender. A position held by an
// extender gives nullopt.
std::optional<GlyphId> part(const MathConstruction& construction, Source which) {
    const std::vector<MathPart>& parts = construction.parts;
    if (parts.empty()) return std::nullopt;
    switch (which) {
        case Source::kPartBottom:
            if (!parts.front().extender) return parts.front().glyph;
            break;
        case Source::kPartTop:
            // Needing two parts keeps a one-part assembly from being both bottom and top.
            if (!parts.back().extender && parts.size() > 1) return parts.back().glyph;
            break;
        case Source::kPartMiddle:
            // With parts bottom, extender, middle, extender, top this finds index 2.
            for (std::size_t i = 1; i + 1 < parts.size(); ++i)
                if (!parts[i].extender) return parts[i].glyph;
            break;
        default:
            for (const MathPart& p : parts)
                if (p.extender) return p.glyph;
    }
    return std::nullopt;
}

// Tries `unicode`, then `other_unicode`. A value the cmap lacks, a base with no construction in
// the needed direction, or a construction without the wanted variant or part falls through to the
// next value. Returns nullopt once both are spent.
std::optional<GlyphId> find_glyph(const Slot& slot, const MathTable& math,
                                  const std::function<std::optional<GlyphId>(char32_t)>& glyph_of,
                                  long units_per_em) {
    for (const char32_t unicode : {slot.unicode, slot.other_unicode}) {
        if (unicode == 0) continue;
        const std::optional<GlyphId> base = glyph_of(unicode);
        if (!base) continue;
        if (slot.source == Source::kCharacter || slot.source == Source::kTextOperator) return base;
        // Only the wide slots use horizontal constructions; sizes, operators and parts use
        // vertical ones.
        const auto& constructions = slot.source == Source::kWide ? math.horizontal : math.vertical;
        const auto found = constructions.find(*base);
        if (found == constructions.end()) continue;
        std::optional<GlyphId> glyph;
        if (slot.source == Source::kSize || slot.source == Source::kWide) {
            glyph = nearest_variant(found->second, slot.size * static_cast<double>(units_per_em));
        } else if (slot.source == Source::kDisplayOperator) {
            const std::vector<MathVariant>& variants = found->second.variants;
            // Takes the first variant in table order that reaches the minimum. Once `glyph` is
            // set, later variants cannot replace it.
            for (const MathVariant& v : variants)
                if (!glyph && v.advance >= math.constant(MathConstant::DisplayOperatorMinHeight)) glyph = v.glyph;
            // Fonts whose minimum no variant reaches (STIX Two Math's 1.8
            // em) get their largest.
            if (!glyph && variants.size() > 1) glyph = variants.back().glyph;
        } else {
            glyph = part(found->second, slot.source);
        }
        if (glyph) return glyph;
    }
    return std::nullopt;
}

}  // namespace

// The CODINGSCHEME that math_property_list writes first.
const char* math_coding_scheme(MathLayout layout) {
    return layout == MathLayout::kSymbols ? "TEX MATH SYMBOLS" : "TEX MATH EXTENSION";
}

// Two passes. The first finds each slot's glyph, lists the names of those without one in `missing`
// and marks the codes placed. The second needs that full set to build each entry, dropping links
// to empty codes. If 0x20 got no glyph, 0x12 loses its next_larger and its chain stops there.
MathPlacement place_math_glyphs(MathLayout layout, const MathTable& math,
                                const std::function<std::optional<GlyphId>(char32_t)>& glyph_of,
                                long units_per_em) {
    const std::vector<Slot>& slots = layout == MathLayout::kSymbols ? symbol_slots() : extension_slots();
    MathPlacement placement;
    // Indexed by code; every code of both layouts is below 0x80.
    std::array<bool, 256> placed{};
    std::vector<const Slot*> used;
    std::map<int, GlyphId> glyphs;
    for (const Slot& slot : slots) {
        const std::optional<GlyphId> glyph = find_glyph(slot, math, glyph_of, units_per_em);
        if (!glyph) {
            placement.missing.push_back(slot.name);
            continue;
        }
        placed[static_cast<std::size_t>(slot.code)] = true;
        glyphs[slot.code] = *glyph;
        used.push_back(&slot);
    }
    // A code counts only if it is nonnegative and got a glyph, so -1 never counts.
    const auto kept = [&placed](int code) { return code >= 0 && placed[static_cast<std::size_t>(code)]; };
    for (const Slot* slot : used) {
        const bool large_operator =
            slot->source == Source::kTextOperator || slot->source == Source::kDisplayOperator;
        PlacedMathGlyph p{slot->code, slot->name, glyphs[slot->code], slot->top, large_operator, std::nullopt, std::nullopt};
        if (kept(slot->next_larger)) p.next_larger = slot->next_larger;
        // A recipe needs its repeater; a missing end piece is left out.
        if (kept(slot->recipe[3])) {
            std::array<int, 4> recipe = slot->recipe;
            for (int& code : recipe)
                if (!kept(code)) code = -1;
            p.extensible = recipe;
        }
        placement.glyphs.push_back(std::move(p));
    }
    // The extension slots are built out of code order, and the property list expects characters by
    // code.
    std::sort(placement.glyphs.begin(), placement.glyphs.end(),
              [](const PlacedMathGlyph& a, const PlacedMathGlyph& b) { return a.code < b.code; });
    return placement;
}

// Fontdimens in ems. The first seven are slant, zero space, stretch and shrink, x_height, a quad
// of 1 and zero extra space. Then come fifteen symbol or six extension parameters, each MATH
// constant divided by units_per_em, so an AxisHeight of 250 at 1000 units gives 0.25. The order
// must match the names in math_property_list.
std::vector<double> math_parameters(MathLayout layout, const MathTable& math, double units_per_em, double slant,
                                    double x_height) {
    const auto em = [&](MathConstant c) { return static_cast<double>(math.constant(c)) / units_per_em; };
    std::vector<double> p = {slant, 0, 0, 0, x_height, 1, 0};
    using C = MathConstant;
    if (layout == MathLayout::kSymbols) {
        // SUP1 and SUP2 share SuperscriptShiftUp, SUB1 and SUB2 share SubscriptShiftDown, and
        // DELIM1 and DELIM2 are fixed values, not read from the table.
        const std::vector<double> symbols = {
            em(C::FractionNumeratorDisplayStyleShiftUp), em(C::FractionNumeratorShiftUp), em(C::StackTopShiftUp),
            em(C::FractionDenominatorDisplayStyleShiftDown), em(C::FractionDenominatorShiftDown),
            em(C::SuperscriptShiftUp), em(C::SuperscriptShiftUp), em(C::SuperscriptShiftUpCramped),
            em(C::SubscriptShiftDown), em(C::SubscriptShiftDown), em(C::SuperscriptBaselineDropMax),
            em(C::SubscriptBaselineDropMin), 2.39, 1.01, em(C::AxisHeight)};
        p.insert(p.end(), symbols.begin(), symbols.end());
    } else {
        const std::vector<double> extension = {em(C::FractionRuleThickness), em(C::UpperLimitGapMin),
                                               em(C::LowerLimitGapMin), em(C::UpperLimitBaselineRiseMin),
                                               em(C::LowerLimitBaselineDropMin), em(C::StretchStackGapAboveMin)};
        p.insert(p.end(), extension.begin(), extension.end());
    }
    return p;
}

namespace {

// Six decimals, negative zero written as zero, trailing zeros cut while keeping one digit after
// the point. So 0.25 stays 0.25, 2 gives 2.0 and -0.0000001 gives 0.0.
std::string real(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", value);
    std::string s = text;
    if (s == "-0.000000") s = "0.000000";
    while (s.back() == '0' && s[s.size() - 2] != '.') s.pop_back();
    return s;
}

// Property lists write character codes in octal after O: code 0x41 gives 101.
std::string octal(int code) {
    char text[16];
    std::snprintf(text, sizeof text, "%o", code);
    return text;
}

}  // namespace

namespace {

// At most `limit` distinct nonzero values among `values`: the smallest
// span that lets `limit` groups hold them all, then of the groupings within
// that span the one that moves the values least in sum (so that values that
// need not move stay as they are), each value becoming its group's midpoint.
void limit_distinct(const std::vector<double*>& values, std::size_t limit) {
    // Zeros are neither counted nor moved, since a TFM table's first entry is always zero.
    std::vector<double> sorted;
    for (const double* v : values)
        if (*v != 0) sorted.push_back(*v);
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    const std::size_t n = sorted.size();
    // Within the limit already: nothing moves.
    if (n <= limit) return;
    // The fewest groups of values within `span` of their group's first.
    const auto group_count = [&sorted](double span) {
        std::size_t count = 0;
        double first = 0;
        for (std::size_t i = 0; i < sorted.size(); ++i)
            if (i == 0 || sorted[i] - first > span) ++count, first = sorted[i];
        return count;
    };
    // The least sufficient span is always the distance between two of the values, so only those
    // distances are candidates.
    std::vector<double> spans;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) spans.push_back(sorted[j] - sorted[i]);
    std::sort(spans.begin(), spans.end());
    // group_count never rises as the span grows, so a binary search finds the first candidate span
    // that needs at most `limit` groups.
    std::size_t low = 0, high = spans.size() - 1;  // the largest span always does: one group
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        if (group_count(spans[middle]) <= limit) high = middle;
        else low = middle + 1;
    }
    // For values 1, 2, 3, 10 with limit 2, span 1 needs three groups and span 2 needs two, so the
    // span is 2.
    const double span = spans[low];
    // cost[k][i]: the least movement of the first i values in k groups;
    // start[k][i]: where the last of those groups begins.
    const double none = std::numeric_limits<double>::infinity();
    // A group's values all move to the midpoint of its extremes; the cost is the sum of their
    // distances from it.
    const auto movement = [&sorted](std::size_t from, std::size_t to) {  // the group [from, to)
        const double middle = (sorted[from] + sorted[to - 1]) / 2;
        double sum = 0;
        for (std::size_t i = from; i < to; ++i) sum += std::fabs(sorted[i] - middle);
        return sum;
    };
    std::vector<std::vector<double>> cost(limit + 1, std::vector<double>(n + 1, none));
    std::vector<std::vector<std::size_t>> start(limit + 1, std::vector<std::size_t>(n + 1, 0));
    cost[0][0] = 0;
    for (std::size_t k = 1; k <= limit; ++k)
        for (std::size_t i = 1; i <= n; ++i)
            for (std::size_t j = i; j-- > 0 && sorted[i - 1] - sorted[j] <= span;) {
                // Unreachable states, such as k-1 groups holding more values than the span allows,
                // are skipped.
                if (cost[k - 1][j] == none) continue;
                const double c = cost[k - 1][j] + movement(j, i);
                // j descends, so the strict test keeps the shortest last group among equal costs.
                if (c < cost[k][i]) cost[k][i] = c, start[k][i] = j;
            }
    // Picks the group count with the least total movement, fewer groups winning ties. A single
    // group that exceeds the span costs infinity and is passed over.
    std::size_t groups = 1;
    for (std::size_t k = 1; k <= limit; ++k)
        if (cost[k][n] < cost[groups][n]) groups = k;
    // In the example, the groups 1, 2, 3 and 10 move 1 and 3 to 2 and leave 2 and 10 as they are:
    // a cost of 2.
    std::map<double, double> moved;
    // Walks back from the last value through `start`, one group per step, until every value has
    // its midpoint.
    for (std::size_t k = groups, i = n; k > 0; i = start[k][i], --k) {
        const std::size_t from = start[k][i];
        for (std::size_t v = from; v < i; ++v) moved[sorted[v]] = (sorted[from] + sorted[i - 1]) / 2;
    }
    for (double* v : values)
        if (*v != 0) *v = moved.at(*v);
}

}  // namespace

// Each dimension is fitted on its own, to the sizes of the TFM format's tables less their zero
// entry: 256 widths, 16 heights, 16 depths and 64 italic corrections. The pointers point into
// `characters`, which must not be resized while they are used.
void fit_tfm_limits(std::vector<MathCharacterMetrics>& characters) {
    std::vector<double*> widths, heights, depths, italics;
    for (MathCharacterMetrics& c : characters) {
        widths.push_back(&c.width);
        heights.push_back(&c.height);
        depths.push_back(&c.depth);
        italics.push_back(&c.italic);
    }
    limit_distinct(widths, 255);
    limit_distinct(heights, 15);
    limit_distinct(depths, 15);
    limit_distinct(italics, 63);
}

// Writes the coding scheme, a design size of 10 and the FONTDIMEN list, then a LIGTABLE of skew
// kerns and one CHARACTER block per character in the order given.
std::string math_property_list(MathLayout layout, const std::vector<double>& parameters,
                               const std::vector<MathCharacterMetrics>& characters) {
    static const char* const text_names[] = {"SLANT", "SPACE", "STRETCH", "SHRINK", "XHEIGHT", "QUAD", "EXTRASPACE"};
    static const char* const symbol_names[] = {"NUM1", "NUM2", "NUM3", "DENOM1", "DENOM2", "SUP1", "SUP2", "SUP3",
                                               "SUB1", "SUB2", "SUPDROP", "SUBDROP", "DELIM1", "DELIM2", "AXISHEIGHT"};
    static const char* const extension_names[] = {"DEFAULTRULETHICKNESS", "BIGOPSPACING1", "BIGOPSPACING2",
                                                  "BIGOPSPACING3", "BIGOPSPACING4", "BIGOPSPACING5"};
    std::string pl = std::string("(CODINGSCHEME ") + math_coding_scheme(layout) + ")\n(DESIGNSIZE R 10.0)\n(FONTDIMEN\n";
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        std::string name;
        // Parameters past the named ones are written by number. The sixteenth symbol parameter (i
        // = 22) becomes PARAMETER D 23.
        if (i < 7) name = text_names[i];
        else if (layout == MathLayout::kSymbols && i - 7 < 15) name = symbol_names[i - 7];
        else if (layout == MathLayout::kExtension && i - 7 < 6) name = extension_names[i - 7];
        else name = "PARAMETER D " + std::to_string(i + 1);
        pl += "   (" + name + " R " + real(parameters[i]) + ")\n";
    }
    pl += "   )\n";
    std::string kerns;
    for (const MathCharacterMetrics& c : characters)
        if (c.skew_kern != 0)
            kerns += "   (LABEL O " + octal(c.code) + ")\n   (KRN O " + octal(kSymbolSkewCharacter) + " R " +
                     real(c.skew_kern) + ")\n   (STOP)\n";
    // The LIGTABLE is written only when some character has a skew kern: each kerns against
    // kSymbolSkewCharacter.
    if (!kerns.empty()) pl += "(LIGTABLE\n" + kerns + "   )\n";
    for (const MathCharacterMetrics& c : characters) {
        // The width is always written; height, depth and italic correction only when nonzero.
        pl += "(CHARACTER O " + octal(c.code) + "\n   (CHARWD R " + real(c.width) + ")\n";
        if (c.height != 0) pl += "   (CHARHT R " + real(c.height) + ")\n";
        if (c.depth != 0) pl += "   (CHARDP R " + real(c.depth) + ")\n";
        if (c.italic != 0) pl += "   (CHARIC R " + real(c.italic) + ")\n";
        if (c.next_larger) pl += "   (NEXTLARGER O " + octal(*c.next_larger) + ")\n";
        if (c.extensible) {
            static const char* const parts[] = {"TOP", "MID", "BOT", "REP"};
            pl += "   (VARCHAR\n";
            // Pieces at -1 are left out; place_math_glyphs always leaves a repeater in a recipe it
            // keeps.
            for (int i = 0; i < 4; ++i)
                if ((*c.extensible)[i] >= 0) pl += std::string("      (") + parts[i] + " O " + octal((*c.extensible)[i]) + ")\n";
            pl += "      )\n";
        }
        pl += "   )\n";
    }
    return pl;
}

}  // namespace otfprep
