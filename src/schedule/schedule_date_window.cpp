/*
 * Settles the start of the window first and the end second, because the fallback end is counted
 * from the settled start. A choice without a usable date falls back to today or to a 20-day run,
 * and the note then carries the reason. The result is always marked ready.
 */
#include "schedule/schedule_date_window.h"

#include <cmath>
#include <cstdint>

#include "runtime/language/language.h"
#include "runtime/units/date_labels.h"

namespace terva {

namespace {

constexpr double kFallbackDays = 20;
// The words of the notes on a window the choices could not give.
constexpr std::int32_t kNoStartNote = 12648;
constexpr std::int32_t kNoEndNote = 12649;
constexpr std::int32_t kStartDateText = 12650;
constexpr std::int32_t kBeforeEndText = 12651;
constexpr std::int32_t kTwentyDaysText = 12652;
// 23:59 as a fraction of a day, about 0.9993: added to a whole date it stays on that date, where
// adding 1 would reach the next.
constexpr double kLastMinute = 23.0 / 24 + 59.0 / 1440;

double WholeDay(double date) { return std::floor(date); }

std::string DateText(double date) { return DateOrDash(date, "d mmm yyyy"); }

}  // namespace

DateWindow ChooseDateWindow(const DateExtremes& x, int fromChoice, int toChoice, double dialogFrom, double dialogTo,
                            double keptStart, double keptEnd, double today) {
    DateWindow w;
    w.start = keptStart;
    w.end = keptEnd;
    // An extreme that no site gave is no date: starting there would put the
    // window in 2173.
    auto found = [](double d) { return d > 0 && d < DateExtremes::kNoEarliest; };
    switch (fromChoice) {
        case 0: w.start = x.earliestSeasonStart < 999999 ? x.earliestSeasonStart : 0; break;
        case 1: w.start = found(x.earliestPrevious) ? WholeDay(x.earliestPrevious) : 0; break;
        case 2: w.start = found(x.earliestCurrent) ? WholeDay(x.earliestCurrent) : 0; break;
        case 3: w.start = found(x.latestCurrent) ? WholeDay(x.latestCurrent) : 0; break;
        case 4: w.start = dialogFrom; break;
        default: break;
    }
    // Catches a kept or dialog date of zero as well as an extreme set to 0 above; the negated test
    // also catches NaN.
    if (!(w.start > 0)) {
        w.start = WholeDay(today);
        w.note = GetLanguageText(kNoStartNote);
    }
    bool toFound = true;
    switch (toChoice) {
        case 0:
            toFound = x.latestSchedule > 0;
            w.end = x.latestSchedule + kLastMinute;
            break;
        case 1:
            toFound = x.latestSeasonEnd > 0;
            w.end = x.latestSeasonEnd;
            break;
        case 2:
            toFound = dialogTo > 0;
            w.end = dialogTo;
            break;
        default: break;
    }
    if (!toFound) {
        w.end = w.start + kFallbackDays;
        if (w.note.empty()) w.note = GetLanguageText(kNoEndNote);
    } else if (!(w.start < w.end)) {
        // The text is built before the end is replaced, so it quotes the rejected end; it
        // overwrites a note left by the start.
        w.note = GetLanguageText(kStartDateText) + " (" + DateText(w.start) + ") " + GetLanguageText(kBeforeEndText) +
                 " (" + DateText(w.end) + "): " + GetLanguageText(kTwentyDaysText);
        w.end = w.start + kFallbackDays;
    }
    w.ready = true;
    return w;
}

}  // namespace terva
