#include "mf_frame.h"

#include "inferred_zones.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <algorithm>

#include "mf_number.h"
#include "slanted_stems.h"
#include "mf_text.h"


namespace kurvo {

namespace {

// Truncation toward zero of width * 0.3333333333333333 (the double just
// below one third), the product taken exactly: that double is
// 6004799503160661 / 2^54.
int third_truncated(int width) {
    const __int128 product = static_cast<__int128>(width) * 6004799503160661LL;
    return static_cast<int>(product / (static_cast<__int128>(1) << 54));
}

// "%s := %d * %s;\n", the number as METAFONT reads it.
void write_parameter(FILE* mf, const char* name, int value, const char* unit) {
    char number[64];
    format_mf_number(value, number, sizeof number);
    std::fprintf(mf, "%s := %s * %s;\n", name, number, unit);
}

}  // namespace

double font_slant_for(double italic_angle_degrees) {
    return -std::tan(italic_angle_degrees * (M_PI / 180.0));
}

void write_mf_header(FILE* mf, const FontValues& font, const FontProgram& program, const Variant& variant) {
    std::fprintf(mf, "%% %s\n", mf_comment_text(font.font_name).c_str());
    std::fputs("mode_setup;\n", mf);
    std::fputs("if unknown FontSize: FontSize := 10pt#; fi\n", mf);
    // Lengths in the AFM's thousandths of the em where the glyph writer
    // converts the font's own units.
    const UnitScale units = unit_scale(program);
    std::fprintf(mf, "FX# := FontSize * %.4f;\n", units.x == 1 ? static_cast<double>(program.x_scale) : 0.001);
    std::fprintf(mf, "FY# := FontSize * %.4f;\n", units.y == 1 ? static_cast<double>(program.y_scale) : 0.001);
    std::fputs("input kurvobas\n", mf);
    if (variant.slant != 0 || variant.extend != 1) {
        // x becomes extend * x + slant * y in the font's units; the points
        // are in pixels, FX and FY of them to a unit across and down.
        char extend[64], slant[64];
        format_mf_number(variant.extend, extend, sizeof extend);
        format_mf_number(variant.slant, slant, sizeof slant);
        std::fprintf(mf, "currenttransform := identity xscaled %s slanted (%s * FX / FY) transformed currenttransform;\n",
                     extend, slant);
    }
    if (variant.embolden != 0) {
        // Every contour filled and drawn with a round pen of that diameter,
        // moved right by its radius: the side bearings stay.
        char diameter[64], radius[64];
        format_mf_number(variant.embolden, diameter, sizeof diameter);
        format_mf_number(variant.embolden / 2, radius, sizeof radius);
        std::fprintf(mf, "currenttransform := currenttransform shifted (%s * FX, 0);\n", radius);
        std::fprintf(mf,
                     "def fill expr c = addto currentpicture contour c.t_ withpen pencircle xscaled (%s * FX) "
                     "yscaled (%s * FY) enddef;\n",
                     diameter, diameter);
    }
}

namespace {

std::string mf_number_text(double value) {
    char number[64];
    format_mf_number(value, number, sizeof number);
    return number;
}

// "name(a,b);" for each pair of `values` (an odd last value is left out).
void write_zones(FILE* mf, const char* name, const std::vector<double>& values, std::size_t first, double unit) {
    for (std::size_t k = first; k + 1 < values.size(); k += 2)
        std::fprintf(mf, "%s(%s,%s);\n", name, mf_number_text(values[k] * unit).c_str(),
                     mf_number_text(values[k + 1] * unit).c_str());
}

void write_widths(FILE* mf, const char* name, const std::vector<double>& widths, double unit) {
    if (widths.empty()) return;
    std::fprintf(mf, "%s(", name);
    for (std::size_t k = 0; k < widths.size(); ++k)
        std::fprintf(mf, "%s%s", k == 0 ? "" : ",", mf_number_text(widths[k] * unit).c_str());
    std::fputs(");\n", mf);
}

}  // namespace

double em_in_file_units(const FontProgram& program, bool vertical) {
    const UnitScale units = unit_scale(program);
    const double scale = vertical ? (units.y == 1 ? program.y_scale : 0.001) : (units.x == 1 ? program.x_scale : 0.001);
    return 1 / scale;
}

double slanted_stem_slope(const FontValues& font, const FontProgram& program) {
    const float angle = program.has_italic_angle ? program.italic_angle : font.italic_angle;
    if (angle == 0) return 0;
    // x per y in font units, scaled as the file scales each axis.
    const UnitScale units = unit_scale(program);
    return font_slant_for(angle) * units.x / units.y;
}

void write_mf_hints(FILE* mf, const FontProgram& program, const GlyphList& glyphs, double stem_slope) {
    const FontHints& hints = program.hints;
    const UnitScale units = unit_scale(program);
    std::fputs("hinted;\n", mf);
    // The first pair of BlueValues is the baseline's zone, the others are
    // top zones; OtherBlues are bottom zones.
    write_zones(mf, "bottomzone", std::vector<double>(hints.blue_values.begin(),
                                                      hints.blue_values.begin() +
                                                          std::min<std::size_t>(2, hints.blue_values.size())),
                0, units.y);
    write_zones(mf, "topzone", hints.blue_values, 2, units.y);
    write_zones(mf, "bottomzone", hints.other_blues, 0, units.y);
    for (const AlignmentZone& zone : inferred_zones(glyphs, hints, units.y, em_in_file_units(program, true)))
        std::fprintf(mf, "%s(%s,%s);\n", zone.top ? "topzone" : "bottomzone", mf_number_text(zone.lo).c_str(),
                     mf_number_text(zone.hi).c_str());
    // BlueScale is in pixels per font unit; the file's unit is units.y font units.
    std::fprintf(mf, "bluescale(%s,%s,%s);\n", mf_number_text(hints.blue_scale / units.y).c_str(),
                 mf_number_text(hints.blue_shift * units.y).c_str(),
                 mf_number_text(hints.blue_fuzz * units.y).c_str());
    write_widths(mf, "snaph", hints.horizontal_stems, units.y);
    write_widths(mf, "snapv", hints.vertical_stems, units.x);
    if (stem_slope != 0) std::fprintf(mf, "stemslope(%s);\n", mf_number_text(stem_slope).c_str());
}

void write_learned_stroke_widths(FILE* mf, const FontProgram& program, const std::vector<double>& lower,
                                 const std::vector<double>& capitals, bool slanted) {
    std::vector<double> standard;
    for (const double w : program.hints.vertical_stems) standard.push_back(w * unit_scale(program).x);
    write_widths(mf, slanted ? "slantsnap" : "snapv", learned_stroke_widths(lower, capitals, standard), 1);
}

void write_font_parameters(FILE* mf, const FontValues& font, const FontProgram& program,
                           const std::string& coding_scheme, const Variant& variant) {
    // The font program's own angle describes the outlines being converted.
    const float angle = program.has_italic_angle ? program.italic_angle : font.italic_angle;
    char slant[64];
    std::snprintf(slant, sizeof slant, "%.4f", font_slant_for(angle) + variant.slant);
    if (std::strcmp(slant, "-0.0000") == 0) std::strcpy(slant, "0.0000");
    std::fprintf(mf, "\nfont_slant := %s;\n", slant);
    const int space = static_cast<int>(variant.length(font.space_width));
    write_parameter(mf, "font_normal_space", space, "FX#");
    write_parameter(mf, "font_normal_stretch", space / 2, "FX#");
    write_parameter(mf, "font_normal_shrink", third_truncated(space), "FX#");
    write_parameter(mf, "font_x_height", font.x_height, "FY#");
    write_parameter(mf, "font_quad", font.quad_width > 0 ? static_cast<int>(variant.length(font.quad_width)) : 3 * space,
                    "FX#");
    std::fputs("designsize := FontSize;\n", mf);
    std::fprintf(mf, "font_coding_scheme := %s;\n", mf_string(coding_scheme).c_str());
    std::fprintf(mf, "font_identifier := %s;\n", mf_string(font.font_name).c_str());
    std::fputs("end.\n", mf);
    std::fputs("% That's all, Folks!\n", mf);
}

}  // namespace kurvo
