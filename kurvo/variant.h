// A variant of the font that kurvo writes instead of the font itself:
// slanted and extended as a whole (afm2tfm's -s and -e), and with italic
// corrections as afm2tfm computes them. The outlines are transformed by
// METAFONT (currenttransform); the metrics here.
#pragma once

#include <cmath>
#include <cstdint>

namespace kurvo {

struct Variant {
    double slant = 0;   // added to the font's own slant: x becomes x + slant * y
    double extend = 1;  // x becomes extend * x
    bool italic_corrections = false;

    bool transforms() const { return slant != 0 || extend != 1; }

    // A horizontal length of the AFM (a width, a kern, the space) as the
    // variant has it: extended and rounded to a whole unit.
    double length(double afm_length) const {
        return extend == 1 ? afm_length : std::floor(extend * afm_length + 0.5);
    }

    // What the glyph's ink stands out to the right of its advance, with the
    // variant's transformation of its upper right corner; 0 when it does not.
    double italic_correction(double width, double urx, double ury) const {
        if (!italic_corrections) return 0;
        const double right = std::floor(extend * urx + slant * ury + 0.5);
        return std::max(0.0, right - length(width));
    }
};

}  // namespace kurvo
