// The bytes of a Type 1 charstring: how they are decrypted and how they
// divide into numbers and operators. glyfop lists them as text; the metrics
// program turns them into the interpreter's tokens.
#pragma once

#include <cstdint>

#include "type1_crypt.h"

// Start value of the charstring key.
constexpr std::uint16_t kCharstringKey = 4330;
constexpr int kCharstringReturn = 11;
constexpr int kCharstringEscape = 12;

// Decrypts the `length` bytes at `bytes` in place and returns where the
// program begins: behind the first `len_iv` of them, or at the end when there
// are fewer. A negative `len_iv` means that the bytes are not encrypted and
// all of them are the program.
inline unsigned char* decrypt_charstring(unsigned char* bytes, long length, long len_iv) {
    if (len_iv < 0 || length <= 0) return bytes;
    std::uint16_t key = kCharstringKey;
    decrypt_bytes(bytes, static_cast<std::size_t>(length), key);
    return bytes + (len_iv < length ? len_iv : length);
}

// Hands the items of the decrypted program [next, last) to `items`, in order:
//   items.one_byte(v)       a byte 0 to 246 other than escape and return: an
//                           operator code (0 to 31) or the number v - 139;
//   items.escape(e)         the escape byte and the byte `e` after it;
//   items.number(value, n)  a number of n = 2 or 5 bytes;
//   items.ret()             "return", which ends the program.
// A number form or escape that would run past the last byte ends the
// program too.
template <class Items>
inline void decode_charstring(const unsigned char* next, const unsigned char* last, Items& items) {
    while (next < last) {
        const int v = *next++;
        if (v == kCharstringReturn) {
            items.ret();
            return;
        }
        if (v <= 246 && v != kCharstringEscape) {
            items.one_byte(v);
        } else if (v == kCharstringEscape) {
            if (next == last) return;
            items.escape(*next++);
        } else if (v <= 254) {
            if (next == last) return;
            const int w = *next++;
            items.number(v <= 250 ? (v - 247) * 256 + w + 108 : -(v - 251) * 256 - w - 108, 2);
        } else {
            if (last - next < 4) return;
            std::uint32_t value = 0;
            for (int k = 0; k < 4; ++k) value = (value << 8) | static_cast<std::uint32_t>(*next++);
            items.number(value >= 0x80000000u ? static_cast<long>(value) - 0x100000000L : static_cast<long>(value),
                         5);
        }
    }
}
