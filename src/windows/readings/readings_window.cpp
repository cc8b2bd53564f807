// The readings window's life, buttons, navigation bar, date list and the
// way it keeps in step with the season and site chosen elsewhere.
#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_number.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/system/run_hold.h"
#include "windows/child_windows.h"
#include "windows/readings/readings_grid.h"
#include "windows/readings/readings_options.h"

namespace terva {

namespace {
// The settings keep sizes as typed, so this takes any text: "18.4" gives 18 and a word gives 0,
// which the clamps in Controls_Load then deal with.
int SizeFrom(const std::string& text) { return static_cast<int>(RoundHalfEven(NumberOrZero(text))); }
}  // namespace

// Sites, view and navigation are kept by reference and must outlive the window's logic. The
// services are callbacks that may be left empty, so test each one before calling it.
Frm_ReadingsLogic::Frm_ReadingsLogic(IReadingsSites& sites, IReadingsGridView& view, CNavigate& navigate,
                                     ReadingsWindowServices services)
    : sites_(sites), view_(view), f_Navigate(navigate), services_(std::move(services)) {}

// The error may have struck while settingUp_ was set. Left so, the site and date handlers would go
// on ignoring every click, hence the reset before the report.
bool Frm_ReadingsLogic::FReadings(const std::string& procedure) {
    settingUp_ = false;
    return ErrorReport("FReadings:" + procedure, true, true);
}

// Silent until formloaded is set and again after Unload.
void Frm_ReadingsLogic::TraceFR(const std::string& text, int lineType, int section) {
    if (formloaded != 0) ProcedureTraceL(section, "FR", lineType, text);
}

void Frm_ReadingsLogic::Load() {
    TraceEvent("READINGS", "Load()");
    Trap("Load", [&] {
        f_Navigate.Configure("READINGS");
        const bool ide = services_.isIDE && services_.isIDE();
        view_.SetButtonShown(6, ide, "Schedule");
        // Set before the lines below, since TraceFR and Controls_Load do nothing while it is 0.
        formloaded = 1;
        TraceFR("Load()", 1);
        Controls_Load();
        TraceFR("/Load()", 2);
    });
    TraceEvent("READINGS", "/Load()");
}

void Frm_ReadingsLogic::Activate() {
    TraceEvent("READINGS", "Activate()");
    Trap("Activate", [&] {
        TraceFR("Activate()", 1);
        // A failure is only traced; the menus are still brought up to date and the window stays
        // usable.
        if (!Synchronise("ACTIVATE")) TraceFR("Synchronise():fail", 11);
        RefreshReadingsMenu();
        formloaded = 1;
        settingUp_ = false;
        TraceFR("/Activate()", 2);
    });
    TraceEvent("READINGS", "/Activate()");
}

void Frm_ReadingsLogic::Resize() {
    TraceEvent("READINGS", "Resize()");
    Trap("Resize", [&] {
        const bool closing = services_.closing && services_.closing();
        // Closing is asked first, so that a window on its way out is not laid out again. A
        // minimised one is skipped too, and neither case counts as a failure.
        if (closing) {
            TraceFR("closeDown=True, so skip ConfigureAll()", 3);
        } else if (view_.Minimised()) {
            TraceFR("minimized, so skip ConfigureAll()", 3);
        } else {
            view_.HandleMaximised();
            if (!ConfigureAll()) TraceFR("ConfigureAll():fail", 11);
        }
    });
    TraceEvent("READINGS", "/Resize()");
}

// False keeps the window open, with the typed text that could not be stored still in its cell.
bool Frm_ReadingsLogic::QueryUnload() {
    TraceEvent("READINGS", "QueryUnload()");
    // The cell being typed goes to the store, saved with the site's readings.
    if (!StoreTypedCell()) return false;
    // Has to run before Unload, which clears formloaded and so turns Controls_Save into a no-op.
    Controls_Save();
    return true;
}

// Lets go of the store without deleting it. With f_Readings null the mouse handlers return at
// once, and with formloaded 0 so do the refresh calls from elsewhere.
void Frm_ReadingsLogic::Unload() {
    TraceEvent("READINGS", "Unload()");
    formloaded = 0;
    fb_NavigationLoaded = false;
    fl_SiteRID = 0;
    fl_SeasonID = 0;
    fl_RecordsShown = 0;
    f_Readings = nullptr;
}

void Frm_ReadingsLogic::Controls_Load() {
    if (formloaded == 0) return;
    Trap("Controls_Load", [&] {
        ReadingsOptions& o = ReadingsOptionsOf();
        fi_DateRowHeight = SizeFrom(o.RowHeight(1));
        fi_RowHeight = SizeFrom(o.RowHeight(2));
        fi_HeadingWidth = SizeFrom(o.ColumnWidth(1));
        fi_ColumnWidth = SizeFrom(o.ColumnWidth(2));
        // Clamped after reading because the stored text may be anything. The clamps change their
        // argument in place.
        ClampRowHeight(fi_DateRowHeight);
        ClampRowHeight(fi_RowHeight);
        ClampColumnWidth(fi_HeadingWidth);
        ClampColumnWidth(fi_ColumnWidth);
    });
}

// Writes back the sizes in use, not the text once typed: a stored "18.4" was loaded as 18 and is
// saved as "18".
void Frm_ReadingsLogic::Controls_Save() {
    if (formloaded == 0) return;
    Trap("Controls_Save", [&] {
        ReadingsOptions& o = ReadingsOptionsOf();
        o.SetRowHeight(1, Variant(std::to_string(fi_DateRowHeight)));
        o.SetRowHeight(2, Variant(std::to_string(fi_RowHeight)));
        o.SetColumnWidth(1, Variant(std::to_string(fi_HeadingWidth)));
        o.SetColumnWidth(2, Variant(std::to_string(fi_ColumnWidth)));
    });
}

void Frm_ReadingsLogic::RefreshReadingsMenu() {
    TraceFR("RefreshReadingsMenu():fi_CellRow=" + std::to_string(fi_CellRow) +
                ":DataColumn=" + std::to_string(fl_DataColumn) + ": call MDIForm_Terva.ConfigureAllMenus()",
            1);
    Trap("RefreshReadingsMenu", [&] {
        if (services_.configureAllMenus) services_.configureAllMenus();
    });
    TraceFR("/RefreshReadingsMenu()", 2);
}

// Brings the window in line with the season and site chosen elsewhere. With no window loaded there
// is nothing to follow, which counts as success.
bool Frm_ReadingsLogic::Synchronise(const std::string& caller) {
    if (formloaded == 0) {
        settingUp_ = false;
        return true;
    }
    bool ok = false;
    int changed = 0;
    Trap("Synchronise:caller=" + caller, [&] {
        TraceFR("Synchronise():caller=" + caller + ":formloaded=" + std::to_string(formloaded), 1, 12);
        changed = ConfigureNavigation(caller);
        // The codes are ordered: one up to Changed_Site means that the whole grid must be set up
        // again, a higher one leaves the grid as it is.
        if (changed <= Changed_Site) {
            TraceFR("changed=" + std::to_string(changed) + "(SITES.RID), so call ConfigureAll()", 4, 12);
            ok = ConfigureAll();
        } else {
            TraceFR("changed=" + std::to_string(changed) + ", so nothing to do", 4, 12);
            ok = true;
        }
        RefreshReadingsMenu();
    });
    TraceFR("/Synchronise():changed=" + std::to_string(changed) + ":ok=" + std::to_string(ok), 2, 12);
    settingUp_ = false;
    // Still false if an error cut the work short inside the trap.
    return ok;
}

// Updates the site list and the date list and returns the code for what changed. settingUp_ is
// held meanwhile, so that filling a list or choosing an entry does not run the click handlers as
// if the user had done it.
int Frm_ReadingsLogic::ConfigureNavigation(const std::string& caller) {
    int changed = 0;
    Trap("ConfigureNavigation:" + caller, [&] {
        TraceFR("ConfigureNavigation():caller=" + caller, 1, 12);
        settingUp_ = true;
        if (IControl* list = view_.SiteList()) {
            if (f_Navigate.Load(*list))
                fb_NavigationLoaded = true;
            else
                TraceFR("navigate.Load():fail", 11, 12);
        } else {
            // Without a site list there is nothing to fill, but the tracker must still work out
            // what changed.
            f_Navigate.Calculate();
        }
        changed = f_Navigate.Changed();
        TraceFR("changed=" + std::to_string(changed) + "=" + f_Navigate.ChangedText(), 4, 12);
        IReadingsGridStore* store = sites_.Readings();
        IListControl* dates = view_.GoToDate();
        // The names are loaded before the selection below, which needs its entry in the list. A
        // new site reloads both; a change of reading alone only moves the selection.
        if (changed <= Changed_Site && store && dates) store->LoadNames(*dates, "frm_Readings.ConfigureNavigation()");
        if (changed <= Changed_Readings && store && dates) {
            const long id = store->UserProfileID();
            settingUp_ = true;
            SetValue(*dates, Variant(static_cast<double>(id)));
            view_.SetGoToDateTip("Readings.ID=" + std::to_string(id));
        }
        settingUp_ = false;
        TraceFR("/ConfigureNavigation():changed=" + std::to_string(changed), 2, 12);
    });
    return changed;
}

// Puts the site box back on the tracker's current site. The guard set here is lifted at the end of
// ControlsEnable.
void Frm_ReadingsLogic::StayOnCurrentSite() {
    settingUp_ = true;
    f_Navigate.SelectCurrentSite();
    ControlsEnable(false);
}

void Frm_ReadingsLogic::MyRefresh(const std::string& reason) {
    TraceFR("MyRefresh():m=" + reason + ":formloaded=" + std::to_string(formloaded), 1, 12);
    if (formloaded != 0) {
        Trap("MyRefresh", [&] {
            IReadingsGridStore* store = sites_.Readings();
            // Taken before ConfigureAll, so that FollowTableWrites can tell whether the refresh
            // itself wrote to the table.
            const std::uint64_t writes = store ? store->TableWrites() : 0;
            ControlsEnable(true);
            ConfigureAll();
            ControlsEnable(false);
            // Its refresh saves what an update or a column command changed.
            FollowTableWrites(writes);
        });
    }
    TraceFR("/MyRefresh()", 2, 12);
}

void Frm_ReadingsLogic::ReConfigure() {
    if (formloaded == 0) return;
    // The cell is applied again only to a grid that was set up successfully.
    if (ConfigureAll()) ApplyCurrentCell();
}

// Other windows may report any site; only a report for the season and site shown here redraws the
// grid.
void Frm_ReadingsLogic::RedrawReadingsIfThisSeasonSite(long season, long site) {
    if (formloaded == 0 || season != fl_SeasonID || site != fl_SiteRID) return;
    if (Initialise()) PopulateGrid();
}

// The argument means busy, so true switches the controls off and false switches them on. Calls
// come in pairs around longer work.
void Frm_ReadingsLogic::ControlsEnable(bool busy) {
    settingUp_ = true;
    Trap("ControlsEnable:" + std::to_string(busy), [&] {
        for (int i = 0; i <= 5; ++i) view_.SetButton(i, !busy);
        const bool ide = services_.isIDE && services_.isIDE();
        // Button 5 is enabled with the others above, but shown only when isIDE says so.
        view_.SetButtonShown(5, ide, IDEOnlyText("Refresh"));
        // Until the site list has been loaded the tracker's button states are not used.
        if (fb_NavigationLoaded) {
            f_Navigate.LetTraceSection(false, 3);
            for (int index : {3, 2})
                view_.SetSiteButton(index, !busy && f_Navigate.ButtonEnabled(index), f_Navigate.ToolTipText(index));
            view_.SetSiteList(!busy, f_Navigate.ToolTipText(0));
        } else {
            view_.SetSiteList(!busy, {});
        }
    });
    // Outside the trap, so an error above does not leave the guard set. It also clears a guard the
    // caller had set, which StayOnCurrentSite and StayOnSiteShown count on.
    settingUp_ = false;
}

void Frm_ReadingsLogic::Command(int index) {
    Trap("Command", [&] {
        // Controls are off while the other window opens and come back afterwards.
        const auto open = [&](const char* name) {
            ControlsEnable(true);
            if (services_.openWindow) services_.openWindow(name);
            ControlsEnable(false);
        };
        switch (index) {
            case 0: open(window_names::kSites); break;
            case 1: open(window_names::kGraphs); break;
            case 2:
                // The typed cell goes to the store first so that the update works with it. If it
                // does not read, or a run is going on, nothing is updated.
                if (!StoreTypedCell() || !StoreOwnsCommands()) break;
                ControlsEnable(true);
                // With Shift held the whole season is updated.
                if (f_Readings) f_Readings->Update(fb_Shift);
                MyRefresh("AfterUpdate");
                // The graph draws the prediction the update worked out.
                if (services_.refreshWindow) services_.refreshWindow(window_names::kGraphs, "Update");
                break;
            case 3:
                // Cancel to the save question keeps the window and the edit.
                if (StoreOwnsCommands() && !SaveReadings(true)) break;
                // During a run the window is hidden without a save, since the store then holds
                // another site's readings.
                view_.HideWindow();
                break;
            case 4:
                // Captioned "Save", so it saves; the window stays open.
                if (StoreOwnsCommands()) SaveReadings(false);
                break;
            case 5:
                ControlsEnable(true);
                if (f_Readings) f_Readings->RefreshReadings();
                ConfigureAll();
                ControlsEnable(false);
                break;
            case 6: open(window_names::kSchedule); break;
            default: break;
        }
    });
}

bool Frm_ReadingsLogic::StoreOwnsCommands() {
    // While another window's run goes on the store holds that run's sites,
    // which this window's update and save must not reach.
    if (!RunHold::Busy()) return true;
    TraceFR("a run goes on, so the command does nothing", 4);
    return false;
}

// Goes back to fl_SiteRID, the site this window shows, and not to the tracker's current one as
// StayOnCurrentSite does.
void Frm_ReadingsLogic::StayOnSiteShown() {
    settingUp_ = true;
    f_Navigate.SelectSite(fl_SiteRID);
    ControlsEnable(false);
}

// True means that the caller may go on, also when there is no store to save. False means that the
// save failed or, with unlessCancelled, that the user may have cancelled it.
bool Frm_ReadingsLogic::SaveReadings(bool unlessCancelled) {
    if (!f_Readings) return true;
    // The count before the save shows afterwards whether anything was written: 4 and still 4 means
    // no change reached the table, 5 means one save did.
    const std::uint64_t writes = f_Readings->TableWrites();
    if (!(unlessCancelled ? f_Readings->SaveReadingsUnlessCancelled() : f_Readings->SaveReadings())) return false;
    FollowTableWrites(writes);
    return true;
}

void Frm_ReadingsLogic::FollowTableWrites(std::uint64_t before) {
    IReadingsGridStore* store = sites_.Readings();
    if (!store || store->TableWrites() == before || !services_.tableWritten) return;
    // A run that redraws the window as it goes (a posting, an import)
    // updates the sites sharing the tables it writes itself.
    if (RunHold::Busy()) return;
    // The store went over the other sites and came back: the grid is drawn
    // from it again.
    if (services_.tableWritten()) ConfigureAll();
}

void Frm_ReadingsLogic::GoToSite(long rid) {
    TraceFR("GoToSite():settingup=" + std::to_string(settingUp_) + ":siteid=" + std::to_string(rid), 1);
    // Set while the lists are being filled or moved by the program, when a change of site is not
    // the user's wish.
    if (settingUp_) {
        TraceFR("settingup=1, so Exit Sub", 4);
    } else {
        Trap("GoToSite:" + std::to_string(rid), [&] {
            // Cancel to the save question keeps the edit and this site.
            if (!SaveReadings(true) || !sites_.FindRidAndSynchronise(rid, "READINGS")) {
                StayOnCurrentSite();
                return;
            }
            // The tracker takes the site now shown: the other windows were
            // told and this one was not, so a later move back elsewhere would
            // otherwise look like no change and leave the site box here.
            f_Navigate.Calculate();
            ConfigureAll();
            settingUp_ = false;
        });
    }
    TraceFR("/GoToSite():settingup=" + std::to_string(settingUp_), 2);
}

void Frm_ReadingsLogic::Cmb_ParentOD_Click() {
    if (settingUp_) return;
    // A run walks the sites meanwhile: the box goes back to the site shown.
    if (!StoreOwnsCommands()) {
        StayOnSiteShown();
        return;
    }
    Trap("Cmb_ParentOD_Click", [&] {
        // Click must take in the new choice before Value is read.
        if (f_Navigate.Click())
            GoToSite(f_Navigate.Value());
        else
            TraceFR("f_Navigate.Click():fail", 11);
    });
}

void Frm_ReadingsLogic::cmd_GoToSitez_Click(int index) {
    if (settingUp_) return;
    // Nothing has moved yet at this point, so unlike the site box there is no selection to put
    // back.
    if (!StoreOwnsCommands()) return;
    Trap("cmd_GoToSitez_Click", [&] {
        // Navigate may move the site box, and the guard keeps that from starting a second change
        // of site. It must be lifted before GoToSite, which does nothing while it is set.
        settingUp_ = true;
        f_Navigate.Navigate(index);
        settingUp_ = false;
        GoToSite(f_Navigate.Value());
    });
}

void Frm_ReadingsLogic::Cmb_GoToDate_Click() {
    if (settingUp_) return;
    Trap("Cmb_GotoDate", [&] {
        IListControl* dates = view_.GoToDate();
        if (!dates || !f_Readings) return;
        const std::int32_t id = Get_Value(*dates);
        // Finding the reading also makes it the store's current one, which is why the column is
        // asked from the store below.
        if (!f_Readings->FindID(id)) {
            // The list's heading is no reading: choosing it moves nothing
            // and the box keeps the current date.
            const long current = f_Readings->UserProfileID();
            settingUp_ = true;
            SetValue(*dates, Variant(static_cast<double>(current)));
            settingUp_ = false;
            view_.SetGoToDateTip("Readings.ID=" + std::to_string(current));
            return;
        }
        view_.SetGoToDateTip("Readings.ID=" + std::to_string(id));
        // Set before the calls that follow, which work on the current cell. The row stays, so the
        // user keeps to the same field in the new reading.
        fl_DataColumn = f_Readings->CurrentColumn();
        ApplyCurrentCell();
        MakeCurrentCellVisible();
        RedrawAfterMove();
    });
}

}  // namespace terva
