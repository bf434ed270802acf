/*
 * Thin POSIX wrappers for checking, listing, reading and writing files, with read and write
 * failures thrown as RoadError carrying strerror's text; descriptors are opened with O_CLOEXEC so
 * child processes do not inherit them.
 */
#include "road_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "road_error.h"

namespace kurvofont {

bool is_regular_file(const std::string& path) {
    struct stat s;
    // stat follows symbolic links, so a link to a regular file counts; a failing stat gives false.
    return stat(path.c_str(), &s) == 0 && S_ISREG(s.st_mode);
}

std::vector<std::string> folder_entries(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // With an error_code nothing throws: an error ends the loop and keeps the names read so far.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    return names;
}

bool is_sfnt_font(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char tag[4] = {};
    // A file shorter than four bytes, or a failed read, gives false.
    const bool whole = read(fd, tag, 4) == 4;
    close(fd);
    const std::string first(tag, 4);
    // The first tag holds NUL bytes, so it is built with an explicit length of 4.
    return whole && (first == std::string("\0\1\0\0", 4) || first == "OTTO" || first == "true" || first == "ttcf");
}

std::string read_file(const std::string& path, const std::string& what) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const auto fail = [&](int error) {
        if (fd >= 0) close(fd);
        throw RoadError("cannot read " + what + " " + path + ": " + std::strerror(error));
    };
    if (fd < 0) fail(errno);
    struct stat s;
    if (fstat(fd, &s) != 0) fail(errno);
    std::string content(static_cast<std::size_t>(s.st_size), '\0');
    std::size_t done = 0;
    for (;;) {
        // A full buffer grows by 64 KiB, so the loop reads on until read returns 0; an empty file
        // grows to 65536 and is trimmed back to 0 below.
        if (done == content.size()) content.resize(content.size() + 65536);  // a file that grew
        const ssize_t n = read(fd, &content[done], content.size() - done);
        if (n > 0) done += static_cast<std::size_t>(n);
        else if (n == 0) break;
        else if (errno != EINTR) fail(errno);
    }
    close(fd);
    content.resize(done);
    return content;
}

void write_file(const std::string& path, const std::string& content, const std::string& what) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const auto fail = [&](int error) {
        throw RoadError("cannot write " + what + ": " + std::strerror(error));
    };
    if (fd < 0) fail(errno);
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // errno is saved first because close may change it.
            const int error = errno;
            close(fd);
            fail(error);
        }
        done += static_cast<std::size_t>(n);
    }
    // A write error held back by the system may show only at close, so its failure is reported
    // too.
    if (close(fd) != 0) fail(errno);
}

}  // namespace kurvofont
