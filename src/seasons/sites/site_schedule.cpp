// The next scheduled irrigation of the current site (date and amount, each
// predicted or set by hand: options 51 and 52), its quantity in the site's
// display units, targets, gauges, graph scales, location and drip interval.
#include <algorithm>
#include <string>

#include "base/dates/date_helpers.h"
#include "base/kernel/trace.h"
#include "base/numbers/scales.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/text/text_helpers.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "options/graph_options.h"
#include "runtime/units/value_formats.h"
#include "seasons/sites/site_prediction_source.h"
#include "seasons/sites/site_services.h"
#include "seasons/sites/sites.h"

namespace terva {

namespace {

// A quantity as its box shows it, its unit after it ("45 mm", "1,250 Kl"):
// the figure alone read as a plain number would be none.
double ShownQuantity(std::string_view text) {
    // Only a text that holds a digit but is no plain number goes to ParseUserValue, as "45 mm"
    // does; blank texts and bare figures stay with NumberOrZero.
    if (IsNumericText(text) || text.find_first_of("0123456789") == std::string_view::npos) return NumberOrZero(text);
    return ParseUserValue(Variant(std::string(text)));
}

}  // namespace

bool CSites::IsScheduleField(std::string_view name) {
    return EqualNoCase(name, "ESTDWU") || EqualNoCase(name, "ScheduleAmt") || EqualNoCase(name, "ScheduleDate");
}

// Sends the three schedule fields to their own routines, since they change more than one site
// field: the amount and date also set their by-hand options, and ESTDWU is written into the
// readings. Other names go straight to SaveField.
bool CSites::SaveField2(std::string_view name, const Variant& value) {
    try {
        if (!IsScheduleField(name)) return SaveField(name, value);
        const double number = NumberOrZero(value);
        if (EqualNoCase(name, "ScheduleAmt")) return SaveScheduleAmount(number);
        if (EqualNoCase(name, "ScheduleDate")) {
            if (!value.IsNull() && !value.IsEmpty() && !value.ToText().empty()) return SetScheduleDate(number);
            // A cleared date is no date, not day 0; nor is it set by hand.
            if (!SaveField("SCHEDULEDATE", Variant::Null())) return false;
            SetSiteOption(SiteOptScheduleDateManual, 0);
            return true;
        }
        // Only ESTDWU gets this far. The refresh must come before RecordCount, because it may
        // reload the readings and so move the last column.
        ISiteReadings& readings = Readings();
        if (!readings.RefreshReadings(0)) return false;
        // Without a reading the last column would be the fixed PWP record.
        const long last = readings.RecordCount();
        if (last < 1) return false;
        // The figure goes into the latest reading's column; Update(false) then recalculates from
        // the first changed column, not the whole season.
        readings.SetValue(readings.EDwuRow(), last, number);
        readings.Update(false);
        return true;
    } catch (...) {
        ErrorReport("SaveField2: " + std::string(name) + " :Value= " + value.ToText());
        return false;
    }
}

// A date on or after CRNTDATE counts as set by hand, an earlier one as predicted: with CRNTDATE
// 45000, 45000 sets the option to 1 and 44999 to 0. The option stays as it was when the save
// fails.
bool CSites::SetScheduleDate(double date) {
    if (!SaveField("SCHEDULEDATE", Variant(date))) return false;
    SetSiteOption(SiteOptScheduleDateManual, date >= GetFieldD("CRNTDATE") ? 1 : 0);
    return true;
}

// The field is saved first because SaveScheduleAmountInKeydata reads the amount back from it. An
// amount of 0 is still one set by hand; a negative amount hands the schedule back to the
// prediction.
bool CSites::SaveScheduleAmount(double amount) {
    try {
        if (!SaveField("SCHEDULEAMT", Variant(amount))) return false;
        SaveScheduleAmountInKeydata();
        SetSiteOption(SiteOptScheduleAmountManual, amount >= 0 ? 1 : 0);
        return true;
    } catch (...) {
        ErrorReport("SaveScheduleAmount():" + NumberText(amount));
        return false;
    }
}

bool CSites::SaveScheduleAmountInKeydata() {
    try {
        const int row = SiteOption(SiteOptKeyScheduleAmount);
        // Row 0 means the site keeps no scheduled amount in its keydata, so having nothing to
        // write counts as success.
        if (row == 0) return true;
        ISiteReadings& readings = Readings();
        // Without a reading there is no column to hold it.
        if (readings.RecordCount() < 1) return true;
        readings.SetKeyDataValue(row, GetFieldD("ScheduleAMT"));
        return true;
    } catch (...) {
        ErrorReport("SaveScheduleAmountInKeydata");
        return false;
    }
}

// Turns a quantity typed in the site's display units into a depth, the reverse of
// CalculateScheduleQuantity. The area_ factors are per mm, so dividing by them gives the depth:
// 500 kl at a volumeFactor of 10 is 50 mm.
double CSites::ConvertScheduleQuantity(std::string_view text) {
    double result = 0;
    try {
        const int units = IrrigationDisplayUnits();
        const double figure = ShownQuantity(text);
        // Reading the figure as a depth comes first: it is the answer for units 0 and for a site
        // without irrigation units.
        result = UserToStandard(FormatCodeAmount, figure);
        if (IrrigationUnitsAvailable()) {
            if (ContainsColon(text) || units == 2) {
                // A colon marks a time whatever the display units are. The whole text is parsed
                // here, not the figure; timeFactor is days per mm, so half a day at 0.02 gives 25
                // mm.
                result = ParseTimeValue(Variant(text)) / area_.timeFactor;
            } else if (units == 1) {
                result = UserToStandard(FormatCodeVolume, figure) / area_.volumeFactor;
            } else if (units == 3) {
                result = UserToStandard(FormatCodeEmitRate, figure) / area_.emitterFactor;
            }
        }
        return result;
    } catch (...) {
        ErrorReport("ConvertScheduleQuantity:" + std::string(text));
        return result;
    }
}

void CSites::SaveScheduleQuantity(std::string_view text) {
    try {
        SaveScheduleAmount(ConvertScheduleQuantity(text));
    } catch (...) {
        ErrorReport("SaveScheduleQuantity: " + std::string(text));
    }
}

// Clears both by-hand options, so that date and amount are predicted again, before the new
// interval is saved.
void CSites::SetScheduleDripDays(double days) {
    try {
        SetSiteOption(SiteOptScheduleAmountManual, 0);
        SetSiteOption(SiteOptScheduleDateManual, 0);
        SetDripDays(days);
    } catch (...) {
        ErrorReport("SetScheduleDripDays: " + NumberText(days));
    }
}

// Fills schedule_ from the site's ScheduleAmt and ScheduleDate and the factors in area_. The text
// carries its unit when schedule_.showUnits is not 0, so a caller that cares sets that flag first.
void CSites::CalculateScheduleQuantity() {
    SiteSchedule& s = schedule_;
    try {
        const int units = IrrigationDisplayUnits();
        s.amount = GetFieldD("ScheduleAmt");
        s.date = GetFieldD("ScheduleDate");
        const bool label = s.showUnits != 0;
        if (units == 0) {
            s.quantity = s.amount;
            s.quantityText = FormatTimeOrValue(Variant(s.amount), Variant("AMT"), label);
            return;
        }
        if (IsReasonableValue(s.amount)) {
            s.volume = s.amount * area_.volumeFactor;
            // Kilolitres over kilolitres a day give days: 20 mm at a volumeFactor of 10 is 200 kl,
            // and a pumpRate of 400 makes that 0.5 days.
            s.time = s.volume / area_.pumpRate;
        } else {
            // Without a reasonable amount the irrigation has no length, so the end and predicted
            // dates below both fall on the start date.
            s.volume = 0;
            s.time = 0;
        }
        s.endDate = s.date + s.time;
        // The moment positionFraction of the way through the irrigation: a start at 45000 lasting
        // 0.5 days with a fraction of 0.5 gives 45000.25.
        s.predictedDate = s.date + s.time * area_.positionFraction;
        if (units == 1) {
            s.quantity = s.volume;
            s.quantityText = FormatTimeOrValue(Variant(s.quantity), Variant("VOL"), label);
        } else if (units == 2) {
            s.quantity = s.time;
            s.quantityText = FormatTimeOrValue(Variant(s.quantity), Variant("LONGTIME"), label);
        } else if (units == 3 && area_.emitterFlag) {
            // Litres per emitter, as 1 mm over a hectare is 10 kl or 10,000 litres: 5 mm over 2
            // hectares with 20,000 emitters is 5 litres each. This overwrites the kilolitres, so
            // the time has to be worked out before it.
            s.volume = s.amount * area_.wetArea * 10 * 1000 / area_.emitters;
            s.quantity = s.volume;
            s.quantityText = FormatTimeOrValue(Variant(s.quantity), Variant("EMITRATE"), label);
        }
    } catch (...) {
        ErrorReport("CalculateScheduleQuantity");
    }
}

double CSites::ScheduleQuantity() {
    try {
        CalculateScheduleQuantity();
        return schedule_.quantity;
    } catch (...) {
        ErrorReport("ScheduleQuantity");
        return 0;
    }
}

std::string CSites::ScheduleQuantityFormatted(int showUnits) {
    // Stored before the calculation, which reads it while building the text; it stays in force for
    // later calls that don't set it.
    schedule_.showUnits = showUnits;
    CalculateScheduleQuantity();
    return schedule_.quantityText;
}

double CSites::ScheduleDateZ() {
    CalculateScheduleQuantity();
    return schedule_.date;
}

std::string CSites::ScheduleDateFormattedZ() {
    CalculateScheduleQuantity();
    return Format(Variant::Date(schedule_.date), "c");
}

// Works from the amount last calculated and does not read the fields again, so
// CalculateScheduleQuantity must have run for the current site.
double CSites::ScheduleVolume() const { return area_.volumeFactor > 0 ? schedule_.amount * area_.volumeFactor : 0; }

double CSites::ScheduleTime() const { return area_.pumpRate > 0 ? ScheduleVolume() / area_.pumpRate : 0; }

double CSites::StartCorrection(double amount) { return area_.positionFraction * IrrigationTime(amount); }

double CSites::EndCorrection(double amount) { return (area_.positionFraction - 1) * IrrigationTime(amount); }

double CSites::TargetAMT(double date) {
    // Option 48 chooses how the windows correct for the limits; the target
    // is the middle of them whatever it holds.
    SiteOption(SiteOptCorrectForLimits);
    ISiteReadings& readings = Readings();
    return (readings.ExtraYValueByDate(0, date) + readings.ExtraYValueByDate(1, date)) / 2;
}

double CSites::StressAMT(double date) {
    // Crop type 0 uses the one REFILL amount for every date; the others follow the "Lower" row,
    // which can change from day to day.
    if (CropType(0) == 0) return GetFieldD("REFILL");
    return Readings().ExtraYValueByDate(1, date);
}

// The site's own predictor comes first, then the registered curve; with neither the answer is 0.
double CSites::PredictedRZ1(double date) {
    ISitePredictor* predictor = Readings().Predictor();
    if (predictor) return predictor->PredictedRZ1(date);
    const auto& source = PredictedRZ1Source();
    return source ? source(date) : 0;
}

bool CSites::PredictionZ(double& predictedDate, double& startDate, double& endDate, double& volume,
                         std::string& amountText, int showUnits) {
    try {
        schedule_.showUnits = showUnits;
        CalculateScheduleQuantity();
        // The start date is cleared before the checks, so a false answer leaves it 0 while the
        // other results keep what the caller put in them.
        startDate = 0;
        const SiteSchedule& s = schedule_;
        // Written as a negated range so that a date that is not a number is refused too, along
        // with 0, negative and absurdly large ones.
        if (!(s.date > 0 && s.date < 1E10) || !area_.areaFlag) return false;
        predictedDate = s.predictedDate;
        startDate = s.date;
        endDate = s.endDate;
        // Kilolitres, or litres per emitter when the display units are 3.
        volume = s.volume;
        amountText = s.quantityText;
        return true;
    } catch (...) {
        ErrorReport("Prediction");
        return false;
    }
}

// Places a reading between full and a bottom, which is the refill amount in mode 0 and PWP
// otherwise. The scale chooses how the four positions are expressed; the results are set only when
// the answer is true.
bool CSites::GetGaugeValues(int scale, int mode, int whichReading, double& base, double& max, double& current,
                            double& refill, int& state) {
    try {
        const double full = GetFieldD("FULL");
        const double refillAmount = GetFieldD("REFILL");
        const double pwp = GetFieldD("PWP");
        const double now = GetFieldD(whichReading == 0 ? "LPRBAMT" : "PREVAMT");
        const double upper = GetFieldD("UPPERAMT");
        const double lower = GetFieldD("LOWERAMT");
        const double bottom = mode == 0 ? refillAmount : pwp;
        // Full must lie above the bottom, which keeps both divisors below, full - bottom and high
        // - low, greater than 0.
        if (full <= 0 || bottom <= 0 || full <= bottom) return false;
        const double low = std::min({now, bottom, lower});
        const double high = std::max({now, full, upper});
        switch (scale) {
            case 0:
                base = 0;
                max = 1;
                // Fractions of the span from bottom to full, not clamped: with full 100, bottom 20
                // and refill 60, a reading of 80 gives 0.75 and refill 0.5, while a reading of 110
                // gives 1.125.
                current = (now - bottom) / (full - bottom);
                refill = (refillAmount - bottom) / (full - bottom);
                break;
            case 1: {
                // Here 0 to 1 spans everything shown, limits and reading included. With the same
                // figures, a reading of 80, lower 10 and upper 110, base is 0.1, max 0.9, current
                // 0.7 and refill 0.5.
                const auto map = [&](double x) { return (x - low) / (high - low); };
                base = map(bottom);
                max = map(full);
                current = map(now);
                refill = map(refillAmount);
                break;
            }
            case 2:
                base = 0;
                max = full - bottom;
                current = now - bottom;
                refill = refillAmount - bottom;
                break;
            case 3:
                // Amounts above the lowest value shown, where scale 2 counts from the bottom.
                base = bottom - low;
                max = full - low;
                current = now - low;
                refill = refillAmount - low;
                break;
            default:
                base = bottom;
                max = full;
                current = now;
                refill = refillAmount;
                break;
        }
        // 1 above full, 2 below refill, 0 between them or exactly on either. It compares the
        // amounts themselves, so neither scale nor mode affects it.
        state = now > full ? 1 : now < refillAmount ? 2 : 0;
        return true;
    } catch (...) {
        ErrorReport("GetGaugeValues");
        return false;
    }
}

// A site without scales of its own (a new one) shows the scales "Reset" gives.
std::string CSites::TGRAPH() {
    if (GOptions().TimeScaleMode() != 1) return {};
    const std::string text = GetFieldS("TGRAPH");
    return CGraphOptions::BlankScaleText(text) ? GOptions().ResetScaleText(true) : text;
}

void CSites::SetTGRAPH(std::string_view text) {
    // A site's own time scales count only in mode 1; in other modes the text is dropped and the
    // stored one stays untouched.
    if (GOptions().TimeScaleMode() != 1) return;
    // Six settings have five "~" between them; another count is traced, and the text is saved all
    // the same.
    if (CountCharacter(text, "~") != 5) Trace("TGRAPH:not six settings:" + std::string(text), TraceLog);
    SaveField("TGRAPH", Variant(text));
}

Variant CSites::DGRAPH() {
    // The depth counterpart of TGRAPH: an empty text outside mode 1, and the reset scales when the
    // site's own are blank.
    if (GOptions().DepthScaleMode() != 1) return Variant(std::string());
    const std::string text = GetFieldS("DGRAPH");
    return Variant(CGraphOptions::BlankScaleText(text) ? GOptions().ResetScaleText(false) : text);
}

void CSites::SetDGRAPH(const Variant& value) {
    if (GOptions().DepthScaleMode() == 1) SaveField("DGRAPH", value);
}

std::string CSites::LocationName() { return SiteLocationName(LocationID()); }

double CSites::DripDays() {
    const double days = GetFieldD("DRIPDAYS");
    // An interval of 0 or less counts as not set and reads as 7 days.
    return days > 0 ? days : 7;
}

// The interval is rounded to single precision before it is stored, so 0.1 is kept as about
// 0.1000000015.
void CSites::SetDripDays(double days) { SaveField("DRIPDAYS", Variant(static_cast<double>(static_cast<float>(days)))); }

}  // namespace terva
