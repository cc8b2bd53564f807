#pragma once
// "Schedule": the current season's sites one row each in the columns of a
// schedule layout, drawn on seven picture panes inside a viewport with three
// scroll bars, in a child window of the main window. Where the panes and
// bars go is worked out by the logic; this window only places them.
#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "runtime/controls/progress.h"
#include "schedule/schedule_commands.h"
#include "schedule/schedule_window.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class CToolTip;
class QtComboBox;
class QtScrollBar;
class frm_ScheduleOptions;
class Frm_ScheduleOutput;
namespace draw {
class QtPictureSurface;
}

class frm_Schedule : public QWidget, private IScheduleView {
    Q_OBJECT
public:
    explicit frm_Schedule(QWidget* parent = nullptr);
    ~frm_Schedule() override;

    ScheduleWindowLogic& Logic() { return *logic_; }
    frm_ScheduleOptions& Options() { return *options_; }
    // The output dialog, made on first use and kept.
    Frm_ScheduleOutput& OutputDialog();
    // Steps through the previewed pages (PageUp, PageDown).
    void StepPreviewPage(int step);
    void Activate();

    std::array<QWidget*, 2> Pic_Controls{};
    std::array<QPushButton*, 8> cmd_doit{};
    QComboBox* Cmb_Season = nullptr;
    QComboBox* cmb_Farm = nullptr;
    QCheckBox* Chk_Test = nullptr;
    QLabel* Lbl_StatusDebug = nullptr;
    std::array<QLabel*, 3> lbl_status{};
    QWidget* Pic_ViewPort = nullptr;
    std::array<draw::QtPictureSurface*, kPaneCount> Pic_ListBox{};
    QScrollBar* VScroll_Sites = nullptr;
    QScrollBar* VScroll_SubTotals = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QMenuBar* MenuBar = nullptr;
    QLineEdit* Txt_DataEntry0 = nullptr;
    QPlainTextEdit* Txt_DataEntry1 = nullptr;
    // The menu's action of a menu array's item; null when none.
    QAction* MenuItem(int menu, int index) const;

public slots:
    // From the main window's child-window set: a number, 0 when none.
    void MyRefresh(const QString& which);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Build();
    // The menus, one function a menu in the order of the bar.
    void BuildMenus();
    void BuildFileMenu();
    void BuildRainfallsMenu(QMenu* schedule);
    void BuildShowMenu(QMenu* schedule);
    void BuildScalesMenu(QMenu* schedule);
    void BuildUnitsMenus(QMenu* schedule);
    void BuildEditMenu(QMenu* schedule);
    void BuildSitesMenu();
    void BuildSeasonFileMenu();
    void BuildHelpMenu();
    QAction* ArrayItem(QMenu* parent, const char* caption, int tag, int menu, int index, bool ticks = false,
                       const char* data = nullptr);
    void Places(QMenu* parent, int menu, bool ticks);
    void BuildEntryBoxes();
    // Ticks of the menus from the logic, before a menu shows.
    void SyncMenuTicks();
    void PlaceStrips();
    QScrollBar* BarWidget(int bar) const;

    // IScheduleView
    void SetCaption(const std::string& caption) override;
    IListControl& SeasonCombo() override;
    IListControl& FarmCombo() override;
    void SetStatus(const std::string& text) override;
    void EnableControls(bool enabled) override;
    bool Visible() const override;
    bool Minimised() const override;
    void HideWindow() override;
    ScheduleFrame Frame() const override;
    void PlaceViewport(const PaneBox& box) override;
    draw::Device& Pane(int pane) override;
    void PlacePane(int pane, const PaneBox& box) override;
    void ShowPane(int pane, bool visible) override;
    IScrollBar& Bar(int bar) override;
    void PlaceBar(int bar, const PaneBox& box, bool visible) override;
    std::int32_t BarValue(int bar) const override;
    void SetBarValue(int bar, std::int32_t value) override;
    std::int32_t BarMaximum(int bar) const override;
    bool BarEnabled(int bar) const override;
    void ShowWindow(const std::string& name) override;
    void ShowOptions() override;
    void SetHourglass(bool on) override;
    void ShowProgress(const std::string& text) override;
    void ShowEntryBox(int box, const ScheduleEntryBox& state, bool focus) override;
    void SetPanePointer(int pane, std::int16_t pointer) override;
    void SetPaneToolTip(int pane, const std::string& text) override;
    void SetPaneBand(int pane, std::int32_t top, std::int32_t height) override;

    std::unique_ptr<QtComboBox> seasons_, farms_;
    std::array<std::unique_ptr<QtScrollBar>, 3> bars_;
    // Each pane's tip: what lies under the mouse there.
    std::array<std::unique_ptr<CToolTip>, kPaneCount> tips_;
    frm_ScheduleOptions* options_ = nullptr;
    std::unique_ptr<ScheduleWindowLogic> logic_;
    bool unloaded_ = false;
    bool arranging_ = false;
    // Set while the logic's entry state is put into the boxes: their own
    // events are not the user's.
    bool applyingEntry_ = false;
    std::unique_ptr<IScheduleCommands> commands_;
    QPointer<Frm_ScheduleOutput> outputDialog_;
    // Menu arrays' items by (menu, index).
    std::vector<std::tuple<int, int, QAction*>> menuItems_;
    // The hourglass asked on and off in nested steps (a configuring that
    // draws every row): shown from the first on to its matching off, through
    // the program's one pointer.
    int hourglassDepth_ = 0;
    std::optional<CMousePointer> hourglass_;
};

// The loaded schedule window's widget; null when none is.
frm_Schedule* LoadedScheduleForm();
// Makes "frm_Schedule" openable from the menus and the other windows.
void RegisterScheduleWindowOpener();

}  // namespace terva
