/*
 * Finds where the ticks of a calendar grid begin by cutting a date serial to its midnight and
 * stepping on by days, hours or calendar fields. Each function passes its argument through
 * CheckSerial first, and whatever is thrown inside ends in Fail, whose 0 becomes the answer.
 */
#include "draw/axes/dates.h"

#include <cmath>
#include <string>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/vb/vb_date.h"

namespace terva::MDates {

namespace {

double Fail(const char* name) {
    ErrorReport(std::string("MDates:") + name, true, true);
    return 0;
}

double Midnight(double d) { return std::trunc(d); }

// Tested as a negated range so that NaN, which fails both comparisons, is refused too.
void CheckSerial(double d) {
    // Beyond the serials a date can hold (years 100 to 9999).
    if (!(d > -657435.0 && d < 2958466.0)) Raise(vberr::Overflow);
}

}  // namespace

double NextDay(double d) {
    try {
        CheckSerial(d);
        const double r = Midnight(d) + 1;
        CheckSerial(r);
        return r;
    } catch (...) {
        return Fail("NextDay");
    }
}

double NextMonday(double d, std::int16_t weekday) {
    try {
        CheckSerial(d);
        double i = Midnight(d);
        if (weekday < 1 || weekday > 7) {
            TraceAssert("MDates:NextMonday:weekday=" + std::to_string(weekday));
            return i;
        }
        // A matching midnight counts only when it is the argument itself. For 2.5 and weekday 2,
        // serial 2 is a Monday but already past, so the search goes on from 3 and ends at 9.
        if (Weekday(i) == weekday) {
            if (i == d) return i;
            i += 1;
        }
        while (Weekday(i) != weekday) i += 1;
        CheckSerial(i);
        return i;
    } catch (...) {
        return Fail("NextMonday");
    }
}

double FirstOfNextMonth(double d) {
    try {
        CheckSerial(d);
        int month = Month(d) + 1;
        int year = Year(d);
        if (month == 13) {
            month = 1;
            year += 1;
        }
        return DateSerial(year, month, 1);
    } catch (...) {
        return Fail("FirstOfNextMonth");
    }
}

double NextHour(double d, std::int16_t step) {
    try {
        CheckSerial(d);
        double h = Midnight(d);
        if (step < 1) {
            TraceAssert("next hour: Interval=" + std::to_string(step));
            return h;
        }
        // At most 24 steps: whole hours from midnight.
        int n = 0;
        // Multiplying from midnight keeps rounding errors from piling up. With step 6, 10.3 passes
        // 10 and 10.25 and answers 10.5.
        while (h < d) {
            ++n;
            h = Midnight(d) + n * static_cast<double>(step) / 24.0;
        }
        CheckSerial(h);
        return h;
    } catch (...) {
        return Fail("NextHour");
    }
}

double FirstOfNextYear(double d) {
    try {
        CheckSerial(d);
        return DateSerial(Year(d) + 1, 1, 1);
    } catch (...) {
        return Fail("FirstOfNextYear");
    }
}

double NextDecade(double d) {
    try {
        CheckSerial(d);
        // Whole-number division drops the last digit: a date in mid-2024 gives 2020, which is
        // past, so the answer is 2030.
        const int y = (Year(d) / 10) * 10;
        double r = DateSerial(y, 1, 1);
        if (r < d) r = DateSerial(y + 10, 1, 1);
        return r;
    } catch (...) {
        return Fail("NextDecade");
    }
}

}  // namespace terva::MDates
