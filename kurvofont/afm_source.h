// Where kurvofont takes a font's metrics from: the AFM given on the command
// line, the AFM beside the font, the AFM that the TeX installation keeps for
// a font of its own (TeX Live holds AFM files in a tree apart from the font
// programs), or else afmgen's AFM made from the font program itself.
#pragma once

#include <string>

#include "child_process.h"
#include "font_glyphs.h"
#include "kit_locations.h"

namespace kurvofont {

struct AfmSource {
    enum class Origin { kGiven, kBesideFont, kTexInstallation, kFontProgram };
    Origin origin;
    std::string path;  // the AFM file; empty for kFontProgram, whose AFM the road makes
};

// The AFM for `font` (an absolute path): `given` when not empty (it must
// exist), then the font's name with .afm, then, when kpsewhich finds the
// font itself in the TeX installation, the AFM kpsewhich finds by the font's
// base name; otherwise the font program. Throws RoadError for a given AFM
// that is no file.
AfmSource find_afm(const std::string& font, const std::string& given, const SearchSettings& settings,
                   const SignalWatch& watch);

// The console line that says which AFM the road uses and why.
std::string afm_source_note(const AfmSource& source);

// True when no character of `afm` has a code from 0 to 255.
bool has_no_codes(const AfmCharacters& afm);

// `afm`'s characters with the codes that `font_program` (afmgen's AFM of the
// font) gives the same names; names it does not encode keep -1.
AfmCharacters with_font_program_codes(const AfmCharacters& afm, const AfmCharacters& font_program);

}  // namespace kurvofont
