/*
 * Runs read_font_program over the clear-text part of a Type 1 font program. It checks the values
 * the reader takes: font-matrix scales, italic angle, subroutine texts, alignment hints, and the
 * position of the first glyph line. It also checks the head values it compares with the AFM values
 * held in a FontValues. The fixture builds a LineScanner over the text, by default with a
 * "/FontInfo" line in front, because the reader does not act on most lines before that one. The
 * reader runs inside kurvo_test::run, so a refusal becomes a stopped Outcome whose console holds
 * the message, the offending line and a caret line. Afterwards the tests inspect the FontProgram
 * and the scanner position the reader left behind.
 */
#include "font_program_reader.h"

#include "cli_runner.h"
#include "kurvo_fixture.h"

using charstrings::LineScanner;
using namespace kurvo;
using kurvo_test::Outcome;

namespace {

// The fixture keeps the scanner, the AFM values and the result between calls. A test may therefore
// set fields of font once and read several texts against them.
class FontProgramReader : public ::testing::Test {
protected:
    // Reads `text` with the AFM values in `font`; the head line "/FontInfo"
    // is added in front unless `with_head` is false.
    Outcome read(const std::string& text, bool with_head = true) {
        // The scanner lives in a member so that, after read returns, line_copy, ps() and the seek
        // test can look at where the reader stopped. Each call replaces the previous scanner.
        ps_ = std::make_unique<LineScanner>(
            kurvo_test::scanner_over((with_head ? "/FontInfo 8 dict dup begin\n" : "") + text));
        program = FontProgram();
        return kurvo_test::run([&] { program = read_font_program(*ps_, font); });
    }
    std::vector<std::string> subroutine(std::size_t n) const {
        // Numbers past the end of the table and slots that were never filled give the same
        // "<undefined>" marker, so both cases compare alike.
        if (n >= program.subroutines.size() || !program.subroutines[n].defined) return {"<undefined>"};
        return program.subroutines[n].texts;
    }
    // The line the reader left the scanner on.
    std::string line_copy() const { return ps_->line_copy().c_str(); }
    LineScanner& ps() { return *ps_; }

    FontValues font;
    FontProgram program;

private:
    std::unique_ptr<LineScanner> ps_;
};

// The key numbers come from the reader's own table. Lines with no known key give -1, and the -1
// for "/fontmatrix" shows that matching is case-sensitive.
TEST_F(FontProgramReader, FindKeyTakesTheFirstKeyOfTheTableInTheLine) {
    struct Case {
        const char* line;
        int key;
    };
    for (Case c : {Case{"/FontInfo 8 dict dup begin", 0}, Case{"/OtherSubrs [ {} ] def", 36},
                   Case{"/Subrs 5 array", 44}, Case{"2 index /CharStrings 228 dict dup begin", 11},
                   Case{"/FontName /Times /FontInfo", 0}, Case{"/BlueValues [] /FamilyOtherBlues", 25},
                   Case{"/ItalicAngle -12 def", 18}, Case{"dup 5 {  27 callsubr return }  NP", -1},
                   Case{"/fontmatrix", -1}, Case{"readonly def", -1}}) {
        EXPECT_EQ(find_key(c.line), c.key) << c.line;
    }
}

TEST_F(FontProgramReader, SmallFontProgram) {
    font.italic_angle = -12.0f;
    // The data file carries its own head line, so with_head is false to avoid a second /FontInfo
    // line.
    Outcome o = read(kit_test::read_file(kit_test::test_data("kurvo/readers.ps")), false);
    ASSERT_FALSE(o.stopped) << o.console;
    EXPECT_EQ(program.x_scale, 0.001f);
    EXPECT_EQ(program.y_scale, 0.001f);
    EXPECT_TRUE(program.has_italic_angle);
    EXPECT_EQ(program.italic_angle, -12.0f);
    ASSERT_EQ(program.subroutines.size(), 4u);
    EXPECT_EQ(subroutine(0), (std::vector<std::string>{"{", "3", "0", "callothersubr", "pop", "pop",
                                                       "setcurrentpoint", "return"}));
    EXPECT_EQ(subroutine(3), (std::vector<std::string>{"{", "1", "3", "callothersubr", "pop", "callsubr", "return"}));
    // The reader stops on the first glyph line; the comment before it is skipped.
    EXPECT_EQ(line_copy(), "/.notdef {  0 250 hsbw endchar }  ND");
    // A scan position of 0 shows that the glyph line is left unread for the glyph reader.
    EXPECT_EQ(ps().scan_position(), 0u);
    // Reading again from the glyph start position finds the same line.
    while (ps().read_line()) {
    }
    ps().seek(program.glyph_start_position);
    ASSERT_TRUE(ps().read_line());
    EXPECT_EQ(line_copy(), "/.notdef {  0 250 hsbw endchar }  ND");
}

TEST_F(FontProgramReader, WithoutFontInfoNothingIsActedOn) {
    // Only the font matrix is taken before /FontInfo. The Subrs and CharStrings lines are passed
    // over, and the scanner runs to the end, which leaves an empty current line.
    Outcome o = read("/FontType 3 def\n/FontMatrix [0.002 0 0 0.002 0 0] def\n/Subrs 1 array\ndup 0 { return } NP\n"
                     "/CharStrings 1 dict dup begin\n/A { endchar } ND\n",
                     false);
    ASSERT_FALSE(o.stopped) << o.console;
    EXPECT_EQ(program.x_scale, 0.002f) << "a font matrix before /FontInfo is taken";
    EXPECT_TRUE(program.subroutines.empty());
    EXPECT_EQ(line_copy(), "");
}

TEST_F(FontProgramReader, FontMatrixForms) {
    for (const char* line : {"/FontMatrix [0.001 0 0 0.001 0 0] readonly def", "/FontMatrix[0.001 0 0 0.001 0 0]readonly def",
                             "/FontMatrix [ 0.001 0 0 0.001 0 0 ] def"}) {
        for (bool in_head : {false, true}) {
            // Each form is tried both before and after the /FontInfo line, since the matrix counts
            // in either place.
            const std::string ps = in_head ? std::string(line) + "\n/FontInfo 1 dict\n" : "/FontInfo 1 dict\n" + std::string(line) + "\n";
            Outcome o = read(ps, false);
            ASSERT_FALSE(o.stopped) << line << o.console;
            EXPECT_EQ(program.x_scale, 0.001f) << line;
            EXPECT_EQ(program.y_scale, 0.001f) << line;
        }
    }
    // The x scale comes from the matrix's first element and the y scale from its fourth, 0.001 and
    // 0.0025 here.
    Outcome o = read("/FontMatrix [0.001 0.0 0.0 0.0025 0 0] def\n");
    EXPECT_EQ(program.x_scale, 0.001f);
    EXPECT_EQ(program.y_scale, 0.0025f);
}

struct CheckCase {
    const char* line;
    float afm_angle;
    bool afm_fixed;
    const char* message;  // "" when the line is accepted
};

class FontProgramChecks : public FontProgramReader, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(FontProgramChecks, AgainstTheAfm) {
    const CheckCase& c = GetParam();
    font.italic_angle = c.afm_angle;
    font.fixed_pitch = c.afm_fixed;
    Outcome o = read(std::string(c.line) + "\n");
    // An empty message means the line must be accepted. Otherwise only the console's first line is
    // compared: the search for '\n' starts at 1 to pass the leading newline.
    if (c.message[0] == '\0') {
        EXPECT_FALSE(o.stopped) << c.line << o.console;
    } else {
        EXPECT_TRUE(o.stopped) << c.line;
        EXPECT_EQ(o.console.substr(0, o.console.find('\n', 1) + 1), std::string("\n") + c.message + "\n") << c.line;
    }
}

// The angle cases show that a difference between two angles of the same sign passes, such as -16
// against -12. An upright angle against a slanted one, or angles of opposite sign, stops the run;
// 0.5 against 0 passes while -9.5 does not. The fixed-pitch flag must match exactly, and malformed
// numbers in hint lines stop with a number message.
INSTANTIATE_TEST_SUITE_P(
    Lines, FontProgramChecks,
    ::testing::Values(CheckCase{"/FontType 1 def", 0, false, ""},
                      CheckCase{"/FontType 3 def", 0, false, "! Can only translate Type 1 fonts"},
                      CheckCase{"/PaintType 0 def", 0, false, ""},
                      CheckCase{"/PaintType 2 def", 0, false, "! Can only handle outlinefonts"},
                      CheckCase{"/ItalicAngle -12 def", -12.0f, false, ""},
                      CheckCase{"/ItalicAngle -12.5 def", -12.0f, false, ""},
                      CheckCase{"/ItalicAngle -15.5 def", -15.0f, false, ""},
                      CheckCase{"/ItalicAngle -16 def", -12.0f, false, ""},
                      CheckCase{"/ItalicAngle 0.5 def", 0, false, ""},
                      CheckCase{"/ItalicAngle -9.5 def", 0, false, "! PS en AFM do not match"},
                      CheckCase{"/ItalicAngle 0 def", -12.0f, false, "! PS en AFM do not match"},
                      CheckCase{"/ItalicAngle 12 def", -12.0f, false, "! PS en AFM do not match"},
                      CheckCase{"/isFixedPitch true def", 0, false, "! PS en AFM do not match"},
                      CheckCase{"/isFixedPitch false def", 0, false, ""},
                      CheckCase{"/isFixedPitch true def", 0, true, ""},
                      CheckCase{"/isFixedPitch false def", 0, true, "! PS en AFM do not match"},
                      CheckCase{"/BlueValues [-15 0 450 460] def", 0, false, ""},
                      CheckCase{"/BlueValues[-15 0 450 460]def", 0, false, ""},
                      CheckCase{"/BlueValues [ ] def", 0, false, ""},
                      CheckCase{"/BlueValues [-15 x] def", 0, false, "! integer expected"},
                      CheckCase{"/OtherBlues [-225 -215] def", 0, false, ""},
                      CheckCase{"/BlueScale 0.039625 def", 0, false, ""},
                      CheckCase{"/BlueScale x def", 0, false, "! number expected"},
                      CheckCase{"/BlueFuzz 1 def", 0, false, ""},
                      CheckCase{"/BlueShift x def", 0, false, "! integer expected"},
                      CheckCase{"/lenIV -1 def", 0, false, ""}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return "case" + std::to_string(info.index); });

// A disagreeing fixed-pitch flag is not refused on its own line. The reader waits for the
// /FontName line and forgives the flag when that name equals the AFM's font_name. A different name
// stops the run, and the message points back at the isFixedPitch line.
TEST_F(FontProgramReader, AFixedPitchFlagThatDisagreesIsForgivenWhenTheFontNamesAgree) {
    const std::string glyphs = "/CharStrings 1 dict dup begin\n/A { endchar } ND\n";
    font.fixed_pitch = false;
    font.font_name = "DejaVuSansMono";
    Outcome o = read("/isFixedPitch true def\nend readonly def\n/FontName /DejaVuSansMono def\n" + glyphs);
    EXPECT_FALSE(o.stopped) << o.console;
    o = read("/isFixedPitch true def\nend readonly def\n/FontName /DejaVuSans def\n" + glyphs);
    EXPECT_TRUE(o.stopped);
    EXPECT_EQ(o.console, "\n! PS en AFM do not match\n/isFixedPitch true def\n              ^n\n");
    // Both values wrong: the message shows the first line that disagreed.
    font.italic_angle = -12.0f;
    // font keeps the fixed_pitch and font_name set above, so both the angle and the flag disagree
    // here. No name is given, and the report names the angle's line, the first disagreement.
    o = read("/ItalicAngle 0 def\n/isFixedPitch true def\n" + glyphs);
    EXPECT_EQ(o.console, "\n! PS en AFM do not match\n/ItalicAngle 0 def\n               ^n\n");
}

TEST_F(FontProgramReader, AnglesThatDisagreeAreForgivenWhenTheFontNamesAgree) {
    struct Case {
        const char* afm_name;
        std::string ps;
        bool stops;
    };
    const std::string angle = "/ItalicAngle 0 def\n";
    const std::string glyphs = "/CharStrings 1 dict dup begin\n/A { endchar } ND\n";
    // The disagreement is forgiven only when a /FontName definition equal to the AFM's name
    // arrives. A different name, no name before the glyphs, text that ends after the angle, or a
    // "dup /FontName get" line that defines nothing all stop the run.
    for (const Case& c : {Case{"LOGOD10", angle + "end readonly def\n/FontName /LOGOD10 def\n" + glyphs, false},
                          Case{"Times-Italic", angle + "/FontName /LOGOD10 def\n" + glyphs, true},
                          Case{"LOGOD10", angle + glyphs, true},
                          Case{"LOGOD10", angle, true},
                          Case{"LOGOD10", "dup /FontName get\n" + angle + glyphs, true}}) {
        font.italic_angle = -12.0f;
        font.font_name = c.afm_name;
        Outcome o = read(c.ps);
        EXPECT_EQ(o.stopped, c.stops) << c.ps << o.console;
        if (c.stops) {  // the message shows the angle's line, wherever it was decided
            EXPECT_EQ(o.console, "\n! PS en AFM do not match\n/ItalicAngle 0 def\n               ^n\n");
        }
    }
    // A name given before /FontInfo settles the question at once.
    font.italic_angle = -12.0f;
    // Here the name is known before the angle is read, so the angle passes at once and the program
    // keeps its own value, 0.
    font.font_name = "LOGOD10";
    Outcome o = read("/FontName /LOGOD10 def\n/FontInfo 2 dict\n" + angle + glyphs, false);
    EXPECT_FALSE(o.stopped) << o.console;
    EXPECT_EQ(program.italic_angle, 0.0f);
}

TEST_F(FontProgramReader, FatalMessageShowsTheLine) {
    // A fatal report is a blank line, the message, the input line, and a caret line under the
    // position the reader had reached.
    Outcome o = read("/FontType 3 def\n");
    EXPECT_EQ(o.console, "\n! Can only translate Type 1 fonts\n/FontType 3 def\n            ^n\n");
}

TEST_F(FontProgramReader, SubroutineEntries) {
    // Each entry is started by dup and a number, and a line of its own holding ND ends the table.
    // An entry may run over several lines. Numbers may leave gaps and may be far apart within the
    // declared size.
    Outcome o = read(
        "/Subrs 1300 array\n"
        "dup 5 {  27 callsubr return }  NP\n"
        "dup 7\n{ 1 2\n   3 } NP\n"
        "dup 1200 {  return }  NP\n"
        "dup 5 {  28 callsubr return }  NP\n"
        "ND\n"
        "2 index /CharStrings 228 dict dup begin\n"
        "/A { 0 500 hsbw endchar } ND\n");
    ASSERT_FALSE(o.stopped) << o.console;
    // Entry 5 appears twice, and the later text replaces the earlier one.
    EXPECT_EQ(subroutine(5), (std::vector<std::string>{"{", "28", "callsubr", "return"})) << "read twice: replaced";
    // Entry 7 was split over lines: its first text is empty because the number's line held nothing
    // more, and this multi-line form keeps the closing brace.
    EXPECT_EQ(subroutine(7), (std::vector<std::string>{"", "{", "1", "2", "3", "}"}));
    EXPECT_EQ(subroutine(1200), (std::vector<std::string>{"{", "return"}));
    EXPECT_EQ(subroutine(6), (std::vector<std::string>{"<undefined>"}));
    EXPECT_EQ(line_copy(), "/A { 0 500 hsbw endchar } ND");
}

TEST_F(FontProgramReader, SubroutineFailures) {
    struct Case {
        const char* entries;
        const char* console;
    };
    // A number of 65536 is refused as too many even though its line is otherwise well formed. An
    // end of file inside an entry has no line to show. A glyph-table line where another entry or
    // ND was due is a syntax error.
    for (Case c : {Case{"dup 65536 { return } NP\n", "\n! Too many Subrs\ndup 65536 { return } NP\n          ^n\n"},
                   Case{"dup -1 { return } NP\n", "\n! Negative subroutine number\ndup -1 { return } NP\n       ^n\n"},
                   Case{"dup x { return } NP\n", "\n! integer expected\ndup x { return } NP\n      ^n\n"},
                   Case{"dup 3 { 1 2\n", "\n! End of file inside a subroutine entry\n"},
                   Case{"dup 3 { return } NP\n2 index /CharStrings 228 dict dup begin\n",
                        "dup expected.\n! syntax error\n2 index /CharStrings 228 dict dup begin\n  ^n\n"}}) {
        Outcome o = read(std::string("/Subrs 5 array\n") + c.entries);
        EXPECT_TRUE(o.stopped) << c.entries;
        EXPECT_EQ(o.console, c.console);
    }
}

TEST_F(FontProgramReader, TakesTheAlignmentValuesOfThePrivateDictionary) {
    // Hint lines are accepted whether they end in ND, def or "readonly def".
    Outcome o = read("end readonly def\n"
                     "/Private 12 dict dup begin\n"
                     "/BlueValues [-22 0 431 448 666 677] ND\n"
                     "/OtherBlues [-206 -194] ND\n"
                     "/BlueScale 0.04379 def\n"
                     "/BlueShift 6 def\n"
                     "/BlueFuzz 0 def\n"
                     "/StemSnapH [22 31] ND\n"
                     "/StdHW [31] ND\n"
                     "/StdVW [69.5] readonly def\n"
                     "/StemSnapV [69 89] ND\n"
                     "2 index /CharStrings 1 dict dup begin\n");
    ASSERT_FALSE(o.stopped) << o.console;
    const FontHints& h = program.hints;
    EXPECT_EQ(h.blue_values, (std::vector<double>{-22, 0, 431, 448, 666, 677}));
    EXPECT_EQ(h.other_blues, (std::vector<double>{-206, -194}));
    EXPECT_FLOAT_EQ(static_cast<float>(h.blue_scale), 0.04379f);
    EXPECT_EQ(h.blue_shift, 6);
    EXPECT_EQ(h.blue_fuzz, 0);
    // The standard width first, whichever line comes first.
    EXPECT_EQ(h.horizontal_stems, (std::vector<double>{31, 22, 31}));
    EXPECT_EQ(h.vertical_stems, (std::vector<double>{69.5, 69, 89}));
}

TEST_F(FontProgramReader, AlignmentValuesHaveTheirDefaultsWhenAFontLeavesThemOut) {
    // An empty StdHW array adds nothing to the horizontal stems. Every other value falls back to
    // its default: blue scale 0.039625, shift 7, fuzz 1, and empty zone lists.
    Outcome o = read("end readonly def\n/Private 2 dict dup begin\n"
                     "/StdHW [] def\n"
                     "2 index /CharStrings 1 dict dup begin\n");
    ASSERT_FALSE(o.stopped) << o.console;
    const FontHints& h = program.hints;
    EXPECT_TRUE(h.blue_values.empty());
    EXPECT_TRUE(h.other_blues.empty());
    EXPECT_DOUBLE_EQ(h.blue_scale, 0.039625);
    EXPECT_EQ(h.blue_shift, 7);
    EXPECT_EQ(h.blue_fuzz, 1);
    EXPECT_TRUE(h.horizontal_stems.empty());
    EXPECT_TRUE(h.vertical_stems.empty());
}

}  // namespace
