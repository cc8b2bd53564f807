/*
 * Owns the one running ProgramObjects and, through it, the program-wide objects. Accessors create
 * their object at first use and return a reference to it, so start-up order follows need rather
 * than a fixed list. StartProgram replaces the whole set and EndProgram destroys it, which ends
 * the life of every reference handed out before. The free functions at the end forward to
 * whichever program is current.
 */
#include "runtime/program.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <string>

#include "data/lookups.h"
#include "data/seasons.h"
#include "forecast/forecast.h"
#include "options/graph_options.h"
#include "formulas/evaluate.h"
#include "formulas/global_formulas.h"
#include "options/system_options.h"
#include "runtime/application.h"
#include "runtime/code_tables.h"
#include "runtime/colours.h"
#include "runtime/file_ops.h"
#include "runtime/language.h"
#include "runtime/messages.h"
#include "runtime/text_conversions.h"
#include "runtime/trace.h"
#include "runtime/units.h"

namespace terva {

namespace {

std::unique_ptr<ProgramObjects>& Current() {
    // A function-local static is built at the first call, so code running during static
    // initialisation elsewhere can already use it. The pointer itself is returned by reference to
    // let callers reset or replace it.
    static std::unique_ptr<ProgramObjects> current;
    return current;
}

// Keeps the last lines in memory until the trace file is set up.
class MemoryTraceSink : public ITraceSink {
public:
    void WriteLine(std::string_view line) override {
        lines_.emplace_back(line);
        // The 1001st line pushes out the oldest, so memory use stays bounded in long runs.
        if (lines_.size() > 1000) lines_.pop_front();
    }
    bool Admits(int, int) const override { return true; }

private:
    std::deque<std::string> lines_;
};

// Follows local civil time, so the value steps back when daylight saving ends; differences between
// two readings are not reliable durations.
double SystemNow() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    // Fills the caller's own struct instead of the shared buffer that localtime uses.
    localtime_r(&t, &local);
    // Days since 30 Dec 1899 of the local civil time.
    const auto days = std::chrono::sys_days{std::chrono::year{local.tm_year + 1900} /
                                            std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)) /
                                            std::chrono::day(static_cast<unsigned>(local.tm_mday))}
                          .time_since_epoch()
                          .count();
    const double epochOffset = 25569.0;  // 1 Jan 1970
    // Whole days plus the fraction of the day: 18:00 on 1 Jan 1970 gives 0 + 25569 + 64800 / 86400
    // = 25569.75.
    return static_cast<double>(days) + epochOffset +
           (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) / 86400.0;
}

}  // namespace

ProgramObjects::ProgramObjects(std::string home) : home_(std::move(home)) {
    // Lets file names be appended directly: "/data" becomes "/data/". An empty home stays empty,
    // since adding the slash would turn it into the root folder.
    if (!home_.empty() && home_.back() != '/') home_ += '/';
}

// Defined here because unique_ptr needs the complete types of the owned objects to delete them.
ProgramObjects::~ProgramObjects() = default;

CApplication& ProgramObjects::App() {
    if (!app_) app_ = std::make_unique<CApplication>(home_);
    return *app_;
}

frm_SystemOptions& ProgramObjects::SystemOptions() {
    if (!systemOptions_) {
        systemOptions_ = std::make_unique<frm_SystemOptions>();
        // A new language file is read at the next text needed; the open
        // windows are translated again once they are registered.
        systemOptions_->hooks.reloadLanguage = [] { ReLoadLanguage({}); };
    }
    return *systemOptions_;
}

CSeasons& ProgramObjects::Seasons() {
    if (!seasons_) seasons_ = std::make_unique<CSeasons>();
    return *seasons_;
}

CGraphOptions& ProgramObjects::GOptions() {
    if (!graphOptions_) {
        graphOptions_ = std::make_unique<CGraphOptions>();
        // The report colours are part of the runtime from the start.
        graphOptions_->hooks.initialiseReportColours = [](int set) {
            InitialiseReportColours(static_cast<std::int16_t>(set));
        };
    }
    return *graphOptions_;
}

FileLineBuffer& ProgramObjects::LineBuffer() {
    if (!lineBuffer_) lineBuffer_ = std::make_unique<FileLineBuffer>();
    return *lineBuffer_;
}

LanguageState& ProgramObjects::Language() {
    if (!language_) language_ = std::make_unique<LanguageState>();
    return *language_;
}

ReportColourTable& ProgramObjects::ReportColours() {
    if (!reportColours_) reportColours_ = std::make_unique<ReportColourTable>();
    return *reportColours_;
}

ChecksState& ProgramObjects::Checks() {
    if (!checks_) checks_ = std::make_unique<ChecksState>();
    return *checks_;
}

CEvaluate& ProgramObjects::VQ() {
    if (!vq_) {
        vq_ = std::make_unique<CEvaluate>();
        FormulaSources sources;
        // Creates the lookups too if they do not exist yet. The evaluator gets a plain pointer to
        // them, so they must stay in place as long as it uses them.
        sources.lookups = &Lookups();
        vq_->SetSources(sources);
    }
    return *vq_;
}

CGlobalFormulas& ProgramObjects::GlobalFormulas() {
    if (!globalFormulas_) globalFormulas_ = std::make_unique<CGlobalFormulas>();
    return *globalFormulas_;
}

FormatCodeTable& ProgramObjects::FormatCodes() {
    if (!formatCodes_) formatCodes_ = std::make_unique<FormatCodeTable>();
    return *formatCodes_;
}

CodeTables& ProgramObjects::Codes() {
    if (!codes_) codes_ = std::make_unique<CodeTables>();
    return *codes_;
}

CLookups& ProgramObjects::Lookups() {
    if (!lookups_) lookups_ = std::make_unique<CLookups>();
    return *lookups_;
}

CForecast& ProgramObjects::Forecast() {
    if (!forecast_) forecast_ = std::make_unique<CForecast>();
    return *forecast_;
}

IMessageUi& ProgramObjects::Ui() {
    if (!ui_) ui_ = std::make_unique<ConsoleMessageUi>();
    return *ui_;
}

// Destroys the previous interface, so it must not be called while a box is open: MyMsgBox still
// holds a reference to restore the pointer. Passing null makes the next Ui() call create the
// console version.
void ProgramObjects::SetUi(std::unique_ptr<IMessageUi> ui) { ui_ = std::move(ui); }

ITraceSink& ProgramObjects::TraceSink() {
    if (!trace_) trace_ = std::make_unique<MemoryTraceSink>();
    return *trace_;
}

// The earlier sink goes, along with any lines it held in memory; null brings back a fresh memory
// sink at the next use.
void ProgramObjects::SetTraceSink(std::unique_ptr<ITraceSink> sink) { trace_ = std::move(sink); }

double ProgramObjects::Now() const { return clock_ ? clock_() : SystemNow(); }

ProgramObjects& StartProgram(const std::string& home) {
    // Destroys the old objects before the new ones are built; the assignment alone would have both
    // sets alive for a moment.
    Current().reset();
    Current() = std::make_unique<ProgramObjects>(home);
    return *Current();
}

// The pointer is already null while the objects are being destroyed, so their destructors must not
// call Program(), which would start a new one.
void EndProgram() { Current().reset(); }

// Also true once Program() has created its fallback, not only after StartProgram.
bool ProgramStarted() { return Current() != nullptr; }

ProgramObjects& Program() {
    if (!Current()) {
        // Code run outside a started program (a tool, a benchmark) still gets
        // a place of its own.
        const auto dir = std::filesystem::temp_directory_path() / "terva-unstarted";
        std::error_code ec;
        // The error_code form reports a failed creation through ec instead of throwing.
        std::filesystem::create_directories(dir, ec);
        Current() = std::make_unique<ProgramObjects>(dir.string());
    }
    return *Current();
}

CApplication& App() { return Program().App(); }
frm_SystemOptions& SystemOptions() { return Program().SystemOptions(); }
CSeasons& Seasons() { return Program().Seasons(); }
CGraphOptions& GOptions() { return Program().GOptions(); }
CEvaluate& VQ() { return Program().VQ(); }
CLookups& Lookups() { return Program().Lookups(); }
CForecast& Forecast() { return Program().Forecast(); }

const LocaleProfile& Locale() { return Program().Locale(); }
void SetLocale(const LocaleProfile& profile) { Program().SetLocale(profile); }

}  // namespace terva
