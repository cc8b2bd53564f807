/*
 * Converts figures between their standard form and the user's units, driven by one program-wide
 * table whose rows hold a format code's text, label, decimal places, number format and factor. A
 * standard value is divided by the factor to be shown and multiplied by it to be stored.
 * InitialiseUnits must fill the rows from the settings before conversions mean anything; SaveUnits
 * writes them back. Irrigation codes are first resolved to an ordinary unit code, and the site
 * hook, when set, turns depth into quantity and back. Parser, sites and display mode are optional
 * hooks kept in the same table.
 */
#include "runtime/units/units.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/text/split_text.h"
#include "base/vb/vb_number.h"
#include "runtime/controls/controls.h"
#include "runtime/settings/setting_key.h"
#include "runtime/settings/settings.h"
#include "runtime/units/colours.h"
#include "runtime/units/parser_units_hook.h"

namespace terva {

namespace {

FormatCodeTable& Table() { return Program().Object<FormatCodeTable>(); }

// Checks the code before indexing, so a code outside the table raises an error instead of touching
// foreign memory. The reference is to the live row: writing through it changes the unit for the
// whole program.
FormatCodeRow& Row(int code) {
    if (code < 0 || code >= FormatCodeCount) Raise(vberr::Subscript);
    return Table().rows[static_cast<std::size_t>(code)];
}

// Division and products as the old runtime did them: a zero divisor and a
// result beyond the double range are errors, never infinities.
double Divide(double a, double b) {
    if (b == 0) Raise(vberr::DivisionByZero);
    const double r = a / b;
    // isfinite is false for NaN as well as for infinities, so an operand that is not a number also
    // ends here as an overflow.
    if (!std::isfinite(r)) Raise(vberr::Overflow);
    return r;
}

double Multiply(double a, double b) {
    const double r = a * b;
    if (!std::isfinite(r)) Raise(vberr::Overflow);
    return r;
}

// Plain decimal text with "." whatever the locale, as the settings keep it.
std::string PlainNumber(double value) {
    std::string text = StrText(value);
    // StrText leaves a blank where the sign of a non-negative number would stand. It must go, or
    // 24 would be saved as " 24".
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text;
}

// One saved unit: its settings key, its row in the table and the "label,places,factor" text used
// when the settings hold nothing usable.
struct UnitDefault {
    const char* key;
    std::int16_t code;
    const char* value;
};

// In the order they are read and saved.
constexpr UnitDefault kUnits[] = {
    {"DWU", FormatCodeDwu, "mm/day,1,1"},      {"AMT", FormatCodeAmount, "mm,0,1"},
    {"AREA", FormatCodeArea, "Ha,1,1"},        {"VOL", FormatCodeVolume, "Kl,0,1"},
    {"VSW", FormatCodeVsw, "%,1,1"},           {"DEPTH", FormatCodeDepth, "cm,0,1"},
    {"EMITRATE", FormatCodeEmitRate, "l,0,1"}, {"PUMPRATE", FormatCodePumpRate, "hr,1,24"},
    {"PAPER", FormatCodePaper, "cm,1,1"},
};

// Label, places and factor from "label,places,factor"; fewer fields fail
// with 9 once the label is set.
void ApplyUnitText(std::string_view key, int code, std::string_view text) {
    const std::vector<std::string> fields = Split(text, ',');
    FormatCodeRow& row = Row(code);
    row.unitLabel = fields[0];
    if (fields.size() < 3) Raise(vberr::Subscript);
    double factor = NumberOrZero(fields[2]);
    // A factor of 0 would make each later division by it fail, so it is taken as 1, which leaves
    // values unchanged.
    if (factor == 0) factor = 1;
    row.factor = factor;
    SetUnitDecimals(code, CInt(NumberOrZero(fields[1])));
    // The parser learns each unit as two names built from the key: "hr,1,24" under PUMPRATE gives
    // PUMPRATEU the text "hr" and PUMPRATEF the value 24.
    if (IParserUnitsHook* parser = Table().parser) {
        parser->AssignText(std::string(key) + "U", row.unitLabel);
        parser->AssignValue(std::string(key) + "F", row.factor, "");
    }
}

// Adds entries that carry a number beside their text. The number is attached at the index AddItem
// returns, not at an assumed last position. Only a reference to the list is held, so the list must
// outlive the adder.
class ItemAdder {
public:
    explicit ItemAdder(IListControl& list) : list_(list) {}
    void Add(std::string_view text, std::int32_t data) {
        const int index = list_.AddItem(text);
        list_.SetItemData(index, data);
    }

private:
    IListControl& list_;
};

}  // namespace

const FormatCodeTable& FormatCodes() { return Table(); }

void SetUnitsParser(IParserUnitsHook* parser) { Table().parser = parser; }
void SetSiteIrrigation(ISiteIrrigation* sites) { Table().sites = sites; }
ISiteIrrigation* SiteIrrigation() { return Table().sites; }
void SetDisplayModeSource(std::function<int()> source) { Table().displayMode = std::move(source); }
// Without a source the mode is 0, which lets the conversions run; mode 6 is the one that switches
// the in-place conversions off.
int UnitsDisplayMode() {
    const auto& source = Table().displayMode;
    return source ? source() : 0;
}

// The callers here take a true result as the request to try the failed step again, and false as
// the signal to fall back or give up.
bool MChecksErrorReport(std::string_view text) { return ErrorReport("MChecks:" + std::string(text), true, true); }

void MChecksTrace(std::string_view text, int lineType, int section) {
    DebugTrace(text);
    ProcedureTraceL(section, "MChecks", lineType, text);
}

std::string FormatCodeFormatText(int code) { return Row(code).formatText; }

// Searches first to last inclusive, ignoring case, and returns the earliest match. A code outside
// the table fails only when the search reaches it, so an earlier match still succeeds. The result
// 0 means no match, but also a match on row 0.
std::int16_t FormatCodeWithText(std::string_view text, int first, int last) {
    const FormatCodeTable& table = Table();
    for (int code = first; code <= last; ++code) {
        if (code < 0 || code >= FormatCodeCount) Raise(vberr::Subscript);
        const std::string& rowText = table.rows[static_cast<std::size_t>(code)].formatText;
        // Most rows differ in length: no call for them.
        if (rowText.size() == text.size() && EqualNoCase(text, rowText)) return static_cast<std::int16_t>(code);
    }
    return 0;
}
void SetFormatCodeFormatText(int code, std::string_view text) { Row(code).formatText = text; }
std::string UnitNumberFormat(int code) { return Row(code).numberFormat; }
std::string UnitLabel(int code) { return Row(code).unitLabel; }
void SetUnitLabel(int code, std::string_view label) { Row(code).unitLabel = label; }

std::string UnitLabelCompound(int code) {
    if (code == FormatCodePumpRate) return UnitLabel(FormatCodeVolume) + "/" + UnitLabel(FormatCodePumpRate);
    return UnitLabel(code);
}

std::int16_t UnitDecimals(int code) { return Row(code).decimals; }

// Places and number format are set together, since the format is derived from the places; writing
// the places alone would leave figures shown with the old format.
void SetUnitDecimals(int code, std::int16_t places) {
    FormatCodeRow& row = Row(code);
    row.decimals = places;
    row.numberFormat = PlacesFormat(places);
}

double UnitFactor(int code) { return Row(code).factor; }
void SetUnitFactor(int code, double factor) { Row(code).factor = factor; }

// 2 gives "#,##0.00", a negative count "#,##0", and 0 a plain "0" without thousands grouping. The
// negative case must be caught before the cast, which would turn it into an enormous string
// length.
std::string PlacesFormat(int places) {
    if (places == 0) return "0";
    if (places < 0) return "#,##0";
    return "#,##0." + std::string(static_cast<std::size_t>(places), '0');
}

bool IsUnitCode(int code) { return (code >= 10 && code <= 17) || code == 25 || code == 26; }

// Turns an irrigation code into the number of its kind of quantity (0 to 3, or 9 for the site's
// own choice) and the code whose factor, label and format apply. For other codes it returns false
// and leaves both outputs as the caller set them.
bool ResolveIrrigationCode(int code, std::int16_t& units, std::int16_t& unitCode) {
    switch (code) {
        case FormatCodeIrr: {
            units = 9;
            ISiteIrrigation* sites = Table().sites;
            // Without the sites every site lacks its own choice.
            unitCode = sites ? sites->IrrigationFormatCode(9) : 1;
            return true;
        }
        case FormatCodeIrrDepth:
            units = 0;
            unitCode = FormatCodeAmount;
            return true;
        case FormatCodeIrrVolume:
            units = 1;
            unitCode = FormatCodeVolume;
            return true;
        case FormatCodeIrrTime:
            units = 2;
            unitCode = FormatCodeLongTime;
            return true;
        case FormatCodeIrrEmitter:
            units = 3;
            unitCode = FormatCodeEmitRate;
            return true;
        default: return false;
    }
}

// The same pairing of kinds 0 to 3 with codes as in ResolveIrrigationCode; the two must be changed
// together. An unknown kind gives 0.
std::int16_t IrrigationUnitsFormatCode(int units) {
    switch (units) {
        case 0: return FormatCodeAmount;
        case 1: return FormatCodeVolume;
        case 2: return FormatCodeLongTime;
        case 3: return FormatCodeEmitRate;
        default: return 0;
    }
}

bool LoadFormatCodes() {
    // The position in this list is the format code, so entries cannot be reordered or dropped.
    // Codes without a text need their "": a missing trailing entry would be a null pointer, which
    // std::string cannot be assigned from.
    static const char* const kTexts[FormatCodeCount] = {
        "1",          "2",          "3",   "0",        "0.0",       "0.00",    "0.000",   "d mmm",
        "d mmm yyyy", "yyyy-mm-dd", "DWU", "AMT",      "AREA",      "VOL",     "VSW",     "DEPTH",
        "EMITRATE",   "PUMPRATE",   "RZ",  "",         "d/m",       "HH:NN",   "c",       "LONGTIME",
        "date/time",  "Paper",      "IRR", "IRRDEPTH", "IRRVOLUME", "IRRTIME", "IRRTIME", "",
    };
    auto& rows = Table().rows;
    for (int code = 0; code < FormatCodeCount; ++code) rows[static_cast<std::size_t>(code)].formatText = kTexts[code];
    return true;
}

void InitialiseUnits() {
    FormatCodeTable& table = Table();
    if (table.parser && !table.parser->InitialiseParser()) return;
    // Codes that have no saved unit are still used as divisors, so their rows start at 1 before
    // the saved units are read over them.
    for (int code = 1; code < FormatCodeCount; ++code) table.rows[static_cast<std::size_t>(code)].factor = 1;
    for (const UnitDefault& unit : kUnits) {
        for (;;) {
            try {
                ReadUnit(unit.key, unit.code, unit.value);
                break;
            } catch (...) {
                // This continue restarts the inner loop and reads the same unit again; a refused
                // retry falls through to the default below.
                if (MChecksErrorReport("InitialiseUnits()")) continue;
            }
            // A value that cannot be read takes the unit's default rather
            // than leaving this and every later unit without label or factor.
            try {
                ApplyUnitText(unit.key, unit.code, unit.value);
            } catch (...) {
                MChecksErrorReport("InitialiseUnits()");
                return;
            }
            break;
        }
    }
    try {
        // These rows derive from the volume unit and so must follow the loop. The first character
        // of the label gives way to "M": "Kl" becomes "Ml", and a label of one character becomes
        // just "M".
        const std::string volumeLabel = UnitLabel(FormatCodeVolume);
        SetUnitLabel(FormatCodeMegaVolume, "M" + (volumeLabel.size() > 1 ? volumeLabel.substr(1) : std::string()));
        SetUnitFactor(FormatCodeMegaVolume, UnitFactor(FormatCodeVolume) / 1000);
        SetUnitDecimals(FormatCodeMegaVolume, UnitDecimals(FormatCodeVolume));
        SetUnitLabel(FormatCodePercent, "%");
        SetUnitFactor(FormatCodePercent, 0.01);
        SetUnitLabel(FormatCodeRootZone, "%");
    } catch (...) {
        MChecksErrorReport("InitialiseUnits()");
        return;
    }
    InitialiseReportColours(0);
}

// The row's format text becomes the key itself, so FormatCodeWithText can find the unit by that
// key. The default text is handed to the settings as the value for a missing entry.
void ReadUnit(std::string_view key, int code, std::string_view defaultText) {
    SetFormatCodeFormatText(code, key);
    const std::string value = GetLocalSetting(keys::UnitsSection, key, Variant(defaultText)).ToText();
    ApplyUnitText(key, code, value);
}

// Writes the text that ApplyUnitText reads back, for example "hr,1,24". The factor goes through
// PlainNumber because a decimal comma would add a field, and the label must hold no comma for the
// same reason. A factor of 0 is corrected to 1 in the row itself, not just in the saved text.
void WriteUnit(std::string_view key, int code) {
    FormatCodeRow& row = Row(code);
    if (row.factor == 0) row.factor = 1;
    SaveLocalSetting(keys::UnitsSection, key,
                     Variant(row.unitLabel + "," + std::to_string(row.decimals) + "," + PlainNumber(row.factor)));
}

void SaveUnits() {
    for (const UnitDefault& unit : kUnits) WriteUnit(unit.key, unit.code);
}

// A text without exactly three fields is ignored and nothing is saved. Otherwise the whole set of
// units is written, and for a unit in that set WriteUnit then turns a factor of 0 into 1.
void SetUnitFromText(int code, std::string_view text) {
    const std::vector<std::string> fields = Split(text, ',');
    if (fields.size() != 3) return;
    FormatCodeRow& row = Row(code);
    row.unitLabel = fields[0];
    SetUnitDecimals(code, CInt(Val(fields[1])));
    row.factor = Val(fields[2]);
    SaveUnits();
}

double StandardToUser(std::int16_t& code, double value, std::int16_t& irrigationUnits) {
    for (;;) {
        try {
            // A volume factor of 0 marks a table not yet initialised; the value passes through
            // instead of failing on a division by zero.
            if (UnitFactor(FormatCodeVolume) == 0) return value;
            std::int16_t unitCode = 0;
            if (ResolveIrrigationCode(code, irrigationUnits, unitCode)) {
                // Read before the code changes, so a bad unit code is
                // reported under the irrigation code.
                const double factor = UnitFactor(unitCode);
                // The message is built only when the trace would take it, as this runs for each
                // converted figure.
                if (Program().TraceSink().Admits(TraceGeneral, TraceDetail1)) {
                    MChecksTrace("StandardToUser():unitcode=" + std::to_string(unitCode) +
                                     ":factor=" + NumberText(factor) + ":format=" + UnitNumberFormat(unitCode),
                                 TraceDetail1, TraceGeneral);
                }
                ISiteIrrigation* sites = Table().sites;
                const double quantity = sites ? sites->IrrigationQuantity(value, irrigationUnits) : value;
                // The caller's code is replaced by the resolved one, so that the result can be
                // formatted with the places and label of the unit it is now in.
                code = unitCode;
                return Divide(quantity, factor);
            }
            if (!IsUnitCode(code)) return value;
            // A pump rate is volume per time, so both factors divide: with the defaults 1 and 24,
            // a standard 48 shows as 2. UserToStandard multiplies by the same two and gives 48
            // again.
            if (code == FormatCodePumpRate)
                return Divide(value, Multiply(UnitFactor(FormatCodeVolume), UnitFactor(FormatCodePumpRate)));
            return Divide(value, UnitFactor(code));
        } catch (...) {
            if (MChecksErrorReport("StandardToUser:FormatCode=" + std::to_string(code) + ":value=" + NumberText(value) +
                                   ":irriunits=" + std::to_string(irrigationUnits)))
                continue;
            return 0;
        }
    }
}

double UserToStandard(int code, double value) {
    if (!IsUnitCode(code)) return value;
    if (code == FormatCodePumpRate)
        return Multiply(Multiply(value, UnitFactor(FormatCodePumpRate)), UnitFactor(FormatCodeVolume));
    return Multiply(value, UnitFactor(code));
}

// Reverses the irrigation branch of StandardToUser, in the opposite order: first the factor of the
// resolved unit, then the site's change from quantity to depth. Without sites the factor alone
// applies. Errors are not caught here and reach the caller.
double UserIrrigationToDepth(int code, double quantity) {
    std::int16_t units = 9;
    std::int16_t unitCode = 0;
    if (!ResolveIrrigationCode(code, units, unitCode)) return UserToStandard(code, quantity);
    if (UnitFactor(FormatCodeVolume) == 0) return quantity;
    const double standard = Multiply(quantity, UnitFactor(unitCode));
    ISiteIrrigation* sites = Table().sites;
    if (!sites) return standard;
    // The site's own choice: 9 would read as a choice of its own number.
    return sites->IrrigationDepth(standard, units == 9 ? std::int16_t{-99} : units);
}

double StandardToUserValue(const Variant& value, std::int16_t code) {
    std::int16_t units = 9;
    return StandardToUser(code, NumberOrZero(value), units);
}

double ToUserUnits(double value, std::int16_t code) {
    ToUserUnitsInPlace(code, value);
    return value;
}

void ToUserUnitsInPlace(std::int16_t code, double& value) {
    // Codes up to 9 stand for plain number and date formats and have no unit; they and long times
    // stay as they are.
    if (UnitsDisplayMode() == 6 || code <= 9 || code == FormatCodeLongTime) return;
    std::int16_t units = 9;
    // The code is this method's own copy, so the unit StandardToUser resolves to does not reach
    // the caller.
    value = StandardToUser(code, value, units);
}

void UserToStandardInPlace(int code, double& value) {
    if (UnitsDisplayMode() == 6) return;
    if (code == FormatCodeIrr) {
        ISiteIrrigation* sites = Table().sites;
        // -99 asks for the site's own choice, as in UserIrrigationToDepth. Without sites the value
        // stays unchanged.
        if (sites) value = sites->IrrigationDepth(value, -99);
        return;
    }
    if (code > 9) value = Multiply(UnitFactor(code), value);
}

void UserToStandardVariant(int code, Variant& value) {
    if (UnitsDisplayMode() == 6 || code < 10) return;
    value = Variant(Multiply(NumberOrZero(value), UnitFactor(code)));
}

void SetIrrigationTimePrecision(std::int16_t minutes) { Table().irrigationTimePrecision = minutes; }
std::int16_t IrrigationTimePrecision() { return Table().irrigationTimePrecision; }
void SetIrrigationAmountPrecision(std::int16_t mode) { Table().irrigationAmountPrecision = mode; }
std::int16_t IrrigationAmountPrecision() { return Table().irrigationAmountPrecision; }

double RoundTimeToStep(double dateTime) {
    std::int16_t& precision = Table().irrigationTimePrecision;
    // The precision is a reference into the table, so the 15 minutes that replace 0 stay in force
    // and are what IrrigationTimePrecision returns afterwards.
    if (precision == 0) precision = 15;
    // The time of day is taken to the whole second first, so that a time
    // half-way between two steps is exactly a half and goes to the even step
    // whatever day it falls on.
    const double day = Int(dateTime);
    const double seconds = std::round((dateTime - day) * 86400.0);
    // With 15-minute steps 10:07:30 is 36450 seconds, or 40.5 steps, and goes to step 40, 10:00;
    // 10:22:30 is 41.5 steps and goes to 42, 10:30. A time such as 23:55 rounds to step 96, which
    // is midnight of the next day.
    const double steps = RoundHalfEven(seconds / (precision * 60.0));
    return day + steps * precision / 1440.0;
}

double RoundIrrigationAmount(double amount) { return amount; }

void DecimalsLoadCombo(IListControl& combo) {
    combo.Clear();
    ItemAdder add(combo);
    for (int places = 0; places <= 3; ++places) add.Add(std::to_string(places), places);
}

// The numbers attached to the entries are the kinds ResolveIrrigationCode and
// IrrigationUnitsFormatCode use, so they must keep these values whatever the texts say.
void IrrigationUnitsLoadCombo(IListControl& combo) {
    combo.Clear();
    ItemAdder add(combo);
    add.Add("mm", 0);
    add.Add("Volume", 1);
    add.Add("Time" + UnitLabel(2), 2);
    add.Add("l/emitter", 3);
}

void CheckDecimalsMenu(const std::vector<IDecimalsMenuItem*>& items, int code) {
    const double places = UnitDecimals(code);
    for (IDecimalsMenuItem* item : items) {
        // Captions are compared by their numeric value, not as text. Each item is set either way,
        // so the mark of an earlier choice is cleared; null entries are skipped.
        if (item) item->SetChecked(Val(item->Caption()) == places);
    }
}

}  // namespace terva
