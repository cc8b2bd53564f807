// A season file's value on a date: the segment of the last lookup is kept,
// so day-by-day lookups cost a step or two; an undated file repeats every
// year and its rows move by whole years when a date lies far outside them.
#include <cmath>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/text/bool_text.h"
#include "base/vb/variant.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_number.h"
#include "readings/seasonfiles/season_file.h"
#include "readings/seasonfiles/season_file_internal.h"
#include "runtime/units/value_formats.h"

namespace terva {

using namespace seasonfile_detail;

namespace {
// Beyond this many days from the first or last row an undated file moves.
constexpr double kMoveDays = 90;

std::string DateText(double date) { return TraceDateText(date, true); }
}  // namespace

// Row 0 is accepted as well: it is the slot ahead of the first real row, which is row 1.
double CDWU::PointDate(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= f_Points.size()) Raise(vberr::Subscript);
    return f_Points[static_cast<std::size_t>(row)].Date;
}

double CDWU::PointValue(int row, int column) {
    if (row < 0 || static_cast<std::size_t>(row) >= f_Points.size()) Raise(vberr::Subscript);
    if (fi_OutColumn < 0 || fi_OutColumn > kSeasonFileColumns) Raise(vberr::Subscript);
    if (Tracing(TraceDetail1)) {
        Trace("PointValue():row=" + std::to_string(row) + ":column=" + std::to_string(column), TraceDetail1);
    }
    return RDIAdjustValue(f_Points[static_cast<std::size_t>(row)].Value[static_cast<std::size_t>(fi_OutColumn)]);
}

// The lookup is made for its side effect: it moves the rows of an undated file to the years around
// the date. Its value is dropped. With date formulas the rows cannot move, so the answer is false.
bool CDWU::SetPointDates(double date) {
    if (fb_DateFormulas) return false;
    LookupValue(date);
    return true;
}

double CDWU::LookupValue(double date) {
    const int n = fi_NumPoints;
    int r = fi_CurrentRecord;
    const int c = fi_OutColumn;
    try {
        const bool tracing = Tracing(TraceDetail1);
        if (tracing) {
            Trace("LookupValue():START:date=" + DateText(date) + " :fb_DateFormulas=" + TrueFalse(fb_DateFormulas) +
                      " :CurrentRecord=" + std::to_string(r) + " :column=" + std::to_string(c) +
                      " :style=" + std::to_string(fi_Style) + " :file=" + fs_File,
                  TraceDetail1);
        }
        // Zero stands for the present moment, so day number 0 itself cannot be looked up.
        if (date == 0) {
            date = Now();
            if (tracing) Trace("date=0, so set date=now()=" + DateText(date), TraceDetail1);
        }
        if (c < 0 || c > kSeasonFileColumns) Raise(vberr::Subscript);
        const auto at = [this](int i) -> SeasonFilePoint& { return f_Points[static_cast<std::size_t>(i)]; };

        // An infinite date would make the loops below step through the years until the calendar
        // ran out.
        if (!fb_DateFormulas && n > 0 && std::isfinite(date)) {
            const double first = at(1).Date;
            const double last = at(n).Date;
            int increment = 0;
            if (date > last && date - last >= kMoveDays) {
                // Counts the years that bring the last row past the date. With a last row on 31
                // Dec 2020 and a date of 15 Jun 2022, t takes 31 Dec 2020 and 31 Dec 2021, so the
                // increment is 2 and the last row lands on 31 Dec 2022.
                for (double t = last; t <= date; t = AddYears(t, 1)) ++increment;
            } else if (date < first && first - date >= kMoveDays) {
                // The mirror case: the first row must land on or before the date. From 1 Jan 2020
                // back to 15 Jun 2018 gives -2, and the first row becomes 1 Jan 2018.
                for (double t = first; t >= date; t = AddYears(t, -1)) --increment;
            }
            if (increment != 0) {
                if (tracing) {
                    Trace("change all dates by=" + std::to_string(increment) + " year(s) for date=" + DateText(date),
                          TraceDetail1);
                }
                for (int i = 1; i <= n; ++i) at(i).Date = AddYears(at(i).Date, increment);
                // Style 0 multiplies the slope by the full day number, so intercepts worked out
                // for the old dates would give wrong values after the move.
                CalculateEquations();
                r = 1;
            }
        } else if (tracing && fb_DateFormulas) {
            Trace("have date formulas or dates-with-year, so cannot adjust dates", TraceDetail1);
        }

        // The search starts at the record of the last lookup and needs the rows in date order. It
        // ends on the last row dated on or before the date, so of two rows with the same date the
        // later one counts. Record 0 means the date lies before the first row, or there are no
        // rows.
        if (r < 0 || r > n) r = 0;
        if (n == 0 || date < at(1).Date) {
            r = 0;
        } else if (date < at(r).Date) {
            while (r >= 0 && at(r).Date > date) --r;
        } else if (r != n) {
            while (r < n && date >= at(r + 1).Date) ++r;
        }
        if (r < 0) r = 0;
        if (r > n) r = n;
        fi_CurrentRecord = static_cast<std::int16_t>(r);

        const auto column = static_cast<std::size_t>(c);
        double raw = 0;
        // Style 0 follows the straight line of the segment, style 1 holds the value of the row
        // reached, and style 2 takes the value of the next row, or of the last row once that is
        // reached. Another style gives a raw value of 0.
        switch (fi_Style) {
            case 0: raw = date * at(r).Slope[column] + at(r).Intercept[column]; break;
            case 1: raw = at(r).Value[column]; break;
            case 2: raw = at(r < n ? r + 1 : n).Value[column]; break;
            default: break;
        }
        if (tracing) {
            Trace("CurrentRecord=" + std::to_string(r) + " :raw=" + NumberText(raw), TraceDetail1);
        }
        return RDIAdjustValue(raw);
    } catch (...) {
        Report("LookupValue():date= " + NumberText(date) + "\r\nFile=" + fs_File + "\r\nCurrentRecord=" +
               std::to_string(r) + ":OutColumn=" + std::to_string(c) + ":Count=" + std::to_string(n));
        return 0;
    }
}

}  // namespace terva
