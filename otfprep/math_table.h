// The OpenType MATH table, read from its raw bytes through SfntView (a cut
// or corrupt table stops the run, naming the file): the constants TeX's
// math parameters come from, the italic corrections of the glyphs, and the
// larger variants and assemblies of the glyphs that grow (vertically or
// horizontally).
#pragma once

#include <array>
#include <map>
#include <optional>
#include <vector>

#include "layout_tables.h"
#include "sfnt_view.h"

namespace otfprep {

// The constants of MathConstants, in the table's order; the first four are
// plain numbers (two percentages and two heights), the others value records.
enum class MathConstant {
    ScriptPercentScaleDown,
    ScriptScriptPercentScaleDown,
    DelimitedSubFormulaMinHeight,
    DisplayOperatorMinHeight,
    MathLeading,
    AxisHeight,
    AccentBaseHeight,
    FlattenedAccentBaseHeight,
    SubscriptShiftDown,
    SubscriptTopMax,
    SubscriptBaselineDropMin,
    SuperscriptShiftUp,
    SuperscriptShiftUpCramped,
    SuperscriptBottomMin,
    SuperscriptBaselineDropMax,
    SubSuperscriptGapMin,
    SuperscriptBottomMaxWithSubscript,
    SpaceAfterScript,
    UpperLimitGapMin,
    UpperLimitBaselineRiseMin,
    LowerLimitGapMin,
    LowerLimitBaselineDropMin,
    StackTopShiftUp,
    StackTopDisplayStyleShiftUp,
    StackBottomShiftDown,
    StackBottomDisplayStyleShiftDown,
    StackGapMin,
    StackDisplayStyleGapMin,
    StretchStackTopShiftUp,
    StretchStackBottomShiftDown,
    StretchStackGapAboveMin,
    StretchStackGapBelowMin,
    FractionNumeratorShiftUp,
    FractionNumeratorDisplayStyleShiftUp,
    FractionDenominatorShiftDown,
    FractionDenominatorDisplayStyleShiftDown,
    FractionNumeratorGapMin,
    FractionNumDisplayStyleGapMin,
    FractionRuleThickness,
    FractionDenominatorGapMin,
    FractionDenomDisplayStyleGapMin,
    SkewedFractionHorizontalGap,
    SkewedFractionVerticalGap,
    OverbarVerticalGap,
    OverbarRuleThickness,
    OverbarExtraAscender,
    UnderbarVerticalGap,
    UnderbarRuleThickness,
    UnderbarExtraDescender,
    RadicalVerticalGap,
    RadicalDisplayStyleVerticalGap,
    RadicalRuleThickness,
    RadicalExtraAscender,
    RadicalKernBeforeDegree,
    RadicalKernAfterDegree,
    RadicalDegreeBottomRaisePercent,
};
constexpr std::size_t kMathConstantCount = 56;

struct MathVariant {
    GlyphId glyph;
    long advance;  // font units, in the direction of growth
};

// A part of an assembly; the parts run from bottom to top (left to right).
struct MathPart {
    GlyphId glyph;
    bool extender;
};

// How a glyph grows: its variants (the glyph itself first, as fonts give
// it), smallest first, and the parts of its assembly (none: it has none).
struct MathConstruction {
    std::vector<MathVariant> variants;
    std::vector<MathPart> parts;
};

struct MathTable {
    std::array<long, kMathConstantCount> constants{};  // font units, percentages
    std::map<GlyphId, long> italic_corrections;         // font units
    std::map<GlyphId, long> top_accent_attachments;     // font units from the left
    std::map<GlyphId, MathConstruction> vertical;
    std::map<GlyphId, MathConstruction> horizontal;

    long constant(MathConstant c) const { return constants[static_cast<std::size_t>(c)]; }
};

// Reads the table (version 1.0); stops with "! <file> is cut or corrupt:
// its MATH table ..." where it is cut or gives an unknown coverage format.
// Device tables (adjustments of hinted sizes) are not applied.
MathTable read_math_table(const SfntView& math);

}  // namespace otfprep
