#pragma once
// Table checks, table definitions applied to files, and links (attached
// tables). Table names always go into SQL as quoted identifiers.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "db/quillon.h"

namespace terva {

class IListControl;

// Levels: 1 both must exist, 2 no test, 3 note what is missing but pass,
// 4 fail when both exist (" exists"); "table" means a local table.
bool CheckMDBandLocalTableOk(int level, std::string_view table, std::string_view file, int msg);
// Creates the file when missing and brings the table to its definition file.
bool CheckTableAndDatabase(std::string_view table, std::string_view def, std::string_view file, int format = 16,
                           bool log = false);
// The last check problem, or the description of the last error of the layer.
std::string LastTableProblem();

bool TableExists(std::string_view file, std::string_view table, int mode);
bool TableExistInFile(std::string_view table, std::string_view file);
bool DeleteTableIfExistsDB(std::string_view table, const Database& db, bool ask);
bool DeleteTableIfExists(std::string_view table, std::string_view file, bool ask);
bool RenameTable(std::string_view oldName, std::string_view newName, std::string_view file, bool ask);
bool CreateReadingsTable(std::string_view table, std::string_view file, bool ask);
// Clears the list and adds the field names of the definition.
void LoadFieldList(IListControl& ctl, std::string_view def);
// The characters a text field of the definition takes; 0 for any other
// field and for one the definition lacks.
int TextFieldSize(std::string_view def, std::string_view field);

// Links. AttachTableDB (a missing source file) and DeleteTableIfAttachededDB
// (a local table of the name) show their problem, keep it for
// LastTableProblem and trace it; so do the routines built on them.
// A caller that reports the problem itself, or must stay silent, makes them
// quiet for its duration: nothing is shown, the trace and LastTableProblem
// still get the text. The same holds for a table's file that
// CheckMDBandLocalTableOk or CheckTableAndDatabase cannot open or make.
// Inside a batch (a check of many season files) each text is shown once
// and only traced after that.
class QuietAttachMessages {
public:
    QuietAttachMessages();
    ~QuietAttachMessages();
    QuietAttachMessages(const QuietAttachMessages&) = delete;
    QuietAttachMessages& operator=(const QuietAttachMessages&) = delete;
};
class AttachMessageBatch {
public:
    AttachMessageBatch();
    ~AttachMessageBatch();
    AttachMessageBatch(const AttachMessageBatch&) = delete;
    AttachMessageBatch& operator=(const AttachMessageBatch&) = delete;
};

bool AttachTable(std::string_view source, std::string_view link, std::string_view file, std::string_view sourceFile);
bool AttachTableDB(std::string_view source, std::string_view link, const Database& db, std::string_view sourceFile);
bool AttachTable2(std::string_view source, std::string_view link, std::string_view file, std::string_view sourceFile);
bool ReAttachTableDB(std::string_view table, const Database& db, std::string_view sourceFile);
bool ReAttachTableIfNotLocalDB(std::string_view table, const Database& db, std::string_view sourceFile);
bool DeleteTableIfAttachededDB(std::string_view table, const Database& db);

// Copies from the tables of another file, which is attached to the database
// once for the whole run and detached when this goes. Unlike a link nothing
// is written to the database for it: relinking for every table rewrites the
// file's link table. Table names from data reach SQL only as quoted names of
// tables the file holds.
class LinkedSource {
public:
    LinkedSource() = default;
    ~LinkedSource();
    LinkedSource(const LinkedSource&) = delete;
    LinkedSource& operator=(const LinkedSource&) = delete;

    // Attaches the file (another one replaces it); a missing file is an
    // attach problem, told as AttachTableDB tells it.
    bool Use(const Database& db, std::string_view sourceFile);
    // The columns of a table of the file; False after a report when the
    // file has no such table (a box for the first, a trace line for later
    // ones: a batch over many such sites shows one).
    bool Columns(std::string_view table, std::vector<std::string>& columns);
    // Runs the Jet action query in which `alias` stands for that table. A
    // failure is reported unless `handled`, asked inside the error's
    // handling (CurrentError), answers that the caller deals with it.
    bool Run(std::string_view sql, std::string_view alias, std::string_view table,
             const std::function<bool()>& handled = {}, const std::vector<Variant>& values = {});
    void Release();
    const std::string& File() const { return file_; }

private:
    Database db_;
    std::string file_;
    std::string schema_;
    // The table Columns last found, so that Run need not look for it again.
    std::string found_;
    bool missingTableShown_ = false;
};

}  // namespace terva
