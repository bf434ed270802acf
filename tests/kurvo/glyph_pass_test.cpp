/*
 * Tests the glyph pass in process rather than through the kurvo binary. Each case reads a small
 * configuration, AFM and font program listing through in-memory scanners, runs one or two passes
 * that write METAFONT glyph blocks to a temporary file, and returns the quoted glyph names of
 * those blocks in file order. The fixture follows kurvo's order of calls. The first pass reports
 * whether a second is needed. If it is, the font scanner is rewound to its start and the pass runs
 * again with its flag set. Each interpreter built during a run gets the fixture's subroutine
 * store.
 */
#include "glyph_pass.h"

#include <string>

#include "kurvo_fixture.h"

using charstrings::CharstringInterpreter;
using charstrings::LineScanner;
using namespace kurvo;

namespace {

// Aacute and Z have code -1 here. Z has a record but no program in kFont, and Aacute's box is
// taller than the others.
const char* const kAfm =
    "C 65 ; WX 500 ; N A ; B 0 0 100 100 ;\n"
    "C 66 ; WX 500 ; N B ; B 0 0 100 100 ;\n"
    "C 245 ; WX 300 ; N dotlessi ; B 0 0 100 100 ;\n"
    "C -1 ; WX 500 ; N Aacute ; B 0 0 100 200 ;\n"
    "C -1 ; WX 500 ; N Z ; B 0 0 100 100 ;\n";

// Aacute is a seac of base 65 and accent 194, moved by (100, 150). It stands second in the
// listing, so the composite tests can see it written after glyphs that follow it. C comes after
// the line that holds end.
const char* const kFont =
    "/A {  0 500 hsbw 1 hlineto endchar }  ND\n"
    "/Aacute {  0 500 hsbw 0 100 150 65 194 seac endchar }  ND\n"
    "/dotlessi {  0 300 hsbw 2 hlineto endchar }  ND\n"
    "/B {  0 500 hsbw 3 hlineto endchar }  ND\n"
    "end /C { 0 0 hsbw endchar } ND\n";

// Runs passes over `font` as kurvo does: the first, and the second from the
// start when the first asks for it.
class GlyphPasses : public ::testing::Test {
protected:
    // The quoted glyph names of the blocks written, in order.
    std::string blocks(const std::string& font, const std::string& cfg, bool* second_needed = nullptr) {
        LineScanner cfg_input = kurvo_test::scanner_over(cfg);
        LineScanner afm_input = kurvo_test::scanner_over(kAfm);
        LineScanner ps = kurvo_test::scanner_over(font);
        Configuration configuration = read_configuration(cfg_input);
        AfmMetrics metrics;
        read_afm(afm_input, configuration, metrics);
        FILE* mf = std::tmpfile();
        const kurvo_test::Outcome o = kurvo_test::run([&] {
            CharstringInterpreter interpreter(subroutines_);
            OutputFile output(mf, "t.mf");
            MfGlyphWriter writer(output, false);
            GlyphPass pass(ps, interpreter, writer, configuration, metrics.glyphs);
            // The first pass runs with false. Only its second_pass_needed result decides whether
            // the scanner is rewound and the pass runs again.
            const bool second = pass.run(false).second_pass_needed;
            if (second_needed != nullptr) *second_needed = second;
            if (second) {
                // The rest of the current line is dropped before seek(0), so the second pass
                // starts from the listing's first line.
                ps.drop_rest_of_line();
                ps.seek(0);
                pass.run(true);
            }
        });
        EXPECT_FALSE(o.stopped) << o.console;
        const std::string text = kit_test::stream_text(mf);
        std::fclose(mf);
        std::string names;
        // Each block opens with a newline and a quoted name. For example, text holding "\n\"A\";"
        // adds "A " to names.
        for (std::size_t at = text.find("\n\""); at != std::string::npos; at = text.find("\n\"", at + 1))
            names += text.substr(at + 2, text.find('"', at + 2) - at - 2) + " ";
        return names;
    }

private:
    charstrings::Subroutines subroutines_;
};

// The configuration has codes for A, B, dotlessi and Aacute, but marks dotlessi with I. Aacute is
// written after B even though it precedes it in the listing, dotlessi is never written, and the
// composite makes the first pass ask for a second.
TEST_F(GlyphPasses, CompositesComeLastAndIgnoredGlyphsNever) {
    bool second = false;
    EXPECT_EQ(blocks(kFont, "C 65 ; N A ;\nC 66 ; N B ;\nC 16 ; N dotlessi ;\nC 1 ; N Aacute ;\nI dotlessi ;\n",
                     &second),
              "A B Aacute ");
    EXPECT_TRUE(second);
}

TEST_F(GlyphPasses, AnIgnoredGlyphAloneAsksForTheSecondPass) {
    const std::string font = "/A {  0 500 hsbw endchar }  ND\n/B {  0 500 hsbw endchar }  ND\n";
    bool second = true;
    EXPECT_EQ(blocks(font, "C 65 ; N A ;\nC 66 ; N B ;\n", &second), "A B ");
    EXPECT_FALSE(second) << "a font without composites is read once";
    EXPECT_EQ(blocks(font, "C 65 ; N A ;\nC 66 ; N B ;\nI B ;\n", &second), "A ");
    EXPECT_TRUE(second);
    // Glyphs without a TeX code, or without a record, are passed over for
    // good: they ask for no second pass.
    EXPECT_EQ(blocks(font + "/Q {  0 500 hsbw endchar }  ND\n", "C 66 ; N B ;\n", &second), "B ");
    EXPECT_FALSE(second);
}

// Because Z's block takes everything after it, B gets no block although the configuration gives it
// a code.
TEST_F(GlyphPasses, AGlyphPassedOverWithoutItsEndMarkRunsToTheEnd) {
    // Z has no TeX code and no ND: everything after it belongs to it.
    EXPECT_EQ(blocks("/A { 0 0 hsbw 1 hlineto } ND\n/Z { 0 0 hsbw 1 hlineto\n/B { endchar } ND\n",
                     "C 65 ; N A ;\nC 66 ; N B ;\n"),
              "A ");
}

}  // namespace
