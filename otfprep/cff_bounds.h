// The box of all points of a glyph of a CFF font (its control points
// included), read from the charstrings without FreeType. The curves of a
// glyph lie within the box of their points, so it bounds the glyph's exact
// box: otfprep reads the glyphs it does not list this way, a few times
// faster than FreeType loads them, and has FreeType read only those whose
// bound could widen the font's box.
//
// It follows a subset of Type 2 charstrings: the path and hint operators,
// subroutines and flex. A glyph that uses anything else (seac's endchar, the
// arithmetic operators) or whose data do not hold together gets no bound,
// and a font it does not take (CFF2, a CID-keyed font, a FontMatrix of its
// own) gives none: FreeType then reads the glyph. It never stops the run:
// what FreeType refuses, FreeType refuses.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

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

class CffBounds {
public:
    // `cff` is the font's CFF table; `units_per_em` the head table's.
    CffBounds(std::string_view cff, long units_per_em);

    // False for a font whose charstrings this reader does not take.
    bool usable() const { return usable_; }
    GlyphBound bound(unsigned glyph) const;

private:
    // An INDEX of the table: where its items lie.
    struct Index {
        std::size_t count = 0;
        std::vector<std::size_t> offsets;  // count + 1, absolute in the table
    };
    std::optional<Index> read_index(std::size_t at, std::size_t* end) const;

    std::string_view cff_;
    bool usable_ = false;
    Index charstrings_;
    Index global_subrs_;
    Index local_subrs_;
    friend class Type2Bounds;
};

}  // namespace otfprep
