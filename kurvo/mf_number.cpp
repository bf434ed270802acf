#include "mf_number.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "decimal_text.h"

namespace kurvo {

namespace {

// METAFONT's numeric constants stay below 4096.
constexpr double kConstantLimit = 4096;

// Whole numbers below the limit, the usual coordinates, are what "%g" writes
// for them: their digits. (-0 keeps printf's sign, and goes the long way.)
bool is_small_whole_number(double value) {
    return value == std::trunc(value) && std::fabs(value) < kConstantLimit && !(value == 0 && std::signbit(value));
}

// The text of a number below the limit.
void format_constant(double value, char* buffer, std::size_t size) {
    std::snprintf(buffer, size, "%g", value);
    if (std::strchr(buffer, 'e') == nullptr) return;
    if (std::fabs(value) >= 1) {
        std::snprintf(buffer, size, "%.0f", value);
        return;
    }
    std::snprintf(buffer, size, "%.6f", value);
    char* end = buffer + std::strlen(buffer);
    while (end[-1] == '0') *--end = '\0';
    if (end[-1] == '.') *--end = '\0';
    if (std::strcmp(buffer, "-0") == 0) std::snprintf(buffer, size, "0");
}

}  // namespace

void format_mf_number(double value, char* buffer, std::size_t size) {
    if (size >= 8 && is_small_whole_number(value)) {
        *put_decimal(buffer, static_cast<long>(value)) = '\0';
        return;
    }
    if (!(std::fabs(value) >= kConstantLimit)) {
        format_constant(value, buffer, size);
        return;
    }
    // The number as "%g" gives its digits, divided by the smallest power of
    // two that brings it below the limit: dividing a decimal by 2, 4 or 8
    // adds at most as many decimal places, so the quotient is exact.
    char digits[64];
    std::snprintf(digits, sizeof digits, std::fabs(value) < 1e6 ? "%g" : "%.0f", value);
    const double written = std::strtod(digits, nullptr);
    double factor = 2;
    while (std::fabs(written) / factor >= kConstantLimit) factor *= 2;
    std::snprintf(buffer, size, "%.0f*%.15g", factor, written / factor);
}

char* put_mf_number(char* p, double value) {
    if (is_small_whole_number(value)) return put_decimal(p, static_cast<long>(value));
    char text[64];
    format_mf_number(value, text, sizeof text);
    const std::size_t length = std::strlen(text);
    std::memcpy(p, text, length);
    return p + length;
}

}  // namespace kurvo
