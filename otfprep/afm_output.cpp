/*
 * Builds an AFM's text from an AfmContent. The header lines are appended as strings, and optional
 * facts that are empty or absent are left out. The C lines of the glyphs and the kerning section
 * are then written through LineWriter into room counted beforehand. The counting loop and the
 * writing loop must give the same bytes: a change to a line's format needs the matching change to
 * its count in `room`, or finish() throws logic_error. Kerning pairs reach their glyph names
 * through indices into `glyphs`.
 */
#include "afm_output.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <stdexcept>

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
    // "%g" keeps six significant digits. -0.0 compares equal to 0, so it is replaced by 0.0 and
    // prints "0".
    std::snprintf(text, sizeof text, "%g", value == 0 ? 0.0 : value);  // no "-0"
    return text;
}

// The characters of `value` in decimal.
std::size_t decimal_size(long value) {
    // Counts the minus sign and the first digit, then one digit per division by ten. For example,
    // -305 starts at 2, and 305 → 30 → 3 gives 4, the length of "-305". The magnitude is negated
    // as unsigned, so the smallest long does not overflow.
    std::size_t size = value < 0 ? 2 : 1;
    for (unsigned long rest = value < 0 ? 0 - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
         rest >= 10; rest /= 10)
        ++size;
    return size;
}

// Writes at the end of `out` into `room` bytes made beforehand (an AFM has
// thousands of short lines: appending piece by piece costs more than the
// text); finish() cuts `out` to what was written.
class LineWriter {
public:
    LineWriter(std::string& out, std::size_t room) : out_(out), start_(out.size()) {
        // The string grows once here. `at_` points into its buffer, so `out` must not be changed
        // elsewhere until finish().
        out_.resize(start_ + room);
        at_ = out_.data() + start_;
    }
    void put(std::string_view text) {
        std::memcpy(at_, text.data(), text.size());
        at_ += text.size();
    }
    void put(char c) { *at_++ = c; }
    // Writes only the value's digits, whose count decimal_size gave to `room`.
    void number(long value) { at_ = std::to_chars(at_, at_ + 24, value).ptr; }
    // Checks that the room was measured right.
    void finish() {
        // Throws unless exactly `room` bytes were written.
        if (at_ != out_.data() + out_.size()) throw std::logic_error("AFM lines measured wrong");
    }

private:
    std::string& out_;
    std::size_t start_;
    char* at_;
};

}  // namespace

std::string afm_text(const AfmContent& content) {
    const FontFacts& f = content.facts;
    std::string out;
    // Room for the header lines.
    out.reserve(2048);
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
    // The glyphs' and pairs' lines written into room made for them to the
    // byte (room made larger would be memory touched for nothing).
    std::size_t room = 15 + 15;  // EndCharMetrics, EndFontMetrics
    for (const AfmGlyph& glyph : content.glyphs) {
        // A glyph without a box is written as 0 0 0 0. The writing loop uses the same default, so
        // the counts agree.
        const std::array<long, 4> box = glyph.box.value_or(std::array<long, 4>{0, 0, 0, 0});
        // 24 counts the fixed text of a C line: "C " 2, " ; WX " 6, " ; N " 5, " ; B " 5, three
        // spaces between box numbers, " ;" 2 and the newline 1.
        room += 24 + decimal_size(glyph.code) + decimal_size(glyph.width) + glyph.name.size();
        for (const long value : box) room += decimal_size(value);
        // " L " 3, the space between the names 1, " ;" 2.
        for (const auto& [successor, result] : glyph.ligatures) room += 6 + successor.size() + result.size();
    }
    if (!content.kern_pairs.empty()) {
        // "StartKernData\n" 14, "StartKernPairs " 15, the count's digits, its newline 1,
        // "EndKernPairs\n" 13, "EndKernData\n" 12.
        room += 14 + 15 + decimal_size(static_cast<long>(content.kern_pairs.size())) + 1 + 13 + 12;
        // A KPX line: "KPX " 4, two spaces and the newline, plus both glyph names and the amount.
        for (const AfmKernPair& pair : content.kern_pairs)
            room += 7 + content.glyphs[pair.first].name.size() + content.glyphs[pair.second].name.size() +
                    decimal_size(pair.amount);
    }
    // The header is already in `out`; the glyph and kerning lines go after it.
    LineWriter lines(out, room);
    for (const AfmGlyph& glyph : content.glyphs) {
        const std::array<long, 4> box = glyph.box.value_or(std::array<long, 4>{0, 0, 0, 0});
        lines.put("C ");
        lines.number(glyph.code);
        lines.put(" ; WX ");
        lines.number(glyph.width);
        lines.put(" ; N ");
        lines.put(glyph.name);
        lines.put(" ; B ");
        for (int i = 0; i < 4; ++i) {
            lines.number(box[i]);
            // The fourth box number is followed by " ;" instead of a space.
            lines.put(i < 3 ? " " : " ;");
        }
        for (const auto& [successor, result] : glyph.ligatures) {
            lines.put(" L ");
            lines.put(successor);
            lines.put(' ');
            lines.put(result);
            lines.put(" ;");
        }
        lines.put('\n');
    }
    lines.put("EndCharMetrics\n");
    if (!content.kern_pairs.empty()) {
        lines.put("StartKernData\n");
        lines.put("StartKernPairs ");
        lines.number(static_cast<long>(content.kern_pairs.size()));
        lines.put('\n');
        for (const AfmKernPair& pair : content.kern_pairs) {
            lines.put("KPX ");
            lines.put(content.glyphs[pair.first].name);
            lines.put(' ');
            lines.put(content.glyphs[pair.second].name);
            lines.put(' ');
            lines.number(pair.amount);
            lines.put('\n');
        }
        lines.put("EndKernPairs\n");
        lines.put("EndKernData\n");
    }
    lines.put("EndFontMetrics\n");
    lines.finish();
    return out;
}

}  // namespace otfprep
