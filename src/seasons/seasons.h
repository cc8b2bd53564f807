#pragma once
// The season register: the open all-seasons file and its YEARS table, the
// current season and its sites, the sites filter and sort, and the windows
// that follow the current site.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/kernel/current_season.h"
#include "base/vb/variant.h"
#include "db/quillon.h"
#include "seasons/batch_state.h"
#include "seasons/season_lists_mark.h"
#include "seasons/sites/field_pairs.h"
#include "seasons/sites/site_windows.h"
#include "seasons/sites/sites.h"

namespace terva {

class IControl;
class IGridValueLists;
class IListControl;
class IProgessHost;
class ITextControl;
class ITreeControl;

// What the register asks of the windows; each is set by its window, unset
// it does nothing.
struct SeasonsWindowHooks {
    // The seasons window's status line.
    std::function<void(const std::string& text)> status;
    // The seasons window's status strip as a check's progress display.
    std::function<IProgessHost*()> progress;
    // The seasons window selects the current season in its list.
    std::function<void()> synchroniseCurrentRecord;
    // The readings window redraws when it shows that season and site.
    std::function<void(long seasonID, long siteID)> redrawReadingsIfThisSeasonSite;
    // The current site's readings were written to its table as the user
    // left the site: the other sites reading that table follow them.
    std::function<void()> readingsTableWritten;
    // Lets the message loop run once between batch items.
    std::function<void()> eventPump;
};

class CSeasons : public ICurrentSeason {
public:
    // Reads the sites filter and sort from the local settings; opens nothing.
    CSeasons();
    ~CSeasons() override;
    CSeasons(const CSeasons&) = delete;
    CSeasons& operator=(const CSeasons&) = delete;

    // --- Opening and state ---------------------------------------------------
    std::string DatabaseName() const override { return databaseName_; }
    // A different name makes the next RefreshSeasons reload.
    void SetDatabaseName(std::string name);
    // Opens, checks and loads the register when needed.
    bool RefreshSeasons();
    // Checks YEARS at a level; levels 3 and 4 create and upgrade it.
    bool CheckSeasonsTable(int check, int message);
    // True when there is a file name; refreshes the season order.
    bool CheckParentData();
    // Links FARMS, CROPS, GROUPNAMES and GROUPITEMS into the all-seasons
    // file and drops TEMP.
    bool CheckAllSeasonsDatabase();
    void SaveParentData() {}
    const std::string& LastError() const { return lastError_; }
    void SetParent(const void* parent) { parent_ = parent; }
    // The open all-seasons database, once CheckAllSeasonsDatabase ran.
    const Database& AllSeasonsDatabase() const { return allSeasons_; }
    CSites& Sites() { return *sites_; }
    // The associated-site slots 0 to 3.
    CSites& AssociatedSite(int index);
    SiteWindows& Windows() { return windows_; }

    // --- The current season --------------------------------------------------
    bool FindRID(long seasonID);
    // 0 when no season is usable, -1 when reading the ID failed.
    long RID() override;
    bool RefreshSites();
    bool RefreshReadings();
    // The smallest ID above 1 that no season uses and no group item names.
    long NextSeasonID();

    // --- Fields of the current season (Empty when none is usable) ------------
    Variant GetField(std::string_view name);
    std::string GetFieldS(std::string_view name) override;
    std::int16_t GetFieldI(std::string_view name);
    // A Null value fails (94) in the caller.
    long GetFieldL(std::string_view name);
    bool GetFieldB(std::string_view name);
    std::string RName() { return GetFieldS("Name"); }
    // ID " - " name.
    std::string RFullName();
    // The season's datafile; the all-seasons file when the field is empty.
    std::string RDatabaseName();
    std::string RDatabaseNameFull();
    // Why the season's data file cannot be read, its SITES table included,
    // as the file's full path and the reason ("" when it can be read). A run
    // over the season asks first, so that a bad file is told once rather
    // than at every site.
    std::string SeasonFileProblem(long seasonID);
    // The same for the current season of the register; "" when there is none.
    std::string CurrentSeasonFileProblem();
    Variant RSelected() { return GetField("Selected"); }
    void SetRSelected(const Variant& value) { SaveField("SELECTED", value); }
    std::string RSelect();
    void DebugRID(std::string_view caller);

    // --- Navigation ----------------------------------------------------------
    // Shows "No seasons" when there is none.
    long Count();
    bool MoveFirst();
    bool MovePrevious();
    bool MoveNext();
    bool MoveLast();
    bool Bof();
    bool Eof();
    bool LastRecord();

    // --- Writing -------------------------------------------------------------
    void AddNew() { addNew_ = true; }
    bool SaveData(const FieldPairs& pairs, int count);
    void SaveField(std::string_view name, const Variant& value);
    // The new season's ID; 0 on failure.
    long AppendData(const FieldPairs& pairs, int count);
    void DoSeasonSelected(long seasonID, bool selected);
    // Deletes the current season after the user confirms; its datafile stays.
    bool Delete();
    // Counts the changes of the seasons' records (a season added, edited,
    // deleted or sorted anew), so a window knows to read its season lists
    // again; a move from site to site is none.
    long ChangeStamp() const { return changeStamp_; }
    SeasonListsMark ListsMark();

    // --- Sites filter and sort ---------------------------------------------
    void GetWhereID(std::int16_t& whichSites, long& whereID) const {
        whichSites = whichSites_;
        whereID = whereID_;
    }
    void LetWhereID(std::int16_t whichSites, long id);
    // Refuses a text that is not a list of column names.
    void SetSitesSort(std::string_view sort);
    const std::string& SitesSort() const { return sitesSort_; }
    std::string SortUsed();
    std::string Criteria();
    const std::string& WhichSitesText() const { return whichSitesText_; }
    std::int16_t WhichSites() const { return whichSites_; }
    long WhereID() const { return whereID_; }
    // Moves the current site to the first filtered site when it is outside
    // the filter; true when it moved.
    bool SelectRID(std::string_view calledFrom);
    // Drops a filter on a named group after the season or file changed.
    bool CheckFilter();
    long SiteCount() const { return siteCount_; }

    // --- Structure checks of season files ------------------------------------
    // Whether a season datafile was brought to its definitions in this run.
    bool StructureChecked(const std::string& file) const;
    void NoteStructureChecked(const std::string& file);
    // The next opening of every file checks its structure again.
    void ForgetStructureChecks() { checked_.clear(); }
    // While held, a season file that fails its check when its sites are
    // opened shows no box of its own: the check of every season file that
    // follows tells it, once.
    void HoldSiteFileBoxes(bool hold) { holdSiteFileBoxes_ = hold; }
    bool SiteFileBoxesHeld() const { return holdSiteFileBoxes_; }

    // --- Positioning on seasons and sites (positioning.cpp) ------------------
    // Makes the season and site current; message not 0 shows a failure.
    bool FindYS(long seasonID, long siteID, int message);
    // Back to the season and site a run started on, with their readings
    // loaded again when readings is set and the store holds others.
    bool ReturnToSeasonSite(long seasonID, long siteID, bool readings, bool justProbes);
    // "season:site"; a text without a season before ":" finds nothing.
    bool FindYearSite(const Variant& text, long& seasonID, long& siteID);
    bool FindRidAndSynchronise(long seasonID, std::string_view caller);
    bool SetCurrentSeasonZ(long seasonID, int selector, ITextControl* label, IControl& sites, IListControl& farms,
                           IListControl& groups, IListControl& crops);
    // Loads a site of any season into slot 0 to 3. The register stays on
    // that season: callers wrap it in Save/RestoreCurrentSeasonSite.
    bool FindAssociatedYS(long seasonID, long siteID, int slot, bool message);
    long AssociatedSeasonID(int slot) const { return assocSeason_.at(static_cast<std::size_t>(slot)); }
    long AssociatedSiteID(int slot) const { return assocSite_.at(static_cast<std::size_t>(slot)); }
    bool RestoreCurrentSeason();
    bool SaveCurrentSeasonSite();
    bool RestoreCurrentSeasonSite();
    // While set, FindYS also refreshes the found site's readings.
    bool LoadReadings() const { return loadReadings_; }
    // A walk over the batch that reads the sites' own fields alone turns the
    // readings off for its length.
    void SetLoadReadings(bool load) { loadReadings_ = load; }
    // The season FindRID last made current.
    long RememberedSeason() const { return currentSeason_; }
    SeasonsWindowHooks& WindowHooks() { return windowHooks_; }

    // --- Batch iterator (batch_loop.cpp) --------------------------------------
    // Which seasons 0 all, 1 selected, 2 current; which sites 0 all,
    // 1 selected, 2 current, 3 group, 4 farm, 5 crop.
    bool BigLoopCreate(std::int16_t whichSeasons, std::int16_t whichSites, long id, bool loadReadings);
    // The last BigLoopCreate built nothing because the user cancelled the
    // readings' save question.
    bool BigLoopReadingsKept() const { return batch_.readingsKept; }
    // An extra condition and order for the next batch; one expression that
    // reads, and a list of columns, or they are refused.
    void BigLoopWhere(std::string_view condition);
    void BigLoopOrder(std::string_view order1, std::string_view order2);
    long BigLoopID(std::int16_t whichSites, IControl& farms, IControl& groups, IControl& crops);
    std::string BigLoopSiteCount(std::int16_t whichSeasons, std::int16_t whichSites, long id);
    // The items a batch of the choice would hold, found without the shared
    // batch, which a run may be walking meanwhile, and without a move: the
    // site lists a window shows of a choice.
    std::vector<BatchItem> BatchItemsOf(std::int16_t whichSeasons, std::int16_t whichSites, long id);
    // The group's sites of every season in their output order, read from the
    // groups file; nullopt when it cannot be read.
    std::optional<std::vector<GroupMember>> GroupMembers(long groupID);
    std::string BigLoopMessage();
    void BigLoopSaveCurrentPosition();
    void BigLoopRestoreCurrentPosition();
    void BigLoopLoadListBox(IListControl& list);
    // Items listed as BigLoopLoadListBox lists the batch's.
    void LoadBatchItems(IListControl& list, const std::vector<BatchItem>& items);
    void BigLoopLoadNames(ITextControl* label, IListControl* names);
    void BLDebug() {}
    bool BigLoopMoveFirst();
    bool BigLoopMovePrevious();
    bool BigLoopMoveNext();
    bool BigLoopMoveLast();
    void BigLoopFindRID(long index);
    std::string BigLoopName() const { return Item().name; }
    long BigLoopSeasonID() const { return Item().seasonID; }
    long BigLoopSiteID() const { return Item().siteID; }
    long BigLoopFarmID() const { return Item().farmID; }
    long BigLoopPosition() const { return batch_.position; }
    long BigLoopCount() const { return static_cast<long>(batch_.items.size()); }
    std::string BigLoopName2() const;
    bool BigLoopDoGrowerHeader() const;
    bool BigLoopDoGrowerFooter() const;
    long BigLoopGrowerSiteCount() const;
    // Six or more flags: first/previous (0-2) and next/last (3-5).
    void BigLoopButtonEnable(std::vector<bool>& enabled) const;
    void BigLoopEnd();
    void BigLoopProgressBar(IProgressBar* bar);
    void BigLoopStatusLabel(ITextControl* label);
    void BigLoopProgress(CProgress* progress);
    // The progress of the batch while it still exists; null when none.
    CProgress* LiveProgress() const;
    bool UpdateReadings(bool wholeSeason);
    void BLUserCancel() { batch_.cancel = true; }
    // True from a batch's creation to its end: its window cancels rather
    // than closes.
    bool BLProcessing() const { return batch_.processing; }
    static std::string FromClause(std::int16_t recordSource);
    // Season 0 matches the site in any season.
    bool BigLoopInGroup(long siteID, long seasonID) const;
    // The engine steps a site query of a batch (with a report's condition)
    // may take before it is stopped; 0 gives the default, ample for any season.
    void BigLoopQueryBudget(std::int64_t steps);
    const BatchState& Batch() const { return batch_; }

    // --- Batch aggregate tables (aggregate_tables.cpp) ------------------------
    bool InitialiseBLAggregate(bool readings);
    bool BLCopyTable(std::string_view condition);
    // The same with the program's own condition, whose "?" take the values
    // in order.
    bool BLCopyTable(std::string_view condition, const std::vector<Variant>& values);
    bool AddToSitesTable();
    void CleanupBLAggregate(bool readings);

    // --- Season database checks (season_checks.cpp) ---------------------------
    // True when every check passed and the run was not cancelled.
    bool CheckAllSiteMDB(IProgessHost* host, int check, int message);
    bool CheckSiteMDB(int message);
    bool ReAttachTableToEachSeason(std::string_view table, std::string_view databaseName);
    // By file (seasonID 0) the first season but exceptID whose datafile it
    // is; by ID that season's datafile.
    bool SeasonIDForMDBFileName(std::string& databaseName, long& seasonID, std::string& seasonNumber,
                                std::string& seasonName, long exceptID = 0);
    // The first season other than exceptID whose datafile is the file (full
    // paths compared without regard to case); 0 when none. name receives its name.
    long SeasonUsingDatafile(std::string_view fullPath, long exceptID, std::string& name);
    // The first season other than exceptID whose number names the same
    // season folder (letter case and blanks around it aside); 0 when none or
    // the number is empty.
    // name receives its name.
    long SeasonUsingNumber(std::string_view number, long exceptID, std::string& name);
    bool Import();
    bool GenerateStructure();

    // --- Season and site lists (season_lists.cpp) -----------------------------
    std::string BLPDFFileName(std::string_view reportName);
    bool DoCurrentSeasonSite(int whichSeason, int whichSite, long seasonID, long siteID);
    void EditFarmsGroupsCrops(int whichSeason, int whichSite, IListControl& farms, IListControl& groups,
                              IListControl& crops);
    void LoadFarmsGroupsCropsCombos(int whichSeason, IListControl& farms, IListControl& groups, IListControl& crops);
    void LoadSeasonSitesFarmsGroupsCropsCombos(int whichSeason, ITextControl* label, IControl& seasons, IControl& sites,
                                               IListControl& farms, IListControl& groups, IListControl& crops);
    bool LoadSiteNames(IControl& control, long seasonID);
    void LoadAllSiteNames(IListControl& control, long seasonID);
    void NodeCheck(ITreeControl& tree, int node);
    static std::string ListBoxText(const Variant& number, const Variant& name, bool listBox);
    std::string SeasonName(long seasonID);
    // The season as the season boxes list it, "name [number]"; the ID when
    // the register does not hold it.
    std::string SeasonListText(long seasonID);
    void LoadSeasonNames(IControl& control, bool setCurrentSeason);
    void Sort();
    bool DeSelectAll();
    void ListAll_Load(IListControl& control);
    // The column's value list: every season's ID, shown as itself.
    void LoadGridCombo(IGridValueLists& grid, int column);
    void GetReadingsFieldNamesAlias(IListControl& control, long seasonID, long siteID);
    void GetSeasonSiteNames(long seasonID, long siteID, std::string& seasonName, std::string& siteName);
    void LoadNavigationControl(IListControl& combo);

    // "Season=<name>[<id>] :Site=<site>" for error reports.
    std::string SeasonSiteText() override;

    // The current site of the current season.
    long CurrentSiteRID() const override { return sites_->CurrentRID(); }
    // Makes a season and a site current as far as they can be found.
    void SetCurrent(long seasonRid, long siteRid) override;
    // Fields to answer while no register is loaded (start-up and tests).
    void SetCurrentField(std::string_view field, std::string value);

private:
    bool RecordsetOK();
    bool Open() const { return refreshRequired_ == 1 && rs_ != nullptr; }
    bool LoadData();
    void UpgradeData();
    void CloseSeasonsRecordset();
    bool SaveUpdateData(const FieldPairs& pairs, int count);
    bool WriteRecord(const FieldPairs& pairs, int count);
    bool ErrorReport(std::string_view text);
    void Trace(std::string_view text, int lineType, int section = 1);
    void ClearFilter();
    bool HeldAlready(db::Recordset& other);
    void SaveFilter();
    void LoadFilter();
    std::string SortProblem(std::string_view sort);
    bool SortRefusedHere();

    std::string databaseName_;
    RecordsetPtr rs_;
    int refreshRequired_ = 0;
    int recordsetOpen_ = 0;
    long count_ = 0;
    long currentSeason_ = 0;
    long changeStamp_ = 0;
    bool addNew_ = false;
    std::string lastError_;
    std::string select_ = "*", table_ = "YEARS", where_, order_ = "SEASONNUMBER";
    int sortByNumber_ = 0;
    const void* parent_ = nullptr;
    Database allSeasons_;
    std::unique_ptr<CSites> sites_;
    std::array<std::unique_ptr<CSites>, 4> associated_;
    SiteWindows windows_;
    std::map<std::string, std::string, std::less<>> manualFields_;
    std::set<std::string> checked_;
    bool holdSiteFileBoxes_ = false;

    // Positioning and batches.
    bool SaveCurrentSeason();
    void ShowStatus(const std::string& text);
    const BatchItem& Item() const;
    bool BLError(std::string_view name);
    bool BLFindSeasonSite();
    void BLPositionCombo();
    void BLStatus(const std::string& text);
    void BLShowProgress(int action, long value, long maximum);
    bool BigLoopInitialise();
    bool AddGroupItems(BatchState& b);
    bool AddSeasonItems(BatchState& b);
    enum class SeasonQuery { Opened, FileLeftOut, Stopped };
    // A season's sites query of a batch, on its file opened for reading
    // only, within the batch's limits; a condition or order that fails is
    // told once and stops the batch.
    // An outside file the user took is never written: with no condition or
    // order of the user's it is asked the sites-only form of the query.
    SeasonQuery OpenBatchQuery(BatchState& b, const std::string& seasonName, const std::string& file,
                               const std::string& sql, const std::string& sitesOnlySql, RecordsetPtr& rs);
    // Why a season's data file is left out of a batch; "" when it is used,
    // outside telling whether it is a file outside the data folder the user took.
    std::string BatchFileProblem(BatchState& b, const std::string& seasonName, const std::string& file, bool& outside);
    db::QueryLimits BatchQueryLimits(BatchState& b);
    void ConditionRefused(BatchState& b, std::string_view condition, const std::string& reason);
    long currentSeason1_ = 0;
    long currentSeason2_ = 0;
    long currentSite2_ = 0;
    bool readingsLoaded2_ = false;
    bool loadReadings_ = false;
    std::array<long, 4> assocSeason_{};
    std::array<long, 4> assocSite_{};
    SeasonsWindowHooks windowHooks_;
    BatchState batch_;

    std::int16_t whichSites_ = 0;
    long whereID_ = 0;
    std::string whichSitesText_;
    std::string sitesSort_ = "Farm, Site";
    // Whether each season file's sites can take the sort: a field one
    // season's file has may be missing from another's.
    std::string sortCheckedText_;
    std::map<std::string, bool> sortRefusedIn_;
    long lastSeason_ = 0;
    std::string lastFile_;
    long siteCount_ = 0;
    // The sites SelectRID read from a file, as they were when its data stood
    // at the stamp.
    struct FilteredSitesRead {
        std::string sql;
        db::Connection::Stamp stamp;
        std::vector<long> sites;
    };
    static constexpr std::size_t kKeptFilteredFiles = 16;
    const std::vector<long>* FilteredSites(const std::string& file, const std::string& sql);
    std::map<std::string, FilteredSitesRead> filteredSites_;
    std::vector<long> lastFilteredSites_;
};

// The program-wide season register.
CSeasons& Seasons();

}  // namespace terva
