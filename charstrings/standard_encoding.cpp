/*
 * Glyph names of StandardEncoding turn into their codes and codes back into names, both from the
 * one table below. Each lookup builds its own structure once, on its first call: a NameMap from
 * name to code, and an array of 256 name views indexed by code. A code the table does not list is
 * left as an empty view.
 */
#include "standard_encoding.h"

#include <array>
#include <iterator>
#include <string_view>

#include "name_map.h"

namespace charstrings {

namespace {

// Every code here must lie in 0 to 255, because standard_name stores each name at index `code` of
// its 256-entry array without a check.
struct NamedCode {
    const char* name;
    int16_t code;
};

// Adobe StandardEncoding: the 149 names it encodes and their codes.
const NamedCode kStandardEncoding[] = {
    {"space", 32}, {"exclam", 33}, {"quotedbl", 34}, {"numbersign", 35}, {"dollar", 36},
    {"percent", 37}, {"ampersand", 38}, {"quoteright", 39}, {"parenleft", 40},
    {"parenright", 41}, {"asterisk", 42}, {"plus", 43}, {"comma", 44}, {"hyphen", 45},
    {"period", 46}, {"slash", 47}, {"zero", 48}, {"one", 49}, {"two", 50}, {"three", 51},
    {"four", 52}, {"five", 53}, {"six", 54}, {"seven", 55}, {"eight", 56}, {"nine", 57},
    {"colon", 58}, {"semicolon", 59}, {"less", 60}, {"equal", 61}, {"greater", 62},
    {"question", 63}, {"at", 64}, {"A", 65}, {"B", 66}, {"C", 67}, {"D", 68}, {"E", 69},
    {"F", 70}, {"G", 71}, {"H", 72}, {"I", 73}, {"J", 74}, {"K", 75}, {"L", 76}, {"M", 77},
    {"N", 78}, {"O", 79}, {"P", 80}, {"Q", 81}, {"R", 82}, {"S", 83}, {"T", 84}, {"U", 85},
    {"V", 86}, {"W", 87}, {"X", 88}, {"Y", 89}, {"Z", 90}, {"bracketleft", 91},
    {"backslash", 92}, {"bracketright", 93}, {"asciicircum", 94}, {"underscore", 95},
    {"quoteleft", 96}, {"a", 97}, {"b", 98}, {"c", 99}, {"d", 100}, {"e", 101}, {"f", 102},
    {"g", 103}, {"h", 104}, {"i", 105}, {"j", 106}, {"k", 107}, {"l", 108}, {"m", 109},
    {"n", 110}, {"o", 111}, {"p", 112}, {"q", 113}, {"r", 114}, {"s", 115}, {"t", 116},
    {"u", 117}, {"v", 118}, {"w", 119}, {"x", 120}, {"y", 121}, {"z", 122}, {"braceleft", 123},
    {"bar", 124}, {"braceright", 125}, {"asciitilde", 126}, {"exclamdown", 161}, {"cent", 162},
    {"sterling", 163}, {"fraction", 164}, {"yen", 165}, {"florin", 166}, {"section", 167},
    {"currency", 168}, {"quotesingle", 169}, {"quotedblleft", 170}, {"guillemotleft", 171},
    {"guilsinglleft", 172}, {"guilsinglright", 173}, {"fi", 174}, {"fl", 175}, {"endash", 177},
    {"dagger", 178}, {"daggerdbl", 179}, {"periodcentered", 180}, {"paragraph", 182},
    {"bullet", 183}, {"quotesinglbase", 184}, {"quotedblbase", 185}, {"quotedblright", 186},
    {"guillemotright", 187}, {"ellipsis", 188}, {"perthousand", 189}, {"questiondown", 191},
    {"grave", 193}, {"acute", 194}, {"circumflex", 195}, {"tilde", 196}, {"macron", 197},
    {"breve", 198}, {"dotaccent", 199}, {"dieresis", 200}, {"ring", 202}, {"cedilla", 203},
    {"hungarumlaut", 205}, {"ogonek", 206}, {"caron", 207}, {"emdash", 208}, {"AE", 225},
    {"ordfeminine", 227}, {"Lslash", 232}, {"Oslash", 233}, {"OE", 234}, {"ordmasculine", 235},
    {"ae", 241}, {"dotlessi", 245}, {"lslash", 248}, {"oslash", 249}, {"oe", 250},
    {"germandbls", 251},
};

}  // namespace

int16_t standard_code(std::string_view name) {
    // Built on the first call only and sized to the table's entry count, so later calls only
    // search.
    static const NameMap<int16_t> codes = [] {
        NameMap<int16_t> map(std::size(kStandardEncoding));
        for (const NamedCode& entry : kStandardEncoding) map.emplace(entry.name, entry.code);
        return map;
    }();
    const int16_t* found = codes.find(name);
    // For example, "space" gives 32, and a name the table lacks, such as "Aacute", gives -1.
    return found == nullptr ? -1 : *found;
}

std::string_view standard_name(int code) {
    static const auto names = [] {
        // The braces value-initialize the array, so every code the table skips (127 or 160, say)
        // keeps an empty view.
        std::array<std::string_view, 256> table{};
        for (const NamedCode& entry : kStandardEncoding) table[static_cast<std::size_t>(entry.code)] = entry.name;
        return table;
    }();
    // A code outside the array, such as the -1 that standard_code gives for an unknown name,
    // yields an empty view and is never used as an index.
    if (code < 0 || code > 255) return {};
    return names[static_cast<std::size_t>(code)];
}

}  // namespace charstrings
