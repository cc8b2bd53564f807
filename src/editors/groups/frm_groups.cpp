/*
 * Keeps named groups of sites in two tables: GROUPNAMES has a row for each group, and GROUPITEMS
 * ties a site of one season to a group. It fills list controls with the groups, looks up and adds
 * names, and maintains the automatic groups. For those, ClearLatestGroup prepares one of four
 * slots, setting its group ID and running order, and AddToLatestGroup then adds sites using that
 * state, so the first must run before the second. The methods that query the tables catch
 * exceptions, report them and return false, or for a name whatever they have so far.
 */
#include "editors/groups/frm_groups.h"

#include <algorithm>
#include <cmath>

#include "base/kernel/current_season.h"
#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/bool_text.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_format.h"
#include "db/quillon.h"
#include "db/table_procedures.h"
#include "editors/editor_keys.h"
#include "editors/editor_services.h"
#include "options/option_keys.h"
#include "options/system_options.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/controls/progress.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "seasons/seasons.h"

namespace terva {

namespace {

const char* const kCrLf = "\r\n";
// Groups 0 to 2 are the automatic ones; a new group never takes them.
constexpr long kFirstUserGroup = 3;
constexpr std::int32_t kGroupsCheckedText = 170;
constexpr std::int32_t kHeadingFore = GroupColour2;
constexpr std::int32_t kHeadingBack = GroupColour;

std::string Id(long id) { return std::to_string(id); }

}  // namespace

// Puts the class prefix before the procedure name. The methods here call it from their catch
// blocks and ignore its result, choosing their own return value.
bool Frm_Groups::Report(std::string_view procedure) {
    return ErrorReport("FGroups:" + std::string(procedure), true, true);
}

void Frm_Groups::Trace(int lineType, std::string_view text) {
    ProcedureTraceL(TraceFarmsGroupsCrops, "FGroups", lineType, text);
}

// --------------------------------------------------------- file and check

std::string Frm_Groups::DatabaseName() {
    // An empty setting falls back to the key's default name. The full path is also kept in
    // databaseName_, which AddToLatestGroup uses without reading the setting again.
    std::string name = GetLocalSetting(keys::GroupsFile).ToText();
    if (name.empty()) name = keys::GroupsFile.defaultValue;
    databaseName_ = DataFullPath(name);
    return databaseName_;
}

// The path is held in memory as given but saved relative to the data folder, and DatabaseName
// makes it full again when it reads the setting.
void Frm_Groups::SetDatabaseName(std::string_view path) {
    databaseName_ = std::string(path);
    SaveLocalSetting(keys::GroupsFile, Variant(DataRelativePath(path)));
}

// Returns true only when both tables pass. A failure leaves its description in lastError_ and
// shows no message here; msg 2 adds a message box on success.
bool Frm_Groups::CheckTables(int level, int msg) {
    try {
        Trace(TraceStart, "CheckTables():level=" + std::to_string(level) + ":msg=" + std::to_string(msg));
        const std::string path = DataFullPath(DatabaseName());
        // The second table is checked only if the first is fine, so after a failure the stored
        // problem belongs to the table that failed first.
        bool ok = CheckMDBandLocalTableOk(level, "GROUPNAMES", path, msg) &&
                  CheckMDBandLocalTableOk(level, "GROUPITEMS", path, msg);
        // Levels 3 and 4 go on to check each table against its DEF file, and only once the simpler
        // check has passed.
        if (ok && (level == 3 || level == 4)) {
            ok = CheckTableAndDatabase("GROUPNAMES", "GROUPNAMES.DEF", path, 16, true) &&
                 CheckTableAndDatabase("GROUPITEMS", "GROUPITEMS.DEF", path, 16, true);
        }
        if (!ok) {
            lastError_ = LastTableProblem();
        } else if (msg == 2) {
            MyMsgBox("GROUPS [" + path + "] " + GetLanguageText(kGroupsCheckedText), vbInformation);
        }
        Trace(TraceExit, std::string("/CheckTables():ok=") + TrueFalse(ok));
        return ok;
    } catch (...) {
        Report("CheckTables");
        return false;
    }
}

// ------------------------------------------------------- lists and names

bool Frm_Groups::LoadNames(IListControl& ctl, int whichSeasons) {
    // Returns true with an empty list when no season is current, and false when the query cannot
    // be opened or something throws. Group rows carry their group ID as item data, while season
    // headings carry a negative number.
    RecordsetPtr rs;
    try {
        CMousePointer pointer;
        pointer.MousePointer(vbHourglass);
        // Kind 14 can show colours, indents and lines over a row. Other kinds get the same
        // structure in plain text, with "===" around headings and two spaces before groups.
        const bool ownerDrawn = ControlKind(ctl) == 14;
        // Even the all-seasons list counts sites, which only a season file holds.
        if (!HasCurrentSeason()) {
            ctl.Clear();
            return true;
        }
        const std::string file = CurrentSeasonDatabase();
        Trace(TraceStart, "LoadNames():WhichSeason=" + std::to_string(whichSeasons) +
                              ":ControlType=" + std::to_string(ControlKind(ctl)) + ":Databasename=" + file);
        // Only the value 2 limits the list to the current season; any other value lists all
        // seasons under headings.
        const bool allSeasons = whichSeasons != 2;
        std::string sql;
        if (!allSeasons) {
            // The inner joins leave out a group that has no item for an existing site in this
            // season, so each count shown is at least 1.
            sql = std::string("SELECT GROUPNAMES.ID, GROUPNAMES.GNAME, Count(Sites.SITE) AS CountOfID") + kCrLf +
                  "FROM (GROUPNAMES" + kCrLf + "INNER JOIN GROUPITEMS ON GROUPNAMES.ID = GROUPITEMS.GID)" + kCrLf +
                  "INNER JOIN SITES ON (GROUPITEMS.GSEASONID = SITES.YEAR) AND (GROUPITEMS.GSITEID = SITES.SITE)" +
                  kCrLf + "WHERE (GROUPITEMS.GSeasonID = " + Id(CurrentSeason().RID()) + ")" + kCrLf +
                  "GROUP BY GROUPNAMES.ID, GROUPNAMES.GNAME" + kCrLf + "ORDER BY " + SystemOptions().GroupsOrder();
        } else {
            // The left joins keep groups whose items match no site. Count skips nulls, so such a
            // group shows "[0]". The season order comes first in the sort because the loop below
            // writes a heading whenever the season changes and so needs each season's rows
            // together.
            sql = std::string(
                      "SELECT GROUPNAMES.ID, GROUPNAMES.GNAME, GROUPITEMS.GSEASONID, Years.Name AS SeasonName, "
                      "Years.SeasonNumber, Count(Sites.SITE) AS CountOfID") +
                  kCrLf + "FROM (((GROUPNAMES" + kCrLf + "INNER JOIN GROUPITEMS ON GROUPNAMES.ID = GROUPITEMS.GID)" +
                  kCrLf +
                  "LEFT JOIN SITES ON (GROUPITEMS.GSEASONID = SITES.YEAR) AND (GROUPITEMS.GSITEID = SITES.SITE))" +
                  kCrLf + "LEFT JOIN YEARS ON GROUPITEMS.GSEASONID = YEARS.ID)" + kCrLf +
                  "GROUP BY GROUPNAMES.ID, GROUPNAMES.GNAME, GROUPITEMS.GSEASONID, Years.Name, Years.SeasonNumber" +
                  kCrLf + "ORDER BY " + SystemOptions().SeasonsOrder() + ", " + SystemOptions().GroupsOrder();
        }
        long count = 0;
        if (!OpenRecordset(file, sql, db::dbOpenDynaset, count, rs)) {
            Trace(TraceExit, "/LoadNames()");
            return false;
        }
        Trace(TraceLog, "count=" + std::to_string(count) + " :sql=" + sql);
        // The selection has to be read before Clear, which drops the rows and their item data.
        const int selected = ctl.ListIndex();
        const std::int32_t remembered = selected >= 0 ? ctl.ItemData(selected) : -1;
        ctl.SetBackColor(kListBackColour);
        ctl.Clear();
        SetDroppedWidth(ctl, 320);
        ctl.SetRedraw(false);
        // The count is the last column of either query: index 5 after the three season columns, or
        // index 2 straight after ID and name.
        const int countColumn = allSeasons ? 5 : 2;
        double lastSeason = 0;
        for (; count > 0 && !rs->Eof(); rs->MoveNext()) {
            const auto groupID = static_cast<std::int32_t>(NumberOrZero(rs->Value(0)));
            if (allSeasons) {
                const double season = NumberOrZero(rs->Value(2));
                if (season != lastSeason) {
                    lastSeason = season;
                    const std::string heading = rs->Value(3).ToText() + " [" + rs->Value(4).ToText() + "]";
                    const int row = ctl.AddItem(ownerDrawn ? heading : "===" + heading + "=============");
                    // The sign tells a heading from a group: season 7 is stored as -7, group 7 as
                    // 7.
                    ctl.SetItemData(row, -static_cast<std::int32_t>(season));
                    if (ownerDrawn) {
                        ctl.SetItemForeColor(row, kHeadingFore);
                        ctl.SetItemBackColor(row, kHeadingBack);
                        ctl.SetItemOverLine(row, true);
                    }
                }
            }
            const std::string name = rs->Value(1).ToText();
            const std::string sites = rs->Value(countColumn).ToText();
            const std::string text = name + " [" + sites + "]";
            const int row = ctl.AddItem(allSeasons && !ownerDrawn ? "  " + text : text);
            ctl.SetItemData(row, groupID);
            if (allSeasons && ownerDrawn) ctl.SetItemIndent(row, 4);
            // A heading (negative), no selection (-1) and group 0 are not selected again. With all
            // seasons listed, a group can appear under several headings, and the last matching row
            // ends up selected.
            if (remembered > 0 && remembered == groupID) {
                ctl.SetListIndex(row);
                ctl.SetToolTipText(name + " [" + sites + " sites] [GROUPS.ID=" + Id(groupID) + "]");
            }
        }
        ctl.SetRedraw(true);
        rs->Close();
        Trace(TraceExit, "/LoadNames()");
        return true;
    } catch (...) {
        Report("LoadNames");
        // Redrawing may have been switched off before the failure, and the list would then stay
        // frozen on screen.
        try {
            ctl.SetRedraw(true);
        } catch (...) {
            // The failure is reported; a list that will not redraw adds nothing to it.
        }
        return false;
    }
}

// A missing group gives a text such as "No group ID=5", not an empty string. Empty comes back when
// the database cannot be opened or the lookup throws before a name is read.
std::string Frm_Groups::GroupName(long id) {
    std::string name;
    try {
        Trace(TraceStart, "GroupName():ID=" + Id(id));
        const std::string sql = "SELECT GNAME FROM GROUPNAMES WHERE ID=" + Id(id);
        RecordsetPtr rs;
        long count = 0;
        if (OpenRecordset(DatabaseName(), sql, db::dbOpenDynaset, count, rs)) {
            Trace(TraceLog, "count=" + std::to_string(count) + ":sql=" + sql);
            name = count <= 0 ? "No group ID=" + Id(id) : rs->Value(0).ToText();
            rs->Close();
        }
        Trace(TraceExit, "/GroupName()");
        return name;
    } catch (...) {
        Report("GroupName");
        return name;
    }
}

// Makes sure that a group with this ID exists. An ID already in the table counts as success and
// keeps its stored name, even when that differs from the name passed in.
bool Frm_Groups::CheckGroupName(std::string_view database, long id, std::string_view name) {
    bool ok = false;
    try {
        Trace(TraceStart, "CheckGroupName():GroupID=" + Id(id) + ":GroupName=" + std::string(name));
        if (DCount(database, "ID", "GROUPNAMES", "ID=" + Id(id)) != 0) {
            ok = true;
        } else {
            const std::string sql =
                "INSERT INTO GROUPNAMES (ID, GNAME) VALUES (" + Id(id) + "," + SQLText(Variant(name)) + ")";
            if (DoActionQuery(sql, database)) {
                Trace(TraceLog, "created new Group.id=" + Id(id) + ":name=" + std::string(name) + ":sql=" + sql);
                TraceLine("Add GroupNames.ID=" + Id(id) + ":name=" + std::string(name));
                ok = true;
            } else {
                Trace(TraceError, "CheckGroupName():DoActionQuery():fail:sql=" + sql);
            }
        }
        Trace(TraceExit, std::string("/CheckGroupName():ok=") + TrueFalse(ok));
        return ok;
    } catch (...) {
        Report("CheckGroupName:GroupID=" + Id(id) + ":Name=" + std::string(name));
        return false;
    }
}

// Empties the group for one season only. Its row in GROUPNAMES and its items in other seasons
// stay.
bool Frm_Groups::DeleteGroupItems(std::string_view database, long seasonID, long groupID) {
    try {
        Trace(TraceLog, "DeleteGroupItems():Databasename=" + std::string(database) + ":SeasonID=" + Id(seasonID) +
                            ":GroupID=" + Id(groupID));
        return DoActionQuery(
            "DELETE * FROM GROUPITEMS WHERE (GID = " + Id(groupID) + ") AND (GSeasonID=" + Id(seasonID) + ")",
            database);
    } catch (...) {
        Report("DeleteGroupItems:SeasonID=" + Id(seasonID) + ":GroupID=" + Id(groupID));
        return false;
    }
}

bool Frm_Groups::ToDoGroupEnabled() const { return IsNonZero(GetLocalSetting(keys::PostCreateGroup2)) != 0; }

// ------------------------------------------------------- automatic groups

long Frm_Groups::PostGroupID(int whichGroup) const {
    // An index outside 0 to 3 gives 0, which is also the ID of the "Latest" group, so the result
    // does not tell a bad index from slot 0.
    return whichGroup >= 0 && whichGroup < 4 ? postGroupID_[static_cast<std::size_t>(whichGroup)] : 0;
}

long Frm_Groups::PostGroupOrder(int whichGroup) const {
    return whichGroup >= 0 && whichGroup < 4 ? postGroupOrder_[static_cast<std::size_t>(whichGroup)] : 0;
}

// Prepares a slot for AddToLatestGroup. Slot 0 is "Latest", ID 0, emptied each time; slot 1 is a
// new group with the caller's name; slot 2 is "To Do", ID 1, which keeps its items; slot 3 is the
// group of the day, ID 2, emptied when the day changes. Slot and group ID are therefore different
// numbers. A failed statement makes the result false, but the remaining steps still run.
bool Frm_Groups::ClearLatestGroup(std::string_view groupName, int whichGroup) {
    std::string statement;
    bool ok = true;
    try {
        const long season = CurrentSeason().RID();
        const std::string database = CurrentSeasonDatabase();
        Trace(TraceStart,
              "ClearLatestGroup():groupname=" + std::string(groupName) + ":WhichGroup=" + std::to_string(whichGroup));
        Trace(TraceLog, "DatabaseName=" + database + ":seasonRID=" + Id(season));
        // The slot indexes arrays of four. The raised error lands in the catch below, so the
        // caller gets false.
        if (whichGroup < 0 || whichGroup > 3) Raise(vberr::Subscript, "WhichGroup=" + std::to_string(whichGroup));
        const auto k = static_cast<std::size_t>(whichGroup);
        std::string name;
        bool startEmpty = false;
        bool keep = false;
        switch (whichGroup) {
            case 0:
                postGroupID_[k] = 0;
                name = "Latest";
                startEmpty = true;
                break;
            case 1: name = std::string(groupName); break;
            case 2:
                postGroupID_[k] = 1;
                name = "To Do";
                keep = true;
                break;
            default:
                postGroupID_[k] = 2;
                name = "Today";
                break;
        }
        // A new group takes the highest ID plus one, but never less than 3: with 1 as the highest
        // it gets 3, with 7 it gets 8.
        const long id = whichGroup == 1
                            ? std::max(static_cast<long>(DMax(database, "ID", "GroupNames")) + 1, kFirstUserGroup)
                            : postGroupID_[k];
        postGroupID_[k] = id;
        // Slot 1 has just taken an unused ID and is always inserted. The fixed groups are inserted
        // only when their row is missing, as a second row would double the ID.
        if (whichGroup == 1 || DCount(database, "ID", "GROUPNAMES", "ID=" + Id(id)) <= 0) {
            statement = "INSERT INTO GROUPNAMES (ID, GNAME) VALUES (" + Id(id) + "," + SQLText(Variant(name)) + ")";
            if (DoActionQuery(statement, database)) {
                Trace(TraceLog, "Group=" + name + ":ID=" + Id(id) + " added:sql=" + statement);
            } else {
                ok = false;
            }
        }
        // The day's group is named after the current date, so its name shows which day it belongs
        // to. The same name means it was already started today and its items stay; a different one
        // means it is renamed and then emptied.
        if (whichGroup == 3) {
            name = Format(Variant::Date(std::floor(Program().Now())), "dddd, d mmm yyyy");
            if (DLookUp(database, "GName", "GroupNames", "ID=" + Id(id)).ToText() == name) {
                keep = true;
            } else {
                statement = "UPDATE GROUPNAMES SET GNAME=" + SQLText(Variant(name)) + " WHERE GroupNames.ID=" + Id(id);
                if (DoActionQuery(statement, database)) {
                    startEmpty = true;
                } else {
                    ok = false;
                    Trace(TraceError, "SQL fail:sql=" + statement);
                }
            }
        }
        // Only the current season's items are removed, so the same group keeps what it holds for
        // other seasons.
        if (startEmpty) {
            statement = "DELETE * FROM GROUPITEMS WHERE (GROUPITEMS.GID=" + Id(id) +
                        ") AND (GROUPITEMS.GSeasonID=" + Id(season) + ")";
            if (DoActionQuery(statement, database)) {
                Trace(TraceLog, "[GroupItems] deleted:sql=" + statement);
            } else {
                ok = false;
                Trace(TraceError, "SQL fail:sql" + statement);
            }
            postGroupOrder_[k] = 0;
        } else if (keep) {
            // Carries on from the highest order in use: if that is 12, the next site added gets 13
            // and comes after the earlier ones.
            postGroupOrder_[k] = static_cast<long>(
                DMax(database, "OutputOrder", "GroupItems", "(GID=" + Id(id) + ") AND (GSeasonID=" + Id(season) + ")"));
        } else {
            postGroupOrder_[k] = 0;
        }
        Trace(TraceExit,
              "/ClearLatestGroup():PostGroupOrder(" + std::to_string(whichGroup) + ")=" + Id(postGroupOrder_[k]));
    } catch (...) {
        Report("ClearLatestGroup" + std::string(kCrLf) + statement);
        return false;
    }
    return ok;
}

// Adds the site to the group that ClearLatestGroup last set for this slot. A site that is already
// in the group returns true without a new row, so true means the site is in the group, not that it
// was added now.
bool Frm_Groups::AddToLatestGroup(long year, long site, int whichGroup) {
    std::string statement;
    try {
        if (whichGroup < 0 || whichGroup > 3) Raise(vberr::Subscript, "WhichGroup=" + std::to_string(whichGroup));
        const auto k = static_cast<std::size_t>(whichGroup);
        // Called for its side effect of filling databaseName_; later calls reuse the stored path.
        if (databaseName_.empty()) DatabaseName();
        // A site posted twice, in one run or in two, is one item of the group.
        if (DCount(databaseName_, "GID", "GROUPITEMS",
                   "(GID=" + Id(postGroupID_[k]) + ") AND (GSeasonID=" + Id(year) + ") AND (GSITEID=" + Id(site) +
                       ")") > 0) {
            Trace(TraceLog, "AddToLatestGroup():in the group already:year=" + Id(year) + ":SiteID=" + Id(site) +
                                ":GroupID=" + Id(postGroupID_[k]));
            return true;
        }
        // Counted up only after the duplicate test, so a repeated site uses up no number. After a
        // slot was emptied the order is 0 and the first item gets 1.
        ++postGroupOrder_[k];
        Trace(TraceStart, "AddToLatestGroup():year=" + Id(year) + ":SiteID=" + Id(site) +
                              ":WhichGroup=" + std::to_string(whichGroup) + ":GroupID=" + Id(postGroupID_[k]) +
                              ":GroupOrder=" + Id(postGroupOrder_[k]));
        statement = "INSERT INTO GROUPITEMS (GID, GSeasonID, GSITEID, OutputOrder) VALUES (" + Id(postGroupID_[k]) +
                    ", " + Id(year) + ", " + Id(site) + ", " + Id(postGroupOrder_[k]) + ")";
        const bool added = DoActionQuery(statement, databaseName_);
        if (added) Trace(TraceLog, "add [GroupItems]:sql=" + statement);
        Trace(TraceExit, "/AddToLatestGroup()");
        return added;
    } catch (...) {
        Report("AddToLatestGroup:sql=" + statement);
        return false;
    }
}

// Takes the site out of the "To Do" group for the current season. With the automatic group
// switched off it changes nothing and still returns true, so callers need not check the setting
// first.
bool Frm_Groups::RemoveFromToDoGroup(long site) {
    try {
        if (!ToDoGroupEnabled()) {
            Trace(TraceLog, "RemoveFromToDoGroup():automatic=OFF");
            return true;
        }
        // GID 1 is the fixed ID that ClearLatestGroup gives slot 2. It is written out here, so the
        // two must be changed together, and the removal works even if the slot was never prepared.
        const std::string statement = "DELETE * FROM GROUPITEMS WHERE (GSITEID=" + Id(site) +
                                      ") AND (GSeasonID=" + Id(CurrentSeason().RID()) + ") AND (GID=1)";
        const bool ok = DoActionQuery(statement, CurrentSeasonDatabase());
        if (ok) Trace(TraceLog, "GroupItem removed:sql=" + statement);
        Trace(TraceExit, std::string("RemoveFromToDoGroup():ok=") + TrueFalse(ok));
        return ok;
    } catch (...) {
        Report("RemoveFromToDoGroup");
        return false;
    }
}

// Callers get a reference to the object held by the program context, so slots prepared through one
// call are there for the next.
Frm_Groups& Groups() { return Program().Object<Frm_Groups>(); }

}  // namespace terva
