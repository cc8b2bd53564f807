/*
 * Fills a tree control with seasons, farms, sub-farms and sites read from the season datafiles,
 * and handles clicks on its nodes. LoadNames stores the options and the tree in members, then
 * BuildSeasonNodes reads one season's sites into sites_ and BuildFarmNodes hangs them under their
 * farms, calling itself for sub-farms. Sites without a farm record are added last, in groups of
 * their own. Node keys and tags carry the numbers and paths that later calls read back. A click
 * writes changed flags, asks the window to change site and then reloads the flags.
 */
#include "editors/farms/farm_tree.h"

#include <algorithm>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/paths/file_paths.h"
#include "base/text/line_parsing.h"
#include "base/text/trim_text.h"
#include "base/vb/rgb_colours.h"
#include "db/quillon.h"
#include "draw/device.h"
#include "editors/farms/frm_farms.h"
#include "options/system_options.h"
#include "platform/db/recordset.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/controls/progress.h"
#include "seasons/seasons.h"
#include "seasons/site_lists.h"
#include "seasons/sites/sites.h"

namespace terva {

namespace {

const char* const kCrLf = "\r\n";
// The first argument of RGB lies in the low byte, so kAllSeasonsBack is 255 + 128 * 256 + 128 *
// 65536 = 8421631.
constexpr std::int32_t kWhite = RGB(255, 255, 255);
constexpr std::int32_t kBlack = RGB(0, 0, 0);
constexpr std::int32_t kSeasonBack = RGB(128, 0, 0);
constexpr std::int32_t kAllSeasonsBack = RGB(255, 128, 128);
constexpr std::int32_t kSiteBack = RGB(192, 192, 192);
constexpr std::int32_t kNotActiveBack = RGB(192, 64, 192);
constexpr std::int32_t kDeletedBack = RGB(255, 64, 64);

std::string Id(long id) { return std::to_string(id); }
long Whole(const Variant& v) { return static_cast<long>(NumberOrZero(v)); }

}  // namespace

// Cuts or pads to kTextWidth: 60 characters lose the last 10, 12 gain 38 spaces. The cut comes
// first, so the unsigned subtraction for the padding cannot wrap below zero.
std::string FarmTree::Fit(std::string_view text) {
    std::string out(text.substr(0, std::min(text.size(), kTextWidth)));
    out.append(kTextWidth - out.size(), ' ');
    return out;
}

bool DrawFarmTreeSample(draw::Device& dev) {
    return Guarded("FSF:RefreshTree", false, [&] {
        dev.SetBackColor(RGB(255, 255, 0));
        dev.SetPersistent(true);
        dev.SetScaleMode(draw::ScaleTwips);
        // The scale mode is set before this, so sizes and coordinates count in twips: a scale
        // width of 4000 puts the box's right edge at 3970.
        dev.ResizeTwips(4000, 2000);
        dev.Clear();
        dev.LineBox(20, 20, dev.ScaleWidth() - 30, dev.ScaleHeight() - 30, RGB(0, 0, 255));
        // The line takes its own colour; the pen stays as it was.
        const draw::Rgb fore = dev.ForeColor();
        dev.SetForeColor(RGB(255, 0, 0));
        dev.Line(0, 0, 500, 500);
        dev.SetForeColor(fore);
        dev.Refresh();
        return true;
    });
}

// "S12" passes; "S" alone names no site, and "12:3", "3 SEAS" and "5 FARM S:3" begin with a digit.
bool FarmTree::MovesSiteByKey(std::string_view key) { return key.size() > 1 && key[0] == 'S'; }

bool FarmTree::Report(const std::string& procedure) {
    if (report) return report(procedure);
    return ErrorReport("FSF:" + procedure, true, false);
}

// Appends to where_, so a caller clears it before each new query. "Sites.Active" followed by
// "Sites.Deleted=0" gives " WHERE (Sites.Active) AND (Sites.Deleted=0)"; with no condition the
// text stays empty and the query has no WHERE. The brackets keep an OR inside one condition from
// reaching into the next.
void FarmTree::AddWhere(std::string_view condition) {
    where_ += (where_.empty() ? " WHERE (" : " AND (") + std::string(condition) + ")";
}

// Keeps a pointer to the tree for the other methods, which use it without a test: this runs first,
// and the tree must outlive their calls.
void FarmTree::LoadNames(ITreeControl& tree, int form, int usage, int showActive, int showDeleted) {
    tree_ = &tree;
    try {
        CMousePointer pointer;
        pointer.MousePointer(vbHourglass);
        ITreeControl::Look look;
        look.indentation = 50;
        look.checkboxes = usage == kFarmTreeBigLoop;
        tree.SetLook(look);
        showActive_ = showActive;
        showDeleted_ = showDeleted;
        form_ = form;
        usage_ = usage;
        const std::string currentFile = Seasons().RDatabaseNameFull();
        const long currentID = Seasons().RID();
        TreeViewClear(tree);
        SetTreeViewBackColor(tree, StandardBackColour);
        // Redrawing is off while nodes are added. The normal end and the catch block both switch
        // it on again, or the tree would stay frozen after an error.
        tree.SetRedraw(false);
        if (form == kFarmTreeCurrentSeason) {
            seasonDatabase_ = currentFile;
            seasonID_ = currentID;
            // A register without seasons names its own file, which holds no sites.
            if (currentID > 0) BuildSeasonNodes(-1);
        } else {
            // Node 0 stands for the top level, so without the all-seasons node the seasons
            // themselves become roots.
            int root = 0;
            if (form == kFarmTreeSeasonRoot) {
                root = tree.AddNode(0, "", DataFullPath(Seasons().DatabaseName()));
                tree.SetNodeTag(root, "ALLSEASON");
                tree.SetNodeBackColor(root, kAllSeasonsBack);
                tree.SetNodeExpanded(root, true);
            }
            const std::string sql = std::string("SELECT ID,[NAME],Databasename,Selected FROM YEARS") + kCrLf +
                                    " ORDER BY " + SystemOptions().SeasonsOrder();
            RecordsetPtr rs;
            long count = 0;
            if (OpenRecordset(Seasons().DatabaseName(), sql, db::dbOpenDynaset, count, rs)) {
                for (; count > 0 && !rs->Eof(); rs->MoveNext()) {
                    const long id = Whole(rs->Value(0));
                    // The number comes first in the key, as in "12 SEAS", because BuildSeasonNodes
                    // reads the season back from the text before the space.
                    const int node = tree.AddNode(root, Id(id) + " SEAS", "");
                    seasonDatabase_ = DataFullPath(rs->Value(2).IsNull() ? "" : rs->Value(2).ToText());
                    ConfigureSeasonNode(node, id, rs->Value(1).ToText(), seasonDatabase_);
                    // Only the current season's file is read now. Another season gets a
                    // placeholder child, which gives it something to expand; BuildSeasonNodes can
                    // fill that season later but does not remove the placeholder.
                    if (id == currentID) {
                        BuildSeasonNodes(node);
                    } else {
                        tree.AddNode(node, "", "***");
                    }
                }
                rs->Close();
            }
        }
        tree.SetRedraw(true);
    } catch (...) {
        Report("LoadNames");
        tree.SetRedraw(true);
    }
}

// Builds one season's farms below seasonNode, or at the top level when it is 0 or less. In the
// second case seasonDatabase_ and seasonID_ must already be set, as LoadNames does for the
// current-season form.
void FarmTree::BuildSeasonNodes(int seasonNode) {
    ITreeControl& tree = *tree_;
    try {
        CMousePointer pointer;
        pointer.MousePointer(vbHourglass);
        // Taken from the node and not from the members, which hold the path of whichever season
        // was listed last. A key of "7 SEAS" gives season 7.
        if (seasonNode > 0) {
            seasonDatabase_ = tree.NodeTag(seasonNode);
            const std::string key = tree.NodeKey(seasonNode);
            seasonID_ = static_cast<long>(NumberOrZero(key.substr(0, key.find(' '))));
        }
        where_.clear();
        // The two options work in opposite senses: showActive other than 0 narrows the list to
        // active rows, while showDeleted of 0 leaves the deleted ones out.
        if (showActive_ != 0) AddWhere("Sites.Active");
        if (showDeleted_ == 0) AddWhere("Sites.Deleted=0");
        const std::string sitesSql = std::string("SELECT Sites.Site, Sites.Name, Sites.Farm, Farms.ID ") + kCrLf +
                                     ", Sites.Active, Sites.Deleted" + kCrLf + "FROM Sites " + kCrLf +
                                     "LEFT JOIN FARMS ON Sites.Farm = Farms.ID" + kCrLf + where_ + kCrLf +
                                     " ORDER BY " + SystemOptions().FarmsSitesOrder();
        // Read once before the farms, so that farms at all depths pick their sites from memory
        // instead of running a query each.
        sites_.clear();
        RecordsetPtr rs;
        long count = 0;
        if (OpenRecordset(seasonDatabase_, sitesSql, db::dbOpenDynaset, count, rs)) {
            for (; count > 0 && !rs->Eof(); rs->MoveNext()) {
                // Column 3, Farms.ID, is passed over; the indexes follow the order of the SELECT,
                // so a column added there shifts them.
                sites_.push_back({rs->Value(0), rs->Value(1), Whole(rs->Value(2)),
                                  static_cast<int>(Whole(rs->Value(4))), static_cast<int>(Whole(rs->Value(5)))});
            }
            rs->Close();
        }
        where_.clear();
        // Owner 0 marks a farm at the top; farms with another owner are reached through
        // BuildFarmNodes.
        AddWhere("Farms.OwnerID=0");
        if (showActive_ != 0) AddWhere("Farms.Active");
        if (showDeleted_ == 0) AddWhere("Farms.Deleted=0");
        // The query starts from SITES, so a farm shows up when at least one site names it. Sites
        // whose farm has no record fail the WHERE on Farms and are left to the orphan groups.
        const std::string farmsSql =
            std::string("SELECT Farms.ID, Farms.FARMNAME, Farms.FarmNumber, Farms.OwnerID") + kCrLf +
            ",Farms.Active, Farms.Deleted" + kCrLf + ", Count(Sites.SITE) AS SitesCount " + kCrLf +
            " FROM SITES LEFT JOIN Farms ON SITES.FARM = FARMS.ID " + kCrLf + where_ + kCrLf +
            "GROUP BY Farms.ID, Farms.FARMNAME, Farms.FarmNumber, Farms.OwnerID" + kCrLf +
            ",Farms.Active, Farms.Deleted" + kCrLf + "ORDER BY " + SystemOptions().FarmsOrder() + ",Farms.ID";
        if (OpenRecordset(seasonDatabase_, farmsSql, db::dbOpenDynaset, count, rs)) {
            const int parent = seasonNode > 0 ? seasonNode : 0;
            for (; count > 0 && !rs->Eof(); rs->MoveNext()) {
                const long farmID = Whole(rs->Value(0));
                const Variant owner = rs->Value(3);
                // The season is part of the key, as in "5 FARM S:3", so farm 5 can stand under two
                // seasons without the keys clashing. The big loop's farm nodes go without a key.
                const bool keyed = !owner.IsNull() && usage_ != kFarmTreeBigLoop;
                const int node = tree.AddNode(parent, keyed ? Id(farmID) + " FARM S:" + Id(seasonID_) : "", "");
                ConfigureFarmNode(node, seasonID_, farmID, rs->Value(1), rs->Value(6), owner, 0);
                // Has to follow ConfigureFarmNode, which sets the text and colours that this call
                // extends and overrides.
                MarkActiveDeleted(node, static_cast<int>(Whole(rs->Value(4))), static_cast<int>(Whole(rs->Value(5))));
                tree.SetNodeExpanded(node, true);
                BuildFarmNodes(node, farmID);
            }
            rs->Close();
        }
        // From here on a call of BuildFarmNodes by itself finds no sites, since they are loaded by
        // this method alone.
        sites_.clear();
        NavigationTreeviewOrphans();
    } catch (...) {
        Report("BuildSeasonNodes");
    }
}

// Adds the farm's own sites first and its sub-farms after them, each sub-farm filled by the same
// method before the next one is added.
void FarmTree::BuildFarmNodes(int farmNode, long farmID) {
    ITreeControl& tree = *tree_;
    try {
        for (const SiteRow& s : sites_) {
            if (s.farm != farmID) continue;
            std::string key;
            if (!s.site.IsNull()) {
                // Site 41 in season 3 gets "S41" in the big loop and "41:3" elsewhere;
                // MovesSiteByKey tells the two apart by the first letter. A null site number gives
                // no key.
                key = usage_ == kFarmTreeBigLoop ? "S" + s.site.ToText() : s.site.ToText() + ":" + Id(seasonID_);
            }
            const int node = tree.AddNode(farmNode, key, "");
            ConfigureSiteNode(node, seasonID_, s.site, s.name);
            MarkActiveDeleted(node, s.active, s.deleted);
        }
        // where_ is shared by all levels of the descent. That works because this level's SQL is
        // complete before any sub-farm overwrites it.
        where_.clear();
        AddWhere("Farms.OwnerID=" + Id(farmID));
        if (showActive_ != 0) AddWhere("Sites.Active");
        if (showDeleted_ == 0) AddWhere("Sites.Deleted=0");
        const std::string sql = std::string(
                                    "SELECT Farms.ID, Farms.FARMNAME, Farms.FarmNumber, Farms.OwnerID, "
                                    "Count(Sites.SITE) AS SitesCount ") +
                                kCrLf + " FROM SITES LEFT JOIN Farms ON SITES.FARM = FARMS.ID " + where_ + kCrLf +
                                "GROUP BY Farms.ID, Farms.FARMNAME, Farms.FarmNumber, Farms.OwnerID" + kCrLf +
                                "ORDER BY " + SystemOptions().FarmsOrder();
        RecordsetPtr rs;
        long count = 0;
        if (!OpenRecordset(seasonDatabase_, sql, db::dbOpenDynaset, count, rs)) return;
        // Each level keeps its own rows while it descends.
        struct Sub {
            long id;
            Variant name, count, owner;
        };
        std::vector<Sub> subs;
        for (; count > 0 && !rs->Eof(); rs->MoveNext()) {
            subs.push_back({Whole(rs->Value(0)), rs->Value(1), rs->Value(4), rs->Value(3)});
        }
        // Closed before the descent, so a deep tree does not hold one open recordset per level.
        rs->Close();
        for (const Sub& sub : subs) {
            // A farm that names itself as owner would never end.
            if (sub.id == farmID) continue;
            const int node =
                tree.AddNode(farmNode, usage_ == kFarmTreeBigLoop ? "" : Id(sub.id) + " FARM S:" + Id(seasonID_), "");
            // Passing the farm's own ID as the last argument gives it the sub-farm colour;
            // BuildSeasonNodes passes 0 for the top farms.
            ConfigureFarmNode(node, seasonID_, sub.id, sub.name, sub.count, sub.owner, sub.id);
            tree.SetNodeExpanded(node, true);
            BuildFarmNodes(node, sub.id);
        }
    } catch (...) {
        Report("BuildFarm");
    }
}

// Relies on the order by farm number: a new group starts when the number changes, so rows with
// farms 8, 8 and 12 give two groups. Unsorted rows would split a farm over several groups. The
// join leaves Farms.ID null where no record matches, and the WHERE keeps just those rows.
long FarmTree::NavigationTreeviewOrphans() {
    ITreeControl& tree = *tree_;
    try {
        const std::string sql = std::string("SELECT SITES.FARM, SITES.SITE, SITES.NAME, SITES.Selected") + kCrLf +
                                "FROM SITES LEFT JOIN FARMS ON SITES.FARM = FARMS.ID" + kCrLf +
                                "WHERE (FARMS.ID Is Null)" + kCrLf + "ORDER BY SITES.FARM, SITES.SITE";
        RecordsetPtr rs;
        long count = 0;
        if (!OpenRecordset(seasonDatabase_, sql, db::dbOpenDynaset, count, rs)) return 0;
        long lastFarm = -99;
        int group = 0;
        for (; count > 0 && !rs->Eof(); rs->MoveNext()) {
            const long farm = Whole(rs->Value(0));
            // The test for group 0 makes the first row open a group even if its farm number equals
            // the starting value of lastFarm.
            if (farm != lastFarm || group == 0) {
                lastFarm = farm;
                // Added at the top level even when the season has a node of its own.
                group = tree.AddNode(0, "", "Grower " + Id(farm) + " [orphan sites]");
                tree.SetNodeBackColor(group, AccentColour);
                tree.SetNodeForeColor(group, kWhite);
            }
            const std::string site = rs->Value(1).ToText();
            // The key has the "S" form in all usages, so a click on an orphan site moves the site
            // directly.
            const int node = tree.AddNode(group, site.empty() ? "" : "S" + site,
                                          rs->Value(2).ToText() + " [" + site + "] farm=" + Id(farm) + " ");
            tree.SetNodeChecked(node, NumberOrZero(rs->Value(3)) != 0);
            tree.SetNodeExpanded(node, false);
            tree.EnsureVisible(node);
        }
        rs->Close();
        return count;
    } catch (...) {
        Report("NavigationTreeviewOrphans");
        return 0;
    }
}

void FarmTree::ConfigureSeasonNode(int node, long seasonID, const std::string& name, const std::string& path) {
    try {
        ITreeControl& tree = *tree_;
        (void)seasonID;  // the key was given when the node was added
        // The tag keeps the whole path, which BuildSeasonNodes opens; the visible text is cut to
        // 50 characters and may lose its end.
        tree.SetNodeTag(node, path);
        tree.SetNodeExpanded(node, false);
        tree.SetNodeText(node, Fit(name + " [" + path + "]"));
        tree.SetNodeBackColor(node, kSeasonBack);
        tree.SetNodeForeColor(node, kWhite);
    } catch (...) {
        Report("ConfigureSeasonNode");
    }
}

void FarmTree::ConfigureFarmNode(int node, long seasonID, long farmID, const Variant& farmName,
                                 const Variant& siteCount, const Variant& ownerID, long subFarmID) {
    try {
        ITreeControl& tree = *tree_;
        (void)seasonID;
        (void)farmID;
        tree.SetNodeTag(node, "FARM");
        const std::string text =
            ownerID.IsNull() ? "No Farm allocated" : farmName.ToText() + " [" + siteCount.ToText() + "]";
        // Name and count share the 50 characters, so a long name can push the count in brackets
        // out of sight.
        tree.SetNodeText(node, Fit(text));
        tree.SetNodeBackColor(node, subFarmID > 0 ? AccentColour2 : AccentColour);
        tree.SetNodeForeColor(node, kWhite);
    } catch (...) {
        Report("ConfigureFarmNode");
    }
}

void FarmTree::ConfigureSiteNode(int node, long seasonID, const Variant& siteID, const Variant& name) {
    try {
        ITreeControl& tree = *tree_;
        (void)seasonID;
        tree.SetNodeTag(node, "SITE");
        tree.SetNodeExpanded(node, false);
        tree.SetNodeText(node, name.ToText() + " [" + siteID.ToText() + "]");
        tree.SetNodeBackColor(node, kSiteBack);
    } catch (...) {
        Report("ConfigureSiteNode");
    }
}

// Appends the marks to the text already set. The padding from Fit is trimmed first, or the mark
// would stand far to the right, and new spaces follow it. A farm "Hill [4]" with both marks reads
// "Hill [4] (not active) (deleted)" and takes the deleted colour, because that test comes second.
void FarmTree::MarkActiveDeleted(int node, int active, int deleted) {
    ITreeControl& tree = *tree_;
    const std::string spaces(kTextWidth, ' ');
    if (active == 0) {
        tree.SetNodeText(node, TrimRight(tree.NodeText(node)) + " (not active)" + spaces);
        tree.SetNodeBackColor(node, kNotActiveBack);
        tree.SetNodeForeColor(node, kBlack);
    }
    if (deleted != 0) {
        tree.SetNodeBackColor(node, kDeletedBack);
        tree.SetNodeForeColor(node, kBlack);
        tree.SetNodeText(node, TrimRight(tree.NodeText(node)) + " (deleted)" + spaces);
    }
}

bool FarmTreeFlags::ShowCurrent() {
    // While this is set, BoxClick records no change and NodeClick returns at once, so filling the
    // boxes is not taken for the user's edit.
    settingUp = true;
    try {
        CSites& sites = Seasons().Sites();
        siteName = sites.RName();
        active[0] = NumberOrZero(Seasons().GetField("Active")) != 0 ? 1 : 0;
        deleted[0] = NumberOrZero(Seasons().GetField("Deleted")) != 0 ? 1 : 0;
        changed[0] = false;
        changed[2] = false;
        if (Farms().FindID(sites.GetFieldL("FARM"))) {
            active[1] = NumberOrZero(Farms().GetField("Active")) != 0 ? 1 : 0;
            deleted[1] = NumberOrZero(Farms().GetField("Deleted")) != 0 ? 1 : 0;
            changed[1] = false;
        }
    } catch (...) {
        ErrorReport("FSF:ShowCurrent", true, false);
    }
    // Outside the try block, so an error while loading cannot leave clicks ignored from then on.
    settingUp = false;
    return true;
}

bool FarmTreeFlags::SaveActiveDeleted() {
    try {
        if (changed[0]) {
            Seasons().SaveField("Active", Variant(active[0] ? 1 : 0));
            Seasons().SaveField("Deleted", Variant(deleted[0] ? 1 : 0));
        }
        const long farm = Seasons().Sites().GetFieldL("FARM");
        // Farm 0 means the site has no farm, so there is no record to write pair 1 to.
        if (changed[1] && farm != 0) {
            Farms().SaveValue(farm, "Active", Variant(active[1] ? "1" : "0"));
            Farms().SaveValue(farm, "Deleted", Variant(deleted[1] ? "1" : "0"));
        }
        return true;
    } catch (...) {
        ErrorReport("FSF:SaveActiveDeleted", true, false);
        return false;
    }
}

void FarmTreeClicks::NodeClick(ITreeControl& control, int node) {
    if (flags.settingUp || node <= 0) return;
    try {
        // Only a key without a season moves the site here: a "site:season"
        // key read from its second character would name another site.
        if (FarmTree::MovesSiteByKey(control.NodeKey(node))) terva::NodeClick(Seasons().Sites(), control, node);
        // A click that arrives while another is still at work, for example one raised by the site
        // change, ends here. The return skips the reset at the end, so the outer click keeps its
        // hold on saving_.
        if (saving_) {
            status = "Still saving...";
            return;
        }
        saving_ = true;
        flags.SaveActiveDeleted();
        // The flags are reloaded and the drop-down tree hidden only when the site really moved;
        // without a changeSite function neither happens.
        if (changeSite && changeSite()) {
            flags.ShowCurrent();
            if (tree.Usage() == kFarmTreeDropDown && hideTree) hideTree();
        }
        // Season and site, as in "RID=3/41".
        status = "RID=" + Id(Seasons().RID()) + "/" + Id(Seasons().Sites().CurrentRID());
    } catch (...) {
        ErrorReport("FSF:NodeClick", true, false);
    }
    // Reached after an exception too; otherwise later clicks would be answered with "Still
    // saving...".
    saving_ = false;
}

}  // namespace terva
