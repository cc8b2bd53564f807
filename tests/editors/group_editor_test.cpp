/*
 * Drives the group editor through its click handlers and commands and checks the result in three
 * places: the rows of the lists, the editor's State() and the items in the groups file. A test
 * writes its groups by SQL, activates the editor, chooses a group and runs a command. Answers to a
 * question are put in place before the command that asks it. MoveTest adds a long list in a known
 * order, and RebuildTest adds readings for the two groups that are filled from them.
 */
#include "editors/groups/group_editor.h"

#include <gtest/gtest.h>

#include <set>

#include "base/kernel/trace.h"
#include "base/vb/rgb_colours.h"
#include "base/vb/vb_date.h"
#include "group_editor_fixture.h"
#include "options/system_options.h"
#include "platform/db/connection.h"
#include "runtime/controls/list_routines.h"

namespace terva {
namespace {

// Back colours in the site list: kIn for a site the chosen group holds, kOut for the others.
constexpr std::int32_t kIn = RGB(192, 255, 255);
constexpr std::int32_t kOut = RGB(255, 192, 192);

using test::GroupEditorTest;

TEST_F(GroupEditorTest, OpensOnTheCurrentSeasonWithGrowerHeadings) {
    AddGroup(4, "Morning");
    AddItem(4, 1, 1, 1);
    AddItem(4, 1, 5, 2);
    AddItem(4, 2, 4, 3);
    editor->Activate();

    EXPECT_EQ(Get_Value(season), 1);
    EXPECT_EQ(editor->SitesSeason(), 1);
    // Sites only: the list has seven rows, four sites and three headings.
    EXPECT_EQ(editor->State().sitesCount, "4");
    std::vector<std::string> headings;
    for (int r = 0; r < sites.ListCount(); ++r) {
        // Negative item data marks a heading; a site row carries its site number.
        if (sites.ItemData(r) >= 0) {
            EXPECT_EQ(sites.indent.at(r), 2);
            continue;
        }
        headings.push_back(sites.List(r));
        EXPECT_EQ(sites.fore.at(r), RGB(255, 255, 255));
        EXPECT_EQ(sites.back.at(r), RGB(0, 128, 128));
        EXPECT_TRUE(sites.items[static_cast<std::size_t>(r)].header);
    }
    // The stray site's farm has no record.
    EXPECT_EQ(std::set<std::string>(headings.begin(), headings.end()),
              (std::set<std::string>{"not allocated", "Hill", "Vale"}));

    // All seasons: one heading per season, then "[All User Groups]".
    EXPECT_EQ(names[0].List(0), "North season [2001]");
    EXPECT_EQ(names[0].ItemData(0), -1);
    // The count is that of the season above it: two of the group's three items belong to season 1.
    EXPECT_EQ(names[0].List(1), " Morning [2]");
    EXPECT_EQ(names[0].List(names[0].ListCount() - 1), "[All User Groups]");

    Choose(0, " Morning [2]");
    EXPECT_EQ(editor->CurrentGroup(), 4);
    // Site 4 of the other season has no row in this season's SITES.
    EXPECT_EQ(editor->State().groupItemCount[0], "2");
    // Season, then grower, then site: the two sites bring three headings with them, and the count
    // above still says 2.
    EXPECT_EQ(items[0].Texts(), (std::vector<std::string>{"North season", "Hill", "1 North", "Vale", "5 Creek"}));
    for (int r = 0; r < sites.ListCount(); ++r) {
        const std::int32_t site = sites.ItemData(r);
        if (site < 0) continue;
        EXPECT_EQ(sites.back.at(r), site == 1 || site == 5 ? kIn : kOut) << site;
    }
}

TEST_F(GroupEditorTest, ChoosingASeasonMakesItCurrentOnce) {
    int synchronised = 0;
    Seasons().Windows().Register("SITES", [&](const std::string&) {
        ++synchronised;
        return true;
    });
    editor->Activate();
    // Set back after Activate, so that only calls caused by the click are counted.
    synchronised = 0;
    SetValue(season, Variant(2));
    editor->SeasonClick();
    EXPECT_EQ(Seasons().RID(), 2);
    EXPECT_EQ(synchronised, 1);
    EXPECT_EQ(editor->SitesSeason(), 2);
    EXPECT_EQ(editor->SeasonDatabase(), s2);
    EXPECT_EQ(editor->State().sitesCount, "2");
    // The callback holds a reference to a local counter, so it must be gone before the test
    // returns.
    Seasons().Windows().Unregister("SITES");
}

TEST_F(GroupEditorTest, ChoosingASeasonTracesItsGroupsByGrower) {
    AddGroup(10, "Blocks");
    AddItem(10, 1, 1, 1);
    AddItem(10, 1, 5, 2);
    // Season 1 has no site 99. Such an item must still appear in the trace, with its own text.
    AddItem(10, 1, 99, 3);
    SystemOptions().SaveTraceLog(TraceFarmsGroupsCrops, 1);
    editor->Activate();
    // Drops what Activate traced, so the lines found below come from the click alone.
    program.Trace().lines.clear();
    SetValue(season, Variant(1));
    editor->SeasonClick();
    std::string all;
    for (const std::string& l : program.Trace().lines) all += l + "\n";
    // The group, then each grower within it with its items, counted within both.
    for (const char* expected :
         {"All Groups: ", "===Blocks [GroupID=10]===", "\t1\t---Hill [ID8]---", "\t\t1\t1\t1\tNorth [SITE=1]",
          "\t2\t---Vale [ID9]---", "\t\t2\t1\t2\tCreek [SITE=5]", "\t\t3\t2\t3\tno site for GITEMS.GSITEID=99"}) {
        EXPECT_NE(all.find(expected), std::string::npos) << expected << "\n" << all;
    }
    // Nothing is listed while the section's trace is off.
    SystemOptions().SaveTraceLog(TraceFarmsGroupsCrops, 0);
    program.Trace().lines.clear();
    editor->SeasonClick();
    for (const std::string& l : program.Trace().lines) EXPECT_EQ(l.find("All Groups:"), std::string::npos) << l;
}

TEST_F(GroupEditorTest, AddedSitesShowSelectedAndRemovingLeavesHeadings) {
    AddGroup(4, "Morning");
    // The only item is of season 2, so the group shows [0] under season 1 and still has a row to
    // choose.
    AddItem(4, 2, 4, 1);
    editor->Activate();
    Choose(0, " Morning [0]");
    SelectSites({1, 2, 5});
    ASSERT_TRUE(editor->State().canAdd);
    editor->DoCommand(kGroupAdd);
    // Added items have no order yet, hence the empty last part; the item of season 2 keeps its 1.
    EXPECT_EQ(Items("WHERE GID = 4"), (std::vector<std::string>{"4:1:1:", "4:1:2:", "4:1:5:", "4:2:4:1"}));
    std::vector<std::string> selected;
    for (int r : SelectedRows(items[0])) selected.push_back(items[0].List(r));
    EXPECT_EQ(selected, (std::vector<std::string>{"1 North", "2 South", "5 Creek"}));

    // A heading selected beside two items: only the items go.
    items[0].SetSelected(0, true);
    EXPECT_LT(items[0].ItemData(0), 0);
    editor->DoCommand(kGroupRemove);
    EXPECT_EQ(Items("WHERE GID = 4"), (std::vector<std::string>{"4:2:4:1"}));
}

// Adding again what the group holds changes nothing; the same site number of
// another season is another item.
TEST_F(GroupEditorTest, AddingASiteTheGroupHoldsAddsNoSecondItem) {
    AddGroup(4, "Morning");
    AddItem(4, 1, 1, 1);
    // Site 2 is held for season 2 only, so season 1's site 2 must still be added.
    AddItem(4, 2, 2, 1);
    editor->Activate();
    ChooseID(0, 4);
    // The first round adds site 2 and finds site 1 there already; the second finds both. In either
    // case both end up selected, not just the one that was new.
    for (int round = 1; round <= 2; ++round) {
        SelectSites({1, 2});
        editor->DoCommand(kGroupAdd);
        EXPECT_EQ(Items("WHERE GID = 4"), (std::vector<std::string>{"4:1:1:1", "4:1:2:", "4:2:2:1"})) << round;
        EXPECT_EQ(SelectedRows(items[0]).size(), 2u) << round;
    }
}

TEST_F(GroupEditorTest, NoItemsAreWrittenUnderAHeadingOrAllGroups) {
    AddGroup(4, "Morning");
    AddItem(4, 1, 1, 1);
    editor->Activate();
    for (const std::string& row : {std::string("[All User Groups]"), std::string("North season [2001]")}) {
        Choose(0, row);
        SelectSites({2, 5});
        EXPECT_FALSE(editor->State().canAdd) << row;
        EXPECT_FALSE(editor->State().canDelete) << row;
        // The commands are run although the state forbids them, so the refusal has to come from
        // the command itself and not only from a disabled button.
        editor->DoCommand(kGroupAdd);
        editor->DoCommand(kGroupDelete);
        EXPECT_EQ(Items(), (std::vector<std::string>{"4:1:1:1"})) << row;
    }
    // Not even a question was asked.
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(GroupEditorTest, NewGroupsTakeTheNextIDAboveTheAutomaticOnes) {
    editor->Activate();
    editor->DoCommand(kGroupNew);
    // With no groups in the file the first ID is 3, because 1 and 2 belong to the groups the
    // rebuilds fill.
    EXPECT_EQ(Groups().GroupName(3), "Group3");
    // Written past the editor: the next ID must come out as 5, one above the highest in the file,
    // not as 4 from counting on.
    AddGroup(4, "Morning");
    editor->DoCommand(kGroupNew);
    EXPECT_EQ(Groups().GroupName(5), "Group5");
    // The new group is also the chosen one.
    EXPECT_EQ(Get_Value(names[0]), 5);
    EXPECT_EQ(names[0].Text(), " Group5 [0]");
}

TEST_F(GroupEditorTest, ChangeSeasonMovesOnlyThisSeasonsItemsWhenTicked) {
    AddGroup(4, "Morning");
    AddItem(4, 1, 1, 1);
    AddItem(4, 1, 2, 2);
    AddItem(4, 2, 4, 3);
    // Season 3 uses the same datafile as season 2. The move is told by the season ID in the items,
    // not by the file.
    AddSeason(3, "Spare season", "S2.MDB");
    editor->Activate();
    // Restricts the move to season 1's items. It also lists the groups without season headings, so
    // the row chosen next has no leading blank.
    editor->CurrentSeasonClick(true);
    Choose(0, "Morning [2]");
    SetValue(toSeason, Variant(3));
    editor->ToSeasonClick();
    ASSERT_TRUE(editor->State().canChangeSeason);
    program.Messages().answers = {vbYes};
    editor->DoCommand(kGroupChangeSeason);
    EXPECT_TRUE(program.Shown("Change the season of all items in this group to: "));
    // Both items of season 1 now carry season 3 and keep their orders 1 and 2; season 2's item is
    // untouched.
    EXPECT_EQ(Items("WHERE GID = 4"), (std::vector<std::string>{"4:2:4:3", "4:3:1:1", "4:3:2:2"}));
}

// A site the target season holds already keeps its one item there: the
// moved item of it goes, so the group lists no site twice and a second move
// leaves the group as the first did.
TEST_F(GroupEditorTest, ChangeSeasonLeavesNoSiteTwiceInTheTargetSeason) {
    AddGroup(4, "Morning");
    AddItem(4, 1, 1, 1);
    AddItem(4, 1, 2, 2);
    AddItem(4, 2, 1, 5);
    AddItem(4, 3, 2, 7);
    AddSeason(3, "Spare season", "S2.MDB");
    editor->Activate();
    struct Case {
        bool thisSeasonOnly;
        std::vector<std::string> after;
    };
    // The cases run one after the other on the same group. In the first, 4:1:1:1 gives way to
    // 4:2:1:5, and 4:1:2:2 becomes 4:2:2:2. The second starts from that result: the 4:3:2:7 left
    // over meets 4:2:2:2 and goes.
    const Case cases[] = {
        // Season 1's site 1 is in season 2 already; its site 2 goes over.
        {true, {"4:2:1:5", "4:2:2:2", "4:3:2:7"}},
        // Seasons 1 and 3 both hold site 2: one item of it reaches season 2.
        {false, {"4:2:1:5", "4:2:2:2"}},
    };
    for (const Case& c : cases) {
        editor->CurrentSeasonClick(c.thisSeasonOnly);
        ChooseID(0, 4);
        SetValue(toSeason, Variant(2));
        editor->ToSeasonClick();
        // The second pass finds the sites in the target season already and must leave the same
        // items.
        for (int twice = 0; twice < 2; ++twice) {
            program.Messages().answers = {vbYes};
            editor->DoCommand(kGroupChangeSeason);
            EXPECT_EQ(Items("WHERE GID = 4"), c.after) << c.thisSeasonOnly << " " << twice;
        }
    }
}

TEST_F(GroupEditorTest, DeletingAskesPerSeasonAndNoKeepsEverything) {
    AddGroup(4, "Morning");
    AddItem(4, 1, 1, 1);
    AddItem(4, 1, 2, 2);
    AddItem(4, 2, 4, 1);
    editor->Activate();
    Choose(0, " Morning [2]");
    program.Messages().answers = {vbNo};
    editor->DoCommand(kGroupDelete);
    ASSERT_FALSE(program.Messages().shown.empty());
    const std::string asked = program.Messages().shown.back().text;
    // The bracketed count is that of the chosen row, season 1 only, while the lines below it name
    // every season that would lose items. The two blanks after "Group:" are the label's own and
    // the row's leading one.
    EXPECT_NE(asked.find("Group:  Morning [2]\r\nNorth season - 2 site(s)\r\nSouth season - 1 site(s)"),
              std::string::npos)
        << asked;
    EXPECT_EQ(Items().size(), 3u);
    EXPECT_EQ(Groups().GroupName(4), "Morning");

    program.Messages().answers = {vbYes};
    editor->DoCommand(kGroupDelete);
    EXPECT_TRUE(Items().empty());
    // This text is what GroupName gives for an ID without a record, so the name is gone as well as
    // the items.
    EXPECT_EQ(Groups().GroupName(4), "No group ID=4");
}

TEST_F(GroupEditorTest, RenamingKeepsQuotesAndDropsTheCount) {
    AddGroup(4, "Morning");
    AddItem(4, 1, 1, 1);
    editor->Activate();
    Choose(0, " Morning [1]");
    // Blanks at the ends and a count in brackets are dropped; quotes and SQL are stored as typed.
    // Each case renames the group the case before it left, which is why the group must stay chosen
    // throughout.
    const std::pair<std::string, std::string> cases[] = {
        {"North round [4]", "North round"},
        {"  Dam's round ", "Dam's round"},
        {"The \"big\" one's", "The \"big\" one's"},
        {"x'); DROP TABLE GROUPITEMS; --", "x'); DROP TABLE GROUPITEMS; --"},
    };
    for (const auto& [typed, stored] : cases) {
        editor->GroupNamesChange(typed);
        EXPECT_TRUE(editor->CheckGroupNameChanged()) << typed;
        EXPECT_EQ(Groups().GroupName(4), stored);
        EXPECT_EQ(Get_Value(names[0]), 4);
    }
    // The last name was stored as plain data: the items table is still there with its one row.
    EXPECT_EQ(Items().size(), 1u);
    // An emptied box renames nothing.
    editor->GroupNamesChange("  [1]");
    EXPECT_FALSE(editor->CheckGroupNameChanged());
    EXPECT_EQ(Groups().GroupName(4), "x'); DROP TABLE GROUPITEMS; --");
}

TEST_F(GroupEditorTest, GroupNameOfText) {
    EXPECT_EQ(GroupEditor::GroupNameOfText("Tomatoes [12]"), "Tomatoes");
    // The fixed row keeps its brackets, since they hold words and not a count.
    EXPECT_EQ(GroupEditor::GroupNameOfText("[All User Groups]"), "[All User Groups]");
    EXPECT_EQ(GroupEditor::GroupNameOfText("  Beans  "), "Beans");
}

TEST_F(GroupEditorTest, BigStepIsAQuarterRoundedToEven) {
    // 6 / 4 = 1.5 and 10 / 4 = 2.5 both give 2, while 14 / 4 = 3.5 and 18 / 4 = 4.5 both give 4.
    // For 1 and 2 rows the quarter would round to 0, so the step is held at 1 or more.
    const std::pair<int, int> cases[] = {{2, 1}, {6, 2}, {10, 2}, {12, 3}, {14, 4}, {18, 4}, {1, 1}};
    for (const auto& [rows, step] : cases) EXPECT_EQ(GroupEditor::BigStep(rows), step) << rows;
}

// A main group list of one heading and n items of season 1, sites 1..n, with
// the given rows selected; moves read it, SetAllItemsOrder writes it.
class MoveTest : public GroupEditorTest {
protected:
    // Row s holds site s, since the orders are given as 1 to n and row 0 is the heading. Most of
    // these numbers have no row in SITES; the plain list shows them all the same, so n can be
    // chosen freely.
    void Fill(int n, std::initializer_list<int> selected) {
        AddGroup(4, "Long");
        for (int s = 1; s <= n; ++s) AddItem(4, 1, s, s);
        editor->Activate();
        editor->CurrentSeasonClick(true);
        ChooseID(0, 4);
        editor->ShowClick(2, true);  // plain rows: one heading, then the items in order
        // A failure here leaves Fill only, not the test that called it.
        ASSERT_EQ(items[0].ListCount(), n + 1);
        for (int r : selected) items[0].SetSelected(r, true);
    }
    // Reads the editor's rows in memory, not the file. The heading comes out as -1.
    std::vector<long> Sites() {
        std::vector<long> s;
        for (const SeasonSite& e : editor->Rows()) s.push_back(e.site);
        return s;
    }
};

TEST_F(MoveTest, DownBigByTheListLength) {
    // 12 rows with the selection at row 2 moves 3.
    Fill(11, {2});
    editor->MoveItems(2);
    // 12 / 4 = 3, so site 2 goes from row 2 to row 5 and sites 3, 4 and 5 each move up one.
    EXPECT_EQ(Sites(), (std::vector<long>{-1, 1, 3, 4, 5, 2, 6, 7, 8, 9, 10, 11}));
}

TEST_F(MoveTest, DownBigStopsAtTheEnd) {
    // The step would again be 3, but only row 11 lies below row 10, so the item moves by one.
    Fill(11, {10});
    editor->MoveItems(2);
    EXPECT_EQ(Sites(), (std::vector<long>{-1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 10}));
}

TEST_F(MoveTest, ToFirstGoesBelowTheHeading) {
    Fill(5, {4});
    editor->MoveItems(-3);
    // Row 1 is the highest place an item can take, as row 0 stays with the heading.
    EXPECT_EQ(Sites(), (std::vector<long>{-1, 4, 1, 2, 3, 5}));
    // Leaves the first item as the one selected: it has no room to go up, although the heading is
    // above it, but it can go down.
    items[0].SetSelected(4, false);
    items[0].SetSelected(1, true);
    EXPECT_FALSE(editor->CanMoveItems(-1));
    EXPECT_TRUE(editor->CanMoveItems(1));
}

TEST_F(MoveTest, TwoItemsDownKeepTheirGapAndSelection) {
    Fill(6, {2, 4});
    editor->MoveClick(3);  // DOWN
    EXPECT_EQ(Sites(), (std::vector<long>{-1, 1, 3, 2, 5, 4, 6}));
    // The order written is the row number plus 1: site 2 is now in row 3 and gets 4, site 4 is in
    // row 5 and gets 6. All the rows are numbered again, not only the moved ones.
    EXPECT_EQ(Items("WHERE GID = 4"),
              (std::vector<std::string>{"4:1:1:2", "4:1:2:4", "4:1:3:3", "4:1:4:6", "4:1:5:5", "4:1:6:7"}));
    std::vector<std::string> selected;
    for (int r : SelectedRows(items[0])) selected.push_back(items[0].List(r));
    // A plain row ends in the site and its order, so these texts show both that the selection went
    // along with the items and that the list has the new orders.
    EXPECT_EQ(selected, (std::vector<std::string>{"North season[1] - 2 - 4", "North season[1] - 4 - 6"}));
}

TEST_F(MoveTest, OrderCountsTheHeadingRow) {
    AddGroup(4, "Two");
    // The higher site number has the lower order, so the list must be sorted by order and not by
    // site to pass.
    AddItem(4, 1, 9, 7);
    AddItem(4, 1, 4, 8);
    editor->Activate();
    editor->CurrentSeasonClick(true);
    ChooseID(0, 4);
    editor->ShowClick(2, true);
    ASSERT_EQ(Sites(), (std::vector<long>{-1, 9, 4}));
    EXPECT_TRUE(editor->SetAllItemsOrder());
    // The heading takes number 1, so the first item, site 9, gets 2 and site 4 gets 3; the old 7
    // and 8 are gone.
    EXPECT_EQ(Items("WHERE GID = 4"), (std::vector<std::string>{"4:1:4:3", "4:1:9:2"}));
}

// Readings of sites 1, 2 and 5 of season 1; site 7 has no readings table.
class RebuildTest : public GroupEditorTest {
protected:
    void SetUp() override {
        // Must come first, since it makes the datafile that the tables below are added to.
        GroupEditorTest::SetUp();
        for (const char* table : {"R1", "R2", "R5"}) ASSERT_TRUE(CreateReadingsTable(table, s1, false));
        // Sent to the season's datafile, whose GROUPNAMES is a link, so the names arrive in the
        // shared groups file.
        Run(s1, "INSERT INTO GROUPNAMES (ID, GNAME) VALUES (1, 'To Do'), (2, 'Today')");
    }
    // The comment is put into the SQL as it is: pass 'text' with its quotes, or NULL for none.
    void Reading(const std::string& table, int type, double day, const std::string& comment) {
        Run(s1, "INSERT INTO " + table + " (TYPE, [DATE], COMMENT3) VALUES (" + std::to_string(type) + ", " +
                    std::to_string(day) + ", " + comment + ")");
    }
    // A date as a number of days: day - 1 is the day before, and a fraction is the time of day.
    const double day = DateSerial(2026, 2, 20);
};

TEST_F(RebuildTest, ToDoTakesSitesWhoseNewestProbeReadingWantsItsComment) {
    // Site 1: newest probe reading without a comment; a later rain reading
    // (type 3) does not count. Site 2: commented, but the site's comment
    // differs. Site 5: commented and saved.
    Reading("R1", 1, day - 5, "'old'");
    Reading("R1", 18, day - 1, "NULL");
    Reading("R1", 3, day, "NULL");
    Reading("R2", 25, day - 2, "'dry'");
    Reading("R5", 17, day - 3, "'fine'");
    Run(s1, "UPDATE SITES SET Comment = 'wet' WHERE SITE = 2");
    Run(s1, "UPDATE SITES SET Comment = 'fine' WHERE SITE = 5");
    Run(s1, "UPDATE SITES SET LPRBDATE = " + std::to_string(day - 1) + " WHERE SITE = 1");
    Run(s1, "UPDATE SITES SET LPRBDATE = " + std::to_string(day - 2) + " WHERE SITE = 2");
    AddItem(1, 1, 5, 1);  // left from posting; the rebuild starts again
    editor->Activate();

    struct Case {
        int newReadings, unsaved;
        std::vector<std::string> items;
    };
    // New readings alone pick site 1 and unsaved comments alone pick site 2; both together take
    // the two and number them 1 and 2. Site 5 fits neither, so its old item has to vanish with the
    // first rebuild. Each case also clears out what the one before it added.
    const Case cases[] = {
        {1, 0, {"1:1:1:1"}},
        {0, 1, {"1:1:2:1"}},
        {1, 1, {"1:1:1:1", "1:1:2:2"}},
    };
    for (const Case& c : cases) {
        editor->IncludeSitesClick(0, c.newReadings);
        editor->IncludeSitesClick(1, c.unsaved);
        // Site 7's missing readings table is passed over, not the end.
        EXPECT_TRUE(editor->UpdateTODOGroup());
        EXPECT_EQ(Items("WHERE GID = 1"), c.items) << c.newReadings << c.unsaved;
    }
    // Left by the last case: sites 1 and 2 were added, and site 7 is the one without a table.
    EXPECT_EQ(editor->State().status, "2 group items added, 1 site(s) without a readings table");
}

TEST_F(RebuildTest, TodayTakesTheLatestDayAndItsName) {
    // A date with a time in it, 0.4 of a day being 09:36, must still be named as the 20th. Site 1
    // is three days older and stays out.
    Run(s1, "UPDATE SITES SET LPRBDATE = " + std::to_string(day + 0.4) + " WHERE SITE IN (2, 5)");
    Run(s1, "UPDATE SITES SET LPRBDATE = " + std::to_string(day - 3) + " WHERE SITE = 1");
    editor->Activate();
    EXPECT_TRUE(editor->UpdateTodayGroup());
    EXPECT_EQ(Items("WHERE GID = 2"), (std::vector<std::string>{"2:1:2:1", "2:1:5:2"}));
    EXPECT_EQ(Groups().GroupName(2), "Friday, 20 Feb 2026");
}

TEST_F(RebuildTest, TodayWithoutAReadingDayKeepsTheName) {
    AddItem(2, 1, 1, 1);
    editor->Activate();
    // Finding no day is not a failure: the old item is cleared, the call still returns true, and
    // the name is left because there is no date to put in it.
    EXPECT_TRUE(editor->UpdateTodayGroup());
    EXPECT_TRUE(Items("WHERE GID = 2").empty());
    EXPECT_EQ(Groups().GroupName(2), "Today");
}

// The rebuilds' and the compare lists' statuses are in the words of the
// language file, around the counts and names they show.
TEST_F(RebuildTest, TheStatusesReadTheLanguageFile) {
    // Each line gives a number and the words for it. The counts and names come from the editor:
    // "Site n" is followed directly by 7 in the last check.
    program.WriteFile("ENG.LNG",
                      "header~\r\n40383~0~Site n\r\n40384~0~hors du groupe :\r\n40387~0~sites ajoutes\r\n"
                      "40388~0~site(s) sans table de lectures\r\n");
    Reading("R1", 1, day, "NULL");
    // Site 2 has a date but an empty readings table, so the first rebuild adds one site and the
    // second adds two.
    Run(s1, "UPDATE SITES SET LPRBDATE = " + std::to_string(day) + " WHERE SITE IN (1, 2)");
    editor->Activate();
    editor->IncludeSitesClick(0, 1);
    EXPECT_TRUE(editor->UpdateTODOGroup());
    EXPECT_EQ(editor->State().status, "1 sites ajoutes, 1 site(s) sans table de lectures");
    EXPECT_TRUE(editor->UpdateTodayGroup());
    EXPECT_EQ(editor->State().status, "2 sites ajoutes");

    AddGroup(4, "Morning");
    AddGroup(5, "Evening");
    AddItem(4, 1, 1);
    AddItem(5, 1, 7);
    // Activated again so that the lists take in the two groups just written by SQL.
    editor->Activate();
    editor->CurrentSeasonClick(true);
    Choose(1, "Morning [1]");
    Choose(2, "Evening [1]");
    items[2].SetListIndex(Row(items[2], "7 Stray"));
    editor->ItemsClick(2);
    EXPECT_EQ(editor->State().status, "Site n7 hors du groupe : Morning");
}

TEST_F(RebuildTest, DecliningTheQuestionRebuildsNothing) {
    Reading("R1", 1, day, "NULL");
    editor->Activate();
    program.Messages().answers = {vbNo};
    // The click asks first and rebuilds only on yes. Nothing was ticked beforehand, so the
    // editor's starting choice already includes new readings.
    editor->ToDoListClick(0);
    EXPECT_TRUE(program.Shown("Generate Group 'ToDo'...\r\nInclude sites with new readings"));
    EXPECT_TRUE(Items("WHERE GID = 1").empty());
    program.Messages().answers = {vbYes};
    editor->ToDoListClick(0);
    EXPECT_EQ(Items("WHERE GID = 1"), (std::vector<std::string>{"1:1:1:1"}));
    // After the rebuild the group it filled is the chosen one.
    EXPECT_EQ(Get_Value(names[0]), 1);
}

TEST_F(GroupEditorTest, BadFilesAreReportedAndNothingIsLost) {
    AddGroup(4, "Morning");
    AddItem(4, 1, 1, 1);
    // No file of this name is made, so the season is in the register but its data cannot be
    // opened.
    AddSeason(3, "Lost season", "GONE.MDB");
    Seasons().SetDatabaseName("");  // the register reads its seasons again
    ASSERT_TRUE(Open(1));
    editor->Activate();
    ASSERT_GE(Row(season, "Lost season [2003]"), 0);
    // A groups file that is no database: said so, and the seasons keep
    // their groups file.
    const std::string junk = program.WriteFile("JUNK.MDB", "not a database at all");
    // Cleared so that the message found afterwards can only be about the junk file.
    program.Messages().shown.clear();
    editor->GroupsFileChosen(junk, true);
    EXPECT_FALSE(program.Messages().shown.empty());
    EXPECT_FALSE(program.Shown("Groups attached for all seasons"));
    EXPECT_EQ(Groups().DatabaseName(), groups);
    EXPECT_EQ(Items(), (std::vector<std::string>{"4:1:1:1"}));
    ChooseID(0, 4);
    // Season heading, grower heading and one site: the group can still be read from the old groups
    // file.
    EXPECT_EQ(items[0].ListCount(), 3);

    // A season whose datafile has gone: reported, its lists empty.
    program.Messages().shown.clear();
    SetValue(season, Variant(3));
    editor->SeasonClick();
    EXPECT_FALSE(program.Messages().shown.empty());
    EXPECT_EQ(sites.ListCount(), 0);
    // Showing an empty season must not take any items out of the shared groups file.
    EXPECT_EQ(Items(), (std::vector<std::string>{"4:1:1:1"}));
}

TEST_F(GroupEditorTest, DeletingIsWholeOrNothing) {
    AddGroup(4, "Morning");
    AddItem(4, 1, 1, 1);
    editor->Activate();
    ChooseID(0, 4);
    // The name cannot go: the members stay with it.
    Database db;
    ASSERT_TRUE(OpenDatabase(groups, db));
    // The trigger makes SQLite abort the delete of the name. Removing the items has to be undone
    // with it, or the group would be left as a name without members.
    db->Exec("CREATE TRIGGER keep_names BEFORE DELETE ON GROUPNAMES BEGIN SELECT RAISE(ABORT, 'kept'); END");
    program.Messages().answers = {vbYes};
    EXPECT_FALSE(editor->DeleteGroup(4));
    EXPECT_EQ(Items(), (std::vector<std::string>{"4:1:1:1"}));
    EXPECT_EQ(Groups().GroupName(4), "Morning");
}

TEST_F(MoveTest, FortyThousandItemsMove) {
    AddGroup(4, "Huge");
    Database db;
    ASSERT_TRUE(OpenDatabase(groups, db));
    {
        // One transaction and one prepared statement keep forty thousand inserts quick; a commit
        // for each row would take far longer.
        db::Transaction tx(*db);
        db::Statement insert(
            *db,
            db->Translate("INSERT INTO GROUPITEMS (GID, GSEASONID, GSITEID, OutputOrder) VALUES (4, 1, ?1, ?1)").sql);
        for (int s = 1; s <= 40000; ++s) {
            insert.Bind(1, Variant(static_cast<long>(s)));
            insert.Step();
            // The statement has to be reset before it can take the next value.
            insert.Reset();
        }
        tx.Commit();
    }
    editor->Activate();
    editor->CurrentSeasonClick(true);
    editor->ShowClick(2, true);
    ChooseID(0, 4);
    // The heading and 40000 items.
    ASSERT_EQ(editor->Rows().size(), 40001u);
    items[0].SetSelected(40000, true);
    editor->MoveClick(0);  // to first
    EXPECT_EQ(editor->Rows()[1].site, 40000);
    // Site 40000 is in row 1 and gets 2; site 1 has moved down to row 2 and gets 3.
    EXPECT_EQ(Items("WHERE GSITEID IN (1, 40000)"), (std::vector<std::string>{"4:1:1:3", "4:1:40000:2"}));
}

TEST_F(GroupEditorTest, SettingsAreSavedByCloseOnly) {
    editor->Activate();
    editor->ShowClick(0, false);
    editor->ColourChosen(1, RGB(1, 2, 3));
    editor->QueryUnload();
    // The empty default comes back, so QueryUnload has written nothing.
    EXPECT_EQ(GetLocalSetting("Groups", "ShowLHS", Variant("")).ToText(), "");
    editor->Close();
    EXPECT_EQ(GetLocalSetting("Groups", "ShowLHS", Variant("")).ToText(), "0");
    EXPECT_EQ(GetLocalSetting("Groups", "Colour1", Variant("")).ToText(), std::to_string(RGB(1, 2, 3)));
    // A second editor has to read the settings back. Colour 0 was never changed and keeps its
    // default.
    MakeEditor();
    EXPECT_EQ(editor->show[0], 0);
    EXPECT_EQ(editor->colour[1], RGB(1, 2, 3));
    EXPECT_EQ(editor->colour[0], kIn);
}

TEST_F(GroupEditorTest, ComparedGroupsColourAndCount) {
    AddGroup(4, "Morning");
    AddGroup(5, "Evening");
    for (long s : {1, 2, 5}) AddItem(4, 1, s);
    for (long s : {2, 7}) AddItem(5, 1, s);
    editor->Activate();
    editor->CurrentSeasonClick(true);
    Choose(1, "Morning [3]");
    Choose(2, "Evening [2]");
    // Groups {1, 2, 5} and {2, 7} share site 2 only: 1 of 3 seen from the first list, 1 of 2 from
    // the second. Index k describes list k against the group in the other list.
    EXPECT_EQ(editor->State().found[1], "1/3 site(s) are in Group: Evening");
    EXPECT_EQ(editor->State().notFound[1], "2/3 site(s) are NOT in Group: Evening");
    EXPECT_EQ(editor->State().found[2], "1/2 site(s) are in Group: Morning");
    // Clicking site 7 in the second list: not in the first.
    items[2].SetListIndex(Row(items[2], "7 Stray"));
    editor->ItemsClick(2);
    // The other list has no row for site 7, so it must show no selection and not keep an old one.
    EXPECT_EQ(items[1].ListIndex(), -1);
    EXPECT_EQ(editor->State().status, "Site=7 not in group: Morning");
}

}  // namespace
}  // namespace terva
