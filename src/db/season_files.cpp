#include "db/season_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <vector>

#include "base/kernel/current_season.h"
#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/case_text.h"
#include "db/data_hooks.h"
#include "db/table_procedures.h"
#include "platform/db/db_errors.h"
#include "platform/db/jet_sql.h"
#include "runtime/language/language.h"

namespace terva {

namespace fs = std::filesystem;

namespace {

const char* const kCrLf = "\r\n";
// The boxes of the checks, the new seasons file, the name of a data file and
// the copy of a readings table, around the names they show.
constexpr std::int32_t kProblemWithFileText = 166;
constexpr std::int32_t kDataFileText = 167;
constexpr std::int32_t kDataFileOkText = 168;
constexpr std::int32_t kProblemWithText = 169;
constexpr std::int32_t kOkText = 170;
constexpr std::int32_t kCannotCreateSeasonsText = 171;
constexpr std::int32_t kItAlreadyExistsText = 172;
constexpr std::int32_t kDestinationText = 173;
constexpr std::int32_t kSameAsSourceText = 174;
constexpr std::int32_t kFileText = 175;
constexpr std::int32_t kNotASeasonFileText = 176;
constexpr std::int32_t kSameNameAsText = 177;

// The stored queries of a season datafile.
const char* const kQrySites =
    "SELECT SITES.*, FARMS.*, CROPS.* FROM (SITES LEFT JOIN FARMS ON SITES.FARM = FARMS.ID) "
    "LEFT JOIN CROPS ON SITES.CropNum = CROPS.CropID";
const char* const kQryGroups =
    "SELECT GROUPITEMS.*, GROUPNAMES.GNAME, SITES.NAME FROM (GROUPITEMS INNER JOIN GROUPNAMES ON "
    "GROUPITEMS.GID = GROUPNAMES.ID) LEFT JOIN SITES ON (GROUPITEMS.GSEASONID = SITES.YEAR) AND "
    "(GROUPITEMS.GSITEID = SITES.SITE)";
const char* const kQryGroupsSummary =
    "SELECT GROUPNAMES.ID, GROUPNAMES.GNAME, GROUPITEMS.GSEASONID, Count(GROUPITEMS.GSITEID) AS SiteCount "
    "FROM GROUPNAMES INNER JOIN GROUPITEMS ON GROUPNAMES.ID = GROUPITEMS.GID "
    "GROUP BY GROUPNAMES.ID, GROUPNAMES.GNAME, GROUPITEMS.GSEASONID";

bool FileThere(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(NativePath(path), ec);
}

std::string PathKey(std::string_view path) { return LowerAscii(ToForwardSlashes(path)); }

std::vector<std::string> ColumnNames(db::Connection& c, const std::string& schema, std::string_view table) {
    db::Statement st(c, "SELECT * FROM " + db::QuoteIdentifier(schema) + "." + db::QuoteIdentifier(table) + " LIMIT 0");
    return st.ColumnNames();
}

// The season file's check; ownBoxes shows its own box of problems or of
// success, which a caller that says it in one box of its own leaves off.
bool CheckSeasonDatabase(const Database& db, int level, int msg, bool ownBoxes, std::string& problems) {
    problems.clear();
    try {
        if (!db || !db->IsOpen()) dberr::Raise(dberr::ObjectInvalid);
        const std::string file = db->Name();
        // Below message level 1 nothing is shown, the links' problems
        // included; they still reach the trace and the problem text.
        std::optional<QuietAttachMessages> quiet;
        if (msg <= 0) quiet.emplace();
        auto note = [&](const std::string& text) { problems += kCrLf + text; };

        // The shared tables' checks report only into the one box below: a
        // box of their own, for a success or a problem, says part of it again.
        if (level == 3 || level == 4) {
            // A shared file that cannot be made or opened is said here too.
            QuietAttachMessages quietShared;
            std::string error;
            if (!CheckGroupsTables(3, 0, error)) note(error);
            error.clear();
            if (!CheckFarmsTable(3, 0, error)) note(error);
            error.clear();
            if (!CheckCropsTable(3, 0, error)) note(error);
        }
        // Links are written only into a season file. A file without SITES
        // has lost the season's sites: making an empty one would hide that
        // loss behind a season of no sites, so only the making of a new file
        // (level 4) makes it, and below that the file gets nothing at all.
        const bool seasonFile = level >= 4 || db->IsLocalTable("SITES");
        if (level >= 2 && seasonFile) {
            const char* const findFile = "Use RizodOvuz/SystemOptions to find the '";
            const std::string groups = GroupsDatabaseName();
            if (!ReAttachTableDB("GROUPNAMES", db, groups)) {
                note(LastTableProblem() + kCrLf + findFile + "Groups' MDB file");
            } else if (!ReAttachTableDB("GROUPITEMS", db, groups)) {
                note(LastTableProblem() + kCrLf + findFile + "Groups' MDB file");
            }
            if (!ReAttachTableDB("YEARS", db, AppFullPath(CurrentSeason().DatabaseName()))) {
                note(LastTableProblem() + kCrLf + "Use FileMenu/Open to find an 'ALLSEAS.MDB' file");
            }
            if (!ReAttachTableDB("FARMS", db, FarmFileName(0))) {
                note(LastTableProblem() + kCrLf + findFile + "Farms' MDB file");
            }
            if (!ReAttachTableDB("CROPS", db, CropsDatabaseName())) {
                note(LastTableProblem() + kCrLf + findFile + "Crops' MDB file");
            }
        }
        if ((level == 3 || level == 4) && seasonFile) {
            if (CheckTableAndDatabase("SITES", "SITES2.DEF", file)) {
                for (const auto& [name, sql] : {std::pair{"qrySites", kQrySites}, std::pair{"qryGroups", kQryGroups},
                                                std::pair{"qryGroupsSummary", kQryGroupsSummary}}) {
                    try {
                        db->CreateQuery(name, sql);
                    } catch (const VbError& e) {
                        note(std::string(name) + ": " + e.what());
                    }
                }
            } else {
                note(LastTableProblem());
            }
            if (!CheckTableAndDatabase("SCHEDULE", "SCHEDULE.DEF", file)) note(LastTableProblem());
            if (!CheckTableAndDatabase("SCHDETAIL", "SCHDETAIL.DEF", file)) note(LastTableProblem());
        }
        if (level >= 1 && !db->IsLocalTable("SITES")) note("No SITES table in " + file);

        if (!problems.empty()) {
            QuillonTrace("Problem with file: " + file + problems, TraceLog, TraceSql);
            const std::string said = GetLanguageText(kProblemWithFileText) + " " + file + problems;
            SetLastDatabaseError(said);
            if (ownBoxes && msg >= 1) MyMsgBox(said, vbExclamation);
            return false;
        }
        if (ownBoxes && msg == 2)
            MyMsgBox(GetLanguageText(kDataFileText) + " " + file + " " + GetLanguageText(kDataFileOkText) + " ",
                     vbInformation);
        return true;
    } catch (...) {
        // A caller that says the failure in its own box gets the reason in it.
        QuillonErrorReport("CheckVQDataBaseDB", ownBoxes);
        problems = kCrLf + LastDatabaseError();
        return false;
    }
}

}  // namespace

bool CheckVQDataBaseDB(const Database& db, int level, int msg) {
    std::string problems;
    return CheckSeasonDatabase(db, level, msg, true, problems);
}

std::string SeasonDataFilePath(std::string_view file) { return DataFullPath(file); }

std::string SeasonDatabaseProblem(std::string_view file, int level, int msg) {
    const std::string path = SeasonDataFilePath(file);
    if (!FileThere(path)) return path + " not found";
    // A file that is no database is never opened for writing: it is named
    // as it stands, and left as it is.
    if (std::string reason = db::NotADatabaseReason(NativePath(path)); !reason.empty()) return path + " " + reason;
    Database db;
    if (!OpenDatabase(path, db, false)) return LastDatabaseError();
    std::string problems;
    if (CheckSeasonDatabase(db, level, msg, false, problems)) return {};
    const std::size_t lead = std::string_view(kCrLf).size();
    return problems.size() > lead ? problems.substr(lead) : LastTableProblem();
}

bool CheckVQDataBase(std::string_view file, int level, int msg) {
    const std::string path = SeasonDataFilePath(file);
    // One box says what became of the check, every reason in it.
    const std::string reason = SeasonDatabaseProblem(file, level, msg);
    const bool ok = reason.empty();
    if (!ok && (msg == 1 || msg == 2)) {
        MyMsgBox(GetLanguageText(kProblemWithText) + " " + path + " - " + reason, vbExclamation);
    }
    if (ok && msg == 2) MyMsgBox(path + " " + GetLanguageText(kOkText), vbInformation);
    return ok;
}

bool CreateVQDataBaseDB(std::string_view file, Database& db, int msg) {
    try {
        const std::string path = SeasonDataFilePath(file);
        if (FileThere(path)) throw VbError(3204, "Database already exists: " + path);
        if (!CreateDatabaseFile(path, db)) return false;
        // The check of the new file shows only its one box of problems, the
        // links' among them; its success is the creation's, said once below.
        const QuietAttachMessages quiet;
        if (!CheckVQDataBaseDB(db, 4, std::min(msg, 1))) return false;
        if (msg == 2) MyMsgBox(GetLanguageText(116) + ": " + path + " " + GetLanguageText(141), vbInformation);
        return true;
    } catch (...) {
        QuillonErrorReport("CreateVQDataBaseDB: " + std::string(file));
        return false;
    }
}

bool CreateAllSeasons(std::string_view file) {
    const std::string path = AppFullPath(file);
    if (FileThere(path)) {
        MyMsgBox(GetLanguageText(kCannotCreateSeasonsText) + " " + path + " " + GetLanguageText(kItAlreadyExistsText),
                 vbExclamation);
        return false;
    }
    Database db;
    if (!CreateDatabaseFile(path, db)) return false;
    const bool years = CheckTableAndDatabase("YEARS", "YEARS.DEF", path, 16, true);
    const bool farms = years && CheckTableAndDatabase("FARMS", "FARMS.DEF", path, 16, true);
    if (years && farms) return true;
    // A register without its tables would be opened, and found broken, at
    // every later start.
    CloseDatabaseDB(db);
    CloseDatabase(path);
    RemoveDatabaseFile(NativePath(path));
    QuillonTrace("Removed the unfinished seasons file " + path, TraceLog, TraceSql);
    return false;
}

std::string SeasonDataFileProblem(std::string_view file) {
    const std::string full = SeasonDataFilePath(file);
    std::vector<std::string> reserved = {AppFullPath("TERVA.MDB"), CalibrationsDatabaseName(), GroupsDatabaseName()};
    if (!CurrentSeason().DatabaseName().empty()) reserved.push_back(AppFullPath(CurrentSeason().DatabaseName()));
    for (const auto& name : reserved) {
        if (PathKey(name) == PathKey(full)) {
            return GetLanguageText(kFileText) + " " + UpperAscii(full) + " " + GetLanguageText(kNotASeasonFileText) +
                   kCrLf + GetLanguageText(kSameNameAsText) + " " + name;
        }
    }
    return {};
}

bool IsSeasonDataFileName(std::string_view file) {
    const std::string problem = SeasonDataFileProblem(file);
    if (problem.empty()) return true;
    MyMsgBox(problem, vbExclamation);
    return false;
}

bool CopyReadingsTable(std::string_view dstTable, std::string_view dstFile, std::string_view srcTable,
                       std::string_view srcFile, bool copy, std::string_view filter) {
    static const char* const kTempLink = "TEMP_COPY_SOURCE";
    Database dst, src;
    if (!OpenDatabase(dstFile, dst) || !OpenDatabase(srcFile, src)) return false;
    const bool sameFile = dst == src;
    if (sameFile && db::JetNamesEqual(dstTable, srcTable)) {
        MyMsgBox(GetLanguageText(kDestinationText) + " " + std::string(dstTable) + " " +
                     GetLanguageText(kSameAsSourceText) + std::string(srcTable),
                 vbExclamation);
        return false;
    }
    bool linked = false;
    bool ok = false;
    try {
        std::string schema = "main";
        std::string source(srcTable);
        if (!sameFile) {
            if (!AttachTableDB(srcTable, kTempLink, dst, src->Name())) return false;
            linked = true;
            auto link = dst->FindLink(kTempLink);
            schema = link ? dst->LinkSchema(*link) : std::string();
            if (schema.empty()) dberr::Raise(dberr::TableNotFound, srcTable);
        } else if (!dst->IsLocalTable(srcTable)) {
            dberr::Raise(dberr::TableNotFound, srcTable);
        }
        if (CheckTableAndDatabase(dstTable, "Readings.def", dst->Name())) {
            if (copy) {
                // Fields are matched by name, as the engine's append of "*" did.
                const auto to = ColumnNames(*dst, "main", dstTable);
                std::string cols;
                for (const auto& name : ColumnNames(*dst, schema, source)) {
                    for (const auto& d : to) {
                        if (db::JetNamesEqual(d, name)) cols += (cols.empty() ? "" : ", ") + db::QuoteIdentifier(d);
                    }
                }
                std::string sql = "INSERT INTO main." + db::QuoteIdentifier(dstTable) + " (" + cols + ") SELECT " +
                                  cols + " FROM " + db::QuoteIdentifier(schema) + "." + db::QuoteIdentifier(source) +
                                  " AS " + db::QuoteIdentifier(srcTable);
                if (!filter.empty()) sql += " WHERE (" + db::JetExpressionToSqlite(filter, dst->Lookup()) + ")";
                QuillonTrace(sql, TraceLog, TraceSql);
                db::Transaction tx(*dst);
                dst->Exec(sql);
                tx.Commit();
            }
            ok = true;
        }
    } catch (...) {
        QuillonErrorReport("CopyReadingsTable: " + std::string(srcTable) + " to " + std::string(dstTable));
        ok = false;
    }
    if (linked) {
        try {
            dst->RemoveLink(kTempLink);
        } catch (...) {
            QuillonErrorReport("CopyReadingsTable: removing the link");
        }
    }
    return ok;
}

}  // namespace terva
