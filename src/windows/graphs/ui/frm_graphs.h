#pragma once
// "Graphs": the current site's time and depth graphs, a child window of the
// main window. Its rules live in Frm_GraphsLogic; this widget makes the
// controls and forwards the user's actions. The picture keeps what was
// drawn: a paint only shows it, and a redraw runs on activation, resize,
// commands and changes made elsewhere.
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "graphs/ui/graph_window_port.h"
#include "runtime/controls/progress.h"
#include "windows/graphs/graphs_window.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

namespace draw {
class QtPictureSurface;
}
class CToolTip;
class QtComboBox;
class QtNavigationCombo;

class frm_Graphs : public QWidget, private IGraphsView {
    Q_OBJECT
public:
    // The program's data and navigation unless given (tests give their own).
    explicit frm_Graphs(QWidget* parent = nullptr, std::unique_ptr<IGraphsData> data = nullptr,
                        INavigationSource* navigation = nullptr);
    ~frm_Graphs() override;

    Frm_GraphsLogic& Logic() { return *logic_; }
    void Activate();

    // What the style editor's windows call (through their port).
    void MyRefresh(const std::string& reason) { logic_->MyRefresh(reason); }
    void ClearGraph() { logic_->ClearGraph(); }
    void ShowReport(const std::string& name) { logic_->ShowReport(name); }
    void DoCommand(int index) { logic_->DoCommand(index); }
    void ZoomOut() { logic_->ZoomOut(); }

    // Modal windows the commands open; tests replace them.
    std::function<void()> showPreview;
    std::function<void(const std::string& name)> showModal;
    std::function<void()> popUp;

    // pic_controls(0) bottom, (1) top.
    std::array<QWidget*, 2> pic_controls{};
    std::array<QPushButton*, 4> cmd_GoToSite{};
    QComboBox* Cmb_ParentOD = nullptr;
    std::array<QPushButton*, 10> Cmd_DoCmd{};
    QComboBox* Cmb_Days = nullptr;
    QWidget* Pic_Navigate = nullptr;
    std::array<QPushButton*, 6> Cmd_Scroll{};
    std::array<QPushButton*, 8> Cmd_Shade{};
    draw::QtPictureSurface* pct_Graph = nullptr;
    std::array<QLineEdit*, 11> txt_scale{};
    std::array<QWidget*, 11> Pic_Spin{};
    QComboBox* Cmb_XaxisName = nullptr;
    std::array<QPushButton*, 7> Cmd_VCR{};
    QComboBox* cmb_GoToDate = nullptr;
    std::array<QLabel*, 6> lbl_Status{};
    QCheckBox* Chk_SoilMoistureStatus = nullptr;
    QCheckBox* Chk_PaintTrace = nullptr;
    QPushButton* Cmd_EditPaint = nullptr;
    QLabel* Lbl_Resources = nullptr;
    QTimer* Timer_monitor = nullptr;

public slots:
    void MyRefresh(const QString& reason) { logic_->MyRefresh(reason.toStdString()); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // IGraphsView
    draw::Surface* Picture() override;
    int PictureWidth() override;
    int PictureHeight() override;
    std::string ScaleText(int box) override;
    void SetScaleText(int box, const std::string& text) override;
    void SetScaleWidth(int box, int width) override;
    int ScaleWidth(int box) override;
    int ScaleHeight(int box) override;
    int SpinWidth() override;
    void PlaceScale(int box, int left, int top) override;
    void PlaceSpin(int box, int left, int top) override;
    void ShowScale(int box, bool visible) override;
    void ShowSpin(int box, bool visible) override;
    IListControl* XAxisList() override;
    std::string XAxisName() override;
    void SetXAxisName(const std::string& text) override;
    void PlaceXAxisName(int left, int top) override;
    int XAxisNameWidth() override;
    IListControl* Days() override;
    IListControl* GoToDate() override;
    void SetGoToDateTip(const std::string& tip) override;
    IControl* SiteList() override;
    void SetSiteButton(int index, bool enabled, const std::string& tip) override;
    void SetSiteListTip(const std::string& tip) override;
    void SetCommandEnabled(int index, bool enabled) override;
    void SetScrollEnabled(int index, bool enabled) override;
    void SetShadeEnabled(int index, bool enabled) override;
    void SetVCREnabled(int index, bool enabled) override;
    void SetLabel(int index, const std::string& text) override;
    std::string Label(int index) override;
    bool StatusOption() override;
    void SetStatusOption(bool ticked) override;
    bool PaintTraceOn() override;
    void SetCaption(const std::string& text) override;
    void SetBackColour(std::int32_t colour) override;
    void SetHourglass(bool on) override;
    void SetResources(const std::string& caption) override;
    void FocusGraph() override;
    void HideWindow() override;
    void PopUpMenu() override;
    void SetPanPointer(int shape) override;
    void DoEvents() override;
    void RedrawAfterTheRun() override;
    void ShowSitesWindow() override;
    void ShowPreview() override;
    void ShowGraphOptions() override;
    void ShowSelectRows() override;
    void ShowGraphReports() override;

    void MakeControls();
    QWidget* MakeTopPanel();
    QWidget* MakeGraphPicture();
    void MakeScaleControls();
    QWidget* MakeBottomPanel();
    // Its least size: the widest control's width, and the height its
    // wrapping rows of buttons need at the width it has.
    void KeepLeastSize();
    void QueueRefresh();
    void SaveStatusOption();
    // Redraws once no run holds the program, looked for every kRunLook ms.
    void LookForTheRunsEnd();
    static constexpr int kRunLook = 100;

    std::unique_ptr<IGraphsData> data_;
    std::unique_ptr<CNavigate> navigate_;
    std::unique_ptr<QtComboBox> dates_, days_, xAxis_;
    std::unique_ptr<QtNavigationCombo> siteList_;
    std::unique_ptr<Frm_GraphsLogic> logic_;
    // The graph's tip: what lies under the mouse.
    std::unique_ptr<CToolTip> toolTip_;
    // How the style and report editors reach this window while it is loaded.
    std::unique_ptr<IGraphWindowPort> port_;
    // Through the program's one pointer, so a run's hourglass and this
    // window's keep each other.
    std::optional<CMousePointer> hourglass_;
    bool refreshQueued_ = false;
    bool redrawAfterRun_ = false;
};

// Opens the graph window (or brings it to the front) in the main window.
void ShowGraphsWindow();
// The loaded graph window; null when none is loaded.
frm_Graphs* LoadedGraphsForm();
// Registers the window's opener under its name.
void RegisterGraphsWindowOpener();

}  // namespace terva
