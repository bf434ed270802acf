// Glyphs that a configuration names and the font lacks, made from glyphs it
// has: an accented letter from its letter and its accent (the Adobe Glyph
// List's names say which: Ccaron is C and caron), ff, ffi and ffl from f, fi
// and fl, SS from S, hyphenchar as the hyphen, compwordmark empty, and
// visiblespace drawn. They are added to the working copies of the font
// program text (as seac composites, which kurvo draws from the parts'
// outlines) and of the AFM (their widths, boxes and kerns), which only kurvo
// reads: the metrics of the PostScript font stay those of its own glyphs.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "glyph_parts.h"

namespace kurvofont {

// A glyph's metrics in the AFM's units (thousandths of the em).
struct GlyphBox {
    int width = 0;
    int llx = 0, lly = 0, urx = 0, ury = 0;
};

// How a glyph name falls apart into a base and a second part (common/glyph_parts).
using glyph_parts::Decomposition;
using glyph_parts::decompose;

struct ComposedGlyph {
    std::string name;
    std::string how;  // "C + caron", shown in the summary
};

// What a composed glyph's drawing in kurvo's METAFONT file needs besides
// the glyph program kurvo read (a copy of its base's): a contour left out
// (the dot of dotlessj's j), or a scale (perthousandzero's zero).
struct DrawingEdit {
    std::string name;
    std::optional<std::size_t> left_out_contour;  // the index of the contour, in the program's order
    std::string scale;                            // four decimals, or empty
};

struct Composition {
    std::string afm_text;            // the AFM with the composed glyphs' lines
    std::string font_program_text;   // the font program text with their glyph programs
    std::vector<ComposedGlyph> composed;  // in the configuration's order
    std::vector<std::string> taken_from_program;  // glyphs the font program has and the AFM lacks
    std::vector<DrawingEdit> drawing_edits;       // for composed glyphs drawn as copies
};

// kurvo's METAFONT file with the edits of `edits_by_code` made to the
// characters of those codes: the FuF statement of a left-out contour goes,
// a scaled drawing stands between scaledglyph and endscaledglyph.
std::string with_drawing_edits(const std::string& mf_text, const std::map<int, DrawingEdit>& edits_by_code);

// The glyphs of `wanted` (configured names the AFM has under none of their
// names) that can be made: a glyph the font program has and the AFM lacks
// gets its AFM line from `program_metrics` (afmgen's AFM of the font
// program, empty when not needed); others are composed from parts that the
// font program has. An accent goes where the font's own accented letters
// put it (seac composites, and letters drawn as outlines that hold the
// accent's contours moved): across, the middle of the base's advance (for
// the ogonek, the right edge of its box) moved by the accent's median shift
// on letters of the same case and by the letter's own shift under its other
// accents; up or down as on the letter of the same case and nearest height.
// Without such letters, accented letters the AFM lists give the height; and
// without those, the accent stays as drawn for lower-case letters and is
// raised over capitals by cap height less x-height (and over ascenders by
// their height above the x-height), in italics along the italic angle.
// Composed glyphs take the kerns of their base (ffi, ffl on their right
// those of i, l).
Composition compose_glyphs(const std::vector<std::string>& wanted, const std::string& afm_text,
                           const std::string& font_program_text, const std::string& program_metrics);

// How much a font's capitals are scaled to stand as its small capitals: to
// the x-height, XHeight / CapHeight (else the tops of x and H), to four
// decimals; none without those heights.
std::optional<double> small_capital_scale(const std::string& afm_text);

// `afm_text` with each lower-case letter of `capital_of` (letter to its
// capital) as its capital scaled by `scale`: its width and box the
// capital's scaled, its kerns those of the capital scaled (to the small
// capital of a capital partner), and the kerns of other glyphs before the
// capital scaled before it, as afm2tfm -V makes them; its own kerns go.
std::string with_scaled_capitals(const std::string& afm_text, const std::map<std::string, std::string>& capital_of,
                                 double scale);

// The names of `wanted` that `font_glyphs` lacks and whose parts (a
// decomposition's base and second part) it has: the glyphs that composition
// will likely make.
std::set<std::string> likely_composed(const std::vector<std::string>& wanted, const std::set<std::string>& font_glyphs);

// The configured glyphs that the font program text holds under their own name.
std::vector<std::string> glyphs_in_font_program(const std::vector<std::string>& names,
                                                const std::string& font_program_text);

}  // namespace kurvofont
