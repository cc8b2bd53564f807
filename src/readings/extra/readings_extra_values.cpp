// Reading the extra rows: points, values by date and totals over periods.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/numbers/scales.h"
#include "base/text/case_text.h"
#include "base/vb/variant.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "readings/extra/readings_extra.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

double Interpolate(const ExtraPoint& a, double x, const ExtraPoint& b) {
    double y = 0;
    InterpolateLinear(a.Date, x, b.Date, a.Value, y, b.Value);
    return y;
}

}  // namespace

double CReadingsExtra::XData(int row, int point) const {
    // IsValidPoint() starts at 1, so the scratch element is never handed out. The 0 for a bad
    // point looks the same as a real 0; a caller who needs to know must check Points() first.
    return IsValidPoint(row, point) ? At(row).PointData[static_cast<std::size_t>(point)].Date : 0;
}

double CReadingsExtra::YData2(int row, int point) const {
    return IsValidPoint(row, point) ? At(row).PointData[static_cast<std::size_t>(point)].Value : 0;
}

std::string CReadingsExtra::XDataText(int row, int point) const {
    if (!IsValidPoint(row, point)) return {};
    return Format(Variant::Date(XData(row, point)), "d mmm yyyy HH:MM");
}

std::string CReadingsExtra::YDataText(int row, int point, bool withUnits) const {
    if (!IsValidPoint(row, point)) return {};
    const ExtraRow& r = At(row);
    return MyFormatN(Variant(YData2(row, point)), r.VOMAFormat, static_cast<std::int16_t>(r.VOMAFormatCode), withUnits);
}

// Works the row out first if it is marked as needing it, then reads it. A failed calculation and
// an exception both answer 0, so a formula that asks goes on.
double CReadingsExtra::YValueByDate(int row, double date) {
    try {
        if (At(row).CalculateRequired && !CalculateExtra(row, "YValueByDate()")) {
            Trace("YValueByDate():CalculateExtra():fail" + At(row).Formula, TraceDetail1);
            return 0;
        }
        return LookUp(row, date);
    } catch (...) {
        Report("YValueByDate()");
        return 0;
    }
}

double CReadingsExtra::LookUp(int row, double date) {
    ExtraRow& r = At(row);
    const int n = r.PointCount;
    if (n <= 0) return 0;
    const auto P = [&r](int i) -> const ExtraPoint& { return r.PointData[static_cast<std::size_t>(i)]; };
    // Kept in the row between calls, so lookups that move day by day start next to their answer.
    // It is pulled back into 1..n first, since the row may have fewer points than at the last
    // call.
    int& cp = r.CurrentPoint;
    if (cp < 1)
        cp = 1;
    else if (cp > n)
        cp = n;
    if (date <= P(1).Date) {
        cp = 1;
        return P(1).Value;
    }
    if (date >= P(n).Date) {
        cp = n;
        // On or past its last point the schedule row hands over to the historical row, through
        // YValueByDate() so that row is calculated if need be. This goes one step deep, because
        // the historical row doesn't pass this test.
        if (row == ExtraRow_ScheduleDWU) return YValueByDate(ExtraRow_HistoricalDWU, date);
        return P(n).Value;
    }
    if (row == ExtraRow_ScheduleDWU && r.FormulaStyle == ExtraStyle_Forecast) {
        // One value per whole day. A day the scenario lacks takes the last
        // day before it, so a gap never stops a prediction.
        const double day = std::floor(date);
        while (cp > 1 && std::floor(P(cp).Date) > day) --cp;
        while (cp < n && std::floor(P(cp + 1).Date) <= day) ++cp;
        if (std::floor(P(cp).Date) != day) {
            Trace("YValueByDate:ScheduleDWU:no forecast for " + FormatDateOrInvalid(Variant(date), false) +
                      ", so the day before:" + FormatDateOrInvalid(Variant(P(cp).Date), false),
                  TraceError);
        }
        return P(cp).Value;
    }
    while (cp > 1 && date < P(cp).Date) --cp;
    while (cp < n && date >= P(cp + 1).Date) ++cp;
    if (cp >= n) return P(n).Value;
    return Interpolate(P(cp), date, P(cp + 1));
}

double CReadingsExtra::YValueByDate_gop(std::string_view text, double date) {
    int row = 0;
    if (IsNumericText(text)) {
        const double number = std::trunc(Val(text));
        // The size is tested before the cast, because converting a double that doesn't fit an int
        // is undefined. Such a number becomes -1, which the range check below turns away; "3.9" is
        // cut to row 3.
        row = std::fabs(number) < 32768 ? static_cast<int>(number) : -1;
    } else {
        for (int i = 0; i <= fi_NumExtras; ++i) {
            if (EqualNoCase(Extras[static_cast<std::size_t>(i)].Name, text)) {
                row = i;
                break;
            }
        }
    }
    if (!IsValidExtra(row)) {
        // Formulas ask once a day: the user hears of a wrong row once.
        const std::string procedure = "YValueByDate_gop()as_Extra=" + std::string(text) +
                                      " :ad_date=" + FormatDateOrInvalid(Variant(date), false);
        if (reportedBadRow_) {
            Trace(procedure + ":no such row", TraceError);
        } else {
            reportedBadRow_ = true;
            try {
                // Thrown and caught on the spot so that Report() runs inside a handler, as at its
                // other calls here, while the formula itself receives 0 and no exception.
                Raise(vberr::Subscript);
            } catch (...) {
                Report(procedure);
            }
        }
        return 0;
    }
    return YValueByDate(row, date);
}

// Adds up the area under the row's line from start to start + days, by trapezoids between points,
// with the first and last values held flat beyond the ends. Method 2 divides by the days. Points
// (day 10, value 2) and (day 20, value 4), from day 5 for 20 days, give 10 + 30 + 20 = 60, or 3 as
// an average.
double CReadingsExtra::YValueAggregateByDate(int row, double start, double days, int method) {
    try {
        ExtraRow& r = At(row);
        const int n = r.PointCount;
        if (Tracing(TraceDetail1))
            Trace("YValueAggregateByDate():START:extra=" + std::to_string(row) + ":days=" + std::to_string(days) +
                      ":Method=" + std::to_string(method),
                  TraceDetail1);
        // A row without points has no value to add up.
        if (n <= 0) return 0;
        const auto P = [&r](int i) -> const ExtraPoint& { return r.PointData[static_cast<std::size_t>(i)]; };
        double total = 0;
        double totalDays = 0;
        const double end = start + days;
        if (end <= P(1).Date) {
            total = days * P(1).Value;
            totalDays = days;
        } else if (start >= P(n).Date) {
            total = days * P(n).Value;
            totalDays = days;
        } else {
            // Puts a point at the start with the first point's value, so a period that begins
            // before the row can use P(i - 1) at i = 1. When the start lies inside the row the
            // loop passes over it.
            r.PointData[0] = {P(1).Value, start, 0};
            bool first = true;
            for (int i = 1; i <= n; ++i) {
                if (P(i).Date < start) continue;
                double yL, xL;
                if (first) {
                    // The first piece begins at the start date, not at the point before it, so the
                    // part of that interval before the period is left out.
                    yL = Interpolate(P(i - 1), start, P(i));
                    xL = start;
                    first = false;
                } else {
                    yL = P(i - 1).Value;
                    xL = P(i - 1).Date;
                }
                double yR = P(i).Value, xR = P(i).Date;
                // The end falls inside this piece, so it is cut there. Start and end may both lie
                // in the same interval; then both cuts apply to one piece.
                const bool last = end < P(i).Date;
                if (last) {
                    yR = Interpolate(P(i - 1), end, P(i));
                    xR = end;
                }
                total += (yL + yR) / 2 * (xR - xL);
                totalDays += xR - xL;
                if (last) break;
            }
            // Reached after all points were used: the rest of the period takes the last value.
            if (end > P(n).Date) {
                total += P(n).Value * (end - P(n).Date);
                totalDays += end - P(n).Date;
            }
        }
        // A period of no days with method 2 gets the plain total, which avoids a division by zero.
        const double result = days > 0 && method == 2 ? total / days : total;
        // Fractional dates leave rounding in the sum of the pieces; only a
        // real gap is worth a line, and never a box inside a day loop.
        if (std::fabs(totalDays - days) > 1e-9 * std::max(1.0, std::fabs(days))) {
            char text[96];
            std::snprintf(text, sizeof text, "YValueAggregateByDate:TotalDays=%.15g NEQ days=%.15g", totalDays, days);
            Trace(text, TraceError);
        }
        return result;
    } catch (...) {
        Report("YValueAggregateByDate");
        return 0;
    }
}

}  // namespace terva
