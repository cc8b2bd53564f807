#pragma once
// Small helpers on texts, characters, delimited lists, coded option strings,
// bit flags and the empty cases of variant values. Positions count from 1.
// Selecting a text box's whole text lives with the Qt text boxes.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/vb/variant.h"

namespace terva {

// Coded option strings: each position holds a small number as the byte of
// code number + 71 ("G" is 0). Numbers above 56 give bytes above 127, which
// are not text: callers keep to small numbers.

// 0 for a position of 0 or below; otherwise the string is extended first, so
// reading beyond its end lengthens the caller's text. A position above
// 32767 fails with 6.
int GetCodedNumber(std::string& text, int position);
// Nothing for a position of 0 or below. A number outside -71 to 184 fails
// with 5.
void SetCodedNumber(std::string& text, int position, int number);
// When the text is shorter than the position, "G"s are appended until it is
// the position plus 10 long.
void ExtendCodeString(std::string& text, int position);

// Widths count characters. An empty fill or a negative width fails with 5,
// a width above 32767 with 6.
// The text cut or padded with the fill's first character to exactly n.
std::string PadRight(std::string_view text, int n, std::string_view fill);
// Pads a shorter text to n; a longer one is never cut.
void PadRightInPlace(std::string& text, int n, std::string_view fill);

std::string Quote(std::string_view text);
// A delimited file's field in double quotes, inner quotes doubled (RFC 4180).
std::string CsvQuote(std::string_view text);
// "+.5", "-2.25", "+0": "." decimal and no "0" before the point.
std::string SignedNumberText(double value);
// "" when the password is to be seen, else "*".
std::string PasswordMaskChar(bool show);

// Delimited lists: items compared trimmed of blanks and without letter case.
std::string AddToDelimitedList(std::string_view list, std::string_view item, bool appendAll,
                               std::string_view delimiter);
// The number of the first part that, trimmed, equals the item; 0 when none.
int ListItemPosition(std::string_view list, std::string_view item, std::string_view delimiter);
// 0 for the empty list, else delimiters + 1. Reports a failure and gives 0.
int ListCount(std::string_view list, std::string_view delimiter);

// Character tests; a test of the first character is false for "".
int CountCharacter(std::string_view text, std::string_view character);
// The first position, letter case ignored, of the first character of the set
// (in the set's order) that occurs; found receives it. 0 when none occurs.
int InStrAny(std::string_view text, std::string_view set, std::string& found);
int InStrRevText(std::string_view text, std::string_view search);
// 1 when some part of the list occurs in the text, letter case ignored.
// Reports a failure and gives 0.
int ContainsCharacter(std::string_view text, std::string_view list, std::string_view delimiter);
bool ContainsColon(std::string_view text);
bool StartsWithDigit(std::string_view text);
// True unless empty or starting with one of "#@0123456789".
bool StartsWithNonNumeric(std::string_view text);
// More than two characters, one of them among "@+-*=()".
bool LooksLikeFormula(const Variant& value);
// The same test of a text, without making a Variant of it.
bool TextLooksLikeFormula(std::string_view text);
bool IsPlainNumber(std::string_view text);
// No ".", a leading number other than 0, and the date reader accepts it.
bool IsDateText(std::string_view text);

bool IsNullOrEmpty(const Variant& value);
long ValueLength(const Variant& value);
// The length in characters, doubled when the first character is one a
// double-byte code page would write in two bytes (East Asian wide).
int TextByteLength(std::string_view text);

std::string URLEncode(std::string_view text);
// The five markup characters as entities; a tab or another control
// character but a line end becomes a blank.
std::string XMLEscape(std::string_view text);

// Bit flags: TestBit counts from 0 (n from 0 to 30), AddBit and BitIsSet
// from 1 (n from 1 to 31). Below the range fails with 5, above it with 6.
bool TestBit(std::int16_t value, int n);
bool BitsSet(std::int16_t a, std::int16_t mask);
// Adds 2^(n-1) without looking whether the bit is set; 6 on overflow.
void AddBit(std::int32_t& value, int n);
bool BitIsSet(std::int32_t value, int n);

std::string TextOrEmpty(const Variant& value);
Variant NullIfEmpty(const Variant& value);
void SwapValues(Variant& a, Variant& b);

// 3 for "", 0 when a file is found (wildcards * and ? allowed in the last
// name; names starting with "." are hidden and not found), 2 for a folder,
// 1 otherwise. "\" and "/" both separate folders; a path ending in one names
// the folder itself. Never fails.
int FileCheck(std::string_view path);

}  // namespace terva
