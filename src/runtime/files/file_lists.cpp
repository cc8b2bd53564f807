#include "runtime/files/file_lists.h"
#include "base/text/split_text.h"
#include "base/text/wildcard.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <limits>
#include <string>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/line_parsing.h"
#include "base/text/text_helpers.h"
#include "base/vb/rgb_colours.h"
#include "base/vb/variant.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_number.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/controls/progress.h"
#include "runtime/files/file_ops.h"

namespace terva {

namespace fs = std::filesystem;

namespace {

double LocalSerial(fs::file_time_type written) {
    const auto system = std::chrono::file_clock::to_sys(written);
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::system_clock::duration>(system));
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return 0;
    return DateSerial(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
           TimeSerial(local.tm_hour, local.tm_min, local.tm_sec);
}

enum class Listing { Files, Folders };

// The entries of a folder matching a pattern, in name order. A folder that
// cannot be read lists nothing, as the platform's search finds nothing there.
std::vector<FileEntry> ListFolder(const std::string& folder, std::string_view pattern, Listing kind) {
    std::vector<FileEntry> entries;
    std::error_code ec;
    fs::directory_iterator it(NativePath(folder), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.' || !WildcardMatch(pattern, name)) continue;
        std::error_code statusError;
        const bool isFolder = it->is_directory(statusError);
        if (statusError) continue;
        if (kind == Listing::Folders) {
            if (!isFolder) continue;
        } else if (isFolder || !it->is_regular_file(statusError)) {
            continue;
        }
        FileEntry entry;
        entry.Name = name;
        if (kind == Listing::Folders) entry.Folder = folder;
        const auto written = it->last_write_time(statusError);
        if (!statusError) entry.Modified = LocalSerial(written);
        if (!isFolder) {
            const auto size = it->file_size(statusError);
            if (!statusError) {
                entry.Size = static_cast<std::int32_t>(std::min<std::uintmax_t>(
                    size, static_cast<std::uintmax_t>(std::numeric_limits<std::int32_t>::max())));
            }
        }
        entries.push_back(std::move(entry));
    }
    std::sort(entries.begin(), entries.end(), [](const FileEntry& a, const FileEntry& b) { return a.Name < b.Name; });
    return entries;
}

bool OutOfOrder(const FileEntry& a, const FileEntry& b, int order) {
    switch (order) {
        case SortNameAscending: return a.Name > b.Name;
        case SortNameDescending: return a.Name < b.Name;
        case SortOldestFirst: return a.Modified > b.Modified;
        case SortNewestFirst: return a.Modified < b.Modified;
        case SortSmallestFirst: return a.Size > b.Size;
        case SortLargestFirst: return a.Size < b.Size;
        default: return false;
    }
}

int HalfGap(double value) { return static_cast<int>(RoundHalfEven(value / 2)); }

void ClearWithBackColour(IListControl& control) {
    control.Clear();
    control.SetBackColor(StandardBackColour);
}

bool IsLink(const std::string& folder) {
    std::error_code ec;
    return fs::is_symlink(NativePath(WithoutTrailingSlash(folder)), ec);
}

}  // namespace

void SortFileEntries(std::vector<FileEntry>& entries, int count, int order) {
    if (count < 0 || static_cast<std::size_t>(count) > entries.size()) Raise(vberr::Subscript);
    if (order < SortNameAscending || order > SortLargestFirst) return;
    for (int gap = HalfGap(count); gap > 0; gap = HalfGap(gap)) {
        bool swapped = true;
        while (swapped) {
            swapped = false;
            for (int i = 0; i + gap < count; ++i) {
                auto& a = entries[static_cast<std::size_t>(i)];
                auto& b = entries[static_cast<std::size_t>(i + gap)];
                if (OutOfOrder(a, b, order)) {
                    std::swap(a, b);
                    swapped = true;
                }
            }
        }
    }
}

void LoadComboWithFiles(IListControl& a_Combo, std::string_view as_FixedItems, std::string_view as_Patterns,
                        bool ab_ShowExtension, int ai_FolderKind) {
    try {
        const std::string folder = WithTrailingSlash(FolderByKind(ai_FolderKind));
        const std::string remembered = a_Combo.Text();
        ClearWithBackColour(a_Combo);
        if (!as_FixedItems.empty()) {
            for (const std::string& item : Split(as_FixedItems, ',')) a_Combo.AddItem(item);
        }
        const bool dropDownList = a_Combo.Kind() == ListKind::ComboBox && a_Combo.Style() == 2;
        for (std::string pattern : Split(as_Patterns, ';')) {
            if (pattern.empty()) continue;
            if (pattern.find('.') == std::string::npos) pattern = "*." + pattern;
            for (const FileEntry& file : ListFolder(folder, pattern, Listing::Files)) {
                const int index = a_Combo.AddItem(ab_ShowExtension ? file.Name : FileNameWithoutExtension(file.Name));
                if (dropDownList && file.Name == remembered) a_Combo.SetListIndex(index);
            }
        }
        if (a_Combo.Kind() == ListKind::ComboBox && a_Combo.Style() == 0) a_Combo.SetText(remembered);
    } catch (...) {
        FileStuffErrorReport("LoadComboWithFiles()");
    }
}

std::vector<std::string> FileNamesMatching(std::string_view as_Folder, std::string_view as_Pattern) {
    std::vector<std::string> names;
    for (auto& entry : ListFolder(WithTrailingSlash(as_Folder), as_Pattern, Listing::Files)) {
        names.push_back(std::move(entry.Name));
    }
    return names;
}

void LoadComboWithFilesSorted(IListControl& a_Control, std::string_view as_Patterns, std::string_view as_Folder,
                              int ai_SortOrder) {
    try {
        if (as_Folder.empty() || as_Patterns.empty()) {
            ClearWithBackColour(a_Control);
            return;
        }
        CMousePointer hourglass;
        hourglass.MousePointer(vbHourglass);
        const std::string folder = WithTrailingSlash(as_Folder);
        std::vector<FileEntry> entries;
        for (std::string pattern : Split(as_Patterns, ';')) {
            if (pattern.empty()) continue;
            if (pattern.find('*') == std::string::npos) pattern = "*." + pattern;
            for (FileEntry& file : ListFolder(folder, pattern, Listing::Files)) entries.push_back(std::move(file));
        }
        SortFileEntries(entries, static_cast<int>(entries.size()), ai_SortOrder);
        ClearWithBackColour(a_Control);
        for (const FileEntry& file : entries) a_Control.AddItem(file.Name);
    } catch (...) {
        FileStuffErrorReport("LoadComboWithFilesSorted()");
    }
}

void LoadControlWithFolders(IListControl& a_Control, std::string_view as_Folder, int ai_SortOrder,
                            std::string_view as_Patterns, bool ab_Recurse) {
    try {
        CMousePointer hourglass;
        hourglass.MousePointer(vbHourglass);
        const std::string remembered = a_Control.Text();
        ClearWithBackColour(a_Control);
        AddSubFolders(a_Control, as_Folder, ai_SortOrder, as_Patterns, ab_Recurse);
        Set_TextValue(a_Control, remembered);
    } catch (...) {
        FileStuffErrorReport("LoadControlWithFolders");
    }
}

namespace {

void AddFolderTree(IListControl& a_Control, std::string_view as_Folder, int ai_SortOrder, std::string_view as_Patterns,
                   bool ab_Recurse, bool ab_Top) {
    const std::string base = WithTrailingSlash(as_Folder);
    if (ab_Recurse) a_Control.AddItem(as_Folder);
    // A link to a folder could lead back up the tree: below the top it is
    // listed, not entered.
    if (ab_Recurse && !ab_Top && IsLink(base)) return;
    std::vector<FileEntry> entries;
    for (const std::string& pattern : Split(as_Patterns, ';')) {
        if (pattern.empty()) continue;
        for (FileEntry& folder : ListFolder(base, pattern, Listing::Folders)) entries.push_back(std::move(folder));
    }
    if (!entries.empty()) SortFileEntries(entries, static_cast<int>(entries.size()), ai_SortOrder);
    for (const FileEntry& folder : entries) {
        if (ab_Recurse) {
            AddFolderTree(a_Control, base + folder.Name, ai_SortOrder, as_Patterns, true, false);
        } else {
            a_Control.AddItem(base + folder.Name);
        }
    }
}

}  // namespace

void AddSubFolders(IListControl& a_Control, std::string_view as_Folder, int ai_SortOrder, std::string_view as_Patterns,
                   bool ab_Recurse) {
    AddFolderTree(a_Control, as_Folder, ai_SortOrder, as_Patterns, ab_Recurse, true);
}

void LoadComboWithLogFiles(IListControl& a_Combo, std::int16_t ai_LogType) {
    LoadComboWithFiles(a_Combo, "", LogTypeName(ai_LogType) + "*.log", true, FolderShared);
}

bool IsFileName(std::string_view as_Text) {
    try {
        if (as_Text.size() < 3) return false;
        if (as_Text.find('.') == std::string_view::npos) return false;
        if (ContainsCharacter(as_Text, ",~@~=~+~-~/~*~(~)", "~") != 0) return false;
        return StartsWithNonNumeric(as_Text);
    } catch (...) {
        FileStuffErrorReport("IsFileName|" + std::string(as_Text) + "|");
        return false;
    }
}

std::int32_t NonNegative(std::int32_t al_Number) { return al_Number < 0 ? 0 : al_Number; }

void ReformatCPNDate(std::string& as_Line) {
    try {
        FieldArray fields(10);
        int count = 0;
        Parse(as_Line, ',', fields, count);
        if (count > 0) {
            int part[5] = {};
            for (int i = 0; i < 5; ++i) {
                const std::size_t field = static_cast<std::size_t>(4 + i);
                if (field >= fields.size() || static_cast<int>(field) > count) Raise(vberr::TypeMismatch);
                part[i] = CInt(CDbl(Variant(fields[field])));
            }
            const int year = part[0] + (part[0] >= 80 ? 1900 : 2000);
            const double when = DateSerial(year, part[1], part[2]) + TimeSerial(part[3], part[4], 0);
            std::string line = fields[2] + "," + StrText(when);
            for (int i = 9; i <= count; ++i) line += "," + fields[static_cast<std::size_t>(i)];
            as_Line = std::move(line);
        }
        RemoveQuotes(as_Line);
    } catch (...) {
        MiscErrorReport("ReformatCPNDate: " + as_Line);
    }
}

}  // namespace terva
