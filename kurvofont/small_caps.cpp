#include "small_caps.h"

#include <cctype>
#include <optional>
#include <sstream>
#include <utility>

#include "text_lines.h"

namespace kurvofont {

namespace {

// The names a font may give the small capital of `glyph`, in the order
// they are tried; none for a glyph that is no lower-case letter.
std::vector<std::string> small_capital_names(const std::string& glyph) {
    if (glyph.empty() || !std::islower(static_cast<unsigned char>(glyph[0]))) return {};
    std::string capitalized = glyph;
    capitalized[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(glyph[0])));
    return {glyph + ".sc", glyph + ".smcp", capitalized + "small"};
}

// Where the glyph name of a code entry ("C code ; N name ;": the word after
// the first "N") stands in `line`; none for other lines.
std::optional<std::pair<std::size_t, std::size_t>> entry_name(const std::string& line) {
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first != "C" && first != "D" && first != "H" && first != "O") return std::nullopt;
    const std::size_t n = line.find(" N ");
    if (n == std::string::npos) return std::nullopt;
    const std::size_t start = n + 3;
    const std::size_t end = line.find(' ', start);
    return std::make_pair(start, (end == std::string::npos ? line.size() : end) - start);
}

}  // namespace

std::string small_capital(const std::string& glyph, const std::set<std::string>& font_glyphs) {
    for (const std::string& name : small_capital_names(glyph))
        if (font_glyphs.count(name) != 0) return name;
    return "";
}

std::string small_capitals_wanted(const std::string& configuration_text) {
    std::string text;
    for (const TextLine& line : split_lines(configuration_text)) {
        const std::string row(line.text);
        if (const auto place = entry_name(row))
            for (const std::string& name : small_capital_names(row.substr(place->first, place->second)))
                text += "C -1 ; N " + name + " ;\n";
    }
    return text;
}

SmallCapsConfiguration small_caps_configuration(const std::string& configuration_text,
                                                const std::set<std::string>& font_glyphs) {
    SmallCapsConfiguration result;
    for (const TextLine& line : split_lines(configuration_text)) {
        std::string text(line.text);
        if (const auto place = entry_name(text)) {
            const std::string small = small_capital(text.substr(place->first, place->second), font_glyphs);
            if (!small.empty()) {
                text.replace(place->first, place->second, small);
                ++result.replaced;
            }
        }
        result.text += text + std::string(line.end);
    }
    return result;
}

}  // namespace kurvofont
