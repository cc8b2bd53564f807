#include "platform/db/recordset.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>

#include "base/kernel/errors.h"
#include "base/text/case_text.h"
#include "platform/db/connection.h"
#include "platform/db/db_errors.h"
#include "platform/db/jet_sql.h"

namespace terva::db {

namespace {

std::atomic<std::uint64_t> g_nextRecordsetId{1};
std::atomic<std::uint64_t> g_nextRowsStamp{1};
std::atomic<std::uint64_t> g_nextColumnsStamp{1};

// The fields last found by name, by where the name's text lies: callers ask
// by the same literals again and again. An entry answers only for the same
// columns and only while its field is still named as the text asked: any
// text of that name has that answer.
struct AskedName {
    std::uint64_t columns = 0;
    const char* text = nullptr;
    std::size_t size = 0;
    int index = -1;
};
thread_local std::array<AskedName, 256> t_askedNames{};

AskedName& AskedSlot(std::string_view name) {
    const auto at = reinterpret_cast<std::uintptr_t>(name.data());
    return t_askedNames[((at >> 3) ^ (at >> 11) ^ name.size()) & 255];
}

bool IsBareName(std::string_view sql) {
    if (sql.empty()) return false;
    for (char c : sql) {
        if (std::isspace(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

const char* Text0(const char* s) { return s ? s : ""; }

bool HasNoCase(std::string_view text, std::string_view part) {
    return FindNoCase(text, part) != std::string_view::npos;
}

// Row blocks all have one size so that any recordset can take any freed
// block. The pool keeps freed blocks up to a cap instead of handing them
// back to the system, which would fault the pages in again on the next read.
constexpr std::size_t kBlockBytes = 256 * 1024;
constexpr std::size_t kPoolCapBytes = 128 * 1024 * 1024;

class BlockPool {
public:
    unsigned char* Take() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!free_.empty()) {
                unsigned char* block = free_.back();
                free_.pop_back();
                return block;
            }
        }
        return static_cast<unsigned char*>(::operator new(kBlockBytes));
    }
    void Give(unsigned char* block) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if ((free_.size() + 1) * kBlockBytes <= kPoolCapBytes) {
                free_.push_back(block);
                return;
            }
        }
        ::operator delete(block);
    }
    ~BlockPool() {
        for (unsigned char* block : free_) ::operator delete(block);
    }

private:
    std::mutex mutex_;
    std::vector<unsigned char*> free_;
};

BlockPool& Pool() {
    // Never destroyed: recordsets held by program-wide objects give their
    // blocks back during exit, after function statics are gone.
    static BlockPool* const pool = new BlockPool;
    return *pool;
}

}  // namespace

// --------------------------------------------------------------- row store

void Recordset::RowStore::Reset(std::size_t columns, std::size_t tables) {
    Clear();
    columns_ = columns;
    tables_ = tables;
    rowBytes_ = std::max<std::size_t>(columns * sizeof(Variant) + tables * sizeof(std::int64_t), sizeof(std::int64_t));
    rowsPerBlock_ = rowBytes_ <= kBlockBytes ? kBlockBytes / rowBytes_ : 1;
}

Recordset::Row Recordset::RowStore::Allocate(std::uint64_t key) {
    const std::size_t block = built_ / rowsPerBlock_;
    if (block == blocks_.size()) {
        blocks_.reserve(blocks_.size() + 1);
        blocks_.push_back(rowBytes_ <= kBlockBytes ? Pool().Take()
                                                   : static_cast<unsigned char*>(::operator new(rowBytes_)));
    }
    unsigned char* at = blocks_[block] + (built_ % rowsPerBlock_) * rowBytes_;
    Row row;
    row.key = key;
    row.values = reinterpret_cast<Variant*>(at);
    row.rowids = reinterpret_cast<std::int64_t*>(at + columns_ * sizeof(Variant));
    std::fill_n(row.rowids, tables_, 0);
    return row;
}

void Recordset::RowStore::Clear() {
    for (std::size_t r = 0; r < built_; ++r) {
        auto* cells = reinterpret_cast<Variant*>(blocks_[r / rowsPerBlock_] + (r % rowsPerBlock_) * rowBytes_);
        std::destroy_n(cells, columns_);
    }
    built_ = 0;
    for (unsigned char* block : blocks_) {
        if (rowBytes_ <= kBlockBytes) {
            Pool().Give(block);
        } else {
            ::operator delete(block);
        }
    }
    blocks_.clear();
}

// ------------------------------------------------------------------- Field

std::string Field::Name() const { return rs_->FieldName(index_); }
int Field::Type() const { return rs_->FieldType(index_); }
int Field::Size() const { return rs_->FieldSize(index_); }
Variant Field::Value() const { return rs_->Value(index_); }
void Field::SetValue(const Variant& value) { rs_->SetValue(index_, value); }

// --------------------------------------------------------------- Recordset

std::shared_ptr<Recordset> Recordset::Open(const std::shared_ptr<Connection>& connection, std::string_view sql,
                                           int type) {
    if (!connection || !connection->IsOpen()) dberr::Raise(dberr::ObjectInvalid);
    std::shared_ptr<Recordset> rs(new Recordset());
    rs->connection_ = connection;
    // A table recordset names only the table.
    rs->sql_ = (type == dbOpenTable || IsBareName(sql)) && !EqualNoCase(sql.substr(0, 6), "SELECT")
                   ? "SELECT * FROM [" + std::string(sql) + "]"
                   : std::string(sql);
    rs->type_ = type;
    rs->id_ = g_nextRecordsetId++;
    rs->Load();
    rs->open_ = true;
    connection->Register(rs.get());
    return rs;
}

Recordset::~Recordset() {
    updates_.clear();
    statements_.clear();
    if (open_ && connection_) connection_->Unregister(this);
}

void Recordset::Close() {
    if (!open_) return;
    open_ = false;
    updates_.clear();
    statements_.clear();
    if (connection_) connection_->Unregister(this);
    rows_.clear();
    store_.Clear();
    rowsStamp_ = g_nextRowsStamp++;
    editMode_ = dbEditNone;
}

void Recordset::Invalidate() {
    open_ = false;
    updates_.clear();
    statements_.clear();
    rows_.clear();
    store_.Clear();
    rowsStamp_ = g_nextRowsStamp++;
    editMode_ = dbEditNone;
}

Statement* Recordset::Kept(Write kind, std::size_t table, const std::vector<std::size_t>& cols) {
    // Rows edited or added in a loop set the same fields: the statement is
    // found without building its text again.
    for (const UpdateKey& key : updates_) {
        if (key.kind == kind && key.table == table && key.columns == cols) {
            key.statement->Reset();
            return key.statement;
        }
    }
    return nullptr;
}

Statement& Recordset::Keep(Write kind, std::size_t table, const std::vector<std::size_t>& cols,
                           const std::string& sql) {
    Statement& st = Cached(sql);
    updates_.push_back({kind, table, cols, &st});
    return st;
}

Statement& Recordset::UpdateStatement(std::size_t table, const std::vector<std::size_t>& cols) {
    if (Statement* kept = Kept(Write::Update, table, cols)) return *kept;
    std::string set;
    for (std::size_t j = 0; j < cols.size(); ++j) {
        set += (set.empty() ? "" : ", ") + QuoteIdentifier(columns_[cols[j]].origin) + " = ?" + std::to_string(j + 1);
    }
    return Keep(Write::Update, table, cols,
                "UPDATE " + QuoteIdentifier(tables_[table].schema) + "." + QuoteIdentifier(tables_[table].source) +
                    " SET " + set + " WHERE rowid = ?" + std::to_string(cols.size() + 1));
}

Statement& Recordset::InsertStatement(std::size_t table, const std::vector<std::size_t>& cols) {
    if (Statement* kept = Kept(Write::Insert, table, cols)) return *kept;
    const std::string qualified = QuoteIdentifier(tables_[table].schema) + "." + QuoteIdentifier(tables_[table].source);
    if (cols.empty()) return Keep(Write::Insert, table, cols, "INSERT INTO " + qualified + " DEFAULT VALUES");
    std::string names, params;
    for (std::size_t j = 0; j < cols.size(); ++j) {
        names += (j ? ", " : "") + QuoteIdentifier(columns_[cols[j]].origin);
        params += (j ? ", ?" : "?") + std::to_string(j + 1);
    }
    return Keep(Write::Insert, table, cols, "INSERT INTO " + qualified + " (" + names + ") VALUES (" + params + ")");
}

Statement& Recordset::RereadStatement(std::size_t table) {
    static const std::vector<std::size_t> kAll;
    if (Statement* kept = Kept(Write::Reread, table, kAll)) return *kept;
    std::string select;
    for (const Column& col : columns_) {
        if (col.table != static_cast<int>(table)) continue;
        select += (select.empty() ? "" : ", ") + QuoteIdentifier(col.origin);
    }
    return Keep(Write::Reread, table, kAll,
                "SELECT " + select + " FROM " + QuoteIdentifier(tables_[table].schema) + "." +
                    QuoteIdentifier(tables_[table].source) + " WHERE rowid = ?1");
}

Statement& Recordset::Cached(const std::string& sql) {
    auto& slot = statements_[sql];
    if (!slot) slot = std::make_unique<Statement>(*connection_, sql);
    slot->Reset();
    return *slot;
}

Recordset::Column::Affinity Recordset::AffinityOf(std::string_view declared) {
    // SQLite's rules, in their order.
    using A = Column::Affinity;
    if (HasNoCase(declared, "INT")) return A::Numeric;
    if (HasNoCase(declared, "CHAR") || HasNoCase(declared, "CLOB") || HasNoCase(declared, "TEXT")) return A::Text;
    if (declared.empty() || HasNoCase(declared, "BLOB")) return A::None;
    return A::Numeric;
}

bool Recordset::ReadsBackAsSet(const Variant& value, const Column& col) {
    // As ReadColumn gives it once BindValue has stored it: a number keeps
    // its value in any column but a text one, a text only in a text one or
    // one without a type. NaN is stored as Null and -0 as 0.
    using A = Column::Affinity;
    switch (value.kind()) {
        case Variant::Kind::Null: return true;
        case Variant::Kind::Text: return col.affinity != A::Numeric;
        case Variant::Kind::Number:
        case Variant::Kind::Date:
        case Variant::Kind::Boolean: {
            const double d = value.Number();
            if (col.affinity == A::Text || !std::isfinite(d) || (d == 0 && std::signbit(d))) return false;
            const Variant::Kind read = col.type == DefType::DateTime ? Variant::Kind::Date
                                       : col.type == DefType::YesNo  ? Variant::Kind::Boolean
                                                                     : Variant::Kind::Number;
            if (value.kind() != read) return false;
            return read != Variant::Kind::Boolean || d == 0 || d == -1;
        }
        case Variant::Kind::Empty: return false;
    }
    return false;
}

bool Recordset::HoldsAlready(const Variant& held, const Variant& value, const Column& col) {
    switch (value.kind()) {
        case Variant::Kind::Null: return held.IsNull();
        case Variant::Kind::Number:
        case Variant::Kind::Date: {
            // A number type stores a number of a value as one storage class
            // only; a column without a type keeps whether it was bound whole,
            // and a whole number past 2^53 reads back rounded.
            const double d = value.Number();
            return col.affinity == Column::Affinity::Numeric && ReadsBackAsSet(value, col) && std::fabs(d) < 9.0e15 &&
                   held.kind() == value.kind() && held.Number() == d;
        }
        // A Yes/No read as True may hold any number but 0, and a text may be
        // held as a blob: the row cannot tell.
        default: return false;
    }
}

// The statement's columns after the row ids: their names, base tables and
// types.
void Recordset::ReadColumns(void* stmt, std::size_t ridCount) {
    auto* raw = static_cast<sqlite3_stmt*>(stmt);
    sqlite3* db = connection_->Handle();
    const int total = sqlite3_column_count(raw);
    columns_.clear();
    // Most of a table's columns share a declared type: what one says is
    // worked out once for a run of them.
    std::string_view lastDeclared;
    bool declaredRead = false;
    DefType declaredType = DefType::Unknown;
    int declaredSize = 255;
    Column::Affinity declaredAffinity = Column::Affinity::Numeric;
    for (int i = static_cast<int>(ridCount); i < total; ++i) {
        Column col;
        col.name = Text0(sqlite3_column_name(raw, i));
        col.origin = Text0(sqlite3_column_origin_name(raw, i));
        const std::string table = Text0(sqlite3_column_table_name(raw, i));
        const std::string schema = Text0(sqlite3_column_database_name(raw, i));
        int found = -1;
        for (std::size_t k = 0; k < tables_.size(); ++k) {
            if (EqualNoCase(tables_[k].schema, schema) && EqualNoCase(tables_[k].source, table)) {
                found = found == -1 ? static_cast<int>(k) : -2;  // -2: the same table twice
            }
        }
        col.table = found >= 0 ? found : -1;
        const std::string_view declared = Text0(sqlite3_column_decltype(raw, i));
        if (!declaredRead || declared != lastDeclared) {
            lastDeclared = declared;
            declaredRead = true;
            declaredType = DefTypeFromDeclaration(declared, false, declaredSize);
            declaredAffinity = AffinityOf(declared);
        }
        // A table's column declares its type to the statement too; only a
        // whole number may be a counter, which the table's own entry says.
        // That entry is found by a search of the schema's tables, which a
        // season holds by the thousand.
        int size = declaredSize;
        col.type = declaredType;
        if (col.type == DefType::Long && !table.empty() && !col.origin.empty()) {
            col.type = DefType::Unknown;
            size = 255;
            const char* decl = nullptr;
            const char* coll = nullptr;
            int notNull = 0, pk = 0, autoinc = 0;
            if (sqlite3_table_column_metadata(db, schema.c_str(), table.c_str(), col.origin.c_str(), &decl, &coll,
                                              &notNull, &pk, &autoinc) == SQLITE_OK) {
                col.type = DefTypeFromDeclaration(Text0(decl), autoinc != 0, size);
            }
        }
        col.size = size;
        col.affinity = declaredAffinity;
        columns_.push_back(std::move(col));
    }
}

// A name found in two tables is known only as TABLE.COL.
void Recordset::IndexColumnNames() {
    columnsStamp_ = g_nextColumnsStamp++;
    std::vector<std::string> folded(columns_.size());
    std::unordered_map<std::string_view, int> uses;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        folded[i] = LowerAscii(columns_[i].name);
        ++uses[folded[i]];
    }
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        Column& col = columns_[i];
        if (uses[folded[i]] > 1 && col.table >= 0)
            col.name = tables_[static_cast<std::size_t>(col.table)].alias + "." + col.origin;
    }
    std::size_t slots = 16;
    while (slots < 2 * columns_.size()) slots *= 2;
    nameSlots_.assign(slots, NameSlot{});
    const std::size_t mask = slots - 1;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const std::string& name = columns_[i].name;
        const std::uint32_t h = NameHash(name);
        for (std::size_t at = h & mask;; at = (at + 1) & mask) {
            NameSlot& slot = nameSlots_[at];
            if (slot.index < 0) {
                slot = {h, static_cast<int>(i)};
                break;
            }
            // A later field of the same name is never found by it.
            if (slot.hash == h && EqualNoCase(columns_[static_cast<std::size_t>(slot.index)].name, name)) break;
        }
    }
}

namespace {

template <class Word>
Word LoadBytes(const char* at) {
    Word word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

}  // namespace

std::uint32_t Recordset::NameHash(std::string_view name) noexcept {
    // Eight bytes at a time with bit 5 set: names equal but for ASCII case
    // hash alike (so do a few others, told apart by the comparison). The
    // last bytes are read in fixed-size loads that may overlap, never
    // copied out a byte count at a time.
    const char* at = name.data();
    std::size_t n = name.size();
    std::uint64_t h = n * 0x9E3779B97F4A7C15ULL;
    const auto mix = [&h](std::uint64_t word, std::size_t bytes) {
        word |= 0x2020202020202020ULL >> (8 * (8 - bytes));
        h = (h ^ word) * 0xFF51AFD7ED558CCDULL;
        h ^= h >> 29;
    };
    for (; n >= 8; at += 8, n -= 8) mix(LoadBytes<std::uint64_t>(at), 8);
    if (n > 0) {
        std::uint64_t word = 0;
        if (name.size() >= 8) {
            word = LoadBytes<std::uint64_t>(at + n - 8) >> (8 * (8 - n));
        } else if (n >= 4) {
            word = LoadBytes<std::uint32_t>(at) |
                   (static_cast<std::uint64_t>(LoadBytes<std::uint32_t>(at + n - 4)) << (8 * (n - 4)));
        } else {
            const auto byte = [at](std::size_t i) {
                return static_cast<std::uint64_t>(static_cast<unsigned char>(at[i]));
            };
            word = byte(0) | byte(n / 2) << (8 * (n / 2)) | byte(n - 1) << (8 * (n - 1));
        }
        mix(word, n);
    }
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

void Recordset::ReadRows(void* stmt, std::size_t ridCount) {
    auto* raw = static_cast<sqlite3_stmt*>(stmt);
    Connection& c = *connection_;
    rows_.clear();
    store_.Reset(columns_.size(), ridCount);
    const std::size_t width = columns_.size();
    for (;;) {
        const int rc = sqlite3_step(raw);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) c.Fail(rc, sql_);
        Row row = store_.Allocate(nextKey_++);
        for (std::size_t k = 0; k < ridCount; ++k) {
            row.rowids[k] = sqlite3_column_type(raw, static_cast<int>(k)) == SQLITE_NULL
                                ? 0
                                : sqlite3_column_int64(raw, static_cast<int>(k));
        }
        std::size_t i = 0;
        try {
            for (; i < width; ++i) {
                ::new (static_cast<void*>(row.values + i))
                    Variant(ReadColumn(raw, static_cast<int>(i + ridCount), columns_[i].type));
            }
        } catch (...) {
            std::destroy_n(row.values, i);
            throw;
        }
        store_.Constructed();
        rows_.push_back(row);
    }
}

void Recordset::Load() {
    Connection& c = *connection_;
    rowsStamp_ = g_nextRowsStamp++;
    seenStale_ = false;
    // The names looked up, the mark taken and the rows read in one read
    // transaction: one lock of the file instead of one a statement, and the
    // mark and the rows are of the same state of it. It ends here, so no
    // lock stays between calls.
    std::optional<Transaction> read;
    if (sqlite3_get_autocommit(c.Handle()) != 0) read.emplace(c);
    const JetTranslation t = c.Translate(sql_);
    if (!t.isSelect || !t.intoTable.empty()) dberr::Raise(dberr::SyntaxError, "a recordset needs a SELECT statement");
    readOnly_ = t.readOnly || type_ == dbOpenSnapshot || type_ == dbOpenForwardOnly;

    tables_.clear();
    updates_.clear();
    std::string sql = t.sql;
    std::size_t ridCount = 0;
    if (!readOnly_ && t.selectListPos != std::string::npos) {
        std::string inject;
        for (const auto& ref : t.tables) {
            if (!ref.rowTable) continue;
            inject += " " + QuoteIdentifier(ref.alias) + ".rowid AS " +
                      QuoteIdentifier("__rid" + std::to_string(ridCount)) + ",";
            std::string key = Connection::TableKey(ref.schema, ref.source);
            const std::uint64_t* writes = &c.TableWritesCount(key);
            tables_.push_back({ref.alias, ref.schema, ref.source, std::move(key), writes});
            ++ridCount;
        }
        sql.insert(t.selectListPos, inject);
    }

    sqlite3* db = c.Handle();
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr);
    if (rc != SQLITE_OK && ridCount > 0) {
        // The row ids could not be added (an unusual FROM clause): read only.
        sqlite3_finalize(raw);
        raw = nullptr;
        tables_.clear();
        ridCount = 0;
        readOnly_ = true;
        sql = t.sql;
        rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr);
    }
    if (rc != SQLITE_OK) {
        sqlite3_finalize(raw);
        c.Fail(rc, sql_);
    }
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw, sqlite3_finalize);
    // Taken before the rows are read, so a write that lands meanwhile counts.
    marked_ = !readOnly_ && !tables_.empty();
    if (marked_) mark_ = TakeMark();
    seen_[0] = marked_ ? TakeSeen(kAllTables) : Seen{};
    seen_[1] = Seen{};

    ReadColumns(raw, ridCount);
    IndexColumnNames();
    ReadRows(raw, ridCount);
    stmt.reset();
    if (read) read->Commit();
    pos_ = rows_.empty() ? -1 : 0;
    afterDelete_ = false;
    editMode_ = dbEditNone;
}

Recordset::Mark Recordset::TakeMark() {
    Mark mark;
    for (const Table& table : tables_) {
        std::int64_t data = 0, schema = 0;
        if (connection_->KeptVersions(table.schema, data, schema)) {
            mark.versions.push_back(data);
            mark.versions.push_back(schema);
            continue;
        }
        for (const char* pragma : {".data_version", ".schema_version"}) {
            Statement& st = Cached("PRAGMA " + QuoteIdentifier(table.schema) + pragma);
            mark.versions.push_back(st.Step() ? sqlite3_column_int64(st.Get(), 0) : -1);
            // A statement left on its row would hold the file's read lock.
            st.Reset();
        }
    }
    mark.writes = TableWrites();
    mark.rollbacks = connection_->Rollbacks();
    mark.unseen = connection_->UnseenWrites();
    return mark;
}

std::vector<std::uint64_t> Recordset::TableWrites() const {
    std::vector<std::uint64_t> writes;
    writes.reserve(tables_.size());
    for (const Table& table : tables_) writes.push_back(*table.writes);
    return writes;
}

Recordset::Mark Recordset::BeforeOwnWrite() const {
    Mark before;
    if (!marked_) return before;
    before.writes = TableWrites();
    before.rollbacks = connection_->Rollbacks();
    return before;
}

void Recordset::NoteOwnWrites(const Mark& before) {
    if (!marked_) return;
    if (before.rollbacks != mark_.rollbacks) {
        marked_ = false;
        return;
    }
    for (std::size_t k = 0; k < tables_.size(); ++k) {
        if (before.writes[k] == mark_.writes[k]) mark_.writes[k] = *tables_[k].writes;
    }
}

bool Recordset::StillCurrent() { return RowsCurrent(kAllTables); }

bool Recordset::TableStillCurrent(std::string_view table) {
    CheckOpen();
    for (std::size_t t = 0; t < tables_.size(); ++t) {
        if (EqualNoCase(tables_[t].alias, table) || EqualNoCase(tables_[t].source, table)) return RowsCurrent(t);
    }
    return false;
}

bool Recordset::RowsCurrent(std::size_t scope) {
    CheckOpen();
    if (!marked_) return false;
    Seen& seen = seen_[scope == kAllTables ? 0 : 1];
    if (seen.scope == scope && SeenUnmoved(seen)) return true;
    // The versions of every table's file read under one lock of it, not one
    // lock a version: a save asks at every site of a run.
    std::optional<Transaction> read;
    if (sqlite3_get_autocommit(connection_->Handle()) != 0) read.emplace(*connection_);
    const Mark now = TakeMark();
    const bool current = scope == kAllTables ? now == mark_ : SameInScope(now, scope);
    // Taken under the same lock as the versions.
    seen = current ? TakeSeen(scope) : Seen{};
    if (read) read->Commit();
    return current;
}

// Rows changed unseen come only from a table emptied at once. A run empties
// its own work tables at every site; the rows held of the table stand unless
// it is the one emptied (rows put back since would be counted).
bool Recordset::SameInScope(const Mark& now, std::size_t scope) {
    if (now.rollbacks != mark_.rollbacks || now.writes[scope] != mark_.writes[scope]) return false;
    for (std::size_t v = 2 * scope; v < 2 * scope + 2; ++v) {
        if (now.versions[v] != mark_.versions[v]) return false;
    }
    return now.unseen == mark_.unseen || !TableEmptied(scope);
}

bool Recordset::TableEmptied(std::size_t t) {
    const bool held = std::any_of(rows_.begin(), rows_.end(), [t](const Row& row) { return row.rowids[t] != 0; });
    if (!held) return false;
    const Table& table = tables_[t];
    Statement& st = Cached("SELECT EXISTS (SELECT 1 FROM " + QuoteIdentifier(table.schema) + "." +
                           QuoteIdentifier(table.source) + ")");
    const bool rows = st.Step() && sqlite3_column_int64(st.Get(), 0) != 0;
    st.Reset();
    return !rows;
}

Recordset::Seen Recordset::TakeSeen(std::size_t scope) const {
    Seen seen;
    if (connection_->InWriteTransaction()) return seen;
    seen.scope = scope;
    for (std::size_t t = 0; t < tables_.size(); ++t) {
        if (!InScope(t, scope)) continue;
        std::uint32_t counter = 0;
        if (!connection_->ChangeCounter(tables_[t].schema, counter)) return Seen{};
        seen.counters.push_back(counter);
        seen.writes.push_back(*tables_[t].writes);
    }
    seen.rollbacks = connection_->Rollbacks();
    seen.unseen = connection_->UnseenWrites();
    seen.valid = true;
    return seen;
}

bool Recordset::SeenUnmoved(const Seen& seen) const {
    if (!seen.valid || connection_->InWriteTransaction() || connection_->Rollbacks() != seen.rollbacks ||
        connection_->UnseenWrites() != seen.unseen) {
        return false;
    }
    std::size_t k = 0;
    for (std::size_t t = 0; t < tables_.size(); ++t) {
        if (!InScope(t, seen.scope)) continue;
        std::uint32_t counter = 0;
        if (*tables_[t].writes != seen.writes[k] || !connection_->ChangeCounter(tables_[t].schema, counter) ||
            counter != seen.counters[k]) {
            return false;
        }
        ++k;
    }
    return true;
}

void Recordset::CheckOpen() const {
    if (!open_ || !connection_ || !connection_->IsOpen()) dberr::Raise(dberr::ObjectInvalid);
}

int Recordset::CheckIndex(int index) const {
    CheckOpen();
    if (index < 0 || index >= static_cast<int>(columns_.size())) {
        dberr::Raise(dberr::ItemNotFound, std::to_string(index));
    }
    return index;
}

const Recordset::Row& Recordset::Current() const {
    CheckOpen();
    if (afterDelete_) dberr::Raise(dberr::RecordDeleted);
    if (pos_ < 0 || pos_ >= static_cast<long>(rows_.size())) dberr::Raise(dberr::NoCurrentRecord);
    return rows_[static_cast<std::size_t>(pos_)];
}

long Recordset::RecordCount() const {
    CheckOpen();
    return static_cast<long>(rows_.size());
}

bool Recordset::Eof() const {
    CheckOpen();
    return rows_.empty() || pos_ >= static_cast<long>(rows_.size());
}

bool Recordset::Bof() const {
    CheckOpen();
    return rows_.empty() || (pos_ < 0 && !afterDelete_);
}

void Recordset::MoveFirst() {
    CheckOpen();
    if (rows_.empty()) dberr::Raise(dberr::NoCurrentRecord);
    DiscardEdit();
    afterDelete_ = false;
    pos_ = 0;
}

void Recordset::MoveLast() {
    CheckOpen();
    if (rows_.empty()) dberr::Raise(dberr::NoCurrentRecord);
    DiscardEdit();
    afterDelete_ = false;
    pos_ = static_cast<long>(rows_.size()) - 1;
}

void Recordset::MoveNext() {
    CheckOpen();
    DiscardEdit();
    if (afterDelete_) {
        // The row after the deleted one already stands at the position.
        afterDelete_ = false;
        return;
    }
    if (pos_ >= static_cast<long>(rows_.size()) || rows_.empty()) dberr::Raise(dberr::NoCurrentRecord);
    ++pos_;
}

void Recordset::MovePrevious() {
    CheckOpen();
    DiscardEdit();
    if (afterDelete_) {
        afterDelete_ = false;
        --pos_;
        return;
    }
    if (pos_ < 0 || rows_.empty()) dberr::Raise(dberr::NoCurrentRecord);
    --pos_;
}

long Recordset::AbsolutePosition() const {
    CheckOpen();
    if (afterDelete_ || pos_ < 0 || pos_ >= static_cast<long>(rows_.size())) return -1;
    return pos_;
}

void Recordset::SetAbsolutePosition(long position) {
    CheckOpen();
    if (position < 0 || position >= static_cast<long>(rows_.size())) dberr::Raise(dberr::InvalidArgument);
    DiscardEdit();
    afterDelete_ = false;
    pos_ = position;
}

// ------------------------------------------------------------------ finds

std::string Recordset::FindSql(std::string_view criteria) const {
    std::string expression;
    try {
        expression = JetExpressionToSqlite(criteria, connection_->Lookup());
    } catch (const VbError& e) {
        if (e.Number() == dberr::TableNotFound) throw;
        dberr::Raise(dberr::SyntaxInExpression, criteria);
    }
    // Each table's fields under its own name, so "SITES.COMMENT" and "SITE"
    // both read; aliases and expressions in a part of their own.
    std::vector<std::string> parts(tables_.size() + 1);
    std::vector<std::string_view> origins;
    std::vector<std::string_view> aliases;
    int param = 1;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const Column& col = columns_[i];
        // Text compares without case here as in the tables' own columns.
        const std::string item = "?" + std::to_string(param++) + " COLLATE NOCASE";
        if (col.table >= 0) {
            std::string& part = parts[static_cast<std::size_t>(col.table)];
            part += (part.empty() ? "" : ", ") + item + " AS " + QuoteIdentifier(col.origin);
            origins.push_back(col.origin);
            if (!EqualNoCase(col.name, col.origin) && col.name.find('.') == std::string::npos) {
                parts.back() += (parts.back().empty() ? "" : ", ") + item + " AS " + QuoteIdentifier(col.name);
                aliases.push_back(col.name);
            }
        } else {
            parts.back() += (parts.back().empty() ? "" : ", ") + item + " AS " + QuoteIdentifier(col.name);
            aliases.push_back(col.name);
        }
    }
    // SQLite keeps a second part of the join in a temporary table, opened and
    // dropped for every row tested; one table's aliases go beside its fields
    // instead, unless an alias is also a field's name.
    if (tables_.size() == 1 && !parts[0].empty() && !parts.back().empty()) {
        bool clash = false;
        for (const std::string_view alias : aliases) {
            for (const std::string_view origin : origins) clash = clash || EqualNoCase(alias, origin);
        }
        if (!clash) {
            parts[0] += ", " + parts.back();
            parts.back().clear();
        }
    }
    std::string from;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (parts[k].empty()) continue;
        const std::string alias = k < tables_.size() ? tables_[k].alias : std::string("__x");
        from += (from.empty() ? "" : ", ") + std::string("(SELECT ") + parts[k] + ") AS " + QuoteIdentifier(alias);
    }
    return "SELECT (" + expression + ")" + (from.empty() ? "" : " FROM " + from);
}

bool Recordset::Matches(void* stmtPtr, const Row& row) const {
    auto* stmt = static_cast<sqlite3_stmt*>(stmtPtr);
    sqlite3_reset(stmt);
    for (std::size_t i = 0; i < columns_.size(); ++i) BindValue(stmt, static_cast<int>(i + 1), row.values[i]);
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW) connection_->Fail(rc);
    if (sqlite3_column_type(stmt, 0) == SQLITE_NULL) return false;
    return sqlite3_column_double(stmt, 0) != 0;
}

namespace {

// "NAME=number" (blanks allowed, a sign, a decimal part), the finds by key the
// program makes most: the field's name and the number, when criteria is one.
bool KeyEquality(std::string_view criteria, std::string_view& name, double& number) {
    std::size_t i = 0;
    const auto blanks = [&] {
        while (i < criteria.size() && criteria[i] == ' ') ++i;
    };
    const auto isDigit = [&](std::size_t at) {
        return at < criteria.size() && std::isdigit(static_cast<unsigned char>(criteria[at]));
    };
    blanks();
    const std::size_t nameStart = i;
    if (i >= criteria.size() || !(std::isalpha(static_cast<unsigned char>(criteria[i])) || criteria[i] == '_'))
        return false;
    while (i < criteria.size() && (std::isalnum(static_cast<unsigned char>(criteria[i])) || criteria[i] == '_')) ++i;
    name = criteria.substr(nameStart, i - nameStart);
    blanks();
    if (i >= criteria.size() || criteria[i] != '=') return false;
    ++i;
    blanks();
    const std::size_t numberStart = i;
    if (i < criteria.size() && (criteria[i] == '-' || criteria[i] == '+')) ++i;
    if (!isDigit(i)) return false;
    while (isDigit(i)) ++i;
    if (i < criteria.size() && criteria[i] == '.') {
        ++i;
        if (!isDigit(i)) return false;
        while (isDigit(i)) ++i;
    }
    const std::size_t numberEnd = i;
    blanks();
    if (i != criteria.size()) return false;
    // Whatever the process's locale says of decimal points.
    const char* first = criteria.data() + numberStart + (criteria[numberStart] == '+' ? 1 : 0);
    return std::from_chars(first, criteria.data() + numberEnd, number).ec == std::errc();
}

}  // namespace

bool Recordset::FindByKey(std::string_view criteria, long start, int step) {
    std::string_view name;
    double number = 0;
    if (!KeyEquality(criteria, name, number)) return false;
    // The one field the name stands for in the find's statement; none or
    // several, and the statement says what it makes of them.
    int field = -1;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const Column& col = columns_[i];
        if (EqualNoCase(col.name, name) || (col.table >= 0 && EqualNoCase(col.origin, name))) {
            if (field >= 0) return false;
            field = static_cast<int>(i);
        }
    }
    if (field < 0) return false;
    // Numbers and dates compare as numbers there, and a missing value
    // matches nothing; a text or a Yes/No value goes to the statement.
    long found = -1;
    for (long i = start; i >= 0 && i < static_cast<long>(rows_.size()); i += step) {
        const Variant& value = rows_[static_cast<std::size_t>(i)].values[field];
        switch (value.kind()) {
            case Variant::Kind::Number:
            case Variant::Kind::Date:
                if (value.Number() == number) found = i;
                break;
            case Variant::Kind::Null:
            case Variant::Kind::Empty: break;
            default: return false;
        }
        if (found >= 0) break;
    }
    DiscardEdit();
    if (found >= 0) {
        pos_ = found;
        afterDelete_ = false;
        noMatch_ = false;
    } else {
        noMatch_ = true;  // the position stays
    }
    return true;
}

void Recordset::Find(std::string_view criteria, long start, int step) {
    CheckOpen();
    // A find by key needs no statement of its own.
    if (FindByKey(criteria, start, step)) return;
    const std::string sql = FindSql(criteria);
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(connection_->Handle(), sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = sqlite3_errmsg(connection_->Handle());
        sqlite3_finalize(raw);
        if (message.rfind("no such column", 0) == 0 || message.rfind("ambiguous", 0) == 0) {
            throw VbError(3070, "The engine does not recognize '" + std::string(criteria) +
                                    "' as a valid field name or expression. (" + message + ")");
        }
        dberr::Raise(dberr::SyntaxInExpression, criteria);
    }
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw, sqlite3_finalize);
    DiscardEdit();
    for (long i = start; i >= 0 && i < static_cast<long>(rows_.size()); i += step) {
        if (Matches(raw, rows_[static_cast<std::size_t>(i)])) {
            pos_ = i;
            afterDelete_ = false;
            noMatch_ = false;
            return;
        }
    }
    noMatch_ = true;  // the position stays
}

void Recordset::FindFirst(std::string_view criteria) { Find(criteria, 0, 1); }
void Recordset::FindLast(std::string_view criteria) { Find(criteria, static_cast<long>(rows_.size()) - 1, -1); }
void Recordset::FindNext(std::string_view criteria) { Find(criteria, afterDelete_ ? pos_ : pos_ + 1, 1); }
void Recordset::FindPrevious(std::string_view criteria) { Find(criteria, pos_ - 1, -1); }

// -------------------------------------------------------------- bookmarks

Bookmark Recordset::GetBookmark() const { return {id_, Current().key}; }

void Recordset::SetBookmark(const Bookmark& bookmark) {
    CheckOpen();
    if (bookmark.owner != id_) dberr::Raise(dberr::InvalidBookmark);
    // Keys are handed out in rising order and rows only ever join at the
    // end, so the rows stay sorted by key.
    const auto at = std::lower_bound(rows_.begin(), rows_.end(), bookmark.key,
                                     [](const Row& row, std::uint64_t key) { return row.key < key; });
    if (at == rows_.end() || at->key != bookmark.key) dberr::Raise(dberr::InvalidBookmark);
    DiscardEdit();
    afterDelete_ = false;
    pos_ = static_cast<long>(at - rows_.begin());
}

Bookmark Recordset::LastModified() const {
    CheckOpen();
    if (lastModified_ == 0) dberr::Raise(dberr::NoCurrentRecord);
    return {id_, lastModified_};
}

// ------------------------------------------------------------------ edits

void Recordset::Edit() {
    if (readOnly_) {
        CheckOpen();
        dberr::Raise(dberr::ReadOnly);
    }
    Current();
    // Fields read back during the edit come from the row until they are set.
    pending_.resize(columns_.size());
    changed_.assign(columns_.size(), 0);
    changedList_.clear();
    editMode_ = dbEditInProgress;
}

void Recordset::AddNew() {
    CheckOpen();
    if (readOnly_ || tables_.empty()) dberr::Raise(dberr::ReadOnly);
    pending_.resize(columns_.size());
    changed_.assign(columns_.size(), 0);
    changedList_.clear();
    editMode_ = dbEditAdd;
}

void Recordset::CancelUpdate() {
    CheckOpen();
    if (editMode_ == dbEditNone) dberr::Raise(dberr::UpdateWithoutEdit);
    editMode_ = dbEditNone;
}

void Recordset::SetValue(int index, const Variant& value) {
    CheckIndex(index);
    if (editMode_ == dbEditNone) dberr::Raise(dberr::UpdateWithoutEdit);
    const Column& col = columns_[static_cast<std::size_t>(index)];
    if (col.table < 0 || (col.type == DefType::Counter && editMode_ == dbEditInProgress)) {
        dberr::Raise(dberr::FieldNotUpdatable, col.name);
    }
    Variant stored = ConvertForField(value, col.type, col.size);
    // Read back as the field gives it: Yes/No as a Boolean.
    if (col.type == DefType::YesNo) stored = Variant(stored.Number() != 0);
    pending_[static_cast<std::size_t>(index)] = std::move(stored);
    if (!changed_[static_cast<std::size_t>(index)]) {
        changed_[static_cast<std::size_t>(index)] = 1;
        changedList_.push_back(static_cast<std::size_t>(index));
    }
}

bool Recordset::ReadsBackSame(int index, const Variant& value) const {
    CheckIndex(index);
    const Column& col = columns_[static_cast<std::size_t>(index)];
    const Variant& held = Current().values[static_cast<std::size_t>(index)];
    Variant stored;
    try {
        stored = ConvertForField(value, col.type, col.size);
    } catch (...) {
        return false;
    }
    if (col.type == DefType::YesNo) stored = Variant(stored.Number() != 0);
    if (stored.kind() != held.kind() || !ReadsBackAsSet(stored, col)) return false;
    switch (stored.kind()) {
        case Variant::Kind::Null: return true;
        case Variant::Kind::Text: return stored.TextValue() == held.TextValue();
        // A whole number past 2^53 reads back rounded.
        default: return std::fabs(stored.Number()) < 9.0e15 && stored.Number() == held.Number();
    }
}

void Recordset::SetValue(std::string_view name, const Variant& value) {
    const int i = FieldIndex(name);
    if (i < 0) {
        CheckOpen();
        dberr::Raise(dberr::ItemNotFound, name);
    }
    SetValue(i, value);
}

void Recordset::Update() {
    CheckOpen();
    if (editMode_ == dbEditNone) dberr::Raise(dberr::UpdateWithoutEdit);
    Connection& c = *connection_;

    if (editMode_ == dbEditInProgress) {
        Row& row = const_cast<Row&>(Current());
        // The fields set, in field order.
        std::sort(changedList_.begin(), changedList_.end());
        std::size_t touched = 0;
        for (std::size_t k = 0; k < tables_.size(); ++k) {
            for (const std::size_t i : changedList_) {
                if (columns_[i].table == static_cast<int>(k)) {
                    ++touched;
                    break;
                }
            }
        }
        const Mark before = BeforeOwnWrite();
        rowsWritten_ = 0;
        // Fields of two tables change together or not at all.
        std::unique_ptr<Transaction> tx;
        if (touched > 1) tx = std::make_unique<Transaction>(c);
        std::vector<std::size_t>& cols = updateColumns_;
        for (std::size_t k = 0; k < tables_.size(); ++k) {
            cols.clear();
            for (const std::size_t i : changedList_) {
                if (columns_[i].table == static_cast<int>(k)) cols.push_back(i);
            }
            if (cols.empty()) continue;
            if (row.rowids[k] == 0) dberr::Raise(dberr::FieldNotUpdatable, columns_[cols.front()].name);
            Statement& st = UpdateStatement(k, cols);
            for (std::size_t j = 0; j < cols.size(); ++j) st.Bind(static_cast<int>(j + 1), pending_[cols[j]]);
            st.Bind(static_cast<int>(cols.size() + 1), Variant(static_cast<double>(row.rowids[k])));
            st.Step();
            rowsWritten_ += sqlite3_changes(c.Handle());
        }
        if (tx) tx->Commit();
        NoteOwnWrites(before);
        rowsStamp_ = g_nextRowsStamp++;
        for (const std::size_t i : changedList_) row.values[i] = std::move(pending_[i]);
        lastModified_ = row.key;
        editMode_ = dbEditNone;
        return;
    }

    // AddNew: one base table takes the new row.
    int target = -1;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (!changed_[i]) continue;
        if (target >= 0 && columns_[i].table != target) dberr::Raise(dberr::ReadOnly);
        target = columns_[i].table;
    }
    if (target < 0) target = 0;
    std::vector<std::size_t>& cols = updateColumns_;
    cols.clear();
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (changed_[i]) cols.push_back(i);
    }
    // Rows a trigger wrote beside the insert show in the connection's total.
    bool othersWritten = false;
    {
        const Mark before = BeforeOwnWrite();
        Statement& st = InsertStatement(static_cast<std::size_t>(target), cols);
        for (std::size_t j = 0; j < cols.size(); ++j) st.Bind(static_cast<int>(j + 1), pending_[cols[j]]);
        const int totalBefore = sqlite3_total_changes(c.Handle());
        st.Step();
        rowsWritten_ = sqlite3_changes(c.Handle());
        othersWritten = sqlite3_total_changes(c.Handle()) - totalBefore != rowsWritten_;
        NoteOwnWrites(before);
    }
    const std::int64_t rowid = sqlite3_last_insert_rowid(c.Handle());
    rowsStamp_ = g_nextRowsStamp++;

    // Every field of the table set to a value it reads back as set, but the
    // counter, which is the row id: the row is known without reading it.
    bool known = !othersWritten;
    for (std::size_t i = 0; known && i < columns_.size(); ++i) {
        const Column& col = columns_[i];
        if (col.table != target || col.type == DefType::Counter) continue;
        known = changed_[i] && ReadsBackAsSet(pending_[i], col);
    }
    // The new row as stored (defaults, the counter), added at the end. A
    // known row takes the values set, which the next edit sets afresh.
    Row row = store_.Allocate(nextKey_++);
    if (known) {
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            const Column& col = columns_[i];
            Variant* cell = row.values + i;
            if (col.table != target) {
                std::construct_at(cell, Variant::Null());
            } else if (col.type == DefType::Counter) {
                std::construct_at(cell, static_cast<double>(rowid));
            } else {
                std::construct_at(cell, std::move(pending_[i]));
            }
        }
    } else {
        std::uninitialized_fill_n(row.values, columns_.size(), Variant::Null());
    }
    store_.Constructed();
    row.rowids[static_cast<std::size_t>(target)] = rowid;
    if (!known &&
        std::any_of(columns_.begin(), columns_.end(), [&](const Column& col) { return col.table == target; })) {
        Statement& st = RereadStatement(static_cast<std::size_t>(target));
        st.Bind(1, Variant(static_cast<double>(rowid)));
        if (st.Step()) {
            int j = 0;
            for (std::size_t i = 0; i < columns_.size(); ++i) {
                if (columns_[i].table != target) continue;
                row.values[i] = ReadColumn(st.Get(), j++, columns_[i].type);
            }
        }
        // Left on its row, the statement would hold the file's read lock for
        // as long as the recordset is kept, and no other program could write.
        st.Reset();
    }
    lastModified_ = row.key;
    // The current record stays; at EOF the position stays past the end.
    const bool atEnd = pos_ >= static_cast<long>(rows_.size());
    rows_.push_back(std::move(row));
    if (atEnd) pos_ = static_cast<long>(rows_.size());
    editMode_ = dbEditNone;
}

bool Recordset::UpdateChanged() {
    CheckOpen();
    if (editMode_ == dbEditInProgress) {
        const Row& row = Current();
        bool same = true;
        for (const std::size_t i : changedList_) {
            const Column& col = columns_[i];
            // A row not in its table raises as Update does.
            same =
                row.rowids[static_cast<std::size_t>(col.table)] != 0 && HoldsAlready(row.values[i], pending_[i], col);
            if (!same) break;
        }
        if (same && !seenStale_) {
            if (StillCurrent()) {
                rowsWritten_ = 0;
                lastModified_ = row.key;
                editMode_ = dbEditNone;
                return false;
            }
            // Until read again the rows are taken as not the file's: asking
            // each save again would cost a look at the file for nothing.
            seenStale_ = true;
        }
    }
    Update();
    return true;
}

void Recordset::Delete() {
    if (readOnly_ || tables_.empty()) {
        CheckOpen();
        dberr::Raise(dberr::ReadOnly);
    }
    const Row& row = Current();
    const Table& table = tables_.front();
    if (row.rowids[0] != 0) {
        const Mark before = BeforeOwnWrite();
        Statement& st = Cached("DELETE FROM " + QuoteIdentifier(table.schema) + "." + QuoteIdentifier(table.source) +
                               " WHERE rowid = ?1");
        st.Bind(1, Variant(static_cast<double>(row.rowids[0])));
        st.Step();
        NoteOwnWrites(before);
    }
    rows_.erase(rows_.begin() + pos_);
    rowsStamp_ = g_nextRowsStamp++;
    afterDelete_ = true;
    editMode_ = dbEditNone;
}

void Recordset::Requery() {
    CheckOpen();
    Load();
}

// ----------------------------------------------------------------- fields

int Recordset::FieldCount() const {
    CheckOpen();
    return static_cast<int>(columns_.size());
}

int Recordset::FieldIndex(std::string_view name) const {
    // Callers mostly spell a name as the query does.
    const auto named = [&](int index) {
        const std::string& held = columns_[static_cast<std::size_t>(index)].name;
        return held.size() == name.size() &&
               (std::memcmp(held.data(), name.data(), name.size()) == 0 || EqualNoCase(held, name));
    };
    AskedName& asked = AskedSlot(name);
    if (asked.columns == columnsStamp_ && asked.text == name.data() && asked.size == name.size() && asked.index >= 0 &&
        static_cast<std::size_t>(asked.index) < columns_.size() && named(asked.index))
        return asked.index;
    // The first field of the name, as a scan with SameText finds it.
    if (!nameSlots_.empty()) {
        const std::uint32_t h = NameHash(name);
        const std::size_t mask = nameSlots_.size() - 1;
        for (std::size_t at = h & mask;; at = (at + 1) & mask) {
            const NameSlot slot = nameSlots_[at];
            if (slot.index < 0) break;
            if (slot.hash == h && named(slot.index)) {
                asked = {columnsStamp_, name.data(), name.size(), slot.index};
                return slot.index;
            }
        }
    }
    // "TABLE.COL" also finds a field known by its plain name.
    const auto dot = name.find('.');
    if (dot != std::string_view::npos) {
        const std::string_view table = name.substr(0, dot);
        const std::string_view column = name.substr(dot + 1);
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            const Column& col = columns_[i];
            if (col.table >= 0 && EqualNoCase(tables_[static_cast<std::size_t>(col.table)].alias, table) &&
                EqualNoCase(col.origin, column) && EqualNoCase(col.name, col.origin)) {
                return static_cast<int>(i);
            }
        }
    }
    return -1;
}

Field Recordset::Fields(int index) { return Field(*this, CheckIndex(index)); }

Field Recordset::Fields(std::string_view name) {
    CheckOpen();
    const int i = FieldIndex(name);
    if (i < 0) dberr::Raise(dberr::ItemNotFound, name);
    return Field(*this, i);
}

std::string Recordset::FieldName(int index) const { return columns_[static_cast<std::size_t>(CheckIndex(index))].name; }
int Recordset::FieldType(int index) const {
    const Column& col = columns_[static_cast<std::size_t>(CheckIndex(index))];
    if (col.type != DefType::Unknown) return JetTypeCode(col.type);
    // An expression: by the value it holds.
    if (!rows_.empty() && pos_ >= 0 && pos_ < static_cast<long>(rows_.size())) {
        const Variant& v = rows_[static_cast<std::size_t>(pos_)].values[static_cast<std::size_t>(index)];
        if (v.IsNumber()) return JetTypeCode(DefType::Double);
        if (v.IsDate()) return JetTypeCode(DefType::DateTime);
        if (v.IsBoolean()) return JetTypeCode(DefType::YesNo);
    }
    return JetTypeCode(DefType::Text);
}
int Recordset::FieldSize(int index) const { return columns_[static_cast<std::size_t>(CheckIndex(index))].size; }

Variant Recordset::Value(int index) const { return ValueRef(index); }

const Variant& Recordset::ValueRef(int index) const {
    static const Variant kNull = Variant::Null();
    // The checks of CheckIndex and Current, in their order, the recordset's
    // state looked at once: a save compares every field of every record.
    CheckOpen();
    if (index < 0 || index >= static_cast<int>(columns_.size()))
        dberr::Raise(dberr::ItemNotFound, std::to_string(index));
    const auto i = static_cast<std::size_t>(index);
    if (editMode_ != dbEditNone) {
        if (changed_[i]) return pending_[i];
        if (editMode_ == dbEditAdd) return kNull;
    }
    if (afterDelete_) dberr::Raise(dberr::RecordDeleted);
    if (pos_ < 0 || pos_ >= static_cast<long>(rows_.size())) dberr::Raise(dberr::NoCurrentRecord);
    return rows_[static_cast<std::size_t>(pos_)].values[i];
}

const Variant* Recordset::CurrentValues() const {
    CheckOpen();
    if (editMode_ != dbEditNone) return nullptr;
    if (afterDelete_) dberr::Raise(dberr::RecordDeleted);
    if (pos_ < 0 || pos_ >= static_cast<long>(rows_.size())) dberr::Raise(dberr::NoCurrentRecord);
    return rows_[static_cast<std::size_t>(pos_)].values;
}

Variant Recordset::Value(std::string_view name) const { return ValueRef(name); }

const Variant& Recordset::ValueRef(std::string_view name) const {
    CheckOpen();
    const int i = FieldIndex(name);
    if (i < 0) dberr::Raise(dberr::ItemNotFound, name);
    return ValueRef(i);
}

}  // namespace terva::db
