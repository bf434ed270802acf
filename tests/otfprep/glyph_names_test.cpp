// A font's glyph names as otfprep keeps them (one per glyph, the first of
// two alike keeps it) and the glyphs a configuration asks for, found from
// the names asked for: by their own names, by their alternative names
// (uniXXXX, uXXXX, the list's other names) and, where the font lacks an
// accented letter asked for, every accented letter of the font.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "glyph_names.h"
#include "otfprep_main.h"

namespace {

using otfprep::GlyphId;
using otfprep::GlyphNames;

GlyphNames names_of(const std::vector<std::string>& names) {
    GlyphNames result(static_cast<unsigned>(names.size()));
    for (std::size_t g = 0; g < names.size(); ++g) result.give(static_cast<GlyphId>(g), names[g]);
    return result;
}

TEST(GlyphNames, EachNameOnceTheFirstGlyphKeepsIt) {
    GlyphNames names(5);
    EXPECT_TRUE(names.give(0, ".notdef"));
    EXPECT_TRUE(names.give(1, "A"));
    EXPECT_FALSE(names.give(2, "A"));  // taken by glyph 1
    EXPECT_FALSE(names.give(1, "B"));  // glyph 1 has its name
    EXPECT_FALSE(names.give(3, ""));
    EXPECT_TRUE(names.give(2, "A.alt"));
    EXPECT_EQ(names[1], "A");
    EXPECT_EQ(names[2], "A.alt");
    EXPECT_FALSE(names.has_name(3));
    EXPECT_EQ(names[3], "");
    EXPECT_EQ(names.find("A"), GlyphId{1});
    EXPECT_EQ(names.find("A.alt"), GlyphId{2});
    EXPECT_FALSE(names.find("B"));
    EXPECT_FALSE(names.find(""));  // a glyph without a name is found by none
    EXPECT_TRUE(names.taken(".notdef"));
}

// Thousands of names, many alike but for their ends, as fonts of many
// glyphs have them: every one found again at its glyph, none in its place.
TEST(GlyphNames, ManyNamesAreFoundAtTheirGlyphs) {
    constexpr unsigned kCount = 6000;
    GlyphNames names(kCount);
    for (unsigned g = 0; g < kCount; ++g)
        ASSERT_TRUE(names.give(static_cast<GlyphId>(g), "uni" + std::to_string(10000 + g)));
    for (unsigned g = 0; g < kCount; ++g) {
        EXPECT_EQ(names.find("uni" + std::to_string(10000 + g)), GlyphId(g));
        EXPECT_EQ(names[g], "uni" + std::to_string(10000 + g));
    }
    EXPECT_FALSE(names.find("uni" + std::to_string(10000 + kCount)));
}

struct WantedCase {
    const char* what;
    std::vector<std::string> configured;
    std::vector<std::string> font;
    std::set<std::string> wanted;
};

const WantedCase kWantedCases[] = {
    {"own names and StandardEncoding's",
     {"A", "eacute"},
     {".notdef", "A", "eacute", "B", "xyz", "a.sc"},
     {"A", "eacute", "B"}},
    {"alternative names of configured glyphs",
     {"ff", "eacute", "grave", "dotlessj"},
     {".notdef", "f_f", "uni00E9", "asciigrave", "uni0237", "uni0060"},
     {"f_f", "uni00E9", "asciigrave", "uni0237", "uni0060"}},
    {"StandardEncoding's names by their own names only",
     {"A"},
     {".notdef", "A", "uni0060", "asciigrave", "grave.alt"},
     {"A"}},
    {"uXXXX and names not as the list writes them",
     {"eacute"},
     {".notdef", "u00E9", "uni00e9", "uniE9"},
     {"u00E9"}},
    {"a missing accented letter: every accented letter of the font",
     {"A", "Aacute"},
     {".notdef", "A", "Eacute", "ecircumflex", "acute", "e"},
     {"A", "Eacute", "ecircumflex", "acute", "e"}},
    {"an accented letter the font has: no others",
     {"A", "Eacute"},
     {".notdef", "A", "Eacute", "ecircumflex", "acute", "E"},
     {"A", "Eacute", "acute", "E"}},
};

TEST(WantedGlyphNames, FromTheNamesAskedForToTheFontsGlyphs) {
    for (const WantedCase& c : kWantedCases) {
        const GlyphNames names = names_of(c.font);
        const std::vector<bool> wanted = otfprep::wanted_glyph_names(c.configured, names);
        ASSERT_EQ(wanted.size(), c.font.size()) << c.what;
        std::set<std::string> got;
        for (std::size_t g = 0; g < wanted.size(); ++g)
            if (wanted[g]) got.insert(c.font[g]);
        EXPECT_EQ(got, c.wanted) << c.what;
    }
}

}  // namespace
