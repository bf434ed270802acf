// Listing of one Type 1 charstring: its bytes decrypted and written as
// decimal numbers and operator names between "{ " and " } ".
#pragma once

#include <cstdint>
#include <cstdio>

#include "type1_crypt.h"

namespace glyfop {

// Start value of the charstring key.
constexpr std::uint16_t kCharstringKey = 4330;

// Names of the one-byte operators (codes 0 to 31) and of the escape
// operators (the byte after code 12, codes 0 to 33); nullptr outside.
const char* one_byte_operator_name(int code);
const char* escape_operator_name(int code);

// Writes the listing of the `length` bytes at `bytes`: "{ ", one item per
// number or operator, each after a space, with a line break ("\n  ") before
// an item that takes the column count over 120, and " } ". The first
// `len_iv` decrypted bytes are dropped; a negative `len_iv` means the bytes
// are not encrypted, and all of them are listed as they stand. The listing
// ends after "return", and where a number form or escape code would run past
// the last byte.
void list_charstring(const unsigned char* bytes, long length, long len_iv, FILE* out);

}  // namespace glyfop
