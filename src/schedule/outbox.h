#pragma once
// The internet outbox lives with the comms layer, above the schedule and the
// reports. They write web files under the local web folder, queue them and
// the growers' e-mails and SMS messages here, and arm the outbox to send
// everything the next time it shows. The comms layer registers the outbox;
// until it does, Outbox() is null and producers queue nothing.
#include <string>
#include <string_view>

namespace terva {

class IOutbox {
public:
    virtual ~IOutbox() = default;

    // Where the producer's web files are: the web site's data folder, the
    // local web folder and the style sheet, set before files are queued.
    virtual void SetWebDataRoot(std::string_view folder) = 0;
    virtual void SetLocalDataRoot(std::string_view folder) = 0;
    virtual void SetLocalCSSFile(std::string_view file) = 0;
    // The growers' e-mails: in HTML or plain text, and styled from the style
    // sheet or not. Producers that never send e-mails leave them alone.
    virtual void SetEmailHTML(bool /*html*/) {}
    virtual void SetUseCSSFile(bool /*use*/) {}

    // A file by its name relative to the local web folder; "\" become "/",
    // and a name already queued is not queued again.
    virtual void AddFile(std::string_view relativeName) = 0;
    // A message to a grower (farm ID); a later one for the same grower and
    // site replaces it. Negative site IDs are the growers' own messages.
    virtual void AddEmail(long farmId, long siteId, std::string_view subject, std::string_view body) = 0;
    virtual void AddSMS(long farmId, long siteId, std::string_view text) = 0;

    // Files, e-mails and SMS messages waiting, together.
    virtual int FileCount() const = 0;
    // The files alone: what a send uploads.
    virtual int QueuedFileCount() const { return FileCount(); }
    // Arms the outbox: its next showing sends everything and closes when
    // all of it went.
    virtual void DoSendFiles() = 0;
    // Shows the outbox window modally; nothing without a window.
    virtual void ShowModal() = 0;
    // Asks a running send to stop.
    virtual void SetUserCancel(bool cancel) = 0;
};

IOutbox*& Outbox();

// The question before a send of everything waiting: the files it uploads,
// and the e-mail and SMS only when some wait.
std::string SendEverythingQuestion(const IOutbox& box);

}  // namespace terva
