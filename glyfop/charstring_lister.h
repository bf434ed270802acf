// Listing of one Type 1 charstring: its bytes decrypted and written as
// decimal numbers and operator names between "{ " and " } ".
#pragma once

#include <cstdio>
#include <string>

namespace glyfop {

// Writes the listing of the `length` bytes at `bytes`: "{ ", one item per
// number or operator, each after a space, with a line break ("\n  ") before
// an item that takes the column count over 120, and " } ". The bytes are
// decrypted in place, and the first `len_iv` of them dropped; a negative
// `len_iv` means the bytes are not encrypted, and all of them are listed as
// they stand. The listing ends after "return", and where a number form or
// escape code would run past the last byte.
void list_charstring(unsigned char* bytes, long length, long len_iv, FILE* out);

// The same listing, appended to `out`.
void list_charstring(unsigned char* bytes, long length, long len_iv, std::string& out);

}  // namespace glyfop
