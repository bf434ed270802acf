// The re-encoder's parts called directly: names, line classes, codes, the
// date and time texts, the tables of both builds, and whole runs with a fixed
// clock checked byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>

#include "afm_lines.h"
#include "build_tables.h"
#include "capture.h"
#include "cli_runner.h"
#include "code_lines.h"
#include "date_time.h"
#include "file_names.h"
#include "reencoder.h"

using namespace tfmprep;
using kit_test::Scratch;
using kit_test::stream_with;
using kit_test::test_data;

namespace {

// ---------------------------------------------------------------- names

struct NameCase {
    const char* font_name;
    const char* base;
};

class TfmprepBaseName : public ::testing::TestWithParam<NameCase> {};

// base_name_of cuts at the last dot of the final path component only, keeping any directory text
// before it. The cases also show that when nothing is left of the file name, the whole result is
// empty, directory included. For example, "fonts/.afm" and "fonts/" both give "" rather than
// "fonts/".
TEST_P(TfmprepBaseName, TakesOffTheLastExtensionOfTheFileName) {
    EXPECT_EQ(base_name_of(GetParam().font_name), GetParam().base);
}

INSTANTIATE_TEST_SUITE_P(
    Names, TfmprepBaseName,
    ::testing::Values(NameCase{"times.afm", "times"}, NameCase{"times.xyz", "times"},
                      NameCase{"times", "times"}, NameCase{"times.", "times"},
                      // only the last extension
                      NameCase{"times.new.afm", "times.new"}, NameCase{"my.font", "my"},
                      NameCase{".hidden.afm", ".hidden"},
                      // not cut to 12 characters
                      NameCase{"NimbusRoman-Regular.afm", "NimbusRoman-Regular"},
                      NameCase{"fonts/NimbusRoman-Regular", "fonts/NimbusRoman-Regular"},
                      // the directory is kept, dots in it do not count
                      NameCase{"./times.afm", "./times"}, NameCase{"fonts.d/times", "fonts.d/times"},
                      NameCase{"./fonts.d/times.afm", "./fonts.d/times"},
                      NameCase{"/usr/fonts/times.afm", "/usr/fonts/times"},
                      // a file name that is nothing but an extension, or none
                      NameCase{"", ""}, NameCase{".afm", ""}, NameCase{"fonts/.afm", ""},
                      NameCase{"fonts/", ""}, NameCase{".", ""}, NameCase{"/", ""}));

// The expected texts show that ENOENT is worded by whether the containing directory exists. A file
// in an existing directory is "not found", while a missing directory or a regular file used as a
// directory (ENOTDIR) gives "Path of ... not found".
TEST(TfmprepOpenProblem, NamesTheFileAndTheCause) {
    Scratch scratch;
    // An empty regular file, so that opening "plain/times.afm" fails the way a file under a
    // non-directory does.
    scratch.write("plain", "");
    const std::string in_dir = scratch.path("times.afm").string();
    const std::string no_dir = scratch.path("missing/times.afm").string();
    const std::string file_as_dir = scratch.path("plain/times.afm").string();

    EXPECT_EQ(open_problem("times.afm", ENOENT, false), " Problem! times.afm not found...");
    EXPECT_EQ(open_problem(in_dir, ENOENT, false), " Problem! " + in_dir + " not found...");
    EXPECT_EQ(open_problem(no_dir, ENOENT, false), " Problem! Path of " + no_dir + " not found...");
    EXPECT_EQ(open_problem(file_as_dir, ENOTDIR, false), " Problem! Path of " + file_as_dir + " not found...");
    EXPECT_EQ(open_problem("times.afm", EACCES, false), " Problem! times.afm cannot be read...");
    // The last argument marks an output file, which switches the wording from "cannot be read" to
    // "cannot be created".
    EXPECT_EQ(open_problem("times.aft", EISDIR, true), " Problem! times.aft cannot be created...");
    EXPECT_EQ(open_problem(no_dir + "x.aft", ENOENT, true), " Problem! Path of " + no_dir + "x.aft not found...");
}

// ---------------------------------------------------------------- lines

struct ClassCase {
    const char* line;
    // True when is_character_line should accept the line.
    bool character_line;
    // True when is_kept_in_tail should accept the line.
    bool kept_in_tail;
};

class TfmprepLineClass : public ::testing::TestWithParam<ClassCase> {};

// From the cases, a character line is exactly "C" followed by a space. A line is left out of the
// tail when it begins with 'C' or its second character is a space. Lines shorter than two
// characters are judged by their first character alone, and the empty line is kept.
TEST_P(TfmprepLineClass, ByTheFirstTwoCharacters) {
    const ClassCase& c = GetParam();
    EXPECT_EQ(is_character_line(c.line), c.character_line);
    EXPECT_EQ(is_kept_in_tail(c.line), c.kept_in_tail);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TfmprepLineClass,
    ::testing::Values(ClassCase{"C 65 ; WX 722 ; N A ;", true, false},
                      ClassCase{"C ", true, false},
                      ClassCase{"CC Aacute 2 ; PCC A 0 0 ;", false, false},
                      ClassCase{"Comment anything", false, false},
                      ClassCase{"KPX A y -40", false, true},
                      ClassCase{"EndFontMetrics", false, true},
                      ClassCase{"X Y", false, false},   // second character a space
                      ClassCase{" C 65", false, true},
                      // shorter than two characters
                      ClassCase{"", false, true}, ClassCase{"C", false, false},
                      ClassCase{"K", false, true}, ClassCase{" ", false, true}));

// Reads all of content through read_afm_lines and fails the test on a non-zero result. The stream
// is closed before the lines are returned.
std::vector<std::string> all_lines(const std::string& content) {
    FILE* f = stream_with(content);
    std::vector<std::string> lines;
    EXPECT_EQ(read_afm_lines(f, lines), 0);
    std::fclose(f);
    return lines;
}

// One carriage return is dropped only when it directly precedes a newline or the end of input. For
// example, "x\r\r\n\r" gives "x\r" and "", and "a\rb\r" gives "a\rb". A lone "\r" inside a line is
// kept, and so are NUL bytes. Empty input yields no lines, while a single newline yields one empty
// line.
TEST(TfmprepAfmLines, SplitsLinesAndDropsTheCarriageReturnOfCrLf) {
    EXPECT_EQ(all_lines(""), std::vector<std::string>{});
    EXPECT_EQ(all_lines("\n"), std::vector<std::string>{""});
    EXPECT_EQ(all_lines("a\n\nb"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(all_lines("a\r\nb\r\n\r\n"), (std::vector<std::string>{"a", "b", ""}));
    EXPECT_EQ(all_lines("a\rb\r"), (std::vector<std::string>{"a\rb"}));
    EXPECT_EQ(all_lines("x\r\r\n\r"), (std::vector<std::string>{"x\r", ""}));
    EXPECT_EQ(all_lines(std::string("x\0y\n", 4)), (std::vector<std::string>{std::string("x\0y", 3)}));
}

// No length limit. A character line with 3500 extra characters and a 131072-character line (1 <<
// 17) without a final newline both come back unsplit.
TEST(TfmprepAfmLines, KeepsLongLinesWhole) {
    const std::string semaphor_like = "C 65 ; WX 500 ; N A ;" + std::string(3500, 'L') ;
    EXPECT_EQ(all_lines(semaphor_like + "\r\nnext\n"), (std::vector<std::string>{semaphor_like, "next"}));
    EXPECT_EQ(all_lines(std::string(1 << 17, 'a')), (std::vector<std::string>{std::string(1 << 17, 'a')}));
}

// fopen succeeds on the directory, so the failure surfaces during reading, and read_afm_lines
// returns the errno of that read.
TEST(TfmprepAfmLines, ReadErrorsAreReported) {
    Scratch scratch;
    std::filesystem::create_directory(scratch.path("folder"));
    FILE* folder = std::fopen(scratch.path("folder").c_str(), "r");
    ASSERT_NE(folder, nullptr);
    std::vector<std::string> lines;
    EXPECT_EQ(read_afm_lines(folder, lines), EISDIR);
    std::fclose(folder);
}

// ---------------------------------------------------------------- codes

struct CodeCase {
    const char* line;
    // A nullptr here means extract_code must return no value.
    const char* code;  // nullptr: no code
};

class TfmprepExtractCode : public ::testing::TestWithParam<CodeCase> {};

// The token runs from the first digit or minus anywhere in the line (even inside a word, as in
// "x2") up to the next space, so "34;WX" stays whole. A token that starts with a minus comes back
// as zeros of the same length: "-1" gives "00" and "-40" gives "000". A line with neither a digit
// nor a minus has no code.
TEST_P(TfmprepExtractCode, FromTheFirstDigitOrMinusToTheNextSpace) {
    std::optional<std::string> code = extract_code(GetParam().line);
    if (GetParam().code == nullptr) {
        // The streamed message is only evaluated when the expectation fails, that is, when code
        // holds a value, so the dereference is reached only then.
        EXPECT_FALSE(code.has_value()) << *code;
    } else {
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, GetParam().code);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TfmprepExtractCode,
    ::testing::Values(CodeCase{"C 34 ; WX 408 ; N quotedbl ;", "34"},
                      CodeCase{"C 034 ; WX 408 ;", "034"},
                      CodeCase{"C 34", "34"},
                      CodeCase{"C 34;WX 408", "34;WX"},
                      CodeCase{"C -1 ; WX 722 ; N Aacute ;", "00"},
                      CodeCase{"KPX A y -40", "000"},
                      CodeCase{"KPX quotedbl A 34", "34"},
                      CodeCase{"StartKernPairs 250", "250"},
                      CodeCase{"N x2 ;", "2"},
                      CodeCase{"x -", "0"},
                      CodeCase{"EndCharMetrics", nullptr},
                      CodeCase{"", nullptr}));

// rewrite_line writes "C ", then the target code of the given slot, then the old text after the
// source code. The old text loses its last two characters, which are replaced by " ;". For
// example, slot 16 in build A turns "C 134 ; WX 444 ..." into "C 34 ; WX 444 ...".
TEST(TfmprepRewriteLine, GivesTheLineItsSlotsCode) {
    // The example of a quotedblright moved by build A to slot 16.
    EXPECT_EQ(rewrite_line(build_a_tables, "C 134 ; WX 444 ; N quotedblright ; B 43 433 414 676 ;", 16),
              "C 34 ; WX 444 ; N quotedblright ; B 43 433 414 676 ;");
    // In build G, slot 9 holds target code 25, matching the move of germandbls from 251 to 25 in
    // kMovesG.
    EXPECT_EQ(rewrite_line(build_g_tables, "C 251 ; WX 500 ; N germandbls ;", 9),
              "C 25 ; WX 500 ; N germandbls ;");
    // The last two characters make way for " ;", whatever they are.
    EXPECT_EQ(rewrite_line(build_a_tables, "C 34 ; N quotedbl ; B 1 2 3 4", 23), "C 125 ; N quotedbl ; B 1 2 3 ;");
    // Too short to keep anything of the old text (a kerning line whose amount
    // is a source code): no line, since afm2tfm refuses a bare "C 125 ;".
    EXPECT_EQ(rewrite_line(build_a_tables, "C 34", 23), "");
    EXPECT_EQ(rewrite_line(build_a_tables, "C 34 ;", 23), "");
    EXPECT_EQ(rewrite_line(build_a_tables, "C 34 x", 23), "");
    EXPECT_EQ(rewrite_line(build_a_tables, "KPX B prime 138", 9), "");
    EXPECT_EQ(rewrite_line(build_a_tables, "3", 1), "");
    EXPECT_EQ(rewrite_line(build_a_tables, "", 1), "");
    // The code is the first digit; a "-" before it does not count.
    EXPECT_EQ(rewrite_line(build_g_tables, "C -34 ; N x ;", 24), "C 127 ; N x ;");
}

// ---------------------------------------------------------------- date and time

TEST(TfmprepTwoDigits, PutsAZeroBeforeOneDigit) {
    struct Case {
        int number;
        const char* text;
    };
    // Only one-digit numbers are padded; 100 stays three digits, so nothing is cut.
    for (Case c : {Case{0, "00"}, Case{4, "04"}, Case{9, "09"}, Case{10, "10"}, Case{59, "59"},
                   Case{99, "99"}, Case{100, "100"}})
        EXPECT_EQ(two_digits(c.number), c.text) << c.number;
}

// The reading's fields are, in order: weekday (0 is sunday), day, month, year, hour, minute,
// second and hundredths. The date prints day and month unpadded, while every time field is two
// digits.
TEST(TfmprepDateAndTime, TextsForFixedReadings) {
    struct Case {
        ClockReading clock;
        const char* date;
        const char* time;
    };
    for (const Case& c : {
             Case{{0, 2, 1, 1994, 7, 4, 9, 30}, "sunday, 2.1.1994", "07:04:09.30"},
             Case{{1, 5, 12, 1994, 9, 5, 3, 7}, "monday, 5.12.1994", "09:05:03.07"},
             Case{{6, 31, 12, 2005, 23, 59, 59, 99}, "saturday, 31.12.2005", "23:59:59.99"},
             Case{{3, 10, 10, 2001, 0, 0, 0, 0}, "wednesday, 10.10.2001", "00:00:00.00"},
         }) {
        EXPECT_EQ(format_date(c.clock), c.date);
        EXPECT_EQ(format_time(c.clock), c.time);
    }
    // Each weekday index from 0 to 6 must map to its name, starting from sunday.
    const char* names[] = {"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"};
    for (int day = 0; day < 7; ++day)
        EXPECT_EQ(format_date(ClockReading{day, 1, 2, 2003, 0, 0, 0, 0}), std::string(names[day]) + ", 1.2.2003");
}

// Reads the real clock, so only ranges are checked, and the year bound assumes a present-day
// system clock.
TEST(TfmprepDateAndTime, ClockReadingIsInRange) {
    ClockReading now = read_clock();
    EXPECT_GE(now.weekday, 0);
    EXPECT_LE(now.weekday, 6);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
    EXPECT_GE(now.year, 2000);
    EXPECT_GE(now.hundredths, 0);
    EXPECT_LE(now.hundredths, 99);
}

// ---------------------------------------------------------------- tables

struct Move {
    int from;
    int to;
};

// The moves that each build makes when the input holds every source code
// once, in the listed order.
const std::vector<Move> kMovesA = {
    {34, 125}, {128, 18}, {129, 24}, {130, 126}, {131, 16}, {133, 92}, {134, 34}, {137, 12}, {138, 13},
    {141, 123}, {143, 21}, {161, 60}, {168, 127}, {173, 124}, {176, 23}, {180, 19}, {183, 95}, {191, 62},
    {198, 29}, {215, 30}, {216, 31}, {223, 25}, {230, 26}, {247, 27}, {248, 28}};
// Build G has 24 moves, one fewer than build A's 25, and starts its copying one position later
// (see first_copied below).
const std::vector<Move> kMovesG = {
    {34, 125}, {161, 60}, {170, 92}, {174, 12}, {175, 13}, {177, 123}, {186, 34}, {191, 62},
    {193, 18}, {194, 19}, {195, 24}, {196, 126}, {198, 21}, {200, 127}, {202, 23}, {208, 124},
    {225, 29}, {233, 31}, {234, 30}, {241, 26}, {245, 16}, {249, 28}, {250, 27}, {251, 25}};

struct BuildCase {
    const char* name;
    const BuildTables* build;
    const std::vector<Move>* moves;
    // This is the first position of a kCharacterLines step in the second pass: 1 for build A and 2
    // for build G.
    int first_copied;  // first character position written
};

class TfmprepTables : public ::testing::TestWithParam<BuildCase> {};

// source_codes[k] is the decimal source code of the k-th move. order[k] is its 1-based slot, and
// target_codes[order[k] - 1] is its new code. Having no duplicates, a minimum of 1 and a maximum
// of n together prove that order is a permutation of 1..n.
TEST_P(TfmprepTables, MoveEverySourceCodeAsListed) {
    const BuildTables& b = *GetParam().build;
    const std::vector<Move>& moves = *GetParam().moves;
    ASSERT_EQ(b.source_codes.size(), moves.size());
    ASSERT_EQ(b.order.size(), moves.size());
    ASSERT_EQ(b.target_codes.size(), moves.size());
    std::set<int> slots(b.order.begin(), b.order.end());
    EXPECT_EQ(slots.size(), b.order.size()) << "the order table is not a permutation";
    EXPECT_EQ(*slots.begin(), 1);
    EXPECT_EQ(*slots.rbegin(), static_cast<int>(b.order.size()));
    for (std::size_t k = 0; k < moves.size(); ++k) {
        EXPECT_EQ(b.source_codes[k], std::to_string(moves[k].from));
        EXPECT_EQ(b.target_codes[b.order[k] - 1], std::to_string(moves[k].to)) << "from " << moves[k].from;
    }
}

// Slot steps must cover slots 1..n in a single ascending run without gaps or overlaps. All other
// steps do the same over positions 1..91. Only character-line steps count toward the first written
// position.
TEST_P(TfmprepTables, SecondPassReadsEveryPositionOnceAndWritesEverySlotOnce) {
    const BuildTables& b = *GetParam().build;
    int next_position = 1;
    int next_slot = 1;
    int first_written = 0;
    for (const CopyStep& step : b.second_pass) {
        ASSERT_LE(step.first, step.last);
        if (step.kind == CopyStep::kSlotLines) {
            EXPECT_EQ(step.first, next_slot);
            next_slot = step.last + 1;
        } else {
            EXPECT_EQ(step.first, next_position);
            next_position = step.last + 1;
            if (step.kind == CopyStep::kCharacterLines && first_written == 0) first_written = step.first;
        }
    }
    // 91 positions, one for each code from 32 to 122 inclusive.
    EXPECT_EQ(next_position, 92) << "codes 32 to 122";
    EXPECT_EQ(next_slot, static_cast<int>(b.target_codes.size()) + 1);
    EXPECT_EQ(first_written, GetParam().first_copied);
}

TEST_P(TfmprepTables, FillSlotsUsesOnlyAsManyLinesAsTheOrderTable) {
    const BuildTables& b = *GetParam().build;
    std::vector<std::string> collected;
    for (std::size_t k = 0; k < b.order.size() + 3; ++k)
        collected.push_back("C " + b.source_codes[k % b.source_codes.size()] + " ; N g" + std::to_string(k) + " ;");
    std::vector<std::string> slots = fill_slots(b, collected);
    ASSERT_EQ(slots.size(), b.target_codes.size());
    for (std::size_t k = 0; k < b.order.size(); ++k)
        EXPECT_EQ(slots[b.order[k] - 1], "C " + b.target_codes[b.order[k] - 1] + " ; N g" + std::to_string(k) + " ;");

    // Fewer lines leave the other slots empty.
    slots = fill_slots(b, {collected[0], collected[1]});
    // With two lines, exactly two slots are non-empty, namely order[0] and order[1]; the rest stay
    // empty strings.
    int filled = 0;
    for (const std::string& s : slots) filled += !s.empty();
    EXPECT_EQ(filled, 2);
    EXPECT_FALSE(slots[b.order[1] - 1].empty());
}

// The name generator makes each instance end in "/A" or "/G" instead of a numeric index.
INSTANTIATE_TEST_SUITE_P(Builds, TfmprepTables,
                         ::testing::Values(BuildCase{"A", &build_a_tables, &kMovesA, 1},
                                           BuildCase{"G", &build_g_tables, &kMovesG, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- whole runs

ClockReading fixed_clock() { return ClockReading{0, 2, 1, 1994, 7, 4, 9, 30}; }

// The stream was only written so far, so it is flushed and rewound before reading it back byte by
// byte to EOF.
std::string read_stream(FILE* f) {
    std::fflush(f);
    std::rewind(f);
    std::string text;
    int c;
    while ((c = std::fgetc(f)) != EOF) text.push_back(static_cast<char>(c));
    return text;
}

// The expected end of the console text, naming the output as the input path without its extension
// plus ".aft".
std::string closing_text(const std::string& name) {
    return "\n   Ready .\n\n   Now convert " + name + ".aft with afm2tfm like\n\n          afm2tfm " + name +
           ".aft\n\n   to get the TeX-encoded tfm-file. Convert the Postscript-font\n"
           "   with kurvo. Now you can use the font like the standard\n"
           "   computer-modern fonts (cm-encoding-scheme).\n\n   Have fun!\n";
}

// Each banner line is followed by one newline, with none added after the last.
std::string banner_of(const BuildTables& b) {
    std::string text;
    for (const std::string& line : b.banner) text += line + "\n";
    return text;
}

class TfmprepGoldenRun : public ::testing::TestWithParam<const char*> {};

// A hand-made AFM with every source code of the build, in the listed order;
// the .aft was written out from the moves and the positional layout.
TEST_P(TfmprepGoldenRun, AftAndConsoleByteForByte) {
    const std::string build_letter = GetParam();
    // Any parameter other than "a" selects build G.
    const BuildTables& b = build_letter == "a" ? build_a_tables : build_g_tables;
    Scratch scratch;
    const std::string afm = kit_test::read_file(test_data("tfmprep/all_codes_" + build_letter + ".afm"));
    scratch.write("font.afm", afm);
    // The path without extension: ".afm" is appended for the run, and the run writes "font.aft"
    // beside it.
    const std::string name = scratch.path("font").string();

    FILE* console = stream_with("");
    FILE* answers = stream_with("");
    // A zero result means the run succeeded. fixed_clock is passed so the date and time texts are
    // the same on every run, and nothing is given on the answer stream.
    EXPECT_EQ(run_tfmprep(b, {name + ".afm"}, answers, console, fixed_clock), 0);
    const std::string shown = read_stream(console);
    std::fclose(console);
    std::fclose(answers);

    // The output must match the stored .aft byte for byte, including the header texts built from
    // the fixed clock.
    EXPECT_EQ(scratch.read("font.aft"), kit_test::read_file(test_data("tfmprep/all_codes_" + build_letter + ".aft")));
    // One dot per line read for the header (up to and with the first
    // character line), for skipping it again, and for the tail after code 122.
    const int header = 6;
    // The header's six lines include the first character line, so only 90 character lines follow
    // it; the "+ 1 - 91" expresses that. For example, a file with 130 newlines gives a tail of 130
    // - 6 + 1 - 91 = 34 and 6 + 6 + 34 = 46 dots.
    const int tail = static_cast<int>(std::count(afm.begin(), afm.end(), '\n')) - header + 1 - 91;
    const std::string dots(header + header + tail, '.');
    // The console must show the banner, three newlines, the progress line with its dots, and then
    // the closing text.
    EXPECT_EQ(shown, banner_of(b) + "\n\n\nConversion in process " + dots + closing_text(name));
}

INSTANTIATE_TEST_SUITE_P(Builds, TfmprepGoldenRun, ::testing::Values("a", "g"));

}  // namespace
