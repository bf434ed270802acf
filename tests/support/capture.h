// In-process helpers for calling the kit's parts directly: the console
// (standard error or output) captured byte for byte, and streams with a
// given content.
#pragma once

#include <cstdio>
#include <string>

namespace kit_test {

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
