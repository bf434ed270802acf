// How a glyph name falls apart into the glyphs it can be made of: the Adobe
// Glyph List's names of accented letters (Ccaron is C and caron), the
// f-ligatures and SS side by side, dcroat, dotlessj and perthousandzero
// from their letters, and TeX's own glyphs (hyphenchar, compwordmark,
// visiblespace). kurvofont composes a configured glyph that a
// font lacks from these parts; otfprep keeps the parts in the glyphs it lists.
#pragma once

#include <optional>
#include <string>

namespace glyph_parts {

struct Decomposition {
    enum class Kind {
        kAccentAbove,   // Ccaron: the accent over the letter
        kAccentBelow,   // Aogonek, Scedilla
        kApostrophe,    // dcaron, lcaron, tcaron, Lcaron: the caron as an apostrophe after the letter
        kSideBySide,    // ff (f f), ffi (f fi), ffl (f fl), SS (S S)
        kCopy,          // hyphenchar: the hyphen itself
        kEmpty,         // compwordmark: nothing, of width 0
        kVisibleSpace,  // a drawn open box
        kBar,           // dcroat: d with the hyphen as a bar across its stem
        kWithoutDot,    // dotlessj: j without the contour of its dot
        kScaled,        // perthousandzero: the zero scaled to the rings of the percent sign
    };
    Kind kind;
    std::string base;
    std::string part;  // the accent, the second glyph, the bar, or the glyph that sets the scale; empty
                       // for kCopy, kEmpty, kVisibleSpace, kWithoutDot

    bool is_accent() const { return kind == Kind::kAccentAbove || kind == Kind::kAccentBelow; }
};

// The decomposition of a glyph name, or none.
std::optional<Decomposition> decompose(const std::string& name);

}  // namespace glyph_parts
