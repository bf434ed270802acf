/*
 * Runs glyfop from its arguments: it opens the input (a .chr file, or standard input) and a .ps
 * output, passes both to convert_chr, then closes them. Stops come as a ProgramStop.
 */
#include "glyfop_main.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "checked_streams.h"
#include "font_program_lister.h"
#include "program_stop.h"
#include "tool_support.h"

namespace glyfop {

namespace {

const char* const kVersion = "1.0 (beta)";

}  // namespace

int glyfop_main(int argc, char** argv) {
    std::fprintf(stderr, "This is glyfop, version: %s\n", kVersion);
    if (argc < 2) {
        throw ProgramStop(1, "Usage: glyfop [<somechr[.chr]|-] [<someps>[.ps]]\n");
    }

    // "-" means standard input only when an output name follows; with one argument it is an
    // ordinary file name.
    const bool from_stdin = argc == 3 && std::strcmp(argv[1], "-") == 0;
    std::string input_name = from_stdin ? "/dev/stdin" : with_default_extension(argv[1], ".chr");
    FILE* input = from_stdin ? stdin : open_file(argv[1], ".chr", "rb");
    // One name gives both files: its extension, if any, becomes ".ps".
    const std::string output_name =
        argc == 3 ? with_default_extension(argv[2], ".ps") : replace_extension(argv[1], ".ps");
    // The check comes before open_output, so the input is never truncated by opening it for
    // writing.
    refuse_to_overwrite(input_name, output_name);
    OutputFile output = open_output(output_name.c_str(), ".ps", "w");
    // The name changes only after the overwrite check, which compares "/dev/stdin".
    if (from_stdin) input_name = kStandardInputName;
    std::fputs("  Conversion of charstring to postscript \n", stderr);

    convert_chr(input, input_name, output);

    std::fclose(input);
    output.close();
    std::fputs("Conversion done\n", stderr);
    return 0;
}

}  // namespace glyfop
