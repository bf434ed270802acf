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

    FILE* stream;
    std::string output_name;
    if (argc == 3) {
        if (std::strcmp(argv[2], "-") == 0) {
            stream = stdout;
            output_name = kStandardOutputName;
        } else {
            output_name = with_default_extension(argv[2], ".chr");
            refuse_to_overwrite(input_name, output_name);
            stream = open_file(argv[2], ".chr", "wb");
        }
    } else {
        // One name gives both files: its extension, if any, becomes ".chr".
        output_name = replace_extension(argv[1], ".chr");
        refuse_to_overwrite(input_name, output_name);
        stream = open_file(output_name.c_str(), ".chr", "wb");
    }
    OutputFile output(stream, output_name);

    decode_font(input, from_stdin ? kStandardInputName : input_name, output);

    std::fclose(input);
    output.close();
    return 0;
}

}  // namespace unclasp
