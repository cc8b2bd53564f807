#pragma once
// "Readings": the current site's readings as a self-drawn grid, a child
// window of the main window. Its rules live in Frm_ReadingsLogic; this
// widget makes the controls and forwards the user's actions.
#include <QPoint>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "runtime/controls/progress.h"
#include "windows/navigate.h"
#include "windows/readings/readings_grid.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

namespace draw {
class QtPictureSurface;
}
class QtComboBox;
class QtNavigationCombo;

class Frm_Readings : public QWidget, private IReadingsGridView {
    Q_OBJECT
public:
    // The program's sites and navigation unless given (tests give their own).
    explicit Frm_Readings(QWidget* parent = nullptr, std::unique_ptr<IReadingsSites> sites = nullptr,
                          INavigationSource* navigation = nullptr);
    ~Frm_Readings() override;

    Frm_ReadingsLogic& Logic() { return *logic_; }
    // The activation, as the main window's area raises it.
    void Activate();
    // Shows the pop-up menu; tests replace it.
    std::function<void()> popUp;

    QWidget* Pic_Controls = nullptr;
    std::array<QPushButton*, 7> cmd_doit{};
    std::array<QPushButton*, 4> cmd_GoToSitez{};
    QComboBox* Cmb_ParentOD = nullptr;
    QComboBox* Cmb_GoToDate = nullptr;
    QLabel* lbl_Status = nullptr;
    std::array<QWidget*, 2> Pic_ViewPort{};
    std::array<draw::QtPictureSurface*, 2> Pic_Grid{};
    QLineEdit* txt_DataEntry = nullptr;
    QComboBox* cmb_ColumnTypes = nullptr;
    QScrollBar* VScroll1 = nullptr;
    QScrollBar* HScroll1 = nullptr;

public slots:
    void MyRefresh(const QString& reason);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // IReadingsGridView
    draw::Surface& Picture(int grid) override;
    int InnerWidth() override { return width(); }
    int InnerHeight() override { return height(); }
    int ControlsBottom() override;
    int VScrollWidth() override;
    int HScrollHeight() override;
    bool Minimised() override;
    void HandleMaximised() override;
    int ViewportHeight(int grid) override;
    void ApplyPlaces(const ReadingsGridPlaces& places) override;
    void MovePicture1(int top) override;
    void SetHScroll(const ScrollBarState& state) override;
    void SetVScroll(const ScrollBarState& state) override;
    void SetCaption(const std::string& text) override;
    void SetPointer(int shape) override;
    void SetHourglass(bool on) override;
    void PlaceEditBox(int grid, int left, int top, int width, int height) override;
    void SetEditText(const std::string& text) override;
    std::string EditText() override;
    void SetEditVisible(bool visible) override;
    bool EditVisible() override;
    bool IsActiveForm() override;
    void FocusEdit() override;
    IListControl* TypeCombo() override;
    void PlaceTypeCombo(int left, int top, int width) override;
    void SetTypeComboVisible(bool visible) override;
    IControl* SiteList() override;
    IListControl* GoToDate() override;
    void SetGoToDateTip(const std::string& tip) override;
    void SetButton(int index, bool enabled) override;
    void SetButtonShown(int index, bool visible, const std::string& caption) override;
    void SetSiteButton(int index, bool enabled, const std::string& tip) override;
    void SetSiteList(bool enabled, const std::string& tip) override;
    void HideWindow() override;
    void PopUpMenu() override;

    void MakeControls();
    void PlaceControls();

    std::unique_ptr<IReadingsSites> sites_;
    std::unique_ptr<CNavigate> navigate_;
    std::unique_ptr<QtComboBox> dates_;
    std::unique_ptr<QtComboBox> types_;
    std::unique_ptr<QtNavigationCombo> siteList_;
    std::unique_ptr<Frm_ReadingsLogic> logic_;
    // Through the program's one pointer, so a run's hourglass and this
    // window's keep each other.
    std::optional<CMousePointer> hourglass_;
    // The wheel's turn not yet a whole step (fine-grained wheels and pads).
    QPoint wheelRest_;
};

// Opens the readings window (or brings it to the front) in the main window.
void ShowReadingsWindow();
// Registers the window's opener under its name.
void RegisterReadingsWindowOpener();

}  // namespace terva
