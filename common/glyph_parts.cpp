/*
 * Splits a glyph name into the glyphs it can be built from. Fixed names are checked first, then
 * any name ending in an accent suffix from kAccents is split into a one-letter base and that
 * accent. Because the fixed cases come first, dcaron gives an apostrophe instead of a caron above,
 * and Tcommaaccent gives a cedilla below instead of a comma accent.
 */
#include "glyph_parts.h"

#include <cctype>
#include <string_view>

namespace glyph_parts {

namespace {

// Accents by their names in the Adobe Glyph List's names of accented letters.
struct AccentName {
    std::string_view name;
    bool below;
};
const AccentName kAccents[] = {
    {"grave", false},    {"acute", false},    {"circumflex", false}, {"tilde", false},
    {"dieresis", false}, {"ring", false},     {"caron", false},      {"breve", false},
    {"macron", false},   {"dotaccent", false}, {"hungarumlaut", false},
    {"cedilla", true},   {"ogonek", true},    {"commaaccent", true},
};

}  // namespace

std::optional<Decomposition> decompose(const std::string& name) {
    using Kind = Decomposition::Kind;
    const std::string_view n = name;  // compared as a view: no length of a C string to count
    if (n == "ff") return Decomposition{Kind::kSideBySide, "f", "f"};
    if (n == "ffi") return Decomposition{Kind::kSideBySide, "f", "fi"};
    if (n == "ffl") return Decomposition{Kind::kSideBySide, "f", "fl"};
    if (n == "SS") return Decomposition{Kind::kSideBySide, "S", "S"};
    if (n == "IJ") return Decomposition{Kind::kSideBySide, "I", "J"};
    if (n == "ij") return Decomposition{Kind::kSideBySide, "i", "j"};
    if (n == "hyphenchar") return Decomposition{Kind::kCopy, "hyphen", ""};
    if (n == "dcroat") return Decomposition{Kind::kBar, "d", "hyphen"};
    if (n == "dotlessj") return Decomposition{Kind::kWithoutDot, "j", ""};
    if (n == "perthousandzero") return Decomposition{Kind::kScaled, "zero", "percent"};
    if (n == "compwordmark") return Decomposition{Kind::kEmpty, "", ""};
    if (n == "visiblespace") return Decomposition{Kind::kVisibleSpace, "", ""};
    // The list's Tcommaaccent and tcommaaccent are T and t with cedilla
    // (U+0162, U+0163), the letters of Romanian's and T1's slots.
    if (n == "Tcommaaccent" || n == "tcommaaccent")
        return Decomposition{Kind::kAccentBelow, name.substr(0, 1), "cedilla"};
    if (n == "dcaron" || n == "lcaron" || n == "tcaron" || n == "Lcaron")
        return Decomposition{Kind::kApostrophe, name.substr(0, 1), "quoteright"};
    for (const AccentName& accent : kAccents) {
        const std::string_view suffix = accent.name;
        // The name must be longer than the suffix, so a bare accent name such as caron is not
        // split into an empty base.
        if (n.size() <= suffix.size() || n.substr(n.size() - suffix.size()) != suffix) continue;
        std::string base = name.substr(0, name.size() - suffix.size());
        // Only a single letter may come before the accent. For example, Aringacute leaves Aring,
        // and the search then ends with no result instead of trying the other accents.
        if (base.size() != 1 || !std::isalpha(static_cast<unsigned char>(base[0]))) return std::nullopt;
        // An accent above sits on the dotless form, so iacute gives dotlessi and acute, while a
        // below accent such as iogonek keeps plain i.
        if (base == "i" && !accent.below) base = "dotlessi";
        if (base == "j" && !accent.below) base = "dotlessj";
        return Decomposition{accent.below ? Kind::kAccentBelow : Kind::kAccentAbove, base, std::string(suffix)};
    }
    return std::nullopt;
}

}  // namespace glyph_parts
