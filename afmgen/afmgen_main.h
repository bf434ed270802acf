// afmgen's command line: banner, usage, the font and the AFM file.
#pragma once

#include <string>

namespace afmgen {

// The AFM text of the font file `font_file` (complete with its extension).
// Stops with a fatal message on a font that cannot be read or measured.
std::string afm_of_font_file(const std::string& font_file);

// The whole program; returns its exit status. Stops on the way (usage, a
// file that does not open, a fatal message) come as a ProgramStop.
int afmgen_main(int argc, char** argv);

}  // namespace afmgen
