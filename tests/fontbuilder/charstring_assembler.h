// Assembles charstrings from token lists such as
// "0 500 hsbw 100 0 rmoveto 300 0 rlineto closepath endchar".
#pragma once

#include <string>

#include "type1_crypt.h"

namespace fontbuilder {

// The plain bytes of a charstring (before the lenIV bytes and encryption).
// Tokens, separated by blanks or line ends:
// - a decimal integer, in its shortest form: -107..107 one byte, -1131..-108
//   and 108..1131 two bytes, all others the five-byte form;
// - an operator name: the one-byte operators ("hstem", "rmoveto", ...,
//   "notdefined_c15") and the escape operators ("dotsection", "seac", "div",
//   "notdefined_e13", "setcurrentpoint", ...), which give 12 and their code;
// - raw bytes in angle brackets, two hexadecimal digits each: "<0c28>" is
//   escape code 40, "<ff000186a0>" the five-byte form of 100000, "<f7>" a
//   two-byte form cut short.
// Throws std::invalid_argument for any other token.
Bytes assemble_charstring(const std::string& tokens);

// The bytes of one number in its shortest form.
Bytes encode_number(long value);

// The five-byte form of `value`, whatever its size.
Bytes encode_long_number(long value);

}  // namespace fontbuilder
