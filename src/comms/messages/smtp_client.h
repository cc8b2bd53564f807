#pragma once
// One e-mail straight to an SMTP server over libcurl: "smtp://" with STARTTLS
// demanded for explicit TLS, "smtps://" for implicit TLS, certificates always
// verified. The message and its headers are built here, so a header can
// never be smuggled in through a subject, a name or an address.
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace terva {

struct SmtpRecipient {
    std::string name;
    std::string address;
};

struct SmtpMessage {
    std::string from;     // address, or name <address>
    std::string replyTo;  // "" for none
    std::vector<SmtpRecipient> to;
    std::string subject;
    std::string body;
    bool html = false;
    std::vector<std::string> attachments;  // file paths
};

struct SmtpOptions {
    std::string server;
    // 0 leaves the port to the scheme: 25 for smtp, 465 for smtps.
    std::int32_t port = 0;
    // 0 none, 1 STARTTLS demanded, 2 TLS from the first byte, 3 STARTTLS
    // when the server offers it.
    std::int16_t useSSL = 0;
    bool authenticate = false;
    std::string user;
    std::string password;
    // Trusted certificates in place of the system's (tests).
    std::string caFile;
    long timeoutSeconds = 30;
};

inline constexpr std::int16_t kSmtpStartTlsWhenOffered = 3;

struct SmtpResult {
    bool sent = false;
    // Why not, in words; never holds the password.
    std::string reason;
};

// The time as the RFC 5322 date text of a Date header, in UTC, with English
// names whatever the user's language.
std::string SmtpDate(std::time_t when);
// "" when every header field is fit to send, else why not.
std::string SmtpHeaderFault(const SmtpMessage& message);
// The message as it goes on the wire: headers (RFC 2047 words for non-ASCII
// texts), then the body in quoted-printable, attachments in base64 parts.
// The date is an RFC 5322 date text. Attachments that cannot be read raise.
std::string SmtpMimeText(const SmtpMessage& message, const std::string& date, const std::string& boundary);
// The text a reader sees of an HTML body: no tags, no head or style, a line
// per paragraph, row or break, entities read.
std::string PlainTextOfHtml(std::string_view html);
// Sends; nothing reaches the server when a header field is unfit.
SmtpResult SmtpSend(const SmtpOptions& options, const SmtpMessage& message);

// The bare address of "name <address>" or of an address alone.
std::string BareAddress(const std::string& text);
std::string Base64(std::string_view bytes);

}  // namespace terva
