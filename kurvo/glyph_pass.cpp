#include "glyph_pass.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "program_stop.h"
#include "standard_encoding.h"

namespace kurvo {

using charstrings::CharstringInterpreter;

namespace {

// Notes the parts that composites name, and each composite's seac by the
// standard code of its own name.
class PartCollector : public charstrings::GlyphWriter {
public:
    CompositeParts parts;
    std::map<int16_t, CompositePart> composites;  // every composite run, by its code
    int16_t composite_code = -1;                  // the code of the composite being run

    void move_to(charstrings::Point) override {}
    void line_to(charstrings::Point) override {}
    void curve_to(charstrings::Point, charstrings::Point, charstrings::Point, charstrings::Point) override {}
    void close_path() override {}
    void end_glyph() override {}
    void end_composite(int16_t base_code, int16_t accent_code, charstrings::Point accent_offset) override {
        for (const int16_t code : {base_code, accent_code})
            if (code >= 0 && code < static_cast<int16_t>(parts.codes.size()))
                parts.codes.set(static_cast<std::size_t>(code));
        if (composite_code >= 0) composites[composite_code] = CompositePart{base_code, accent_code, accent_offset};
    }
};

bool is_composite_line(const charstrings::LineScanner& ps) {
    return std::strstr(ps.line_copy().c_str(), "seac") != nullptr;
}

// Drops a glyph's program up to and including "ND" or "|-". A line that
// holds neither anywhere (up to its first NUL, where its tokens end) cannot
// hold either as a token: it is passed over without cutting it into tokens,
// or, after the current line, without being copied.
void skip_glyph_program(charstrings::LineScanner& ps) {
    if (ps.tokens_left() && ps.line_holds("ND", "|-") && ps.pass_tokens_until("ND", "|-")) return;
    while (ps.read_line_holding("ND", "|-"))
        if (ps.pass_tokens_until("ND", "|-")) return;
}

}  // namespace

CompositeParts survey_parts(charstrings::LineScanner& ps, const Configuration& configuration,
                            const GlyphList& glyphs, const charstrings::Subroutines& subroutines) {
    // The composites that the second pass converts.
    auto converts = [&](std::string_view name) {
        if (configuration.is_ignored(name)) return false;
        const GlyphRecord* record = glyphs.find(name);
        return record != nullptr && record->tex_code != -1;
    };
    const std::size_t start = ps.position();
    PartCodes composite_codes;  // the codes of the font's composites
    PartCodes wanted;           // of the composites that are parts of those run so far
    CharstringInterpreter surveyor(subroutines);
    PartCollector collector;
    try {
        // Composites are the glyphs whose name line holds "seac": only such
        // lines that begin with a glyph name are read, and the glyphs that
        // follow them are taken as long as they are composites too. In
        // glyph programs "a" is the rarest letter of "seac". A first round
        // runs the composites that are characters; each further round those
        // that the earlier ones use as parts and no round ran yet.
        for (bool first_round = true;; first_round = false) {
            PartCodes run_now;
            if (!first_round) {
                run_now = collector.parts.codes & composite_codes & ~wanted;
                if (run_now.none()) break;
                wanted |= run_now;
                ps.drop_rest_of_line();
                ps.seek(start);
            }
            while (ps.read_line_holding("seac", 2)) {
                if (ps.scan_char() != '/') continue;
                CharstringInterpreter::Stop stop = surveyor.run(ps);
                while (stop.boundary == CharstringInterpreter::Boundary::kGlyphName && is_composite_line(ps)) {
                    surveyor.end_unended_glyph();
                    const int16_t code = charstrings::standard_code(stop.glyph_name);
                    if (code >= 0) composite_codes.set(static_cast<std::size_t>(code));
                    if (first_round ? converts(stop.glyph_name) : code >= 0 && run_now[static_cast<std::size_t>(code)]) {
                        collector.composite_code = code;
                        surveyor.begin_glyph(collector);
                    } else {
                        skip_glyph_program(ps);
                    }
                    stop = surveyor.run(ps);
                }
                surveyor.end_unended_glyph();
                if (stop.boundary == CharstringInterpreter::Boundary::kEnd) break;
                ps.drop_rest_of_line();
            }
        }
    } catch (const ProgramStop&) {
        // A composite that cannot run alone stops the second pass with its
        // message; until then every glyph keeps its picture.
        return CompositeParts{PartCodes().set(), {}};
    }
    for (const auto& [code, composite] : collector.composites)
        if (collector.parts.codes[static_cast<std::size_t>(code)]) collector.parts.composites[code] = composite;
    return collector.parts;
}

GlyphPass::End GlyphPass::run(bool composite_pass, const PartCodes& parts) {
    bool second_pass_needed = false;
    interpreter_.start_pass();
    for (;;) {
        const CharstringInterpreter::Stop stop = interpreter_.run(ps_);
        if (stop.boundary != CharstringInterpreter::Boundary::kGlyphName) {
            interpreter_.end_unended_glyph();
            compare_width();
            return End{stop.boundary == CharstringInterpreter::Boundary::kEnd, second_pass_needed};
        }
        const std::string_view name = stop.glyph_name;
        const bool composite = is_composite_line(ps_);
        const bool ignored = configuration_.is_ignored(name);
        if (ignored || composite != composite_pass) second_pass_needed = true;
        GlyphRecord* record = ignored || composite != composite_pass ? nullptr : glyphs_.find(name);
        const bool character = record != nullptr && record->tex_code != -1;
        const int16_t code = composite_pass || composite ? -1 : charstrings::standard_code(name);
        const bool part = !character && code >= 0 && parts[static_cast<std::size_t>(code)];
        if (!character && !part && (ignored || composite != composite_pass)) {
            skip_glyph();
            continue;
        }
        // A glyph drawn without endchar or seac ends where the next
        // converted one begins.
        interpreter_.end_unended_glyph();
        compare_width();
        if (character) {
            writer_.begin_glyph(*record);
            drawn_ = record;
        } else if (part) {
            writer_.begin_part(name, code);
        } else {
            skip_glyph();
            continue;
        }
        interpreter_.begin_glyph(writer_);
    }
}

void GlyphPass::compare_width() {
    if (drawn_ != nullptr && interpreter_.has_width()) widths_.note(*drawn_, interpreter_.width() * width_unit_);
    drawn_ = nullptr;
}

void WidthComparison::note(const GlyphRecord& record, double program_width) {
    if (record.name == ".notdef") return;
    ++compared;
    // AFM widths are whole numbers: rounding aside, they agree.
    if (std::fabs(program_width - record.width) <= 1) return;
    if (differing++ == 0) {
        char text[64];
        std::snprintf(text, sizeof text, ": %g in the font program, %d in the AFM", program_width, record.width);
        first_difference = record.name + text;
    }
}

void GlyphPass::skip_glyph() { skip_glyph_program(ps_); }

}  // namespace kurvo
