/*
 * Redirects a stdio stream's file descriptor into a fresh temporary file so tests can check what
 * in-process code writes to it, and makes readable temporary streams for code that reads. The
 * constructor saves the descriptor and redirects it, text() rereads the file by its path, and the
 * destructor restores the saved descriptor and deletes the file. stream_with and stream_text stand
 * alone.
 */
#include "capture.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>


namespace kit_test {

Capture::Capture(FILE* stream) : stream_(stream) {
    char name[] = "/tmp/kit-capture-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    path_ = name;
    // Flushing before dup2 keeps text buffered earlier out of the capture file.
    std::fflush(stream_);
    saved_fd_ = dup(fileno(stream_));
    dup2(fd, fileno(stream_));
    close(fd);
}

Capture::~Capture() {
    // Flushing before the restore makes sure the last buffered text reaches the capture file and
    // not the restored console.
    std::fflush(stream_);
    dup2(saved_fd_, fileno(stream_));
    close(saved_fd_);
    unlink(path_.c_str());
}

std::string Capture::text() {
    std::fflush(stream_);
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

FILE* stream_with(const std::string& content) {
    FILE* stream = std::tmpfile();
    if (stream == nullptr) throw std::runtime_error("tmpfile failed");
    std::fwrite(content.data(), 1, content.size(), stream);
    std::rewind(stream);
    return stream;
}

std::string stream_text(FILE* stream) {
    std::fflush(stream);
    std::rewind(stream);
    std::string content;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stream)) > 0) content.append(buffer, n);
    return content;
}

}  // namespace kit_test
