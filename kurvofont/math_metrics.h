// The math metrics of a font: what TeX's math typesetting needs beyond an
// AFM's widths and kerns, read from the property list of a TFM (tftopl's
// .pl, or one the user writes): the font parameters (22 of a symbol font,
// family 2; 13 of an extension font, family 3), the heights, depths and
// italic corrections of the characters, the chains of larger variants and
// the recipes of extensible characters. kurvofont writes them into the
// METAFONT file, so that mf's TFM carries them.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kurvofont {

struct MathCharacter {
    double width = 0, height = 0, depth = 0, italic = 0;  // in ems of the design size
    std::optional<int> next_larger;
    std::optional<std::array<int, 4>> extensible;  // top, middle, bottom, repeater; -1 where absent
};

// One entry of a lig/kern program: a label (the code whose program starts
// at the next step), a step (a ligature or a kern after `next`), or the end
// of a program.
struct LigKernEntry {
    enum class Kind { kLabel, kLigature, kKern, kStop };
    Kind kind;
    int code = 0;             // label: the character; ligature or kern: the next character
    std::string operation;    // ligature: METAFONT's operator ("=:", "|=:>", ...)
    int result = 0;           // ligature: the character put in
    double kern = 0;          // kern: ems of the design size
};

struct MathMetrics {
    std::string coding_scheme;        // as the property list gives it
    double design_size = 10;          // in points
    std::vector<double> parameters;   // fontdimen 1, 2, ...: slant, then ems of the design size
    std::map<int, MathCharacter> characters;
    // The lig/kern programs (among them the kerns with the skew character
    // that place math accents), or nothing when the property list has none or
    // uses what this reader leaves to the AFM's kerns: a boundary character
    // or SKIP.
    std::optional<std::vector<LigKernEntry>> lig_kern;
};

// Reads a property list (the format tftopl writes and pltotf reads):
// CODINGSCHEME, DESIGNUNITS, FONTDIMEN (named parameters and PARAMETER D n)
// and CHARACTER with CHARWD, CHARHT, CHARDP, CHARIC, NEXTLARGER and VARCHAR;
// other properties are skipped. Throws RoadError naming `source` for
// unbalanced parentheses, numbers it cannot read, codes outside 0 to 255,
// parameters beyond 255 and values of 2048 ems or more.
MathMetrics read_property_list(const std::string& text, const std::string& source);

// A font for math: 13 parameters or more (an extension font has 13, a
// symbol font 22), or a coding scheme that begins with "TEX MATH"
// (cmmi10's "TEX MATH ITALIC", which has 7).
bool is_math_font(const MathMetrics& metrics);

// The widths of the AFM's "C" lines with a code from 0 to 255 (WX, in
// thousandths of an em), in ems, by code.
std::map<int, double> afm_widths(const std::string& afm_text);

// The widths of kurvo's METAFONT file (the AFM's, at the configuration's
// codes), in ems, by code: beginchar's first two arguments.
std::map<int, double> converted_widths(const std::string& mf_text);

// Why the metrics belong to another font than the METAFONT file, or
// nothing: the codes both hold must have widths within 2/1000 em of each
// other (AFM widths are rounded to 1/1000 em), and the metrics must hold at
// least half of the file's codes (AFM files of TeX's fonts repeat some
// characters at codes above 160).
std::optional<std::string> width_mismatch(const MathMetrics& metrics, const std::map<int, double>& widths);

// `mf_text` (kurvo's METAFONT file) with the metrics of the characters in
// `codes` (those the file converts): their heights, depths and italic
// corrections and widths right after "input kurvobas", given to
// kurvo_math_char, which puts them in place of beginchar's from the AFM
// (whose widths are rounded to 1/1000 em), and a design size other than 10
// points as FontSize's default before kurvo's; the parameters, chains
// (charlist), recipes (extensible) and the lig/kern programs before "end.",
// after kurvo's own parameters, which they replace; kurvo's ligtable from
// the AFM goes where the metrics have lig/kern programs. Links, labels and
// steps of characters outside `codes` are left out, and so are chains and
// recipes of characters with a ligtable (a TFM character has one of the
// three). `source` names where the metrics came from, in a comment.
// Throws RoadError when the file lacks either place.
std::string with_math_metrics(const std::string& mf_text, const MathMetrics& metrics, const std::set<int>& codes,
                              const std::string& source);

// The comment line of the METAFONT file that names the metrics' coding
// scheme (METAFONT's TFM holds none), for the install.
extern const std::string kCodingSchemeComment;

// The LaTeX encoding of a METAFONT file with math metrics: OML, OMS or OMX
// for the coding schemes TEX MATH ITALIC, SYMBOLS and EXTENSION, OT1 for TEX
// TEXT, when two glyphs stand where TeX's layout has them (Gamma and alpha,
// minus and prime, parenleftbig and summationtext, Gamma and ff); else "".
std::string latex_math_encoding(const std::string& mf_text);

}  // namespace kurvofont
