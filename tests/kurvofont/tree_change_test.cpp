// Changing a TeX tree without TeX: the checked paths, the change that lands
// whole or not at all, the lock that keeps concurrent installs from losing
// fonts, and the stop signals around them.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "child_process.h"
#include "cli_runner.h"
#include "install_plan.h"
#include "road_error.h"
#include "tex_tree.h"

using namespace kurvofont;
using kit_test::Scratch;
namespace fs = std::filesystem;

namespace {

// A font in the family named by folder, with the TeX name base-kurvo; fonts that share a folder
// share that family's LaTeX files, which the rollback and concurrent cases rely on.
InstalledFont font_named(const std::string& base, const std::string& folder, const std::string& series) {
    return {base + "-kurvo", base, folder, folder + "-kurvo", "Kit", "OT1", series, "n", "/fonts/" + base + ".pfb"};
}

// The contents written for the METAFONT source, the TFM and kurvobas.mf in every install here.
const FontFiles kFiles{"mf\n", "tfm\n", "kurvobas\n"};

// Every file and folder below `folder`, by relative path.
std::set<std::string> entries(const fs::path& folder) {
    // A missing folder gives an empty set, which is how the cases see that the last uninstall
    // removed the tree.
    std::set<std::string> found;
    if (!fs::exists(folder)) return found;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        found.insert(fs::relative(e.path(), folder).string() + (e.is_directory() && !e.is_symlink() ? "/" : ""));
    return found;
}

void install(const std::string& tree_folder, const InstalledFont& font, const SignalWatch& watch) {
    // The lock comes first and is held through load, plan and apply, so no other process can read
    // the record between this one's read and its write; it may also make the tree's folder, so the
    // TexTree is built after it.
    const TreeLock lock(tree_folder, watch, stderr);
    const TexTree tree(tree_folder);
    TreeChange change = plan_install(load_record(tree), font, kFiles);
    // A tree folder the lock made is recorded as made, so uninstalling the last font removes the
    // tree itself.
    if (lock.made_folder()) change.made_folders.push_back(".");
    apply_change(tree, std::move(change), watch);
}

void uninstall(const std::string& tree_folder, const std::string& tex_name, const SignalWatch& watch) {
    const TreeLock lock(tree_folder, watch, stderr);
    const TexTree tree(tree_folder);
    // The same order as install: the lock is taken, then the record is loaded under it.
    apply_change(tree, plan_uninstall(load_record(tree), {tex_name}), watch);
}

TEST(TexTree, PathsLeadOnlyIntoTheTreeAndOnlyThroughItsOwnFolders) {
    Scratch scratch;
    // fonts is a real folder, tex is a link out of the tree, and file is a plain file, so each
    // kind of path component gets met.
    fs::create_directories(scratch.path("tree/fonts"));
    fs::create_directories(scratch.path("outside"));
    fs::create_directory_symlink(scratch.path("outside"), scratch.path("tree/tex"));
    scratch.write("tree/file", "x");
    const TexTree tree(scratch.path("tree").string());
    EXPECT_EQ(tree.path_of("fonts/a.tfm"), scratch.path("tree/fonts/a.tfm").string());
    EXPECT_EQ(tree.path_of("."), scratch.path("tree").string());
    // Parent steps, absolute and empty paths, doubled or trailing slashes, a ./ prefix and a
    // newline are each refused.
    for (const char* bad : {"../x", "fonts/../../x", "/etc/passwd", "", "fonts//a", "fonts/", "./a", "a\nb"})
        EXPECT_THROW(tree.path_of(bad), RoadError) << bad;
    try {
        tree.path_of("tex/latex/kurvo/x.sty");
        ADD_FAILURE() << "a path through a link";
    } catch (const RoadError& e) {
        // The error names the link by its full path.
        EXPECT_NE(std::string(e.what()).find(scratch.path("tree/tex").string() + " of the TeX tree is a symbolic link"),
                  std::string::npos)
            << e.what();
    }
    // A plain file in the middle of a path is refused as well.
    EXPECT_THROW(tree.path_of("file/x"), RoadError);
    // A link is no file whose content counts.
    fs::create_symlink(scratch.path("outside"), scratch.path("tree/fonts/link.tfm"));
    EXPECT_FALSE(tree.content_of("fonts/link.tfm").has_value());
    // holds still reports the link as present, while content_of gives it no content.
    EXPECT_TRUE(tree.holds("fonts/link.tfm"));
}

TEST(TreeChange, LandsWholeAndWritesTheRecordLast) {
    Scratch scratch;
    const std::string folder = scratch.path("tree").string();
    const SignalWatch watch;
    install(folder, font_named("kit", "kittest", "m"), watch);
    // The install makes every folder from the tree down, including the one that holds the record
    // under fonts/source/kurvo.
    EXPECT_EQ(entries(folder), (std::set<std::string>{
                                   "fonts/", "fonts/source/", "fonts/source/kurvo/", "fonts/source/kurvo/kittest/",
                                   "fonts/source/kurvo/kittest/kit-kurvo.mf", "fonts/source/kurvo/kurvofont-installed.txt",
                                   "fonts/tfm/", "fonts/tfm/kurvo/", "fonts/tfm/kurvo/kittest/",
                                   "fonts/tfm/kurvo/kittest/kit-kurvo.tfm", "metafont/", "metafont/kurvo/",
                                   "metafont/kurvo/kurvobas.mf", "tex/", "tex/latex/", "tex/latex/kurvo/",
                                   "tex/latex/kurvo/kittest-kurvo.sty", "tex/latex/kurvo/ot1kittest-kurvo.fd"}));
    const InstallRecord record = load_record(TexTree(folder));
    ASSERT_EQ(record.fonts.size(), 1u);
    // The lock made the tree folder, so "." is the first made folder.
    EXPECT_EQ(record.made_folders.front(), ".");
    uninstall(folder, "kit-kurvo", watch);
    // Uninstalling the only font removes every file and each made folder, the tree's own included.
    EXPECT_FALSE(fs::exists(folder));
}

TEST(TreeChange, AFailureBeforeTheRecordPutsBackWhatLandedAndRemovesTheFoldersItMade) {
    Scratch scratch;
    const std::string folder = scratch.path("tree").string();
    const SignalWatch watch;
    install(folder, font_named("kit", "kittest", "m"), watch);
    const TexTree tree(folder);
    const std::string fd_before = *tree.content_of("tex/latex/kurvo/ot1kittest-kurvo.fd");
    const std::string record_before = *tree.content_of(kRecordPath);
    // A folder where the new member's TFM goes: its rename fails after the
    // METAFONT file and the family's files have landed.
    fs::create_directories(scratch.path("tree/fonts/tfm/kurvo/kittest/kitb-kurvo.tfm/in the way"));
    // The listing is taken with the obstacle in place, since the rollback must leave it there too.
    const std::set<std::string> before = entries(folder);
    TreeChange change = plan_install(load_record(tree), font_named("kitb", "kittest", "b"), kFiles);
    // And a new folder for a file of its own.
    change.writes["fonts/new/folder/x.tfm"] = "x";
    try {
        apply_change(tree, std::move(change), watch);
        FAIL() << "no failure";
    } catch (const RoadError& e) {
        EXPECT_NE(std::string(e.what()).find("the tree is as it was"), std::string::npos) << e.what();
    }
    // Each landed file is put back, and the new folders, fonts/new/folder among them, are gone.
    EXPECT_EQ(entries(folder), before);
    EXPECT_EQ(*tree.content_of("tex/latex/kurvo/ot1kittest-kurvo.fd"), fd_before);
    // The record is written last and was never reached, so its content is unchanged.
    EXPECT_EQ(*tree.content_of(kRecordPath), record_before);
}

TEST(TreeChange, AStopSignalBeforeTheChangeLandsLeavesTheTreeAsItWas) {
    Scratch scratch;
    const std::string folder = scratch.path("tree").string();
    const SignalWatch watch;
    install(folder, font_named("kit", "kittest", "m"), watch);
    const std::set<std::string> before = entries(folder);
    const TexTree tree(folder);
    raise(SIGINT);  // blocked by the watch: pending until it looks
    try {
        // The signal is already pending, so the case expects Interrupted carrying SIGINT and a
        // tree with nothing landed.
        apply_change(tree, plan_install(load_record(tree), font_named("kitb", "kittest", "b"), kFiles), watch);
        FAIL() << "the signal was not taken";
    } catch (const Interrupted& stop) {
        EXPECT_EQ(stop.signal, SIGINT);
    }
    EXPECT_EQ(entries(folder), before);
}

TEST(SignalWatch, AWatchInsideAnotherLeavesAPendingStopToTheOuterOne) {
    const SignalWatch outer;
    {
        const SignalWatch inner;
        // SIGTERM is still pending when the inner watch ends, and the outer watch's check then
        // throws for it.
        raise(SIGTERM);
    }
    EXPECT_THROW(outer.check(), Interrupted);
}

TEST(TreeChange, AFileReplacedByALinkIsReplacedAndWhatTheLinkPointsToIsNotTouched) {
    Scratch scratch;
    const std::string folder = scratch.path("tree").string();
    const SignalWatch watch;
    install(folder, font_named("kit", "kittest", "m"), watch);
    scratch.write("victim.sty", "% the victim's\n");
    // The installed .sty is swapped for a link to a file outside the tree.
    fs::remove(scratch.path("tree/tex/latex/kurvo/kittest-kurvo.sty"));
    fs::create_symlink(scratch.path("victim.sty"), scratch.path("tree/tex/latex/kurvo/kittest-kurvo.sty"));
    // Installing the family's next member rewrites that .sty: the link itself is replaced by a
    // file, and the file it pointed to keeps its content.
    install(folder, font_named("kitb", "kittest", "b"), watch);
    EXPECT_EQ(scratch.read("victim.sty"), "% the victim's\n");
    EXPECT_FALSE(fs::is_symlink(scratch.path("tree/tex/latex/kurvo/kittest-kurvo.sty")));
    // Removed, a link goes, not the file it points to.
    fs::remove(scratch.path("tree/fonts/tfm/kurvo/kittest/kitb-kurvo.tfm"));
    fs::create_symlink(scratch.path("victim.sty"), scratch.path("tree/fonts/tfm/kurvo/kittest/kitb-kurvo.tfm"));
    // Uninstalling removes the link at the TFM path, and the file it points to remains.
    uninstall(folder, "kitb-kurvo", watch);
    EXPECT_EQ(scratch.read("victim.sty"), "% the victim's\n");
    EXPECT_FALSE(fs::exists(scratch.path("tree/fonts/tfm/kurvo/kittest/kitb-kurvo.tfm")));
}

// Three processes install and uninstall fonts of their own into one tree,
// round after round; the record must then match the tree exactly.
TEST(TreeLock, ConcurrentInstallsAndUninstallsLoseNothing) {
    Scratch scratch;
    const std::string folder = scratch.path("tree").string();
    // Each process runs twenty rounds and uninstalls its font after every round but the last, so
    // all three end up installed.
    const int kProcesses = 3, kRounds = 20;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        // Each child runs its rounds in its own process; the parent only collects them.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int status = 0;
            try {
                const SignalWatch watch;
                // Two families, so that processes share the LaTeX files of one.
                const std::string folder_name = p == 2 ? "other" : "kittest";
                // kit0 and kit1 both fall in kittest, with series m and b, so they rewrite the
                // same family files; kit2 has the other family to itself.
                const std::string series = p == 0 ? "m" : "b";
                for (int round = 0; round < kRounds; ++round) {
                    const InstalledFont font = font_named("kit" + std::to_string(p), folder_name, series);
                    install(folder, font, watch);
                    if (round + 1 < kRounds) uninstall(folder, font.tex_name, watch);
                }
            } catch (const std::exception& e) {
                std::fprintf(stderr, "process %d: %s\n", p, e.what());
                status = 1;
            }
            // _exit ends the child without atexit handlers or static destructors, so the forked
            // copy of the test runner does not run its own exit path.
            _exit(status);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // Every child must have finished all its rounds without an error.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const TexTree tree(folder);
    const InstallRecord record = load_record(tree);
    std::set<std::string> names;
    for (const InstalledFont& f : record.fonts) names.insert(f.tex_name);
    // The record holds each process's font exactly once, so none was lost to a write made from a
    // stale record.
    EXPECT_EQ(names, (std::set<std::string>{"kit0-kurvo", "kit1-kurvo", "kit2-kurvo"}));
    std::set<std::string> files;
    for (const std::string& e : entries(folder))
        if (e.back() != '/') files.insert(e);
    std::set<std::string> expected = owned_files(record);
    expected.insert(kRecordPath);
    // The files on disk are exactly those the record owns plus the record itself: nothing stray
    // and nothing missing.
    EXPECT_EQ(files, expected);
    // The shared family file still names kit1, even though kit0's rounds rewrote it in turn.
    EXPECT_NE(tree.content_of("tex/latex/kurvo/ot1kittest-kurvo.fd")->find("kit1-kurvo"), std::string::npos);
    const SignalWatch watch;
    for (const std::string& name : names) uninstall(folder, name, watch);
    // The record kept the tree folder as made by the first install, so the last uninstall removes
    // it.
    EXPECT_FALSE(fs::exists(folder));
}

}  // namespace
