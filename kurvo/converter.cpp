#include "converter.h"

#include <getopt.h>

#include <cstdio>
#include <string>

#include "afm_reader.h"
#include "charstring_interpreter.h"
#include "config_reader.h"
#include "font_program_reader.h"
#include "kurvo_state.h"
#include "ligtable_writer.h"
#include "line_scanner.h"
#include "mf_frame.h"
#include "mf_glyph_writer.h"
#include "tool_support.h"

namespace kurvo {

namespace {

const char* const kVersion = "2.0 (beta)";

[[noreturn]] void usage() {
    std::fputs("Usage: kurvo <basename>\n", stderr);
    std::fputs("         [-C] \"to create a MF file with curls\"\n", stderr);
    std::fputs("         [-p <someps>[.ps]][-a <someafm>[.afm]]\n", stderr);
    std::fputs("         [-m <somemf>[.mf]][-c <someconf>[.cfg]]\n", stderr);
    end_program(1);
}

// A name given with an option keeps open_file's rule; a name derived from the
// base name always gets the default extension, so that times.new gives
// times.new.ps and never the bare times.new for all four files.
std::string file_name(const char* option_name, const std::string& base, const char* extension) {
    if (option_name != nullptr) return with_default_extension(option_name, extension);
    return base + extension;
}

}  // namespace

void run_converter() {
    empty_operand_stack();
    program.x_scale = 1000.0f;
    program.y_scale = 1000.0f;
    flags.second_pass_needed = false;
    MfGlyphWriter writer(files.mf, flags.curl_mode);
    writer.reset_progress();
    read_font_program();
    write_mf_header();

    flags.composite_pass = false;
    run_glyph_pass(writer);
    if (flags.second_pass_needed) {
        // Composites (and the passes over ignored glyphs) come after every
        // other glyph: read the glyph programs again from their first line.
        drop_rest_of_line();
        seek_input(files.font_program, program.glyph_start_position);
        flags.composite_pass = true;
        run_glyph_pass(writer);
    }
    std::fputs(".\n", stderr);

    write_ligtable();
    write_font_parameters();
}

int kurvo_main(int argc, char** argv) {
    report_out_of_memory_from_new();
    set_report_context(write_line_context);
    std::fprintf(stderr, "This is kurvo, version %s.\n", kVersion);

    reset_state();
    reset_scanner();
    const char* ps_name = nullptr;
    const char* afm_name = nullptr;
    const char* mf_name = nullptr;
    const char* cfg_name = nullptr;
    int option;
    while ((option = getopt(argc, argv, "Cp:m:a:c:")) != -1) {
        switch (option) {
            case 'C': flags.curl_mode = true; break;
            case 'p': ps_name = optarg; break;
            case 'a': afm_name = optarg; break;
            case 'm': mf_name = optarg; break;
            case 'c': cfg_name = optarg; break;
            default: usage();
        }
    }
    if (optind >= argc) usage();
    const std::string base = replace_extension(argv[optind], "");  // the extension removed

    const std::string ps_file = file_name(ps_name, base, ".ps");
    const std::string afm_file = file_name(afm_name, base, ".afm");
    const std::string mf_file = file_name(mf_name, base, ".mf");
    const std::string cfg_file = file_name(cfg_name, base, ".cfg");
    for (const std::string* input : {&ps_file, &afm_file, &cfg_file}) {
        if (same_file(mf_file, *input)) {
            const std::string text = "! The METAFONT output " + mf_file +
                                     " would overwrite the input file " + *input;
            report(text.c_str());
        }
    }

    files.font_program = open_file(ps_file.c_str(), ".ps", "r");
    files.afm = open_file(afm_file.c_str(), ".afm", "r");
    files.mf = open_file(mf_file.c_str(), ".mf", "w");
    files.configuration = open_file(cfg_file.c_str(), ".cfg", "r");

    std::fputs("  Starting to read configuration-file\n", stderr);
    read_configuration();
    std::fputs("  Starting to read fontmetric-file\n", stderr);
    read_afm();
    std::fputs("  Starting to read postscript-file\n", stderr);
    run_converter();

    std::fclose(files.font_program);
    std::fclose(files.afm);
    std::fclose(files.mf);
    std::fclose(files.configuration);
    return 0;
}

}  // namespace kurvo
