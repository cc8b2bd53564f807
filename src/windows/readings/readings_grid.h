#pragma once
// The readings window without its widgets: the self-drawn grid of the
// current site's readings (rows = the store's visible fields, columns = the
// Full, Refill and PWP records and the readings), its layout, drawing on two
// pictures through draw::Device, the current cell and its edit box, keys,
// mouse and the window's buttons, navigation bar and synchronising. The Qt
// window (ui/frm_readings) makes the controls and forwards events here.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "options/site_option_numbers.h"
#include "windows/navigate.h"
#include "windows/readings/readings_grid_store.h"

namespace terva {

namespace draw {
class Surface;
struct RectI;
}  // namespace draw
class IControl;
class IListControl;

struct GridSpan {
    int Start = 0;
    int InnerStart = 0;
    int End = 0;
    int InnerEnd = 0;
    int Size = 0;
    bool operator==(const GridSpan&) const = default;
};

struct ScrollBarState {
    int value = 0;
    int max = 0;
    int smallChange = 1;
    int largeChange = 1;
    bool enabled = false;
};

// Places of the grid's controls in the window's client area (pixels); a
// width or height of -1 keeps the control's own.
struct ReadingsGridPlaces {
    int viewportTop[2] = {0, 0};
    int viewportHeight[2] = {0, -1};
    int width = -1;  // both viewports and both pictures
    int pictureHeight[2] = {0, -1};
    int picture1Top = 0;
    int vscrollLeft = -1, vscrollTop = -1, vscrollHeight = -1;
    int hscrollLeft = -1, hscrollTop = -1, hscrollWidth = -1;
};

// The sites as the window uses them.
class IReadingsSites {
public:
    virtual ~IReadingsSites() = default;
    virtual bool RefreshSites() = 0;
    virtual bool IsCurrentRecord() = 0;
    virtual std::string RNameAndFarm() = 0;
    virtual int SiteOption(int option) = 0;
    virtual long CurrentRID() = 0;
    virtual long Season() = 0;
    virtual bool FindRidAndSynchronise(long rid, std::string_view caller) = 0;
    // The current site's store; null when there is none.
    virtual IReadingsGridStore* Readings() = 0;
    virtual int DisplayMode() = 0;
};

// The window's controls. Everything has a do-nothing default so that a
// test view overrides only what it looks at.
class IReadingsGridView {
public:
    virtual ~IReadingsGridView() = default;
    // The two grid pictures: 0 the fixed rows, 1 the scrolled rows.
    virtual draw::Surface& Picture(int grid) = 0;
    // Client area and the fixed controls around the grid.
    virtual int InnerWidth() = 0;
    virtual int InnerHeight() = 0;
    virtual int ControlsBottom() { return 0; }
    virtual int VScrollWidth() { return 17; }
    virtual int HScrollHeight() { return 17; }
    virtual bool Minimised() { return false; }
    // A maximised window becomes a normal one over the main window's whole
    // child area.
    virtual void HandleMaximised() {}
    virtual int ViewportHeight(int grid) = 0;
    // Resizes the pictures at once (drawing follows).
    virtual void ApplyPlaces(const ReadingsGridPlaces&) {}
    virtual void MovePicture1(int /*top*/) {}
    virtual void SetHScroll(const ScrollBarState&) {}
    virtual void SetVScroll(const ScrollBarState&) {}
    virtual void SetCaption(const std::string&) {}
    virtual void SetPointer(int /*shape*/) {}
    virtual void SetHourglass(bool /*on*/) {}
    // The edit box over the current cell.
    virtual void PlaceEditBox(int /*grid*/, int /*left*/, int /*top*/, int /*width*/, int /*height*/) {}
    virtual void SetEditText(const std::string&) {}
    virtual std::string EditText() { return {}; }
    virtual void SetEditVisible(bool) {}
    virtual bool EditVisible() { return false; }
    virtual bool IsActiveForm() { return false; }
    virtual void FocusEdit() {}
    // The column-type combo on the fixed picture.
    virtual IListControl* TypeCombo() { return nullptr; }
    virtual void PlaceTypeCombo(int /*left*/, int /*top*/, int /*width*/) {}
    virtual void SetTypeComboVisible(bool) {}
    // The navigation bar and the go-to-date list.
    virtual IControl* SiteList() { return nullptr; }
    virtual IListControl* GoToDate() { return nullptr; }
    virtual void SetGoToDateTip(const std::string&) {}
    // cmd_doit(0..6) and cmd_GoToSitez(2, 3); the site list's enabled state.
    virtual void SetButton(int /*index*/, bool /*enabled*/) {}
    virtual void SetButtonShown(int /*index*/, bool /*visible*/, const std::string& /*caption*/) {}
    virtual void SetSiteButton(int /*index*/, bool /*enabled*/, const std::string& /*tip*/) {}
    virtual void SetSiteList(bool /*enabled*/, const std::string& /*tip*/) {}
    virtual void HideWindow() {}
    virtual void PopUpMenu() {}
};

// What the window asks of the rest of the program.
struct ReadingsWindowServices {
    // Shows another child window by its name (sites, graphs, schedule).
    std::function<void(const std::string& name)> openWindow;
    // Another open child window draws again for the reason (nothing when it
    // is not open).
    std::function<void(const std::string& name, const std::string& reason)> refreshWindow;
    std::function<void()> configureAllMenus;
    std::function<bool()> closing;
    std::function<bool()> isIDE;
    // The site's readings table was written: every other site reading that
    // table is updated and shown again (a copy that kept its table). True
    // when any was, the store having held it meanwhile.
    std::function<bool()> tableWritten;
};

class Frm_ReadingsLogic {
public:
    static constexpr int fi_Margin = 12;
    static constexpr int fi_FixedRows = 4;
    static constexpr int FixedCols = 4;
    static constexpr int fi_FirstScrollRow = fi_FixedRows + 1;
    // Room left beside the longest row label.
    static constexpr int kHeadingSpare = 4;

    Frm_ReadingsLogic(IReadingsSites& sites, IReadingsGridView& view, CNavigate& navigate,
                      ReadingsWindowServices services);

    // --- window (shell)
    void Load();
    void Activate();
    void Resize();
    // False keeps the window open: a typed cell that does not read stays.
    bool QueryUnload();
    void Unload();
    bool Synchronise(const std::string& caller);
    void MyRefresh(const std::string& reason);
    void ReBuild() { fb_ReBuild = true; }
    void ReConfigure();
    void RedrawReadingsIfThisSeasonSite(long season, long site);
    void Controls_Load();
    void Controls_Save();
    bool FormLoaded(bool visible) const { return formloaded != 0 && visible; }
    int CurrentRow() const { return fi_CellRow; }
    static int WindowType() { return 3; }
    void Command(int index);
    void GoToSite(long rid);
    void Cmb_ParentOD_Click();
    void cmd_GoToSitez_Click(int index);
    void Cmb_GoToDate_Click();
    void ControlsEnable(bool busy);

    // --- grid model
    bool ConfigureAll();
    // The window of a season without sites.
    void ShowNoSite();
    bool Initialise();
    bool PopulateGrid();
    int DataColumnOf(int screenColumn) const;
    int DisplayColumn(long dataColumn) const;
    static void ClampColumnWidth(int& width);
    static void ClampRowHeight(int& height);

    // --- drawing
    void SetCellStyle();
    void PrintAligned();
    void PrintSelectionBoxes();
    void PlotSpecials();
    // The lines again over one cell of a picture only, as the whole grid's
    // would leave them there: an arrow move redraws two cells, not the grid.
    void PlotSpecialsOver(int grid, const draw::RectI& cell);
    // The box PrintAligned would fill for the current cell, with the reach of
    // its pen; false when it draws nothing.
    bool CurrentCellBox(draw::RectI& box) const;

    // --- editing and keys
    bool IsCellEditable(int row, long column);
    void ShowCurrentCell();
    bool SaveCurrentCell();
    // An update redraws the grid from the store: what the open cell editor
    // holds goes there first. False when it does not read.
    bool StoreTypedCell();
    // The same, asked by a save of the store from anywhere.
    bool StoreTypedCellBeforeSave();
    // Answers the key code left for the focused control (0 = swallowed).
    int KeyDown(int keyCode, int shift);
    void ApplyCurrentCell();
    void MakeCurrentCellVisible();
    void RedrawAfterMove();
    void Txt_DataEntry_Change();
    void Txt_DataEntry_MouseDown() { fi_EditStatus = 1; }
    void cmb_ColumnTypes_Click();
    void HScroll1_Change(int value);
    void VScroll1_Change(int value);

    // --- mouse
    int HitTest(int x, int y);
    void MouseDown(int grid, int button, int shift, double x, double y);
    void MouseMove(int grid, int button, int shift, double x, double y);
    void MouseUp(int grid, int button, int shift, double x, double y);
    // The picture holding the current cell and the cell's middle in it, where
    // a pop-up asked for from the keyboard opens; false with no cell shown.
    bool CurrentCellMiddle(int& grid, int& x, int& y) const;

    // --- state the window and tests read
    IReadingsGridStore* Store() const { return f_Readings; }
    int Rows() const { return fi_Rows; }
    int Cols() const { return fi_Cols; }
    const GridSpan& RowSpan(int row) const { return rowSpan_.at(static_cast<std::size_t>(row)); }
    const GridSpan& ColSpan(int column) const { return colSpan_.at(static_cast<std::size_t>(column)); }
    int FixedWidth() const { return fi_FixedWidth; }
    int FixedHeight() const { return fi_FixedHeight; }
    const ScrollBarState& HScroll() const { return hscroll_; }
    const ScrollBarState& VScroll() const { return vscroll_; }
    int DateRow() const { return fi_DateRow; }
    int RZ1Row() const { return fi_RZ1Row; }
    int SNRow() const { return fi_SNRow; }
    int SectionRow(int u) const { return fi_SectionRow[static_cast<std::size_t>(u)]; }
    long DataColumn() const { return fl_DataColumn; }
    // What the store holds in the current cell, as the grid prints it.
    std::string CurrentCellText() {
        return f_Readings ? f_Readings->Text(StoreRow(fi_CellRow), fl_DataColumn) : std::string();
    }
    int EditStatus() const { return fi_EditStatus; }
    bool CellDirty() const { return fb_CellDirty; }
    bool SettingUp() const { return settingUp_; }
    bool Configuring() const { return configuring_; }
    bool Shift() const { return fb_Shift; }
    int DragMode() const { return fi_DragMode; }
    int HeadingWidth() const { return fi_HeadingWidth; }
    int ColumnWidth() const { return fi_ColumnWidth; }
    int DateRowHeight() const { return fi_DateRowHeight; }
    int RowHeight() const { return fi_RowHeight; }
    int Loaded() const { return formloaded; }
    // For tests that place the cell or scroll directly.
    void SetCell(int row, long column) {
        fi_CellRow = row;
        fl_DataColumn = column;
    }

private:
    bool FReadings(const std::string& procedure);
    template <class F>
    bool Trap(const std::string& procedure, F&& body);
    void TraceFR(const std::string& text, int lineType, int section = 3);
    void RefreshReadingsMenu();
    int ConfigureNavigation(const std::string& caller);
    // The chooser and the site buttons back on the site shown.
    void StayOnCurrentSite();
    // False while another window's run holds the store: Update, Save and
    // the site moves do nothing then, and Close only hides the window.
    bool StoreOwnsCommands();
    // The chooser back on the site the grid shows.
    void StayOnSiteShown();
    // Saves the store as Close, Save and a move to another site do; the
    // sites sharing its table follow what the save wrote.
    bool SaveReadings(bool unlessCancelled);
    // The sites sharing the store's table follow it when it was written
    // since the count of writes given (an update saves what it worked out).
    void FollowTableWrites(std::uint64_t before);
    // The site box on the site the grid shows.
    void ShowSiteInList();
    bool ConfigureRows();
    void PositionViewports();
    // Width of the row-label column: its longest label, within bounds.
    int HeadingColumnSize();
    bool ConfigureColumns();
    void ConfigureViewPorts();
    void ConfigureVScroll();
    bool SiteOrSeasonChanged();
    // Whether the store holds the readings of the site this window shows,
    // loading them again once that site is current; false while a run has
    // another site's there (nothing is then shown or edited).
    bool StoreOnOwnSite();
    int StoreRow(int gridRow) const;
    // The grid row that shows the store row, or the last one before it.
    int GridRowOfStore(int storeRow) const;
    bool CurrentColumnShown() const;
    void ShowColumnTypeCombo();
    // Whether a number typed as soil water that no soil holds is to be stored
    // as a count: asked once for each reading.
    bool TypedAsCounts(int row, const std::string& text);
    // Whether a number typed into Full, Refill or PWP that no soil holds is
    // stored: asked, a Yes holding for the column's other depths.
    bool KeepsFixedSoilWater(int row, const std::string& text);
    bool Navigate(int& keyCode, int shift);
    void MoveColumn(int step);
    void MoveRow(int step);
    void ScrollToColumn(int screenColumn);
    void SetGridMousePointer(int shape);
    void PushScroll(bool horizontal);
    void SetHScrollValue(int value);
    void SetVScrollValue(int value);
    void DragLine(int grid);
    draw::Surface& Pic(int grid) { return view_.Picture(grid); }

    IReadingsSites& sites_;
    IReadingsGridView& view_;
    CNavigate& f_Navigate;
    ReadingsWindowServices services_;

    // shell
    int formloaded = 0;
    bool settingUp_ = false;
    bool fb_NavigationLoaded = false;
    bool fb_ReBuild = false;
    // Readings were added after the last one while it was in view.
    bool newAtEnd_ = false;
    bool fb_Shift = false;
    long fl_SiteRID = 0;
    long fl_SeasonID = 0;
    bool configuring_ = false;
    IReadingsGridStore* f_Readings = nullptr;

    // model
    std::vector<std::int16_t> fi_StoreRow;
    int fi_Rows = 0;
    int fi_Cols = 0;
    std::vector<GridSpan> rowSpan_;  // 1..fi_Rows
    std::vector<GridSpan> colSpan_;  // 1..fi_Cols
    int fi_TypeRow = 0, fi_DateRow = 0, fi_FirstProbeRow = 0, fi_SNRow = 0, fi_IDRow = 0, fi_SelectedRow = 0,
        fi_RZ1Row = 0, fi_FirstExtraRow = 0;
    std::array<int, 3> fi_SectionRow{};
    int fi_DateRowHeight = 36, fi_RowHeight = 18, fi_HeadingWidth = 72, fi_ColumnWidth = 57;
    int fi_FixedHeight = 0;
    int fi_FixedWidth = 0;
    std::array<std::int32_t, 10> fl_Colour{};
    bool fb_GainColours = false;
    bool fb_Populating = false;
    ScrollBarState hscroll_;
    ScrollBarState vscroll_;

    // drawing and current cell
    int fi_Grid = 0;
    int fi_Alignment = 0;
    std::int32_t cellColour_ = 0;
    int fi_CellRow = 1;
    long fl_DataColumn = 0;
    // The columns of the last layout: more of them (a posting) with the end
    // in view bring the new ones into view.
    long fl_RecordsShown = 0;
    bool fb_CellDirty = false;
    int fi_EditStatus = 0;
    bool fb_Repopulate = false;
    struct CountsAnswer {
        struct Reading {
            long season = 0, site = 0;
            std::string id;
            bool operator==(const Reading&) const = default;
        } reading;
        bool counts = false;
        bool asked = false;
    } countsAnswer_;
    struct FixedColumn {
        long season = 0, site = 0, column = 0;
        bool operator==(const FixedColumn&) const = default;
    };
    std::optional<FixedColumn> fixedKept_;

    // mouse
    int fi_DragMode = 0;
    int fi_DragColumn = 0;
    int fi_DragRow = 0;
    int fi_DragX = 0;
    int fi_DragY = 0;
    bool dragLineShown_ = false;
    bool popUpOnPress_ = false;
    int fi_NearRow = -1;
    int fi_NearColumn = -1;
};

template <class F>
bool Frm_ReadingsLogic::Trap(const std::string& procedure, F&& body) {
    try {
        body();
        return true;
    } catch (...) {
        FReadings(procedure);
        return false;
    }
}

}  // namespace terva

namespace terva {

// The loaded readings window's logic, null when none is loaded: the hooks
// of the lower layers reach the window through it.
Frm_ReadingsLogic*& LoadedReadingsWindow();
// Sets the loaded window (nullptr when it goes), and with it what the menus
// reach of it.
void SetLoadedReadingsWindow(Frm_ReadingsLogic* window);

// Binds the hooks that the readings window and its options answer.
void WireReadingsWindow();

}  // namespace terva
