#include "stem_counters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using kurvo::StemSpan;
using Contour = std::vector<charstrings::Point>;
using Pairs = std::vector<std::pair<int, int>>;

kurvo::Polylines outline(const std::vector<Contour>& contours) {
    kurvo::Polylines lines;
    for (const Contour& contour : contours) {
        lines.start_contour(contour.front());
        for (std::size_t k = 1; k < contour.size(); ++k) lines.add(contour[k]);
    }
    return lines;
}

// A rectangle drawn counterclockwise (ink), or clockwise (a hole inside ink).
Contour box(double left, double bottom, double right, double top, bool hole = false) {
    if (hole) return {{left, bottom}, {left, top}, {right, top}, {right, bottom}};
    return {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
}

TEST(StemCounters, StemsFacingEachOtherAcrossWhiteAreACounterAndStemsWithInkBetweenAreNot) {
    struct Case {
        std::string what;
        std::vector<Contour> contours;
        std::vector<StemSpan> stems;
        bool vertical;
        Pairs expected;
    };
    const std::vector<Case> cases = {
        // A dot and, 80 units above it, the end of the stroke.
        {"exclamation mark", {box(100, 0, 200, 100), box(120, 180, 180, 700)}, {{0, 100}, {180, 200}}, false,
         {{0, 1}}},
        // One dot hinted by its bottom and its top: ink between the two.
        {"dot by its two ends", {box(100, 500, 200, 600)}, {{500, 520}, {580, 600}}, false, {}},
        // An o's bottom and top round its counter; the stems listed top first.
        {"bowl", {box(0, 0, 400, 400), box(60, 50, 340, 350, true)}, {{350, 400}, {0, 50}}, false, {{1, 0}}},
        // The counter of an n between its two stems, along x.
        {"two stems and an arch", {box(0, 0, 50, 450), box(200, 0, 250, 450), box(0, 400, 250, 450)},
         {{0, 50}, {200, 250}}, true, {{0, 1}}},
        // Two bars side by side: no line across meets both.
        {"apart along the other axis", {box(0, 0, 100, 50), box(300, 200, 400, 250)}, {{0, 50}, {200, 250}}, false,
         {}},
        // The white above the lower stem ends at a third part, not at the upper stem.
        {"a part between", {box(0, 0, 300, 50), box(0, 150, 300, 200), box(0, 300, 300, 350)},
         {{0, 50}, {300, 350}}, false, {}},
        // Contours drawn over one another (a converted font's): the nonzero
        // rule fills their overlap, and the white above it is the counter.
        {"overlapping contours", {box(0, 0, 300, 60), box(100, 20, 200, 80), box(0, 300, 300, 350)},
         {{0, 80}, {300, 350}}, false, {{0, 1}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kurvo::find_stem_counters(kurvo::InkLines(outline(c.contours), c.vertical), c.stems), c.expected)
            << c.what;
}

TEST(StemCounters, ARoundEndMeetsItsStemsEdgeOnOneLineOnly) {
    // The stroke's end is a point at (150, 180) widening upwards; its stem's
    // bottom edge is that point. The line through it finds the counter.
    std::vector<Contour> contours = {box(100, 0, 200, 100), {{150, 180}, {180, 260}, {180, 700}, {120, 700}, {120, 260}}};
    EXPECT_EQ(kurvo::find_stem_counters(kurvo::InkLines(outline(contours), false), {{0, 100}, {180, 200}}),
              (Pairs{{0, 1}}));
}

TEST(StemCounters, PiecesOneAboveTheOtherFaceEachOtherAcrossWhiteUnlessTheyAreHoles) {
    using Gaps = std::vector<kurvo::PieceGap>;
    struct Case {
        std::string what;
        std::vector<Contour> contours;
        Gaps expected;
    };
    const std::vector<Case> cases = {
        {"exclamation mark", {box(100, 0, 200, 100), box(120, 180, 180, 700)}, {{100, 180}}},
        {"colon", {box(100, 0, 200, 100), box(100, 300, 200, 400)}, {{100, 300}}},
        // An italic one: the stroke's end stands right of the dot's middle.
        {"slanted", {box(0, 0, 100, 100), box(80, 150, 160, 700)}, {{100, 150}}},
        // A B's two counters, one above the other, lie inside its outer contour.
        {"two holes", {box(0, 0, 300, 700), box(50, 50, 250, 300, true), box(50, 400, 250, 650, true)}, {}},
        // An i's dot above its stem but beside it, not over it.
        {"side by side", {box(0, 0, 100, 400), box(300, 500, 400, 600)}, {}},
        // A third piece between the two: each faces the next one only.
        {"three stacked", {box(0, 0, 100, 100), box(0, 200, 100, 300), box(0, 400, 100, 500)},
         {{100, 200}, {300, 400}}},
    };
    for (const Case& c : cases) EXPECT_EQ(kurvo::find_piece_gaps(outline(c.contours)), c.expected) << c.what;
}

// The ends of other pieces that face `stems` across narrow white on lines
// at constant y, along x - slope * y.
std::vector<kurvo::SideGap> side_gaps(const std::vector<Contour>& contours, const std::vector<StemSpan>& stems,
                                      double slope = 0) {
    const kurvo::Polylines lines = outline(contours);
    return kurvo::find_side_gaps(lines, kurvo::InkLines(lines, true, slope), stems);
}

TEST(StemCounters, AnotherPiecesEndFacingAStemAcrossNarrowWhiteIsFoundOnItsSide) {
    using Gaps = std::vector<kurvo::SideGap>;
    struct Case {
        std::string what;
        std::vector<Contour> contours;
        Gaps expected;
    };
    // A stem 60 units wide from x = 100 to 160, as Kurier draws its n and d.
    const Contour stem = box(100, 0, 160, 450);
    const std::vector<Case> cases = {
        // The arch's end 25 units right of the stem: an ink trap.
        {"arch after the stem", {stem, box(185, 380, 400, 450)}, {{0, 185, true}}},
        // The bowl's end 20 units left of it (d).
        {"bowl before the stem", {box(0, 100, 80, 300), stem}, {{0, 80, false}}},
        // An arm's pointed end at y = 230, between two of the lines (218
        // and 232), 15 units from the stem: the line finds the arm 10
        // units further, its corner stands nearer.
        {"corner between lines", {stem, {{175, 230}, {300, 205}, {300, 255}}}, {{0, 175, true}}},
        // Drawn over the stem, or touching it: no white between.
        {"touching", {stem, box(160, 380, 400, 450)}, {}},
        {"overlapping", {stem, box(150, 380, 400, 450)}, {}},
        // White wider than half the stem is a counter that rounding keeps.
        {"wide white", {stem, box(200, 380, 400, 450)}, {}},
        // The same arch in a glyph of seven contours (an ornamented
        // initial, whose ends held off their stems broke its hairlines).
        {"ornamented",
         {stem, box(185, 380, 400, 450), box(500, 0, 510, 10), box(520, 0, 530, 10), box(540, 0, 550, 10),
          box(560, 0, 570, 10), box(580, 0, 590, 10)},
         {}},
        // One contour with a notch: no piece that could come loose.
        {"same contour",
         {{{100, 0}, {160, 0}, {160, 380}, {185, 380}, {185, 300}, {400, 300}, {400, 450}, {100, 450}}},
         {}},
    };
    for (const Case& c : cases) EXPECT_EQ(side_gaps(c.contours, {{100, 160}}), c.expected) << c.what;
    // White that ends at another stem's edge is a counter between stems,
    // which find_stem_counters pairs.
    EXPECT_EQ(side_gaps({stem, box(185, 0, 245, 450)}, {{100, 160}, {185, 245}}), Gaps{});
}

TEST(StemCounters, ASlantedStrokesFacingPieceIsFoundAlongTheSlope) {
    // A stroke leaning 0.2 to the right per unit up, 60 units wide along
    // x - 0.2 y (100 to 160), and a piece whose left end leans with it 25
    // units further: across the lines at constant y, the white is 25 units
    // wide at every height, and the end stands at 185 along the slope.
    const double s = 0.2;
    const Contour stroke = {{100, 0}, {160, 0}, {160 + s * 450, 450}, {100 + s * 450, 450}};
    const Contour piece = {{185 + s * 300, 300}, {400, 300}, {400, 450}, {185 + s * 450, 450}};
    const std::vector<kurvo::SideGap> found = side_gaps({stroke, piece}, {{100, 160}}, s);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].stem, 0);
    EXPECT_NEAR(found[0].end, 185, 1e-9);
    EXPECT_TRUE(found[0].after);
    // Seen without the slope, the edges lean and no line finds the stroke's edge where the white starts.
    EXPECT_TRUE(side_gaps({stroke, piece}, {{100, 160}}).empty());
}

TEST(StemCounters, AGlyphOfMoreStemsThanAnyFontsIsLeftAlone) {
    // Bars 10 units high, 10 apart, each hinted: the counters of 64 are
    // found, each bar facing the next; a crafted glyph of thousands of
    // stems would take minutes in pairs, so beyond 64 none are looked for.
    for (const std::size_t count : {std::size_t{64}, std::size_t{65}, std::size_t{5000}}) {
        std::vector<Contour> bars;
        std::vector<StemSpan> stems;
        for (std::size_t k = 0; k < count; ++k) {
            const double bottom = 20.0 * static_cast<double>(k);
            bars.push_back(box(0, bottom, 100, bottom + 10));
            stems.push_back(StemSpan{bottom, bottom + 10});
        }
        const Pairs found = kurvo::find_stem_counters(kurvo::InkLines(outline(bars), false), stems);
        EXPECT_EQ(found.size(), count <= 64 ? count - 1 : 0u) << count;
    }
}

TEST(StemCounters, AFlattenedCurveRunsFromTheContoursLastPointToItsEnd) {
    kurvo::Polylines lines;
    lines.start_contour({0, 0});
    lines.add_curve({0, 100}, {100, 200}, {200, 200});
    ASSERT_EQ(lines.contours(), 1u);
    const std::vector<charstrings::Point>& points = lines.points();
    ASSERT_GT(points.size(), 2u);
    EXPECT_DOUBLE_EQ(points.back().x, 200);
    EXPECT_DOUBLE_EQ(points.back().y, 200);
    EXPECT_NE(points[1].x, 0) << "the first point is not repeated";
    // The middle of this curve is (62.5, 137.5).
    EXPECT_NE(std::find_if(points.begin(), points.end(),
                           [](charstrings::Point p) { return p.x == 62.5 && p.y == 137.5; }),
              points.end());
}

}  // namespace
