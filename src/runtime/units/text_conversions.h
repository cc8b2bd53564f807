#pragma once
// Small shared routines: line-break and separator conversions for settings,
// e-mail, SMS and web texts; padded hexadecimal; depth ranges such as
// "10-30" in the user's depth unit; spell checking of free texts; and, for
// the GPS and map windows, degree lengths, random scatter and a program-wide
// accumulator of coordinates.
#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "base/vb/variant.h"

namespace terva {

class ISpellChecker;
class ISpellDialog;

// Coordinates accumulated since the last reset; index 0 longitude, 1
// latitude. Sums are kept relative to the whole degrees of the first pair.
struct GpsAccumulator {
    std::int32_t count = 0;
    std::array<std::int32_t, 2> base{};
    std::array<double, 2> sum{};
    std::array<double, 2> minimum{999, 999};
    std::array<double, 2> maximum{-999, -999};
};

// The module's program-wide state.
struct ChecksState {
    ChecksState();
    ~ChecksState();
    GpsAccumulator gps;
    std::unique_ptr<ISpellChecker> speller;
    std::unique_ptr<ISpellDialog> spellDialog;
    std::mt19937 random;
};

// Conversions; each replaces every occurrence.
std::string CommaToSemicolon(std::string_view as_Text);
std::string CRLFToBar(std::string_view as_Text);
std::string BarToCRLF(std::string_view as_Text);
// "|", CR LF, CR and LF each become "<br>".
std::string BarsAndNewLinesToBR(std::string_view as_Text);
// CR LF, CR and LF each become "<br>".
std::string NewLinesToBR(std::string_view as_Text);
// The last width characters of width zeros and the upper-case hexadecimal
// of the value rounded to a 32-bit number (two's complement when negative):
// HexPadded(255, 4) is "00FF". A value beyond 32 bits fails with 6, a text
// that is not a number with 13, a negative width with 5.
std::string HexPadded(const Variant& av_Value, std::int16_t ai_Width);

// Depth ranges: top, a separator ("-", ":" or a blank) and bottom. Only the
// first separator counts, and never one in the last character.
// The position (from 1) of the first of the characters in the text from the
// start position up to but not including the last character; 0 when none.
// The start is left where the search stopped. A start below 1 fails with 5.
int FindFirstOf(int& ai_Start, std::string_view as_Text, std::string_view as_Characters);
// True when the text has a separator; "30" gives top 0 and bottom 30. With
// to standard both are converted from the user's depth unit to centimetres.
bool ParseDepthRange(std::string_view as_Text, double& ad_Top, double& ad_Bottom, bool ab_ToStandard);
// The two numbers joined by "-", converted first when to standard.
std::string FormatDepthRange(const Variant& av_Top, const Variant& av_Bottom, bool ab_ToStandard);
// "10-30 cm": both values in the user's depth unit with its places, the unit
// label after the bottom when asked for; "" without a separator.
std::string FormatDepthLabel(std::string_view as_Text, bool ab_WithUnits);

// A typed figure kept in a unit's standard form (mm, cm) and shown in the
// user's units: 350 mm shows "13.78" in inches. A formula or a date is its
// own text either way. The stored text back from what is shown is the stored
// one itself while it still shows, so an end left alone never drifts.
std::string ShownFigureText(std::int16_t code, const std::string& stored);
std::string StoredFigureText(std::int16_t code, const std::string& shown, const std::string& storedBefore);

// The text as the user corrected it in the spelling window. A text without
// misspelt words comes back at once; a cancelled window gives it unchanged.
// Failures (no dictionary, no spelling window) are reported as "SpellCheck:"
// + text and give the text unchanged, so the caller never loses it.
std::string SpellCheck(std::string_view as_Text);
// The spelling window of this run; none until the windows set one.
void SetSpellDialog(std::unique_ptr<ISpellDialog> dialog);
// The checker of this run; the installed dictionary is opened at first use.
void SetSpellChecker(std::unique_ptr<ISpellChecker> checker);

// Coordinates.
// Kilometres per degree of longitude at the latitude, interpolated in
// 15-degree bands; 111.32 for answers below 30 (high latitudes).
double KmPerDegreeLongitude(double ad_Latitude);
// value + spread * (r - 0.5), r in [0, 1); the spread is in hundredths when
// the third argument is not 0.
double AddRandomVariation(double ad_Value, double ad_Spread, std::int16_t ai_Hundredths);
// Both numbers not 0.
bool IsValidCoordinate(const Variant& av_Longitude, const Variant& av_Latitude);
// Adds a valid pair to the accumulator.
void GPSAccumulate(const Variant& av_Longitude, const Variant& av_Latitude);
// Index 0 longitude, 1 latitude; 0 while nothing is accumulated. Another
// index fails with 9 once pairs are accumulated. Reading the latitude
// average resets the accumulator.
double GPSMinimum(int ai_Index);
double GPSMaximum(int ai_Index);
double GPSAverage(int ai_Index);

}  // namespace terva
