// The whole road from a Type 1, OpenType or TrueType font to METAFONT, TFM
// and PK files, as kurvofont runs it: the steps of the run's plan
// (road_plan.h: afmgen or otfprep where the AFM is made, unclasp, glyfop,
// kurvo, mf, gftopk, and unless --no-metrics tfmprepA or tfmprepG and
// afm2tfm), each a child process in the run's work folder; then the results
// move into the output folder as a set.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "command_line.h"
#include "composition.h"
#include "font_glyphs.h"
#include "kit_locations.h"

namespace kurvofont {

// What a run made, for the table of a family's runs.
struct RoadSummary {
    GlyphCount glyphs;
    std::size_t composed = 0;  // glyphs composed or taken from the font program
};

// Runs the road and returns the exit status: 0 when every step succeeded, 1
// after a failure (with a message on `err`), 128 + the signal after a stop
// signal. Step lines and the summary go to `out`. `configuration`, when
// given, gets the configuration the run used (-c, or the one kurvofont
// chose for the font: textext or afm); `summary` what the run made.
int run_road(const RoadOptions& options, const SearchSettings& settings, FILE* out, FILE* err,
             std::string* configuration = nullptr, RoadSummary* summary = nullptr);

// The longest base name: a file name holds at most 255 bytes, and the
// longest name made from the base name adds 18 to it (the run's work folder
// .kurvofont-BASE-XXXXXX; its GF and PK files add at most 9, the installed
// files and the PK files mktexpk makes of them at most 16).
constexpr std::size_t kLongestBaseName = 255 - 18;

// The base name of a run's files: -n, else the font file's name without
// its extension, points turned into hyphens. Throws RoadError when it holds
// other characters than letters, digits, '-', '_' and '+', or is longer
// than kLongestBaseName.
std::string run_base_name(const RoadOptions& options);

// The output folder of a run, as an absolute path: -o, else BASE-kurvo in
// the current folder.
std::string run_output_folder(const RoadOptions& options, const std::string& base_name);

// The command line of a step as the step lines show it: words that a shell
// would take apart are put in single quotes.
std::string shown_command(const std::vector<std::string>& argv);

// The last `lines` lines of a tool's console text, each indented by four
// blanks, with "..." in front when lines were left out.
std::string last_lines(const std::string& text, std::size_t lines = 15);

// The summary's report on the glyphs: how many of the configured ones were
// converted, and the names of those the font lacks, in lines of at most 78
// characters.
std::string glyph_report(const GlyphCount& count);

// The summary's lines on the glyphs made for kurvo: those composed from
// their parts (with the parts), and those taken from the font program.
// Empty when there are none.
std::string composition_report(const Composition& composition);

}  // namespace kurvofont
