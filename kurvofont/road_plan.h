// What a run of the road does, decided in one place: which configuration,
// where the codes of afm2tfm's characters come from, whether tfmprep runs
// and which build, and the steps in their order. plan_road decides it from
// facts gathered before (the options, the kind of font file, what its AFM
// and font program say) and does nothing else, so that every road, the
// OpenType one among them, is a plan rather than a set of flags.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "configuration_choice.h"
#include "font_glyphs.h"

namespace kurvofont {

// The kinds of font file, by where the road's listing and AFM come from.
enum class FontInput {
    kType1WithAfm,  // unclasp and glyfop; the AFM given, beside the font or in the TeX installation
    kType1MadeAfm,  // unclasp and glyfop; the AFM made by afmgen as the first step
    kSfnt,          // OpenType or TrueType: otfprep writes the listing and the AFM as the first step
};

// Where the codes of the characters come from: the AFM's; for an AFM that
// encodes no glyph, the font program's /Encoding (the afm configuration) or
// the configuration's (a text configuration: afm2tfm reads the AFM with
// them); kNone: the afm configuration with no code from either, refused.
enum class CodeSource { kAfm, kFontProgram, kConfiguration, kNone };

enum class StepKind { kAfmgen, kOtfprep, kUnclasp, kGlyfop, kKurvo, kMf, kGftopk, kTfmprep, kAfm2tfm };

struct PlannedStep {
    StepKind kind;
    // Why the step, counted on the road, does not run; empty when it runs.
    std::string left_out;
};

struct RoadFacts {
    FontInput input = FontInput::kType1WithAfm;
    std::string config;  // -c; empty: kurvofont chooses
    TfmprepBuild tfmprep = TfmprepBuild::Auto;
    bool no_metrics = false;
    bool slanted = false;  // --slant other than 0
    bool math_layout = false;  // --math sy|ex: otfprep places the glyphs at TeX's codes
    // What the AFM says: the given one's, or that of the first step, which
    // makes it. The steps of a road whose AFM is made do not depend on them,
    // so that they can be counted before it exists.
    ConfigurationChoice choice;  // against the text configuration; read only without -c
    bool afm_has_codes = false;  // a character with a code from 0 to 255
    TfmprepChoice tfmprep_for_afm{'G', std::nullopt};  // choose_tfmprep on the AFM
    bool italic = false;  // ItalicAngle other than 0
    // Whether the font program's /Encoding gives a glyph a code: read where
    // needs_font_program_codes says so (afmgen runs for it).
    bool font_program_has_codes = false;
};

struct RoadPlan {
    FontInput input = FontInput::kType1WithAfm;
    std::string configuration;  // "afm", -c's, or the text configuration
    // The choice kurvofont made, for the console; none with -c, and none
    // when the font goes the text road for want of an encoding.
    std::optional<ConfigurationChoice> choice;
    // Chosen to keep its own encoding, which gives no glyph a code
    // (LibertinusSerifInitials): the text configuration instead.
    bool text_for_want_of_codes = false;
    CodeSource codes = CodeSource::kAfm;
    std::optional<TfmprepChoice> tfmprep;  // none: afm2tfm reads the AFM's copy
    std::vector<PlannedStep> steps;
    // A math font's metrics are looked up with the AFM's widths before the
    // configuration (whose codes they may narrow), else with kurvo's.
    bool math_from_afm_widths = false;
    // The configured glyphs the AFM lacks are made for kurvo (composition.h).
    bool composes_missing_glyphs = false;
    // afmgen's metrics of glyphs the font program has and the AFM leaves
    // out; otfprep's AFM lists every glyph of its listing.
    bool program_metrics_from_afmgen = false;
    bool italic_corrections = false;  // kurvo -i
};

// True when the plan needs RoadFacts::font_program_has_codes: a Type 1
// font with an AFM that encodes no glyph, which would keep its own encoding.
bool needs_font_program_codes(const RoadFacts& facts);

RoadPlan plan_road(const RoadFacts& facts);

// The step's name on the console and in the logs.
const char* step_name(StepKind kind);

}  // namespace kurvofont
