#include "checked_streams.h"

#include <cerrno>
#include <cstring>

#include "program_stop.h"

const char* const kStandardInputName = "standard input";
const char* const kStandardOutputName = "standard output";

std::string cannot_write_text(const std::string& name, int error) {
    return "Cannot write " + name + ": " + std::strerror(error);
}

std::string cannot_read_text(const std::string& name, int error) {
    return "Cannot read " + name + ": " + std::strerror(error);
}

int stream_error(FILE* stream) {
    if (!std::ferror(stream)) return 0;
    // glibc drops the buffered bytes when a write fails, and nothing keeps
    // the cause but errno: it is taken as the failing call left it.
    return errno != 0 ? errno : EIO;
}

int close_stream(FILE* stream) {
    int error = stream_error(stream);
    if (error == 0) {
        errno = 0;
        if (std::fflush(stream) != 0) error = errno != 0 ? errno : EIO;
    }
    if (stream == stdout || stream == stderr) return error;
    errno = 0;
    if (std::fclose(stream) != 0 && error == 0) error = errno != 0 ? errno : EIO;
    return error;
}

void check_input(FILE* stream, const std::string& name) {
    if (int error = stream_error(stream)) fatal("! " + cannot_read_text(name, error));
}

void OutputFile::check() const {
    if (int error = stream_error(stream_)) fatal("! " + cannot_write_text(name_, error));
}

void OutputFile::close() {
    if (int error = close_stream(stream_)) fatal("! " + cannot_write_text(name_, error));
}
