#include "stem_counters.h"

#include <algorithm>

namespace kurvo {

namespace {

// The lines across the glyph on which its counters are looked for.
constexpr int kLines = 32;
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

// Whether the ink on one line (sorted, disjoint intervals) shows stems
// `below` and `above` facing each other across white.
bool faces_across(const Interval* ink, std::size_t count, const StemSpan& below, const StemSpan& above) {
    const double tolerance = std::max(1.0, kEdgeShare * (above.lo - below.hi));
    const double inside_below = below.hi - std::min(2.0, (below.hi - below.lo) / 2);
    const double inside_above = above.lo + std::min(2.0, (above.hi - above.lo) / 2);
    for (std::size_t k = 0; k + 1 < count; ++k) {
        if (ink[k].lo > inside_below || ink[k].hi < inside_below) continue;
        return ink[k].hi <= below.hi + tolerance && ink[k].hi >= below.hi - tolerance &&
               ink[k + 1].lo >= above.lo - tolerance && ink[k + 1].lo <= above.lo + tolerance &&
               ink[k + 1].hi >= inside_above;
    }
    return false;
}

}  // namespace

void Polylines::add_curve(charstrings::Point c1, charstrings::Point c2, charstrings::Point to) {
    if (ends_.empty()) return;
    constexpr int kSteps = 8;
    const charstrings::Point from = points_.back();
    for (int k = 1; k <= kSteps; ++k) {
        const double t = static_cast<double>(k) / kSteps, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        points_.push_back(charstrings::Point{a * from.x + b * c1.x + c * c2.x + d * to.x,
                                             a * from.y + b * c1.y + c * c2.y + d * to.y});
    }
}

std::vector<std::pair<int, int>> find_stem_counters(const Polylines& outline, const std::vector<StemSpan>& stems,
                                                    bool vertical) {
    std::vector<std::pair<int, int>> pairs;
    for (std::size_t i = 0; i < stems.size(); ++i)
        for (std::size_t j = 0; j < stems.size(); ++j)
            if (stems[i].hi < stems[j].lo) pairs.emplace_back(static_cast<int>(i), static_cast<int>(j));
    const std::vector<charstrings::Point>& points = outline.points();
    if (pairs.empty() || points.empty()) return {};
    double low = seen(points[0], vertical).across, high = low;
    for (charstrings::Point p : points) {
        low = std::min(low, seen(p, vertical).across);
        high = std::max(high, seen(p, vertical).across);
    }
    if (high == low) return {};
    const auto line_at = [&](int k) { return low + (k + 0.5) / kLines * (high - low); };

    // Where each piece crosses the lines it spans, then grouped by line
    // (a few crossings each) and sorted along it.
    struct Crossing {
        int line;
        double along;
        int direction;
    };
    std::vector<Crossing> crossings;
    std::vector<std::size_t> line_start(kLines + 1, 0);
    for (std::size_t c = 0; c < outline.contours(); ++c) {
        const std::size_t first = outline.begin(c), last = outline.end(c);
        for (std::size_t k = first; k < last; ++k) {
            const Seen p = seen(points[k], vertical), q = seen(points[k + 1 < last ? k + 1 : first], vertical);
            if (p.across == q.across) continue;
            const double from = std::min(p.across, q.across), to = std::max(p.across, q.across);
            int line = std::max(0, static_cast<int>((from - low) / (high - low) * kLines - 0.5));
            while (line < kLines && line_at(line) < from) ++line;
            for (; line < kLines && line_at(line) < to; ++line) {
                const double t = (line_at(line) - p.across) / (q.across - p.across);
                crossings.push_back(Crossing{line, p.along + t * (q.along - p.along), q.across > p.across ? 1 : -1});
                ++line_start[static_cast<std::size_t>(line) + 1];
            }
        }
    }
    for (std::size_t l = 0; l < kLines; ++l) line_start[l + 1] += line_start[l];
    std::vector<Crossing> by_line(crossings.size());
    {
        std::vector<std::size_t> next(line_start.begin(), line_start.end() - 1);
        for (const Crossing& crossing : crossings) by_line[next[static_cast<std::size_t>(crossing.line)]++] = crossing;
    }

    // The ink on each line, as sorted, disjoint intervals along it.
    std::vector<Interval> ink;
    std::vector<std::size_t> ink_start(kLines + 1, 0);
    for (std::size_t l = 0; l < kLines; ++l) {
        const auto first = by_line.begin() + static_cast<std::ptrdiff_t>(line_start[l]);
        const auto last = by_line.begin() + static_cast<std::ptrdiff_t>(line_start[l + 1]);
        std::sort(first, last, [](const Crossing& a, const Crossing& b) {
            return a.along != b.along ? a.along < b.along : a.direction < b.direction;
        });
        ink_start[l] = ink.size();
        int winding = 0;
        for (auto crossing = first; crossing != last; ++crossing) {
            const bool inside = winding != 0;
            winding += crossing->direction;
            if (!inside && winding != 0) {
                if (ink.size() > ink_start[l] && ink.back().hi >= crossing->along) continue;  // touching: one piece
                ink.push_back(Interval{crossing->along, crossing->along});
            } else if (inside && winding == 0) {
                ink.back().hi = crossing->along;
            }
        }
    }
    ink_start[kLines] = ink.size();

    std::vector<std::pair<int, int>> found;
    for (const auto& [i, j] : pairs)
        for (std::size_t l = 0; l < kLines; ++l)
            if (faces_across(ink.data() + ink_start[l], ink_start[l + 1] - ink_start[l],
                             stems[static_cast<std::size_t>(i)], stems[static_cast<std::size_t>(j)])) {
                found.emplace_back(i, j);
                break;
            }
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace kurvo
