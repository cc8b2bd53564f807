// Layouts and their columns in lists and menus; adding, copying and deleting
// layouts; adding, deleting and moving columns.
#include "layouts/screens.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <utility>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/case_text.h"
#include "base/text/trim_text.h"
#include "base/vb/rgb_colours.h"
#include "layouts/op_codes.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/forms.h"
#include "runtime/files/whole_files.h"
#include "runtime/language/language.h"

namespace terva {

namespace {

// Slot 0 plus ten usable columns, since columns count from 1.
constexpr std::size_t kNewLayoutColumnSlots = 11;
// Added to the one unused slot 0, the first growth gives 11 slots, so layouts 1 to 10 fit before
// the eleventh makes it 21.
constexpr std::size_t kLayoutGrowth = 10;
// The words of a copy's refusals.
constexpr std::int32_t kCannotBeCalledText = 23970;
constexpr std::int32_t kMayNotHoldText = 23971;
constexpr std::int32_t kOrText = 23972;
// This text and the next stand before and after the layout's name in one message, so a translation
// has to read as a sentence with the name between them.
constexpr std::int32_t kLayoutCalledText = 23973;
constexpr std::int32_t kAlreadyText = 23974;
constexpr std::int32_t kLayoutFileText = 23975;
constexpr std::int32_t kNotCopiedOverText = 23976;

// The name goes into the path unchecked. CopyLayout calls IsSafeLayoutName first, because a slash
// in the name would lead to another folder.
std::string LayoutFilePath(std::string_view name) { return ReportsFullPath(std::string(name) + ".spt"); }

}  // namespace

// Works byte by byte. Bytes from 0x80 up pass, so accented letters are allowed, and so is a comma,
// for which CopyLayout changes the separator of the title line.
bool CScreens::IsSafeLayoutName(std::string_view name) {
    if (name.empty() || name.front() == ' ' || name.back() == ' ' || name.front() == '.') return false;
    if (name.find("..") != std::string_view::npos) return false;
    for (char c : name) {
        // Where char is signed, an accented letter is negative and would fail the test below 0x20
        // without this cast.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return false;
        // Besides what a file name cannot hold, this refuses "~", which CopyLayout may use to
        // separate the fields of the title line.
        if (std::string_view("/\\:~'*?\"<>|").find(c) != std::string_view::npos) return false;
    }
    return true;
}

// --- Lists and menus ------------------------------------------------------------

void CScreens::LoadItems(IListControl& control) {
    try {
        if (!LoadAllScreens()) return;
        control.Clear();
        // The columns are those of the layout that is current now; the caller chooses it
        // beforehand.
        const ScreenLayout& layout = Layout();
        for (int j = 1; j <= layout.ColumnCount; ++j) {
            const int index = control.AddItem(ReplaceCRLF(layout.Items[static_cast<std::size_t>(j)].Caption));
            // The column's slot travels with the entry, so a caller finds the column from the item
            // data even if the control puts entries in another order.
            control.SetItemData(index, j);
        }
    } catch (...) {
        ErrorReport("LoadItems");
    }
}

void CScreens::LoadLayoutNames(IListControl& control) {
    try {
        if (!LoadAllScreens()) return;
        const bool combo = control.Kind() != ListKind::ListBox;
        // The text of a combo is taken before Clear and put back after the names are in, so
        // refilling the list does not lose what the user typed or chose.
        const std::string typed = combo ? control.Text() : std::string();
        control.Clear();
        for (int i = 1; i <= layoutCount_; ++i) {
            control.SetItemData(control.AddItem(layouts_[static_cast<std::size_t>(i)].LayoutName), i);
        }
        if (combo) control.SetText(typed);
    } catch (...) {
        ErrorReport("LoadLayoutNames");
    }
}

bool CScreens::LoadNamesMenu(IMenuArray& menu, std::int16_t screenKind, std::string_view currentName) {
    try {
        if (!LoadAllScreens()) return false;
        // Entries are hidden, not unloaded, and used again below. Hiding starts at 2 because a
        // menu must keep at least one visible entry; with no layouts, entry 1 stays as it was.
        for (int i = 2; i <= menu.UBound(); ++i) menu.SetVisible(i, false);
        for (int i = 1; i <= layoutCount_; ++i) {
            const std::string& name = layouts_[static_cast<std::size_t>(i)].LayoutName;
            // Entries are loaded one at a time in rising order, so the array grows without gaps:
            // with UBound 3 and five layouts, 4 and 5 are loaded.
            if (i > menu.UBound()) menu.Load(i);
            menu.SetCaption(i, name);
            menu.SetTag(i, name);
            menu.SetVisible(i, true);
            menu.SetChecked(i, EqualNoCase(name, currentName));
        }
        return true;
    } catch (...) {
        ErrorReport("LoadNamesMenu");
        return false;
    }
}

bool CScreens::LoadColumnsMenu(IMenuArray& menu, std::string_view layoutName) {
    try {
        // Filling the menu also makes the named layout current, and it stays so afterwards. A
        // caller that was working on another layout has to choose that one again.
        if (!LoadAllScreens() || !FindCurrentLayout(layoutName)) return false;
        for (int i = 2; i <= menu.UBound(); ++i) menu.SetVisible(i, false);
        const ScreenLayout& layout = Layout();
        for (int i = 1; i <= layout.ColumnCount; ++i) {
            const LayoutItem& item = layout.Items[static_cast<std::size_t>(i)];
            if (i > menu.UBound()) menu.Load(i);
            menu.SetCaption(i, item.OneLineCaption);
            menu.SetVisible(i, true);
            menu.SetChecked(i, item.ItemActive);
        }
        return true;
    } catch (...) {
        ErrorReport("LoadColumnsMenu");
        return false;
    }
}

// --- Layouts --------------------------------------------------------------------

bool CScreens::AddLayout(std::string_view name) {
    // The new layout is in memory alone, with an empty Filename, and is current and marked as
    // changed.
    try {
        AppendLayout(name);
        return true;
    } catch (...) {
        ErrorReport("AddLayout");
        return false;
    }
}

// Growing the vector moves the layouts, so a reference to a layout taken before this call may no
// longer be valid after it.
ScreenLayout& CScreens::AppendLayout(std::string_view name) {
    if (layoutCount_ >= 32767) Raise(vberr::Overflow, "Overflow: more than 32767 layouts");
    if (layouts_.empty()) layouts_.resize(1);
    ++layoutCount_;
    // The count is raised first, so it is the index of the new slot. With 11 slots, layout 10 fits
    // and layout 11 makes the vector grow.
    if (static_cast<std::size_t>(layoutCount_) >= layouts_.size()) {
        const std::size_t old = layouts_.size();
        layouts_.resize(old + kLayoutGrowth);
        for (std::size_t i = old; i < layouts_.size(); ++i) layouts_[i].Items.resize(kNewLayoutColumnSlots);
    }
    ScreenLayout& layout = layouts_[static_cast<std::size_t>(layoutCount_)];
    // The column vector is taken out before the record is reset, so its storage is used again.
    // Every column in it is then blanked, so nothing of an earlier layout in this slot shows
    // through.
    std::vector<LayoutItem> items = std::move(layout.Items);
    layout = ScreenLayout{};
    items.assign(std::max(items.size(), kNewLayoutColumnSlots), LayoutItem{});
    layout.Items = std::move(items);
    layout.LayoutName.assign(name);
    layout.RowHeight = 2;
    layout.RatesHeight = 6;
    layout.Options[0] = 1;
    layout.Options[1] = 1;
    layout.Colours = kDefaultColours;
    layout.Dirty = true;
    // Counted up before use, so the first key is 1 and 0 remains free to mean no layout.
    layout.Key = ++lastKey_;
    currentLayout_ = layoutCount_;
    return layout;
}

// Splits the line into fields_ as a side effect, replacing the fields of the line split before.
// Callers in this file rely on that to read the title's fields straight after the call.
bool CScreens::IsTitleLine(std::string_view line) {
    SplitLine(line);
    return fields_.size() >= 3 && UpperAscii(Trim(fields_[2])) == "REPORTTITLE";
}

// Finds the layout by its position among the file's titles, then checks the name there. If slots 2
// and 3 share the file with slot 5, the place of slot 5 is 2 and its lines begin at the third
// title. The range is first up to, but not including, last. Raises an error when the file cannot
// be read or the name differs.
void CScreens::FileLinesOfLayout(int slot, std::vector<std::string>& lines, std::size_t& first, std::size_t& last) {
    const ScreenLayout& layout = LayoutRecord(slot);
    // The layout's place among its file's layouts, which were read in order.
    int place = 0;
    for (int i = 1; i < slot; ++i) {
        if (layouts_[static_cast<std::size_t>(i)].Filename == layout.Filename) ++place;
    }
    std::string bytes;
    std::string why;
    const std::string native = NativePath(layout.Filename);
    if (whole_file::ReadRegularFile(native, std::size_t{8} << 20, bytes, why) != whole_file::ReadStatus::Ok) {
        Raise(vberr::PathFileAccess, "Path/File access error: " + native + ": " + why);
    }
    const std::string text = whole_file::DecodeFileText(bytes);
    lines.clear();
    for (std::string_view line : whole_file::SplitLines(text)) lines.emplace_back(line);
    // A first equal to the number of lines means not found yet. Leaving last at the end serves the
    // file's final layout, which has no title after it.
    first = lines.size();
    last = lines.size();
    int titles = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!IsTitleLine(lines[i])) continue;
        // Once the start is known, the next title of whatever name ends the range.
        if (first < lines.size()) {
            last = i;
            break;
        }
        if (titles++ == place) first = i;
    }
    // The title is split again because fields_ now holds the line the loop looked at last. The
    // name check stops a copy or deletion from taking another layout's lines when the file was
    // changed since it was read.
    const bool named = first < lines.size() && IsTitleLine(lines[first]) &&
                       EqualNoCase(fields_.size() >= 4 ? fields_[3] : std::string(), layout.LayoutName);
    if (!named) {
        Raise(vberr::PathFileAccess,
              "The layout " + layout.LayoutName + " is no longer in " + native + "; read the layouts again");
    }
}

bool CScreens::CopyLayout(std::string_view newName) {
    try {
        if (!IsSafeLayoutName(newName)) {
            // The characters stay out of the language file, whose fields they would split.
            MyMsgBox(GetLanguageText(kCannotBeCalledText) + " \"" + std::string(newName) +
                     "\": " + GetLanguageText(kMayNotHoldText) + " / \\ : ~ ' * ? \" < > | " +
                     GetLanguageText(kOrText) + " \"..\"");
            return false;
        }
        if (currentLayout_ < 1 || currentLayout_ > layoutCount_) Raise(vberr::Subscript, "No layout is chosen to copy");
        for (int i = 1; i <= layoutCount_; ++i) {
            if (EqualNoCase(layouts_[static_cast<std::size_t>(i)].LayoutName, newName)) {
                MyMsgBox(GetLanguageText(kLayoutCalledText) + " " + std::string(newName) + " " +
                         GetLanguageText(kAlreadyText));
                return false;
            }
        }
        const std::string target = NativePath(LayoutFilePath(newName));
        std::error_code ec;
        // symlink_status looks at the link itself, so a link whose target is gone also counts as a
        // file in the way.
        if (std::filesystem::exists(std::filesystem::symlink_status(target, ec))) {
            MyMsgBox(GetLanguageText(kLayoutFileText) + " " + target + " " + GetLanguageText(kNotCopiedOverText));
            return false;
        }
        // The copy comes from the file: changes not saved yet go there first.
        if (!SaveScreenDefinitionIfDirty()) return false;
        std::vector<std::string> lines;
        std::size_t first = 0;
        std::size_t last = 0;
        FileLinesOfLayout(currentLayout_, lines, first, last);
        // Called for its side effect: it puts the title's fields into fields_ for the next line to
        // copy.
        IsTitleLine(lines[first]);
        std::vector<std::string> title = fields_;
        // Makes sure the name's field, index 3, exists even when the title line was short.
        title.resize(std::max<std::size_t>(title.size(), 5));
        title[0] = " 1 ";
        title[3].assign(newName);
        bool comma = false;
        for (const std::string& field : title) comma = comma || field.find(',') != std::string::npos;
        // A comma inside a field would split it when the file is read. A copy named "North, late"
        // therefore gets its title fields joined by "~", which IsSafeLayoutName keeps out of the
        // new name.
        const char separator = comma ? '~' : ',';
        std::string text;
        for (std::size_t i = 0; i < title.size(); ++i) {
            if (i > 0) text += separator;
            text += title[i];
        }
        text += "\r\n";
        // The lines after the title are copied as they stand, without being split and joined, so
        // they keep their own separators and wording.
        for (std::size_t i = first + 1; i < last; ++i) text += lines[i] + "\r\n";
        WriteLayoutFile(target, text, true);
        // Without this LoadAllScreens would take the layouts as read already, and
        // FindCurrentLayout would not find the copy.
        screensLoaded_ = false;
        if (!LoadAllScreens()) return false;
        return FindCurrentLayout(newName);
    } catch (...) {
        ErrorReport("CopyLayout");
        return false;
    }
}

bool CScreens::DeleteLayout(std::string_view name) {
    try {
        if (!FindCurrentLayout(name)) return false;
        // The other layouts are read again from their files.
        if (!SaveScreenDefinitionIfDirty()) return false;
        // Taken as a copy of the path before the layouts are read again, when the current record
        // is replaced.
        const std::string native = NativePath(Layout().Filename);
        std::error_code ec;
        // A layout that was added but never saved has no file. There is nothing to cut then, and
        // reading the files again leaves the layout out.
        if (std::filesystem::exists(std::filesystem::symlink_status(native, ec))) {
            std::vector<std::string> lines;
            std::size_t first = 0;
            std::size_t last = 0;
            FileLinesOfLayout(currentLayout_, lines, first, last);
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(first),
                        lines.begin() + static_cast<std::ptrdiff_t>(last));
            bool othersLeft = false;
            std::string text;
            for (const std::string& line : lines) {
                // Looks for a title among the remaining lines. Lines before the first title are
                // kept along with other layouts, but do not keep the file alive by themselves.
                othersLeft = othersLeft || IsTitleLine(line);
                text += line + "\r\n";
            }
            if (othersLeft) {
                WriteLayoutFile(native, text, false);
            } else if (!std::filesystem::remove(native, ec) && ec) {
                Raise(vberr::PathFileAccess, "Path/File access error: " + native + ": " + ec.message());
            }
        }
        screensLoaded_ = false;
        if (!LoadAllScreens()) return false;
        // Slots may have shifted after the reading, so no layout is left current and the caller
        // has to choose one.
        currentLayout_ = 0;
        return true;
    } catch (...) {
        ErrorReport("DeleteLayout");
        return false;
    }
}

// --- Columns --------------------------------------------------------------------

void CScreens::AddItem() {
    try {
        ScreenLayout& layout = Layout();
        if (layout.ColumnCount >= 32767) Raise(vberr::Overflow, "Overflow: more than 32767 columns in one layout");
        // Without a current column the new one goes at the end.
        const bool inserting = layout.CurrentItem >= 1 && layout.CurrentItem <= layout.ColumnCount;
        const int at = inserting ? layout.CurrentItem : layout.ColumnCount + 1;
        ++layout.ColumnCount;
        // With 11 slots, the eleventh column finds no room and the vector grows to 22, leaving ten
        // spare slots.
        if (static_cast<std::size_t>(layout.ColumnCount) >= layout.Items.size()) {
            layout.Items.resize(static_cast<std::size_t>(layout.ColumnCount) + 11);
        }
        // Runs from the end down so that no column is overwritten before it is copied. With three
        // columns and column 2 current, 3 goes to 4 and 2 goes to 3, and the new one takes slot 2.
        for (int i = layout.ColumnCount; i > at; --i) {
            layout.Items[static_cast<std::size_t>(i)] = layout.Items[static_cast<std::size_t>(i) - 1];
        }
        LayoutItem& item = layout.Items[static_cast<std::size_t>(at)];
        // An inserted column starts as a copy of the one it goes before, so fields not set below,
        // such as VOMAFormat and Comment, carry over. One added at the end starts blank.
        if (!inserting) item = LayoutItem{};
        item.ItemActive = true;
        item.Caption = "NewColumn";
        item.ColumnWidth = 1;
        item.Source.clear();
        item.Opcode = opcode::Value;
        item.Alignment = 1;
        // "G" is character 71, which stands for 0 in ColumnOptions, so all 20 options start at 0.
        item.ColumnOptions.assign(20, 'G');
        layout.CurrentItem = static_cast<std::int16_t>(at);
        // A new column is a change to save, even before it is edited.
        layout.Dirty = true;
    } catch (...) {
        ErrorReport("AddColumn");
    }
}

void CScreens::DeleteItem() {
    try {
        ScreenLayout& layout = Layout();
        if (layout.CurrentItem < 1 || layout.CurrentItem > layout.ColumnCount) return;
        // Closes the gap: with four columns and column 2 deleted, 3 and 4 move to slots 2 and 3,
        // and slot 4 is blanked before the count falls to 3.
        for (int i = layout.CurrentItem; i < layout.ColumnCount; ++i) {
            layout.Items[static_cast<std::size_t>(i)] = std::move(layout.Items[static_cast<std::size_t>(i) + 1]);
        }
        layout.Items[static_cast<std::size_t>(layout.ColumnCount)] = LayoutItem{};
        --layout.ColumnCount;
        if (layout.ColumnCount > 0) layout.CurrentItem = 0;
        // Otherwise a deletion alone would never reach the file.
        layout.Dirty = true;
    } catch (...) {
        ErrorReport("DeleteItem");
    }
}

void CScreens::MoveItem(std::int16_t column, std::int16_t direction) {
    try {
        ScreenLayout& layout = Layout();
        // Added as int, so the sum cannot overflow the 16 bits of the two parameters before the
        // range check.
        const int target = column + direction;
        // Only within the layout: a move past either end does nothing.
        if (column < 1 || column > layout.ColumnCount || target < 1 || target > layout.ColumnCount) return;
        // The two columns change places and those between them stay: in A, B, C, moving column 1
        // by 2 gives C, B, A. The moved column becomes current in its new slot.
        std::swap(layout.Items[static_cast<std::size_t>(column)], layout.Items[static_cast<std::size_t>(target)]);
        layout.CurrentItem = static_cast<std::int16_t>(target);
        layout.Dirty = true;
    } catch (...) {
        ErrorReport("MoveItem" + std::to_string(column) + "/" + std::to_string(direction));
    }
}

}  // namespace terva
