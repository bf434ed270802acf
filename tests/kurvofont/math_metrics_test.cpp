// The math metrics kurvofont takes from a TFM's property list: the reader
// of the property list, the check that it belongs to the converted font,
// and the METAFONT statements written into kurvo's file.
#include <gtest/gtest.h>

#include "math_metrics.h"
#include "math_source.h"
#include "road_error.h"

using namespace kurvofont;

namespace {

// A property list in the forms tftopl writes and a person may: design
// units, named and numbered parameters, codes as C, O, D and H, comments
// holding parentheses.
const char kPropertyList[] =
    "(FAMILY CMSY)\n"
    "(CODINGSCHEME TEX MATH SYMBOLS)\n"
    "(DESIGNUNITS R 2.0)\n"
    "(COMMENT units (of the design size) halved)\n"
    "(FONTDIMEN\n"
    "   (SLANT R 0.25)\n"
    "   (QUAD R 2.0)\n"
    "   (PARAMETER D 22 R 0.5)\n"
    "   (NUM1 R 1.353016)\n"
    "   )\n"
    "(LIGTABLE\n"
    "   (LABEL C A)\n"
    "   (LABEL O 102)\n"
    "   (KRN O 177 R -0.055558)\n"
    "   (LIG/> C i O 14)\n"
    "   (STOP)\n"
    "   )\n"
    "(CHARACTER O 0\n"
    "   (CHARWD R 0.916672)\n"
    "   (CHARHT R 0.08)\n"
    "   (CHARDP R 2.320026)\n"
    "   (NEXTLARGER D 16)\n"
    "   )\n"
    "(CHARACTER H 10\n"
    "   (CHARWD R 1.0)\n"
    "   (CHARIC R 0.1)\n"
    "   (VARCHAR\n"
    "      (TOP O 60)\n"
    "      (BOT C 0)\n"
    "      (REP O 102)\n"
    "      )\n"
    "   )\n"
    "(CHARACTER C A (CHARWD R -1.5))\n";

// DESIGNUNITS R 2.0 halves every length: QUAD 2.0 becomes parameter 6 (index 5) at 1.0, and CHARWD
// 0.916672 becomes 0.458336. The slant is a ratio and stays at 0.25. PARAMETER D 22 sets the
// length of the list to 22, and the parameters never named, such as index 6, read as 0.
TEST(MathMetricsReader, ReadsWhatMathNeeds) {
    const MathMetrics m = read_property_list(kPropertyList, "f.pl");
    EXPECT_EQ(m.coding_scheme, "TEX MATH SYMBOLS");
    ASSERT_EQ(m.parameters.size(), 22u);
    EXPECT_DOUBLE_EQ(m.parameters[0], 0.25);  // the slant: no design units
    EXPECT_DOUBLE_EQ(m.parameters[5], 1.0);
    EXPECT_DOUBLE_EQ(m.parameters[7], 1.353016 / 2);
    EXPECT_DOUBLE_EQ(m.parameters[6], 0.0);
    EXPECT_DOUBLE_EQ(m.parameters[21], 0.25);
    ASSERT_EQ(m.characters.size(), 3u);
    // Code O 0 is 0, H 10 is 16 and C A is 65. NEXTLARGER names a code, so its value is not
    // scaled.
    const MathCharacter& paren = m.characters.at(0);
    EXPECT_DOUBLE_EQ(paren.width, 0.458336);
    EXPECT_DOUBLE_EQ(paren.height, 0.04);
    EXPECT_DOUBLE_EQ(paren.depth, 1.160013);
    EXPECT_EQ(paren.next_larger, 16);
    EXPECT_FALSE(paren.extensible);
    const MathCharacter& brace = m.characters.at(16);
    EXPECT_DOUBLE_EQ(brace.italic, 0.05);
    ASSERT_TRUE(brace.extensible);
    // The recipe is kept in the order top, mid, bottom, repeater: O 60 is 48, the missing MID is
    // -1, C 0 is 48 and O 102 is 66.
    EXPECT_EQ(*brace.extensible, (std::array<int, 4>{48, -1, 48, 66}));  // C 0 is the digit 0, code 48
    // A negative width is read rather than refused: -1.5 halved gives -0.75.
    EXPECT_DOUBLE_EQ(m.characters.at(65).width, -0.75);
    ASSERT_TRUE(m.lig_kern);
    // The five entries keep the order of the list. The KRN target O 177 is 127 with -0.055558 / 2,
    // and LIG/> is stored in METAFONT's form "=:|>" with result O 14, which is 12.
    ASSERT_EQ(m.lig_kern->size(), 5u);
    EXPECT_EQ((*m.lig_kern)[0].kind, LigKernEntry::Kind::kLabel);
    EXPECT_EQ((*m.lig_kern)[1].code, 66);
    EXPECT_EQ((*m.lig_kern)[2].kind, LigKernEntry::Kind::kKern);
    EXPECT_EQ((*m.lig_kern)[2].code, 127);
    EXPECT_DOUBLE_EQ((*m.lig_kern)[2].kern, -0.027779);
    EXPECT_EQ((*m.lig_kern)[3].operation, "=:|>");
    EXPECT_EQ((*m.lig_kern)[3].result, 12);
    EXPECT_EQ((*m.lig_kern)[4].kind, LigKernEntry::Kind::kStop);
}

TEST(MathMetricsReader, LeavesProgramsWithSkipsOrABoundaryToTheAfm) {
    for (const char* table : {"(LIGTABLE (LABEL C A) (KRN C B R 0.1) (SKIP D 1) (KRN C C R 0.1) (STOP))",
                              "(LIGTABLE (LABEL BOUNDARYCHAR) (KRN C B R 0.1) (STOP))",
                              "(BOUNDARYCHAR O 40)\n(LIGTABLE (LABEL C A) (KRN C B R 0.1) (STOP))"}) {
        // A SKIP, a BOUNDARYCHAR label or a BOUNDARYCHAR property each leave the reader with no
        // lig/kern table at all, not with part of one.
        const MathMetrics m = read_property_list(table, "f.pl");
        EXPECT_FALSE(m.lig_kern) << table;
    }
}

TEST(MathMetricsReader, RefusesWhatItCannotRead) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"(FONTDIMEN (QUAD R 1.0)", "math metrics f.pl, line 1: a '(' without its ')'"},
        {"(CHECKSUM O 1))\n", "math metrics f.pl, line 1: a ')' without its '('"},
        {"\n\n(CHARACTER O 400 (CHARWD R 1))", "math metrics f.pl, line 3: 'O 400' for CHARACTER is beyond 255"},
        {"(CHARACTER O 9)", "'O 9' is no number for CHARACTER"},
        {"(CHARACTER C AB)", "'AB' is no character for CHARACTER"},
        {"(CHARACTER X 1)", "'X' is no kind of integer for CHARACTER (C, D, O or H)"},
        {"(CHARACTER D 1 (CHARWD R 1e3))", "'R 1e3' is no number for CHARWD"},
        {"(CHARACTER D 1 (CHARHT R 16.0))", "'R 16.0' for CHARHT is 16 ems or more"},
        {"(CHARACTER D 1 (CHARDP))", "no value for CHARDP"},
        {"(FONTDIMEN (PARAMETER D 0 R 1))", "PARAMETER 0: parameters count from 1"},
        {"(FONTDIMEN (PARAMETER D 256 R 1))", "'D 256' for PARAMETER is beyond 255"},
        {"(DESIGNUNITS R 0)", "DESIGNUNITS must be above 0"},
        {"(CHARACTER D 1 (VARCHAR (TOP D 2)))", "VARCHAR of character 1 has no REP"},
        {"(LIGTABLE (LABEL D 1) (KERN D 2 R 0.1))", "'KERN' in the LIGTABLE"},
        {std::string(40, '(') + std::string(40, ')'), "lists nested deeper than 32"},
    };
    // Every refusal must be thrown as a RoadError, and its message only has to contain the
    // expected text.
    for (const auto& [text, message] : cases) {
        try {
            read_property_list(text, "f.pl");
            ADD_FAILURE() << "no error for " << text;
        } catch (const RoadError& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

TEST(MathMetrics, AMathFontHasThirteenParametersOrAMathCodingScheme) {
    struct Case {
        std::string coding_scheme;
        std::size_t parameters;
        bool math;
    };
    // "TEX MATH ITALIC" counts as math with only 6 parameters, and "TeX math" does not, so case
    // matters. With no math coding scheme, 13 and 22 parameters both count and 7 does not.
    for (const Case& c : std::vector<Case>{{"TEX MATH ITALIC", 6, true},
                                           {"TEX TEXT", 7, false},
                                           {"UNSPECIFIED", 13, true},
                                           {"", 22, true},
                                           {"TeX math", 7, false}}) {
        MathMetrics m;
        m.coding_scheme = c.coding_scheme;
        m.parameters.resize(c.parameters);
        EXPECT_EQ(is_math_font(m), c.math) << c.coding_scheme << " " << c.parameters;
    }
}

TEST(MathMetrics, TheWidthsTellWhetherTheMetricsAreTheFonts) {
    MathMetrics m;
    // The converted font holds codes 0 to 3 with widths 0.5, 0.6, 0.7 and 0.8.
    for (int code = 0; code < 4; ++code) m.characters[code].width = 0.5 + code / 10.0;
    struct Case {
        std::map<int, double> widths;
        std::string mismatch;
    };
    // A width off by 0.001 passes and one off by 0.003 is reported. Holding 2 of the 3 codes in
    // the metrics (0, 1 and 161) passes, holding 1 of 3 is refused, and an empty map is refused as
    // 0 of 0.
    const std::vector<Case> cases = {
        {{{0, 0.5}, {1, 0.6}, {2, 0.7}, {3, 0.8}}, ""},
        {{{0, 0.501}, {1, 0.599}, {161, 0.5}}, ""},  // a repeated code above 160, rounded widths
        {{{0, 0.5}, {1, 0.603}}, "character 1 is 0.6 em wide there, 0.603 em in the font"},
        {{{0, 0.5}, {200, 0.5}, {201, 0.5}}, "it holds 1 of the font's 3 characters"},
        {{}, "it holds 0 of the font's 0 characters"},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> mismatch = width_mismatch(m, c.widths);
        EXPECT_EQ(mismatch.value_or(""), c.mismatch);
    }
}

TEST(MathMetrics, WidthsOfTheAfmAndOfKurvosFile) {
    // AFM widths are thousandths of an em: WX 458 gives 0.458 and 250.5 gives 0.2505. Code -1, a
    // line without WX and code 300 are all dropped. Lines ending in "\r\n" and fields without
    // spaces around ";" still parse.
    const std::map<int, double> afm = afm_widths(
        "StartCharMetrics 4\nC 0 ; WX 458 ; N parenleftbig ; B 0 0 1 1 ;\r\nC -1 ; WX 300 ; N unencoded ;\n"
        "C 65 ; N nowidth ;\nC 300 ; WX 1 ; N far ;\nC 66;WX 250.5;N B ;\nEndCharMetrics\n");
    EXPECT_EQ(afm, (std::map<int, double>{{0, 0.458}, {66, 0.2505}}));
    // Widths come from the FX# factor: with 0.0020, 458FX# is 0.916 em and -5FX# is -0.01. Code
    // 300 is beyond 255 and is dropped.
    const std::map<int, double> mf =
        converted_widths("FX# := FontSize * 0.0020;\nbeginchar(0,458FX#,40FY#,1159FY#);\nbeginchar(7,-5FX#,0FY#,0FY#);\n"
                         "beginpart\nbeginchar(300,1FX#,0FY#,0FY#);\n");
    EXPECT_EQ(mf.size(), 2u);
    EXPECT_DOUBLE_EQ(mf.at(0), 0.916);
    EXPECT_DOUBLE_EQ(mf.at(7), -0.01);
}

// kurvo's file of three characters, the AFM's kerns among them.
const char kKurvoFile[] =
    "% CMEX10\n"
    "mode_setup;\n"
    "if unknown FontSize: FontSize := 10pt#; fi\n"
    "FX# := FontSize * 0.0010;\n"
    "FY# := FontSize * 0.0010;\n"
    "input kurvobas\n"
    "beginchar(0,458FX#,40FY#,1159FY#);\n"
    "\"parenleftbig\";\n"
    "endchar;\n"
    "beginchar(16,597FX#,40FY#,1759FY#);\n"
    "\"parenleftBig\";\n"
    "endchar;\n"
    "beginchar(48,875FX#,40FY#,1759FY#);\n"
    "\"parenlefttp\";\n"
    "endchar;\n"
    "\n"
    "ligtable 0:\n"
    "16 kern -10FX#;\n"
    "\n"
    "font_slant := 0.0000;\n"
    "font_quad := 1000 * FX#;\n"
    "designsize := FontSize;\n"
    "end.\n"
    "% That's all, Folks!\n";

TEST(MathMetrics, TheMetafontFileGetsTheMetricsWhereMetafontTakesThem) {
    // The first block goes right after "input kurvobas" and the second right before "end.". A TFM
    // character has room for only one of a lig/kern program, a chain or an extensible recipe. So
    // 16 and 48, labelled in the LIGTABLE, lose NEXTLARGER and VARCHAR, while 0 loses the AFM's
    // "ligtable 0" and keeps its chain. Code 49 is not among the converted codes and gets nothing.
    const MathMetrics m = read_property_list(
        "(FONTDIMEN (SLANT R 0.25) (XHEIGHT R 0.430555) (PARAMETER D 8 R -0.039999))\n"
        "(LIGTABLE (LABEL O 60) (LABEL O 1) (KRN O 20 R 0.027779) (KRN O 1 R 0.1) (STOP)\n"
        "   (LABEL O 20) (LIG O 0 O 60) (STOP))\n"
        "(CHARACTER O 0 (CHARWD R 0.458336) (CHARHT R 0.039999) (CHARDP R 1.160013) (NEXTLARGER O 20))\n"
        "(CHARACTER O 20 (CHARWD R 0.597224) (CHARDP R 1.760019) (NEXTLARGER O 60))\n"
        "(CHARACTER O 60 (CHARWD R 0.875003) (CHARIC R 0.0000001) (VARCHAR (TOP O 60) (BOT O 1) (REP O 20)))\n"
        "(CHARACTER O 61 (CHARWD R 0.875003) (VARCHAR (TOP O 61) (REP O 20)))\n",
        "/tex/cmex10.tfm");
    // Parameters up to the highest given are written. Only parameter 1, the slant, is a plain
    // number; the rest are multiples of FontSize, with the unnamed ones at 0. The missing CHARHT
    // of 16 becomes 0, and CHARIC 0.0000001 prints as 0.
    const std::string expected =
        "% CMEX10\n"
        "mode_setup;\n"
        "if unknown FontSize: FontSize := 10pt#; fi\n"
        "FX# := FontSize * 0.0010;\n"
        "FY# := FontSize * 0.0010;\n"
        "input kurvobas\n"
        "% Math metrics from /tex/cmex10.tfm:\n"
        "% widths, heights, depths and italic corrections.\n"
        "kurvo_math_char(0, 0.458336, 0.039999, 1.160013, 0);\n"
        "kurvo_math_char(16, 0.597224, 0, 1.760019, 0);\n"
        "kurvo_math_char(48, 0.875003, 0, 0, 0);\n"
        "beginchar(0,458FX#,40FY#,1159FY#);\n"
        "\"parenleftbig\";\n"
        "endchar;\n"
        "beginchar(16,597FX#,40FY#,1759FY#);\n"
        "\"parenleftBig\";\n"
        "endchar;\n"
        "beginchar(48,875FX#,40FY#,1759FY#);\n"
        "\"parenlefttp\";\n"
        "endchar;\n"
        "\n"
        "font_slant := 0.0000;\n"
        "font_quad := 1000 * FX#;\n"
        "designsize := FontSize;\n"
        "% Math metrics from /tex/cmex10.tfm:\n"
        "% font parameters, larger variants, extensible characters, ligatures and kerns.\n"
        "fontdimen 1: 0.25;\n"
        "fontdimen 2: 0FontSize;\n"
        "fontdimen 3: 0FontSize;\n"
        "fontdimen 4: 0FontSize;\n"
        "fontdimen 5: 0.430555FontSize;\n"
        "fontdimen 6: 0FontSize;\n"
        "fontdimen 7: 0FontSize;\n"
        "fontdimen 8: -0.039999FontSize;\n"
        // 16 and 48 have programs of their own and keep no chain or recipe;
        // 0's program, the AFM's, gives way, and 0 keeps its chain. The
        // label of 1 and the kern before it, which the file lacks, go.
        "charlist 0: 16;\n"
        "ligtable 48: 16 kern 0.027779FontSize;\n"
        "ligtable 16: 0 =: 48;\n"
        "end.\n"
        "% That's all, Folks!\n";
    EXPECT_EQ(with_math_metrics(kKurvoFile, m, {0, 16, 48}, "/tex/cmex10.tfm"), expected);
}

TEST(MathMetrics, ChainsAndRecipesOfCharactersWithoutPrograms) {
    const MathMetrics m = read_property_list(
        "(CHARACTER O 0 (CHARWD R 0.458336) (NEXTLARGER O 20))\n"
        "(CHARACTER O 20 (CHARWD R 0.597224) (NEXTLARGER O 60))\n"
        "(CHARACTER O 60 (CHARWD R 0.875003) (VARCHAR (TOP O 60) (MID O 0) (REP O 20)))\n",
        "cmex10.pl");
    // Without a LIGTABLE, kurvo's "ligtable 0" stays where it was, so 0 drops its chain to 16. 16
    // has no program, so "charlist 16: 48" is kept. The recipe writes its absent bottom as 0: top
    // 48, mid 0, bottom 0, repeater 16.
    const std::string result = with_math_metrics(kKurvoFile, m, {0, 16, 48}, "cmex10.pl");
    // No LIGTABLE: kurvo's ligtable of 0 stays, and 0 keeps no chain.
    const std::string tables = result.substr(result.find("ligtable 0:"));
    EXPECT_EQ(tables.substr(0, tables.find("end.")),
              "ligtable 0:\n16 kern -10FX#;\n\nfont_slant := 0.0000;\nfont_quad := 1000 * FX#;\n"
              "designsize := FontSize;\n"
              "% Math metrics from cmex10.pl:\n"
              "% font parameters, larger variants, extensible characters, ligatures and kerns.\n"
              "charlist 16: 48;\n"
              "extensible 48: 48, 0, 0, 16;\n");
}

// The install takes a math font's LaTeX encoding from the coding scheme the
// METAFONT file names and two glyphs of TeX's layout.
TEST(MathMetrics, TheLatexEncodingOfAMathFont) {
    // Builds a two-glyph file, with the first glyph at code 0 and the second at second_code. An
    // empty scheme returns the file without math metrics and thus without a coding scheme comment.
    const auto file = [](const std::string& scheme, const std::string& first, const std::string& second,
                         int second_code) {
        const MathMetrics m = read_property_list("(CODINGSCHEME " + scheme + ")\n", "f.pl");
        std::string text = "mode_setup;\ninput kurvobas\nbeginchar(0,500FX#,0FY#,0FY#);\n\"" + first +
                           "\";\nendchar;\nbeginchar(" + std::to_string(second_code) + ",500FX#,0FY#,0FY#);\n\"" +
                           second + "\";\nendchar;\nend.\n";
        return scheme.empty() ? text : with_math_metrics(text, m, {0, second_code}, "f.pl");
    };
    struct Case {
        std::string scheme, first, second;
        int second_code;
        std::string encoding;
    };
    // The coding scheme must match exactly, and the glyph names must fit TeX's layout. "TEX MATH
    // SYMBOLS" with "square" at 0 gives no encoding, and neither does "TEX MATH ITALIC SUBSET".
    const std::vector<Case> cases = {
        {"TEX MATH ITALIC", "Gamma", "alpha", 11, "OML"},
        {"TEX MATH SYMBOLS", "minus", "prime", 48, "OMS"},
        {"TEX MATH EXTENSION", "parenleftbig", "summationtext", 80, "OMX"},
        {"TEX TEXT", "Gamma", "ff", 11, "OT1"},
        {"TEX MATH SYMBOLS", "square", "prime", 48, ""},  // msam10's coding scheme, another layout
        {"TEX MATH ITALIC SUBSET", "Gamma", "alpha", 11, ""},
        {"", "minus", "prime", 48, ""},  // no math metrics
    };
    for (const Case& c : cases) {
        const std::string text = file(c.scheme, c.first, c.second, c.second_code);
        EXPECT_EQ(latex_math_encoding(text), c.encoding) << text;
    }
    EXPECT_NE(file("TEX MATH SYMBOLS", "minus", "prime", 48).find("\n% coding scheme: TEX MATH SYMBOLS\n"),
              std::string::npos);
}

// A design size other than 10 points becomes FontSize's default, before
// kurvo's, so that cmmi7 converted is a 7 point font; a run that gives
// FontSize still decides.
TEST(MathMetrics, TheDesignSizeBecomesTheDefaultSize) {
    const MathMetrics seven = read_property_list("(DESIGNSIZE R 7.0)\n(CHARACTER O 0 (CHARWD R 0.5))", "cmmi7.pl");
    EXPECT_DOUBLE_EQ(seven.design_size, 7.0);
    // The new line goes before kurvo's own default. Since "if unknown" lets the first assignment
    // win, FontSize defaults to 7pt, and a FontSize given to the run still wins over both.
    const std::string result = with_math_metrics(kKurvoFile, seven, {0}, "cmmi7.pl");
    EXPECT_EQ(result.substr(0, result.find("FX#")),
              "% CMEX10\n"
              "mode_setup;\n"
              "if unknown FontSize: FontSize := 7pt#; fi  % the design size of cmmi7.pl\n"
              "if unknown FontSize: FontSize := 10pt#; fi\n");
    const MathMetrics ten = read_property_list("(DESIGNSIZE R 10.0)\n(CHARACTER O 0 (CHARWD R 0.5))", "cmmi10.pl");
    // A design size of 10 adds nothing, because kurvo's default is already 10pt.
    const std::string unchanged = with_math_metrics(kKurvoFile, ten, {0}, "cmmi10.pl");
    EXPECT_EQ(unchanged.substr(0, unchanged.find("FX#")),
              "% CMEX10\nmode_setup;\nif unknown FontSize: FontSize := 10pt#; fi\n");
    // Design sizes of 0.5 and 2048 are both refused while reading.
    EXPECT_THROW(read_property_list("(DESIGNSIZE R 0.5)", "f.pl"), RoadError);
    EXPECT_THROW(read_property_list("(DESIGNSIZE R 2048)", "f.pl"), RoadError);
}

// The name of the metrics' file stands in comments; a line end in it must
// not turn the rest of the name into METAFONT statements.
TEST(MathMetrics, TheSourceNameStaysInItsComment) {
    const MathMetrics m = read_property_list("(CHARACTER O 0 (CHARWD R 0.458336))", "f.pl");
    // Both "\n" and "\r" in the name become "?", so "shipout x;" stays inside the comment line.
    const std::string result = with_math_metrics(kKurvoFile, m, {0}, "/tmp/a\nshipout x;\r.pl");
    EXPECT_NE(result.find("% Math metrics from /tmp/a?shipout x;?.pl:\n"), std::string::npos) << result;
    EXPECT_EQ(result.find("\nshipout"), std::string::npos);
}

TEST(MathMetrics, AFileWithoutItsFrameIsRefused) {
    const MathMetrics m = read_property_list("(CHARACTER O 0 (CHARWD R 0.5))", "f.pl");
    // The first text lacks "mode_setup", and the second has "input kurvobas" after "end.". Each is
    // refused before any metrics are inserted.
    for (const char* text : {"input kurvobas\nbeginchar(0,500FX#,0FY#,0FY#);\nend.\n",
                             "mode_setup;\nend.\ninput kurvobas\n"}) {
        EXPECT_THROW(with_math_metrics(text, m, {0}, "f.pl"), RoadError) << text;
    }
}

}  // namespace
