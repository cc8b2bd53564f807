#include "comms/send_email.h"

#include <string>
#include <vector>

#include "base/kernel/errors.h"
#include "runtime/system/shell.h"

namespace terva {

namespace {

MailOpener& Opener() {
    static MailOpener opener;
    return opener;
}

std::string PercentEncode(std::string_view text, std::string_view keep) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || keep.find(ch) != std::string_view::npos;
        if (plain) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

}  // namespace

void SetMailOpener(MailOpener opener) { Opener() = std::move(opener); }

std::string MailToAddress(std::string_view to, std::string_view subject, std::string_view body) {
    std::string address = "mailto:" + PercentEncode(to, ",@");
    address += "?subject=" + PercentEncode(subject, "");
    address += "&body=" + PercentEncode(body, "");
    return address;
}

std::string CSendEmail::BodyWithAttachments() const {
    std::string body = EmailBody;
    if (AttachFile.empty()) return body;
    body += "\r\n\r\nPlease attach:";
    std::size_t start = 0;
    while (start <= AttachFile.size()) {
        const auto comma = AttachFile.find(',', start);
        const std::string file =
            AttachFile.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!file.empty()) body += "\r\n" + file;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return body;
}

bool CSendEmail::Send() {
    try {
        if (SendMode != 1) Raise(vberr::InvalidCall, "Send mode " + std::to_string(SendMode) + " is not available");
        if (EmailTo.empty()) Raise(vberr::InvalidCall, "The e-mail has no recipient");
        const std::string address = MailToAddress(EmailTo, EmailSubject, BodyWithAttachments());
        // The desktop's opener reports its own failure to start.
        if (!Opener()) return MyShell3({"xdg-open", address});
        if (!Opener()(address)) Raise(vberr::FileNotFound, "The mail program cannot be started");
        return true;
    } catch (...) {
        ErrorReport("CSendEmail:Send", true, true);
        return false;
    }
}

}  // namespace terva
