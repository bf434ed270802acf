#include "glyph_metrics.h"

#include <unordered_map>

#include "charstring_interpreter.h"
#include "program_stop.h"
#include "subroutines.h"

namespace afmgen {

using charstrings::CharstringInterpreter;
using charstrings::LineScanner;

namespace {

// Puts the scanner on the first line of the glyph programs, the line after
// the one that holds "/CharStrings", and reads the subroutines on the way.
void find_glyph_programs(LineScanner& ps, const FontDictionary& font, const std::string& font_file,
                         charstrings::Subroutines& subroutines) {
    const std::string no_glyphs = "! The font program " + font_file + " has no /CharStrings line: it holds no glyphs";
    if (font.subrs_line) {
        ps.seek(*font.subrs_line);
        ps.read_line();
        charstrings::read_subroutines(ps, subroutines);
        // The line that ended the subroutines may be the /CharStrings line.
        if (std::string_view(ps.line_copy().c_str()).find("/CharStrings") != std::string_view::npos) return;
        if (!ps.read_line_holding("/CharStrings", 1)) fatal(no_glyphs);
    } else if (font.charstrings_line) {
        ps.seek(*font.charstrings_line);
        ps.read_line();
    } else {
        fatal(no_glyphs);
    }
}

}  // namespace

std::vector<GlyphMeasure> measure_glyphs(LineScanner& ps, const FontDictionary& font, const std::string& font_file) {
    charstrings::Subroutines subroutines;
    find_glyph_programs(ps, font, font_file, subroutines);
    ps.drop_rest_of_line();

    std::vector<GlyphMeasure> glyphs;
    std::unordered_map<std::string, std::size_t> index;
    CharstringInterpreter interpreter(subroutines);
    interpreter.start_pass();
    BoundsPen pen;
    GlyphMeasure* drawn = nullptr;  // the glyph being drawn

    // The glyph drawn last has ended (at endchar or seac, or where the next
    // glyph begins): its measures are taken.
    auto finish = [&] {
        if (drawn == nullptr) return;
        interpreter.end_unended_glyph();
        if (!interpreter.has_width())
            fatal("! The glyph " + drawn->name + " of " + font_file + " has no hsbw or sbw: its width is unknown");
        drawn->width = interpreter.width();
        drawn->box = pen.box();
        drawn->composite = pen.composite();
        if (drawn->composite) drawn->box.reset();
        drawn = nullptr;
    };

    CharstringInterpreter::Stop stop = interpreter.run(ps);
    while (stop.boundary == CharstringInterpreter::Boundary::kGlyphName) {
        finish();
        std::string name(stop.glyph_name);
        const auto [place, added] = index.emplace(name, glyphs.size());
        if (added) glyphs.push_back(GlyphMeasure{std::move(name), 0, std::nullopt, std::nullopt});
        drawn = &glyphs[place->second];
        pen = BoundsPen();
        interpreter.begin_glyph(pen);
        stop = interpreter.run(ps);
    }
    finish();
    if (stop.boundary != CharstringInterpreter::Boundary::kEnd)
        ps.fail("! The font program " + font_file + " ends inside its glyph programs");
    return glyphs;
}

}  // namespace afmgen
