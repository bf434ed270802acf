#include "glyf_bounds.h"

#include <algorithm>
#include <cstdint>

#include "tolerant_bytes.h"

namespace otfprep {

GlyfBounds::GlyfBounds(std::string_view glyf, std::string_view loca, bool long_offsets, std::string_view hmtx,
                       unsigned long_metrics, unsigned glyph_count)
    : glyf_(glyf),
      loca_(loca),
      hmtx_(hmtx),
      long_offsets_(long_offsets),
      long_metrics_(long_metrics),
      glyph_count_(glyph_count) {}

// The box of a glyph's points as the glyf table gives them (not moved
// across); none when the glyph has no points. False where this reader does
// not follow the glyph; `header` says whether it is a composite.
bool GlyfBounds::raw_box(unsigned glyph, std::optional<UnitBox>& box, Header& header) const {
    box.reset();
    TolerantBytes loca{loca_};
    const std::size_t start = long_offsets_ ? loca.u32(4u * glyph) : 2u * static_cast<std::size_t>(loca.u16(2u * glyph));
    const std::size_t end =
        long_offsets_ ? loca.u32(4u * (glyph + 1)) : 2u * static_cast<std::size_t>(loca.u16(2u * (glyph + 1)));
    if (loca.failed || start > end || end > glyf_.size()) return false;
    header = Header{};
    if (start == end) return true;  // no outline
    TolerantBytes g{glyf_.substr(start, end - start)};
    const int contours = g.s16(0);
    header.x_min = g.s16(2);
    if (g.failed) return false;
    if (contours < 0) {
        header.composite = true;
        header.data = glyf_.substr(start, end - start);
        return true;
    }
    if (contours == 0) return true;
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
        if (g.failed) return false;
        count += repeat;
    }
    if (count != points) return false;  // a repeat past the last point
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
    if (g.failed || data_end > g.data.size()) return false;
    box = UnitBox{static_cast<double>(x_low), static_cast<double>(y_low), static_cast<double>(x_high),
                  static_cast<double>(y_high)};
    return true;
}

// A composite of simple glyphs, each moved by its offset (no scale, no
// points matched): the union of their boxes; `metrics_from` the last part
// whose metrics the composite takes, and whose origin FreeType then takes.
bool GlyfBounds::composite_box(std::string_view data, std::optional<UnitBox>& box,
                               std::optional<unsigned>& metrics_from, int& metrics_x_min) {
    TolerantBytes g{data};
    std::size_t at = 10;
    for (;;) {
        const unsigned flags = g.u16(at);
        const unsigned component = g.u16(at + 2);
        at += 4;
        int dx, dy;
        if (flags & 0x0001) {  // words
            dx = g.s16(at);
            dy = g.s16(at + 2);
            at += 4;
        } else {
            dx = static_cast<int8_t>(g.u8(at));
            dy = static_cast<int8_t>(g.u8(at + 1));
            at += 2;
        }
        // Offsets, not matched points; no scale.
        if (g.failed || !(flags & 0x0002) || (flags & (0x0008 | 0x0040 | 0x0080)) || component >= glyph_count_)
            return false;
        // Parts are read once, however many composites take them.
        auto part = parts_.find(component);
        if (part == parts_.end()) {
            Part read;
            read.followed = raw_box(component, read.box, read.header);
            part = parts_.emplace(component, read).first;
        }
        if (!part->second.followed || part->second.header.composite) return false;
        if (flags & 0x0200) {  // the composite's metrics are this part's
            metrics_from = component;
            metrics_x_min = part->second.header.x_min;
        }
        if (const std::optional<UnitBox>& part_box = part->second.box) {
            const UnitBox moved{part_box->llx + dx, part_box->lly + dy, part_box->urx + dx, part_box->ury + dy};
            if (!box) box = moved;
            box->llx = std::min(box->llx, moved.llx);
            box->lly = std::min(box->lly, moved.lly);
            box->urx = std::max(box->urx, moved.urx);
            box->ury = std::max(box->ury, moved.ury);
        }
        if (!(flags & 0x0020)) return true;  // no more components
    }
}

GlyphBound GlyfBounds::bound(unsigned glyph) {
    GlyphBound result;
    if (long_metrics_ == 0) return result;
    std::optional<UnitBox> box;
    Header header;
    if (!raw_box(glyph, box, header)) return result;
    std::optional<unsigned> metrics_from;
    int x_min = header.x_min;
    if (header.composite && !composite_box(header.data, box, metrics_from, x_min)) return result;
    TolerantBytes hmtx{hmtx_};
    const auto metric = [&](unsigned g, std::size_t at) {  // 0: advance, 2: side bearing
        return g < long_metrics_ ? hmtx.u16(4u * g + at)
                                 : at == 0 ? hmtx.u16(4u * (long_metrics_ - 1)) : hmtx.u16(4u * long_metrics_ + 2u * (g - long_metrics_));
    };
    // A part's metrics: its advance must be the composite's (which the
    // bound's advance is).
    if (metrics_from && (metric(*metrics_from, 0) != metric(glyph, 0) || hmtx.failed)) return result;
    result.known = true;
    if (!box) return result;
    const int side_bearing = static_cast<int16_t>(metric(metrics_from.value_or(glyph), 2));
    if (hmtx.failed) return GlyphBound{};
    // FreeType puts the origin at xMin less the side bearing.
    const double shift = side_bearing - x_min;
    result.box = UnitBox{box->llx + shift, box->lly, box->urx + shift, box->ury};
    return result;
}

}  // namespace otfprep
