/*
 * Tests the functions that write the frame around a generated METAFONT font: the header with mode
 * setup and scale units, the closing block of font parameters, and the hint statements. The
 * fixture holds a temporary file, font values, font program values and a coding scheme, and passes
 * them to each writer. parameter() writes the closing block again and picks out one line from it.
 * The expected texts fix number formats, default values, and how quotes and CRs in names are kept
 * as text.
 */
#include "mf_frame.h"

#include "kurvo_fixture.h"

using namespace kurvo;

namespace {

class MfFrame : public ::testing::Test {
protected:
    void SetUp() override { mf = std::tmpfile(); }
    void TearDown() override { std::fclose(mf); }
    std::string mf_text() { return kit_test::stream_text(mf); }
    void write_mf_header() { kurvo::write_mf_header(mf, font, program); }
    void write_font_parameters() { kurvo::write_font_parameters(mf, font, program, coding_scheme); }
    // The line of the closing block that begins with `key`.
    std::string parameter(const std::string& key) {
        // Rewinding makes the new block overwrite the old one from the start. find then takes the
        // first matching line, which lies in the block just written.
        std::rewind(mf);
        write_font_parameters();
        const std::string all = mf_text();
        const std::size_t at = all.find("\n" + key);
        if (at == std::string::npos) return "<missing>";
        // Takes the text from just after the newline up to the next newline, without either
        // newline.
        return all.substr(at + 1, all.find('\n', at + 1) - at - 1);
    }

    FILE* mf = nullptr;
    FontValues font;
    FontProgram program;
    // The same default that DefaultsWithoutSpaceMAndX expects in font_coding_scheme.
    std::string coding_scheme = "Unspecified";
};

TEST_F(MfFrame, Header) {
    font.font_name = "Times-Roman";
    program.x_scale = 0.001f;
    program.y_scale = 0.001f;
    write_mf_header();
    // A scale of 0.001 is printed with four decimals, as 0.0010.
    EXPECT_EQ(mf_text(),
              "% Times-Roman\n"
              "mode_setup;\n"
              "if unknown FontSize: FontSize := 10pt#; fi\n"
              "FX# := FontSize * 0.0010;\n"
              "FY# := FontSize * 0.0010;\n"
              "input kurvobas\n");
}

TEST_F(MfFrame, HeaderDefaults) {
    write_mf_header();
    // With untouched values the name is Unknown and both factors print as 1000.0000.
    EXPECT_EQ(mf_text(),
              "% Unknown\nmode_setup;\nif unknown FontSize: FontSize := 10pt#; fi\n"
              "FX# := FontSize * 1000.0000;\nFY# := FontSize * 1000.0000;\ninput kurvobas\n");
}

TEST_F(MfFrame, FontParameters) {
    font.font_name = "Times-Roman";
    font.space_width = 250;
    font.x_height = 450;
    font.quad_width = 889;
    coding_scheme = "TeX text";
    font.italic_angle = -12;
    write_font_parameters();
    // Stretch is half the space (250 gives 125), shrink comes out at 83, and an italic angle of
    // -12 gives a slant of 0.2126.
    EXPECT_EQ(mf_text(),
              "\nfont_slant := 0.2126;\n"
              "font_normal_space := 250 * FX#;\n"
              "font_normal_stretch := 125 * FX#;\n"
              "font_normal_shrink := 83 * FX#;\n"
              "font_x_height := 450 * FY#;\n"
              "font_quad := 889 * FX#;\n"
              "designsize := FontSize;\n"
              "font_coding_scheme := \"TeX text\";\n"
              "font_identifier := \"Times-Roman\";\n"
              "end.\n"
              "% That's all, Folks!\n");
}

// The FontName and the configuration's Encoding stay text.
TEST_F(MfFrame, HostileNamesStayText) {
    font.font_name = "Evil\";message\"INJECTED\";forever:endfor;\"";
    coding_scheme = "TeX\" text";
    write_mf_header();
    write_font_parameters();
    const std::string text = mf_text();
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "% Evil\";message\"INJECTED\";forever:endfor;\"\n");
    EXPECT_EQ(text.substr(text.find("font_coding_scheme")),
              "font_coding_scheme := \"TeX\" & char 34 & \" text\";\n"
              "font_identifier := \"Evil\" & char 34 & \";message\" & char 34 & \"INJECTED\" & char 34 & "
              "\";forever:endfor;\" & char 34;\n"
              "end.\n"
              "% That's all, Folks!\n");
    // A CR would end the comment line for METAFONT.
    std::rewind(mf);
    font.font_name = "Evil\rmessage\"INJECTED\";";
    write_mf_header();
    EXPECT_EQ(mf_text().substr(0, 27), "% Evil?message\"INJECTED\";\nm");
}

TEST_F(MfFrame, DefaultsWithoutSpaceMAndX) {
    write_font_parameters();
    EXPECT_EQ(mf_text(),
              "\nfont_slant := 0.0000;\nfont_normal_space := 250 * FX#;\n"
              "font_normal_stretch := 125 * FX#;\nfont_normal_shrink := 83 * FX#;\n"
              "font_x_height := 400 * FY#;\nfont_quad := 800 * FX#;\ndesignsize := FontSize;\n"
              "font_coding_scheme := \"Unspecified\";\nfont_identifier := \"Unknown\";\n"
              "end.\n% That's all, Folks!\n");
}

TEST_F(MfFrame, SlantIsMinusTheTangentOfTheItalicAngle) {
    struct Case {
        float angle;
        const char* line;
    };
    // tan 12° ≈ 0.21256, which rounds to 0.2126, and +12 gives the negative slant. Angles of
    // ±0.001 and -0 all print as 0.0000, with no minus sign.
    for (Case c : {Case{0, "font_slant := 0.0000;"}, Case{-12, "font_slant := 0.2126;"},
                   Case{-9.5f, "font_slant := 0.1673;"}, Case{12, "font_slant := -0.2126;"},
                   Case{-0.001f, "font_slant := 0.0000;"}, Case{0.001f, "font_slant := 0.0000;"},
                   Case{-0.0f, "font_slant := 0.0000;"}}) {
        font.italic_angle = c.angle;
        EXPECT_EQ(parameter("font_slant"), c.line) << c.angle;
    }
    // The font program's own angle wins over the AFM's.
    font.italic_angle = 0;
    program.has_italic_angle = true;
    program.italic_angle = -9.5f;
    EXPECT_EQ(parameter("font_slant"), "font_slant := 0.1673;");
}

TEST_F(MfFrame, SpaceStretchShrinkAndQuad) {
    struct Case {
        int16_t space, quad;
        int stretch, shrink, quad_written;
    };
    // Stretch is half the space, truncated toward zero (251 gives 125, -7 gives -3). Shrink comes
    // out just under a third (600 gives 199, 300 gives 99). A quad of zero or less is replaced by
    // three spaces (250 gives 750, -7 gives -21).
    for (Case c : {Case{250, 800, 125, 83, 800}, Case{600, 800, 300, 199, 800},
                   Case{300, 800, 150, 99, 800}, Case{251, 800, 125, 83, 800},
                   Case{278, 800, 139, 92, 800}, Case{250, 0, 125, 83, 750},
                   Case{-7, -1, -3, -2, -21}}) {
        font.space_width = c.space;
        font.quad_width = c.quad;
        EXPECT_EQ(parameter("font_normal_stretch"),
                  "font_normal_stretch := " + std::to_string(c.stretch) + " * FX#;") << c.space;
        EXPECT_EQ(parameter("font_normal_shrink"),
                  "font_normal_shrink := " + std::to_string(c.shrink) + " * FX#;") << c.space;
        EXPECT_EQ(parameter("font_quad"), "font_quad := " + std::to_string(c.quad_written) + " * FX#;");
    }
}

TEST_F(MfFrame, HintsOfTheHintedForm) {
    struct Case {
        float scale;  // the font matrix's
        const char* expected;
    };
    for (const Case& c : {
             // At scale 0.001 the values appear as given. At 0.0005 lengths halve (431 gives
             // 215.5), BlueScale doubles and BlueShift halves from 6 to 3.
             Case{0.001f,
                  "hinted;\n"
                  "bottomzone(-22,0);\n"
                  "topzone(431,448);\n"
                  "topzone(666,677);\n"
                  "bottomzone(-206,-194);\n"
                  "bluescale(0.04379,6,0);\n"
                  "snaph(31,22);\n"
                  "snapv(69,89);\n"},
             // 2000 units to the em: every length in thousandths, BlueScale
             // (pixels per font unit) per thousandth.
             Case{0.0005f,
                  "hinted;\n"
                  "bottomzone(-11,0);\n"
                  "topzone(215.5,224);\n"
                  "topzone(333,338.5);\n"
                  "bottomzone(-103,-97);\n"
                  "bluescale(0.08758,3,0);\n"
                  "snaph(15.5,11);\n"
                  "snapv(34.5,44.5);\n"},
         }) {
        std::rewind(mf);
        program.x_scale = program.y_scale = c.scale;
        program.hints.blue_values = {-22, 0, 431, 448, 666, 677};
        program.hints.other_blues = {-206, -194};
        program.hints.blue_scale = 0.04379;
        program.hints.blue_shift = 6;
        program.hints.blue_fuzz = 0;
        program.hints.horizontal_stems = {31, 22};
        program.hints.vertical_stems = {69, 89};
        // An empty glyph list and a slope of 0 give no stemslope line.
        kurvo::write_mf_hints(mf, program, kurvo::GlyphList(), 0);
        EXPECT_EQ(mf_text(), c.expected) << c.scale;
    }
}

TEST_F(MfFrame, HintsWithoutZonesOrWidths) {
    kurvo::write_mf_hints(mf, program, kurvo::GlyphList(), 0);
    // No zones or stem widths are set, so only the bluescale line follows, with the default
    // BlueScale, BlueShift and BlueFuzz in that order.
    EXPECT_EQ(mf_text(), "hinted;\nbluescale(0.039625,7,1);\n");
}

TEST_F(MfFrame, TheSlopeOfASlantedFontsStrokes) {
    kurvo::FontValues afm;
    afm.italic_angle = -12;  // taken where the font program names no angle
    // This is tan 12° as a double, taken from the AFM angle.
    EXPECT_EQ(kurvo::slanted_stem_slope(afm, program), 0.21255656167002213);
    program.has_italic_angle = true;
    program.italic_angle = 0;
    // The program's own angle of 0 wins over the AFM's -12, so the slope is 0.
    EXPECT_EQ(kurvo::slanted_stem_slope(afm, program), 0);
    program.italic_angle = -14.036243f;
    // tan 14.036243° is 0.25 to float precision, and it is written as stemslope(0.25).
    kurvo::write_mf_hints(mf, program, kurvo::GlyphList(), kurvo::slanted_stem_slope(afm, program));
    EXPECT_EQ(mf_text(), "hinted;\nbluescale(0.039625,7,1);\nstemslope(0.25);\n");
}

}  // namespace
