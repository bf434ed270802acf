/*
 * Turns unclasp's arguments into an input font and an output .chr file, then hands both to
 * decode_font. The argument "-" selects standard input or standard output. Without a second
 * argument, the output name is the first name with its extension replaced.
 */
#include "unclasp_main.h"

#include <cstdio>
#include <cstring>

#include "checked_streams.h"
#include "eexec_decoder.h"
#include "program_stop.h"
#include "tool_support.h"

namespace unclasp {

namespace {

const char* const kVersion = "1.0 (beta)";

}  // namespace

int unclasp_main(int argc, char** argv) {
    std::fprintf(stderr, "This is unclasp, version: %s\n", kVersion);
    if (argc < 2) {
        throw ProgramStop(1, "Usage: unclasp [<somepfa>[.pfa]|-] [<somechr>[.chr]|-]\n");
    }

    const bool from_stdin = std::strcmp(argv[1], "-") == 0;
    const std::string input_name = from_stdin ? "/dev/stdin" : with_default_extension(argv[1], ".pfa");
    FILE* input = from_stdin ? stdin : open_file(argv[1], ".pfa", "r");

    const bool to_stdout = argc == 3 && std::strcmp(argv[2], "-") == 0;
    // One name gives both files: its extension, if any, becomes ".chr".
    const std::string output_name = to_stdout   ? kStandardOutputName
                                    : argc == 3 ? with_default_extension(argv[2], ".chr")
                                                : replace_extension(argv[1], ".chr");
    // The check comes before the output is opened with "wb", which truncates the file.
    if (!to_stdout) refuse_to_overwrite(input_name, output_name);
    OutputFile output = to_stdout ? OutputFile(stdout, output_name) : open_output(output_name.c_str(), ".chr", "wb");

    // Diagnostics name standard input by kStandardInputName, not by "/dev/stdin".
    decode_font(input, from_stdin ? kStandardInputName : input_name, output);

    std::fclose(input);
    output.close();
    return 0;
}

}  // namespace unclasp
