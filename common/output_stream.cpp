#include "output_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

#include "checked_streams.h"
#include "staged_file.h"
#include "tool_support.h"

namespace {

// Where the output named `path` goes: the regular file that it names or
// that its chain of symbolic links leads to, existing or to be made.
// Nothing (an empty name) when it denotes anything else, or a chain that
// cannot be followed by name (a link of /proc to a pipe, say).
std::string staged_target(const std::string& path) {
    struct stat followed;
    const bool exists = stat(path.c_str(), &followed) == 0;
    if (exists ? !S_ISREG(followed.st_mode) : errno != ENOENT) return "";
    std::string current = path;
    for (int links = 0; links < 40; ++links) {
        struct stat own;
        if (lstat(current.c_str(), &own) != 0) return !exists && errno == ENOENT ? current : "";
        if (S_ISREG(own.st_mode))
            return exists && own.st_dev == followed.st_dev && own.st_ino == followed.st_ino ? current : "";
        if (!S_ISLNK(own.st_mode)) return "";
        std::vector<char> text(static_cast<std::size_t>(own.st_size) + 2);
        const ssize_t length = readlink(current.c_str(), text.data(), text.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= text.size()) return "";
        const std::string link(text.data(), static_cast<std::size_t>(length));
        current = link[0] == '/' ? link : folder_of(current) + "/" + link;
    }
    return "";
}

}  // namespace

OutputStream::OutputStream() = default;

OutputStream::~OutputStream() {
    // The staging file goes first: the bytes still buffered then reach no
    // name.
    staged_.reset();
    if (stream_ != nullptr) std::fclose(stream_);
}

bool OutputStream::open(const std::string& path, const char* mode) {
    const std::string target = staged_target(path);
    if (target.empty()) {
        stream_ = std::fopen(path.c_str(), mode);
        return stream_ != nullptr;
    }
    // A file that a plain open could not write is not replaced either.
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) return false;
    try {
        staged_ = std::make_unique<StagedFile>(target);
    } catch (const std::system_error& failure) {
        errno = failure.code().value();
        return false;
    }
    stream_ = fdopen(staged_->fd(), mode);
    if (stream_ == nullptr) {
        const int error = errno;
        staged_.reset();
        errno = error;
        return false;
    }
    staged_->release_fd();
    return true;
}

int OutputStream::finish() {
    FILE* stream = stream_;
    stream_ = nullptr;
    int error = close_stream(stream);
    if (error == 0 && staged_ != nullptr) {
        try {
            staged_->commit();
        } catch (const std::system_error& failure) {
            error = failure.code().value();
        }
    }
    staged_.reset();  // after a failure, the staging file goes
    return error;
}
