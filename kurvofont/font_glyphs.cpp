#include "font_glyphs.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>

namespace kurvofont {

namespace {

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> result;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && is_blank(text[i])) ++i;
        std::size_t start = i;
        while (i < text.size() && !is_blank(text[i])) ++i;
        if (i > start) result.push_back(text.substr(start, i - start));
    }
    return result;
}

// A whole word of decimal digits with an optional sign; codes beyond nine
// digits count as 999999999 (they lie outside every code range anyway).
std::optional<int> decimal_integer(const std::string& word) {
    std::size_t i = !word.empty() && (word[0] == '-' || word[0] == '+') ? 1 : 0;
    if (i == word.size()) return std::nullopt;
    long value = 0;
    for (std::size_t k = i; k < word.size(); ++k) {
        if (word[k] < '0' || word[k] > '9') return std::nullopt;
        value = std::min(value * 10 + (word[k] - '0'), 999999999L);
    }
    return static_cast<int>(word[0] == '-' ? -value : value);
}

}  // namespace

AfmCharacters read_afm_characters(const std::string& text) {
    AfmCharacters afm;
    for (const std::string& line : split_lines(text)) {
        if (line.compare(0, 14, "EncodingScheme") == 0) {
            const std::vector<std::string> w = words(line);
            if (w.size() > 1) {
                std::size_t start = line.find(w[1], w[0].size());
                std::size_t end = line.size();
                while (end > start && is_blank(line[end - 1])) --end;
                afm.encoding_scheme = line.substr(start, end - start);
            } else {
                afm.encoding_scheme.reset();
            }
        }
        if (line.compare(0, 2, "C ") != 0) continue;
        std::optional<int> code;
        std::string name;
        std::size_t start = 0;
        while (start <= line.size()) {
            std::size_t end = line.find(';', start);
            if (end == std::string::npos) end = line.size();
            const std::vector<std::string> w = words(line.substr(start, end - start));
            if (w.size() >= 2 && w[0] == "C") code = decimal_integer(w[1]);
            else if (w.size() >= 2 && w[0] == "N") name = w[1];
            start = end + 1;
        }
        if (code && !name.empty()) afm.characters.push_back({*code, name});
    }
    return afm;
}

std::string afm_configuration_text(const AfmCharacters& afm, const std::string& afm_file_name) {
    const std::string allowed = " .,:()/+-";
    std::string scheme;
    for (char c : afm.encoding_scheme.value_or("FontSpecific"))
        if (std::isalnum(static_cast<unsigned char>(c)) || allowed.find(c) != std::string::npos) scheme += c;
    scheme = scheme.substr(0, 39);
    const std::size_t first = scheme.find_first_not_of(' ');
    scheme = first == std::string::npos ? "" : scheme.substr(first, scheme.find_last_not_of(' ') - first + 1);
    if (scheme.empty()) scheme = "FontSpecific";

    std::string text = "% Every encoded glyph of " + afm_file_name + " at its AFM code.\n";
    text += "Encoding " + scheme + " ;\n";
    for (const AfmCharacter& c : afm.characters)
        if (c.code >= 0 && c.code <= 255) text += "C " + std::to_string(c.code) + " ; N " + c.name + " ;\n";
    return text;
}

TfmprepChoice choose_tfmprep(const AfmCharacters& afm) {
    for (const AfmCharacter& c : afm.characters)
        if (c.name == "grave") return {(c.code == 96 || c.code == 128) ? 'A' : 'G', c.code};
    return {'G', std::nullopt};
}

std::vector<std::string> configured_glyphs(const std::string& configuration_text) {
    std::vector<std::string> order;
    std::map<std::string, long> last_code;
    std::set<std::string> ignored;
    for (const std::string& line : split_lines(configuration_text)) {
        const std::vector<std::string> w = words(line);
        if (w.empty()) continue;
        const std::string& key = w[0];
        if (key == "I" && w.size() >= 2) {
            ignored.insert(w[1]);
            continue;
        }
        int base = key == "C" || key == "D" ? 10 : key == "H" ? 16 : key == "O" ? 8 : 0;
        if (base == 0 || w.size() < 5 || w[2] != ";" || w[3] != "N") continue;
        // kurvo reads the code from the beginning of its word; -1 means no code.
        const long code = std::strtol(w[1].c_str(), nullptr, base);
        if (last_code.find(w[4]) == last_code.end()) order.push_back(w[4]);
        last_code[w[4]] = code;
    }
    std::vector<std::string> result;
    for (const std::string& name : order)
        if (last_code[name] != -1 && ignored.count(name) == 0) result.push_back(name);
    return result;
}

std::vector<std::string> converted_glyphs(const std::string& mf_text) {
    std::vector<std::string> names;
    const std::vector<std::string> lines = split_lines(mf_text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].compare(0, 10, "beginchar(") != 0) continue;
        std::string name;
        if (i + 1 < lines.size()) {
            const std::string& next = lines[i + 1];
            if (next.size() >= 3 && next[0] == '"' && next.compare(next.size() - 2, 2, "\";") == 0)
                name = next.substr(1, next.size() - 3);
        }
        names.push_back(name);
    }
    return names;
}

GlyphCount count_glyphs(const std::vector<std::string>& configured, const std::vector<std::string>& converted) {
    const std::set<std::string> written(converted.begin(), converted.end());
    GlyphCount count;
    count.configured = configured.size();
    for (const std::string& name : configured) {
        if (written.count(name) != 0) ++count.converted;
        else count.lacking.push_back(name);
    }
    return count;
}

}  // namespace kurvofont
