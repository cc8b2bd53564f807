#pragma once
// A tree of the open all-seasons file: a root node per season, its farms
// under it and their sites under them. Only the current season's farms and
// sites are read when the tree loads; any other season holds a placeholder
// until it is first expanded. The tree makes a node's season or site
// current without storing the site or synchronising other windows.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace terva {

class ITreeControl;

struct TreeSeasonRow {
    long id = 0;
    std::string name;
    // The season's datafile, full path.
    std::string datafile;
};

struct TreeSiteRow {
    // 0 for a site without a farm.
    long farmID = 0;
    std::string farmName;
    std::string farmNumber;
    // As stored; empty when the site has no number.
    std::string site;
    std::string name;
};

// What the tree reads and changes of the program; tests give their own.
class ISeasonTreeSource {
public:
    virtual ~ISeasonTreeSource() = default;
    virtual long CurrentSeasonID() = 0;
    virtual long CurrentSiteID() = 0;
    // The register's seasons in the options' season order; false when the
    // register cannot be read.
    virtual bool ReadSeasons(std::vector<TreeSeasonRow>& rows) = 0;
    // A datafile's sites, each farm's together; false when it cannot be read.
    virtual bool ReadSites(const std::string& datafile, std::vector<TreeSiteRow>& rows) = 0;
    // Makes the season and site current, telling the user when it cannot.
    virtual bool FindYS(long seasonID, long siteID) = 0;
    virtual bool FindRID(long seasonID) = 0;
    // Settles the readings typed on the current site; false when the user
    // cancelled the question, the changes kept.
    virtual bool SaveReadingsUnlessCancelled() { return true; }
    // "7 - Name [datafile]" of the current season.
    virtual std::string SeasonDescription() = 0;
};

ISeasonTreeSource& ProgramSeasonTree();

// Node types, which are also the levels ExpandLevel works on.
enum SeasonTreeNode : int { TreeNodeSeason = 2, TreeNodeFarm = 3, TreeNodeSite = 4 };

class CTreeView {
public:
    explicit CTreeView(ISeasonTreeSource& source = ProgramSeasonTree());

    void SetTreeView(ITreeControl& tree);
    void LoadNamesAndSetCurrentSeasonSite();
    void SetCurrentSeasonSite();
    void SetCurrentSeason();
    void SetTVStyle(int style) { tvStyle_ = style; }
    int TVStyle() const { return tvStyle_; }
    void LoadNames();
    // Builds a season's farms and sites on its first expansion.
    void Expand(int node);
    // 0 reloads; 1 to 4 toggles every node of that level.
    void ExpandLevel(int level);
    void ExpandCurrentSeason();
    // The number at the start of the selected node's key; code unchanged
    // when none is selected.
    void GetValue(long& code);
    void ClearAllSelected();
    // The selected site node's season and site; no message.
    bool GetSelectedNodeSeasonSite(long& seasonID, long& siteID);
    // The same, telling the user when no node is selected.
    bool GetSeasonSite(long& seasonID, long& siteID);
    bool ChangeSite();
    bool ChangeSeason(int node);
    bool SetSeason(long seasonID);
    bool SetSeasonSite(long seasonID, long siteID, int which);
    void SetValue(const std::string& tag, long code);
    bool LevelExpanded(int level) const;

    // The fields of each kind of node, exposed for the window's own tests.
    static std::string SeasonText(const TreeSeasonRow& season);
    static std::string FarmText(const TreeSiteRow& row);

private:
    ITreeControl& Tree();
    int NodeType(int node);
    bool GetIDs(int node, long& seasonID, long& siteID);
    void BuildSiteNodes(int seasonNode);
    bool HasPlaceholder(int node);
    // Expands by program: a season's placeholder is replaced first.
    void SetExpanded(int node, bool expanded);

    ISeasonTreeSource& source_;
    ITreeControl* tree_ = nullptr;
    int tvStyle_ = 0;
    std::array<bool, 5> levelExpanded_{};
};

}  // namespace terva
