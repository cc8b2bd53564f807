#pragma once
// Program-wide colours and the record-type codes of readings tables.
#include <cstdint>

namespace terva {

// A colour with red in the low byte.
constexpr std::int32_t RGB(int r, int g, int b) { return r | (g << 8) | (b << 16); }

inline constexpr std::int32_t StandardBackColour = RGB(255, 251, 240);
inline constexpr std::int32_t HelpBackColour = RGB(255, 255, 224);
inline constexpr std::int32_t AccentColour = RGB(0, 128, 128);
inline constexpr std::int32_t AccentColour2 = RGB(80, 128, 128);
inline constexpr std::int32_t GroupColour = RGB(129, 207, 254);
inline constexpr std::int32_t GroupColour2 = RGB(18, 106, 254);
inline constexpr std::int32_t HighlightColour = RGB(241, 151, 159);
inline constexpr std::int32_t ListBackColour = RGB(192, 220, 192);

// TYPE of the records of a readings table: the negative ones are fixed
// records, 0 and above readings and gains.
enum ReadingType : int {
    TypeRefill = -5,
    TypeFull = -6,
    TypePWP = -7,
    TypeStyles = -8,
    TypeScaleMax = -10,
    TypeSelected = -13,
    TypeScaleMin = -15,
    TypeGraphType = -19,
    TypeFirstReading = 0,
    TypeProbe = 1,
    TypeIrrigation = 2,
    TypeRain = 3,
    TypeKeydata = 12,
    TypeEstimate = 14,
    TypeProbe17 = 17,
    TypeProbe18 = 18,
    TypeProbe25 = 25,
    TypeFlood = 26,
};

// The missing value also as a single-precision number, for value fields of that type.
inline constexpr float MissingValueSingle = -32000.0f;

}  // namespace terva
