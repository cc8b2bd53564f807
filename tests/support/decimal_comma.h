#pragma once
// A locale profile that writes numbers with a decimal comma, as a
// continental user's computer does.
#include "base/vb/locale_profile.h"

namespace terva::test {

// The profile given with a comma for its decimal mark and the thousands mark
// given: a point, or the space French writes.
inline LocaleProfile DecimalComma(LocaleProfile profile = {}, char thousands = '.') {
    profile.decimal = ',';
    profile.thousands = thousands;
    return profile;
}

}  // namespace terva::test
