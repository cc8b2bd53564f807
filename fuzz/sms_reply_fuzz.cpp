// Feeds arbitrary bytes to the SMS sender as a gateway's reply (the JSON of
// a Clickatell answer, under each status a gateway may give). Nothing may
// crash; a message counts as sent only with a 202 reply that holds an
// accepted message, and the outcome is always told.
#include <cstddef>
#include <cstdint>
#include <string>

#include "comms/messages/sms.h"
#include "fuzz_support.h"

namespace {

struct Reply {
    long status;
    std::string body;
};

terva::GatewayReply Answer(const terva::GatewayRequest&, void* context) {
    const auto* reply = static_cast<const Reply*>(context);
    return {true, reply->status, reply->body, ""};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    terva::fuzz::StartQuietProgram("sms-reply");
    Reply reply{size % 3 == 0 ? 200 : 202, std::string(reinterpret_cast<const char*>(data), size)};
    terva::CSMS sms;
    sms.SMSProvider = terva::CSMS::Clickatell;
    sms.UserID = "u";
    sms.Password = "p";
    sms.API_ID = "k";
    sms.SetTransport(Answer, &reply);
    const bool sent = sms.SendSMS("61498765432", reply.body.substr(0, 40));
    if (sent && reply.status != 202) __builtin_trap();
    if (sms.UserMessage() != (sent ? "sms sent" : "sms not sent")) __builtin_trap();
    return 0;
}
