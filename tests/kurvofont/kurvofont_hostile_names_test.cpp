// A font whose FamilyName is TeX code, installed with kurvofont --install
// into the TEXMFHOME of a home folder of the test's own, and its package
// loaded by LaTeX from another folder: the name reaches the package and the
// font definition file as text only, so nothing of it runs. The name comes
// from the AFM, or, for a font without one, from the font program's
// /FamilyName through afmgen.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>

#include "cli_runner.h"
#include "font_builder.h"

using kit_test::RunResult;
using kit_test::Scratch;
namespace fs = std::filesystem;

namespace {

// Closes the optional argument of \ProvidesPackage, then prints and writes a file.
const std::string kHostileFamily = "Ev]\\immediate\\write16{INJECTED}\\immediate\\openout9=pwned.txt\\relax";

// The same as a PostScript string's text: each backslash doubled.
std::string postscript_string_text(const std::string& text) {
    std::string escaped;
    for (char c : text) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return escaped;
}

// Every file below `folder` named `name`.
std::vector<std::string> files_named(const fs::path& folder, const std::string& name) {
    std::vector<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.path().filename() == name) found.push_back(e.path().string());
    return found;
}

// True when `text` has a line that is `line`.
bool has_line(const std::string& text, const std::string& line) {
    std::istringstream in(text);
    std::string each;
    while (std::getline(in, each))
        if (each == line) return true;
    return false;
}

struct Road {
    const char* name;
    bool with_afm;  // else afmgen makes the AFM from the font program
};

void PrintTo(const Road& road, std::ostream* out) { *out << road.name; }

class KurvofontHostileNames : public ::testing::TestWithParam<Road> {
protected:
    RunResult in_work(const std::vector<std::string>& command) const {
        std::vector<std::string> args = {"-u", "TEXMFHOME", "-u",       "TEXMFVAR", "-u",
                                         "TEXINPUTS", "-u", "TFMFONTS", "-u",       "MFINPUTS",
                                         "HOME=" + scratch_.path("home").string()};
        args.insert(args.end(), command.begin(), command.end());
        return kit_test::run_program("/usr/bin/env", args, "", scratch_.path("work"), 300);
    }

    Scratch scratch_;
};

TEST_P(KurvofontHostileNames, NothingOfTheFamilyNameRunsInLatex) {
    fs::create_directories(scratch_.path("home"));
    fs::create_directories(scratch_.path("work"));
    fontbuilder::SyntheticOptions options;
    options.glyphs = 20;
    options.kerns = 5;
    options.segments = 4;
    fontbuilder::FontDescription font = fontbuilder::synthetic_font(options);
    font.family_name = postscript_string_text(kHostileFamily);
    scratch_.write("work/evil.pfb", fontbuilder::pfb_file(font));
    std::vector<std::string> install = {kit_test::program_path("kurvofont"), "-q", "-c", "textext", "--install",
                                        "evil.pfb"};
    if (GetParam().with_afm) {
        font.family_name = kHostileFamily;
        scratch_.write("work/evil.afm", fontbuilder::afm_file(font));
        install.push_back("evil.afm");
    }
    const RunResult installed = in_work(install);
    ASSERT_EQ(installed.status, 0) << installed.err;
    const std::string afm = scratch_.read("work/evil-kurvo/evil.afm");
    ASSERT_NE(afm.find("\nFamilyName " + kHostileFamily + "\n"), std::string::npos) << afm;

    std::string family;
    for (const auto& e : fs::directory_iterator(scratch_.path("home/texmf/tex/latex/kurvo")))
        if (e.path().extension() == ".sty") family = e.path().stem().string();
    ASSERT_EQ(family, "evimmediatewrite16injectedimmediateopenout9pwnedtxtrelax-kurvo");

    scratch_.write("work/doc.tex", "\\documentclass{article}\n\\usepackage{" + family +
                                       "}\n\\begin{document}\nKit\n\\end{document}\n");
    const RunResult latex = in_work({"latex", "-interaction=nonstopmode", "doc.tex"});
    const std::string log = scratch_.read("work/doc.log");
    EXPECT_EQ(latex.status, 0) << log;
    // The package and the font definition file were read (TeX breaks the
    // log's lines at 79 characters, also inside the long names).
    std::string unbroken = log;
    unbroken.erase(std::remove(unbroken.begin(), unbroken.end(), '\n'), unbroken.end());
    EXPECT_NE(unbroken.find("/" + family + ".sty"), std::string::npos) << log;
    EXPECT_NE(unbroken.find("/ot1" + family + ".fd"), std::string::npos) << log;
    // \write16 would put its text on a line of its own.
    EXPECT_FALSE(has_line(latex.out, "INJECTED")) << latex.out;
    EXPECT_FALSE(has_line(log, "INJECTED")) << log;
    EXPECT_EQ(files_named(scratch_.dir(), "pwned.txt"), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(FromTheAfmAndFromTheFontProgram, KurvofontHostileNames,
                         ::testing::Values(Road{"Afm", true}, Road{"Afmgen", false}),
                         [](const ::testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

}  // namespace
