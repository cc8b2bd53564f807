#pragma once
// A locale profile that writes numbers with a decimal comma, as a
// continental user's computer does.
#include <utility>

#include "base/vb/locale_profile.h"

namespace terva::test {

// The profile given with a comma for its decimal mark and the thousands mark
// given: a point, or the space French writes.
inline LocaleProfile DecimalComma(LocaleProfile profile = {}, char thousands = '.') {
    profile.decimal = ',';
    profile.thousands = thousands;
    return profile;
}

// The profile given with the decimal mark given, and the thousands mark that
// goes beside it: a space beside a comma, a comma beside a point.
inline LocaleProfile WithDecimalMark(LocaleProfile profile, char decimal) {
    profile.decimal = decimal;
    profile.thousands = decimal == ',' ? ' ' : ',';
    return profile;
}

// Sets the profile given again when the scope ends, however the test ends,
// so the next test starts from it.
class LocaleRestored {
public:
    explicit LocaleRestored(LocaleProfile usual) : usual_(std::move(usual)) {}
    ~LocaleRestored() { SetLocale(usual_); }
    LocaleRestored(const LocaleRestored&) = delete;
    LocaleRestored& operator=(const LocaleRestored&) = delete;

private:
    LocaleProfile usual_;
};

}  // namespace terva::test
