// A fresh kurvo run for in-process tests: state and scanner reset, the line
// context installed, files given as in-memory streams, and fatal stops caught
// with the console text they printed.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "capture.h"
#include "kurvo_state.h"
#include "line_scanner.h"
#include "tool_support.h"

namespace kurvo_test {

struct Outcome {
    bool stopped = false;  // ended through a fatal message (status 1)
    std::string console;   // everything written to standard error
};

class KurvoTest : public ::testing::Test {
protected:
    void SetUp() override {
        kurvo::reset_state();
        kurvo::reset_scanner();
        set_report_context(kurvo::write_line_context);
    }
    void TearDown() override {
        set_report_context(nullptr);
        for (FILE* f : streams_) std::fclose(f);
    }

    FILE* text(const std::string& content) {
        FILE* f = kit_test::stream_with(content);
        streams_.push_back(f);
        return f;
    }

    Outcome run(const std::function<void()>& steps) {
        Outcome outcome;
        kit_test::ExitTrap trap;
        kit_test::Capture err;
        try {
            steps();
        } catch (const kit_test::ProgramExit& e) {
            EXPECT_EQ(e.status, 1);
            outcome.stopped = true;
        }
        outcome.console = err.text();
        return outcome;
    }

private:
    std::vector<FILE*> streams_;
};

}  // namespace kurvo_test
