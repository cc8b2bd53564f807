#include "db/table_procedures.h"

#include <filesystem>
#include <set>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/case_text.h"
#include "db/data_hooks.h"
#include "platform/db/db_errors.h"
#include "platform/db/jet_sql.h"
#include "platform/db/table_def.h"
#include "runtime/controls/controls.h"
#include "runtime/language/language.h"
#include "runtime/system/questions.h"

namespace terva {

namespace fs = std::filesystem;

namespace {

const char* const kCrLf = "\r\n";
std::string g_tableProblem;

constexpr std::int32_t kDoesNotExistText = 139;
constexpr std::int32_t kFileText = 175;
constexpr std::int32_t kCannotOpenText = 3001;
constexpr std::int32_t kCannotFindText = 3002;
constexpr std::int32_t kNoTableText = 3003;
constexpr std::int32_t kTableInText = 3004;
constexpr std::int32_t kExistsText = 3005;
constexpr std::int32_t kCannotCreateText = 3006;
constexpr std::int32_t kTableText = 3007;
constexpr std::int32_t kExistsInText = 3008;
constexpr std::int32_t kNotInText = 3009;
constexpr std::int32_t kDeleteExistingText = 3010;
constexpr std::int32_t kInFileText = 3011;
constexpr std::int32_t kRenameText = 3012;
constexpr std::int32_t kRenameToText = 3013;
constexpr std::int32_t kInFileColonText = 3014;
constexpr std::int32_t kAlreadyLocalText = 3015;
constexpr std::int32_t kNotLocalInText = 3016;
constexpr std::int32_t kAttachedFromText = 3017;
constexpr std::int32_t kLocalInText = 3018;
constexpr std::int32_t kCannotAttachText = 3019;

std::string T(std::int32_t id) { return GetLanguageText(id); }

// "File: <name> does not exist".
std::string NoSuchFile(std::string_view file) {
    return T(kFileText) + " " + std::string(file) + " " + T(kDoesNotExistText);
}

bool FileThere(const std::string& fullPath) {
    std::error_code ec;
    return !fullPath.empty() && fs::is_regular_file(NativePath(fullPath), ec);
}

void Problem(std::string text, int msg) {
    g_tableProblem = std::move(text);
    if (msg > 0) MyMsgBox(g_tableProblem, vbExclamation);
}

int g_quietAttach = 0;
int g_attachBatch = 0;
std::set<std::string> g_attachShown;

// An attach problem: always kept and traced; shown unless a caller made the
// messages quiet, and within a batch only the first time.
void AttachProblem(std::string text) {
    g_tableProblem = std::move(text);
    QuillonTrace(g_tableProblem, TraceLog, TraceSql);
    if (g_quietAttach > 0) return;
    if (g_attachBatch > 0 && !g_attachShown.insert(g_tableProblem).second) return;
    MyMsgBox(g_tableProblem, vbExclamation);
}

// Links a table of another file; the file must exist.
bool Link(const Database& db, std::string_view source, std::string_view link, std::string_view sourceFile) {
    if (!FileThere(AppFullPath(sourceFile))) {
        AttachProblem("AttachTable:" + std::string(source) + kCrLf + NoSuchFile(sourceFile));
        return false;
    }
    db->AddLink(link, source, sourceFile);
    QuillonTrace("Attached " + std::string(link) + " from " + std::string(sourceFile), TraceLog, TraceSql);
    return true;
}

// The link already reaches that table of that file: linking it again would
// only write the same row, with a sync, at every start.
bool AlreadyLinked(const Database& db, std::string_view link, std::string_view source, const std::string& file) {
    const auto l = db->FindLink(link);
    if (!l || l->sourceTable != source || l->connect != ";DATABASE=" + file + ";" || !FileThere(file)) return false;
    db->RefreshSchema();
    QuillonTrace("Attached " + std::string(link) + " from " + file, TraceLog, TraceSql);
    return true;
}

}  // namespace

QuietAttachMessages::QuietAttachMessages() { ++g_quietAttach; }
QuietAttachMessages::~QuietAttachMessages() { --g_quietAttach; }

AttachMessageBatch::AttachMessageBatch() { ++g_attachBatch; }
AttachMessageBatch::~AttachMessageBatch() {
    if (--g_attachBatch == 0) g_attachShown.clear();
}

std::string LastTableProblem() { return g_tableProblem.empty() ? LastDatabaseError() : g_tableProblem; }

bool CheckMDBandLocalTableOk(int level, std::string_view table, std::string_view file, int msg) {
    try {
        g_tableProblem.clear();
        if (level == 2) return true;
        if (level < 1 || level > 4) {
            Problem("CheckMDBandLocalTableOk, but ai_Check: " + std::to_string(level), msg);
            return false;
        }
        const std::string path = DataFullPath(file);
        const bool fileThere = FileThere(path);
        bool tableThere = false;
        if (fileThere) {
            Database db;
            if (!OpenDatabase(path, db, g_quietAttach == 0)) {
                // The database layer has said why the file does not open (or,
                // made quiet, leaves it to its caller's box); a second box saying its table is missing would only
                // repeat it, and making the table in it would fail and say so again.
                g_tableProblem = T(kCannotOpenText) + " " + path + ": " + LastDatabaseError();
                return false;
            }
            tableThere = db->IsLocalTable(table);
        }
        // Worked out only when told: a check that passes reads no language file.
        const auto missing = [&] {
            return !fileThere ? T(kCannotFindText) + " " + path
                              : T(kNoTableText) + " " + std::string(table) + " " + T(kTableInText) + " " + path;
        };
        switch (level) {
            case 1:
                if (fileThere && tableThere) return true;
                Problem(missing(), msg);
                return false;
            case 3:
                if (!(fileThere && tableThere)) Problem(missing(), msg);
                return true;
            default:  // 4: nothing may be there yet
                if (fileThere && tableThere) {
                    Problem(std::string(table) + " " + T(kExistsText), msg);
                    return false;
                }
                return true;
        }
    } catch (...) {
        QuillonErrorReport("CheckMDBandLocalTableOk");
        return false;
    }
}

bool CheckTableAndDatabase(std::string_view table, std::string_view def, std::string_view file, int format, bool log) {
    try {
        g_tableProblem.clear();
        const std::string path = AppFullPath(file);
        Database db;
        if (!FileThere(path)) {
            if (!CreateDatabaseFile(path, db, g_quietAttach == 0)) {
                g_tableProblem = T(kCannotCreateText) + " " + path + ": " + LastDatabaseError();
                return false;
            }
            QuillonTrace("Database: " + path + " created", TraceLog, TraceSql);
        } else if (!OpenDatabase(path, db, g_quietAttach == 0)) {
            g_tableProblem = T(kCannotOpenText) + " " + path + ": " + LastDatabaseError();
            return false;
        }
        // A linked table belongs to its own file.
        if (db->FindLink(table)) return true;
        db::TableDef definition;
        std::string problem;
        if (!db::LoadTableDef(def, definition, problem)) {
            g_tableProblem = problem;
            QuillonTrace(problem, TraceError, TraceSql);
            return false;
        }
        for (const auto& change : db::ApplyTableDef(*db, table, definition)) {
            if (log)
                QuillonTrace("Database: " + path + " Table: " + std::string(table) + ": " + change, TraceLog, TraceSql);
        }
        return true;
    } catch (...) {
        g_tableProblem = std::string(table) + ": " + CurrentError().description;
        QuillonErrorReport("CheckTableAndDatabase: " + std::string(table) + " in " + std::string(file));
        return false;
    }
}

bool TableExistInFile(std::string_view table, std::string_view file) {
    try {
        Database db;
        if (!OpenDatabase(file, db)) return false;
        return db->IsLocalTable(table) || db->FindLink(table) != nullptr;
    } catch (...) {
        QuillonErrorReport("TableExistInFile");
        return false;
    }
}

bool TableExists(std::string_view file, std::string_view table, int mode) {
    const bool exists = TableExistInFile(table, file);
    if (mode >= 2) {
        MyMsgBox(T(kTableText) + " " + std::string(table) + " " + T(exists ? kExistsInText : kNotInText) + " " +
                     std::string(file),
                 vbInformation);
    }
    return exists;
}

bool DeleteTableIfExistsDB(std::string_view table, const Database& db, bool ask) {
    try {
        if (!db || !db->IsOpen()) dberr::Raise(dberr::ObjectInvalid);
        const bool link = db->FindLink(table) != nullptr;
        if (!link && !db->IsLocalTable(table)) return true;
        if (ask && !AskYesNo(T(kTableText) + " " + std::string(table) + " " + T(kDeleteExistingText))) return false;
        if (link) {
            db->RemoveLink(table);  // the source table stays
        } else {
            db->Exec("DROP TABLE main." + db::QuoteIdentifier(table));
        }
        QuillonTrace("Deleted table " + std::string(table) + " of " + db->Name(), TraceLog, TraceSql);
        return true;
    } catch (...) {
        QuillonErrorReport("DeleteTableIfExistsDB: " + std::string(table));
        return false;
    }
}

bool DeleteTableIfExists(std::string_view table, std::string_view file, bool ask) {
    Database db;
    if (!OpenDatabase(file, db)) return false;
    return DeleteTableIfExistsDB(table, db, ask);
}

bool RenameTable(std::string_view oldName, std::string_view newName, std::string_view file, bool ask) {
    try {
        Database db;
        if (!OpenDatabase(file, db)) return false;
        const bool link = db->FindLink(oldName) != nullptr;
        if (!link && !db->IsLocalTable(oldName)) {
            MyMsgBox(T(kTableText) + " " + std::string(oldName) + " " + T(kInFileText) + " " + db->Name() + " " +
                         T(kDoesNotExistText),
                     vbExclamation);
            return true;
        }
        if (ask && !AskYesNo(T(kRenameText) + " " + std::string(oldName) + " " + T(kRenameToText) + " " +
                             std::string(newName) + " " + T(kInFileColonText) + db->Name())) {
            return false;
        }
        if (link) {
            db->RenameLink(oldName, newName);
        } else {
            db->Exec("ALTER TABLE main." + db::QuoteIdentifier(oldName) + " RENAME TO " + db::QuoteIdentifier(newName));
        }
        return true;
    } catch (...) {
        QuillonErrorReport("RenameTable: " + std::string(oldName));
        return false;
    }
}

bool CreateReadingsTable(std::string_view table, std::string_view file, bool ask) {
    try {
        Database db;
        if (!OpenDatabase(file, db)) return false;
        if (db->IsLocalTable(table) || db->FindLink(table)) {
            if (!ask) {
                // Without the question an existing table is kept and completed.
            } else if (!DeleteTableIfExistsDB(table, db, true)) {
                return false;
            }
        }
        // The table and its styles in one transaction: one commit a site,
        // and no table is left without its styles by a killed program.
        db::Transaction transaction(*db);
        const bool made =
            CheckTableAndDatabase(table, "READINGS.DEF", db->Name()) && WriteDefaultGraphStyles(table, db->Name());
        transaction.Commit();
        return made;
    } catch (...) {
        QuillonErrorReport("CreateReadingsTable: " + std::string(table) + " DataBase: " + std::string(file));
        return false;
    }
}

void LoadFieldList(IListControl& ctl, std::string_view def) {
    try {
        ctl.Clear();
        db::TableDef definition;
        std::string problem;
        if (!db::LoadTableDef(def, definition, problem)) {
            g_tableProblem = problem;
            return;
        }
        for (const auto& f : definition.fields) ctl.AddItem(f.name);
    } catch (...) {
        QuillonErrorReport("LoadFieldList");
    }
}

int TextFieldSize(std::string_view def, std::string_view field) {
    try {
        db::TableDef definition;
        std::string problem;
        if (!db::LoadTableDef(def, definition, problem)) return 0;
        for (const auto& f : definition.fields) {
            if (f.type == db::DefType::Text && EqualNoCase(f.name, field)) return f.size;
        }
    } catch (...) {
        QuillonErrorReport("TextFieldSize");
    }
    return 0;
}

// ------------------------------------------------------------------ links

bool AttachTableDB(std::string_view source, std::string_view link, const Database& db, std::string_view sourceFile) {
    try {
        if (!db || !db->IsOpen()) dberr::Raise(dberr::ObjectInvalid);
        return Link(db, source, link, sourceFile);
    } catch (...) {
        QuillonErrorReport("AttachTableDB: " + std::string(link));
        return false;
    }
}

bool AttachTable(std::string_view source, std::string_view link, std::string_view file, std::string_view sourceFile) {
    Database db;
    if (!OpenDatabase(file, db)) return false;
    if (!FileThere(AppFullPath(sourceFile))) {
        Problem(NoSuchFile(sourceFile), 1);
        return false;
    }
    return AttachTableDB(source, link, db, sourceFile);
}

bool AttachTable2(std::string_view source, std::string_view link, std::string_view file, std::string_view sourceFile) {
    try {
        Database db;
        if (!OpenDatabase(file, db)) return false;
        if (db->IsLocalTable(link)) {
            Problem("Attach: " + std::string(link) + " " + T(kAlreadyLocalText), 1);
            return false;
        }
        if (db->FindLink(link)) db->RemoveLink(link);
        Database src;
        if (!OpenDatabase(sourceFile, src)) {
            Problem(NoSuchFile(sourceFile), 1);
            return false;
        }
        if (auto inner = src->FindLink(source)) {
            Problem("Attach: " + std::string(source) + " " + T(kNotLocalInText) + " " + std::string(sourceFile) +
                        kCrLf + T(kAttachedFromText) + " " + inner->connect,
                    1);
            return false;
        }
        return Link(db, source, link, sourceFile);
    } catch (...) {
        QuillonErrorReport("AttachTable2: " + std::string(link));
        return false;
    }
}

bool ReAttachTableDB(std::string_view table, const Database& db, std::string_view sourceFile) {
    try {
        if (!db || !db->IsOpen()) dberr::Raise(dberr::ObjectInvalid);
        if (auto link = db->FindLink(table)) {
            // An exact match of the connect text is kept as it is.
            const std::string want = "DATABASE=" + std::string(sourceFile);
            if (link->connect.find(want + ";") != std::string::npos && db::JetNamesEqual(link->sourceTable, table)) {
                return true;
            }
        }
        if (!DeleteTableIfAttachededDB(table, db)) return false;
        return Link(db, table, table, AppFullPath(sourceFile));
    } catch (...) {
        QuillonErrorReport("ReAttachTableDB: " + std::string(table));
        return false;
    }
}

bool ReAttachTableIfNotLocalDB(std::string_view table, const Database& db, std::string_view sourceFile) {
    try {
        if (!db || !db->IsOpen()) dberr::Raise(dberr::ObjectInvalid);
        if (db->IsLocalTable(table)) return true;
        if (AlreadyLinked(db, table, table, AppFullPath(sourceFile))) return true;
        if (db->FindLink(table)) db->RemoveLink(table);
        return Link(db, table, table, AppFullPath(sourceFile));
    } catch (...) {
        QuillonErrorReport("ReAttachTableIfNotLocalDB: " + std::string(table));
        return false;
    }
}

bool DeleteTableIfAttachededDB(std::string_view table, const Database& db) {
    try {
        if (!db || !db->IsOpen()) dberr::Raise(dberr::ObjectInvalid);
        if (db->IsLocalTable(table)) {
            AttachProblem("Table: " + std::string(table) + " " + T(kLocalInText) + " " + db->Name() + kCrLf +
                          T(kCannotAttachText));
            return false;
        }
        db->RemoveLink(table);
        return true;
    } catch (...) {
        QuillonErrorReport("DeleteTableIfAttachededDB: " + std::string(table));
        return false;
    }
}

// ------------------------------------------------------------ linked source

LinkedSource::~LinkedSource() {
    try {
        Release();
    } catch (...) {
        QuillonErrorReport("LinkedSource.Release");
    }
}

void LinkedSource::Release() {
    const Database db = std::move(db_);
    db_.reset();
    file_.clear();
    found_.clear();
    if (db && db->IsOpen() && !schema_.empty()) db->DetachSource(schema_);
    schema_.clear();
}

bool LinkedSource::Use(const Database& db, std::string_view sourceFile) {
    try {
        if (!db || !db->IsOpen()) dberr::Raise(dberr::ObjectInvalid);
        const std::string file = AppFullPath(sourceFile);
        if (db == db_ && file == file_ && db_->IsOpen()) return true;
        Release();
        if (!FileThere(file)) {
            AttachProblem("AttachTable:" + file + kCrLf + NoSuchFile(sourceFile));
            return false;
        }
        schema_ = db->AttachSource(NativePath(file));
        db_ = db;
        file_ = file;
        QuillonTrace("Attached " + file + " to " + db->Name(), TraceLog, TraceSql);
        return true;
    } catch (...) {
        QuillonErrorReport("LinkedSource: " + std::string(sourceFile));
        return false;
    }
}

bool LinkedSource::Columns(std::string_view table, std::vector<std::string>& columns) {
    try {
        if (!db_ || !db_->IsOpen()) dberr::Raise(dberr::ObjectInvalid);
        found_.clear();
        columns = db_->TableColumns(schema_, table);
        if (columns.empty()) dberr::Raise(dberr::TableNotFound, std::string(table));
        found_ = table;
        return true;
    } catch (...) {
        const bool show = !missingTableShown_;
        missingTableShown_ = true;
        SetLastDatabaseError(CurrentError().description);
        ErrorReport("LinkedSource: " + std::string(table) + " in " + file_, show, true);
        return false;
    }
}

bool LinkedSource::Run(std::string_view sql, std::string_view alias, std::string_view table,
                       const std::function<bool()>& handled, const std::vector<Variant>& values) {
    try {
        if (!db_ || !db_->IsOpen()) dberr::Raise(dberr::ObjectInvalid);
        // A table that went since Columns found it fails the statement.
        if (found_ != table && !db_->HasTableIn(schema_, table)) dberr::Raise(dberr::TableNotFound, std::string(table));
        const std::string schema = schema_;
        const std::string source(table);
        db_->RunAction(
            sql,
            [&](std::string_view name) {
                db::JetNameInfo info;
                if (db::JetNamesEqual(name, alias)) {
                    info.kind = db::JetNameInfo::Kind::Link;
                    info.schema = schema;
                    info.source = source;
                }
                return info;
            },
            values);
        return true;
    } catch (...) {
        if (handled && handled()) return false;
        QuillonErrorReport("LinkedSource: " + std::string(sql));
        return false;
    }
}

}  // namespace terva
