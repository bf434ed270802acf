// In-process helpers for calling the kit's parts directly: the console
// (standard error or output) captured byte for byte, and the programs' exit
// path turned into an exception that a test can catch.
#pragma once

#include <cstdio>
#include <string>

namespace kit_test {

// Thrown by the exit hook that in-process tests install.
struct ProgramExit {
    int status;
};

// Installs an exit hook that throws ProgramExit, and removes it again.
class ExitTrap {
public:
    ExitTrap();
    ~ExitTrap();
};

// Redirects a stdio stream's file descriptor into a temporary file while the
// object lives; text() flushes and returns everything written so far.
class Capture {
public:
    explicit Capture(FILE* stream = stderr);
    ~Capture();
    std::string text();

private:
    FILE* stream_;
    int saved_fd_;
    std::string path_;
};

// Opens a temporary stream holding `content`, positioned at its start.
FILE* stream_with(const std::string& content);

// Everything written to `stream` so far (it is flushed and rewound).
std::string stream_text(FILE* stream);

}  // namespace kit_test
