/*
 * Derives a converted font's TeX and LaTeX names from its base name and AFM header.
 * read_font_facts gathers the header keys that family_folder, latex_series and latex_shape match
 * after reducing them to lower-case letters and digits, so case, spaces and hyphens never decide a
 * match. The other helpers filter text to what TeX takes and collect map-file font names.
 */
#include "tex_names.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

#include "text_lines.h"

namespace kurvofont {

namespace {

// Keeps letters and digits only, lowered: "Extra-Bold" gives "extrabold".
std::string lower_alphanumerics(const std::string& text) {
    std::string result;
    for (char c : text)
        if (std::isalnum(static_cast<unsigned char>(c))) result += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// `word` must be in lower-case letters and digits, since the text is reduced so: "Bold-Oblique"
// contains "oblique".
bool contains(const std::string& text, const std::string& word) {
    return lower_alphanumerics(text).find(word) != std::string::npos;
}

}  // namespace

std::string tex_font_name(const std::string& base_name) { return base_name + "-kurvo"; }

namespace {

// ASCII ranges are tested directly, so bytes beyond ASCII never pass whatever the locale.
bool is_ascii_alphanumeric(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

bool is_tex_name(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return is_ascii_alphanumeric(c) || c == '-' || c == '_' || c == '+';
    });
}

std::string tex_text(const std::string& text) {
    std::string kept;
    for (char c : text)
        if (is_ascii_alphanumeric(c) || c == ' ' || c == '-' || c == '_' || c == '.' || c == '+') kept += c;
    return kept;
}

FontFacts read_font_facts(const std::string& afm_text) {
    FontFacts facts;
    for (const TextLine& each : split_lines(afm_text)) {
        const std::string line(each.text);
        // The scan stops at StartCharMetrics; a repeated key's last value wins, and strtod gives 0
        // for an ItalicAngle it cannot read.
        const std::size_t space = line.find_first_of(" \t");
        const std::string key = line.substr(0, space);
        if (key == "StartCharMetrics") break;
        const std::string value = space == std::string::npos ? "" : trimmed(line.substr(space));
        if (key == "FontName") facts.font_name = value;
        else if (key == "FullName") facts.full_name = value;
        else if (key == "FamilyName") facts.family_name = value;
        else if (key == "Weight") facts.weight = value;
        else if (key == "ItalicAngle") facts.italic_angle = std::strtod(value.c_str(), nullptr);
    }
    return facts;
}

std::string family_folder(const FontFacts& facts, const std::string& base_name) {
    std::string folder = lower_alphanumerics(facts.family_name);
    // Without FamilyName, "NimbusSans-Bold" gives "nimbussans"; a name without "-" is used whole,
    // and nothing left gives "font".
    if (folder.empty()) folder = lower_alphanumerics(base_name.substr(0, base_name.find('-')));
    return folder.empty() ? "font" : folder;
}

std::string latex_family(const std::string& folder) { return folder + "-kurvo"; }

std::string latex_series(const std::string& weight) {
    // Longer names first, so that "extrabold" is not read as "bold".
    static const std::vector<std::pair<std::string, std::string>> kWeights = {
        {"ultralight", "ul"}, {"hairline", "ul"}, {"thin", "ul"},       {"extralight", "el"},
        {"semilight", "sl"},  {"demilight", "sl"}, {"light", "l"},      {"semibold", "sb"},
        {"demibold", "sb"},   {"extrabold", "eb"}, {"ultrabold", "ub"}, {"demi", "sb"},
        {"heavy", "eb"},      {"black", "ub"},     {"bold", "b"},
    };
    const std::string key = lower_alphanumerics(weight);
    // The first listed name found anywhere in the weight wins: "Extra Bold" gives eb, not b.
    for (const auto& [name, series] : kWeights)
        if (key.find(name) != std::string::npos) return series;
    return "m";
}

std::string latex_shape(const FontFacts& facts, const std::string& base_name) {
    // Names that say oblique, slant or inclined give sl even with a non-zero angle; the angle
    // outranks italic or kursiv in the names.
    for (const std::string& name : {facts.font_name, facts.full_name, base_name})
        if (contains(name, "oblique") || contains(name, "slant") || contains(name, "inclined")) return "sl";
    if (facts.italic_angle != 0) return "it";
    for (const std::string& name : {facts.font_name, facts.full_name, base_name})
        if (contains(name, "italic") || contains(name, "kursiv")) return "it";
    return "n";
}

std::string latex_encoding(const std::string& config) {
    if (config == "textext") return "OT1";
    if (config == "cork") return "T1";
    return "U";
}

std::set<std::string> mapped_font_names(const std::string& map_text) {
    std::set<std::string> names;
    for (const TextLine& line : split_lines(map_text)) {
        std::istringstream words{std::string(line.text)};
        std::string first;
        if (!(words >> first)) continue;
        // Blank lines fail the read; a first word opening with %, #, ; or * is a comment. Repeated
        // names collapse in the set.
        if (first[0] == '%' || first[0] == '#' || first[0] == ';' || first[0] == '*') continue;
        names.insert(first);
    }
    return names;
}

}  // namespace kurvofont
