#pragma once
// Lists and combo boxes filled with the files or folders of a folder, sorted
// or as listed; telling a file name from a formula; and small routines: a
// number clamped at zero, the date fields of CPN probe lines, column-type
// tests.
//
// Listings hold plain files or folders whose names match a pattern (* and ?,
// letter case ignored, "*.*" matches every name); names starting with "."
// are hidden and never listed. Within one pattern the files come in name
// order. A folder that cannot be read lists nothing.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/vb/rgb_colours.h"

namespace terva {

class IListControl;

struct FileEntry {
    std::string Name;       // without folder
    std::string Folder;     // the listed folder with its separator (folder listings only)
    double Modified = 0;    // local date-time of the last write
    std::int32_t Size = 0;  // bytes; 2^31 - 1 for larger files
};

// Sort orders of SortFileEntries; any other value keeps the listing order.
enum FileSortOrder : int {
    SortNameAscending = 0,
    SortNameDescending = 1,
    SortOldestFirst = 2,
    SortNewestFirst = 3,
    SortSmallestFirst = 4,
    SortLargestFirst = 5,
};

// Sorts the first count entries (names by character code, so upper case
// before lower case). A count beyond the entries fails with 9.
void SortFileEntries(std::vector<FileEntry>& entries, int count, int order);

// Refills a combo: the fixed items (split at ","), then the files of the base
// folder of the folder kind matching the patterns (split at ";"; a pattern
// without "." is an extension), shown with or without extension. A drop-down
// list gets back the file whose full name was its text; a drop-down combo
// gets its text back.
void LoadComboWithFiles(IListControl& a_Combo, std::string_view as_FixedItems, std::string_view as_Patterns,
                        bool ab_ShowExtension, int ai_FolderKind);
// The names of the folder's plain files matching the pattern, in name order.
std::vector<std::string> FileNamesMatching(std::string_view as_Folder, std::string_view as_Pattern);
// Refills a list or combo with the names of the folder's files matching the
// patterns (a pattern without "*" is an extension), sorted. An empty folder
// or patterns text leaves the control empty.
void LoadComboWithFilesSorted(IListControl& a_Control, std::string_view as_Patterns, std::string_view as_Folder,
                              int ai_SortOrder);
// Refills a list or combo with the sub-folders of a folder (or the whole tree
// when recurse) and selects the previous text again.
void LoadControlWithFolders(IListControl& a_Control, std::string_view as_Folder, int ai_SortOrder,
                            std::string_view as_Patterns, bool ab_Recurse);
// Adds the sub-folders matching the patterns as folder + name, sorted; with
// recurse the folder itself first and then each sub-folder's tree, in
// pre-order. Folders reached through links are added but not entered.
void AddSubFolders(IListControl& a_Control, std::string_view as_Folder, int ai_SortOrder, std::string_view as_Patterns,
                   bool ab_Recurse);
// The log files of a log type (LogTypeName + "*.log") in the shared folder.
void LoadComboWithLogFiles(IListControl& a_Combo, std::int16_t ai_LogType);

// A file name rather than a formula: three characters or more, a ".", none
// of , @ = + - / * ( ) and not starting with "#", "@" or a digit.
bool IsFileName(std::string_view as_Text);

// 0 for a negative number, else the number.
std::int32_t NonNegative(std::int32_t al_Number);
// Rewrites a CPN probe line in place: field 2, the date-time of fields 4 to 8
// (year, month, day, hour, minute; a year below 80 is 20xx, else 19xx) as a
// number, then fields 9 on; double quotes removed. Errors are reported and
// leave the line as it was.
void ReformatCPNDate(std::string& as_Line);

// Column-type tests; inline, as the update pass asks them at every column.
inline bool IsProbeColumnType(std::int16_t ai_Type) { return ai_Type == TypeProbe; }
inline bool IsGainColumnType(std::int16_t ai_Type) {
    return ai_Type == TypeIrrigation || ai_Type == TypeRain || ai_Type == TypeFlood;
}
inline bool IsProbeOrType25(std::int16_t ai_Type) { return ai_Type == TypeProbe || ai_Type == TypeProbe25; }
inline bool IsType20To23(std::int16_t ai_Type) { return ai_Type >= 20 && ai_Type <= 23; }
inline bool IsProbeLikeColumnType(std::int16_t ai_Type) {
    return ai_Type == TypeProbe || ai_Type == TypeProbe17 || ai_Type == TypeProbe18 || ai_Type == TypeProbe25 ||
           IsType20To23(ai_Type);
}

}  // namespace terva
