/*
 * Reads a TFM property list into MathMetrics and splices those metrics into kurvo's METAFONT text.
 * PlReader turns the text into a tree of words and nested lists, and Interpreter, holding a
 * reference to that reader, parses integer and real values and raises its errors through it.
 * read_property_list walks the top-level lists twice, first for DESIGNUNITS so that every later
 * length is divided by it whatever the order. with_math_metrics cuts the file at "input kurvobas"
 * and the last "end." and rebuilds it as head, character metrics, glyphs, tables and tail.
 * afm_widths and converted_widths give the width maps that width_mismatch checks, and
 * latex_math_encoding reads back the coding-scheme comment that with_math_metrics writes.
 */
#include "math_metrics.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "road_error.h"
#include "text_lines.h"

namespace kurvofont {

namespace {

// The property list as a tree: a list holds words and lists.
struct PlList {
    // Words and sublists are kept apart, so their interleaving is lost; callers look only at a
    // list's leading words (the property name and its values) and at its sublists.
    std::vector<std::string> words;           // the words, in order
    std::vector<std::unique_ptr<PlList>> lists;  // the nested lists, in order
};

// Deeper nesting than any property list has (LIGTABLE's are three deep) is
// refused rather than followed, so that no input can exhaust the stack.
constexpr int kDeepestList = 32;

// A recursive reader over text_ with the cursor at_; it keeps references, so the text and the
// source name must outlive it and any Interpreter built on it.
class PlReader {
public:
    PlReader(const std::string& text, const std::string& source) : text_(text), source_(source) {}

    // read_items stops at a ')' it does not take, so text left over at the top level can only
    // begin with an unmatched ')', as in "(A) )".
    PlList read_top() {
        PlList top;
        read_items(top, 0);
        if (at_ < text_.size()) fail("a ')' without its '('");
        return top;
    }

    [[noreturn]] void fail(const std::string& cause) const {
        std::size_t line = 1;
        for (std::size_t i = 0; i < at_ && i < text_.size(); ++i)
            if (text_[i] == '\n') ++line;
        throw RoadError("math metrics " + source_ + ", line " + std::to_string(line) + ": " + cause);
    }

private:
    // Reads words and lists up to a ')' (not taken) or the end.
    void read_items(PlList& list, int depth) {
        // Each pass skips whitespace, then takes either a whole nested list or one word.
        while (true) {
            while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
            if (at_ >= text_.size() || text_[at_] == ')') return;
            if (text_[at_] == '(') {
                // The top level is depth 0, so at most kDeepestList levels of parentheses are
                // followed before refusing.
                if (depth >= kDeepestList) fail("lists nested deeper than " + std::to_string(kDeepestList));
                ++at_;
                auto inner = std::make_unique<PlList>();
                read_items(*inner, depth + 1);
                // The inner read returns either at the end of the text, meaning the '(' was never
                // closed, or on its ')', which is stepped over here.
                if (at_ >= text_.size()) fail("a '(' without its ')'");
                ++at_;
                list.lists.push_back(std::move(inner));
                continue;
            }
            // A word runs to whitespace or a parenthesis; it is never empty, since the cursor is
            // on neither of these nor at the end.
            const std::size_t start = at_;
            while (at_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[at_])) && text_[at_] != '(' &&
                   text_[at_] != ')')
                ++at_;
            list.words.push_back(text_.substr(start, at_ - start));
        }
    }

    const std::string& text_;
    const std::string& source_;
    std::size_t at_ = 0;
};

// Joins the words from index `from` with single spaces, giving "" when `from` is past the end; so
// CODINGSCHEME's "TEX MATH SYMBOLS" comes back whole.
std::string joined(const std::vector<std::string>& words, std::size_t from) {
    std::string text;
    for (std::size_t i = from; i < words.size(); ++i) text += (i > from ? " " : "") + words[i];
    return text;
}

// Parses the values of a list's words; `at` indexes the kind word (C, D, O, H or R) and the value
// is the word after it.
struct Interpreter {
    const PlReader& reader;

    [[noreturn]] void fail(const std::string& cause) const { reader.fail(cause); }

    // A code or an integer: C char, D decimal, O octal, H hexadecimal.
    int integer(const std::vector<std::string>& words, std::size_t at, int largest, const char* what) const {
        // Examples: "C A" gives 65, "O 177" and "H 7F" give 127; the value must lie from 0 to
        // `largest`.
        if (at + 1 >= words.size()) fail(std::string("no value for ") + what);
        const std::string& kind = words[at];
        const std::string& digits = words[at + 1];
        long value = -1;
        if (kind == "C") {
            if (digits.size() != 1 || !std::isgraph(static_cast<unsigned char>(digits[0])))
                fail(std::string("'") + digits + "' is no character for " + what);
            value = static_cast<unsigned char>(digits[0]);
        } else if (kind == "D" || kind == "O" || kind == "H") {
            const int base = kind == "D" ? 10 : kind == "O" ? 8 : 16;
            value = 0;
            for (char c : digits) {
                // A decimal digit, a hex letter as 10 to 15, anything else as `base` so that it is
                // refused; "D 1A" fails because A is 10, not below 10.
                const int digit = std::isdigit(static_cast<unsigned char>(c))
                                      ? c - '0'
                                      : std::isxdigit(static_cast<unsigned char>(c))
                                            ? std::toupper(static_cast<unsigned char>(c)) - 'A' + 10
                                            : base;
                if (digit >= base) fail("'" + kind + " " + digits + "' is no number for " + what);
                value = value * base + digit;
                // Stopping once past `largest` keeps the long from overflowing on a long run of
                // digits, and the range check below then fails.
                if (value > largest) break;
            }
            // An empty digit word leaves value at 0 through the loop, so it must be refused on its
            // own.
            if (digits.empty()) fail(std::string("no digits for ") + what);
        } else {
            fail("'" + kind + "' is no kind of integer for " + what + " (C, D, O or H)");
        }
        if (value < 0 || value > largest)
            fail("'" + kind + " " + digits + "' for " + what + " is beyond " + std::to_string(largest));
        return static_cast<int>(value);
    }

    // A real number (R, or D for a whole one) divided by the design units,
    // which must stay within 16 ems, as METAFONT's TFM values do.
    double real(const std::vector<std::string>& words, std::size_t at, double design_units, const char* what) const {
        // Accepts an optional sign, digits and, for R only, one point; with DESIGNUNITS R 1000, "R
        // 500" gives 0.5.
        if (at + 1 >= words.size()) fail(std::string("no value for ") + what);
        const std::string& kind = words[at];
        const std::string& number = words[at + 1];
        if (kind != "R" && kind != "D") fail("'" + kind + "' is no kind of real number for " + what + " (R or D)");
        std::size_t i = 0;
        if (i < number.size() && (number[i] == '-' || number[i] == '+')) ++i;
        bool digits = false, point = false;
        for (; i < number.size(); ++i) {
            if (std::isdigit(static_cast<unsigned char>(number[i]))) digits = true;
            else if (number[i] == '.' && !point && kind == "R") point = true;
            else break;
        }
        // The whole word must match that pattern and be at most 20 characters, so strtod reads
        // exactly what was checked.
        if (!digits || i != number.size() || number.size() > 20)
            fail("'" + kind + " " + number + "' is no number for " + what);
        const double value = std::strtod(number.c_str(), nullptr) / design_units;
        // Written as a negation so that a NaN fails too.
        if (!(std::fabs(value) < 16)) fail("'" + kind + " " + number + "' for " + what + " is 16 ems or more");
        return value;
    }
};

// The parameter numbers of the names tftopl gives them.
int parameter_number(const std::string& name) {
    // The names from DEFAULTRULETHICKNESS on are an extension font's and share the numbers 8 to 13
    // with NUM1 to SUB2; any other name, COMMENT among them, gives 0.
    static const std::map<std::string, int> numbers = {
        {"SLANT", 1},    {"SPACE", 2},    {"STRETCH", 3},  {"SHRINK", 4},      {"XHEIGHT", 5},
        {"QUAD", 6},     {"EXTRASPACE", 7}, {"NUM1", 8},    {"NUM2", 9},        {"NUM3", 10},
        {"DENOM1", 11},  {"DENOM2", 12},  {"SUP1", 13},    {"SUP2", 14},       {"SUP3", 15},
        {"SUB1", 16},    {"SUB2", 17},    {"SUPDROP", 18}, {"SUBDROP", 19},    {"DELIM1", 20},
        {"DELIM2", 21},  {"AXISHEIGHT", 22}, {"DEFAULTRULETHICKNESS", 8}, {"BIGOPSPACING1", 9},
        {"BIGOPSPACING2", 10}, {"BIGOPSPACING3", 11}, {"BIGOPSPACING4", 12}, {"BIGOPSPACING5", 13}};
    const auto found = numbers.find(name);
    return found == numbers.end() ? 0 : found->second;
}


// A number as METAFONT reads it: at most six decimals, no exponent.
std::string mf_decimal(double value) {
    // "%.6f" then trailing zeros and point trimmed: 0.5 gives "0.5", 2 gives "2", and -0.0000001
    // gives "-0.000000", trimmed to "-0", then "0".
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", value);
    std::string shown = text;
    while (shown.back() == '0') shown.pop_back();
    if (shown.back() == '.') shown.pop_back();
    return shown == "-0" ? "0" : shown;
}

// The LIGTABLE's entries; nothing for one with SKIP or a boundary label.
std::optional<std::vector<LigKernEntry>> read_lig_kern(const Interpreter& read, const PlList& table,
                                                       double design_units) {
    // tftopl's ligature names and METAFONT's operators for them; in both, the bars and '>' marks
    // stand in the same places.
    static const std::map<std::string, std::string> operations = {
        {"LIG", "=:"},      {"/LIG", "|=:"},     {"/LIG>", "|=:>"},    {"LIG/", "=:|"},
        {"LIG/>", "=:|>"},  {"/LIG/", "|=:|"},   {"/LIG/>", "|=:|>"},  {"/LIG/>>", "|=:|>>"}};
    std::vector<LigKernEntry> entries;
    for (const auto& item : table.lists) {
        const std::vector<std::string>& p = item->words;
        // Empty lists and COMMENT yield no entry.
        if (p.empty() || p[0] == "COMMENT") continue;
        // STOP keeps this default kind and is pushed as the end of a program.
        LigKernEntry entry{LigKernEntry::Kind::kStop};
        // Either one makes the whole table nothing, which leaves the AFM's kerns in place.
        if (p[0] == "SKIP" || (p[0] == "LABEL" && p.size() > 1 && p[1] == "BOUNDARYCHAR")) return std::nullopt;
        if (p[0] == "LABEL") {
            entry.kind = LigKernEntry::Kind::kLabel;
            entry.code = read.integer(p, 1, 255, "LABEL");
        } else if (p[0] == "KRN") {
            entry.kind = LigKernEntry::Kind::kKern;
            entry.code = read.integer(p, 1, 255, "KRN");
            // "KRN C A R 0.5" has the code at words 1 and 2 and the kern at words 3 and 4.
            entry.kern = read.real(p, 3, design_units, "KRN");
        } else if (operations.count(p[0])) {
            entry.kind = LigKernEntry::Kind::kLigature;
            entry.operation = operations.at(p[0]);
            entry.code = read.integer(p, 1, 255, p[0].c_str());
            entry.result = read.integer(p, 3, 255, p[0].c_str());
        } else if (p[0] != "STOP") {
            read.fail("'" + p[0] + "' in the LIGTABLE");
        }
        entries.push_back(entry);
    }
    return entries;
}

// The lig/kern programs as METAFONT's ligtable commands, one per program
// (labels, steps, up to the STOP); labels and steps of characters outside
// `codes` left out.
std::string ligtable_commands(const std::vector<LigKernEntry>& entries, const std::set<int>& codes) {
    // text gathers finished commands, labels waits for the next kept step, steps builds the
    // current program.
    std::string text, labels, steps;
    // Nothing is written when every step of a program was dropped, so its labels vanish with it.
    auto close = [&] {
        if (!steps.empty()) text += "ligtable " + steps + ";\n";
        steps.clear();
        labels.clear();
    };
    for (const LigKernEntry& e : entries) {
        switch (e.kind) {
            case LigKernEntry::Kind::kLabel:
                // Labels of characters outside `codes` are dropped, since no such character is
                // made.
                if (codes.count(e.code)) labels += std::to_string(e.code) + ": ";
                break;
            case LigKernEntry::Kind::kStop:
                close();
                break;
            case LigKernEntry::Kind::kLigature:
            case LigKernEntry::Kind::kKern: {
                // A kern needs only its next character kept; a ligature needs its result kept too.
                const bool kept = codes.count(e.code) &&
                                  (e.kind == LigKernEntry::Kind::kKern || codes.count(e.result));
                if (!kept) break;
                if (!steps.empty()) steps += ",\n  ";
                // Pending labels go in front of the first kept step, as in "65: 86 kern
                // -0.1FontSize".
                steps += labels + std::to_string(e.code) +
                         (e.kind == LigKernEntry::Kind::kKern ? " kern " + mf_decimal(e.kern) + "FontSize"
                                                              : " " + e.operation + " " + std::to_string(e.result));
                labels.clear();
                break;
            }
        }
    }
    // Closes a last program that has no STOP.
    close();
    return text;
}

}  // namespace

// Written by with_math_metrics and searched for by latex_math_encoding.
const std::string kCodingSchemeComment = "% coding scheme: ";

MathMetrics read_property_list(const std::string& text, const std::string& source) {
    PlReader reader(text, source);
    const PlList top = reader.read_top();
    const Interpreter read{reader};
    // 1 takes lengths as given; the first loop finds DESIGNUNITS before the rest is read, and of
    // several the last wins.
    double design_units = 1;
    for (const auto& list : top.lists)
        if (!list->words.empty() && list->words[0] == "DESIGNUNITS") {
            // Read with divisor 1, so the same under-16 bound applies to the units themselves.
            design_units = read.real(list->words, 1, 1, "DESIGNUNITS");
            if (!(design_units > 0)) read.fail("DESIGNUNITS must be above 0");
        }
    MathMetrics metrics;
    bool boundary = false;
    for (const auto& list : top.lists) {
        const std::vector<std::string>& words = list->words;
        if (words.empty()) continue;
        if (words[0] == "DESIGNSIZE") {
            // Points, whatever the design units; a TFM's lies from 1 to 2048.
            metrics.design_size = read.real(words, 1, 128, "DESIGNSIZE") * 128;
            if (!(metrics.design_size >= 1)) read.fail("DESIGNSIZE below 1 point");
        } else if (words[0] == "CODINGSCHEME") {
            metrics.coding_scheme = joined(words, 1);
        } else if (words[0] == "FONTDIMEN") {
            for (const auto& item : list->lists) {
                const std::vector<std::string>& p = item->words;
                if (p.empty()) continue;
                // A named parameter takes its number from the table; "PARAMETER D n R v" takes n
                // from word 2 and its value at word 3.
                int number = parameter_number(p[0]);
                std::size_t value_at = 1;
                if (p[0] == "PARAMETER") {
                    number = read.integer(p, 1, 255, "PARAMETER");
                    value_at = 3;
                    if (number == 0) read.fail("PARAMETER 0: parameters count from 1");
                }
                if (number == 0) continue;  // a COMMENT
                // The slant is a ratio, not a length: design units leave it.
                const double value = read.real(p, value_at, number == 1 ? 1 : design_units, p[0].c_str());
                // The vector grows to the highest number seen, gaps at 0: a lone PARAMETER D 22
                // gives 22 values, 21 of them zero.
                if (metrics.parameters.size() < static_cast<std::size_t>(number))
                    metrics.parameters.resize(static_cast<std::size_t>(number), 0.0);
                metrics.parameters[static_cast<std::size_t>(number) - 1] = value;
            }
        } else if (words[0] == "BOUNDARYCHAR") {
            // Drops a LIGTABLE read before and, through `boundary`, any after, so either order
            // ends with no programs.
            metrics.lig_kern.reset();
            boundary = true;
        } else if (words[0] == "LIGTABLE" && !boundary) {
            // read_lig_kern may itself give nothing, for SKIP or a boundary label.
            metrics.lig_kern = read_lig_kern(read, *list, design_units);
        } else if (words[0] == "CHARACTER") {
            const int code = read.integer(words, 1, 255, "CHARACTER");
            MathCharacter character;
            for (const auto& item : list->lists) {
                const std::vector<std::string>& p = item->words;
                if (p.empty()) continue;
                if (p[0] == "CHARWD") character.width = read.real(p, 1, design_units, "CHARWD");
                else if (p[0] == "CHARHT") character.height = read.real(p, 1, design_units, "CHARHT");
                else if (p[0] == "CHARDP") character.depth = read.real(p, 1, design_units, "CHARDP");
                else if (p[0] == "CHARIC") character.italic = read.real(p, 1, design_units, "CHARIC");
                else if (p[0] == "NEXTLARGER") character.next_larger = read.integer(p, 1, 255, "NEXTLARGER");
                else if (p[0] == "VARCHAR") {
                    // -1 marks an absent piece; words other than TOP, MID, BOT and REP fall into
                    // slot 4 and are ignored.
                    std::array<int, 4> recipe = {-1, -1, -1, -1};
                    for (const auto& piece : item->lists) {
                        const std::vector<std::string>& q = piece->words;
                        if (q.empty()) continue;
                        const std::size_t slot = q[0] == "TOP" ? 0 : q[0] == "MID" ? 1 : q[0] == "BOT" ? 2
                                               : q[0] == "REP" ? 3 : 4;
                        if (slot < 4) recipe[slot] = read.integer(q, 1, 255, q[0].c_str());
                    }
                    if (recipe[3] < 0) read.fail("VARCHAR of character " + std::to_string(code) + " has no REP");
                    character.extensible = recipe;
                }
            }
            // A repeated CHARACTER replaces the earlier one whole.
            metrics.characters[code] = character;
        }
    }
    return metrics;
}

bool is_math_font(const MathMetrics& metrics) {
    // rfind from position 0 tests only for the prefix.
    return metrics.parameters.size() >= 13 || metrics.coding_scheme.rfind("TEX MATH", 0) == 0;
}

std::optional<std::string> width_mismatch(const MathMetrics& metrics, const std::map<int, double>& widths) {
    // Codes are checked in ascending order and the first width off by more than 0.002 em is
    // reported.
    std::size_t common = 0;
    for (const auto& [code, width] : widths) {
        const auto found = metrics.characters.find(code);
        if (found == metrics.characters.end()) continue;
        ++common;
        if (std::fabs(found->second.width - width) > 0.002)
            return "character " + std::to_string(code) + " is " + mf_decimal(found->second.width) +
                   " em wide there, " + mf_decimal(width) + " em in the font";
    }
    // At least half of the widths' codes must be in the metrics: 4 of 10 fails, as 8 is below 10.
    if (common == 0 || common * 2 < widths.size())
        return "it holds " + std::to_string(common) + " of the font's " + std::to_string(widths.size()) + " characters";
    return std::nullopt;
}

std::map<int, double> afm_widths(const std::string& afm_text) {
    std::map<int, double> widths;
    for (const TextLine& line : split_lines(afm_text)) {
        const std::string text(line.text);
        // Only character lines count; their items are "KEY values" separated by ';'.
        if (text.rfind("C ", 0) != 0) continue;
        int code = -1;
        double width = 0;
        bool has_width = false;
        for (std::size_t at = 0; at < text.size();) {  // items "KEY values ;"
            // The last item has no ';', so find gives npos and min takes the line's end.
            const std::size_t end = std::min(text.find(';', at), text.size());
            char key[8] = {0};
            double value = 0;
            // Items whose second word is no number, such as "N name", do not scan both fields and
            // are skipped.
            if (std::sscanf(text.substr(at, end - at).c_str(), " %7s %lf", key, &value) == 2) {
                // The bound keeps the cast to int from overflowing; "C -1" stays below 0 and the
                // line is dropped.
                if (std::string(key) == "C" && std::fabs(value) < 1e6) code = static_cast<int>(value);
                if (std::string(key) == "WX") width = value, has_width = true;
            }
            at = end + 1;
        }
        // WX is in thousandths of an em: WX 500 gives 0.5.
        if (code >= 0 && code <= 255 && has_width) widths[code] = width / 1000;
    }
    return widths;
}

std::map<int, double> converted_widths(const std::string& mf_text) {
    // "FX# := FontSize * 0.0010;": the character-space unit in ems.
    double unit = 0;
    std::map<int, double> widths;
    for (const TextLine& line : split_lines(mf_text)) {
        const std::string text(line.text);
        // The prefix is 18 characters, so atof reads the number after it; beginchar lines before
        // this line get a unit of 0.
        if (text.rfind("FX# := FontSize * ", 0) == 0) unit = std::atof(text.c_str() + 18);
        if (text.rfind("beginchar(", 0) != 0) continue;
        int code = -1;
        long width = 0;
        char unit_name[4] = {0};
        // %3[FX#] takes up to three characters from F, X and #, and must give exactly "FX#":
        // "beginchar(65,500FX#" with unit 0.001 gives 0.5.
        if (std::sscanf(text.c_str(), "beginchar(%d,%ld%3[FX#]", &code, &width, unit_name) == 3 &&
            std::string(unit_name) == "FX#" && code >= 0 && code <= 255)
            widths[code] = static_cast<double>(width) * unit;
    }
    return widths;
}

std::string latex_math_encoding(const std::string& mf_text) {
    std::string scheme;
    std::map<int, std::string> names;  // by code
    const std::vector<TextLine> lines = split_lines(mf_text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string text(lines[i].text);
        // Only the first coding-scheme comment counts.
        if (text.rfind(kCodingSchemeComment, 0) == 0 && scheme.empty()) scheme = text.substr(kCodingSchemeComment.size());
        int code = -1;
        if (std::sscanf(text.c_str(), "beginchar(%d,", &code) == 1 && i + 1 < lines.size()) {
            std::string name(lines[i + 1].text);  // "minus";
            // A quoted name ending in "; on the line after beginchar; size above 3 requires at
            // least one character between the quotes.
            if (name.size() > 3 && name.front() == '"' && name.compare(name.size() - 2, 2, "\";") == 0)
                names[code] = name.substr(1, name.size() - 3);
        }
    }
    // The coding scheme and two glyphs of TeX's layout: msam10 says TEX MATH
    // SYMBOLS too, and is no OMS font. cmr10 with its own TFM (-c afm --math)
    // is in OT1.
    struct Layout {
        const char* scheme;
        int code1;
        const char* name1;
        int code2;
        const char* name2;
        const char* encoding;
    };
    static const Layout layouts[] = {{"TEX TEXT", 0, "Gamma", 11, "ff", "OT1"},
                                     {"TEX MATH ITALIC", 0, "Gamma", 11, "alpha", "OML"},
                                     {"TEX MATH SYMBOLS", 0, "minus", 48, "prime", "OMS"},
                                     {"TEX MATH EXTENSION", 0, "parenleftbig", 80, "summationtext", "OMX"}};
    for (const Layout& l : layouts)
        if (scheme == l.scheme && names[l.code1] == l.name1 && names[l.code2] == l.name2) return l.encoding;
    return "";
}

std::string with_math_metrics(const std::string& mf_text, const MathMetrics& metrics, const std::set<int>& codes,
                              const std::string& source) {
    const std::string after = "\ninput kurvobas\n";
    const std::string before = "\nend.\n";
    // Each search includes the newline before it, so both must begin lines; the last "end." is
    // taken, the first "input kurvobas".
    const std::size_t characters_at = mf_text.find(after);
    const std::size_t parameters_at = mf_text.rfind(before);
    if (characters_at == std::string::npos || parameters_at == std::string::npos || parameters_at < characters_at)
        throw RoadError("the METAFONT file has no line 'input kurvobas' followed by a line 'end.' for the math metrics");

    // kurvo's ligtable (the AFM's kerns) stands between the glyphs and the
    // font parameters; the metrics' own programs take its place.
    std::string glyphs = mf_text.substr(characters_at + after.size(), parameters_at + 1 - (characters_at + after.size()));
    std::string ligtables;
    if (metrics.lig_kern) {
        const std::size_t first = glyphs.find("\nligtable ");
        const std::size_t parameters = glyphs.rfind("\nfont_slant := ");
        if (first != std::string::npos && parameters != std::string::npos && first < parameters)
            glyphs.erase(first + 1, parameters - first);
        ligtables = ligtable_commands(*metrics.lig_kern, codes);
    }
    // A TFM character has a lig/kern program, a chain or a recipe, not two:
    // a character with a program keeps no chain or recipe.
    std::set<int> with_program;
    // Both kurvo's remaining ligtables and the metrics' new ones give characters with programs.
    for (const std::string* text : {&glyphs, &ligtables})
        for (const TextLine& line : split_lines(*text)) {
            std::string_view rest = line.text;
            if (rest.substr(0, 9) != "ligtable ") continue;
            rest.remove_prefix(9);
            // "ligtable 32:", "ligtable 73: 84: 86: 127 kern ..."
            while (!rest.empty() && std::isdigit(static_cast<unsigned char>(rest[0]))) {
                std::size_t digits = 0;
                int code = 0;
                while (digits < rest.size() && digits < 4 && std::isdigit(static_cast<unsigned char>(rest[digits])))
                    code = code * 10 + (rest[digits++] - '0');
                if (digits >= rest.size() || rest[digits] != ':') break;
                with_program.insert(code);
                rest.remove_prefix(std::min(rest.size(), digits + 2));
            }
        }

    // The source stands in comments: a line end in a file name would end the
    // comment and make the rest METAFONT's to run.
    std::string shown_source = source;
    // Control characters, line ends among them, become '?'.
    for (char& c : shown_source)
        if (static_cast<unsigned char>(c) < ' ' || c == 0x7f) c = '?';
    std::string characters = "% Math metrics from " + shown_source + ":\n% widths, heights, depths and italic corrections.\n";
    std::string scheme;  // one comment line of printable ASCII
    for (char c : metrics.coding_scheme)
        if (c >= ' ' && c <= '~' && scheme.size() < 39) scheme += c;
    if (!scheme.empty()) characters += kCodingSchemeComment + scheme + "\n";
    std::string tables = "% Math metrics from " + shown_source +
                         ":\n% font parameters, larger variants, extensible characters, ligatures and kerns.\n";
    for (std::size_t k = 0; k < metrics.parameters.size(); ++k)
        tables += "fontdimen " + std::to_string(k + 1) + ": " + mf_decimal(metrics.parameters[k]) +
                  (k == 0 ? "" : "FontSize") + ";\n";
    for (const auto& [code, c] : metrics.characters) {
        if (!codes.count(code)) continue;
        characters += "kurvo_math_char(" + std::to_string(code) + ", " + mf_decimal(c.width) + ", " +
                      mf_decimal(c.height) + ", " + mf_decimal(c.depth) + ", " + mf_decimal(c.italic) + ");\n";
        // The character still gets its dimensions above, but no chain or recipe.
        if (with_program.count(code)) continue;
        if (c.next_larger && codes.count(*c.next_larger))
            tables += "charlist " + std::to_string(code) + ": " + std::to_string(*c.next_larger) + ";\n";
        if (c.extensible) {
            bool complete = true;
            // Every present piece must be converted, else the recipe is left out.
            for (int piece : *c.extensible) complete = complete && (piece < 0 || codes.count(piece));
            if (!complete) continue;
            // METAFONT, as the TFM, takes 0 for an absent piece.
            tables += "extensible " + std::to_string(code) + ": ";
            for (std::size_t k = 0; k < 4; ++k)
                tables += std::to_string(std::max(0, (*c.extensible)[k])) + (k < 3 ? ", " : ";\n");
        }
    }
    tables += ligtables;
    // kurvo's header gives FontSize 10 points unless the run gives another;
    // the TFM's design size goes before it, and so becomes the default.
    std::string head = mf_text.substr(0, characters_at + after.size());
    // The inserted default goes before kurvo's, so it is set first and kurvo's then does nothing;
    // a design size of 10 needs none.
    const std::string default_size = "if unknown FontSize: FontSize := 10pt#; fi\n";
    const std::size_t size_at = head.find(default_size);
    if (metrics.design_size != 10 && size_at != std::string::npos)
        head.insert(size_at, "if unknown FontSize: FontSize := " + mf_decimal(metrics.design_size) +
                                 "pt#; fi  % the design size of " + shown_source + "\n");
    // Head through "input kurvobas", character metrics, glyphs, tables, then the tail from "end."
    // on.
    std::string result = head;
    result += characters;
    result += glyphs;
    result += tables;
    result += mf_text.substr(parameters_at + 1);
    return result;
}

}  // namespace kurvofont
