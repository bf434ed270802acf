/*
 * Tests the tools' shared helpers. with_default_extension adds an extension only to names that
 * have none, and open_file opens the extended name or throws ProgramStop with status 1 and a
 * message. run_program turns ProgramStop, fatal and std::bad_alloc into text on standard error and
 * an exit status, which Capture collects per case. same_file tells whether two names lead to the
 * same file.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <new>

#include "capture.h"
#include "cli_runner.h"
#include "program_stop.h"
#include "tool_support.h"

using kit_test::Capture;
using kit_test::Scratch;

namespace {

// One case: a name, the extension to add, and the expected result.
struct ExtensionCase {
    const char* name;
    const char* extension;
    const char* expected;
};

class DefaultExtension : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(DefaultExtension, IsAddedOnlyToNamesWithoutOne) {
    const ExtensionCase& c = GetParam();
    EXPECT_EQ(with_default_extension(c.name, c.extension), c.expected);
}

// Only '/' separates folders here: a dot in "fonts.new/" does not count, but dots before a
// backslash or after a colon do, and a trailing dot counts as an extension; the empty name gives
// the extension alone.
INSTANTIATE_TEST_SUITE_P(
    Names, DefaultExtension,
    ::testing::Values(ExtensionCase{"times", ".afm", "times.afm"},
                      ExtensionCase{"times.x", ".afm", "times.x"},
                      ExtensionCase{"times.", ".afm", "times."},
                      ExtensionCase{"fonts.new/times", ".afm", "fonts.new/times.afm"},
                      ExtensionCase{"..\\times", ".afm", "..\\times"},
                      ExtensionCase{"a:b.c\\d", ".mf", "a:b.c\\d"},
                      ExtensionCase{"", ".afm", ".afm"},
                      ExtensionCase{"dir.d/sub/f.ps", ".chr", "dir.d/sub/f.ps"}));

TEST(OpenFile, OpensTheExtendedName) {
    Scratch scratch;
    scratch.write("times.afm", "x");
    const std::string name = scratch.path("times").string();
    // open_file appends ".afm", so the name "times" opens times.afm.
    FILE* f = open_file(name.c_str(), ".afm", "r");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fgetc(f), 'x');
    std::fclose(f);
}

TEST(OpenFile, FailureNamesTheExtendedFileAndStopsWithStatus1) {
    Scratch scratch;
    const std::string missing = scratch.path("nodir/times").string();
    struct Case {
        const char* mode;
        const char* word;
    };
    // The folder is missing, so every mode fails; a mode starting with "r" is reported as reading
    // and a mode starting with "w" as writing.
    for (Case c : {Case{"r", "reading"}, Case{"rb", "reading"}, Case{"w", "writing"}, Case{"wb", "writing"}}) {
        try {
            open_file(missing.c_str(), ".mf", c.mode);
            FAIL() << "open_file returned";
        } catch (const ProgramStop& stop) {
            EXPECT_EQ(stop.status(), 1);
            EXPECT_EQ(stop.console_text(), "Cannot open " + missing + ".mf for " + c.word + "\n");
        }
    }
}

// A program's stops: fatal messages with and without a context, other stops
// with their own text and status, running out of memory; the text goes to
// standard error after what was said before.
TEST(RunProgram, WritesTheStopsTextAndReturnsItsStatus) {
    struct Case {
        std::function<int()> body;
        int status;
        std::string console;
    };
    // A body that only throws or calls fatal is given "-> int" so that it fits
    // std::function<int()>; fatal puts a newline before its message and appends the context after
    // it.
    const Case cases[] = {
        {[] { return 0; }, 0, ""},
        {[]() -> int { fatal("! stop"); }, 1, "\n! stop\n"},
        {[]() -> int { fatal("! stop", "line\n   ^n\n"); }, 1, "\n! stop\nline\n   ^n\n"},
        {[]() -> int {
             std::fputs("Usage: x\n", stderr);
             throw ProgramStop(1, "");
         },
         1, "Usage: x\n"},
        {[]() -> int { throw ProgramStop(3, "said\n"); }, 3, "said\n"},
        {[]() -> int { throw std::bad_alloc(); }, 1, "\n! out of memory\n"},
    };
    for (const Case& c : cases) {
        // A new Capture for each case, so each case's text is compared on its own.
        Capture err;
        EXPECT_EQ(run_program(c.body), c.status);
        EXPECT_EQ(err.text(), c.console);
    }
}

TEST(SameFile, EqualNamesLinksAndDistinctFiles) {
    Scratch scratch;
    scratch.write("a.afm", "a");
    scratch.write("b.afm", "b");
    const std::string a = scratch.path("a.afm").string();
    const std::string b = scratch.path("b.afm").string();
    const std::string link = scratch.path("l.mf").string();
    ASSERT_EQ(symlink(a.c_str(), link.c_str()), 0);
    EXPECT_TRUE(same_file(a, a));
    // Reaching the same file through a link or through a "./" in the path counts as the same file;
    // a name with no file behind it does not.
    EXPECT_TRUE(same_file(link, a));
    EXPECT_TRUE(same_file(scratch.path("./a.afm").string(), a));
    EXPECT_FALSE(same_file(a, b));
    EXPECT_FALSE(same_file(scratch.path("new.mf").string(), a));
}

}  // namespace
