// Reads the decoded font program up to its glyph programs: checks the font
// against the AFM, takes the font matrix, stores the subroutines and notes
// where the glyph programs begin.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "afm_reader.h"
#include "line_scanner.h"
#include "subroutines.h"

namespace kurvo {

// The alignment values of the Private dictionary, in the font's units, for
// the hinted form of the METAFONT file; what a font leaves out has its usual
// default. Blue values come in pairs (bottom, top of each zone).
struct FontHints {
    std::vector<double> blue_values;  // the first pair: the baseline zone; the others: top zones
    std::vector<double> other_blues;  // bottom zones
    double blue_scale = 0.039625;
    double blue_shift = 7;
    double blue_fuzz = 1;
    std::vector<double> horizontal_stems;  // StdHW, then StemSnapH
    std::vector<double> vertical_stems;    // StdVW, then StemSnapV
};

// What the glyph passes and the METAFONT header take from the font program.
struct FontProgram {
    float x_scale = 1000.0f;
    float y_scale = 1000.0f;
    std::string font_name;          // its /FontName, without the "/"; empty when it has none
    bool has_italic_angle = false;  // the dictionary part had an "/ItalicAngle" line
    float italic_angle = 0;         // its value
    charstrings::Subroutines subroutines;
    FontHints hints;
    bool has_glyph_programs = false;       // a "/CharStrings" line was found
    std::size_t glyph_start_position = 0;  // the line after it
};

// The AFM measures in thousandths of the em; a font program in its own
// units, given by its font matrix (0.001: the same; 1/2048: 2048 to the em).
// kurvo writes every length in the AFM's unit: a font unit is `x` (`y`)
// thousandths of the em. 1 for the usual matrix, and for a matrix that is
// missing or no scale at all, whose units stay as they are.
struct UnitScale {
    double x = 1;
    double y = 1;
};
UnitScale unit_scale(const FontProgram& program);

// Reads the font program from the scanner's position. On return the
// scanner holds the first line after the "/CharStrings" line (or the input
// has ended).
FontProgram read_font_program(charstrings::LineScanner& ps, const FontValues& afm_font);

// Index of the first keyword of the keyword table that occurs anywhere in
// `line`, or -1.
int find_key(const char* line);

}  // namespace kurvo
