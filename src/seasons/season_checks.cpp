// Checks of every season datafile, linking a shared table into each of
// them again, finding a season by its datafile, copying season records from
// another all-seasons file, and the table of all sites.
#include <algorithm>
#include <cctype>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/text/text_helpers.h"
#include "base/text/trim_text.h"
#include "db/build_sql.h"
#include "db/data_hooks.h"
#include "db/season_files.h"
#include "db/table_procedures.h"
#include "options/progress_host.h"
#include "platform/db/connection.h"
#include "platform/db/db_errors.h"
#include "runtime/controls/choosers.h"
#include "runtime/controls/progress.h"
#include "runtime/language/language.h"
#include "runtime/system/questions.h"
#include "seasons/seasons.h"

namespace terva {

namespace {

// The closing status line of CheckAllSiteMDB puts the season count between these two texts.
constexpr std::int32_t kCheckedText = 25022;
constexpr std::int32_t kSeasonFilesText = 25023;

const char* const kCrLf = "\r\n";

// What brings a damaged season file back, and what the check's two answers do.
constexpr std::int32_t kRestoreAdvice = 31023;
constexpr std::int32_t kCheckAnswers = 31024;

// Numbers, dates and booleans are read directly, anything else goes through NumberOrZero. Both
// season searches turn their ID column into a long this way.
double Num(const Variant& v) {
    if (v.IsNumber() || v.IsDate() || v.IsBoolean()) return v.Number();
    return NumberOrZero(v);
}

// Only the progress text uses this label; the check itself is driven by the number. Code 3, which
// CheckSiteMDB passes, reads "Check Structure" here.
std::string CheckLabel(int check) {
    switch (check) {
        case 1: return GetLanguageText(31021);
        case 2: return "Attach";
        case 3: return "Check Structure";
        case 4: return "Create if required";
        default: return "Unknown";
    }
}

}  // namespace

void CSeasons::ShowStatus(const std::string& text) {
    if (windowHooks_.status) windowHooks_.status(text);
}

// Runs in three stages: the shared tables, each season in turn, then the return to the season that
// was current. A failed check makes the result false without ending the run; an exception or a
// Cancel answer jumps to the last stage. With message below 1 the season loop asks nothing and
// only logs.
bool CSeasons::CheckAllSiteMDB(IProgessHost* host, int check, int message) {
    bool ok = true;
    try {
        CMousePointer hourglass;
        hourglass.MousePointer(vbHourglass);
        const std::string prefix = CheckLabel(check) + ": ";
        // A failing shared file has reported itself; the season files are
        // still checked.
        std::string problems;
        // The error text is taken by reference because the check standing as the first argument
        // fills it in. It is read only in the body, after both arguments are evaluated; taken by
        // value, it could be copied before the check had run.
        const auto shared = [&](bool passed, const std::string& error) {
            if (passed) return;
            ok = false;
            problems += error + kCrLf;
            Trace("CheckAllSiteMDB: " + error, TraceLog);
        };
        std::string error;
        shared(CheckGroupsTables(check, message, error), error);
        // Without this, a later failure could be logged with the words of an earlier one.
        error.clear();
        shared(CheckFarmsTable(check, message, error), error);
        error.clear();
        shared(CheckCropsTable(check, message, error), error);
        CheckAllSeasonsDatabase();
        // The loop below moves rs_, so the current season is kept here and brought back by
        // RestoreCurrentSeason.
        SaveCurrentSeason();
        if (host != nullptr) {
            host->SetProgessMin(0);
            host->SetProgessMax(count_);
        }
        AttachMessageBatch once;
        if (RecordsetOK() && count_ > 0) {
            rs_->MoveFirst();
            for (long position = 0; !rs_->Eof(); ++position) {
                const std::string name = RName();
                const std::string file = RDatabaseNameFull();
                if (host != nullptr) host->ProgessStatus(prefix + name, static_cast<std::int32_t>(position));
                // A season file that fails is said in one box: the season,
                // its file, why, what can bring it back and what each answer
                // does. The check leaves such a file as it found it.
                if (const std::string reason = SeasonDatabaseProblem(file, check, 0); !reason.empty()) {
                    ok = false;
                    Trace("CheckAllSiteMDB: " + file + ": " + reason, TraceLog);
                    if (message >= 1) {
                        const int answer =
                            MyMsgBox(GetLanguageText(31022) + kCrLf + GetLanguageText(200) + ": " + name + kCrLf +
                                         GetLanguageText(116) + ": " + file + kCrLf + reason + kCrLf + kCrLf +
                                         GetLanguageText(kRestoreAdvice) + kCrLf + GetLanguageText(kCheckAnswers),
                                     vbOKCancel | vbExclamation);
                        // OK goes on to the next season. Cancel leaves the files after this one
                        // unchecked, and ok is already false by then.
                        if (answer == vbCancel) break;
                    }
                }
                rs_->MoveNext();
            }
        }
    } catch (...) {
        ErrorReport("CheckAllSiteMDB");
        ok = false;
    }
    // A try block of its own, so that the current season comes back also when the checks above
    // threw.
    try {
        RestoreCurrentSeason();
        if (host != nullptr)
            host->Status(GetLanguageText(kCheckedText) + " " + std::to_string(count_) + " " +
                         GetLanguageText(kSeasonFilesText));
    } catch (...) {
        ErrorReport("CheckAllSiteMDB");
        ok = false;
    }
    return ok;
}

bool CSeasons::CheckSiteMDB(int message) {
    try {
        return CheckVQDataBase(RDatabaseNameFull(), 3, message);
    } catch (...) {
        ErrorReport("CheckSiteMDB");
        return false;
    }
}

// The walk moves rs_ itself, so the current season's ID is remembered first and looked up again
// afterwards; an ID of 0 or less leaves nothing to return to. When a season cannot be linked, the
// user decides whether the walk goes on.
bool CSeasons::ReAttachTableToEachSeason(std::string_view table, std::string_view databaseName) {
    bool result = false;
    const long remembered = RID();
    try {
        AttachMessageBatch once;
        if (RecordsetOK() && count_ > 0) {
            rs_->MoveFirst();
            while (!rs_->Eof()) {
                const std::string file = RDatabaseNameFull();
                ShowStatus(file + ":" + std::string(table));
                Database db;
                // The link is tried only once the season file has opened, and a failure of either
                // step leads to the same question.
                const bool linked = OpenDatabase(file, db) && ReAttachTableDB(table, db, databaseName);
                // Says which season failed: the language question read "Add
                // to the language file Season ?".
                if (!linked && !AskYesNo(file + ": " + GetLanguageText(155) + " " + std::string(table) + " " +
                                         GetLanguageText(156) + "\r\n" + GetLanguageText(157))) {
                    break;
                }
                rs_->MoveNext();
            }
        }
        result = true;
        if (remembered > 0) FindRID(remembered);
    } catch (...) {
        ErrorReport("ReAttachTableToEachSeason");
    }
    return result;
}

// Passing an ID of 0 makes SeasonIDForMDBFileName search by file. The path must be a full one,
// because stored names are expanded with DataFullPath before the comparison; letter case does not
// matter. Without a match the result is 0 and name keeps its old value.
long CSeasons::SeasonUsingDatafile(std::string_view fullPath, long exceptID, std::string& name) {
    std::string file(fullPath), number, found;
    long id = 0;
    if (!SeasonIDForMDBFileName(file, id, number, found, exceptID)) return 0;
    name = found;
    return id;
}

// Two numbers count as the same when they give the same season folder name, so both sides pass
// through Trim, SeasonFolderName and LowerAscii: "12" and " 12 " meet. The season exceptID is left
// out, so that a season need not find itself. An empty number, no match and a reported failure all
// give 0.
long CSeasons::SeasonUsingNumber(std::string_view number, long exceptID, std::string& name) {
    const std::string wanted = LowerAscii(SeasonFolderName(Trim(number)));
    if (wanted.empty()) return 0;
    try {
        long count = 0;
        RecordsetPtr rs;
        if (!OpenRecordset(AppFullPath(databaseName_), "SELECT ID, NAME, SEASONNUMBER FROM YEARS", db::dbOpenSnapshot,
                           count, rs)) {
            return 0;
        }
        for (long i = 0; i < count; ++i) {
            rs->SetAbsolutePosition(i);
            const long id = static_cast<long>(Num(rs->Value("ID")));
            if (id == exceptID || LowerAscii(SeasonFolderName(Trim(TextOrEmpty(rs->Value("SEASONNUMBER"))))) != wanted)
                continue;
            name = TextOrEmpty(rs->Value("NAME"));
            rs->Close();
            return id;
        }
        rs->Close();
        return 0;
    } catch (...) {
        ErrorReport("SeasonUsingNumber");
        return 0;
    }
}

// Works in two directions, chosen by seasonID on entry. With 0 it looks for databaseName and fills
// in the ID; with any other value it looks for that ID and hands back the datafile as
// DataRelativePath gives it. A match fills in number and name either way.
bool CSeasons::SeasonIDForMDBFileName(std::string& databaseName, long& seasonID, std::string& seasonNumber,
                                      std::string& seasonName, long exceptID) {
    try {
        long count = 0;
        RecordsetPtr rs;
        if (!OpenRecordset(AppFullPath(databaseName_), BuildSQLText("", "YEARS", "", "SeasonNumber"), db::dbOpenDynaset,
                           count, rs)) {
            return false;
        }
        // exceptID counts only in the search by file; a search by ID ignores it.
        const bool byFile = seasonID == 0;
        const std::string wanted = LowerAscii(databaseName);
        for (long i = 0; i < count; ++i) {
            rs->SetAbsolutePosition(i);
            const std::string stored = TextOrEmpty(rs->Value("DatabaseName"));
            const long id = static_cast<long>(Num(rs->Value("ID")));
            if (byFile) {
                // A season without a datafile of its own has no path to compare and is passed
                // over.
                if (id == exceptID || stored.empty() || LowerAscii(DataFullPath(stored)) != wanted) continue;
                seasonID = id;
            } else {
                if (id != seasonID) continue;
                databaseName = DataRelativePath(stored);
            }
            seasonNumber = TextOrEmpty(rs->Value("SeasonNumber"));
            seasonName = TextOrEmpty(rs->Value("Name"));
            rs->Close();
            return true;
        }
        rs->Close();
        return false;
    } catch (...) {
        ErrorReport("SeasonIDForMDBFileName");
        return false;
    }
}

// A season of another register that this one holds already: one on the
// datafile of a season here (two seasons on one file would write each
// other's sites), or, keeping its data in its register, one of the same
// number and name. Imported again, it would be that season twice.
bool CSeasons::HeldAlready(db::Recordset& other) {
    const std::string datafile = Trim(TextOrEmpty(other.Value("DATABASENAME")));
    const std::string name = TextOrEmpty(other.Value("NAME"));
    std::string found;
    // With a datafile, the file alone decides, whatever the season's number and name are.
    if (!datafile.empty()) {
        if (SeasonUsingDatafile(LowerAscii(DataFullPath(datafile)), 0, found) == 0) return false;
    } else {
        const long id = SeasonUsingNumber(TextOrEmpty(other.Value("SEASONNUMBER")), 0, found);
        // The number alone is not enough: the name must match exactly, letter case included, and
        // the season found here must have no datafile either. A season 12 "North" without a
        // datafile is therefore not held by a season 12 "North" here that has one.
        if (id == 0 || found != name ||
            !Trim(TextOrEmpty(DLookUp(AppFullPath(databaseName_), "DATABASENAME", "YEARS", "ID=" + std::to_string(id))))
                 .empty())
            return false;
    }
    Trace("Import: season " + name + " is here already as " + found + ", not imported again", TraceLog);
    return true;
}

// The other file's YEARS table is linked into this register as TEMP, so that one connection and
// one transaction serve both the reading and the writing.
bool CSeasons::Import() {
    std::string file;
    Database db;
    bool result = false;
    try {
        if (!BrowseFile(BrowseLocate, file, "Seasons", "All*.MDB")) return false;
        if (!CheckMDBandLocalTableOk(1, "YEARS", file, 1)) return false;
        const std::string all = AppFullPath(databaseName_);
        if (!OpenDatabase(all, db)) return false;
        // A TEMP remaining from an earlier run would stand in the way of the new link.
        if (!DeleteTableIfExistsDB("TEMP", db, false)) return false;
        if (!AttachTable2("YEARS", "TEMP", all, file)) return false;
        {
            // Every season of the file comes in, or none does.
            db::Transaction transaction(*db);
            long sourceCount = 0, destinationCount = 0;
            RecordsetPtr source, destination;
            if (!OpenRecordsetDB(db, "SELECT * FROM TEMP", db::dbOpenDynaset, sourceCount, source) ||
                !OpenRecordsetDB(db, "SELECT * FROM YEARS", db::dbOpenDynaset, destinationCount, destination)) {
                return false;
            }
            for (long i = 0; i < sourceCount; ++i) {
                source->SetAbsolutePosition(i);
                if (HeldAlready(*source)) continue;
                destination->AddNew();
                for (int f = 0; f < destination->FieldCount(); ++f) {
                    const std::string name = destination->FieldName(f);
                    // Each season gets a fresh ID, since its old one may belong to another season
                    // here: a source ID of 4 cannot be kept where 4 is taken. Without a positive
                    // new ID the import ends by exception, before the commit.
                    if (LowerAscii(name) == "id") {
                        const long id = NextSeasonID();
                        if (id <= 0) Raise(vberr::InvalidCall, "No season ID");
                        destination->SetValue(f, Variant(id));
                        continue;
                    }
                    // Fields are matched by name, so the column order may differ. A column of this
                    // register that the source lacks raises an error and stops the import; a
                    // column found only in the source is ignored.
                    const int from = source->FieldIndex(name);
                    if (from < 0) dberr::Raise(dberr::ItemNotFound, name);
                    destination->SetValue(f, source->Value(from));
                }
                destination->Update();
            }
            source->Close();
            destination->Close();
            transaction.Commit();
        }
        result = true;
    } catch (...) {
        ErrorReport("Import: " + file);
    }
    // Once the register has been opened, this also runs after a caught failure: the TEMP link
    // goes, and the season list is read again to show what came in.
    if (db) {
        DeleteTableIfExistsDB("TEMP", db, false);
        CloseSeasonsRecordset();
        RefreshSeasons();
    }
    return result;
}

// Collects the SITES rows of one season after another, in the order of the season numbers. A
// season whose sites cannot be opened is passed over and the others still go in, so true does not
// promise that each season is represented.
bool CSeasons::GenerateStructure() {
    const long remembered = RID();
    bool result = false;
    try {
        const std::string all = AppFullPath(databaseName_);
        Database db;
        if (!OpenDatabase(all, db)) return false;
        // A linked ALLSITES counts as present as well, so the table is created only when neither
        // form exists.
        if (!db->IsLocalTable("ALLSITES") && !db->FindLink("ALLSITES")) {
            db->Exec("CREATE TABLE ALLSITES (YEAR INTEGER, FARM INTEGER, SITE INTEGER, SITENAME TEXT COLLATE NOCASE)");
        }
        long count = 0;
        RecordsetPtr seasons;
        if (!OpenRecordsetDB(db, "SELECT ID, DATABASENAME FROM YEARS ORDER BY SEASONNUMBER", db::dbOpenSnapshot, count,
                             seasons)) {
            return false;
        }
        // The table is refilled whole or left as it was.
        db::Transaction transaction(*db);
        if (!DoActionQueryDB("DELETE * FROM ALLSITES", db)) return false;
        long none = 0;
        RecordsetPtr allSites;
        if (!OpenRecordsetDB(db, "SELECT * FROM ALLSITES", db::dbOpenDynaset, none, allSites)) return false;
        for (long s = 0; s < count; ++s) {
            seasons->SetAbsolutePosition(s);
            const std::string stored = TextOrEmpty(seasons->Value(1));
            // A season without a datafile name keeps its sites in the register itself.
            const std::string file = stored.empty() ? all : DataFullPath(stored);
            long rows = 0;
            RecordsetPtr sites;
            // Another season's file is only read; the register's own is read
            // through this transaction.
            const std::string sql = "SELECT YEAR,FARM,SITE,NAME FROM SITES ORDER BY SITE";
            if (stored.empty() ? !OpenRecordsetDB(db, sql, db::dbOpenSnapshot, rows, sites)
                               : !OpenRecordsetReadOnly(file, sql, rows, sites)) {
                continue;
            }
            for (long i = 0; i < rows; ++i) {
                sites->SetAbsolutePosition(i);
                allSites->AddNew();
                // YEAR takes the season's ID from YEARS, not the YEAR column that the query reads
                // from SITES. Site 3 of the season with ID 7 is stored as YEAR 7, SITE 3, whatever
                // its own row says.
                allSites->SetValue("YEAR", seasons->Value(0));
                allSites->SetValue("FARM", sites->Value(1));
                allSites->SetValue("SITE", sites->Value(2));
                allSites->SetValue("SITENAME", sites->Value(3));
                allSites->Update();
            }
        }
        allSites->Close();
        transaction.Commit();
        result = true;
    } catch (...) {
        ErrorReport("GenerateStructure");
    }
    if (remembered > 0) FindRID(remembered);
    return result;
}

}  // namespace terva
