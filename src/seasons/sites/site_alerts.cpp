// Alerts about the current site to its grower: an SMS to the grower's mobile
// and an e-mail recommendation to the grower's address.
#include <string>

#include "base/kernel/message_box.h"
#include "runtime/language/language.h"
#include "seasons/sites/site_services.h"
#include "seasons/sites/sites.h"

namespace terva {

namespace {

constexpr std::int32_t kNoMobileText = 25014;
constexpr std::int32_t kNoSmsServiceText = 25015;
constexpr std::int32_t kNoEmailText = 25016;

// Names go into a mail header: a line break there would start a header of
// the recipient's choosing.
std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return text;
}

}  // namespace

bool CSites::SendSMS(std::string_view message) {
    try {
        const std::string farm = GetFieldS("FarmName");
        const std::string mobile = GetFieldS("Mobile");
        const std::string name = GetFieldS("Name");
        if (mobile.empty()) {
            MyMsgBox(GetLanguageText(kNoMobileText) + " " + farm, vbOKOnly);
            return false;
        }
        auto sender = MakeSiteSmsSender();
        if (!sender) {
            MyMsgBox(GetLanguageText(kNoSmsServiceText), vbOKOnly);
            return false;
        }
        return sender->SendSMS(mobile, name + ":" + std::string(message));
    } catch (...) {
        ErrorReport("SendSMS");
        return false;
    }
}

bool CSites::SendEmail(std::string_view message) {
    try {
        const std::string farm = GetFieldS("FarmName");
        const std::string email = GetFieldS("Email");
        const std::string name = GetFieldS("Name");
        if (email.empty()) {
            MyMsgBox(GetLanguageText(kNoEmailText) + " " + farm, vbOKOnly);
            return false;
        }
        auto sender = MakeSiteEmailSender();
        if (!sender) return false;
        return sender->Send(OneLine(email), OneLine(farm + ":" + name + ":Recommendation"), message);
    } catch (...) {
        ErrorReport("SendEmail");
        return false;
    }
}

}  // namespace terva
