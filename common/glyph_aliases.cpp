#include "glyph_aliases.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "name_map.h"

namespace glyph_aliases {

namespace {

// Unicode values after the Adobe Glyph List, with the letter's value beside
// it where the list gives a symbol's (Delta, Omega: increment and ohm sign)
// or a private-use value (dotlessj); fonts that follow the list call the
// Greek letters uni0394 and uni03A9. The accents of Computer Modern
// that Unicode has only as spacing ASCII or Latin-1 characters (grave,
// acute, dieresis) also go by the "ascii" names some font editors give them.
const std::vector<NamedGlyph> kNamedGlyphs = {
    // The Greek capitals of OT1.
    {"Gamma", 0x0393, 0, ""},
    {"Delta", 0x2206, 0x0394, ""},
    {"Theta", 0x0398, 0, ""},
    {"Lambda", 0x039B, 0, ""},
    {"Xi", 0x039E, 0, ""},
    {"Pi", 0x03A0, 0, ""},
    {"Sigma", 0x03A3, 0, ""},
    {"Upsilon", 0x03A5, 0, ""},
    {"Phi", 0x03A6, 0, ""},
    {"Psi", 0x03A8, 0, ""},
    {"Omega", 0x2126, 0x03A9, ""},
    // Ligatures: the list's names for a sequence join the parts with "_".
    {"ff", 0xFB00, 0, "f_f"},
    {"fi", 0xFB01, 0, "f_i"},
    {"fl", 0xFB02, 0, "f_l"},
    {"ffi", 0xFB03, 0, "f_f_i"},
    {"ffl", 0xFB04, 0, "f_f_l"},
    {"dotlessi", 0x0131, 0, ""},
    {"dotlessj", 0xF6BE, 0x0237, ""},
    // Accents.
    {"grave", 0x0060, 0, "asciigrave"},
    {"acute", 0x00B4, 0, "asciiacute"},
    {"caron", 0x02C7, 0, ""},
    {"breve", 0x02D8, 0, ""},
    {"macron", 0x00AF, 0, ""},
    {"ring", 0x02DA, 0, ""},
    {"circumflex", 0x02C6, 0, ""},
    {"dotaccent", 0x02D9, 0, ""},
    {"tilde", 0x02DC, 0, ""},
    {"dieresis", 0x00A8, 0, "asciidieresis"},
    {"hungarumlaut", 0x02DD, 0, ""},
    {"cedilla", 0x00B8, 0, ""},
    {"ogonek", 0x02DB, 0, ""},
    // Letters beyond ASCII.
    {"germandbls", 0x00DF, 0, ""},
    {"ae", 0x00E6, 0, ""},
    {"oe", 0x0153, 0, ""},
    {"oslash", 0x00F8, 0, ""},
    {"AE", 0x00C6, 0, ""},
    {"OE", 0x0152, 0, ""},
    {"Oslash", 0x00D8, 0, ""},
    // ASCII.
    {"space", 0x0020, 0, ""},
    {"exclam", 0x0021, 0, ""},
    {"quotedbl", 0x0022, 0, ""},
    {"numbersign", 0x0023, 0, ""},
    {"dollar", 0x0024, 0, ""},
    {"percent", 0x0025, 0, ""},
    {"ampersand", 0x0026, 0, ""},
    {"parenleft", 0x0028, 0, ""},
    {"parenright", 0x0029, 0, ""},
    {"asterisk", 0x002A, 0, ""},
    {"plus", 0x002B, 0, ""},
    {"comma", 0x002C, 0, ""},
    {"hyphen", 0x002D, 0, ""},
    {"period", 0x002E, 0, ""},
    {"slash", 0x002F, 0, ""},
    {"zero", 0x0030, 0, ""},
    {"one", 0x0031, 0, ""},
    {"two", 0x0032, 0, ""},
    {"three", 0x0033, 0, ""},
    {"four", 0x0034, 0, ""},
    {"five", 0x0035, 0, ""},
    {"six", 0x0036, 0, ""},
    {"seven", 0x0037, 0, ""},
    {"eight", 0x0038, 0, ""},
    {"nine", 0x0039, 0, ""},
    {"colon", 0x003A, 0, ""},
    {"semicolon", 0x003B, 0, ""},
    {"less", 0x003C, 0, ""},
    {"equal", 0x003D, 0, ""},
    {"greater", 0x003E, 0, ""},
    {"question", 0x003F, 0, ""},
    {"at", 0x0040, 0, ""},
    {"A", 0x0041, 0, ""},
    {"B", 0x0042, 0, ""},
    {"C", 0x0043, 0, ""},
    {"D", 0x0044, 0, ""},
    {"E", 0x0045, 0, ""},
    {"F", 0x0046, 0, ""},
    {"G", 0x0047, 0, ""},
    {"H", 0x0048, 0, ""},
    {"I", 0x0049, 0, ""},
    {"J", 0x004A, 0, ""},
    {"K", 0x004B, 0, ""},
    {"L", 0x004C, 0, ""},
    {"M", 0x004D, 0, ""},
    {"N", 0x004E, 0, ""},
    {"O", 0x004F, 0, ""},
    {"P", 0x0050, 0, ""},
    {"Q", 0x0051, 0, ""},
    {"R", 0x0052, 0, ""},
    {"S", 0x0053, 0, ""},
    {"T", 0x0054, 0, ""},
    {"U", 0x0055, 0, ""},
    {"V", 0x0056, 0, ""},
    {"W", 0x0057, 0, ""},
    {"X", 0x0058, 0, ""},
    {"Y", 0x0059, 0, ""},
    {"Z", 0x005A, 0, ""},
    {"bracketleft", 0x005B, 0, ""},
    {"backslash", 0x005C, 0, ""},
    {"bracketright", 0x005D, 0, ""},
    {"asciicircum", 0x005E, 0, ""},
    {"underscore", 0x005F, 0, ""},
    {"a", 0x0061, 0, ""},
    {"b", 0x0062, 0, ""},
    {"c", 0x0063, 0, ""},
    {"d", 0x0064, 0, ""},
    {"e", 0x0065, 0, ""},
    {"f", 0x0066, 0, ""},
    {"g", 0x0067, 0, ""},
    {"h", 0x0068, 0, ""},
    {"i", 0x0069, 0, ""},
    {"j", 0x006A, 0, ""},
    {"k", 0x006B, 0, ""},
    {"l", 0x006C, 0, ""},
    {"m", 0x006D, 0, ""},
    {"n", 0x006E, 0, ""},
    {"o", 0x006F, 0, ""},
    {"p", 0x0070, 0, ""},
    {"q", 0x0071, 0, ""},
    {"r", 0x0072, 0, ""},
    {"s", 0x0073, 0, ""},
    {"t", 0x0074, 0, ""},
    {"u", 0x0075, 0, ""},
    {"v", 0x0076, 0, ""},
    {"w", 0x0077, 0, ""},
    {"x", 0x0078, 0, ""},
    {"y", 0x0079, 0, ""},
    {"z", 0x007A, 0, ""},
    {"braceleft", 0x007B, 0, ""},
    {"bar", 0x007C, 0, ""},
    {"braceright", 0x007D, 0, ""},
    {"asciitilde", 0x007E, 0, ""},
    // Punctuation beyond ASCII.
    {"exclamdown", 0x00A1, 0, ""},
    {"questiondown", 0x00BF, 0, ""},
    {"quoteleft", 0x2018, 0, ""},
    {"quoteright", 0x2019, 0, ""},
    {"quotedblleft", 0x201C, 0, ""},
    {"quotedblright", 0x201D, 0, ""},
    {"quotesinglbase", 0x201A, 0, ""},
    {"quotedblbase", 0x201E, 0, ""},
    {"guilsinglleft", 0x2039, 0, ""},
    {"guilsinglright", 0x203A, 0, ""},
    {"guillemotleft", 0x00AB, 0, ""},
    {"guillemotright", 0x00BB, 0, ""},
    {"endash", 0x2013, 0, ""},
    {"emdash", 0x2014, 0, ""},
    {"section", 0x00A7, 0, ""},
    {"sterling", 0x00A3, 0, ""},
    // The glyphs of the T1 encoding that are TeX's own; visiblespace is the
    // open box of Unicode.
    {"compwordmark", 0, 0, ""},
    {"perthousandzero", 0, 0, ""},
    {"visiblespace", 0x2423, 0, ""},
    {"hyphenchar", 0, 0, ""},
    {"SS", 0, 0, ""},
    // Latin Extended-A of the T1 encoding. The list's Tcommaaccent is the T
    // with cedilla, which some fonts call Tcedilla.
    {"Abreve", 0x0102, 0, ""},
    {"Aogonek", 0x0104, 0, ""},
    {"Cacute", 0x0106, 0, ""},
    {"Ccaron", 0x010C, 0, ""},
    {"Dcaron", 0x010E, 0, ""},
    {"Ecaron", 0x011A, 0, ""},
    {"Eogonek", 0x0118, 0, ""},
    {"Gbreve", 0x011E, 0, ""},
    {"Lacute", 0x0139, 0, ""},
    {"Lcaron", 0x013D, 0, ""},
    {"Lslash", 0x0141, 0, ""},
    {"Nacute", 0x0143, 0, ""},
    {"Ncaron", 0x0147, 0, ""},
    {"Eng", 0x014A, 0, ""},
    {"Ohungarumlaut", 0x0150, 0, ""},
    {"Racute", 0x0154, 0, ""},
    {"Rcaron", 0x0158, 0, ""},
    {"Sacute", 0x015A, 0, ""},
    {"Scaron", 0x0160, 0, ""},
    {"Scedilla", 0x015E, 0, ""},
    {"Tcaron", 0x0164, 0, ""},
    {"Tcommaaccent", 0x0162, 0, "Tcedilla"},
    {"Uhungarumlaut", 0x0170, 0, ""},
    {"Uring", 0x016E, 0, ""},
    {"Ydieresis", 0x0178, 0, ""},
    {"Zacute", 0x0179, 0, ""},
    {"Zcaron", 0x017D, 0, ""},
    {"Zdotaccent", 0x017B, 0, ""},
    {"IJ", 0x0132, 0, ""},
    {"Idotaccent", 0x0130, 0, ""},
    {"dcroat", 0x0111, 0, ""},
    {"abreve", 0x0103, 0, ""},
    {"aogonek", 0x0105, 0, ""},
    {"cacute", 0x0107, 0, ""},
    {"ccaron", 0x010D, 0, ""},
    {"dcaron", 0x010F, 0, ""},
    {"ecaron", 0x011B, 0, ""},
    {"eogonek", 0x0119, 0, ""},
    {"gbreve", 0x011F, 0, ""},
    {"lacute", 0x013A, 0, ""},
    {"lcaron", 0x013E, 0, ""},
    {"lslash", 0x0142, 0, ""},
    {"nacute", 0x0144, 0, ""},
    {"ncaron", 0x0148, 0, ""},
    {"eng", 0x014B, 0, ""},
    {"ohungarumlaut", 0x0151, 0, ""},
    {"racute", 0x0155, 0, ""},
    {"rcaron", 0x0159, 0, ""},
    {"sacute", 0x015B, 0, ""},
    {"scaron", 0x0161, 0, ""},
    {"scedilla", 0x015F, 0, ""},
    {"tcaron", 0x0165, 0, ""},
    {"tcommaaccent", 0x0163, 0, "tcedilla"},
    {"uhungarumlaut", 0x0171, 0, ""},
    {"uring", 0x016F, 0, ""},
    {"ydieresis", 0x00FF, 0, ""},
    {"zacute", 0x017A, 0, ""},
    {"zcaron", 0x017E, 0, ""},
    {"zdotaccent", 0x017C, 0, ""},
    {"ij", 0x0133, 0, ""},
    // Latin-1 letters.
    {"Agrave", 0x00C0, 0, ""},
    {"Aacute", 0x00C1, 0, ""},
    {"Acircumflex", 0x00C2, 0, ""},
    {"Atilde", 0x00C3, 0, ""},
    {"Adieresis", 0x00C4, 0, ""},
    {"Aring", 0x00C5, 0, ""},
    {"Ccedilla", 0x00C7, 0, ""},
    {"Egrave", 0x00C8, 0, ""},
    {"Eacute", 0x00C9, 0, ""},
    {"Ecircumflex", 0x00CA, 0, ""},
    {"Edieresis", 0x00CB, 0, ""},
    {"Igrave", 0x00CC, 0, ""},
    {"Iacute", 0x00CD, 0, ""},
    {"Icircumflex", 0x00CE, 0, ""},
    {"Idieresis", 0x00CF, 0, ""},
    {"Eth", 0x00D0, 0, ""},
    {"Ntilde", 0x00D1, 0, ""},
    {"Ograve", 0x00D2, 0, ""},
    {"Oacute", 0x00D3, 0, ""},
    {"Ocircumflex", 0x00D4, 0, ""},
    {"Otilde", 0x00D5, 0, ""},
    {"Odieresis", 0x00D6, 0, ""},
    {"Ugrave", 0x00D9, 0, ""},
    {"Uacute", 0x00DA, 0, ""},
    {"Ucircumflex", 0x00DB, 0, ""},
    {"Udieresis", 0x00DC, 0, ""},
    {"Yacute", 0x00DD, 0, ""},
    {"Thorn", 0x00DE, 0, ""},
    {"agrave", 0x00E0, 0, ""},
    {"aacute", 0x00E1, 0, ""},
    {"acircumflex", 0x00E2, 0, ""},
    {"atilde", 0x00E3, 0, ""},
    {"adieresis", 0x00E4, 0, ""},
    {"aring", 0x00E5, 0, ""},
    {"ccedilla", 0x00E7, 0, ""},
    {"egrave", 0x00E8, 0, ""},
    {"eacute", 0x00E9, 0, ""},
    {"ecircumflex", 0x00EA, 0, ""},
    {"edieresis", 0x00EB, 0, ""},
    {"igrave", 0x00EC, 0, ""},
    {"iacute", 0x00ED, 0, ""},
    {"icircumflex", 0x00EE, 0, ""},
    {"idieresis", 0x00EF, 0, ""},
    {"eth", 0x00F0, 0, ""},
    {"ntilde", 0x00F1, 0, ""},
    {"ograve", 0x00F2, 0, ""},
    {"oacute", 0x00F3, 0, ""},
    {"ocircumflex", 0x00F4, 0, ""},
    {"otilde", 0x00F5, 0, ""},
    {"odieresis", 0x00F6, 0, ""},
    {"ugrave", 0x00F9, 0, ""},
    {"uacute", 0x00FA, 0, ""},
    {"ucircumflex", 0x00FB, 0, ""},
    {"udieresis", 0x00FC, 0, ""},
    {"yacute", 0x00FD, 0, ""},
    {"thorn", 0x00FE, 0, ""},
};

// The list's two forms of a Unicode value: uniXXXX (four digits, within the
// basic plane) and uXXXX to uXXXXXX, in capital hexadecimal digits.
// `prefix` and `value` in upper-case hexadecimal, at least four digits (as
// printf's "%04X" writes it, at a fraction of its cost: otfprep asks for the
// names of every configured glyph on each run), written into `text` (room
// for 12 characters); returns the name's view of it.
std::string_view hex_name(std::string_view prefix, char32_t value, char* text) {
    char digits[8];
    int count = 0;
    do {
        digits[count++] = "0123456789ABCDEF"[value & 0xF];
        value >>= 4;
    } while (value != 0);
    while (count < 4) digits[count++] = '0';
    std::size_t size = prefix.copy(text, prefix.size());
    while (count > 0) text[size++] = digits[--count];
    return std::string_view(text, size);
}

template <typename Visit>
void visit_unicode_names(char32_t value, Visit visit) {
    char text[12];
    if (value <= 0xFFFF) visit(hex_name("uni", value, text));
    visit(hex_name("u", value, text));
}

}  // namespace

const std::vector<NamedGlyph>& named_glyphs() { return kNamedGlyphs; }

namespace {

// Calls `visit` with each of the glyph's other names.
template <typename Visit>
void visit_other_names(const NamedGlyph& glyph, Visit visit) {
    const std::string_view others = glyph.other_names;
    std::size_t at = 0;
    while (at < others.size()) {
        std::size_t end = others.find(' ', at);
        if (end == std::string_view::npos) end = others.size();
        if (end > at) visit(others.substr(at, end - at));
        at = end + 1;
    }
}

// The table's glyphs by their names and other names (flat maps: no node to
// make and free per name), and by their Unicode values, the letter's and
// the list's (a sorted vector, searched by halves): made on every run.
struct Index {
    NameMap<const NamedGlyph*> by_name;
    NameMap<const NamedGlyph*> by_other_name;
    std::vector<std::pair<char32_t, const NamedGlyph*>> by_value;

    Index() : by_name(kNamedGlyphs.size()), by_other_name(64) {
        by_value.reserve(2 * kNamedGlyphs.size());
        for (const NamedGlyph& glyph : kNamedGlyphs) {
            by_name.emplace(glyph.name, &glyph);
            visit_other_names(glyph, [&](std::string_view other) { by_other_name.emplace(other, &glyph); });
            for (const char32_t value : {glyph.letter_unicode, glyph.unicode})
                if (value != 0) by_value.emplace_back(value, &glyph);
        }
        std::sort(by_value.begin(), by_value.end());
    }

    static const NamedGlyph* find(const NameMap<const NamedGlyph*>& map, std::string_view name) {
        const NamedGlyph* const* found = map.find(name);
        return found == nullptr ? nullptr : *found;
    }
    const NamedGlyph* find_value(char32_t value) const {
        const auto found = std::lower_bound(by_value.begin(), by_value.end(), std::make_pair(value, nullptr),
                                            [](const auto& a, const auto& b) { return a.first < b.first; });
        return found != by_value.end() && found->first == value ? found->second : nullptr;
    }
};

const Index& index() {
    static const Index built;
    return built;
}

// The value of hexadecimal digits as hex_name writes them (capitals, at
// least four, no leading zero beyond four), or -1.
long hex_value(std::string_view digits) {
    if (digits.size() < 4 || digits.size() > 6 || (digits.size() > 4 && digits[0] == '0')) return -1;
    long value = 0;
    for (const char c : digits) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

}  // namespace

void visit_alternative_names(std::string_view name, const std::function<void(std::string_view)>& visit) {
    const NamedGlyph* glyph = named_glyph(name);
    if (glyph == nullptr) return;
    visit_other_names(*glyph, visit);
    for (char32_t value : {glyph->letter_unicode, glyph->unicode})
        if (value != 0) visit_unicode_names(value, visit);
}

std::vector<std::string> alternative_names(std::string_view name) {
    std::vector<std::string> names;
    visit_alternative_names(name, [&names](std::string_view alternative) { names.emplace_back(alternative); });
    return names;
}

const NamedGlyph* named_glyph(std::string_view name) { return Index::find(index().by_name, name); }

const NamedGlyph* glyph_of_alternative(std::string_view name) {
    if (const NamedGlyph* glyph = Index::find(index().by_other_name, name)) return glyph;
    long value = -1;
    if (name.substr(0, 3) == "uni" && name.size() == 7) value = hex_value(name.substr(3));
    else if (name.substr(0, 1) == "u" && name.substr(0, 3) != "uni") value = hex_value(name.substr(1));
    if (value < 0) return nullptr;
    return index().find_value(static_cast<char32_t>(value));
}

}  // namespace glyph_aliases
