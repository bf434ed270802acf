// The two ways a run of kurvofont ends early: a failure with a message for
// the user, and a stop signal (Ctrl-C, SIGTERM, SIGHUP).
#pragma once

#include <stdexcept>
#include <string>

namespace kurvofont {

// A failure; what() is the message, without the "kurvofont: " in front.
class RoadError : public std::runtime_error {
public:
    explicit RoadError(const std::string& message) : std::runtime_error(message) {}
};

struct Interrupted {
    int signal;
};

}  // namespace kurvofont
