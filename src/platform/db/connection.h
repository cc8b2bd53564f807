#pragma once
// One open database file: an SQLite connection with the program's pragmas,
// the Jet functions, its links to tables of other files (attached under
// lnk1, lnk2, ...) and its stored queries (temporary views).
//
// Links and stored queries live in two hidden tables of the file itself,
// __links(name, source_table, connect) and __queries(name, sql), so they
// survive closing and reopening it.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/vb/variant.h"
#include "platform/db/jet_sql.h"

struct sqlite3;
struct sqlite3_stmt;

namespace terva::db {

class Recordset;
class Connection;

// How long a database file that another program holds (its save in
// progress) is waited for before the work on it fails, in milliseconds.
constexpr int kLockWaitMs = 5000;

// The reason a file cannot be opened as a database ("" when it can): an
// empty file, an old Jet (Access) file or some other file.
std::string NotADatabaseReason(const std::string& nativePath);

// Why the file cannot be read as a database that holds the table ("" when it
// can), in words that follow the file's name: not there, no database, damaged
// (the engine's quick check finds the fault) or without the table. Opened
// read-only by a connection of its own: nothing is written, nothing attached.
std::string DatabaseReadProblem(const std::string& nativePath, std::string_view table);

// A prepared statement, finalised when it goes.
class Statement {
public:
    Statement(Connection& connection, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void Bind(int index, const Variant& value);
    // One step: true while a row is there; failures raise.
    bool Step();
    void Reset();
    // The names of the statement's result columns, in order.
    std::vector<std::string> ColumnNames() const;
    sqlite3_stmt* Get() const { return stmt_; }

private:
    Connection& connection_;
    sqlite3_stmt* stmt_ = nullptr;
};

struct LinkInfo {
    std::string name;
    std::string sourceTable;
    std::string connect;  // ";DATABASE=<file as given>;"
    std::string sourceFile;
};

// A batch of writes held from the disk, for a batch that is made whole by
// other means (the starting set has its mark, a tool its work folder): from
// BeginUnsyncedWrites to EndUnsyncedWrites every database opened or linked
// writes without syncs, its journal still keeping each transaction whole
// against a killed program, and the end syncs every file written, and its
// folder, once. Connections still open at the end sync as before again.
void BeginUnsyncedWrites();
// False when a file could not be synced.
bool EndUnsyncedWrites();

// Bounds on the statements run while a QueryGuard stands, for text a user
// typed (a batch's condition): a budget of the engine's steps and of time
// (what the question below takes not counted), a cap on any text or blob a
// statement makes, and a question put now and then whether to go on (a
// Cancel button). The budgets are many times what a statement of a season
// of thousands of sites takes.
struct QueryLimits {
    std::int64_t steps = 50'000'000;
    std::chrono::milliseconds time{1500};
    int maxLength = 4 * 1024 * 1024;
    std::function<bool()> keepGoing;
};

class QueryGuard;

class Connection : public std::enable_shared_from_this<Connection> {
public:
    // Opens an existing file (create = false) or makes a new one. The file
    // must be an SQLite database; nothing is written to one that is not.
    // Opened read-only, nothing can be written through the connection, to
    // the file or to the files its links reach; it is not refreshed.
    static std::shared_ptr<Connection> Open(const std::string& name, const std::string& nativePath, bool create,
                                            bool readOnly = false);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The name the program knows it by (full path as resolved) and the
    // native path opened.
    const std::string& Name() const { return name_; }
    const std::string& NativeFile() const { return path_; }
    bool IsOpen() const { return db_ != nullptr; }
    sqlite3* Handle() const;

    // Closes the file and every recordset on it.
    void Close();

    // Runs SQLite text as it stands (the layer's own statements).
    void Exec(std::string_view sql);
    // Translates Jet SQL for this file (links, stored queries).
    JetTranslation Translate(std::string_view jet);
    JetNameLookup Lookup();
    // Runs a translated action query (SELECT ... INTO included); answers the
    // number of rows changed.
    long RunAction(std::string_view jet);
    // The same, where the names the lookup knows stand for what it gives
    // (tables of an attached source); other names are the file's own. The
    // values are bound to the query's "?" in order (not with INTO).
    long RunAction(std::string_view jet, const JetNameLookup& first, const std::vector<Variant>& values = {});

    // Raises the data engine's error for an SQLite result code.
    [[noreturn]] void Fail(int rc, std::string_view context = {}) const;

    // Tables, links and stored queries.
    bool IsLocalTable(std::string_view name);
    bool IsView(std::string_view name);
    // The link of that name; nullptr when there is none.
    std::unique_ptr<LinkInfo> FindLink(std::string_view name);
    std::vector<LinkInfo> Links();
    void AddLink(std::string_view name, std::string_view sourceTable, std::string_view sourceFile);
    void RemoveLink(std::string_view name);
    void RenameLink(std::string_view name, std::string_view newName);
    void CreateQuery(std::string_view name, std::string_view jetSql);
    // Attaches the links' files again and rebuilds the stored queries.
    void RefreshSchema();
    // The schema under which the link's table is reached, "" when broken.
    std::string LinkSchema(const LinkInfo& link);

    // Another file attached for a run of copies from its tables: none of the
    // links, nothing written to this file, attached until DetachSource or
    // Close. Answers its schema ("main" for this file itself). Not inside a
    // transaction.
    std::string AttachSource(const std::string& nativePath);
    void DetachSource(std::string_view schema);
    bool HasTableIn(std::string_view schema, std::string_view name) { return HasTable(schema, name, false); }
    // The columns of a table of a schema, in order; none when it is not there.
    std::vector<std::string> TableColumns(std::string_view schema, std::string_view table);
    // Differs after any change to the data of the file or of the files its
    // links reach, by this connection or another one.
    struct Stamp {
        // Each attached file and its version, which other connections' commits move.
        std::vector<std::pair<std::string, std::int64_t>> versions;
        std::int64_t changes = -1;  // rows this connection changed
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    Stamp ChangeStamp();

    // Rows written to a table of a schema through this connection since it
    // opened: every row inserted, updated or deleted, rolled back or not.
    // Names without regard to case.
    std::uint64_t TableWrites(std::string_view schema, std::string_view table) const {
        return TableWrites(TableKey(schema, table));
    }
    // The same by the table's key, made once for many looks.
    static std::string TableKey(std::string_view schema, std::string_view table);
    std::uint64_t TableWrites(const std::string& key) const;
    // The count itself, which stays where it is while the connection is
    // open, for a reader that looks at it often.
    const std::uint64_t& TableWritesCount(const std::string& key) { return tableWrites_[key]; }
    // Rows changed that no table's count saw: a DELETE of a whole table
    // empties it at once, unseen row by row. Moves when one ran.
    std::int64_t UnseenWrites() const;
    // Transactions and savepoints rolled back since it opened.
    std::uint64_t Rollbacks() const { return rollbacks_; }
    // A schema's data_version and schema_version through the statements the
    // connection keeps for its name checks; false for a schema it keeps none for.
    bool KeptVersions(std::string_view schema, std::int64_t& dataVersion, std::int64_t& schemaVersion);
    // The change counter in a schema's file header, read without a lock:
    // every commit to the file, by any connection, moves it. False for the
    // temp schema, a file in write-ahead mode or a failed read.
    bool ChangeCounter(const std::string& schema, std::uint32_t& counter);
    // Written inside the open transaction: its changes are not in the
    // header's counter yet.
    bool InWriteTransaction() const;

    // Nested transactions (savepoints).
    void Begin();
    void Commit();
    void Rollback();
    int TransactionDepth() const { return depth_; }

    // Recordsets register so that closing the file closes them.
    void Register(Recordset* rs);
    void Unregister(Recordset* rs);

private:
    friend class QueryGuard;
    Connection(std::string name, std::string path, sqlite3* db)
        : name_(std::move(name)), path_(std::move(path)), db_(db) {}
    void Configure(bool created, bool readOnly);
    // Within a batch of unsynced writes: the schema writes without syncs.
    void HoldSyncs(const std::string& schema, const std::string& nativePath);
    void EnsureHiddenTables();
    bool HasTable(std::string_view schema, std::string_view name, bool viewToo);
    bool HasTableUncached(std::string_view schema, std::string_view name, bool viewToo);
    // A table of the schema, hidden ones too, found by name in the schema
    // SQLite holds: no scan of the file's list, which has a table a site.
    // engineCurrent: SQLite's copy of the schema is known to be up to date.
    bool SchemaHoldsTable(std::string_view schema, std::string_view name, bool engineCurrent = false);
    // The same from what CheckNames last found, the file not looked at again.
    bool HasTableKnown(std::string_view schema, std::string_view name, bool viewToo);
    // Every table and view of the schema, as HasTableKnown keys them after
    // the schema's name.
    std::unordered_set<std::string> ListNames(std::string_view schema);
    static constexpr int kNamesBeforeListing = 8;
    const LinkInfo* FindLinkKnown(std::string_view name);
    std::string LinkSchemaKnown(const LinkInfo& link);
    std::vector<LinkInfo> ReadLinks();
    // What the file's schema and links were found to be, kept while no other
    // connection commits to an attached file (its data version moves) and
    // brought up to date with this connection's own changes of the schema,
    // name by name; this connection's own link changes drop it.
    void CheckNames();
    // The change counter of each attached file's header, in the order of
    // versionStatements_; false when one cannot be read or does not count.
    bool ReadChangeCounters(std::vector<std::uint32_t>& counters);
    void ForgetNames();
    void FinishVersionStatements();
    // The engine's authorizer: notes each table or view a statement being
    // prepared makes, drops or alters.
    static int NoteSchemaChange(void* self, int action, const char* first, const char* second, const char* schema,
                                const char* trigger);
    // The names noted are looked up again; the rest stay as found.
    void TakeOwnSchemaChanges();
    void DropSchemaNotes();

    struct NameCache {
        // Each attached schema's schema version and data version.
        std::vector<std::pair<std::int64_t, std::int64_t>> versions;
        // The files' change counters when the versions were last read.
        std::vector<std::uint32_t> counters;
        bool linksRead = false;
        std::vector<LinkInfo> links;
        std::unordered_map<std::string, bool> tables;
        // By schema: the names looked for one by one, the lists read, and
        // the names this connection changed since its list was read.
        std::unordered_map<std::string, int> unlisted;
        std::unordered_map<std::string, std::unordered_set<std::string>> listed;
        std::unordered_map<std::string, std::unordered_set<std::string>> unsure;
        // The schemas SQLite's copy was brought up to date for.
        std::unordered_set<std::string> engineCurrent;
    };
    NameCache names_;
    // "<schema>\x1f<name in lower case>"; no name when the whole schema must be read again.
    std::unordered_set<std::string> schemaNotes_;
    struct VersionProbe {
        std::string schema;
        sqlite3_stmt* schemaVersion = nullptr;
        sqlite3_stmt* dataVersion = nullptr;  // none for temp
    };
    std::vector<VersionProbe> versionStatements_;
    std::string nameKey_;

    std::string name_;
    std::string path_;
    sqlite3* db_ = nullptr;
    int depth_ = 0;
    // The outermost savepoint began the file's transaction (none was open).
    bool ownsTransaction_ = false;
    std::vector<Recordset*> recordsets_;
    // The SAVEPOINT and RELEASE statements of each depth, prepared once for
    // the connection: a posting begins and ends two transactions a site.
    // Reset after each run, so none holds the file; finalized before it closes.
    struct KeptSavepoint {
        sqlite3_stmt* begin = nullptr;
        sqlite3_stmt* release = nullptr;
    };
    std::vector<KeptSavepoint> savepoints_;
    void RunKept(sqlite3_stmt*& kept, const std::string& sql);
    void FinishSavepoints();
    // Attached files: native path and schema name.
    std::vector<std::pair<std::string, std::string>> attached_;
    // Sources attached for copies: native path and schema name.
    std::vector<std::pair<std::string, std::string>> sources_;
    QueryGuard* guard_ = nullptr;
    static void OnRowWritten(void* self, int op, const char* schema, const char* table, long long rowid);
    static void OnRolledBack(void* self);
    // By "schema.table", folded.
    std::unordered_map<std::string, std::uint64_t> tableWrites_;
    std::string writeKey_;
    std::uint64_t rowsSeen_ = 0;
    std::uint64_t rollbacks_ = 0;
};

// While it stands, the connection's statements run within the limits; one
// that goes past its budget, or is told to stop, fails with BudgetSpent or
// Cancelled. Guards do not nest: an inner one is refused.
class QueryGuard {
public:
    QueryGuard(Connection& connection, QueryLimits limits);
    ~QueryGuard();
    QueryGuard(const QueryGuard&) = delete;
    QueryGuard& operator=(const QueryGuard&) = delete;
    bool Spent() const { return spent_; }
    bool Cancelled() const { return cancelled_; }
    const QueryLimits& Limits() const { return limits_; }

private:
    static int OnProgress(void* self);
    Connection& connection_;
    QueryLimits limits_;
    std::chrono::steady_clock::time_point deadline_;
    std::int64_t calls_ = 0;
    int previousLength_ = 0;
    bool spent_ = false;
    bool cancelled_ = false;
};

// A transaction that rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Connection& c) : c_(c) { c_.Begin(); }
    ~Transaction();
    void Commit() {
        c_.Commit();
        done_ = true;
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Connection& c_;
    bool done_ = false;
};

// "SQLite " + the library version.
std::string EngineVersion();

}  // namespace terva::db
