#include "small_caps.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "composition.h"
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

std::string capital_of(const std::string& glyph) {
    static const std::map<std::string, std::string> kOwnNames = {
        {"dotlessi", "I"}, {"ae", "AE"}, {"oe", "OE"}, {"ij", "IJ"}, {"lslash", "Lslash"}, {"oslash", "Oslash"},
        {"eth", "Eth"}, {"thorn", "Thorn"}, {"eng", "Eng"}, {"dcroat", "Dcroat"}};
    const auto own = kOwnNames.find(glyph);
    if (own != kOwnNames.end()) return own->second;
    // A letter, or a letter with an accent (aacute, dcaron, scommaaccent).
    const std::optional<Decomposition> parts = decompose(glyph);
    const bool accented = parts && (parts->kind == Decomposition::Kind::kAccentAbove ||
                                    parts->kind == Decomposition::Kind::kAccentBelow ||
                                    parts->kind == Decomposition::Kind::kApostrophe);
    if (!std::islower(static_cast<unsigned char>(glyph.empty() ? 'A' : glyph[0])) || (glyph.size() != 1 && !accented))
        return "";
    std::string capital = glyph;
    capital[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(glyph[0])));
    return capital;
}

namespace {

struct CodeEntry {
    int code;
    std::string name;
    std::size_t name_start;  // in the line
};

// A configuration's code entry, "C code ; N name ..." (D decimal too, H
// hexadecimal, O octal).
std::optional<CodeEntry> code_entry(const std::string& line) {
    std::istringstream words(line);
    std::string kind, code, semicolon, n, name;
    if (!(words >> kind >> code >> semicolon >> n >> name) || semicolon != ";" || n != "N") return std::nullopt;
    const int base = kind == "C" || kind == "D" ? 10 : kind == "H" ? 16 : kind == "O" ? 8 : 0;
    if (base == 0) return std::nullopt;
    char* end = nullptr;
    const long value = std::strtol(code.c_str(), &end, base);
    if (end == code.c_str() || *end != '\0') return std::nullopt;
    return CodeEntry{static_cast<int>(value), name, line.find(" N ") + 3};
}

}  // namespace

std::map<std::string, std::string> capitals_of_letters(const std::string& configuration_text,
                                                       const std::set<std::string>& font_glyphs) {
    std::set<std::string> coded;
    for (const TextLine& line : split_lines(configuration_text))
        if (const auto entry = code_entry(std::string(line.text))) coded.insert(entry->name);
    std::map<std::string, std::string> result;
    for (const std::string& name : coded) {
        const std::string capital = capital_of(name);
        if (!capital.empty() && coded.count(capital) != 0 && font_glyphs.count(name) != 0 &&
            font_glyphs.count(capital) != 0)
            result.emplace(name, capital);
    }
    return result;
}

std::string without_ligatures_of(const std::string& configuration_text, const std::set<std::string>& letters) {
    std::string result;
    for (const TextLine& line : split_lines(configuration_text)) {
        std::string text(line.text);
        if (const auto entry = code_entry(text)) {
            // The items after the name, each up to its ";".
            const std::size_t name_end = text.find(';', entry->name_start);
            if (name_end != std::string::npos) {
                std::string kept = text.substr(0, name_end + 1);
                std::size_t at = name_end + 1;
                while (at < text.size()) {
                    std::size_t end = text.find(';', at);
                    end = end == std::string::npos ? text.size() : end + 1;
                    const std::string item = text.substr(at, end - at);
                    std::istringstream words(item);
                    std::string l, next;
                    words >> l >> next;
                    if (!(l == "L" && (letters.count(entry->name) != 0 || letters.count(next) != 0))) kept += item;
                    at = end;
                }
                text = kept;
            }
        }
        result += text + std::string(line.end);
    }
    return result;
}

std::map<int, int> capital_codes(const std::string& configuration_text,
                                 const std::map<std::string, std::string>& capital_of) {
    std::map<std::string, int> code_of;
    for (const TextLine& line : split_lines(configuration_text))
        if (const auto entry = code_entry(std::string(line.text))) code_of[entry->name] = entry->code;
    std::map<int, int> result;
    for (const auto& [letter, capital] : capital_of) {
        const auto letter_code = code_of.find(letter), capital_code = code_of.find(capital);
        if (letter_code != code_of.end() && capital_code != code_of.end())
            result[letter_code->second] = capital_code->second;
    }
    return result;
}

ScaledCapitalsMf with_scaled_capitals_mf(const std::string& mf_text, const std::map<int, int>& capital_code_of,
                                         const std::string& scale) {
    // The characters' blocks: from "beginchar(code," to "endchar;".
    struct Block {
        std::size_t first, last;  // line indexes
    };
    const std::vector<TextLine> lines = split_lines(mf_text);
    std::map<int, Block> blocks;
    std::size_t last_end = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view text = lines[i].text;
        if (text.rfind("beginchar(", 0) == 0) {
            const int code = std::atoi(std::string(text.substr(10)).c_str());
            std::size_t end = i;
            while (end < lines.size() && lines[end].text != "endchar;") ++end;
            if (end == lines.size()) break;
            blocks[code] = Block{i, end};
            last_end = end;
            i = end;
        }
    }
    ScaledCapitalsMf result;
    if (last_end == lines.size()) return {mf_text, 0};
    std::vector<bool> dropped(lines.size(), false);
    std::map<std::size_t, std::string> replaced;  // a line's new text
    std::string added;
    for (const auto& [letter_code, capital_code] : capital_code_of) {
        const auto letter = blocks.find(letter_code);
        const auto capital = blocks.find(capital_code);
        if (letter == blocks.end() || capital == blocks.end()) continue;
        const Block& own = letter->second;
        // The title (the glyph's name, in quotes) is the letter's.
        auto titled = [&](const Block& b) { return b.first + 1 < b.last && lines[b.first + 1].text.rfind('"', 0) == 0; };
        added += std::string(lines[own.first].text) + "\n";
        if (titled(own)) added += std::string(lines[own.first + 1].text) + "\n";
        added += "scaledglyph(" + scale + ");\n";
        for (std::size_t i = capital->second.first + (titled(capital->second) ? 2 : 1); i < capital->second.last; ++i)
            if (lines[i].text.rfind("chp[", 0) != 0) added += std::string(lines[i].text) + "\n";
        added += "endscaledglyph;\nendchar;\n";
        bool keeps_part = false;
        for (std::size_t i = own.first; i <= own.last; ++i) keeps_part = keeps_part || lines[i].text.rfind("chp[", 0) == 0;
        if (keeps_part) {
            replaced[own.first] = "beginpart;";
            replaced[own.last] = "endpart;";
        } else {
            for (std::size_t i = own.first; i <= own.last; ++i) dropped[i] = true;
        }
        ++result.scaled;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!dropped[i]) {
            const auto line = replaced.find(i);
            result.text += (line == replaced.end() ? std::string(lines[i].text) : line->second) + std::string(lines[i].end);
        }
        if (i == last_end) result.text += added;
    }
    return result;
}

}  // namespace kurvofont
