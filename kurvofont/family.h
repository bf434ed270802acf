// Several fonts in one command: a family's faces, or the Type 1 fonts of a
// folder, each converted (and installed) on its own, then one table.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "command_line.h"
#include "kit_locations.h"
#include "road.h"

namespace kurvofont {

// The fonts of the command line with each folder that holds Type 1 fonts
// (.pfb, .pfa, .t1) replaced by those fonts, in the order of their names.
// A folder that holds none stays as it is (and the road says why).
std::vector<FontArgument> expand_font_folders(const std::vector<FontArgument>& fonts);

// One line of the table.
struct FamilyRow {
    std::string font;  // the font file's name
    int status = 0;    // the run's exit status
    RoadSummary summary;
    std::string variant;  // "slanted .167", "extended 1.2", or empty
};

// The table of the runs, and its last line: how many succeeded.
std::string family_table(const std::vector<FamilyRow>& rows);

// Converts (and with --install installs) each font; a font that fails does
// not stop the others. Returns 0 when all succeeded, 1 when any failed, and
// 128 + the signal when a stop signal ended one (the rest are not run).
int run_family(const CommandLine& command_line, const std::vector<FontArgument>& fonts,
               const SearchSettings& settings, FILE* out, FILE* err);

}  // namespace kurvofont
