// The AFM re-encoder on one AFM text, once with the tables of tfmprepA and
// once with those of tfmprepG. The clock is fixed, so that a run depends on
// its input only.
#include <cstdlib>
#include <string>
#include <vector>

#include "afm_lines.h"
#include "build_tables.h"
#include "fuzz_support.h"
#include "reencoder.h"

namespace {

const tfmprep::ClockReading kFixedClock = {1, 5, 12, 1994, 9, 5, 3, 7};

void run_build(const tfmprep::BuildTables& build, const std::vector<std::string>& lines) {
    FILE* aft = kit_fuzz::null_output();
    FILE* console = kit_fuzz::null_output();
    tfmprep::reencode(build, lines, aft, console, kFixedClock);
    std::fclose(aft);
    std::fclose(console);
}

}  // namespace

int fuzz_tfmprep(const uint8_t* data, std::size_t size) {
    FILE* input = kit_fuzz::input_stream(data, size);
    std::vector<std::string> lines;
    if (tfmprep::read_afm_lines(input, lines) != 0) std::abort();  // an input in memory always reads
    std::fclose(input);
    run_build(tfmprep::build_a_tables, lines);
    run_build(tfmprep::build_g_tables, lines);
    return 0;
}
