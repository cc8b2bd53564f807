/*
 * Reads table definitions from text files and brings a database table into line with them.
 * LoadTableDef finds a definition file, has ParseTableDef turn its lines into a TableDef, and
 * hands errors back as a message instead of an exception. ApplyTableDef then compares that
 * TableDef with the table's present columns and creates the table, adds columns to it, or rebuilds
 * it by copying. Each of these paths runs in one transaction and ends with the indexes, which need
 * their columns in place first. Field, table and index names are compared without regard to case
 * where this code compares them itself.
 */
#include "platform/db/table_def.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/kernel/errors.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/paths/program_home.h"
#include "base/text/case_text.h"
#include "base/text/split_text.h"
#include "base/text/text_codec.h"
#include "base/text/trim_text.h"
#include "base/vb/vb_number.h"
#include "platform/db/connection.h"
#include "platform/db/db_errors.h"
#include "platform/db/jet_sql.h"

namespace terva::db {

namespace {

// A definition line's fields, each trimmed.
std::vector<std::string> Fields(std::string_view s, char sep) {
    std::vector<std::string> out;
    for (const std::string_view field : SplitView(s, sep)) out.push_back(Trim(field, blanks::kWhite));
    return out;
}

// Being noreturn, it lets the parser use a value straight after the test that would have refused
// it, such as the size number after its null check.
[[noreturn]] void BadLine(std::string_view line) {
    dberr::Raise(dberr::SyntaxError, "definition line: " + std::string(line));
}

// A name with a control character (a NUL above all) could never match the
// column it makes, so the table would be rebuilt, and a deleted field's data
// dropped, at every check.
void CheckName(std::string_view name, std::string_view line) {
    for (char c : name) {
        // Without the cast, bytes from 0x80 up are negative where char is signed, and accented
        // letters would count as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) BadLine(line);
    }
}

// A column as the table has it now, set against a DefField. The declaration text is kept beside
// the type so that a column the definition does not mention can be carried through a rebuild.
struct Existing {
    std::string name;
    std::string declaration;
    DefType type = DefType::Unknown;
    int size = 255;
};

std::vector<Existing> ColumnsOf(Connection& c, std::string_view table) {
    std::vector<Existing> out;
    Statement st(c, "SELECT name, type FROM pragma_table_info(?1, 'main')");
    st.Bind(1, Variant(table));
    while (st.Step()) {
        Existing e;
        e.name = ReadColumn(st.Get(), 0, DefType::Text).ToText();
        e.declaration = ReadColumn(st.Get(), 1, DefType::Text).ToText();
        out.push_back(std::move(e));
    }
    for (auto& e : out) {
        const char* decl = nullptr;
        const char* coll = nullptr;
        int notNull = 0, pk = 0, autoinc = 0;
        sqlite3_table_column_metadata(c.Handle(), "main", std::string(table).c_str(), e.name.c_str(), &decl, &coll,
                                      &notNull, &pk, &autoinc);
        // The size is passed along to be filled in from the declaration; 255 stands where none is
        // written to it.
        e.type = DefTypeFromDeclaration(e.declaration, autoinc != 0, e.size);
    }
    return out;
}

// Gives the DEFAULT part with its leading blank, or nothing for an empty default or a counter,
// which numbers itself. A Yes/No default becomes 1 for TRUE, YES, -1 or 1 in any case, and 0 for
// every other text, so "yes" gives " DEFAULT 1".
std::string DefaultClause(const DefField& f) {
    if (f.defaultValue.empty() || f.type == DefType::Counter) return {};
    if (f.type == DefType::YesNo) {
        const std::string u = UpperAscii(f.defaultValue);
        const bool yes = u == "TRUE" || u == "YES" || u == "-1" || u == "1";
        return std::string(" DEFAULT ") + (yes ? "1" : "0");
    }
    if (f.type != DefType::Text && f.type != DefType::Memo) {
        // SQL takes a point whatever the language; a definition holds one.
        const auto n = IsPointNumberText(f.defaultValue) ? std::optional<double>(Val(f.defaultValue))
                                                         : ParseLocaleNumber(f.defaultValue);
        char buffer[64];
        if (n) return " DEFAULT " + std::string(PlainNumberText(*n, buffer));
    }
    // Text and memo defaults come here, and also a default of another type that does not read as a
    // number.
    return " DEFAULT " + QuoteLiteral(f.defaultValue);
}

std::string ColumnClause(const DefField& f) {
    return QuoteIdentifier(f.name) + " " + DeclarationFor(f.type, f.size) + DefaultClause(f);
}

std::string IndexName(std::string_view table, std::string_view index) {
    // SQLite keeps index names in one namespace for the whole database, so the table's name goes
    // in front: index Main of SITES becomes SITES_Main, and another table can have a Main too.
    return std::string(table) + "_" + std::string(index);
}

// SQLite raises this number with every change of the schema, so equal values before and after a
// statement mean that it changed nothing there.
std::int64_t SchemaVersion(Connection& c) {
    Statement st(c, "PRAGMA main.schema_version");
    return st.Step() ? sqlite3_column_int64(st.Get(), 0) : -1;
}

const DefField* CounterOf(const TableDef& def) {
    for (const auto& f : def.fields) {
        if (f.type == DefType::Counter) return &f;
    }
    return nullptr;
}

// True only for a primary index over the counter alone. A primary index of the counter and a
// second field is still created as an index of its own.
bool IsCounterPrimary(const TableDef& def, const DefIndex& index) {
    const DefField* counter = CounterOf(def);
    return index.primary && counter && index.fields.size() == 1 && EqualNoCase(index.fields[0], counter->name);
}

void CreateIndexes(Connection& c, std::string_view table, const TableDef& def, std::vector<std::string>& changes) {
    for (const auto& index : def.indexes) {
        if (IsCounterPrimary(def, index)) continue;  // the counter is the key already
        const std::string name = IndexName(table, index.name);
        std::string cols;
        for (const auto& f : index.fields) cols += (cols.empty() ? "" : ", ") + QuoteIdentifier(f);
        // An index of that name already there is kept. Asked of the engine
        // by the statement itself, not by a look-up before it: a season file
        // holds an index a site, and every look-up of a name costs more with
        // each one.
        const std::int64_t before = SchemaVersion(c);
        c.Exec(std::string("CREATE ") + (index.primary || index.unique ? "UNIQUE " : "") + "INDEX IF NOT EXISTS " +
               QuoteIdentifier(name) + " ON " + QuoteIdentifier(table) + " (" + cols + ")");
        // The version moves only when the statement really made the index, so one that was there
        // already is not reported.
        if (SchemaVersion(c) != before) changes.push_back("Index " + index.name + " added");
    }
}

}  // namespace

// Each line is one of three kinds, its parts divided by '~': DELETE and a name, INDEX with a name,
// fields and kind, or a field with its type, size and default. "INDEX~Main~SITE;YEAR~PRIMARY"
// gives a primary index Main over SITE and YEAR. The first bad line raises, so a caller never gets
// half a definition.
TableDef ParseTableDef(std::string_view text) {
    TableDef def;
    std::istringstream in{std::string(text)};
    std::string raw;
    while (std::getline(in, raw)) {
        const std::string line = Trim(DecodeTextLine(raw), blanks::kWhite);
        if (line.empty() || line[0] == '\'') continue;
        const auto parts = Fields(line, '~');
        const std::string head = UpperAscii(parts[0]);
        // The keywords are tested before fields, in any case, so no field can be named DELETE or
        // INDEX.
        if (head == "DELETE") {
            if (parts.size() < 2 || parts[1].empty()) BadLine(line);
            CheckName(parts[1], line);
            def.deletes.push_back(parts[1]);
            continue;
        }
        if (head == "INDEX") {
            if (parts.size() < 3 || parts[1].empty() || parts[2].empty()) BadLine(line);
            DefIndex index;
            index.name = parts[1];
            CheckName(index.name, line);
            for (const auto& f : Fields(parts[2], ';')) {
                if (f.empty()) BadLine(line);
                CheckName(f, line);
                index.fields.push_back(f);
            }
            if (parts.size() > 3) {
                const std::string kind = UpperAscii(parts[3]);
                if (kind == "PRIMARY") {
                    index.primary = true;
                } else if (kind == "UNIQUE") {
                    index.unique = true;
                } else if (!kind.empty()) {
                    BadLine(line);
                }
            }
            def.indexes.push_back(std::move(index));
            continue;
        }
        if (parts.size() < 2 || parts[0].empty()) BadLine(line);
        DefField f;
        f.name = parts[0];
        CheckName(f.name, line);
        f.type = DefTypeFromName(parts[1]);
        if (f.type == DefType::Unknown) BadLine(line);
        if (parts.size() > 2 && !parts[2].empty()) {
            const auto n = ParseLocaleNumber(parts[2]);
            // The range is tested before the cast, which keeps the cast within int. 30 passes, 256
            // fails the range, and 30.5 fails because it differs from 30. The test holds for every
            // type, even those whose size is not compared later.
            if (!n || *n < 1 || *n > 255 || *n != static_cast<int>(*n)) BadLine(line);
            f.size = static_cast<int>(*n);
        }
        if (f.type != DefType::Text) f.size = f.type == DefType::Memo ? 0 : f.size;
        if (parts.size() > 3) f.defaultValue = parts[3];
        // SQLite takes column names that differ only in case as the same, so such a pair would
        // make CREATE TABLE fail.
        for (const auto& other : def.fields) {
            if (EqualNoCase(other.name, f.name)) BadLine(line);
        }
        def.fields.push_back(std::move(f));
    }
    int counters = 0;
    for (const auto& f : def.fields) counters += f.type == DefType::Counter;
    if (counters > 1) dberr::Raise(dberr::SyntaxError, "definition holds more than one COUNTER field");
    // Checked once all lines are read, so an INDEX line may stand before the lines of its fields.
    for (const auto& index : def.indexes) {
        for (const auto& name : index.fields) {
            if (std::none_of(def.fields.begin(), def.fields.end(),
                             [&](const DefField& f) { return EqualNoCase(f.name, name); })) {
                dberr::Raise(dberr::SyntaxError,
                             "index " + index.name + " names a field the definition lacks: " + name);
            }
        }
    }
    return def;
}

// The first file found wins: the program's own folder, then its defs folder, then defs under the
// resources. A path that cannot be examined counts as not there, since the error code overload
// does not throw. An empty result means none was found.
std::string FindDefFile(std::string_view defName) {
    if (defName.empty()) return {};
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string name(defName);
    const std::string candidates[] = {
        NativePath(AppFullPath(name)),
        NativePath(AppFullPath("defs/" + name)),
        NativePath(ResourcesFolder() + "defs/" + name),
    };
    for (const auto& path : candidates) {
        if (fs::is_regular_file(path, ec)) return path;
    }
    return {};
}

// Sets problem only when it answers false. If parsing raises, def keeps what it held, as the
// assignment is never reached; a definition without fields has replaced it by then.
bool LoadTableDef(std::string_view defName, TableDef& def, std::string& problem) {
    const std::string path = FindDefFile(defName);
    if (path.empty()) {
        problem = "Cannot find table definition file " + std::string(defName);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    try {
        def = ParseTableDef(text.str());
    } catch (const VbError& e) {
        problem = "Table definition file " + std::string(defName) + ": " + e.what();
        return false;
    }
    // An empty file, or one with only comments, DELETE lines or blank lines, ends here, so
    // ApplyTableDef is not asked to create a table without columns.
    if (def.fields.empty()) {
        problem = "Table definition file " + std::string(defName) + " defines no fields";
        return false;
    }
    return true;
}

// Answers one line of text for each change made, and an empty list when the table already fits. A
// changed default alone is no reason to touch an existing column.
std::vector<std::string> ApplyTableDef(Connection& c, std::string_view table, const TableDef& def) {
    std::vector<std::string> changes;
    const std::string quoted = QuoteIdentifier(table);

    if (!c.IsLocalTable(table)) {
        Transaction tx(c);
        std::string cols;
        for (const auto& f : def.fields) cols += (cols.empty() ? "" : ", ") + ColumnClause(f);
        c.Exec("CREATE TABLE " + quoted + " (" + cols + ")");
        changes.push_back("Table " + std::string(table) + " created");
        CreateIndexes(c, table, def, changes);
        tx.Commit();
        return changes;
    }

    // Read once before any change; the pointers find gives point into this list, which stays as it
    // is until the end.
    const std::vector<Existing> existing = ColumnsOf(c, table);
    auto find = [&](std::string_view name) -> const Existing* {
        for (const auto& e : existing) {
            if (EqualNoCase(e.name, name)) return &e;
        }
        return nullptr;
    };
    auto deleted = [&](std::string_view name) {
        return std::any_of(def.deletes.begin(), def.deletes.end(),
                           [&](const std::string& d) { return EqualNoCase(d, name); });
    };

    bool rebuild = false;
    std::vector<std::string> reasons;
    for (const auto& f : def.fields) {
        const Existing* e = find(f.name);
        if (!e) {
            // SQLite's ADD COLUMN cannot add a primary key column, so a missing counter or field
            // of a primary index asks for a rebuild. Other missing fields are left to the ADD
            // COLUMN loop below, or come in with a rebuild that has another cause.
            const bool key =
                f.type == DefType::Counter ||
                std::any_of(def.indexes.begin(), def.indexes.end(), [&](const DefIndex& i) {
                    return i.primary && std::any_of(i.fields.begin(), i.fields.end(),
                                                    [&](const std::string& n) { return EqualNoCase(n, f.name); });
                });
            if (key) {
                rebuild = true;
                reasons.push_back("key field " + f.name + " added");
            }
            continue;
        }
        // Sizes count only between two text columns: text of 30 against 50 rebuilds, while a memo,
        // whose size the parser sets to 0, is not taken as changed for its size.
        const bool sizeDiffers = f.type == DefType::Text && e->type == DefType::Text && e->size != f.size;
        if (e->type != f.type || sizeDiffers) {
            rebuild = true;
            reasons.push_back("field " + f.name + " " +
                              (e->type == DefType::Unknown ? e->declaration : DefTypeName(e->type)) + " -> " +
                              DefTypeName(f.type));
        }
    }
    for (const auto& d : def.deletes) {
        // A field that is both defined and listed under DELETE stays; the definition of the field
        // wins, here and in the copy below.
        if (find(d) && !std::any_of(def.fields.begin(), def.fields.end(),
                                    [&](const DefField& f) { return EqualNoCase(f.name, d); })) {
            rebuild = true;
            reasons.push_back("field " + d + " deleted");
        }
    }

    Transaction tx(c);
    if (rebuild) {
        // Copy into a new table, drop the old one and take its name: all in
        // one transaction, so any failure leaves the old table as it was.
        const std::string temp = "__rebuild_" + std::string(table);
        std::string cols, copied;
        std::vector<std::string> done;
        // Old columns keep their order, and new fields follow at the end. With columns A, B, C, a
        // definition of A and D, and DELETE B, the new table has A, C, D and the copy names A, C.
        // C keeps its old declaration, and D gets its default in every copied row because the
        // INSERT does not name it.
        for (const auto& e : existing) {
            if (deleted(e.name) && std::none_of(def.fields.begin(), def.fields.end(),
                                                [&](const DefField& f) { return EqualNoCase(f.name, e.name); })) {
                continue;
            }
            const auto f = std::find_if(def.fields.begin(), def.fields.end(),
                                        [&](const DefField& d) { return EqualNoCase(d.name, e.name); });
            cols += (cols.empty() ? "" : ", ") +
                    (f != def.fields.end() ? ColumnClause(*f) : QuoteIdentifier(e.name) + " " + e.declaration);
            copied += (copied.empty() ? "" : ", ") + QuoteIdentifier(e.name);
            done.push_back(e.name);
        }
        for (const auto& f : def.fields) {
            if (std::none_of(done.begin(), done.end(), [&](const std::string& n) { return EqualNoCase(n, f.name); })) {
                cols += (cols.empty() ? "" : ", ") + ColumnClause(f);
            }
        }
        // A table left under this name would make the CREATE fail.
        c.Exec("DROP TABLE IF EXISTS " + QuoteIdentifier(temp));
        c.Exec("CREATE TABLE " + QuoteIdentifier(temp) + " (" + cols + ")");
        // When no old column survives there is nothing to select, and the new table starts without
        // rows.
        if (!copied.empty()) {
            c.Exec("INSERT INTO " + QuoteIdentifier(temp) + " (" + copied + ") SELECT " + copied + " FROM " + quoted);
        }
        // The old table must go before the new one can take its name. Its indexes go with it, so
        // the CreateIndexes call below makes the defined ones again and reports them as added.
        c.Exec("DROP TABLE " + quoted);
        c.Exec("ALTER TABLE " + QuoteIdentifier(temp) + " RENAME TO " + quoted);
        std::string why;
        for (const auto& r : reasons) why += (why.empty() ? "" : ", ") + r;
        changes.push_back("Table " + std::string(table) + " rebuilt (" + why + ")");
    } else {
        for (const auto& f : def.fields) {
            if (find(f.name)) continue;
            c.Exec("ALTER TABLE " + quoted + " ADD COLUMN " + ColumnClause(f));
            changes.push_back("Field " + f.name + " added");
        }
    }
    CreateIndexes(c, table, def, changes);
    tx.Commit();
    return changes;
}

}  // namespace terva::db
