#include "road_plan.h"

namespace kurvofont {

namespace {

// -c, or the choice for the font from its AFM.
// The configuration the options decide, or "" where the AFM decides: -c,
// or for an OpenType math font placed in TeX's layout (whose AFM gives
// every glyph its code there) afm.
std::string configuration_of_options(const RoadFacts& facts) {
    if (!facts.config.empty()) return facts.config;
    return facts.math_layout ? "afm" : "";
}

std::string first_configuration(const RoadFacts& facts) {
    const std::string given = configuration_of_options(facts);
    if (!given.empty()) return given;
    return facts.choice.own_encoding ? "afm" : kTextConfiguration;
}

}  // namespace

bool needs_font_program_codes(const RoadFacts& facts) {
    return facts.input == FontInput::kType1WithAfm && !facts.afm_has_codes && first_configuration(facts) == "afm";
}

RoadPlan plan_road(const RoadFacts& facts) {
    RoadPlan plan;
    plan.input = facts.input;
    plan.configuration = first_configuration(facts);
    if (configuration_of_options(facts).empty()) plan.choice = facts.choice;
    const bool afm_made = facts.input != FontInput::kType1WithAfm;
    // tfmprep's moves are made for text encodings; a font kept in its own
    // encoding goes to afm2tfm as it is, unless --tfmprep names a build.
    bool runs_tfmprep = !facts.no_metrics && (plan.configuration != "afm" || facts.tfmprep != TfmprepBuild::Auto);
    // A made AFM is counted for before it exists: tfmprep whenever it may run.
    const bool counts_tfmprep =
        afm_made ? !facts.no_metrics && (configuration_of_options(facts) != "afm" || facts.tfmprep != TfmprepBuild::Auto)
                 : runs_tfmprep;

    if (plan.configuration == "afm" && !facts.afm_has_codes) {
        // An AFM that gives no glyph a code leaves the afm configuration the
        // font program's /Encoding; afmgen's and otfprep's AFM are already
        // the font program's.
        if (needs_font_program_codes(facts) && facts.font_program_has_codes) {
            plan.codes = CodeSource::kFontProgram;
        } else if (configuration_of_options(facts).empty()) {
            // Chosen, not asked for: a font with an encoding of none of its
            // own goes the text road.
            plan.configuration = kTextConfiguration;
            plan.choice.reset();
            plan.text_for_want_of_codes = true;
        } else {
            plan.codes = CodeSource::kNone;
        }
    }
    // tfmprep moves glyphs from their AFM codes; an AFM that gives none (a
    // font whose /Encoding is all .notdef, Chivo's) leaves afm2tfm no
    // character. afm2tfm then reads the AFM with the configuration's codes,
    // so that both TFM files hold the same glyph at a code.
    if (plan.configuration != "afm" && !facts.afm_has_codes && !facts.no_metrics &&
        facts.tfmprep == TfmprepBuild::Auto) {
        plan.codes = CodeSource::kConfiguration;
        runs_tfmprep = false;
    }
    if (runs_tfmprep)
        plan.tfmprep = facts.tfmprep == TfmprepBuild::Auto
                           ? facts.tfmprep_for_afm
                           : TfmprepChoice{facts.tfmprep == TfmprepBuild::A ? 'A' : 'G', std::nullopt};

    if (facts.input == FontInput::kType1MadeAfm) plan.steps.push_back({StepKind::kAfmgen, ""});
    if (facts.input == FontInput::kSfnt) plan.steps.push_back({StepKind::kOtfprep, ""});
    if (facts.input != FontInput::kSfnt) {
        plan.steps.push_back({StepKind::kUnclasp, ""});
        plan.steps.push_back({StepKind::kGlyfop, ""});
    }
    for (StepKind kind : {StepKind::kKurvo, StepKind::kMf, StepKind::kGftopk}) plan.steps.push_back({kind, ""});
    if (counts_tfmprep) {
        std::string left_out;
        if (!runs_tfmprep)
            left_out = plan.codes == CodeSource::kConfiguration
                           ? "the AFM gives no glyph a code, and afm2tfm reads it with the configuration's codes"
                           : "the font keeps its own encoding, and afm2tfm reads its AFM";
        plan.steps.push_back({StepKind::kTfmprep, left_out});
    }
    if (!facts.no_metrics) plan.steps.push_back({StepKind::kAfm2tfm, ""});

    plan.math_from_afm_widths = plan.configuration == "afm" && plan.codes == CodeSource::kAfm;
    plan.composes_missing_glyphs = plan.configuration != "afm";
    plan.program_metrics_from_afmgen = facts.input != FontInput::kSfnt;
    plan.italic_corrections = facts.italic || facts.slanted;
    return plan;
}

const char* step_name(StepKind kind) {
    switch (kind) {
        case StepKind::kAfmgen: return "afmgen";
        case StepKind::kOtfprep: return "otfprep";
        case StepKind::kUnclasp: return "unclasp";
        case StepKind::kGlyfop: return "glyfop";
        case StepKind::kKurvo: return "kurvo";
        case StepKind::kMf: return "mf";
        case StepKind::kGftopk: return "gftopk";
        case StepKind::kTfmprep: return "tfmprep";
        case StepKind::kAfm2tfm: return "afm2tfm";
    }
    return "";
}

}  // namespace kurvofont
