/*
 * Builds one table in the season's datafile from the readings tables that its SITES rows name.
 * MakeTable opens the file, drops the old table and walks the sites in SITE order with one action
 * query for each: the first creates the table, the later ones append to it. SiteQuery only
 * composes text, so the walk checks the site number and the table name before calling it. A bad
 * row or a failed query ends the walk early.
 */
#include "reports/designer/serial_tables.h"

#include <cmath>
#include <cstdint>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "db/table_procedures.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "runtime/controls/progress.h"
#include "runtime/language/language.h"
#include "seasons/seasons.h"

namespace terva {

namespace {

constexpr std::int32_t kFinishedText = 147;

bool FExport(const std::string& procedure) { return ErrorReport("FExport: " + procedure); }

// A readings table named by a site can go into the SQL only as a table the
// file holds, bracketed: no bracket, quote or control character in it.
bool UsableTableName(const Database& db, const std::string& name) {
    if (name.empty()) return false;
    for (char c : name) {
        // The cast matters where char is signed: a letter above 0x7F would be negative there and
        // count as a control character.
        if (c == '[' || c == ']' || c == '"' || c == '\'' || static_cast<unsigned char>(c) < 0x20) return false;
    }
    // A linked table will do as well as a local one.
    return db->IsLocalTable(name) || db->FindLink(name) != nullptr;
}

}  // namespace

// For kSnRz1, site 12 and table R1 the first query reads SELECT SN,R8,RZ1,[DATE],12 AS SiteID INTO
// SNRZ1 FROM [R1] WHERE TYPE=1; later ones put the same SELECT behind an INSERT INTO. A kind other
// than kSnRz1 works on ALLSERIAL.
std::string SerialNumberTables::SiteQuery(int kind, bool first, long site, std::string_view readingsTable) {
    const std::string s = std::to_string(site);
    const std::string from = " FROM [" + std::string(readingsTable) + "]";
    if (kind == kSnRz1) {
        if (first) return "SELECT SN,R8,RZ1,[DATE]," + s + " AS SiteID INTO SNRZ1" + from + " WHERE TYPE=1";
        return "INSERT INTO SNRZ1 (SN,R8,RZ1,[DATE],SiteID) SELECT SN,R8,RZ1,[DATE]," + s + " AS SiteID" + from +
               " WHERE TYPE=1";
    }
    if (first) return "SELECT DISTINCT SN," + s + " AS SiteID INTO ALLSERIAL" + from + " WHERE SN>1";
    return "INSERT INTO ALLSERIAL (SN,SiteID) SELECT DISTINCT SN, " + s + " AS SiteID" + from + " WHERE SN>1";
}

bool SerialNumberTables::DeleteTableIfExists(std::string_view table, const Database& db) {
    // Not there counts as deleted; any other failure does not.
    return DeleteTableIfExistsDB(table, db, false);
}

bool SerialNumberTables::DoActionQuery(std::string_view sql, const Database& db) {
    try {
        // Raised inside the try, so that a closed database is reported like a failed query.
        if (!db || !db->IsOpen()) Raise(3420, "Object invalid or no longer set.");
        db->RunAction(sql);
        return true;
    } catch (...) {
        FExport("DoActionQuery SQL: " + std::string(sql));
        return false;
    }
}

void SerialNumberTables::MakeTable(int kind) {
    const std::string table = kind == kSnRz1 ? "SNRZ1" : "ALLSERIAL";
    RecordsetPtr sites;
    try {
        const std::string file = Seasons().RDatabaseNameFull();
        CMousePointer hourglass;
        hourglass.MousePointer(vbHourglass);
        Database db;
        if (!OpenDatabase(file, db)) return;
        if (!DeleteTableIfExists(table, db)) return;
        sites = db::Recordset::Open(db, "SELECT [FROM],SITE FROM SITES ORDER BY SITE", db::dbOpenSnapshot);
        if (sites->Eof()) {
            MyMsgBox(GetLanguageText(144) + " " + GetLanguageText(210));
        } else {
            // As in DAO, a snapshot's count is complete once its last row was visited, hence the
            // trip to the end and back.
            sites->MoveLast();
            const long count = sites->RecordCount();
            if (progress) progress("", 0, count);
            sites->MoveFirst();
            bool first = true;
            for (long row = 1; !sites->Eof(); sites->MoveNext(), ++row) {
                const Variant siteValue = sites->Value("SITE");
                const std::string readings = sites->Value("FROM").ToText();
                const double number = siteValue.Number();
                // The number must be whole and fit 32 bits: 12 passes, while 12.5 or 3000000000
                // ends the walk.
                if (!siteValue.IsNumber() || number != std::floor(number) || std::fabs(number) > 2147483647.0) {
                    MyMsgBox(table + ": the site number " + siteValue.ToText() + " is not a whole number",
                             vbExclamation);
                    break;
                }
                const long site = static_cast<long>(number);
                if (progress) progress("Site: " + std::to_string(site), row, count);
                if (!UsableTableName(db, readings)) {
                    MyMsgBox(table + ": site " + std::to_string(site) + " has no readings table '" + readings + "'",
                             vbExclamation);
                    break;
                }
                if (!DoActionQuery(SiteQuery(kind, first, site, readings), db)) break;
                first = false;
            }
        }
    } catch (...) {
        FExport("MakeTable");
    }
    // Reached after a stopped walk or a caught error too; sites is still null when the error came
    // before the recordset was opened.
    if (sites) sites->Close();
    if (progress) progress("finished", 0, 0);
    // The end of a run over the season's sites, not the posting window's words.
    if (showStatus) showStatus(GetLanguageText(kFinishedText));
}

}  // namespace terva
