// afmgen's measuring of one input, read both ways: as a .chr file (divided
// into text and charstrings) and as a decoded font program text (.ps).
#include <cstdlib>
#include <memory>
#include <string>

#include "afmgen_main.h"
#include "font_program_lister.h"
#include "fuzz_support.h"
#include "program_stop.h"

namespace {

template <class Body>
void expect_fatal_or_afm(Body body) {
    try {
        body();
    } catch (const ProgramStop& stop) {
        if (stop.status() != 1) std::abort();  // fatal stops end with status 1
    }
}

}  // namespace

int fuzz_afmgen(const uint8_t* data, std::size_t size) {
    expect_fatal_or_afm([&] {
        FILE* input = kit_fuzz::input_stream(data, size);
        std::unique_ptr<FILE, int (*)(FILE*)> closing(input, std::fclose);
        afmgen::afm_of_split_font_program(glyfop::split_chr(input, "font.chr"), "font.chr");
    });
    expect_fatal_or_afm([&] {
        auto text = std::make_unique<charstrings::InputText>(std::string(reinterpret_cast<const char*>(data), size));
        afmgen::afm_of_decoded_font_program(std::move(text), "font.ps");
    });
    return 0;
}
