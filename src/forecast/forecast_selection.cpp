// Choosing a site's scenario for a coming period, totalling it and handing
// the result to the formula parser as the forecast variables.
#include <cctype>
#include <cmath>

#include "base/dates/date_helpers.h"
#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/text/text_helpers.h"
#include "base/vb/variant.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "forecast/forecast.h"
#include "forecast/forecast_internal.h"
#include "formulas/evaluate.h"
#include "runtime/controls/progress.h"
#include "runtime/units/value_formats.h"

namespace terva {

using namespace forecast_detail;

namespace {

std::string DateText(double date) { return FormatDateOrInvalid(Variant(date), false); }

}  // namespace

// Sets two formula variables for a type: for one named "Rain", ForecastRain holds the number and
// ForecastRain_T the text. The type must be known, since the lookup result is used directly as an
// index; Initialise checks this before publishing for a forecast that did not load.
void CForecast::PublishVariables(std::int32_t al_TypeID, double ad_Value, const std::string& as_Text) {
    const std::string name = "Forecast" + types_[FindTypeIndex(al_TypeID)].Name;
    CEvaluate& vq = VQ();
    vq.AssignValue(name, ad_Value, "0.00");
    vq.AssignText(name + "_T", as_Text);
}

// Takes the period as text and passes it on as numbers. Text that cannot be read is reported and
// returns false before the period, the selection or the published variables are touched.
bool CForecast::Initialise(std::int32_t al_LocationID, std::int32_t al_TypeID, std::string_view as_StartDate,
                           std::string_view as_Days, int ai_Scenario, std::string_view as_CalledFrom) {
    double start = 0;
    double days = 0;
    try {
        double number = 0;
        // Numeric text is tried first and taken as a day number; anything else must parse as a
        // date.
        if (StrictNumber(as_StartDate, number)) {
            start = number;
        } else {
            start = DateTimeValue(Variant(std::string(as_StartDate)));
        }
        days = TolerantDouble(as_Days, "days");
    } catch (...) {
        ErrorReport("Initialise():start=" + std::string(as_StartDate) + ":days=" + std::string(as_Days));
        return false;
    }
    return Initialise(al_LocationID, al_TypeID, start, days, ai_Scenario, as_CalledFrom);
}

// Sets up one forecast from start to end: fixes the period, picks location and scenario, downloads
// and loads the data if needed, extends and shifts the events, totals them and publishes the
// result. It leaves the period and selection in members that the totals and point methods read
// later. True also covers a scenario without a data file, for which 0 and "-" are published.
bool CForecast::Initialise(std::int32_t al_LocationID, std::int32_t al_TypeID, double ad_StartDate, double ad_Days,
                           int ai_Scenario, std::string_view as_CalledFrom) {
    CMousePointer hourglass;
    hourglass.MousePointer(11);
    std::int32_t locationID = al_LocationID;
    std::int32_t typeID = al_TypeID;
    double value = 0;
    std::string text = "-";
    // 0 nothing loaded, 1 loaded, 2 the scenario has no data file.
    int state = 0;
    std::int32_t publishedType = al_TypeID;
    for (;;) {
        try {
            // The lines are made only when written: a schedule and an update
            // set up the forecast for every site.
            if (Tracing(TraceStart))
                Trace("Initialise():LocationID=" + std::to_string(al_LocationID) +
                          ":TypeID=" + std::to_string(al_TypeID) + ":Start=" + NumberText(ad_StartDate) +
                          ":Days=" + NumberText(ad_Days) + ":Scenario=" + std::to_string(ai_Scenario) +
                          ":CalledFrom=" + std::string(as_CalledFrom),
                      TraceStart);
            std::int32_t usedID = 0;
            // A name accepted by IsForecast just before takes precedence over the location and
            // type passed in, and over the location chosen in the settings.
            const bool named = namedLocationID_ > 0;
            if (named) {
                locationID = namedLocationID_;
                typeID = namedTypeID_;
                usedID = namedUsedID_;
            }
            publishedType = typeID;
            // Tested before anything is stored, so an infinite or undefined period leaves the
            // previous one in place.
            if (!std::isfinite(ad_StartDate) || !std::isfinite(ad_Days)) Raise(vberr::Overflow, "Overflow: period");
            periodDays_ = ad_Days;
            periodActualDays_ = 0;
            startDate_ = ad_StartDate;
            // The end lies a whole number of days after the start, halves going to the even
            // number: 2.5 days from day 100 ends at 102, and 3.5 days ends at 104. periodDays_
            // keeps the unrounded figure.
            endDate_ = startDate_ + RoundHalfEven(ad_Days);
            // The text is also built with tracing off when DateOrInvalidCannotFail is false for
            // either date, so an error in formatting such a date does not depend on the trace
            // level.
            if (Tracing(TraceDetail1) || !DateOrInvalidCannotFail(startDate_) || !DateOrInvalidCannotFail(endDate_))
                Trace("period " + DateText(startDate_) + " to " + DateText(endDate_), TraceDetail1);
            useLocation_ = 0;
            useScenario_ = 0;
            if (!named) {
                // With setting 0 the caller's location is used. Otherwise one location from the
                // settings replaces it for all callers, with its own use ID.
                if (settings.UseWhichLocation == 0) {
                    usedID = settings.UseID[0];
                } else {
                    locationID = settings.UseLocationID;
                    usedID = settings.UseID[1];
                }
            }
            // The name from IsForecast serves one call. Without this reset the next site would get
            // the named location's forecast instead of its own.
            namedLocationID_ = -98;

            if (FindScenario(locationID, typeID, usedID)) {
                // An explicit scenario replaces the one found, but within the location that was
                // found. Zero or less keeps the scenario FindScenario selected.
                if (ai_Scenario > 0) {
                    if (ai_Scenario > locations_[useLocation_].ScenarioCount()) Raise(vberr::Subscript);
                    useScenario_ = static_cast<std::int16_t>(ai_Scenario);
                }
                const int l = useLocation_;
                const int sc = useScenario_;
                ScenarioRecord& s = locations_[l].Scenarios[sc];
                if (!s.File.empty()) {
                    // The download has to come before the Loaded test: fetching a file marks its
                    // scenario as not loaded, and that makes LoadFile read the new data below. The
                    // result of DownloadList is not used, so after a failed download the work goes
                    // on with the data at hand.
                    if (settings.DownloadWhen == 2 && weatherDownloads_) {
                        // Resets the queue to one blank entry, so files queued earlier are not
                        // fetched along with this scenario's.
                        downloads_.assign(1, DownloadItem{});
                        if (weatherDownloads_->AddScenarioToDownload(l, sc)) weatherDownloads_->DownloadList();
                    }
                    if (s.Loaded != 0) {
                        state = 1;
                        if (Tracing(TraceDetail1))
                            Trace("already loaded:count=" + std::to_string(s.Events.size()), TraceDetail1);
                    } else if (LoadFile(l, sc)) {
                        state = 1;
                    }
                } else {
                    state = 2;
                }
                // The order matters. Associated events are appended first so that the date shift
                // covers them too, and totals come last because they compare the shifted dates
                // with the period.
                if (state == 1) {
                    AppendAssociatedEvents(l, sc);
                    AdjustDates(l, sc);
                    CalculateTotalMaxMin(l, sc);
                    ScenarioRecord& r = locations_[l].Scenarios[sc];
                    // An explicitly chosen scenario may be of another type than the one asked for;
                    // the result goes to the variables of its real type.
                    publishedType = r.Type;
                    // For location 0 the totals are worked out but not handed on: the variables
                    // get 0 and "-", and the reason is kept in the record.
                    if (locationID == 0) {
                        r.AggregateReason = "no location";
                    } else {
                        value = r.AggregateAmount;
                        text = r.AggregateText;
                    }
                    if (Tracing(TraceDetail1))
                        Trace("LocationID=" + std::to_string(locationID) + ":location " + std::to_string(l) +
                                  ":scenario " + std::to_string(sc) + ":" + text,
                              TraceDetail1);
                }
            }
            if (state != 1 && Tracing(TraceDetail1))
                Trace("state=" + std::to_string(state) + ": file not loaded", TraceDetail1);
            // Without a forecast the variables say so, rather than keep the
            // previous site's figures.
            if (state == 1 || FindTypeIndex(publishedType) > 0) PublishVariables(publishedType, value, text);
            Trace("/Initialise()", TraceExit);
            // State 2 counts as success, since a scenario without a file name is a valid setup
            // with nothing to load.
            return state == 1 || state == 2;
        } catch (...) {
            // If ErrorReport returns true the whole pass is tried again; if false the call gives
            // up without publishing.
            if (!ErrorReport("Initialise()")) return false;
        }
    }
}

// Moves a scenario's events by whole years so that data from another year can serve the current
// period. It needs startDate_ from Initialise and events in date order, as it takes the first and
// last entries as the limits.
bool CForecast::AdjustDates(int ai_Location, int ai_Scenario) {
    for (;;) {
        try {
            if (!LocationOK(ai_Location) || ai_Scenario < 1 || ai_Scenario > locations_[ai_Location].ScenarioCount()) {
                Raise(vberr::Subscript);
            }
            // The option is read from the selected scenario, while the events come from the
            // arguments. The two have to be the same scenario, as they are when Initialise calls.
            if (LocationScenarioOption(useLocation_, useScenario_, 1) == 0) return true;
            ScenarioRecord& s = locations_[ai_Location].Scenarios[ai_Scenario];
            if (s.Events.empty()) {
                s.YearOffset = 0;
                return false;
            }
            const double first = s.Events.front().Date;
            const double last = s.Events.back().Date;
            int shift = 0;
            const bool detail = Tracing(TraceDetail1);
            // A start up to one day before the first event still counts as in range, the same
            // margin CalculateTotalMaxMin uses.
            if (first - 1 > startDate_) {
                if (detail || !DateOrInvalidCannotFail(startDate_) || !DateOrInvalidCannotFail(first))
                    Trace(DateText(startDate_) + ") *before* FirstDate (" + DateText(first), TraceDetail1);
                // Steps back a year at a time until the first event is no later than the start. A
                // first event in June and a start in April two years earlier take three steps, so
                // shift is -3.
                for (double d = first; d > startDate_; d = DateAdd("yyyy", -1, d)) --shift;
            } else if (startDate_ > last) {
                if (detail || !DateOrInvalidCannotFail(startDate_) || !DateOrInvalidCannotFail(last))
                    Trace(DateText(startDate_) + ") *after* LastDate (" + DateText(last), TraceDetail1);
                // Counts forward until the first event reaches the start or passes it, then takes
                // one year back so that it lies before the start. First event in June, start in
                // August two years later: three steps, less one, give 2. The result is 0 if the
                // first event is less than a year before the start.
                for (double d = first; d < startDate_; d = DateAdd("yyyy", 1, d)) ++shift;
                --shift;
            } else {
                Trace("--start in range, so all ok, so DeltaYear=0", TraceDetail1);
            }
            if (shift != 0) {
                for (ForecastEvent& e : s.Events) e.Date = DateAdd("yyyy", shift, e.Date);
                Trace("AfterAdjustDates:shift=" + std::to_string(shift) + ":first=" + DateText(s.Events.front().Date),
                      TraceDetail2);
            }
            // Loaded year minus present year, so a shift of +2 shows as -2. It is taken from
            // LoadedDate and not from shift because the events may already have been moved by an
            // earlier call; a further +1 then gives -3, not -1.
            s.YearOffset = WholeInt16(Year(s.Events.front().LoadedDate) - Year(s.Events.front().Date), "YearOffset");
            return true;
        } catch (...) {
            if (!ErrorReport("AdjustDates():" + std::to_string(ai_Location) + ":" + std::to_string(ai_Scenario))) {
                return false;
            }
        }
    }
}

// Reads a name of the form location:type:use, where type and use may each be a number or a name,
// and leaves the IDs for the next Initialise. True means that a location of that name has a
// scenario of that type.
bool CForecast::IsForecast(std::string_view as_Name) {
    for (;;) {
        try {
            // Drops what an earlier name left behind. Initialise acts on positive location IDs
            // only, so a name that does not match leaves its arguments in force.
            namedLocationID_ = namedTypeID_ = namedUsedID_ = -99;
            // The bare word names no location: it sets type 1 but returns false, and Initialise
            // then goes by its own arguments.
            if (EqualNoCase(as_Name, "FORECAST")) {
                namedTypeID_ = 1;
                return false;
            }
            std::vector<std::string_view> parts;
            std::size_t from = 0;
            // "Farm:Rain:2" gives three parts. Text without a colon, even empty text, gives one,
            // so parts[0] can be read without a check.
            for (;;) {
                const std::size_t at = as_Name.find(':', from);
                parts.push_back(
                    as_Name.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
                if (at == std::string_view::npos) break;
                from = at + 1;
            }
            // These hold when a part is left out or its name is not found. Type 0 then matches
            // only scenarios whose Type is 0.
            std::int32_t typeID = 0;
            std::int32_t usedID = 1;
            if (parts.size() >= 2) {
                if (IsNumericText(parts[1])) {
                    typeID = WholeInt32(TolerantDouble(parts[1], "type"), "type");
                } else {
                    for (std::size_t t = 1; t < types_.size(); ++t) {
                        if (EqualNoCase(types_[t].Name, parts[1])) {
                            typeID = types_[t].ID;
                            break;
                        }
                    }
                }
            }
            if (parts.size() >= 3) {
                if (IsNumericText(parts[2])) {
                    usedID = WholeInt32(TolerantDouble(parts[2], "use"), "use");
                } else {
                    for (std::size_t u = 0; u < used_.size(); ++u) {
                        if (EqualNoCase(used_[u].Name, parts[2])) {
                            usedID = used_[u].ID;
                            break;
                        }
                    }
                }
            }
            // Location names need not be unique: the search passes over a location of the right
            // name that lacks the type and goes on until one has it.
            for (int i = 1; i <= LocationCount() && namedLocationID_ == -99; ++i) {
                const LocationRecord& l = locations_[i];
                if (!EqualNoCase(l.Name, parts[0])) continue;
                for (int sc = 1; sc <= l.ScenarioCount(); ++sc) {
                    if (l.Scenarios[sc].Type == typeID) {
                        namedLocationID_ = l.ID;
                        namedTypeID_ = typeID;
                        namedUsedID_ = usedID;
                        break;
                    }
                }
            }
            return namedLocationID_ > 0;
        } catch (...) {
            if (!ErrorReport("IsForecast()")) return false;
        }
    }
}

// Changes the selection without loading, totalling or publishing, and leaves the period alone. The
// old selection is cleared first, so it cannot be mistaken for the result of a failed search.
bool CForecast::SelectScenario(std::int32_t al_LocationID, std::int32_t al_TypeID) {
    try {
        Trace("SelectScenario():LocationID=" + std::to_string(al_LocationID) + ":TypeID=" + std::to_string(al_TypeID),
              TraceStart);
        useLocation_ = 0;
        useScenario_ = 0;
        const bool found = FindScenario(al_LocationID, al_TypeID, 1);
        Trace(
            "/SelectScenario():location " + std::to_string(useLocation_) + ":scenario " + std::to_string(useScenario_),
            TraceExit);
        return found;
    } catch (...) {
        ErrorReport("SelectScenario():" + std::to_string(al_LocationID) + ":" + std::to_string(al_TypeID));
        return false;
    }
}

// Builds names by the same rule as PublishVariables; the two must stay in step or formulas will
// look up variables that are not set.
std::string CForecast::ForecastVariableName(int ai_Location, int ai_Scenario, int ai_Which) const {
    if (!LocationOK(ai_Location) || ai_Scenario < 1 || ai_Scenario > locations_[ai_Location].ScenarioCount()) {
        Raise(vberr::Subscript);
    }
    const std::string name =
        "Forecast" + types_[FindTypeIndex(locations_[ai_Location].Scenarios[ai_Scenario].Type)].Name;
    return ai_Which == 1 ? name + "_T" : name;
}

// Capped at 32767 because a larger count would not fit the 16-bit result.
std::int16_t CForecast::Points() const {
    const ScenarioRecord* s = CurrentScenario(useScenario_);
    return s ? static_cast<std::int16_t>(std::min<std::size_t>(s->Events.size(), 32767)) : std::int16_t{0};
}

// Events are numbered from 1 here and stored from 0. A number that fails EventOK gives 0.
double CForecast::PointDate(int ai_Event) const {
    return EventOK(ai_Event) ? locations_[useLocation_].Scenarios[useScenario_].Events[ai_Event - 1].Date : 0;
}

// The 0 returned for a bad event number looks the same as a real amount of 0, so callers should
// keep within Points().
double CForecast::PointValue(int ai_Event) const {
    return EventOK(ai_Event) ? locations_[useLocation_].Scenarios[useScenario_].Events[ai_Event - 1].Amount : 0;
}

// Two decimals, as in the published number: 3.456 with units "mm" gives "3.46 mm".
std::string CForecast::YDataText(int ai_Event, bool ab_WithUnits) const {
    if (!EventOK(ai_Event)) return {};
    const ScenarioRecord& s = locations_[useLocation_].Scenarios[useScenario_];
    std::string text = Format(s.Events[ai_Event - 1].Amount, "0.00");
    if (ab_WithUnits) text += " " + types_[FindTypeIndex(s.Type)].Units;
    return text;
}

// Returns the figures of the last calculation without working them out again. The lookup goes
// through FindScenario, so the selection used by the point methods moves to the scenario found.
std::string CForecast::AggregateTotal(std::int32_t al_LocationID, std::int32_t al_TypeID, bool ab_Formatted) {
    if (!FindScenario(al_LocationID, al_TypeID, 1)) return {};
    const ScenarioRecord& s = locations_[useLocation_].Scenarios[useScenario_];
    return ab_Formatted ? s.AggregateText : NumberText(s.AggregateAmount);
}

}  // namespace terva
