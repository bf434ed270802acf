// Slanted and extended variants and italic corrections: the numbers as
// afm2tfm -s and -e compute them, and where they go in the METAFONT file.
#include "variant.h"

#include "charstring_interpreter.h"
#include "glyph_pass.h"
#include "kurvo_fixture.h"
#include "ligtable_writer.h"
#include "mf_frame.h"
#include "mf_glyph_writer.h"

using namespace kurvo;

namespace {

TEST(Variant, LengthsAndItalicCorrectionsAsAfm2tfmComputesThem) {
    struct Case {
        double slant, extend;
        double width, urx, ury;
        double length, italic_correction;
    };
    // A worked case: with slant .2 the ink reaches 480 + .2 * 700 = 620, and 620 - 500 is 120.
    // With extend .5 the width -35 gives -17.5, rounded up to -17. Its ink, -40 * .5 = -20, lies
    // left of that, so the correction is 0, as for the comma.
    const Case cases[] = {
        // NimbusRoman-Italic's f and comma as the font is: the ink right of
        // the advance, 424 - 278; the comma has none.
        {0, 1, 278, 424, 678, 278, 146},
        {0, 1, 250, 135, 101, 250, 0},
        // NimbusRoman-Regular's f with -s .167 -e 1.2: 1.2 * 383 + .167 * 683
        // is 573.66, rounded 574, less the width 1.2 * 333 = 399.6, rounded 400.
        {.167, 1.2, 333, 383, 683, 400, 174},
        // Its V: 1.2 * 697 + .167 * 662 = 946.95; 1.2 * 722 = 866.4.
        {.167, 1.2, 722, 697, 662, 866, 81},
        // Slant alone: an upright glyph leans out by slant times its height.
        {.2, 1, 500, 480, 700, 500, 120},
        // Condensed: lengths shrink, halves rounded up.
        {0, .85, 500, 520, 700, 425, 17},
        {0, .5, -35, -40, 0, -17, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slant " << c.slant << " extend " << c.extend << " width " << c.width);
        // The third field turns italic corrections on; its absence is checked just below.
        const Variant variant{c.slant, c.extend, true};
        EXPECT_EQ(variant.length(c.width), c.length);
        EXPECT_EQ(variant.italic_correction(c.width, c.urx, c.ury), c.italic_correction);
        // Without -i, no italic correction at all.
        EXPECT_EQ((Variant{c.slant, c.extend, false}.italic_correction(c.width, c.urx, c.ury)), 0);
    }
    // A default variant neither transforms the outlines nor changes a length.
    EXPECT_FALSE(Variant().transforms());
    EXPECT_EQ(Variant().length(333), 333);
}

// Each helper closes the temporary file and opens a fresh one, so the text it returns holds only
// what that call wrote.
class VariantFile : public ::testing::Test {
protected:
    void SetUp() override { mf_ = std::tmpfile(); }
    void TearDown() override { std::fclose(mf_); }

    // The TeX and AFM codes are the same, lly is 0, and the record is indexed so that glyphs.find
    // reaches it. The values are narrowed to int16_t.
    GlyphRecord& glyph(const std::string& name, int tex, int width, int urx, int ury) {
        GlyphRecord& r = glyphs.add_front();
        r.name = name;
        r.tex_code = static_cast<int16_t>(tex);
        r.afm_code = static_cast<int16_t>(tex);
        r.width = static_cast<int16_t>(width);
        r.urx = static_cast<int16_t>(urx);
        r.ury = static_cast<int16_t>(ury);
        r.lly = 0;
        glyphs.index(r);
        return r;
    }
    // GlyphPass reads the charstring programs and has the writer emit one beginchar block per
    // glyph, taking widths and heights from the records added by glyph.
    std::string characters(const std::string& programs, const Variant& variant) {
        std::fclose(mf_);
        mf_ = std::tmpfile();
        charstrings::LineScanner ps = kurvo_test::scanner_over(programs);
        const kurvo_test::Outcome o = kurvo_test::run([&] {
            // The interpreter runs with an empty subroutine table, which is enough for programs of
            // only hsbw and endchar.
            charstrings::CharstringInterpreter interpreter(subroutines_);
            OutputFile output(mf_, "test.mf");
            MfGlyphWriter writer(output, false);
            writer.set_variant(variant);
            GlyphPass(ps, interpreter, writer, configuration_, glyphs).run(false);
        });
        EXPECT_FALSE(o.stopped) << o.console;
        return kit_test::stream_text(mf_);
    }
    // Scales of 0.001 give the FX# and FY# lines of FontSize * 0.0010, one font unit in a
    // thousandth of the size.
    std::string frame(const Variant& variant) {
        std::fclose(mf_);
        mf_ = std::tmpfile();
        FontValues font;
        font.font_name = "Times-Roman";
        font.space_width = 250;
        font.quad_width = 1000;
        FontProgram program;
        program.x_scale = 0.001f;
        program.y_scale = 0.001f;
        write_mf_header(mf_, font, program, variant);
        write_font_parameters(mf_, font, program, "TeX text", variant);
        return kit_test::stream_text(mf_);
    }

    GlyphList glyphs;

private:
    FILE* mf_ = nullptr;
    Configuration configuration_;
    charstrings::Subroutines subroutines_;
};

// The o under the same variant: 1.2 * 470 + .167 * 460 = 640.82, rounded to 641, less its width
// 1.2 * 500 = 600, gives 41. Heights stay the glyphs' ury, 683 and 460.
TEST_F(VariantFile, CharactersGetTheVariantsWidthAndTheirItalicCorrection) {
    glyph("f", 102, 333, 383, 683);
    glyph("o", 111, 500, 470, 460);
    const std::string programs = "/f { 20 333 hsbw endchar } ND\n/o { 30 500 hsbw endchar } ND\n";
    EXPECT_EQ(characters(programs, Variant{.167, 1.2, true}),
              "\nbeginchar(102,400FX#,683FY#,0FY#);\n\"f\";\nitalcorr 174FX#;\nchp[102]:=currentpicture;\n"
              "lbl (range 1 thru 0);\nendchar;\n"
              "\nbeginchar(111,600FX#,460FY#,0FY#);\n\"o\";\nitalcorr 41FX#;\nchp[111]:=currentpicture;\n"
              "lbl (range 1 thru 0);\nendchar;\n");
    // Upright and without -i: the characters as they always were.
    EXPECT_EQ(characters(programs, Variant()),
              "\nbeginchar(102,333FX#,683FY#,0FY#);\n\"f\";\nchp[102]:=currentpicture;\nlbl (range 1 thru 0);\n"
              "endchar;\n"
              "\nbeginchar(111,500FX#,460FY#,0FY#);\n\"o\";\nchp[111]:=currentpicture;\nlbl (range 1 thru 0);\n"
              "endchar;\n");
}

TEST_F(VariantFile, TheOutlinesTransformAndTheParametersFollow) {
    // Extend 1.2 scales the widths along x: the space 250 becomes 300 and the quad 1000 becomes
    // 1200. font_slant carries the slant itself.
    EXPECT_EQ(frame(Variant{.167, 1.2, true}),
              "% Times-Roman\nmode_setup;\nif unknown FontSize: FontSize := 10pt#; fi\n"
              "FX# := FontSize * 0.0010;\nFY# := FontSize * 0.0010;\ninput kurvobas\n"
              "currenttransform := identity xscaled 1.2 slanted (0.167 * FX / FY) transformed currenttransform;\n"
              "\nfont_slant := 0.1670;\n"
              "font_normal_space := 300 * FX#;\n"
              "font_normal_stretch := 150 * FX#;\n"
              "font_normal_shrink := 99 * FX#;\n"
              "font_x_height := 400 * FY#;\n"
              "font_quad := 1200 * FX#;\n"
              "designsize := FontSize;\n"
              "font_coding_scheme := \"TeX text\";\n"
              "font_identifier := \"Times-Roman\";\n"
              "end.\n% That's all, Folks!\n");
    // Italic corrections alone transform nothing.
    const std::string plain = frame(Variant());
    // Italic corrections alone leave the frame the same as the default variant's.
    EXPECT_EQ(frame(Variant{0, 1, true}), plain);
    EXPECT_EQ(plain.find("currenttransform"), std::string::npos);
}

TEST_F(VariantFile, KernsAreExtended) {
    GlyphRecord& a = glyph("A", 65, 722, 700, 674);
    glyph("V", 86, 722, 697, 662);
    glyph("y", 121, 500, 490, 460);
    a.kerns.push_front(KernEntry{"y", -92});
    a.kerns.push_front(KernEntry{"V", -135});
    // The glyphs are marked written before the table is made. Because push_front puts V's kern
    // ahead of y's, the table lists 86 before 121.
    a.written = true;
    glyphs.find("V")->written = true;
    glyphs.find("y")->written = true;
    // The table goes to its own temporary file, closed once its text has been compared.
    FILE* mf = std::tmpfile();
    kurvo_test::run([&] { write_ligtable(mf, glyphs, Variant{0, .85, false}); });
    // -135 * .85 = -114.75, -92 * .85 = -78.2.
    EXPECT_EQ(kit_test::stream_text(mf), "\nligtable 65:\n86 kern -115FX#,\n121 kern -78FX#;\n");
    std::fclose(mf);
}

}  // namespace

namespace {

TEST(Variant, APenWidensAdvancesAndRaisesHeightsByItsRadius) {
    Variant bold;
    bold.embolden = 40;
    EXPECT_TRUE(bold.transforms());
    // The advance grows by the full width, 722 + 40 = 762, and heights grow by the radius, 674 +
    // 20 = 694.
    EXPECT_EQ(bold.advance(722), 762);
    EXPECT_EQ(bold.length(-35), -35);  // kerns stay
    EXPECT_EQ(bold.height(674), 694);
    EXPECT_EQ(bold.height(0), 20);
    // The ink moves right by the radius and widens by as much: what stands
    // out beyond the advance stays.
    bold.italic_corrections = true;
    // Both the ink's right edge and the advance move by 40: 383 + 40 - (333 + 40) = 50, the same
    // as without the pen.
    EXPECT_EQ(bold.italic_correction(333, 383, 683), 50);
    // The fourth field is the pen width: 500 * .5 = 250, plus 30, gives 280.
    Variant condensed_bold{0, .5, false, 30};
    EXPECT_EQ(condensed_bold.advance(500), 280);
    EXPECT_EQ(Variant().advance(500), 500);
    EXPECT_EQ(Variant().height(674), 674);
}

TEST_F(VariantFile, APenDrawsEveryContour) {
    Variant bold;
    bold.embolden = 40;
    const std::string text = frame(bold);
    // Only the header is compared. The shift by the radius and the redefined fill are what the pen
    // adds.
    EXPECT_EQ(text.substr(0, text.find("\nfont_slant")),
              "% Times-Roman\nmode_setup;\nif unknown FontSize: FontSize := 10pt#; fi\n"
              "FX# := FontSize * 0.0010;\nFY# := FontSize * 0.0010;\ninput kurvobas\n"
              "currenttransform := currenttransform shifted (20 * FX, 0);\n"
              "def fill expr c = addto currentpicture contour c.t_ withpen pencircle xscaled (40 * FX) "
              "yscaled (40 * FY) enddef;\n");
    glyph("A", 65, 722, 700, 674);
    // The width becomes 762, the height 694, and the depth 20 rather than 0, though the glyph's
    // lly is 0.
    EXPECT_EQ(characters("/A { 0 722 hsbw endchar } ND\n", bold),
              "\nbeginchar(65,762FX#,694FY#,20FY#);\n\"A\";\nchp[65]:=currentpicture;\nlbl (range 1 thru 0);\n"
              "endchar;\n");
}

}  // namespace
