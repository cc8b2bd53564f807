#pragma once
// The database routines the program calls: databases kept open by file name,
// recordsets, action queries, domain functions and SQL helpers. Every routine
// catches its own errors, reports them (the procedure's name and what it
// worked on, never the module's), and answers False,
// 0, Null or "".
//
// SQL passed in is the Jet SQL the program has always written; it is
// translated for SQLite at this boundary. Values from outside belong in SQL
// only through SQLText (a quoted literal) or as bound values.
#include <memory>
#include <string>
#include <string_view>

#include "base/vb/variant.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

namespace terva {

using Database = std::shared_ptr<db::Connection>;
using RecordsetPtr = std::shared_ptr<db::Recordset>;

// The module's error and trace routines.
// show false keeps the box for a caller that says the failure in its own.
bool QuillonErrorReport(std::string_view procedure, bool show = true);
void QuillonTrace(std::string_view text, int lineType, int section = 0);
// "SQLite " + the library version.
std::string DbEngineVersion();

// The registry of open databases. Names are resolved against the program
// folder and compared without regard to case.
bool OpenDatabase(std::string_view file, Database& db, bool show = true);
bool DatabaseOpen(std::string_view file);
bool CloseDatabase(std::string_view file);
void CloseDatabaseDB(Database& db);
bool CloseAllDatabases();
void CheckLockFile(std::string_view file, std::string_view caller);
// How an in-place compaction ended; a name without the extension "MDB" is
// left alone.
enum class CompactOutcome { Compacted, LeftAlone, Busy, Refused, Failed };
// Compacts the database file itself, under the engine's own lock; says
// nothing. Busy: another connection held the file; Refused: a link or no
// plain file. why says it when the file was not compacted.
CompactOutcome CompactInPlace(std::string_view file, std::string& why);
// As CompactInPlace, asking first when ask is not 0; a file not compacted
// is said in one box. True when compacted or left alone.
bool CompactDatabase(std::string_view file, int ask);
bool IsMDBFile(std::string_view name);
// Makes a new database file (it must not exist) and keeps it open. A
// creation that fails leaves no file.
bool CreateDatabaseFile(std::string_view file, Database& db, bool show = true);
// Removes a database file (a native path, closed) with what the engine
// keeps beside it; for files a routine has just made and could not finish.
void RemoveDatabaseFile(const std::string& native);

bool OpenRecordset(std::string_view file, std::string_view sql, int type, long& count, RecordsetPtr& rs);
bool OpenRecordsetDB(const Database& db, std::string_view sql, int type, long& count, RecordsetPtr& rs);
// A query on a file opened for reading only, on a connection of its own that
// the query's rows keep: nothing it runs can write to the file or to the
// files its links reach. With limits it runs within them. The first form
// raises its errors to the caller; the second reports them as OpenRecordset.
RecordsetPtr OpenReadOnlyQuery(std::string_view file, std::string_view sql, const db::QueryLimits* limits = nullptr);
bool OpenRecordsetReadOnly(std::string_view file, std::string_view sql, long& count, RecordsetPtr& rs);
bool DoActionQuery(std::string_view sql, std::string_view file, std::string_view question = {});
bool DoActionQueryDB(std::string_view sql, const Database& db, std::string_view question = {});

long DCount(std::string_view file, std::string_view field, std::string_view table, std::string_view criteria = {});
double DMax(std::string_view file, std::string_view field, std::string_view table, std::string_view criteria = {});
Variant DLookUp(std::string_view file, std::string_view field, std::string_view table, std::string_view criteria = {});
bool NumberExists(std::string_view file, std::string_view table, std::string_view field, double number);
long NextID(std::string_view field, std::string_view table, std::string_view file, long start);

// A value as an SQL literal that reads back exactly: "Null", or '...' with
// every ' doubled.
std::string SQLText(const Variant& value);
// User text to match literally inside a LIKE pattern: the wildcards * ? #
// and [ each become a one-character class ("5*" gives "5[*]"). The pattern
// is then made a literal with SQLText: "Name Like " + SQLText("*" + LikeText(name) + "*").
std::string LikeText(std::string_view text);
std::string PluralS(long count);

// Creates or replaces a stored query of the file.
bool CreateQuery(std::string_view file, std::string_view name, std::string_view sql);

// The description of the last error the layer reported.
const std::string& LastDatabaseError();
void SetLastDatabaseError(std::string text);

// A table view bound to a record source: existing rows can be edited and
// are written back; rows cannot be added or deleted.
class BoundTable {
public:
    std::string recordSource;
    // An emptied cell is refused with a message, for a table whose rows are
    // found by every field (an equation by its serial and soil type).
    bool emptyRefused = false;

    bool Bind(const Database& db);
    bool IsBound() const { return rs_ && rs_->IsOpen(); }
    long RowCount() const;
    int ColumnCount() const;
    std::string ColumnName(int column) const;
    Variant Value(long row, int column) const;
    // False after a report when the value cannot be stored.
    bool SetValue(long row, int column, const Variant& value);
    bool HasCurrentRow() const;
    // The program deletes a row the user chose (the user cannot); the rows
    // after it move up. False after a report.
    bool DeleteRow(long row);
    bool AllowAddNew() const { return false; }
    bool AllowDelete() const { return false; }

private:
    RecordsetPtr rs_;
};

// Binds the table view to the file (a full path); a failure shows
// "OpenDataControl: " + file and answers False.
bool OpenDataControl(BoundTable& ctl, std::string_view file);

}  // namespace terva
