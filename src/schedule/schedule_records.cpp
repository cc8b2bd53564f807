/*
 * Builds the SQL that lists sites, farms and groups, runs it against a season's database file, and
 * turns the rows into schedule records, combo entries or a display name. QueryScheduleSites fills
 * just four fields of a record; the others keep their defaults until the row is prepared for
 * drawing. Its rows arrive ordered by SITE, and SortScheduleRecords leans on that order for ties,
 * so it expects freshly queried records. A database error while reading sites or a name is stored
 * and reported, then answered with nullopt or an empty string, so an empty list means the query
 * ran and found nothing.
 */
#include "schedule/schedule_records.h"

#include <algorithm>
#include <cmath>

#include "base/kernel/errors.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "db/quillon.h"
#include "options/system_options.h"
#include "platform/db/db_value.h"
#include "runtime/controls/controls.h"
#include "seasons/seasons.h"

namespace terva {

namespace {

constexpr const char* kCRLF = "\r\n";

// Names that differ only in case tie here, and the stable sort then leaves them in the order they
// came.
bool NameBefore(const ScheduleRecord& a, const ScheduleRecord& b) { return CompareNoCase(a.Name, b.Name) < 0; }

// Earlier date first, then the name.
bool DateThenNameBefore(double da, double db, const ScheduleRecord& a, const ScheduleRecord& b) {
    // The doubles are compared exactly, time of day included, so the name decides only between
    // identical moments. A missing date is 0 and therefore sorts first.
    if (da != db) return da < db;
    return NameBefore(a, b);
}

std::int32_t SiteNumber(const Variant& value) {
    const double n = NumberOrZero(value);
    // The negated test also raises for NaN, since a comparison with NaN is false. 2147483647.4
    // still passes and rounds to 2147483647; -2147483648 is refused, so a result can be negated
    // without overflow.
    if (!(std::fabs(n) < 2147483647.5)) Raise(vberr::Overflow);
    // In the default rounding mode halves go to the even number: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<std::int32_t>(std::nearbyint(n));
}

}  // namespace

namespace {

// The records stably sorted by before: a record is large, so the sort
// orders their numbers and then moves each record once, in place, a cycle
// of the order at a time.
template <class Before>
void SortByNumbers(std::span<ScheduleRecord> records, Before before) {
    const std::size_t n = records.size();
    // After the sort, order[i] is the number of the record that belongs at place i.
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return before(records[a], records[b]); });
    std::vector<bool> placed(n, false);
    for (std::size_t start = 0; start < n; ++start) {
        if (placed[start] || order[start] == start) continue;
        // One record is lifted out to open a gap that the cycle then fills. For names C, A, B the
        // order is 1, 2, 0: C is lifted, A moves to 0, B to 1, and at place 2 the cycle is back at
        // its start, so C goes there.
        ScheduleRecord first = std::move(records[start]);
        std::size_t at = start;
        for (;;) {
            placed[at] = true;
            const std::size_t from = order[at];
            if (from == start) {
                records[at] = std::move(first);
                break;
            }
            records[at] = std::move(records[from]);
            at = from;
        }
    }
}

}  // namespace

void SortScheduleRecords(std::span<ScheduleRecord> records, int sortIndex) {
    // A stable sort keeps records equal in every key in the query's order
    // (by site number), whatever their number.
    switch (sortIndex) {
        case kSortName: SortByNumbers(records, NameBefore); break;
        case kSortLatestReading:
            SortByNumbers(records, [](const ScheduleRecord& a, const ScheduleRecord& b) {
                return DateThenNameBefore(a.CurrentDate, b.CurrentDate, a, b);
            });
            break;
        case kSortScheduleDate:
            SortByNumbers(records, [](const ScheduleRecord& a, const ScheduleRecord& b) {
                return DateThenNameBefore(a.ScheduleDate, b.ScheduleDate, a, b);
            });
            break;
        case kSortSite:
            SortByNumbers(records,
                          [](const ScheduleRecord& a, const ScheduleRecord& b) { return a.SiteID < b.SiteID; });
            break;
        default: break;
    }
}

std::string ScheduleSitesSQL(std::int16_t whereType) {
    // QueryScheduleSites reads these columns by position, so their order must match its column
    // numbers.
    std::string sql = "SELECT Sites.SITE, Sites.Name, Sites.CrntDate, Sites.ScheduleDate";
    sql += kCRLF;
    sql += "FROM (" + CSeasons::FromClause(1) + ")";
    sql += kCRLF;
    if (whereType == kWhereGroup) {
        // A group item names a site of one season: the member's season must
        // be the listed site's, or another season's member lists this
        // season's site of that number.
        sql += "INNER JOIN GROUPITEMS ON (GROUPITEMS.GSITEID = SITES.SITE) AND (GROUPITEMS.GSEASONID = SITES.YEAR)";
        sql += kCRLF;
        sql += "WHERE (GROUPITEMS.GID=?1)";
        sql += kCRLF;
    } else if (whereType == kWhereFarm) {
        sql += "WHERE (Sites.Farm=?1)";
        sql += kCRLF;
    }
    sql += "ORDER BY SITES.SITE";
    return sql;
}

std::optional<std::vector<ScheduleRecord>> QueryScheduleSites(const std::string& databaseFile, std::int16_t whereType,
                                                              std::int32_t whereID) {
    Database db;
    if (databaseFile.empty() || !OpenDatabase(databaseFile, db)) return std::nullopt;
    const std::string sql = ScheduleSitesSQL(whereType);
    try {
        db::Statement query(*db, db->Translate(sql).sql);
        // The parameter ?1 appears only in the group and farm texts, so the bind follows the same
        // test as ScheduleSitesSQL.
        if (whereType == kWhereGroup || whereType == kWhereFarm) query.Bind(1, Variant(whereID));
        std::vector<ScheduleRecord> rows;
        while (query.Step()) {
            ScheduleRecord r;
            r.SiteID = SiteNumber(db::ReadColumn(query.Get(), 0, db::DefType::Long));
            const Variant name = db::ReadColumn(query.Get(), 1, db::DefType::Text);
            r.Name = name.IsNull() ? std::string() : name.ToText();
            r.CurrentDate = NumberOrZero(db::ReadColumn(query.Get(), 2, db::DefType::DateTime));
            r.ScheduleDate = NumberOrZero(db::ReadColumn(query.Get(), 3, db::DefType::DateTime));
            rows.push_back(std::move(r));
        }
        return rows;
    } catch (const std::exception& e) {
        SetLastDatabaseError(e.what());
        QuillonErrorReport("OpenRecordset:" + sql + ":" + e.what());
        return std::nullopt;
    }
}

std::string ScheduleWhereName(const std::string& databaseFile, std::int16_t whereType, std::int32_t whereID) {
    // A whole-season listing is answered before the file is touched, so it has a name even when
    // the file cannot be opened.
    if (whereType != kWhereFarm && whereType != kWhereGroup) return "All sites";
    Database db;
    if (databaseFile.empty() || !OpenDatabase(databaseFile, db)) return {};
    const std::string sql = whereType == kWhereFarm
                                ? "SELECT FARMS.FarmName FROM FARMS WHERE (FARMS.ID=?1)"
                                : "SELECT GROUPNAMES.GNAME FROM GROUPNAMES WHERE (GROUPNAMES.ID=?1)";
    try {
        db::Statement query(*db, db->Translate(sql).sql);
        query.Bind(1, Variant(whereID));
        if (!query.Step()) return {};
        const Variant name = db::ReadColumn(query.Get(), 0, db::DefType::Text);
        return name.IsNull() ? std::string() : name.ToText();
    } catch (const std::exception& e) {
        SetLastDatabaseError(e.what());
        QuillonErrorReport("OpenRecordset:" + sql + ":" + e.what());
        return {};
    }
}

// The sites are counted from the FARM index alone: joining SITES itself read
// every wide row of the season. Rows without a site number are taken off
// again (through the SITE index), so the count stays that of SITE.
std::string ScheduleFarmsSQL() {
    // LoadScheduleFarmNames reads these columns by position. A farm with 12 rows, 2 of them
    // without a SITE, counts 12-2=10; the inner join drops a farm with no rows.
    return std::string(
               "SELECT FARMS.ID, FARMS.FarmName, FARMS.FarmNumber, "
               "FarmSites.SiteRows-(SELECT Count(*) FROM SITES AS Unnumbered "
               "WHERE Unnumbered.SITE IS NULL AND Unnumbered.FARM=FARMS.ID) AS SiteCount") +
           kCRLF +
           "FROM FARMS INNER JOIN (SELECT SITES.FARM, Count(*) AS SiteRows FROM SITES GROUP BY SITES.FARM) AS FarmSites "
           "ON FARMS.ID=FarmSites.FARM" +
           kCRLF + "ORDER BY " + SystemOptions().FarmsOrder();
}

std::string ScheduleGroupsSQL() {
    // The inner joins leave out a group none of whose members match a site of its season.
    return std::string("SELECT GROUPNAMES.ID, GROUPNAMES.GNAME, Count(SITES.SITE) AS SiteCount") + kCRLF +
           "FROM (GROUPNAMES INNER JOIN GROUPITEMS ON GROUPNAMES.ID = GROUPITEMS.GID) INNER JOIN SITES ON "
           "(GROUPITEMS.GSITEID = SITES.SITE) AND (GROUPITEMS.GSEASONID = SITES.YEAR)" +
           kCRLF + "GROUP BY GROUPNAMES.ID, GROUPNAMES.GNAME" + kCRLF + "ORDER BY " + SystemOptions().GroupsOrder();
}

bool LoadScheduleFarmNames(IListControl& combo, const std::string& databaseFile) {
    combo.Clear();
    auto text = [](const Variant& v) { return v.IsNull() ? std::string() : v.ToText(); };
    auto count = [](const Variant& v) { return std::to_string(static_cast<long long>(NumberOrZero(v))); };
    long n = 0;
    RecordsetPtr rs;
    if (!OpenRecordset(databaseFile, ScheduleFarmsSQL(), db::dbOpenSnapshot, n, rs)) return false;
    const bool byNumber = SystemOptions().SortByNumber(1);
    for (; rs && !rs->Eof(); rs->MoveNext()) {
        // A farm North, number 7, with 12 sites reads "North [12]", or "7:North [12]" when farms
        // sort by number.
        std::string entry = text(rs->Value(1)) + " [" + count(rs->Value(3)) + "]";
        if (byNumber) entry = text(rs->Value(2)) + ":" + entry;
        const int at = combo.AddItem(entry);
        combo.SetItemData(at, SiteNumber(rs->Value(0)));
    }
    rs.reset();
    if (!OpenRecordset(databaseFile, ScheduleGroupsSQL(), db::dbOpenSnapshot, n, rs)) return false;
    if (rs && !rs->Eof()) {
        combo.SetItemData(combo.AddItem("--Groups--"), 0);
        for (; !rs->Eof(); rs->MoveNext()) {
            const int at = combo.AddItem(text(rs->Value(1)) + " [" + count(rs->Value(2)) + "]");
            // Farm and group IDs share the item data and are told apart by sign: group 5 is stored
            // as -5, farm 5 as 5, and the heading as 0.
            combo.SetItemData(at, -SiteNumber(rs->Value(0)));
        }
    }
    return true;
}

}  // namespace terva
