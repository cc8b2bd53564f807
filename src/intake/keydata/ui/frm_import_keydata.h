#pragma once
// "Post keydata": a grid of the season's sites with a date and the
// configured keydata items, posted as reading columns. File > Import >
// Keydata, shown modally.
#include <QDialog>
#include <array>
#include <memory>
#include <vector>

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class CWindow;
class ImportKeydataLogic;
class QtComboBox;
class QtUnboundGrid;

class frm_ImportKeydata : public QDialog {
    Q_OBJECT
public:
    explicit frm_ImportKeydata(QWidget* parent = nullptr);
    ~frm_ImportKeydata() override;

    void Activate();
    ImportKeydataLogic& Logic() { return *logic_; }
    // Places the copy buttons over their columns.
    void ConfigureCopyButtons();

    QTabWidget* SSTab1 = nullptr;
    QComboBox* Cmb_Seasons = nullptr;
    QButtonGroup* Opt_WhichSite = nullptr;
    QComboBox* Cmb_Groups = nullptr;
    QComboBox* Cmb_Farms = nullptr;
    QComboBox* Cmb_Crops = nullptr;
    QTableView* TDBGrid1 = nullptr;
    QWidget* CopyPane = nullptr;
    std::array<QPushButton*, 9> Cmd_Copy{};
    QLabel* Lbl_Count = nullptr;
    QCheckBox* Chk_AllowSizing = nullptr;
    QCheckBox* Chk_PostSameDay = nullptr;
    QComboBox* Cmb_DateFormat = nullptr;
    QComboBox* Cmb_Configuration = nullptr;
    QPushButton* Cmd_Edit = nullptr;
    QButtonGroup* Opt_SortByFarm = nullptr;
    QButtonGroup* Opt_SortBySite = nullptr;
    QButtonGroup* Opt_InitialFilter = nullptr;
    QCheckBox* Chk_SaveInKFG = nullptr;
    QLabel* Pic_Status = nullptr;
    QPushButton* Cmd_Close = nullptr;
    std::array<QPushButton*, 7> Cmd_Doit{};

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void reject() override;

private:
    QWidget* BuildSitesPage();
    QWidget* BuildOptionsPage();
    QMenuBar* BuildMenus();
    // A button of Cmd_Doit or its menu item, after the settings are saved.
    void DoCommand(int index);
    void Bind();
    void Connect();
    void ShowSettings();
    void ReadSettings();
    void ConfigureGrid();
    void SaveSettings();

    std::unique_ptr<ImportKeydataLogic> logic_;
    std::vector<std::unique_ptr<QtComboBox>> combos_;
    QtUnboundGrid* grid_ = nullptr;
    bool showing_ = false;
    // Made at the first showing, which places the window inside the screen.
    std::unique_ptr<CWindow> placer_;
};

void ShowImportKeydataWindow(QWidget* parent);
frm_ImportKeydata* ImportKeydataWindow();

}  // namespace terva
