#include "stem_counters.h"

#include <algorithm>

namespace kurvo {

namespace {

// The lines across the glyph on which its counters are looked for.
constexpr int kLines = 64;
// How far an edge of the ink may lie from the stem's edge, as a share of
// the counter (a rounded end meets its stem's edge at one point only).
constexpr double kEdgeShare = 0.15;

struct Interval {
    double lo, hi;
};

// A point seen with the stems' axis as "along" and the other as "across".
struct Seen {
    double across, along;
};

Seen seen(charstrings::Point p, bool vertical) { return vertical ? Seen{p.y, p.x} : Seen{p.x, p.y}; }

// The ink on the line at `across`, as sorted, disjoint intervals along it.
std::vector<Interval> ink_on_line(const std::vector<std::vector<charstrings::Point>>& contours, bool vertical,
                                  double across) {
    std::vector<std::pair<double, int>> crossings;
    for (const std::vector<charstrings::Point>& contour : contours) {
        for (std::size_t k = 0; k < contour.size(); ++k) {
            const Seen p = seen(contour[k], vertical);
            const Seen q = seen(contour[(k + 1) % contour.size()], vertical);
            if ((p.across <= across) == (q.across <= across)) continue;
            const double t = (across - p.across) / (q.across - p.across);
            crossings.emplace_back(p.along + t * (q.along - p.along), q.across > p.across ? 1 : -1);
        }
    }
    std::sort(crossings.begin(), crossings.end());
    std::vector<Interval> ink;
    int winding = 0;
    for (std::size_t k = 0; k < crossings.size(); ++k) {
        const bool inside = winding != 0;
        winding += crossings[k].second;
        if (!inside && winding != 0) {
            if (!ink.empty() && ink.back().hi >= crossings[k].first) continue;  // touching: one piece
            ink.push_back(Interval{crossings[k].first, crossings[k].first});
        } else if (inside && winding == 0) {
            ink.back().hi = crossings[k].first;
        }
    }
    return ink;
}

// Whether the ink on one line shows stems `below` and `above` facing each
// other across white.
bool faces_across(const std::vector<Interval>& ink, const StemSpan& below, const StemSpan& above) {
    const double tolerance = std::max(1.0, kEdgeShare * (above.lo - below.hi));
    const double inside_below = below.hi - std::min(2.0, (below.hi - below.lo) / 2);
    const double inside_above = above.lo + std::min(2.0, (above.hi - above.lo) / 2);
    for (std::size_t k = 0; k + 1 < ink.size(); ++k) {
        if (ink[k].lo > inside_below || ink[k].hi < inside_below) continue;
        return ink[k].hi <= below.hi + tolerance && ink[k].hi >= below.hi - tolerance &&
               ink[k + 1].lo >= above.lo - tolerance && ink[k + 1].lo <= above.lo + tolerance &&
               ink[k + 1].hi >= inside_above;
    }
    return false;
}

}  // namespace

void flatten_curve(charstrings::Point from, charstrings::Point c1, charstrings::Point c2, charstrings::Point to,
                   std::vector<charstrings::Point>& polyline) {
    constexpr int kSteps = 8;
    for (int k = 1; k <= kSteps; ++k) {
        const double t = static_cast<double>(k) / kSteps, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        polyline.push_back(charstrings::Point{a * from.x + b * c1.x + c * c2.x + d * to.x,
                                              a * from.y + b * c1.y + c * c2.y + d * to.y});
    }
}

std::vector<std::pair<int, int>> find_stem_counters(const std::vector<std::vector<charstrings::Point>>& contours,
                                                    const std::vector<StemSpan>& stems, bool vertical) {
    std::vector<std::pair<int, int>> pairs;
    for (std::size_t i = 0; i < stems.size(); ++i)
        for (std::size_t j = 0; j < stems.size(); ++j)
            if (stems[i].hi < stems[j].lo) pairs.emplace_back(static_cast<int>(i), static_cast<int>(j));
    if (pairs.empty()) return {};
    double low = 0, high = 0;
    bool any = false;
    for (const std::vector<charstrings::Point>& contour : contours)
        for (charstrings::Point p : contour) {
            const double across = seen(p, vertical).across;
            low = any ? std::min(low, across) : across;
            high = any ? std::max(high, across) : across;
            any = true;
        }
    std::vector<std::pair<int, int>> found;
    std::vector<bool> done(pairs.size(), false);
    for (int line = 0; line < kLines && any; ++line) {
        const std::vector<Interval> ink = ink_on_line(contours, vertical, low + (line + 0.5) / kLines * (high - low));
        for (std::size_t k = 0; k < pairs.size(); ++k) {
            if (done[k]) continue;
            const auto [i, j] = pairs[k];
            if (faces_across(ink, stems[static_cast<std::size_t>(i)], stems[static_cast<std::size_t>(j)])) {
                done[k] = true;
                found.push_back(pairs[k]);
            }
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace kurvo
