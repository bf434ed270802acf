// kurvo from its three inputs to the METAFONT file: configuration, AFM and
// decoded font program come from one buffer, cut at kSeparator; a fourth,
// non-empty piece turns on curl mode, and the hinted form as well when it
// holds an "H". The run is the one kurvo_main makes
// after opening its files.
#include <cstdlib>
#include <memory>
#include <string>

#include "converter.h"
#include "fuzz_support.h"
#include "line_scanner.h"
#include "program_stop.h"

int fuzz_kurvo(const uint8_t* data, std::size_t size) {
    const std::vector<std::string> parts = kit_fuzz::split_input(data, size, kit_fuzz::kSeparator, 4);
    auto input = [](const char* name, const std::string& text) {
        return kurvo::Input{name, charstrings::LineScanner(std::make_unique<charstrings::InputText>(text))};
    };
    kurvo::Input cfg = input("input.cfg", parts[0]);
    kurvo::Input afm = input("input.afm", parts[1]);
    kurvo::Input ps = input("input.ps", parts[2]);
    kit_fuzz::MemoryOutput mf;

    bool complete = false;
    try {
        OutputFile output(mf.stream(), "input.mf");
        kurvo::convert(cfg, afm, ps, output, !parts[3].empty(), kurvo::Variant(), parts[3].find('H') != std::string::npos);
        complete = true;
    } catch (const ProgramStop& stop) {
        if (stop.status() != 1) std::abort();  // fatal stops end with status 1
    }
    // A complete run ends the file with the closing comment, and nothing
    // follows it.
    if (complete) {
        const std::string text = mf.text();
        const std::string tail = "end.\n% That's all, Folks!\n";
        if (text.size() < tail.size() || text.compare(text.size() - tail.size(), tail.size(), tail) != 0)
            std::abort();
    }
    return 0;
}
