#pragma once
// The update over chosen seasons and sites: the season register walks the
// list of season and site pairs; for each, the site's readings are loaded,
// updated and saved, and a season run also writes the site's predicted
// schedule. The question before a run that recalculates effective gains
// lives here too.
#include <array>
#include <functional>
#include <string>

namespace terva {

class CProgress;

// What a run asks of the season register and the current site's readings;
// the program's one works on Seasons().
class IUpdateRunSeasons {
public:
    virtual ~IUpdateRunSeasons() = default;
    virtual void BigLoopProgress(CProgress* progress) = 0;
    // Why the current season's data file cannot be read, as its path and the
    // reason; "" when it can.
    virtual std::string SeasonFileProblem() = 0;
    // Builds the list and makes its first entry current; false when empty.
    virtual bool BigLoopCreate(int whichSeason, int whichSite, long id) = 0;
    virtual std::string BigLoopMessage() = 0;
    // Loads the current entry's readings; false skips the entry.
    virtual bool RefreshReadings() = 0;
    virtual bool Update(bool wholeSeason) = 0;
    // The site's predicted season into the season's schedule tables.
    virtual bool ExportSchedule(bool detail, bool saveAllocation) = 0;
    // The answer for the current site's changes: the one held for the rest
    // of the run (vbYesToAll, vbNoToAll), else the user's; 0 when nothing is
    // to be saved and nothing held.
    virtual int SaveAnswer(int held) = 0;
    // Saves at vbYes, drops the changes otherwise, asking nothing.
    virtual bool SaveReadings(int answer) = 0;
    // Drops the current site's unsaved changes after a failed write: its
    // readings are read again from the file at their next use.
    virtual void DropChanges() = 0;
    // The current site's name and the data file its readings are saved in.
    virtual std::string SiteName() = 0;
    virtual std::string ReadingsFile() = 0;
    virtual bool BigLoopMoveNext() = 0;
    // Back to the season and site current before the run.
    virtual void BigLoopEnd() = 0;
    virtual void BLUserCancel() = 0;
};

IUpdateRunSeasons& ProgramUpdateRunSeasons();

struct UpdateRunChoice {
    int whichSeason = 2;
    int whichSite = 2;
    long id = 0;
    // "Whole season": every column, not only from the first changed one.
    bool wholeSeason = false;
    // "Re-calculate in Update": 0 rain, 1 irrigation.
    std::array<bool, 2> reCalculate{};
    // A "&Season" run: schedules are exported too.
    bool season = false;
    // WholeSeasonScheduling(1): the detail rows of each schedule.
    bool exportDetail = false;
    // "Save the calculated total volume required to SITES.ALLOCATIONVOL".
    bool saveAllocation = false;
};

// The run's tallies, for the window and its tests.
struct UpdateRunResult {
    bool started = false;    // the list was built and the user agreed
    bool completed = false;  // every step ran (no failure)
    int sites = 0;           // entries reached
    int updated = 0;         // updates that succeeded
    bool cancelled = false;  // stopped at a Cancel to the save question
};

// "Update and re-calculate all effective rainfalls,irrigations" and so on;
// empty when no kind is ticked.
std::string UpdateQuestion(const UpdateRunChoice& choice, const std::string& selection);

class UpdateRun {
public:
    explicit UpdateRun(IUpdateRunSeasons& seasons = ProgramUpdateRunSeasons()) : seasons_(seasons) {}

    // True to go on: at once when nothing is to be recalculated; else the
    // user's answer, and on Yes the re-calculate flags are handed over.
    bool ConfirmUpdate(const UpdateRunChoice& choice);
    // The whole run; a failed step is reported and ends it, back on the
    // season and site of before. A write that fails at a site (a full disk)
    // stops the run there with one box naming the file and the reason; the
    // site's changes are dropped and no later site is touched. A current season whose file cannot be read
    // is told once and nothing runs. The run asks at each site it changed,
    // until "Yes to all" or "No to all" answers for the sites after; Cancel
    // ends the run at that site, whose changes are dropped.
    UpdateRunResult Run(const UpdateRunChoice& choice, CProgress* progress);
    // Asks the running list to stop at its next step.
    void Cancel() { seasons_.BLUserCancel(); }

private:
    void HandOverFlags(const UpdateRunChoice& choice);

    IUpdateRunSeasons& seasons_;
    bool recalculate_ = false;
};

}  // namespace terva
