/*
 * Opens, shares, compacts and closes SQLite database files, and runs the program's queries on
 * them. Connections are kept in one registry under their full path, so callers who open the same
 * file share a connection, and closing it closes it for all of them. Most functions catch
 * exceptions, keep the text as the last error, report it and return false, 0 or Null;
 * OpenReadOnlyQuery lets them through. Read-only queries and compacting use connections of their
 * own that never enter the registry. BoundTable lays row and column access over a recordset for
 * grids and data controls.
 */
#include "db/quillon.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/text/trim_text.h"
#include "base/vb/locale_profile.h"
#include "base/vb/vb_number.h"
#include "platform/db/db_errors.h"
#include "platform/ini/safe_file.h"
#include "runtime/controls/progress.h"
#include "runtime/language/language.h"
#include "runtime/system/questions.h"

namespace terva {

namespace fs = std::filesystem;

namespace {

const char* const kCrLf = "\r\n";
constexpr std::int32_t kDatabaseExistsText = 3020;
constexpr std::int32_t kCannotBeFoundText = 3021;
constexpr std::int32_t kALinkText = 3022;
constexpr std::int32_t kNotAFileText = 3023;
constexpr std::int32_t kInUseText = 3024;
constexpr std::int32_t kCompactText = 3025;
constexpr std::int32_t kNotCompactedText = 3026;
constexpr std::int32_t kSaveChangesTitle = 3027;

// The engine's "currently locked": another connection holds the file.
constexpr long kLockedError = 3260;

// The open databases, for the program-wide objects they were opened under.
struct Registry {
    // Compared only as an address and never followed, so it may outlive the object it points to.
    const ProgramContext* owner = nullptr;
    // Compared along with the address, because a new context may be created at the same address
    // with another home folder.
    std::string home;
    std::vector<Database> open;
};

// All access to the list goes through here, so a change of program context is noticed before an
// old connection can be handed out.
Registry& Reg() {
    static Registry registry;
    ProgramContext& program = Program();
    if (registry.owner != &program || registry.home != program.Home()) {
        // A new set of program objects (a test): the old files are closed.
        for (auto& db : registry.open) db->Close();
        registry.open.clear();
        registry.owner = &program;
        registry.home = program.Home();
    }
    return registry;
}

// Set by each reported failure and by SetLastDatabaseError. Success does not clear it, so it means
// something only right after a call that failed.
std::string g_lastError;

// The full path is the identity of a database in the registry; a relative and a full name of one
// file must give the same key, or it would be opened twice.
std::string Key(std::string_view file) { return AppFullPath(file); }

// Entries closed through another handle are dropped on the way, so a returned connection is open.
// Names are compared without case. The walk stops at the match, so closed entries behind it stay
// until a later search.
Database FindOpen(const std::string& key) {
    auto& open = Reg().open;
    for (auto it = open.begin(); it != open.end();) {
        if (!(*it)->IsOpen()) {
            it = open.erase(it);
            continue;
        }
        if (EqualNoCase((*it)->Name(), key)) return *it;
        ++it;
    }
    return nullptr;
}

// Criteria come without the word WHERE; empty ones leave every row in.
std::string WhereClause(std::string_view criteria) {
    return criteria.empty() ? std::string() : " WHERE " + std::string(criteria);
}

}  // namespace

// Call it from within a catch block, since CurrentError has to describe the exception being
// handled. The text is stored before the report, so LastDatabaseError is set even when show is
// false.
bool QuillonErrorReport(std::string_view procedure, bool show) {
    g_lastError = CurrentError().description;
    // The report names the procedure alone: the module's name means
    // nothing to the user who reads the box.
    return ErrorReport(procedure, show, true);
}

void QuillonTrace(std::string_view text, int lineType, int section) {
    DebugTrace(text);
    ProcedureTraceL(section, "QUILLON", lineType, text);
}

std::string DbEngineVersion() { return db::EngineVersion(); }

const std::string& LastDatabaseError() { return g_lastError; }
void SetLastDatabaseError(std::string text) { g_lastError = std::move(text); }

// ---------------------------------------------------------------- registry

bool OpenDatabase(std::string_view file, Database& db, bool show) {
    try {
        const std::string key = Key(file);
        // A registered connection is used before the disk is looked at. On every failure path
        // below, db keeps the value the caller passed in.
        if (Database open = FindOpen(key)) {
            db = open;
            return true;
        }
        const std::string native = NativePath(key);
        std::error_code ec;
        // A missing file is only traced: no box appears and the last error stays as it was.
        // Callers that need a report raise FileNotFound themselves, as NextID and CreateQuery do.
        // The error_code form keeps the file test from throwing.
        if (file.empty() || !fs::is_regular_file(native, ec)) {
            QuillonTrace("'" + std::string(file) + "' does NOT exist", TraceLog, TraceSql);
            return false;
        }
        Database opened = db::Connection::Open(key, native, false);
        Reg().open.push_back(opened);
        db = opened;
        return true;
    } catch (...) {
        QuillonErrorReport("OpenDatabase: " + std::string(file), show);
        return false;
    }
}

bool CreateDatabaseFile(std::string_view file, Database& db, bool show) {
    std::string made;
    try {
        const std::string key = Key(file);
        const std::string native = NativePath(key);
        std::error_code ec;
        if (file.empty()) dberr::Raise(dberr::FileNotFound, file);
        // An existing file is never taken over or overwritten; it is an error, even if it is
        // empty.
        if (fs::exists(native, ec)) throw VbError(3204, GetLanguageText(kDatabaseExistsText) + " " + key);
        // Set only after nothing was found at the path. The catch block deletes what this names,
        // so setting it earlier would delete a database that was there before.
        made = native;
        Database created = db::Connection::Open(key, native, true);
        Reg().open.push_back(created);
        db = created;
        QuillonTrace("Database: " + key + " created", TraceLog, TraceSql);
        return true;
    } catch (...) {
        // A file left by a failed creation (empty, or a header only) would
        // stand for a database at every later start.
        if (!made.empty()) RemoveDatabaseFile(made);
        QuillonErrorReport("CreateDatabase: " + std::string(file), show);
        return false;
    }
}

// Takes a native path, not a program file name. The journal, WAL and shared-memory files go too,
// because SQLite finds them by name and could apply a leftover one to a new database at the same
// path. Results of unlink are ignored, as most side files normally do not exist. The folder is
// synced last to cover all the removals.
void RemoveDatabaseFile(const std::string& native) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) ::unlink((native + suffix).c_str());
    ini::SyncFolderOf(native);
}

bool DatabaseOpen(std::string_view file) {
    try {
        return FindOpen(Key(file)) != nullptr;
    } catch (...) {
        QuillonErrorReport("DatabaseOpen");
        return false;
    }
}

bool CloseDatabase(std::string_view file) {
    try {
        const std::string key = Key(file);
        auto& open = Reg().open;
        // There is no break, so every entry with this name is closed; erase returns the next
        // entry, so none is skipped. A name that is not open counts as success.
        for (auto it = open.begin(); it != open.end();) {
            if (EqualNoCase((*it)->Name(), key)) {
                (*it)->Close();
                it = open.erase(it);
            } else {
                ++it;
            }
        }
        return true;
    } catch (...) {
        QuillonErrorReport("CloseDatabase: " + std::string(file));
        return false;
    }
}

// Closes the connection for everyone who shares it, not just this handle. The entry is found by
// handle rather than by name, so a connection that was never registered is closed too and the list
// stays as it is. A null handle is accepted.
void CloseDatabaseDB(Database& db) {
    try {
        if (db) {
            db->Close();
            auto& open = Reg().open;
            std::erase(open, db);
        }
        db.reset();
    } catch (...) {
        QuillonErrorReport("CloseDatabaseDB");
    }
}

bool CloseAllDatabases() {
    try {
        auto& open = Reg().open;
        for (auto& db : open) db->Close();
        open.clear();
        return true;
    } catch (...) {
        QuillonErrorReport("CloseAllDatabases");
        return false;
    }
}

// Closes this program's own connection to the file and deletes no side file. When only a
// "-journal" or "-wal" file is found, the close has no entry to work on and just the trace line is
// written.
void CheckLockFile(std::string_view file, std::string_view caller) {
    try {
        const std::string key = Key(file);
        const std::string native = NativePath(key);
        std::error_code ec;
        const bool journal = fs::exists(native + "-journal", ec) || fs::exists(native + "-wal", ec);
        if (FindOpen(key) || journal) {
            QuillonTrace("CheckLockFile(" + std::string(caller) + "): closing " + key, TraceLog, TraceSql);
            CloseDatabase(file);
        }
    } catch (...) {
        QuillonErrorReport("CheckLockFile");
    }
}

bool IsMDBFile(std::string_view name) { return FileExtensionUpper(name) == "MDB"; }

// Only .mdb names are touched; others return LeftAlone with why empty. Refused means the path is
// not a plain file, Busy that another connection holds it, and Failed covers the rest, with the
// reason in why.
CompactOutcome CompactInPlace(std::string_view file, std::string& why) {
    why.clear();
    if (!IsMDBFile(file)) return CompactOutcome::LeftAlone;
    const std::string key = Key(file);
    const std::string native = NativePath(key);
    struct stat st {};
    // lstat looks at the link itself. With stat the link would be followed and the S_ISLNK test
    // below could never be true.
    if (::lstat(native.c_str(), &st) != 0) {
        why = GetLanguageText(kCannotBeFoundText) + " " + std::strerror(errno);
        return CompactOutcome::Failed;
    }
    // Compacting writes every page: never through a link to a file elsewhere.
    if (S_ISLNK(st.st_mode)) {
        why = GetLanguageText(kALinkText);
        return CompactOutcome::Refused;
    }
    if (!S_ISREG(st.st_mode)) {
        why = GetLanguageText(kNotAFileText);
        return CompactOutcome::Refused;
    }
    try {
        // The file itself is rewritten under the engine's lock and journal:
        // another program's connections wait or are refused, none loses a
        // commit, and a kill midway is rolled back at the next open.
        Database own = db::Connection::Open(key, native, false);
        // Changes a WAL database back to a rollback journal, which is what makes an interrupted
        // rewrite recoverable at the next open. Both settings must come before VACUUM to cover it,
        // and no transaction may be open, since SQLite refuses VACUUM inside one.
        own->Exec("PRAGMA journal_mode = DELETE");
        own->Exec("PRAGMA synchronous = FULL");
        own->Exec("VACUUM");
        own->Close();
        QuillonTrace("Compacted: " + key, TraceLog, TraceSql);
        return CompactOutcome::Compacted;
    } catch (...) {
        // The lock error is kept apart from the other failures so that the message can say the
        // file is in use. The registry's own connection can be the one holding the lock.
        const ErrorInfo error = CurrentError();
        QuillonTrace("Not compacted: " + key + ": " + error.description, TraceLog, TraceSql);
        if (error.number == kLockedError) {
            why = GetLanguageText(kInUseText);
            return CompactOutcome::Busy;
        }
        why = error.description;
        return CompactOutcome::Failed;
    }
}

// With ask 0 no question is put. A "No" returns false without a message, while every failed
// outcome shows a box with the reason. A file that is not .mdb returns true, as there is nothing
// to do.
bool CompactDatabase(std::string_view file, int ask) {
    try {
        if (!IsMDBFile(file)) return true;
        if (ask != 0 && !AskYesNo(GetLanguageText(kCompactText) + " " + std::string(file))) return false;
        std::string why;
        if (CompactInPlace(file, why) == CompactOutcome::Compacted) return true;
        MyMsgBox("CompactDatabase: " + std::string(file) + " " + GetLanguageText(kNotCompactedText) + " " + why,
                 vbExclamation);
        return false;
    } catch (...) {
        QuillonErrorReport("CompactDatabase: " + std::string(file));
        return false;
    }
}

// ------------------------------------------------------------- recordsets

bool OpenRecordsetDB(const Database& db, std::string_view sql, int type, long& count, RecordsetPtr& rs) {
    try {
        QuillonTrace(sql, TraceLog, TraceSql);
        if (!db || !db->IsOpen()) dberr::Raise(dberr::ObjectInvalid);
        // Opened into a local first, so that a bad statement leaves the caller's count and
        // recordset as they were.
        RecordsetPtr opened = db::Recordset::Open(db, sql, type);
        count = opened->RecordCount();
        rs = std::move(opened);
        return true;
    } catch (...) {
        QuillonErrorReport(std::string("OpenRecordset") + kCrLf + "DataBase: " + (db ? db->Name() : std::string()) +
                           kCrLf + "SQL: " + std::string(sql));
        return false;
    }
}

namespace {
void ReportOpenRecordset(std::string_view file, std::string_view sql) {
    QuillonErrorReport(std::string("OpenRecordset") + kCrLf + "DataBase: " + std::string(file) + kCrLf +
                       "SQL: " + std::string(sql));
}
}  // namespace

// Works on the shared connection. A missing file gives false with only a trace line, because
// OpenDatabase does not report it; a failing statement is reported with the file and the SQL.
bool OpenRecordset(std::string_view file, std::string_view sql, int type, long& count, RecordsetPtr& rs) {
    Database db;
    if (!OpenDatabase(file, db)) return false;
    try {
        QuillonTrace(sql, TraceLog, TraceSql);
        RecordsetPtr opened = db::Recordset::Open(db, sql, type);
        count = opened->RecordCount();
        rs = std::move(opened);
        return true;
    } catch (...) {
        ReportOpenRecordset(file, sql);
        return false;
    }
}

// Throws instead of reporting, so the caller decides what is shown. The connection is a separate
// read-only one, so the query cannot write and the registry's connection is not involved.
RecordsetPtr OpenReadOnlyQuery(std::string_view file, std::string_view sql, const db::QueryLimits* limits) {
    const std::string key = Key(file);
    const std::string native = NativePath(key);
    std::error_code ec;
    if (file.empty() || !fs::is_regular_file(native, ec)) dberr::Raise(dberr::FileNotFound, key);
    QuillonTrace(sql, TraceLog, TraceSql);
    const Database db = db::Connection::Open(key, native, false, true);
    // The limits apply while the recordset is being opened and end when the function returns. The
    // guard is declared after the connection, so it is destroyed first, while the connection it
    // refers to still exists.
    std::optional<db::QueryGuard> guard;
    if (limits) guard.emplace(*db, *limits);
    return db::Recordset::Open(db, sql, db::dbOpenSnapshot);
}

// The same query with exceptions turned into a report and false, and with no limits set.
bool OpenRecordsetReadOnly(std::string_view file, std::string_view sql, long& count, RecordsetPtr& rs) {
    try {
        RecordsetPtr opened = OpenReadOnlyQuery(file, sql);
        count = opened->RecordCount();
        rs = std::move(opened);
        return true;
    } catch (...) {
        ReportOpenRecordset(file, sql);
        return false;
    }
}

// A non-empty question is shown with the SQL below it, and anything but OK returns false without
// an error, so false alone does not mean failure. An empty question runs the statement at once.
bool DoActionQueryDB(std::string_view sql, const Database& db, std::string_view question) {
    if (!question.empty()) {
        const std::string text = std::string(question) + " ?" + kCrLf + kCrLf + std::string(sql);
        if (MyMsgBox(text, vbOKCancel + vbQuestion, GetLanguageText(kSaveChangesTitle)) != vbOK) return false;
    }
    try {
        CMousePointer hourglass;
        hourglass.MousePointer(vbHourglass);
        if (!db || !db->IsOpen()) dberr::Raise(dberr::ObjectInvalid);
        QuillonTrace(sql, TraceLog, TraceSql);
        // The number of changed rows goes only to the trace. A statement that matches no row still
        // returns true.
        const long changed = db->RunAction(sql);
        QuillonTrace("/DoActionQuery():ok=" + std::to_string(changed), TraceLog, TraceSql);
        return true;
    } catch (...) {
        QuillonErrorReport("ActionQueryDB: " + std::string(sql));
        return false;
    }
}

bool DoActionQuery(std::string_view sql, std::string_view file, std::string_view question) {
    Database db;
    if (!OpenDatabase(file, db)) return false;
    return DoActionQueryDB(sql, db, question);
}

// ------------------------------------------------------ domain functions

long DCount(std::string_view file, std::string_view field, std::string_view table, std::string_view criteria) {
    try {
        Database db;
        if (!OpenDatabase(file, db)) return 0;
        const std::string sql = "SELECT " + std::string(field) + " FROM " + std::string(table) + WhereClause(criteria);
        QuillonTrace(sql, TraceLog, TraceSql);
        // Rows are counted by stepping through them, not with COUNT(field), so rows with Null in
        // the field count too: three rows with one Null give 3. A missing file or a failed query
        // gives 0, the same as an empty table.
        db::Statement st(*db, db->Translate(sql).sql);
        long count = 0;
        while (st.Step()) ++count;
        return count;
    } catch (...) {
        QuillonErrorReport("DCount");
        return 0;
    }
}

double DMax(std::string_view file, std::string_view field, std::string_view table, std::string_view criteria) {
    try {
        Database db;
        if (!OpenDatabase(file, db)) return 0;
        const std::string sql =
            "SELECT MAX(" + std::string(field) + ") AS TEMP FROM " + std::string(table) + WhereClause(criteria);
        QuillonTrace(sql, TraceLog, TraceSql);
        db::Statement st(*db, db->Translate(sql).sql);
        if (!st.Step()) return 0;
        const Variant v = db::ReadColumn(st.Get(), 0, db::DefType::Unknown);
        // MAX over no rows still yields one row, holding Null, which becomes 0. Zero can therefore
        // mean no rows, a failure or a real maximum of 0.
        if (v.IsNull()) return 0;
        // A text column is read with the locale's number format; text that is no number counts as
        // 0.
        if (v.IsText()) return ParseLocaleNumber(v.TextValue()).value_or(0);
        return v.Number();
    } catch (...) {
        QuillonErrorReport("DMax");
        return 0;
    }
}

// Returns the first column of the first row; when several rows match, their order is up to the
// criteria text. No row, a stored Null and a failure all come back as Null.
Variant DLookUp(std::string_view file, std::string_view field, std::string_view table, std::string_view criteria) {
    try {
        Database db;
        if (!OpenDatabase(file, db)) return Variant::Null();
        const std::string sql = "SELECT " + std::string(field) + " FROM " + std::string(table) + WhereClause(criteria);
        QuillonTrace(sql, TraceLog, TraceSql);
        RecordsetPtr rs = db::Recordset::Open(db, sql, db::dbOpenSnapshot);
        if (rs->RecordCount() == 0 || rs->FieldCount() == 0) return Variant::Null();
        return rs->Value(0);
    } catch (...) {
        QuillonErrorReport("DLookUp");
        return Variant::Null();
    }
}

bool NumberExists(std::string_view file, std::string_view table, std::string_view field, double number) {
    try {
        Database db;
        if (!OpenDatabase(file, db)) return false;
        const std::string sql =
            "SELECT " + std::string(field) + " FROM " + std::string(table) + " WHERE " + std::string(field) + " = ?1";
        db::Statement st(*db, db->Translate(sql).sql);
        // Bound as a parameter instead of written into the SQL, so neither rounding to text nor
        // the decimal sign of the locale can spoil the comparison.
        st.Bind(1, Variant(number));
        return st.Step();
    } catch (...) {
        QuillonErrorReport("NumberExists");
        return false;
    }
}

// Finds the lowest free number above start, filling gaps instead of continuing after the highest.
// 0 means failure, which has already been reported.
long NextID(std::string_view field, std::string_view table, std::string_view file, long start) {
    try {
        Database db;
        if (!OpenDatabase(file, db)) dberr::Raise(dberr::FileNotFound, file);
        const std::string f(field);
        // The walk below needs ascending order: it stops at the first value beyond the candidate
        // and would take a used number for free if a lower value came later.
        const std::string sql = "SELECT " + f + " FROM " + std::string(table) + " WHERE " + f +
                                " >=" + std::to_string(start) + " ORDER BY " + f;
        QuillonTrace(sql, TraceLog, TraceSql);
        db::Statement st(*db, db->Translate(sql).sql);
        // With start 0 and IDs 1, 2 and 4, the candidate goes from 1 to 2 to 3; then 4 is larger,
        // so 3 is free. A row equal to start, or a duplicate, is below the candidate and is
        // skipped. The wide type lets the count pass the 32-bit limit so that it can be tested
        // afterwards.
        long long candidate = static_cast<long long>(start) + 1;
        while (st.Step()) {
            const Variant v = db::ReadColumn(st.Get(), 0, db::DefType::Unknown);
            if (v.IsNull()) continue;
            const double value = v.IsText() ? ParseLocaleNumber(v.TextValue()).value_or(0) : v.Number();
            if (value < static_cast<double>(candidate)) continue;
            if (value == static_cast<double>(candidate)) {
                ++candidate;
            } else {
                break;
            }
        }
        // The largest 32-bit signed number is still valid; one more raises Overflow, so the caller
        // gets 0 instead of a wrapped ID.
        if (candidate > 2147483647LL) Raise(vberr::Overflow);
        return static_cast<long>(candidate);
    } catch (...) {
        QuillonErrorReport("NextID");
        return 0;
    }
}

// Null becomes the bare SQL word; quoted, it would be stored as a four-letter text.
std::string SQLText(const Variant& value) {
    if (value.IsNull()) return "Null";
    return db::QuoteLiteral(value.ToText());
}

std::string LikeText(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        // Each wildcard is put in brackets of its own, which makes it match itself: "A*1" becomes
        // "A[*]1". A closing bracket needs nothing, since it has no meaning without an opening
        // one.
        if (c == '*' || c == '?' || c == '#' || c == '[') {
            out += '[';
            out += c;
            out += ']';
        } else {
            out += c;
        }
    }
    return out;
}

// 0 and 1 both give "".
std::string PluralS(long count) { return count >= 2 ? "s" : ""; }

bool CreateQuery(std::string_view file, std::string_view name, std::string_view sql) {
    try {
        Database db;
        // OpenDatabase only traces a missing file, so the error is raised here to reach the report
        // below.
        if (!OpenDatabase(file, db)) dberr::Raise(dberr::FileNotFound, file);
        QuillonTrace("CreateQuery " + std::string(name) + ": " + std::string(sql), TraceLog, TraceSql);
        db->CreateQuery(name, sql);
        return true;
    } catch (...) {
        QuillonErrorReport("CreateQuery: " + std::string(name));
        return false;
    }
}

// ------------------------------------------------------------ bound table

bool BoundTable::Bind(const Database& db) {
    long count = 0;
    RecordsetPtr rs;
    // If the new query cannot be opened, the table stays bound to the recordset it had. A dynaset
    // is asked for because SetValue and DeleteRow write through it.
    if (!OpenRecordsetDB(db, recordSource, db::dbOpenDynaset, count, rs)) return false;
    rs_ = std::move(rs);
    return true;
}

long BoundTable::RowCount() const { return IsBound() ? rs_->RecordCount() : 0; }
int BoundTable::ColumnCount() const { return IsBound() ? rs_->FieldCount() : 0; }
std::string BoundTable::ColumnName(int column) const {
    try {
        return IsBound() ? rs_->FieldName(column) : std::string();
    } catch (...) {
        QuillonErrorReport("BoundTable.ColumnName");
        return {};
    }
}

// Although const, it moves the recordset to the row that is read, so the current row is a
// different one afterwards. Unbound tables and failures read as Null.
Variant BoundTable::Value(long row, int column) const {
    try {
        if (!IsBound()) return Variant::Null();
        rs_->SetAbsolutePosition(row);
        return rs_->Value(column);
    } catch (...) {
        QuillonErrorReport("BoundTable.Value");
        return Variant::Null();
    }
}

// All checks come before Edit, so a refused value leaves the record untouched; each refusal shows
// its own message and returns false. Only then is the row selected, changed and written.
bool BoundTable::SetValue(long row, int column, const Variant& value) {
    try {
        if (!IsBound()) dberr::Raise(dberr::ObjectInvalid);
        if (emptyRefused && (value.IsNull() || value.IsEmpty() ||
                             (value.IsText() && Trim(value.TextValue(), blanks::kSpaceTab).empty()))) {
            MyMsgBox(ColumnName(column) + " " + GetLanguageText(160), vbExclamation);
            return false;
        }
        // "0,007" typed for 0.007 would be stored as 7: a comma that groups
        // no thousands in a number field is refused, saying how to write it.
        if (const int type = rs_->FieldType(column); value.IsText() && type >= 2 && type <= 7) {
            // Blanks are trimmed for the checks only; the field receives the value as passed. A
            // blank text passes both tests, so emptyRefused alone decides whether it is stopped
            // before the field.
            const std::string text = Trim(value.TextValue(), blanks::kSpaceTab);
            if (IsNumericText(text) && !ThousandsSeparatorsPlaced(text)) {
                MyMsgBox(text + " " + GetLanguageText(159), vbExclamation);
                return false;
            }
            // A point typed under a decimal comma, or a word: said in words,
            // not as the conversion's error number.
            if (!text.empty() && !IsNumericText(text)) {
                MyMsgBox(text + " " + GetLanguageText(161) + " \"" + std::string(1, Locale().decimal) + "\"",
                         vbExclamation);
                return false;
            }
        }
        // The position must be set before Edit, which works on the current record. Nothing is
        // stored until Update.
        rs_->SetAbsolutePosition(row);
        rs_->Edit();
        rs_->SetValue(column, value);
        rs_->Update();
        return true;
    } catch (...) {
        // A failure between Edit and Update would leave the recordset in edit mode with a
        // half-made change, so it is cancelled. The tests come first because the failure may also
        // be an unbound or closed recordset.
        if (rs_ && rs_->IsOpen() && rs_->EditMode() != db::dbEditNone) rs_->CancelUpdate();
        QuillonErrorReport("BoundTable.SetValue");
        return false;
    }
}

bool BoundTable::DeleteRow(long row) {
    try {
        if (!IsBound()) dberr::Raise(dberr::ObjectInvalid);
        rs_->SetAbsolutePosition(row);
        rs_->Delete();
        return true;
    } catch (...) {
        QuillonErrorReport("BoundTable.DeleteRow");
        return false;
    }
}

// A recordset that cannot tell its position counts as having no current row; nothing is reported,
// as this only asks.
bool BoundTable::HasCurrentRow() const {
    try {
        return IsBound() && rs_->AbsolutePosition() >= 0;
    } catch (...) {
        return false;
    }
}

// Shows a box on every failure, including the missing file that OpenDatabase only traces. The
// control is bound to the shared connection, so CloseDatabase on this file ends its access too.
bool OpenDataControl(BoundTable& ctl, std::string_view file) {
    Database db;
    if (OpenDatabase(file, db) && ctl.Bind(db)) return true;
    MyMsgBox("OpenDataControl: " + std::string(file), vbExclamation);
    return false;
}

}  // namespace terva
