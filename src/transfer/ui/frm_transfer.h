#pragma once
// "Transfer files": transfer lists in a grid of get, send and zip flags,
// the run that moves them, the remote folder and the options of the
// automatic transfer. One instance, shown modally; Close and Cancel hide
// it, the close box unloads it.
#include <QDialog>
#include <array>
#include <map>
#include <memory>

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class QtListView;
class QtPictureBox;
class TransferLogic;

class frm_Transfer : public QDialog {
    Q_OBJECT
public:
    explicit frm_Transfer(QWidget* parent = nullptr);
    ~frm_Transfer() override;

    TransferLogic& Logic();
    void Activate();
    // Files dropped on the grid, in the order given.
    void DropFiles(const QStringList& files);

    QTabWidget* SSTab1 = nullptr;
    QComboBox* Cmb_Scenario = nullptr;
    QComboBox* Cmb_FTPService = nullptr;
    QPushButton* cmd_EditService = nullptr;
    QLabel* Lbl_InitialFolder = nullptr;
    QLabel* Lbl_FTPConnected = nullptr;
    QTableWidget* MSFlexGrid1 = nullptr;
    QLabel* Lbl_LocalFilename = nullptr;
    QLabel* Lbl_RemoteFilename = nullptr;
    QTreeWidget* ListView_RemoteFiles = nullptr;
    std::map<int, QPushButton*> Cmd_Doit;
    QCheckBox* Chk_GetAtStart = nullptr;
    QCheckBox* Chk_SendAtExit = nullptr;
    QCheckBox* Chk_ConfirmTransfer = nullptr;
    QCheckBox* Chk_GetTFRFile = nullptr;
    QLabel* Lbl_NetworkFolder = nullptr;
    QPushButton* Cmd_GetFolder = nullptr;
    std::array<QCheckBox*, 2> Chk_NotifyEmail{};
    std::array<QLineEdit*, 2> Txt_NotifyEmail{};
    std::array<QPushButton*, 2> Cmd_SendNotifyEmail{};
    std::array<QCheckBox*, 2> Chk_Archive{};
    QCheckBox* Chk_CompactDatabase = nullptr;
    QListWidget* Lst_Trace = nullptr;
    std::array<QPushButton*, 3> Cmd_test{};
    QtPictureBox* Pic_Status = nullptr;
    QtPictureBox* Pic_FTP = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildCommands();
    QWidget* BuildMainTab();
    void BuildFileGrid();
    QWidget* BuildOptionsTab();
    QWidget* BuildTraceTab();
    void BuildStatusAndCommands();
    void WireLogic();
    void ConnectControls();
    void Show();
    void Take();
    void FillGrid();
    void Unload();
    bool filling_ = false;
    std::unique_ptr<QtListView> remote_;
};

void ShowTransferWindow(QWidget* parent);
frm_Transfer* LoadedTransferWindow();

}  // namespace terva
