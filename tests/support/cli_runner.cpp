/*
 * Runs built programs of the kit as child processes and manages the temporary folders the tests
 * work in. run_program forks and sends the child's three standard streams to files in a private
 * temporary folder. The child then executes the program in the given working folder, while the
 * parent polls for its end against a deadline and reads the captured output back. peak_kilobytes
 * wraps the same call around /usr/bin/time. Scratch owns one temporary folder for its lifetime,
 * and the file helpers read and write whole files as bytes.
 */
#include "cli_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

namespace kit_test {

namespace {

fs::path make_temp_dir(const char* prefix) {
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern string itself becomes the new
    // folder's name.
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return fs::path(pattern);
}

}  // namespace

Scratch::Scratch() : dir_(make_temp_dir("kit-test-")) {}

Scratch::~Scratch() {
    std::error_code ignored;
    // Errors are ignored here, so removing the folder can never throw out of the destructor.
    fs::remove_all(dir_, ignored);
}

void Scratch::write(const std::string& name, const std::string& content) const {
    fs::path target = dir_ / name;
    // Names with slashes, such as "fonts/Nimbu.afm", get their parent folders made first.
    if (target.has_parent_path()) fs::create_directories(target.parent_path());
    write_file(target, content);
}

std::string Scratch::read(const std::string& name) const { return read_file(dir_ / name); }

bool Scratch::exists(const std::string& name) const { return fs::exists(dir_ / name); }

std::map<std::string, std::string> Scratch::files() const {
    std::map<std::string, std::string> result;
    for (const auto& entry : fs::recursive_directory_iterator(dir_))
        if (entry.is_regular_file())
            result[fs::relative(entry.path(), dir_).string()] = read_file(entry.path());
    return result;
}

std::string program_path(const std::string& program) {
    // Any name that contains a slash is used as a path; a bare name is looked up in the bin
    // folder.
    if (program.find('/') != std::string::npos) return program;
    return std::string(KIT_BIN_DIR) + "/" + program;
}

RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::string& input, const fs::path& cwd, int seconds) {
    const fs::path io = make_temp_dir("kit-io-");
    write_file(io / "stdin", input);
    const std::string exe = program_path(program);

    pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    // The child exits with 127 if any file cannot be opened, the folder cannot be entered or execv
    // fails, so the parent sees an ordinary status and never a second test process.
    if (child == 0) {
        int in = open((io / "stdin").c_str(), O_RDONLY);
        int out = open((io / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open((io / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || chdir(cwd.c_str()) != 0) _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(exe.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }

    RunResult result;
    // The parent polls every 2 ms instead of blocking, so a program that hangs is killed with
    // SIGKILL once `seconds` have passed and is then reaped.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int wstatus = 0;
    for (;;) {
        pid_t done = waitpid(child, &wstatus, WNOHANG);
        if (done == child) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &wstatus, 0);
            result.timed_out = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A child ended by a signal also gets -1, so only a normal exit yields a real status.
    result.status = (!result.timed_out && WIFEXITED(wstatus)) ? WEXITSTATUS(wstatus) : -1;
    result.out = read_file(io / "stdout");
    result.err = read_file(io / "stderr");
    std::error_code ignored;
    fs::remove_all(io, ignored);
    return result;
}

long peak_kilobytes(const std::string& program, const std::vector<std::string>& args, const fs::path& cwd) {
    const fs::path report = make_temp_dir("kit-rss-") / "rss.txt";
    // With "-f %M" time writes only the maximum resident set size, in kilobytes, into the report
    // file, which stol then parses.
    std::vector<std::string> all = {"-f", "%M", "-o", report.string(), program_path(program)};
    all.insert(all.end(), args.begin(), args.end());
    RunResult r = run_program("/usr/bin/time", all, "", cwd, 300);
    // EXPECT instead of ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value; a failed run is still recorded.
    EXPECT_EQ(r.status, 0) << r.err;
    const long kilobytes = std::stol(read_file(report));
    std::error_code ignored;
    fs::remove_all(report.parent_path(), ignored);
    return kilobytes;
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void write_file(const fs::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

fs::path source_path(const std::string& relative) { return fs::path(KIT_SOURCE_DIR) / relative; }

bool make_sfnt_test_fonts(const fs::path& folder) {
    const std::string command = "/usr/bin/python3 '" + source_path("tests/otfprep/make_test_fonts.py").string() +
                                "' '" + folder.string() + "'";
    return std::system(command.c_str()) == 0;
}

fs::path test_data(const std::string& relative) { return fs::path(KIT_TEST_DATA_DIR) / relative; }

}  // namespace kit_test
