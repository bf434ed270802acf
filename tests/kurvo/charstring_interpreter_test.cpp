#include "charstring_interpreter.h"

#include <set>
#include <sstream>

#include "kurvo_fixture.h"

using namespace kurvo;
using kurvo_test::KurvoTest;
using kurvo_test::Outcome;

namespace {

// Records every call as a line of text; a glyph named in `skip` is passed
// over as a writer without a TeX code for it would.
class RecordingWriter : public GlyphWriter {
public:
    std::vector<std::string> calls;
    std::set<std::string> skip;

    bool begin_glyph(const std::string& name) override {
        if (skip.count(name)) {
            skip_glyph();
            calls.push_back("skipped " + name);
            return false;
        }
        calls.push_back("begin " + name);
        open_ = false;
        return true;
    }
    void set_side_bearing(float x, float y) override { log("sb", {x, y}); }
    void shift_current_point(float dx, float dy) override { log("shift", {dx, dy}); }
    void move_to(float dx, float dy) override { log("move", {dx, dy}); open_ = true; }
    void line_to(float dx, float dy) override { log("line", {dx, dy}); }
    void rr_curve_to(float a, float b, float c, float d, float e, float f) override {
        log("curve", {a, b, c, d, e, f});
    }
    void close_path() override { calls.push_back("close"); open_ = false; }
    void end_glyph() override { calls.push_back("end"); open_ = false; }
    void write_composite(float asb, float adx, float ady, int16_t bchar, int16_t achar) override {
        log("composite", {asb, adx, ady, static_cast<float>(bchar), static_cast<float>(achar)});
    }
    bool path_open() const override { return open_; }

private:
    void log(const char* what, std::initializer_list<float> values) {
        std::ostringstream line;
        line << what;
        for (float v : values) line << ' ' << v;
        calls.push_back(line.str());
    }
    bool open_ = false;
};

using Calls = std::vector<std::string>;

// The standard subroutines 0 to 4 of Type 1 fonts (Flex and hint
// replacement), and subroutine 5 with hints for the hint replacement.
const char* const kStandardSubrs[] = {
    "{ 3 0 callothersubr pop pop setcurrentpoint return", "{ 0 1 callothersubr return",
    "{ 0 2 callothersubr return", "{ return", "{ 1 3 callothersubr pop callsubr return",
    "{ 0 50 hstem 650 50 hstem return"};

class Interpreter : public KurvoTest {
protected:
    void SetUp() override {
        KurvoTest::SetUp();
        reset_interpreter();
    }
    void set_subroutine(std::size_t n, const std::string& tokens) {
        if (program.subroutines.size() <= n) program.subroutines.resize(n + 1);
        auto& entry = program.subroutines[n];
        entry.defined = true;
        entry.tokens.clear();
        std::istringstream in(tokens);
        for (std::string t; in >> t;) entry.tokens.push_back(t);
    }
    void standard_subroutines() {
        for (std::size_t n = 0; n < 6; ++n) set_subroutine(n, kStandardSubrs[n]);
    }
    // One glyph pass over `glyphs` (glyph programs as the lister writes them).
    Outcome pass(const std::string& glyphs, bool composite_pass = false) {
        files.font_program = text(glyphs);
        flags.composite_pass = composite_pass;
        return run([&] { run_glyph_pass(writer); });
    }
    void expect_fatal(const std::string& glyphs, const std::string& message) {
        Outcome o = pass(glyphs);
        EXPECT_TRUE(o.stopped) << glyphs;
        EXPECT_NE(o.console.find("\n" + message + "\n"), std::string::npos)
            << glyphs << "\n" << o.console;
    }
    RecordingWriter writer;
};

TEST_F(Interpreter, ClassifiesTokens) {
    struct Case {
        const char* token;
        int code;
        float number;
    };
    const Case cases[] = {
        {"hstem", 0, 0},           {"rrcurveto", 6, 0},      {"callothersubr", 23, 0},
        {"setcurrentpoint", 25, 0}, {"return", 9, 0},         {"Return", kTokenNothing, 0},
        {"end", kTokenEndOfGlyphs, 0}, {"endchar", 12, 0},    {"ND", kTokenNothing, 0},
        {"{", kTokenNothing, 0},    {"notdefined_c15", kTokenNothing, 0},
        {"-", kTokenNothing, 0},    {".", kTokenNothing, 0},  {"hsbwx", kTokenNothing, 0},
        {"3abc", kTokenNumber, 3},  {"-12", kTokenNumber, -12}, {"+7", kTokenNumber, 7},
        {"2.5", kTokenNumber, 2.5}, {".5", kTokenNumber, 0.5}, {"1e2", kTokenNumber, 100},
        {"-0.25x", kTokenNumber, -0.25}, {"123456789", kTokenNumber, 123456789.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(classify_token(c.token), c.code) << c.token;
        if (c.code == kTokenNumber) {
            EXPECT_EQ(last_number(), c.number) << c.token;
        }
    }
    for (int op = 0; op < 26; ++op) EXPECT_EQ(classify_token(kOperatorNames[op]), op);
}

TEST_F(Interpreter, DrawsEveryOutlineOperator) {
    Outcome o = pass(
        "/A {  20 500 hsbw 100 0 rmoveto 10 hmoveto 5 vmoveto 50 700 rlineto 7 hlineto\n"
        "   -8 vlineto 1 2 3 4 5 6 rrcurveto 1 2 3 4 vhcurveto 5 6 7 8 hvcurveto\n"
        "   closepath 11 12 800 0 sbw 0 10 hstem 0 10 vstem 1 2 3 4 5 6 hstem3\n"
        "   1 2 3 4 5 6 vstem3 dotsection escape pop endchar }  ND\n");
    ASSERT_FALSE(o.stopped) << o.console;
    EXPECT_EQ(writer.calls,
              (Calls{"begin A", "sb 20 0", "move 100 0", "move 10 0", "move 0 5", "line 50 700",
                     "line 7 0", "line 0 -8", "curve 1 2 3 4 5 6", "curve 0 1 2 3 4 0",
                     "curve 5 0 6 7 0 8", "close", "sb 11 12", "end"}));
    EXPECT_EQ(operand_depth(), 0);
}

TEST_F(Interpreter, DivPushesTheSinglePrecisionQuotient) {
    pass("/A { 1 2 div 1 3 div 0.1 0.3 div endchar } ND\n");
    ASSERT_EQ(operand_depth(), 3);
    EXPECT_EQ(pop_operand(), 0.1f / 0.3f);
    EXPECT_EQ(pop_operand(), 1.0f / 3.0f);
    EXPECT_EQ(pop_operand(), 0.5f);
}

TEST_F(Interpreter, TheStackIsSharedAcrossGlyphs) {
    // setcurrentpoint and an unknown othersubr leave their operands; the next
    // glyph draws with them.
    Outcome o = pass(
        "/A {  0 500 hsbw 10 20 setcurrentpoint 30 40 1 9 callothersubr endchar }  ND\n"
        "/B {  0 500 hsbw rlineto rlineto endchar }  ND\n");
    ASSERT_FALSE(o.stopped) << o.console;
    EXPECT_EQ(writer.calls, (Calls{"begin A", "sb 0 0", "end", "begin B", "sb 0 0", "line 30 40",
                                   "line 10 20", "end"}));
}

TEST_F(Interpreter, StackLimits) {
    std::string stray;
    for (int i = 0; i < 1499; ++i) stray += "1 ";
    pass("/A { " + stray + "} ND\n");
    EXPECT_EQ(operand_depth(), 1499);
    // The stack is not emptied between glyphs: one more value fits, the next not.
    expect_fatal("/B { 2 3 } ND\n", "! stack overflow");
    reset_interpreter();
    expect_fatal("/C { 0 500 hsbw 5 rlineto endchar } ND\n", "! stack underflow");
}

TEST_F(Interpreter, SubroutineCalls) {
    set_subroutine(0, "{ 1 hlineto return");
    set_subroutine(2, "{ 2 hlineto return");
    set_subroutine(3, "{ 3 hlineto 4 callsubr 33 hlineto return");
    set_subroutine(4, "{ 4 hlineto }");  // no return: its end returns
    Outcome o = pass(
        "/A {  0 0 hsbw 2.7 callsubr -0.5 callsubr 3 callsubr return 5 hlineto endchar }  ND\n");
    ASSERT_FALSE(o.stopped) << o.console;
    EXPECT_EQ(writer.calls, (Calls{"begin A", "sb 0 0", "line 2 0", "line 1 0", "line 3 0",
                                   "line 4 0", "line 33 0", "line 5 0", "end"}));
}

TEST_F(Interpreter, SubroutineNumbersBeyondTheSixteenBitRangeAreReached) {
    set_subroutine(40000, "{ 9 hlineto return");
    set_subroutine(65535, "{ 8 hlineto return");
    Outcome o = pass("/A {  0 0 hsbw 40000 callsubr 65535.9 callsubr endchar }  ND\n");
    ASSERT_FALSE(o.stopped) << o.console;
    EXPECT_EQ(writer.calls, (Calls{"begin A", "sb 0 0", "line 9 0", "line 8 0", "end"}));
}

TEST_F(Interpreter, SubroutineErrors) {
    set_subroutine(0, "{ return");
    set_subroutine(3, "{ return");  // 1 and 2 stay undefined
    for (const char* call : {"1 callsubr", "-1 callsubr", "4 callsubr", "40000 callsubr"})
        expect_fatal(std::string("/A { ") + call + " } ND\n", "! Undefined subroutine called");
    // Eleven nested calls work, a twelfth stops the run.
    for (int n = 11; n <= 21; ++n)
        set_subroutine(n, "{ " + std::to_string(n - 1) + " callsubr return");
    set_subroutine(10, "{ 7 return");
    reset_interpreter();
    Outcome o = pass("/A { 20 callsubr } ND\n");
    EXPECT_FALSE(o.stopped) << o.console;
    EXPECT_EQ(operand_depth(), 1);
    reset_interpreter();
    expect_fatal("/A { 21 callsubr } ND\n", "! Subroutine calls nested more than 11 deep");
    reset_interpreter();
    expect_fatal("/A { 1 0 div } ND\n", "! Division by zero in div");
}

TEST_F(Interpreter, FlexInsideAContourIsDrawnAsTwoCurves) {
    standard_subroutines();
    Outcome o = pass(
        "/H {  0 600 hsbw 50 0 rmoveto 0 700 rlineto 1 callsubr -250 0 rmoveto 2 callsubr\n"
        "   150 5 rmoveto 2 callsubr -100 0 rmoveto 2 callsubr -50 0 rmoveto 2 callsubr\n"
        "   -50 hmoveto 2 callsubr -100 0 rmoveto 2 callsubr -100 -5 rmoveto 2 callsubr\n"
        "   50 50 700 0 callsubr 100 0 rlineto closepath endchar }  ND\n");
    ASSERT_FALSE(o.stopped) << o.console;
    EXPECT_EQ(writer.calls,
              (Calls{"begin H", "sb 0 0", "move 50 0", "line 0 700", "curve -100 5 -100 0 -50 0",
                     "curve -50 0 -100 0 -100 -5", "line 100 0", "close", "end"}));
    EXPECT_EQ(operand_depth(), 0);
}

TEST_F(Interpreter, FlexErrors) {
    standard_subroutines();
    expect_fatal("/A { 0 0 hsbw 50 50 700 0 callsubr } ND\n",
                 "! othersub 1 required before Flex othersub 0\n");
    reset_interpreter();
    std::string six;
    for (int i = 0; i < 6; ++i) six += "1 0 rmoveto 2 callsubr ";
    expect_fatal("/A { 0 0 hsbw 1 callsubr " + six + "50 50 700 0 callsubr } ND\n",
                 "! seven calls to othersub 2 required before Flex othersub 0\n");
}

TEST_F(Interpreter, HintReplacementInsideAContourWritesNothing) {
    standard_subroutines();
    Outcome o = pass(
        "/A {  0 500 hsbw 0 0 rmoveto 100 0 rlineto 5 4 callsubr 0 100 rlineto closepath\n"
        "   endchar }  ND\n");
    ASSERT_FALSE(o.stopped) << o.console;
    EXPECT_EQ(writer.calls, (Calls{"begin A", "sb 0 0", "move 0 0", "line 100 0", "line 0 100",
                                   "close", "end"}));
    EXPECT_EQ(operand_depth(), 0);  // subroutine 5's hints took its operands
}

const char* const kPassFont =
    "/A {  0 500 hsbw 1 hlineto endchar }  ND\n"
    "/Aacute {  0 500 hsbw 0 100 150.7 65 194 seac endchar }  ND\n"
    "/dotlessi {  0 300 hsbw 2 hlineto endchar }  ND\n"
    "/B {  0 500 hsbw 3 hlineto endchar }  ND\n"
    "end /C { 0 0 hsbw endchar } ND\n";

TEST_F(Interpreter, FirstPassLeavesCompositesAndIgnoredGlyphs) {
    configuration.ignored_glyph_names.push_front("dotlessi");
    Outcome o = pass(kPassFont);
    ASSERT_FALSE(o.stopped) << o.console;
    EXPECT_EQ(writer.calls, (Calls{"begin A", "sb 0 0", "line 1 0", "end", "begin B", "sb 0 0",
                                   "line 3 0", "end"}));
    EXPECT_TRUE(flags.second_pass_needed);
}

TEST_F(Interpreter, SecondPassConvertsOnlyComposites) {
    configuration.ignored_glyph_names.push_front("dotlessi");
    Outcome o = pass(kPassFont, true);
    ASSERT_FALSE(o.stopped) << o.console;
    // seac ends the glyph: the endchar behind it writes nothing.
    EXPECT_EQ(writer.calls, (Calls{"begin Aacute", "sb 0 0", "composite 0 100 150.7 65 194"}));
}

TEST_F(Interpreter, FontWithoutCompositesNeedsOnePass) {
    Outcome o = pass("/A {  0 500 hsbw endchar }  ND\n/B {  0 500 hsbw endchar }  ND\n");
    ASSERT_FALSE(o.stopped);
    EXPECT_FALSE(flags.second_pass_needed);
    // A glyph that the writer passes over does not ask for a second pass.
    writer.skip = {"A"};
    writer.calls.clear();
    pass("/A {  0 500 hsbw 5 hlineto endchar }  ND\n/B {  0 500 hsbw endchar }  ND\n");
    EXPECT_EQ(writer.calls, (Calls{"skipped A", "begin B", "sb 0 0", "end"}));
    EXPECT_FALSE(flags.second_pass_needed);
}

TEST_F(Interpreter, GlyphBoundaries) {
    // A long name is kept whole; a glyph without endchar is ended before the
    // next one; a skipped glyph without ND runs to the end of the file.
    const std::string long_name(60, 'q');
    writer.skip = {"Z"};
    Outcome o = pass("/" + long_name + " { 0 0 hsbw 1 hlineto } ND\n/B { endchar endchar } ND\n"
                     "/Z { 0 0 hsbw 1 hlineto\n2 hlineto\n");
    ASSERT_FALSE(o.stopped) << o.console;
    EXPECT_EQ(writer.calls, (Calls{"begin " + long_name, "sb 0 0", "line 1 0", "end", "begin B",
                                   "end", "skipped Z"}));
}

}  // namespace
