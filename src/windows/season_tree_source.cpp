// The season tree's view of the program: the register's seasons and each
// season's farms and sites, read only.
#include "base/paths/file_paths.h"
#include "base/text/line_parsing.h"
#include "base/text/text_helpers.h"
#include "db/build_sql.h"
#include "db/quillon.h"
#include "options/system_options.h"
#include "platform/db/recordset.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"
#include "windows/season_tree.h"

namespace terva {

namespace {

// Keeps no state of its own: each call asks the register afresh. Both Read methods append to rows
// without clearing them, so a vector used before keeps its old rows in front.
class ProgramSeasonTreeSource final : public ISeasonTreeSource {
public:
    long CurrentSeasonID() override { return Seasons().RID(); }
    long CurrentSiteID() override { return Seasons().Sites().CurrentRID(); }

    bool ReadSeasons(std::vector<TreeSeasonRow>& rows) override {
        const std::string all = AppFullPath(Seasons().DatabaseName());
        long count = 0;
        RecordsetPtr rs;
        // A failed open returns before the first push_back, leaving rows as the caller passed
        // them.
        if (!OpenRecordsetReadOnly(
                all, BuildSQLText("ID,[NAME],Databasename,Selected", "YEARS", "", SystemOptions().SeasonsOrder()),
                count, rs))
            return false;
        for (long i = 0; i < count; ++i) {
            rs->SetAbsolutePosition(i);
            // Value positions follow the column list in the query above: 0 is ID, 1 NAME, 2
            // Databasename. A change to that list has to be carried into these numbers.
            const std::string stored = TextOrEmpty(rs->Value(2));
            // A season without its own datafile keeps its sites in the register's file.
            rows.push_back({static_cast<long>(NumberOrZero(rs->Value(0))), TextOrEmpty(rs->Value(1)),
                            stored.empty() ? all : DataFullPath(stored)});
        }
        rs->Close();
        return true;
    }

    bool ReadSites(const std::string& datafile, std::vector<TreeSiteRow>& rows) override {
        long count = 0;
        RecordsetPtr rs;
        // The LEFT JOIN keeps sites that match no farm. Their farm columns come back null, so
        // farmID becomes 0, the mark TreeSiteRow uses for a site without a farm. The order setting
        // completes the ORDER BY, and the grouping of each farm's sites rests on it.
        const std::string sql =
            "SELECT Farms.ID, Farms.FARMNAME, Farms.FarmNumber, SITES.SITE, SITES.NAME "
            " FROM SITES LEFT JOIN Farms ON SITES.FARM = FARMS.ID  ORDER BY " +
            SystemOptions().FarmsSitesOrder();
        if (!OpenRecordsetReadOnly(datafile, sql, count, rs)) return false;
        for (long i = 0; i < count; ++i) {
            rs->SetAbsolutePosition(i);
            rows.push_back({static_cast<long>(NumberOrZero(rs->Value(0))), TextOrEmpty(rs->Value(1)),
                            TextOrEmpty(rs->Value(2)), TextOrEmpty(rs->Value(3)), TextOrEmpty(rs->Value(4))});
        }
        rs->Close();
        return true;
    }

    bool FindYS(long seasonID, long siteID) override { return Seasons().FindYS(seasonID, siteID, 1); }
    bool FindRID(long seasonID) override { return Seasons().FindRID(seasonID); }
    bool SaveReadingsUnlessCancelled() override { return Seasons().Sites().Readings().SaveReadingsUnlessCancelled(); }
    std::string SeasonDescription() override {
        return Seasons().RFullName() + " [" + Seasons().RDatabaseNameFull() + "]";
    }
};

}  // namespace

// The source is built on the first call and lives until the program ends, so a CTreeView may keep
// the reference.
ISeasonTreeSource& ProgramSeasonTree() {
    static ProgramSeasonTreeSource source;
    return source;
}

}  // namespace terva
