// libFuzzer's entry point for one target; FUZZ_ENTRY names the target's
// one-input routine.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    return FUZZ_ENTRY(data, size);
}
