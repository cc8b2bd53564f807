// Deleting reading records, the default graph styles, the plot of an
// associated site and the predictions of the store's site.
#include <fmt/format.h>

#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/text/bool_text.h"
#include "options/graph_options.h"
#include "readings/vcr_data.h"
#include "runtime/system/questions.h"
#include "seasons/sites/site_source.h"

namespace terva {

namespace {

// Removes readings from the store's table, sets the default line styles and plots a second site's
// readings on a graph. The bulk delete runs its SQL and then reloads the store, so that the
// columns in memory match the table again. The styles are kept in two places with the same
// numbers: on the loaded rows and in a table record of TYPE -8. The associated plot borrows shared
// state, the current season and site and a plotting flag, and hands it back at the end.
const char* const kCrLf = "\r\n";

}  // namespace

// ---------------------------------------------------------------- deleting

bool CVCRData::DeleteAllColumns(int howMany) {
    // With howMany 0 every record of Type >= 0 goes, while records of negative type, such as the
    // styles, stay. A positive number takes that many columns from the end. A refusal or a failed
    // query returns false, and so does a failed reload, which comes after the delete has run.
    bool result = false;
    try {
        std::string table;
        if (!TableRef(table)) return false;
        if (howMany > 0 && recordCount_ == 0) {
            // The store shows no readings (perhaps none loaded): "the last n"
            // of nothing deletes nothing.
            Trace(TraceReadings, TraceLog,
                  "DeleteAllColumns():WhichColumns=" + std::to_string(howMany) + " :no readings");
            return false;
        }
        std::string sql, label, ids;
        if (howMany == 0) {
            sql = "DELETE * FROM " + table + " WHERE (Type >= 0)";
            label = " All readings";
        } else {
            ids = std::to_string(ColumnID(recordCount_));
            // Counts back from the last column and stops at column 1. With 10 readings and howMany
            // 3 the list covers columns 10, 9 and 8; with 2 readings and howMany 5 it covers 2 and
            // 1.
            for (long c = recordCount_ - 1; c >= recordCount_ - howMany + 1 && c >= 1; --c)
                ids += "," + std::to_string(ColumnID(c));
            sql = "DELETE * FROM " + table + " WHERE (ID IN (" + ids + "))";
            label = "Last " + std::to_string(howMany) + " reading(s)";
        }
        Trace(TraceReadings, TraceDetail1,
              "DeleteAllColumns():WhichColumns=" + std::to_string(howMany) + " :IDs=" + ids + " :SQL=" + sql);
        if (!AskAreYouSure(label + kCrLf + databaseName_ + kCrLf + sql)) return false;
        if (!DoActionQuery(sql, databaseName_, "")) return false;
        Trace(TraceReadings, TraceLog,
              "DoActionQuery():ok:database=" + databaseName_ + " :table= " + table_ + " :SQL=" + sql);
        if (!LoadReadingsData(0)) return false;
        Update(true);
        result = true;
        Trace(TraceReadings, TraceExit, fmt::format("/DeleteAllColumns():ok={}", TrueFalse(result)));
        return result;
    } catch (...) {
        Report("DeleteAllColumns");
        return result;
    }
}

// Takes a record ID, not a column number. It neither asks the user nor reloads the store, so the
// columns in memory stay as they were until the caller loads them.
bool CVCRData::DeleteColumnSQL(long id) {
    try {
        std::string table;
        if (!TableRef(table)) return false;
        return DoActionQuery("DELETE * FROM " + table + " WHERE (ID=" + std::to_string(id) + ")", databaseName_, "");
    } catch (...) {
        Report("DeleteColumnSQL");
        return false;
    }
}

// ----------------------------------------------------------- default styles

void CVCRData::SetDefaultGraphStyles() {
    // One test on rz1Row_ covers three rows, which must therefore follow each other directly.
    if (rz1Row_ > 0) {
        SetgStyle(rz1Row_, 2);
        SetgStyle(rz1Row_ + 1, 42);
        SetgStyle(rz1Row_ + 2, 43);
    }
    if (deficitRow_ > 0) SetgStyle(deficitRow_, 44);
    if (pdwuRow_ > 0) SetgStyle(pdwuRow_, 3);
    if (edwuRow_ > 0) SetgStyle(edwuRow_, 4);
    for (int i = 1; i <= numDepths_ && firstProbeRow_ > 0; ++i) {
        SetgStyle(firstProbeRow_ + i - 1, static_cast<std::int16_t>(25 + i));
    }
    for (int i = 1; i <= numKeys_ && keyRow_ > 0; ++i) SetgStyle(keyRow_ + i - 1, static_cast<std::int16_t>(44 + i));
}

// Empties the record of this type, or adds one if there is none. Exceptions pass through, so that
// SetDefaultGraphStyles2 cannot reach its Commit after a failed write.
void CVCRData::ClearRecordOrRaise(const RecordsetPtr& rs, std::int16_t type) {
    bool found = false;
    if (rs->RecordCount() > 0) {
        rs->FindFirst("TYPE=" + std::to_string(type));
        found = !rs->NoMatch();
    }
    if (found) {
        rs->Edit();
    } else {
        rs->AddNew();
    }
    // Field 0 keeps its value. TYPE is blanked along with the other later fields, so it has to be
    // written after the loop.
    for (int f = 1; f < rs->FieldCount(); ++f) rs->SetValue(f, Variant::Null());
    rs->SetValue("TYPE", Variant(static_cast<int>(type)));
    rs->Update();
}

void CVCRData::ClearRecord(RecordsetPtr& rs, std::int16_t type) {
    try {
        ClearRecordOrRaise(rs, type);
    } catch (...) {
        Report("ClearRecord");
    }
}

bool CVCRData::SetDefaultGraphStyles2() {
    std::string table;
    if (!TableRef(table)) return false;
    Database db;
    if (!OpenDatabase(databaseName_, db)) return false;
    long count = 0;
    RecordsetPtr rs;
    if (!OpenRecordsetDB(db, "SELECT * FROM " + table + " WHERE TYPE < 0", db::dbOpenDynaset, count, rs)) return false;
    try {
        // The style record and the three cleared records belong together: Commit is reached only
        // once all four have been written.
        db::Transaction transaction(*db);
        bool found = false;
        if (count > 0) {
            rs->FindFirst("TYPE=-8");
            found = !rs->NoMatch();
        }
        if (found) {
            rs->Edit();
        } else {
            rs->AddNew();
        }
        for (int f = 1; f < rs->FieldCount(); ++f) rs->SetValue(f, Variant(1));
        rs->SetValue("DATE", Variant(2));
        rs->SetValue("RZ1", Variant(2));
        rs->SetValue("RZ2", Variant(42));
        rs->SetValue("RZ3", Variant(43));
        rs->SetValue("DEFICIT", Variant(44));
        rs->SetValue("PDWU", Variant(3));
        rs->SetValue("EDWU", Variant(4));
        // R1 to R16 take 26 to 41 and K1 to K16 take 45 to 60, which leaves 42 to 44 for RZ2, RZ3
        // and DEFICIT.
        for (int i = 1; i <= 16; ++i) {
            rs->SetValue("R" + std::to_string(i), Variant(25 + i));
            rs->SetValue("K" + std::to_string(i), Variant(44 + i));
        }
        // Has to follow the fill with 1 above. A record left with type 1 would count as a reading,
        // for instance in the Type >= 0 delete.
        rs->SetValue("TYPE", Variant(-8));
        rs->Update();
        ClearRecordOrRaise(rs, -19);
        ClearRecordOrRaise(rs, -10);
        ClearRecordOrRaise(rs, -15);
        rs->Close();
        transaction.Commit();
        return true;
    } catch (...) {
        Report("SetDefaultGraphStyles2");
        return false;
    }
}

// --------------------------------------------------- associated-site graph

void CVCRData::DoAssociatedGraph(int userChoice, int associated) {
    const std::string kind = std::to_string(associated);
    const std::string option = std::to_string(userChoice);
    ISeasonRegister* seasons = nullptr;
    bool remembered = false;
    try {
        Trace(TraceGraphs, TraceStart, "DoAssociatedGraph():START:Associated=" + kind + ":UserChoice" + option);
        CGraphOptions& options = GOptions();
        // A call made while an associated plot is running ends here. It leaves the flag set,
        // because the outer call owns it and clears it.
        if (options.PlottingAssociated()) {
            Trace(TraceGraphs, TraceLog, "GOptions.PlottingAssociated=True , so do not daisy-chain");
            Trace(TraceGraphs, TraceExit, "/DoAssociatedGraph()");
            return;
        }
        const int value = options.GraphOption(userChoice);
        if (value == 0) {
            Trace(TraceGraphs, TraceLog,
                  "--GraphOption(" + option + ")=" + std::to_string(value) + " , so no plot associated");
            Trace(TraceGraphs, TraceExit, "/DoAssociatedGraph()");
            return;
        }
        Trace(TraceGraphs, TraceLog, "GraphOption(" + option + ")=" + std::to_string(value) + " , so plot associated");
        seasons = SeasonRegister();
        if (seasons) {
            seasons->SaveCurrentSeasonSite();
            remembered = true;
        }
        options.SetWhichAssociated(associated);
        options.SetPlottingAssociated(true);
        long season = -1, site = 0;
        if (!parent_ || !parent_->GetAssociated(associated, season, site)) {
            Trace(TraceGraphs, TraceLog,
                  "GetAssociated():fail:SeasonID=" + std::to_string(season) + ":SiteID=" + std::to_string(site));
        } else if (!seasons || !seasons->FindAssociatedYS(season, site, associated, false)) {
            Trace(TraceGraphs, TraceError,
                  "FindAssociatedYS():fail:SeasonID=" + std::to_string(season) + ":SiteID=" + std::to_string(site));
        } else {
            Trace(TraceGraphs, TraceLog,
                  "Associated SeasonID=" + std::to_string(season) + ":SiteID=" + std::to_string(site));
            // The graph used is that of the register's current sites, or this store's own if there
            // is none. It is lent the other site's readings for one plot and then pointed back.
            CVCRData* own = StoreOf(seasons->Sites());
            if (!own) own = this;
            CVCRData* other = StoreOf(seasons->AssociatedSite(associated));
            if (own->graph_ && other) {
                own->graph_->SetReadings(other);
                own->PlotGraph();
                own->graph_->SetReadings(own);
            }
            TimerLap("DoAssociatedGraph");
        }
    } catch (...) {
        Report("DoAssociatedGraph:UserChoice=" + option + ":associated=" + kind);
    }
    // The current season and site and the plotting flag are always put back.
    try {
        // Has its own try, so that a failing restore still lets the flag be cleared. A flag left
        // on would stop every later call at the daisy-chain test.
        if (remembered) seasons->RestoreCurrentSeasonSite();
    } catch (...) {
        Report("DoAssociatedGraph:UserChoice=" + option + ":associated=" + kind);
    }
    GOptions().SetPlottingAssociated(false);
    Trace(TraceGraphs, TraceExit, "/DoAssociatedGraph()");
}

// Does nothing unless a hook has been installed.
void CVCRData::PredictAndUpdateSite() {
    if (ReadingsHooks().predictAndUpdateSiteData) ReadingsHooks().predictAndUpdateSiteData(*this);
}

}  // namespace terva
