/*
 * Checks and trims the lines of an AFM text before kurvo and afm2tfm read it, and writes the log
 * and the one-line notes about what it changed. check_afm sends each line through a Checker, which
 * gathers the glyph names of C lines as it goes. It keeps a KPX or CC line only if every glyph it
 * names is defined by a C line read earlier and every number it holds fits in 16 bits.
 * fit_afm2tfm_lines then keeps afm2tfm's copy within kAfm2tfmLongestLine per line: it drops C
 * lines with unprintable names, cuts long Notice and Comment lines, and drops trailing L items
 * from long C lines.
 */
#include "afm_check.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_set>

#include "text_lines.h"

namespace kurvofont {

namespace {

// Blanks as kurvo's line scanner sees them once it splits a line: codes 1 to 32.
bool is_blank(char c) { return c != '\0' && static_cast<unsigned char>(c) <= 32; }

// The words of a line: leading spaces are passed over (a line that begins
// with a tab has an empty first word, and kurvo passes it over).
std::vector<std::string_view> words_of(std::string_view line) {
    std::vector<std::string_view> words;
    // Only spaces are skipped here, so a line that starts with a tab, after any spaces, keeps that
    // tab as its first character.
    std::size_t at = line.find_first_not_of(' ');
    if (at == std::string_view::npos) return words;
    // For "\tKPX A B -30" the words are "", "KPX", "A", "B", "-30"; words[0] is empty, so check()
    // keeps the line without checking it.
    if (is_blank(line[at])) words.emplace_back();
    while (at < line.size()) {
        while (at < line.size() && is_blank(line[at])) ++at;
        const std::size_t start = at;
        while (at < line.size() && !is_blank(line[at])) ++at;
        if (at > start) words.push_back(line.substr(start, at - start));
    }
    return words;
}

// An integer as kurvo reads it: a sign, then at least one digit; what
// follows the digits does not count. Empty when there is none or it lies
// outside 16 bits.
std::optional<long> integer_of(std::string_view word) {
    std::size_t at = !word.empty() && (word[0] == '+' || word[0] == '-') ? 1 : 0;
    // A lone sign, an empty word or a leading non-digit gives no integer; "12abc" gives 12, since
    // only the digits count.
    if (at == word.size() || word[at] < '0' || word[at] > '9') return std::nullopt;
    long value = 0;
    for (; at < word.size() && word[at] >= '0' && word[at] <= '9'; ++at) {
        value = value * 10 + (word[at] - '0');
        // Stopping once the value passes 32768 keeps the long from overflowing on a long run of
        // digits, and 32768 itself is still allowed through for "-32768".
        if (value > 32768) return std::nullopt;
    }
    // word is not empty here, because a digit was found. "-32768" gives -32768, but "32768" and
    // "+32768" fail the test below.
    if (word[0] == '-') value = -value;
    if (value > 32767) return std::nullopt;
    return value;
}

// The name of a "C" line: the word after "N" in its ";"-separated items.
std::string_view name_of_glyph_line(std::string_view line) {
    std::size_t start = 0;
    // With <= the empty item after a final ";" is read too; start then passes size() and the loop
    // ends. "C 65 ; WX 500 ; N A ;" gives "A".
    while (start <= line.size()) {
        std::size_t end = line.find(';', start);
        if (end == std::string_view::npos) end = line.size();
        const std::vector<std::string_view> item = words_of(line.substr(start, end - start));
        if (item.size() >= 2 && item[0] == "N") return item[1];
        start = end + 1;
    }
    return {};
}

// Tells kurvo's reading of one line at a time. A line's verdict depends on the C lines before it,
// so lines must be passed in file order.
class Checker {
public:
    // Empty when kurvo and afm2tfm can take the line; otherwise the cause.
    std::string check(std::string_view line) {
        const std::vector<std::string_view> words = words_of(line);
        if (words.empty()) return "";
        if (words[0] == "C") {
            const std::string_view name = name_of_glyph_line(line);
            // A C line with no N item defines nothing. A KPX or CC line that names a glyph before
            // its C line appears is left out.
            if (!name.empty()) defined_.emplace(name);
            return "";
        }
        // Only KPX and CC lines can be left out; every other line, KPX-like ones such as KPY
        // included, is kept.
        if (words[0] == "KPX") return check_kerning_pair(words);
        if (words[0] == "CC") return check_composite(words);
        return "";
    }

private:
    std::string undefined(std::string_view name) const {
        return defined_.count(std::string(name)) != 0 ? ""
                                                       : "no C line above defines the glyph " + std::string(name);
    }

    std::string not_integer(std::string_view word, const std::string& what) const {
        if (integer_of(word)) return "";
        if (word.empty()) return "the " + what + " is missing";
        return "the " + what + " " + std::string(word) + " is no integer from -32768 to 32767";
    }

    std::string check_kerning_pair(const std::vector<std::string_view>& words) const {
        // "KPX A" fails here. With both glyphs present but no amount, not_integer gets an empty
        // word and reports the amount as missing.
        if (words.size() < 3) return "the second glyph is missing";
        for (std::size_t i : {1, 2})
            if (std::string cause = undefined(words[i]); !cause.empty()) return cause;
        return not_integer(words.size() > 3 ? words[3] : std::string_view(), "amount");
    }

    std::string check_composite(const std::vector<std::string_view>& words) const {
        if (words.size() < 2) return "the composite's name is missing";
        if (std::string cause = undefined(words[1]); !cause.empty()) return cause;
        const auto word = [&words](std::size_t i) { return i < words.size() ? words[i] : std::string_view(); };
        if (std::string cause = not_integer(word(2), "count of parts"); !cause.empty()) return cause;
        // The dereference holds because not_integer has just confirmed that word(2) reads as an
        // integer.
        const long count = *integer_of(word(2));
        if (count < 0) return "the count of parts " + std::string(word(2)) + " is below 0";
        // Each ";" must be a word of its own. "2;" reads as the integer 2 in the line above, but
        // then word(3) is not ";".
        if (word(3) != ";") return "a \";\" should follow the count of parts";
        std::size_t at = 4;
        // Every part takes five words, "PCC name dx dy ;". "CC Aacute 2 ; PCC A 0 0 ; PCC acute
        // 100 200 ;" checks words 4 to 8 and then 9 to 13. A count of 0 asks for no parts.
        for (long part = 1; part <= count; ++part, at += 5) {
            const std::string ordinal = "part " + std::to_string(part);
            if (word(at) != "PCC") return ordinal + " of " + std::to_string(count) + " is missing (no PCC)";
            if (std::string cause = undefined(word(at + 1)); !cause.empty()) return ordinal + ": " + cause;
            for (std::size_t k : {2, 3})
                if (std::string cause = not_integer(word(at + k), k == 2 ? "x offset" : "y offset"); !cause.empty())
                    return ordinal + ": " + cause;
            if (word(at + 4) != ";") return ordinal + ": a \";\" should end it";
        }
        return "";
    }

    std::unordered_set<std::string> defined_;
};

}  // namespace

CheckedAfm check_afm(const std::string& text) {
    CheckedAfm checked;
    checked.text.reserve(text.size());
    Checker checker;
    std::size_t number = 0;
    // Numbers run from 1, as the log shows them. A kept line carries its own line ending, so the
    // copy matches the source line for line.
    for (const TextLine& line : split_lines(text)) {
        ++number;
        std::string cause = checker.check(line.text);
        if (cause.empty()) checked.text.append(line.text).append(line.end);
        else checked.left_out.push_back({number, std::string(line.text), std::move(cause)});
    }
    return checked;
}

std::string afm_check_log(const CheckedAfm& checked, const std::string& afm_path, const std::string& copy_name) {
    const std::size_t n = checked.left_out.size();
    std::string text = "kurvofont left " + std::to_string(n) + " line" + (n == 1 ? "" : "s") + " of " + afm_path +
                       " out of its working copy " + copy_name +
                       ": kerning and composite lines that name glyphs the AFM does not define or carry a broken "
                       "number, which neither kurvo nor afm2tfm can use.\n";
    for (const LeftOutLine& line : checked.left_out)
        text += "line " + std::to_string(line.number) + ": " + line.text + "\n    " + line.cause + "\n";
    return text;
}

std::string afm_check_note(const CheckedAfm& checked, const std::string& log_path) {
    const std::size_t n = checked.left_out.size();
    return "kurvofont: left out " + std::to_string(n) + " kerning and composite line" + (n == 1 ? "" : "s") +
           " of the AFM that " + (n == 1 ? "names glyphs it does not define or carries" : "name glyphs it does not define or carry") +
           " a broken number (see " + log_path + ")";
}

namespace {

// The "L" items of a C line: where each begins (after the ";" before it)
// and ends (after its own ";").
struct Item {
    std::size_t begin;
    std::size_t end;
};

std::vector<Item> ligature_items(std::string_view line) {
    std::vector<Item> items;
    std::size_t begin = 0;
    while (begin < line.size()) {
        std::size_t end = line.find(';', begin);
        // Each item runs up to and including its ";", and the next one begins just after it, so
        // removing [begin, end) takes the item with its separator.
        end = end == std::string_view::npos ? line.size() : end + 1;
        const std::vector<std::string_view> words = words_of(line.substr(begin, end - begin));
        if (!words.empty() && words[0] == "L") items.push_back({begin, end});
        begin = end;
    }
    return items;
}

}  // namespace

Afm2tfmInput fit_afm2tfm_lines(const std::string& text) {
    Afm2tfmInput input;
    input.text.reserve(text.size());
    std::size_t number = 0;
    for (const TextLine& each : split_lines(text)) {
        ++number;
        std::string_view line = each.text;
        const std::vector<std::string_view> words = words_of(line);
        if (!words.empty() && words[0] == "C") {
            const std::string_view name = name_of_glyph_line(line);
            // An empty name passes, because any_of over nothing is false. Only a name with a
            // character outside '!' to '~' drops the whole line.
            if (std::any_of(name.begin(), name.end(), [](char c) { return c < '!' || c > '~'; })) {
                input.unreadable_names.push_back({number, std::string(name)});
                continue;
            }
        }
        // afm2tfm's count takes in the CR of a CR LF.
        const std::size_t cr = each.end == "\r\n" ? 1 : 0;
        const bool text_line = !words.empty() && (words[0] == "Notice" || words[0] == "Comment");
        // A long line that is neither a C line nor a Notice or Comment line goes through
        // unchanged.
        if (line.size() + cr <= kAfm2tfmLongestLine || words.empty() || (words[0] != "C" && !text_line)) {
            input.text.append(line).append(each.end);
            continue;
        }
        if (text_line) {
            // Cutting to the limit less the CR leaves room for the CR in afm2tfm's count.
            input.text.append(line.substr(0, kAfm2tfmLongestLine - cr)).append(each.end);
            input.cut_text_lines.push_back(number);
            continue;
        }
        const std::vector<Item> items = ligature_items(line);
        std::size_t kept = items.size();
        std::size_t length = line.size() + cr;
        while (kept > 0 && length > kAfm2tfmLongestLine) {
            --kept;
            length -= items[kept].end - items[kept].begin;
        }
        // The line without the left-out items, otherwise as it stood.
        std::size_t from = 0;
        // Copies the text between the dropped items and skips each dropped item, so whatever
        // follows the last L item is kept.
        for (std::size_t i = kept; i < items.size(); ++i) {
            input.text.append(line.substr(from, items[i].begin - from));
            from = items[i].end;
        }
        input.text.append(line.substr(from)).append(each.end);
        const std::string_view name = name_of_glyph_line(line);
        // A long C line with no L items is written whole and still listed, with 0 of 0 ligatures
        // left out.
        input.shortened.push_back({number, std::string(name), items.size(), items.size() - kept});
    }
    return input;
}

std::string afm2tfm_lines_log(const Afm2tfmInput& input, const std::string& file) {
    std::string text = "afm2tfm reads lines of at most " + std::to_string(kAfm2tfmLongestLine) +
                       " characters; in its copy of " + file + ":\n";
    if (!input.shortened.empty())
        text += "these C lines leave out their last ligatures (the TFM from METAFONT keeps them):\n";
    for (const ShortenedLine& line : input.shortened)
        text += "line " + std::to_string(line.number) + ": glyph " + line.glyph + ", " + std::to_string(line.left_out) +
                " of its " + std::to_string(line.ligatures) + " ligatures left out\n";
    if (!input.cut_text_lines.empty())
        text += "these Notice and Comment lines are cut to fit (no TFM holds them):\n";
    for (const std::size_t number : input.cut_text_lines) text += "line " + std::to_string(number) + "\n";
    if (!input.unreadable_names.empty())
        text += "these C lines are left out: afm2tfm stops at glyph names beyond printable ASCII\n";
    for (const UnreadableName& line : input.unreadable_names)
        text += "line " + std::to_string(line.number) + ": glyph " + line.glyph + "\n";
    return text;
}

std::string afm2tfm_lines_note(const Afm2tfmInput& input, const std::string& file, const std::string& log_path) {
    // The note counts only the shortened C lines and their dropped ligatures; cut text lines and
    // dropped names appear only in the log.
    std::size_t ligatures = 0;
    for (const ShortenedLine& line : input.shortened) ligatures += line.left_out;
    const std::size_t n = input.shortened.size();
    return "kurvofont: " + std::to_string(n) + " line" + (n == 1 ? "" : "s") + " of " + file +
           " too long for afm2tfm: its TFM of the PostScript font lacks " + std::to_string(ligatures) +
           " ligature" + (ligatures == 1 ? "" : "s") + " that METAFONT's TFM has (see " + log_path + ")";
}

}  // namespace kurvofont
