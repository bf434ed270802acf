// The encryption of the Type 1 font format, shared by the eexec part and the
// charstrings; only the start value of the key differs.
#pragma once

#include <cstddef>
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

// Decrypts `count` bytes in place, as decrypt_byte would one after another.
//
// decrypt_byte makes each key wait for the one before (an add and a multiply
// per byte). Unrolled over four bytes, the keys are r*c1^k plus terms of the
// cipher bytes alone, so the four keys of a group come from the group's first
// key at once, and only the step from group to group is serial. The
// arithmetic is modulo 2^32, which keeps the low 16 bits exact.
inline void decrypt_bytes(unsigned char* bytes, std::size_t count, std::uint16_t& key) {
    constexpr std::uint32_t c1 = kType1CryptC1;
    constexpr std::uint32_t c2 = kType1CryptC2;
    constexpr std::uint32_t c1_2 = c1 * c1;
    constexpr std::uint32_t c1_3 = c1_2 * c1;
    constexpr std::uint32_t c1_4 = c1_3 * c1;
    std::uint32_t r = key;
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const std::uint32_t b0 = bytes[i];
        const std::uint32_t b1 = bytes[i + 1];
        const std::uint32_t b2 = bytes[i + 2];
        const std::uint32_t b3 = bytes[i + 3];
        // The key before byte k is r*c1^k + t_k.
        const std::uint32_t t1 = b0 * c1 + c2;
        const std::uint32_t t2 = (t1 + b1) * c1 + c2;
        const std::uint32_t t3 = (t2 + b2) * c1 + c2;
        const std::uint32_t t4 = (t3 + b3) * c1 + c2;
        const std::uint32_t r1 = r * c1 + t1;
        const std::uint32_t r2 = r * c1_2 + t2;
        const std::uint32_t r3 = r * c1_3 + t3;
        bytes[i] = static_cast<unsigned char>(b0 ^ ((r >> 8) & 0xff));
        bytes[i + 1] = static_cast<unsigned char>(b1 ^ ((r1 >> 8) & 0xff));
        bytes[i + 2] = static_cast<unsigned char>(b2 ^ ((r2 >> 8) & 0xff));
        bytes[i + 3] = static_cast<unsigned char>(b3 ^ ((r3 >> 8) & 0xff));
        r = (r * c1_4 + t4) & 0xffff;
    }
    std::uint16_t rest = static_cast<std::uint16_t>(r);
    for (; i < count; ++i) bytes[i] = decrypt_byte(bytes[i], rest);
    key = rest;
}
