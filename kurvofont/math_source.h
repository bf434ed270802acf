// Where a run takes its math metrics from: the .pl or .tfm given with
// --math, else, for a font kept in its own encoding (the symbol fonts, among
// them every math font of TeX), the TFM that the TeX installation keeps
// under the font's name, when it is a math font's and its widths are those
// of the converted font. The console says which, or why there are none.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "child_process.h"
#include "font_glyphs.h"
#include "kit_locations.h"
#include "math_metrics.h"

namespace kurvofont {

struct MathChoice {
    std::optional<MathMetrics> metrics;
    std::string source;  // the file the metrics came from
    std::string note;    // the console line; empty when there is nothing to say
};

// --math sy and --math ex: an OpenType math font's glyphs at the codes of
// TeX's symbol or extension font, with the metrics of its MATH table.
bool is_math_layout(const std::string& given);

// The math metrics that otfprep --math `layout` wrote into `path` from the
// MATH table of `font`. Throws RoadError when they cannot be read or their
// widths are not those of the converted characters.
MathChoice math_table_metrics(const std::string& path, const std::string& font, const std::string& layout,
                              const std::map<int, double>& widths);

// Throws RoadError when `given` (--math) names no file.
void check_math_file(const std::string& given);

// The math metrics of the font `font` (its path), whose converted
// characters have `widths` (converted_widths). `given` is --math;
// `own_encoding` says the run keeps the AFM's codes; `encoding_scheme` is the
// AFM's. Throws RoadError when the given file cannot be read or belongs to
// another font.
MathChoice find_math_metrics(const std::string& given, const std::string& font, bool own_encoding,
                             const std::optional<std::string>& encoding_scheme, const std::map<int, double>& widths,
                             const SearchSettings& settings, const SignalWatch& watch);

// The characters of `afm` whose codes the metrics hold (and those without
// a code from 0 to 255, which no configuration of AFM codes places).
AfmCharacters codes_in_metrics(const AfmCharacters& afm, const MathMetrics& metrics);

// What the metrics hold, for the console: "22 font parameters, 20 larger
// variants, 12 extensible characters".
std::string math_contents(const MathMetrics& metrics);

}  // namespace kurvofont
