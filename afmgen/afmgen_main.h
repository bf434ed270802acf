// afmgen's command line: banner, usage, the font and the AFM file.
#pragma once

#include <memory>
#include <string>

#include "font_program_lister.h"
#include "line_scanner.h"

namespace afmgen {

// The AFM text of the font file `font_file` (complete with its extension).
// Stops with a fatal message on a font that cannot be read or measured.
std::string afm_of_font_file(const std::string& font_file);

// The same from a decoded font program's text, and from a font program
// divided into its text and charstrings; `font_file` names it in messages.
std::string afm_of_decoded_font_program(std::unique_ptr<charstrings::InputText> text, const std::string& font_file);
std::string afm_of_split_font_program(glyfop::SplitFontProgram split, const std::string& font_file);

// The whole program; returns its exit status. Stops on the way (usage, a
// file that does not open, a fatal message) come as a ProgramStop.
int afmgen_main(int argc, char** argv);

}  // namespace afmgen
