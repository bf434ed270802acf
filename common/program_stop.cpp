/*
 * Runs a program body and turns any ProgramStop, including one made for lack of memory, into
 * console text and an exit status.
 */
#include "program_stop.h"

#include <cstdio>
#include <new>

void fatal(const std::string& message, const std::string& context) {
    throw ProgramStop(1, "\n" + message + "\n" + context);
}

int run_program(const std::function<int()>& body) {
    try {
        // The inner try lets the ProgramStop that fatal throws for bad_alloc reach the outer
        // handler.
        try {
            return body();
        } catch (const std::bad_alloc&) {
            fatal("! out of memory");
        }
    } catch (const ProgramStop& stop) {
        std::fwrite(stop.console_text().data(), 1, stop.console_text().size(), stderr);
        return stop.status();
    }
}
