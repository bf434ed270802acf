/*
 * Tests afmgen's library entry afm_of_font_file from end to end. A small Type 1 font is built with
 * fontbuilder, written to a scratch directory in one or more file forms, and read back. Its AFM is
 * then compared with a text written by hand, or searched for single lines. Variants edit the clear
 * head of that font (FontMatrix, strings, Encoding, FontBBox, FontType) or one glyph program, then
 * rebuild the file. Refusals are caught as ProgramStop and their console text is checked, so each
 * bad font must stop with status 1 and not yield an AFM.
 */
#include <gtest/gtest.h>

#include <string>

#include "afmgen_main.h"
#include "cli_runner.h"
#include "font_builder.h"
#include "program_stop.h"

namespace {

using fontbuilder::assemble_charstring;
using fontbuilder::FontDescription;
using fontbuilder::Glyph;

// A code of -1 gives a glyph that no Encoding entry points to; the AFM lists such a glyph as C -1.
Glyph glyph(const std::string& name, int code, const std::string& program) {
    Glyph g;
    g.name = name;
    g.code = code;
    g.charstring = assemble_charstring(program);
    return g;
}

// Boxes: A a rectangle, x an arch whose top (75) lies below its control
// points (100), acute an accent that Aacute puts on A with seac, fi the
// ligature of f and i; space draws nothing.
FontDescription test_font() {
    // The boxes of kTestFontAfm follow from these programs. A's hsbw sets its side bearing to 20
    // and its rectangle spans 560 by 700, so A gets B 20 0 580 700. x's curve starts at (30,0)
    // with controls at height 100 and peaks at 75, the same 75 as XHeight.
    FontDescription font;
    // The order matters. The AFM lists encoded glyphs by code, then the unencoded ones (.notdef,
    // acute, Aacute, fi) in this order. The tests below also reach A as glyphs[2] and acute as
    // glyphs.begin() + 3.
    font.glyphs = {
        glyph(".notdef", -1, "0 0 hsbw endchar"),
        glyph("space", 32, "0 250 hsbw endchar"),
        glyph("A", 65, "20 600 hsbw 0 0 rmoveto 560 0 rlineto 0 700 rlineto -560 0 rlineto closepath endchar"),
        glyph("acute", -1, "0 300 hsbw 100 600 rmoveto 100 100 rlineto -50 0 rlineto closepath endchar"),
        glyph("Aacute", -1, "20 600 hsbw 0 150 50 65 194 seac"),
        glyph("f", 102, "10 300 hsbw 0 0 rmoveto 100 0 rlineto 0 700 rlineto -100 0 rlineto closepath endchar"),
        glyph("i", 105, "10 250 hsbw 0 0 rmoveto 80 0 rlineto 0 500 rlineto -80 0 rlineto closepath endchar"),
        glyph("fi", -1, "10 550 hsbw 0 0 rmoveto 400 0 rlineto 0 700 rlineto -400 0 rlineto closepath endchar"),
        glyph("x", 120, "30 500 hsbw 0 0 rmoveto 0 100 100 0 0 -100 rrcurveto closepath endchar"),
    };
    return font;
}

// Written by hand from the glyph programs above.
const char kTestFontAfm[] =
    "StartFontMetrics 2.0\n"
    "Comment Metrics from the font program by afmgen 1.0\n"
    "Comment No kerning pairs: a font program holds none\n"
    "FontName KitTest-Regular\n"
    "FullName KitTest Regular\n"
    "FamilyName KitTest\n"
    "Weight Regular\n"
    "ItalicAngle 0\n"
    "IsFixedPitch false\n"
    "FontBBox -50 -250 1050 950\n"
    "UnderlinePosition -100\n"
    "UnderlineThickness 50\n"
    "Version 001.000\n"
    "Notice Synthetic font for the kurvo kit's tests\n"
    "EncodingScheme FontSpecific\n"
    "XHeight 75\n"
    "StartCharMetrics 9\n"
    "C 32 ; WX 250 ; N space ; B 0 0 0 0 ;\n"
    "C 65 ; WX 600 ; N A ; B 20 0 580 700 ;\n"
    "C 102 ; WX 300 ; N f ; B 10 0 110 700 ; L i fi ;\n"
    "C 105 ; WX 250 ; N i ; B 10 0 90 500 ;\n"
    "C 120 ; WX 500 ; N x ; B 30 0 130 75 ;\n"
    "C -1 ; WX 0 ; N .notdef ; B 0 0 0 0 ;\n"
    "C -1 ; WX 300 ; N acute ; B 100 600 200 700 ;\n"
    "C -1 ; WX 600 ; N Aacute ; B 20 0 580 750 ;\n"
    "C -1 ; WX 550 ; N fi ; B 10 0 410 700 ;\n"
    "EndCharMetrics\n"
    "StartComposites 1\n"
    "CC Aacute 2 ; PCC A 0 0 ; PCC acute 170 50 ;\n"
    "EndComposites\n"
    "EndFontMetrics\n";

// The fatal message of a font that afmgen refuses.
std::string refusal(const kit_test::Scratch& scratch, const std::string& file) {
    // Only a ProgramStop counts as a refusal, and its status must be 1. A font read without a stop
    // records a failure and returns "", so each check made on the result fails as well.
    try {
        afmgen::afm_of_font_file(scratch.path(file).string());
    } catch (const ProgramStop& stop) {
        EXPECT_EQ(stop.status(), 1);
        return stop.console_text();
    }
    ADD_FAILURE() << file << " was not refused";
    return "";
}

// Aacute's seac (asb 0, adx 150, ady 50) gives PCC acute 170 50, which is Aacute's side bearing 20
// plus 150. The acute box 100 600 200 700, moved by that offset, tops out at 750, so Aacute's box
// is B 20 0 580 750.
TEST(Afmgen, EveryFormOfTheFontGivesTheSameAfm) {
    const FontDescription font = test_font();
    kit_test::Scratch scratch;
    scratch.write("font.pfb", fontbuilder::pfb_file(font));
    scratch.write("font.pfa", fontbuilder::pfa_file(font));
    scratch.write("font.t1", fontbuilder::t1_file(font));
    scratch.write("font.chr", fontbuilder::chr_file(font));
    // The same font written as .pfb, .pfa, .t1 and .chr must give kTestFontAfm byte for byte.
    for (const char* file : {"font.pfb", "font.pfa", "font.t1", "font.chr"})
        EXPECT_EQ(afmgen::afm_of_font_file(scratch.path(file).string()), kTestFontAfm) << file;
}

TEST(Afmgen, DecodedFontProgramIsReadAsItIs) {
    kit_test::Scratch scratch;
    scratch.write("font.pfb", fontbuilder::pfb_file(test_font()));
    // This glyfop run comes before unclasp has written font.chr, so it must fail with status 1.
    // Next, unclasp writes font.chr from font.pfb and glyfop writes font.ps from it. The AFM of
    // font.ps must still equal kTestFontAfm.
    ASSERT_EQ(kit_test::run_program("glyfop", {"font.chr", "font.ps"}, "", scratch.dir()).status, 1);  // no .chr yet
    ASSERT_EQ(kit_test::run_program("unclasp", {"font.pfb", "font.chr"}, "", scratch.dir()).status, 0);
    ASSERT_EQ(kit_test::run_program("glyfop", {"font.chr", "font.ps"}, "", scratch.dir()).status, 0);
    EXPECT_EQ(afmgen::afm_of_font_file(scratch.path("font.ps").string()), kTestFontAfm);
}

TEST(Afmgen, LengthsInThousandthsOfTheEmWhateverTheFontMatrix) {
    const FontDescription font = test_font();
    std::string head = fontbuilder::clear_head(font);
    const std::string usual = "/FontMatrix [0.001 0 0 0.001 0 0]";
    // Halving the matrix scale from 0.001 to 0.0005 halves every length in thousandths of the em.
    // A's width 600 becomes 300 and its box 20 0 580 700 becomes 10 0 290 350. FontBBox -50 -250
    // 1050 950 becomes -25 -125 525 475, and the accent offset 170 50 becomes 85 25.
    head.replace(head.find(usual), usual.size(), "/FontMatrix [0.0005 0 0 0.0005 0 0]");
    kit_test::Scratch scratch;
    scratch.write("half.t1", fontbuilder::t1_from(head, fontbuilder::private_text(font)));
    const std::string afm = afmgen::afm_of_font_file(scratch.path("half.t1").string());
    EXPECT_NE(afm.find("FontBBox -25 -125 525 475\n"), std::string::npos) << afm;
    EXPECT_NE(afm.find("UnderlinePosition -50\n"), std::string::npos) << afm;
    EXPECT_NE(afm.find("C 65 ; WX 300 ; N A ; B 10 0 290 350 ;\n"), std::string::npos) << afm;
    EXPECT_NE(afm.find("CC Aacute 2 ; PCC A 0 0 ; PCC acute 85 25 ;\n"), std::string::npos) << afm;
}

// Strings of the font program with line ends (escaped, octal, or the
// string running over a line of the file) and other control characters stay
// on their line of the AFM: a Notice cannot add lines such as
// "StartCharMetrics" of its own.
TEST(Afmgen, NamesAndNoticeStayOnTheirLines) {
    const FontDescription font = test_font();
    std::string head = fontbuilder::clear_head(font);
    const std::pair<std::string, std::string> strings[] = {
        {"/FullName (KitTest Regular)", "/FullName (Kit\\nTest\\rRegular)"},
        {"/FamilyName (KitTest)", "/FamilyName (Kit\nTest)"},
        {"/Weight (Regular)", "/Weight (Reg\\tular\\013\\f)"},
        {"/Notice (Synthetic font for the kurvo kit's tests)",
         "/Notice (Fine\\015\\012StartCharMetrics 1\\nC 65 ; WX 1 ; N Z ; B 0 0 1 1 ;\r)"},
    };
    for (const auto& [usual, hostile] : strings) {
        // If the head no longer holds the usual text, this ASSERT stops the test; otherwise it
        // would check an unchanged font.
        ASSERT_NE(head.find(usual), std::string::npos) << usual;
        head.replace(head.find(usual), usual.size(), hostile);
    }
    kit_test::Scratch scratch;
    scratch.write("font.pfb", fontbuilder::pfb_from(head, fontbuilder::private_text(font)));
    std::string expected = kTestFontAfm;
    const std::pair<std::string, std::string> lines[] = {
        {"FullName KitTest Regular\n", "FullName Kit Test Regular\n"},
        {"FamilyName KitTest\n", "FamilyName Kit Test\n"},
        {"Weight Regular\n", "Weight Reg ular  \n"},
        {"Notice Synthetic font for the kurvo kit's tests\n",
         "Notice Fine  StartCharMetrics 1 C 65 ; WX 1 ; N Z ; B 0 0 1 1 ; \n"},
    };
    // Each line end, tab or other control character becomes exactly one space, and none are
    // merged. In Weight, \t, \013 and \f give "Reg ular" and two trailing spaces. In Notice,
    // \015\012 gives two spaces and the final \r one.
    for (const auto& [usual, single] : lines) expected.replace(expected.find(usual), usual.size(), single);
    EXPECT_EQ(afmgen::afm_of_font_file(scratch.path("font.pfb").string()), expected);
}

TEST(Afmgen, ACompositeMayBeBuiltOfAComposite) {
    FontDescription font = test_font();
    // grave: acute twice, 100 apart; Agrave: A with grave, which is a composite too.
    font.glyphs.push_back(glyph("grave", -1, "0 300 hsbw 0 0 100 194 194 seac"));
    // Agrave puts grave on A with adx 0, so PCC grave 20 0 is Agrave's side bearing 20. Its box
    // reaches grave's top of 800. The CC line names grave as one part, not grave's own parts.
    font.glyphs.push_back(glyph("Agrave", -1, "20 600 hsbw 0 0 0 65 193 seac"));
    kit_test::Scratch scratch;
    scratch.write("nested.pfb", fontbuilder::pfb_file(font));
    const std::string afm = afmgen::afm_of_font_file(scratch.path("nested.pfb").string());
    EXPECT_NE(afm.find("C -1 ; WX 300 ; N grave ; B 100 600 200 800 ;\n"), std::string::npos) << afm;
    EXPECT_NE(afm.find("C -1 ; WX 600 ; N Agrave ; B 20 0 580 800 ;\n"), std::string::npos) << afm;
    EXPECT_NE(afm.find("CC Agrave 2 ; PCC A 0 0 ; PCC grave 20 0 ;\n"), std::string::npos) << afm;
}

TEST(Afmgen, StandardEncodingGivesStandardCodes) {
    const FontDescription font = test_font();
    std::string head = fontbuilder::clear_head(font);
    const std::size_t start = head.find("/Encoding 256 array");
    // The + 13 is the length of "readonly def\n". The whole Encoding array, from "/Encoding 256
    // array" through its def, gives way to the named encoding.
    const std::size_t end = head.find("readonly def\n", start) + 13;
    head.replace(start, end - start, "/Encoding StandardEncoding def\n");
    kit_test::Scratch scratch;
    scratch.write("std.t1", fontbuilder::t1_from(head, fontbuilder::private_text(font)));
    const std::string afm = afmgen::afm_of_font_file(scratch.path("std.t1").string());
    EXPECT_NE(afm.find("EncodingScheme AdobeStandardEncoding\n"), std::string::npos);
    // Under StandardEncoding, acute and fi take the standard codes 194 and 174. Aacute, which that
    // encoding lacks, stays C -1.
    EXPECT_NE(afm.find("C 194 ; WX 300 ; N acute ;"), std::string::npos) << afm;
    EXPECT_NE(afm.find("C 174 ; WX 550 ; N fi ;"), std::string::npos) << afm;
    EXPECT_NE(afm.find("C -1 ; WX 600 ; N Aacute ;"), std::string::npos) << afm;
}

TEST(Afmgen, BadFontsAreRefusedWithTheirCause) {
    kit_test::Scratch scratch;
    FontDescription font = test_font();

    FontDescription no_accent = font;
    // Index 3 is acute, the accent of Aacute's seac. The message names it by its StandardEncoding
    // code 194 and by the name that code stands for.
    no_accent.glyphs.erase(no_accent.glyphs.begin() + 3);  // acute
    scratch.write("no-accent.pfb", fontbuilder::pfb_file(no_accent));
    EXPECT_NE(refusal(scratch, "no-accent.pfb")
                  .find("! The composite glyph Aacute of " + scratch.path("no-accent.pfb").string() +
                        " is built of the glyph at StandardEncoding code 194 (acute), which the font does not have"),
              std::string::npos);

    FontDescription circular = font;
    // glyphs[2] is A. Making it a seac of code 65 (A) and acute makes A a part of itself.
    circular.glyphs[2].charstring = assemble_charstring("20 600 hsbw 0 150 50 65 194 seac");  // A of A and acute
    scratch.write("circular.pfb", fontbuilder::pfb_file(circular));
    EXPECT_NE(refusal(scratch, "circular.pfb").find(" is built of itself"), std::string::npos);

    FontDescription no_width = font;
    // This program has no hsbw, so A has no width, and the message names glyph A.
    no_width.glyphs[2].charstring = assemble_charstring("0 0 rmoveto 10 0 rlineto closepath endchar");
    scratch.write("no-width.pfb", fontbuilder::pfb_file(no_width));
    EXPECT_NE(refusal(scratch, "no-width.pfb").find("! The glyph A of "), std::string::npos);

    // Cut in the middle of the glyph programs: no "end" after them.
    const std::string chr = fontbuilder::chr_file(font);
    // Cut just before the program of f, the text ends inside its glyph programs. Only the form of
    // the message is checked: a line break, then "!".
    scratch.write("cut.chr", chr.substr(0, chr.find("/f ")));
    const std::string cut = refusal(scratch, "cut.chr");
    EXPECT_EQ(cut.rfind("\n!", 0), 0u) << cut;

    // This is a PostScript text with no font dictionary at all.
    scratch.write("text.pfa", "%!PS-Adobe-3.0\n(hello) show showpage\n");
    const std::string text = refusal(scratch, "text.pfa");
    EXPECT_EQ(text.rfind("\n!", 0), 0u) << text;

    // Measures beyond the 32-bit numbers of an AFM.
    FontDescription far = font;
    // The outline starts at x = 20 + 2000000000 and runs 2000000000 further, to 4000000020. That
    // passes the largest 32-bit integer, 2147483647, and the message prints it as 4e+09.
    far.glyphs[2].charstring = assemble_charstring(
        "20 600 hsbw 2000000000 0 rmoveto 2000000000 0 rlineto 0 10 rlineto closepath endchar");
    scratch.write("far.pfb", fontbuilder::pfb_file(far));
    EXPECT_EQ(refusal(scratch, "far.pfb"), "\n! The bounding box of the glyph A of " + scratch.path("far.pfb").string() +
                                               " is beyond the numbers of an AFM file: 4e+09\n");
    std::string head = fontbuilder::clear_head(font);
    const std::size_t bbox = head.find("/FontBBox");
    // Only the FontBBox entry, up to its line end, is replaced. A FontBBox of 1e300 is refused
    // with the same wording as a glyph box.
    head.replace(bbox, head.find('\n', bbox) - bbox, "/FontBBox {0 0 1e300 1000} readonly def");
    scratch.write("bbox.t1", fontbuilder::t1_from(head, fontbuilder::private_text(font)));
    EXPECT_EQ(refusal(scratch, "bbox.t1"),
              "\n! The FontBBox of " + scratch.path("bbox.t1").string() + " is beyond the numbers of an AFM file: 1e+300\n");

    head = fontbuilder::clear_head(font);
    // 11 is the length of "/FontType 1".
    head.replace(head.find("/FontType 1"), 11, "/FontType 3");
    scratch.write("type3.t1", fontbuilder::t1_from(head, fontbuilder::private_text(font)));
    EXPECT_EQ(refusal(scratch, "type3.t1"), "\n! Can only translate Type 1 fonts\n");
}

TEST(Afmgen, GlyphProgramsCutShortInTheDecodedText) {
    kit_test::Scratch scratch;
    scratch.write("font.pfb", fontbuilder::pfb_file(test_font()));
    ASSERT_EQ(kit_test::run_program("unclasp", {"font.pfb", "font.chr"}, "", scratch.dir()).status, 0);
    ASSERT_EQ(kit_test::run_program("glyfop", {"font.chr", "font.ps"}, "", scratch.dir()).status, 0);
    const std::string ps = scratch.read("font.ps");
    // rfind cuts the decoded text before the last glyph, x, so the text ends with the glyph
    // programs unfinished.
    scratch.write("cut.ps", ps.substr(0, ps.rfind("/x ")));
    const std::string message = refusal(scratch, "cut.ps");
    EXPECT_NE(message.find("! The font program " + scratch.path("cut.ps").string() +
                                              " ends inside its glyph programs"),
              std::string::npos)
        << message;
}

}  // namespace
