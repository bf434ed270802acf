// In-process runs of kurvo's parts: scanners over given texts, and stops
// caught with the console text that the program would have written.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "capture.h"
#include "line_scanner.h"
#include "program_stop.h"

namespace kurvo_test {

// A scanner over `text`, held in memory.
inline charstrings::LineScanner scanner_over(const std::string& text) {
    return charstrings::LineScanner(std::make_unique<charstrings::InputText>(text));
}

struct Outcome {
    bool stopped = false;  // ended through a fatal message (status 1)
    std::string console;   // everything written to standard error, the stop's text last
};

// Runs `steps` as the program would: a stop's text goes to standard error
// after everything said before it.
inline Outcome run(const std::function<void()>& steps) {
    Outcome outcome;
    kit_test::Capture err;
    try {
        steps();
    } catch (const ProgramStop& stop) {
        EXPECT_EQ(stop.status(), 1);
        std::fwrite(stop.console_text().data(), 1, stop.console_text().size(), stderr);
        outcome.stopped = true;
    }
    outcome.console = err.text();
    return outcome;
}

}  // namespace kurvo_test
