// What callers read of the chosen prediction's gains: dates, amounts, limits
// and types, the texts made of them, and the drags of the predictions window.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <fmt/format.h>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/text/case_text.h"
#include "base/vb/variant.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "predict/predict.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

constexpr const char* kCrLf = "\r\n";

// Dwu and Amt differ in nothing but the format number they pass, 10 and 11.
std::string Dwu(double value, bool units) { return MyFormatN(Variant(value), "", 10, units); }
std::string Amt(double value, bool units) { return MyFormatN(Variant(value), "", 11, units); }
// Days of a drip period as the user typed them: 7, 3.5.
std::string DaysText(double days) { return SingleText(static_cast<float>(days)); }
std::string DayMonth(double date) { return Format(Variant::Date(date), "d mmm"); }
// Takes a length in days and shows it as a time of day: 0.25 gives 06:00. After HH, the MM stands
// for minutes, not the month.
std::string HoursMinutes(double days) { return Format(Variant::Date(days), "HH:MM"); }

}  // namespace

// Both bounds are needed. GainRemove lowers LastGain without shrinking Gains, so the array size
// alone would let removed gains through, and LastGain alone could point past the array. Gain 0,
// the current state, is valid.
bool CPredict::IsValidGain(int gain) const {
    const PredictRecord& r = Predicts[static_cast<std::size_t>(which_)];
    return gain >= 0 && gain <= r.LastGain && gain < static_cast<int>(r.Gains.size());
}

// The lookup the readers below share: null for a number outside the chosen prediction, which they
// turn into 0 or an empty text. The pointer leads into the Gains vector itself, so don't hold it
// across anything that may resize that vector.
const PredictGain* CPredict::ValidGain(int gain) const {
    return IsValidGain(gain) ? &Predicts[static_cast<std::size_t>(which_)].Gains[static_cast<std::size_t>(gain)]
                             : nullptr;
}

PredictGain* CPredict::ValidGain(int gain) {
    return IsValidGain(gain) ? &Predicts[static_cast<std::size_t>(which_)].Gains[static_cast<std::size_t>(gain)]
                             : nullptr;
}

int CPredict::PlotGainCount() const { return Predicts[static_cast<std::size_t>(which_)].PlotGainCount; }
// This is the highest gain number, not the number of records: gain 0 isn't counted. Loops over the
// gains run from 1 up to and including it.
int CPredict::GainCount() const { return Predicts[static_cast<std::size_t>(which_)].LastGain; }
int CPredict::NextIrrigationGain() const { return Predicts[static_cast<std::size_t>(which_)].FirstIrrigation; }

double CPredict::GainPredictDate(int ai_gain) const {
    const PredictGain* g = ValidGain(ai_gain);
    return g ? g->PredictDate : 0;
}

std::string CPredict::GainPredictDateText(int ai_gain) const {
    const PredictGain* g = ValidGain(ai_gain);
    return g ? DayMonth(g->PredictDate) : std::string();
}

std::string CPredict::GainDWUText(int ai_gain, bool ab_Units) const {
    const PredictGain* g = ValidGain(ai_gain);
    if (!g) return "";
    // The current state has no period of its own: it shows the prediction's water use.
    return Dwu(ai_gain == 0 ? Predicts[static_cast<std::size_t>(which_)].DWU : g->GainDWU, ab_Units);
}

double CPredict::GainScheduleDate(int ai_gain) const {
    const PredictGain* g = ValidGain(ai_gain);
    return g ? g->ScheduleDate : 0;
}

double CPredict::GainStartDate(int ai_gain) const { return GainScheduleDate(ai_gain); }

// Moves the whole gain: the predicted and end dates shift by the same days, so its length stays.
// With dates 100, 102 and 103, a new start of 101 gives 101, 103 and 104.
void CPredict::SetGainStartDate(int ai_gain, double ad_date) {
    Touched();
    PredictGain* g = ValidGain(ai_gain);
    if (!g) return;
    // Old start minus new start, so it must be taken before ScheduleDate is overwritten. A move to
    // a later date makes it negative, and subtracting it below then adds days.
    const double d = g->ScheduleDate - ad_date;
    g->ScheduleDate = ad_date;
    g->PredictDate -= d;
    g->EndDate -= d;
}

double CPredict::GainEndDate(int ai_gain) const {
    const PredictGain* g = ValidGain(ai_gain);
    return g ? g->EndDate : 0;
}

// Moves the end alone, so the gain's length changes, unlike with SetGainStartDate.
void CPredict::SetGainEndDate(int ai_gain, double ad_date) {
    Touched();
    if (PredictGain* g = ValidGain(ai_gain)) g->EndDate = ad_date;
}

double CPredict::GainDeliverAmount(int ai_gain) const {
    const PredictGain* g = ValidGain(ai_gain);
    return g ? g->DeliverAmount : 0;
}

// The sign of the amount carries the meaning: zero or more is a manual amount, a negative one
// gives up the manual setting. The drag setters SetGainTopOfDelivered and SetDripMiddleTop come
// through here, so they follow the same rule.
void CPredict::SetGainDeliverAmount(int ai_gain, double ad_Amount) {
    Touched();
    PredictGain* g = ValidGain(ai_gain);
    if (!g) return;
    const PredictRecord& r = Predicts[static_cast<std::size_t>(which_)];
    // Only the first irrigation stands for the site's schedule amount, so
    // only it sets or clears the manual amount, whatever gain number it has.
    const bool first = r.FirstIrrigation > 0 && ai_gain == r.FirstIrrigation;
    // Without inputs of its own the prediction turns to the current ones. Both may be missing;
    // then the gain changes but nothing is saved for the site.
    IPredictionInputs* site = inputs_ ? inputs_ : CurrentPredictionInputs();
    g->DeliverAmount = ad_Amount;
    // Zero counts as manual: the user may want nothing delivered.
    if (ad_Amount >= 0) {
        g->DeliverManual = true;
        if (first && site) site->SaveScheduleAmount(ad_Amount);
    } else {
        g->DeliverManual = false;
        if (first && site) site->SetSiteOption(SiteOptScheduleAmountManual, 0);
    }
}

bool CPredict::GainRainOkToUseZ(int ai_gain) const {
    const PredictGain* g = ValidGain(ai_gain);
    return g && g->GainType == GainRain && g->DeliverAmount > 0;
}

// Top value for a scale of daily drip amounts: the largest drip delivery divided by the days of a
// period, raised to a round step. A largest amount of 42 over 7 days is 6 a day and gives 10.
double CPredict::MaxDeliverAmount() {
    Touched();
    const PredictRecord& r = Predicts[static_cast<std::size_t>(which_)];
    double m = 0;
    // Starts at 1 because gain 0 is the current state and not a delivery.
    for (int i = 1; i <= r.LastGain && i < static_cast<int>(r.Gains.size()); ++i) {
        const PredictGain& g = r.Gains[static_cast<std::size_t>(i)];
        if (g.GainType == GainDrip && g.DeliverAmount > m) m = g.DeliverAmount;
    }
    const double daily = m / DripDays();
    // The limits lie below the steps they lead to, which leaves room above the largest amount: 16
    // gives 20, but 17 already gives 30. From 27 a day the figure itself is returned, without a
    // margin.
    if (daily < 4) return 5;
    if (daily < 7) return 10;
    if (daily < 17) return 20;
    if (daily < 27) return 30;
    return daily;
}

double CPredict::DripGainDeliverAmount(int ai_gain) const { return GainDeliverAmount(ai_gain); }

int CPredict::GainType(int ai_gain) const {
    const PredictGain* g = ValidGain(ai_gain);
    return g ? g->GainType : 0;
}

std::string CPredict::GainTypeText(int ai_gain) const {
    const PredictGain* g = ValidGain(ai_gain);
    return g ? GainTypeName(g->GainType) : std::string();
}

// FirstOfIrrigations decides this, not the gain's type or its number.
bool CPredict::GainCanBeDragged(int ai_gain) const {
    const PredictGain* g = ValidGain(ai_gain);
    return g && g->FirstOfIrrigations;
}

int CPredict::GainIndex(int ai_gain) const {
    const PredictGain* g = ValidGain(ai_gain);
    return g ? g->GainIndex : 0;
}

double CPredict::GainEffectiveAmount(int ai_gain) const {
    const PredictGain* g = ValidGain(ai_gain);
    return g ? g->EffectiveAmount : 0;
}

double CPredict::GainUpperLimit(int ai_gain) const {
    const PredictGain* g = ValidGain(ai_gain);
    return g ? g->UpperLimit : 0;
}

double CPredict::GainLowerLimit(int ai_gain) const {
    const PredictGain* g = ValidGain(ai_gain);
    return g ? g->LowerLimit : 0;
}

double CPredict::GainLowestAmount(int ai_gain) const {
    const PredictGain* g = ValidGain(ai_gain);
    return g ? g->LowestAmount : 0;
}

double CPredict::GainHighestAmount(int ai_gain) const {
    const PredictGain* g = ValidGain(ai_gain);
    return g ? g->HighestAmount : 0;
}

// Adds the whole delivered amount to the lowest one. This is computed apart from the stored
// HighestAmount, so the two need not agree.
double CPredict::GainTopOfDelivered(int ai_gain) const {
    const PredictGain* g = ValidGain(ai_gain);
    return g ? g->LowestAmount + g->DeliverAmount : 0;
}

// Inverse of GainTopOfDelivered: with a lowest amount of 30, a top dragged to 42 delivers 12. A
// top below the lowest amount gives a negative delivery and so clears the manual setting.
void CPredict::SetGainTopOfDelivered(int ai_gain, double ad_Top) {
    Touched();
    if (const PredictGain* g = ValidGain(ai_gain)) SetGainDeliverAmount(ai_gain, ad_Top - g->LowestAmount);
}

// Common source of the effective and delivered texts. The order of the checks matters: a zero
// amount reads "[none]" whatever the units, and rain leaves before the switch because irrigation
// units and their factor don't apply to it.
std::string CPredict::GainAmountText(int gain, bool effective, bool ab_Units) const {
    const PredictGain* g = ValidGain(gain);
    if (!g) return "";
    const double amount = effective ? g->EffectiveAmount : g->DeliverAmount;
    if (amount == 0) return "[none]";
    if (g->GainType == GainRain) return Amt(amount, ab_Units);
    std::string text;
    // Unit 0 shows the amount as stored; 1, 2 and 3 multiply it by IrrigationFactor first, and 2
    // shows the product as a time. An amount of 12 with a factor of 0.5 is formatted as 6. An
    // unknown unit gives an empty text.
    switch (IrrigationUnits) {
        case 0: text = Amt(amount, ab_Units); break;
        case 1: text = MyFormatN(Variant(amount * IrrigationFactor), "", 13, ab_Units); break;
        case 2:
            text = FormatTimeOrValue(Variant(amount * IrrigationFactor), Variant(std::string("LONGTIME")), ab_Units);
            break;
        case 3: text = MyFormatN(Variant(amount * IrrigationFactor), "", 16, ab_Units); break;
        default: return "";
    }
    // A drip amount covers a whole period, so with units on the period's length follows it, as in
    // "/7 days".
    if (g->GainType == GainDrip && ab_Units) text += "/" + DaysText(fn_DripDays) + " days";
    return text;
}

std::string CPredict::GainEffectiveAmountText(int ai_gain, bool ab_Units) const {
    return GainAmountText(ai_gain, true, ab_Units);
}

std::string CPredict::GainDeliverAmountText(int ai_gain, bool ab_Units) const {
    return GainAmountText(ai_gain, false, ab_Units);
}

// Two lines: the period's amount with the daily share in brackets, then the dates from the end of
// the gain before to this gain's end.
std::string CPredict::DripGainDeliverAmountText(int ai_gain, bool ab_Units) const {
    // The period runs from the end of the gain before, so the current state
    // has none.
    if (ai_gain < 1 || !IsValidGain(ai_gain)) {
        ErrorReport(fmt::format("CPredict:Site={}:DripGainDeliverAmountText:no gain {} before {}", SiteIDValue,
                                ai_gain - 1, ai_gain));
        return "";
    }
    const PredictRecord& r = Predicts[static_cast<std::size_t>(which_)];
    const PredictGain& g = r.Gains[static_cast<std::size_t>(ai_gain)];
    const PredictGain& before = r.Gains[static_cast<std::size_t>(ai_gain - 1)];
    // A period shorter than one day, zero included, is divided as 7 days, which also keeps the
    // division below from zero. An amount of 21 then shows a daily share of 3.
    const double days = fn_DripDays < 1 ? 7.0 : fn_DripDays;
    return GainDeliverAmountText(ai_gain, ab_Units) + " (" + Dwu(g.DeliverAmount / days, ab_Units) + ")" + kCrLf +
           FormatPeriod(before.EndDate, g.EndDate);
}

// An irrigation held at the reading says so, and by how long it is late
// when its computed start lay before the reading.
std::string CPredict::DueNowText(const PredictGain& g, const std::string& separator) const {
    // Silent for other gain types and for an irrigation that starts after the reading. The result
    // carries its own leading separator, so callers can append it unchecked even when it is empty.
    if (g.GainType != GainIrrigation || g.ScheduleDate > CurrentDate) return "";
    // The computed start is the predicted date less the time needed to deliver the amount.
    // ScheduleDate won't do here, as it may have been held at the reading. Dates count days, so
    // 1440 turns the difference into minutes: 0.0625 days late is 90 minutes and reads 1:30.
    const long minutes = std::lround((CurrentDate - (g.PredictDate - IrrigationTimeBefore(g.DeliverAmount))) * 1440.0);
    // Also catches a negative difference, where the computed start is still ahead of the reading.
    if (minutes < 1) return separator + "Due now";
    return separator + fmt::format("Overdue by {}:{:02}hh:mm, starts at the reading", minutes / 60, minutes % 60);
}

std::string CPredict::IrrigationTimesInfo(int ai_gain) const {
    const PredictGain* g = ValidGain(ai_gain);
    if (!g || g->GainType != GainIrrigation) return "";
    const auto at = [](double date) { return Format(Variant::Date(date), "d mmm HH:MM"); };
    return "Irrigation " + GainDeliverAmountText(ai_gain, true) + kCrLf + "Start=" + at(g->ScheduleDate) + kCrLf +
           "Refill=" + at(g->PredictDate) + DueNowText(*g, kCrLf);
}

// Builds the text in a fixed order: amounts, dates, then for watering gains the rain forecast and
// the factors behind the water use, and the gain's note last. Style 0 joins the items on one line
// with bars; any other style puts them on lines of their own.
std::string CPredict::GainInfo(int ai_gain, int ai_style) {
    Touched();
    const PredictGain* g = ValidGain(ai_gain);
    if (!g) return "";
    const PredictRecord& r = Predicts[static_cast<std::size_t>(which_)];
    IPredictionInputs* site = inputs_ ? inputs_ : CurrentPredictionInputs();
    const std::string s = ai_style == 0 ? " | " : kCrLf;
    const bool watering = IsWateringGain(g->GainType);
    // Needs a watering gain, a site and the site's forecast option. It decides both whether the
    // location is looked up and whether the predicted rain is shown.
    const bool rainAhead = watering && site && site->SiteOption(SiteOptForecastRain) != 0;
    // The name is looked up in the season file: only when shown.
    const std::string location = site && (g->GainType == GainRain || rainAhead) ? site->LocationName() : std::string();

    std::string t = g->GainType == GainRain ? "Rain [" + location + "]" : "";
    t += s + "Effective=" + GainAmountText(ai_gain, true, true);
    t += s + "Deliver=" + GainAmountText(ai_gain, false, true) + " (delivery factor=" + Format(Factor2, "0.0") + ")";

    if (g->GainType == GainDrip) {
        t += s + DaysText(fn_DripDays) + " days - " + FormatDateRange(g->ScheduleDate, g->PredictDate);
    } else if (g->GainType == GainIrrigation && std::lround((g->EndDate - g->ScheduleDate) * 1440.0) >= 60) {
        // Whole minutes: an hour's irrigation must not fall short by a rounding.
        t += s + FormatDateRange(g->ScheduleDate, g->PredictDate) + " = " + HoursMinutes(g->EndDate - g->ScheduleDate) +
             "hh:mm";
        t += DueNowText(*g, s);
    } else {
        // Irrigations that round to less than 60 minutes also land here: one of 45 minutes shows
        // its day alone, without times or the due-now text.
        t += s + "Date: " + DayMonth(g->PredictDate);
    }

    if (watering) {
        if (rainAhead) t += s + "Predicted rain=" + Amt(RainTotal, true) + " [location: '" + location + "']";
        // Built once because both branches below may show it, at different places: before the
        // average DWU when the crop factor is used, after the DWU when it isn't.
        const std::string ks = s + "Average Ks=" + Format(g->AverageKs, "0.00") + " [" + KSoilFile + "]" + s +
                               "Drainage=" + Dwu(g->Drainage, true);
        if (g->UseCropFactor) {
            t += s + "Average ET=" + Dwu(g->AverageET, true) + " [" + g->ETSource.str() + ":" + r.DWUSource + "]";
            t += s + "Average Kc=" + Format(g->AverageKc, "0.00");
            // RDIFactor is a text. It is added when it is something other than a number; a plain
            // number is left out.
            if (!IsNumeric(Variant(RDIFactor))) t += " [" + RDIFactor + "]";
            if (g->UseKs) t += ks;
            t += s + "Average DWU=" + Dwu(g->AverageDWU, true) + " [" + (g->UseKs ? "ET*Kc*Ks" : "ET*Kc") + "]";
        } else {
            t += s + "DWU=" + Dwu(g->AverageDWU, true) + "(Kc not used)" + " [" + g->ETSource.str() + ": " +
                 r.DWUSource + "]";
            if (g->UseKs) t += ks;
        }
        // Tests the prediction's Drip setting, not this gain's type.
        if (Drip) {
            t += s + "Pump=" + Dwu(g->Pump, true);
            // The rate is divided by the delivery factor, so 6 with a factor of 1.2 shows 5. A
            // factor of zero shows the rate undivided.
            t +=
                s + "Maximum pump=" + Dwu(Factor2 != 0 ? fd_MaxApplicationRate / Factor2 : fd_MaxApplicationRate, true);
        }
    }
    if (!g->Note.empty()) {
        t += s;
        t += g->Note.view();
    }
    return t;
}

// Callers use gain 1 to mean the next irrigation, whatever its real number: with FirstIrrigation
// at 4, 1 becomes 4, while 2 stays 2. It also selects the schedule prediction and leaves it
// selected, which the ValidGain calls after it rely on.
int CPredict::ScheduleGainIndex(int gain) {
    which_ = 3;
    if (gain != 1) return gain;
    const PredictRecord& r = Predicts[PredictSchedule];
    // Starting at 0 lets a FirstIrrigation of 0 come back as 0, which the callers refuse with
    // their n > 0 test. -99 means that FirstIrrigation lies outside 0 to LastGain.
    for (int i = 0; i <= r.LastGain; ++i)
        if (i == r.FirstIrrigation) return i;
    return -99;
}

std::string CPredict::GainInformation(int ai_gain) {
    Touched();
    const int n = ScheduleGainIndex(ai_gain);
    if (n > 0 && IsValidGain(n)) return GainInfo(n, 1);
    return fmt::format("Irrigation not predicted:GainCount={}", Predicts[PredictSchedule].LastGain);
}

// -99 stands for no such gain, so it can't be read as status 0, which GainStatusInformation shows
// as "ok".
int CPredict::GainStatus(int ai_gain) {
    Touched();
    const int n = ScheduleGainIndex(ai_gain);
    const PredictGain* g = n > 0 ? ValidGain(n) : nullptr;
    return g ? g->NoteStatus : -99;
}

std::string CPredict::GainStatusInformation(int ai_gain) {
    Touched();
    const int n = ScheduleGainIndex(ai_gain);
    const PredictGain* g = n > 0 ? ValidGain(n) : nullptr;
    // Shows the translated number, so an irrigation that isn't found can read GainIndex=-99
    // although the caller asked for 1.
    if (!g) return fmt::format("GainIndex={}", n);
    return g->NoteStatus == 0 ? "ok" : std::string(g->Note.view());
}

std::string CPredict::ScheduleDWUInformation(int ai_option) {
    Touched();
    (void)ai_option;
    // StepInfo takes no prediction number, so the schedule is selected for the call and the
    // caller's choice put back after it, unlike in ScheduleGainIndex.
    const int before = which_;
    which_ = 3;
    std::string text = StepInfo(0, 0, 2);
    which_ = before;
    return text;
}

// "daily" in any letter case gives the rate for one day; any other word gives the total of a drip
// period. A rate of 4 over 7 days is 28.
double CPredict::MaxApplicationRate(const std::string& as_which) const {
    return EqualNoCase(as_which, "daily") ? fd_MaxApplicationRate : fn_DripDays * fd_MaxApplicationRate;
}

std::string CPredict::MaxApplicationRateText() const { return "Max= " + Dwu(fd_MaxApplicationRate, true); }

std::string CPredict::MaxApplicationRateInfo() {
    Touched();
    IPredictionInputs* site = inputs_ ? inputs_ : CurrentPredictionInputs();
    // WATERTIME is used as a part of a day: 0.5 shows as 12:00 hrs/day. Without a site it counts
    // as 0.
    const double w = site ? site->GetFieldN("WATERTIME") : 0;
    const std::string d = DaysText(fn_DripDays);
    return "Maximum deliver rate: " + Dwu(fd_MaxApplicationRate, true) + kCrLf + " = " +
           Amt(fn_DripDays * fd_MaxApplicationRate, true) + "/ " + d + "days" + kCrLf + " = " + HoursMinutes(w) +
           " hrs/day" + kCrLf + "=" + HoursMinutes(fn_DripDays * w) + " hrs/" + d + " days";
}

// Adds to the chosen prediction through AddGain. The result is 0 in every case, so it tells the
// caller nothing.
int CPredict::GainInsert(int ai_GainType) {
    Touched();
    AddGain(which_, ai_GainType, 0, 0);
    return 0;
}

int CPredict::GainRemove(int ai_gain) {
    Touched();
    // The current state is what every prediction starts from: it stays.
    if (ai_gain < 1 || !IsValidGain(ai_gain)) return 0;
    PredictRecord& r = Predicts[static_cast<std::size_t>(which_)];
    // Closes the gap by moving each later gain one place down. With LastGain 5, removing gain 3
    // puts 4 at 3 and 5 at 4, and LastGain becomes 4. The old last record stays in the array as a
    // copy, beyond what IsValidGain accepts.
    for (int i = ai_gain; i < r.LastGain; ++i)
        r.Gains[static_cast<std::size_t>(i)] = r.Gains[static_cast<std::size_t>(i + 1)];
    --r.LastGain;
    return 0;
}

// Draws nothing itself: it tells whether the schedule is to be plotted and, if so, sets the style.
// A refusal leaves the previous style in place.
bool CPredict::PlotPredict(int ai_Predict) {
    Touched();
    if (ai_Predict != PredictSchedule || !Predicts[PredictSchedule].OK) return false;
    IPredictionInputs* site = inputs_ ? inputs_ : CurrentPredictionInputs();
    if (!site || site->GraphOption(11) == 0) return false;
    predictionStyle_ = 74;
    return true;
}

void CPredict::DebugPredicts(int ai_Predict, bool ab_traceIDE) {
    Touched();
    // Either switch opens the way, but the lines are still written only while TraceDetail2 is
    // being traced.
    if (!DebugOn && !ab_traceIDE) return;
    try {
        const PredictRecord& r = P(ai_Predict);
        if (Tracing(TraceDetail2))
            Trace(TraceDetail2, fmt::format("DebugPredicts({}):{} gains", PredictionName(ai_Predict), r.LastGain));
        // Starts at gain 0, so the current state is listed too, and stops at the array's end
        // should LastGain say more.
        for (int i = 0; i <= r.LastGain && i < static_cast<int>(r.Gains.size()); ++i) {
            const PredictGain& g = r.Gains[static_cast<std::size_t>(i)];
            if (Tracing(TraceDetail2))
                Trace(TraceDetail2, fmt::format("--{}:{} {}-{}-{} deliver={} effective={} steps={}", i,
                                                GainTypeName(g.GainType), g.ScheduleDate, g.PredictDate, g.EndDate,
                                                g.DeliverAmount, g.EffectiveAmount, g.LastStep));
        }
    } catch (...) {
        // A failure while listing is reported here and goes no further, so debugging can't break
        // off the caller's work.
        Fail("DebugPredicts");
    }
}

void CPredict::ClearKSoilFiles() {
    Touched();
    if (IPredictionInputs* site = inputs_ ? inputs_ : CurrentPredictionInputs()) site->ClearKSoil();
}

}  // namespace terva
