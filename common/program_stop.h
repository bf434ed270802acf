// How the kit's programs stop before the end of a run. Library code throws a
// ProgramStop; each program's main catches it (run_program), writes what the
// stop still has to say on the console and returns its status; on the way
// out, an output that was not completed is dropped (OutputFile), so that an
// earlier output stays as it was. Nothing inside the
// libraries ends the process, and tests catch the stop like any exception.
#pragma once

#include <exception>
#include <functional>
#include <string>

class ProgramStop : public std::exception {
public:
    ProgramStop(int status, std::string console_text)
        : status_(status), console_text_(std::move(console_text)) {}
    int status() const { return status_; }
    // Written to standard error as it stands, after everything said before.
    const std::string& console_text() const { return console_text_; }
    const char* what() const noexcept override { return console_text_.c_str(); }

private:
    int status_;
    std::string console_text_;
};

// The kit's fatal message: an empty line, `message` (which begins with "!"),
// a line end, then `context` (kurvo's last input line and its marker line,
// or nothing); status 1.
[[noreturn]] void fatal(const std::string& message, const std::string& context = {});

// Runs a program's body and returns its exit status: the body's own, or the
// status of a ProgramStop after its text has gone to standard error. Running
// out of memory is the fatal "! out of memory".
int run_program(const std::function<int()>& body);
