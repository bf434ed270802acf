/*
 * Tests the ligature and kern table writer. The fixture builds a glyph list, attaches kern and
 * ligature entries to glyphs, and compares the text written into a temporary file with the
 * expected METAFONT ligtable statements. The glyph helper puts each record at the front of the
 * list and indexes it, so the table follows list order, not the order the test added glyphs. The
 * kerns and ligatures helpers keep their entries in the order given. table() runs the writer once,
 * checks its console line and returns the file text.
 */
#include "ligtable_writer.h"

#include "kurvo_fixture.h"

using namespace kurvo;
using kurvo_test::Outcome;

namespace {

class Ligtable : public ::testing::Test {
protected:
    void SetUp() override { mf_ = std::tmpfile(); }
    void TearDown() override { std::fclose(mf_); }
    // Glyphs are added like AFM "C" lines: each new one in front.
    GlyphRecord& glyph(const std::string& name, int tex, bool written = true) {
        // Each new record goes to the head, so the glyph added last is walked first: in the second
        // test V comes out before f.
        GlyphRecord& r = glyphs.add_front();
        r.name = name;
        r.tex_code = static_cast<int16_t>(tex);
        r.written = written;
        // The record is indexed after its name is set, so name lookups such as find("E") below can
        // reach it.
        glyphs.index(r);
        return r;
    }
    // Lists are given in the order the table walks them.
    void kerns(GlyphRecord& g, std::vector<std::pair<std::string, int>> entries) {
        // Walking backwards while pushing to the front keeps the given order: {y, w, v} pushes v,
        // then w, then y, which leaves y at the head.
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            g.kerns.push_front(KernEntry{it->first, static_cast<int16_t>(it->second)});
    }
    void ligatures(GlyphRecord& g, std::vector<std::pair<std::string, std::string>> entries) {
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            g.ligatures.push_front(LigatureEntry{it->first, it->second});
    }
    std::string table() {
        // The console check runs in every test, including NothingToWrite, so the writer announces
        // itself even when it writes no statement.
        Outcome o = kurvo_test::run([&] { write_ligtable(mf_, glyphs); });
        EXPECT_EQ(o.console, "Generating a ligaturetable\n");
        return kit_test::stream_text(mf_);
    }

    GlyphList glyphs;

private:
    // Opened in SetUp and closed in TearDown for each test.
    FILE* mf_ = nullptr;
};

TEST_F(Ligtable, KernsOfOneGlyph) {
    GlyphRecord& a = glyph("A", 65);
    glyph("y", 121);
    glyph("w", 119);
    glyph("v", 118);
    kerns(a, {{"y", -40}, {"w", -35}, {"v", 15}});
    // Each kern becomes "<successor code> kern <amount>FX#". Entries are separated by commas and
    // the last one ends with a semicolon; the check below shows the writer empties the list it
    // consumed.
    EXPECT_EQ(table(), "\nligtable 65:\n121 kern -40FX#,\n119 kern -35FX#,\n118 kern 15FX#;\n");
    EXPECT_TRUE(a.kerns.empty());
}

TEST_F(Ligtable, GlyphsComeInListOrderEachWithItsOwnStatement) {
    GlyphRecord& f = glyph("f", 102);
    glyph("i", 105);
    glyph("l", 108);
    glyph("fi", 12);
    glyph("fl", 13);
    glyph("ff", 11);
    glyph("o", 111);
    // V is added last, so it heads the list and its statement comes before f's.
    GlyphRecord& v = glyph("V", 86);
    ligatures(f, {{"f", "ff"}, {"l", "fl"}, {"i", "fi"}, {"i", "fl"}});
    kerns(f, {{"o", 20}, {"i", -10}, {"l", -5}, {"f", 7}});
    kerns(v, {{"o", -80}});
    // Marks at the successor's code: each successor gets its first ligature;
    // f's kerns with successors that have a ligature are dropped.
    EXPECT_EQ(table(),
              "\nligtable 86:\n111 kern -80FX#;\n"
              "\nligtable 102:\n102=:11,\n108=:13,\n105=:12,\n111 kern 20FX#;\n");
}

TEST_F(Ligtable, EntriesWithGlyphsNotWrittenArePassedOver) {
    GlyphRecord& a = glyph("A", 65);
    glyph("B", 66, false);  // not converted
    glyph("C", -1, false);  // no TeX code
    GlyphRecord& d = glyph("D", 68, false);
    glyph("E", 69);
    // E to C is passed over because C is unwritten and has no code, B to E because B is unwritten,
    // and E to missing because no such glyph exists.
    ligatures(a, {{"E", "C"}, {"B", "E"}, {"E", "missing"}});
    // Only the kern with E survives: B is unwritten and nothere is not in the list.
    kerns(a, {{"B", 10}, {"nothere", 5}, {"E", -3}});
    kerns(d, {{"A", 1}});
    GlyphRecord& e = glyphs.find("E") ? *glyphs.find("E") : a;
    ligatures(e, {{"A", "B"}});  // leaves E without entries: no statement
    EXPECT_EQ(table(), "\nligtable 65:\n69 kern -3FX#;\n");
    // D is not written and produces no statement, yet its kern list is still emptied.
    EXPECT_TRUE(d.kerns.empty());
    EXPECT_TRUE(e.ligatures.empty());
}

TEST_F(Ligtable, CodesOutsideTheMarksAddressNone) {
    GlyphRecord& a = glyph("A", 65);
    glyph("hi", 255);
    glyph("lig1", 1);
    glyph("lig2", 2);
    ligatures(a, {{"hi", "lig1"}, {"hi", "lig2"}});
    kerns(a, {{"hi", 4}});
    // Successor code 255 keeps both of its ligatures and its kern, whereas in the second test a
    // successor with a ligature lost its second ligature and its kerns.
    EXPECT_EQ(table(), "\nligtable 65:\n255=:1,\n255=:2,\n255 kern 4FX#;\n");
}

TEST_F(Ligtable, ConfiguredNamesFindTheGlyphsThatStandInForThem) {
    GlyphRecord& f = glyph("f", 102);
    GlyphRecord& f_f = glyph("f_f", 11);
    glyph("i", 105);
    glyph("ffi", 14, false);
    // The name "ff" now resolves to f_f, so f's ligature writes f_f's code 11, and the kern given
    // as "ff" is written with code 11 too.
    glyphs.add_stand_in("ff", f_f);
    ligatures(f, {{"f", "ff"}});
    ligatures(f_f, {{"i", "ffi"}});  // ffi was not written: passed over
    kerns(f, {{"ff", -5}, {"f_f", -6}});
    EXPECT_EQ(table(), "\nligtable 102:\n102=:11,\n11 kern -5FX#,\n11 kern -6FX#;\n");
}

TEST_F(Ligtable, NothingToWrite) {
    glyph("A", 65);
    // A glyph with no entries yields no output at all, not even the blank line that opens a
    // statement.
    EXPECT_EQ(table(), "");
}

}  // namespace
