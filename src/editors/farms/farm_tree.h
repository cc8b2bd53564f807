#pragma once
// The farm tree of the development window "Form1": seasons, growers with
// their sub-farms (farms whose OwnerID names another farm) and sites, and
// one group per missing farm number for the sites whose farm has no
// record. Built over any tree control; the window adds the main tree's
// expansion and site change.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/vb/variant.h"

namespace terva {

namespace draw {
class Device;
}
class ITreeControl;

// Tree forms and usages, as the window's option groups number them.
enum FarmTreeForm : int { kFarmTreeCurrentSeason = 0, kFarmTreeAllSeasons = 1, kFarmTreeSeasonRoot = 2 };
enum FarmTreeUsage : int { kFarmTreeNavigation = 0, kFarmTreeBigLoop = 1, kFarmTreeDropDown = 2 };

class FarmTree {
public:
    // Season and farm texts are exactly this long, unless marked.
    static constexpr std::size_t kTextWidth = 50;
    static std::string Fit(std::string_view text);

    void LoadNames(ITreeControl& tree, int form, int usage, int showActive, int showDeleted);
    void BuildSeasonNodes(int seasonNode);
    void BuildFarmNodes(int farmNode, long farmID);
    long NavigationTreeviewOrphans();
    void ConfigureSeasonNode(int node, long seasonID, const std::string& name, const std::string& path);
    void ConfigureFarmNode(int node, long seasonID, long farmID, const Variant& farmName, const Variant& siteCount,
                           const Variant& ownerID, long subFarmID);
    void ConfigureSiteNode(int node, long seasonID, const Variant& siteID, const Variant& name);
    void MarkActiveDeleted(int node, int active, int deleted);
    void AddWhere(std::string_view condition);

    // Whether a clicked node's key moves the current site within the
    // season: only the "S" keys; a "site:season" key is the site change's.
    static bool MovesSiteByKey(std::string_view key);

    int Usage() const { return usage_; }
    const std::string& WhereText() const { return where_; }

    // Errors are reported as "FSF:" + the procedure; tests may replace it.
    std::function<bool(const std::string& procedure)> report;

private:
    bool Report(const std::string& procedure);
    ITreeControl* tree_ = nullptr;
    int form_ = 0;
    int usage_ = 0;
    int showActive_ = 0;
    int showDeleted_ = 0;
    std::string seasonDatabase_;
    long seasonID_ = 0;
    std::string where_;
    // The season's sites, read once per season build.
    struct SiteRow {
        Variant site, name;
        long farm = 0;
        int active = 1, deleted = 0;
    };
    std::vector<SiteRow> sites_;
};

// The window's sample picture: yellow, 4000 x 2000 twips, a blue box 20
// twips inside its top-left and 30 inside its bottom-right, and a red line
// from the corner to (500, 500). False when the device refused it.
bool DrawFarmTreeSample(draw::Device& dev);

// The window's flag boxes: pair 0 shows and edits the Active and Deleted
// flags of the current season, pair 1 those of the current site's farm. A box clicked while the boxes load
// changes nothing; changes are written at the next node click only.
struct FarmTreeFlags {
    std::array<int, 3> active{}, deleted{};
    std::array<bool, 3> changed{};
    bool settingUp = false;
    std::string siteName;

    void BoxClick(int pair) {
        if (!settingUp) changed[static_cast<std::size_t>(pair)] = true;
    }
    // Loads the current site's name, the season's flags and its farm's.
    bool ShowCurrent();
    // Writes the season pair and the farm pair when they changed.
    bool SaveActiveDeleted();
};

// What a click on a node does in the window.
class FarmTreeClicks {
public:
    FarmTree tree;
    FarmTreeFlags flags;
    // The main tree's site change of the selected node; true when it moved.
    std::function<bool()> changeSite;
    // Hides the tree of the drop-down usage.
    std::function<void()> hideTree;
    std::string status;

    void NodeClick(ITreeControl& control, int node);
    bool Saving() const { return saving_; }

private:
    bool saving_ = false;
};

}  // namespace terva
