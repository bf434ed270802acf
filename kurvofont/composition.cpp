#include "composition.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>

#include "charstring_interpreter.h"
#include "font_program_reader.h"
#include "line_scanner.h"
#include "median.h"
#include "mf_characters.h"
#include "program_stop.h"
#include "standard_encoding.h"
#include "text_lines.h"

namespace kurvofont {

namespace {

std::vector<std::string> words(std::string_view line) {
    std::vector<std::string> result;
    std::istringstream in{std::string(line)};
    for (std::string word; in >> word;) result.push_back(word);
    return result;
}

bool is_integer(const std::string& word) {
    if (word.empty()) return false;
    char* end = nullptr;
    std::strtol(word.c_str(), &end, 10);
    return *end == '\0';
}

bool is_number(const std::string& word) {
    if (word.empty()) return false;
    char* end = nullptr;
    std::strtod(word.c_str(), &end);
    return *end == '\0';
}

struct Kern {
    std::string left, right;
    int amount;
};

struct AfmFacts {
    std::map<std::string, GlyphBox> boxes;
    std::vector<Kern> kerns;
    std::optional<int> cap_height, x_height;
    double italic_angle = 0;
    std::string font_name = "Unknown";
    bool fixed_pitch = false;
};

// "C code ; WX w ; N name ; B llx lly urx ury ;" lines, KPX lines and the
// font values composition needs.
AfmFacts read_afm_facts(const std::string& text) {
    AfmFacts facts;
    for (const TextLine& line : split_lines(text)) {
        const std::vector<std::string> w = words(line.text);
        if (w.empty()) continue;
        if (w[0] == "C" || w[0] == "CH") {
            std::string name;
            std::optional<int> width;
            std::optional<GlyphBox> box;
            // Items end at ";": a key and its values.
            for (std::size_t i = 0; i < w.size();) {
                std::size_t end = i;
                while (end < w.size() && w[end] != ";") ++end;
                const std::vector<std::string> item(w.begin() + static_cast<long>(i), w.begin() + static_cast<long>(end));
                i = end + 1;
                if (item.size() == 2 && item[0] == "N") name = item[1];
                if (item.size() == 2 && item[0] == "WX" && is_number(item[1]))
                    width = static_cast<int>(std::lround(std::strtod(item[1].c_str(), nullptr)));
                if (item.size() == 5 && item[0] == "B" && std::all_of(item.begin() + 1, item.end(), is_number)) {
                    auto value = [&](int k) { return static_cast<int>(std::lround(std::strtod(item[k].c_str(), nullptr))); };
                    box = GlyphBox{0, value(1), value(2), value(3), value(4)};
                }
            }
            if (!name.empty() && width && box) {
                box->width = *width;
                facts.boxes.emplace(name, *box);  // the first line of a name, as the font's own
            }
        } else if (w[0] == "KPX" && w.size() >= 4 && is_integer(w[3])) {
            facts.kerns.push_back({w[1], w[2], std::atoi(w[3].c_str())});
        } else if (w[0] == "CapHeight" && w.size() >= 2 && is_number(w[1])) {
            facts.cap_height = static_cast<int>(std::lround(std::strtod(w[1].c_str(), nullptr)));
        } else if (w[0] == "XHeight" && w.size() >= 2 && is_number(w[1])) {
            facts.x_height = static_cast<int>(std::lround(std::strtod(w[1].c_str(), nullptr)));
        } else if (w[0] == "ItalicAngle" && w.size() >= 2 && is_number(w[1])) {
            facts.italic_angle = std::strtod(w[1].c_str(), nullptr);
        } else if (w[0] == "FontName" && w.size() >= 2) {
            facts.font_name = w[1];
        } else if (w[0] == "IsFixedPitch" && w.size() >= 2) {
            facts.fixed_pitch = w[1] == "true";
        }
    }
    return facts;
}

// A glyph program of the font program text: "/name { sbx wx hsbw ... } |-".
struct ProgramGlyph {
    std::optional<int> side_bearing;  // hsbw's, in the program's units
    std::string body;                 // from "{" to "}"
    // Its own seac: the accent's offset from the base's origin, program units.
    std::optional<std::pair<int, int>> seac_offset;
    std::string seac_base, seac_accent;
};

struct FontProgramFacts {
    std::map<std::string, ProgramGlyph> glyphs;
    std::size_t insert_at = std::string::npos;  // after the /CharStrings line
    std::string terminator = "|-";              // what ends each glyph program
    double units_per_afm_unit = 1;              // program units per thousandth of the em
};

FontProgramFacts read_font_program_facts(const std::string& text) {
    FontProgramFacts facts;
    std::size_t offset = 0;
    bool in_charstrings = false;
    bool terminator_seen = false;
    for (const TextLine& line : split_lines(text)) {
        const std::size_t line_start = offset;
        offset += line.text.size() + line.end.size();
        if (!in_charstrings) {
            const std::vector<std::string> w = words(line.text);
            const auto matrix = std::find(w.begin(), w.end(), "/FontMatrix");
            if (matrix != w.end() && matrix + 1 != w.end()) {
                std::string first = *(matrix + 1);
                if (!first.empty() && first[0] == '[') first.erase(0, 1);
                const double scale = std::strtod(first.c_str(), nullptr);
                if (scale > 0) facts.units_per_afm_unit = 0.001 / scale;
            }
            if (line.text.find("/CharStrings") != std::string_view::npos) {
                in_charstrings = true;
                facts.insert_at = offset;
            }
            continue;
        }
        if (line.text.empty() || line.text[0] != '/') continue;
        const std::size_t open = line.text.find('{');
        if (open == std::string_view::npos) continue;
        const std::vector<std::string> head = words(line.text.substr(1, open - 1));
        if (head.size() != 1) continue;
        // The program runs to its "}", on this line or a later one.
        const std::size_t body_start = line_start + open;
        const std::size_t close = text.find('}', body_start);
        if (close == std::string::npos) continue;
        ProgramGlyph glyph;
        glyph.body = text.substr(body_start, close + 1 - body_start);
        if (!terminator_seen) {
            const std::vector<std::string> after = words(std::string_view(text).substr(close + 1, 8));
            if (!after.empty()) facts.terminator = after[0];
            terminator_seen = true;
        }
        const std::vector<std::string> tokens = words(std::string_view(glyph.body).substr(1, glyph.body.size() - 2));
        if (tokens.size() >= 3 && tokens[2] == "hsbw" && is_integer(tokens[0]))
            glyph.side_bearing = std::atoi(tokens[0].c_str());
        if (tokens.size() == 9 && tokens[8] == "seac" && glyph.side_bearing &&
            std::all_of(tokens.begin() + 3, tokens.begin() + 8, is_integer)) {
            const int asb = std::atoi(tokens[3].c_str()), adx = std::atoi(tokens[4].c_str());
            const int ady = std::atoi(tokens[5].c_str());
            glyph.seac_offset = std::make_pair(*glyph.side_bearing - asb + adx, ady);
            glyph.seac_base = std::string(charstrings::standard_name(std::atoi(tokens[6].c_str())));
            glyph.seac_accent = std::string(charstrings::standard_name(std::atoi(tokens[7].c_str())));
        }
        facts.glyphs.emplace(head[0], std::move(glyph));
    }
    return facts;
}

// The boxes of a glyph's contours, each the box of its points and control
// points, in the font program's units: the same contour drawn elsewhere has
// the same box, moved.
struct ContourBox {
    double llx, lly, urx, ury;
    // The points and control points in order: a polygon around the
    // contour, close to it where it runs straight (as stems do).
    std::vector<charstrings::Point> points;
};

// Where the polygons of `contours` cross the height y, from left to right.
std::vector<double> crossings(const std::vector<ContourBox>& contours, double y) {
    std::vector<double> xs;
    for (const ContourBox& c : contours)
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            const charstrings::Point& p = c.points[i];
            const charstrings::Point& q = c.points[(i + 1) % c.points.size()];
            if ((p.y < y) != (q.y < y)) xs.push_back(p.x + (y - p.y) * (q.x - p.x) / (q.y - p.y));
        }
    std::sort(xs.begin(), xs.end());
    return xs;
}

class ContourCollector : public charstrings::GlyphWriter {
public:
    std::map<std::string, std::vector<ContourBox>> glyphs;
    std::vector<ContourBox>* current = nullptr;

    void move_to(charstrings::Point p) override { open_ = ContourBox{p.x, p.y, p.x, p.y, {p}}; }
    void line_to(charstrings::Point p) override { add(p); }
    void curve_to(charstrings::Point, charstrings::Point c1, charstrings::Point c2, charstrings::Point to) override {
        add(c1);
        add(c2);
        add(to);
    }
    void close_path() override {
        if (current != nullptr) current->push_back(open_);
    }
    void end_glyph() override {}
    void end_composite(int16_t, int16_t, charstrings::Point) override {
        if (current != nullptr) current->clear();  // composites are learnt from their seac
    }

private:
    void add(charstrings::Point p) {
        open_.points.push_back(p);
        open_.llx = std::min(open_.llx, p.x);
        open_.lly = std::min(open_.lly, p.y);
        open_.urx = std::max(open_.urx, p.x);
        open_.ury = std::max(open_.ury, p.y);
    }
    ContourBox open_{0, 0, 0, 0, {}};
};

// The contour boxes of every glyph the font program draws from outlines;
// empty when its text cannot be run (kurvo then says why).
std::map<std::string, std::vector<ContourBox>> contour_boxes(const std::string& font_program_text,
                                                             const AfmFacts& afm) {
    ContourCollector collector;
    try {
        charstrings::LineScanner ps(std::make_unique<charstrings::InputText>(font_program_text));
        kurvo::FontValues values;
        values.font_name = afm.font_name;
        values.italic_angle = static_cast<float>(afm.italic_angle);
        values.fixed_pitch = afm.fixed_pitch;
        const kurvo::FontProgram program = kurvo::read_font_program(ps, values);
        if (!program.has_glyph_programs) return {};
        charstrings::CharstringInterpreter interpreter(program.subroutines);
        interpreter.start_pass();
        for (;;) {
            const charstrings::CharstringInterpreter::Stop stop = interpreter.run(ps);
            interpreter.end_unended_glyph();
            if (stop.boundary != charstrings::CharstringInterpreter::Boundary::kGlyphName) break;
            collector.current = &collector.glyphs[std::string(stop.glyph_name)];
            collector.current->clear();
            interpreter.begin_glyph(collector);
        }
    } catch (const ProgramStop&) {
        return {};
    }
    return collector.glyphs;
}

// Where a font's own accented letter, drawn from outlines, has the accent's
// contours: their offset from the accent glyph's, when the letter's
// contours are the base's and the accent's, moved; else none.
std::optional<std::pair<double, double>> accent_offset_in_outline(const std::vector<ContourBox>& composite,
                                                                  const std::vector<ContourBox>& base,
                                                                  const std::vector<ContourBox>& accent) {
    if (accent.empty() || composite.size() != base.size() + accent.size()) return std::nullopt;
    auto same = [](const ContourBox& a, const ContourBox& b, double dx, double dy) {
        const double tolerance = 0.5;
        return std::fabs(a.llx - b.llx - dx) <= tolerance && std::fabs(a.lly - b.lly - dy) <= tolerance &&
               std::fabs(a.urx - b.urx - dx) <= tolerance && std::fabs(a.ury - b.ury - dy) <= tolerance;
    };
    std::vector<bool> used(composite.size(), false);
    for (const ContourBox& b : base) {
        bool found = false;
        for (std::size_t i = 0; i < composite.size() && !found; ++i)
            if (!used[i] && same(composite[i], b, 0, 0)) used[i] = found = true;
        if (!found) return std::nullopt;
    }
    // The first of the accent's contours fixes the offset; the others must follow it.
    for (std::size_t i = 0; i < composite.size(); ++i) {
        if (used[i]) continue;
        const double dx = composite[i].llx - accent[0].llx, dy = composite[i].lly - accent[0].lly;
        std::vector<bool> taken = used;
        bool all = true;
        for (const ContourBox& a : accent) {
            bool found = false;
            for (std::size_t k = 0; k < composite.size() && !found; ++k)
                if (!taken[k] && same(composite[k], a, dx, dy)) taken[k] = found = true;
            all = all && found;
        }
        if (all) return std::make_pair(dx, dy);
    }
    return std::nullopt;
}

bool is_capital(const std::string& name) { return !name.empty() && std::isupper(static_cast<unsigned char>(name[0])); }

std::string decimal(long value) { return std::to_string(value); }

}  // namespace

std::set<std::string> likely_composed(const std::vector<std::string>& wanted, const std::set<std::string>& font_glyphs) {
    std::set<std::string> result;
    for (const std::string& name : wanted) {
        if (font_glyphs.count(name) != 0) continue;
        const std::optional<Decomposition> d = decompose(name);
        if (d && !d->base.empty() && font_glyphs.count(d->base) != 0 && (d->part.empty() || font_glyphs.count(d->part) != 0))
            result.insert(name);
    }
    return result;
}

std::vector<std::string> glyphs_in_font_program(const std::vector<std::string>& names,
                                                const std::string& font_program_text) {
    const FontProgramFacts program = read_font_program_facts(font_program_text);
    std::vector<std::string> found;
    for (const std::string& name : names)
        if (program.glyphs.count(name) != 0) found.push_back(name);
    return found;
}

namespace {

class Composer {
public:
    Composer(const std::string& afm_text, const std::string& font_program_text, const std::string& program_metrics)
        : afm_(read_afm_facts(afm_text)),
          program_(read_font_program_facts(font_program_text)),
          program_boxes_(read_afm_facts(program_metrics).boxes),
          contours_(contour_boxes(font_program_text, afm_)) {
        collect_placements();
    }

    // The box of a glyph: the AFM's, else the font program's.
    const GlyphBox* box(const std::string& name) const {
        auto found = afm_.boxes.find(name);
        if (found != afm_.boxes.end()) return &found->second;
        found = program_boxes_.find(name);
        return found == program_boxes_.end() ? nullptr : &found->second;
    }
    bool usable_part(const std::string& name) const {
        const auto glyph = program_.glyphs.find(name);
        return glyph != program_.glyphs.end() && glyph->second.side_bearing && charstrings::standard_code(name) >= 0 &&
               box(name) != nullptr;
    }
    bool in_program(const std::string& name) const { return program_.glyphs.count(name) != 0; }

    struct Made {
        GlyphBox box;
        std::string program;  // the glyph program, "{ ... }"
        std::string kern_left, kern_right;  // whose kerns it takes on its left and right side
        std::string how;
        std::optional<DrawingEdit> edit;
    };

    std::optional<Made> make(const std::string& name) const;

    const AfmFacts& afm() const { return afm_; }
    const FontProgramFacts& program() const { return program_; }

private:
    std::pair<int, int> accent_offset(const Decomposition& d, const GlyphBox& base, const GlyphBox& accent) const;
    int program_units(double afm_units) const {
        return static_cast<int>(std::lround(afm_units * program_.units_per_afm_unit));
    }
    double afm_units(double program_units) const { return program_units / program_.units_per_afm_unit; }
    int kern(const std::string& left, const std::string& right) const {
        for (const Kern& k : afm_.kerns)
            if (k.left == left && k.right == right) return k.amount;
        return 0;
    }
    std::string seac(int width, const std::string& base, const std::string& accent, std::pair<int, int> offset) const;
    std::optional<double> f_ligature_join() const;

    AfmFacts afm_;
    FontProgramFacts program_;
    std::map<std::string, GlyphBox> program_boxes_;
    std::map<std::string, std::vector<ContourBox>> contours_;
    // Where the font's own accented letters have their accents, in AFM units.
    struct ExactPlacement {
        std::string base, accent;
        bool below;
        double dx, dy;
    };
    std::vector<ExactPlacement> placements_;
    // Where the font's own dcaron, lcaron, tcaron and Lcaron have their
    // apostrophe (the quoteright's contours moved), by the letter's name.
    std::map<std::string, ExactPlacement> apostrophes_;
    // The font's own apostrophe letter (its name and placement) that shows
    // where `base`'s apostrophe goes: d and l carry it alike, after the
    // ascender; t and L each their own way.
    std::optional<std::pair<std::string, ExactPlacement>> own_apostrophe(const std::string& base) const {
        const bool after_ascender = base == "d" || base == "l";
        for (const auto& [name, p] : apostrophes_)
            if (p.base == base || (after_ascender && (p.base == "d" || p.base == "l"))) return std::make_pair(name, p);
        return std::nullopt;
    }
    void collect_placements();
    std::optional<std::pair<double, double>> own_offset(const std::string& name, const ProgramGlyph& glyph,
                                                        const Decomposition& parts) const;
};

// The offset of the second part in the font's own glyph `name`, from its
// seac or from its outlines, in AFM units; none when it is neither.
std::optional<std::pair<double, double>> Composer::own_offset(const std::string& name, const ProgramGlyph& glyph,
                                                               const Decomposition& parts) const {
    if (glyph.seac_offset) {
        if (glyph.seac_base != parts.base || glyph.seac_accent != parts.part) return std::nullopt;
        return std::make_pair(afm_units(glyph.seac_offset->first), afm_units(glyph.seac_offset->second));
    }
    const auto composite = contours_.find(name);
    const auto base = contours_.find(parts.base);
    const auto accent = contours_.find(parts.part);
    if (composite == contours_.end() || base == contours_.end() || accent == contours_.end()) return std::nullopt;
    const auto offset = accent_offset_in_outline(composite->second, base->second, accent->second);
    if (!offset) return std::nullopt;
    return std::make_pair(afm_units(offset->first), afm_units(offset->second));
}

void Composer::collect_placements() {
    using Kind = Decomposition::Kind;
    for (const auto& [name, glyph] : program_.glyphs) {
        const std::optional<Decomposition> parts = decompose(name);
        if (!parts || (parts->kind != Kind::kAccentAbove && parts->kind != Kind::kAccentBelow &&
                       parts->kind != Kind::kApostrophe))
            continue;
        if (box(parts->base) == nullptr || box(parts->part) == nullptr || box(name) == nullptr) continue;
        const std::optional<std::pair<double, double>> offset = own_offset(name, glyph, *parts);
        if (!offset) continue;
        const ExactPlacement placement{parts->base, parts->part, parts->kind == Kind::kAccentBelow, offset->first,
                                       offset->second};
        if (parts->kind == Kind::kApostrophe) apostrophes_.emplace(name, placement);
        else placements_.push_back(placement);
    }
}

// How much closer the font's own f ligatures set f and the next letter
// than their widths would: ff, ffi and ffl join f to the next f the same
// way. The font's own ff, ffi and ffl show that join (their mean), else its
// fi and fl show how f joins a letter. None without either.
std::optional<double> Composer::f_ligature_join() const {
    const GlyphBox* f = box("f");
    if (f == nullptr) return std::nullopt;
    using Pairs = std::vector<std::pair<const char*, const char*>>;
    for (const Pairs& ligatures : {Pairs{{"ff", "f"}, {"ffi", "fi"}, {"ffl", "fl"}}, Pairs{{"fi", "i"}, {"fl", "l"}}}) {
        std::vector<double> joins;
        for (const auto& [ligature, rest] : ligatures) {
            const GlyphBox* whole = box(ligature);
            const GlyphBox* second = box(rest);
            if (whole != nullptr && second != nullptr && afm_.boxes.count(ligature) != 0)
                joins.push_back(whole->width - f->width - second->width);
        }
        if (joins.empty()) continue;
        double sum = 0;
        for (const double join : joins) sum += join;
        return sum / static_cast<double>(joins.size());
    }
    return std::nullopt;
}

// Accents drawn symmetric about their middle, which a font centres on a
// letter alike; acute, grave and hungarumlaut lean and stand off it alike.
bool symmetric(const std::string& accent) {
    return accent == "circumflex" || accent == "caron" || accent == "dieresis" || accent == "ring" ||
           accent == "tilde" || accent == "breve" || accent == "macron" || accent == "dotaccent";
}

double slope(double italic_angle) { return std::tan(-italic_angle * 3.14159265358979323846 / 180); }

// Where the accent's origin goes, from the base's origin, in AFM units.
std::pair<int, int> Composer::accent_offset(const Decomposition& d, const GlyphBox& base,
                                            const GlyphBox& accent) const {
    using Kind = Decomposition::Kind;
    const bool below = d.kind == Kind::kAccentBelow;
    const bool right_aligned = d.part == "ogonek";
    // Where the accent sits across the base: the middle of its advance on
    // the middle of the base's (accents are drawn to stand over the middle
    // of a letter of their own width; the middles of their boxes miss, in
    // italics most), or, for the ogonek, its box's right edge on the base's.
    auto across = [&](const GlyphBox& b, const GlyphBox& a) {
        return right_aligned ? b.urx - a.urx : (b.width - a.width) / 2.0;
    };
    // A height that differs by less than this is the same height (overshoot).
    const int same_height = 30;
    // The font's own accented letters, as seac composites or as outlines
    // that hold the accent's contours, give exact offsets. Across, the
    // accent's own shift from the rule (the median over the letters of the
    // same case that carry it) and the letter's own (C's accents stand right
    // of its middle: the median over its other accents of what they stand
    // off their accent's shift). Up or down, the offset on the letter of the
    // nearest height with the same accent, moved with the base's top (or
    // bottom) where that differs by more than overshoot.
    auto residual = [&](const ExactPlacement& p) {
        const GlyphBox* b = box(p.base);
        const GlyphBox* a = box(p.accent);
        const bool aligned_right = p.accent == "ogonek";
        const double rule = aligned_right ? b->urx - a->urx : (b->width - a->width) / 2.0;
        return p.dx - rule;
    };
    auto accent_shift = [&](const std::string& accent_name) {
        std::vector<double> values;
        for (const ExactPlacement& p : placements_)
            if (p.accent == accent_name && is_capital(p.base) == is_capital(d.base)) values.push_back(residual(p));
        return median(values);
    };
    std::vector<double> letter_shifts, same_kind;
    for (const ExactPlacement& p : placements_) {
        if (p.base != d.base || p.accent == d.part || p.below != below) continue;
        letter_shifts.push_back(residual(p) - accent_shift(p.accent));
        if (!below && symmetric(p.accent) == symmetric(d.part)) same_kind.push_back(residual(p));
    }
    // Over the letter's other symmetric accents a font is most alike: their
    // own shift on this letter, where it has such accents. Acute, grave and
    // hungarumlaut each lean their own way (NimbusSans sets its hungarumlaut
    // right of where its acute and grave stand on the same letter): one of
    // them takes its own shift where the font places it over other letters,
    // and the others of its kind only where it does not.
    const bool accent_placed_elsewhere =
        std::any_of(placements_.begin(), placements_.end(), [&](const ExactPlacement& p) {
            return p.accent == d.part && is_capital(p.base) == is_capital(d.base);
        });
    const bool by_same_kind = !same_kind.empty() && (symmetric(d.part) || !accent_placed_elsewhere);
    const double shift_across = by_same_kind ? median(same_kind) : accent_shift(d.part) + median(letter_shifts);

    struct Reference {
        double dy;
        int distance;
        int height_change;
    };
    std::vector<Reference> references;
    auto consider = [&](const std::string& base_name, double dy) {
        if (is_capital(base_name) != is_capital(d.base)) return;
        const GlyphBox* reference = box(base_name);
        if (reference == nullptr) return;
        const int height_change = below ? base.lly - reference->lly : base.ury - reference->ury;
        references.push_back({dy, std::abs(height_change), height_change});
    };
    for (const ExactPlacement& p : placements_)
        if (p.accent == d.part) consider(p.base, p.dy);
    if (references.empty()) {
        // Accented letters the AFM lists: the accent's height from the
        // letter's box.
        for (const auto& [name, composite] : afm_.boxes) {
            const std::optional<Decomposition> parts = decompose(name);
            if (!parts || parts->part != d.part || parts->kind != d.kind || box(parts->base) == nullptr) continue;
            consider(parts->base, below ? composite.lly - accent.lly : composite.ury - accent.ury);
        }
    }
    std::optional<std::pair<double, double>> best;
    if (!references.empty()) {
        const Reference& nearest = *std::min_element(
            references.begin(), references.end(), [](const Reference& a, const Reference& b) { return a.distance < b.distance; });
        const double raise = nearest.distance < same_height ? 0 : nearest.height_change;
        best = std::make_pair(across(base, accent) + shift_across + raise * slope(afm_.italic_angle), nearest.dy + raise);
    }
    if (best) return {static_cast<int>(std::lround(best->first)), static_cast<int>(std::lround(best->second))};
    // No composite to learn from: the accent as drawn for lower-case
    // letters, raised over capitals by cap height less x-height and over
    // ascenders by their height above the x-height.
    double raise = 0;
    if (!below) {
        const int x_height = afm_.x_height.value_or(box("x") ? box("x")->ury : 450);
        const int cap_height = afm_.cap_height.value_or(box("H") ? box("H")->ury : 700);
        if (is_capital(d.base)) raise = cap_height - x_height;
        else if (base.ury - x_height >= same_height) raise = base.ury - x_height;
    }
    return {static_cast<int>(std::lround(across(base, accent) + raise * slope(afm_.italic_angle))),
            static_cast<int>(std::lround(raise))};
}

std::string Composer::seac(int width, const std::string& base, const std::string& accent,
                           std::pair<int, int> offset) const {
    // The composite takes the base's side bearing; seac's adx is the
    // accent's offset corrected by the two side bearings.
    const int sbx = *program_.glyphs.at(base).side_bearing;
    const int asb = *program_.glyphs.at(accent).side_bearing;
    return "{ " + decimal(sbx) + " " + decimal(program_units(width)) + " hsbw " + decimal(asb) + " " +
           decimal(program_units(offset.first) - sbx + asb) + " " + decimal(program_units(offset.second)) + " " +
           decimal(charstrings::standard_code(base)) + " " + decimal(charstrings::standard_code(accent)) + " seac }";
}

GlyphBox united(const GlyphBox& base, const GlyphBox& part, std::pair<int, int> offset, int width) {
    GlyphBox box;
    box.width = width;
    box.llx = std::min(base.llx, part.llx + offset.first);
    box.lly = std::min(base.lly, part.lly + offset.second);
    box.urx = std::max(base.urx, part.urx + offset.first);
    box.ury = std::max(base.ury, part.ury + offset.second);
    return box;
}

std::optional<Composer::Made> Composer::make(const std::string& name) const {
    using Kind = Decomposition::Kind;
    const std::optional<Decomposition> d = decompose(name);
    if (!d) return std::nullopt;
    Made made;
    switch (d->kind) {
        case Kind::kEmpty:
            made.box = GlyphBox{};
            made.program = "{ 0 0 hsbw endchar }";
            made.how = "empty";
            return made;
        case Kind::kVisibleSpace: {
            // An open box on the baseline, as wide as a figure (or half the
            // em), its strokes as thick as the hyphen's.
            const GlyphBox* figure = box("zero");
            const GlyphBox* hyphen = box("hyphen");
            const int width = figure ? figure->width : 500;
            const int stroke = hyphen ? std::clamp(hyphen->ury - hyphen->lly, 20, 120) : 50;
            const int height = std::max(2 * stroke, afm_.x_height.value_or(450) / 2);
            const int margin = width / 10;
            const int inner = width - 2 * margin - 2 * stroke;
            if (inner <= 0) return std::nullopt;
            made.box = GlyphBox{width, margin, 0, width - margin, height};
            auto u = [&](int value) { return decimal(program_units(value)); };
            made.program = "{ " + u(margin) + " " + u(width) + " hsbw 0 0 rmoveto " + u(width - 2 * margin) +
                           " hlineto " + u(height) + " vlineto " + u(-stroke) + " hlineto " + u(stroke - height) +
                           " vlineto " + u(-inner) + " hlineto " + u(height - stroke) + " vlineto " + u(-stroke) +
                           " hlineto closepath endchar }";
            made.how = "drawn";
            return made;
        }
        case Kind::kCopy: {
            const auto glyph = program_.glyphs.find(d->base);
            const GlyphBox* b = box(d->base);
            if (glyph == program_.glyphs.end() || b == nullptr) return std::nullopt;
            made.box = *b;
            made.program = glyph->second.body;
            made.kern_left = made.kern_right = d->base;
            made.how = "as " + d->base;
            return made;
        }
        case Kind::kSideBySide: {
            if (!usable_part(d->base) || !usable_part(d->part)) return std::nullopt;
            const GlyphBox& first = *box(d->base);
            const GlyphBox& second = *box(d->part);
            const std::optional<double> join = d->base == "f" ? f_ligature_join() : std::nullopt;
            const int advance = join ? static_cast<int>(std::lround(*join)) : kern(d->base, d->part.substr(0, 1));
            const std::pair<int, int> offset{first.width + advance, 0};
            const int width = offset.first + second.width;
            made.box = united(first, second, offset, width);
            // seac draws its accent over its base: the second glyph is the "accent".
            made.program = seac(width, d->base, d->part, offset);
            made.kern_left = d->base;
            made.kern_right = d->part == "fi" ? "i" : d->part == "fl" ? "l" : d->part;
            made.how = d->base + " + " + d->part;
            return made;
        }
        case Kind::kApostrophe: {
            if (!usable_part(d->base) || !usable_part(d->part)) return std::nullopt;
            const GlyphBox& base = *box(d->base);
            const GlyphBox& mark = *box(d->part);
            const bool after_ascender = d->base == "d" || d->base == "l";
            std::pair<int, int> offset;
            int width = base.width;
            if (const std::optional<std::pair<std::string, ExactPlacement>> own = own_apostrophe(d->base)) {
                // As the font's own letter of the same kind has it: the
                // apostrophe's left edge as far from the letter's right
                // edge, its top as far from the letter's top, and as much
                // room after it (d and l), or as much more width (t, L).
                const ExactPlacement& p = own->second;
                const GlyphBox& reference = *box(p.base);
                const GlyphBox& composite = *box(own->first);
                const double gap = p.dx + mark.llx - reference.urx;
                const double rise = p.dy + mark.ury - reference.ury;
                offset = {static_cast<int>(std::lround(base.urx + gap - mark.llx)),
                          static_cast<int>(std::lround(base.ury + rise - mark.ury))};
                if (after_ascender) {
                    const double room = composite.width - (p.dx + mark.urx);
                    width = std::max(base.width, static_cast<int>(std::lround(offset.first + mark.urx + room)));
                } else {
                    width = base.width + composite.width - reference.width;
                }
            } else {
                // The apostrophe's top at the letter's top; it stands after
                // the stem: d and l end in theirs, 40 units after its right
                // edge where the outline crosses the apostrophe's middle
                // height (the fonts' own dcaron and lcaron put it 30 to 50
                // after; their boxes' right edges are their serifs' at the
                // foot), else 20 after their box; t's and L's stem is in the
                // first half.
                const int box_width = base.urx - base.llx;
                int left = base.urx + 20;
                const auto outline = contours_.find(d->base);
                if (after_ascender && outline != contours_.end()) {
                    const std::vector<double> xs =
                        crossings(outline->second, program_units(base.ury - (mark.ury - mark.lly) / 2.0));
                    if (!xs.empty()) left = static_cast<int>(std::lround(afm_units(xs.back()))) + 40;
                }
                if (d->base == "t") left = base.urx - box_width / 4;
                if (d->base == "L") left = base.llx + box_width * 45 / 100;
                offset = {left - mark.llx, base.ury - mark.ury};
                const int right_edge = mark.urx + offset.first;
                if (after_ascender) width = std::max(base.width, right_edge + std::max(0, base.width - base.urx));
            }
            made.box = united(base, mark, offset, width);
            made.program = seac(width, d->base, d->part, offset);
            made.kern_left = d->base;
            made.kern_right = d->base;
            made.how = d->base + " + " + d->part;
            return made;
        }
        case Kind::kBar: {
            // The hyphen across d's stem, its middle halfway between the
            // x-height and d's top, on the middle of the stem there (its
            // outline's last two crossings of that height).
            if (!usable_part(d->base) || !usable_part(d->part)) return std::nullopt;
            const GlyphBox& base = *box(d->base);
            const GlyphBox& bar = *box(d->part);
            const auto contours = contours_.find(d->base);
            if (contours == contours_.end()) return std::nullopt;
            const double x_height = afm_.x_height.value_or(box("x") ? box("x")->ury : 450);
            const double middle_y = (x_height + base.ury) / 2;
            const std::vector<double> stem = crossings(contours->second, program_units(middle_y));
            if (stem.size() < 2) return std::nullopt;
            const double middle_x = afm_units((stem[stem.size() - 2] + stem.back()) / 2);
            const std::pair<int, int> offset{static_cast<int>(std::lround(middle_x - (bar.llx + bar.urx) / 2.0)),
                                             static_cast<int>(std::lround(middle_y - (bar.lly + bar.ury) / 2.0))};
            made.box = united(base, bar, offset, base.width);
            made.program = seac(base.width, d->base, d->part, offset);
            made.kern_left = made.kern_right = d->base;
            made.how = d->base + " + " + d->part;
            return made;
        }
        case Kind::kWithoutDot: {
            // j's program, drawn without the one contour that lies wholly
            // above the x-height (its dot), where it has such a contour.
            const auto glyph = program_.glyphs.find(d->base);
            const auto contours = contours_.find(d->base);
            const GlyphBox* b = box(d->base);
            if (glyph == program_.glyphs.end() || contours == contours_.end() || b == nullptr) return std::nullopt;
            const double x_height = afm_.x_height.value_or(box("x") ? box("x")->ury : 450);
            std::optional<std::size_t> dot;
            std::optional<ContourBox> rest;
            for (std::size_t k = 0; k < contours->second.size(); ++k) {
                const ContourBox& c = contours->second[k];
                if (afm_units(c.lly) > x_height) {
                    if (dot) return std::nullopt;  // two contours above: no dot of one contour
                    dot = k;
                } else {
                    rest = rest ? ContourBox{std::min(rest->llx, c.llx), std::min(rest->lly, c.lly),
                                             std::max(rest->urx, c.urx), std::max(rest->ury, c.ury), {}}
                                : c;
                }
            }
            if (!dot || !rest) return std::nullopt;
            auto afm = [&](double value) { return static_cast<int>(std::lround(afm_units(value))); };
            made.box = GlyphBox{b->width, afm(rest->llx), afm(rest->lly), afm(rest->urx), afm(rest->ury)};
            made.program = glyph->second.body;
            made.kern_left = made.kern_right = d->base;
            made.how = d->base + " without its dot";
            made.edit = DrawingEdit{name, dot, ""};
            return made;
        }
        case Kind::kScaled: {
            // The zero as small as the rings of the percent sign: scaled by
            // the height of its lowest contour that is less than 0.7 of its
            // height, over the zero's height.
            const auto glyph = program_.glyphs.find(d->base);
            const auto rings = contours_.find(d->part);
            const GlyphBox* zero = box(d->base);
            const GlyphBox* percent = box(d->part);
            if (glyph == program_.glyphs.end() || rings == contours_.end() || zero == nullptr || percent == nullptr ||
                zero->ury <= zero->lly)
                return std::nullopt;
            std::optional<ContourBox> ring;
            for (const ContourBox& c : rings->second)
                if (afm_units(c.ury - c.lly) < 0.7 * (percent->ury - percent->lly) && (!ring || c.lly < ring->lly))
                    ring = c;
            if (!ring) return std::nullopt;
            const double scale = std::round(10000.0 * afm_units(ring->ury - ring->lly) / (zero->ury - zero->lly)) / 10000;
            if (scale < 0.2 || scale > 0.9) return std::nullopt;
            auto scaled = [&](int value) { return static_cast<int>(std::lround(value * scale)); };
            made.box = GlyphBox{scaled(zero->width), scaled(zero->llx), scaled(zero->lly), scaled(zero->urx),
                                scaled(zero->ury)};
            made.program = glyph->second.body;
            char shown[32];
            std::snprintf(shown, sizeof shown, "%.4f", scale);
            made.how = d->base + " scaled by " + shown;
            made.edit = DrawingEdit{name, std::nullopt, shown};
            return made;
        }
        case Kind::kAccentAbove:
        case Kind::kAccentBelow: {
            if (!usable_part(d->base) || !usable_part(d->part)) return std::nullopt;
            const GlyphBox& base = *box(d->base);
            const GlyphBox& accent = *box(d->part);
            const std::pair<int, int> offset = accent_offset(*d, base, accent);
            made.box = united(base, accent, offset, base.width);
            made.program = seac(base.width, d->base, d->part, offset);
            made.kern_left = made.kern_right = d->base == "dotlessi" ? "i" : d->base;
            made.how = d->base + " + " + d->part;
            return made;
        }
    }
    return std::nullopt;
}

std::string afm_line(const std::string& name, const GlyphBox& b) {
    return "C -1 ; WX " + decimal(b.width) + " ; N " + name + " ; B " + decimal(b.llx) + " " + decimal(b.lly) + " " +
           decimal(b.urx) + " " + decimal(b.ury) + " ;";
}

// `text` with `lines` put before its first line that begins with `before`
// (with that line's line end), or at the end.
std::string with_lines_before(const std::string& text, const std::string& before, const std::vector<std::string>& lines) {
    if (lines.empty()) return text;
    std::size_t offset = 0;
    std::string end = "\n";
    for (const TextLine& line : split_lines(text)) {
        const std::vector<std::string> w = words(line.text);
        if (!w.empty() && w[0] == before) {
            if (!line.end.empty()) end = std::string(line.end);
            std::string added;
            for (const std::string& l : lines) added += l + end;
            return text.substr(0, offset) + added + text.substr(offset);
        }
        offset += line.text.size() + line.end.size();
    }
    std::string result = text;
    if (!result.empty() && result.back() != '\n' && result.back() != '\r') result += "\n";
    for (const std::string& l : lines) result += l + "\n";
    return result;
}

}  // namespace

Composition compose_glyphs(const std::vector<std::string>& wanted, const std::string& afm_text,
                           const std::string& font_program_text, const std::string& program_metrics) {
    Composition result{afm_text, font_program_text, {}, {}, {}};
    const Composer composer(afm_text, font_program_text, program_metrics);
    // Glyph programs go after the /CharStrings line: without one, nothing.
    if (composer.program().insert_at == std::string::npos) return result;
    const AfmFacts& afm = composer.afm();
    std::vector<std::string> char_lines, kern_lines, programs;
    auto add_kerns = [&](const std::string& name, const std::string& left_like, const std::string& right_like) {
        for (const Kern& k : afm.kerns) {
            if (k.left == right_like) kern_lines.push_back("KPX " + name + " " + k.right + " " + decimal(k.amount));
            if (k.right == left_like) kern_lines.push_back("KPX " + k.left + " " + name + " " + decimal(k.amount));
        }
    };
    std::set<std::string> done;
    for (const std::string& name : wanted) {
        if (afm.boxes.count(name) != 0 || !done.insert(name).second) continue;
        // A glyph of the font program that the AFM leaves out (pcrr8a's Uring).
        if (composer.in_program(name)) {
            const GlyphBox* b = composer.box(name);
            if (b == nullptr) continue;
            char_lines.push_back(afm_line(name, *b));
            const std::optional<Decomposition> d = decompose(name);
            if (d && !d->base.empty()) {
                const std::string like = d->base == "dotlessi" ? "i" : d->base;
                add_kerns(name, like, like);
            }
            result.taken_from_program.push_back(name);
            continue;
        }
        const std::optional<Composer::Made> made = composer.make(name);
        if (!made) continue;
        char_lines.push_back(afm_line(name, made->box));
        if (!made->kern_left.empty()) add_kerns(name, made->kern_left, made->kern_right);
        programs.push_back("/" + name + " " + made->program + " " + composer.program().terminator);
        result.composed.push_back({name, made->how});
        if (made->edit) result.drawing_edits.push_back(*made->edit);
    }
    result.afm_text = with_lines_before(with_lines_before(afm_text, "EndCharMetrics", char_lines), "EndKernPairs",
                                        kern_lines);
    std::string added;
    for (const std::string& p : programs) added += p + "\n";
    result.font_program_text.insert(composer.program().insert_at, added);
    return result;
}

std::optional<double> small_capital_scale(const std::string& afm_text) {
    const AfmFacts facts = read_afm_facts(afm_text);
    auto top = [&](const char* name) -> std::optional<int> {
        const auto found = facts.boxes.find(name);
        if (found == facts.boxes.end()) return std::nullopt;
        return found->second.ury;
    };
    const std::optional<int> x_height = facts.x_height ? facts.x_height : top("x");
    const std::optional<int> cap_height = facts.cap_height ? facts.cap_height : top("H");
    if (!x_height || !cap_height || *x_height <= 0 || *cap_height <= *x_height) return std::nullopt;
    return std::round(10000.0 * *x_height / *cap_height) / 10000;
}

std::string with_scaled_capitals(const std::string& afm_text, const std::map<std::string, std::string>& capital_of,
                                 double scale) {
    const AfmFacts facts = read_afm_facts(afm_text);
    std::map<std::string, std::vector<std::string>> letters_of;  // I: i and dotlessi
    for (const auto& [letter, capital] : capital_of) letters_of[capital].push_back(letter);
    auto scaled = [&](double value) { return decimal(std::lround(value * scale)); };
    // A kern's right partner as it follows a small capital or a capital:
    // a capital's small capitals, another glyph itself (a letter's own
    // place is taken).
    auto partners = [&](const std::string& right) {
        const auto letters = letters_of.find(right);
        if (letters != letters_of.end()) return letters->second;
        return capital_of.count(right) != 0 ? std::vector<std::string>{} : std::vector<std::string>{right};
    };
    std::vector<std::string> kern_lines;
    for (const Kern& k : facts.kerns) {
        if (capital_of.count(k.left) != 0) continue;
        const auto letters = letters_of.find(k.left);
        if (letters != letters_of.end())
            for (const std::string& left : letters->second)
                for (const std::string& right : partners(k.right))
                    kern_lines.push_back("KPX " + left + " " + right + " " + scaled(k.amount));
        const auto right_letters = letters_of.find(k.right);
        if (right_letters != letters_of.end())
            for (const std::string& right : right_letters->second)
                kern_lines.push_back("KPX " + k.left + " " + right + " " + scaled(k.amount));
    }
    std::string text;
    for (const TextLine& line : split_lines(afm_text)) {
        const std::vector<std::string> w = words(line.text);
        const auto names = [&](std::size_t i) { return w.size() > i && capital_of.count(w[i]) != 0; };
        if (!w.empty() && w[0] == "KPX" && (names(1) || names(2))) continue;
        std::string kept(line.text);
        if (!w.empty() && (w[0] == "C" || w[0] == "CH")) {
            const auto n = std::find(w.begin(), w.end(), "N");
            const auto capital = n != w.end() && n + 1 != w.end() ? capital_of.find(*(n + 1)) : capital_of.end();
            if (capital != capital_of.end() && facts.boxes.count(capital->second) != 0) {
                const GlyphBox& b = facts.boxes.at(capital->second);
                kept = w[0] + " " + w[1] + " ; WX " + scaled(b.width) + " ; N " + capital->first + " ; B " +
                       scaled(b.llx) + " " + scaled(b.lly) + " " + scaled(b.urx) + " " + scaled(b.ury) + " ;";
            }
        }
        text += kept + std::string(line.end);
    }
    return with_lines_before(text, "EndKernPairs", kern_lines);
}

std::string with_drawing_edits(const std::string& mf_text, const std::map<int, DrawingEdit>& edits_by_code) {
    const std::vector<TextLine> lines = split_lines(mf_text);
    const std::map<int, MfCharacter> characters = metafont_characters(lines);
    std::vector<bool> dropped(lines.size(), false);
    std::map<std::size_t, std::string> before;  // text put before a line
    for (const auto& [code, edit] : edits_by_code) {
        const auto c = characters.find(code);
        if (c == characters.end()) continue;
        if (edit.left_out_contour) {
            const auto contours = filled_contours(lines, c->second);
            if (*edit.left_out_contour < contours.size())
                for (std::size_t i = contours[*edit.left_out_contour].first; i <= contours[*edit.left_out_contour].second; ++i)
                    dropped[i] = true;
        }
        if (!edit.scale.empty()) {
            before[c->second.first + (c->second.titled ? 2 : 1)] += "scaledglyph(" + edit.scale + ");\n";
            before[c->second.last] += "endscaledglyph;\n";
        }
    }
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto put = before.find(i);
        if (put != before.end()) text += put->second;
        if (!dropped[i]) text += std::string(lines[i].text) + std::string(lines[i].end);
    }
    return text;
}

}  // namespace kurvofont
