// What METAFONT makes of --mode and --mag before the road runs: whether it
// knows the mode, whether the mode makes a font at all (proof and smoke make
// no TFM), and whether the resolution falls where METAFONT and gftopk make
// a usable font. METAFONT itself is asked, since its base file holds the
// modes (modes.mf, with aliases such as localfont and CanonCX).
#pragma once

#include <optional>
#include <string>

#include "child_process.h"

namespace kurvofont {

// The resolutions that make a usable font, in dots per inch, horizontal and
// vertical. Below 30 dpi the glyphs of a 10 pt font come out empty
// (NimbusRoman-Regular with textext: 22 of 127 at 30 dpi, 62 at 20, 100 at
// 12, all at 1); the lowest mode of modes.mf has 44 dpi. Above 16,000 dpi
// an outline of 1.85 em of the 10 pt design size reaches 4096 pixels,
// beyond METAFONT's numbers ("Value is too large"; NimbusRoman fails above
// 29,400 dpi, cmex10 above 9,600, and pixels_per_inch*mag overflows at
// 32,768); the highest mode has 4,000 dpi.
constexpr double kLowestResolution = 30;
constexpr double kHighestResolution = 16000;

struct ModeFacts {
    double pixels_per_inch;  // at mag 1
    double aspect_ratio;     // vertical over horizontal resolution
    bool makes_font;         // fontmaking > 0: TFM and GF
};

// The mf command line that asks for the facts of `mode` (a letter, then
// letters and digits) and says them on the terminal.
std::string mode_question(const std::string& mode);

// The facts in mf's terminal text; none when METAFONT knows no such mode.
std::optional<ModeFacts> read_mode_answer(const std::string& terminal_text);

// The value of a magnification that is_magnification accepts: a decimal
// number, or magstep(n), 1.2 to the power n.
double magnification_value(const std::string& mag);

// Throws a UsageError when METAFONT knows no mode `mode`, when the mode
// makes no font, or when its resolution at `mag` lies outside the usable
// range. `facts` is what mf answered; `modes_file` where the modes are
// defined (modes.mf as kpsewhich finds it), or empty.
void check_mode_and_magnification(const std::string& mode, const std::string& mag,
                                  const std::optional<ModeFacts>& facts, const std::string& modes_file);

// What mf's "Value is too large" means at `resolution` dpi: the outlines
// reach beyond the 4096 pixels of METAFONT's numbers, and how far that is.
std::string outlines_too_large_note(double resolution);

}  // namespace kurvofont
