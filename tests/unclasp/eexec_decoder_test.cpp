// The eexec decoder on hand-made inputs: the head and its separator line,
// the hexadecimal pieces, the leading bytes, the "closefile" rule, and the
// binary forms (PFB, and a head followed by raw eexec bytes).
#include <gtest/gtest.h>

#include <cstdio>

#include "capture.h"
#include "program_stop.h"
#include "eexec_decoder.h"
#include "font_builder.h"

using kit_test::Capture;
using kit_test::stream_with;
using namespace fontbuilder;

namespace {

std::string decode(const std::string& input) {
    FILE* in = stream_with(input);
    FILE* out = std::tmpfile();
    unclasp::decode_font(in, out);
    std::fclose(in);
    std::rewind(out);
    std::string result;
    int c;
    while ((c = std::fgetc(out)) != EOF) result += static_cast<char>(c);
    std::fclose(out);
    return result;
}

const std::string kLead = "\x11\x22\x33\x44";  // four leading plain bytes

// The cipher of `plain` (leading bytes included) under the eexec key.
Bytes cipher_of(const std::string& plain) { return encrypt(to_bytes(plain), kEexecKey); }

std::string hex(const Bytes& bytes, std::size_t from, std::size_t to, bool upper = false) {
    std::string line = to_hex_lines(Bytes(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(to)),
                                    100000, upper);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
}

TEST(DecryptHexPair, FollowsTheEexecCipher) {
    // The first byte under key 55665 (0xd971): plain = cipher ^ 0xd9.
    std::uint16_t r = unclasp::kEexecKey;
    EXPECT_EQ(unclasp::decrypt_hex_pair('d', '9', r), 0);
    EXPECT_EQ(r, ((0xd9u + 55665u) * 52845u + 22719u) & 0xffffu);
    std::uint16_t upper = unclasp::kEexecKey, lower = unclasp::kEexecKey;
    EXPECT_EQ(unclasp::decrypt_hex_pair('A', 'F', upper), unclasp::decrypt_hex_pair('a', 'f', lower));
    EXPECT_EQ(upper, lower);
    // Characters that are no hexadecimal digit count as their code minus 48.
    std::uint16_t odd = unclasp::kEexecKey, same = unclasp::kEexecKey;
    EXPECT_EQ(unclasp::decrypt_hex_pair('G', '0', odd), unclasp::decrypt_hex_pair('7', '0', same));
}

TEST(Head, IsCopiedWithLineFeedsUpToTheSeparator) {
    Bytes c = cipher_of(kLead + "text");
    EXPECT_EQ(decode("%!PS\r\nline two\ncurrentfile eexec\r\n" + hex(c, 0, c.size()) + "\n"),
              "%!PS\nline two\ntext");
}

TEST(Head, OnlyTheExactLineSeparates) {
    for (const char* line : {"currentfile eexec \n", "x currentfile eexec\n", " currentfile eexec\n",
                             "currentfile  eexec\n", "currentfile eexec"}) {
        const std::string input = std::string("head\n") + line + "d9d9d9d9d9d9d9d9\nmore\r\n";
        std::string expected = input;
        expected.replace(expected.size() - 2, 2, "\n");
        EXPECT_EQ(decode(input), expected) << line;
    }
}

TEST(Head, LoneCarriageReturnStaysWithoutSeparator) {
    EXPECT_EQ(decode("a\r\nb\rc\n"), "a\nb\rc\n");
    EXPECT_EQ(decode(""), "");
}

TEST(HexPart, FirstFourPlainBytesAreDropped) {
    Bytes c = cipher_of(kLead + "twelve bytes");
    ASSERT_EQ(c.size(), 16u);
    EXPECT_EQ(decode("currentfile eexec\n" + hex(c, 0, 16) + "\n"), "twelve bytes");
    // An empty first line: the bytes are dropped from the next one.
    EXPECT_EQ(decode("currentfile eexec\n\n" + hex(c, 0, 2) + "\n" + hex(c, 2, 16) + "\n"), "twelve bytes");
    EXPECT_EQ(decode("currentfile eexec\n" + hex(c, 0, 16, true) + "\n"), "twelve bytes");
}

TEST(HexPart, OddDigitCountDropsTheLastDigit) {
    // 31 digits: 15 bytes, the key advances 15 times, and the next line goes on.
    Bytes c = cipher_of(kLead + "eleven byte" + "|rest");
    const std::string line1 = hex(c, 0, 15) + "7";
    ASSERT_EQ(line1.size(), 31u);
    EXPECT_EQ(decode("currentfile eexec\n" + line1 + "\n" + hex(c, 15, c.size())), "eleven byte|rest");
}

TEST(HexPart, LongLinesAreTakenInPiecesOf512Digits) {
    std::string text;
    for (int i = 0; i < 700; ++i) text += static_cast<char>('a' + i % 26);
    Bytes c = cipher_of(kLead + text);
    // 600 digits: two pieces of 512 and 88 digits, 300 bytes.
    EXPECT_EQ(decode("currentfile eexec\n" + hex(c, 0, 300) + "\n" + hex(c, 300, c.size())), text);
    // 1025 digits: pieces of 512, 512 and 1; the single digit is dropped.
    EXPECT_EQ(decode("currentfile eexec\n" + hex(c, 0, 512) + "5\n" + hex(c, 512, c.size()) + "\r\n"), text);
}

TEST(HexPart, BytesAfterCloseFileInTheSamePieceAreNotWritten) {
    const std::string first = kLead + "def\nmark currentfile closefile\nJUNK";
    Bytes c = cipher_of(first + "\nnext line");
    EXPECT_EQ(decode("currentfile eexec\n" + hex(c, 0, first.size()) + "\n" + hex(c, first.size(), c.size()) + "\n"),
              "def\nmark currentfile closefile\n\nnext line");
    // A zero byte ends the text that is searched: the whole piece is written.
    const std::string zero = kLead + std::string("a\0b closefile\nJUNK", 18);
    Bytes z = cipher_of(zero);
    EXPECT_EQ(decode("currentfile eexec\n" + hex(z, 0, z.size()) + "\n"), zero.substr(4));
    // "closefile" without a line feed behind it is no end either.
    Bytes n = cipher_of(kLead + "closefile\rJUNK");
    EXPECT_EQ(decode("currentfile eexec\n" + hex(n, 0, n.size()) + "\n"), "closefile\rJUNK");
}

// A font built in every form: each gives the same .chr, the head followed by
// the font program up to and including its "closefile" line.
FontDescription small_font() {
    FontDescription font;
    font.subrs = standard_subrs();
    Glyph a;
    a.name = "A";
    a.code = 65;
    a.charstring = assemble_charstring("0 600 hsbw 50 0 rmoveto 500 0 rlineto 0 700 rlineto closepath endchar");
    font.glyphs = {a};
    return font;
}

TEST(BinaryForms, AllGiveTheChrFile) {
    const FontDescription font = small_font();
    const std::string chr = chr_file(font);
    const std::string head = clear_head(font), text = private_text(font);
    EXPECT_EQ(decode(t1_file(font)), chr);
    EXPECT_EQ(decode(pfb_file(font)), chr);
    // A head ending with an LF, and blanks and line ends before the bytes.
    const std::string binary = to_string(eexec_encrypt(text));
    EXPECT_EQ(decode(head + "currentfile eexec\n" + binary + trailer()), chr);
    EXPECT_EQ(decode(head + "currentfile eexec\r\n \t\r\n" + binary), chr);
    // The PFA route writes the same text up to "closefile", then its trailer.
    const std::string from_pfa = decode(pfa_file(font));
    EXPECT_EQ(from_pfa.substr(0, chr.size()), chr);
}

TEST(BinaryForms, FourHexDigitsMeanHexadecimal) {
    // Leading plain bytes whose cipher begins with three hexadecimal digits
    // and one other character: binary.
    for (unsigned k = 0;; ++k) {
        ASSERT_LT(k, 1u << 24);
        std::string lead = {static_cast<char>(k & 0xff), static_cast<char>((k >> 8) & 0xff),
                            static_cast<char>((k >> 16) & 0xff), '\x01'};
        Bytes c = cipher_of(lead);
        auto is_hex = [](unsigned char x) { return std::isxdigit(x) != 0; };
        if (!(is_hex(c[0]) && is_hex(c[1]) && is_hex(c[2])) || is_hex(c[3]) || std::isspace(c[3])) continue;
        Bytes all = cipher_of(lead + "binary text");
        EXPECT_EQ(decode("currentfile eexec\n" + to_string(all)), "binary text");
        break;
    }
    // Without a closefile line, a binary part is decrypted to the end.
    EXPECT_EQ(decode("currentfile eexec\r" + to_string(eexec_encrypt("to the end"))), "to the end");
}

TEST(BinaryForms, PfbDetails) {
    const FontDescription font = small_font();
    const std::string chr = chr_file(font);
    const std::string text = private_text(font);
    const std::string cipher = to_string(eexec_encrypt(text));
    auto segment = [](int type, const std::string& data) {
        std::string s = {'\x80', static_cast<char>(type)};
        for (int shift = 0; shift < 32; shift += 8) s += static_cast<char>((data.size() >> shift) & 0xff);
        return s + data;
    };
    // CR line ends in the text segments, the head split over two segments,
    // the binary part over three, and no end segment.
    std::string head = clear_head(font);
    std::string cr_head;
    for (char ch : head) cr_head += ch == '\n' ? '\r' : ch;
    const std::string pfb = segment(1, cr_head.substr(0, 10)) + segment(1, cr_head.substr(10) + "currentfile eexec\r") +
                            segment(2, cipher.substr(0, 3)) + segment(2, cipher.substr(3, 500)) +
                            segment(2, cipher.substr(503)) + segment(1, trailer());
    EXPECT_EQ(decode(pfb), chr);
    // CR LF line ends as well.
    std::string crlf_head;
    for (char ch : head) crlf_head += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    EXPECT_EQ(decode(segment(1, crlf_head + "currentfile eexec\r\n") + segment(2, cipher) + "\x80\x03"), chr);
}

TEST(BinaryForms, BrokenPfbStopsWithAMessage) {
    for (const std::string& input : {std::string("\x80\x01\x02\x00\x00\x00" "ab\x7f", 9),
                                     std::string("\x80\x07\x00\x00\x00\x00", 6)}) {
        FILE* in = stream_with(input);
        FILE* out = std::tmpfile();
        try {
            unclasp::decode_font(in, out);
            ADD_FAILURE() << "no stop";
        } catch (const ProgramStop& stop) {
            EXPECT_EQ(stop.status(), 1);
            EXPECT_EQ(stop.console_text().rfind("\n! Broken PFB file: ", 0), 0u) << stop.console_text();
        }
        std::fclose(in);
        std::fclose(out);
    }
}

}  // namespace
