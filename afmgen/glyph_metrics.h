// Runs every glyph program of a decoded font program and measures it: the
// advance width that hsbw or sbw gives, the exact bounding box of what it
// draws, or the parts of a composite.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "font_dictionary.h"
#include "font_program_lister.h"
#include "glyph_bounds.h"
#include "line_scanner.h"

namespace afmgen {

// One glyph program's measures, in the font program's units.
struct GlyphMeasure {
    std::string name;
    double width = 0;
    std::optional<Box> box;  // none: it draws nothing (or is a composite)
    std::optional<Composite> composite;
};

// The glyphs in the order of the font program; a name defined twice keeps
// its place and its last program. `ps` reads the text that `font` was read
// from; `font_file` names it in messages. Stops with a fatal message on a
// font program without glyph programs, one that ends inside them, a glyph
// without hsbw or sbw, and whatever the interpreter stops on.
std::vector<GlyphMeasure> measure_glyphs(charstrings::LineScanner& ps, const FontDictionary& font,
                                         const std::string& font_file);

// The same from a font program divided into its text and its charstrings,
// which `font` was read from the text of, with the same results: the
// subroutines are the charstrings on the lines after the /Subrs line, each
// after "dup" and its number, up to the first without; the glyph programs
// are the charstrings after the /CharStrings line, each the program of the
// glyph named last ("/name") before it, up to the word "end" (other words
// between the charstrings, such as "ND", do nothing here, and in the font
// programs of TeX Live and URW do nothing in the text either). The
// charstrings are decrypted in place.
std::vector<GlyphMeasure> measure_glyphs(glyfop::SplitFontProgram& split, const FontDictionary& font,
                                         const std::string& font_file);

}  // namespace afmgen
