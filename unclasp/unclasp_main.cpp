#include "unclasp_main.h"

#include <cstdio>
#include <cstring>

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

    FILE* output;
    if (argc == 3) {
        if (std::strcmp(argv[2], "-") == 0) {
            output = stdout;
        } else {
            refuse_to_overwrite(input_name, with_default_extension(argv[2], ".chr"));
            output = open_file(argv[2], ".chr", "wb");
        }
    } else {
        // One name gives both files: its extension, if any, becomes ".chr".
        const std::string output_name = replace_extension(argv[1], ".chr");
        refuse_to_overwrite(input_name, output_name);
        output = open_file(output_name.c_str(), ".chr", "wb");
    }

    decode_font(input, output);

    std::fclose(input);
    std::fclose(output);
    return 0;
}

}  // namespace unclasp
