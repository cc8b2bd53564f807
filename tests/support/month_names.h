#pragma once
// The short and long month names a French and a German computer write (the
// C library's names), so that tests of the user's language run whether or
// not those locales are installed.
#include <array>
#include <string>

#include "base/vb/locale_profile.h"

namespace terva::test {

struct Language {
    const char* name;
    LocaleProfile profile;
};

inline LocaleProfile WithMonthNames(const std::array<const char*, 12>& shortNames,
                                    const std::array<const char*, 12>& longNames) {
    LocaleProfile p;
    for (std::size_t m = 0; m < 12; ++m) {
        p.monthShort[m] = shortNames[m];
        p.monthLong[m] = longNames[m];
    }
    return p;
}

inline LocaleProfile French() {
    return WithMonthNames(
        {"janv.", "f\xC3\xA9vr.", "mars", "avr.", "mai", "juin", "juil.", "ao\xC3\xBBt", "sept.", "oct.", "nov.",
         "d\xC3\xA9"
         "c."},
        {"janvier", "f\xC3\xA9vrier", "mars", "avril", "mai", "juin", "juillet", "ao\xC3\xBBt", "septembre", "octobre",
         "novembre",
         "d\xC3\xA9"
         "cembre"});
}

inline LocaleProfile German() {
    return WithMonthNames({"Jan", "Feb", "M\xC3\xA4r", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"},
                          {"Januar", "Februar", "M\xC3\xA4rz", "April", "Mai", "Juni", "Juli", "August", "September",
                           "Oktober", "November", "Dezember"});
}

// The three languages a settings file is written and read under.
inline std::array<Language, 3> Languages() {
    return {Language{"English", LocaleProfile{}}, Language{"French", French()}, Language{"German", German()}};
}

}  // namespace terva::test
