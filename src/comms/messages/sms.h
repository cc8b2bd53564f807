#pragma once
// One SMS text message to one mobile number through one of the web gateways.
// The number's national prefix is replaced by the international one, the
// text is cleaned and cut to 150 characters, and every message can be kept
// in the SMS log.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace terva {

class IListControl;
class ITextControl;

// A gateway call as it goes out, and what came back.
struct GatewayRequest {
    std::string method = "GET";
    std::string url;
    // Sent URL-encoded as a form body, in this order.
    std::vector<std::pair<std::string, std::string>> form;
    // HTTP basic authentication when the user is not empty.
    std::string user;
    std::string password;
};
struct GatewayReply {
    // The gateway answered at all.
    bool responded = false;
    long status = 0;
    std::string body;
    std::string error;
};

// "%XX" for every byte but letters, digits and "-._~".
std::string UrlEncoded(std::string_view text);
// The request and reply as the traffic log shows them: the values of
// password-like parameters and the basic-authentication secret as "***".
std::string MaskedTraffic(const GatewayRequest& request, const GatewayReply& reply);

class CSMS {
public:
    enum Provider : std::int16_t {
        None = 0,
        Clickatell = 1,
        MessageNet = 2,
        TraiTel = 3,
        Twilio = 4,
        RouteMobile = 5,
        Maker = 10,
    };

    std::int16_t SMSProvider = 0;
    std::string UserID;
    std::string Password;  // in clear, while the object lives
    std::string API_ID;
    std::string SendNumber;
    std::string CountryPrefix;
    std::string InternationalPrefix;
    bool KeepSMSCopies = false;
    std::int16_t ArchiveChange = 0;
    bool TraceCommands = false;
    bool UserCancel = false;

    void SetStatusLabel(ITextControl* label) { statusLabel_ = label; }
    // Every trace line is also added to the list.
    void SetTraceListBox(IListControl* list) { traceList_ = list; }
    void Port(std::int32_t) {}
    std::string TraceFilename() const { return {}; }

    const std::string& UserMessage() const { return userMessage_; }
    std::int16_t UserMessageLevel() const { return userMessageLevel_; }
    const std::string& ErrorText() const { return errorText_; }
    const std::string& MessageIds() const { return messageIds_; }

    // "[none]" and the four offered gateways, item data the code.
    void LoadNames(IListControl& list);
    static std::string SMSProviderName(std::int16_t code);
    // True when the gateway took the message.
    bool SendSMS(std::string_view number, std::string_view text);
    // Tabs as two blanks, no CR, only characters of code 128 and below in the
    // Western code page (the euro sign included), at most 150 characters.
    std::string FixSMSMessage(std::string_view text);
    // Trims, drops blanks and parentheses, replaces the national prefix;
    // valid with 10 characters or more (else a message).
    bool CheckNumber(std::string& number);
    bool LoadSettings();

    // How a gateway is reached; tests put a stub in its place.
    using Transport = GatewayReply (*)(const GatewayRequest&, void* context);
    void SetTransport(Transport transport, void* context) {
        transport_ = transport;
        transportContext_ = context;
    }

private:
    bool SendClickatell(const std::string& number, const std::string& text);
    bool SendMessageNet(const std::string& number, const std::string& text);
    bool SendTriTel(const std::string& number, const std::string& text);
    bool SendTwilio(const std::string& number, const std::string& text);
    bool SendRouteMobile(const std::string& number, const std::string& text);
    bool SendVOMA(const std::string& number, const std::string& text);
    GatewayReply Call(const GatewayRequest& request);
    bool LogSMS(const std::string& number, const std::string& text);
    void AddUserMessage(std::string_view text, std::int16_t level);
    void Trace(std::string_view text);

    ITextControl* statusLabel_ = nullptr;
    IListControl* traceList_ = nullptr;
    std::string userMessage_;
    std::int16_t userMessageLevel_ = 0;
    std::string errorText_;
    std::string messageIds_;
    Transport transport_ = nullptr;
    void* transportContext_ = nullptr;
};

// The gateway call over libcurl: certificates verified, time-outs from the
// transfer settings.
GatewayReply SendGatewayRequest(const GatewayRequest& request);

}  // namespace terva
