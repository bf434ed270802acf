// otfprep's tables of TeX's math layouts against TeX's own fonts, an
// independent record of them: Latin Modern Math placed with --math sy and
// --math ex holds cmsy10's and cmex10's glyph names at their codes (their
// AFM files), and the extension font's chains and recipes are cmex10's
// (its TFM as tftopl lists it).
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>

#include "cli_runner.h"

namespace {

using kit_test::RunResult;
using kit_test::Scratch;

std::string kpsewhich(const std::string& name) {
    const RunResult r = kit_test::run_program("/usr/bin/kpsewhich", {name}, "", "/");
    return r.out.substr(0, r.out.find('\n'));
}

// The names of an AFM's glyphs with codes 0 to 127.
std::map<int, std::string> afm_names(const std::string& afm) {
    static const std::regex line(R"(^C (\d+) ; WX \S+ ; N (\S+) ;)");
    std::map<int, std::string> names;
    std::istringstream lines(afm);
    for (std::string l; std::getline(lines, l);) {
        std::smatch m;
        if (std::regex_search(l, m, line) && std::stoi(m[1]) < 128) names[std::stoi(m[1])] = m[2];
    }
    return names;
}

// Each character's NEXTLARGER and VARCHAR of a property list, as one text.
std::map<int, std::string> chains_and_recipes(const std::string& pl) {
    static const std::regex character(R"(\(CHARACTER O (\d+)\n((?:   .*\n)*?)   \))");
    static const std::regex link(R"(\((NEXTLARGER|TOP|MID|BOT|REP) O (\d+)\))");
    std::map<int, std::string> found;
    for (std::sregex_iterator it(pl.begin(), pl.end(), character), end; it != end; ++it) {
        const std::string body = (*it)[2];
        std::string links;
        for (std::sregex_iterator l(body.begin(), body.end(), link); l != end; ++l)
            links += (*l)[1].str() + " " + (*l)[2].str() + " ";
        if (!links.empty()) found[std::stoi((*it)[1].str(), nullptr, 8)] = links;
    }
    return found;
}

TEST(MathLayoutFonts, TheLayoutsAreCmsyAndCmexs) {
    const std::string font = kpsewhich("latinmodern-math.otf");
    const std::string cmsy10 = kpsewhich("cmsy10.afm"), cmex10 = kpsewhich("cmex10.afm");
    const std::string cmex10_tfm = kpsewhich("cmex10.tfm");
    if (font.empty() || cmsy10.empty() || cmex10.empty() || cmex10_tfm.empty())
        GTEST_SKIP() << "Latin Modern Math or Computer Modern's AFM and TFM files are not installed";
    Scratch scratch;
    struct Layout {
        const char* option;
        std::string original;
        std::vector<int> empty;  // codes Latin Modern Math has no glyph for
    };
    const Layout layouts[] = {{"sy", cmsy10, {0x37}}, {"ex", cmex10, {0x7A, 0x7B, 0x7C, 0x7D}}};
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.option);
        const RunResult r = kit_test::run_program("otfprep", {"--math", layout.option, font, layout.option}, "",
                                                  scratch.dir());
        ASSERT_EQ(r.status, 0) << r.err;
        std::map<int, std::string> expected = afm_names(kit_test::read_file(layout.original));
        for (const int code : layout.empty) expected.erase(code);
        EXPECT_EQ(afm_names(scratch.read(std::string(layout.option) + ".afm")), expected);
    }
    const RunResult tftopl = kit_test::run_program("/usr/bin/env", {"tftopl", cmex10_tfm}, "", scratch.dir());
    ASSERT_EQ(tftopl.status, 0) << tftopl.err;
    EXPECT_EQ(chains_and_recipes(scratch.read("ex.pl")), chains_and_recipes(tftopl.out));
}

}  // namespace
