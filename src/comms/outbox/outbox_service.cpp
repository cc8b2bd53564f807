/*
 * Passes the producers' calls on to the program's single outbox, which sits in a holder object
 * kept by the program context. Calls that set, add or send go through TheOutbox() and so make and
 * load an outbox when there is none, while the two counting calls go through LoadedOutbox() and
 * answer 0 without making one. ReleaseOutbox() empties the holder but keeps the holder itself, so
 * a reference obtained earlier from TheOutbox() must not be used after it.
 */
#include "comms/outbox/outbox_service.h"

#include "base/kernel/program_context.h"
#include "schedule/outbox.h"

namespace terva {

namespace {

struct OutboxHolder {
    std::unique_ptr<InternetOutbox> outbox;
};

class ProducerOutbox : public IOutbox {
public:
    void SetWebDataRoot(std::string_view folder) override { TheOutbox().webDataRoot = std::string(folder); }
    void SetLocalDataRoot(std::string_view folder) override { TheOutbox().localDataRoot = std::string(folder); }
    void SetLocalCSSFile(std::string_view file) override { TheOutbox().cssFile = std::string(file); }
    void SetEmailHTML(bool html) override { TheOutbox().settings.EmailHTML = html ? 1 : 0; }
    void SetUseCSSFile(bool use) override { TheOutbox().settings.UseCSSFile = use ? 1 : 0; }
    void AddFile(std::string_view relativeName) override { TheOutbox().AddFile(relativeName); }
    void AddEmail(long farmId, long siteId, std::string_view subject, std::string_view body) override {
        TheOutbox().AddEmail(farmId, siteId, subject, body);
    }
    void AddSMS(long farmId, long siteId, std::string_view text) override { TheOutbox().AddSMS(farmId, siteId, text); }
    int FileCount() const override {
        const InternetOutbox* outbox = LoadedOutbox();
        return outbox ? outbox->FileCount() : 0;
    }
    int QueuedFileCount() const override {
        const InternetOutbox* outbox = LoadedOutbox();
        return outbox ? static_cast<int>(outbox->Files().size()) : 0;
    }
    void DoSendFiles() override { TheOutbox().DoSendFiles(); }
    // With no hook set the call returns at once and shows nothing.
    void ShowModal() override {
        if (OutboxWindow().showModal) OutboxWindow().showModal();
    }
    void SetUserCancel(bool cancel) override { TheOutbox().SetUserCancel(cancel); }
};

}  // namespace

InternetOutbox& TheOutbox() {
    OutboxHolder& holder = Program().Object<OutboxHolder>();
    if (!holder.outbox) {
        // The pointer is stored before Load() runs, so code that Load() reaches and that asks for
        // TheOutbox() gets this same object instead of making a second one.
        holder.outbox = std::make_unique<InternetOutbox>();
        holder.outbox->Load();
    }
    return *holder.outbox;
}

InternetOutbox* LoadedOutbox() {
    OutboxHolder* holder = Program().Existing<OutboxHolder>();
    return holder ? holder->outbox.get() : nullptr;
}

void ReleaseOutbox() {
    if (OutboxHolder* holder = Program().Existing<OutboxHolder>()) holder->outbox.reset();
}

OutboxWindowHooks& OutboxWindow() {
    static OutboxWindowHooks hooks;
    return hooks;
}

IOutbox& OutboxInterface() {
    static ProducerOutbox outbox;
    return outbox;
}

}  // namespace terva
