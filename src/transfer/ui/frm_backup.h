#pragma once
// "Backup data files": the backup settings, the backup and restore runs and
// their trace. One instance, shown modally; Close hides it, the close box
// unloads it.
#include <QDialog>
#include <array>

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class BackupLogic;
class QtPictureBox;

class Frm_Backup : public QDialog {
    Q_OBJECT
public:
    explicit Frm_Backup(QWidget* parent = nullptr);
    ~Frm_Backup() override;

    BackupLogic& Logic();
    void Activate();

    QTabWidget* SSTab1 = nullptr;
    QLabel* lbl_LastBackup = nullptr;
    std::array<QLineEdit*, 3> txt_File{};
    std::array<QPushButton*, 2> cmd_file{};
    QLabel* Lbl_ZipFile = nullptr;
    std::array<QCheckBox*, 4> Chk_IncludeOthers{};  // 1 to 3
    QCheckBox* Chk_IncludeDate = nullptr;
    std::array<QRadioButton*, 3> Opt_Destination{};
    // The copy and restore folders: chosen with "..." or typed.
    std::array<QLineEdit*, 2> lbl_Destination{};
    std::array<QPushButton*, 2> cmd_Folder{};
    QLineEdit* txt_RemoteFolder = nullptr;
    QLabel* lbl_RemoteFileName = nullptr;
    QLabel* Lbl_FTPConnected = nullptr;
    std::array<QRadioButton*, 2> opt_From{};
    std::array<QRadioButton*, 3> Opt_Backup{};
    QLineEdit* Txt_BackupInterval = nullptr;
    QCheckBox* Chk_CompactDatabase = nullptr;
    QComboBox* Cmb_FTPService = nullptr;
    QPushButton* Cmd_NewService = nullptr;
    QLineEdit* Txt_NotificationEmail = nullptr;
    QCheckBox* Chk_SendNotificationEmail = nullptr;
    QPushButton* Cmd_SendEmail = nullptr;
    QCheckBox* Chk_TraceStatus = nullptr;
    QCheckBox* Chk_TraceDetail = nullptr;
    QListWidget* Lst_Trace = nullptr;
    QtPictureBox* Pic_Status = nullptr;
    std::array<QPushButton*, 4> Cmd_DoIt{};

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QWidget* BuildBackupTab();
    QGroupBox* BuildCopyFrame();
    QWidget* BuildRestoreTab();
    QWidget* BuildOptionsTab();
    QWidget* BuildTraceTab();
    void BuildStatusAndCommands();
    void WireLogic();
    void ConnectControls();
    // The logic's fields into the widgets, and the user's edits back.
    void Show();
    void Take();
    void Unload();
    bool filling_ = false;
    QButtonGroup* destination_ = nullptr;
    QButtonGroup* from_ = nullptr;
    QButtonGroup* backup_ = nullptr;
};

// Shows the backup window modally (made on first use).
void ShowBackupWindow(QWidget* parent);
Frm_Backup* LoadedBackupWindow();

}  // namespace terva
