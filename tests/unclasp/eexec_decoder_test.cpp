// The eexec decoder on hand-made inputs: the head and its separator line,
// the hexadecimal pieces, the leading bytes, the "closefile" rule, the
// binary forms (PFB, and a head followed by raw eexec bytes), and the inputs
// that are no complete Type 1 font.
#include <gtest/gtest.h>

#include <cstdio>

#include "capture.h"
#include "checked_streams.h"
#include "eexec_decoder.h"
#include "font_builder.h"
#include "program_stop.h"

using kit_test::stream_with;
using namespace fontbuilder;

namespace {

struct Decoded {
    std::string out;
    std::string stop;  // the console text of a stop; empty after a complete run
};

Decoded decode_all(const std::string& input) {
    FILE* in = stream_with(input);
    FILE* stream = std::tmpfile();
    OutputFile out(stream, "font.chr");
    Decoded result;
    try {
        unclasp::decode_font(in, "font.pfa", out);
    } catch (const ProgramStop& stop) {
        EXPECT_EQ(stop.status(), 1);
        result.stop = stop.console_text();
    }
    std::fclose(in);
    result.out = kit_test::stream_text(stream);
    std::fclose(stream);
    return result;
}

// The .chr of an input that must be a complete font.
std::string decode(const std::string& input) {
    Decoded d = decode_all(input);
    EXPECT_EQ(d.stop, "");
    return d.out;
}

const std::string kHead = "%!FontType1\n";
const std::string kLead = "\x11\x22\x33\x44";  // four leading plain bytes
const std::string kEnd = "mark currentfile closefile\n";

// The decrypted part of a font with the head kHead and the encrypted part
// `part` (the text after the "currentfile eexec" line).
std::string decode_part(const std::string& part) {
    const std::string chr = decode(kHead + "currentfile eexec\n" + part);
    EXPECT_EQ(chr.substr(0, kHead.size()), kHead);
    return chr.substr(kHead.size());
}

// The cipher of `plain` (leading bytes included) under the eexec key.
Bytes cipher_of(const std::string& plain) { return encrypt(to_bytes(plain), kEexecKey); }

std::string hex(const Bytes& bytes, std::size_t from, std::size_t to, bool upper = false) {
    std::string line = to_hex_lines(Bytes(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(to)),
                                    100000, upper);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
}

TEST(HexPairValue, TakesBothCasesAndAnyCharacter) {
    EXPECT_EQ(unclasp::hex_pair_value('d', '9'), 0xd9);
    EXPECT_EQ(unclasp::hex_pair_value('A', 'F'), 0xaf);
    EXPECT_EQ(unclasp::hex_pair_value('a', 'f'), 0xaf);
    // Characters that are no hexadecimal digit count as their code minus 48.
    EXPECT_EQ(unclasp::hex_pair_value('G', '0'), unclasp::hex_pair_value('7', '0'));
    EXPECT_EQ(unclasp::hex_pair_value('0', ' '), (' ' - '0') & 0xff);
}

TEST(Head, IsCopiedWithLineFeedsUpToTheSeparator) {
    Bytes c = cipher_of(kLead + "text\n" + kEnd);
    EXPECT_EQ(decode("%!PS\r\nline two\ncurrentfile eexec\r\n" + hex(c, 0, c.size()) + "\n"),
              "%!PS\nline two\ntext\n" + kEnd);
}

TEST(Head, OnlyTheExactLineSeparates) {
    // Without the separator line everything is head: copied, then refused.
    for (const char* line : {"currentfile eexec \n", "x currentfile eexec\n", " currentfile eexec\n",
                             "currentfile  eexec\n", "currentfile eexec"}) {
        const std::string input = kHead + line + "d9d9d9d9d9d9d9d9\nmore\r\n";
        std::string expected = input;
        expected.replace(expected.size() - 2, 2, "\n");
        Decoded d = decode_all(input);
        EXPECT_EQ(d.out, expected) << line;
        EXPECT_EQ(d.stop, "\n! font.pfa is not a Type 1 font: it has no line \"currentfile eexec\"\n") << line;
    }
}

TEST(Head, LoneCarriageReturnIsNoLineEnd) {
    Bytes c = cipher_of(kLead + kEnd);
    EXPECT_EQ(decode("%!a\r\nb\rc\ncurrentfile eexec\n" + hex(c, 0, c.size()) + "\n"), "%!a\nb\rc\n" + kEnd);
}

TEST(HexPart, FirstFourPlainBytesAreDropped) {
    Bytes c = cipher_of(kLead + "twelve bytes" + kEnd);
    const std::string rest = hex(c, 16, c.size()) + "\n";
    EXPECT_EQ(decode_part(hex(c, 0, 16) + "\n" + rest), "twelve bytes" + kEnd);
    // An empty first line: the bytes are dropped from the next one.
    EXPECT_EQ(decode_part("\n" + hex(c, 0, 2) + "\n" + hex(c, 2, 16) + "\n" + rest),
              "twelve bytes" + kEnd);
    EXPECT_EQ(decode_part(hex(c, 0, 16, true) + "\n" + rest), "twelve bytes" + kEnd);
}

TEST(HexPart, OddDigitCountDropsTheLastDigit) {
    // 31 digits: 15 bytes, the key advances 15 times, and the next line goes on.
    Bytes c = cipher_of(kLead + "eleven byte" + "|rest\n" + kEnd);
    const std::string line1 = hex(c, 0, 15) + "7";
    ASSERT_EQ(line1.size(), 31u);
    EXPECT_EQ(decode_part(line1 + "\n" + hex(c, 15, c.size())),
              "eleven byte|rest\n" + kEnd);
}

TEST(HexPart, LongLinesAreTakenInPiecesOf512Digits) {
    std::string text;
    for (int i = 0; i < 700; ++i) text += static_cast<char>('a' + i % 26);
    text += "\n" + kEnd;
    Bytes c = cipher_of(kLead + text);
    // 600 digits: two pieces of 512 and 88 digits, 300 bytes.
    EXPECT_EQ(decode_part(hex(c, 0, 300) + "\n" + hex(c, 300, c.size())), text);
    // 1025 digits: pieces of 512, 512 and 1; the single digit is dropped.
    EXPECT_EQ(decode_part(hex(c, 0, 512) + "5\n" + hex(c, 512, c.size()) + "\r\n"), text);
}

TEST(HexPart, BytesAfterCloseFileInTheSamePieceAreNotWritten) {
    const std::string first = kLead + "def\nmark currentfile closefile\nJUNK";
    Bytes c = cipher_of(first + "\nnext line");
    EXPECT_EQ(decode_part(hex(c, 0, first.size()) + "\n" + hex(c, first.size(), c.size()) +
                     "\n"),
              "def\nmark currentfile closefile\n\nnext line");
    // A zero byte ends the text that is searched: the whole piece is written.
    const std::string zero = kLead + std::string("a\0b closefile\nJUNK", 18);
    Bytes z = cipher_of(zero);
    EXPECT_EQ(decode_part(hex(z, 0, z.size()) + "\n"), zero.substr(4));
    // "closefile" without a line feed behind it is no end either, but it
    // completes the font program.
    Bytes n = cipher_of(kLead + "closefile\rJUNK");
    EXPECT_EQ(decode_part(hex(n, 0, n.size()) + "\n"), "closefile\rJUNK");
    // The word may be split over two pieces.
    Bytes s = cipher_of(kLead + "x close" + "file\r");
    EXPECT_EQ(decode_part(hex(s, 0, 11) + "\n" + hex(s, 11, s.size()) + "\n"),
              "x closefile\r");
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
        Bytes all = cipher_of(lead + "binary text\n" + kEnd);
        EXPECT_EQ(decode_part(to_string(all)), "binary text\n" + kEnd);
        break;
    }
}

// Fonts whose private text ends its lines with CR, as 81 fonts of TeX Live
// do: the font program ends with "closefile\r", and a binary part is
// decrypted to its end.
TEST(BinaryForms, CarriageReturnLineEndsEndWithTheWordCloseFile) {
    FontDescription font = small_font();
    font.line_end = "\r";
    std::string text = private_text(font);
    text.back() = '\r';
    const std::string head = clear_head(font);
    EXPECT_EQ(decode(pfb_from(head, text)), head + text);
    EXPECT_EQ(decode(head + "currentfile eexec\r" + to_string(eexec_encrypt(text))), head + text);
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
    // Once the font program is complete, the rest may be cut anywhere.
    const std::string whole = pfb_file(font);
    EXPECT_EQ(decode(whole.substr(0, whole.size() - 20)), chr);
}

// Inputs that are no Type 1 font: refused with what they lack, after the
// head when they have one.
struct Refusal {
    const char* title;
    std::string input;
    std::string out;      // written before the stop
    std::string message;  // after "! font.pfa "
};

std::ostream& operator<<(std::ostream& os, const Refusal& r) { return os << r.title; }

class Refused : public ::testing::TestWithParam<Refusal> {};

TEST_P(Refused, WithAMessageThatSaysWhy) {
    Decoded d = decode_all(GetParam().input);
    EXPECT_EQ(d.stop, "\n! font.pfa " + GetParam().message + "\n");
    EXPECT_EQ(d.out, GetParam().out);
}

std::string pfb_segment(int type, const std::string& data, std::size_t length) {
    std::string s = {'\x80', static_cast<char>(type)};
    for (int shift = 0; shift < 32; shift += 8) s += static_cast<char>((length >> shift) & 0xff);
    return s + data;
}

std::vector<Refusal> refusals() {
    const std::string head = clear_head(small_font());
    const std::string png = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    return {
        {"empty", "", "", "is not a Type 1 font: it is empty"},
        {"png", png, "", "is not a Type 1 font: it does not begin with \"%!\""},
        {"postscript_without_eexec", "%!PS\nshowpage\n", "%!PS\nshowpage\n",
         "is not a Type 1 font: it has no line \"currentfile eexec\""},
        {"pfb_with_binary_first", pfb_segment(2, "abc", 3), "",
         "is not a Type 1 font: its first segment does not begin with \"%!\""},
        {"pfb_without_binary_segment", pfb_segment(1, head, head.size()) + "\x80\x03", head,
         "is not a Type 1 font: it has no binary segment"},
        {"pfb_without_header", pfb_segment(1, "%!x\n", 4) + "x", "%!x\n",
         "is a broken PFB file: no segment header at byte 10"},
        {"pfb_unknown_type", pfb_segment(1, "%!x\n", 4) + pfb_segment(7, "", 0), "%!x\n",
         "is a broken PFB file: unknown segment type 7 at byte 10"},
    };
}

INSTANTIATE_TEST_SUITE_P(NotAFont, Refused, ::testing::ValuesIn(refusals()),
                         [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.title); });

// A font cut anywhere before its "closefile" is refused, in every form; the
// output is a beginning of the complete one.
TEST(CutFonts, AreRefusedInEveryForm) {
    const FontDescription font = small_font();
    const std::string chr = chr_file(font);
    const std::string head = clear_head(font);
    const std::size_t cipher = eexec_encrypt(private_text(font)).size();
    const std::string pfa = pfa_file(font);
    struct Form {
        const char* name;
        std::string file;
        std::size_t complete_at;  // bytes that hold the whole font program
    };
    const std::size_t separator = std::string("currentfile eexec\n").size();
    for (const Form& form : {Form{"pfa", pfa, pfa.size() - trailer().size() - 1},
                             Form{"pfb", pfb_file(font), 6 + head.size() + separator + 6 + cipher},
                             Form{"t1", t1_file(font), head.size() + separator + cipher}}) {
        EXPECT_EQ(decode(form.file.substr(0, form.complete_at)).substr(0, chr.size()), chr) << form.name;
        // Every cut around the end of the head, every 37th elsewhere.
        for (std::size_t cut = 2; cut < form.complete_at; cut += cut + 30 > head.size() && cut < head.size() + 60 ? 1 : 37) {
            SCOPED_TRACE(std::string(form.name) + " cut at " + std::to_string(cut));
            Decoded d = decode_all(form.file.substr(0, cut));
            // A text head cut short has no separator line yet.
            EXPECT_TRUE(d.stop.rfind("\n! font.pfa ends ", 0) == 0 ||
                        d.stop == "\n! font.pfa is not a Type 1 font: it has no line \"currentfile eexec\"\n")
                << d.stop;
            EXPECT_EQ(chr.compare(0, d.out.size(), d.out), 0);
        }
    }
}

TEST(CutFonts, MessagesCountTheBytes) {
    const FontDescription font = small_font();
    const std::string text = private_text(font);
    const std::string head = clear_head(font);
    const std::string cipher = to_string(eexec_encrypt(text));
    EXPECT_EQ(decode_all(head + "currentfile eexec\r" + cipher.substr(0, 100)).stop,
              "\n! font.pfa ends inside its encrypted part: no \"closefile\" in its 100 bytes\n");
    // PFB: a segment header alone, a length past the end of the file, a
    // header cut in its length.
    EXPECT_EQ(decode_all(pfb_segment(1, "", 4287)).stop, "\n! font.pfa ends inside a segment of 4287 bytes (0 there)\n");
    EXPECT_EQ(decode_all(pfb_segment(1, head, 0xFFFFFFFFu)).stop,
              "\n! font.pfa ends inside a segment of 4294967295 bytes (" + std::to_string(head.size()) + " there)\n");
    EXPECT_EQ(decode_all(pfb_segment(1, head, head.size()) + pfb_segment(2, cipher.substr(0, 50), cipher.size())).stop,
              "\n! font.pfa ends inside a segment of " + std::to_string(cipher.size()) + " bytes (50 there)\n");
    EXPECT_EQ(decode_all(pfb_segment(1, head, head.size()) + "\x80\x02\x10").stop,
              "\n! font.pfa ends inside the segment header at byte " + std::to_string(head.size() + 6) + "\n");
    EXPECT_EQ(decode_all(pfb_segment(1, head, head.size())).stop, "\n! font.pfa ends before its encrypted part\n");
    // All segments complete, but the binary part stops before "closefile".
    EXPECT_EQ(decode_all(pfb_segment(1, head, head.size()) + pfb_segment(2, cipher.substr(0, 50), 50) + "\x80\x03").stop,
              "\n! font.pfa ends inside its encrypted part: no \"closefile\" in its 50 bytes\n");
}

// A full disk: the run stops soon after the first failed write, without
// reading the rest of a large font.
TEST(Output, FailedWritesStopTheRunEarly) {
    SyntheticOptions big;
    big.glyphs = 2000;
    big.segments = 100;
    const std::string pfa = pfa_file(synthetic_font(big));
    ASSERT_GT(pfa.size(), 2u << 20);
    FILE* in = stream_with(pfa);
    FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    OutputFile out(full, "out.chr");
    try {
        unclasp::decode_font(in, "big.pfa", out);
        ADD_FAILURE() << "no stop";
    } catch (const ProgramStop& stop) {
        EXPECT_EQ(stop.console_text(), "\n! Cannot write out.chr: No space left on device\n");
    }
    EXPECT_LT(std::ftell(in), 1L << 20);
    std::fclose(in);
    std::fclose(full);
}

}  // namespace
