#pragma once
// Reading and converting numbers as the old runtime did.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace terva {

class Variant;

// The leading number of a text, "." as the decimal mark whatever the locale:
// leading blanks skipped, reading stops at the first character that cannot
// continue the number ("1,234" gives 1, "1e3" 1000, "abc" 0). A number
// beyond the double range raises Overflow.
double Val(std::string_view text);

// The platform's numeric test of a text, in the locale profile: blanks
// around, one leading sign, digits with thousands separators, one decimal
// mark, an exponent E or D with a sign. No currency, hex or parentheses.
bool IsNumericText(std::string_view text);
// A number as files keep it whatever the language: blanks around, one
// leading sign, digits and at most one "." (Val reads it whole).
bool IsPointNumberText(std::string_view text);
// Numbers and Booleans are numeric; dates, Null and Empty are not; texts by
// IsNumericText.
bool IsNumeric(const Variant& value);

// The locale-aware conversion of a text; nullopt when it does not convert.
std::optional<double> ParseLocaleNumber(std::string_view text);

// The conversion to a double: a date gives its serial, True -1, Empty 0, a
// text by the locale. Null (VbError 94) or a text that
// does not convert (VbError 13) fail.
double CDbl(const Variant& value);

// Rounding half to even, as the platform's integer conversions do.
double RoundHalfEven(double value);
// Rounded half to even into 16 or 32 bits; out of range: VbError 6.
std::int16_t CInt(double value);
std::int32_t CLng(double value);
// Floor and truncation.
double Int(double value);
double Fix(double value);
// The integer division "\": operands rounded half to even, quotient truncated.
// Division by zero: VbError 11.
std::int32_t IntDivide(double a, double b);

// The general number text (CStr): up to 15 significant digits, the locale's
// decimal mark, no grouping, exponent form ("1E+15", "1.5E-05") below 1E-4
// and from 1E15.
std::string NumberText(double value);
// As NumberText with a leading blank for values that are not negative (Str),
// always "." as decimal mark.
std::string StrText(double value);
// Single precision: up to 7 significant digits.
std::string SingleText(float value);
// The double a single reads back as from its SingleText (0.0065f gives
// 0.0065, not 0.006500000134), the same under every language.
double SingleAsDouble(float value);
// StrText without its leading blank, written into the buffer (no
// allocation); the text is a view of the buffer.
std::string_view PlainNumberText(double value, char (&buffer)[64]);

// A field the formula reader evaluates (a crop factor, a limit, a DWU
// formula) as it is kept: a plain number typed with the user's decimal mark
// gets a point, the mark the reader takes under every language, so a folder
// shared across languages reads one figure; a formula stays as typed.
std::string FormulaFieldText(std::string_view typed);
// Such a kept field as the user reads it: a plain number with the user's mark.
std::string ShownFormulaFieldText(std::string_view stored);

}  // namespace terva
