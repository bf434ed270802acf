// A real font through tfmprepG and the real afm2tfm: the TFM that afm2tfm
// makes from the .aft holds the moved glyphs at their new codes, with the
// widths of the original AFM.
//
// afm2tfm builds its raw TFM from the codes of the AFM's character lines as
// they stand (no -p or -T given): glyphs with code -1 are left out, and of two
// lines with the same code the later one wins, which is what puts
// quotedblright over quotedbl at code 34 in build G's output.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

#include "cli_runner.h"

using kit_test::read_file;
using kit_test::run_program;
using kit_test::Scratch;

namespace {

const char* const kFontDir = "/usr/share/fonts/type1/urw-base35/";

struct Metric {
    std::string name;
    double width;
};

// Code -> name and WX of every encoded character line of an AFM.
std::map<int, Metric> afm_metrics(const std::string& afm) {
    std::map<int, Metric> metrics;
    std::istringstream in(afm);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string c, semicolon1, wx_key, semicolon2, n_key, name;
        int code;
        double wx;
        if (fields >> c >> code >> semicolon1 >> wx_key >> wx >> semicolon2 >> n_key >> name && c == "C" &&
            wx_key == "WX" && n_key == "N" && code >= 0)
            metrics[code] = Metric{name, wx};
    }
    return metrics;
}

// Code -> CHARWD (a fraction of the design size) of every character that
// tftopl lists; a character without CHARWD has width 0.
std::map<int, double> tfm_widths(const std::string& pl) {
    const std::string character = "(CHARACTER ";
    const std::string width = "   (CHARWD R ";
    std::map<int, double> widths;
    std::istringstream in(pl);
    std::string line;
    int current = -1;
    while (std::getline(in, line)) {
        if (line.compare(0, character.size(), character) == 0 && line.size() > character.size() + 2) {
            const char kind = line[character.size()];
            const std::string value = line.substr(character.size() + 2);
            if (kind == 'C')
                current = static_cast<unsigned char>(value[0]);
            else
                current = std::stoi(value, nullptr, kind == 'O' ? 8 : kind == 'H' ? 16 : 10);
            widths[current] = 0.0;
        } else if (current >= 0 && line.compare(0, width.size(), width) == 0) {
            widths[current] = std::stod(line.substr(width.size()));
        }
    }
    return widths;
}

TEST(TfmprepWithAfm2tfm, NimbusRomanMovedGlyphsKeepTheirWidths) {
    const std::string font = "NimbusRoman-Regular";
    const std::string original = read_file(std::string(kFontDir) + font + ".afm");
    ASSERT_FALSE(original.empty()) << "fonts-urw-base35 is missing";

    Scratch scratch;
    scratch.write(font + ".afm", original);
    auto prep = run_program("tfmprepG", {font}, "", scratch.dir());
    ASSERT_EQ(prep.status, 0);
    ASSERT_TRUE(scratch.exists(font + ".aft")) << prep.out;

    auto conv = run_program("/usr/bin/afm2tfm", {font + ".aft"}, "", scratch.dir());
    ASSERT_EQ(conv.status, 0) << conv.err;
    ASSERT_TRUE(scratch.exists(font + ".tfm")) << conv.out << conv.err;
    // afm2tfm only complains about kerning pairs with glyphs that the .aft
    // no longer holds.
    std::istringstream complaints(conv.err);
    std::string line;
    while (std::getline(complaints, line))
        EXPECT_TRUE(line.empty() || line == "kern char not found" || line.rfind("KPX ", 0) == 0 ||
                    line.find_first_not_of(" ^") == std::string::npos)
            << line;

    auto pl = run_program("/usr/bin/tftopl", {font + ".tfm"}, "", scratch.dir());
    ASSERT_EQ(pl.status, 0) << pl.err;
    const std::map<int, double> widths = tfm_widths(pl.out);
    const std::map<int, Metric> afm = afm_metrics(original);

    // What build G moves (old code -> new code), and so what each code of the
    // TFM should hold: codes 33 to 122 as they were (32 is left out), with
    // the moved glyphs over them or in the free codes below 32 and above 122.
    const std::vector<std::pair<int, int>> moves = {
        {34, 125}, {161, 60}, {170, 92}, {174, 12}, {175, 13}, {177, 123}, {186, 34}, {191, 62},
        {193, 18}, {194, 19}, {195, 24}, {196, 126}, {198, 21}, {200, 127}, {202, 23}, {208, 124},
        {225, 29}, {233, 31}, {234, 30}, {241, 26}, {245, 16}, {249, 28}, {250, 27}, {251, 25}};
    std::map<int, Metric> expected;
    for (int code = 33; code <= 122; ++code) expected[code] = afm.at(code);
    for (auto [from, to] : moves) expected[to] = afm.at(from);

    EXPECT_EQ(widths.size(), expected.size());
    for (const auto& [code, metric] : expected) {
        auto found = widths.find(code);
        if (found == widths.end()) {
            ADD_FAILURE() << "no character " << code << " (" << metric.name << ")";
            continue;
        }
        // CHARWD is relative to the design size; AFM widths are in 1/1000 em.
        EXPECT_NEAR(found->second * 1000.0, metric.width, 0.01) << "code " << code << " " << metric.name;
    }
    EXPECT_EQ(widths.count(32), 0u);

    // The check tells the glyphs apart: the moved glyph's width differs from
    // that of the glyph the standard encoding has at the same code.
    EXPECT_EQ(expected.at(34).name, "quotedblright");
    EXPECT_NE(afm.at(34).width, afm.at(186).width);
    EXPECT_EQ(expected.at(123).name, "endash");
    EXPECT_NE(afm.at(123).width, afm.at(177).width);
    EXPECT_EQ(expected.at(60).name, "exclamdown");
    EXPECT_NE(afm.at(60).width, afm.at(161).width);
}

// Lines are passed on whole: a character line of 897 characters (afm2tfm
// reads lines of up to 1023) whose ligatures a cut at 255 characters would
// break in the middle ("; expected: ! syntax error", as the semaphor fonts
// of TeX Live met it) reaches afm2tfm as it stands.
TEST(TfmprepWithAfm2tfm, LongLinesReachAfm2tfmWhole) {
    const std::string font = "NimbusRoman-Regular";
    std::string afm = read_file(std::string(kFontDir) + font + ".afm");
    const std::string f_line = "C 102 ; WX 333 ; N f ; B 20 0 383 683 ;";
    const std::size_t at = afm.find(f_line + "\n");
    ASSERT_NE(at, std::string::npos);
    std::string long_line = f_line + "   ";
    for (int i = 0; i < 95; ++i) long_line += " L i fi ;";
    ASSERT_EQ(long_line.size(), 897u);
    afm.replace(at, f_line.size(), long_line);

    Scratch scratch;
    scratch.write("long.afm", afm);
    ASSERT_EQ(run_program("tfmprepG", {"long"}, "", scratch.dir()).status, 0);
    EXPECT_NE(scratch.read("long.aft").find("\n" + long_line + "\n"), std::string::npos);
    auto conv = run_program("/usr/bin/afm2tfm", {"long.aft"}, "", scratch.dir());
    ASSERT_EQ(conv.status, 0) << conv.err;
    auto pl = run_program("/usr/bin/tftopl", {"long.tfm"}, "", scratch.dir());
    ASSERT_EQ(pl.status, 0) << pl.err;
    EXPECT_NE(pl.out.find("(CHARACTER C f\n   (CHARWD R 0.333)"), std::string::npos);
}

// The semaphor font whose ligature lines (up to 925 characters) afm2tfm can
// read; the other fourteen have lines of 3,483 characters, which afm2tfm
// refuses in the original AFM already.
TEST(TfmprepWithAfm2tfm, SemaphorFont) {
    auto found = run_program("/usr/bin/kpsewhich", {"smfr10-2.afm"}, "", std::filesystem::temp_directory_path());
    const std::string path = found.out.substr(0, found.out.find('\n'));
    if (path.empty()) GTEST_SKIP() << "texlive-fonts-extra is not installed";
    Scratch scratch;
    scratch.write("smfr10-2.afm", read_file(path));
    ASSERT_EQ(run_program("tfmprepA", {"smfr10-2"}, "", scratch.dir()).status, 0);
    auto conv = run_program("/usr/bin/afm2tfm", {"smfr10-2.aft"}, "", scratch.dir());
    EXPECT_EQ(conv.status, 0) << conv.err;
}

}  // namespace
