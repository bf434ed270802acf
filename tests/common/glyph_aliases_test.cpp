// The table of alternative glyph names: it covers every name that the
// standard configurations give a code, its alternatives come in the order
// they are tried, and no alternative could stand for two configured glyphs.
// (tests/common/glyph_aliases_agl_test.py checks its Unicode values against
// fontTools' copy of the Adobe Glyph List.)
#include "glyph_aliases.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

using glyph_aliases::alternative_names;

std::set<std::string> configured_names(const std::string& file) {
    std::ifstream in(std::string(KIT_SOURCE_DIR) + "/cfg/" + file);
    std::set<std::string> names;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key, code, semicolon, n, name;
        if ((words >> key >> code >> semicolon >> n >> name) && key == "C" && n == "N") names.insert(name);
    }
    return names;
}

TEST(GlyphAliases, AlternativesInTheOrderTheyAreTried) {
    const std::map<std::string, std::vector<std::string>> cases = {
        {"ff", {"f_f", "uniFB00", "uFB00"}},
        {"ffi", {"f_f_i", "uniFB03", "uFB03"}},
        {"grave", {"asciigrave", "uni0060", "u0060"}},
        {"dieresis", {"asciidieresis", "uni00A8", "u00A8"}},
        {"Delta", {"uni0394", "u0394", "uni2206", "u2206"}},
        {"Omega", {"uni03A9", "u03A9", "uni2126", "u2126"}},
        {"dotlessj", {"uni0237", "u0237", "uniF6BE", "uF6BE"}},
        {"Tcommaaccent", {"Tcedilla", "uni0162", "u0162"}},
        {"A", {"uni0041", "u0041"}},
        {"compwordmark", {}},
        {"nosuchglyph", {}},
        {"f_f", {}},  // the table goes from configured names to others only
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(alternative_names(name), expected) << name;
}

TEST(GlyphAliases, EveryConfiguredNameIsInTheTable) {
    std::set<std::string> table;
    for (const auto& glyph : glyph_aliases::named_glyphs()) EXPECT_TRUE(table.insert(glyph.name).second) << glyph.name;
    for (const char* file : {"textext.cfg", "cork.cfg"}) {
        const std::set<std::string> configured = configured_names(file);
        EXPECT_GT(configured.size(), 100u) << file;
        for (const std::string& name : configured) EXPECT_EQ(table.count(name), 1u) << name << " of " << file;
    }
}

TEST(GlyphAliases, NoAlternativeCouldStandForTwoGlyphs) {
    std::set<std::string> configured;
    for (const auto& glyph : glyph_aliases::named_glyphs()) configured.insert(glyph.name);
    std::map<std::string, std::string> owner;
    for (const auto& glyph : glyph_aliases::named_glyphs()) {
        for (const std::string& alternative : alternative_names(glyph.name)) {
            EXPECT_EQ(configured.count(alternative), 0u) << alternative << " of " << glyph.name;
            const auto [at, added] = owner.emplace(alternative, glyph.name);
            EXPECT_TRUE(added) << alternative << " of " << glyph.name << " and of " << at->second;
        }
    }
}

// The way back from an alternative name to its glyph, for every
// alternative of the table, and none for names that only look like one.
TEST(GlyphAliases, EveryAlternativeLeadsBackToItsGlyph) {
    for (const auto& glyph : glyph_aliases::named_glyphs()) {
        EXPECT_EQ(glyph_aliases::named_glyph(glyph.name), &glyph) << glyph.name;
        EXPECT_EQ(glyph_aliases::glyph_of_alternative(glyph.name), nullptr) << glyph.name;
        for (const std::string& alternative : alternative_names(glyph.name))
            EXPECT_EQ(glyph_aliases::glyph_of_alternative(alternative), &glyph) << alternative << " of " << glyph.name;
    }
    // uni00E9 and u00E9 are eacute's; these are not as hex_name writes them,
    // or name no glyph of the table.
    for (const char* name : {"uni00e9", "uniE9", "uni000E9", "u000E9", "u00E", "uni00E9x", "u00E9 ", "uni", "u", "",
                             "U00E9", "uni4E00", "u4E00", "u1F600", "uni1F600", "f_f_f", "ascii", "nosuchglyph"}) {
        EXPECT_EQ(glyph_aliases::glyph_of_alternative(name), nullptr) << name;
        if (std::string(name) != "u") {  // the letter u is a glyph of the table
            EXPECT_EQ(glyph_aliases::named_glyph(name), nullptr) << name;
        }
    }
    const auto* eacute = glyph_aliases::named_glyph("eacute");
    ASSERT_NE(eacute, nullptr);
    EXPECT_EQ(glyph_aliases::glyph_of_alternative("uni00E9"), eacute);
    EXPECT_EQ(glyph_aliases::glyph_of_alternative("u00E9"), eacute);
}

}  // namespace
