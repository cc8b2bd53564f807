#pragma once
// Style lists that group the styles by type the same way in every window, and
// the associated styles: the style each row of an associated site's data is
// drawn in over the current site's graph (local settings section
// "AssociatedStyles").
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace terva {

class IListControl;
class IGridValueLists;

// The comma list of types a kind of list offers: "time" or "1" the series
// types, "axis" the axis styles, anything else every type.
std::string StyleTypeList(std::string_view kind);

// The owner-drawn list: "[none]" (0), then per type a heading (item data -1)
// over its styles (display name, the style number).
void LoadNamesOD(IListControl& list, std::string_view kind);
// The value list of a grid column: the series styles under "Type: " headings.
// The list is emptied first, so each style is offered once.
void StylesLoadGridCombo(IGridValueLists& grid, int column);
// "[none]" and the axis styles by their Label, keeping the choice.
void LoadAxesNames(IListControl& list);

// Kinds of associated data: 0 weather, 1 last year's time graphs, 2 depth
// graphs, 3 associated.
inline constexpr int kAssociatedKinds = 4;
inline constexpr int kAssociatedRows = 51;

struct AssociatedStyleTables {
    std::array<std::array<std::int16_t, kAssociatedRows>, kAssociatedKinds> style{};
    std::array<std::array<std::string, kAssociatedRows>, kAssociatedKinds> rowName{};
    std::array<std::int16_t, kAssociatedKinds> rowCount{};
};
AssociatedStyleTables& AssociatedStyleTable();

// The row names and counts, then the styles from the local settings: a step
// of the style start-up.
void LoadAssociatedStyles();
// True with the style when the table holds one above 0 for the kind and row;
// otherwise the style is left as it was.
bool GetAssociatedStyle(std::int16_t& style, int kind, int row);
// The stored number, 0 when unset; a kind or row outside the table: VbError 9.
std::int16_t AssociatedStyle(int kind, int row);
// Stores the style and writes every key of the section.
void SetAssociatedStyle(int kind, int row, std::int16_t style);
void SaveAssociatedStyles();
// The combo of the slot with that index (2 depth graphs, else time graphs):
// its rows by name with the row number as item data.
void LoadAssociatedRowsDropdown(IListControl& combo, int index);
// "[no change]" (0), then the styles that fit the slot.
void LoadAssociatedStyleDropdown(IListControl& combo, int index);

}  // namespace terva
