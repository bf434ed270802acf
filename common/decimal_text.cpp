#include "decimal_text.h"

char* put_decimal(char* p, long value) {
    unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    if (value < 0) *p++ = '-';
    // Most numbers written (charstring operands, coordinates, codes) have one
    // to four digits.
    if (magnitude < 10000) {
        const unsigned m = static_cast<unsigned>(magnitude);
        if (m >= 1000) *p++ = static_cast<char>('0' + m / 1000);
        if (m >= 100) *p++ = static_cast<char>('0' + m / 100 % 10);
        if (m >= 10) *p++ = static_cast<char>('0' + m / 10 % 10);
        *p++ = static_cast<char>('0' + m % 10);
        return p;
    }
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (n > 0) *p++ = digits[--n];
    return p;
}
