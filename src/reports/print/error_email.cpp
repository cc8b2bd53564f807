// The error e-mail: the error in hand, sent to the contact address of the
// system options through the mail sender the comms layer registers.
#include "base/kernel/errors.h"
#include "options/system_options.h"
#include "reports/page_writer.h"
#include "reports/report_writer.h"

namespace terva {

void ReportWriter::SendErrorEmail(std::string_view text) {
    // Read before anything here can raise an error of its own.
    const std::string description = CurrentError().description;
    try {
        ErrorEmail mail;
        mail.from = SystemOptions().ContactEmail();
        mail.to = mail.from;
        mail.subject = "[TERVA3] " + std::string(text) + ":" + description;
        mail.body = std::string(text) + ":" + description;
        if (mail.to.empty()) Raise(vberr::InvalidCall, "No contact e-mail address in the system options");
        const auto& send = ReportsHooksOf().sendErrorEmail;
        if (!send) Raise(vberr::InvalidCall, "No mail sender");
        std::string reason;
        if (!send(mail, reason)) Raise(vberr::InvalidCall, "The e-mail was not sent: " + reason);
    } catch (...) {
        FormErrorReport("SendErrorEmail: " + std::string(text));
    }
}

}  // namespace terva
