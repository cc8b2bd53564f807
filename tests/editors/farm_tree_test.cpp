/*
 * Loads the farm tree into a fake control from small season databases and compares the nodes'
 * texts, keys, parents and colours. The click tests then follow one path: ShowCurrent fills the
 * flag boxes from the current site, BoxClick marks a change, and NodeClick writes the marked
 * boxes, calls changeSite and shows the new site. In the box arrays, index 0 is the season and
 * index 1 the farm. The last tests draw the sample picture on a recording device and read its log.
 */
#include "editors/farms/farm_tree.h"

#include <gtest/gtest.h>

#include "base/vb/rgb_colours.h"
#include "base/vb/vb_number.h"
#include "db/quillon.h"
#include "draw/recording_device.h"
#include "editors/farms/frm_farms.h"
#include "group_editor_fixture.h"
#include "seasons/sites/sites.h"

namespace terva {
namespace {

// The two seasons of the group editor's tests, with a sub-farm 10 "Hill
// East" of Hill holding site 15 "Bend" in season 1, and the Vale farm
// marked deleted.
class FarmTreeTest : public test::GroupEditorTest {
protected:
    // OwnerID 8 is Hill's ID, which makes farm 10 its sub-farm. Farms live in the file shared by
    // the seasons, sites in the season's own file.
    void MoreRows() override {
        Run(all, "INSERT INTO FARMS (ID, FarmName, OwnerID) VALUES (10, 'Hill East', 8)");
        Run(all, "UPDATE FARMS SET Deleted = 1 WHERE ID = 9");
        Run(s1, "INSERT INTO SITES (SITE, YEAR, NAME, FARM, [FROM]) VALUES (15, 1, 'Bend', 10, 'R15')");
        Run(s1, "UPDATE SITES SET Active = 0 WHERE SITE = 2");
    }
    // Lists direct children only, in sibling order; a node number of 0 means there is none, so a
    // missing parent or a leaf ends the loop at once.
    std::vector<std::string> Texts(int parent) {
        std::vector<std::string> texts;
        for (int n = tree.FirstChild(parent); n > 0; n = tree.NextSibling(n))
            texts.push_back(Trimmed(tree.NodeText(n)));
        return texts;
    }
    std::vector<std::string> Roots() {
        std::vector<std::string> texts;
        for (int n = 1; n <= tree.NodeCount(); ++n) {
            if (tree.ParentNode(n) == 0) texts.push_back(Trimmed(tree.NodeText(n)));
        }
        return texts;
    }
    // Node texts are padded with spaces to a fixed width. For a text of nothing but spaces the
    // search gives npos, npos + 1 wraps to 0, and the whole text is erased.
    static std::string Trimmed(std::string t) {
        t.erase(t.find_last_not_of(' ') + 1);
        return t;
    }
    // Matches the trimmed text or the exact key. When several nodes match, the lowest number wins;
    // 0 means no match.
    int Node(const std::string& text) {
        for (int n = 1; n <= tree.NodeCount(); ++n) {
            if (Trimmed(tree.NodeText(n)) == text || tree.NodeKey(n) == text) return n;
        }
        return 0;
    }
    test::FakeTreeControl tree;
    FarmTreeClicks clicks;
};

TEST_F(FarmTreeTest, CurrentSeasonPutsFarmsThenOrphansAtTheRoot) {
    // The last two arguments, 0 and 1, let in the inactive site and the deleted farm; the 1 and 0
    // of the next test drop both.
    clicks.tree.LoadNames(tree, kFarmTreeCurrentSeason, kFarmTreeNavigation, 0, 1);
    EXPECT_EQ(Roots(), (std::vector<std::string>{"Hill [2]", "Vale [1] (deleted)", "Grower 3 [orphan sites]"}));
    const int hill = Node("Hill [2]");
    EXPECT_EQ(tree.NodeText(hill).size(), FarmTree::kTextWidth);
    // A farm's key is its ID and then the season, a site's is site:season as in "15:1", and an
    // orphan's is S and the site number.
    EXPECT_EQ(tree.NodeKey(hill), "8 FARM S:1");
    EXPECT_EQ(tree.NodeBackColor(hill), RGB(0, 128, 128));
    // Site 2 is not active; the sub-farm comes after Hill's own sites.
    EXPECT_EQ(Texts(hill), (std::vector<std::string>{"North [1]", "South [2] (not active)", "Hill East [1]"}));
    const int east = Node("Hill East [1]");
    // A sub-farm differs from a root farm in the red part only, 80 instead of 0.
    EXPECT_EQ(tree.NodeBackColor(east), RGB(80, 128, 128));
    EXPECT_EQ(Texts(east), (std::vector<std::string>{"Bend [15]"}));
    EXPECT_EQ(tree.NodeKey(Node("Bend [15]")), "15:1");
    EXPECT_EQ(tree.NodeBackColor(Node("Bend [15]")), RGB(192, 192, 192));
    EXPECT_EQ(tree.NodeBackColor(Node("Vale [1] (deleted)")), RGB(255, 64, 64));
    const int orphans = Node("Grower 3 [orphan sites]");
    EXPECT_EQ(Texts(orphans), (std::vector<std::string>{"Stray [7] farm=3"}));
    EXPECT_EQ(tree.NodeKey(Node("Stray [7] farm=3")), "S7");
}

TEST_F(FarmTreeTest, FiltersDropInactiveAndDeleted) {
    clicks.tree.LoadNames(tree, kFarmTreeCurrentSeason, kFarmTreeNavigation, 1, 0);
    EXPECT_EQ(clicks.tree.WhereText(), " WHERE (Farms.OwnerID=10) AND (Sites.Active) AND (Sites.Deleted=0)");
    // Hill still reads [2] although South is filtered out, so the number is not a count of the
    // sites shown.
    EXPECT_EQ(Roots(), (std::vector<std::string>{"Hill [2]", "Grower 3 [orphan sites]"}));
    EXPECT_EQ(Texts(Node("Hill [2]")), (std::vector<std::string>{"North [1]", "Hill East [1]"}));
}

TEST_F(FarmTreeTest, OtherSeasonsWaitBehindOnePlaceholder) {
    for (int form : {kFarmTreeAllSeasons, kFarmTreeSeasonRoot}) {
        // Both passes fill the same tree, and the second expects its own root at node 1, so a load
        // must replace the nodes of the one before.
        clicks.tree.LoadNames(tree, form, kFarmTreeBigLoop, 0, 1);
        const int north = Node("1 SEAS");
        const int south = Node("2 SEAS");
        ASSERT_GT(north, 0) << form;
        EXPECT_EQ(tree.NodeText(north), FarmTree::Fit("North season [" + s1 + "]"));
        EXPECT_EQ(tree.NodeBackColor(north), RGB(128, 0, 0));
        EXPECT_EQ(Texts(south), (std::vector<std::string>{"***"})) << form;
        EXPECT_TRUE(tree.look.checkboxes);
        // BigLoop keys carry no season, farms none at all.
        EXPECT_EQ(tree.NodeKey(Node("North [1]")), "S1");
        EXPECT_EQ(tree.NodeKey(Node("Hill [2]")), "");
        if (form == kFarmTreeSeasonRoot) {
            EXPECT_EQ(tree.NodeTag(1), "ALLSEASON");
            EXPECT_EQ(tree.NodeBackColor(1), RGB(255, 128, 128));
            EXPECT_EQ(tree.ParentNode(north), 1);
        }
    }
}

TEST_F(FarmTreeTest, NavigationClickSavesTheShownFarmAndChangesSite) {
    ASSERT_TRUE(Seasons().FindYS(1, 2, 0));
    clicks.tree.LoadNames(tree, kFarmTreeCurrentSeason, kFarmTreeNavigation, 0, 1);
    // The boxes are filled from the site FindYS made current, so this has to follow it.
    clicks.flags.ShowCurrent();
    EXPECT_EQ(clicks.flags.siteName, "South");
    EXPECT_EQ(clicks.flags.active[1], 1);
    // The user clears Hill's Active box, then clicks site 15 ("15:1"),
    // whose key read from its second character would name site 5 of Vale.
    clicks.flags.active[1] = 0;
    clicks.flags.BoxClick(1);
    clicks.changeSite = [&] {
        const std::string key = tree.NodeKey(tree.SelectedNode());
        // Val stops at the colon, so "15:1" gives site 15, and the part after the colon gives
        // season 1: FindYS(1, 15, 0).
        return Seasons().FindYS(static_cast<long>(Val(key.substr(key.find(':') + 1))), static_cast<long>(Val(key)), 0);
    };
    const int bend = Node("15:1");
    // changeSite reads the selected node, so the node is selected before the click is passed on.
    tree.SelectNode(bend);
    clicks.NodeClick(tree, bend);
    EXPECT_EQ(clicks.status, "RID=1/15");
    // The cleared box belongs to farm 8, shown before the click, and not to farm 10, which holds
    // Bend.
    ASSERT_TRUE(Farms().FindID(8));
    EXPECT_EQ(Farms().GetField("Active").ToText(), "0");
    ASSERT_TRUE(Farms().FindID(9));
    EXPECT_EQ(Farms().GetField("Active").ToText(), "1");
    EXPECT_EQ(clicks.flags.siteName, "Bend");
}

TEST_F(FarmTreeTest, SeasonBoxesShowTheSeasonsFlagsAndAreWrittenBeforeTheSiteChanges) {
    ASSERT_TRUE(Seasons().FindYS(1, 1, 0));
    Seasons().SaveField("Active", Variant(0));
    Seasons().SaveField("Deleted", Variant(1));
    clicks.tree.LoadNames(tree, kFarmTreeCurrentSeason, kFarmTreeNavigation, 0, 1);
    clicks.flags.ShowCurrent();
    EXPECT_EQ(clicks.flags.active[0], 0);
    EXPECT_EQ(clicks.flags.deleted[0], 1);
    // Boxes clicked while they load change nothing.
    clicks.flags.settingUp = true;
    clicks.flags.BoxClick(0);
    clicks.flags.settingUp = false;
    EXPECT_FALSE(clicks.flags.changed[0]);

    clicks.flags.active[0] = 1;
    clicks.flags.deleted[0] = 0;
    clicks.flags.BoxClick(0);
    // The click moves to season 2: season 1 takes the boxes first.
    clicks.changeSite = [] { return Seasons().FindYS(2, 4, 0); };
    clicks.NodeClick(tree, Node("1:1"));
    EXPECT_EQ(clicks.status, "RID=2/4");
    // Reads the flags from the file as Active/Deleted, so the result does not depend on the boxes
    // or on the current season.
    const auto flags = [&](int id) {
        RecordsetPtr rs;
        long n = 0;
        EXPECT_TRUE(OpenRecordset(all, "SELECT Active, Deleted FROM YEARS WHERE ID = " + std::to_string(id), 2, n, rs));
        return rs->Value(0).ToText() + "/" + rs->Value(1).ToText();
    };
    // Season 1 started at 0/1, so 1/0 shows that the boxes were written while it was still
    // current.
    EXPECT_EQ(flags(1), "1/0");
    EXPECT_EQ(flags(2), "1/0");
    // Writing clears the mark, so a later click does not write the old boxes to another season.
    EXPECT_FALSE(clicks.flags.changed[0]);
}

// Lines of the drawing log that start with the operation.
std::vector<std::string> Drawn(const draw::RecordingDevice& dev, const std::string& op) {
    std::vector<std::string> lines;
    for (const draw::DeviceCall& call : dev.Calls()) {
        // The whole name must match, so asking for "Line" does not return "LineBox" calls.
        if (call.op == op) lines.push_back(call.args);
    }
    return lines;
}

TEST(FarmTreeSample, YellowPictureWithABlueBoxInsideItsEdgesAndARedLineFromTheCorner) {
    // Drawn on a picture of another size and colour: the sample sets its own.
    draw::RecordingDevice dev("Pic_Graph", 120, 40);
    // A colour the sample does not use, so the last check can tell that the device got its own
    // colour back.
    dev.SetForeColor(RGB(0, 128, 0));
    ASSERT_TRUE(DrawFarmTreeSample(dev));
    // 4000 x 2000 twips at 15 twips a pixel.
    EXPECT_EQ(dev.WidthPx(), 267);
    // Sizes round to the nearest pixel: 4000 / 15 = 266.67 gives 267, and 2000 / 15 = 133.33 gives
    // 133.
    EXPECT_EQ(dev.HeightPx(), 133);
    EXPECT_EQ(dev.BackColor(), RGB(255, 255, 0));
    EXPECT_EQ(Drawn(dev, "Clear"), std::vector<std::string>{"FFFF00"});
    // From (20, 20) to the scale's width and height less 30, both corners in.
    const std::vector<std::string> box = Drawn(dev, "LineBox");
    ASSERT_EQ(box.size(), 1U);
    // The start is 20 / 15 = 1.33, so pixel 1. The far corner is logged one past the last pixel:
    // column 265 as 266, row 131 as 132.
    EXPECT_EQ(box[0].substr(0, box[0].find(" pen=")), "1,1-266,132");
    // The log writes colours as red, green, blue in hex, so 0000FF is the blue pen.
    EXPECT_NE(box[0].find("pen=solid/1/0000FF"), std::string::npos) << box[0];
    EXPECT_NE(box[0].find("brush=none"), std::string::npos) << box[0];
    const std::vector<std::string> line = Drawn(dev, "Line");
    ASSERT_EQ(line.size(), 1U);
    EXPECT_EQ(line[0], "0,0-33,33 pen=solid/1/FF0000");
    EXPECT_EQ(dev.ForeColor(), RGB(0, 128, 0));
}

TEST_F(FarmTreeTest, ASampleTheDeviceRefusesIsReportedUnderTheRefresh) {
    draw::RecordingDevice dev("Pic_Graph", 120, 40);
    dev.FailOn("LineBox", VbError(480, "Can't create AutoRedraw image"));
    // The device's error comes back as false and a shown message, not as an exception. The box is
    // drawn before the line, so the failure leaves no line in the log.
    EXPECT_FALSE(DrawFarmTreeSample(dev));
    EXPECT_TRUE(Shown("Can't create AutoRedraw image"));
    EXPECT_TRUE(Drawn(dev, "Line").empty());
}

}  // namespace
}  // namespace terva
