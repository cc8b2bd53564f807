// The season and site choice of the column dialogs, and their runs.
#include <gtest/gtest.h>

#include "base/kernel/message_box.h"
#include "seasons/register_fakes.h"
#include "support/fake_controls.h"
#include "windows/readings/choice_panel.h"
#include "windows/readings/columns_fixture.h"
#include "windows/readings/readings_window_link.h"

namespace terva {
namespace {

// The panel's controls in memory, with "Current" chosen in both groups.
struct PanelFakes {
    test::FakeListControl seasons{ListKind::ListBox, 1};
    test::FakeTreeControl sites;
    test::FakeOptionGroup whichSeason{{0, 1, 2}};
    test::FakeOptionGroup whichSite{{0, 1, 2, 3, 4, 5}};
    test::FakeOptionGroup whichColumn{{0, 1, 2}};
    test::FakeListControl farms{ListKind::ComboBox}, groups{ListKind::ComboBox}, crops{ListKind::ComboBox};
    test::FakeLabel season;

    PanelFakes() {
        // In both groups button 2 is "Current" and button 0 is "All"; button 1 takes the ticked
        // entries.
        whichSeason.buttons[2].value = true;
        whichSite.buttons[2].value = true;
    }
    // Without the column group the pointer is null, which is how a dialog that has no such choice
    // builds its panel.
    ChoicePanelControls Controls(bool withColumn) {
        return {&seasons,   &sites,  &whichSeason,
                &whichSite, &farms,  &groups,
                &crops,     &season, withColumn ? &whichColumn : nullptr};
    }
};

// Sets every button, so at most one is on; an index no button has, such as -1, turns them all off.
// No click handler runs, so the test calls the handler itself.
void Choose(test::FakeOptionGroup& group, int index) {
    for (auto& b : group.buttons) b.value = b.index == index;
}

class PanelTest : public test::ColumnsTest {
protected:
    // RunTest puts a lambda holding this fixture into the shared link, so the link is cleared
    // before the fixture is gone.
    void TearDown() override {
        ReadingsWindowLinkOf() = {};
        test::ColumnsTest::TearDown();
    }
    PanelFakes f;
};

// Each row sets the three groups, runs one handler and reads the groups back. A column of -1
// stands for a dialog without the column group.
TEST_F(PanelTest, TheOptionGroupsFollowEachOtherAndTheColumnChoice) {
    enum Action { SiteClick, SeasonClick, ColumnCurrent, FarmCombo };
    struct Case {
        const char* what;
        bool withColumn;
        int season, site, column;
        Action action;
        int wantSeason, wantSite, wantColumn;
        int columnHandlerRuns;
    };
    const Case cases[] = {
        {"the current site takes the current season", false, 0, 2, -1, SiteClick, 2, 2, -1, 0},
        {"all seasons move the current site to all (insert)", false, 0, 2, -1, SeasonClick, 0, 0, -1, 0},
        {"all seasons move the current site to all (column All)", true, 0, 2, 1, SeasonClick, 0, 0, 1, 0},
        {"a current column moves the sites to Select", true, 1, 2, 0, SeasonClick, 1, 1, 0, 0},
        {"another site choice moves a current column to All", true, 2, 4, 0, SiteClick, 2, 4, 1, 1},
        {"the current column takes both current choices", true, 0, 0, 0, ColumnCurrent, 2, 2, 0, 0},
        {"a farm chosen in its list chooses Farm", true, 2, 2, 1, FarmCombo, 2, 4, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fakes are shared by all rows, so each group is set afresh before the panel is built.
        Choose(f.whichSeason, c.season);
        Choose(f.whichSite, c.site);
        Choose(f.whichColumn, c.column);
        ChoicePanel panel(Seasons(), f.Controls(c.withColumn), "FTest");
        int columnRuns = 0;
        panel.columnChanged = [&] { ++columnRuns; };
        switch (c.action) {
            case SiteClick: panel.SiteOptionClick(); break;
            case SeasonClick: panel.SeasonOptionClick(); break;
            case ColumnCurrent: panel.ColumnCurrentChosen(); break;
            case FarmCombo: panel.ComboClick(SitesFarm); break;
        }
        EXPECT_EQ(panel.WhichSeason(), c.wantSeason);
        EXPECT_EQ(panel.WhichSite(), c.wantSite);
        // WhichColumn is asked just when the panel was given a column group.
        if (c.withColumn) {
            EXPECT_EQ(panel.WhichColumn(), c.wantColumn);
        }
        // The handler runs when a site choice pushes the column from Current to All (column 0 with
        // site 4 gives 1). In the last row the column is already 1, so nothing moves and the count
        // stays 0.
        EXPECT_EQ(columnRuns, c.columnHandlerRuns);
        // A handler that changes another group must leave settingUp off, or later clicks would be
        // ignored.
        EXPECT_FALSE(panel.settingUp);
    }
}

// With settingUp on, even the pair that the table above moves, site 4 with column 0, stays as it
// is, and the combo click leaves the site choice at 4.
TEST_F(PanelTest, HandlersDoNothingWhileTheDialogSetsItsControls) {
    ChoicePanel panel(Seasons(), f.Controls(true), "FTest");
    Choose(f.whichSite, 4);
    Choose(f.whichColumn, 0);
    panel.settingUp = true;
    panel.SiteOptionClick();
    panel.ComboClick(SitesGroup);
    EXPECT_EQ(panel.WhichColumn(), 0);
    EXPECT_EQ(panel.WhichSite(), 4);
}

TEST_F(PanelTest, LoadingFillsTheListsAndClearAsksFirst) {
    // The tick is written straight to the season file, so the register has to be refreshed before
    // Load can show it.
    Run(season, "UPDATE SITES SET SELECTED = True WHERE SITE = 2");
    ASSERT_TRUE(Seasons().RefreshSites());
    ChoicePanel panel(Seasons(), f.Controls(true), "FTest");
    panel.Load();
    EXPECT_EQ(f.seasons.ListCount(), 2);
    EXPECT_EQ(f.season.text, "One");
    // A lower bound, because the tree may hold more nodes than the three sites.
    EXPECT_GE(f.sites.NodeCount(), 3);
    EXPECT_FALSE(panel.settingUp);

    // Answering No leaves the one ticked site in the file; Yes then brings the count to 0.
    program.Messages().answers = {vbNo};
    panel.DeselectAll();
    EXPECT_EQ(DCount(season, "SITE", "SITES", "SELECTED <> 0"), 1);
    program.Messages().answers = {vbYes};
    panel.DeselectAll();
    EXPECT_EQ(DCount(season, "SITE", "SITES", "SELECTED <> 0"), 0);
}

// Runs cover every site of the current season. The register starts on site 2, which is neither the
// first nor the last visited, so a return to it can't come about by the loop simply stopping.
class RunTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        ReadingsWindowLinkOf().reConfigure = [this] { ++reconfigures; };
        Choose(f.whichSeason, 2);
        Choose(f.whichSite, 0);
        ASSERT_TRUE(Seasons().Sites().FindRID(2, false));
    }
    // The site step records where the register stands, which proves that the run moved it before
    // calling. It holds the panel by reference, so the panel must outlive the command; returning
    // true reports the site as done.
    PanelCommand Command(ChoicePanel& panel) {
        PanelCommand command;
        command.description = "Work";
        command.site = [this, &panel] {
            visited.push_back(Seasons().Sites().CurrentRID());
            if (onSite) onSite(panel);
            return true;
        };
        command.setProcessing = [this](bool on) { processing.push_back(on); };
        return command;
    }
    std::vector<long> visited;
    std::vector<bool> processing;
    // Lets a test act in the middle of a run, after the current site has been recorded.
    std::function<void(ChoicePanel&)> onSite;
    int reconfigures = 0;
};

TEST_F(RunTest, ARunVisitsEverySiteAndComesBackWhereItStarted) {
    ChoicePanel panel(Seasons(), f.Controls(false), "FTest");
    panel.Run(Command(panel));
    EXPECT_EQ(visited, (std::vector<long>{1, 2, 3}));
    // Processing is switched on once and off once for the whole run, not for each site.
    EXPECT_EQ(processing, (std::vector<bool>{true, false}));
    EXPECT_EQ(reconfigures, 1);
    EXPECT_EQ(Seasons().Sites().CurrentRID(), 2);
    EXPECT_FALSE(Seasons().BLProcessing());
    ASSERT_FALSE(program.Messages().shown.empty());
    // The question opens with the command's description on a line of its own. No answer is queued
    // here, and the run still goes ahead.
    EXPECT_NE(program.Messages().shown[0].text.find("Work\r\n"), std::string::npos);
}

TEST_F(RunTest, StopThenNoEndsAfterTheSiteInHandAndRestoresEverything) {
    ChoicePanel panel(Seasons(), f.Controls(false), "FTest");
    onSite = [&](ChoicePanel& p) {
        // Acts at the first site alone; without this a further site would ask for a stop again.
        if (visited.size() != 1) return;
        // The start button is the stop button now; the close box is refused.
        p.Run(Command(p));
        EXPECT_FALSE(p.QueryClose());
        // Queued during the site step, not before the run: set earlier, it would answer the
        // opening question and no site would be visited.
        program.Messages().answers = {vbNo};
    };
    panel.Run(Command(panel));
    EXPECT_EQ(visited, (std::vector<long>{1}));
    EXPECT_EQ(Seasons().Sites().CurrentRID(), 2);
    EXPECT_EQ(reconfigures, 1);
    EXPECT_EQ(processing, (std::vector<bool>{true, false}));
    EXPECT_FALSE(panel.Processing());
    // The close that was refused during the run is allowed once it has ended.
    EXPECT_TRUE(panel.QueryClose());
}

// The question comes before anything is touched: processing is not switched on, the readings
// window is not reconfigured and the register stays on site 2.
TEST_F(RunTest, NoAtTheQuestionDoesNothingAndLeavesTheRegisterAlone) {
    ChoicePanel panel(Seasons(), f.Controls(false), "FTest");
    program.Messages().answers = {vbNo};
    panel.Run(Command(panel));
    EXPECT_TRUE(visited.empty());
    EXPECT_TRUE(processing.empty());
    EXPECT_EQ(reconfigures, 0);
    EXPECT_EQ(Seasons().Sites().CurrentRID(), 2);
    EXPECT_FALSE(Seasons().BLProcessing());
}

TEST_F(RunTest, NoSeasonTickedGivesNoRunAndNoQuestion) {
    // Option 1 takes the ticked seasons, and none is ticked, so the run ends before there is
    // anything to ask.
    Choose(f.whichSeason, 1);
    ChoicePanel panel(Seasons(), f.Controls(false), "FTest");
    panel.Run(Command(panel));
    EXPECT_TRUE(visited.empty());
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(RunTest, AClosedDialogsDisplayIsNotDrawnIntoByALaterRun) {
    // Label and bar are declared outside the block so that they outlast the panel and can be
    // examined after it.
    test::FakeLabel label;
    test::FakeProgressBar bar;
    {
        ChoicePanel panel(Seasons(), f.Controls(false), "FTest");
        panel.BindStatus(&label, &bar);
        panel.Run(Command(panel));
        EXPECT_FALSE(label.texts.empty());
    }
    // From here on they count as destroyed with their dialog; the loop below is started on the
    // register itself, with no panel.
    label.gone = bar.gone = true;
    ASSERT_TRUE(Seasons().BigLoopCreate(2, 0, 0, false));
    // The empty body is enough: stepping through the sites is what would draw the progress.
    while (Seasons().BigLoopMoveNext()) {
    }
    Seasons().BigLoopEnd();
    // The panel's end must have taken its pointers out of the shared batch state, or the next loop
    // would draw through them.
    EXPECT_EQ(Seasons().Batch().statusLabel, nullptr);
    EXPECT_EQ(Seasons().Batch().progressBar, nullptr);
}

}  // namespace
}  // namespace terva
