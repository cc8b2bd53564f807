#pragma once
// The groups object: the GROUPNAMES and GROUPITEMS tables of the groups
// database, the group lists and names, and the automatic groups that
// posting keeps ("Latest", a group per posted file, "To Do", "Today").
// Other subsystems call it whether or not the group editor is shown.
#include <array>
#include <string>
#include <string_view>

namespace terva {

class IListControl;

class Frm_Groups {
public:
    // "General"/"GroupsMDBFile" (default "VQLOCAL.MDB") in the data folder;
    // each read caches it. Writing stores it relative to the data folder.
    std::string DatabaseName();
    void SetDatabaseName(std::string_view path);

    // Levels as CheckMDBandLocalTableOk for both tables; 3 and 4 then create
    // or complete them. msg 2 shows "GROUPS [<file>] Ok" on success.
    bool CheckTables(int level, int msg);
    const std::string& LastError() const { return lastError_; }

    // Fills a list with the groups that have members, with their site
    // counts: the current season's (2), or every season's under a heading
    // per season. False, the list kept, when the query cannot run.
    bool LoadNames(IListControl& ctl, int whichSeasons);
    // "No group ID=" + id when there is none; "" when the query fails.
    std::string GroupName(long id);

    // Makes sure the group exists, creating it with the name.
    bool CheckGroupName(std::string_view database, long id, std::string_view name);
    bool DeleteGroupItems(std::string_view database, long seasonID, long groupID);
    // "PostReadings"/"CreateGroup2", on unless 0 or empty.
    bool ToDoGroupEnabled() const;

    // Automatic groups. Kinds: 0 "Latest" (ID 0), 1 a new group named after
    // the posted file, 2 "To Do" (ID 1), 3 "Today" (ID 2, named by the date).
    // ClearLatestGroup readies one kind for a posting run in the current
    // season; AddToLatestGroup appends a site as the kind's next item, unless
    // the group holds it for that season already. A kind outside 0 to 3 is
    // reported and writes nothing. Both answer false when a write failed
    // (reported), so that a run can stop there.
    bool ClearLatestGroup(std::string_view groupName, int whichGroup);
    bool AddToLatestGroup(long year, long site, int whichGroup);
    // Takes the site out of "To Do" of the current season; true when done or
    // when "To Do" is off.
    bool RemoveFromToDoGroup(long site);
    long PostGroupID(int whichGroup) const;
    long PostGroupOrder(int whichGroup) const;

    // The group the editor chooses at its next showing, once; -1 none.
    void SetCurrent(long groupID) { preselect_ = groupID; }
    long TakeCurrent() {
        const long id = preselect_;
        preselect_ = -1;
        return id;
    }

private:
    bool Report(std::string_view procedure);
    void Trace(int lineType, std::string_view text);

    std::string databaseName_;
    std::string lastError_;
    std::array<long, 4> postGroupID_{};
    std::array<long, 4> postGroupOrder_{};
    long preselect_ = -1;
};

// The program-wide groups object.
Frm_Groups& Groups();

}  // namespace terva
