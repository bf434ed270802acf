// The reader of GPOS, GSUB and kern on tables put together byte by byte:
// what it finds in an intact table, and that every offset or count that
// points past the table stops the run with a message naming the file and
// the table, instead of reading outside it.
#include <gtest/gtest.h>

#include <functional>
#include <map>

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

// The pair adjustments among `glyphs`, every first glyph's row after the other.
KernPairs gpos_pairs(const SfntView& table, const std::vector<uint16_t>& lookups, const GlyphSet& glyphs) {
    KernPairs pairs;
    otfprep::visit_gpos_pair_rows(table, lookups, glyphs, {},
                                  [&pairs](const KernPairs& row) { pairs.insert(pairs.end(), row.begin(), row.end()); });
    return pairs;
}

KernPairs kerning_of(const std::string& gpos) {
    const SfntView table(gpos, "t.otf", "GPOS table");
    return gpos_pairs(table, otfprep::feature_lookups(table, "kern").lookups, GlyphSet({5, 7}));
}

TEST(LayoutTables, PairKerningOfAnIntactTable) {
    Places places{};
    const std::string gpos = pair_gpos(places);
    EXPECT_EQ(kerning_of(gpos), (KernPairs{{{5, 7}, -50}}));
    // Glyphs outside the set asked about give nothing.
    const SfntView table(gpos, "t.otf", "GPOS table");
    EXPECT_TRUE(gpos_pairs(table, {0}, GlyphSet({5, 8})).empty());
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


// One lookup of two single substitution subtables: glyph 5 by +100 (format
// 1), then glyphs 5 and 6 to 20 and 21 (format 2). The first subtable that
// covers a glyph decides it, even where its result lies outside the set
// asked about; a second lookup then works on what the first made.
TEST(LayoutTables, SingleSubstitutionsFirstSubtableWins) {
    Bytes b;
    b.u16(1), b.u16(0), b.u16(10), b.u16(12), b.u16(14);  // header: empty script and feature lists
    b.u16(0), b.u16(0);
    b.u16(2), b.u16(6), b.u16(46);                      // lookup list at 14: lookups at 20 and 60
    b.u16(1), b.u16(0), b.u16(2), b.u16(10), b.u16(22);  // lookup 0 at 20: type 1, subtables at 30 and 42
    b.u16(1), b.u16(6), b.u16(100);                      // format 1 at 30: coverage at +6, +100
    b.u16(1), b.u16(1), b.u16(5);                        // coverage: 5
    b.u16(2), b.u16(10), b.u16(2), b.u16(20), b.u16(21);  // format 2 at 42: coverage at +10, to 20 and 21
    b.u16(1), b.u16(2), b.u16(5), b.u16(6);              // coverage: 5, 6
    ASSERT_EQ(b.here(), 60u);
    b.u16(1), b.u16(0), b.u16(1), b.u16(8);              // lookup 1 at 60: type 1, subtable at 68
    b.u16(1), b.u16(6), b.u16(2);                        // format 1 at 68: coverage at +6, +2
    b.u16(1), b.u16(1), b.u16(21);                       // coverage: 21
    const SfntView gsub(b.data, "t.otf", "GSUB table");
    using Map = std::map<otfprep::GlyphId, otfprep::GlyphId>;
    EXPECT_EQ(otfprep::gsub_single_substitutions(gsub, {0}, GlyphSet({5, 6, 7})), (Map{{5, 105}, {6, 21}}));
    EXPECT_EQ(otfprep::gsub_single_substitutions(gsub, {0, 1}, GlyphSet({5, 6, 7})), (Map{{5, 105}, {6, 23}}));
}


// A GDEF table (version 1.3) whose item variation store has one axis, two
// regions (0 to 1 peaking at 1; -1 to 0 peaking at -1) and one item with
// the deltas -100 (a word) and 40 (a byte) for them.
std::string variation_gdef() {
    Bytes b;
    const auto u32 = [&b](unsigned long value) { b.u16(value >> 16 & 0xFFFF), b.u16(value & 0xFFFF); };
    b.u16(1), b.u16(3), b.u16(0), b.u16(0), b.u16(0), b.u16(0), b.u16(0);  // no class, attach, caret, mark tables
    u32(18);                                                              // the store at 18
    b.u16(1), u32(12), b.u16(1), u32(28);                                // format 1: regions at +12, data at +28
    b.u16(1), b.u16(2);                                                   // one axis, two regions
    b.u16(0), b.u16(0x4000), b.u16(0x4000);                               // 0, 1, 1
    b.u16(0xC000), b.u16(0xC000), b.u16(0);                               // -1, -1, 0
    b.u16(1), b.u16(1), b.u16(2), b.u16(0), b.u16(1);                     // one item, one word delta, regions 0 and 1
    b.u16(static_cast<unsigned>(-100) & 0xFFFF);
    b.data += static_cast<char>(40);
    return b.data;
}

std::string variation_index(unsigned outer, unsigned inner, unsigned format = 0x8000) {
    Bytes b;
    b.u16(outer), b.u16(inner), b.u16(format);
    return b.data;
}

TEST(LayoutTables, VariationDeltasAtAnInstance) {
    const std::string gdef = variation_gdef();
    const std::string index = variation_index(0, 0);
    struct Case {
        double coordinate;
        long delta;
    };
    // Between start and peak the region's delta counts in proportion; the
    // sum is rounded to the nearest unit.
    const Case cases[] = {{0, 0}, {0.6, -60}, {1, -100}, {0.25, -25}, {0.004, 0}, {-0.5, 20}, {-1, 40}};
    for (const Case& c : cases) {
        const otfprep::VariationDeltas deltas(SfntView(gdef, "t.ttf", "GDEF table"), {c.coordinate});
        EXPECT_EQ(deltas.delta(SfntView(index, "t.ttf", "GPOS table")), c.delta) << c.coordinate;
    }
    const otfprep::VariationDeltas at_peak(SfntView(gdef, "t.ttf", "GDEF table"), {1});
    // A Device table of sizes adds nothing; nor does a font without a store.
    const std::string sizes = variation_index(12, 14, 1);
    EXPECT_EQ(at_peak.delta(SfntView(sizes, "t.ttf", "GPOS table")), 0);
    EXPECT_EQ(otfprep::VariationDeltas().delta(SfntView(index, "t.ttf", "GPOS table")), 0);

    // Indices past the store stop the run.
    const std::pair<std::string, std::string> bad[] = {
        {variation_index(3, 0), "! t.ttf is cut or corrupt: its GDEF table has a variation index 3 past its item data"},
        {variation_index(0, 5), "! t.ttf is cut or corrupt: its GDEF table has a variation index 5 past its items"},
    };
    for (const auto& [table, message] : bad) {
        try {
            at_peak.delta(SfntView(table, "t.ttf", "GPOS table"));
            ADD_FAILURE() << message << ": no stop";
        } catch (const ProgramStop& stop) {
            EXPECT_EQ(stop.console_text(), "\n" + message + "\n");
        }
    }
}

}  // namespace
