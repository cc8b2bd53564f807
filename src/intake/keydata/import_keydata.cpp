/*
 * Runs the keydata window through the controls and callbacks it is given. Activate fills the
 * lists, reads the settings, loads the configuration and makes one set of records; sorting,
 * filtering and copying then work on that set, and RefreshGrid shows the result. The grid reads
 * and writes its cells through GetUserData and StoreUserData. Two flags steer the control flow:
 * loading_ mutes list clicks caused by the code itself, and posting_ turns away work that would
 * change the rows while Post walks them. Bind must come before Activate, or there are no lists or
 * grid to fill.
 */
#include "intake/keydata/import_keydata.h"

#include <algorithm>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_number.h"
#include "intake/intake_keys.h"
#include "options/system_options.h"
#include "runtime/controls/choosers.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/files/file_lists.h"
#include "runtime/files/file_ops.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/system/owner.h"
#include "runtime/system/questions.h"
#include "runtime/system/run_hold.h"
#include "seasons/seasons.h"

namespace terva {
namespace {

// Numbers of the texts fetched through GetLanguageText for the status line, captions, questions
// and messages below.
constexpr std::int32_t kUsingText = 37091;
constexpr std::int32_t kSortingText = 37092;
constexpr std::int32_t kPostToText = 37093;
constexpr std::int32_t kPostSitesText = 37094;
constexpr std::int32_t kConfigurationTitleText = 37095;
constexpr std::int32_t kNothingToSaveText = 37096;
constexpr std::int32_t kConfigurationCaptionText = 37097;
constexpr std::int32_t kDirtyText = 37098;

std::string Setting(const SettingKey& key) { return GetLocalSetting(key).ToText(); }
// The cast drops any fraction toward zero, so a stored "2.7" counts as 2.
int WholeSetting(const SettingKey& key) { return static_cast<int>(NumberOrZero(Setting(key))); }

}  // namespace

// Reads each key of the section except the column widths, which ColumnWidth reads one at a time.
// The caller passes the grid's present row height, because that default exists only at run time.
KeydataSettings LoadKeydataSettings(std::int32_t currentRowHeight) {
    KeydataSettings s;
    s.initialFilter = WholeSetting(keys::KeydataInitialFilter);
    s.whichSite = WholeSetting(keys::KeydataWhichSite);
    s.groupId = WholeSetting(keys::KeydataGroupID);
    s.farmId = WholeSetting(keys::KeydataFarmID);
    s.cropId = WholeSetting(keys::KeydataCropID);
    s.configurationFile = Setting(keys::KeydataConfigurationFile);
    s.postSameDay = WholeSetting(keys::KeydataPostSameDay) != 0;
    // Both sort choices are held to 0 to 2, so a stored 7 becomes 2 and a stored -1 becomes 0.
    // whichSite is not limited here.
    s.sortByFarm = std::clamp(WholeSetting(keys::KeydataSortByFarm), 0, 2);
    s.sortBySite = std::clamp(WholeSetting(keys::KeydataSortBySite), 0, 2);
    s.dateFormat = Setting(keys::KeydataDateFormat);
    s.allowSizing = WholeSetting(keys::KeydataAllowSizing) != 0;
    // The height is taken as stored; the limits of 100 and 500 belong to LimitRowHeight and are
    // not applied here.
    s.rowHeight = static_cast<int>(
        NumberOrZero(GetLocalSetting(keys::KeydataRowHeight, Variant(static_cast<int>(currentRowHeight)))));
    s.saveInKfg = WholeSetting(keys::KeydataSaveInKFG) != 0;
    return s;
}

// Check boxes are written as 1 or 0, which the load turns back into a bool by testing for nonzero.
void SaveKeydataSettings(const KeydataSettings& s, const std::vector<int>& columnWidths) {
    SaveLocalSetting(keys::KeydataWhichSite, Variant(s.whichSite));
    SaveLocalSetting(keys::KeydataGroupID, Variant(static_cast<int>(s.groupId)));
    SaveLocalSetting(keys::KeydataFarmID, Variant(static_cast<int>(s.farmId)));
    SaveLocalSetting(keys::KeydataCropID, Variant(static_cast<int>(s.cropId)));
    SaveLocalSetting(keys::KeydataConfigurationFile, Variant(s.configurationFile));
    SaveLocalSetting(keys::KeydataPostSameDay, Variant(s.postSameDay ? 1 : 0));
    SaveLocalSetting(keys::KeydataSortByFarm, Variant(s.sortByFarm));
    SaveLocalSetting(keys::KeydataSortBySite, Variant(s.sortBySite));
    SaveLocalSetting(keys::KeydataDateFormat, Variant(s.dateFormat));
    // Keys are the prefix and the column's number from 0, "Column0", "Column1" and so on, the same
    // names ColumnWidth reads. A shorter list leaves the keys of later columns as they were.
    for (std::size_t i = 0; i < columnWidths.size(); ++i)
        SaveLocalSetting(keys::KeydataSection, keys::KeydataColumnPrefix + std::to_string(i), Variant(columnWidths[i]));
    SaveLocalSetting(keys::KeydataInitialFilter, Variant(s.initialFilter));
    SaveLocalSetting(keys::KeydataAllowSizing, Variant(s.allowSizing ? 1 : 0));
    SaveLocalSetting(keys::KeydataRowHeight, Variant(static_cast<int>(s.rowHeight)));
    SaveLocalSetting(keys::KeydataSaveInKFG, Variant(s.saveInKfg ? 1 : 0));
}

// Works out where each column starts on screen, then places the buttons above the columns. With
// widths 870, 1245, 855, 1545, 1380, 795, leftCol 1, gridLeft 0 and a selector of 300, column 0
// starts at 300 - 870 = -570 and column 4 at 3945. The date halves go to 3945 and 4635, each 690
// wide, and the first item column starts at 5325.
std::array<CopyButtonPlace, 9> CopyButtonPlaces(const std::vector<int>& widths, int leftCol, int gridLeft,
                                                int rowSelectorWidth, int itemCount) {
    std::array<CopyButtonPlace, 9> places{};
    const int left = gridLeft + rowSelectorWidth;
    int offset = 0;
    // The columns scrolled out of view on the left push the others back by the sum of their
    // widths.
    for (int c = 0; c < leftCol && c < static_cast<int>(widths.size()); ++c)
        offset += widths[static_cast<std::size_t>(c)];
    // At least six entries, so that x[4] can be read below even when the grid has fewer than five
    // columns; a missing column counts as width 0.
    std::vector<int> x(std::max<std::size_t>(widths.size(), 5) + 1, 0);
    x[0] = left - offset;
    for (std::size_t i = 1; i < x.size(); ++i) x[i] = x[i - 1] + (i - 1 < widths.size() ? widths[i - 1] : 0);
    const int dateWidth = widths.size() > 4 ? widths[4] : 0;
    // When the date column is the first in view, x[4] equals left: its two buttons stay hidden,
    // while the item buttons below still show.
    if (x[4] > left) {
        places[0] = {true, x[4], dateWidth / 2};
        // The second half takes the remainder, so an odd width of 1381 splits into 690 and 691
        // without a gap.
        places[1] = {true, x[4] + dateWidth / 2, dateWidth - dateWidth / 2};
    }
    // Item columns start at 5, so with three items columns 5 to 7 get buttons 2 to 4 and the rest
    // stay invisible.
    for (int k = 2; k <= 8; ++k) {
        const int c = k + 3;
        if (c < static_cast<int>(widths.size()) && c <= itemCount + 4 && x[4] >= left)
            places[static_cast<std::size_t>(k)] = {true, x[static_cast<std::size_t>(c)],
                                                   widths[static_cast<std::size_t>(c)]};
    }
    return places;
}

ImportKeydataLogic::ImportKeydataLogic(std::unique_ptr<IKeydataSeason> season) : season_(std::move(season)) {
    set_.Clear();
}

ImportKeydataLogic::~ImportKeydataLogic() = default;

// Keeps plain pointers to the controls and does not own them, so they must outlive their use here.
// A control may be null; the methods check before using one.
void ImportKeydataLogic::Bind(const Controls& controls) {
    c_ = controls;
    if (c_.grid) {
        grid_.Create(*this, *c_.grid, kKeydataGridColumns, 0);
        grid_.SetRow(0);
        grid_.SetCol(0);
    }
}

// The today hook, when set, replaces the program's own date for new rows and for Copy.
double ImportKeydataLogic::Today() const { return today ? today() : terva::Today(); }

std::string ImportKeydataLogic::ConfigurationPath() const {
    return FullPath(settings_.configurationFile, SystemOptions().FullSharedPath());
}

// Gives the id behind the selected row of the group, farm or crop list. The answer is -1 for
// another kind, an unbound list or no selection; KeepUsableFilter relies on that.
int ImportKeydataLogic::FilterId(int kind) const {
    IListControl* list = kind == FilterGroup  ? c_.groups
                         : kind == FilterFarm ? c_.farms
                         : kind == FilterCrop ? c_.crops
                                              : nullptr;
    if (list == nullptr || list->ListIndex() < 0) return -1;
    return list->ItemData(list->ListIndex());
}

void ImportKeydataLogic::RefreshListBoxes() {
    Guarded("FImportKeydadata:RefreshListBoxes", [&] {
        // The earlier value is put back rather than false, because Activate calls this while
        // loading_ must stay true until its own end.
        const bool was = loading_;
        loading_ = true;
        if (c_.seasons) Seasons().LoadSeasonNames(*c_.seasons, true);
        if (c_.farms && c_.groups && c_.crops)
            Seasons().LoadFarmsGroupsCropsCombos(2, *c_.farms, *c_.groups, *c_.crops);
        loading_ = was;
    });
}

// Builds the window's state in a fixed order: lists, settings, selections, configuration, grid
// columns, records, sort. Each step uses what the ones before it left behind.
void ImportKeydataLogic::Activate() {
    loading_ = true;
    Guarded("FImportKeydadata:Activate", [&] {
        if (!Seasons().RefreshSites()) {
            ProcedureTraceL(7, "ImportKeydata", 11, "Seasons.RefreshSites():fail");
            return;
        }
        RefreshListBoxes();
        ListConfigurations();
        settings_ = LoadKeydataSettings(settings_.rowHeight);
        // With initialFilter at 1 the filter now in force in Seasons() replaces the stored one;
        // only the id of the matching kind is overwritten.
        if (settings_.initialFilter == 1) {
            settings_.whichSite = Seasons().WhichSites();
            const long id = Seasons().WhereID();
            if (settings_.whichSite == FilterGroup) settings_.groupId = id;
            if (settings_.whichSite == FilterFarm) settings_.farmId = id;
            if (settings_.whichSite == FilterCrop) settings_.cropId = id;
        }
        if (c_.groups) SetValue(*c_.groups, Variant(static_cast<int>(settings_.groupId)));
        if (c_.farms) SetValue(*c_.farms, Variant(static_cast<int>(settings_.farmId)));
        if (c_.crops) SetValue(*c_.crops, Variant(static_cast<int>(settings_.cropId)));
        // Must follow the three selections above, since it asks the lists whether a row is really
        // selected.
        KeepUsableFilter();
        if (c_.configuration) c_.configuration->SetText(settings_.configurationFile);
        if (showSettings) showSettings();
        // The first opening names a configuration nobody has made yet: the
        // user chooses one, nothing went wrong.
        if (FileExistsAPI(ConfigurationPath()) && config_.LoadConfiguration(ConfigurationPath()) && caption)
            caption(GetLanguageText(kUsingText) + " " + ConfigurationPath());
        if (configureGrid) configureGrid();
        set_.GenerateEmptyRecordsForAllSites(*season_, Today());
        // Sorting also applies the filter and refreshes the grid, so no separate refresh is
        // needed.
        SortGrid();
    });
    // Outside the guarded block, so the early return after a failed RefreshSites also ends the
    // loading state.
    posting_ = false;
    cancel_ = false;
    loading_ = false;
    if (enableButtons) enableButtons(false);
}

void ImportKeydataLogic::ListConfigurations() {
    if (!c_.configuration) return;
    c_.configuration->Clear();
    for (const std::string& name : FileNamesMatching(SystemOptions().FullSharedPath(), "*.kfg"))
        c_.configuration->AddItem(name);
}

// Checks farm and crop filters as well as group ones. The stored ids stay unchanged; only the kind
// of filter falls back.
void ImportKeydataLogic::KeepUsableFilter() {
    const int kind = settings_.whichSite;
    if ((kind == FilterGroup || kind == FilterFarm || kind == FilterCrop) && FilterId(kind) < 0)
        settings_.whichSite = FilterAll;
}

void ImportKeydataLogic::Cmb_Seasons_Click() {
    // The post walks the rows: they are made afresh, filtered or sorted
    // only once it has ended.
    if (loading_ || posting_ || !c_.seasons) return;
    Guarded("FImportKeydadata:Cmb_Seasons", [&] {
        // Every window goes to the season chosen, as at a click in the
        // seasons window: the register alone moved under the others, which
        // went on showing the season before. A Cancel at the readings typed
        // there keeps the season, and the box goes back to it.
        const long chosen = Get_Value(*c_.seasons);
        // The second test catches a call that reports success while another season stays current;
        // the records are then left alone.
        if (!Seasons().FindRidAndSynchronise(chosen, "KEYDATA") || Seasons().RID() != chosen) {
            RefreshListBoxes();
            return;
        }
        RefreshListBoxes();
        set_.GenerateEmptyRecordsForAllSites(*season_, Today());
        // A group filter is not carried over to another season. loading_ is raised around
        // showSettings so that a FilterList_Click it sets off returns at once.
        if (settings_.whichSite == FilterGroup) {
            settings_.whichSite = FilterAll;
            loading_ = true;
            if (showSettings) showSettings();
            loading_ = false;
        }
        SortGrid();
    });
}

void ImportKeydataLogic::FilterList_Click(int kind) {
    if (loading_ || posting_) return;
    settings_.whichSite = kind;
    // With no row selected the stored id becomes -1.
    if (kind == FilterGroup) settings_.groupId = FilterId(kind);
    if (kind == FilterFarm) settings_.farmId = FilterId(kind);
    if (kind == FilterCrop) settings_.cropId = FilterId(kind);
    loading_ = true;
    if (showSettings) showSettings();
    loading_ = false;
    ApplyFilterAndRefresh();
}

// The way by which sorting, header clicks and filter choices reach the grid. For a filter other
// than group, farm or crop the id passed is -1.
void ImportKeydataLogic::ApplyFilterAndRefresh() {
    if (posting_) return;
    set_.ApplyFilter(settings_.whichSite, FilterId(settings_.whichSite), *season_);
    RefreshGrid();
}

void ImportKeydataLogic::RefreshGrid() {
    // The row count is set before the rebind, so the grid is rebuilt with the number of rows the
    // filter left.
    grid_.SetMaxRows(set_.ActiveRecordCount());
    if (c_.grid) {
        grid_.Rebind();
        grid_.Refresh();
    }
    if (count) count(set_.CountText());
}

// Takes the file name from the configuration box when there is one. If the load fails, caption,
// columns and sort order stay as they were, but config_ is no longer loaded, so saving is refused
// until a load succeeds.
bool ImportKeydataLogic::LoadAndConfigure() {
    if (posting_) return false;
    return Guarded("FImportKeydadata:LoadAndConfigure", false, [&] {
        if (c_.configuration) settings_.configurationFile = c_.configuration->Text();
        if (!config_.LoadConfiguration(ConfigurationPath())) return false;
        if (caption) caption(GetLanguageText(kUsingText) + " " + ConfigurationPath());
        if (configureGrid) configureGrid();
        SortGrid();
        return true;
    });
}

void ImportKeydataLogic::SortGrid() {
    if (posting_) return;
    if (status) status(GetLanguageText(kSortingText));
    // SortGrid of the set returns the text for the status line; it is shown last, in place of the
    // sorting message.
    const std::string text = set_.SortGrid(settings_.sortByFarm, settings_.sortBySite);
    ApplyFilterAndRefresh();
    if (status) status(text);
}

void ImportKeydataLogic::HeaderClick(int column) {
    if (posting_) return;
    // Only columns 0 to 4 sort; a click on an item column does nothing.
    if (column > 4 || column < 0) return;
    if (status) status(GetLanguageText(kSortingText));
    set_.SortData(column);
    if (status) status("");
    ApplyFilterAndRefresh();
}

bool ImportKeydataLogic::Copy(int index, const std::string& columnCaption) {
    if (posting_) return false;
    grid_.Update();
    const bool copied = set_.Copy(index, settings_.dateFormat, columnCaption, Today());
    if (copied) RefreshGrid();
    return copied;
}

// Asks first, then posts the active records, those the filter left. Control returns to the window
// only through pumpAndCancelled, and posting_ makes the handlers that would filter, sort or reload
// turn back meanwhile.
void ImportKeydataLogic::Post() {
    if (posting_) return;
    // It moves the current site from site to site and lets events through.
    const RunHold hold(this, "PostKeydata", [this] { cancel_ = true; });
    if (!hold) return;
    if (!AskYesNo(GetLanguageText(kPostToText) + " " + std::to_string(set_.ActiveRecordCount()) + " " +
                  GetLanguageText(kPostSitesText)))
        return;
    if (c_.grid) grid_.Update();
    posting_ = true;
    // Clears a Cancel pressed before the run, which would otherwise stop it at its first check.
    cancel_ = false;
    if (enableButtons) enableButtons(true);
    KeydataPostHooks hooks;
    hooks.progress = [this](std::string_view site, int p, int n) {
        if (status) status(std::string(site) + " (" + std::to_string(p) + "/" + std::to_string(n) + ")");
    };
    hooks.pumpAndCancelled = [this] {
        if (pumpEvents) pumpEvents();
        // Events run first, so a Cancel clicked during them is seen in this same call. Reading the
        // flag also clears it, so each request is reported once.
        const bool was = cancel_;
        cancel_ = false;
        return was;
    };
    PostKeydata(set_, config_, *season_, settings_.postSameDay, hooks);
    if (status) status(GetLanguageText(133) + "...");
    posting_ = false;
    cancel_ = false;
    if (enableButtons) enableButtons(false);
}

bool ImportKeydataLogic::QueryUnload() {
    if (posting_) {
        // The flag is picked up at the next pumpAndCancelled call, so the window can be closed
        // only after the post has ended.
        cancel_ = true;
        return false;
    }
    return true;
}

void ImportKeydataLogic::DoCommand(int index) {
    Guarded("FImportKeydadata:Command", [&] {
        switch (index) {
            case 1: Post(); break;
            case 2: OpenConfiguration(); break;
            case 3: SaveConfiguration(); break;
            case 4: SaveConfigurationAs(); break;
            case 5:
                if (help)
                    help();
                else
                    ShowHelp("ImportKeydata");
                break;
            case 6: Cancel(); break;
            default: break;
        }
    });
}

bool ImportKeydataLogic::OpenConfiguration() {
    if (posting_) return false;
    std::string name = settings_.configurationFile;
    if (!BrowseSharedFile(BrowseLocate, name, GetLanguageText(kConfigurationTitleText), "kfg")) return false;
    settings_.configurationFile = name;
    // The box must hold the new name before the load, because LoadAndConfigure reads the name back
    // from it.
    if (c_.configuration) c_.configuration->SetText(name);
    return LoadAndConfigure();
}

bool ImportKeydataLogic::SaveConfiguration() {
    if (!config_.Loaded()) {
        MyMsgBox(GetLanguageText(kNothingToSaveText), vbOKOnly);
        return false;
    }
    return SaveAndSay(ConfigurationPath());
}

bool ImportKeydataLogic::SaveAndSay(const std::string& path) {
    if (!config_.SaveConfiguration(path)) return false;
    if (caption) caption(GetLanguageText(kConfigurationCaptionText) + " " + path);
    return true;
}

bool ImportKeydataLogic::SaveConfigurationAs() {
    // With nothing loaded this only shows the message of SaveConfiguration; no file is asked for.
    if (!config_.Loaded()) return SaveConfiguration();
    std::string name = settings_.configurationFile;
    if (!BrowseSharedFile(BrowseNew, name, GetLanguageText(kConfigurationTitleText), "kfg")) return false;
    if (!SaveAndSay(FullPath(name, SystemOptions().FullSharedPath()))) return false;
    // The new name is adopted only after the file has been written, so a failed save leaves the
    // current configuration in place.
    settings_.configurationFile = name;
    ListConfigurations();
    // Set after ListConfigurations, which clears the box before filling it.
    if (c_.configuration) c_.configuration->SetText(name);
    return true;
}

// Without a loaded configuration SaveConfiguration returns false, so neither file nor caption
// changes.
void ImportKeydataLogic::ColumnResized() { SaveAndSay(ConfigurationPath()); }

Variant ImportKeydataLogic::GetUserData(std::int32_t row, std::int16_t column) {
    return set_.GetUserData(row, column, settings_.dateFormat);
}

void ImportKeydataLogic::StoreUserData(std::int32_t row, std::int16_t column, const Variant& value) {
    // The first edit since the rows were made says so, at every showing.
    const bool wasDirty = set_.Dirty();
    set_.StoreUserData(row, column, value, *season_);
    // Nothing is said while loading, and once the set is dirty later edits stay silent.
    if (!wasDirty && !loading_ && status) status(GetLanguageText(kDirtyText));
}

}  // namespace terva
