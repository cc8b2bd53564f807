// Irrigation geometry of the current site: the factors that turn a depth in
// millimetres into a volume, a run time or a volume per emitter, and back.
// One millimetre over one hectare is 10 kilolitres.
#include <algorithm>
#include <cmath>
#include <string>

#include "base/kernel/message_box.h"
#include "base/numbers/scales.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/text/typed_number.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "runtime/language/language.h"
#include "runtime/units/value_formats.h"
#include "seasons/sites/sites.h"

namespace terva {

namespace {

constexpr std::int32_t kNoAreaOrRateText = 25013;

constexpr double kKlPerMmHa = 10;

// The places of a unit as a Format pattern with grouping.
std::string UnitPattern(int code) {
    const int places = UnitDecimals(code);
    return places > 0 ? "#,##0." + std::string(static_cast<std::size_t>(places), '0') : "#,##0";
}

std::string Amount(double mm, bool withUnits) { return MyFormatN(Variant(mm), "", FormatCodeAmount, withUnits); }

std::string LongTime(double days, bool withUnits) {
    return FormatTimeOrValue(Variant(days), Variant("LONGTIME"), withUnits);
}

}  // namespace

bool CSites::DoAreaStuff() {
    SiteArea& a = area_;
    try {
        a = SiteArea{};
        a.positionFraction = GetFieldD("POSITION") / 100;
        a.factor2 = GetFieldD("FACTOR2");
        a.area = GetFieldD("AREA");
        a.waterVolume = GetFieldD("WATERVOL");
        a.waterTime = GetFieldD("WATERTIME");
        a.rowSpace = GetFieldD("ROWSPACE");
        a.emitSpace = GetFieldD("EMITSPACE");
        a.wetWidth = GetFieldD("WETWIDTH");
        a.plantSpace = GetFieldD("PlantSpace");
        a.emitRate = GetFieldD("EmitRate");
        a.dripDays = GetFieldD("DripDays");
        a.wetArea = a.area;

        if (a.area != 0 && a.waterVolume != 0 && a.waterTime != 0) {
            a.areaFlag = true;
            a.pumpRate = a.waterVolume / a.waterTime;
            a.setDepth = a.waterVolume / (a.area * kKlPerMmHa);
        }
        if (a.area != 0 && a.rowSpace != 0 && a.emitSpace != 0 && a.wetWidth != 0 && a.emitRate != 0) {
            const double emitters = a.area * 10000 / ((a.rowSpace * 0.01) * (a.emitSpace * 0.01));
            const double wetPerEmitter = a.wetWidth * std::min(a.emitSpace, a.wetWidth);
            const double wetArea = wetPerEmitter / 100000000 * std::nearbyint(emitters);
            // Emitters that wet nothing (a tiny area rounds to none) would
            // divide every conversion by zero: the site then has no emitters.
            if (std::nearbyint(emitters) >= 1 && std::nearbyint(emitters) <= 2147483647.0 && wetArea > 0) {
                a.emitterFlag = true;
                a.emitters = static_cast<long>(std::nearbyint(emitters));
                a.wetAreaPerEmitter = wetPerEmitter;
                a.wetArea = wetArea;
            }
        }
        const bool drip = Drip();
        if (drip && a.emitterFlag) {
            a.volumeFactor = a.wetArea * kKlPerMmHa;
            a.areaVolumeFactor = a.area * kKlPerMmHa;
            a.timeFactor = a.wetAreaPerEmitter / (a.emitRate * 10 * 1000 * 24);
            a.emitterFactor = a.wetAreaPerEmitter * 1 * 0.1 / 1000;
            // Without a daily watering time the emitters' limit is unknown,
            // not zero: a zero maximum would hold every drip period dry.
            if (a.waterTime > 0) a.maxApplicationRate = a.waterTime / a.timeFactor;
        } else if (!drip && a.areaFlag) {
            a.volumeFactor = a.area * kKlPerMmHa;
            a.areaVolumeFactor = a.volumeFactor;
            a.timeFactor = a.waterTime * a.area * kKlPerMmHa / a.waterVolume;
            a.maxApplicationRate = 1 / a.timeFactor;
        }
        return a.areaFlag;
    } catch (...) {
        ErrorReport("DoAreaStuff");
        return a.areaFlag;
    }
}

bool CSites::IrrigationUnitsAvailable() { return Drip() ? area_.emitterFlag : area_.areaFlag; }

int CSites::ResolveDisplayUnits(int units) { return units >= 0 && units <= 3 ? units : IrrigationDisplayUnits(); }

int CSites::IrrigationMode() { return GetFieldI("MethodID"); }
void CSites::SetIrrigationMode(int mode) { SaveField("MethodID", Variant(mode)); }
bool CSites::Drip() { return IrrigationMode() == 2; }

double CSites::Factor2D() {
    const double f = GetFieldD("Factor2");
    return f == 0 ? 1 : f;
}

std::string CSites::Factor2T() { return Format(Factor2D(), "0.00"); }

// Read as the box shows it: "1,50" under a decimal comma, and a lone comma
// typed for a decimal point, are 1.5, not the 1 of the figure cut there.
void CSites::SetFactor2(std::string_view text) { SaveField("Factor2", Variant(TypedNumberOrZero(text))); }

Variant CSites::CanDoIrrigationDisplayUnits(int which) {
    switch (which) {
        case 0: return Variant(true);
        case 1:
        case 2: return Variant(area_.areaFlag);
        case 3: return Variant(area_.areaFlag && area_.emitterFlag);
        default: return Variant(false);
    }
}

int CSites::IrrigationDisplayUnits() {
    const int units = SiteOption(SiteOptIrrigationDisplayUnits);
    if (units != 0 && !IrrigationUnitsAvailable()) return 0;
    return units;
}

void CSites::SetIrrigationDisplayUnits(int value) {
    if (value == 0) {
        SetSiteOption(SiteOptIrrigationDisplayUnits, 0);
        return;
    }
    DoAreaStuff();
    const bool area = area_.areaFlag;
    std::string message;
    if ((value == 1 || value == 2) && area) {
        SetSiteOption(SiteOptIrrigationDisplayUnits, value);
        return;
    }
    if (value == 3 && area && area_.emitterFlag) {
        SetSiteOption(SiteOptIrrigationDisplayUnits, value);
        return;
    }
    if (value == 1) {
        message = "Enter area and pumping rates to display Volumes";
    } else if (value == 2) {
        message = "Enter area and pumping rates to display Hours";
    } else if (value == 3) {
        message = "Enter area, pumping rates and emitter details to display vol/emitter";
    } else {
        message = "Invalid value for IrrigationDisplayUnits=" + std::to_string(value);
    }
    MyMsgBox(message);
    SetSiteOption(SiteOptIrrigationDisplayUnits, 0);
}

double CSites::IrrigationQuantity(double amount, std::int16_t units) {
    double result = amount;
    try {
        const int u = ResolveDisplayUnits(units);
        if (!IrrigationUnitsAvailable()) return result;
        if (u == 1) result = amount * area_.volumeFactor;
        if (u == 2) result = amount * area_.timeFactor;
        if (u == 3) result = amount * area_.emitterFactor;
        return result;
    } catch (...) {
        ErrorReport("IrrigationQuantity():amount=" + NumberText(amount) + ":DisplayUnits:" + std::to_string(units));
        return result;
    }
}

double CSites::IrrigationDepth(double quantity, std::int16_t units) {
    double result = quantity;
    try {
        DoAreaStuff();
        const int u = units >= -1 && units < 99 ? units : IrrigationDisplayUnits();
        if (u == -1) return area_.setDepth;
        if (!IrrigationUnitsAvailable()) return result;
        if (u == 1) result = quantity / area_.volumeFactor;
        if (u == 2) result = quantity / area_.timeFactor;
        if (u == 3) result = quantity / area_.emitterFactor;
        return result;
    } catch (...) {
        ErrorReport("IrrigationDepth");
        return result;
    }
}

double CSites::IrrigationAmount(const Variant& value, int units, std::string& formatName) {
    double amount = NumberOrZero(value);
    try {
        const int u = ResolveDisplayUnits(units);
        formatName = "AMT";
        if (!IrrigationUnitsAvailable()) return amount;
        static const char* const kNames[] = {"AMT", "VOL", "LONGTIME", "EMITRATE"};
        if (u >= 0 && u <= 3) formatName = kNames[u];
        return IrrigationQuantity(amount, static_cast<std::int16_t>(u));
    } catch (...) {
        ErrorReport("IrrigationAmount");
        return amount;
    }
}

std::int16_t CSites::IrrrigationFormatCode(int units) {
    switch (ResolveDisplayUnits(units)) {
        case 0: return FormatCodeAmount;
        case 1: return FormatCodeVolume;
        case 2: return FormatCodeLongTime;
        case 3: return FormatCodeEmitRate;
        default: return 1;
    }
}

double CSites::IrrrigationDisplayFactor(int units, bool wholeArea) {
    switch (ResolveDisplayUnits(units)) {
        case 0: return 1;
        case 1: return wholeArea ? area_.areaVolumeFactor : area_.volumeFactor;
        case 2: return area_.timeFactor;
        case 3: return area_.emitterFactor;
        default: return 0;
    }
}

double CSites::IrrigationTime(double amount) {
    double days = 0.25;
    try {
        DoAreaStuff();
        if (area_.areaFlag && IsReasonableValue(amount)) days = amount * area_.wetArea * kKlPerMmHa / area_.pumpRate;
        return days;
    } catch (...) {
        ErrorReport("IrrigationTime");
        return days;
    }
}

double CSites::IrrigationAmountFromDays(double days) {
    try {
        if (!DoAreaStuff()) return 1;
        return area_.pumpRate * days / (area_.wetArea * kKlPerMmHa);
    } catch (...) {
        ErrorReport("IrrigationAmountFromDays");
        return 0;
    }
}

void CSites::SetIrrigationWaterTime(double time) {
    try {
        // The amount is marked as set by hand only once there is one to set.
        if (DoAreaStuff()) {
            const double amount = time * area_.pumpRate / (area_.area * kKlPerMmHa);
            if (SaveField("SCHEDULEAMT", Variant(amount))) {
                SetSiteOption(SiteOptScheduleAmountManual, 1);
                SaveScheduleAmountInKeydata();
            }
        } else {
            MyMsgBox(GetLanguageText(kNoAreaOrRateText), vbOKOnly);
        }
        if (ISitePredictor* predictor = Readings().Predictor()) predictor->DoPredictions();
    } catch (...) {
        ErrorReport("SetIrrigationWaterTime");
    }
}

bool CSites::GetIrrigationStartEnd(double delivered, double date, double& startDate, double& endDate) {
    try {
        if (Drip()) {
            endDate = date;
            startDate = date - DripDays();
            return true;
        }
        const double duration = area_.pumpRate > 0 ? delivered * kKlPerMmHa * area_.area / area_.pumpRate : 0;
        endDate = date + (1 - area_.positionFraction) * duration;
        startDate = endDate - duration;
        return true;
    } catch (...) {
        ErrorReport("DoAreaStuff");
        return false;
    }
}

double CSites::MaxDeliveryVolume() {
    const double factor2 = GetFieldD("FACTOR2");
    return ScheduleAmount(3) * (factor2 == 0 ? 1 : factor2) * area_.volumeFactor;
}

std::string CSites::DeliveryValue(int which) {
    try {
        const SiteArea& a = area_;
        if (!a.emitterFlag) return "-";
        switch (which) {
            case 1: return Format(static_cast<double>(a.emitters), "#,##0");
            case 2: return Format(a.wetAreaPerEmitter / 10000, "#,##0.0") + " sq m/emit";
            case 3: return MyFormatN(Variant(a.wetArea), "", FormatCodeArea, true);
            case 4: return Format(a.plantSpace / a.emitSpace, "#,##0.0") + " emit/plant";
            case 5: {
                const double perPlant =
                    a.plantSpace / a.emitSpace * a.emitRate * a.waterTime * 24 * UnitFactor(FormatCodeEmitRate);
                return Format(perPlant, UnitPattern(FormatCodeEmitRate)) + "  " + UnitLabel(FormatCodeEmitRate) +
                       "/plant/MaxTime";
            }
            default: return {};
        }
    } catch (...) {
        ErrorReport("DeliveryValue");
        return {};
    }
}

std::string CSites::DeliveryRate(int which, std::string_view unitsKey, std::string_view interval) {
    if (!IrrigationUnitsAvailable()) return "-";
    const SiteArea& a = area_;
    double rate = (a.waterTime / a.timeFactor) / a.waterTime;
    const bool volume = LowerAscii(unitsKey) == "vol";
    if (volume) rate *= a.volumeFactor;
    if (LowerAscii(interval) != "day") rate /= 24;
    if (which != 0 && a.factor2 != 0) rate /= a.factor2;
    return FormatRate(static_cast<float>(rate), volume ? FormatCodeVolume : FormatCodeAmount, LowerAscii(interval),
                      true);
}

std::string CSites::EquivalentDepth(int which) {
    if (!area_.emitterFlag) return "-";
    double depth = area_.waterTime / area_.timeFactor;
    if (which == 1 && area_.factor2 != 0) depth /= area_.factor2;
    return Amount(depth, true);
}

std::string CSites::FormatIrrigation(const Variant& value, int units, int unitsFlag, int perDay) {
    std::string text;
    const double amount = NumberOrZero(value);
    try {
        const int u = units < 0 || units == 99 ? IrrigationDisplayUnits() : units;
        DoAreaStuff();
        const std::string suffix = perDay == 1 ? std::string(" /day") : " /" + NumberText(DripDays()) + " days";
        text = "Area=0";
        const bool available = IrrigationUnitsAvailable();
        double v = amount;
        int code = FormatCodeAmount;
        if (u == 1 || u == 3) {
            if (!available) return text;
            v = amount * (u == 1 ? area_.volumeFactor : area_.emitterFactor);
            code = u == 1 ? FormatCodeVolume : FormatCodeEmitRate;
        } else if (u == 2) {
            if (!available) return text;
            const double t = RoundTimeToStep(amount * area_.timeFactor);
            text = LongTime(t, unitsFlag != 0);
            if (unitsFlag == 2) text += " (" + Amount(amount, true) + ")";
            if (unitsFlag != 0) text += suffix;
            return text;
        }
        const double shown = perDay == 1 ? v / DripDays() : v;
        text = MyFormatN(Variant(shown), "", static_cast<std::int16_t>(code), false);
        if (unitsFlag == 2 && u != 0) text += " (" + Amount(amount, true) + ")";
        if (unitsFlag > 0) text += " " + UnitLabel(code) + suffix;
        return text;
    } catch (...) {
        ErrorReport("FormatIrrigation:" + NumberText(amount) + ":DisplayUnits=" + std::to_string(units) +
                    ":units=" + std::to_string(unitsFlag));
        return text;
    }
}

std::string CSites::FormatIrrigationRequired(double volume, bool showUnits) {
    std::string text = "no area";
    try {
        const double depth = volume / area_.volumeFactor;
        text = Amount(depth, showUnits);
        if (volume <= 0) return "[-]";
        const int units = IrrigationDisplayUnits();
        if (units == 1) return MyFormatN(Variant(volume), "", FormatCodeVolume, showUnits);
        if (IrrigationUnitsAvailable()) {
            if (units == 2) return LongTime(depth * area_.timeFactor, showUnits);
            if (units == 3) return MyFormatN(Variant(depth * area_.emitterFactor), "", FormatCodeEmitRate, showUnits);
        }
        return text;
    } catch (...) {
        ErrorReport("FormatIrrigationRequired:Vol=" + NumberText(volume) + ":units=" + std::to_string(showUnits));
        return text;
    }
}

std::string CSites::GainEffectiveness(bool zero) {
    const double delivered = zero ? 0 : GetFieldD("LIRRDAMT");
    const double effective = zero ? 0 : GetFieldD("LIRREAMT");
    const int units = IrrigationDisplayUnits();
    return FormatIrrigation(Variant(effective), units, 0, 1) + "/" + FormatIrrigation(Variant(delivered), units, -1, 1);
}

}  // namespace terva
