/*
 * Checks --mode and --mag against what METAFONT itself says about a mode. mode_question builds an
 * mf command line that prints one marked line with pixels_per_inch, aspect_ratio and fontmaking,
 * but only for a known mode; read_mode_answer finds that line in mf's terminal text.
 * check_mode_and_magnification turns those facts and the parsed magnification into a UsageError
 * when the mode is unknown, makes no font, or lands outside the usable resolutions, and it
 * suggests a mag range that fits. number formats every figure shown in these messages.
 */
#include "metafont_mode.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "road_error.h"
#include "text_lines.h"

namespace kurvofont {

namespace {

// Marks the one terminal line that carries the answer; the trailing space separates the mark from
// the numbers.
const std::string kAnswerMark = "kurvofont-mode ";

// A resolution or magnification as the messages show it, to four digits,
// rounded up or down so that a bound shown stays within the range.
std::string number(double value, double (*rounding)(double) = std::round) {
    // scale brings the value to four significant digits. For 600, floor(log10) is 2, so scale is
    // 10 and one decimal is printed: "600.0", trimmed to "600". For 1.2, scale is 1000: "1.200",
    // trimmed to "1.2". For 16000, scale is 0.1 and no decimals are printed.
    const double scale = std::pow(10.0, 3 - std::floor(std::log10(value)));
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", scale > 1 ? static_cast<int>(std::log10(scale) + 0.5) : 0,
                  rounding(value * scale) / scale);
    std::string shown = text;
    // Zeros are trimmed only after a decimal point, so 16000 keeps its zeros.
    if (shown.find('.') != std::string::npos) {
        while (shown.back() == '0') shown.pop_back();
        if (shown.back() == '.') shown.pop_back();
    }
    return shown;
}

}  // namespace

// mag:=1 makes mf report the resolution at mag 1, which check_mode_and_magnification then scales
// by --mag itself. For an unknown or non-numbered mode nothing is printed, and read_mode_answer
// then finds no answer.
std::string mode_question(const std::string& mode) {
    // A mode is a variable whose value numbers one of the mode_def's; an
    // unknown name stays unknown (mode_setup would fall back to proof).
    return "\\nonstopmode; mode=" + mode +
           "; if known mode: if (mode=round mode) and (mode>=1) and (mode<=number_of_modes): mag:=1; mode_setup; "
           "message \"" + kAnswerMark + "\" & decimal pixels_per_inch & \" \" & decimal aspect_ratio & \" \" & "
           "decimal fontmaking; fi fi end.";
}

std::optional<ModeFacts> read_mode_answer(const std::string& terminal_text) {
    for (const TextLine& line : split_lines(terminal_text)) {
        // Lines before the marked one are mf's own output and are skipped; only the first marked
        // line counts.
        if (line.text.substr(0, kAnswerMark.size()) != kAnswerMark) continue;
        const std::string numbers(line.text.substr(kAnswerMark.size()));
        double resolution = 0, aspect = 0, fontmaking = 0;
        // A marked line without three numbers counts as no answer; the search does not move on to
        // a later line.
        if (std::sscanf(numbers.c_str(), "%lf %lf %lf", &resolution, &aspect, &fontmaking) != 3) return std::nullopt;
        return ModeFacts{resolution, aspect, fontmaking > 0};
    }
    return std::nullopt;
}

double magnification_value(const std::string& mag) {
    const std::string step_open = "magstep(";
    // magstep(2) gives 1.2 squared, 1.44, because strtod stops at the closing parenthesis. Any
    // other text is read as a plain decimal, and text with no leading number gives 0.
    if (mag.compare(0, step_open.size(), step_open) == 0)
        return std::pow(1.2, std::strtod(mag.c_str() + step_open.size(), nullptr));
    return std::strtod(mag.c_str(), nullptr);
}

void check_mode_and_magnification(const std::string& mode, const std::string& mag,
                                  const std::optional<ModeFacts>& facts, const std::string& modes_file) {
    if (!facts)
        throw UsageError("argument --mode: METAFONT knows no mode '" + mode + "' (its modes are defined in " +
                         (modes_file.empty() ? std::string("modes.mf of the TeX installation") : modes_file) +
                         "; ljfour is 600 dpi, cx 300, and localfont the installation's own printer)");
    if (!facts->makes_font)
        throw UsageError("argument --mode: " + mode +
                         " is a proof mode of METAFONT, which makes no TFM and no font; choose a printer's mode "
                         "such as ljfour (600 dpi)");
    const double scale = magnification_value(mag);
    // The resolutions at mag 1, horizontal and vertical.
    const double wide = facts->pixels_per_inch, tall = facts->pixels_per_inch * facts->aspect_ratio;
    // The smaller and larger of the two resolutions are checked, so a mode whose aspect ratio is
    // not 1 must fit in both directions.
    const double low = std::min(wide, tall), high = std::max(wide, tall);
    if (low * scale >= kLowestResolution && high * scale <= kHighestResolution) return;
    // For example, ljfour at 600 dpi with mag 40 makes 24000 dpi, which is above the limit. The
    // upper mag shown is 16000/600 rounded down, 26.66. The lower bound is rounded up, so both
    // shown bounds stay inside the range.
    std::string made = number(wide * scale) + " dpi";
    if (tall != wide) made += " by " + number(tall * scale);
    throw UsageError("argument --mag: mode " + mode + " at mag " + mag + " makes " + made +
                     "; a usable font takes " + number(kLowestResolution) + " to " + number(kHighestResolution) +
                     " dpi (" +
                     (low * scale < kLowestResolution ? "below, the glyphs come out empty"
                                                      : "above, METAFONT's numbers cannot hold the outlines") +
                     "): with " + mode + ", a mag from " + number(kLowestResolution / low, std::ceil) + " to " +
                     number(kHighestResolution / high, std::floor));
}

std::string outlines_too_large_note(double resolution) {
    // 4096 pixels at `resolution` dpi, in ems of the 10 pt design size.
    const double ems = 4096 / resolution * 72.27 / 10;
    return "METAFONT's numbers stay below 4096: at " + number(resolution) + " dpi they hold outlines up to " +
           number(ems, std::floor) + " em of the 10 pt design size; a smaller --mag makes the font's fit";
}

}  // namespace kurvofont
