// The download run: which scenario files are due, the queue with the files
// of associated scenarios, and the fetch of every queued file in turn.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/paths/program_folders.h"
#include "base/text/case_text.h"
#include "base/text/text_helpers.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "comms/transfer/cftp.h"
#include "comms/weather/weather_downloads.h"
#include "db/quillon.h"
#include "forecast/forecast_io.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/controls/progress.h"
#include "runtime/files/file_ops.h"

namespace terva {

namespace {

// The program's transfer object, reached at each call: it is made on first use.
class ProgramTransfer : public IWeatherFileTransfer {
public:
    // The count reads the services file when it has not been read yet.
    std::string FTPServiceName(int ai_Service) override {
        // Services count from 1. A number past the end gives an empty name and the service list is
        // not asked for it.
        return Ftp().FTPServiceCount() >= ai_Service ? Ftp().FTPServiceName(ai_Service) : std::string();
    }
    bool ConfigureService(std::string_view as_Name, bool ab_Connect) override {
        return Ftp().ConfigureService(as_Name, ab_Connect);
    }
    bool GetFile(std::string_view as_Remote, std::string_view as_Local, bool ab_CheckFolders) override {
        return Ftp().GetFile(as_Remote, as_Local, ab_CheckFolders);
    }
};

}  // namespace

CWeatherDownloads::CWeatherDownloads(CForecast& a_Forecast)
    : forecast_(a_Forecast), programTransfer_(std::make_unique<ProgramTransfer>()) {
    // transfer, httpGet and httpOptions can be replaced after construction. The object behind the
    // default transfer belongs to programTransfer_, so putting another pointer here leaks nothing,
    // but whoever sets it has to keep that object alive.
    transfer = programTransfer_.get();
    httpGet = [](const std::string& url, const HttpOptions& options) { return HttpGet(url, options); };
    httpOptions = TransferHttpOptions();
    // A reply that trickles in must not hold the whole run for long.
    httpOptions.totalTimeoutSeconds = std::max<long>(60, httpOptions.timeoutSeconds * 4);
}

CWeatherDownloads::~CWeatherDownloads() = default;

std::unique_ptr<IWeatherDownloads> MakeWeatherDownloads(CForecast& a_Forecast) {
    return std::make_unique<CWeatherDownloads>(a_Forecast);
}

// Null when the forecast object holds no downloader or holds a different implementation of the
// interface, so callers have to test the result.
CWeatherDownloads* ProgramWeatherDownloads() { return dynamic_cast<CWeatherDownloads*>(Forecast().WeatherDownloads()); }

double CWeatherDownloads::NowTime() const { return clock ? clock() : Now(); }

// Milliseconds from a steady clock, so a change of the system time during a download cannot
// distort the measured length. The starting point is arbitrary and only differences mean anything.
// NowTime() gives the date and time instead.
std::int64_t CWeatherDownloads::Ticks() const {
    if (tickCount) return tickCount();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void CWeatherDownloads::Trace(std::string_view as_Text, int ai_LineType) const {
    // The keys are hidden only in a line that is kept.
    if (!TraceAdmits(TraceForecast, ai_LineType)) return;
    ProcedureTraceL(TraceForecast, "CForecast", ai_LineType, MaskKeys(std::string(as_Text)));
}

bool CWeatherDownloads::ErrorReport(std::string_view as_Procedure) const {
    return terva::ErrorReport("CForecast:" + MaskKeys(std::string(as_Procedure)), true, true);
}

void CWeatherDownloads::Status(std::string_view as_Text) {
    if (IForecastStatus* parent = forecast_.Parent()) parent->Status(MaskKeys(std::string(as_Text)));
}

// Keeps the first problem of a file, because a later one is often just its consequence. During a
// run no message box opens, as it would hold up the remaining files until somebody closed it; the
// problem reaches the user through the summary and the notice.
void CWeatherDownloads::ReplyProblem(std::string_view problem, std::string_view shown) {
    if (currentProblem_.empty()) currentProblem_ = MaskKeys(std::string(problem));
    if (!downloading_) MyMsgBox(MaskKeys(std::string(shown)), vbExclamation);
}

void CWeatherDownloads::ReplyNotJson(std::string_view procedure, std::string_view error, std::string_view problem) {
    if (currentProblem_.empty()) currentProblem_ = std::string(problem);
    // Outside a run the error is reported at once. During a run it goes to the trace and the loop
    // carries on with the next file.
    if (!downloading_) {
        ErrorReportDebug(procedure, "Json.Load()", error);
        return;
    }
    Trace("Error:" + std::string(procedure) + ":Json.Load()\r\n" + std::string(error), TraceError);
}

void CWeatherDownloads::Progress(std::string_view as_Text, int ai_Value) {
    if (IForecastStatus* parent = forecast_.Parent()) parent->ProgessStatus(MaskKeys(std::string(as_Text)), ai_Value);
}

void CWeatherDownloads::SetLabelReference(int ai_Slot, ICaptionedControl* a_Label) {
    if (ai_Slot >= 0 && ai_Slot <= 3) labels_[ai_Slot] = a_Label;
}

void CWeatherDownloads::SetLabel(int ai_Slot, std::string_view as_Text) {
    if (ai_Slot >= 0 && ai_Slot <= 3 && labels_[ai_Slot]) labels_[ai_Slot]->SetCaption(as_Text);
}

// Exactly 1 or 0, which callers rely on when they compare with 1. A test asked for on either
// object is enough.
std::int16_t CWeatherDownloads::TestDownload() const {
    return testDownload_ != 0 || forecast_.TestDownload() != 0 ? 1 : 0;
}

std::string CWeatherDownloads::DownloadWhenText(int ai_Value) {
    switch (ai_Value) {
        case 0: return "Manual";
        case 1: return "at StartUp";
        case 2: return "AsRequired";
        default: return {};
    }
}

std::int16_t CWeatherDownloads::DownloadWhen() const {
    const std::int16_t value = forecast_.settings.DownloadWhen;
    Trace("STARTUP:DownLoadWhen=" + std::to_string(value) + "=" + DownloadWhenText(value), TraceLog);
    return value;
}

// Both options hold for one run: DownloadList() sets them back to 0 when it ends.
void CWeatherDownloads::SetDownloadOptions(std::int16_t ai_Always, std::int16_t ai_Test) {
    alwaysDownload_ = ai_Always;
    testDownload_ = ai_Test != 0 ? 1 : 0;
}

int CWeatherDownloads::DownloadCount(int ai_Which) const {
    switch (ai_Which) {
        // Slot 0 of the queue is a placeholder, so the number of files is one less than its size.
        // DownloadZ() puts the placeholder there before it adds anything.
        case 1: return static_cast<int>(forecast_.Downloads().size()) - 1;
        case 2: return ListCount(lists_.downloadedToday, ",");
        case 3: return ListCount(lists_.problem, ",");
        default: return 0;
    }
}

// Builds the queue, lets DownloadList() fetch it, then sends the notice and writes the summary.
// as_Which is "all" or the number of one scenario at the location in use. It returns the number of
// files queued, which is not the number that arrived.
int CWeatherDownloads::DownloadZ(std::string_view as_Which) {
    // pumpEvents runs inside the loop of DownloadList(), so a click or timer can call this again
    // during a run. Rebuilding the queue then would pull it away from the loop that holds a
    // reference to it, so the call only reports the count.
    if (walking_) {
        Trace("DownloadZ():which=" + std::string(as_Which) + " :the run's queue stands", TraceLog);
        return DownloadCount(1);
    }
    // The fallback of -1 sets a failure apart from a run with nothing queued, which returns 0. The
    // code after the block uses it to reset the flags an error would leave standing.
    const int queued = Guarded("CForecast:Download()", -1, [&] {
        Trace("DownloadZ():which=" + std::string(as_Which), TraceStart);
        const SharedFolderPin pin;
        const bool all = as_Which == "all";
        int index = 0;
        if (!all) {
            const double n = Val(as_Which);
            // lround() has no dependable result for NaN or values too large to hold, so the range
            // is checked first. Text that is not a number ends up as 0, which matches no scenario
            // because they count from 1.
            index = std::isfinite(n) && std::fabs(n) < 32768 ? static_cast<int>(std::lround(n)) : 0;
            // One scenario picked by number is fetched on request, so the always flag is raised
            // for this run.
            alwaysDownload_ = 1;
        }
        // Read once and kept, because DownloadList() clears testDownload_ before it returns and a
        // later call could give a different answer.
        const bool fetching = TestDownload() == 0;
        double started = 0;
        if (fetching) {
            downloading_ = true;
            processedCount_ = 0;
            failedCount_ = 0;
            firstProblem_.clear();
            started = NowTime();
        }
        if (list_) list_->Clear();
        // Leaves only the placeholder in slot 0, which all loops over the queue skip by starting
        // at 1.
        forecast_.Downloads().assign(1, DownloadItem{});
        downloadedFiles_.clear();
        failedFiles_.clear();
        lists_ = DownloadStatusLists{};

        const auto& locations = forecast_.LocationTable();
        for (int l = 1; l < static_cast<int>(locations.size()); ++l) {
            if (locations[l].Active == 0) continue;
            for (int s = 1; s <= locations[l].ScenarioCount(); ++s) {
                const bool chosen = all || (s == index && l == forecast_.UseLocation());
                if (chosen && locations[l].Scenarios[s].Active != 0) AddScenarioToDownload(l, s);
            }
        }
        const int count = DownloadCount(1);
        // In a test run the queue is filled and counted, but nothing is fetched.
        if (TestDownload() != 1) DownloadList();
        if (fetching) {
            downloading_ = false;
            userCancel_ = false;
            alwaysDownload_ = 0;
            // Has to come after DownloadList(), which fills the two file lists, and before the
            // summary, which reads emailSent_.
            SendNotificationEmail();
            // Minutes and seconds of the run's length, whatever its hours.
            const double seconds = std::max(0.0, std::round((NowTime() - started) * 86400.0));
            const long whole = static_cast<long>(seconds);
            // Files that failed are not counted as downloaded, and the
            // first one's problem leads the line, where a narrow status box
            // still shows it: the problem each failure put on the status
            // line is gone under this summary.
            const int fetched = processedCount_ - failedCount_;
            summary_.clear();
            if (failedCount_ > 0) {
                summary_ = std::to_string(failedCount_) + " failed";
                if (!firstProblem_.empty()) summary_ += ": " + firstProblem_;
                summary_ += " :";
            }
            summary_ += std::to_string(fetched) + " file" + PluralS(fetched) + " downloaded";
            if (forecast_.settings.Archive != 0) summary_ += "+archived";
            if (forecast_.settings.LogDownloads != 0) summary_ += "+logged";
            if (emailSent_) summary_ += "+email sent";
            // Hours are dropped: 65 seconds show as 01:05 and 3725 seconds as 02:05.
            summary_ += " :in " + Format(static_cast<double>((whole / 60) % 60), "00") + ":" +
                        Format(static_cast<double>(whole % 60), "00") + " min:sec";
            Progress(summary_, 0);
            Trace(summary_, TraceLog);
        }
        testDownload_ = 0;
        Trace("/DownloadZ():queued=" + std::to_string(count), TraceExit);
        return count;
    });
    if (queued < 0) {
        downloading_ = false;
        testDownload_ = 0;
        return 0;
    }
    return queued;
}

// Queues a scenario and then follows its link to an associated one, which may be at another
// location. Each pass searches all active locations for the wanted pair of IDs, queues the match
// and takes the next pair from it.
bool CWeatherDownloads::AddScenarioToDownload(int ai_Location, int ai_Scenario) {
    return Guarded("CForecast:AddScenarioToDownload():ai_Location=" + std::to_string(ai_Location) +
                       " :ai_Scenario=" + std::to_string(ai_Scenario),
                   false, [&] {
                       const ScenarioRecord* first = forecast_.LocationScenario(ai_Location, ai_Scenario);
                       if (!first || first->Active == 0) return false;
                       const auto& locations = forecast_.LocationTable();
                       std::int32_t wantLocation = locations[ai_Location].ID;
                       std::int32_t wantScenario = first->ID;
                       bool found = false;
                       // The scenario and at most three associated ones; a chain
                       // that leads back ends here too.
                       for (int passes = 1; passes <= 4; ++passes) {
                           found = false;
                           // The found test in the loop condition ends the outer search, since the
                           // break below leaves only the scenario loop. Without it the new pair of
                           // IDs would be looked for in the remaining locations within the same
                           // pass.
                           for (int l = 1; l < static_cast<int>(locations.size()) && !found; ++l) {
                               if (locations[l].ID != wantLocation || locations[l].Active == 0) continue;
                               for (int s = 1; s <= locations[l].ScenarioCount(); ++s) {
                                   const ScenarioRecord& r = locations[l].Scenarios[s];
                                   if (r.ID != wantScenario || r.Active == 0) continue;
                                   AddFileToDownloadList(l, s);
                                   wantLocation = r.AssocLocationID;
                                   wantScenario = r.AssocScenarioID;
                                   found = true;
                                   break;
                               }
                           }
                           // No association, so the chain ends here with found still set from this
                           // pass.
                           if (wantScenario <= 0) break;
                       }
                       Trace("AddScenarioToDownload():found=" + std::string(found ? "1" : "0"), TraceLog);
                       return found;
                   });
}

// FileDownloadStatus() decides whether the file is due. When it says no, the file is not queued,
// yet AddScenarioToDownload() still goes on to the associated scenarios.
void CWeatherDownloads::AddFileToDownloadList(int ai_Location, int ai_Scenario) {
    Guarded("CForecast:AddFileToDownloadList()", [&] {
        std::string file = SharedRelativePath(forecast_.NewFilename(ai_Location, ai_Scenario, 0));
        std::string status;
        if (!FileDownloadStatus(ai_Location, ai_Scenario, file, status)) return;
        DownloadItem item;
        item.File = file;
        item.Location = static_cast<std::int16_t>(ai_Location);
        item.Scenario = static_cast<std::int16_t>(ai_Scenario);
        forecast_.Downloads().push_back(std::move(item));
        if (listBoxMode_ == ListQueued) AddProblemItem(ai_Location, ai_Scenario, status);
        Trace("queued=" + file + " :" + status, TraceLog);
    });
}

// Finds the native name of each queued file once and clears leftover temporary files for all of
// them in one call, instead of once per write. The names are kept in swept_ for NativeTarget().
void CWeatherDownloads::SweepQueuedFiles() {
    swept_.clear();
    const std::vector<DownloadItem>& queue = forecast_.Downloads();
    std::vector<std::string> natives;
    for (std::size_t i = 1; i < queue.size(); ++i) {
        std::string path = forecast_.NewFilename(queue[i].Location, queue[i].Scenario, 0);
        if (path.empty()) continue;
        // The native name is taken first, because the next line moves path away. When two entries
        // share a path, emplace() keeps the first.
        natives.push_back(NativePath(path));
        swept_.emplace(std::move(path), natives.back());
    }
    forecast_io::RemoveStaleTemporaries(natives);
}

// Hands out a swept name once and removes it from the map. A second write to the same path
// therefore looks the name up afresh and reports ab_Swept as false. The path must be spelled
// exactly as NewFilename() gave it at the sweep.
std::string CWeatherDownloads::NativeTarget(const std::string& as_Path, bool& ab_Swept) {
    // The name found at the sweep, moments ago, stands for this write.
    const auto it = swept_.find(as_Path);
    ab_Swept = it != swept_.end();
    if (!ab_Swept) return NativePath(as_Path);
    std::string native = std::move(it->second);
    swept_.erase(it);
    return native;
}

bool CWeatherDownloads::DownloadList() {
    return Guarded("CForecast:DownloadList()", false, [&] {
        CMousePointer pointer;
        pointer.MousePointer(11);
        const SharedFolderPin pin;
        // Called directly in test mode, it does nothing but clear the one-run options.
        if (TestDownload() == 1) {
            alwaysDownload_ = 0;
            testDownload_ = 0;
            return true;
        }
        std::vector<DownloadItem>& queue = forecast_.Downloads();
        const int count = static_cast<int>(queue.size()) - 1;
        // A file the run did not reach is swept again at its next write.
        struct Unswept {
            std::map<std::string, std::string>& swept;
            bool& walking;
            ~Unswept() {
                swept.clear();
                walking = false;
            }
        } unswept{swept_, walking_};
        walking_ = true;
        SweepQueuedFiles();
        processedCount_ = 0;
        failedCount_ = 0;
        firstProblem_.clear();
        const std::int64_t started = Ticks();
        if (IForecastStatus* parent = forecast_.Parent()) {
            parent->ProgessMin(0);
            parent->ProgessMax(count);
        }
        for (int i = 1; i <= count; ++i) {
            // Copies rather than references into the queue, so the values stay the same for the
            // whole round while the fetch and the event pump run other code.
            const int l = queue[i].Location;
            const int s = queue[i].Scenario;
            const std::string file = queue[i].File;
            const std::int16_t method = MethodOfScenario(l, s);
            // An entry without a method is passed over and counts neither as processed nor as
            // failed. Cancelling is still checked for it below.
            if (method > 0) {
                if (forecast_.settings.Archive != 0 && !file.empty()) {
                    const std::string shared = SharedFolder();
                    // The old file is archived before the fetch can replace it. If that fails the
                    // loop ends, so this file and those after it stay as they are.
                    if (!FileArchive(file, shared)) {
                        Trace("FileArchive():fail:file=" + file + ":folder=" + shared, TraceError);
                        break;
                    }
                    Trace("archived=" + file, TraceLog);
                }
                Progress("download: " + file, i);
                if (list_) SetValue2(*list_, ScenarioCode(l, s));
                fileStartTick_ = Ticks();
                // Cleared for each file, because the routines that set a problem only when none is
                // there would otherwise keep the one of the file before.
                currentProblem_.clear();
                bool fetched = false;
                // Above 100 is a transfer service, 99 is IrriMAX Live, 1 is a plain web folder,
                // and the remaining numbers are weather services with a request and a reader of
                // their own.
                if (method > 100) {
                    fetched = DownloadFTP(l, s);
                } else if (method == 99) {
                    fetched = DownloadIrrimax(l, s);
                } else if (method == 1) {
                    fetched = DownloadHTTP(l, s);
                } else {
                    fetched = DownloadAPI(l, s);
                }
                const ScenarioRecord* r = forecast_.LocationScenario(l, s);
                const std::string name = r ? r->File : file;
                if (fetched) {
                    LogDownload(l, s);
                    downloadedFiles_ += "\r\n" + name;
                    // Every scenario reading this file reads it again.
                    const auto& locations = forecast_.LocationTable();
                    for (int ll = 1; ll < static_cast<int>(locations.size()); ++ll) {
                        for (int ss = 1; ss <= locations[ll].ScenarioCount(); ++ss) {
                            ScenarioRecord* other = forecast_.LocationScenario(ll, ss);
                            // The record may hold the file in the form the queue uses or as the
                            // scenario spells it, so both are compared, without regard to case.
                            // Loaded at 0 marks the data as no longer read in.
                            if (EqualNoCase(other->File, file) || EqualNoCase(other->File, name)) other->Loaded = 0;
                        }
                    }
                    Trace("downloaded=" + file, TraceLog);
                } else {
                    queue[i].Problem = MaskKeys(currentProblem_);
                    failedFiles_ += "\r\n" + name + ":" + queue[i].Problem;
                    // The post-increment makes this true for the first failure only, and
                    // DownloadZ() puts that problem at the front of its summary.
                    if (failedCount_++ == 0) firstProblem_ = queue[i].Problem;
                    Trace("DownloadList():fail:file=" + file, TraceError);
                }
                if (listBoxMode_ == ListQueued) RemoveProblemItem(l, s);
                ++processedCount_;
                // With 5 queued and 2 handled this shows 3; failed files count as handled.
                SetLabel(1, std::to_string(count - processedCount_) + " need downloading");
            }
            // Lets the window react between files, which is where a cancel can come in. A fetch
            // that has begun is finished first, and the files already fetched are kept.
            if (pumpEvents) pumpEvents();
            if (userCancel_) {
                Trace("DownloadList():cancelled after " + std::to_string(i), TraceLog);
                break;
            }
        }
        Progress("downloaded " + std::to_string(count) + " file(s) in " +
                     Format(static_cast<double>(Ticks() - started) / 1000.0, "#0.00") + " secs",
                 0);
        alwaysDownload_ = 0;
        testDownload_ = 0;
        return true;
    });
}

}  // namespace terva
