#include "inferred_zones.h"

#include <algorithm>
#include <optional>
#include <string>

namespace kurvo {

namespace {

// The middle of the heights (tops, or bottoms) of those glyphs the font
// has, the lower of the two middle ones for an even count; none without
// two such glyphs (one letter may be a swash or a symbol in its place).
std::optional<double> middle_height(const GlyphList& glyphs, const char* names, bool top) {
    std::vector<double> heights;
    for (const char* c = names; *c != '\0'; ++c) {
        const GlyphRecord* record = glyphs.find(std::string_view(c, 1));
        // A glyph whose box reaches no height above the baseline draws nothing
        // that shows a zone (an empty box is 0 0 0 0).
        if (record == nullptr || record->ury <= 0) continue;
        heights.push_back(top ? record->ury : record->lly);
    }
    if (heights.size() < 2) return std::nullopt;
    std::sort(heights.begin(), heights.end());
    return heights[(heights.size() - 1) / 2];
}

class ZoneFinder {
public:
    ZoneFinder(const FontHints& hints, double unit, double em) : fuzz_(hints.blue_fuzz * unit), em_(em) {
        // The first pair of BlueValues is the baseline's zone, the others top
        // zones; OtherBlues are bottom zones.
        for (std::size_t k = 0; k + 1 < hints.blue_values.size(); k += 2)
            zones_.push_back({hints.blue_values[k] * unit, hints.blue_values[k + 1] * unit, k > 0});
        for (std::size_t k = 0; k + 1 < hints.other_blues.size(); k += 2)
            zones_.push_back({hints.other_blues[k] * unit, hints.other_blues[k + 1] * unit, false});
    }

    // A zone from the flat height and the overshoot beyond it (above a top
    // zone's flat edge, below a bottom one's), unless a zone holds the flat
    // height or the found one would overlap one.
    void add(double flat, std::optional<double> round, bool top) {
        double overshoot = round ? (top ? *round - flat : flat - *round) : 0;
        if (overshoot < 0 || overshoot > 0.05 * em_) overshoot = 0;
        const AlignmentZone zone{top ? flat : flat - overshoot, top ? flat + overshoot : flat, top};
        for (const AlignmentZone& z : zones_) {
            if (z.top == top && flat >= z.lo - fuzz_ && flat <= z.hi + fuzz_) return;
            if (zone.lo <= z.hi + 2 * fuzz_ + 1 && zone.hi >= z.lo - 2 * fuzz_ - 1) return;
        }
        zones_.push_back(zone);
        found_.push_back(zone);
    }

    std::vector<AlignmentZone> found() const { return found_; }

private:
    double fuzz_;
    double em_;
    std::vector<AlignmentZone> zones_;  // the font's and those found
    std::vector<AlignmentZone> found_;
};

}  // namespace

std::vector<AlignmentZone> inferred_zones(const GlyphList& glyphs, const FontHints& hints, double unit, double em) {
    ZoneFinder finder(hints, unit, em);
    const std::optional<double> round_bottom = middle_height(glyphs, "oecsOCGS", false);
    if (middle_height(glyphs, "xzvwuHIETZ", true)) finder.add(0, round_bottom, false);
    const std::optional<double> x_height = middle_height(glyphs, "xzvwu", true);
    if (x_height && *x_height < 0.9 * em) finder.add(*x_height, middle_height(glyphs, "oecs", true), true);
    const std::optional<double> cap_height = middle_height(glyphs, "HIETZ", true);
    if (cap_height && *cap_height < em && (!x_height || *cap_height > *x_height))
        finder.add(*cap_height, middle_height(glyphs, "OCGS", true), true);
    return finder.found();
}

}  // namespace kurvo
