#pragma once
// The one locale profile that number and date reading and formatting follow
// (the old program used the user's regional settings). Day-month-year by default.
#include <string>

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
};

// The profile in force, from the program-wide objects.
const LocaleProfile& Locale();
void SetLocale(const LocaleProfile& profile);

}  // namespace terva
