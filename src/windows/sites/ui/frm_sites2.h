#pragma once
// "Sites": the current season's sites as a grid of layout columns, in a
// child window of the main window. The grid is a QTableView over a model of
// its own (texts, colours, bold, pictures), with the headings in row 0.
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "windows/sites/sites_window.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class QtComboBox;
class QtTextControl;
class SitesGridModel;
class SitesTable;
namespace draw {
class QtImageSurface;
}

class frm_Sites2 : public QWidget, private ISitesWindowView, private ISitesGrid {
    Q_OBJECT
public:
    explicit frm_Sites2(QWidget* parent = nullptr);
    ~frm_Sites2() override;

    SitesWindowLogic& Logic() { return *logic_; }
    // Shows the main window's sites pop-up at the mouse.
    std::function<void()> popUp;
    void Activate();
    void Resize();

    QWidget* pic_Controls = nullptr;
    QPushButton* Cmd_DoIt[6] = {};
    QComboBox* Cmb_Season = nullptr;
    QComboBox* cmb_farm = nullptr;
    QLabel* lbl_status = nullptr;
    QTableView* MSHFlexGrid_Sites = nullptr;
    QPlainTextEdit* Txt_CellEditor[2] = {};

public slots:
    void MyRefresh(const QString& reason);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();
    // An open cell editor placed over its cell again, wherever it now is.
    void FollowEditor();

    // ISitesWindowView
    void SetCaption(const std::string& caption) override;
    void SetStatus(const std::string& text) override;
    void SetRefreshToolTip(const std::string& text) override;
    void SetGridToolTip(const std::string& text) override;
    void SetGridPointer(int pointer) override;
    void EnableControls(bool enabled) override;
    IListControl& SeasonCombo() override;
    IListControl& FarmCombo() override;
    draw::Device& Picture(int which) override;
    void ShowSitesPopUp() override;
    bool Visible() const override;
    void HideWindow() override;
    ITextControl& EditorBox(int index) override;
    void PlaceEditor(int index, const TwipRect& place, bool border, bool alignRight) override;
    void ShowEditor(int index, bool show) override;
    bool EditorShown(int index) const override;

    // ISitesGrid
    void SetRedraw(bool on) override;
    bool Redraw() const override;
    std::pair<int, int> RowsInView() const override;
    void Reshape(int rows, int columns, int fixedColumns) override;
    int Rows() const override;
    int Columns() const override;
    void SetHeadingTwoLines() override;
    void SetColumn(const sites::GridColumnSpec& spec) override;
    int ColumnWidthTwips(int column) const override;
    void SetCell(int row, int column, const SitesCell& cell) override;
    const SitesCell& Cell(int row, int column) const override;
    int RowHeightPx(int row) const override;
    void SetCurrentCell(int row, int column) override;
    int CurrentRow() const override;
    int CurrentColumn() const override;
    void EnsureVisible(int row) override;
    TwipRect CellRect(int row, int column) const override;

    // The headings, row 0, shown in each view's header, which stays in
    // sight as the sites scroll; the row itself is hidden.
    void FreezeHeadings();

    SitesGridModel* model_ = nullptr;
    SitesTable* table_ = nullptr;
    int headingHeight_ = 0;
    std::unique_ptr<QtComboBox> seasons_, farms_;
    std::array<std::unique_ptr<QtTextControl>, 2> boxes_;
    std::array<std::unique_ptr<draw::QtImageSurface>, 3> pictures_;
    std::unique_ptr<SitesWindowLogic> logic_;
    bool unloaded_ = false;
    bool settingCell_ = false;
    bool pressing_ = false;
    bool following_ = false;
};

class MDIForm_Terva;

// Makes "frm_Sites2" openable from the menus and the other windows: the
// window goes into the main window's area and follows its activation.
void RegisterSitesWindow(MDIForm_Terva& main);

}  // namespace terva
