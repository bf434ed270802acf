// The glyph loop of kurvo's passes over the glyph programs.
#pragma once

#include <string>

#include "afm_reader.h"
#include "charstring_interpreter.h"
#include "config_reader.h"
#include "line_scanner.h"
#include "mf_glyph_writer.h"

namespace kurvo {

// The glyph loop: decides for every glyph program whether this pass
// converts it, leaves it to the second pass, or passes over it for good,
// and lets the interpreter draw the converted ones into the METAFONT writer.
//
// The first pass converts every glyph whose name line holds no "seac"; the
// second only those whose name line does, so that composites come after the
// pictures of their parts. Ignored glyphs, and those left to the other
// pass, ask for a second pass; glyphs without a record or TeX code do not.
// A glyph that a composite of the second pass uses is drawn in the first
// pass in any case: as a part only, when it is no character of the font.
// A composite that another one uses is not: the writer writes the other one
// with its parts.
// The widths of the converted glyphs in the AFM against those that hsbw or
// sbw give them in the font program. An AFM of another font has most of
// them wrong; rounding aside, the AFM of the font itself has them right.
// .notdef does not count (AFM writers give it any width), and a handful of
// glyphs is too few to tell: a run that converts so few is not judged.
struct WidthComparison {
    static constexpr int kFewestJudged = 4;

    int compared = 0;
    int differing = 0;
    std::string first_difference;  // "A: 722 in the font program, 667 in the AFM"

    // `program_width` in the AFM's unit.
    void note(const GlyphRecord& record, double program_width);
    // True when most of the widths compared differ, of enough glyphs.
    bool mostly_different() const { return compared >= kFewestJudged && 2 * differing > compared; }
};

// The parts of the composites that the second pass converts: those
// composites are run from the scanner's position, with an interpreter of
// their own, and nothing is written. A part that is a composite itself
// (cm-unicode's uni037E is semicolon and space, semicolon comma and period)
// is run as well, and its parts count too.
CompositeParts survey_parts(charstrings::LineScanner& ps, const Configuration& configuration,
                            const GlyphList& glyphs, const charstrings::Subroutines& subroutines);

class GlyphPass {
public:
    // `width_unit`: thousandths of the em per unit of the glyph programs.
    GlyphPass(charstrings::LineScanner& ps, charstrings::CharstringInterpreter& interpreter, MfGlyphWriter& writer,
              const Configuration& configuration, GlyphList& glyphs, double width_unit = 1)
        : ps_(ps),
          interpreter_(interpreter),
          writer_(writer),
          configuration_(configuration),
          glyphs_(glyphs),
          width_unit_(width_unit) {}

    struct End {
        bool at_end_token;        // the pass ended at "end", not at the end of the input
        bool second_pass_needed;
    };

    // Runs a pass from the scanner's position to the token "end" or the end
    // of the input; the first pass draws the glyphs at the codes `parts`.
    End run(bool composite_pass, const PartCodes& parts = PartCodes());

    const WidthComparison& widths() const { return widths_; }

private:
    void skip_glyph();
    // The glyph drawn last has ended: its width is compared.
    void compare_width();

    charstrings::LineScanner& ps_;
    charstrings::CharstringInterpreter& interpreter_;
    MfGlyphWriter& writer_;
    const Configuration& configuration_;
    GlyphList& glyphs_;
    double width_unit_;
    const GlyphRecord* drawn_ = nullptr;  // the glyph being drawn
    WidthComparison widths_;
};

}  // namespace kurvo
