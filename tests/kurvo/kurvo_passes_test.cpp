// A whole kurvo run over a small font program: the order of the glyph
// blocks over the two passes, and the frame around them.
#include <gtest/gtest.h>

#include "cli_runner.h"

using namespace kit_test;

namespace {

// Only A, B and acute carry codes here; Aacute and After have code -1 and are named to kurvo by
// the cfg below.
const char* const kAfm =
    "FontName Passes\n"
    "C 65 ; WX 500 ; N A ; B 0 0 100 100 ;\n"
    "C 66 ; WX 500 ; N B ; B 0 0 100 100 ;\n"
    "C 194 ; WX 300 ; N acute ; B 0 0 100 100 ;\n"
    "C -1 ; WX 500 ; N Aacute ; B 0 0 100 200 ;\n"
    "C -1 ; WX 500 ; N After ; B 0 0 100 100 ;\n";
const char* const kCfg =
    "C 1 ; N Aacute ;\nC 65 ; N A ;\nC 66 ; N B ;\nC 19 ; N acute ;\nC 2 ; N After ;\n";

// Prepends a fixed FontInfo, FontMatrix and CharStrings header, so each test passes only its glyph
// definitions and the closing "end".
std::string font_program(const std::string& glyphs) {
    return "/FontInfo 2 dict dup begin\nend readonly def\n"
           "/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n"
           "2 index /CharStrings 5 dict dup begin\n" + glyphs;
}

// A nonzero exit is a nonfatal expectation, so f.mf is still read and returned when kurvo fails.
std::string run_kurvo(Scratch& scratch, const std::string& glyphs, RunResult* result = nullptr) {
    scratch.write("f.afm", kAfm);
    scratch.write("f.cfg", kCfg);
    scratch.write("f.ps", font_program(glyphs));
    RunResult r = run_program("kurvo", {"f"}, "", scratch.dir());
    EXPECT_EQ(r.status, 0) << r.err;
    if (result) *result = r;
    return scratch.read("f.mf");
}

// The quoted glyph names of the blocks, in file order.
std::string block_names(const std::string& mf) {
    std::string names;
    // Each block opens a line with a quoted name, so a name is taken from the opening quote to the
    // next quote: "\n\"A\"" yields "A". Every name gets a trailing space.
    for (std::size_t at = mf.find("\n\""); at != std::string::npos; at = mf.find("\n\"", at + 1))
        names += mf.substr(at + 2, mf.find('"', at + 2) - at - 2) + " ";
    return names;
}

TEST(KurvoPasses, CompositesComeAfterEveryOtherGlyph) {
    Scratch scratch;
    RunResult r;
    const std::string mf = run_kurvo(scratch,
        "/A {  0 500 hsbw endchar }  ND\n"
        "/Aacute {  0 500 hsbw 0 0 100 65 194 seac }  ND\n"
        "/acute {  0 300 hsbw endchar }  ND\n"
        "/B {  0 500 hsbw endchar } ND end end\n"
        "/After {  0 500 hsbw endchar }  ND\n", &r);
    // Tokens behind the "end" that stopped the first pass are not read again.
    EXPECT_EQ(block_names(mf), "A acute B Aacute ");
    // The charstring operands "0 0 100 65 194" come out as accent code, base code, then the offset
    // 0,100.
    EXPECT_NE(mf.find("\"Aacute\";\nseac(194,65,0,100)\nendchar;\n"), std::string::npos) << mf;
    // Only the text from "Generating MF" to the end of stderr is compared.
    EXPECT_EQ(r.err.substr(r.err.find("Generating MF")),
              "Generating MF code for A, acute, B, Aacute.\nGenerating a ligaturetable\n");
    EXPECT_EQ(mf.substr(0, 11), "% Passes\nmo");
    // 26 characters is exactly the length of the closing "end." line plus the final comment.
    EXPECT_EQ(mf.substr(mf.size() - 26), "end.\n% That's all, Folks!\n");
}

TEST(KurvoPasses, ARunWithoutGlyphsStillWritesTheFrame) {
    Scratch scratch;
    RunResult r;
    // A lone "end" ends the first pass before any glyph is read.
    const std::string mf = run_kurvo(scratch, "end\n", &r);
    EXPECT_EQ(block_names(mf), "");
    EXPECT_NE(r.err.find("  Starting to read postscript-file\n.\nGenerating a ligaturetable\n"),
              std::string::npos) << r.err;
    EXPECT_NE(mf.find("input kurvobas\n\nfont_slant := 0.0000;\n"), std::string::npos) << mf;
}

}  // namespace
