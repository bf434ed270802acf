// Reads the font's AFM file: glyph records with TeX codes from the
// configuration, ligatures, kerning pairs, and the font values.
#pragma once

namespace kurvo {

// Reads files.afm to its end into `glyphs` and `font`, gives every record its
// TeX code and configured ligatures, then discards the configuration's code
// entries.
void read_afm();

}  // namespace kurvo
