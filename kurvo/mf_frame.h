// The fixed frame of kurvo's METAFONT file: the header (font name, mode
// setup, the two units FX# and FY#, input of the base file kurvobas) and the
// closing block of font parameters.
#pragma once

namespace kurvo {

// Writes the header to files.mf.
void write_mf_header();

// Writes the font parameters, "end." and the closing comment to files.mf.
void write_font_parameters();

// TeX's slant for an italic angle in degrees: -tan(angle).
double font_slant_for(double italic_angle_degrees);

}  // namespace kurvo
