#include "afm_output.h"

#include <cstdio>

namespace otfprep {

namespace {

// A string of the font's tables as one line of the AFM.
std::string one_line(const std::string& text) {
    std::string line = text;
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
    return line;
}

std::string decimal(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%g", value == 0 ? 0.0 : value);  // no "-0"
    return text;
}

}  // namespace

std::string afm_text(const AfmContent& content) {
    const FontFacts& f = content.facts;
    std::string out;
    out.reserve(64 * content.glyphs.size() + 32 * content.kern_pairs.size() + 1024);
    out += "StartFontMetrics 2.0\n";
    for (const std::string& comment : content.comments) out += "Comment " + one_line(comment) + "\n";
    out += "FontName " + f.postscript_name + "\n";
    if (!f.full_name.empty()) out += "FullName " + one_line(f.full_name) + "\n";
    if (!f.family_name.empty()) out += "FamilyName " + one_line(f.family_name) + "\n";
    if (!f.weight.empty()) out += "Weight " + one_line(f.weight) + "\n";
    out += "ItalicAngle " + decimal(f.italic_angle) + "\n";
    out += std::string("IsFixedPitch ") + (f.fixed_pitch ? "true" : "false") + "\n";
    out += "FontBBox " + std::to_string(content.font_bbox[0]) + " " + std::to_string(content.font_bbox[1]) + " " +
           std::to_string(content.font_bbox[2]) + " " + std::to_string(content.font_bbox[3]) + "\n";
    if (f.underline_position) out += "UnderlinePosition " + std::to_string(*f.underline_position) + "\n";
    if (f.underline_thickness) out += "UnderlineThickness " + std::to_string(*f.underline_thickness) + "\n";
    if (!f.version.empty()) out += "Version " + one_line(f.version) + "\n";
    if (!f.notice.empty()) out += "Notice " + one_line(f.notice) + "\n";
    out += "EncodingScheme " + content.encoding_scheme + "\n";
    if (f.cap_height) out += "CapHeight " + std::to_string(*f.cap_height) + "\n";
    if (f.x_height) out += "XHeight " + std::to_string(*f.x_height) + "\n";
    out += "Ascender " + std::to_string(f.ascender) + "\n";
    out += "Descender " + std::to_string(f.descender) + "\n";
    out += "StartCharMetrics " + std::to_string(content.glyphs.size()) + "\n";
    for (const AfmGlyph& glyph : content.glyphs) {
        const std::array<long, 4> box = glyph.box.value_or(std::array<long, 4>{0, 0, 0, 0});
        out += "C " + std::to_string(glyph.code) + " ; WX " + std::to_string(glyph.width) + " ; N " + glyph.name +
               " ; B " + std::to_string(box[0]) + " " + std::to_string(box[1]) + " " + std::to_string(box[2]) + " " +
               std::to_string(box[3]) + " ;";
        for (const auto& [successor, result] : glyph.ligatures) out += " L " + successor + " " + result + " ;";
        out += "\n";
    }
    out += "EndCharMetrics\n";
    if (!content.kern_pairs.empty()) {
        out += "StartKernData\n";
        out += "StartKernPairs " + std::to_string(content.kern_pairs.size()) + "\n";
        for (const AfmKernPair& pair : content.kern_pairs)
            out += "KPX " + pair.first + " " + pair.second + " " + std::to_string(pair.amount) + "\n";
        out += "EndKernPairs\n";
        out += "EndKernData\n";
    }
    out += "EndFontMetrics\n";
    return out;
}

}  // namespace otfprep
