// From a font file to what the glyph programs are run from: a decoded font
// program (.ps) is taken as it is; a Type 1 font (PFB, PFA, .t1) goes
// through unclasp's eexec decoder in memory, and its decrypted text (or a
// .chr file) is divided into the text and the charstrings' bytes as glyfop
// reads it, so that the charstrings need not be listed and read back.
#pragma once

#include <memory>
#include <string>

#include "font_program_lister.h"
#include "line_scanner.h"

namespace afmgen {

// True for a decoded font program's name (complete with its extension).
bool is_decoded_font_program(const std::string& name);

// The text of the decoded font program `name`.
std::unique_ptr<charstrings::InputText> decoded_font_program(const std::string& name);

// The font program of the Type 1 font or .chr file `name`, divided.
glyfop::SplitFontProgram split_font_program(const std::string& name);

// Both stop with the decoder's or the lister's fatal message on a font they
// refuse, with "Cannot open ... for reading" on a file that does not open,
// and with "! <name> is larger than 256 MiB: it is no input of a font" on a
// file (or a pipe) beyond the size of any font, which kurvo refuses too.

}  // namespace afmgen
