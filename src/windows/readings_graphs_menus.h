#pragma once
// What the Readings and Graphs menus and the readings and graph pop-ups do
// when an item is clicked. Most change one setting of the current site's
// readings, of the site, of the readings display or of the graph options,
// then redraw the readings or graph window; the rest open a window by name.
#include <string>
#include <string_view>

namespace terva {

class IMenuArray;

// The readings window's part in the menus; the window registers itself.
class IReadingsWindowCommands {
public:
    virtual ~IReadingsWindowCommands() = default;
    // The grid row the user is on.
    virtual int CurrentRow() = 0;
    // Applies the readings options to the grid.
    virtual void Controls_Load() = 0;
    // Stores what the open cell editor holds, before a command reads the
    // readings; false when the text does not read (the editor keeps it).
    virtual bool StoreTypedCell() { return true; }
};
IReadingsWindowCommands*& ReadingsWindowCommands();

// The graph window's part; the window registers itself.
class IGraphsWindowCommands {
public:
    virtual ~IGraphsWindowCommands() = default;
    // Action 0 redraws; 1 also reloads its list of readings and selects the
    // current one.
    virtual void MyRefresh2(const std::string& caller, int action) = 0;
    virtual void ZoomOut() = 0;
};
IGraphsWindowCommands*& GraphsWindowCommands();

// Set before the windows that read them are opened.
struct MenuWindowArguments {
    // Frm_PostGains and frm_Update limited to the current site.
    bool postGainsJustOneSite = false;
    bool updateJustOneSite = false;
    // frm_Allocation: 1 history, 0 prediction.
    int allocationReportType = 0;
    // frm_Export: the report definition it loads.
    std::string exportDefinitionFile{};
};
MenuWindowArguments& MenuWindowArgumentsOf();

// Opening windows by name, as the menus do.
class IMenuWindows {
public:
    virtual ~IMenuWindows() = default;
    // Shown non-modally and brought to the front, loaded when needed.
    virtual void ShowInFront(std::string_view window) = 0;
    // Shown modally; throws when the window is not available.
    virtual void ShowModal(std::string_view window) = 0;
};

// What the commands call; the program's one is ProgramReadingsGraphsTarget.
class IReadingsGraphsTarget : public IMenuWindows {
public:
    virtual void RefreshReadings(const std::string& reason) = 0;
    virtual void RefreshGraphs(const std::string& reason) = 0;
    // The current site's readings store.
    virtual void UpdateReadings() = 0;
    virtual void SortReadings(const std::string& field) = 0;
    virtual void ClearColumnPopulated() = 0;
    // Asks first; copies the current reading into column -2, -1 or 0.
    virtual void CopyToFixed(long column, const std::string& name) = 0;
    virtual void CalculateEffectiveFromMenu(int method, int row) = 0;
    virtual void DoProfileSelect(int which) = 0;
    virtual void DeSelectAllColumns() = 0;
    // The program-wide readings display mode.
    virtual void SetDisplayMode(int mode) = 0;
    // The current site's; the site may refuse and keep depth.
    virtual void SetIrrigationDisplayUnits(int units) = 0;
    // The ticked row items become the site's selected rows.
    virtual void GetSelectedMenu(IMenuArray& rows) = 0;
    // Stores changed graph options into the current site.
    virtual void SaveGraphOptions() = 0;
    virtual IReadingsWindowCommands* ReadingsWindow() = 0;
    virtual IGraphsWindowCommands* GraphsWindow() = 0;
};

IReadingsGraphsTarget& ProgramReadingsGraphsTarget();

class ReadingsGraphsMenus {
public:
    explicit ReadingsGraphsMenus(IReadingsGraphsTarget& target = ProgramReadingsGraphsTarget());

    void mnu_Readings_Click(int index);
    void mnu_ReadingsSort_Click(IMenuArray& sort, int index);
    void mnu_Display_Click(IMenuArray& display, int index);
    void mnu_IrrigationDisplay_Click(int index);
    // Readings > "&Make column" (0 Full, 1 Refill, 2 PWP).
    void mnu_Make_Click(int index);
    void mnu_ReadingsEffectiveGain_Click(int method);

    void mnu_Graphs_Click(int index);
    void mnu_WhichRows_Click(int index);
    void mnu_Rows_Click(IMenuArray& rows, int index);
    void mnu_Lists_Click(IMenuArray& lists, int index);
    void mnu_AlsoPlot_Click(int index);
    void mnu_WhichProfiles_Click(int index);
    void mnu_PlotMode_Click(int index);
    void mnu_GraphOptions_Click(int index);
    void mnu_GraphMake_Click(int index);

    void mnu_ReadingsPopUp_Click(int index);
    void mnu_ReadingsPopUpMake_Click(int index);
    void mnu_ReadingsPopUpEffective_Click(int method);
    void mnu_GraphPopUp_Click(int index);
    void mnu_GraphPopUpEffectiveRain_Click(int method);
    void mnu_GraphPopUpEffectiveIrrigation_Click(int method);

    // Runs the command of a control array by its name; false for an array
    // that is not one of these menus.
    bool Command(std::string_view array, int index, IMenuArray& items);

private:
    enum class MakeFrom { Readings, ReadingsPopUp, Graphs };
    void Make(int index, MakeFrom from, const std::string& procedure);
    int ReadingsRow();
    bool TypedCellStored();
    IGraphsWindowCommands& Graphs();
    // A column dialog shown; its columns changed the readings both windows list.
    void ShowColumnDialog(const char* dialog, const std::string& reason);

    IReadingsGraphsTarget& target_;
};

}  // namespace terva
