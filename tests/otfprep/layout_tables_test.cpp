// The reader of GPOS, GSUB and kern on tables put together byte by byte:
// what it finds in an intact table, and that every offset or count that
// points past the table stops the run with a message naming the file and
// the table, instead of reading outside it.
#include <gtest/gtest.h>

#include <functional>

#include "layout_tables.h"
#include "program_stop.h"

namespace {

using otfprep::GlyphSet;
using otfprep::KernPairs;
using otfprep::SfntView;

// Big-endian bytes with places to fill in later.
struct Bytes {
    std::string data;
    std::size_t here() const { return data.size(); }
    void u16(unsigned value) {
        data += static_cast<char>(value >> 8 & 0xFF);
        data += static_cast<char>(value & 0xFF);
    }
    void tag(const char* t) { data.append(t, 4); }
    void set16(std::size_t at, unsigned value) {
        data[at] = static_cast<char>(value >> 8 & 0xFF);
        data[at + 1] = static_cast<char>(value & 0xFF);
    }
};

// Places in the GPOS table below that the cases change.
struct Places {
    std::size_t feature_lookup_index;
    std::size_t coverage_format;
    std::size_t pair_set_offset;
};

// A GPOS table: script latn with feature kern, one lookup of pair
// adjustment format 1: glyph 5 followed by glyph 7 moves by -50.
std::string pair_gpos(Places& places) {
    Bytes b;
    b.u16(1), b.u16(0), b.u16(10), b.u16(30), b.u16(44);  // header: script, feature and lookup lists
    // Script list at 10: latn at 18; its default language system at 22.
    b.u16(1), b.tag("latn"), b.u16(8);
    b.u16(4), b.u16(0);                           // script: default language system at +4, no others
    b.u16(0), b.u16(0xFFFF), b.u16(1), b.u16(0);  // language system: feature 0
    // Feature list at 30: kern at 38.
    b.u16(1), b.tag("kern"), b.u16(8);
    b.u16(0), b.u16(1);
    places.feature_lookup_index = b.here();
    b.u16(0);
    // Lookup list at 44: one lookup at 48, its subtable at 56.
    b.u16(1), b.u16(4);
    b.u16(2), b.u16(0), b.u16(1), b.u16(8);
    // Pair adjustment format 1 at 56: coverage at +12, value format 4 (XAdvance), one pair set at +18.
    b.u16(1), b.u16(12), b.u16(4), b.u16(0), b.u16(1);
    places.pair_set_offset = b.here();
    b.u16(18);
    places.coverage_format = b.here();
    b.u16(1), b.u16(1), b.u16(5);  // coverage: glyph 5
    b.u16(1), b.u16(7), b.u16(static_cast<unsigned>(-50) & 0xFFFF);  // pair set: glyph 7, -50
    return b.data;
}

KernPairs kerning_of(const std::string& gpos) {
    const SfntView table(gpos, "t.otf", "GPOS table");
    const GlyphSet glyphs({5, 7});
    return otfprep::gpos_pair_kerning(table, otfprep::feature_lookups(table, "kern").lookups, glyphs);
}

TEST(LayoutTables, PairKerningOfAnIntactTable) {
    Places places{};
    const std::string gpos = pair_gpos(places);
    EXPECT_EQ(kerning_of(gpos), (KernPairs{{{5, 7}, -50}}));
    // Glyphs outside the set asked about give nothing.
    const SfntView table(gpos, "t.otf", "GPOS table");
    EXPECT_TRUE(otfprep::gpos_pair_kerning(table, {0}, GlyphSet({5, 8})).empty());
}

TEST(LayoutTables, OffsetsAndCountsPastTheTableStopTheRun) {
    struct Case {
        const char* what;
        std::function<void(std::string&, const Places&)> damage;
        std::string message;
    };
    const auto set16 = [](std::string& data, std::size_t at, unsigned value) {
        Bytes b{data};
        b.set16(at, value);
        data = b.data;
    };
    const std::string base = "! t.otf is cut or corrupt: its GPOS table ";
    const Case cases[] = {
        {"pair set offset past the end",
         [&](std::string& d, const Places& p) { set16(d, p.pair_set_offset, 0xFFF0); },
         base + "is read at byte 65576 (0 bytes) past the end of its 80 bytes"},
        {"lookup index past the lookup list",
         [&](std::string& d, const Places& p) { set16(d, p.feature_lookup_index, 9); },
         base + "names lookup 9 of 1"},
        {"coverage of an unknown format",
         [&](std::string& d, const Places& p) { set16(d, p.coverage_format, 9); },
         base + "has a coverage of unknown format 9"},
        {"table cut inside the lookup", [](std::string& d, const Places&) { d.resize(60); },
         base + "is read at byte 68 (0 bytes) past the end of its 60 bytes"},  // the coverage it points to
        {"lookup list offset past the end", [&](std::string& d, const Places&) { set16(d, 8, 4000); },
         base + "is read at byte 4000 (0 bytes) past the end of its 80 bytes"},
    };
    for (const Case& c : cases) {
        Places places{};
        std::string gpos = pair_gpos(places);
        ASSERT_EQ(gpos.size(), 80u);
        c.damage(gpos, places);
        try {
            kerning_of(gpos);
            ADD_FAILURE() << c.what << ": no stop";
        } catch (const ProgramStop& stop) {
            EXPECT_EQ(stop.status(), 1) << c.what;
            EXPECT_EQ(stop.console_text(), "\n" + c.message + "\n") << c.what;
        }
    }
}

// Apple's kern table (version 1, 32-bit header): a horizontal format 0
// subtable counts; a cross-stream one does not.
TEST(LayoutTables, AppleKernTable) {
    Bytes b;
    b.u16(1), b.u16(0), b.u16(0), b.u16(2);  // version 1.0, two subtables
    for (const unsigned coverage : {0x0000u, 0x4000u}) {
        b.u16(0), b.u16(28);                // length 28
        b.u16(coverage), b.u16(0);          // format 0; tuple index
        b.u16(2), b.u16(12), b.u16(1), b.u16(0);
        b.u16(5), b.u16(7), b.u16(static_cast<unsigned>(-20) & 0xFFFF);
        b.u16(7), b.u16(5), b.u16(15);
    }
    const SfntView kern(b.data, "t.ttf", "kern table");
    EXPECT_EQ(otfprep::kern_table_pairs(kern, GlyphSet({5, 7})), (KernPairs{{{5, 7}, -20}, {{7, 5}, 15}}));
}

}  // namespace
