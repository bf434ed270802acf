// From a font file to the decoded font program text that the glyph
// programs are run from: a Type 1 font (PFB, PFA, .t1) goes through
// unclasp's eexec decoder and glyfop's charstring lister in memory, a .chr
// file through the lister only, and a decoded font program (.ps) is taken as
// it is.
#pragma once

#include <memory>
#include <string>

#include "line_scanner.h"

namespace afmgen {

// The decoded font program text of the file `name` (complete with its
// extension). Stops with the decoder's or the lister's fatal message on a
// font they refuse, and with "Cannot open ... for reading" on a file that
// does not open.
std::unique_ptr<charstrings::InputText> decoded_font_program(const std::string& name);

}  // namespace afmgen
