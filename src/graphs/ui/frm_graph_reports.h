#pragma once
// "Graph reports": print or preview a graph report for the current site or a
// loop of seasons and sites, with its page options. Close only hides it.
#include <QDialog>
#include <array>
#include <memory>

#include "graphs/reports/graph_reports_window.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class QtComboBox;
class QtListBox;
class QtTextControl;
class QtTreeView;
namespace draw {
class QtPictureSurface;
}

class Frm_GraphReports : public QDialog {
    Q_OBJECT
public:
    explicit Frm_GraphReports(QWidget* parent = nullptr);
    ~Frm_GraphReports() override;

    GraphReportsLogic& Logic() { return *logic_; }
    void Activate();

    QTabWidget* SSTab1 = nullptr;
    QComboBox* cmb_GraphReport = nullptr;
    QButtonGroup* Opt_WhichSeason = nullptr;
    QButtonGroup* Opt_WhichSite = nullptr;
    QButtonGroup* Opt_GraphMode = nullptr;
    QGroupBox* Frame_WhichSeason = nullptr;
    QListWidget* Lst_Seasons = nullptr;
    QLabel* lbl_CurrentSeason = nullptr;
    QTreeWidget* TV_Sites = nullptr;
    QComboBox* cmb_Groups = nullptr;
    QComboBox* Cmb_Farms = nullptr;
    QComboBox* Cmb_Crops = nullptr;
    // "..." beside the group (3), farm (4) and crop (5) lists.
    std::array<QPushButton*, 6> Cmd_EditFGC{};
    QLineEdit* txt_TilesX = nullptr;
    QLineEdit* txt_TilesY = nullptr;
    std::array<QLineEdit*, 6> Txt_DepthScale{};
    std::array<QLineEdit*, 7> Txt_TimeScale{};
    std::array<QLineEdit*, 4> Txt_Margin{};
    std::array<QCheckBox*, 2> Chk_PrinterShading{};
    QCheckBox* Chk_PrintMargins = nullptr;
    std::array<QPushButton*, 6> cmd_Doit{};
    QLabel* Pic_Status = nullptr;
    draw::QtPictureSurface* Pic_MultiPage = nullptr;
    draw::QtPictureSurface* Pic_Page = nullptr;
    QButtonGroup* Opt_WhichGlobals = nullptr;
    // "|<", "<", ">", ">|", "<<", ">>", "Pause": steps through the last run.
    std::array<QPushButton*, 7> cmd_Move{};
    QMenu* mnu_File = nullptr;
    QMenu* mnu_Help = nullptr;

    // The page outline and the pane grid, redrawn from the boxes.
    void ShowPages();
    void PlotMultiPage();

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void BuildPrintTab();
    QGroupBox* BuildSeasonFrame();
    QGroupBox* BuildSiteFrame();
    QGroupBox* BuildGraphTypeFrame();
    QGroupBox* BuildPanesFrame();
    QGroupBox* BuildStepFrame();
    QGroupBox* BuildGlobalsFrame();
    void BuildOptionsTab();
    QHBoxLayout* BuildCommands();
    QMenuBar* BuildMenus();
    void WireLogic();
    void ConnectControls();
    void ShowControls();
    // With "Current" seasons the tree highlights the site they print;
    // revealed, it also becomes the tree's current row, scrolled into view.
    void ShowCurrentSite(bool reveal);
    void Take();

    std::unique_ptr<QtComboBox> reports_, groups_, farms_, crops_;
    std::unique_ptr<QtListBox> seasons_;
    std::unique_ptr<QtTreeView> sites_;
    std::unique_ptr<QtTextControl> current_;
    std::unique_ptr<SeasonsGraphReportsHost> host_;
    std::unique_ptr<GraphReportsLogic> logic_;
    bool syncing_ = false;
    bool hiding_ = false;
    bool activatedHidden_ = false;
};

Frm_GraphReports* FindGraphReportsWindow();
void ShowGraphReportsWindow(QWidget* parent);

}  // namespace terva
