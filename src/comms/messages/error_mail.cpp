/*
 * Sends one error message by letting CSendEmail read the mail settings and then handing its own
 * options and message to SmtpSend, so the roads, recipient splitting and mail log of CSendEmail
 * are not used.
 */
#include "comms/messages/error_mail.h"

#include "comms/messages/send_email.h"
#include "comms/messages/smtp_client.h"
#include "comms/transfer/http_client.h"

namespace terva {

bool SendErrorEmailBySmtp(const ErrorEmail& mail, std::string& reason) {
    CSendEmail settings;
    // A send mode that is not a number fails the load too, although the mode does not steer this
    // send.
    if (!settings.LoadSettings()) {
        reason = "the mail settings cannot be read";
        return false;
    }
    SmtpOptions options;
    options.server = settings.SMTPServer;
    options.port = settings.SMTPPort;
    // 1 and 2 pass unchanged; 0 or 7 would become kSmtpStartTlsWhenOffered.
    options.useSSL = settings.UseSSL == 1 || settings.UseSSL == 2 ? settings.UseSSL : kSmtpStartTlsWhenOffered;
    options.authenticate = settings.AuthenticationRequired != 0;
    options.user = settings.UserID;
    options.password = settings.Password;
    const HttpOptions http = TransferHttpOptions();
    options.caFile = http.caFile;
    options.timeoutSeconds = http.timeoutSeconds;
    SmtpMessage message;
    message.from = mail.from;
    message.to.push_back({std::string(), mail.to});
    message.subject = mail.subject;
    message.body = mail.body;
    const SmtpResult result = SmtpSend(options, message);
    reason = result.reason;
    return result.sent;
}

}  // namespace terva
