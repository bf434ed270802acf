// kurvofont on a font of fonts-urw-base35: the glyphs that the standard
// configurations give codes and the font lacks (checked against the AFM:
// NimbusRoman-Regular has no dotlessj and none of the five special names of
// the T1 encoding; its Omega is uni03A9), composed from its own.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_runner.h"

using kit_test::run_program;
using kit_test::Scratch;

namespace {

const std::string kFont = "/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.t1";

std::string summary_end(const std::string& out) { return out.substr(out.find("\nkurvofont: ") + 1); }

// texlive-fonts-extra is large; the test command does not install it, and
// these tests leave its fonts out when it is missing (the synthetic tests of
// the same cases run anyway).
bool extra_fonts_installed() {
    return std::filesystem::exists("/usr/share/texlive/texmf-dist/fonts/type1/public/baskervaldx");
}

TEST(KurvofontRealFonts, TheSummaryNamesTheConfiguredGlyphsTheFontLacks) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"textext",
         "kurvofont: 128 of 128 configured glyphs converted.\n"
         "kurvofont: composed 1 glyph from glyphs of the font:\n"
         "    dotlessj (j without its dot).\n"},
        {"cork",
         "kurvofont: 256 of 256 configured glyphs converted.\n"
         "kurvofont: composed 6 glyphs from glyphs of the font:\n"
         "    compwordmark (empty), perthousandzero (zero scaled by 0.5377),\n"
         "    dotlessj (j without its dot), visiblespace (drawn),\n"
         "    hyphenchar (as hyphen), SS (S + S).\n"},
    };
    for (const auto& [config, report] : cases) {
        Scratch scratch;
        const auto r = run_program("kurvofont", {"-q", "--no-metrics", "-c", config, "-o", "out", kFont}, "",
                                   scratch.dir());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(summary_end(r.out), report) << config;
    }
}

// cmex10 (amsfonts, in texlive-fonts-recommended) names its glyphs
// parenleftbig and so on: cork names none of them, and kurvofont said the
// AFM, the font's own, belonged to another font.
TEST(KurvofontRealFonts, AConfigurationThatNamesNoneOfTheGlyphsSaysSo) {
    const std::string dir = "/usr/share/texlive/texmf-dist/fonts/";
    Scratch scratch;
    const auto r = run_program("kurvofont",
                               {"-q", "-c", "cork", "-o", "out", dir + "type1/public/amsfonts/cm/cmex10.pfb",
                                dir + "afm/public/amsfonts/cm/cmex10.afm"},
                               "", scratch.dir());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "kurvofont: the configuration cork gives codes to none of the 176 glyphs of cmex10.afm (parenleftbig, "
              "parenrightbig, bracketleftbig, bracketrightbig, ...), by their names or alternative ones: -c afm "
              "keeps the font's own codes, or give a configuration that names its glyphs\n");
    EXPECT_FALSE(std::filesystem::exists(scratch.path("out")));
}

// cmex10's delimiters reach 2.96 em: within the resolutions kurvofont
// takes, at 15,600 dpi, they are beyond METAFONT's numbers, and the message
// says what that means. (The line mf names comes after the 131 lines of
// the math metrics of cmex10.tfm, which stand before the characters.)
TEST(KurvofontRealFonts, OutlinesBeyondMetafontsNumbersAreExplained) {
    const std::string dir = "/usr/share/texlive/texmf-dist/fonts/";
    Scratch scratch;
    const auto r = run_program("kurvofont",
                               {"-q", "--unhinted", "-c", "afm", "--no-metrics", "--mag", "26", "-o", "out",
                                dir + "type1/public/amsfonts/cm/cmex10.pfb", dir + "afm/public/amsfonts/cm/cmex10.afm"},
                               "", scratch.dir());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.substr(0, r.err.find("\nmf said")),
              "kurvofont: step mf failed (exit status 1; 358 METAFONT errors, the first:\n"
              "! Value is too large (-5070.47937).\n"
              "l.884 z1=(700FX,-2349FY);\n"
              "                         \n"
              "The equation I just processed has given some variable\n"
              "METAFONT's numbers stay below 4096: at 15600 dpi they hold outlines up to 1.897 em of the 10 pt "
              "design size; a smaller --mag makes the font's fit) on cmex10.mf.");
}

// Baskervaldx (texlive-fonts-extra) names its accents asciigrave, asciiacute
// and asciidieresis, its ligatures f_f, f_f_i and f_f_l, and has of the Greek
// capitals only the increment and ohm signs (uni2206, uni2126): they stand in
// for grave, acute, dieresis, ff, ffi, ffl, Delta and Omega.
TEST(KurvofontRealFonts, GlyphsUnderAlternativeNamesAreConverted) {
    if (!extra_fonts_installed()) GTEST_SKIP() << "texlive-fonts-extra is not installed";
    const std::string dir = "/usr/share/texlive/texmf-dist/fonts/";
    Scratch scratch;
    const auto r = run_program("kurvofont",
                               {"-q", "--no-metrics", "-o", "out", dir + "type1/public/baskervaldx/Baskervaldx-Reg.pfb",
                                dir + "afm/public/baskervaldx/Baskervaldx-Reg.afm"},
                               "", scratch.dir());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(summary_end(r.out),
              "kurvofont: 119 of 128 configured glyphs converted; the font lacks 9:\n"
              "    Gamma, Theta, Lambda, Xi, Pi, Sigma, Upsilon, Phi, Psi.\n");
    const std::string mf = kit_test::read_file(scratch.path("out/Baskervaldx-Reg.mf"));
    // Each block keeps the font's name of its glyph.
    for (const auto& [code, name] : std::vector<std::pair<std::string, std::string>>{
             {"11", "f_f"}, {"14", "f_f_i"}, {"18", "asciigrave"}, {"19", "asciiacute"}, {"127", "asciidieresis"},
             {"10", "uni2126"}}) {
        const std::size_t block = mf.find("\nbeginchar(" + code + ",");
        ASSERT_NE(block, std::string::npos) << code;
        EXPECT_EQ(mf.substr(mf.find('\n', block + 1) + 1, name.size() + 3), "\"" + name + "\";") << code;
    }
    // The ligatures of the configuration reach the stand-ins: f f gives ff, ff i gives ffi.
    EXPECT_NE(mf.find("\nligtable 102:\n102=:11,\n"), std::string::npos);
    EXPECT_NE(mf.find("\nligtable 11:\n105=:14,\n108=:15;\n"), std::string::npos);
}

// kpfonts (texlive-fonts-extra): the small caps of jkpkbsc kern capitals
// their AFM does not define (KPX A e -20), jkpmsc8a has the amount -'0
// (KPX Y ydieresis -'0); kurvo stopped at both.
TEST(KurvofontRealFonts, KpfontsGoTheWholeRoadWithoutTheirBrokenAfmLines) {
    if (!extra_fonts_installed()) GTEST_SKIP() << "texlive-fonts-extra is not installed";
    const std::string dir = "/usr/share/texlive/texmf-dist/fonts/";
    for (const auto& [font, left_out] : std::vector<std::pair<std::string, std::string>>{
             {"jkpkbsc", "199 kerning and composite lines of the AFM that name"},
             {"jkpmsc8a", "1 kerning and composite line of the AFM that names"}}) {
        Scratch scratch;
        const auto r = run_program("kurvofont",
                                   {"-q", "-o", "out", dir + "type1/public/kpfonts/" + font + ".pfb",
                                    dir + "afm/public/kpfonts/" + font + ".afm"},
                                   "", scratch.dir());
        ASSERT_EQ(r.status, 0) << font << r.err;
        EXPECT_EQ(r.out.rfind("kurvofont: left out " + left_out, 0), 0u) << r.out;
        EXPECT_TRUE(scratch.exists("out/logs/afm-check.log")) << font;
        EXPECT_TRUE(scratch.exists("out/" + font + "-afm.tfm")) << font;
    }
}

// Symbol and pi fonts keep their own encoding, and afm2tfm reads their AFM
// without tfmprep: URW's dingbats (textext would convert its space only),
// and two one-glyph fonts of texlive-fonts-extra whose .aft from tfmprep
// held no glyph at all (afm2tfm: "! no Adobe characters").
TEST(KurvofontRealFonts, SymbolAndPiFontsKeepTheirOwnEncoding) {
    const std::string dir = "/usr/share/texlive/texmf-dist/fonts/";
    struct Case {
        std::string font, afm, base, note, count;
    };
    const std::vector<Case> cases = {
        {"/usr/share/fonts/type1/urw-base35/D050000L.t1", "", "D050000L",
         "the AFM has 1 of the 128 glyphs of textext and EncodingScheme FontSpecific",
         "kurvofont: 202 of 202 configured glyphs converted.\n"},
        {dir + "type1/public/newtx/LibertineI-5nu.pfb", dir + "afm/public/newtx/LibertineI-5nu.afm", "LibertineI-5nu",
         "the AFM has 0 of the 128 glyphs of textext and EncodingScheme FontSpecific",
         "kurvofont: 1 of 1 configured glyph converted.\n"},
        {dir + "type1/public/plimsoll/plimsoll.pfb", dir + "afm/public/plimsoll/plimsoll.afm", "plimsoll",
         "the AFM has 0 of the 128 glyphs of textext and EncodingScheme FontSpecific",
         "kurvofont: 1 of 1 configured glyph converted.\n"},
    };
    for (const Case& c : cases) {
        if (!std::filesystem::exists(c.font)) continue;  // a font of texlive-fonts-extra
        Scratch scratch;
        std::vector<std::string> args = {"-o", "out", c.font};
        if (!c.afm.empty()) args.push_back(c.afm);
        const auto r = run_program("kurvofont", args, "", scratch.dir());
        ASSERT_EQ(r.status, 0) << c.base << r.err;
        EXPECT_NE(r.out.find("    configuration: the AFM's own codes (" + c.base + ".cfg)"), std::string::npos);
        EXPECT_NE(r.out.find("\n    " + c.note + ": a symbol or pi font keeps its own encoding"), std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("] afm2tfm: afm2tfm ./" + c.base + ".afm ./" + c.base + "-afm.tfm\n"), std::string::npos);
        // The glyph count, and for an italic font the note on its italic corrections.
        std::string end = r.out.substr(r.out.find("\nkurvofont: ", r.out.find("kurvofont: done.")) + 1);
        const std::string italic = "kurvofont: italic corrections as afm2tfm computes them, for a slanted font\n";
        if (end.size() > italic.size() && end.compare(end.size() - italic.size(), italic.size(), italic) == 0)
            end.resize(end.size() - italic.size());
        EXPECT_EQ(end, c.count);
        EXPECT_TRUE(scratch.exists("out/" + c.base + "-afm.tfm"));
        EXPECT_FALSE(scratch.exists("out/" + c.base + ".aft"));
    }
}

}  // namespace

namespace {

// Adobe's, Bitstream's and URW's fonts in texlive-fonts-recommended lack 13
// to 61 of T1's glyphs; with the ones composed from their own glyphs (and
// pcrr8a's that its font program has and its AFM leaves out) at most Eng
// and eng stay lacking, which no rule makes.
TEST(KurvofontRealFonts, CorkFontsFillAlmostAllTheirSlots) {
    const std::string dir = "/usr/share/texlive/texmf-dist/fonts/type1/";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"adobe/courier/pcrr8a.pfb", "kurvofont: 256 of 256 configured glyphs converted.\n"},
        {"bitstrea/charter/bchr8a.pfb",
         "kurvofont: 254 of 256 configured glyphs converted; the font lacks 2:\n"
         "    Eng, eng.\n"},
        {"adobe/utopia/putr8a.pfb",
         "kurvofont: 254 of 256 configured glyphs converted; the font lacks 2:\n"
         "    Eng, eng.\n"},
        {"urw/times/utmr8a.pfb",
         "kurvofont: 254 of 256 configured glyphs converted; the font lacks 2:\n"
         "    Eng, eng.\n"},
    };
    for (const auto& [font, count] : cases) {
        if (!std::filesystem::exists(dir + font)) continue;
        Scratch scratch;
        const auto r = run_program("kurvofont", {"-q", "--no-metrics", "-c", "cork", "-o", "out", dir + font}, "",
                                   scratch.dir());
        ASSERT_EQ(r.status, 0) << font << r.err;
        const std::string end = summary_end(r.out);
        EXPECT_EQ(end.substr(0, count.size()), count) << font;
        EXPECT_NE(end.find("kurvofont: composed "), std::string::npos) << font;
    }
}

}  // namespace
