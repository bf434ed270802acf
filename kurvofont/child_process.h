// Running the steps of the road as child processes: no shell, the arguments
// as they are, standard input from /dev/null, standard output and error into
// the step's log file, and stop signals passed on.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace kurvofont {

// While it lives, the stop signals (SIGINT, SIGTERM, SIGHUP) and SIGCHLD are
// blocked and only taken where kurvofont looks for them: while it waits for a
// child, and at the checks between the steps. So no signal arrives in the
// middle of moving the results into place. Children start with no signal
// blocked. Stop signals still pending at the end are dropped.
class SignalWatch {
public:
    SignalWatch();
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    // Throws Interrupted when a stop signal is pending.
    void check() const;

    // Waits for the child `pid` and returns its exit status (128 + the
    // signal that killed it). A stop signal meanwhile ends the child
    // (SIGTERM, then SIGKILL after two seconds) and throws Interrupted once
    // it is gone.
    int wait(pid_t pid) const;

private:
    sigset_t watched_;
    sigset_t previous_;
};

struct ChildCommand {
    std::string program;            // the file to run (a path)
    std::vector<std::string> argv;  // argv[0] is the name shown
    std::string folder;             // the working folder
    std::vector<std::string> environment;  // "NAME=value" entries
};

// Runs `command` with its output into `log_path` and returns its exit
// status as SignalWatch::wait does. A program that cannot start throws
// StartFailure.
struct StartFailure {
    int error;  // errno
};
int run_child(const ChildCommand& command, const std::string& log_path, const SignalWatch& watch);

// Runs `command` and returns its standard output (standard error is
// dropped); empty when it cannot start or fails.
std::string output_of(const ChildCommand& command, const SignalWatch& watch);

// Runs `command` and returns its exit status (-1 when it cannot start) and
// its standard output, also when it fails (kpsewhich fails when it finds
// only some of the files it was asked for).
struct ChildOutput {
    int status;
    std::string output;
};
ChildOutput capture_output(const ChildCommand& command, const SignalWatch& watch);

// The current environment with `name` set to `value`.
std::vector<std::string> environment_with(const std::string& name, const std::string& value);
std::vector<std::string> current_environment();

}  // namespace kurvofont
