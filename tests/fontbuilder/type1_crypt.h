// The two encryptions of the Type 1 font format (eexec and charstring: the
// same cipher with different start keys), for building test fonts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fontbuilder {

using Bytes = std::vector<unsigned char>;

constexpr std::uint16_t kEexecKey = 55665;
constexpr std::uint16_t kCharstringKey = 4330;

// Encrypts or decrypts `data` with the cipher started at `key`.
Bytes encrypt(const Bytes& plain, std::uint16_t key);
Bytes decrypt(const Bytes& cipher, std::uint16_t key);

// Bytes as lines of hexadecimal digits, `digits_per_line` digits each (an
// even number), every line ended by "\n".
std::string to_hex_lines(const Bytes& data, std::size_t digits_per_line = 64, bool upper_case = false);

Bytes to_bytes(const std::string& text);
std::string to_string(const Bytes& data);

}  // namespace fontbuilder
