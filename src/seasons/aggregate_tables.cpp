// The aggregate tables of an export: the readings (READINGS) or the sites
// (SITES) of every item of a batch, gathered in the all-seasons file.
#include <algorithm>
#include <filesystem>
#include <optional>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/case_text.h"
#include "base/text/text_helpers.h"
#include "db/build_sql.h"
#include "db/table_procedures.h"
#include "platform/db/connection.h"
#include "platform/db/db_errors.h"
#include "seasons/batch_loop.h"
#include "seasons/seasons.h"

namespace terva {

namespace {

namespace fs = std::filesystem;

// The readings columns an aggregate row takes from its site's row, in order.
std::vector<std::string> CopiedColumns() {
    std::vector<std::string> columns = {"ID", "SELECTED", "DATE", "TYPE"};
    for (int i = 1; i <= 16; ++i) columns.push_back("R" + std::to_string(i));
    for (const char* c : {"SN", "RZ1", "RZ2", "RZ3", "PDWU", "EDWU", "DEFICIT"}) columns.emplace_back(c);
    for (int i = 1; i <= 16; ++i) columns.push_back("K" + std::to_string(i));
    columns.emplace_back("COMMENT3");
    return columns;
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    if (fs::equivalent(NativePath(a), NativePath(b), ec)) return true;
    return NativePath(a) == NativePath(b);
}

}  // namespace

bool CSeasons::InitialiseBLAggregate(bool readings) {
    try {
        if (!CheckAllSeasonsDatabase()) return false;
        const std::string all = AppFullPath(databaseName_);
        // A season without a datafile of its own keeps its SITES (and its
        // readings tables) in the all-seasons file: replacing them would
        // lose that season's data.
        long count = 0;
        RecordsetPtr rs;
        if (!OpenRecordset(all, "SELECT NAME, DATABASENAME FROM YEARS", db::dbOpenSnapshot, count, rs)) return false;
        for (long i = 0; i < count; ++i) {
            rs->SetAbsolutePosition(i);
            const std::string stored = TextOrEmpty(rs->Value(1));
            if (stored.empty() || SameFile(DataFullPath(stored), all)) {
                MyMsgBox(
                    "Season " + TextOrEmpty(rs->Value(0)) +
                        " keeps its sites in the all-seasons file, so the export cannot replace its tables: " + all,
                    vbExclamation);
                return false;
            }
        }
        Database db;
        if (!OpenDatabase(all, db)) return false;
        if (batch_.source) batch_.source->Release();
        batch_.aggregate = db;
        batch_.aggregateReadings = readings;
        batch_.seasonsCopied.clear();
        batch_.copyProblemsShown.clear();
        batch_.conditionShown = false;
        if (readings) {
            if (!DeleteTableIfExistsDB("READINGS", db, false)) return false;
            return CheckTableAndDatabase("READINGS", "ALLREAD.DEF", all);
        }
        if (!DeleteTableIfExistsDB("SITES", db, false)) return false;
        batch_.firstSitesCopy = true;
        return true;
    } catch (...) {
        BLError("InitialiseBLAggregate");
        return false;
    }
}

bool CSeasons::BLCopyTable(std::string_view condition) { return BLCopyTable(condition, {}); }

bool CSeasons::BLCopyTable(std::string_view condition, const std::vector<Variant>& bound) {
    try {
        const Database& db = batch_.aggregate;
        if (!db) return false;
        // A condition refused once is refused for every item, told once.
        if (batch_.conditionShown) return false;
        std::string reason;
        // A bound value stands where a literal could.
        std::string probe(condition);
        if (!bound.empty()) std::replace(probe.begin(), probe.end(), '?', '0');
        if (!IsReadOnlyCondition(probe, reason)) {
            ConditionRefused(batch_, condition, reason);
            return false;
        }
        if (!batch_.source) batch_.source = std::make_shared<LinkedSource>();
        LinkedSource& source = *batch_.source;
        if (!source.Use(db, sites_->RDatabaseName().ToText())) return false;
        const std::string table = sites_->RFrom();
        std::vector<std::string> present;
        if (!source.Columns(table, present)) return false;
        auto has = [&](const std::string& column) {
            return std::any_of(present.begin(), present.end(),
                               [&](const std::string& p) { return EqualNoCase(p, column); });
        };

        std::string columns = "SEASONID, SITEID", values;
        const BatchItem& item = Item();
        values = std::to_string(item.seasonID) + ", " + std::to_string(item.siteID);
        std::string missing;
        for (const std::string& column : CopiedColumns()) {
            columns += ", " + column;
            if (has(column)) {
                values += ", TEMP." + column;
            } else {
                values += ", Null";
                missing += (missing.empty() ? "" : ",") + column;
            }
        }
        if (!missing.empty() && batch_.copyProblemsShown.insert(missing).second) {
            // One report per export; the copy goes on with the columns there are.
            try {
                dberr::Raise(dberr::ItemNotFound, "BLCopyField:" + missing);
            } catch (...) {
                BLError("CopyField");
            }
        }
        // One statement per site: a killed export leaves whole sites only.
        std::string sql = "INSERT INTO READINGS (" + columns + ") SELECT " + values + " FROM TEMP";
        if (!condition.empty()) sql += " WHERE (" + std::string(condition) + ")";
        // A condition runs within the batch's limits; the copy of whole
        // tables is bounded by them.
        std::optional<db::QueryGuard> guard;
        if (!condition.empty()) guard.emplace(*db, BatchQueryLimits(batch_));
        return source.Run(
            sql, "TEMP", table,
            [&] {
                const ErrorInfo error = CurrentError();
                if (error.number == dberr::Cancelled) return true;
                if (condition.empty() || !IsConditionFault(error)) return false;
                ConditionRefused(batch_, condition, error.description);
                return true;
            },
            bound);
    } catch (...) {
        BLError("CopyField");
        return false;
    }
}

bool CSeasons::AddToSitesTable() {
    try {
        const Database& db = batch_.aggregate;
        if (!db) return false;
        const long season = RID();
        // Each season's sites go in once, however many of its sites the
        // batch holds.
        if (batch_.seasonsCopied.count(season) != 0) return true;
        if (!batch_.source) batch_.source = std::make_shared<LinkedSource>();
        LinkedSource& source = *batch_.source;
        if (!source.Use(db, RDatabaseNameFull())) return false;
        std::vector<std::string> columns;
        if (!source.Columns("SITES", columns)) return false;
        // The copies carry the season in YEAR; the season's own table is
        // only read.
        const std::string year = std::to_string(season);
        db::Transaction transaction(*db);
        if (batch_.firstSitesCopy) {
            if (!source.Run("SELECT DISTINCTROW TEMP.* INTO SITES FROM TEMP", "TEMP", "SITES")) return false;
            db->RunAction("UPDATE SITES SET [YEAR] = " + year);
        } else {
            std::string names, values;
            for (const std::string& column : columns) {
                if (column.find(']') != std::string::npos) Raise(vberr::InvalidCall, "Column name: " + column);
                const std::string sep = names.empty() ? "" : ", ";
                names += sep + "[" + column + "]";
                values += sep + (EqualNoCase(column, "YEAR") ? year : "TEMP.[" + column + "]");
            }
            if (!source.Run("INSERT INTO SITES (" + names + ") SELECT DISTINCTROW " + values + " FROM TEMP", "TEMP",
                            "SITES")) {
                return false;
            }
        }
        transaction.Commit();
        batch_.firstSitesCopy = false;
        batch_.seasonsCopied.insert(season);
        return true;
    } catch (...) {
        ErrorReport("AddToSitesTable");
        return false;
    }
}

void CSeasons::CleanupBLAggregate(bool) {
    try {
        if (batch_.source) batch_.source->Release();
        batch_.source.reset();
        batch_.aggregate.reset();
    } catch (...) {
        BLError("CleanupBLAggregate");
    }
}

}  // namespace terva
