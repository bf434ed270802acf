#include "charstring_interpreter.h"

#include <cmath>

#include "charstring_bytes.h"
#include "program_stop.h"
#include "type1_operators.h"

namespace charstrings {

namespace {

enum Operator {
    kHstem = 1, kVstem = 3, kVmoveto = 4, kRlineto = 5, kHlineto = 6, kVlineto = 7, kRrcurveto = 8,
    kClosepath = 9, kCallsubr = 10, kReturn = 11, kHsbw = 13, kEndchar = 14, kRmoveto = 21,
    kHmoveto = 22, kVhcurveto = 30, kHvcurveto = 31,
    kDotsection = kEscapeCode + 0, kVstem3 = kEscapeCode + 1, kHstem3 = kEscapeCode + 2,
    kSeac = kEscapeCode + 6, kSbw = kEscapeCode + 7, kDiv = kEscapeCode + 12,
    kCallothersubr = kEscapeCode + 16, kPop = kEscapeCode + 17, kSetcurrentpoint = kEscapeCode + 33,
};

// Truncation toward zero to a signed 16-bit integer; values beyond the range
// stop at its ends.
int16_t trunc16(float value) {
    const double t = std::trunc(static_cast<double>(value));
    if (std::isnan(t)) return 0;
    if (t < INT16_MIN) return INT16_MIN;
    if (t > INT16_MAX) return INT16_MAX;
    return static_cast<int16_t>(t);
}

}  // namespace

CharstringInterpreter::CharstringInterpreter(const Subroutines& subroutines) : subroutines_(subroutines) {
    flex_moves_.reserve(16);
}

float CharstringInterpreter::pop() {
    if (depth_ <= 0) fail("! stack underflow");
    return stack_[--depth_];
}

CharstringInterpreter::Stop CharstringInterpreter::run(LineScanner& ps) {
    ps_ = &ps;
    // The file is asked for a token also while a subroutine is active: its
    // end ends the run.
    while (ps.more_tokens()) {
        if (level_ >= 0) {
            const Token* token = next_subroutine_token();
            if (token == nullptr) continue;
            if (token->kind == Token::Kind::kGlyphName) return Stop{Boundary::kGlyphName, token->name};
            if (token->kind == Token::Kind::kEnd) return Stop{Boundary::kEnd, {}};
            act(*token);
        } else {
            const Token token = text_token(ps.next_token());
            if (token.kind == Token::Kind::kGlyphName) return Stop{Boundary::kGlyphName, token.name};
            if (token.kind == Token::Kind::kEnd) return Stop{Boundary::kEnd, {}};
            act(token);
        }
    }
    return Stop{Boundary::kEndOfInput, {}};
}

// The items of a charstring's bytes, as the interpreter takes them.
class CharstringInterpreter::ByteItems {
public:
    explicit ByteItems(CharstringInterpreter& interpreter) : interpreter_(interpreter) {}
    void one_byte(int v) {
        if (v < 32) interpreter_.operate(v);
        else interpreter_.push(static_cast<float>(v - 139));
    }
    void escape(int e) { interpreter_.operate(kEscapeCode + e); }
    void number(long value, int) { interpreter_.push(static_cast<float>(value)); }
    void ret() { interpreter_.operate(kCharstringReturn); }

private:
    CharstringInterpreter& interpreter_;
};

void CharstringInterpreter::run_charstring(const unsigned char* program, const unsigned char* last,
                                           const std::string& context) {
    ps_ = nullptr;
    context_ = &context;
    level_ = -1;
    ByteItems items(*this);
    decode_charstring(program, last, items);
    context_ = nullptr;
}

[[noreturn]] void CharstringInterpreter::fail(const char* message) const {
    if (ps_ != nullptr) ps_->fail(message);
    fatal(message, context_ != nullptr ? *context_ + "\n" : std::string());
}

void CharstringInterpreter::end_unended_glyph() {
    if (pen_ == nullptr) return;
    if (contour_open_) pen_->close_path();
    contour_open_ = false;
    pen_->end_glyph();
    pen_ = nullptr;
}

// Subroutine numbers go up to 65535, beyond the 16-bit range of the other
// truncations: truncate toward zero; anything outside the table is undefined.
void CharstringInterpreter::call_subroutine(float number) {
    const double n = std::trunc(static_cast<double>(number));
    if (!(n >= 0 && n < static_cast<double>(subroutines_.size())) ||
        !subroutines_[static_cast<std::size_t>(n)].defined)
        fail("! Undefined subroutine called");
    if (level_ + 1 >= kMaxSubroutineNesting) fail("! Subroutine calls nested more than 11 deep");
    ++level_;
    calls_[level_] = CallFrame{&subroutines_[static_cast<std::size_t>(n)].tokens, 0};
}

// Sums of values in range can still overflow single precision; what reaches
// the pen is always a number.
void CharstringInterpreter::check_point(float x, float y) const {
    if (!std::isfinite(x) || !std::isfinite(y)) fail("! number out of range");
}

void CharstringInterpreter::open_contour_if_needed() {
    if (contour_open_) return;
    contour_open_ = true;
    pen_->move_to(Point{x_, y_});
}

// A move while a Flex is under way only notes its delta; a move while a
// contour is open ends that contour.
void CharstringInterpreter::move(float dx, float dy) {
    if (flex_) {
        flex_moves_.emplace_back(dx, dy);
        return;
    }
    if (pen_ == nullptr) return;
    x_ += dx;
    y_ += dy;
    check_point(x_, y_);
    if (contour_open_) pen_->close_path();
    contour_open_ = true;
    pen_->move_to(Point{x_, y_});
}

// A line or curve while no contour is open starts one at the current point.
void CharstringInterpreter::line(float dx, float dy) {
    if (pen_ == nullptr) return;
    open_contour_if_needed();
    x_ += dx;
    y_ += dy;
    check_point(x_, y_);
    pen_->line_to(Point{x_, y_});
}

// The control and end points are the exact sums of the current point and the
// offsets; the current point itself stays in single precision.
void CharstringInterpreter::curve(float dx1, float dy1, float dx2, float dy2, float dx3, float dy3) {
    if (pen_ == nullptr) return;
    open_contour_if_needed();
    const float c = dx1 + dx2;
    const float d = dy1 + dy2;
    const float e = c + dx3;
    const float f = d + dy3;
    check_point(c, d);
    check_point(e, f);
    check_point(x_ + e, y_ + f);
    const double x = x_;
    const double y = y_;
    pen_->curve_to(Point{x, y}, Point{x + dx1, y + dy1}, Point{x + c, y + d}, Point{x + e, y + f});
    x_ += e;
    y_ += f;
}

// Flex end: the standard sequence has seven moves, the first to the reference
// point, the others to the control and end points of two curves; they are
// drawn from the point where the Flex began. Any other number of moves just
// moves the current point.
void CharstringInterpreter::end_flex() {
    const auto& m = flex_moves_;
    if (pen_ != nullptr) {
        if (m.size() == 7) {
            curve(m[0].first + m[1].first, m[0].second + m[1].second, m[2].first, m[2].second, m[3].first,
                  m[3].second);
            curve(m[4].first, m[4].second, m[5].first, m[5].second, m[6].first, m[6].second);
        } else {
            for (const auto& delta : m) {
                x_ += delta.first;
                y_ += delta.second;
                check_point(x_, y_);
            }
        }
    }
    flex_moves_.clear();
    flex_ = false;
}

// Stems are given from the side bearing point.
void CharstringInterpreter::stem(bool vertical, float edge, float width) {
    const double origin = vertical ? side_bearing_.x : side_bearing_.y;
    pen_->stem(vertical, origin + static_cast<double>(edge), width);
}

void CharstringInterpreter::call_othersubr(int16_t k) {
    switch (k) {
        case 0: {
            // The Flex height and its end point (absolute), which the
            // othersubr hands back for "pop pop setcurrentpoint".
            const float y = pop();
            const float x = pop();
            pop();
            if (!flex_) fail("! othersub 1 required before Flex othersub 0\n");
            if (flex_count_ != 7) fail("! seven calls to othersub 2 required before Flex othersub 0\n");
            end_flex();
            results_.assign({y, x});
            break;
        }
        case 1:
            flex_ = true;
            flex_count_ = 0;
            flex_moves_.clear();
            break;
        case 2:
            ++flex_count_;
            break;
        case 3:
            // Hint replacement: the subroutine number goes back for the
            // callsubr that follows, whose stems are the new set; no
            // contour is closed or opened.
            results_.assign({pop()});
            if (pen_ != nullptr) pen_->replace_hints();
            break;
        default:
            // Other othersubrs leave their arguments.
            break;
    }
}

void CharstringInterpreter::execute(int code) {
    switch (code) {
        case kHstem:
        case kVstem: {
            const float width = pop();
            const float edge = pop();
            if (pen_ != nullptr) stem(code == kVstem, edge, width);
            break;
        }
        case kVmoveto: {
            const float dy = pop();
            move(0, dy);
            break;
        }
        case kRlineto: {
            const float dy = pop();
            const float dx = pop();
            line(dx, dy);
            break;
        }
        case kHlineto: line(pop(), 0); break;
        case kVlineto: line(0, pop()); break;
        case kRrcurveto: {
            const float dy3 = pop(), dx3 = pop(), dy2 = pop();
            const float dx2 = pop(), dy1 = pop(), dx1 = pop();
            curve(dx1, dy1, dx2, dy2, dx3, dy3);
            break;
        }
        case kClosepath:
            if (pen_ != nullptr && contour_open_) {
                pen_->close_path();
                contour_open_ = false;
            }
            break;
        case kCallsubr: call_subroutine(pop()); break;
        case kReturn: return_from_subroutine(); break;
        case kHsbw: {
            const float wx = pop();
            const float sbx = pop();
            if (pen_ != nullptr) {
                x_ = sbx;
                y_ = 0;
                side_bearing_ = Point{sbx, 0};
                note_width(wx);
            }
            break;
        }
        case kEndchar:
            // After seac (or a first endchar) the glyph has ended already.
            end_unended_glyph();
            break;
        case kRmoveto: {
            const float dy = pop();
            const float dx = pop();
            move(dx, dy);
            break;
        }
        case kHmoveto: move(pop(), 0); break;
        case kVhcurveto: {
            const float dx3 = pop(), dy2 = pop(), dx2 = pop(), dy1 = pop();
            curve(0, dy1, dx2, dy2, dx3, 0);
            break;
        }
        case kHvcurveto: {
            const float dy3 = pop(), dy2 = pop(), dx2 = pop(), dx1 = pop();
            curve(dx1, 0, dx2, dy2, 0, dy3);
            break;
        }
        case kVstem3:
        case kHstem3: {
            float values[6];
            for (int i = 5; i >= 0; --i) values[i] = pop();
            if (pen_ != nullptr)
                for (int i = 0; i < 6; i += 2) stem(code == kVstem3, values[i], values[i + 1]);
            break;
        }
        case kSeac: {
            const float achar = pop(), bchar = pop(), ady = pop();
            const float adx = pop(), asb = pop();
            if (pen_ != nullptr) {
                // The accent moves by (adx, ady), corrected by the difference
                // between the composite's side bearing (the current point)
                // and the accent's own, asb.
                const Point offset{static_cast<double>(x_) - asb + adx, ady};
                pen_->end_composite(trunc16(bchar), trunc16(achar), offset);
                pen_ = nullptr;
            }
            break;
        }
        case kSbw: {
            pop();  // the vertical width
            const float wx = pop();
            const float sby = pop();
            const float sbx = pop();
            if (pen_ != nullptr) {
                x_ = sbx;
                y_ = sby;
                side_bearing_ = Point{sbx, sby};
                note_width(wx);
            }
            break;
        }
        case kDiv: {
            const float b = pop();
            const float a = pop();
            if (b == 0) fail("! Division by zero in div");
            const float quotient = a / b;
            if (!std::isfinite(quotient)) fail("! number out of range");
            push(quotient);
            break;
        }
        case kCallothersubr: {
            const int16_t k = trunc16(pop());
            pop();  // the argument count
            call_othersubr(k);
            break;
        }
        case kPop:
            // The next value an othersubr handed back, if any.
            if (!results_.empty()) {
                push(results_.back());
                results_.pop_back();
            }
            break;
        case kSetcurrentpoint: {
            // Normally the end point of a Flex: when the Flex's own moves end
            // elsewhere, the outline goes on from the point named here.
            const float y = pop();
            const float x = pop();
            if (pen_ != nullptr) {
                x_ = x;
                y_ = y;
            }
            break;
        }
        default:  // escape, dotsection: nothing
            break;
    }
}

}  // namespace charstrings
