#include "stem_counters.h"

#include <algorithm>
#include <cmath>

namespace kurvo {

namespace {

// The lines across the glyph on which its counters are looked for.
constexpr int kLines = 32;
// How far an edge of the ink may lie from the stem's edge, as a share of
// the counter (a rounded end meets its stem's edge at one point only).
constexpr double kEdgeShare = 0.15;
// Pieces and stems looked at in pairs; a glyph of more (an ornament, or a
// crafted program of thousands of stems, whose pairs would take minutes) is
// left alone. The corpus's glyphs have at most 26 stems.
constexpr std::size_t kMostPieces = 24;
constexpr std::size_t kMostStems = 64;
// Pieces' ends facing stems are looked for in glyphs of a few contours
// only: in an ornamented initial of dozens (Zallman's, MorrisIn's), ends
// held a pixel off their stems broke hairlines between the ornaments at
// 600 dpi, where glyphs of up to 6 contours (Kurier's letters, Theta,
// fi, quotes) came whole.
constexpr std::size_t kMostFacingContours = 6;

// A point seen with the stems' axis as "along" and the other as "across".
struct Seen {
    double across, along;
};

Seen seen(charstrings::Point p, bool vertical, double slope) {
    return vertical ? Seen{p.y, p.x - slope * p.y} : Seen{p.x, p.y};
}

// A point inside a stem or piece from `edge` toward `other_edge`, 2 units
// in at most.
double inside(double edge, double other_edge) {
    return edge + (other_edge > edge ? 1 : -1) * std::min(2.0, std::abs(other_edge - edge) / 2);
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

InkLines::InkLines(const Polylines& outline, bool vertical, double slope)
    : vertical_(vertical), slope_(slope), starts_(kLines + 1, 0) {
    const std::vector<charstrings::Point>& points = outline.points();
    if (points.empty()) return;
    double low = seen(points[0], vertical, slope).across, high = low;
    for (charstrings::Point p : points) {
        low = std::min(low, seen(p, vertical, slope).across);
        high = std::max(high, seen(p, vertical, slope).across);
    }
    if (high == low) return;
    low_ = low;
    high_ = high;
    const auto line_at = [&](int k) { return low + (k + 0.5) / kLines * (high - low); };

    // Where each piece crosses the lines it spans, then grouped by line
    // (a few crossings each) and sorted along it.
    struct Crossing {
        int line;
        double along;
        int direction;
        std::size_t contour;
    };
    std::vector<Crossing> crossings;
    std::vector<std::size_t> line_start(kLines + 1, 0);
    for (std::size_t c = 0; c < outline.contours(); ++c) {
        const std::size_t first = outline.begin(c), last = outline.end(c);
        for (std::size_t k = first; k < last; ++k) {
            const Seen p = seen(points[k], vertical, slope), q = seen(points[k + 1 < last ? k + 1 : first], vertical, slope);
            if (p.across == q.across) continue;
            const double from = std::min(p.across, q.across), to = std::max(p.across, q.across);
            int line = std::max(0, static_cast<int>((from - low) / (high - low) * kLines - 0.5));
            while (line < kLines && line_at(line) < from) ++line;
            for (; line < kLines && line_at(line) < to; ++line) {
                const double t = (line_at(line) - p.across) / (q.across - p.across);
                crossings.push_back(Crossing{line, p.along + t * (q.along - p.along), q.across > p.across ? 1 : -1, c});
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

    // The ink on each line, by the nonzero rule.
    for (std::size_t l = 0; l < kLines; ++l) {
        const auto first = by_line.begin() + static_cast<std::ptrdiff_t>(line_start[l]);
        const auto last = by_line.begin() + static_cast<std::ptrdiff_t>(line_start[l + 1]);
        std::sort(first, last, [](const Crossing& a, const Crossing& b) {
            return a.along != b.along ? a.along < b.along : a.direction < b.direction;
        });
        starts_[l] = ink_.size();
        int winding = 0;
        for (auto crossing = first; crossing != last; ++crossing) {
            const bool inside_before = winding != 0;
            winding += crossing->direction;
            if (!inside_before && winding != 0) {
                if (ink_.size() > starts_[l] && ink_.back().hi >= crossing->along) continue;  // touching: one piece
                ink_.push_back(Interval{crossing->along, crossing->along, crossing->contour, crossing->contour});
            } else if (inside_before && winding == 0) {
                ink_.back().hi = crossing->along;
                ink_.back().hi_contour = crossing->contour;
            }
        }
    }
    starts_[kLines] = ink_.size();
}

bool InkLines::faces(double below_inside, double below_edge, double above_edge, double above_inside) const {
    const double tolerance = std::max(1.0, kEdgeShare * (above_edge - below_edge));
    for (std::size_t l = 0; l + 1 < starts_.size(); ++l) {
        for (std::size_t k = starts_[l]; k + 1 < starts_[l + 1]; ++k) {
            if (ink_[k].lo > below_inside || ink_[k].hi < below_inside) continue;
            if (std::abs(ink_[k].hi - below_edge) <= tolerance && std::abs(ink_[k + 1].lo - above_edge) <= tolerance &&
                ink_[k + 1].hi >= above_inside)
                return true;
            break;
        }
    }
    return false;
}

double InkLines::facing_piece(const Polylines& outline, const std::vector<StemSpan>& stems, std::size_t i,
                              bool after, double widest) const {
    const double lo = stems[i].lo, hi = stems[i].hi;
    const double edge = after ? hi : lo;
    const double inside_at = after ? inside(hi, lo) : inside(lo, hi);
    const double tolerance = std::max(1.0, kEdgeShare * widest);
    // Whether `at`, an end or a start of the ink, is nearer to this stem's
    // edge than to the same edge of any other stem: a dot beside a stem's
    // top has edges of its own.
    const auto own_edge = [&](double at) {
        const double own = std::abs(at - edge);
        if (own > tolerance) return false;
        for (std::size_t k = 0; k < stems.size(); ++k)
            if (k != i && std::abs(at - (after ? stems[k].hi : stems[k].lo)) < own) return false;
        return true;
    };
    const auto nearer = [after](double a, double b) { return std::isnan(b) || (after ? a < b : a > b); };
    double nearest = std::nan("");
    std::size_t nearest_line = 0, nearest_contour = 0;
    for (std::size_t l = 0; l + 1 < starts_.size(); ++l) {
        for (std::size_t k = starts_[l]; k < starts_[l + 1]; ++k) {
            if (ink_[k].lo > inside_at || ink_[k].hi < inside_at) continue;
            // The stem's ink, and the next ink on the stem's side.
            if (after ? k + 1 < starts_[l + 1] : k > starts_[l]) {
                const Interval& piece = ink_[after ? k + 1 : k - 1];
                const double stem_edge = after ? ink_[k].hi : ink_[k].lo, end = after ? piece.lo : piece.hi;
                const std::size_t stem_contour = after ? ink_[k].hi_contour : ink_[k].lo_contour;
                const std::size_t piece_contour = after ? piece.lo_contour : piece.hi_contour;
                if (own_edge(stem_edge) && piece_contour != stem_contour && std::abs(end - stem_edge) <= widest &&
                    nearer(end, nearest)) {
                    nearest = end;
                    nearest_line = l;
                    nearest_contour = piece_contour;
                }
            }
            break;
        }
    }
    if (std::isnan(nearest)) return nearest;
    const double spacing = (high_ - low_) / kLines;
    const double line = low_ + (static_cast<double>(nearest_line) + 0.5) * spacing;
    for (std::size_t k = outline.begin(nearest_contour); k < outline.end(nearest_contour); ++k) {
        const Seen p = seen(outline.points()[k], vertical_, slope_);
        if (std::abs(p.across - line) <= spacing && (after ? p.along > edge : p.along < edge) && nearer(p.along, nearest))
            nearest = p.along;
    }
    return nearest;
}

std::vector<SideGap> find_side_gaps(const Polylines& outline, const InkLines& ink, const std::vector<StemSpan>& stems) {
    std::vector<SideGap> found;
    if (stems.size() > kMostStems || outline.contours() > kMostFacingContours) return found;
    const auto at_a_stem_edge = [&](double u) {
        return std::any_of(stems.begin(), stems.end(),
                           [u](const StemSpan& s) { return std::abs(s.lo - u) <= 1 || std::abs(s.hi - u) <= 1; });
    };
    for (std::size_t i = 0; i < stems.size(); ++i)
        for (const bool after : {false, true}) {
            const double end = ink.facing_piece(outline, stems, i, after, (stems[i].hi - stems[i].lo) / 2);
            if (!std::isnan(end) && !at_a_stem_edge(end)) found.push_back(SideGap{static_cast<int>(i), end, after});
        }
    return found;
}

std::vector<std::pair<int, int>> find_stem_counters(const InkLines& ink, const std::vector<StemSpan>& stems) {
    std::vector<std::pair<int, int>> found;
    if (stems.size() > kMostStems) return found;
    for (std::size_t i = 0; i < stems.size(); ++i)
        for (std::size_t j = 0; j < stems.size(); ++j)
            if (stems[i].hi < stems[j].lo && ink.faces(inside(stems[i].hi, stems[i].lo), stems[i].hi, stems[j].lo,
                                                       inside(stems[j].lo, stems[j].hi)))
                found.emplace_back(static_cast<int>(i), static_cast<int>(j));
    return found;
}

std::vector<PieceGap> find_piece_gaps(const Polylines& outline) {
    const std::size_t count = outline.contours();
    if (count < 2 || count > kMostPieces) return {};
    struct Box {
        double left, bottom, right, top;
    };
    std::vector<Box> boxes(count);
    for (std::size_t c = 0; c < count; ++c) {
        const charstrings::Point first = outline.points()[outline.begin(c)];
        Box box{first.x, first.y, first.x, first.y};
        for (std::size_t k = outline.begin(c); k < outline.end(c); ++k) {
            const charstrings::Point p = outline.points()[k];
            box = Box{std::min(box.left, p.x), std::min(box.bottom, p.y), std::max(box.right, p.x), std::max(box.top, p.y)};
        }
        boxes[c] = box;
    }
    std::vector<PieceGap> gaps;
    for (std::size_t low = 0; low < count; ++low)
        for (std::size_t high = 0; high < count; ++high) {
            const Box& a = boxes[low];
            const Box& b = boxes[high];
            const double left = std::max(a.left, b.left), right = std::min(a.right, b.right);
            if (a.top >= b.bottom || left >= right) continue;
            bool between = false;
            for (std::size_t other = 0; other < count && !between; ++other) {
                const Box& c = boxes[other];
                between = other != low && other != high && c.bottom < b.bottom && c.top > a.top && c.left < right &&
                          c.right > left;
            }
            const PieceGap gap{a.top, b.bottom};
            if (!between && std::find(gaps.begin(), gaps.end(), gap) == gaps.end()) gaps.push_back(gap);
        }
    return gaps;
}

}  // namespace kurvo
