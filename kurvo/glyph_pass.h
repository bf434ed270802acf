// The glyph loop of kurvo's passes over the glyph programs.
#pragma once

#include "afm_reader.h"
#include "charstring_interpreter.h"
#include "config_reader.h"
#include "line_scanner.h"
#include "mf_glyph_writer.h"

namespace kurvo {

// The glyph loop: decides for every glyph program whether this pass
// converts it, leaves it to the second pass, or passes over it for good,
// and lets the interpreter draw the converted ones into the METAFONT writer.
//
// The first pass converts every glyph whose name line holds no "seac"; the
// second only those whose name line does, so that composites come after the
// pictures of their parts. Ignored glyphs, and those left to the other
// pass, ask for a second pass; glyphs without a record or TeX code do not.
class GlyphPass {
public:
    GlyphPass(charstrings::LineScanner& ps, charstrings::CharstringInterpreter& interpreter, MfGlyphWriter& writer,
              const Configuration& configuration, GlyphList& glyphs)
        : ps_(ps), interpreter_(interpreter), writer_(writer), configuration_(configuration), glyphs_(glyphs) {}

    // Runs a pass from the scanner's position to the token "end" or the end
    // of the input; true when a second pass is needed.
    bool run(bool composite_pass);

private:
    void skip_glyph();

    charstrings::LineScanner& ps_;
    charstrings::CharstringInterpreter& interpreter_;
    MfGlyphWriter& writer_;
    const Configuration& configuration_;
    GlyphList& glyphs_;
};

}  // namespace kurvo
