#include "checked_streams.h"

#include <cerrno>
#include <cstring>

#include "program_stop.h"

const char* const kStandardInputName = "standard input";
const char* const kStandardOutputName = "standard output";

namespace {

// The cause of a failure that the stream's error flag shows: errno as the
// failing call left it, EIO when it is 0; 0 when the flag is not set.
int stream_error(FILE* stream) {
    if (!std::ferror(stream)) return 0;
    // glibc drops the buffered bytes when a write fails, and nothing keeps
    // the cause but errno: it is taken as the failing call left it.
    return errno != 0 ? errno : EIO;
}

}  // namespace

std::string cannot_write_text(const std::string& name, int error) {
    return "Cannot write " + name + ": " + std::strerror(error);
}

int close_stream(FILE* stream) {
    // A write that failed earlier left its cause in errno, as far as nothing
    // has changed errno since; a flush that fails now gives a fresh one.
    const int earlier = errno;
    errno = 0;
    int error = 0;
    if (std::fflush(stream) != 0 || std::ferror(stream)) error = errno != 0 ? errno : earlier != 0 ? earlier : EIO;
    if (stream != stdout && stream != stderr) {
        errno = 0;
        if (std::fclose(stream) != 0 && error == 0) error = errno != 0 ? errno : EIO;
    }
    if (error == 0) errno = earlier;
    return error;
}

void check_input(FILE* stream, const std::string& name) {
    if (int error = stream_error(stream)) fatal("! Cannot read " + name + ": " + std::strerror(error));
}

void OutputFile::check() const {
    if (int error = stream_error(stream_)) fatal("! " + cannot_write_text(name_, error));
}

void OutputFile::close() {
    const int error = file_ != nullptr ? file_->finish() : close_stream(stream_);
    if (error != 0) fatal("! " + cannot_write_text(name_, error));
}
