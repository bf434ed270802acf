#include "glyf_bounds.h"

#include <algorithm>
#include <cstdint>

#include "tolerant_bytes.h"

namespace otfprep {

GlyfBounds::GlyfBounds(std::string_view glyf, std::string_view loca, bool long_offsets, std::string_view hmtx,
                       unsigned long_metrics)
    : glyf_(glyf), loca_(loca), hmtx_(hmtx), long_offsets_(long_offsets), long_metrics_(long_metrics) {}

GlyphBound GlyfBounds::bound(unsigned glyph) const {
    GlyphBound result;
    TolerantBytes loca{loca_};
    const std::size_t start = long_offsets_ ? loca.u32(4u * glyph) : 2u * static_cast<std::size_t>(loca.u16(2u * glyph));
    const std::size_t end =
        long_offsets_ ? loca.u32(4u * (glyph + 1)) : 2u * static_cast<std::size_t>(loca.u16(2u * (glyph + 1)));
    if (loca.failed || start > end || end > glyf_.size() || long_metrics_ == 0) return result;
    if (start == end) {  // no outline
        result.known = true;
        return result;
    }
    TolerantBytes g{glyf_.substr(start, end - start)};
    const int contours = g.s16(0);
    const int header_x_min = g.s16(2);
    if (g.failed || contours < 0) return result;  // a composite
    if (contours == 0) {
        result.known = true;
        return result;
    }
    TolerantBytes hmtx{hmtx_};
    const int side_bearing = glyph < long_metrics_ ? hmtx.s16(4u * glyph + 2)
                                                   : hmtx.s16(4u * long_metrics_ + 2u * (glyph - long_metrics_));
    if (hmtx.failed) return result;
    std::size_t at = 10 + 2u * static_cast<std::size_t>(contours);
    const unsigned points = g.u16(at - 2) + 1;
    at += 2 + g.u16(at);  // the instructions
    // The flags, then the x and y deltas they describe.
    const std::size_t flag_at = at;
    unsigned count = 0;
    while (count < points) {
        const unsigned flag = g.u8(at++);
        unsigned repeat = 1;
        if (flag & 8) repeat += g.u8(at++);
        if (g.failed) return result;
        count += repeat;
    }
    if (count != points) return result;  // a repeat past the last point
    const std::size_t x_at = at;
    // Each delta's size by its flag, for x and then y.
    const auto walk = [&](std::size_t data_at, unsigned short_bit, unsigned same_bit, long& low, long& high,
                          std::size_t* data_end) {
        long value = 0;
        std::size_t f = flag_at;
        unsigned done = 0;
        while (done < points) {
            const unsigned flag = g.u8(f++);
            unsigned repeat = 1;
            if (flag & 8) repeat += g.u8(f++);
            for (unsigned r = 0; r < repeat; ++r, ++done) {
                if (flag & short_bit) {
                    const long delta = g.u8(data_at++);
                    value += (flag & same_bit) ? delta : -delta;
                } else if (!(flag & same_bit)) {
                    value += g.s16(data_at);
                    data_at += 2;
                }
                if (done == 0) low = high = value;
                low = std::min(low, value);
                high = std::max(high, value);
            }
        }
        *data_end = data_at;
    };
    long x_low = 0, x_high = 0, y_low = 0, y_high = 0;
    std::size_t y_at = 0, data_end = 0;
    walk(x_at, 2, 16, x_low, x_high, &y_at);
    walk(y_at, 4, 32, y_low, y_high, &data_end);
    if (g.failed || data_end > g.data.size()) return result;
    // FreeType puts the origin at xMin less the side bearing.
    const long shift = side_bearing - header_x_min;
    result.known = true;
    result.box = UnitBox{static_cast<double>(x_low + shift), static_cast<double>(y_low),
                         static_cast<double>(x_high + shift), static_cast<double>(y_high)};
    return result;
}

}  // namespace otfprep
