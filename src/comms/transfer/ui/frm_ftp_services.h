#pragma once
// "File Transfer Services": the named transfer services, edited, tried and
// browsed. One instance, shown modally; Ok hides it, the close box unloads it.
#include <QDialog>
#include <array>
#include <functional>
#include <map>
#include <memory>

#include "comms/transfer/ftp_services_editor.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class CFtp;
class QtComboBox;
class QtListBox;
class QtListView;
class QtPictureBox;

class frm_FTPServices : public QDialog, private IFtpServicesView {
    Q_OBJECT
public:
    explicit frm_FTPServices(CFtp& ftp, QWidget* parent = nullptr);
    ~frm_FTPServices() override;

    // Status texts of the transfer object.
    void Status(std::string_view text);
    void Activate();
    FtpServicesLogic& Logic() { return *logic_; }

    QListWidget* Lst_Services = nullptr;
    std::array<QLineEdit*, 7> Txt_Service{};  // 0 to 6; the notes are Txt_Notes
    QPlainTextEdit* Txt_Notes = nullptr;      // Txt_Service(7)
    QLabel* Lbl_Service1 = nullptr;
    QPushButton* Cmd_GetFolder = nullptr;
    QPushButton* Cmd_UseCurrentFolder = nullptr;
    QComboBox* Cmb_Protocol = nullptr;
    QCheckBox* Chk_Anonymous = nullptr;
    QCheckBox* Chk_LowerCase = nullptr;
    QCheckBox* Chk_LogFilesSent = nullptr;
    QCheckBox* Chk_ZipFiles = nullptr;
    QTreeWidget* ListView_RemoteFiles = nullptr;
    QLabel* Lbl_FTPConnected = nullptr;
    QtPictureBox* Pic_Progress = nullptr;
    std::map<int, QPushButton*> Cmd_Doit;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QGridLayout* BuildServiceFields();
    void BuildCommands();
    QHBoxLayout* BuildRemoteBrowser();
    void WireLogic(CFtp& ftp);
    void ConnectControls();
    CFtp* ftp_ = nullptr;
    std::function<void()> previousPump_;
    // The view the logic works through.
    std::string ServiceText(int index) const override;
    void SetServiceText(int index, std::string_view text) override;
    int CheckValue(std::string_view name) const override;
    void SetCheckValue(std::string_view name, int value) override;
    void SetEnabled(const FtpControl& control, bool on) override;
    void SetVisible(const FtpControl& control, bool on) override;
    void SetCaption(const FtpControl& control, std::string_view caption) override;
    void SetConnectedLabel(std::string_view caption, std::uint32_t colour) override;
    void SelectName() override;
    void Hide() override;
    std::intptr_t Handle() const override;
    IListControl& Services() override;
    IListControl& Protocols() override;
    IListViewControl& RemoteFiles() override;
    IPictureBox* ProgressBox() override;

    QWidget* Control(const FtpControl& control) const;
    QCheckBox* Check(std::string_view name) const;

    std::unique_ptr<QtListBox> services_;
    std::unique_ptr<QtComboBox> protocols_;
    std::unique_ptr<QtListView> files_;
    // Last: it goes first, while the controls it detaches still stand.
    std::unique_ptr<FtpServicesLogic> logic_;
};

// Shows the one editor modally over the parent; returns when it is hidden
// (Ok) or closed.
void ShowFtpServices(QWidget* parent);
// The editor while it is loaded; null otherwise.
frm_FTPServices* LoadedFtpServices();

}  // namespace terva
