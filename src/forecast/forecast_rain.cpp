// The forecast rain events the predictions place on the soil-water curve,
// and the rain the schedule lets the user drag to another day or amount.
#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/text/text_helpers.h"
#include "base/vb/variant.h"
#include "base/vb/vb_number.h"
#include "forecast/forecast.h"
#include "forecast/forecast_internal.h"
#include "runtime/language/language.h"
#include "runtime/units/value_formats.h"

namespace terva {

using namespace forecast_detail;

namespace {

// The refusals of a rain changed from the schedule, around the files and
// numbers they name.
constexpr std::int32_t kScenarioOutOfRangeText = 36203;
constexpr std::int32_t kRainfallFileText = 36204;
constexpr std::int32_t kNotEditableText = 36205;
constexpr std::int32_t kIndexOutOfRangeText = 36206;
constexpr std::int32_t kNotChangeableText = 36207;
constexpr std::int32_t kFromAssociatedText = 36208;
constexpr std::int32_t kSeasonFileText = 36209;
constexpr std::int32_t kAddedUpByDayText = 36210;

}  // namespace

bool CForecast::DateInPeriod(int ai_Event, double ad_Start, double ad_End) const {
    if (!ScenarioOK(useScenario_)) return false;
    const auto& events = locations_[useLocation_].Scenarios[useScenario_].Events;
    if (ai_Event < 1 || static_cast<std::size_t>(ai_Event) > events.size()) return false;
    const double date = events[ai_Event - 1].Date;
    return date >= ad_Start && date <= ad_End;
}

bool CForecast::NextRain(double ad_Start, double ad_End, double& ad_RainDate, double& ad_RainAmount, int& ai_Index) {
    try {
        if (useScenario_ <= 0 || !ScenarioOK(useScenario_)) return false;
        const auto& events = locations_[useLocation_].Scenarios[useScenario_].Events;
        const bool detail = Tracing(TraceDetail2);
        if (detail) {
            Trace("NextRain():" + FormatDateOrInvalid(Variant(ad_Start), false) + " to " +
                      FormatDateOrInvalid(Variant(ad_End), false) + ":index=" + std::to_string(ai_Index),
                  TraceDetail2);
        }
        const int first = ai_Index <= 0 ? 1 : ai_Index + 1;
        for (int e = first; e <= static_cast<int>(events.size()); ++e) {
            const ForecastEvent& ev = events[e - 1];
            if (ev.Amount > 0 && ev.Date >= ad_Start && ev.Date <= ad_End) {
                ai_Index = e;
                ad_RainDate = ev.Date;
                ad_RainAmount = ev.Amount;
                if (detail) Trace("----found:Event=" + std::to_string(e), TraceDetail2);
                return true;
            }
        }
        return false;
    } catch (...) {
        ErrorReport("NextRain()");
        return false;
    }
}

bool CForecast::SaveRain(std::int32_t al_Index, double ad_Date, double ad_Amount) {
    try {
        Trace("SaveRain():index=" + std::to_string(al_Index) + ":date=" + NumberText(ad_Date) +
                  ":amount=" + NumberText(ad_Amount),
              TraceStart);
        if (useScenario_ <= 0) {
            MyMsgBox("SaveRain() " + GetLanguageText(kScenarioOutOfRangeText) + " " + std::to_string(useScenario_));
            return false;
        }
        if (LocationScenarioOption(useLocation_, useScenario_, 2) == 0) {
            MyMsgBox("SaveRain() " + GetLanguageText(kRainfallFileText) + " '" +
                     locations_[useLocation_].Scenarios[useScenario_].File + "' " + GetLanguageText(kNotEditableText));
            return false;
        }
        if (al_Index < 1 || al_Index > 32767 || !EventOK(static_cast<int>(al_Index))) {
            MyMsgBox("SaveRain() " + GetLanguageText(kIndexOutOfRangeText) + " " + std::to_string(al_Index));
            return false;
        }
        ScenarioRecord& s = locations_[useLocation_].Scenarios[useScenario_];
        ForecastEvent& event = s.Events[static_cast<std::size_t>(al_Index) - 1];
        // The edit is refused before anything changes when the file could
        // not be written back as it was read: the schedule would show a
        // rain that the file does not hold, or the file would lose data.
        std::string problem;
        if (event.Appended) {
            problem = GetLanguageText(kFromAssociatedText);
        } else if (IsDWUFile(s.File)) {
            problem = GetLanguageText(kSeasonFileText);
        } else if (GetCodedNumber(s.Options, 4) != 0) {
            problem = GetLanguageText(kAddedUpByDayText);
        } else {
            problem = s.LayoutProblem;
        }
        if (!problem.empty()) {
            MyMsgBox("SaveRain() " + GetLanguageText(kRainfallFileText) + " '" + s.File + "' " +
                         GetLanguageText(kNotChangeableText) + " " + problem,
                     vbExclamation);
            Trace("/SaveRain():refused:" + problem, TraceExit);
            return false;
        }
        if (ad_Amount >= 0) {
            event.Amount = ad_Amount;
            Trace("--save amount=" + NumberText(ad_Amount), TraceDetail1);
        }
        if (ad_Date > 0) {
            event.Date = ad_Date;
            Trace("--save corrected date=" + FormatDateOrInvalid(Variant(ad_Date), false), TraceDetail1);
        }
        Sort(useScenario_);
        const bool saved = SaveFile(useScenario_);
        Trace("/SaveRain()", TraceExit);
        return saved;
    } catch (...) {
        ErrorReport("SaveRain()");
        return false;
    }
}

}  // namespace terva
