/*
 * Sends one text message to one number through a web gateway and records how it went. SendSMS
 * drives the path: it loads settings when needed, cleans the text, normalises the number and picks
 * a sender by SMSProvider. The sender builds a GatewayRequest and passes it to Call, which uses
 * the stub transport or libcurl and can log a masked copy of the traffic. Senders leave their
 * reason in errorText_ or ids in messageIds_; LogSMS and the failure box read these afterwards, so
 * they have to be cleared before a send and read before the next one.
 */
#include "comms/messages/sms.h"

#include <cctype>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/line_parsing.h"
#include "base/text/replace_text.h"
#include "base/text/split_text.h"
#include "base/text/text_codec.h"
#include "base/vb/application.h"
#include "base/vb/date_words.h"
#include "base/vb/rgb_colours.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "comms/messages/send_email.h"
#include "comms/outbox/web_settings.h"
#include "comms/transfer/curl_session.h"
#include "comms/transfer/http_client.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/controls/progress.h"
#include "runtime/files/file_numbers.h"
#include "runtime/files/file_ops.h"
#include "runtime/language/language.h"
#include "runtime/system/owner.h"
#include "runtime/units/text_conversions.h"

namespace terva {

namespace {

// Counted in code points, not bytes: a euro sign takes three bytes in UTF-8 but uses up one of the
// 150.
constexpr std::size_t kMaxSmsCharacters = 150;
// The boxes and statuses of a send, around the numbers and names they show.
constexpr std::int32_t kNumberText = 59125;
constexpr std::int32_t kNotValidText = 59126;
constexpr std::int32_t kSelectServiceText = 59127;
constexpr std::int32_t kRegisterWithText = 59128;
constexpr std::int32_t kEnterLoginText = 59129;
constexpr std::int32_t kNumberNotCorrectText = 59130;
constexpr std::int32_t kSentText = 59131;
constexpr std::int32_t kNotSentText = 59132;
constexpr std::int32_t kSendToText = 59133;
constexpr std::int32_t kErrorText = 59134;
// A gateway's reply is a line of JSON or text; more is not an answer.
constexpr std::size_t kMaxReply = 1u << 20;

// Decides by name what the traffic log hides, ignoring case, so "apiKey" matches. A gateway whose
// secret travels under another name needs that name added here, or MaskedTraffic writes the value
// out.
bool IsSecretKey(std::string_view key) {
    std::string lower(key);
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "password" || lower == "pass" || lower == "apikey" || lower == "api_id";
}

// Undoes form encoding so that a secret can also be looked for in its plain spelling. A '%'
// without two hex digits after it stays as it is: "%41+b%" gives "A b%".
std::string UrlDecoded(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i] == '+' ? ' ' : text[i];
        }
    }
    return out;
}

// The query of a URL with its secret values masked.
std::string MaskedUrl(const std::string& url) {
    const auto query = url.find('?');
    if (query == std::string::npos) return url;
    std::string out = url.substr(0, query + 1);
    bool first = true;
    // Keys stay readable and just the secret value goes: "to=5&pass=x" becomes "to=5&pass=***".
    for (const std::string& pair : Split(url.substr(query + 1), '&')) {
        const auto eq = pair.find('=');
        out += first ? "" : "&";
        out += eq != std::string::npos && IsSecretKey(pair.substr(0, eq)) ? pair.substr(0, eq + 1) + "***" : pair;
        first = false;
    }
    return out;
}

// An '&' or '=' inside a value is percent-encoded, so it cannot split a pair. An empty form gives
// an empty body.
std::string FormBody(const std::vector<std::pair<std::string, std::string>>& form) {
    std::string body;
    for (const auto& [key, value] : form) body += (body.empty() ? "" : "&") + UrlEncoded(key) + "=" + UrlEncoded(value);
    return body;
}

std::size_t AppendReply(char* data, std::size_t size, std::size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    const std::size_t bytes = size * count;
    // libcurl takes a return value other than the byte count as a failed write and ends the
    // transfer. A reply of more than 1,048,576 bytes therefore surfaces as an error, with
    // responded still false.
    if (body->size() + bytes > kMaxReply) return 0;
    body->append(data, bytes);
    return bytes;
}

std::string Host(const SettingKey& key) { return GetLocalSetting(key).ToText(); }

// The code point of the UTF-8 sequence at i, which is moved past it.
std::uint32_t NextCodePoint(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) return lead;
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // following bytes. The euro sign E2 82 AC gives 2, then 0x82, then 0x20AC.
    std::uint32_t cp = lead & (0x3F >> extra);
    for (int k = 0; k < extra && i < text.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    return cp;
}

}  // namespace

std::string UrlEncoded(std::string_view text) { return PercentEncoded(text); }

// Works in two passes: the request is masked by the names of its keys, then the reply, which has
// no such keys to go by, is searched for the secret values themselves.
std::string MaskedTraffic(const GatewayRequest& request, const GatewayReply& reply) {
    std::string log = request.method + " " + MaskedUrl(request.url) + "\r\n";
    if (!request.user.empty()) log += "Authorization: Basic " + request.user + ":***\r\n";
    if (!request.form.empty()) {
        // Built here and not with FormBody, which would put the secret values in the log.
        std::string body;
        for (const auto& [key, value] : request.form)
            body += (body.empty() ? "" : "&") + UrlEncoded(key) + "=" + (IsSecretKey(key) ? "***" : UrlEncoded(value));
        log += body + "\r\n";
    }
    log += "-> " + (reply.responded ? std::to_string(reply.status) : "no response: " + reply.error) + "\r\n";
    // A gateway may echo a secret back.
    std::vector<std::string> secrets;
    for (const auto& [key, value] : request.form)
        if (IsSecretKey(key)) secrets.push_back(value);
    const auto query = request.url.find('?');
    if (query != std::string::npos) {
        for (const std::string& pair : Split(request.url.substr(query + 1), '&')) {
            const auto eq = pair.find('=');
            if (eq != std::string::npos && IsSecretKey(pair.substr(0, eq))) {
                // Kept in both spellings, as the reply may repeat the value as sent or decoded: a
                // password "a b" travels as "a%20b".
                secrets.push_back(pair.substr(eq + 1));
                secrets.push_back(UrlDecoded(pair.substr(eq + 1)));
            }
        }
    }
    secrets.push_back(request.password);
    std::string body = reply.body;
    for (const auto& secret : secrets) body = ReplaceAll(body, secret, "***");
    return log + body + "\r\n";
}

// A transport failure comes back in reply.error. responded is true once an HTTP answer arrived,
// whatever its status, so a caller has to check the status too.
GatewayReply SendGatewayRequest(const GatewayRequest& request) {
    GatewayReply reply;
    CurlHandle curl;
    CURL* h = curl.get();
    if (!h) {
        reply.error = "the HTTP client could not start";
        return reply;
    }
    const HttpOptions options = TransferHttpOptions();
    // libcurl writes into this buffer during the transfer, so it must live until curl_easy_perform
    // returns. Zeroed, it reads as empty when libcurl adds no detail.
    char detail[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, options.caFile.c_str());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, options.timeoutSeconds);
    // Covers the whole transfer, connecting included. libcurl takes 0 here as no limit.
    curl_easy_setopt(h, CURLOPT_TIMEOUT, options.timeoutSeconds);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, AppendReply);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, detail);
    const std::string body = FormBody(request.form);
    // This option copies the body and switches libcurl to POST. For a GET the form is not sent, so
    // the GET senders put their parameters in the URL.
    if (request.method == "POST") curl_easy_setopt(h, CURLOPT_COPYPOSTFIELDS, body.c_str());
    if (!request.user.empty()) {
        curl_easy_setopt(h, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
        curl_easy_setopt(h, CURLOPT_USERNAME, request.user.c_str());
        curl_easy_setopt(h, CURLOPT_PASSWORD, request.password.c_str());
    }
    const CURLcode code = curl_easy_perform(h);
    if (code != CURLE_OK) {
        reply.error = CurlErrorText(code, detail);
        return reply;
    }
    reply.responded = true;
    // libcurl stores a long through this pointer, so status must stay a long.
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &reply.status);
    return reply;
}

void CSMS::Trace(std::string_view text) {
    ProcedureTraceL(TraceGeneral, "CSMS", TraceDetail1, text);
    if (traceList_) traceList_->AddItem(text);
}

void CSMS::LoadNames(IListControl& list) {
    Guarded("CSMS:LoadNames", [&] {
        list.Clear();
        list.SetBackColor(StandardBackColour);
        // The item data carries the provider code, and SendSMS refuses to send while the code is
        // 0.
        list.SetItemData(list.AddItem("[none]"), 0);
        for (std::int16_t code = 1; code <= kOfferedSmsProviders; ++code) {
            const std::string name = SMSProviderName(code);
            // Cuts the name at its first '-'. Without one, find gives npos and the whole name
            // stays.
            std::string shown = name.substr(0, name.find('-'));
            while (!shown.empty() && shown.back() == ' ') shown.pop_back();
            list.SetItemData(list.AddItem(shown), code);
        }
    });
}

// LoadNames lists the text ahead of the first '-', so a new name has to keep this form and carry
// no '-' of its own.
std::string CSMS::SMSProviderName(std::int16_t code) {
    switch (code) {
        case Clickatell: return "Clickatell - http://www.clickatell.com";
        case MessageNet: return "MessageNet - https://www.messagenet.com.au";
        case TraiTel: return "TraiTel - http://www.traitel.com";
        case Twilio: return "Twilio - http://www.twilio.com";
        case Maker:
        case 11: return "'";
        default: return "Unknown SMS Service " + std::to_string(code);
    }
}

// Overwrites the settings fields, including those a caller has set by hand.
bool CSMS::LoadSettings() {
    return Guarded("CSMS:LoadSettings", [&] {
        SMSProvider = static_cast<std::int16_t>(NumberOrZero(GetSharedSetting(keys::WebSMSProvider)));
        CountryPrefix = GetSharedSetting(keys::WebCountryPrefix);
        InternationalPrefix = GetSharedSetting(keys::WebInternationalPrefix.section, keys::WebInternationalPrefix.key,
                                               Variant(std::string(keys::kSmsInternationalPrefix)));
        UserID = GetSharedSetting(keys::WebSMSUserID);
        Password = StoredPassword(keys::WebSMSPassword);
        API_ID = GetSharedSetting(keys::WebSMSAPI_ID);
        SendNumber = GetSharedSetting(keys::WebSMSSendNumber);
        KeepSMSCopies = IsNonZero(Variant(GetSharedSetting(keys::WebKeepSMSCopies))) != 0;
        ArchiveChange = static_cast<std::int16_t>(NumberOrZero(GetSharedSetting(keys::WebChangeLogName)));
        TraceCommands = IsNonZero(Variant(GetSharedSetting(keys::WebSMSTrace))) != 0;
    });
}

std::string CSMS::FixSMSMessage(std::string_view text) {
    try {
        const std::string utf8 = DecodeTextLine(text);
        std::string out;
        std::size_t characters = 0;
        bool truncated = false;
        // Must be called with one character at a time, since each call counts as one. The cut is
        // noticed when a 151st character comes, so a text of exactly 150 is not traced as
        // truncated.
        auto put = [&](std::string_view piece) {
            if (characters == kMaxSmsCharacters) {
                truncated = true;
                return;
            }
            out += piece;
            ++characters;
        };
        for (std::size_t i = 0; i < utf8.size() && !truncated;) {
            const std::size_t start = i;
            const std::uint32_t cp = NextCodePoint(utf8, i);
            // A line feed is below 0x80 and passes, so a CR LF pair ends up as one LF.
            if (cp == '\r') continue;
            if (cp == '\t') {
                // Two calls, so both blanks count. After 149 characters the first blank still fits
                // and the second one sets truncated.
                put(" ");
                put(" ");
                continue;
            }
            // Code 128 of the Western code page is the euro sign; above it
            // nothing passes every gateway.
            if (cp >= 0x80 && cp != 0x20AC) continue;
            put(std::string_view(utf8).substr(start, i - start));
        }
        if (truncated) Trace("Truncate to: " + out + " :LenB()=" + std::to_string(characters * 2));
        return out;
    } catch (...) {
        ErrorReport("CSMS:FixSMSMessage", true, true);
        return {};
    }
}

bool CSMS::CheckNumber(std::string& number) {
    std::string fixed = number;
    while (!fixed.empty() && fixed.front() == ' ') fixed.erase(0, 1);
    while (!fixed.empty() && fixed.back() == ' ') fixed.pop_back();
    // Parentheses go before the prefix test, as "(0" would not match a prefix of "0". A '-' or '+'
    // stays and counts towards the length.
    std::erase_if(fixed, [](char c) { return c == ' ' || c == '(' || c == ')'; });
    // Replaced once, at the start, and left alone while either prefix is empty. With "0" and "61",
    // "(0400) 000 000" becomes "0400000000" and then "61400000000", 11 characters.
    if (!InternationalPrefix.empty() && !CountryPrefix.empty() && fixed.starts_with(CountryPrefix))
        fixed = InternationalPrefix + fixed.substr(CountryPrefix.size());
    // Handed back even when the number is rejected, because SendSMS shows the changed form beside
    // the one it was given.
    number = fixed;
    if (fixed.size() > 9) return true;
    MyMsgBox(GetLanguageText(kNumberText) + " '" + fixed + "'  " + GetLanguageText(kNotValidText), vbExclamation);
    return false;
}

// Joins messages with ':' and keeps the highest level, so a later, milder message does not lower
// it. SendSMS uses 2 for sent and 3 for not sent.
void CSMS::AddUserMessage(std::string_view text, std::int16_t level) {
    userMessage_ = userMessage_.empty() ? std::string(text) : userMessage_ + ":" + std::string(text);
    if (level > userMessageLevel_) userMessageLevel_ = level;
}

// The senders go through here, so one stub and one traffic log serve them alike. A log file that
// does not open costs the entry, not the reply.
GatewayReply CSMS::Call(const GatewayRequest& request) {
    const GatewayReply reply = transport_ ? transport_(request, transportContext_) : SendGatewayRequest(request);
    if (TraceCommands) {
        int file = 0;
        if (OpenFile(WithTrailingSlash(App().Path()) + "httpSessionLog.txt", file, OpenAppend)) {
            PrintLine(file, FormatDateTime(Now(), "dd mmm yyyy hh:nn:ss") + " " + MaskedTraffic(request, reply));
            CloseFileNumber(file);
        }
    }
    return reply;
}

// A 202 status is not enough for success: the JSON must also name a message as accepted.
bool CSMS::SendClickatell(const std::string& number, const std::string& text) {
    GatewayRequest request;
    request.method = "POST";
    // Over TLS: the API key in the body is enough to send on the account.
    request.url = "https://" + Host(keys::WebHostClickatell) + "/messages/http/send";
    request.form = {{"Accept", "application/json"}, {"apiKey", API_ID}, {"to", number}, {"content", text}};
    const GatewayReply reply = Call(request);
    if (!reply.responded) {
        // Traced only: the "Send SMS to:" box that follows gives the reason,
        // so a dead network is one box, not two.
        Trace("CSMS:Chilkat:SendClickatell:" + reply.error);
        errorText_ = reply.error;
        return false;
    }
    // Stricter than the other senders, which take 200 to 299: a 200 fails here.
    if (reply.status != 202) {
        errorText_ = "Error:Status code=" + std::to_string(reply.status);
        return false;
    }
    nlohmann::json json;
    // parse throws on text that is not JSON. Caught here, it becomes this send's errorText_; in
    // the catch of SendSMS it would skip the SMS log and the user message.
    try {
        json = nlohmann::json::parse(reply.body);
    } catch (const std::exception& e) {
        errorText_ = std::string("Error:Failed to read JSON:") + e.what();
        return false;
    }
    Trace(reply.body);
    // Reads a member without throwing when it is missing. A JSON true is dumped as "true", so the
    // test below accepts the boolean and the string alike.
    auto text_of = [](const nlohmann::json& object, const char* member) -> std::string {
        if (!object.is_object() || !object.contains(member)) return {};
        const auto& value = object[member];
        if (value.is_string()) return value.get<std::string>();
        if (value.is_null()) return {};
        return value.dump();
    };
    const bool hasMessages = json.is_object() && json.contains("messages") && json["messages"].is_array();
    if (!hasMessages || json["messages"].empty()) {
        errorText_ = text_of(json, "error");
        if (errorText_.empty()) errorText_ = "Error:no messages in the reply";
        return false;
    }
    bool sent = false;
    int i = 0;
    for (const auto& message : json["messages"]) {
        const std::string accepted = text_of(message, "accepted");
        const std::string id = text_of(message, "apiMessageId");
        const std::string error = text_of(message, "error");
        Trace(std::to_string(i++) + " :accepted=" + accepted + " :apiMessageId=" + id + " :error=" + error);
        std::string lower = accepted;
        for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // One accepted entry makes the whole send a success.
        if (lower == "true") {
            messageIds_ += id;
            sent = true;
        } else {
            errorText_ += error;
        }
    }
    return sent;
}

// method keeps its default GET, so the parameters go in the query, encoded to keep an '&' in the
// text from starting a new one. The status alone decides; the reply body is not looked at.
bool CSMS::SendMessageNet(const std::string& number, const std::string& text) {
    GatewayRequest request;
    request.url = "http://" + Host(keys::WebHostMessageNet) +
                  "/userservices/sendmsg.asp?username=" + UrlEncoded(UserID) + "&password=" + UrlEncoded(Password) +
                  "&device=" + UrlEncoded(number) + "&network=tgsm&message=" + UrlEncoded(text);
    const GatewayReply reply = Call(request);
    if (reply.responded && reply.status >= 200 && reply.status <= 299) return true;
    errorText_ = "error from messagenet: " + (reply.responded ? std::to_string(reply.status) : reply.error);
    return false;
}

// Works like SendMessageNet, but a refusal hands the gateway's own body to errorText_, for the
// failure box and the SMS log.
bool CSMS::SendTriTel(const std::string& number, const std::string& text) {
    GatewayRequest request;
    request.url = "http://" + Host(keys::WebHostTraiTel) + "/smsgateway.pl?user=" + UrlEncoded(UserID) +
                  "&pass=" + UrlEncoded(Password) + "&to=" + UrlEncoded(number) + "&message=" + UrlEncoded(text);
    const GatewayReply reply = Call(request);
    if (reply.responded && reply.status >= 200 && reply.status <= 299) return true;
    errorText_ = reply.responded ? reply.body : reply.error;
    return false;
}

// UserID serves twice, as the account in the path and as the basic-authentication user. Password
// goes into the authentication and not into the form.
bool CSMS::SendTwilio(const std::string& number, const std::string& text) {
    GatewayRequest request;
    request.method = "POST";
    request.url =
        "https://" + Host(keys::WebHostTwilio) + "/2010-04-01/Accounts/" + UrlEncoded(UserID) + "/Messages.json";
    // "61400000000" goes out as "+61400000000". Form encoding turns the '+' into %2B, since a bare
    // '+' would be read as a blank.
    request.form = {{"To", number.starts_with("+") ? number : "+" + number}, {"From", SendNumber}, {"Body", text}};
    request.user = UserID;
    request.password = Password;
    const GatewayReply reply = Call(request);
    if (reply.responded && reply.status >= 200 && reply.status <= 299) return true;
    errorText_ = reply.responded ? "Error:Status code=" + std::to_string(reply.status) : reply.error;
    return false;
}

// A 2xx status is not enough here: without the 1701 at its start, the body becomes the error text.
bool CSMS::SendRouteMobile(const std::string& number, const std::string& text) {
    GatewayRequest request;
    request.method = "POST";
    request.url = "http://" + Host(keys::WebHostRouteMobile) + "/bulksms/bulksms";
    request.form = {{"username", UserID},          {"password", Password}, {"type", "0"},
                    {"destination", "+" + number}, {"source", SendNumber}, {"message", text}};
    const GatewayReply reply = Call(request);
    // The gateway answers "1701|number|id" for a message it took.
    if (reply.responded && reply.status >= 200 && reply.status <= 299 && reply.body.starts_with("1701")) return true;
    errorText_ = reply.responded ? reply.body : reply.error;
    return false;
}

// api_id and password are both names that IsSecretKey knows, so the traffic log hides them in the
// URL.
bool CSMS::SendVOMA(const std::string& number, const std::string& text) {
    GatewayRequest request;
    request.url = "https://" + Host(keys::WebHostMaker) + "/sendmsg.php?api_id=" + UrlEncoded(API_ID) +
                  "&user=" + UrlEncoded(UserID) + "&password=" + UrlEncoded(Password) + "&to=" + UrlEncoded(number) +
                  "&text=" + UrlEncoded(text);
    const GatewayReply reply = Call(request);
    if (reply.responded && reply.status >= 200 && reply.status <= 299) return true;
    errorText_ = "StatusCode=" + std::to_string(reply.status) + "/not registered with VOMA";
    return false;
}

// Writes two lines for a message: time, number and text, then the outcome. It must run after the
// sender has filled errorText_ or messageIds_.
bool CSMS::LogSMS(const std::string& number, const std::string& text) {
    const std::string file = ChangeLogName(2);
    int n = 0;
    try {
        // Asked before opening, because opening for append creates a missing file and the heading
        // would then never be written.
        const bool existed = FileExistsAPI(file);
        if (!OpenFile(file, n, OpenAppend)) return false;
        if (!existed) PrintLine(n, "Date/Time,Number,Message");
        // Shared with computers of other languages: English months.
        PrintLine(n, FormatDateTimeInEnglish(Now(), "dd mmm yyyy hh:nn") + "," + number + "," + CRLFToBar(text));
        PrintLine(n, errorText_.empty() ? "," + messageIds_ : ",ERROR:" + errorText_);
        CloseFileNumber(n);
        return true;
    } catch (...) {
        CloseFileNumber(n);
        ErrorReport("CSMS:LogSMS():file: " + file, true, true);
        return false;
    }
}

// The checks come before anything goes out. An early exit for a missing service, login or valid
// number leaves UserMessage empty and writes nothing to the SMS log.
bool CSMS::SendSMS(std::string_view number, std::string_view text) {
    try {
        UserCancel = false;
        userMessage_.clear();
        userMessageLevel_ = 0;
        // Each send reports its own failure and its own message ids.
        errorText_.clear();
        messageIds_.clear();
        // An empty API_ID is taken as settings not loaded yet. A caller that fills the fields
        // itself must set API_ID too, or its other values are replaced here.
        if (API_ID.empty()) LoadSettings();
        const std::string cleaned = FixSMSMessage(text);
        Trace("FixSMSMessage:" + cleaned + ":LenB()=" + std::to_string(cleaned.size() * 2));
        if (SMSProvider == 0) {
            MyMsgBox(GetLanguageText(kSelectServiceText));
            return false;
        }
        // All three are required whichever service is chosen, even where the sender leaves API_ID
        // out of its request, as SendTwilio does.
        if (Password.empty() || UserID.empty() || API_ID.empty()) {
            MyMsgBox(GetLanguageText(kRegisterWithText) + " " + SMSProviderName(SMSProvider) + " " +
                     GetLanguageText(kEnterLoginText));
            return false;
        }
        // A copy, because CheckNumber rewrites its argument and the box below shows both forms.
        std::string fixed(number);
        if (!CheckNumber(fixed)) {
            MyMsgBox(GetLanguageText(kNumberNotCorrectText) + " " + std::string(number) + " [" + fixed + "]");
            return false;
        }
        CMousePointer pointer;
        pointer.MousePointer(vbHourglass);
        bool sent = false;
        switch (SMSProvider) {
            case Clickatell: sent = SendClickatell(fixed, cleaned); break;
            case MessageNet: sent = SendMessageNet(fixed, cleaned); break;
            case TraiTel: sent = SendTriTel(fixed, cleaned); break;
            case Twilio: sent = SendTwilio(fixed, cleaned); break;
            case RouteMobile: sent = SendRouteMobile(fixed, cleaned); break;
            case Maker: sent = SendVOMA(fixed, cleaned); break;
            // An unknown code does not return here: sent stays false, so it is logged and reported
            // like a gateway's refusal.
            default:
                errorText_ = "Unknown SMS service (" + std::to_string(SMSProvider) + ")";
                MyMsgBox(errorText_, vbExclamation);
                break;
        }
        // Comes before the result is looked at, so failed sends are kept as well. A false from
        // LogSMS is ignored and does not turn a sent message into a failure.
        if (KeepSMSCopies) LogSMS(fixed, cleaned);
        if (sent) {
            AddUserMessage(GetLanguageText(kSentText), 2);
            return true;
        }
        MyMsgBox(GetLanguageText(kSendToText) + fixed + "\r\n" + GetLanguageText(kErrorText) + errorText_,
                 vbExclamation);
        AddUserMessage(GetLanguageText(kNotSentText), 3);
        return false;
    } catch (...) {
        ErrorReport("CSMS:SendSMS", true, true);
        return false;
    }
}

}  // namespace terva
