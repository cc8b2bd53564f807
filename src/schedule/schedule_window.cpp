/*
 * Runs the schedule window's logic behind a view interface: it follows the program's season and
 * farm, reads and sorts the sites, lays out the panes from a layout, and draws the rows in sight.
 * Work is driven by three flags, for data to read, panes to configure and rows to redraw; methods
 * raise them, and RefreshData, ConfigureListBox and DrawListBox do the work and lower them.
 * ConfigureAll takes these steps in order: season, farm, data, drawing, then scrolling. A
 * setting-up flag keeps changes made to the combos by the code from being taken as the user's
 * clicks. Sites are numbered from 1, with an unused record 0, and current record 0 means none.
 */
#include "schedule/schedule_window.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <span>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/bool_text.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/vb/rgb_colours.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_number.h"
#include "db/quillon.h"
#include "draw/styles/plot_styles.h"
#include "formulas/evaluate.h"
#include "layouts/screens.h"
#include "options/graph_options.h"
#include "options/web_keys.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/controls/progress.h"
#include "runtime/controls/scroll_bars.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/system/closing.h"
#include "runtime/units/units.h"
#include "schedule/schedule_keep_site.h"
#include "seasons/seasons.h"

namespace terva {

namespace {

constexpr const char* kTag = "FSchedule";
constexpr int kDiagramOpCode = 38;
constexpr draw::Rgb kWhite = 0xFFFFFF;
// The red part is in the low byte, so this value is red and green without blue.
constexpr draw::Rgb kYellow = 0x00FFFF;

// Rounds before the cast, which alone would cut 37.8 pixels down to 37 instead of giving 38.
std::int32_t Nearest(double value) { return static_cast<std::int32_t>(RoundHalfEven(value)); }

// Holds a 64-bit product within 32 bits: 3,000,000 rows of 1,000 pixels make 3,000,000,000, which
// becomes 2,147,483,647 instead of wrapping to a negative height.
std::int32_t Clamp32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

// Returns a reference to the pointer itself, so that Load, Unload and the destructor set and clear
// it through this call. It is null while no schedule window is loaded, so a caller has to test it.
ScheduleWindowLogic*& LoadedScheduleWindow() {
    static ScheduleWindowLogic* window = nullptr;
    return window;
}

// Both hooks capture this. The canvas belongs to the window and goes with it, but the options
// object is only referenced: it must outlive the window, and its hook has to be taken back in the
// destructor.
ScheduleWindowLogic::ScheduleWindowLogic(IScheduleView& view, ScheduleOptionsLogic& options)
    : view_(view), options_(options) {
    canvas_.errorReport = [this](std::string_view procedure) { return FormErrorReport(procedure); };
    options_.refreshSchedule = [this](int which) { MyRefresh(which); };
}

ScheduleWindowLogic::~ScheduleWindowLogic() {
    // Compared first, because another schedule window may have put itself here since; its entry
    // must stay.
    if (LoadedScheduleWindow() == this) LoadedScheduleWindow() = nullptr;
    options_.refreshSchedule = nullptr;
}

bool ScheduleWindowLogic::FormErrorReport(std::string_view procedure) {
    // An exception can skip the line that lowers the flag. Left up, it would make LetWhereID only
    // store choices and make MyRefresh, RefreshAll and DrawListBox return without doing anything.
    fi_SettingUp = false;
    return ErrorReport(std::string(kTag) + ":" + std::string(procedure));
}

void ScheduleWindowLogic::FormTrace(std::string_view text, int lineType) {
    // Nothing is traced before Load has finished, so the configuring and drawing done inside Load
    // leave no lines here, though the same methods trace later.
    if (fb_Loaded) ProcedureTraceL(TraceSchedule, kTag, lineType, text);
}

void ScheduleWindowLogic::Status(const std::string& text) {
    view_.SetStatus(text);
    // The text is kept as well as shown, so that DrawRecordsInView can put the line back after
    // drawing rows has changed it.
    statusText_ = text;
    fb_StatusShown = true;
}

// --- Lifecycle -------------------------------------------------------------------

void ScheduleWindowLogic::Load() {
    // The panes become the canvas's devices before anything measures or draws. Season, farm, data
    // and drawing then follow in that order, as each reads what the one before has set. The window
    // is marked loaded last: until then Synchronise and MyRefresh return at once, so nothing
    // starts a second drawing inside this one. After an error it is still marked loaded, with
    // whatever was set up so far.
    TraceEvent("SCHEDULE", "Load()");
    try {
        for (int pane = 0; pane < kPaneCount; ++pane) canvas_.SetDevice(pane, &view_.Pane(pane));
        canvas_.ClearHitObjects();
        canvas_.FillDragKinds();
        fl_DateHeaderColour = RGB(64, 128, 128);
        fl_RowColour1 = RGB(192, 192, 192);
        fl_RowColour2 = RGB(221, 221, 221);
        fl_HighlightColour = RGB(0, 128, 0);
        fl_NegativeColour = GOptions().Colour(12);
        fl_PastDateColour = fl_NegativeColour;
        for (int pane = 0; pane < kPaneCount; ++pane) {
            const draw::Rgb back = pane == 6 ? kYellow : kWhite;
            view_.Pane(pane).SetBackColor(back);
            PaneBackColours[static_cast<std::size_t>(pane)] = back;
        }
        ControlsLoad();
        if (Seasons().RefreshSites()) {
            ConfigureForSeason();
            ConfigureForFarm();
            if (RefreshData()) DrawListBox();
        }
        // The callback holds this window's address, so Unload has to unregister it before the
        // window goes away.
        Seasons().Windows().Register("SCHEDULE", [this](const std::string& caller) { return Synchronise(caller); });
        LoadedScheduleWindow() = this;
        fb_Loaded = true;
    } catch (...) {
        FormErrorReport("Load");
        LoadedScheduleWindow() = this;
        fb_Loaded = true;
    }
}

void ScheduleWindowLogic::ControlsLoad() {
    // Raised while settings are read and lowered after the catch, so that both ways out of the
    // block leave it down.
    fi_SettingUp = true;
    try {
        fs_LocalDataRoot = WithTrailingSlash(GetLocalDataRoot());
        fb_FileDateSuffix[0] = IsNonZero(Variant(GetSharedSetting(keys::ExportFileDateSuffix))) != 0;
        fb_FileDateSuffix[1] = IsNonZero(Variant(GetSharedSetting(keys::ExportFileDateSuffix1))) != 0;
    } catch (...) {
        FormErrorReport("ControlsLoad");
    }
    fi_SettingUp = false;
}

void ScheduleWindowLogic::Activate() {
    TraceEvent("SCHEDULE", "Activate():START");
    // Another window may have changed options or forecasts the predictions read.
    ForgetPredictions();
    FormTrace("Activate():BackFromOtherForm=" + std::to_string(fi_BackFromOtherForm), TraceStart);
    try {
        // The flag works once: it skips the synchronising for the one activation that follows a
        // return from another form and is then reset, so the next activation synchronises as
        // usual.
        if (fi_BackFromOtherForm != kBackNone) {
            FormTrace("BackFromOtherForm=" + std::to_string(fi_BackFromOtherForm) + ", so do nothing", TraceDetail1);
            fi_BackFromOtherForm = kBackNone;
        } else {
            FormTrace("call Synchronise('ACTIVATE')", TraceDetail1);
            if (!Synchronise("ACTIVATE")) FormTrace("Synchronise():fail", TraceError);
        }
        Seasons().Windows().ConfigureAllMenus();
    } catch (...) {
        FormErrorReport("Activate");
    }
    fi_SettingUp = false;
    FormTrace("/Activate()", TraceExit);
}

bool ScheduleWindowLogic::ControlsSave() {
    // A cell still being typed is written to its site first: the close box,
    // Alt+C and the File menu take no focus from the box, so its leaving
    // never saved it. A value that could not be saved keeps the window and
    // its box.
    if (!SaveDataEntry()) return false;
    HideDataEntry();
    return true;
}

// Closing asks two things in turn: that the cell being typed can be saved, and that changed
// layouts are saved or given up. False from either keeps the window open.
bool ScheduleWindowLogic::OkToClose() {
    if (!ControlsSave()) return false;
    // No drops the refused changes, as the layout editor's close does; the
    // window shown again lays out from the layouts as they now are.
    const bool changed = Screens().Dirty();
    // Whether anything was changed had to be read before this call, since saving or dropping the
    // changes settles them and the state could not be told afterwards.
    if (!Screens().SaveOrDropChangesIfDirty()) return false;
    if (changed) {
        fb_LayoutReloadRequired = true;
        fb_ConfigureRequired = true;
    }
    return true;
}

bool ScheduleWindowLogic::QueryUnload() {
    TraceEvent("SCHEDULE", "QueryUnload()");
    try {
        return OkToClose();
    } catch (...) {
        FormErrorReport("QueryUnload");
        // An error lets the window close. Answering false here would leave the user with a window
        // that fails in the same way at each attempt.
        return true;
    }
}

void ScheduleWindowLogic::Unload() {
    TraceEvent("SCHEDULE", "Unload()");
    // Taken off the register first, so that no other window's change reaches this one once it is
    // marked as not loaded.
    Seasons().Windows().Unregister("SCHEDULE");
    fb_Loaded = false;
    if (LoadedScheduleWindow() == this) LoadedScheduleWindow() = nullptr;
}

void ScheduleWindowLogic::ControlsEnable(bool busy) {
    try {
        view_.EnableControls(!busy);
    } catch (...) {
        FormErrorReport(std::string("ControlsEnable:") + TrueFalse(busy));
    }
}

void ScheduleWindowLogic::DoCommand(int index) {
    // The controls are disabled for the time of a command. Command 0 closes the window and leaves
    // them alone, so a refused close or a window shown again finds them usable.
    if (index != 0) ControlsEnable(true);
    try {
        switch (index) {
            case 0:
                if (OkToClose()) {
                    // The window opened again shows the diagram, not the
                    // preview it was closed on.
                    if (fb_Previewing) RefreshAll();
                    view_.HideWindow();
                }
                break;
            case 1: view_.ShowWindow("Frm_Readings"); break;
            case 2: view_.ShowWindow("frm_Graphs"); break;
            case 3:
                ForgetPredictions();
                ReadSitesAgain();
                break;
            case 4:
            case 5: DoOutput(index == 4 ? kOutputPreview : kOutputPrinter); break;
            case 6: view_.ShowOptions(); break;
            case 7: view_.ShowWindow("frm_Sites2"); break;
            default: break;
        }
    } catch (...) {
        FormErrorReport("Command: " + std::to_string(index));
    }
    // Placed after the catch, so that a command which failed does not leave the controls disabled.
    if (index != 0) ControlsEnable(false);
}

// Refresh shows the season as it is now: a site saved since the rows were
// read is listed, also the first site of a season that had none, whose
// grower the farm box did not hold and whose farm the window never followed.
void ScheduleWindowLogic::ReadSitesAgain() {
    if (Seasons().RID() > 0) {
        // Filling the farm box and choosing its entry can raise its click; with the flag up
        // cmb_Farm_Click returns at once and no second reading starts.
        fi_SettingUp = true;
        LoadFarmNames();
        // The box holds groups as negative values: group 12 is chosen as -12, farm 12 as 12.
        // LetWhereID turns the sign back into a type.
        SetValue2(view_.FarmCombo(), fi_WhereType == kWhereGroup ? -fl_WhereID : fl_WhereID);
        fi_SettingUp = false;
        // Without this RefreshData would find the same file and season and return with the rows it
        // already has.
        fb_RefreshDataRequired = true;
        fb_RefreshAllRequired = true;
        ConfigureAll();
        return;
    }
    RefreshAll();
}

void ScheduleWindowLogic::Resize() {
    if (gb_Closing() || view_.Minimised()) return;
    // Comes first because the test below compares the new viewport width with the one the diagram
    // was last stretched for. A change of height alone then costs no new configuration.
    ArrangeControls();
    if (fi_ScheduleColumn > 0 && stretchedFor_ >= 0 && viewport_.width != stretchedFor_ && !fb_Previewing) {
        // The diagram follows the window's new width.
        fb_ConfigureRequired = true;
        if (!ConfigureListBox()) FormTrace("Resize:ConfigureListBox():fail", TraceError);
    }
    ArrangeAndScroll();
}

void ScheduleWindowLogic::ArrangeControls() {
    if (gb_Closing() || view_.Minimised()) return;
    try {
        const ScheduleFrame f = view_.Frame();
        viewport_.top = f.topStripHeight;
        viewport_.left = 0;
        // Held at 0, as a window pulled smaller than its strips and bars would otherwise give a
        // negative size. An inner width of 1000 with a bar of 17 leaves 983.
        viewport_.width = std::max(0, f.innerWidth - f.vBarWidth);
        viewport_.height = std::max(0, f.innerHeight - f.topStripHeight - f.bottomStripHeight - f.hBarHeight);
        view_.PlaceViewport(viewport_);
        view_.ShowPane(0, true);
        // A preview is one page on pane 0, so the other five panes are hidden until it ends.
        for (int pane = 1; pane < 6; ++pane) view_.ShowPane(pane, !fb_Previewing);
    } catch (...) {
        FormErrorReport("ArrangeControls");
    }
}

void ScheduleWindowLogic::ArrangeAndScroll() {
    // The order matters: the viewport set here is read by ConfigureScrollBars, which in turn sets
    // the bar ranges and the splitter position that the two scroll methods use to place the panes.
    ArrangeControls();
    ConfigureScrollBars();
    HScrollDoValue();
    VScrollDoValue();
    VScrollDoValue();
}

// --- Heights ---------------------------------------------------------------------

std::int32_t ScheduleWindowLogic::RowHeightPixels() {
    float cm = fn_RowHeightCm;
    // The check works on a copy. The height read from the layout stays as it is in fn_RowHeightCm,
    // and only the pixels come from the checked value.
    ValidateRowHeight(cm);
    return Nearest(canvas_.ScaleYDev(cm, draw::ScaleCentimetres, draw::ScalePixels));
}

std::int32_t ScheduleWindowLogic::RatesHeightPixels() {
    Variant cm(static_cast<double>(fn_RatesHeightCm));
    ValidateRatesHeight(cm);
    return Nearest(canvas_.ScaleYDev(static_cast<float>(CDbl(cm)), draw::ScaleCentimetres, draw::ScalePixels));
}

// Heights are compared in pixels, not centimetres, so a difference lost in rounding does not mark
// the layout as changed. At 96 dots an inch 48 pixels are 1.27 cm.
void ScheduleWindowLogic::SetRowHeight(std::int32_t pixels) {
    const float cm = canvas_.ScaleYDev(static_cast<float>(pixels), draw::ScalePixels, draw::ScaleCentimetres);
    if (pixels != RowHeightPixels()) {
        fb_ConfigureRequired = true;
        // The layout object works on one current layout at a time, so the loaded one is made
        // current first. When it is not found, the height still holds for this window but is
        // written to no layout.
        if (Screens().FindCurrentLayout(fs_LoadedLayoutName)) Screens().SetRowHeight(cm);
    }
    fn_RowHeightCm = cm;
}

void ScheduleWindowLogic::SetRatesHeight(std::int32_t pixels) {
    Variant cm(
        static_cast<double>(canvas_.ScaleYDev(static_cast<float>(pixels), draw::ScalePixels, draw::ScaleCentimetres)));
    // A height that fails the check changes nothing: the old one stays in the window and in the
    // layout.
    if (!ValidateRatesHeight(cm)) return;
    const float value = static_cast<float>(CDbl(cm));
    if (value != fn_RatesHeightCm) {
        if (Screens().FindCurrentLayout(fs_LoadedLayoutName)) Screens().SetRatesHeight(value);
        fb_ConfigureRequired = true;
    }
    fn_RatesHeightCm = value;
}

// --- Season and farm --------------------------------------------------------------

void ScheduleWindowLogic::LoadFarmNames() {
    // This also moves fs_DatabaseName to the current season's file, one of the two things
    // RefreshData compares. After this call it is the season number kept in recordsSeason_ that
    // still tells RefreshData the rows are another season's.
    fs_DatabaseName = Seasons().RDatabaseNameFull();
    try {
        // A register without seasons names its own file, which holds no SITES.
        if (fs_DatabaseName.empty() || Seasons().RID() <= 0) {
            view_.FarmCombo().Clear();
            return;
        }
        LoadScheduleFarmNames(view_.FarmCombo(), fs_DatabaseName);
    } catch (...) {
        FormErrorReport("LoadFarmNames:SQL=" + ScheduleFarmsSQL());
    }
}

// The sign of the id can override the type: 0 lists all sites and -12 lists group 12, whatever
// type was given, while 7 keeps the type and lists that one.
void ScheduleWindowLogic::LetWhereID(std::int16_t whereType, std::int32_t id) {
    FormTrace("LetWhereID():WhereType=" + std::to_string(whereType) + ":ID=" + std::to_string(id), TraceStart);
    try {
        std::int16_t type = whereType;
        std::int32_t where = id;
        if (id == 0) {
            type = kWhereAll;
        } else if (id < 0) {
            type = kWhereGroup;
            where = -id;
        }
        // Only a real change asks for a new query, so choosing the same farm again reuses the rows
        // already read.
        if (type != fi_WhereType || where != fl_WhereID) fb_RefreshDataRequired = true;
        fi_WhereType = type;
        fl_WhereID = where;
        // While setting up, only the choice is stored; the method that raised the flag goes on to
        // read and draw.
        if (!fi_SettingUp) {
            FormTrace(std::string("call ConfigureAll(): with RefreshDataRequired=") + TrueFalse(fb_RefreshDataRequired),
                      TraceDetail1);
            ConfigureAll();
        }
    } catch (...) {
        FormErrorReport("LetWhereID:type=" + std::to_string(whereType) + ":id=" + std::to_string(id));
    }
    FormTrace("/LetWhereID():WhereType=" + std::to_string(fi_WhereType) + ":WhereID=" + std::to_string(fl_WhereID),
              TraceExit);
}

// Like SetFarmID, it raises the flags only for a new value and does no reading itself: RefreshData
// and ConfigureListBox act on them later.
void ScheduleWindowLogic::SetSeasonID(std::int32_t id) {
    if (id == fl_SeasonID) return;
    fl_SeasonID = id;
    fb_RefreshDataRequired = true;
    fb_ConfigureRequired = true;
}

void ScheduleWindowLogic::SetFarmID(std::int32_t id) {
    if (id == fl_FarmID) return;
    fl_FarmID = id;
    fb_RefreshDataRequired = true;
    fb_ConfigureRequired = true;
}

void ScheduleWindowLogic::SetCaption() {
    view_.SetCaption(GetLanguageText(12001) + ": " + Seasons().RName() + " [" + Seasons().RDatabaseNameFull() + "]");
}

void ScheduleWindowLogic::ConfigureForSeason() {
    const long rid = Seasons().RID();
    FormTrace("ConfigureForSeason():RID=" + std::to_string(rid) + ":SeasonID=" + std::to_string(fl_SeasonID),
              TraceStart);
    // The boxes are filled only for a season other than the last one followed. With no season, a
    // number of 0 or below, boxes and caption stay as they are.
    if (rid > 0 && rid != fl_SeasonID) {
        fi_SettingUp = true;
        Seasons().LoadSeasonNames(view_.SeasonCombo(), true);
        LoadFarmNames();
        fi_SettingUp = false;
        SetCaption();
        SetSeasonID(static_cast<std::int32_t>(rid));
    }
    FormTrace("/ConfigureForSeason()", TraceExit);
}

// Follows the current site's farm only when it differs from the farm last followed. A farm or
// group picked by hand in the box therefore stays listed as long as the current site's farm
// remains the same.
void ScheduleWindowLogic::ConfigureForFarm() {
    const double farmValue = Seasons().RID() > 0 ? NumberOrZero(Seasons().Sites().Farm()) : 0;
    const std::int32_t farm = static_cast<std::int32_t>(farmValue);
    FormTrace("ConfigureForFarm():farm=" + std::to_string(farm), TraceStart);
    if (farm != fl_FarmID) {
        FormTrace("--farm changed to Farms.ID=" + std::to_string(farm), TraceDetail1);
        SetFarmID(farm);
        fi_SettingUp = true;
        SetValue(view_.FarmCombo(), Variant(farm));
        FormTrace("--call LetWhere(vbFarm, farmID=" + std::to_string(farm), TraceDetail1);
        // Called with the flag still up, so LetWhereID only stores the farm. With the flag down it
        // would call ConfigureAll, which is usually what called this method. Farm 0 makes it list
        // all sites.
        LetWhereID(kWhereFarm, farm);
    }
    fi_SettingUp = false;
    FormTrace("/ConfigureForFarm()", TraceExit);
}

bool ScheduleWindowLogic::ConfigureAll() {
    view_.SetHourglass(true);
    FormTrace("ConfigureAll()", TraceStart);
    bool result = false;
    try {
        ConfigureForSeason();
        ConfigureForFarm();
        // False means the query failed: nothing is drawn and the caller is told. With output going
        // elsewhere than the screen, the rows are read but not drawn, and the answer is still
        // true.
        if (RefreshData()) {
            if (canvas_.fi_Destination == kOutputScreen) {
                DrawListBox();
                ArrangeAndScroll();
            }
            result = true;
        }
    } catch (...) {
        FormErrorReport("ConfigureAll");
    }
    fi_SettingUp = false;
    view_.SetHourglass(false);
    FormTrace("/ConfigureAll()", TraceExit);
    return result;
}

void ScheduleWindowLogic::cmb_Farm_Click() {
    if (fi_SettingUp) return;
    LetWhereID(kWhereFarm, Get_Value(view_.FarmCombo()));
}

void ScheduleWindowLogic::Cmb_Season_Click() {
    FormTrace(std::string("cmb_Season_Click():SettingUp=") + TrueFalse(fi_SettingUp), TraceStart);
    if (fi_SettingUp) return;
    try {
        const std::int32_t id = Get_Value(view_.SeasonCombo());
        // Asks the whole program to move to the season, which another window can refuse. The
        // schedule changes nothing of its own before the answer.
        if (!Seasons().FindRidAndSynchronise(id, "SCHEDULE")) {
            FormTrace("FindRidAndSynchronise(" + std::to_string(id) + ",SCHEDULE):fail", TraceError);
            // Refused (Cancel to the readings' save question): the box goes
            // back to the season still current.
            fi_SettingUp = true;
            SetValue(view_.SeasonCombo(), Variant(static_cast<std::int32_t>(Seasons().RID())));
            fi_SettingUp = false;
        } else {
            // The caller's name matters: for "CLICK" Synchronise does not run ConfigureAll itself,
            // so the rows are read once, by the call below, after the parent data has been loaded.
            if (!Synchronise("CLICK")) FormTrace("Synchronise('CLICK'):fail", TraceError);
            Seasons().Sites().LoadParentData();
            ConfigureAll();
            Seasons().Sites().RefreshSites();
        }
    } catch (...) {
        FormErrorReport("cmb_season_click()");
    }
    FormTrace("/cmb_Season_Click()", TraceExit);
}

// --- Records ------------------------------------------------------------------------

bool ScheduleWindowLogic::RefreshData() {
    FormTrace("RefreshData():ID=0:level=0", TraceStart);
    // With no season the name is empty. That leads to an empty list and a result of true, not to a
    // failed query.
    const long season = Seasons().RID();
    const std::string name = season > 0 ? Seasons().RDatabaseNameFull() : std::string();
    if (name != fs_DatabaseName || season != recordsSeason_) {
        fs_DatabaseName = name;
        fb_RefreshDataRequired = true;
    }
    if (!fb_RefreshDataRequired) return true;
    std::vector<ScheduleRecord> rows;
    if (!fs_DatabaseName.empty()) {
        auto found = QueryScheduleSites(fs_DatabaseName, fi_WhereType, fl_WhereID);
        // A failed query leaves the old rows in place and the flag still up, so the next call
        // tries again.
        if (!found) {
            FormTrace("RefreshData:SQL=" + ScheduleSitesSQL(fi_WhereType) + ":fail", TraceError);
            return false;
        }
        rows = std::move(*found);
    }
    // Record 0 is a blank one that is never listed. Record numbers, row numbers and the current
    // record then all count from 1, and 0 is free to mean none.
    Records_.assign(1, ScheduleRecord{});
    Records_.insert(Records_.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    // The move took the contents of each row but left the vector its length, so its size is still
    // the number of sites.
    fi_RecordCount = static_cast<std::int32_t>(rows.size());
    FormTrace("--got recordset:Count=" + std::to_string(fi_RecordCount), TraceDetail1);
    SortSites();
    recordsSeason_ = season;
    fb_RefreshDataRequired = false;
    fb_ConfigureRequired = true;
    // The rows are new and sorted anew, so the old number could mean another site. DrawListBox
    // sees the 0 and chooses a current row again after drawing.
    fi_CurrentRecord = 0;
    return true;
}

void ScheduleWindowLogic::SortSites() {
    const int choice = options_.SitesSort();
    FormTrace("SortSites():SortBy=" + std::to_string(choice), TraceStart);
    // A list of one or none is left alone and shows no status text or hourglass.
    if (fi_RecordCount > 1) {
        view_.SetHourglass(true);
        Status("Sorting...");
        // Sorted where they stand, past the unused first record.
        SortScheduleRecords(std::span<ScheduleRecord>(Records_).subspan(1), choice);
        Status("");
        view_.SetHourglass(false);
    }
    FormTrace("/SortSites()", TraceExit);
}

// --- Kept predictions ---------------------------------------------------------------

std::optional<db::Connection::Stamp> ScheduleWindowLogic::SeasonFileStamp() {
    Database db;
    // No file, a file that cannot be opened and a stamp that cannot be read all give an empty
    // answer, which PredictionInputsKept takes as a change.
    if (fs_DatabaseName.empty() || !DatabaseOpen(fs_DatabaseName) || !OpenDatabase(fs_DatabaseName, db))
        return std::nullopt;
    try {
        return db->ChangeStamp();
    } catch (...) {
        return std::nullopt;
    }
}

// True only when both stamps are there and equal; two missing stamps do not count as the same.
// Otherwise the generation number goes up, and the stamp just read is what the next call compares
// with.
bool ScheduleWindowLogic::PredictionInputsKept() {
    const std::optional<db::Connection::Stamp> now = SeasonFileStamp();
    if (now && predictionStamp_ && *now == *predictionStamp_) return true;
    ++predictionGeneration_;
    predictionStamp_ = now;
    return false;
}

// --- Drawing ---------------------------------------------------------------------

void ScheduleWindowLogic::MyRefresh(int which) {
    // The levels add up: 0 only draws again, 1 also reads the sites again, 2 and above also reload
    // the layout. The options object calls this through the hook set in the constructor.
    if (fi_SettingUp || !fb_Loaded) return;
    try {
        if (which > 1) fb_LayoutReloadRequired = true;
        if (which > 0) fb_RefreshDataRequired = true;
        if (which > 0) {
            // The site list is read again by the reconfiguration.
            if (!RefreshData()) return;
        }
        RefreshAll();
        ArrangeAndScroll();
    } catch (...) {
        FormErrorReport("MyRefresh:" + std::to_string(which));
    }
}

// Raises both flags, so the panes are measured again and every row in view is drawn, but the sites
// are not read again.
void ScheduleWindowLogic::RefreshAll() {
    if (fi_SettingUp) return;
    fb_ConfigureRequired = true;
    fb_RefreshAllRequired = true;
    DrawListBox();
}

// Draws the whole list on the screen, or returns when setting up or when output goes elsewhere.
// ConfigureListBox must succeed first, as it loads the layout, sizes the panes and sets the row
// height by which RecordsInView picks the rows.
void ScheduleWindowLogic::DrawListBox() {
    FormTrace(std::string("DrawListBox():SettingUp=") + TrueFalse(fi_SettingUp), TraceStart);
    if (fi_SettingUp || canvas_.fi_Destination != kOutputScreen) return;
    try {
        // Leaving a preview: the panes and bars come back.
        const bool wasPreviewing = fb_Previewing;
        fb_Previewing = false;
        if (wasPreviewing) {
            // The preview page was drawn on pane 0 with a size of its own, so the panes have to be
            // measured and drawn anew.
            fb_ConfigureRequired = true;
            fb_RefreshAllRequired = true;
        }
        if (!ConfigureListBox()) return;
        if (wasPreviewing) ArrangeAndScroll();
        if (fb_RefreshAllRequired) {
            view_.SetHourglass(true);
            Status("plotting...");
            FormTrace("--refresh required", TraceDetail1);
            LoadDisplayOptions();
            ScreenColumnHeaders();
            {
                // Lives only in this inner block, which ends before SynchroniseCurrentRecord below
                // asks for the program's current site.
                KeepCurrentSite keep;
                // The file is looked at once for the whole drawing, and the
                // rows' own results written to it are taken as its state after.
                PredictionInputsKept();
                // The rows predicted afresh write their results to their sites:
                // one transaction for them all, not one a row.
                Database db;
                // Declared after the connection and so destroyed before it, also when a row
                // throws. It stays empty when the season has no open file, and the rows are then
                // drawn without a transaction.
                std::optional<db::Transaction> writes;
                if (!fs_DatabaseName.empty() && DatabaseOpen(fs_DatabaseName) && OpenDatabase(fs_DatabaseName, db)) {
                    writes.emplace(*db);
                }
                // Each row's prediction asks for the hourglass and gives the
                // pointer back, and on the screen every change draws what
                // waits to be drawn: held once for all the rows.
                CMousePointer hourglass;
                hourglass.MousePointer(vbHourglass);
                drawingPass_ = true;
                // One mark for each record and one for the unused record 0, so 5 sites take 6
                // marks. All are cleared, since this drawing starts afresh, and PlaceRowsBand
                // needs the new length.
                recordDrawn_.assign(static_cast<std::size_t>(std::max(fi_RecordCount, 0)) + 1, 0);
                const auto [first, last] = RecordsInView();
                PlaceRowsBand(first, last);
                // Thousands of rows take a second or more: how far the
                // drawing is, told every tenth of a second. A short drawing
                // tells nothing, for a status line painted at once paints the
                // panes too, before a window being sized has its size.
                const std::string ofSites =
                    " " + GetLanguageText(150) + " " + std::to_string(fi_RecordCount) + " " + GetLanguageText(153);
                auto tellAt = std::chrono::steady_clock::now() + progressEvery_;
                for (std::int32_t r = 1; r <= fi_RecordCount; ++r) {
                    if (const auto now = std::chrono::steady_clock::now(); now >= tellAt) {
                        tellAt = now + progressEvery_;
                        view_.ShowProgress("plotting... " + std::to_string(r) + ofSites);
                    }
                    // The loop runs over all records, not just the rows in view. One out of sight
                    // is not drawn, but it still goes through AddKeptTotals or, when that answers
                    // false, through PrepareRecord, before the totals are plotted.
                    if (r >= first && r <= last) {
                        ScreenRecord(r);
                    } else if (!AddKeptTotals(r)) {
                        PrepareRecord(r);
                    }
                }
                drawingPass_ = false;
                // Committed before the inputs are kept. The rows' own results change the file, and
                // a state taken earlier would make the next drawing see them as a change from
                // outside.
                if (writes) writes->Commit();
                KeepPredictionInputs();
            }
            // Rows read afresh have none current: the program's site, or the
            // first row, so the Sites menu acts before any row is pressed.
            if (fi_CurrentRecord == 0) SynchroniseCurrentRecord();
            PlotTotals();
            canvas_.RefreshPanes();
            // The rows said which site they drew: the line ends on the date
            // window's note, or on nothing.
            Status(dateWindowNote_);
            fb_RefreshAllRequired = false;
            // The headings drew the fixed column's line; this only leaves
            // the rows' pane as the destination with its pen.
            OutputFixedColumnDragLine(2);
            view_.SetHourglass(false);
        } else {
            FormTrace("--RefreshAll not required", TraceDetail1);
        }
    } catch (...) {
        view_.SetHourglass(false);
        FormErrorReport("DrawListBox");
    }
    FormTrace("/DrawListBox()", TraceExit);
}

// With rows 40 pixels high, a height of 400 and the bar at 100, the first row is 100 / 40 + 1 = 3
// and the last (100 + 399) / 40 + 1 = 13. The height includes the heading panes, so the range can
// reach a little below what is seen.
std::pair<std::int32_t, std::int32_t> ScheduleWindowLogic::RecordsInView() {
    const ScheduleFrame f = view_.Frame();
    const std::int64_t height = std::int64_t{f.innerHeight} - f.topStripHeight - f.bottomStripHeight - f.hBarHeight;
    // Without a height or a row height no range can be worked out, and all records count as in
    // view.
    if (height <= 0 || fl_RowHeight <= 0) return {1, fi_RecordCount};
    const std::int64_t scroll = std::max<std::int32_t>(0, view_.BarValue(kBarSites));
    const std::int64_t first = scroll / fl_RowHeight + 1;
    const std::int64_t last = (scroll + height - 1) / fl_RowHeight + 1;
    // The first row may be one past the count and the last may not, so scrolling past the end, or
    // an empty list, gives a first above the last and loops over the range do nothing.
    return {static_cast<std::int32_t>(std::min<std::int64_t>(first, fi_RecordCount + 1)),
            static_cast<std::int32_t>(std::min<std::int64_t>(last, fi_RecordCount))};
}

void ScheduleWindowLogic::DrawRecordsInView() {
    // When a whole redraw is due, DrawListBox will draw these rows anyway, and in a preview the
    // rows' panes are hidden.
    if (fi_SettingUp || fb_Previewing || fb_RefreshAllRequired || canvas_.fi_Destination != kOutputScreen) return;
    // The marks have another length when the list has been read anew but not yet drawn; they would
    // then speak of other rows.
    if (recordDrawn_.size() != static_cast<std::size_t>(std::max(fi_RecordCount, 0)) + 1) return;
    try {
        const auto [first, last] = RecordsInView();
        PlaceRowsBand(first, last);
        bool drawn = false;
        // Made only when the first missing row is found, so a scroll that brings no new row into
        // view does not touch the current site.
        std::optional<KeepCurrentSite> keep;
        const std::string status = statusText_;
        for (std::int32_t r = first; r <= last; ++r) {
            if (RecordDrawn(r)) continue;
            if (!keep) keep.emplace();
            ScreenRecord(r);
            drawn = true;
        }
        if (!drawn) return;
        // Rows scrolled into view say nothing: the line keeps what it said.
        if (statusText_ != status) Status(status);
        canvas_.RefreshPanes();
    } catch (...) {
        FormErrorReport("DrawRecordsInView");
    }
}

// Panes 2 and 3 hold a picture only for a band of rows. Rows 3 to 13 at 40 pixels give a band from
// 80 that is 440 high. Rows that leave the band lose their mark, so DrawRecordsInView draws them
// again when they return.
void ScheduleWindowLogic::PlaceRowsBand(std::int32_t first, std::int32_t last) {
    for (std::int32_t r = bandFirst_; r <= bandLast_; ++r) {
        if ((r < first || r > last) && static_cast<std::size_t>(r) < recordDrawn_.size())
            recordDrawn_[static_cast<std::size_t>(r)] = 0;
    }
    bandFirst_ = first;
    bandLast_ = last;
    const std::int64_t top = std::int64_t{std::max(first, 1) - 1} * fl_RowHeight;
    // At least one row high even for an empty range, and worked out in 64 bits, because a long
    // list of tall rows can pass the 32-bit limit.
    const std::int64_t height = std::int64_t{std::max(last - first + 1, 1)} * fl_RowHeight;
    for (int pane : {2, 3})
        view_.SetPaneBand(pane, static_cast<std::int32_t>(std::min<std::int64_t>(top, INT32_MAX)),
                          static_cast<std::int32_t>(std::min<std::int64_t>(height, INT32_MAX)));
}

void ScheduleWindowLogic::LoadDisplayOptions() {
    fl_RowHeight = RowHeightPixels();
    fl_RatesHeight = RatesHeightPixels();
    // The margins are fractions of a band and must leave room between them. With 0.6 above and 0.5
    // below, 1 - 0.6 = 0.4 is less than 0.5, so both go back to 0.15.
    if (1 - fn_BandTopMargin < fn_BandBottomMargin) {
        fn_BandTopMargin = 0.15F;
        fn_BandBottomMargin = 0.15F;
    }
    fl_TextColour = 0;
    fl_TotalsBackColour = 0xC0FFFF;
    fl_RainColour = PlotStyles().GetStyleColour(80);
    fl_DripColour = PlotStyles().GetStyleColour(78);
    fl_IrrigationColour = PlotStyles().GetStyleColour(82);
    // Past dates take the layout's highlight colour when it has one.
    fl_PastDateColour = fl_LayoutHighlightColour > 0 ? fl_LayoutHighlightColour : fl_NegativeColour;
    fl_ManualIrrigationColour = RGB(200, 50, 0);
    // An option of 0 or below means that none is set, and the precision in use stays.
    if (options_.TimePrecision() > 0) SetIrrigationTimePrecision(static_cast<std::int16_t>(options_.TimePrecision()));
    if (options_.AmountPrecision() > 0) {
        SetIrrigationAmountPrecision(static_cast<std::int16_t>(options_.AmountPrecision()));
    }
    fi_FromDate = options_.FromDate();
    fi_ToDate = options_.ToDate();
    fi_AmountScale = options_.AmountScale();
    fi_RainScale = options_.RainScale();
    fi_IrrigationBlockStyle = options_.IrrigationBlockStyle();
    // The positions kept for the mouse belong to the last drawing; the rows enter theirs again as
    // they are drawn.
    canvas_.ClearHitObjects();
}

void ScheduleWindowLogic::SetOptionStyle(int kind) {
    try {
        // Starts from the defaults, so that a dash, width or fill set for the line before does not
        // carry over to this one.
        canvas_.SetCanvasDefaults();
        auto fore = [this](int style) { canvas_.SetForeColor(PlotStyles().GetStyleColour(style)); };
        std::string name;
        switch (kind) {
            case 0:
                // A site is drip by its irrigation mode: there is no "Drip" field to read.
                SetIrrigationLineStyle(fi_CurrentRecord > 0 && Seasons().RID() > 0 && Seasons().Sites().Drip());
                return;
            case 2:
                fore(62);
                name = "Full";
                break;
            case 3:
                fore(64);
                name = "Upper";
                break;
            case 4:
                fore(7);
                name = "RZ1";
                break;
            case 5:
                fore(65);
                name = "Lower";
                break;
            case 6:
                fore(9);
                name = "Refill";
                break;
            case 8:
                fore(22);
                name = "DWU";
                break;
            case 9:
                fore(85);
                name = "Crop factor";
                break;
            case 10:
                canvas_.SetFillColor(PlotStyles().GetStyleColour(76));
                name = "Critical Dates";
                break;
            case 11:
                canvas_.SetFillColor(fl_RainColour);
                canvas_.SetForeColor(fl_RainColour);
                name = "Rain";
                break;
            case 12:
                canvas_.SetDrawWidthPoints(1);
                canvas_.SetForeColor(255);
                canvas_.SetDrawStyle(2);
                name = "Today";
                break;
            // A kind not listed returns before the name is stored, so its entry in LineNames stays
            // as it was.
            default: return;
        }
        LineNames.at(static_cast<std::size_t>(kind)) = name;
    } catch (...) {
        FormErrorReport("SetLineOptionStyle");
    }
}

void ScheduleWindowLogic::SetIrrigationLineStyle(bool drip) {
    if (drip) {
        canvas_.SetFillColor(fl_DripColour);
        canvas_.SetForeColor(fl_DripColour);
    } else {
        canvas_.SetForeColor(PlotStyles().GetStyleColour(82));
    }
    LineNames[0] = drip ? "Drip" : "Irrigation";
}

void ScheduleWindowLogic::OutputFixedColumnDragLine(int pane) {
    canvas_.fi_Canvas = static_cast<std::int16_t>(pane);
    canvas_.SetCanvasDefaults();
    canvas_.SetForeColor(255);
    canvas_.SetDrawWidth(2);
    // The canvas and pen are set for any pane, but the line belongs only to the heading and totals
    // panes of the fixed columns. DrawListBox relies on this and passes 2 to get the canvas and
    // pen alone.
    if (pane != 0 && pane != 4) return;
    const PaneBox box = PaneRect(pane);
    if (box.width <= 0) return;
    // Drawn on the pane's last pixel column: a pane 200 wide has its line at 199, as 200 would
    // fall outside.
    canvas_.PlotLineDev(box.width - 1, 0, box.width - 1, box.height, "Change Fixed Column", 2, 1);
}

void ScheduleWindowLogic::VScrollDoValue() {
    try {
        const std::int32_t sites = view_.BarValue(kBarSites);
        const std::int32_t totals = view_.BarValue(kBarSubTotals);
        PaneBox b;
        if (fb_Previewing) {
            // In a preview the page on pane 0 moves as a whole, and no rows have to be drawn for
            // it.
            b = PaneRect(0);
            b.top = -sites;
            SetPane(0, b);
            return;
        }
        for (int pane : {0, 1}) {
            b = PaneRect(pane);
            b.top = 0;
            SetPane(pane, b);
        }
        for (int pane : {2, 3}) {
            b = PaneRect(pane);
            // The rows start below the headings and move up as the bar goes down: headings 38 high
            // with the bar at 100 put the top at -62.
            b.top = PaneRect(0).height - sites;
            SetPane(pane, b);
        }
        // The totals move up as their bar goes down, as the rows do.
        for (int pane : {4, 5}) {
            b = PaneRect(pane);
            // A splitter at 300 with the totals bar at 20 puts the top at 281.
            b.top = splitter_ + 1 - totals;
            SetPane(pane, b);
        }
        // Comes last, once the panes are in place, as the move may have brought rows into view
        // that are not yet drawn.
        DrawRecordsInView();
    } catch (...) {
        FormErrorReport("VScrollDoValue");
    }
}

int ScheduleWindowLogic::WheelBar(int pane, bool horizontal) const {
    if (horizontal) return kBarHorizontal;
    // The totals have a bar of their own; the headers go with the rows.
    if (!fb_Previewing && (pane == 4 || pane == 5)) return kBarSubTotals;
    return kBarSites;
}

void ScheduleWindowLogic::HScrollDoValue() {
    try {
        const std::int32_t value = view_.BarValue(kBarHorizontal);
        if (fb_Previewing) {
            PaneBox b = PaneRect(0);
            b.left = -value;
            SetPane(0, b);
            return;
        }
        // The fixed panes are placed first because the scrolling ones below start from the right
        // edge of pane 0.
        for (int pane : {0, 2, 4}) {
            PaneBox b = PaneRect(pane);
            b.left = 0;
            SetPane(pane, b);
        }
        for (int pane : {1, 3, 5}) {
            PaneBox b = PaneRect(pane);
            // With pane 0 at 0 and 200 wide, a bar at 50 puts the scrolling panes at 150.
            b.left = PaneRect(0).left + PaneRect(0).width - value;
            SetPane(pane, b);
        }
    } catch (...) {
        FormErrorReport("HScrollDoValue");
    }
}

void ScheduleWindowLogic::SetPane(int pane, const PaneBox& box) {
    PaneBox& kept = paneBoxes_.at(static_cast<std::size_t>(pane));
    // The scroll methods call this for each pane at every step, so a box that has not changed
    // returns before the view is asked to do anything.
    if (kept == box) return;
    const bool resized = kept.width != box.width || kept.height != box.height;
    kept = box;
    view_.PlacePane(pane, box);
    // A pane that changed size lost its picture: draw every row again.
    if (resized && fb_Loaded) fb_RefreshAllRequired = true;
}

// --- Navigation -----------------------------------------------------------------

bool ScheduleWindowLogic::Synchronise(const std::string& caller) {
    FormTrace("Synchronise():caller=" + caller, TraceStart);
    // A window still loading has nothing to bring in line, so this counts as success.
    if (!fb_Loaded) {
        FormTrace("--not loaded, so get out", TraceDetail1);
        return true;
    }
    try {
        // This call comes before the test below for a reason: it drops rows of another season,
        // after which RecordsOfCurrentSeason answers false until RefreshData has read the new
        // ones.
        if (ConfigureNavigation() != 2) FormTrace("--ConfigureNavigation - same season", TraceDetail1);
        // Another season's sites are listed as a window opened on it lists
        // them: now when the window is shown, else when it is shown again.
        // The season box's own click does so itself.
        if (!RecordsOfCurrentSeason() && !Seasons().BLProcessing() && view_.Visible() && caller != "CLICK")
            ConfigureAll();
    } catch (...) {
        FormErrorReport("Synchronise:" + caller);
    }
    return true;
}

bool ScheduleWindowLogic::RecordsOfCurrentSeason() {
    const long season = Seasons().RID();
    const std::string file = season > 0 ? Seasons().RDatabaseNameFull() : std::string();
    // Both must match: the number tells apart seasons that share a file, and the name tells apart
    // files that use the same number. Case is ignored in the name.
    return season == recordsSeason_ && EqualNoCase(file, fs_DatabaseName);
}

void ScheduleWindowLogic::DropRecords() {
    Records_.assign(1, ScheduleRecord{});
    fi_RecordCount = 0;
    fi_CurrentRecord = 0;
    // One mark for the unused record 0, the length DrawRecordsInView expects for an empty list.
    recordDrawn_.assign(1, 0);
    // No longer matches a season with a positive number, so RecordsOfCurrentSeason answers false
    // and RefreshData reads the rows again.
    recordsSeason_ = -1;
    // The farm combo is filled anew for the season: the current site's
    // grower is chosen in it again, as when the window opens.
    fl_FarmID = 0;
    fb_RefreshDataRequired = true;
    fb_ConfigureRequired = true;
    fb_RefreshAllRequired = true;
}

// Compares the two boxes with the program's season and the current site's farm and refills them
// when they differ. It returns 2 when they were refilled and 1 when not. The flag is up
// throughout, so choosing entries here does not start the click handlers.
int ScheduleWindowLogic::ConfigureNavigation() {
    int result = 1;
    fi_SettingUp = true;
    try {
        const long season = Seasons().RID();
        const long site = season > 0 ? Seasons().Sites().CurrentRID() : 0;
        // True when the list of seasons now comes from another file than the one the season box
        // was filled from; its entries are then out of date even if the number matches.
        const bool allSeasons = !EqualNoCase(fs_AllSeasonsFile, Seasons().DatabaseName());
        const bool seasonChange = Get_Value(view_.SeasonCombo()) != season;
        // Stays 0 when no row is current, so the record is never read with a number outside the
        // list.
        const std::int32_t currentSite =
            fi_CurrentRecord >= 1 && fi_CurrentRecord <= fi_RecordCount ? Record(fi_CurrentRecord).SiteID : 0;
        const bool siteChange = currentSite != site;
        const double farm = season > 0 ? NumberOrZero(Seasons().Sites().Farm()) : 0;
        const bool farmChange = Get_Value(view_.FarmCombo()) != static_cast<std::int32_t>(farm);
        if (allSeasons) {
            Seasons().LoadSeasonNames(view_.SeasonCombo(), true);
            fs_AllSeasonsFile = Seasons().DatabaseName();
        }
        // Rows and their predictions belong to the season they were read
        // for: nothing of them is drawn, printed or edited in another. A
        // batch of another window passing through a season is no change.
        if (!RecordsOfCurrentSeason() && !Seasons().BLProcessing()) DropRecords();
        if (allSeasons || seasonChange || farmChange) {
            if (season > 0 && Seasons().Sites().RefreshSites()) {
                LoadFarmNames();
                if (view_.FarmCombo().ListCount() > 0) view_.FarmCombo().SetListIndex(0);
            }
            SetValue(view_.SeasonCombo(), Variant(static_cast<std::int32_t>(season)));
            LoadFarmNames();
            // The combo shows what the schedule lists.
            SetValue2(view_.FarmCombo(), fi_WhereType == kWhereGroup ? -fl_WhereID : fl_WhereID);
            result = 2;
        } else if (siteChange) {
            FormTrace("--site changed, highlight RID=" + std::to_string(site), TraceDetail1);
        }
        if (season > 0) SetCaption();
    } catch (...) {
        FormErrorReport("ConfigureNavigation");
    }
    fi_SettingUp = false;
    FormTrace("/ConfigureNavigation():ret=" + std::to_string(result), TraceExit);
    return result;
}

bool ScheduleWindowLogic::SetCurrentRecord(std::int32_t record) {
    // Scrolling and drawing below can lead back here. A nested call is refused and changes
    // nothing, so the outer one finishes with its own record.
    if (settingCurrent_) return false;
    settingCurrent_ = true;
    bool result = false;
    try {
        if (record != 0 && record == fi_CurrentRecord) {
            // This way out skips the end of the method, so the guard has to be lowered here; left
            // up, it would refuse every later call.
            settingCurrent_ = false;
            return true;
        }
        const std::int32_t old = fi_CurrentRecord;
        // Changed before the old row is drawn again, so that row is no longer the current one
        // while it is drawn.
        fi_CurrentRecord = record;
        if (old >= 1 && old <= fi_RecordCount) ScreenRecord(old);
        if (record >= 1 && record <= fi_RecordCount) {
            // Scrolled into view before it is drawn: the scroll moves the band of rows that panes
            // 2 and 3 hold, and a row drawn outside the band would have no place in it.
            RepositionScroll(record);
            ScreenRecord(record);
            ConfigureSiteOptions();
            result = true;
        }
        canvas_.RefreshPanes();
    } catch (...) {
        FormErrorReport("SetCurrentRecord");
    }
    settingCurrent_ = false;
    return result;
}

void ScheduleWindowLogic::SynchroniseCurrentRecord() {
    try {
        if (fi_RecordCount <= 0) return;
        // The list is searched for the program's current site, so after the rows have been read or
        // sorted again the same site stays current wherever it now stands.
        const long site = Seasons().Sites().CurrentRID();
        std::int32_t found = 0;
        for (std::int32_t r = 1; r <= fi_RecordCount; ++r) {
            if (Record(r).SiteID == site) {
                found = r;
                break;
            }
        }
        // The program's site is not listed: the first row's site becomes
        // current as a press on it makes it, every window told.
        if (found == 0) {
            found = 1;
            if (Record(1).SiteID > 0) Seasons().Sites().FindRidAndSynchronise(Record(1).SiteID, "SCHEDULE");
        }
        SetCurrentRecord(found);
    } catch (...) {
        FormErrorReport("SynchroniseCurrentRecord");
    }
}

void ScheduleWindowLogic::ConfigureSiteOptions() {
    try {
        CSites& sites = Seasons().Sites();
        // The units shown are the highlighted row's, whichever site another
        // window has made current meanwhile.
        KeepCurrentSite keep;
        // When the highlighted site cannot be found the units shown stay as they were, instead of
        // being filled from whichever site happens to be current.
        if (Seasons().RID() > 0 && fi_CurrentRecord >= 1 && fi_CurrentRecord <= fi_RecordCount &&
            !sites.FindRID(Record(fi_CurrentRecord).SiteID, false))
            return;
        sites.DoAreaStuff();
        std::array<bool, 4> enabled{};
        for (int unit = 0; unit < 4; ++unit) {
            enabled[static_cast<std::size_t>(unit)] = IsNonZero(sites.CanDoIrrigationDisplayUnits(unit)) != 0;
        }
        options_.SetDisplayUnits(sites.IrrigationDisplayUnits(), enabled);
    } catch (...) {
        FormErrorReport("ConfigureSiteOptions");
    }
}

// --- Layout and panes --------------------------------------------------------------

bool ScheduleWindowLogic::LoadFromSPT(int which) {
    const std::string name = options_.LayoutName(which);
    // The flag overrides the name test: the same layout has to be read again after it has been
    // edited.
    if (name == fs_LoadedLayoutName && !fb_LayoutReloadRequired) return true;
    // A missing layout is told once, not at every redraw.
    if (name == missingLayout_ && !fb_LayoutReloadRequired) return false;
    try {
        VQ().SetScope(scope::Dictionary | scope::Site, "LoadFromSPT");
        CScreens& s = Screens();
        if (!s.Initialise(name)) {
            // Remembers the missing name and lowers the flag, so later redraws fail quietly at the
            // test above until another layout is chosen or a reload is asked for.
            missingLayout_ = name;
            fb_LayoutReloadRequired = false;
            return false;
        }
        missingLayout_.clear();
        fn_RowHeightCm = s.RowHeight();
        fn_RatesHeightCm = s.RatesHeight();
        for (int k = 1; k <= 4; ++k) PrinterMargins[static_cast<std::size_t>(k)] = s.GetPrinterMargin(k);
        for (int k : {2, 4, 5, 1, 6, 3}) LayoutSizes[static_cast<std::size_t>(k)] = s.LayoutSize(k);
        Columns_.clear();
        fi_FixedColumns = s.FixedColumn();
        for (std::int16_t item = 1; item <= s.ColumnCount(); ++item) {
            s.SetCurrentItem(item);
            // Inactive items are left out, so a column's place differs from its number in the
            // layout: with item 2 of 3 inactive, the second column kept has Item 3.
            if (!s.ItemActive()) continue;
            LayoutColumn c;
            c.Caption = s.UserCaption();
            c.Item = item;
            c.Help = s.ColumnHelp(true);
            c.Width = s.ColumnWidth();
            c.Source = s.Source();
            c.OpCode = s.Opcode();
            c.ColumnOption = s.ColumnOption(3);
            c.ColumnOption1 = s.ColumnOption(1) != 0;
            c.Alignment = s.Alignment();
            c.SpecialFormat = s.SpecialFormat();
            c.IsDate = s.IsDate();
            c.Scaled = s.Scaled() ? 1 : 0;
            c.FormatN = s.FormatN();
            c.MSFormat = s.MSFormat();
            c.AllowDataEntry = s.AllowDataEntry();
            c.Slot = s.Slot();
            c.SingleSlot = s.SingleSlot() ? 1 : 0;
            Columns_.push_back(std::move(c));
        }
        fi_ColumnCount = static_cast<std::int32_t>(Columns_.size());
        fl_LayoutHighlightColour = s.Colour(2);
        // Set only after all columns have been read. An exception on the way leaves a reload that
        // was asked for still due, instead of marking a half-read layout as loaded.
        fs_LoadedLayoutName = name;
        fb_LayoutReloadRequired = false;
        fb_RefreshDataRequired = true;
        fb_ConfigureRequired = true;
        return true;
    } catch (...) {
        FormErrorReport("LoadFromSPT");
        return false;
    }
}

bool ScheduleWindowLogic::ConfigureListBox() {
    if (!LoadFromSPT(0)) return false;
    // Nothing that affects the sizes has changed, so the panes keep theirs, but the rows are still
    // marked for drawing.
    if (!fb_ConfigureRequired) {
        fb_RefreshAllRequired = true;
        ScheduleControlInitialise();
        return true;
    }
    try {
        // Comes before the panes are sized, as it works out the row height and the totals height
        // used below.
        LoadDisplayOptions();
        for (int pane = 0; pane < kPaneCount; ++pane) {
            draw::Device& d = view_.Pane(pane);
            d.SetScaleMode(draw::ScalePixels);
            d.SetFontTransparent(true);
            d.SetFontName("MS Sans Serif");
            d.SetFontSize(8);
            PaneBackColours[static_cast<std::size_t>(pane)] = d.BackColor();
        }
        VQ().SetScope(scope::Dictionary | scope::Site, "ConfigureListBox");
        draw::Device& header = view_.Pane(1);
        const ColumnExtent extent = PositionColumns(Columns_, fi_FixedColumns, [&header](float cm) {
            return Nearest(header.ScaleX(cm, draw::ScaleCentimetres, draw::ScalePixels));
        });
        fi_FixedWidth = extent.fixedWidth;
        fi_TotalWidth = extent.totalWidth;
        // Between positioning and sizing: it may widen the diagram's column and so change the two
        // widths that the panes take.
        StretchDiagram(extent);
        fi_HalfCm = Nearest(header.ScaleY(0.5F, draw::ScaleCentimetres, draw::ScalePixels));
        // Everything follows from half a centimetre: at 96 dots an inch that is 19 pixels, so the
        // headings are 38 high and the dates 19.
        fi_HeaderHeight = 2 * fi_HalfCm;
        fi_DatesHeight = fi_HalfCm;
        const std::int32_t rows = Clamp32(std::int64_t{fi_RecordCount} * fl_RowHeight);
        const std::int32_t scrolling = fi_TotalWidth - fi_FixedWidth;
        SetPane(0, {0, 0, fi_FixedWidth, fi_HeaderHeight});
        // Only the size is set here. The left and top are passed back as they stand, since the
        // scroll methods own them.
        SetPane(1, {PaneRect(1).left, 0, scrolling, fi_HeaderHeight});
        SetPane(2, {0, PaneRect(2).top, fi_FixedWidth, rows});
        SetPane(3, {PaneRect(3).left, PaneRect(3).top, scrolling, rows});
        // StretchDiagram may have moved the columns after it looked them up, so the diagram's
        // edges are taken again before the legend is placed by them.
        ScheduleColumns();
        if (fi_ScheduleColumn > 0) {
            // The legend stands right of the diagram in the totals pane: the
            // totals panes are made to hold it whole.
            const std::int16_t kept = canvas_.fi_Canvas;
            canvas_.fi_Canvas = fi_PumpRatesCanvas;
            const LegendPlace legend = PlaceLegend(fl_ScheduleRight, 0, false);
            canvas_.fi_Canvas = kept;
            // The totals height of the layout is a minimum: a legend that needs more makes both
            // totals panes taller.
            const std::int32_t height = std::max(fl_RatesHeight, legend.bottom + legend.h);
            const std::int32_t legendWidth = legend.right + legend.pad;
            SetPane(4, {0, PaneRect(4).top, fi_FixedWidth, height});
            SetPane(5, {PaneRect(5).left, PaneRect(5).top,
                        fi_PumpRatesCanvas == 5 ? std::max(scrolling, legendWidth) : scrolling, height});
            draw::Device& left = view_.Pane(4);
            left.SetBackColor(kWhite);
            left.Clear();
            draw::Device& right = view_.Pane(5);
            right.SetBackColor(fl_TotalsBackColour);
            right.Clear();
        } else {
            // Without a diagram there are no pump rates to show, and the totals panes shrink to
            // nothing.
            SetPane(4, {0, PaneRect(4).top, 0, 0});
            SetPane(5, {PaneRect(5).left, PaneRect(5).top, 0, 0});
        }
        fb_ConfigureRequired = false;
        fb_RefreshAllRequired = true;
        ScheduleControlInitialise();
        return true;
    } catch (...) {
        FormErrorReport("ConfigureListBox");
        return false;
    }
}

void ScheduleWindowLogic::StretchDiagram(ColumnExtent extent) {
    // A window wider than the layout gives its room to the diagram, so that a
    // maximised schedule uses its width; the legend right of the diagram
    // stays in sight.
    stretchedFor_ = viewport_.width;
    // Needed before the legend can be measured: it finds the diagram's column, its right edge and
    // the pane for the totals.
    ScheduleColumns();
    if (fi_ScheduleColumn <= 0 || viewport_.width <= 0) return;
    std::int32_t overhang = 0;
    if (fi_PumpRatesCanvas == 5) {
        const std::int16_t kept = canvas_.fi_Canvas;
        canvas_.fi_Canvas = fi_PumpRatesCanvas;
        const LegendPlace legend = PlaceLegend(fl_ScheduleRight, 0, false);
        canvas_.fi_Canvas = kept;
        // How far the legend reaches past the scrolling columns. With a right edge of 880, a pad
        // of 10 and columns 800 wide it is 90; a viewport of 1200 and a layout of 1000 then leave
        // 1200 - 1000 - 90 = 110 pixels to the diagram.
        overhang = std::max(0, legend.right + legend.pad - (extent.totalWidth - extent.fixedWidth));
    }
    StretchColumn(Columns_, fi_FixedColumns, fi_ScheduleColumn, viewport_.width - extent.totalWidth - overhang, extent);
    fi_FixedWidth = extent.fixedWidth;
    fi_TotalWidth = extent.totalWidth;
}

// Finds the diagram and the schedule's date and amount columns, numbered from 1, with 0 for not
// found. If two columns match, the later one counts. It has to run again whenever columns move or
// the destination changes, as it also keeps the diagram's edges.
void ScheduleWindowLogic::ScheduleColumns() {
    fi_ScheduleColumn = 0;
    fi_ScheduleDateColumn = 0;
    fi_ScheduleAmtColumn = 0;
    std::int32_t c = 0;
    for (const LayoutColumn& column : Columns_) {
        ++c;
        // A column without width is not shown and cannot serve as the diagram.
        if (!(column.Left < column.Right)) continue;
        if (column.OpCode == kDiagramOpCode) fi_ScheduleColumn = c;
        if (EqualNoCase(column.Source, "SCHEDULEDATE")) fi_ScheduleDateColumn = c;
        if (EqualNoCase(column.Source, "SCHEDULEAMT")) fi_ScheduleAmtColumn = c;
    }
    // Without a diagram the panes stay as they are.
    if (fi_ScheduleColumn == 0) return;
    // With 2 fixed columns, a diagram in column 3 is drawn on the scrolling panes 3 and 5, and one
    // in column 2 on the fixed panes 2 and 4.
    const bool scrolls = fi_ScheduleColumn > fi_FixedColumns;
    fi_ScheduleCanvas = static_cast<std::int16_t>(scrolls ? 3 : 2);
    fi_PumpRatesCanvas = static_cast<std::int16_t>(scrolls ? 5 : 4);
    const LayoutColumn& diagram = Columns_[static_cast<std::size_t>(fi_ScheduleColumn - 1)];
    // For the web the diagram is a picture by itself and starts at 0. A column from 300 to 700
    // becomes 0 to 400 there and stays 300 to 700 elsewhere; the width is 400 either way.
    if (canvas_.fi_Destination == kOutputWeb) {
        fl_ScheduleLeft = 0;
        fl_ScheduleRight = diagram.Right - diagram.Left;
    } else {
        fl_ScheduleLeft = diagram.Left;
        fl_ScheduleRight = diagram.Right;
    }
    fl_ScheduleWidth = fl_ScheduleRight - fl_ScheduleLeft;
}

// Collects the sizes of window, viewport and panes, has the bars laid out from them, and applies
// the result to the view. It needs the viewport from ArrangeControls and the pane sizes from
// ConfigureListBox.
void ScheduleWindowLogic::ConfigureScrollBars() {
    try {
        if (gb_Closing()) return;
        const ScheduleFrame f = view_.Frame();
        ScrollInputs in;
        in.innerWidth = f.innerWidth;
        in.innerHeight = f.innerHeight;
        in.topStripHeight = f.topStripHeight;
        in.bottomStripHeight = f.bottomStripHeight;
        in.bottomStripTop = f.innerHeight - f.bottomStripHeight;
        in.viewportTop = viewport_.top;
        in.viewportWidth = viewport_.width;
        in.viewportHeight = viewport_.height;
        in.viewportInnerHeight = viewport_.height;
        in.vBarWidth = f.vBarWidth;
        in.hBarHeight = f.hBarHeight;
        in.pane0 = PaneRect(0);
        in.pane1 = PaneRect(1);
        in.pane2 = PaneRect(2);
        in.pane4 = PaneRect(4);
        in.rowHeight = fl_RowHeight;
        const double days = fd_ScheduleEndDate - fd_ScheduleStartDate;
        // The width of one day, so that sideways steps can follow the dates: 720 pixels over 180
        // days give 4. It is at least 1, because a long period on a narrow diagram would round to
        // 0.
        if (fi_ScheduleColumn > 0 && days > 0) in.dayWidth = std::max(1, Nearest(fl_ScheduleWidth / days));
        // A previewed page scrolls as a whole in the viewport.
        const ScrollLayout out =
            fb_Previewing ? LayOutPreviewScrollBars(in, PaneRect(0).width, PaneRect(0).height) : LayOutScrollBars(in);
        for (const std::string& line : out.trace) FormTrace(line, TraceDetail1);
        // Kept for VScrollDoValue, which places the totals panes just below it.
        splitter_ = out.splitter;
        view_.PlaceBar(kBarSites, out.sites, true);
        view_.PlaceBar(kBarSubTotals, out.subTotals, out.subTotalsVisible);
        view_.PlaceBar(kBarHorizontal, out.horizontal, true);
        ConfigureScrollRange(view_.Bar(kBarHorizontal), 0, out.horizontalMax);
        ConfigureScrollRange(view_.Bar(kBarSites), 0, out.sitesMax);
        ConfigureScrollRange(view_.Bar(kBarSubTotals), 0, out.subTotalsMax);
        // A bar turned off, everything in view, scrolls back to its start:
        // left where it was, it kept the panes moved off an empty band.
        for (const auto& [bar, maximum] :
             {std::pair{kBarSites, out.sitesMax}, std::pair{kBarSubTotals, out.subTotalsMax},
              std::pair{kBarHorizontal, out.horizontalMax}}) {
            if (maximum <= 0 && view_.BarValue(bar) != 0) view_.SetBarValue(bar, 0);
        }
        // The steps are set only when there is something to scroll; otherwise the bar keeps its
        // old ones.
        if (out.sitesStep > 0 && out.sitesMax > 0) {
            view_.Bar(kBarSites).SetSmallChange(out.sitesStep);
            view_.Bar(kBarSites).SetLargeChange(out.sitesPage);
        }
        if (out.horizontalStep > 0 && out.horizontalMax > 0) {
            view_.Bar(kBarHorizontal).SetSmallChange(out.horizontalStep);
            view_.Bar(kBarHorizontal).SetLargeChange(out.horizontalPage);
        }
    } catch (...) {
        FormErrorReport("ConfigureScrollBars");
    }
}

void ScheduleWindowLogic::RepositionScroll(std::int32_t record) {
    try {
        if (record < 1 || record > fi_RecordCount) return;
        const ScheduleRecord& r = Record(record);
        // The answer may be empty, and the bar then stays where it is. The totals and heading
        // heights are passed along because both cover part of the viewport that the row cannot
        // use.
        const auto value = RepositionValue(view_.BarValue(kBarSites), view_.BarMaximum(kBarSites), viewport_.height,
                                           PaneRect(5).height, PaneRect(1).height, r.Top, r.Bottom);
        if (value) view_.SetBarValue(kBarSites, *value);
        // A view whose bar tells nobody of the move still shows the row.
        DrawRecordsInView();
    } catch (...) {
        FormErrorReport("RepositionScroll");
    }
}

void ScheduleWindowLogic::mnu_EditExtra_Click(int index) {
    if (index < 0 || index >= static_cast<int>(editExtra_.size())) return;
    const bool wasTicked = editExtra_[static_cast<std::size_t>(index)];
    // All ticks are cleared before the new one is set, so at most one is on. Clicking the ticked
    // entry turns it off and leaves none.
    editExtra_ = {};
    editExtra_[static_cast<std::size_t>(index)] = !wasTicked;
    if (fi_CurrentRecord > 0) {
        ScreenRecord(fi_CurrentRecord);
        canvas_.RefreshPanes();
    }
}

// Gives the place of the one ticked entry, or -1 when none is ticked.
int ScheduleWindowLogic::EditExtraIndex() const {
    for (std::size_t i = 0; i < editExtra_.size(); ++i) {
        if (editExtra_[i]) return static_cast<int>(i);
    }
    return -1;
}

void ScheduleWindowLogic::ClearEditExtra() {
    editExtra_ = {};
    fl_ExtraMarkerX = -99;
}

void ScheduleWindowLogic::DefaultFromToDates() {
    const double now = Program().Now();
    // Only a date that is missing is filled in; one the user has set stays. The end date is
    // counted from now, not from the start date.
    if (!(options_.GetDate(0) > 0)) options_.SetDate(0, now);
    if (!(options_.GetDate(1) > 0)) options_.SetDate(1, DateAdd("m", 6, now));
}

// --- Diagram conversions ----------------------------------------------------------

void ScheduleWindowLogic::SetScheduleColumnInterval() {
    try {
        // The width of three letters in the current font is the least room given to a label, so
        // the canvas must already have the font and device it will draw with.
        const std::int32_t minText = canvas_.MyTextWidth("XXX");
        const ScheduleInterval interval =
            ChooseInterval(fd_ScheduleStartDate, fd_ScheduleEndDate, fl_ScheduleLeft, fl_ScheduleRight, minText);
        fi_Interval = interval.kind;
        fs_Interval = interval.code;
        fs_IntervalName = interval.name;
    } catch (...) {
        FormErrorReport("SetScheduleColumnInterval");
    }
}

float ScheduleWindowLogic::PixelsToCmX(int pane, float pixels) {
    return view_.Pane(pane).ScaleX(pixels, draw::ScalePixels, draw::ScaleCentimetres);
}

// Rounds to a whole pixel, which PixelsToCmX does not, so going there and back can shift a value
// slightly: at 96 dots an inch 1 cm becomes 38 pixels, and those are 1.005 cm.
std::int32_t ScheduleWindowLogic::CmToPixelsPaneX(int pane, float cm) {
    return Nearest(view_.Pane(pane).ScaleX(cm, draw::ScaleCentimetres, draw::ScalePixels));
}

bool ScheduleWindowLogic::IsShown(int kind) const {
    // These two kinds are never shown, whatever the options say. The range test below comes before
    // the option is read, so a kind outside the list answers false without reaching the options.
    if (kind == 1 || kind == 13) return false;
    return kind >= 0 && kind < kShowItems && options_.Show(kind);
}

// Sets the pen only for a line that is shown, so after true the caller can draw at once, and after
// false the canvas is as it was.
bool ScheduleWindowLogic::ShowLine(int kind) {
    if (!IsShown(kind)) return false;
    SetOptionStyle(kind);
    return true;
}

int ScheduleWindowLogic::ExtraOfLine(int kind) {
    switch (kind) {
        case 3: return 0;
        case 5: return 1;
        case 8: return 3;
        case 9: return 4;
        // The answer 0 stands for kind 3 and also for any kind not listed, so by itself it does
        // not tell the two apart.
        default: return 0;
    }
}

}  // namespace terva
