#include <gtest/gtest.h>

#include <sys/stat.h>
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

#ifdef __SANITIZE_ADDRESS__
// AddressSanitizer's allocator keeps freed blocks for a while.
constexpr long kAllocatorOverhead = 2;
#else
constexpr long kAllocatorOverhead = 1;
#endif

// A font file beyond the size of any font (a sparse file, a pipe that goes
// on) is refused with the file's name and the cause, within a bounded
// memory, instead of being decoded whole into memory (a 1.5 GB sparse file
// took 2.1 GB and 13 s).
TEST(AfmgenCli, AFileBeyondAnyFontIsRefusedInBoundedMemory) {
    Scratch scratch;
    // The beginning of a font, so that the decoder would read on.
    const std::string t1 = fontbuilder::t1_file(small_font());
    const std::string head = t1.substr(0, t1.size() * 2 / 3);
    scratch.write("head.t1", head);
    scratch.write("sparse.pfb", head);
    std::filesystem::resize_file(scratch.path("sparse.pfb"), 1500u << 20);
    ASSERT_EQ(mkfifo(scratch.path("pipe.pfb").c_str(), 0600), 0);
    struct Case {
        std::string title;
        std::string command;  // for /bin/sh, with the program as $0
        std::string font;
        long most_kilobytes;
    };
    for (const Case& c :
         {Case{"sparse file", "exec /usr/bin/time -f %M -o rss \"$0\" sparse.pfb", "sparse.pfb", 64 << 10},
          Case{"pipe of 300 MiB",
               "{ cat head.t1; head -c 314572800 /dev/zero; } > pipe.pfb 2>/dev/null &"
               " exec /usr/bin/time -f %M -o rss \"$0\" pipe.pfb",
               "pipe.pfb", 320 << 10}}) {
        SCOPED_TRACE(c.title);
        const kit_test::RunResult r =
            run_program("/bin/sh", {"-c", c.command, kit_test::program_path("afmgen")}, "", scratch.dir());
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, std::string(kBanner) + "\n! " + c.font + " is larger than 256 MiB: it is no input of a font\n");
        EXPECT_FALSE(scratch.exists(c.font.substr(0, c.font.size() - 4) + ".afm"));
        // time's report: "Command exited with non-zero status 1", then the
        // peak memory in KiB.
        const std::string report = scratch.read("rss");
        const std::size_t last_line = report.rfind('\n', report.size() - 2);
        EXPECT_LT(std::stol(report.substr(last_line + 1)), c.most_kilobytes * kAllocatorOverhead) << report;
    }
}

}  // namespace
