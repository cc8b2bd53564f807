// Totals, averages, maxima and minima of a scenario's events over the
// period of the last selection, and the associated scenarios that continue
// a short forecast.
#include <cmath>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/numbers/scales.h"
#include "base/text/text_helpers.h"
#include "base/vb/variant.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "forecast/forecast.h"
#include "forecast/forecast_internal.h"
#include "runtime/units/value_formats.h"

namespace terva {

using namespace forecast_detail;

namespace {

// The values are those of digit 6 in a scenario's options, so they cannot be renumbered without
// changing the meaning of stored scenarios. None is handled like Total.
enum Aggregate { None = 0, Total = 1, Average = 2, Maximum = 3, Minimum = 4 };

std::string DateText(double date) { return FormatDateOrInvalid(Variant(date), false); }

// A chain of associated scenarios reads at most this many files.
constexpr int kMaxAppendedScenarios = 4;

}  // namespace

// Takes two figures because the kinds need different ones: maximum and minimum compare the plain
// amount, while sums add the calculated share, such as amount times days. The caller sets the
// starting value of AggregateAmount before the first event.
void CForecast::AddToAggregate(ScenarioRecord& s, int ai_Kind, double ad_Amount, double ad_Calculated) {
    switch (ai_Kind) {
        case Maximum:
            if (ad_Amount > s.AggregateAmount) s.AggregateAmount = ad_Amount;
            break;
        case Minimum:
            if (ad_Amount < s.AggregateAmount) s.AggregateAmount = ad_Amount;
            break;
        default: s.AggregateAmount += ad_Calculated; break;
    }
}

// Works out a scenario's figure for the period Initialise has set. Rain amounts are added per
// event; other types are weighted by the days they stand for. Events must be in date order and
// already shifted by AdjustDates.
void CForecast::CalculateTotalMaxMin(int ai_Location, int ai_Scenario) {
    for (;;) {
        try {
            if (!LocationOK(ai_Location) || ai_Scenario < 1 || ai_Scenario > locations_[ai_Location].ScenarioCount()) {
                Raise(vberr::Subscript);
            }
            ScenarioRecord& s = locations_[ai_Location].Scenarios[ai_Scenario];
            const int kind = GetCodedNumber(s.Options, 6);
            // An inactive scenario leaves before the reset below, so its earlier figures remain.
            if (s.Active == 0) return;
            // Reset before the early exits, so a scenario without usable events shows "-" and not
            // the figures of an earlier period.
            s.MaxAmount = 0;
            s.AggregateAmount = 0;
            s.AggregateText = "-";
            s.PeriodCount = 0;
            s.AggregateReason.clear();
            auto& events = s.Events;
            if (events.empty()) return;
            const double first = events.front().Date;
            const double last = events.back().Date;
            // If the data ends inside the period, only the days up to the last event count: start
            // 100, end 107 and last event 104.5 give 4.5 days. Averages and the text suffix use
            // this figure.
            periodActualDays_ = endDate_ > last ? last - startDate_ : periodDays_;
            // MaxAmount covers all events, not just those in the period. Marks from an earlier
            // period are cleared here, so none remain if one of the range checks below returns.
            for (ForecastEvent& e : events) {
                e.InPeriod = 0;
                if (e.Amount > s.MaxAmount) s.MaxAmount = e.Amount;
            }
            // The first event may lie up to a day after the start, as in AdjustDates. Beyond that
            // there is no total, and the reason is kept as text.
            if (first - 1 > startDate_) {
                s.AggregateReason = DateText(startDate_) + "\r\nis before\r\n" + DateText(first - 1);
                return;
            }
            if (startDate_ > last) {
                s.AggregateReason = DateText(startDate_) + "\r\nis after\r\n" + DateText(last);
                return;
            }
            s.AggregateAmount = kind == Minimum ? 999 : 0;
            const std::string units = types_[FindTypeIndex(s.Type)].Units;

            // Rain is an amount per event, so whole events are added with no share for part of a
            // day. Both ends of the period are included.
            if (s.Type == ScenarioType_Rain) {
                for (ForecastEvent& e : events) {
                    if (e.Date < startDate_ || e.Date > endDate_) continue;
                    AddToAggregate(s, kind, e.Amount, e.Amount);
                    if (s.PeriodCount < 32767) ++s.PeriodCount;
                    e.InPeriod = 1;
                }
                // The average for rain is per event, not per day.
                if (kind == Average && s.PeriodCount > 0) s.AggregateAmount /= s.PeriodCount;
            } else {
                // Each value stands for the time that ends at its date.
                double previousDate = 0;
                double previousAmount = 0;
                bool gotFirst = false;
                double coveredDays = 0;
                for (std::size_t i = 0; i < events.size(); ++i) {
                    ForecastEvent& e = events[i];
                    if (e.Date < startDate_) continue;
                    if (!gotFirst) {
                        // The value at the start is read off the line between the events on either
                        // side: 4 on day 99 and 6 on day 101 give 5 on day 100. Without an earlier
                        // event the first amount is used as it stands.
                        double atStart = e.Amount;
                        if (i > 0) {
                            InterpolateLinear(events[i - 1].Date, startDate_, e.Date, events[i - 1].Amount, atStart,
                                              e.Amount);
                        }
                        previousAmount = atStart;
                        previousDate = startDate_;
                        // The start value covers no time yet, so it adds 0 to a sum but takes part
                        // in maximum and minimum.
                        AddToAggregate(s, kind, atStart, 0);
                        gotFirst = true;
                    }
                    // This event lies past the end, so only the part up to the end is added, at
                    // the value interpolated there. Events 4, 6 and 8 on days 99, 101 and 103 with
                    // period 100 to 102 give 1 day at 6 plus 1 day at 7, a total of 13 and an
                    // average of 6.5. The event is neither counted nor marked as in the period.
                    if (e.Date > endDate_) {
                        double atEnd = 0;
                        InterpolateLinear(previousDate, endDate_, e.Date, previousAmount, atEnd, e.Amount);
                        const double days = endDate_ - previousDate;
                        coveredDays += days;
                        AddToAggregate(s, kind, previousAmount, days * atEnd);
                        break;
                    }
                    const double days = e.Date - previousDate;
                    coveredDays += days;
                    AddToAggregate(s, kind, e.Amount, days * e.Amount);
                    if (s.PeriodCount < 32767) ++s.PeriodCount;
                    e.InPeriod = 1;
                    previousDate = e.Date;
                    previousAmount = e.Amount;
                }
                // Only a trace: the days added up are compared with the days expected, and a gap
                // above 0.05 day, about 72 minutes, is noted. The total is not changed.
                if (std::fabs(coveredDays - periodActualDays_) > 0.05) {
                    Trace("CalculateTotalMaxMin():PeriodDays CrossCheck:days=" + NumberText(coveredDays) +
                              ":PeriodActualDays=" + NumberText(periodActualDays_) +
                              ":difference=" + NumberText(coveredDays - periodActualDays_),
                          TraceDetail1);
                }
                // A weighted sum is divided by days, not by the number of events. The test covers
                // a period that starts exactly at the last event, where the days are 0.
                if (kind == Average && periodActualDays_ != 0) s.AggregateAmount /= periodActualDays_;
            }

            // Maximum and minimum state their days in every case. Other kinds do so only if the
            // data misses the requested period by more than half a day: 7 days asked and 4.5
            // covered adds " [4.5 days]".
            const std::string days = Format(periodActualDays_, "0.0") + " days";
            std::string suffix;
            if (kind == Maximum) {
                suffix = " [max in " + days + "]";
            } else if (kind == Minimum) {
                suffix = " [min in " + days + "]";
            } else if (std::fabs(periodDays_ - periodActualDays_) > 0.5) {
                suffix = " [" + days + "]";
            }
            s.AggregateText = Format(s.AggregateAmount, "#,##0.00") + " " + units + suffix;
            return;
        } catch (...) {
            if (!ErrorReport("CalculateTotalMaxMin")) return;
        }
    }
}

// Follows the link from a scenario to the one it names as associated and copies over that one's
// later events. Initialise calls it before AdjustDates and the totals so that they see the longer
// series.
bool CForecast::AppendAssociatedEvents(int ai_Location, int ai_Scenario) {
    int appended = 0;
    int eventsAppended = 0;
    double bound = 0;
    // The position and the counters live outside the retry loop, so a retry goes on from the link
    // reached and not from the beginning.
    int location = ai_Location;
    int scenario = ai_Scenario;
    for (;;) {
        try {
            if (!LocationOK(location) || scenario < 1 || scenario > locations_[location].ScenarioCount()) {
                Raise(vberr::Subscript);
            }
            std::int32_t assocLocation = locations_[location].Scenarios[scenario].AssocLocationID;
            std::int32_t assocScenario = locations_[location].Scenarios[scenario].AssocScenarioID;
            while (assocScenario > 0) {
                const int l = FindLocationIndex(assocLocation);
                const int a = l > 0 ? FindScenarioIndex(l, assocScenario) : 0;
                // A link that cannot be found or loaded ends the chain without an error; events
                // appended so far stay and the result is still true.
                if (l == 0 || a == 0) break;
                if (!LoadFile(l, a)) break;
                ++appended;
                ScenarioRecord& target = locations_[location].Scenarios[scenario];
                const ScenarioRecord& source = locations_[l].Scenarios[a];
                // Fixed before copying starts, so several new events with the same date are all
                // taken. With no events in the target on the first link the bound is 0.
                if (!target.Events.empty()) bound = target.Events.back().Date;
                // A scenario may name itself. Appending to the list being read could move its
                // storage and break the loop.
                if (&target != &source) {
                    for (const ForecastEvent& e : source.Events) {
                        // Where the files overlap the target's own events win: if it ends on day
                        // 105 and the source runs from 103 to 108, only the events after 105 are
                        // added.
                        if (e.Date <= bound) continue;
                        if (target.Events.size() >= kMaxRecords) {
                            Raise(vberr::Overflow, "Overflow: more than 32767 events");
                        }
                        target.Events.push_back(e);
                        // The mark is set on the copy, not the source. SaveFile relies on it to
                        // keep these events out of the target's file.
                        target.Events.back().Appended = true;
                        ++eventsAppended;
                    }
                }
                location = l;
                scenario = a;
                assocLocation = source.AssocLocationID;
                assocScenario = source.AssocScenarioID;
                // The limit also ends a ring of scenarios that name one another, which would
                // otherwise go round without end.
                if (appended >= kMaxAppendedScenarios) {
                    Trace("Quit because AppendScenarioCount=" + std::to_string(appended), TraceDetail1);
                    break;
                }
            }
            if (appended > 0) {
                Trace("AppendAssociatedEvents():scenarios=" + std::to_string(appended) +
                          ":events=" + std::to_string(eventsAppended),
                      TraceDetail1);
            }
            return true;
        } catch (...) {
            if (!ErrorReport("AppendAssociatedEvents()")) return false;
        }
    }
}

// Which is 0 for the plain number, 1 for the text with units and 2 for the reason there is no
// total; other values give an empty string. Wrong indexes give "-" and do not raise. Nothing is
// recalculated.
std::string CForecast::TotalAmount(int ai_Location, int ai_Scenario, int ai_Which) const {
    if (!LocationOK(ai_Location) || ai_Scenario < 1 || ai_Scenario > locations_[ai_Location].ScenarioCount()) {
        return "-";
    }
    const ScenarioRecord& s = locations_[ai_Location].Scenarios[ai_Scenario];
    switch (ai_Which) {
        case 0: return NumberText(s.AggregateAmount);
        case 1: return s.AggregateText;
        case 2: return s.AggregateReason;
        default: return {};
    }
}

// Looks the scenario up through FindScenario and so changes the current selection. An empty result
// means that none was found.
std::string CForecast::TotalAmountByID(std::int32_t al_LocationID, std::int32_t al_TypeID, int ai_Which) {
    if (!FindScenario(al_LocationID, al_TypeID, 1)) return {};
    return TotalAmount(useLocation_, useScenario_, ai_Which);
}

// Records count from 1. Formatted amounts have one decimal and a thousands separator: 1234.56 with
// units "mm" gives "1,234.6 mm".
std::string CForecast::EventAmount(int ai_Scenario, int ai_Record, bool ab_Formatted) const {
    const ScenarioRecord* s = CurrentScenario(ai_Scenario);
    if (!s || ai_Record < 1 || static_cast<std::size_t>(ai_Record) > s->Events.size()) return {};
    const double amount = s->Events[ai_Record - 1].Amount;
    if (!ab_Formatted) return NumberText(amount);
    return Format(amount, "#,##0.0") + " " + types_[FindTypeIndex(s->Type)].Units;
}

// Two different failure values: 0 if there is no such scenario, -1 if the record number is out of
// range.
double CForecast::EventDate(int ai_Scenario, int ai_Record) const {
    const ScenarioRecord* s = CurrentScenario(ai_Scenario);
    if (!s) return 0;
    if (ai_Record < 1 || static_cast<std::size_t>(ai_Record) > s->Events.size()) return -1;
    return s->Events[ai_Record - 1].Date;
}

// The mark comes from the last CalculateTotalMaxMin and refers to that period; 0 also stands for a
// missing scenario or record.
std::int16_t CForecast::EventInPeriod(int ai_Scenario, int ai_Record) const {
    const ScenarioRecord* s = CurrentScenario(ai_Scenario);
    if (!s || ai_Record < 1 || static_cast<std::size_t>(ai_Record) > s->Events.size()) return 0;
    return s->Events[ai_Record - 1].InPeriod;
}

// Includes events appended from associated scenarios, and stops at the 16-bit limit of 32767.
std::int16_t CForecast::EventCount(int ai_Scenario) const {
    const ScenarioRecord* s = CurrentScenario(ai_Scenario);
    return s ? static_cast<std::int16_t>(std::min<std::size_t>(s->Events.size(), 32767)) : std::int16_t{0};
}

// Events counted in the last calculation. For types other than rain, the event past the end that
// closes the period is left out.
std::int16_t CForecast::PeriodCount(int ai_Scenario) const {
    const ScenarioRecord* s = CurrentScenario(ai_Scenario);
    return s ? s->PeriodCount : std::int16_t{0};
}

// The offset AdjustDates stored, loaded year minus present year, as signed text; empty if there is
// no such scenario.
std::string CForecast::YearOffset(int ai_Scenario) const {
    const ScenarioRecord* s = CurrentScenario(ai_Scenario);
    return s ? SignedNumberText(s->YearOffset) : std::string();
}

}  // namespace terva
