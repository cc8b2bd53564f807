#include "platform/db/connection.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/owner_only.h"
#include "base/paths/path_resolver.h"
#include "base/text/case_text.h"
#include "platform/db/db_errors.h"
#include "platform/db/db_value.h"
#include "platform/db/jet_functions.h"
#include "platform/db/recordset.h"

namespace terva::db {

namespace {

// Written into every file this program makes ("TRVA").
constexpr int kApplicationId = 0x54525641;

// "no such table: main.X" -> "X"
std::string NameAfterColon(const std::string& message) {
    const auto colon = message.rfind(": ");
    std::string name = colon == std::string::npos ? message : message.substr(colon + 2);
    const auto dot = name.rfind('.');
    if (dot != std::string::npos) name = name.substr(dot + 1);
    return name;
}

// The system's error number of the engine's last failed call to the system
// on this thread ("os_unix.c:NNN: (28) fsync(...) - ..." in its log), kept
// from the failing call to the error's report: the engine's own record of
// it is gone by then for a failed sync.
thread_local int t_systemError = 0;

void OnEngineLog(void*, int code, const char* message) {
    const int primary = code & 0xff;
    if (primary != SQLITE_IOERR && primary != SQLITE_FULL && primary != SQLITE_CANTOPEN) return;
    if (const char* at = std::strstr(message, ": ("); at != nullptr) t_systemError = std::atoi(at + 3);
}

// Before the engine starts: it takes its log only then. Its memory counts
// go too: they take a lock on every allocation, and nothing reads them.
void LogEngineErrors() {
    static const bool installed = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return sqlite3_config(SQLITE_CONFIG_LOG, &OnEngineLog, nullptr) == SQLITE_OK;
    }();
    (void)installed;
}

}  // namespace

std::string NotADatabaseReason(const std::string& nativePath) {
    std::ifstream in(nativePath, std::ios::binary);
    if (!in) return "cannot be read";
    char head[32] = {};
    in.read(head, sizeof head);
    const auto got = in.gcount();
    if (got == 0) return "is an empty file, not a database";
    if (got >= 16 && std::memcmp(head, "SQLite format 3", 16) == 0) return {};
    if (got >= 19 &&
        (std::memcmp(head + 4, "Standard Jet DB", 15) == 0 || std::memcmp(head + 4, "Standard ACE DB", 15) == 0)) {
        return "is an old Jet (Access) database, which this program cannot open";
    }
    return "is not a database file";
}

std::string DatabaseReadProblem(const std::string& nativePath, std::string_view table) {
    struct stat st {};
    if (::stat(nativePath.c_str(), &st) != 0) {
        return errno == ENOENT ? std::string("does not exist") : "cannot be read: " + std::string(std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode)) return "is no plain file";
    if (std::string reason = NotADatabaseReason(nativePath); !reason.empty()) return reason;
    LogEngineErrors();
    // A file whose header asks for a write-ahead log has its log and shared
    // index made beside it even by a read-only open, and they stay after the
    // close: the next check of the same bytes read them and could answer
    // otherwise. What this check made and nobody wrote to goes again.
    const std::string wal = nativePath + "-wal";
    const std::string shm = nativePath + "-shm";
    const auto exists = [](const std::string& file) {
        struct stat side {};
        return ::lstat(file.c_str(), &side) == 0;
    };
    const bool hadWal = exists(wal);
    const bool hadShm = exists(shm);
    sqlite3* handle = nullptr;
    const auto close = [&] {
        sqlite3_close(handle);
        handle = nullptr;
        if (hadWal) return;
        struct stat side {};
        if (::lstat(wal.c_str(), &side) == 0) {
            if (!S_ISREG(side.st_mode) || side.st_size != 0) return;  // another program's log
            ::unlink(wal.c_str());
        }
        if (!hadShm) ::unlink(shm.c_str());
    };
    if (sqlite3_open_v2(nativePath.c_str(), &handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        std::string message = handle ? sqlite3_errmsg(handle) : "out of memory";
        close();
        return "cannot be opened: " + message;
    }
    // Another program's write in progress is waited for, not taken as damage.
    sqlite3_busy_timeout(handle, kLockWaitMs);
    // Each page's cells are checked as the page is read, so a damaged page is
    // refused before anything reads past its cells.
    sqlite3_exec(handle, "PRAGMA cell_size_check = ON", nullptr, nullptr, nullptr);
    std::string problem;
    const auto failed = [&](int rc) {
        const int primary = rc & 0xff;
        if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
            return "is damaged (" + std::string(sqlite3_errmsg(handle)) + ")";
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return std::string("is held by another program");
        return "cannot be read: " + std::string(sqlite3_errmsg(handle));
    };
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(handle, "PRAGMA quick_check(1)", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const unsigned char* said = sqlite3_column_text(stmt, 0);
        const std::string verdict = said ? reinterpret_cast<const char*>(said) : "";
        if (verdict != "ok") problem = "is damaged (" + verdict.substr(0, 200) + ")";
    } else if (rc != SQLITE_DONE) {
        problem = failed(rc);
    }
    sqlite3_finalize(stmt);
    stmt = nullptr;
    if (problem.empty()) {
        rc = sqlite3_prepare_v2(handle, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE",
                                -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, table.data(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
            rc = sqlite3_step(stmt);
        }
        if (rc == SQLITE_DONE) {
            problem = "has no " + std::string(table) + " table";
        } else if (rc != SQLITE_ROW) {
            problem = failed(rc);
        }
        sqlite3_finalize(stmt);
        stmt = nullptr;
    }
    if (problem.empty()) {
        // The table's rows themselves, which the check of the file's
        // structure alone does not read.
        const std::string sql = "SELECT COUNT(*) FROM " + QuoteIdentifier(table);
        rc = sqlite3_prepare_v2(handle, sql.c_str(), -1, &stmt, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
        if (rc != SQLITE_ROW) problem = failed(rc);
        sqlite3_finalize(stmt);
    }
    close();
    return problem;
}

// ---------------------------------------------------------------- Statement

Statement::Statement(Connection& connection, std::string_view sql) : connection_(connection) {
    sqlite3* db = connection.Handle();
    t_systemError = 0;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, &tail);
    if (rc != SQLITE_OK) connection.Fail(rc, sql);
    // One statement only: anything after it would run unseen.
    if (tail) {
        const char* end = sql.data() + sql.size();
        for (const char* p = tail; p < end; ++p) {
            if (!std::isspace(static_cast<unsigned char>(*p)) && *p != ';') {
                sqlite3_finalize(stmt_);
                stmt_ = nullptr;
                dberr::Raise(dberr::SyntaxError, "characters found after end of SQL statement");
            }
        }
    }
    if (!stmt_) dberr::Raise(dberr::SyntaxError, "empty statement");
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::Bind(int index, const Variant& value) { BindValue(stmt_, index, value); }

bool Statement::Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // A write left stepping (another program's lock refused it) would keep
    // the connection from every later savepoint: the engine's message is
    // read first, then the statement is reset.
    try {
        connection_.Fail(rc);
    } catch (...) {
        sqlite3_reset(stmt_);
        throw;
    }
}

std::vector<std::string> Statement::ColumnNames() const {
    std::vector<std::string> names;
    const int n = sqlite3_column_count(stmt_);
    names.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) names.emplace_back(sqlite3_column_name(stmt_, i));
    return names;
}

void Statement::Reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

// ------------------------------------------------------ unsynced writes

namespace {

struct UnsyncedBatch {
    bool on = false;
    // Schemas set to write without syncs, with the level they had.
    struct Held {
        std::weak_ptr<Connection> connection;
        std::string schema;
        int level = 1;
    };
    std::vector<Held> held;
    std::vector<std::string> files;
};

UnsyncedBatch& Batch() {
    static UnsyncedBatch batch;
    return batch;
}

bool SyncPath(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    // A file gone since (a temporary one) needs no sync.
    if (fd < 0) return errno == ENOENT;
    const bool ok = ::fsync(fd) == 0;
    const int why = errno;
    ::close(fd);
    errno = why;
    return ok;
}

}  // namespace

void BeginUnsyncedWrites() {
    UnsyncedBatch& batch = Batch();
    batch = UnsyncedBatch{};
    batch.on = true;
}

bool EndUnsyncedWrites() {
    UnsyncedBatch batch = std::move(Batch());
    Batch() = UnsyncedBatch{};
    bool ok = true;
    for (const auto& held : batch.held) {
        const auto connection = held.connection.lock();
        if (!connection || !connection->IsOpen()) continue;
        try {
            const std::string schema = QuoteIdentifier(held.schema);
            connection->Exec("PRAGMA " + schema + ".synchronous = " + std::to_string(held.level));
            // Should the engine refuse, the file would go on without a
            // journal on disk: the batch's end says so.
            Statement st(*connection, "PRAGMA " + schema + ".journal_mode = DELETE");
            const unsigned char* mode = st.Step() ? sqlite3_column_text(st.Get(), 0) : nullptr;
            if (!mode || std::strcmp(reinterpret_cast<const char*>(mode), "delete") != 0) ok = false;
        } catch (const VbError&) {
            // Detached since: nothing to set back.
        }
    }
    std::sort(batch.files.begin(), batch.files.end());
    batch.files.erase(std::unique(batch.files.begin(), batch.files.end()), batch.files.end());
    std::vector<std::string> folders;
    // The first failure's reason is the one the caller reads in errno.
    int firstError = 0;
    const auto sync = [&](const std::string& path, int flags) {
        if (SyncPath(path, flags)) return;
        if (ok) firstError = errno;
        ok = false;
    };
    for (const auto& file : batch.files) {
        sync(file, O_RDONLY);
        const auto slash = file.rfind('/');
        folders.push_back(slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash));
    }
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    for (const auto& folder : folders) sync(folder, O_RDONLY | O_DIRECTORY);
    if (!ok && firstError != 0) errno = firstError;
    return ok;
}

void Connection::HoldSyncs(const std::string& schema, const std::string& nativePath) {
    UnsyncedBatch& batch = Batch();
    if (!batch.on) return;
    int level = 1;
    {
        Statement st(*this, "PRAGMA " + QuoteIdentifier(schema) + ".synchronous");
        if (st.Step()) level = sqlite3_column_int(st.Get(), 0);
    }
    Exec("PRAGMA " + QuoteIdentifier(schema) + ".synchronous = OFF");
    // Nor a journal file made and removed at each transaction: whoever opens
    // a batch remakes its files whole when it is cut short.
    Exec("PRAGMA " + QuoteIdentifier(schema) + ".journal_mode = MEMORY");
    batch.held.push_back({weak_from_this(), schema, level});
    batch.files.push_back(nativePath);
}

// ---------------------------------------------------------------- Connection

std::shared_ptr<Connection> Connection::Open(const std::string& name, const std::string& nativePath, bool create,
                                             bool readOnly) {
    LogEngineErrors();
    if (!create) {
        const std::string reason = NotADatabaseReason(nativePath);
        if (!reason.empty()) {
            throw VbError(dberr::UnrecognizedFormat, "File: " + name + " " + reason + ".");
        }
    }
    if (!readOnly && IsOwnerOnlyFile(nativePath)) {
        // Made owner-only before its first byte, and narrowed when an older
        // copy was not: the engine gives its journals the file's own mode.
        const int fd =
            ::open(nativePath.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | (create ? O_CREAT : 0), kOwnerOnlyMode);
        if (fd >= 0) {
            [[maybe_unused]] const bool narrowed = NarrowIfOwnerOnly(fd, nativePath);
            ::close(fd);
        }
    }
    sqlite3* handle = nullptr;
    const int access = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(nativePath.c_str(), &handle, access | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = handle ? sqlite3_errmsg(handle) : "out of memory";
        sqlite3_close(handle);
        if (rc == SQLITE_CANTOPEN) dberr::Raise(dberr::FileNotFound, name);
        throw VbError(dberr::OperationFailed, "Cannot open " + name + ": " + message);
    }
    std::shared_ptr<Connection> c(new Connection(name, nativePath, handle));
    c->Configure(create && !readOnly, readOnly);
    return c;
}

Connection::~Connection() { Close(); }

sqlite3* Connection::Handle() const {
    if (!db_) dberr::Raise(dberr::ObjectInvalid);
    return db_;
}

void Connection::Configure(bool created, bool readOnly) {
    sqlite3_extended_result_codes(db_, 1);
    // Another program's short save is waited for as long as the check of a
    // season file waits for it.
    sqlite3_busy_timeout(db_, kLockWaitMs);
    // A double-quoted name that matches no column is an error, never the
    // text of the name: a misspelt [FIELD] would otherwise compare as a
    // constant and select every row without a word.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    RegisterJetFunctions(db_);
    sqlite3_set_authorizer(db_, &Connection::NoteSchemaChange, this);
    sqlite3_update_hook(db_, &Connection::OnRowWritten, this);
    sqlite3_rollback_hook(db_, &Connection::OnRolledBack, this);
    // Before the first write: a new file made in a batch of unsynced writes
    // is synced with the batch.
    Exec("PRAGMA synchronous = NORMAL");
    if (!readOnly) HoldSyncs("main", path_);
    if (created) {
        // The header is written at once, so the new file is a database at once.
        Exec("PRAGMA application_id = " + std::to_string(kApplicationId));
        Exec("PRAGMA user_version = 1");
    }
    // A change of journal mode writes to the file.
    if (!readOnly && !Batch().on) Exec("PRAGMA journal_mode = DELETE");
    Exec("PRAGMA foreign_keys = OFF");
    // Renaming a table leaves the stored queries' text alone, as the old engine did.
    Exec("PRAGMA legacy_alter_table = ON");
    RefreshSchema();
    // The files the links reach are attached for writing whatever the main
    // file's mode: from here on nothing at all is written.
    if (readOnly) Exec("PRAGMA query_only = 1");
}

void Connection::Close() {
    if (!db_) return;
    // Closing a recordset unregisters it: work on a copy.
    const auto open = recordsets_;
    for (Recordset* rs : open) rs->Invalidate();
    recordsets_.clear();
    FinishSavepoints();
    FinishVersionStatements();
    ForgetNames();
    sqlite3_close_v2(db_);
    db_ = nullptr;
    attached_.clear();
    sources_.clear();
}

void Connection::Exec(std::string_view sql) {
    Statement st(*this, sql);
    while (st.Step()) {
    }
}

void Connection::Fail(int rc, std::string_view context) const {
    const std::string message = db_ ? sqlite3_errmsg(db_) : "database closed";
    const int primary = rc & 0xff;
    if (primary == SQLITE_INTERRUPT && guard_ != nullptr) {
        if (guard_->Cancelled()) dberr::Raise(dberr::Cancelled);
        if (guard_->Spent()) {
            const QueryLimits& l = guard_->Limits();
            dberr::Raise(dberr::BudgetSpent, "more than " + std::to_string(l.steps) + " steps or " +
                                                 std::to_string(l.time.count()) + " ms");
        }
    }
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY) {
        dberr::Raise(dberr::DuplicateKey, message);
    }
    if (message.rfind("no such table", 0) == 0) dberr::Raise(dberr::TableNotFound, NameAfterColon(message));
    if (message.rfind("no such column", 0) == 0) dberr::Raise(dberr::TooFewParameters, message);
    if (primary == SQLITE_NOTADB) dberr::Raise(dberr::UnrecognizedFormat, name_);
    if (primary == SQLITE_READONLY) dberr::Raise(dberr::ReadOnly);
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        throw VbError(3260, "Couldn't update; currently locked. (" + message + ")");
    }
    if (primary == SQLITE_ERROR && message.find("syntax error") != std::string::npos) {
        dberr::Raise(dberr::SyntaxError, message);
    }
    std::string text = message;
    if (primary == SQLITE_FULL || primary == SQLITE_IOERR) {
        // The file and the system's own words, for a full disk as for a
        // failing one. The engine keeps no error number for a full disk.
        int number = primary == SQLITE_FULL ? ENOSPC : t_systemError;
        if (number == 0 && db_) number = sqlite3_system_errno(db_);
        text += ": " + name_ + ": " + std::strerror(number != 0 ? number : EIO);
    }
    if (!context.empty() && context.size() < 400) text += " (" + std::string(context) + ")";
    throw VbError(dberr::OperationFailed, text);
}

JetNameLookup Connection::Lookup() {
    // The file is looked at once for the names of one statement.
    CheckNames();
    return [this](std::string_view name) {
        JetNameInfo info;
        if (const LinkInfo* link = FindLinkKnown(name)) {
            const std::string schema = LinkSchemaKnown(*link);
            if (schema.empty()) {
                info.kind = JetNameInfo::Kind::BrokenLink;
            } else {
                info.kind = JetNameInfo::Kind::Link;
                info.schema = schema;
                info.source = link->sourceTable;
            }
            return info;
        }
        if (HasTableKnown("main", name, false)) {
            info.kind = JetNameInfo::Kind::Table;
            info.schema = "main";
            info.source = std::string(name);
        } else if (HasTableKnown("temp", name, true) || HasTableKnown("main", name, true)) {
            info.kind = JetNameInfo::Kind::View;
        }
        return info;
    };
}

JetTranslation Connection::Translate(std::string_view jet) { return JetToSqlite(jet, Lookup()); }

long Connection::RunAction(std::string_view jet) { return RunAction(jet, JetNameLookup()); }

long Connection::RunAction(std::string_view jet, const JetNameLookup& first, const std::vector<Variant>& values) {
    JetTranslation t;
    if (first) {
        const JetNameLookup own = Lookup();
        t = JetToSqlite(jet, [&](std::string_view name) {
            JetNameInfo info = first(name);
            return info.kind == JetNameInfo::Kind::Unknown ? own(name) : info;
        });
    } else {
        t = Translate(jet);
    }
    if (!t.intoTable.empty()) {
        if (!values.empty()) throw VbError(3061, "Too few parameters.");
        if (IsLocalTable(t.intoTable) || FindLink(t.intoTable)) {
            throw VbError(3010, "Table '" + t.intoTable + "' already exists.");
        }
        // CREATE TABLE AS would lose the declared types (dates, Yes/No):
        // make the table from the select's columns, then fill it.
        Transaction tx(*this);
        std::string create = "CREATE TABLE " + QuoteIdentifier(t.intoTable) + " (";
        {
            Statement probe(*this, t.sql);
            const int n = sqlite3_column_count(probe.Get());
            for (int i = 0; i < n; ++i) {
                const char* decl = sqlite3_column_decltype(probe.Get(), i);
                std::string declaration = decl ? decl : "";
                int size = 0;
                const DefType type = DefTypeFromDeclaration(declaration, false, size);
                if (type == DefType::Text || type == DefType::Memo) declaration += " COLLATE NOCASE";
                create += (i ? ", " : "") + QuoteIdentifier(sqlite3_column_name(probe.Get(), i)) + " " + declaration;
            }
        }
        create += ")";
        Exec(create);
        Exec("INSERT INTO " + QuoteIdentifier(t.intoTable) + " " + t.sql);
        const long changed = sqlite3_changes(db_);
        tx.Commit();
        return changed;
    }
    Statement st(*this, t.sql);
    for (std::size_t i = 0; i < values.size(); ++i) st.Bind(static_cast<int>(i + 1), values[i]);
    while (st.Step()) {
    }
    return sqlite3_changes(db_);
}

bool Connection::SchemaHoldsTable(std::string_view schema, std::string_view name, bool engineCurrent) {
    const std::string db(schema), table(name);
    if (!engineCurrent) {
        // A statement on the list brings SQLite's copy of the schema up to
        // date with the file, which another connection may have changed.
        Statement fresh(*this, "SELECT 1 FROM " +
                                   (schema == "temp" ? std::string("sqlite_temp_master")
                                                     : QuoteIdentifier(schema) + ".sqlite_master") +
                                   " LIMIT 0");
        fresh.Step();
    }
    const int rc = sqlite3_table_column_metadata(db_, db.c_str(), table.c_str(), nullptr, nullptr, nullptr, nullptr,
                                                 nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    // No such table (or a view) answers as an error of its own.
    if (rc == SQLITE_ERROR) return false;
    Fail(rc, "table " + table);
    return false;
}

namespace {

// SQLite's own tables but sqlite_sequence are not rows of the list.
bool IsEngineName(std::string_view name) { return name.size() >= 7 && EqualNoCase(name.substr(0, 7), "sqlite_"); }

}  // namespace

bool Connection::HasTableUncached(std::string_view schema, std::string_view name, bool viewToo) {
    if (!viewToo && !IsEngineName(name)) {
        if (name.size() >= 2 && name[0] == '_' && name[1] == '_') return false;
        // Once brought up to date, SQLite's copy stays so until another
        // connection changes the file, which drops what was found.
        const std::string db(schema);
        const bool has = SchemaHoldsTable(schema, name, names_.engineCurrent.count(db) != 0);
        names_.engineCurrent.insert(db);
        return has;
    }
    const std::string master = schema == "temp" ? "sqlite_temp_master" : QuoteIdentifier(schema) + ".sqlite_master";
    Statement st(*this, "SELECT 1 FROM " + master + " WHERE type " + (viewToo ? "= 'view'" : "= 'table'") +
                            " AND name = ?1 COLLATE NOCASE AND substr(name, 1, 2) <> '__'");
    st.Bind(1, Variant(name));
    return st.Step();
}

bool Connection::HasTable(std::string_view schema, std::string_view name, bool viewToo) {
    CheckNames();
    return HasTableKnown(schema, name, viewToo);
}

bool Connection::HasTableKnown(std::string_view schema, std::string_view name, bool viewToo) {
    nameKey_.assign(schema);
    nameKey_ += viewToo ? "\x1fv\x1f" : "\x1ft\x1f";
    const std::size_t lowered = nameKey_.size();
    nameKey_ += LowerAscii(name);
    if (const auto it = names_.tables.find(nameKey_); it != names_.tables.end()) return it->second;
    // A table is found by name in the engine's copy of the schema, at a cost
    // that does not grow with the tables: a season's new sites never read
    // the list of all its tables.
    if (!viewToo && !IsEngineName(name)) {
        const bool has = HasTableUncached(schema, name, false);
        names_.tables.emplace(nameKey_, has);
        return has;
    }
    // Views (and the engine's own names) are rows of the list: past a few
    // names it is read once, so a look-up does not scan the schema each time.
    const std::string db(schema);
    auto listed = names_.listed.find(db);
    if (listed == names_.listed.end() && ++names_.unlisted[db] > kNamesBeforeListing) {
        listed = names_.listed.emplace(db, ListNames(schema)).first;
        names_.unsure.erase(db);
    }
    bool fromList = listed != names_.listed.end();
    if (fromList) {
        const auto unsure = names_.unsure.find(db);
        fromList = unsure == names_.unsure.end() || unsure->second.count(nameKey_.substr(lowered)) == 0;
    }
    const bool has =
        fromList ? listed->second.count(nameKey_.substr(schema.size())) > 0 : HasTableUncached(schema, name, viewToo);
    names_.tables.emplace(nameKey_, has);
    return has;
}

std::unordered_set<std::string> Connection::ListNames(std::string_view schema) {
    const std::string master = schema == "temp" ? "sqlite_temp_master" : QuoteIdentifier(schema) + ".sqlite_master";
    Statement st(*this, "SELECT type = 'view', name FROM " + master +
                            " WHERE type IN ('table', 'view') AND substr(name, 1, 2) <> '__'");
    std::unordered_set<std::string> names;
    while (st.Step()) {
        const unsigned char* name = sqlite3_column_text(st.Get(), 1);
        std::string key = sqlite3_column_int(st.Get(), 0) ? "\x1fv\x1f" : "\x1ft\x1f";
        key += LowerAscii(name ? reinterpret_cast<const char*>(name) : "");
        names.insert(std::move(key));
    }
    return names;
}

void Connection::FinishVersionStatements() {
    for (auto& probe : versionStatements_) {
        sqlite3_finalize(probe.schemaVersion);
        sqlite3_finalize(probe.dataVersion);
    }
    versionStatements_.clear();
}

void Connection::ForgetNames() { names_ = NameCache{}; }

int Connection::NoteSchemaChange(void* self, int action, const char* first, const char*, const char* schema,
                                 const char*) {
    auto& notes = static_cast<Connection*>(self)->schemaNotes_;
    switch (action) {
        case SQLITE_CREATE_TABLE:
        case SQLITE_CREATE_TEMP_TABLE:
        case SQLITE_CREATE_VIEW:
        case SQLITE_CREATE_TEMP_VIEW:
        case SQLITE_CREATE_VTABLE:
        case SQLITE_DROP_TABLE:
        case SQLITE_DROP_TEMP_TABLE:
        case SQLITE_DROP_VIEW:
        case SQLITE_DROP_TEMP_VIEW:
        case SQLITE_DROP_VTABLE:
            notes.emplace(std::string(schema ? schema : "") + '\x1f' + LowerAscii(first ? first : ""));
            break;
        case SQLITE_ALTER_TABLE:
            // A rename does not say the new name: the schema is read afresh.
            notes.emplace(std::string(first ? first : "") + '\x1f');
            break;
        default: break;
    }
    return SQLITE_OK;
}

void Connection::TakeOwnSchemaChanges() {
    for (const std::string& note : schemaNotes_) {
        const auto bar = note.find('\x1f');
        const std::string schema = note.substr(0, bar);
        const std::string name = note.substr(bar + 1);
        if (schema.empty() || name.empty()) {
            ForgetNames();
            break;
        }
        names_.tables.erase(schema + "\x1ft\x1f" + name);
        names_.tables.erase(schema + "\x1fv\x1f" + name);
        if (names_.listed.count(schema) != 0) names_.unsure[schema].insert(name);
        if (name.starts_with("__")) {
            names_.linksRead = false;
            names_.links.clear();
        }
    }
    DropSchemaNotes();
}

void Connection::DropSchemaNotes() {
    // A change prepared but not yet run moves the schema later: its names
    // stay noted until it is gone.
    for (sqlite3_stmt* st = sqlite3_next_stmt(db_, nullptr); st != nullptr; st = sqlite3_next_stmt(db_, st)) {
        if (sqlite3_stmt_readonly(st)) continue;
        const char* sql = sqlite3_sql(st);
        while (sql && std::isspace(static_cast<unsigned char>(*sql))) ++sql;
        if (!sql) continue;
        const std::string_view head(sql, std::min<std::size_t>(std::strlen(sql), 6));
        if (EqualNoCase(head.substr(0, 6), "CREATE") || EqualNoCase(head.substr(0, 4), "DROP") ||
            EqualNoCase(head.substr(0, 5), "ALTER")) {
            return;
        }
    }
    schemaNotes_.clear();
}

namespace {
std::int64_t StepVersion(sqlite3_stmt* st, Connection& c, const char* what) {
    if (!st) return -1;
    const int rc = sqlite3_step(st);
    const std::int64_t v = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_reset(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) c.Fail(rc, what);
    return v;
}
}  // namespace

void Connection::CheckNames() {
    if (!db_) dberr::Raise(dberr::ObjectInvalid);
    std::vector<std::string> schemas = {"main", "temp"};
    for (const auto& a : attached_) schemas.push_back(a.second);
    for (const auto& a : sources_) schemas.push_back(a.second);
    bool same = versionStatements_.size() == schemas.size();
    for (std::size_t i = 0; same && i < schemas.size(); ++i) same = versionStatements_[i].schema == schemas[i];
    if (!same) {
        FinishVersionStatements();
        ForgetNames();
        const auto prepare = [&](const std::string& sql) {
            sqlite3_stmt* st = nullptr;
            const int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr);
            if (rc != SQLITE_OK) {
                sqlite3_finalize(st);
                FinishVersionStatements();
                Fail(rc, sql);
            }
            return st;
        };
        for (const std::string& schema : schemas) {
            versionStatements_.push_back({schema, nullptr, nullptr});
            VersionProbe& probe = versionStatements_.back();
            probe.schemaVersion = prepare("PRAGMA " + QuoteIdentifier(schema) + ".schema_version");
            // Only this connection writes its temp schema.
            if (schema != "temp") probe.dataVersion = prepare("PRAGMA " + QuoteIdentifier(schema) + ".data_version");
        }
    }
    // Every commit to a file, by any connection, moves the change counter in
    // its header; read without a lock it answers most statements with one
    // read instead of a read transaction on each attached file. Once this
    // connection has written inside a transaction its own changes are not on
    // disk yet, so the versions are read as before.
    std::vector<std::uint32_t> counters;
    const bool countersRead = sqlite3_txn_state(db_, nullptr) != SQLITE_TXN_WRITE && ReadChangeCounters(counters);
    if (countersRead && !names_.versions.empty() && counters == names_.counters &&
        StepVersion(versionStatements_[1].schemaVersion, *this, "schema_version") == names_.versions[1].first) {
        return;
    }
    std::vector<std::pair<std::int64_t, std::int64_t>> versions;
    versions.reserve(versionStatements_.size());
    for (const auto& probe : versionStatements_) {
        const std::int64_t schemaVersion = StepVersion(probe.schemaVersion, *this, "schema_version");
        versions.emplace_back(schemaVersion, StepVersion(probe.dataVersion, *this, "data_version"));
    }
    if (!names_.versions.empty() && versions != names_.versions) {
        // A file another connection committed to moves its data version;
        // this connection's own changes move only the schema's. Those are
        // taken name by name, so a new site's table does not cost a fresh
        // read of the whole schema and the links.
        bool others = false;
        bool own = false;
        for (std::size_t i = 0; i < versions.size(); ++i) {
            const auto [schemaVersion, dataVersion] = versions[i];
            const auto [schemaWas, dataWas] = names_.versions[i];
            if (dataVersion != dataWas) {
                if (schemaVersion != schemaWas) others = true;
                // The links are rows of the file itself.
                if (i == 0) {
                    names_.linksRead = false;
                    names_.links.clear();
                }
            } else if (schemaVersion > schemaWas) {
                own = true;
            } else if (schemaVersion < schemaWas) {
                others = true;  // a change taken back
            }
        }
        if (others) {
            ForgetNames();
            DropSchemaNotes();
        } else if (own) {
            TakeOwnSchemaChanges();
        }
    }
    names_.versions = std::move(versions);
    // Read before the versions: a commit in between is noticed next time.
    if (countersRead) {
        names_.counters = std::move(counters);
    } else {
        names_.counters.clear();
    }
}

bool Connection::KeptVersions(std::string_view schema, std::int64_t& dataVersion, std::int64_t& schemaVersion) {
    for (const auto& probe : versionStatements_) {
        if (probe.schema != schema || !probe.dataVersion || !probe.schemaVersion) continue;
        dataVersion = StepVersion(probe.dataVersion, *this, "data_version");
        schemaVersion = StepVersion(probe.schemaVersion, *this, "schema_version");
        return true;
    }
    return false;
}

bool Connection::ReadChangeCounters(std::vector<std::uint32_t>& counters) {
    counters.clear();
    counters.reserve(versionStatements_.size());
    for (const auto& probe : versionStatements_) {
        if (probe.schema == "temp") continue;
        std::uint32_t counter = 0;
        if (!ChangeCounter(probe.schema, counter)) return false;
        counters.push_back(counter);
    }
    return true;
}

bool Connection::ChangeCounter(const std::string& schema, std::uint32_t& counter) {
    if (!db_ || schema == "temp") return false;
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db_, schema.c_str(), SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || file == nullptr ||
        file->pMethods == nullptr) {
        return false;
    }
    unsigned char header[28] = {};
    const int rc = file->pMethods->xRead(file, header, sizeof header, 0);
    // An empty file reads as zeros; it counts once something is written.
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) return false;
    // A write-ahead log leaves the counter as it was.
    if (header[18] == 2 || header[19] == 2) return false;
    counter = static_cast<std::uint32_t>(header[24]) << 24 | static_cast<std::uint32_t>(header[25]) << 16 |
              static_cast<std::uint32_t>(header[26]) << 8 | static_cast<std::uint32_t>(header[27]);
    return true;
}

bool Connection::InWriteTransaction() const { return db_ && sqlite3_txn_state(db_, nullptr) == SQLITE_TXN_WRITE; }

bool Connection::IsLocalTable(std::string_view name) {
    if (name.size() >= 2 && name[0] == '_' && name[1] == '_') return false;  // hidden tables
    if (EqualNoCase(name, "sqlite_sequence")) return false;
    return HasTable("main", name, false);
}

bool Connection::IsView(std::string_view name) { return HasTable("temp", name, true); }

std::unique_ptr<LinkInfo> Connection::FindLink(std::string_view name) {
    CheckNames();
    const LinkInfo* link = FindLinkKnown(name);
    return link ? std::make_unique<LinkInfo>(*link) : nullptr;
}

const LinkInfo* Connection::FindLinkKnown(std::string_view name) {
    if (!names_.linksRead) {
        names_.links = ReadLinks();
        names_.linksRead = true;
    }
    for (const auto& link : names_.links) {
        if (EqualNoCase(link.name, name)) return &link;
    }
    return nullptr;
}

std::vector<LinkInfo> Connection::Links() {
    CheckNames();
    if (!names_.linksRead) {
        names_.links = ReadLinks();
        names_.linksRead = true;
    }
    return names_.links;
}

std::vector<LinkInfo> Connection::ReadLinks() {
    std::vector<LinkInfo> out;
    if (!SchemaHoldsTable("main", "__links")) return out;
    Statement st(*this, "SELECT name, source_table, connect FROM main.__links ORDER BY rowid");
    while (st.Step()) {
        LinkInfo l;
        l.name = ReadColumn(st.Get(), 0, DefType::Text).ToText();
        l.sourceTable = ReadColumn(st.Get(), 1, DefType::Text).ToText();
        l.connect = ReadColumn(st.Get(), 2, DefType::Text).ToText();
        std::string file = l.connect;
        const auto at = file.find("DATABASE=");
        file = at == std::string::npos ? std::string() : file.substr(at + 9);
        if (!file.empty() && file.back() == ';') file.pop_back();
        l.sourceFile = file;
        out.push_back(std::move(l));
    }
    return out;
}

void Connection::EnsureHiddenTables() {
    Exec(
        "CREATE TABLE IF NOT EXISTS main.__links (name TEXT PRIMARY KEY COLLATE NOCASE, source_table TEXT, connect TEXT)");
    Exec("CREATE TABLE IF NOT EXISTS main.__queries (name TEXT PRIMARY KEY COLLATE NOCASE, sql TEXT)");
}

void Connection::AddLink(std::string_view name, std::string_view sourceTable, std::string_view sourceFile) {
    EnsureHiddenTables();
    Statement st(*this, "INSERT OR REPLACE INTO main.__links (name, source_table, connect) VALUES (?1, ?2, ?3)");
    st.Bind(1, Variant(name));
    st.Bind(2, Variant(sourceTable));
    st.Bind(3, Variant(";DATABASE=" + std::string(sourceFile) + ";"));
    st.Step();
    ForgetNames();
    RefreshSchema();
}

void Connection::RemoveLink(std::string_view name) {
    if (!FindLink(name)) return;
    Statement st(*this, "DELETE FROM main.__links WHERE name = ?1");
    st.Bind(1, Variant(name));
    st.Step();
    ForgetNames();
    RefreshSchema();
}

void Connection::RenameLink(std::string_view name, std::string_view newName) {
    Statement st(*this, "UPDATE main.__links SET name = ?2 WHERE name = ?1");
    st.Bind(1, Variant(name));
    st.Bind(2, Variant(newName));
    st.Step();
    ForgetNames();
    RefreshSchema();
}

void Connection::CreateQuery(std::string_view name, std::string_view jetSql) {
    // Checked before it is kept: a query that does not translate is refused.
    const JetTranslation t = Translate(jetSql);
    EnsureHiddenTables();
    // The same text again writes nothing, so the file's data stay unchanged.
    bool same = false;
    {
        Statement kept(*this, "SELECT sql FROM main.__queries WHERE name = ?1");
        kept.Bind(1, Variant(name));
        same = kept.Step() && ReadColumn(kept.Get(), 0, DefType::Text).ToText() == jetSql;
    }
    if (!same) {
        Statement st(*this, "INSERT OR REPLACE INTO main.__queries (name, sql) VALUES (?1, ?2)");
        st.Bind(1, Variant(name));
        st.Bind(2, Variant(jetSql));
        st.Step();
    }
    Exec("DROP VIEW IF EXISTS temp." + QuoteIdentifier(name));
    Exec("CREATE TEMP VIEW " + QuoteIdentifier(name) + " AS " + t.sql);
}

std::string Connection::LinkSchema(const LinkInfo& link) {
    CheckNames();
    return LinkSchemaKnown(link);
}

std::string Connection::LinkSchemaKnown(const LinkInfo& link) {
    const std::string native = NativePath(AppFullPath(link.sourceFile));
    for (const auto& [path, schema] : attached_) {
        if (path == native) return HasTableKnown(schema, link.sourceTable, false) ? schema : std::string();
    }
    return {};
}

void Connection::RefreshSchema() {
    if (depth_ > 0) return;  // files cannot be attached inside a transaction
    // Stored queries first: they may use the attached files.
    {
        std::vector<std::string> views;
        Statement st(*this, "SELECT name FROM sqlite_temp_master WHERE type = 'view'");
        while (st.Step()) views.push_back(ReadColumn(st.Get(), 0, DefType::Text).ToText());
        for (const auto& v : views) Exec("DROP VIEW IF EXISTS temp." + QuoteIdentifier(v));
    }
    // The files the links need, each attached once.
    std::vector<std::string> needed;
    for (const auto& link : Links()) {
        const std::string native = NativePath(AppFullPath(link.sourceFile));
        if (std::find(needed.begin(), needed.end(), native) == needed.end()) needed.push_back(native);
    }
    for (auto it = attached_.begin(); it != attached_.end();) {
        if (std::find(needed.begin(), needed.end(), it->first) == needed.end()) {
            Exec("DETACH DATABASE " + QuoteIdentifier(it->second));
            it = attached_.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& native : needed) {
        const bool done =
            std::any_of(attached_.begin(), attached_.end(), [&](const auto& a) { return a.first == native; });
        if (done) continue;
        // A missing file, or one that is not a database, leaves its links broken.
        if (!NotADatabaseReason(native).empty()) continue;
        std::string schema;
        for (int n = 1; n <= 10 && schema.empty(); ++n) {
            const std::string candidate = "lnk" + std::to_string(n);
            if (std::none_of(attached_.begin(), attached_.end(),
                             [&](const auto& a) { return a.second == candidate; })) {
                schema = candidate;
            }
        }
        if (schema.empty()) {
            TraceLine("Database: " + name_ + ": too many linked files; " + native + " is not attached");
            continue;
        }
        sqlite3_stmt* st = nullptr;
        const std::string sql = "ATTACH DATABASE ?1 AS " + QuoteIdentifier(schema);
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, native.c_str(), -1, SQLITE_TRANSIENT);
            const int rc = sqlite3_step(st);
            if (rc == SQLITE_DONE) attached_.emplace_back(native, schema);
        }
        sqlite3_finalize(st);
        if (!attached_.empty() && attached_.back().second == schema) HoldSyncs(schema, native);
    }
    // The stored queries again.
    if (!SchemaHoldsTable("main", "__queries")) return;
    std::vector<std::pair<std::string, std::string>> queries;
    {
        Statement st(*this, "SELECT name, sql FROM main.__queries");
        while (st.Step()) {
            queries.emplace_back(ReadColumn(st.Get(), 0, DefType::Text).ToText(),
                                 ReadColumn(st.Get(), 1, DefType::Text).ToText());
        }
    }
    for (const auto& [name, sql] : queries) {
        try {
            const JetTranslation t = Translate(sql);
            Exec("CREATE TEMP VIEW " + QuoteIdentifier(name) + " AS " + t.sql);
        } catch (const VbError& e) {
            TraceLine("Database: " + name_ + ": query " + name + " not made: " + e.what());
        }
    }
}

std::string Connection::AttachSource(const std::string& nativePath) {
    if (nativePath == path_) return "main";
    for (const auto& [path, schema] : sources_) {
        if (path == nativePath) return schema;
    }
    if (depth_ > 0)
        throw VbError(dberr::OperationFailed, "A file cannot be attached inside a transaction: " + nativePath);
    const std::string reason = NotADatabaseReason(nativePath);
    if (!reason.empty()) throw VbError(dberr::UnrecognizedFormat, "File: " + nativePath + " " + reason + ".");
    std::string schema;
    for (int n = 1; schema.empty(); ++n) {
        const std::string candidate = "src" + std::to_string(n);
        if (std::none_of(sources_.begin(), sources_.end(), [&](const auto& a) { return a.second == candidate; })) {
            schema = candidate;
        }
    }
    Statement st(*this, "ATTACH DATABASE ?1 AS " + QuoteIdentifier(schema));
    st.Bind(1, Variant(nativePath));
    st.Step();
    sources_.emplace_back(nativePath, schema);
    return schema;
}

void Connection::DetachSource(std::string_view schema) {
    const auto it = std::find_if(sources_.begin(), sources_.end(), [&](const auto& a) { return a.second == schema; });
    if (it == sources_.end() || !db_) return;
    Exec("DETACH DATABASE " + QuoteIdentifier(schema));
    sources_.erase(it);
}

std::vector<std::string> Connection::TableColumns(std::string_view schema, std::string_view table) {
    std::vector<std::string> columns;
    // Tables only, in one statement: an export reads the columns of every
    // site's table.
    const std::string master = schema == "temp" ? "sqlite_temp_master" : QuoteIdentifier(schema) + ".sqlite_master";
    Statement st(*this, "SELECT name FROM pragma_table_info(?1, ?2) WHERE EXISTS (SELECT 1 FROM " + master +
                            " WHERE type = 'table' AND name = ?1 COLLATE NOCASE AND substr(name, 1, 2) <> '__')");
    st.Bind(1, Variant(table));
    st.Bind(2, Variant(schema));
    while (st.Step()) columns.push_back(ReadColumn(st.Get(), 0, DefType::Text).ToText());
    return columns;
}

Connection::Stamp Connection::ChangeStamp() {
    Stamp stamp;
    std::vector<std::pair<std::string, std::string>> schemas;
    {
        Statement list(*this, "SELECT name, file FROM pragma_database_list ORDER BY seq");
        while (list.Step()) {
            schemas.emplace_back(ReadColumn(list.Get(), 0, DefType::Text).ToText(),
                                 ReadColumn(list.Get(), 1, DefType::Text).ToText());
        }
    }
    for (const auto& [schema, file] : schemas) {
        Statement st(*this, "PRAGMA " + QuoteIdentifier(schema) + ".data_version");
        stamp.versions.emplace_back(file, st.Step() ? sqlite3_column_int64(st.Get(), 0) : -1);
    }
    stamp.changes = sqlite3_total_changes64(Handle());
    return stamp;
}

void Connection::RunKept(sqlite3_stmt*& kept, const std::string& sql) {
    sqlite3* db = Handle();
    t_systemError = 0;
    if (!kept) {
        const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &kept, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(kept);
            kept = nullptr;
            Fail(rc, sql);
        }
    }
    const int rc = sqlite3_step(kept);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        // The engine's message is read before the reset; the statement is
        // left ready for the next run either way.
        try {
            Fail(rc);
        } catch (...) {
            sqlite3_reset(kept);
            throw;
        }
    }
    sqlite3_reset(kept);
}

void Connection::FinishSavepoints() {
    for (KeptSavepoint& kept : savepoints_) {
        sqlite3_finalize(kept.begin);
        sqlite3_finalize(kept.release);
    }
    savepoints_.clear();
}

void Connection::Begin() {
    const bool outside = depth_ == 0 && db_ && sqlite3_get_autocommit(db_) != 0;
    if (savepoints_.size() <= static_cast<std::size_t>(depth_))
        savepoints_.resize(static_cast<std::size_t>(depth_) + 1);
    RunKept(savepoints_[static_cast<std::size_t>(depth_)].begin, "SAVEPOINT tv" + std::to_string(depth_ + 1));
    if (depth_ == 0) ownsTransaction_ = outside;
    ++depth_;
}

void Connection::Commit() {
    if (depth_ == 0) return;
    if (savepoints_.size() < static_cast<std::size_t>(depth_)) savepoints_.resize(static_cast<std::size_t>(depth_));
    RunKept(savepoints_[static_cast<std::size_t>(depth_) - 1].release, "RELEASE tv" + std::to_string(depth_));
    --depth_;
}

namespace {

void AppendFolded(std::string& key, std::string_view text) {
    for (const char c : text) key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

}  // namespace

void Connection::OnRowWritten(void* self, int, const char* schema, const char* table, long long) {
    auto& c = *static_cast<Connection*>(self);
    // One key buffer for every row: no allocation once the table is known.
    c.writeKey_.clear();
    AppendFolded(c.writeKey_, schema);
    c.writeKey_ += '.';
    AppendFolded(c.writeKey_, table);
    ++c.tableWrites_[c.writeKey_];
    ++c.rowsSeen_;
}

std::int64_t Connection::UnseenWrites() const {
    return db_ ? sqlite3_total_changes64(db_) - static_cast<std::int64_t>(rowsSeen_) : 0;
}

void Connection::OnRolledBack(void* self) { ++static_cast<Connection*>(self)->rollbacks_; }

std::string Connection::TableKey(std::string_view schema, std::string_view table) {
    std::string key;
    AppendFolded(key, schema);
    key += '.';
    AppendFolded(key, table);
    return key;
}

std::uint64_t Connection::TableWrites(const std::string& key) const {
    const auto it = tableWrites_.find(key);
    return it == tableWrites_.end() ? 0 : it->second;
}

void Connection::Rollback() {
    // A savepoint rolled back to ends no transaction: the engine's hook does
    // not see it.
    ++rollbacks_;
    if (depth_ == 0 || !db_) return;
    const std::string sp = "tv" + std::to_string(depth_);
    --depth_;
    // The whole transaction is taken back with ROLLBACK: releasing the
    // outermost savepoint is a commit, which another program's lock can
    // refuse as it refused the commit before, and the transaction would stay
    // open under a depth of 0, every later commit only nested inside it.
    if (depth_ == 0 && ownsTransaction_) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
        sqlite3_exec(db_, ("ROLLBACK TO " + sp + "; RELEASE " + sp).c_str(), nullptr, nullptr, nullptr);
    }
    // Links written inside the transaction are gone again.
    ForgetNames();
}

void Connection::Register(Recordset* rs) { recordsets_.push_back(rs); }
void Connection::Unregister(Recordset* rs) {
    recordsets_.erase(std::remove(recordsets_.begin(), recordsets_.end(), rs), recordsets_.end());
}

// ---------------------------------------------------------------- QueryGuard

namespace {
// The engine's steps between two looks at the budget, and the looks
// between two questions whether to go on (about a tenth of a second's work).
constexpr int kStepsPerCall = 1000;
constexpr std::int64_t kCallsPerQuestion = 100;
}  // namespace

QueryGuard::QueryGuard(Connection& connection, QueryLimits limits)
    : connection_(connection), limits_(std::move(limits)) {
    if (connection_.guard_ != nullptr) throw VbError(dberr::OperationFailed, "A query guard stands already");
    sqlite3* db = connection_.Handle();
    previousLength_ = sqlite3_limit(db, SQLITE_LIMIT_LENGTH, limits_.maxLength);
    deadline_ = std::chrono::steady_clock::now() + limits_.time;
    sqlite3_progress_handler(db, kStepsPerCall, &QueryGuard::OnProgress, this);
    connection_.guard_ = this;
}

QueryGuard::~QueryGuard() {
    connection_.guard_ = nullptr;
    if (sqlite3* db = connection_.db_) {
        sqlite3_progress_handler(db, 0, nullptr, nullptr);
        sqlite3_limit(db, SQLITE_LIMIT_LENGTH, previousLength_);
    }
}

int QueryGuard::OnProgress(void* self) {
    auto* guard = static_cast<QueryGuard*>(self);
    ++guard->calls_;
    const auto now = std::chrono::steady_clock::now();
    if (guard->calls_ * kStepsPerCall > guard->limits_.steps || now > guard->deadline_) {
        guard->spent_ = true;
        return 1;
    }
    if (guard->limits_.keepGoing && guard->calls_ % kCallsPerQuestion == 0) {
        bool go = false;
        try {
            go = guard->limits_.keepGoing();
        } catch (...) {
            // A question that fails stops the query, as a Cancel would.
        }
        // The time the question took (the windows' repainting) is not the query's.
        guard->deadline_ += std::chrono::steady_clock::now() - now;
        if (!go) {
            guard->cancelled_ = true;
            return 1;
        }
    }
    return 0;
}

Transaction::~Transaction() {
    if (!done_) c_.Rollback();
}

std::string EngineVersion() { return std::string("SQLite ") + sqlite3_libversion(); }

}  // namespace terva::db
