// glyfop's conversion of a .chr text: the head and "/lenIV", the line ends,
// the charstring markers and the delay ring, the end of the input, and the
// inputs it refuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "capture.h"
#include "charstring_lister.h"
#include "checked_streams.h"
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
    OutputFile output(out, "font.ps");
    try {
        glyfop::convert_chr(in, "font.chr", output);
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
// The last line of every font program.
const std::string kEnd = "mark currentfile closefile\n";

TEST(Listing, WorkedExample) {
    const Bytes cipher = encrypt_charstring({166, 10, 11}, 4);
    ASSERT_EQ(cipher.size(), 7u);
    Result r = convert(kSubrs + "dup 5 7 RD " + to_string(cipher) + " NP\n" + kEnd);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kSubrs + "dup 5 {  27 callsubr return }  NP\n" + kEnd);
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
        "/-|{x} def x RDx -|y R D - | RD\tx -|\n\t-| 1 RD\nRD 5 RD\n" + kEnd;
    Result r = convert(kSubrs + text);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kSubrs + text);
}

TEST(Listing, LongCharstringsAreListedWhole) {
    for (int count : {4000, 65531}) {
        Bytes plain(static_cast<std::size_t>(count), 139 + 7);
        Bytes cipher = encrypt_charstring(plain, 4);
        Result r = convert(kSubrs + "/A " + std::to_string(cipher.size()) + " RD " + to_string(cipher) + " ND\n" + kEnd);
        ASSERT_EQ(r.status, 0) << r.err;
        std::size_t items = 0;
        for (std::size_t p = r.out.find(" 7"); p != std::string::npos; p = r.out.find(" 7", p + 1)) ++items;
        EXPECT_EQ(items, static_cast<std::size_t>(count));
        EXPECT_EQ(r.out.substr(r.out.size() - 9 - kEnd.size()), " 7 }  ND\n" + kEnd);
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
                       " RD " + cs + " ND\nend\n" + kEnd);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "/Private 8 dict\n2 index /CharStrings 1 dict dup begin\n/A {  0 500 hsbw endchar }  ND\nend\n" + kEnd);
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
        StopCase{kSubrs + "dup 0 9 RD abcde", "! Charstring of 9 bytes runs past the end of the input (5 left)"},
        // Cut between charstrings, or after them before the last line.
        StopCase{kSubrs + "dup 0 4 RD abcd NP\n",
                 "! font.chr ends inside its font program: no \"closefile\" after its charstrings"},
        StopCase{kSubrs + "dup 0 4 RD abcd NP\nND\n2 index /CharStrings 0 dict dup begin\nend\nmark currentfile close",
                 "! font.chr ends inside its font program: no \"closefile\" after its charstrings"},
        // Endless input, as from /dev/zero, stops after 1 MiB.
        StopCase{std::string((1 << 20) + 1, '\0'),
                 "! font.chr is no font program: no /Subrs or /CharStrings line in its first 1048576 bytes"},
        StopCase{kSubrs + "dup 0 4 RD abcd NP\n" + std::string((1 << 20) + 1, '\0'),
                 "! font.chr is no font program: 1048576 bytes of text without a charstring"}));

// The limits leave room: a head of 1 MiB and 1 MiB of text between two
// charstrings are listed.
TEST(Limits, OneMebibyteOfHeadOrTextIsListed) {
    const std::string head = std::string((1 << 20) - kSubrs.size(), 'x') + kSubrs;
    // After the charstring: " NP", the text, "\nND\n" and the end line.
    const std::string text = std::string((1 << 20) - 3 - 4 - kEnd.size(), ' ');
    const std::string chr = head + "dup 0 7 RD " + encrypted("0 1 2") + " NP" + text + "\nND\n" + kEnd;
    Result r = convert(chr);
    EXPECT_EQ(r.status, 0) << r.err.substr(r.err.size() - 200);
    EXPECT_EQ(r.out, head + "dup 0 {  0 1 2 }  NP" + text + "\nND\n" + kEnd);
}

// A full disk stops the run soon after the first failed write, without
// reading the rest of a large font.
TEST(Output, FailedWritesStopTheRunEarly) {
    SyntheticOptions big;
    big.glyphs = 2000;
    big.segments = 100;
    const std::string chr = chr_file(synthetic_font(big));
    ASSERT_GT(chr.size(), 1u << 20);
    FILE* in = kit_test::stream_with(chr);
    FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    OutputFile out(full, "out.ps");
    Capture err;
    try {
        glyfop::convert_chr(in, "big.chr", out);
        ADD_FAILURE() << "no stop";
    } catch (const ProgramStop& stop) {
        EXPECT_EQ(stop.console_text(), "\n! Cannot write out.ps: No space left on device\n");
    }
    EXPECT_LT(std::ftell(in), 256L << 10);
    std::fclose(in);
    std::fclose(full);
}

TEST(Console, ProgressTexts) {
    // The scan phase reads "ND\n" and the end line: 30 steps, and the 31st
    // meets the end of the input; dots at steps 0 and 20.
    Result r = convert(kSubrs + "ND\n" + kEnd);
    EXPECT_EQ(r.err,
              "  Copying inputfile until /Subrs entry \n"
              " Decrypting charstring data now  (This may take a while...)\n..\n");
    // Forty characters give the dot of step 40 as well.
    r = convert(kSubrs + std::string(13, 'x') + kEnd);
    EXPECT_EQ(r.err.substr(r.err.size() - 5), "\n...\n");
    r = convert(kSubrs + std::string(12, 'x') + kEnd);
    EXPECT_EQ(r.err.substr(r.err.size() - 4), "\n..\n");
}

}  // namespace

namespace {

// The divided font program put together again: each charstring's listing
// back in its place in the text.
std::string rebuilt_listing(const glyfop::SplitFontProgram& split) {
    std::string text;
    std::size_t from = 0;
    for (const glyfop::SplitFontProgram::Charstring& charstring : split.charstrings) {
        text += split.text.substr(from, charstring.position - from);
        Bytes bytes(split.bytes.begin() + static_cast<long>(charstring.offset),
                    split.bytes.begin() + static_cast<long>(charstring.offset + charstring.length));
        FILE* out = std::tmpfile();
        glyfop::list_charstring(bytes.data(), static_cast<long>(bytes.size()), split.len_iv, out);
        std::rewind(out);
        int c;
        while ((c = std::fgetc(out)) != EOF) text += static_cast<char>(c);
        std::fclose(out);
        from = charstring.position;
    }
    return text + split.text.substr(from);
}

glyfop::SplitFontProgram split(const std::string& chr) {
    FILE* in = stream_with(chr);
    glyfop::SplitFontProgram result = glyfop::split_chr(in, "font.chr");
    std::fclose(in);
    return result;
}

}  // namespace

// Dividing a .chr finds the charstrings that the listing lists, with the
// text around them as it is copied: put together, the two are the listing.
TEST(Split, PutTogetherIsTheListing) {
    const std::string four = encrypted("0 1 2");
    std::vector<std::string> inputs = {
        kSubrs + "dup 0 5 -| " + encrypted("return") + " |\n|-\n/CharStrings 1 dict\n/A 7 RD " + four + " ND\nend\n" +
            kEnd,
        kSubrs + "/averyveryverylongglyphname 7 RD " + four + " ND\n" + kEnd,
        kSubrs + "x" + std::string(21, '0') + "7 RD " + four + "RD  ND\n" + kEnd,
        "/lenIV 0 def\r\n" + kSubrs + "dup 0 3 RD " + encrypted("0 1 2", 0) + " NP\r" + kEnd,
        "/lenIV -1 def\n" + kSubrs + "dup 0 3 RD " + to_string(Bytes{139, 140, 141}) + " NP\n" + kEnd,
    };
    for (int len_iv : {4, 0, -1})
        for (bool dash : {false, true}) {
            SyntheticOptions options;
            options.glyphs = 30;
            options.len_iv = len_iv;
            options.dash_markers = dash;
            inputs.push_back(chr_file(synthetic_font(options)));
        }
    for (const std::string& chr : inputs) {
        const Result listing = convert(chr);
        ASSERT_EQ(listing.status, 0) << listing.err;
        EXPECT_EQ(rebuilt_listing(split(chr)), listing.out) << chr.substr(0, 200);
    }
}

// It stops on what the listing stops on.
TEST(Split, StopsAsTheListingDoes) {
    const std::string cs = encrypted("0 1 2");
    for (const std::string& chr : {kSubrs + "/A 7 RD " + cs + " ND\n",                 // no closefile
                                   kSubrs + "/A 9 RD " + cs,                           // cut charstring
                                   std::string("no charstrings\n")}) {
        const Result listing = convert(chr);
        ASSERT_EQ(listing.status, 1);
        try {
            split(chr);
            ADD_FAILURE() << "no stop: " << chr;
        } catch (const ProgramStop& stop) {
            EXPECT_NE(listing.err.find(stop.console_text()), std::string::npos) << stop.console_text();
        }
    }
}
