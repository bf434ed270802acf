/*
 * Reads and rewrites AFM character lines, kurvo's configuration text and its METAFONT text by
 * plain word scanning. read_afm_characters gathers the EncodingScheme and each C line's code and
 * name; with_character_codes rewrites codes by name; afm_configuration_text writes a configuration
 * of the codes 0 to 255. read_configured_codes parses configuration lines for both
 * configured_glyphs and configured_codes, which keep each name's last code and drop ignored names
 * and code -1. converted_glyphs and count_glyphs compare the characters the METAFONT file begins
 * with those configured, counting alternative names as present.
 */
#include "font_glyphs.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>

#include "glyph_aliases.h"
#include "text_lines.h"

namespace kurvofont {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }

// The next blank-separated word of `text` from `at` on (empty at the end);
// `at` moves past it.
std::string_view next_word(std::string_view text, std::size_t& at) {
    while (at < text.size() && is_blank(text[at])) ++at;
    const std::size_t start = at;
    while (at < text.size() && !is_blank(text[at])) ++at;
    return text.substr(start, at - start);
}

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// A whole word of decimal digits with an optional sign; codes beyond nine
// digits count as 999999999 (they lie outside every code range anyway).
std::optional<int> decimal_integer(std::string_view word) {
    // Skips a leading sign. A lone sign or an empty word has no digits and gives no value.
    std::size_t i = !word.empty() && (word[0] == '-' || word[0] == '+') ? 1 : 0;
    if (i == word.size()) return std::nullopt;
    long value = 0;
    for (std::size_t k = i; k < word.size(); ++k) {
        if (word[k] < '0' || word[k] > '9') return std::nullopt;
        // Clamping at each step keeps value from overflowing: "12345678901" stops at 999999999
        // from the tenth digit on.
        value = std::min(value * 10 + (word[k] - '0'), 999999999L);
    }
    return static_cast<int>(word[0] == '-' ? -value : value);
}

}  // namespace

AfmCharacters read_afm_characters(const std::string& text) {
    AfmCharacters afm;
    for (const TextLine& each : split_lines(text)) {
        const std::string_view line = each.text;
        if (starts_with(line, "EncodingScheme")) {
            std::size_t at = 0;
            next_word(line, at);
            const std::string_view second = next_word(line, at);
            if (!second.empty()) {
                // The scheme is the rest of the line from its second word on, so a scheme of
                // several words stays whole, with trailing blanks trimmed. A bare EncodingScheme
                // line resets an earlier value.
                std::string_view scheme = line.substr(second.data() - line.data());
                while (!scheme.empty() && is_blank(scheme.back())) scheme.remove_suffix(1);
                afm.encoding_scheme = std::string(scheme);
            } else {
                afm.encoding_scheme.reset();
            }
        }
        // Only lines beginning with "C " are read as characters; a line beginning with CH does not
        // match and is skipped.
        if (!starts_with(line, "C ")) continue;
        std::optional<int> code;
        std::string_view name;
        std::size_t start = 0;
        // Uses <= so the text after the last semicolon, or a line with none, is still read once;
        // start then passes size and the loop ends.
        while (start <= line.size()) {
            std::size_t end = line.find(';', start);
            if (end == std::string_view::npos) end = line.size();
            const std::string_view item = line.substr(start, end - start);
            std::size_t at = 0;
            const std::string_view key = next_word(item, at);
            const std::string_view value = next_word(item, at);
            // The last C and N items win. A C value that is not a decimal integer clears the code.
            if (!value.empty() && key == "C") code = decimal_integer(value);
            else if (!value.empty() && key == "N") name = value;
            start = end + 1;
        }
        if (code && !name.empty()) afm.characters.push_back({*code, std::string(name)});
    }
    return afm;
}

std::string with_character_codes(const std::string& text, const AfmCharacters& coded) {
    std::unordered_map<std::string_view, int> codes;
    for (const AfmCharacter& c : coded.characters)
        if (c.code >= 0 && c.code <= 255) codes.emplace(c.name, c.code);
    std::string result;
    result.reserve(text.size());
    for (const TextLine& each : split_lines(text)) {
        const std::string_view line = each.text;
        if (!starts_with(line, "C ")) {
            result.append(line).append(each.end);
            continue;
        }
        // The name after "N"; the code is the word after the leading "C".
        std::optional<int> code;
        // Scans every item for N, so the name is found wherever it stands. A name absent from
        // `coded` leaves code empty and the line unchanged.
        for (std::size_t from = 0; from <= line.size();) {
            std::size_t end = line.find(';', from);
            if (end == std::string_view::npos) end = line.size();
            std::size_t at = 0;
            const std::string_view item = line.substr(from, end - from);
            if (next_word(item, at) == "N") {
                const auto found = codes.find(next_word(item, at));
                if (found != codes.end()) code = found->second;
            }
            from = end + 1;
        }
        const std::string_view first_item = line.substr(0, line.find(';'));
        std::size_t at = 0;
        next_word(first_item, at);
        const std::string_view old_code = next_word(first_item, at);
        if (!code || old_code.empty()) {
            result.append(line).append(each.end);
            continue;
        }
        // Only the code's word is replaced, keeping the spacing and every other item: "C -1 ; WX
        // 500 ; N A ;" with A coded 65 becomes "C 65 ; WX 500 ; N A ;".
        const std::size_t code_at = static_cast<std::size_t>(old_code.data() - line.data());
        result.append(line.substr(0, code_at));
        result.append(std::to_string(*code));
        result.append(line.substr(code_at + old_code.size())).append(each.end);
    }
    return result;
}

std::string afm_configuration_text(const AfmCharacters& afm, const std::string& afm_file_name,
                                   bool codes_from_font_program) {
    // Keeps only letters, digits and these marks, cuts the result to 39 characters and trims
    // spaces. A result left empty falls back to FontSpecific.
    const std::string allowed = " .,:()/+-";
    std::string scheme;
    for (char c : afm.encoding_scheme.value_or("FontSpecific"))
        if (std::isalnum(static_cast<unsigned char>(c)) || allowed.find(c) != std::string::npos) scheme += c;
    scheme = scheme.substr(0, 39);
    const std::size_t first = scheme.find_first_not_of(' ');
    scheme = first == std::string::npos ? "" : scheme.substr(first, scheme.find_last_not_of(' ') - first + 1);
    if (scheme.empty()) scheme = "FontSpecific";

    std::string text = codes_from_font_program
                           ? "% Every glyph of " + afm_file_name + " at its code in the font program's /Encoding.\n"
                           : "% Every encoded glyph of " + afm_file_name + " at its AFM code.\n";
    text += "Encoding " + scheme + " ;\n";
    // Unencoded characters (code -1) and codes past 255 are left out.
    for (const AfmCharacter& c : afm.characters)
        if (c.code >= 0 && c.code <= 255) text += "C " + std::to_string(c.code) + " ; N " + c.name + " ;\n";
    return text;
}

TfmprepChoice choose_tfmprep(const AfmCharacters& afm) {
    // The first grave decides: at code 96 or 128 the choice is 'A', at any other code 'G', and its
    // code is passed along; with no grave the choice is 'G' and there is no code.
    for (const AfmCharacter& c : afm.characters)
        if (c.name == "grave") return {(c.code == 96 || c.code == 128) ? 'A' : 'G', c.code};
    return {'G', std::nullopt};
}

namespace {

struct ConfiguredCodes {
    std::vector<std::string> order;  // by first entry
    // The code of each name's last C, D, H or O line. std::less<> allows lookups by string_view.
    std::map<std::string, long, std::less<>> last_code;
    std::set<std::string, std::less<>> ignored;
};

ConfiguredCodes read_configured_codes(const std::string& configuration_text) {
    ConfiguredCodes codes;
    for (const TextLine& each : split_lines(configuration_text)) {
        const std::string_view line = each.text;
        std::vector<std::string_view> w;
        std::size_t at = 0;
        // Reads at most five words, enough for "key code ; N name". Anything after the name is
        // ignored.
        for (std::string_view word = next_word(line, at); !word.empty() && w.size() < 5; word = next_word(line, at))
            w.push_back(word);
        if (w.empty()) continue;
        const std::string_view key = w[0];
        if (key == "I" && w.size() >= 2) {
            codes.ignored.emplace(w[1]);
            continue;
        }
        // C and D codes are decimal, H hexadecimal and O octal, so "H 41 ; N A" gives 65. Other
        // keys, and lines not shaped "key code ; N name", are skipped.
        const int base = key == "C" || key == "D" ? 10 : key == "H" ? 16 : key == "O" ? 8 : 0;
        if (base == 0 || w.size() < 5 || w[2] != ";" || w[3] != "N") continue;
        // kurvo reads the code from the beginning of its word; -1 means no code.
        const long code = std::strtol(std::string(w[1]).c_str(), nullptr, base);
        // A repeated name keeps its first place in order but takes its last code, so a later line
        // with -1 drops a name configured earlier.
        const auto [entry, added] = codes.last_code.emplace(w[4], code);
        if (added) codes.order.emplace_back(w[4]);
        else entry->second = code;
    }
    return codes;
}

}  // namespace

std::vector<std::string> configured_glyphs(const std::string& configuration_text) {
    const ConfiguredCodes codes = read_configured_codes(configuration_text);
    std::vector<std::string> result;
    for (const std::string& name : codes.order)
        if (codes.last_code.find(name)->second != -1 && codes.ignored.count(name) == 0) result.push_back(name);
    return result;
}

std::map<std::string, int> configured_codes(const std::string& configuration_text) {
    const ConfiguredCodes codes = read_configured_codes(configuration_text);
    std::map<std::string, int> result;
    for (const std::string& name : codes.order) {
        const long code = codes.last_code.find(name)->second;
        // Same filter as configured_glyphs, but keyed by name, so the result comes back in
        // alphabetical order rather than configuration order.
        if (code != -1 && codes.ignored.count(name) == 0) result.emplace(name, static_cast<int>(code));
    }
    return result;
}

std::vector<std::string> converted_glyphs(const std::string& mf_text) {
    std::vector<std::string> names;
    const std::vector<TextLine> lines = split_lines(mf_text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The name is read from the line after beginchar( when that line is a whole quoted string
        // followed by ";". Otherwise an empty name is still pushed, so the list has one entry per
        // beginchar.
        if (!starts_with(lines[i].text, "beginchar(")) continue;
        std::string name;
        if (i + 1 < lines.size()) {
            const std::string_view line = lines[i + 1].text;
            // "\"Aacute\";" gives Aacute, by dropping the first character and the last two.
            if (line.size() >= 3 && line.front() == '"' && line.substr(line.size() - 2) == "\";")
                name = line.substr(1, line.size() - 3);
        }
        names.push_back(name);
    }
    return names;
}

GlyphCount count_glyphs(const std::vector<std::string>& configured, const std::vector<std::string>& converted) {
    const std::set<std::string> written(converted.begin(), converted.end());
    const auto was_written = [&written](const std::string& name) {
        // A configured name counts as converted when the METAFONT file has it or any of its
        // alternative names, so f_f written for ff counts.
        if (written.count(name) != 0) return true;
        for (const std::string& alternative : glyph_aliases::alternative_names(name))
            if (written.count(alternative) != 0) return true;
        return false;
    };
    GlyphCount count;
    count.configured = configured.size();
    for (const std::string& name : configured) {
        if (was_written(name)) ++count.converted;
        else count.lacking.push_back(name);
    }
    return count;
}

AfmCharacters codes_under_afm_names(const AfmCharacters& configured, const AfmCharacters& afm) {
    std::set<std::string> names;
    for (const AfmCharacter& c : afm.characters) names.insert(c.name);
    AfmCharacters coded;
    // Keeps each configured character whose name, or the first of its alternative names, the AFM
    // has, taking the AFM's name. Characters the AFM lacks under every name are dropped.
    for (const AfmCharacter& c : configured.characters) {
        if (names.count(c.name) != 0) {
            coded.characters.push_back(c);
            continue;
        }
        for (const std::string& alternative : glyph_aliases::alternative_names(c.name))
            if (names.count(alternative) != 0) {
                coded.characters.push_back({c.code, alternative});
                break;
            }
    }
    return coded;
}

}  // namespace kurvofont
