#pragma once
// Dates in files that computers of other languages share (the settings
// files): written with English month names whatever the user's language,
// and read in the user's language, English, French or German, so a folder
// used under two languages keeps its dates.
#include <optional>
#include <string>
#include <string_view>

namespace terva {

// "1 Sep 2025": the day alone, English month names.
std::string EnglishDateText(double date);

// As FormatDateTime, with the English month and day names whatever the
// user's language: for file names and texts that computers of other
// languages look for or read again.
std::string FormatDateTimeInEnglish(double serial, std::string_view pattern);

// A date and time written in the user's language, English, French or
// German; nullopt when the text reads in none of them.
std::optional<double> ReadDateTimeInAnyLanguage(std::string_view text);

// The text with each month name of the user's language, English, French or
// German written as the short name of English ("1 sept." gives "1 Sep") or of
// the user's language; the rest of the text is kept as it is. For dates kept
// as the text of a box, which may lack the year.
std::string MonthNamesInEnglish(std::string_view text);
std::string MonthNamesInUserLanguage(std::string_view text);

}  // namespace terva
