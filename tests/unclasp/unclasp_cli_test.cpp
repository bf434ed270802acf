// unclasp as a user runs it: banner and usage, every command-line form, the
// files it refuses to overwrite, and its fixed memory.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "cli_runner.h"
#include "font_builder.h"

using kit_test::run_program;
using kit_test::Scratch;
using namespace fontbuilder;

namespace {

// Every run writes this to standard error first, ahead of usage or any stop message, so the tests
// compare error text against it as a prefix.
const std::string kBanner = "This is unclasp, version: 1.0 (beta)\n";
const std::string kUsage = "Usage: unclasp [<somepfa>[.pfa]|-] [<somechr>[.chr]|-]\n";

// One glyph is enough: every form test only needs some complete font to decode.
FontDescription small_font() {
    FontDescription font;
    font.subrs = standard_subrs();
    Glyph a;
    a.name = "A";
    a.code = 65;
    a.charstring = assemble_charstring("0 600 hsbw 50 0 rmoveto 500 0 rlineto closepath endchar");
    font.glyphs = {a};
    return font;
}

// With no argument the run stops with status 1 before touching any file, so the scratch directory
// stays empty.
TEST(UnclaspCommandLine, NoArgumentGivesBannerAndUsage) {
    Scratch scratch;
    auto r = run_program("unclasp", {}, "", scratch.dir());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, kBanner + kUsage);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(scratch.files().empty());
}

// One command line: its arguments, whether the PFA is fed on standard input, and the file the
// output should land in ("" when it goes to standard output).
struct FormCase {
    std::vector<std::string> args;
    bool from_stdin;
    std::string output;  // file written, or "" for standard output
};

class UnclaspForms : public ::testing::TestWithParam<FormCase> {};

TEST_P(UnclaspForms, ReadAndWriteTheNamedFiles) {
    const FormCase& c = GetParam();
    const FontDescription font = small_font();
    const std::string pfa = pfa_file(font);
    const std::string chr = chr_file(font);
    Scratch scratch;
    scratch.write("font.pfa", pfa);
    scratch.write("font.t1", t1_file(font));
    auto r = run_program("unclasp", c.args, c.from_stdin ? pfa : "", scratch.dir());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, kBanner);
    const std::string written = c.output.empty() ? r.out : scratch.read(c.output);
    // Only the prefix is compared, because decoding a PFA writes its trailer after the "closefile"
    // line, so the output can be longer than chr.
    EXPECT_EQ(written.substr(0, chr.size()), chr);
    if (!c.output.empty()) {
        EXPECT_EQ(r.out, "");
    }
    // Nothing else is written; the inputs are untouched.
    std::size_t expected_files = 2 + (c.output.empty() ? 0 : 1);
    // font.pfa and font.t1 plus the one output file; any stray file left by a run fails here.
    EXPECT_EQ(scratch.files().size(), expected_files);
    EXPECT_EQ(scratch.read("font.pfa"), pfa);
}

// The cases fix the naming rules: ".pfa" is added to an input without extension, and an output
// without one gets ".chr" ("out.x" is kept). With one argument the output is named after the
// input, its extension replaced ("font.t1" gives "font.chr", "-" gives "-.chr"). With three
// arguments the second is not used and the output is named after the input as well.
INSTANTIATE_TEST_SUITE_P(
    Forms, UnclaspForms,
    ::testing::Values(FormCase{{"font"}, false, "font.chr"}, FormCase{{"font", "out"}, false, "out.chr"},
                      FormCase{{"-", "-"}, true, ""}, FormCase{{"font", "-"}, false, ""},
                      FormCase{{"-"}, true, "-.chr"}, FormCase{{"font", "out", "extra"}, false, "font.chr"},
                      FormCase{{"font.pfa"}, false, "font.chr"}, FormCase{{"font.t1"}, false, "font.chr"},
                      FormCase{{"font.t1", "out.x"}, false, "out.x"}, FormCase{{"-", "o"}, true, "o.chr"}));

// Each argument list makes the output the input itself: by the same name, by ".chr" replacing the
// extension, by a third argument that leaves the output named after the input, or through a hard
// link. The run must stop before writing anything.
TEST(UnclaspCommandLine, NeverWritesOverItsInput) {
    Scratch scratch;
    const std::string pfa = pfa_file(small_font());
    scratch.write("font.chr", pfa);
    scratch.write("font.pfa", pfa);
    // link.chr shares font.pfa's file, so only a check of file identity, not of names, can catch
    // it.
    ASSERT_EQ(link(scratch.path("font.pfa").c_str(), scratch.path("link.chr").c_str()), 0);
    for (std::vector<std::string> args : {std::vector<std::string>{"font.chr"},
                                          {"font.pfa", "font.pfa"},
                                          {"font", "font.pfa"},
                                          {"font.pfa", "link"},
                                          {"font.chr", "out", "x"}}) {
        auto r = run_program("unclasp", args, "", scratch.dir());
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_EQ(r.err.rfind(kBanner + "\n! The output ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("would overwrite the input"), std::string::npos) << r.err;
        EXPECT_EQ(scratch.read("font.chr"), pfa);
        EXPECT_EQ(scratch.read("font.pfa"), pfa);
    }
}

// The shell redirects standard input from a file, so the output (font.pfa, or "-.chr" as the
// default for "-") is the very file being read.
TEST(UnclaspCommandLine, NeverWritesOverItsStandardInput) {
    Scratch scratch;
    const std::string pfa = pfa_file(small_font());
    scratch.write("font.pfa", pfa);
    scratch.write("-.chr", pfa);
    for (const char* command : {"\"$0\" - font.pfa < font.pfa", "\"$0\" - < -.chr"}) {
        // In an "sh -c" script, "$0" is the first argument after the script, here the program's
        // path.
        auto r = run_program("/bin/sh", {"-c", command, kit_test::program_path("unclasp")}, "", scratch.dir());
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_NE(r.err.find("\n! The output "), std::string::npos) << r.err;
        EXPECT_EQ(scratch.read("font.pfa"), pfa);
        EXPECT_EQ(scratch.read("-.chr"), pfa);
    }
}

// Open failures have no leading "\n! " in their message, and the names they show already carry the
// added extensions.
TEST(UnclaspCommandLine, FilesThatCannotBeOpened) {
    Scratch scratch;
    scratch.write("font.pfa", "x\n");
    auto r = run_program("unclasp", {"missing"}, "", scratch.dir());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, kBanner + "Cannot open missing.pfa for reading\n");
    r = run_program("unclasp", {"font", "nodir/out"}, "", scratch.dir());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, kBanner + "Cannot open nodir/out.chr for writing\n");
}

// A real font cut short, at the place of the first report and at every
// twentieth of its length: status 1 and a message that names the file.
TEST(UnclaspBrokenInput, CutRealFontIsRefused) {
    const std::string font = kit_test::read_file("/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.t1");
    std::vector<std::size_t> cuts = {13352};
    // Cuts at k/20 of the length for k from 0 to 19, so the whole font is never given; k = 0 gives
    // an empty input.
    for (int k = 0; k < 20; ++k) cuts.push_back(font.size() * k / 20);
    Scratch scratch;
    for (std::size_t cut : cuts) {
        SCOPED_TRACE(cut);
        scratch.write("cut.t1", font.substr(0, cut));
        auto r = run_program("unclasp", {"cut.t1"}, "", scratch.dir());
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind(kBanner + "\n! cut.t1 ", 0), 0u) << r.err;
    }
    // Read from standard input, the file is called "standard input" in the message, which counts
    // the encrypted bytes that were present.
    auto r = run_program("unclasp", {"-", "out"}, font.substr(0, 13352), scratch.dir());
    EXPECT_EQ(r.err, kBanner + "\n! standard input ends inside its encrypted part: no \"closefile\" in its 12444 bytes\n");
}

// Files that are no font, and files that cannot be read or written.
TEST(UnclaspBrokenInput, NoFontUnreadableInputAndFullDisk) {
    Scratch scratch;
    const std::string pfa = pfa_file(small_font());
    scratch.write("font.pfa", pfa);
    scratch.write("empty.pfa", "");
    // The explicit length is needed because the literal holds zero bytes, which would otherwise
    // end the string.
    scratch.write("image.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    // A directory named folder.pfa can be opened but fails on reading.
    std::filesystem::create_directory(scratch.path("folder.pfa"));
    // Every write to full.chr goes to /dev/full and fails with "No space left on device".
    ASSERT_EQ(symlink("/dev/full", scratch.path("full.chr").c_str()), 0);
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    for (const Case& c : {Case{{"empty"}, "! empty.pfa is not a Type 1 font: it is empty"},
                          Case{{"image.png", "out"}, "! image.png is not a Type 1 font: it does not begin with \"%!\""},
                          Case{{"folder.pfa", "out"}, "! Cannot read folder.pfa: Is a directory"},
                          Case{{"font", "full"}, "! Cannot write full.chr: No space left on device"}}) {
        auto r = run_program("unclasp", c.args, "", scratch.dir());
        EXPECT_EQ(r.status, 1) << c.args[0];
        EXPECT_EQ(r.err, kBanner + "\n" + c.message + "\n");
    }
    // The shell points standard output at /dev/full, so the failure is reported for "standard
    // output".
    auto r = run_program("/bin/sh", {"-c", "\"$0\" font - > /dev/full", kit_test::program_path("unclasp")}, "",
                         scratch.dir());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, kBanner + "\n! Cannot write standard output: No space left on device\n");
}

// Peak memory (kB) of a run, from /usr/bin/time.
long peak_kilobytes(const std::vector<std::string>& args, const Scratch& scratch) {
    return kit_test::peak_kilobytes("unclasp", args, scratch.dir());
}

// Both big files (over 5 MB as PFA) must peak at under 2000 kB above the small font's run, so
// memory must not grow with the input; the first megabyte of the PFA and PFB outputs must also
// agree.
TEST(UnclaspMemory, DoesNotGrowWithTheFont) {
    Scratch scratch;
    SyntheticOptions small;
    small.glyphs = 10;
    SyntheticOptions big;
    big.glyphs = 3000;
    big.segments = 200;
    const FontDescription big_font = synthetic_font(big);
    scratch.write("small.pfa", pfa_file(synthetic_font(small)));
    scratch.write("big.pfa", pfa_file(big_font));
    scratch.write("big.pfb", pfb_file(big_font));
    ASSERT_GT(scratch.read("big.pfa").size(), 5u * 1000 * 1000);
    const long base = peak_kilobytes({"small.pfa", "small.chr"}, scratch);
    EXPECT_LT(peak_kilobytes({"big.pfa", "big.chr"}, scratch), base + 2000);
    EXPECT_LT(peak_kilobytes({"big.pfb", "big2.chr"}, scratch), base + 2000);
    EXPECT_EQ(scratch.read("big.chr").substr(0, 1000000), scratch.read("big2.chr").substr(0, 1000000));
}

}  // namespace
