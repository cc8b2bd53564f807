#pragma once
// The posting run: a post file's readings become one new reading column per
// site, with gains, automatic groups, an audit trail and a reject file. The
// run waits for the user inside it (confirmations, unknown sites), so the
// window that starts it is reached through IPostingUi; the season side is
// reached through IPostingSites.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/vb/variant.h"
#include "intake/posting/post_file.h"
#include "intake/posting/post_side_files.h"
#include "intake/posting/posting_options.h"
#include "readings/vcr_data.h"
#include "seasons/sites/offered_dwu.h"

namespace terva {

enum PostingMode : int { ModeStart = 0, ModePause = 1, ModePosting = 2, ModeSkipping = 3 };

// The "Also post..." entries, read afresh for each site.
struct GainEntries {
    bool postRain = false;
    bool postIrrigation = false;
    Variant rainDate;
    Variant rainAmount;
    Variant irrigationDate;
    Variant irrigationAmount;
    int irrigationType = 0;   // 0 rain, 1 normal, 2 flood
    int irrigationUnits = 0;  // 0 depth, 1 volume, 2 time
    int effective = 0;
    bool estimate = false;
};

// What the header-check dialog shows and gives back.
struct HeaderCheck {
    PostHeader header;
    std::string options;  // one line per option in force
    // The warnings in the order they are listed, each with the index of the
    // dialog's warning label it shows in (2 serial, 3 units, 0 posted).
    std::vector<std::pair<int, std::string>> warnings;
};

class IPostingUi {
public:
    virtual ~IPostingUi() = default;
    virtual int Mode() const = 0;
    virtual void SetMode(int mode) = 0;
    // Waits, letting the window's events run, while the mode is Pause.
    virtual void PauseForCommand(std::string_view reason) = 0;
    virtual double PostDate() const = 0;
    virtual void SetPostDate(double date) = 0;
    virtual double EstimatedDwu() const = 0;
    virtual void SetEstimatedDwu(double dwu) = 0;
    virtual GainEntries Gains() const = 0;
    virtual void SetIrrigation(const Variant& date, const Variant& amount, bool post) = 0;
    // Rain and irrigation dates from the post date and the gaps.
    virtual void SetGainDates() = 0;
    virtual void ShowPostStatus(std::string_view text) = 0;
    virtual void ShowGainsNote(std::string_view text) = 0;
    virtual void ShowSite(std::string_view fullName, std::int32_t site) = 0;
    // The window has been on screen: a header warning is shown in the
    // dialog rather than ending the run.
    virtual bool Activated() const = 0;
    // Shows the header check; false when the user cancels. The serial number
    // and standard count may be changed.
    virtual bool ConfirmHeader(const HeaderCheck& check, std::int32_t& serialNumber, std::int32_t& standardCount) = 0;
    // A box of the run is up (true) or has been answered (false): the run
    // waits on it, so nothing behind it can pause the run.
    virtual void WaitingOnBox(bool waiting) {}
};

// The season side of posting.
class IPostingSites {
public:
    virtual ~IPostingSites() = default;
    // Why the season's data file cannot be read, it or its SITES table, as
    // its path and the reason; "" when it can.
    virtual std::string SeasonFileProblem(std::int32_t season) = 0;
    // The current season's data file, as a box names it.
    virtual std::string SeasonFileName() = 0;
    virtual void SaveCurrentSeasonSite() = 0;
    virtual void RestoreCurrentSeasonSite() = 0;
    // Saves the current site's readings and marks them not loaded.
    virtual bool SaveCurrentReadings() = 0;
    // After a save refused: the site's readings as the file holds them, the
    // run's unsaved ones dropped.
    virtual void DropCurrentReadings() {}
    virtual bool FindSeason(std::int32_t season) = 0;
    // The season as the window's season box names it.
    virtual std::string SeasonText(std::int32_t season) = 0;
    // Makes the season's site current (no message of its own).
    virtual bool FindSite(std::int32_t season, std::int32_t site) = 0;
    virtual std::string SiteFullName() = 0;
    virtual std::string SiteName() = 0;
    virtual std::string FarmText() = 0;
    // The estimated DWU the site's confirmation offers at the date; none
    // when nothing about the site gives one (the box keeps its value).
    virtual std::optional<double> SiteDwu(double date) = 0;
    // Positions the readings store on the site (loading its readings unless
    // the SQL method is used).
    virtual bool PositionReadings(std::int32_t season, std::int32_t site, bool sqlMethod) = 0;
    // Whether the positioned site already holds the reading: a column of its
    // type and date (to the second) with its serial number, counts and
    // keydata.
    virtual bool HoldsReading(std::int32_t season, std::int32_t site, const ReadingRecord& record, bool sqlMethod) = 0;
    virtual bool AppendColumn(const ReadingRecord& record, bool sqlMethod) = 0;
    virtual bool GainNeedsPosting(int mode, float dwu, double& date, float& amount) = 0;
    virtual bool PostGain(const Variant& date, const Variant& amount, double dwu, int kind, int units, int effective,
                          bool estimate) = 0;
    virtual bool UpdateAndSave() = 0;
    // The other sites of the season that read the current site's readings
    // table, whose figures a reading posted to it changes too.
    virtual std::vector<std::int32_t> SitesSharingReadings() { return {}; }
    // The windows that list the site show its figures as they stand now.
    virtual void ShowSiteFigures(std::int32_t /*site*/) {}
    // False when a write to the groups failed (the lower layers said why).
    virtual bool ClearLatestGroup(std::string_view name, int which) = 0;
    virtual bool AddToLatestGroup(std::int32_t season, std::int32_t site, int which) = 0;
    // The first line of the owner details, for the reject file.
    virtual std::string Owner() = 0;
};

// The posting season's sites through Seasons() and the readings store.
std::unique_ptr<IPostingSites> MakeSeasonPostingSites();

// The season's sites that read the current site's readings table, for the
// posting and keydata runs, and a site's row shown again in the sites window.
std::vector<std::int32_t> SeasonSitesSharingReadings();
void ShowSeasonSiteFigures(std::int32_t site);
// The column of the store that already holds the record's reading: the same
// type, the date within a second, and every other row the store keeps but
// the estimated water use alike; 0 when none does.
long ColumnHoldingReading(CVCRData& store, const ReadingRecord& record);

// Where the run finds its files and choices.
struct PostingRunSetup {
    std::string postFilePath;
    std::string postFileName;  // as the post-file list shows it
    std::string folder;        // the current post-file folder
    std::int32_t season = 0;
    int numCalibrations = 16;
    bool sqlMethod = false;
    std::string numberOfTubesKey = "K1";
    // The lookup file's columns ("Their ID in field", "Our ID in field")
    // and whether its first line names them.
    int lookupKeyColumn = 1;
    int lookupResultColumn = 2;
    bool lookupHeaderLine = false;
};

class PostingRun {
public:
    PostingRun(IPostingUi& ui, IPostingSites& sites, const PostingOptions& options, PostingRunSetup setup);

    // The run; true when it ended its main loop in a mode other than Start.
    bool Run();

    // Parts of the run, public for the tests that drive them.
    bool Initialise();
    bool ReadHeaderAndCalibrations();
    void AccumulateCounts(const PostDataLine& line);
    bool DoPostReadings();
    // Runs one write of the season's files with the lower layers' boxes held
    // back. A write that fails stops the run with one box naming the site and
    // the reason: false then.
    bool SiteWrite(const std::function<bool()>& write);
    // The same for a write that is no site's: what names what was not saved.
    bool RunWrite(const std::string& what, const std::function<bool()>& write);
    void StopAtFailedSave(const std::string& what, const std::string& reason);
    // Whether a write failed (and so the run stopped) in DoPostReadings.
    bool saveFailed_ = false;
    const ReadingRecord& LastRecord() const { return lastRecord_; }
    const std::string& OptionsText() const { return optionsText_; }
    const PostHeader& Header() const { return header_; }
    const std::string& Summary() const { return summary_; }
    // Readings of the file the season already held, not posted again.
    int AlreadyHeld() const { return alreadyHeld_; }

private:
    void AverageReadings();
    ReadingRecord AssembleCounts();
    void ZeroTotals();
    bool CheckData();
    bool CheckPostDate();
    bool AddToGroups();
    // Ends a run refused before anything was written: told once, false.
    bool Refuse(const std::string& why);
    void Trace(std::string_view text, int lineType = 4);
    // The program's box and its warn-and-trace, with the window told that
    // the run waits on the box.
    int Box(std::string_view text, int buttons = 0);
    void Warn(std::string_view text, bool show, bool trace);
    void RejectLine();
    bool PostLines();
    void ConfirmDate();
    bool NewSite(const PostDataLine& line, double date, std::int16_t type);
    void UpdateSitesSharingReadings();

    IPostingUi& ui_;
    IPostingSites& sites_;
    const PostingOptions& options_;
    PostingRunSetup setup_;
    PostFileLines file_;
    PostHeader header_;
    ProbeLineReader lineReader_;
    PostSideFiles sideFiles_;
    std::string optionsText_;
    std::string summary_;
    bool firstSite_ = true;
    bool headerRead_ = false;
    // An error or a refused file ended the run.
    bool stopped_ = false;
    // Columns saved in this run: a file none of whose readings went in is not marked.
    int postedColumns_ = 0;
    int alreadyHeld_ = 0;
    std::int32_t currentSite_ = -1;
    std::int32_t lastPostedSite_ = -99;
    std::int16_t columnType_ = 1;
    int accumulateCount_ = 0;
    std::vector<Variant> depthTotals_;
    std::vector<int> depthCounts_;
    std::vector<double> keyTotals_;
    std::vector<int> keyCounts_;
    ReadingRecord lastRecord_;
    // Sites reading a table posted to in this run, updated at its end.
    std::vector<std::int32_t> sharing_;
};

}  // namespace terva
