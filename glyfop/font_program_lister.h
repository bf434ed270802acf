// glyfop's conversion of a .chr file into the decoded font program text: the
// head copied line by line, then every length-counted charstring replaced by
// its listing.
#pragma once

#include <cstdio>
#include <string>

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

}  // namespace glyfop
