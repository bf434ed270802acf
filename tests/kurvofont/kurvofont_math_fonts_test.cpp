// TeX's math fonts through kurvofont: cmmi10, cmsy10 and cmex10 take the
// math metrics of their own TFM (found by kpsewhich), cmr10 those of the TFM
// named with --math; a page of displays typeset by plain TeX with the
// converted fonts must hold the same glyphs and rules in the same order as
// with the originals, each within 1/100 em of its place there (dvitype's
// listings compared, font names aside).
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "cli_runner.h"

using kit_test::RunResult;
using kit_test::Scratch;
namespace fs = std::filesystem;

namespace {

// Each pair "-u NAME" makes env remove that variable, so a child run does not see the caller's
// font and input search paths, only its defaults plus the settings that a test passes in.
const std::vector<std::string> kCleanEnvironment = {"-u", "TEXINPUTS", "-u", "TEXFONTS", "-u", "TFMFONTS",
                                                     "-u", "MFINPUTS",  "-u", "KURVO_MFDIR"};

// Builds one env command line: the removals, then the NAME=VALUE settings, then the program and
// its arguments. The settings must come before the program, because env reads NAME=VALUE words
// only until the first word that is not one.
RunResult run_in(const fs::path& folder, const std::vector<std::string>& command,
                 const std::vector<std::string>& settings = {}) {
    std::vector<std::string> args = kCleanEnvironment;
    args.insert(args.end(), settings.begin(), settings.end());
    args.insert(args.end(), command.begin(), command.end());
    return kit_test::run_program("/usr/bin/env", args, "", folder, 600);
}

// Takes only the first line of kpsewhich's output, without its newline. When nothing is found, the
// output is empty and find gives npos, so the result is the empty string; the OpenType test relies
// on that to skip. This call does not use kCleanEnvironment, so it sees the caller's environment.
std::string kpsewhich(const std::string& name) {
    const RunResult r = kit_test::run_program("/usr/bin/kpsewhich", {name}, "", "/");
    return r.out.substr(0, r.out.find('\n'));
}

// The page: fractions, sub- and superscripts, radicals, large operators,
// growing delimiters, matrices, accents; \fp is the fonts' prefix.
const char kPage[] =
    "\\font\\tenrm=\\fp cmr10 \\font\\sevenrm=\\fp cmr10 at 7pt \\font\\fiverm=\\fp cmr10 at 5pt\n"
    "\\font\\teni=\\fp cmmi10 \\font\\seveni=\\fp cmmi10 at 7pt \\font\\fivei=\\fp cmmi10 at 5pt\n"
    "\\font\\tensy=\\fp cmsy10 \\font\\sevensy=\\fp cmsy10 at 7pt \\font\\fivesy=\\fp cmsy10 at 5pt\n"
    "\\font\\tenex=\\fp cmex10\n"
    "\\skewchar\\teni='177 \\skewchar\\seveni='177 \\skewchar\\fivei='177\n"
    "\\skewchar\\tensy='60 \\skewchar\\sevensy='60 \\skewchar\\fivesy='60\n"
    "\\textfont0=\\tenrm \\scriptfont0=\\sevenrm \\scriptscriptfont0=\\fiverm\n"
    "\\textfont1=\\teni \\scriptfont1=\\seveni \\scriptscriptfont1=\\fivei\n"
    "\\textfont2=\\tensy \\scriptfont2=\\sevensy \\scriptscriptfont2=\\fivesy\n"
    "\\textfont3=\\tenex \\scriptfont3=\\tenex \\scriptscriptfont3=\\tenex\n"
    "\\def\\rm{\\fam0\\tenrm} \\tenrm \\hsize=30pc \\parindent=0pt\n"
    "Displays.\n"
    "$$ {a+b\\over c-d} = \\sqrt{x^2+y^2} \\quad \\sum_{i=1}^n i^2 = {n(n+1)(2n+1)\\over 6} $$\n"
    "$$ \\int_0^\\infty e^{-x^2}\\,dx = {\\sqrt\\pi\\over2}, \\qquad \\prod_{k=1}^{N} \\left(1+{1\\over k^2}\\right) $$\n"
    "$$ \\left[ \\matrix{a_{11} & a_{12} \\cr a_{21} & a_{22}} \\right] \\left\\{ {x_1\\over y_1} \\atop "
    "{x_2\\over y_2} \\right\\} \\left( \\left( \\left( \\sum_{j=0}^\\infty {1\\over 2^j} \\right) \\right) "
    "\\right) $$\n"
    "$$ \\bigl( \\Bigl( \\biggl( \\Biggl( x \\Biggr) \\biggr) \\Bigr) \\bigr) \\quad \\left\\langle \\psi "
    "\\left| {\\partial^2 \\over \\partial t^2} \\right| \\phi \\right\\rangle \\quad \\root 3 \\of "
    "{\\sqrt{1+\\sqrt{z}}} $$\n"
    "$$ f(x) = \\cases{ x^{2^{k}}_{j_i} & if $x\\ge0$,\\cr -\\hat x \\cdot \\tilde y & otherwise,} \\qquad "
    "\\bigcup_{\\alpha\\in A} X_\\alpha \\subseteq \\overline{Y} $$\n"
    "$$ \\pmatrix{1&0\\cr0&1} \\times \\left\\| \\vec v \\right\\| \\le \\left\\lfloor {a\\over b} \\right\\rfloor "
    "+ \\left\\lceil x^{y^z} \\right\\rceil \\qquad \\oint_C \\omega = \\int\\!\\!\\int d\\omega $$\n"
    "In text $\\alpha_i^2 + \\beta' \\to \\infty$ and ${n\\choose k}$.\n"
    "\\bye\n";

// For a glyph, code_or_height holds the character code, width stays 0 and font names its font. For
// a rule, code_or_height is the rule's height, width its width, and font stays empty. In both
// cases h and v are the DVI position that holds when the mark is set.
struct Mark {
    bool rule;
    std::string font;  // the font's name less the converted fonts' prefix
    long code_or_height, width, h, v;
};

// The glyphs and rules of a dvitype listing, each at its place.
std::vector<Mark> marks(const std::string& listing, const std::string& prefix) {
    // Positions are tracked by hand. A level line resets h and v to the values it prints. A line
    // with "h:=" or "v:=" updates them. A glyph or rule on a line is recorded at the position from
    // before that line's own moves, which is where it starts.
    static const std::regex level(R"(^level \d+:\(h=(-?\d+),v=(-?\d+))");
    static const std::regex font(R"(current font is (\S+))");
    static const std::regex glyph(R"(^\d+: (?:setchar|set1 |put1 )(\d+))");
    static const std::regex rule(R"(^\d+: (?:setrule|putrule) height (-?\d+), width (-?\d+))");
    // [^=]* skips to the last '=' so that the final sum is taken. For "h:=1200+3400=4600", capture
    // 2 is 4600. The \b keeps names such as hh:= and vv:= out, since no word boundary lies between
    // two letters.
    static const std::regex move(R"(\b(h|v):=[^=]*=(-?\d+))");
    std::vector<Mark> found;
    long h = 0, v = 0;
    std::string current;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, level)) {
            h = std::stol(m[1]);
            v = std::stol(m[2]);
            continue;
        }
        if (std::regex_search(line, m, font)) {
            current = m[1];
            // A name that starts with the prefix loses it, so "kcmr10" on the converted page and
            // "cmr10" on the original page compare equal. With an empty prefix nothing is
            // stripped. A name without the prefix is kept whole.
            if (current.rfind(prefix, 0) == 0) current = current.substr(prefix.size());
        }
        if (std::regex_search(line, m, glyph)) found.push_back({false, current, std::stol(m[1]), 0, h, v});
        if (std::regex_search(line, m, rule)) found.push_back({true, "", std::stol(m[1]), std::stol(m[2]), h, v});
        // Runs after the mark is pushed, so a setchar line that also moves h records the glyph at
        // its old position.
        for (std::sregex_iterator it(line.begin(), line.end(), move), end; it != end; ++it)
            ((*it)[1] == "h" ? h : v) = std::stol((*it)[2]);
    }
    return found;
}

// Converts the four fonts, copies their TFMs into one folder, and has plain TeX set the same page
// twice, first with the original fonts and then with the converted ones. It then compares the two
// dvitype listings mark by mark.
TEST(KurvofontMathFonts, PlainTexDisplaysMatchTheOriginals) {
    Scratch scratch;
    const fs::path fonts = scratch.path("fonts");
    fs::create_directories(fonts);
    const std::string kurvofont = kit_test::program_path("kurvofont");
    struct Font {
        std::string name;
        std::vector<std::string> options;
        std::string note;
    };
    const std::string cmr10_tfm = kpsewhich("cmr10.tfm");
    const std::vector<Font> math_fonts = {
        {"cmr10", {"-c", "afm", "--math", cmr10_tfm},
         "    math metrics: " + cmr10_tfm + " (given): 7 font parameters, 0 larger variants, 0 extensible characters\n"},
        {"cmmi10", {}, "6 font parameters, 0 larger variants, 0 extensible characters\n"},
        {"cmsy10", {}, "22 font parameters, 0 larger variants, 0 extensible characters\n"},
        {"cmex10", {}, "13 font parameters, 74 larger variants, 28 extensible characters\n"},
    };
    for (const Font& f : math_fonts) {
        // The same base name is passed to -n and -o, which gives the k<name>/k<name>.tfm path that
        // the copy below reads. The font's .pfb is always the last argument.
        std::vector<std::string> command = {kurvofont, "--no-metrics", "-n", "k" + f.name, "-o", "k" + f.name};
        command.insert(command.end(), f.options.begin(), f.options.end());
        command.push_back(kpsewhich(f.name + ".pfb"));
        const RunResult r = run_in(scratch.dir(), command);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        // Fonts given without options must report the TFM that kpsewhich finds, with the
        // installation note. cmr10 carries its whole expected line, because its TFM is named by
        // --math.
        const std::string note = f.options.empty() ? "    math metrics: " + kpsewhich(f.name + ".tfm") +
                                                         " (the TeX installation's, found by kpsewhich): " + f.note
                                                   : f.note;
        EXPECT_NE(r.out.find(note), std::string::npos) << r.out;
        fs::copy_file(scratch.path("k" + f.name + "/k" + f.name + ".tfm"), fonts / ("k" + f.name + ".tfm"));
    }

    std::map<std::string, std::vector<Mark>> pages;
    // The empty prefix makes \fp expand to nothing, so TeX loads the installation's fonts. With
    // "k", TeX loads the converted TFMs from the fonts folder.
    for (const std::string prefix : {"", "k"}) {
        const fs::path folder = scratch.path("page-" + prefix);
        fs::create_directories(folder);
        kit_test::write_file(folder / "page.tex", "\\def\\fp{" + prefix + "}\n" + kPage);
        // The trailing colon in the path makes kpathsea add the default path after the folder, so
        // the fonts that were not converted are still found.
        const std::vector<std::string> settings = {"TEXFONTS=" + fonts.string() + ":"};
        const RunResult tex = run_in(folder, {"tex", "-interaction=nonstopmode", "page.tex"}, settings);
        ASSERT_EQ(tex.status, 0) << tex.out;
        const std::string log = kit_test::read_file(folder / "page.log");
        // TeX writes "Insufficient" when a math family's font has too few parameters (too few
        // fontdimens) for its role. That would show converted metrics that lack the math
        // parameters.
        EXPECT_EQ(log.find("Insufficient"), std::string::npos) << log;
        EXPECT_EQ(log.find("Missing character"), std::string::npos) << log;
        const RunResult listing = run_in(folder, {"dvitype", "page.dvi"}, settings);
        ASSERT_EQ(listing.status, 0) << listing.err;
        pages[prefix] = marks(listing.out, prefix);
    }
    const std::vector<Mark>& original = pages[""];
    const std::vector<Mark>& converted = pages["k"];
    // The lower bound keeps two empty or nearly empty listings from passing as equal.
    ASSERT_GT(original.size(), 200u);
    ASSERT_EQ(converted.size(), original.size());
    // One em of a 10 pt font is 655360 sp, so 0.01 em is about 6554 sp. For example, an h that
    // differs by 6000 sp gives 0.0092 and passes, while 7000 sp gives 0.0107 and fails.
    const double em = 10 * 65536.0;  // in DVI units (scaled points)
    for (std::size_t i = 0; i < original.size(); ++i) {
        const Mark& a = original[i];
        const Mark& b = converted[i];
        SCOPED_TRACE("mark " + std::to_string(i) + ": " + (a.rule ? "rule" : a.font + " " + std::to_string(a.code_or_height)));
        // These are ASSERTs because one missing or extra mark shifts every later pair, and going
        // on would flood the output with follow-on failures.
        ASSERT_EQ(b.rule, a.rule);
        ASSERT_EQ(b.font, a.font);
        if (!a.rule) ASSERT_EQ(b.code_or_height, a.code_or_height);
        EXPECT_LE(std::abs(b.h - a.h) / em, 0.01);
        EXPECT_LE(std::abs(b.v - a.v) / em, 0.01);
        if (a.rule) {
            EXPECT_LE(std::abs(b.code_or_height - a.code_or_height) / em, 0.01);
            EXPECT_LE(std::abs(b.width - a.width) / em, 0.01);
        }
    }
}

// The converted cm fonts installed with --install: \usepackage of their
// family switches an amsmath document's math to them, and the page is the
// one the original fonts give in the same arrangement (every size from the
// 10 pt design, as the installed family has it).
TEST(KurvofontMathFonts, TheInstalledPackageSwitchesLatexMath) {
    // Converts and installs the four fonts into a scratch home. It then compares an amsmath page
    // set with the installed family against the same page set with hand-declared original fonts.
    Scratch scratch;
    for (const char* folder : {"home", "work"}) fs::create_directories(scratch.path(folder));
    // Removing the TEXMF* variables and pointing HOME at the scratch folder gives kurvofont, latex
    // and dvitype the same home tree, so the --install runs and the later TeX runs share it.
    const std::vector<std::string> home = {"-u", "TEXMFHOME", "-u", "TEXMFVAR", "-u", "TEXMFCONFIG",
                                           "HOME=" + scratch.path("home").string()};
    const std::string kurvofont = kit_test::program_path("kurvofont");
    for (const std::string font : {"cmr10", "cmmi10", "cmsy10", "cmex10"}) {
        std::vector<std::string> command = {kurvofont, "-q", "--no-metrics", "--install"};
        // Only cmr10 takes its math metrics from a named TFM, as in the first test. The others
        // rely on their own TFM being found.
        if (font == "cmr10") command.insert(command.end(), {"-c", "afm", "--math", kpsewhich("cmr10.tfm")});
        command.push_back(kpsewhich(font + ".pfb"));
        const RunResult r = run_in(scratch.path("work"), command, home);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
    }
    const std::string body =
        "\\pagestyle{empty}\\begin{document}\n"
        "\\begin{align}\n"
        "\\frac{a+b}{c-d} &= \\sqrt{x^2+y^2}, & \\sum_{i=1}^n i^2 &= \\frac{n(n+1)(2n+1)}{6},\\\\\n"
        "\\int_0^\\infty e^{-x^2}\\,dx &= \\frac{\\sqrt\\pi}{2}, & \\prod_{k=1}^{N}\\left(1+\\frac{1}{k^2}\\right)"
        " &\\le \\exp\\Bigl(\\sum_k k^{-2}\\Bigr)\n"
        "\\end{align}\n"
        "\\[ \\begin{pmatrix} a_{11} & a_{12}\\\\ a_{21} & a_{22}\\end{pmatrix} \\left\\langle \\psi \\middle| "
        "\\frac{\\partial^2}{\\partial t^2} \\middle| \\phi \\right\\rangle, \\sqrt[3]{1+\\sqrt{z}}, "
        "\\hat x + \\tilde y + \\vec v, \\binom{n}{k}, \\mathcal{Y} \\]\n"
        "Text: $\\alpha_i^2 + \\beta' \\to \\infty$, $\\lfloor a/b\\rfloor \\le \\lceil x\\rceil$.\n"
        "\\end{document}\n";
    // "<->" maps every size to the 10 pt font. This mirrors how the test's comment describes the
    // installed family, so both pages scale the same design.
    const std::string original_setup =
        "\\DeclareFontFamily{OT1}{cm10}{}\\DeclareFontShape{OT1}{cm10}{m}{n}{<-> cmr10}{}\n"
        "\\DeclareFontFamily{OML}{cm10}{\\skewchar\\font=127 }\\DeclareFontShape{OML}{cm10}{m}{it}{<-> cmmi10}{}\n"
        "\\DeclareFontFamily{OMS}{cm10}{\\skewchar\\font=48 }\\DeclareFontShape{OMS}{cm10}{m}{it}{<-> cmsy10}{}\n"
        "\\DeclareFontFamily{OMX}{cm10}{}\\DeclareFontShape{OMX}{cm10}{m}{n}{<-> cmex10}{}\n"
        "\\renewcommand*\\rmdefault{cm10}\n"
        "\\DeclareSymbolFont{operators}{OT1}{cm10}{m}{n}\\DeclareSymbolFont{letters}{OML}{cm10}{m}{it}\n"
        "\\DeclareSymbolFont{symbols}{OMS}{cm10}{m}{it}\\DeclareSymbolFont{largesymbols}{OMX}{cm10}{m}{n}\n";
    std::map<std::string, std::vector<Mark>> pages;
    for (const std::string document : {"original", "converted"}) {
        kit_test::write_file(scratch.path("work/" + document + ".tex"),
                             "\\documentclass{article}\\usepackage{amsmath}\n" +
                                 (document == "original" ? original_setup
                                                         : std::string("\\usepackage{computermodern-kurvo}\n")) +
                                 body);
        const RunResult tex = run_in(scratch.path("work"), {"latex", "-interaction=nonstopmode", document + ".tex"}, home);
        ASSERT_EQ(tex.status, 0) << tex.out;
        const std::string log = kit_test::read_file(scratch.path("work/" + document + ".log"));
        EXPECT_EQ(log.find("Missing character"), std::string::npos) << log;
        // LaTeX's "Font shape ... undefined, using ... instead" warning contains this phrase, so
        // its absence shows that no shape of either family fell back.
        EXPECT_EQ(log.find("Font shape"), std::string::npos) << log;  // no substitution warning
        const RunResult listing = run_in(scratch.path("work"), {"dvitype", document + ".dvi"}, home);
        ASSERT_EQ(listing.status, 0) << listing.err;
        std::string text = listing.out;
        if (document == "converted") {
            // Every font of the page is a converted one: cmr10, cmmi10, cmsy10, cmex10.
            static const std::regex font_definition(R"(fntdef1 \d+: (\S+))");
            std::set<std::string> fonts;
            for (std::sregex_iterator it(text.begin(), text.end(), font_definition), end; it != end; ++it)
                fonts.insert((*it)[1]);
            EXPECT_EQ(fonts, (std::set<std::string>{"cmex10-kurvo", "cmmi10-kurvo", "cmr10-kurvo", "cmsy10-kurvo"}));
        }
        // Cuts "-kurvo" after "10": in "cmr10-kurvo", at points to "10", at+2 to '-', and six
        // characters go. The name becomes "cmr10", like the original page's. The search resumes at
        // the same index, which now holds the text after the cut.
        for (std::size_t at = text.find("10-kurvo"); at != std::string::npos; at = text.find("10-kurvo", at))
            text.erase(at + 2, 6);
        // An empty prefix works here, because the names were already made equal by the cut above.
        pages[document] = marks(text, "");
    }
    const std::vector<Mark>& original = pages["original"];
    const std::vector<Mark>& converted = pages["converted"];
    ASSERT_GT(original.size(), 100u);
    ASSERT_EQ(converted.size(), original.size());
    for (std::size_t i = 0; i < original.size(); ++i) {
        SCOPED_TRACE("mark " + std::to_string(i));
        ASSERT_EQ(converted[i].rule, original[i].rule);
        ASSERT_EQ(converted[i].font, original[i].font);
        if (original[i].rule)
            EXPECT_LE(std::abs(converted[i].code_or_height - original[i].code_or_height) / (10 * 65536.0), 0.01);
        else
            ASSERT_EQ(converted[i].code_or_height, original[i].code_or_height);
        EXPECT_LE(std::abs(converted[i].h - original[i].h) / (10 * 65536.0), 0.01);
        EXPECT_LE(std::abs(converted[i].v - original[i].v) / (10 * 65536.0), 0.01);
    }
}

// Math metrics named with --math must be the font's; a font of the TeX
// installation whose TFM belongs to another font goes on without them.
// Latin Modern Math (an OpenType math font) through kurvofont --math sy
// and --math ex: a page of displays with the converted symbol and extension
// fonts is the page that TeX sets with TFM files that pltotf makes of
// otfprep's property lists (the MATH table's numbers as TeX's own tool
// reads them): the same glyphs and rules in the same order, each within
// 2/1000 em. Latin Modern's Type 1 fonts (lmsy10, lmex10) set the same
// page too, without a missing character; their metrics are of another
// drawing (see docs/otfprep.md).
TEST(KurvofontMathFonts, OpenTypeMathFontTypesetsAsItsMathTableSays) {
    // The test is skipped when the OpenType font, the Latin Modern Type 1 TFMs, or the text font's
    // TFM cannot be found. An empty kpsewhich result stands for each of these.
    const std::string font = kpsewhich("latinmodern-math.otf");
    if (font.empty() || kpsewhich("lmsy10.tfm").empty() || kpsewhich("rm-lmr10.tfm").empty())
        GTEST_SKIP() << "Latin Modern (lmodern, fonts-lmodern) is not installed";
    Scratch scratch;
    const fs::path fonts = scratch.path("fonts");
    fs::create_directories(fonts);
    const std::string kurvofont = kit_test::program_path("kurvofont");
    const std::string otfprep = kit_test::program_path("otfprep");
    const std::pair<const char*, const char*> layouts[] = {
        {"sy", "22 font parameters, 0 larger variants, 0 extensible characters"},
        {"ex", "13 font parameters, 74 larger variants, 28 extensible characters"}};
    for (const auto& [layout, contents] : layouts) {
        const std::string name = std::string("klm") + layout;
        // The layout name "sy" or "ex" stands where other runs give a .pl or .tfm. Name and output
        // folder are both klmsy or klmex.
        RunResult r = run_in(scratch.dir(), {kurvofont, "--no-metrics", "--math", layout, "-n", name, "-o", name, font});
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_NE(r.out.find(std::string("    math metrics: the MATH table of latinmodern-math.otf (otfprep --math ") +
                             layout + "): " + contents + "\n"),
                  std::string::npos)
            << r.out;
        // The property list is not left in the output folder; only the TFM is copied on.
        EXPECT_FALSE(fs::exists(scratch.path(name + "/" + name + ".pl")));
        fs::copy_file(scratch.path(name + "/" + name + ".tfm"), fonts / (name + ".tfm"));
        // The reference: pltotf's TFM of otfprep's property list.
        const std::string reference = std::string("plm") + layout;
        // The reference goes through other tools: otfprep writes plmsy.pl or plmex.pl from the
        // same font, and pltotf turns it into a TFM in the fonts folder next to the converted one.
        r = run_in(scratch.dir(), {otfprep, "--math", layout, font, reference});
        ASSERT_EQ(r.status, 0) << r.err;
        r = run_in(scratch.dir(), {"pltotf", reference + ".pl", (fonts / (reference + ".tfm")).string()});
        ASSERT_EQ(r.status, 0) << r.out << r.err;
    }
    // \sy and \ex are defined per run. \space ends the font name, so "\sy\space at 7pt" reads as
    // the name followed by an at clause.
    const std::string page =
        "\\font\\tenrm=rm-lmr10 \\font\\sevenrm=rm-lmr7 \\font\\fiverm=rm-lmr5\n"
        "\\font\\teni=lmmi10 \\font\\seveni=lmmi7 \\font\\fivei=lmmi5\n"
        "\\font\\tensy=\\sy\\space \\font\\sevensy=\\sy\\space at 7pt \\font\\fivesy=\\sy\\space at 5pt\n"
        "\\font\\tenex=\\ex\\space\n"
        "\\skewchar\\teni='177 \\skewchar\\seveni='177 \\skewchar\\fivei='177\n"
        "\\skewchar\\tensy='60 \\skewchar\\sevensy='60 \\skewchar\\fivesy='60\n"
        "\\textfont0=\\tenrm \\scriptfont0=\\sevenrm \\scriptscriptfont0=\\fiverm\n"
        "\\textfont1=\\teni \\scriptfont1=\\seveni \\scriptscriptfont1=\\fivei\n"
        "\\textfont2=\\tensy \\scriptfont2=\\sevensy \\scriptscriptfont2=\\fivesy\n"
        "\\textfont3=\\tenex \\scriptfont3=\\tenex \\scriptscriptfont3=\\tenex\n"
        "\\def\\rm{\\fam0\\tenrm} \\tenrm \\hsize=30pc \\parindent=0pt\n"
        "Displays.\n"
        "$$ {a+b\\over c-d} = \\sqrt{x^2+y^2} \\quad \\sum_{i=1}^n i^2 = {n(n+1)(2n+1)\\over 6} $$\n"
        "$$ \\int_0^\\infty e^{-x^2}\\,dx = {\\sqrt\\pi\\over2}, \\qquad \\prod_{k=1}^{N} "
        "\\left(1+{1\\over k^2}\\right) $$\n"
        "$$ \\left[ \\matrix{a_{11} & a_{12} \\cr a_{21} & a_{22}} \\right] \\left\\{ {x_1\\over y_1} \\atop "
        "{x_2\\over y_2} \\right\\} \\left( \\left( \\left( \\sum_{j=0}^\\infty {1\\over 2^j} \\right) "
        "\\right) \\right) $$\n"
        "$$ \\bigl( \\Bigl( \\biggl( \\Biggl( x \\Biggr) \\biggr) \\Bigr) \\bigr) \\quad \\left\\langle "
        "\\psi \\left| {\\partial^2 \\over \\partial t^2} \\right| \\phi \\right\\rangle \\quad "
        "\\sqrt{1+\\sqrt{z}} $$\n"
        "$$ \\pmatrix{1&0\\cr0&1} \\times \\left\\| v \\right\\| \\le \\left\\lfloor {a\\over b} "
        "\\right\\rfloor + \\left\\lceil x^{y^z} \\right\\rceil \\qquad \\left[ \\left\\{ \\left( "
        "\\matrix{a\\cr b\\cr c\\cr d\\cr e\\cr f} \\right) \\right\\} \\right] \\oint_C \\omega "
        "\\quad \\hat{\\fam2 A} + \\tilde{\\fam2 F} $$\n"
        "In text $\\alpha_i^2 + \\beta' \\to \\infty$ and ${n\\choose k}$.\n"
        "\\bye\n";
    std::map<std::string, std::vector<Mark>> pages;
    // Three pages: "k" uses kurvofont's TFMs, "p" the pltotf references, and "original" Latin
    // Modern's Type 1 metrics. The original page is only checked for log errors; its marks are
    // gathered but not compared.
    for (const std::string prefix : {"k", "p", "original"}) {
        const fs::path folder = scratch.path("page-" + prefix);
        fs::create_directories(folder);
        // The prefixes are chosen so that stripping them leaves the same name: "klmsy" with prefix
        // "k" and "plmsy" with prefix "p" both become "lmsy". No other font on the page starts
        // with either letter.
        const std::string sy = prefix == "original" ? "lmsy10" : prefix + "lmsy";
        const std::string ex = prefix == "original" ? "lmex10" : prefix + "lmex";
        kit_test::write_file(folder / "page.tex", "\\def\\sy{" + sy + "}\\def\\ex{" + ex + "}\n" + page);
        const std::vector<std::string> settings = {"TEXFONTS=" + fonts.string() + ":"};
        const RunResult tex = run_in(folder, {"tex", "-interaction=nonstopmode", "page.tex"}, settings);
        ASSERT_EQ(tex.status, 0) << tex.out;
        const std::string log = kit_test::read_file(folder / "page.log");
        EXPECT_EQ(log.find("Insufficient"), std::string::npos) << log;
        EXPECT_EQ(log.find("Missing character"), std::string::npos) << log;
        const RunResult listing = run_in(folder, {"dvitype", "page.dvi"}, settings);
        ASSERT_EQ(listing.status, 0) << listing.err;
        pages[prefix] = marks(listing.out, prefix);
    }
    const std::vector<Mark>& reference = pages["p"];
    const std::vector<Mark>& converted = pages["k"];
    ASSERT_GT(reference.size(), 200u);
    ASSERT_EQ(converted.size(), reference.size());
    // The tolerance is tighter than in the Computer Modern test: 0.002 em is about 131 sp, since
    // both TFMs come from the same MATH table numbers.
    const double em = 10 * 65536.0;
    for (std::size_t i = 0; i < reference.size(); ++i) {
        const Mark& a = reference[i];
        const Mark& b = converted[i];
        SCOPED_TRACE("mark " + std::to_string(i) + ": " + (a.rule ? "rule" : a.font + " " + std::to_string(a.code_or_height)));
        ASSERT_EQ(b.rule, a.rule);
        ASSERT_EQ(b.font, a.font);
        if (!a.rule) ASSERT_EQ(b.code_or_height, a.code_or_height);
        EXPECT_LE(std::abs(b.h - a.h) / em, 0.002);
        EXPECT_LE(std::abs(b.v - a.v) / em, 0.002);
        if (a.rule) {
            EXPECT_LE(std::abs(b.code_or_height - a.code_or_height) / em, 0.002);
            EXPECT_LE(std::abs(b.width - a.width) / em, 0.002);
        }
    }
}

// Each refusal exits with status 1 and a single exact message on stderr. The first case also
// checks that no TFM was written.
TEST(KurvofontMathFonts, MetricsOfAnotherFontAreRefused) {
    Scratch scratch;
    const std::string kurvofont = kit_test::program_path("kurvofont");
    const std::string cmsy10 = kpsewhich("cmsy10.pfb");
    const std::string cmr10_tfm = kpsewhich("cmr10.tfm");
    // cmr10's TFM is given for cmsy10. The message compares the width of character 0 in the TFM
    // with its width in the font.
    RunResult r = run_in(scratch.dir(), {kurvofont, "-q", "--no-metrics", "--math", cmr10_tfm, "-o", "out", cmsy10});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kurvofont: math metrics " + cmr10_tfm +
                         " belong to another font: character 0 is 0.625002 em wide there, 0.777 em in the font "
                         "(option --math)\n");
    EXPECT_FALSE(fs::exists(scratch.path("out/cmsy10.tfm")));

    // The relative name is reported resolved against the run's folder, which is the scratch
    // directory.
    r = run_in(scratch.dir(), {kurvofont, "-q", "--no-metrics", "--math", "none.pl", "-o", "out", cmsy10});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kurvofont: math metrics " + scratch.path("none.pl").string() +
                         ": no such file (option --math)\n");

    // A layout of an OpenType math font's glyphs is no choice for a Type 1 font.
    r = run_in(scratch.dir(), {kurvofont, "-q", "--no-metrics", "--math", "sy", "-o", "out", cmsy10});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kurvofont: --math sy places the glyphs of an OpenType math font (its MATH table), and " + cmsy10 +
                         " is none: --math names a .pl or .tfm for it\n");

    // A property list of the user's own: a broken one names its line.
    scratch.write("broken.pl", "(FONTDIMEN\n  (QUAD R 1.0)\n(CHARACTER O 0 (CHARWD R 0.778)\n");
    r = run_in(scratch.dir(), {kurvofont, "-q", "--no-metrics", "--math", "broken.pl", "-o", "out", cmsy10});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kurvofont: math metrics " + scratch.path("broken.pl").string() +
                         ", line 4: a '(' without its ')'\n");
}

// A math font of another design size is a font of that size, as the
// original: cmmi7's TFM says 7 pt, and its characters' widths are the
// original's.
TEST(KurvofontMathFonts, AFontOfAnotherDesignSizeKeepsIt) {
    Scratch scratch;
    // No --math option is given, so the metrics must come from cmmi7's own TFM, and the design
    // size must stay 7 pt rather than become 10.
    const RunResult r = run_in(scratch.dir(), {kit_test::program_path("kurvofont"), "-q", "--no-metrics", "-o", "out",
                                               kpsewhich("cmmi7.pfb")});
    ASSERT_EQ(r.status, 0) << r.err;
    // tftopl prints each TFM as a property list, so the two files can be compared as text. This
    // run uses the caller's environment.
    const auto listing = [&](const std::string& tfm) {
        return kit_test::run_program("/usr/bin/env", {"tftopl", tfm}, "", scratch.dir()).out;
    };
    const std::string converted = listing(scratch.path("out/cmmi7.tfm").string());
    const std::string original = listing(kpsewhich("cmmi7.tfm"));
    EXPECT_NE(converted.find("(DESIGNSIZE R 7.0)"), std::string::npos) << converted.substr(0, 300);
    // Each key joins tftopl's code kind and value, such as "C"+"a" or "O"+"177". The width is read
    // from the CHARWD line that directly follows, indented by three spaces.
    static const std::regex width(R"(\(CHARACTER (\S) (\S+)\n   \(CHARWD R (-?[0-9.]+)\))");
    std::map<std::string, double> widths;
    for (std::sregex_iterator it(original.begin(), original.end(), width), end; it != end; ++it)
        widths[(*it)[1].str() + (*it)[2].str()] = std::stod((*it)[3]);
    std::size_t compared = 0;
    for (std::sregex_iterator it(converted.begin(), converted.end(), width), end; it != end; ++it) {
        const auto found = widths.find((*it)[1].str() + (*it)[2].str());
        ASSERT_NE(found, widths.end()) << (*it)[0];
        // Widths are in design-size units. A gap of 1e-4 at 7 pt is about 46 sp.
        EXPECT_NEAR(std::stod((*it)[3]), found->second, 1e-4) << (*it)[0];
        ++compared;
    }
    // Every converted character was found among the original's, and the counts match. Together
    // these mean the converted font has no fewer and no more characters than the original.
    EXPECT_EQ(compared, widths.size());
}

// The math metrics of an earlier run's TFM, named from its output folder,
// are an input that the new run does not overwrite.
TEST(KurvofontMathFonts, MetricsInTheOutputFolderAreNotOverwritten) {
    Scratch scratch;
    const std::string kurvofont = kit_test::program_path("kurvofont");
    const std::string cmsy10 = kpsewhich("cmsy10.pfb");
    // The first run writes out/cmsy10.tfm. The second run names that file as --math input while
    // writing to the same folder under the same base name.
    ASSERT_EQ(run_in(scratch.dir(), {kurvofont, "-q", "--no-metrics", "-o", "out", cmsy10}).status, 0);
    const std::string tfm = kit_test::read_file(scratch.path("out/cmsy10.tfm"));
    const RunResult r =
        run_in(scratch.dir(), {kurvofont, "-q", "--no-metrics", "--math", "out/cmsy10.tfm", "-o", "out", cmsy10});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kurvofont: the output " + scratch.path("out/cmsy10.tfm").string() + " would overwrite the input " +
                         scratch.path("out/cmsy10.tfm").string() +
                         " (choose another base name with -n or another folder with -o)\n");
    // The refused run leaves the earlier TFM byte for byte as it was.
    EXPECT_EQ(kit_test::read_file(scratch.path("out/cmsy10.tfm")), tfm);
}

}  // namespace
