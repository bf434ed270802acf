/*
 * Tests StagedFile, which writes into a staging file of its own and puts the result in place of
 * the target only on commit(). The tests also cover replace_file, which stages and commits in one
 * call, and remove_staging_files_on_stop_signals. Unlike OutputStream, a StagedFile replaces a
 * link at the target name rather than writing through it. The signal test forks so that the signal
 * ends a child process, and then reads the child's status and the scratch folder from the parent.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "cli_runner.h"
#include "staged_file.h"

using kit_test::Scratch;

namespace {

// Mode bits of the name itself, without following links, including the setuid, setgid and sticky
// bits; the mask 07777 drops the file-type bits.
mode_t mode_bits(const std::filesystem::path& path) {
    struct stat s;
    EXPECT_EQ(lstat(path.c_str(), &s), 0);
    return s.st_mode & 07777;
}

TEST(StagedFile, ReplacesTheTargetOnlyOnCommitAndLeavesNoStagingFile) {
    Scratch scratch;
    scratch.write("out.mf", "earlier run\n");
    {
        // Destroyed at the closing brace without commit(), as a run that stops halfway would leave
        // it.
        StagedFile dropped(scratch.path("out.mf").string());
        dropped.write("half a result");
    }
    EXPECT_EQ(scratch.read("out.mf"), "earlier run\n");
    // One file in the folder means that no staging file was left beside out.mf.
    EXPECT_EQ(scratch.files().size(), 1u);

    StagedFile staged(scratch.path("out.mf").string());
    staged.write("complete result\n");
    EXPECT_EQ(scratch.read("out.mf"), "earlier run\n");
    staged.commit();
    EXPECT_EQ(scratch.read("out.mf"), "complete result\n");
    EXPECT_EQ(scratch.files().size(), 1u);
}

TEST(StagedFile, StagesUnderANewNameEachTimeAndReplacesALinkNotWhatItPointsTo) {
    Scratch scratch;
    scratch.write("victim", "not ours\n");
    ASSERT_EQ(symlink(scratch.path("victim").c_str(), scratch.path("out.sty").c_str()), 0);
    StagedFile first(scratch.path("out.sty").string());
    StagedFile second(scratch.path("out.sty").string());
    // Two StagedFile objects for the same target exist at once, and each must stage under its own
    // name.
    EXPECT_NE(first.staging_path(), second.staging_path());
    first.write("ours\n");
    first.commit();
    // commit() put a regular file in place of the link, so the file the link pointed to keeps its
    // content.
    EXPECT_EQ(scratch.read("victim"), "not ours\n");
    EXPECT_EQ(scratch.read("out.sty"), "ours\n");
}

TEST(StagedFile, KeepsTheReplacedFilesPermissionsAndGivesANewOneTheUmasks) {
    Scratch scratch;
    scratch.write("kept", "x");
    ASSERT_EQ(chmod(scratch.path("kept").c_str(), 0640), 0);
    // An existing file keeps its own permissions, 0640 here, rather than getting the ones the
    // umask gives.
    replace_file(scratch.path("kept").string(), "y");
    EXPECT_EQ(mode_bits(scratch.path("kept")), 0640u);

    // umask is process-wide, so the old mask is restored right after the call; with 022, a new
    // file gets 0666 & ~022 = 0644.
    const mode_t mask = umask(022);
    replace_file(scratch.path("new").string(), "z");
    umask(mask);
    EXPECT_EQ(mode_bits(scratch.path("new")), 0644u);
}

TEST(StagedFile, FailsWithTheCauseWhereTheFolderCannotBeWritten) {
    Scratch scratch;
    try {
        // The folder is missing, so the error must be ENOENT, and the message must name that
        // folder.
        replace_file(scratch.path("missing/out.mf").string(), "x");
        FAIL() << "no failure";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code().value(), ENOENT);
        EXPECT_NE(std::string(e.what()).find(scratch.path("missing").string()), std::string::npos);
    }
}

// A stop signal ends the program as it would have without the handler
// (the same signal for the shell's status) and removes the staging files of
// that moment; a signal that the program was started with ignored stays
// ignored.
TEST(StagedFile, StopSignalsRemoveTheStagingFilesAndStillEndTheProgram) {
    struct Case {
        int signal;
        bool ignored_at_start;
    };
    // SIGHUP appears twice: once with the default action and once ignored from the start.
    for (const Case c : {Case{SIGINT, false}, Case{SIGTERM, false}, Case{SIGHUP, false}, Case{SIGPIPE, false},
                         Case{SIGXFSZ, false}, Case{SIGHUP, true}}) {
        SCOPED_TRACE(strsignal(c.signal) + std::string(c.ignored_at_start ? ", ignored at the start" : ""));
        Scratch scratch;
        scratch.write("out.mf", "earlier run\n");
        // Forking lets the signal end a child process while the test itself keeps running.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // A zero core limit keeps SIGXFSZ from leaving a core file.
            const struct rlimit no_core = {0, 0};  // SIGXFSZ's default action dumps core
            setrlimit(RLIMIT_CORE, &no_core);
            // The ignore is set before the handlers are installed, which is the state of a program
            // started with the signal ignored.
            if (c.ignored_at_start) signal(c.signal, SIG_IGN);
            remove_staging_files_on_stop_signals();
            StagedFile first(scratch.path("out.mf").string());
            // second is never written, yet its staging file must go as well.
            StagedFile second(scratch.path("other.mf").string());
            first.write("half a result");
            raise(c.signal);
            // _exit skips the destructors that would remove the staging files; 3 files means
            // out.mf plus the two staging files.
            _exit(scratch.files().size() == 3 ? 0 : 3);  // only where the signal is ignored
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (c.ignored_at_start) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        } else {
            ASSERT_TRUE(WIFSIGNALED(status)) << status;
            // The child ended by the very signal it raised, as it would have with no handler
            // installed.
            EXPECT_EQ(WTERMSIG(status), c.signal);
            EXPECT_EQ(scratch.files().size(), 1u) << "a staging file is left";
        }
        // Whether the run was killed or went on, the target was never committed.
        EXPECT_EQ(scratch.read("out.mf"), "earlier run\n");
    }
}

}  // namespace
