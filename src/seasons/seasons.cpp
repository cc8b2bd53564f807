/*
 * Keeps the YEARS table open in one recordset whose record in hand is the current season, with
 * that season's sites in sites_. RefreshSeasons is the gate to it: while refreshRequired_ is 1 it
 * returns at once, and after a new file name or a closed recordset it checks the table, loads the
 * rows and links the farm, crop and group tables. Field reads follow the record in hand and fall
 * back on manualFields_ when there is none. Writes go through the same recordset and raise
 * changeStamp_ when a season list may change, which windows notice through ListsMark.
 */
#include "seasons/seasons.h"

#include <algorithm>
#include <cctype>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/text/text_helpers.h"
#include "base/vb/vb_number.h"
#include "db/build_sql.h"
#include "db/data_hooks.h"
#include "db/quillon.h"
#include "db/table_procedures.h"
#include "options/system_options.h"
#include "platform/db/connection.h"
#include "platform/db/db_errors.h"
#include "platform/db/recordset.h"
#include "runtime/language/language.h"
#include "runtime/system/questions.h"

namespace terva {

namespace {

constexpr std::int32_t kRegisterProblemText = 4009;
constexpr std::int32_t kRegisterNoSeasonText = 4010;
constexpr std::int32_t kRegisterUnreadText = 4011;
constexpr std::int32_t kRegisterNoSeasonsText = 4012;
constexpr std::int32_t kRegisterIDUsedText = 4013;

double Num(const Variant& v) {
    if (v.IsNumber() || v.IsDate() || v.IsBoolean()) return v.Number();
    return NumberOrZero(v);
}

}  // namespace

// The current set and each associated slot are separate CSites objects, so looking at an
// associated site does not move the current one. All of them point back to this register and are
// made before the filter is loaded.
CSeasons::CSeasons() : sites_(std::make_unique<CSites>()) {
    sites_->SetParentSeasons(this);
    for (auto& slot : associated_) {
        slot = std::make_unique<CSites>();
        slot->SetParentSeasons(this);
    }
    LoadFilter();
}

CSeasons::~CSeasons() = default;

bool CSeasons::ErrorReport(std::string_view text) {
    return terva::ErrorReport("CSeasons:" + std::string(text), true, true);
}

void CSeasons::Trace(std::string_view text, int lineType, int section) {
    ProcedureTraceL(section, "CSeasons", lineType, text);
}

CSites& CSeasons::AssociatedSite(int index) {
    // A wrong index raises the subscript error, so the reference returned always names an existing
    // set.
    if (index < 0 || index >= static_cast<int>(associated_.size())) Raise(vberr::Subscript);
    return *associated_[static_cast<std::size_t>(index)];
}

// ---------------------------------------------------------- opening and state

void CSeasons::SetDatabaseName(std::string name) {
    // A new name only marks the data as not loaded; the old recordset stays until the next
    // RefreshSeasons. Setting the same name again costs no reload.
    if (name != databaseName_) refreshRequired_ = 0;
    databaseName_ = std::move(name);
}

// Besides testing the name, this copies the sort settings from the options, so each list that
// calls it first follows the order chosen now. True means only that a name is set, not that the
// file exists.
bool CSeasons::CheckParentData() {
    try {
        order_ = SystemOptions().SeasonsOrder();
        sortByNumber_ = SystemOptions().SortByNumber(0) ? 1 : 0;
        return !databaseName_.empty();
    } catch (...) {
        ErrorReport("CheckParentData");
        return false;
    }
}

// Brings the register up to date when needed and is cheap otherwise, so methods call it freely
// before they read.
bool CSeasons::RefreshSeasons() {
    try {
        // A loaded flag is not trusted by itself: if the file is no longer open or the recordset
        // is gone, the data is loaded again.
        if (!DatabaseOpen(databaseName_)) refreshRequired_ = 0;
        if (!rs_) refreshRequired_ = 0;
        if (refreshRequired_ != 0) return true;
        // The order matters: the table is checked and brought up to its definition first, then its
        // rows are loaded, and the other tables are linked last.
        if (!CheckSeasonsTable(3, 1)) return false;
        if (!LoadData()) return false;
        return CheckAllSeasonsDatabase();
    } catch (...) {
        ErrorReport("RefreshSeasons()");
        return false;
    }
}

// The check value is passed on to the table check; 3 and 4 also bring YEARS in line with its
// definition and fill in season numbers. LoadData uses 1, which does neither.
bool CSeasons::CheckSeasonsTable(int check, int message) {
    try {
        bool ok = true;
        if (!CheckParentData()) {
            // Without a name only the test for an existing file has something
            // to say; nothing is created under an empty name.
            if (check != 1) return true;
            ok = false;
            CheckMDBandLocalTableOk(1, "YEARS", databaseName_, message);
        } else if (!CheckMDBandLocalTableOk(check, "YEARS", databaseName_, message)) {
            ok = false;
        } else if (check == 3 || check == 4) {
            // The register's own recordset is let go before the table is worked on. This also
            // clears refreshRequired_, so the rows are loaded again afterwards.
            CloseSeasonsRecordset();
            if (CheckTableAndDatabase("YEARS", "YEARS.DEF", databaseName_)) {
                UpgradeData();
            } else {
                ok = false;
            }
        }
        // The reason is kept in lastError_ for whoever asks after the false result.
        if (!ok) lastError_ = LastTableProblem();
        return ok;
    } catch (...) {
        ErrorReport("CheckSeasonsTable");
        return false;
    }
}

// Fills in season numbers left empty: a season with ID 7 and an empty number gets "7". It works on
// a recordset of its own, as the register's is closed at this point.
void CSeasons::UpgradeData() {
    try {
        long count = 0;
        RecordsetPtr rs;
        if (!OpenRecordset(databaseName_, "SELECT * FROM YEARS", db::dbOpenDynaset, count, rs)) return;
        for (long i = 0; i < count; ++i) {
            rs->SetAbsolutePosition(i);
            const Variant number = rs->Value("SEASONNUMBER");
            // A Null number is left alone; only an empty text takes the ID.
            if (number.IsNull() || number.Length() != 0) continue;
            rs->Edit();
            rs->SetValue("SEASONNUMBER", Variant(rs->Value("ID").ToText()));
            rs->Update();
        }
        rs->Close();
    } catch (...) {
        ErrorReport("UpgradeData");
    }
}

bool CSeasons::LoadData() {
    try {
        if (!CheckSeasonsTable(1, 1)) return false;
        // Every season is loaded, in SeasonNumber order and without a filter; where_ and order_
        // apply to the lists, which run their own queries.
        const std::string sql = BuildSQLText("", "YEARS", "", "SeasonNumber");
        long count = 0;
        RecordsetPtr rs;
        if (!OpenRecordset(databaseName_, sql, db::dbOpenDynaset, count, rs)) return false;
        // The members change only once the new recordset is open, so a failed opening leaves the
        // old values standing.
        rs_ = std::move(rs);
        count_ = count;
        recordsetOpen_ = 1;
        // Read this flag by its use: 1 means loaded, and 0 makes the next RefreshSeasons load
        // again.
        refreshRequired_ = 1;
        // With no seasons, or none remembered, there is nothing to find again and the recordset
        // stays where it opened.
        if (count_ == 0 || currentSeason_ <= 0) return true;
        // A remembered season that has gone leaves the first one current.
        const long remembered = currentSeason_;
        if (!FindRID(remembered)) MoveFirst();
        return true;
    } catch (...) {
        ErrorReport("LoadData");
        return false;
    }
}

// A second call finds recordsetOpen_ at 0, skips the closing and just sets the same end state
// again.
void CSeasons::CloseSeasonsRecordset() {
    if (recordsetOpen_ == 1) {
        try {
            if (rs_) rs_->Close();
        } catch (...) {
            // The recordset is closed ignoring any error: it is released all the same.
        }
    }
    rs_.reset();
    recordsetOpen_ = 0;
    refreshRequired_ = 0;
}

// True only with a record in hand: an open but empty recordset, or one standing before the first
// or after the last record, gives false. An error counts as false and is not reported.
bool CSeasons::RecordsetOK() {
    try {
        return Open() && rs_->IsOpen() && rs_->AbsolutePosition() >= 0 && rs_->RecordCount() != 0;
    } catch (...) {
        return false;
    }
}

bool CSeasons::CheckAllSeasonsDatabase() {
    try {
        Database db;
        if (!OpenDatabase(AppFullPath(databaseName_), db)) return false;
        // The handle is kept in a member, so it outlives this method.
        allSeasons_ = db;
        const std::pair<const char*, std::string> links[] = {
            {"FARMS", FarmFileName(1)},
            {"CROPS", CropsDatabaseName()},
            {"GROUPNAMES", GroupsDatabaseName()},
            {"GROUPITEMS", GroupsDatabaseName()},
        };
        // The tables are linked in turn and the first failure ends the loop, leaving the later
        // ones unlinked by this call.
        for (const auto& [table, file] : links) {
            // One box for a link that fails: the register's, which holds the link's reason.
            bool linked = false;
            {
                QuietAttachMessages quiet;
                linked = ReAttachTableIfNotLocalDB(table, db, DataFullPath(file));
            }
            if (!linked) {
                MyMsgBox(GetLanguageText(kRegisterProblemText) + " " + AppFullPath(databaseName_) + " - " +
                             LastTableProblem(),
                         vbExclamation);
                return false;
            }
        }
        // A TEMP table left in the file is removed, and the outcome of that is the outcome of the
        // whole check.
        return DeleteTableIfExistsDB("TEMP", db, false);
    } catch (...) {
        ErrorReport("CheckAllSeasonsDatabase");
        return false;
    }
}

// -------------------------------------------------------- the current season

bool CSeasons::FindRID(long seasonID) {
    // Makes a season current by its ID. Nothing is loaded here, so the register must be open
    // already; a register that is closed or without seasons gives false.
    try {
        if (!Open() || count_ <= 0) return false;
        rs_->FindFirst("ID=" + std::to_string(seasonID));
        if (rs_->NoMatch()) return false;
        // Set only after a match, so a failed search keeps the remembered season for the next
        // LoadData to look for.
        currentSeason_ = seasonID;
        return true;
    } catch (...) {
        ErrorReport("FindRid:" + std::to_string(seasonID));
        return false;
    }
}

// The ID of the record in hand, 0 when there is none and -1 when reading it raises an error.
// Callers that need a real season should test for more than 0, as CurrentSeasonFileProblem does.
long CSeasons::RID() {
    if (!RecordsetOK()) return 0;
    try {
        return GetFieldL("ID");
    } catch (...) {
        // Having no current record is an ordinary state and is not reported; other errors are.
        if (CurrentError().number != dberr::NoCurrentRecord) ErrorReport("GetRid");
        return -1;
    }
}

// The seasons come first, and if they fail the sites are not tried. RefreshReadings adds the
// readings as a third step in the same way.
bool CSeasons::RefreshSites() { return RefreshSeasons() && sites_->RefreshSites(); }

SeasonListsMark CSeasons::ListsMark() {
    // Five values taken together: a change in any one of them makes the mark differ from the one a
    // window kept.
    return {databaseName_, RID(), sites_->CurrentRID(), changeStamp_, sites_->ChangeStamp()};
}

bool CSeasons::RefreshReadings() { return RefreshSites() && sites_->Readings().RefreshReadings(0); }

// Gives the lowest free ID from 2 upwards, or 0 on an error. With 1, 2 and 3 in YEARS and 4 in
// GROUPITEMS the result is 5, although no season has ID 4.
long CSeasons::NextSeasonID() {
    try {
        // IDs still named by group items stay retired, or a new season would
        // inherit a deleted one's groups.
        std::set<long> used;
        auto collect = [&used](const std::string& file, const char* field, const char* table) {
            // A file without the table adds no IDs, which is not an error.
            if (!TableExistInFile(table, file)) return;
            long count = 0;
            RecordsetPtr rs;
            // The condition drops Null, zero and negative values, which cannot clash with an ID
            // counted up from 2.
            const std::string sql =
                std::string("SELECT DISTINCT ") + field + " FROM " + table + " WHERE " + field + " >=1";
            if (!OpenRecordset(file, sql, db::dbOpenSnapshot, count, rs)) return;
            for (long i = 0; i < count; ++i) {
                rs->SetAbsolutePosition(i);
                const Variant v = rs->Value(0);
                if (!v.IsNull()) used.insert(static_cast<long>(Num(v)));
            }
        };
        collect(AppFullPath(databaseName_), "ID", "YEARS");
        collect(GroupsDatabaseName(), "GSEASONID", "GROUPITEMS");
        long id = 2;
        while (used.count(id) != 0) ++id;
        return id;
    } catch (...) {
        ErrorReport("NextSeasonID");
        return 0;
    }
}

// -------------------------------------------------------------------- fields

Variant CSeasons::GetField(std::string_view name) {
    // Without a record in hand the values given through SetCurrentField answer instead, looked up
    // in upper case as they are stored. A name not set there gives an empty Variant.
    if (!RecordsetOK()) {
        const auto it = manualFields_.find(UpperAscii(name));
        return it == manualFields_.end() ? Variant() : Variant(it->second);
    }
    try {
        return rs_->Value(name);
    } catch (...) {
        ErrorReport("GetField: " + std::string(name));
        return Variant();
    }
}

std::string CSeasons::GetFieldS(std::string_view name) { return GetField(name).ToText(); }

std::int16_t CSeasons::GetFieldI(std::string_view name) { return CInt(RoundHalfEven(Num(GetField(name)))); }

long CSeasons::GetFieldL(std::string_view name) { return CLng(CDbl(GetField(name))); }

bool CSeasons::GetFieldB(std::string_view name) {
    const Variant v = GetField(name);
    // Null is raised as an error rather than read as false, so a caller cannot mistake a missing
    // value for a No.
    if (v.IsNull()) Raise(vberr::InvalidUseOfNull);
    return CDbl(v) != 0;
}

std::string CSeasons::RFullName() { return std::to_string(RID()) + " - " + RName(); }

std::string CSeasons::RDatabaseName() {
    const Variant v = GetField("DatabaseName");
    // A season without a datafile of its own has its sites in the register's file.
    return IsNullOrEmpty(v) ? databaseName_ : v.ToText();
}

std::string CSeasons::RDatabaseNameFull() { return DataFullPath(RDatabaseName()); }

// Returns an empty text when the season's file can be read, and otherwise a message that starts
// with the file concerned. It reads the register through a read-only recordset of its own, so the
// current season does not move.
std::string CSeasons::SeasonFileProblem(long seasonID) {
    std::string file;
    try {
        long count = 0;
        RecordsetPtr rs;
        const std::string all = AppFullPath(databaseName_);
        if (!OpenRecordsetReadOnly(all, "SELECT DATABASENAME FROM YEARS WHERE ID=" + std::to_string(seasonID), count,
                                   rs) ||
            count < 1) {
            return all + " " + GetLanguageText(kRegisterNoSeasonText) + " " + std::to_string(seasonID);
        }
        const std::string stored = TextOrEmpty(rs->Value(0));
        // A season without a file of its own keeps its sites in the register's.
        file = stored.empty() ? all : DataFullPath(stored);
    } catch (...) {
        return AppFullPath(databaseName_) + " " + GetLanguageText(kRegisterUnreadText) + " " +
               CurrentError().description;
    }
    // The test is whether the SITES table of that file can be read, so a file that exists but
    // lacks the table is a problem too.
    const std::string problem = db::DatabaseReadProblem(NativePath(file), "SITES");
    return problem.empty() ? std::string() : file + " " + problem;
}

// Empty also when the register cannot be refreshed or no season is current; an empty text is
// therefore no proof that a season file was read.
std::string CSeasons::CurrentSeasonFileProblem() {
    if (!RefreshSeasons()) return {};
    const long season = RID();
    return season > 0 ? SeasonFileProblem(season) : std::string();
}

std::string CSeasons::RSelect() { return TextOrEmpty(GetField("MSELECT")); }

void CSeasons::DebugRID(std::string_view caller) {
    Trace(std::string(caller) + ":RID=" + std::to_string(RID()) + ":Name=" + RName() +
              ":Site=" + std::to_string(sites_->CurrentRID()),
          TraceDetail1);
}

// ---------------------------------------------------------------- navigation

long CSeasons::Count() {
    // An empty register shows a box each time this is asked. The methods of this class test count_
    // directly and stay silent.
    if (count_ == 0) {
        MyMsgBox(GetLanguageText(kRegisterNoSeasonsText));
        return 0;
    }
    return count_;
}

// This and the other Move methods shift the record in hand but leave currentSeason_ alone; FindRID
// is the one that sets both.
bool CSeasons::MoveFirst() {
    try {
        if (!RecordsetOK() || count_ <= 0) return false;
        rs_->MoveFirst();
        return true;
    } catch (...) {
        ErrorReport("MoveFirst");
        return false;
    }
}

bool CSeasons::MovePrevious() {
    try {
        if (!RecordsetOK() || count_ <= 0 || rs_->Bof()) return false;
        rs_->MovePrevious();
        return true;
    } catch (...) {
        ErrorReport("MovePrevious");
        return false;
    }
}

bool CSeasons::MoveNext() {
    try {
        if (!RecordsetOK() || count_ <= 0) return false;
        rs_->MoveNext();
        // Stepping off the last record gives false, so a loop can run on the result. After that no
        // record is in hand and RecordsetOK is false until another move.
        return !rs_->Eof() && !rs_->Bof();
    } catch (...) {
        ErrorReport("MoveNext");
        return false;
    }
}

bool CSeasons::MoveLast() {
    try {
        if (!RecordsetOK()) return false;
        rs_->MoveLast();
        return true;
    } catch (...) {
        ErrorReport("MoveLast");
        return false;
    }
}

bool CSeasons::Bof() {
    try {
        return Open() && rs_->Bof();
    } catch (...) {
        return false;
    }
}

bool CSeasons::Eof() {
    try {
        return Open() && rs_->Eof();
    } catch (...) {
        return false;
    }
}

// True once the position is past the last record, not while standing on it, and also when there
// are no seasons. A register that is not open gives false.
bool CSeasons::LastRecord() {
    try {
        return Open() && (count_ == 0 || rs_->Eof());
    } catch (...) {
        ErrorReport("LastRecord");
        return false;
    }
}

// ------------------------------------------------------------------- writing

bool CSeasons::SaveUpdateData(const FieldPairs& pairs, int count) {
    // Declared outside the try so that the error report can name the field that failed; it counts
    // from 1.
    int i = 0;
    try {
        // The smaller of the two is used, so a count larger than the list does not read past its
        // end.
        const int n = std::min<int>(count, static_cast<int>(pairs.size()));
        for (i = 1; i <= n; ++i) {
            const FieldPair& pair = pairs[static_cast<std::size_t>(i - 1)];
            if (SkippedFieldName(pair.name)) continue;
            const std::string name = pair.name.ToText();
            if (UpperAscii(name) == "ID") {
                // Another season with the ID: told plainly, nothing stored.
                const long id = CLng(CDbl(pair.value));
                // An edited season may keep its own ID: saving season 4 with ID 4 passes without a
                // search. A new record, or a change to another ID, is looked up in the file first.
                const bool own = rs_->EditMode() == db::dbEditInProgress && CLng(CDbl(rs_->Value("ID"))) == id;
                if (!own && DCount(AppFullPath(databaseName_), "ID", "YEARS", "ID=" + std::to_string(id)) > 0) {
                    MyMsgBox("Season.ID= " + pair.value.ToText() + " " + GetLanguageText(kRegisterIDUsedText));
                    return false;
                }
            }
            rs_->SetValue(name, pair.value);
        }
        return true;
    } catch (...) {
        std::string text = "SaveUpdateData:field=" + std::to_string(i) + ":count=" + std::to_string(count);
        // The count may be larger than the list, so both limits are tested again before the pair
        // is read.
        if (i >= 1 && i <= count && i <= static_cast<int>(pairs.size())) {
            const FieldPair& pair = pairs[static_cast<std::size_t>(i - 1)];
            text += "\r\n" + std::to_string(i) + ":" + pair.name.ToText() + "=" + pair.value.ToText();
        }
        ErrorReport(text);
        TraceLine("CSeasons:SaveUpdateData():Count=" + std::to_string(count));
        for (const auto& pair : pairs) TraceLine(pair.name.ToText() + "=" + pair.value.ToText());
        return false;
    }
}

// The stamp rises only after the record is stored, so a failed save does not make windows fill
// their lists again.
bool CSeasons::SaveData(const FieldPairs& pairs, int count) {
    if (!WriteRecord(pairs, count)) return false;
    ++changeStamp_;
    return true;
}

bool CSeasons::WriteRecord(const FieldPairs& pairs, int count) {
    const bool adding = addNew_;
    // The request to add holds for one write. It is cleared before anything can fail, so the next
    // write after a failure edits the record in hand.
    addNew_ = false;
    try {
        if (adding) {
            // Adding needs just an open recordset, as the register may still be empty; editing
            // needs a record in hand.
            if (!Open()) return false;
            rs_->AddNew();
        } else {
            if (!RecordsetOK() || count_ <= 0) return false;
            rs_->Edit();
        }
        // SaveUpdateData has already told the user why, so the pending edit is dropped without a
        // second message.
        if (!SaveUpdateData(pairs, count)) {
            rs_->CancelUpdate();
            return false;
        }
        rs_->Update();
        if (adding) {
            ++count_;
            // After an Update that adds, the position is still that of the earlier record; the new
            // one stands at the end, so the move is needed before its ID is read.
            rs_->MoveLast();
            // The new record in hand is the current season: a move back to
            // the one before must not look like no move.
            currentSeason_ = GetFieldL("ID");
        }
        return true;
    } catch (...) {
        // Read before the cancel below, which could raise an error of its own and replace the
        // current one.
        const bool duplicate = CurrentError().number == dberr::DuplicateKey;
        try {
            if (rs_ && rs_->IsOpen() && rs_->EditMode() != db::dbEditNone) rs_->CancelUpdate();
        } catch (...) {
            // The failure is reported next; a cancel that fails too adds nothing to it.
        }
        // The ID was looked up before storing, but the key can still refuse it, for example when
        // another user added the same ID in between. The user then sees the same message as from
        // the earlier test.
        if (duplicate) {
            std::string id;
            for (const auto& pair : pairs) {
                if (UpperAscii(pair.name.ToText()) == "ID") id = pair.value.ToText();
            }
            MyMsgBox("Season.ID= " + id + " " + GetLanguageText(kRegisterIDUsedText));
        } else {
            ErrorReport("SaveData");
        }
        return false;
    }
}

void CSeasons::SaveField(std::string_view name, const Variant& value) {
    try {
        // The current site and the selection mark change no list of seasons.
        WriteRecord({FieldPair{Variant(name), value}}, 1);
    } catch (...) {
        ErrorReport("SaveField: " + std::string(name));
    }
}

// Adds a season under the next free ID and returns that ID, or 0 when nothing was added. Unlike
// SaveData it does not use addNew_.
long CSeasons::AppendData(const FieldPairs& pairs, int count) {
    try {
        if (!Open()) return 0;
        const long id = NextSeasonID();
        // NextSeasonID gives 0 when it fails, and no record may be stored under that.
        if (id <= 0) return 0;
        rs_->AddNew();
        rs_->SetValue("ID", Variant(id));
        if (!SaveUpdateData(pairs, count)) {
            rs_->CancelUpdate();
            return 0;
        }
        rs_->Update();
        ++count_;
        ++changeStamp_;
        rs_->MoveLast();
        return id;
    } catch (...) {
        try {
            if (rs_ && rs_->IsOpen() && rs_->EditMode() != db::dbEditNone) rs_->CancelUpdate();
        } catch (...) {
            // The failure is reported next; a cancel that fails too adds nothing to it.
        }
        ErrorReport("AppendData");
        return 0;
    }
}

// Marks any season without making it current: the recordset goes to it, the mark is written and
// the bookmark brings it back, while currentSeason_ keeps its value. An unknown ID changes
// nothing.
void CSeasons::DoSeasonSelected(long seasonID, bool selected) {
    try {
        if (!RecordsetOK() || count_ <= 0) return;
        const db::Bookmark back = rs_->GetBookmark();
        rs_->FindFirst("ID=" + std::to_string(seasonID));
        if (!rs_->NoMatch()) SetRSelected(Variant(selected));
        rs_->SetBookmark(back);
    } catch (...) {
        ErrorReport("DoSeasonSelected");
    }
}

// Removes the season's row from the register after a question. Nothing here deletes the season's
// datafile; its path is shown while the record that holds it still exists.
bool CSeasons::Delete() {
    try {
        if (!RecordsetOK()) return false;
        if (!AskAreYouSure(RName() + " [ID=" + std::to_string(RID()) + "]")) return false;
        MyMsgBox(GetLanguageText(31020) + ": " + RDatabaseNameFull());
        const long position = rs_->AbsolutePosition();
        rs_->Delete();
        --count_;
        ++changeStamp_;
        if (count_ > 0) {
            // The season that moved up takes the place of the deleted one, or the new last one
            // does. Of five seasons, deleting position 2 stays at 2, while deleting position 4
            // goes to the smaller of 4 and 3.
            rs_->SetAbsolutePosition(std::min(position, count_ - 1));
            currentSeason_ = GetFieldL("ID");
        }
        return true;
    } catch (...) {
        ErrorReport("Delete");
        return false;
    }
}

// ---------------------------------------------------------- structure checks

bool CSeasons::StructureChecked(const std::string& file) const { return checked_.count(LowerAscii(file)) != 0; }

// Names are kept in lower case, so the same path written in different case counts as one file.
void CSeasons::NoteStructureChecked(const std::string& file) { checked_.insert(LowerAscii(file)); }

// -------------------------------------------------------------- the context

std::string CSeasons::SeasonSiteText() {
    // Before a file is loaded there is no season to name. Read quietly: this
    // text is part of every error report, so it must not report itself.
    if (!Open()) return {};
    // The defaults stand when there is no record: the text then reads "Season=[0] :Site=" and the
    // site number.
    std::string name, id = "0";
    try {
        if (RecordsetOK()) {
            // Read straight from the recordset, because GetField reports its errors and would lead
            // back here.
            name = rs_->Value("Name").ToText();
            id = rs_->Value("ID").ToText();
        }
    } catch (...) {
        // Unreadable: the text goes without the season, and reports nothing itself.
    }
    return "Season=" + name + "[" + id + "] :Site=" + std::to_string(sites_->CurrentRID());
}

void CSeasons::SetCurrent(long seasonRid, long siteRid) {
    // A season that cannot be found now, perhaps because nothing is loaded yet, is still
    // remembered, and LoadData looks for it once the rows are there.
    if (!FindRID(seasonRid)) currentSeason_ = seasonRid;
    // A site number of 0 or less means that no site was given, and the current one is kept.
    if (siteRid > 0) sites_->FindRID(siteRid, false);
}

void CSeasons::SetCurrentField(std::string_view field, std::string value) {
    // The name is stored in upper case because GetField looks it up that way. The value is seen
    // only while there is no record in hand; a loaded record hides it.
    manualFields_[UpperAscii(field)] = std::move(value);
}

CSeasons& Seasons() { return Program().Object<CSeasons>(); }

}  // namespace terva
