// otfprep's command line, and the conversion of one sfnt font into its
// font program listing and its AFM.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "math_layout.h"
#include "outline_listing.h"
#include "sfnt_font.h"

namespace otfprep {

struct ConversionRequest {
    std::string font_file;  // named so in messages and comments
    std::string_view font_data;  // the file's bytes, kept by the caller
    FontChoice choice;
    std::vector<std::string> features;  // GSUB features whose single substitutions apply
    // With configurations (--config): the glyph names they name, and the
    // files named so in the AFM's comment. Only the glyphs the road can use
    // are then listed (wanted_glyph_names); without, every glyph.
    std::optional<std::vector<std::string>> configured_names;
    std::vector<std::string> configuration_files;
    // A math font's glyphs at the codes of TeX's symbol or extension font,
    // with their math metrics; none: every glyph, as a text font.
    std::optional<MathLayout> math_layout;
};

struct Conversion {
    FontListing listing;                // the .ps text, to be written
    std::string afm;                    // the .afm text
    std::vector<std::string> warnings;  // for the console
    std::string math_metrics;           // the property list, with a math layout
};

// Reads the font and makes both texts; stops with a fatal message on a font
// it refuses.
Conversion convert_font(const ConversionRequest& request);

// The bytes of the font file; stops with a fatal message when it cannot be read.
std::string read_font_file(const std::string& file);

// Glyph names that a configuration of the kit can give a code: the
// configurations' names, their alternative names and StandardEncoding's.
// Kerning pairs and ligatures are kept to these.
bool encodable_name(std::string_view name);

// The names of the glyphs of the font (`font_names`) that the road can use
// with configurations that name `configured`: those names and their
// alternative names, the parts kurvofont composes a configured glyph from
// (common/glyph_parts), StandardEncoding's names (the AFM's codes, which
// afm2tfm's font keeps and the "afm" configuration takes; kurvo's and
// composition's measures of space, M, x, H, zero and hyphen are among
// them), and, when the font lacks a configured accented letter, all its
// accented letters, from which composition learns where its accents go.
std::vector<bool> wanted_glyph_names(const std::vector<std::string>& configured, const GlyphNames& font_names);

// The glyph names a configuration of kurvo names: its code entries' glyphs
// and their ligature groups' successors and ligatures. Stops with a fatal
// message naming `file` on a configuration kurvo would refuse.
std::vector<std::string> configured_glyph_names(const std::string& file, const std::string& text);

// The whole program; returns its exit status. Stops on the way (usage, a
// fatal message) come as a ProgramStop.
int otfprep_main(int argc, char** argv);

}  // namespace otfprep
