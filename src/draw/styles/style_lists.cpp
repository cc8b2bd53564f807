/*
 * Fills list boxes and a grid column with entries from the shared plot style table, and keeps a
 * second table that assigns a style number to each pair of kind and row. The list fillers rebuild
 * their target from scratch and store the style number, not the position, as item data.
 * LoadAssociatedStyles must run before the row names, row counts and stored assignments are of
 * use; after that, each SetAssociatedStyle call writes the table back to the local settings.
 * Failures while filling or saving end in MStylesErrorReport, while a bad slot raises a subscript
 * error to the caller.
 */
#include "draw/styles/style_lists.h"

#include <vector>

#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "base/text/case_text.h"
#include "base/vb/rgb_colours.h"
#include "base/vb/vb_number.h"
#include "draw/styles/plot_styles.h"
#include "runtime/controls/list_routines.h"
#include "runtime/controls/unbound_grid.h"
#include "runtime/settings/settings.h"

namespace terva {

namespace {

constexpr std::string_view kAssociatedSection = "AssociatedStyles";

// Reads the list one character at a time, so every type must be a single digit: "7,1,3" gives 7,
// 1, 3, but a type 10 would come out as 1 and 0. The order of the digits becomes the order of the
// groups in the lists.
std::vector<int> TypesOf(std::string_view kind) {
    std::vector<int> types;
    const std::string list = StyleTypeList(kind);
    for (char c : list) {
        if (c >= '0' && c <= '9') types.push_back(c - '0');
    }
    return types;
}

// These strings are the keys of values already stored, such as "Associated1_DataRow22"; changing
// the format would orphan saved assignments.
std::string Key(int kind, int row) { return "Associated" + std::to_string(kind) + "_DataRow" + std::to_string(row); }

void CheckSlot(int kind, int row) {
    if (kind < 0 || kind >= kAssociatedKinds || row < 0 || row >= kAssociatedRows) Raise(vberr::Subscript);
}

}  // namespace

// Any kind not named here, the empty string included, gets all eight types.
std::string StyleTypeList(std::string_view kind) {
    if (kind == "time" || kind == "1") return "7,1,3,4,5,6";
    if (kind == "axis") return "0";
    return "7,2,1,3,4,5,6,0";
}

// Scans the whole table once per type, so entries are grouped in type order and ascend by style
// number within a group.
void LoadNamesOD(IListControl& list, std::string_view kind) {
    try {
        list.SetBackColor(StandardBackColour);
        list.SetDroppedWidth(220);
        list.Clear();
        list.SetItemData(list.AddItem("[none]"), 0);
        MPlotStyles& styles = PlotStyles();
        for (int type : TypesOf(kind)) {
            bool headed = false;
            for (int n = 1; n <= styles.NumStyles; ++n) {
                if (styles.Style(n).Type != type) continue;
                // The heading waits for the first match, so a type without styles leaves no empty
                // group.
                if (!headed) {
                    const int heading = list.AddItem(UpperAscii(MPlotStyles::StyleTypeName(type)));
                    // -1 tells a heading apart from "[none]" (0) and from style numbers, which
                    // start at 1.
                    list.SetItemData(heading, -1);
                    list.SetItemForeColor(heading, RGB(255, 255, 255));
                    list.SetItemBackColor(heading, RGB(0, 128, 128));
                    list.SetItemHeader(heading, true);
                    headed = true;
                }
                const int item = list.AddItem(styles.StyleDisplayName(n));
                list.SetItemData(item, n);
                list.SetItemIndent(item, 5);
            }
        }
    } catch (...) {
        MStylesErrorReport("LoadNamesOD");
    }
}

void StylesLoadGridCombo(IGridValueLists& grid, int column) {
    try {
        IGridValueItems& items = grid.ValueItems(column);
        items.Clear();
        MPlotStyles& styles = PlotStyles();
        Variant last;
        for (int type : TypesOf("time")) {
            bool headed = false;
            for (int n = 1; n <= styles.NumStyles; ++n) {
                if (styles.Style(n).Type != type) continue;
                if (!headed) {
                    // A heading carries the value of the item above it: if the previous group
                    // ended with style 9, this one has 9 too. The very first heading has an empty
                    // Variant.
                    items.Add(last, "Type: " + UpperAscii(MPlotStyles::StyleTypeName(type)));
                    headed = true;
                }
                last = Variant(n);
                items.Add(last, " " + styles.StyleDisplayName(n));
            }
        }
        items.SetTranslate(true);
    } catch (...) {
        MStylesErrorReport("StylesLoadGridCombo");
    }
}

void LoadAxesNames(IListControl& list) {
    try {
        // Read before Clear, which drops the selection; it is restored below by style number, so a
        // changed label or position doesn't matter.
        const std::int32_t chosen = Get_Value(list);
        list.Clear();
        list.SetBackColor(StandardBackColour);
        list.SetItemData(list.AddItem("[none]"), 0);
        MPlotStyles& styles = PlotStyles();
        for (int n = 1; n <= styles.NumStyles; ++n) {
            if (styles.Style(n).Type == StyleAxis) list.SetItemData(list.AddItem(styles.Style(n).Label), n);
        }
        if (chosen > 0) SetValue(list, Variant(chosen));
    } catch (...) {
        MStylesErrorReport("LoadAxesNames()");
    }
}

AssociatedStyleTables& AssociatedStyleTable() { return Program().Object<AssociatedStyleTables>(); }

// Resets the table, then sets names and counts before reading settings, because the counts bound
// the reading loop. Rows without a name, such as 1 to 4 of kind 1, are still loaded and saved.
void LoadAssociatedStyles() {
    AssociatedStyleTables& t = AssociatedStyleTable();
    t = AssociatedStyleTables{};
    // Rows 5 to 20 become Depth1 to Depth16.
    for (int row = 5; row <= 20; ++row) t.rowName[1][row] = "Depth" + std::to_string(row - 4);
    t.rowName[1][22] = "RootZone1";
    t.rowName[1][23] = "RootZone2";
    t.rowName[1][24] = "RootZone3";
    t.rowName[1][25] = "Deficit";
    t.rowName[1][26] = "ProbeDWU";
    t.rowName[1][27] = "EstDWU";
    for (int row = 28; row <= 43; ++row) t.rowName[1][row] = "Key" + std::to_string(row - 27);
    t.rowCount[1] = 43;
    t.rowCount[3] = 43;
    t.rowCount[0] = 43;
    t.rowName[2][1] = "Full";
    t.rowName[2][2] = "Refill";
    t.rowName[2][3] = "PWP";
    t.rowName[2][4] = "Full-Refill";
    t.rowCount[2] = 7;
    for (int kind = 0; kind < kAssociatedKinds; ++kind) {
        for (int row = 1; row <= t.rowCount[kind]; ++row) {
            // Only row 22 of kind 1, RootZone1, starts with a style when nothing is stored.
            const char* fallback = kind == 1 && row == 22 ? "72" : "0";
            const double value =
                RoundHalfEven(GetLocalSettingNumber(kAssociatedSection, Key(kind, row), Variant(fallback)));
            // A stored number beyond 16 bits names no style.
            t.style[kind][row] = value >= -32768 && value <= 32767 ? static_cast<std::int16_t>(value) : 0;
        }
    }
}

// Leaves style untouched when it returns false, so a caller can preset a default. Zero and
// negative entries count as unassigned.
bool GetAssociatedStyle(std::int16_t& style, int kind, int row) {
    CheckSlot(kind, row);
    const std::int16_t stored = AssociatedStyleTable().style[kind][row];
    if (stored <= 0) return false;
    style = stored;
    return true;
}

// Returns the stored number as it is, zero or negative included.
std::int16_t AssociatedStyle(int kind, int row) {
    CheckSlot(kind, row);
    return AssociatedStyleTable().style[kind][row];
}

void SetAssociatedStyle(int kind, int row, std::int16_t style) {
    CheckSlot(kind, row);
    AssociatedStyleTable().style[kind][row] = style;
    SaveAssociatedStyles();
}

void SaveAssociatedStyles() {
    try {
        // One rewrite of the settings file for all the keys.
        SettingsWriteBatch batch;
        const AssociatedStyleTables& t = AssociatedStyleTable();
        for (int kind = 0; kind < kAssociatedKinds; ++kind) {
            for (int row = 1; row <= t.rowCount[kind]; ++row) {
                SaveLocalSetting(kAssociatedSection, Key(kind, row), Variant(std::to_string(t.style[kind][row])));
            }
        }
    } catch (...) {
        MStylesErrorReport("SaveAssociatedStyles");
    }
}

void LoadAssociatedRowsDropdown(IListControl& combo, int index) {
    try {
        // Every index other than 2 shows the rows of kind 1.
        const int kind = index == 2 ? 2 : 1;
        const AssociatedStyleTables& t = AssociatedStyleTable();
        combo.SetBackColor(StandardBackColour);
        combo.Clear();
        for (int row = 1; row <= t.rowCount[kind]; ++row) {
            // The item data is the table row, so skipping nameless rows shifts nothing: Depth1
            // comes first but carries 5.
            if (!t.rowName[kind][row].empty()) combo.SetItemData(combo.AddItem(t.rowName[kind][row]), row);
        }
    } catch (...) {
        MStylesErrorReport("LoadAssociatedRowsDropdown");
    }
}

void LoadAssociatedStyleDropdown(IListControl& combo, int index) {
    try {
        combo.SetBackColor(StandardBackColour);
        combo.Clear();
        combo.SetItemData(combo.AddItem("[no change]"), 0);
        MPlotStyles& styles = PlotStyles();
        for (int n = 1; n <= styles.NumStyles; ++n) {
            const int type = styles.Style(n).Type;
            // Index 2 takes depth styles alone; the others take everything except axis, depth and
            // miscellaneous styles.
            const bool fits =
                index == 2 ? type == StyleDepth : type != StyleAxis && type != StyleDepth && type != StyleMiscellaneous;
            if (fits) combo.SetItemData(combo.AddItem(styles.StyleDisplayName(n)), n);
        }
    } catch (...) {
        MStylesErrorReport("LoadAssociatedStyleDropdown");
    }
}

}  // namespace terva
