// The two ways a run of kurvofont ends early: a failure with a message for
// the user, and a stop signal (Ctrl-C, SIGTERM, SIGHUP).
#pragma once

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

namespace kurvofont {

// A failure; what() is the message, without the "kurvofont: " in front.
class RoadError : public std::runtime_error {
public:
    explicit RoadError(const std::string& message) : std::runtime_error(message) {}
};

// A value of the command line that the run found unusable: status 2, as
// for the command line's own errors.
class UsageError : public RoadError {
public:
    explicit UsageError(const std::string& message) : RoadError(message) {}
};

struct Interrupted {
    int signal;
};

// Runs `body` and returns its status; a failure becomes "kurvofont: message"
// on `err` and status 1 (a UsageError "kurvofont: error: message" and 2), a
// stop signal "kurvofont: stopped by SIGINT;
// `after_stop`" and 128 + the signal.
int status_of_run(FILE* err, const char* after_stop, const std::function<int()>& body);

}  // namespace kurvofont
