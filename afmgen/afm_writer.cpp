#include "afm_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <unordered_map>

#include "font_units.h"
#include "program_stop.h"
#include "standard_encoding.h"

namespace afmgen {

long lower_edge(double value) {
    const double nearest = std::round(value);
    return static_cast<long>(std::fabs(value - nearest) < 1e-4 ? nearest : std::floor(value));
}

long upper_edge(double value) {
    const double nearest = std::round(value);
    return static_cast<long>(std::fabs(value - nearest) < 1e-4 ? nearest : std::ceil(value));
}

namespace {

const char kVersion[] = "1.0";
const int kMaxCompositeDepth = 8;

std::string decimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value == 0 ? 0.0 : value);  // no "-0"
    return text;
}

std::string whole(double value) { return std::to_string(std::lround(value)); }

// A string of the font program as one line of the AFM: line ends and other
// control characters become blanks.
std::string one_line(const std::string& text) {
    std::string line = text;
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
    return line;
}

struct PartPlacement {
    const GlyphMeasure* base;
    const GlyphMeasure* accent;
    long accent_dx;
    long accent_dy;
};

class AfmWriter {
public:
    AfmWriter(const FontDictionary& font, const std::vector<GlyphMeasure>& glyphs, const std::string& font_file)
        : font_(font),
          glyphs_(glyphs),
          font_file_(font_file),
          x_unit_(charstrings::thousandths_per_unit(font.matrix_x_scale)),
          y_unit_(charstrings::thousandths_per_unit(font.matrix_y_scale)) {
        for (const GlyphMeasure& glyph : glyphs_) by_name_.emplace(glyph.name, &glyph);
        assign_codes();
        for (const GlyphMeasure& glyph : glyphs_)
            if (glyph.composite) parts_.emplace(&glyph, placement(glyph));
        for (const GlyphMeasure& glyph : glyphs_) boxes_.emplace(&glyph, box_of(glyph, glyph, 0));
    }

    std::string text() {
        std::vector<const GlyphMeasure*> order = listed_order();
        write_header();
        out_ += "StartCharMetrics " + std::to_string(order.size()) + "\n";
        for (const GlyphMeasure* glyph : order) write_glyph(*glyph);
        out_ += "EndCharMetrics\n";
        std::vector<const GlyphMeasure*> composites;
        for (const GlyphMeasure* glyph : order)
            if (glyph->composite) composites.push_back(glyph);
        if (!composites.empty()) {
            out_ += "StartComposites " + std::to_string(composites.size()) + "\n";
            for (const GlyphMeasure* glyph : composites) write_composite(*glyph);
            out_ += "EndComposites\n";
        }
        out_ += "EndFontMetrics\n";
        return std::move(out_);
    }

private:
    // A glyph's code: its first code in the font's encoding; -1 for none.
    void assign_codes() {
        if (font_.standard_encoding) {
            for (const GlyphMeasure& glyph : glyphs_) {
                const int16_t code = charstrings::standard_code(glyph.name);
                if (code >= 0) codes_.emplace(glyph.name, code);
            }
            return;
        }
        for (int code = 0; code < 256; ++code) {
            const std::string& name = font_.encoding[static_cast<std::size_t>(code)];
            if (!name.empty() && name != ".notdef" && by_name_.count(name) != 0) codes_.emplace(name, code);
        }
    }

    int code_of(const std::string& name) const {
        const auto found = codes_.find(name);
        return found == codes_.end() ? -1 : found->second;
    }

    // Encoded glyphs by code, then the others in the font program's order.
    std::vector<const GlyphMeasure*> listed_order() const {
        std::vector<std::pair<unsigned, const GlyphMeasure*>> keyed;
        for (const GlyphMeasure& glyph : glyphs_)
            keyed.emplace_back(static_cast<unsigned>(code_of(glyph.name)), &glyph);  // -1 sorts last
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<const GlyphMeasure*> order;
        for (const auto& entry : keyed) order.push_back(entry.second);
        return order;
    }

    const GlyphMeasure& part(const GlyphMeasure& composite, int16_t code) const {
        const std::string_view name = charstrings::standard_name(code);
        const auto found = name.empty() ? by_name_.end() : by_name_.find(std::string(name));
        const std::string shown = name.empty() ? "no name in StandardEncoding" : std::string(name);
        if (found == by_name_.end())
            fatal("! The composite glyph " + composite.name + " of " + font_file_ +
                  " is built of the glyph at StandardEncoding code " + std::to_string(code) + " (" + shown +
                  "), which the font does not have");
        return *found->second;
    }

    PartPlacement placement(const GlyphMeasure& glyph) const {
        const Composite& c = *glyph.composite;
        return PartPlacement{&part(glyph, c.base_code), &part(glyph, c.accent_code),
                             std::lround(c.accent_offset.x * x_unit_), std::lround(c.accent_offset.y * y_unit_)};
    }

    // The box in font units: a composite's is that of its parts, the accent
    // moved by its offset. Parts may be composites themselves (some fonts
    // build figuredash of endash, itself a composite); `depth` counts the
    // levels, so that a composite built of itself is refused.
    std::optional<Box> box_of(const GlyphMeasure& glyph, const GlyphMeasure& outermost, int depth) const {
        if (!glyph.composite) return glyph.box;
        if (depth > kMaxCompositeDepth)
            fatal("! The composite glyph " + outermost.name + " of " + font_file_ + " is built of itself");
        const PartPlacement& p = parts_.at(&glyph);
        std::optional<Box> box = box_of(*p.base, outermost, depth + 1);
        if (const std::optional<Box> accent_box = box_of(*p.accent, outermost, depth + 1)) {
            const Box accent = accent_box->shifted(glyph.composite->accent_offset.x, glyph.composite->accent_offset.y);
            box = box ? box->united(accent) : accent;
        }
        return box;
    }

    // The box in thousandths of the em, rounded outward; 0 0 0 0 for a glyph
    // that draws nothing.
    std::optional<std::array<long, 4>> rounded_box(const GlyphMeasure& glyph) const {
        const std::optional<Box>& box = boxes_.at(&glyph);
        if (!box) return std::nullopt;
        return std::array<long, 4>{lower_edge(box->llx * x_unit_), lower_edge(box->lly * y_unit_),
                                   upper_edge(box->urx * x_unit_), upper_edge(box->ury * y_unit_)};
    }

    const GlyphMeasure* find(const std::string& name) const {
        const auto found = by_name_.find(name);
        return found == by_name_.end() ? nullptr : found->second;
    }

    // The height (top) or depth (bottom) of `name`'s box, when the font has
    // the glyph and it draws something.
    void write_measured(const char* key, const char* name, bool top) {
        const GlyphMeasure* glyph = find(name);
        if (glyph == nullptr) return;
        const auto box = rounded_box(*glyph);
        if (!box) return;
        out_ += std::string(key) + " " + std::to_string(top ? (*box)[3] : (*box)[1]) + "\n";
    }

    void write_text(const char* key, const std::optional<std::string>& value) {
        if (value) out_ += std::string(key) + " " + one_line(*value) + "\n";
    }

    std::string encoding_scheme() const {
        if (font_.standard_encoding) return "AdobeStandardEncoding";
        if (font_.other_encoding) return *font_.other_encoding;
        return "FontSpecific";
    }

    void write_header() {
        out_ += "StartFontMetrics 2.0\n";
        out_ += std::string("Comment Metrics from the font program by afmgen ") + kVersion + "\n";
        out_ += "Comment No kerning pairs: a font program holds none\n";
        if (font_.font_name) out_ += "FontName " + *font_.font_name + "\n";
        write_text("FullName", font_.full_name);
        write_text("FamilyName", font_.family_name);
        write_text("Weight", font_.weight);
        out_ += "ItalicAngle " + decimal(font_.italic_angle.value_or(0)) + "\n";
        out_ += std::string("IsFixedPitch ") + (font_.fixed_pitch.value_or(false) ? "true" : "false") + "\n";
        if (font_.font_bbox) {
            const std::array<double, 4>& b = *font_.font_bbox;
            out_ += "FontBBox " + std::to_string(lower_edge(b[0] * x_unit_)) + " " +
                    std::to_string(lower_edge(b[1] * y_unit_)) + " " + std::to_string(upper_edge(b[2] * x_unit_)) +
                    " " + std::to_string(upper_edge(b[3] * y_unit_)) + "\n";
        }
        if (font_.underline_position) out_ += "UnderlinePosition " + whole(*font_.underline_position * y_unit_) + "\n";
        if (font_.underline_thickness)
            out_ += "UnderlineThickness " + whole(*font_.underline_thickness * y_unit_) + "\n";
        write_text("Version", font_.version);
        write_text("Notice", font_.notice ? font_.notice : font_.copyright);
        out_ += "EncodingScheme " + encoding_scheme() + "\n";
        write_measured("CapHeight", "H", true);
        write_measured("XHeight", "x", true);
        write_measured("Ascender", "d", true);
        write_measured("Descender", "p", false);
    }

    // The glyph of a ligature of `letters`, named "ffi" or "f_f_i".
    const GlyphMeasure* ligature_glyph(const std::string& letters) const {
        if (const GlyphMeasure* glyph = find(letters)) return glyph;
        std::string underscored;
        for (char c : letters) underscored += std::string(underscored.empty() ? "" : "_") + c;
        return find(underscored);
    }

    // The standard f-ligatures that the font has glyphs for.
    void write_ligatures(const GlyphMeasure& glyph) {
        static const char* const kLigatures[][3] = {
            {"f", "i", "fi"}, {"f", "l", "fl"}, {"f", "f", "ff"}, {"ff", "i", "ffi"}, {"ff", "l", "ffl"},
        };
        for (const auto& ligature : kLigatures) {
            if (ligature_glyph(ligature[0]) != &glyph || find(ligature[1]) == nullptr) continue;
            const GlyphMeasure* result = ligature_glyph(ligature[2]);
            if (result != nullptr) out_ += std::string(" L ") + ligature[1] + " " + result->name + " ;";
        }
    }

    void write_glyph(const GlyphMeasure& glyph) {
        const auto box = rounded_box(glyph).value_or(std::array<long, 4>{0, 0, 0, 0});
        out_ += "C " + std::to_string(code_of(glyph.name)) + " ; WX " + whole(glyph.width * x_unit_) + " ; N " +
                glyph.name + " ; B " + std::to_string(box[0]) + " " + std::to_string(box[1]) + " " +
                std::to_string(box[2]) + " " + std::to_string(box[3]) + " ;";
        write_ligatures(glyph);
        out_ += "\n";
    }

    void write_composite(const GlyphMeasure& glyph) {
        const PartPlacement& p = parts_.at(&glyph);
        out_ += "CC " + glyph.name + " 2 ; PCC " + p.base->name + " 0 0 ; PCC " + p.accent->name + " " +
                std::to_string(p.accent_dx) + " " + std::to_string(p.accent_dy) + " ;\n";
    }

    const FontDictionary& font_;
    const std::vector<GlyphMeasure>& glyphs_;
    const std::string& font_file_;
    const double x_unit_;
    const double y_unit_;
    std::unordered_map<std::string, const GlyphMeasure*> by_name_;
    std::unordered_map<std::string, int> codes_;
    std::unordered_map<const GlyphMeasure*, PartPlacement> parts_;
    std::unordered_map<const GlyphMeasure*, std::optional<Box>> boxes_;
    std::string out_;
};

}  // namespace

std::string afm_text(const FontDictionary& font, const std::vector<GlyphMeasure>& glyphs,
                     const std::string& font_file) {
    return AfmWriter(font, glyphs, font_file).text();
}

}  // namespace afmgen
