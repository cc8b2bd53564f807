#pragma once
// The predictions window ("Irrigation Scheduling"), modal over the main
// window: the current site's chart, scheduling parameters, latest state,
// season gains and delivery on eight tabs beside the season tree. Closing
// hides it; it stays loaded until the program ends or its close box goes.
#include <QDialog>
#include <map>
#include <memory>
#include <string>

#include "predict/predictions/predictions_window.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

namespace draw {
class QtPictureSurface;
}
class CTreeView;
class CToolTip;
class QtComboBox;
class QtMenuArray;
class QtOptionGroup;
class QtTextControl;
class QtTreeView;

class Frm_Predictions : public QDialog, private IPredictionsView, private IPredictionsTree {
    Q_OBJECT
public:
    explicit Frm_Predictions(QWidget* parent = nullptr);
    ~Frm_Predictions() override;

    // Each showing runs it (the first show too).
    void Activate();
    // Escape and "Close": saves and hides, the window staying loaded.
    void reject() override;
    PredictionsLogic& Logic() { return *logic_; }
    // The widget of a control by its name and index (-1 outside an array);
    // null when the window has none.
    QWidget* Control(std::string_view name, int index = -1) const;
    QButtonGroup* Group(std::string_view name) const;

    QTabWidget* SSTab1 = nullptr;
    QTreeWidget* TV_Sites = nullptr;
    draw::QtPictureSurface* Pic_Predict = nullptr;
    QSlider* Slider_Drip = nullptr;
    QMenu* m_View = nullptr;

    // The window the Readings menu opens, made on first use.
    static void ShowModal(QWidget* parent);
    static Frm_Predictions* Loaded();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The chart's mouse: tips, pointer and drags.
    bool ChartMouse(QEvent* event);

private:
    // A chart redraw waits for the picture's own resize, and a run of sizes
    // while the user drags the window's edge draws once.
    bool redrawQueued_ = false;
    QWidget* BuildScheduleTab();
    QWidget* BuildStateTab();
    QWidget* BuildGainsTab();
    QWidget* BuildDeliveryTab();
    QWidget* BuildHistoricalTab();
    QWidget* BuildOptionsTab();
    QWidget* BuildModeTab();
    QWidget* BuildScheduleOptionsTab();
    QWidget* BuildTreePane();
    QMenuBar* BuildMenus();
    void IndexControls();
    void Connect();
    std::vector<QWidget*> Elements(std::string_view name, int index) const;

    // IPredictionsView
    ITextControl& Text(std::string_view name, int index) override;
    IListControl& List(std::string_view name, int index) override;
    IOptionGroup& Options(std::string_view name) override;
    bool Checked(std::string_view name, int index) override;
    void SetChecked(std::string_view name, int index, bool on) override;
    void SetEnabled(std::string_view name, int index, bool on) override;
    void SetVisible(std::string_view name, int index, bool on) override;
    bool IsVisible(std::string_view name, int index) override;
    void SetToolTip(std::string_view name, int index, std::string_view text) override;
    void SetTitle(std::string_view text) override;
    int SliderValue() override;
    int SliderMin() override;
    int SliderMax() override;
    void SetSliderRange(int min, int max) override;
    void SetSliderValue(int value) override;
    void SetSliderTop(int top) override;
    int SliderHeight() override;
    int ChartHeight() override;
    void PointDWULines(int source) override;
    void Hide() override;

    // IPredictionsTree
    void LoadNamesAndSetCurrentSeasonSite() override;
    bool ChangeSite() override;
    void ExpandLevel(int level) override;
    void Expand(int node) override;

    std::map<std::string, QWidget*, std::less<>> controls_;
    std::map<std::string, QButtonGroup*, std::less<>> groups_;
    std::map<std::string, std::unique_ptr<QtTextControl>, std::less<>> texts_;
    std::map<std::string, std::unique_ptr<QtComboBox>, std::less<>> lists_;
    std::map<std::string, std::unique_ptr<QtOptionGroup>, std::less<>> options_;
    std::unique_ptr<QtTreeView> treeControl_;
    std::unique_ptr<CTreeView> tree_;
    std::unique_ptr<CToolTip> toolTip_;
    std::unique_ptr<QtMenuArray> viewMenu_;
    std::unique_ptr<PredictionsLogic> logic_;
};

}  // namespace terva
