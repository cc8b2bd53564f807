#pragma once
// The forecast window: weather locations and their scenarios on the left,
// eight tabs of records, downloads, methods, report, files and the
// scheduling choice on the right. Always modal; "&Close" hides it.
#include <QDialog>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "forecast/window/forecast_window_logic.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class QtPictureBox;

class Frm_Forecast : public QDialog, public IForecastView {
    Q_OBJECT
public:
    explicit Frm_Forecast(QWidget* parent = nullptr, CForecast* forecast = nullptr,
                          IForecastWindowDownloads* downloads = nullptr);
    ~Frm_Forecast() override;

    Frm_ForecastLogic& Logic() { return *logic_; }
    // The window the menu and the other windows open; nullptr before.
    static Frm_Forecast* Loaded();
    // What each showing does; tests call it after show().
    void Activate();
    // The widget of a control; nullptr when the window has none.
    QWidget* Control(std::string_view name, int index = -1) const;

    // --- IForecastView
    ITextControl& Text(std::string_view name, int index = -1) override;
    IListControl& List(std::string_view name, int index = -1) override;
    bool Checked(std::string_view name, int index = -1) override;
    void SetChecked(std::string_view name, int index, bool on) override;
    int Option(std::string_view name) override;
    void SetOption(std::string_view name, int index) override;
    void SetEnabled(std::string_view name, int index, bool on) override;
    void SetVisible(std::string_view name, int index, bool on) override;
    int Tab() override;
    void SetTab(int tab) override;
    int ProblemsLeft() override;
    int ProblemsWidth() override;
    void PlaceStatusLabel(int index, int left, int width) override;
    void PlaceAmount(const PeriodTotalPlace& place) override;
    IPictureBox* StatusPicture() override;
    void PumpEvents() override;
    void Hide() override;

    QTabWidget* SSTab1 = nullptr;

    // The title bar's close: refused while a download runs.
    void done(int result) override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Build();
    QWidget* BuildLocationsTab();
    QWidget* BuildScenariosTab();
    QWidget* BuildValuesTab();
    QWidget* BuildDownloadTab();
    QWidget* BuildMethodsTab();
    QWidget* BuildReportTab();
    QWidget* BuildFilesTab();
    QWidget* BuildSchedulingTab();
    void IndexControls();
    QSize WholeSize();
    void Connect();
    // Runs the handler on the user's act on the control: a row or entry
    // chosen, text typed, a click.
    void ConnectUserAct(QWidget* control, const std::function<void()>& handler);
    QButtonGroup* Group(std::string_view name) const;
    // The check box or option group of that name; VbError 438 when there is none.
    QAbstractButton& CheckBox(std::string_view name, int index) const;
    QButtonGroup& OptionGroup(std::string_view name) const;
    // The status labels sit over the problem list's width, placed by the logic.
    void PlaceStatusLabels();
    // The events list and the total's help, placed after the period total.
    void AlignPeriodTotal();
    // What the events list takes right of its text: the frame and its bar.
    int EventsBeside() const;
    // Pixels a twip of the Part's rows takes.
    double PeriodRowScale() const;
    static int AmountTextInset(const QLabel& amount);

    std::unique_ptr<Frm_ForecastLogic> logic_;
    std::map<std::string, QWidget*, std::less<>> controls_;
    std::map<std::string, QButtonGroup*, std::less<>> groups_;
    std::map<std::string, std::unique_ptr<ITextControl>, std::less<>> texts_;
    std::map<std::string, std::unique_ptr<IListControl>, std::less<>> lists_;
    QtPictureBox* Pic_Status = nullptr;
    QWidget* statusPane_ = nullptr;
    QListWidget* Lst_Problems = nullptr;
    QListWidget* Lst_Events = nullptr;
    QLabel* periodAmount_ = nullptr;
    QLabel* periodHelp_ = nullptr;
    QHBoxLayout* eventsRow_ = nullptr;
    QHBoxLayout* periodRow_ = nullptr;
    QSpacerItem* helpRoom_ = nullptr;
    QSpacerItem* helpBeside_ = nullptr;
    PeriodTotalPlace periodPlace_ = PlacePeriodTotal(false, false);
    int periodHelpWidth_ = 0;
    int statusPlaces_[4][2] = {};
    bool activated_ = false;
    bool closing_ = false;
};

// Shows the window modally over the parent, on the location with that ID
// when it is above 0; returns when it has been closed or hidden.
void ShowForecastWindow(QWidget* parent, long locationID);
// The main window registers the one window while it is open.
void RegisterForecastWindow(QWidget* owner);
void UnregisterForecastWindow();

}  // namespace terva
