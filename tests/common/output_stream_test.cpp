/*
 * Tests OutputStream, whose open() makes a stdio stream reachable through stream() and whose
 * finish() makes the written text the result. The parameterized test runs over five layouts of the
 * output name: a new file, an earlier file, a link to a file in another folder, a chain of two
 * links, and a link whose target does not exist yet. For each layout it snapshots the scratch
 * folder with state_of and entries before and after, and checks two things. An output dropped
 * without finish() leaves the entries, inode and content unchanged. After finish(), the file at
 * the end of the links holds the text and the name keeps its kind. Further tests cover FIFOs,
 * refused opens with their errno, and a stream in error that makes finish() fail.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "cli_runner.h"
#include "output_stream.h"

using kit_test::Scratch;
namespace fs = std::filesystem;

namespace {

// A snapshot of one path; the default values (exists false, inode 0, empty content) stand for a
// name that is missing.
struct State {
    bool exists = false;
    bool is_link = false;
    std::string content;
    ino_t inode = 0;
};

// lstat looks at the name itself, so exists and is_link describe a link rather than its target,
// while stat follows the links for inode and content; a dangling link therefore gives exists and
// is_link true with inode 0 and empty content.
State state_of(const fs::path& path) {
    State s;
    struct stat own;
    if (lstat(path.c_str(), &own) != 0) return s;
    s.exists = true;
    s.is_link = S_ISLNK(own.st_mode);
    struct stat followed;
    if (stat(path.c_str(), &followed) == 0) {
        s.inode = followed.st_ino;
        s.content = kit_test::read_file(path);
    }
    return s;
}

// Every entry of the folder and its subfolders.
std::vector<std::string> entries(const Scratch& scratch) {
    std::vector<std::string> names;
    // Links are listed as entries of their own, and names are relative to the scratch folder, so
    // they compare directly with Layout::written such as "fonts/real.mf"; sorting removes the
    // dependence on directory order.
    for (const auto& entry : fs::recursive_directory_iterator(scratch.dir()))
        names.push_back(entry.path().lexically_relative(scratch.dir()).string());
    std::sort(names.begin(), names.end());
    return names;
}

void write_text(OutputStream& out, const std::string& text) {
    // An ASSERT inside a void helper returns only from write_text, so the calling test goes on
    // after a short write.
    ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), out.stream()), text.size());
}

// How an output name can stand: the file it replaces, or the one a run
// writes through its symbolic links.
struct Layout {
    std::string title;
    // Run on the fresh scratch folder before any snapshot is taken.
    std::function<void(const Scratch&)> lay_out;
    std::string name;     // the output's name
    std::string written;  // the file that gets the content
};

class OutputStreamLayouts : public ::testing::TestWithParam<Layout> {};

TEST_P(OutputStreamLayouts, ChangeNothingUntilFinishedAndThenTheFileTheNameLeadsTo) {
    const Layout& layout = GetParam();
    Scratch scratch;
    layout.lay_out(scratch);
    // Both snapshots are taken before any OutputStream exists, so every later comparison is
    // against the untouched layout.
    const State name_before = state_of(scratch.path(layout.name));
    const State written_before = state_of(scratch.path(layout.written));
    const std::vector<std::string> entries_before = entries(scratch);
    {
        // Goes out of scope at the closing brace without finish(), which is the case of a run that
        // stops halfway.
        OutputStream dropped;
        ASSERT_TRUE(dropped.open(scratch.path(layout.name).string(), "w")) << std::strerror(errno);
        write_text(dropped, "half a result");
        // Flushing pushes the bytes out of stdio's buffer, so the check below would see them if
        // they had reached the target before finish().
        std::fflush(dropped.stream());
        EXPECT_EQ(state_of(scratch.path(layout.written)).content, written_before.content);
    }
    // Equal entries mean that nothing written so far was left behind under any name.
    EXPECT_EQ(entries(scratch), entries_before) << "a dropped output leaves no file";
    // The same inode shows that the earlier file was not replaced; for the layouts without an
    // earlier file both sides are 0.
    EXPECT_EQ(state_of(scratch.path(layout.written)).inode, written_before.inode);
    EXPECT_EQ(state_of(scratch.path(layout.written)).content, written_before.content);

    OutputStream out;
    ASSERT_TRUE(out.open(scratch.path(layout.name).string(), "w"));
    write_text(out, "complete result\n");
    EXPECT_EQ(out.finish(), 0);
    EXPECT_EQ(kit_test::read_file(scratch.path(layout.written)), "complete result\n");
    // finish() replaced the file at the end of the links, so out.mf is still a link in the link
    // layouts and still a plain file in the others.
    EXPECT_EQ(state_of(scratch.path(layout.name)).is_link, name_before.is_link);
    std::vector<std::string> expected = entries_before;
    // Only NewFile and LinkToNothingYet gain an entry: "out.mf" for the first and "fonts/new.mf"
    // for the second.
    if (!written_before.exists) expected.push_back(layout.written);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries(scratch), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, OutputStreamLayouts,
    ::testing::Values(
        Layout{"NewFile", [](const Scratch&) {}, "out.mf", "out.mf"},
        Layout{"EarlierFile", [](const Scratch& s) { s.write("out.mf", "earlier run\n"); }, "out.mf", "out.mf"},
        Layout{"LinkToAFileInAnotherFolder",
               [](const Scratch& s) {
                   s.write("fonts/real.mf", "earlier run\n");
                   // A relative link target is resolved from the link's own folder, here the
                   // scratch folder.
                   fs::create_symlink("fonts/real.mf", s.path("out.mf"));
               },
               "out.mf", "fonts/real.mf"},
        Layout{"ChainOfLinks",
               [](const Scratch& s) {
                   s.write("fonts/real.mf", "earlier run\n");
                   // The link in fonts points to "real.mf" relative to fonts, and out.mf points to
                   // it by absolute path, so reaching the file takes two hops.
                   fs::create_symlink("real.mf", s.path("fonts/link.mf"));
                   fs::create_symlink(s.path("fonts/link.mf"), s.path("out.mf"));
               },
               "out.mf", "fonts/real.mf"},
        Layout{"LinkToNothingYet",
               [](const Scratch& s) {
                   fs::create_directory(s.path("fonts"));
                   // The folder exists but fonts/new.mf does not, so finish() has to create the
                   // file at the link's target.
                   fs::create_symlink("fonts/new.mf", s.path("out.mf"));
               },
               "out.mf", "fonts/new.mf"}),
    [](const ::testing::TestParamInfo<Layout>& info) { return info.param.title; });

// A FIFO (and a link to one) is written as it stands: renamed onto, it would
// be replaced by a regular file, as a device such as /dev/null would.
TEST(OutputStream, WritesAFifoDirectly) {
    Scratch scratch;
    ASSERT_EQ(mkfifo(scratch.path("pipe").c_str(), 0600), 0);
    fs::create_symlink("pipe", scratch.path("link"));
    for (const std::string name : {"pipe", "link"}) {
        SCOPED_TRACE(name);
        std::string received;
        // Opening a FIFO blocks until its other end is opened too, so the reader has to run on its
        // own thread before out.open.
        std::thread reader([&] { received = kit_test::read_file(scratch.path("pipe")); });
        OutputStream out;
        ASSERT_TRUE(out.open(scratch.path(name).string(), "w"));
        write_text(out, "through the pipe\n");
        EXPECT_EQ(out.finish(), 0);
        // The join comes before the comparison, because received is only assigned when the reader
        // returns.
        reader.join();
        EXPECT_EQ(received, "through the pipe\n");
        struct stat s;
        ASSERT_EQ(stat(scratch.path("pipe").c_str(), &s), 0);
        // The pipe is still a FIFO, because it was written through rather than renamed onto.
        EXPECT_TRUE(S_ISFIFO(s.st_mode));
        EXPECT_EQ(entries(scratch), (std::vector<std::string>{"link", "pipe"}));
    }
}

// What a plain open cannot write is refused with its cause, and nothing is
// made.
TEST(OutputStream, RefusesWhatCannotBeWrittenWithTheCause) {
    Scratch scratch;
    fs::create_directory(scratch.path("folder"));
    scratch.write("file", "x");
    struct Case {
        std::string name;
        int error;
    };
    // Each name with the errno that a plain open gives for it: a missing folder, a folder, and a
    // file used as a folder.
    std::vector<Case> cases = {{"missing/out.mf", ENOENT}, {"folder", EISDIR}, {"file/out.mf", ENOTDIR}};
    if (geteuid() != 0) {  // permissions do not hold root back
        scratch.write("locked/out.mf", "earlier run\n");
        // A read-only file in a writable folder: a rename into the folder would be allowed here,
        // yet the open must still be refused.
        ASSERT_EQ(chmod(scratch.path("locked/out.mf").c_str(), 0444), 0);
        cases.push_back({"locked/out.mf", EACCES});
        scratch.write("closed/kept.mf", "x");
        // A folder without write permission, in which out.mf cannot be created.
        ASSERT_EQ(chmod(scratch.path("closed").c_str(), 0555), 0);
        cases.push_back({"closed/out.mf", EACCES});
    }
    const std::vector<std::string> before = entries(scratch);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OutputStream out;
        // errno is cleared first so that the check sees the value set by this open, not a value
        // left over from before.
        errno = 0;
        EXPECT_FALSE(out.open(scratch.path(c.name).string(), "w"));
        EXPECT_EQ(errno, c.error) << std::strerror(errno);
    }
    EXPECT_EQ(entries(scratch), before);
    // Write permission is given back to the folder so that its entries can be removed again.
    if (geteuid() != 0) ASSERT_EQ(chmod(scratch.path("closed").c_str(), 0755), 0);
}

// A failed write is reported by finish() with its cause, and the earlier
// file stays.
TEST(OutputStream, AFailedWriteKeepsTheEarlierFile) {
    Scratch scratch;
    scratch.write("out.mf", "earlier run\n");
    const State before = state_of(scratch.path("out.mf"));
    OutputStream out;
    ASSERT_TRUE(out.open(scratch.path("out.mf").string(), "w"));
    write_text(out, "part of a result");
    // A stream that has met a failure (as stdio marks a failed write).
    std::fgetc(out.stream());
    ASSERT_TRUE(std::ferror(out.stream()));
    EXPECT_NE(out.finish(), 0);
    // The earlier file keeps its inode and content, and the single entry shows that no partial
    // output was left beside it.
    EXPECT_EQ(state_of(scratch.path("out.mf")).inode, before.inode);
    EXPECT_EQ(scratch.read("out.mf"), "earlier run\n");
    EXPECT_EQ(entries(scratch), std::vector<std::string>{"out.mf"});
}

}  // namespace
