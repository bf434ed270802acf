// What kurvofont reads of the text files on the road: the AFM's character
// lines (for the "afm" configuration and the choice of tfmprep), the glyph
// names a configuration gives codes, and the glyphs a METAFONT file of kurvo
// holds.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kurvofont {

struct AfmCharacter {
    int code;
    std::string name;
};

struct AfmCharacters {
    std::vector<AfmCharacter> characters;    // "C" lines with a code and a name, in file order
    std::optional<std::string> encoding_scheme;  // the EncodingScheme line's text
};

// Reads the "C" lines (their C and N items) and the EncodingScheme of AFM
// text; lines may end in LF, CR LF or CR.
AfmCharacters read_afm_characters(const std::string& text);

// `text` (AFM) with the code of each "C" line whose glyph has a code from 0
// to 255 in `coded` set to that code; every other byte stays.
std::string with_character_codes(const std::string& text, const AfmCharacters& coded);

// The codes of `configured` (a configuration's character lines) under the
// glyph names of `afm`: a configured name the AFM lacks stands for the
// first of its alternative names that the AFM has (kurvo's rule), and a
// glyph under neither is left out.
AfmCharacters codes_under_afm_names(const AfmCharacters& configured, const AfmCharacters& afm);

// A configuration that puts every encoded glyph (codes 0 to 255) at its AFM
// code, under the AFM's encoding scheme (cut to characters kurvo's frame can
// carry), with a comment naming `afm_file_name` (and, when the codes are
// the font program's, saying so).
std::string afm_configuration_text(const AfmCharacters& afm, const std::string& afm_file_name,
                                   bool codes_from_font_program = false);

struct TfmprepChoice {
    char build;                    // 'A' or 'G'
    std::optional<int> grave_code;  // the AFM's code of "grave", when it has one
};

// tfmprepA serves AFM files with the grave accent at 96 or 128, tfmprepG
// the others (standard encoding: 193), also those without a grave.
TfmprepChoice choose_tfmprep(const AfmCharacters& afm);

// The glyph names that a configuration gives a code to, in the order of
// their first entry: code entries (C, D, H, O) whose last code for the name
// is not -1, less the names of ignore entries (I).
std::vector<std::string> configured_glyphs(const std::string& configuration_text);

// The code of each of those names: that of its last code entry.
std::map<std::string, int> configured_codes(const std::string& configuration_text);

// The glyph names of kurvo's METAFONT file, one per beginchar block, in the
// file's order (the line after each beginchar holds the name in quotes).
std::vector<std::string> converted_glyphs(const std::string& mf_text);

struct GlyphCount {
    std::size_t configured = 0;
    std::size_t converted = 0;       // configured glyphs that the METAFONT file holds,
                                     // by their name or an alternative one (f_f for ff)
    std::vector<std::string> lacking;  // configured glyphs that it does not hold
};

GlyphCount count_glyphs(const std::vector<std::string>& configured, const std::vector<std::string>& converted);

}  // namespace kurvofont
