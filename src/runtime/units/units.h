#pragma once
// Display units: values are stored in standard units (mm of water, mm/day,
// ha, kl, % soil water, cm of depth, litres per emitter, volume per day) and
// shown in the units the user chose. The format-code table holds 32 rows
// indexed by format code 0 to 31; nine of them are units whose label,
// decimal places and factor (standard = user x factor) live in the local
// settings, section "UNITS", as "label,places,factor".
//
// Rows are read by code; a code outside 0 to 31 is VbError 9 (subscript)
// wherever a row is read.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/vb/variant.h"

namespace terva {

class IListControl;
class IParserUnitsHook;

inline constexpr int FormatCodeCount = 32;

// Codes with a fixed meaning.
enum FormatCode : std::int16_t {
    FormatCodeDate = 7,
    FormatCodeDateYear = 8,
    FormatCodeDwu = 10,
    FormatCodeAmount = 11,
    FormatCodeArea = 12,
    FormatCodeVolume = 13,
    FormatCodeVsw = 14,
    FormatCodeDepth = 15,
    FormatCodeEmitRate = 16,
    FormatCodePumpRate = 17,
    FormatCodeRootZone = 18,
    FormatCodePercent = 19,
    FormatCodeLongTime = 23,
    FormatCodePaper = 25,
    FormatCodeIrr = 26,
    FormatCodeIrrDepth = 27,
    FormatCodeIrrVolume = 28,
    FormatCodeIrrTime = 29,
    FormatCodeIrrEmitter = 30,
    FormatCodeMegaVolume = 31,
};

// What the units need of the current site's irrigation figures. The sites
// subsystem implements it; with none installed every site lacks the data,
// so quantities stay depths.
class ISiteIrrigation {
public:
    virtual ~ISiteIrrigation() = default;
    // Format code of an irrigation-units choice: 0 -> 11, 1 -> 13, 2 -> 23,
    // 3 -> 16; any other value stands for the site's own display choice;
    // a resolved choice outside 0 to 3 gives 1.
    virtual std::int16_t IrrigationFormatCode(std::int16_t units) = 0;
    // An irrigation depth in mm as the site's quantity for the choice.
    virtual double IrrigationQuantity(double amount, std::int16_t units) = 0;
    // The inverse of IrrigationQuantity; units outside -1 to 98 stand for
    // the site's own display choice.
    virtual double IrrigationDepth(double quantity, std::int16_t units) = 0;
};

// A menu item whose caption starts with a number.
class IDecimalsMenuItem {
public:
    virtual ~IDecimalsMenuItem() = default;
    virtual std::string Caption() const = 0;
    virtual void SetChecked(bool checked) = 0;
};

struct FormatCodeRow {
    std::string formatText;
    std::string unitLabel;
    std::int16_t decimals = 0;
    // PlacesFormat(decimals) once the places have been set; "" before.
    std::string numberFormat;
    double factor = 0;
    bool operator==(const FormatCodeRow&) const = default;
};

// The program-wide table and the settings that go with it; one per program
// (ProgramObjects::FormatCodes()).
struct FormatCodeTable {
    std::array<FormatCodeRow, FormatCodeCount> rows;
    // Irrigation time step in minutes (0 until set) and the amount
    // precision mode (0 "1 mm", 1 "5 mm").
    std::int16_t irrigationTimePrecision = 0;
    std::int16_t irrigationAmountPrecision = 0;
    // Not owned; null when none is installed.
    IParserUnitsHook* parser = nullptr;
    ISiteIrrigation* sites = nullptr;
    // The readings display mode (6 raw data); 0 when no source is set.
    std::function<int()> displayMode;
};

// The table as it stands, for a reader that keeps what it made from it.
const FormatCodeTable& FormatCodes();

// Installing the neighbours (not owned: they must outlive their use).
void SetUnitsParser(IParserUnitsHook* parser);
void SetSiteIrrigation(ISiteIrrigation* sites);
// The installed sites; null when none is.
ISiteIrrigation* SiteIrrigation();
// The readings display mode as the readings engine answers it; 0 (normal)
// until a source is set.
void SetDisplayModeSource(std::function<int()> source);
int UnitsDisplayMode();

// The module's error and trace routines: "MChecks:" + text, shown and
// traced (true means run the failed step again: never in normal use), and a
// procedure trace line under "MChecks".
bool MChecksErrorReport(std::string_view text);
void MChecksTrace(std::string_view text, int lineType, int section = 0);

// Table access.
std::string FormatCodeFormatText(int code);
// The first code from first to last whose format text is the text, letters
// in any case (ASCII); 0 for none. No copies: value formats ask per cell.
std::int16_t FormatCodeWithText(std::string_view text, int first, int last);
void SetFormatCodeFormatText(int code, std::string_view text);
std::string UnitNumberFormat(int code);
std::string UnitLabel(int code);
void SetUnitLabel(int code, std::string_view label);
// The label; for 17 (pumping rate) the volume label + "/" + the period.
std::string UnitLabelCompound(int code);
std::int16_t UnitDecimals(int code);
// Sets the places and rebuilds the row's number format.
void SetUnitDecimals(int code, std::int16_t places);
double UnitFactor(int code);
void SetUnitFactor(int code, double factor);

// "0" for 0 places (no grouping), "#,##0." + n zeros for n > 0, "#,##0"
// for n < 0.
std::string PlacesFormat(int places);
// 10 to 17, 25 and 26.
bool IsUnitCode(int code);
// True for the irrigation codes 26 to 30, setting the irrigation-units
// choice and the unit code (26: the site's own choice, 9); otherwise false
// with the outputs untouched.
bool ResolveIrrigationCode(int code, std::int16_t& units, std::int16_t& unitCode);
// 0 -> 11, 1 -> 13, 2 -> 23, 3 -> 16, any other -> 0.
std::int16_t IrrigationUnitsFormatCode(int units);

// Loading and saving.
// Writes the 32 format texts ("Paper" for 25 until the units are read).
bool LoadFormatCodes();
// Reads every unit from the settings and hands them to the formula parser;
// at start-up and after the display units were saved. A unit whose value
// cannot be read is reported ("InitialiseUnits()") and takes its default;
// the other units are still read.
void InitialiseUnits();
// One unit: the row's format text becomes the key; label, places and factor
// from the settings (a factor of 0 becomes 1). A value with fewer than three
// fields raises VbError 9 to the caller after the label was set.
void ReadUnit(std::string_view key, int code, std::string_view defaultText);
void WriteUnit(std::string_view key, int code);
void SaveUnits();
// "label,places,factor" as a unit menu item holds it; anything but exactly
// three fields is ignored. Saves the units; the formula variables stay.
void SetUnitFromText(int code, std::string_view text);

// Conversions. StandardToUser may change the code (irrigation codes give
// their unit code) and the irrigation units; before the units are read it
// answers the value unchanged. A failure is reported and gives 0.
double StandardToUser(std::int16_t& code, double value, std::int16_t& irrigationUnits);
double UserToStandard(int code, double value);
// The inverse of StandardToUser for an irrigation code: a quantity in the
// user's unit of what the code shows (days for a pumping time) back to the
// site's depth. Other codes as UserToStandard.
double UserIrrigationToDepth(int code, double quantity);
// StandardToUser with irrigation units 9; Null and texts that are not
// numbers count as 0.
double StandardToUserValue(const Variant& value, std::int16_t code);
// Unchanged in raw-data display mode (6), for codes 0 to 9 and for 23.
double ToUserUnits(double value, std::int16_t code);
void ToUserUnitsInPlace(std::int16_t code, double& value);
// Unchanged in raw-data display mode and for codes 0 to 9; 26 through the
// site; others by the code's own factor (17 too).
void UserToStandardInPlace(int code, double& value);
void UserToStandardVariant(int code, Variant& value);

// Irrigation precision.
void SetIrrigationTimePrecision(std::int16_t minutes);
std::int16_t IrrigationTimePrecision();
void SetIrrigationAmountPrecision(std::int16_t mode);
std::int16_t IrrigationAmountPrecision();
// Rounds the time of day to the nearest time step (halves to even); a step
// of 0 becomes 15 first.
double RoundTimeToStep(double dateTime);
// Every amount unchanged, whatever the precision mode.
double RoundIrrigationAmount(double amount);

// Controls: each fill clears the control first.
void DecimalsLoadCombo(IListControl& combo);
void IrrigationUnitsLoadCombo(IListControl& combo);
// Checks exactly the items whose caption starts with the code's places.
void CheckDecimalsMenu(const std::vector<IDecimalsMenuItem*>& items, int code);

}  // namespace terva
