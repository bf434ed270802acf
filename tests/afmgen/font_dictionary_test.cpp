/*
 * Tests read_font_dictionary on short pieces of a Type 1 font's clear text and checks which fields
 * of the returned FontDictionary it fills. The pieces cover strings with their escapes, numbers,
 * booleans, names, FontBBox and FontMatrix, and Encoding in its array and named forms. They also
 * cover the offsets where Subrs or CharStrings begin, after which nothing more is read.
 */
#include "font_dictionary.h"

#include <gtest/gtest.h>

namespace {

using afmgen::read_font_dictionary;

TEST(FontDictionary, StringsKeepBalancedParenthesesAndResolveEscapes) {
    // Parentheses inside a string need no escape when they are balanced, so (URW) stays as it is.
    // \( and \) give plain parentheses and \251 gives an octal byte. A backslash before a line end
    // joins the lines with nothing between them. The hex string <426f6c64> is read as its bytes,
    // giving Bold.
    const std::string text =
        "/FontInfo 9 dict dup begin\n"
        "/Notice ((URW)++, Copyright \\(c\\) 1999 \\251 by \\\n(URW)) readonly def\n"
        "/version (001.005) readonly def\n"
        "/FullName (Nimbus Roman\\tNo9) readonly def\n"
        "/Weight <426f6c64> readonly def\n"
        "end readonly def\n";
    const afmgen::FontDictionary font = read_font_dictionary(text);
    EXPECT_EQ(font.notice, "(URW)++, Copyright (c) 1999 \251 by (URW)");
    EXPECT_EQ(font.version, "001.005");
    EXPECT_EQ(font.full_name, "Nimbus Roman\tNo9");
    EXPECT_EQ(font.weight, "Bold");
}

TEST(FontDictionary, NumbersBooleansBoxesAndMatrix) {
    // The x and y scales are the first and fourth FontMatrix entries; the third, 0.0001, leaves
    // both unchanged. FontBBox may use braces with no space around them.
    const std::string text =
        "/ItalicAngle -9.5 def /isFixedPitch true def\n"
        "/UnderlinePosition -100 def /UnderlineThickness 50 def\n"
        "/FontName /Test-Italic def /FontType 1 def /PaintType 0 def\n"
        "/FontMatrix [0.00048828125 0 0.0001 0.00048828125 0 0] readonly def\n"
        "/FontBBox{-50 -250 1050 950}readonly def\n";
    const afmgen::FontDictionary font = read_font_dictionary(text);
    EXPECT_EQ(font.italic_angle, -9.5);
    EXPECT_EQ(font.fixed_pitch, true);
    EXPECT_EQ(font.underline_position, -100);
    EXPECT_EQ(font.underline_thickness, 50);
    EXPECT_EQ(font.font_name, "Test-Italic");
    EXPECT_EQ(font.font_type, 1);
    EXPECT_EQ(font.paint_type, 0);
    EXPECT_FLOAT_EQ(font.matrix_x_scale, 0.00048828125f);
    EXPECT_FLOAT_EQ(font.matrix_y_scale, 0.00048828125f);
    ASSERT_TRUE(font.font_bbox.has_value());
    EXPECT_EQ(*font.font_bbox, (std::array<double, 4>{-50, -250, 1050, 950}));
}

TEST(FontDictionary, FirstDefinitionCountsAndAValueOfTheWrongKindIsNone) {
    const afmgen::FontDictionary font = read_font_dictionary(
        "/FontName /First def /FontName /Second def /ItalicAngle (steep) def /FontBBox [0 0 x 1] def\n");
    EXPECT_EQ(font.font_name, "First");
    EXPECT_FALSE(font.italic_angle.has_value());
    EXPECT_FALSE(font.font_bbox.has_value());
    // A font type beyond the integers is no type 1 (nor 0).
    for (const char* type : {"1e20", "-4294967295", "nan"})
        EXPECT_NE(read_font_dictionary(std::string("/FontType ") + type + " def\n").font_type.value_or(1), 1) << type;
}

TEST(FontDictionary, EncodingArrayFromDupLinesAnyNumberToALine) {
    // Code 300 lies beyond the 256 entries and is dropped. The dup after readonly def is outside
    // the array, so code 67 stays "" like every code no dup sets.
    const std::string text =
        "/Encoding 256 array\n"
        "0 1 255 {1 index exch /.notdef put} for\n"
        "dup 32 /space put dup 65 /A put\n"
        "dup 300 /toolarge put\n"
        "dup 66 /B put\n"
        "readonly def\n"
        "dup 67 /C put\n";  // after the def: not the encoding's
    const afmgen::FontDictionary font = read_font_dictionary(text);
    EXPECT_FALSE(font.standard_encoding);
    EXPECT_EQ(font.encoding[32], "space");
    EXPECT_EQ(font.encoding[65], "A");
    EXPECT_EQ(font.encoding[66], "B");
    EXPECT_EQ(font.encoding[67], "");
    EXPECT_EQ(font.encoding[0], "");
}

TEST(FontDictionary, StandardAndOtherNamedEncodings) {
    EXPECT_TRUE(read_font_dictionary("/Encoding StandardEncoding def\n").standard_encoding);
    const afmgen::FontDictionary other = read_font_dictionary("/Encoding ISOLatin1Encoding def\n");
    EXPECT_FALSE(other.standard_encoding);
    EXPECT_EQ(other.other_encoding, "ISOLatin1Encoding");
}

TEST(FontDictionary, ReadingEndsAtTheLineOfSubrsOrCharStrings) {
    // The /Subrs inside the Notice string does not end the reading, but the real one does, so
    // FullName after it stays unset.
    const std::string text =
        "/Notice (not /Subrs here) def\n"
        "/FontName /A def\n"
        "dup /Private 8 dict dup begin\n"
        "/Subrs 2 array\n"
        "/FullName (after the subroutines) def\n";
    const afmgen::FontDictionary font = read_font_dictionary(text);
    ASSERT_TRUE(font.subrs_line.has_value());
    EXPECT_EQ(text.substr(*font.subrs_line, 6), "/Subrs");
    EXPECT_FALSE(font.charstrings_line.has_value());
    EXPECT_FALSE(font.full_name.has_value());

    const std::string without_subrs = "/FontName /A def\n2 index /CharStrings 3 dict dup begin\n";
    const afmgen::FontDictionary glyphs_only = read_font_dictionary(without_subrs);
    ASSERT_TRUE(glyphs_only.charstrings_line.has_value());
    // The CharStrings offset is the start of its line, at "2 index", not the position of the name
    // /CharStrings.
    EXPECT_EQ(*glyphs_only.charstrings_line, without_subrs.find("2 index"));
}

}  // namespace
