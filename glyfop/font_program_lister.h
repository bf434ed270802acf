// glyfop's conversion of a .chr file into the decoded font program text: the
// head copied line by line, then every length-counted charstring replaced by
// its listing.
#pragma once

#include <cstdio>

namespace glyfop {

// Longest charstring that is listed; a longer length stops the run.
constexpr long kMaxCharstring = 65535;

// Converts the whole input, writing the progress texts to `progress`
// (nothing when it is null): "  Copying inputfile until /Subrs entry \n",
// the scan phase's line and dots, and the line end after the dots. The
// caller writes the banner before and "Conversion done\n" after.
void convert_chr(FILE* input, FILE* output, FILE* progress = stderr);

}  // namespace glyfop
