#include "charstring_interpreter.h"

#include <sstream>
#include <string>
#include <vector>

#include "kurvo_fixture.h"

using charstrings::CharstringInterpreter;
using charstrings::LineScanner;
using charstrings::Point;
using kurvo_test::Outcome;

namespace {

// Records every call of the pen as a line of text, with absolute points.
class RecordingPen : public charstrings::GlyphWriter {
public:
    std::vector<std::string> calls;
    std::vector<Point> points;  // every point handed over, in order
    bool hints = false;         // stems and hint replacements are recorded too

    void stem(bool vertical, double edge, double width) override {
        if (!hints) return;
        std::ostringstream line;
        line << (vertical ? "vstem " : "hstem ") << edge << ' ' << width;
        calls.push_back(line.str());
    }
    void replace_hints() override {
        if (hints) calls.push_back("replace");
    }

    void move_to(Point p) override { log("move", {p}); }
    void line_to(Point p) override { log("line", {p}); }
    void curve_to(Point from, Point c1, Point c2, Point to) override { log("curve", {from, c1, c2, to}); }
    void close_path() override { calls.push_back("close"); }
    void end_glyph() override { calls.push_back("end"); }
    void end_composite(int16_t base_code, int16_t accent_code, Point offset) override {
        std::ostringstream line;
        line << "composite " << base_code << ' ' << accent_code << ' ' << offset.x << ' ' << offset.y;
        calls.push_back(line.str());
    }

private:
    void log(const char* what, std::initializer_list<Point> points) {
        std::ostringstream line;
        line << what;
        for (Point p : points) {
            line << ' ' << p.x << ' ' << p.y;
            this->points.push_back(p);
        }
        calls.push_back(line.str());
    }
};

using Calls = std::vector<std::string>;

// The standard subroutines 0 to 4 of Type 1 fonts (Flex and hint
// replacement), and subroutine 5 with hints for the hint replacement.
const char* const kStandardSubrs[] = {
    "{ 3 0 callothersubr pop pop setcurrentpoint return", "{ 0 1 callothersubr return",
    "{ 0 2 callothersubr return", "{ return", "{ 1 3 callothersubr pop callsubr return",
    "{ 0 50 hstem 650 50 hstem return"};

class Interpreter : public ::testing::Test {
protected:
    void set_subroutine(std::size_t n, const std::string& tokens) {
        if (subroutines.size() <= n) subroutines.resize(n + 1);
        std::vector<std::string> texts;
        std::istringstream in(tokens);
        for (std::string t; in >> t;) texts.push_back(t);
        subroutines[n] = charstrings::subroutine_of_texts(std::move(texts));
    }
    void standard_subroutines() {
        for (std::size_t n = 0; n < 6; ++n) set_subroutine(n, kStandardSubrs[n]);
    }

    // Runs the glyph programs in `text` as a glyph loop that draws every
    // glyph would; the pen's calls go to `pen`, each glyph announced with
    // "begin <name>". The interpreter stays, as it does for a whole font.
    Outcome draw(const std::string& text) {
        ps_ = std::make_unique<LineScanner>(kurvo_test::scanner_over(text));
        return kurvo_test::run([&] {
            interpreter.start_pass();
            for (;;) {
                const CharstringInterpreter::Stop stop = interpreter.run(*ps_);
                if (stop.boundary != CharstringInterpreter::Boundary::kGlyphName) break;
                interpreter.end_unended_glyph();
                pen.calls.push_back("begin " + std::string(stop.glyph_name));
                interpreter.begin_glyph(pen);
            }
            interpreter.end_unended_glyph();
        });
    }
    void expect_fatal(const std::string& text, const std::string& message) {
        const Outcome o = draw(text);
        EXPECT_TRUE(o.stopped) << text;
        EXPECT_NE(o.console.find("\n" + message + "\n"), std::string::npos) << text << "\n" << o.console;
    }

    charstrings::Subroutines subroutines;
    CharstringInterpreter interpreter{subroutines};
    RecordingPen pen;

private:
    std::unique_ptr<LineScanner> ps_;
};

TEST_F(Interpreter, TokensThatAreNoOperators) {
    // Numbers are pushed (their longest numeric prefix), other words do
    // nothing; "end" and a glyph name stop the run.
    const Outcome o = draw("3abc -12 +7 2.5 .5 1e2 -0.25x 123456789 Return - . hsbwx ND { } notdefined_c15 end 99\n");
    ASSERT_FALSE(o.stopped) << o.console;
    const float expected[] = {123456789.0f, -0.25f, 100, 0.5f, 2.5f, 7, -12, 3};
    ASSERT_EQ(interpreter.operand_depth(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(interpreter.operand(i), expected[i]) << i;
    const std::string long_name(300, 'q');
    LineScanner ps = kurvo_test::scanner_over("1 2 /" + long_name + " 3\n");
    const CharstringInterpreter::Stop stop = interpreter.run(ps);
    EXPECT_EQ(stop.boundary, CharstringInterpreter::Boundary::kGlyphName);
    EXPECT_EQ(stop.glyph_name, long_name);
    EXPECT_EQ(interpreter.run(ps).boundary, CharstringInterpreter::Boundary::kEndOfInput);
    EXPECT_EQ(interpreter.operand_depth(), 11);
}

TEST_F(Interpreter, DrawsEveryOutlineOperatorWithAbsolutePoints) {
    const Outcome o = draw(
        "/A {  20 500 hsbw 100 0 rmoveto 10 hmoveto 5 vmoveto 50 700 rlineto 7 hlineto\n"
        "   -8 vlineto 1 2 3 4 5 6 rrcurveto 1 2 3 4 vhcurveto 5 6 7 8 hvcurveto\n"
        "   closepath 11 12 800 0 sbw 0 10 hstem 0 10 vstem 1 2 3 4 5 6 hstem3\n"
        "   1 2 3 4 5 6 vstem3 dotsection escape pop 1 hlineto endchar }  ND\n");
    ASSERT_FALSE(o.stopped) << o.console;
    // A move ends an open contour; a line after closepath starts a contour
    // at the current point, which sbw has set.
    EXPECT_EQ(pen.calls, (Calls{"begin A", "move 120 0", "close", "move 130 0", "close", "move 130 5",
                                "line 180 705", "line 187 705", "line 187 697",
                                "curve 187 697 188 699 191 703 196 709", "curve 196 709 196 710 198 713 202 713",
                                "curve 202 713 207 713 213 720 213 728", "close", "move 11 12", "line 12 12",
                                "close", "end"}));
    EXPECT_EQ(interpreter.operand_depth(), 0);
}

TEST_F(Interpreter, StemsGoToThePenFromTheSideBearingPointWithEachHintReplacement) {
    standard_subroutines();
    pen.hints = true;
    const Outcome o = draw(
        "/A {  20 500 hsbw 0 10 hstem 5 10 vstem 1 2 3 4 5 6 hstem3 1 2 3 4 5 6 vstem3\n"
        "   30 0 rmoveto 10 hlineto 5 4 callsubr 10 vlineto closepath endchar }  ND\n"
        "/B {  11 12 800 0 sbw 0 10 hstem 0 10 vstem endchar }  ND\n"
        "/C {  0 -21 hstem endchar }  ND\n");
    ASSERT_FALSE(o.stopped) << o.console;
    // hstem from the side bearing's y, vstem from its x; a glyph without
    // hsbw or sbw measures from (0, 0), not from the glyph before.
    EXPECT_EQ(pen.calls, (Calls{"begin A", "hstem 0 10", "vstem 25 10", "hstem 1 2", "hstem 3 4", "hstem 5 6",
                                "vstem 21 2", "vstem 23 4", "vstem 25 6", "move 50 0", "line 60 0", "replace",
                                "hstem 0 50", "hstem 650 50", "line 60 10", "close", "end", "begin B",
                                "hstem 12 10", "vstem 11 10", "end", "begin C", "hstem 0 -21", "end"}));
    EXPECT_EQ(interpreter.operand_depth(), 0);
}

TEST_F(Interpreter, CurvePointsAreExactSumsWhileTheCurrentPointStaysSinglePrecision) {
    // 1000 + 1/3 is no float: the curve's end point is the exact sum, the
    // line after it starts from the single-precision one.
    const Outcome o = draw("/A {  0 0 hsbw 1000 0 rmoveto 1 3 div 0 0 0 0 0 rrcurveto 1 hlineto endchar } ND\n");
    ASSERT_FALSE(o.stopped) << o.console;
    const float third = 1.0f / 3.0f;
    ASSERT_EQ(pen.points.size(), 6u);  // move, the curve's four, the line
    EXPECT_EQ(pen.points[4].x, 1000.0 + static_cast<double>(third));
    EXPECT_EQ(pen.points[5].x, static_cast<double>(1000.0f + third + 1.0f));
    EXPECT_NE(pen.points[5].x - 1, pen.points[4].x);
}

TEST_F(Interpreter, DivPushesTheSinglePrecisionQuotient) {
    draw("/A { 1 2 div 1 3 div 0.1 0.3 div endchar } ND\n");
    ASSERT_EQ(interpreter.operand_depth(), 3);
    EXPECT_EQ(interpreter.operand(0), 0.1f / 0.3f);
    EXPECT_EQ(interpreter.operand(1), 1.0f / 3.0f);
    EXPECT_EQ(interpreter.operand(2), 0.5f);
}

TEST_F(Interpreter, TheStackAndTheCurrentPointAreSharedAcrossGlyphs) {
    // An unknown othersubr leaves its arguments, and pop finds nothing to
    // take back; the next glyph draws with them, from where the glyph before
    // ended (setcurrentpoint put it at 10 20).
    const Outcome o = draw(
        "/A {  0 500 hsbw 10 20 setcurrentpoint 10 20 30 40 2 9 callothersubr pop 5 6 rmoveto endchar }  ND\n"
        "/B {  rlineto rlineto endchar }  ND\n");
    ASSERT_FALSE(o.stopped) << o.console;
    EXPECT_EQ(pen.calls, (Calls{"begin A", "move 15 26", "close", "end", "begin B", "move 15 26", "line 45 66",
                                "line 55 86", "close", "end"}));
    EXPECT_EQ(interpreter.operand_depth(), 0);
}

TEST_F(Interpreter, StackLimits) {
    std::string stray;
    for (int i = 0; i < 1499; ++i) stray += "1 ";
    draw("/A { " + stray + "} ND\n");
    EXPECT_EQ(interpreter.operand_depth(), 1499);
    // The stack is not emptied between glyphs: one more value fits, the next not.
    expect_fatal("/B { 2 3 } ND\n", "! stack overflow");
    CharstringInterpreter fresh(subroutines);
    LineScanner ps = kurvo_test::scanner_over("0 500 hsbw 5 rlineto\n");
    const Outcome o = kurvo_test::run([&] { fresh.run(ps); });
    EXPECT_EQ(o.console, "\n! stack underflow\n0 500 hsbw 5 rlineto\n                    ^n\n");
}

TEST_F(Interpreter, SubroutineCalls) {
    set_subroutine(0, "{ 1 hlineto return");
    set_subroutine(2, "{ 2 hlineto return");
    set_subroutine(3, "{ 3 hlineto 4 callsubr 33 hlineto return");
    set_subroutine(4, "{ 4 hlineto }");  // no return: its end returns
    const Outcome o =
        draw("/A {  0 0 hsbw 2.7 callsubr -0.5 callsubr 3 callsubr return 5 hlineto endchar }  ND\n");
    ASSERT_FALSE(o.stopped) << o.console;
    EXPECT_EQ(pen.calls, (Calls{"begin A", "move 0 0", "line 2 0", "line 3 0", "line 6 0", "line 10 0",
                                "line 43 0", "line 48 0", "close", "end"}));
}

TEST_F(Interpreter, SubroutineNumbersBeyondTheSixteenBitRangeAreReached) {
    set_subroutine(40000, "{ 9 hlineto return");
    set_subroutine(65535, "{ 8 hlineto return");
    const Outcome o = draw("/A {  0 0 hsbw 40000 callsubr 65535.9 callsubr endchar }  ND\n");
    ASSERT_FALSE(o.stopped) << o.console;
    EXPECT_EQ(pen.calls, (Calls{"begin A", "move 0 0", "line 9 0", "line 17 0", "close", "end"}));
}

TEST_F(Interpreter, SubroutineErrors) {
    set_subroutine(0, "{ return");
    set_subroutine(3, "{ return");  // 1 and 2 stay undefined
    for (const char* call : {"1 callsubr", "-1 callsubr", "4 callsubr", "40000 callsubr"})
        expect_fatal(std::string("/A { ") + call + " } ND\n", "! Undefined subroutine called");
    // Eleven nested calls work, a twelfth stops the run.
    for (int n = 11; n <= 21; ++n) set_subroutine(n, "{ " + std::to_string(n - 1) + " callsubr return");
    set_subroutine(10, "{ 7 return");
    CharstringInterpreter eleven(subroutines);
    LineScanner ps = kurvo_test::scanner_over("20 callsubr ND\n");
    EXPECT_FALSE(kurvo_test::run([&] { eleven.run(ps); }).stopped);
    EXPECT_EQ(eleven.operand_depth(), 1);
    expect_fatal("/A { 21 callsubr } ND\n", "! Subroutine calls nested more than 11 deep");
    expect_fatal("/A { 1 0 div } ND\n", "! Division by zero in div");
}

TEST_F(Interpreter, FlexInsideAContourIsDrawnAsTwoCurves) {
    standard_subroutines();
    const Outcome o = draw(
        "/H {  0 600 hsbw 50 0 rmoveto 0 700 rlineto 1 callsubr -250 0 rmoveto 2 callsubr\n"
        "   150 5 rmoveto 2 callsubr -100 0 rmoveto 2 callsubr -50 0 rmoveto 2 callsubr\n"
        "   -50 hmoveto 2 callsubr -100 0 rmoveto 2 callsubr -100 -5 rmoveto 2 callsubr\n"
        "   50 -450 700 0 callsubr 100 0 rlineto closepath endchar }  ND\n");
    ASSERT_FALSE(o.stopped) << o.console;
    EXPECT_EQ(pen.calls, (Calls{"begin H", "move 50 0", "line 50 700", "curve 50 700 -50 705 -150 705 -200 705",
                                "curve -200 705 -250 705 -350 705 -450 700", "line -350 700", "close", "end"}));
    EXPECT_EQ(interpreter.operand_depth(), 0);
}

TEST_F(Interpreter, AFlexWhoseMovesEndElsewhereGoesOnFromItsNamedEndPoint) {
    // The moves end at -450 700, the Flex names -440 700: as rasterizers do,
    // the outline goes on from the named point (pop pop setcurrentpoint).
    standard_subroutines();
    const Outcome o = draw(
        "/H {  0 600 hsbw 50 0 rmoveto 0 700 rlineto 1 callsubr -250 0 rmoveto 2 callsubr\n"
        "   150 5 rmoveto 2 callsubr -100 0 rmoveto 2 callsubr -50 0 rmoveto 2 callsubr\n"
        "   -50 hmoveto 2 callsubr -100 0 rmoveto 2 callsubr -100 -5 rmoveto 2 callsubr\n"
        "   50 -440 700 0 callsubr 100 0 rlineto closepath endchar }  ND\n");
    ASSERT_FALSE(o.stopped) << o.console;
    EXPECT_EQ(pen.calls, (Calls{"begin H", "move 50 0", "line 50 700", "curve 50 700 -50 705 -150 705 -200 705",
                                "curve -200 705 -250 705 -350 705 -450 700", "line -340 700", "close", "end"}));
}

TEST_F(Interpreter, FlexWithOtherThanSevenMovesOnlyMovesTheCurrentPoint) {
    standard_subroutines();
    const Outcome o = draw(
        "/H {  0 600 hsbw 0 0 rmoveto 1 callsubr 10 0 rmoveto 2 callsubr 0 20 rmoveto 2 callsubr\n"
        "   2 callsubr 2 callsubr 2 callsubr 2 callsubr 2 callsubr 0 0 0 3 0 callothersubr 5 hlineto endchar }  ND\n");
    ASSERT_FALSE(o.stopped) << o.console;
    EXPECT_EQ(pen.calls, (Calls{"begin H", "move 0 0", "line 15 20", "close", "end"}));
}

TEST_F(Interpreter, FlexErrors) {
    standard_subroutines();
    expect_fatal("/A { 0 0 hsbw 50 50 700 0 callsubr } ND\n", "! othersub 1 required before Flex othersub 0\n");
    std::string six;
    for (int i = 0; i < 6; ++i) six += "1 0 rmoveto 2 callsubr ";
    CharstringInterpreter fresh(subroutines);
    LineScanner ps = kurvo_test::scanner_over("0 0 hsbw 1 callsubr " + six + "50 50 700 0 callsubr ND\n");
    const Outcome o = kurvo_test::run([&] { fresh.run(ps); });
    EXPECT_NE(o.console.find("\n! seven calls to othersub 2 required before Flex othersub 0\n\n"), std::string::npos)
        << o.console;
}

TEST_F(Interpreter, HintReplacementInsideAContourWritesNothing) {
    standard_subroutines();
    const Outcome o = draw(
        "/A {  0 500 hsbw 0 0 rmoveto 100 0 rlineto 5 4 callsubr 0 100 rlineto closepath\n"
        "   endchar }  ND\n");
    ASSERT_FALSE(o.stopped) << o.console;
    EXPECT_EQ(pen.calls, (Calls{"begin A", "move 0 0", "line 100 0", "line 100 100", "close", "end"}));
    EXPECT_EQ(interpreter.operand_depth(), 0);  // subroutine 5's hints took its operands
}

TEST_F(Interpreter, SeacEndsTheGlyphWithTheAccentOffsetWorkedOut) {
    // The composite's side bearing is 30, the accent's 20: the accent moves
    // by 150.5 + 30 - 20 to the right. seac ends the glyph: the endchar and
    // the line behind it draw nothing.
    const Outcome o = draw("/Aacute {  30 500 hsbw 20 150.5 210 65 194 seac endchar 5 hlineto }  ND\n/B { 0 0 hsbw endchar } ND\n");
    ASSERT_FALSE(o.stopped) << o.console;
    EXPECT_EQ(pen.calls, (Calls{"begin Aacute", "composite 65 194 160.5 210", "begin B", "end"}));
}

TEST_F(Interpreter, AGlyphWithoutEndcharIsEndedBeforeTheNext) {
    const Outcome o = draw("/A { 0 0 hsbw 1 hlineto } ND\n/B { endchar endchar } ND\n/C { 0 0 hsbw 1 hlineto\n");
    ASSERT_FALSE(o.stopped) << o.console;
    EXPECT_EQ(pen.calls, (Calls{"begin A", "move 0 0", "line 1 0", "close", "end", "begin B", "end", "begin C",
                                "move 0 0", "line 1 0", "close", "end"}));
}

// A charstring's bytes run as the text that lists them: the same pen calls
// and the same operands left, and the same tokens for a subroutine.
TEST_F(Interpreter, CharstringBytesRunAsTheirListing) {
    using Bytes = std::vector<unsigned char>;
    set_subroutine(0, "{ 5 hlineto return");
    const Bytes seven_vlineto = {146, 7, 11};
    Bytes subroutine_bytes = seven_vlineto;
    subroutines.resize(2);
    subroutines[1] = charstrings::subroutine_of_tokens(
        charstrings::charstring_tokens(subroutine_bytes.data(), static_cast<long>(subroutine_bytes.size()), -1));

    struct Case {
        Bytes bytes;
        std::string listing;
    };
    const Case cases[] = {
        // Every number form, undefined operators, calls of a subroutine from
        // text and one from bytes, and what follows endchar.
        {{159, 248, 136, 13, 239, 251, 192, 21, 255, 0, 1, 134, 160, 255, 255, 255, 255, 255, 5, 0, 2, 15, 12, 3,
          12, 40, 140, 10, 139, 10, 9, 145, 142, 12, 12, 14, 183},
         "20 500 hsbw 100 -300 rmoveto 100000 -1 rlineto notdefined_c0 notdefined_c2 notdefined_c15 notdefined_e3 "
         "not_defined_e40 1 callsubr 0 callsubr closepath 6 3 div endchar 44"},
        // A number form or escape cut by the end, and a return that ends it.
        {{144, 247}, "5"},
        {{144, 255, 0, 0}, "5"},
        {{144, 12}, "5"},
        {{144, 11, 145}, "5 return"},
    };
    // Both interpreters keep their state from case to case, as through a font.
    CharstringInterpreter bytes_interpreter(subroutines);
    RecordingPen bytes_pen;
    bytes_interpreter.start_pass();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listing);
        subroutine_bytes = c.bytes;
        const std::vector<charstrings::Token> tokens = charstrings::charstring_tokens(
            subroutine_bytes.data(), static_cast<long>(subroutine_bytes.size()), -1);
        std::istringstream words(c.listing);
        std::size_t i = 0;
        for (std::string word; words >> word; ++i) {
            ASSERT_LT(i, tokens.size());
            const charstrings::Token expected = charstrings::text_token(word.c_str());
            EXPECT_EQ(tokens[i].kind, expected.kind) << word;
            if (expected.kind == charstrings::Token::Kind::kOperator) EXPECT_EQ(tokens[i].code, expected.code) << word;
            if (expected.kind == charstrings::Token::Kind::kNumber) EXPECT_EQ(tokens[i].number, expected.number) << word;
        }
        EXPECT_EQ(i, tokens.size());

        pen.calls.clear();
        const Outcome listed = draw("/A { " + c.listing + " } ND\n");
        ASSERT_FALSE(listed.stopped) << listed.console;
        std::vector<float> listed_operands;
        for (int k = 0; k < interpreter.operand_depth(); ++k) listed_operands.push_back(interpreter.operand(k));

        bytes_pen.calls = {"begin A"};
        bytes_interpreter.begin_glyph(bytes_pen);
        bytes_interpreter.run_charstring(c.bytes.data(), c.bytes.data() + c.bytes.size(), "A");
        bytes_interpreter.end_unended_glyph();
        EXPECT_EQ(bytes_pen.calls, pen.calls);
        std::vector<float> operands;
        for (int k = 0; k < bytes_interpreter.operand_depth(); ++k) operands.push_back(bytes_interpreter.operand(k));
        EXPECT_EQ(operands, listed_operands);
    }
}

}  // namespace
