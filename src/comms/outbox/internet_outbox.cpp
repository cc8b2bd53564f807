// The outbox's life, its commands outside the queues, the enabling table
// and the settings tabs' handlers.
#include "comms/outbox/internet_outbox.h"

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/bool_text.h"
#include "base/text/split_text.h"
#include "base/text/trim_text.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "comms/messages/send_email.h"
#include "comms/messages/sms.h"
#include "comms/outbox/web_settings.h"
#include "comms/transfer/cftp.h"
#include "editors/farms/frm_farms.h"
#include "runtime/controls/choosers.h"
#include "runtime/files/file_ops.h"
#include "runtime/language/language.h"
#include "runtime/system/shell.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"

namespace terva {

namespace {

bool DefaultFindGrower(long id, OutboxGrower& grower) {
    frm_Farms& farms = Farms();
    if (!farms.FindID(id)) return false;
    grower.name = farms.GetFieldS("FarmName");
    grower.email = farms.GetFieldS("Email");
    grower.mobile = farms.GetFieldS("Mobile");
    return true;
}

bool DefaultSaveGrowerField(long id, std::string_view field, std::string_view value) {
    frm_Farms& farms = Farms();
    return farms.FindID(id) && farms.SaveFieldS(field, value);
}

// The site by its own ID; the current site is found again afterwards.
std::string DefaultSiteName(long siteId) {
    CSites& sites = Seasons().Sites();
    const long current = sites.CurrentRID();
    std::string name;
    if (sites.FindRID(siteId, false)) name = sites.RName();
    if (current != 0 && current != siteId) sites.FindRID(current, false);
    return name;
}

}  // namespace

InternetOutbox::InternetOutbox()
    : findGrower(DefaultFindGrower),
      saveGrowerField(DefaultSaveGrowerField),
      siteName(DefaultSiteName),
      sendMail([](CSendEmail& mail) { return mail.Send(); }),
      sendSms([](CSMS& sms, std::string_view number, std::string_view text) { return sms.SendSMS(number, text); }) {
    openPage = [](std::string_view url) {
        // Only a web page: the gateway's name comes from our own table.
        if (url.starts_with("http://") || url.starts_with("https://")) MyShell3({"xdg-open", std::string(url)});
    };
    editFile = [](std::string_view file) { ShellEdit(file); };
}

InternetOutbox::~InternetOutbox() = default;

CSendEmail& InternetOutbox::Mail() {
    if (!mail_) {
        mail_ = std::make_unique<CSendEmail>();
        // The run says why a send failed in its one box.
        mail_->CallerTellsFailure = true;
    }
    return *mail_;
}

CSMS& InternetOutbox::SmsSender() {
    if (!smsSender_) smsSender_ = std::make_unique<CSMS>();
    return *smsSender_;
}

CFtp& InternetOutbox::Transfer() const { return Ftp(); }

void InternetOutbox::Trace(std::string_view text, int lineType) const {
    if (loaded_) ProcedureTraceL(TraceWeb, "FInternet", lineType, text);
}

// An unexpected failure: the run ends, the buttons come back, the report
// names the procedure.
bool InternetOutbox::ErrorIn(std::string_view procedure) {
    commandState_ = Idle;
    try {
        EnableControls();
    } catch (...) {
        // The error below is the one to report; buttons that stay off add nothing.
    }
    ErrorReport("FInternet:" + std::string(procedure));
    return false;
}

void InternetOutbox::Status(std::string_view text, int level) {
    statusText_ = std::string(text);
    Trace(text, TraceDetail2);
    if (status) status(text, level);
}

// Boxes go through the program's message box; the automatic run holds them
// (HeldMessages), so that nothing waits for a user who is not there.
int InternetOutbox::Message(std::string_view text, int buttons) { return MyMsgBox(text, buttons); }

bool InternetOutbox::Ask(std::string_view text) {
    return Message(std::string(text) + " ?", vbYesNo | vbQuestion) == vbYes;
}

bool InternetOutbox::ConfirmIfRequired(std::string_view text) {
    if (settings.ConfirmWithUser == 0) return true;
    return Ask(text);
}

void InternetOutbox::Changed() {
    EnableControls();
    if (refresh) refresh();
}

void InternetOutbox::SaveSettings() {
    if (!ControlsSave(settings)) return;
}

// --- Life ---

void InternetOutbox::Load() {
    Guarded("FInternet:Load", [&] {
        loaded_ = true;
        Trace("Load()", TraceStart);
        loading_ = true;
        ControlsLoad(settings);
        // Until a producer hands its own, the folders are where the web
        // builds write and where every web page goes on the server, and the
        // style sheet is the one the web pages link to.
        if (localDataRoot.empty()) localDataRoot = GetLocalDataRoot();
        if (webDataRoot.empty()) webDataRoot = GetWebDataRoot();
        if (cssFile.empty()) cssFile = GetCSSFile();
        loading_ = false;
        Trace("/Load()", TraceExit);
    });
    loading_ = false;
}

void InternetOutbox::Activate() {
    try {
        Trace("Activate():BackFromOtherForm=" + TrueFalse(backFromOtherForm_), TraceStart);
        if (backFromOtherForm_) {
            Trace("BackFromOtherForm, so do nothing", TraceDetail1);
            backFromOtherForm_ = false;
            Trace("/Activate()", TraceExit);
            return;
        }
        loading_ = true;
        commandState_ = Idle;
        EnableControls();
        FixFilesSizes();
        CalculateTotalBytes();
        loading_ = false;
        Changed();
        if (autoSendFiles_) {
            Trace("Activate(), AutoSendFiles so do automatic", TraceDetail1);
            autoSendFiles_ = false;
            automatic_ = true;
            const bool unattended = Transfer().Unattended;
            Transfer().Unattended = true;
            bool done = false;
            std::vector<std::string> held;
            {
                HeldMessages holding;
                done = DoEverything();
                held = holding.Texts();
            }
            Transfer().Unattended = unattended;
            automatic_ = false;
            commandState_ = Idle;
            if (done) {
                Trace("Activate():AutoSendFiles - finished sending emails so Unload", TraceDetail1);
                if (unload) unload();
                return;
            }
            // The user finds the window open: what stopped the run is on the
            // status line.
            if (!held.empty()) {
                std::string texts;
                for (const std::string& text : held) texts += (texts.empty() ? "" : "; ") + text;
                Status(texts, 4);
            }
            Changed();
        }
        Trace("/Activate()", TraceExit);
    } catch (...) {
        loading_ = false;
        automatic_ = false;
        Transfer().Unattended = false;
        ErrorIn("Activate");
    }
}

bool InternetOutbox::QueryUnload() {
    bool allowed = true;
    Guarded("FInternet:QueryUnload", [&] {
        if (commandState_ != Idle) {
            CancelSending();
            allowed = false;
        }
        SaveSettings();
        if (allowed) Transfer().ClearStatusConnections();
        Transfer().PublicDisconnect();
        if (allowed) loaded_ = false;
    });
    return allowed;
}

void InternetOutbox::Close() {
    Guarded("FInternet:Command0", [&] {
        SaveSettings();
        Transfer().PublicDisconnect();
        if (hide) hide();
    });
}

void InternetOutbox::Cmd_DoIt(int index) {
    switch (index) {
        case 0: Close(); break;
        case 1:
            if (commandState_ != Idle) {
                CancelSending();
            } else {
                DoEverything();
            }
            break;
        default: break;
    }
}

// --- Everything at once ---

bool InternetOutbox::HoldSending(std::optional<RunHold>& hold) {
    if (RunHold::HeldBy(this, "Send")) return true;
    hold.emplace(this, "Send", [this] { CancelSending(); });
    return static_cast<bool>(*hold);
}

bool InternetOutbox::DoEverything() {
    try {
        std::optional<RunHold> hold;
        if (!HoldSending(hold)) return false;
        // A stop asked of an earlier run is over; this run starts clean.
        stopRequested_ = false;
        bool ok = false;
        if (showTab) showTab(0);
        if (DoFileCommand(0)) {
            if (showTab) showTab(1);
            EnableControls();
            if (DoEmail(0)) {
                if (showTab) showTab(2);
                ok = DoSMSCommand(0);
            }
        }
        if (showTab) showTab(0);
        commandState_ = Idle;
        Changed();
        return ok;
    } catch (...) {
        return ErrorIn("DoEverything");
    }
}

void InternetOutbox::CancelSending() {
    stopRequested_ = true;
    Transfer().UserCancel(true);
    Mail().UserCancel = true;
    SmsSender().UserCancel = true;
    Status("Cancel...", 3);
}

void InternetOutbox::SetUserCancel(bool cancel) { Mail().UserCancel = cancel; }

int InternetOutbox::FileCount() const { return static_cast<int>(files_.size() + emails_.size() + sms_.size()); }

// --- The enabling table ---

bool InternetOutbox::EmailSettingsReady() const {
    if (settings.EmailFrom.empty()) return false;
    // The user's own mail program needs no server of ours.
    if (settings.SMTPSendMode != 1 && settings.SMTPServer.empty()) return false;
    if (settings.SMTPAuthentication != 0 && (settings.SMTPUserID.empty() || settings.SMTPPassword.empty()))
        return false;
    return true;
}

bool InternetOutbox::SMSSettingsReady() const {
    return !settings.SMSPassword.empty() && !settings.SMSUserID.empty() && !settings.SMSAPI_ID.empty();
}

const std::vector<OutboxRule>& InternetOutbox::Rules() {
    using O = const InternetOutbox&;
    auto idle = [](O o) { return o.commandState_ == Idle; };
    auto never = [](O) { return false; };
    auto in = [](std::int16_t s) { return [s](O o) { return o.commandState_ == s; }; };
    static const std::vector<OutboxRule> rules = {
        {"Cmd_DoIt(0)", 0, never, idle},
        {"Cmd_DoIt(2)", 0, never, idle},
        {"Cmd_DoIt(1)", 59040, [](O o) { return o.commandState_ != Idle; }, [](O) { return true; }},
        {"Cmd_DoFile(0)", 59003, in(SendingAllFiles),
         [](O o) { return !o.files_.empty() && o.FTPServiceReady() && o.StateAllows(SendingAllFiles); }},
        {"Cmd_DoFile(1)", 59004, in(SendingSelectedFiles),
         [](O o) { return SelectedCount(o.files_) > 0 && o.FTPServiceReady() && o.StateAllows(SendingSelectedFiles); }},
        {"Cmd_DoFile(2)", 0, never, [](O o) { return SelectedCount(o.files_) > 0 && o.commandState_ == Idle; }},
        {"Cmd_DoFile(3)", 0, never, idle},
        {"Cmd_DoFile(4)", 0, never, idle},
        // It fetches over the one connection and queues files: not under a run.
        {"Cmd_DoFile(6)", 0, never, idle},
        {"Cmd_DoFile(5)", 59008, in(CheckingFolders),
         [](O o) { return !o.files_.empty() && o.StateAllows(CheckingFolders); }},
        {"Cmd_DoFTP(1)", 0, never, [](O o) { return o.commandState_ == Idle && o.Transfer().Connected(); }},
        {"Cmd_DoFTP(0)", 0, never, [](O o) { return o.commandState_ == Idle && !o.Transfer().Connected(); }},
        {"Cmd_DoEmail(0)", 59015, in(SendingAllEmails),
         [](O o) { return !o.emails_.empty() && o.EmailSettingsReady() && o.StateAllows(SendingAllEmails); }},
        {"Cmd_DoEmail(1)", 59016, in(SendingSelectedEmails),
         [](O o) {
             return SelectedCount(o.emails_) > 0 && o.EmailSettingsReady() && o.StateAllows(SendingSelectedEmails);
         }},
        {"Cmd_DoEmail(2)", 0, never,
         [](O o) { return o.commandState_ == Idle && SelectedCount(o.emails_) > 0 && o.EmailSettingsReady(); }},
        {"Cmd_DoEmail(3)", 0, never, idle},
        {"Cmd_Save(0)", 0, never, [](O o) { return o.emailGrower >= 1 && o.commandState_ == Idle && o.emailEdited_; }},
        {"Cmd_DoSMS(0)", 59027, in(SendingAllSms),
         [](O o) { return !o.sms_.empty() && o.SMSSettingsReady() && o.StateAllows(SendingAllSms); }},
        {"Cmd_DoSMS(1)", 59028, in(SendingSelectedSms),
         [](O o) { return SelectedCount(o.sms_) > 0 && o.SMSSettingsReady() && o.StateAllows(SendingSelectedSms); }},
        // Rows removed under a send of the selected ones went unsent.
        {"Cmd_DoSMS(2)", 0, never, [](O o) { return SelectedCount(o.sms_) > 0 && o.commandState_ == Idle; }},
        {"Cmd_DoSMS(3)", 0, never, idle},
        {"Cmd_Save(1)", 0, never, [](O o) { return o.smsGrower >= 1 && o.commandState_ == Idle && o.smsEdited_; }},
        {"Txt_SMTPServer", 0, never, [](O o) { return o.commandState_ == Idle && o.settings.SMTPSendMode != 2; }},
        {"Cmb_UseSSL", 0, never, [](O o) { return o.commandState_ == Idle && o.settings.SMTPSendMode != 2; }},
        {"Cmb_SMTPPort", 0, never, [](O o) { return o.commandState_ == Idle && o.settings.SMTPSendMode != 2; }},
        {"txt_EmailFrom", 0, never, idle},
        {"Chk_SMTPAuthentication", 0, never, idle},
        {"Txt_SMTPUserID", 0, never, idle},
        {"Txt_SMTPPassword", 0, never, idle},
        {"chk_EmailHTML", 0, never, idle},
        {"Chk_UseCSSFile", 0, never, idle},
        // A run reads these at each message, and a test saves them under it:
        // a redirection switched off mid-run sent the rest to the growers.
        {"opt_SMTPSendMode(1)", 0, never, idle},
        {"opt_SMTPSendMode(2)", 0, never, idle},
        {"opt_SMTPSendMode(3)", 0, never, idle},
        {"opt_SMTPSendMode(4)", 0, never, idle},
        {"Txt_ReplyTo", 0, never, idle},
        {"Chk_KeepCopies", 0, never, idle},
        {"Chk_ChangeTo", 0, never, idle},
        {"Txt_ChangeToEmail", 0, never, idle},
        {"Cmb_SMSProvider", 0, never, idle},
        {"txt_SMSUserID", 0, never, idle},
        {"txt_SMSPassword", 0, never, idle},
        {"Txt_SMSAPI_ID", 0, never, idle},
        {"Txt_SMSSendNumber", 0, never, idle},
        {"Chk_TraceSMS", 0, never, idle},
        {"Chk_KeepSMSCopies", 0, never, idle},
        {"Chk_ChangeSMSTo", 0, never, idle},
        {"Txt_ChangeToSMS", 0, never, idle},
        {"Txt_CountryPrefix", 0, never, idle},
        {"Txt_InternationalPrefix", 0, never, idle},
        {"Cmd_Test(0)", 0, never, idle},
        {"Cmd_Test(1)", 0, never, idle},
        // The boxes show the message in hand; typed into between two
        // messages, they wrote it over the next one to go.
        {"Txt_EmailTo", 0, never, idle},
        {"Txt_EmailSubject", 0, never, idle},
        {"txt_EmailBody", 0, never, idle},
        {"Cmb_Farm(0)", 0, never, idle},
        {"txt_SMSNumber", 0, never, idle},
        {"Txt_SMSMessage", 0, never, idle},
        {"Cmb_Farm(1)", 0, never, idle},
        // A send goes on with the service and the folder it began with.
        {"Cmb_FTPService", 0, never, idle},
        {"Cmd_FTPService", 0, never, idle},
        {"Txt_LocalDataRoot", 0, never, idle},
    };
    return rules;
}

void InternetOutbox::EnableControls() {
    const std::vector<OutboxRule>& rules = Rules();
    if (ruleStatesOf_ != &controls_ || ruleStates_.size() != rules.size()) {
        ruleStates_.clear();
        for (const OutboxRule& rule : rules) ruleStates_.push_back(&controls_[rule.control]);
        ruleStatesOf_ = &controls_;
    }
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const OutboxRule& rule = rules[i];
        OutboxControlState& state = *ruleStates_[i];
        state.enabled = rule.enabled(*this);
        if (rule.tag != 0) state.caption = GetLanguageText(rule.relabelled(*this) ? 108 : rule.tag);
    }
}

const OutboxControlState& InternetOutbox::Control(const std::string& key) const {
    static const OutboxControlState none;
    const auto found = controls_.find(key);
    return found == controls_.end() ? none : found->second;
}

std::vector<std::string> InternetOutbox::ServiceNames() const {
    std::vector<std::string> names;
    CFtp& ftp = Transfer();
    const int count = ftp.FTPServiceCount();
    for (int i = 1; i <= count; ++i) names.push_back(ftp.FTPServiceName(i));
    return names;
}

// --- The settings tabs ---

void InternetOutbox::SendTest(int index) {
    const std::string kind = index == 0 ? "email" : "sms";
    try {
        SaveSettings();
        Trace("SendTest(" + std::to_string(index) + "):" + kind, TraceStart);
        const std::string& to = index == 0 ? settings.TestEmail : settings.TestSMS;
        if (to.empty()) {
            Message("enter " + kind + " TO address");
        } else {
            Status("sending " + kind + "...", 1);
            const std::string when = FormatDateTime(Now(), "HH:MM ddd, d mmm yyyy");
            if (index == 0) {
                CSendEmail mail;
                mail.CallerTellsFailure = true;
                mail.EmailTo = to;
                mail.EmailSubject = "[TERVA] test email";
                mail.EmailBody = "test email sent at " + when;
                mail.TraceEmail = traceEmail;
                mail.Initialise();
                if (sendMail(mail)) Trace("email sent: " + to, TraceLog);
                Message(mail.EmailMessage());
                Status(mail.EmailMessage(), 1);
            } else {
                CSMS sms;
                if (sendSms(sms, to, "[TERVA] test SMS sent at " + when)) {
                    Message(sms.UserMessage());
                    Status(sms.UserMessage(), 1);
                }
            }
        }
        Trace("/SendTest():index=" + std::to_string(index), TraceExit);
    } catch (...) {
        ErrorIn("SendTest(" + std::to_string(index) + ")");
    }
}

void InternetOutbox::GetEmailMobile(int index, long growerId) {
    if (loading_) return;
    try {
        (index == 0 ? emailGrower : smsGrower) = growerId;
        OutboxGrower grower;
        if (growerId >= 1 && findGrower(growerId, grower)) {
            if (index == 0) {
                if (!grower.email.empty()) {
                    emailTo = grower.email;
                    EmailFieldsChanged();
                    emailEdited_ = false;
                } else {
                    Message("No email");
                }
            } else {
                if (!grower.mobile.empty()) {
                    smsNumber = grower.mobile;
                    SMSFieldsChanged();
                    smsEdited_ = false;
                } else {
                    Message("No mobile");
                }
            }
        }
        Changed();
    } catch (...) {
        ErrorIn("GetEmailMobile");
    }
}

void InternetOutbox::SaveEmailMobile(int index) {
    try {
        const long id = index == 0 ? emailGrower : smsGrower;
        OutboxGrower grower;
        if (id < 1 || !findGrower(id, grower)) {
            Message("Choose a grower to save to");
            if (focus) focus(index == 0 ? "Cmb_Farm(0)" : "Cmb_Farm(1)");
        } else {
            const std::string& value = index == 0 ? emailTo : smsNumber;
            if (value.empty()) {
                Message(index == 0 ? "No email" : "No mobile");
            } else if (Ask("Save " + value + " to grower")) {
                if (saveGrowerField(id, index == 0 ? "email" : "mobile", value))
                    (index == 0 ? emailEdited_ : smsEdited_) = false;
            }
        }
        Changed();
    } catch (...) {
        ErrorIn("SaveEmailMobile");
    }
}

void InternetOutbox::ProviderPage() {
    try {
        if (settings.SMSProvider <= 0) {
            Message("Select a service");
            return;
        }
        const std::string name = CSMS::SMSProviderName(settings.SMSProvider);
        const auto parts = Split(name, '-');
        // The address follows the first dash; an address may hold dashes too.
        if (parts.size() >= 2 && openPage) {
            const std::string page = Trim(std::string_view(name).substr(name.find('-') + 1));
            openPage(page);
        }
    } catch (...) {
        ErrorIn("GetSMSProvidor");
    }
}

std::vector<std::string> InternetOutbox::LogFileNames() const {
    std::vector<std::string> names;
    for (std::int16_t kind = 0; kind < 4; ++kind) names.push_back(ChangeLogName(kind));
    return names;
}

void InternetOutbox::RefreshLogFileNames() {
    if (refresh) refresh();
}

void InternetOutbox::ArchiveOptionChanged() {
    if (loading_) return;
    SaveSettings();
    RefreshLogFileNames();
}

void InternetOutbox::ViewLogFile(int, std::string_view file) {
    try {
        SaveSettings();
        if (editFile && !file.empty()) editFile(SharedFullPath(file));
        loading_ = true;
        ControlsLoad(settings);
        loading_ = false;
        Changed();
    } catch (...) {
        loading_ = false;
        ErrorIn("EditFile");
    }
}

}  // namespace terva
