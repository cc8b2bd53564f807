/*
 * Carries out the commands of the Readings and Graphs menus and their pop-ups. Command picks a
 * handler by the name of the menu array, and the handler acts on the item's index: it opens a
 * window, changes a graph option or has the target do the work, and then mostly refreshes the
 * windows concerned with a short reason text. Nearly all of this runs inside Guarded under a
 * procedure name. The class keeps only a reference to its target; graph settings live in
 * GOptions(), and the window pointers and arguments in function-level statics shared by all
 * callers.
 */
#include "windows/readings_graphs_menus.h"

#include <string>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/vb/vb_number.h"
#include "options/graph_options.h"
#include "runtime/controls/forms.h"
#include "runtime/language/language.h"
#include "runtime/system/run_hold.h"
#include "windows/child_windows.h"
#include "windows/menu_tree.h"

namespace terva {

namespace {

// Form names as ShowModal and ShowInFront receive them; the letter case differs from one to the
// next and is passed on as it stands.
constexpr const char* kDeleteColumns = "Frm_DeleteColumns";
constexpr const char* kInsertColumns = "Frm_InsertColumns";
constexpr const char* kAverage = "frm_Average";
constexpr const char* kPredictions = "Frm_Predictions";
constexpr const char* kReadingsOptions = "frm_ReadingsOptions";
constexpr const char* kPostGains = "Frm_PostGains";
constexpr const char* kSelectRow = "frm_SelectRow";
constexpr const char* kGraphStyle = "Frm_GraphStyle";
constexpr const char* kFieldLists = "Frm_FieldLists";
constexpr const char* kEditGPTFile = "frm_EditGPTFile";
constexpr const char* kGraphGlobalOptions = "frm_GraphGlobalOptions";
constexpr const char* kGraphOptions = "Frm_GraphOptions";

enum GraphModes : int { TimeGraphOnly = 0, DepthGraphOnly = 1, BothGraphs = 2 };
// RowsNone is also compared with the menu index in mnu_WhichRows_Click, so its value is tied to
// the place of that item.
enum WhichRows : int { RowsSelected = 1, RowsFieldList = 2, RowsNone = 3 };

// Any value other than 0 counts as on: 0 becomes 1, while 1 and -1 both become 0.
int Toggled(int flag) { return flag == 0 ? 1 : 0; }

std::string Indexed(const char* text, int index) { return std::string(text) + std::to_string(index); }

// Full, Refill and PWP: the column, the name's text ID and each menu's reason.
struct MakeTarget {
    long column;
    int nameID;
    const char* readingsReason;
    const char* popUpReason;
    const char* graphsReason;
};
// The order is the order of the menu items, since Make uses the item's index directly. The reason
// texts differ slightly between the menus, so each has its own field.
constexpr MakeTarget kMakeTargets[] = {
    {-2, 1114, "Copy full", "Copy full", "MakeFull"},
    {-1, 1115, "Copy Refill", "Copy refill", "MakeRefill"},
    {0, 1116, "Copy PWP", "Copy PWP", "MakePWP"},
};

}  // namespace

// Returns a reference to the pointer itself, so a caller can set or clear the window through it.
// It starts as null and owns nothing.
IReadingsWindowCommands*& ReadingsWindowCommands() {
    static IReadingsWindowCommands* window = nullptr;
    return window;
}

IGraphsWindowCommands*& GraphsWindowCommands() {
    static IGraphsWindowCommands* window = nullptr;
    return window;
}

// One shared set of arguments for forms that are opened by name alone: the caller fills it in
// before ShowModal, which has no room for them.
MenuWindowArguments& MenuWindowArgumentsOf() {
    static MenuWindowArguments arguments;
    return arguments;
}

// The target is kept by reference and must outlive this object.
ReadingsGraphsMenus::ReadingsGraphsMenus(IReadingsGraphsTarget& target) : target_(target) {}

// Raises an error when the window is closed instead of returning a row number that could be taken
// for a real one. Both callers call it inside Guarded.
int ReadingsGraphsMenus::ReadingsRow() {
    IReadingsWindowCommands* readings = target_.ReadingsWindow();
    if (readings == nullptr) Raise(vberr::InvalidCall, "The readings window is not open");
    return readings->CurrentRow();
}

// An update with the readings window closed has no typed cell to lose.
bool ReadingsGraphsMenus::TypedCellStored() {
    // The null test comes first, so StoreTypedCell is called only on an open window. False makes
    // the caller give up the update.
    IReadingsWindowCommands* readings = target_.ReadingsWindow();
    return readings == nullptr || readings->StoreTypedCell();
}

// For commands that cannot go on without the graph window. Handlers that can do without it test
// target_.GraphsWindow() for null instead.
IGraphsWindowCommands& ReadingsGraphsMenus::Graphs() {
    IGraphsWindowCommands* graphs = target_.GraphsWindow();
    if (graphs == nullptr) Raise(vberr::InvalidCall, "The graph window is not open");
    return *graphs;
}

// ----------------------------------------------------------------- Readings menu

void ReadingsGraphsMenus::ShowColumnDialog(const char* dialog, const std::string& reason) {
    // The dialog's outcome is not looked at, so the windows are refreshed after a cancelled dialog
    // as well.
    target_.ShowModal(dialog);
    target_.RefreshReadings(reason);
    // The graph window lists the readings too: a deleted one left there could
    // still be stepped to, an inserted one not.
    if (IGraphsWindowCommands* graphs = target_.GraphsWindow()) graphs->MyRefresh2(reason, 1);
}

void ReadingsGraphsMenus::mnu_Readings_Click(int index) {
    Guarded("MDI:Mnu_Readings", [&] {
        switch (index) {
            case 0: target_.ShowInFront(window_names::kReadings); break;
            case 3: ShowColumnDialog(kDeleteColumns, "DeleteColumns"); break;
            case 4: ShowColumnDialog(kInsertColumns, "AddColumn"); break;
            case 5: ShowColumnDialog(kAverage, "ReadingsOptions"); break;
            case 6:
                target_.ShowModal(kPredictions);
                // Its tree may have made another site current, and its
                // saves changed the site's figures.
                target_.RefreshReadings("Predictions");
                target_.RefreshGraphs("Predictions");
                break;
            case 15: target_.ShowInFront(window_names::kSchedule); break;
            case 13:
                // During another window's run the store holds its sites.
                if (RunHold::Busy() || !TypedCellStored()) break;
                // Reached only when no run is busy and the typed cell was stored. The run is
                // tested first, so during a run the cell is not even asked to store itself, and
                // nothing is refreshed.
                target_.UpdateReadings();
                target_.RefreshReadings("Update");
                // The graph draws the prediction the update worked out.
                target_.RefreshGraphs("Update");
                break;
            case 14:
                target_.ShowModal(kReadingsOptions);
                // The options reach the grid only when the window is open.
                if (IReadingsWindowCommands* readings = target_.ReadingsWindow()) readings->Controls_Load();
                // Follows Controls_Load, so an open window has taken in the options before it is
                // refreshed.
                target_.RefreshReadings("ReadingsOptions");
                break;
            default: break;
        }
    });
}

void ReadingsGraphsMenus::mnu_ReadingsSort_Click(IMenuArray& sort, int index) {
    Guarded("MDI:mnu_ReadingsSort", [&] {
        // The sort is chosen by the item's caption, not its index, so the caption text has a
        // meaning beyond display.
        target_.SortReadings(sort.Caption(index));
        target_.RefreshReadings("Sort");
        // Ticked last: if the sort or the refresh throws, the tick stays on the former order.
        TickOnly(sort, index);
    });
}

void ReadingsGraphsMenus::mnu_Display_Click(IMenuArray& display, int index) {
    Guarded("MDI:mnu_Display", [&] {
        TickOnly(display, index);
        target_.SetDisplayMode(index);
        // Every column's shown values are worked out again for the new mode.
        target_.ClearColumnPopulated();
        target_.RefreshReadings("Change in DisplayMode");
    });
}

void ReadingsGraphsMenus::mnu_IrrigationDisplay_Click(int index) {
    Guarded("MDI:mnu_IrrigationDisplay", [&] {
        // The item's index is the unit number itself. As with the display mode, the columns must
        // be marked as not filled before the refresh, or it could keep values in the former units.
        target_.SetIrrigationDisplayUnits(index);
        target_.ClearColumnPopulated();
        target_.RefreshReadings("Change in IrrigationUnits");
    });
}

// Shared by three menus, which differ only in the window refreshed and the reason given. Index 1
// from the graph menu copies to column -1 under the name with text ID 1115, then refreshes the
// graphs with "MakeRefill".
void ReadingsGraphsMenus::Make(int index, MakeFrom from, const std::string& procedure) {
    // Checked before the table is read; an index outside 0 to 2 does nothing and raises no error.
    if (index < 0 || index > 2) return;
    const MakeTarget& t = kMakeTargets[index];
    Guarded(procedure, [&] {
        target_.CopyToFixed(t.column, GetLanguageText(t.nameID));
        // Refreshed whether or not the user confirmed the copy.
        switch (from) {
            case MakeFrom::Readings: target_.RefreshReadings(t.readingsReason); break;
            case MakeFrom::ReadingsPopUp: target_.RefreshReadings(t.popUpReason); break;
            case MakeFrom::Graphs: target_.RefreshGraphs(t.graphsReason); break;
        }
    });
}

void ReadingsGraphsMenus::mnu_Make_Click(int index) { Make(index, MakeFrom::Readings, "MDI:mnu_Make"); }

void ReadingsGraphsMenus::mnu_ReadingsEffectiveGain_Click(int method) {
    if (method < 0 || method > 2) return;
    Guarded("MDI:mnu_ReadingsEffectiveGain", [&] {
        // The row is fetched inside the guarded block, so a closed readings window is reported
        // there and the calculation does not start.
        target_.CalculateEffectiveFromMenu(method, ReadingsRow());
        target_.RefreshReadings("CalculateEffectiveRain");
    });
}

// ----------------------------------------------------------------- Graphs menu

void ReadingsGraphsMenus::mnu_Graphs_Click(int index) {
    // The index is part of the procedure name, so item 5 runs as "MDI:mnu_Graphs:5".
    Guarded(Indexed("MDI:mnu_Graphs:", index), [&] {
        switch (index) {
            case 0: target_.ShowInFront(window_names::kGraphs); break;
            case 5:
                // The rows plotted and their styles may have changed: the
                // open graph draws them, as after its own Select Rows.
                target_.ShowModal(kSelectRow);
                target_.RefreshGraphs("BackFromSelectRows");
                break;
            case 12:
                target_.DoProfileSelect(0);
                // With the graph window closed the selection is still made; only the redraw is
                // left out.
                if (IGraphsWindowCommands* graphs = target_.GraphsWindow()) graphs->MyRefresh2("mnu_Graphs(Select)", 1);
                break;
            case 13:
                target_.DeSelectAllColumns();
                if (IGraphsWindowCommands* graphs = target_.GraphsWindow())
                    graphs->MyRefresh2("Mmu_Graphs()DeselectAllColumns", 0);
                break;
            case 17:
                GOptions().SetGraphMode(BothGraphs);
                target_.RefreshGraphs("MenuBoth");
                break;
            case 19: target_.ShowInFront(window_names::kSummary); break;
            case 20: target_.ShowInFront(window_names::kComments); break;
            case 23: target_.ShowModal(kGraphStyle); break;
            case 24:
                target_.ShowModal(kFieldLists);
                // The lists are changed in place: a graph plotting one shows it as left.
                if (GOptions().PlotWhichRows() == RowsFieldList) target_.RefreshGraphs("FieldLists");
                break;
            // Opened beside the other windows and not as a modal form, so there is no moment here
            // at which its work is done and a refresh would make sense.
            case 28: target_.ShowInFront(kEditGPTFile); break;
            default: break;
        }
    });
}

void ReadingsGraphsMenus::mnu_WhichRows_Click(int index) {
    // Only "&None" acts; the two submenus act through their items.
    if (index != RowsNone) return;
    ProcedureTraceL(TraceSeasons, "MDI", TraceStart, Indexed("mnu_WhichRows_Click:", index));
    Guarded("MDI:mnu_WhichRows_Click", [&] {
        GOptions().SetPlotWhichRows(RowsNone);
        GOptions().SetGraphMode(TimeGraphOnly);
        // The value is read back from the options, so the trace shows what they now hold and not
        // merely what was asked for.
        ProcedureTraceL(TraceSeasons, "MDI", TraceLog, Indexed("PlotWhichRows=", GOptions().PlotWhichRows()));
        target_.SaveGraphOptions();
        target_.RefreshGraphs("MenuWhichRows");
    });
    ProcedureTraceL(TraceSeasons, "MDI", TraceExit, "mnu_WhichRows_Click");
}

void ReadingsGraphsMenus::mnu_Rows_Click(IMenuArray& rows, int index) {
    Guarded("MDI:mnu_Rows", [&] {
        // Choosing rows also switches to the time graph alone, as the field lists do;
        // mnu_WhichProfiles_Click does the same for the depth graph.
        GOptions().SetGraphMode(TimeGraphOnly);
        GOptions().SetPlotWhichRows(RowsSelected);
        // Several rows can be ticked at once, so only this item changes. The tick must be turned
        // before GetSelectedMenu, which is given the whole array to read the selection from.
        rows.SetChecked(index, !rows.Checked(index));
        target_.GetSelectedMenu(rows);
        target_.SaveGraphOptions();
        target_.RefreshGraphs("MenuRows");
    });
}

void ReadingsGraphsMenus::mnu_Lists_Click(IMenuArray& lists, int index) {
    Guarded("MDI:mnu_Lists", [&] {
        GOptions().SetGraphMode(TimeGraphOnly);
        GOptions().SetPlotWhichRows(RowsFieldList);
        // The item holds its list's ID; an item never filled stands for the
        // list of its place, IDs counting from 1.
        const std::string id = lists.Tag(index);
        // A tag of "12" selects list 12, whatever the item's place; an item at index 2 without a
        // numeric tag selects list 3.
        GOptions().SetListID(IsNumericText(id) ? CLng(Val(id)) : index + 1);
        target_.SaveGraphOptions();
        target_.RefreshGraphs("MenuLists");
    });
}

void ReadingsGraphsMenus::mnu_AlsoPlot_Click(int index) {
    // Weather, last season, associated sites.
    static constexpr int kOptions[] = {9, 8, 13};
    // The table has three entries, so the index is checked before it is used.
    if (index < 0 || index > 2) return;
    Guarded("MDI:mnu_AlsoPlot", [&] {
        // Translates the menu place into the option number: index 0 turns option 9 on or off,
        // index 1 option 8 and index 2 option 13. The three share one reason text for the refresh.
        const int option = kOptions[index];
        GOptions().SetGraphOption(option, Toggled(GOptions().GraphOption(option)));
        target_.SaveGraphOptions();
        target_.RefreshGraphs("TimeLastYear");
    });
}

void ReadingsGraphsMenus::mnu_WhichProfiles_Click(int index) {
    // The index is stored unchanged as the choice of columns, so only the four known values 0 to 3
    // may pass.
    if (index < 0 || index > 3) return;
    Guarded("MDI:mnu_WhichProfiles", [&] {
        GOptions().SetPlotWhichColumns(index);
        GOptions().SetGraphMode(DepthGraphOnly);
        target_.SaveGraphOptions();
        target_.RefreshGraphs("MenuWhichProfiles");
    });
}

void ReadingsGraphsMenus::mnu_PlotMode_Click(int index) {
    // The depth graph shows the change at its next redraw.
    if (index == 1) GOptions().SetErasePrevious(Toggled(GOptions().ErasePrevious()));
    if (index == 2) GOptions().SetShadePrevious(Toggled(GOptions().ShadePrevious()));
}

void ReadingsGraphsMenus::mnu_GraphOptions_Click(int index) {
    Guarded(Indexed("MDI:mnu_GraphOptions:", index), [&] {
        if (index == 0) target_.ShowModal(kGraphGlobalOptions);
        if (index == 1) target_.ShowModal(kGraphOptions);
    });
}

void ReadingsGraphsMenus::mnu_GraphMake_Click(int index) {
    Make(index, MakeFrom::Graphs, Indexed("MDI:mnu_GraphMake:", index));
}

// ----------------------------------------------------------------- pop-ups

void ReadingsGraphsMenus::mnu_ReadingsPopUp_Click(int index) {
    // The pop-up numbers its items in its own way: deleting columns is 7 here and 3 in the main
    // menu, updating is 10 here and 13 there.
    Guarded("MDI:mnu_ReadingsPopUp", [&] {
        switch (index) {
            case 1:
                target_.DoProfileSelect(0);
                // The selection shows in the graph window.
                if (IGraphsWindowCommands* graphs = target_.GraphsWindow()) graphs->MyRefresh2("ReadingsPopUp", 0);
                break;
            case 7: ShowColumnDialog(kDeleteColumns, "DeleteColumns"); break;
            case 9:
                // Must be set before the form is opened, since ShowModal passes only the form's
                // name.
                MenuWindowArgumentsOf().postGainsJustOneSite = true;
                target_.ShowModal(kPostGains);
                // The gains posted are in the site's file, not yet in the
                // columns these windows show.
                target_.RefreshReadings("PostGains");
                target_.RefreshGraphs("PostGains");
                break;
            case 10:
                // The same two conditions as for the main menu's update: no run under way, and a
                // typed cell stored first, or the update would work without it.
                if (RunHold::Busy() || !TypedCellStored()) break;
                target_.UpdateReadings();
                target_.RefreshReadings("Update");
                target_.RefreshGraphs("Update");
                break;
            default: break;
        }
    });
}

void ReadingsGraphsMenus::mnu_ReadingsPopUpMake_Click(int index) {
    // Differs from the main menu's command only in the reason text and the procedure name.
    Make(index, MakeFrom::ReadingsPopUp, "MDI:mnu_ReadingsPopUpMake");
}

void ReadingsGraphsMenus::mnu_ReadingsPopUpEffective_Click(int method) {
    // Methods 0 to 2 are accepted, as in the main menu, and the current readings row is again the
    // one worked on.
    if (method < 0 || method > 2) return;
    Guarded("MDI:mnu_ReadingsPopUpEffective", [&] {
        target_.CalculateEffectiveFromMenu(method, ReadingsRow());
        target_.RefreshReadings("ReadingsPopUpEffective");
    });
}

void ReadingsGraphsMenus::mnu_GraphPopUp_Click(int index) {
    // Kept in a variable because it is used twice: Make opens a guarded block of its own under the
    // same name.
    const std::string procedure = Indexed("MDI:mnu_GraphPopUp:", index);
    Guarded(procedure, [&] {
        switch (index) {
            case 1:
                target_.DoProfileSelect(0);
                // Graphs() raises an error if the window is closed, but by then DoProfileSelect
                // has already run.
                Graphs().MyRefresh2("mnu_GraphPopUp(Select)", 1);
                break;
            case 5:
            case 6:
            // Items 5, 6 and 7 become 0, 1 and 2, so item 6 copies Refill.
            case 7: Make(index - 5, MakeFrom::Graphs, procedure); break;
            case 9: Graphs().ZoomOut(); break;
            default: break;
        }
    });
}

void ReadingsGraphsMenus::mnu_GraphPopUpEffectiveRain_Click(int method) {
    if (method < 0 || method > 2) return;
    Guarded(Indexed("MDI:mnu_GraphPopUpEffectiveRain:", method), [&] {
        // In place of a readings row this passes -1, and the irrigation handler passes -2. Neither
        // asks for the current row, so both work with the readings window closed.
        target_.CalculateEffectiveFromMenu(method, -1);
        target_.RefreshGraphs("GraphPopUpEffectiveRain()");
    });
}

void ReadingsGraphsMenus::mnu_GraphPopUpEffectiveIrrigation_Click(int method) {
    if (method < 0 || method > 2) return;
    Guarded(Indexed("MDI:mnu_GraphPopUpEffectiveIrrigation:", method), [&] {
        target_.CalculateEffectiveFromMenu(method, -2);
        target_.RefreshGraphs("GraphPopUpEffectiveIrrigation()");
    });
}

// Names are compared exactly, letter case included, so "Mnu_GraphMake" with its capital must match
// the menu's own spelling. The items are passed on only to the four handlers that read or tick
// them.
bool ReadingsGraphsMenus::Command(std::string_view array, int index, IMenuArray& items) {
    if (array == "mnu_Readings")
        mnu_Readings_Click(index);
    else if (array == "mnu_ReadingsSort")
        mnu_ReadingsSort_Click(items, index);
    else if (array == "mnu_Display")
        mnu_Display_Click(items, index);
    else if (array == "mnu_IrrigationDisplay")
        mnu_IrrigationDisplay_Click(index);
    else if (array == "mnu_Make")
        mnu_Make_Click(index);
    else if (array == "mnu_ReadingsEffectiveGain")
        mnu_ReadingsEffectiveGain_Click(index);
    else if (array == "mnu_Graphs")
        mnu_Graphs_Click(index);
    else if (array == "mnu_WhichRows")
        mnu_WhichRows_Click(index);
    else if (array == "mnu_Rows")
        mnu_Rows_Click(items, index);
    else if (array == "mnu_Lists")
        mnu_Lists_Click(items, index);
    else if (array == "mnu_AlsoPlot")
        mnu_AlsoPlot_Click(index);
    else if (array == "mnu_WhichProfiles")
        mnu_WhichProfiles_Click(index);
    else if (array == "mnu_PlotMode")
        mnu_PlotMode_Click(index);
    else if (array == "mnu_GraphOptions")
        mnu_GraphOptions_Click(index);
    else if (array == "Mnu_GraphMake")
        mnu_GraphMake_Click(index);
    else if (array == "mnu_ReadingsPopUp")
        mnu_ReadingsPopUp_Click(index);
    else if (array == "mnu_ReadingsPopUpMake")
        mnu_ReadingsPopUpMake_Click(index);
    else if (array == "mnu_ReadingsPopUpEffective")
        mnu_ReadingsPopUpEffective_Click(index);
    else if (array == "mnu_GraphPopUp")
        mnu_GraphPopUp_Click(index);
    else if (array == "mnu_GraphPopUpEffectiveRain")
        mnu_GraphPopUpEffectiveRain_Click(index);
    else if (array == "mnu_GraphPopUpEffectiveIrrigation")
        mnu_GraphPopUpEffectiveIrrigation_Click(index);
    else
        return false;
    // True means that the array's name was known, not that the item did anything: an index without
    // a case also ends here. False leaves the command to the caller.
    return true;
}

}  // namespace terva
