// The charstring interpreter: runs the glyph programs of the decoded font
// program text (charstrings listed as numbers and operator names) and draws
// their outlines through a GlyphWriter.
//
// One interpreter serves a whole font: its operand stack, its current point
// and the state of a Flex carry over from one glyph to the next, as they do
// in the font program. Stored subroutines run from their token lists; Flex
// (othersubrs 0, 1, 2) is drawn as its two curves; stems (hstem, vstem,
// hstem3, vstem3) go to the pen from the side bearing point, and hint
// replacement (othersubr 3) tells the pen that a new set follows; seac ends the glyph as a composite
// whose accent offset the interpreter works out. What othersubrs 0 and 3
// hand back goes to a PostScript stack of its own, where pop takes it.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "charstring_token.h"
#include "glyph_writer.h"
#include "line_scanner.h"
#include "subroutines.h"

namespace charstrings {

class CharstringInterpreter {
public:
    static constexpr int kOperandStackSize = 1500;
    static constexpr int kMaxSubroutineNesting = 11;

    explicit CharstringInterpreter(const Subroutines& subroutines);

    // What ended a run: a token that names a glyph ("/name", the name without
    // its "/" in `glyph_name`, valid until the scanner reads its next line),
    // the token "end", or the end of the input.
    enum class Boundary { kGlyphName, kEnd, kEndOfInput };
    struct Stop {
        Boundary boundary;
        std::string_view glyph_name;
    };

    // Takes tokens from `ps` (and from the subroutines they call) and acts on
    // them until a boundary. Numbers go onto the operand stack and operators
    // act on it; outline operators draw only while a glyph is being drawn
    // (begin_glyph), up to its endchar or seac. Stops with a fatal message on
    // a stack overflow or underflow, an undefined subroutine, subroutine
    // calls nested too deep, a division by zero, a Flex out of order, and a
    // number or point beyond single precision.
    Stop run(LineScanner& ps);

    // Runs the glyph program of a charstring's decrypted bytes [program,
    // last) as its listing would run, with the subroutines it calls; fatal
    // messages show `context` under them.
    void run_charstring(const unsigned char* program, const unsigned char* last, const std::string& context);

    // A new pass over the glyph programs begins: no subroutine is active.
    void start_pass() { level_ = -1; }

    // The glyph whose program follows is drawn into `pen`; no contour is
    // open yet. The current point stays where the glyph before left it.
    void begin_glyph(GlyphWriter& pen) {
        pen_ = &pen;
        contour_open_ = false;
        has_width_ = false;
        side_bearing_ = Point{};
    }

    // A glyph that is still being drawn (its program had neither endchar nor
    // seac) ends here.
    void end_unended_glyph();

    // The advance width that hsbw or sbw gave the glyph drawn last, if it
    // had either.
    bool has_width() const { return has_width_; }
    float width() const { return width_; }

    int operand_depth() const { return depth_; }
    // The operand `i` places below the top (0: the top).
    float operand(int i) const { return stack_[depth_ - 1 - i]; }

private:
    struct CallFrame {
        const std::vector<Token>* tokens;
        std::size_t next;  // index of the next token to take
    };

    // The innermost subroutine's next token; none when it has run out, which
    // returns from it.
    const Token* next_subroutine_token() {
        CallFrame& frame = calls_[level_];
        if (frame.next >= frame.tokens->size()) {
            return_from_subroutine();
            return nullptr;
        }
        return &(*frame.tokens)[frame.next++];
    }

    void act(const Token& token) {
        if (token.kind == Token::Kind::kOperator) {
            execute(token.code);
        } else if (token.kind == Token::Kind::kNumber) {
            if (!std::isfinite(token.number)) fail("! number out of range");
            push(token.number);
        }
        // Anything else ("{", "}", "ND", "NP", "|-", unknown names) does nothing.
    }

    class ByteItems;

    // An operator that the format defines is executed, and a subroutine that
    // it calls runs to its end.
    void operate(int code) {
        if (!is_type1_operator_code(code)) return;
        execute(code);
        while (level_ >= 0)
            if (const Token* token = next_subroutine_token()) act(*token);
    }

    void push(float value) {
        if (depth_ >= kOperandStackSize) fail("! stack overflow");
        stack_[depth_++] = value;
    }
    float pop();
    void execute(int code);
    void call_subroutine(float number);
    void return_from_subroutine() {
        if (level_ >= 0) --level_;  // a return with no active call does nothing
    }
    void call_othersubr(int16_t k);
    void end_flex();
    void move(float dx, float dy);
    void line(float dx, float dy);
    void curve(float dx1, float dy1, float dx2, float dy2, float dx3, float dy3);
    void open_contour_if_needed();
    void check_point(float x, float y) const;
    void stem(bool vertical, float edge, float width);
    void note_width(float wx) {
        has_width_ = true;
        width_ = wx;
    }
    [[noreturn]] void fail(const char* message) const;

    const Subroutines& subroutines_;
    LineScanner* ps_ = nullptr;             // the input of the run under way, or
    const std::string* context_ = nullptr;  // what shows under a message of run_program

    float stack_[kOperandStackSize];
    int depth_ = 0;

    CallFrame calls_[kMaxSubroutineNesting];
    int level_ = -1;  // innermost active call; -1: none

    // What othersubrs hand back to the PostScript stack, for "pop" to take
    // (last element first).
    std::vector<float> results_;

    bool flex_ = false;
    int flex_count_ = 0;  // othersubr 2 calls since othersubr 1
    std::vector<std::pair<float, float>> flex_moves_;  // moves since othersubr 1

    GlyphWriter* pen_ = nullptr;  // the glyph being drawn; none after its end
    bool contour_open_ = false;
    float x_ = 0;  // the current point
    float y_ = 0;
    bool has_width_ = false;
    float width_ = 0;
    Point side_bearing_;  // of the glyph being drawn: where its stems are measured from
};

}  // namespace charstrings
