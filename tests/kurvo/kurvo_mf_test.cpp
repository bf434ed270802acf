// kurvo's output through real METAFONT: the test font programs converted in
// both curve forms, run by mf in batch mode with the kurvobas base file, and
// the characters checked in the GF file (read with gftype -i) and the TFM
// file (read with tftopl).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <utility>

#include "cli_runner.h"
#include "font_builder.h"
#include "gf_image.h"

using namespace kit_test;
using kurvo_test::Character;
using kurvo_test::read_gf;

namespace {

// Pixel of a point given in the font's units (1000 per em, 10pt, 1200 dpi).
int px(double units) { return static_cast<int>(std::floor(units * 10 * 1200 / 72.27 / 1000)); }
bool black(const Character& c, double x, double y) { return c.black(px(x), px(y)); }

// mf in batch mode on `name` in the scratch folder, kurvobas from mf/, after
// `settings` ("mode=ljfour; mag=2"): it must end without an error.
void run_metafont(const Scratch& scratch, const std::string& name, const std::string& settings) {
    RunResult run = run_program("/usr/bin/env",
                                {"MFINPUTS=" + source_path("mf").string() + ":", "mf",
                                 "\\" + settings + "; batchmode; input " + name},
                                "", scratch.dir());
    const std::string log = scratch.read(name + ".log");
    EXPECT_EQ(run.status, 0) << log;
    EXPECT_EQ(log.find("\n!"), std::string::npos) << log;
}

// kurvo -H on `name` in the scratch folder, then mf at `dpi` (ljfour): the
// characters of the GF file.
std::map<int, Character> hinted_rasters(const Scratch& scratch, const std::string& name, int dpi) {
    RunResult k = run_program("kurvo", {"-H", name}, "", scratch.dir());
    EXPECT_EQ(k.status, 0) << k.err;
    run_metafont(scratch, name, "mode=ljfour; mag=" + std::to_string(dpi) + "/600");
    return read_gf(name + "." + std::to_string(dpi) + "gf", scratch.dir());
}

class KurvoThroughMetafont : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        for (const char* ext : {".ps", ".afm", ".cfg"})
            scratch.write(std::string("shapes") + ext, read_file(test_data(std::string("kurvo/shapes") + ext)));
    }
    // kurvo, then mf at 1200 dpi (ljfour, mag 2) with MFINPUTS at mf/.
    RunResult convert(const std::string& cfg = "shapes") {
        std::vector<std::string> args = {"-c", cfg, "shapes"};
        if (GetParam()) args.insert(args.begin(), "-C");
        RunResult k = run_program("kurvo", args, "", scratch.dir());
        EXPECT_EQ(k.status, 0) << k.err;
        return run_program("/usr/bin/env",
                           {"MFINPUTS=" + source_path("mf").string() + ":", "mf",
                            "\\mode=ljfour; mag=2; batchmode; input shapes"},
                           "", scratch.dir());
    }
    Scratch scratch;
};

TEST_P(KurvoThroughMetafont, WritesGfAndTfmWithoutErrors) {
    RunResult mf = convert();
    const std::string log = scratch.read("shapes.log");
    EXPECT_EQ(mf.status, 0) << log;
    EXPECT_EQ(log.find("\n!"), std::string::npos) << log;
    ASSERT_TRUE(scratch.exists("shapes.tfm"));
    ASSERT_TRUE(scratch.exists("shapes.1200gf"));

    std::map<int, Character> gf = read_gf("shapes.1200gf", scratch.dir());
    for (int code : {1, 15, 19, 32, 65, 72, 79, 120}) EXPECT_EQ(gf.count(code), 1u) << code;
    // O: the ring is black, its counter (a clockwise contour) stays white.
    EXPECT_TRUE(black(gf[79], 100, 350));
    EXPECT_TRUE(black(gf[79], 300, 150));
    EXPECT_FALSE(black(gf[79], 300, 350));
    // A lone clockwise contour is black, as PostScript fills it.
    EXPECT_TRUE(black(gf[15], 200, 300));
    // A contour that crosses itself (turning number zero): both lobes black.
    EXPECT_TRUE(black(gf[120], 100, 250));
    EXPECT_TRUE(black(gf[120], 400, 250));
    EXPECT_FALSE(black(gf[120], 250, 60));
    // The Flex at the top of H is drawn: its middle rises to 740.
    EXPECT_TRUE(black(gf[72], 300, 725));
    EXPECT_FALSE(black(gf[72], 300, 760));
    // The composite shows its base A and the acute moved by (100, 150).
    EXPECT_TRUE(black(gf[1], 180, 300));
    EXPECT_TRUE(black(gf[1], 275, 725));
    EXPECT_FALSE(black(gf[65], 275, 725));
    EXPECT_TRUE(black(gf[19], 118, 520));  // inside the acute, left of A
    EXPECT_FALSE(black(gf[1], 118, 520));
}

TEST_P(KurvoThroughMetafont, WidthsKeepTheirSize) {
    convert();
    RunResult pl = run_program("/usr/bin/tftopl", {"shapes.tfm"}, "", scratch.dir());
    ASSERT_EQ(pl.status, 0) << pl.err;
    // "FontSize * 0.0010" read as 0.00100708 would make A 0.7% too wide.
    const std::size_t a = pl.out.find("(CHARACTER C A");
    ASSERT_NE(a, std::string::npos) << pl.out;
    const std::size_t wd = pl.out.find("(CHARWD R ", a);
    ASSERT_NE(wd, std::string::npos) << pl.out;
    EXPECT_NEAR(std::stod(pl.out.substr(wd + 10)), 0.5, 0.0005);
    const std::size_t ds = pl.out.find("(DESIGNSIZE R ");
    ASSERT_NE(ds, std::string::npos) << pl.out;
    EXPECT_DOUBLE_EQ(std::stod(pl.out.substr(ds + 14)), 10.0);
}

TEST_P(KurvoThroughMetafont, ACompositeDrawsAPartThatIsNoCharacter) {
    // Without a code for A, A is drawn as a part of the composite only.
    std::string cfg = read_file(test_data("kurvo/shapes.cfg"));
    cfg.replace(cfg.find("C 65 ; N A ;"), 12, "");
    scratch.write("nobase.cfg", cfg);
    RunResult mf = convert("nobase");
    const std::string log = scratch.read("shapes.log");
    EXPECT_EQ(mf.status, 0) << log;
    EXPECT_EQ(log.find("\n!"), std::string::npos) << log;
    std::map<int, Character> gf = read_gf("shapes.1200gf", scratch.dir());
    EXPECT_EQ(gf.count(65), 0u) << "a part is not shipped";
    EXPECT_TRUE(black(gf[1], 180, 300));
    EXPECT_TRUE(black(gf[1], 275, 725));
}

TEST_P(KurvoThroughMetafont, CompositeWithoutItsBaseIsAnErrorNamingTheCode) {
    // The font program has no A at all.
    std::string ps = scratch.read("shapes.ps");
    const std::size_t a = ps.find("\n/A ");
    ASSERT_NE(a, std::string::npos);
    ps.replace(a + 1, 3, "/Q ");
    scratch.write("shapes.ps", ps);
    RunResult mf = convert();
    EXPECT_NE(mf.status, 0);
    const std::string log = scratch.read("shapes.log");
    EXPECT_NE(log.find("! seac: no picture for the base character, code 65."), std::string::npos) << log;
    std::map<int, Character> gf = read_gf("shapes.1200gf", scratch.dir());
    // The composite stays empty: not even its accent is drawn.
    EXPECT_FALSE(black(gf[1], 275, 725));
}

INSTANTIATE_TEST_SUITE_P(BothCurveForms, KurvoThroughMetafont, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Curls" : "ControlPoints");
                         });

// Widths, points, kerns and parameters of 4096 units and more, and glyphs
// of more than 4095 points, which METAFONT cannot name, still reach it whole.
TEST(KurvoLargeNumbers, ReachMetafontWhole) {
    Scratch scratch;
    scratch.write("big.cfg", "C 65 ; N A ;\nC 32 ; N space ;\nC 66 ; N B ;\n");
    scratch.write("big.afm",
                  "FontName Big\nC 32 ; WX 5000 ; N space ; B 0 0 0 0 ;\n"
                  "C 65 ; WX 6882 ; N A ; B -5000 0 6100 700 ;\nKPX A A -4500\n"
                  "C 66 ; WX 500 ; N B ; B 0 0 400 400 ;\n");
    // B: 1,025 squares of four points each.
    std::string saw = "/B { 0 500 hsbw";
    for (int i = 0; i < 1025; ++i)
        saw += std::string(i == 0 ? " 0 0" : " 0 -2") + " rmoveto 0.1 0 rlineto 0 2 rlineto -0.1 0 rlineto closepath";
    saw += " endchar } ND\n";
    scratch.write("big.ps",
                  "/FontInfo 1 dict dup begin\nend readonly def\n/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n"
                  "2 index /CharStrings 3 dict dup begin\n"
                  "/space { 0 5000 hsbw endchar } ND\n"
                  "/A { 0 6882 hsbw -5000 0 rmoveto 11100 0 rlineto 0 700 rlineto closepath endchar } ND\n" +
                      saw + "end\n");
    RunResult k = run_program("kurvo", {"big"}, "", scratch.dir());
    ASSERT_EQ(k.status, 0) << k.err;
    const std::string mf = scratch.read("big.mf");
    EXPECT_NE(mf.find("beginchar(65,2*3441FX#,700FY#,0FY#);"), std::string::npos) << mf;
    EXPECT_NE(mf.find("z1=(2*-2500FX,0FY);\nz2=(2*3050FX,0FY);"), std::string::npos) << mf;
    EXPECT_NE(mf.find("65 kern 2*-2250FX#"), std::string::npos) << mf;
    EXPECT_NE(mf.find("\nz4095=("), std::string::npos);
    EXPECT_EQ(mf.find("\nz4096="), std::string::npos);
    EXPECT_NE(mf.find("\nFuF (z4093\n-- z4094\n-- z4095\n-- (0FX,2FY)\n);\nFuF ((0FX,0FY)\n"), std::string::npos);
    EXPECT_NE(mf.find("lbl (range 1 thru 4095);"), std::string::npos);
    run_metafont(scratch, "big", "mode=ljfour");
    RunResult pl = run_program("/usr/bin/tftopl", {"big.tfm"}, "", scratch.dir());
    ASSERT_EQ(pl.status, 0) << pl.err;
    // In design sizes (10pt), within METAFONT's sharp units (0.1%).
    struct Value {
        const char* key;
        double expected;
    };
    const std::string a = pl.out.substr(pl.out.find("(CHARACTER C A"));
    for (Value v : {Value{"(CHARWD R ", 6.882}, Value{"(KRN C A R ", -4.5}, Value{"(SPACE R ", 5.0}}) {
        const std::string& text = v.key[1] == 'S' ? pl.out : a;
        const std::size_t at = text.find(v.key);
        ASSERT_NE(at, std::string::npos) << v.key << "\n" << pl.out;
        EXPECT_NEAR(std::stod(text.substr(at + std::strlen(v.key))), v.expected, std::fabs(v.expected) * 0.001)
            << v.key;
    }
}

// cm-unicode's uni037E is the composite of semicolon, itself the composite
// of comma and period, and a space: the outer composite is written with the
// parts of the inner one, whether or not the inner one is a character.
TEST(KurvoNestedComposites, AreDrawnFromThePartsOfTheirParts) {
    const std::string box = " rmoveto 100 0 rlineto 0 100 rlineto -100 0 rlineto closepath endchar } ND\n";
    const std::string ps =
        "/FontInfo 1 dict dup begin\nend readonly def\n/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n"
        "2 index /CharStrings 6 dict dup begin\n"
        "/uni037E { 0 300 hsbw 0 150 500 59 194 seac } ND\n"
        "/comma { 0 300 hsbw 50 0" + box + "/period { 0 300 hsbw 50 0" + box +
        "/semicolon { 0 300 hsbw 0 0 300 44 46 seac } ND\n"
        "/acute { 0 300 hsbw 0 0" + box + "end\n";
    const std::string afm =
        "FontName Nested\nC 44 ; WX 300 ; N comma ; B 50 0 150 100 ;\n"
        "C 46 ; WX 300 ; N period ; B 50 0 150 100 ;\nC 59 ; WX 300 ; N semicolon ; B 50 0 150 400 ;\n"
        "C 194 ; WX 300 ; N acute ; B 0 0 100 100 ;\nC -1 ; WX 300 ; N uni037E ; B 50 0 250 600 ;\n";
    struct Case {
        const char* cfg;
        const char* parts;  // the beginpart blocks, in file order
    };
    for (const Case& c : {Case{"C 1 ; N uni037E ;\n", "comma period acute "},
                          Case{"C 1 ; N uni037E ;\nC 59 ; N semicolon ;\nC 44 ; N comma ;\n", "period acute "}}) {
        Scratch scratch;
        scratch.write("n.ps", ps);
        scratch.write("n.afm", afm);
        scratch.write("n.cfg", c.cfg);
        RunResult k = run_program("kurvo", {"n"}, "", scratch.dir());
        ASSERT_EQ(k.status, 0) << k.err;
        const std::string mf = scratch.read("n.mf");
        EXPECT_NE(mf.find("\"uni037E\";\nseac(46,44,0,300)\nseacpart(194,150,500)\nendchar;\n"), std::string::npos)
            << c.cfg << mf;
        std::string parts;
        for (std::size_t at = mf.find("beginpart; % "); at != std::string::npos; at = mf.find("beginpart; % ", at + 1))
            parts += mf.substr(at + 13, mf.find('\n', at) - at - 13) + " ";
        EXPECT_EQ(parts, c.parts) << mf;
        run_metafont(scratch, "n", "mode=ljfour; mag=2");
        std::map<int, Character> gf = read_gf("n.1200gf", scratch.dir());
        // comma at the origin, period 300 up, acute at (150, 500).
        for (auto [x, y] : {std::pair{100, 50}, std::pair{100, 350}, std::pair{200, 550}})
            EXPECT_TRUE(black(gf[1], x, y)) << c.cfg << x << "," << y;
        for (auto [x, y] : {std::pair{100, 200}, std::pair{200, 450}, std::pair{50, 550}})
            EXPECT_FALSE(black(gf[1], x, y)) << c.cfg << x << "," << y;
    }

    // A composite built of itself: its code is the part METAFONT has no
    // picture for.
    Scratch scratch;
    std::string loop = ps;  // semicolon of semicolon and period
    loop.replace(loop.find("0 0 300 44 46"), 13, "0 0 300 59 46");
    scratch.write("n.ps", loop);
    scratch.write("n.afm", afm);
    scratch.write("n.cfg", "C 1 ; N uni037E ;\n");
    ASSERT_EQ(run_program("kurvo", {"n"}, "", scratch.dir()).status, 0);
    EXPECT_NE(scratch.read("n.mf").find("\"uni037E\";\nseac(46,59,0,300)\nseacpart(194,150,500)\nendchar;\n"),
              std::string::npos)
        << scratch.read("n.mf");
}

// frcursive's dotaccent advances 32,738 units: 5,433 pixels at 1200 dpi,
// beyond the 4095 of METAFONT's warning check, which counts as an error.
TEST(KurvoBaseFile, ACharacterWiderThan4095PixelsIsNoError) {
    Scratch scratch;
    scratch.write("wide.cfg", "C 10 ; N dotaccent ;\n");
    scratch.write("wide.afm", "FontName Wide\nC 10 ; WX 32738 ; N dotaccent ; B 0 0 100 100 ;\n");
    scratch.write("wide.ps",
                  "/FontInfo 1 dict dup begin\nend readonly def\n/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n"
                  "2 index /CharStrings 1 dict dup begin\n"
                  "/dotaccent { 0 32738 hsbw 0 0 rmoveto 100 0 rlineto 0 100 rlineto -100 0 rlineto closepath "
                  "endchar } ND\nend\n");
    ASSERT_EQ(run_program("kurvo", {"wide"}, "", scratch.dir()).status, 0);
    run_metafont(scratch, "wide", "mode=ljfour; mag=2");
    std::map<int, Character> gf = read_gf("wide.1200gf", scratch.dir());
    EXPECT_TRUE(black(gf[10], 50, 50));
}

TEST(KurvoBaseFile, IsFoundInTheCurrentFolder) {
    Scratch scratch;
    for (const char* ext : {".ps", ".afm", ".cfg"})
        scratch.write(std::string("shapes") + ext, read_file(test_data(std::string("kurvo/shapes") + ext)));
    scratch.write("kurvobas.mf", read_file(source_path("mf/kurvobas.mf")));
    ASSERT_EQ(run_program("kurvo", {"shapes"}, "", scratch.dir()).status, 0);
    RunResult mf = run_program("/usr/bin/env", {"-u", "MFINPUTS", "mf", "\\mode=ljfour; batchmode; input shapes"},
                               "", scratch.dir());
    EXPECT_EQ(mf.status, 0) << scratch.read("shapes.log");
    EXPECT_TRUE(scratch.exists("shapes.600gf"));
}

// A bar 30 units wide (0.42 pixel at 100 dpi, between two pixel centres)
// with its stem, a box whose top overshoots the x-height zone 450..480 with
// a stem whose top edge lies in the zone, a hairline 40 units thick
// (0.55 pixel, between two rows of centres) that no stem covers, and a bar
// with its stem above 4096 units, beyond the values METAFONT takes without
// a warning.
const char* const kHintsPs =
    "%!PS-AdobeFont-1.0: KurvoHints 001.000\n"
    "/FontInfo 8 dict dup begin\n"
    "/ItalicAngle 0 def\n"
    "/isFixedPitch false def\n"
    "end readonly def\n"
    "/FontName /KurvoHints def\n"
    "/PaintType 0 def\n"
    "/FontType 1 def\n"
    "/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n"
    "currentfile eexec\n"
    "dup /Private 8 dict dup begin\n"
    "/BlueValues [ -10 0 450 480 ] def\n"
    "/BlueScale 0.039625 def\n"
    "/StdVW [30] def\n"
    "2 index /CharStrings 3 dict dup begin\n"
    "/.notdef {  0 250 hsbw endchar }  ND\n"
    "/l {  0 200 hsbw 40 30 vstem 40 0 rmoveto 30 hlineto 450 vlineto -30 hlineto closepath endchar }  ND\n"
    "/o {  0 500 hsbw -10 40 hstem 440 40 hstem 50 -10 rmoveto 400 hlineto 490 vlineto -400 hlineto\n"
    "   closepath endchar }  ND\n"
    "/hyphen {  0 500 hsbw 50 112 rmoveto 400 hlineto 40 vlineto -400 hlineto closepath endchar }  ND\n"
    "/bar {  0 500 hsbw 4100 40 hstem 50 4100 rmoveto 400 hlineto 40 vlineto -400 hlineto closepath endchar }  ND\n"
    "end\n";
const char* const kHintsAfm =
    "StartFontMetrics 2.0\nFontName KurvoHints\nItalicAngle 0\nIsFixedPitch false\nXHeight 450\n"
    "StartCharMetrics 4\n"
    "C 45 ; WX 500 ; N hyphen ; B 50 112 450 152 ;\n"
    "C 124 ; WX 500 ; N bar ; B 50 4100 450 4140 ;\n"
    "C 108 ; WX 200 ; N l ; B 40 0 70 450 ;\n"
    "C 111 ; WX 500 ; N o ; B 50 -10 450 480 ;\n"
    "EndCharMetrics\nEndFontMetrics\n";

class KurvoHintedForm : public ::testing::Test {
protected:
    void SetUp() override {
        scratch.write("hints.ps", kHintsPs);
        scratch.write("hints.afm", kHintsAfm);
        scratch.write("hints.cfg", "Encoding Test ;\nC 45 ; N hyphen ;\nC 108 ; N l ;\nC 111 ; N o ;\nC 124 ; N bar ;\n");
    }
    // kurvo (with -H when `hinted`) and mf at `dpi`; the characters of the GF file.
    std::map<int, Character> raster(bool hinted, int dpi) {
        std::vector<std::string> args = {"hints"};
        if (hinted) args.insert(args.begin(), "-H");
        RunResult k = run_program("kurvo", args, "", scratch.dir());
        EXPECT_EQ(k.status, 0) << k.err;
        run_metafont(scratch, "hints", "mode=ljfour; mag=" + std::to_string(dpi) + "/600");
        return read_gf("hints." + std::to_string(dpi) + "gf", scratch.dir());
    }
    Scratch scratch;
};

TEST_F(KurvoHintedForm, AThinStemKeepsAPixelAndTheOvershootIsSuppressedAtLowResolution) {
    // 100 dpi: one unit is 0.0138 pixel, below BlueScale.
    // (highest_black: the top edge of the highest black row.)
    std::map<int, Character> plain = raster(false, 100);
    EXPECT_EQ(plain[108].black_count(), 0u) << "the bare outline misses every pixel centre";
    EXPECT_EQ(plain[111].highest_black(), 7);  // 480 units: 6.64 pixels
    EXPECT_EQ(plain[111].rows.size(), 7u);

    std::map<int, Character> hinted = raster(true, 100);
    // The stem, centred at 0.76 pixel, takes column 0 in each of its rows
    // (450 units: 6.23 pixels, rounded to 6).
    EXPECT_EQ(hinted[108].left, 0);
    EXPECT_EQ(hinted[108].highest_black(), 6);
    EXPECT_EQ(hinted[108].rows, std::vector<std::string>(6, "*"));
    // The top edge stands on the zone's flat edge, 450 units rounded to 6,
    // and the bottom one on the baseline.
    EXPECT_EQ(hinted[111].highest_black(), 6);
    EXPECT_EQ(hinted[111].rows.size(), 6u);
}

TEST_F(KurvoHintedForm, AHairlineThatNoStemCoversKeepsItsPixelsAtLowResolution) {
    EXPECT_EQ(raster(false, 100)[45].black_count(), 0u) << "the bare outline misses every pixel centre";
    // Sampled at four points a pixel: the hairline (1.55 to 2.10 pixels
    // high, 0.69 to 6.23 wide) holds the samples at 1.75 of row 1.
    std::map<int, Character> hinted = raster(true, 100);
    EXPECT_EQ(hinted[45].rows, std::vector<std::string>{"******"});
    EXPECT_EQ(hinted[45].left, 0);
    EXPECT_EQ(hinted[45].highest_black(), 2);
}

TEST_F(KurvoHintedForm, StemsOf4096UnitsAndMoreAreNoError) {
    // mf's log holds no error (run_metafont); the bar's stem, 56.73 to 57.29
    // pixels, is one row.
    std::map<int, Character> hinted = raster(true, 100);
    EXPECT_EQ(hinted[124].rows, std::vector<std::string>{"******"});
    EXPECT_EQ(hinted[124].highest_black(), 58);
}

TEST_F(KurvoHintedForm, AboveTheHintLimitThePointsStayWhereTheOutlineHasThem) {
    // 1200 dpi: 166 pixels to the em, above the limit of 150.
    std::map<int, Character> plain = raster(false, 1200);
    std::map<int, Character> hinted = raster(true, 1200);
    for (int code : {108, 111}) {
        EXPECT_EQ(hinted[code].rows, plain[code].rows) << code;
        EXPECT_EQ(hinted[code].left, plain[code].left) << code;
        EXPECT_EQ(hinted[code].top, plain[code].top) << code;
    }
    EXPECT_EQ(hinted[111].highest_black(), 80);  // the overshoot kept: 480 units are 79.7 pixels
}

TEST_F(KurvoHintedForm, At1200DpiASmallSizeIsNotHintedThoughItsEmHasFewPixels) {
    // 83 pixels to the em both: 10 points at 600 dpi and 5 points at 1200.
    // The bar l, 30 units from x = 40, is 2.49 pixels: hinted, 2 pixels;
    // as the outline has it at 1200 dpi, the 3 whose centres it holds.
    std::map<int, Character> at600 = raster(true, 600);
    EXPECT_EQ(at600[108].rows.front(), "**");
    run_metafont(scratch, "hints", "FontSize:=5pt#; mode=ljfour; mag=2");
    std::map<int, Character> at1200 = read_gf("hints.1200gf", scratch.dir());
    EXPECT_EQ(at1200[108].rows.front(), "***");
    EXPECT_EQ(at1200[108].left, 3);
}

// An italic font's stroke along its slant (ItalicAngle -14.04: 0.25 to the
// right per unit up), 75 units wide, with no hint of its own.
const char* const kItalicPs =
    "%!PS-AdobeFont-1.0: KurvoItalic 001.000\n"
    "/FontInfo 8 dict dup begin\n"
    "/ItalicAngle -14.036243 def\n"
    "end readonly def\n"
    "/FontName /KurvoItalic def\n"
    "/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n"
    "currentfile eexec\n"
    "dup /Private 8 dict dup begin\n"
    "/BlueValues [ -10 0 440 450 ] def\n"
    "/StdVW [75] def\n"
    "2 index /CharStrings 2 dict dup begin\n"
    "/.notdef {  0 250 hsbw endchar }  ND\n"
    "/l {  0 300 hsbw 40 0 rmoveto 75 0 rlineto 110 440 rlineto -75 0 rlineto closepath endchar }  ND\n"
    "end\n";

TEST(KurvoHintedItalic, AStrokeAlongTheSlantIsAsWideInEveryRow) {
    Scratch scratch;
    scratch.write("italic.ps", kItalicPs);
    scratch.write("italic.afm",
                  "StartFontMetrics 2.0\nFontName KurvoItalic\nItalicAngle -14.036243\nXHeight 440\n"
                  "StartCharMetrics 1\nC 108 ; WX 300 ; N l ; B 40 0 225 440 ;\nEndCharMetrics\nEndFontMetrics\n");
    scratch.write("italic.cfg", "Encoding Test ;\nC 108 ; N l ;\n");
    RunResult k = run_program("kurvo", {"-H", "italic"}, "", scratch.dir());
    ASSERT_EQ(k.status, 0) << k.err;
    EXPECT_NE(scratch.read("italic.mf").find("stemslope(0.25);"), std::string::npos);
    EXPECT_NE(scratch.read("italic.mf").find("ss(40,115);"), std::string::npos);
    // 75 units are 1.56 pixels at 150 dpi, 3.13 at 300: the stroke keeps
    // 2 and 3 pixels in each of its rows (drawn as the outline is, its rows
    // have one pixel more or less by where the edges fall).
    for (const auto& [dpi, width] : {std::pair<int, std::size_t>{150, 2}, {300, 3}}) {
        run_metafont(scratch, "italic", "mode=ljfour; mag=" + std::to_string(dpi) + "/600");
        const Character l = read_gf("italic." + std::to_string(dpi) + "gf", scratch.dir())[108];
        ASSERT_FALSE(l.rows.empty()) << dpi;
        for (const std::string& row : l.rows) {
            const std::size_t first = row.find('*'), last = row.rfind('*');
            ASSERT_NE(first, std::string::npos) << dpi;
            EXPECT_EQ(last - first + 1, width) << dpi << " dpi, row " << row;
            EXPECT_EQ(row.substr(first, width), std::string(width, '*')) << dpi;
        }
    }
}


// Every row of each character drawn at `dpi` (hinted) has one run of
// `width` black pixels.
void expect_rows_of_width(const Scratch& scratch, const std::string& name, int dpi,
                          const std::map<int, std::size_t>& widths) {
    run_metafont(scratch, name, "mode=ljfour; mag=" + std::to_string(dpi) + "/600");
    std::map<int, Character> gf = read_gf(name + "." + std::to_string(dpi) + "gf", scratch.dir());
    for (const auto& [code, width] : widths) {
        const Character& c = gf[code];
        ASSERT_FALSE(c.rows.empty()) << code << " at " << dpi << " dpi";
        for (const std::string& row : c.rows) {
            const std::size_t first = row.find('*');
            ASSERT_NE(first, std::string::npos) << code;
            EXPECT_EQ(row.substr(first), std::string(width, '*'))
                << "character " << code << " at " << dpi << " dpi, row " << row;
        }
    }
}

// A glyph of the small test fonts below: its code, name, width, box (for
// the AFM) and program (for the listing, after hsbw).
struct ListedGlyph {
    int code;
    std::string name;
    int width;
    std::string box;
    std::string program;
};

// Writes `name`.ps (a font program listing with FontMatrix 1/1000),
// `name`.afm and `name`.cfg (each glyph at its code) of a font of `glyphs`.
void write_listed_font(const Scratch& scratch, const std::string& name, const std::string& italic_angle,
                       const std::string& private_entries, int x_height, const std::vector<ListedGlyph>& glyphs) {
    const std::string font_name = "Kurvo" + name;
    std::string ps = "%!PS-AdobeFont-1.0: " + font_name + " 001.000\n/FontInfo 8 dict dup begin\n/ItalicAngle " +
                     italic_angle + " def\nend readonly def\n/FontName /" + font_name +
                     " def\n/FontMatrix [0.001 0 0 0.001 0 0] readonly def\ncurrentfile eexec\n"
                     "dup /Private 8 dict dup begin\n" + private_entries + "2 index /CharStrings " +
                     std::to_string(glyphs.size() + 1) + " dict dup begin\n/.notdef {  0 250 hsbw endchar }  ND\n";
    std::string afm = "StartFontMetrics 2.0\nFontName " + font_name + "\nItalicAngle " + italic_angle + "\nXHeight " +
                      std::to_string(x_height) + "\nStartCharMetrics " + std::to_string(glyphs.size()) + "\n";
    std::string cfg = "Encoding Test ;\n";
    for (const ListedGlyph& g : glyphs) {
        ps += "/" + g.name + " {  0 " + std::to_string(g.width) + " hsbw " + g.program + " endchar }  ND\n";
        afm += "C " + std::to_string(g.code) + " ; WX " + std::to_string(g.width) + " ; N " + g.name + " ; B " + g.box +
               " ;\n";
        cfg += "C " + std::to_string(g.code) + " ; N " + g.name + " ;\n";
    }
    scratch.write(name + ".ps", ps + "end\n");
    scratch.write(name + ".afm", afm + "EndCharMetrics\nEndFontMetrics\n");
    scratch.write(name + ".cfg", cfg);
}

TEST(KurvoHintedItalic, StraightTaperedAndOtherwiseLeaningStrokesAreAsWideInEveryRow) {
    // Strokes 98 units wide of a font with ItalicAngle -15.5 (0.277 x per
    // y): l's edges run along the slant; i's right edge leans 3 units
    // further over its height, a stroke that tapers as those of Times-like
    // italics do; k's stroke leans 0.2, not as the ItalicAngle says.
    // Sampled at 2 x 2 points a pixel, the samples of a row lie at four
    // offsets along the slant, spread over (1 + slope) / 2 pixel: the band
    // must be narrower by that much, and a tapered edge straight, or some
    // rows take a pixel more (rows of 4 and 5 at 300 dpi before).
    Scratch scratch;
    write_listed_font(scratch, "Slanted", "-15.5", "/BlueValues [ -10 0 653 663 ] def\n/StdVW [98] def\n", 653,
                      {{105, "i", 400, "40 0 322 653", "40 0 rmoveto 98 0 rlineto 184 653 rlineto -101 0 rlineto closepath"},
                       {107, "k", 400, "40 0 269 653", "40 0 rmoveto 98 0 rlineto 131 653 rlineto -98 0 rlineto closepath"},
                       {108, "l", 400, "40 0 319 653", "40 0 rmoveto 98 0 rlineto 181 653 rlineto -98 0 rlineto closepath"}});
    RunResult k = run_program("kurvo", {"-H", "Slanted"}, "", scratch.dir());
    ASSERT_EQ(k.status, 0) << k.err;
    EXPECT_NE(scratch.read("Slanted.mf").find("strokeslope(0.200613);\nss(40,138);"), std::string::npos);
    // 98 units: 2.03 pixels at 150 dpi, 4.07 at 300.
    expect_rows_of_width(scratch, "Slanted", 150, {{105, 2}, {107, 2}, {108, 2}});
    expect_rows_of_width(scratch, "Slanted", 300, {{105, 4}, {107, 4}, {108, 4}});
}

TEST(KurvoHintedUpright, StrokesThatNoHintNamesAreStemsFoundInTheOutline) {
    // A font without stem hints (many converted fonts): bars 90 units wide
    // at x = 40 (l) and x = 61 (i), and I, whose own hint names a stem
    // elsewhere. 90 units are 1.87 pixels at 150 dpi, 3.74 at 300; drawn as
    // the outline is, the two bars take a different number of pixels by
    // where their edges fall (4 and 5 at 300 dpi before).
    Scratch scratch;
    write_listed_font(scratch, "Upright", "0", "/BlueValues [ -10 0 653 663 ] def\n", 653,
                      {{73, "I", 300, "40 0 130 653", "40 90 vstem 40 0 rmoveto 90 0 rlineto 0 653 rlineto -90 0 rlineto closepath"},
                       {105, "i", 300, "61 0 151 653", "61 0 rmoveto 90 0 rlineto 0 653 rlineto -90 0 rlineto closepath"},
                       {108, "l", 300, "40 0 130 653", "40 0 rmoveto 90 0 rlineto 0 653 rlineto -90 0 rlineto closepath"}});
    RunResult k = run_program("kurvo", {"-H", "Upright"}, "", scratch.dir());
    ASSERT_EQ(k.status, 0) << k.err;
    const std::string mf = scratch.read("Upright.mf");
    EXPECT_NE(mf.find("\"i\";\nvs(61,151);\n"), std::string::npos);
    EXPECT_NE(mf.find("\"l\";\nvs(40,130);\n"), std::string::npos);
    // I's own stem alone: the hint's, not one found beside it.
    EXPECT_NE(mf.find("\"I\";\nvs(40,130);\nhm(1);\nz1="), std::string::npos) << mf;
    expect_rows_of_width(scratch, "Upright", 150, {{73, 2}, {105, 2}, {108, 2}});
    expect_rows_of_width(scratch, "Upright", 300, {{73, 4}, {105, 4}, {108, 4}});
    // The plain form has no stems.
    ASSERT_EQ(run_program("kurvo", {"Upright"}, "", scratch.dir()).status, 0);
    EXPECT_EQ(scratch.read("Upright.mf").find("vs("), std::string::npos);
}

TEST(KurvoHintedItalic, TheCapitalsStrokesRoundAlikeThoughTheHintsGiveOnlyTheLowerCaseWidth) {
    // StdVW 75 is l's stroke; E and F have strokes of 112 units, B of 104
    // (cmbxti10's capitals are 120 to 137 beside a StdVW of 107). At 300 dpi
    // 112 units are 4.65 pixels, 104 are 4.32: B alone took 4 pixels. The
    // capitals' median, 112, is a standard width of the slanted stems, read
    // before the first glyph; B is within half a pixel of it.
    Scratch scratch;
    const auto stroke = [](int width) {
        const std::string w = std::to_string(width);
        return "40 0 rmoveto " + w + " 0 rlineto 110 440 rlineto -" + w + " 0 rlineto closepath";
    };
    write_listed_font(scratch, "Capitals", "-14.036243", "/BlueValues [ -10 0 440 450 ] def\n/StdVW [75] def\n", 440,
                      {{66, "B", 300, "40 0 254 440", stroke(104)},
                       {69, "E", 300, "40 0 262 440", stroke(112)},
                       {70, "F", 300, "40 0 262 440", stroke(112)},
                       {108, "l", 300, "40 0 225 440", stroke(75)}});
    RunResult k = run_program("kurvo", {"-H", "Capitals"}, "", scratch.dir());
    ASSERT_EQ(k.status, 0) << k.err;
    const std::string mf = scratch.read("Capitals.mf");
    EXPECT_LT(mf.find("stemslope(0.25);\nslantsnap(112);\n"), mf.find("beginchar")) << mf;
    expect_rows_of_width(scratch, "Capitals", 300, {{66, 5}, {69, 5}, {70, 5}, {108, 3}});
}

TEST(KurvoHintedStems, AStemTakesTheNearestStandardWidth) {
    // Upright stems of 83, 85 and 88 units in a font whose standard widths
    // are 83 and 88: at 300 dpi (3.45, 3.53 and 3.65 pixels) each takes the
    // pixels of the nearest standard width, 3, 3 and 4. (A stem of exactly
    // a standard width once took the next one's instead.)
    Scratch scratch;
    const auto stem = [](int width) {
        const std::string w = std::to_string(width);
        return "100 " + w + " vstem 100 0 rmoveto " + w + " 0 rlineto 0 450 rlineto -" + w + " 0 rlineto closepath";
    };
    write_listed_font(scratch, "Widths", "0", "/BlueValues [ -10 0 450 460 ] def\n/StdVW [83] def\n/StemSnapV [83 88] def\n",
                      450,
                      {{105, "i", 300, "100 0 185 450", stem(85)},
                       {106, "j", 300, "100 0 188 450", stem(88)},
                       {108, "l", 300, "100 0 183 450", stem(83)}});
    RunResult k = run_program("kurvo", {"-H", "Widths"}, "", scratch.dir());
    ASSERT_EQ(k.status, 0) << k.err;
    expect_rows_of_width(scratch, "Widths", 300, {{105, 3}, {106, 4}, {108, 3}});
}

TEST(KurvoHintedZones, AStemCentredInAZoneWhoseEdgeRisesJustBeyondItStandsOnTheZone) {
    // The x-height zone is 450..460 (flat edge 450: 9.375 pixels at 150
    // dpi, below BlueScale, so no overshoot). o's top stem ends in it; x's
    // serif stem, 445..465, has its middle in it and its top 5 units (0.10
    // pixel) above it; the dot of i, 470..510, lies above it. o and x end
    // at row 9; the dot, centred where it was (10.2 pixels), keeps rows 10
    // and 11 (aligned, it would stand on the stem below). x's stem, centred
    // where it was, once ended a row above o.
    Scratch scratch;
    const auto box = [](int top) {
        return "50 0 rmoveto 300 0 rlineto 0 " + std::to_string(top) + " rlineto -300 0 rlineto closepath";
    };
    write_listed_font(scratch, "Zones", "0", "/BlueValues [ -10 0 450 460 ] def\n/BlueScale 0.039625 def\n", 450,
                      {{111, "o", 400, "50 0 350 460", "0 20 hstem 440 20 hstem " + box(460)},
                       {120, "x", 400, "50 0 350 465", "0 20 hstem 445 20 hstem " + box(465)},
                       {105, "i", 400, "50 0 350 510",
                        "0 20 hstem 330 20 hstem 470 40 hstem " + box(350) + " 0 120 rmoveto 300 0 rlineto 0 40 rlineto "
                        "-300 0 rlineto closepath"}});
    std::map<int, Character> gf = hinted_rasters(scratch, "Zones", 150);
    EXPECT_EQ(gf[111].highest_black(), 9);
    EXPECT_EQ(gf[120].highest_black(), 9);
    EXPECT_EQ(gf[105].highest_black(), 11);
    ASSERT_GE(gf[105].rows.size(), 2u);
    EXPECT_EQ(gf[105].rows[1].find('*'), std::string::npos) << "the dot stands apart from the stem";
}

// A glyph program's rectangle from x 50 to 350, from bottom to top.
std::string box(int bottom, int top) {
    return "50 " + std::to_string(bottom) + " rmoveto 300 0 rlineto 0 " + std::to_string(top - bottom) +
           " rlineto -300 0 rlineto closepath";
}

TEST(KurvoHintedZones, AGlyphWithoutHorizontalStemsStandsOnTheZonesLikeItsHintedNeighbours) {
    // Zones -15..0 and 450..465, below BlueScale at 150 dpi (0.0208 pixel a
    // unit): overshoot suppressed. x's stems stand on the zones: rows 0 to
    // 8. o names no horizontal stem and overshoots by 15 units (0.31
    // pixel) each way, e by 15 below and 7 above. Left where the outline
    // has them, o's ends reach the samples a quarter pixel into rows -1 and
    // 9; on the zones they end with x's. e's parts between the zones'
    // edges (the bar, 200..240) move in proportion and keep their white
    // rows apart.
    Scratch scratch;
    write_listed_font(scratch, "Unhinted", "0", "/BlueValues [ -15 0 450 465 ] def\n/BlueScale 0.039625 def\n", 450,
                      {{120, "x", 400, "50 0 350 450", "0 20 hstem 430 20 hstem " + box(0, 450)},
                       {111, "o", 400, "50 -15 350 465", box(-15, 465)},
                       {101, "e", 400, "50 -15 350 457",
                        box(-15, 150) + " 0 50 rmoveto 300 0 rlineto 0 40 rlineto -300 0 rlineto closepath " +
                            "0 50 rmoveto 300 0 rlineto 0 167 rlineto -300 0 rlineto closepath"}});
    std::map<int, Character> gf = hinted_rasters(scratch, "Unhinted", 150);
    const auto lowest_black = [](const Character& c) {
        for (std::size_t r = c.rows.size(); r-- > 0;)
            if (c.rows[r].find('*') != std::string::npos) return c.top - static_cast<int>(r);
        return INT32_MAX;
    };
    for (int code : {111, 101}) {
        EXPECT_EQ(gf[code].highest_black(), gf[120].highest_black()) << code;
        EXPECT_EQ(lowest_black(gf[code]), lowest_black(gf[120])) << code;
    }
    int white_rows = 0;
    for (const std::string& row : gf[101].rows) white_rows += row.find('*') == std::string::npos;
    EXPECT_EQ(white_rows, 2) << "e's bar stands apart from the parts above and below it";
}

TEST(KurvoHintedZones, TwoZonesLessThanHalfAPixelApartShareTheLowersRow) {
    // Two x-height zones, 450 and 460 (fetamont's): e's top stem ends at
    // 450, o's at 460. At 150 dpi (0.0208 pixel a unit) their flat edges,
    // 9.34 and 9.55 pixels, rounded apart (9 and 10) and o stood a row above
    // e; 10 units are 0.21 pixel, and both now end at 9. At 600 dpi the 10
    // units are 0.83 pixel: the zones keep their own rows, as the outline
    // has them.
    Scratch scratch;
    write_listed_font(scratch, "TwoZones", "0", "/BlueValues [ -10 0 450 450 460 460 ] def\n/BlueScale 0.039625 def\n",
                      450,
                      {{101, "e", 400, "50 0 350 450", "0 60 hstem 390 60 hstem " + box(0, 450)},
                       {111, "o", 400, "50 0 350 460", "0 60 hstem 401 59 hstem " + box(0, 460)}});
    std::map<int, Character> low = hinted_rasters(scratch, "TwoZones", 150);
    EXPECT_EQ(low[101].highest_black(), 9);
    EXPECT_EQ(low[111].highest_black(), 9);
    std::map<int, Character> high = hinted_rasters(scratch, "TwoZones", 600);
    EXPECT_EQ(high[111].highest_black(), high[101].highest_black() + 1);
}

TEST(KurvoHintedZones, ARoundLetterThatOvershootsItsZonesAlittleStandsOnThem) {
    // Zones -12..0, 450..462 and 700..712, BlueShift 7; 150 dpi, 0.0208
    // pixel a unit: overshoot suppressed. x and H have stems at their
    // ends; o has none and overshoots both of its zones by 9 units (0.19
    // pixel, more than BlueShift, less than the zone's height), as the drm
    // fonts' O does. Between the x-height's edge (9.37 pixels, down to 9)
    // and the capitals' (14.58, up to 15), o's top went to 9.51 and took a
    // row above x's. Now it stands on the zone with x.
    Scratch scratch;
    write_listed_font(scratch, "Beyond", "0", "/BlueValues [ -12 0 450 462 700 712 ] def\n/BlueScale 0.039625 def\n", 450,
                      {{120, "x", 400, "50 0 350 450", "0 20 hstem 430 20 hstem " + box(0, 450)},
                       {72, "H", 400, "50 0 350 700", "0 20 hstem 680 20 hstem " + box(0, 700)},
                       {111, "o", 400, "50 -21 350 471", box(-21, 471)}});
    std::map<int, Character> gf = hinted_rasters(scratch, "Beyond", 150);
    EXPECT_EQ(gf[120].highest_black(), 9);
    EXPECT_EQ(gf[111].highest_black(), 9);
    // (black(x, y) names a pixel by its left and its top edge.)
    for (int x = 0; x < 10; ++x) EXPECT_FALSE(gf[111].black(x, 0)) << "o's bottom stands on the baseline, x " << x;
}

TEST(KurvoHintedZones, AnArchAboveAGhostAtTheFlatTopComesDownWhereOvershootIsSuppressed) {
    // Zones -15..0 and 450..470; 150 dpi, 0.0208 pixel a unit: overshoot
    // suppressed. n hints a ghost at its flat top, 450 (9.37 pixels, down
    // to 9), and its arch (x 150..250) rises 20 units above it, as
    // ArevSans's n does. Moved with the ghost, the arch reached 9.42
    // pixels, past the samples a quarter pixel into the row above, and n
    // stood a row above x. Now its top is an edge on the zone. q's part
    // rises to 480, beyond the zone: it may be a hairline of its own
    // (fcmrice's question mark), and keeps its row.
    Scratch scratch;
    const std::string ghost = "0 20 hstem 450 -20 hstem " + box(0, 450);
    write_listed_font(scratch, "Ghost", "0", "/BlueValues [ -15 0 450 470 ] def\n/BlueScale 0.039625 def\n", 450,
                      {{120, "x", 400, "50 0 350 450", "0 20 hstem 430 20 hstem " + box(0, 450)},
                       {110, "n", 400, "50 0 350 470",
                        ghost + " 100 -10 rmoveto 100 0 rlineto 0 30 rlineto -100 0 rlineto closepath"},
                       {113, "q", 400, "50 0 350 480",
                        ghost + " 100 -10 rmoveto 100 0 rlineto 0 40 rlineto -100 0 rlineto closepath"}});
    std::map<int, Character> gf = hinted_rasters(scratch, "Ghost", 150);
    const std::string mf = scratch.read("Ghost.mf");
    ASSERT_NE(mf.find("hg(450,430);"), std::string::npos) << mf;
    EXPECT_EQ(gf[120].highest_black(), 9);
    EXPECT_EQ(gf[110].highest_black(), 9);
    EXPECT_EQ(gf[113].highest_black(), 10);
}

TEST(KurvoHintedZones, ATopInNoZoneStaysOnItsRowWhenAStemBelowGrows) {
    // Zones -12..0 and 700..712, none at 430; 100 dpi, 0.0138 pixel a unit. k
    // hints a 20-unit stem at its baseline, which grows from 0.28 pixel to
    // one; l hints nothing. Both end at 430 (5.95 pixels). Moved with that
    // stem, k's top went up 0.72 pixel, a row above l's (GFSArtemisia-Bold's
    // x above its o at 100 dpi). Now a top that no zone holds, above all of
    // the glyph's edges and two pixels or more from them, is an edge of its
    // own, rounded. f's hook (a bar from 718 to 730 on a post) rises 30 units
    // past the capitals' zone, whose edge rounds up to 10 pixels; its top,
    // 10.1 pixels, rounded to the same row would squeeze the hook away
    // (drmui12's f): it stays beyond the edge, moved with it.
    Scratch scratch;
    write_listed_font(scratch, "Lifted", "0", "/BlueValues [ -12 0 700 712 ] def\n", 450,
                      {{107, "k", 400, "50 0 350 430", "0 20 hstem " + box(0, 430)},
                       {108, "l", 400, "50 0 350 430", box(0, 430)},
                       {102, "f", 400, "50 0 350 730",
                        box(0, 700) + " 250 0 rmoveto 50 0 rlineto 0 30 rlineto -50 0 rlineto closepath "
                                      "-200 -12 rmoveto 250 0 rlineto 0 12 rlineto -250 0 rlineto closepath"}});
    std::map<int, Character> gf = hinted_rasters(scratch, "Lifted", 100);
    EXPECT_EQ(gf[108].highest_black(), 6);
    EXPECT_EQ(gf[107].highest_black(), 6);
    EXPECT_EQ(gf[102].highest_black(), 11) << "f keeps its hook";
}

TEST(KurvoHintedZones, AStemUnderAZoneNeverStandsAboveTheZonesRow) {
    // Zones -12..0 and 460..470; 100 dpi, 0.0139 pixel a unit. x's body
    // ends at 460, in the zone (6.39 pixels: 6); its flag, a stem from 425
    // to 453 (5.90 to 6.29), grows to a pixel centred where it was, 6 to
    // 7, a row above the zone's edge below which it lies (uplr8a's x). Such
    // a stem now moves back, whole, to the zone's row: 5 to 6. Its foot, a
    // stem from 0 to 30 on the baseline's zone, stays: moved with the flag,
    // it lost its row (fcmr8a's L).
    Scratch scratch;
    write_listed_font(scratch, "Flag", "0", "/BlueValues [ -12 0 460 470 ] def\n", 460,
                      {{120, "x", 400, "50 0 350 460",
                        "0 30 hstem 425 28 hstem 50 0 rmoveto 150 0 rlineto 0 460 rlineto -150 0 rlineto closepath "
                        "150 -35 rmoveto 150 0 rlineto 0 28 rlineto -150 0 rlineto closepath "
                        "0 -453 rmoveto 150 0 rlineto 0 30 rlineto -150 0 rlineto closepath"}});
    std::map<int, Character> gf = hinted_rasters(scratch, "Flag", 100);
    EXPECT_EQ(gf[120].highest_black(), 6);
    EXPECT_TRUE(gf[120].black(4, 6)) << "the flag keeps its pixel row";
    EXPECT_TRUE(gf[120].black(4, 1)) << "the foot keeps its pixel row";
}

TEST(KurvoHintedZones, AFontWithoutZonesGetsThemFromItsLettersAndItsXHeightIsOneRow) {
    // No BlueValues. x and z have a 20-unit stem at the baseline and none
    // at their flat tops (425); o and e overshoot to 437 and -12 with
    // 100-unit stems at both ends. At 100 dpi (0.0138 pixel a unit) the
    // baseline stem grows to a pixel, 0.72 pixel more, and x's top went up
    // with it, a row above o's top stem, centred. The zones found, -12..0
    // and 425..437, put o's top edge on the x-height rounded (5.88 pixels:
    // 6), and x's top, in that zone and no stem's edge, too: all four end
    // on one row.
    Scratch scratch;
    write_listed_font(scratch, "Zoneless", "0", "", 425,
                      {{120, "x", 400, "50 0 350 425", "0 20 hstem " + box(0, 425)},
                       {122, "z", 400, "50 0 350 425", "0 20 hstem " + box(0, 425)},
                       {111, "o", 400, "50 -12 350 437", "-12 100 hstem 337 100 hstem " + box(-12, 437)},
                       {101, "e", 400, "50 -12 350 437", "-12 100 hstem 337 100 hstem " + box(-12, 437)}});
    RunResult k = run_program("kurvo", {"-H", "Zoneless"}, "", scratch.dir());
    ASSERT_EQ(k.status, 0) << k.err;
    const std::string mf = scratch.read("Zoneless.mf");
    EXPECT_NE(mf.find("hinted;\nbottomzone(-12,0);\ntopzone(425,437);\nbluescale("), std::string::npos) << mf;
    run_metafont(scratch, "Zoneless", "mode=ljfour; mag=100/600");
    std::map<int, Character> gf = read_gf("Zoneless.100gf", scratch.dir());
    for (int code : {120, 122, 111, 101}) EXPECT_EQ(gf[code].highest_black(), 6) << code;
}

TEST(KurvoHintedHighResolution, ALonePixelAtASpursPointJoinsTheGlyphAndADotOfItsOwnStaysApart) {
    // 600 dpi, 0.083 pixel a unit: one sample a pixel. a is a square (x and
    // y 0..100: 8 pixels each way), a hairline from it (y 56..58, 4.65 to
    // 4.82 pixels, between two rows' centres) and a point at its end (x
    // 110..119, y 50..58) that holds the centre (9.5, 4.5): a lone pixel,
    // the one between white. It gets that one. b's dot (x 134..143) holds
    // the centre (11.5, 4.5), three white pixels from the square, and the
    // outline has it apart: it stays so. (black(x, y) names a pixel by its
    // left and its top edge.)
    // (A closepath leaves the current point at the contour's last point.)
    Scratch scratch;
    const std::string square = "0 0 rmoveto 100 0 rlineto 0 100 rlineto -100 0 rlineto closepath ";
    write_listed_font(scratch, "Spur", "0", "", 450,
                      {{97, "a", 200, "0 0 119 100",
                        square + "95 -44 rmoveto 20 0 rlineto 0 2 rlineto -20 0 rlineto closepath "
                                 "15 -8 rmoveto 9 0 rlineto 0 8 rlineto -9 0 rlineto closepath"},
                       {98, "b", 200, "0 0 143 100",
                        square + "134 -50 rmoveto 9 0 rlineto 0 8 rlineto -9 0 rlineto closepath"}});
    std::map<int, Character> gf = hinted_rasters(scratch, "Spur", 600);
    EXPECT_EQ(gf[97].pieces(), 1);
    EXPECT_TRUE(gf[97].black(8, 5));
    EXPECT_EQ(gf[97].black_count(), 64u + 2u) << "the point and the one pixel that joins it";
    EXPECT_EQ(gf[98].pieces(), 2);
    EXPECT_TRUE(gf[98].black(11, 5));
    EXPECT_EQ(gf[98].black_count(), 64u + 1u);
}

TEST(KurvoHintedHighResolution, AHairlineBetweenPixelCentresStaysWholeAndAnInkTrapStaysOpen) {
    // One sample a pixel: at 600 dpi (0.083 pixel a unit) a is a hairline 4
    // units thick, at 1200 dpi 2 units: a third of a pixel, rising 80 units
    // in 250. A column's centre falls in it only every third column or so,
    // and those pixels alone are dashes apart. It gets a pixel in every
    // column. At 600 dpi b is two blocks with a wedge of white between
    // them, 7 units wide at the bottom and 25 at the top: where it is
    // narrower than a pixel the blocks' edges pass between centres too,
    // but nothing is added there. (The left block, a stem of 8 pixels
    // found in the outline, keeps its place.)
    for (const auto& [dpi, thickness] : {std::pair{600, 4}, std::pair{1200, 2}}) {
        SCOPED_TRACE(dpi);
        Scratch scratch;
        const std::string t = std::to_string(thickness);
        write_listed_font(scratch, "Hairline", "0", "", 450,
                          {{97, "a", 300, "0 0 250 " + std::to_string(80 + thickness),
                            "0 0 rmoveto 250 80 rlineto 0 " + t + " rlineto -250 -80 rlineto closepath"},
                           {98, "b", 300, "0 0 226 200",
                            "0 0 rmoveto 96 0 rlineto 0 200 rlineto -96 0 rlineto closepath "
                            "103 -200 rmoveto 123 0 rlineto 0 200 rlineto -105 0 rlineto closepath"}});
        std::map<int, Character> gf = hinted_rasters(scratch, "Hairline", dpi);
        const Character& hairline = gf[97];
        EXPECT_EQ(hairline.pieces(), 1);
        std::size_t columns = 0;
        for (const std::string& row : hairline.rows) columns = std::max(columns, row.size());
        EXPECT_GE(columns, dpi == 600 ? 20u : 41u);
        for (int x = hairline.left; x < hairline.left + static_cast<int>(columns); ++x) {
            bool inked = false;
            for (int y = hairline.top; y > hairline.top - static_cast<int>(hairline.rows.size()); --y)
                inked = inked || hairline.black(x, y);
            EXPECT_TRUE(inked) << "column " << x;
        }
        if (dpi == 600) {
            EXPECT_EQ(gf[98].pieces(), 2) << "the wedge stays open";
        }
    }
}

TEST(KurvoHintedCounters, PartsWithACounterBetweenThemKeepAWhiteRow) {
    // At 100 dpi (0.0138 pixel a unit) the dot of the exclamation mark,
    // 0..115, stands on the baseline zone and takes 2 pixels (1.59 rounded
    // up); the end of the stroke above it, 194..215, centred, would take
    // row 2 as well: the 79-unit (1.1 pixel) counter closed. The i's dot is
    // hinted by its bottom and its top: ink, not a counter, between them.
    // The question mark has no hints: its dot's top (100: 1.38 pixels) and
    // its stroke's bottom (150: 2.08) each reach a sample a quarter pixel
    // into the next row, and the 0.69-pixel gap closed; as edges of their
    // own they stand on rows 1 and 2.
    Scratch scratch;
    write_listed_font(scratch, "Counters", "0", "/BlueValues [ -10 0 450 460 ] def\n", 450,
                      {{33, "exclam", 300, "100 0 200 700",
                        "0 115 hstem 194 21 hstem 100 0 rmoveto 100 0 rlineto 0 115 rlineto -100 0 rlineto "
                        "closepath 20 79 rmoveto 60 0 rlineto 0 506 rlineto -60 0 rlineto closepath"},
                       {63, "question", 300, "100 0 200 700",
                        "100 0 rmoveto 100 0 rlineto 0 100 rlineto -100 0 rlineto closepath 20 50 rmoveto 60 0 "
                        "rlineto 0 550 rlineto -60 0 rlineto closepath"},
                       {105, "i", 300, "100 0 200 612",
                        "0 20 hstem 410 20 hstem 512 21 hstem 591 21 hstem 100 0 rmoveto 100 0 rlineto "
                        "0 430 rlineto -100 0 rlineto closepath 0 82 rmoveto 100 0 rlineto 0 100 rlineto "
                        "-100 0 rlineto closepath"}});
    RunResult k = run_program("kurvo", {"-H", "Counters"}, "", scratch.dir());
    ASSERT_EQ(k.status, 0) << k.err;
    const std::string mf = scratch.read("Counters.mf");
    // (The strokes, which no hint names, are stems found in the outline.)
    EXPECT_NE(mf.find("hs(0,115);\nhs(194,215);\nvs(120,180);\nctr(1,2);\nhm(1,2);\n"), std::string::npos) << mf;
    EXPECT_NE(mf.find("\"question\";\nvs(120,180);\nhe(100,1);\nhe(150,0);\nctr(2,3);\nz1="), std::string::npos)
        << mf;
    EXPECT_EQ(mf.find("ctr(3,4)"), std::string::npos) << "the i's dot is no counter";
    run_metafont(scratch, "Counters", "mode=ljfour; mag=100/600");
    std::map<int, Character> gf = read_gf("Counters.100gf", scratch.dir());
    for (int code : {33, 63, 105}) {
        int white_rows = 0;
        for (const std::string& row : gf[code].rows) white_rows += row.find('*') == std::string::npos;
        EXPECT_EQ(white_rows, 1) << code;
    }
}

TEST(KurvoHintedCounters, APieceBesideAStemAcrossAboutAPixelOfWhiteStaysApart) {
    // Kurier's ink traps: the arch of n is a piece of its own that leaves
    // the stem 25 units to its right, 1.04 pixels at 300 dpi and 0.52 at
    // 150. Sampled 2 x 2 a pixel, the arch's end reaches a quarter pixel
    // into the white, and the stroke's pixels lean along the slant from
    // row to row: the two touched (in the row, or across a corner) and
    // made one piece. Upright, the stem is hinted; slanted (0.2 x per y),
    // it is a stroke found in the outline, and the gap runs along it.
    const std::vector<std::pair<std::string, ListedGlyph>> fonts = {
        {"0", {110, "n", 450, "100 0 400 450",
               "100 60 vstem 100 0 rmoveto 60 0 rlineto 0 450 rlineto -60 0 rlineto closepath "
               "85 -70 rmoveto 215 0 rlineto 0 70 rlineto -215 0 rlineto closepath"}},
        {"-11.309932", {110, "n", 450, "100 0 400 450",
                        "100 0 rmoveto 60 0 rlineto 90 450 rlineto -60 0 rlineto closepath "
                        "71 -70 rmoveto 139 0 rlineto 0 70 rlineto -125 0 rlineto closepath"}},
    };
    for (const auto& [angle, n] : fonts) {
        SCOPED_TRACE("ItalicAngle " + angle);
        Scratch scratch;
        write_listed_font(scratch, "Traps", angle, "/BlueValues [ -10 0 450 460 ] def\n/StdVW [60] def\n", 450,
                          {n});
        for (const int dpi : {150, 300}) {
            const Character c = hinted_rasters(scratch, "Traps", dpi)[110];
            EXPECT_EQ(c.pieces(), 2) << dpi << " dpi";
        }
    }
}

TEST(KurvoHintedHighResolution, APixelWhoseCentreLiesOnAnEdgeIsBlackAsIn26Dot6Rasterizers) {
    // A box whose four edges lie within 1/128 pixel of pixel centres at
    // 1200 dpi (0.166044 pixel per unit): x 262 (43.5035 pixels) to 810
    // (134.4956), y 262 to 539 (89.4977).
    // Above the hint limit the hinted form takes the centres within 1/128
    // pixel of an edge, as FreeType does, which rounds points to 1/64
    // pixel and counts a centre on an edge as inside: columns 43 to 134,
    // rows 43 to 89. The plain form is METAFONT's own: a centre must lie
    // above a bottom edge, right of a left one, and at most on a top or
    // right one: columns 44 to 133, rows 44 to 88.
    Scratch scratch;
    write_listed_font(scratch, "Centres", "0", "/BlueValues [ -10 0 700 710 ] def\n", 500,
                      {{66, "B", 900, "262 262 810 539",
                        "262 262 rmoveto 548 0 rlineto 0 277 rlineto -548 0 rlineto closepath"}});
    for (const auto& [option, left, right, bottom, top] :
         {std::tuple<const char*, int, int, int, int>{"-H", 43, 134, 43, 89}, {"", 44, 133, 44, 88}}) {
        std::vector<std::string> args = {"Centres"};
        if (*option) args.insert(args.begin(), option);
        RunResult k = run_program("kurvo", args, "", scratch.dir());
        ASSERT_EQ(k.status, 0) << k.err;
        run_metafont(scratch, "Centres", "mode=ljfour; mag=2");
        const Character box = read_gf("Centres.1200gf", scratch.dir())[66];
        ASSERT_FALSE(box.rows.empty()) << option;
        EXPECT_EQ(box.left, left) << option;
        EXPECT_EQ(box.rows.front(), std::string(right - left + 1, '*')) << option;
        EXPECT_EQ(box.highest_black(), top + 1) << option;
        EXPECT_EQ(box.rows.size(), static_cast<std::size_t>(top - bottom + 1)) << option;
    }
}

}  // namespace

// A font whose names are METAFONT code: its FontName, a glyph name and the
// configuration's Encoding (the builder's family name) each close their
// string, print INJECTED and loop for ever. Made by the test font builder,
// listed by glyfop and converted by kurvo; METAFONT must end, run none of
// it and show the glyph's name whole as its title.
TEST(KurvoHostileNames, MetafontEndsAndRunsNothingOfThem) {
    const std::string code = "\";message\"INJECTED\";forever:endfor;\"";
    fontbuilder::FontDescription font;
    font.font_name = "Evil" + code;
    font.family_name = "Scheme" + code;
    const std::string square = " 100 0 rmoveto 300 0 rlineto 0 300 rlineto -300 0 rlineto closepath endchar";
    font.glyphs.push_back({"A", fontbuilder::assemble_charstring("0 500 hsbw" + square), 65});
    font.glyphs.push_back({"B" + code, fontbuilder::assemble_charstring("0 600 hsbw" + square), 66});
    Scratch scratch;
    scratch.write("evil.chr", fontbuilder::chr_file(font));
    scratch.write("evil.afm", fontbuilder::afm_file(font));
    scratch.write("evil.cfg", fontbuilder::cfg_file(font));
    ASSERT_EQ(run_program("glyfop", {"evil.chr", "evil.ps"}, "", scratch.dir()).status, 0);
    const RunResult k = run_program("kurvo", {"evil"}, "", scratch.dir());
    ASSERT_EQ(k.status, 0) << k.err;

    const RunResult run = run_program("/usr/bin/env",
                                      {"MFINPUTS=" + source_path("mf").string() + ":", "mf",
                                       // Titles shown in the log, from inside each character.
                                       "\\mode=ljfour; mag=2; batchmode; "
                                       "extra_beginchar:=extra_beginchar&\"tracingtitles:=1;\"; input evil"},
                                      "", scratch.dir(), 60);
    ASSERT_FALSE(run.timed_out) << "mf loops";
    const std::string log = scratch.read("evil.log");
    EXPECT_EQ(run.status, 0) << log;
    EXPECT_EQ(log.find("\n!"), std::string::npos) << log;
    EXPECT_EQ(log.find("\nINJECTED"), std::string::npos) << log;
    // The glyph's title is its whole name.
    EXPECT_NE(log.find("B" + code), std::string::npos) << log;
    std::map<int, Character> gf = read_gf("evil.1200gf", scratch.dir());
    EXPECT_TRUE(black(gf[65], 250, 150));
    EXPECT_TRUE(black(gf[66], 250, 150));
}
