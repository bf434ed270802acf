/*
 * Reads the font-level entries of a Type 1 font program's clear text into a FontDictionary. A
 * Tokenizer splits the text into PostScript tokens. DictionaryReader scans those tokens for
 * literal names and reads the value after each key it knows. It stops at /Subrs or /CharStrings
 * and notes where that line starts. Only the first value of each key is kept.
 */
#include "font_dictionary.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace afmgen {

namespace {

// kOpen covers "[", "{" and "<<"; kClose covers their closers plus a stray ")" and a lone ">".
// kWord is any other run, numbers and operators alike, and kEnd marks the end of the text.
enum class Kind { kLiteralName, kString, kOpen, kClose, kWord, kEnd };

struct Token {
    Kind kind = Kind::kEnd;
    std::string text;  // a name without its "/", a string's decoded bytes, a word
    // Where the token starts, after white space and comments; line_start works from it.
    std::size_t offset = 0;
};

// NUL counts as white space, as in PostScript.
bool is_white(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0'; }

// "%" is a delimiter, so a comment ends a name or a word.
bool is_delimiter(char c) {
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' ||
           c == '/' || c == '%';
}

// -1 for a character that is no hex digit, which hex_string_body then skips.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// PostScript's tokens, as far as the dictionaries of a font need them.
class Tokenizer {
public:
    explicit Tokenizer(std::string_view text) : text_(text) {}

    // Each call consumes one token. Once the text is used up, every call returns kEnd with the
    // text's length as its offset.
    Token next() {
        skip_white_and_comments();
        Token token;
        token.offset = p_;
        if (p_ >= text_.size()) return token;
        const char c = text_[p_];
        if (c == '(') {
            token.kind = Kind::kString;
            token.text = string_body();
        } else if (c == '<' && p_ + 1 < text_.size() && text_[p_ + 1] == '<') {
            p_ += 2;
            token.kind = Kind::kOpen;
            token.text = "<<";
        } else if (c == '<') {
            token.kind = Kind::kString;
            token.text = hex_string_body();
        } else if (c == '>' && p_ + 1 < text_.size() && text_[p_ + 1] == '>') {
            p_ += 2;
            token.kind = Kind::kClose;
            token.text = ">>";
        } else if (c == '[' || c == '{') {
            ++p_;
            token.kind = Kind::kOpen;
            token.text = std::string(1, c);
        } else if (c == ']' || c == '}' || c == ')' || c == '>') {
            ++p_;
            token.kind = Kind::kClose;
            token.text = std::string(1, c);
        } else if (c == '/') {
            ++p_;
            // "//name" gives the same name as "/name".
            if (p_ < text_.size() && text_[p_] == '/') ++p_;  // an immediately evaluated name
            token.kind = Kind::kLiteralName;
            // A "/" followed by white space or a delimiter gives an empty name.
            token.text = regular_run();
        } else {
            token.kind = Kind::kWord;
            token.text = regular_run();
        }
        return token;
    }

private:
    void skip_white_and_comments() {
        // A comment runs up to a line end, and the next pass skips that line end as white space.
        while (p_ < text_.size()) {
            if (is_white(text_[p_])) {
                ++p_;
            } else if (text_[p_] == '%') {
                while (p_ < text_.size() && text_[p_] != '\n' && text_[p_] != '\r') ++p_;
            } else {
                break;
            }
        }
    }

    std::string regular_run() {
        const std::size_t start = p_;
        while (p_ < text_.size() && !is_white(text_[p_]) && !is_delimiter(text_[p_])) ++p_;
        return std::string(text_.substr(start, p_ - start));
    }

    // From "(" to its matching ")": nested parentheses stay in the string,
    // escapes are resolved; an unended string runs to the end of the text.
    std::string string_body() {
        std::string body;
        int depth = 1;
        ++p_;
        while (p_ < text_.size()) {
            char c = text_[p_++];
            if (c == '(') {
                ++depth;
            } else if (c == ')') {
                if (--depth == 0) break;
            } else if (c == '\\' && p_ < text_.size()) {
                c = text_[p_++];
                switch (c) {
                    case 'n': c = '\n'; break;
                    case 'r': c = '\r'; break;
                    case 't': c = '\t'; break;
                    case 'b': c = '\b'; break;
                    case 'f': c = '\f'; break;
                    case '\r':  // a line continued: the line end is no part of the string
                        if (p_ < text_.size() && text_[p_] == '\n') ++p_;
                        continue;
                    case '\n':
                        continue;
                    default:
                        // Up to three octal digits: "\101" gives 65, and "\777" (511) keeps its
                        // low 8 bits, 255.
                        if (c >= '0' && c <= '7') {
                            int value = c - '0';
                            for (int digits = 1; digits < 3 && p_ < text_.size() && text_[p_] >= '0' &&
                                                 text_[p_] <= '7';
                                 ++digits)
                                value = value * 8 + (text_[p_++] - '0');
                            c = static_cast<char>(value & 0xff);
                        }
                        break;  // \\, \(, \) and any other character stand for themselves
                }
            }
            body += c;
        }
        return body;
    }

    // Non-hex characters, white space among them, are skipped. An odd last digit is padded with 0,
    // so "<4>" gives 0x40. An unended string runs to the end of the text.
    std::string hex_string_body() {
        std::string body;
        int high = -1;
        ++p_;
        while (p_ < text_.size() && text_[p_] != '>') {
            const int value = hex_value(text_[p_++]);
            if (value < 0) continue;
            if (high < 0) {
                high = value;
            } else {
                body += static_cast<char>(high * 16 + value);
                high = -1;
            }
        }
        if (high >= 0) body += static_cast<char>(high * 16);
        // Steps past the closing ">" when there is one.
        if (p_ < text_.size()) ++p_;
        return body;
    }

    std::string_view text_;
    std::size_t p_ = 0;
};

// The whole word must parse as strtod reads it, so "12abc" and "16#FF" are no numbers, while
// strtod's "inf" and "nan" are.
std::optional<double> number_of(const Token& token) {
    if (token.kind != Kind::kWord || token.text.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(token.text.c_str(), &end);
    if (end != token.text.c_str() + token.text.size()) return std::nullopt;
    return value;
}

// Walks back to just after the previous "\n" or "\r", or to the start of the text.
std::size_t line_start(std::string_view text, std::size_t offset) {
    while (offset > 0 && text[offset - 1] != '\n' && text[offset - 1] != '\r') --offset;
    return offset;
}

class DictionaryReader {
public:
    explicit DictionaryReader(std::string_view text) : text_(text), tokens_(text) {}

    FontDictionary read() {
        // Only literal names are keys. Everything between them, values of unknown keys included,
        // is passed over one token at a time.
        for (Token token = tokens_.next(); token.kind != Kind::kEnd; token = tokens_.next()) {
            if (token.kind != Kind::kLiteralName) continue;
            if (ends_reading(token)) break;
            read_value(token.text);
            // read_encoding may meet /Subrs or /CharStrings itself, and then ended_ stops the
            // loop.
            if (ended_) break;
        }
        return std::move(font_);
    }

private:
    // The /Subrs or /CharStrings token ends the dictionaries; its line is noted.
    bool ends_reading(const Token& token) {
        if (token.kind != Kind::kLiteralName) return false;
        if (token.text == "Subrs") font_.subrs_line = line_start(text_, token.offset);
        else if (token.text == "CharStrings") font_.charstrings_line = line_start(text_, token.offset);
        else return false;
        ended_ = true;
        return true;
    }

    // The value after `key`, for the keys afmgen uses. A value of another
    // kind than the key's leaves the key unset.
    void read_value(const std::string& key) {
        // The simple setters consume exactly one token. An array or an encoding consumes as many
        // tokens as it reads.
        if (key == "FontName") set_name(font_.font_name);
        else if (key == "FullName") set_string(font_.full_name);
        else if (key == "FamilyName") set_string(font_.family_name);
        else if (key == "Weight") set_string(font_.weight);
        else if (key == "version") set_string(font_.version);
        else if (key == "Notice") set_string(font_.notice);
        else if (key == "Copyright") set_string(font_.copyright);
        else if (key == "ItalicAngle") set_number(font_.italic_angle);
        else if (key == "UnderlinePosition") set_number(font_.underline_position);
        else if (key == "UnderlineThickness") set_number(font_.underline_thickness);
        else if (key == "isFixedPitch") set_boolean(font_.fixed_pitch);
        else if (key == "FontType") set_integer(font_.font_type);
        else if (key == "PaintType") set_integer(font_.paint_type);
        else if (key == "FontBBox") read_font_bbox();
        else if (key == "FontMatrix") read_font_matrix();
        else if (key == "Encoding") read_encoding();
    }

    void set_name(std::optional<std::string>& field) {
        const Token token = tokens_.next();
        // Only the first occurrence counts, so a later FontName does not replace the first one.
        if (!field && token.kind == Kind::kLiteralName) field = token.text;
    }

    void set_string(std::optional<std::string>& field) {
        const Token token = tokens_.next();
        if (!field && token.kind == Kind::kString) field = token.text;
    }

    void set_number(std::optional<double>& field) {
        const std::optional<double> value = number_of(tokens_.next());
        if (!field && value) field = *value;
    }

    void set_integer(std::optional<int>& field) {
        const std::optional<double> value = number_of(tokens_.next());
        // A value beyond int (or NaN) names no known type either.
        if (!field && value) field = std::fabs(*value) < 1e9 ? static_cast<int>(*value) : std::numeric_limits<int>::max();
    }

    void set_boolean(std::optional<bool>& field) {
        const Token token = tokens_.next();
        if (field || token.kind != Kind::kWord) return;
        // Any other word leaves the field unset.
        if (token.text == "true") field = true;
        else if (token.text == "false") field = false;
    }

    // "[" or "{", then `count` numbers; false when the value is no such array.
    template <std::size_t count>
    bool read_numbers(std::array<double, count>& numbers) {
        // Any opening token is accepted, "<<" included. The closer after the numbers is not read
        // here; the read loop passes over it.
        if (tokens_.next().kind != Kind::kOpen) return false;
        for (double& number : numbers) {
            const std::optional<double> value = number_of(tokens_.next());
            if (!value) return false;
            number = *value;
        }
        return true;
    }

    void read_font_bbox() {
        std::array<double, 4> box;
        // A malformed array sets nothing, so a later well-formed FontBBox can still become the one
        // kept.
        if (read_numbers(box) && !font_.font_bbox) font_.font_bbox = box;
    }

    void read_font_matrix() {
        std::array<double, 6> matrix;
        // matrix_read_ marks the first well-formed matrix, and later ones are ignored.
        if (!read_numbers(matrix) || matrix_read_) return;
        matrix_read_ = true;
        // Only the diagonal is kept: [0.001 0 0 0.001 0 0] gives both scales 0.001, and skew and
        // translation are dropped.
        font_.matrix_x_scale = static_cast<float>(matrix[0]);
        font_.matrix_y_scale = static_cast<float>(matrix[3]);
    }

    // "StandardEncoding", another encoding's name, or an array built up to
    // the "def" that stores it, from "dup code /name put" sequences.
    void read_encoding() {
        Token token = tokens_.next();
        // The value's first token is consumed even for a second Encoding; the read loop then
        // passes over the rest of its tokens.
        if (encoding_read_) return;
        encoding_read_ = true;
        if (token.kind == Kind::kWord && token.text == "StandardEncoding") {
            font_.standard_encoding = true;
            return;
        }
        // A word that is not a number names another encoding, as in "/Encoding ISOLatin1Encoding
        // def". A number, such as the 256 of "256 array", starts the array form.
        if (token.kind == Kind::kWord && !number_of(token)) {
            font_.other_encoding = token.text;
            return;
        }
        // The last four tokens, to recognise "dup code /name put".
        Token window[4];
        // Depth follows the brackets, so a def inside a procedure does not end the array.
        int depth = 0;
        for (; token.kind != Kind::kEnd; token = tokens_.next()) {
            if (token.kind == Kind::kOpen) ++depth;
            if (token.kind == Kind::kClose) --depth;
            if (token.kind == Kind::kWord && token.text == "def" && depth <= 0) return;
            // An encoding with no def before /Subrs or /CharStrings still ends the reading there,
            // and the line is noted.
            if (ends_reading(token)) return;
            window[0] = std::move(window[1]);
            window[1] = std::move(window[2]);
            window[2] = std::move(window[3]);
            window[3] = token;
            // A code is filled only by the pattern dup, number, name, put. "dup 65 /A put" sets
            // encoding[65] to "A", while the "1 index exch /.notdef put" of a filling loop has no
            // dup and is passed over.
            if (window[3].kind == Kind::kWord && window[3].text == "put" && window[2].kind == Kind::kLiteralName &&
                window[0].kind == Kind::kWord && window[0].text == "dup") {
                const std::optional<double> code = number_of(window[1]);
                // Codes outside 0 to 255, or codes with a fraction, are ignored. A later put of
                // the same code overwrites an earlier one.
                if (code && *code >= 0 && *code <= 255 && *code == static_cast<int>(*code))
                    font_.encoding[static_cast<std::size_t>(*code)] = window[2].text;
            }
        }
    }

    std::string_view text_;
    Tokenizer tokens_;
    FontDictionary font_;
    bool matrix_read_ = false;
    bool encoding_read_ = false;
    // Set by ends_reading, including when it is called from inside read_encoding.
    bool ended_ = false;
};

}  // namespace

FontDictionary read_font_dictionary(std::string_view text) { return DictionaryReader(text).read(); }

}  // namespace afmgen
