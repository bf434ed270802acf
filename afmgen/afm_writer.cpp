/*
 * Turns a parsed font dictionary and the measured glyphs into the text of an AFM file. afm_text
 * builds an AfmWriter whose constructor does every lookup first: a name index, each glyph's code,
 * the parts of each composite, each glyph's box and the f-ligatures the font has. text() then
 * writes the header, the C lines in listed order and the CC lines. Measures are turned from font
 * units into thousandths of the em by factors taken from the FontMatrix scales. A missing part, a
 * composite built of itself or a number beyond 32 bits stops the run through fatal.
 */
#include "afm_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "decimal_text.h"
#include "font_units.h"
#include "program_stop.h"
#include "standard_encoding.h"

namespace afmgen {

// Example: 12.99997 lies within 1e-4 of 13 and gives 13; 12.3 gives 12 and -12.3 gives -13.
long lower_edge(double value) {
    const double nearest = std::round(value);
    return static_cast<long>(std::fabs(value - nearest) < 1e-4 ? nearest : std::floor(value));
}

// Example: 500.00003 gives 500 rather than 501, while 500.2 gives 501.
long upper_edge(double value) {
    const double nearest = std::round(value);
    return static_cast<long>(std::fabs(value - nearest) < 1e-4 ? nearest : std::ceil(value));
}

namespace {

// Goes into the header's first Comment line.
const char kVersion[] = "1.0";
// Deepest nesting of composite parts that box_of follows before it takes the glyph as built of
// itself.
const int kMaxCompositeDepth = 8;

// Shortest %g form with six significant digits, so 12.5 is written as "12.5". The comparison also
// holds for -0.0, which is written as 0.
std::string decimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value == 0 ? 0.0 : value);  // no "-0"
    return text;
}

// Half-way values round away from zero: 2.5 gives 3 and -2.5 gives -3.
long nearest(double value) { return std::lround(value); }

// The largest magnitude of a number in the AFM: whole numbers of 32 bits.
constexpr double kMaxAfmNumber = 2147483647.0;

// A string of the font program as one line of the AFM: line ends and other
// control characters become blanks.
std::string one_line(const std::string& text) {
    std::string line = text;
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
    return line;
}

// Where a composite's parts sit: indices into the glyph list, and the accent's offset already
// scaled and rounded to thousandths. The base is always written at 0 0.
struct PartPlacement {
    std::size_t base;    // glyph indices
    std::size_t accent;
    long accent_dx;
    long accent_dy;
};

// Appends `value` as decimal digits.
void put_number(std::string& out, long value) {
    char text[24];
    // The difference between put_decimal's result and the buffer's start is the digit count. 24
    // bytes hold any 64-bit long with its sign.
    out.append(text, static_cast<std::size_t>(put_decimal(text, value) - text));
}

class AfmWriter {
public:
    // Holds references to font, glyphs and file name, so all three must outlive the writer. codes_
    // starts at -1 for every glyph, and parts_ and boxes_ start empty.
    AfmWriter(const FontDictionary& font, const std::vector<GlyphMeasure>& glyphs, const std::string& font_file)
        : font_(font),
          glyphs_(glyphs),
          font_file_(font_file),
          x_unit_(charstrings::thousandths_per_unit(font.matrix_x_scale)),
          y_unit_(charstrings::thousandths_per_unit(font.matrix_y_scale)),
          codes_(glyphs.size(), -1),
          parts_(glyphs.size()),
          boxes_(glyphs.size()) {
        // Keys are views into the glyphs' own names. emplace keeps the first index when a name
        // occurs twice.
        by_name_.reserve(glyphs_.size());
        for (std::size_t i = 0; i < glyphs_.size(); ++i) by_name_.emplace(glyphs_[i].name, i);
        // The order matters: placement looks names up in by_name_, box_of reads the parts_ filled
        // just before it, and rounded_box later reads boxes_.
        assign_codes();
        for (std::size_t i = 0; i < glyphs_.size(); ++i)
            if (glyphs_[i].composite) parts_[i] = placement(i);
        // Each glyph is its own outermost glyph, so a self-built composite's message names the
        // glyph the search began with.
        for (std::size_t i = 0; i < glyphs_.size(); ++i) boxes_[i] = box_of(i, i, 0);
        find_ligatures();
    }

    // Returns the whole AFM. out_ is moved out at the end, so each writer yields its text once.
    std::string text() {
        const std::vector<std::size_t> order = listed_order();
        // About 64 bytes for each C line plus room for the header, so the buffer rarely has to
        // grow.
        out_.reserve(64 * glyphs_.size() + 1024);
        write_header();
        out_ += "StartCharMetrics " + std::to_string(order.size()) + "\n";
        for (const std::size_t i : order) write_glyph(i);
        out_ += "EndCharMetrics\n";
        // Composites are collected in listed order, so the CC lines follow the same order as the C
        // lines.
        std::vector<std::size_t> composites;
        for (const std::size_t i : order)
            if (glyphs_[i].composite) composites.push_back(i);
        // A font without composites gets no StartComposites section at all.
        if (!composites.empty()) {
            out_ += "StartComposites " + std::to_string(composites.size()) + "\n";
            for (const std::size_t i : composites) write_composite(i);
            out_ += "EndComposites\n";
        }
        out_ += "EndFontMetrics\n";
        return std::move(out_);
    }

private:
    // The index for "no such glyph", returned by find and by ligature_glyph.
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // A glyph's code: its first code in the font's encoding; -1 for none.
    void assign_codes() {
        // With StandardEncoding, a glyph's code comes from its name alone.
        if (font_.standard_encoding) {
            for (std::size_t i = 0; i < glyphs_.size(); ++i) codes_[i] = charstrings::standard_code(glyphs_[i].name);
            return;
        }
        // Going from 255 down lets a lower code overwrite a higher one. A name at codes 65 and 200
        // therefore keeps 65. Names the font has no glyph for are passed over.
        for (int code = 255; code >= 0; --code) {
            const std::string& name = font_.encoding[static_cast<std::size_t>(code)];
            if (name.empty() || name == ".notdef") continue;
            const std::size_t i = find(name);
            if (i != kNone) codes_[i] = code;
        }
    }

    // Encoded glyphs by code, then the others in the font program's order.
    std::vector<std::size_t> listed_order() const {
        std::vector<std::size_t> order(glyphs_.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        // stable_sort keeps the font program's order among the unencoded glyphs and among glyphs
        // that share a code.
        std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
            return static_cast<unsigned>(codes_[a]) < static_cast<unsigned>(codes_[b]);  // -1 sorts last
        });
        return order;
    }

    std::size_t find(std::string_view name) const {
        const auto found = by_name_.find(name);
        return found == by_name_.end() ? kNone : found->second;
    }

    // The glyph that a composite's StandardEncoding code names. A code with no standard name, or a
    // name the font lacks, stops the run with a message that names the composite.
    std::size_t part(std::size_t composite, int16_t code) const {
        const std::string_view name = charstrings::standard_name(code);
        const std::size_t found = name.empty() ? kNone : find(name);
        const std::string shown = name.empty() ? "no name in StandardEncoding" : std::string(name);
        if (found == kNone)
            fatal("! The composite glyph " + glyphs_[composite].name + " of " + font_file_ +
                  " is built of the glyph at StandardEncoding code " + std::to_string(code) + " (" + shown +
                  "), which the font does not have");
        return found;
    }

    // Both parts are resolved here, or the run stops. Each offset is scaled on its own axis and
    // rounded to the nearest whole number, so 195.4 thousandths becomes 195.
    PartPlacement placement(std::size_t i) const {
        const Composite& c = *glyphs_[i].composite;
        const std::string& name = glyphs_[i].name;
        return PartPlacement{part(i, c.base_code), part(i, c.accent_code),
                             integer(c.accent_offset.x * x_unit_, nearest, "accent offset", &name),
                             integer(c.accent_offset.y * y_unit_, nearest, "accent offset", &name)};
    }

    // The box in font units: a composite's is that of its parts, the accent
    // moved by its offset. Parts may be composites themselves (some fonts
    // build figuredash of endash, itself a composite); `depth` counts the
    // levels, so that a composite built of itself is refused.
    std::optional<Box> box_of(std::size_t i, std::size_t outermost, int depth) const {
        const GlyphMeasure& glyph = glyphs_[i];
        // A simple glyph's box as measured; an empty one stays empty.
        if (!glyph.composite) return glyph.box;
        // A cycle such as A built of B and B built of A recurses until depth passes 8.
        if (depth > kMaxCompositeDepth)
            fatal("! The composite glyph " + glyphs_[outermost].name + " of " + font_file_ + " is built of itself");
        const PartPlacement& p = *parts_[i];
        // The base is not moved, and its box may be empty.
        std::optional<Box> box = box_of(p.base, outermost, depth + 1);
        if (const std::optional<Box> accent_box = box_of(p.accent, outermost, depth + 1)) {
            // The shift uses the unscaled offset, because the box is still in font units.
            const Box accent = accent_box->shifted(glyph.composite->accent_offset.x, glyph.composite->accent_offset.y);
            // An empty base leaves only the accent's box; an empty accent leaves only the base's.
            box = box ? box->united(accent) : accent;
        }
        return box;
    }

    // The box in thousandths of the em, rounded outward; 0 0 0 0 for a glyph
    // that draws nothing.
    std::optional<std::array<long, 4>> rounded_box(std::size_t i) const {
        const std::optional<Box>& box = boxes_[i];
        if (!box) return std::nullopt;
        const std::string& name = glyphs_[i].name;
        // Lower edges round down and upper edges round up. With x_unit_ 1, x values from -12.3 to
        // 500.00003 give -13 and 500.
        return std::array<long, 4>{integer(box->llx * x_unit_, lower_edge, "bounding box", &name),
                                   integer(box->lly * y_unit_, lower_edge, "bounding box", &name),
                                   integer(box->urx * x_unit_, upper_edge, "bounding box", &name),
                                   integer(box->ury * y_unit_, upper_edge, "bounding box", &name)};
    }

    // A measure as a whole number of the AFM, rounded by `rounding`. One
    // beyond 32 bits (a glyph drawn a million ems away, a FontBBox of "inf")
    // stops the run: no AFM is better than one with wrong numbers.
    long integer(double value, long (*rounding)(double), const char* what, const std::string* glyph = nullptr) const {
        // fabs of NaN compares false, so NaN stops the run just as infinity does.
        if (std::fabs(value) < kMaxAfmNumber) return rounding(value);
        fatal("! The " + std::string(what) + (glyph != nullptr ? " of the glyph " + *glyph : std::string()) + " of " +
              font_file_ + " is beyond the numbers of an AFM file: " + decimal(value));
    }

    // The height (top) or depth (bottom) of `name`'s box, when the font has
    // the glyph and it draws something.
    void write_measured(const char* key, const char* name, bool top) {
        // No line is written when the font lacks the glyph or the glyph draws nothing.
        const std::size_t i = find(name);
        if (i == kNone) return;
        const auto box = rounded_box(i);
        if (!box) return;
        // top takes the rounded ury, otherwise the rounded lly.
        out_ += std::string(key) + " " + std::to_string(top ? (*box)[3] : (*box)[1]) + "\n";
    }

    void write_text(const char* key, const std::optional<std::string>& value) {
        // An absent value writes no line. A present one passes through one_line first.
        if (value) out_ += std::string(key) + " " + one_line(*value) + "\n";
    }

    std::string encoding_scheme() const {
        // StandardEncoding takes precedence over a named encoding. A font with neither, for
        // example one with a built array, is written as FontSpecific.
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
        // An absent ItalicAngle is written as 0 and an absent isFixedPitch as false, so both lines
        // are always present.
        out_ += "ItalicAngle " + decimal(font_.italic_angle.value_or(0)) + "\n";
        out_ += std::string("IsFixedPitch ") + (font_.fixed_pitch.value_or(false) ? "true" : "false") + "\n";
        if (font_.font_bbox) {
            const std::array<double, 4>& b = *font_.font_bbox;
            // Rounded outward like the glyph boxes; a corner beyond 32 bits stops the run with
            // "FontBBox" in the message.
            out_ += "FontBBox " + std::to_string(integer(b[0] * x_unit_, lower_edge, "FontBBox")) + " " +
                    std::to_string(integer(b[1] * y_unit_, lower_edge, "FontBBox")) + " " +
                    std::to_string(integer(b[2] * x_unit_, upper_edge, "FontBBox")) + " " +
                    std::to_string(integer(b[3] * y_unit_, upper_edge, "FontBBox")) + "\n";
        }
        // Underline values round to the nearest whole number, not outward.
        if (font_.underline_position)
            out_ += "UnderlinePosition " +
                    std::to_string(integer(*font_.underline_position * y_unit_, nearest, "UnderlinePosition")) + "\n";
        if (font_.underline_thickness)
            out_ += "UnderlineThickness " +
                    std::to_string(integer(*font_.underline_thickness * y_unit_, nearest, "UnderlineThickness")) +
                    "\n";
        write_text("Version", font_.version);
        write_text("Notice", font_.notice ? font_.notice : font_.copyright);
        out_ += "EncodingScheme " + encoding_scheme() + "\n";
        write_measured("CapHeight", "H", true);
        write_measured("XHeight", "x", true);
        write_measured("Ascender", "d", true);
        write_measured("Descender", "p", false);
    }

    // The glyph of a ligature of `letters`, named "ffi" or "f_f_i".
    std::size_t ligature_glyph(const std::string& letters) const {
        // The plain name is tried first. Otherwise "ffi" becomes "f_f_i", with an underscore
        // before every letter but the first; for "f" both forms are the same.
        const std::size_t glyph = find(letters);
        if (glyph != kNone) return glyph;
        std::string underscored;
        for (char c : letters) underscored += std::string(underscored.empty() ? "" : "_") + c;
        return find(underscored);
    }

    // The standard f-ligatures that the font has glyphs for, by their first
    // glyph, in the order they are written.
    void find_ligatures() {
        // Each row holds the first glyph's letters, the successor's name and the result. Rows
        // starting with "ff" let the ff glyph carry L entries for i and l.
        static const char* const kLigatures[][3] = {
            {"f", "i", "fi"}, {"f", "l", "fl"}, {"f", "f", "ff"}, {"ff", "i", "ffi"}, {"ff", "l", "ffl"},
        };
        for (const auto& ligature : kLigatures) {
            const std::size_t first = ligature_glyph(ligature[0]);
            // The successor is looked up by its plain name only.
            const std::size_t second = find(ligature[1]);
            const std::size_t result = ligature_glyph(ligature[2]);
            // A row is kept only when all three glyphs exist. The successor is kept as a pointer
            // into this static table, which lives as long as the program.
            if (first != kNone && second != kNone && result != kNone)
                ligatures_.push_back(Ligature{first, ligature[1], result});
        }
    }

    void write_glyph(std::size_t i) {
        const GlyphMeasure& glyph = glyphs_[i];
        // A glyph that draws nothing is written with B 0 0 0 0.
        const auto box = rounded_box(i).value_or(std::array<long, 4>{0, 0, 0, 0});
        out_ += "C ";
        // An unencoded glyph is written as C -1.
        put_number(out_, codes_[i]);
        out_ += " ; WX ";
        // A finished line reads like "C 65 ; WX 722 ; N A ; B 15 0 706 674 ;", followed by any "L
        // i fi ;" entries.
        put_number(out_, integer(glyph.width * x_unit_, nearest, "width", &glyph.name));
        out_ += " ; N ";
        out_ += glyph.name;
        out_ += " ; B ";
        for (int k = 0; k < 4; ++k) {
            put_number(out_, box[static_cast<std::size_t>(k)]);
            out_ += k < 3 ? " " : " ;";
        }
        // Entries come in table order, so an f glyph gets fi, then fl, then ff.
        for (const Ligature& ligature : ligatures_) {
            if (ligature.first != i) continue;
            out_ += " L ";
            out_ += ligature.second;
            out_ += " ";
            out_ += glyphs_[ligature.result].name;
            out_ += " ;";
        }
        out_ += "\n";
    }

    void write_composite(std::size_t i) {
        // Only composites reach here, and the constructor has filled their parts_. The output
        // reads like "CC Aacute 2 ; PCC A 0 0 ; PCC acute 195 212 ;".
        const PartPlacement& p = *parts_[i];
        out_ += "CC " + glyphs_[i].name + " 2 ; PCC " + glyphs_[p.base].name + " 0 0 ; PCC " +
                glyphs_[p.accent].name + " " + std::to_string(p.accent_dx) + " " + std::to_string(p.accent_dy) +
                " ;\n";
    }

    struct Ligature {
        std::size_t first;   // glyph index
        const char* second;  // its successor's name
        std::size_t result;  // glyph index
    };

    const FontDictionary& font_;
    const std::vector<GlyphMeasure>& glyphs_;
    const std::string& font_file_;
    const double x_unit_;
    const double y_unit_;
    std::unordered_map<std::string_view, std::size_t> by_name_;  // keys: the glyphs' own names
    // -1 until assign_codes finds a code for the glyph.
    std::vector<int> codes_;
    // Set only for composite glyphs.
    std::vector<std::optional<PartPlacement>> parts_;
    // In font units; empty for a glyph that draws nothing.
    std::vector<std::optional<Box>> boxes_;
    std::vector<Ligature> ligatures_;
    std::string out_;
};

}  // namespace

std::string afm_text(const FontDictionary& font, const std::vector<GlyphMeasure>& glyphs,
                     const std::string& font_file) {
    // The writer is a temporary: all its work happens in the constructor and in text().
    return AfmWriter(font, glyphs, font_file).text();
}

}  // namespace afmgen
