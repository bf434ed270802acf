// A variant of the font that kurvo writes instead of the font itself:
// slanted and extended as a whole (afm2tfm's -s and -e), emboldened (the
// outline drawn with a round pen), and with italic corrections as afm2tfm
// computes them. The outlines are transformed by METAFONT
// (currenttransform, and fill redefined to draw with the pen); the metrics
// here.
#pragma once

#include <cmath>
#include <cstdint>

namespace kurvo {

struct Variant {
    double slant = 0;   // added to the font's own slant: x becomes x + slant * y
    double extend = 1;  // x becomes extend * x
    bool italic_corrections = false;
    double embolden = 0;  // the pen's diameter in AFM units: glyphs grow by it, half on each side

    bool transforms() const { return slant != 0 || extend != 1 || embolden != 0; }

    // A horizontal length of the AFM (a width, a kern, the space) as the
    // variant has it: extended and rounded to a whole unit.
    double length(double afm_length) const {
        return extend == 1 ? afm_length : std::floor(extend * afm_length + 0.5);
    }

    // A character's advance: its width as long as the variant has it, and
    // the pen's diameter.
    double advance(double afm_width) const { return length(afm_width) + std::floor(embolden + 0.5); }

    // A height or a depth: the pen adds its radius.
    double height(double afm_height) const { return embolden == 0 ? afm_height : afm_height + embolden / 2; }

    // What the glyph's ink stands out to the right of its advance, with the
    // variant's transformation of its upper right corner; 0 when it does not.
    // (The pen moves the ink right by its radius and widens it by as much
    // again: the advance grows by the same.)
    double italic_correction(double width, double urx, double ury) const {
        if (!italic_corrections) return 0;
        const double right = std::floor(extend * urx + slant * ury + 0.5);
        return std::max(0.0, right - length(width));
    }
};

}  // namespace kurvo
