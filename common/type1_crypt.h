// The encryption of the Type 1 font format, shared by the eexec part and the
// charstrings; only the start value of the key differs.
#pragma once

#include <cstdint>

constexpr std::uint16_t kType1CryptC1 = 52845;
constexpr std::uint16_t kType1CryptC2 = 22719;

// One plain byte from a cipher byte; advances the key r. The product is
// formed in unsigned arithmetic: (cipher + r) * c1 does not fit an int.
inline unsigned char decrypt_byte(unsigned char cipher, std::uint16_t& r) {
    unsigned char plain = static_cast<unsigned char>(cipher ^ (r >> 8));
    r = static_cast<std::uint16_t>(static_cast<unsigned>(cipher + r) * kType1CryptC1 + kType1CryptC2);
    return plain;
}
