// Reads kurvo's configuration file: TeX codes by glyph name, configured
// ligatures, glyphs to leave out, and the coding scheme.
#pragma once

namespace kurvo {

// Reads files.configuration to its end into `configuration`.
void read_configuration();

}  // namespace kurvo
