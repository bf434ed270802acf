// put_decimal must write exactly what "%ld" writes, across the digit-count
// boundaries of its short paths and at the ends of the range.
#include "decimal_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

namespace {

std::string written(long value) {
    char text[32];
    char* end = put_decimal(text, value);
    return std::string(text, end);
}

std::string printed(long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%ld", value);
    return text;
}

TEST(PutDecimal, AgreesWithPrintfOverTheShortRange) {
    for (long value = -20000; value <= 20000; ++value) ASSERT_EQ(written(value), printed(value)) << value;
}

TEST(PutDecimal, AgreesWithPrintfAtBoundariesAndEnds) {
    const long values[] = {99999, 100000, 100001, -99999, 1234567890L, -2147483648L, 4294967295L, LONG_MAX, LONG_MIN};
    for (long value : values) EXPECT_EQ(written(value), printed(value)) << value;
}

}  // namespace
