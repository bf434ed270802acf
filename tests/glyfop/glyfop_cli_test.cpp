// glyfop as a user runs it: banner, usage and console texts, every
// command-line form, the files it refuses to overwrite, and fixed memory.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "cli_runner.h"
#include "font_builder.h"

using kit_test::run_program;
using kit_test::Scratch;
using namespace fontbuilder;

namespace {

// Every run checked here writes this banner to stderr first, so the tests compare whole stderr
// texts by putting it in front of the rest.
const std::string kBanner = "This is glyfop, version: 1.0 (beta)\n";
const std::string kUsage = "Usage: glyfop [<somechr[.chr]|-] [<someps>[.ps]]\n";

// A .chr file and the decoded font program glyfop makes of it, written by
// hand.
const std::string kChr = "/Subrs 1 array\ndup 0 7 RD " + to_string(encrypt_charstring({166, 10, 11}, 4)) +
                         " NP\nND\nmark currentfile closefile\n";
// The listing glyfop is expected to write for kChr; each command-line form below must produce
// exactly these bytes.
const std::string kPs = "/Subrs 1 array\ndup 0 {  27 callsubr return }  NP\nND\nmark currentfile closefile\n";

// With no argument glyfop writes the banner and the usage, exits with 1 and creates no file, so
// the scratch directory stays empty.
TEST(GlyfopCommandLine, NoArgumentGivesBannerAndUsage) {
    Scratch scratch;
    auto r = run_program("glyfop", {}, "", scratch.dir());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, kBanner + kUsage);
    EXPECT_TRUE(scratch.files().empty());
}

TEST(GlyfopCommandLine, ConsoleOfACompleteRun) {
    Scratch scratch;
    scratch.write("font.chr", kChr);
    auto r = run_program("glyfop", {"font"}, "", scratch.dir());
    EXPECT_EQ(r.status, 0);
    // The scan phase takes "dup 0 7 R" (steps 0 to 8), " NP\nND\n" (9 to 15)
    // and the last line (16 to 42): dots at steps 0, 20 and 40.
    EXPECT_EQ(r.err, kBanner +
                         "  Conversion of charstring to postscript \n"
                         "  Copying inputfile until /Subrs entry \n"
                         " Decrypting charstring data now  (This may take a while...)\n"
                         "...\n"
                         "Conversion done\n");
    // All console text goes to stderr, so stdout stays empty even on success.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(scratch.read("font.ps"), kPs);
}

// from_stdin pipes kChr into standard input; an empty input means no input file is written, so
// afterwards only the output file should exist.
struct FormCase {
    std::vector<std::string> args;
    bool from_stdin;
    std::string input;   // file the input is in
    std::string output;  // file written
};

class GlyfopForms : public ::testing::TestWithParam<FormCase> {};

TEST_P(GlyfopForms, ReadAndWriteTheNamedFiles) {
    const FormCase& c = GetParam();
    Scratch scratch;
    if (!c.input.empty()) scratch.write(c.input, kChr);
    auto r = run_program("glyfop", c.args, c.from_stdin ? kChr : "", scratch.dir());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(scratch.read(c.output), kPs);
    // Counting the files shows nothing else was written: with an input file there are 2, otherwise
    // 1; for example {"-", "out"} reads stdin and leaves only out.ps.
    EXPECT_EQ(scratch.files().size(), c.input.empty() ? 1u : 2u);
}

// A first argument without an extension gets ".chr", a second gets ".ps", and a given extension is
// kept ("o.y"); the output defaults to the first name with ".ps" ("font.x" gives font.ps). "-"
// reads stdin only when a second argument follows; alone it is the file "-.chr". With three
// arguments the output is named after the first, as if no second were given.
INSTANTIATE_TEST_SUITE_P(
    Forms, GlyfopForms,
    ::testing::Values(FormCase{{"font"}, false, "font.chr", "font.ps"},
                      FormCase{{"font", "out"}, false, "font.chr", "out.ps"},
                      FormCase{{"-", "out"}, true, "", "out.ps"}, FormCase{{"-", "-"}, true, "", "-.ps"},
                      FormCase{{"-"}, false, "-.chr", "-.ps"},
                      FormCase{{"font", "out", "extra"}, false, "font.chr", "font.ps"},
                      FormCase{{"font.chr"}, false, "font.chr", "font.ps"},
                      FormCase{{"font.x"}, false, "font.x", "font.ps"},
                      FormCase{{"font.x", "o.y"}, false, "font.x", "o.y"}));

// Each form names an output that is also the input: "font.ps" alone, "font.chr" twice, and "font
// font.chr", where the ".chr" output already has its extension. Both files are reread after every
// run, so even a partial write would be seen.
TEST(GlyfopCommandLine, NeverWritesOverItsInput) {
    Scratch scratch;
    scratch.write("font.ps", kChr);
    scratch.write("font.chr", kChr);
    for (std::vector<std::string> args :
         {std::vector<std::string>{"font.ps"}, {"font.chr", "font.chr"}, {"font", "font.chr"}}) {
        auto r = run_program("glyfop", args, "", scratch.dir());
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind(kBanner + "\n! The output ", 0), 0u) << r.err;
        EXPECT_EQ(scratch.read("font.ps"), kChr);
        EXPECT_EQ(scratch.read("font.chr"), kChr);
    }
}

TEST(GlyfopCommandLine, NeverWritesOverItsStandardInput) {
    Scratch scratch;
    scratch.write("font.ps", kChr);
    // The shell redirects font.ps into stdin, and "$0" is the program path. The output "font"
    // becomes font.ps, the same file as stdin, and the refusal shows the check looks at the file
    // behind stdin, not only at the argument names.
    auto r = run_program("/bin/sh", {"-c", "\"$0\" - font < font.ps", kit_test::program_path("glyfop")}, "",
                         scratch.dir());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("\n! The output font.ps would overwrite the input (standard input)\n"), std::string::npos)
        << r.err;
    EXPECT_EQ(scratch.read("font.ps"), kChr);
}

TEST(GlyfopCommandLine, FilesThatCannotBeOpened) {
    Scratch scratch;
    scratch.write("font.chr", kChr);
    // The message names the file with ".chr" added, the name glyfop actually tried.
    auto r = run_program("glyfop", {"missing"}, "", scratch.dir());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, kBanner + "Cannot open missing.chr for reading\n");
    // The directory nodir does not exist, so opening the output fails; ".ps" is added to "out"
    // here too.
    r = run_program("glyfop", {"font", "nodir/out"}, "", scratch.dir());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, kBanner + "Cannot open nodir/out.ps for writing\n");
}

TEST(GlyfopCommandLine, StopsLeaveNoOutput) {
    Scratch scratch;
    // RD announces 9 bytes but only "abc" (3 bytes) follows, so the run stops part way, without
    // "Conversion done" and without leaving font.ps behind.
    scratch.write("font.chr", "/Subrs 1 array\ndup 0 9 RD abc");
    auto r = run_program("glyfop", {"font"}, "", scratch.dir());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("\n! Charstring of 9 bytes runs past the end of the input (3 left)\n"), std::string::npos);
    EXPECT_EQ(r.err.find("Conversion done"), std::string::npos);
    EXPECT_FALSE(scratch.exists("font.ps"));
}

// Inputs that are no complete font program, or cannot be read, and an
// output on a full disk: a message that names the file, status 1, and
// neither a hang nor endless output.
TEST(GlyfopCommandLine, BrokenInputsAndFullDisk) {
    Scratch scratch;
    scratch.write("font.chr", kChr);
    // cut.chr ends just before "ND\n", so it never reaches its "closefile" line.
    scratch.write("cut.chr", kChr.substr(0, kChr.find("ND\n")));
    std::filesystem::create_directory(scratch.path("folder.chr"));
    // /dev/zero never ends and holds no /Subrs line, so only the 1048576-byte limit ends the
    // search. Opening /dev/full works, but every write to it fails with "No space left on device".
    ASSERT_EQ(symlink("/dev/zero", scratch.path("zero.chr").c_str()), 0);
    ASSERT_EQ(symlink("/dev/full", scratch.path("full.ps").c_str()), 0);
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    for (const Case& c :
         {Case{{"cut.chr", "out"}, "! cut.chr ends inside its font program: no \"closefile\" after its charstrings"},
          Case{{"folder", "out"}, "! Cannot read folder.chr: Is a directory"},
          Case{{"zero", "out"}, "! zero.chr is no font program: no /Subrs or /CharStrings line in its first 1048576 bytes"},
          Case{{"font", "full"}, "! Cannot write full.ps: No space left on device"}}) {
        // The last argument is a time limit, checked through timed_out, so a hang on /dev/zero
        // fails the test instead of blocking it.
        auto r = run_program("glyfop", c.args, "", scratch.dir(), 20);
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.status, 1) << c.args[0];
        // The text after the first "\n!" must be exactly the message, so nothing may follow it.
        EXPECT_EQ(r.err.substr(r.err.find("\n!")), "\n" + c.message + "\n");
    }
    EXPECT_FALSE(scratch.exists("out.ps"));
}

// A real font's .chr cut short at every tenth of its length: refused.
TEST(GlyfopCommandLine, CutRealFontIsRefused) {
    Scratch scratch;
    // unclasp makes whole.chr from an installed font; the loop keeps k tenths of it, for example
    // 3000 of 10000 bytes for k = 3. A cut may fall inside a charstring, so either message counts
    // as a refusal.
    ASSERT_EQ(run_program("unclasp", {"/usr/share/fonts/type1/urw-base35/NimbusSans-Bold.t1", "whole"}, "",
                          scratch.dir())
                  .status,
              0);
    const std::string chr = scratch.read("whole.chr");
    for (int k = 1; k < 10; ++k) {
        scratch.write("cut.chr", chr.substr(0, chr.size() * k / 10));
        auto r = run_program("glyfop", {"cut.chr", "cut"}, "", scratch.dir());
        EXPECT_EQ(r.status, 1) << k;
        EXPECT_TRUE(r.err.find("\n! cut.chr ends inside its font program") != std::string::npos ||
                    r.err.find("\n! Charstring of ") != std::string::npos)
            << r.err;
    }
}

long peak_kilobytes(const std::vector<std::string>& args, const Scratch& scratch) {
    return kit_test::peak_kilobytes("glyfop", args, scratch.dir());
}

// The big font has 3000 glyphs of 200 segments each, against 10 small ones. The peak may exceed
// the small run's by less than 2000 KB, and an output of more than 5,000,000 bytes shows the big
// run really converted a large font.
TEST(GlyfopMemory, DoesNotGrowWithTheFont) {
    Scratch scratch;
    SyntheticOptions small;
    small.glyphs = 10;
    SyntheticOptions big;
    big.glyphs = 3000;
    big.segments = 200;
    scratch.write("small.chr", chr_file(synthetic_font(small)));
    scratch.write("big.chr", chr_file(synthetic_font(big)));
    const long base = peak_kilobytes({"small.chr", "small.ps"}, scratch);
    EXPECT_LT(peak_kilobytes({"big.chr", "big.ps"}, scratch), base + 2000);
    EXPECT_GT(scratch.read("big.ps").size(), 5u * 1000 * 1000);
}

}  // namespace
