/*
 * Checks how lists of sites, farms, groups, row names and seasons are filled into tree, list,
 * combo, grid and menu controls, and how ticks and choices in them are written back. The fixture
 * builds two season files, opens the first and makes site 12 current, so expectations about the
 * selected entry rest on that site. Tests fill a fake control, read its items directly, and query
 * the database where a tick should have been stored. Tree calls count nodes from 1 while the
 * fakes' vectors count from 0, so node 7 is nodes[6].
 */
#include "seasons/site_lists.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/kernel/message_box.h"
#include "base/vb/rgb_colours.h"
#include "base/vb/vb_date.h"
#include "seasons/register_fakes.h"
#include "seasons/seasons.h"
#include "seasons/seasons_fixture.h"
#include "support/fake_controls.h"
#include "support/fake_forms.h"
#include "support/fake_grid.h"

namespace terva {
namespace {

using test::FakeListControl;
using test::FakeMenuArray;
using test::FakeTreeControl;
using test::SeasonsTest;

// Many tests below find entries by position, so a site or farm added here, or a changed name,
// shifts the expected indexes.
class SiteListsTest : public SeasonsTest {
protected:
    void SetUp() override {
        SeasonsTest::SetUp();
        Run(all,
            "INSERT INTO FARMS (ID, FarmName, FarmNumber) VALUES (2, 'Apple', 20), (3, 'Top Paddock', 30),"
            " (4, 'North/South: ..', 40)");
        // Covers three kinds of farm link: farms with a FARMS row (8, 9 and 2), farm 7 without
        // one, and site 14, whose farm 0 becomes NULL below. The closing true ticks sites 10 and
        // 12.
        file = SeasonFile("L1.MDB", {{10, "Ten", 8, "", 0, true},
                                     {11, "Eleven", 8},
                                     {12, "Twelve", 9, "", 0, true},
                                     {13, "Thirteen", 7},
                                     {14, "Fourteen", 0},
                                     {15, "Fifteen", 2}});
        Run(file, "UPDATE SITES SET FARM = NULL WHERE SITE = 14");
        SeasonFile("L2.MDB", {{1, "Other", 3}});
        AddSeason(1, "First", "L1.MDB");
        AddSeason(2, "Second", "L2.MDB");
        ASSERT_TRUE(Open(1));
        // Site 12 comes last in farm order, so a list that fell back to its first entry instead of
        // the current site would fail.
        ASSERT_TRUE(Seasons().Sites().FindRID(12, false));
    }

    CSites& Sites() { return Seasons().Sites(); }
    std::string file;
};

// Farm 0 is what SITES gives a site without a grower (a copy of the template
// site): it heads its sites as no grower, not as a grower missing.
TEST_F(SeasonsTest, ASiteOfFarmZeroIsUnderFarmNotAllocated) {
    SeasonFile("Z.MDB", {{1, "First block", 0}});
    AddSeason(3, "Own", "Z.MDB");
    ASSERT_TRUE(Open(3));
    FakeTreeControl tree;
    ASSERT_TRUE(LoadNavigation(Seasons().Sites(), tree, 2, true));
    ASSERT_EQ(tree.nodes.size(), 2u);
    EXPECT_EQ(tree.nodes[0].text, "Farm not allocated");
    EXPECT_EQ(tree.nodes[1].text, "First block [1]");
}

TEST_F(SiteListsTest, TheChooserTreeHasFarmRootsWithTickedSitesUnderThem) {
    FakeTreeControl tree;
    ASSERT_TRUE(LoadNavigation(Sites(), tree, 1, true));
    EXPECT_TRUE(tree.look.checkboxes);
    // Redrawing goes off once and on again once; a load that left it off would leave the control
    // unpainted.
    EXPECT_EQ(tree.redrawCalls, (std::vector<bool>{false, true}));
    // parent is the 1-based number of the heading's node, 0 for a root: Ten has parent 7 because
    // Hill is rows[6]. Within a farm the sites go by name, so Eleven precedes Ten.
    struct Row {
        std::string key, text;
        int parent;
        bool checked;
    };
    // By farm name, farms missing from FARMS (no name) first.
    const std::vector<Row> rows = {
        {"", "Farm not allocated", 0, false},
        {"S14", "Fourteen [14]", 1, false},
        {"", "Farm.ID=7 not found", 0, false},
        {"S13", "Thirteen [13]", 3, false},
        {"", "Apple", 0, false},
        {"S15", "Fifteen [15]", 5, false},
        {"", "Hill", 0, false},
        {"S11", "Eleven [11]", 7, false},
        {"S10", "Ten [10]", 7, true},
        {"", "Vale", 0, false},
        {"S12", "Twelve [12]", 10, true},
    };
    ASSERT_EQ(tree.nodes.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& node = tree.nodes[i];
        EXPECT_EQ(node.key, rows[i].key) << i;
        EXPECT_EQ(node.text, rows[i].text) << i;
        EXPECT_EQ(node.parent, rows[i].parent) << i;
        EXPECT_EQ(node.checked, rows[i].checked) << i;
        if (node.key.empty()) {
            EXPECT_EQ(node.backColor, RGB(0, 128, 128)) << i;
            EXPECT_EQ(node.foreColor, RGB(255, 255, 255)) << i;
            EXPECT_TRUE(node.expanded) << i;
        }
    }
    EXPECT_EQ(tree.selected, 11);
    EXPECT_EQ(tree.visibleNode, 11);
}

TEST_F(SiteListsTest, TickingAFarmNodeWritesTheTickOfEachOfItsSites) {
    FakeTreeControl tree;
    ASSERT_TRUE(LoadNavigation(Sites(), tree, 1, false));
    // The tick is set before the call because NodeCheck reads it from the node and carries it
    // down: node 7 passes it to nodes 8 and 9, which are sites 11 and 10. Fifteen, under Apple,
    // stays unticked.
    tree.nodes[6].checked = true;  // Hill
    NodeCheck(Sites(), tree, 7);
    EXPECT_TRUE(tree.nodes[7].checked);
    EXPECT_TRUE(tree.nodes[8].checked);
    EXPECT_FALSE(tree.nodes[5].checked);
    EXPECT_TRUE(DLookUp(file, "SELECTED", "SITES", "SITE=11").Number() != 0);
    EXPECT_TRUE(DLookUp(file, "SELECTED", "SITES", "SITE=10").Number() != 0);
    tree.nodes[8].checked = false;  // Ten alone
    NodeCheck(Sites(), tree, 9);
    EXPECT_EQ(DLookUp(file, "SELECTED", "SITES", "SITE=10").Number(), 0);
    EXPECT_TRUE(DLookUp(file, "SELECTED", "SITES", "SITE=11").Number() != 0);
    // Writing ticks to other sites must leave the current site in place, or later field reads
    // would come from another record.
    EXPECT_EQ(Sites().CurrentRID(), 12);
    EXPECT_EQ(Sites().GetFieldS("NAME"), "Twelve");
}

TEST_F(SiteListsTest, ListsCombosAndTheOwnerDrawnListCarrySiteNumbersAndHeaders) {
    FakeListControl list(ListKind::ListBox, 1);
    ASSERT_TRUE(LoadNavigation(Sites(), list, 1, true));
    ASSERT_EQ(list.items.size(), 11u);
    EXPECT_EQ(list.items[4].text, "Apple");
    // A heading carries -1 where a site carries its number, which lets a reader of the data tell
    // them apart.
    EXPECT_EQ(list.items[4].data, -1);
    EXPECT_EQ(list.items[8].text, "Ten [10]");
    EXPECT_EQ(list.items[8].data, 10);
    EXPECT_TRUE(list.items[8].selected);
    EXPECT_FALSE(list.items[7].selected);
    EXPECT_TRUE(list.items[10].selected);  // the current site, also ticked

    FakeListControl owner(ListKind::OwnerDrawnCombo);
    ASSERT_TRUE(LoadNavigation(Sites(), owner, 2, true));
    EXPECT_EQ(owner.listStyle, 4);
    EXPECT_TRUE(owner.items[0].header);
    EXPECT_EQ(owner.items[0].backColor, RGB(0, 128, 128));
    EXPECT_EQ(owner.items[1].indent, 5);
    EXPECT_EQ(owner.items[static_cast<std::size_t>(owner.listIndex)].data, 12);

    // Ready-to-import and problem lists.
    Run(file, "UPDATE SITES SET OPTIONS = '" + std::string(48, 'G') +
                  "H', ImportFileName = 'a', ImportDataFile = 'b'"
                  " WHERE SITE IN (10, 11)");
    // Both sites have 'H' at position 49 of OPTIONS and both file names. Taking ImportDataFile
    // from site 11 splits them: special 1 lists the complete site 10, special 2 lists site 11.
    Run(file, "UPDATE SITES SET ImportDataFile = NULL WHERE SITE = 11");
    FakeListControl combo(ListKind::ComboBox);
    for (int special : {1, 2}) {
        ASSERT_TRUE(LoadNavigation(Sites(), combo, 2, false, special));
        // The same combo is filled twice, so two entries (Hill and one site) also show that the
        // second load replaced the first.
        ASSERT_EQ(combo.items.size(), 2u) << special;
        EXPECT_EQ(combo.items[0].text, "Hill");
        EXPECT_EQ(combo.items[1].data, special == 1 ? 10 : 11);
    }
}

TEST_F(SiteListsTest, SiteNameListsAndFarmLists) {
    FakeListControl combo(ListKind::ComboBox);
    LoadSiteNames(Sites(), combo);
    ASSERT_EQ(combo.items.size(), 6u);
    EXPECT_EQ(combo.items[0].text, "Fourteen [14]");
    EXPECT_EQ(combo.items[static_cast<std::size_t>(combo.listIndex)].data, 12);

    FakeListControl image(ListKind::ComboBox);
    image.imageCombo = true;
    LoadSiteNames(Sites(), image);
    EXPECT_EQ(Sites().NameListStyle(), 1);
    // A site without a farm gets no header of its own.
    EXPECT_EQ(image.items[0].text, "Fourteen [14]");
    EXPECT_EQ(image.items[0].indent, 1);
    EXPECT_EQ(image.items[0].data, 14);
    // This heading shows the FarmNumber, 20, not the farm's ID 2 or its count of sites.
    EXPECT_EQ(image.items[3].text, "Apple [20]");
    EXPECT_EQ(image.items[3].indent, 0);
    EXPECT_EQ(image.items[4].text, "Fifteen [15]");
    EXPECT_EQ(image.items[4].indent, 1);

    FakeListControl farms(ListKind::ComboBox);
    ListAll_Load(Sites(), farms);
    ASSERT_EQ(farms.items.size(), 4u);
    EXPECT_EQ(farms.items[2].text, "Hill [2]");
    EXPECT_EQ(farms.items[2].data, 8);
}

TEST_F(SiteListsTest, GridValueListsHoldEverySiteNumberOrSeasonIDShownAsItself) {
    using Items = std::vector<std::pair<double, std::string>>;
    auto items = [](const test::FakeValueItems& list) {
        Items out;
        for (const auto& [value, shown] : list.items) out.emplace_back(value.Number(), shown);
        return out;
    };
    // Inserted after the season was opened, so finding 5 in the list shows that the numbers are
    // read from the file. It was added last yet comes first: the list is in ascending order.
    Run(file, "INSERT INTO SITES (SITE, NAME, FARM) VALUES (5, 'Five', 8)");
    // The navigation's filter does not narrow the list.
    Seasons().Sites().SetWhere("SITE=12");
    test::FakeGridControl grid;
    // A leftover entry: a load that appended instead of replacing would give eight items, not
    // seven.
    grid.valueItems[3].items.emplace_back(Variant(99L), "old");
    LoadGridCombo(Sites(), grid, 3);
    EXPECT_EQ(items(grid.valueItems[3]),
              (Items{{5, "5"}, {10, "10"}, {11, "11"}, {12, "12"}, {13, "13"}, {14, "14"}, {15, "15"}}));
    EXPECT_TRUE(grid.valueItems[3].translate);

    Seasons().LoadGridCombo(grid, 1);
    EXPECT_EQ(items(grid.valueItems[1]), (Items{{1, "1"}, {2, "2"}}));
    EXPECT_TRUE(grid.valueItems[1].translate);
    // No seasons: an empty list, still translated.
    Run(all, "DELETE FROM YEARS");
    // Reset by hand because the load above already set it; otherwise the last check of translate
    // could not fail.
    grid.valueItems[1].translate = false;
    Seasons().LoadGridCombo(grid, 1);
    EXPECT_TRUE(grid.valueItems[1].items.empty());
    EXPECT_TRUE(grid.valueItems[1].translate);
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(SiteListsTest, DeselectingAllAsksFirst) {
    FakeTreeControl tree;
    ASSERT_TRUE(LoadNavigation(Sites(), tree, 1, false));
    // One No is queued. The first call uses it up and writes nothing, so sites 10 and 12 stay
    // ticked; the second finds no queued answer and goes ahead.
    program.Messages().answers = {vbNo};
    EXPECT_FALSE(DeSelectAllSitesConfirm(Sites(), tree));
    EXPECT_EQ(DCount(file, "SITE", "SITES", "SELECTED<>0"), 2);
    EXPECT_TRUE(DeSelectAllSitesConfirm(Sites(), tree));
    EXPECT_EQ(DCount(file, "SITE", "SITES", "SELECTED<>0"), 0);
    for (const auto& node : tree.nodes) EXPECT_FALSE(node.checked);
}

TEST_F(SiteListsTest, MenusListTheSeasonsFarmsWithCountsAndTickTheGivenOne) {
    FakeMenuArray menu(7);
    ASSERT_TRUE(LoadFarmNamesMenu(Sites(), menu, 9));
    // Hill counts sites 10 and 11. Site 14 without a farm and farm 7 without a FARMS row get no
    // entry, and the four items left over are hidden.
    const std::vector<std::string> captions = {"Apple [1]", "Hill [2]", "Vale [1]"};
    for (int i = 0; i < 7; ++i) {
        const auto& item = menu.items[static_cast<std::size_t>(i)];
        EXPECT_EQ(item.visible, i < 3) << i;
        if (i < 3) {
            EXPECT_EQ(item.caption, captions[static_cast<std::size_t>(i)]) << i;
        }
        EXPECT_EQ(item.checked, i == 2) << i;
    }
    // The tag holds the farm ID, since position and caption both change with the name.
    EXPECT_EQ(menu.items[1].tag, "8");

    // A name cleared or never given reads as the kind and ID, never a bare count.
    for (const char* name : {"''", "'  '", "NULL"}) {
        SCOPED_TRACE(name);
        Run(all, std::string("UPDATE FARMS SET FarmName = ") + name + " WHERE ID = 8");
        ASSERT_TRUE(LoadFarmNamesMenu(Sites(), menu, 9));
        // Searched by tag because a changed name can move the farm in the sort order; a tag left
        // on a hidden item must not match.
        const auto cleared = std::find_if(menu.items.begin(), menu.items.end(),
                                          [](const auto& item) { return item.visible && item.tag == "8"; });
        ASSERT_NE(cleared, menu.items.end());
        EXPECT_EQ(cleared->caption, "Farm ID=8 [2]");
    }
    Run(all, "UPDATE FARMS SET FarmName = 'Hill' WHERE ID = 8");

    // A season without farms: "[none]" alone.
    ASSERT_TRUE(Seasons().FindYS(2, 1, 0));
    // Farm 77 has no FARMS row, so season 2 has a site but no farm to list.
    Run(program.Home() + "L2.MDB", "UPDATE SITES SET FARM = 77");
    ASSERT_TRUE(LoadFarmNamesMenu(Sites(), menu, -1));
    EXPECT_EQ(menu.items[0].caption, "[none]");
    EXPECT_EQ(menu.items[0].tag, "-1");
    // The ID asked for, -1, equals the tag of this entry, yet it gets no tick.
    EXPECT_FALSE(menu.items[0].checked);
    EXPECT_FALSE(menu.items[1].visible);

    // Items are loaded as needed.
    FakeMenuArray one(1);
    ASSERT_TRUE(Seasons().FindYS(1, 12, 0));
    ASSERT_TRUE(LoadFarmNamesMenu(Sites(), one, 2));
    // The single item grows to three, 0 to 2, for Apple, Hill and Vale.
    EXPECT_EQ(one.UBound(), 2);
    EXPECT_TRUE(one.items[0].checked);
}

TEST_F(SiteListsTest, GroupMenusCountOnlyThisSeasonsItems) {
    const std::string groups = program.Home() + "VQLOCAL.MDB";
    Run(groups, "INSERT INTO GROUPNAMES (ID, GNAME) VALUES (5, 'Wet'), (6, 'Elsewhere')");
    // Site number 10 is in both groups, but group 6 ties it to season 2. Site numbers can repeat
    // between seasons, so matching by site alone would list Elsewhere too.
    Run(groups,
        "INSERT INTO GROUPITEMS (GID, GSEASONID, GSITEID, OutputOrder) VALUES (5, 1, 10, 1), (5, 1, 11, 2),"
        " (6, 2, 10, 1)");
    ASSERT_TRUE(Seasons().RefreshSites());
    FakeMenuArray menu(3);
    ASSERT_TRUE(LoadGroupNamesMenu(Sites(), menu, 5));
    EXPECT_EQ(menu.items[0].caption, "Wet [2]");
    EXPECT_TRUE(menu.items[0].checked);
    EXPECT_FALSE(menu.items[1].visible);
}

TEST_F(SiteListsTest, RowNamesTranslateBetweenRowAndDisplayNames) {
    // The depth of 0 gives no row, so four entries make R1 to R3.
    ASSERT_TRUE(Sites().SaveField("DEPTHS", "10~20~30~0"));
    // RZ1 to RZ3 do not depend on this list: two zones here and an empty list in the next test
    // give the same three names.
    ASSERT_TRUE(Sites().SaveField("ZONES", "0-20~20-40~"));
    // The part from the colon on is left out of the display name, giving Irrigation, while the
    // entry that begins with "=" is shown whole.
    ASSERT_TRUE(Sites().SaveField("KEYS", "Irrigation:0.0~=K1*2~~"));
    SiteRowNames names;
    ASSERT_TRUE(GenerateRowNames(Sites(), names));
    EXPECT_EQ(names.real, (std::vector<std::string>{"DATE", "R1", "R2", "R3", "RZ1", "RZ2", "RZ3", "DEFICIT", "PDWU",
                                                    "EDWU", "K1", "K2", "HDWU"}));
    // DATE, three R, three RZ, DEFICIT, PDWU, EDWU, two K and HDWU make 13. real and alias run in
    // parallel, so index 10 is K1 in both.
    ASSERT_EQ(names.fieldCount, 13);
    EXPECT_EQ(names.alias[10], "Irrigation");
    EXPECT_EQ(names.alias[11], "=K1*2");
    // Both lookups ignore case, and an unknown name gives an empty string rather than the name
    // passed in.
    EXPECT_EQ(GetRealFieldName(Sites(), "estimated dwu"), "EDWU");
    EXPECT_EQ(GetAliasFieldName(Sites(), "edwu"), "ESTIMATED DWU");
    EXPECT_EQ(GetRealFieldName(Sites(), "no such row"), "");

    FakeMenuArray menu(15);
    ASSERT_TRUE(LoadFieldNamesMenu(Sites(), menu, true, false));
    EXPECT_EQ(menu.items[9].caption, "Estimated DWU");
    EXPECT_TRUE(menu.items[12].visible);
    EXPECT_FALSE(menu.items[13].visible);
    menu.items[0].checked = true;
    menu.items[9].checked = true;
    // Reading the ticks also saves them: the real names are joined with "~" and stored in Rows of
    // the current site, 12.
    EXPECT_EQ(GetSelectedMenu(Sites(), menu), "DATE~EDWU");
    EXPECT_EQ(DLookUp(file, "Rows", "SITES", "SITE=12").ToText(), "DATE~EDWU");
    // With the ticks cleared first, those found afterwards can only have come from the stored
    // Rows.
    for (auto& item : menu.items) item.checked = false;
    SetSelectedMenu(Sites(), menu);
    EXPECT_TRUE(menu.items[0].checked);
    EXPECT_TRUE(menu.items[9].checked);
    EXPECT_FALSE(menu.items[8].checked);
}

// The row names read a list's entries as the line files' fields are read:
// blanks and one pair of double quotes off each entry; empty entries and
// the one after a trailing "~" still count.
TEST_F(SiteListsTest, RowNamesReadListEntriesTrimmedAndUnquoted) {
    ASSERT_TRUE(Sites().SaveField("DEPTHS", " 10 ~\"20\"~~"));
    ASSERT_TRUE(Sites().SaveField("ZONES", ""));
    ASSERT_TRUE(Sites().SaveField("KEYS", " \"Rain\" ~~Total~~"));
    SiteRowNames names;
    ASSERT_TRUE(GenerateRowNames(Sites(), names));
    // The empty second key still takes K2, which puts Total at K3 and alias[11].
    EXPECT_EQ(names.real, (std::vector<std::string>{"DATE", "R1", "R2", "RZ1", "RZ2", "RZ3", "DEFICIT", "PDWU", "EDWU",
                                                    "K1", "K2", "K3", "HDWU"}));
    EXPECT_EQ(names.alias[9], "Rain");
    EXPECT_EQ(names.alias[11], "Total");

    FakeMenuArray menu(15);
    ASSERT_TRUE(LoadFieldNamesMenu(Sites(), menu, true, false));
    // Blanks, quotes and an empty entry do not hide DATE and EDWU. With two depths instead of
    // three, EDWU is item 8 here, not 9.
    ASSERT_TRUE(Sites().SaveField("Rows", " DATE ~~\"EDWU\"~"));
    SetSelectedMenu(Sites(), menu);
    EXPECT_TRUE(menu.items[0].checked);
    EXPECT_TRUE(menu.items[8].checked);
    EXPECT_FALSE(menu.items[1].checked);
}

TEST_F(SiteListsTest, SeasonListsShowNumbersAndTicks) {
    Run(all, "UPDATE YEARS SET SEASONNUMBER = '123456', SELECTED = True WHERE ID = 2");
    Seasons().Sort();
    FakeListControl list(ListKind::ListBox, 1);
    Seasons().LoadSeasonNames(list, true);
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(list.tabStopCalls.back(), std::vector<int>{28});
    EXPECT_EQ(list.items[1].text, "123456\tSecond");
    EXPECT_TRUE(list.items[1].selected);
    // Ticks and the current entry are separate: season 2 is ticked while listIndex stays on the
    // open season 1.
    EXPECT_EQ(list.items[static_cast<std::size_t>(list.listIndex)].data, 1);

    FakeTreeControl tree;
    Seasons().LoadSeasonNames(tree, false);
    ASSERT_EQ(tree.nodes.size(), 2u);
    EXPECT_EQ(tree.nodes[1].key, "S2");
    EXPECT_EQ(tree.nodes[1].text, "Second [123456]");
    EXPECT_TRUE(tree.nodes[1].checked);
    EXPECT_EQ(tree.selected, 0);
    tree.nodes[1].checked = false;
    // Node 2 is nodes[1], season 2; the changed tick goes to YEARS, not to a season file.
    Seasons().NodeCheck(tree, 2);
    EXPECT_EQ(DLookUp(all, "SELECTED", "YEARS", "ID=2").Number(), 0);

    EXPECT_EQ(Seasons().SeasonName(9), "SeasonID=9 not found");
    EXPECT_EQ(Seasons().SeasonName(2), "Second");
    EXPECT_EQ(Seasons().RID(), 1);
}

TEST_F(SiteListsTest, PdfFileNamesAreSafeFileNames) {
    program.SetNow(DateSerial(2024, 3, 5) + 0.5);
    // whichSites picks the source of the name: 0 the report's title, 4 the farm with the given id,
    // 2 the current site. Code 7 gives a bare "filename" without a date.
    struct Case {
        std::int16_t whichSites;
        long id;
        const char* name;
    };
    const Case cases[] = {
        {0, 0, "Report_A_05Mar2024"},
        {4, 3, "Top_Paddock_05Mar2024"},
        {4, 4, "North_South____05Mar2024"},
        {2, 0, "Twelve_05Mar2024"},
        {7, 0, "filename"},
    };
    for (const auto& c : cases) {
        Seasons().BigLoopCreate(2, c.whichSites, c.id, false);
        EXPECT_EQ(Seasons().BLPDFFileName("Report A"), c.name) << c.whichSites << "/" << c.id;
        // Each loop is ended before the next case creates its own, so the cases do not run inside
        // one another.
        Seasons().BigLoopEnd();
    }
}

TEST_F(SiteListsTest, TheChooserPanelEditsAndReloadsTheComboOfItsCode) {
    FakeListControl farms(ListKind::ComboBox), groups(ListKind::ComboBox), crops(ListKind::ComboBox);
    farms.Add("Hill", 8).Add("Vale", 9);
    farms.listIndex = 1;
    std::vector<std::pair<int, long>> edited;
    std::vector<int> loaded;
    Hooks().editFarmGroupCrop = [&](int which, long id) { edited.emplace_back(which, id); };
    Hooks().loadFarmNames = [&](IListControl&, int whichSeason) { loaded.push_back(whichSeason); };
    // Code 4 picks the farm combo. Its listIndex is 1, so the editor gets ID 9, not the position,
    // and the farm names are loaded again for season code 2.
    Seasons().EditFarmsGroupsCrops(2, 4, farms, groups, crops);
    EXPECT_EQ(edited, (std::vector<std::pair<int, long>>{{4, 9}}));
    EXPECT_EQ(loaded, std::vector<int>{2});
    Seasons().EditFarmsGroupsCrops(2, 2, farms, groups, crops);
    EXPECT_TRUE(Shown("EditFarmsGroupsCrops:Assert!WhichSite=2"));

    // The current season's own site is not moved.
    EXPECT_TRUE(Seasons().DoCurrentSeasonSite(2, 2, 1, 10));
    EXPECT_EQ(Sites().CurrentRID(), 12);
    // Season 2 is not the open one, so this call opens it and moves to its site 1. Season 9 does
    // not exist and gives false.
    EXPECT_TRUE(Seasons().DoCurrentSeasonSite(2, 2, 2, 1));
    EXPECT_EQ(Seasons().RID(), 2);
    EXPECT_EQ(Sites().CurrentRID(), 1);
    EXPECT_FALSE(Seasons().DoCurrentSeasonSite(2, 0, 9, 0));
}

}  // namespace
}  // namespace terva
