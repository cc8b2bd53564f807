#pragma once
// The schedule's date window from the user's From and To choices and the
// extremes of the listed sites' dates.
#include <string>

namespace terva {

// Gathered over the listed sites; a value still at its start was not found.
struct DateExtremes {
    static constexpr double kNoEarliest = 99999;
    double earliestCurrent = kNoEarliest;
    double earliestPrevious = kNoEarliest;
    double latestCurrent = 0;
    // Already the whole day after the latest schedule date; 0 when none.
    double latestSchedule = 0;
    double latestSeasonEnd = 0;
    double earliestSeasonStart = 999999;
};

struct DateWindow {
    double start = 0;
    double end = 0;
    bool ready = false;
    // Why the window is not what the choices asked for; empty when it is.
    std::string note;
};

// From: 0 season start, 1 previous week, 2 earliest last reading, 3 latest
// last reading, 4 the dialog's From date. To: 0 next irrigation, 1 season
// end, 2 the dialog's To date. Other choices keep the kept dates. With no
// reading to start from the window starts on today; with no schedule date,
// or an end not after the start, it runs 20 days.
DateWindow ChooseDateWindow(const DateExtremes& extremes, int fromChoice, int toChoice, double dialogFrom,
                            double dialogTo, double keptStart, double keptEnd, double today);

}  // namespace terva
