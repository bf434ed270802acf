// kurvofont --install and --uninstall on a small font of the test font
// builder, with the real kpsewhich, mf and mktexlsr, in a home folder of the
// test's own (TEXMFHOME is $HOME/texmf there): where the files go, what a
// second install and an uninstall leave, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>

#include "cli_runner.h"
#include "font_builder.h"

using kit_test::read_file;
using kit_test::RunResult;
using kit_test::Scratch;
namespace fs = std::filesystem;

namespace {

// These paths are relative to the tree, and the tests compare listings and console messages
// against them, so a change in where the install puts its files must be made here too.
const std::string kMf = "fonts/source/kurvo/kittest/kit-kurvo.mf";
const std::string kTfm = "fonts/tfm/kurvo/kittest/kit-kurvo.tfm";
const std::string kBase = "metafont/kurvo/kurvobas.mf";
const std::string kFd = "tex/latex/kurvo/ot1kittest-kurvo.fd";
const std::string kSty = "tex/latex/kurvo/kittest-kurvo.sty";
// This is the record of installed fonts. Later tests read it, rewrite it and restore it. As the
// tests show, it holds a "family <name>" entry and a "  source <font file>" line for each
// installed font.
const std::string kRecord = "fonts/source/kurvo/kurvofont-installed.txt";

class KurvofontInstall : public ::testing::Test {
protected:
    // Each test starts from a fresh scratch folder that holds work/kit.pfb with kit.afm beside it,
    // plus an empty home/. There is no home/texmf, so the first install has to create the tree.
    void SetUp() override {
        fontbuilder::SyntheticOptions options;
        options.glyphs = 20;
        options.kerns = 5;
        options.segments = 4;
        const fontbuilder::FontDescription font = fontbuilder::synthetic_font(options);
        scratch_.write("work/kit.pfb", fontbuilder::pfb_file(font));
        // The AFM text is kept so that a test can make variants from it, such as the bold member
        // or other.afm.
        afm_ = fontbuilder::afm_file(font);
        scratch_.write("work/kit.afm", afm_);
        fs::create_directories(scratch_.path("home"));
    }

    // kurvofont in work/, with HOME at home/ and TEXMFHOME from it.
    RunResult kurvofont(const std::vector<std::string>& args, const std::vector<std::string>& environment = {}) const {
        // TEXMFHOME and TEXMFVAR are removed so that the runner's own settings cannot redirect the
        // install. With only HOME set, the tree is $HOME/texmf.
        std::vector<std::string> command = {"-u", "TEXMFHOME", "-u", "TEXMFVAR", "HOME=" + home()};
        // Extra environment words come before the program path, so env applies them (for example
        // another "-u" or "VAR=") instead of passing them to kurvofont.
        command.insert(command.end(), environment.begin(), environment.end());
        command.push_back(kit_test::program_path("kurvofont"));
        // The test font has few glyphs: without -c it would keep its own
        // encoding; the text configuration gives the family an OT1 package.
        const bool has_configuration = std::find(args.begin(), args.end(), "-c") != args.end();
        // rfind(..., 0) == 0 tests for a prefix, so both "--uninstall" and "--uninstall=TREE"
        // count as an uninstall and get no -c.
        const bool uninstalls = !args.empty() && args[0].rfind("--uninstall", 0) == 0;
        // For example, {"-q", "--install", "kit.pfb"} runs "kurvofont -c textext -q --install
        // kit.pfb", while {"-q", "-c", "cork", ...} is passed on unchanged.
        if (!has_configuration && !uninstalls) command.insert(command.end(), {"-c", "textext"});
        command.insert(command.end(), args.begin(), args.end());
        // The program runs in work/, so the relative kit.pfb resolves there and the conversion's
        // output folder kit-kurvo lands there.
        return kit_test::run_program("/usr/bin/env", command, "", scratch_.path("work"));
    }

    std::string home() const { return scratch_.path("home").string(); }
    // This is the tree the tests expect the install to use when only HOME is set.
    std::string tree() const { return home() + "/texmf"; }

    // The files and folders below `folder`, by relative path.
    static std::vector<std::string> entries(const fs::path& folder) {
        std::vector<std::string> found;
        // A missing folder gives an empty list, so a test can check that an uninstall removed the
        // whole tree by comparing with {}.
        if (!fs::exists(folder)) return found;
        for (const auto& e : fs::recursive_directory_iterator(folder))
            found.push_back(fs::relative(e.path(), folder).string() + (e.is_directory() ? "/" : ""));
        // Sorting makes the order stable, so the listing can be compared with a literal vector.
        std::sort(found.begin(), found.end());
        return found;
    }

    std::string in_tree(const std::string& relative) const { return read_file(tree() + "/" + relative); }

    Scratch scratch_;
    std::string afm_;
};

TEST_F(KurvofontInstall, PutsTheFontWhereTexAndMetafontSearchAndSaysHowToUseIt) {
    const RunResult r = kurvofont({"-q", "--install", "kit.pfb"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The exact listing shows that the install writes the five font files and the record, and
    // nothing else: no ls-R and no stray folders.
    EXPECT_EQ(entries(tree()),
              (std::vector<std::string>{"fonts/", "fonts/source/", "fonts/source/kurvo/", "fonts/source/kurvo/kittest/",
                                        kMf, kRecord, "fonts/tfm/", "fonts/tfm/kurvo/", "fonts/tfm/kurvo/kittest/",
                                        kTfm, "metafont/", "metafont/kurvo/", kBase, "tex/", "tex/latex/",
                                        "tex/latex/kurvo/", kSty, kFd}));
    // The installed files are byte-for-byte copies of the conversion output in work/kit-kurvo, and
    // the base file is the shared mf/kurvobas.mf from the sources.
    EXPECT_EQ(in_tree(kMf), scratch_.read("work/kit-kurvo/kit.mf"));
    EXPECT_EQ(in_tree(kTfm), scratch_.read("work/kit-kurvo/kit.tfm"));
    EXPECT_EQ(in_tree(kBase), read_file(kit_test::source_path("mf/kurvobas.mf")));
    EXPECT_NE(in_tree(kFd).find("\\DeclareFontShape{OT1}{kittest-kurvo}{m}{n}{<-> kit-kurvo}{}\n"), std::string::npos);
    // The text is taken from "kurvofont: installed" on, so the comparison covers only the closing
    // report. It lists each file, how to use the font in plain TeX and in LaTeX, and the uninstall
    // command.
    const std::string said = r.out.substr(r.out.find("kurvofont: installed"));
    EXPECT_EQ(said,
              "kurvofont: installed kit-kurvo in " + tree() + ":\n"
              "    " + kMf + "\n    " + kTfm + "\n    " + kBase + "\n    " + kSty + "\n    " + kFd + "\n"
              "Plain TeX: \\font\\x=kit-kurvo\n"
              "LaTeX: \\usepackage{kittest-kurvo} (family kittest-kurvo, OT1, series m, shape n)\n"
              "dvips, dvipng and xdvi have mktexpk make its PK files from kit-kurvo.mf at the resolution they need.\n"
              "To remove it: kurvofont --uninstall kit-kurvo\n");
    // TeX finds it from any folder.
    const RunResult found = kit_test::run_program(
        "/usr/bin/env", {"-u", "TEXMFHOME", "HOME=" + home(), "kpsewhich", "kit-kurvo.tfm", "kurvobas.mf"}, "", "/");
    // kpsewhich runs from "/" with only HOME set, so it can find the files only through the home
    // tree and not through the working folder.
    EXPECT_EQ(found.out, tree() + "/" + kTfm + "\n" + tree() + "/" + kBase + "\n");

    // The output folder keeps its own names; nothing else lands in work/.
    EXPECT_TRUE(scratch_.exists("work/kit-kurvo/kit.600pk"));
    std::vector<std::string> work;
    for (const auto& e : fs::directory_iterator(scratch_.path("work"))) work.push_back(e.path().filename().string());
    std::sort(work.begin(), work.end());
    EXPECT_EQ(work, (std::vector<std::string>{"kit-kurvo", "kit.afm", "kit.pfb"}));
}

TEST_F(KurvofontInstall, InstallingAgainReplacesAndUninstallingLeavesTheTreeAsItWas) {
    // The tree is there before, with a file of the user's in a folder the install uses.
    scratch_.write("home/texmf/tex/latex/mine.sty", "% mine\n");
    ASSERT_EQ(kurvofont({"-q", "--install", "kit.pfb"}).status, 0);
    // A PK file mktexpk made of the first install, which a second one makes stale.
    scratch_.write("home/texmf/fonts/pk/ljfour/kurvo/kittest/kit-kurvo.600pk", "old raster");
    scratch_.write("home/texmf/fonts/pk/ljfour/kurvo/kittest/kit-kurvo-x.600pk", "another font's");

    // The cork configuration switches the family to T1. The OT1 .fd file must go, and the .sty,
    // .fd and .mf files must all change together.
    const RunResult again = kurvofont({"-q", "-c", "cork", "--install", "kit.pfb"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.out.find("(removed 1 PK file of the earlier install)"), std::string::npos) << again.out;
    EXPECT_FALSE(scratch_.exists("home/texmf/fonts/pk/ljfour/kurvo/kittest/kit-kurvo.600pk"));
    EXPECT_TRUE(scratch_.exists("home/texmf/fonts/pk/ljfour/kurvo/kittest/kit-kurvo-x.600pk"));
    // Now in T1: the OT1 definitions are gone, the package loads T1.
    EXPECT_FALSE(scratch_.exists("home/texmf/" + kFd));
    EXPECT_NE(in_tree("tex/latex/kurvo/t1kittest-kurvo.fd").find("{T1}{kittest-kurvo}{m}{n}{<-> kit-kurvo}"),
              std::string::npos);
    EXPECT_NE(in_tree(kSty).find("\\RequirePackage[T1]{fontenc}\n"), std::string::npos);
    EXPECT_EQ(in_tree(kMf), scratch_.read("work/kit-kurvo/kit.mf"));
    EXPECT_NE(in_tree(kMf).find("font_coding_scheme := \"T1\";"), std::string::npos);

    // After this step the only PK files left are kit-kurvo's. The new 300 dpi one shows that the
    // uninstall removes every resolution, and its report counts exactly 1.
    fs::remove(scratch_.path("home/texmf/fonts/pk/ljfour/kurvo/kittest/kit-kurvo-x.600pk"));
    scratch_.write("home/texmf/fonts/pk/ljfour/kurvo/kittest/kit-kurvo.300pk", "raster");
    const RunResult gone = kurvofont({"--uninstall", "kit-kurvo"});
    ASSERT_EQ(gone.status, 0) << gone.err;
    EXPECT_EQ(gone.out, "kurvofont: removed kit-kurvo from " + tree() + "\n    " + kMf + "\n    " + kTfm + "\n    " +
                            kBase + "\n    " + kSty + "\n    tex/latex/kurvo/t1kittest-kurvo.fd\n"
                            "    and 1 PK file that mktexpk had made\n");
    // All the kurvo and pk folders are gone, but texmf/tex/latex stays because mine.sty is still
    // in it.
    EXPECT_EQ(entries(home()), (std::vector<std::string>{"texmf/", "texmf/tex/", "texmf/tex/latex/",
                                                         "texmf/tex/latex/mine.sty"}));

    // Installed by the base name too, and into no tree before: all goes.
    fs::remove_all(tree());
    ASSERT_EQ(kurvofont({"-q", "--install", "kit.pfb"}).status, 0);
    ASSERT_EQ(kurvofont({"--uninstall", "kit"}).status, 0);
    EXPECT_EQ(entries(home()), std::vector<std::string>{});
}

TEST_F(KurvofontInstall, MembersOfAFamilyShareItsLatexFiles) {
    std::string bold = afm_;
    // 14 is the length of "Weight Regular". The bold member uses the same font program with this
    // one AFM change, so it falls in the same family with series b.
    bold.replace(bold.find("Weight Regular"), 14, "Weight Bold");
    scratch_.write("work/kitb.afm", bold);
    fs::copy_file(scratch_.path("work/kit.pfb"), scratch_.path("work/kitb.pfb"));
    ASSERT_EQ(kurvofont({"-q", "--install", "kit.pfb"}).status, 0);
    ASSERT_EQ(kurvofont({"-q", "--install", "kitb.pfb"}).status, 0);
    const std::string fd = in_tree(kFd);
    EXPECT_NE(fd.find("{OT1}{kittest-kurvo}{m}{n}{<-> kit-kurvo}{}\n"), std::string::npos) << fd;
    EXPECT_NE(fd.find("{OT1}{kittest-kurvo}{b}{n}{<-> kitb-kurvo}{}\n"), std::string::npos) << fd;
    // While a b member exists, the bx series is substituted by b; without one it falls back to m,
    // as checked after the uninstall below.
    EXPECT_NE(fd.find("{OT1}{kittest-kurvo}{bx}{n}{<-> ssub * kittest-kurvo/b/n}{}\n"), std::string::npos) << fd;

    // Another font for a place the family has filled is refused.
    const RunResult same = kurvofont({"-q", "-n", "kit2", "--install", "kit.pfb"});
    EXPECT_EQ(same.status, 1);
    EXPECT_NE(same.err.find("kurvofont: the LaTeX family kittest-kurvo has a font in OT1, series m, shape n already: "
                            "kit-kurvo (from " + scratch_.path("work/kit.pfb").string() +
                            "); remove it first with kurvofont --uninstall kit-kurvo."),
              std::string::npos)
        << same.err;
    // The refusal comes before anything is written to the tree, so no TFM of kit2 appears.
    EXPECT_FALSE(scratch_.exists("home/texmf/fonts/tfm/kurvo/kittest/kit2-kurvo.tfm"));

    // Without the bold member the family's bold is its medium again.
    ASSERT_EQ(kurvofont({"--uninstall", "kitb-kurvo"}).status, 0);
    EXPECT_EQ(in_tree(kFd).find("kitb-kurvo"), std::string::npos);
    EXPECT_NE(in_tree(kFd).find("{bx}{n}{<-> ssub * kittest-kurvo/m/n}"), std::string::npos);
    // The shared base file stays because kit-kurvo is still installed.
    EXPECT_TRUE(scratch_.exists("home/texmf/" + kBase));
}

TEST_F(KurvofontInstall, ANameOrFileOfAnotherFontIsRefusedUnlessForced) {
    // A TFM of the TeX name elsewhere in the installation: refused before converting.
    scratch_.write("home/texmf/fonts/tfm/public/other/kit-kurvo.tfm", "other");
    const RunResult taken = kurvofont({"-q", "--install", "kit.pfb"});
    EXPECT_EQ(taken.status, 1);
    EXPECT_EQ(taken.err, "kurvofont: the TeX name kit-kurvo is another font's: " + tree() +
                             "/fonts/tfm/public/other/kit-kurvo.tfm. Nothing was converted or installed; choose "
                             "another base name with -n, or give --force to install all the same.\n");
    EXPECT_FALSE(scratch_.exists("work/kit-kurvo"));
    const RunResult forced = kurvofont({"-q", "--force", "--install", "kit.pfb"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_NE(forced.err.find("kurvofont: warning: the TeX name kit-kurvo is another font's: "), std::string::npos);
    // The uninstall removes only what its record lists, so the other font's TFM is left with its
    // content.
    ASSERT_EQ(kurvofont({"--uninstall", "kit-kurvo"}).status, 0);
    EXPECT_EQ(scratch_.read("home/texmf/fonts/tfm/public/other/kit-kurvo.tfm"), "other");
    fs::remove_all(tree());

    // A file of the user's where the install would write: kept, unless forced.
    scratch_.write("home/texmf/" + kFd, "% my own\n");
    const RunResult there = kurvofont({"-q", "--install", "kit.pfb"});
    EXPECT_EQ(there.status, 1);
    EXPECT_NE(there.err.find("kurvofont: files of the install are there already and are not kurvofont's: " + tree() +
                             "/" + kFd + ". Nothing was installed"),
              std::string::npos)
        << there.err;
    EXPECT_EQ(in_tree(kFd), "% my own\n");
    // No .mf file appears, so the check of existing files comes before any file is written.
    EXPECT_FALSE(scratch_.exists("home/texmf/" + kMf));
    EXPECT_EQ(kurvofont({"-q", "--force", "--install", "kit.pfb"}).status, 0);
    EXPECT_NE(in_tree(kFd).find("kit-kurvo"), std::string::npos);
}

TEST_F(KurvofontInstall, NamedTreesTheirDatabaseAndWhatUninstallCannotFind) {
    // The space in the folder name checks that a tree path with a space works both for mktexlsr
    // and in the messages.
    const std::string other = scratch_.path("other tree").string();
    fs::create_directories(other);
    // Running mktexlsr gives the tree an ls-R database, which the install and uninstall must keep
    // current.
    const RunResult lsr = kit_test::run_program("/usr/bin/mktexlsr", {other}, "", "/");
    ASSERT_EQ(lsr.status, 0) << lsr.err;
    const RunResult r = kurvofont({"-q", "--install=" + other, "kit.pfb"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The tree's ls-R lists the new files.
    const std::string database = read_file(other + "/ls-R");
    EXPECT_NE(database.find("kit-kurvo.tfm"), std::string::npos);
    EXPECT_NE(database.find("kurvobas.mf"), std::string::npos);
    // TeX does not search that tree: the install says so.
    EXPECT_NE(r.err.find("kurvofont: warning: TeX does not find kit-kurvo.tfm: " + other +
                         " is none of the trees TeX searches (TEXMFHOME=" + other + " makes it one)"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.out.find("To remove it: kurvofont --uninstall=" + other + " kit-kurvo\n"), std::string::npos);

    // The refusal lists the fonts that are installed in that tree, to help with a mistyped name.
    const RunResult unknown = kurvofont({"--uninstall=" + other, "kat-kurvo"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.err, "kurvofont: no font kat-kurvo is installed in " + other +
                               "; installed there: kit-kurvo. Nothing was removed.\n");
    // The home tree has no record, so the message says it holds none of kurvofont's fonts instead
    // of listing names.
    const RunResult home_tree = kurvofont({"--uninstall", "kit-kurvo"});
    EXPECT_EQ(home_tree.status, 1);
    EXPECT_EQ(home_tree.err, "kurvofont: no font kit-kurvo is installed in " + tree() +
                                 " (it holds none of kurvofont's fonts). Nothing was removed.\n");

    ASSERT_EQ(kurvofont({"--uninstall=" + other, "kit-kurvo"}).status, 0);
    // Only ls-R is left, and the next line checks that it no longer lists kit-kurvo.
    EXPECT_EQ(entries(other), std::vector<std::string>{"ls-R"});
    EXPECT_EQ(read_file(other + "/ls-R").find("kit-kurvo"), std::string::npos);

    // A tree given as the next word reads as the font.
    const RunResult folder = kurvofont({"--install", other, "kit.pfb"});
    EXPECT_EQ(folder.status, 1);
    EXPECT_EQ(folder.err, "kurvofont: font file " + other +
                              " is a folder (a tree for --install goes after '=': --install=" + other + ")\n");
}

// A record that others could write into steers nothing outside the tree:
// values that climb out, and a folder of the tree that is a link.
TEST_F(KurvofontInstall, ACraftedRecordOrALinkedFolderChangesNothingOutsideTheTree) {
    ASSERT_EQ(kurvofont({"-q", "--install", "kit.pfb"}).status, 0);
    scratch_.write("home/victim/important.sty", "% keep me\n");
    const std::string record = in_tree(kRecord);
    std::string crafted = record;
    // 20 is the length of "family kittest-kurvo". The entry is replaced by a family with "../"
    // parts that leads out of the family's folder toward home/victim.
    crafted.replace(crafted.find("family kittest-kurvo"), 20, "family ../../../victim/important");
    scratch_.write("home/texmf/" + kRecord, crafted);
    // Both an uninstall and a new install under another name read the record, and each must reject
    // the damaged entry before touching any file.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--uninstall", "kit-kurvo"}, std::vector<std::string>{"-q", "-n", "kat", "--install", "kit.pfb"}}) {
        const RunResult r = kurvofont(args);
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_NE(r.err.find("the record " + tree() + "/" + kRecord + " of the installed fonts is damaged: the entry "
                             "of kit-kurvo is wrong (family is not the folder's)"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(scratch_.read("home/victim/important.sty"), "% keep me\n");
        EXPECT_TRUE(scratch_.exists("home/texmf/" + kMf));
    }

    // The family's TFM folder moved out of the tree and linked back in.
    scratch_.write("home/texmf/" + kRecord, record);
    fs::rename(scratch_.path("home/texmf/fonts/tfm/kurvo/kittest"), scratch_.path("home/victim/kittest"));
    fs::create_directory_symlink(scratch_.path("home/victim/kittest"),
                                 scratch_.path("home/texmf/fonts/tfm/kurvo/kittest"));
    const RunResult linked = kurvofont({"--uninstall", "kit-kurvo"});
    EXPECT_EQ(linked.status, 1);
    EXPECT_NE(linked.err.find(tree() + "/fonts/tfm/kurvo/kittest of the TeX tree is a symbolic link"),
              std::string::npos)
        << linked.err;
    EXPECT_TRUE(scratch_.exists("home/victim/kittest/kit-kurvo.tfm"));
    EXPECT_TRUE(scratch_.exists("home/texmf/" + kMf));
    // The refusal happens before any removal: the TFM outside, the .mf file inside and the record
    // are all unchanged.
    EXPECT_EQ(in_tree(kRecord), record);
}

// Links planted at the names where the old install staged its files, and a
// file of the install replaced by a link, redirect no write.
TEST_F(KurvofontInstall, PlantedLinksRedirectNoWrite) {
    ASSERT_EQ(kurvofont({"-q", "--install", "kit.pfb"}).status, 0);
    scratch_.write("home/victim/file", "% keep me\n");
    const fs::path victim = scratch_.path("home/victim/file");
    // Each install file name plus ".kurvofont-new" becomes a link to the victim. Writing to those
    // names by following links would overwrite it.
    for (const std::string& file : {kMf, kTfm, kBase, kSty, kFd, kRecord})
        fs::create_symlink(victim, scratch_.path("home/texmf/" + file + ".kurvofont-new"));
    fs::remove(scratch_.path("home/texmf/" + kSty));
    // The installed .sty itself is now a link to the victim, so replacing it must swap out the
    // link and not write through it.
    fs::create_symlink(victim, scratch_.path("home/texmf/" + kSty));
    const RunResult again = kurvofont({"-q", "-c", "cork", "--install", "kit.pfb"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(scratch_.read("home/victim/file"), "% keep me\n");
    // After the second install, the .sty is a regular file with the T1 content, and the victim
    // still reads "% keep me".
    EXPECT_FALSE(fs::is_symlink(scratch_.path("home/texmf/" + kSty)));
    EXPECT_NE(in_tree(kSty).find("\\RequirePackage[T1]{fontenc}"), std::string::npos);
}

// An install that fails half-way leaves the tree as it was: no record, no
// files, no empty folders; the console says so.
TEST_F(KurvofontInstall, AnInstallThatFailsHalfWayLeavesTheTreeAsItWas) {
    // A non-empty folder stands at the .sty path, so writing the .sty fails after earlier steps of
    // the install. --force gets past the refusal of foreign files that the test above shows.
    fs::create_directories(scratch_.path("home/texmf/" + kSty + "/a folder"));
    const std::vector<std::string> before = entries(home());
    const RunResult r = kurvofont({"-q", "--force", "--install", "kit.pfb"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("the tree is as it was"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("installed"), std::string::npos) << r.out;
    // The listing is compared with the snapshot taken before, so every created file and folder
    // must be undone, empty folders included.
    EXPECT_EQ(entries(home()), before);
}

TEST_F(KurvofontInstall, AnotherFontFileUnderAnInstalledTexNameNeedsForce) {
    ASSERT_EQ(kurvofont({"-q", "--install", "kit.pfb"}).status, 0);
    const std::string record = in_tree(kRecord);
    // other.pfb has the same bytes as kit.pfb but another path. With -n kit it gets the same TeX
    // name, and the record's source path alone marks it as another font file.
    fs::copy_file(scratch_.path("work/kit.pfb"), scratch_.path("work/other.pfb"));
    scratch_.write("work/other.afm", afm_);
    const RunResult r = kurvofont({"-q", "-n", "kit", "--install", "other.pfb"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kurvofont: the TeX name kit-kurvo is installed in " + tree() +
                         " already, made from another font file: " + scratch_.path("work/kit.pfb").string() +
                         ". Nothing was installed; choose another base name with -n, remove it first with "
                         "kurvofont --uninstall kit-kurvo, or give --force to replace it.\n");
    // The record is not rewritten by the refused install.
    EXPECT_EQ(in_tree(kRecord), record);
    const RunResult forced = kurvofont({"-q", "-n", "kit", "--force", "--install", "other.pfb"});
    ASSERT_EQ(forced.status, 0) << forced.err;
    EXPECT_NE(forced.err.find("made from another font file: " + scratch_.path("work/kit.pfb").string() +
                              "; replaced (--force)"),
              std::string::npos)
        << forced.err;
    // The forced replacement records the new source path.
    EXPECT_NE(in_tree(kRecord).find("  source " + scratch_.path("work/other.pfb").string() + "\n"), std::string::npos);
}

TEST_F(KurvofontInstall, WithoutHomeOrTexmfhomeTheInstallIsRefused) {
    for (const std::vector<std::string>& environment :
         {std::vector<std::string>{"-u", "HOME", "-u", "TEXMFHOME"}, std::vector<std::string>{"-u", "TEXMFHOME", "HOME="}}) {
        std::vector<std::string> command = environment;
        command.insert(command.end(), {kit_test::program_path("kurvofont"), "-q", "-c", "textext", "--install", "kit.pfb"});
        const RunResult r = kit_test::run_program("/usr/bin/env", command, "", scratch_.path("work"));
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("not a tree of your own (HOME is not set); set TEXMFHOME or HOME, or name a tree with "
                             "--install=TREE"),
                  std::string::npos)
            << r.err;
        // The refusal comes before the conversion and before any tree is made: no texmf relative
        // to work/ and no kit-kurvo output folder.
        EXPECT_FALSE(scratch_.exists("work/texmf"));
        EXPECT_FALSE(scratch_.exists("work/kit-kurvo"));
    }
}

}  // namespace
