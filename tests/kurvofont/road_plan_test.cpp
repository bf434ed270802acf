// The road's plan: which configuration, where the codes come from, which
// tfmprep build, and the steps in their order, for each kind of font and
// the options that change them. The facts stand for real fonts: URW's
// NimbusRoman (a text font with an AFM) and Dingbats (a symbol font),
// Chivo (its /Encoding all .notdef, so that afmgen's AFM encodes no glyph),
// LibertinusSerifInitials (chosen for its own encoding, of which it has
// none), and OpenType fonts through otfprep.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "road_plan.h"

using namespace kurvofont;

namespace {

// The two configuration choices the rows draw on differ in their first and last flags; with no -c
// and no math layout, a kSymbolFont whose AFM has codes plans the afm configuration, and a
// kTextFont plans textext.
const ConfigurationChoice kTextFont{false, 124, 128, false};
const ConfigurationChoice kSymbolFont{true, 1, 128, true};
// Each TfmprepChoice is the tfmprep build the AFM calls for, and its letter is what
// plan.tfmprep->build reports: the rows named for a grave at 96 expect build A, and the rest
// expect G.
const TfmprepChoice kGraveAt96{'A', 96};
const TfmprepChoice kGraveAt193{'G', 193};

// Sets only the four facts every row needs; every other field keeps what RoadFacts starts with, so
// a row built by facts() alone reads as a font given no option.
RoadFacts facts(FontInput input, const ConfigurationChoice& choice, bool afm_has_codes,
                const TfmprepChoice& tfmprep = kGraveAt193) {
    RoadFacts f;
    f.input = input;
    f.choice = choice;
    f.afm_has_codes = afm_has_codes;
    f.tfmprep_for_afm = tfmprep;
    return f;
}

// Each helper takes the facts by value and returns the changed copy, so they nest around facts():
// with_tfmprep(facts(...), TfmprepBuild::A) is a text font given --tfmprep A.
RoadFacts with_config(RoadFacts f, const std::string& config) {
    f.config = config;
    return f;
}

RoadFacts with_tfmprep(RoadFacts f, TfmprepBuild build) {
    f.tfmprep = build;
    return f;
}

// Marks the font program's /Encoding as holding codes, which is the source a symbol font falls
// back to when its AFM gives none.
RoadFacts with_program_codes(RoadFacts f) {
    f.font_program_has_codes = true;
    return f;
}

// A math layout picks the configuration from the option alone: the last row plans afm for facts
// that are otherwise a text font's.
RoadFacts with_math_layout(RoadFacts f) {
    f.math_layout = true;
    return f;
}

// With --no-metrics the plan ends at gftopk, with neither tfmprep nor afm2tfm counted.
RoadFacts without_metrics(RoadFacts f) {
    f.no_metrics = true;
    return f;
}

// The steps as the console counts them; a step left out in brackets.
std::string shown_steps(const RoadPlan& plan) {
    // Joins the step names with single spaces and brackets each step whose left_out reason is
    // non-empty, so "otfprep kurvo mf gftopk (tfmprep) afm2tfm" shows a skipped tfmprep; a step
    // the plan never counts is simply absent.
    std::string text;
    for (const PlannedStep& s : plan.steps) {
        const std::string name = step_name(s.kind);
        text += (text.empty() ? "" : " ") + (s.left_out.empty() ? name : "(" + name + ")");
    }
    return text;
}

// One row of the table: the facts given, then everything the plan must hold for them.
struct PlanCase {
    const char* what;
    RoadFacts facts;
    std::string configuration;
    CodeSource codes;
    char tfmprep;  // the build, or 0 for none
    std::string steps;
    // Compared with plan.choice.has_value(): false in every row where -c or a math layout picks
    // the configuration, and in the rows that fall back to textext for want of codes.
    bool choice_shown;
    // True only where a font that would keep its own encoding finds no codes anywhere and is
    // planned as textext instead.
    bool text_for_want_of_codes;
};

// The steps before the metric steps: a given AFM starts at unclasp, afmgen's AFM puts afmgen in
// front, and an OpenType font goes through otfprep and skips unclasp and glyfop.
const std::string kType1Steps = "unclasp glyfop kurvo mf gftopk";
const std::string kAfmgenSteps = "afmgen unclasp glyfop kurvo mf gftopk";
const std::string kOtfprepSteps = "otfprep kurvo mf gftopk";

// The rows tell an absent tfmprep from a bracketed one: for afmgen's and otfprep's AFM the step is
// dropped only where the options alone settle it (-c afm, a math layout, --no-metrics), and
// otherwise it is counted and then left out.
TEST(RoadPlan, EachKindOfFontAndOption) {
    const FontInput given = FontInput::kType1WithAfm, made = FontInput::kType1MadeAfm, sfnt = FontInput::kSfnt;
    const PlanCase cases[] = {
        {"text font with its AFM", facts(given, kTextFont, true), "textext", CodeSource::kAfm, 'G',
         kType1Steps + " tfmprep afm2tfm", true, false},
        {"grave at 96: tfmprepA", facts(given, kTextFont, true, kGraveAt96), "textext", CodeSource::kAfm, 'A',
         kType1Steps + " tfmprep afm2tfm", true, false},
        {"--tfmprep A over the AFM's G", with_tfmprep(facts(given, kTextFont, true), TfmprepBuild::A), "textext",
         CodeSource::kAfm, 'A', kType1Steps + " tfmprep afm2tfm", true, false},
        {"-c cork", with_config(facts(given, kTextFont, true), "cork"), "cork", CodeSource::kAfm, 'G',
         kType1Steps + " tfmprep afm2tfm", false, false},
        {"a user configuration", with_config(facts(given, kSymbolFont, true), "/home/u/mine.cfg"),
         "/home/u/mine.cfg", CodeSource::kAfm, 'G', kType1Steps + " tfmprep afm2tfm", false, false},
        {"-c afm on a text font", with_config(facts(given, kTextFont, true), "afm"), "afm", CodeSource::kAfm, 0,
         kType1Steps + " afm2tfm", false, false},
        {"symbol font (Dingbats) keeps its encoding", facts(given, kSymbolFont, true), "afm", CodeSource::kAfm, 0,
         kType1Steps + " afm2tfm", true, false},
        {"symbol font with --tfmprep G", with_tfmprep(facts(given, kSymbolFont, true), TfmprepBuild::G), "afm",
         CodeSource::kAfm, 'G', kType1Steps + " tfmprep afm2tfm", true, false},
        {"symbol font whose AFM has no codes: the /Encoding's",
         with_program_codes(facts(given, kSymbolFont, false)), "afm", CodeSource::kFontProgram, 0,
         kType1Steps + " afm2tfm", true, false},
        {"-c afm with no code anywhere: refused", with_config(facts(given, kTextFont, false), "afm"), "afm",
         CodeSource::kNone, 0, kType1Steps + " afm2tfm", false, false},
        {"Chivo with an AFM of no codes", facts(given, kTextFont, false), "textext", CodeSource::kConfiguration, 0,
         kType1Steps + " (tfmprep) afm2tfm", true, false},
        {"Chivo, afmgen's AFM", facts(made, kTextFont, false), "textext", CodeSource::kConfiguration, 0,
         kAfmgenSteps + " (tfmprep) afm2tfm", true, false},
        {"Chivo, afmgen's AFM, --tfmprep G", with_tfmprep(facts(made, kTextFont, false), TfmprepBuild::G),
         "textext", CodeSource::kAfm, 'G', kAfmgenSteps + " tfmprep afm2tfm", true, false},
        {"Chivo, afmgen's AFM, -c afm: refused", with_config(facts(made, kTextFont, false), "afm"), "afm",
         CodeSource::kNone, 0, kAfmgenSteps + " afm2tfm", false, false},
        {"LibertinusSerifInitials with an AFM of no codes", facts(given, kSymbolFont, false), "textext",
         CodeSource::kConfiguration, 0, kType1Steps + " afm2tfm", false, true},
        {"LibertinusSerifInitials, afmgen's AFM", facts(made, kSymbolFont, false), "textext",
         CodeSource::kConfiguration, 0, kAfmgenSteps + " (tfmprep) afm2tfm", false, true},
        {"symbol font, afmgen's AFM", facts(made, kSymbolFont, true), "afm", CodeSource::kAfm, 0,
         kAfmgenSteps + " (tfmprep) afm2tfm", true, false},
        {"afmgen's AFM, --no-metrics", without_metrics(facts(made, kTextFont, true)), "textext", CodeSource::kAfm, 0,
         kAfmgenSteps, true, false},
        {"OpenType text font", facts(sfnt, kTextFont, true), "textext", CodeSource::kAfm, 'G',
         kOtfprepSteps + " tfmprep afm2tfm", true, false},
        {"OpenType text font, grave at 96", facts(sfnt, kTextFont, true, kGraveAt96), "textext", CodeSource::kAfm,
         'A', kOtfprepSteps + " tfmprep afm2tfm", true, false},
        {"OpenType symbol font", facts(sfnt, kSymbolFont, true), "afm", CodeSource::kAfm, 0,
         kOtfprepSteps + " (tfmprep) afm2tfm", true, false},
        {"OpenType font, -c afm", with_config(facts(sfnt, kTextFont, true), "afm"), "afm", CodeSource::kAfm, 0,
         kOtfprepSteps + " afm2tfm", false, false},
        {"OpenType font of no codes (Chivo's .otf)", facts(sfnt, kTextFont, false), "textext",
         CodeSource::kConfiguration, 0, kOtfprepSteps + " (tfmprep) afm2tfm", true, false},
        {"OpenType LibertinusSerifInitials", facts(sfnt, kSymbolFont, false), "textext", CodeSource::kConfiguration,
         0, kOtfprepSteps + " (tfmprep) afm2tfm", false, true},
        {"OpenType font, --no-metrics", without_metrics(facts(sfnt, kTextFont, true)), "textext", CodeSource::kAfm,
         0, kOtfprepSteps, true, false},
        // Its AFM looks like a text font's (Latin Modern Math): the layout
        // decides, before the AFM exists.
        {"OpenType math font, --math sy", with_math_layout(facts(sfnt, kTextFont, true)), "afm", CodeSource::kAfm,
         0, kOtfprepSteps + " afm2tfm", false, false},
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.what);
        // plan_road gets only the row's facts; each expected field is compared, and then three
        // flags are checked against rules derived from the row's own expectations.
        const RoadPlan plan = plan_road(c.facts);
        EXPECT_EQ(plan.input, c.facts.input);
        EXPECT_EQ(plan.configuration, c.configuration);
        EXPECT_EQ(plan.codes, c.codes);
        // An empty plan.tfmprep compares as 0, the row's mark for no build; the bracketed rows
        // also expect 0, so a step that is left out reports no build.
        EXPECT_EQ(plan.tfmprep ? plan.tfmprep->build : 0, c.tfmprep);
        EXPECT_EQ(shown_steps(plan), c.steps);
        EXPECT_EQ(plan.choice.has_value(), c.choice_shown);
        EXPECT_EQ(plan.text_for_want_of_codes, c.text_for_want_of_codes);
        // Glyphs are composed for text configurations only, and math metrics
        // taken with the AFM's widths where the AFM's codes stay.
        EXPECT_EQ(plan.composes_missing_glyphs, c.configuration != "afm");
        // So the symbol font whose codes come from its /Encoding keeps the afm configuration but
        // takes no math metrics from the AFM's widths.
        EXPECT_EQ(plan.math_from_afm_widths, c.configuration == "afm" && c.codes == CodeSource::kAfm);
        // afmgen supplies the program's metrics for both Type 1 inputs, even where the AFM was
        // given, and never for an OpenType font.
        EXPECT_EQ(plan.program_metrics_from_afmgen, c.facts.input != FontInput::kSfnt);
    }
}

// The console says why tfmprep is left out.
TEST(RoadPlan, TfmprepLeftOutSaysWhy) {
    // Returns the reason the first tfmprep step is left out: empty when the step runs, and a text
    // of its own when the plan has no such step, so an absent step can never pass for a running
    // one.
    const auto tfmprep_step = [](const RoadPlan& plan) {
        for (const PlannedStep& s : plan.steps)
            if (s.kind == StepKind::kTfmprep) return s.left_out;
        return std::string("no tfmprep step");
    };
    EXPECT_EQ(tfmprep_step(plan_road(facts(FontInput::kType1MadeAfm, kTextFont, false))),
              "the AFM gives no glyph a code, and afm2tfm reads it with the configuration's codes");
    EXPECT_EQ(tfmprep_step(plan_road(facts(FontInput::kSfnt, kSymbolFont, true))),
              "the font keeps its own encoding, and afm2tfm reads its AFM");
    // A given AFM with codes on a text font runs tfmprep, so no reason is given.
    EXPECT_EQ(tfmprep_step(plan_road(facts(FontInput::kType1WithAfm, kTextFont, true))), "");
}

// The road counts the steps of a font without an AFM before the first step
// makes it, from the options alone: whatever the AFM then says, the plan's
// steps are those.
TEST(RoadPlan, StepsOfAMadeAfmDoNotDependOnIt) {
    // Only the kinds are compared, so whether a step ends up bracketed may still depend on the
    // AFM.
    const auto kinds = [](const RoadPlan& plan) {
        std::vector<StepKind> k;
        for (const PlannedStep& s : plan.steps) k.push_back(s.kind);
        return k;
    };
    // Every combination of the options known before the AFM, for both inputs whose AFM is made by
    // a step.
    for (FontInput input : {FontInput::kType1MadeAfm, FontInput::kSfnt})
        for (const char* config : {"", "afm", "cork"})
            for (TfmprepBuild build : {TfmprepBuild::Auto, TfmprepBuild::A, TfmprepBuild::G})
                for (bool no_metrics : {false, true}) {
                    RoadFacts options;
                    options.input = input;
                    options.config = config;
                    options.tfmprep = build;
                    options.no_metrics = no_metrics;
                    // The steps counted with the AFM facts left as RoadFacts starts them; each
                    // combination of those facts below must give the same kinds.
                    const std::vector<StepKind> counted = kinds(plan_road(options));
                    for (const ConfigurationChoice& choice : {kTextFont, kSymbolFont})
                        for (bool has_codes : {false, true})
                            for (const TfmprepChoice& grave : {kGraveAt96, kGraveAt193}) {
                                RoadFacts f = options;
                                f.choice = choice;
                                f.afm_has_codes = has_codes;
                                f.tfmprep_for_afm = grave;
                                SCOPED_TRACE(std::string(config) + (has_codes ? " codes" : " no codes"));
                                EXPECT_EQ(kinds(plan_road(f)), counted);
                            }
                }
}

// afmgen runs for the /Encoding only where its codes can count: a Type 1
// font with an AFM of no codes that would keep its own encoding.
TEST(RoadPlan, FontProgramCodesAreReadOnlyWhereTheyCount) {
    // True for a given AFM without codes whose encoding would be kept: a symbol font with no -c,
    // or -c afm on any font.
    EXPECT_TRUE(needs_font_program_codes(facts(FontInput::kType1WithAfm, kSymbolFont, false)));
    EXPECT_TRUE(needs_font_program_codes(with_config(facts(FontInput::kType1WithAfm, kTextFont, false), "afm")));
    // False where a text configuration supplies the codes, where the AFM has codes of its own,
    // where -c names another configuration, and for the inputs whose AFM comes from afmgen or
    // otfprep.
    EXPECT_FALSE(needs_font_program_codes(facts(FontInput::kType1WithAfm, kTextFont, false)));
    EXPECT_FALSE(needs_font_program_codes(facts(FontInput::kType1WithAfm, kSymbolFont, true)));
    EXPECT_FALSE(needs_font_program_codes(with_config(facts(FontInput::kType1WithAfm, kSymbolFont, false), "cork")));
    EXPECT_FALSE(needs_font_program_codes(facts(FontInput::kType1MadeAfm, kSymbolFont, false)));
    EXPECT_FALSE(needs_font_program_codes(facts(FontInput::kSfnt, kSymbolFont, false)));
}

// Italic or slanted each turns on italic corrections by itself; an upright font gets none.
TEST(RoadPlan, ItalicCorrectionsForSlantedFonts) {
    RoadFacts upright = facts(FontInput::kType1WithAfm, kTextFont, true);
    EXPECT_FALSE(plan_road(upright).italic_corrections);
    RoadFacts italic = upright;
    italic.italic = true;
    EXPECT_TRUE(plan_road(italic).italic_corrections);
    RoadFacts slanted = upright;
    slanted.slanted = true;
    EXPECT_TRUE(plan_road(slanted).italic_corrections);
}

}  // namespace
