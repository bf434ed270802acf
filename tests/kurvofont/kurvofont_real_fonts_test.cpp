// kurvofont on a font of fonts-urw-base35: the glyphs that the standard
// configurations give codes and the font lacks (checked against the AFM:
// NimbusRoman-Regular has no Omega, no dotlessj, and none of the five
// special names of the T1 encoding).
#include <gtest/gtest.h>

#include "cli_runner.h"

using kit_test::run_program;
using kit_test::Scratch;

namespace {

const std::string kFont = "/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.t1";

std::string summary_end(const std::string& out) { return out.substr(out.find("\nkurvofont: ") + 1); }

TEST(KurvofontRealFonts, TheSummaryNamesTheConfiguredGlyphsTheFontLacks) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"textext",
         "kurvofont: 126 of 128 configured glyphs converted; the font lacks 2:\n"
         "    Omega, dotlessj.\n"},
        {"cork",
         "kurvofont: 250 of 256 configured glyphs converted; the font lacks 6:\n"
         "    compwordmark, perthousandzero, dotlessj, visiblespace, hyphenchar, SS.\n"},
    };
    for (const auto& [config, report] : cases) {
        Scratch scratch;
        const auto r = run_program("kurvofont", {"-q", "--no-metrics", "-c", config, "-o", "out", kFont}, "",
                                   scratch.dir());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(summary_end(r.out), report) << config;
    }
}

}  // namespace
