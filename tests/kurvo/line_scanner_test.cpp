/*
 * Tests LineScanner, which reads text line by line and passes over blank and comment lines. It
 * keeps a copy of the current line, cuts tokens out of it in place, and reads numbers from tokens.
 * On bad input it stops with a message and a caret context. lines_of checks that the same text
 * gives the same lines whether it is given directly, through a temporary file, or through a memory
 * stream. Fatal stops are observed through kurvo_test::run, whose Outcome holds the console text
 * and whether the run stopped.
 */
#include "line_scanner.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "capture.h"
#include "kurvo_fixture.h"

using charstrings::InputText;
using charstrings::LineScanner;
using kurvo_test::run;
using kurvo_test::scanner_over;

namespace {

std::string copy_of(const LineScanner& scanner) {
    // The string is built from the size, not up to the first NUL, so a copy that holds a NUL is
    // compared in full.
    return std::string(scanner.line_copy().c_str(), scanner.line_copy().size());
}

// All lines of a scanner as read_line returns them.
std::vector<std::string> lines_from(LineScanner scanner) {
    std::vector<std::string> lines;
    while (scanner.read_line()) {
        // The cut line and the kept copy must agree, at least up to the first NUL.
        EXPECT_EQ(std::string(scanner.current_line()), std::string(scanner.line_copy().c_str()));
        lines.push_back(copy_of(scanner));
    }
    // Once read_line has returned false, later calls must also return false, and the copy must be
    // empty.
    EXPECT_FALSE(scanner.read_line()) << "the end of input must stay the end";
    EXPECT_EQ(copy_of(scanner), "");
    return lines;
}

// A scanner over a file that holds `text`: a regular file is mapped, a pipe
// read to its end, a text given directly kept as it is. All three must give
// the same lines.
LineScanner scanner_from_stream(FILE* stream) {
    LineScanner scanner(std::make_unique<InputText>(stream, "test input"));
    // The stream is closed right after the scanner is built, so every later read must come from
    // what the constructor took in.
    std::fclose(stream);
    return scanner;
}

std::vector<std::string> lines_of(const std::string& input) {
    const std::vector<std::string> from_text = lines_from(scanner_over(input));
    const std::vector<std::string> from_file = lines_from(scanner_from_stream(kit_test::stream_with(input)));
    // fmemopen needs a writable buffer, so it is given a copy of the input.
    std::string copy = input;
    // An empty text is opened from /dev/null, since fmemopen may refuse a buffer of size 0.
    FILE* memory = copy.empty() ? std::fopen("/dev/null", "r") : fmemopen(&copy[0], copy.size(), "r");
    const std::vector<std::string> from_stream = lines_from(scanner_from_stream(memory));
    EXPECT_EQ(from_file, from_text);
    EXPECT_EQ(from_stream, from_text);
    return from_text;
}

struct LinesCase {
    const char* input;
    std::vector<std::string> lines;
};

class ReadLine : public ::testing::TestWithParam<LinesCase> {};

TEST_P(ReadLine, SkipsBlankAndCommentLines) { EXPECT_EQ(lines_of(GetParam().input), GetParam().lines); }

// Lines end at LF, CR LF or a lone CR. Leading spaces are dropped and trailing ones kept. A
// leading tab is kept, so a % behind it does not make a comment line.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ReadLine,
    ::testing::Values(
        LinesCase{"", {}},
        LinesCase{"\n\n   \n% note\n  \r\n", {}},
        LinesCase{"% only comment at the end", {}},
        LinesCase{"one\ntwo\n", {"one", "two"}},
        LinesCase{"one\r\ntwo\r\n", {"one", "two"}},
        LinesCase{"one\rtwo\r", {"one", "two"}},
        LinesCase{"last without end", {"last without end"}},
        LinesCase{"   % spaces then a comment\nx\n", {"x"}},
        LinesCase{"\t% tab then percent\n", {"\t% tab then percent"}},
        LinesCase{"  lead and trail  \n", {"lead and trail  "}},
        LinesCase{"a\n%c\n", {"a"}},
        LinesCase{"a\n%c", {"a"}}),
    [](const ::testing::TestParamInfo<LinesCase>& info) { return "case" + std::to_string(info.index); });

TEST(ReadLine, CommentLineKeepsThePreviousLineCopy) {
    LineScanner scanner = scanner_over("first\n%comment\nsecond\n");
    ASSERT_TRUE(scanner.read_line());
    // The comment line between the two never shows up in the copy; it goes straight from "first"
    // to "second".
    EXPECT_EQ(copy_of(scanner), "first");
    ASSERT_TRUE(scanner.read_line());
    EXPECT_EQ(copy_of(scanner), "second");
}

TEST(ReadLine, HoldingPassesOverOtherLines) {
    // NULs end what the search sees; comments are never lines; a pair at a
    // line's end or split over two lines is not found.
    const std::string input = std::string("a b\n% ND in a comment\nx") + '\0' +
                              "ND\nN\nD|\n-\nfoo ND bar\nlast |- x\nnone N\n";
    LineScanner scanner = scanner_over(input);
    ASSERT_TRUE(scanner.read_line_holding("ND", "|-"));
    EXPECT_EQ(copy_of(scanner), "foo ND bar");
    EXPECT_EQ(std::string(scanner.current_line()), "foo ND bar");
    // After a holding read the scan starts again at the beginning of the found line.
    EXPECT_EQ(scanner.scan_position(), 0u);
    ASSERT_TRUE(scanner.read_line_holding("ND", "|-"));
    EXPECT_EQ(copy_of(scanner), "last |- x");
    // The search covers only the unscanned rest of the line. Once "last" and "|-" have been taken,
    // only "x" is left, so the next check fails.
    EXPECT_TRUE(scanner.line_holds("|-", "|-"));
    scanner.next_token();
    scanner.next_token();
    EXPECT_FALSE(scanner.line_holds("|-", "|-")) << "only the rest of the line counts";
    EXPECT_FALSE(scanner.read_line_holding("ND", "|-"));
    EXPECT_EQ(copy_of(scanner), "");
}

TEST(ReadLine, HoldingAWordFindsItsLinesOnly) {
    // Not in a comment, not behind a NUL; the line is read whole, its
    // leading blanks dropped as always.
    const std::string input = std::string("a seac\n% seac in a comment\nx") + '\0' +
                              " seac\nsea c\n   /B { 1 2 seac } ND\r\nseac\n";
    LineScanner scanner = scanner_over(input);
    ASSERT_TRUE(scanner.read_line_holding("seac", 2));
    EXPECT_EQ(copy_of(scanner), "a seac");
    ASSERT_TRUE(scanner.read_line_holding("seac", 2));
    EXPECT_EQ(copy_of(scanner), "/B { 1 2 seac } ND");
    // The holding read leaves the scan at the line start, and the trailing CR is not part of the
    // copy.
    EXPECT_STREQ(scanner.next_token(), "/B");
    // The last "seac" line, where the word opens the line, is asked for with 0 instead of 2.
    ASSERT_TRUE(scanner.read_line_holding("seac", 0));
    EXPECT_EQ(copy_of(scanner), "seac");
    EXPECT_FALSE(scanner.read_line_holding("seac", 2));
    EXPECT_EQ(copy_of(scanner), "");
    EXPECT_FALSE(scanner.read_line());
}

TEST(ReadLine, PositionsLeadBackToALine) {
    LineScanner scanner = scanner_over("one\r\ntwo\nthree\n");
    ASSERT_TRUE(scanner.read_line());
    const std::size_t after_one = scanner.position();
    // position() counts bytes from the start of the text. "one\r" takes 4 bytes, so the LF at
    // offset 4 is still unread.
    EXPECT_EQ(after_one, 4u) << "just behind the CR";
    while (scanner.read_line()) {
    }
    // After seeking back, the LF left at offset 4 ends an empty line, which is skipped, so the
    // next line read is "two".
    scanner.seek(after_one);
    ASSERT_TRUE(scanner.read_line());
    EXPECT_EQ(copy_of(scanner), "two");
}

TEST(ReadLine, LongLinesAreReadWhole) {
    const std::string word(300, 'x');
    const std::string line = "/Notice (" + word + ") readonly def";
    // A line of more than 300 characters comes out whole from all three kinds of input.
    EXPECT_EQ(lines_of(line + "\nnext\n"), (std::vector<std::string>{line, "next"}));
    LineScanner scanner = scanner_over(line + "\n");
    ASSERT_TRUE(scanner.read_line());
    // scan_char returns '\0' once the current line has no characters left to scan.
    std::vector<std::string> tokens;
    while (scanner.scan_char() != '\0') tokens.push_back(scanner.next_token());
    // The "(" token consumes the first x behind it, the word the ")" behind it.
    EXPECT_EQ(tokens, (std::vector<std::string>{"/Notice", "(", word.substr(1), "readonly", "def"}));
}

std::vector<std::string> tokens_of(const std::string& line) {
    LineScanner scanner = scanner_over(line + "\n");
    EXPECT_TRUE(scanner.read_line());
    // more_tokens would read further lines; with a single line the loop ends at the end of input.
    std::vector<std::string> tokens;
    while (scanner.more_tokens()) tokens.push_back(scanner.next_token());
    return tokens;
}

struct TokensCase {
    const char* line;
    std::vector<std::string> tokens;
};

class NextToken : public ::testing::TestWithParam<TokensCase> {};

TEST_P(NextToken, CutsTokensInPlace) { EXPECT_EQ(tokens_of(GetParam().line), GetParam().tokens); }

// "[" and "{" are tokens of their own and swallow the next character: "[1 2]" gives "[" then "2",
// and "{abc" gives "{" then "bc". A "]" or a "{" directly behind a word ends the word and is not
// returned. A leading tab yields an empty token. Control bytes such as \x01 separate tokens; bytes
// above 127 do not.
INSTANTIATE_TEST_SUITE_P(
    Lines, NextToken,
    ::testing::Values(
        TokensCase{"/FontMatrix[0.001 0 0 0.001 0 0]readonly def",
                   {"/FontMatrix", "0.001", "0", "0", "0.001", "0", "0", "readonly", "def"}},
        TokensCase{"[1 2]", {"[", "2"}},
        TokensCase{"{ 1 2 }", {"{", "1", "2", "}"}},
        TokensCase{"{abc", {"{", "bc"}},
        TokensCase{"word{ x", {"word", "x"}},
        TokensCase{"\tx y", {"", "x", "y"}},
        TokensCase{"a \t\x01 b", {"a", "b"}},
        TokensCase{"caf\xc3\xa9 \xff", {"caf\xc3\xa9", "\xff"}},
        TokensCase{"dup 5 {  27 callsubr return }  NP", {"dup", "5", "{", "27", "callsubr", "return", "}", "NP"}}),
    [](const ::testing::TestParamInfo<TokensCase>& info) { return "case" + std::to_string(info.index); });

TEST(MoreTokens, ReadsTheNextLineWhenUsedUpAndStopsAtTheEnd) {
    LineScanner scanner = scanner_over("a\nb\n");
    ASSERT_TRUE(scanner.more_tokens());
    EXPECT_STREQ(scanner.next_token(), "a");
    // The first line is used up, so more_tokens reads the next one, and the copy now shows "b".
    ASSERT_TRUE(scanner.more_tokens());
    EXPECT_EQ(copy_of(scanner), "b");
    EXPECT_STREQ(scanner.next_token(), "b");
    EXPECT_FALSE(scanner.more_tokens());
}

TEST(DropRestOfLine, NextTokenComesFromANewLine) {
    LineScanner scanner = scanner_over("a b c\nd\n");
    ASSERT_TRUE(scanner.read_line());
    EXPECT_STREQ(scanner.next_token(), "a");
    // The copy stays as it was; only the scan is ended, so the next more_tokens reads a fresh
    // line.
    scanner.drop_rest_of_line();
    EXPECT_EQ(copy_of(scanner), "a b c");
    ASSERT_TRUE(scanner.more_tokens());
    EXPECT_STREQ(scanner.next_token(), "d");
}

TEST(PassTokensUntil, StopsBehindTheFirstEndMark) {
    LineScanner scanner = scanner_over("a NDx ND |- b\n");
    ASSERT_TRUE(scanner.read_line());
    // "NDx" does not count as the mark; scanning stops just behind the first exact ND, leaving
    // "|-" as the next token.
    EXPECT_TRUE(scanner.pass_tokens_until("ND", "|-"));
    EXPECT_STREQ(scanner.next_token(), "|-");
    // No mark is left in the rest of the line, so the call fails and uses up the line.
    EXPECT_FALSE(scanner.pass_tokens_until("ND", "|-"));
    EXPECT_FALSE(scanner.tokens_left());
}

// Runs `reader` on the first token of `line` and gives its value, or the
// console text of the stop.
template <typename Reader>
std::string read_number(const std::string& line, Reader reader) {
    LineScanner scanner = scanner_over(line + "\n");
    EXPECT_TRUE(scanner.read_line());
    std::string result;
    const kurvo_test::Outcome outcome = run([&] {
        std::ostringstream value;
        // Unary plus makes a character-typed result print as a number instead of a character.
        value << +reader(scanner);
        result = value.str();
    });
    // On a stop the console text is returned in place of the value.
    return outcome.stopped ? outcome.console : result;
}

struct NumberCase {
    const char* reader;
    const char* token;
    const char* result;  // the value, or the message line
};

class NumberReaders : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberReaders, ConvertLikeScanf) {
    const NumberCase& c = GetParam();
    const std::string reader = c.reader;
    std::string got;
    if (reader == "int") got = read_number(c.token, [](LineScanner& s) { return s.read_int(); });
    if (reader == "hex") got = read_number(c.token, [](LineScanner& s) { return s.read_hex(); });
    if (reader == "octal") got = read_number(c.token, [](LineScanner& s) { return s.read_octal(); });
    if (reader == "real") got = read_number(c.token, [](LineScanner& s) { return s.read_real(); });
    const std::string expected = c.result;
    // A leading '!' marks an expected message. Only the newline and that message line at the start
    // of the console are compared, not the context lines behind them.
    if (expected[0] == '!')
        EXPECT_EQ(got.substr(0, expected.size() + 1), "\n" + expected);
    else
        EXPECT_EQ(got, expected);
}

// Integers stop at the first non-digit ("1.5" gives 1, "12abc" gives 12) and must fit 16 signed
// bits (32767 passes, 32768 does not). Hex accepts both cases, and 10000 hex, which is 65536, is
// out of range. Octal accepts a sign. Reals take a numeric prefix ("1e3x" gives 1000, "1e" gives
// 1), reject "nan", and treat 1e99 as out of range.
INSTANTIATE_TEST_SUITE_P(
    Tokens, NumberReaders,
    ::testing::Values(NumberCase{"int", "-7", "-7"}, NumberCase{"int", "+12", "12"},
                      NumberCase{"int", "12abc", "12"}, NumberCase{"int", "1.5", "1"},
                      NumberCase{"int", "556.7", "556"}, NumberCase{"int", "x", "! integer expected"},
                      NumberCase{"int", "-", "! integer expected"}, NumberCase{"int", "32767", "32767"},
                      NumberCase{"int", "-32768", "-32768"}, NumberCase{"int", "32768", "! number out of range"},
                      NumberCase{"int", "99999999999999999999", "! number out of range"},
                      NumberCase{"hex", "ff", "255"}, NumberCase{"hex", "FF", "255"},
                      NumberCase{"hex", "41", "65"}, NumberCase{"hex", "g", "! hexadecimal number expected"},
                      NumberCase{"hex", "10000", "! number out of range"},
                      NumberCase{"octal", "101", "65"}, NumberCase{"octal", "8", "! octal number expected"},
                      NumberCase{"octal", "-17", "-15"},
                      NumberCase{"real", "-12.5", "-12.5"}, NumberCase{"real", ".5", "0.5"},
                      NumberCase{"real", "1e3x", "1000"}, NumberCase{"real", "1e", "1"},
                      NumberCase{"real", "0.001", "0.001"}, NumberCase{"real", ".", "! number expected"},
                      NumberCase{"real", "-", "! number expected"}, NumberCase{"real", "nan", "! number expected"},
                      NumberCase{"real", "1e99", "! number out of range"}),
    [](const ::testing::TestParamInfo<NumberCase>& info) { return "case" + std::to_string(info.index); });

TEST(NumberReaders, EmptyTokenFailsEveryReader) {
    auto after_last = [](auto reader) {
        return [reader](LineScanner& s) {
            // Taking "a" leaves an empty token, so each reader fails, and the caret stands just
            // behind "a".
            s.next_token();
            return reader(s);
        };
    };
    EXPECT_EQ(read_number("a", after_last([](LineScanner& s) { return s.read_int(); })),
              "\n! integer expected\na\n ^n\n");
    EXPECT_EQ(read_number("a", after_last([](LineScanner& s) { return s.read_hex(); })),
              "\n! hexadecimal number expected\na\n ^n\n");
    EXPECT_EQ(read_number("a", after_last([](LineScanner& s) { return s.read_octal(); })),
              "\n! octal number expected\na\n ^n\n");
    EXPECT_EQ(read_number("a", after_last([](LineScanner& s) { return s.read_real(); })),
              "\n! number expected\na\n ^n\n");
}

TEST(ParseRealPrefix, KeepsSinglePrecision) {
    float v = 0;
    ASSERT_TRUE(charstrings::parse_real_prefix("0.001", &v));
    // The value is parsed as a float, so it matches 0.001f exactly.
    EXPECT_EQ(v, 0.001f);
    ASSERT_TRUE(charstrings::parse_real_prefix("3abc", &v));
    EXPECT_EQ(v, 3.0f);
    EXPECT_FALSE(charstrings::parse_real_prefix("-", &v));
    EXPECT_FALSE(charstrings::parse_real_prefix("", &v));
}

// Runs `steps` on the first line of `line`, expects a fatal stop, and returns the console text.
std::string fatal_console(const std::string& line, const std::function<void(LineScanner&)>& steps) {
    LineScanner scanner = scanner_over(line + "\n");
    EXPECT_TRUE(scanner.read_line());
    const kurvo_test::Outcome outcome = run([&] { steps(scanner); });
    EXPECT_TRUE(outcome.stopped) << "no fatal message";
    return outcome.console;
}

TEST(Fail, ShowsTheLineAndACaretUnderTheNextToken) {
    // The token x is taken by the integer reader; the caret stands under "{".
    EXPECT_EQ(fatal_console("dup x { 3 4 } NP",
                            [](LineScanner& s) {
                                // The first next_token takes "dup", so read_int gets "x".
                                s.next_token();
                                s.read_int();
                            }),
              "\n! integer expected\ndup x { 3 4 } NP\n      ^n\n");
}

TEST(ExpectWord, DifferentTokenIsASyntaxError) {
    // The whole token is compared, so "dupe" fails. The "dup expected." line comes before the
    // syntax error, and the caret stands under the next token, 5.
    EXPECT_EQ(fatal_console("dupe 5", [](LineScanner& s) { s.expect_word("dup"); }),
              "dup expected.\n! syntax error\ndupe 5\n     ^n\n");
}

TEST(ExpectWord, EndOfLineShowsTheCaretAtTheEnd) {
    EXPECT_EQ(fatal_console("C 65 ; N A",
                            [](LineScanner& s) {
                                // The four tokens use up the line, so the caret stands behind its
                                // last character, at column 10.
                                for (int i = 0; i < 4; ++i) s.next_token();
                                s.expect_word(";");
                            }),
              "; expected.\n! syntax error\nC 65 ; N A\n          ^n\n");
}

TEST(Fail, NoLineContextBeforeTheFirstLineAndAfterTheEndOfInput) {
    LineScanner scanner = scanner_over("x\n");
    // Before the first line there is no context to show.
    EXPECT_EQ(scanner.context(), "");
    ASSERT_TRUE(scanner.read_line());
    EXPECT_EQ(scanner.context(), "x\n^n\n");
    ASSERT_FALSE(scanner.read_line());
    // After the end of input, fail prints only the message.
    EXPECT_EQ(run([&] { scanner.fail("! stop"); }).console, "\n! stop\n");
}

TEST(Fail, ShowsTheLineUpToItsFirstNul) {
    LineScanner scanner = scanner_over(std::string("ab") + '\0' + "cd\n");
    ASSERT_TRUE(scanner.read_line());
    // The shown line and the caret stop at the embedded NUL.
    EXPECT_EQ(scanner.context(), "ab\n^n\n");
}

}  // namespace
