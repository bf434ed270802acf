#include "unclasp_main.h"

#include <cstdio>
#include <cstring>

#include "eexec_decoder.h"
#include "tool_support.h"

namespace unclasp {

namespace {

const char* const kVersion = "1.0 (beta)";

// Stops, before the output is opened, when it would be the input itself.
void refuse_same_file(const std::string& input, const std::string& output) {
    if (!same_file(input, output)) return;
    std::string message = "! The output " + output + " would overwrite the input " +
                          (input == "/dev/stdin" ? std::string("(standard input)") : input);
    report(message.c_str());
}

}  // namespace

std::string replace_extension(const std::string& name, const char* extension) {
    std::size_t point = std::string::npos;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '.') point = i;
        else if (name[i] == '/') point = std::string::npos;
    }
    return (point == std::string::npos ? name : name.substr(0, point)) + extension;
}

int unclasp_main(int argc, char** argv) {
    report_out_of_memory_from_new();
    std::fprintf(stderr, "This is unclasp, version: %s\n", kVersion);
    if (argc < 2) {
        std::fputs("Usage: unclasp [<somepfa>[.pfa]|-]", stderr);
        std::fputs(" [<somechr>[.chr]|-]\n", stderr);
        end_program(1);
    }

    const bool from_stdin = std::strcmp(argv[1], "-") == 0;
    const std::string input_name = from_stdin ? "/dev/stdin" : with_default_extension(argv[1], ".pfa");
    FILE* input = from_stdin ? stdin : open_file(argv[1], ".pfa", "r");

    FILE* output;
    if (argc == 3) {
        if (std::strcmp(argv[2], "-") == 0) {
            output = stdout;
        } else {
            refuse_same_file(input_name, with_default_extension(argv[2], ".chr"));
            output = open_file(argv[2], ".chr", "wb");
        }
    } else {
        // One name gives both files: its extension, if any, becomes ".chr".
        const std::string output_name = replace_extension(argv[1], ".chr");
        refuse_same_file(input_name, output_name);
        output = open_file(output_name.c_str(), ".chr", "wb");
    }

    decode_font(input, output);

    std::fclose(input);
    std::fclose(output);
    return 0;
}

}  // namespace unclasp
