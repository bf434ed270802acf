// unclasp's decoder on one font file: PFA, PFB, or a clear-text head with a
// raw binary eexec part (the decoder tells them apart by their bytes).
#include <cstdlib>

#include "eexec_decoder.h"
#include "fuzz_support.h"
#include "program_stop.h"

int fuzz_unclasp(const uint8_t* data, std::size_t size) {
    FILE* input = kit_fuzz::input_stream(data, size);
    FILE* output = kit_fuzz::null_output();
    OutputFile out(output, "font.chr");
    try {
        unclasp::decode_font(input, "font.pfa", out);
    } catch (const ProgramStop& stop) {
        if (stop.status() != 1) std::abort();  // fatal stops end with status 1
    }
    std::fclose(input);
    std::fclose(output);
    return 0;
}
