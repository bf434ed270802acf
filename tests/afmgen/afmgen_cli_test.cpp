#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "cli_runner.h"
#include "font_builder.h"

namespace {

using kit_test::run_program;
using kit_test::Scratch;

const char kBanner[] = "This is afmgen, version: 1.0\n";

fontbuilder::FontDescription small_font() {
    fontbuilder::FontDescription font;
    fontbuilder::Glyph a;
    a.name = "A";
    a.code = 65;
    a.charstring = fontbuilder::assemble_charstring("0 500 hsbw 0 0 rmoveto 400 700 rlineto closepath endchar");
    font.glyphs = {a};
    return font;
}

TEST(AfmgenCli, UsageWithoutAFont) {
    Scratch scratch;
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"a", "b", "c"}}) {
        const kit_test::RunResult r = run_program("afmgen", args, "", scratch.dir());
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, std::string(kBanner) + "Usage: afmgen <somefont>[.pfb|.pfa|.t1|.chr|.ps] [<someafm>[.afm]|-]\n");
        EXPECT_EQ(r.out, "");
    }
}

TEST(AfmgenCli, OutputBesideTheFontNamedOrOnStandardOutput) {
    Scratch scratch;
    scratch.write("Font.pfb", fontbuilder::pfb_file(small_font()));

    kit_test::RunResult r = run_program("afmgen", {"Font"}, "", scratch.dir());  // .pfb by default
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, std::string(kBanner) + "  Metrics of Font.pfb written to Font.afm\n");
    const std::string afm = scratch.read("Font.afm");
    EXPECT_EQ(afm.rfind("StartFontMetrics 2.0\n", 0), 0u);
    EXPECT_NE(afm.find("C 65 ; WX 500 ; N A ; B 0 0 400 700 ;\n"), std::string::npos);

    r = run_program("afmgen", {"Font.pfb", "metrics"}, "", scratch.dir());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(scratch.read("metrics.afm"), afm);

    r = run_program("afmgen", {"Font.pfb", "-"}, "", scratch.dir());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, afm);
    EXPECT_EQ(r.err, std::string(kBanner) + "  Metrics of Font.pfb written to standard output\n");
}

TEST(AfmgenCli, FailuresLeaveNoAfmAndNoInputOverwritten) {
    Scratch scratch;
    kit_test::RunResult r = run_program("afmgen", {"missing.pfb"}, "", scratch.dir());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string(kBanner) + "Cannot open missing.pfb for reading\n");
    EXPECT_FALSE(scratch.exists("missing.afm"));

    scratch.write("font.ps", "not a font program\n");
    r = run_program("afmgen", {"font.ps", "font.ps"}, "", scratch.dir());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("! The output font.ps would overwrite the input font.ps"), std::string::npos) << r.err;
    EXPECT_EQ(scratch.read("font.ps"), "not a font program\n");

    // A font that cannot be measured leaves an earlier AFM as it was.
    scratch.write("font.afm", "earlier\n");
    r = run_program("afmgen", {"font.ps"}, "", scratch.dir());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("! The font program font.ps has no /CharStrings line: it holds no glyphs"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(scratch.read("font.afm"), "earlier\n");
}

// A write that fails removes nothing: not the name of a device (which the
// output may be, as root /dev/full itself), not a link to one.
TEST(AfmgenCli, AFailedWriteRemovesNothing) {
    Scratch scratch;
    scratch.write("Font.pfb", fontbuilder::pfb_file(small_font()));
    ASSERT_EQ(symlink("/dev/full", scratch.path("full.afm").c_str()), 0);
    const kit_test::RunResult r = run_program("afmgen", {"Font", "full"}, "", scratch.dir());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string(kBanner) + "\n! Cannot write full.afm: No space left on device\n");
    EXPECT_TRUE(std::filesystem::is_symlink(scratch.path("full.afm")));
}

}  // namespace
