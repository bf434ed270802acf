// The names and classes a converted font gets in a TeX installation: its TeX
// name, the LaTeX family it joins and its series, shape and encoding there,
// and the font names that map files give to Type 1 fonts.
#pragma once

#include <set>
#include <string>

namespace kurvofont {

// The TeX name of an installed font: the base name with "-kurvo" after it.
// Map files name no font so, and no Type 1 font file is called so; dvips,
// dvipng and xdvi therefore take the PK files of the METAFONT font and not
// the outline font it was made from.
std::string tex_font_name(const std::string& base_name);

// True for a name that TeX reads as one name (of a file, font or LaTeX
// family) and every file system takes: letters, digits, '-', '_' and '+'
// only, at least one of them.
bool is_tex_name(const std::string& name);

// Text from a font (its FamilyName) as a TeX file may carry it in a
// description: ASCII letters, digits, spaces, '-', '_', '.' and '+' are
// kept, everything else is left out: TeX's special characters (a ']' ends
// the text of \ProvidesPackage, a '\' starts a command), control characters
// and line ends, and bytes beyond ASCII, which LaTeX's UTF-8 input reads as
// commands.
std::string tex_text(const std::string& text);

// What the AFM says of the font's place in its family.
struct FontFacts {
    std::string font_name;    // FontName
    std::string full_name;    // FullName
    std::string family_name;  // FamilyName
    std::string weight;       // Weight
    double italic_angle = 0;  // ItalicAngle
};

// Reads the FontName, FullName, FamilyName, Weight and ItalicAngle lines of
// AFM text (before the character metrics); missing ones stay empty or 0.
FontFacts read_font_facts(const std::string& afm_text);

// The folder of the family under fonts/source/kurvo and fonts/tfm/kurvo:
// the FamilyName's letters and digits in lower case ("Nimbus Sans" gives
// "nimbussans"); without a FamilyName the same of the base name's part
// before its first "-".
std::string family_folder(const FontFacts& facts, const std::string& base_name);

// The LaTeX family of the fonts in `folder`: the folder's name with
// "-kurvo" after it, which is also the name of its package.
std::string latex_family(const std::string& folder);

// The LaTeX series of an AFM Weight: ul, el, l, sl, m, sb, b, eb or ub
// (Regular, Book, Roman, Medium, Normal and unknown weights give m).
std::string latex_series(const std::string& weight);

// The LaTeX shape: sl for an oblique or slanted font (by its names), it for
// another one with a non-zero italic angle or "Italic" in its names, else n.
std::string latex_shape(const FontFacts& facts, const std::string& base_name);

// The LaTeX encoding of a configuration: OT1 for textext, T1 for cork, U
// (no standard encoding) for afm and configuration files.
std::string latex_encoding(const std::string& config);

// The font names that a map file (psfonts.map, pdftex.map, ps2pk.map) gives
// to fonts: the first word of each line that is no comment.
std::set<std::string> mapped_font_names(const std::string& map_text);

}  // namespace kurvofont
