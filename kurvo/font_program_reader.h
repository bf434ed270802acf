// Reads the decoded font program up to its glyph programs: checks the font
// against the AFM, takes the font matrix, stores the subroutines and notes
// where the glyph programs begin.
#pragma once

#include <cstddef>

#include "afm_reader.h"
#include "line_scanner.h"
#include "subroutines.h"

namespace kurvo {

// What the glyph passes and the METAFONT header take from the font program.
struct FontProgram {
    float x_scale = 1000.0f;
    float y_scale = 1000.0f;
    bool has_italic_angle = false;  // the dictionary part had an "/ItalicAngle" line
    float italic_angle = 0;         // its value
    charstrings::Subroutines subroutines;
    std::size_t glyph_start_position = 0;  // the line after the "/CharStrings" line
};

// Reads the font program from the scanner's position. On return the
// scanner holds the first line after the "/CharStrings" line (or the input
// has ended).
FontProgram read_font_program(charstrings::LineScanner& ps, const FontValues& afm_font);

// Index of the first keyword of the keyword table that occurs anywhere in
// `line`, or -1.
int find_key(const char* line);

}  // namespace kurvo
