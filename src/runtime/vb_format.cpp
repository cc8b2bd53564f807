/*
 * Turns values and date-time serials into text without using the pattern: numbers go through the
 * Variant overload, and serials through GeneralDateText.
 */
#include "runtime/vb_format.h"

#include "runtime/locale_profile.h"
#include "runtime/variant.h"
#include "runtime/vb_date.h"
#include "runtime/vb_number.h"

#include <cmath>
#include <fmt/format.h>

namespace terva {

// Provisional: the full pattern engine replaces these.
std::string Format(const Variant& value, std::string_view pattern) {
    (void)pattern;
    return value.ToText();
}

std::string Format(double value, std::string_view pattern) { return Format(Variant(value), pattern); }

std::string FormatDateTime(double serial, std::string_view pattern) {
    (void)pattern;
    return GeneralDateText(serial);
}

// A whole part of 0 leaves the date out and a zero fraction leaves the time out, but never both:
// 0.5 gives "12:00:00" and 0 gives "00:00:00".
std::string GeneralDateText(double serial) {
    CivilDate d;
    ClockTime t;
    SplitDateTime(serial, d, t);
    std::string text;
    if (std::trunc(serial) != 0) text = fmt::format("{:02d}/{:02d}/{:04d}", d.day, d.month, d.year);
    if (serial - std::trunc(serial) != 0 || text.empty()) {
        if (!text.empty()) text += ' ';
        text += fmt::format("{:02d}:{:02d}:{:02d}", t.hour, t.minute, t.second);
    }
    return text;
}

}  // namespace terva
