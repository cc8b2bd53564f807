#pragma once
// The small coded choices that layouts, reports, exports and readings files
// name by words: readings column types, text alignment, label orientation
// around a point and which sites a report covers. Alignment and orientation
// are built in; the column-type names are language texts 290 to 326 (text ID
// = code + 300).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/vb/variant.h"

namespace terva {

class IListControl;

// Names indexed from a lowest code upward.
struct CodeNameTable {
    int low = 0;
    std::vector<std::string> names;

    int High() const { return low + static_cast<int>(names.size()) - 1; }
    bool Has(int code) const { return code >= low && code <= High(); }
    const std::string& Name(int code) const { return names[static_cast<std::size_t>(code - low)]; }
    std::string& Name(int code) { return names[static_cast<std::size_t>(code - low)]; }
};

// The program-wide tables (ProgramObjects::Codes()): empty names until
// loaded.
struct CodeTables {
    CodeNameTable alignment{0, std::vector<std::string>(21)};
    CodeNameTable orientation{-8, std::vector<std::string>(17)};
    CodeNameTable columnTypes{-20, std::vector<std::string>(51)};
};

bool LoadAlignCodes();
bool LoadOrientationCodes();
// Names the column types -10 to 26 from the language; a code whose text the
// language lacks keeps the name it had. The second form takes the texts by
// ID from the given source.
bool LoadColumnTypes();
bool LoadColumnTypes(const std::function<std::string(long)>& languageText);

// Lookups; none fails.
// The name of 0 to 20 ("" for 6 to 20); any other code as text.
std::string AlignCodeName(int code);
// "LEFT", "RIGHT", "CENTRE", "LEFTWRAP", "CENTREWRAP", "RIGHTWRAP" for 0 to
// 5; "LEFT" for any other code.
std::string AlignCodeKeyword(int code);
// "" -> 0; a number -> the nearest whole number; one letter -> the first
// name starting with it; a longer text -> the name it equals (any case);
// else 0. A number beyond 16 bits is reported and gives 0.
std::int16_t FindAlignCode(std::string_view text);
std::string OrientationCodeName(int code);
std::int16_t FindOrientationCode(std::string_view text);
// A number -> the nearest whole number; else the lowest code whose name
// equals the text (any case); else 0. A number beyond 16 bits is reported
// and gives 0.
std::int16_t GetCode(std::string_view text, const CodeNameTable& table);
// "?null?" for Null; else the name of the nearest whole number of the
// value's leading number ("" for unnamed slots), or that number as text
// outside -20 to 30.
std::string ColumnTypeName(const Variant& value);
// The first code from -20 up whose name equals the text (any case); -1 when
// none.
std::int16_t ColumnTypeFromName(std::string_view text);
// "ALL" 0, "SELECTED" 1, "CURRENT" 2, "GROUP" 3, "FARM" 4 (any case); any
// other text the nearest whole number of its leading number. A number beyond
// 16 bits is reported and gives 0.
std::int16_t SiteSelectionCode(std::string_view text);

// Choosers: each clears the control first; item data is the code.
void AlignmentsLoadList(IListControl& control);
void VerticalAlignLoadCombo(IListControl& control);
// The named column types above 0.
void ColumnTypesLoadCombo(IListControl& combo);
// All 17 orientations.
void AlignCodesLoadCombo(IListControl& combo);

}  // namespace terva
