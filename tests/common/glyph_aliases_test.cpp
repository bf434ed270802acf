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

}  // namespace
