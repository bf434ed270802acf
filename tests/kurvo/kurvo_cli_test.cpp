/*
 * Runs the kurvo binary in scratch folders and checks its exit status, its standard error and the
 * files it leaves behind. The cases cover the usage text, where options may stand, and how the
 * base name gives the .ps, .afm, .cfg and .mf names. They also cover refusals for missing inputs,
 * endless input, a full disk, a fatal stop inside a glyph, bad variant numbers and outputs that
 * would replace an input. Each error text begins with the banner; fatal messages follow it as a
 * line starting with "! ".
 */
#include <gtest/gtest.h>

#include "cli_runner.h"

using kit_test::run_program;
using kit_test::Scratch;

namespace {

// Every expected standard error here starts with this line, whether usage, a diagnostic or a fatal
// message follows it.
const std::string kBanner = "This is kurvo, version 2.0 (beta).\n";
const std::string kUsage =
    "Usage: kurvo <basename>\n"
    "         [-C] \"to create a MF file with curls\"\n"
    "         [-p <someps>[.ps]][-a <someafm>[.afm]]\n"
    "         [-m <somemf>[.mf]][-c <someconf>[.cfg]]\n";

// The size check comes first, so the offset given to compare cannot wrap below zero. For example,
// ends_with("ab", "abc") is false without any comparison.
bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// With no arguments at all, only the banner and usage reach standard error, nothing reaches
// standard output, and no file is made.
TEST(KurvoCommandLine, NoArgumentsGiveBannerAndUsage) {
    Scratch scratch;
    auto r = run_program("kurvo", {}, "", scratch.dir());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, kBanner + kUsage);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(scratch.files().empty());
}

TEST(KurvoCommandLine, UnknownOptionGivesDiagnosticThenUsage) {
    Scratch scratch;
    // The cases are an unknown option, and -p standing last without its argument. getopt's own
    // wording is not fixed here, so the test checks only that some text lies between the banner
    // and the usage. One Scratch serves both cases because neither run may create a file.
    for (std::vector<std::string> args : {std::vector<std::string>{"-x", "times"}, {"times", "-p"}}) {
        auto r = run_program("kurvo", args, "", scratch.dir());
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind(kBanner, 0), 0u);
        EXPECT_TRUE(ends_with(r.err, kUsage)) << r.err;
        EXPECT_GT(r.err.size(), kBanner.size() + kUsage.size()) << "getopt's diagnostic is missing";
        EXPECT_TRUE(scratch.files().empty());
    }
}

// Every file option is given but no base name, and that alone gives the plain usage text.
TEST(KurvoCommandLine, OptionsWithoutBaseNameGiveUsage) {
    Scratch scratch;
    auto r = run_program("kurvo", {"-p", "a", "-a", "b", "-m", "c", "-c", "d"}, "", scratch.dir());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, kBanner + kUsage);
    EXPECT_TRUE(scratch.files().empty());
}

// A font program with its dictionaries and no glyph, an empty AFM and
// configuration: a complete run that converts nothing.
const char* const kEmptyFontProgram = "/FontInfo 1 dict dup begin\nend\n2 index /CharStrings 0 dict dup begin\nend\n";

// Names ending in .ps get the font program with empty dictionaries, and every other name gets
// empty text. The size test keeps compare's offset in range, so a name that is just ".ps" also
// gets empty text.
void write_empty_inputs(const Scratch& scratch, const std::vector<std::string>& names) {
    for (const auto& name : names)
        scratch.write(name, name.size() > 3 && name.compare(name.size() - 3, 3, ".ps") == 0 ? kEmptyFontProgram : "");
}

// The first case joins -p to its value and puts every option before the base name, and the second
// puts them all after it. In both, -c text means text.cfg is read, and the output name still comes
// from the base name.
TEST(KurvoCommandLine, OptionsMayStandBeforeOrAfterTheBaseName) {
    for (std::vector<std::string> args : {std::vector<std::string>{"-ptimes", "-c", "text", "times"},
                                          {"times", "-p", "times", "-c", "text"}}) {
        Scratch scratch;
        write_empty_inputs(scratch, {"times.ps", "times.afm", "text.cfg"});
        auto r = run_program("kurvo", args, "", scratch.dir());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(scratch.exists("times.mf"));
    }
}

// times.pfa loses its extension, so times.ps, times.afm and times.cfg are read and times.mf is
// written.
TEST(KurvoCommandLine, BaseNameLosesItsExtension) {
    Scratch scratch;
    write_empty_inputs(scratch, {"times.ps", "times.afm", "times.cfg"});
    auto r = run_program("kurvo", {"times.pfa"}, "", scratch.dir());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(scratch.exists("times.mf"));
}

TEST(KurvoCommandLine, MetafontOutputName) {
    struct Case {
        const char* option;
        const char* file;
    };
    // A -m value that has an extension is used as it stands, and one without gets .mf. Either way
    // no times.mf appears.
    for (Case c : {Case{"out.new", "out.new"}, Case{"out", "out.mf"}}) {
        Scratch scratch;
        write_empty_inputs(scratch, {"times.ps", "times.afm", "times.cfg"});
        auto r = run_program("kurvo", {"-m", c.option, "times"}, "", scratch.dir());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(scratch.exists(c.file)) << c.file;
        EXPECT_FALSE(scratch.exists("times.mf"));
    }
}

TEST(KurvoCommandLine, BaseNameWithASecondPointStillGetsEveryExtension) {
    Scratch scratch;
    write_empty_inputs(scratch, {"times.new.ps", "times.new.afm", "times.new.cfg"});
    auto r = run_program("kurvo", {"times.new.pfa"}, "", scratch.dir());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(scratch.exists("times.new.mf"));
    EXPECT_EQ(scratch.read("times.new.ps"), kEmptyFontProgram);
}

// The configuration is the missing input, and the message names it. The second run gives -m
// keep.mf while its -c file is missing, and keep.mf keeps its earlier text.
TEST(KurvoCommandLine, AMissingInputLeavesTheOutputAsItWas) {
    Scratch scratch;
    write_empty_inputs(scratch, {"times.ps", "times.afm"});
    auto r = run_program("kurvo", {"times"}, "", scratch.dir());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, kBanner + "Cannot open times.cfg for reading\n");
    EXPECT_FALSE(scratch.exists("times.mf"));
    scratch.write("keep.mf", "an earlier conversion");
    r = run_program("kurvo", {"-c", "typo.cfg", "-m", "keep.mf", "times"}, "", scratch.dir());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, kBanner + "Cannot open typo.cfg for reading\n");
    EXPECT_EQ(scratch.read("keep.mf"), "an earlier conversion");
}

// A full disk is a failure, not a short file that passes for complete.
TEST(KurvoCommandLine, AFullDiskStopsTheRun) {
    Scratch scratch;
    write_empty_inputs(scratch, {"times.ps", "times.afm", "times.cfg"});
    // times.mf is a link to /dev/full, so every write fails with ENOSPC. The message's tail is the
    // system's text for that error.
    ASSERT_EQ(symlink("/dev/full", scratch.path("times.mf").c_str()), 0);
    auto r = run_program("kurvo", {"times"}, "", scratch.dir());
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(ends_with(r.err, "\n! Cannot write times.mf: No space left on device\n")) << r.err;
}

// An input that never ends is refused once it has outgrown any font, instead
// of filling the memory.
TEST(KurvoCommandLine, EndlessInputIsRefused) {
    Scratch scratch;
    write_empty_inputs(scratch, {"times.afm", "times.cfg"});
    // /dev/zero never ends. The run must stop at the 256 MiB limit named in the message and leave
    // no .mf behind.
    ASSERT_EQ(symlink("/dev/zero", scratch.path("times.ps").c_str()), 0);
    auto r = run_program("kurvo", {"times"}, "", scratch.dir());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, kBanner + "\n! times.ps is larger than 256 MiB: it is no input of a font\n");
    EXPECT_FALSE(scratch.exists("times.mf"));
}

TEST(KurvoCommandLine, MissingInputsAreOpenedInOrder) {
    Scratch scratch;
    // With no inputs at all, times.ps is named first. Once it exists, times.afm is named next.
    auto r = run_program("kurvo", {"times"}, "", scratch.dir());
    EXPECT_EQ(r.err, kBanner + "Cannot open times.ps for reading\n");
    scratch.write("times.ps", "");
    r = run_program("kurvo", {"times"}, "", scratch.dir());
    EXPECT_EQ(r.err, kBanner + "Cannot open times.afm for reading\n");
    EXPECT_FALSE(scratch.exists("times.mf"));
}

TEST(KurvoCommandLine, NeverWritesOverAnInput) {
    struct Case {
        std::vector<std::string> args;
        const char* victim;
    };
    // The cases are -m naming the AFM, -m naming the program, -m naming the file that -c conf
    // reads, and an .mf name that is a link to the AFM. Each run must fail with a message about
    // the output and leave all three inputs unchanged. The link is made in every case, but only
    // the last one uses it.
    for (const Case& c : {Case{{"-m", "times.afm", "times"}, "times.afm"},
                          Case{{"-m", "times.ps", "times"}, "times.ps"},
                          Case{{"-m", "conf.cfg", "-c", "conf", "times"}, "conf.cfg"},
                          Case{{"-m", "link.mf", "times"}, "times.afm"}}) {
        Scratch scratch;
        scratch.write("times.ps", "program");
        scratch.write("times.afm", "metrics");
        scratch.write("times.cfg", "config");
        scratch.write("conf.cfg", "config");
        ASSERT_EQ(symlink("times.afm", scratch.path("link.mf").c_str()), 0);
        auto r = run_program("kurvo", c.args, "", scratch.dir());
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("\n! The output "), std::string::npos) << r.err;
        EXPECT_EQ(scratch.read("times.ps"), "program");
        EXPECT_EQ(scratch.read("times.afm"), "metrics");
        EXPECT_EQ(scratch.read("conf.cfg"), "config");
        EXPECT_FALSE(scratch.exists("times.mf"));
    }
}

}  // namespace

// A fatal stop inside a glyph shows the message and leaves no METAFONT
// file.
TEST(KurvoCommandLine, FatalStopInsideAGlyphLeavesNoMf) {
    Scratch scratch;
    scratch.write("t.cfg", "C 65 ; N A ;\n");
    scratch.write("t.afm", "C 65 ; WX 500 ; N A ; B 0 0 400 700 ;\n");
    // The first rlineto takes the two numbers given to it, so the second rlineto finds an empty
    // stack. That stack underflow is the fatal stop.
    scratch.write("t.ps",
                  "/FontInfo 1 dict dup begin\n/ItalicAngle 0 def\nend readonly def\n"
                  "/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n"
                  "2 index /CharStrings 1 dict dup begin\n"
                  "/A { 0 500 hsbw 10 20 rmoveto 30 0 rlineto rlineto endchar } ND\nend\n");
    auto r = run_program("kurvo", {"t"}, "", scratch.dir());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("\n! stack underflow\n"), std::string::npos) << r.err;
    EXPECT_FALSE(scratch.exists("t.mf"));
}

namespace {

// -s and -e take numbers METAFONT reads; anything else stops before a file is read.
TEST(KurvoCommandLine, VariantNumbersAreChecked) {
    Scratch scratch;
    // The values tested are text that is no number, a number followed by more text, the lower
    // bound of -e itself, a negative number and nan. Each is refused with the banner and one
    // message, and no file appears in the scratch folder.
    for (const auto& [args, message] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"-s", "x", "times"}, "! kurvo: option -s takes a decimal number between -100 and 100, not 'x'\n"},
             {{"-s", ".1;end", "times"}, "! kurvo: option -s takes a decimal number between -100 and 100, not '.1;end'\n"},
             {{"-e", "0", "times"}, "! kurvo: option -e takes a decimal number above 0 and below 100, not '0'\n"},
             {{"-e", "-1.2", "times"}, "! kurvo: option -e takes a decimal number above 0 and below 100, not '-1.2'\n"},
             {{"-e", "nan", "times"}, "! kurvo: option -e takes a decimal number above 0 and below 100, not 'nan'\n"},
         }) {
        auto r = run_program("kurvo", args, "", scratch.dir());
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, kBanner + message);
        EXPECT_TRUE(scratch.files().empty());
    }
}

}  // namespace
