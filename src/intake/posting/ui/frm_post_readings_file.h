#pragma once
// "Post Readings": choose a season and a post file and post it, pausing,
// skipping or cancelling at each site; convert Diviner and TRASE files into
// post files. Shown modally from the Probe menu and after a logger upload.
#include <QDialog>
#include <array>
#include <memory>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace terva {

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
    // Options
    QLabel* Lbl_PostFileFolder = nullptr;
    QCheckBox* chk_NewFileName = nullptr;
    QComboBox* Cmb_PostFileFormat = nullptr;
    QComboBox* Cmb_DateFormat = nullptr;
    // Alter && Sort
    QLineEdit* Txt_File6 = nullptr;
    QComboBox* Cmb_LookupFile0 = nullptr;
    QCheckBox* chk_Ascending = nullptr;
    // Diviner
    QLineEdit* Txt_Folder2 = nullptr;
    QListWidget* Lst_Files2 = nullptr;
    QPushButton* cmd_EditFileList2 = nullptr;
    QPushButton* cmd_DeleteFileList2 = nullptr;
    QLineEdit* Txt_Extension2 = nullptr;
    QLineEdit* txt_SerialNumber2 = nullptr;
    QCheckBox* Chk_DoLookup2 = nullptr;
    QComboBox* Cmb_LookupFile2 = nullptr;
    QComboBox* Cmb_SortBy2 = nullptr;
    QLineEdit* Txt_LastPostDate = nullptr;
    QLineEdit* Txt_File11 = nullptr;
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
    QWidget* BuildPostTab();
    QWidget* BuildOptionsTab();
    QWidget* BuildAlterTab();
    QWidget* BuildDivinerTab();
    QWidget* BuildTraseTab();
    void Bind();
    void Connect();
    void ShowOptions();
    void ReadOptions();

    std::unique_ptr<PostReadingsLogic> logic_;
    std::vector<std::unique_ptr<QtTextControl>> texts_;
    std::vector<std::unique_ptr<QtComboBox>> combos_;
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
