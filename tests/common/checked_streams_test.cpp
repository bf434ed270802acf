// Failed reads and writes become the kit's fatal messages, named after the
// file, with the system's cause; a stream that did not fail passes.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "checked_streams.h"
#include "cli_runner.h"
#include "program_stop.h"

using kit_test::Scratch;

namespace {

// The console text of the stop that `body` makes, or "" when it makes none.
template <typename Body>
std::string stop_text(Body body) {
    // A ProgramStop must carry status 1. Its console text is returned so each test can compare the
    // whole message, newlines included.
    try {
        body();
    } catch (const ProgramStop& stop) {
        EXPECT_EQ(stop.status(), 1);
        return stop.console_text();
    }
    return "";
}

TEST(OutputFile, AFullDiskStopsAtTheCheckAfterTheWrite) {
    FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    OutputFile out(full, "fonts/x.chr");
    // No bytes have reached /dev/full yet, so the stream has no error and the first check passes.
    // The 131072 bytes below force a write that fails with ENOSPC.
    EXPECT_EQ(stop_text([&] { out.check(); }), "");
    // More than the stream buffer holds: the write reaches the file.
    const std::string text(1 << 17, 'x');
    std::fwrite(text.data(), 1, text.size(), full);
    EXPECT_EQ(stop_text([&] { out.check(); }), "\n! Cannot write fonts/x.chr: No space left on device\n");
    // close reports the same failure again after check has reported it.
    EXPECT_EQ(stop_text([&] { out.close(); }), "\n! Cannot write fonts/x.chr: No space left on device\n");
}

TEST(OutputFile, BufferedBytesThatCannotBeWrittenStopTheClose) {
    FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    // These few bytes stay in the stream's buffer, so check still finds no error. Only close,
    // which flushes them, meets the full device.
    std::fputs("a few bytes", full);
    OutputFile out(full, "x.ps");
    EXPECT_EQ(stop_text([&] { out.check(); }), "");
    EXPECT_EQ(stop_text([&] { out.close(); }), "\n! Cannot write x.ps: No space left on device\n");
}

TEST(OutputFile, ASuccessfulRunClosesQuietly) {
    Scratch scratch;
    const std::string name = scratch.path("out.chr").string();
    FILE* stream = std::fopen(name.c_str(), "w");
    ASSERT_NE(stream, nullptr);
    std::fputs("text", stream);
    OutputFile out(stream, "out.chr");
    EXPECT_EQ(stop_text([&] { out.check(); }), "");
    EXPECT_EQ(stop_text([&] { out.close(); }), "");
    EXPECT_EQ(scratch.read("out.chr"), "text");
}

TEST(CloseStream, GivesTheCauseOfTheFirstFailure) {
    FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    std::fputs("x", full);
    // close_stream returns the errno of the failure: ENOSPC from flushing to /dev/full, or 0 for a
    // stream that closes well.
    EXPECT_EQ(close_stream(full), ENOSPC);
    Scratch scratch;
    FILE* good = std::fopen(scratch.path("f").c_str(), "w");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(close_stream(good), 0);
}

TEST(CheckInput, AReadThatFailsStopsButTheEndDoesNot) {
    Scratch scratch;
    std::filesystem::create_directory(scratch.path("folder.chr"));
    // On Linux, opening a directory for reading succeeds, but the read fails with EISDIR and sets
    // the stream's error flag. check_input turns that flag into a stop.
    FILE* folder = std::fopen(scratch.path("folder.chr").c_str(), "r");
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(std::fgetc(folder), EOF);
    EXPECT_EQ(stop_text([&] { check_input(folder, "folder.chr"); }), "\n! Cannot read folder.chr: Is a directory\n");
    std::fclose(folder);

    scratch.write("empty", "");
    FILE* empty = std::fopen(scratch.path("empty").c_str(), "r");
    ASSERT_NE(empty, nullptr);
    // The empty file only reaches end of file, with no error flag, so check_input passes it.
    EXPECT_EQ(std::fgetc(empty), EOF);
    EXPECT_EQ(stop_text([&] { check_input(empty, "empty"); }), "");
    std::fclose(empty);
}

}  // namespace
