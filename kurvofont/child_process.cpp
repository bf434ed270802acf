#include "child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "road_error.h"

extern char** environ;

namespace kurvofont {

namespace {

const int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

bool is_stop_signal(int signal) {
    for (int s : kStopSignals)
        if (s == signal) return true;
    return false;
}

// Takes one of the `watched` signals, waiting at most `nanoseconds` (0: only
// one already pending); 0 when none came.
int take_signal(const sigset_t& watched, long nanoseconds) {
    timespec wait = {nanoseconds / 1000000000, nanoseconds % 1000000000};
    const int signal = sigtimedwait(&watched, nullptr, &wait);
    return signal > 0 ? signal : 0;
}

// Starts `command` with the file descriptors `in`, `out` and `err`; the
// child's pid, or throws StartFailure.
pid_t start(const ChildCommand& command, int in, int out, int err) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in, 0);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_adddup2(&actions, err, 2);
    if (!command.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, command.folder.c_str());

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> argv;
    for (const std::string& a : command.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : command.environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    pid_t pid = 0;
    const int error = posix_spawn(&pid, command.program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) throw StartFailure{error};
    return pid;
}

int exit_status(int wait_status) {
    if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
    if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
    return 1;
}

// Ends the child after a stop signal: SIGTERM, and SIGKILL when it is still
// there after two seconds. Waits until it is gone.
void end_child(pid_t pid) {
    kill(pid, SIGTERM);
    int status = 0;
    for (int tenth = 0; tenth < 20; ++tenth) {
        if (waitpid(pid, &status, WNOHANG) == pid) return;
        timespec pause = {0, 100000000};
        nanosleep(&pause, nullptr);
    }
    kill(pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// Waits for the child; a stop signal ends it and throws Interrupted.
int wait_for(pid_t pid, const sigset_t& watched) {
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return exit_status(status);
        if (done < 0 && errno != EINTR) return 1;
        // SIGCHLD wakes the wait when the child ends; the time limit covers a
        // SIGCHLD that an earlier child's left pending has used up.
        const int signal = take_signal(watched, 1000000000L);
        if (is_stop_signal(signal)) {
            end_child(pid);
            throw Interrupted{signal};
        }
    }
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

SignalWatch::SignalWatch() {
    sigemptyset(&watched_);
    for (int s : kStopSignals) sigaddset(&watched_, s);
    sigaddset(&watched_, SIGCHLD);
    sigprocmask(SIG_BLOCK, &watched_, &previous_);
}

SignalWatch::~SignalWatch() {
    // A stop signal that came after the run's last look at them is dropped:
    // unblocked, it would end the program before its message or status. A
    // watch inside another one leaves it pending for the outer one to take.
    if (sigismember(&previous_, kStopSignals[0]) != 1) {
        sigset_t stops;
        sigemptyset(&stops);
        for (int s : kStopSignals) sigaddset(&stops, s);
        while (take_signal(stops, 0) != 0) {
        }
    }
    sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

void SignalWatch::check() const {
    sigset_t stops;
    sigemptyset(&stops);
    for (int s : kStopSignals) sigaddset(&stops, s);
    if (int signal = take_signal(stops, 0)) throw Interrupted{signal};
}

int SignalWatch::wait(pid_t pid) const { return wait_for(pid, watched_); }

int run_child(const ChildCommand& command, const std::string& log_path, const SignalWatch& watch) {
    watch.check();
    Descriptor in(open("/dev/null", O_RDONLY | O_CLOEXEC));
    Descriptor log(open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (in.get() < 0 || log.get() < 0) throw StartFailure{errno};
    return watch.wait(start(command, in.get(), log.get(), log.get()));
}

std::string output_of(const ChildCommand& command, const SignalWatch& watch) {
    const ChildOutput result = capture_output(command, watch);
    return result.status == 0 ? result.output : "";
}

ChildOutput capture_output(const ChildCommand& command, const SignalWatch& watch) {
    watch.check();
    int pipe_ends[2];
    if (pipe2(pipe_ends, O_CLOEXEC) != 0) return {-1, ""};
    Descriptor reading(pipe_ends[0]);
    pid_t pid = 0;
    {
        Descriptor writing(pipe_ends[1]);
        Descriptor in(open("/dev/null", O_RDONLY | O_CLOEXEC));
        Descriptor quiet(open("/dev/null", O_WRONLY | O_CLOEXEC));
        try {
            pid = start(command, in.get(), writing.get(), quiet.get());
        } catch (const StartFailure&) {
            return {-1, ""};
        }
    }
    std::string output;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(reading.get(), buffer, sizeof buffer);
        if (n > 0) output.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR) break;
    }
    return {watch.wait(pid), output};
}

std::vector<std::string> current_environment() {
    std::vector<std::string> result;
    for (char** e = environ; *e != nullptr; ++e) result.push_back(*e);
    return result;
}

std::vector<std::string> environment_with(const std::string& name, const std::string& value) {
    std::vector<std::string> result;
    const std::string prefix = name + "=";
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, prefix.c_str(), prefix.size()) != 0) result.push_back(*e);
    result.push_back(prefix + value);
    return result;
}

}  // namespace kurvofont
