#pragma once
// Dates and times written the way the user's locale writes them. Times are seconds since
// 1970, shown in the local time zone.

#include <cstdint>
#include <string>

namespace platform {

// The long date as the locale writes it, weekday name included where the locale has one
// ("Monday, October 12, 2009").
std::u16string LocaleLongDate(std::int64_t seconds);
// The full name of the weekday of that date ("Monday").
std::u16string LocaleWeekdayName(std::int64_t seconds);
// The time of day with seconds, without a time zone ("6:51:30 PM").
std::u16string LocaleLongTime(std::int64_t seconds);
// The character between hours and minutes in the locale's times; ':' when it has none.
char16_t LocaleTimeSeparator();

// Formats with the named locale ("en_US") in place of the system's; empty restores the
// system locale. For tests and for titles that must not vary with the machine.
void SetFormatLocale(const std::string& name);

}  // namespace platform
