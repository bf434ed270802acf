#include "staged_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace {

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

[[noreturn]] void fail(int error, const std::string& what) {
    throw std::system_error(error, std::generic_category(), what);
}

mode_t permissions_for(const std::string& target) {
    struct stat s;
    if (lstat(target.c_str(), &s) == 0 && S_ISREG(s.st_mode)) return s.st_mode & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

StagedFile::StagedFile(std::string target) : target_(std::move(target)) {
    // A short name of its own: the target's name may already be as long as
    // a folder entry can be.
    std::string pattern = folder_of(target_) + "/.kit-staged-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) fail(errno, "cannot create a file in " + folder_of(target_));
    staging_ = name.data();
    if (fchmod(fd_, permissions_for(target_)) != 0) {
        const int error = errno;
        close(fd_);
        unlink(staging_.c_str());
        fail(error, "cannot create a file in " + folder_of(target_));
    }
}

StagedFile::~StagedFile() {
    if (fd_ >= 0) close(fd_);
    if (!committed_) unlink(staging_.c_str());
}

void StagedFile::write(const std::string& content) {
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd_, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail(errno, "cannot write " + target_);
        done += static_cast<std::size_t>(n);
    }
}

int StagedFile::release_fd() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

void StagedFile::commit() {
    if (fd_ >= 0) {
        const int fd = release_fd();
        if (close(fd) != 0) fail(errno, "cannot write " + target_);
    }
    if (std::rename(staging_.c_str(), target_.c_str()) != 0) fail(errno, "cannot write " + target_);
    committed_ = true;
}

void replace_file(const std::string& target, const std::string& content) {
    StagedFile staged(target);
    staged.write(content);
    staged.commit();
}
