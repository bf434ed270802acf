#include "slanted_stems.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using kurvo::OutlineSegment;
using Stems = std::vector<std::pair<double, double>>;

// A closed contour through `points`, every piece straight.
void add_contour(std::vector<OutlineSegment>& segments, const std::vector<charstrings::Point>& points) {
    for (std::size_t k = 0; k < points.size(); ++k)
        segments.push_back(OutlineSegment{points[k], points[(k + 1) % points.size()], true});
}

// A stroke along slope 0.25 from y = 0 to 440, its left edge at x = left
// (at y = 0) and `width` wide: counterclockwise as PostScript draws outer
// contours, or clockwise as TrueType does.
std::vector<charstrings::Point> stroke(double left, double width, bool clockwise = false) {
    std::vector<charstrings::Point> p = {{left, 0}, {left + width, 0}, {left + width + 110, 440}, {left + 110, 440}};
    if (clockwise) std::swap(p[1], p[3]);
    return p;
}

TEST(SlantedStems, TheStrokesAlongTheSlopeAreFoundWithTheirEdgesAlongIt) {
    struct Case {
        const char* what;
        std::vector<std::vector<charstrings::Point>> contours;
        Stems expected;
    };
    const std::vector<Case> cases = {
        {"one stroke", {stroke(40, 75)}, {{40, 115}}},
        {"one stroke drawn clockwise", {stroke(40, 75, true)}, {{40, 115}}},
        // Two strokes: the white between them (200 units) is no stem.
        {"two strokes", {stroke(40, 75), stroke(315, 80)}, {{40, 115}, {315, 395}}},
        {"a stroke wider than the widest", {stroke(40, 250)}, {}},
        {"an upright stroke", {{{40, 0}, {115, 0}, {115, 440}, {40, 440}}}, {}},
        {"a stroke too short", {{{40, 0}, {115, 0}, {125, 40}, {50, 40}}}, {}},
        // The left edge along 0.25, the right one along 0.3: still one
        // stroke, its edges where they are halfway up.
        {"a stroke tapered a little", {{{40, 0}, {115, 0}, {247, 440}, {150, 440}}}, {{40, 126}}},
    };
    for (const Case& c : cases) {
        std::vector<OutlineSegment> segments;
        for (const auto& contour : c.contours) add_contour(segments, contour);
        EXPECT_EQ(kurvo::find_slanted_stems(segments, 0.25, 80, 200), c.expected) << c.what;
    }
}

TEST(SlantedStems, ACurveIsAnEdgeOnlyWhereItRunsAlongItsChord) {
    std::vector<OutlineSegment> segments;
    add_contour(segments, stroke(40, 75));
    segments[1].straight = false;  // the right edge, from (115, 0) to (225, 440)
    EXPECT_EQ(kurvo::find_slanted_stems(segments, 0.25, 80, 200), Stems{});
}

// A stroke whose edge runs straight for less than the shortest edge before
// it flares into a curve (the right edge of a slanted r, 54 units of 1000)
// is a stem beside an edge 5/4 of the shortest; two long edges pair first.
TEST(SlantedStems, AShortStraightPieceIsAnEdgeOnlyBesideALongOneThatNoLongPairTook) {
    struct Case {
        const char* what;
        std::vector<std::vector<charstrings::Point>> contours;
        std::size_t curve;  // the piece that is a curve (its chord), or none
        Stems expected;
    };
    constexpr std::size_t kNone = 99;
    const std::vector<Case> cases = {
        // Left edge 440 high; the right one straight for 60 (of the shortest 80), then a curve.
        {"a stroke that flares", {{{40, 0}, {115, 0}, {130, 60}, {235, 440}, {150, 440}}}, 2, {{40, 115}}},
        {"two short edges", {{{40, 0}, {115, 0}, {130, 60}, {55, 60}}}, kNone, {}},
        // The long edge only 90 high (under 5/4 of the shortest): as in the
        // curves of a round glyph, no stem.
        {"a short piece beside an edge a little above the shortest",
         {{{40, 0}, {115, 0}, {130, 60}, {137.5, 90}, {62.5, 90}}},
         2,
         {}},
        // A short piece 76 units right of the stroke's left edge, whose left
        // edge is 29 units from the stroke's right one: the stroke (84) is
        // the stem, though both are narrower.
        {"a long pair and a short piece within it",
         {stroke(40, 84), {{120, 100}, {141, 100}, {156, 160}, {135, 160}}},
         kNone,
         {{40, 124}}},
    };
    for (const Case& c : cases) {
        std::vector<OutlineSegment> segments;
        for (const auto& contour : c.contours) add_contour(segments, contour);
        if (c.curve != kNone) segments[c.curve].straight = false;
        EXPECT_EQ(kurvo::find_slanted_stems(segments, 0.25, 80, 200), c.expected) << c.what;
    }
}

// Bold strokes with a narrow counter between them: the counter's edges
// (the ink outside them) make no stem, though they are the nearest pair.
TEST(SlantedStems, TheWhiteBetweenTwoStrokesIsNoStemEvenWhereItIsNarrower) {
    for (bool clockwise : {false, true}) {
        std::vector<OutlineSegment> segments;
        add_contour(segments, stroke(40, 120, clockwise));
        add_contour(segments, stroke(210, 120, clockwise));
        EXPECT_EQ(kurvo::find_slanted_stems(segments, 0.25, 80, 200), (Stems{{40, 160}, {210, 330}})) << clockwise;
    }
}


// The slope a glyph's strokes are found along: the font's, or the glyph's
// own where its long straight pieces lean otherwise.
TEST(SlantedStems, AGlyphWhoseStrokesLeanOtherwiseThanTheFontsSlopeIsTakenAlongItsOwn) {
    struct Case {
        const char* what;
        std::vector<std::vector<charstrings::Point>> contours;
        double font_slope, expected;
    };
    const std::vector<Case> cases = {
        {"strokes along the font's slope", {stroke(40, 75), stroke(315, 80)}, 0.25, 0.25},
        {"strokes along 0.25 in a font of 0.167", {stroke(40, 75), stroke(315, 80)}, 0.167, 0.25},
        {"within 0.03 of the font's slope", {stroke(40, 75)}, 0.23, 0.23},
        // Upright pieces, pieces leaning the other way and pieces more than
        // 0.15 from the font's slope say nothing of its strokes.
        {"an upright stroke", {{{40, 0}, {115, 0}, {115, 440}, {40, 440}}}, 0.167, 0.167},
        {"a stroke leaning back", {{{150, 0}, {225, 0}, {115, 440}, {40, 440}}}, 0.167, 0.167},
        {"a stroke leaning far more", {{{40, 0}, {115, 0}, {335, 440}, {260, 440}}}, 0.167, 0.167},
        {"no straight piece long enough", {{{40, 0}, {115, 0}, {125, 40}, {50, 40}}}, 0.167, 0.167},
        // The longer edges win: a stroke's edges along 0.25 (440 high)
        // against a short one along 0.3 (100 high).
        {"the median by height", {stroke(40, 75), {{300, 0}, {375, 0}, {405, 100}, {330, 100}}}, 0.167, 0.25},
    };
    for (const Case& c : cases) {
        std::vector<OutlineSegment> segments;
        for (const auto& contour : c.contours) add_contour(segments, contour);
        EXPECT_DOUBLE_EQ(kurvo::glyph_stroke_slope(segments, c.font_slope, 80), c.expected) << c.what;
    }
    // Along its own slope the glyph's strokes are stems.
    std::vector<OutlineSegment> segments;
    add_contour(segments, stroke(40, 75));
    EXPECT_EQ(kurvo::find_slanted_stems(segments, 0.167, 80, 200), Stems{});
    EXPECT_EQ(kurvo::find_slanted_stems(segments, kurvo::glyph_stroke_slope(segments, 0.167, 80), 80, 200),
              (Stems{{40, 115}}));
}

TEST(SlantedStems, TheLettersStrokesTeachStandardWidthsTheHintsLack) {
    struct Case {
        const char* what;
        std::vector<double> lower, capitals, standard, expected;
    };
    const std::vector<Case> cases = {
        {"capitals wider than the standard width", {75, 76, 74}, {112, 112, 104}, {75}, {112}},
        {"an even count: halfway between the middle two", {}, {104, 112}, {75}, {108}},
        {"within 10% of a standard width", {80}, {70}, {75}, {}},
        {"within 10% of the other one learned", {90}, {95}, {}, {90}},
        {"both far apart", {60.004}, {100}, {}, {60, 100}},
        {"no slanted stems", {}, {}, {75}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kurvo::learned_stroke_widths(c.lower, c.capitals, c.standard), c.expected) << c.what;
}

}  // namespace
