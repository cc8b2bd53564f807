#pragma once
// Formatting values, dates, periods, ratios and rates for display. A format
// text in the program's own notation is a number of decimal places ("1",
// "2"), a unit keyword ("DWU", "AMT", "IRR"), "LONGTIME" (hours and minutes
// beyond a day), or a Format pattern ("d mmm", "#,##0.0"). Unit values are
// converted to the user's units by format code (runtime/units.h).
//
// Fixed texts: "Null", "InvalidLow", "InvalidHigh", "InvalidHigh1", "-",
// "< Lower". Numbers at or beyond +-1E37 never reach Format; values below
// -32000 are missing.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/vb/variant.h"

namespace terva {

class IListControl;

inline constexpr double InvalidNumberLimit = 1E37;
// The last date shown: 11 Nov 2099.
inline constexpr double LastShownDate = 73000;

// Format texts and codes.
// "" -> 0; "T" -> 8; one digit -> that digit; "IRR" (any case) -> 26; the
// text of a code 10 to 30 (any case) -> the lowest such code ("IRRTIME" 29);
// a Format date pattern -> 7; anything else (number patterns) -> 0.
std::int16_t FormatCodeFromText(std::string_view text);
// The Format pattern of a format text, and its code: a unit keeps its code
// (with units its label follows in double quotes); places "0" to "3" give
// PlacesFormat and code 0; anything else comes back unchanged with code 0.
std::string FormatCodeText(std::string_view text, bool withUnits, std::int16_t& code);
// As FormatCodeText, for a value shown by MyFormatN of the pattern and code:
// a name whose format is its code alone ("RZ", "LONGTIME", "IRR" and the
// other irrigation names) keeps its code and gives no pattern, so the value
// shows by that code and no name is taken for a date pattern.
std::string ValueFormatText(std::string_view text, bool withUnits, std::int16_t& code);
// "" for 0, "LONGTIME" for 23, else the code's number format, with label
// followed by " " and the label in double quotes. Outside 0 to 31: VbError 9.
std::string FormatOfCode(int code, bool withLabel);
// True for a named or date pattern of Format: not empty, no "0" or "#", and
// not part of "IRR".
bool IsMSFormat(std::string_view text);
// Not empty and holds ":".
bool HasTimePart(std::string_view text);
// Codes below 10 give the leading number of the value's text; units are
// converted to standard; "LONGTIME" and the irrigation names as
// TypedValueToStandard. Beyond single precision: VbError 6.
float UserValueToStandard(const Variant& value, std::string_view formatText);
// The stored value of a value typed as MyFormatN shows it under the code:
// a duration, and an irrigation shown as a time, in hours and minutes
// ("36:00", or "1.5" hours); an irrigation quantity back to the site's
// depth; a unit value to standard.
double TypedValueToStandard(const Variant& typed, std::int16_t code);
// A number, or under a format shown in hours and minutes also "h:mm".
bool IsTypedValueText(std::string_view text, std::string_view formatText);

// Numbers.
// "Null", "InvalidLow", "InvalidHigh", else the value with the places ("+"
// in front with addPlus). A failure (negative places, a text that is not a
// number) is reported and gives "".
std::string MyFormat(const Variant& value, std::int16_t places, bool addPlus = false);
// A value by format text and code: "" for Null, Empty and ""; code 7 as a
// date; unit codes converted to user units (with units, the label follows);
// 23 as hours and minutes ("-" below -32000); else by the format text, or
// "#,##0.00" without one. Irrigation codes change the irrigation units. A
// failure is reported and gives "".
std::string MyFormatN(const Variant& value, std::string_view formatText, std::int16_t code, bool withUnits,
                      std::int16_t& irrigationUnits);
std::string MyFormatN(const Variant& value, std::string_view formatText, std::int16_t code, bool withUnits);
// As MyFormatN, into text: its storage is reused, so a figure formatted
// again each run allocates nothing once text has held one as long.
void MyFormatNInto(std::string& text, const Variant& value, std::string_view formatText, std::int16_t code,
                   bool withUnits);
// A value that may be a duration: "-" for Null and missing values (below
// -32000); the value's text for a Null format; "LONGTIME" as hours and
// minutes ("36:00", "-12:00"); dates by date formats; "1" to "3" as that
// many places, and the other names of the format list, by MyFormatN as a
// cell of that format shows them; any other text as a Format pattern.
std::string FormatTimeOrValue(const Variant& value, const Variant& format, bool withUnits = false);
std::string FormatThousands(double value);
// "-" when b is 0; else a / b as a percentage with 0, 1 or 2 places.
std::string FormatRatioPercent(double a, double b, std::int16_t places);
// A rate in the code's units with one place fewer than the unit; with units
// " label/text" follows. "" for codes below 1.
std::string FormatRate(float value, int code, std::string_view text, bool withUnits);
// "+" in front when the text's leading number is 0 or more and it has no
// minus sign ("-0.0" stays as it is).
std::string AddPlusSign(std::string_view text);

// Dates: values are date-time serials. Text values are read as numbers or
// dates; one that is neither is VbError 13 to the caller.
// "-" for Null, beyond 11 Nov 2099, or below 100 under a format without a
// time part; "< Lower" for -1; else Format.
std::string FormatDateValue(const Variant& value, const Variant& format);
// "Null", "InvalidLow", "InvalidHigh1", else "dd mmm yyyy HH:MM" (and the
// serial in brackets with showNumber).
std::string FormatDateOrInvalid(const Variant& value, bool showNumber);
// True when FormatDateOrInvalid of the date cannot fail. A line made only
// when it is written is still made for any other date, so that its failure
// is reported as before.
bool DateOrInvalidCannotFail(double date);
// "3 - 9 Mar 2024", "28 Feb - 6 Mar 2024", "28 Dec 2023 - 3 Jan 2024".
std::string FormatPeriod(double first, double second);
// "3-9 Mar 2024": the first date without its month when both have the same
// month number (whatever the year).
std::string FormatDateRange(double first, double second);
// As FormatDateRange, with the weekday names when dayFlag is 1.
std::string FormatDateRangeWithDay(double first, double second, std::int16_t dayFlag);

// Choosers: each clears the control first; failures are reported under the
// chooser's name.
// Every non-empty format text with its code as item data.
void FormatsLoadCombo(IListControl& combo);
// The 15 date patterns a user may choose, without item data.
void FormatDateLoadCombo(IListControl& combo);

}  // namespace terva
