// Reads kurvo's configuration file: TeX codes by glyph name, configured
// ligatures, glyphs to leave out, and the coding scheme.
#pragma once

#include <forward_list>

#include "kurvo_state.h"

namespace kurvo {

// Reads the groups "L" successor ligature ";" that follow on the current
// line, each put at the front of `ligatures`; stops at a word that does not
// begin with "L". Code entries and AFM glyph lines end with them.
void read_ligature_groups(std::forward_list<LigatureEntry>& ligatures);

// Reads files.configuration to its end into `configuration`.
void read_configuration();

}  // namespace kurvo
