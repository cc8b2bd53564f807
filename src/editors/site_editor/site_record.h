#pragma once
// The site editor's record format without its window: the packed lists of a
// SITES record (Zones, Depths, Horizons, KEYS), the option characters the
// editor shows as controls, the irrigation quantities, the readings-table
// name rule and the critical-date moves. The window and its tests share them.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/vb/variant.h"

namespace terva::site_editor {

inline constexpr int kMaxDepths = 16;
inline constexpr int kMaxKeys = 16;
inline constexpr int kMaxZones = 3;

// The number of a number, date or number text; 0 for anything else.
double ValueOf(const Variant& value);

// A root zone as stored: "top-bottom" ("-", ":" or a blank between); an item
// without a separator is 0 to 70. The lists' figures are written with a
// decimal point under every language, as their other readers take them.
struct ZoneRange {
    double top = 0;
    double bottom = 70;
};
std::vector<ZoneRange> ParseZones(std::string_view text);
// Three items, each top "-" bottom of its pair (a missing value as 0).
std::string ZonesText(const std::array<Variant, 6>& tops_then_bottoms);

// Depth k of the text (from 1): its number when above 0, else Null.
std::vector<Variant> ParseDepths(std::string_view text);
// Always 16 items, an empty value as an empty item.
std::string DepthsText(const std::array<Variant, kMaxDepths>& depths);

struct KeyRow {
    std::string name;
    std::string format;
    std::string formula;
};
std::vector<KeyRow> ParseKeys(std::string_view text);
// Always 16 items of formula ":" name ":" format.
std::string KeysText(const std::array<KeyRow, kMaxKeys>& rows);
// A part that would split its item or the list when read back; "" when none.
std::string KeyRowProblem(int row, const KeyRow& key);

// Option n (from 1) of a packed option string, padded with "G" to 70 first.
int OptionAt(std::string_view options, int n);
std::string WithOption(std::string options, int n, int value);

// The three captions of the irrigation quantities: equivalent depth,
// pumping rate and delivery rate, from area (ha), time (days) and volume
// (kL) in standard units. Without a time or an area each caption says so,
// as "Time=0", or "Time = 0" when spaced.
struct Quantities {
    std::string depth;
    std::string pumping;
    std::string delivery;
};
Quantities IrrigationQuantities(double area, double time, double volume, bool spaced = false);

// Why a readings-table name cannot be used ("" when it can): it must be
// letters, digits and "_" and must not name one of the season's own tables.
std::string TableNameProblem(std::string_view name);

// The nine critical dates (season start first): each date but the start
// moved by whole years to the first date on or after the start; Null stays.
std::array<Variant, 9> DatesFromSeasonStart(const std::array<Variant, 9>& dates);

// The caption of critical-date label n (1 to 7) from the crop's text.
std::string CriticalDateCaption(int n, bool cropFound, std::string_view cropText);

// The figure a single-precision field holds, as the shortest decimal that
// reads back as it: -39.7009 as typed, not -39.7009010314941, the digits its
// binary form adds, which would show and go back into the record.
double SingleAsTyped(float value);

}  // namespace terva::site_editor
