/*
 * Tests MfGlyphWriter, which turns the outline calls of an interpreted glyph program into METAFONT
 * character code. convert() feeds glyph programs through a LineScanner, a CharstringInterpreter
 * and a GlyphPass into a writer over a rewound temporary file, and returns the file text. Some
 * tests instead call the writer's begin, move, curve, close and end methods directly. Each glyph
 * must first be in the fixture's list with its TeX and AFM codes, width and vertical bounds, which
 * fill the beginchar line. The expected texts also cover hinted output, composites, the progress
 * line, name quoting and number formatting.
 */
#include "mf_glyph_writer.h"

#include "mf_number.h"

#include "charstring_interpreter.h"
#include "glyph_pass.h"
#include "kurvo_fixture.h"

using charstrings::Point;
using namespace kurvo;
using kurvo_test::Outcome;

namespace {

class MfWriter : public ::testing::Test {
protected:
    void SetUp() override { mf_ = std::tmpfile(); }
    void TearDown() override { std::fclose(mf_); }

    // Width, ury and lly become beginchar's width, height and depth; for example, lly -15 is
    // written as a depth of 15FY#.
    GlyphRecord& glyph(const std::string& name, int tex, int afm, int width, int lly, int ury) {
        GlyphRecord& r = glyphs.add_front();
        r.name = name;
        r.tex_code = static_cast<int16_t>(tex);
        r.afm_code = static_cast<int16_t>(afm);
        r.width = static_cast<int16_t>(width);
        r.lly = static_cast<int16_t>(lly);
        r.ury = static_cast<int16_t>(ury);
        glyphs.index(r);
        return r;
    }
    // Runs glyph programs through the interpreter and this writer, as a pass
    // of kurvo would; returns what went into the METAFONT file.
    std::string convert(const std::string& glyph_programs, bool curl = false, bool composite_pass = false,
                        bool hinted = false) {
        std::rewind(mf_);
        charstrings::LineScanner ps = kurvo_test::scanner_over(glyph_programs);
        last = kurvo_test::run([&] {
            charstrings::CharstringInterpreter interpreter(subroutines_);
            OutputFile output(mf_, "test.mf");
            MfGlyphWriter writer(output, curl, UnitScale(), CompositeParts{PartCodes().set(), {}}, hinted);
            // composite_pass picks the pass in which seac composites are turned into code, as
            // CompositeInTheSecondPass uses.
            GlyphPass(ps, interpreter, writer, configuration_, glyphs).run(composite_pass);
        });
        // If the run stops, the console text is shown in the failure message.
        EXPECT_FALSE(last.stopped) << last.console;
        return mf_text();
    }
    std::string mf_text() { return kit_test::stream_text(mf_); }
    FILE* mf() const { return mf_; }

    GlyphList glyphs;
    Outcome last;

private:
    FILE* mf_ = nullptr;
    Configuration configuration_;
    charstrings::Subroutines subroutines_;
};

// Stems from the side bearing (20, 0), a hint replacement (othersubr 3)
// between the second and the third point, a ghost stem and a stem of the
// first set given again in the second.
const char* const kHintedI =
    "/I {  20 300 hsbw 0 40 hstem 20 30 vstem 50 0 rmoveto 30 0 rlineto\n"
    "   4 1 3 callothersubr pop 0 -21 hstem 0 40 hstem 0 450 rlineto -30 0 rlineto closepath endchar }  ND\n";

TEST_F(MfWriter, HintedFormWritesTheStemTableTheSetsInForceAndHintedPoints) {
    struct Case {
        bool hinted;
        const char* expected;
    };
    // Worked values: "0 40 hstem" gives hs(0,40). "20 30 vstem" moved by the side bearing 20 gives
    // vs(40,70). The negative width gives the ghost hg(0,-21). The move 50 from x = 20 gives
    // hz(70,0). hm(1,2) and hm(3,1) name the sets in force before points 1 and 3.
    glyph("I", 73, 73, 300, 0, 450);
    // The plain form first: the file is rewound, not emptied, between the two.
    for (const Case& c : {
             Case{false,
                  "\n"
                  "beginchar(73,300FX#,450FY#,0FY#);\n"
                  "\"I\";\n"
                  "z1=(70FX,0FY);\n"
                  "z2=(100FX,0FY);\n"
                  "z3=(100FX,450FY);\n"
                  "z4=(70FX,450FY);\n"
                  "FuF (z1\n-- z2\n-- z3\n-- z4\n);\n"
                  "chp[73]:=currentpicture;\n"
                  "lbl (range 1 thru 4);\n"
                  "endchar;\n"},
             Case{true,
                  "\n"
                  "beginchar(73,300FX#,450FY#,0FY#);\n"
                  "\"I\";\n"
                  "hs(0,40);\n"
                  "vs(40,70);\n"
                  "hg(0,-21);\n"
                  "hm(1,2);\n"
                  "z1=hz(70,0);\n"
                  "z2=hz(100,0);\n"
                  "hm(3,1);\n"
                  "z3=hz(100,450);\n"
                  "z4=hz(70,450);\n"
                  "FuF (z1\n-- z2\n-- z3\n-- z4\n);\n"
                  "chp[73]:=currentpicture;\n"
                  "lbl (range 1 thru 4);\n"
                  "endchar;\n"},
         }) {
        glyphs.find("I")->written = false;
        EXPECT_EQ(convert(kHintedI, false, false, c.hinted), c.expected) << "hinted " << c.hinted;
    }
}

TEST_F(MfWriter, HintedFormWritesNoSetBeforeAGlyphWithoutStems) {
    glyph("A", 65, 65, 500, 0, 700);
    const std::string text = convert(
        "/A {  0 500 hsbw 100 0 rmoveto 50 700 rlineto closepath endchar }  ND\n", false, false, true);
    EXPECT_EQ(text,
              "\n"
              "beginchar(65,500FX#,700FY#,0FY#);\n"
              "\"A\";\n"
              "z1=hz(100,0);\n"
              "z2=hz(150,700);\n"
              "FuF (z1\n-- z2\n);\n"
              "chp[65]:=currentpicture;\n"
              "lbl (range 1 thru 2);\n"
              "endchar;\n");
}

const char* const kExampleA =
    "/A {  0 500 hsbw 100 0 rmoveto 50 700 rlineto 50 0 50 -200 0 -500 rrcurveto\n"
    "   closepath endchar }  ND\n";

TEST_F(MfWriter, ExampleWithControlPoints) {
    glyph("A", 65, 65, 500, 0, 700);
    // From (150,700) the curve's legs give control points (200,700) and (250,500) and the end
    // point (250,0). Control points carry the "b" suffix.
    EXPECT_EQ(convert(kExampleA),
              "\n"
              "beginchar(65,500FX#,700FY#,0FY#);\n"
              "\"A\";\n"
              "z1=(100FX,0FY);\n"
              "z2=(150FX,700FY);\n"
              "z3b=(200FX,700FY);\n"
              "z4b=(250FX,500FY);\n"
              "z5=(250FX,0FY);\n"
              "FuF (z1\n"
              "-- z2\n"
              " .. controls z3b and z4b .. z5\n"
              ");\n"
              "chp[65]:=currentpicture;\n"
              "lbl (range 1 thru 5);\n"
              "endchar;\n");
    EXPECT_TRUE(glyphs.find("A")->written);
    // The progress line has no trailing newline.
    EXPECT_EQ(last.console, "Generating MF code for A");
}

TEST_F(MfWriter, ExampleWithCurls) {
    glyph("A", 65, 65, 500, 0, 700);
    // In curl form no control points are written; the first and last legs, {50,0} and {0,-500},
    // become the directions at the ends.
    EXPECT_EQ(convert(kExampleA, true),
              "\n"
              "beginchar(65,500FX#,700FY#,0FY#);\n"
              "\"A\";\n"
              "z1=(100FX,0FY);\n"
              "z2=(150FX,700FY);\n"
              "z3=(250FX,0FY);\n"
              "FuF (z1\n"
              "-- z2\n"
              "{50,0} .. {0,-500}z3\n"
              ");\n"
              "chp[65]:=currentpicture;\n"
              "lbl (range 1 thru 3);\n"
              "endchar;\n");
}

TEST_F(MfWriter, CompositeInTheSecondPass) {
    glyph("Aacute", 1, -1, 722, 0, 900);
    // The two character codes 194 and 65 come first, then the offset 194,230.
    EXPECT_EQ(convert("/Aacute {  0 722 hsbw 0 194 230 65 194 seac }  ND\n", false, true),
              "\n"
              "beginchar(1,722FX#,900FY#,0FY#);\n"
              "\"Aacute\";\n"
              "seac(194,65,194,230)\n"
              "endchar;\n");
    // The offset counts from the composite's side bearing, less the accent's.
    std::fclose(mf());
    // The old file was closed, so SetUp opens a fresh one and the second text starts from an empty
    // file.
    SetUp();
    // The x offset is 194.5 + 20 - 5 = 209.5: the composite's side bearing is added and the
    // accent's side bearing taken away.
    EXPECT_EQ(convert("/Aacute {  20 722 hsbw 5 194.5 230 65 194 seac endchar }  ND\n", false, true),
              "\nbeginchar(1,722FX#,900FY#,0FY#);\n\"Aacute\";\nseac(194,65,209.5,230)\nendchar;\n");
}

TEST_F(MfWriter, GlyphShapes) {
    glyph("space", 32, 32, 250, 0, 0);
    glyph("b", 98, 98, 500, -15, 700);
    glyph("Aacute", 193, 193, 600, 0, 0);  // not a standard-encoding name: no picture
    glyph("ogonek", 200, -1, 333, -200, 0);
    glyph("notconfigured", -1, 66, 500, 0, 700);
    // 1000 3 div gives 333.333, so z4 is at 45 + 333.333 = 378.333. The picture index is the
    // standard-encoding code, so ogonek's picture goes to chp[206] although its TeX code is 200.
    // The space glyph has no contour, but it still gets its picture and an empty label range.
    EXPECT_EQ(convert("/space { 0 250 hsbw endchar } ND\n"
                      "/notconfigured { 0 500 hsbw 1 0 rmoveto 2 0 rlineto endchar } ND\n"
                      // two contours, the first closed by the next move, the last by endchar
                      "/b { 0 500 hsbw 10 20 rmoveto 30 hlineto 5 5 rmoveto 1000 3 div 0 rlineto\n"
                      "   endchar } ND\n"
                      // drawing before the first move opens a contour at the current point
                      "/Aacute { 7 600 hsbw 10 hlineto 0 1 2 3 4 5 rrcurveto closepath endchar } ND\n"
                      "/ogonek { 0 333 hsbw 0 0 rmoveto 1 1 rlineto endchar } ND\n"),
              "\nbeginchar(32,250FX#,0FY#,0FY#);\n\"space\";\n"
              "chp[32]:=currentpicture;\nlbl (range 1 thru 0);\nendchar;\n"
              "\nbeginchar(98,500FX#,700FY#,15FY#);\n\"b\";\n"
              "z1=(10FX,20FY);\nz2=(40FX,20FY);\nz3=(45FX,25FY);\nz4=(378.333FX,25FY);\n"
              "FuF (z1\n-- z2\n);\nFuF (z3\n-- z4\n);\n"
              "chp[98]:=currentpicture;\nlbl (range 1 thru 4);\nendchar;\n"
              "\nbeginchar(193,600FX#,0FY#,0FY#);\n\"Aacute\";\n"
              "z1=(7FX,0FY);\nz2=(17FX,0FY);\nz3b=(17FX,1FY);\nz4b=(19FX,4FY);\nz5=(23FX,9FY);\n"
              "FuF (z1\n-- z2\n .. controls z3b and z4b .. z5\n);\n"
              "lbl (range 1 thru 5);\nendchar;\n"
              "\nbeginchar(200,333FX#,0FY#,200FY#);\n\"ogonek\";\n"
              "z1=(0FX,0FY);\nz2=(1FX,1FY);\nFuF (z1\n-- z2\n);\n"
              "chp[206]:=currentpicture;\nlbl (range 1 thru 2);\nendchar;\n");
    // A glyph without a TeX code writes nothing and stays unwritten.
    EXPECT_FALSE(glyphs.find("notconfigured")->written);
    // The progress line lists only the glyphs that were written.
    EXPECT_EQ(last.console, "Generating MF code for space, b, Aacute, ogonek");
}

// A glyph name stays the text of the glyph's title; a part's name stays in
// its comment.
TEST_F(MfWriter, HostileGlyphNamesStayText) {
    const std::string name = "A\";message\"INJECTED\";forever:endfor;\"";
    glyph(name, 65, 65, 500, 0, 0);
    // Each quote in the name is written as a separate char 34 piece joined with &, so the title
    // stays one string.
    EXPECT_EQ(convert("/" + name + " { 0 500 hsbw endchar } ND\n"),
              "\nbeginchar(65,500FX#,0FY#,0FY#);\n"
              "\"A\" & char 34 & \";message\" & char 34 & \"INJECTED\" & char 34 & \";forever:endfor;\" & char 34;\n"
              "lbl (range 1 thru 0);\nendchar;\n");
    FILE* part = std::tmpfile();
    {
        OutputFile output(part, "test.mf");
        MfGlyphWriter writer(output, false);
        // The CR in the part's name comes out as "?", so the comment stays on one line.
        writer.begin_part("acute\rmessage \"INJECTED\";", 194);
        writer.end_glyph();
    }
    EXPECT_EQ(kit_test::stream_text(part),
              "\nbeginpart; % acute?message \"INJECTED\";\nchp[194]:=currentpicture;\nendpart;\n");
    std::fclose(part);
}

TEST_F(MfWriter, ProgressLineWraps) {
    std::string programs;
    for (char c = 'A'; c <= 'P'; ++c) {
        glyph(std::string(1, c), c, c, 500, 0, 0);
        programs += std::string("/") + c + " { 0 0 hsbw endchar } ND\n";
    }
    glyph("Aringacute", 1, -1, 500, 0, 0);
    programs += "/Aringacute { 0 0 hsbw endchar } ND\n";
    convert(programs);
    // Continuation lines of the progress output start with two spaces.
    EXPECT_EQ(last.console,
              "Generating MF code for A, B, C, D, E, F, G, H, I, J, K, L, M, N,\n"
              "  O, P, Aringacute");
}

TEST_F(MfWriter, NumbersStayMetafontNumbers) {
    struct Case {
        double value;
        const char* text;
    };
    // Values of 4096 or more are divided by the smallest power of two that brings them below 4096:
    // 123456/16 = 7716 is still too big, so it is written as 32*3858. Values as small as
    // 1.49012e-08 or -2e-9 are written as 0.
    for (Case c : {Case{250, "250"}, Case{-12, "-12"}, Case{1000.0 / 3, "333.333"},
                   Case{static_cast<float>(0.0001), "0.0001"}, Case{1.49012e-08, "0"},
                   Case{-2e-9, "0"}, Case{5e-05, "0.00005"}, Case{-6.25e-05, "-0.000063"},
                   Case{0, "0"}, Case{4095, "4095"}, Case{-4095.5, "-4095.5"},
                   // METAFONT reads no constant of 4096 or more: a power of
                   // two times the exact quotient.
                   Case{4096, "2*2048"}, Case{6882, "2*3441"}, Case{-6882, "2*-3441"},
                   Case{4096.33333, "2*2048.165"}, Case{10000.5, "4*2500.125"}, Case{32767, "8*4095.875"},
                   Case{123456, "32*3858"}, Case{1234567, "512*2411.263671875"}}) {
        char buffer[64];
        format_mf_number(c.value, buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.text) << c.value;
    }
    // A sum left over from single-precision arithmetic.
    glyph("a", 97, 97, 500, 0, 0);
    // z2 is written as 0 rather than a tiny leftover from the float sum 0.1 + -0.1.
    EXPECT_EQ(convert("/a { 0 500 hsbw 0.1 0.7 rmoveto -0.1 -0.7 rlineto endchar } ND\n", true),
              "\nbeginchar(97,500FX#,0FY#,0FY#);\n\"a\";\n"
              "z1=(0.1FX,0.7FY);\nz2=(0FX,0FY);\nFuF (z1\n-- z2\n);\n"
              "chp[97]:=currentpicture;\nlbl (range 1 thru 2);\nendchar;\n");
}

TEST_F(MfWriter, TinyLeftoverCoordinatesAreWrittenAsZero) {
    GlyphRecord& a = glyph("a", 97, 97, 500, 0, 0);
    {
        OutputFile output(mf(), "test.mf");
        MfGlyphWriter writer(output, false);
        writer.begin_glyph(a);
        const double x = 1.49012e-08f;
        // Adding the tiny x to 0.3f still prints as 0.3, while 0.000001 is large enough to be
        // written as it is.
        const Point control{x + 0.3f, 0.000001f};
        // The start point's tiny x is written as 0FX.
        writer.move_to(Point{x, 0});
        writer.curve_to(Point{x, 0}, control, control, control);
        writer.close_path();
        writer.end_glyph();
    }
    EXPECT_EQ(mf_text(),
              "\nbeginchar(97,500FX#,0FY#,0FY#);\n\"a\";\n"
              "z1=(0FX,0FY);\nz2b=(0.3FX,0.000001FY);\nz3b=(0.3FX,0.000001FY);\n"
              "z4=(0.3FX,0.000001FY);\nFuF (z1\n .. controls z2b and z3b .. z4\n);\n"
              "chp[97]:=currentpicture;\nlbl (range 1 thru 4);\nendchar;\n");
}

}  // namespace
