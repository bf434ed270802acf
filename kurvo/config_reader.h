// Reads kurvo's configuration file: TeX codes by glyph name, configured
// ligatures, glyphs to leave out, and the coding scheme.
#pragma once

#include <cstdint>
#include <forward_list>
#include <string>

#include "line_scanner.h"

namespace kurvo {

// Lists that the conversion builds by putting each new element at the front
// are std::forward_list filled with push_front, so walking them from begin()
// meets the elements in the order the later stages rely on.

// When the glyph that owns the entry is followed by `successor`, the pair is
// replaced by `ligature`.
struct LigatureEntry {
    std::string successor;
    std::string ligature;
};

// One code entry of the configuration file.
struct ConfigEntry {
    int16_t tex_code = 0;
    std::string name;
    std::forward_list<LigatureEntry> ligatures;  // front: the line's last "L" group
};

struct Configuration {
    std::forward_list<ConfigEntry> entries;              // front: the file's last code entry
    std::forward_list<std::string> ignored_glyph_names;  // front: the last "I" entry
    std::string coding_scheme = "Unspecified";

    bool is_ignored(std::string_view glyph_name) const;
};

// Reads the groups "L" successor ligature ";" that follow on the current
// line, each put at the front of `ligatures`; stops at a word that does not
// begin with "L". Code entries and AFM glyph lines end with them.
void read_ligature_groups(charstrings::LineScanner& in, std::forward_list<LigatureEntry>& ligatures);

// Reads the configuration file to its end.
Configuration read_configuration(charstrings::LineScanner& cfg);

}  // namespace kurvo
