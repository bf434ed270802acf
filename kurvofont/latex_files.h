// The LaTeX files of an installed family: a font definition file (.fd) for
// each encoding its members are in, and a package that makes the family the
// document's roman (or sans serif, or typewriter) family.
#pragma once

#include <string>
#include <vector>

namespace kurvofont {

struct FamilyMember {
    std::string tex_name;  // the TFM's name
    std::string encoding;  // OT1, T1, U, or TeX's math encodings OML, OMS, OMX
    std::string series;    // ul ... ub
    std::string shape;     // n, it, sl, sc
};

// The values a member's classes take: the encodings, the series from
// lightest to heaviest, the shapes.
const std::vector<std::string>& latex_encodings();
const std::vector<std::string>& latex_series_order();
const std::vector<std::string>& latex_shape_order();

// "ot1nimbussans-kurvo.fd": the encoding in lower case, then the family.
std::string font_definition_file_name(const std::string& encoding, const std::string& family);

// The font definition file of `family` in `encoding`, declaring the members
// of that encoding at every size, and substitutions where LaTeX's defaults
// would find no font: medium (m) and bold extended (bx) go to the nearest
// series the family has, italic and slanted to each other. `title` names
// the family in the comments and in \\ProvidesFile (the AFM's FamilyName),
// with only what tex_text keeps of it. The family and the members' TeX
// names are TeX names (is_tex_name); the record of the installed fonts
// holds no others.
std::string font_definition_text(const std::string& family, const std::string& encoding, const std::string& title,
                                 const std::vector<FamilyMember>& members);

// The package for `family`, or "" when its members are only in U (no text
// encoding a default family could use, no math encoding). It loads fontenc
// with T1 when a member is in T1, and makes the members in TeX's math
// encodings (OML letters, OMS symbols, OMX large symbols; with them the OT1
// roman for the operators) LaTeX's symbol fonts of math.
std::string package_file_name(const std::string& family);
std::string package_text(const std::string& family, const std::string& title,
                         const std::vector<FamilyMember>& members);

}  // namespace kurvofont
