// Runs a built program of the kit in a scratch folder, as a user would from a
// shell, and captures what it prints, its exit status and the files it left.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kit_test {

namespace fs = std::filesystem;

struct RunResult {
    int status = -1;  // exit status; -1 when killed (signal or time limit)
    std::string out;  // standard output
    std::string err;  // standard error
    bool timed_out = false;
};

// A fresh folder, removed again when the object goes.
class Scratch {
public:
    Scratch();
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const fs::path& dir() const { return dir_; }
    fs::path path(const std::string& name) const { return dir_ / name; }
    void write(const std::string& name, const std::string& content) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
    // Every regular file below the folder, by path relative to it.
    std::map<std::string, std::string> files() const;

private:
    fs::path dir_;
};

// Path of a program built into the kit's bin folder.
std::string program_path(const std::string& program);

// Runs `program` (a name in the bin folder, or a path) with `args` in `cwd`,
// feeding `input` on standard input. Killed after `seconds`.
RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::string& input, const fs::path& cwd, int seconds = 120);

// Peak memory (max RSS, KiB) of `program` run with `args` in `cwd`, measured
// by /usr/bin/time; the run must succeed.
long peak_kilobytes(const std::string& program, const std::vector<std::string>& args, const fs::path& cwd);

std::string read_file(const fs::path& path);
void write_file(const fs::path& path, const std::string& content);

// Path below the source tree, or the test data folder.
fs::path source_path(const std::string& relative);

// Writes the small OpenType and TrueType test fonts into `folder`
// (tests/otfprep/make_test_fonts.py, with fontTools' FontBuilder); false
// when the script fails.
bool make_sfnt_test_fonts(const fs::path& folder);
fs::path test_data(const std::string& relative);

}  // namespace kit_test
