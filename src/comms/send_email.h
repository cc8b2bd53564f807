#pragma once
// One e-mail, in the least form of the e-mail subsystem: it is handed to the
// user's own mail program (send mode 1) as a "mailto:" address with the
// recipients, subject and body. Such an address cannot carry files, so the
// files to attach are named at the end of the body for the user to attach.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace terva {

class IForm;

// Opens an address in the desktop's handler for it; true when started. The
// windows install one (Qt's desktop services); by default xdg-open is
// started with the address as its one argument.
using MailOpener = std::function<bool(const std::string& address)>;
void SetMailOpener(MailOpener opener);

// "mailto:" + the recipients + "?subject=...&body=...", every part
// percent-encoded (UTF-8) except letters, digits and "-._~" ("," and "@"
// stay in the recipients).
std::string MailToAddress(std::string_view to, std::string_view subject, std::string_view body);

class CSendEmail {
public:
    // 1: the user's default mail program (the only mode here).
    std::int16_t SendMode = 1;
    IForm* Parent = nullptr;
    // Separated by commas.
    std::string EmailTo;
    std::string EmailSubject;
    std::string EmailBody;
    // Separated by commas.
    std::string AttachFile;

    // Hands the e-mail over by the send mode; true when handed over.
    // Failures are reported here ("CSendEmail:Send").
    bool Send();
    // The body as it goes out: the body, then the files to attach.
    std::string BodyWithAttachments() const;
};

}  // namespace terva
