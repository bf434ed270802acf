/*
 * Tests the geometry behind AFM boxes. cubic_extent gives the range of one coordinate of a cubic
 * Bézier segment. BoundsPen builds a glyph's box from moves, lines and curves. lower_edge and
 * upper_edge turn box values into whole numbers.
 */
#include "glyph_bounds.h"

#include <gtest/gtest.h>

#include "afm_writer.h"

namespace {

using afmgen::BoundsPen;
using afmgen::cubic_extent;
using charstrings::Point;

struct ExtentCase {
    const char* what;
    double p0, p1, p2, p3;
    double low, high;
};

TEST(CubicExtent, EndPointsOrExtremaNeverControlPoints) {
    // The arch peaks at t = 1/2, at (0 + 3·100 + 3·100 + 0)/8 = 75. The dip reaches (50 − 150 −
    // 150 + 50)/8 = −25. For 0 60 90 90, the t² coefficient of the derivative, 60 − 2·30 + 0, is
    // 0. The derivative is then 180(1 − t), whose only root, t = 1, is an end point.
    const ExtentCase cases[] = {
        {"control points inside the span", 0, 10, 90, 100, 0, 100},
        {"an arch: 3/4 of the control height", 0, 100, 100, 0, 0, 75},
        {"a dip below both ends", 50, -50, -50, 50, -25, 50},
        // Extrema at t = 1/2 -+ sqrt(33)/22.
        {"an S with a maximum and a minimum", 0, 400, -300, 100, -28.33495, 128.33495},
        {"a quadratic in disguise (no t^2 term)", 0, 60, 90, 90, 0, 90},
        {"all four equal", 7, 7, 7, 7, 7, 7},
    };
    for (const ExtentCase& c : cases) {
        const afmgen::Extent e = cubic_extent(c.p0, c.p1, c.p2, c.p3);
        EXPECT_NEAR(e.low, c.low, 1e-3) << c.what;
        EXPECT_NEAR(e.high, c.high, 1e-3) << c.what;
    }
}

TEST(BoundsPen, CurvesCountWithTheirExtremaAndLoneMovesNotAtAll) {
    BoundsPen pen;
    // Neither the move to (−500, −500) nor the trailing move to (900, 900) enters the box. The
    // curve's top is 75, not its control height 100, and the line to y = −20 sets the bottom.
    pen.move_to(Point{-500, -500});  // a move that draws nothing
    pen.move_to(Point{0, 0});
    pen.curve_to(Point{0, 0}, Point{0, 100}, Point{100, 100}, Point{100, 0});
    pen.line_to(Point{100, -20});
    pen.close_path();
    pen.move_to(Point{900, 900});  // a trailing move
    pen.end_glyph();
    ASSERT_TRUE(pen.box().has_value());
    EXPECT_DOUBLE_EQ(pen.box()->llx, 0);
    EXPECT_DOUBLE_EQ(pen.box()->lly, -20);
    EXPECT_DOUBLE_EQ(pen.box()->urx, 100);
    EXPECT_DOUBLE_EQ(pen.box()->ury, 75);
    EXPECT_TRUE(pen.ended());
    EXPECT_FALSE(pen.composite().has_value());
}

TEST(BoundsPen, AGlyphOfMovesOnlyHasNoBox) {
    BoundsPen pen;
    pen.move_to(Point{10, 10});
    pen.close_path();
    pen.end_glyph();
    EXPECT_FALSE(pen.box().has_value());
}

TEST(BoxEdges, RoundOutwardButNotOverRoundingNoise) {
    // A value within rounding noise of an integer, such as 74.99999999, rounds to that integer.
    // Other values round outward: down for lower edges, up for upper ones.
    EXPECT_EQ(afmgen::lower_edge(-28.33495), -29);
    EXPECT_EQ(afmgen::upper_edge(128.33495), 129);
    EXPECT_EQ(afmgen::lower_edge(74.99999999), 75);
    EXPECT_EQ(afmgen::upper_edge(75.00000001), 75);
    EXPECT_EQ(afmgen::lower_edge(0.5), 0);
    EXPECT_EQ(afmgen::upper_edge(0.5), 1);
}

}  // namespace
