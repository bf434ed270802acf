// kurvofont's parts called directly: the command line and its checks, what
// it reads of AFM, configuration and METAFONT files, the lines it leaves out
// of the AFM's working copy, the console texts it puts together, and which
// files of the output folder belong to a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "afm_check.h"
#include "cli_runner.h"
#include "command_line.h"
#include "configuration_choice.h"
#include "family.h"
#include "small_caps.h"
#include "font_glyphs.h"
#include "result_files.h"
#include "road.h"
#include "road_error.h"
#include "tex_names.h"
#include "text_lines.h"

using namespace kurvofont;
using kit_test::Scratch;
namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------- command line

struct GoodLine {
    // One command line and the RoadOptions that parse_command_line should make of it. Empty
    // strings and false stand for options that were not given, and the first case shows what a
    // bare font name gets: mode "ljfour", magnification "1" and TfmprepBuild::Auto.
    std::vector<std::string> args;
    std::string font, afm, output, name, config, mode, mag, bindir;
    bool curl, no_metrics, quiet;
    TfmprepBuild tfmprep;
};

TEST(KurvofontOptions, OptionsInEveryForm) {
    // The third case shows several forms at once. "-oout" carries its value glued on, "-qC" sets
    // quiet and curl together, and "--no-m" and "--tfm" are prefixes that pick out a single long
    // option. In the fourth case "--output=o2" comes later than the "out" given to -qo, so its
    // value is the one kept.
    const std::vector<GoodLine> cases = {
        {{"f.pfb"}, "f.pfb", "", "", "", "", "ljfour", "1", "", false, false, false, TfmprepBuild::Auto},
        {{"-o", "out", "-n", "x", "-c", "cork", "-C", "-q", "f.pfb", "f.afm"},
         "f.pfb", "f.afm", "out", "x", "cork", "ljfour", "1", "", true, false, true, TfmprepBuild::Auto},
        // Options after the files, glued values, clusters of flags, = forms, long prefixes.
        {{"f.pfb", "-oout", "-qC", "--mode=cx", "--mag", "2", "--tfm", "A", "--no-m", "--bindir=b"},
         "f.pfb", "", "out", "", "", "cx", "2", "b", true, true, true, TfmprepBuild::A},
        {{"-qo", "out", "--output=o2", "f.pfb"},
         "f.pfb", "", "o2", "", "", "ljfour", "1", "", false, false, true, TfmprepBuild::Auto},
        // After "--" a name that begins with "-" is a file.
        {{"-q", "--", "-font.pfb", "-font.afm"},
         "-font.pfb", "-font.afm", "", "", "", "ljfour", "1", "", false, false, true, TfmprepBuild::Auto},
        {{"--mag", "magstep(-0.5)", "--tfmprep", "G", "f.pfb"},
         "f.pfb", "", "", "", "", "ljfour", "magstep(-0.5)", "", false, false, false, TfmprepBuild::G},
    };
    // Every field of each case is checked, so a parse that sets an option it was not given also
    // fails.
    for (const GoodLine& c : cases) {
        const CommandLine line = parse_command_line(c.args);
        // The trace labels a failure with the first one or two arguments; the size check is there
        // for the one-argument case.
        SCOPED_TRACE(c.args.size() > 1 ? c.args[0] + " " + c.args[1] : c.args[0]);
        // ASSERT_EQ returns from the whole test, so once a line fails to parse, the cases after it
        // are not checked.
        ASSERT_EQ(line.outcome, CommandLine::Outcome::Run) << line.error;
        const RoadOptions& o = line.options;
        EXPECT_EQ(o.font, c.font);
        EXPECT_EQ(o.afm, c.afm);
        EXPECT_EQ(o.output, c.output);
        EXPECT_EQ(o.name, c.name);
        EXPECT_EQ(o.config, c.config);
        EXPECT_EQ(o.mode, c.mode);
        EXPECT_EQ(o.mag, c.mag);
        EXPECT_EQ(o.bindir, c.bindir);
        EXPECT_EQ(o.curl, c.curl);
        EXPECT_EQ(o.no_metrics, c.no_metrics);
        EXPECT_EQ(o.quiet, c.quiet);
        EXPECT_EQ(o.tfmprep, c.tfmprep);
    }
}

// --math takes the name of the math metrics file. It is tried written before the font and after it
// in the "=" form, and both must leave the font in place.
TEST(KurvofontOptions, MathNamesTheFileOfTheMathMetrics) {
    // The two spellings are a separate word before the font and "--math=" glued on after it.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--math", "cmsy10.pl", "f.pfb"},
                                                 std::vector<std::string>{"f.pfb", "--math=cmsy10.pl"}}) {
        const CommandLine line = parse_command_line(args);
        ASSERT_EQ(line.outcome, CommandLine::Outcome::Run) << line.error;
        EXPECT_EQ(line.options.math, "cmsy10.pl");
        EXPECT_EQ(line.options.font, "f.pfb");
    }
    // With no --math the option stays an empty string.
    EXPECT_EQ(parse_command_line({"f.pfb"}).options.math, "");
    // --math given as the last word has no value after it, so the line fails with the
    // argparse-style message that names the option.
    EXPECT_EQ(parse_command_line({"f.pfb", "--math"}).error, "argument --math: expected one argument");
}

// hinted is true unless --unhinted is given, and any prefix long enough to be unique turns it off.
TEST(KurvofontOptions, TheHintedFormIsTheDefaultAndUnhintedGivesThePlainForm) {
    EXPECT_TRUE(parse_command_line({"f.pfb"}).options.hinted);
    EXPECT_FALSE(parse_command_line({"--unhinted", "f.pfb"}).options.hinted);
    EXPECT_FALSE(parse_command_line({"f.pfb", "--unh"}).options.hinted);
    // "--un" is the start of two options, so the error names both, in the order the message gives
    // them.
    EXPECT_EQ(parse_command_line({"f.pfb", "--un"}).error, "ambiguous option: --un could match --uninstall, --unhinted");
}

// Each bad line must give outcome Error and exactly the message listed, argument name and all.
TEST(KurvofontOptions, ErrorsNameTheArgument) {
    // "-Font.pfb" is unrecognized and gets a hint about "--". "-font.pfb" is instead read as -f
    // with the value "ont.pfb", so no font is left. In {"f", "-o", "-q"} the option-like "-q" is
    // not taken as -o's value. The --mag and --mode values are rejected as soon as they hold more
    // than a magnification or a mode name, so nothing else reaches METAFONT's command text.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, "the following arguments are required: font"},
        {{"-q"}, "the following arguments are required: font"},
        {{"-Font.pfb"},
         "unrecognized arguments: -Font.pfb (a file whose name begins with \"-\" goes after \"--\", or write it "
         "as ./-name)"},
        // -f takes a feature, as otftotfm's users write it: -font.pfb is -f ont.pfb.
        {{"-font.pfb"}, "the following arguments are required: font"},
        {{"-o"}, "argument -o/--output: expected one argument"},
        {{"f", "-o", "-q"}, "argument -o/--output: expected one argument"},
        {{"f", "--m", "2"}, "ambiguous option: --m could match --mode, --mag, --mfdir, --math"},
        {{"f", "--quiet=yes"}, "argument -q/--quiet: ignored explicit argument 'yes'"},
        {{"f", "--tfmprep", "X"}, "argument --tfmprep: invalid choice: 'X' (choose from 'auto', 'A', 'G')"},
        {{"f", "--mag", "1;input/etc/passwd"},
         "argument --mag: '1;input/etc/passwd' is no magnification (a positive number below 4096, such as 2 or "
         "1.2, or magstep(n) with n from -40 to 40)"},
        {{"f", "--mag", "-1"},
         "argument --mag: '-1' is no magnification (a positive number below 4096, such as 2 or 1.2, or "
         "magstep(n) with n from -40 to 40)"},
        {{"f", "--mode", "ljfour; input x"},
         "argument --mode: 'ljfour; input x' is no METAFONT mode name (a letter, then letters and digits)"},
    };
    // The structured binding splits each case into its argument list and the expected message.
    for (const auto& [args, error] : cases) {
        const CommandLine line = parse_command_line(args);
        // The expected message is streamed with a failure so the report says which case broke.
        EXPECT_EQ(line.outcome, CommandLine::Outcome::Error) << error;
        EXPECT_EQ(line.error, error);
    }
}

// Once -h is seen, the line gives Help even though the later "--mag x" would be an error.
TEST(KurvofontOptions, HelpWinsOverLaterErrors) {
    EXPECT_EQ(parse_command_line({"-h", "--mag", "x"}).outcome, CommandLine::Outcome::Help);
    EXPECT_EQ(parse_command_line({"--help"}).outcome, CommandLine::Outcome::Help);
    // compare returning 0 over usage_text's length means that help_text begins with usage_text.
    EXPECT_EQ(help_text().compare(0, usage_text().size(), usage_text()), 0);
}

// These are the pure predicates that sit behind the --mag and --mode checks.
TEST(KurvofontOptions, MagnificationsAndModesThatMetafontReads) {
    // Accepted: a positive decimal, with or without digits before the point, below 4096, down to
    // 0.0001, or magstep(n) with n from -40 to 40, halves included.
    for (const char* good : {"1", "2", "0.5", ".5", "1.2", "4095.9", "0.0001", "magstep(1)", "magstep(0.5)",
                             "magstep(-2)", "magstep(40)"})
        EXPECT_TRUE(is_magnification(good)) << good;
    // Rejected: zero, negatives, a trailing point, exponents, 4096 itself, commas, surrounding
    // spaces, 0.000001, magstep with nothing, a non-number or 41 inside, an unclosed parenthesis,
    // and anything that follows a valid value.
    for (const char* bad : {"", "0", "0.0", "-1", "1.", "1e3", "4096", "1,5", " 1", "1 ", "0.000001", "magstep()",
                            "magstep(x)", "magstep(41)", "magstep(1", "magstep(1);input x", "1;input/etc/passwd",
                            "mag"})
        EXPECT_FALSE(is_magnification(bad)) << bad;
    // A mode name is a letter followed by letters and digits, so "lj4" passes.
    for (const char* good : {"ljfour", "cx", "proof", "localfont", "lj4"}) EXPECT_TRUE(is_mode_name(good)) << good;
    // A leading digit, a space, ";", "_", an empty name and a non-ASCII letter are each enough to
    // reject it.
    for (const char* bad : {"", "4lj", "lj four", "lj;", "lj_four", "ljfour;input/etc/passwd", "lé"})
        EXPECT_FALSE(is_mode_name(bad)) << bad;
}

// ---------------------------------------------------------------- AFM, configuration, METAFONT file

TEST(KurvofontFontGlyphs, AfmCharacterLinesInAnyLineEnd) {
    // The first two lines end in CRLF, the C 65 line in CR alone and the rest in LF; the last line
    // has no line end at all.
    const std::string afm =
        "StartFontMetrics 2.0\r\n"
        "EncodingScheme  AdobeStandardEncoding  \r\n"
        "C 65 ; WX 600 ; N A ; B 0 0 1 1 ;\r"
        "C -1 ; WX 500 ; N Aacute ;\n"
        "C 66;WX 600;N B;\n"
        "C x ; N bad ;\n"
        "C 67 ; WX 600 ;\n"
        "CC Aacute 2 ; PCC A 0 0 ;\n"
        "C 193 ; N grave ; L x y ;";
    // Only C lines that give both an integer code and an N name become characters.
    const AfmCharacters read = read_afm_characters(afm);
    // Four characters remain: A, the unencoded Aacute at -1, B written without spaces around its
    // ";", and grave at 193. "C x" has no numeric code, "C 67" has no name, and the CC line is no
    // C line.
    ASSERT_EQ(read.characters.size(), 4u);
    EXPECT_EQ(read.characters[0].code, 65);
    EXPECT_EQ(read.characters[0].name, "A");
    EXPECT_EQ(read.characters[1].code, -1);
    EXPECT_EQ(read.characters[1].name, "Aacute");
    EXPECT_EQ(read.characters[2].name, "B");
    EXPECT_EQ(read.characters[3].code, 193);
    // The scheme's value loses the double space after the key and its trailing spaces.
    // value_or("none") makes a missing scheme fail the check visibly.
    EXPECT_EQ(read.encoding_scheme.value_or("none"), "AdobeStandardEncoding");
}

// afm_configuration_text writes a configuration that codes each encoded AFM glyph at its own code,
// under a comment naming the AFM file.
TEST(KurvofontFontGlyphs, AfmConfigurationHoldsTheEncodedGlyphs) {
    AfmCharacters afm;
    // The -1 glyph and the one at 300 drop out, so only codes 32 and 255 get C entries, in the
    // order given.
    afm.characters = {{32, "space"}, {-1, "Aacute"}, {300, "big"}, {255, "ydieresis"}};
    // The scheme's ";" and '"' characters are taken out and the rest is shortened, as the expected
    // Encoding line shows.
    afm.encoding_scheme = "Font;Specific \"x\" with a name longer than thirty-nine characters";
    EXPECT_EQ(afm_configuration_text(afm, "sym.afm"),
              "% Every encoded glyph of sym.afm at its AFM code.\n"
              "Encoding FontSpecific x with a name longer than ;\n"
              "C 32 ; N space ;\n"
              "C 255 ; N ydieresis ;\n");
    // With no EncodingScheme the Encoding line is plain FontSpecific.
    afm.encoding_scheme.reset();
    EXPECT_EQ(afm_configuration_text(afm, "a.afm"),
              "% Every encoded glyph of a.afm at its AFM code.\nEncoding FontSpecific ;\nC 32 ; N space ;\n"
              "C 255 ; N ydieresis ;\n");
    // A scheme made only of "%" signs also leaves plain FontSpecific.
    afm.encoding_scheme = "%%%";
    EXPECT_NE(afm_configuration_text(afm, "a.afm").find("Encoding FontSpecific ;\n"), std::string::npos);
}

// with_character_codes rewrites only the code number of each C line named in `coded`; everything
// else stays byte for byte.
TEST(KurvofontFontGlyphs, CodesGivenToAnAfmThatEncodesNoGlyph) {
    // afm2tfm's copy of an AFM whose glyphs all have -1 gets the codes that
    // the configuration took from the font program; the rest stays.
    const std::string afm = "EncodingScheme FontSpecific\r\nC -1 ; WX 500 ; N A ; B 0 0 1 1 ;\r\n"
                            "C -1 ; WX 300 ; N dotlessj ; B 0 0 1 1 ;\nC   -1;WX 250;N space;B 0 0 0 0;\nKPX A A -5\n";
    // A gets 65 and space gets 32, while dotlessj keeps -1. The line "C   -1;WX" becomes "C
    // 32;WX", keeping its three spaces, and the KPX line and line ends are untouched.
    AfmCharacters coded;
    coded.characters = {{65, "A"}, {-1, "dotlessj"}, {32, "space"}};
    EXPECT_EQ(with_character_codes(afm, coded),
              "EncodingScheme FontSpecific\r\nC 65 ; WX 500 ; N A ; B 0 0 1 1 ;\r\n"
              "C -1 ; WX 300 ; N dotlessj ; B 0 0 1 1 ;\nC   32;WX 250;N space;B 0 0 0 0;\nKPX A A -5\n");
}

// codes_under_afm_names moves each configured code onto the name the AFM actually uses for that
// glyph.
TEST(KurvofontFontGlyphs, ConfigurationCodesGoToTheAfmsNamesOfTheGlyphs) {
    // Clara names every glyph uniXXXX; a configured name the AFM has wins
    // over its alternatives, and a glyph under neither gets no code.
    AfmCharacters afm;
    // Every glyph is unencoded; f_f and ff are both there, as two candidates for the configured
    // ff.
    afm.characters = {{-1, "uni0041"}, {-1, "f_f"}, {-1, "ff"}, {-1, "uni0237"}, {-1, "B"}};
    AfmCharacters configured;
    configured.characters = {{65, "A"}, {11, "ff"}, {17, "dotlessj"}, {66, "B"}, {67, "C"}};
    // A (65) lands on uni0041 and dotlessj (17) on uni0237. ff (11) stays on ff itself, because
    // the configured name wins over f_f. B keeps its own name, and C (67), absent under any name,
    // gets no entry.
    const AfmCharacters coded = codes_under_afm_names(configured, afm);
    std::vector<std::pair<int, std::string>> got;
    for (const AfmCharacter& c : coded.characters) got.push_back({c.code, c.name});
    EXPECT_EQ(got, (std::vector<std::pair<int, std::string>>{{65, "uni0041"}, {11, "ff"}, {17, "uni0237"}, {66, "B"}}));
}

// choose_tfmprep picks build A when grave sits at 96 or 128 and G for any other code or for no
// grave at all, and it reports grave's code as found.
TEST(KurvofontFontGlyphs, TfmprepBuildFollowsTheGraveAccent) {
    const std::vector<std::pair<std::optional<int>, char>> cases = {
        {96, 'A'}, {128, 'A'}, {193, 'G'}, {18, 'G'}, {std::nullopt, 'G'}};
    for (const auto& [grave, build] : cases) {
        AfmCharacters afm;
        afm.characters = {{65, "A"}};
        // The grave glyph is added only when the case gives it a code.
        if (grave) afm.characters.push_back({*grave, "grave"});
        // quoteleft at 96 is there to show that only the glyph named grave decides, not whatever
        // occupies code 96.
        afm.characters.push_back({96, "quoteleft"});
        const TfmprepChoice choice = choose_tfmprep(afm);
        EXPECT_EQ(choice.build, build) << grave.value_or(-1);
        EXPECT_EQ(choice.grave_code, grave);
    }
}

// configured_glyphs returns each glyph that ends with a code after every entry has been read.
TEST(KurvofontFontGlyphs, ConfiguredGlyphsAreThoseWithACode) {
    const std::string cfg =
        "% C 1 ; N commented ;\n"
        "Encoding TeX text ;\n"
        "C 65 ; N A ;\n"
        "  D 66 ; N B ; L C D ;\n"
        "H 43 ; N C ;\n"
        "O 104 ; N D ;\n"
        "C 70 ; N E ;\n"
        "C -1 ; N E ;\n"     // the later entry takes E's code away
        "C -1 ; N F ;\n"
        "C 71 ; N F ;\n"     // and gives F one
        "C 72 ; N dotlessi ;\n"
        "I dotlessi ;\n"
        "c 73 ; N lower ;\n"
        "Comment C 74 ; N other ;\n"
        "C 65 ; N A ;\n";
    EXPECT_EQ(configured_glyphs(cfg), (std::vector<std::string>{"A", "B", "C", "D", "F"}));
    // Empty text configures no glyph.
    EXPECT_TRUE(configured_glyphs("").empty());
}

// converted_glyphs takes the quoted title that follows each beginchar line.
TEST(KurvofontFontGlyphs, ConvertedGlyphsFromTheBlocks) {
    // Eacute's block counts although it only calls seac, and the quoted names in the ligtable line
    // do not count.
    const std::string mf =
        "% KitTest\nmode_setup;\n"
        "\nbeginchar(65,500FX#,700FY#,0FY#);\n\"A\";\nz1=(0FX,0FY);\nendchar;\n"
        "\nbeginchar(201,500FX#,700FY#,0FY#);\n\"Eacute\";\nseac(194,69,100,0)\nendchar;\n"
        "\nligtable \"A\": \"V\" kern -80FX#;\n";
    EXPECT_EQ(converted_glyphs(mf), (std::vector<std::string>{"A", "Eacute"}));
}

// count_glyphs(configured, converted) counts configured glyphs that were converted and lists the
// configured ones that are lacking.
TEST(KurvofontFontGlyphs, CountAndReportOfTheGlyphs) {
    // Order does not matter: {"A","B"} against {"B","A"} is 2 of 2.
    const GlyphCount all = count_glyphs({"A", "B"}, {"B", "A"});
    EXPECT_EQ(all.converted, 2u);
    // The plural "glyphs" is used for 2.
    EXPECT_EQ(glyph_report(all), "kurvofont: 2 of 2 configured glyphs converted.\n");

    const GlyphCount one = count_glyphs({"A"}, {"A"});
    // A count of 1 takes the singular "glyph".
    EXPECT_EQ(glyph_report(one), "kurvofont: 1 of 1 configured glyph converted.\n");

    // A plus 18 more names gives 19 configured glyphs.
    std::vector<std::string> configured = {"A"};
    for (const char* name : {"Gamma", "Delta", "Theta", "Lambda", "Xi", "Pi", "Sigma", "Upsilon", "Phi", "Psi",
                             "Omega", "ff", "fi", "fl", "ffi", "ffl", "dotlessi", "dotlessj"})
        configured.push_back(name);
    // "notconfigured" is converted but not configured, so it adds nothing: 1 converted, 18
    // lacking.
    const GlyphCount lacking = count_glyphs(configured, {"A", "notconfigured"});
    EXPECT_EQ(lacking.converted, 1u);
    EXPECT_EQ(lacking.lacking.size(), 18u);
    // The lacking names are listed in configured order, wrapped onto lines indented four spaces,
    // and the list ends with ".".
    EXPECT_EQ(glyph_report(lacking),
              "kurvofont: 1 of 19 configured glyphs converted; the font lacks 18:\n"
              "    Gamma, Delta, Theta, Lambda, Xi, Pi, Sigma, Upsilon, Phi, Psi, Omega, ff,\n"
              "    fi, fl, ffi, ffl, dotlessi, dotlessj.\n");

    // A glyph that kurvo converted under an alternative name counts for the configured one.
    const GlyphCount aliased = count_glyphs({"ff", "grave", "Omega", "ffl"}, {"f_f", "asciigrave", "uni03A9", "f_l"});
    // ff is matched by f_f, grave by asciigrave and Omega by uni03A9. f_l is no alternative for
    // ffl, so ffl is counted as lacking.
    EXPECT_EQ(aliased.converted, 3u);
    EXPECT_EQ(aliased.lacking, std::vector<std::string>{"ffl"});
}

// ---------------------------------------------------------------- configuration choice

// An AFM with `count` glyphs of the default configuration's names (the
// first ones of `names`) and `others` glyphs of names it lacks.
AfmCharacters afm_with(const std::vector<std::string>& names, std::size_t count, std::size_t others,
                       const std::optional<std::string>& scheme) {
    // Codes run from 0 upward in the order of `names`, so `count` must not exceed names.size().
    AfmCharacters afm;
    for (std::size_t i = 0; i < count; ++i) afm.characters.push_back({static_cast<int>(i), names[i]});
    // The extra glyphs are unencoded and named "other0", "other1" and so on, which match none of
    // the names. They count neither as found nor as configured.
    for (std::size_t i = 0; i < others; ++i) afm.characters.push_back({-1, "other" + std::to_string(i)});
    afm.encoding_scheme = scheme;
    return afm;
}

// The font keeps its own encoding when fewer than half of the 128 names are found, or, when the
// scheme is exactly "FontSpecific", fewer than four fifths. So 63 is own and 64 is not; 102/128 ≈
// 0.797 is own, while 103/128 ≈ 0.805 is not.
TEST(KurvofontConfigurationChoice, OwnEncodingBelowHalfOrBelowFourFifthsWhenFontSpecific) {
    std::vector<std::string> names;
    for (int i = 0; i < 128; ++i) names.push_back("g" + std::to_string(i));
    struct Case {
        std::size_t found;
        std::optional<std::string> scheme;
        bool own;
    };
    const std::vector<Case> cases = {
        {0, std::nullopt, true},
        {63, "AdobeStandardEncoding", true},
        {64, "AdobeStandardEncoding", false},  // half is not fewer than half
        {64, std::nullopt, false},
        {102, "FontSpecific", true},           // 102 / 128 < 0.8
        {103, "FontSpecific", false},
        {102, "FontSpecific extended", false},  // the whole scheme must be FontSpecific
        {128, "FontSpecific", false},
    };
    for (const Case& c : cases) {
        // Each AFM carries 50 extra glyphs, which must affect neither found nor configured.
        const ConfigurationChoice choice = choose_configuration(afm_with(names, c.found, 50, c.scheme), names);
        EXPECT_EQ(choice.own_encoding, c.own) << c.found << " " << c.scheme.value_or("(none)");
        EXPECT_EQ(choice.found, c.found);
        // configured is always the number of names passed in, here 128.
        EXPECT_EQ(choice.configured, 128u);
    }
}

TEST(KurvofontConfigurationChoice, GlyphsCountUnderAlternativeNamesAndTheNoteSaysWhy) {
    AfmCharacters afm;
    // f_f stands for ff and uni03A9 for Omega; A matches directly and "nosuch" matches nothing, so
    // 3 of 5 are found.
    afm.characters = {{-1, "f_f"}, {-1, "uni03A9"}, {65, "A"}, {66, "nosuch"}};
    afm.encoding_scheme = "FontSpecific";
    const ConfigurationChoice choice = choose_configuration(afm, {"ff", "Omega", "A", "B", "C"});
    EXPECT_EQ(choice.found, 3u);
    EXPECT_TRUE(choice.own_encoding);  // 3 of 5, FontSpecific
    // The note gives found and configured counts, the configuration's name, the scheme when it
    // mattered, and the -c option that would choose otherwise.
    EXPECT_EQ(choice_note(choice, "textext"),
              "    the AFM has 3 of the 5 glyphs of textext and EncodingScheme FontSpecific: a symbol or pi font "
              "keeps its own encoding (-c textext converts it as a text font)");
    // Without FontSpecific, 3/5 = 0.6 is not below half, so the font counts as a text font and the
    // note is shorter.
    afm.encoding_scheme.reset();
    EXPECT_EQ(choice_note(choose_configuration(afm, {"ff", "Omega", "A", "B", "C"}), "textext"),
              "    the AFM has 3 of the 5 glyphs of textext: a text font");
}

// ---------------------------------------------------------------- AFM check

const std::string kGlyphs =
    "StartCharMetrics 3\n"
    "C 65 ; WX 722 ; N A ; B 0 0 0 0 ;\n"
    "C 121 ; WX 500 ; N y ; B 0 0 0 0 ;\n"
    "C -1 ; WX 722 ; N Aacute ; B 0 0 0 0 ;\n"
    "C 194 ; WX 333 ; N acute ; B 0 0 0 0 ;\n";

// kGlyphs defines A, y, Aacute and acute, so any other glyph named in a test line is undefined.
// Each case line is appended as the sixth line.
TEST(KurvofontAfmCheck, LinesKurvoCannotUseAreLeftOutWithTheirCause) {
    struct Case {
        std::string line, cause;  // cause empty: the line stays
    };
    // Glyph names are checked before the amount, so "KPX Y y -'0" fails on Y. An unencoded C -1
    // line still defines Aacute. Amounts must fit from -32768 to 32767. A CC line needs a defined
    // composite name, a non-negative count followed by ";", and that many PCC parts with defined
    // glyphs, integer offsets and a closing ";".
    const std::vector<Case> cases = {
        {"KPX A y -40", ""},
        {"KPX A y 12abc", ""},  // kurvo reads 12
        {"KPX A y +5", ""},
        {"KPX A y -32768", ""},
        {"KPX e y -20", "no C line above defines the glyph e"},
        {"KPX A ydieresis -20", "no C line above defines the glyph ydieresis"},
        {"KPX space A -55", "no C line above defines the glyph space"},
        {"KPX Y y -'0", "no C line above defines the glyph Y"},
        {"KPX y A -'0", "the amount -'0 is no integer from -32768 to 32767"},
        {"KPX y A 40000", "the amount 40000 is no integer from -32768 to 32767"},
        {"KPX y A", "the amount is missing"},
        {"KPX y", "the second glyph is missing"},
        {"KPX\ty\tA\t-5", ""},  // tabs separate words as well
        {"\tKPX y nosuch x", ""},  // a line that begins with a tab is no KPX line for kurvo
        {"CC Aacute 2 ; PCC A 0 0 ; PCC acute 194 214 ;", ""},
        {"CC Aacute 0 ;", ""},
        {"CC Aacute 1 ; PCC A 0 0 ; PCC nosuch 0 0 ;", ""},  // parts beyond the count are not read
        {"CC Eacute 2 ; PCC E 0 0 ; PCC acute 194 214 ;", "no C line above defines the glyph Eacute"},
        {"CC Aacute 2 ; PCC A 0 0 ; PCC nosuch 0 0 ;", "part 2: no C line above defines the glyph nosuch"},
        {"CC Aacute 2 ; PCC A 0 0 ;", "part 2 of 2 is missing (no PCC)"},
        {"CC Aacute x ; PCC A 0 0 ;", "the count of parts x is no integer from -32768 to 32767"},
        {"CC Aacute -1 ; PCC A 0 0 ;", "the count of parts -1 is below 0"},
        {"CC Aacute 1 PCC A 0 0 ;", "a \";\" should follow the count of parts"},
        {"CC Aacute 1 ; PCC A 0 y ;", "part 1: the y offset y is no integer from -32768 to 32767"},
        {"CC Aacute 1 ; PCC A 0 0", "part 1: a \";\" should end it"},
        {"CC", "the composite's name is missing"},
        {"KPXA y nosuch", ""},  // other keys pass
    };
    // Each case is run on its own AFM: the glyph lines, the case line, then EndFontMetrics.
    for (const Case& c : cases) {
        const std::string afm = kGlyphs + c.line + "\n" + "EndFontMetrics\n";
        // check_afm returns the working text and, for each line it removed, the line's number, its
        // text and the cause.
        const CheckedAfm checked = check_afm(afm);
        if (c.cause.empty()) {
            // A line that passes must leave the text identical, line ends included.
            EXPECT_EQ(checked.text, afm) << c.line;
            EXPECT_TRUE(checked.left_out.empty()) << c.line;
        } else {
            // A left-out line goes together with its line end, so the glyph lines are followed
            // directly by EndFontMetrics.
            EXPECT_EQ(checked.text, kGlyphs + "EndFontMetrics\n") << c.line;
            ASSERT_EQ(checked.left_out.size(), 1u) << c.line;
            EXPECT_EQ(checked.left_out[0].number, 6u) << c.line;
            EXPECT_EQ(checked.left_out[0].text, c.line);
            EXPECT_EQ(checked.left_out[0].cause, c.cause) << c.line;
        }
    }
}

// A glyph counts as defined only from its own C line onward, and each kept line keeps the line end
// it had.
TEST(KurvofontAfmCheck, GlyphsCountFromTheirCLineOnAndLineEndsStayAsTheyWere) {
    // A pair before the C line of its glyph is left out, as kurvo would stop there.
    const std::string afm = "KPX A y -40\r\nC 65 ; WX 722 ; N A ; B 0 0 0 0 ;\r"
                            "C 121 ; WX 500 ; N y ; B 0 0 0 0 ;\nKPX A y -40\r\nKPX A z -1\rKPX y A 5";
    const CheckedAfm checked = check_afm(afm);
    EXPECT_EQ(checked.text, "C 65 ; WX 722 ; N A ; B 0 0 0 0 ;\rC 121 ; WX 500 ; N y ; B 0 0 0 0 ;\n"
                            "KPX A y -40\r\nKPX y A 5");
    ASSERT_EQ(checked.left_out.size(), 2u);
    EXPECT_EQ(checked.left_out[0].number, 1u);
    EXPECT_EQ(checked.left_out[1].number, 5u);
    EXPECT_EQ(checked.left_out[1].text, "KPX A z -1");

    // The log names the full AFM path and its working copy, then gives each removed line as "line
    // N: text" with its cause indented beneath it.
    EXPECT_EQ(afm_check_log(checked, "/fonts/x.afm", "x.afm"),
              "kurvofont left 2 lines of /fonts/x.afm out of its working copy x.afm: kerning and composite lines "
              "that name glyphs the AFM does not define or carry a broken number, which neither kurvo nor afm2tfm "
              "can use.\n"
              "line 1: KPX A y -40\n    no C line above defines the glyph A\n"
              "line 5: KPX A z -1\n    no C line above defines the glyph z\n");
    // The console note counts the removed lines and points to the log path it is given.
    EXPECT_EQ(afm_check_note(checked, "out/logs/afm-check.log"),
              "kurvofont: left out 2 kerning and composite lines of the AFM that name glyphs it does not define or "
              "carry a broken number (see out/logs/afm-check.log)");
    // With one line left out, the note switches to the singular "line" and "names" / "carries".
    CheckedAfm one = checked;
    one.left_out.pop_back();
    EXPECT_EQ(afm_check_note(one, "l"),
              "kurvofont: left out 1 kerning and composite line of the AFM that names glyphs it does not define or "
              "carries a broken number (see l)");
}

// ---------------------------------------------------------------- line ends

TEST(KurvofontLines, LfCrLfAndCrEachEndALine) {
    // Each case pairs a text with the (line text, line end) pairs that split_lines must give.
    struct Case {
        std::string text;
        std::vector<std::pair<std::string, std::string>> lines;  // text, end
    };
    // A final line without an end gets an empty end. CR followed by LF is one CRLF, while LF
    // followed by CR is two ends, so "\n\r" makes a blank CR line. Empty text gives no lines.
    const std::vector<Case> cases = {
        {"", {}},
        {"a", {{"a", ""}}},
        {"a\nb\n", {{"a", "\n"}, {"b", "\n"}}},
        {"a\r\nb\r\n", {{"a", "\r\n"}, {"b", "\r\n"}}},
        {"a\rb\r", {{"a", "\r"}, {"b", "\r"}}},
        {"a\rb\nc\r\nd", {{"a", "\r"}, {"b", "\n"}, {"c", "\r\n"}, {"d", ""}}},
        // Blank lines count; a LF before a CR is no pair.
        {"\n\r\r\n\n\r", {{"", "\n"}, {"", "\r"}, {"", "\r\n"}, {"", "\n"}, {"", "\r"}}},
        {"a\n\rb", {{"a", "\n"}, {"", "\r"}, {"b", ""}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, std::string>> lines;
        // Only text and end are compared, in order.
        for (const TextLine& line : split_lines(c.text)) lines.emplace_back(line.text, line.end);
        // PrintToString shows the control characters of the failing text.
        EXPECT_EQ(lines, c.lines) << testing::PrintToString(c.text);
    }
    // single_line returns the one line of a text, with trailing blank lines allowed. Two non-empty
    // lines, or no text, give "".
    EXPECT_EQ(single_line("/tex/kurvobas.mf\r\n\n"), "/tex/kurvobas.mf");
    EXPECT_EQ(single_line("/a.afm\r/b.afm\r"), "");
    EXPECT_EQ(single_line(""), "");
}

// Old Macintosh AFM files end their lines in CR alone: the install read its
// font facts from one line, and gave the family folder "x", shape n and
// series m. Every reader of kurvofont reads each line end alike.
TEST(KurvofontLines, EveryReaderTakesLfCrLfAndCrAlike) {
    // The 150 ligature items make the zero C line far longer than afm2tfm's limit, so
    // fit_afm2tfm_lines must shorten it under every line end.
    std::string ligatures;
    for (int i = 0; i < 150; ++i) ligatures += " L l" + std::to_string(i) + " r ;";
    const std::vector<std::string> afm_lines = {
        "StartFontMetrics 2.0", "FontName Xenia-BoldItalic", "FamilyName Xenia", "Weight Bold",
        "ItalicAngle -12", "EncodingScheme AdobeStandardEncoding", "StartCharMetrics 3",
        "C 65 ; WX 722 ; N A ; B 0 0 1 1 ;", "C 96 ; WX 333 ; N grave ; B 0 0 1 1 ;",
        "C 48 ; WX 555 ; N zero ; B 0 0 1 1 ;" + ligatures, "EndCharMetrics", "StartKernPairs 2",
        "KPX A nosuch -20", "KPX A grave -5", "EndKernPairs", "EndFontMetrics"};
    // The grave block is coded 96 and titled "grave", so two glyphs are converted.
    const std::vector<std::string> mf_lines = {"input kurvobas;", "beginchar(65,722u#,0,0);", "\"A\";", "endchar;",
                                               "beginchar(96,333u#,0,0);", "\"grave\";", "endchar;", "end"};
    const std::vector<std::string> cfg_lines = {"Encoding TEST ;", "C 65 ; N A ;", "C 66 ; N B ;", "C 66 ; N B ; -1",
                                                "C -1 ; N B ;", "I grave ;", "C 96 ; N grave ;"};
    // The comment and the blank line give no name; every other line gives its first word.
    const std::vector<std::string> map_lines = {"% comment", "ptmr8r Times-Roman \"TeXBase1Encoding ReEncodeFont\"",
                                                "", "cmr10 CMR10 <cmr10.pfb"};
    // The loop variable is a copy, so the lambda below captures a string that lives through the
    // whole iteration.
    for (const std::string end : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(testing::PrintToString(end));
        // Every line gets the end, the last one included.
        const auto joined = [&end](const std::vector<std::string>& lines) {
            std::string text;
            for (const std::string& line : lines) text += line + end;
            return text;
        };
        const std::string afm = joined(afm_lines);

        const FontFacts facts = read_font_facts(afm);
        EXPECT_EQ(facts.font_name, "Xenia-BoldItalic");
        EXPECT_EQ(facts.family_name, "Xenia");
        EXPECT_EQ(facts.weight, "Bold");
        EXPECT_EQ(facts.italic_angle, -12);
        // The folder comes from FamilyName in lower case, which proves the FamilyName line was
        // read as a line of its own.
        EXPECT_EQ(family_folder(facts, "x"), "xenia");

        const AfmCharacters characters = read_afm_characters(afm);
        ASSERT_EQ(characters.characters.size(), 3u);
        EXPECT_EQ(characters.characters[1].name, "grave");
        EXPECT_EQ(characters.encoding_scheme, "AdobeStandardEncoding");
        // grave at 96 gives build 'A', as in the tfmprep test above.
        EXPECT_EQ(choose_tfmprep(characters).build, 'A');
        AfmCharacters moved = characters;
        moved.characters[0].code = 97;
        // The rewritten A line, with its original end, must begin where "C 65 ;" began, so nothing
        // before it moved.
        EXPECT_EQ(with_character_codes(afm, moved).find("C 97 ; WX 722 ; N A ; B 0 0 1 1 ;" + end), afm.find("C 65 ;"));

        const CheckedAfm checked = check_afm(afm);
        ASSERT_EQ(checked.left_out.size(), 1u);
        EXPECT_EQ(checked.left_out[0].number, 13u);
        // Only the nosuch pair is removed; the text before it and from the grave pair on is
        // unchanged.
        EXPECT_EQ(checked.text, afm.substr(0, afm.find("KPX A nosuch")) + afm.substr(afm.find("KPX A grave")));

        const Afm2tfmInput input = fit_afm2tfm_lines(afm);
        ASSERT_EQ(input.shortened.size(), 1u);
        EXPECT_EQ(input.shortened[0].number, 10u);
        // Everything from the end before EndCharMetrics onward matches the original, so the
        // shortened line keeps its own line end.
        EXPECT_EQ(input.text.substr(input.text.find("EndCharMetrics") - end.size()),
                  end + afm.substr(afm.find("EndCharMetrics")));

        EXPECT_EQ(converted_glyphs(joined(mf_lines)), (std::vector<std::string>{"A", "grave"}));
        EXPECT_EQ(configured_glyphs(joined(cfg_lines)), std::vector<std::string>{"A"});
        EXPECT_EQ(mapped_font_names(joined(map_lines)), (std::set<std::string>{"ptmr8r", "cmr10"}));
        // The empty last line is dropped; the others are indented four spaces and joined without a
        // final newline.
        EXPECT_EQ(last_lines(joined({"This is a tool", "! It failed.", ""})), "    This is a tool\n    ! It failed.");
    }
}

// ---------------------------------------------------------------- console texts

// afm2tfm stops at a line of more than 1,023 characters (its line end's CR
// counted): its copy leaves out the last ligatures of a longer C line, and
// every other byte stays.
TEST(KurvofontAfmCheck, LinesAfm2tfmCannotReadAreShortenedCutOrLeftOut) {
    // The items all begin with " L ", and no "L" appears in the head, so counting 'L' below counts
    // the items that were kept.
    std::string ligatures;
    for (int i = 0; i < 150; ++i) ligatures += " L l" + std::to_string(i) + " r ;";  // 150 items of 8 to 10
    const std::string head = "C 48 ; WX 555 ; N zero ; B 0 0 1 1 ;";
    const std::string long_comment = "Comment " + std::string(2000, 'x');
    const std::string fits = "C 49 ; WX 555 ; N one ; B 0 0 1 1 ; L a b ;";
    const std::string afm = "StartCharMetrics 2\r\n" + head + ligatures + "\r\n" + fits + "\n" + long_comment + "\n";
    const Afm2tfmInput input = fit_afm2tfm_lines(afm);
    ASSERT_EQ(input.shortened.size(), 1u);
    // The report gives the shortened line's number, its glyph and how many ligature items it had.
    EXPECT_EQ(input.shortened[0].number, 2u);
    EXPECT_EQ(input.shortened[0].glyph, "zero");
    EXPECT_EQ(input.shortened[0].ligatures, 150u);
    // Searching from offset 20 skips the first line's CRLF and finds the end of the shortened
    // line.
    const std::size_t line_end = input.text.find("\r\n", 20);
    const std::string shortened = input.text.substr(20, line_end - 20);
    // The kept text plus its CR must fit within the limit.
    EXPECT_LE(shortened.size() + 1, kAfm2tfmLongestLine);  // with its CR
    // No room must remain for another item of about ten characters, so only as many items as
    // needed are removed.
    EXPECT_GT(shortened.size() + 1 + 10, kAfm2tfmLongestLine) << "no more left out than needed";
    // The first ligatures stay in their order; the line ends as before.
    EXPECT_EQ(shortened, head + ligatures.substr(0, shortened.size() - head.size()));
    // Items removed equal 150 minus the items kept, which is the number of 'L' in the shortened
    // line.
    EXPECT_EQ(input.shortened[0].left_out,
              150u - static_cast<std::size_t>(std::count(shortened.begin(), shortened.end(), 'L')));
    // The short first line comes back unchanged.
    EXPECT_EQ(input.text.substr(0, 20), "StartCharMetrics 2\r\n");
    // A Notice or Comment line too long is cut; no TFM holds it.
    EXPECT_EQ(input.text.substr(line_end), "\r\n" + fits + "\n" + long_comment.substr(0, kAfm2tfmLongestLine) + "\n");
    EXPECT_EQ(input.cut_text_lines, std::vector<std::size_t>{4});
    const std::string notice = "Notice " + std::string(1500, 'n') + "\r\n";
    // With a CRLF end the CR counts, so a Notice line keeps one character fewer than the limit.
    EXPECT_EQ(fit_afm2tfm_lines(notice).text, notice.substr(0, kAfm2tfmLongestLine - 1) + "\r\n");
    // afm2tfm stops at a glyph name beyond printable ASCII (Gudea's
    // "C\xc3\xadrculo0"): the line is left out.
    const std::string names = "C 65 ; WX 1 ; N A ; B 0 0 1 1 ;\nC -1 ; WX 1 ; N C\xc3\xadrculo0 ; B 0 0 1 1 ;\n"
                              "C 66 ; WX 1 ; N B ; B 0 0 1 1 ;\n";
    // A C line whose glyph name has bytes beyond printable ASCII is removed together with its line
    // end.
    const Afm2tfmInput unreadable = fit_afm2tfm_lines(names);
    EXPECT_EQ(unreadable.text, "C 65 ; WX 1 ; N A ; B 0 0 1 1 ;\nC 66 ; WX 1 ; N B ; B 0 0 1 1 ;\n");
    ASSERT_EQ(unreadable.unreadable_names.size(), 1u);
    EXPECT_EQ(unreadable.unreadable_names[0].number, 2u);
    // The name is reported exactly as its bytes stand, with the line number 2.
    EXPECT_EQ(unreadable.unreadable_names[0].glyph, "C\xc3\xadrculo0");
    const std::string other = "FullName " + std::string(1500, 'n') + "\n";
    // Long lines other than C, Notice and Comment lines are passed through untouched.
    EXPECT_EQ(fit_afm2tfm_lines(other).text, other) << "afm2tfm's own message for any other line";
    // An AFM whose lines all fit comes back as it was.
    const std::string plain = "C 49 ; WX 555 ; N one ; B 0 0 1 1 ;\n";
    // When every line fits, the text comes back identical and nothing is reported as shortened.
    EXPECT_EQ(fit_afm2tfm_lines(plain).text, plain);
    EXPECT_TRUE(fit_afm2tfm_lines(plain).shortened.empty());
}

// shown_command leaves a word bare when it needs no quoting and puts any other word in single
// quotes.
TEST(KurvofontConsole, CommandsShownAsAShellWouldReadThem) {
    // Slashes, dots, "-", "+", "_", "=" and ":" need no quoting, so "./-x.mf" and "a+b_c=d:e" stay
    // bare.
    EXPECT_EQ(shown_command({"/bin/kurvo", "-p", "a.ps", "./-x.mf", "a+b_c=d:e"}), "/bin/kurvo -p a.ps ./-x.mf a+b_c=d:e");
    // The spaces and ";" in METAFONT's first line make it one quoted word.
    EXPECT_EQ(shown_command({"mf", "\\mode=ljfour; mag=1; batchmode; input x"}),
              "mf '\\mode=ljfour; mag=1; batchmode; input x'");
    // An embedded quote is written as '\'' inside the quotes, and an empty word shows as ''.
    EXPECT_EQ(shown_command({"a b", "it's", ""}), "'a b' 'it'\\''s' ''");
}

// last_lines shows the end of a tool's output, one indented line each, joined by LF and with no
// final newline.
TEST(KurvofontConsole, LastLinesOfAToolsText) {
    // CRLF, CR and LF all end lines, and the trailing blank line is dropped.
    EXPECT_EQ(last_lines("one\r\ntwo\rthree\n\n"), "    one\n    two\n    three");
    std::string many;
    // Seventeen lines are more than are shown, so the earliest give way to "...".
    for (int i = 1; i <= 17; ++i) many += "line " + std::to_string(i) + "\n";
    const std::string shown = last_lines(many);
    EXPECT_EQ(shown.substr(0, 19), "    ...\n    line 3\n");
    EXPECT_EQ(shown.substr(shown.size() - 12), "\n    line 17");
    // Empty text still gives the four-space indent.
    EXPECT_EQ(last_lines(""), "    ");
}

// ---------------------------------------------------------------- the files of a run

TEST(KurvofontResultFiles, FilesThatBelongToARun) {
    // Run files are the base name with .afm, .cfg, .chr, .ps, .mf, .log, .tfm or .aft, the name
    // plus "-afm.tfm", or a resolution in digits followed by gf or pk.
    for (const char* name : {"kit.afm", "kit.cfg", "kit.chr", "kit.ps", "kit.mf", "kit.log", "kit.tfm", "kit.aft",
                             "kit-afm.tfm", "kit.600gf", "kit.600pk", "kit.1200gf", "kit.329pk"})
        EXPECT_TRUE(is_run_file(name, "kit")) << name;
    // No extension, other extensions, gf or pk without digits, extra letters on either side,
    // another base name, a different case and the logs folder do not belong to the run.
    for (const char* name : {"kit", "kit.", "kit.pfb", "kit.t1", "kit.gf", "kit.pk", "kit.x600pk", "kit.600pkx",
                             "kitten.tfm", "kit-x.tfm", "kit-afm.tfm.bak", "other.mf", "Kit.mf", "logs"})
        EXPECT_FALSE(is_run_file(name, "kit")) << name;
}

// The fixture gives each test a scratch folder whose "out" subfolder is the run's output folder.
class KurvofontMove : public ::testing::Test {
protected:
    std::string out() const { return scratch_.dir().string() + "/out"; }

    // A work folder with the files of a run (each holding "new").
    std::unique_ptr<WorkFolder> work_with(const std::vector<std::string>& files) {
        // The WorkFolder is made for base "kit" under out(); work_with writes "new" into each
        // named file of it.
        auto work = std::make_unique<WorkFolder>(out(), "kit");
        for (const std::string& f : files) kit_test::write_file(work->file(f), "new");
        return work;
    }

    // scratch_ writes, reads and lists files by their paths relative to the scratch folder.
    Scratch scratch_;
};

// The earlier run's kit files go even where the new run makes no file of that name (600 versus
// 1200 dpi, .aft, -afm.tfm). Files of other names stay, and so does logs/mine.txt, while the old
// logs/tfmprep.log and logs/kit.log are replaced.
TEST_F(KurvofontMove, ARunReplacesTheEarlierFilesOfItsNameAsASet) {
    for (const char* f : {"out/kit.mf", "out/kit.600gf", "out/kit.600pk", "out/kit.aft", "out/kit-afm.tfm",
                          "out/kitten.mf", "out/other.600pk", "out/notes.txt", "out/logs/tfmprep.log",
                          "out/logs/kit.log", "out/logs/mine.txt"})
        scratch_.write(f, "old");
    auto work = work_with({"kit.mf", "kit.1200gf", "kit.1200pk", "kit.log"});
    // work->log("kurvo") is where the kurvo log is written in the work folder; move_logs puts it
    // in out/logs/kurvo.log.
    kit_test::write_file(work->log("kurvo"), "kurvo's text");
    move_logs(*work, out(), "kit", false);
    // The inputs lie outside out, so no output name can be an input here.
    move_results(*work, out(), "kit", RunInputs{"/nonexistent/kit.pfb", "/nonexistent/kit.afm", "", ""});
    const std::map<std::string, std::string> expected = {
        {"out/kit.mf", "new"},         {"out/kit.1200gf", "new"},   {"out/kit.1200pk", "new"},
        {"out/kit.log", "new"},        {"out/kitten.mf", "old"},    {"out/other.600pk", "old"},
        {"out/notes.txt", "old"},      {"out/logs/kurvo.log", "kurvo's text"},
        {"out/logs/mine.txt", "old"}};
    // files() lists every file under the scratch folder, so any file that is left over or missing
    // fails the test.
    EXPECT_EQ(scratch_.files(), expected);
}

TEST_F(KurvofontMove, CopiesOfTheInputsLeaveTheInputsAlone) {
    scratch_.write("out/kit.afm", "the user's AFM");
    scratch_.write("out/kit.cfg", "the user's configuration");
    scratch_.write("out/kit.pfb", "the font");
    // The font, the AFM and the configuration, plus an AFM beside the font, are all given under
    // the output folder with the run's own names.
    const RunInputs inputs{out() + "/kit.pfb", out() + "/kit.afm", out() + "/kit.cfg", out() + "/kit.afm"};
    // Names equal to the copies of the inputs pass the check; unlike the later cases, this one
    // throws nothing.
    check_output_folder(out(), "kit", inputs);
    auto work = work_with({"kit.afm", "kit.cfg", "kit.mf"});
    // The work folder holds copies of the AFM and configuration under the inputs' names, and they
    // must not replace the user's files.
    move_results(*work, out(), "kit", inputs);
    EXPECT_EQ(scratch_.read("out/kit.afm"), "the user's AFM");
    EXPECT_EQ(scratch_.read("out/kit.cfg"), "the user's configuration");
    EXPECT_EQ(scratch_.read("out/kit.mf"), "new");
}

TEST_F(KurvofontMove, AnInputOrAFolderInTheWayStopsTheRunBeforeItBegins) {
    // The font program sits under kit.ps, a name the run writes to.
    scratch_.write("out/kit.ps", "a font program in PFB form");
    const RunInputs font_as_output{out() + "/kit.ps", "/nonexistent/kit.afm", "", ""};
    try {
        check_output_folder(out(), "kit", font_as_output);
        ADD_FAILURE() << "no error";
    } catch (const RoadError& e) {
        // The message names both paths and suggests -n or -o.
        EXPECT_EQ(std::string(e.what()), "the output " + out() + "/kit.ps would overwrite the input " + out() +
                                             "/kit.ps (choose another base name with -n or another folder with -o)");
    }
    // The AFM under the name of the configuration's copy.
    scratch_.write("out/kit.cfg", "StartFontMetrics");
    // An AFM stored under kit.cfg, the name of the configuration's copy, is also in the way.
    EXPECT_THROW(check_output_folder(out(), "kit", RunInputs{"/nonexistent/f", out() + "/kit.cfg", "", ""}),
                 RoadError);
    // The font's own AFM, when the run reads another one.
    scratch_.write("out/kit.afm", "the font's AFM");
    try {
        // The fourth field is the AFM that lies beside the font, and it stops the run although the
        // run reads an AFM elsewhere.
        check_output_folder(out(), "kit", RunInputs{"/nonexistent/f", "/elsewhere/kit.afm", "", out() + "/kit.afm"});
        ADD_FAILURE() << "no error";
    } catch (const RoadError& e) {
        EXPECT_EQ(std::string(e.what()), "the output " + out() + "/kit.afm would overwrite the AFM file beside the "
                                             "font, " + out() + "/kit.afm (choose another base name with -n or "
                                             "another folder with -o)");
    }
    // With the inputs gone, only the folder named like a 600 dpi PK file stands in the way.
    fs::remove(out() + "/kit.cfg");
    fs::remove(out() + "/kit.afm");
    fs::create_directories(out() + "/kit.600pk");
    EXPECT_THROW(check_output_folder(out(), "kit", RunInputs{"/nonexistent/f", "/nonexistent/a", "", ""}),
                 RoadError);
}

TEST_F(KurvofontMove, TheWorkFolderGoesWithEverythingInIt) {
    fs::create_directories(out());
    std::string path;
    {
        auto work = work_with({"kit.mf", "kit.600gf"});
        path = work->path();
        // 11 is the length of "/.kurvofont", so the work folder is a hidden folder inside out
        // whose name starts that way.
        EXPECT_EQ(path.compare(0, out().size() + 11, out() + "/.kurvofont"), 0) << path;
        EXPECT_TRUE(fs::exists(path + "/logs"));
    }
    // The WorkFolder's destructor removes the folder along with the files written into it.
    EXPECT_FALSE(fs::exists(path));
}

}  // namespace

namespace {

// ---------------------------------------------------------------- variants

TEST(KurvofontVariants, SlantAndExtensionAreDecimalNumbers) {
    // The slant and extend values are kept as the text given, whether as separate words or in the
    // "=" form.
    for (const auto& [args, slant, extend] : std::vector<std::tuple<std::vector<std::string>, std::string, std::string>>{
             {{"f", "--slant", ".167"}, ".167", ""},
             {{"f", "--slant", "-0.2", "--extend", "1.2"}, "-0.2", "1.2"},
             {{"f", "--slant=0.25", "--extend=.85"}, "0.25", ".85"},
         }) {
        const CommandLine line = parse_command_line(args);
        ASSERT_EQ(line.outcome, CommandLine::Outcome::Run) << line.error;
        EXPECT_EQ(line.options.slant, slant);
        EXPECT_EQ(line.options.extend, extend);
    }
    // Nothing but a number reaches kurvo's and afm2tfm's command lines.
    for (const auto& [args, error] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"f", "--slant", ".1;x"},
              "argument --slant: '.1;x' is no slant (a decimal number such as .167 or -0.2, of magnitude below 10)"},
             {{"f", "--slant", "12"},
              "argument --slant: '12' is no slant (a decimal number such as .167 or -0.2, of magnitude below 10)"},
             {{"f", "--extend", "0"},
              "argument --extend: '0' is no extension (a decimal number above 0 and below 10, such as 1.2 or .85)"},
             {{"f", "--extend", "-1.2"},
              "argument --extend: '-1.2' is no extension (a decimal number above 0 and below 10, such as 1.2 or "
              ".85)"},
             {{"f", "--embolden", "0"},
              "argument --embolden: '0' is no pen size (a decimal number of thousandths of the em, above 0 and below "
              "100, such as 30)"},
             {{"f", "--embolden", "120"},
              "argument --embolden: '120' is no pen size (a decimal number of thousandths of the em, above 0 and "
              "below 100, such as 30)"},
             {{"f", "--extend", "1e3"},
              "argument --extend: '1e3' is no extension (a decimal number above 0 and below 10, such as 1.2 or "
              ".85)"},
         }) {
        // Each bad slant, extension or embolden value must give Error with its message, which
        // states the range.
        const CommandLine line = parse_command_line(args);
        EXPECT_EQ(line.outcome, CommandLine::Outcome::Error) << error;
        EXPECT_EQ(line.error, error);
    }
}

// run_base_name takes the font file's stem and adds "-slanted", then "-extended". -n replaces the
// whole name.
TEST(KurvofontVariants, AVariantHasABaseNameOfItsOwn) {
    // Without -n, the files and the TeX name of the upright font stay its own.
    for (const auto& [slant, extend, name] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"", "", "NimbusRoman-Regular"},
             {".167", "", "NimbusRoman-Regular-slanted"},
             {"", "1.2", "NimbusRoman-Regular-extended"},
             {".167", ".9", "NimbusRoman-Regular-slanted-extended"},
         }) {
        RoadOptions options;
        // The ".t1" extension and the folder are not part of the base name.
        options.font = "/fonts/NimbusRoman-Regular.t1";
        options.slant = slant;
        options.extend = extend;
        // Emboldening is tried only with no slant and no extension, and it is cleared again so the
        // plain name below holds.
        if (slant.empty() && extend.empty()) {
            options.embolden = "30";
            EXPECT_EQ(run_base_name(options), "NimbusRoman-Regular-emboldened");
            options.embolden.clear();
        }
        EXPECT_EQ(run_base_name(options), name);
        // options is fresh in each iteration, so the name set here does not carry over to the next
        // case.
        options.name = "times-sl";
        EXPECT_EQ(run_base_name(options), "times-sl");
    }
}

}  // namespace

namespace {

// ---------------------------------------------------------------- families

TEST(KurvofontFamilies, SeveralFontsEachWithItsAfm) {
    // Each case lists the arguments and the (font, AFM) pairs expected, with "" for a font without
    // an AFM.
    struct Case {
        std::vector<std::string> args;
        std::vector<std::pair<std::string, std::string>> fonts;
    };
    // With exactly two names the second is the AFM whatever it is called. With more, a name ending
    // in .afm, in either case, belongs to the font before it, and any other name starts a new
    // font.
    const Case cases[] = {
        // Two names are a font and its AFM, whatever the second is called.
        {{"f.pfb", "metrics"}, {{"f.pfb", "metrics"}}},
        // Beyond two, an AFM ends in .afm and follows its font.
        {{"a", "b", "c"}, {{"a", ""}, {"b", ""}, {"c", ""}}},
        {{"r.t1", "r.afm", "i.t1", "b.t1", "b.AFM"}, {{"r.t1", "r.afm"}, {"i.t1", ""}, {"b.t1", "b.AFM"}}},
        {{"-q", "fonts/", "x.pfb"}, {{"fonts/", ""}, {"x.pfb", ""}}},
    };
    for (const Case& c : cases) {
        const CommandLine line = parse_command_line(c.args);
        ASSERT_EQ(line.outcome, CommandLine::Outcome::Run) << line.error;
        std::vector<std::pair<std::string, std::string>> fonts;
        for (const FontArgument& f : line.fonts) fonts.emplace_back(f.font, f.afm);
        EXPECT_EQ(fonts, c.fonts);
        // options.font and options.afm hold the first pair.
        EXPECT_EQ(line.options.font, c.fonts[0].first);
        EXPECT_EQ(line.options.afm, c.fonts[0].second);
    }
    // -o and -n name one font's files and are refused with several fonts. An .afm following an AFM
    // has no font of its own.
    for (const auto& [args, error] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"a.t1", "b.t1", "-o", "out"},
              "argument -o/--output: names one font's files, not with several fonts (each goes to NAME-kurvo)"},
             {{"-n", "x", "a.t1", "b.t1"},
              "argument -n/--name: names one font's files, not with several fonts (each goes to NAME-kurvo)"},
             {{"a.t1", "a.afm", "b.afm"}, "argument b.afm: an AFM follows its font, one AFM to a font"},
         }) {
        const CommandLine line = parse_command_line(args);
        EXPECT_EQ(line.outcome, CommandLine::Outcome::Error) << error;
        EXPECT_EQ(line.error, error);
    }
}

TEST(KurvofontFamilies, AFolderStandsForItsType1Fonts) {
    Scratch scratch;
    // The folder holds fonts in three extensions, one of them upper case, along with an AFM and a
    // text file.
    for (const char* name : {"b.t1", "a.PFB", "c.pfa", "a.afm", "notes.txt"}) scratch.write(std::string("fonts/") + name, "");
    scratch.write("empty/notes.txt", "");
    const std::string fonts = scratch.path("fonts"), empty = scratch.path("empty");
    // Each folder is replaced in place by its Type 1 fonts, sorted by name and given no AFM. The
    // explicit pair keeps its place and its AFM.
    const std::vector<FontArgument> expanded =
        expand_font_folders({{fonts, ""}, {"x.pfb", "x.afm"}, {empty, ""}});
    std::vector<std::pair<std::string, std::string>> got;
    for (const FontArgument& f : expanded) got.emplace_back(f.font, f.afm);
    // A folder without fonts stays, for the road to say what it is.
    EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{
                       {fonts + "/a.PFB", ""}, {fonts + "/b.t1", ""}, {fonts + "/c.pfa", ""}, {"x.pfb", "x.afm"},
                       {empty, ""}}));
}

// family_table gives one row per run and a closing line that counts the converted fonts.
TEST(KurvofontFamilies, OneTableForAllRuns) {
    RoadSummary light;
    light.glyphs.configured = 256;
    light.glyphs.converted = 251;
    light.composed = 56;
    RoadSummary italic;
    italic.glyphs.configured = 128;
    italic.glyphs.converted = 127;
    // Each entry is font, status, summary and variant. Status 1 shows "-" and "failed", an empty
    // variant shows "-", and the font column widens to the longest name.
    EXPECT_EQ(family_table({{"bchr8a.pfb", 0, light, ""}, {"Broken.pfb", 1, {}, ""}, {"NimbusRoman-Italic.t1", 0, italic, "slanted .1"}}),
              "kurvofont: 3 fonts:\n"
              "    font                   converted  composed  variant       status\n"
              "    bchr8a.pfb             251/256    56        -             ok\n"
              "    Broken.pfb             -          -         -             failed\n"
              "    NimbusRoman-Italic.t1  127/128    0         slanted .1    ok\n"
              "kurvofont: 2 of 3 fonts converted; 1 failed (see above).\n");
    // With no failure the closing line says "all 2 fonts converted." and the font column is as
    // narrow as "font".
    EXPECT_EQ(family_table({{"a.t1", 0, italic, ""}, {"b.t1", 0, italic, ""}}),
              "kurvofont: 2 fonts:\n"
              "    font  converted  composed  variant       status\n"
              "    a.t1  127/128    0         -             ok\n"
              "    b.t1  127/128    0         -             ok\n"
              "kurvofont: all 2 fonts converted.\n");
}

}  // namespace

namespace {

// ---------------------------------------------------------------- small caps

TEST(KurvofontSmallCaps, TheFontsOwnSmallCapitalsTakeTheLowerCaseCodes) {
    // The font offers small capitals as .sc, .smcp and the capital letter plus "small".
    const std::set<std::string> font = {"a", "a.sc", "b", "b.smcp", "c", "Csmall", "d", "germandbls.sc", "A", "A.sc"};
    // a, b, c and germandbls find theirs. d has none, A is a capital and is left alone although
    // A.sc exists, and e is not in the font.
    for (const auto& [glyph, small] : std::vector<std::pair<std::string, std::string>>{
             {"a", "a.sc"}, {"b", "b.smcp"}, {"c", "Csmall"}, {"d", ""}, {"germandbls", "germandbls.sc"},
             {"A", ""},  // capitals stay
             {"e", ""}}) {
        EXPECT_EQ(small_capital(glyph, font), small) << glyph;
    }
    // Only the code entries' glyph names change; ligatures, comments and line ends stay.
    const SmallCapsConfiguration made = small_caps_configuration(
        "% C 97 ; N a ;\r\nEncoding T1 ;\nC 97 ; N a ;\nC 98 ; N b ; L a ba ;\nC 100 ; N d ;\nC 65 ; N A ;\n"
        "H 63 ; N c ;\nI a ;\n",
        font);
    EXPECT_EQ(made.replaced, 3u);
    EXPECT_EQ(made.text,
              "% C 97 ; N a ;\r\nEncoding T1 ;\nC 97 ; N a.sc ;\nC 98 ; N b.smcp ; L a ba ;\nC 100 ; N d ;\n"
              "C 65 ; N A ;\nH 63 ; N Csmall ;\nI a ;\n");
}

// What otfprep is told to list besides the configuration: every name
// small_capital may take, for the code entries' lower-case glyphs alone.
TEST(KurvofontSmallCaps, TheSmallCapitalsItMayTakeAreNamedForOtfprep) {
    EXPECT_EQ(small_capitals_wanted("% C 98 ; N b ;\nEncoding T1 ;\nC 97 ; N a ; L f fa ;\nC 65 ; N A ;\n"
                                    "H 63 ; N c ;\nI d ;\n"),
              "C -1 ; N a.sc ;\nC -1 ; N a.smcp ;\nC -1 ; N Asmall ;\n"
              "C -1 ; N c.sc ;\nC -1 ; N c.smcp ;\nC -1 ; N Csmall ;\n");
}

TEST(KurvofontSmallCaps, LettersWithoutSmallCapitalsTakeTheirCapitals) {
    for (const auto& [letter, capital] : std::vector<std::pair<std::string, std::string>>{
             {"a", "A"}, {"aacute", "Aacute"}, {"dotlessi", "I"}, {"ae", "AE"}, {"oe", "OE"}, {"ij", "IJ"},
             {"lslash", "Lslash"}, {"dcaron", "Dcaron"}, {"scommaaccent", "Scommaaccent"}, {"germandbls", ""},
             {"ff", ""}, {"fi", ""}, {"A", ""}, {"one", ""}, {"quoteright", ""}})
        EXPECT_EQ(capital_of(letter), capital) << letter;

    // Letters whose capital the font has and the configuration codes (in
    // any of the four kinds of code entry); b's capital has no code, c is
    // not in the font, the ligature fi has no capital.
    const std::string configuration =
        "Encoding T1 ;\nC 65 ; N A ;\nH 61 ; N a ; L b ab ; L i fi ;\nO 142 ; N b ;\nD 99 ; N c ;\n"
        "C 67 ; N C ;\nC 102 ; N f ; L i fi ; L l fl ;\nC 70 ; N F ;\nC 28 ; N fi ;\nC 48 ; N zero ; L a za ;\n";
    // The font lacks c, so c is out though C is coded. B is in the font but has no code, so b is
    // out too.
    const std::set<std::string> font = {"A", "a", "b", "B", "C", "f", "F", "fi", "zero"};
    const std::map<std::string, std::string> letters = capitals_of_letters(configuration, font);
    // Only a and f have both a capital in the font and a code for that capital.
    EXPECT_EQ(letters, (std::map<std::string, std::string>{{"a", "A"}, {"f", "F"}}));
    // The H entry's code is hexadecimal, so "H 61" gives 0x61 = 97, mapped to A's 65; f's 102 maps
    // to F's 70.
    EXPECT_EQ(capital_codes(configuration, letters), (std::map<int, int>{{0x61, 65}, {102, 70}}));
    // Their ligatures go, and those into them; every other byte stays.
    EXPECT_EQ(without_ligatures_of(configuration, {"a", "f"}),
              "Encoding T1 ;\nC 65 ; N A ;\nH 61 ; N a ;\nO 142 ; N b ;\nD 99 ; N c ;\n"
              "C 67 ; N C ;\nC 102 ; N f ;\nC 70 ; N F ;\nC 28 ; N fi ;\nC 48 ; N zero ;\n");
}

TEST(KurvofontSmallCaps, TheLettersDrawingIsItsCapitalsScaled) {
    // a (97) keeps a part for composites, b (98) none; A (65) and B (66)
    // are drawn. The letters' beginchar lines and titles stay, the
    // capitals' drawings follow scaled after the last character, without
    // their chp lines.
    const std::string mf =
        "mode_setup;\n"
        "beginchar(65,700FX#,700FY#,0FY#);\n\"A\";\nFuF (z1 -- z2);\nchp[65]:=currentpicture;\nendchar;\n"
        "beginchar(97,476FX#,476FY#,0FY#);\n\"a\";\nFuF (z3 -- z4);\nchp[97]:=currentpicture;\nendchar;\n"
        "beginchar(66,600FX#,700FY#,0FY#);\n\"B\";\nFuF (z5 -- z6);\nendchar;\n"
        "beginchar(98,408FX#,476FY#,0FY#);\n\"b\";\nFuF (z7 -- z8);\nendchar;\n"
        "\nligtable 97:\n98 kern -10FX#;\nend.\n";
    // The map sends letter codes to capital codes. 99 → 67 has neither block in the text, so only
    // 2 letters are scaled; "0.6800" is written into the output exactly as given.
    const ScaledCapitalsMf made = with_scaled_capitals_mf(mf, {{97, 65}, {98, 66}, {99, 67}}, "0.6800");
    EXPECT_EQ(made.scaled, 2u);
    // a's block becomes a beginpart block, so chp[97] still exists for composites, while b's block
    // goes. After the last character each letter's beginchar and title follow, then its capital's
    // drawing inside scaledglyph(0.6800) … endscaledglyph, without the capital's chp line. The
    // ligtable stays after them.
    EXPECT_EQ(made.text,
              "mode_setup;\n"
              "beginchar(65,700FX#,700FY#,0FY#);\n\"A\";\nFuF (z1 -- z2);\nchp[65]:=currentpicture;\nendchar;\n"
              "beginpart;\n\"a\";\nFuF (z3 -- z4);\nchp[97]:=currentpicture;\nendpart;\n"
              "beginchar(66,600FX#,700FY#,0FY#);\n\"B\";\nFuF (z5 -- z6);\nendchar;\n"
              "beginchar(97,476FX#,476FY#,0FY#);\n\"a\";\nscaledglyph(0.6800);\nFuF (z1 -- z2);\n"
              "endscaledglyph;\nendchar;\n"
              "beginchar(98,408FX#,476FY#,0FY#);\n\"b\";\nscaledglyph(0.6800);\nFuF (z5 -- z6);\n"
              "endscaledglyph;\nendchar;\n"
              "\nligtable 97:\n98 kern -10FX#;\nend.\n");
}

}  // namespace
