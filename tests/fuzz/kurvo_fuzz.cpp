// kurvo from its three inputs to the METAFONT file: configuration, AFM and
// decoded font program come from one buffer, cut at kSeparator; a fourth,
// non-empty piece turns on curl mode. The run is the one kurvo_main makes
// after opening its files.
#include <cstdlib>
#include <string>

#include "afm_reader.h"
#include "charstring_interpreter.h"
#include "config_reader.h"
#include "converter.h"
#include "fuzz_support.h"
#include "kurvo_state.h"
#include "line_scanner.h"
#include "tool_support.h"

int fuzz_kurvo(const uint8_t* data, std::size_t size) {
    using namespace kurvo;
    kit_fuzz::install_exit_hook();
    set_report_context(write_line_context);
    const std::vector<std::string> parts = kit_fuzz::split_input(data, size, kit_fuzz::kSeparator, 4);

    reset_state();
    reset_scanner();
    reset_interpreter();
    flags.curl_mode = !parts[3].empty();
    files.configuration = kit_fuzz::input_stream(parts[0]);
    files.afm = kit_fuzz::input_stream(parts[1]);
    files.font_program = kit_fuzz::input_stream(parts[2]);
    kit_fuzz::MemoryOutput mf;
    files.mf = mf.stream();

    bool complete = false;
    try {
        read_configuration();
        read_afm();
        run_converter();
        complete = true;
    } catch (const kit_fuzz::Stopped& stop) {
        if (stop.status != 1) std::abort();  // fatal stops end with status 1
    }
    // A complete run ends the file with the closing comment, and nothing
    // follows it.
    if (complete) {
        const std::string text = mf.text();
        const std::string tail = "end.\n% That's all, Folks!\n";
        if (text.size() < tail.size() || text.compare(text.size() - tail.size(), tail.size(), tail) != 0)
            std::abort();
    }

    std::fclose(files.configuration);
    std::fclose(files.afm);
    std::fclose(files.font_program);
    reset_state();
    reset_scanner();
    reset_interpreter();
    return 0;
}
