// The reader of the MATH table on tables put together byte by byte: the
// constants at their places, italic corrections, variants and assemblies
// through coverages of both formats, and every offset, count or coverage
// that leaves the table stopping the run with a message.
#include <gtest/gtest.h>

#include <functional>

#include "math_table.h"
#include "program_stop.h"

namespace {

using otfprep::MathConstant;
using otfprep::SfntView;

struct Bytes {
    std::string data;
    std::size_t here() const { return data.size(); }
    void u16(unsigned value) {
        data += static_cast<char>(value >> 8 & 0xFF);
        data += static_cast<char>(value & 0xFF);
    }
};

void set16(std::string& d, std::size_t at, unsigned value) {
    d[at] = static_cast<char>(value >> 8 & 0xFF);
    d[at + 1] = static_cast<char>(value & 0xFF);
}

// Header at 0; constants at 10 (214 bytes: constant i has the value
// 1000 + i); glyph info at 224, its italics at +8: glyph 4 has 60 (a
// coverage of format 1); variants at 246: glyphs 5 and 6 (a coverage of
// format 2) grow vertically, 5 into 7 (1200) and 8 (1800) with an assembly
// of 9 (bottom), 10 (extender) and 11 (top), 6 into nothing.
std::string math_table() {
    Bytes b;
    b.u16(1), b.u16(0), b.u16(10), b.u16(224), b.u16(246);
    for (unsigned i = 0; i < 4; ++i) b.u16(1000 + i);
    for (unsigned i = 4; i < 55; ++i) b.u16(1000 + i), b.u16(0);
    b.u16(1055);
    // Glyph info at 224: italics at +8, no others.
    b.u16(8), b.u16(0), b.u16(0), b.u16(0);
    b.u16(8), b.u16(1), b.u16(60), b.u16(0);  // italics: coverage at +8, one value
    b.u16(1), b.u16(1), b.u16(4);             // coverage format 1: glyph 4
    // Variants at 246 (+0): overlap, vertical coverage at +14, none
    // horizontal, 2 and 0 constructions, at +24 and +0 (none).
    b.u16(20), b.u16(14), b.u16(0), b.u16(2), b.u16(0), b.u16(24), b.u16(0);
    b.u16(2), b.u16(1), b.u16(5), b.u16(6), b.u16(0);  // coverage format 2: glyphs 5 and 6 from index 0
    // Construction at +24: assembly at +12, two variants.
    b.u16(12), b.u16(2), b.u16(7), b.u16(1200), b.u16(8), b.u16(1800);
    // Assembly at +36: italics record, three parts.
    b.u16(0), b.u16(0), b.u16(3);
    for (const unsigned glyph : {9u, 10u, 11u}) b.u16(glyph), b.u16(0), b.u16(0), b.u16(500), b.u16(glyph == 10 ? 1 : 0);
    return b.data;
}

otfprep::MathTable read(const std::string& bytes) {
    return otfprep::read_math_table(SfntView(bytes, "f.otf", "MATH table"));
}

TEST(MathTable, ReadsConstantsItalicsVariantsAndAssemblies) {
    const std::string bytes = math_table();
    ASSERT_EQ(bytes.size(), 246u + 24 + 12 + 36);
    const otfprep::MathTable math = read(bytes);
    EXPECT_EQ(math.constant(MathConstant::ScriptPercentScaleDown), 1000);
    EXPECT_EQ(math.constant(MathConstant::DisplayOperatorMinHeight), 1003);
    EXPECT_EQ(math.constant(MathConstant::MathLeading), 1004);
    EXPECT_EQ(math.constant(MathConstant::FractionRuleThickness), 1038);
    EXPECT_EQ(math.constant(MathConstant::RadicalKernAfterDegree), 1054);
    EXPECT_EQ(math.constant(MathConstant::RadicalDegreeBottomRaisePercent), 1055);
    EXPECT_EQ(math.italic_corrections, (std::map<otfprep::GlyphId, long>{{4, 60}}));
    ASSERT_EQ(math.vertical.size(), 1u);  // glyph 6's construction offset is 0
    const otfprep::MathConstruction& paren = math.vertical.at(5);
    ASSERT_EQ(paren.variants.size(), 2u);
    EXPECT_EQ(paren.variants[1].glyph, 8);
    EXPECT_EQ(paren.variants[1].advance, 1800);
    ASSERT_EQ(paren.parts.size(), 3u);
    EXPECT_EQ(paren.parts[0].glyph, 9);
    EXPECT_FALSE(paren.parts[0].extender);
    EXPECT_TRUE(paren.parts[1].extender);
    EXPECT_TRUE(math.horizontal.empty());
}

TEST(MathTable, OffsetsAndCountsBeyondTheTableStopTheRun) {
    const std::string base = "! f.otf is cut or corrupt: its MATH table ";
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        std::string message;
    };
    const Case cases[] = {
        {"cut in the constants", [](std::string& d) { d.resize(100); },
         base + "is read at byte 102 (2 bytes) past the end of its 100 bytes"},
        {"part count past the end", [](std::string& d) { set16(d, 246 + 36 + 4, 4); },
         base + "is read at byte 318 (2 bytes) past the end of its 318 bytes"},
        {"variant count past the end", [](std::string& d) { set16(d, 246 + 24 + 2, 20); },
         base + "is read at byte 318 (2 bytes) past the end of its 318 bytes"},
        {"coverage of unknown format", [](std::string& d) { set16(d, 246 + 14, 3); },
         base + "has a coverage of unknown format 3"},
        {"ranges out of order", [](std::string& d) { set16(d, 246 + 14 + 8, 1); },
         base + "has a coverage whose ranges are out of order"},
        {"another version", [](std::string& d) { set16(d, 0, 2); }, base + "has the unknown version 2"},
        {"variants past the end", [](std::string& d) { set16(d, 8, 5000); },
         base + "is read at byte 5000 (0 bytes) past the end of its 318 bytes"},
    };
    for (const Case& c : cases) {
        std::string bytes = math_table();
        c.damage(bytes);
        try {
            read(bytes);
            ADD_FAILURE() << c.what << ": no stop";
        } catch (const ProgramStop& stop) {
            EXPECT_EQ(stop.status(), 1) << c.what;
            EXPECT_EQ(stop.console_text(), "\n" + c.message + "\n") << c.what;
        }
    }
}

}  // namespace
