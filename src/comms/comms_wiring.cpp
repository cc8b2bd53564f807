// What the mail subsystem hands down at start-up: the e-mail sender of the
// sites' alerts to growers, and the mail to support of the system settings
// window.
#include <memory>
#include <string>

#include "comms/send_email.h"
#include "comms/support_mail.h"
#include "options/system_options.h"
#include "seasons/sites/site_services.h"

namespace terva {

namespace {

class SiteEmail : public ISiteEmailSender {
public:
    bool Send(std::string_view to, std::string_view subject, std::string_view body) override {
        CSendEmail mail;
        mail.EmailTo = std::string(to);
        mail.EmailSubject = std::string(subject);
        mail.EmailBody = std::string(body);
        return mail.Send();
    }
};

}  // namespace

void WireCommsLayer() {
    SiteHooks().makeEmailSender = [] { return std::make_unique<SiteEmail>(); };
    SystemOptions().hooks.sendEmailToSupport = [] { SendEmailToSupport(nullptr); };
}

}  // namespace terva
