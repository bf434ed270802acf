#include "glyph_bounds.h"

#include <algorithm>
#include <cmath>

namespace afmgen {

Box Box::united(const Box& other) const {
    return Box{std::min(llx, other.llx), std::min(lly, other.lly), std::max(urx, other.urx),
               std::max(ury, other.ury)};
}

namespace {

double cubic_at(double p0, double p1, double p2, double p3, double t) {
    const double u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

}  // namespace

Extent cubic_extent(double p0, double p1, double p2, double p3) {
    Extent extent{std::min(p0, p3), std::max(p0, p3)};
    // Control points inside the span of the end points keep the curve inside
    // it too: most curves of a font end at their extrema.
    if (p1 >= extent.low && p1 <= extent.high && p2 >= extent.low && p2 <= extent.high) return extent;
    // The derivative, divided by 3, is a t^2 + b t + c.
    const double a = -p0 + 3 * p1 - 3 * p2 + p3;
    const double b = 2 * (p0 - 2 * p1 + p2);
    const double c = p1 - p0;
    auto take = [&](double t) {
        if (!(t > 0 && t < 1)) return;
        const double v = cubic_at(p0, p1, p2, p3, t);
        extent.low = std::min(extent.low, v);
        extent.high = std::max(extent.high, v);
    };
    const double scale = std::max({std::fabs(a), std::fabs(b), std::fabs(c)});
    if (std::fabs(a) <= 1e-12 * scale) {
        if (b != 0) take(-c / b);  // a quadratic, or less
        return extent;
    }
    const double discriminant = b * b - 4 * a * c;
    if (discriminant < 0) return extent;
    // The root of the larger magnitude first, the other from the product of
    // the roots: no cancellation.
    const double root = std::sqrt(discriminant);
    const double q = -0.5 * (b + (b >= 0 ? root : -root));
    if (q != 0) {
        take(q / a);
        take(c / q);
    } else {
        take(0.0);
    }
    return extent;
}

void BoundsPen::add(double x, double y) {
    if (!box_) {
        box_ = Box{x, y, x, y};
        return;
    }
    Box& b = *box_;
    b.llx = std::min(b.llx, x);
    b.lly = std::min(b.lly, y);
    b.urx = std::max(b.urx, x);
    b.ury = std::max(b.ury, y);
}

void BoundsPen::add_extent(const Extent& x, const Extent& y) {
    add(x.low, y.low);
    add(x.high, y.high);
}

void BoundsPen::curve_to(charstrings::Point from, charstrings::Point c1, charstrings::Point c2,
                         charstrings::Point to) {
    count_start();
    add(from.x, from.y);
    add_extent(cubic_extent(from.x, c1.x, c2.x, to.x), cubic_extent(from.y, c1.y, c2.y, to.y));
}

}  // namespace afmgen
