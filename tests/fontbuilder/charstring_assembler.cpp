/*
 * Turns a blank-separated token text into the plain bytes of a Type 1 charstring. Each token is
 * read in turn: a token that parse_integer accepts becomes encode_number's shortest form, and
 * "<...>" hex is copied byte for byte. Every other token must be an operator that operator_code
 * knows; escape operators become byte 12 followed by their second byte. Any other token throws
 * std::invalid_argument, and bytes already assembled are discarded with the exception.
 */
#include "charstring_assembler.h"

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "type1_operators.h"

namespace fontbuilder {

namespace {

// The code of an operator token, as the kit's operator table has it
// (escape operators as kEscapeCode + their second byte), or of a
// "notdefined_c<n>" (n 0 to 31) or "notdefined_e<n>" (n 0 to 33) name of a
// code the format leaves undefined; -1 for any other token. "escape" is no
// operator of its own: the byte 12 only introduces the escape operators.
int operator_code(const std::string& token) {
    // Tested before the operator table is asked, so the byte 12 can only be written as the first
    // byte of an escape operator.
    if (token == "escape") return -1;
    const int code = type1_operator_code(token);
    if (code >= 0) return code;
    struct Undefined {
        const char* prefix;
        int base;
        int count;
    };
    for (const Undefined u : {Undefined{"notdefined_c", 0, 32}, Undefined{"notdefined_e", kEscapeCode, 34}}) {
        const std::string prefix = u.prefix;
        if (token.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string digits = token.substr(prefix.size());
        // One or two digits with no leading zero, so "notdefined_c7" is accepted while
        // "notdefined_c07" and a bare "notdefined_c" are not, leaving each code a single spelling.
        if (digits.empty() || digits.size() > 2 || digits.find_first_not_of("0123456789") != std::string::npos ||
            (digits.size() == 2 && digits[0] == '0'))
            return -1;
        const int n = std::stoi(digits);
        // The number must fall within the range and name a code that has no operator, so a
        // notdefined name cannot stand in for a real operator.
        if (n < u.count && type1_operator_name(u.base + n) == nullptr) return u.base + n;
    }
    return -1;
}

// True only when strtol consumed the whole token and the token ends in a digit; "+", "-", operator
// names and "<...>" all return false and go on to the other branches.
bool parse_integer(const std::string& token, long& value) {
    if (token.empty()) return false;
    char* end = nullptr;
    value = std::strtol(token.c_str(), &end, 10);
    return *end == '\0' && (std::isdigit(static_cast<unsigned char>(token.back())) != 0);
}

// -1 for any character that is not a hexadecimal digit; the caller rejects the whole token on it.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Bytes encode_long_number(long value) {
    // The cast keeps the low 32 bits in two's complement, so -1 gives 255 FF FF FF FF and 100000
    // gives 255 00 01 86 A0.
    std::uint32_t v = static_cast<std::uint32_t>(value);
    return Bytes{255, static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                 static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
}

Bytes encode_number(long value) {
    // A single byte value + 139: -107 gives 32 and 107 gives 246.
    if (value >= -107 && value <= 107) return Bytes{static_cast<unsigned char>(value + 139)};
    if (value >= 108 && value <= 1131) {
        // v runs from 0 to 1023, so the first byte is 247 to 250; for 500, v = 392 gives 248 136.
        long v = value - 108;
        return Bytes{static_cast<unsigned char>(247 + v / 256), static_cast<unsigned char>(v % 256)};
    }
    if (value <= -108 && value >= -1131) {
        // The negative range mirrors the positive one from 251 to 254: -500 gives 252 136.
        long v = -value - 108;
        return Bytes{static_cast<unsigned char>(251 + v / 256), static_cast<unsigned char>(v % 256)};
    }
    return encode_long_number(value);
}

Bytes assemble_charstring(const std::string& tokens) {
    Bytes out;
    std::istringstream in(tokens);
    std::string token;
    while (in >> token) {
        long value;
        // Integers are tried first, so "-5" is a number and never an unknown operator.
        if (parse_integer(token, value)) {
            Bytes b = encode_number(value);
            out.insert(out.end(), b.begin(), b.end());
            continue;
        }
        if (token.size() >= 2 && token.front() == '<' && token.back() == '>') {
            // "<>" passes the test above and adds no bytes.
            std::string digits = token.substr(1, token.size() - 2);
            if (digits.size() % 2 != 0) throw std::invalid_argument("odd number of digits in " + token);
            for (std::size_t i = 0; i < digits.size(); i += 2) {
                int hi = hex_value(digits[i]), lo = hex_value(digits[i + 1]);
                if (hi < 0 || lo < 0) throw std::invalid_argument("bad raw bytes " + token);
                out.push_back(static_cast<unsigned char>(hi * 16 + lo));
            }
            continue;
        }
        const int code = operator_code(token);
        if (code < 0) throw std::invalid_argument("unknown charstring token " + token);
        // Escape operators are stored as kEscapeCode plus their second byte, so both bytes are
        // recovered from the code.
        if (code >= kEscapeCode) out.push_back(12);
        out.push_back(static_cast<unsigned char>(code >= kEscapeCode ? code - kEscapeCode : code));
    }
    return out;
}

}  // namespace fontbuilder
