/*
 * Checks the owner's details, asks the user, then fills a CSendEmail and leaves the sending to its
 * SendTrace. A missing detail or a No ends the call before the trace file is closed, and an
 * exception from any step goes to ErrorReport.
 */
#include "comms/messages/support_mail.h"

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/vb/application.h"
#include "comms/messages/send_email.h"
#include "options/system_options.h"
#include "runtime/language/language.h"
#include "runtime/system/owner.h"
#include "runtime/system/questions.h"

namespace terva {

namespace {

// The hourglass until the end, whatever happens.
class Hourglass {
public:
    // The old pointer is read in the initialiser, before the body changes it, so the destructor
    // has the right one to restore.
    Hourglass() : previous_(Program().Ui().MousePointer()) { Program().Ui().SetMousePointer(vbHourglass); }
    ~Hourglass() { Program().Ui().SetMousePointer(previous_); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;

private:
    int previous_;
};

constexpr std::int32_t kNoOwnerText = 2066;
constexpr std::int32_t kSendTraceText = 2067;

}  // namespace

void SendEmailToSupport(IForm* a_Window, ITextControl*) {
    try {
        const std::string name = Owner(1);
        const std::string address = Owner(16);
        if (name.empty() || address.empty()) {
            MyMsgBox(GetLanguageText(kNoOwnerText), vbExclamation);
            return;
        }
        const std::string subject = "[TERVA3] trace file from: " + name;
        if (!AskYesNo(GetLanguageText(kSendTraceText))) return;
        CloseTraceFile();
        // Set only after the questions, so they appear under the ordinary pointer. On an exception
        // the destructor runs before the catch block, so ErrorReport does too.
        Hourglass hourglass;
        CSendEmail mail;
        mail.Parent = a_Window;
        mail.EmailTo = SystemOptions().ContactEmail();
        mail.EmailSubject = subject;
        mail.EmailBody = "Trace file and settings attached.";
        mail.SendTrace("", "", 0);
    } catch (...) {
        ErrorReport("MMessages:SendEmailToSupport", true, true);
    }
}

}  // namespace terva
