/*
 * Implements the Type 1 cipher shared by eexec and charstring encryption, plus hexadecimal and
 * string conversions. Both directions run a 16-bit state r started from the key: each output byte
 * is the input XOR the high byte of r, and r then advances from the cipher byte.
 */
#include "type1_crypt.h"

namespace fontbuilder {

namespace {
const std::uint16_t kC1 = 52845;
const std::uint16_t kC2 = 22719;
}  // namespace

Bytes encrypt(const Bytes& plain, std::uint16_t key) {
    Bytes cipher;
    cipher.reserve(plain.size());
    std::uint16_t r = key;
    for (unsigned char p : plain) {
        unsigned char c = static_cast<unsigned char>(p ^ (r >> 8));
        // The product is formed in unsigned and cut to 16 bits, giving the update modulo 65536.
        r = static_cast<std::uint16_t>(static_cast<unsigned>(c + r) * kC1 + kC2);
        cipher.push_back(c);
    }
    return cipher;
}

Bytes decrypt(const Bytes& cipher, std::uint16_t key) {
    Bytes plain;
    plain.reserve(cipher.size());
    std::uint16_t r = key;
    for (unsigned char c : cipher) {
        plain.push_back(static_cast<unsigned char>(c ^ (r >> 8)));
        // The state advances from the cipher byte c, not the plain byte, so it matches encrypt
        // step for step.
        r = static_cast<std::uint16_t>(static_cast<unsigned>(c + r) * kC1 + kC2);
    }
    return plain;
}

std::string to_hex_lines(const Bytes& data, std::size_t digits_per_line, bool upper_case) {
    const char* digits = upper_case ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    std::size_t on_line = 0;
    for (unsigned char b : data) {
        text += digits[b >> 4];
        text += digits[b & 15];
        on_line += 2;
        // With 64, a newline follows every 32 bytes; a final partial line also gets one, and empty
        // data gives an empty string.
        if (on_line >= digits_per_line) {
            text += '\n';
            on_line = 0;
        }
    }
    if (on_line > 0) text += '\n';
    return text;
}

Bytes to_bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

std::string to_string(const Bytes& data) { return std::string(data.begin(), data.end()); }

}  // namespace fontbuilder
