#include "inferred_zones.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

struct Box {
    const char* name;
    int16_t lly;
    int16_t ury;
};

// (lo, hi, top) of each zone, for comparing.
using Zones = std::vector<std::tuple<double, double, bool>>;

Zones zones_found(const std::vector<Box>& boxes, const kurvo::FontHints& hints, double unit = 1) {
    kurvo::GlyphList glyphs;
    for (const Box& b : boxes) {
        kurvo::GlyphRecord& record = glyphs.add_front();
        record.name = b.name;
        record.lly = b.lly;
        record.ury = b.ury;
        glyphs.index(record);
    }
    Zones zones;
    for (const kurvo::AlignmentZone& z : kurvo::inferred_zones(glyphs, hints, unit, 1000))
        zones.emplace_back(z.lo, z.hi, z.top);
    return zones;
}

// A Latin alphabet's boxes: x-height 450, capitals 700, round letters 12
// beyond both and 12 below the baseline (e's and s's tops a little lower).
const std::vector<Box> kLetters = {
    {"x", 0, 450}, {"z", 0, 450}, {"v", 0, 450}, {"u", -12, 450}, {"o", -12, 462}, {"e", -12, 460},
    {"c", -12, 462}, {"s", -12, 458}, {"H", 0, 700}, {"I", 0, 700}, {"E", 0, 700}, {"T", 0, 700},
    {"O", -12, 712}, {"C", -12, 712}, {"G", -12, 712}, {"S", -12, 714}};

TEST(InferredZones, TheZonesAFontLacksComeFromItsFlatAndRoundLetters) {
    kurvo::FontHints none;
    // Middles: the round tops 458 460 462 462 (lower middle 460), 712.
    EXPECT_EQ(zones_found(kLetters, none),
              (Zones{{-12, 0, false}, {450, 460, true}, {700, 712, true}}));

    // A font with the capitals' zone (within BlueFuzz of 700) and a
    // baseline zone gets the x-height's alone; in a font unit of 2 AFM units
    // its zones are read as twice their values.
    kurvo::FontHints capitals;
    capitals.blue_values = {-6, 0, 350, 356};
    EXPECT_EQ(zones_found(kLetters, capitals, 2), (Zones{{450, 460, true}}));

    // A zone it has that a found one would overlap (an ascender zone from
    // 455): the x-height's is left out.
    kurvo::FontHints ascenders;
    ascenders.blue_values = {-12, 0, 455, 470};
    EXPECT_EQ(zones_found(kLetters, ascenders), (Zones{{700, 712, true}}));
}

TEST(InferredZones, LettersThatShowNoSoundZoneGiveNone) {
    kurvo::FontHints none;
    // One flat letter is no x-height (it may be a swash); without round
    // letters the zones have no overshoot.
    EXPECT_EQ(zones_found({{"x", 0, 450}, {"H", 0, 700}, {"I", 0, 700}}, none),
              (Zones{{0, 0, false}, {700, 700, true}}));
    // Round letters 80 units (8% of the em) above the flat ones are no
    // overshoot: the zone is the flat height alone.
    EXPECT_EQ(zones_found({{"x", 0, 450}, {"z", 0, 450}, {"o", 0, 530}, {"e", 0, 530}}, none),
              (Zones{{0, 0, false}, {450, 450, true}}));
    // Small capitals for lower case: the "x-height" is the capitals'
    // height, and the capitals get no zone of their own.
    EXPECT_EQ(zones_found({{"x", 0, 700}, {"z", 0, 700}, {"H", 0, 700}, {"I", 0, 700}}, none),
              (Zones{{0, 0, false}, {700, 700, true}}));
    // Letters without ink above the baseline (a font of symbols under
    // letters' names): nothing.
    EXPECT_EQ(zones_found({{"x", 0, 0}, {"z", 0, 0}, {"H", 0, 0}, {"I", 0, 0}}, none), Zones{});
}

}  // namespace
