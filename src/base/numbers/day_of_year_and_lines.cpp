#include "base/numbers/day_of_year_and_lines.h"

#include <cmath>
#include <limits>

#include "base/dates/date_helpers.h"
#include "base/kernel/errors.h"
#include "base/vb/variant.h"
#include "base/vb/vb_date.h"

namespace terva {

namespace {

void CheckDate(double serial) {
    if (!(serial >= MinDateSerial && serial < MaxDateSerial + 1.0)) Raise(vberr::Overflow);
}

// Narrowing a double that single precision cannot hold is an overflow, as
// the platform's single type had it.
float ToSingle(double value) {
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) Raise(vberr::Overflow);
    return static_cast<float>(value);
}

double Checked(double value) {
    if (!std::isfinite(value)) Raise(vberr::Overflow);
    return value;
}

}  // namespace

double FirstDayOfYear(double date) {
    CheckDate(date);
    // The year of the whole day: a time just before midnight on 31 December
    // must not round into the next year.
    const CivilDate d = CivilFromSerial(static_cast<long long>(std::trunc(date)));
    return static_cast<double>(SerialFromCivil(d.year, 1, 1));
}

double DaysSinceNewYear(double date) { return date - FirstDayOfYear(date); }

double DayOfYearToDate(double days) {
    const double date = DateValue(Variant("1/1")) + days;
    CheckDate(date);
    return date;
}

std::int16_t ClampToLimit(std::int16_t value, std::int16_t limit) {
    if (value < 0) return 0;
    return limit < value ? limit : value;
}

void LinearMapCoefficients(double x1, double y1, double x2, double y2, float& slope, float& intercept) {
    if (x2 == x1) {
        slope = 0;
        intercept = 1;
        return;
    }
    slope = ToSingle(Checked(y2 - y1) / (x2 - x1));
    intercept = ToSingle(y1 - x1 * static_cast<double>(slope));
}

double UnscaleValue(double y, float slope, float intercept) {
    if (slope == 0) return 0;
    return Checked((y - static_cast<double>(intercept)) / static_cast<double>(slope));
}

}  // namespace terva
