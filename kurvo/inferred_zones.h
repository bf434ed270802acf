// Alignment zones that a font's hints lack, found from its letters' boxes.
//
// Many converted fonts have no BlueValues at all (cm-super's siblings made
// by mftrace, the drm and dozenal fonts), or a zone for the capitals and
// none for the x-height (NimbusMonoPS-BoldItalic). Their hinted form then
// has nothing that puts the tops of x, o, n, e and s on one row: each
// lands where its own stems and rounding take it. The zones are found as
// the font's designer would have drawn them: the flat height of letters
// with flat tops (x z v w u; H I E T Z) and the overshoot of the round
// ones (o e c s; O C G S), and the baseline with the round letters'
// overshoot below it.
#pragma once

#include <vector>

#include "afm_reader.h"
#include "font_program_reader.h"

namespace kurvo {

struct AlignmentZone {
    double lo = 0;
    double hi = 0;
    bool top = false;  // a top zone (its flat edge is lo), else a bottom one (flat edge hi)
};

// The zones, in the AFM's unit, for the baseline, the x-height and the
// capitals' height that no zone of `hints` holds (the flat height within
// BlueFuzz); none where the letters that show it are missing or disagree
// with a sound zone (an overshoot of more than 5% of the em, an x-height
// not below the capitals'). A found zone never overlaps a zone of the font.
// `unit`: the AFM's units per font unit (hints are in font units); `em`: the
// em in the AFM's unit.
std::vector<AlignmentZone> inferred_zones(const GlyphList& glyphs, const FontHints& hints, double unit, double em);

}  // namespace kurvo
