#pragma once
// The report designer window: a report definition's sections, the seasons
// and sites it runs over, its text file, web and printer settings, and the
// commands that print, preview, write the text file and build the web pages.
#include <QDialog>
#include <array>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QObject;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace terva {

class ExportLogic;
class ICheckControl;
class IListControl;
class IOptionGroup;
class ITextControl;
struct ControlState;
namespace draw {
class QtPictureSurface;
}

class frm_Export : public QDialog {
    Q_OBJECT
public:
    explicit frm_Export(QWidget* parent = nullptr);
    ~frm_Export() override;

    ExportLogic& Logic() { return *logic_; }
    // The window's activation: lists, and the definition asked for.
    void Activate();
    // The controls show the logic's state again.
    void ShowControls();
    void EnableControls();

    QTabWidget* SSTab1 = nullptr;
    QListWidget* Lst_Sections = nullptr;
    QListWidget* Lst_Items = nullptr;
    QLabel* Lbl_SectionID = nullptr;
    QCheckBox* Chk_SectionActive = nullptr;
    QCheckBox* Chk_GroupBreak[3] = {};
    QComboBox* Cmb_ReportName = nullptr;

    QGroupBox* Frame_Which[2] = {};
    QRadioButton* Opt_WhichSeason[3] = {};
    QRadioButton* Opt_WhichSite[6] = {};
    QComboBox* Cmb_Groups = nullptr;
    QComboBox* Cmb_Farms = nullptr;
    QComboBox* Cmb_Crops = nullptr;
    QCheckBox* Chk_SeasonSiteRPT = nullptr;
    QLineEdit* txt_Where = nullptr;
    QLabel* Lbl_Where = nullptr;
    QComboBox* cmb_Fields = nullptr;
    QPushButton* Cmd_Criteria[3] = {};
    QLineEdit* Txt_CriteriaValue[3] = {};

    QLabel* Lbl_File[3] = {};
    QComboBox* Cmb_Delimiter = nullptr;
    QCheckBox* chk_PrintOption[6] = {};
    QRadioButton* Opt_NumberFormat[3] = {};
    QComboBox* Cmb_DateFormat = nullptr;
    QPushButton* cmd_DoOutputToFile = nullptr;

    QLineEdit* Txt_LocalDataRoot = nullptr;
    QLineEdit* txt_WebAddress = nullptr;
    QLineEdit* txt_WebDataRoot = nullptr;
    QLineEdit* txt_WebBase = nullptr;
    QLabel* Lbl_Final = nullptr;
    QCheckBox* Chk_RequireLogin = nullptr;
    QRadioButton* Opt_FTPAutomatic[3] = {};
    QPushButton* Cmd_BuildWeb = nullptr;
    std::array<QPushButton*, 13> Cmd_CheckOutput{};
    QComboBox* Cmb_Border[2] = {};

    QRadioButton* Opt_Orientationz[3] = {};
    QRadioButton* Opt_SpecificPrinterz[2] = {};
    QLabel* Lbl_SpecificPrinter = nullptr;
    QLabel* Lbl_PaperSizeText = nullptr;
    QLineEdit* Txt_margin[4] = {};
    draw::QtPictureSurface* Pic_Printer = nullptr;
    draw::QtPictureSurface* Pic_Preview = nullptr;
    QPushButton* cmd_PrinterSetup = nullptr;

    // 6 the outbox, 7 and 8 the serial-number tables.
    std::array<QPushButton*, 9> cmd_docmd{};
    QPushButton* cmd_Print = nullptr;
    QPushButton* cmd_Preview = nullptr;
    QPushButton* cmd_Close = nullptr;
    QLabel* Lbl_Dirty = nullptr;
    QLabel* lbl_Status = nullptr;

    // Section and item editing (frm_export_items.cpp).
    std::array<QCheckBox*, 6> Chk_SectionOption{};  // 1 to 5
    std::array<QComboBox*, 2> Cmb_CSSClasses{};
    std::array<QLineEdit*, 6> Txt_ItemSize{};
    QLabel* Lbl_ActualHeight = nullptr;
    QLabel* Lbl_ItemID = nullptr;
    QComboBox* Cmb_Opcodes = nullptr;
    QComboBox* Cmb_GraphReports = nullptr;
    QComboBox* Cmb_AvailableFields = nullptr;
    std::array<QLabel*, 2> Lbl_Source{};
    std::array<QWidget*, 4> txt_Edit{};  // 2 is many lines
    QLineEdit* Txt_FontName = nullptr;
    QLineEdit* txt_FontSize = nullptr;
    QPushButton* cmd_GetFont = nullptr;
    QLabel* Lbl_Font = nullptr;
    QComboBox* cmb_Alignment = nullptr;
    QComboBox* Cmb_Format = nullptr;
    QLabel* Pic_Colour = nullptr;
    QPushButton* Cmd_GetColour = nullptr;
    std::array<QCheckBox*, 15> Chk_Option{};  // 1 to 14, not 6
    QComboBox* Cmb_VerticalAlign = nullptr;
    QGroupBox* Frame_Graphic = nullptr;
    std::array<QRadioButton*, 2> Opt_GraphicEmbedded{};
    QCheckBox* Chk_ItemActive = nullptr;
    std::array<QPushButton*, 4> Cmd_EditCommand{};

    QMenuBar* menuBar = nullptr;
    std::array<QAction*, 11> mnu_File{};
    std::array<QAction*, 7> mnu_RecentFile{};
    std::array<QAction*, 3> mnu_Export{};

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QWidget* SectionsTab();
    QWidget* SitesTab();
    QWidget* TextTab();
    QWidget* WebTab();
    QWidget* PrinterTab();
    void BuildMenu();
    void Connect();
    void ShowItems();
    void ShowFinalURL();
    void DrawPage();
    void FileMenu(int index);
    // Section and item editing (frm_export_items.cpp).
    QWidget* ItemsPanel(QWidget* tab);
    void BindEditing();
    void ConnectEditing();
    void FillItemLists();
    void ApplyStates(const std::vector<ControlState>& states);
    void ShowDirty();
    std::vector<std::unique_ptr<IListControl>> lists_;
    std::vector<std::unique_ptr<ITextControl>> texts_;
    std::vector<std::unique_ptr<ICheckControl>> checks_;
    std::unique_ptr<IOptionGroup> graphicGroup_;

    std::unique_ptr<ExportLogic> logic_;
    bool activated_ = false;
};

// Shows the window modally, opening the definition when one is named.
void ShowExportWindow(QWidget* parent, const std::string& definitionFile);

}  // namespace terva
