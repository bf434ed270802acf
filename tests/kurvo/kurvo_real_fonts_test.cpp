// Real Type 1 fonts from the Debian packages (fonts-urw-base35,
// texlive-fonts-recommended) through unclasp, glyfop, kurvo and METAFONT:
// no METAFONT error, and the pixels of the glyphs that show the hard cases
// (Flex, composites built by seac, clockwise contours, counters).
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "cli_runner.h"
#include "gf_image.h"

using namespace kit_test;
using kurvo_test::Character;
using kurvo_test::read_gf;

namespace {

const char* const kUrw = "/usr/share/fonts/type1/urw-base35/";
const char* const kTexType1 = "/usr/share/texlive/texmf-dist/fonts/type1/";
const char* const kTexAfm = "/usr/share/texlive/texmf-dist/fonts/afm/";

struct Glyph {
    int code;
    int llx, lly, urx, ury;
};

class RealFont : public ::testing::Test {
protected:
    // Converts the font with every glyph at its AFM code; mf at 600 dpi.
    void convert(const std::string& font, const std::string& afm_path, bool curl = false) {
        ASSERT_TRUE(fs::exists(font)) << font;
        ASSERT_TRUE(fs::exists(afm_path)) << afm_path;
        afm = read_file(afm_path);
        std::istringstream lines(afm);
        std::string cfg, line;
        while (std::getline(lines, line)) {
            int code;
            char name[128];
            if (std::sscanf(line.c_str(), "C %d ; WX %*d ; N %127s", &code, name) == 2 && code >= 0)
                cfg += "C " + std::to_string(code) + " ; N " + name + " ;\n";
        }
        scratch.write("f.afm", afm);
        scratch.write("f.cfg", cfg);
        for (auto step : std::vector<std::pair<std::string, std::vector<std::string>>>{
                 {"unclasp", {font, "f.chr"}},
                 {"glyfop", {"f.chr", "f.ps"}},
                 {"kurvo", curl ? std::vector<std::string>{"-C", "f"} : std::vector<std::string>{"f"}}}) {
            RunResult r = run_program(step.first, step.second, "", scratch.dir());
            ASSERT_EQ(r.status, 0) << step.first << ": " << r.err;
        }
        RunResult mf = run_program("/usr/bin/env",
                                   {"MFINPUTS=" + source_path("mf").string() + ":", "mf",
                                    "\\mode=ljfour; batchmode; input f"},
                                   "", scratch.dir());
        const std::string log = scratch.read("f.log");
        EXPECT_EQ(mf.status, 0) << log.substr(0, 3000);
        EXPECT_EQ(log.find("\n!"), std::string::npos) << log.substr(log.find("\n!"), 1500);
        ASSERT_TRUE(scratch.exists("f.600gf"));
        gf = read_gf("f.600gf", scratch.dir());
    }
    // The AFM's code and bounding box of a glyph.
    Glyph glyph(const std::string& name) {
        std::istringstream lines(afm);
        std::string line;
        while (std::getline(lines, line)) {
            Glyph g;
            char n[128];
            if (std::sscanf(line.c_str(), "C %d ; WX %*d ; N %127s ; B %d %d %d %d", &g.code, n, &g.llx,
                            &g.lly, &g.urx, &g.ury) == 6 && name == n)
                return g;
        }
        ADD_FAILURE() << "no glyph " << name;
        return Glyph{};
    }
    // Whether the pixel under a point in font units (1000 per em) is black.
    bool black(const std::string& name, double x, double y) {
        return gf[glyph(name).code].black(px(x), px(y));
    }
    static int px(double units) { return static_cast<int>(std::floor(units * 6000 / 72.27 / 1000)); }

    Scratch scratch;
    std::string afm;
    std::map<int, Character> gf;
};

TEST_F(RealFont, Cmr10FlexKeepsTheSerifsFlat) {
    convert(std::string(kTexType1) + "public/amsfonts/cm/cmr10.pfb",
            std::string(kTexAfm) + "public/amsfonts/cm/cmr10.afm");
    // "I" reaches its upper left serif through a Flex from (333, 683) to
    // (28, 683); a dropped Flex would cut that corner off.
    EXPECT_TRUE(black("I", 45, 672));
    EXPECT_TRUE(black("I", 320, 672));
    EXPECT_TRUE(black("I", 180, 340));
    EXPECT_FALSE(black("I", 60, 340));
    EXPECT_TRUE(black("x", glyph("x").llx + 15, glyph("x").ury - 12));  // serif of x
    EXPECT_FALSE(black("o", 250, 215));  // counter of o
}

TEST_F(RealFont, CourierBulletIsBlack) {
    convert(std::string(kTexType1) + "adobe/courier/pcrr8a.pfb",
            std::string(kTexAfm) + "adobe/courier/pcrr8a.afm");
    const Glyph b = glyph("bullet");
    EXPECT_TRUE(black("bullet", (b.llx + b.urx) / 2.0, (b.lly + b.ury) / 2.0));
}

TEST_F(RealFont, TxttCompositesShowBaseAndAccent) {
    // Composites with endchar behind seac, an AFM not in the standard
    // encoding, and parts such as ogonek, dotaccent and "f".
    convert(std::string(kTexType1) + "public/txfonts/t1xtt.pfb",
            std::string(kTexAfm) + "public/txfonts/t1xtt.afm");
    struct Case {
        const char *composite, *base, *accent;
    };
    for (Case c : {Case{"Aacute", "A", "acute"}, Case{"Tcaron", "T", "caron"},
                   Case{"Aogonek", "A", "ogonek"}, Case{"Zdotaccent", "Z", "dotaccent"},
                   Case{"Ccedilla", "C", "cedilla"}, Case{"ntilde", "n", "tilde"}}) {
        const Character& composite = gf[glyph(c.composite).code];
        const std::size_t base = gf[glyph(c.base).code].black_count();
        const std::size_t accent = gf[glyph(c.accent).code].black_count();
        ASSERT_GT(base, 0u) << c.base;
        ASSERT_GT(accent, 0u) << c.accent;
        // Both parts are there (they overlap little, if at all; the accent,
        // drawn at its exact offset, may take a few pixels more or less).
        EXPECT_GT(composite.black_count(), base + accent * 8 / 10) << c.composite;
        EXPECT_LE(composite.black_count(), base + accent + accent / 10) << c.composite;
        // The accent stands where the bounding box says.
        EXPECT_NEAR(composite.highest_black(), px(glyph(c.composite).ury), 2) << c.composite;
    }
}

TEST_F(RealFont, NimbusRomanInBothCurveForms) {
    for (bool curl : {false, true}) {
        SCOPED_TRACE(curl ? "curls" : "control points");
        convert(std::string(kUrw) + "NimbusRoman-Regular.t1", std::string(kUrw) + "NimbusRoman-Regular.afm",
                curl);
        const Glyph o = glyph("o");
        EXPECT_FALSE(black("o", (o.llx + o.urx) / 2.0, (o.lly + o.ury) / 2.0));
        EXPECT_TRUE(black("o", o.llx + 20, (o.lly + o.ury) / 2.0));
    }
}

}  // namespace
