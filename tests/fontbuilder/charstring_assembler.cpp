#include "charstring_assembler.h"

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace fontbuilder {

namespace {

const char* const kOneByte[32] = {
    "notdefined_c0",  "hstem",          "notdefined_c2",  "vstem",          "vmoveto",        "rlineto",
    "hlineto",        "vlineto",        "rrcurveto",      "closepath",      "callsubr",       "return",
    "escape",         "hsbw",           "endchar",        "notdefined_c15", "notdefined_c16", "notdefined_c17",
    "notdefined_c18", "notdefined_c19", "notdefined_c20", "rmoveto",        "hmoveto",        "notdefined_c23",
    "notdefined_c24", "notdefined_c25", "notdefined_c26", "notdefined_c27", "notdefined_c28", "notdefined_c29",
    "vhcurveto",      "hvcurveto",
};

const char* const kEscape[34] = {
    "dotsection",     "vstem3",         "hstem3",         "notdefined_e3",  "notdefined_e4",  "notdefined_e5",
    "seac",           "sbw",            "notdefined_e8",  "notdefined_e9",  "notdefined_e10", "notdefined_e11",
    "div",            "notdefined_e13", "notdefined_e14", "notdefined_e15", "callothersubr",  "pop",
    "notdefined_e18", "notdefined_e19", "notdefined_e20", "notdefined_e21", "notdefined_e22", "notdefined_e23",
    "notdefined_e24", "notdefined_e25", "notdefined_e26", "notdefined_e27", "notdefined_e28", "notdefined_e29",
    "notdefined_e30", "notdefined_e31", "notdefined_e32", "setcurrentpoint",
};

bool parse_integer(const std::string& token, long& value) {
    if (token.empty()) return false;
    char* end = nullptr;
    value = std::strtol(token.c_str(), &end, 10);
    return *end == '\0' && (std::isdigit(static_cast<unsigned char>(token.back())) != 0);
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Bytes encode_long_number(long value) {
    std::uint32_t v = static_cast<std::uint32_t>(value);
    return Bytes{255, static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                 static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
}

Bytes encode_number(long value) {
    if (value >= -107 && value <= 107) return Bytes{static_cast<unsigned char>(value + 139)};
    if (value >= 108 && value <= 1131) {
        long v = value - 108;
        return Bytes{static_cast<unsigned char>(247 + v / 256), static_cast<unsigned char>(v % 256)};
    }
    if (value <= -108 && value >= -1131) {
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
        if (parse_integer(token, value)) {
            Bytes b = encode_number(value);
            out.insert(out.end(), b.begin(), b.end());
            continue;
        }
        if (token.size() >= 2 && token.front() == '<' && token.back() == '>') {
            std::string digits = token.substr(1, token.size() - 2);
            if (digits.size() % 2 != 0) throw std::invalid_argument("odd number of digits in " + token);
            for (std::size_t i = 0; i < digits.size(); i += 2) {
                int hi = hex_value(digits[i]), lo = hex_value(digits[i + 1]);
                if (hi < 0 || lo < 0) throw std::invalid_argument("bad raw bytes " + token);
                out.push_back(static_cast<unsigned char>(hi * 16 + lo));
            }
            continue;
        }
        bool found = false;
        for (int code = 0; code < 32 && !found; ++code) {
            if (code != 12 && token == kOneByte[code]) {
                out.push_back(static_cast<unsigned char>(code));
                found = true;
            }
        }
        for (int code = 0; code < 34 && !found; ++code) {
            if (token == kEscape[code]) {
                out.push_back(12);
                out.push_back(static_cast<unsigned char>(code));
                found = true;
            }
        }
        if (!found) throw std::invalid_argument("unknown charstring token " + token);
    }
    return out;
}

}  // namespace fontbuilder
