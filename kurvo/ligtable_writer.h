// The ligature and kerning program of kurvo's METAFONT file: one ligtable
// statement per written glyph that has ligatures or kerns between written
// glyphs.
#pragma once

namespace kurvo {

// Writes the statements to files.mf and empties every glyph's ligature and
// kern lists.
void write_ligtable();

}  // namespace kurvo
