// The e-mail and SMS queues: queueing by grower and site, the edit fields
// bound to the selected row, and the send runs through the window's senders.
#include <functional>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/text/case_text.h"
#include "comms/messages/send_email.h"
#include "comms/messages/sms.h"
#include "comms/outbox/internet_outbox.h"
#include "comms/transfer/cftp.h"
#include "runtime/controls/progress.h"

namespace terva {

namespace {

long NumberOrZeroL(const std::string& text) {
    try {
        std::size_t used = 0;
        const long n = std::stol(text, &used);
        return used == text.size() ? n : 0;
    } catch (...) {
        return 0;
    }
}

// A display name in double quotes, so that a "," or "<" in it cannot split
// or redirect the address.
std::string QuotedName(std::string_view name) {
    std::string quoted = "\"";
    for (char c : name) {
        if (c == '"' || c == '\\') quoted += '\\';
        if (c != '\r' && c != '\n') quoted += c;
    }
    return quoted + "\"";
}

template <class Rows>
int FirstSelected(const Rows& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].selected) return static_cast<int>(i) + 1;
    return 0;
}

// Whether the edit boxes show row i: the selected row, or the first row,
// shown since it was queued, while none is selected.
template <class Rows>
bool ShownRow(const Rows& rows, std::size_t i) {
    const int selected = FirstSelected(rows);
    return selected == static_cast<int>(i) + 1 || (selected == 0 && i == 0);
}

}  // namespace

void InternetOutbox::AddEmail(long growerId, long siteId, std::string_view subject, std::string_view body) {
    try {
        OutboxGrower grower;
        if (!findGrower(growerId, grower) || grower.email.empty()) return;
        const std::string site = siteId > 0 ? siteName(siteId) : std::string();
        for (std::size_t i = 0; i < emails_.size(); ++i) {
            OutboxEmailRow& row = emails_[i];
            if (NumberOrZeroL(row.growerId) == growerId && NumberOrZeroL(row.siteId) == siteId) {
                row.subject = std::string(subject);
                row.message = std::string(body);
                // The boxes show the message queued now: an edit of the
                // row they showed wrote the one before back over it.
                if (ShownRow(emails_, i)) LoadEmailRecord(static_cast<int>(i) + 1);
                Changed();
                return;
            }
        }
        emails_.push_back({grower.name, site, grower.email, std::string(subject), std::string(body),
                           std::to_string(growerId), std::to_string(siteId)});
        if (emails_.size() == 1) LoadEmailRecord(1);
        Changed();
    } catch (...) {
        loading_ = false;
        ErrorIn("AddEmail");
    }
}

void InternetOutbox::AddSMS(long growerId, long siteId, std::string_view text) {
    try {
        OutboxGrower grower;
        if (!findGrower(growerId, grower) || grower.mobile.empty()) return;
        const std::string site = siteId > 0 ? siteName(siteId) : std::string();
        for (std::size_t i = 0; i < sms_.size(); ++i) {
            OutboxSmsRow& row = sms_[i];
            if (NumberOrZeroL(row.growerId) == growerId && NumberOrZeroL(row.siteId) == siteId) {
                row.message = std::string(text);
                if (ShownRow(sms_, i)) LoadSMSRecord(static_cast<int>(i) + 1);
                Changed();
                return;
            }
        }
        sms_.push_back(
            {grower.name, site, std::string(text), grower.mobile, std::to_string(growerId), std::to_string(siteId)});
        if (sms_.size() == 1) LoadSMSRecord(1);
        Changed();
    } catch (...) {
        loading_ = false;
        ErrorIn("AddSMS");
    }
}

void InternetOutbox::LoadEmailRecord(int row) {
    const std::size_t i = static_cast<std::size_t>(row - 1);
    if (i >= emails_.size()) return;
    loading_ = true;
    emailTo = emails_[i].to;
    emailSubject = emails_[i].subject;
    emailBody = emails_[i].message;
    emailGrower = emails_[i].growerId.empty() ? -1 : NumberOrZeroL(emails_[i].growerId);
    emailEdited_ = false;
    loading_ = false;
    EnableControls();
}

void InternetOutbox::LoadSMSRecord(int row) {
    const std::size_t i = static_cast<std::size_t>(row - 1);
    if (i >= sms_.size()) return;
    loading_ = true;
    smsNumber = sms_[i].number;
    smsMessage = sms_[i].message;
    smsGrower = sms_[i].growerId.empty() ? -1 : NumberOrZeroL(sms_[i].growerId);
    smsEdited_ = false;
    loading_ = false;
}

void InternetOutbox::ClearEmailFields() {
    emailTo.clear();
    emailSubject.clear();
    emailBody.clear();
}

void InternetOutbox::ClearSMSFields() {
    smsNumber.clear();
    smsMessage.clear();
}

void InternetOutbox::EmailFieldsChanged() {
    // A run's rows go as they were queued.
    if (loading_ || commandState_ != Idle) return;
    const int row = FirstSelected(emails_);
    if (row == 0) return;
    OutboxEmailRow& r = emails_[static_cast<std::size_t>(row - 1)];
    r.to = emailTo;
    r.subject = emailSubject;
    r.message = emailBody;
    emailEdited_ = true;
    Changed();
}

void InternetOutbox::SMSFieldsChanged() {
    if (loading_ || commandState_ != Idle) return;
    const int row = FirstSelected(sms_);
    if (row == 0) return;
    OutboxSmsRow& r = sms_[static_cast<std::size_t>(row - 1)];
    r.number = smsNumber;
    r.message = smsMessage;
    smsEdited_ = true;
    Changed();
}

int InternetOutbox::SmsCharacterCount() const {
    // Characters, not bytes: a UTF-8 continuation byte starts none.
    int n = 0;
    for (unsigned char c : smsMessage) n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

bool InternetOutbox::SelectRows(int list, const std::vector<int>& rows) {
    if (commandState_ != Idle) return false;
    auto apply = [&](auto& queue) {
        for (auto& r : queue) r.selected = false;
        for (int row : rows)
            if (row >= 1 && static_cast<std::size_t>(row) <= queue.size())
                queue[static_cast<std::size_t>(row - 1)].selected = true;
    };
    if (list == 0) apply(files_);
    if (list == 1) apply(emails_);
    if (list == 2) apply(sms_);
    return true;
}

void InternetOutbox::ListClicked(int list) {
    if (list == 1) {
        if (const int row = FirstSelected(emails_)) LoadEmailRecord(row);
    } else if (list == 2) {
        if (const int row = FirstSelected(sms_)) LoadSMSRecord(row);
    }
    Changed();
}

struct InternetOutbox::MessageQueue {
    std::int16_t sendingAll = 0;
    std::int16_t sendingSelected = 0;
    // "Remove 2 email(s)", "3 SMS(s) sent...".
    const char* removed = "";
    const char* sent = "";
    const char* settingsMissing = "";
    const char* procedure = "";
    // The box a new row's user types into first.
    const char* firstBox = "";
    // A new e-mail starts with empty fields; a new SMS keeps the last text.
    bool newRowClearsFields = false;
    // An e-mail run also looks at events before each message and past each
    // row it skips; an SMS run only after each message.
    bool pumpsBeforeEach = false;
    std::function<bool()> settingsReady;
    std::function<void()> clearFields;
    std::function<void()> forgetGrower;
    std::function<void()> resetCancel;
    std::function<void(int)> load;
    std::function<bool(int)> sendAndDelete;
};

InternetOutbox::MessageQueue InternetOutbox::EmailQueue() {
    MessageQueue q;
    q.sendingAll = SendingAllEmails;
    q.sendingSelected = SendingSelectedEmails;
    q.removed = " email(s)";
    q.sent = " email(s) sent...";
    q.settingsMissing = "Email settings are incomplete: nothing sent";
    q.procedure = "DoEmail";
    q.firstBox = "Txt_EmailTo";
    q.newRowClearsFields = true;
    q.pumpsBeforeEach = true;
    q.settingsReady = [this] {
        SaveSettings();
        return EmailSettingsReady();
    };
    q.clearFields = [this] { ClearEmailFields(); };
    q.forgetGrower = [this] { emailGrower = -1; };
    q.resetCancel = [this] { Mail().UserCancel = false; };
    q.load = [this](int row) { LoadEmailRecord(row); };
    q.sendAndDelete = [this](int row) { return SendEmailAndDelete(row); };
    return q;
}

InternetOutbox::MessageQueue InternetOutbox::SmsQueue() {
    MessageQueue q;
    q.sendingAll = SendingAllSms;
    q.sendingSelected = SendingSelectedSms;
    q.removed = " SMS";
    q.sent = " SMS(s) sent...";
    q.settingsMissing = "SMS settings are incomplete: nothing sent";
    q.procedure = "DoSMSCommand";
    q.firstBox = "txt_SMSNumber";
    q.settingsReady = [this] { return SMSSettingsReady(); };
    q.clearFields = [this] { ClearSMSFields(); };
    q.forgetGrower = [this] { smsGrower = -1; };
    q.resetCancel = [this] { SmsSender().UserCancel = false; };
    q.load = [this](int row) { LoadSMSRecord(row); };
    q.sendAndDelete = [this](int row) { return SendSMSAndDelete(row); };
    return q;
}

bool InternetOutbox::DoEmail(int command) { return QueueCommand(emails_, EmailQueue(), command); }

bool InternetOutbox::DoSMSCommand(int command) { return QueueCommand(sms_, SmsQueue(), command); }

template <class Rows>
bool InternetOutbox::QueueCommand(Rows& rows, const MessageQueue& q, int command) {
    try {
        std::optional<RunHold> hold;
        switch (command) {
            case 3:
                for (auto& r : rows) r.selected = false;
                rows.push_back({});
                rows.back().selected = true;
                if (q.newRowClearsFields) q.clearFields();
                q.forgetGrower();
                if (focus) focus(q.firstBox);
                break;
            case 2: {
                // A run walks the rows it began with.
                if (commandState_ != Idle) break;
                const int n = SelectedCount(rows);
                if (ConfirmIfRequired("Remove " + std::to_string(n) + q.removed)) {
                    RemoveSelected(rows);
                    q.clearFields();
                }
                break;
            }
            case 0:
            case 1:
                if (commandState_ == q.sendingAll || commandState_ == q.sendingSelected) {
                    CancelSending();
                    commandState_ = Idle;
                } else if (HoldSending(hold)) {
                    SendQueueRun(rows, q, command);
                }
                break;
            default: break;
        }
        Changed();
        return !stopRequested_;
    } catch (...) {
        return ErrorIn(q.procedure + std::to_string(command));
    }
}

// Sends all (0) or the selected (1) rows, each deleted once it has gone; a
// row that fails stays, unselected. The cancel click is seen between rows.
template <class Rows>
bool InternetOutbox::SendQueueRun(Rows& rows, const MessageQueue& q, int command) {
    stopRequested_ = false;
    if (!q.settingsReady()) {
        commandState_ = Idle;
        // Nothing can go: in an automatic run that is a failure to report.
        if (!rows.empty()) {
            stopRequested_ = automatic_;
            if (automatic_) Message(q.settingsMissing);
        }
        return false;
    }
    const int n = command == 0 ? static_cast<int>(rows.size()) : SelectedCount(rows);
    commandState_ = command == 0 ? q.sendingAll : q.sendingSelected;
    if (n < 1) {
        commandState_ = Idle;
        return true;
    }
    q.resetCancel();
    EnableControls();
    if (refresh) refresh();
    int sent = 0;
    int failed = 0;
    std::size_t i = 0;
    while (i < rows.size()) {
        if (command == 1 && !rows[i].selected) {
            ++i;
            if (q.pumpsBeforeEach && pumpEvents) pumpEvents();
            continue;
        }
        if (command == 0) {
            for (auto& r : rows) r.selected = false;
            rows[i].selected = true;
            if (q.pumpsBeforeEach && pumpEvents) pumpEvents();
            if (stopRequested_) break;
        }
        q.load(static_cast<int>(i) + 1);
        if (q.sendAndDelete(static_cast<int>(i) + 1)) {
            ++sent;
        } else {
            if (i < rows.size()) rows[i].selected = false;
            ++i;
            ++failed;
        }
        if (stopRequested_) break;
        if (pumpEvents) pumpEvents();
        if (stopRequested_) break;
    }
    q.clearFields();
    // A run that left rows behind is no success, also by its colour.
    Status(std::to_string(sent) + q.sent + FailedText(failed), failed == 0 ? 2 : 3);
    commandState_ = Idle;
    return failed == 0;
}

bool InternetOutbox::SendEmailAndDelete(int row) {
    try {
        Trace("SendEmailAndDelete():index=" + std::to_string(row), TraceStart);
        CMousePointer busy;
        const std::size_t i = static_cast<std::size_t>(row - 1);
        if (i >= emails_.size()) return false;
        std::string to = emails_[i].to;
        if (to.empty()) {
            stopRequested_ = true;
            Message("No email address");
            Trace("/SendEmailAndDelete()", TraceExit);
            return false;
        }
        CSendEmail& mail = Mail();
        mail.TraceEmail = traceEmail;
        if (settings.ChangeTo != 0) {
            // A test run must never reach the growers: without a test
            // address nothing goes.
            if (settings.ChangeToEmail.empty()) {
                stopRequested_ = true;
                Message("need 'change email address'");
                if (focus) focus("Txt_ChangeToEmail");
                Trace("/SendEmailAndDelete()", TraceExit);
                return false;
            }
            std::string address = settings.ChangeToEmail;
            if (address.front() != '<') address = "<" + address + ">";
            to = QuotedName(UpperAscii(emails_[i].grower)) + " " + address;
            Trace("Change:to=" + to, TraceDetail1);
        }
        mail.EmailTo = to;
        mail.EmailSubject = emails_[i].subject;
        mail.EmailBody = emails_[i].message;
        if (!sendMail(mail)) {
            Trace("SMTP.Send():fail", TraceError);
            // The run's count replaces the status line that held the reason:
            // the reason is said once here (held on an automatic run).
            Message(mail.EmailMessage().empty() ? std::string("email not sent") : mail.EmailMessage());
            stopRequested_ = true;
            Trace("/SendEmailAndDelete()", TraceExit);
            return false;
        }
        emails_.erase(emails_.begin() + static_cast<std::ptrdiff_t>(i));
        Trace("/SendEmailAndDelete()", TraceExit);
        return true;
    } catch (...) {
        return ErrorIn("SendEmailAndDelete");
    }
}

bool InternetOutbox::SendSMSAndDelete(int row) {
    try {
        const std::size_t i = static_cast<std::size_t>(row - 1);
        if (i >= sms_.size()) return false;
        CSMS& sms = SmsSender();
        sms.UserID = settings.SMSUserID;
        sms.Password = settings.SMSPassword;
        sms.API_ID = settings.SMSAPI_ID;
        sms.TraceCommands = settings.SMSTrace != 0;
        sms.SMSProvider = settings.SMSProvider;
        sms.CountryPrefix = settings.CountryPrefix;
        sms.InternationalPrefix = settings.InternationalPrefix;
        sms.SendNumber = settings.SMSSendNumber;
        sms.KeepSMSCopies = settings.KeepSMSCopies != 0;
        sms.ArchiveChange = settings.ChangeLogName;
        std::string number = sms_[i].number;
        if (settings.ChangeSMSTo != 0) number = settings.ChangeToSMS;
        if (number.empty()) {
            stopRequested_ = true;
            Message("No SMS number");
            if (focus) focus("txt_SMSNumber");
            return false;
        }
        if (!sendSms(sms, number, sms_[i].message)) {
            stopRequested_ = true;
            return false;
        }
        sms_.erase(sms_.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
    } catch (...) {
        return ErrorIn("SendSMSAndDelete");
    }
}

}  // namespace terva
