// The state of the menu items: enabled, ticked, hidden and captioned to
// match the active child window, the current site's readings, the graph
// options, the sites filter and the Edit state; and the items built from the
// reports folder and the field lists.
#include <algorithm>
#include <string>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "runtime/controls/form_routines.h"
#include "runtime/files/file_lists.h"
#include "runtime/language/language.h"
#include "windows/main_window.h"
#include "windows/menu_tree.h"

namespace terva {

namespace {

// The estimate column counts with the probe-like ones here.
constexpr int kEstimateColumn = 14;

// Decides whether the "Make" items are offered. Type 14 counts whatever IsProbeLikeColumnType says
// of it, and both the Readings and the graph popup menus use this same test.
bool ProbeLikeOrEstimate(int type) {
    return IsProbeLikeColumnType(static_cast<std::int16_t>(type)) || type == kEstimateColumn;
}

// Text from data shown in a caption: an "&" stands for itself.
std::string AsCaption(std::string_view text) {
    std::string out;
    for (char c : text) {
        out += c;
        // A menu takes a single "&" as the mark of an access key and does not show it. Doubled, it
        // is shown once: "Sand & Clay" goes out as "Sand && Clay".
        if (c == '&') out += '&';
    }
    return out;
}

// Keeps a stored option inside the four items 0 to 3 that it selects, so 7 becomes 3 and -1
// becomes 0 instead of addressing an item outside that range.
int Clamp03(int value) { return std::clamp(value, 0, 3); }

// "»", the mark of the Time Graphs choice that opens a submenu.
constexpr const char* kChosenMark = "\xC2\xBB";

// A configuration routine's numbered steps: a failing one is reported with
// the routine's text and the step's, and the routine ends there.
class Steps {
public:
    Steps(MainWindowLogic& logic, std::string procedure) : logic_(logic), procedure_(std::move(procedure)) {}
    // The answer lets the callers chain steps with &&: the first false ends the chain and the
    // later steps do not run. Only an exception makes a step fail. A body that returns early still
    // counts as done.
    template <class F>
    bool Run(std::string_view text, F&& body) {
        logic_.FormTrace(text, TraceDetail1);
        for (;;) {
            try {
                body();
                return true;
            } catch (...) {
                // The report has to be made inside the handler, because it reads the error being
                // handled. When it answers true, the loop runs the whole body again from its
                // start; when it answers false, the step has failed.
                if (!logic_.FormErrorReport(procedure_ + std::string(text))) return false;
            }
        }
    }

private:
    MainWindowLogic& logic_;
    std::string procedure_;
};

}  // namespace

void MainWindowLogic::ConfigureAllMenus() {
    FormTrace("ConfigureAllMenus()", TraceStart);
    Steps steps(*this, "ConfigureAllMenus:");
    // The routines that run their own Steps report a failing step themselves and return normally,
    // so it does not stop this chain. ConfigureSeasonMenu, ConfigureFarmsMenu and
    // ConfigureGraphPopup have no handler, so their errors surface here and end it.
    const bool done = steps.Run("call BuildExportOtherMenu()", [&] { BuildExportOtherMenu(); }) &&
                      steps.Run("call ConfigureEditMenu()", [&] { ConfigureEditMenu(); }) &&
                      steps.Run("call ConfigureSeasonMenu()", [&] { ConfigureSeasonMenu(); }) &&
                      steps.Run("call ConfigureFarmsMenu()", [&] { ConfigureFarmsMenu(); }) &&
                      steps.Run("call ConfigureSitesMenu(0)", [&] { ConfigureSitesMenu(0); }) &&
                      steps.Run("call ConfigureReadingsMenu()", [&] { ConfigureReadingsMenu(); }) &&
                      steps.Run("call ConfigureGraphMenu()", [&] { ConfigureGraphMenu(); }) &&
                      steps.Run("call ConfigureGraphPopup()", [&] { ConfigureGraphPopup(); });
    FormTrace(done ? "/ConfigureAllMenus()" : "/ConfigureAllMenus():fail", TraceExit);
}

void MainWindowLogic::ConfigureEditMenu() {
    try {
        IMenuArray& edit = Menu("mnu_Edit");
        // The state is rebuilt from a fixed base: items 0 and 2 off, item 1 on. Without an active
        // control that base is final. A text box with a selection adds item 0, and another kind of
        // control gets item 2 when the clipboard holds text.
        edit.SetEnabled(0, false);
        edit.SetEnabled(2, false);
        edit.SetEnabled(1, true);
        const int kind = view_.ActiveControlKind();
        if (kind == 0) return;
        if (kind == 1) {
            // A text box offers its selection; it never takes a paste here.
            if (view_.SelectionLength() > 0) {
                edit.SetEnabled(0, true);
                edit.SetEnabled(1, true);
            }
        } else {
            edit.SetEnabled(2, view_.ClipboardHasText());
        }
    } catch (...) {
        // An error is shown here and not passed on, so neither ConfigureAllMenus nor TitleClick
        // sees it.
        MyMsgBox(CurrentError().description);
    }
}

void MainWindowLogic::ConfigureSeasonMenu() {
    IMenuArray& season = Menu("mnu_Season");
    // These states are fixed and depend on neither the active window nor the data.
    for (int i = 2; i <= 8; ++i) season.SetEnabled(i, true);
    season.SetEnabled(9, false);
}

void MainWindowLogic::ConfigureFarmsMenu() {
    IMenuArray& farms = Menu("mnu_Farms");
    for (int i = 0; i <= 3; ++i) farms.SetEnabled(i, true);
}

void MainWindowLogic::ConfigureSitesMenu(std::int16_t caller) {
    // ConfigureAllMenus passes 0 and so leaves this menu alone. TitleClick passes 1 as the menu
    // opens, so the lists are read from the season's data only when they are about to be seen.
    if (caller != 1) return;
    FormTrace("ConfigureSitesMenu()", TraceStart);
    Steps steps(*this, "ConfigureSitesMenu():");
    // Both values are declared outside the steps because the GetWhereID step fills them and the
    // three lists after it read them. In this routine 0 stands for all sites, 3 for a group, 4 for
    // a farm and 5 for a crop.
    std::int16_t whichSites = 0;
    long whereID = 0;
    const bool done = steps.Run("Enable items", [&] {
        IMenuArray& sites = Menu("mnu_Sites");
        for (int i : {2, 3, 5, 11, 12, 7, 8}) sites.SetEnabled(i, true);
    }) && steps.Run("LoadNamesMenu", [&] {
        state_.LoadLayoutNamesMenu(Menu("mnu_SitesUseLayout"), state_.SitesLayout());
    }) && steps.Run("GetWhereID", [&] {
        state_.GetWhereID(whichSites, whereID);
        Menu("mnu_Where").SetChecked(0, whichSites == 0);
    }) && steps.Run("All", [&] {
        const long count = state_.SiteCount();
        // With 12 sites the caption reads "All   [12]"; with none it is plain "All".
        Menu("mnu_Where").SetCaption(0, count == 0 ? std::string("All") : "All   [" + std::to_string(count) + "]");
    }) && steps.Run("LoadFarmNamesMenu", [&] {
        // Only the list that the filter belongs to is given its ID. With whichSites 4 and whereID
        // 17, the farms get 17 while groups and crops get -1, so that a group or crop numbered 17
        // is not taken for the filter. The answer of each loader is not used, so an unfilled list
        // does not end the chain.
        state_.LoadFarmNamesMenu(Menu("mnu_WhereFarm"), whichSites == 4 ? whereID : -1);
    }) && steps.Run("LoadGroupNamesMenu", [&] {
        state_.LoadGroupNamesMenu(Menu("mnu_WhereGroup"), whichSites == 3 ? whereID : -1);
    }) && steps.Run("LoadCropNamesMenu", [&] {
        state_.LoadCropNamesMenu(Menu("mnu_WhereCrop"), whichSites == 5 ? whereID : -1);
    });
    FormTrace(done ? "/ConfigureSitesMenu()" : "/ConfigureSitesMenu():fail", TraceExit);
}

void MainWindowLogic::ConfigureReadingsMenu() {
    FormTrace("ConfigureReadingsMenu()", TraceStart);
    Steps steps(*this, "ConfigureReadingsMenu");
    const bool r = state_.ActiveWindowType() == kWindowReadings;
    std::string column;
    // This first chain runs whichever window is active and switches the column's items off. The
    // second chain switches them on again for the readings window, so nothing stays enabled from a
    // column chosen before.
    const bool done = steps.Run("Show", [&] {
        Menu("mnu_Readings").SetEnabled(0, true);
    }) && steps.Run("Enable for readings", [&] {
        IMenuArray& readings = Menu("mnu_Readings");
        for (int i : {1, 3, 4, 5, 7, 13, 14}) readings.SetEnabled(i, r);
    }) && steps.Run("Display", [&] {
        IMenuArray& display = Menu("mnu_Display");
        const int mode = state_.DisplayMode();
        // At most one item is ticked, the one whose index equals the mode. Gaps in the array are
        // skipped.
        for (int i = 0; i <= display.UBound(); ++i) {
            if (display.Exists(i)) display.SetChecked(i, i == mode);
        }
    }) && steps.Run("Schedule", [&] {
        Menu("mnu_Readings").SetEnabled(15, true);
    }) && steps.Run("Make column", [&] {
        // Kept in the outer variable because the PopUp step uses the same name for its heading.
        column = state_.UserColumnID();
        Menu("mnu_Readings").SetEnabled(10, false);
        Menu("mnu_Readings").SetCaption(10, "Make: " + AsCaption(column));
    }) && steps.Run("Effective gain", [&] {
        Menu("mnu_Readings").SetEnabled(11, false);
        Menu("mnu_DisplayIrrigations").SetEnabled(0, false);
    }) && steps.Run("PopUp", [&] {
        IMenuArray& popup = Menu("mnu_ReadingsPopUp");
        popup.SetCaption(0, AsCaption(column));
        for (int i : {1, 2, 6, 7}) popup.SetEnabled(i, false);
        popup.SetVisible(5, false);
    });
    if (done && r) {
        const bool filled = steps.Run("GotColumn", [&] {
            // Leaving here ends only this step, and it counts as done: the sort list and the
            // irrigation items are still set up when there is no column. The return for a gain of
            // 0 further down works in the same way.
            if (!state_.GotColumn()) return;
            IMenuArray& popup = Menu("mnu_ReadingsPopUp");
            popup.SetEnabled(1, true);
            popup.SetChecked(1, state_.ColumnSelected());
            popup.SetEnabled(7, true);
            if (ProbeLikeOrEstimate(state_.ColumnType())) {
                Menu("mnu_Readings").SetEnabled(10, true);
                popup.SetEnabled(2, true);
            }
            std::string pdwu, estimated, formula;
            // An answer of 0 means no gain and leaves its items off. Any other answer offers item
            // 0, and only 2 offers items 1 and 2 as well. The Readings menu and its popup get the
            // same captions and states.
            const int gain = state_.WeHaveAGain(pdwu, estimated, formula);
            if (gain == 0) return;
            Menu("mnu_Readings").SetEnabled(11, true);
            popup.SetEnabled(6, true);
            for (const char* name : {"mnu_ReadingsEffectiveGain", "mnu_ReadingsPopUpEffective"}) {
                IMenuArray& items = Menu(name);
                items.SetCaption(0, AsCaption(formula));
                items.SetCaption(1, pdwu);
                items.SetCaption(2, estimated);
                items.SetEnabled(0, true);
                items.SetEnabled(1, gain == 2);
                items.SetEnabled(2, gain == 2);
            }
        }) && steps.Run("LoadFieldNamesMenu", [&] {
            // The sort list takes the aliases but leaves out the global formulas, whereas the rows
            // list of the Graphs menu takes both.
            state_.LoadFieldNamesMenu(Menu("mnu_ReadingsSort"), true, false);
        }) && steps.Run("Irrigations", [&] {
            Menu("mnu_DisplayIrrigations").SetEnabled(0, true);
            CheckMenuArrayItem(Menu("mnu_IrrigationDisplay"), 0,
                               static_cast<std::int16_t>(state_.IrrigationDisplayUnits()));
        });
        if (!filled) FormTrace("ConfigureReadingsMenu():fail", TraceError);
    }
    FormTrace("/ConfigureReadingsMenu()", TraceExit);
}

void MainWindowLogic::ConfigureGraphMenu() {
    FormTrace("ConfigureGraphMenu()", TraceStart);
    Steps steps(*this, "ConfigureGraphMenu:");
    const bool g = state_.ActiveWindowType() == kWindowGraphs;
    // Set by the first step and used by the later ones. If that step fails, done is false and
    // neither block below touches the null pointer.
    IMenuArray* graphs = nullptr;
    bool done = steps.Run("Show", [&] {
        graphs = &Menu("mnu_Graphs");
        graphs->SetEnabled(0, true);
    }) && steps.Run("Enable for graphs", [&] {
        // Item 0 stays on so that the menu can be opened from any window. Separators keep their
        // state.
        for (int i = 1; i <= graphs->UBound(); ++i) {
            if (graphs->Exists(i) && !IsSeparator(graphs->Caption(i))) graphs->SetEnabled(i, g);
        }
    });
    if (done && g) {
        // If a step of this chain fails, done turns false and the "Always" step at the end is
        // skipped too.
        done = steps.Run("Call LoadFieldNamesMenu", [&] {
            state_.LoadFieldNamesMenu(Menu("mnu_Rows"), true, true);
        }) && steps.Run("Call SetSelectedMenu", [&] {
            // The list has to be filled first, since this works on the items that the step before
            // has just put in.
            state_.SetSelectedMenu(Menu("mnu_Rows"));
        }) && steps.Run("Also plot", [&] {
            IMenuArray& also = Menu("mnu_AlsoPlot");
            // Items 0, 1 and 2 belong to graph options 9, 8 and 13, so the option's number cannot
            // be worked out from the item's index.
            also.SetChecked(0, state_.GraphOption(9) != 0);
            also.SetChecked(1, state_.GraphOption(8) != 0);
            also.SetChecked(2, state_.GraphOption(13) != 0);
        }) && steps.Run("Select current profile", [&] {
            const bool column = state_.GotColumn();
            graphs->SetEnabled(12, column);
            if (column) graphs->SetChecked(12, state_.ColumnSelected());
        }) && steps.Run("Plot mode", [&] {
            IMenuArray& mode = Menu("mnu_PlotMode");
            mode.SetChecked(1, state_.ErasePrevious() != 0);
            mode.SetChecked(2, state_.ShadePrevious() != 0);
        }) && steps.Run("Depth Graphs", [&] {
            IMenuArray& profiles = Menu("mnu_WhichProfiles");
            ClearMenu(profiles);
            // ClearMenu has just removed every tick, so exactly one choice ends up marked.
            profiles.SetChecked(Clamp03(state_.PlotWhichColumns()), true);
            profiles.SetCaption(2, GetLanguageText(43046) + " " + std::to_string(state_.GraphOption(29)));
        }) && steps.Run("Call LoadFieldListMenu", [&] {
            LoadFieldListMenu();
            IMenuArray& lists = Menu("mnu_Lists");
            // Clearing comes after the loading, so that items added just now are reset along with
            // the old ones.
            ClearMenu(lists);
            // By the list's ID, which its place stops matching once a list
            // before it is deleted.
            const std::string listID = std::to_string(state_.ListID());
            for (int i = 0; i <= lists.UBound(); ++i) {
                // If list 2 of 1, 2 and 3 was deleted, ID 3 now sits at index 1, and its tag "3"
                // still finds it. The test for visibility passes over hidden items, whose tags may
                // still hold the ID of a list that is gone.
                if (lists.Visible(i) && lists.Tag(i) == listID) lists.SetChecked(i, true);
            }
        }) && steps.Run("Time Graphs", [&] {
            const int rows = Clamp03(state_.PlotWhichRows());
            FormTrace("Configuring GraphMenu PlotWhichRows is now: " + std::to_string(rows), TraceDetail1);
            IMenuArray& which = Menu("mnu_WhichRows");
            ClearMenu(which);
            const std::string selected = GetLanguageText(43053);
            const std::string list = GetLanguageText(43055);
            // Choices 1 and 2 show their mark in the caption, and choices 0 and 3 get a tick
            // instead. Both captions are written each time, so with rows at 2 the mark moves to
            // item 2 and goes from item 1.
            which.SetCaption(1, rows == 1 ? kChosenMark + selected : selected);
            which.SetCaption(2, rows == 2 ? kChosenMark + list : list);
            // Without a field list its submenu would open empty.
            which.SetEnabled(2, services_.FieldListCount() > 0);
            if (rows == 0 || rows == 3) which.SetChecked(rows, true);
        }) && steps.Run("Make", [&] {
            const bool column = state_.GotColumn();
            graphs->SetEnabled(26, column);
            graphs->SetCaption(26, "Make: " + AsCaption(state_.UserColumnID()));
        });
    }
    if (done) {
        steps.Run("Always", [&] {
            // This has to follow the "Enable for graphs" loop, which sets these same items by the
            // active window. Here the first group comes back on for any window, and item 25 goes
            // off even when a graph is active.
            for (int i : {19, 20, 22, 23, 24, 28}) graphs->SetEnabled(i, true);
            graphs->SetEnabled(25, false);
            for (int i : {6, 7, 10, 14, 15}) graphs->SetVisible(i, false);
        });
    }
    FormTrace("/ConfigureGraphMenu()", TraceExit);
}

void MainWindowLogic::ConfigureGraphPopup() {
    // Without a usable recordset the popup keeps the state it had, since none of the values below
    // could be read for a site.
    if (!state_.RecordsetOK()) return;
    IMenuArray& popup = Menu("mnu_GraphPopUp");
    popup.SetCaption(0, AsCaption(state_.UserColumnID()));
    if (state_.GotColumn()) {
        popup.SetEnabled(1, true);
        popup.SetChecked(1, state_.ColumnSelected());
    } else {
        popup.SetEnabled(1, false);
        // The tick is taken away as well, so that no selection made for an earlier column still
        // shows on the disabled item.
        popup.SetChecked(1, false);
    }
    const bool makeable = ProbeLikeOrEstimate(state_.ColumnType());
    for (int i : {5, 6, 7}) popup.SetEnabled(i, makeable);
    popup.SetEnabled(3, true);
    popup.SetEnabled(4, true);
    std::string pdwu, estimated, formula;
    const int gain = state_.WeHaveAGain(pdwu, estimated, formula);
    for (const char* name : {"mnu_GraphPopUpEffectiveRain", "mnu_GraphPopUpEffectiveIrrigation"}) {
        IMenuArray& items = Menu(name);
        // When the gain is 0 the three texts may be empty, so the old captions stay and the items
        // are only switched off.
        if (gain != 0) {
            items.SetCaption(0, AsCaption(formula));
            items.SetCaption(1, pdwu);
            items.SetCaption(2, estimated);
        }
        items.SetEnabled(0, gain != 0);
        // A gain of 1 offers item 0 alone, and a gain of 2 offers all three.
        items.SetEnabled(1, gain == 2);
        items.SetEnabled(2, gain == 2);
    }
    popup.SetEnabled(9, true);
}

// Brings a list of choices back to all enabled and none ticked. A caller that wants an item off or
// ticked has to set that afterwards, as the Time Graphs step does. Gaps and separators are left
// alone.
void MainWindowLogic::ClearMenu(IMenuArray& menu) {
    for (int i = 0; i <= menu.UBound(); ++i) {
        if (!menu.Exists(i) || IsSeparator(menu.Caption(i))) continue;
        menu.SetEnabled(i, true);
        menu.SetChecked(i, false);
    }
}

void MainWindowLogic::BuildExportOtherMenu() {
    FormTrace("BuildExportOtherMenu()", TraceStart);
    Steps steps(*this, "BuildExportOtherMenu:");
    IMenuArray* items = nullptr;
    std::string folder;
    std::vector<std::string> names;
    int n = 0;
    const bool listed = steps.Run("Hide", [&] {
        items = &Menu("mnu_ExportOther");
        // Items from an earlier build are hidden and used again. After 5 reports and then 3, items
        // 4 and 5 stay hidden. Item 1 is not hidden here but at the end, when no report was found
        // for it.
        for (int i = 2; i <= items->UBound(); ++i) items->SetVisible(i, false);
    }) && steps.Run("Folder", [&] {
        folder = WithTrailingSlash(state_.ReportsFolder());
        FormTrace("ReportsFolder=" + folder + "*.rpt", TraceDetail1);
        names = state_.ReportFiles(folder);
    });
    if (listed) {
        std::vector<std::string> excluded;
        for (int kind = 1; kind <= 4; ++kind) excluded.push_back(state_.SpecificReport(kind));
        for (const std::string& name : names) {
            FormTrace("file=" + name, TraceDetail2);
            // The four reports of their own menus, compared exactly.
            if (std::find(excluded.begin(), excluded.end(), name) != excluded.end()) continue;
            const bool added = steps.Run("Add", [&] {
                // The count rises before it is used, so the first report goes to item 1 and item 0
                // is left as it is.
                ++n;
                if (n > items->UBound()) items->Load(n);
                items->SetCaption(n, name);
                items->SetVisible(n, true);
            });
            // One failure ends the filling, and the reports added before it stay in the menu.
            if (!added) break;
            FormTrace("----menu item added:" + name, TraceDetail2);
        }
        // Without a report file of its own the first item would name none.
        if (n == 0) steps.Run("None", [&] { items->SetVisible(1, false); });
    }
    FormTrace("/BuildExportOtherMenu()", TraceExit);
}

bool MainWindowLogic::LoadFieldListMenu() {
    try {
        IMenuArray& lists = Menu("mnu_Lists");
        const int n = services_.FieldListCount();
        for (int k = 1; k <= n; ++k) {
            // Lists count from 1 and menu items from 0, so list k goes to item k - 1. An item is
            // loaded only when the array is too short, and later calls reuse it.
            if (k - 1 > lists.UBound()) lists.Load(k - 1);
            lists.SetCaption(k - 1, services_.FieldListName(k));
            // The tag carries the ID by which ConfigureGraphMenu finds the current list. A second
            // list with ID 5 becomes item 1 with the tag "5".
            lists.SetTag(k - 1, std::to_string(services_.FieldListID(k)));
            lists.SetVisible(k - 1, true);
        }
        // A list deleted since, or the "List1" of a start without lists,
        // would plot a list that is not there.
        for (int i = n; i <= lists.UBound(); ++i) lists.SetVisible(i, false);
        return true;
    } catch (...) {
        FormErrorReport("LoadFieldListMenu");
        return false;
    }
}

void MainWindowLogic::TitleClick(std::string_view title) {
    try {
        // The titles are compared exactly, including the case of their first letter. One that is
        // not named here changes nothing.
        if (title == "mEdit") {
            ConfigureEditMenu();
        } else if (title == "MSeasons") {
            ConfigureSeasonMenu();
        } else if (title == "MSites") {
            ConfigureSitesMenu(1);
        } else if (title == "MReadings") {
            // The readings window closed last activates no other window, and
            // its items would stay on for a window not there.
            ConfigureReadingsMenu();
        } else if (title == "mGraphs") {
            ConfigureGraphMenu();
        } else if (title == "m_GraphPopUp") {
            ConfigureGraphPopup();
        }
    } catch (...) {
        // The routines that do not handle an error themselves end up here, and it is reported
        // under the title's own name, such as "MSeasons_Click".
        FormErrorReport(std::string(title) + "_Click");
    }
}

}  // namespace terva
