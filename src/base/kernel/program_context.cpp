#include "base/kernel/program_context.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <string>

#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"

namespace terva {

namespace {

// At exit the context is released while it is still the current one, and is
// not asked for afterwards.
struct CurrentHolder {
    std::unique_ptr<ProgramContext> context;
    ~CurrentHolder() {
        if (context) context->ReleaseObjects();
        detail::currentProgram = nullptr;
    }
};

std::unique_ptr<ProgramContext>& Current() {
    static CurrentHolder current;
    return current.context;
}

// Keeps the last lines in memory until the trace file is set up.
class MemoryTraceSink : public ITraceSink {
public:
    void WriteLine(std::string_view line) override {
        lines_.emplace_back(line);
        if (lines_.size() > 1000) lines_.pop_front();
    }
    bool Admits(int, int) const override { return true; }

private:
    std::deque<std::string> lines_;
};

double SystemNow() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // Days since 30 Dec 1899 of the local civil time.
    const auto days = std::chrono::sys_days{std::chrono::year{local.tm_year + 1900} /
                                            std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)) /
                                            std::chrono::day(static_cast<unsigned>(local.tm_mday))}
                          .time_since_epoch()
                          .count();
    const double epochOffset = 25569.0;  // 1 Jan 1970
    return static_cast<double>(days) + epochOffset +
           (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) / 86400.0;
}

std::uint64_t NextLocaleStamp() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

}  // namespace

ProgramContext::ProgramContext(std::string home) : home_(std::move(home)), localeStamp_(NextLocaleStamp()) {
    if (!home_.empty() && home_.back() != '/') home_ += '/';
}

void ProgramContext::SetLocale(const LocaleProfile& profile) {
    locale_ = profile;
    localeStamp_ = NextLocaleStamp();
}

ProgramContext::~ProgramContext() { ReleaseObjects(); }

void ProgramContext::ReleaseObjects() {
    // Last made, first released: later objects may use earlier ones as they
    // go. Each leaves the table before it goes, and one made while another
    // goes is released in turn.
    while (!order_.empty()) {
        const std::size_t slot = order_.back();
        order_.pop_back();
        std::shared_ptr<void> gone = std::move(objects_[slot]);
        gone.reset();
    }
}

std::size_t ProgramContext::NextSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

IMessageUi& ProgramContext::Ui() {
    if (!ui_) ui_ = std::make_unique<ConsoleMessageUi>();
    return *ui_;
}

void ProgramContext::SetUi(std::unique_ptr<IMessageUi> ui) { ui_ = std::move(ui); }

ITraceSink& ProgramContext::MemoryTrace() {
    if (!trace_) trace_ = std::make_unique<MemoryTraceSink>();
    return *trace_;
}

void ProgramContext::SetTraceSink(std::unique_ptr<ITraceSink> sink) { trace_ = std::move(sink); }

double ProgramContext::Now() const { return clock_ ? clock_() : SystemNow(); }

ProgramContext* detail::currentProgram = nullptr;

ProgramContext& StartProgramContext(const std::string& home) {
    EndProgramContext();
    Current() = std::make_unique<ProgramContext>(home);
    detail::currentProgram = Current().get();
    return *Current();
}

void EndProgramContext() {
    // Its objects still find it, and each other, as they go.
    if (Current()) Current()->ReleaseObjects();
    detail::currentProgram = nullptr;
    Current().reset();
}

bool ProgramStarted() { return Current() != nullptr; }

namespace {

// The folder of code run outside a started program, named after its process
// and removed at its exit: a harness or tool run a million times must not
// leave one behind, nor share one with another run.
struct UnstartedFolder {
    ProgramContext* context = nullptr;
    std::filesystem::path dir;
    pid_t owner = 0;
    bool removalPending = false;
};

UnstartedFolder& Unstarted() {
    static auto* unstarted = new UnstartedFolder;  // outlives every exit handler
    return *unstarted;
}

void RemoveUnstartedFolder() {
    UnstartedFolder& u = Unstarted();
    u.removalPending = false;
    // A forked child leaves its parent's folder alone.
    if (u.owner != ::getpid()) return;
    // What the context owns may still write there as it goes.
    if (u.context != nullptr && Current().get() == u.context) EndProgramContext();
    u.context = nullptr;
    std::error_code ec;
    std::filesystem::remove_all(u.dir, ec);
}

}  // namespace

ProgramContext& detail::ProgramOutsideAStart() {
    if (!Current()) {
        // Code run outside a started program (a tool, a benchmark) still gets
        // a place of its own.
        UnstartedFolder& u = Unstarted();
        u.owner = ::getpid();
        u.dir = std::filesystem::temp_directory_path() / ("terva-unstarted-" + std::to_string(u.owner));
        std::error_code ec;
        std::filesystem::create_directories(u.dir, ec);
        Current() = std::make_unique<ProgramContext>(u.dir.string());
        detail::currentProgram = Current().get();
        u.context = Current().get();
        // Made again while the process ends, it is removed again.
        if (!u.removalPending) {
            u.removalPending = true;
            std::atexit(RemoveUnstartedFolder);
        }
    }
    return *Current();
}

const LocaleProfile& Locale() { return Program().Locale(); }
void SetLocale(const LocaleProfile& profile) { Program().SetLocale(profile); }
std::uint64_t LocaleStamp() { return Program().LocaleStamp(); }

}  // namespace terva
