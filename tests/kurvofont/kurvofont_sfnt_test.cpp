// kurvofont on OpenType and TrueType fonts that fontTools' FontBuilder makes
// for the test (tests/otfprep/make_test_fonts.py): otfprep in place of
// unclasp, glyfop and afmgen, its options passed on, the rest of the road
// and the install as for a Type 1 font, and what belongs to one kind of font
// refused for the other.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "cli_runner.h"

using kit_test::RunResult;
using kit_test::Scratch;
namespace fs = std::filesystem;

namespace {

// Fixture that builds the OpenType and TrueType test fonts once for the whole suite and gives each
// test a working folder of its own, into which it copies only the fonts it needs.
class KurvofontSfnt : public ::testing::Test {
protected:
    // The fonts are built once for every test in the suite. If building them fails, the assertion
    // fails here and no test has a font to copy.
    static void SetUpTestSuite() {
        fonts_ = std::make_unique<Scratch>();
        ASSERT_TRUE(kit_test::make_sfnt_test_fonts(fonts_->dir()));
    }
    static void TearDownTestSuite() { fonts_.reset(); }

    // The copy lands in the test's working folder, which is where kurvofont runs, so the tests can
    // name each font by its bare file name.
    void copy_font(const std::string& name) { scratch_.write(name, fonts_->read(name)); }

    // Runs kurvofont through env with TEXMFHOME removed and HOME pointing into the scratch folder.
    // An install therefore goes to scratch "home/texmf", and the caller's TeX tree is never
    // touched.
    RunResult kurvofont(const std::vector<std::string>& args) {
        std::vector<std::string> command = {"-u", "TEXMFHOME", "HOME=" + scratch_.path("home").string(),
                                            kit_test::program_path("kurvofont")};
        command.insert(command.end(), args.begin(), args.end());
        return kit_test::run_program("/usr/bin/env", command, "", scratch_.dir());
    }

    // Shared by all tests of the suite. It lives from SetUpTestSuite to TearDownTestSuite, which
    // deletes its folder.
    static std::unique_ptr<Scratch> fonts_;
    Scratch scratch_;
};

std::unique_ptr<Scratch> KurvofontSfnt::fonts_;

TEST_F(KurvofontSfnt, OpenTypeAndTrueTypeFontsGoTheWholeRoadThroughOtfprep) {
    // Both kinds of font must take the same road, and SCOPED_TRACE names which one failed.
    for (const std::string font : {"tiny.otf", "tiny.ttf"}) {
        SCOPED_TRACE(font);
        copy_font(font);
        // The output folder takes the extension, for example "tiny.ttf" gives "out-ttf", so the
        // two runs never write into the same folder.
        const std::string out = "out-" + font.substr(font.size() - 3);
        const RunResult r = kurvofont({"-c", "afm", "-o", out, font});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("kurvofont: " + font + " with tiny.afm (made by otfprep) into "), std::string::npos)
            << r.out;
        // otfprep is the first of the five steps, and no unclasp step may appear for this kind of
        // font.
        EXPECT_NE(r.out.find("[1/5] otfprep: "), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("unclasp"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("tiny.afm                     AFM made from the font program (otfprep)"),
                  std::string::npos)
            << r.out;
        // Every product must exist and be non-empty: the METAFONT source, both TFMs, the 600 dpi
        // PK file and the AFM.
        for (const char* made : {"tiny.mf", "tiny.tfm", "tiny.600pk", "tiny-afm.tfm", "tiny.afm"})
            EXPECT_GT(fs::file_size(scratch_.path(out + "/" + made)), 0u) << made;
        // The AFM carries the font's GPOS kerning and liga ligatures.
        const std::string afm = scratch_.read(out + "/tiny.afm");
        // "KPX A O " is an AFM kerning pair and "L i fi" a ligature entry on the line of "f", so
        // both features reached the AFM.
        EXPECT_NE(afm.find("KPX A O "), std::string::npos);
        EXPECT_NE(afm.find("L i fi"), std::string::npos);
    }
}

TEST_F(KurvofontSfnt, CollectionMembersInstancesAndFeaturesArePassedOnToOtfprep) {
    copy_font("pair.ttc");
    // The index counts collection members from 0, so 1 picks the second font.
    RunResult r = kurvofont({"-q", "-c", "afm", "-o", "second", "--index", "1", "pair.ttc"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The second member is the font with a kern table.
    EXPECT_NE(scratch_.read("second/pair.afm").find("KPX A O -70"), std::string::npos);

    copy_font("variable.ttf");
    r = kurvofont({"-c", "afm", "-o", "bold", "--instance", "Bold", "-f", "smcp", "variable.ttf"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The echoed otfprep command must carry the options unchanged and in the order given.
    EXPECT_NE(r.out.find(" --instance Bold -f smcp "), std::string::npos) << r.out;
    r = kurvofont({"-q", "-c", "afm", "-o", "default", "variable.ttf"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The Bold instance must give a different METAFONT source from the default instance of the
    // same file.
    EXPECT_NE(scratch_.read("bold/variable.mf"), scratch_.read("default/variable.mf"));
}

// otfprep lists only the glyphs the run's configuration can use: the
// configuration goes to it with --config (the text configuration when
// kurvofont chooses), with --smallcaps also the small capitals it may take;
// -c afm keeps every glyph.
TEST_F(KurvofontSfnt, TheRunsConfigurationGoesToOtfprep) {
    copy_font("tiny.otf");
    // Without -c, kurvofont picks the configuration itself; the next checks show that it picks
    // textext.cfg.
    RunResult r = kurvofont({"-o", "chosen", "tiny.otf"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("/otfprep --config /"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("/cfg/textext.cfg "), std::string::npos) << r.out;
    // The textext configuration has no use for the small capital "a.sc", so otfprep leaves it out
    // of the AFM.
    EXPECT_EQ(scratch_.read("chosen/tiny.afm").find("N a.sc ;"), std::string::npos);

    r = kurvofont({"-c", "afm", "-o", "own", "tiny.otf"});
    ASSERT_EQ(r.status, 0) << r.err;
    // With -c afm, no --config goes to otfprep, and the AFM keeps every glyph, "a.sc" included.
    EXPECT_EQ(r.out.find("--config"), std::string::npos) << r.out;
    EXPECT_NE(scratch_.read("own/tiny.afm").find("N a.sc ;"), std::string::npos);

    r = kurvofont({"-c", "textext", "--smallcaps", "-o", "small", "tiny.otf"});
    ASSERT_EQ(r.status, 0) << r.err;
    // --smallcaps hands otfprep a configuration of its own, and the run reports the one small
    // capital it found.
    EXPECT_NE(r.out.find(" --config tiny-smallcaps-smallcaps.cfg "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("with 1 small capitals"), std::string::npos) << r.out;
    EXPECT_NE(scratch_.read("small/tiny-smallcaps.mf").find("\"a.sc\""), std::string::npos);
    // That configuration file must not be left behind in the output folder.
    EXPECT_FALSE(scratch_.exists("small/tiny-smallcaps-smallcaps.cfg"));

    // Composed letters find their parts and the font's accented letters.
    copy_font("subset.otf");
    // The cork configuration needs accented letters; Aacute is built from the font's A and acute.
    r = kurvofont({"-c", "cork", "-o", "composed", "subset.otf"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Aacute (A + acute)"), std::string::npos) << r.out;
}

TEST_F(KurvofontSfnt, WhatBelongsToOneKindOfFontIsRefusedForTheOther) {
    copy_font("tiny.otf");
    // A minimal AFM placed beside the font lets the first case name an AFM for it.
    scratch_.write("tiny.afm", "StartFontMetrics 2.0\nEndFontMetrics\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {{"-o", "a", "tiny.otf", "tiny.afm"}, 1,
         "kurvofont: font file tiny.otf is an OpenType or TrueType font, which carries its own metrics (otfprep "
         "writes its AFM): name no AFM for it\n"},
        {{"-o", "b", "-f", "smcp", "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1"}, 1,
         "kurvofont: --index, --instance, --axis and -f are for OpenType and TrueType fonts, and "
         "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1 is none\n"},
    };
    // Each refusal exits with status 1 and prints exactly the one expected line on standard error.
    for (const Case& c : cases) {
        const RunResult r = kurvofont(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.message);
    }
    // A malformed --index is an argument error, with status 2 instead of 1.
    const RunResult usage = kurvofont({"--index", "first", "tiny.otf"});
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.err.find("argument --index: 'first' is no member number of a collection (0, 1, ...)"),
              std::string::npos)
        << usage.err;
    // A refused run creates no output folder.
    EXPECT_FALSE(scratch_.exists("a"));
    EXPECT_FALSE(scratch_.exists("b"));
}

TEST_F(KurvofontSfnt, AnOpenTypeFontInstallsAsATypeOneFontDoes) {
    copy_font("tiny.otf");
    // The home folder must exist before the install; with TEXMFHOME unset, the install goes into
    // home/texmf.
    fs::create_directories(scratch_.path("home"));
    const RunResult r = kurvofont({"-q", "-c", "textext", "--install", "tiny.otf"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("kurvofont: installed tiny-kurvo in " + scratch_.path("home/texmf").string()),
              std::string::npos)
        << r.out;
    // The METAFONT source goes under fonts/source/kurvo and the LaTeX font definition under
    // tex/latex/kurvo, both keyed by the family "kittiny".
    EXPECT_TRUE(scratch_.exists("home/texmf/fonts/source/kurvo/kittiny/tiny-kurvo.mf"));
    EXPECT_TRUE(scratch_.exists("home/texmf/tex/latex/kurvo/ot1kittiny-kurvo.fd"));
    EXPECT_EQ(kurvofont({"--uninstall", "tiny-kurvo"}).status, 0);
    // Uninstalling removes the whole texmf tree it created, not only the font's files.
    EXPECT_FALSE(scratch_.exists("home/texmf"));
}

}  // namespace
