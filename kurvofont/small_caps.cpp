#include "small_caps.h"

#include <cctype>
#include <sstream>

#include "text_lines.h"

namespace kurvofont {

std::string small_capital(const std::string& glyph, const std::set<std::string>& font_glyphs) {
    if (glyph.empty() || !std::islower(static_cast<unsigned char>(glyph[0]))) return "";
    std::string capitalized = glyph;
    capitalized[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(glyph[0])));
    for (const std::string& name : {glyph + ".sc", glyph + ".smcp", capitalized + "small"})
        if (font_glyphs.count(name) != 0) return name;
    return "";
}

SmallCapsConfiguration small_caps_configuration(const std::string& configuration_text,
                                                const std::set<std::string>& font_glyphs) {
    SmallCapsConfiguration result;
    for (const TextLine& line : split_lines(configuration_text)) {
        std::string text(line.text);
        // "C code ; N name ;": the word after the first "N".
        std::istringstream words(text);
        std::string first;
        words >> first;
        if (first == "C" || first == "D" || first == "H" || first == "O") {
            const std::size_t n = text.find(" N ");
            if (n != std::string::npos) {
                const std::size_t start = n + 3;
                const std::size_t end = text.find(' ', start);
                const std::string name = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
                const std::string small = small_capital(name, font_glyphs);
                if (!small.empty()) {
                    text.replace(start, name.size(), small);
                    ++result.replaced;
                }
            }
        }
        result.text += text + std::string(line.end);
    }
    return result;
}

}  // namespace kurvofont
