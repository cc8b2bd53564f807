#pragma once
// "Post Readings": choose a season and a post file and post it, pausing,
// skipping or cancelling at each site; convert Diviner and TRASE files into
// post files. Shown modally from the Probe menu and after a logger upload.
#include <QDialog>
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "intake/posting/posting_options.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class IListControl;
class PostReadingsLogic;
class QtComboBox;
class QtListBox;
class QtTextControl;
class QtFormattedTextBoxLink;

class frm_PostReadingsFile : public QDialog {
    Q_OBJECT
public:
    explicit frm_PostReadingsFile(QWidget* parent = nullptr);
    ~frm_PostReadingsFile() override;

    void Activate();
    PostReadingsLogic& Logic() { return *logic_; }
    // Selects a post file of the current folder by name (after an upload).
    void SelectPostFile(const QString& name);

    QTabWidget* SSTab1 = nullptr;
    QComboBox* cmb_PostYear = nullptr;
    QListWidget* Lst_Sites = nullptr;
    QLabel* lbl_SiteName = nullptr;
    QComboBox* Cmb_CurrentPostFolder = nullptr;
    QComboBox* Cmb_PostFile = nullptr;
    std::array<QLineEdit*, 11> txt_Edit{};
    QPushButton* cmd_now = nullptr;
    QCheckBox* chk_pause = nullptr;
    QCheckBox* Chk_Sort = nullptr;
    QCheckBox* chk_ChangeID = nullptr;
    QCheckBox* Chk_CloseAfterPosting = nullptr;
    std::array<QCheckBox*, 2> Chk_Post{};
    std::array<QLabel*, 3> Lbl_Mode{};
    QLabel* Lbl_Debugstatus = nullptr;
    QLabel* lbl_Status = nullptr;
    std::array<QPushButton*, 10> cmd_doit{};
    QComboBox* Cmb_DRType = nullptr;
    QPushButton* cmd_EditPostFile = nullptr;
    std::array<QPushButton*, 2> Cmd_GetPostFolder{};
    // The file boxes by index (6 output, 7 audit, 8 reject, 9 trace, 11
    // Diviner upload program), each with "..." and most with "Edit".
    std::array<QLineEdit*, 12> Txt_File{};
    std::array<QPushButton*, 12> Cmd_GetFile{};
    std::array<QPushButton*, 12> cmd_EditFile{};
    // "Edit" and "New" beside the lookup combos 0 (alter), 1 (TRASE), 2 (Diviner).
    std::array<QPushButton*, 3> cmd_EditLookupFile{};
    std::array<QPushButton*, 3> cmd_NewLookupFile{};
    // Options
    QLabel* Lbl_PostFileFolder = nullptr;
    QCheckBox* chk_NewFileName = nullptr;
    QComboBox* Cmb_PostFileFormat = nullptr;
    QLineEdit* txt_PostFile = nullptr;
    QComboBox* Cmb_DateFormat = nullptr;
    QCheckBox* Chk_IncrementPostTime = nullptr;
    QButtonGroup* opt_average = nullptr;
    QButtonGroup* opt_totalkey = nullptr;
    QCheckBox* chk_TubeAtk1 = nullptr;
    QButtonGroup* opt_Bot2Top = nullptr;
    QCheckBox* chk_PostStandardCount = nullptr;
    QCheckBox* Chk_StripLineNumbers = nullptr;
    QCheckBox* Chk_ReformatDate = nullptr;
    QCheckBox* chk_IBISTube2K1 = nullptr;
    QCheckBox* Chk_PostNumberOfTubes = nullptr;
    QComboBox* Cmb_Keydatas = nullptr;
    std::array<QCheckBox*, 4> Chk_CreateGroup{};
    // Audit
    QCheckBox* chk_audit = nullptr;
    QButtonGroup* opt_AuditFileName = nullptr;
    // Alter && Sort
    QComboBox* Cmb_LookupFile0 = nullptr;
    // The lookup file's columns, "Their ID in field: " and "Our ID in field: ".
    std::array<QLineEdit*, 2> txt_column{};
    QCheckBox* Chk_LookupFieldNames = nullptr;
    QCheckBox* chk_Ascending = nullptr;
    QCheckBox* chk_Outer = nullptr;
    // Post Gain Options
    QPushButton* Cmd_Update = nullptr;
    QCheckBox* Chk_AutoZ = nullptr;
    QButtonGroup* opt_AutomaticPostGain = nullptr;
    QCheckBox* chk_AutomaticPause = nullptr;
    QCheckBox* chk_Estimate = nullptr;
    QCheckBox* Chk_SQLMethod = nullptr;
    QCheckBox* Chk_SameColumn = nullptr;
    QButtonGroup* opt_IrriType = nullptr;
    QButtonGroup* opt_units = nullptr;
    // Diviner
    QLineEdit* Txt_Folder2 = nullptr;
    QPushButton* Cmd_GetFolder2 = nullptr;
    QListWidget* Lst_Files2 = nullptr;
    QPushButton* cmd_EditFileList2 = nullptr;
    QPushButton* cmd_DeleteFileList2 = nullptr;
    QLineEdit* Txt_Extension2 = nullptr;
    QLineEdit* txt_SerialNumber2 = nullptr;
    QCheckBox* Chk_DoLookup2 = nullptr;
    QComboBox* Cmb_LookupFile2 = nullptr;
    QComboBox* Cmb_SortBy2 = nullptr;
    QLineEdit* Txt_LastPostDate = nullptr;
    std::array<QPushButton*, 2> Cmd_DoDiviner{};
    // Trase
    QComboBox* Cmb_LookupFile1 = nullptr;
    QButtonGroup* opt_TraseDataFormat = nullptr;
    QButtonGroup* opt_TrasePostTo = nullptr;
    QCheckBox* Chk_CorrectForWaveGuideLength = nullptr;
    QLineEdit* txt_SerialNumber3 = nullptr;
    QPushButton* Cmd_DoTrase = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    // "Post" had the focus when a run disabled it; it takes it back when the
    // run enables it again.
    bool postLostFocus_ = false;
    QWidget* BuildPostTab();
    QWidget* BuildOptionsTab();
    QWidget* BuildAuditTab();
    QWidget* BuildRejectTab();
    QWidget* BuildAlterTab();
    QWidget* BuildGainTab();
    // A file box with its "..." (and "Edit" when asked) in a grid row.
    void AddFileBox(QGridLayout* grid, int row, int index, const char* caption, int tag, bool edit = true);
    // A lookup combo with its "Edit" and "New".
    QLayout* LookupRow(int index, QComboBox* combo);
    // The same in a grid row of file boxes: the combo in the boxes' column,
    // "Edit" and "New" in the columns of their "..." and "Edit".
    void AddLookupRow(QGridLayout* grid, int row, int index, QComboBox* combo);
    void MakeLookupButtons(int index);
    void LoadLookupCombos();
    QWidget* BuildDivinerTab();
    QWidget* BuildTraseTab();
    void Bind();
    void Connect();
    void ShowOptions();
    void ReadOptions();

    // The boxes that show an option as it is kept.
    std::vector<std::pair<QCheckBox*, bool PostingOptions::*>> checks_;
    std::vector<std::pair<QButtonGroup*, int PostingOptions::*>> groups_;

    std::unique_ptr<PostReadingsLogic> logic_;
    std::vector<std::unique_ptr<QtTextControl>> texts_;
    std::vector<std::unique_ptr<QtComboBox>> combos_;
    std::vector<IListControl*> lookupCombos_;
    std::unique_ptr<QtListBox> sites_;
    std::unique_ptr<QtListBox> divinerFiles_;
    bool hiding_ = false;
    bool showing_ = false;
};

// Shows the one window modally; a later call while it is shown brings it
// forward.
void ShowPostReadingsWindow(QWidget* parent);
frm_PostReadingsFile* PostReadingsFileWindow();
// Registers the window for the command window (after an upload); null
// clears it.
void RegisterPostReadingsWindow(QWidget* mainWindow);

}  // namespace terva
