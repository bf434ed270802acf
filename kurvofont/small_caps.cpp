/*
 * Builds small-caps variants two ways. Where the font draws small capitals, small_capital_names
 * gives each letter's candidate names, small_capitals_wanted lists them all beforehand, and
 * small_caps_configuration renames each code entry to the first candidate the font has. Where it
 * draws none, capitals_of_letters pairs letters with capitals, without_ligatures_of drops their
 * ligatures, capital_codes turns the pairs into codes, and with_scaled_capitals_mf makes each
 * letter's code draw its capital scaled. Lines the rewrites do not touch keep their bytes and line
 * ends.
 */
#include "small_caps.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <sstream>
#include <utility>

#include "composition.h"
#include "font_glyphs.h"
#include "mf_characters.h"
#include "text_lines.h"

namespace kurvofont {

namespace {

// The names a font may give the small capital of `glyph`, in the order
// they are tried; none for a glyph that is no lower-case letter.
std::vector<std::string> small_capital_names(const std::string& glyph) {
    // Only the first byte is tested and raised: "aacute" gives aacute.sc, aacute.smcp and
    // Aacutesmall, while an empty name or one not starting lower-case gives none.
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
    // The name starts three bytes past the first " N " and runs to the next space or the line's
    // end: "C 97 ; N a ;" gives start 9, length 1.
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

// No glyph set is given, so every candidate of every entry is listed, and a repeated entry repeats
// its lines.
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
        // Only the name's bytes change and each line keeps its own end; an entry whose letter has
        // no small capital in the font keeps its name and is not counted.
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
    // An empty name is tested as 'A' and gives empty. Past the table, only a name opening
    // lower-case that is a single letter or that decompose reads as accented is raised: "aacute"
    // gives "Aacute", while a longer name without such a decomposition gives empty.
    if (!std::islower(static_cast<unsigned char>(glyph.empty() ? 'A' : glyph[0])) || (glyph.size() != 1 && !accented))
        return "";
    std::string capital = glyph;
    capital[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(glyph[0])));
    return capital;
}

namespace {

struct CodeEntry {
    std::string name;
    std::size_t name_start;  // in the line
};

// A configuration's code entry: "C code ; N name ..." (D, H and O too).
std::optional<CodeEntry> code_entry(const std::string& line) {
    std::istringstream words(line);
    std::string kind, code, semicolon, n, name;
    if (!(words >> kind >> code >> semicolon >> n >> name) || semicolon != ";" || n != "N") return std::nullopt;
    if (kind != "C" && kind != "D" && kind != "H" && kind != "O") return std::nullopt;
    return CodeEntry{name, line.find(" N ") + 3};
}

}  // namespace

std::map<std::string, std::string> capitals_of_letters(const std::string& configuration_text,
                                                       const std::set<std::string>& font_glyphs) {
    // A pair needs codes for both names and both glyphs in the font: "a" pairs with "A" only when
    // the configuration codes A too.
    const std::map<std::string, int> coded = configured_codes(configuration_text);
    std::map<std::string, std::string> result;
    for (const auto& [name, code] : coded) {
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
                // The part through the first ";" after the name stays; of the items after it, only
                // those starting with L are tested.
                std::string kept = text.substr(0, name_end + 1);
                std::size_t at = name_end + 1;
                while (at < text.size()) {
                    std::size_t end = text.find(';', at);
                    end = end == std::string::npos ? text.size() : end + 1;
                    const std::string item = text.substr(at, end - at);
                    std::istringstream words(item);
                    std::string l, next;
                    words >> l >> next;
                    // For entry f with "L i fi ;" and letters {i}, next is i and the item goes;
                    // with letters {f} every L item of f's entry goes.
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
    const std::map<std::string, int> code_of = configured_codes(configuration_text);
    std::map<int, int> result;
    for (const auto& [letter, capital] : capital_of) {
        // Names without a code are skipped: a coded 97 with A coded 65 gives 97 to 65.
        const auto letter_code = code_of.find(letter), capital_code = code_of.find(capital);
        if (letter_code != code_of.end() && capital_code != code_of.end())
            result[letter_code->second] = capital_code->second;
    }
    return result;
}

ScaledCapitalsMf with_scaled_capitals_mf(const std::string& mf_text, const std::map<int, int>& capital_code_of,
                                         const std::string& scale) {
    const std::vector<TextLine> lines = split_lines(mf_text);
    const std::map<int, MfCharacter> characters = metafont_characters(lines);
    // With no characters found the text comes back unchanged, none scaled.
    if (characters.empty()) return {mf_text, 0};
    std::size_t last_end = 0;
    // The scaled drawings go after the highest last line of any character, so they come once every
    // character, kept parts included, is written.
    for (const auto& [code, c] : characters) last_end = std::max(last_end, c.last);
    // A line starting "chp[" marks a drawing kept as a part: such lines are left out of a copied
    // drawing, and a letter holding one becomes a part instead of going.
    auto keeps_part = [&](std::size_t i) { return lines[i].text.rfind("chp[", 0) == 0; };
    ScaledCapitalsMf result;
    std::vector<bool> dropped(lines.size(), false);
    std::map<std::size_t, std::string> replaced;  // a line's new text
    std::string added;
    for (const auto& [letter_code, capital_code] : capital_code_of) {
        const auto letter = characters.find(letter_code);
        const auto capital = characters.find(capital_code);
        if (letter == characters.end() || capital == characters.end()) continue;
        const MfCharacter& own = letter->second;
        // The letter's beginchar line and title, the capital's drawing.
        added += std::string(lines[own.first].text) + "\n";
        if (own.titled) added += std::string(lines[own.first + 1].text) + "\n";
        added += "scaledglyph(" + scale + ");\n";
        const MfCharacter& drawn = capital->second;
        // The copy skips the capital's beginchar line and title and stops before its last line;
        // endscaledglyph and endchar close it instead.
        for (std::size_t i = drawn.first + (drawn.titled ? 2 : 1); i < drawn.last; ++i)
            if (!keeps_part(i)) added += std::string(lines[i].text) + "\n";
        added += "endscaledglyph;\nendchar;\n";
        bool part = false;
        for (std::size_t i = own.first; i <= own.last; ++i) part = part || keeps_part(i);
        if (part) {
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
        // This test sits outside the dropped test, so the scaled drawings follow last_end's place
        // even when that line was a dropped letter's; they end in "\n" whatever the file's own
        // line ends.
        if (i == last_end) result.text += added;
    }
    return result;
}

}  // namespace kurvofont
