/*
 * Integers are written as decimal text using a table of digit pairs built at compile time. Values
 * below 10000 take one or two table copies, and larger ones are written digit by digit.
 */
#include "decimal_text.h"

#include <cstring>

namespace {

// "00", "01", ... "99": two digits at a time.
struct DigitPairs {
    char text[200];
};

constexpr DigitPairs make_digit_pairs() {
    DigitPairs pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs.text[2 * i] = static_cast<char>('0' + i / 10);
        pairs.text[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}

constexpr DigitPairs kDigitPairs = make_digit_pairs();

char* put_pair(char* p, unsigned pair) {
    std::memcpy(p, kDigitPairs.text + 2 * pair, 2);
    return p + 2;
}

}  // namespace

char* put_decimal(char* p, long value) {
    // The unsigned subtraction gives the magnitude of LONG_MIN too, where negating the long would
    // overflow.
    unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    if (value < 0) *p++ = '-';
    // Most numbers written (charstring operands, coordinates, codes) have one
    // to four digits.
    if (magnitude < 10000) {
        const unsigned m = static_cast<unsigned>(magnitude);
        if (m < 10) {
            *p++ = static_cast<char>('0' + m);
            return p;
        }
        if (m < 100) return put_pair(p, m);
        // For example, 4321 gives high 43, which becomes "43", and then "21". 507 gives the single
        // digit '5' and then the pair "07", so its inner zero stays.
        const unsigned high = m / 100;
        if (high < 10)
            *p++ = static_cast<char>('0' + high);
        else
            p = put_pair(p, high);
        return put_pair(p, m % 100);
    }
    // The digits are gathered lowest first and then copied out in reverse. 24 places leave room
    // for the 20 digits of any unsigned long.
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (n > 0) *p++ = digits[--n];
    return p;
}
