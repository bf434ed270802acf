// Reads the decoded font program up to its glyph programs: checks the font
// against the AFM, takes the font matrix, stores the subroutines and notes
// where the glyph programs begin.
#pragma once

namespace kurvo {

// Highest subroutine number that can be stored.
constexpr long kMaxSubroutineNumber = 65535;

// Reads files.font_program from its current position. On return the
// scanner holds the first line after the "/CharStrings" line (or the file has
// ended) and `program` is filled in.
void read_font_program();

// Index of the first keyword of the keyword table that occurs anywhere in the
// scanner's line copy, or -1.
int find_key();

}  // namespace kurvo
