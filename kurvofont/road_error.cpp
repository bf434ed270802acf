/*
 * Runs a run's body and turns the way it ends into an exit status and one line on err: 2 for a
 * UsageError, 1 for other RoadErrors and std::exceptions, 128 plus the number for a stop signal.
 */
#include "road_error.h"

#include <signal.h>

namespace kurvofont {

namespace {

std::string signal_name(int signal) {
    switch (signal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        // Any other signal is shown by its number, as "signal 10".
        default: return "signal " + std::to_string(signal);
    }
}

}  // namespace

int status_of_run(FILE* err, const char* after_stop, const std::function<int()>& body) {
    // UsageError is caught before RoadError, its base class, so that it keeps status 2.
    try {
        return body();
    } catch (const UsageError& e) {
        std::fprintf(err, "kurvofont: error: %s\n", e.what());
        return 2;
    } catch (const RoadError& e) {
        std::fprintf(err, "kurvofont: %s\n", e.what());
        return 1;
    } catch (const Interrupted& stop) {
        std::fprintf(err, "kurvofont: stopped by %s; %s\n", signal_name(stop.signal).c_str(), after_stop);
        return 128 + stop.signal;
    } catch (const std::exception& e) {
        std::fprintf(err, "kurvofont: %s\n", e.what());
        return 1;
    }
}

}  // namespace kurvofont
