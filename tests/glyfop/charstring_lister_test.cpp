// The listing of one charstring: every number form, both operator tables,
// "return", the leading bytes, the line breaks, and charstrings that end in
// the middle of a number form.
#include <gtest/gtest.h>

#include <cstdio>

#include "charstring_lister.h"
#include "font_builder.h"

using fontbuilder::Bytes;

namespace {

// The listing of `plain` after it has been given `len_iv` leading bytes and
// encrypted (a negative len_iv: listed unencrypted).
std::string listing(const Bytes& plain, long len_iv = 4) {
    Bytes cipher = fontbuilder::encrypt_charstring(plain, static_cast<int>(len_iv));
    FILE* out = std::tmpfile();
    glyfop::list_charstring(cipher.data(), static_cast<long>(cipher.size()), len_iv, out);
    std::rewind(out);
    std::string text;
    int c;
    while ((c = std::fgetc(out)) != EOF) text += static_cast<char>(c);
    std::fclose(out);
    return text;
}

struct ItemCase {
    Bytes plain;
    std::string items;  // what stands between "{ " and " } "
};

class ListingItems : public ::testing::TestWithParam<ItemCase> {};

TEST_P(ListingItems, AreWrittenAsTheyDecode) {
    EXPECT_EQ(listing(GetParam().plain), "{ " + GetParam().items + " } ");
}

INSTANTIATE_TEST_SUITE_P(
    NumberForms, ListingItems,
    ::testing::Values(ItemCase{{32, 139, 246}, " -107 0 107"},
                      ItemCase{{247, 0, 250, 255}, " 108 1131"},
                      ItemCase{{251, 0, 254, 255}, " -108 -1131"},
                      ItemCase{{255, 0, 1, 134, 160}, " 100000"},
                      ItemCase{{255, 255, 255, 255, 255}, " -1"},
                      ItemCase{{255, 128, 0, 0, 0, 255, 127, 255, 255, 255}, " -2147483648 2147483647"}));

INSTANTIATE_TEST_SUITE_P(
    Operators, ListingItems,
    ::testing::Values(ItemCase{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                               " notdefined_c0 hstem notdefined_c2 vstem vmoveto rlineto hlineto vlineto rrcurveto "
                               "closepath callsubr"},
                      ItemCase{{13, 14, 15, 20, 21, 22, 23, 29, 30, 31},
                               " hsbw endchar notdefined_c15 notdefined_c20 rmoveto hmoveto notdefined_c23 "
                               "notdefined_c29 vhcurveto hvcurveto"},
                      ItemCase{{12, 0, 12, 1, 12, 2, 12, 3, 12, 5, 12, 6, 12, 7, 12, 8, 12, 11},
                               " dotsection vstem3 hstem3 notdefined_e3 notdefined_e5 seac sbw notdefined_e8 "
                               "notdefined_e11"},
                      ItemCase{{12, 12, 12, 13, 12, 15, 12, 16, 12, 17, 12, 18, 12, 24, 12, 32, 12, 33},
                               " div notdefined_e13 notdefined_e15 callothersubr pop notdefined_e18 "
                               "notdefined_e24 notdefined_e32 setcurrentpoint"},
                      ItemCase{{12, 34, 12, 40, 12, 255}, " not_defined_e34 not_defined_e40 not_defined_e255"}));

INSTANTIATE_TEST_SUITE_P(
    Ends, ListingItems,
    ::testing::Values(ItemCase{{}, ""}, ItemCase{{166, 10, 11}, " 27 callsubr return"},
                      ItemCase{{139, 11, 139, 14}, " 0 return"},
                      // Number forms and escapes cut short by the end.
                      ItemCase{{139, 247}, " 0"}, ItemCase{{139, 251}, " 0"}, ItemCase{{139, 12}, " 0"},
                      ItemCase{{139, 255, 0, 0, 1}, " 0"}));

// Every two-byte number, each checked against the format's rule: codes 247
// to 250 give (v - 247) * 256 + w + 108, codes 251 to 254 give
// -(v - 251) * 256 - w - 108.
TEST(NumberForms, EveryTwoByteNumber) {
    for (int v = 247; v <= 254; ++v) {
        Bytes plain;
        std::string expected;
        for (int w = 0; w < 256; ++w) {
            plain.push_back(static_cast<unsigned char>(v));
            plain.push_back(static_cast<unsigned char>(w));
            const int value = v <= 250 ? (v - 247) * 256 + w + 108 : -(v - 251) * 256 - w - 108;
            expected += " " + std::to_string(value);
        }
        std::string text = listing(plain);
        // Line breaks ("\n  " before an item) aside, the items in order.
        std::string items;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text.compare(i, 3, "\n  ") == 0) {
                i += 2;
                continue;
            }
            items += text[i];
        }
        EXPECT_EQ(items, "{ " + expected + " } ") << "code " << v;
    }
}

TEST(LeadingBytes, AreDroppedAsLenIVSays) {
    Bytes plain = {139, 140, 141};
    EXPECT_EQ(listing(plain, 4), "{  0 1 2 } ");
    EXPECT_EQ(listing(plain, 0), "{  0 1 2 } ");
    EXPECT_EQ(listing(plain, 1), "{  0 1 2 } ");
    // A charstring not longer than len_iv lists nothing.
    Bytes cipher = fontbuilder::encrypt_charstring(plain, 4);
    FILE* out = std::tmpfile();
    glyfop::list_charstring(cipher.data(), 4, 4, out);
    glyfop::list_charstring(cipher.data(), 7, 9, out);
    std::rewind(out);
    char text[40] = {};
    ASSERT_GT(std::fread(text, 1, sizeof text - 1, out), 0u);
    std::fclose(out);
    EXPECT_STREQ(text, "{  } {  } ");
}

TEST(LeadingBytes, LenIVZeroListsEveryByte) {
    // The same cipher bytes read with len_iv 0: the leading bytes become items.
    Bytes cipher = fontbuilder::encrypt_charstring({139}, 4);
    FILE* out = std::tmpfile();
    glyfop::list_charstring(cipher.data(), static_cast<long>(cipher.size()), 0, out);
    std::rewind(out);
    char text[80] = {};
    ASSERT_GT(std::fread(text, 1, sizeof text - 1, out), 0u);
    std::fclose(out);
    // 0x71..0x74 are the builder's leading bytes: 113 - 139 = -26, and on.
    EXPECT_STREQ(text, "{  -26 -25 -24 -23 0 } ");
}

TEST(LeadingBytes, NegativeLenIVMeansNotEncrypted) {
    EXPECT_EQ(listing({139, 247, 0, 12, 6, 14}, -1), "{  0 108 seac endchar } ");
}

// Line breaks come before the item that takes the column count over 120.
TEST(LineBreaks, SeventyNumbersGiveThirtyThirtyOneAndNine) {
    Bytes plain(70, 139 + 5);
    std::string expected = "{ ";
    for (int i = 0; i < 70; ++i) {
        if (i == 30 || i == 61) expected += "\n  ";
        expected += " 5";
    }
    expected += " } ";
    EXPECT_EQ(listing(plain), expected);
}

TEST(LineBreaks, WidthsOfEachItemKind) {
    struct Case {
        Bytes item;         // one item's bytes
        int per_line;       // items before the first break
        std::string text;   // the item as written
    };
    for (const Case& c : {Case{{15}, 8, " notdefined_c15"},          // width 14
                          Case{{12, 40}, 7, " not_defined_e40"},      // width 17
                          Case{{247, 0}, 17, " 108"},                 // width 7
                          Case{{255, 0, 0, 0, 1}, 13, " 1"},          // width 9
                          Case{{12, 33}, 8, " setcurrentpoint"},      // width 15
                          Case{{9}, 13, " closepath"}}) {             // width 9
        Bytes plain;
        for (int i = 0; i <= c.per_line; ++i) plain.insert(plain.end(), c.item.begin(), c.item.end());
        std::string expected = "{ ";
        for (int i = 0; i < c.per_line; ++i) expected += c.text;
        expected += "\n  " + c.text + " } ";
        EXPECT_EQ(listing(plain), expected) << c.text;
    }
}

TEST(LineBreaks, ReturnNeverBreaks) {
    Bytes plain(30, 139);
    plain.push_back(11);
    std::string expected = "{ ";
    for (int i = 0; i < 30; ++i) expected += " 0";
    EXPECT_EQ(listing(plain), expected + " return } ");
}

// Every one-byte code but return and escape, then every escape code, each
// with the name the format gives it or its "notdefined" name.
TEST(OperatorNames, EveryCode) {
    Bytes one_byte;
    for (int code = 0; code < 32; ++code)
        if (code != 11 && code != 12) one_byte.push_back(static_cast<unsigned char>(code));
    // The names' lengths (blanks not counted) reach 129 at notdefined_c16
    // and, counted anew after it, 126 at notdefined_c26: the breaks go there.
    EXPECT_EQ(listing(one_byte),
              "{  notdefined_c0 hstem notdefined_c2 vstem vmoveto rlineto hlineto vlineto rrcurveto closepath callsubr"
              " hsbw endchar notdefined_c15\n"
              "   notdefined_c16 notdefined_c17 notdefined_c18 notdefined_c19 notdefined_c20 rmoveto hmoveto"
              " notdefined_c23 notdefined_c24 notdefined_c25\n"
              "   notdefined_c26 notdefined_c27 notdefined_c28 notdefined_c29 vhcurveto hvcurveto } ");
    Bytes escape;
    for (int code = 0; code <= 34; ++code) escape.insert(escape.end(), {12, static_cast<unsigned char>(code)});
    EXPECT_EQ(listing(escape),
              "{  dotsection vstem3 hstem3 notdefined_e3 notdefined_e4 notdefined_e5 seac sbw notdefined_e8"
              " notdefined_e9 notdefined_e10\n"
              "   notdefined_e11 div notdefined_e13 notdefined_e14 notdefined_e15 callothersubr pop notdefined_e18"
              " notdefined_e19 notdefined_e20 notdefined_e21\n"
              "   notdefined_e22 notdefined_e23 notdefined_e24 notdefined_e25 notdefined_e26 notdefined_e27"
              " notdefined_e28 notdefined_e29 notdefined_e30\n"
              "   notdefined_e31 notdefined_e32 setcurrentpoint not_defined_e34 } ");
}

}  // namespace
