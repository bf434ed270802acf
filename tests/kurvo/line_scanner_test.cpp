#include <gtest/gtest.h>

#include <sstream>

#include <string>
#include <vector>

#include "capture.h"
#include "line_scanner.h"
#include "tool_support.h"

using kit_test::Capture;
using kit_test::ExitTrap;
using kit_test::ProgramExit;
using kit_test::stream_with;
using namespace kurvo;

namespace {

// All lines of a stream as read_line returns them.
std::vector<std::string> lines_from(FILE* f) {
    reset_scanner();
    std::vector<std::string> lines;
    while (read_line(f)) {
        EXPECT_EQ(scanner.current.str(), scanner.line_copy.str());
        lines.push_back(scanner.line_copy.str());
    }
    EXPECT_FALSE(read_line(f)) << "the end of input must stay the end";
    EXPECT_EQ(scanner.line_copy.str(), "");
    std::fclose(f);
    return lines;
}

// All lines of an input, read from a file (which the scanner maps); the same
// input read from a stream without a file (read into memory) must give the
// same lines.
std::vector<std::string> lines_of(const std::string& input) {
    std::string copy = input;
    FILE* memory = copy.empty() ? std::fopen("/dev/null", "r") : fmemopen(&copy[0], copy.size(), "r");
    const std::vector<std::string> from_memory = lines_from(memory);
    const std::vector<std::string> from_file = lines_from(stream_with(input));
    EXPECT_EQ(from_memory, from_file);
    return from_file;
}

struct LinesCase {
    const char* input;
    std::vector<std::string> lines;
};

class ReadLine : public ::testing::TestWithParam<LinesCase> {};

TEST_P(ReadLine, SkipsBlankAndCommentLines) { EXPECT_EQ(lines_of(GetParam().input), GetParam().lines); }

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
    reset_scanner();
    FILE* f = stream_with("first\n%comment\nsecond\n");
    ASSERT_TRUE(read_line(f));
    EXPECT_EQ(scanner.line_copy.str(), "first");
    ASSERT_TRUE(read_line(f));
    EXPECT_EQ(scanner.line_copy.str(), "second");
    std::fclose(f);
}

TEST(ReadLine, HoldingPassesOverOtherLines) {
    reset_scanner();
    // NULs end what the search sees; comments are never lines.
    const std::string input = std::string("a b\n% ND in a comment\nx") + '\0' + "ND\nfoo ND bar\nlast |- x\nnone\n";
    FILE* f = stream_with(input);
    ASSERT_TRUE(read_line_holding(f, "ND", "|-"));
    EXPECT_EQ(scanner.line_copy.str(), "foo ND bar");
    EXPECT_EQ(scanner.current.str(), "foo ND bar");
    EXPECT_EQ(scanner.scan_position, 0u);
    ASSERT_TRUE(read_line_holding(f, "ND", "|-"));
    EXPECT_EQ(scanner.line_copy.str(), "last |- x");
    EXPECT_FALSE(read_line_holding(f, "ND", "|-"));
    EXPECT_EQ(scanner.line_copy.str(), "");
    std::fclose(f);
}

TEST(ReadLine, PositionsLeadBackToALine) {
    reset_scanner();
    FILE* f = stream_with("one\r\ntwo\nthree\n");
    ASSERT_TRUE(read_line(f));
    const long after_one = input_position(f);
    EXPECT_EQ(after_one, 4) << "just behind the CR, as the stream would stand";
    while (read_line(f)) {
    }
    seek_input(f, after_one);
    ASSERT_TRUE(read_line(f));
    EXPECT_EQ(scanner.line_copy.str(), "two");
    // A stream that its user puts elsewhere is read again from there.
    std::fseek(f, 9, SEEK_SET);
    ASSERT_TRUE(read_line(f));
    EXPECT_EQ(scanner.line_copy.str(), "three");
    std::fclose(f);
}

TEST(ReadLine, LongLinesAreReadWhole) {
    const std::string word(300, 'x');
    const std::string line = "/Notice (" + word + ") readonly def";
    EXPECT_EQ(lines_of(line + "\nnext\n"), (std::vector<std::string>{line, "next"}));
    reset_scanner();
    FILE* f = stream_with(line + "\n");
    ASSERT_TRUE(read_line(f));
    std::vector<std::string> tokens;
    while (scan_char() != '\0') tokens.push_back(next_token());
    // The "(" token consumes the first x behind it, the word the ")" behind it.
    EXPECT_EQ(tokens, (std::vector<std::string>{"/Notice", "(", word.substr(1), "readonly", "def"}));
    std::fclose(f);
}

std::vector<std::string> tokens_of(const std::string& line) {
    reset_scanner();
    FILE* f = stream_with(line + "\n");
    EXPECT_TRUE(read_line(f));
    std::vector<std::string> tokens;
    while (more_tokens(f)) tokens.push_back(next_token());
    std::fclose(f);
    return tokens;
}

struct TokensCase {
    const char* line;
    std::vector<std::string> tokens;
};

class NextToken : public ::testing::TestWithParam<TokensCase> {};

TEST_P(NextToken, CutsTokensInPlace) { EXPECT_EQ(tokens_of(GetParam().line), GetParam().tokens); }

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
    reset_scanner();
    FILE* f = stream_with("a\nb\n");
    ASSERT_TRUE(more_tokens(f));
    EXPECT_STREQ(next_token(), "a");
    ASSERT_TRUE(more_tokens(f));
    EXPECT_EQ(scanner.line_copy.str(), "b");
    EXPECT_STREQ(next_token(), "b");
    EXPECT_FALSE(more_tokens(f));
    std::fclose(f);
}

TEST(DropRestOfLine, NextTokenComesFromANewLine) {
    reset_scanner();
    FILE* f = stream_with("a b c\nd\n");
    ASSERT_TRUE(read_line(f));
    EXPECT_STREQ(next_token(), "a");
    drop_rest_of_line();
    EXPECT_EQ(scanner.line_copy.str(), "a b c");
    ASSERT_TRUE(more_tokens(f));
    EXPECT_STREQ(next_token(), "d");
    std::fclose(f);
}

TEST(CopyToken, IsAnOwnedCopy) {
    reset_scanner();
    FILE* f = stream_with("abc def\nxyz\n");
    ASSERT_TRUE(read_line(f));
    std::string first = copy_token();
    ASSERT_TRUE(read_line(f));
    ASSERT_TRUE(read_line(f) == false);
    EXPECT_EQ(first, "abc");
    std::fclose(f);
}

// Runs `reader` on the first token of `line` and gives its value, or the
// console text of the report that stopped it.
template <typename Reader>
std::string read_number(const std::string& line, Reader reader) {
    reset_scanner();
    set_report_context(write_line_context);
    FILE* f = stream_with(line + "\n");
    EXPECT_TRUE(read_line(f));
    ExitTrap trap;
    Capture err;
    std::string result;
    try {
        std::ostringstream value;
        value << +reader();
        result = value.str();
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.status, 1);
        result = err.text();
    }
    set_report_context(nullptr);
    std::fclose(f);
    return result;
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
    if (reader == "int") got = read_number(c.token, read_int);
    if (reader == "hex") got = read_number(c.token, read_hex);
    if (reader == "octal") got = read_number(c.token, read_octal);
    if (reader == "real") got = read_number(c.token, read_real);
    const std::string expected = c.result;
    if (expected[0] == '!')
        EXPECT_EQ(got.substr(0, expected.size() + 1), "\n" + expected);
    else
        EXPECT_EQ(got, expected);
}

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
        return [reader] {
            next_token();
            return reader();
        };
    };
    EXPECT_EQ(read_number("a", after_last(read_int)), "\n! integer expected\na\n ^n\n");
    EXPECT_EQ(read_number("a", after_last(read_hex)), "\n! hexadecimal number expected\na\n ^n\n");
    EXPECT_EQ(read_number("a", after_last(read_octal)), "\n! octal number expected\na\n ^n\n");
    EXPECT_EQ(read_number("a", after_last(read_real)), "\n! number expected\na\n ^n\n");
}

TEST(ParseRealPrefix, KeepsSinglePrecision) {
    float v = 0;
    ASSERT_TRUE(parse_real_prefix("0.001", &v));
    EXPECT_EQ(v, 0.001f);
    ASSERT_TRUE(parse_real_prefix("3abc", &v));
    EXPECT_EQ(v, 3.0f);
    EXPECT_FALSE(parse_real_prefix("-", &v));
    EXPECT_FALSE(parse_real_prefix("", &v));
}

std::string fatal_console(const std::string& line, void (*steps)()) {
    reset_scanner();
    set_report_context(write_line_context);
    FILE* f = stream_with(line + "\n");
    EXPECT_TRUE(read_line(f));
    ExitTrap trap;
    Capture err;
    try {
        steps();
        ADD_FAILURE() << "no fatal message";
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.status, 1);
    }
    set_report_context(nullptr);
    std::fclose(f);
    return err.text();
}

TEST(Report, ShowsTheLineAndACaretUnderTheNextToken) {
    // The token x is taken by the integer reader; the caret stands under "{".
    EXPECT_EQ(fatal_console("dup x { 3 4 } NP",
                            [] {
                                next_token();
                                read_int();
                            }),
              "\n! integer expected\ndup x { 3 4 } NP\n      ^n\n");
}

TEST(ExpectWord, DifferentTokenIsASyntaxError) {
    EXPECT_EQ(fatal_console("dupe 5", [] { expect_word("dup"); }), "dup expected.\n! syntax error\ndupe 5\n     ^n\n");
}

TEST(ExpectWord, EndOfLineShowsTheCaretAtTheEnd) {
    EXPECT_EQ(fatal_console("C 65 ; N A", [] {
                  for (int i = 0; i < 4; ++i) next_token();
                  expect_word(";");
              }),
              "; expected.\n! syntax error\nC 65 ; N A\n          ^n\n");
}

TEST(Report, NoLineContextAfterTheEndOfInput) {
    reset_scanner();
    set_report_context(write_line_context);
    FILE* f = stream_with("x\n");
    ASSERT_TRUE(read_line(f));
    ASSERT_FALSE(read_line(f));
    ExitTrap trap;
    Capture err;
    EXPECT_THROW(report("! stop"), ProgramExit);
    EXPECT_EQ(err.text(), "\n! stop\n");
    set_report_context(nullptr);
    std::fclose(f);
}

}  // namespace
