#pragma once
// The report designer window: a report definition's sections, the seasons
// and sites it runs over, its text file, web and printer settings, and the
// commands that print, preview, write the text file and build the web pages.
#include <QDialog>

class QProgressBar;
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "reports/designer/designer_editing.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class ExportLogic;
class ExamplePicturesPanel;
struct SiteMarkControls;
namespace draw {
class QtPictureSurface;
}

// The widgets of the designer's section and item controls.
struct DesignerWidgets {
    using List = QListWidget;
    using Combo = QComboBox;
    using Label = QLabel;
    using Line = QLineEdit;
    using Edit = QWidget;  // txt_Edit(2) is many lines
    using Picture = QLabel;
    using Check = QCheckBox;
    using Options = std::array<QRadioButton*, 2>;
};

// The section and item controls are the editing half's set, as widgets: the
// Sections tab builds the two lists, the section's ID and "Active", and
// frm_export_items.cpp the others.
class frm_Export : public QDialog, public DesignerControlSet<DesignerWidgets> {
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
    QComboBox* Cmb_ReportName = nullptr;
    // The two sort and break levels at 1 and 2: "By:" and "Then by:", each
    // with its "&A-Z" / "&Z-A", "Break when change" and the break's format.
    QGroupBox* Frame_Order = nullptr;
    QComboBox* cmb_Order[3] = {};
    QRadioButton* Opt_Asc1[2] = {};
    QRadioButton* Opt_Asc2[2] = {};
    QCheckBox* Chk_GroupBreak[3] = {};
    QComboBox* Cmb_GroupBreakFormat[3] = {};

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
    // 0 "SQL", 1 "Seasons+Sites+Crop+Farm"; the SQL and its database.
    QGroupBox* Frame_RecordSource = nullptr;
    QRadioButton* Opt_RecordSourceType[2] = {};
    QPlainTextEdit* Txt_Sql = nullptr;
    QLineEdit* Txt_DatabaseName = nullptr;
    QPushButton* Cmd_GetdatabaseName = nullptr;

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
    // 0 "One file", 1 "Separate for each grower".
    QRadioButton* Opt_HTMLFileMode[2] = {};
    // The web outputs by their index in the definition; 12, the map page,
    // follows 7 and has no box of its own.
    std::array<QCheckBox*, 13> chk_Web{};
    QRadioButton* Opt_FTPAutomatic[3] = {};
    QPushButton* Cmd_BuildWeb = nullptr;
    QPushButton* Cmd_ShowOutput = nullptr;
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
    QPushButton* Cmd_Help = nullptr;
    QLabel* Lbl_Dirty = nullptr;
    QLabel* lbl_Status = nullptr;
    QProgressBar* bar_Status = nullptr;

    // Section and item editing beside the set's controls (frm_export_items.cpp).
    QLabel* Lbl_ColumnHeaders = nullptr;
    QComboBox* Cmb_AvailableFields = nullptr;
    std::array<QLabel*, 2> Lbl_Source{};
    QLabel* Lbl_Font = nullptr;
    QPushButton* Cmd_GetColour = nullptr;
    QGroupBox* Frame_Graphic = nullptr;
    std::array<QPushButton*, 4> Cmd_EditCommand{};

    QMenuBar* menuBar = nullptr;
    std::array<QAction*, 11> mnu_File{};
    std::array<QAction*, 7> mnu_RecentFile{};
    std::array<QAction*, 3> mnu_Export{};
    // 0 "&Index", 1 "&Export": both the designer's help page.
    std::array<QAction*, 2> mnu_Help{};

    // --- Season list and site tree (frm_export_sites.cpp)
    QLabel* lbl_CurrentSeason = nullptr;
    QListWidget* Lst_Seasons = nullptr;
    QTreeWidget* TV_Sites = nullptr;
    QPushButton* cmd_DeselectAll = nullptr;
    // The "..." editors of the group, farm and crop lists at 3, 4 and 5.
    std::array<QPushButton*, 6> cmd_EditFGC{};

    // --- Files, fonts, colours and pictures (frm_export_settings.cpp)
    QGroupBox* Frame_Lookup = nullptr;
    QCheckBox* chk_Alter = nullptr;
    QCheckBox* chk_Outer = nullptr;
    QCheckBox* chk_FirstLine = nullptr;
    QLineEdit* Txt_LookupHeaderLines = nullptr;
    std::array<QComboBox*, 4> cmb_Join{};
    std::array<QPushButton*, 3> Cmd_Edit{};
    QPushButton* Cmd_GetFile = nullptr;
    QPushButton* cmd_GetCSSFile = nullptr;
    QPushButton* Cmd_GetFolder = nullptr;
    std::array<QLineEdit*, 2> Txt_EmailHeader{};
    QLineEdit* Txt_EmailSubject = nullptr;
    QPlainTextEdit* Txt_EmailMessage = nullptr;
    QPlainTextEdit* Txt_SMSMessage = nullptr;
    QLineEdit* txt_GoogleMapKey = nullptr;
    QCheckBox* Chk_HandHeld = nullptr;
    QCheckBox* Chk_CanDoTables = nullptr;
    QCheckBox* Chk_EmailHTML = nullptr;
    QCheckBox* Chk_UseCSSFile = nullptr;
    QCheckBox* Chk_RSSAllowHTML = nullptr;
    std::array<QCheckBox*, 2> Chk_FileDateSuffix{};
    // 0 the report's printer font, 1 the web graphs' font, 2 the item's font
    // (Txt_FontName and txt_FontSize are the set's).
    std::array<QPushButton*, 3> cmd_GetFont{};
    std::array<QCheckBox*, 2> Chk_PrinterShading{};
    QCheckBox* Chk_AutomaticColumnWidths = nullptr;
    std::array<QCheckBox*, 6> Chk_ShowGuides{};
    QLabel* lbl_DefaultPrinter = nullptr;
    std::array<QLabel*, 2> Lbl_PageSize{};
    // By the colour's number in the global options; the item's colour is
    // Pic_ItemColour.
    std::array<QPushButton*, 24> Pic_Colour{};
    // 0 "Defaults", 1 "Output".
    std::array<QPushButton*, 2> Cmd_SetDefaults{};
    ExamplePicturesPanel* Examples = nullptr;

    // --- The preview area of a maximised window (frm_export_preview.cpp)
    QWidget* Pic_ViewPort = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QScrollBar* VScroll1 = nullptr;
    // Lays the preview area out for the printer's paper; nothing unless the
    // window is maximised.
    void ConfigureTempPreview();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;
    // The wheel over the previewed page turns its bars.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* SectionsTab();
    QWidget* OrderFrame(QWidget* tab);
    QWidget* RecordSourceFrame(QWidget* tab);
    QWidget* SitesTab();
    QWidget* TextTab();
    QWidget* WebTab();
    QWidget* PrinterTab();
    void BuildMenu();
    void Connect();
    void ConnectSectionsTab();
    void ConnectSitesTab();
    void ConnectTextTab();
    void ConnectWebTab();
    void ConnectPrinterTab();
    void ShowItems();
    void ShowFinalURL();
    void DrawPage();
    void FileMenu(int index);
    // Section and item editing (frm_export_items.cpp).
    QWidget* ItemsPanel(QWidget* tab);
    void MakeSectionControls(QWidget* panel);
    void MakeItemControls(QWidget* panel);
    QGridLayout* SectionGrid(QWidget* panel);
    QGroupBox* ItemFrame(QWidget* panel);
    QGroupBox* ItemWebFrame(QGroupBox* item);
    void BindEditing();
    void ConnectEditing();
    void FillItemLists();
    void ApplyStates(const std::vector<ControlState>& states);
    void ShowDirty();
    std::vector<std::unique_ptr<IListControl>> lists_;
    std::vector<std::unique_ptr<ITextControl>> texts_;
    std::vector<std::unique_ptr<ICheckControl>> checks_;
    std::unique_ptr<IOptionGroup> graphicGroup_;

    // Season list and site tree.
    void AddSeasonList(QVBoxLayout* frame);
    void AddSiteTree(QGridLayout* frame);
    void WireSiteMarks();
    void ConnectSiteMarks();
    // Files, fonts, colours and pictures.
    QWidget* LookupFrame(QWidget* tab);
    QWidget* WebSettingsColumn(QWidget* tab);
    QWidget* PrinterSettingsColumn(QWidget* tab);
    QWidget* ColoursTab();
    QWidget* PicturesTab();
    void ConnectSettings();
    void ShowSettings();
    void LoadLookupCombos();
    void ShowColour(int box);
    // The preview area.
    void BuildPreviewArea(QVBoxLayout* layout);
    void PreviewInWindow();
    void ScrollPreview();

    std::unique_ptr<ExportLogic> logic_;
    bool activated_ = false;
    // The controls' wrappers the season register fills.
    std::shared_ptr<SiteMarkControls> siteMarks_;
    // The preview page shown in the window; 0 before the first.
    int previewPage_ = 0;
};

// Shows the window modally, opening the definition when one is named.
void ShowExportWindow(QWidget* parent, const std::string& definitionFile);

}  // namespace terva
