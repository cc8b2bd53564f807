#include "base/vb/date_words.h"

#include <array>
#include <cstdint>

#include "base/vb/locale_profile.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_date_read.h"

namespace terva {

namespace {

struct MonthNames {
    std::array<const char*, 12> longNames;
    std::array<const char*, 12> shortNames;
};

// The names the C library and Windows write under French and German
// (Windows writes March "Mrz" in German).
constexpr MonthNames kFrench{
    {"janvier", "février", "mars", "avril", "mai", "juin", "juillet", "août", "septembre", "octobre", "novembre",
     "décembre"},
    {"janv.", "févr.", "mars", "avr.", "mai", "juin", "juil.", "août", "sept.", "oct.", "nov.", "déc."}};
constexpr MonthNames kGerman{{"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September",
                              "Oktober", "November", "Dezember"},
                             {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"}};
constexpr MonthNames kGermanWindows{
    {"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober", "November",
     "Dezember"},
    {"Jan", "Feb", "Mrz", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"}};

LocaleProfile WithNames(const MonthNames& names) {
    LocaleProfile profile = Locale();
    for (std::size_t m = 0; m < 12; ++m) {
        profile.monthLong[m] = names.longNames[m];
        profile.monthShort[m] = names.shortNames[m];
    }
    return profile;
}

// The profiles a stored date is tried in, the user's own first. Kept until
// the profile in force changes: a folder's dates are read one by one, and
// most of them in the user's own language.
const std::array<LocaleProfile, 4>& Profiles() {
    thread_local std::array<LocaleProfile, 4> profiles;
    thread_local std::uint64_t stamp = 0;
    if (stamp == 0 || stamp != LocaleStamp()) {
        profiles = {Locale(), WithNames(kFrench), WithNames(kGerman), WithNames(kGermanWindows)};
        stamp = LocaleStamp();
    }
    return profiles;
}

bool IsWordByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80;
}

// Each month name of the text rewritten by shortName(month).
template <class Name>
std::string RewriteMonthNames(std::string_view text, Name shortName) {
    const auto& profiles = Profiles();
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!IsWordByte(text[i])) {
            out += text[i++];
            continue;
        }
        std::size_t j = i;
        while (j < text.size() && IsWordByte(text[j])) ++j;
        const std::string_view word = text.substr(i, j - i);
        int month = 0;
        for (const LocaleProfile& p : profiles) {
            month = MonthOfName(word, p);
            if (month != 0) {
                // The dot that ends a short name goes with it.
                const std::string& name = p.monthShort[static_cast<std::size_t>(month - 1)];
                if (j < text.size() && text[j] == '.' && name.size() == word.size() + 1 && name.back() == '.') ++j;
                break;
            }
        }
        if (month == 0) {
            out += word;
        } else {
            out += shortName(month);
        }
        i = j;
    }
    return out;
}

}  // namespace

std::string EnglishDateText(double date) {
    return std::to_string(Day(date)) + " " + MonthName(Month(date), true) + " " + std::to_string(Year(date));
}

std::optional<double> ReadDateTimeInAnyLanguage(std::string_view text) {
    if (const auto date = ReadDateTime(text)) return date;
    const auto& profiles = Profiles();
    for (std::size_t p = 1; p < profiles.size(); ++p) {
        if (const auto date = ReadDateTime(text, profiles[p])) return date;
    }
    return std::nullopt;
}

std::string MonthNamesInEnglish(std::string_view text) {
    return RewriteMonthNames(text, [](int month) { return std::string(MonthName(month, true)); });
}

std::string MonthNamesInUserLanguage(std::string_view text) {
    const LocaleProfile& user = Locale();
    return RewriteMonthNames(text, [&user](int month) { return user.monthShort[static_cast<std::size_t>(month - 1)]; });
}

}  // namespace terva
