#pragma once
// The readings store: the readings of one site of one season in memory, a
// grid of cells with one row per field of the site's readings table and one
// column per record (columns 1.. the readings in date order; -2, -1, 0 the
// Full, Refill and PWP records; -3 the row headers). It loads from and saves
// to the site's readings table, keeps the row attributes of the style
// records, and answers the row, cell and navigation questions of the
// windows, graphs and formulas.
#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/numbers/scales.h"
#include "base/vb/rgb_colours.h"
#include "base/vb/variant.h"
#include "db/quillon.h"
#include "formulas/formula_sources.h"
#include "readings/graph_line.h"
#include "readings/readings_services.h"
#include "readings/store_records.h"
#include "readings/update_settings.h"
#include "runtime/controls/forms.h"
#include "runtime/files/file_lists.h"

namespace terva {

class CCalibrations;
class IListControl;
class ISiteSource;

// One (field name, value) pair of a record to append.
struct ReadingItem {
    std::string field;
    Variant value;
};
using ReadingRecord = std::vector<ReadingItem>;

// The sort entries of a window's menu: item 0 ("DATE") is the window's own,
// the store loads the others.
class IReadingsSortMenu : public IMenuArray {
public:
    virtual void SetCaption(int index, std::string_view caption) = 0;
    virtual void SetVisible(int index, bool visible) = 0;
    // Adds item index (UBound grows to it).
    virtual void Load(int index) = 0;
};

// A column of the update pass's table (CVCRData::BeginPassColumns).
// Its dates are read from the date row in place: a copy beside the types
// would be one more table to fill and fetch for every column.
struct ReadingsPassColumn {
    static constexpr std::int32_t kTypeInCell = -0x10000;
    // TypeOf's answer; kTypeInCell when only the cell's conversion tells.
    std::int32_t type = 0;
};

class CVCRData : public IReadingsStore {
public:
    // FirstDirty after a load: no column changed.
    static constexpr long kNoneDirty = 100000000;
    // LatestProbeCol when no column counts as latest.
    static constexpr long kNoLatest = 32000;

    CVCRData();
    ~CVCRData() override;
    CVCRData(const CVCRData&) = delete;
    CVCRData& operator=(const CVCRData&) = delete;

    // The store whose ParentSites is these sites; null when none.
    static CVCRData* StoreOf(ISiteSource* sites);
    static bool SameSites(ISiteSource* a, ISiteSource* b);

    // --- Identity ---------------------------------------------------------
    ISiteSource* ParentSites() const { return parent_; }
    void SetParentSites(ISiteSource* sites) { parent_ = sites; }
    const std::string& DatabaseName() const { return databaseName_; }
    // A different value clears Loaded.
    void SetDatabaseName(const Variant& name);
    const std::string& Table() const { return table_; }
    void SetTable(const Variant& name);
    const std::string& Name() const { return name_; }
    void SetName(std::string_view name) { name_ = name; }
    void SetSiteNumber(long number) { siteNumber_ = number; }
    long SiteID() const { return siteNumber_; }
    long SeasonID() const { return seasonId_; }
    const std::string& SeasonSite() const { return seasonSite_; }
    void SetSeasonSite(std::string_view label) { seasonSite_ = label; }
    void SetOrder(std::string_view order) { order_ = order; }
    // Plugs this store into the formula parser as the current site's readings.
    void MakeCurrentReadings();

    IReadingsGraph* Graph() const { return graph_.get(); }
    IReadingsCompanion* Predict() const { return predict_.get(); }
    IReadingsCompanion* Extra() const { return extra_.get(); }
    bool PlotGraph();
    // The date row takes the readings date format now set, as it does when
    // the readings load, so a format changed in the options shows at once.
    void TakeReadingsDateFormat();
    // The depth and root-zone labels and the date row take the display units
    // and readings date format now set, as a load gives them, so a change of
    // units shows in the open windows without loading the readings again.
    void TakeDisplayUnits();
    // The rows of the global formulas as the list stands now, as a load
    // gives them: the formulas window may have added, deleted or changed
    // formulas since the readings were loaded.
    void TakeGlobalFormulas();

    // --- Rows by role (0 when the site has no such row) --------------------
    std::int16_t TypeRow() const { return typeRow_; }
    std::int16_t IDRow() const { return idRow_; }
    std::int16_t SelectedRow() const { return selectedRow_; }
    std::int16_t DateRow() const { return dateRow_; }
    std::int16_t FirstProbeRow() const { return firstProbeRow_; }
    std::int16_t LastProbeRow() const { return lastProbeRow_; }
    std::int16_t EffectiveRow() const { return effectiveRow_; }
    std::int16_t DeliveredRow() const { return deliveredRow_; }
    std::int16_t SNRow() const { return snRow_; }
    std::int16_t RZ1Row() const { return rz1Row_; }
    std::int16_t DeficitRow() const { return deficitRow_; }
    std::int16_t PDwuRow() const { return pdwuRow_; }
    std::int16_t EDwuRow() const { return edwuRow_; }
    std::int16_t KeyRow() const { return keyRow_; }
    std::int16_t DIRow() const { return diRow_; }
    std::int16_t EIRow() const { return eiRow_; }
    std::int16_t DRRow() const { return drRow_; }
    std::int16_t ERRow() const { return erRow_; }
    std::int16_t NumDepths() const { return numDepths_; }
    std::int16_t NumKeys() const { return numKeys_; }
    std::int16_t GetGainRow(bool irrigation, bool delivered);

    // --- Layout and loading -----------------------------------------------
    void AddToSQLlist(std::string_view name, std::string_view alias, std::string_view formula, std::string_view format);
    // Saves pending changes, then reloads when the site record changed.
    // False when the save or the load failed.
    bool RefreshReadings(int special = 0);
    // special 1 forbids the automatic import.
    bool LoadReadingsData(int special);
    // The comma-joined field list of the load and save queries.
    const std::string& FieldList() const { return fieldList_; }
    bool Loaded() const { return loaded_; }
    // True when the loaded readings are those of the parent's current site,
    // in the layout its record gives.
    bool HoldsParentSite() const;
    // False clears Loaded; True does nothing.
    void SetLoaded(bool loaded) {
        if (!loaded) loaded_ = false;
    }

    // --- Fixed records and saving -----------------------------------------
    // The fixed records among those the load read.
    bool LoadFixedData(const RecordsetPtr& rs, const std::vector<db::Bookmark>& records);
    bool SaveReadings();
    // As SaveReadings, but a Cancel to its question keeps the changes
    // pending and answers false, so that the closing or the command that
    // asked stops instead of dropping them.
    bool SaveReadingsUnlessCancelled();
    // A run over sites asks at each site it changed: an answer held for the
    // rest of the run (vbYesToAll, vbNoToAll) stands, else the user is asked
    // (vbYes, vbNo, vbYesToAll, vbNoToAll or vbCancel); 0 when there is
    // nothing to save and nothing was held.
    int RunSaveAnswer(int held);
    // Saves at vbYes, drops the changes at vbNo or vbCancel, asking nothing.
    bool SaveReadingsAs(int answer);
    // Changes kept unsaved at a Cancel to a refresh's question, nothing
    // changed since; KeepChanges counts what changed since among them.
    bool ChangesKept() const { return (readingsDirty_ || fixedDirty_) && keptAtStamp_ == stampCounter_; }
    void KeepChanges() { keptAtStamp_ = stampCounter_; }
    bool Update(bool wholeSeason);
    // The next Update works out every column, as a whole-season one does:
    // the equations or the site's depths and zones changed under cells that
    // did not, so no column is marked changed. Kept over a reload.
    void UpdateEveryColumnNext() { everyColumnNext_ = true; }
    // Writes one field of the record with the ID (the newest column's when
    // id is 0 or less; that ID comes back in id). False when it was not
    // written (the failure is reported here). The store's own cell of the
    // field takes the value too, unmarked, so that the next save of the
    // column does not write the old value back.
    bool SaveField(long& id, std::string_view field, const Variant& value);
    Variant GetField(long id, std::string_view field);
    bool CheckComments(int show);
    // Elements 1 to count: each depth, and its value at the latest and at
    // the last probe column.
    bool GetLastProfiles(std::int16_t& count, std::vector<float>& depths, std::vector<float>& previous,
                         std::vector<float>& current);
    bool GetLastProbeDate(double& date);
    bool ColumnOK(long column) const { return column >= 1 && column <= recordCount_; }
    void FixCurrentUserRecord(std::string_view calledBy);
    bool ReadingsDirty() const { return readingsDirty_; }
    bool FixedDirty() const { return fixedDirty_; }
    // Counts the saves that wrote changes to the readings table.
    std::uint64_t TableWrites() const { return tableWrites_; }

    // --- Cells ------------------------------------------------------------
    // The stored cell of a row (1 to FieldCount) and column; Empty outside.
    Variant Cell(int row, long column) const;
    // The same cell in place: its kind and number; false outside.
    bool CellIn(int row, long column, Variant::Kind& kind, double& number) const {
        const std::ptrdiff_t cell = CellAt(row, column);
        if (cell == kNoCell) return false;
        kind = KindAt(cell);
        number = NumberAt(cell);
        return true;
    }
    // The store's one cell write: the delivered-gain handling first, then the
    // value is stored and the column marked changed. A write outside the field
    // rows or the stored columns is ignored.
    void SetCell(int row, long column, const Variant& value);
    // SetCell(row, column, Variant::Null()) for every field row, in order.
    void SetColumnNull(long column);
    // SetCell(row, column, Variant(value)) and SetCell(row, column,
    // Variant::Null()): the pass writes numbers and Nulls to most cells of
    // its rows, and these store them in place when no gain handling, trace
    // line or recorded gain is concerned.
    void SetNumber(int row, long column, double value);
    void SetNull(int row, long column);
    // A new empty column after the last; the column number.
    long AddColumn();

    // --- Cell values and display modes --------------------------------------
    // The stored value: column -5 is reading 1 a day earlier (1 on the DATE
    // row and 0 elsewhere without readings); other columns outside -3 to
    // RecordCount read -99; rows outside the field rows read Empty.
    Variant Data(int row, long column);
    Variant ValueV(int row, long column) { return Data(row, column); }
    // What Data(row, column) holds, for a caller that wants its number:
    // Number for a number, date or boolean (value set), Blank for Null or
    // Empty, Other for anything Data must be asked for.
    enum class StoredKind { Number, Blank, Other };
    StoredKind StoredNumber(int row, long column, double& value) const;
    // The row's formula text when it is a formula.
    bool GetFormula(int row, std::string& formula);
    long ID(long column);
    void SetID(long column, long id);
    // The cell as shown in the display mode: calibrated, a percent, or Null
    // when it has no value.
    Variant Value(int row, long column);
    void SetValue(int row, long column, const Variant& value);
    // The cell's number as shown (no unit conversion); false when it has none.
    bool GetValueRC(int row, long column, double& value);
    // GetValueRC(FirstProbeRow() + i, column, values[i]) for i from 0 to
    // count - 1 (at most 32), in that order; bit i of the answer is set when
    // depth i has a value. The probe step reads a column's depths together,
    // so the column, the display mode and the serial are looked at once.
    std::uint32_t GetDepthValuesRC(long column, int count, double* values);
    bool GetUserDepthValue(int row, double& depth);
    bool GetUserMaximumValue(int row, long column, double& value);
    // As GetValueRC, converted into the user's units.
    bool GetUserValueRC(int row, long column, double& value);
    bool GetUserValue(int row, double& value);
    // Reads typed text back under the display mode and stores it.
    void SetText(int row, long column, std::string_view text);
    // Whether the cell is a depth of a reading or of a fixed record: it
    // holds a count or soil water.
    bool IsDepthCell(int row, long column);
    // The soil water, in standard units, that a number typed into the cell
    // stands for, where the store turns typed soil water into the probe's
    // count: a depth of a reading in the normal display. Nothing elsewhere.
    std::optional<double> TypedSoilWater(int row, long column, std::string_view text);
    // The soil water, in standard units, that a number typed into a fixed
    // record's depth (Full, Refill, PWP) stores: those keep soil water in
    // every display. Nothing for another cell.
    std::optional<double> TypedFixedSoilWater(int row, long column, std::string_view text);
    // Stores the typed number as the cell's count, as the counts display does.
    void SetCountText(int row, long column, std::string_view text);
    std::int16_t ColType(long column) const { return TypeOf(column); }
    double ColumnDate(long column) const;
    std::string CurrentDate();
    std::string CurrentType();
    bool GetCurrentDateAndRZ1(double& date, double& amount);
    bool GetRZ1(long column, double& amount);
    bool GetCurrentRZ1(double& amount);
    bool GetCurrentPDWU(double& amount);
    // The row in the user's column; -1E37 when there is none or no value.
    double GetValue2(int row);

    // --- Cell edits ---------------------------------------------------------
    void ClearColumnPopulated();
    // Keydata item k of the last reading column.
    void SetKeyDataValue(int item, double value);
    // Season files, extra rows and lookup tables are read again on next use.
    void Clear();
    // Makes the Full (-2), Refill (-1) or PWP (0) record from the current
    // column after asking, then updates.
    void CopyToFixed(long target, std::string_view name);
    // A delivered gain above 0 becomes negative: its effective gain is
    // worked out again by the next update.
    // The probe water use of the user's current reading by a PDWU method, for
    // this store's readings; the update settings keep their own method.
    void CalculatePDWUBetweenProbes_Z(std::int16_t method);
    void MakeValueNegative(int row, long column);
    // 0 toggles the current column's selection, 1 sets it, 2 clears it.
    void DoProfileSelect(int which);

    // --- Gains in the cell write ---------------------------------------------
    // Runs before a value is stored; it may change the value.
    void HandleDeliveredGain(int row, long column, Variant& value, bool& result);
    // True when HandleDeliveredGain would leave the value and write no line:
    // a row that holds no delivered gain, and no detail trace
    // (tracingDetail: the readings' detail-2 lines are written).
    bool DeliveredGainUntouched(int row, long column, bool tracingDetail) const;
    // 0 an edit, 1 skips the delivered-gain handling, 2 a special function.
    std::int16_t HandleDeliveredGainSource() const { return handleDeliveredGainSource_; }
    void SetHandleDeliveredGainSource(std::int16_t source) { handleDeliveredGainSource_ = source; }
    bool CalculateEffectiveRequired() const { return calculateEffectiveRequired_; }
    void SetCalculateEffectiveRequired(bool on) { calculateEffectiveRequired_ = on; }
    // Stores a delivered amount without starting the gain handling again.
    void SaveDeliveredGain(int row, long column, double amount);
    bool GetGainInKeyRow(int row, long column, double& amount);
    void SaveGainInKeyRow(int row, long column, double amount);
    // The first reading column of the same calendar day.
    bool HaveThisDay(double date, long& column);
    // The effective amount of a delivered one by the formula of the kind
    // (0 rain, 1 irrigation); nothing is stored.
    double CalculateEffectiveWithFormula(int which, double delivered, double effective);
    // A gain the update cut to Full keeps the cut amount in its effective
    // row and the amount the user or the logger recorded in the row after it
    // (R2), which otherwise holds no amount above 0. A new effective amount
    // is a new recorded one: it drops the kept amount. 0 when the site has
    // no such row.
    std::int16_t RecordedGainRow() const { return recordedRow_; }
    // The effective amount recorded for a rain or irrigation column, before
    // any cut; the effective row of any other column.
    double RecordedGain(long column);
    // The same for a column whose effective amount was read already.
    double RecordedGain(long column, double effective);
    // GetValueRC(EffectiveRow(), column, effective) (effective 0 when false)
    // and RecordedGain(column, effective) in one look, where the effective
    // cell is a stored number and the recorded one a number or blank that
    // GetValueRC reads as stored; false, nothing read, when they must be
    // asked. plain: both cells are numbers or blanks.
    bool GainCellsAsStored(long column, bool& effectiveOK, double& effective, double& recorded, bool& plain);

    // --- Appending, merging and sorting ---------------------------------------
    void ReLoadNamesZ() {}
    // One entry per reading column (date and ID), after a "{Seas/Site=" entry.
    void LoadNames(IListControl& combo, std::string_view calledBy);
    // The current site's field names, with display names and global formulas.
    void LoadFieldList(IListControl& list);
    void DebugNavigation(std::string_view calledBy);
    void DebugCurrentRecord(std::string_view calledBy, int option);
    void DebugData(long, long, bool) {}
    void DebugSelected(bool) {}
    void DebugPointers(std::string_view) {}
    // Makes the season and site current (saving this store first).
    bool FindYS(long season, long site);
    bool FindYSAndLoadReadings(long season, long site);
    bool FindYSAndUpdate(long season, long site);
    // Loads the site and appends the record, or with saveSameDay merges it
    // into the column of the same day.
    bool FindYSAndAppendRecord(long season, long site, const ReadingRecord& record, bool saveSameDay);
    // Inserts the record straight into the current site's readings table.
    bool AppendRecordSQL(const ReadingRecord& record);
    // A new last column holding the record.
    bool AppendRecord(const ReadingRecord& record);
    // Orders the reading columns by the row's stored values, empty last.
    void SortReadings(std::string_view field);
    void LoadSortMenu(IReadingsSortMenu& menu);
    // From the column (inclusive) in steps of +1 or -1, the first probe or
    // type 25 column.
    bool FindProbeColumn(long& column, int step);

    // --- Addressing -------------------------------------------------------
    std::int16_t RowNumber(std::string_view name);
    bool GetRowNumber(std::string_view name, std::int16_t& row);
    std::int16_t RowCol_Row(std::string_view name);
    long RowCol_Column() const { return rowColColumn_; }
    bool ValuesToDictionary_Z() { return true; }
    void SetFieldNumbers();
    std::int16_t FieldCount() const { return fieldCount_; }
    void SetFieldCount(std::int16_t count) {
        DropPassColumns();
        fieldCount_ = count;
    }
    // The row's alias.
    std::string FieldName(int row) const;
    std::int16_t GraphFieldCount() const;
    std::int16_t Row() const { return row_; }
    void SetRow(std::int16_t row) { row_ = row; }
    void SetDepthRow(std::int16_t depth) { row_ = static_cast<std::int16_t>(firstProbeRow_ + depth - 1); }
    void SetUserRow(std::int16_t row) { userRow_ = row; }
    std::int16_t UserRow() const { return userRow_; }
    double Depth(int depth) const;
    double DepthIncrement(int zone, int depth) const;
    // Depths and root-zone increments from the site's DEPTHS and ZONES.
    void LoadDepthIncrements();
    std::int16_t Units() const { return units_; }
    void SetUnits(std::int16_t units);

    // --- Navigation -------------------------------------------------------
    int CurrentColumn() override { return static_cast<int>(current_); }
    void SetCurrentColumn(int column) override { current_ = column; }
    int RecordCount() override { return static_cast<int>(recordCount_); }
    bool AtEnd() const { return atEnd_; }
    bool Quit() override { return atEnd_; }
    void MoveFirst();
    void MoveNext();
    void MovePrevious() override;
    void MoveLast();
    void NextRecord(int direction);
    void MoveTo(long column);
    void MakeCurrentLast() { current_ = recordCount_; }
    bool IncrementCurrentRecord(int direction);
    void ChopCurrentRecord();
    bool FindID(long id);
    long CurrentID();
    void SetJustProbes(bool on) { justProbes_ = on; }
    bool JustProbes() const { return justProbes_; }
    // Where a walk over the columns stands and how cells are shown: what a
    // window that walks or draws the shared store for itself puts back, so
    // that the next window to walk or draw it finds what it left.
    struct WalkState {
        long current = 0;
        bool atEnd = false;
        bool justProbes = false;
        std::int16_t row = 0;
        bool doingGraphics = false;
        std::int16_t units = 0;
        std::uint64_t arrangement = 0;
    };
    WalkState Walk() const;
    // The places only while the columns stand where they stood: after a
    // load they are the load's.
    void RestoreWalk(const WalkState& walk);

    long UserCurrentColumn() const { return userCurrent_; }
    bool UserCurrentRecordOK() const { return ColumnOK(userCurrent_); }
    bool HaveUserColumn();
    bool GotColumn();
    long UserProfileID();
    void SetUserCurrentProfile();
    void SetCurrentProfileToUser() { current_ = userCurrent_; }
    void SetPreviousColumn() { userPrevious_ = userCurrent_; }
    std::int16_t UserPreviousColumn() const { return static_cast<std::int16_t>(userPrevious_); }
    std::string UserColumnID();

    void SetLatest(int count);
    bool HaveLatest() const { return lastProbeCol_ > 0 && latestProbeCol_ > 0; }
    int FirstProbeCol() override { return static_cast<int>(firstProbeCol_); }
    int LastProbeCol() override { return static_cast<int>(lastProbeCol_); }
    int LatestProbeCol() override { return static_cast<int>(latestProbeCol_); }
    long LastProbeID() { return ColumnID(lastProbeCol_); }
    long LatestProbeID() { return ColumnID(latestProbeCol_); }
    int PreviousProbeColumn() override;

    bool Selected() const;
    void SetSelected(bool selected);
    bool xSelected() const { return Selected(); }
    void DeSelectAllColumns();
    void DeSelectAllFields();
    std::int16_t ColumnType() const;
    void SetColumnType(std::int16_t type);

    // changed false: the write left the cell as it was; the column is marked
    // changed all the same, but keeps its stamp.
    void MarkDirty(long column, bool changed = true);
    bool ColumnDirty(long column) const;
    void SetColumnDirty(long column, bool dirty);
    bool ColumnPopulated(long column) const;
    void SetColumnPopulated(long column, bool populated);
    long FirstDirty() const { return firstDirty_; }
    void SetFirstDirty(long column);
    // Stamps that grow with every change: of a column's cells (0 when not
    // changed since the last load), and of the columns' layout (load, sort,
    // fixed records, added columns). A step that repeats its work over the
    // columns compares them to skip columns nothing changed.
    std::uint64_t ColumnStamp(long column) const;
    std::uint64_t LayoutStamp() const { return layoutStamp_; }
    // Grows only when columns may have taken other places (a load, added
    // columns, a sort that moved one), not at the sort of columns already in
    // order that every pass makes; never the same in two stores, so a record
    // kept of a store from one pass to the next is known for its own.
    std::uint64_t ArrangementStamp() const { return arrangementStamp_; }
    // Whether an update pass ran on the store under its arrangement: a
    // posting or an Update Options run passes a freshly loaded site once,
    // and what a pass keeps for the next is of no use to that one.
    bool PassedUnderArrangement() const { return arrangementStamp_ != 0 && passedArrangement_ == arrangementStamp_; }
    void NotePassed() { passedArrangement_ = arrangementStamp_; }
    // What the update keeps of the store from one pass to the next.
    StoreRecords& KeptRecords() const { return keptRecords_; }
    // The greatest of every column's stamps, the fixed records' too: no
    // column changed after it, whatever the layout did since.
    std::uint64_t LatestColumnStamp() const;
    // No column's stamp, the fixed records' neither, is past it (it may be
    // past the greatest of them): told without a look at every column.
    std::uint64_t ColumnStampBound() const { return columnStampBound_; }
    // The stamp of the latest change of any kind.
    std::uint64_t LatestStamp() const { return stampCounter_; }
    // An update pass reads each column's type and date at nearly every step:
    // while it runs they are read from a table made here, by physical
    // column (so a sort leaves it right), and kept in step by every write to
    // the type and date rows. The store keeps it for its next pass while no
    // write outside a pass reaches those rows and neither its rows nor its
    // grid change; one store at a time holds the pass's other tables.
    // It asks for the cells of the rows the pass reads at every column but
    // the depth rows, which the pass asks for (AskForDepthRows) where it
    // will read them: not while the probe readings' zones it kept stand.
    void BeginPassColumns();
    void AskForDepthRows() const;
    void EndPassColumns();
    // GetValueRC(TypeRow(), column, type) and GetValueRC(DateRow(), column,
    // date), both true with a type other than 0, answered from the pass's
    // table; false when the cells must be asked.
    bool PassTypeAndDate(long column, int& type, double& date);
    // The pass's own walks along the store's rows and columns, made in
    // readings/update/pass_cells.h, which only the pass and the store
    // include: a column's place, a row's numbers, gains, cells and writes.
    struct Place;
    Place PlaceOf(long column) const;
    // ColumnStamp(at.column) and ColumnDate(at.column).
    std::uint64_t StampAt(const Place& at) const;
    double DateAt(const Place& at) const;
    class RowNumbers;
    class GainCells;
    class ColumnWrites;
    class PeriodWrites;
    class PlainPeriod;
    class RowWrites;
    class RowCells;
    class StoredNumbers;
    RowNumbers Numbers(int row);
    RowNumbers Types();
    // The marks of a column's writes that a walk left out because they
    // would leave every cell as it is (as ColumnWrites makes them), and
    // the stamps of writes so left out; the writes that went through
    // SetCell so far, which such a walk must not have made.
    void MarkWritesLeftOut(const Place& at);
    void AddStamps(std::uint64_t writes) { stampCounter_ += writes; }
    std::uint64_t CellWrites() const { return cellWrites_; }
    // Whether GetValueRC reads the row's cells as they are stored, in every
    // display mode (no formula, calibration or percent): what it answers then
    // changes only with the cells. True for no row (0 or less).
    bool ReadsStoredCells(int row) const {
        return row < 1 || (static_cast<std::size_t>(row) < rows_.size() && ModeFree(row));
    }
    // The columns whose cells changed after the stamp, each once or more and
    // in no order, so that such a step need not look at every column to find
    // them; false when the store no longer knows (the layout changed since,
    // or more changed than it keeps).
    bool ColumnsChangedSince(std::uint64_t stamp, std::vector<long>& columns) const;
    // Grows whenever a changed mark is taken back: a column's, the first
    // changed column's or the store's (a save, a load, a later first column).
    std::uint64_t CleanStamp() const { return cleanStamp_; }

    void SetDoingGraphics(bool on) { doingGraphics_ = on; }
    bool DoingGraphics() const { return doingGraphics_; }
    std::int16_t PredictionsInitialised = 0;
    std::int16_t UpdateInitialised = 0;
    std::int16_t GraphInitialised = 0;
    std::int16_t GraphScreenInitialised = 0;
    std::int16_t GridInitialised = 0;
    bool LoadUpdateSave(bool wholeSeason);
    void ShowCurrentStatus() {}

    // --- Visible rows and row graph properties -----------------------------
    void SetVisibleRows(std::vector<std::int16_t>& list);
    std::int16_t VisibleRows() const { return visibleCount_; }
    std::int16_t VisibleFieldCount() const { return visibleCount_; }
    std::int16_t VisibleRow(std::string_view alias) const;
    void SetVisibleRowsForSetStyle(std::vector<std::int16_t>& list, std::int16_t& count, int which);
    bool RowSelected(int row) const;
    void SetRowSelected(int row, bool selected);
    std::string Alias(int row) const;
    Variant ScaleMax(int row) const;
    void SetScaleMax(int row, const Variant& value);
    Variant ScaleMin(int row) const;
    void SetScaleMin(int row, const Variant& value);
    std::int32_t gType(int row) const;
    void SetgType(int row, std::int32_t type);
    std::int16_t gStyle(int row) const;
    void SetgStyle(int row, std::int16_t style);
    std::int16_t GraphListPointer = 0;

    // --- Deleting ---------------------------------------------------------
    bool DeleteAllColumns(int howMany);
    bool DeleteColumnSQL(long id);

    // --- Default styles, associated graph, predictions --------------------
    void DoAssociatedGraph(int userChoice, int associated);
    // The row's record, made empty when it has none; outside the row list: 9.
    CGraphLine& GraphField(int row);
    void PredictAndUpdateSite();
    void SetDefaultGraphStyles();
    bool SetDefaultGraphStyles2();
    void ClearRecord(RecordsetPtr& rs, std::int16_t type);

    // --- What formulas read -----------------------------------------------
    int RowNumber(std::string_view name, int& column) override;
    bool GetValue(int row, double& value) override;
    double ValueD(int row, int column) override;
    std::string Text(int row, int column) override;
    std::string GetText(int row) override;
    double ExtraValueByDate(std::string_view extraRow, double date) override;
    double CurrentDateValue() override;

private:
    // Storage.
    void RedimArrays(bool keep);
    // A new stamp for a column's cells, noted in the change journal.
    void Restamp(long physical, long column);
    // A new entry of the change journal (Restamp's rarer case).
    void JournalColumn(std::uint64_t stamp, long column);
    // The first entry of an empty ring, or of one whose base is too old.
    void StartJournal(std::uint64_t stamp, long column);
    // A new layout stamp; the journal starts again from it. moved false: no
    // column took another place.
    void NewLayout(bool moved = true);
    long Physical(long column) const;
    // The stored cell as Data reads it for any column but -5.
    Variant Stored(int row, long column) const;
    // Where the grid's cell of a row and column lies in numbers_ and kinds_;
    // kNoCell outside the cells.
    static constexpr std::ptrdiff_t kNoCell = -1;
    std::ptrdiff_t CellAt(int row, long column) const;
    Variant VariantOf(std::size_t cell) const;
    Variant Get(int dataRow, long physical) const { return VariantOf(At(dataRow, physical)); }
    Variant::Kind KindAt(std::ptrdiff_t cell) const { return kinds_[static_cast<std::size_t>(cell)]; }
    double NumberAt(std::ptrdiff_t cell) const { return numbers_[static_cast<std::size_t>(cell)]; }
    void Put(int dataRow, long physical, const Variant& value);
    // The cell of the field in the column of the record with the ID, as the
    // record now holds it; nothing when the store has neither.
    void HoldWrittenField(long id, std::string_view field, const Variant& value);
    // The slower paths of the inlined accessors: a type or date that is
    // not a plain number, a stored value that is not one, a row shown under
    // the display mode.
    static std::int16_t TypeOfOther(const Variant& v);
    static double DateOfText(const Variant& v);
    bool StoredValueOther(const Variant& v, double& value);
    bool ShownValueRC(int row, long column, double& value);
    // A calibrated stored cell's number: in the plain mode, but for a gain
    // column's amount, the cell's format changes nothing it reads.
    bool CalibratedValueRC(int row, long column, double& value);
    // The program's calibrations under this store's soil types: another
    // store loaded since may have set its own.
    CCalibrations& OwnCalibrations();
    // Whether the display mode shows root zones as percents (2 to 5).
    static bool PercentModeShown();
    std::size_t At(int dataRow, long physical) const;
    void ClearContents();
    CGraphLine& RowAt(int row);
    const CGraphLine& RowAt(int row) const;

    // Loading.
    bool LoadParentData();
    bool SetNPFields();
    void SetGlobalFormulaRows();
    void BuildFieldList();
    bool LoadFailed(std::string_view step);
    // Tells once per site that its readings table is missing and how to make it.
    void TellMissingTable();
    void RunAutomaticImport(int special);
    void SetNavigationAfterLoad();
    // "[table]"; false when the name cannot stand in a statement.
    bool TableRef(std::string& ref) const;

    // Saving.
    // The fixed records and the dirty columns, written through one
    // recordset of the site's records found by type and by ID.
    bool SaveFixedData(const RecordsetPtr& rs, const std::unordered_map<long, db::Bookmark>& byType);
    // What a row's fixed record of the type holds in the store.
    Variant FixedValue(int row, std::int16_t type) const;
    // at: the record of the type, nullptr when the table has none.
    void SaveFixedRecord(const RecordsetPtr& rs, std::int16_t type, const db::Bookmark* at);
    // agreedUpTo, here and below: the stamp up to which the records and
    // the store's cells are the same (Agreement); none when they may differ.
    bool SaveData(const RecordsetPtr& rs, std::unordered_map<long, db::Bookmark>& byId,
                  const std::optional<std::uint64_t>& agreedUpTo);
    // The site's records of one recordset's rows (its RowsStamp): by ID
    // when withIds, and the fixed ones by type.
    struct RecordIndex {
        std::uint64_t rows = 0;
        bool withIds = false;
        std::unordered_map<long, db::Bookmark> byId, byType;
        std::unordered_map<long, long> fixedIds;
        // Whether each field is a Yes/No one (-1 until asked): the fields'
        // kinds are the rows'.
        std::vector<signed char> yesNo;
    };
    // The index of rs's rows as they are now: the one kept when it is of them.
    const RecordIndex& IndexRecords(const RecordsetPtr& rs, bool withIds) const;
    // The current record into the index.
    void IndexRecord(const RecordsetPtr& rs, RecordIndex& index) const;
    // The fixed records and the dirty columns written through the site's records.
    bool WriteRecords(const RecordsetPtr& rs, const std::optional<std::uint64_t>& agreedUpTo,
                      const std::optional<std::uint64_t>& fixedAgreedUpTo);
    // Whether WriteRecords would write a field or add a record; unmarked:
    // whether a column not marked changed differs from its record.
    bool WritesSomething(const RecordsetPtr& rs, const std::optional<std::uint64_t>& agreedUpTo,
                         const std::optional<std::uint64_t>& fixedAgreedUpTo, bool unmarked) const;
    // The fixed records hold what they held when they last held the store's
    // fixed values (fixedAgreedUpTo), and neither the fixed columns' cells
    // nor the rows' scales, kinds, styles and selections changed since.
    bool FixedHoldRecords(const std::optional<std::uint64_t>& fixedAgreedUpTo) const;
    // A column whose cells have not changed since the stamp holds what its
    // record holds: there is nothing of it to compare or write.
    bool HoldsItsRecord(long column, const std::optional<std::uint64_t>& agreedUpTo) const;
    // The stamps Keep was given with rs, while rs holds the rows it held then.
    std::optional<std::uint64_t> Agreement(const db::Recordset& rs) const;
    std::optional<std::uint64_t> FixedAgreement(const db::Recordset& rs) const;
    // The agreement of rs with the cells once every marked column holds its
    // record in it (a save, or a comparison that found them so).
    std::optional<std::uint64_t> AgreementAfter(const RecordsetPtr& rs,
                                                const std::optional<std::uint64_t>& agreedUpTo) const;
    // True, and the changes marked saved, when the table holds every one
    // of them already; false when one differs or the table cannot be read.
    bool ChangesAlreadyStored();
    enum class SaveOutcome { Written, Failed, ReadAgain };
    // One save in one transaction; ReadAgain when the kept records proved
    // out of date and the save was rolled back.
    SaveOutcome WriteChangesOnce(const Database& db, bool mayUseKept);
    // agreedUpTo: every column whose cells last changed at or before that
    // stamp holds in rs what it holds in the store (a load, a save through
    // records that agreed); none when that is not known.
    // fixedAgreedUpTo: the same of the fixed records (a save or a
    // comparison of them).
    void Keep(RecordsetPtr rs, std::optional<std::uint64_t> agreedUpTo,
              std::optional<std::uint64_t> fixedAgreedUpTo = std::nullopt);
    bool WriteChanges();
    // The save behind SaveReadings and SaveReadingsUnlessCancelled.
    bool SaveAsAnswered(bool cancelStops);
    bool SaveAsGiven(int answer);
    bool UpdateReadingsPrivate(bool wholeSeason);
    void ClearRecordOrRaise(const RecordsetPtr& rs, std::int16_t type);

    // Navigation.
    void IncrementPointer(int direction);
    bool FindNextProbe(int direction);
    long ColumnID(long column) const;
    std::int16_t TypeOf(long column) const;
    std::int16_t TypeOfCell(long column) const;
    // The column's type is read without a conversion that could fail.
    bool PlainType(long column) const;

    // Cell values: the resolver's result is 0 no value, 1 a value in
    // cellValue_, 2 a count without calibrations.
    int DoValue(int row, long column);
    // Whether the row's values read the same in every display mode: stored,
    // not calibrated and no root zone, so never shown as a percent.
    bool ModeFree(int row) const;
    // RZ1 to RZ3.
    bool RootZoneRow(int row) const;
    // GetValueRC with the cell's display mode and format worked out, for a
    // caller that shows the value.
    bool GetShownValueRC(int row, long column, double& value);
    void SetRowFormat(int row);
    // The latest cell's format text; setting one by its text or by a format
    // code (which leaves the cell's unit code as it is).
    std::string CellFormat() const;
    // The code of the latest cell's row format when that is a name shown by
    // its code alone ("LONGTIME", "IRRVOLUME"), with its units flag; else 0.
    std::int16_t NamedCellCode(bool& withUnits) const;
    void SetCellFormatText(std::string_view text);
    void SetCellFormatOfCode(std::int16_t code, bool withLabel);
    void SetCellFormat(int row, long column);
    // Whether the row's cells, none of them a text, are in the sort's order.
    bool InOrderWithoutTexts(int row) const;
    bool IsGainAmountCell(int row, long column);
    bool IsPercentCell(int row, long column);
    void DoPercentTawStuff(int row, long column);
    // The Full and the lower point of a percent cell's row; false when the
    // two are the same.
    bool PercentRange(int row, double& full, double& lower);
    std::string IrrigationText();
    bool IsDeliveredCell(int row, long column);
    // Before a write of the effective row: a changed amount of a gain column
    // forgets the recorded amount kept beside a cut one.
    void DropRecordedGain(long column, long physical, const Variant& effective);
    bool IsRecordedGainColumn(long column) const;
    bool KeptRecordedGain(long column, double& recorded);

    void Trace(int section, int lineType, std::string_view text) const;
    bool Report(std::string_view procedure) const;

    // Identity.
    ISiteSource* parent_ = nullptr;
    std::string databaseName_;
    std::string table_;
    std::string name_;
    long siteNumber_ = 0;
    long seasonId_ = 0;
    std::string seasonSite_;
    std::string order_ = "DATE";
    bool pluggedIn_ = false;

    std::unique_ptr<IReadingsGraph> graph_;
    std::unique_ptr<IReadingsCompanion> predict_;
    std::unique_ptr<IReadingsCompanion> extra_;

    // The site's layout texts as read at the last load.
    std::string depths_, horizons_, keys_, zones_, gstyles_;
    // The soil type of each depth row from horizons_, and the load they
    // were read at (unique over every store).
    std::array<std::int16_t, 17> soilTypes_{};
    std::uint64_t soilTypesLoad_ = 0;

    // Rows: rows_[r] is row r (0 unused).
    std::vector<CGraphLine> rows_;
    std::int16_t fieldCount_ = 0;
    std::string fieldList_;
    // The site's records as the last load read them and the saves since
    // left them: a save finds what differs there without reading the table
    // again, while nothing else wrote to it.
    RecordsetPtr kept_;
    std::string keptFile_, keptTable_;
    // What Keep was given, and the kept rows' stamp then (never another
    // recordset's): a pass run again writes most cells as they were, and
    // the save then compares only the columns it changed.
    std::optional<std::uint64_t> agreedUpTo_;
    std::optional<std::uint64_t> fixedAgreedUpTo_;
    std::uint64_t agreedRows_ = 0;
    // The stamp of the last change of what the fixed records hold of the
    // rows (their scales, kinds, styles and selections), made through the
    // rows' setters.
    std::uint64_t fixedRowsStamp_ = 0;
    // The records of the rows the load or the last comparison walked: a
    // save after a pass finds there the few it compares.
    mutable RecordIndex index_;
    std::int16_t numDepths_ = 0;
    std::int16_t numKeys_ = 0;
    std::int16_t typeRow_ = 0, idRow_ = 0, selectedRow_ = 0, dateRow_ = 0, firstProbeRow_ = 0, lastProbeRow_ = 0,
                 effectiveRow_ = 0, deliveredRow_ = 0, recordedRow_ = 0, snRow_ = 0, rz1Row_ = 0, deficitRow_ = 0,
                 pdwuRow_ = 0, edwuRow_ = 0, keyRow_ = 0, diRow_ = 0, eiRow_ = 0, drRow_ = 0, erRow_ = 0;
    std::int16_t typeDataRow_ = 0, dateDataRow_ = 0, snDataRow_ = 0, idDataRow_ = 0, selectedDataRow_ = 0;
    std::array<std::string, 8> columnName_;
    long rowColColumn_ = kNoColumn;
    std::int16_t row_ = 0;
    std::int16_t userRow_ = 0;
    std::int16_t units_ = 0;
    std::array<double, 18> depth_{};
    std::array<std::array<double, 18>, 4> depthIncrement_{};

    // Cells: gridRows_ rows of physical columns -3..dataCountUsed_, a row
    // after another with room for gridStride_ columns each. The update pass
    // walks a few rows along every column: a row's cells lie together, and
    // are small (a number, and its kind in a byte beside it in another
    // array; a text cell's number is its index in texts_), so that the rows
    // of many sites stay in the processor's caches.
    std::vector<double> numbers_;
    std::vector<Variant::Kind> kinds_;
    std::vector<std::string> texts_;
    std::vector<std::int32_t> freeTexts_;
    int gridRows_ = 0;
    std::size_t gridStride_ = 0;
    // Logical -3..recordCount_; in four bytes, as Physical reads it at
    // every cell.
    std::vector<std::int32_t> columnIndex_;
    std::vector<char> dirty_;            // physical
    std::vector<char> populated_;        // physical
    std::vector<std::uint64_t> stamps_;  // physical
    // At least every stamp given a column since the store was made.
    std::uint64_t columnStampBound_ = 0;
    std::uint64_t stampCounter_ = 0;
    std::uint64_t cellWrites_ = 0;
    std::uint64_t layoutStamp_ = 0;
    std::uint64_t arrangementStamp_ = 0;
    std::uint64_t passedArrangement_ = 0;
    mutable StoreRecords keptRecords_;
    std::uint64_t cleanStamp_ = 0;
    std::uint64_t tableWrites_ = 0;
    // The change stamp at which a refresh's save question was cancelled.
    std::uint64_t keptAtStamp_ = ~std::uint64_t{0};
    // The last save stopped at a Cancel to its question.
    bool saveCancelled_ = false;
    // The latest column changes in stamp order, in a ring: it answers for
    // every change after changesFrom_. A pass writes an entry for nearly
    // every column, so an entry is small (its stamp after changesBase_) and
    // the oldest is overwritten in place, not moved.
    struct Change {
        std::uint32_t stamp;
        std::int32_t column;
    };
    std::vector<Change> changes_;
    // Entries held (to changes_.size()), and where the newest is.
    std::size_t changesHeld_ = 0;
    std::size_t changesLast_ = 0;
    std::uint64_t changesBase_ = 0;
    std::uint64_t changesFrom_ = 0;
    // The date row's data row when the last sort by it found it in order
    // without texts (-1: not known), and the layout that sort left. Every
    // pass sorts by date; the row's cells change only through Put (the
    // pass's writes in place leave it alone), which forgets the answer.
    struct InOrderKept {
        int dataRow = -1;
        std::uint64_t layout = 0;
    };
    InOrderKept inOrderKept_;
    long recordCount_ = 0;
    long dataCountUsed_ = 0;
    long boundColumns_ = 0;  // cells are addressed over -3..boundColumns_
    // Entries of columnIndex_ that Physical reads: -3..boundColumns_, no
    // more than it holds.
    std::size_t columnBound_ = 0;

    // State.
    bool loaded_ = false;
    bool everyColumnNext_ = false;
    // The site and table whose missing readings table was told last.
    std::string missingTableTold_;
    bool readingsDirty_ = false;
    bool fixedDirty_ = false;
    long firstDirty_ = kNoneDirty;
    bool doingGraphics_ = false;

    // Navigation.
    long current_ = 0;
    bool atEnd_ = false;
    bool justProbes_ = false;
    long userCurrent_ = 0;
    bool userCurrentSet_ = false;
    long userPrevious_ = 0;
    long firstProbeCol_ = 0;
    long lastProbeCol_ = 0;
    long latestProbeCol_ = 0;

    std::int16_t visibleCount_ = 0;

    // Resolver state of the latest cell, and the display mode its member
    // took on entry (read once per cell, not at every step).
    std::int16_t mode_ = 0;
    double cellValue_ = 0;
    // The cell's format text is worked out only when a cell is shown: an
    // update pass reads many values and shows none of them.
    enum class FormatFrom : std::uint8_t { Text, ScreenRow, GraphicsRow, Code, CodeWithLabel };
    FormatFrom cellFormatFrom_ = FormatFrom::Text;
    int cellFormatRow_ = 0;
    std::int16_t cellFormatOfCode_ = 0;
    std::string cellFormatText_;
    std::int16_t cellFormatCode_ = 0;
    bool cellIsAmount_ = false;
    bool cellInIrrigationUnits_ = false;
    // Rows whose formula is being evaluated, innermost last.
    std::vector<int> resolving_;

    std::int16_t handleDeliveredGainSource_ = 0;
    bool calculateEffectiveRequired_ = false;

    // The pass's column table (BeginPassColumns); null outside a pass.
    using PassColumn = ReadingsPassColumn;
    static constexpr std::int32_t kTypeInCell = ReadingsPassColumn::kTypeInCell;
    // The cells of the rows a pass reads, asked for at its start; whether
    // a store is small enough to ask for.
    void AskForPassRows(bool typeRow) const;
    bool AsksForPassRows() const;
    void AskForRow(int row) const;
    void DropPassColumns() {
        LetGoPassColumns();
        passColumnsKept_ = false;
    }
    // The pass's tables let go, the store's column table kept.
    void LetGoPassColumns() {
        passColumns_ = nullptr;
        passWriteRows_ = nullptr;
        passDepthCells_ = nullptr;
    }
    // Whether a write to the column may go in place (PlainWriteCell's
    // column half).
    bool PlainWriteColumn(long column, long physical) const {
        return passWriteRows_ && physical != kNoColumn &&
               !(passColumns_[physical + 3].type == kTypeInCell && column >= 1 && handleDeliveredGainSource_ != 1 &&
                 parent_);
    }
    // The first cell of a depth row that GetDepthValuesRC reads directly
    // (stored and calibrated), else -1.
    std::ptrdiff_t DirectDepthStart(int row) const;
    // SetNumber and SetNull: the cell when the write may go in place, else
    // kNoCell.
    std::ptrdiff_t PlainWriteCell(int row, long column, long& physical);
    // Their writes that go through SetCell.
    void SetNumberAsCell(int row, long column, double value);
    void SetNullAsCell(int row, long column);
    void MarkDirtyAt(long physical, long column, bool changed);
    // The first changed column and the store's changed marks after a write
    // to the column.
    void MarkWritten(long column) {
        if (column < firstDirty_) firstDirty_ = column;
        if (column <= 0) fixedDirty_ = true;
        readingsDirty_ = true;
    }
    // The marks of a column's writes held together (ColumnWrites), of which
    // one or more changed its cell (bit i of changed for write i): as the
    // writes one by one leave them.
    void MarkChangedWrites(long physical, long column, std::uint8_t held, std::uint8_t changed);
    // The recorded gain cell beside an effective one, before a write to it.
    class RecordedCell {
    public:
        RecordedCell(const CVCRData& store, bool effective, long physical);
        bool Same(const CVCRData& store) const;

    private:
        enum class Held { None, Yes, Unknown } held_ = Held::None;
        std::size_t cell_ = 0;
        Variant::Kind kind_ = Variant::Kind::Empty;
        double number_ = 0;
    };
    // A write's number and kind into a grid cell; true when the cell
    // changed. A cell left as it was is not stored again: a pass writes
    // mostly what the last one wrote, and a line only read is not written
    // back.
    bool PutCell(std::size_t cell, Variant::Kind kind, double number) {
        return PutCellIn(kinds_.data(), numbers_.data(), cell, kind, number);
    }
    // The same into the grid's arrays as a writer holds them.
    static bool PutCellIn(Variant::Kind* kinds, double* numbers, std::size_t cell, Variant::Kind kind, double number);
    // The column's dirty mark set and its populated mark cleared.
    void MarkColumnDirty(long physical);
    void SetPassColumn(long physical);
    // The date row's cell of a column during a pass: its kind, and its
    // number in date; Empty without a date row.
    Variant::Kind PassDateCell(long physical, double& date) const {
        if (passDateCells_ < 0) return Variant::Kind::Empty;
        const auto cell = static_cast<std::size_t>(passDateCells_ + physical);
        date = numbers_[cell];
        return kinds_[cell];
    }
    PassColumn* passColumns_ = nullptr;
    // The column table of the store's last pass, and whether it still
    // holds what the type row holds.
    std::vector<PassColumn> keptColumns_;
    bool passColumnsKept_ = false;
    // By row during the pass: the data row of a row whose numbers go in
    // place (no gain handling, recorded gain or table to keep), else -1;
    // null when the detail trace is on.
    const std::int16_t* passWriteRows_ = nullptr;
    int passTypeDataRow_ = -1;
    int passDateDataRow_ = -1;
    // Where the date row's column 0 lies in the grid during a pass; -1
    // without a date row.
    std::ptrdiff_t passDateCells_ = -1;
    // The readings' detail-2 lines during the pass, read at its start.
    bool passTracingDetail_ = false;
    // The type and date rows read as stored (GetValueRC's plain path).
    bool passRowsPlain_ = false;
    // During a pass: at 0 the serial row's first cell, then each depth
    // row's for the direct reads of GetDepthValuesRC (-1 where a depth row
    // is read the long way, or there is no serial row); null outside.
    const std::ptrdiff_t* passDepthCells_ = nullptr;
    int passDepthCount_ = 0;
};

// The cell accessors the update pass calls for every column: here, so that
// they are inlined.

inline long CVCRData::Physical(long column) const {
    // One comparison: a column before -3 wraps round to a large index.
    const std::size_t i = static_cast<std::size_t>(column) + 3;
    return i < columnBound_ ? columnIndex_[i] : kNoColumn;
}

inline std::size_t CVCRData::At(int dataRow, long physical) const {
    return static_cast<std::size_t>(dataRow) * gridStride_ + static_cast<std::size_t>(physical + 3);
}

inline std::ptrdiff_t CVCRData::CellAt(int row, long column) const {
    if (row < 1 || row > fieldCount_) return kNoCell;
    const int dataRow = rows_[static_cast<std::size_t>(row)].DataRow;
    const long p = Physical(column);
    if (p == kNoColumn || dataRow < 0 || dataRow >= gridRows_) return kNoCell;
    return static_cast<std::ptrdiff_t>(At(dataRow, p));
}

inline Variant CVCRData::VariantOf(std::size_t cell) const {
    const double n = numbers_[cell];
    switch (kinds_[cell]) {
        case Variant::Kind::Empty: return Variant();
        case Variant::Kind::Null: return Variant::Null();
        case Variant::Kind::Number: return Variant(n);
        case Variant::Kind::Date: return Variant::Date(n);
        case Variant::Kind::Boolean: return Variant(n != 0);
        case Variant::Kind::Text: return Variant(texts_[static_cast<std::size_t>(n)]);
    }
    return Variant();
}

inline Variant CVCRData::Cell(int row, long column) const {
    const std::ptrdiff_t cell = CellAt(row, column);
    return cell != kNoCell ? VariantOf(static_cast<std::size_t>(cell)) : Variant();
}

inline Variant CVCRData::Stored(int row, long column) const {
    if (row < 1 || row > fieldCount_) return Variant();
    const long p = Physical(column);
    if (p == kNoColumn) return Variant(-99);
    const int dataRow = rows_[static_cast<std::size_t>(row)].DataRow;
    if (dataRow < 0 || dataRow >= gridRows_) return Variant();
    return Get(dataRow, p);
}

inline CVCRData::StoredKind CVCRData::StoredNumber(int row, long column, double& value) const {
    if (row < 1 || row > fieldCount_) return StoredKind::Blank;
    const long p = column == -5 ? kNoColumn : Physical(column);
    if (p == kNoColumn) return StoredKind::Other;
    const int dataRow = rows_[static_cast<std::size_t>(row)].DataRow;
    if (dataRow < 0 || dataRow >= gridRows_) return StoredKind::Blank;
    const std::size_t cell = At(dataRow, p);
    switch (kinds_[cell]) {
        case Variant::Kind::Empty:
        case Variant::Kind::Null: return StoredKind::Blank;
        case Variant::Kind::Number:
        case Variant::Kind::Date: value = numbers_[cell]; return StoredKind::Number;
        case Variant::Kind::Boolean: value = numbers_[cell] != 0 ? -1.0 : 0.0; return StoredKind::Number;
        case Variant::Kind::Text: break;
    }
    return StoredKind::Other;
}

inline void CVCRData::MarkColumnDirty(long p) {
    // Set only when not set already, as the marks mostly are.
    const auto at = static_cast<std::size_t>(p + 3);
    if (populated_[at] != 0) populated_[at] = 0;
    if (dirty_[at] != 1) dirty_[at] = 1;
}

inline bool CVCRData::PutCellIn(Variant::Kind* kinds, double* numbers, std::size_t cell, Variant::Kind kind,
                                double number) {
    if (kinds[cell] == kind && std::bit_cast<std::uint64_t>(numbers[cell]) == std::bit_cast<std::uint64_t>(number))
        return false;
    numbers[cell] = number;
    kinds[cell] = kind;
    return true;
}

inline void CVCRData::MarkDirtyAt(long p, long column, bool changed) {
    if (p != kNoColumn) {
        MarkColumnDirty(p);
        // The latest stamp still grows: a cancelled save question is asked
        // again after any write.
        if (changed)
            Restamp(p, column);
        else
            ++stampCounter_;
    }
    MarkWritten(column);
}

// The pass writes hundreds of cells a site: its writes are inlined.
inline std::ptrdiff_t CVCRData::PlainWriteCell(int row, long column, long& physical) {
    // Outside a pass, or with the detail trace, each write goes through
    // SetCell, which asks the trace's level.
    if (!passWriteRows_ || row < 1 || row > fieldCount_) return kNoCell;
    const int dataRow = passWriteRows_[row];
    if (dataRow < 0) return kNoCell;
    physical = Physical(column);
    if (physical == kNoColumn) return kNoCell;
    // The gain handling looks at a column whose type is not a plain number
    // (the rare case, asked first).
    if (passColumns_[physical + 3].type == kTypeInCell && column >= 1 && handleDeliveredGainSource_ != 1 && parent_)
        return kNoCell;
    // A text cell's room goes back through Put.
    const std::size_t cell = At(dataRow, physical);
    return kinds_[cell] != Variant::Kind::Text ? static_cast<std::ptrdiff_t>(cell) : kNoCell;
}

inline void CVCRData::SetNumber(int row, long column, double value) {
    long p = 0;
    const std::ptrdiff_t cell = PlainWriteCell(row, column, p);
    if (cell == kNoCell) return SetNumberAsCell(row, column, value);
    MarkDirtyAt(p, column, PutCell(static_cast<std::size_t>(cell), Variant::Kind::Number, value));
}

inline void CVCRData::SetNull(int row, long column) {
    long p = 0;
    const std::ptrdiff_t cell = PlainWriteCell(row, column, p);
    if (cell == kNoCell) return SetNullAsCell(row, column);
    MarkDirtyAt(p, column, PutCell(static_cast<std::size_t>(cell), Variant::Kind::Null, 0));
}

inline void CVCRData::Restamp(long physical, long column) {
    const std::uint64_t stamp = ++stampCounter_;
    stamps_[static_cast<std::size_t>(physical + 3)] = stamp;
    columnStampBound_ = stamp;
    // Runs of writes to one column take one entry.
    if (changesHeld_ > 0 && changes_[changesLast_].column == column && stamp - changesBase_ <= UINT32_MAX) {
        changes_[changesLast_].stamp = static_cast<std::uint32_t>(stamp - changesBase_);
        return;
    }
    JournalColumn(stamp, column);
}

inline std::uint64_t CVCRData::ColumnStamp(long column) const {
    const long p = Physical(column);
    return p == kNoColumn ? 0 : stamps_[static_cast<std::size_t>(p + 3)];
}

inline std::uint64_t CVCRData::LatestColumnStamp() const {
    std::uint64_t latest = 0;
    for (const std::uint64_t stamp : stamps_) latest = stamp > latest ? stamp : latest;
    return latest;
}

inline std::int16_t CVCRData::TypeOf(long column) const {
    if (passColumns_) {
        const long p = Physical(column);
        if (p == kNoColumn) return 0;
        const std::int32_t type = passColumns_[p + 3].type;
        if (type != kTypeInCell) return static_cast<std::int16_t>(type);
    }
    return TypeOfCell(column);
}

inline std::int16_t CVCRData::TypeOfCell(long column) const {
    const std::ptrdiff_t cell = CellAt(typeRow_, column);
    if (cell == kNoCell || KindAt(cell) == Variant::Kind::Empty) return 0;
    // A whole number is itself: the pass asks for column types often.
    if (KindAt(cell) == Variant::Kind::Number) {
        const double n = NumberAt(cell);
        if (n >= -32768 && n <= 32767 && n == static_cast<double>(static_cast<int>(n)))
            return static_cast<std::int16_t>(n);
    }
    return TypeOfOther(VariantOf(static_cast<std::size_t>(cell)));
}

inline bool CVCRData::PlainType(long column) const {
    if (passColumns_) {
        const long p = Physical(column);
        return p == kNoColumn || passColumns_[p + 3].type != kTypeInCell;
    }
    const std::ptrdiff_t cell = CellAt(typeRow_, column);
    if (cell == kNoCell || KindAt(cell) == Variant::Kind::Empty) return true;
    const double n = NumberAt(cell);
    return KindAt(cell) == Variant::Kind::Number && n >= -32768 && n <= 32767 &&
           n == static_cast<double>(static_cast<int>(n));
}

// Every write asks this first: here, so that it is inlined.
inline bool CVCRData::DeliveredGainUntouched(int row, long column, bool tracingDetail) const {
    if (handleDeliveredGainSource_ == 1 || parent_ == nullptr || column < 1) return true;
    const bool keyRow = (drRow_ > 0 && row == drRow_) || (diRow_ > 0 && row == diRow_);
    return !keyRow && !(deliveredRow_ > 0 && row == deliveredRow_) && !tracingDetail && PlainType(column);
}

inline double CVCRData::ColumnDate(long column) const {
    if (passColumns_) {
        const long p = Physical(column);
        if (p == kNoColumn) return 0.0;
        double date = 0;
        const Variant::Kind kind = PassDateCell(p, date);
        if (kind != Variant::Kind::Text)
            return kind == Variant::Kind::Number || kind == Variant::Kind::Date ? date : 0.0;
    }
    const std::ptrdiff_t cell = CellAt(dateRow_, column);
    if (cell == kNoCell) return 0.0;
    const Variant::Kind kind = KindAt(cell);
    if (kind == Variant::Kind::Number || kind == Variant::Kind::Date) return NumberAt(cell);
    return kind == Variant::Kind::Text ? DateOfText(VariantOf(static_cast<std::size_t>(cell))) : 0.0;
}

inline bool CVCRData::PercentModeShown() {
    const std::int16_t mode = ReadingsDisplayMode();
    return mode >= 2 && mode <= 5;
}

inline bool CVCRData::RootZoneRow(int row) const { return rz1Row_ > 0 && row >= rz1Row_ && row <= rz1Row_ + 2; }

inline bool CVCRData::ModeFree(int row) const {
    const CGraphLine& line = rows_[static_cast<std::size_t>(row)];
    return line.DataType == 0 && line.CalType == 0 && !RootZoneRow(row);
}

inline bool CVCRData::GetValueRC(int row, long column, double& value) {
    if (row < 1 || static_cast<std::size_t>(row) >= rows_.size()) return false;
    // The update pass reads thousands of values of stored rows: those that
    // read the same in the display mode (any row but the root zones, the
    // root zones too outside the percent modes) are read in place, without
    // the mode and the format, which only showing uses (GetShownValueRC).
    if (column >= 1) {
        const CGraphLine& line = rows_[static_cast<std::size_t>(row)];
        if (line.DataType == 0 && line.CalType == 0 && (!RootZoneRow(row) || !PercentModeShown())) {
            // CellAt(row, column), the row's record at hand.
            const int dataRow = line.DataRow;
            const long p = row <= fieldCount_ && dataRow >= 0 && dataRow < gridRows_ ? Physical(column) : kNoColumn;
            if (p != kNoColumn) {
                const std::size_t cell = At(dataRow, p);
                const Variant::Kind kind = kinds_[cell];
                if (kind == Variant::Kind::Number || kind == Variant::Kind::Date) {
                    cellValue_ = numbers_[cell];
                    if (!IsReasonableValue(cellValue_)) return false;
                    value = cellValue_;
                    return true;
                }
                // Most cells of a gain or keydata row are empty: told in place.
                if (kind == Variant::Kind::Empty || kind == Variant::Kind::Null) return false;
            }
            return StoredValueOther(Stored(row, column), value);
        }
        if (line.DataType == 0 && line.CalType != 0) return CalibratedValueRC(row, column, value);
    }
    return ShownValueRC(row, column, value);
}

}  // namespace terva
