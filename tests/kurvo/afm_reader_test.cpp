/*
 * Checks how read_afm fills AfmMetrics from an AFM text together with a configuration text: glyph
 * records, font-wide values, ligatures and kerning pairs, tied to the TeX codes the configuration
 * gives. The fixture's read() makes a fresh AfmMetrics, parses the configuration, then parses the
 * AFM with it, both inside kurvo_test::run, which returns the console text and whether the run
 * stopped. The helpers turn records, ligatures and kerns into strings, so a whole list is compared
 * in one assertion. Failure cases compare the whole console text: a message, the offending line
 * and a marker line under it.
 */
#include "afm_reader.h"

#include <sstream>

#include "config_reader.h"
#include "kurvo_fixture.h"

using namespace kurvo;
using kurvo_test::Outcome;

namespace {

class AfmReader : public ::testing::Test {
protected:
    // metrics_ is replaced on each call, so a loop within one test starts every read from empty.
    // The configuration is read first because read_afm takes it as input, and it empties the
    // configuration's entries.
    Outcome read(const std::string& afm, const std::string& cfg = "") {
        metrics_ = std::make_unique<AfmMetrics>();
        charstrings::LineScanner cfg_input = kurvo_test::scanner_over(cfg);
        charstrings::LineScanner afm_input = kurvo_test::scanner_over(afm);
        return kurvo_test::run([&] {
            configuration = read_configuration(cfg_input);
            read_afm(afm_input, configuration, *metrics_);
        });
    }

    // Returns nullptr for a name with no record; when two records share a name, the later one is
    // found.
    GlyphRecord* find_glyph(const char* name) const { return metrics_->glyphs.find(name); }
    // Records come newest first: A, B, Aacute read in that order list as Aacute, B, A.
    std::pmr::forward_list<GlyphRecord>& records() const { return metrics_->glyphs.records(); }
    const FontValues& font() const { return metrics_->font; }
    const GlyphList& metrics_glyphs() const { return metrics_->glyphs; }

    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const GlyphRecord& g : records()) result.push_back(g.name);
        return result;
    }

    std::vector<std::string> ligatures_of(const char* name) const {
        std::vector<std::string> result;
        // Dereferences the found record, so the glyph must exist.
        for (const LigatureEntry& l : find_glyph(name)->ligatures) result.push_back(l.successor + ">" + l.ligature);
        return result;
    }

    std::vector<std::string> kerns_of(const char* name) const {
        std::vector<std::string> result;
        for (const KernEntry& k : find_glyph(name)->kerns)
            result.push_back(k.successor + ":" + std::to_string(k.amount));
        return result;
    }

    // Public so a test can check what the read left in it.
    Configuration configuration;

private:
    std::unique_ptr<AfmMetrics> metrics_;
};

// B's box 0 12 300 -20 gives lly 0 and ury 0, and its WX 722.6 is stored as 722. B has no code
// entry, so tex_code is -1; Aacute has AFM code -1 but gets 200 from the configuration.
TEST_F(AfmReader, GlyphRecordsWithTheirValues) {
    Outcome o = read(
        "StartCharMetrics 3\n"
        "C 65 ; WX 722 ; N A ; B 15 -5 706 674 ;\n"
        "C 66 ; WX 722.6 ; N B ; B 0 12 300 -20 ;\n"
        "C -1 ; WX 500 ; N Aacute ; B 15 0 706 900 ;\n",
        "C 65 ; N A ;\nC 200 ; N Aacute ;\n");
    ASSERT_FALSE(o.stopped) << o.console;
    EXPECT_EQ(names(), (std::vector<std::string>{"Aacute", "B", "A"}));
    const GlyphRecord* a = find_glyph("A");
    EXPECT_EQ(a->afm_code, 65);
    EXPECT_EQ(a->tex_code, 65);
    EXPECT_EQ(a->width, 722);
    EXPECT_EQ(a->llx, 15);
    EXPECT_EQ(a->lly, -5);
    EXPECT_EQ(a->urx, 706);
    EXPECT_EQ(a->ury, 674);
    EXPECT_FALSE(a->written);
    const GlyphRecord* b = find_glyph("B");
    EXPECT_EQ(b->width, 722);
    EXPECT_EQ(b->lly, 0);  // clamped to at most 0
    EXPECT_EQ(b->ury, 0);  // clamped to at least 0
    EXPECT_EQ(b->tex_code, -1);
    EXPECT_EQ(find_glyph("Aacute")->afm_code, -1);
    EXPECT_EQ(find_glyph("Aacute")->tex_code, 200);
    EXPECT_EQ(find_glyph("a"), nullptr);
    EXPECT_TRUE(configuration.entries.empty()) << "the code entries are discarded after the AFM";
}

TEST_F(AfmReader, DefaultsWithAnEmptyFile) {
    Outcome o = read("");
    ASSERT_FALSE(o.stopped);
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(font().font_name, "Unknown");
    EXPECT_EQ(font().italic_angle, 0.0f);
    EXPECT_FALSE(font().fixed_pitch);
    EXPECT_EQ(font().x_height, 400);
    EXPECT_EQ(font().space_width, 250);
    EXPECT_EQ(font().quad_width, 800);
}

// Only the first word of FontName is kept ("Times"). The space width is the WX of "space" (278),
// the quad width that of M (889) and the x-height x's ury (461).
TEST_F(AfmReader, FontValues) {
    Outcome o = read(
        "FontName Times Roman\nItalicAngle -12.5\nIsFixedPitch True\n"
        "C 32 ; WX 278 ; N space ; B 0 0 0 0 ;\n"
        "C 77 ; WX 889 ; N M ; B 12 0 863 662 ;\n"
        "C 120 ; WX 500 ; N x ; B 17 0 479 461 ;\n");
    ASSERT_FALSE(o.stopped) << o.console;
    EXPECT_EQ(font().font_name, "Times");
    EXPECT_EQ(font().italic_angle, -12.5f);
    EXPECT_TRUE(font().fixed_pitch);
    EXPECT_EQ(font().space_width, 278);
    EXPECT_EQ(font().quad_width, 889);
    EXPECT_EQ(font().x_height, 461);
}

// XHeight gives 450 whether it comes before or after the x glyph's line.
TEST_F(AfmReader, XHeightLineWinsOverTheGlyphX) {
    for (const char* afm : {"XHeight 450\nC 120 ; WX 500 ; N x ; B 17 0 479 461 ;\n",
                            "C 120 ; WX 500 ; N x ; B 17 0 479 461 ;\nXHeight 450\n"}) {
        ASSERT_FALSE(read(afm).stopped);
        EXPECT_EQ(font().x_height, 450) << afm;
    }
}

// Only "true" and "True" set fixed pitch; "1" or no word at all leave it false.
TEST_F(AfmReader, IsFixedPitchWords) {
    struct Case {
        const char* line;
        bool fixed;
    };
    for (Case c : {Case{"IsFixedPitch true", true}, Case{"IsFixedPitch True", true}, Case{"IsFixedPitch false", false},
                   Case{"IsFixedPitch 1", false}, Case{"IsFixedPitch", false}}) {
        ASSERT_FALSE(read(std::string(c.line) + "\n").stopped);
        EXPECT_EQ(font().fixed_pitch, c.fixed) << c.line;
    }
}

// f has two code entries, 11 with ff and 12 with fa and fb. The result lists f>ff, a>fa, b>fb,
// then the AFM line's own l>fl and i>fi in reverse.
TEST_F(AfmReader, LigaturesConfiguredFirstInFileOrderThenTheLinesOwnReversed) {
    Outcome o = read("C 102 ; WX 333 ; N f ; B 20 0 383 683 ; L i fi ; L l fl ;\n",
                     "C 11 ; N f ; L f ff ;\nC 12 ; N f ; L a fa ; L b fb ;\n");
    ASSERT_FALSE(o.stopped) << o.console;
    EXPECT_EQ(ligatures_of("f"), (std::vector<std::string>{"f>ff", "a>fa", "b>fb", "l>fl", "i>fi"}));
    EXPECT_EQ(find_glyph("f")->tex_code, 12) << "the last code entry naming the glyph decides";
}

TEST_F(AfmReader, KerningPairs) {
    Outcome o = read(
        "C 49 ; WX 500 ; N one ; B 0 0 0 0 ;\n"
        "C 65 ; WX 722 ; N A ; B 0 0 0 0 ;\n"
        "C 66 ; WX 722 ; N B ; B 0 0 0 0 ;\n"
        "KPX space A -55\nKPX A space -55\nKPX one one -20\n"
        "KPX A y -40\nKPX A w -35\nKPX A Yacute -50\nKPX B A -10\n",
        "C 49 ; N one ;\nC 65 ; N A ;\n");
    ASSERT_FALSE(o.stopped) << o.console;
    // A keeps y, w and Yacute in reverse file order; its pair with space is not among them.
    EXPECT_EQ(kerns_of("A"), (std::vector<std::string>{"Yacute:-50", "w:-35", "y:-40"}));
    EXPECT_TRUE(find_glyph("one")->kerns.empty()) << "no kerning after digits";
    EXPECT_TRUE(find_glyph("B")->kerns.empty()) << "B has no TeX code: its kerns could never be written";
}

// The first A record (AFM code 65) holds B and C, newest first; the second (code 97) holds only D,
// and find_glyph returns that one.
TEST_F(AfmReader, KerningPairsGoToTheRecordIndexedWhenTheyAreRead) {
    // A second C line for A between the pairs: the later pairs belong to the
    // later record, the earlier ones stay with the first.
    Outcome o = read(
        "C 65 ; WX 722 ; N A ; B 0 0 0 0 ;\nKPX A B -10\nKPX A C -15\n"
        "C 97 ; WX 500 ; N A ; B 0 0 0 0 ;\nKPX A D -20\n",
        "C 65 ; N A ;\n");
    ASSERT_FALSE(o.stopped) << o.console;
    EXPECT_EQ(kerns_of("A"), (std::vector<std::string>{"D:-20"}));
    std::vector<std::string> first_record;
    for (const GlyphRecord& g : records())
        if (g.afm_code == 65)
            for (const KernEntry& k : g.kerns) first_record.push_back(k.successor + ":" + std::to_string(k.amount));
    EXPECT_EQ(first_record, (std::vector<std::string>{"C:-15", "B:-10"}));
}

TEST_F(AfmReader, KerningPairsOfAGlyphWithoutCodeAreStillChecked) {
    // B has no TeX code and its pair would be dropped, yet the amount "x" is still parsed and
    // stops the run.
    Outcome o = read("C 66 ; WX 722 ; N B ; B 0 0 0 0 ;\nKPX B A x\n");
    EXPECT_TRUE(o.stopped);
    EXPECT_NE(o.console.find("! integer expected"), std::string::npos) << o.console;
}

TEST_F(AfmReader, AGlyphUnderAnAlternativeNameTakesTheEntryOfAConfiguredGlyphTheAfmLacks) {
    Outcome o = read(
        "C 102 ; WX 333 ; N f ; B 0 0 0 0 ;\n"
        "C -1 ; WX 600 ; N f_f ; B 0 0 0 0 ; L i f_f_i ;\n"
        "C 96 ; WX 300 ; N grave ; B 0 0 0 0 ;\n"
        "C -1 ; WX 310 ; N asciigrave ; B 0 0 0 0 ;\n"
        "C 180 ; WX 320 ; N asciiacute ; B 0 0 0 0 ;\n"
        "C -1 ; WX 330 ; N uni00B4 ; B 0 0 0 0 ;\n"
        "C -1 ; WX 700 ; N uni03A9 ; B 0 0 0 0 ;\n"
        "C -1 ; WX 340 ; N asciidieresis ; B 0 0 0 0 ;\n"
        "KPX f_f quoteright 50\n",
        "C 102 ; N f ; L f ff ;\nC 11 ; N ff ; L i ffi ;\nC 18 ; N grave ;\nC 19 ; N acute ;\n"
        "C 10 ; N Omega ;\nC 127 ; N dieresis ;\nC 200 ; N asciidieresis ;\n");
    ASSERT_FALSE(o.stopped) << o.console;
    // f_f stands in for ff: code, configured ligatures before its own, kerns.
    EXPECT_EQ(find_glyph("f_f")->tex_code, 11);
    EXPECT_EQ(ligatures_of("f_f"), (std::vector<std::string>{"i>ffi", "i>f_f_i"}));
    EXPECT_EQ(kerns_of("f_f"), (std::vector<std::string>{"quoteright:50"}));
    EXPECT_EQ(find_glyph("ff"), nullptr) << "the record keeps its own name";
    // The lookup by ff reaches the f_f record that took its entry.
    EXPECT_EQ(metrics_glyphs().find_with_stand_ins("ff"), find_glyph("f_f"));
    // The configured name wins over an alternative of it.
    EXPECT_EQ(find_glyph("grave")->tex_code, 18);
    EXPECT_EQ(find_glyph("asciigrave")->tex_code, -1);
    EXPECT_EQ(metrics_glyphs().find_with_stand_ins("grave"), find_glyph("grave"));
    // Of two alternatives the first in the table's order; the other keeps no code.
    EXPECT_EQ(find_glyph("asciiacute")->tex_code, 19);
    EXPECT_EQ(find_glyph("uni00B4")->tex_code, -1);
    // The letter's Unicode form stands in for Omega.
    EXPECT_EQ(find_glyph("uni03A9")->tex_code, 10);
    // An alternative that is configured by its own name keeps its own entry.
    EXPECT_EQ(find_glyph("asciidieresis")->tex_code, 200);
    EXPECT_EQ(metrics_glyphs().find_with_stand_ins("dieresis"), nullptr);
}

// Only the composite's own name is looked up; an unknown part, even with "x" as an offset, passes
// without stopping.
TEST_F(AfmReader, CompositeLines) {
    const std::string glyphs_text =
        "C 65 ; WX 722 ; N A ; B 0 0 0 0 ;\nC 194 ; WX 333 ; N acute ; B 0 0 0 0 ;\n"
        "C -1 ; WX 722 ; N Aacute ; B 0 0 0 0 ;\n";
    for (const char* line : {"CC Aacute 2 ; PCC A 0 0 ; PCC acute 194 214 ;", "CC Aacute 2 ; PCC A 0 0 ; PCC nosuch 0 0 ;",
                             "CC Aacute 2 ; PCC nosuch x ; PCC acute 194 214 ;"}) {
        Outcome o = read(glyphs_text + line + "\n");
        EXPECT_FALSE(o.stopped) << line << o.console;
    }
}

struct FailureCase {
    const char* afm;
    const char* console;
};

class AfmReaderFailures : public AfmReader, public ::testing::WithParamInterface<FailureCase> {};

// The whole console is compared, so message, line and marker must all match.
TEST_P(AfmReaderFailures, StopWithTheLineAndMarker) {
    Outcome o = read(GetParam().afm);
    EXPECT_TRUE(o.stopped);
    EXPECT_EQ(o.console, GetParam().console);
}

// The cases show C, WX, N and B must come in that order, that B needs four integers, that a KPX
// glyph and a CC name must have records, and that WX 99999 is out of range.
INSTANTIATE_TEST_SUITE_P(
    Lines, AfmReaderFailures,
    ::testing::Values(
        FailureCase{"C 65 ; WX 722 ; N A ;\n", "B expected.\n! syntax error\nC 65 ; WX 722 ; N A ;\n                     ^n\n"},
        FailureCase{"C 65 ; N A ; WX 722 ; B 15 0 706 674 ;\n",
                    "WX expected.\n! syntax error\nC 65 ; N A ; WX 722 ; B 15 0 706 674 ;\n         ^n\n"},
        FailureCase{"C 65 ; WX 722 ; N A ; B 1 2 3 ;\n",
                    "\n! integer expected\nC 65 ; WX 722 ; N A ; B 1 2 3 ;\n                               ^n\n"},
        FailureCase{"ItalicAngle x\n", "\n! number expected\nItalicAngle x\n             ^n\n"},
        FailureCase{"KPX A y -40\n", "\n! kern char not found\nKPX A y -40\n      ^n\n"},
        FailureCase{"C 65 ; WX 1 ; N A ; B 0 0 0 0 ;\nCC nosuch 1 ; PCC A 0 0 ;\n",
                    "\n! composite character name not found\nCC nosuch 1 ; PCC A 0 0 ;\n          ^n\n"},
        FailureCase{"C 65 ; WX 1 ; N A ; B 0 0 0 0 ;\nCC A -1 ; PCC A 0 0 ;\n",
                    "PCC expected.\n! syntax error\nCC A -1 ; PCC A 0 0 ;\n                     ^n\n"},
        FailureCase{"C 65 ; WX 99999 ; N A ; B 0 0 0 0 ;\n",
                    "\n! number out of range\nC 65 ; WX 99999 ; N A ; B 0 0 0 0 ;\n                ^n\n"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(AfmReader, TheLaterOfTwoRecordsWithOneNameIsFoundAndBothGetTheCode) {
    Outcome o = read("C 65 ; WX 100 ; N A ; B 0 0 0 0 ;\nC 66 ; WX 200 ; N A ; B 0 0 0 0 ;\n", "C 65 ; N A ;\n");
    ASSERT_FALSE(o.stopped);
    EXPECT_EQ(find_glyph("A")->width, 200);
    // Both records of A get code 65, though only the later one is found.
    for (const GlyphRecord& g : records()) EXPECT_EQ(g.tex_code, 65);
}

// How the reading time grows with the font is measured by the benchmark
// (bench/bench.py, synthetic fonts up to 8,000 glyphs and 160,000 pairs).
TEST_F(AfmReader, BigFontFindsEveryGlyphAndPair) {
    // 5,000 glyphs and 100,000 kerning pairs, the pairs of a glyph scattered
    // over the file; glyphs at the digits' codes 48 to 57 keep no pairs.
    std::ostringstream afm, cfg;
    // Codes repeat every 256 glyphs (g4999 has code 135), but names are unique, and each glyph
    // gets its code entry.
    for (int i = 0; i < 5000; ++i) {
        afm << "C " << (i % 256) << " ; WX 500 ; N g" << i << " ; B 0 -10 400 700 ;\n";
        cfg << "C " << (i % 256) << " ; N g" << i << " ;\n";
    }
    std::size_t kept = 0;
    for (int i = 0; i < 100000; ++i) {
        // The first glyph steps by 7 modulo 5000, scattering a glyph's pairs over the file. Pairs
        // whose first glyph has a code from 48 to 57 are not counted as kept.
        const int first = i * 7 % 5000;
        afm << "KPX g" << first << " g" << (i % 5000) << " -" << (i % 90) << "\n";
        if (first % 256 < 48 || first % 256 > 57) ++kept;
    }
    Outcome o = read(afm.str(), cfg.str());
    ASSERT_FALSE(o.stopped) << o.console.substr(0, 200);
    EXPECT_EQ(find_glyph("g4999")->tex_code, 4999 % 256);
    std::size_t pairs = 0;
    // The kern list has no size, so std::distance counts each record's pairs.
    for (const GlyphRecord& g : records()) pairs += static_cast<std::size_t>(std::distance(g.kerns.begin(), g.kerns.end()));
    EXPECT_EQ(pairs, kept);
    // The last i with i*7 % 5000 == 7 is 95001, so the pair is g1 (95001 % 5000 = 1) with amount
    // -51 (95001 % 90 = 51).
    EXPECT_EQ(kerns_of("g7").front(), "g1:-51") << "the glyph's last KPX line comes first";
}

}  // namespace
