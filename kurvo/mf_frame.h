// The fixed frame of kurvo's METAFONT file: the header (font name, mode
// setup, the two units FX# and FY#, input of the base file kurvobas) and the
// closing block of font parameters.
#pragma once

#include <cstdio>
#include <vector>
#include <string>

#include "afm_reader.h"
#include "font_program_reader.h"
#include "variant.h"

namespace kurvo {

// A variant that transforms the outlines sets METAFONT's currenttransform
// after the base file.
void write_mf_header(FILE* mf, const FontValues& font, const FontProgram& program, const Variant& variant = Variant());

// The hinted form's font-wide lines after the header: "hinted;", the
// alignment zones (bottomzone, topzone: the font's, then those its hints
// lack, found from the letters of `glyphs`), bluescale and the standard stem
// widths (snaph, snapv), in the file's unit; for a slanted font, the slope
// of its strokes (stemslope, see slanted_stem_slope).
void write_mf_hints(FILE* mf, const FontProgram& program, const GlyphList& glyphs, double stem_slope);

// The hinted form: the standard widths of a font's strokes that its letters
// show and its hints lack (learned_stroke_widths), from the widths of its
// lower-case letters' and capitals' stems: "slantsnap(w, ...);" for the
// slanted stems of a slanted font, "snapv(w, ...);" for the upright stems
// found in an upright font's outlines; nothing when there are none.
void write_learned_stroke_widths(FILE* mf, const FontProgram& program, const std::vector<double>& lower,
                                 const std::vector<double>& capitals, bool slanted);

// The slope (x per y, in the file's unit) of the strokes of an italic or
// slanted font, from the font program's ItalicAngle (else the AFM's); 0 for
// an upright font.
double slanted_stem_slope(const FontValues& font, const FontProgram& program);

// An em in the file's unit along x and along y.
double em_in_file_units(const FontProgram& program, bool vertical);

// The font parameters, "end." and the closing comment; the slant and the
// spaces as `variant` has them.
void write_font_parameters(FILE* mf, const FontValues& font, const FontProgram& program,
                           const std::string& coding_scheme, const Variant& variant = Variant());

// TeX's slant for an italic angle in degrees: -tan(angle).
double font_slant_for(double italic_angle_degrees);

}  // namespace kurvo
