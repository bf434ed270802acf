// The ligature and kerning program of kurvo's METAFONT file: one ligtable
// statement per written glyph that has ligatures or kerns between written
// glyphs.
#pragma once

#include <cstdio>

#include "afm_reader.h"
#include "variant.h"

namespace kurvo {

// Writes the statements and empties every glyph's ligature and kern lists;
// kerns as long as `variant` has them.
void write_ligtable(FILE* mf, GlyphList& glyphs, const Variant& variant = Variant());

}  // namespace kurvo
