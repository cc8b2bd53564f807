#pragma once
// The one locale profile that number and date reading and formatting follow
// (the old program used the user's regional settings). Day-month-year by default.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace terva {

enum class DateOrder { DMY, MDY, YMD };

struct LocaleProfile {
    char decimal = '.';
    char thousands = ',';
    char dateSeparator = '/';
    char timeSeparator = ':';
    DateOrder dateOrder = DateOrder::DMY;
    // The patterns of the named formats "Short Date" and "Long Time"; the
    // general date text ("c") is short date, then long time.
    std::string shortDate = "dd/mm/yyyy";
    std::string longDate = "dddd, d mmmm yyyy";
    std::string longTime = "HH:MM:SS";
    std::string amText = "AM";
    std::string pmText = "PM";
    // Month names (January first) and week-day names (Sunday first), long and
    // short, as the user's language writes them; dates written with "mmm" or
    // "dddd" take these. English names are always read as well.
    std::array<std::string, 12> monthLong{"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    std::array<std::string, 12> monthShort{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::array<std::string, 7> dayLong{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    std::array<std::string, 7> dayShort{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
};

// Takes the month and day names of a locale of the system ("" for the
// user's own, from LC_ALL, LC_TIME or LANG) into the profile. False, and the
// profile unchanged, when the locale is not installed or does not write UTF-8.
bool TakeTimeNamesOfLocale(std::string_view localeName, LocaleProfile& profile);

// The profile in force, from the program-wide objects.
const LocaleProfile& Locale();
void SetLocale(const LocaleProfile& profile);
// Changes with every SetLocale, and never comes back: a reader that keeps
// what it made from the profile keeps this with it.
std::uint64_t LocaleStamp();

}  // namespace terva
