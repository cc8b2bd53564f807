#pragma once
// The screen layouts (CScreens, one per program): the named column layouts of
// the sites grid, the schedule and the printed schedule, read from the
// ".SPT" files of the reports folder and written back there.
//
// Callers make a layout current (Initialise or FindCurrentLayout), then a
// column of it (CurrentItem or SetCurrentColumn), then read or write the
// column's properties. Slots count from 1; slot 0 of the layouts and of each
// layout's columns is never used. A property asked of a slot beyond what the
// store holds fails with VbError 9, for the caller's own handler.
//
// Layout files: one record a line, CR LF, in the single-byte code page where
// the texts allow (see spt_file.cpp for the line format). A file the store
// could not read whole (a bad value, an unknown operation code, lines before
// its first layout) is never written over: saving its layouts is refused
// until the file is mended and read again.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/vb/rgb_colours.h"
#include "formulas/rpn_level.h"

namespace terva {

class IListControl;
class IMenuArray;

// One column of a layout. The fields after Comment are worked out by
// Initialise for the layout it prepares; they are not stored in the file.
struct LayoutItem {
    bool ItemActive = false;
    std::string Source;
    std::string VOMAFormat;
    std::int16_t Opcode = 0;
    std::int16_t Alignment = 0;
    // One character per option from option 1: the character's code - 71.
    std::string ColumnOptions;
    // Lines separated by CR LF.
    std::string Caption;
    float ColumnWidth = 0;
    // The description as written (placeholders are expanded for the help
    // text only, so saving keeps them).
    std::string Comment;

    std::int16_t FormatN = 0;
    std::string MSFormat;
    bool ShowUnits = false;
    bool Scaled = false;
    bool Formatted = false;
    std::int16_t GridColumn = 0;
    std::string UserCaption;
    std::string OneLineCaption;
    bool IsDate = false;
    bool IsText = false;
    bool IsNumeric = false;
    bool IsFormula = false;
    std::int16_t SpecialFormat = 0;
    bool SingleSlot = false;
    VarRef SlotRef;
    std::string FieldName;
};

struct ScreenLayout {
    std::string LayoutName;
    // 0 a sites layout, 1 a schedule layout.
    std::int16_t LayoutType = 0;
    std::string Filename;
    // The file that holds the layout as last read or saved ("" for one never
    // saved): a layout given another file is taken out of that one on saving.
    // Not in the file.
    std::string StoredFile;
    std::int16_t FixedColumn = 0;
    float RowHeight = 0;
    float RatesHeight = 0;
    std::array<float, 11> PrinterSize{};
    std::array<float, 5> PrinterMargin{};
    std::int16_t HeaderLines = 0;
    std::array<std::int16_t, 21> Options{};
    std::array<std::int32_t, 4> Colours{};
    bool Dirty = false;
    std::vector<LayoutItem> Items;
    std::int16_t ColumnCount = 0;
    std::int16_t ActiveColumns = 0;
    std::int16_t CurrentItem = 0;
    std::array<float, 13> LayoutSize{};
    std::array<std::int16_t, 21> Show{};
    std::array<std::int16_t, 21> ShowLabel{};
    std::array<double, 2> LayoutDate{};
    // Who the layout is while the program runs, whatever its name or file
    // becomes; kept when the files are read again. Not in the file.
    std::uint32_t Key = 0;
};

// What the store needs from above it. Unset: site options read 0 and the
// windows are not asked to refresh.
struct LayoutsHooks {
    // Option n of the current site's option string (51 schedule date and
    // 52 schedule amount entered by hand).
    std::function<int(int n)> currentSiteOption;
    // The sites window rebuilds its grid from the layout (caller's text).
    std::function<void(std::string_view caller)> refreshSitesWindow;
    // The schedule window refreshes: above 1 reloads its data, above 0
    // redraws its rows.
    std::function<void(int which)> refreshScheduleWindow;
};

class CScreens {
public:
    // Colours of a new layout: farm, low water, late date, gauge.
    static constexpr std::array<std::int32_t, 4> kDefaultColours = {AccentColour, RGB(255, 64, 64), RGB(255, 128, 0),
                                                                    RGB(0, 255, 128)};

    LayoutsHooks hooks;

    // --- The current layout -----------------------------------------------
    std::int16_t ColumnCount();
    std::int16_t Columns() { return ColumnCount(); }
    std::int16_t ActiveColumns();
    std::int16_t LayoutOption(int i);
    void SetLayoutOption(int i, std::int16_t value);
    // Writing an option leaves the layout unmarked; a caller that keeps the
    // user's choice there marks it, so that the next save writes it.
    void MarkLayoutChanged();
    std::int32_t Colour(int i);
    void SetColour(int i, std::int32_t colour);
    std::int16_t FixedColumn();
    void SetFixedColumn(std::int16_t column);
    std::int16_t FixedColumnItem() { return FixedColumn(); }
    void SetFixedColumnItem(std::int16_t column) { SetFixedColumn(column); }
    float RowHeight();
    void SetRowHeight(float height);
    float HeaderLines();
    float RatesHeight();
    void SetRatesHeight(float height);
    float GetPrinterMargin(int i);
    void LetPrinterMargin(int i, float margin);
    float LayoutSize(int i);
    void SetLayoutSize(int i, float size);
    // A stored date of exactly 0 is first replaced: 0 by now, 1 by now + 90.
    double LayoutDate(int i);
    void SetLayoutDate(int i, double date);
    std::int16_t Show(int i);
    void SetShow(int i, std::int16_t value);
    std::int16_t ShowLabel(int i);
    void SetShowLabel(int i, std::int16_t value);
    std::string LayoutName();
    void SetLayoutName(std::string_view name);
    std::string Filename();
    void SetFilename(std::string_view name);
    std::int16_t LayoutType();
    void SetLayoutType(std::int16_t type);
    std::int16_t CurrentItem();
    void SetCurrentItem(std::int16_t item);

    // --- The current column -------------------------------------------------
    bool ItemActive();
    void SetItemActive(bool active);
    std::string Source();
    void SetSource(std::string_view source);
    std::string VOMAFormat();
    void SetVOMAFormat(std::string_view format);
    std::int16_t Opcode();
    void SetOpcode(std::int16_t code);
    std::int16_t Alignment();
    void SetAlignment(std::int16_t alignment);
    std::string Caption();
    void SetCaption(std::string_view caption);
    float ColumnWidth();
    void SetColumnWidth(float width);
    std::string Comment();
    void SetComment(std::string_view comment);
    // Option n (1 to 20); 0, and nothing written, without a current column.
    std::int16_t ColumnOption(int n);
    void SetColumnOption(int n, std::int16_t value);
    bool SingleSlot();
    bool Scaled();
    bool Formatted();
    bool IsDate();
    bool IsFormula();
    bool IsText();
    bool IsNumeric();
    // The formula-language slot of Source: kind * 10000 + index, 0 for none.
    std::int32_t Slot();
    std::string MSFormat();
    std::string UserCaption();
    std::string FieldName();
    std::int16_t FormatN();
    std::int16_t SpecialFormat();
    std::int16_t GridColumn();
    bool Bold() { return ColumnOption(3) != 0; }
    bool HideDuplicates() { return ColumnOption(4) != 0; }
    bool AllowDataEntry() { return ColumnOption(5) != 0; }

    bool ColumnOK();
    // "Comment [Source]" as a tooltip, else the comment, CR LF and
    // "Source: " + source; "" without a current column.
    std::string ColumnHelp(bool asToolTip);
    // The current layout can fill a grid: a column after the first is shown
    // in a grid column above 0.
    bool GridColumnOK(std::string_view caller);
    // Makes current the column shown in grid column g.
    bool SetCurrentColumn(std::int16_t g);
    // The files are read again at the next use; the sites and schedule
    // windows are asked to refresh.
    void ReLoadReports();
    // Trace listings of the layouts for development: no effect here.
    void DebugLayouts(bool traceInDevelopment) {}
    void LogLayouts() {}

    // --- Loading and selection ---------------------------------------------
    // Reads every "*.SPT" file of the reports folder, in the order of their
    // names (letter case aside), unless read already.
    bool LoadAllScreens();
    // Makes the named layout (any case) current; tells the user when none is.
    bool FindCurrentLayout(std::string_view name);
    // FindCurrentLayout, then works out the columns' grid positions, captions,
    // header lines, formats, slots and kinds.
    bool Initialise(std::string_view name);
    std::int16_t CurrentLayout() const { return currentLayout_; }
    // The key of the named layout (any case), 0 when none has the name; and
    // the name the layout of a key now has, "" when it is gone. A window
    // that holds a layout by its key follows it through a rename made in
    // any window's layout editor.
    std::uint32_t LayoutKey(std::string_view name);
    std::string LayoutNameOfKey(std::uint32_t key);
    std::int16_t SitesScreenCurrentColumn() const { return sitesScreenCurrentColumn_; }
    void SetSitesScreenCurrentColumn(std::int16_t column) { sitesScreenCurrentColumn_ = column; }
    // The width (cm) of the column shown in grid column g; 0 when none.
    float GridColumnWidth(std::int16_t g);
    // Stores a width the user gave grid column g; a change of 0.1 cm or
    // less is none.
    void SetGridColumnWidth(std::int16_t g, float width);

    // Fields of the layout-file line read last, numbered from 1; the default
    // applies only when the line has fewer than n fields.
    std::string LineFieldText(int n, std::string_view defaultText) const;
    float LineFieldSingle(int n, float defaultValue) const;
    double LineFieldDouble(int n, double defaultValue) const;
    std::int16_t LineFieldInteger(int n, std::int16_t defaultValue) const;

    // --- Files ---------------------------------------------------------------
    // True when a layout has unsaved changes.
    bool Dirty();
    // Asks whether to save the changed layouts: false on Cancel or when
    // saving failed; No forgets the changes' flags.
    bool SaveScreenDefinitionIfDirty();
    // As SaveScreenDefinitionIfDirty, but No drops the changes: the layouts
    // are read from their files again, so no one goes on using a name or a
    // column the files do not hold.
    bool SaveOrDropChangesIfDirty();
    // Rewrites every file that holds a changed layout, with all its layouts.
    bool SaveScreenDefinitions();
    // The text on one line: each line break becomes "|".
    static std::string ReplaceCRLF(std::string_view text);
    // Reads the layouts of one file's text (as if read from folder + name).
    bool LoadScreenDefinitionText(std::string_view folder, std::string_view fileName, std::string_view text);
    // The file text of every layout whose Filename is the one given, in slot
    // order. A text the file cannot hold unchanged is VbError 5, naming it.
    std::string LayoutFileText(std::string_view filename);
    // Files read in part, with the reason; their layouts are not saved.
    const std::map<std::string, std::string>& FilesNotReadWhole() const { return notReadWhole_; }

    // --- Lists, menus, editing -------------------------------------------
    void LoadItems(IListControl& control);
    void LoadLayoutNames(IListControl& control);
    bool LoadNamesMenu(IMenuArray& menu, std::int16_t screenKind, std::string_view currentName);
    bool LoadColumnsMenu(IMenuArray& menu, std::string_view layoutName);
    bool AddLayout(std::string_view name);
    // Writes the current layout's lines as the new layout's own file
    // (name + ".spt" in the reports folder) and reads the layouts again.
    bool CopyLayout(std::string_view newName);
    // Takes the layout out of its file (the file goes when nothing is left)
    // and reads the layouts again.
    bool DeleteLayout(std::string_view name);
    // A new column before the current one (at the end when none is current).
    void AddItem();
    void DeleteItem();
    void MoveItem(std::int16_t column, std::int16_t direction);
    // A name that can name a layout file: not empty, no folder or drive
    // parts, nothing the layout file cannot hold.
    static bool IsSafeLayoutName(std::string_view name);

    // --- Cell values ---------------------------------------------------------
    // The cell text of the current column; numbers come back in value.
    std::string OutputText(double& value);
    // The number in the current column's format; a date column shows day 0
    // and below as no date.
    std::string FormatValue(double value);
    // Chooses the cell's colours for a negative value, a past date or a
    // schedule value set by hand; true when a back colour was chosen.
    bool UseSpecialFormat(double value, std::int32_t& foreColour, std::int32_t& backColour);

    // --- Records, for reading -------------------------------------------
    std::int16_t LayoutCount() const { return layoutCount_; }
    const ScreenLayout& LayoutRecord(int slot) const;
    // The reader's steps: a new layout in the next slot, made current; a
    // column appended to the layout in the last slot. Both throw VbError 6
    // past 32767.
    ScreenLayout& AppendLayout(std::string_view name);
    LayoutItem& AppendColumn();

private:
    ScreenLayout& Layout();
    const ScreenLayout& Layout() const;
    LayoutItem& Item();
    std::int16_t ItemOption(int column, int n);
    void SetItemOption(int column, int n, std::int16_t value);
    void Trace(std::string_view text, int lineType) const;
    bool ErrorReport(std::string_view procedure) const;
    void ResetLayouts();
    bool LoadScreenDefinition(const std::string& folder, const std::string& fileName);
    void SplitLine(std::string_view line);
    void ReadLine(const std::string& path, const std::string& fileName, bool& titleSeen);
    void ApplyKeyword(const std::string& keyword, ScreenLayout& layout);
    void ReadColumn(std::int16_t code);
    std::string LayoutLines(int slot);
    // The lines of the layout's file, and where its own lines stand in them
    // (its title line first, up to the next title).
    void FileLinesOfLayout(int slot, std::vector<std::string>& lines, std::size_t& first, std::size_t& last);
    bool IsTitleLine(std::string_view line);
    bool WriteLayoutFile(const std::string& path, std::string_view text, bool mustBeNew);
    bool SaveIfDirty(bool dropRefused);
    // Marks for saving the layouts of every file a changed layout was moved
    // out of; answers those files.
    std::set<std::string> MarkFilesMovedFrom();

    bool screensLoaded_ = false;
    std::uint32_t lastKey_ = 0;
    std::vector<ScreenLayout> layouts_;
    std::int16_t layoutCount_ = 0;
    std::int16_t currentLayout_ = 0;
    std::int16_t sitesScreenCurrentColumn_ = 0;
    std::map<std::string, std::string> notReadWhole_;

    // The line read last from a layout file.
    std::string line_;
    std::vector<std::string> fields_;
    std::string comment_;
    bool lineActive_ = true;
};

CScreens& Screens();

}  // namespace terva
