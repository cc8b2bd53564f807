/*
 * Holds one query over the sites with their growers and crops, and keeps the record it stands on,
 * the number of the current site and the attached readings in step. RefreshSites opens or reuses
 * the query; until then moves return false and fields read as empty. The Move methods walk the
 * records and leave the current site number alone, while FindRID sets record and number together.
 * Saves of named fields run through SaveData, and larger work can be wrapped in a transaction. A
 * change of site goes through FindRidAndSynchronise, which settles typed readings first and then
 * tells the registered windows.
 */
#include "seasons/sites/sites.h"

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/text/text_helpers.h"
#include "base/text/trim_text.h"
#include "base/vb/vb_number.h"
#include "db/build_sql.h"
#include "db/data_hooks.h"
#include "db/season_files.h"
#include "db/table_procedures.h"
#include "options/system_options.h"
#include "platform/db/db_errors.h"
#include "runtime/controls/progress.h"
#include "runtime/language/language.h"
#include "runtime/system/questions.h"
#include "seasons/seasons.h"

namespace terva {

namespace {

constexpr std::int32_t kSameLocationText = 25012;

const char* const kCrLf = "\r\n";

// Grower and crop columns come along with the site's, so one record answers GetField for FarmName
// or CropDWUFormula without another query.
const char* const kSelect =
    "SITES.*, FARMS.*, CROPS.CropName, Crops.PDateText, CROPS.Date1Text, CROPS.Date2Text, CROPS.Date3Text, "
    "CROPS.Date4Text, CROPS.Date5Text, CROPS.Date6Text, Crops.CropDWUFormula, Crops.CropReport, Crops.CropImage";
// Left joins keep a site whose grower or crop number matches nothing; its joined fields are then
// Null and read as empty text or 0.
const std::string kFrom = std::string(" ((SITES ") + kCrLf + "LEFT JOIN FARMS ON SITES.FARM = FARMS.ID)" + kCrLf +
                          "LEFT JOIN CROPS ON SITES.CropNum = CROPS.CropID)";

// Numbers, dates and Booleans by their value; texts as the locale reads them.
double Num(const Variant& v) {
    if (v.IsNumber() || v.IsDate() || v.IsBoolean()) return v.Number();
    return NumberOrZero(v);
}

}  // namespace

CSites::CSites() : readings_(MakeSiteReadings(*this)) { TraceEvent("CSites", "Class_Initialize()"); }

CSites::~CSites() { currentRecord_ = false; }

void CSites::SetReadings(std::unique_ptr<ISiteReadings> readings) {
    // A null argument is replaced by NoSiteReadings, because the methods here call through
    // readings_ without testing it.
    readings_ = readings ? std::move(readings) : std::make_unique<NoSiteReadings>();
}

void CSites::SetWhere(std::string_view where) {
    // refreshRequired_ reads the other way round from its name: 0 makes the next RefreshSites open
    // the query anew, 1 says the open one still stands. An unchanged filter therefore costs no
    // reopening.
    if (where != where_) refreshRequired_ = 0;
    where_ = std::string(where);
    singleSite_ = 1;
}

void CSites::SetDatabaseName(const Variant& name) {
    const std::string text = name.ToText();
    if (text != databaseName_) refreshRequired_ = 0;
    databaseName_ = text;
}

// Null when the query is missing, closed or cannot be bookmarked, so a caller must test the
// result.
RecordsetPtr CSites::Recordset() { return RecordsetOK("Recordset", 0) ? rs_ : nullptr; }

void CSites::SetRecordset(RecordsetPtr rs) {
    rs_ = std::move(rs);
    // The bookmarks in the index belong to the query before and would lead nowhere in this one.
    indexValid_ = false;
}

long CSites::Season() {
    if (noParent_ || !parent_) return 0;
    try {
        const long id = parent_->RID();
        // A negative ID counts as no season, so callers meet 0 for no parent, no season and an
        // error alike.
        return id < 0 ? 0 : id;
    } catch (...) {
        ErrorReport("GetSeason");
        return 0;
    }
}

bool CSites::ErrorReport(std::string_view text, bool show) {
    return terva::ErrorReport("CSites(" + std::to_string(singleSite_) + "):" + std::string(text), show, true);
}

void CSites::Trace(std::string_view text, int lineType, int section) {
    // The name is built only for a line that is written: a site asked for
    // its fields in a loop traces at every call.
    const bool knownSection = section >= 0 && section < TraceSectionCount;
    // A section number out of range skips this filter and is left to ProcedureTraceL.
    if (knownSection && !TraceAdmits(section, lineType)) return;
    ProcedureTraceL(section, "CSites(" + std::to_string(singleSite_) + ")", lineType, text);
}

// ------------------------------------------------------------------ opening

bool CSites::LoadParentData() {
    try {
        select_ = kSelect;
        from_ = kFrom;
        order_ = "FARM,SITE";
        const bool wholeSeason = WholeSeasonScheduling(0);
        const std::string schedule =
            "SELECT SCHEDULE.* From SCHEDULE WHERE (SCHEDULE.RainScenarioID=" + std::to_string(RainScenarioID(1)) +
            ") ";
        // The file name is taken over from the season before qrySchedule is created, since the
        // query must land in that season's file.
        if (!noParent_ && parent_) SetDatabaseName(Variant(parent_->RDatabaseNameFull()));
        if (wholeSeason) CreateQuery(databaseName_, "qrySchedule", schedule);
        return true;
    } catch (...) {
        ErrorReport("LoadParentData");
        return false;
    }
}

bool CSites::LoadData() {
    try {
        if (!LoadParentData()) return false;
        const std::string sql = BuildSQLText(select_, from_, where_, order_);
        long count = 0;
        RecordsetPtr rs;
        // Opened into local variables: when opening fails, the members still describe the query
        // held before.
        if (!OpenRecordset(databaseName_, sql, db::dbOpenDynaset, count, rs)) return false;
        // The SQL and file actually opened are noted apart from select_, where_ and databaseName_,
        // which may change later. KeepCurrentQuery files the query under these.
        loadedSQL_ = sql;
        loadedDatabase_ = databaseName_;
        rs_ = std::move(rs);
        count_ = count;
        indexValid_ = false;
        // The fresh query stands on some record, but not by choice; RefreshSites looks up the
        // current site afterwards.
        currentRecord_ = false;
        refreshRequired_ = 1;
        return true;
    } catch (...) {
        ErrorReport("LoadData()");
        return false;
    }
}

void CSites::CloseRecordset() {
    try {
        // Closing has its own try so that a failure is reported and the state below is still
        // cleared.
        if (rs_) rs_->Close();
    } catch (...) {
        ErrorReport("CloseRecordset()");
    }
    rs_.reset();
    indexValid_ = false;
    currentRecord_ = false;
    refreshRequired_ = 0;
}

// Makes the query match the season, file and filter now wanted. It first gathers reasons why the
// open query no longer serves; with none it just rereads rows written elsewhere. Otherwise it
// checks the file, takes back a kept query or loads a new one, and returns to the current site if
// that is among the rows.
bool CSites::RefreshSites() {
    try {
        // A register without seasons has no season file: its own file holds
        // no SITES to check, and the check would say so in a box.
        if (!noParent_ && parent_ && parent_->RID() <= 0) {
            rs_.reset();
            count_ = 0;
            indexValid_ = false;
            if (currentSiteID_ > 0) ForgetCurrentSite();
            return false;
        }
        if (!noParent_ && parent_ && parent_->RDatabaseNameFull() != databaseName_) refreshRequired_ = 0;
        if (!DatabaseOpen(databaseName_)) refreshRequired_ = 0;
        // A query whose file was closed (and perhaps opened again since) holds
        // no rows any more.
        if (!rs_ || !rs_->IsOpen()) refreshRequired_ = 0;
        if (refreshRequired_ != 0) return RereadIfWrittenElsewhere();

        std::optional<KeptQuery> kept;
        if (keepQueries_) {
            // The query in hand is put away before another is taken out, and both before rs_ is
            // replaced further down. Taking comes after keeping, so a return to the same file can
            // find the query just stored.
            KeepCurrentQuery();
            if (!noParent_ && parent_) kept = TakeKeptQuery(parent_->RDatabaseNameFull());
        }
        if (!LoadParentData()) return false;
        // The structure check writes to a shared file: once per file and run;
        // later reopens only relink what moved.
        CSeasons& seasons = Seasons();
        const int level = seasons.StructureChecked(databaseName_) ? 2 : 3;
        if (!CheckVQDataBase(databaseName_, level, seasons.SiteFileBoxesHeld() ? 0 : 1)) return false;
        // Noted after the check has passed; a file that fails it returns above and is not marked
        // as checked.
        seasons.NoteStructureChecked(databaseName_);
        Database db;
        // The checks may have relinked or rewritten the file: the kept query
        // stands only when nothing changed and it was opened as it would be now.
        if (kept && kept->rs && kept->rs->IsOpen() && OpenDatabase(databaseName_, db) &&
            db->ChangeStamp() == kept->stamp && kept->sql == BuildSQLText(select_, from_, where_, order_)) {
            rs_ = std::move(kept->rs);
            count_ = kept->count;
            // The index travels with its query because its bookmarks are valid there, which spares
            // a second walk through the rows.
            index_ = std::move(kept->index);
            indexValid_ = kept->indexValid;
            loadedSQL_ = std::move(kept->sql);
            loadedDatabase_ = databaseName_;
            currentRecord_ = false;
            refreshRequired_ = 1;
            // Where a fresh query would stand.
            if (count_ > 0) rs_->MoveFirst();
        } else if (!LoadData()) {
            return false;
        }
        // The record in hand is the current site again, not the query's first.
        if (currentSiteID_ > 0 && FindSite(currentSiteID_)) currentRecord_ = true;
        // singleSite_ 0 marks the full list of the season. A filtered list opened through SetWhere
        // leaves the season's selection and the current site number alone.
        if (singleSite_ == 0) seasons.SelectRID("CSites.RefreshSites()");
        // A season with no site to take the place of one it lacks (none at
        // all, or none the filter lets through) has no current site: the
        // number and readings of the site before belong to another season.
        if (singleSite_ == 0 && !noParent_ && parent_ && currentSiteID_ > 0 && !currentRecord_) ForgetCurrentSite();
        return true;
    } catch (...) {
        ErrorReport("RefreshSites:database=" + databaseName_ + ":table=" + from_);
        return false;
    }
}

// The rows are read once: a write to SITES by SQL (a de-select of all, a
// coordinate saved) is not in them, and a record saved from them would put
// the old value back. Only SITES is saved from them: a run writes the other
// files (its output, the farms' file) at every site, and a farm renamed
// tells the sites itself.
bool CSites::RereadIfWrittenElsewhere() {
    // A query with an edit under way or one that cannot be updated is left as it is, as is one
    // whose SITES rows are still current. All of these count as success.
    if (rs_->EditMode() != db::dbEditNone || !rs_->Updatable() || rs_->TableStillCurrent("SITES")) return true;
    rs_->Requery();
    count_ = rs_->RecordCount();
    indexValid_ = false;
    currentRecord_ = false;
    // A reread drops the index, so FindSite builds it again here. If the site has gone,
    // currentRecord_ stays false and SaveData refuses to write.
    if (currentSiteID_ > 0 && FindSite(currentSiteID_)) currentRecord_ = true;
    return true;
}

void CSites::KeepQueries(bool keep) {
    keepQueries_ = keep;
    // Switching off lets go of the stored queries at once.
    if (!keep) kept_.clear();
}

void CSites::KeepCurrentQuery() {
    try {
        // Filtered lists are not kept: the store has one place per file, and that belongs to the
        // full list.
        if (!rs_ || !rs_->IsOpen() || loadedDatabase_.empty() || singleSite_ != 0) return;
        Database db;
        if (!DatabaseOpen(loadedDatabase_) || !OpenDatabase(loadedDatabase_, db)) return;
        KeptQuery& k = kept_[loadedDatabase_];
        k.rs = rs_;
        k.count = count_;
        // Copied rather than moved, since the present query stays in use until RefreshSites
        // replaces it.
        k.index = index_;
        k.indexValid = indexValid_;
        k.sql = loadedSQL_;
        // RefreshSites compares this stamp with the file's later one; a difference means the file
        // was written meanwhile and the kept rows may be out of date.
        k.stamp = db->ChangeStamp();
    } catch (...) {
        // An entry may be half filled when an error strikes, so it is removed rather than offered
        // later.
        kept_.erase(loadedDatabase_);
        ErrorReport("KeepCurrentQuery");
    }
}

std::optional<CSites::KeptQuery> CSites::TakeKeptQuery(const std::string& database) {
    const auto it = kept_.find(database);
    if (it == kept_.end()) return std::nullopt;
    KeptQuery k = std::move(it->second);
    // The entry leaves the store before it is tested, so one found unusable is dropped and not met
    // again.
    kept_.erase(it);
    try {
        Database db;
        if (!k.rs || !k.rs->IsOpen() || !DatabaseOpen(database) || !OpenDatabase(database, db)) return std::nullopt;
        return k;
    } catch (...) {
        ErrorReport("TakeKeptQuery");
        return std::nullopt;
    }
}

// The gate in front of the methods that use the query. Option 0 asks for an open query that can be
// bookmarked; option 1 also asks for a record to stand on, which reading and changing fields need.
bool CSites::RecordsetOK(std::string_view calledBy, int option) {
    try {
        if (!rs_ || !rs_->IsOpen() || !rs_->Bookmarkable()) {
            if (TraceAdmits(2, TraceDetail1))
                Trace("RecordsetOK():no query:CalledBy=" + std::string(calledBy), TraceDetail1);
            return false;
        }
        if (option != 1) return true;
        // With option 1 this is more than a test: a query standing before its first record is
        // moved onto it, so a walk backwards must not call a field method once it has passed the
        // start.
        if (rs_->RecordCount() > 0 && rs_->Bof()) rs_->MoveFirst();
        if (rs_->AbsolutePosition() >= 0) return true;
        if (TraceAdmits(2, TraceDetail1))
            Trace("RecordsetOK():no record:CalledBy=" + std::string(calledBy), TraceDetail1);
        return false;
    } catch (...) {
        ErrorReport("RecordsetOK():CalledBy=" + std::string(calledBy));
        return false;
    }
}

bool CSites::zCheckTable() {
    // The table is checked with the query closed. Closing also resets refreshRequired_, so the
    // next RefreshSites opens it again.
    CloseRecordset();
    if (!LoadParentData()) return false;
    return CheckTableAndDatabase("SITES", "SITES2.DEF", databaseName_, 16, true);
}

// ----------------------------------------------------------------- position

bool CSites::MoveFirst() {
    // Cleared first, so every early return and error leaves no record marked as current.
    // currentSiteID_ is not changed by a move and may name another site than the record reached.
    currentRecord_ = false;
    try {
        if (!RecordsetOK("MoveFirst", 0) || count_ <= 0) return false;
        rs_->MoveFirst();
        currentRecord_ = true;
        return true;
    } catch (...) {
        currentRecord_ = false;
        ErrorReport("MoveFirst()");
        return false;
    }
}

bool CSites::MovePrevious() {
    try {
        if (!RecordsetOK("MovePrevious", 0)) return false;
        // True means the move was made, not that a record is there: past the first record Bof()
        // tells, as currentRecord_ is left as it was.
        rs_->MovePrevious();
        return true;
    } catch (...) {
        ErrorReport("MovePrevious");
        return false;
    }
}

bool CSites::MoveNext() {
    currentRecord_ = false;
    try {
        if (!RecordsetOK("MoveNext", 0)) return false;
        rs_->MoveNext();
        currentRecord_ = !rs_->Eof();
        return currentRecord_;
    } catch (...) {
        currentRecord_ = false;
        ErrorReport("MoveNext");
        return false;
    }
}

bool CSites::MoveLast() {
    try {
        if (!RecordsetOK("MoveLast", 0)) return false;
        rs_->MoveLast();
        return true;
    } catch (...) {
        currentRecord_ = false;
        ErrorReport("MoveLast");
        return false;
    }
}

bool CSites::Eof() {
    try {
        // False also when there is no usable query, so it does not prove that a record is in hand;
        // Bof works alike.
        return RecordsetOK("Eof", 0) && rs_->Eof();
    } catch (...) {
        return false;
    }
}

bool CSites::Bof() {
    try {
        return RecordsetOK("Bof", 0) && rs_->Bof();
    } catch (...) {
        return false;
    }
}

void CSites::DebugSeasons() {
    // Walks the rows from first to last and leaves currentRecord_ false, since the last MoveNext
    // runs off the end.
    if (!MoveFirst()) return;
    while (MoveNext()) {
    }
}

// ------------------------------------------------------------- current site

long CSites::SiteOfCurrentRecord() {
    // Reads the record in hand, which after a walk can differ from currentSiteID_. It makes no
    // check of its own; RIDz and Delete call RecordsetOK first.
    const Variant v = rs_->Value("SITE");
    return static_cast<long>(Num(v));
}

// Looks a site number up in an index of bookmarks, built by one walk through the query and used
// until a reread, insertion or deletion makes it invalid. It moves the query when the number is
// found but sets neither currentSiteID_ nor currentRecord_; that is left to the caller.
bool CSites::FindSite(long rid) {
    if (!indexValid_) {
        index_.clear();
        const int field = rs_->FieldIndex("SITE");
        if (field < 0) dberr::Raise(dberr::ItemNotFound, "SITE");
        const long n = rs_->RecordCount();
        // The walk must not move the record in hand.
        const long position = rs_->AbsolutePosition();
        // Position -1 is the same before the first and after the last record, so the end is noted
        // separately for the way back.
        const bool atEnd = rs_->Eof();
        for (long i = 0; i < n; ++i) {
            rs_->SetAbsolutePosition(i);
            // The first record of a number is the one a search finds.
            index_.emplace(static_cast<long>(Num(rs_->Value(field))), rs_->GetBookmark());
        }
        indexValid_ = true;
        if (position >= 0) {
            rs_->SetAbsolutePosition(position);
        } else if (n > 0 && atEnd) {
            // The end cannot be set by number: going to the last record and one further restores
            // it. The branch below does the same at the start, with the first record and one back.
            rs_->MoveLast();
            rs_->MoveNext();
        } else if (n > 0) {
            rs_->MoveFirst();
            rs_->MovePrevious();
        }
    }
    const auto it = index_.find(rid);
    if (it == index_.end()) return false;
    rs_->SetBookmark(it->second);
    return true;
}

// Makes a site the current one. When the number is 0, negative or not in the query, the site and
// record before stay current.
bool CSites::FindRID(long rid, bool trace) {
    try {
        if (!RecordsetOK("FindRID", 0)) return false;
        if (rs_->RecordCount() == 0 || rid <= 0) return false;
        if (!FindSite(rid)) {
            if (trace) Trace("FindRID:not found:rid=" + std::to_string(rid), TraceLog);
            return false;
        }
        currentSiteID_ = rid;
        currentRecord_ = true;
        // Runs once record and number both point to the new site.
        DoAreaStuff();
        if (trace) Trace("FindRID:rid=" + std::to_string(rid), TraceLog);
        return true;
    } catch (...) {
        ErrorReport("FindRid:rid=" + std::to_string(rid));
        return false;
    }
}

bool CSites::FindRidAndSynchronise(long rid, std::string_view caller) {
    bool found = false;
    try {
        ProcedureTraceL(TraceSynchronise, "CSites", TraceStart,
                        "FindRidAndSynchronise():RID=" + std::to_string(rid) + ":caller=" + std::string(caller));
        // Readings typed on this site are settled before leaving it; a
        // Cancel there keeps them, and the user, where they are.
        const std::uint64_t writes = readings_->TableWrites();
        // Choosing the site already current skips the save, and with it the question to the user.
        if (rid != CurrentRID() && !readings_->SaveReadingsUnlessCancelled()) {
            Seasons().Windows().ConfigureAllMenus();
            return false;
        }
        if (readings_->TableWrites() != writes && Seasons().WindowHooks().readingsTableWritten)
            Seasons().WindowHooks().readingsTableWritten();
        found = FindRID(rid, true);
        if (found) {
            // The season remembers the choice before the windows are asked to follow.
            Seasons().SaveField("CurrentSite", Variant(rid));
            SynchroniseAllForms(caller);
        }
    } catch (...) {
        ErrorReport("FindRidAndSynchronise:RID=" + std::to_string(rid));
        found = false;
    }
    // The menus are set whether or not the site was found. Their own try keeps a failure here from
    // turning a successful move into false.
    try {
        Seasons().Windows().ConfigureAllMenus();
    } catch (...) {
        ErrorReport("FindRidAndSynchronise:RID=" + std::to_string(rid));
    }
    return found;
}

// Asks the loaded windows, in the order of kOrder, to follow the current site, passing over the
// one that started the change.
bool CSites::SynchroniseAllForms(std::string_view caller) {
    CMousePointer hourglass;
    hourglass.MousePointer(vbHourglass);
    const std::string who(caller);
    try {
        ProcedureTraceL(TraceSynchronise, "CSites", TraceStart, "SynchroniseAllForms():caller=" + who);
        // With synchronising switched off nothing is asked, and this counts as success.
        if (SystemOptions().NavigationSynchronise() == 0) {
            ProcedureTraceL(TraceSynchronise, "CSites", TraceLog, "synchronise OFF");
            return true;
        }
        ProcedureTraceL(TraceSynchronise, "CSites", TraceLog, "NavigationSynchronise = ON");
        const SiteWindows& windows = Seasons().Windows();
        for (std::size_t i = 0; i < SiteWindows::kOrder.size(); ++i) {
            if (SiteWindows::kOrder[i] == caller) continue;
            const auto& synchronise = windows.At(i);
            if (!synchronise) continue;
            ProcedureTraceL(TraceSynchronise, "CSites", TraceLog, "Synchronise " + std::string(SiteWindows::kOrder[i]));
            // The window's answer is not used, so a refusal does not stop the rest. An exception
            // does: the windows after it are not asked and the result is false.
            synchronise(who);
        }
        ProcedureTraceL(TraceSynchronise, "CSites", TraceExit, "/SynchroniseAllForms():ok=True");
        return true;
    } catch (...) {
        ErrorReport("SynchroniseAllForms:caller" + who);
        return false;
    }
}

void CSites::SaveCurrentRID() {
    if (!RecordsetOK("SaveCurrentRID", 1)) return;
    // There is one saved place, so a second save replaces the first. The bookmark alone is kept,
    // not currentSiteID_.
    saved_ = rs_->GetBookmark();
    hasSaved_ = true;
}

void CSites::RestoreCurrentRID() {
    if (!RecordsetOK("RestoreCurrentRID", 1)) return;
    // Raised outside a try, so restoring without an earlier save reaches the caller as an error.
    if (!hasSaved_) dberr::Raise(dberr::InvalidBookmark);
    rs_->SetBookmark(saved_);
}

void CSites::LoadRecord() { Seasons().Windows().SummaryRefreshIfVisible(); }

// -------------------------------------------------------------------- fields

CSites::RecordStamp CSites::CurrentRecordStamp() const {
    // Rows, position and site number together identify what the field methods would read; without
    // an open query the first two are 0 and -1.
    try {
        if (rs_ && rs_->IsOpen()) return {rs_->RowsStamp(), rs_->AbsolutePosition(), currentSiteID_};
    } catch (...) {
        // A query whose file closed reads no field: as no query.
    }
    return {0, -1, currentSiteID_};
}

// The common way to a field. It returns a reference, to the record's own value or to one shared
// empty Variant when there is no record or the read fails, so callers need no test. A caller that
// needs the value after moving the record takes the copy from GetField.
const Variant& CSites::FieldRef(std::string_view name) {
    static const Variant kNone;
    try {
        if (!RecordsetOK("GetField", 1)) return kNone;
        if (rs_->RecordCount() <= 0 || rs_->AbsolutePosition() < 0) return kNone;
        return rs_->ValueRef(name);
    } catch (...) {
        // Reported with show false, unlike the other reports here, and the caller goes on with an
        // empty value.
        ErrorReport("GetField(" + std::string(name) + ")", false);
        return kNone;
    }
}

Variant CSites::GetField(std::string_view name) { return FieldRef(name); }

std::string CSites::GetFieldS(std::string_view name) { return Trim(FieldRef(name).ToText()); }

const Variant* CSites::OptionsHeld() {
    try {
        if (!rs_ || !rs_->IsOpen() || rs_->RecordCount() <= 0 || rs_->AbsolutePosition() < 0) return nullptr;
        // By its number, found again when the query is another one.
        if (optionsField_ < 0 || optionsField_ >= rs_->FieldCount() ||
            !EqualNoCase(rs_->FieldName(optionsField_), "Options")) {
            optionsField_ = rs_->FieldIndex("Options");
            if (optionsField_ < 0) return nullptr;
        }
        return &rs_->ValueRef(optionsField_);
    } catch (...) {
        return nullptr;
    }
}

std::string CSites::ROptions() {
    const Variant* held = OptionsHeld();
    // A null pointer sends the read through GetFieldS, which traces a missing query and reports an
    // error that OptionsHeld swallows.
    return held != nullptr ? Trim(held->ToText()) : GetFieldS("Options");
}
std::int16_t CSites::GetFieldI(std::string_view name) { return CInt(Num(FieldRef(name))); }
// Narrowed to single precision; GetFieldD keeps the full value.
float CSites::GetFieldN(std::string_view name) { return static_cast<float>(Num(FieldRef(name))); }
double CSites::GetFieldD(std::string_view name) { return Num(FieldRef(name)); }
long CSites::GetFieldL(std::string_view name) { return CLng(Num(FieldRef(name))); }

Variant CSites::RFarmName() { return Variant(GetField("FarmName").ToText()); }
Variant CSites::RFarmNumber() { return Variant(GetFieldL("FarmNumber")); }
Variant CSites::Farm() { return Variant(GetFieldL("FARM")); }

Variant CSites::RFullName() {
    if (noParent_) return Variant();
    return Variant(GetField("FarmName").ToText() + "-" + GetField("NAME").ToText());
}

Variant CSites::RFullNameAndCrop() {
    if (noParent_) return Variant();
    return Variant(GetField("FarmName").ToText() + "-" + GetField("NAME").ToText() + "-" + GetField("CROP").ToText());
}

std::string CSites::RNameAndFarm() {
    // Without a current site the fields are empty: " () [0]" names nothing.
    if (currentSiteID_ <= 0 || !currentRecord_) return "No site";
    // A site without a grower: no empty brackets where the grower stands.
    const std::string farm = GetField("FarmName").ToText();
    return GetField("NAME").ToText() + (farm.empty() ? std::string() : " (" + farm + ")") + " [" +
           std::to_string(currentSiteID_) + "]";
}

std::string CSites::Folder() {
    const std::string folder = GetFieldS("Folder");
    if (!folder.empty()) return folder;
    // A site without a folder of its own shares one per grower: FARM 7 gives "g7".
    return "g" + std::to_string(GetFieldL("FARM"));
}

Variant CSites::RIDz() {
    // The results differ by cause: empty without a database or when the error is a missing current
    // record, 0 without a usable query or record, -1 after another error.
    if (databaseName_.empty()) return Variant();
    try {
        if (!RecordsetOK("RIDz", 1)) return Variant(0L);
        return Variant(SiteOfCurrentRecord());
    } catch (...) {
        if (CurrentError().number == dberr::NoCurrentRecord) return Variant();
        ErrorReport("GetSiteRID");
        return Variant(-1L);
    }
}

// ------------------------------------------------------------------- writing

bool CSites::SaveField(std::string_view name, const Variant& value) {
    try {
        if (!RecordsetOK("SaveField", 1)) return false;
        return SaveData({FieldPair{Variant(name), value}}, 1);
    } catch (...) {
        ErrorReport("SaveField: " + std::string(name) + " :Value= " + value.ToText());
        return false;
    }
}

// Writes up to count pairs into the current record, or into a new one when addNew_ was set
// beforehand. False can mean that nothing was tried or that the write failed; saveFailureTold_ is
// true in the second case, when the message has already been given.
bool CSites::SaveData(const FieldPairs& pairs, int count) {
    const bool adding = addNew_;
    // The request for a new record holds for one call and is cleared even if that call fails, so
    // the next save cannot add a record by accident.
    addNew_ = false;
    saveFailureTold_ = false;
    // A new record needs only the open query: the first site of a season has
    // no record to stand on.
    if (!RecordsetOK("SaveData", adding ? 0 : 1)) return false;
    // A record merely stood on is not enough: without currentRecord_ the values could land in a
    // site nobody chose.
    if (!adding && !currentRecord_) return false;
    // The pair in hand, named only in a failure's message: a prediction
    // saves thirteen figures to every site it runs on.
    const FieldPair* pair = nullptr;
    try {
        if (adding) {
            rs_->AddNew();
        } else {
            rs_->Edit();
        }
        // A count larger than the list is cut to its size.
        const int n = std::min<int>(count, static_cast<int>(pairs.size()));
        for (int i = 0; i < n; ++i) {
            if (SkippedFieldName(pairs[static_cast<std::size_t>(i)].name)) continue;
            pair = &pairs[static_cast<std::size_t>(i)];
            // Empty values are stored as Null.
            rs_->SetValue(pair->name.ToText(), NullIfEmpty(pair->value));
        }
        // A save of what the record holds writes nothing: SQLite would
        // rewrite the whole wide row for it.
        if (adding)
            rs_->Update();
        else
            rs_->UpdateChanged();
        if (adding) {
            // The new site is not in the index yet, so FindSite must build it again.
            indexValid_ = false;
            // The query holds the new record: the count says so, as a deletion's does.
            ++count_;
        } else if (!noParent_) {
            // An open summary shows the figures just written (an update's,
            // an edit's), not those of when the site was chosen.
            LoadRecord();
        }
        return true;
    } catch (...) {
        try {
            // An edit left open would make RereadIfWrittenElsewhere skip its reread and would
            // still hold the failed values.
            if (rs_ && rs_->IsOpen() && rs_->EditMode() != db::dbEditNone) rs_->CancelUpdate();
        } catch (...) {
            // The failure is reported next; a cancel that fails too adds nothing to it.
        }
        ErrorReport("SaveData():field= " + (pair ? pair->name.ToText() : std::string()) +
                    " :value= " + (pair ? pair->value.ToText() : std::string()));
        saveFailureTold_ = true;
        return false;
    }
}

// Writes stay when work returns false and are taken back when it throws. AllOrNothing takes them
// back in both cases.
bool CSites::InOneTransaction(std::string_view procedure, const std::function<bool()>& work) {
    return InTransaction(procedure, work, true);
}

bool CSites::AllOrNothing(std::string_view procedure, const std::function<bool()>& work) {
    return InTransaction(procedure, work, false);
}

bool CSites::InTransaction(std::string_view procedure, const std::function<bool()>& work, bool keepOnFalse) {
    Database db;
    // Without an open database the work still runs, but with no transaction around it: its errors
    // then pass straight to the caller and nothing is taken back.
    if (databaseName_.empty() || !DatabaseOpen(databaseName_) || !OpenDatabase(databaseName_, db)) return work();
    // Remembered here because work may change the current site, and the recovery below returns to
    // the one it began with.
    const long site = currentSiteID_;
    // Held in an optional so that it can be ended at a chosen point, before the rows are read
    // again.
    std::optional<db::Transaction> writes;
    try {
        writes.emplace(*db);
        const bool ok = work();
        if (ok || keepOnFalse) {
            writes->Commit();
            return ok;
        }
    } catch (...) {
        ErrorReport(procedure);
    }
    // Ends the uncommitted transaction first; a Requery before this would read the very writes
    // that are being undone.
    writes.reset();
    // The record and the readings in memory may hold writes just taken back.
    readings_->Forget();
    try {
        if (rs_ && rs_->IsOpen()) {
            rs_->Requery();
            count_ = rs_->RecordCount();
            indexValid_ = false;
            if (site > 0) FindRID(site, false);
        }
    } catch (...) {
        // If the rows cannot be read again, the next RefreshSites opens the query from scratch.
        refreshRequired_ = 0;
    }
    return false;
}

bool CSites::SaveFieldByNumber(int number, const Variant& value) {
    try {
        if (!RecordsetOK("SaveFieldByNumber", 1)) return false;
        rs_->Edit();
        // Unlike SaveData this stores the value as given, with no change of empty to Null, and
        // does not refresh the summary.
        rs_->SetValue(number, value);
        rs_->Update();
        return true;
    } catch (...) {
        try {
            if (rs_ && rs_->IsOpen() && rs_->EditMode() != db::dbEditNone) rs_->CancelUpdate();
        } catch (...) {
            // The failure is reported next; a cancel that fails too adds nothing to it.
        }
        ErrorReport("SaveFieldByNumber():FieldNumber=" + std::to_string(number) + " :value=" + value.ToText());
        return false;
    }
}

// Lists the other sites whose FROM names the same readings table as the current site, in ascending
// order. The list is empty when the site has no table, and after an error it holds what was read
// so far.
std::vector<long> CSites::SitesSharingReadings() {
    std::vector<long> sites;
    std::string sql;
    try {
        const std::string table = RFrom();
        const long site = CurrentRID();
        if (table.empty() || site <= 0) return sites;
        sql = "SELECT SITE FROM SITES WHERE [FROM]=" + SQLText(Variant(table)) + " AND SITE<>" + std::to_string(site) +
              " ORDER BY SITE";
        long count = 0;
        RecordsetPtr rs;
        if (!OpenRecordset(databaseName_, sql, db::dbOpenSnapshot, count, rs) || count < 1) return sites;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            const long other = static_cast<long>(rs->Value(0).Number());
            // The rows come sorted, so a doubled number follows its twin and comparing with the
            // last one added is enough: 4, 4, 9 gives 4, 9.
            if (other > 0 && (sites.empty() || sites.back() != other)) sites.push_back(other);
        }
        rs->Close();
    } catch (...) {
        ErrorReport("SitesSharingReadings():sql=" + sql);
    }
    return sites;
}

bool CSites::SiteExists(std::string_view field, const Variant& value, std::string& name) {
    std::string sql;
    try {
        // Sets databaseName_ to the present season's file, so the answer does not depend on a
        // query being open.
        if (!LoadParentData()) return false;
        // The field is the program's; anything but a plain name is refused.
        if (field.empty() ||
            field.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") !=
                std::string_view::npos) {
            // The name goes into the SQL between brackets and cannot be quoted like a value. The
            // error is caught below, so the caller sees a report and false.
            Raise(vberr::InvalidCall, "Not a field name: " + std::string(field));
        }
        const bool number = value.IsNumber() || value.IsBoolean() || value.IsDate();
        // SQL takes a point whatever the user's decimal mark.
        char buffer[64];
        sql = "SELECT NAME FROM SITES WHERE [" + std::string(field) +
              "]=" + (number ? std::string(PlainNumberText(value.Number(), buffer)) : SQLText(Variant(value.ToText())));
        long count = 0;
        RecordsetPtr rs;
        if (!OpenRecordset(databaseName_, sql, db::dbOpenSnapshot, count, rs)) return false;
        // name is written when a site is found and otherwise keeps what the caller had in it.
        if (count < 1) return false;
        rs->MoveFirst();
        name = rs->Value(0).ToText();
        return true;
    } catch (...) {
        ErrorReport("SiteExists():sql=" + sql);
        return false;
    }
}

bool CSites::Delete() {
    try {
        // Typed readings are saved before anything is asked, because their table outlives the
        // site.
        readings_->SaveReadings();
        if (!RecordsetOK("Delete", 1)) {
            MyMsgBox("Delete Site, but no Recordset", vbOKOnly);
            return false;
        }
        if (!currentRecord_) {
            MyMsgBox("Delete Site, but no current record", vbOKOnly);
            return false;
        }
        // Table and number are read while the record still exists; the question and the SQL below
        // need them.
        const std::string table = RFrom();
        // The number of the record deleted: the query may stand on another
        // record than the current site after a walk.
        const long site = SiteOfCurrentRecord();
        if (!AskAreYouSure(RFullName().ToText() + kCrLf + "(The readings in table: '" + table +
                           "' will not be deleted)")) {
            return false;
        }
        rs_->Delete();
        indexValid_ = false;
        --count_;
        ++changeStamp_;
        // Every record of the number goes, also a doubled one.
        DoActionQuery("DELETE * FROM SITES WHERE SITES.Site=" + std::to_string(site), databaseName_);
        return true;
    } catch (...) {
        ErrorReport("Delete");
        return false;
    }
}

// Gives the site to show once this one is deleted: the next record, or the one before when
// standing on the last. Of five records, position 1 gives that at 2 and position 4 that at 3. With
// fewer than two records it is 0.
long CSites::NeighbourOfRecordInHand() {
    try {
        if (!RecordsetOK("NeighbourOfRecordInHand", 1) || rs_->RecordCount() < 2) return 0;
        const db::Bookmark inHand = rs_->GetBookmark();
        const long position = rs_->AbsolutePosition();
        const int field = rs_->FieldIndex("SITE");
        const long last = rs_->RecordCount() - 1;
        long next = 0;
        if (field >= 0 && position >= 0) {
            rs_->SetAbsolutePosition(position < last ? position + 1 : position - 1);
            next = static_cast<long>(Num(rs_->Value(field)));
        }
        // The look at the neighbour must not move the record in hand, as Delete acts on it next.
        rs_->SetBookmark(inHand);
        return next;
    } catch (...) {
        ErrorReport("NeighbourOfRecordInHand");
        return 0;
    }
}

bool CSites::DeleteAndFollow(std::string_view caller) {
    // Asked before the deletion, while the record still has a place among the others.
    const long next = NeighbourOfRecordInHand();
    if (!Delete()) return false;
    FollowAfterDelete(next, caller);
    return true;
}

void CSites::FollowAfterDelete(long next, std::string_view caller) {
    // On success the windows and menus have already been told, so nothing remains to be done.
    if (next > 0 && FindRidAndSynchronise(next, caller)) return;
    // None is left: the windows show no site rather than the one deleted.
    ForgetCurrentSite();
    try {
        // Null clears the season's remembered site, so that it does not name a deleted one.
        if (!noParent_ && parent_) Seasons().SaveField("CurrentSite", Variant::Null());
    } catch (...) {
        ErrorReport("FollowAfterDelete");
    }
    SynchroniseAllForms(caller);
    Seasons().Windows().ConfigureAllMenus();
}

void CSites::ForgetCurrentSite() {
    // The number, the record mark and the readings go together; readings kept without their site
    // could be taken for those of the next one.
    currentSiteID_ = 0;
    currentRecord_ = false;
    readings_->Forget();
}

// After an edit of site records the list follows the record in hand, even if its number changed.
// GrowersChanged stays with the current site number, since growers' data changed and not the site.
void CSites::RecordsChanged(std::string_view caller) { ReadRecordsAgain(caller, true); }

void CSites::GrowersChanged(std::string_view caller) { ReadRecordsAgain(caller, false); }

void CSites::ReadRecordsAgain(std::string_view caller, bool followRecord) {
    ++changeStamp_;
    try {
        long site = currentSiteID_;
        if (rs_ && rs_->IsOpen()) {
            // The record just saved names its site, also under a new number.
            if (followRecord && currentRecord_ && rs_->AbsolutePosition() >= 0) {
                // Read before the Requery, which loses the place. A record renumbered from 5 to 8
                // is thus found again under 8, where currentSiteID_ still says 5.
                const long saved = GetFieldL("SITE");
                if (saved > 0) site = saved;
            }
            rs_->Requery();
            indexValid_ = false;
            if (site > 0) FindRID(site, false);
        }
    } catch (...) {
        ErrorReport("RecordsChanged");
    }
    // The windows are told even when no query is open or the reread failed.
    SynchroniseAllForms(caller);
}

// Gives one location to every listed site of a grower, after asking the user. With farmID 0 the
// grower is that of the current site, and the grower's own RegionID is written too.
bool CSites::SaveSitesRegion(long farmID, long locationID) {
    try {
        if (!AskYesNo(GetLanguageText(kSameLocationText))) return false;
        if (!RefreshSites()) return false;
        long grower = farmID;
        bool growerWritten = false;
        if (farmID == 0) {
            grower = GetFieldL("FARM");
            growerWritten = SaveFarmValue(grower, "RegionID", std::to_string(locationID));
        }
        // The loop below runs off the end of the query, so the site is noted here and found again
        // afterwards.
        const long back = GetFieldL("SITE");
        long changed = 0;
        if (rs_->RecordCount() > 0) {
            rs_->MoveFirst();
            while (!rs_->Eof()) {
                // Rows of other growers are passed over without an edit. Matching rows are updated
                // one by one, so an error part way leaves the earlier ones changed.
                if (static_cast<long>(Num(rs_->Value("FARM"))) == grower) {
                    rs_->Edit();
                    rs_->SetValue("LocationID", Variant(locationID));
                    rs_->Update();
                    ++changed;
                }
                rs_->MoveNext();
            }
        }
        if (!FindRID(back, true)) return false;
        MyMsgBox(std::to_string(changed) + " site(s) " + (growerWritten ? " and Grower " : "") + " changed");
        return true;
    } catch (...) {
        try {
            // Drops the edit of the row that failed, so the query is not left in edit mode.
            if (rs_ && rs_->IsOpen() && rs_->EditMode() != db::dbEditNone) rs_->CancelUpdate();
        } catch (...) {
            // The failure is reported next; a cancel that fails too adds nothing to it.
        }
        ErrorReport("SaveSitesRegion:GrowerID=" + std::to_string(farmID) + ":LocationID=" + std::to_string(locationID));
        return false;
    }
}

}  // namespace terva
