#include "glyph_pass.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace kurvo {

using charstrings::CharstringInterpreter;

GlyphPass::End GlyphPass::run(bool composite_pass) {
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
        bool converts;
        if (configuration_.is_ignored(name)) {
            converts = false;
        } else {
            // The line on which the name stands tells a composite.
            const bool composite = std::strstr(ps_.line_copy().c_str(), "seac") != nullptr;
            converts = composite == composite_pass;
        }
        if (!converts) {
            second_pass_needed = true;
            skip_glyph();
            continue;
        }
        // A glyph drawn without endchar or seac ends where the next
        // converted one begins.
        interpreter_.end_unended_glyph();
        compare_width();
        GlyphRecord* record = glyphs_.find(name);
        if (record == nullptr || record->tex_code == -1) {
            skip_glyph();
            continue;
        }
        writer_.begin_glyph(*record);
        interpreter_.begin_glyph(writer_);
        drawn_ = record;
    }
}

void GlyphPass::compare_width() {
    if (drawn_ != nullptr && interpreter_.has_width()) widths_.note(*drawn_, interpreter_.width() * width_unit_);
    drawn_ = nullptr;
}

void WidthComparison::note(const GlyphRecord& record, double program_width) {
    ++compared;
    // AFM widths are whole numbers: rounding aside, they agree.
    if (std::fabs(program_width - record.width) <= 1) return;
    if (differing++ == 0) {
        char text[64];
        std::snprintf(text, sizeof text, ": %g in the font program, %d in the AFM", program_width, record.width);
        first_difference = record.name + text;
    }
}

// Drops the glyph's program up to and including "ND" or "|-". A line that
// holds neither anywhere (up to its first NUL, where its tokens end) cannot
// hold either as a token: it is passed over without cutting it into tokens,
// or, after the current line, without being copied.
void GlyphPass::skip_glyph() {
    if (ps_.tokens_left() && ps_.line_holds("ND", "|-") && ps_.pass_tokens_until("ND", "|-")) return;
    while (ps_.read_line_holding("ND", "|-"))
        if (ps_.pass_tokens_until("ND", "|-")) return;
}

}  // namespace kurvo
