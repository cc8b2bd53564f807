/*
 * Asks the C library for the month and day names of one locale, without switching the locale of
 * the process. The names are gathered in a copy that replaces the caller's profile at the end, so
 * a refused locale leaves that profile as it was.
 */
#include <langinfo.h>
#include <locale.h>

#include <cstring>
#include <string>

#include "base/vb/locale_profile.h"

namespace terva {

bool TakeTimeNamesOfLocale(std::string_view localeName, LocaleProfile& profile) {
    const std::string name(localeName);
    // LC_CTYPE is in the mask because the CODESET asked for below belongs to that category, not to
    // LC_TIME.
    locale_t locale = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, name.c_str(), static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) return false;
    // Names in another code page would need converting; the program's texts are UTF-8.
    const char* codeset = nl_langinfo_l(CODESET, locale);
    const bool utf8 = codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
    // This is glibc's name for ASCII, whose bytes are valid UTF-8 as they stand.
    const bool plain = codeset != nullptr && std::strcmp(codeset, "ANSI_X3.4-1968") == 0;
    if (!utf8 && !plain) {
        freelocale(locale);
        return false;
    }
    LocaleProfile taken = profile;
    const auto take = [&](nl_item item, std::string& into) {
        const char* text = nl_langinfo_l(item, locale);
        // An item without text keeps the name the profile already had.
        if (text != nullptr && *text != 0) into = text;
    };
    static constexpr nl_item kMonths[] = {MON_1, MON_2, MON_3, MON_4,  MON_5,  MON_6,
                                          MON_7, MON_8, MON_9, MON_10, MON_11, MON_12};
    static constexpr nl_item kShortMonths[] = {ABMON_1, ABMON_2, ABMON_3, ABMON_4,  ABMON_5,  ABMON_6,
                                               ABMON_7, ABMON_8, ABMON_9, ABMON_10, ABMON_11, ABMON_12};
    // DAY_1 is Sunday, which matches the order of dayLong and dayShort.
    static constexpr nl_item kDays[] = {DAY_1, DAY_2, DAY_3, DAY_4, DAY_5, DAY_6, DAY_7};
    static constexpr nl_item kShortDays[] = {ABDAY_1, ABDAY_2, ABDAY_3, ABDAY_4, ABDAY_5, ABDAY_6, ABDAY_7};
    for (std::size_t m = 0; m < 12; ++m) {
        take(kMonths[m], taken.monthLong[m]);
        take(kShortMonths[m], taken.monthShort[m]);
    }
    for (std::size_t d = 0; d < 7; ++d) {
        take(kDays[d], taken.dayLong[d]);
        take(kShortDays[d], taken.dayShort[d]);
    }
    // The texts belong to the locale, so it is freed only after they are copied.
    freelocale(locale);
    profile = taken;
    return true;
}

}  // namespace terva
