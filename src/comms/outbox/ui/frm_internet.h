#pragma once
// "Internet": the outbox window over the program's InternetOutbox. One
// instance, shown modally; "&Close" hides it with its queues, the close box
// unloads it and the queues go.
#include <QDialog>
#include <array>
#include <map>
#include <memory>
#include <string>

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class InternetOutbox;
class QtComboBox;

class Frm_Internet : public QDialog {
    Q_OBJECT
public:
    explicit Frm_Internet(QWidget* parent = nullptr);
    ~Frm_Internet() override;

    // Becoming the active window: sizes, log lists and the automatic run.
    void Activate();
    InternetOutbox& Logic() { return logic_; }
    // The settings model to the controls: a window shown again takes what
    // producers handed over while it was hidden.
    void PushSettings();

    QTabWidget* SSTab1 = nullptr;
    QTreeWidget* ListView_FilesToSend = nullptr;
    QTreeWidget* ListView_Emails = nullptr;
    QTreeWidget* ListView_SMS = nullptr;
    QLabel* Lbl_FileCount = nullptr;
    QLabel* Lbl_EmailCount = nullptr;
    QLabel* Lbl_SMSCount = nullptr;
    QLabel* Lbl_Status = nullptr;
    QLabel* Lbl_FTPConnected = nullptr;
    std::array<QLabel*, 2> Lbl_FtpConnection{};
    std::array<QLabel*, 2> Lbl_SMSCharacterCount{};
    std::map<int, QPushButton*> Cmd_DoIt, Cmd_DoFile, Cmd_DoEmail, Cmd_DoSMS, Cmd_DoFTP, Cmd_Save, Cmd_Test;
    std::array<QComboBox*, 2> Cmb_Farm{};
    QLineEdit* Txt_EmailTo = nullptr;
    QLineEdit* Txt_EmailSubject = nullptr;
    QPlainTextEdit* txt_EmailBody = nullptr;
    QLineEdit* txt_SMSNumber = nullptr;
    QPlainTextEdit* Txt_SMSMessage = nullptr;
    QComboBox* Cmb_FTPService = nullptr;
    QComboBox* Cmb_SMTPPort = nullptr;
    QComboBox* Cmb_UseSSL = nullptr;
    QComboBox* Cmb_SMSProvider = nullptr;
    std::array<QComboBox*, 4> Cmb_LogFile{};
    QLineEdit* Txt_LocalDataRoot = nullptr;
    QLabel* lbl_WebDataRoot = nullptr;
    QLabel* lbl_CSSFile = nullptr;
    std::map<std::string, QLineEdit*> texts;   // settings boxes by name
    std::map<std::string, QCheckBox*> checks;  // check boxes by name
    std::array<QLineEdit*, 2> Txt_Test{};
    std::array<QCheckBox*, 2> Chk_ShowPassword{};
    QButtonGroup* opt_SMTPSendMode = nullptr;
    QButtonGroup* Opt_ArchiveChange = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QWidget* BuildFilesTab();
    QWidget* BuildEmailTab();
    QWidget* BuildSmsTab();
    QWidget* BuildSettingsTab();
    QGroupBox* BuildMailFrame(QWidget* page);
    QGroupBox* BuildFilesFrame(QWidget* page);
    QGroupBox* BuildSiteFrame(QWidget* page);
    QGroupBox* BuildSmsFrame(QWidget* page);
    QLineEdit* SettingText(QWidget* parent, const char* name);
    QCheckBox* SettingCheck(QWidget* parent, const char* name, int tag, int index = -1);
    QWidget* BuildOptionsTab();
    void Wire();
    // Controls to the settings model and back.
    void PullSettings();
    // The model to the window: lists, counts, edit fields, buttons.
    void Refresh();
    void RefreshLists();
    void RefreshLogFiles();
    void ShowCounters();
    // Runs a command of the model with the controls' values read first.
    template <class F>
    void Run(F&& command);
    void Unload();

    InternetOutbox& logic_;
    std::unique_ptr<QtComboBox> farms_[2];
    std::unique_ptr<QtComboBox> logLists_[4];
    bool filling_ = false;
    bool pumping_ = false;
    bool unloaded_ = false;
};

// Shows the one window modally over the parent; returns when it is hidden or
// closed.
void ShowInternetWindow(QWidget* parent);
// The window while it is loaded; null otherwise.
Frm_Internet* LoadedInternetWindow();
// The main window's part: the "Frm_Internet" opener and the producers' show.
void RegisterInternetWindow(QWidget* mainWindow);
void UnregisterInternetWindow();

}  // namespace terva
