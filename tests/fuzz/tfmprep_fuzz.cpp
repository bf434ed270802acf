// The AFM re-encoder on one AFM text, once with the tables of tfmprepA and
// once with those of tfmprepG. The clock is fixed, so that a run depends on
// its input only.
#include <cstdlib>

#include "build_tables.h"
#include "fuzz_support.h"
#include "reencoder.h"

namespace {

const tfmprep::ClockReading kFixedClock = {1, 5, 12, 1994, 9, 5, 3, 7};

void run_build(const tfmprep::BuildTables& build, const uint8_t* data, std::size_t size) {
    FILE* aft = kit_fuzz::null_output();
    FILE* console = kit_fuzz::null_output();
    tfmprep::reencode(
        build, kit_fuzz::input_stream(data, size), [&] { return kit_fuzz::input_stream(data, size); }, aft,
        console, kFixedClock);
    std::fclose(aft);
    std::fclose(console);
}

}  // namespace

int fuzz_tfmprep(const uint8_t* data, std::size_t size) {
    run_build(tfmprep::build_a_tables, data, size);
    run_build(tfmprep::build_g_tables, data, size);
    return 0;
}
