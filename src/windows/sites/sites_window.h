#pragma once
// The sites window's logic: the current season's sites under the sites
// filter and sort, one grid row each, in the columns of a screen layout;
// a row chosen makes its site current in every window, and editable cells
// change the site in place. The window's widgets stand behind ISitesGrid and
// ISitesWindowView, so the logic runs without Qt.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/quillon.h"
#include "formulas/formula_sources.h"
#include "runtime/controls/formatted_text_box.h"
#include "windows/child_windows.h"
#include "windows/navigate.h"
#include "windows/season_site_menus.h"
#include "windows/sites/sites_grid_parts.h"

namespace terva {

class IListControl;
class ITextControl;

// One cell of the grid: a text in its colours, or a picture centred.
struct SitesCell {
    std::string text;
    draw::Rgb fore = 0;
    draw::Rgb back = sites::kWhite;
    bool bold = false;
    bool hasPicture = false;
    draw::Pixels picture;
};

class ISitesGrid {
public:
    virtual ~ISitesGrid() = default;
    virtual void SetRedraw(bool on) = 0;
    virtual bool Redraw() const = 0;
    // The first and last rows the grid can show as it stands (rows 1 on).
    virtual std::pair<int, int> RowsInView() const = 0;
    // Rows (heading row 0 included) and columns; every cell emptied.
    virtual void Reshape(int rows, int columns, int fixedColumns) = 0;
    virtual int Rows() const = 0;
    virtual int Columns() const = 0;
    // The heading row twice as high as a site row, for two-line headings.
    virtual void SetHeadingTwoLines() = 0;
    virtual void SetColumn(const sites::GridColumnSpec& spec) = 0;
    virtual int ColumnWidthTwips(int column) const = 0;
    virtual void SetCell(int row, int column, const SitesCell& cell) = 0;
    virtual const SitesCell& Cell(int row, int column) const = 0;
    virtual int RowHeightPx(int row) const = 0;
    // Moving the current cell raises the grid's row change.
    virtual void SetCurrentCell(int row, int column) = 0;
    virtual int CurrentRow() const = 0;
    virtual int CurrentColumn() const = 0;
    virtual void EnsureVisible(int row) = 0;
    // The cell's place in the window, twips.
    virtual TwipRect CellRect(int row, int column) const = 0;
};

// Pointers over the grid.
enum SitesPointer : int { PointerDefault = 0, PointerArrow = 1, PointerText = 3 };

class ISitesWindowView {
public:
    virtual ~ISitesWindowView() = default;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual void SetStatus(const std::string& text) = 0;
    virtual void SetRefreshToolTip(const std::string& text) = 0;
    virtual void SetGridToolTip(const std::string& text) = 0;
    virtual void SetGridPointer(int pointer) = 0;
    // The buttons (but "&Schedule") and the two combos.
    virtual void EnableControls(bool enabled) = 0;
    virtual IListControl& SeasonCombo() = 0;
    virtual IListControl& FarmCombo() = 0;
    // 0 and 1 the unticked and ticked check boxes, 2 the gauges' surface.
    virtual draw::Device& Picture(int which) = 0;
    virtual void ShowSitesPopUp() = 0;
    virtual bool Visible() const = 0;
    virtual void HideWindow() = 0;
    // The cell editor's two boxes.
    virtual ITextControl& EditorBox(int index) = 0;
    virtual void PlaceEditor(int index, const TwipRect& place, bool border, bool alignRight) = 0;
    virtual void ShowEditor(int index, bool show) = 0;
    virtual bool EditorShown(int index) const = 0;
};

// The layout editor, shown modally on a layout with a grid column
// preselected (-1 for none). Set by the editor's window.
class ILayoutEditor {
public:
    virtual ~ILayoutEditor() = default;
    virtual void SetCurrent(const std::string& layout, int column) = 0;
    virtual void ShowModal() = 0;
};
ILayoutEditor*& LayoutEditor();
// Shows the layout editor asked for by another window: an open sites grid
// stores its dragged widths first and afterwards follows its layout renamed
// there and shows its columns as they now are.
void ShowLayoutEditor(const std::string& layout, int column);

class SitesWindowLogic : public ISitesWindowCommands, public IFieldSource {
public:
    SitesWindowLogic(ISitesWindowView& view, ISitesGrid& grid, INavigationSource& navigation = ProgramNavigation());
    ~SitesWindowLogic() override;
    SitesWindowLogic(const SitesWindowLogic&) = delete;
    SitesWindowLogic& operator=(const SitesWindowLogic&) = delete;

    // --- Lifecycle
    void Load();
    void Activate();
    // False when the user cancelled the closing.
    bool QueryUnload();
    void Unload();
    static int WindowType() { return kWindowSites; }
    bool FormLoaded() const;
    bool Synchronise(const std::string& caller);
    bool ConfigureAll();
    void MyRefresh(const std::string& reason);
    void ReConfigure() override;
    std::string SortByZ();
    void EnableControls(bool enabled) { view_.EnableControls(enabled); }

    // --- Commands of the window
    void Cmb_Season_Click();
    void cmb_farm_Click();
    // 0 close, 1 readings, 2 graphs, 5 refresh.
    void DoCommand(int index);

    // --- Layout
    std::string Layout();
    void SetLayout(const std::string& name) override;
    void SaveColumnsToSPT();
    void EditSPTFile(int which) override;
    // The layout editor's showing, wherever it was asked for: the grid's
    // layout held before, followed through a rename and loaded again after.
    void AroundLayoutEditor(const std::function<void()>& show);
    bool GetFieldNumber(std::string_view name, int& number) override;
    Variant GetFieldByNumber(int number) override;
    Variant GetField(std::string_view name);

    // --- Rows
    bool PrintCurrentRecord(long siteID);
    bool SelectRow(long siteID);
    const std::vector<sites::SitesGridRow>& Rows() const { return f_Rows; }
    long Count() const { return fl_Count; }

    // Another site is current than the highlighted row and the status line
    // show (a run left it so without telling the windows): cheap, for the
    // window to ask whenever the program falls idle.
    bool OutOfStep() const;
    // Brings the row and the status line to the current site.
    void FollowCurrentSite();

    // The grid scrolled or grew: rows not drawn yet are drawn.
    void RowsCameIntoView();

    // --- Grid events
    void RowColChange();
    void MouseMove(int row, int column);
    // Button 1 left, 2 right.
    void MouseUp(int button, int row, int column);
    void DblClick();

    // --- Cells
    void CheckBoxToggle(int row, int column);

    // --- Cell editor
    void ShowCellEditor(int row, int column);
    void HideCellEditor();
    // The grid scrolled or its cells moved: the open editor follows its
    // cell, or closes (saving) once the cell is out of the visible part,
    // given in the window's twips.
    void GridScrolled(const TwipRect& visible);
    void Txt_CellEditor_Change(int index);
    void Txt_CellEditor_KeyPress(int index, int key);
    void Txt_CellEditor_LostFocus(int index);
    bool EditorOpen() const;
    CFTextBox& CellEditor() { return f_CellEditor; }

    // --- State, for the window and tests
    const std::string& QueryText() const { return sql_; }
    bool BackFromOtherForm() const { return BackFromOtherForm_; }
    bool LayoutLoaded() const { return fi_LayoutLoaded != 0; }

private:
    bool FormErrorReport(std::string_view procedure);
    void FormTrace(std::string_view text, int lineType, int section = 2);
    void ControlsLoad();
    void ControlsSave();
    void SetCaption(int caller);
    void SetWhichFarmCombo();
    int ConfigureNavigation(const std::string& caller);
    // The sites filter differs from the one the rows were read under.
    bool FilterChanged() const;
    void ShowStatus(const std::string& text);
    bool ConfigureData();
    bool CheckSQLChanged();
    bool FieldOfQueryTables(std::string_view table, std::string_view field);
    bool LoadFromSPT();
    // Makes the window's layout the current one again; false before it is loaded.
    bool UseOwnLayout();
    // Takes the name the window's layout now has, after a rename in a
    // layout editor.
    void FollowRenamedLayout();
    bool ConfigureFlexGrid();
    void RefreshGrid();
    // Draws the rows in view that are not drawn yet.
    void DrawRows();
    void DisplayRow(int row);
    void EnsureVisible();
    int RowOfSite(long siteID) const;
    // Grower, site and crop of the query's record.
    std::string RowLabel();
    std::string CellText(int column, int row);
    void CheckBoxPlot(int row, int column, const Variant& value);
    void CheckboxInitialise();
    void GaugePlot(int row);
    // The cell's field saved into the site: only a column of SITES (or one
    // of the three values the sites object keeps apart) is written.
    bool SaveSiteField(const std::string& field, const Variant& value);
    bool IsSitesColumn(const std::string& field);

    ISitesWindowView& view_;
    ISitesGrid& grid_;
    CNavigate f_Navigate;
    CNavigate f_SQLChanged;

    std::string fs_Layout = "SitesFull";
    // The layout's key in the store, taken for the name held then.
    std::uint32_t layoutKey_ = 0;
    std::string keyedName_;
    int fi_FormLoaded = 0;
    long fl_InitialiseCount = 0;
    bool settingup = false;
    bool BackFromOtherForm_ = false;
    long fl_Count = 0;
    int fi_RefreshData = 0;
    int fi_LayoutLoaded = 0;
    int fi_ConfigureFlexGrid = 0;
    // Each column's width as the grid showed it when laid out (the grid may
    // widen a column for its heading): only a width other than this one was
    // dragged by the user and is stored with the layout.
    std::vector<int> laidOutTwips_;
    bool SuppressRowColChange = false;
    RecordsetPtr rs_;
    std::string sql_;
    // The sort the rows were last read in: the navigation tracker follows the
    // navigation lists' order, which need not be this one.
    std::string sortRead_;
    // The filter (kind and ID) they were read under, for the same reason.
    std::pair<int, long> filterRead_{-1, -1};
    long fl_RowCount = 0;
    std::vector<sites::SitesGridRow> f_Rows;
    // Which rows hold their cells: a row is drawn when it first comes into view.
    std::vector<char> drawn_;
    bool drawing_ = false;
    // The site the status line names (0 for none), and the site last
    // followed while out of step.
    long labelSite_ = 0;
    long followed_ = 0;
    // The site of the row chosen and the season in the box, kept through
    // another window's run, which walks the register's sites meanwhile.
    long rowSite_ = 0;
    long seasonShown_ = 0;
    std::array<draw::Pixels, 2> checkBoxes_;
    bool specialFormat_ = false;
    std::int32_t specialFore_ = 0;
    std::int32_t specialBack_ = 0;
    int mouseColumn_ = -1;

    CFTextBox f_CellEditor;
    int fi_EditRow = 0;
    int EditGridColumn = 0;
    int editorIndex_ = 0;
    // The site and season the open edit was typed for: a reload under the
    // editor may put another site on its row, or another season in the grid.
    long editSiteID_ = 0;
    long editSeason_ = 0;
    // The open edit's last save was refused: it stays until mended or dropped.
    bool editRefused_ = false;
    int editorHeightTwips_ = 0;
    bool editorAlignRight_ = false;
    // Set while the editor's value is being saved.
    bool saving_ = false;

    // The fields of the query's tables, per season file.
    std::string fieldsFile_;
    std::vector<std::pair<std::string, std::vector<std::string>>> tableFields_;
};

// The sites window that is loaded; null when none is.
SitesWindowLogic*& LoadedSitesWindow();
// Binds what the lower layers and the menus ask of the sites window.
void WireSitesWindow();

}  // namespace terva
