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

// Runs the kurvofont program as a child process on fonts made by the test font builder in a
// scratch folder, then checks its exit status, standard output, standard error and the files it
// leaves. RunningKurvofont forks and execs the program with its output sent to files.
// run_kurvofont waits for it, and results and names turn an output folder into a sorted map or
// list that can be compared. Before each test the fixture writes kit.pfb, kit.afm and five.cfg,
// and it builds fake programs that go first on the PATH. kSteps holds the seven progress prefixes
// a full text-font run prints, in order.
const std::string kSteps[] = {"[1/7] unclasp: ", "[2/7] glyfop: ", "[3/7] kurvo: ", "[4/7] mf: ",
                              "[5/7] gftopk: ", "[6/7] tfmprep: ", "[7/7] afm2tfm: "};

// How a test starts kurvofont.
struct Launch {
    // Arguments after the program name, handed unchanged to execv, so no shell splits or expands
    // them.
    std::vector<std::string> args;
    // The child's working folder. The child changes into it before exec, so relative paths in
    // args, including the output folder, refer to it.
    fs::path folder;
    std::string path;            // $PATH; empty: this process's
    // Soft and hard limit get the same value, so the child cannot raise it again. With SIGXFSZ
    // ignored, a write past the limit fails with EFBIG instead of killing the process.
    long file_size_limit = -1;   // bytes (RLIMIT_FSIZE, with SIGXFSZ ignored); -1: none
    // Set after PATH in the child, so an entry named PATH here wins over the path field.
    std::vector<std::pair<std::string, std::string>> environment;  // variables set for kurvofont
};

// A kurvofont process; its standard output and error go to files.
class RunningKurvofont {
public:
    // The I/O folder is named after this test process's pid, so every run started by one test
    // process writes the same out and err files. The program path is looked up before fork, so the
    // child only opens files, redirects, sets variables and execs.
    explicit RunningKurvofont(const Launch& launch) : io_(fs::temp_directory_path() / ("kurvofont-io-" + std::to_string(getpid()))) {
        fs::create_directories(io_);
        const std::string program = kit_test::program_path("kurvofont");
        // In the parent pid_ holds the child's id. The child branch below does not return: it ends
        // in execv or _exit(127).
        pid_ = fork();
        if (pid_ == 0) {
            // With a group of its own, kill(-pid) reaches kurvofont and every step it started, and
            // a test can signal the whole job as a terminal's Ctrl-C does.
            setpgid(0, 0);  // a process group of its own, as a shell gives a job
            // Standard input from /dev/null means a step that reads its input gets end of file at
            // once instead of waiting.
            const int in = open("/dev/null", O_RDONLY);
            const int out = open((io_ / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = open((io_ / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // 127, the code a shell gives for a command it could not run, marks a child that
            // failed to set up. wait then returns 127, not one of kurvofont's own codes such as 1
            // or 2.
            if (in < 0 || out < 0 || err < 0 || chdir(launch.folder.c_str()) != 0) _exit(127);
            dup2(in, 0);
            dup2(out, 1);
            dup2(err, 2);
            // An empty path field keeps the PATH this process passes on.
            if (!launch.path.empty()) setenv("PATH", launch.path.c_str(), 1);
            for (const auto& [name, value] : launch.environment) setenv(name.c_str(), value.c_str(), 1);
            // Only a limit of zero or more is applied; -1 leaves the inherited limit as it is.
            if (launch.file_size_limit >= 0) {
                signal(SIGXFSZ, SIG_IGN);
                const rlimit limit = {static_cast<rlim_t>(launch.file_size_limit),
                                      static_cast<rlim_t>(launch.file_size_limit)};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            // argv[0] is the full program path. execv takes char* but does not change the strings,
            // hence the const_cast.
            std::vector<char*> argv = {const_cast<char*>(program.c_str())};
            for (const std::string& a : launch.args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            // execv returns only on failure, so reaching _exit means the program could not start.
            // _exit, not exit, keeps the child from running the parent's atexit handlers and
            // flushing its copied stdio buffers.
            execv(program.c_str(), argv.data());
            _exit(127);
        }
    }
    // A run still going when the object dies is killed with its whole group, so no step outlives
    // the test. The out and err files are removed in every case, so a test must read them before
    // the object goes.
    ~RunningKurvofont() {
        if (status_ == kRunning) {
            kill(-pid_, SIGKILL);
            // Reaping the killed child leaves no zombie behind.
            waitpid(pid_, nullptr, 0);
        }
        // Removal errors are swallowed so the destructor cannot throw.
        std::error_code ignored;
        fs::remove_all(io_, ignored);
    }

    pid_t pid() const { return pid_; }

    // The exit status; -1 after a signal or after `seconds`.
    int wait(int seconds = 120) {
        // The deadline is on the steady clock, so a change of the wall clock neither shortens nor
        // stretches the wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (status_ == kRunning) {
            int wstatus = 0;
            // With WNOHANG, waitpid returns 0 while the child runs, so the loop can check the
            // deadline between polls. A return equal to pid_ means the child has ended and is
            // reaped.
            if (waitpid(pid_, &wstatus, WNOHANG) == pid_) {
                // A normal exit gives its code, 0 to 255. Death by a signal gives -1, the same
                // value as a timeout.
                status_ = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
            } else if (std::chrono::steady_clock::now() > deadline) {
                // On timeout the whole group is killed and reaped before -1 is recorded, so the
                // destructor later finds nothing to kill.
                kill(-pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
                status_ = -1;
            } else {
                // Polling every 5 ms means a finished child is noticed within about that time.
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        // Once status_ is set the loop is skipped, so later calls return the same value at once.
        return status_;
    }

    // Reads the file at the time of the call. During a run it holds only what has been written so
    // far, which tests show when a wait fails.
    std::string out() const { return read_file(io_ / "out"); }
    std::string err() const { return read_file(io_ / "err"); }

private:
    // -2 lies outside both the exit codes 0 to 255 and the -1 for a signal or timeout, so it can
    // mean "not yet reaped".
    static constexpr int kRunning = -2;
    fs::path io_;
    pid_t pid_ = -1;
    int status_ = kRunning;
};

// The outcome of a finished run. out and err were read before the process object removed its
// files.
struct Finished {
    int status;
    std::string out, err;
};

// Blocks for up to wait's default of 120 seconds; a run that takes longer is killed and reported
// as status -1.
Finished run_kurvofont(const Launch& launch) {
    RunningKurvofont run(launch);
    const int status = run.wait();
    return {status, run.out(), run.err()};
}

// Returns true as soon as condition holds, even on the first check without sleeping. Otherwise it
// sleeps 10 ms between checks and returns false once a check fails after the deadline has passed.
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
    // A missing folder gives an empty map. Tests use that to assert that a run left nothing.
    if (!fs::exists(folder)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // Relative paths look like kit.mf or logs/mf.log, with / as separator on POSIX.
        const std::string relative = fs::relative(entry.path(), folder).string();
        // The comparison skips every path whose first four characters are logs: the logs folder,
        // everything below it, and any other name that starts with those letters.
        if (relative.compare(0, 4, "logs") == 0) continue;
        // Folders get the marker "(folder)", so comparing two maps also catches a folder that was
        // added or removed.
        files[relative] = entry.is_regular_file() ? read_file(entry.path()) : "(folder)";
    }
    return files;
}

// std::map keeps its keys sorted, so the list comes out in byte order; kAllResults is written in
// that same order.
std::vector<std::string> names(const std::map<std::string, std::string>& files) {
    std::vector<std::string> result;
    for (const auto& [name, content] : files) result.push_back(name);
    return result;
}

// The files outside logs that a full text-font run at ljfour, mag 1, leaves in its output folder.
// They are sorted bytewise, so kit-afm.tfm ('-' is below '.') comes first.
const std::vector<std::string> kAllResults = {"kit-afm.tfm", "kit.600gf", "kit.600pk", "kit.afm", "kit.aft",
                                              "kit.cfg",     "kit.chr",   "kit.mf",    "kit.ps",  "kit.tfm"};

// Each test gets a fresh Scratch folder with a 30-glyph synthetic font and a five-glyph
// configuration, plus helpers that make fake programs in its fakebin folder.
class KurvofontCommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        // A small font keeps each full run quick. Later messages count on these 30 glyphs ("30 of
        // 30", "none of the 30 glyphs").
        fontbuilder::SyntheticOptions options;
        options.glyphs = 30;
        options.kerns = 20;
        options.segments = 6;
        const fontbuilder::FontDescription font = fontbuilder::synthetic_font(options);
        // kit.pfb and kit.afm share a base name, so a run given only the font finds the AFM beside
        // it.
        scratch_.write("kit.pfb", fontbuilder::pfb_file(font));
        scratch_.write("kit.afm", fontbuilder::afm_file(font));
        // Five glyphs, two of which the font does not have.
        scratch_.write("five.cfg", "Encoding TEST ;\nC 65 ; N A ; L B C ;\nC 66 ; N B ;\nC 67 ; N C ;\n"
                                   "C 200 ; N eth ;\nC 201 ; N thorn ;\n");
    }

    // A run in the scratch folder with the inherited PATH, no file-size limit and no extra
    // variables. Tests change fields of the result for other cases.
    Launch launch(std::vector<std::string> args) const { return Launch{std::move(args), scratch_.dir(), "", -1}; }

    // A folder of fake programs, first on the PATH.
    std::string path_with_fake(const std::string& name, const std::string& script) const {
        // Every fake lands in the same fakebin folder. A second call in one test adds to the
        // earlier fakes instead of replacing them, and the returned PATH holds both.
        const fs::path bin = scratch_.path("fakebin");
        fs::create_directories(bin);
        // The #!/bin/sh line lets execve run the script directly.
        kit_test::write_file(bin / name, "#!/bin/sh\n" + script);
        // owner_all replaces the file's mode with read, write and execute for the owner only.
        fs::permissions(bin / name, fs::perms::owner_all);
        // The result is meant for Launch::path; this process's own PATH stays as it is.
        return bin.string() + ":" + std::getenv("PATH");
    }

    // A fake mf that leaves kurvofont's question for the mode to the real one.
    std::string path_with_fake_mf(const std::string& script) const {
        // Any call whose first argument contains kurvofont-mode is passed with all its arguments
        // to the real mf at /usr/bin/mf, so kurvofont's mode checks still get real answers. Every
        // other call runs script.
        return path_with_fake("mf", "case \"$1\" in *kurvofont-mode*) exec /usr/bin/mf \"$@\";; esac\n" + script);
    }

    // uncoded.pfb: the synthetic font with an /Encoding that gives no glyph
    // a code. Returns a PATH on which kpsewhich finds no AFM for it.
    std::string write_font_without_codes() const {
        // Default builder options, not the fixture's, are used. Code -1 on every glyph gives the
        // built font no glyph at any code.
        fontbuilder::FontDescription font = fontbuilder::synthetic_font(fontbuilder::SyntheticOptions());
        for (fontbuilder::Glyph& glyph : font.glyphs) glyph.code = -1;
        scratch_.write("uncoded.pfb", fontbuilder::pfb_file(font));
        // A kpsewhich that always exits 1 makes every lookup fail, so no AFM is found in the
        // installation and the run has to make one from the font program.
        return path_with_fake("kpsewhich", "exit 1\n");
    }

    // No work folder is left anywhere below the scratch folder.
    void expect_no_work_folder() const {
        // The walk covers every level, so a work folder left inside an output folder is found too.
        // Any name containing .kurvofont counts.
        for (const auto& entry : fs::recursive_directory_iterator(scratch_.dir()))
            EXPECT_EQ(entry.path().filename().string().find(".kurvofont"), std::string::npos) << entry.path();
    }

    // The test's own folder: every Launch uses it as working folder, and every relative path in
    // these tests refers to it.
    Scratch scratch_;
};

TEST_F(KurvofontCommandLine, WholeRoadShowsTheStepsAndCountsTheGlyphs) {
    const Finished r = run_kurvofont(launch({"-o", "out", "-c", "five.cfg", "kit.pfb"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Each step is searched from where the one before was found, so the steps must appear in
    // order. A step that is missing sets at to npos, and every later search then fails too.
    std::size_t at = 0;
    for (const std::string& step : kSteps) {
        at = r.out.find("\n" + step, at);
        EXPECT_NE(at, std::string::npos) << step;
    }
    // Of the five configured glyphs the font has A, B and C, so 3 are converted; eth and thorn are
    // the two it lacks.
    EXPECT_NE(r.out.find("\n    kurvo converted 3 of 5 configured glyphs\n"), std::string::npos) << r.out;
    // The summary runs from "kurvofont: done." to the end of the output. It is kept to compare
    // with the quiet run below.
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
    // The output folder holds exactly the ten expected results; results() leaves logs out of the
    // comparison.
    EXPECT_EQ(names(results(scratch_.path("out"))), kAllResults);
    for (const char* step : {"unclasp", "glyfop", "kurvo", "mf", "gftopk", "tfmprep", "afm2tfm"})
        EXPECT_TRUE(scratch_.exists("out/logs/" + std::string(step) + ".log")) << step;
    // mf's transcript too, out of the way of the kit.log a failing mktexpk leaves in the folder.
    EXPECT_NE(scratch_.read("out/logs/kit.log").find("Output written on kit.600gf"), std::string::npos);
    expect_no_work_folder();

    // The hinted form by default, the plain form with --unhinted.
    EXPECT_NE(scratch_.read("out/kit.mf").find("\ninput kurvobas\nhinted;\n"), std::string::npos);
    // In the plain form, "input kurvobas" is followed by a blank line and then the first
    // beginchar, with no "hinted;" line.
    const Finished plain = run_kurvofont(launch({"-q", "--unhinted", "-o", "plain", "-c", "five.cfg", "kit.pfb"}));
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(scratch_.read("plain/kit.mf").find("hinted;"), std::string::npos);
    EXPECT_NE(scratch_.read("plain/kit.mf").find("\ninput kurvobas\n\nbeginchar("), std::string::npos);

    // Quiet: the summary only.
    const Finished quiet = run_kurvofont(launch({"-q", "-o", "out", "-c", "five.cfg", "kit.pfb"}));
    // Same output folder and arguments as the first run, plus -q, so any difference in the summary
    // comes from quiet mode alone.
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.out, summary);
}

// kpfonts' small caps kern glyphs their AFM does not define (KPX A e -20) and
// carry an amount -'0: kurvo would stop at the first of them.
TEST_F(KurvofontCommandLine, AfmLinesThatNameUndefinedGlyphsOrCarryBrokenNumbersAreLeftOut) {
    // Two bad kerning lines go in just before EndKernPairs: one names the undefined glyph nosuch,
    // the other has an amount that is no integer.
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
    // The working copy equals the original AFM, so exactly the two inserted lines were dropped and
    // nothing else changed.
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
    // Glyph names come from the kit's textext configuration in file order, without space.
    std::vector<std::string> textext_names;
    {
        std::istringstream cfg(read_file(kit_test::source_path("cfg/textext.cfg")));
        std::string line;
        while (std::getline(cfg, line)) {
            std::istringstream words(line);
            std::string key, code, semicolon, n, name;
            // A character line reads "C code ; N name ..."; the fifth word is the name. Lines
            // shorter than five words, or not starting with C, are skipped.
            if ((words >> key >> code >> semicolon >> n >> name) && key == "C" && name != "space")
                textext_names.push_back(name);
        }
    }
    fontbuilder::SyntheticOptions options;
    // 110 glyphs get textext's names in order. at() throws if the file lists fewer than 110 names
    // besides space.
    options.glyphs = 110;
    options.kerns = 0;
    fontbuilder::FontDescription text_font = fontbuilder::synthetic_font(options);
    for (std::size_t i = 0; i < text_font.glyphs.size(); ++i) text_font.glyphs[i].name = textext_names.at(i);
    text_font.head_lines.clear();
    scratch_.write("text.pfb", fontbuilder::pfb_file(text_font));
    scratch_.write("text.afm", fontbuilder::afm_file(text_font));

    // Each case gives the font file, the configuration it should get, the reason it prints, its
    // progress prefixes, and the summary lines for metrics and glyph count.
    struct Case {
        std::string font, configuration, note;
        std::vector<std::string> steps;
        std::string metrics, count;
    };
    // kit.pfb has 30 of textext's 128 glyphs and keeps its own codes: six steps, no tfmprep.
    // text.pfb has 110 of them and becomes a text font: seven steps, with 128 - 110 = 18 glyphs
    // missing.
    const std::vector<Case> cases = {
        {"kit.pfb", "the AFM's own codes",
         "the AFM has 30 of the 128 glyphs of textext and EncodingScheme FontSpecific: a symbol or pi font keeps "
         "its own encoding (-c textext converts it as a text font)",
         {"[1/6] unclasp: ", "[2/6] glyfop: ", "[3/6] kurvo: ", "[4/6] mf: ", "[5/6] gftopk: ",
          "[6/6] afm2tfm: afm2tfm ./kit.afm ./kit-afm.tfm\n"},
         "    kit-afm.tfm                  TeX font metrics of the PostScript font in the AFM's codes (afm2tfm)\n",
         "kurvofont: 30 of 30 configured glyphs converted.\n"},
        {"text.pfb", "textext",
         "the AFM has 110 of the 128 glyphs of textext and EncodingScheme FontSpecific: a text font",
         {"[1/7] unclasp: ", "[2/7] glyfop: ", "[3/7] kurvo: ", "[4/7] mf: ", "[5/7] gftopk: ", "[6/7] tfmprep: ",
          "[7/7] afm2tfm: afm2tfm ./text.aft ./text-afm.tfm\n"},
         "    text.aft                     AFM re-encoded by tfmprepG\n"
         "    text-afm.tfm                 TeX font metrics of the PostScript font (afm2tfm)\n",
         "kurvofont: 110 of 128 configured glyphs converted; the font lacks 18:\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        const Finished r = run_kurvofont(launch({"-o", "out", c.font}));
        ASSERT_EQ(r.status, 0) << r.err;
        // The base name is everything before the first dot: kit or text.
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
        // The file column is 28 characters wide and one space follows it. kit.600pk, 9 characters,
        // is padded with 19 spaces.
        pk.resize(28, ' ');
        EXPECT_NE(r.out.find("    " + pk + " packed raster for dvi drivers\n" + c.metrics + c.count), std::string::npos)
            << r.out;
        // Only the seven-step text road runs tfmprep, so only that road leaves a .aft file.
        EXPECT_EQ(scratch_.exists("out/" + base + ".aft"), c.steps.size() == 7);
        // fs::file_size throws when the file is missing, and gtest reports that as a failure too.
        EXPECT_GT(fs::file_size(scratch_.path("out/" + base + "-afm.tfm")), 0u);
    }
}

TEST_F(KurvofontCommandLine, AFontFileWhoseNameBeginsWithADash) {
    // A name beginning with - must not be read as an option once the program is told where the
    // options end.
    fs::copy_file(scratch_.path("kit.pfb"), scratch_.path("-kit.pfb"));
    fs::copy_file(scratch_.path("kit.afm"), scratch_.path("-kit.afm"));
    // Two ways to name such a file: after "--", and with a ./ in front.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-q", "-o", "dash", "-c", "textext", "--", "-kit.pfb"},
          std::vector<std::string>{"-q", "-o", "dot", "-c", "textext", "./-kit.pfb"}}) {
        const Finished r = run_kurvofont(launch(args));
        ASSERT_EQ(r.status, 0) << r.err;
        // args[2] is the output folder, dash or dot, in both argument lists.
        const fs::path out = scratch_.path(args[2]);
        // The results keep the leading dash of the base name.
        for (const char* file : {"-kit.mf", "-kit.tfm", "-kit.600gf", "-kit.600pk", "-kit.aft", "-kit-afm.tfm"})
            EXPECT_GT(fs::file_size(out / file), 0u) << file;
    }
    // Named bare, -kit.pfb is taken for an option: a usage error, status 2, whose message points
    // to "--".
    const Finished without_dashes = run_kurvofont(launch({"-kit.pfb"}));
    EXPECT_EQ(without_dashes.status, 2);
    EXPECT_NE(without_dashes.err.find("goes after \"--\""), std::string::npos) << without_dashes.err;
}

TEST_F(KurvofontCommandLine, TheFontsOwnFolderAsOutputLeavesTheInputsAlone) {
    // kit.cfg is also the name of a file the run writes to its output folder (see kAllResults).
    // Writing into the font's own folder must not overwrite this input.
    scratch_.write("kit.cfg", read_file(scratch_.path("five.cfg")));
    const std::string font = scratch_.read("kit.pfb"), afm = scratch_.read("kit.afm"), cfg = scratch_.read("kit.cfg");
    // Both the relative "." and the absolute scratch path name the font's own folder.
    for (const std::string& out : {std::string("."), scratch_.dir().string()}) {
        const Finished r = run_kurvofont(launch({"-q", "-o", out, "-c", "kit.cfg", "kit.pfb"}));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(scratch_.read("kit.pfb"), font);
        EXPECT_EQ(scratch_.read("kit.afm"), afm);
        EXPECT_EQ(scratch_.read("kit.cfg"), cfg);
        // A non-empty PK shows the run really wrote into the font's folder.
        EXPECT_GT(fs::file_size(scratch_.path("kit.600pk")), 0u);
    }
    expect_no_work_folder();
}

TEST_F(KurvofontCommandLine, AnOutputThatIsAFileOrAnInputStopsBeforeAnyStep) {
    scratch_.write("afile", "mine");
    // An existing regular file named by -o stops the run with status 1 and nothing on standard
    // output, and the file is left as it was.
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
    // Read before the run, so the check below sees whether the font's own AFM changed.
    const std::string own_afm = scratch_.read("kit.afm");
    // The AFM is copied into the output folder under the font's base name, kit.afm, and in "."
    // that is the AFM already beside the font.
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
    // 1024 bytes is small enough that copying the AFM fails. With SIGXFSZ ignored the write
    // returns EFBIG, whose text is "File too large".
    full.file_size_limit = 1024;
    const Finished r = run_kurvofont(full);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kurvofont: cannot write the copy of " + scratch_.path("kit.afm").string() + " in " +
                         scratch_.path("out").string() + ": File too large\n");
    // results() of a missing folder is empty as well, so this holds whether out was never made or
    // made and then removed.
    EXPECT_TRUE(results(scratch_.path("out")).empty());
    expect_no_work_folder();
}

TEST_F(KurvofontCommandLine, AMissingToolIsNamedBeforeAnyStep) {
    // Each round makes a bin folder of links to the real tools in /usr/bin, leaving one tool out,
    // and uses that folder as the whole PATH.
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
        // Only the start of the message is compared; nothing after the opening parenthesis is
        // checked.
        const std::string message = "kurvofont: cannot find the program " + std::string(missing) + " on the PATH (";
        EXPECT_EQ(r.err.compare(0, message.size(), message), 0) << r.err;
        // The check comes before any step, so the output folder is not even created.
        EXPECT_FALSE(scratch_.exists("out"));
    }
}

// Ctrl-C in a terminal signals the whole job; kill signals kurvofont alone.
// Either way the step ends, nothing of the run stays, and the earlier
// results are as they were.
TEST_F(KurvofontCommandLine, ASignalEndsTheStepAndKeepsNothingOfTheRun) {
    // A first complete run fills out. Its files are the earlier results that the interrupted runs
    // must leave as they were.
    ASSERT_EQ(run_kurvofont(launch({"-q", "-o", "out", "kit.pfb"})).status, 0);
    const std::map<std::string, std::string> earlier = results(scratch_.path("out"));
    const std::string pid_file = scratch_.path("mf.pid").string();
    // An mf that writes half a TFM and GF, then hangs.
    const std::string path = path_with_fake_mf("name=${1##* }\necho partial > \"$name.tfm\"\n"
                                                  "echo partial > \"$name.1200gf\"\necho $$ > " + pid_file +
                                                  "\nexec sleep 100\n");
    // whole_group picks kill(-pid), the group as Ctrl-C signals it, or kill(pid), kurvofont alone.
    // status is 128 plus the signal number: 130 for SIGINT (2), 143 for SIGTERM (15).
    struct Case {
        bool whole_group;
        int signal;
        const char* folder;
        int status;
        const char* message;
    };
    // The first two cases run into out, which holds the earlier results; the third runs into
    // fresh, which must not exist afterwards.
    const Case cases[] = {{true, SIGINT, "out", 130, "kurvofont: stopped by SIGINT; no file of this run was kept\n"},
                          {false, SIGINT, "out", 130, "kurvofont: stopped by SIGINT; no file of this run was kept\n"},
                          {false, SIGTERM, "fresh", 143, "kurvofont: stopped by SIGTERM; no file of this run was kept\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " " + std::to_string(c.signal) + (c.whole_group ? " group" : ""));
        // Removing the old pid file means the wait below sees only the new mf's pid.
        fs::remove(pid_file);
        // --mag 2 gives 1200 dpi names, which the earlier 600 dpi run did not make, so a partial
        // file that stayed would show up in results.
        Launch hanging = launch({"-o", c.folder, "-c", "textext", "--mag", "2", "kit.pfb"});
        hanging.path = path;
        RunningKurvofont run(hanging);
        // The fake mf writes its pid after the partial TFM and GF, so a non-empty pid file means
        // both exist. exec keeps that pid for the sleep that follows.
        ASSERT_TRUE(wait_until([&] { return fs::exists(pid_file) && fs::file_size(pid_file) > 0; })) << run.err();
        const pid_t mf = std::stoi(read_file(pid_file));
        kill(c.whole_group ? -run.pid() : run.pid(), c.signal);
        // kurvofont must catch the signal, clean up and exit with 128 plus its number. -1 would
        // mean it died of the signal itself or still ran after 30 seconds.
        EXPECT_EQ(run.wait(30), c.status);
        EXPECT_EQ(run.err(), c.message);
        EXPECT_NE(run.out().find("[4/7] mf: "), std::string::npos);
        // kill with signal 0 only tests whether the process exists. mf must be gone within 5
        // seconds, also in the cases where only kurvofont was signalled.
        EXPECT_TRUE(wait_until([&] { return kill(mf, 0) != 0; }, 5)) << "mf still runs";
        if (std::string(c.folder) == "out") {
            EXPECT_EQ(results(scratch_.path("out")), earlier);
        } else {
            EXPECT_FALSE(scratch_.exists(c.folder));
        }
        expect_no_work_folder();
    }
}

// The work folders (.kurvofont-NAME-XXXXXX) below `folder`.
std::vector<std::string> work_folders(const fs::path& folder) {
    std::vector<std::string> found;
    // Only the top level of folder is searched. rfind at position 0 tests that a name begins with
    // .kurvofont-.
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(".kurvofont-", 0) == 0) found.push_back(entry.path().filename());
    return found;
}

// SIGKILL leaves the work folder of a run behind, since nothing of the run
// can remove it. A later run into the same folder removes it, and leaves
// the work folder of a run that is still going alone.
TEST_F(KurvofontCommandLine, ALaterRunRemovesTheWorkFoldersOfDeadRunsOnly) {
    const std::string pid_file = scratch_.path("mf.pid").string();
    // An mf that writes a file of its own in the work folder, then hangs.
    const std::string hanging_mf =
        path_with_fake_mf("echo partial > own.log\necho $$ > " + pid_file + "\nexec sleep 100\n");
    // Starts a hanging run under base name name, so its work folder begins .kurvofont-name-, and
    // returns once that run's mf has written the pid file.
    const auto start_hanging = [&](const std::string& name) {
        fs::remove(pid_file);
        Launch launch_hanging = launch({"-q", "-o", "out", "-n", name, "kit.pfb"});
        launch_hanging.path = hanging_mf;
        // The unique_ptr hands the run to the caller, whose copy's destructor later kills the
        // group and removes the I/O files.
        auto run = std::make_unique<RunningKurvofont>(launch_hanging);
        // EXPECT, not ASSERT, because ASSERT's early return does not fit a lambda that returns a
        // value. After a timeout the run is still returned, and the assertions that follow fail.
        EXPECT_TRUE(wait_until([&] { return fs::exists(pid_file) && fs::file_size(pid_file) > 0; })) << run->err();
        return run;
    };

    auto live = start_hanging("live");
    // While only the live run exists, its work folder is the only one in out.
    const std::vector<std::string> live_only = work_folders(scratch_.path("out"));
    ASSERT_EQ(live_only.size(), 1u);
    const std::string live_folder = live_only[0];

    // A SIGKILLed run cannot clean up, so its work folder stays behind.
    auto killed = start_hanging("dead");
    kill(killed->pid(), SIGKILL);
    // -1 because the child died of a signal.
    EXPECT_EQ(killed->wait(30), -1);
    // The pid file now holds the second mf's pid, since start_hanging removed the first one's file
    // before starting this run.
    kill(std::stoi(read_file(pid_file)), SIGKILL);  // its mf, which SIGKILL leaves running
    std::vector<std::string> left = work_folders(scratch_.path("out"));
    // Two folders stay: the live run's and the killed run's.
    ASSERT_EQ(left.size(), 2u) << "a starting run removes no folder of a live run";
    // Taking out the live run's folder leaves only the killed run's.
    left.erase(std::find(left.begin(), left.end(), live_folder));
    EXPECT_EQ(left[0].rfind(".kurvofont-dead-", 0), 0u) << left[0];

    // A normal run into out must remove the dead run's folder and report it on its first output
    // line, while the live run's folder and files stay.
    const Finished later = run_kurvofont(launch({"-o", "out", "kit.pfb"}));
    ASSERT_EQ(later.status, 0) << later.err;
    EXPECT_EQ(later.out.substr(0, later.out.find('\n') + 1),
              "kurvofont: removed " + left[0] + ", the work folder of a run that was killed\n");
    EXPECT_EQ(work_folders(scratch_.path("out")), std::vector<std::string>{live_folder});
    EXPECT_EQ(scratch_.read("out/" + live_folder + "/own.log"), "partial\n") << "the live run's files stay";

    // The live run goes on and cleans up after itself.
    kill(live->pid(), SIGTERM);
    // SIGTERM gives 143, that is 128 plus 15, and the live run removes its own work folder before
    // it exits.
    EXPECT_EQ(live->wait(30), 143);
    EXPECT_TRUE(work_folders(scratch_.path("out")).empty());
    // A run that finds no dead folder says nothing of them.
    const Finished clean = run_kurvofont(launch({"-o", "out", "kit.pfb"}));
    // The second clean run finds no dead folder, so its output has no "removed" line.
    ASSERT_EQ(clean.status, 0) << clean.err;
    EXPECT_EQ(clean.out.find("removed"), std::string::npos);
}

TEST_F(KurvofontCommandLine, ASecondRunReplacesTheFilesOfTheFirstAsASet) {
    // second holds the options of the second run; files lists everything that run must leave,
    // apart from the two foreign files written between the runs.
    struct Case {
        std::vector<std::string> second;
        std::vector<std::string> files;
    };
    // --no-metrics drops the .aft and -afm.tfm files. --mag 2 gives 1200 dpi names and magstep(1)
    // gives 720 (600 × 1.2). -c afm keeps kit-afm.tfm but makes no .aft.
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
        // Each case starts from a fresh, full first run at mag 1 with textext.
        ASSERT_EQ(run_kurvofont(launch({"-q", "-o", "out", "-c", "textext", "kit.pfb"})).status, 0);
        // Files of other names stay.
        scratch_.write("out/kitten.600pk", "other");
        scratch_.write("out/kit.txt", "notes");
        std::vector<std::string> args = {"-q", "-o", "out"};
        // Every case but -c afm keeps textext, so only the listed options differ from the first
        // run.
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
        // metrics is false when --no-metrics is among the options. tfmprep runs only with metrics
        // and a text configuration; afm2tfm runs with metrics alone.
        const bool metrics = std::find(c.second.begin(), c.second.end(), "--no-metrics") == c.second.end();
        // The first run wrote both logs, so an expected false means the second run removed a log
        // it did not write again.
        EXPECT_EQ(scratch_.exists("out/logs/tfmprep.log"), metrics && c.second[0] != "-c");
        EXPECT_EQ(scratch_.exists("out/logs/afm2tfm.log"), metrics);
    }
}

TEST_F(KurvofontCommandLine, AFailedStepLeavesNoResultThatLooksComplete) {
    // The fake gftopk prints one line, writes a partial file at its second argument and exits 1.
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
        // --mag 2 gives the failed run 1200 dpi names, so none may stay beside the earlier run's
        // 600 dpi files.
        Launch failing = launch({"-q", "-o", "out", "--mag", "2", "kit.pfb"});
        failing.path = path;
        const Finished r = run_kurvofont(failing);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "kurvofont: step gftopk failed (exit status 1) on kit.1200gf.\n"
                         "gftopk said (full text in out/logs/gftopk.log):\n"
                         "    gftopk: the disk is full\n");
        // results() skips logs, so the failed run's logs do not affect this comparison; they are
        // checked one by one below.
        EXPECT_EQ(results(scratch_.path("out")), before);
        EXPECT_EQ(scratch_.read("out/logs/gftopk.log"), "gftopk: the disk is full\n");
        EXPECT_TRUE(scratch_.exists("out/logs/kit.log"));  // mf's transcript of the failed run
        // No tfmprep log exists after the failed gftopk step, in either round.
        EXPECT_FALSE(scratch_.exists("out/logs/tfmprep.log"));
        expect_no_work_folder();
    }
}

// --mag .0001 and magstep(-40) made 0 dpi files of empty glyphs with status
// 0, --mag 3000 overflowed in mf, and a proof or unknown mode (which
// METAFONT takes as proof) made no TFM: "mf wrote no TFM and GF file".
TEST_F(KurvofontCommandLine, ModesAndMagnificationsThatMakeNoUsableFontAreRefusedBeforeAnyStep) {
    // kpsewhich's first output line is the path of modes.mf, which the unknown-mode message
    // quotes.
    const std::string modes_file = kit_test::run_program("/usr/bin/kpsewhich", {"modes.mf"}, "", scratch_.dir()).out;
    ASSERT_FALSE(modes_file.empty());
    const std::string ljfour_range = "a usable font takes 30 to 16000 dpi (below, the glyphs come out empty): with "
                                     "ljfour, a mag from 0.05 to 26.66\n";
    const std::string proof = " is a proof mode of METAFONT, which makes no TFM and no font; choose a printer's mode "
                              "such as ljfour (600 dpi)\n";
    struct Case {
        std::vector<std::string> options;
        std::string message;
    };
    // The dpi is the mode's resolution times mag. ljfour is 600, so .0001 gives 0.06, 0.049 gives
    // 29.4 and 3000 gives 1800000. The 30 to 16000 dpi range gives mags 0.05 to 26.66 (16000/600 =
    // 26.666..., cut to two places). epsonfx checks 240 × 0.13 = 31.2 and 216 × 0.13 = 28.08; its
    // lower mag bound is 30/216 = 0.1389 and its upper 16000/240 = 66.66.
    const Case refused[] = {
        {{"--mag", ".0001"}, "argument --mag: mode ljfour at mag .0001 makes 0.06 dpi; " + ljfour_range},
        {{"--mag", "magstep(-40)"}, "argument --mag: mode ljfour at mag magstep(-40) makes 0.4082 dpi; " + ljfour_range},
        {{"--mag", "0.049"}, "argument --mag: mode ljfour at mag 0.049 makes 29.4 dpi; " + ljfour_range},
        {{"--mag", "3000"},
         "argument --mag: mode ljfour at mag 3000 makes 1800000 dpi; a usable font takes 30 to 16000 dpi (above, "
         "METAFONT's numbers cannot hold the outlines): with ljfour, a mag from 0.05 to 26.66\n"},
        // epsonfx: 240 dpi across, 216 down.
        {{"--mode", "epsonfx", "--mag", "0.13"},
         "argument --mag: mode epsonfx at mag 0.13 makes 31.2 dpi by 28.08; a usable font takes 30 to 16000 dpi "
         "(below, the glyphs come out empty): with epsonfx, a mag from 0.1389 to 66.66\n"},
        {{"--mode", "smoke"}, "argument --mode: smoke" + proof},
        {{"--mode", "proof"}, "argument --mode: proof" + proof},
        {{"--mode", "xyz"},
         "argument --mode: METAFONT knows no mode 'xyz' (its modes are defined in " +
             modes_file.substr(0, modes_file.find('\n')) +
             "; ljfour is 600 dpi, cx 300, and localfont the installation's own printer)\n"},
        // A macro of plain METAFONT is no mode either.
        {{"--mode", "draw"},
         "argument --mode: METAFONT knows no mode 'draw' (its modes are defined in " +
             modes_file.substr(0, modes_file.find('\n')) +
             "; ljfour is 600 dpi, cx 300, and localfont the installation's own printer)\n"},
    };
    for (const Case& c : refused) {
        std::vector<std::string> args = {"-o", "out"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back("kit.pfb");
        const Finished r = run_kurvofont(launch(args));
        SCOPED_TRACE(c.options.back());
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "kurvofont: error: " + c.message);
        // A refused value stops the run before the output folder is made.
        EXPECT_FALSE(scratch_.exists("out"));
    }

    // The ends of the range, and the modes METAFONT knows under other names.
    const std::pair<std::vector<std::string>, std::string> accepted[] = {
        {{"--mag", "0.05"}, "kit.30pk"},
        {{"--mag", "26.66"}, "kit.15996pk"},
        {{"--mode", "localfont"}, "kit.600pk"},
        {{"--mode", "CanonCX"}, "kit.300pk"},
    };
    // 0.05 × 600 = 30 and 26.66 × 600 = 15996 give the PK names at the two ends of the range.
    // localfont comes out at 600 dpi here and CanonCX at 300, as the expected names show.
    for (const auto& [options, pk] : accepted) {
        SCOPED_TRACE(pk);
        fs::remove_all(scratch_.path("out"));
        // -q and --no-metrics shorten each run to the steps that make the PK.
        std::vector<std::string> args = {"-q", "--no-metrics", "-o", "out"};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back("kit.pfb");
        const Finished r = run_kurvofont(launch(args));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_GT(fs::file_size(scratch_.path("out/" + pk)), 0u);
    }
}

// The bytes of a GF or PK file after its preamble's comment, which holds
// the time of the run.
std::string after_preamble_comment(const std::string& raster) {
    // In both formats byte 2 holds the length k of the comment that starts at byte 3, so the rest
    // begins at 3 + k; for k = 27 that is byte 30. A string shorter than 3 bytes is returned
    // whole.
    return raster.size() < 3 ? raster : raster.substr(3 + static_cast<unsigned char>(raster[2]));
}

// The output-folder way of using a font sets TEXFONTS and MFINPUTS to the
// output folder: mf, gftopk and afm2tfm found the earlier run's kit.mf,
// kit.600gf and kit.afm there by their bare names and made the new font's
// files from them. A search path without the current folder left them
// finding nothing.
TEST_F(KurvofontCommandLine, EveryStepReadsTheFilesOfItsOwnRunWhateverTheSearchPaths) {
    fontbuilder::SyntheticOptions options;
    options.glyphs = 30;
    options.kerns = 20;
    // A seed other than the fixture's gives a second font; the assertion below checks that it
    // differs.
    options.seed = 7;
    const fontbuilder::FontDescription other = fontbuilder::synthetic_font(options);
    scratch_.write("other.pfb", fontbuilder::pfb_file(other));
    scratch_.write("other.afm", fontbuilder::afm_file(other));
    // other.pfb converted alone under the base name kit gives the reference files that the second
    // run in each case must reproduce.
    ASSERT_EQ(run_kurvofont(launch({"-q", "-o", "alone", "-n", "kit", "other.pfb"})).status, 0);
    // The lambda runs kit.pfb into first and returns its TFM, so the assertion proves the two
    // fonts' TFMs differ before the later comparisons depend on it.
    ASSERT_NE(scratch_.read("alone/kit.tfm"), [&] {
        EXPECT_EQ(run_kurvofont(launch({"-q", "-o", "first", "kit.pfb"})).status, 0);
        return scratch_.read("first/kit.tfm");
    }()) << "the two fonts must differ for the test to tell them apart";

    const std::string out = scratch_.path("out").string();
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> environment;
    };
    // A trailing colon in a kpathsea search path adds the default path there, so the output folder
    // is searched first. /nonexistent leaves the current folder out of the search.
    const Case cases[] = {
        {"the output folder first", {{"TEXFONTS", out + ":"}, {"MFINPUTS", out + ":"}, {"GFFONTS", out + ":"},
                                     {"AFMFONTS", out + ":"}}},
        {"no current folder", {{"TEXFONTS", "/nonexistent"}, {"MFINPUTS", "/nonexistent"},
                               {"GFFONTS", "/nonexistent"}, {"AFMFONTS", "/nonexistent"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(scratch_.path("out"));
        // A first run puts kit.pfb's files into out, under the same names the second run's files
        // will have.
        ASSERT_EQ(run_kurvofont(launch({"-q", "-o", "out", "kit.pfb"})).status, 0);
        Launch second = launch({"-q", "-o", "out", "-n", "kit", "other.pfb"});
        second.environment = c.environment;
        const Finished r = run_kurvofont(second);
        ASSERT_EQ(r.status, 0) << r.err;
        // Byte for byte, each file must be the second font's, not what the search paths could have
        // picked up from the first run.
        for (const char* file : {"kit.mf", "kit.tfm", "kit-afm.tfm", "kit.afm", "kit.aft"})
            EXPECT_TRUE(scratch_.read(std::string("out/") + file) == scratch_.read(std::string("alone/") + file))
                << file << " is not the second font's";
        // GF and PK preambles carry the time of the run in their comment, so only the bytes after
        // it are compared.
        for (const char* file : {"kit.600gf", "kit.600pk"})
            EXPECT_TRUE(after_preamble_comment(scratch_.read(std::string("out/") + file)) ==
                        after_preamble_comment(scratch_.read(std::string("alone/") + file)))
                << file << " is not the second font's";
    }
}

// A file name holds at most 255 bytes; the work folder .kurvofont-NAME-XXXXXX
// of a base name of 238 characters could not be made, and the failure's
// own path then crashed (status 139).
TEST_F(KurvofontCommandLine, NamesTooLongForTheFileSystemAreRefusedWithTheirCause) {
    // 237 is the longest base name accepted; 238 is refused with the messages below.
    const std::string longest(237, 'n');
    const Finished fits = run_kurvofont(launch({"-q", "-o", "fits", "-n", longest, "kit.pfb"}));
    ASSERT_EQ(fits.status, 0) << fits.err;
    EXPECT_GT(fs::file_size(scratch_.path("fits/" + longest + ".600pk")), 0u);
    EXPECT_GT(fs::file_size(scratch_.path("fits/" + longest + "-afm.tfm")), 0u);

    const std::string too_long(238, 'n');
    // A font file with a 238-character name tests the same limit when the base name comes from the
    // font instead of from -n.
    fs::copy_file(scratch_.path("kit.pfb"), scratch_.path(too_long + ".pfb"));
    fs::copy_file(scratch_.path("kit.afm"), scratch_.path(too_long + ".afm"));
    // A folder whose path leaves no room for the work folder's name (PATH_MAX is 4096).
    fs::path deep = "deep";
    while ((scratch_.dir() / deep).string().size() < 4080) deep /= std::string(200, 'd');
    // The loop adds 200-character components until the full path reaches 4080 characters. The last
    // component is then replaced by one that makes it exactly 4080, the -1 counting the slash
    // before it. With a parent path of 3900 characters, for example, the new component has 4080 -
    // 3900 - 1 = 179.
    deep = deep.parent_path() / std::string(4080 - (scratch_.dir() / deep.parent_path()).string().size() - 1, 'd');
    ASSERT_EQ((scratch_.dir() / deep).string().size(), 4080u);
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The first two refusals differ only in the hint about where the base name came from. In the
    // third, the base name fits but the folder's path leaves no room for names inside it.
    const Case cases[] = {
        {{"-o", "out", "-n", too_long, "kit.pfb"},
         "kurvofont: base name nnnnnnnnnnnnnnnnnnnnnnnn... has 238 characters; at most 237 fit, since a file name "
         "holds at most 255 and the run's names add to it (option -n)\n"},
        {{"-o", "out", too_long + ".pfb"},
         "kurvofont: base name nnnnnnnnnnnnnnnnnnnnnnnn... has 238 characters; at most 237 fit, since a file name "
         "holds at most 255 and the run's names add to it (the font file's name: choose a shorter one with -n)\n"},
        {{"-o", deep.string(), "kit.pfb"},
         "kurvofont: cannot write in the output folder " + (scratch_.dir() / deep).string() +
             ": File name too long\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1].substr(0, 40));
        const Finished r = run_kurvofont(launch(c.args));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.message);
    }
    // None of the three runs made out.
    EXPECT_FALSE(scratch_.exists("out"));
    expect_no_work_folder();
}

// A configuration that makes no character once said that the AFM belonged
// to another font, and one that was no file, that there was no such file.
TEST_F(KurvofontCommandLine, AConfigurationThatMakesNoCharacterIsNamedWithItsCause) {
    scratch_.write("empty.cfg", "");
    // garbage.cfg starts with binary bytes and then holds an Encoding line but no character line.
    scratch_.write("garbage.cfg", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10) + "Encoding TEST ;\n");
    // A folder whose name ends in .cfg, like a configuration file.
    fs::create_directories(scratch_.path("folder.cfg"));
    // The glyph names of a mathematical extension font (cmex10 with -c cork).
    scratch_.write("pi.cfg", "Encoding TEST ;\nC 0 ; N parenleftbig ;\nC 1 ; N parenrightbig ;\n");
    // alone/kit.pfb has no AFM beside it. With kpsewhich failing, its AFM is made by afmgen, which
    // the last message names.
    fs::create_directories(scratch_.path("alone"));
    fs::copy_file(scratch_.path("kit.pfb"), scratch_.path("alone/kit.pfb"));
    const std::string no_afm_path = path_with_fake("kpsewhich", "exit 1\n");
    const std::string usage = " (-c takes textext, cork, afm or the path of a .cfg file)\n";
    const std::string none_of_them = " (A, B, C, D, ...), by their names or alternative ones: -c afm keeps the "
                                     "font's own codes, or give a configuration that names its glyphs\n";
    struct Case {
        std::string config, font, message;
    };
    const Case cases[] = {
        {"empty.cfg", "kit.pfb", "configuration " + scratch_.path("empty.cfg").string() + ": the file is empty\n"},
        {"garbage.cfg", "kit.pfb",
         "configuration " + scratch_.path("garbage.cfg").string() +
             " gives no glyph a code: it holds no character line such as \"C 65 ; N A ;\" (the kit's "
             "docs/configuration.md describes the format)\n"},
        {"folder.cfg", "kit.pfb", "configuration folder.cfg: a folder, not a configuration file" + usage},
        {"/dev/null", "kit.pfb", "configuration /dev/null: a character device, not a configuration file" + usage},
        {"missing.cfg", "kit.pfb", "configuration missing.cfg: no such file (the standard ones: textext, cork, afm)\n"},
        {"pi.cfg", "kit.pfb", "the configuration pi.cfg gives codes to none of the 30 glyphs of kit.afm" + none_of_them},
        {"pi.cfg", "alone/kit.pfb",
         "the configuration pi.cfg gives codes to none of the 30 glyphs of kit.afm (made by afmgen)" + none_of_them},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config + " " + c.font);
        fs::remove_all(scratch_.path("out"));
        // Every case uses the PATH on which kpsewhich finds nothing. The brace initialisation
        // leaves file_size_limit at -1 and environment empty.
        const Finished r = run_kurvofont(Launch{{"-q", "-o", "out", "-c", c.config, c.font}, scratch_.dir(), no_afm_path});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "kurvofont: " + c.message);
        // No case gets as far as writing the METAFONT source.
        EXPECT_FALSE(scratch_.exists("out/kit.mf"));
    }
}

TEST_F(KurvofontCommandLine, OnlyAModeNameAndANumberReachMetafont) {
    // Each value must be refused with status 2 before any step: text after a semicolon, a mag of
    // 0, and a mode with a space in it, given as --mode=.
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
        // Something comes before the error line on standard error, hence the newline at the start
        // of the search.
        EXPECT_NE(r.err.find("\nkurvofont: error: argument --m"), std::string::npos) << r.err;
        EXPECT_FALSE(scratch_.exists("out"));
        // A METAFONT run handed the argument would leave a transcript named after the file it
        // read; no such file may appear.
        EXPECT_FALSE(scratch_.exists("passwd.log"));
    }
}

}  // namespace

namespace {

TEST_F(KurvofontCommandLine, AFontWithoutAnAfmGetsOneFromTheFontProgram) {
    fs::create_directories(scratch_.path("alone"));
    // alone/kit.pfb has no AFM beside it.
    fs::copy_file(scratch_.path("kit.pfb"), scratch_.path("alone/kit.pfb"));
    // No kpsewhich on the PATH that knows the font.
    const std::string path = path_with_fake("kpsewhich", "exit 1\n");
    // With afmgen the run has eight steps, afmgen first and afm2tfm last.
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
    // rfind at position 0 checks that the made AFM starts with these two lines.
    EXPECT_EQ(scratch_.read("out/kit.afm").rfind("StartFontMetrics 2.0\nComment Metrics from the font program", 0), 0u);
    EXPECT_TRUE(scratch_.exists("out/logs/afmgen.log"));
    // The made AFM goes only into the output folder; none is written beside the font.
    EXPECT_FALSE(scratch_.exists("alone/kit.afm"));
}

TEST_F(KurvofontCommandLine, TheTexInstallationsAfmOnlyForAFontOfTheInstallation) {
    fs::create_directories(scratch_.path("tree/type1"));
    fs::create_directories(scratch_.path("tree/afm"));
    // Font and AFM move into a tree laid out like a TeX installation, so no AFM is beside the
    // font.
    fs::rename(scratch_.path("kit.pfb"), scratch_.path("tree/type1/kit.pfb"));
    fs::rename(scratch_.path("kit.afm"), scratch_.path("tree/afm/kit.afm"));
    const std::string tree = scratch_.path("tree").string();
    // The fake kpsewhich answers kit.pfb and kit.afm with paths in the tree and fails for every
    // other name.
    const std::string path = path_with_fake(
        "kpsewhich", "case \"$1\" in kit.pfb) echo " + tree + "/type1/kit.pfb;; kit.afm) echo " + tree +
                         "/afm/kit.afm;; *) exit 1;; esac\n");
    Finished r = run_kurvofont(Launch{{"-o", "out", "-c", "five.cfg", "tree/type1/kit.pfb"}, scratch_.dir(), path, -1});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\n    AFM: " + tree + "/afm/kit.afm (the TeX installation's, found by kpsewhich)\n"),
              std::string::npos)
        << r.out;
    // The output's kit.afm is a copy of the tree's AFM.
    EXPECT_EQ(scratch_.read("out/kit.afm"), scratch_.read("tree/afm/kit.afm"));

    // A copy of the font outside the installation does not take its AFM.
    fs::create_directories(scratch_.path("copy"));
    fs::copy_file(scratch_.path("tree/type1/kit.pfb"), scratch_.path("copy/kit.pfb"));
    // copy/kit.pfb has the same name as the tree's font but lies outside the path kpsewhich gives
    // for it, so the run makes its AFM with afmgen.
    r = run_kurvofont(Launch{{"-o", "out2", "-c", "five.cfg", "copy/kit.pfb"}, scratch_.dir(), path, -1});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("[1/8] afmgen: "), std::string::npos) << r.out;
}

TEST_F(KurvofontCommandLine, TheAfmConfigurationRefusesAFontWhoseEncodingGivesNoCodes) {
    // The helper gives a font with no code at all and a PATH on which no AFM is found, so the AFM
    // afmgen makes has no codes either.
    const std::string path = write_font_without_codes();
    const Finished r = run_kurvofont(Launch{{"-q", "-o", "out", "-c", "afm", "uncoded.pfb"}, scratch_.dir(), path, -1});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "kurvofont: the configuration afm places every glyph at its code, but neither uncoded.afm (made by "
              "afmgen) nor the font program's /Encoding gives any glyph a code (the font is meant for an encoding "
              "of its own): use -c textext, -c cork or a configuration file\n");
    // The refusal comes before the METAFONT source is written.
    EXPECT_FALSE(scratch_.exists("out/uncoded.mf"));
}

TEST_F(KurvofontCommandLine, ATextConfigurationGivesAfm2tfmItsCodesWhenNeitherAfmNorEncodingHasAny) {
    // tfmprep's .aft of such an AFM would hold no code, and afm2tfm stop
    // with "! no Adobe characters".
    const std::string path = write_font_without_codes();
    const Finished r =
        run_kurvofont(Launch{{"-o", "out", "-c", "textext", "uncoded.pfb"}, scratch_.dir(), path, -1});
    ASSERT_EQ(r.status, 0) << r.err;
    // The step number is left out of the search, so the check does not depend on how many steps
    // this run has.
    EXPECT_NE(r.out.find("] tfmprep: left out, the AFM gives no glyph a code, and afm2tfm reads it with the "
                         "configuration's codes\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("uncoded-afm.tfm              TeX font metrics of the PostScript font in the "
                         "configuration's codes (afm2tfm)"),
              std::string::npos)
        << r.out;
    // tftopl turns the TFM into a readable property list. A "(CHARACTER C A" entry shows afm2tfm
    // put A at a code.
    const kit_test::RunResult pl = kit_test::run_program("/usr/bin/tftopl", {"out/uncoded-afm.tfm"}, "", scratch_.dir());
    EXPECT_NE(pl.out.find("(CHARACTER C A"), std::string::npos) << pl.out;
    EXPECT_FALSE(scratch_.exists("out/uncoded.aft"));
    // Neither a tfmprep .aft nor an extra AFM for afm2tfm is left in the output folder.
    EXPECT_FALSE(scratch_.exists("out/uncoded-afm2tfm.afm"));

    // Without -c, a font kurvofont would keep in its own encoding has none
    // to keep: the text road all the same.
    const Finished chosen = run_kurvofont(Launch{{"-o", "chosen", "uncoded.pfb"}, scratch_.dir(), path, -1});
    // Without -c the run picks textext on its own, with the reason checked below.
    ASSERT_EQ(chosen.status, 0) << chosen.err;
    EXPECT_NE(chosen.out.find("\n    neither uncoded.afm (made by afmgen) nor the font program's /Encoding gives any "
                              "glyph a code: textext, not the font's own encoding\n"),
              std::string::npos)
        << chosen.out;
    // The written configuration gives A code 65, its textext code.
    EXPECT_NE(scratch_.read("chosen/uncoded.cfg").find("C 65 ; N A ;"), std::string::npos);
}

TEST_F(KurvofontCommandLine, AnAfmWithoutCodesTakesTheFontProgramsEncodingForTheAfmConfiguration) {
    std::string afm = scratch_.read("kit.afm");
    // Each character line's code, the text from just after "C " to the next space, becomes -1; the
    // search goes on one past each match. "\nC 65 ; N A" becomes "\nC -1 ; N A", for example.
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
    // The configuration written for -c afm takes its codes from the font program's /Encoding.
    const std::string cfg = scratch_.read("out/kit.cfg");
    EXPECT_NE(cfg.find("C 65 ; N A ;"), std::string::npos) << cfg;
    // afm2tfm gets the same codes: an AFM of -1 codes alone gives it no character.
    EXPECT_NE(r.out.find("kit-afm.tfm                  TeX font metrics of the PostScript font in the codes of the "
                         "font's /Encoding (afm2tfm)"),
              std::string::npos)
        << r.out;
    // The TFM has A at a code, so afm2tfm got the /Encoding's codes, not the AFM's -1.
    const kit_test::RunResult pl = kit_test::run_program("/usr/bin/tftopl", {"out/kit-afm.tfm"}, "", scratch_.dir());
    EXPECT_NE(pl.out.find("(CHARACTER C A"), std::string::npos) << pl.out;
    // No extra AFM for afm2tfm is left in the output folder.
    EXPECT_FALSE(scratch_.exists("out/kit-afm2tfm.afm"));
}

}  // namespace

namespace {

// Several fonts: each converted on its own, one that fails stops none of
// the others, one table, and status 1 when any failed.
TEST_F(KurvofontCommandLine, SeveralFontsEachOnItsOwnThenOneTable) {
    // broken.pfb is plain text, not a font, and broken.afm defines no glyph, so that font fails.
    scratch_.write("broken.pfb", "no font at all\n");
    scratch_.write("broken.afm", "StartFontMetrics 2.0\nEndFontMetrics\n");
    // Without -o each font's results go into a folder named after its base name with -kurvo.
    // kit.afm after kit.pfb is taken as that font's AFM, not as a third font.
    const Finished r = run_kurvofont(launch({"-q", "--no-metrics", "-c", "five.cfg", "broken.pfb", "kit.pfb", "kit.afm"}));
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("kurvofont: font 1 of 2: broken.pfb\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("kurvofont: font 2 of 2: kit.pfb\n"), std::string::npos) << r.out;
    // The table has one row per font: converted as found/configured, a dash wherever a failed font
    // has no value.
    EXPECT_EQ(r.out.substr(r.out.find("kurvofont: 2 fonts:")),
              "kurvofont: 2 fonts:\n"
              "    font        converted  composed  variant       status\n"
              "    broken.pfb  -          -         -             failed\n"
              "    kit.pfb     3/5        0         -             ok\n"
              "kurvofont: 1 of 2 fonts converted; 1 failed (see above).\n");
    // The failed font's reason goes to standard error.
    EXPECT_NE(r.err.find("kurvofont: "), std::string::npos);
    EXPECT_TRUE(scratch_.exists("kit-kurvo/kit.tfm"));
    EXPECT_FALSE(scratch_.exists("broken-kurvo/broken.tfm"));

    // A folder stands for its fonts; all converted: status 0.
    fs::create_directories(scratch_.path("family"));
    // The family folder gets two fonts, each with its AFM beside it.
    fs::copy_file(scratch_.path("kit.pfb"), scratch_.path("family/a.pfb"));
    fs::copy_file(scratch_.path("kit.afm"), scratch_.path("family/a.afm"));
    fs::copy_file(scratch_.path("kit.pfb"), scratch_.path("family/b.pfb"));
    fs::copy_file(scratch_.path("kit.afm"), scratch_.path("family/b.afm"));
    // A folder argument stands for the fonts in it, here a.pfb and b.pfb.
    const Finished folder = run_kurvofont(launch({"-q", "--no-metrics", "-c", "five.cfg", "family"}));
    EXPECT_EQ(folder.status, 0) << folder.out << folder.err;
    EXPECT_NE(folder.out.find("kurvofont: all 2 fonts converted.\n"), std::string::npos) << folder.out;
    EXPECT_TRUE(scratch_.exists("a-kurvo/a.tfm"));
    EXPECT_TRUE(scratch_.exists("b-kurvo/b.tfm"));
}

}  // namespace

namespace {

// A font without small capitals, whose configuration has no lower-case
// letters to draw as its capitals scaled, makes no small-caps variant, and
// says why.
TEST_F(KurvofontCommandLine, SmallCapsNeedTheFontsOwnOrLettersWithCapitals) {
    // five.cfg names A, B, C, eth and thorn, and kit.afm has no small-caps glyph, so --smallcaps
    // fails with status 1.
    const Finished r = run_kurvofont(launch({"-q", "--no-metrics", "--smallcaps", "-c", "five.cfg", "kit.pfb"}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "kurvofont: kit.afm has no small capitals (glyphs such as a.sc, a.smcp or Asmall), nor capitals of the "
              "configuration's lower-case letters: --smallcaps has nothing to make them of\n");
    EXPECT_FALSE(scratch_.exists("kit-smallcaps-kurvo/kit-smallcaps.tfm"));
}

// Without small capitals of its own, the lower-case letters are drawn as
// the capitals scaled to the x-height, and their ligatures go; c, whose
// capital the configuration leaves out, stays as it is.
TEST_F(KurvofontCommandLine, SmallCapsFromScaledCapitals) {
    // four.cfg names the capitals A and B and the lower-case a, b and c. c has no capital in it,
    // and a carries a ligature with b.
    scratch_.write("four.cfg", "Encoding TEST ;\nC 65 ; N A ;\nC 66 ; N B ;\nC 97 ; N a ; L b c ;\nC 98 ; N b ;\n"
                               "C 99 ; N c ;\n");
    const Finished r = run_kurvofont(launch({"-q", "--no-metrics", "--smallcaps", "-c", "four.cfg", "kit.pfb"}));
    ASSERT_EQ(r.status, 0) << r.err;
    // Only the leading "0." of the scale factor is checked.
    EXPECT_NE(r.out.find("kurvofont: a variant: small capitals, the capitals scaled by 0."), std::string::npos) << r.out;
    // The variant's configuration drops a's ligature and keeps every code.
    EXPECT_EQ(scratch_.read("kit-smallcaps-kurvo/kit-smallcaps.cfg"),
              "Encoding TEST ;\nC 65 ; N A ;\nC 66 ; N B ;\nC 97 ; N a ;\nC 98 ; N b ;\nC 99 ; N c ;\n");
    const std::string mf = scratch_.read("kit-smallcaps-kurvo/kit-smallcaps.mf");
    // For each letter the check looks between its beginchar and the next endchar: "scaledglyph(0."
    // must appear there for a and b, and not for c.
    for (const auto& [letter, scaled] : std::vector<std::pair<std::string, bool>>{
             {"beginchar(97,", true}, {"beginchar(98,", true}, {"beginchar(99,", false}}) {
        const std::size_t at = mf.find(letter);
        ASSERT_NE(at, std::string::npos) << letter;
        // Where scaledglyph is absent, find gives npos, which is not less than endchar's position,
        // so the comparison is false, as expected for c.
        EXPECT_EQ(mf.find("scaledglyph(0.", at) < mf.find("endchar;", at), scaled) << letter;
    }
    EXPECT_TRUE(scratch_.exists("kit-smallcaps-kurvo/kit-smallcaps.tfm"));
    EXPECT_TRUE(scratch_.exists("kit-smallcaps-kurvo/kit-smallcaps.600pk"));
}

}  // namespace
