// The configuration of a run without -c. A text font takes the default,
// textext; a symbol or pi font keeps its own encoding (the "afm"
// configuration), since textext would convert next to none of its glyphs
// (URW's dingbats: 1 of 128, its space) or put letters of another script or
// of mathematics at the places of Latin ones. Its TFM from afm2tfm then
// follows the AFM's codes as well: tfmprep's moves are made for text fonts.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "font_glyphs.h"

namespace kurvofont {

// The configuration of text fonts.
constexpr const char* kTextConfiguration = "textext";

struct ConfigurationChoice {
    bool own_encoding = false;  // true: "afm", the AFM's own codes
    std::size_t found = 0;      // glyphs of the default configuration the AFM has
    std::size_t configured = 0;
    bool font_specific = false;  // EncodingScheme FontSpecific
};

// Own encoding when the AFM has fewer than half of the default
// configuration's glyphs, or fewer than four in five and says EncodingScheme
// FontSpecific (FontForge writes that for many text fonts too, which have
// nearly all of them). A glyph counts by its name or an alternative one
// (f_f for ff), encoded or not. Over the texlive and URW fonts the text
// fonts have more than four in five, and so do a few symbol fonts whose
// glyphs bear letter names.
ConfigurationChoice choose_configuration(const AfmCharacters& afm, const std::vector<std::string>& default_glyphs);

// The console line that says what was chosen and why; `default_name` is the
// default configuration's name.
std::string choice_note(const ConfigurationChoice& choice, const std::string& default_name);

}  // namespace kurvofont
