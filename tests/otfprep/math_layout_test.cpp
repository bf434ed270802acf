// The placing of a math font's glyphs at the codes of TeX's layouts, on a
// MathTable made in the test: which variant a size takes, where chains and
// recipes are cut, the display operators; and the fitting of heights and
// depths into what a TFM file holds.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "math_layout.h"

namespace {

using otfprep::GlyphId;
using otfprep::MathLayout;
using otfprep::PlacedMathGlyph;

// U+0028 is glyph 1 with variants 10 (1.1 em), 11 (1.25 em) and 12 (3 em)
// and parts 20 (bottom), 21 (extender), 22 (top); U+2211 is glyph 2 with
// variants 2 (1 em) and 30 (1.2 em), below a DisplayOperatorMinHeight of
// 1.3 em; U+222B is glyph 3 with variants 3 and 31 (2.2 em).
otfprep::MathTable table() {
    otfprep::MathTable math;
    math.constants[static_cast<std::size_t>(otfprep::MathConstant::DisplayOperatorMinHeight)] = 1300;
    math.vertical[1] = {{{1, 1000}, {10, 1100}, {11, 1250}, {12, 3000}}, {{20, false}, {21, true}, {22, false}}};
    math.vertical[2] = {{{2, 1000}, {30, 1200}}, {}};
    math.vertical[3] = {{{3, 1100}, {31, 2200}}, {}};
    return math;
}

std::map<int, PlacedMathGlyph> placed(MathLayout layout) {
    const std::map<char32_t, GlyphId> cmap = {{0x28, 1}, {0x2211, 2}, {0x222B, 3}, {0x2212, 4}};
    const otfprep::MathPlacement placement = otfprep::place_math_glyphs(
        layout, table(),
        [&cmap](char32_t code) -> std::optional<GlyphId> {
            const auto found = cmap.find(code);
            if (found == cmap.end()) return std::nullopt;
            return found->second;
        },
        1000);
    std::map<int, PlacedMathGlyph> by_code;
    for (const PlacedMathGlyph& g : placement.glyphs) by_code.emplace(g.code, g);
    return by_code;
}

TEST(MathLayout, ExtensionSizesChainsRecipesAndOperators) {
    const std::map<int, PlacedMathGlyph> ex = placed(MathLayout::kExtension);
    struct Case {
        int code;
        const char* name;
        GlyphId glyph;
        std::optional<int> next_larger;
    };
    const Case cases[] = {
        {0x00, "parenleftbig", 11, 0x10},    // 1.25 em is nearest 1.2
        {0x10, "parenleftBig", 11, 0x12},    // and 1.8
        {0x12, "parenleftbigg", 12, 0x20},   // 3 em is nearest 2.4
        {0x20, "parenleftBigg", 12, 0x30},   // the chain goes on to the pieces
        {0x30, "parenlefttp", 22, {}},
        {0x40, "parenleftbt", 20, {}},
        {0x42, "parenleftex", 21, {}},
        {0x50, "summationtext", 2, 0x58},
        {0x58, "summationdisplay", 30, {}},  // no variant reaches 1.3 em: the largest
        {0x52, "integraltext", 3, 0x5A},
        {0x5A, "integraldisplay", 31, {}},
    };
    ASSERT_EQ(ex.size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ex.count(c.code), 1u);
        const PlacedMathGlyph& g = ex.at(c.code);
        EXPECT_EQ(g.name, c.name);
        EXPECT_EQ(g.glyph, c.glyph);
        EXPECT_EQ(g.next_larger, c.next_larger);
    }
    // parenlefttp's recipe, and parenleftbt's, which needs brace pieces the
    // font lacks: none.
    EXPECT_EQ(ex.at(0x30).extensible, (std::array<int, 4>{0x30, -1, 0x40, 0x42}));
    EXPECT_FALSE(ex.at(0x40).extensible);
    EXPECT_EQ(ex.at(0x42).extensible, (std::array<int, 4>{-1, -1, -1, 0x42}));
    EXPECT_EQ(ex.at(0x00).top, otfprep::MathTop::kRuleThickness);
    EXPECT_EQ(ex.at(0x30).top, otfprep::MathTop::kBaseline);
    EXPECT_TRUE(ex.at(0x5A).large_operator);
    EXPECT_FALSE(ex.at(0x20).large_operator);

    const std::map<int, PlacedMathGlyph> sy = placed(MathLayout::kSymbols);
    ASSERT_EQ(sy.size(), 2u);  // minus and the small integral
    EXPECT_EQ(sy.at(0x00).name, "minus");
    EXPECT_EQ(sy.at(0x73).glyph, 3);
    EXPECT_FALSE(sy.at(0x73).large_operator);
}

TEST(MathLayout, HeightsAndDepthsFitATfmFile) {
    // 17 distinct depths from 1/8 to 17/8 em, 1/8 apart, and a zero: two
    // pairs of neighbours become their midpoints (the smallest span, 1/8,
    // and the least movement), the 13 others stay.
    std::vector<otfprep::MathCharacterMetrics> characters;
    for (int i = 0; i <= 17; ++i) characters.push_back({i, 0.5, 0.25, i / 8.0, 0, {}, {}});
    otfprep::fit_tfm_limits(characters);
    EXPECT_EQ(characters[0].depth, 0);
    std::set<double> depths;
    int moved = 0;
    for (const auto& c : characters) {
        depths.insert(c.depth);
        const double by = std::fabs(c.depth - c.code / 8.0);
        EXPECT_TRUE(by == 0 || by == 1 / 16.0) << c.code << ": " << c.depth;
        moved += by == 0 ? 0 : 1;
    }
    EXPECT_EQ(depths.size(), 16u);  // zero and 15
    EXPECT_EQ(moved, 4);
    EXPECT_EQ(characters[9].height, 0.25);  // one height: as it was
    EXPECT_EQ(characters[9].width, 0.5);

    // A cluster and outliers: 1.0, 1.001, ... 1.013 (14 values) and 2, 3,
    // 4 into 15 groups: two pairs of the cluster merge, the outliers and the
    // cluster's ends stay.
    characters.clear();
    for (int i = 0; i < 14; ++i) characters.push_back({i, 0.5, 0, 1.0 + i / 1000.0, 0, {}, {}});
    for (int i = 2; i <= 4; ++i) characters.push_back({20 + i, 0.5, 0, static_cast<double>(i), 0, {}, {}});
    otfprep::fit_tfm_limits(characters);
    depths.clear();
    for (const auto& c : characters) depths.insert(c.depth);
    EXPECT_EQ(depths.size(), 15u);
    EXPECT_EQ(characters[14].depth, 2.0);
    EXPECT_EQ(characters[16].depth, 4.0);
    EXPECT_NEAR(characters[13].depth, 1.013, 1e-12);

    // 15 depths besides zero fit as they are.
    characters.resize(16);
    for (int i = 0; i < 16; ++i) characters[i].depth = i / 8.0;
    otfprep::fit_tfm_limits(characters);
    EXPECT_EQ(characters[15].depth, 15 / 8.0);
    EXPECT_EQ(characters[1].depth, 1 / 8.0);
}

}  // namespace
