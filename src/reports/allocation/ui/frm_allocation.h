#pragma once
// "Allocation": sets up and runs the allocation report of delivered and
// effective irrigation and rain per site and farm: report type, seasons and
// sites, dates, rows, units, page, colours and the outputs. A modal dialog of
// the main window, kept while hidden.
#include <QDialog>
#include <array>
#include <memory>
#include <vector>

#include "readings/ui/qt_window_events.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class IControl;
class IListControl;
class ITextControl;
class ITreeControl;
class QtPictureBox;
namespace draw {
class QtImageSurface;
class QtPictureSurface;
}  // namespace draw
namespace allocation {
class AllocationWindowLogic;
class IAllocationSource;
}  // namespace allocation

class frm_Allocation : public QDialog, public WindowEvents {
    Q_OBJECT
public:
    explicit frm_Allocation(QWidget* parent = nullptr);
    // A window over another register (tests).
    frm_Allocation(allocation::IAllocationSource& source, QWidget* parent = nullptr);
    ~frm_Allocation() override;

    allocation::AllocationWindowLogic& Logic() { return *logic_; }
    // Selects the report type, as the main window's menu does.
    void SetReportType(int type);
    void Activate();
    void ShowState() override;

    QTabWidget* SSTab1 = nullptr;
    // Main
    std::array<QLineEdit*, 2> Txt_FromDate{}, Txt_ToDate{}, txt_DeltaDate{};
    std::array<QToolButton*, 6> Cmd_DateChange{};
    std::array<QPushButton*, 4> Cmd_Date{};
    std::array<QLabel*, 3> Lbl_Date{};
    QLabel* Lbl_BigLoopCount = nullptr;
    std::array<QRadioButton*, 3> Opt_WhichSeason{};
    QListWidget* Lst_Seasons = nullptr;
    QLabel* lbl_CurrentSeason = nullptr;
    std::array<QRadioButton*, 6> Opt_WhichSite{};
    QTreeWidget* TV_Sites = nullptr;
    QComboBox* Cmb_Groups = nullptr;
    QComboBox* Cmb_Farms = nullptr;
    QComboBox* Cmb_Crops = nullptr;
    std::array<QPushButton*, 6> cmd_EditFGC{};
    QPushButton* cmd_DeselectAll = nullptr;
    // File Options
    QLineEdit* txt_File = nullptr;
    QPushButton* cmd_GetFile = nullptr;
    QPushButton* cmd_Edit = nullptr;
    QCheckBox* chk_Append = nullptr;
    std::array<QCheckBox*, 10> chk_Option2{};
    QComboBox* Cmb_Delimiter = nullptr;
    // Print Options
    std::array<QLineEdit*, 7> Txt_margin{};
    QLineEdit* txt_Font = nullptr;
    QLineEdit* txt_FontSize = nullptr;
    QPushButton* cmd_GetFont = nullptr;
    draw::QtPictureSurface* Pic_Sample = nullptr;
    std::array<QLabel*, 5> lbl_Colour{};
    std::array<QPushButton*, 5> cmd_GetColour{};
    std::array<QLabel*, 6> Lbl_StyleColour{};
    std::array<QPushButton*, 6> cmd_GetStyleColour{};
    // Report Type
    std::array<QRadioButton*, 2> opt_ReportType{};
    std::array<QCheckBox*, 9> Chk_Option{};
    std::array<QRadioButton*, 11> opt_WhichDWU{};
    // Units: by option index.
    std::array<QRadioButton*, 4> opt_SiteIrrUnits{};
    std::array<QRadioButton*, 23> opt_FarmIrrUnits{};
    std::array<QRadioButton*, 3> opt_SiteRainUnits{};
    std::array<QRadioButton*, 23> opt_FarmRainUnits{};
    std::array<QRadioButton*, 3> opt_Rate{};
    // Options
    std::array<QLineEdit*, 2> Txt_DateFormat{};
    std::array<QLineEdit*, 3> Txt_HeightFactor{};
    std::array<QCheckBox*, 6> Chk_ShowGuides{};
    std::array<QRadioButton*, 2> opt_PlotMode{};
    std::array<QRadioButton*, 2> opt_GaugeScaleMode{};
    QLineEdit* txt_SymbolScaleFactor = nullptr;
    QCheckBox* Chk_MakeNarrower = nullptr;
    // Web output
    std::array<QRadioButton*, 2> Opt_HTMLFileMode{};
    QLabel* Lbl_LocalDataRoot = nullptr;
    // Bottom row: 0 Close, 1 Print, 2 Help, 3 Print Setup, 4 Preview, 5 File,
    // 6 Clipboard, 7 Output, 8 Upload.
    QtPictureBox* Pic_Status = nullptr;
    std::array<QPushButton*, 9> cmd_docmd{};

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void Build();
    QWidget* BuildMainTab();
    QWidget* BuildFileTab();
    QWidget* BuildPrintTab();
    QWidget* BuildTypeTab();
    QWidget* BuildUnitsTab();
    QWidget* BuildOptionsTab();
    QWidget* BuildWebTab();
    void Bind(allocation::IAllocationSource& source);
    void Connect();
    void TakeValues() override;
    void PlotSample();
    void Command(int index);

    std::unique_ptr<allocation::AllocationWindowLogic> logic_;
    // The hidden picture a web run draws each farm's block on.
    std::unique_ptr<draw::QtImageSurface> picTemp_;
    std::vector<std::unique_ptr<IListControl>> lists_;
    std::unique_ptr<ITreeControl> tree_;
    std::unique_ptr<ITextControl> seasonLabel_;
    std::vector<std::unique_ptr<ITextControl>> texts_;
    std::unique_ptr<IControl> seasons_;
    std::array<QButtonGroup*, 12> groups_{};
    bool activated_ = false;
};

// The program's one window, made on first use; it shows it modally on the
// report type given (0 prediction, 1 historical).
void ShowAllocationWindow(QWidget* parent, int reportType);
// The window if it was made.
frm_Allocation* LoadedAllocationWindow();

}  // namespace terva
