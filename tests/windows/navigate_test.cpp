// The navigation bar: what it reports as changed, and how it moves through
// the season's sites under their farm headings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "navigate_fakes.h"
#include "support/fake_controls.h"
#include "support/scripted_dialogs.h"
#include "support/test_program.h"
#include "windows/navigate.h"

namespace terva {
namespace {

using test::FakeListControl;
using test::FakeNavigationSource;
using test::FakeTreeControl;

// Holds only the source: each test builds its own bar, and one test sets two bars of different
// levels on the same source.
class CalculateTest : public test::ProgramTest {
protected:
    FakeNavigationSource source;
};

// Every change stays in the source and one tracker runs through all the steps, so each row is
// compared with the row before it and their order matters.
TEST_F(CalculateTest, ReportsTheWidestChangeSinceTheLastCall) {
    struct Step {
        const char* what;
        std::function<void(FakeNavigationSource&)> change;
        int code;
        // Answers of IDChanged 1 and 2. They can be narrower than the code: a new order gives
        // Changed_Season although the season ID is the same, so both are false. A new file marks
        // the season as changed too, even though its ID stays 8.
        bool fileChanged, seasonChanged;
    };
    // File and filter are compared without regard to case. A failed refresh counts as a change
    // once; the next call, failing in the same way, finds nothing new.
    const Step steps[] = {
        {"new tracker", [](auto&) {}, Changed_AllSeas, true, true},
        {"again", [](auto&) {}, Changed_None, false, false},
        {"file in other case", [](auto& s) { s.database = "/DATA/allseas.mdb"; }, Changed_None, false, false},
        {"where in other case", [](auto& s) { s.where = "sites.farm=3"; }, Changed_Season, false, false},
        {"order changed", [](auto& s) { s.order = "NAME DESC"; }, Changed_Season, false, false},
        {"season changed", [](auto& s) { s.season = 8; }, Changed_Season, false, true},
        {"file changed", [](auto& s) { s.database = "/data/other.mdb"; }, Changed_AllSeas, true, true},
        {"site changed", [](auto& s) { s.site = 32; }, Changed_Site, false, false},
        {"reading changed", [](auto& s) { s.reading = 501; }, Changed_Readings, false, false},
        {"readings fail", [](auto& s) { s.refreshFails = true; }, Changed_Readings, false, false},
        {"still failing", [](auto&) {}, Changed_None, false, false},
    };
    CNavigate bar(source);
    bar.Configure("READINGS");
    for (const Step& step : steps) {
        step.change(source);
        EXPECT_EQ(bar.Calculate(), step.code) << step.what;
        // Changed repeats the last answer without comparing again, so it may be asked any number
        // of times after Calculate.
        EXPECT_EQ(bar.Changed(), step.code) << step.what;
        EXPECT_EQ(bar.IDChanged(1), step.fileChanged) << step.what;
        EXPECT_EQ(bar.IDChanged(2), step.seasonChanged) << step.what;
    }
}

TEST_F(CalculateTest, LowerLevelsIgnoreWhatTheyDoNotShow) {
    CNavigate seasons(source);
    seasons.Configure("Seasons");
    CNavigate sites(source);
    sites.Configure("SITES");
    EXPECT_EQ(seasons.Level(), 1);
    EXPECT_EQ(sites.Level(), 2);
    // The first call of each bar only stores a baseline. Without it the calls below would answer
    // Changed_AllSeas, as for any new tracker.
    seasons.Calculate();
    sites.Calculate();
    // Site and reading change together: the seasons bar sees neither, and the sites bar reports
    // the site. The reading is then changed alone to show that the sites bar ignores it.
    source.site = 99;
    source.reading = 77;
    EXPECT_EQ(seasons.Calculate(), Changed_None);
    EXPECT_EQ(sites.Calculate(), Changed_Site);
    source.reading = 78;
    EXPECT_EQ(sites.Calculate(), Changed_None);
    EXPECT_EQ(sites.ChangedText(), "NO CHANGE");
}

TEST_F(CalculateTest, ATracedCheckWritesItsIdentitiesAndAnswerAndTheIdeFlagSilencesOneCheck) {
    program.TraceEverything();
    CNavigate bar(source);
    bar.Configure("SITES");
    bar.Calculate();
    EXPECT_TRUE(program.Traced("CNavigate:SITES", "file=/data/ALLSEAS.MDB:season="));
    EXPECT_TRUE(program.Traced("CNavigate:SITES", ":where=SITES.FARM=3:order=NAME"));
    EXPECT_TRUE(program.Traced("CNavigate:SITES", "Calculate()=ALLSEAS"));
    // Affects the next check only: the call after it still answers Changed_Site but writes no
    // line, and the one after that is traced again.
    bar.LetTraceSection(true, 12);
    source.site = 40;
    EXPECT_EQ(bar.Calculate(), Changed_Site);
    EXPECT_FALSE(program.Traced("CNavigate:SITES", "Calculate()=SITES.RID"));
    bar.Calculate();
    EXPECT_TRUE(program.Traced("CNavigate:SITES", "Calculate()=NO CHANGE"));
}

// Counts one per call up to 32000, and the next call goes to 10, not to 0 or 1.
TEST_F(CalculateTest, CountWrapsAfter32000Calls) {
    CNavigate bar(source);
    bar.Configure("SEASONS");
    for (int i = 0; i < 32000; ++i) bar.Calculate();
    EXPECT_EQ(bar.Count(), 32000);
    bar.Calculate();
    EXPECT_EQ(bar.Count(), 10);
}

// The answer 0 is none of the change codes, so a caller can tell a failure from "no change". The
// final call answers Changed_None only because the failed one left the stored identities alone;
// had they been cleared, it would answer Changed_AllSeas.
TEST_F(CalculateTest, AFailingRegisterAnswersZeroAndKeepsTheStoredIdentities) {
    CNavigate bar(source);
    bar.Configure("SITES");
    bar.Calculate();
    source.failing = true;
    // The failure is shown as a message, so an answer has to be queued for it.
    program.Messages().answers = {vbOK};
    EXPECT_EQ(bar.Calculate(), 0);
    source.failing = false;
    EXPECT_EQ(bar.Calculate(), Changed_None);
}

TEST_F(CalculateTest, ChangedTextNamesEveryCode) {
    const std::pair<int, const char*> cases[] = {
        {1, "ALLSEAS"}, {2, "SEASONS.RID"}, {3, "SITES.RID"}, {4, "READINGS.ID"}, {10, "NO CHANGE"}};
    CNavigate bar(source);
    // Needs a level that watches the readings, or the fourth step would give "NO CHANGE".
    bar.Configure("GRAPHS");
    // Walk the codes by changing one identity at a time.
    std::vector<std::function<void()>> changes = {[] {}, [&] { source.season = 9; }, [&] { source.site = 5; },
                                                  [&] { source.reading = 6; }, [] {}};
    // Step i must produce text i. The empty first step gives "ALLSEAS" because the tracker is new,
    // and the empty last one "NO CHANGE" because nothing moved.
    for (std::size_t i = 0; i < changes.size(); ++i) {
        changes[i]();
        bar.Calculate();
        EXPECT_EQ(bar.ChangedText(), cases[i].second);
    }
}

// Nine sites under three farms, as LoadNavigation lists them.
class BarTest : public test::ProgramTest {
protected:
    // Headings carry -1 and sit at list indexes 0, 4 and 8, so an index is not a site's number:
    // site 21 is at index 5 but is the fourth of nine.
    void SetUp() override {
        source.items = {{"Riverside", -1}, {"Block A", 11}, {"Block B", 12}, {"Block C ", 13},
                        {"Hillside", -1},  {"North 1", 21}, {"North 2", 22}, {"North 3", 23},
                        {"Flats", -1},     {"East", 31},    {"West", 32},    {"South", 33}};
        source.site = 11;
        bar.Configure("READINGS");
    }
    FakeNavigationSource source;
    FakeListControl list{ListKind::OwnerDrawnCombo};
    // Members are built in order of declaration, so the bar must stay below the source it is
    // given.
    CNavigate bar{source};
};

// Commands 1 to 4 are first, previous, next and last, and 0 describes the current site. A tip
// names the site its button would lead to, and on the first site both first and previous are off.
TEST_F(BarTest, FirstSiteSelected) {
    ASSERT_TRUE(bar.Load(list));
    EXPECT_EQ(list.listIndex, 1);
    EXPECT_EQ(bar.SiteCount(), 9);
    EXPECT_EQ(bar.Value(), 11);
    EXPECT_EQ(bar.ToolTipText(0), "1/9 sites");
    EXPECT_EQ(bar.ToolTipText(1), "Block A (Riverside) [1/9]");
    EXPECT_EQ(bar.ToolTipText(2), "no more sites");
    EXPECT_EQ(bar.ToolTipText(3), "Block B (Riverside) [2/9]");
    EXPECT_EQ(bar.ToolTipText(4), "South (Flats) [9/9]");
    EXPECT_EQ(bar.ToolTipText(5), "");
    const bool enabled[] = {false, false, false, true, true, false};
    for (int command = 0; command <= 5; ++command) EXPECT_EQ(bar.ButtonEnabled(command), enabled[command]) << command;
    // The rebuild gave the list its paper and a drop-down wide enough.
    EXPECT_EQ(list.backColor, 0xF0FBFF);
    EXPECT_EQ(list.droppedWidth, 220);
}

TEST_F(BarTest, StepsOverHeadingsAndStopsAtBothEnds) {
    ASSERT_TRUE(bar.Load(list));
    struct Move {
        int command;
        int index;
    };
    // Next from the last site and previous from the first stay put.
    const Move moves[] = {{3, 2}, {3, 3}, {3, 5}, {2, 3}, {4, 11}, {3, 11}, {1, 1}, {2, 1}};
    for (const Move& move : moves) {
        EXPECT_TRUE(bar.Navigate(move.command));
        EXPECT_EQ(list.listIndex, move.index) << "command " << move.command;
    }
    // Sets the selection behind the bar's back: the buttons and tips have to follow the list
    // itself, not a remembered position.
    list.listIndex = 11;
    EXPECT_FALSE(bar.ButtonEnabled(3));
    EXPECT_FALSE(bar.ButtonEnabled(4));
    EXPECT_TRUE(bar.ButtonEnabled(2));
    EXPECT_EQ(bar.ToolTipText(2), "West (Flats) [8/9]");
    // An unknown command is refused with false, leaves the selection alone and shows no message.
    EXPECT_FALSE(bar.Navigate(7));
    EXPECT_EQ(list.listIndex, 11);
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(BarTest, APickedHeadingMovesToItsFirstSite) {
    ASSERT_TRUE(bar.Load(list));
    list.listIndex = 4;
    // On a heading the value is the heading's own -1; Click then moves on to index 5, site 21.
    EXPECT_EQ(bar.Value(), -1);
    EXPECT_TRUE(bar.Click());
    EXPECT_EQ(list.listIndex, 5);
    EXPECT_EQ(bar.Value(), 21);
    EXPECT_EQ(bar.ToolTipText(0), "4/9 sites");
}

// The added heading is at index 12, the end of the list. The search for a site runs out, Click
// answers false and the selection is cleared, which makes the value 0.
TEST_F(BarTest, AHeadingWithNoSiteAfterItGoesNowhere) {
    source.items.push_back({"Empty farm", -1});
    ASSERT_TRUE(bar.Load(list));
    list.listIndex = 12;
    EXPECT_FALSE(bar.Click());
    EXPECT_EQ(list.listIndex, -1);
    EXPECT_EQ(bar.Value(), 0);
}

TEST_F(BarTest, OneSiteOrNone) {
    source.items = {{"Riverside", -1}, {"Block A", 11}};
    ASSERT_TRUE(bar.Load(list));
    EXPECT_EQ(bar.ToolTipText(0), "1/1 sites");
    EXPECT_EQ(bar.ToolTipText(2), "no more sites");
    EXPECT_EQ(bar.ToolTipText(3), "no more sites");
    for (int command = 1; command <= 4; ++command) EXPECT_FALSE(bar.ButtonEnabled(command));

    source.items.clear();
    // Emptying the items alone is not seen as a change. The new season makes Load refill the list;
    // without it the old site would stay listed.
    source.season = 8;
    ASSERT_TRUE(bar.Load(list));
    for (int command = 0; command <= 4; ++command) EXPECT_EQ(bar.ToolTipText(command), "no sites");
    EXPECT_FALSE(bar.Navigate(1));
    EXPECT_EQ(list.listIndex, -1);
    EXPECT_FALSE(bar.Click());
}

TEST_F(BarTest, ItsTextsComeFromTheLanguageFile) {
    // Each entry is a number, a field and the text, parted by "~". Entry 152 replaces "no sites",
    // 153 the word "sites" after the count, and 154 "no more sites".
    program.WriteFile("ENG.LNG", "header~\r\n152~0~keine Standorte\r\n153~0~Standorte\r\n154~0~keine weiteren\r\n");
    ASSERT_TRUE(bar.Load(list));
    EXPECT_EQ(bar.ToolTipText(0), "1/9 Standorte");
    EXPECT_EQ(bar.ToolTipText(2), "keine weiteren");
    source.items.clear();
    source.season = 8;
    ASSERT_TRUE(bar.Load(list));
    EXPECT_EQ(bar.ToolTipText(0), "keine Standorte");
}

TEST_F(BarTest, LoadRebuildsOnlyForASeasonOrWiderAndSelectsANewSite) {
    ASSERT_TRUE(bar.Load(list));
    EXPECT_EQ(source.loads, 1);
    // A new site only moves the selection: site 22 is at index 6 and the load count stays 1. The
    // new order further down counts as a season change, so that one refills.
    source.site = 22;
    ASSERT_TRUE(bar.Load(list));
    EXPECT_EQ(source.loads, 1);
    EXPECT_EQ(list.listIndex, 6);
    source.reading = 4;
    ASSERT_TRUE(bar.Load(list));
    EXPECT_EQ(source.loads, 1);
    source.order = "FARM,NAME";
    ASSERT_TRUE(bar.Load(list));
    EXPECT_EQ(source.loads, 2);
}

TEST_F(BarTest, AFailedFillCountsNoSites) {
    source.loadFails = true;
    EXPECT_FALSE(bar.Load(list));
    EXPECT_EQ(bar.SiteCount(), 0);
    EXPECT_EQ(bar.ToolTipText(0), "no sites");
}

TEST_F(BarTest, AControlWhoseWindowIsGoneIsReportedNotThrown) {
    ASSERT_TRUE(bar.Load(list));
    list.failing = true;
    // Each of the three calls below shows one message, so three answers are queued.
    program.Messages().answers = {vbOK, vbOK, vbOK};
    EXPECT_FALSE(bar.Navigate(3));
    EXPECT_FALSE(bar.ButtonEnabled(3));
    EXPECT_EQ(bar.Value(), 0);
    EXPECT_EQ(program.Messages().shown.size(), 3u);
}

// The tree binding: farms with their sites as children.
class TreeBarTest : public test::ProgramTest {
protected:
    void SetUp() override {
        // Node numbers start at 1 and follow this order, so parent 4 is "Hillside". Farms have no
        // key, which is how a site is told from a heading.
        source.treeNodes = {{"", "Riverside ", 0},
                            {"S11", "Block A [11]", 1},
                            {"S12", "Block B [12]", 1},
                            {"", "Hillside", 0},
                            {"S21", "North 1 [21]", 4}};
        source.site = 12;
        bar.Configure("READINGS");
        // Set before Load, because Load already writes the current site's name into the label.
        bar.SetCurrentLabel(&label);
    }
    FakeNavigationSource source;
    FakeTreeControl tree;
    test::FakeTextControl label;
    CNavigate bar{source};
};

TEST_F(TreeBarTest, SitesAreKeyedNodesUnderTheirFarm) {
    ASSERT_TRUE(bar.Load(tree));
    // After Load the label shows the source's site name, but after a move it shows the node's own
    // text, hence "North 1 [21]" with the ID.
    EXPECT_EQ(label.text, "Block B");
    EXPECT_EQ(bar.SiteCount(), 3);
    EXPECT_EQ(bar.Value(), 12);
    EXPECT_EQ(bar.ToolTipText(0), "3 sites");
    // The trailing blank of "Riverside " is trimmed in the tip. Tree tips give no position such as
    // [1/9].
    EXPECT_EQ(bar.ToolTipText(2), "Block A [11] (Riverside)");
    EXPECT_EQ(bar.ToolTipText(3), "North 1 [21] (Hillside)");
    EXPECT_TRUE(bar.Navigate(3));
    EXPECT_EQ(tree.selected, 5);
    EXPECT_EQ(label.text, "North 1 [21]");
    // Node 4 is a farm without a key, so its value is 0 and not -1 as in the list. Click moves on
    // to its first site, node 5.
    tree.selected = 4;
    EXPECT_EQ(bar.Value(), 0);
    EXPECT_TRUE(bar.Click());
    EXPECT_EQ(tree.selected, 5);
}

TEST_F(TreeBarTest, ExpandFollowsTheSelectionWithRedrawingBackOn) {
    ASSERT_TRUE(bar.Load(tree));
    for (auto& node : tree.nodes) node.expanded = false;
    // The vector counts from 0 but the selection from 1: this is node 1, the farm of the site
    // selected next. The other nodes stay closed, so opening them all can be seen.
    tree.nodes[0].expanded = true;
    tree.selected = 2;  // a site: its farm's state counts
    EXPECT_EQ(bar.Expand(-1), 0);
    for (const auto& node : tree.nodes) EXPECT_TRUE(node.expanded);
    bar.Expand(0);
    for (const auto& node : tree.nodes) EXPECT_FALSE(node.expanded);
    EXPECT_TRUE(tree.redraw);
    // Each Expand switches redrawing off and on again once, so two calls leave two pairs and Load
    // adds none.
    EXPECT_EQ(tree.redrawCalls, (std::vector<bool>{false, true, false, true}));
}

}  // namespace
}  // namespace terva
