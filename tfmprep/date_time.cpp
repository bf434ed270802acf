/*
 * Takes one clock reading as local calendar fields and turns it into the date and time texts; the
 * two formatters only read the struct, so both texts come from the same instant.
 */
#include "date_time.h"

#include <ctime>

namespace tfmprep {

namespace {

const char* const kWeekdays[] = {"sunday",   "monday", "tuesday", "wednesday",
                                 "thursday", "friday", "saturday"};

}  // namespace

ClockReading read_clock() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    // tm_mon counts from 0 and tm_year from 1900; nanoseconds divided by 10,000,000 give 0 to 99,
    // so 304,000,000 ns gives 30.
    return ClockReading{local.tm_wday,         local.tm_mday, local.tm_mon + 1, local.tm_year + 1900,
                        local.tm_hour,         local.tm_min,  local.tm_sec,
                        static_cast<int>(now.tv_nsec / 10000000)};
}

std::string two_digits(int number) {
    std::string text = std::to_string(number);
    // Only 0 to 9 get the zero: 7 gives "07", while 12 and -5 stay as they are.
    return (number >= 0 && number < 10) ? "0" + text : text;
}

std::string format_date(const ClockReading& clock) {
    std::string weekday = (clock.weekday >= 0 && clock.weekday < 7) ? kWeekdays[clock.weekday] : "";
    return weekday + ", " + std::to_string(clock.day) + "." + std::to_string(clock.month) + "." +
           std::to_string(clock.year);
}

std::string format_time(const ClockReading& clock) {
    return two_digits(clock.hour) + ":" + two_digits(clock.minute) + ":" + two_digits(clock.second) +
           "." + two_digits(clock.hundredths);
}

}  // namespace tfmprep
