// The date and time texts of the comment line that the re-encoder puts into
// every .aft file.
#pragma once

#include <string>

namespace tfmprep {

// A reading of the system clock, broken down as the comment line uses it.
struct ClockReading {
    int weekday;     // 0 = Sunday
    int day;         // 1 to 31
    int month;       // 1 to 12
    int year;        // four digits
    int hour;
    int minute;
    int second;
    int hundredths;  // of a second
};

// The local date and time now.
ClockReading read_clock();

// At least two decimal digits: a "0" before a one-digit number.
std::string two_digits(int number);

// "sunday, 2.1.1994": the weekday's name, the day, month and year in decimal
// without leading zeros.
std::string format_date(const ClockReading& clock);

// "07:04:09.30": hour, minute, second and hundredths, each by two_digits.
std::string format_time(const ClockReading& clock);

}  // namespace tfmprep
