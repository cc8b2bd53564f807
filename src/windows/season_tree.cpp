/*
 * Shows seasons, their farms and their sites as a three-level tree, and turns the selected node
 * back into season and site IDs. LoadNames reads all seasons but builds sites for the current one
 * only; each other season gets a placeholder child that is replaced by real nodes when it is first
 * opened. Node keys carry the IDs and node tags the kind, so the searches and selections depend on
 * the formats written while building. SetTreeView must bind a control before anything else is
 * called.
 */
#include "windows/season_tree.h"

#include <fmt/format.h>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/vb/rgb_colours.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/progress.h"
#include "runtime/language/language.h"
#include "seasons/site_lists.h"

namespace terva {

namespace {

// Marks a season whose sites have not been read. HasPlaceholder compares node text with it, so
// adding and testing must use this same constant.
constexpr const char* kPlaceholder = "***";
constexpr std::size_t kBandWidth = 50;
constexpr std::int32_t kSeasonColour = RGB(128, 0, 0);
constexpr std::int32_t kWhite = RGB(255, 255, 255);
constexpr int kIndentPixels = 16;
// The words of the tree's boxes.
constexpr std::int32_t kNoSiteSelectedText = 45008;
constexpr std::int32_t kCurrentSeasonIsText = 45009;
constexpr std::int32_t kCouldNotChangeText = 45010;

// Padded with blanks or cut to a band of equal width, counting characters,
// not bytes.
std::string Band(const std::string& text) {
    std::string out;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size();) {
        // The lead byte of a UTF-8 character tells its length: 0xC3 starts two bytes, 0xE2 three,
        // 0xF0 four. Copying whole sequences keeps the cut from splitting a character.
        std::size_t length = 1;
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        if (characters == kBandWidth) break;
        out.append(text, i, length);
        ++characters;
        i += length;
    }
    // The loop stops at kBandWidth characters, so this subtraction cannot wrap. A text of 12
    // characters gets 38 blanks, one of 50 or more gets none.
    out.append(kBandWidth - characters, ' ');
    return out;
}

// Reads the digits at the start of a key and stops at the first other character: "12 SEAS" gives
// 12, "34:12" gives 34, and an empty key gives 0.
long KeyNumber(const std::string& key) {
    long number = 0;
    for (char c : key) {
        if (c < '0' || c > '9') break;
        // Allows nine significant digits at most, so the result stays below 1000000000 and fits a
        // 32-bit long.
        if (number > 99999999) break;
        number = number * 10 + (c - '0');
    }
    return number;
}

}  // namespace

CTreeView::CTreeView(ISeasonTreeSource& source) : source_(source) {}

// The one way to the control for the methods below. Without a bound control it raises, which the
// guarded methods report instead of using a null pointer.
ITreeControl& CTreeView::Tree() {
    if (!tree_) Raise(91, "No tree is bound");
    return *tree_;
}

std::string CTreeView::SeasonText(const TreeSeasonRow& season) {
    return Band(season.name + " [" + season.datafile + "]");
}

std::string CTreeView::FarmText(const TreeSiteRow& row) {
    if (row.farmID == 0) return Band("No Farm allocated");
    return Band(row.farmName + " [" + row.farmNumber + "]");
}

void CTreeView::SetTreeView(ITreeControl& tree) {
    Guarded("CTreeView:SetTreeview", [&] {
        // Only the address is kept, so the control must outlive its use here.
        tree_ = &tree;
        ITreeControl::Look look;
        look.lines = true;
        look.indentation = kIndentPixels;
        look.hideSelection = false;
        tree.SetLook(look);
        tree.SetBackColor(StandardBackColour);
        tvStyle_ = 1;
    });
}

// A season's tag holds its datafile name, not a fixed word, so whatever is tagged neither SITE nor
// FARM counts as a season.
int CTreeView::NodeType(int node) {
    const std::string tag = Tree().NodeTag(node);
    if (tag == "SITE") return TreeNodeSite;
    if (tag == "FARM") return TreeNodeFarm;
    return TreeNodeSeason;
}

// Splits a site key: "34:12" gives site 34 and season 12. A farm key such as "7 FARM S:12" also
// has a colon and would pass 7 off as a site, so callers check the node type first. Without a
// colon the result is false and both IDs stay as they were.
bool CTreeView::GetIDs(int node, long& seasonID, long& siteID) {
    const std::string key = Tree().NodeKey(node);
    const auto colon = key.find(':');
    if (colon == std::string::npos) return false;
    siteID = KeyNumber(key);
    seasonID = KeyNumber(key.substr(colon + 1));
    return true;
}

void CTreeView::LoadNamesAndSetCurrentSeasonSite() {
    LoadNames();
    SetCurrentSeasonSite();
}

void CTreeView::SetCurrentSeasonSite() {
    Guarded("CTreeView:SetCurrentSeasonSite",
            [&] { SetSeasonSite(source_.CurrentSeasonID(), source_.CurrentSiteID(), 0); });
}

void CTreeView::SetCurrentSeason() {
    Guarded("CTreeView:SetCurrentSeason", [&] { SetSeason(source_.CurrentSeasonID()); });
}

void CTreeView::LoadNames() {
    Guarded("CTreeView:LoadNames", [&] {
        CMousePointer hourglass;
        hourglass.MousePointer(vbHourglass);
        ITreeControl& tree = Tree();
        tree.SetBackColor(StandardBackColour);
        tree.Clear();
        RedrawOff off(tree);
        const long current = source_.CurrentSeasonID();
        tvStyle_ = 1;
        std::vector<TreeSeasonRow> seasons;
        // The tree is already cleared, so a failed read leaves it empty.
        if (!source_.ReadSeasons(seasons)) return;
        for (const TreeSeasonRow& season : seasons) {
            const int node = tree.AddNode(0, fmt::format("{} SEAS", season.id), SeasonText(season));
            tree.SetNodeTag(node, season.datafile);
            tree.SetNodeBackColor(node, kSeasonColour);
            tree.SetNodeForeColor(node, kWhite);
            if (season.id == current) {
                // The current season is built at once because SetSeasonSite searches existing
                // nodes only and could not find the current site under a placeholder.
                BuildSiteNodes(node);
            } else {
                // Gives the season a child, so that it can be opened before its sites have been
                // read.
                tree.AddNode(node, "", kPlaceholder);
            }
        }
    });
}

void CTreeView::BuildSiteNodes(int seasonNode) {
    CMousePointer hourglass;
    hourglass.MousePointer(vbHourglass);
    ITreeControl& tree = Tree();
    const std::string datafile = tree.NodeTag(seasonNode);
    const long seasonID = KeyNumber(tree.NodeKey(seasonNode));
    std::vector<TreeSiteRow> rows;
    // The placeholder is already gone when this is reached from an expansion, so a failed read
    // leaves the season without children.
    if (!source_.ReadSites(datafile, rows)) return;
    long previousFarm = -1;
    int farmNode = 0;
    for (const TreeSiteRow& row : rows) {
        // Starts a farm node whenever the farm changes, so the rows must arrive grouped by farm:
        // farms 7, 9, 7 would produce two nodes for 7. The farmNode test makes the first row open
        // one whatever its ID.
        if (row.farmID != previousFarm || farmNode == 0) {
            previousFarm = row.farmID;
            // The season ID keeps keys apart when a farm occurs in several seasons: "7 FARM S:12"
            // and "7 FARM S:13".
            const std::string key = row.farmID == 0 ? "" : fmt::format("{} FARM S:{}", row.farmID, seasonID);
            farmNode = tree.AddNode(seasonNode, key, FarmText(row));
            tree.SetNodeTag(farmNode, "FARM");
            tree.SetNodeBackColor(farmNode, AccentColour);
            tree.SetNodeForeColor(farmNode, kWhite);
            tree.SetNodeExpanded(farmNode, true);
        }
        // A row without a site ID gets an empty key, which GetIDs rejects, so the node is shown
        // but cannot be made the current site.
        const std::string key = row.site.empty() ? "" : fmt::format("{}:{}", row.site, seasonID);
        const int site = tree.AddNode(farmNode, key, row.name + " [" + row.site + "]");
        tree.SetNodeTag(site, "SITE");
    }
}

bool CTreeView::HasPlaceholder(int node) {
    ITreeControl& tree = Tree();
    const int child = tree.FirstChild(node);
    // It must be the only child and carry the marker text. A season already built fails this test
    // and is not read again.
    return child != 0 && tree.NextSibling(child) == 0 && tree.NodeText(child) == kPlaceholder;
}

void CTreeView::Expand(int node) {
    Guarded("CTreeView:Expand", [&] {
        if (!HasPlaceholder(node)) return;
        ITreeControl& tree = Tree();
        // Removed before building, since afterwards it would have siblings, no longer be
        // recognised and stay in the list.
        tree.RemoveNode(tree.FirstChild(node));
        if (NodeType(node) == TreeNodeSeason) BuildSiteNodes(node);
    });
}

// Opens or closes a node from code, filling an unread season first so that real nodes appear. It
// has no guard of its own; errors go to the caller.
void CTreeView::SetExpanded(int node, bool expanded) {
    if (expanded && NodeType(node) == TreeNodeSeason && HasPlaceholder(node)) {
        ITreeControl& tree = Tree();
        tree.RemoveNode(tree.FirstChild(node));
        BuildSiteNodes(node);
    }
    Tree().SetNodeExpanded(node, expanded);
}

// Level 0 reloads the whole tree. Any other level flips between open and closed on each call, for
// all nodes of that type.
void CTreeView::ExpandLevel(int level) {
    if (level == 0) {
        LoadNamesAndSetCurrentSeasonSite();
        return;
    }
    Guarded("CTreeView:NodesExpand", [&] {
        if (level < 0 || level >= static_cast<int>(levelExpanded_.size()))
            Raise(vberr::Subscript, fmt::format("There is no tree level {}", level));
        const auto at = static_cast<std::size_t>(level);
        levelExpanded_[at] = !levelExpanded_[at];
        ITreeControl& tree = Tree();
        RedrawOff off(tree);
        // Building a season adds nodes after it, so the count is read each time.
        for (int node = 1; node <= tree.NodeCount(); ++node) {
            if (NodeType(node) == level) SetExpanded(node, levelExpanded_[at]);
        }
        // Nodes of this level show only when the level above is open, so that one is recorded as
        // open too and its next call closes it. Level 0 returned earlier, so the index cannot fall
        // below 0.
        if (levelExpanded_[at]) levelExpanded_[at - 1] = true;
    });
}

bool CTreeView::LevelExpanded(int level) const {
    return level >= 0 && level < static_cast<int>(levelExpanded_.size()) &&
           levelExpanded_[static_cast<std::size_t>(level)];
}

void CTreeView::ExpandCurrentSeason() {
    Guarded("CTreeView:NodesExpand", [&] {
        const long current = source_.CurrentSeasonID();
        if (current <= 0) return;
        ITreeControl& tree = Tree();
        RedrawOff off(tree);
        for (int node = 1; node <= tree.NodeCount(); ++node) {
            const int type = NodeType(node);
            if (type == TreeNodeSeason) {
                // Opens the current season and closes the others. Its farms follow it in the walk,
                // so those just built are reached as well.
                SetExpanded(node, KeyNumber(tree.NodeKey(node)) == current);
            } else if (type == TreeNodeFarm && KeyNumber(tree.NodeKey(tree.ParentNode(node))) == current) {
                tree.SetNodeExpanded(node, true);
            }
        }
    });
}

// Gives the number at the start of the selected node's key: a site "34:12" yields 34. With nothing
// selected, code keeps the value passed in.
void CTreeView::GetValue(long& code) {
    std::string tag;
    const long given = code;
    try {
        ITreeControl& tree = Tree();
        const int node = tree.SelectedNode();
        if (node < 1) return;
        tag = tree.NodeTag(node);
        code = KeyNumber(tree.NodeKey(node));
    } catch (...) {
        ErrorReport(fmt::format("CTreeView:GetValue:tag={}:code={}", tag, given));
    }
}

void CTreeView::ClearAllSelected() {
    Guarded("CTreeView:ClearAllSelected", [&] { Tree().SelectNode(0); });
}

bool CTreeView::GetSelectedNodeSeasonSite(long& seasonID, long& siteID) {
    return Guarded("CTreeView:GetSelectedNodeSeasonSite", false, [&] {
        const int node = Tree().SelectedNode();
        // Seasons and farms are turned away here, before GetIDs could misread a farm key.
        if (node < 1 || NodeType(node) != TreeNodeSite) return false;
        return GetIDs(node, seasonID, siteID);
    });
}

bool CTreeView::GetSeasonSite(long& seasonID, long& siteID) {
    return Guarded("CTreeView:GetSeasonSite", false, [&] {
        // The message appears only when nothing is selected; a selected season or farm returns
        // false silently.
        if (Tree().SelectedNode() < 1) {
            MyMsgBox(GetLanguageText(kNoSiteSelectedText));
            return false;
        }
        return GetSelectedNodeSeasonSite(seasonID, siteID);
    });
}

bool CTreeView::ChangeSite() {
    return Guarded("CTreeView:ChangeSite", false, [&] {
        long seasonID = 0;
        long siteID = 0;
        if (!GetSeasonSite(seasonID, siteID)) return false;
        // Readings typed on the current site are settled before the tree
        // leaves it; a Cancel keeps the tree, and the user, on it.
        const bool leaving = seasonID != source_.CurrentSeasonID() || siteID != source_.CurrentSiteID();
        // The save is asked for only when the site really changes; choosing the current site again
        // goes straight to FindYS.
        if (leaving && !source_.SaveReadingsUnlessCancelled()) {
            SetCurrentSeasonSite();
            return false;
        }
        if (source_.FindYS(seasonID, siteID)) return true;
        MyMsgBox(GetLanguageText(kCouldNotChangeText) + fmt::format(" SeasonID={} SiteID={}", seasonID, siteID));
        return false;
    });
}

bool CTreeView::ChangeSeason(int node) {
    return Guarded("CTreeView:ChangeSeason", false, [&] {
        if (node < 1 || NodeType(node) != TreeNodeSeason) return false;
        const long seasonID = KeyNumber(Tree().NodeKey(node));
        if (!source_.FindRID(seasonID)) {
            MyMsgBox(GetLanguageText(kCouldNotChangeText) + fmt::format(" SeasonID:{}", seasonID));
            return false;
        }
        // The description is read after FindRID has succeeded, so it names the season just chosen.
        MyMsgBox(GetLanguageText(kCurrentSeasonIsText) + " " + source_.SeasonDescription());
        return true;
    });
}

bool CTreeView::SetSeason(long seasonID) {
    return Guarded("CTreeView:SetSeason", false, [&] {
        ITreeControl& tree = Tree();
        bool found = false;
        // The count is read on each pass because SetExpanded may add the season's farms during the
        // walk; they are then opened in turn. An ID not in the tree returns false.
        for (int node = 1; node <= tree.NodeCount(); ++node) {
            const int type = NodeType(node);
            if (type == TreeNodeSeason && KeyNumber(tree.NodeKey(node)) == seasonID) {
                tree.SetFocus();
                SetExpanded(node, true);
                found = true;
            } else if (type == TreeNodeFarm && KeyNumber(tree.NodeKey(tree.ParentNode(node))) == seasonID) {
                tree.SetNodeExpanded(node, true);
            }
        }
        return found;
    });
}

// Finds a site among the nodes built so far, so a season still holding its placeholder gives
// false. With which at 1 every farm of the season that has a usable site key is opened; otherwise
// only the farm of the match is.
bool CTreeView::SetSeasonSite(long seasonID, long siteID, int which) {
    return Guarded("CTreeView:SetSeasonSite", false, [&] {
        ITreeControl& tree = Tree();
        int match = 0;
        {
            // Ends with the inner block, before the match is selected and scrolled into view.
            RedrawOff off(tree);
            for (int node = 1; node <= tree.NodeCount(); ++node) {
                if (NodeType(node) != TreeNodeSite) continue;
                long season = 0;
                long site = 0;
                if (!GetIDs(node, season, site)) continue;
                if (season == seasonID && site == siteID) match = node;
                if (which == 1 && season == seasonID) tree.SetNodeExpanded(tree.ParentNode(node), true);
            }
        }
        if (match == 0) return false;
        const int farm = tree.ParentNode(match);
        if (farm > 0) tree.SetNodeExpanded(farm, true);
        tree.SelectNode(match);
        // Its season is built, so showing it opens no placeholder.
        tree.EnsureVisible(match);
        return true;
    });
}

// Selects the first node with both this tag and this key number. For "SITE" and 34 the season is
// not compared, so the earliest site 34 in the tree wins. Without a match the selection stays.
void CTreeView::SetValue(const std::string& tag, long code) {
    Guarded("CTreeView:SetTreeValue", [&] {
        ITreeControl& tree = Tree();
        for (int node = 1; node <= tree.NodeCount(); ++node) {
            if (tree.NodeTag(node) != tag || KeyNumber(tree.NodeKey(node)) != code) continue;
            tree.SetFocus();
            tree.SelectNode(node);
            if (const int parent = tree.ParentNode(node); parent > 0) SetExpanded(parent, true);
            return;
        }
    });
}

}  // namespace terva
