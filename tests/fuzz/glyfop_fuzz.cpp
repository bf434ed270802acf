// glyfop's conversion of one .chr file into the decoded font program text.
#include <cstdlib>

#include "font_program_lister.h"
#include "fuzz_support.h"
#include "program_stop.h"

int fuzz_glyfop(const uint8_t* data, std::size_t size) {
    FILE* input = kit_fuzz::input_stream(data, size);
    FILE* output = kit_fuzz::null_output();
    OutputFile out(output, "font.ps");
    try {
        glyfop::convert_chr(input, "font.chr", out);
    } catch (const ProgramStop& stop) {
        if (stop.status() != 1) std::abort();  // fatal stops end with status 1
    }
    std::fclose(input);
    std::fclose(output);
    return 0;
}
