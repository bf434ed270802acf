// The eexec decoder: from a Type 1 font (PFA, PFB, or a clear-text head
// followed by raw binary eexec bytes) to the .chr file, the clear-text head
// followed by the decrypted font program.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "checked_streams.h"
#include "type1_crypt.h"

namespace unclasp {

// Start value of the eexec key.
constexpr std::uint16_t kEexecKey = 55665;

// Value of one hexadecimal digit as the decoder takes it: "A" to "F" and "a"
// to "f" give 10 to 15, every other character its code minus 48.
inline int hex_digit_value(int c) {
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - '0';
}

// The byte written as the two digits `first` and `second`.
inline unsigned char hex_pair_value(int first, int second) {
    return static_cast<unsigned char>((hex_digit_value(first) * 16 + hex_digit_value(second)) & 0xff);
}

// Reads the whole font from `input` and writes the .chr form to `output`.
// An input that begins with byte 128 is read as PFB; any other input is a
// text head, and the part after its "currentfile eexec" line is read as
// hexadecimal digits, or as raw bytes when its first four characters (after
// blanks and line ends) are not all hexadecimal digits.
//
// Stops with a fatal message that names `input_name` when the input is no
// Type 1 font (empty, not beginning with "%!", without an encrypted part or
// a broken PFB) or ends before its font program does (no "closefile" in the
// decrypted bytes, a PFB segment cut short), when it cannot be read, and
// when a write to `output` fails; what was written stays.
void decode_font(FILE* input, const std::string& input_name, OutputFile& output);

}  // namespace unclasp
