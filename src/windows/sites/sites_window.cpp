/*
 * Runs the sites window: it opens the query for the current season and filter, lays out a grid
 * from a shared layout, draws a row for each site and keeps the chosen row in step with the
 * program's current site. A reload goes data, layout, grid shape, rows, and flags tell whether the
 * layout and the shape still hold, so a caller clears those it wants done again. Drawing depends
 * on three shared positions: the recordset's record, the store's current site and the layout's
 * current item. Cell edits belong to a site and season, not to a row, and are saved as the editor
 * closes. Two flags, settingup and SuppressRowColChange, keep the window's own changes from being
 * taken for the user's.
 */
#include "windows/sites/sites_window.h"

#include <algorithm>
#include <cmath>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/bool_text.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/vb/rgb_colours.h"
#include "formulas/evaluate.h"
#include "layouts/op_codes.h"
#include "layouts/screens.h"
#include "options/graph_options.h"
#include "options/system_options.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/controls/text_controls.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/system/run_hold.h"
#include "seasons/season_keys.h"
#include "seasons/seasons.h"
#include "seasons/site_lists.h"

namespace terva {

namespace {

// The statuses while the list is read and laid out, and of no site current.
constexpr std::int32_t kGetDataStatus = 25008;
constexpr std::int32_t kLoadLayoutStatus = 25009;
constexpr std::int32_t kConfigureGridStatus = 25010;
constexpr std::int32_t kNoCurrentSiteStatus = 25011;

constexpr const char* kTag = "FSites";
constexpr const char* kQueryTables[] = {"SITES", "FARMS", "CROPS", "GROUPITEMS", "GROUPNAMES"};

CSites& SitesStore() { return Seasons().Sites(); }

// The opcodes whose cells DisplayRow fills through CellText. A new text code has to be added here,
// or its cells say "not available".
bool IsTextCode(int code) { return code == 20 || code == 21 || code == 22 || code == 25; }

// The number of characters of a UTF-8 text.
std::size_t CharacterCount(std::string_view text) {
    // In UTF-8 every byte after the first of a character has the form 10xxxxxx, so counting the
    // other bytes counts characters: "é" is two bytes and counts once. The editor's 40-character
    // limit is measured this way.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

// One pointer for the whole program, null until something assigns it, so a caller has to test it
// before use. It does not own the editor.
ILayoutEditor*& LayoutEditor() {
    static ILayoutEditor* editor = nullptr;
    return editor;
}

// Set at the end of a successful Load and cleared by Unload or the destructor. It lets code
// outside the window reach the loaded one without owning it.
SitesWindowLogic*& LoadedSitesWindow() {
    static SitesWindowLogic* window = nullptr;
    return window;
}

// The layout name is read here already, before Load, so that it can be asked for while the window
// is not loaded. The two navigation trackers share one source but are configured and calculated
// apart.
SitesWindowLogic::SitesWindowLogic(ISitesWindowView& view, ISitesGrid& grid, INavigationSource& navigation)
    : view_(view), grid_(grid), f_Navigate(navigation), f_SQLChanged(navigation) {
    ++fl_InitialiseCount;
    TraceEvent("Sites", "Initialize:" + std::to_string(fl_InitialiseCount));
    try {
        ControlsLoad();
    } catch (...) {
        FormErrorReport("ControlsLoad");
    }
}

SitesWindowLogic::~SitesWindowLogic() {
    // Only its own entry is cleared: another window loaded meanwhile stays the registered one.
    if (LoadedSitesWindow() == this) LoadedSitesWindow() = nullptr;
}

bool SitesWindowLogic::FormErrorReport(std::string_view procedure) {
    // Many methods raise settingup and may throw before lowering it. Their catch blocks come
    // through here, and without this line the combo boxes would ignore the user from then on.
    settingup = false;
    return ErrorReport(std::string(kTag) + ":" + std::string(procedure));
}

void SitesWindowLogic::FormTrace(std::string_view text, int lineType, int section) {
    ProcedureTraceL(section, kTag, lineType, text);
}

void SitesWindowLogic::ShowStatus(const std::string& text) {
    // Any text but a site's label belongs to no site. A caller that shows a label must therefore
    // set labelSite_ after this call, never before it.
    labelSite_ = 0;
    if (fi_FormLoaded) view_.SetStatus(text);
}

void SitesWindowLogic::ControlsLoad() { fs_Layout = GetLocalSetting(keys::SitesScreenLayoutName).ToText(); }

void SitesWindowLogic::ControlsSave() { SaveLocalSetting(keys::SitesScreenLayoutName, Variant(fs_Layout)); }

std::string SitesWindowLogic::SortByZ() { return GetLocalSetting(keys::SitesSort).ToText(); }

// --- Lifecycle ---------------------------------------------------------------

void SitesWindowLogic::Load() {
    try {
        TraceEvent("Sites", "Load");
        f_Navigate.Configure("SITES");
        // Box 0 is only a start; ShowCellEditor ties the editor to whichever box suits the text.
        f_CellEditor.Create(view_.EditorBox(0), Variant("DWU"), true, Variant(0.0));
        CheckboxInitialise();
        // The combo handlers return at once while this is up, so filling and setting the boxes
        // chooses no season or farm.
        settingup = true;
        ControlsLoad();
        SetWhichFarmCombo();
        fi_FormLoaded = 1;
        settingup = false;
        LoadedSitesWindow() = this;
        // The callback holds this window's address, so Unload has to take the registration back
        // before the window goes.
        Seasons().Windows().Register("SITES", [this](const std::string& caller) { return Synchronise(caller); });
        TraceEvent("Sites", "Load:done");
    } catch (...) {
        FormErrorReport("Load");
    }
}

void SitesWindowLogic::Activate() {
    try {
        TraceEvent("Sites", "Activate");
        // EditSPTFile raised this before showing the editor. It spares one synchronise only; the
        // next activation is an ordinary one.
        if (BackFromOtherForm_) {
            // The layout editor reloaded the grid itself.
            BackFromOtherForm_ = false;
        } else if (!Synchronise("ACTIVATE")) {
            FormTrace("Synchronise():fail", TraceError, TraceSynchronise);
        }
        Seasons().Windows().ConfigureAllMenus();
        fi_FormLoaded = 1;
    } catch (...) {
        FormErrorReport("Activate");
    }
}

bool SitesWindowLogic::QueryUnload() {
    // An edit still open in the cell editor is saved as leaving the box
    // saves it; a refused one keeps the window open on it, to be mended.
    if (EditorOpen()) {
        HideCellEditor();
        // An editor still open after HideCellEditor means its save was refused. When the program
        // is ending, that no longer holds the window back.
        if (EditorOpen() && !ProgramEnding()) return false;
    }
    // Stays false if the steps below throw, so an error while saving the layout does not keep the
    // window from closing.
    bool keep = false;
    try {
        TraceEvent("Sites", "QueryUnload");
        // Comes before the save question, so that widths just dragged are among the changes it
        // asks about.
        SaveColumnsToSPT();
        // No drops the refused changes, as the layout editor's close does.
        keep = !Screens().SaveOrDropChangesIfDirty();
    } catch (...) {
        FormErrorReport("QueryUnload");
    }
    try {
        // In a try of its own, so the layout's name is still stored when saving the layout itself
        // failed.
        ControlsSave();
    } catch (...) {
        FormErrorReport("ControlsSave");
    }
    return !keep;
}

void SitesWindowLogic::Unload() {
    // Cleared first: calls that reach the window during the rest of the unload find it not loaded
    // and leave early.
    fi_FormLoaded = 0;
    try {
        if (rs_) rs_->Close();
    } catch (...) {
        // The window is going: the recordset is released however its close ends.
    }
    rs_.reset();
    Seasons().Windows().Unregister("SITES");
    if (LoadedSitesWindow() == this) LoadedSitesWindow() = nullptr;
    TraceEvent("Sites", "Unload:" + std::to_string(fi_FormLoaded) + ":" + std::to_string(fl_InitialiseCount));
}

// DoCommand(0) hides the window without unloading it, so the flag alone would still say loaded.
// Inside the class the flag is tested by itself, and a hidden window goes on following the season
// and the site.
bool SitesWindowLogic::FormLoaded() const { return fi_FormLoaded != 0 && view_.Visible(); }

// Brings the window in step with the season, filter, sort and current site. It reloads only when
// one of the first three changed; otherwise just the current site's row is drawn again and chosen.
// A window not loaded has nothing to bring in step and reports success.
bool SitesWindowLogic::Synchronise(const std::string& caller) {
    if (fi_FormLoaded == 0) return true;
    // Gives a site that FollowCurrentSite had given up on a fresh try.
    followed_ = 0;
    try {
        FormTrace("Synchronise:" + caller, TraceStart, TraceSynchronise);
        bool result = true;
        const int changed = ConfigureNavigation(caller);
        // A new sort or filter of the site lists changes no navigation text
        // unless the navigation lists follow them.
        if (changed <= Changed_Season || Seasons().SortUsed() != sortRead_ || FilterChanged()) {
            CSites& sites = SitesStore();
            // Parent data comes before the sites, and either failing leaves the rows as they were.
            // The current record is still printed below, and the failure goes back in the result.
            if (!sites.LoadParentData()) {
                FormTrace("LoadParentData():fail", TraceError, TraceSynchronise);
                result = false;
            } else if (!sites.RefreshSites()) {
                FormTrace("RefreshSites():fail", TraceError, TraceSynchronise);
                result = false;
            } else {
                // Filling the list can raise the farm box's click, which would set a new filter in
                // the middle of this reload.
                settingup = true;
                ListAll_Load(SitesStore(), view_.FarmCombo());
                settingup = false;
                SetWhichFarmCombo();
                Seasons().Windows().ConfigureAllMenus();
                fi_RefreshData = 0;
                result = ConfigureAll();
            }
        }
        const long current = SitesStore().CurrentRID();
        PrintCurrentRecord(current);
        // A current site outside the filter has no row, so this is logged only and does not make
        // the result false.
        if (!SelectRow(current)) FormTrace("SelectRow():fail", TraceLog, TraceSynchronise);
        return result;
    } catch (...) {
        FormErrorReport("Synchronise:" + caller);
        return false;
    }
}

bool SitesWindowLogic::FilterChanged() const {
    // Compares the kind of filter and its ID as a pair: going from farm 3 to group 3 changes the
    // kind alone and still counts. ConfigureData notes the pair it used.
    return fi_FormLoaded != 0 && filterRead_ != std::pair<int, long>{Seasons().WhichSites(), Seasons().WhereID()};
}

// Brings the season and farm boxes up to date and returns how far the navigation changed. Codes
// are compared by order, so one up to Changed_Season asks for the sites again. After an error it
// reports no change, and Synchronise then reloads only for a new sort or filter.
int SitesWindowLogic::ConfigureNavigation(const std::string& caller) {
    try {
        settingup = true;
        const int changed = f_Navigate.Calculate();
        FormTrace("ConfigureNavigation:" + caller + ":changed=" + std::to_string(changed), TraceLog, TraceSynchronise);
        if (changed <= Changed_AllSeas) Seasons().LoadSeasonNames(view_.SeasonCombo(), true);
        if (changed <= Changed_Season) {
            // Remembered apart from the season store, because during another window's run the
            // store's season moves while this box must go back to the one it showed.
            seasonShown_ = Seasons().RID();
            SetValue(view_.SeasonCombo(), Variant(seasonShown_));
            if (SitesStore().RefreshSites()) {
                ListAll_Load(SitesStore(), view_.FarmCombo());
                SetWhichFarmCombo();
            } else {
                FormTrace("RefreshSites():fail", TraceError, TraceSynchronise);
            }
        }
        // The count in this caption is still the last query's; ConfigureAll writes the caption
        // again once the new count is known.
        SetCaption(0);
        settingup = false;
        return changed;
    } catch (...) {
        FormErrorReport("ConfigureNavigation");
        return Changed_None;
    }
}

// Each step needs the one before: the query gives the number of rows, the layout the columns, and
// the shaped grid takes the cells. The first failure ends the chain and is traced by name. The
// query always runs again; layout and shape are redone only when their flags are 0.
bool SitesWindowLogic::ConfigureAll() {
    bool result = false;
    try {
        FormTrace("ConfigureAll()", TraceStart);
        settingup = true;
        if (!Seasons().RefreshSites()) FormTrace("RefreshSites():fail", TraceError);
        FormTrace("call ConfigureData()", TraceDetail1);
        if (!ConfigureData()) {
            FormTrace("ConfigureData():fail", TraceError);
        } else if (!LoadFromSPT()) {
            FormTrace("LoadFromSPT():fail", TraceError);
        } else if (!ConfigureFlexGrid()) {
            FormTrace("ConfigureFlexGrid():fail", TraceError);
        } else {
            // The order counts: RefreshGrid ends by clearing the status line, and SelectRow then
            // puts the site's name there.
            RefreshGrid();
            if (!SelectRow(SitesStore().CurrentRID())) FormTrace("SelectRow():fail", TraceLog);
            SetCaption(1);
            result = true;
        }
    } catch (...) {
        FormErrorReport("ConfigureAll");
        result = false;
    }
    // The row chosen has put the current site's line there; a reload that
    // failed leaves none of its steps' texts.
    if (!result) ShowStatus("");
    settingup = false;
    FormTrace("/ConfigureAll()", TraceExit);
    return result;
}

// Unlike Synchronise, this reloads everything whether or not anything changed. The layout flag is
// cleared too, which makes LoadFromSPT read the layout again instead of storing the widths, hence
// the storing up front.
void SitesWindowLogic::MyRefresh(const std::string& reason) {
    if (fi_FormLoaded == 0) return;
    try {
        // Widths dragged since the last storing stay.
        SaveColumnsToSPT();
        fi_RefreshData = 0;
        fi_LayoutLoaded = 0;
        fi_ConfigureFlexGrid = 0;
        if (!ConfigureAll()) FormTrace("MyRefresh:" + reason + ":ConfigureAll():fail", TraceError);
    } catch (...) {
        FormErrorReport("MyRefresh:" + reason);
    }
}

void SitesWindowLogic::ReConfigure() {
    // Widths dragged since the last storing stay with the layout, as for a refresh.
    if (fi_FormLoaded && fi_LayoutLoaded) SaveColumnsToSPT();
    // In a window not loaded the cleared flags are all that happens; the next reload then reads
    // the layout and shapes the grid.
    fi_LayoutLoaded = 0;
    fi_ConfigureFlexGrid = 0;
    if (fi_FormLoaded) ConfigureAll();
}

void SitesWindowLogic::SetCaption(int caller) {
    try {
        // The file is shown by its path relative to the data folder, and the number in brackets is
        // the record count of the last query opened.
        const std::string file = DataRelativePath(Seasons().RDatabaseNameFull());
        view_.SetCaption(Seasons().RName() + Seasons().WhichSitesText() + " [" + std::to_string(fl_Count) + "]" + " (" +
                         file + ")");
        FormTrace("SetCaption:" + std::to_string(caller), TraceDetail2);
    } catch (...) {
        FormErrorReport("SetCaption");
    }
}

void SitesWindowLogic::SetWhichFarmCombo() {
    try {
        settingup = true;
        IListControl& farms = view_.FarmCombo();
        if (Seasons().WhichSites() == WhereFarm) {
            // No entry is chosen first, so a filtered farm that is missing from the list shows an
            // empty box and not the farm shown before.
            farms.SetListIndex(-1);
            for (int i = 0; i < farms.ListCount(); ++i) {
                if (farms.ItemData(i) == Seasons().WhereID()) farms.SetListIndex(i);
            }
        } else if (farms.ListCount() > 0) {
            farms.SetListIndex(0);
        }
        // Lowered whatever it was on entry. A caller that raised the flag itself must raise it
        // again before it touches a combo box after this call.
        settingup = false;
    } catch (...) {
        FormErrorReport("SetWhichFarmCombo");
    }
}

void SitesWindowLogic::Cmb_Season_Click() {
    if (settingup) return;
    try {
        if (RunHold::Busy()) {
            // Another window's run walks the seasons: the box goes back.
            settingup = true;
            SetValue(view_.SeasonCombo(), Variant(seasonShown_));
            settingup = false;
            return;
        }
        const long season = Get_Value(view_.SeasonCombo());
        // Cancel to the save question keeps the readings typed and the
        // season they belong to.
        if (season != Seasons().RID() && !SitesStore().Readings().SaveReadingsUnlessCancelled()) {
            settingup = true;
            SetValue(view_.SeasonCombo(), Variant(Seasons().RID()));
            settingup = false;
            return;
        }
        // From here the chosen season is the program's current one. This window follows first, and
        // the others are told only when it succeeded.
        if (!Seasons().FindRID(season)) {
            FormTrace("FindRID():fail", TraceError, TraceSynchronise);
            return;
        }
        if (Synchronise("CLICK")) {
            SitesStore().SynchroniseAllForms("SITES");
        } else {
            FormTrace("Synchronise():fail", TraceError, TraceSynchronise);
        }
    } catch (...) {
        FormErrorReport("cmb_Seasons_Click");
    }
}

void SitesWindowLogic::cmb_farm_Click() {
    if (settingup) return;
    try {
        if (RunHold::Busy()) {
            SetWhichFarmCombo();
            return;
        }
        const long farm = Get_Value(view_.FarmCombo());
        // An entry with a positive number is a farm: 7 gives the farm filter with ID 7. An entry
        // with 0 or less lifts the filter and passes 0 as the ID.
        Seasons().LetWhereID(farm > 0 ? WhereFarm : WhereAll, farm > 0 ? farm : 0);
        // The farm chosen here shows here, also when the windows are not
        // synchronised.
        if (FilterChanged()) Synchronise("LetWhereID");
        Seasons().Windows().ConfigureAllMenus();
    } catch (...) {
        FormErrorReport("cmb_farm_Click");
    }
}

void SitesWindowLogic::DoCommand(int index) {
    try {
        if (index == 0) {
            // The current site is saved, but the window is only hidden: it stays loaded and
            // registered.
            SitesStore().SaveRecord();
            view_.HideWindow();
            return;
        }
        // A reload during another window's run would read its sites.
        if (index == 5 && RunHold::Busy()) return;
        // The controls stay off while a child window opens or the grid reloads, so a second click
        // cannot start another command. Both the normal end and the catch turn them on again.
        view_.EnableControls(false);
        switch (index) {
            case 1: ChildWindows().Open(window_names::kReadings); break;
            case 2: ChildWindows().Open(window_names::kGraphs); break;
            case 4: ChildWindows().Open(window_names::kSchedule); break;
            case 5:
                // The widths the user dragged are kept, then the layout is read again.
                SaveColumnsToSPT();
                fi_LayoutLoaded = 0;
                fi_RefreshData = 0;
                ConfigureAll();
                break;
            default: break;
        }
        view_.EnableControls(true);
    } catch (...) {
        view_.EnableControls(true);
        FormErrorReport("Command:" + std::to_string(index));
    }
}

// --- The query ---------------------------------------------------------------

bool SitesWindowLogic::FieldOfQueryTables(std::string_view table, std::string_view field) {
    // The names are read once for a database file and kept until the season's file is another. A
    // field added to the same file meanwhile stays unknown here.
    const std::string file = Seasons().RDatabaseNameFull();
    if (file != fieldsFile_) {
        tableFields_.clear();
        // Through the season's own connection: a connection of its own would
        // read the file's schema again, a table a site, for each table.
        Database db;
        const bool open = OpenDatabase(file, db);
        for (const char* name : kQueryTables) {
            std::vector<std::string> fields;
            try {
                // The condition is never true, so the query brings the columns of the table and no
                // records.
                RecordsetPtr rs = open ? db::Recordset::Open(db, std::string("SELECT * FROM ") + name + " WHERE 1=0",
                                                             db::dbOpenSnapshot)
                                       : nullptr;
                for (int i = 0; rs && i < rs->FieldCount(); ++i) fields.push_back(rs->FieldName(i));
            } catch (...) {
                // A table the file lacks names no field.
            }
            tableFields_.emplace_back(name, std::move(fields));
        }
        fieldsFile_ = file;
    }
    for (const auto& [name, fields] : tableFields_) {
        // An empty table name asks all five tables, and a hit in any of them is enough. Names are
        // compared without regard to case.
        if (!table.empty() && !EqualNoCase(table, name)) continue;
        for (const std::string& f : fields) {
            if (EqualNoCase(f, field)) return true;
        }
    }
    return false;
}

// Opens the query for the present filter and sort and sizes the row list to it. The rows are
// filled later by RefreshGrid, once the grid has its shape.
bool SitesWindowLogic::ConfigureData() {
    try {
        FormTrace("ConfigureData()", TraceStart);
        Seasons().CheckFilter();
        const std::string condition = Seasons().Criteria();
        // Sort and filter are noted before the query is opened. After a failed open, Synchronise
        // therefore does not see them as new and try the same query again each time.
        sortRead_ = Seasons().SortUsed();
        const std::string order = sites::SortFieldsOnly(
            sortRead_, [this](std::string_view t, std::string_view f) { return FieldOfQueryTables(t, f); });
        const int kind = Seasons().WhichSites();
        filterRead_ = {kind, Seasons().WhereID()};
        CheckSQLChanged();
        fi_RefreshData = 0;
        ShowStatus(GetLanguageText(kGetDataStatus));
        sql_ = sites::SitesQuery(condition, order, kind);
        FormTrace("where=" + condition + ":kind=" + std::to_string(kind), TraceLog);
        long count = 0;
        RecordsetPtr rs;
        // Opened into a local variable, so on failure rs_ and the count still belong to the last
        // good query.
        if (!OpenRecordset(Seasons().RDatabaseNameFull(), sql_, db::dbOpenDynaset, count, rs)) {
            FormTrace("OpenRecordset():fail", TraceError);
            ShowStatus("");
            return false;
        }
        rs_ = rs;
        fl_Count = count;
        FormTrace("count=" + std::to_string(fl_Count) + ":SQL=" + sql_, TraceLog);
        fi_RefreshData = 1;
        if (fi_FormLoaded) {
            view_.SetRefreshToolTip(std::to_string(fl_Count) + " site(s)");
            fl_RowCount = fl_Count;
            // One entry more than the sites, as entry 0 is the heading. With no sites the old
            // entries stay, but RowOfSite also stops at fl_RowCount and finds none of them.
            if (fl_Count > 0) f_Rows.assign(static_cast<std::size_t>(fl_Count) + 1, sites::SitesGridRow{});
            // The grid has to be shaped again for the new number of rows even when the layout is
            // unchanged.
            fi_ConfigureFlexGrid = 0;
        }
        // Moves the current site when the new filter leaves it out, so that ConfigureAll has a row
        // to select afterwards.
        if (Seasons().SelectRID("frm_Sites2.ConfigureData()"))
            FormTrace("current site moved into the filter", TraceLog);
        ShowStatus("");
        return true;
    } catch (...) {
        FormErrorReport("ConfigureData():SQL= " + sql_);
        ShowStatus("");
        return false;
    }
}

bool SitesWindowLogic::CheckSQLChanged() {
    try {
        // Configured at its first use, which its empty name shows.
        if (f_SQLChanged.NavigateName().empty()) f_SQLChanged.Configure("sites");
        const int changed = f_SQLChanged.Calculate();
        const bool season = f_SQLChanged.IDChanged(Changed_Season);
        if (season) fi_RefreshData = 0;
        FormTrace("CheckSQLChanged:changed=" + std::to_string(changed) + ":count=" + std::to_string(fl_Count) +
                      ":season=" + TrueFalse(season),
                  TraceLog);
        return season;
    } catch (...) {
        FormErrorReport("CheckSQLChanged:count=" + std::to_string(fl_Count));
        return false;
    }
}

// --- Layout ------------------------------------------------------------------

std::string SitesWindowLogic::Layout() {
    // Read afresh from the settings, which also serves a window that is not loaded, then corrected
    // if the layout was renamed.
    ControlsLoad();
    FollowRenamedLayout();
    return fs_Layout;
}

// The old widths must be stored before fs_Layout changes, since SaveColumnsToSPT finds its layout
// by that name. A name that differs only in case keeps the loaded layout, but the grid is still
// filled again.
void SitesWindowLogic::SetLayout(const std::string& name) {
    try {
        if (!EqualNoCase(name, fs_Layout)) {
            // The grid still holds the old layout's columns: their dragged widths stay with it.
            if (fi_FormLoaded && fi_LayoutLoaded) SaveColumnsToSPT();
            fi_LayoutLoaded = 0;
        }
        fs_Layout = name;
        ControlsSave();
        if (fi_FormLoaded) ConfigureAll();
    } catch (...) {
        FormErrorReport("Let Layout: " + name);
    }
}

bool SitesWindowLogic::LoadFromSPT() {
    try {
        FollowRenamedLayout();
        // A layout that still holds is not read again, which would lose widths not yet stored; the
        // dragged widths are written into it instead.
        if (fi_LayoutLoaded) {
            SaveColumnsToSPT();
            return true;
        }
        ShowStatus(GetLanguageText(kLoadLayoutStatus));
        // Loading resolves each column's source in this scope.
        VQ().SetScope(scope::Dictionary | scope::SitesGrid | scope::Site, "LoadFromSPT");
        if (Screens().Initialise(fs_Layout)) {
            fi_LayoutLoaded = 1;
            fi_ConfigureFlexGrid = 0;
        }
        ShowStatus("");
        // The flag was 0 on this path, so a layout that could not be initialised gives false and
        // leaves the flag ready for another try.
        return fi_LayoutLoaded == 1;
    } catch (...) {
        FormErrorReport("LoadFromSPT: " + fs_Layout);
        return false;
    }
}

// Must come before layout items are read, since Opcode, Source and the like answer for whichever
// layout is current. False means that none was loaded or none has this name.
bool SitesWindowLogic::UseOwnLayout() {
    // The layouts are shared: the layout editor or another window may have
    // made another one current since this grid was built.
    if (fi_LayoutLoaded == 0) return false;
    FollowRenamedLayout();
    CScreens& screens = Screens();
    if (screens.CurrentLayout() > 0 && EqualNoCase(screens.LayoutName(), fs_Layout)) return true;
    return screens.FindCurrentLayout(fs_Layout);
}

bool SitesWindowLogic::ConfigureFlexGrid() {
    // The shape is kept until someone clears the flag. ConfigureData does so for each new query in
    // a loaded window, because the number of rows goes into it.
    if (fi_ConfigureFlexGrid) return true;
    try {
        grid_.SetRedraw(false);
        // Reshaping can move the current cell, and the event would otherwise make another site
        // current.
        SuppressRowColChange = true;
        fl_RowCount = rs_ ? rs_->RecordCount() : 0;
        const sites::GridShape shape = sites::LayoutColumns(Screens());
        grid_.Reshape(static_cast<int>(fl_RowCount) + 1, shape.columns, shape.fixedColumns);
        if (fl_RowCount > 0) grid_.SetHeadingTwoLines();
        for (const sites::GridColumnSpec& spec : shape.specs) grid_.SetColumn(spec);
        laidOutTwips_.assign(static_cast<std::size_t>(grid_.Columns()), 0);
        // The widths are read back from the grid, not taken from the specs, so a width the grid
        // itself altered is not mistaken later for one the user dragged.
        for (int c = 0; c < grid_.Columns(); ++c)
            laidOutTwips_[static_cast<std::size_t>(c)] = grid_.ColumnWidthTwips(c);
        grid_.SetRedraw(true);
        SuppressRowColChange = false;
        fi_ConfigureFlexGrid = 1;
        return true;
    } catch (...) {
        // Both must be undone after an error too, or the grid would stay frozen and deaf to row
        // changes.
        grid_.SetRedraw(true);
        SuppressRowColChange = false;
        FormErrorReport("ConfigureFlexGrid");
        return false;
    }
}

void SitesWindowLogic::SaveColumnsToSPT() {
    try {
        FollowRenamedLayout();
        CScreens& screens = Screens();
        // Finding the layout also makes it current, so the widths below go to this grid's layout
        // and not to one chosen by another window.
        if (!screens.FindCurrentLayout(fs_Layout)) {
            FormTrace("SaveColumnsToSPT: layout not found: " + fs_Layout, TraceError);
            return;
        }
        const bool before = screens.Dirty();
        for (int c = 0; c < grid_.Columns() && static_cast<std::size_t>(c) < laidOutTwips_.size(); ++c) {
            int& laidOut = laidOutTwips_[static_cast<std::size_t>(c)];
            const int width = grid_.ColumnWidthTwips(c);
            // Only dragged columns are written, because the trip through centimetres would alter
            // the others slightly and mark the layout changed. A column laid out at 567 twips and
            // dragged to 850 is stored as about 1.499 cm, and 850 is the width compared next time.
            if (width == laidOut) continue;
            screens.SetGridColumnWidth(static_cast<std::int16_t>(c), sites::TwipsToCm(width));
            laidOut = width;
        }
        FormTrace(std::to_string(grid_.Columns()) + " column widths saved:dirty=" + TrueFalse(before) + "/" +
                      TrueFalse(screens.Dirty()),
                  TraceLog);
    } catch (...) {
        FormErrorReport("SaveColumnsToSPT: " + fs_Layout);
    }
}

void SitesWindowLogic::FollowRenamedLayout() {
    // The layouts are shared: a layout editor opened from this window or
    // another may have renamed this one, or moved it to another file. It is
    // known by its key; a name set since is keyed afresh.
    CScreens& screens = Screens();
    // The first call for a name only notes its key; a rename can be noticed from the second call
    // on. A key of 0 is looked up again each time.
    if (layoutKey_ == 0 || keyedName_ != fs_Layout) {
        layoutKey_ = screens.LayoutKey(fs_Layout);
        keyedName_ = fs_Layout;
        return;
    }
    const std::string now = screens.LayoutNameOfKey(layoutKey_);
    // An empty name means the key no longer leads to a layout; the old name is then kept.
    if (now.empty() || now == fs_Layout) return;
    FormTrace("layout renamed: " + fs_Layout + " -> " + now, TraceLog);
    fs_Layout = now;
    keyedName_ = now;
    // Stored at once, because Layout reads the name from the settings again and would bring the
    // old one back.
    ControlsSave();
}

void SitesWindowLogic::EditSPTFile(int which) {
    if (!fi_FormLoaded) ControlsLoad();
    ILayoutEditor* editor = LayoutEditor();
    if (!editor) {
        FormTrace("EditSPTFile: no layout editor", TraceError);
        return;
    }
    AroundLayoutEditor([&] {
        // With which at 1 the editor opens on the column the mouse was last over; -1 passes no
        // column.
        editor->SetCurrent(fs_Layout, which == 1 ? mouseColumn_ : -1);
        // Raised before the modal call, so an Activate that comes as the editor closes already
        // finds it and does not load the grid a second time.
        if (fi_FormLoaded) BackFromOtherForm_ = true;
        editor->ShowModal();
    });
}

void SitesWindowLogic::AroundLayoutEditor(const std::function<void()>& show) {
    // The editor shows the layout with the widths dragged so far.
    if (fi_FormLoaded) SaveColumnsToSPT();
    // Fixes the layout's key before the editor can rename it; the same call after show then finds
    // the new name by that key. In a window not loaded, nothing else would have noted the key.
    FollowRenamedLayout();
    show();
    FollowRenamedLayout();
    if (fi_FormLoaded) {
        // The layout may have changed in any way, so it is read again and the grid shaped anew,
        // whether or not the editor saved.
        fi_LayoutLoaded = 0;
        fi_ConfigureFlexGrid = 0;
        ConfigureAll();
    }
}

void ShowLayoutEditor(const std::string& layout, int column) {
    ILayoutEditor* editor = LayoutEditor();
    if (!editor) return;
    const auto show = [&] {
        editor->SetCurrent(layout, column);
        editor->ShowModal();
    };
    // With a sites window loaded the editor opens through it, so that the dragged widths are
    // stored first and its grid is rebuilt after. Without one the editor is simply shown.
    if (SitesWindowLogic* sites = LoadedSitesWindow()) {
        sites->AroundLayoutEditor(show);
    } else {
        show();
    }
}

bool SitesWindowLogic::GetFieldNumber(std::string_view name, int& number) {
    try {
        // SITEGDWU is no column of the query. It gets the number 999, for which GetFieldByNumber
        // asks the sites store instead of the recordset.
        if (EqualNoCase(name, "SITEGDWU")) {
            number = 999;
            return true;
        }
        if (!rs_ || !rs_->IsOpen()) return false;
        const int found = rs_->FieldIndex(name);
        // On false the caller's number is left as it was.
        if (found < 0) return false;
        number = found;
        return true;
    } catch (...) {
        FormErrorReport("GetFieldNumber: " + std::string(name));
        return false;
    }
}

Variant SitesWindowLogic::GetFieldByNumber(int number) {
    try {
        if (number == 999) return SitesStore().RDWU(0);
        // Before the first record, after the last, or with no open recordset there is no value,
        // and an empty one is returned.
        if (!rs_ || !rs_->IsOpen() || rs_->Eof() || rs_->Bof()) return {};
        return rs_->Value(number);
    } catch (...) {
        FormErrorReport("GetFieldByNumber: " + std::to_string(number));
        return {};
    }
}

Variant SitesWindowLogic::GetField(std::string_view name) {
    try {
        if (!rs_ || !rs_->IsOpen() || rs_->Eof() || rs_->Bof()) return {};
        return rs_->Value(name);
    } catch (...) {
        FormErrorReport("GetField: " + std::string(name));
        return {};
    }
}

// --- Rows --------------------------------------------------------------------

void SitesWindowLogic::RefreshGrid() {
    // Walks all records once to learn each row's site, farm and label, which is needed for the
    // colours and for finding rows. The cells are costlier and are left to DrawRows.
    try {
        ShowStatus(GetLanguageText(kConfigureGridStatus));
        grid_.SetRedraw(false);
        SuppressRowColChange = true;
        UseOwnLayout();
        CScreens& screens = Screens();
        const bool alternate = screens.LayoutOption(0) != 0;
        if (screens.GridColumnOK("RefreshGrid") && rs_ && fl_RowCount >= 1) {
            // The current site is noted before anything is read, and looked up again once the
            // visible rows are drawn.
            const long held = SitesStore().CurrentRID();
            // Starts with a blank entry for the heading, so an index into f_Rows is also the
            // grid's row number.
            std::vector<sites::SitesGridRow> rows(1);
            for (rs_->MoveFirst(); !rs_->Eof(); rs_->MoveNext()) {
                sites::SitesGridRow row;
                row.SiteID = std::lround(NumberOrZero(rs_->Value("SITE")));
                row.FarmID = std::lround(NumberOrZero(rs_->Value("Farm")));
                row.Label = RowLabel();
                rows.push_back(row);
            }
            // Waits until all rows are in: a row's colours depend on the farm of the row above it.
            sites::ColourRows(rows, alternate);
            f_Rows = rows;
            // An open editor goes with its site's row.
            if (view_.EditorShown(editorIndex_)) {
                if (const int r = RowOfSite(editSiteID_); r > 0) fi_EditRow = r;
            }
            // One mark a row, 0 for not drawn. It has to match f_Rows in size before DrawRows
            // runs, since that bounds its rows by this list.
            drawn_.assign(f_Rows.size(), 0);
            // Only the rows in view are drawn; the others as they come into view.
            DrawRows();
            if (!SitesStore().FindRID(held, true)) FormTrace("RefreshGrid: former site not found", TraceLog);
        } else {
            // With an empty list DrawRows returns at once, so no stale row is drawn.
            drawn_.clear();
        }
    } catch (...) {
        FormErrorReport("RefreshMSHFlexGrid");
    }
    grid_.SetRedraw(true);
    SuppressRowColChange = false;
    ShowStatus("");
}

void SitesWindowLogic::DrawRows() {
    // drawing_ stops a second pass from starting inside this one, should setting cells make the
    // grid report rows in view again.
    if (drawing_ || !rs_ || drawn_.empty()) return;
    const auto [first, last] = grid_.RowsInView();
    // The lowest of three limits: the view, the grid's last row and the last entry of drawn_.
    // During a reload these need not agree.
    const int end = std::min({last, grid_.Rows() - 1, static_cast<int>(drawn_.size()) - 1});
    bool any = false;
    // Scrolling over rows already drawn ends here, with no change of redraw, layout or record.
    for (int r = std::max(1, first); r <= end && !any; ++r) any = drawn_[static_cast<std::size_t>(r)] == 0;
    if (!any) return;
    drawing_ = true;
    CSites& sites = SitesStore();
    const long held = sites.CurrentRID();
    // RefreshGrid and SelectRow call this with redraw off. Putting back the state found, and not
    // simply turning it on, keeps the grid still until they finish.
    const bool redraw = grid_.Redraw();
    grid_.SetRedraw(false);
    try {
        UseOwnLayout();
        const long records = rs_->RecordCount();
        for (int r = std::max(1, first); r <= end; ++r) {
            if (drawn_[static_cast<std::size_t>(r)] != 0) continue;
            const long site = f_Rows[static_cast<std::size_t>(r)].SiteID;
            // The rows are the query's records in order; a query read again
            // since may have moved the site, whose own record is then found.
            bool placed = r - 1 < records;
            if (placed) {
                // Records count from 0 and grid rows from 1, so row 1 is record 0.
                rs_->SetAbsolutePosition(r - 1);
                placed = std::lround(NumberOrZero(rs_->Value("SITE"))) == site;
            }
            if (!placed) {
                rs_->FindFirst("SITE=" + std::to_string(site));
                // The site has left the query since; its row keeps the mark 0 and is looked for
                // again next time.
                if (rs_->NoMatch()) continue;
            }
            DisplayRow(r);
            drawn_[static_cast<std::size_t>(r)] = 1;
        }
    } catch (...) {
        FormErrorReport("DrawRows");
    }
    // Drawing a row makes its site the store's current one for the layout's formulas.
    if (held != 0 && sites.CurrentRID() != held) sites.FindRID(held, false);
    grid_.SetRedraw(redraw);
    drawing_ = false;
}

void SitesWindowLogic::RowsCameIntoView() {
    // Events raised while the window itself is loading or moving the grid are ignored; those
    // methods draw the rows themselves.
    if (fi_FormLoaded == 0 || settingup || SuppressRowColChange) return;
    DrawRows();
}

// Draws all cells of one row. The caller must have put rs_ on the row's record: plain fields are
// read from there, while the layout's formulas read the store's current site, which is set here
// and put back at the end.
void SitesWindowLogic::DisplayRow(int r) {
    CSites& sites = SitesStore();
    sites.SaveCurrentRID();
    try {
        if (sites.FindRID(f_Rows.at(static_cast<std::size_t>(r)).SiteID, false)) {
            CScreens& screens = Screens();
            const bool highlight = screens.LayoutOption(1) != 0;
            const std::int16_t items = screens.Columns();
            for (std::int16_t i = 1; i <= items; ++i) {
                screens.SetCurrentItem(i);
                if (!screens.ItemActive()) continue;
                const int c = screens.GridColumn();
                if (!screens.GridColumnOK("DisplayRow")) continue;
                const sites::SitesGridRow& row = f_Rows[static_cast<std::size_t>(r)];
                SitesCell cell;
                cell.back = row.BackColour;
                const int code = screens.Opcode();
                if (code == 36) {
                    // GaugePlot fills its cell itself, so the rest of the loop is passed over.
                    GaugePlot(r);
                    continue;
                }
                if (code == 39) {
                    const int field = rs_->FieldIndex(screens.Source());
                    // A source that is no field of the query gives Null, which draws an unticked
                    // box.
                    CheckBoxPlot(r, c, field >= 0 ? rs_->Value(field) : Variant::Null());
                    continue;
                }
                if (code == 41 || code == 52) {
                    // These two codes get an empty cell in the row's colour.
                    grid_.SetCell(r, c, cell);
                    continue;
                }
                if (IsTextCode(code)) {
                    // CellText also sets specialFormat_ and its two colours for this cell, so it
                    // has to run before they are read below.
                    cell.text = CellText(i, r);
                    // Any source with FARM in its name, in any case, counts as a farm column. Such
                    // a column never takes the special format, even with the highlight off.
                    if (UpperAscii(screens.Source()).find("FARM") != std::string::npos) {
                        if (highlight) {
                            cell.fore = row.FarmForeColour;
                            cell.back = row.FarmBackColour;
                            // Only the farm's first row names it: a chosen row
                            // below would show the name as a second heading.
                            if (row.FarmForeColour == row.FarmBackColour) cell.text.clear();
                        }
                    } else if (specialFormat_) {
                        cell.fore = specialFore_;
                        cell.back = specialBack_;
                    }
                    cell.bold = screens.Bold();
                } else {
                    cell.text = OpCodes().PublicOpCode(code) + " not available";
                }
                grid_.SetCell(r, c, cell);
            }
        }
    } catch (...) {
        FormErrorReport("DisplayRow(" + std::to_string(r) + ")");
    }
    // Outside the try, so the site saved at the top comes back after an error as well.
    sites.RestoreCurrentRID();
}

// Row 0 is the heading, so 0 can mean not found. Both limits are needed, since f_Rows may hold
// more entries than the present query has rows.
int SitesWindowLogic::RowOfSite(long siteID) const {
    for (long r = 1; r <= fl_RowCount && r < static_cast<long>(f_Rows.size()); ++r) {
        if (f_Rows[static_cast<std::size_t>(r)].SiteID == siteID) return static_cast<int>(r);
    }
    return 0;
}

// Moves the grid to the site's row without making the site current; that is the caller's affair. A
// site without a row sends the grid to the heading and returns false.
bool SitesWindowLogic::SelectRow(long siteID) {
    bool found = false;
    try {
        const int r = RowOfSite(siteID);
        found = r > 0 && r < grid_.Rows();
        // Without this, SetCurrentCell would raise RowColChange, which moves the current site and
        // all windows that follow it.
        SuppressRowColChange = true;
        grid_.SetRedraw(false);
        if (found) {
            grid_.SetCurrentCell(r, 0);
            EnsureVisible();
            DrawRows();
            // The row's own name: the sites store's record may stand on
            // another site after a walk over them.
            ShowStatus(f_Rows[static_cast<std::size_t>(r)].Label);
            // After ShowStatus, which has just set it to 0.
            labelSite_ = siteID;
            // The row RowColChange returns to when the user clicks during another window's run.
            rowSite_ = siteID;
        } else {
            grid_.SetCurrentCell(0, 0);
            ShowStatus(GetLanguageText(kNoCurrentSiteStatus));
            FormTrace("SelectRow:RID=" + std::to_string(siteID) + " not found, row set to 0", TraceLog);
        }
    } catch (...) {
        FormErrorReport("SelectRow:RID=" + std::to_string(siteID));
        found = false;
    }
    grid_.SetRedraw(true);
    SuppressRowColChange = false;
    return found;
}

// Reads the record rs_ stands on, giving for example "Hill-Block 4-Maize". A field the query lacks
// leaves its place empty, but the dashes stay.
std::string SitesWindowLogic::RowLabel() {
    const auto text = [this](const char* name) {
        const int i = rs_->FieldIndex(name);
        return i >= 0 ? rs_->Value(i).ToText() : std::string();
    };
    return text("FarmName") + "-" + text("NAME") + "-" + text("CROP");
}

// True when the row or the status line shows another site than the store's current one: with the
// store on 12 and row and label on 9, a synchronise is due.
bool SitesWindowLogic::OutOfStep() const {
    // A run of another window walks the sites without showing them here.
    if (fi_FormLoaded == 0 || settingup || SuppressRowColChange || !rs_ || RunHold::Busy()) return false;
    const long current = SitesStore().CurrentRID();
    // This site was tried already and could not be shown.
    if (current == followed_) return false;
    const int row = grid_.CurrentRow();
    const long shown =
        row >= 1 && static_cast<std::size_t>(row) < f_Rows.size() ? f_Rows[static_cast<std::size_t>(row)].SiteID : 0;
    // A status line cleared after a reload names no other site.
    const bool label = labelSite_ == 0 || labelSite_ == current;
    if (shown == current && label) return false;
    // A site outside the rows is shown as none.
    return !(shown == 0 && label && RowOfSite(current) == 0);
}

void SitesWindowLogic::FollowCurrentSite() {
    // While a cell is being edited the row stays put; the window catches up once the editor has
    // closed.
    if (!OutOfStep() || EditorOpen()) return;
    if (!Synchronise("CURRENT")) FormTrace("Synchronise():fail", TraceError, TraceSynchronise);
    // A site whose row cannot be chosen is tried once, not at every idle.
    if (OutOfStep()) followed_ = SitesStore().CurrentRID();
}

void SitesWindowLogic::EnsureVisible() {
    try {
        grid_.EnsureVisible(grid_.CurrentRow());
    } catch (...) {
        FormErrorReport("EnsureVisible");
    }
}

// Draws one site's row afresh, for a site whose data changed while the rest of the grid holds. It
// returns false when the site has no row or the layout is not to be had, and the grid is then
// untouched.
bool SitesWindowLogic::PrintCurrentRecord(long siteID) {
    if (fi_FormLoaded == 0) return false;
    const int r = RowOfSite(siteID);
    if (r == 0 || !rs_ || !UseOwnLayout()) return false;
    bool drawn = false;
    // Another window may redraw a site it changed: the program's current
    // site stays the one it was.
    const long held = SitesStore().CurrentRID();
    grid_.SetRedraw(false);
    SuppressRowColChange = true;
    try {
        // Read again only when the sites' data changed since: a synchronise
        // right after a reload would otherwise read every site twice.
        if (!rs_->StillCurrent()) rs_->Requery();
        // Looked up by its ID, not by the row's position, because a query read again may have put
        // the site elsewhere.
        rs_->FindFirst("SITE=" + std::to_string(siteID));
        if (!rs_->NoMatch()) {
            // The label is taken again too, as the name of the site, farm or crop may be what
            // changed. It is read while rs_ stands on the site.
            f_Rows[static_cast<std::size_t>(r)].Label = RowLabel();
            DisplayRow(r);
            // Marked as drawn, so scrolling does not draw it once more.
            if (static_cast<std::size_t>(r) < drawn_.size()) drawn_[static_cast<std::size_t>(r)] = 1;
            drawn = true;
        }
        if (held != siteID && held != 0) SitesStore().FindRID(held, false);
    } catch (...) {
        FormErrorReport("PrintCurrentRecord");
        drawn = false;
    }
    SuppressRowColChange = false;
    grid_.SetRedraw(true);
    return drawn;
}

// --- Grid events ---------------------------------------------------------------

void SitesWindowLogic::RowColChange() {
    if (SuppressRowColChange) return;
    try {
        // An open editor closes first, as leaving it does; a refused save
        // keeps it open, and its site the current one, until the edit is
        // mended or dropped.
        if (EditorOpen() && !editRefused_) HideCellEditor();
        // Still open after the attempt to close means the save was refused. The grid goes back to
        // the edited site's row, and SelectRow raises no new event on the way.
        if (EditorOpen()) {
            if (grid_.CurrentRow() != RowOfSite(editSiteID_)) SelectRow(editSiteID_);
            return;
        }
        const int r = grid_.CurrentRow();
        // The heading row and any row beyond the list stand for no site.
        if (r < 1 || r >= static_cast<int>(f_Rows.size())) return;
        const long site = f_Rows[static_cast<std::size_t>(r)].SiteID;
        if (RunHold::Busy()) {
            // The run's site is the register's meanwhile: the row goes back
            // to the one chosen before, and no site moves.
            if (site != rowSite_) SelectRow(rowSite_);
            FormTrace("RowColChange:a run goes on, so the site stays", TraceLog, TraceSynchronise);
            return;
        }
        // The name SITES tells the store which window the move comes from. The result is false
        // when the move was refused or failed, and the row is then put right below.
        const bool ok = SitesStore().FindRidAndSynchronise(site, "SITES");
        // A move refused (Cancel to the save question) leaves the row on
        // the site still current.
        if (!ok && SitesStore().CurrentRID() != site) SelectRow(SitesStore().CurrentRID());
        // The status line names the site moved to, as it does for a site
        // chosen elsewhere.
        if (ok && labelSite_ != site) {
            ShowStatus(f_Rows[static_cast<std::size_t>(r)].Label);
            labelSite_ = site;
        }
        // Only a move that succeeded becomes the row to go back to.
        if (ok) rowSite_ = site;
        FormTrace("RowColChange:site=" + std::to_string(site) + (ok ? ":ok" : ":fail"), ok ? TraceLog : TraceError,
                  TraceSynchronise);
    } catch (...) {
        FormErrorReport("FlexGridRowColChange");
    }
}

void SitesWindowLogic::MouseMove(int row, int column) {
    try {
        // Kept for EditSPTFile, which opens the editor on the column last pointed at.
        mouseColumn_ = column;
        UseOwnLayout();
        CScreens& screens = Screens();
        // This makes the column the layout's current item, and all the questions to the layout
        // below are answered for that item.
        if (!screens.SetCurrentColumn(static_cast<std::int16_t>(column))) {
            view_.SetGridPointer(PointerDefault);
            return;
        }
        // Only the heading has help; over the other rows the tip is emptied, so the heading's does
        // not linger.
        view_.SetGridToolTip(row == 0 ? screens.ColumnHelp(true) : std::string());
        int pointer = PointerDefault;
        if (row >= 1 && screens.AllowDataEntry()) {
            const int code = screens.Opcode();
            // The pointer tells what a click does: an arrow over a check box, a text pointer over
            // codes 20 and 22, the default elsewhere or when the layout takes no entry.
            if (code == 39) pointer = PointerArrow;
            if (code == 20 || code == 22) pointer = PointerText;
        }
        view_.SetGridPointer(pointer);
    } catch (...) {
        FormErrorReport("FlexGridMouseMove");
    }
}

void SitesWindowLogic::MouseUp(int button, int row, int column) {
    try {
        UseOwnLayout();
        CScreens& screens = Screens();
        if (!screens.SetCurrentColumn(static_cast<std::int16_t>(column))) {
            FormTrace("FlexGridMouseUp: no layout column " + std::to_string(column), TraceError);
            return;
        }
        if (button == 1) {
            // A box ticked or a cell saved during another window's run
            // would go to the run's site.
            if (row < 1 || !screens.AllowDataEntry() || RunHold::Busy()) return;
            // An edit whose save was refused stays open over its own cell,
            // its text kept, rather than giving way to another.
            if (EditorOpen() && editRefused_) {
                // Shown again rather than opened anew, which would replace the refused text with
                // the grid's.
                view_.ShowEditor(editorIndex_, true);
                return;
            }
            // A check box is flipped and saved by the click itself; the other columns open an
            // editor, which saves when it closes.
            if (screens.Opcode() == 39) {
                CheckBoxToggle(row, column);
            } else {
                ShowCellEditor(row, column);
            }
        } else if (button == 2) {
            view_.ShowSitesPopUp();
        }
    } catch (...) {
        FormErrorReport("FlexGridMouseUp");
    }
}

void SitesWindowLogic::DblClick() {
    try {
        view_.EnableControls(false);
        ChildWindows().Open(SystemOptions().SitesDblClick() != 0 ? window_names::kGraphs : window_names::kReadings);
    } catch (...) {
        FormErrorReport("MSHFlexGrid_Sites_DblClick");
    }
    // Placed after the catch, so the controls come back whether or not the child window opened.
    view_.EnableControls(true);
}

// --- Cells -------------------------------------------------------------------

std::string SitesWindowLogic::CellText(int column, int row) {
    // Works on the layout's current item and the record rs_ stands on, both set by the caller;
    // column and row serve only the error text. A field of the query is read from the record, and
    // anything else is worked out by the layout.
    std::string text;
    CScreens& screens = Screens();
    try {
        double number = 0;
        const int field = screens.Slot() > 0 && rs_ ? rs_->FieldIndex(screens.FieldName()) : -1;
        if (field >= 0) {
            const Variant value = rs_->Value(field);
            text = value.ToText();
            const int code = screens.Opcode();
            // Only codes 22 and 25 go through the layout's number format. An empty text is left
            // empty, so a missing value does not show as a formatted 0.
            if ((code == 22 || code == 25) && !text.empty()) {
                // A date or number field gives its own value: its text would
                // read as the day of the month, or as nothing.
                const bool numeric = value.IsNumber() || value.IsDate() || value.IsBoolean();
                number = numeric ? value.Number() : NumberOrZero(text);
                text = screens.FormatValue(number);
            }
        } else {
            text = screens.OutputText(number);
        }
        // The number decides the special colours. It stays 0 for a field that is shown as its
        // plain text.
        specialFormat_ = screens.UseSpecialFormat(number, specialFore_, specialBack_);
    } catch (...) {
        FormErrorReport("CellText:column=" + std::to_string(column) + ":row=" + std::to_string(row) +
                        ":Field:" + screens.FieldName());
    }
    return text;
}

void SitesWindowLogic::CheckboxInitialise() {
    try {
        // Both pictures are made once and kept, 0 unticked and 1 ticked, so that drawing a check
        // box only has to pick one.
        for (int i = 0; i < 2; ++i) {
            draw::Device& device = view_.Picture(i);
            sites::DrawCheckBox(device, i == 1, 0);
            checkBoxes_[static_cast<std::size_t>(i)] = device.Image();
        }
    } catch (...) {
        FormErrorReport("CheckboxInitialise");
    }
}

void SitesWindowLogic::CheckBoxPlot(int row, int column, const Variant& value) {
    try {
        SitesCell cell;
        // A row outside the list throws here and is reported, before the grid is touched.
        cell.back = f_Rows.at(static_cast<std::size_t>(row)).BackColour;
        cell.hasPicture = true;
        cell.picture = checkBoxes_[sites::CheckBoxTicked(value) ? 1 : 0];
        grid_.SetCell(row, column, cell);
    } catch (...) {
        FormErrorReport("CheckBoxPlot");
    }
}

void SitesWindowLogic::GaugePlot(int row) {
    try {
        CScreens& screens = Screens();
        // A field the query lacks counts as 0. If Full is missing, the range is not above 0 for
        // any bottom of 0 or more, and just the empty box is drawn.
        const auto amount = [this](const char* name) {
            const int i = rs_->FieldIndex(name);
            return i >= 0 ? NumberOrZero(rs_->Value(i)) : 0.0;
        };
        sites::GaugeValues values;
        values.current = amount("CrntAmt");
        values.full = amount("Full");
        // The column's option 6 chooses which field is the foot of the scale: PWP when set, Refill
        // when not.
        values.bottom = amount(screens.ColumnOption(6) != 0 ? "PWP" : "Refill");
        values.upper = amount("UpperAmt");
        values.lower = amount("LowerAmt");
        CGraphOptions& options = GOptions();
        const sites::GaugeColours colours{options.Colour(4), options.Colour(5), options.Colour(6)};
        // One device serves every row: it is sized and cleared for each gauge, and its image is
        // taken before the next row draws over it.
        draw::Device& device = view_.Picture(2);
        sites::DrawGauge(device, values, grid_.RowHeightPx(row), f_Rows.at(static_cast<std::size_t>(row)).BackColour,
                         colours);
        SitesCell cell;
        cell.back = f_Rows[static_cast<std::size_t>(row)].BackColour;
        cell.hasPicture = true;
        cell.picture = device.Image();
        grid_.SetCell(row, screens.GridColumn(), cell);
    } catch (...) {
        FormErrorReport("GaugePlot");
    }
}

void SitesWindowLogic::CheckBoxToggle(int row, int column) {
    try {
        CSites& sites = SitesStore();
        // The save goes to the store's current site, so the clicked row's site has to be made
        // current first. If it cannot be, nothing is flipped.
        if (!sites.FindRID(f_Rows.at(static_cast<std::size_t>(row)).SiteID, true)) return;
        // The box shows and flips the column's own field.
        const std::string field = Screens().Source();
        // Read from the store and not from the picture or rs_, either of which may be older than
        // the last save.
        const bool ticked = sites::CheckBoxTicked(sites.GetField(field));
        if (!SaveSiteField(field, Variant(!ticked))) return;
        grid_.SetCurrentCell(row, column);
        // Read again after the save, so the box shows what the store holds now.
        CheckBoxPlot(row, column, sites.GetField(field));
    } catch (...) {
        FormErrorReport("CheckBoxToggle");
    }
}

bool SitesWindowLogic::IsSitesColumn(const std::string& field) { return FieldOfQueryTables("SITES", field); }

bool SitesWindowLogic::SaveSiteField(const std::string& field, const Variant& value) {
    // The name comes from a shared layout file: only a column of SITES, or a
    // figure the site keeps elsewhere, is written.
    if (!CSites::IsScheduleField(field) && !IsSitesColumn(field)) {
        FormTrace("not a field of SITES, not saved: " + field, TraceError);
        return false;
    }
    return SitesStore().SaveField2(field, value);
}

// --- Cell editor -------------------------------------------------------------

bool SitesWindowLogic::EditorOpen() const { return view_.EditorShown(editorIndex_); }

void SitesWindowLogic::ShowCellEditor(int row, int column) {
    SuppressRowColChange = true;
    grid_.SetRedraw(false);
    try {
        fi_EditRow = row;
        EditGridColumn = column;
        editRefused_ = false;
        // The edit is tied to the site, not the row: a reload may move rows while the editor is
        // open. The season is kept along with it, because site numbers repeat from season to
        // season.
        editSiteID_ = f_Rows.at(static_cast<std::size_t>(row)).SiteID;
        editSeason_ = Seasons().RID();
        // The editor starts from the text as the grid shows it, already formatted.
        const std::string text = grid_.Cell(row, column).text;
        const TwipRect cell = grid_.CellRect(row, column);
        const sites::EditorBox box = sites::EditorBoxFor(CharacterCount(text), cell.width, cell.height);
        CScreens& screens = Screens();
        if (!screens.SetCurrentColumn(static_cast<std::int16_t>(column))) {
            FormTrace("ShowCellEditor: no layout column " + std::to_string(column), TraceError);
        } else {
            // Set only once the column is known. After a failure it still names the box used
            // before, so the later tests ask about a real box.
            editorIndex_ = box.index;
            editorHeightTwips_ = box.heightTwips;
            editorAlignRight_ = !screens.IsText();
            view_.PlaceEditor(box.index, {cell.left, cell.top, cell.width, box.heightTwips}, box.index == 1,
                              editorAlignRight_);
            // The editor is tied to a box again at each opening, since a text of 40 characters or
            // more goes to box 1 and a shorter one to box 0.
            f_CellEditor.Create(view_.EditorBox(box.index), Variant("DWU"), true, Variant(0.0));
            f_CellEditor.SetFormat(screens.VOMAFormat(), screens.IsDate());
            // Putting the text in raises the change event, which would mark the cell as edited,
            // and leaving it untouched would then still cause a save.
            settingup = true;
            view_.EditorBox(box.index).SetText(text);
            f_CellEditor.SetDirty(false);
            settingup = false;
            view_.ShowEditor(box.index, true);
        }
    } catch (...) {
        FormErrorReport("ShowCellEditor");
    }
    grid_.SetRedraw(true);
    SuppressRowColChange = false;
    // Lowered here as well, for the ways out on which it was not lowered above.
    settingup = false;
}

void SitesWindowLogic::GridScrolled(const TwipRect& visible) {
    try {
        if (!view_.EditorShown(editorIndex_)) return;
        const TwipRect cell = grid_.CellRect(fi_EditRow, EditGridColumn);
        // The editor goes with its cell; a cell scrolled out of sight (or a
        // column scrolled past sideways, which has no width) closes it, saving.
        const bool inSight = cell.width > 0 && cell.left >= visible.left && cell.top >= visible.top &&
                             cell.left < visible.left + visible.width && cell.top < visible.top + visible.height;
        // Only the cell's top left corner is tested. With a view 6000 wide from 0, a cell that
        // starts at 5900 keeps its editor, and one that starts at 6000 closes it.
        if (!inSight) {
            HideCellEditor();
            return;
        }
        // The height is the one worked out at opening, as a long text's box is taller than its
        // cell.
        view_.PlaceEditor(editorIndex_, {cell.left, cell.top, cell.width, editorHeightTwips_}, editorIndex_ == 1,
                          editorAlignRight_);
    } catch (...) {
        FormErrorReport("GridScrolled");
    }
}

// Saves the edit if there is one and closes the editor. After a refused save it leaves the editor
// open, so callers learn the outcome by asking EditorOpen again.
void SitesWindowLogic::HideCellEditor() {
    try {
        const int index = editorIndex_;
        if (!view_.EditorShown(index)) return;
        const auto close = [&] {
            editRefused_ = false;
            view_.ShowEditor(index, false);
            view_.EditorBox(index).SetText("");
        };
        // Nothing typed, nothing saved: the site is neither made current nor written.
        if (!f_CellEditor.Dirty()) {
            close();
            return;
        }
        if (Seasons().RID() != editSeason_) {
            // Its site is of the season left: the same number here is another site.
            FormTrace("HideCellEditor: another season since the edit, not saved", TraceError);
            close();
            return;
        }
        CSites& sites = SitesStore();
        // The edited site is made current for the save, and this one is put back both after a save
        // and after a refusal.
        const long held = sites.CurrentRID();
        f_CellEditor.LostFocus();
        CScreens& screens = Screens();
        // The mouse or a redraw may have left the layout on another column since the editor
        // opened, so the edited one is chosen again before its field name is read.
        if (!screens.SetCurrentColumn(static_cast<std::int16_t>(EditGridColumn))) {
            FormTrace("HideCellEditor: no layout column " + std::to_string(EditGridColumn), TraceError);
            close();
            return;
        }
        const std::string field = screens.FieldName();
        bool saved = false;
        // If the site cannot be found any more, the edit is dropped and the editor closes.
        if (sites.FindRID(editSiteID_, true)) {
            // A box the save shows takes the keyboard from the editor: that
            // is no closing, or a refused save would close it and lose the text.
            Variant value = f_CellEditor.Value();
            // A date box left empty reads as day 0, which the grid and the
            // reports show as 30 Dec 1899: the site keeps no date instead.
            if (screens.IsDate() && view_.EditorBox(index).Text().empty()) value = Variant::Null();
            // While this is up, Txt_CellEditor_LostFocus does nothing. It is lowered right after
            // the save and also in the catch; left up, leaving the box would never save again.
            saving_ = true;
            const bool ok = SaveSiteField(field, value);
            saving_ = false;
            if (!ok) {
                FormTrace("could not save, so carry on editing:fi_EditRow=" + std::to_string(fi_EditRow), TraceError);
                // Read by RowColChange, which then returns to the edited row without saving again,
                // and by MouseUp, which keeps the editor from moving to another cell.
                editRefused_ = true;
                sites.FindRID(held, true);
                return;
            }
            saved = true;
            // The site's row now, which a reload meanwhile may have moved.
            if (const int row = RowOfSite(editSiteID_); row > 0) {
                SitesCell cell = grid_.Cell(row, EditGridColumn);
                // The cell takes the text from the box, so the rest of the row is not drawn again
                // for it.
                cell.text = view_.EditorBox(index).Text();
                grid_.SetCell(row, EditGridColumn, cell);
            }
        }
        // The former site is back before the other windows are told, so that they do not read the
        // edited one as current.
        sites.FindRID(held, true);
        close();
        // The other windows' site boxes and captions name the site as saved,
        // not as they read it before.
        if (saved) sites.RecordsChanged("SITES");
    } catch (...) {
        saving_ = false;
        FormErrorReport("HideCellEditor:");
    }
}

void SitesWindowLogic::Txt_CellEditor_Change(int index) {
    FormTrace("Txt_CellEditor_Change:" + std::to_string(index) + ":" + TrueFalse(settingup), TraceStart);
    // Text the window itself puts in comes with settingup raised and is no edit.
    if (!settingup) f_CellEditor.SetDirty(true);
}

void SitesWindowLogic::Txt_CellEditor_KeyPress(int index, int key) {
    if (key == 13) {
        FormTrace("Txt_CellEditor_KeyPress:Enter", TraceDetail1);
        HideCellEditor();
    } else if (key == 27) {
        // Escape drops the edit, also one whose save was refused. The dirty mark goes before the
        // box is hidden, since hiding it can raise LostFocus, which would save the text.
        editRefused_ = false;
        f_CellEditor.SetDirty(false);
        view_.ShowEditor(index, false);
    }
}

void SitesWindowLogic::Txt_CellEditor_LostFocus(int index) {
    FormTrace("Txt_CellEditor_LostFocus:" + std::to_string(index), TraceStart);
    if (!saving_) HideCellEditor();
}

}  // namespace terva
