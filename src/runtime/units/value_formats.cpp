/*
 * Turns stored numbers and dates into display text, and typed text back into stored values.
 * FormatCodeFromText resolves a format text to a code, FormatCodeText or ValueFormatText supplies
 * the pattern that goes with it, and FormatNInto, the body of the MyFormatN forms, then chooses
 * date, duration, unit or plain formatting. TypedValueToStandard and UserValueToStandard go the
 * opposite way. Names, labels, places and factors come from the shared format-code table, so it
 * must be loaded before unit names are resolved. MyFormat, FormatNInto and the two combo fills
 * catch and report failures; the other functions have no handler of their own.
 */
#include "runtime/units/value_formats.h"

#include <cmath>
#include <limits>
#include <string>

#include "base/dates/date_helpers.h"
#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/text/bool_text.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/text/text_helpers.h"
#include "base/text/trim_text.h"
#include "base/text/typed_number.h"
#include "base/vb/locale_profile.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_date_read.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/units/units.h"

namespace terva {

namespace {

// The number a value compares as: texts that are neither numbers nor dates
// are a type mismatch, as comparing them with a number always was.
double ComparableNumber(const Variant& value) {
    if (!value.IsText()) return value.Number();
    // The number reading goes first, so a text that both readers accept counts as a number.
    if (auto number = ParseLocaleNumber(value.TextValue())) return *number;
    if (auto date = ReadDateTime(value.TextValue())) return *date;
    Raise(vberr::TypeMismatch);
}

// The number at the start of a value's text; numbers as they are.
double LeadingNumber(const Variant& value) {
    if (value.IsNumber()) return value.Number();
    // Val stops at the first character that cannot belong to a number: "12.5 mm" gives 12.5, and a
    // text with no number in front gives 0.
    return Val(value.ToText());
}

// Hours and minutes of a duration in days, hours beyond 24 kept: "36:00".
// The duration is taken to the whole second first, so that a time just short
// of a whole day shows as that day and not as a day less.
std::string LongTimeText(double days) {
    std::string sign;
    if (days < 0) {
        sign = "-";
        days = -days;
    }
    // 1.5 days is 129600 seconds, so 36 hours and 0 minutes: "36:00". Seconds left over after the
    // minutes are dropped.
    const double seconds = std::round(days * 86400.0);
    if (!std::isfinite(seconds)) Raise(vberr::Overflow);
    const double hours = std::floor(seconds / 3600.0);
    const double minutes = std::floor((seconds - hours * 3600.0) / 60.0);
    // The minutes go back to a fraction of a day because ":NN" formats a time; the hours are
    // formatted as a plain number, since a time pattern would start again at 24.
    return sign + Format(hours, "00") + Format(minutes / 1440.0, ":NN");
}

// IsNullOrEmpty without writing out numbers: their text is never empty.
bool NullOrEmpty(const Variant& value) {
    if (value.IsText()) return value.TextValue().empty();
    return value.IsNull() || value.IsEmpty();
}

// FormatTimeOrValue asks this only after it has answered "LONGTIME" itself, so the 23 inside the
// range does not send that text to the date branch.
bool IsDateCode(int code) { return code == 7 || code == 8 || code == 9 || (code >= 20 && code <= 24); }

// In quotes Format prints the label as it stands; bare letters such as d or m would be read as
// parts of the pattern.
std::string PatternText(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    out += text;
    out += '"';
    return out;
}

}  // namespace

// The tests run from narrow to wide. IsMSFormat comes last because it accepts nearly every text
// without "0" or "#": while the table rows are still empty, "DWU" would fall through to it and
// come back as 7, a date.
std::int16_t FormatCodeFromText(std::string_view text) {
    if (text.empty()) return 0;
    if (text == "T") return FormatCodeDateYear;
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '9') return static_cast<std::int16_t>(text[0] - '0');
    if (EqualNoCase(text, "IRR")) return FormatCodeIrr;
    // The irrigation names too: read as date patterns they would show their
    // letters. "IRRTIME" is the text of two codes and gives the lower.
    if (const std::int16_t code = FormatCodeWithText(text, 10, FormatCodeIrrEmitter)) return code;
    return IsMSFormat(text) ? FormatCodeDate : 0;
}

std::string FormatCodeText(std::string_view text, bool withUnits, std::int16_t& code) {
    if (text.empty()) {
        code = 0;
        return {};
    }
    code = FormatCodeFromText(text);
    if (IsUnitCode(code)) {
        std::string pattern = UnitNumberFormat(code);
        if (withUnits) pattern += " " + PatternText(UnitLabelCompound(code));
        return pattern;
    }
    // Only the digits 0 to 3 are places: a number pattern such as "0.00"
    // (also code 0) stands as written.
    if (code < 4 && text.size() == 1) {
        // "2" becomes "#,##0.00". The code goes back to 0 because the pattern now carries the
        // places, and a code of 2 would mean nothing more to the formatter.
        const std::string pattern = PlacesFormat(code);
        code = 0;
        return pattern;
    }
    // The digits 4 to 9, date patterns and names that are not unit codes all end here, so a caller
    // cannot tell them apart by the code.
    code = 0;
    return std::string(text);
}

std::string ValueFormatText(std::string_view text, bool withUnits, std::int16_t& code) {
    const std::int16_t named = FormatCodeFromText(text);
    if (named == FormatCodeRootZone || named == FormatCodeLongTime ||
        (named >= FormatCodeIrr && named <= FormatCodeIrrEmitter)) {
        // The pattern stays empty because the code alone decides in FormatNInto. Code 18 has no
        // branch there and takes the default "#,##0.00" through the empty pattern.
        code = named;
        return {};
    }
    return FormatCodeText(text, withUnits, code);
}

std::string FormatOfCode(int code, bool withLabel) {
    if (code == 0) return {};
    // This is a name and not a Format pattern; FormatTimeOrValue recognises it.
    if (code == FormatCodeLongTime) return "LONGTIME";
    std::string pattern = UnitNumberFormat(code);
    // UnitLabel gives the row's own label, so code 17 does not show the volume label with its
    // period as it does through FormatCodeText.
    if (withLabel) pattern += " " + PatternText(UnitLabel(code));
    return pattern;
}

bool IsMSFormat(std::string_view text) {
    if (text.empty()) return false;
    if (text.find('0') != std::string_view::npos || text.find('#') != std::string_view::npos) return false;
    // The search looks for the text inside "IRR", not the reverse: "I", "R", "IR", "RR" and "IRR"
    // are refused in any case of letters, while a longer name such as "IRRTIME" passes.
    // FormatCodeFromText therefore looks names up in the table first.
    if (std::string_view("IRR").find(UpperAscii(text)) != std::string_view::npos) {
        MChecksTrace("MSFormat = VOMAFormat for IRR 3.1.209", TraceDetail1, TraceGeneral);
        return false;
    }
    return true;
}

bool HasTimePart(std::string_view text) { return !text.empty() && text.find(':') != std::string_view::npos; }

namespace {

// A figure the user typed, with the user's decimal mark or a point; leading
// takes the number at the start of the text ("12,5 mm"), else the whole
// text must be one.
double TypedFigure(const Variant& value, bool leading) {
    if (value.IsNumber()) return value.Number();
    const std::string text = Trim(value.ToText(), blanks::kSpaceTab, blanks::kSpaceTab);
    std::size_t n = 0;
    if (n < text.size() && (text[n] == '+' || text[n] == '-')) ++n;
    // The run takes digits, both common marks and the locale's own: "12,5 mm" stops after four
    // characters and leaves "12,5".
    while (n < text.size() && ((text[n] >= '0' && text[n] <= '9') || text[n] == '.' || text[n] == ',' ||
                               text[n] == Locale().decimal || text[n] == Locale().thousands))
        ++n;
    // Without leading, anything after the figure sends the whole text to the numeric test, and a
    // text that fails it counts as 0 without an error.
    if (!leading && n != text.size()) return IsNumericText(text) ? TypedNumberOrZero(text) : 0;
    const std::string number = text.substr(0, n);
    // Val takes the point as decimal mark whatever the locale; other spellings go to the reader
    // for typed numbers.
    if (IsPointNumberText(number)) return Val(number);
    return TypedNumberOrZero(number);
}

}  // namespace

float UserValueToStandard(const Variant& value, std::string_view formatText) {
    // Upper case lets a small "t" match the "T" test, which compares letters exactly.
    const std::int16_t code = FormatCodeFromText(UpperAscii(formatText));
    // A duration or an irrigation is typed as it is shown: hours and
    // minutes, the site's quantity.
    const bool shownByName = code == FormatCodeLongTime || (code >= FormatCodeIrr && code <= FormatCodeIrrEmitter);
    const double standard = shownByName ? TypedValueToStandard(value, code)
                            : code < 10 ? TypedFigure(value, true)
                                        : UserToStandard(code, TypedFigure(value, false));
    // The test must come before the cast: converting a double beyond the range of float is
    // undefined in C++.
    if (std::fabs(standard) > std::numeric_limits<float>::max()) Raise(vberr::Overflow);
    return static_cast<float>(standard);
}

std::string MyFormat(const Variant& value, std::int16_t places, bool addPlus) {
    // Declared outside the try so that the report below can show it; it is still empty when the
    // first pass fails before building it.
    std::string pattern;
    for (;;) {
        try {
            if (value.IsNull()) return "Null";
            const double number = ComparableNumber(value);
            if (number <= -InvalidNumberLimit) return "InvalidLow";
            if (number >= InvalidNumberLimit) return "InvalidHigh";
            if (places < 0) Raise(vberr::InvalidCall);
            pattern = places == 0 ? "#,##0" : "#,##0." + std::string(static_cast<std::size_t>(places), '0');
            if (addPlus) pattern.insert(0, "+");
            return Format(value, pattern);
        } catch (...) {
            // A true answer runs the whole attempt again; otherwise the caller gets an empty text.
            if (MChecksErrorReport("FMT:" + value.ToText() + " :places=" + std::to_string(places) +
                                   ":addplus=" + TrueFalse(addPlus) + ":format=" + pattern))
                continue;
            return {};
        }
    }
}

namespace {

// The code is a copy, so the change StandardToUser makes to it stays here, while a change to
// irrigationUnits reaches the caller.
void FormatNInto(std::string& text, const Variant& value, std::string_view formatText, std::int16_t code,
                 bool withUnits, std::int16_t& irrigationUnits) {
    for (;;) {
        try {
            // Clearing keeps the storage for reuse. It also means formatText must not view the
            // contents of text, as it is read only after this.
            text.clear();
            const double n = NumberOrZero(value);
            if (NullOrEmpty(value)) return;
            if (code == FormatCodeDate) {
                text = FormatDateValue(value, Variant(formatText));
                return;
            }
            if (code == FormatCodeLongTime) {
                text = n < MissingValue ? "-" : LongTimeText(n);
                return;
            }
            // Irrigation codes convert like units: their unit code follows
            // from the site.
            if (IsUnitCode(code) || (code >= FormatCodeIrr && code <= FormatCodeIrrEmitter)) {
                // The code may be another one after this call: an irrigation shown as a pumping
                // time comes back as 23 with the value in days. The duration test, the number
                // format and the label below must therefore all follow the conversion.
                const double user = StandardToUser(code, n, irrigationUnits);
                // As FormatTimeOrValue of the number under "LONGTIME".
                if (code == FormatCodeLongTime) {
                    text = user < MissingValue ? "-" : LongTimeText(user);
                    return;
                }
                const std::string pattern = UnitNumberFormat(code);
                if (pattern.empty()) {
                    // Format's general number, written in place.
                    char buffer[64];
                    text.assign(PlainNumberText(user, buffer));
                    for (char& c : text) {
                        if (c == '.') c = Locale().decimal;
                    }
                } else {
                    text = Format(user, pattern);
                }
                // For unit codes formatText is not used at all; the pattern comes from the row and
                // the label is added here, so a label already quoted in formatText does not appear
                // twice.
                if (withUnits) {
                    text += ' ';
                    text += UnitLabelCompound(code);
                }
                return;
            }
            text = Format(LeadingNumber(value), formatText.empty() ? std::string_view("#,##0.00") : formatText);
            return;
        } catch (...) {
            if (MChecksErrorReport("MyFormatN():value=" + value.ToText())) continue;
            // The failure may have come after part of the text was written, for instance while the
            // label was being added.
            text.clear();
            return;
        }
    }
}

}  // namespace

std::string MyFormatN(const Variant& value, std::string_view formatText, std::int16_t code, bool withUnits,
                      std::int16_t& irrigationUnits) {
    std::string text;
    FormatNInto(text, value, formatText, code, withUnits, irrigationUnits);
    return text;
}

std::string MyFormatN(const Variant& value, std::string_view formatText, std::int16_t code, bool withUnits) {
    // 9 stands for the site's own display choice; what the conversion writes to it is dropped with
    // the local.
    std::int16_t units = 9;
    return MyFormatN(value, formatText, code, withUnits, units);
}

void MyFormatNInto(std::string& text, const Variant& value, std::string_view formatText, std::int16_t code,
                   bool withUnits) {
    std::int16_t units = 9;
    FormatNInto(text, value, formatText, code, withUnits, units);
}

std::string FormatTimeOrValue(const Variant& value, const Variant& format, bool withUnits) {
    const double v = ParseUserValue(value);
    if (value.IsNull() || v < MissingValue) return "-";
    if (format.IsNull()) return value.ToText();
    const std::string pattern = format.ToText();
    const std::string upper = UpperAscii(pattern);
    if (upper == "LONGTIME") return LongTimeText(v);
    const std::int16_t code = FormatCodeFromText(upper);
    if (code == 0) return Format(v, pattern);
    if (IsDateCode(code)) return FormatDateValue(Variant(v), format);
    // As a cell of the format shows it: a digit is its places and a name its
    // own code, neither a Format pattern ("1" would show the digit itself).
    std::int16_t shown = 0;
    // With format "2" the value 1.5 gets the pattern "#,##0.00" and code 0, and shows two places.
    const std::string text = ValueFormatText(pattern, withUnits, shown);
    std::int16_t units = 9;
    return MyFormatN(Variant(v), text, shown, withUnits, units);
}

double TypedValueToStandard(const Variant& typed, std::int16_t code) {
    std::int16_t units = 9;
    std::int16_t unitCode = code;
    // For an irrigation code unitCode becomes the unit it is shown in, which decides how the text
    // is read, while code keeps the irrigation code that UserIrrigationToDepth needs.
    const bool irrigation = ResolveIrrigationCode(code, units, unitCode);
    double user = 0;
    if (unitCode == FormatCodeLongTime) {
        // Hours and minutes as shown, or a number of hours; a text the span
        // reader refuses goes to the time reader, which tells why.
        if (!ReadTimeSpan(typed.ToText(), user)) user = ParseTimeValue(typed);
    } else {
        user = ParseUserValue(typed);
    }
    if (irrigation) return UserIrrigationToDepth(code, user);
    // Durations are stored in days, as the readers give them, so no factor applies: "36:00" is
    // stored as 1.5.
    return unitCode == FormatCodeLongTime ? user : UserToStandard(code, user);
}

bool IsTypedValueText(std::string_view text, std::string_view formatText) {
    if (IsNumericText(text)) return true;
    std::int16_t units = 9;
    std::int16_t unitCode = FormatCodeFromText(formatText);
    // The code goes in by value, so unitCode can serve as input and output; it stays as it was
    // when the code is not an irrigation code.
    ResolveIrrigationCode(unitCode, units, unitCode);
    double days = 0;
    return unitCode == FormatCodeLongTime && ReadTimeSpan(text, days);
}

std::string FormatThousands(double value) { return Format(value, "#,##0"); }

std::string FormatRatioPercent(double a, double b, std::int16_t places) {
    if (b == 0) return "-";
    // Any places other than 0 and 1 give two decimals. The percent sign makes Format multiply by
    // 100: 1 / 8 with one place shows 12.5%.
    const char* pattern = places == 0 ? "#,##0%" : places == 1 ? "#,##0.0%" : "#,##0.00%";
    return Format(a / b, pattern);
}

std::string FormatRate(float value, int code, std::string_view text, bool withUnits) {
    if (code < 1) return {};
    // A unit with 2 places gives "#,##0.0", one with 1 place gives "0", and one with 0 places asks
    // for -1 and gives "#,##0".
    const std::string pattern = PlacesFormat(UnitDecimals(code) - 1);
    const double factor = UnitFactor(code);
    std::string out;
    // Standard is user times factor, so the rate is divided: 50.8 with factor 25.4 is 2. A factor
    // of 0 or less leaves the figure out, though the label can still follow.
    if (factor > 0) out = Format(static_cast<double>(value) / factor, pattern);
    if (withUnits) out += " " + UnitLabel(code) + "/" + std::string(text);
    return out;
}

std::string AddPlusSign(std::string_view text) {
    // A small loss shown as "-0.0" reads as 0 but is no gain.
    const std::size_t first = text.find_first_not_of(' ');
    const bool minus = first != std::string_view::npos && text[first] == '-';
    // Val gives 0 for a text without a number, so such a text, the empty one included, also gets
    // the plus.
    if (!minus && Val(text) >= 0) return "+" + std::string(text);
    return std::string(text);
}

std::string FormatDateValue(const Variant& value, const Variant& format) {
    if (value.IsNull()) return "-";
    const double number = ComparableNumber(value);
    // This must come before the test for numbers below 100, which would turn -1 into "-" under a
    // format without a time.
    if (number == -1) return "< Lower";
    if (number > LastShownDate) return "-";
    const std::string pattern = TextOrEmpty(format);
    // With a time in the pattern small numbers are let through as times of day: 0.5 shows as noon
    // under "HH:NN".
    if (!HasTimePart(pattern) && number < 100) return "-";
    return Format(value, pattern);
}

std::string FormatDateOrInvalid(const Variant& value, bool showNumber) {
    if (value.IsNull()) return "Null";
    const double number = ComparableNumber(value);
    if (number <= -InvalidNumberLimit) return "InvalidLow";
    if (number >= InvalidNumberLimit) return "InvalidHigh1";
    std::string text = Format(value, "dd mmm yyyy HH:MM");
    if (showNumber) text += " [" + MyFormat(value, 4, false) + "]";
    return text;
}

// NaN fails both comparisons and so gives false.
bool DateOrInvalidCannotFail(double date) { return date >= MinDateSerial && date <= MaxDateSerial; }

std::string FormatPeriod(double first, double second) {
    // Months are compared only within one year, so March 2023 to March 2024 still names both
    // months and years.
    const char* pattern = Year(first) != Year(second) ? "d mmm yyyy" : Month(first) != Month(second) ? "d mmm" : "d";
    return Format(first, pattern) + " - " + Format(second, "d mmm yyyy");
}

std::string FormatDateRange(double first, double second) {
    const char* pattern = Month(first) == Month(second) ? "d" : "d mmm";
    return Format(first, pattern) + "-" + Format(second, "d mmm yyyy");
}

std::string FormatDateRangeWithDay(double first, double second, std::int16_t dayFlag) {
    const std::string prefix = dayFlag == 1 ? "dddd d " : "d ";
    const std::string firstPattern = Month(first) == Month(second) ? prefix : prefix + " mmm";
    return Format(first, firstPattern) + "-" + Format(second, prefix + " mmm yyyy");
}

void FormatsLoadCombo(IListControl& combo) {
    try {
        combo.Clear();
        for (int code = 0; code < FormatCodeCount; ++code) {
            const std::string text = FormatCodeFormatText(code);
            if (text.empty()) continue;
            // Empty rows are skipped, so a list position is not the code; the item data carries
            // it.
            combo.SetItemData(combo.AddItem(text), code);
        }
        SetComboWidth(combo, 100);
    } catch (...) {
        // The answer is ignored, so a failed fill is not repeated and the list may be left part
        // filled.
        MChecksErrorReport("FormatsLoadCombo()");
    }
}

void FormatDateLoadCombo(IListControl& combo) {
    // Format reads MM directly after the hours as minutes, just as NN; elsewhere m stands for the
    // month.
    static const char* const kPatterns[] = {
        "d mmm yyyy",
        "d mmm yyyy HH:NN",
        "ddd d mmm HH:MM",
        "ddd d mmm yyyy",
        "ddd d mmm yyyy HH:MM",
        "d/m ddd",
        "d mmm",
        "d mmm H:NN",
        "m/d/yyyy hh:nn",
        "m/d ddd",
        "m/d",
        "m/d/yyyy",
        "yyyy/m/d hh:nn",
        "yy/mmm/dd h:nn",
        "yyyy-mmm-dd HH:NN",
    };
    try {
        combo.Clear();
        for (const char* pattern : kPatterns) combo.AddItem(pattern);
    } catch (...) {
        MChecksErrorReport("FormatDateLoadCombo()");
    }
}

}  // namespace terva
