// otfprep on small fonts that fontTools' FontBuilder makes for the test
// (tests/otfprep/make_test_fonts.py): the listing and the AFM against files
// written by hand, features, collections, variable fonts, names, refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "cli_runner.h"

namespace {

using kit_test::run_program;
using kit_test::Scratch;

const char kBanner[] = "This is otfprep, version: 1.0\n";

class OtfprepCli : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        fonts_ = std::make_unique<Scratch>();
        ASSERT_TRUE(kit_test::make_sfnt_test_fonts(fonts_->dir()));
    }
    static void TearDownTestSuite() { fonts_.reset(); }

    // Copies a test font into the test's own folder.
    void copy_font(const std::string& name) { scratch_.write(name, fonts_->read(name)); }

    kit_test::RunResult otfprep(const std::vector<std::string>& args) {
        return run_program("otfprep", args, "", scratch_.dir());
    }

    // The listing line of a glyph (its first line).
    static std::string glyph_line(const std::string& listing, const std::string& name) {
        const std::size_t at = listing.find("\n/" + name + " {");
        if (at == std::string::npos) return "";
        return listing.substr(at + 1, listing.find('\n', at + 1) - at - 1);
    }

    static bool has_line(const std::string& text, const std::string& line) {
        return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
    }

    static std::unique_ptr<Scratch> fonts_;
    Scratch scratch_;
};

std::unique_ptr<Scratch> OtfprepCli::fonts_;

TEST_F(OtfprepCli, CffFontGivesTheListingAndAfmWrittenByHand) {
    copy_font("tiny.otf");
    const kit_test::RunResult r = otfprep({"tiny.otf"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, std::string(kBanner) + "Wrote tiny.ps and tiny.afm\n");
    EXPECT_EQ(scratch_.read("tiny.ps"), kit_test::read_file(kit_test::test_data("otfprep/tiny-otf.ps")));
    EXPECT_EQ(scratch_.read("tiny.afm"), kit_test::read_file(kit_test::test_data("otfprep/tiny-otf.afm")));
}

// A CFF font's zones and standard widths go into the listing's Private
// dictionary and its glyphs' stem hints into their programs, as a Type 1
// font has them, and kurvo's hinted form takes them. A hint mask before the
// drawing gives the stems in force from the start; one between contours
// becomes Type 1 hint replacement ("4 callsubr" and the new set; the
// listing then has the Subrs that say so).
TEST_F(OtfprepCli, ACffFontsHintsGoIntoTheListingAsAType1FontHasThem) {
    copy_font("hinted.otf");
    const kit_test::RunResult r = otfprep({"hinted.otf"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string listing = scratch_.read("hinted.ps");
    for (const char* line : {"/BlueValues [-10 0 450 460 650 660] def", "/OtherBlues [-250 -240] def",
                             "/BlueScale 0.05 def", "/BlueShift 5 def", "/BlueFuzz 0 def", "/StdHW [30] def",
                             "/StdVW [60] def", "/StemSnapH [30 34] def", "/StemSnapV [60 64] def"})
        EXPECT_TRUE(has_line(listing, line)) << line << "\n" << listing;
    EXPECT_EQ(glyph_line(listing, "H").rfind("/H {  0 600 hsbw 0 30 hstem 320 30 hstem 100 60 vstem 440 60 vstem 100 0 "
                                             "rmoveto ", 0), 0u) << listing;
    EXPECT_EQ(glyph_line(listing, "O"), "/O {  0 500 hsbw -10 20 hstem 70 60 vstem 50 0 rmoveto 60 0 rlineto 0 300 "
                                        "rlineto -60 0 rlineto closepath endchar } ND");
    const std::size_t b = listing.find("\n/B {");
    ASSERT_NE(b, std::string::npos) << listing;
    EXPECT_EQ(listing.substr(b + 1, listing.find("ND\n", b) + 2 - b - 1),
              "/B {  0 500 hsbw 0 20 hstem 50 60 vstem 50 0 rmoveto 60 0 rlineto 0 300 rlineto -60 0 rlineto closepath 4\n"
              "   callsubr 0 20 hstem 70 60 vstem 20 50 rmoveto 60 0 rlineto 0 100 rlineto -60 0 rlineto closepath endchar } ND");
    EXPECT_NE(listing.find("/Subrs 5 array\ndup 0 {  3 0 callothersubr pop pop setcurrentpoint return } NP\n"
                           "dup 1 {  0 1 callothersubr return } NP\ndup 2 {  0 2 callothersubr return } NP\n"
                           "dup 3 {  return } NP\ndup 4 {  3 1 3 callothersubr pop callsubr return } NP\nND\n"),
              std::string::npos) << listing;

    scratch_.write("hinted.cfg", "Encoding Test ;\nC 66 ; N B ;\nC 72 ; N H ;\nC 79 ; N O ;\n");
    const kit_test::RunResult k = run_program("kurvo", {"-H", "hinted"}, "", scratch_.dir());
    ASSERT_EQ(k.status, 0) << k.err;
    const std::string mf = scratch_.read("hinted.mf");
    EXPECT_NE(mf.find("hinted;\nbottomzone(-10,0);\ntopzone(450,460);\ntopzone(650,660);\nbottomzone(-250,-240);\n"
                      "bluescale(0.05,5,0);\n"), std::string::npos) << mf;
    EXPECT_NE(mf.find("\"H\";\nhs(0,30);\nhs(320,350);\nvs(100,160);\nvs(440,500);\n"), std::string::npos) << mf;
    // B's first contour under stems 1 and 2, its second under 1 and 3.
    const std::size_t bm = mf.find("\"B\";\nhs(0,20);\nvs(50,110);\nvs(70,130);\n");
    ASSERT_NE(bm, std::string::npos) << mf;
    EXPECT_NE(mf.find("hm(1,2);\nz1=hz(50,0);", bm), std::string::npos) << mf;
    EXPECT_NE(mf.find("z4=hz(50,300);\nhm(1,3);\nz5=hz(70,350);", bm), std::string::npos) << mf;
}

// A font file that cannot be mapped (a pipe) is read whole: the same files.
TEST_F(OtfprepCli, AFontFromAPipeGivesTheSameFiles) {
    const kit_test::RunResult r = run_program("otfprep", {"/dev/stdin", "tiny"}, fonts_->read("tiny.otf"), scratch_.dir());
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* file : {"tiny.ps", "tiny.afm"}) {
        std::string expected = kit_test::read_file(kit_test::test_data(std::string("otfprep/tiny-otf") + (file + 4)));
        for (std::size_t at; (at = expected.find("tiny.otf")) != std::string::npos;) expected.replace(at, 8, "/dev/stdin");
        EXPECT_EQ(scratch_.read(file), expected) << file;
    }
}

// O is a ring of four quadratic pieces given by their control points only:
// its on-curve points are the midpoints, at half units, and each piece is
// the cubic whose control points lie two thirds of the way to the
// quadratic's control point.
TEST_F(OtfprepCli, TrueTypeQuadraticPiecesAreExactCubics) {
    copy_font("tiny.ttf");
    const kit_test::RunResult r = otfprep({"tiny.ttf", "out"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string listing = scratch_.read("out.ps");
    EXPECT_NE(listing.find("/O {  0 700 hsbw 401 2 div 351 2 div rmoveto -299 3 div 349 3 div 0 350 3 div 299 3 div 117\n"
                           "   rrcurveto 299 3 div 117 299 3 div 0 299 3 div -117 rrcurveto 299 3 div -117 0 -350 3 div -299 3\n"
                           "   div -349 3 div rrcurveto -299 3 div -349 3 div -299 3 div 0 -299 3 div 349 3 div rrcurveto closepath\n"
                           "   endchar } ND\n"),
              std::string::npos)
        << listing;
    // The box holds the curves' extremes (125.75, 88.25, 574.25, 613.25), not their control points.
    const std::string afm = scratch_.read("out.afm");
    EXPECT_TRUE(has_line(afm, "C 79 ; WX 700 ; N O ; B 125 88 575 614 ;")) << afm;
    // Everything else is the CFF font's, but for the font's box: the head
    // table's, which holds O's control points (one reaches 701).
    std::string expected = kit_test::read_file(kit_test::test_data("otfprep/tiny-otf.afm"));
    expected.replace(expected.find("tiny.otf"), 8, "tiny.ttf");
    expected.replace(expected.find("B 50 350 650 700"), 16, "B 125 88 575 614");
    expected.replace(expected.find("FontBBox 0 0 5150 700"), 21, "FontBBox 0 0 5150 701");
    EXPECT_EQ(afm, expected);
}

TEST_F(OtfprepCli, FeatureGivesTheSubstituteUnderTheGlyphsName) {
    copy_font("tiny.ttf");
    kit_test::RunResult r = otfprep({"-f", "smcp", "tiny.ttf"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string afm = scratch_.read("tiny.afm");
    // a has a.sc's width, box, outline and kerning pair.
    EXPECT_TRUE(has_line(afm, "C 97 ; WX 480 ; N a ; B 50 0 430 500 ;")) << afm;
    EXPECT_TRUE(has_line(afm, "KPX A a -40")) << afm;
    EXPECT_TRUE(has_line(afm, "Comment Feature smcp (script latn): 1 glyphs substituted")) << afm;
    EXPECT_EQ(glyph_line(scratch_.read("tiny.ps"), "a"),
              "/a {  0 480 hsbw 50 0 rmoveto 380 0 rlineto 0 500 rlineto -380 0 rlineto closepath endchar } ND");

    // A feature the font lacks is named, and the run goes on without it.
    r = otfprep({"-f", "onum", "-f", "smcp", "tiny.ttf"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, std::string(kBanner) + "otfprep: warning: tiny.ttf has no feature onum\nWrote tiny.ps and tiny.afm\n");
    EXPECT_EQ(scratch_.read("tiny.afm"), afm);
}

TEST_F(OtfprepCli, CollectionMemberWithKernTable) {
    copy_font("pair.ttc");
    kit_test::RunResult r = otfprep({"--index", "1", "pair.ttc"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, std::string(kBanner) + "Wrote pair-1.ps and pair-1.afm\n");
    const std::string afm = scratch_.read("pair-1.afm");
    EXPECT_TRUE(has_line(afm, "Comment Metrics from pair.ttc (font 1 of the collection) by otfprep 1.0")) << afm;
    EXPECT_TRUE(has_line(afm, "Comment Kerning from the kern table")) << afm;
    // The pair with a.sc, which no configuration encodes, is left out.
    EXPECT_NE(afm.find("StartKernPairs 2\nKPX A O -70\nKPX O A -20\nEndKernPairs\n"), std::string::npos) << afm;

    // Font 0 by default; its own GPOS kerning.
    r = otfprep({"pair.ttc"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(has_line(scratch_.read("pair-0.afm"), "KPX A x -999"));
}

TEST_F(OtfprepCli, VariableFontAtNamedInstanceOrAxisValues) {
    copy_font("variable.ttf");
    struct Case {
        std::vector<std::string> args;
        std::string font_name;
        std::string glyph_a;
        std::string kerning;
    };
    // A's apex moves 100 units right from wght 400 to 900; the kerning of
    // A O (a pair subtable) changes by -100 and that of O A (a class
    // subtable) by -50 on the way, through GDEF's variation deltas (as
    // fontTools' instancer makes them: -110 and -60 at 700).
    const Case cases[] = {
        {{}, "KitTiny-Regular", "0 0 rmoveto 300 700 rlineto 300 -700 rlineto", "KPX A O -50\nKPX O A -30\n"},
        {{"--instance", "Bold"}, "KitTiny-Bold", "0 0 rmoveto 360 700 rlineto 240 -700 rlineto",
         "KPX A O -110\nKPX O A -60\n"},
        {{"--axis", "wght=650"}, "KitTiny-wght650", "0 0 rmoveto 350 700 rlineto 250 -700 rlineto",
         "KPX A O -100\nKPX O A -55\n"},
        {{"--instance", "Bold", "--axis", "wght=900"}, "KitTiny-Boldwght900",
         "0 0 rmoveto 400 700 rlineto 200 -700 rlineto", "KPX A O -150\nKPX O A -80\n"},
        {{"--axis", "wght=100"}, "KitTiny-wght100", "0 0 rmoveto 300 700 rlineto 300 -700 rlineto",
         "KPX A O -50\nKPX O A -30\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("variable.ttf");
        const kit_test::RunResult r = otfprep(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(glyph_line(scratch_.read("variable.ps"), "A"),
                  "/A {  0 600 hsbw " + c.glyph_a + " closepath endchar } ND");
        const std::string afm = scratch_.read("variable.afm");
        EXPECT_TRUE(has_line(afm, "FontName " + c.font_name)) << c.font_name;
        EXPECT_NE(afm.find("StartKernPairs 2\n" + c.kerning + "EndKernPairs\n"), std::string::npos)
            << c.font_name << "\n" << afm;
    }
}

// A CFF2 font's variations go through FreeType's TrueType module (its
// variation code serves both outline formats): without it otfprep crashed
// on --instance. H's stems are 60 units at wght 100, 160 at 900.
TEST_F(OtfprepCli, Cff2VariableFontAtNamedInstanceOrAxisValues) {
    copy_font("variable-cff2.otf");
    const struct {
        std::vector<std::string> args;
        std::string font_name;
        std::string stems;
    } cases[] = {
        {{}, "KitCff2-Light",
         "80 0 rmoveto 60 0 rlineto 0 700 rlineto -60 0 rlineto closepath 380 -700 rmoveto"},
        {{"--instance", "Bold"}, "KitCff2-Bold",
         "80 0 rmoveto 135 0 rlineto 0 700 rlineto -135 0 rlineto closepath 305 -700 rmoveto"},
        {{"--axis", "wght=900"}, "KitCff2-wght900",
         "80 0 rmoveto 160 0 rlineto 0 700 rlineto -160 0 rlineto closepath 280 -700 rmoveto"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("variable-cff2.otf");
        const kit_test::RunResult r = otfprep(args);
        ASSERT_EQ(r.status, 0) << c.font_name << "\n" << r.err;
        const std::string listing = scratch_.read("variable-cff2.ps");
        EXPECT_EQ(glyph_line(listing, "H").rfind("/H {  0 600 hsbw " + c.stems, 0), 0u) << listing;
        EXPECT_TRUE(has_line(scratch_.read("variable-cff2.afm"), "FontName " + c.font_name)) << c.font_name;
    }
}

// Without names in the post table the glyphs are named after the cmap, and
// kurvo finds the configuration's glyphs under those names.
TEST_F(OtfprepCli, NamesFromTheCmapWhereThePostTableHasNone) {
    copy_font("nonames.ttf");
    const kit_test::RunResult r = otfprep({"nonames.ttf", "font"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string afm = scratch_.read("font.afm");
    for (const char* line : {"C -1 ; WX 600 ; N uni0041 ; B 0 0 600 700 ;", "C -1 ; WX 480 ; N glyph6 ; B 50 0 430 500 ;",
                             "C -1 ; WX 550 ; N uniFB01 ; B 50 0 450 700 ;", "C -1 ; WX 500 ; N .notdef ; B 0 0 0 0 ;"})
        EXPECT_TRUE(has_line(afm, line)) << line << "\n" << afm;
    scratch_.write("font.cfg", kit_test::read_file(kit_test::source_path("cfg/textext.cfg")));
    const kit_test::RunResult k = run_program("kurvo", {"font"}, "", scratch_.dir());
    ASSERT_EQ(k.status, 0) << k.err;
    const std::string mf = scratch_.read("font.mf");
    EXPECT_NE(mf.find("beginchar(65,600FX#,700FY#,0FY#);\n\"uni0041\";"), std::string::npos) << mf;
    EXPECT_NE(mf.find("\"uniFB01\";"), std::string::npos);
}

// Of two glyphs of one name the first keeps it; the second is named after
// the cmap (uni0078), and where another glyph has that name, after its
// number.
TEST_F(OtfprepCli, NoTwoGlyphsOfOneName) {
    copy_font("dupnames.ttf");
    const kit_test::RunResult r = otfprep({"dupnames.ttf", "font"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string afm = scratch_.read("font.afm");
    for (const char* line : {"C 97 ; WX 500 ; N a ; B 100 0 200 500 ;", "C -1 ; WX 500 ; N glyph2 ; B 100 0 300 500 ;",
                             "C -1 ; WX 500 ; N uni0078 ; B 100 0 400 500 ;"})
        EXPECT_TRUE(has_line(afm, line)) << line << "\n" << afm;
    EXPECT_EQ(afm.find(" N a ;"), afm.rfind(" N a ;"));
}

// Fewer than 100 units per em would give a font matrix that kurvo takes for
// none: the units are halved (twice as many to the em).
TEST_F(OtfprepCli, FewUnitsPerEmAreCountedInAFinerUnit) {
    copy_font("small-em.ttf");
    const kit_test::RunResult r = otfprep({"small-em.ttf"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string listing = scratch_.read("small-em.ps");
    EXPECT_TRUE(has_line(listing, "/FontMatrix [0.0078125 0 0 0.0078125 0 0] readonly def"));
    EXPECT_EQ(glyph_line(listing, "A"), "/A {  0 74 hsbw 0 0 rmoveto 38 88 rlineto 38 -88 rlineto closepath endchar } ND");
    EXPECT_TRUE(has_line(scratch_.read("small-em.afm"), "C 65 ; WX 578 ; N A ; B 0 0 594 688 ;"));
}

// kurvo reads the AFM's numbers in 16 bits: a glyph beyond them is left
// out, with a warning and a comment, instead of an AFM that kurvo refuses.
TEST_F(OtfprepCli, GlyphsBeyondTheAfmsNumbersAreLeftOut) {
    copy_font("wide.ttf");
    const kit_test::RunResult r = otfprep({"wide.ttf"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, std::string(kBanner) +
                         "otfprep: warning: wide.ttf has glyphs wider or larger than 32767 thousandths of the em, "
                         "left out: x\nWrote wide.ps and wide.afm\n");
    const std::string afm = scratch_.read("wide.afm");
    EXPECT_TRUE(has_line(afm, "Comment Left out: glyphs wider or larger than 32767 thousandths of the em: x")) << afm;
    EXPECT_EQ(afm.find("N x ;"), std::string::npos);
    EXPECT_TRUE(has_line(afm, "StartCharMetrics 13"));
    EXPECT_EQ(glyph_line(scratch_.read("wide.ps"), "x"), "");
}

TEST_F(OtfprepCli, RefusedFontsLeaveEarlierFilesAsTheyWere) {
    for (const char* name : {"tiny.ttf", "pair.ttc", "variable.ttf", "short-glyf.ttf", "cid.otf", "nooutlines.ttf",
                             "cut-math.otf"})
        copy_font(name);
    const std::string tiny = fonts_->read("tiny.ttf");
    scratch_.write("empty.ttf", "");
    scratch_.write("text.ttf", "hello\n");
    scratch_.write("cut.ttf", tiny.substr(0, 1000));
    scratch_.write("stub.ttf", tiny.substr(0, 10));
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"empty.ttf", "out"}, "! empty.ttf is not an OpenType or TrueType font: it is empty"},
        {{"text.ttf", "out"},
         "! text.ttf is not an OpenType or TrueType font: it begins with none of 00010000, OTTO, true, ttcf"},
        {{"cut.ttf", "out"},
         "! cut.ttf is cut or corrupt: its GPOS table (bytes 1404 to 1582) runs past the end of the file (1000 bytes)"},
        {{"stub.ttf", "out"},
         "! stub.ttf is cut or corrupt: its table directory is read at byte 20 (4 bytes) past the end of its 10 bytes"},
        {{"short-glyf.ttf", "out"},
         "! short-glyf.ttf is cut or corrupt: its loca table places glyph 14 at byte 354, past the end of the glyf "
         "table (314 bytes)"},
        {{"nooutlines.ttf", "out"},
         "! nooutlines.ttf has no outlines (a bitmap or colour font): there is nothing to convert"},
        {{"cid.otf", "out"}, "! cid.otf is a CID-keyed CFF font, which otfprep does not take"},
        {{"--index", "2", "pair.ttc", "out"},
         "! pair.ttc is a collection of 2 fonts: there is no font 2 (--index counts from 0)"},
        {{"--index", "1", "tiny.ttf", "out"}, "! tiny.ttf is a single font, not a collection: --index 1 names none"},
        {{"--instance", "Black", "variable.ttf", "out"},
         "! variable.ttf has no instance named Black (it has: Regular, Bold)"},
        {{"--instance", "Bold", "tiny.ttf", "out"},
         "! tiny.ttf is not a variable font: it has no instances or axes to choose"},
        {{"--axis", "wdth=100", "variable.ttf", "out"}, "! variable.ttf has no axis wdth (it has: wght)"},
        {{"--axis", "wght=1000", "variable.ttf", "out"},
         "! variable.ttf: the axis wght runs from 100 to 900: 1000 is outside"},
        {{"--axis", "wght=bold", "variable.ttf", "out"}, "! --axis wght=bold: the value is no number"},
        {{"-f", "smallcaps", "tiny.ttf", "out"}, "! -f smallcaps: a feature tag has one to four letters"},
        {{"missing.ttf", "out"}, "! Cannot open missing.ttf: No such file or directory"},
        {{"--math", "ex", "cut-math.otf", "out"},
         "! cut-math.otf is cut or corrupt: its MATH table is read at byte 22 (2 bytes) past the end of its 20 bytes"},
        {{"--math", "sy", "tiny.ttf", "out"},
         "! tiny.ttf has no MATH table: --math sy and --math ex take an OpenType math font"},
        {{"--math", "symbols", "tiny.ttf", "out"},
         "! --math symbols: the layout is sy (TeX's symbol font) or ex (its extension font)"},
        {{"--math", "sy", "--config", "any.cfg", "cut-math.otf", "out"},
         "! --math lists the glyphs of TeX's symbol or extension font: it takes no --config"},
    };
    for (const Case& c : cases) {
        scratch_.write("out.afm", "earlier\n");
        const kit_test::RunResult r = otfprep(c.args);
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_EQ(r.err, std::string(kBanner) + "\n" + c.message + "\n");
        EXPECT_FALSE(scratch_.exists("out.ps")) << c.message;
        EXPECT_FALSE(scratch_.exists("out.pl")) << c.message;
        EXPECT_EQ(scratch_.read("out.afm"), "earlier\n") << c.message;
    }
    const auto files = scratch_.files();
    EXPECT_EQ(files.size(), 12u);  // the inputs and out.afm: no staging file left
}

// A math font's glyphs at the codes of TeX's extension and symbol fonts:
// the sizes of the parenthesis hang from the rule thickness (40 units), the
// operators and the pieces from the baseline; an operator's width is its
// advance less its italic correction. The property lists are written by
// hand from the font's numbers (make_test_fonts.py).
TEST_F(OtfprepCli, MathLayoutsPlaceTheGlyphsWithTheirMetrics) {
    copy_font("math.otf");
    kit_test::RunResult r = otfprep({"--math", "ex", "math.otf", "ex"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.substr(r.err.size() - 30), "Wrote ex.ps, ex.afm and ex.pl\n");
    EXPECT_EQ(scratch_.read("ex.pl"), kit_test::read_file(kit_test::test_data("otfprep/math-ex.pl")));
    const std::string afm = scratch_.read("ex.afm");
    for (const char* line : {"EncodingScheme TEX MATH EXTENSION", "C 0 ; WX 400 ; N parenleftbig ; B 100 -1160 250 40 ;",
                             "C 18 ; WX 500 ; N parenleftbigg ; B 100 -2960 300 40 ;",
                             "C 66 ; WX 500 ; N parenleftex ; B 100 -300 200 0 ;",
                             "C 82 ; WX 350 ; N integraltext ; B 50 -1100 400 0 ;",
                             "Comment Math layout TEX MATH EXTENSION from the MATH table: 11 glyphs placed"})
        EXPECT_TRUE(has_line(afm, line)) << line << "\n" << afm;
    EXPECT_EQ(glyph_line(scratch_.read("ex.ps"), "parenleftbig"),
              "/parenleftbig {  0 400 hsbw 100 -1160 rmoveto 150 0 rlineto 0 1200 rlineto -150 0 rlineto closepath "
              "endchar } ND");

    r = otfprep({"--math", "sy", "math.otf", "sy"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("otfprep: warning: math.otf has no glyph for periodcentered multiply "), std::string::npos)
        << r.err;
    EXPECT_EQ(scratch_.read("sy.pl"), kit_test::read_file(kit_test::test_data("otfprep/math-sy.pl")));
    EXPECT_TRUE(has_line(scratch_.read("sy.afm"), "C 0 ; WX 700 ; N minus ; B 100 230 600 270 ;"));

    // Without --math the font is a text font like any other.
    r = otfprep({"math.otf", "text"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(scratch_.exists("text.pl"));
    EXPECT_TRUE(has_line(scratch_.read("text.afm"), "EncodingScheme AdobeStandardEncoding"));
}

// subset.otf: space A a a.sc acute aacute f f_f tall (make_test_fonts.py).
TEST_F(OtfprepCli, ConfigurationListsTheGlyphsItCanUseWrittenByHand) {
    copy_font("subset.otf");
    // ff is the font's f_f; Aacute, which the font lacks, is composed from
    // A and acute, and learns its accent's place from aacute. The font's
    // box is still that of all its glyphs (tall's, which is not listed).
    scratch_.write("one.cfg", "C 65 ; N A ;\nC 11 ; N ff ;\nC 193 ; N Aacute ;\n");
    const kit_test::RunResult r = otfprep({"--config", "one.cfg", "subset.otf"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, std::string(kBanner) + "Wrote subset.ps and subset.afm\n");
    EXPECT_EQ(scratch_.read("subset.ps"), kit_test::read_file(kit_test::test_data("otfprep/subset-one.ps")));
    EXPECT_EQ(scratch_.read("subset.afm"), kit_test::read_file(kit_test::test_data("otfprep/subset-one.afm")));
}

TEST_F(OtfprepCli, ConfigurationsKeepPartsFeaturesAndEachOthersGlyphs) {
    copy_font("subset.otf");
    scratch_.write("a.cfg", "C 65 ; N A ;\n");
    scratch_.write("aacute.cfg", "C 225 ; N aacute ;\n");
    scratch_.write("sc.cfg", "% the small capital that kurvofont --smallcaps may take\nC -1 ; N a.sc ;\n");
    scratch_.write("ligature.cfg", "C 102 ; N f ; L f ff ;\n");
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> listed;  // besides StandardEncoding's space A a f acute
        std::vector<std::string> lines;   // AFM lines
    };
    const Case cases[] = {
        // No configured accented letter is missing: aacute is left out.
        {{"--config", "a.cfg"}, {}, {"FontBBox 0 -300 600 1500", "StartCharMetrics 5", "KPX A a -40", "KPX f f 20"}},
        {{"--config", "aacute.cfg"}, {"aacute"}, {"StartCharMetrics 6"}},
        // A ligature group names glyphs too (ff, the font's f_f).
        {{"--config", "ligature.cfg"}, {"f_f"}, {"C 102 ; WX 300 ; N f ; B 50 0 200 700 ; L f f_f ;"}},
        // Every configuration given counts.
        {{"--config", "a.cfg", "--config", "sc.cfg"}, {"a.sc"}, {"C -1 ; WX 480 ; N a.sc ; B 50 0 430 500 ;"}},
        // A feature's glyph comes under the configured name, and under its own.
        {{"-f", "smcp", "--config", "a.cfg"},
         {"a.sc"},
         {"C 97 ; WX 480 ; N a ; B 50 0 430 500 ;", "C -1 ; WX 480 ; N a.sc ; B 50 0 430 500 ;",
          "Comment Feature smcp (script latn): 1 glyphs substituted"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("subset.otf");
        SCOPED_TRACE(testing::PrintToString(args));
        const kit_test::RunResult r = otfprep(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string listing = scratch_.read("subset.ps");
        const std::string afm = scratch_.read("subset.afm");
        std::vector<std::string> listed = {"space", "A", "a", "acute", "f"};
        listed.insert(listed.end(), c.listed.begin(), c.listed.end());
        for (const char* glyph : {".notdef", "space", "A", "a", "a.sc", "acute", "aacute", "f", "f_f", "tall", "block"}) {
            const bool expected = std::find(listed.begin(), listed.end(), glyph) != listed.end();
            EXPECT_EQ(!glyph_line(listing, glyph).empty(), expected) << glyph;
            EXPECT_EQ(afm.find(" ; N " + std::string(glyph) + " ; ") != std::string::npos, expected) << glyph;
        }
        for (const std::string& line : c.lines) EXPECT_TRUE(has_line(afm, line)) << line << "\n" << afm;
        EXPECT_EQ(afm.find("tall"), std::string::npos);
    }
}

// The font's box is the one its head table gives, widened to hold every
// glyph written as FreeType places it: subset.ttf's block is moved 300 units
// left by its side bearing, beyond the head table's box. A font that gives
// an empty box gets the box of every glyph, written or not.
TEST_F(OtfprepCli, TheFontsBoxIsItsOwnWidenedByTheGlyphsWritten) {
    copy_font("subset.otf");
    copy_font("subset.ttf");
    copy_font("bigbox.otf");
    // An unlisted glyph that draws before its first moveto: FreeType starts
    // it at the origin, which a bound of its points alone leaves out.
    copy_font("nomoveto.otf");
    scratch_.write("a.cfg", "C 65 ; N A ;\n");
    struct Case {
        std::string font, box, configured_box, unlisted;
    };
    const Case cases[] = {
        {"subset.otf", "0 -300 600 1500", "0 -300 600 1500", "tall"},
        {"subset.ttf", "-200 -300 600 1500", "0 -300 600 1500", "block"},
        {"bigbox.otf", "-100 -500 900 2000", "-100 -500 900 2000", "tall"},
        {"nomoveto.otf", "0 0 200 700", "0 0 200 700", "block"},
    };
    for (const Case& c : cases) {
        for (const bool configured : {false, true}) {
            SCOPED_TRACE(c.font + (configured ? " --config a.cfg" : ""));
            std::vector<std::string> args = {c.font, "out"};
            if (configured) args.insert(args.begin(), {"--config", "a.cfg"});
            const kit_test::RunResult r = otfprep(args);
            ASSERT_EQ(r.status, 0) << r.err;
            const std::string box = configured ? c.configured_box : c.box;
            EXPECT_TRUE(has_line(scratch_.read("out.afm"), "FontBBox " + box)) << scratch_.read("out.afm");
            EXPECT_NE(scratch_.read("out.ps").find("/FontBBox {" + box + "} readonly def"), std::string::npos);
            EXPECT_EQ(scratch_.read("out.afm").find(" N " + c.unlisted + " ;") != std::string::npos, !configured);
        }
    }
}

// A glyph FreeType cannot load stops the run where it is to be written;
// with a configuration that does not name it, it is not read at all.
TEST_F(OtfprepCli, ABrokenGlyphStopsTheRunThatWritesIt) {
    copy_font("brokenblock.otf");
    scratch_.write("a.cfg", "C 65 ; N A ;\n");
    kit_test::RunResult r = otfprep({"brokenblock.otf"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string(kBanner) + "\n! brokenblock.otf is cut or corrupt: FreeType cannot load glyph 10 (broken file)\n");
    EXPECT_FALSE(scratch_.exists("brokenblock.afm"));
    r = otfprep({"--config", "a.cfg", "brokenblock.otf"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(has_line(scratch_.read("brokenblock.afm"), "C 65 ; WX 600 ; N A ; B 0 0 600 700 ;"))
        << scratch_.read("brokenblock.afm");
}

TEST_F(OtfprepCli, AConfigurationKurvoWouldRefuseStopsTheRun) {
    copy_font("subset.otf");
    scratch_.write("bad.cfg", "C 65; N A ;\n");
    kit_test::RunResult r = otfprep({"--config", "bad.cfg", "subset.otf"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("! bad.cfg is no configuration that kurvo reads:"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("! syntax error"), std::string::npos) << r.err;
    r = otfprep({"--config", "none.cfg", "subset.otf"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("! Cannot open none.cfg: No such file or directory"), std::string::npos) << r.err;
    EXPECT_FALSE(scratch_.exists("subset.ps"));
    EXPECT_FALSE(scratch_.exists("subset.afm"));
}

TEST_F(OtfprepCli, UsageAndNoOverwritingOfTheInput) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"a", "b", "c"}, {"--index"}, {"-x", "a"}}) {
        const kit_test::RunResult r = otfprep(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, std::string(kBanner) +
                             "Usage: otfprep [--index N] [--instance NAME] [--axis TAG=VALUE ...] [-f FEATURE ...] "
                             "[--config FILE ...]\n"
                             "               [--math sy|ex] <somefont>.otf|.ttf|.ttc|.otc [<outbase>]\n");
    }
    copy_font("tiny.ttf");
    scratch_.write("font.afm", fonts_->read("tiny.ttf"));
    const kit_test::RunResult r = run_program("otfprep", {"font.afm", "font"}, "", scratch_.dir());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("! The output font.afm would overwrite the input font.afm"), std::string::npos) << r.err;
    EXPECT_EQ(scratch_.read("font.afm"), fonts_->read("tiny.ttf"));
}

}  // namespace
