// Builds Type 1 test fonts in every form the kit meets: the .chr text that
// unclasp writes, PFA (hexadecimal eexec), PFB (segments) and the clear-text
// head followed by raw binary eexec bytes (as Debian's .t1 files), plus a
// matching AFM and kurvo configuration.
//
// A font is a FontDescription: the charstrings are given as plain bytes
// (assemble_charstring makes them from token lists); the builder adds the
// lenIV leading bytes, encrypts them, and lays out the private dictionary.
// For cases the description does not cover, the lower-level functions
// (charstring_entry, the *_from functions) build any text a test needs.
#pragma once

#include <string>
#include <vector>

#include "charstring_assembler.h"
#include "type1_crypt.h"

namespace fontbuilder {

struct Glyph {
    std::string name;
    Bytes charstring;  // plain bytes, without the lenIV leading bytes
    int code = -1;     // code in the font's encoding and the AFM; -1 unencoded
    int tex_code = -2;  // code in the configuration; -2 takes `code`, -1 leaves the glyph out
    int width = 500;
    int llx = 0, lly = 0, urx = 500, ury = 700;
};

struct KernPair {
    std::string first;
    std::string second;
    int amount;
};

// The words that introduce a charstring and close an entry: "RD", "NP", "ND"
// or the other common set "-|", "|", "|-".
struct Markers {
    std::string read = "RD";
    std::string put = "NP";
    std::string def = "ND";
};
Markers dash_markers();

struct FontDescription {
    std::string font_name = "KitTest-Regular";
    std::string family_name = "KitTest";
    double italic_angle = 0;
    bool fixed_pitch = false;
    // Clear-text head lines before "currentfile eexec"; empty: a standard
    // head naming the font, with an encoding of the glyphs that have codes.
    std::vector<std::string> head_lines;
    // Lines of the private dictionary between its standard entries and
    // "/Subrs" (the /lenIV line is written separately).
    std::vector<std::string> private_lines;
    int len_iv = 4;
    bool write_len_iv = false;  // "/lenIV n def" is always written when len_iv != 4
    bool with_subrs = true;     // false: no "/Subrs" array at all
    std::vector<Bytes> subrs;   // plain bytes, entry i is subroutine i
    std::vector<Glyph> glyphs;
    std::vector<KernPair> kerns;
    Markers markers;
    std::string line_end = "\n";  // line end of the private text
    int x_height = 450;
};

// The four standard subroutines of hinted fonts (flex and hint replacement).
std::vector<Bytes> standard_subrs();

// Encrypts a charstring: `len_iv` leading bytes in front, then the
// charstring encryption. A negative len_iv leaves the bytes as they are.
Bytes encrypt_charstring(const Bytes& plain, int len_iv);

// "dup 5 7 RD <bytes> NP" and "/A 7 RD <bytes> ND" with the line end; the
// bytes are encrypted with encrypt_charstring.
std::string subr_entry(int index, const Bytes& plain, int len_iv, const Markers& markers = Markers(),
                       const std::string& line_end = "\n");
std::string glyph_entry(const std::string& name, const Bytes& plain, int len_iv,
                        const Markers& markers = Markers(), const std::string& line_end = "\n");

// The clear-text head, up to but not including "currentfile eexec".
std::string clear_head(const FontDescription& font);
// The text of the eexec part: the private dictionary with its charstrings,
// the CharStrings dictionary, and the closing "mark currentfile closefile".
std::string private_text(const FontDescription& font);

// Encrypts the eexec part, with four leading bytes chosen so that the
// cipher text starts with a byte that is no blank and is not four
// hexadecimal digits (the rule that marks binary eexec data).
Bytes eexec_encrypt(const std::string& private_text);

// The file forms from a head (without "currentfile eexec") and a private
// text. The trailer of 512 zeros and "cleartomark" follows the eexec part.
std::string pfa_from(const std::string& head, const std::string& private_text, std::size_t digits_per_line = 64);
std::string pfb_from(const std::string& head, const std::string& private_text);
std::string t1_from(const std::string& head, const std::string& private_text);
std::string trailer();

// The font in each form. chr_file is what unclasp writes up to and
// including the "closefile" line.
std::string chr_file(const FontDescription& font);
std::string pfa_file(const FontDescription& font, std::size_t digits_per_line = 64);
std::string pfb_file(const FontDescription& font);
std::string t1_file(const FontDescription& font);
std::string afm_file(const FontDescription& font);
std::string cfg_file(const FontDescription& font);

// A generated font for benchmarks and robustness seeds: `glyphs` glyphs
// (A to Z, a to z, then g52, g53, ...) whose outlines have about `segments`
// path segments each and call the subroutines, `subrs` subroutines (the
// four standard ones first), and `kerns` kerning pairs. The same options
// give the same font.
struct SyntheticOptions {
    int glyphs = 52;
    int subrs = 8;
    int kerns = 100;
    int segments = 12;
    unsigned seed = 1;
    int len_iv = 4;
    bool dash_markers = false;
};
FontDescription synthetic_font(const SyntheticOptions& options);

}  // namespace fontbuilder
