#pragma once
// The outbox: what the "Internet" window keeps and does without the window.
// Three queues (web files to upload, e-mails and SMS messages to growers)
// that live only while the outbox is loaded, their send runs through the one
// transfer object and the window's two senders, the automatic run that a
// producer arms, and the table that enables and relabels the window's
// buttons. The window answers through the std::function members.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comms/outbox/web_settings.h"
#include "runtime/system/run_hold.h"

namespace terva {

class CSendEmail;
class CSMS;
class CFtp;

struct OutboxFileRow {
    std::string name;         // relative to the local web folder, "/" separators
    std::string size = "-";   // as shown
    std::string date = "-";   // "d mmm yyyy HH:MM"
    std::string bytes = "-";  // 13 digits, hidden column
    bool selected = false;
};

struct OutboxEmailRow {
    std::string grower{}, site{}, to{}, subject{}, message{}, growerId{}, siteId{};
    bool selected = false;
};

struct OutboxSmsRow {
    std::string grower, site, message, number, growerId, siteId;
    bool selected = false;
};

// A button's look as the enabling table leaves it.
struct OutboxControlState {
    bool enabled = true;
    std::string caption;  // "" keeps the window's own caption
};

// What the outbox needs to know of a grower (farms table).
struct OutboxGrower {
    std::string name, email, mobile;
};

// One rule of the enabling table: the control's key ("Cmd_DoFile(0)"), the
// language text of its caption when it relabels (0 when it does not), the
// run state during which it shows the stop caption and whether it is on.
struct OutboxRule {
    const char* control;
    int tag;
    std::function<bool(const class InternetOutbox&)> relabelled;
    std::function<bool(const class InternetOutbox&)> enabled;
};

// The master list of the site's standard files: lines without "<", names
// that stay inside the web folder; the refused ones are given back.
std::vector<std::string> ReadMasterList(std::string_view text, std::vector<std::string>* refused = nullptr);
// A queued or listed name that would leave its root: empty, "..", absolute,
// a drive or a share. Such a name is never read, written nor sent.
bool LeavesWebRoot(std::string_view name);

class InternetOutbox {
public:
    // Run states.
    enum State : std::int16_t {
        Idle = 0,
        SendingAllFiles = 2,
        SendingSelectedFiles = 3,
        SendingAllEmails = 4,
        SendingSelectedEmails = 5,
        SendingAllSms = 6,
        SendingSelectedSms = 7,
        CheckingFolders = 9,
    };

    InternetOutbox();
    ~InternetOutbox();
    InternetOutbox(const InternetOutbox&) = delete;
    InternetOutbox& operator=(const InternetOutbox&) = delete;

    // --- Window answers, each optional ---
    std::function<void()> refresh;  // lists, counts, total line, buttons
    std::function<void(int tab)> showTab;
    std::function<void()> pumpEvents;  // pending input between items
    std::function<void(std::string_view text, int level)> status;
    std::function<void(std::string_view control)> focus;
    std::function<void()> unload;  // the window goes, queues with it
    std::function<void()> hide;
    std::function<void()> showFtpServices;                // the services editor, modally
    std::function<void(std::string_view url)> openPage;   // a web page in the browser
    std::function<void(std::string_view file)> editFile;  // a text file in the editor
    // Where grower and site data come from; default the farms table and the
    // current season's sites.
    std::function<bool(long growerId, OutboxGrower& grower)> findGrower;
    std::function<bool(long growerId, std::string_view field, std::string_view value)> saveGrowerField;
    std::function<std::string(long siteId)> siteName;
    // How the window's senders send; default their own Send and SendSMS.
    std::function<bool(CSendEmail& mail)> sendMail;
    std::function<bool(CSMS& sms, std::string_view number, std::string_view text)> sendSms;

    // --- The settings the window's controls show ---
    WebSettings settings;
    std::string localDataRoot;    // Txt_LocalDataRoot
    std::string webDataRoot;      // lbl_WebDataRoot
    std::string cssFile;          // lbl_CSSFile
    std::int16_t traceEmail = 0;  // Chk_TraceEmail
    bool developerMode = false;

    // --- Edit fields under the lists ---
    std::string emailTo, emailSubject, emailBody;
    std::string smsNumber, smsMessage;
    long emailGrower = -1, smsGrower = -1;  // Cmb_Farm(0), (1): -1 none
    int smsCaret = 0;

    // --- Life ---
    void Load();
    void Activate();
    // The close box: false keeps the window (a run is cancelled instead).
    bool QueryUnload();
    // "&Close": saves, disconnects, hides; the queues stay.
    void Close();
    bool Loaded() const { return loaded_; }

    // --- The interface of producers ---
    void AddFile(std::string_view name);
    int FileCount() const;
    void DoSendFiles() { autoSendFiles_ = true; }
    bool AutoSendFiles() const { return autoSendFiles_; }
    void AddEmail(long growerId, long siteId, std::string_view subject, std::string_view body);
    void AddSMS(long growerId, long siteId, std::string_view text);
    void SetUserCancel(bool cancel);

    // --- Commands ---
    bool DoEverything();
    // Cmd_DoIt: 0 "&Close", 1 "Send all", 2 "&Help".
    void Cmd_DoIt(int index);
    bool DoFileCommand(int command);
    bool DoEmail(int command);
    bool DoSMSCommand(int command);
    void CancelSending();
    void Connect(bool connect);  // Cmd_DoFTP
    void ServiceChosen();        // Cmb_FTPService click
    void EditServices();         // the "edit" button
    void SendTest(int index);    // 0 e-mail, 1 SMS
    void GetEmailMobile(int index, long growerId);
    void SaveEmailMobile(int index);
    void ProviderPage();
    void RefreshLogFileNames();
    void ViewLogFile(int index, std::string_view file);
    void ArchiveOptionChanged();

    // --- Queue procedures ---
    bool SendFileAndDelete(int row);  // from 1
    bool CheckRemoteFolders();
    bool CheckSpecialRemoteFiles(bool showSummary);
    void FixFilesSizes();
    void FixFileSize(OutboxFileRow& row) const;
    // Looks the destination up again and shows the total line.
    void CalculateTotalBytes();
    bool ConfigureFTP(bool connect);
    void AddFilesDialog();
    bool SendEmailAndDelete(int row);
    bool SendSMSAndDelete(int row);
    void LoadEmailRecord(int row);
    void LoadSMSRecord(int row);
    void ClearEmailFields();
    void ClearSMSFields();
    void EmailFieldsChanged();
    void SMSFieldsChanged();
    // Selection of a list by the user: 0 files, 1 e-mails, 2 SMS.
    // Rows from 1. False while a send or a check runs: the run goes through
    // the rows chosen when it started, so a click then chooses nothing.
    bool SelectRows(int list, const std::vector<int>& rows);
    void ListClicked(int list);

    // --- What the window shows ---
    std::vector<OutboxFileRow>& Files() { return files_; }
    std::vector<OutboxEmailRow>& Emails() { return emails_; }
    std::vector<OutboxSmsRow>& Sms() { return sms_; }
    const std::vector<OutboxFileRow>& Files() const { return files_; }
    const std::vector<OutboxEmailRow>& Emails() const { return emails_; }
    const std::vector<OutboxSmsRow>& Sms() const { return sms_; }
    // Counted over the rows as they are at each call: the rows are handed
    // out for changing, and a total kept beside them could go stale.
    std::string TotalLine() const;
    const std::string& StatusText() const { return statusText_; }
    std::string LocalFullPath(std::string_view name) const;
    std::string RemotePath(std::string_view name) const;
    static std::string FolderOf(std::string_view name);
    static std::string SizeText(double bytes);
    static std::string FailedText(int failed);
    // The two SMS counters and whether each is over the 160 characters.
    int SmsCharacterCount() const;
    static bool OverSmsLength(int count) { return count > 160; }
    std::vector<std::string> LogFileNames() const;

    // --- State and the enabling table ---
    std::int16_t CommandState() const { return commandState_; }
    bool StopRequested() const { return stopRequested_; }
    bool EmailEdited() const { return emailEdited_; }
    bool SMSEdited() const { return smsEdited_; }
    bool BackFromOtherForm() const { return backFromOtherForm_; }
    bool StateAllows(std::int16_t state) const { return commandState_ == 0 || commandState_ == state; }
    bool FTPServiceReady() const { return !settings.ftpService.empty(); }
    bool EmailSettingsReady() const;
    bool SMSSettingsReady() const;
    static int SelectedCount(const auto& rows) {
        int n = 0;
        for (const auto& r : rows) n += r.selected ? 1 : 0;
        return n;
    }
    static const std::vector<OutboxRule>& Rules();
    void EnableControls();
    const std::map<std::string, OutboxControlState>& Controls() const { return controls_; }
    const OutboxControlState& Control(const std::string& key) const;
    // The services the window lists.
    std::vector<std::string> ServiceNames() const;

    CSendEmail& Mail();
    CSMS& SmsSender();
    CFtp& Transfer() const;

private:
    bool ErrorIn(std::string_view procedure);
    void Trace(std::string_view text, int lineType) const;
    void Status(std::string_view text, int level);
    bool ConfirmIfRequired(std::string_view text);
    bool Ask(std::string_view text);
    int Message(std::string_view text, int buttons = 0);
    void Changed();
    template <class Rows>
    static void RemoveSelected(Rows& rows) {
        std::erase_if(rows, [](const auto& r) { return r.selected; });
    }
    bool SendFiles(int command);
    // A send lets events through: it holds the program's one run, the
    // steps of "send everything" under that run's hold. False when another
    // window's run holds it.
    bool HoldSending(std::optional<RunHold>& hold);
    // What differs between the e-mail and the SMS queue in their commands
    // and send runs.
    struct MessageQueue;
    template <class Rows>
    bool QueueCommand(Rows& rows, const MessageQueue& queue, int command);
    template <class Rows>
    bool SendQueueRun(Rows& rows, const MessageQueue& queue, int command);
    MessageQueue EmailQueue();
    MessageQueue SmsQueue();
    bool Download(const std::string& url, const std::string& local, std::string& error);
    void SaveSettings();

    std::vector<OutboxFileRow> files_;
    std::vector<OutboxEmailRow> emails_;
    std::vector<OutboxSmsRow> sms_;
    std::map<std::string, OutboxControlState> controls_;
    // Each rule's state in controls_, in the rules' order, found once for
    // the controls_ it points into: the rules run at every file queued.
    std::vector<OutboxControlState*> ruleStates_;
    const void* ruleStatesOf_ = nullptr;
    std::string destination_;
    bool runFailed_ = false;
    std::string statusText_;
    std::int16_t commandState_ = 0;
    bool stopRequested_ = false;
    bool loading_ = false;
    bool loaded_ = false;
    bool autoSendFiles_ = false;
    bool automatic_ = false;
    bool backFromOtherForm_ = false;
    bool emailEdited_ = false;
    bool smsEdited_ = false;
    int filesSent_ = 0;
    std::unique_ptr<CSendEmail> mail_;
    std::unique_ptr<CSMS> smsSender_;
};

}  // namespace terva
