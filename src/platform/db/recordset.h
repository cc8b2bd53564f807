#pragma once
// A recordset as the program's code uses one: the rows of a query read at
// once (no lasting locks), a current record with EOF and BOF, moves, finds,
// bookmarks, and Edit/AddNew/Update/Delete written back to the base table
// of each field, through joins, aliases and links.
//
// Errors are raised (VbError) with the data engine's numbers: 3021 no
// current record, 3020 Update without Edit or AddNew, 3027 read-only, 3265
// unknown field, 3159 a bookmark of another recordset, 3420 a closed one.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/vb/variant.h"
#include "platform/db/db_value.h"

namespace terva::db {

class Connection;
class Recordset;
class Statement;

// Recordset types.
enum RecordsetType : int { dbOpenTable = 1, dbOpenDynaset = 2, dbOpenSnapshot = 4, dbOpenForwardOnly = 8 };
// Edit modes.
enum EditModeValue : int { dbEditNone = 0, dbEditInProgress = 1, dbEditAdd = 2 };

struct Bookmark {
    std::uint64_t owner = 0;
    std::uint64_t key = 0;
    friend bool operator==(const Bookmark& a, const Bookmark& b) { return a.owner == b.owner && a.key == b.key; }
};

class Field {
public:
    Field(Recordset& rs, int index) : rs_(&rs), index_(index) {}
    std::string Name() const;
    // The data engine's type code (dbText = 10, dbLong = 4, ...).
    int Type() const;
    int Size() const;
    Variant Value() const;
    void SetValue(const Variant& value);
    Field& operator=(const Variant& value) {
        SetValue(value);
        return *this;
    }

private:
    Recordset* rs_;
    int index_;
};

class Recordset {
public:
    // Runs the Jet SQL on the connection and reads its rows.
    static std::shared_ptr<Recordset> Open(const std::shared_ptr<Connection>& connection, std::string_view sql,
                                           int type = dbOpenDynaset);
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    const std::string& SQL() const { return sql_; }
    bool IsOpen() const { return open_; }
    bool Updatable() const { return !readOnly_; }
    void Close();
    // Called by the connection when the file closes.
    void Invalidate();

    long RecordCount() const;
    bool Eof() const;
    bool Bof() const;
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    long AbsolutePosition() const;
    void SetAbsolutePosition(long position);

    // Criteria are Jet expressions over the fields ("SITE=12").
    void FindFirst(std::string_view criteria);
    void FindNext(std::string_view criteria);
    void FindLast(std::string_view criteria);
    void FindPrevious(std::string_view criteria);
    bool NoMatch() const { return noMatch_; }

    Bookmark GetBookmark() const;
    void SetBookmark(const Bookmark& bookmark);
    bool Bookmarkable() const { return true; }
    Bookmark LastModified() const;

    void Edit();
    void AddNew();
    void Update();
    // Update, unless the edit would leave the file as it is: each field set
    // holds already what the write would store, of a kind the row tells the
    // file's storage of exactly (a number in a column of a number type, or
    // Null), and the rows still hold what the file holds. Then nothing is
    // written (RowsWritten() is 0) and the edit ends as Update ends it.
    // Answers whether it wrote.
    bool UpdateChanged();
    void CancelUpdate();
    int EditMode() const { return editMode_; }
    void Delete();
    void Requery();
    // Rows the last Update wrote: 0 when the edited row is gone from its table.
    long RowsWritten() const { return rowsWritten_; }
    // Moves with every change of the rows held (a read, a write, an
    // addition, a deletion) and is never another recordset's: equal stamps
    // hold equal rows.
    std::uint64_t RowsStamp() const { return rowsStamp_; }
    // Whether the rows still hold what the base tables hold: since the read
    // nothing wrote to those tables but this recordset's own edits, through
    // this connection or another, nothing was rolled back and no schema
    // changed. Only an updatable recordset can say so.
    bool StillCurrent();
    // The same for the columns read from one base table alone: the other
    // tables' files may have moved, and a table emptied at once elsewhere
    // (which no table's count sees) leaves them current unless it is this
    // one and rows of it are held. The table as the query names it (or
    // its own name in a linked file); false for a table it does not read.
    bool TableStillCurrent(std::string_view table);

    int FieldCount() const;
    Field Fields(int index);
    Field Fields(std::string_view name);
    // -1 when there is no such field.
    int FieldIndex(std::string_view name) const;

    std::string FieldName(int index) const;
    int FieldType(int index) const;
    int FieldSize(int index) const;
    Variant Value(int index) const;
    // The same without a copy, good until the recordset next changes.
    const Variant& ValueRef(int index) const;
    // The current record's FieldCount() fields as stored, checked once for a
    // loop over all of them; the errors are ValueRef's. nullptr during an
    // edit, whose fields ValueRef gives.
    const Variant* CurrentValues() const;
    Variant Value(std::string_view name) const;
    // The same without a copy, good until the recordset next changes.
    const Variant& ValueRef(std::string_view name) const;
    void SetValue(int index, const Variant& value);
    void SetValue(std::string_view name, const Variant& value);
    // Whether a write of the value into the current record's field would
    // read back as the field reads now: the value as SetValue converts it
    // for the field (a number into a text field as its text, into a Long as
    // a whole number, into a Yes/No as a Boolean). A value the field would
    // refuse answers false, so that the write raises.
    bool ReadsBackSame(int index, const Variant& value) const;

private:
    struct Column {
        std::string name;
        std::string origin;
        int table = -1;
        DefType type = DefType::Unknown;
        int size = 255;
        // How the table's column converts what is stored in it, by its
        // declared type: a number into a text column goes in as its text.
        enum class Affinity : unsigned char { Text, None, Numeric } affinity = Affinity::Numeric;
    };
    static Column::Affinity AffinityOf(std::string_view declared);
    // Whether the column reads the value back exactly as set, kind and all.
    static bool ReadsBackAsSet(const Variant& value, const Column& col);
    // Whether a write of value would leave the cell read as held, storage
    // class and all.
    static bool HoldsAlready(const Variant& held, const Variant& value, const Column& col);
    struct Table {
        std::string alias, schema, source;
        std::string key;  // the connection's key of its written rows
        // Its count of written rows, read at every look whether the rows
        // are current: found once, not by its key in the connection's map.
        const std::uint64_t* writes = nullptr;
    };
    // A row's cells and base-table row ids live in the row store's blocks.
    struct Row {
        std::uint64_t key = 0;
        Variant* values = nullptr;
        std::int64_t* rowids = nullptr;
    };
    // Rows in large blocks (one allocation for many rows) that go back to a
    // shared pool when the recordset is done, so the next read reuses them.
    class RowStore {
    public:
        RowStore() = default;
        ~RowStore() { Clear(); }
        RowStore(const RowStore&) = delete;
        RowStore& operator=(const RowStore&) = delete;
        // Drops every row and sets the shape of the rows to come.
        void Reset(std::size_t columns, std::size_t tables);
        // Room for one more row; the caller constructs its cells.
        Row Allocate(std::uint64_t key);
        // Marks the cells of the last Allocate as constructed.
        void Constructed() { ++built_; }
        void Clear();

    private:
        std::size_t columns_ = 0;
        std::size_t tables_ = 0;
        std::size_t rowBytes_ = 0;
        std::size_t rowsPerBlock_ = 0;
        std::size_t used_ = 0;   // rows handed out from the last block
        std::size_t built_ = 0;  // rows whose cells are constructed
        std::vector<unsigned char*> blocks_;
    };

    Recordset() = default;
    void Load();
    // Load's steps, on its prepared statement.
    void ReadColumns(void* stmt, std::size_t ridCount);
    void IndexColumnNames();
    void ReadRows(void* stmt, std::size_t ridCount);
    void CheckOpen() const;
    int CheckIndex(int index) const;
    const Row& Current() const;
    void Find(std::string_view criteria, long start, int step);
    // Find for "NAME=number" over number fields, without a statement; false
    // when criteria or the field's values are not of that kind.
    bool FindByKey(std::string_view criteria, long start, int step);
    bool Matches(void* stmt, const Row& row) const;
    std::string FindSql(std::string_view criteria) const;
    void DiscardEdit() { editMode_ = dbEditNone; }
    // A prepared statement of this recordset's writes, kept for the next row.
    Statement& Cached(const std::string& sql);
    // The UPDATE of the given fields of one base table.
    Statement& UpdateStatement(std::size_t table, const std::vector<std::size_t>& cols);
    // The INSERT of the given fields into one base table.
    Statement& InsertStatement(std::size_t table, const std::vector<std::size_t>& cols);
    // The SELECT of one base table's fields of the row just added.
    Statement& RereadStatement(std::size_t table);
    enum class Write { Update, Insert, Reread };
    Statement* Kept(Write kind, std::size_t table, const std::vector<std::size_t>& cols);
    Statement& Keep(Write kind, std::size_t table, const std::vector<std::size_t>& cols, const std::string& sql);
    struct UpdateKey {
        Write kind = Write::Update;
        std::size_t table = 0;
        std::vector<std::size_t> columns;
        Statement* statement = nullptr;
    };

    // What StillCurrent compares: each base table's schema's versions, the
    // rows written to each base table, the connection's rollbacks and its
    // rows changed unseen.
    struct Mark {
        std::vector<std::int64_t> versions;
        std::vector<std::uint64_t> writes;
        std::uint64_t rollbacks = 0;
        std::int64_t unseen = 0;
        friend bool operator==(const Mark&, const Mark&) = default;
    };
    Mark TakeMark();
    // Every base table, or the one of that index.
    static constexpr std::size_t kAllTables = static_cast<std::size_t>(-1);
    bool InScope(std::size_t table, std::size_t scope) const { return scope == kAllTables || table == scope; }
    // What a look that found the rows current saw: its files' change
    // counters and the connection's counts. While none moved, nothing was
    // committed or written since and the rows are current without taking a
    // lock of the files, which a walk of the sites asks at every site.
    struct Seen {
        bool valid = false;
        std::size_t scope = kAllTables;
        std::vector<std::uint32_t> counters;
        std::vector<std::uint64_t> writes;
        std::uint64_t rollbacks = 0;
        std::int64_t unseen = 0;
    };
    Seen TakeSeen(std::size_t scope) const;
    bool SeenUnmoved(const Seen& seen) const;
    bool RowsCurrent(std::size_t scope);
    bool SameInScope(const Mark& now, std::size_t scope);
    bool TableEmptied(std::size_t table);
    std::vector<std::uint64_t> TableWrites() const;
    // Before one of this recordset's own writes: the connection's counts.
    Mark BeforeOwnWrite() const;
    // After it: its own rows are noted as written for each table nothing else
    // wrote since the read; a table written elsewhere, or a table emptied
    // at once, keeps the rows from counting as current.
    void NoteOwnWrites(const Mark& before);

    std::shared_ptr<Connection> connection_;
    std::string sql_;
    int type_ = dbOpenDynaset;
    bool open_ = false;
    bool readOnly_ = false;
    std::uint64_t id_ = 0;
    std::uint64_t nextKey_ = 1;
    std::vector<Column> columns_;
    std::vector<Table> tables_;
    RowStore store_;
    std::vector<Row> rows_;
    long pos_ = -1;
    bool afterDelete_ = false;
    bool noMatch_ = false;
    int editMode_ = dbEditNone;
    std::vector<Variant> pending_;
    std::vector<char> changed_;
    std::vector<std::size_t> changedList_;
    std::uint64_t lastModified_ = 0;
    std::map<std::string, std::unique_ptr<Statement>> statements_;
    std::vector<UpdateKey> updates_;
    std::vector<std::size_t> updateColumns_;
    long rowsWritten_ = 0;
    std::uint64_t rowsStamp_ = 0;
    // An UpdateChanged found the rows no longer current since the read.
    bool seenStale_ = false;
    Mark mark_;
    // [0] for StillCurrent, [1] for the last TableStillCurrent.
    Seen seen_[2];
    bool marked_ = false;
    // Field index by name without regard to ASCII case, the first of equal
    // names: an open table of column numbers (-1 free) with their names'
    // hashes, a power of two long. Callers ask by name for every cell, so a
    // look-up folds no copy, divides nothing and finds the hash beside the
    // number.
    static std::uint32_t NameHash(std::string_view name) noexcept;
    struct NameSlot {
        std::uint32_t hash = 0;
        int index = -1;
    };
    std::vector<NameSlot> nameSlots_;
    // Never another set of columns': the names' look-ups remembered by
    // FieldIndex hold for it alone.
    std::uint64_t columnsStamp_ = 0;
};

}  // namespace terva::db
