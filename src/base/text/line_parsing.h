#pragma once
// Reading the program's line-based files and splitting lines and setting
// texts into fields; reading numbers from values with fixed rules for their
// empty and non-numeric cases.
//
// Field arrays are numbered from 0 with element 0 unused: fields go from
// element 1 on and the count is returned separately. Before splitting,
// elements 1 to the last are emptied (their storage kept). An array with no
// elements at all has not been created: splitting into it fails with 9.
#include <string>
#include <string_view>
#include <vector>

#include "base/vb/variant.h"

namespace terva {

using FieldArray = std::vector<std::string>;

// " '" + text, or "" for "": the tag a writer appends for GetTaggedLine.
std::string CommentSuffix(std::string_view text);

// Splits on every separator (quotes give no protection); each field passes
// through TrimQuotes. Grows the array by 10 elements when it fills. Failures
// are reported; the fields stored so far stay.
void Parse(std::string_view text, char separator, FieldArray& fields, int& count);
// Splits on the first of the separators that occurs in the text (letter case
// ignored); double quotes protect separators and are dropped. Fields are not
// trimmed. Grows the array by 20 elements when it fills. Count 0 when no
// separator occurs. An unclosed quote runs to the end of the text.
void ParseAny(std::string_view text, std::string_view separators, FieldArray& fields, int& count);
// ParseAny on "~", tab and ","; when none occurs, SplitOnBlanks.
void ParseLine(std::string_view text, FieldArray& fields, int& count);
// Splits on runs of blanks, keeping double-quoted fields whole. The array is
// not enlarged: more fields than it holds fail with 9 in the caller.
void SplitOnBlanks(std::string_view text, FieldArray& fields, int& count);

// Trims blanks, then drops one leading and one trailing double quote.
std::string TrimQuotes(std::string& text);
// Removes every double quote.
void RemoveQuotes(std::string& text);

// The number a user typed into a box: a date or time text gives its
// date-time; otherwise a lone separator that groups no thousands ("22,5")
// is the decimal mark, thousands separators are removed, the text is cut at
// the first character that cannot belong to a number, and the rest is read
// in the locale. Failures are reported and give 0.
double ParseUserValue(const Variant& value);
// Removes every thousands separator of the locale profile.
std::string StripThousandsSeparator(std::string_view text);
// Whether every thousands separator of the locale profile in the text
// stands between a digit and exactly three digits before the decimal mark:
// "1,234.5" and "12" are, "22,5", "1,2345" and ",5" are not.
bool ThousandsSeparatorsPlaced(std::string_view text);

// 0 for Null, Empty, "", Booleans, dates and values that are not numeric in
// the locale; otherwise the leading number of the value's text with "." as
// decimal mark ("1,234" gives 1). Never fails.
double NumberOrZero(const Variant& value);
// The same for a text, without building a value.
double NumberOrZero(std::string_view text);
double NumberOrZero(const std::string& text);
double NumberOrZero(const char* text);
// 0 for Null or ""; otherwise the locale conversion (a date its serial, True
// -1). A text that does not convert fails with 13 in the caller.
double ValueOrZero(const Variant& value);
// False for Null or ""; otherwise whether the value is not 0. Texts are read
// as numbers, or as "True"/"False"; anything else fails with 13.
bool BooleanOrFalse(const Variant& value);

}  // namespace terva
