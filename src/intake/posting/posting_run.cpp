#include "intake/posting/posting_run.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_number.h"
#include "db/save_failures.h"
#include "intake/posting/post_file_names.h"
#include "intake/posting/post_rewrites.h"
#include "lookups/lookup_text.h"
#include "platform/db/connection.h"
#include "runtime/language/language.h"
#include "runtime/units/value_formats.h"

namespace terva {
namespace {

constexpr std::int32_t kAlreadyHeldText = 38320;
constexpr std::int32_t kOneReadingText = 38321;
constexpr std::int32_t kReadingsText = 38322;

constexpr std::int32_t kAlreadyPostedStatus = 38315;
constexpr std::int32_t kPostingToStatus = 38316;
constexpr std::int32_t kConfirmIrrigationNote = 38317;
constexpr std::int32_t kAutoIrrigationStatus = 38318;
constexpr std::int32_t kRejectingStatus = 38319;

constexpr int kTraceSection = 10;
constexpr std::int32_t kStoppedText = 38114;
// What the two answers do at a line whose site number cannot be a site.
constexpr std::int32_t kSiteLineAnswers = 38133;
// A line of a site the posting season does not hold.
constexpr std::int32_t kSiteNotInSeason = 38134;

// Returns to the season and site of the run's start however the run ends.
class SeasonSiteKeeper {
public:
    explicit SeasonSiteKeeper(IPostingSites& sites) : sites_(sites) { sites_.SaveCurrentSeasonSite(); }
    ~SeasonSiteKeeper() {
        try {
            sites_.RestoreCurrentSeasonSite();
        } catch (...) {
            ErrorReport("FPostReadings:RestoreCurrentSeasonSite");
        }
    }
    SeasonSiteKeeper(const SeasonSiteKeeper&) = delete;
    SeasonSiteKeeper& operator=(const SeasonSiteKeeper&) = delete;

private:
    IPostingSites& sites_;
};

}  // namespace

PostingRun::PostingRun(IPostingUi& ui, IPostingSites& sites, const PostingOptions& options, PostingRunSetup setup)
    : ui_(ui), sites_(sites), options_(options), setup_(std::move(setup)) {}

void PostingRun::Trace(std::string_view text, int lineType) {
    ProcedureTraceL(kTraceSection, "PostReadings", lineType, text);
}

bool PostingRun::Initialise() {
    firstSite_ = true;
    headerRead_ = false;
    currentSite_ = -1;
    lineReader_.ResetTubes();
    std::vector<std::string> lines;
    lines.emplace_back(options_.Averaging() ? "Posting averaged" : "Posting separate");
    lines.emplace_back(options_.TotallingKeys() ? "Totalling key data" : "Averaging key data");
    lines.emplace_back(options_.BottomToTopOrder() ? "Bottom To Top" : "Top To Bottom");
    lines.emplace_back(options_.postStandardCount ? "Posting Standard Count" : "Posting Serial Number");
    lines.emplace_back(options_.changeId ? "Changing ID with: " + SharedFullPath(options_.lookup)
                                         : "No change to site numbers");
    if (options_.sort) lines.emplace_back("Sorting before posting");
    if (options_.postNumberOfTubes) lines.emplace_back("Posting number of tubes to: " + setup_.numberOfTubesKey);
    if (options_.stripLineNumbers) lines.emplace_back("Post file has line numbers (uploaded with Hyperterminal)");
    if (options_.reformatDate) lines.emplace_back("Post file has CPN dates (uploaded with Hyperterminal)");
    if (options_.Ibis()) lines.emplace_back("IBIS: date in K1 (DMMY)");
    optionsText_.clear();
    for (const std::string& line : lines) optionsText_ += (optionsText_.empty() ? "" : "\r") + line;
    const std::string groupName = FileNameWithoutExtension(FileNameOfPath(setup_.postFilePath));
    for (int i = 0; i < 4; ++i) {
        if (!options_.createGroup[i] || (i == 1 && !options_.newFileName)) continue;
        Trace("call Frm_Groups.ClearLatestGroup():file=" + groupName + ":WhichGroup=" + std::to_string(i), 3);
        // A group that cannot be written stops the run as a failed save does:
        // on a full disk every write after it fails too.
        if (!RunWrite("The automatic groups", [&] { return sites_.ClearLatestGroup(groupName, i); })) return false;
    }
    sites_.SaveCurrentReadings();
    return sites_.FindSeason(setup_.season);
}

int PostingRun::Box(std::string_view text, int buttons) {
    ui_.WaitingOnBox(true);
    const int answer = MyMsgBox(text, buttons);
    ui_.WaitingOnBox(false);
    return answer;
}

void PostingRun::Warn(std::string_view text, bool show, bool trace) {
    if (show) Box(text, vbExclamation);
    if (trace) TraceLine(text);
}

bool PostingRun::ReadHeaderAndCalibrations() {
    if (!file_.GetNextLine(options_.stripLineNumbers, false)) return false;
    header_ = ReadPostHeader(file_);
    const std::string headerAt = file_.Where();
    if (const std::string problem = PostHeaderProblem(file_); !problem.empty()) {
        Warn(problem, true, true);
        stopped_ = true;
        return false;
    }
    for (int i = 0; i < std::max(setup_.numCalibrations, 1); ++i) {
        if (!file_.GetNextLine(options_.stripLineNumbers, false)) break;
    }
    // Counts no line can carry would make columns of tens of thousands of
    // rows, or none.
    const std::string countProblem =
        PostHeaderCountProblem(header_, file_.MostFieldsAfter(options_.stripLineNumbers, options_.reformatDate));
    if (!countProblem.empty()) {
        Warn(headerAt + ": " + countProblem, true, true);
        stopped_ = true;
        return false;
    }
    // Every line is read before the first is posted: a file refused halfway
    // would leave half its readings in.
    if (const std::string problem = PostDataProblem(file_, header_, options_.stripLineNumbers, options_.reformatDate);
        !problem.empty()) {
        Warn(problem, true, true);
        stopped_ = true;
        return false;
    }
    const std::size_t d = static_cast<std::size_t>(header_.numDepths) + 1;
    const std::size_t k = static_cast<std::size_t>(header_.numKeys) + 1;
    depthTotals_.assign(d, Variant::Null());
    depthCounts_.assign(d, 0);
    keyTotals_.assign(k, 0.0);
    keyCounts_.assign(k, 0);
    columnType_ = header_.readingType;
    headerRead_ = true;
    HeaderCheck check;
    check.header = header_;
    check.options = optionsText_;
    if (header_.serialNumber < 50) check.warnings.emplace_back(2, GetLanguageText(38106) + " ?");
    if (UpperAscii(header_.units) != "CNT") check.warnings.emplace_back(3, GetLanguageText(38107) + " !");
    if (header_.posted) {
        check.warnings.emplace_back(0, GetLanguageText(38108) + " !");
    }
    if (!check.warnings.empty() && !ui_.Activated()) {
        std::string text;
        for (const auto& w : check.warnings) text += (text.empty() ? "" : "\r\n") + w.second;
        Box(text + "\r\n" + GetLanguageText(38109), vbExclamation);
        return false;
    }
    return ui_.ConfirmHeader(check, header_.serialNumber, header_.standardCount);
}

void PostingRun::AccumulateCounts(const PostDataLine& line) {
    ++accumulateCount_;
    for (std::size_t i = 1; i < keyTotals_.size() && i < line.keys.size(); ++i) {
        keyTotals_[i] += line.keys[i];
        ++keyCounts_[i];
    }
    for (std::size_t i = 1; i < depthTotals_.size() && i < line.counts.size(); ++i) {
        if (line.counts[i] <= 0) continue;
        depthTotals_[i] = Variant((depthTotals_[i].IsNull() ? 0.0 : depthTotals_[i].Number()) + line.counts[i]);
        ++depthCounts_[i];
    }
}

void PostingRun::AverageReadings() {
    if (options_.Averaging()) {
        for (std::size_t i = 1; i < depthTotals_.size(); ++i) {
            if (depthCounts_[i] > 1) depthTotals_[i] = Variant(depthTotals_[i].Number() / depthCounts_[i]);
        }
    }
    if (!options_.TotallingKeys()) {
        for (std::size_t i = 1; i < keyTotals_.size(); ++i) {
            if (keyCounts_[i] > 1) keyTotals_[i] /= keyCounts_[i];
        }
    }
}

void PostingRun::ZeroTotals() {
    std::fill(keyTotals_.begin(), keyTotals_.end(), 0.0);
    std::fill(keyCounts_.begin(), keyCounts_.end(), 0);
    std::fill(depthTotals_.begin(), depthTotals_.end(), Variant::Null());
    std::fill(depthCounts_.begin(), depthCounts_.end(), 0);
    accumulateCount_ = 0;
    Trace("ZeroTotals()");
}

ReadingRecord PostingRun::AssembleCounts() {
    const int d = header_.numDepths;
    const int k = header_.numKeys;
    ReadingRecord record;
    record.push_back({"DATE", Variant::Date(ui_.PostDate())});
    record.push_back({"TYPE", Variant(static_cast<double>(columnType_))});
    record.push_back({"EDWU", Variant(ui_.EstimatedDwu())});
    Variant sn = Variant::Null();
    if (options_.postStandardCount) {
        sn = Variant(static_cast<double>(header_.standardCount));
    } else if (header_.serialNumber != 0) {
        sn = Variant(static_cast<double>(header_.serialNumber));
    }
    record.push_back({"SN", sn});
    for (int i = 1; i <= d; ++i) {
        const int from = options_.BottomToTopOrder() ? d + 1 - i : i;
        record.push_back({"R" + std::to_string(i), depthTotals_[static_cast<std::size_t>(from)]});
    }
    for (int i = 1; i <= k; ++i) {
        record.push_back({"K" + std::to_string(i), Variant(keyTotals_[static_cast<std::size_t>(k + 1 - i)])});
    }
    if (options_.postNumberOfTubes) {
        const std::string& key = setup_.numberOfTubesKey;
        const long n = key.empty() ? 1 : std::lround(PostNumber(std::string_view(key).substr(1)));
        if (n >= 1 && n < k) {
            record[static_cast<std::size_t>(d + 3 + n)].value = Variant(static_cast<double>(accumulateCount_));
        } else {
            record.push_back({key, Variant(static_cast<double>(accumulateCount_))});
        }
    }
    return record;
}

bool PostingRun::CheckData() {
    const GainEntries gains = ui_.Gains();
    bool ok = true;
    auto missing = [&](const Variant& value, int text) {
        if (!(value.IsNull() || value.IsEmpty() || (value.IsText() && value.TextValue().empty()))) return;
        Box(GetLanguageText(text));
        ok = false;
        ui_.SetMode(ModePause);
    };
    if (gains.postRain) {
        missing(gains.rainDate, 38103);
        missing(gains.rainAmount, 38104);
    }
    if (gains.postIrrigation) {
        missing(gains.irrigationDate, 38103);
        if (gains.irrigationType != 2) missing(gains.irrigationAmount, 38104);
    }
    return ok;
}

void PostingRun::StopAtFailedSave(const std::string& what, const std::string& reason) {
    Warn(what + " could not be saved: " + reason + ". Posting stopped; the file is not marked as posted.", true, true);
    saveFailed_ = true;
    stopped_ = true;
    ui_.SetMode(ModeStart);
}

bool PostingRun::RunWrite(const std::string& what, const std::function<bool()>& write) {
    std::vector<std::string> said;
    bool ok = false;
    // A write that found the file held by another program's save is taken
    // back whole; it is tried again until the wait for such a save is over.
    // A question among the held messages (save the readings?) is the user's
    // to answer; a try again after Yes takes that answer rather than asking
    // again at every try.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(db::kLockWaitMs);
    bool asked = false;
    while (true) {
        {
            HeldMessages held(asked ? HeldMessages::Questions::Answered : HeldMessages::Questions::Asked);
            asked = true;
            ok = write();
            said = held.Texts();
        }
        if (ok || !SaidLocked(said) || std::chrono::steady_clock::now() >= until) break;
        Trace("FPostReadings: " + what + ": the season file is held by another program, trying again");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!ok) StopAtFailedSave(what, SaveFailureReason(said, sites_.SeasonFileName()));
    return ok;
}

bool PostingRun::SiteWrite(const std::function<bool()>& write) {
    return RunWrite("The readings of " + std::to_string(setup_.season) + ":" + std::to_string(currentSite_), write);
}

bool PostingRun::AddToGroups() {
    for (int i = 0; i < 4; ++i) {
        if (!options_.createGroup[i] || (i == 1 && !options_.newFileName)) continue;
        if (!RunWrite("The automatic groups",
                      [&] { return sites_.AddToLatestGroup(setup_.season, currentSite_, i); })) {
            return false;
        }
    }
    return true;
}

// A column dated 0 or before is no reading of this season: the run waits for
// a post date instead.
bool PostingRun::CheckPostDate() {
    if (ui_.PostDate() > 0) return true;
    std::string caption = GetLanguageText(38016);
    while (!caption.empty() && (caption.back() == ':' || caption.back() == ' ')) caption.pop_back();
    Box(GetLanguageText(38103) + " (" + caption + ")");
    ui_.SetMode(ModePause);
    return false;
}

bool PostingRun::DoPostReadings() {
    bool result = false;
    try {
        Trace("DoPostReadings():AccumulateCount=" + std::to_string(accumulateCount_));
        if (accumulateCount_ <= 0) {
            Trace("no data present");
            ZeroTotals();
            return true;
        }
        AverageReadings();
        do {
            if (options_.pause || ui_.Mode() == ModePause || firstSite_) {
                Trace("First reading, or pause, so wait for confirmation");
                ui_.SetMode(ModePause);
                ui_.PauseForCommand("Confirm date/time, dwu");
                firstSite_ = false;
            }
        } while (ui_.Mode() == ModePosting && (!CheckPostDate() || !CheckData()));
        if (ui_.Mode() == ModeSkipping) {
            ZeroTotals();
            return true;
        }
        if (ui_.Mode() != ModePosting) {
            ZeroTotals();
            return false;
        }
        lastRecord_ = AssembleCounts();
        const std::string where = std::to_string(setup_.season) + ":" + std::to_string(currentSite_);
        // A site that is not there pauses the run; one whose files cannot be
        // written (the lower layers said why) stops it.
        bool ok = false;
        std::vector<std::string> said;
        {
            // The store saves what it held for another site first: asked.
            HeldMessages held(HeldMessages::Questions::Asked);
            ok = sites_.PositionReadings(setup_.season, currentSite_, setup_.sqlMethod);
            said = held.Texts();
        }
        if (!ok && !said.empty()) {
            StopAtFailedSave("The readings of " + where, SaveFailureReason(said, sites_.SeasonFileName()));
            ZeroTotals();
            return false;
        }
        if (!ok) {
            Warn("Could not find " + where, true, true);
            ui_.SetMode(ModePause);
        } else if (sites_.HoldsReading(setup_.season, currentSite_, lastRecord_, setup_.sqlMethod)) {
            // The same file posted again, or a copy of it: the site keeps the
            // one column, and no second gain, update, audit line or group item.
            ++alreadyHeld_;
            Trace("DoPostReadings():already held:Season=" + std::to_string(setup_.season) +
                  ":Site=" + std::to_string(currentSite_));
            ui_.ShowPostStatus(GetLanguageText(kAlreadyPostedStatus) + " " + sites_.SiteName());
        } else {
            ui_.ShowPostStatus(GetLanguageText(kPostingToStatus) + " " + sites_.SiteName());
            ok = SiteWrite([&] { return sites_.AppendColumn(lastRecord_, setup_.sqlMethod); });
            if (options_.automaticPostGain > 0) {
                double date = 0;
                float amount = 0;
                if (sites_.GainNeedsPosting(options_.automaticPostGain, static_cast<float>(options_.automaticDwu), date,
                                            amount)) {
                    ui_.SetIrrigation(Variant::Date(date), Variant(static_cast<double>(amount)), true);
                    if (options_.automaticPause) {
                        ui_.SetMode(ModePause);
                        const std::string confirm = GetLanguageText(kConfirmIrrigationNote);
                        ui_.ShowGainsNote(confirm);
                        ui_.PauseForCommand(confirm);
                        // Another window may have chosen another site during
                        // the wait: the gains and the update go to this one.
                        if (!sites_.PositionReadings(setup_.season, currentSite_, setup_.sqlMethod)) ok = false;
                    } else {
                        const std::string automatic = GetLanguageText(kAutoIrrigationStatus);
                        ui_.ShowGainsNote(automatic);
                        ui_.ShowPostStatus(automatic);
                    }
                } else {
                    ui_.SetIrrigation(Variant::Null(), Variant::Null(), false);
                }
            }
            if (ui_.Mode() == ModePosting && ok && (currentSite_ != lastPostedSite_ || lastPostedSite_ < 0)) {
                const GainEntries gains = ui_.Gains();
                if (gains.postRain) {
                    ok = SiteWrite([&] {
                        return sites_.PostGain(gains.rainDate, gains.rainAmount, ui_.EstimatedDwu(), 0, 0,
                                               gains.effective, gains.estimate);
                    });
                }
                if (ok && gains.postIrrigation) {
                    ok = SiteWrite([&] {
                        return sites_.PostGain(gains.irrigationDate, gains.irrigationAmount, ui_.EstimatedDwu(),
                                               gains.irrigationType, gains.irrigationUnits, gains.effective,
                                               gains.estimate);
                    });
                }
            }
            if (ok) {
                ok = SiteWrite([&] { return sites_.UpdateAndSave(); });
                if (ok) {
                    ++postedColumns_;
                    for (const std::int32_t other : sites_.SitesSharingReadings()) {
                        if (std::find(sharing_.begin(), sharing_.end(), other) == sharing_.end())
                            sharing_.push_back(other);
                    }
                    AuditChoice audit{options_.audit, options_.auditFileName, options_.auditFile, setup_.postFilePath,
                                      setup_.folder};
                    ok = sideFiles_.AuditData(
                        std::to_string(setup_.season) + "," + sites_.FarmText() + "," + std::to_string(currentSite_),
                        ui_.PostDate(), audit);
                    if (!AddToGroups()) ok = false;
                }
            }
        }
        if (saveFailed_) {
            ZeroTotals();
            return false;
        }
        if (options_.incrementPostTime) ui_.SetPostDate(ui_.PostDate() + options_.timeIncrement);
        result = ok;
        if (!ok) {
            Trace("DoPostReadings():fail:ok=False", 11);
            ui_.SetMode(ModePause);
        }
        ui_.ShowGainsNote("");
        lastPostedSite_ = currentSite_;
        ZeroTotals();
        return result;
    } catch (...) {
        ui_.SetMode(ModeStart);
        ErrorReport("FPostReadings:DoPostReadings()");
        ZeroTotals();
        return result;
    }
}

// A copy that kept its original's readings table shows what its own update
// works out of that table: each is updated once the posting is done, the
// sites posted to among them too, as a later site's column changes the table
// after their update.
void PostingRun::UpdateSitesSharingReadings() {
    for (const std::int32_t site : sharing_) {
        currentSite_ = site;
        if (!sites_.FindSite(setup_.season, site) || !sites_.PositionReadings(setup_.season, site, false)) {
            Trace("UpdateSitesSharingReadings():not found:Site=" + std::to_string(site), 11);
            continue;
        }
        if (!SiteWrite([&] { return sites_.UpdateAndSave(); })) break;
        sites_.ShowSiteFigures(site);
    }
    sharing_.clear();
}

void PostingRun::RejectLine() {
    const RejectHead head{setup_.postFileName,    setup_.folder,  header_.line,
                          setup_.numCalibrations, sites_.Owner(), Now()};
    sideFiles_.RejectData(file_.Line(), head);
    ui_.ShowPostStatus(GetLanguageText(kRejectingStatus));
}

void PostingRun::ConfirmDate() {
    std::int32_t standard = header_.standardCount;
    const Id0Result id0 = Id0PostDate(file_.Line(), header_.numKeys, options_.Ibis(), ui_.PostDate(),
                                      options_.defaultTime, Now(), standard);
    header_.standardCount = standard;
    if (id0.badTime) Warn("FPostReadings:ID0Stuff: no time of day in: " + file_.Line(), true, true);
    ui_.SetPostDate(id0.postDate);
    ui_.SetGainDates();
    ui_.SetMode(ModePause);
    ui_.PauseForCommand("ID=0, so confirm date/time, dwu");
    firstSite_ = false;
}

bool PostingRun::NewSite(const PostDataLine& line, double date, std::int16_t type) {
    if (!sites_.FindSite(setup_.season, line.site)) return false;
    currentSite_ = line.site;
    if (date > 0) ui_.SetPostDate(date);
    columnType_ = type;
    ui_.ShowSite(sites_.SiteFullName(), line.site);
    if (const std::optional<double> dwu = sites_.SiteDwu(ui_.PostDate())) ui_.SetEstimatedDwu(*dwu);
    AccumulateCounts(line);
    Trace("Start accumulating for Season=" + std::to_string(setup_.season) + ":Site=" + std::to_string(line.site));
    return true;
}

bool PostingRun::Refuse(const std::string& why) {
    Warn(why, true, true);
    stopped_ = true;
    ui_.ShowPostStatus(GetLanguageText(kStoppedText));
    ui_.SetMode(ModeStart);
    Trace("/PrivatePostNPReadings()", 2);
    return false;
}

// The file's lines posted site by site, from the first line after the
// header; true when the user cancelled at a site that was not found.
bool PostingRun::PostLines() {
    ui_.SetMode(ModePosting);
    lastPostedSite_ = -99;
    const ProbeLineRules rules{header_.numKeys, header_.numDepths, options_.Ibis(), options_.Averaging(),
                               options_.tubeAtK1};
    PostDataLine line;
    double date = 0;
    bool cancelled = false;
    while (!cancelled && file_.GetNextLine(options_.stripLineNumbers, options_.reformatDate && headerRead_)) {
        std::int16_t type = columnType_;
        lineReader_.Read(file_, rules, line, date, type);
        // A site number past what a site can be would be read as
        // the nearest one that can, or as an ID 0 line: it is a
        // site not found, named by its line and field.
        const std::string siteProblem = PostSiteFieldProblem(file_);
        const bool site = siteProblem.empty();
        if (site && line.site == 0) {
            if (DoPostReadings()) {
                currentSite_ = -1;
                lineReader_.ResetTubes();
                ConfirmDate();
            }
        } else if (site && line.site < 0) {
            RejectLine();
            Trace("Rejecting data because ID=" + std::to_string(line.site) + " not found in " +
                  SharedFullPath(options_.lookup));
        } else if (site && line.site == currentSite_ && options_.Averaging()) {
            AccumulateCounts(line);
        } else if (!DoPostReadings()) {
            Warn("Could not post data", ui_.Mode() != ModeStart, true);
        } else if (!site || !NewSite(line, date, type)) {
            // The site and the season as the window names it: the season's ID
            // means nothing to the user, nor "file not found" of a file read.
            const int answer = Box(site ? GetLanguageText(kSiteNotInSeason) + ": " + std::to_string(line.site) +
                                              "\r\n" + GetLanguageText(200) + ": " + sites_.SeasonText(setup_.season)
                                        : siteProblem + "\r\n" + GetLanguageText(kSiteLineAnswers),
                                   vbOKCancel);
            if (answer == vbCancel) {
                ui_.SetMode(ModeStart);
                cancelled = true;
            } else {
                RejectLine();
                currentSite_ = -1;
                ui_.SetMode(ModePause);
            }
        }
        if (ui_.Mode() == ModeStart) break;
    }
    return cancelled;
}

bool PostingRun::Run() {
    Trace("PrivatePostNPReadings()", 1);
    bool completed = false;
    stopped_ = false;
    saveFailed_ = false;
    postedColumns_ = 0;
    alreadyHeld_ = 0;
    sharing_.clear();
    // The mark is written through no link: nothing is posted from one.
    if (const std::string link = PostFileLinkProblem(setup_.postFilePath); !link.empty()) return Refuse(link);
    // After a failed save the one box has been said: what the run's end
    // writes would only fail again on the same disk.
    std::optional<HeldMessages> afterFailedSave;
    {
        // Every site's load looks again for the same files (a missing
        // calibrations file among them) in folders the run's own saves keep
        // touching: each folder is listed once for the run, not once a site.
        const FolderListingScope listings;
        // A season file that cannot be read would fail at every site: it is
        // told once, before anything is written.
        if (const std::string problem = sites_.SeasonFileProblem(setup_.season); !problem.empty()) {
            return Refuse(problem + ", so nothing is posted.");
        }
        SeasonSiteKeeper keeper(sites_);
        try {
            if (!Initialise()) {
                if (saveFailed_) ui_.ShowPostStatus(GetLanguageText(kStoppedText));
                ui_.SetMode(ModeStart);
                return false;
            }
            RewriteFiles rewrite{setup_.postFilePath, "", setup_.numCalibrations};
            // The copies a rewrite posts in place of the user's file, and
            // where each of their lines stands in it: a box names the user's
            // file and line, and a refused file leaves no copy behind.
            const std::string userFile = setup_.postFilePath;
            std::vector<std::string> copies;
            std::vector<std::size_t> origins;
            const auto compose = [&origins](std::vector<std::size_t> next) {
                if (!origins.empty()) {
                    for (std::size_t& at : next) at = at >= 1 && at <= origins.size() ? origins[at - 1] : at;
                }
                origins = std::move(next);
            };
            if (options_.changeId) {
                CLookupText lookup;
                const std::string lookupFile = SharedFullPath(options_.lookup);
                if (!lookup.Create(lookupFile, setup_.lookupKeyColumn, setup_.lookupResultColumn, 1,
                                   setup_.lookupHeaderLine ? 1 : 0)) {
                    Warn("Could not create lookup file: " + lookupFile, true, true);
                    sideFiles_.Close();
                    return false;
                }
                rewrite.output = SiblingFileName(rewrite.input, "PAA");
                std::vector<std::size_t> altered;
                if (!AlterPostFile(
                        rewrite, lookup, options_.outer,
                        [](std::string_view t) { TraceLine("FPostReadings:" + std::string(t)); }, &altered)) {
                    return false;
                }
                compose(std::move(altered));
                copies.push_back(rewrite.output);
                rewrite.input = rewrite.output;
            }
            if (options_.sort) {
                rewrite.output = SiblingFileName(rewrite.input, "PSA");
                std::vector<std::size_t> sorted;
                if (!SortPostFile(rewrite, options_.ascending, &sorted)) return false;
                compose(std::move(sorted));
                copies.push_back(rewrite.output);
                rewrite.input = rewrite.output;
            }
            setup_.postFilePath = rewrite.input;
            setup_.postFileName = FileNameOfPath(rewrite.input);
            if (!copies.empty()) file_.ShowAs(userFile, origins);
            const auto removeCopies = [&copies] {
                for (const std::string& copy : copies) {
                    std::error_code ec;
                    std::filesystem::remove(NativePath(copy), ec);
                    if (ec) TraceLine("FPostReadings: could not remove " + copy + ": " + ec.message());
                }
            };
            const PostFileLines::LoadResult loaded = file_.Load(setup_.postFilePath);
            if (loaded == PostFileLines::LoadResult::Refused) {
                Box(file_.Why(), vbExclamation);
                stopped_ = true;
                removeCopies();
            } else if (loaded != PostFileLines::LoadResult::Ok) {
                Box(userFile + ": " + GetLanguageText(38110));
            } else if (!ReadHeaderAndCalibrations()) {
                Trace("GetHeaderAndCals():fail", 11);
                if (stopped_) removeCopies();
            } else {
                const bool cancelled = PostLines();
                if (!cancelled && !saveFailed_) DoPostReadings();
                if (!saveFailed_) UpdateSitesSharingReadings();
                if (saveFailed_) afterFailedSave.emplace();
                if (!cancelled) {
                    // A site whose save was refused keeps none of the run's
                    // readings: its save at the end would write them once
                    // the other program's save is over.
                    if (saveFailed_) {
                        sites_.DropCurrentReadings();
                    } else {
                        sites_.SaveCurrentReadings();
                    }
                    // Readings the season held already count as posted: the
                    // file is all in. So is the file the user chose when a
                    // copy was posted in its place: marked too, a second
                    // posting of it is asked about.
                    if (ui_.Mode() == ModePosting && postedColumns_ + alreadyHeld_ > 0) {
                        std::vector<std::string> posted{userFile};
                        posted.insert(posted.end(), copies.begin(), copies.end());
                        for (const std::string& file : posted) {
                            std::string unmarked;
                            if (!MarkPostFilePosted(file, &unmarked)) {
                                Warn(file + ": " + (unmarked.empty() ? GetLanguageText(38110) : unmarked), true, true);
                            }
                        }
                    }
                    completed = ui_.Mode() != ModeStart;
                }
            }
        } catch (...) {
            ErrorReport("FPostReadings:PostNPReadings");
            stopped_ = true;
        }
        // A cancelled or failed run closes its side files too, so the next
        // run never appends to them.
        summary_ = sideFiles_.Close();
        if (alreadyHeld_ > 0) {
            // A line of the summary as the side files' lines stand.
            if (summary_.empty()) summary_ = "\r\n";
            summary_ += GetLanguageText(kAlreadyHeldText) + " " + std::to_string(alreadyHeld_) + " " +
                        GetLanguageText(alreadyHeld_ == 1 ? kOneReadingText : kReadingsText) + "\r\n";
        }
        // Only a run that went to the file's end says it finished: one an
        // error stopped, one whose file or header was not taken, and one the
        // user cancelled part-way (the rest of the file not posted) say it
        // stopped.
        ui_.ShowPostStatus(GetLanguageText(completed && !stopped_ ? 133 : kStoppedText));
        ui_.SetMode(ModeStart);
    }
    if (completed) Box(GetLanguageText(133) + summary_, vbInformation);
    Trace("/PrivatePostNPReadings()", 2);
    return completed;
}

}  // namespace terva
