// otfprep's conversion of one font file held in memory: the sfnt directory,
// FreeType's outlines, the kit's reader of the name, GSUB, GPOS and kern
// tables; as it stands, with two features asked for, listing only the
// glyphs of a small configuration (which reads the glyphs it does not list
// by their bounds: the CFF charstring reader), and in TeX's two math
// layouts (the reader of the MATH table). The font's box holds the glyphs
// written: listing fewer glyphs may only make it smaller.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "fuzz_support.h"
#include "otfprep_main.h"
#include "program_stop.h"

namespace {

enum class Run { kEveryGlyph, kFeatures, kConfigured, kMathSymbols, kMathExtension };

using Box = std::array<long, 4>;

// The AFM's FontBBox, or nothing for a refused font.
std::optional<Box> convert(const uint8_t* data, std::size_t size, Run run) {
    otfprep::ConversionRequest request;
    request.font_file = "font.otf";
    request.font_data = std::string_view(reinterpret_cast<const char*>(data), size);
    if (run == Run::kFeatures) request.features = {"smcp", "onum"};
    if (run == Run::kConfigured) {
        request.configured_names = std::vector<std::string>{"A", "a", "ff", "Aacute", "fi"};
        request.configuration_files = {"fuzz.cfg"};
    }
    if (run == Run::kMathSymbols) request.math_layout = otfprep::MathLayout::kSymbols;
    if (run == Run::kMathExtension) request.math_layout = otfprep::MathLayout::kExtension;
    try {
        const otfprep::Conversion conversion = otfprep::convert_font(request);
        // A listing that kurvo takes for complete ends so.
        if (conversion.listing.text().find("mark currentfile closefile\n") == std::string::npos) std::abort();
        const std::size_t at = conversion.afm.find("\nFontBBox ");
        if (at == std::string::npos) std::abort();
        Box box;
        if (std::sscanf(conversion.afm.c_str() + at, "\nFontBBox %ld %ld %ld %ld", &box[0], &box[1], &box[2], &box[3]) != 4)
            std::abort();
        return box;
    } catch (const ProgramStop& stop) {
        if (stop.status() != 1) std::abort();  // fatal stops end with status 1
    }
    return std::nullopt;
}

}  // namespace

int fuzz_otfprep(const uint8_t* data, std::size_t size) {
    const std::optional<Box> every_glyph = convert(data, size, Run::kEveryGlyph);
    convert(data, size, Run::kFeatures);
    const std::optional<Box> configured = convert(data, size, Run::kConfigured);
    if (every_glyph && configured &&
        ((*configured)[0] < (*every_glyph)[0] || (*configured)[1] < (*every_glyph)[1] ||
         (*configured)[2] > (*every_glyph)[2] || (*configured)[3] > (*every_glyph)[3]))
        std::abort();
    convert(data, size, Run::kMathSymbols);
    convert(data, size, Run::kMathExtension);
    return 0;
}
