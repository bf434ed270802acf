// kurvofont as a user runs it, on a small font of the test font builder:
// the whole road, and what it does with the cases that once went wrong (the
// font's own folder as output, a file in the way, a full disk, a missing
// tool, Ctrl-C, a second run into the same folder, a failed step, values
// for METAFONT's command line, a file name that begins with "-"). Fake mf
// and gftopk programs, put first on the PATH, stand in where a test needs a
// step that hangs or fails.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <thread>

#include "cli_runner.h"
#include "font_builder.h"

using kit_test::read_file;
using kit_test::Scratch;
namespace fs = std::filesystem;

namespace {

const std::string kSteps[] = {"[1/7] unclasp: ", "[2/7] glyfop: ", "[3/7] kurvo: ", "[4/7] mf: ",
                              "[5/7] gftopk: ", "[6/7] tfmprep: ", "[7/7] afm2tfm: "};

// How a test starts kurvofont.
struct Launch {
    std::vector<std::string> args;
    fs::path folder;
    std::string path;            // $PATH; empty: this process's
    long file_size_limit = -1;   // bytes (RLIMIT_FSIZE, with SIGXFSZ ignored); -1: none
};

// A kurvofont process; its standard output and error go to files.
class RunningKurvofont {
public:
    explicit RunningKurvofont(const Launch& launch) : io_(fs::temp_directory_path() / ("kurvofont-io-" + std::to_string(getpid()))) {
        fs::create_directories(io_);
        const std::string program = kit_test::program_path("kurvofont");
        pid_ = fork();
        if (pid_ == 0) {
            setpgid(0, 0);  // a process group of its own, as a shell gives a job
            const int in = open("/dev/null", O_RDONLY);
            const int out = open((io_ / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = open((io_ / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (in < 0 || out < 0 || err < 0 || chdir(launch.folder.c_str()) != 0) _exit(127);
            dup2(in, 0);
            dup2(out, 1);
            dup2(err, 2);
            if (!launch.path.empty()) setenv("PATH", launch.path.c_str(), 1);
            if (launch.file_size_limit >= 0) {
                signal(SIGXFSZ, SIG_IGN);
                const rlimit limit = {static_cast<rlim_t>(launch.file_size_limit),
                                      static_cast<rlim_t>(launch.file_size_limit)};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            std::vector<char*> argv = {const_cast<char*>(program.c_str())};
            for (const std::string& a : launch.args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
    }
    ~RunningKurvofont() {
        if (status_ == kRunning) {
            kill(-pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        std::error_code ignored;
        fs::remove_all(io_, ignored);
    }

    pid_t pid() const { return pid_; }

    // The exit status; -1 after a signal or after `seconds`.
    int wait(int seconds = 120) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (status_ == kRunning) {
            int wstatus = 0;
            if (waitpid(pid_, &wstatus, WNOHANG) == pid_) {
                status_ = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
            } else if (std::chrono::steady_clock::now() > deadline) {
                kill(-pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
                status_ = -1;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        return status_;
    }

    std::string out() const { return read_file(io_ / "out"); }
    std::string err() const { return read_file(io_ / "err"); }

private:
    static constexpr int kRunning = -2;
    fs::path io_;
    pid_t pid_ = -1;
    int status_ = kRunning;
};

struct Finished {
    int status;
    std::string out, err;
};

Finished run_kurvofont(const Launch& launch) {
    RunningKurvofont run(launch);
    const int status = run.wait();
    return {status, run.out(), run.err()};
}

bool wait_until(const std::function<bool()>& condition, int seconds = 60) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The files below `folder` by relative path (contents), leaving out logs/.
std::map<std::string, std::string> results(const fs::path& folder) {
    std::map<std::string, std::string> files;
    if (!fs::exists(folder)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string relative = fs::relative(entry.path(), folder).string();
        if (relative.compare(0, 4, "logs") == 0) continue;
        files[relative] = entry.is_regular_file() ? read_file(entry.path()) : "(folder)";
    }
    return files;
}

std::vector<std::string> names(const std::map<std::string, std::string>& files) {
    std::vector<std::string> result;
    for (const auto& [name, content] : files) result.push_back(name);
    return result;
}

const std::vector<std::string> kAllResults = {"kit-afm.tfm", "kit.600gf", "kit.600pk", "kit.afm", "kit.aft",
                                              "kit.cfg",     "kit.chr",   "kit.mf",    "kit.ps",  "kit.tfm"};

class KurvofontCommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        fontbuilder::SyntheticOptions options;
        options.glyphs = 30;
        options.kerns = 20;
        options.segments = 6;
        const fontbuilder::FontDescription font = fontbuilder::synthetic_font(options);
        scratch_.write("kit.pfb", fontbuilder::pfb_file(font));
        scratch_.write("kit.afm", fontbuilder::afm_file(font));
        // Five glyphs, two of which the font does not have.
        scratch_.write("five.cfg", "Encoding TEST ;\nC 65 ; N A ; L B C ;\nC 66 ; N B ;\nC 67 ; N C ;\n"
                                   "C 200 ; N eth ;\nC 201 ; N thorn ;\n");
    }

    Launch launch(std::vector<std::string> args) const { return Launch{std::move(args), scratch_.dir(), "", -1}; }

    // A folder of fake programs, first on the PATH.
    std::string path_with_fake(const std::string& name, const std::string& script) const {
        const fs::path bin = scratch_.path("fakebin");
        fs::create_directories(bin);
        kit_test::write_file(bin / name, "#!/bin/sh\n" + script);
        fs::permissions(bin / name, fs::perms::owner_all);
        return bin.string() + ":" + std::getenv("PATH");
    }

    // uncoded.pfb: the synthetic font with an /Encoding that gives no glyph
    // a code. Returns a PATH on which kpsewhich finds no AFM for it.
    std::string write_font_without_codes() const {
        fontbuilder::FontDescription font = fontbuilder::synthetic_font(fontbuilder::SyntheticOptions());
        for (fontbuilder::Glyph& glyph : font.glyphs) glyph.code = -1;
        scratch_.write("uncoded.pfb", fontbuilder::pfb_file(font));
        return path_with_fake("kpsewhich", "exit 1\n");
    }

    // No work folder is left anywhere below the scratch folder.
    void expect_no_work_folder() const {
        for (const auto& entry : fs::recursive_directory_iterator(scratch_.dir()))
            EXPECT_EQ(entry.path().filename().string().find(".kurvofont"), std::string::npos) << entry.path();
    }

    Scratch scratch_;
};

TEST_F(KurvofontCommandLine, WholeRoadShowsTheStepsAndCountsTheGlyphs) {
    const Finished r = run_kurvofont(launch({"-o", "out", "-c", "five.cfg", "kit.pfb"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::size_t at = 0;
    for (const std::string& step : kSteps) {
        at = r.out.find("\n" + step, at);
        EXPECT_NE(at, std::string::npos) << step;
    }
    EXPECT_NE(r.out.find("\n    kurvo converted 3 of 5 configured glyphs\n"), std::string::npos) << r.out;
    const std::string summary = r.out.substr(r.out.find("kurvofont: done."));
    EXPECT_EQ(summary,
              "kurvofont: done. In " + scratch_.path("out").string() + ":\n"
              "    kit.mf                       METAFONT source (inputs kurvobas)\n"
              "    kit.tfm                      TeX font metrics from METAFONT\n"
              "    kit.600gf                    METAFONT's raster (ljfour, mag 1)\n"
              "    kit.600pk                    packed raster for dvi drivers\n"
              "    kit.aft                      AFM re-encoded by tfmprepG\n"
              "    kit-afm.tfm                  TeX font metrics of the PostScript font (afm2tfm)\n"
              "kurvofont: 3 of 5 configured glyphs converted; the font lacks 2:\n"
              "    eth, thorn.\n");
    EXPECT_EQ(names(results(scratch_.path("out"))), kAllResults);
    for (const char* step : {"unclasp", "glyfop", "kurvo", "mf", "gftopk", "tfmprep", "afm2tfm"})
        EXPECT_TRUE(scratch_.exists("out/logs/" + std::string(step) + ".log")) << step;
    // mf's transcript too, out of the way of the kit.log a failing mktexpk leaves in the folder.
    EXPECT_NE(scratch_.read("out/logs/kit.log").find("Output written on kit.600gf"), std::string::npos);
    expect_no_work_folder();

    // The hinted form by default, the plain form with --unhinted.
    EXPECT_NE(scratch_.read("out/kit.mf").find("\ninput kurvobas\nhinted;\n"), std::string::npos);
    const Finished plain = run_kurvofont(launch({"-q", "--unhinted", "-o", "plain", "-c", "five.cfg", "kit.pfb"}));
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(scratch_.read("plain/kit.mf").find("hinted;"), std::string::npos);
    EXPECT_NE(scratch_.read("plain/kit.mf").find("\ninput kurvobas\n\nbeginchar("), std::string::npos);

    // Quiet: the summary only.
    const Finished quiet = run_kurvofont(launch({"-q", "-o", "out", "-c", "five.cfg", "kit.pfb"}));
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.out, summary);
}

// kpfonts' small caps kern glyphs their AFM does not define (KPX A e -20) and
// carry an amount -'0: kurvo would stop at the first of them.
TEST_F(KurvofontCommandLine, AfmLinesThatNameUndefinedGlyphsOrCarryBrokenNumbersAreLeftOut) {
    const std::string afm = scratch_.read("kit.afm");
    const std::size_t end = afm.find("EndKernPairs");
    ASSERT_NE(end, std::string::npos);
    scratch_.write("bad.afm", afm.substr(0, end) + "KPX nosuch A -20\nKPX A B -'0\n" + afm.substr(end));
    const Finished r = run_kurvofont(launch({"-q", "-o", "out", "-c", "five.cfg", "kit.pfb", "bad.afm"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1),
              "kurvofont: left out 2 kerning and composite lines of the AFM that name glyphs it does not define or "
              "carry a broken number (see out/logs/afm-check.log)\n");
    const std::size_t line = std::count(afm.begin(), afm.begin() + static_cast<long>(end), '\n') + 1;
    EXPECT_EQ(scratch_.read("out/logs/afm-check.log"),
              "kurvofont left 2 lines of " + scratch_.path("bad.afm").string() +
                  " out of its working copy kit.afm: kerning and composite lines that name glyphs the AFM does "
                  "not define or carry a broken number, which neither kurvo nor afm2tfm can use.\n"
                  "line " + std::to_string(line) + ": KPX nosuch A -20\n    no C line above defines the glyph nosuch\n"
                  "line " + std::to_string(line + 1) + ": KPX A B -'0\n"
                  "    the amount -'0 is no integer from -32768 to 32767\n");
    EXPECT_EQ(scratch_.read("out/kit.afm"), afm) << "the working copy is the AFM less the two lines";
    EXPECT_NE(r.out.find("kurvofont: 3 of 5 configured glyphs converted"), std::string::npos) << r.out;

    // A run on a clean AFM leaves no such log, and says nothing of it.
    const Finished clean = run_kurvofont(launch({"-o", "out", "-c", "five.cfg", "kit.pfb"}));
    ASSERT_EQ(clean.status, 0) << clean.err;
    EXPECT_EQ(clean.out.find("left out"), std::string::npos);
    EXPECT_FALSE(scratch_.exists("out/logs/afm-check.log"));
}

// Without -c kurvofont takes textext for a text font and the font's own
// codes for a symbol or pi font, says which and why, and for the latter runs
// afm2tfm on the AFM without tfmprep. The fixture's font has 30 glyphs, A to
// d, and says EncodingScheme FontSpecific: a pi font. Named after 110 glyphs
// of textext it is a text font.
TEST_F(KurvofontCommandLine, WithoutAConfigurationAPiFontKeepsItsOwnEncoding) {
    std::vector<std::string> textext_names;
    {
        std::istringstream cfg(read_file(kit_test::source_path("cfg/textext.cfg")));
        std::string line;
        while (std::getline(cfg, line)) {
            std::istringstream words(line);
            std::string key, code, semicolon, n, name;
            if ((words >> key >> code >> semicolon >> n >> name) && key == "C" && name != "space")
                textext_names.push_back(name);
        }
    }
    fontbuilder::SyntheticOptions options;
    options.glyphs = 110;
    options.kerns = 0;
    fontbuilder::FontDescription text_font = fontbuilder::synthetic_font(options);
    for (std::size_t i = 0; i < text_font.glyphs.size(); ++i) text_font.glyphs[i].name = textext_names.at(i);
    text_font.head_lines.clear();
    scratch_.write("text.pfb", fontbuilder::pfb_file(text_font));
    scratch_.write("text.afm", fontbuilder::afm_file(text_font));

    struct Case {
        std::string font, configuration, note;
        std::vector<std::string> steps;
        std::string metrics, count;
    };
    const std::vector<Case> cases = {
        {"kit.pfb", "the AFM's own codes",
         "the AFM has 30 of the 128 glyphs of textext and EncodingScheme FontSpecific: a symbol or pi font keeps "
         "its own encoding (-c textext converts it as a text font)",
         {"[1/6] unclasp: ", "[2/6] glyfop: ", "[3/6] kurvo: ", "[4/6] mf: ", "[5/6] gftopk: ",
          "[6/6] afm2tfm: afm2tfm kit.afm kit-afm.tfm\n"},
         "    kit-afm.tfm                  TeX font metrics of the PostScript font in the AFM's codes (afm2tfm)\n",
         "kurvofont: 30 of 30 configured glyphs converted.\n"},
        {"text.pfb", "textext",
         "the AFM has 110 of the 128 glyphs of textext and EncodingScheme FontSpecific: a text font",
         {"[1/7] unclasp: ", "[2/7] glyfop: ", "[3/7] kurvo: ", "[4/7] mf: ", "[5/7] gftopk: ", "[6/7] tfmprep: ",
          "[7/7] afm2tfm: afm2tfm text.aft text-afm.tfm\n"},
         "    text.aft                     AFM re-encoded by tfmprepG\n"
         "    text-afm.tfm                 TeX font metrics of the PostScript font (afm2tfm)\n",
         "kurvofont: 110 of 128 configured glyphs converted; the font lacks 18:\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        const Finished r = run_kurvofont(launch({"-o", "out", c.font}));
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string base = c.font.substr(0, c.font.find('.'));
        EXPECT_NE(r.out.find("\n    configuration: " + c.configuration + " (" + base + ".cfg); kurvobas.mf from "),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("\n    " + c.note + "\n[1/"), std::string::npos) << r.out;
        std::size_t at = 0;
        for (const std::string& step : c.steps) {
            at = r.out.find("\n" + step, at);
            EXPECT_NE(at, std::string::npos) << step;
        }
        std::string pk = base + ".600pk";
        pk.resize(28, ' ');
        EXPECT_NE(r.out.find("    " + pk + " packed raster for dvi drivers\n" + c.metrics + c.count), std::string::npos)
            << r.out;
        EXPECT_EQ(scratch_.exists("out/" + base + ".aft"), c.steps.size() == 7);
        EXPECT_GT(fs::file_size(scratch_.path("out/" + base + "-afm.tfm")), 0u);
    }
}

TEST_F(KurvofontCommandLine, AFontFileWhoseNameBeginsWithADash) {
    fs::copy_file(scratch_.path("kit.pfb"), scratch_.path("-kit.pfb"));
    fs::copy_file(scratch_.path("kit.afm"), scratch_.path("-kit.afm"));
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-q", "-o", "dash", "-c", "textext", "--", "-kit.pfb"},
          std::vector<std::string>{"-q", "-o", "dot", "-c", "textext", "./-kit.pfb"}}) {
        const Finished r = run_kurvofont(launch(args));
        ASSERT_EQ(r.status, 0) << r.err;
        const fs::path out = scratch_.path(args[2]);
        for (const char* file : {"-kit.mf", "-kit.tfm", "-kit.600gf", "-kit.600pk", "-kit.aft", "-kit-afm.tfm"})
            EXPECT_GT(fs::file_size(out / file), 0u) << file;
    }
    const Finished without_dashes = run_kurvofont(launch({"-kit.pfb"}));
    EXPECT_EQ(without_dashes.status, 2);
    EXPECT_NE(without_dashes.err.find("goes after \"--\""), std::string::npos) << without_dashes.err;
}

TEST_F(KurvofontCommandLine, TheFontsOwnFolderAsOutputLeavesTheInputsAlone) {
    scratch_.write("kit.cfg", read_file(scratch_.path("five.cfg")));
    const std::string font = scratch_.read("kit.pfb"), afm = scratch_.read("kit.afm"), cfg = scratch_.read("kit.cfg");
    for (const std::string& out : {std::string("."), scratch_.dir().string()}) {
        const Finished r = run_kurvofont(launch({"-q", "-o", out, "-c", "kit.cfg", "kit.pfb"}));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(scratch_.read("kit.pfb"), font);
        EXPECT_EQ(scratch_.read("kit.afm"), afm);
        EXPECT_EQ(scratch_.read("kit.cfg"), cfg);
        EXPECT_GT(fs::file_size(scratch_.path("kit.600pk")), 0u);
    }
    expect_no_work_folder();
}

TEST_F(KurvofontCommandLine, AnOutputThatIsAFileOrAnInputStopsBeforeAnyStep) {
    scratch_.write("afile", "mine");
    const Finished file = run_kurvofont(launch({"-o", "afile", "kit.pfb"}));
    EXPECT_EQ(file.status, 1);
    EXPECT_EQ(file.out, "");
    EXPECT_EQ(file.err, "kurvofont: output folder " + scratch_.path("afile").string() +
                            ": a file of that name is in the way (option -o names a folder)\n");
    EXPECT_EQ(scratch_.read("afile"), "mine");

    // A font program named like glyfop's output.
    fs::copy_file(scratch_.path("kit.pfb"), scratch_.path("kit.ps"));
    const Finished input = run_kurvofont(launch({"-o", ".", "kit.ps"}));
    EXPECT_EQ(input.status, 1);
    EXPECT_EQ(input.out, "");
    EXPECT_EQ(input.err, "kurvofont: the output " + scratch_.path("kit.ps").string() + " would overwrite the input " +
                             scratch_.path("kit.ps").string() +
                             " (choose another base name with -n or another folder with -o)\n");
    EXPECT_EQ(scratch_.read("kit.ps"), scratch_.read("kit.pfb"));

    // Another AFM for the font, in the font's folder: its copy would replace the font's own AFM.
    scratch_.write("other.afm", scratch_.read("kit.afm") + "Comment another version\n");
    const std::string own_afm = scratch_.read("kit.afm");
    const Finished other = run_kurvofont(launch({"-o", ".", "kit.pfb", "other.afm"}));
    EXPECT_EQ(other.status, 1);
    EXPECT_EQ(other.err, "kurvofont: the output " + scratch_.path("kit.afm").string() +
                             " would overwrite the AFM file beside the font, " + scratch_.path("kit.afm").string() +
                             " (choose another base name with -n or another folder with -o)\n");
    EXPECT_EQ(scratch_.read("kit.afm"), own_afm);
    expect_no_work_folder();
}

TEST_F(KurvofontCommandLine, AFullDiskIsReportedAndLeavesNoResult) {
    // Files may not grow beyond 1 KB: copying the AFM fails.
    Launch full = launch({"-o", "out", "kit.pfb"});
    full.file_size_limit = 1024;
    const Finished r = run_kurvofont(full);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kurvofont: cannot write the copy of " + scratch_.path("kit.afm").string() + " in " +
                         scratch_.path("out").string() + ": File too large\n");
    EXPECT_TRUE(results(scratch_.path("out")).empty());
    expect_no_work_folder();
}

TEST_F(KurvofontCommandLine, AMissingToolIsNamedBeforeAnyStep) {
    for (const char* missing : {"mf", "gftopk", "afm2tfm"}) {
        const fs::path bin = scratch_.path(std::string("only-but-") + missing);
        fs::create_directories(bin);
        for (const char* tool : {"mf", "gftopk", "afm2tfm", "kpsewhich"})
            if (std::string(tool) != missing) fs::create_symlink(std::string("/usr/bin/") + tool, bin / tool);
        Launch without = launch({"-o", "out", "kit.pfb"});
        without.path = bin.string();
        const Finished r = run_kurvofont(without);
        EXPECT_EQ(r.status, 1) << missing;
        EXPECT_EQ(r.out, "");
        const std::string message = "kurvofont: cannot find the program " + std::string(missing) + " on the PATH (";
        EXPECT_EQ(r.err.compare(0, message.size(), message), 0) << r.err;
        EXPECT_FALSE(scratch_.exists("out"));
    }
}

// Ctrl-C in a terminal signals the whole job; kill signals kurvofont alone.
// Either way the step ends, nothing of the run stays, and the earlier
// results are as they were.
TEST_F(KurvofontCommandLine, ASignalEndsTheStepAndKeepsNothingOfTheRun) {
    ASSERT_EQ(run_kurvofont(launch({"-q", "-o", "out", "kit.pfb"})).status, 0);
    const std::map<std::string, std::string> earlier = results(scratch_.path("out"));
    const std::string pid_file = scratch_.path("mf.pid").string();
    // An mf that writes half a TFM and GF, then hangs.
    const std::string path = path_with_fake("mf", "name=${1##* }\necho partial > \"$name.tfm\"\n"
                                                  "echo partial > \"$name.1200gf\"\necho $$ > " + pid_file +
                                                  "\nexec sleep 100\n");
    struct Case {
        bool whole_group;
        int signal;
        const char* folder;
        int status;
        const char* message;
    };
    const Case cases[] = {{true, SIGINT, "out", 130, "kurvofont: stopped by SIGINT; no file of this run was kept\n"},
                          {false, SIGINT, "out", 130, "kurvofont: stopped by SIGINT; no file of this run was kept\n"},
                          {false, SIGTERM, "fresh", 143, "kurvofont: stopped by SIGTERM; no file of this run was kept\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " " + std::to_string(c.signal) + (c.whole_group ? " group" : ""));
        fs::remove(pid_file);
        Launch hanging = launch({"-o", c.folder, "-c", "textext", "--mag", "2", "kit.pfb"});
        hanging.path = path;
        RunningKurvofont run(hanging);
        ASSERT_TRUE(wait_until([&] { return fs::exists(pid_file) && fs::file_size(pid_file) > 0; })) << run.err();
        const pid_t mf = std::stoi(read_file(pid_file));
        kill(c.whole_group ? -run.pid() : run.pid(), c.signal);
        EXPECT_EQ(run.wait(30), c.status);
        EXPECT_EQ(run.err(), c.message);
        EXPECT_NE(run.out().find("[4/7] mf: "), std::string::npos);
        EXPECT_TRUE(wait_until([&] { return kill(mf, 0) != 0; }, 5)) << "mf still runs";
        if (std::string(c.folder) == "out") {
            EXPECT_EQ(results(scratch_.path("out")), earlier);
        } else {
            EXPECT_FALSE(scratch_.exists(c.folder));
        }
        expect_no_work_folder();
    }
}

TEST_F(KurvofontCommandLine, ASecondRunReplacesTheFilesOfTheFirstAsASet) {
    struct Case {
        std::vector<std::string> second;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {{"--no-metrics"},
         {"kit.600gf", "kit.600pk", "kit.afm", "kit.cfg", "kit.chr", "kit.mf", "kit.ps", "kit.tfm"}},
        {{"--mag", "2"},
         {"kit-afm.tfm", "kit.1200gf", "kit.1200pk", "kit.afm", "kit.aft", "kit.cfg", "kit.chr", "kit.mf", "kit.ps",
          "kit.tfm"}},
        {{"--mag", "magstep(1)", "--no-metrics"},
         {"kit.720gf", "kit.720pk", "kit.afm", "kit.cfg", "kit.chr", "kit.mf", "kit.ps", "kit.tfm"}},
        // The font's own encoding: afm2tfm reads the AFM without tfmprep.
        {{"-c", "afm"},
         {"kit-afm.tfm", "kit.600gf", "kit.600pk", "kit.afm", "kit.cfg", "kit.chr", "kit.mf", "kit.ps", "kit.tfm"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second[0]);
        fs::remove_all(scratch_.path("out"));
        ASSERT_EQ(run_kurvofont(launch({"-q", "-o", "out", "-c", "textext", "kit.pfb"})).status, 0);
        // Files of other names stay.
        scratch_.write("out/kitten.600pk", "other");
        scratch_.write("out/kit.txt", "notes");
        std::vector<std::string> args = {"-q", "-o", "out"};
        if (c.second[0] != "-c") args.insert(args.end(), {"-c", "textext"});
        args.insert(args.end(), c.second.begin(), c.second.end());
        args.push_back("kit.pfb");
        const Finished r = run_kurvofont(launch(args));
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<std::string> expected = c.files;
        expected.push_back("kit.txt");
        expected.push_back("kitten.600pk");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names(results(scratch_.path("out"))), expected);
        const bool metrics = std::find(c.second.begin(), c.second.end(), "--no-metrics") == c.second.end();
        EXPECT_EQ(scratch_.exists("out/logs/tfmprep.log"), metrics && c.second[0] != "-c");
        EXPECT_EQ(scratch_.exists("out/logs/afm2tfm.log"), metrics);
    }
}

TEST_F(KurvofontCommandLine, AFailedStepLeavesNoResultThatLooksComplete) {
    const std::string path =
        path_with_fake("gftopk", "echo \"gftopk: the disk is full\"\necho partial > \"$2\"\nexit 1\n");
    // Into a fresh folder: no TFM, GF or PK at all; into one with an earlier
    // run: its files as they were, none of the new magnification.
    for (const bool earlier_run : {false, true}) {
        SCOPED_TRACE(earlier_run ? "earlier run" : "fresh folder");
        fs::remove_all(scratch_.path("out"));
        if (earlier_run) {
            ASSERT_EQ(run_kurvofont(launch({"-q", "-o", "out", "kit.pfb"})).status, 0);
        }
        const std::map<std::string, std::string> before = results(scratch_.path("out"));
        Launch failing = launch({"-q", "-o", "out", "--mag", "2", "kit.pfb"});
        failing.path = path;
        const Finished r = run_kurvofont(failing);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "kurvofont: step gftopk failed (exit status 1) on kit.1200gf.\n"
                         "gftopk said (full text in out/logs/gftopk.log):\n"
                         "    gftopk: the disk is full\n");
        EXPECT_EQ(results(scratch_.path("out")), before);
        EXPECT_EQ(scratch_.read("out/logs/gftopk.log"), "gftopk: the disk is full\n");
        EXPECT_TRUE(scratch_.exists("out/logs/kit.log"));  // mf's transcript of the failed run
        EXPECT_FALSE(scratch_.exists("out/logs/tfmprep.log"));
        expect_no_work_folder();
    }
}

TEST_F(KurvofontCommandLine, OnlyAModeNameAndANumberReachMetafont) {
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--mag", "1;input/etc/passwd"},
                                               std::vector<std::string>{"--mag", "0"},
                                               std::vector<std::string>{"--mode", "ljfour;input/etc/passwd"},
                                               std::vector<std::string>{"--mode=lj four"}}) {
        std::vector<std::string> args = {"-o", "out"};
        args.insert(args.end(), bad.begin(), bad.end());
        args.push_back("kit.pfb");
        const Finished r = run_kurvofont(launch(args));
        EXPECT_EQ(r.status, 2) << bad[0];
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("\nkurvofont: error: argument --m"), std::string::npos) << r.err;
        EXPECT_FALSE(scratch_.exists("out"));
        EXPECT_FALSE(scratch_.exists("passwd.log"));
    }
}

}  // namespace

namespace {

TEST_F(KurvofontCommandLine, AFontWithoutAnAfmGetsOneFromTheFontProgram) {
    fs::create_directories(scratch_.path("alone"));
    fs::copy_file(scratch_.path("kit.pfb"), scratch_.path("alone/kit.pfb"));
    // No kpsewhich on the PATH that knows the font.
    const std::string path = path_with_fake("kpsewhich", "exit 1\n");
    const Finished r = run_kurvofont(Launch{{"-o", "out", "-c", "five.cfg", "alone/kit.pfb"}, scratch_.dir(), path, -1});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("kurvofont: kit.pfb with kit.afm (made by afmgen) into "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n    no AFM beside the font or in the TeX installation: metrics from the font program "
                         "(afmgen)\n[1/8] afmgen: "),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\n[8/8] afm2tfm: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n    kit.afm                      AFM made from the font program (afmgen)\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(scratch_.read("out/kit.afm").rfind("StartFontMetrics 2.0\nComment Metrics from the font program", 0), 0u);
    EXPECT_TRUE(scratch_.exists("out/logs/afmgen.log"));
    EXPECT_FALSE(scratch_.exists("alone/kit.afm"));
}

TEST_F(KurvofontCommandLine, TheTexInstallationsAfmOnlyForAFontOfTheInstallation) {
    fs::create_directories(scratch_.path("tree/type1"));
    fs::create_directories(scratch_.path("tree/afm"));
    fs::rename(scratch_.path("kit.pfb"), scratch_.path("tree/type1/kit.pfb"));
    fs::rename(scratch_.path("kit.afm"), scratch_.path("tree/afm/kit.afm"));
    const std::string tree = scratch_.path("tree").string();
    const std::string path = path_with_fake(
        "kpsewhich", "case \"$1\" in kit.pfb) echo " + tree + "/type1/kit.pfb;; kit.afm) echo " + tree +
                         "/afm/kit.afm;; *) exit 1;; esac\n");
    Finished r = run_kurvofont(Launch{{"-o", "out", "-c", "five.cfg", "tree/type1/kit.pfb"}, scratch_.dir(), path, -1});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\n    AFM: " + tree + "/afm/kit.afm (the TeX installation's, found by kpsewhich)\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(scratch_.read("out/kit.afm"), scratch_.read("tree/afm/kit.afm"));

    // A copy of the font outside the installation does not take its AFM.
    fs::create_directories(scratch_.path("copy"));
    fs::copy_file(scratch_.path("tree/type1/kit.pfb"), scratch_.path("copy/kit.pfb"));
    r = run_kurvofont(Launch{{"-o", "out2", "-c", "five.cfg", "copy/kit.pfb"}, scratch_.dir(), path, -1});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("[1/8] afmgen: "), std::string::npos) << r.out;
}

TEST_F(KurvofontCommandLine, TheAfmConfigurationRefusesAFontWhoseEncodingGivesNoCodes) {
    const std::string path = write_font_without_codes();
    const Finished r = run_kurvofont(Launch{{"-q", "-o", "out", "-c", "afm", "uncoded.pfb"}, scratch_.dir(), path, -1});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "kurvofont: the configuration afm places every glyph at its code, but neither uncoded.afm (made by "
              "afmgen) nor the font program's /Encoding gives any glyph a code (the font is meant for an encoding "
              "of its own): use -c textext, -c cork or a configuration file\n");
    EXPECT_FALSE(scratch_.exists("out/uncoded.mf"));
}

TEST_F(KurvofontCommandLine, ATextConfigurationGivesAfm2tfmItsCodesWhenNeitherAfmNorEncodingHasAny) {
    // tfmprep's .aft of such an AFM would hold no code, and afm2tfm stop
    // with "! no Adobe characters".
    const std::string path = write_font_without_codes();
    const Finished r =
        run_kurvofont(Launch{{"-o", "out", "-c", "textext", "uncoded.pfb"}, scratch_.dir(), path, -1});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("] tfmprep: left out, the AFM gives no glyph a code, and afm2tfm reads it with the "
                         "configuration's codes\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("uncoded-afm.tfm              TeX font metrics of the PostScript font in the "
                         "configuration's codes (afm2tfm)"),
              std::string::npos)
        << r.out;
    const kit_test::RunResult pl = kit_test::run_program("/usr/bin/tftopl", {"out/uncoded-afm.tfm"}, "", scratch_.dir());
    EXPECT_NE(pl.out.find("(CHARACTER C A"), std::string::npos) << pl.out;
    EXPECT_FALSE(scratch_.exists("out/uncoded.aft"));
    EXPECT_FALSE(scratch_.exists("out/uncoded-afm2tfm.afm"));

    // Without -c, a font kurvofont would keep in its own encoding has none
    // to keep: the text road all the same.
    const Finished chosen = run_kurvofont(Launch{{"-o", "chosen", "uncoded.pfb"}, scratch_.dir(), path, -1});
    ASSERT_EQ(chosen.status, 0) << chosen.err;
    EXPECT_NE(chosen.out.find("\n    neither uncoded.afm (made by afmgen) nor the font program's /Encoding gives any "
                              "glyph a code: textext, not the font's own encoding\n"),
              std::string::npos)
        << chosen.out;
    EXPECT_NE(scratch_.read("chosen/uncoded.cfg").find("C 65 ; N A ;"), std::string::npos);
}

TEST_F(KurvofontCommandLine, AnAfmWithoutCodesTakesTheFontProgramsEncodingForTheAfmConfiguration) {
    std::string afm = scratch_.read("kit.afm");
    for (std::size_t at = afm.find("\nC "); at != std::string::npos; at = afm.find("\nC ", at + 1)) {
        const std::size_t end = afm.find(' ', at + 3);
        afm.replace(at + 3, end - at - 3, "-1");
    }
    scratch_.write("uncoded.afm", afm);
    const Finished r = run_kurvofont(launch({"-o", "out", "-c", "afm", "kit.pfb", "uncoded.afm"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\n    uncoded.afm gives no glyph a code: the codes of the font program's /Encoding "
                         "instead\n"),
              std::string::npos)
        << r.out;
    const std::string cfg = scratch_.read("out/kit.cfg");
    EXPECT_NE(cfg.find("C 65 ; N A ;"), std::string::npos) << cfg;
    // afm2tfm gets the same codes: an AFM of -1 codes alone gives it no character.
    EXPECT_NE(r.out.find("kit-afm.tfm                  TeX font metrics of the PostScript font in the codes of the "
                         "font's /Encoding (afm2tfm)"),
              std::string::npos)
        << r.out;
    const kit_test::RunResult pl = kit_test::run_program("/usr/bin/tftopl", {"out/kit-afm.tfm"}, "", scratch_.dir());
    EXPECT_NE(pl.out.find("(CHARACTER C A"), std::string::npos) << pl.out;
    EXPECT_FALSE(scratch_.exists("out/kit-afm2tfm.afm"));
}

}  // namespace
