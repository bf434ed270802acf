// glyfop's conversion of a .chr text: the head and "/lenIV", the line ends,
// the charstring markers and the delay ring, the end of the input, and the
// inputs it refuses.
#include <gtest/gtest.h>

#include <cstdio>

#include "capture.h"
#include "program_stop.h"
#include "font_builder.h"
#include "font_program_lister.h"

using kit_test::Capture;
using kit_test::stream_with;
using namespace fontbuilder;

namespace {

struct Result {
    std::string out;
    std::string err;
    int status = 0;  // 1 when the conversion stopped
};

Result convert(const std::string& chr) {
    Result result;
    Capture err;
    FILE* in = stream_with(chr);
    FILE* out = std::tmpfile();
    try {
        glyfop::convert_chr(in, out);
    } catch (const ProgramStop& stop) {
        std::fputs(stop.console_text().c_str(), stderr);
        result.status = stop.status();
    }
    std::rewind(out);
    int c;
    while ((c = std::fgetc(out)) != EOF) result.out += static_cast<char>(c);
    std::fclose(in);
    std::fclose(out);
    result.err = err.text();
    return result;
}

std::string encrypted(const std::string& tokens, int len_iv = 4) {
    return to_string(encrypt_charstring(assemble_charstring(tokens), len_iv));
}

const std::string kSubrs = "/Subrs 6 array\n";

TEST(Listing, WorkedExample) {
    const Bytes cipher = encrypt_charstring({166, 10, 11}, 4);
    ASSERT_EQ(cipher.size(), 7u);
    Result r = convert(kSubrs + "dup 5 7 RD " + to_string(cipher) + " NP\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kSubrs + "dup 5 {  27 callsubr return }  NP\n");
}

TEST(Listing, DashMarkersAndTheirClosings) {
    const std::string a = encrypted("0 500 hsbw endchar");
    Result r = convert(kSubrs + "dup 0 5 -| " + encrypted("return") + " |\n|-\n/CharStrings 1 dict\n/A " +
                       std::to_string(a.size()) + " -| " + a + " |-\nend");
    EXPECT_EQ(r.out, kSubrs + "dup 0 {  return }  |\n|-\n/CharStrings 1 dict\n/A {  0 500 hsbw endchar }  |-\nend");
}

TEST(Listing, TextThatIsNoMarkerIsCopied) {
    const std::string text =
        "/RD{string currentfile exch readstring pop}executeonly def\n"
        "/-|{x} def x RDx -|y R D - | RD\tx -|\n\t-| 1 RD\nRD 5 RD";
    Result r = convert(kSubrs + text);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kSubrs + text);
}

TEST(Listing, LongCharstringsAreListedWhole) {
    for (int count : {4000, 65531}) {
        Bytes plain(static_cast<std::size_t>(count), 139 + 7);
        Bytes cipher = encrypt_charstring(plain, 4);
        Result r = convert(kSubrs + "/A " + std::to_string(cipher.size()) + " RD " + to_string(cipher) + " ND\n");
        ASSERT_EQ(r.status, 0) << r.err;
        std::size_t items = 0;
        for (std::size_t p = r.out.find(" 7"); p != std::string::npos; p = r.out.find(" 7", p + 1)) ++items;
        EXPECT_EQ(items, static_cast<std::size_t>(count));
        EXPECT_EQ(r.out.substr(r.out.size() - 9), " 7 }  ND\n");
    }
}

TEST(Listing, LengthsAfterTheRingHasFilled) {
    const std::string cs = encrypted("0 1 2");
    // A long name: the ring holds only its end; everything reaches the output.
    Result r = convert(kSubrs + "/averyveryverylongglyphname 7 RD " + cs + " ND\n");
    EXPECT_EQ(r.out, kSubrs + "/averyveryverylongglyphname {  0 1 2 }  ND\n");
    // A length with no space before it in the ring starts with the held text:
    // here its leading zeros, which had already left the ring, stay.
    r = convert(kSubrs + "x" + std::string(21, '0') + "7 RD " + cs + " ND\n");
    EXPECT_EQ(r.out, kSubrs + "x0000{  0 1 2 }  ND\n");
    // Right after a charstring, "RD " has a space before it but no length: 0.
    r = convert(kSubrs + "/A 7 RD " + cs + "RD  ND\n");
    EXPECT_EQ(r.out, kSubrs + "/A {  0 1 2 } {  }  ND\n");
    // A length of 0 lists nothing.
    r = convert(kSubrs + "dup 1 0 RD  NP\n");
    EXPECT_EQ(r.out, kSubrs + "dup 1 {  }  NP\n");
}

TEST(Listing, EndOfInputWritesTheLastHeldCharacters) {
    Result r = convert(kSubrs + "ND\n2 index /CharStrings 0 dict dup begin\nend\nmark currentfile closefile");
    EXPECT_EQ(r.out, kSubrs + "ND\n2 index /CharStrings 0 dict dup begin\nend\nmark currentfile closefile");
    EXPECT_EQ(convert(kSubrs).out, kSubrs);
    EXPECT_EQ(convert("/Subrs 0 array").out, "/Subrs 0 array\n");
}

TEST(Head, LenIVIsTakenFromTheStartOfALineBeforeSubrs) {
    const std::string plain = to_string(Bytes{139, 140});
    struct Case {
        std::string head;
        std::string items;
    };
    // The same two bytes under different /lenIV lines.
    const std::string four = encrypted("0 1");
    for (const Case& c : {Case{" /lenIV 0 def\n", " 0 1"},           // indented: not recognised
                          Case{"/lenIV 4 def\n", " 0 1"},
                          Case{"/lenIV  +4 def\n", " 0 1"},
                          Case{"/LenIV 0 def\n", " 0 1"}}) {
        Result r = convert(c.head + kSubrs + "dup 0 6 RD " + four + " NP\n");
        EXPECT_EQ(r.out, c.head + kSubrs + "dup 0 { " + c.items + " }  NP\n") << c.head;
    }
    // /lenIV 0: every byte is part of the listing.
    const std::string zero = encrypted("0 1", 0);
    Result r = convert("/lenIV 0 def\n" + kSubrs + "dup 0 2 RD " + zero + " NP\n");
    EXPECT_EQ(r.out, "/lenIV 0 def\n" + kSubrs + "dup 0 {  0 1 }  NP\n");
    // A negative /lenIV: not encrypted.
    r = convert("/lenIV -1 def\n" + kSubrs + "dup 0 2 RD " + plain + " NP\n");
    EXPECT_EQ(r.out, "/lenIV -1 def\n" + kSubrs + "dup 0 {  0 1 }  NP\n");
    // After the /Subrs line /lenIV is no longer looked for.
    r = convert(kSubrs + "/lenIV 0 def\ndup 0 6 RD " + four + " NP\n");
    EXPECT_EQ(r.out, kSubrs + "/lenIV 0 def\ndup 0 {  0 1 }  NP\n");
}

TEST(Head, LineEndsBecomeLineFeeds) {
    const std::string cs = encrypted("0 1");
    Result r = convert("a\r\nb\rc\n\r\r" + std::string("/Subrs 1 array\r\n") + "dup 0 6 RD " + cs + " NP\r\nND\rx\r\r\n");
    EXPECT_EQ(r.out, "a\nb\nc\n\n\n/Subrs 1 array\ndup 0 {  0 1 }  NP\nND\nx\n\n");
}

TEST(Head, LongLinesAreCopiedWhole) {
    const std::string line = "%" + std::string(10000, 'x') + "/Subrs 0 array";
    EXPECT_EQ(convert(line + "\nND\n").out, line + "\nND\n");
}

TEST(Head, WithoutSubrsTheCharStringsLineEndsTheHead) {
    const std::string cs = encrypted("0 500 hsbw endchar");
    Result r = convert("/Private 8 dict\n2 index /CharStrings 1 dict dup begin\n/A " + std::to_string(cs.size()) +
                       " RD " + cs + " ND\nend\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "/Private 8 dict\n2 index /CharStrings 1 dict dup begin\n/A {  0 500 hsbw endchar }  ND\nend\n");
}

struct StopCase {
    std::string chr;
    std::string message;
};

class Stops : public ::testing::TestWithParam<StopCase> {};

TEST_P(Stops, WithAMessageAndStatus1) {
    Result r = convert(GetParam().chr);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.substr(r.err.find("\n!")), "\n" + GetParam().message + "\n") << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    BadInputs, Stops,
    ::testing::Values(
        StopCase{"", "! No /Subrs or /CharStrings line: the input holds no charstrings to list"},
        StopCase{"%!PS\n/OtherSubrs [] def\ndup 0 3 RD abc NP\n",
                 "! No /Subrs or /CharStrings line: the input holds no charstrings to list"},
        StopCase{kSubrs + "dup 0 -5 RD abcde NP\n", "! Charstring length -5 is outside 0 to 65535"},
        StopCase{kSubrs + "dup 0 65536 RD abcde NP\n", "! Charstring length 65536 is outside 0 to 65535"},
        StopCase{kSubrs + "dup 0 99999999999999 RD abcde NP\n",
                 "! Charstring length 1000000000 is outside 0 to 65535"},
        StopCase{kSubrs + "dup 0 9 RD abcde", "! Charstring of 9 bytes runs past the end of the input (5 left)"}));

TEST(Console, ProgressTexts) {
    // The scan phase reads "ND\n": three steps, one dot.
    Result r = convert(kSubrs + "ND\n");
    EXPECT_EQ(r.err,
              "  Copying inputfile until /Subrs entry \n"
              " Decrypting charstring data now  (This may take a while...)\n.\n");
    // Twenty characters give the dot of step 20 as well.
    r = convert(kSubrs + std::string(19, 'x') + "\n");
    EXPECT_EQ(r.err.substr(r.err.size() - 4), "\n..\n");
    r = convert(kSubrs + std::string(18, 'x') + "\n");
    EXPECT_EQ(r.err.substr(r.err.size() - 3), "\n.\n");
}

}  // namespace
