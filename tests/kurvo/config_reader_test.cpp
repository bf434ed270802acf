/*
 * Runs read_configuration over configuration texts built in memory and checks what it yields. Each
 * case goes through the fixture's read, which wraps the text in a line scanner and runs the reader
 * inside kurvo_test::run, so a fatal stop is reported as an Outcome and not thrown out of the
 * test. Accepted texts are checked through the resulting Configuration: entry codes, names, order,
 * ligatures, coding scheme and ignored names. Refused lines are checked by their exact console
 * text, caret line included.
 */
#include "config_reader.h"

#include <iterator>

#include "kurvo_fixture.h"

using namespace kurvo;
using kurvo_test::Outcome;

namespace {

class ConfigReader : public ::testing::Test {
protected:
    // The member is reset first because several tests call read in a loop; if the run stops, the
    // assignment inside the lambda never happens and the configuration stays empty instead of
    // keeping a previous case's entries.
    Outcome read(const std::string& content) {
        configuration = Configuration();
        charstrings::LineScanner cfg = kurvo_test::scanner_over(content);
        return kurvo_test::run([&] { configuration = read_configuration(cfg); });
    }
    Configuration configuration;
};

TEST_F(ConfigReader, CodeEntriesInEveryBase) {
    // Every line names code 65: decimal with C or D, hexadecimal 41 with or without the 0x prefix,
    // and octal 101, which is 64 + 1.
    for (const char* line : {"C 65 ; N A ;", "D 65 ; N A ;", "H 41 ; N A ;", "O 101 ; N A ;", "H 0x41 ; N A ;"}) {
        Outcome o = read(std::string(line) + "\n");
        ASSERT_FALSE(o.stopped) << line << o.console;
        ASSERT_FALSE(configuration.entries.empty());
        EXPECT_EQ(configuration.entries.front().tex_code, 65) << line;
        EXPECT_EQ(configuration.entries.front().name, "A");
    }
}

TEST_F(ConfigReader, EntriesRunFromTheLastToTheFirstAndLigaturesLikewise) {
    // The entries are read in the order f, hyphen, B, and the stray word xyz after the last
    // ligature does not stop the run.
    Outcome o = read("C 102 ; N f ; L i fi ; L l fl ;\nC 45 ; N hyphen ; L hyphen endash ; xyz\nC -1 ; N B ;\n");
    ASSERT_FALSE(o.stopped) << o.console;
    std::vector<std::string> names;
    for (const ConfigEntry& e : configuration.entries) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"B", "hyphen", "f"}));
    EXPECT_EQ(configuration.entries.front().tex_code, -1);
    // The entries are reached with std::next and counted with std::distance, so only forward
    // iteration is used: f is third and hyphen second because entries come out last-read first.
    const ConfigEntry& f = *std::next(configuration.entries.begin(), 2);
    std::vector<std::string> ligatures;
    for (const LigatureEntry& l : f.ligatures) ligatures.push_back(l.successor + ">" + l.ligature);
    // L i fi is read before L l fl, so the ligatures come out reversed, just like the entries.
    EXPECT_EQ(ligatures, (std::vector<std::string>{"l>fl", "i>fi"}));
    const ConfigEntry& hyphen = *std::next(configuration.entries.begin(), 1);
    EXPECT_EQ(std::distance(hyphen.ligatures.begin(), hyphen.ligatures.end()), 1);
}

struct FailureCase {
    const char* line;
    const char* console;  // everything after "\n" that report begins with, caret line included
};

class ConfigReaderFailures : public ConfigReader, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ConfigReaderFailures, StopWithTheLineAndMarker) {
    const FailureCase& c = GetParam();
    Outcome o = read(std::string(c.line) + "\n");
    EXPECT_TRUE(o.stopped);
    EXPECT_EQ(o.console, c.console);
}

// Syntax errors put a word such as "; expected." in front of the "\n!" report, while number errors
// such as "integer expected" have nothing before it. The caret line follows the echoed input line.
INSTANTIATE_TEST_SUITE_P(
    Lines, ConfigReaderFailures,
    ::testing::Values(
        FailureCase{"C 65; N A ;", "; expected.\n! syntax error\nC 65; N A ;\n        ^n\n"},
        FailureCase{"C 45 ; N hyphen ; Lhyphen endash ;",
                    "L expected.\n! syntax error\nC 45 ; N hyphen ; Lhyphen endash ;\n                          ^n\n"},
        FailureCase{"C 65 ; N A", "; expected.\n! syntax error\nC 65 ; N A\n          ^n\n"},
        FailureCase{"C 65 ; A ;", "N expected.\n! syntax error\nC 65 ; A ;\n         ^n\n"},
        FailureCase{"C x ; N A ;", "\n! integer expected\nC x ; N A ;\n    ^n\n"},
        FailureCase{"H g ; N A ;", "\n! hexadecimal number expected\nH g ; N A ;\n    ^n\n"},
        FailureCase{"O 8 ; N A ;", "\n! octal number expected\nO 8 ; N A ;\n    ^n\n"},
        FailureCase{"Encoding ;", "; expected.\n! syntax error\nEncoding ;\n          ^n\n"},
        FailureCase{"Encoding TeX text", "; expected.\n! syntax error\nEncoding TeX text\n                 ^n\n"},
        FailureCase{"I dotlessi", "; expected.\n! syntax error\nI dotlessi\n          ^n\n"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return "case" + std::to_string(info.index); });

// None of these lines starts with a word the reader acts on, and matching is case-sensitive: "c
// 65" is passed over like the %, Comment and StartCharMetrics lines. Without an Encoding line, the
// coding scheme keeps "Unspecified".
TEST_F(ConfigReader, UnknownFirstWordsAndCommentsArePassedOver) {
    Outcome o = read("c 65 ; N A ;\n% C 66 ; N B ;\nComment C 67 ; N C ;\nStartCharMetrics 3\n");
    EXPECT_FALSE(o.stopped) << o.console;
    EXPECT_TRUE(configuration.entries.empty());
    EXPECT_EQ(configuration.coding_scheme, "Unspecified");
}

TEST_F(ConfigReader, CodingScheme) {
    struct Case {
        const char* content;
        const char* scheme;
    };
    // The words after Encoding are joined with single spaces. A later Encoding line replaces an
    // earlier one. A semicolon attached to a word stays part of it, as "TeX;x" shows.
    for (Case c : {Case{"Encoding   TeX   text  ;\n", "TeX text"}, Case{"", "Unspecified"},
                   Case{"Encoding A ;\nEncoding B  C ;\n", "B C"}, Case{"Encoding TeX;x ;\n", "TeX;x"}}) {
        Outcome o = read(c.content);
        EXPECT_FALSE(o.stopped) << o.console;
        EXPECT_EQ(configuration.coding_scheme, c.scheme);
    }
}

TEST_F(ConfigReader, IgnoreEntries) {
    // The front of the list is "ff", the name read last. is_ignored needs an exact, case-sensitive
    // match, so "Dotlessi" and "dotless" are both false.
    Outcome o = read("I dotlessi ;\nI ff ;\n");
    ASSERT_FALSE(o.stopped) << o.console;
    EXPECT_EQ(configuration.ignored_glyph_names.front(), "ff");
    EXPECT_TRUE(configuration.is_ignored("dotlessi"));
    EXPECT_FALSE(configuration.is_ignored("Dotlessi"));
    EXPECT_FALSE(configuration.is_ignored("dotless"));
}

}  // namespace
