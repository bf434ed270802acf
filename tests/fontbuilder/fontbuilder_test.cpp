// The test font builder is checked against independent readers: the number
// forms against the Type 1 format's published ranges, and whole fonts in
// every form against fontTools.
#include <gtest/gtest.h>

#include "cli_runner.h"
#include "font_builder.h"

using kit_test::run_program;
using kit_test::Scratch;
using namespace fontbuilder;

namespace {

// One boundary case of the number encoding: the value and the bytes expected for it.
struct NumberCase {
    long value;
    Bytes bytes;
};

class NumberForms : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberForms, UseTheShortestForm) { EXPECT_EQ(encode_number(GetParam().value), GetParam().bytes); }

// Each case sits on an edge of a range: one byte value+139 for -107..107 (0 gives 139), two bytes
// led by 247..250 for 108..1131 (1131-108 = 1023 = 3*256+255, so 250 255), 251..254 for the
// matching negatives, and otherwise 255 followed by the value as four big-endian bytes (1132 is
// 0x0000046C, so 0 0 4 108).
INSTANTIATE_TEST_SUITE_P(Boundaries, NumberForms,
                         ::testing::Values(NumberCase{0, {139}}, NumberCase{-107, {32}}, NumberCase{107, {246}},
                                           NumberCase{108, {247, 0}}, NumberCase{1131, {250, 255}},
                                           NumberCase{-108, {251, 0}}, NumberCase{-1131, {254, 255}},
                                           NumberCase{1132, {255, 0, 0, 4, 108}},
                                           NumberCase{-1132, {255, 255, 255, 251, 148}},
                                           NumberCase{100000, {255, 0, 1, 134, 160}}));

TEST(AssembleCharstring, OperatorsEscapesAndRawBytes) {
    // 0 becomes 139, and 500 becomes 247+1 and 136 because 500-108 = 392 = 256+136; hsbw is the
    // single byte 13.
    EXPECT_EQ(assemble_charstring("0 500 hsbw"), (Bytes{139, 248, 136, 13}));
    // Escaped operators become 12 followed by their code (seac 6, setcurrentpoint 33);
    // notdefined_c15 is the lone byte 15 and notdefined_e13 is 12 13.
    EXPECT_EQ(assemble_charstring("seac setcurrentpoint notdefined_c15 notdefined_e13"),
              (Bytes{12, 6, 12, 33, 15, 12, 13}));
    // Groups in angle brackets are copied as raw bytes, and a newline counts as white space; a
    // group with an odd number of digits is rejected.
    EXPECT_EQ(assemble_charstring("<0c28> <FF>\n return"), (Bytes{12, 40, 255, 11}));
    EXPECT_THROW(assemble_charstring("moveto"), std::invalid_argument);
    EXPECT_THROW(assemble_charstring("<0c2>"), std::invalid_argument);
    // Every name of the format, and the "notdefined" names of the codes it
    // leaves undefined, and no others.
    EXPECT_EQ(assemble_charstring("hstem vstem vmoveto rlineto hlineto vlineto rrcurveto closepath callsubr return hsbw "
                                  "endchar rmoveto hmoveto vhcurveto hvcurveto notdefined_c0 notdefined_c2 "
                                  "notdefined_c20 notdefined_c23 notdefined_c29"),
              (Bytes{1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 21, 22, 30, 31, 0, 2, 20, 23, 29}));
    EXPECT_EQ(assemble_charstring("dotsection vstem3 hstem3 div callothersubr pop notdefined_e3 notdefined_e18 "
                                  "notdefined_e32"),
              (Bytes{12, 0, 12, 1, 12, 2, 12, 12, 12, 16, 12, 17, 12, 3, 12, 18, 12, 32}));
    // Rejected: the escape byte named directly, notdefined names whose code is a defined operator
    // or out of range, a leading zero, an empty code and a code with a non-digit.
    for (const char* token : {"escape", "notdefined_c13", "notdefined_c32", "notdefined_c05", "notdefined_e6",
                              "notdefined_e34", "notdefined_e", "notdefined_c1x"})
        EXPECT_THROW(assemble_charstring(token), std::invalid_argument) << token;
}

TEST(EexecEncrypt, CipherTextIsRecognisedAsBinary) {
    // One plain byte plus four leading bytes gives five cipher bytes, and decrypting with the
    // eexec key brings back 'x' as the last byte.
    Bytes cipher = eexec_encrypt("x");
    ASSERT_EQ(cipher.size(), 5u);
    EXPECT_EQ(decrypt(cipher, kEexecKey).back(), 'x');
    auto hex = [](unsigned char c) { return std::isxdigit(c) != 0; };
    // The first four cipher bytes must not all be hexadecimal digits and the first must not be a
    // space, as eexec_encrypt promises.
    EXPECT_FALSE(hex(cipher[0]) && hex(cipher[1]) && hex(cipher[2]) && hex(cipher[3]));
    EXPECT_NE(cipher[0], ' ');
}

// fontTools reads every form the builder writes and finds the charstrings
// that went in.
TEST(FontForms, FontToolsReadsTheCharstrings) {
    FontDescription font;
    font.subrs = standard_subrs();
    // Subroutine index 4, after the four standard ones; glyph A calls it with "4 callsubr".
    font.subrs.push_back(assemble_charstring("100 50 hstem return"));
    Glyph a;
    a.name = "A";
    a.code = 65;
    a.charstring = assemble_charstring("0 600 hsbw 4 callsubr 50 0 rmoveto 500 0 rlineto 0 700 rlineto closepath endchar");
    Glyph b;
    b.name = "B";
    b.code = 66;
    // -1200 and 100000 exercise the two-byte negative form and the five-byte form.
    b.charstring = assemble_charstring("0 1500 hsbw -1200 100000 rmoveto 20 30 40 50 60 70 rrcurveto endchar");
    font.glyphs = {a, b};
    // The oracle's dump prints every subroutine and then every glyph, one per line, decoded back
    // into tokens.
    const std::string expected =
        "subr 0: 3 0 callothersubr pop pop setcurrentpoint return\n"
        "subr 1: 0 1 callothersubr return\n"
        "subr 2: 0 2 callothersubr return\n"
        "subr 3: return\n"
        "subr 4: 100 50 hstem return\n"
        "glyph A: 0 600 hsbw 4 callsubr 50 0 rmoveto 500 0 rlineto 0 700 rlineto closepath endchar\n"
        "glyph B: 0 1500 hsbw -1200 100000 rmoveto 20 30 40 50 60 70 rrcurveto endchar\n";

    Scratch scratch;
    scratch.write("f.pfa", pfa_file(font));
    scratch.write("f.pfb", pfb_file(font));
    scratch.write("f.t1", t1_file(font));
    // With len_iv 0 the builder writes a /lenIV line, so the reader must honour it to find the
    // same charstrings.
    font.len_iv = 0;
    scratch.write("f0.pfb", pfb_file(font));
    const std::string oracle = kit_test::source_path("tests/glyfop/charstring_oracle.py").string();
    for (const char* name : {"f.pfa", "f.pfb", "f.t1", "f0.pfb"}) {
        // The oracle runs in the scratch directory, so the bare file names resolve there.
        auto r = run_program("/usr/bin/python3", {oracle, "dump", name}, "", scratch.dir());
        EXPECT_EQ(r.status, 0) << name << "\n" << r.err;
        EXPECT_EQ(r.out, expected) << name;
    }
}

TEST(SyntheticFont, IsReproducibleAndReadable) {
    SyntheticOptions options;
    options.glyphs = 300;
    options.subrs = 20;
    options.kerns = 500;
    // Two builds from the same options must give identical text.
    EXPECT_EQ(chr_file(synthetic_font(options)), chr_file(synthetic_font(options)));
    FontDescription font = synthetic_font(options);
    EXPECT_EQ(font.glyphs.size(), 300u);
    EXPECT_EQ(font.subrs.size(), 20u);
    EXPECT_EQ(font.kerns.size(), 500u);

    Scratch scratch;
    scratch.write("s.pfb", pfb_file(font));
    const std::string oracle = kit_test::source_path("tests/glyfop/charstring_oracle.py").string();
    auto r = run_program("/usr/bin/python3", {oracle, "dump", "s.pfb"}, "", scratch.dir());
    ASSERT_EQ(r.status, 0) << r.err;
    // The last glyph and the last subroutine must both be found by the reader.
    EXPECT_NE(r.out.find("glyph g299: 0 "), std::string::npos);
    EXPECT_NE(r.out.find("subr 19: "), std::string::npos);
}

}  // namespace
