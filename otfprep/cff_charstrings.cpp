#include "cff_charstrings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cff_standard_strings.h"
#include "tolerant_bytes.h"

namespace otfprep {

namespace {

// The operands and operators of a DICT: calls `take(op, operands)` for each
// operator (escaped ones as 1200 + the second byte); false when it is cut.
template <typename Take>
bool read_dict(std::string_view dict, Take take) {
    TolerantBytes bytes{dict};
    std::vector<double> operands;
    std::size_t at = 0;
    while (at < dict.size() && !bytes.failed) {
        const unsigned b0 = bytes.u8(at);
        if (b0 <= 21) {
            unsigned op = b0;
            at += 1;
            if (b0 == 12) op = 1200 + bytes.u8(at++);
            take(op, operands);
            operands.clear();
        } else if (b0 == 28) {
            operands.push_back(static_cast<int16_t>(bytes.number(at + 1, 2)));
            at += 3;
        } else if (b0 == 29) {
            operands.push_back(static_cast<int32_t>(bytes.number(at + 1, 4)));
            at += 5;
        } else if (b0 == 30) {
            // A real: its nibbles run to one of 0xf (digits, '.', 'E', "E-", '-').
            ++at;
            std::string text;
            for (bool end = false; !end;) {
                const unsigned b = bytes.u8(at++);
                if (bytes.failed) break;
                for (const unsigned nibble : {b >> 4, b & 0x0F}) {
                    if (end) break;
                    if (nibble <= 9) text += static_cast<char>('0' + nibble);
                    else if (nibble == 0xa) text += '.';
                    else if (nibble == 0xb) text += 'E';
                    else if (nibble == 0xc) text += "E-";
                    else if (nibble == 0xe) text += '-';
                    else end = true;  // 0xf, or the reserved 0xd
                }
            }
            char* stop = nullptr;
            const double value = std::strtod(text.c_str(), &stop);
            operands.push_back(text.empty() || *stop != '\0' || !std::isfinite(value) ? 0 : value);
        } else if (b0 >= 32 && b0 <= 246) {
            operands.push_back(static_cast<double>(b0) - 139);
            at += 1;
        } else if (b0 >= 247 && b0 <= 250) {
            operands.push_back((static_cast<double>(b0) - 247) * 256 + bytes.u8(at + 1) + 108);
            at += 2;
        } else if (b0 >= 251 && b0 <= 254) {
            operands.push_back(-(static_cast<double>(b0) - 251) * 256 - bytes.u8(at + 1) - 108);
            at += 2;
        } else {
            return false;
        }
    }
    return !bytes.failed;
}

int subroutine_bias(std::size_t count) { return count < 1240 ? 107 : count < 33900 ? 1131 : 32768; }

}  // namespace

std::optional<CffCharstrings::Index> CffCharstrings::read_index(std::size_t at, std::size_t* end) const {
    TolerantBytes bytes{cff_};
    Index index;
    index.table_size = cff_.size();
    index.count = bytes.number(at, 2);
    if (bytes.failed) return std::nullopt;
    if (index.count == 0) {
        if (end != nullptr) *end = at + 2;
        return index;
    }
    const unsigned size = bytes.u8(at + 2);
    if (size < 1 || size > 4) return std::nullopt;
    index.offset_size = size;
    index.base = at + 3 + (index.count + 1) * size - 1;  // offsets count from 1
    if (bytes.failed || index.base + 1 > cff_.size()) return std::nullopt;
    index.offsets = reinterpret_cast<const unsigned char*>(cff_.data()) + at + 3;
    // The first item begins after the offsets; the last ends within the table.
    if (index.offset(0) != index.base + 1 || index.offset(index.count) > cff_.size()) return std::nullopt;
    if (end != nullptr) *end = index.offset(index.count);
    return index;
}

CffCharstrings::CffCharstrings(std::string_view cff, long units_per_em) : cff_(cff) {
    TolerantBytes bytes{cff};
    if (units_per_em != 1000 || bytes.u8(0) != 1 || bytes.failed) return;  // the default FontMatrix, 1/1000
    std::size_t at = bytes.u8(2);
    const auto names = read_index(at, &at);
    if (!names) return;
    const auto top_dicts = read_index(at, &at);
    if (!top_dicts || top_dicts->count < 1) return;
    auto strings = read_index(at, &at);
    if (!strings) return;
    strings_ = std::move(*strings);
    auto globals = read_index(at, &at);
    if (!globals) return;
    global_subrs_ = std::move(*globals);

    std::optional<std::size_t> charstrings_at;
    std::size_t charset_at = 0;  // 0 to 2: a predefined charset
    std::optional<std::pair<std::size_t, std::size_t>> private_dict;  // size, offset
    bool taken = true;
    std::size_t top_from = 0, top_to = 0;
    if (!top_dicts->item(0, top_from, top_to)) return;
    const std::string_view top = cff.substr(top_from, top_to - top_from);
    const bool read = read_dict(top, [&](unsigned op, const std::vector<double>& operands) {
        if (op == 17 && operands.size() == 1 && operands[0] >= 0) charstrings_at = static_cast<std::size_t>(operands[0]);
        if (op == 15 && operands.size() == 1 && operands[0] >= 0) charset_at = static_cast<std::size_t>(operands[0]);
        if (op == 18 && operands.size() == 2 && operands[0] >= 0 && operands[1] >= 0)
            private_dict = std::make_pair(static_cast<std::size_t>(operands[0]), static_cast<std::size_t>(operands[1]));
        // CharstringType other than 2, a FontMatrix, a CID-keyed font.
        if ((op == 1206 && (operands.size() != 1 || operands[0] != 2)) || op == 1207 || op == 1230 || op == 1236)
            taken = false;
    });
    if (!read || !taken || !charstrings_at || !private_dict) return;
    auto charstrings = read_index(*charstrings_at, nullptr);
    if (!charstrings) return;
    charstrings_ = std::move(*charstrings);
    const std::size_t private_at = private_dict->second;
    if (private_at > cff.size() || private_dict->first > cff.size() - private_at) return;
    std::optional<std::size_t> subrs_at;
    // The zones and snap widths are deltas, each from the one before.
    const auto summed = [](const std::vector<double>& deltas) {
        std::vector<double> values;
        double value = 0;
        for (const double delta : deltas) values.push_back(value += delta);
        return values;
    };
    FontHints hints;
    if (!read_dict(cff.substr(private_at, private_dict->first), [&](unsigned op, const std::vector<double>& operands) {
            if (op == 19 && operands.size() == 1 && operands[0] >= 0) subrs_at = private_at + static_cast<std::size_t>(operands[0]);
            if (op == 6) hints.blue_values = summed(operands);
            if (op == 7) hints.other_blues = summed(operands);
            if (op == 10) hints.std_hw = operands;
            if (op == 11) hints.std_vw = operands;
            if (op == 1212) hints.stem_snap_h = summed(operands);
            if (op == 1213) hints.stem_snap_v = summed(operands);
            if (operands.size() == 1 && op == 1209) hints.blue_scale = operands[0];
            if (operands.size() == 1 && op == 1210) hints.blue_shift = operands[0];
            if (operands.size() == 1 && op == 1211) hints.blue_fuzz = operands[0];
        }))
        return;
    if (subrs_at) {
        auto subrs = read_index(*subrs_at, nullptr);
        if (!subrs) return;
        local_subrs_ = std::move(*subrs);
    }
    usable_ = true;
    hints_ = std::move(hints);
    if (charset_at > 2) read_charset(charset_at);
}

void CffCharstrings::read_charset(std::size_t at) {
    TolerantBytes bytes{cff_};
    const std::size_t glyphs = charstrings_.count;
    if (glyphs == 0) return;
    std::vector<uint16_t> sids(glyphs, 0);
    const unsigned format = bytes.u8(at++);
    std::size_t glyph = 1;
    if (format == 0) {
        for (; glyph < glyphs && !bytes.failed; ++glyph, at += 2) sids[glyph] = static_cast<uint16_t>(bytes.number(at, 2));
    } else if (format == 1 || format == 2) {
        // Ranges: a first SID and how many glyphs follow it.
        const unsigned left_size = format == 1 ? 1 : 2;
        while (glyph < glyphs && !bytes.failed) {
            const std::size_t first = bytes.number(at, 2);
            const std::size_t left = bytes.number(at + 2, left_size);
            at += 2 + left_size;
            for (std::size_t k = 0; k <= left && glyph < glyphs && first + k <= 0xFFFF; ++k, ++glyph)
                sids[glyph] = static_cast<uint16_t>(first + k);
        }
    } else {
        return;
    }
    if (!bytes.failed) sids_ = std::move(sids);
}

std::string_view CffCharstrings::glyph_name(unsigned glyph) const {
    if (glyph >= sids_.size()) return {};
    const unsigned sid = sids_[glyph];
    if (sid < kCffStandardStrings) return cff_standard_string(sid);
    std::size_t from = 0, to = 0;
    if (!strings_.item(sid - kCffStandardStrings, from, to)) return {};
    return cff_.substr(from, to - from);
}

// One glyph's charstring run, drawing into a pen (of a final class, whose
// calls the compiler makes direct).
template <typename Pen>
class Type2Interpreter {
public:
    Type2Interpreter(const CffCharstrings& font, Pen& pen) : font_(font), pen_(pen) {}

    CharstringRun run(unsigned glyph) {
        CharstringRun result;
        std::size_t from = 0, to = 0;
        if (!font_.charstrings_.item(glyph, from, to)) return result;
        result.followed = execute(from, to, 0) && !drawn_before_moveto_;
        // FreeType reads no operand or hint mask past the end of its
        // charstring, refuses hint masks of more than 96 stems and stops
        // at stems declared after a hint mask or a path operator.
        result.as_freetype = result.followed && !overran_ && stem_count_ <= 96 && !late_stems_;
        return result;
    }

private:
    static constexpr std::size_t kStackLimit = 48;
    static constexpr int kCallLimit = 10;

    // A moveto's point; FreeType draws what comes before the first one from
    // the origin, which this reader leaves to it.
    void move(double dx, double dy) {
        if (open_) pen_.close_path();
        open_ = true;
        x_ += dx;
        y_ += dy;
        pen_.move_to(x_, y_);
    }
    void line(double dx, double dy) {
        if (!open_) drawn_before_moveto_ = true;
        x_ += dx;
        y_ += dy;
        pen_.line_to(x_, y_);
    }
    void curve(double dx1, double dy1, double dx2, double dy2, double dx3, double dy3) {
        if (!open_) drawn_before_moveto_ = true;
        const double x1 = x_ + dx1, y1 = y_ + dy1;
        const double x2 = x1 + dx2, y2 = y1 + dy2;
        x_ = x2 + dx3;
        y_ = y2 + dy3;
        pen_.curve_to(x1, y1, x2, y2, x_, y_);
    }

    // The first stack-clearing operator of a charstring may have the
    // glyph's width below its operands: it is there when the count of
    // operands has the parity `expected_parity` (odd for the stem operators,
    // rmoveto and endchar; even for hmoveto and vmoveto).
    void take_width(std::size_t expected_parity) {
        if (!width_taken_ && size_ % 2 == expected_parity) first_ = 1;
        width_taken_ = true;
    }

    // The stems of a stem operator (or of the vstems before a hint mask):
    // pairs of an edge (from the last stem's far edge, the first from 0)
    // and a width.
    void stems(bool vertical) {
        take_width(1);
        if (size_ > first_ && (masked_ || open_)) late_stems_ = true;
        if (!late_stems_) {
            double edge = 0;
            for (std::size_t i = first_; i + 1 < size_; i += 2) {
                edge += stack_[i];
                pen_.stem(vertical, edge, stack_[i + 1]);
                edge += stack_[i + 1];
            }
        }
        stem_count_ += (size_ - first_) / 2;
    }

    bool execute(std::size_t at, std::size_t end, int depth) {
        if (depth > kCallLimit) return false;
        // The INDEXes keep every charstring within the table; an operand
        // may run on past the charstring's end.
        const auto* data = reinterpret_cast<const unsigned char*>(font_.cff_.data());
        const std::size_t size = font_.cff_.size();
        while (at < end) {
            const unsigned b0 = data[at];
            if (b0 >= 32 || b0 == 28) {
                if (size_ >= kStackLimit) return false;
                if (b0 >= 32 && b0 <= 246) {
                    stack_[size_++] = static_cast<double>(b0) - 139;
                    at += 1;
                    continue;
                }
                const std::size_t length = b0 == 28 ? 3 : b0 <= 254 ? 2 : 5;
                if (length > size - at) return false;
                const unsigned char* p = data + at;
                double value;
                if (b0 == 28) {
                    value = static_cast<int16_t>(p[1] << 8 | p[2]);
                } else if (b0 <= 250) {
                    value = (static_cast<double>(b0) - 247) * 256 + p[1] + 108;
                } else if (b0 <= 254) {
                    value = -(static_cast<double>(b0) - 251) * 256 - p[1] - 108;
                } else {  // 16.16
                    const uint32_t fixed = static_cast<uint32_t>(p[1]) << 24 | static_cast<uint32_t>(p[2]) << 16 |
                                           static_cast<uint32_t>(p[3]) << 8 | p[4];
                    value = static_cast<int32_t>(fixed) / 65536.0;
                }
                at += length;
                if (at > end) overran_ = true;
                stack_[size_++] = value;
                continue;
            }
            ++at;
            const std::size_t n = size_;
            switch (b0) {
                case 1:    // hstem
                case 3:    // vstem
                case 18:   // hstemhm
                case 23:   // vstemhm
                    stems(b0 == 3 || b0 == 23);
                    break;
                case 19:   // hintmask
                case 20:   // cntrmask
                    stems(true);  // operands before it are vstem hints
                    masked_ = true;
                    if (b0 == 19 && !late_stems_ && at + (stem_count_ + 7) / 8 <= end)
                        pen_.hint_mask(data + at, stem_count_);
                    at += (stem_count_ + 7) / 8;
                    if (at > end) overran_ = true;
                    break;
                case 21:   // rmoveto
                    take_width(1);
                    if (n - first_ != 2) return false;
                    move(stack_[first_], stack_[first_ + 1]);
                    break;
                case 22:   // hmoveto
                case 4:    // vmoveto
                    take_width(0);
                    if (n - first_ != 1) return false;
                    if (b0 == 22) move(stack_[first_], 0);
                    else move(0, stack_[first_]);
                    break;
                case 5:    // rlineto
                    if (n % 2 != 0) return false;
                    for (std::size_t i = 0; i < n; i += 2) line(stack_[i], stack_[i + 1]);
                    break;
                case 6:    // hlineto
                case 7: {  // vlineto
                    bool horizontal = b0 == 6;
                    for (std::size_t i = 0; i < n; ++i, horizontal = !horizontal)
                        horizontal ? line(stack_[i], 0) : line(0, stack_[i]);
                    break;
                }
                case 8:    // rrcurveto
                    if (n % 6 != 0) return false;
                    for (std::size_t i = 0; i < n; i += 6)
                        curve(stack_[i], stack_[i + 1], stack_[i + 2], stack_[i + 3], stack_[i + 4], stack_[i + 5]);
                    break;
                case 24:   // rcurveline
                    if (n < 8 || (n - 2) % 6 != 0) return false;
                    for (std::size_t i = 0; i + 2 < n; i += 6)
                        curve(stack_[i], stack_[i + 1], stack_[i + 2], stack_[i + 3], stack_[i + 4], stack_[i + 5]);
                    line(stack_[n - 2], stack_[n - 1]);
                    break;
                case 25:   // rlinecurve
                    if (n < 8 || (n - 6) % 2 != 0) return false;
                    for (std::size_t i = 0; i + 6 < n; i += 2) line(stack_[i], stack_[i + 1]);
                    curve(stack_[n - 6], stack_[n - 5], stack_[n - 4], stack_[n - 3], stack_[n - 2], stack_[n - 1]);
                    break;
                case 26:   // vvcurveto
                case 27: { // hhcurveto
                    std::size_t i = n % 4;
                    if (i > 1) return false;
                    double across = i == 1 ? stack_[0] : 0;  // the first curve's other direction
                    for (; i < n; i += 4, across = 0) {
                        if (b0 == 26) curve(across, stack_[i], stack_[i + 1], stack_[i + 2], 0, stack_[i + 3]);
                        else curve(stack_[i], across, stack_[i + 1], stack_[i + 2], stack_[i + 3], 0);
                    }
                    break;
                }
                case 30:   // vhcurveto
                case 31: { // hvcurveto
                    if (n < 4 || (n % 4 != 0 && n % 4 != 1)) return false;
                    bool horizontal = b0 == 31;
                    for (std::size_t i = 0; i + 4 <= n; i += 4, horizontal = !horizontal) {
                        const double last = i + 5 == n ? stack_[i + 4] : 0;
                        if (horizontal) curve(stack_[i], 0, stack_[i + 1], stack_[i + 2], last, stack_[i + 3]);
                        else curve(0, stack_[i], stack_[i + 1], stack_[i + 2], stack_[i + 3], last);
                    }
                    break;
                }
                case 10:   // callsubr
                case 29: { // callgsubr
                    if (n == 0) return false;
                    const auto& subrs = b0 == 10 ? font_.local_subrs_ : font_.global_subrs_;
                    const double number = stack_[--size_] + subroutine_bias(subrs.count);
                    if (number < 0 || number >= static_cast<double>(subrs.count)) return false;
                    std::size_t from = 0, to = 0;
                    if (!subrs.item(static_cast<std::size_t>(number), from, to)) return false;
                    if (!execute(from, to, depth + 1)) return false;
                    if (ended_) return true;
                    continue;  // the stack goes on as the subroutine left it
                }
                case 11:   // return
                    return true;
                case 14:   // endchar; with four operands more, seac
                    take_width(1);
                    if (n - first_ != 0) return false;
                    if (open_) pen_.close_path();
                    open_ = false;
                    ended_ = true;
                    return true;
                case 12:
                    if (at >= size || !flex(data[at++], n)) return false;
                    break;
                default:
                    return false;
            }
            size_ = 0;
            first_ = 0;
        }
        return depth > 0;  // a charstring ends with endchar
    }

    bool flex(unsigned op, std::size_t n) {
        const std::array<double, kStackLimit>& s = stack_;
        switch (op) {
            case 35:  // flex
                if (n != 13) return false;
                curve(s[0], s[1], s[2], s[3], s[4], s[5]);
                curve(s[6], s[7], s[8], s[9], s[10], s[11]);
                return true;
            case 34:  // hflex
                if (n != 7) return false;
                curve(s[0], 0, s[1], s[2], s[3], 0);
                curve(s[4], 0, s[5], -s[2], s[6], 0);
                return true;
            case 36:  // hflex1
                if (n != 9) return false;
                curve(s[0], s[1], s[2], s[3], s[4], 0);
                curve(s[5], 0, s[6], s[7], s[8], -(s[1] + s[3] + s[7]));
                return true;
            case 37: {  // flex1
                if (n != 11) return false;
                double dx = 0, dy = 0;
                for (int i = 0; i < 10; i += 2) {
                    dx += s[i];
                    dy += s[i + 1];
                }
                curve(s[0], s[1], s[2], s[3], s[4], s[5]);
                if (std::abs(dx) > std::abs(dy)) curve(s[6], s[7], s[8], s[9], s[10], -dy);
                else curve(s[6], s[7], s[8], s[9], -dx, s[10]);
                return true;
            }
            default:
                return false;  // arithmetic and storage operators
        }
    }

    const CffCharstrings& font_;
    Pen& pen_;
    std::array<double, kStackLimit> stack_{};
    std::size_t size_ = 0;
    std::size_t first_ = 0;  // 1 when the stack's first operand is the width
    bool width_taken_ = false;
    std::size_t stem_count_ = 0;
    bool masked_ = false;      // a hint or counter mask came
    bool late_stems_ = false;  // stems came after a mask or the first moveto
    bool ended_ = false;
    bool open_ = false;
    bool drawn_before_moveto_ = false;
    bool overran_ = false;
    double x_ = 0, y_ = 0;
};

namespace {

// Where FreeType places a point of the charstring (a 16.16 number, exact
// in a double): rounded to 1/1024 of a unit, half away from zero, then cut
// to the whole unit below (as measured against FreeType on every
// fractional point of the CFF fonts of TeX Live and /usr/share/fonts).
double freetype_units(double units) {
    const int64_t fixed = static_cast<int64_t>(units * 65536);
    const int64_t magnitude = ((fixed < 0 ? -fixed : fixed) + 32) >> 6;
    const int64_t fine = fixed < 0 ? -magnitude : magnitude;
    return static_cast<double>(fine >> 10);  // an arithmetic shift: towards minus infinity
}

// The box of the points a charstring draws through, as FreeType places them
// (where it places them keeps their order, so the box's corners are placed).
class PointBoxPen final : public CharstringPen {
public:
    void move_to(double x, double y) override { point(x, y); }
    void line_to(double x, double y) override { point(x, y); }
    void curve_to(double x1, double y1, double x2, double y2, double x3, double y3) override {
        point(x1, y1);
        point(x2, y2);
        point(x3, y3);
    }
    void close_path() override {}

    std::optional<UnitBox> box() const {
        if (!any_point_) return std::nullopt;
        return UnitBox{freetype_units(box_.llx), freetype_units(box_.lly), freetype_units(box_.urx),
                       freetype_units(box_.ury)};
    }

private:
    void point(double x, double y) {
        if (!any_point_) {
            box_ = UnitBox{x, y, x, y};
            any_point_ = true;
            return;
        }
        box_.llx = std::min(box_.llx, x);
        box_.lly = std::min(box_.lly, y);
        box_.urx = std::max(box_.urx, x);
        box_.ury = std::max(box_.ury, y);
    }

    bool any_point_ = false;
    UnitBox box_;
};

// The contours FreeType makes of a charstring.
class OutlinePen final : public CharstringPen {
public:
    explicit OutlinePen(GlyphOutline& outline) : builder_(outline) {}

    void move_to(double x, double y) override {
        builder_.start(tick(x, y));
        points_ += 1;
    }
    void line_to(double x, double y) override {
        builder_.line(tick(x, y));
        points_ += 1;
    }
    void curve_to(double x1, double y1, double x2, double y2, double x3, double y3) override {
        builder_.cubic(tick(x1, y1), tick(x2, y2), tick(x3, y3));
        points_ += 3;
    }
    void close_path() override {
        builder_.close();
        points_ += 1;  // FreeType's closing line
    }
    void stem(bool vertical, double edge, double width) override { builder_.stem(OutlineStem{vertical, edge, width}); }
    void hint_mask(const unsigned char* mask, std::size_t count) override { builder_.hint_mask(mask, count); }

    // Every point within FreeType's exact range, and few enough points
    // for its outline.
    bool within_limits() const { return in_range_ && points_ <= kPointLimit; }

private:
    // FreeType's charstring engine counts in 16.16 numbers; its outlines
    // hold at most 32767 points.
    static constexpr double kCoordinateLimit = 16000;
    static constexpr std::size_t kPointLimit = 30000;

    TickPoint tick(double x, double y) {
        if (std::abs(x) > kCoordinateLimit || std::abs(y) > kCoordinateLimit) in_range_ = false;
        return TickPoint{static_cast<int64_t>(freetype_units(x)) * kTicksPerUnit,
                         static_cast<int64_t>(freetype_units(y)) * kTicksPerUnit};
    }

    ContourBuilder builder_;
    bool in_range_ = true;
    std::size_t points_ = 0;
};

}  // namespace

GlyphBound CffCharstrings::bound(unsigned glyph) const {
    GlyphBound result;
    if (!usable_) return result;
    PointBoxPen pen;
    if (!Type2Interpreter<PointBoxPen>(*this, pen).run(glyph).followed) return result;
    result.known = true;
    result.box = pen.box();
    return result;
}

bool CffCharstrings::outline(unsigned glyph, GlyphOutline& outline) const {
    if (!usable_) return false;
    OutlinePen pen(outline);
    return Type2Interpreter<OutlinePen>(*this, pen).run(glyph).as_freetype && pen.within_limits();
}

}  // namespace otfprep
