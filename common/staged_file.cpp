#include "staged_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <system_error>
#include <vector>

#include "tool_support.h"

namespace {

// The signals whose default action ends the process and that come from
// outside it or from a limit it meets, not from a fault of its own code.
const int kStopSignals[] = {SIGHUP, SIGINT,  SIGQUIT, SIGTERM,   SIGPIPE, SIGALRM,
                            SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};

// The staging files that exist at this moment, where a signal handler can
// find them: it is given no object, so the table is the process's own. A
// slot holds a name of its own (from strdup), claimed and given up
// atomically; a file that finds no free slot is only left out of the
// clean-up on signals.
std::atomic<char*> staging_names[8];

int remember_staging_name(const std::string& name) {
    char* copy = strdup(name.c_str());
    if (copy == nullptr) return -1;
    for (int slot = 0; slot < static_cast<int>(std::size(staging_names)); ++slot) {
        char* expected = nullptr;
        if (staging_names[slot].compare_exchange_strong(expected, copy)) return slot;
    }
    std::free(copy);
    return -1;
}

void forget_staging_name(int slot) {
    if (slot >= 0) std::free(staging_names[slot].exchange(nullptr));
}

extern "C" void remove_staging_files_and_stop(int signal) {
    const int saved_errno = errno;
    for (std::atomic<char*>& slot : staging_names)
        if (const char* name = slot.load()) unlink(name);
    // The signal again, with its default action: the process ends as it
    // would have without this handler (the same status for the shell).
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    raise(signal);
    errno = saved_errno;
}

// Holds the stop signals back while a staging file is made and entered in
// the table, so that no signal comes between the two.
class StopSignalsHeld {
public:
    StopSignalsHeld() {
        sigset_t stops;
        sigemptyset(&stops);
        for (int signal : kStopSignals) sigaddset(&stops, signal);
        pthread_sigmask(SIG_BLOCK, &stops, &before_);
    }
    ~StopSignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

private:
    sigset_t before_;
};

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
    const StopSignalsHeld held;
    fd_ = mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) fail(errno, "cannot create a file in " + folder_of(target_));
    staging_ = name.data();
    if (fchmod(fd_, permissions_for(target_)) != 0) {
        const int error = errno;
        close(fd_);
        unlink(staging_.c_str());
        fail(error, "cannot create a file in " + folder_of(target_));
    }
    signal_slot_ = remember_staging_name(staging_);
}

StagedFile::~StagedFile() {
    if (fd_ >= 0) close(fd_);
    if (!committed_) unlink(staging_.c_str());
    forget_staging_name(signal_slot_);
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
    forget_staging_name(signal_slot_);
    signal_slot_ = -1;
}

void replace_file(const std::string& target, const std::string& content) {
    StagedFile staged(target);
    staged.write(content);
    staged.commit();
}

void remove_staging_files_on_stop_signals() {
    for (int signal : kStopSignals) {
        struct sigaction before;
        if (sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = remove_staging_files_and_stop;
        sigemptyset(&action.sa_mask);
        for (int other : kStopSignals) sigaddset(&action.sa_mask, other);
        sigaction(signal, &action, nullptr);
    }
}
