// tfmprepA and tfmprepG run as a user runs them: banner, prompt, names,
// problem messages, and the .aft they leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <cctype>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include "cli_runner.h"

using kit_test::read_file;
using kit_test::run_program;
using kit_test::Scratch;
using kit_test::test_data;

namespace {

// Build A's banner, compared byte for byte with standard output, so a change in any space here
// breaks most tests.
const std::string kBannerA =
    "     --* Conversion of .afm fontdefinitions to TeX      -  V1.6  1994 *--\n"
    "                 for the use with afm2tfm\n"
    "\n"
    "              Encoded for postscript-fonts made by \n"
    "                 Adobe (tm), Corel`s Wfnboss (tm)  \n"
    "                   and Fontographer-Apple (tm) \n"
    "                            ** **              \n"
    "\n"
    "                   check font.afm for          \n"
    "                      \"C 128 ... grave\" or     \n"
    "                      \"C 96  ... grave\"         \n"
    "\n"
    "                    else use tfmprepG.exe        \n"
    "\n";
// Build G's banner, also compared byte for byte.
const std::string kBannerG =
    "     --* Conversion of .afm fontdefinitions to TeX      -  V1.5  1994 *--\n"
    "                 for the use with afm2tfm\n"
    "\n"
    "              Encoded for postscript-fonts made by \n"
    "                     ghostscript`s getafm \n"
    "\n"
    "          ** check font.afm for \"C 193 ... grave \" **\n"
    "                 else use tfmprepA.exe\n"
    "\n";

// One build of the program under test, with everything the parameterised tests compare against.
struct Build {
    const char* program;
    std::string banner;
    std::string prompt;
    const char* letter;  // of the comment line and the test data
    // Pairs are kept in ascending source order; MissingSourceCodeShiftsTheLaterLines relies on
    // that order, because a missing source line moves each later line onto the previous pair's
    // target.
    std::vector<std::pair<int, int>> moves;  // old code -> new code, all source codes in order
};

// Build A moves 25 source codes and build G moves 24; both start by moving 34 to 125.
const Build kA{"tfmprepA", kBannerA, " Name of font (with extension .afm): ", "A",
               {{34, 125}, {128, 18}, {129, 24}, {130, 126}, {131, 16}, {133, 92}, {134, 34},
                {137, 12}, {138, 13}, {141, 123}, {143, 21}, {161, 60}, {168, 127}, {173, 124},
                {176, 23}, {180, 19}, {183, 95}, {191, 62}, {198, 29}, {215, 30}, {216, 31},
                {223, 25}, {230, 26}, {247, 27}, {248, 28}}};
const Build kG{"tfmprepG", kBannerG, " Name of font (with suffix .afm): ", "G",
               {{34, 125}, {161, 60}, {170, 92}, {174, 12}, {175, 13}, {177, 123}, {186, 34},
                {191, 62}, {193, 18}, {194, 19}, {195, 24}, {196, 126}, {198, 21}, {200, 127},
                {202, 23}, {208, 124}, {225, 29}, {233, 31}, {234, 30}, {241, 26}, {245, 16},
                {249, 28}, {250, 27}, {251, 25}}};

// The name is the base as given, with its path kept and only the extension removed, e.g. "./times"
// for "./times.afm".
std::string closing_text(const std::string& name) {
    return "\n   Ready .\n\n   Now convert " + name + ".aft with afm2tfm like\n\n          afm2tfm " + name +
           ".aft\n\n   to get the TeX-encoded tfm-file. Convert the Postscript-font\n"
           "   with kurvo. Now you can use the font like the standard\n"
           "   computer-modern fonts (cm-encoding-scheme).\n\n   Have fun!\n";
}

// getline drops the final newline, so "a\nb\n" and "a\nb" both give two lines; join_lines adds a
// newline after every line, so a round trip always ends in one.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

std::string join_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// True when every character of `text` fits the `mask`: "9" a digit, any
// other character itself.
bool fits(const std::string& text, const std::string& mask) {
    // The lengths must match exactly, so "123" does not fit "99".
    if (text.size() != mask.size()) return false;
    for (std::size_t i = 0; i < mask.size(); ++i)
        if (mask[i] == '9' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != mask[i]) return false;
    return true;
}

// A day or month: one or two digits, no leading zero.
bool is_short_number(const std::string& text) {
    // "7" and "12" pass; "07" and "123" fail.
    return (fits(text, "9") || fits(text, "99")) && text[0] != '0';
}

// "Comment Converted with tfmprep-A  to TeX  at sunday, 2.1.1994 -- 07:04:09.30"
bool is_comment_line(const std::string& line, const Build& b) {
    // The two spaces after the letter and after "TeX" are part of the expected format.
    const std::string prefix = "Comment Converted with tfmprep-" + std::string(b.letter) + "  to TeX  at ";
    if (line.compare(0, prefix.size(), prefix) != 0) return false;
    const std::string rest = line.substr(prefix.size());
    const std::size_t comma = rest.find(", ");
    const std::size_t dashes = rest.find(" -- ");
    // The weekday stands before the date, so " -- " must come after ", ".
    if (comma == std::string::npos || dashes == std::string::npos || dashes < comma) return false;
    const std::string weekday = rest.substr(0, comma);
    const std::string date = rest.substr(comma + 2, dashes - comma - 2);
    const std::string time = rest.substr(dashes + 4);
    const std::vector<std::string> weekdays = {"sunday",   "monday", "tuesday", "wednesday",
                                               "thursday", "friday", "saturday"};
    if (std::find(weekdays.begin(), weekdays.end(), weekday) == weekdays.end()) return false;
    const std::size_t dot1 = date.find('.');
    // A missing first dot is rejected on the next line whatever dot2 holds.
    const std::size_t dot2 = date.find('.', dot1 == std::string::npos ? 0 : dot1 + 1);
    if (dot1 == std::string::npos || dot2 == std::string::npos) return false;
    return is_short_number(date.substr(0, dot1)) && is_short_number(date.substr(dot1 + 1, dot2 - dot1 - 1)) &&
           fits(date.substr(dot2 + 1), "9999") && fits(time, "99:99:99.99");
}

// A small AFM: a header and two character lines, far fewer than the
// positional copy reads.
const std::string kTinyAfm =
    "StartFontMetrics 2.0\n"
    "FontName Tiny\n"
    "C 32 ; WX 250 ; N space ; B 0 0 0 0 ;\n"
    "C 33 ; WX 333 ; N exclam ; B 1 2 3 4 ;\n"
    "EndCharMetrics\n"
    "KPX A y -40\n"
    "EndFontMetrics\n";

// The golden file is picked by the build's letter in lower case.
std::string golden_afm(const Build& b) {
    return read_file(test_data(std::string("tfmprep/all_codes_") + (b.letter[0] == 'A' ? "a" : "g") + ".afm"));
}
std::string golden_aft(const Build& b) {
    return read_file(test_data(std::string("tfmprep/all_codes_") + (b.letter[0] == 'A' ? "a" : "g") + ".aft"));
}

// The .aft with its comment line (checked by pattern) taken out.
std::vector<std::string> without_comment(const std::string& aft, const Build& b, std::size_t at) {
    std::vector<std::string> lines = split_lines(aft);
    // EXPECT instead of ASSERT lets the helper return a value; a too-short .aft is reported and
    // returned unchanged, and the comparison that follows then fails as well.
    EXPECT_GT(lines.size(), at);
    if (lines.size() <= at) return lines;
    EXPECT_TRUE(is_comment_line(lines[at], b)) << lines[at];
    lines.erase(lines.begin() + at);
    return lines;
}

// Each TEST_P runs once per build, with GetParam pointing at kA or kG.
class TfmprepCli : public ::testing::TestWithParam<const Build*> {
protected:
    const Build& b() const { return *GetParam(); }
};

TEST_P(TfmprepCli, EmptyAnswerEndsAfterThePrompt) {
    // An empty answer, a bare newline, a CR LF and an extension with no base must all end right
    // after the prompt, with status 0 and no file written.
    for (const char* answer : {"", "\n", "\r\n", ".afm\n"}) {
        Scratch scratch;
        auto r = run_program(b().program, {}, answer, scratch.dir());
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, b().banner + b().prompt);
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(scratch.files().empty());
    }
}

TEST_P(TfmprepCli, EmptyBaseNameOnTheCommandLineEndsAfterTheBanner) {
    // Every one of these names has an empty base once the folder part and the extension are taken
    // off. The "times" on standard input checks that the program then stops instead of asking.
    for (const char* name : {"", ".afm", "fonts/", "./.afm"}) {
        Scratch scratch;
        auto r = run_program(b().program, {name}, "times\n", scratch.dir());
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, b().banner) << name;
        EXPECT_TRUE(scratch.files().empty());
    }
}

TEST_P(TfmprepCli, NamesWithAnyExtensionReadTheAfmAndWriteTheAft) {
    // Any extension, no extension or a bare trailing dot all lead to times.afm and times.aft.
    for (const char* name : {"times.afm", "times.xyz", "times", "times."}) {
        for (bool asked : {false, true}) {
            Scratch scratch;
            scratch.write("times.afm", kTinyAfm);
            // On the command line only the first argument is used, so the two extra arguments must
            // change nothing.
            auto r = asked ? run_program(b().program, {}, std::string(name) + "\n", scratch.dir())
                           : run_program(b().program, {name, "ignored", "also"}, "", scratch.dir());
            EXPECT_EQ(r.status, 0);
            // Three dots for the header up to the first character line, three
            // more for skipping it again; the tiny input has no tail.
            EXPECT_EQ(r.out, b().banner + (asked ? b().prompt : "") + "\n\n\nConversion in process ......" +
                                 closing_text("times"))
                << name;
            EXPECT_EQ(r.err, "");
            auto files = scratch.files();
            // Only the input and the new .aft may be left in the folder.
            EXPECT_EQ(files.size(), 2u);
            EXPECT_EQ(files.count("times.aft"), 1u) << name;
        }
    }
}

TEST_P(TfmprepCli, WholeNamesAndPathsAreUsed) {
    struct Case {
        const char* name;
        const char* afm;
        const char* base;
    };
    for (Case c : {Case{"./times.afm", "times.afm", "./times"},
                   // only the last extension is taken off: another font is
                   // never read in place of the one named
                   Case{"my.font.afm", "my.font.afm", "my.font"},
                   Case{".hidden.afm", ".hidden.afm", ".hidden"},
                   Case{"fonts.d/times", "fonts.d/times.afm", "fonts.d/times"},
                   Case{"./fonts.d/times.afm", "fonts.d/times.afm", "./fonts.d/times"},
                   Case{"NimbusRoman-Regular", "NimbusRoman-Regular.afm", "NimbusRoman-Regular"},
                   Case{"fonts/NimbusRoman-Regular.afm", "fonts/NimbusRoman-Regular.afm", "fonts/NimbusRoman-Regular"}}) {
        Scratch scratch;
        scratch.write(c.afm, kTinyAfm);
        // Decoys that would be read if a name were shortened; "my.afm" is what cutting
        // "my.font.afm" at its first dot would give.
        scratch.write("fonts/Nimbu.afm", "a different font\n");
        scratch.write("my.afm", "a different font\n");
        auto r = run_program(b().program, {c.name}, "", scratch.dir());
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, b().banner + "\n\n\nConversion in process ......" + closing_text(c.base)) << c.name;
        std::string aft = std::string(c.base) + ".aft";
        EXPECT_TRUE(scratch.exists(aft)) << aft;
        // Four files: the two decoys, the input and the .aft.
        EXPECT_EQ(scratch.files().size(), 4u) << c.name;
    }
}

TEST_P(TfmprepCli, MissingAfmGivesAProblemAndNoAft) {
    struct Case {
        const char* name;
        const char* message;
    };
    // A missing file and a path whose folder part is missing or is not a folder give different
    // messages; "plain" is a regular file, so "plain/times" has no valid path.
    for (Case c : {Case{"times", " Problem! times.afm not found...\n"},
                   Case{"times.afm", " Problem! times.afm not found...\n"},
                   Case{"nodir/times.afm", " Problem! Path of nodir/times.afm not found...\n"},
                   Case{"plain/times", " Problem! Path of plain/times.afm not found...\n"}}) {
        for (bool asked : {false, true}) {
            Scratch scratch;
            scratch.write("plain", "a file, not a directory\n");
            auto r = asked ? run_program(b().program, {}, std::string(c.name) + "\n", scratch.dir())
                           : run_program(b().program, {c.name}, "", scratch.dir());
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, b().banner + (asked ? b().prompt : "") + c.message);
            // Only the "plain" file may remain, which shows that no .aft was created.
            EXPECT_EQ(scratch.files().size(), 1u) << "an .aft was created for " << c.name;
        }
    }
}

TEST_P(TfmprepCli, AfmThatCannotBeReadGivesAProblemAndNoAft) {
    Scratch scratch;
    // A folder named times.afm exists but cannot be read as a file.
    std::filesystem::create_directory(scratch.path("times.afm"));
    auto r = run_program(b().program, {"times"}, "", scratch.dir());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, b().banner + " Problem! times.afm cannot be read...\n");
    EXPECT_FALSE(scratch.exists("times.aft"));
}

TEST_P(TfmprepCli, AftThatCannotBeCreatedGivesAProblem) {
    Scratch scratch;
    scratch.write("times.afm", kTinyAfm);
    // A folder in the .aft's place makes creating it fail; "Conversion in process" must not
    // appear, and the .afm must stay unchanged.
    std::filesystem::create_directory(scratch.path("times.aft"));
    auto r = run_program(b().program, {"times"}, "", scratch.dir());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, b().banner + "\n\n\n Problem! times.aft cannot be created...\n");
    EXPECT_TRUE(std::filesystem::is_directory(scratch.path("times.aft")));
    EXPECT_EQ(scratch.read("times.afm"), kTinyAfm);
}

TEST_P(TfmprepCli, AftThatIsALinkToTheAfmIsNotCreated) {
    // A symbolic and a hard link in the .aft's place are both refused, because opening the .aft
    // for writing would truncate the .afm that is being read; the last check below confirms the
    // input is intact.
    for (bool symbolic : {true, false}) {
        Scratch scratch;
        scratch.write("times.afm", kTinyAfm);
        if (symbolic)
            std::filesystem::create_symlink("times.afm", scratch.path("times.aft"));
        else
            std::filesystem::create_hard_link(scratch.path("times.afm"), scratch.path("times.aft"));
        auto r = run_program(b().program, {"times"}, "", scratch.dir());
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, b().banner + "\n\n\n Problem! times.aft cannot be created...\n") << symbolic;
        EXPECT_EQ(scratch.read("times.afm"), kTinyAfm);
    }
}

// The hand-made AFM with every source code: the .aft is the one written out
// from the moves and the positional layout, the comment line aside.
TEST_P(TfmprepCli, GoldenAftWithTheCommentLineByPattern) {
    Scratch scratch;
    scratch.write("font.afm", golden_afm(b()));
    auto r = run_program(b().program, {"font"}, "", scratch.dir());
    EXPECT_EQ(r.status, 0);
    // Both sides drop the line at index 2, since the comment line holds the time of the run.
    EXPECT_EQ(without_comment(scratch.read("font.aft"), b(), 2), without_comment(golden_aft(b()), b(), 2));
}

TEST_P(TfmprepCli, KerningLinesAreKeptCompositesAndHighCodesDropped) {
    Scratch scratch;
    scratch.write("font.afm", golden_afm(b()));
    // The status is not checked here; only the contents of the .aft matter.
    run_program(b().program, {"font"}, "", scratch.dir());
    std::string aft = scratch.read("font.aft");
    // Kerning lines and the closing sections pass through unchanged.
    for (const char* kept : {"\nKPX A y -40\n", "\nKPX quotedbl A 34\n", "\nStartKernPairs 3\n",
                             "\nEndKernData\n", "\nEndComposites\n", "\nEndFontMetrics\n"})
        EXPECT_NE(aft.find(kept), std::string::npos) << kept;
    // Composite lines, unencoded glyphs and the character lines for codes 128 and 248 must all be
    // absent.
    for (const char* dropped : {"CC Aacute", "N braceleft", "N bar", "N asciitilde", "C -1", "N Aacute",
                                "C 128 ", "C 248 "})
        EXPECT_EQ(aft.find(dropped), std::string::npos) << dropped;
}

// Code -> name of every character line, and name -> codes in the output.
std::map<int, std::string> names_by_code(const std::string& afm) {
    // A line counts only with C, code, semicolon, WX, value, semicolon, N and name in that order;
    // KPX lines and shorter lines are skipped, and negative codes are kept.
    std::map<int, std::string> names;
    for (const std::string& line : split_lines(afm)) {
        std::istringstream fields(line);
        std::string c, semicolon1, wx_key, wx, semicolon2, n_key, name;
        int code;
        if (fields >> c >> code >> semicolon1 >> wx_key >> wx >> semicolon2 >> n_key >> name && c == "C" &&
            wx_key == "WX" && n_key == "N")
            names[code] = name;
    }
    return names;
}

std::multimap<std::string, int> codes_by_name(const std::string& aft) {
    std::multimap<std::string, int> codes;
    // A multimap, because one glyph can stand at two codes, e.g. quotedbl at 34 and at 125 in
    // build G's output for a short input.
    for (const auto& [code, name] : names_by_code(aft)) codes.emplace(name, code);
    return codes;
}

TEST_P(TfmprepCli, MissingSourceCodeShiftsTheLaterLines) {
    const Build& build = b();
    // The second source code is 128 for build A and 161 for build G.
    const int missing = build.moves[1].first;  // the second source code
    std::vector<std::string> lines;
    for (const std::string& line : split_lines(golden_afm(build)))
        if (line.rfind("C " + std::to_string(missing) + " ;", 0) != 0) lines.push_back(line);
    Scratch scratch;
    scratch.write("font.afm", join_lines(lines));
    run_program(build.program, {"font"}, "", scratch.dir());

    std::map<int, std::string> names = names_by_code(golden_afm(build));
    std::string aft = scratch.read("font.aft");
    std::multimap<std::string, int> codes = codes_by_name(aft);
    // The first source line keeps its move; every one after the gap takes
    // the move of the source line before it.
    for (std::size_t k = 0; k < build.moves.size(); ++k) {
        if (k == 1) continue;
        // For build G, with 161 gone, the line for 170 takes 161's target 60, and the line for 174
        // takes 170's target 92.
        int expected = build.moves[k == 0 ? 0 : k - 1].second;
        const std::string& name = names[build.moves[k].first];
        bool found = false;
        // The glyph may stand at several codes, so a match at any of them counts.
        for (auto [it, end] = codes.equal_range(name); it != end; ++it) found |= it->second == expected;
        EXPECT_TRUE(found) << name << " should stand at " << expected;
    }
    // Every line after the first character line is tested, so the kerning
    // line "KPX quotedbl A 34" is collected too and takes the last slot; since
    // nothing follows its code, the slot stays empty instead of holding a
    // bare "C <code> ;" that afm2tfm would refuse.
    const std::string last = "\nC " + std::to_string(build.moves.back().second) + " ;\n";
    // The last slot is code 28 for build A and code 25 for build G.
    EXPECT_EQ(aft.find(last), std::string::npos) << last;
    EXPECT_EQ(aft.find("\nC " + std::to_string(build.moves.back().second) + " "), std::string::npos);
}

TEST_P(TfmprepCli, CharacterLineFirstOrSecondPutsTheCommentLineBeforeIt) {
    struct Case {
        std::string afm;
        std::size_t comment_at;
        std::vector<std::string> others;  // the .aft without its comment line
    };
    const std::string c32 = "C 32 ; WX 250 ; N space ; B 0 0 0 0 ;";
    const std::string c33 = "C 33 ; WX 333 ; N exclam ; B 1 2 3 4 ;";
    // Build G drops the first character line, so only c33 is copied.
    const bool g = b().letter[0] == 'G';  // build G drops the first character line
    std::vector<std::string> copied = g ? std::vector<std::string>{c33} : std::vector<std::string>{c32, c33};
    for (const Case& c : {
             // When the input starts with a character line, the comment line comes first, at index
             // 0.
             Case{c32 + "\n" + c33 + "\n", 0, copied},
             Case{"StartFontMetrics 2.0\n" + c32 + "\n" + c33 + "\n", 1, {}},
             Case{"\nC\n" + c32 + "\n" + c33 + "\n", 2, {}},
         }) {
        Case expected = c;
        // In the other cases the expected .aft is the input's lines up to the comment position,
        // followed by the copied character lines. A bare "C" line does not count as a character
        // line, so in the third case the comment goes after it, at index 2.
        if (expected.others.empty()) {
            expected.others = split_lines(c.afm);
            expected.others.resize(c.comment_at);
            expected.others.insert(expected.others.end(), copied.begin(), copied.end());
        }
        Scratch scratch;
        scratch.write("font.afm", c.afm);
        auto r = run_program(b().program, {"font"}, "", scratch.dir());
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(without_comment(scratch.read("font.aft"), b(), c.comment_at), expected.others) << c.afm;
    }
}

// Inputs that end before the positional copy has read all its lines must still finish with status
// 0.
TEST_P(TfmprepCli, InputShorterThanThePositionalCopyEndsNormally) {
    struct Case {
        std::string afm;
        std::size_t comment_at;
        std::string aft_without_comment;
        std::size_t dots;
    };
    const bool g = b().letter[0] == 'G';
    for (const Case& c : {
             // No character line at all: everything is header.
             Case{"", 0, "", 0},
             Case{"StartFontMetrics 2.0\n", 1, "StartFontMetrics 2.0\n", 2},
             Case{"A\nB\nC\nD", 2, "A\nB\nC\nD\n", 8},
             // Position 3 (read as code 34) is dropped by build A and written by G;
             // the moved quotedbl is put in at the end all the same.
             Case{kTinyAfm, 2,
                  std::string("StartFontMetrics 2.0\nFontName Tiny\n") +
                      (g ? "" : "C 32 ; WX 250 ; N space ; B 0 0 0 0 ;\n") +
                      "C 33 ; WX 333 ; N exclam ; B 1 2 3 4 ;\n" + (g ? "EndCharMetrics\n" : "") +
                      "KPX A y -40\nEndFontMetrics\n",
                  6},
             // The source line for code 34 is collected and moved to 125.
             Case{"StartFontMetrics\nC 32 ; N space ;\nC 34 ; WX 408 ; N quotedbl ;\n", 1,
                  std::string("StartFontMetrics\n") + (g ? "" : "C 32 ; N space ;\n") +
                      "C 34 ; WX 408 ; N quotedbl ;\nC 125 ; WX 408 ; N quotedbl ;\n",
                  4},
         }) {
        Scratch scratch;
        scratch.write("font.afm", c.afm);
        // The 20-second limit turns a program that keeps waiting for more lines into a timeout,
        // not a stuck test.
        auto r = run_program(b().program, {"font"}, "", scratch.dir(), 20);
        EXPECT_EQ(r.status, 0);
        // The number of dots depends on how far the input reaches, e.g. 0 for an empty file and 8
        // for "A\nB\nC\nD".
        EXPECT_EQ(r.out, b().banner + "\n\n\nConversion in process " + std::string(c.dots, '.') + closing_text("font"));
        // join_lines adds a final newline, so "A\nB\nC\nD" is expected back with one.
        EXPECT_EQ(join_lines(without_comment(scratch.read("font.aft"), b(), c.comment_at)), c.aft_without_comment)
            << c.afm;
    }
}

TEST_P(TfmprepCli, ShortLinesCrLfAndLongLines) {
    // The golden input with CR LF line ends, a long header line, and lines of
    // fewer than two characters in the tail.
    std::vector<std::string> lines = split_lines(golden_afm(b()));
    // The expected lines come from the golden .aft without its comment and get the same insertions
    // as the input.
    std::vector<std::string> expected = without_comment(golden_aft(b()), b(), 2);
    // Lines are kept whole: a cut line would be corrupted data.
    const std::string long_line = "Notice " + std::string(3500, 'x');
    // The 3,507-character line must come through whole.
    lines.insert(lines.begin() + 3, long_line);
    expected.insert(expected.begin() + 3, long_line);
    auto end = std::find(lines.begin(), lines.end(), "EndFontMetrics");
    // Of the four short tail lines, only the empty line and "K" are expected in the .aft; "C" and
    // "X Y" are dropped.
    lines.insert(end, {"", "C", "K", "X Y"});
    auto expected_end = std::find(expected.begin(), expected.end(), "EndFontMetrics");
    expected.insert(expected_end, {"", "K"});
    std::string crlf;
    // Every input line, the last included, ends in CR LF, while the expected lines have no CR, so
    // the .aft must come out without them.
    for (const std::string& line : lines) crlf += line + "\r\n";

    Scratch scratch;
    scratch.write("font.afm", crlf);
    auto r = run_program(b().program, {"font"}, "", scratch.dir());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(without_comment(scratch.read("font.aft"), b(), 2), expected);
}

// A write that fails, to the .aft or to the console: a problem message
// that names the file and the cause, and status 1.
TEST_P(TfmprepCli, WriteErrorsAreProblems) {
    Scratch scratch;
    scratch.write("font.afm", golden_afm(b()));
    // full.aft is a symbolic link to /dev/full, where every write fails with "No space left on
    // device"; unlike the links above, it does not point at the .afm.
    ASSERT_EQ(symlink("/dev/full", scratch.path("full.aft").c_str()), 0);
    scratch.write("full.afm", golden_afm(b()));
    auto r = run_program(b().program, {"full"}, "", scratch.dir());
    EXPECT_EQ(r.status, 1);
    // Only the last line of output is compared: searching back from size minus 2 skips the final
    // newline and finds the one before the message.
    EXPECT_EQ(r.out.substr(r.out.rfind("\n", r.out.size() - 2)), "\n Problem! Cannot write full.aft: No space left on device\n");
    // The closing text must not follow a failed write.
    EXPECT_EQ(r.out.find("Ready"), std::string::npos);

    // The shell passes the program's path as $0 and sends its standard output to /dev/full, so the
    // problem appears on standard error, while the .aft must still be complete.
    r = run_program("/bin/sh", {"-c", "\"$0\" font > /dev/full", kit_test::program_path(b().program)}, "",
                    scratch.dir());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, " Problem! Cannot write standard output: No space left on device\n");
    EXPECT_EQ(without_comment(scratch.read("font.aft"), b(), 2), without_comment(golden_aft(b()), b(), 2));
}

// The AFM is read once: from a FIFO or a pipe the .aft is the same as from
// the file. Endless input stops at 64 MiB with a problem and no .aft.
TEST_P(TfmprepCli, FifoPipeAndEndlessInput) {
    Scratch scratch;
    scratch.write("file.afm", golden_afm(b()));
    ASSERT_EQ(run_program(b().program, {"file"}, "", scratch.dir()).status, 0);
    const std::vector<std::string> expected = without_comment(scratch.read("file.aft"), b(), 2);

    // A FIFO can be read only once, so an .aft equal to the one made from the file shows that the
    // AFM is read in a single pass.
    ASSERT_EQ(mkfifo(scratch.path("fifo.afm").c_str(), 0600), 0);
    // The writer runs in the background, and exec makes the program the shell's own process, so
    // the time limit and the status apply to it.
    auto r = run_program("/bin/sh", {"-c", "cat file.afm > fifo.afm & exec \"$0\" fifo", kit_test::program_path(b().program)},
                         "", scratch.dir(), 20);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(without_comment(scratch.read("fifo.aft"), b(), 2), expected);

    // pipe.afm links to /dev/stdin, which for the program is the read end of the shell's pipe.
    ASSERT_EQ(symlink("/dev/stdin", scratch.path("pipe.afm").c_str()), 0);
    r = run_program("/bin/sh", {"-c", "cat file.afm | \"$0\" pipe", kit_test::program_path(b().program)}, "",
                    scratch.dir(), 20);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(without_comment(scratch.read("pipe.aft"), b(), 2), expected);

    // /dev/zero never ends; the program must stop at its 64 MiB limit within 20 seconds and leave
    // no .aft behind.
    ASSERT_EQ(symlink("/dev/zero", scratch.path("zero.afm").c_str()), 0);
    r = run_program(b().program, {"zero"}, "", scratch.dir(), 20);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, b().banner + "\n\n\n Problem! zero.afm is larger than any AFM file (over 64 MiB)...\n");
    EXPECT_FALSE(scratch.exists("zero.aft"));
}

// The name generator turns each build's letter into the test suffix, "A" or "G".
INSTANTIATE_TEST_SUITE_P(Builds, TfmprepCli, ::testing::Values(&kA, &kG),
                         [](const auto& info) { return std::string(info.param->letter); });

}  // namespace
