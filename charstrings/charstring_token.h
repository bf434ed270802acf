// The tokens that the charstring interpreter acts on, whether they come from
// the text that glyfop writes (decimal numbers and operator names) or from
// the charstrings' own bytes.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "line_scanner.h"
#include "type1_operators.h"

namespace charstrings {

struct Token {
    enum class Kind : std::uint8_t {
        kNumber,
        kOperator,   // `code`: the operator's code of the common table
        kGlyphName,  // "/name": a glyph program begins (`name` without the "/")
        kEnd,        // "end": the glyph programs end
        kNothing,    // anything else: "{", "}", "ND", unknown names
    };
    Kind kind = Kind::kNothing;
    int code = 0;
    float number = 0;
    std::string_view name;
};

// What a token of the text is: a glyph name ("/..."), an operator name, a
// number as "%f" reads its longest numeric prefix (so "12abc" is 12), the
// word "end", or nothing; in this order. The name stays a view of `text`.
// (Inline: the interpreter classifies every token of the glyph programs.)
namespace token_detail {

// Operators by the first letter of their names, so that a token is compared
// with at most a handful of names.
struct OperatorIndex {
    static constexpr int kPerLetter = 8;
    short by_letter[26][kPerLetter];
    constexpr OperatorIndex() : by_letter() {
        for (auto& list : by_letter)
            for (short& entry : list) entry = -1;
        for (short i = 0; i < static_cast<short>(sizeof kType1Operators / sizeof kType1Operators[0]); ++i) {
            short* list = by_letter[kType1Operators[i].name[0] - 'a'];
            while (*list >= 0) ++list;
            *list = i;
        }
    }
};
inline constexpr OperatorIndex operator_index;

// The operator's code, or -1 when the token names none.
inline int operator_code(const char* token) {
    const unsigned letter = static_cast<unsigned char>(token[0]) - static_cast<unsigned>('a');
    if (letter >= 26) return -1;
    for (const short* i = operator_index.by_letter[letter]; *i >= 0; ++i)
        if (same_text(token + 1, kType1Operators[*i].name + 1)) return kType1Operators[*i].code;
    return -1;
}

// A token that "%f" reads as a number (its longest numeric prefix). Plain
// integers, the usual case, are converted without a detour.
inline bool parse_number(const char* token, float* value) {
    LeadingDigits digits;
    if (read_leading_digits(token, 15, &digits)) {
        const char c = *digits.end;
        if (!(c >= '0' && c <= '9') && c != '.' && c != 'e' && c != 'E') {
            const float magnitude = static_cast<float>(digits.magnitude);
            *value = digits.negative ? -magnitude : magnitude;
            return true;
        }
    }
    return parse_real_prefix(token, value);
}

}  // namespace token_detail

inline Token text_token(const char* text) {
    Token token;
    if (text[0] == '/') {
        token.kind = Token::Kind::kGlyphName;
        token.name = std::string_view(text + 1);
    } else if ((token.code = token_detail::operator_code(text)) >= 0) {
        token.kind = Token::Kind::kOperator;
    } else if (token_detail::parse_number(text, &token.number)) {
        token.kind = Token::Kind::kNumber;
    } else if (same_text(text, "end")) {
        token.kind = Token::Kind::kEnd;
    }
    return token;
}

// The tokens of a charstring's `length` bytes, which are decrypted in place
// with `len_iv` as glyfop lists them: its numbers and operators, an operator
// code that the format leaves undefined as nothing.
std::vector<Token> charstring_tokens(unsigned char* bytes, long length, long len_iv);

}  // namespace charstrings
