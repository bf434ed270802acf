// The promises every program of the kit makes about files, checked on the
// built programs in every command-line form:
// - no input is ever opened for writing: after any run, every input file has
//   its content, its modification time and its inode, also when an output
//   name collides with an input by name, by symbolic link or by hard link,
//   and when standard input is the file the output would be;
// - a run that stops before its end leaves an earlier output exactly as it
//   was, makes none where there was none, leaves no staging file, and
//   leaves the inputs untouched.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "cli_runner.h"

namespace {

using kit_test::RunResult;
using kit_test::Scratch;
namespace fs = std::filesystem;

std::string source_file(const std::string& relative) {
    return kit_test::read_file(kit_test::source_path(relative));
}

// Inputs of the tests: small valid files of each kind.
const std::string& pfa() {
    static const std::string text = source_file("tests/fuzz/corpus/unclasp/small-pfa");
    return text;
}
const std::string& pfb() {
    static const std::string text = source_file("tests/fuzz/corpus/unclasp/small-pfb");
    return text;
}
const std::string& chr() {
    static const std::string text = source_file("tests/fuzz/corpus/glyfop/small-chr");
    return text;
}
const std::string& afm_for_tfmprep() {
    static const std::string text = source_file("tests/data/tfmprep/all_codes_a.afm");
    return text;
}
struct KurvoInputs {
    std::string cfg, afm, ps;
};
const KurvoInputs& kurvo_inputs() {
    static const KurvoInputs inputs{source_file("tests/data/kurvo/shapes.cfg"),
                                    source_file("tests/data/kurvo/shapes.afm"),
                                    source_file("tests/data/kurvo/shapes.ps")};
    return inputs;
}

// What identifies a file's state: its content, modification time and inode
// (a file replaced by a new one has a new inode).
struct Stamp {
    std::string content;
    long long mtime_ns = 0;
    ino_t inode = 0;
    bool is_link = false;
};

Stamp stamp_of(const fs::path& path) {
    Stamp s;
    struct stat st;
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    s.content = kit_test::read_file(path);
    s.mtime_ns = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    s.inode = st.st_ino;
    struct stat lst;
    EXPECT_EQ(lstat(path.c_str(), &lst), 0) << path;
    s.is_link = S_ISLNK(lst.st_mode);
    return s;
}

// Writes the inputs with an old modification time, so that any write, even
// within the same clock tick, shows.
void write_input(const Scratch& scratch, const std::string& name, const std::string& content) {
    scratch.write(name, content);
    struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, scratch.path(name).c_str(), times, 0), 0);
}

void link_input(const Scratch& scratch, const std::string& target, const std::string& name, bool symbolic) {
    const fs::path where = scratch.path(name);
    if (symbolic) {
        fs::create_symlink(target, where);
    } else {
        fs::create_hard_link(scratch.path(target), where);
    }
}

std::map<std::string, Stamp> stamps(const Scratch& scratch, const std::vector<std::string>& names) {
    std::map<std::string, Stamp> result;
    for (const std::string& name : names) result[name] = stamp_of(scratch.path(name));
    return result;
}

void expect_untouched(const Scratch& scratch, const std::map<std::string, Stamp>& before) {
    for (const auto& [name, was] : before) {
        SCOPED_TRACE("input " + name);
        ASSERT_TRUE(scratch.exists(name));
        const Stamp now = stamp_of(scratch.path(name));
        EXPECT_EQ(now.content, was.content);
        EXPECT_EQ(now.mtime_ns, was.mtime_ns);
        EXPECT_EQ(now.inode, was.inode);
        EXPECT_EQ(now.is_link, was.is_link);
    }
}

// Runs the program through the shell when `shell` is set (for a standard
// input redirected from a file of the scratch folder).
RunResult run(const std::string& program, const std::vector<std::string>& args, const std::string& stdin_text,
              const Scratch& scratch, const std::string& stdin_file = "") {
    if (stdin_file.empty()) return kit_test::run_program(program, args, stdin_text, scratch.dir());
    std::string command = "exec '" + kit_test::program_path(program) + "'";
    for (const std::string& a : args) command += " '" + a + "'";
    command += " < '" + stdin_file + "'";
    return kit_test::run_program("/bin/sh", {"-c", command}, "", scratch.dir());
}

// One command-line form of a program: the files to lay out (inputs, and
// links among them), the arguments, and what the run must give.
struct Link {
    std::string name;
    std::string target;
    bool symbolic;
};
struct Form {
    std::string title;
    std::string program;
    std::map<std::string, std::string> inputs;  // name -> content
    std::vector<Link> links;
    std::vector<std::string> args;
    std::string stdin_text;
    std::string stdin_file;      // standard input redirected from this file
    int status;                  // expected exit status
    std::string output;          // file that must exist and be non-empty ("" none)
    bool output_on_stdout = false;
    std::string message;         // text expected in the console ("" none)
};

Form F(std::string title, std::string program, std::map<std::string, std::string> inputs, std::vector<Link> links,
       std::vector<std::string> args, std::string stdin_text, std::string stdin_file, int status,
       std::string output, bool output_on_stdout = false, std::string message = "") {
    return Form{title, program, inputs, links, args, stdin_text, stdin_file, status, output, output_on_stdout, message};
}

std::ostream& operator<<(std::ostream& os, const Form& f) { return os << f.title; }

class InputsStayUntouched : public ::testing::TestWithParam<Form> {};

TEST_P(InputsStayUntouched, InEveryCommandLineForm) {
    const Form& form = GetParam();
    Scratch scratch;
    std::vector<std::string> names;
    for (const auto& [name, content] : form.inputs) {
        write_input(scratch, name, content);
        names.push_back(name);
    }
    for (const Link& link : form.links) {
        link_input(scratch, link.target, link.name, link.symbolic);
        names.push_back(link.name);
    }
    const auto before = stamps(scratch, names);
    const RunResult r = run(form.program, form.args, form.stdin_text, scratch, form.stdin_file);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, form.status) << r.err << r.out;
    expect_untouched(scratch, before);
    if (!form.output.empty()) {
        ASSERT_TRUE(scratch.exists(form.output)) << r.err << r.out;
        EXPECT_FALSE(scratch.read(form.output).empty());
    }
    if (form.output_on_stdout) {
        EXPECT_FALSE(r.out.empty());
    }
    if (!form.message.empty()) {
        EXPECT_NE((r.err + r.out).find(form.message), std::string::npos) << r.err << r.out;
    }
    // Nothing but the inputs and the named output is left behind.
    for (const auto& [name, content] : scratch.files()) {
        if (form.inputs.count(name) || name == form.output) continue;
        bool is_link = false;
        for (const Link& l : form.links) is_link = is_link || l.name == name;
        EXPECT_TRUE(is_link) << "unexpected file " << name;
    }
}

std::vector<Form> unclasp_forms() {
    const std::map<std::string, std::string> font{{"font.pfa", pfa()}};
    const std::string refused = "would overwrite the input";
    return {
        F("unclasp_base_name", "unclasp", font, {}, {"font"}, "", "", 0, "font.chr"),
        F("unclasp_name_with_extension", "unclasp", font, {}, {"font.pfa"}, "", "", 0, "font.chr"),
        F("unclasp_two_names", "unclasp", font, {}, {"font", "out"}, "", "", 0, "out.chr"),
        F("unclasp_extra_names_ignored", "unclasp", font, {}, {"font", "out", "extra"}, "", "", 0, "font.chr"),
        F("unclasp_to_stdout", "unclasp", font, {}, {"font", "-"}, "", "", 0, "", true),
        F("unclasp_from_stdin", "unclasp", {}, {}, {"-", "out"}, pfa(), "", 0, "out.chr"),
        F("unclasp_stdin_to_stdout", "unclasp", {}, {}, {"-", "-"}, pfa(), "", 0, "", true),
        F("unclasp_pfb", "unclasp", {{"font.pfb", pfb()}}, {}, {"font.pfb", "out"}, "", "", 0, "out.chr"),
        F("unclasp_dash_names_dash_chr", "unclasp", {}, {}, {"-"}, pfa(), "", 0, "-.chr"),
        // Outputs that would be an input.
        F("unclasp_single_name_is_the_output", "unclasp", {{"font.chr", pfa()}}, {}, {"font.chr"}, "", "", 1, "",
         false, refused),
        F("unclasp_output_named_as_input", "unclasp", font, {}, {"font", "font.pfa"}, "", "", 1, "", false, refused),
        F("unclasp_output_symlink_to_input", "unclasp", font, {{"out.chr", "font.pfa", true}}, {"font", "out"}, "",
         "", 1, "", false, refused),
        F("unclasp_output_hard_link_to_input", "unclasp", font, {{"out.chr", "font.pfa", false}}, {"font", "out"},
         "", "", 1, "", false, refused),
        F("unclasp_derived_output_symlink_to_input", "unclasp", font, {{"font.chr", "font.pfa", true}}, {"font"},
         "", "", 1, "", false, refused),
        F("unclasp_stdin_is_the_output", "unclasp", {{"out.chr", pfa()}}, {}, {"-", "out"}, "", "out.chr", 1, "",
         false, refused),
        F("unclasp_missing_input", "unclasp", {{"other.pfa", pfa()}}, {}, {"font"}, "", "", 1, "", false,
         "Cannot open font.pfa for reading"),
    };
}

std::vector<Form> glyfop_forms() {
    const std::map<std::string, std::string> font{{"font.chr", chr()}};
    const std::string refused = "would overwrite the input";
    return {
        F("glyfop_base_name", "glyfop", font, {}, {"font"}, "", "", 0, "font.ps"),
        F("glyfop_name_with_extension", "glyfop", font, {}, {"font.chr"}, "", "", 0, "font.ps"),
        F("glyfop_two_names", "glyfop", font, {}, {"font", "out"}, "", "", 0, "out.ps"),
        F("glyfop_extra_names", "glyfop", font, {}, {"font", "out", "extra"}, "", "", 0, "font.ps"),
        F("glyfop_from_stdin", "glyfop", {}, {}, {"-", "out"}, chr(), "", 0, "out.ps"),
        F("glyfop_dash_names_dash_chr", "glyfop", {{"-.chr", chr()}}, {}, {"-"}, "", "", 0, "-.ps"),
        F("glyfop_single_name_is_the_output", "glyfop", {{"font.ps", chr()}}, {}, {"font.ps"}, "", "", 1, "", false,
         refused),
        F("glyfop_output_named_as_input", "glyfop", font, {}, {"font", "font.chr"}, "", "", 1, "", false, refused),
        F("glyfop_output_symlink_to_input", "glyfop", font, {{"out.ps", "font.chr", true}}, {"font", "out"}, "", "",
         1, "", false, refused),
        F("glyfop_output_hard_link_to_input", "glyfop", font, {{"out.ps", "font.chr", false}}, {"font", "out"}, "",
         "", 1, "", false, refused),
        F("glyfop_derived_output_symlink_to_input", "glyfop", font, {{"font.ps", "font.chr", true}}, {"font"}, "",
         "", 1, "", false, refused),
        F("glyfop_stdin_is_the_output", "glyfop", {{"out.ps", chr()}}, {}, {"-", "out"}, "", "out.ps", 1, "", false,
         refused),
    };
}

std::vector<Form> kurvo_forms() {
    const KurvoInputs& k = kurvo_inputs();
    const std::map<std::string, std::string> font{{"font.cfg", k.cfg}, {"font.afm", k.afm}, {"font.ps", k.ps}};
    const std::map<std::string, std::string> named{{"a.cfg", k.cfg}, {"b.afm", k.afm}, {"c.ps", k.ps}};
    const std::map<std::string, std::string> dotted{
        {"times.new.cfg", k.cfg}, {"times.new.afm", k.afm}, {"times.new.ps", k.ps}};
    const std::string refused = "would overwrite the input";
    return {
        F("kurvo_base_name", "kurvo", font, {}, {"font"}, "", "", 0, "font.mf"),
        F("kurvo_base_name_with_extension", "kurvo", font, {}, {"font.pfa"}, "", "", 0, "font.mf"),
        F("kurvo_curl_mode", "kurvo", font, {}, {"-C", "font"}, "", "", 0, "font.mf"),
        F("kurvo_every_file_named", "kurvo", named, {}, {"-c", "a", "-a", "b", "-p", "c", "-m", "d", "x"}, "", "",
         0, "d.mf"),
        F("kurvo_options_after_base_name", "kurvo", named, {}, {"x", "-ca.cfg", "-ab", "-pc.ps", "-md"}, "", "", 0,
         "d.mf"),
        F("kurvo_point_in_base_name", "kurvo", dotted, {}, {"times.new.pfa"}, "", "", 0, "times.new.mf"),
        F("kurvo_output_named_as_font_program", "kurvo", font, {}, {"-m", "font.ps", "font"}, "", "", 1, "", false,
         refused),
        F("kurvo_output_named_as_afm", "kurvo", font, {}, {"-m", "font.afm", "font"}, "", "", 1, "", false, refused),
        F("kurvo_output_named_as_configuration", "kurvo", font, {}, {"-m", "font.cfg", "font"}, "", "", 1, "", false,
         refused),
        F("kurvo_input_named_as_output", "kurvo", font, {}, {"-p", "font.mf", "font"}, "", "", 1, "", false,
         refused),
        F("kurvo_output_symlink_to_input", "kurvo", font, {{"font.mf", "font.ps", true}}, {"font"}, "", "", 1, "",
         false, refused),
        F("kurvo_output_hard_link_to_input", "kurvo", font, {{"out.mf", "font.afm", false}}, {"-m", "out", "font"},
         "", "", 1, "", false, refused),
        F("kurvo_missing_input", "kurvo", {{"font.cfg", k.cfg}, {"font.afm", k.afm}}, {}, {"font"}, "", "", 1, "",
         false, "Cannot open font.ps for reading"),
    };
}

std::vector<Form> tfmprep_forms() {
    std::vector<Form> forms;
    for (const std::string program : {"tfmprepA", "tfmprepG"}) {
        const std::map<std::string, std::string> font{{"font.afm", afm_for_tfmprep()}};
        const std::vector<Form> some = {
            F(program + "_base_name", program, font, {}, {"font"}, "", "", 0, "font.aft"),
            F(program + "_name_with_extension", program, font, {}, {"font.afm"}, "", "", 0, "font.aft"),
            F(program + "_other_extension", program, font, {}, {"font.xyz"}, "", "", 0, "font.aft"),
            F(program + "_extra_arguments", program, font, {}, {"font", "more"}, "", "", 0, "font.aft"),
            F(program + "_name_at_the_prompt", program, font, {}, {}, "font\n", "", 0, "font.aft"),
            F(program + "_missing_input", program, {{"other.afm", afm_for_tfmprep()}}, {}, {"font"}, "", "", 1, "",
             false, "font.afm not found"),
            // The .aft would be the AFM itself: it is not created.
            F(program + "_output_symlink_to_input", program, font, {{"font.aft", "font.afm", true}}, {"font"}, "",
             "", 1, "", false, "font.aft cannot be created"),
            F(program + "_output_hard_link_to_input", program, font, {{"font.aft", "font.afm", false}}, {"font"}, "",
             "", 1, "", false, "font.aft cannot be created"),
        };
        forms.insert(forms.end(), some.begin(), some.end());
    }
    return forms;
}

std::string form_name(const ::testing::TestParamInfo<Form>& info) { return info.param.title; }

INSTANTIATE_TEST_SUITE_P(Unclasp, InputsStayUntouched, ::testing::ValuesIn(unclasp_forms()), form_name);
INSTANTIATE_TEST_SUITE_P(Glyfop, InputsStayUntouched, ::testing::ValuesIn(glyfop_forms()), form_name);
INSTANTIATE_TEST_SUITE_P(Kurvo, InputsStayUntouched, ::testing::ValuesIn(kurvo_forms()), form_name);
INSTANTIATE_TEST_SUITE_P(Tfmprep, InputsStayUntouched, ::testing::ValuesIn(tfmprep_forms()), form_name);

// A run that stops before its end (a fatal message, a write that fails, a
// stop signal) leaves an earlier output exactly as it was (content and
// inode), makes no output where there was none, and leaves no other file
// behind.
struct Stop {
    std::string title;
    std::string program;
    std::map<std::string, std::string> inputs;
    std::vector<std::string> args;
    std::string output;
    std::string message;          // in the console ("" none)
    long file_size_limit = 0;     // bytes a file may grow to (0: no limit)
    bool killed_by_limit = false;  // the limit's signal ends the run (else it is ignored)
};

std::ostream& operator<<(std::ostream& os, const Stop& s) { return os << s.title; }

struct StoppedRun {
    int status = -1;  // exit status; -1 after a signal
    int signal = 0;
    std::string console;  // standard output and standard error
};

// Runs the program in `cwd` as a shell would with `ulimit -f` (the limit's
// SIGXFSZ ignored unless `killed_by_limit`), its console on a pipe, which
// no file size limit cuts.
StoppedRun run_stopped(const Stop& stop, const Scratch& scratch) {
    int console[2];
    EXPECT_EQ(pipe(console), 0);
    const std::string exe = kit_test::program_path(stop.program);
    const pid_t child = fork();
    if (child == 0) {
        const int nothing = open("/dev/null", O_RDONLY);
        if (nothing < 0 || chdir(scratch.dir().c_str()) != 0) _exit(127);
        dup2(nothing, 0);
        dup2(console[1], 1);
        dup2(console[1], 2);
        close(console[0]);
        const struct rlimit no_core = {0, 0};  // SIGXFSZ's default action dumps core
        setrlimit(RLIMIT_CORE, &no_core);
        if (stop.file_size_limit > 0) {
            const struct rlimit limit = {static_cast<rlim_t>(stop.file_size_limit),
                                         static_cast<rlim_t>(stop.file_size_limit)};
            setrlimit(RLIMIT_FSIZE, &limit);
            signal(SIGXFSZ, stop.killed_by_limit ? SIG_DFL : SIG_IGN);
        }
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (const std::string& a : stop.args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    close(console[1]);
    StoppedRun run;
    char buffer[4096];
    ssize_t n;
    while ((n = read(console[0], buffer, sizeof buffer)) > 0) run.console.append(buffer, static_cast<std::size_t>(n));
    close(console[0]);
    int wstatus = 0;
    EXPECT_EQ(waitpid(child, &wstatus, 0), child);
    if (WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
    if (WIFSIGNALED(wstatus)) run.signal = WTERMSIG(wstatus);
    return run;
}

// Every file of the folder but the inputs and the output: what a stopped
// run left behind (a staging file, a partial output under another name).
std::vector<std::string> strays(const Scratch& scratch, const Stop& stop) {
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(scratch.dir())) {
        const std::string name = entry.path().filename().string();
        if (!stop.inputs.count(name) && name != stop.output) left.push_back(name);
    }
    return left;
}

class StoppedRuns : public ::testing::TestWithParam<Stop> {};

TEST_P(StoppedRuns, LeaveAnEarlierOutputAsItWasAndMakeNoneWhereThereWasNone) {
    const Stop& stop = GetParam();
    for (const bool earlier : {true, false}) {
        SCOPED_TRACE(earlier ? "with an earlier output" : "without an output");
        Scratch scratch;
        std::vector<std::string> names;
        for (const auto& [name, content] : stop.inputs) {
            write_input(scratch, name, content);
            names.push_back(name);
        }
        if (earlier) {
            write_input(scratch, stop.output, "the output of an earlier run\n");
            names.push_back(stop.output);
        }
        const auto before = stamps(scratch, names);
        const StoppedRun r = run_stopped(stop, scratch);
        if (stop.killed_by_limit) {
            EXPECT_EQ(r.signal, SIGXFSZ) << r.console;
        } else {
            EXPECT_EQ(r.status, 1) << r.console;
        }
        EXPECT_NE(r.console.find(stop.message), std::string::npos) << r.console;
        expect_untouched(scratch, before);
        if (!earlier) EXPECT_FALSE(scratch.exists(stop.output));
        EXPECT_EQ(strays(scratch, stop), std::vector<std::string>{});
    }
}

std::string replace_once(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

std::vector<Stop> stops() {
    const KurvoInputs& k = kurvo_inputs();
    const std::map<std::string, std::string> kurvo_font{{"f.cfg", k.cfg}, {"f.afm", k.afm}, {"f.ps", k.ps}};
    // The last glyph calls a subroutine the font does not have.
    const std::string broken_ps =
        replace_once(k.ps, "-200\n   rlineto closepath endchar }  ND\nend", "-200\n   rlineto 77 callsubr closepath endchar }  ND\nend");
    // The font program cut inside its glyph programs.
    const std::string cut_ps = k.ps.substr(0, k.ps.find("/Aacute"));
    // The AFM of another font: every width differs from the font program's.
    std::string foreign_afm;
    for (std::size_t from = 0, to; from < k.afm.size(); from = to + 1) {
        to = k.afm.find('\n', from);
        if (to == std::string::npos) to = k.afm.size();
        std::string line = k.afm.substr(from, to - from);
        const std::size_t wx = line.find("; WX ");
        if (wx != std::string::npos) line.replace(wx, 5, "; WX 1");
        foreign_afm += line + "\n";
    }
    // The PFB's second segment header damaged: the head has been written.
    std::string broken_pfb = pfb();
    const std::size_t head_length = static_cast<unsigned char>(broken_pfb[2]) |
                                    static_cast<unsigned char>(broken_pfb[3]) << 8 |
                                    static_cast<unsigned char>(broken_pfb[4]) << 16 |
                                    static_cast<std::size_t>(static_cast<unsigned char>(broken_pfb[5])) << 24;
    broken_pfb[6 + head_length] = 'x';
    // The .chr cut in the middle of its last charstring.
    const std::string& good_chr = chr();
    const std::size_t last_rd = good_chr.rfind(" RD ");
    const std::string cut_chr = good_chr.substr(0, last_rd + 6);
    const std::map<std::string, std::string> tfmprep_afm{{"f.afm", afm_for_tfmprep()}};

    std::vector<Stop> all = {
        {"kurvo_undefined_subroutine", "kurvo", {{"f.cfg", k.cfg}, {"f.afm", k.afm}, {"f.ps", broken_ps}}, {"f"},
         "f.mf", "! Undefined subroutine"},
        {"kurvo_cut_font_program", "kurvo", {{"f.cfg", k.cfg}, {"f.afm", k.afm}, {"f.ps", cut_ps}}, {"f"}, "f.mf",
         "! The font program f.ps ends inside its glyph programs"},
        {"kurvo_afm_of_another_font", "kurvo", {{"f.cfg", k.cfg}, {"f.afm", foreign_afm}, {"f.ps", k.ps}}, {"f"},
         "f.mf", "! The AFM file f.afm does not belong to the font program f.ps"},
        {"kurvo_named_output", "kurvo", {{"f.cfg", k.cfg}, {"f.afm", k.afm}, {"f.ps", broken_ps}},
         {"-m", "keep.mf", "f"}, "keep.mf", "! Undefined subroutine"},
        {"kurvo_file_too_large", "kurvo", kurvo_font, {"f"}, "f.mf", "! Cannot write f.mf: File too large", 1024},
        {"kurvo_killed_by_the_file_size_limit", "kurvo", kurvo_font, {"f"}, "f.mf", "", 1024, true},
        {"unclasp_no_font", "unclasp", {{"f.pfa", "no font at all\n"}}, {"f"}, "f.chr", "is not a Type 1 font"},
        {"unclasp_broken_pfb", "unclasp", {{"f.pfb", broken_pfb}}, {"f.pfb"}, "f.chr",
         "is a broken PFB file: no segment header"},
        {"unclasp_file_too_large", "unclasp", {{"f.pfa", pfa()}}, {"f"}, "f.chr",
         "! Cannot write f.chr: File too large", 1024},
        {"unclasp_killed_by_the_file_size_limit", "unclasp", {{"f.pfa", pfa()}}, {"f"}, "f.chr", "", 1024, true},
        {"glyfop_cut_charstring", "glyfop", {{"f.chr", cut_chr}}, {"f"}, "f.ps", "runs past the end of the input"},
        {"glyfop_no_font", "glyfop", {{"f.chr", "no font at all\n"}}, {"f", "out"}, "out.ps",
         "! No /Subrs or /CharStrings line"},
        {"glyfop_killed_by_the_file_size_limit", "glyfop", {{"f.chr", good_chr}}, {"f"}, "f.ps", "", 1024, true},
        {"afmgen_cut_font", "afmgen", {{"f.chr", cut_chr}}, {"f.chr"}, "f.afm", "runs past the end of the input"},
        {"afmgen_file_too_large", "afmgen", {{"f.pfb", pfb()}}, {"f"}, "f.afm",
         "! Cannot write f.afm: File too large", 256},
        {"afmgen_killed_by_the_file_size_limit", "afmgen", {{"f.pfb", pfb()}}, {"f"}, "f.afm", "", 256, true},
    };
    for (const std::string program : {"tfmprepA", "tfmprepG"}) {
        // The console (under 1 KiB) still fits; the .aft (5 KiB) does not.
        all.push_back({program + "_file_too_large", program, tfmprep_afm, {"f"}, "f.aft",
                       " Problem! Cannot write f.aft: File too large", 2048});
        all.push_back({program + "_killed_by_the_file_size_limit", program, tfmprep_afm, {"f"}, "f.aft", "", 2048,
                       true});
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Programs, StoppedRuns, ::testing::ValuesIn(stops()),
                         [](const ::testing::TestParamInfo<Stop>& info) { return info.param.title; });

// File names have no length limit of the kit's own: a base name of over a
// thousand characters names its files whole, and a name longer than the
// system takes is reported whole.
TEST(LongNames, AreUsedWhole) {
    const KurvoInputs& k = kurvo_inputs();
    Scratch scratch;
    std::string dir;
    for (int i = 0; i < 24; ++i) dir += std::string(48, static_cast<char>('a' + i)) + "/";
    const std::string base = dir + "font";
    ASSERT_GT(base.size(), 1000u);
    scratch.write(base + ".cfg", k.cfg);
    scratch.write(base + ".afm", k.afm);
    scratch.write(base + ".ps", k.ps);
    RunResult r = run("kurvo", {base}, "", scratch);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(scratch.exists(base + ".mf"));

    const std::string too_long(5000, 'n');
    r = run("kurvo", {too_long}, "", scratch);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Cannot open " + too_long + ".ps for reading\n"), std::string::npos);
    r = run("unclasp", {too_long}, "", scratch);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Cannot open " + too_long + ".pfa for reading\n"), std::string::npos);
}

}  // namespace
