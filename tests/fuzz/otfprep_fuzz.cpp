// otfprep's conversion of one font file held in memory: the sfnt directory,
// FreeType's outlines, the kit's reader of the name, GSUB, GPOS and kern
// tables; once as it stands, once with two features asked for, and in
// TeX's two math layouts (the reader of the MATH table).
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "otfprep_main.h"
#include "program_stop.h"

int fuzz_otfprep(const uint8_t* data, std::size_t size) {
    enum class Run { kPlain, kFeatures, kMathSymbols, kMathExtension };
    for (const Run run : {Run::kPlain, Run::kFeatures, Run::kMathSymbols, Run::kMathExtension}) {
        otfprep::ConversionRequest request;
        request.font_file = "font.otf";
        request.font_data.assign(reinterpret_cast<const char*>(data), size);
        if (run == Run::kFeatures) request.features = {"smcp", "onum"};
        if (run == Run::kMathSymbols) request.math_layout = otfprep::MathLayout::kSymbols;
        if (run == Run::kMathExtension) request.math_layout = otfprep::MathLayout::kExtension;
        try {
            const otfprep::Conversion conversion = otfprep::convert_font(request);
            // A listing that kurvo takes for complete ends so.
            if (conversion.listing.text().find("mark currentfile closefile\n") == std::string::npos) std::abort();
        } catch (const ProgramStop& stop) {
            if (stop.status() != 1) std::abort();  // fatal stops end with status 1
        }
    }
    return 0;
}
