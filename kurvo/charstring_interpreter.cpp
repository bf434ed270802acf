#include "charstring_interpreter.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "kurvo_state.h"
#include "line_scanner.h"
#include "tool_support.h"

namespace kurvo {

const char* const kOperatorNames[26] = {
    "hstem",     "vstem",     "vmoveto",    "rlineto", "hlineto",       "vlineto",
    "rrcurveto", "closepath", "callsubr",   "return",  "escape",        "hsbw",
    "endchar",   "rmoveto",   "hmoveto",    "vhcurveto", "hvcurveto",   "dotsection",
    "vstem3",    "hstem3",    "seac",       "sbw",     "div",           "callothersubr",
    "pop",       "setcurrentpoint"};

namespace {

enum Operator {
    kHstem, kVstem, kVmoveto, kRlineto, kHlineto, kVlineto, kRrcurveto, kClosepath,
    kCallsubr, kReturn, kEscape, kHsbw, kEndchar, kRmoveto, kHmoveto, kVhcurveto,
    kHvcurveto, kDotsection, kVstem3, kHstem3, kSeac, kSbw, kDiv, kCallothersubr, kPop,
    kSetcurrentpoint
};

// Operator numbers by the first letter of their names, so that a token is
// compared with at most a handful of names.
struct OperatorIndex {
    signed char by_letter[26][8];
    OperatorIndex() {
        for (auto& list : by_letter) std::memset(list, -1, sizeof list);
        for (int op = 0; op < 26; ++op) {
            signed char* list = by_letter[kOperatorNames[op][0] - 'a'];
            while (*list >= 0) ++list;
            *list = static_cast<signed char>(op);
        }
    }
};
const OperatorIndex operator_index;

int operator_number(const char* token) {
    const unsigned letter = static_cast<unsigned char>(token[0]) - 'a';
    if (letter >= 26) return -1;
    for (const signed char* op = operator_index.by_letter[letter]; *op >= 0; ++op)
        if (same_text(token + 1, kOperatorNames[*op] + 1)) return *op;
    return -1;
}

// A token that "%f" reads as a number (its longest numeric prefix). Plain
// integers, the usual case, are converted without a detour.
bool parse_number(const char* token, float* value) {
    LeadingDigits digits;
    if (read_leading_digits(token, 15, &digits)) {
        const char c = *digits.end;
        if (!(c >= '0' && c <= '9') && c != '.' && c != 'e' && c != 'E') {
            const float magnitude = static_cast<float>(digits.magnitude);
            *value = digits.negative ? -magnitude : magnitude;
            return true;
        }
    }
    return parse_real_prefix(token, value);
}

// Truncation toward zero to a signed 16-bit integer; values beyond the range
// stop at its ends.
int16_t trunc16(float value) {
    const double t = std::trunc(static_cast<double>(value));
    if (std::isnan(t)) return 0;
    if (t < INT16_MIN) return INT16_MIN;
    if (t > INT16_MAX) return INT16_MAX;
    return static_cast<int16_t>(t);
}

struct CallFrame {
    const std::vector<std::string>* tokens;
    std::size_t next;  // index of the next token to take
};

struct Interpreter {
    float stack[kOperandStackSize];
    int depth = 0;

    CallFrame calls[kMaxSubroutineNesting];
    int level = -1;
    bool in_subroutine = false;

    bool flex = false;
    int flex_count = 0;
    std::vector<std::pair<float, float>> flex_moves;  // moves since othersubr 1

    std::string glyph_name;
    float number_read = 0;
    bool glyph_open = false;  // a glyph is being written and has not ended
};

Interpreter state;

// Subroutine numbers go up to 65535, beyond the 16-bit range of the other
// truncations: truncate toward zero, anything outside the table is undefined.
long subroutine_number(float value) {
    const double t = std::trunc(static_cast<double>(value));
    if (!(t >= 0 && t <= 1e9)) return -1;
    return static_cast<long>(t);
}

void call_subroutine(long number) {
    const auto& table = program.subroutines;
    if (number < 0 || static_cast<std::size_t>(number) >= table.size() || !table[number].defined)
        report("! Undefined subroutine called");
    if (state.level + 1 >= kMaxSubroutineNesting)
        report("! Subroutine calls nested more than 11 deep");
    ++state.level;
    state.calls[state.level] = CallFrame{&table[number].tokens, 0};
    state.in_subroutine = true;
}

void return_from_subroutine() {
    if (state.level < 0) return;  // return with no active call: nothing
    --state.level;
    if (state.level < 0) state.in_subroutine = false;
}

// A move while a Flex is under way only notes its delta.
void move(GlyphWriter& writer, float dx, float dy) {
    if (state.flex) {
        state.flex_moves.emplace_back(dx, dy);
        return;
    }
    if (state.glyph_open) writer.move_to(dx, dy);
}

// Flex end: the standard sequence has seven moves, the first to the reference
// point, the others to the control and end points of two curves; they are
// drawn from the point where the Flex began. Any other number of moves just
// moves the current point.
void end_flex(GlyphWriter& writer) {
    const auto& m = state.flex_moves;
    if (state.glyph_open) {
        if (m.size() == 7) {
            writer.rr_curve_to(m[0].first + m[1].first, m[0].second + m[1].second, m[2].first,
                               m[2].second, m[3].first, m[3].second);
            writer.rr_curve_to(m[4].first, m[4].second, m[5].first, m[5].second, m[6].first,
                               m[6].second);
        } else {
            for (const auto& delta : m) writer.shift_current_point(delta.first, delta.second);
        }
    }
    state.flex_moves.clear();
    state.flex = false;
}

void call_othersubr(GlyphWriter& writer, int16_t k) {
    switch (k) {
        case 0:
            pop_operand();
            pop_operand();
            pop_operand();
            if (!state.flex) report("! othersub 1 required before Flex othersub 0\n");
            if (state.flex_count != 7)
                report("! seven calls to othersub 2 required before Flex othersub 0\n");
            end_flex(writer);
            break;
        case 1:
            state.flex = true;
            state.flex_count = 0;
            state.flex_moves.clear();
            break;
        case 2:
            ++state.flex_count;
            break;
        default:
            // 3, hint replacement: the subroutine number stays for the
            // callsubr that follows; nothing is written, also inside an open
            // contour. Other othersubrs leave their arguments too.
            break;
    }
}

void execute(GlyphWriter& writer, int op) {
    switch (op) {
        case kHstem:
        case kVstem: pop_operand(); pop_operand(); break;
        case kVmoveto: { float dy = pop_operand(); move(writer, 0, dy); break; }
        case kRlineto: {
            float dy = pop_operand();
            float dx = pop_operand();
            if (state.glyph_open) writer.line_to(dx, dy);
            break;
        }
        case kHlineto: { float dx = pop_operand(); if (state.glyph_open) writer.line_to(dx, 0); break; }
        case kVlineto: { float dy = pop_operand(); if (state.glyph_open) writer.line_to(0, dy); break; }
        case kRrcurveto: {
            float dy3 = pop_operand(), dx3 = pop_operand(), dy2 = pop_operand();
            float dx2 = pop_operand(), dy1 = pop_operand(), dx1 = pop_operand();
            if (state.glyph_open) writer.rr_curve_to(dx1, dy1, dx2, dy2, dx3, dy3);
            break;
        }
        case kClosepath: if (state.glyph_open) writer.close_path(); break;
        case kCallsubr: call_subroutine(subroutine_number(pop_operand())); break;
        case kReturn: return_from_subroutine(); break;
        case kEscape: break;
        case kHsbw: {
            pop_operand();  // the width comes from the AFM file
            float sbx = pop_operand();
            if (state.glyph_open) writer.set_side_bearing(sbx, 0);
            break;
        }
        case kEndchar:
            // After seac (or a first endchar) the glyph has ended already.
            if (state.glyph_open) writer.end_glyph();
            state.glyph_open = false;
            break;
        case kRmoveto: { float dy = pop_operand(); float dx = pop_operand(); move(writer, dx, dy); break; }
        case kHmoveto: { float dx = pop_operand(); move(writer, dx, 0); break; }
        case kVhcurveto: {
            float dx3 = pop_operand(), dy2 = pop_operand(), dx2 = pop_operand(), dy1 = pop_operand();
            if (state.glyph_open) writer.rr_curve_to(0, dy1, dx2, dy2, dx3, 0);
            break;
        }
        case kHvcurveto: {
            float dy3 = pop_operand(), dy2 = pop_operand(), dx2 = pop_operand(), dx1 = pop_operand();
            if (state.glyph_open) writer.rr_curve_to(dx1, 0, dx2, dy2, 0, dy3);
            break;
        }
        case kDotsection: break;
        case kVstem3:
        case kHstem3: for (int i = 0; i < 6; ++i) pop_operand(); break;
        case kSeac: {
            float achar = pop_operand(), bchar = pop_operand(), ady = pop_operand();
            float adx = pop_operand(), asb = pop_operand();
            if (state.glyph_open) writer.write_composite(asb, adx, ady, trunc16(bchar), trunc16(achar));
            state.glyph_open = false;
            break;
        }
        case kSbw: {
            pop_operand();
            pop_operand();  // the width comes from the AFM file
            float sby = pop_operand();
            float sbx = pop_operand();
            if (state.glyph_open) writer.set_side_bearing(sbx, sby);
            break;
        }
        case kDiv: {
            float b = pop_operand();
            float a = pop_operand();
            if (b == 0) report("! Division by zero in div");
            push_operand(a / b);
            break;
        }
        case kCallothersubr: {
            int16_t k = trunc16(pop_operand());
            pop_operand();  // the argument count
            call_othersubr(writer, k);
            break;
        }
        case kPop:
        case kSetcurrentpoint:
        default: break;
    }
}

// A glyph program without endchar or seac is ended before the next glyph
// starts or the pass ends, so that every beginchar gets its endchar.
void close_unended_glyph(GlyphWriter& writer) {
    if (state.glyph_open) writer.end_glyph();
    state.glyph_open = false;
}

}  // namespace

void empty_operand_stack() { state.depth = 0; }

void push_operand(float value) {
    if (state.depth >= kOperandStackSize) report("! stack overflow");
    state.stack[state.depth++] = value;
}

float pop_operand() {
    if (state.depth <= 0) report("! stack underflow");
    return state.stack[--state.depth];
}

int operand_depth() { return state.depth; }

void reset_interpreter() {
    state.depth = 0;
    state.level = -1;
    state.in_subroutine = false;
    state.flex = false;
    state.flex_count = 0;
    state.flex_moves.clear();
    state.flex_moves.reserve(16);
    state.glyph_name.clear();
    state.number_read = 0;
    state.glyph_open = false;
}

float last_number() { return state.number_read; }

const std::string& current_glyph_name() { return state.glyph_name; }

int classify_token(const char* token) {
    if (token[0] == '/') {
        state.glyph_name.assign(token + 1);
        bool convert;
        if (configuration.is_ignored(state.glyph_name)) {
            convert = false;
        } else {
            const bool composite = std::strstr(scanner.line_copy.c_str(), "seac") != nullptr;
            convert = composite == flags.composite_pass;
        }
        if (!convert) {
            flags.second_pass_needed = true;
            skip_glyph();
            return kTokenNothing;
        }
        return kTokenGlyphStart;
    }
    const int op = operator_number(token);
    if (op >= 0) return op;
    if (parse_number(token, &state.number_read)) return kTokenNumber;
    if (same_text(token, "end")) return kTokenEndOfGlyphs;
    return kTokenNothing;
}

void skip_glyph() {
    // The glyph ends at the token "ND" or "|-". A line that holds neither
    // anywhere (up to its first NUL, where its tokens end) cannot hold
    // either as a token: it is passed over without cutting it into tokens,
    // or, after the current line, without being copied.
    if (tokens_left() && line_holds("ND", "|-") && pass_tokens_until("ND", "|-")) return;
    while (read_line_holding(files.font_program, "ND", "|-"))
        if (pass_tokens_until("ND", "|-")) return;
}

void run_glyph_pass(GlyphWriter& writer) {
    state.level = -1;
    state.in_subroutine = false;
    if (state.flex_moves.capacity() < 16) state.flex_moves.reserve(16);
    while (more_tokens(files.font_program)) {
        const char* token;
        if (state.in_subroutine) {
            CallFrame& frame = state.calls[state.level];
            if (frame.next >= frame.tokens->size()) {  // ran off the end: a return
                return_from_subroutine();
                continue;
            }
            token = (*frame.tokens)[frame.next++].c_str();
        } else {
            token = next_token();
        }
        const int code = classify_token(token);
        switch (code) {
            case kTokenEndOfGlyphs:
                close_unended_glyph(writer);
                return;
            case kTokenGlyphStart:
                close_unended_glyph(writer);
                state.glyph_open = writer.begin_glyph(state.glyph_name);
                break;
            case kTokenNumber: push_operand(state.number_read); break;
            case kTokenNothing: break;
            default: execute(writer, code); break;
        }
    }
    close_unended_glyph(writer);
}

}  // namespace kurvo
