/*
 * Turns a charstring's bytes into interpreter tokens: decode_charstring walks the decrypted bytes
 * and calls a TokenItems for each item, which appends a number or operator token to the caller's
 * vector.
 */
#include "charstring_token.h"

#include "charstring_bytes.h"

namespace charstrings {

namespace {

class TokenItems {
public:
    explicit TokenItems(std::vector<Token>& tokens) : tokens_(tokens) {}
    void one_byte(int v) {
        // Bytes below 32 are operator codes; the others are small integers v - 139, so 139 gives 0
        // and 32 gives -107.
        if (v < 32) operation(v);
        else number(v - 139, 1);
    }
    void escape(int e) { operation(kEscapeCode + e); }
    void number(long value, int) {
        Token token;
        token.kind = Token::Kind::kNumber;
        token.number = static_cast<float>(value);
        tokens_.push_back(token);
    }
    void ret() { operation(kCharstringReturn); }

private:
    void operation(int code) {
        Token token;
        if (is_type1_operator_code(code)) {
            token.kind = Token::Kind::kOperator;
            token.code = code;
        }
        // A code that is no Type 1 operator still takes a place, as a kNothing token.
        tokens_.push_back(token);
    }

    std::vector<Token>& tokens_;
};

}  // namespace

std::vector<Token> charstring_tokens(unsigned char* bytes, long length, long len_iv) {
    std::vector<Token> tokens;
    const unsigned char* program = decrypt_charstring(bytes, length, len_iv);
    // A negative length gives an empty range, so nothing is decoded.
    const unsigned char* const last = bytes + (length > 0 ? length : 0);
    tokens.reserve(static_cast<std::size_t>(last - program));
    TokenItems items(tokens);
    decode_charstring(program, last, items);
    return tokens;
}

}  // namespace charstrings
