/*
 * Finds the line spans of characters, and of the filled contours inside them, in METAFONT text, by
 * exact line prefixes and terminators. Both functions return indexes into the same vector of
 * lines, so the lines must not change between the calls.
 */
#include "mf_characters.h"

#include <cstdlib>

namespace kurvofont {

std::map<int, MfCharacter> metafont_characters(const std::vector<TextLine>& lines) {
    std::map<int, MfCharacter> characters;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view text = lines[i].text;
        if (text.rfind("beginchar(", 0) != 0) continue;
        // atoi reads the code that follows "beginchar(" and stops at the first comma; a later
        // block with the same code replaces the earlier entry.
        const int code = std::atoi(std::string(text.substr(10)).c_str());
        std::size_t end = i;
        while (end < lines.size() && lines[end].text != "endchar;") ++end;
        if (end == lines.size()) break;
        // A character is titled only when a line follows beginchar inside the block and that line
        // starts with a double quote.
        characters[code] = MfCharacter{i, end, i + 1 < end && lines[i + 1].text.rfind('"', 0) == 0};
        i = end;
    }
    return characters;
}

std::vector<std::pair<std::size_t, std::size_t>> filled_contours(const std::vector<TextLine>& lines,
                                                                const MfCharacter& c) {
    std::vector<std::pair<std::size_t, std::size_t>> contours;
    for (std::size_t i = c.first + 1; i < c.last; ++i) {
        if (lines[i].text.rfind("FuF (", 0) != 0) continue;
        std::size_t end = i;
        auto closes = [](std::string_view text) { return text.size() >= 2 && text.substr(text.size() - 2) == ");"; };
        while (end < c.last && !closes(lines[end].text)) ++end;
        if (end == c.last) break;
        contours.emplace_back(i, end);
        i = end;
    }
    return contours;
}

}  // namespace kurvofont
