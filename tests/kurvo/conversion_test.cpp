// Whole conversions in process: inputs given as texts, the METAFONT file and
// the console looked at. The cases are inputs that a run must not take for
// a font: they stop with a message instead of writing a file that looks
// complete.
#include "converter.h"

#include <sstream>
#include <string>
#include <utility>

#include "kurvo_fixture.h"

namespace {

struct Conversion {
    bool stopped = false;
    std::string console;
    std::string mf;
};

Conversion convert(const std::string& cfg, const std::string& afm, const std::string& ps, bool curl = false) {
    kurvo::Input cfg_input{"t.cfg", kurvo_test::scanner_over(cfg)};
    kurvo::Input afm_input{"t.afm", kurvo_test::scanner_over(afm)};
    kurvo::Input ps_input{"t.ps", kurvo_test::scanner_over(ps)};
    FILE* mf = std::tmpfile();
    OutputFile output(mf, "t.mf");
    const kurvo_test::Outcome o = kurvo_test::run([&] { kurvo::convert(cfg_input, afm_input, ps_input, output, curl); });
    Conversion result{o.stopped, o.console, kit_test::stream_text(mf)};
    std::fclose(mf);
    return result;
}

const char* const kCfg = "C 65 ; N A ;\nC 66 ; N B ;\n";
const char* const kAfm =
    "FontName Test\nC 65 ; WX 500 ; N A ; B 0 0 400 700 ;\nC 66 ; WX 600 ; N B ; B 0 0 500 700 ;\n";
const char* const kHead =
    "/FontInfo 2 dict dup begin\n/ItalicAngle 0 def\nend readonly def\n/FontName /Test def\n"
    "/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n";

std::string font_program(const std::string& glyphs) {
    return kHead + std::string("2 index /CharStrings 2 dict dup begin\n") + glyphs;
}

// The console from the fatal message on.
std::string message(const Conversion& c) {
    const std::size_t at = c.console.find("\n!");
    return at == std::string::npos ? "<no message>" : c.console.substr(at);
}

TEST(Conversion, ACompleteFontProgram) {
    const Conversion c = convert(kCfg, kAfm,
                                 font_program("/A { 0 500 hsbw endchar } ND\n/B { 0 600 hsbw endchar } ND\nend\n"));
    EXPECT_FALSE(c.stopped) << c.console;
    EXPECT_EQ(c.mf.substr(c.mf.size() - 26), "end.\n% That's all, Folks!\n");
}

TEST(Conversion, AFontProgramWithoutGlyphProgramsIsRefused) {
    for (const std::string& ps : {std::string(), std::string(kHead), std::string("%!PS-AdobeFont-1.0\n")}) {
        const Conversion c = convert(kCfg, kAfm, ps);
        EXPECT_TRUE(c.stopped) << ps;
        EXPECT_EQ(message(c), "\n! The font program t.ps has no /CharStrings line: it holds no glyphs\n");
        EXPECT_EQ(c.mf, "") << "nothing written for a file that is no font program";
    }
}

TEST(Conversion, AFontProgramCutInsideItsGlyphsIsRefused) {
    // The glyphs as far as the cut are written; the file lacks its frame's end.
    const Conversion c = convert(kCfg, kAfm, font_program("/A { 0 500 hsbw endchar } ND\n/B { 0 600 hsbw 10 20 rmoveto"));
    EXPECT_TRUE(c.stopped);
    EXPECT_EQ(message(c), "\n! The font program t.ps ends inside its glyph programs\n");
    EXPECT_NE(c.mf.find("\"A\";"), std::string::npos) << c.mf;
    EXPECT_EQ(c.mf.find("end."), std::string::npos) << c.mf;
}

TEST(Conversion, NumbersBeyondSinglePrecisionAreRefusedOnEveryPath) {
    for (const char* glyph : {"/A { 0 500 hsbw 1e300 0 rmoveto endchar } ND\n",
                              "/A { 0 500 hsbw 1e300 1e300 div 0 rmoveto endchar } ND\n",
                              "/A { 0 500 hsbw 1e30 1e-30 div 0 rmoveto endchar } ND\n",
                              "/A { 0 500 hsbw 3e38 0 rmoveto 3e38 0 rlineto endchar } ND\n",
                              "/A { 0 500 hsbw 0 0 rmoveto 3e38 0 3e38 0 0 0 rrcurveto endchar } ND\n"}) {
        const Conversion c = convert(kCfg, kAfm, font_program(std::string(glyph) + "end\n"));
        EXPECT_TRUE(c.stopped) << glyph;
        EXPECT_EQ(message(c).substr(0, 24), "\n! number out of range\n/") << glyph << c.console;
        EXPECT_EQ(c.mf.find("inf"), std::string::npos) << glyph;
        EXPECT_EQ(c.mf.find("nan"), std::string::npos) << glyph;
    }
}

TEST(Conversion, TheAfmOfAnotherFontIsRefused) {
    // Four glyphs (and .notdef, which does not count), three wider in the
    // font program than in the AFM: the AFM is not this font's.
    const std::string cfg = "C 0 ; N .notdef ;\nC 65 ; N A ;\nC 66 ; N B ;\nC 67 ; N C ;\nC 68 ; N D ;\n";
    const std::string afm = "FontName Test\nC -1 ; WX 250 ; N .notdef ; B 0 0 0 0 ;\n"
                            "C 65 ; WX 500 ; N A ; B 0 0 0 0 ;\nC 66 ; WX 600 ; N B ; B 0 0 0 0 ;\n"
                            "C 67 ; WX 700 ; N C ; B 0 0 0 0 ;\nC 68 ; WX 800 ; N D ; B 0 0 0 0 ;\n";
    auto glyphs = [](const char* widths) {
        std::string text = "/.notdef { 0 500 hsbw endchar } ND\n";
        char names[] = "ABCD";
        std::istringstream in(widths);
        for (int i = 0, w; in >> w; ++i)
            text += std::string("/") + names[i] + " { 0 " + std::to_string(w) + " hsbw endchar } ND\n";
        return font_program(text + "end\n");
    };
    const Conversion c = convert(cfg, afm, glyphs("722 667 700 900"));
    EXPECT_TRUE(c.stopped);
    EXPECT_EQ(message(c),
              "\n! The AFM file t.afm does not belong to the font program t.ps: 3 of 4 glyph widths differ "
              "(A: 722 in the font program, 500 in the AFM); the AFM is for Test, the font program is Test\n");
    // A width off by one unit is rounding, two wrong widths in four are no
    // majority, and three glyphs are too few to judge.
    for (const auto& [run_cfg, widths] : {std::pair{cfg, "501 599 700 800"}, std::pair{cfg, "722 667 700 800"},
                                          std::pair{std::string(kCfg) + "C 67 ; N C ;\n", "722 667 900"}}) {
        const Conversion accepted = convert(run_cfg, afm, glyphs(widths));
        EXPECT_FALSE(accepted.stopped) << widths << accepted.console;
    }
}

TEST(Conversion, AFontInItsOwnUnitsIsWrittenInThousandthsOfTheEm) {
    // 2000 units to the em: the points are halved to meet the AFM's widths.
    std::string ps = font_program("/A { 0 1000 hsbw 100 200 rmoveto 401 0 rlineto 0 0 0 10 30 -20 rrcurveto endchar } ND\nend\n");
    ps.replace(ps.find("[0.001 0 0 0.001 0 0]"), 21, "[0.0005 0 0 0.0005 0 0]");
    for (bool curl : {false, true}) {
        const Conversion c = convert(kCfg, kAfm, ps, curl);
        EXPECT_FALSE(c.stopped) << c.console;
        EXPECT_NE(c.mf.find("FX# := FontSize * 0.0010;\nFY# := FontSize * 0.0010;\n"), std::string::npos) << c.mf;
        EXPECT_NE(c.mf.find("\"A\";\nz1=(50FX,100FY);\nz2=(250.5FX,100FY);\n"), std::string::npos) << c.mf;
        EXPECT_NE(c.mf.find(curl ? "{0,0} .. {15,-10}z3\n" : "z5=(265.5FX,95FY);\n"), std::string::npos) << c.mf;
    }
}

TEST(Conversion, OnlyThePartsOfCompositesKeepTheirPictures) {
    // The composite Aacute uses A, a character, and acute, which is none:
    // acute is drawn as a part, kept but not shipped and not announced; B
    // keeps no picture.
    const std::string afm = std::string(kAfm) + "C -1 ; WX 300 ; N acute ; B 0 500 100 700 ;\n"
                            "C -1 ; WX 500 ; N Aacute ; B 0 0 400 900 ;\n";
    const Conversion c = convert(std::string(kCfg) + "C 1 ; N Aacute ;\n", afm,
                                 font_program("/A { 0 500 hsbw 0 0 rmoveto 10 0 rlineto endchar } ND\n"
                                              "/acute { 0 300 hsbw 5 500 rmoveto 0 7 rlineto closepath endchar } ND\n"
                                              "/Aacute { 0 500 hsbw 0 100 150 65 194 seac } ND\n"
                                              "/B { 0 600 hsbw endchar } ND\nend\n"));
    ASSERT_FALSE(c.stopped) << c.console;
    EXPECT_NE(c.console.find("Generating MF code for A, B, Aacute.\n"), std::string::npos) << c.console;
    EXPECT_NE(c.mf.find("\"A\";\nz1=(0FX,0FY);\nz2=(10FX,0FY);\nFuF (z1\n-- z2\n);\nchp[65]:=currentpicture;\n"
                        "lbl (range 1 thru 2);\nendchar;\n"),
              std::string::npos)
        << c.mf;
    EXPECT_NE(c.mf.find("\nbeginpart; % acute\nz1=(5FX,500FY);\nz2=(5FX,507FY);\nFuF (z1\n-- z2\n);\n"
                        "chp[194]:=currentpicture;\nendpart;\n"),
              std::string::npos)
        << c.mf;
    EXPECT_NE(c.mf.find("\"B\";\nlbl (range 1 thru 0);\nendchar;\n"), std::string::npos) << c.mf;
    EXPECT_NE(c.mf.find("\"Aacute\";\nseac(194,65,100,150)\nendchar;\n"), std::string::npos) << c.mf;
}

}  // namespace
