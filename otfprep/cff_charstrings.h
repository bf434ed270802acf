// The glyphs of a static CFF font read from their Type 2 charstrings
// without FreeType: one interpreter that hands what a charstring draws to a
// pen (CharstringPen), and two pens over it. The box of a glyph's points
// (its control points included) bounds its exact box: otfprep reads the
// glyphs it does not list this way and has only those whose bound could
// widen the font's box read exactly. The outline is the one FreeType gives
// (glyph_outline.h's rules on its points, which FreeType cuts to whole
// units).
//
// It follows a subset of Type 2 charstrings: the path and hint operators,
// subroutines and flex. A glyph that uses anything else (seac's endchar, the
// arithmetic operators), draws before its first moveto or whose data do not
// hold together gets neither, and a font it does not take (CFF2, a
// CID-keyed font, a FontMatrix of its own, units per em other than 1000)
// none: FreeType then reads the glyph. It never stops the run: what
// FreeType refuses, FreeType refuses.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "glyph_outline.h"

namespace otfprep {

struct UnitBox {
    double llx = 0, lly = 0, urx = 0, ury = 0;
};

// Bounds of a glyph: whether the reader followed its charstring, and the
// box of its points (none for a glyph without points).
struct GlyphBound {
    bool known = false;
    std::optional<UnitBox> box;  // font units
};

// What a charstring draws, in font units (absolute points). A contour
// begins at move_to and ends at close_path, which comes before the next
// move_to and at the end of the glyph when a contour is open.
class CharstringPen {
public:
    virtual ~CharstringPen() = default;
    virtual void move_to(double x, double y) = 0;
    virtual void line_to(double x, double y) = 0;
    virtual void curve_to(double x1, double y1, double x2, double y2, double x3, double y3) = 0;
    virtual void close_path() = 0;
    // A stem hint declared before the drawing (CFF's hstem, vstem and the
    // vstems before a hint mask), its edge and width in font units.
    virtual void stem(bool /*vertical*/, double /*edge*/, double /*width*/) {}
    // A hint mask over the `count` stems declared (bit k, from the first
    // byte's highest, for stem k): those in force from here on.
    virtual void hint_mask(const unsigned char* /*mask*/, std::size_t /*count*/) {}
};

// The alignment zones and standard stem widths of a CFF font's Private
// DICT, in font units (the zones' and snap widths' deltas added up).
struct FontHints {
    std::vector<double> blue_values, other_blues, std_hw, std_vw, stem_snap_h, stem_snap_v;
    std::optional<double> blue_scale, blue_shift, blue_fuzz;
};

// How a charstring's run went.
struct CharstringRun {
    bool followed = false;     // every operator followed, to the glyph's endchar
    bool as_freetype = false;  // followed, and FreeType follows it alike
};

class CffCharstrings {
public:
    // `cff` is the font's CFF table; `units_per_em` the head table's.
    CffCharstrings(std::string_view cff, long units_per_em);

    // False for a font whose charstrings this reader does not take.
    bool usable() const { return usable_; }

    // Whether the font's own charset names its glyphs (glyph_name); not for
    // a font of a predefined charset or one the reader does not take.
    bool has_glyph_names() const { return !sids_.empty(); }
    // The glyph's name in the charset: a standard string or one of the
    // font's own; empty for a glyph beyond the font or a string beyond its
    // String INDEX.
    std::string_view glyph_name(unsigned glyph) const;

    // The hints of the font's Private DICT (none for a font the reader
    // does not take).
    const FontHints& font_hints() const { return hints_; }

    // The box of the glyph's points as FreeType places them.
    GlyphBound bound(unsigned glyph) const;
    // The glyph's outline as FreeType reads it (its advance left as it
    // was), with its stem hints and hint masks; false, with `outline`
    // undefined, where FreeType must read it:
    // a run not followed as FreeType follows it, points beyond the range
    // FreeType's 16.16 numbers hold, more points than its outlines hold.
    bool outline(unsigned glyph, GlyphOutline& outline) const;

private:
    // An INDEX of the table: where its items lie. Its offsets are read as
    // its items are (a font of thousands of glyphs reads a few of them).
    struct Index {
        std::size_t count = 0;
        const unsigned char* offsets = nullptr;  // count + 1 of offset_size bytes each
        unsigned offset_size = 0;
        std::size_t base = 0;        // where an offset counts from, in the table
        std::size_t table_size = 0;
        std::size_t offset(std::size_t i) const {
            const unsigned char* at = offsets + i * offset_size;
            std::size_t value = at[0];
            for (unsigned k = 1; k < offset_size; ++k) value = value << 8 | at[k];
            return base + value;
        }
        // Item k's bytes [from, to) in the table; false for an item beyond
        // the INDEX, or whose offsets run backwards or beyond the table.
        bool item(std::size_t k, std::size_t& from, std::size_t& to) const {
            if (k >= count) return false;
            from = offset(k);
            to = offset(k + 1);
            return from <= to && to <= table_size;
        }
    };
    std::optional<Index> read_index(std::size_t at, std::size_t* end) const;

    // The SID of each glyph from the charset at `at`; none when it is cut.
    void read_charset(std::size_t at);

    std::string_view cff_;
    bool usable_ = false;
    FontHints hints_;
    Index strings_;
    std::vector<uint16_t> sids_;  // by glyph; empty without a charset of the font's own
    Index charstrings_;
    Index global_subrs_;
    Index local_subrs_;
    template <typename Pen>
    friend class Type2Interpreter;
};

}  // namespace otfprep
