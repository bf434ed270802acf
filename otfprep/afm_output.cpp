#include "afm_output.h"

#include <charconv>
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

// A number appended without a string of its own: an AFM has a few of them
// for each of its thousands of lines.
void append_number(std::string& out, long value) {
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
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
        out += "C ";
        append_number(out, glyph.code);
        out += " ; WX ";
        append_number(out, glyph.width);
        out += " ; N ";
        out += glyph.name;
        out += " ; B ";
        for (int i = 0; i < 4; ++i) {
            append_number(out, box[i]);
            out += i < 3 ? " " : " ;";
        }
        for (const auto& [successor, result] : glyph.ligatures) {
            out += " L ";
            out += successor;
            out += ' ';
            out += result;
            out += " ;";
        }
        out += '\n';
    }
    out += "EndCharMetrics\n";
    if (!content.kern_pairs.empty()) {
        out += "StartKernData\n";
        out += "StartKernPairs " + std::to_string(content.kern_pairs.size()) + "\n";
        for (const AfmKernPair& pair : content.kern_pairs) {
            out += "KPX ";
            out += pair.first;
            out += ' ';
            out += pair.second;
            out += ' ';
            append_number(out, pair.amount);
            out += '\n';
        }
        out += "EndKernPairs\n";
        out += "EndKernData\n";
    }
    out += "EndFontMetrics\n";
    return out;
}

}  // namespace otfprep
