#pragma once
// "Import": the current site's data file and import definition, the
// definition's format, items, frequency and gain settings, a coloured preview
// of the data file, and the Import and Check commands. A child window of the
// main window, opened from the Sites menu.
#include <QWidget>
#include <array>
#include <memory>
#include <vector>

#include "readings/ui/qt_window_events.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class ImportWindowLogic;
class IImportWindowSeason;
class IListControl;
class IOptionGroup;
class ITreeControl;
class MDIForm_Terva;
class QtPictureBox;
namespace draw {
class QtPictureSurface;
}

class Frm_Import : public QWidget, public WindowEvents {
    Q_OBJECT
public:
    explicit Frm_Import(QWidget* parent = nullptr);
    // A window over another season (tests).
    Frm_Import(IImportWindowSeason& season, QWidget* parent = nullptr);
    ~Frm_Import() override;

    ImportWindowLogic& Logic() { return *logic_; }
    // The window's activation: the site's settings shown again.
    void Activate();
    // A season or site made current in another window, shown.
    void Follow();
    void ShowState() override;

    QTreeWidget* TV_Sites = nullptr;
    std::array<QRadioButton*, 3> Opt_WhichSites{};
    QTabWidget* SSTab1 = nullptr;
    // Import
    QComboBox* Cmb_IPTFile = nullptr;
    std::array<QPushButton*, 7> cmd_IPTCommand{};
    QComboBox* Cmb_ImportDatafile = nullptr;
    QPushButton* cmd_LocateDataFile = nullptr;
    std::array<QPushButton*, 5> cmd_Edit{};
    QCheckBox* Chk_LatestDate = nullptr;
    QCheckBox* Chk_SaveSameDay = nullptr;
    QCheckBox* chk_AutoImportTextFile = nullptr;
    QLabel* Lbl_FullFile = nullptr;
    QLabel* Lbl_FileDate = nullptr;
    QLabel* Lbl_FileSize = nullptr;
    std::array<QLabel*, 2> Lbl_LastDate{};
    std::array<QLabel*, 2> Lbl_LineCount{};
    QLabel* Lbl_SeasonFolder = nullptr;
    std::array<QLabel*, 10> lbl_ToolTip{};
    // Data format
    QLineEdit* txt_FirstDataLine = nullptr;
    QComboBox* Cmb_ParseCharacter = nullptr;
    std::array<QRadioButton*, 8> Opt_DateStyle{};
    std::array<QComboBox*, 8> Cmb_Column{};
    std::array<QLabel*, 7> Lbl_DateField{};
    std::array<QLabel*, 8> Shape_Column{};
    // Items
    QListWidget* Lst_Items = nullptr;
    std::array<QPushButton*, 4> Cmd_EditCommand{};
    QCheckBox* Chk_Active = nullptr;
    QComboBox* Cmb_SourceField = nullptr;
    QComboBox* Cmb_Destination = nullptr;
    QComboBox* Cmb_ImportFormats = nullptr;
    QLineEdit* Txt_ScaleFactor = nullptr;
    QLabel* Lbl_ScaleFactor = nullptr;
    QCheckBox* Chk_ItemOption1 = nullptr;
    QLineEdit* Txt_MinValue = nullptr;
    QComboBox* Cmb_ItemOption2 = nullptr;
    std::array<QRadioButton*, 6> Opt_Process{};
    QLineEdit* Txt_Comment = nullptr;
    // Frequency
    std::array<QRadioButton*, 2> Opt_DoFrequency{};
    QComboBox* Cmb_Frequency = nullptr;
    QComboBox* Cmb_StartingAt = nullptr;
    QCheckBox* Chk_SaveOrphan = nullptr;
    std::array<QRadioButton*, 4> Opt_DateLimit{};
    QLineEdit* Txt_StartDate = nullptr;
    QLineEdit* Txt_EndDate = nullptr;
    QLineEdit* txt_Where = nullptr;
    QLineEdit* Txt_ArrayID = nullptr;
    // Post gains
    QCheckBox* Chk_AutomaticPostGain = nullptr;
    QComboBox* Cmb_AutomaticThresholdFormula = nullptr;
    QLabel* lbl_AutomaticThresholdValue = nullptr;
    QCheckBox* chk_Estimate = nullptr;
    std::array<QRadioButton*, 3> opt_IrriType{};
    QPushButton* Cmd_Update = nullptr;
    QLineEdit* Txt_Factor2 = nullptr;
    QComboBox* Cmb_WhichDWU = nullptr;
    // Options
    QComboBox* Cmb_DeleteColumns = nullptr;
    QPushButton* Cmd_DeleteReadings = nullptr;
    QLineEdit* Txt_DataFileExtensions = nullptr;
    QComboBox* Cmb_TraceLog = nullptr;
    // Preview and bottom row
    QWidget* Pic_ViewPort = nullptr;
    draw::QtPictureSurface* Pic_Preview = nullptr;
    QScrollBar* VScroll1 = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QtPictureBox* Pic_Status = nullptr;
    std::array<QPushButton*, 3> Cmd_Import{};
    QPushButton* Cmd_Help = nullptr;
    QPushButton* cmd_Close = nullptr;
    QLabel* Lbl_Editstatus = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();
    QWidget* BuildImportTab();
    QWidget* BuildFormatTab();
    QWidget* BuildItemsTab();
    QWidget* BuildFrequencyTab();
    QWidget* BuildGainsTab();
    QWidget* BuildOptionsTab();
    void Bind(IImportWindowSeason& season);
    void Connect();
    void TakeValues() override;
    void PlacePreview();
    void CloseWindow();

    std::unique_ptr<ImportWindowLogic> logic_;
    IImportWindowSeason* season_ = nullptr;
    std::vector<std::unique_ptr<IListControl>> lists_;
    std::unique_ptr<ITreeControl> tree_;
    std::vector<std::unique_ptr<IOptionGroup>> options_;
    std::array<QButtonGroup*, 6> groups_{};
    bool closed_ = false;
};

// Registers the window's opener and the update options it reaches.
void RegisterImportWindow(MDIForm_Terva& main);
void UnregisterImportWindow();
// The open window, or null.
Frm_Import* LoadedImportWindow();

}  // namespace terva
