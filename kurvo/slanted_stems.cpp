#include "slanted_stems.h"

#include <algorithm>
#include <cmath>

#include "median.h"

namespace kurvo {

namespace {

// A piece along the slope: its ends in y, and x - slope * y at each end.
struct SlantedEdge {
    double y_low, y_high;
    double u_low, u_high;
    int direction;  // +1 drawn upwards, -1 downwards

    double u_at(double y) const {
        return y_high == y_low ? u_low : u_low + (u_high - u_low) * (y - y_low) / (y_high - y_low);
    }
};

struct Candidate {
    bool both_long;
    double width, lo, hi;
    std::size_t first, second;
};

// A shorter piece (the straight part of a stroke that flares into a
// curve, as the right edge of a slanted r) is an edge only beside one of
// kLongPartner times the shortest: the curves of a round glyph hold pieces
// near the shortest that run along the slope (fetamont's question mark,
// 79 and 85 units).
constexpr double kShortEdgeShare = 0.625;
constexpr double kLongPartner = 1.25;

// Twice the signed area the pieces enclose (curves by their chords): positive when the outer
// contours run counterclockwise (the PostScript convention), negative for
// TrueType's clockwise ones.
double doubled_area(const std::vector<OutlineSegment>& segments) {
    double area = 0;
    for (const OutlineSegment& s : segments) area += s.from.x * s.to.y - s.to.x * s.from.y;
    return area;
}

}  // namespace

std::vector<std::pair<double, double>> find_slanted_stems(const std::vector<OutlineSegment>& segments, double slope,
                                                          double shortest, double widest) {
    std::vector<SlantedEdge> edges;
    for (const OutlineSegment& s : segments) {
        const double dy = s.to.y - s.from.y;
        if (!s.straight || std::fabs(dy) < kShortEdgeShare * shortest) continue;
        if (std::fabs((s.to.x - s.from.x) / dy - slope) > 0.06) continue;
        const bool up = dy > 0;
        const charstrings::Point& low = up ? s.from : s.to;
        const charstrings::Point& high = up ? s.to : s.from;
        edges.push_back(SlantedEdge{low.y, high.y, low.x - slope * low.y, high.x - slope * high.y, up ? 1 : -1});
    }
    // The ink lies to the left of a counterclockwise contour's way: the left
    // edge of a stem runs down. With clockwise outer contours it runs up.
    const int left_edge_direction = doubled_area(segments) >= 0 ? -1 : 1;
    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        for (std::size_t j = i + 1; j < edges.size(); ++j) {
            const SlantedEdge& a = edges[i];
            const SlantedEdge& b = edges[j];
            if (a.direction == b.direction) continue;
            const double shorter = std::min(a.y_high - a.y_low, b.y_high - b.y_low);
            const double longer = std::max(a.y_high - a.y_low, b.y_high - b.y_low);
            if (shorter < shortest && longer < kLongPartner * shortest) continue;
            const double bottom = std::max(a.y_low, b.y_low), top = std::min(a.y_high, b.y_high);
            if (top - bottom < shorter / 2) continue;
            const double middle = (bottom + top) / 2;
            const double ua = a.u_at(middle), ub = b.u_at(middle);
            const SlantedEdge& left = ua <= ub ? a : b;
            if (left.direction != left_edge_direction) continue;
            const double width = std::fabs(ua - ub);
            if (width <= 0 || width > widest) continue;
            candidates.push_back(
                Candidate{shorter >= shortest, width, std::min(ua, ub), std::max(ua, ub), i, j});
        }
    }
    // Pairs of long edges first: a short piece takes only an edge that none of them took.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& x, const Candidate& y) {
        return x.both_long != y.both_long ? x.both_long : x.width < y.width;
    });
    std::vector<bool> used(edges.size(), false);
    std::vector<std::pair<double, double>> stems;
    for (const Candidate& c : candidates) {
        if (used[c.first] || used[c.second]) continue;
        const bool overlaps = std::any_of(stems.begin(), stems.end(), [&](const std::pair<double, double>& s) {
            return c.lo <= s.second && c.hi >= s.first;
        });
        if (overlaps) continue;
        used[c.first] = used[c.second] = true;
        stems.emplace_back(std::round(c.lo * 100) / 100, std::round(c.hi * 100) / 100);
    }
    std::sort(stems.begin(), stems.end());
    return stems;
}

std::vector<double> learned_stroke_widths(const std::vector<double>& lower, const std::vector<double>& capitals,
                                          const std::vector<double>& standard) {
    std::vector<double> learned;
    for (const std::vector<double>* widths : {&lower, &capitals}) {
        if (widths->empty()) continue;
        const double typical = std::round(median(*widths) * 100) / 100;
        const auto close = [typical](double w) { return std::fabs(typical - w) < 0.1 * w; };
        if (std::none_of(standard.begin(), standard.end(), close) && std::none_of(learned.begin(), learned.end(), close))
            learned.push_back(typical);
    }
    return learned;
}

double glyph_stroke_slope(const std::vector<OutlineSegment>& segments, double font_slope, double shortest) {
    std::vector<std::pair<double, double>> leans;  // (slope, height)
    double total = 0;
    for (const OutlineSegment& s : segments) {
        const double dy = std::fabs(s.to.y - s.from.y);
        if (!s.straight || dy < shortest) continue;
        const double slope = (s.to.x - s.from.x) / (s.to.y - s.from.y);
        if (slope * font_slope <= 0 || std::fabs(slope - font_slope) > 0.15) continue;
        leans.emplace_back(slope, dy);
        total += dy;
    }
    if (leans.empty()) return font_slope;
    std::sort(leans.begin(), leans.end());
    double below = 0;
    for (const auto& [slope, height] : leans) {
        below += height;
        if (below >= total / 2) return std::fabs(slope - font_slope) > 0.03 ? slope : font_slope;
    }
    return font_slope;
}

}  // namespace kurvo
