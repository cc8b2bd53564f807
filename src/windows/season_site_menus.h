#pragma once
// What the Seasons, Farms and Sites menus and the sites pop-up do when an
// item is clicked. Each command opens a window of its own area or calls the
// season register, then shows or refreshes what changed.
#include <string>
#include <string_view>

namespace terva {

class IMenuArray;

// Sites-filter kinds the menus set.
enum WhereKind : int { WhereAll = 0, WhereGroup = 3, WhereFarm = 4, WhereCrop = 5 };

// The sites window's part in the menus; the sites window registers itself.
class ISitesWindowCommands {
public:
    virtual ~ISitesWindowCommands() = default;
    virtual void SetLayout(const std::string& name) = 0;
    // Rebuilds the grid for the layout.
    virtual void ReConfigure() = 0;
    // The layout editor on the grid's layout; column 0 preselects none.
    virtual void EditSPTFile(int column) = 0;
};
ISitesWindowCommands*& SitesWindowCommands();

// What the commands call; the program's one is ProgramSeasonSiteTarget.
class ISeasonSiteTarget {
public:
    virtual ~ISeasonSiteTarget() = default;
    // A child window shown in front, loaded when needed.
    virtual void ShowInFront(std::string_view window) = 0;
    // A window shown modally; addMode first puts an editor into add mode
    // (the editor registers its opener for that as "<name>:AddMode").
    virtual void ShowModal(std::string_view window, bool addMode) = 0;
    // A window shown without being brought to the front.
    virtual void Show(std::string_view window) = 0;
    // The seasons window's list read again, and every window that follows
    // the current season told, so each shows the seasons and the season as
    // they now are.
    virtual void RefreshSeasonList() = 0;
    virtual void DeleteSeason() = 0;
    virtual void SortSeasons() = 0;
    virtual void ToggleSeasonSelected() = 0;
    virtual void DeSelectAllSeasons() = 0;
    virtual void CheckAllSiteMDB(int level) = 0;
    virtual void DeleteSite() = 0;
    virtual void LetWhereID(int kind, long id) = 0;
    // The current site's readings saved, reloaded and the whole season
    // recalculated.
    virtual void UpdateCurrentSite() = 0;
    virtual ISitesWindowCommands* SitesWindow() = 0;
};

ISeasonSiteTarget& ProgramSeasonSiteTarget();

class SeasonSiteMenus {
public:
    explicit SeasonSiteMenus(ISeasonSiteTarget& target = ProgramSeasonSiteTarget());

    void mnu_Season_Click(int index);
    void mnu_CheckMDBFile_Click(int index);
    void mnu_Farms_Click(int index);
    void mnu_Sites_Click(int index);
    // "&All" of Sites > "&Show...".
    void mnu_Where_Click(int index);
    // A farm, group or crop item: its Tag holds the record's ID.
    void WhereList_Click(int kind, IMenuArray& list, int index, IMenuArray& where);
    void mnu_SitesUseLayout_Click(IMenuArray& layouts, int index);
    void mnu_SitesLayoutEdit_Click(int index);
    void mnu_SitesPopUp_Click(int index);

private:
    ISeasonSiteTarget& target_;
};

}  // namespace terva
