// glyfop's conversion of a .chr file into the decoded font program text: the
// head copied line by line, then every length-counted charstring replaced by
// its listing.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "checked_streams.h"

namespace glyfop {

// Longest charstring that is listed; a longer length stops the run.
constexpr long kMaxCharstring = 65535;

// Converts the whole input, writing the progress texts to `progress`
// (nothing when it is null): "  Copying inputfile until /Subrs entry \n",
// the scan phase's line and dots, and the line end after the dots. The
// caller writes the banner before and "Conversion done\n" after.
//
// Stops with a fatal message when the input has no charstrings, a
// charstring runs past its end, the input ends before the font program's
// "closefile", the head or the text between two charstrings runs over 1 MiB
// (no font program is like that), the input cannot be read (messages name
// it `input_name`), or a write to `output` fails.
void convert_chr(FILE* input, const std::string& input_name, OutputFile& output, FILE* progress = stderr);

// A .chr file divided as convert_chr reads it: the text that it passes on,
// without the charstrings and the lengths before them, and the charstrings'
// bytes as they stand in the file (still encrypted), each with the place in
// the text where its listing would stand.
struct SplitFontProgram {
    struct Charstring {
        std::size_t position;  // in `text`
        std::size_t offset;    // of its bytes in `bytes`
        std::size_t length;
    };
    std::string text;
    std::string bytes;
    std::vector<Charstring> charstrings;
    long len_iv = 4;  // the font's /lenIV, which the charstrings are decrypted with
};

// Divides the whole input; stops on the same inputs as convert_chr.
SplitFontProgram split_chr(FILE* input, const std::string& input_name);

}  // namespace glyfop
