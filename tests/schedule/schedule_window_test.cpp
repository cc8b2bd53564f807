#include <gtest/gtest.h>

#include <filesystem>

#include "base/vb/vb_date.h"
#include "layouts/screens.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/units/code_tables.h"
#include "runtime/units/units.h"
#include "schedule_fixture.h"

namespace terva::test {
namespace {

TEST_F(ScheduleWindowTest, OpensOnTheCurrentSitesFarmAndFollowsTheFarmCombo) {
    ASSERT_TRUE(Seasons().Sites().FindRID(2, false));  // Alpha, on Hillside
    ScheduleWindowLogic& w = Load();
    EXPECT_EQ(view.caption, GetLanguageText(12001) + ": Season one [" + Seasons().RDatabaseNameFull() + "]");
    EXPECT_EQ(view.season.Text(), "Season one [2001]");
    EXPECT_EQ(view.farm.Text(), "Hillside [3]");
    EXPECT_EQ(w.fi_WhereType, kWhereFarm);
    EXPECT_EQ(Sites(), (std::vector<int>{4, 2, 3}));  // by name, the Null name first
    EXPECT_EQ(w.LoadedLayoutName(), "Scheduling");
    EXPECT_EQ(w.ColumnCount(), 6);
    EXPECT_EQ(w.fi_ScheduleColumn, 5);
    EXPECT_EQ(w.fi_ScheduleCanvas, 3);
    // The rows pane holds every row.
    EXPECT_EQ(view.placed[2].height, 3 * w.fl_RowHeight);

    view.farm.SetListIndex(ComboIndex("North [2]"));
    w.cmb_Farm_Click();
    EXPECT_EQ(w.fi_WhereType, kWhereGroup);
    EXPECT_EQ(w.fl_WhereID, 21);
    EXPECT_EQ(Sites(), (std::vector<int>{2, 1}));  // by name: Alpha, beta
    // Synchronising fills the combo again: it still shows what is listed.
    w.fs_AllSeasonsFile.clear();
    w.Activate();
    EXPECT_EQ(view.farm.Text(), "North [2]");

    view.farm.SetListIndex(ComboIndex("--Groups--"));
    w.cmb_Farm_Click();
    EXPECT_EQ(w.fi_WhereType, kWhereAll);
    EXPECT_EQ(w.RecordCount(), 5);
    EXPECT_EQ(w.Record(1).Name, "");  // the Null name sorts first
}

// The From and To dates the window puts into empty option boxes read back
// as the dates shown, so the season range and the drawing start from them.
TEST_F(ScheduleWindowTest, TheDefaultFromAndToDatesReadBackAsShown) {
    Load();
    const double now = DateSerial(2025, 8, 31) + 10.0 / 24;
    program.SetNow(now);
    options->SetDate(0, 0);
    options->SetDate(1, 0);
    window->DefaultFromToDates();
    EXPECT_EQ(optionsView.dates[0].text, "31 Aug 2025");
    EXPECT_EQ(optionsView.dates[1].text, "28 Feb 2026");
    EXPECT_DOUBLE_EQ(options->GetDate(0), now);
    EXPECT_DOUBLE_EQ(options->GetDate(1), DateSerial(2026, 2, 28) + 10.0 / 24);
    // Dates already there are kept.
    program.SetNow(now + 3);
    window->DefaultFromToDates();
    EXPECT_DOUBLE_EQ(options->GetDate(0), now);
    EXPECT_DOUBLE_EQ(options->GetDate(1), DateSerial(2026, 2, 28) + 10.0 / 24);
}

TEST_F(ScheduleWindowTest, ASortChoiceInTheOptionsReordersTheRows) {
    ScheduleWindowLogic& w = Load();
    view.farm.SetListIndex(ComboIndex("--Groups--"));
    w.cmb_Farm_Click();
    options->ChooseSitesSort(kSortSite);
    EXPECT_EQ(Sites(), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(ScheduleWindowTest, CloseHidesAndTheNextShowingLoadsNothing) {
    ScheduleWindowLogic& w = Load();
    const std::int32_t rows = w.RecordCount();
    w.DoCommand(0);
    EXPECT_FALSE(view.visible);
    EXPECT_FALSE(w.FormLoaded());
    EXPECT_TRUE(view.enabledLog.empty());  // closing does not disable the buttons
    view.visible = true;
    w.Activate();
    EXPECT_TRUE(w.FormLoaded());
    EXPECT_EQ(w.RecordCount(), rows);
}

// Another season made current lists that season's sites, the rows of the
// one before dropped: at once on a window that is shown, at its next showing
// on one that is hidden.
TEST_F(ScheduleWindowTest, AnotherSeasonMadeCurrentListsItsOwnSitesShownOrHidden) {
    SeasonFile("S2.MDB", {{7, "eta", 3}, {8, "theta", 3}});
    AddSeason(2, "Season two", "S2.MDB");
    Seasons().SetDatabaseName("");  // the register reads its seasons again
    ASSERT_TRUE(Open(1));
    ASSERT_TRUE(Seasons().Sites().FindRID(1, false));  // beta, on Creek
    ScheduleWindowLogic& w = Load();
    ASSERT_EQ(Sites(), (std::vector<int>{1, 5}));
    struct Case {
        const char* name;
        bool shown;
        long season;
        std::vector<int> sites;
    } const cases[] = {
        {"hidden, to season two", false, 2, {7, 8}},
        {"shown, back to season one", true, 1, {1, 5}},
        {"shown, to season two", true, 2, {7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.visible = c.shown;
        ASSERT_TRUE(Seasons().FindRidAndSynchronise(c.season, "SEASONS"));
        if (!c.shown) {
            EXPECT_EQ(w.RecordCount(), 0) << "the other season's rows are dropped";
            view.visible = true;
            w.Activate();
        }
        EXPECT_EQ(Sites(), c.sites);
        EXPECT_NE(view.caption.find(c.season == 2 ? "Season two" : "Season one"), std::string::npos) << view.caption;
    }
}

// Another window's batch passing through a season is no change of season:
// the window activated meanwhile keeps its rows.
TEST_F(ScheduleWindowTest, ABatchPassingThroughAnotherSeasonLeavesTheRows) {
    SeasonFile("S2.MDB", {{7, "eta", 3}, {8, "theta", 3}});
    AddSeason(2, "Season two", "S2.MDB");
    Seasons().SetDatabaseName("");
    ASSERT_TRUE(Open(1));
    ASSERT_TRUE(Seasons().Sites().FindRID(1, false));
    ScheduleWindowLogic& w = Load();
    ASSERT_EQ(Sites(), (std::vector<int>{1, 5}));
    ASSERT_TRUE(Seasons().BigLoopCreate(0, 0, 0, false));
    bool passed = false;
    do {
        if (Seasons().RID() != 2) continue;
        passed = true;
        w.Activate();
        EXPECT_EQ(Sites(), (std::vector<int>{1, 5}));
    } while (Seasons().BigLoopMoveNext());
    Seasons().BigLoopEnd();
    EXPECT_TRUE(passed) << "the batch went through season two";
    w.Activate();
    EXPECT_EQ(Sites(), (std::vector<int>{1, 5}));
}

TEST_F(ScheduleWindowTest, CancelAtTheSaveLayoutsQuestionKeepsTheWindow) {
    ScheduleWindowLogic& w = Load();
    ASSERT_TRUE(Screens().FindCurrentLayout("Scheduling"));
    Screens().SetFixedColumn(2);  // a changed layout
    program.Messages().answers = {vbCancel, vbCancel};
    w.DoCommand(0);
    EXPECT_TRUE(view.visible);
    EXPECT_FALSE(w.QueryUnload());
}

TEST_F(ScheduleWindowTest, BackFromAModalWindowSkipsOneSynchronising) {
    ScheduleWindowLogic& w = Load();
    view.farm.Clear();
    w.SetBackFromOtherForm(kBackLayoutEditor);
    w.Activate();
    EXPECT_EQ(w.BackFromOtherForm(), kBackNone);
    EXPECT_EQ(view.farm.ListCount(), 0);  // not synchronised
    w.Activate();
    EXPECT_GT(view.farm.ListCount(), 0);  // the next activation synchronises
}

TEST_F(ScheduleWindowTest, SynchroniseBeforeLoadingDoesNothing) {
    options = std::make_unique<ScheduleOptionsLogic>(optionsView);
    ScheduleWindowLogic w(view, *options);
    EXPECT_TRUE(w.Synchronise("SITES"));
    EXPECT_EQ(view.season.ListCount(), 0);
    EXPECT_EQ(w.RecordCount(), 0);
}

TEST_F(ScheduleWindowTest, CommandsDisableTheControlsWhileTheyRun) {
    ScheduleWindowLogic& w = Load();
    w.DoCommand(1);
    w.DoCommand(6);
    EXPECT_EQ(view.opened, (std::vector<std::string>{"Frm_Readings"}));
    EXPECT_EQ(view.optionsShown, 1);
    EXPECT_EQ(view.enabledLog, (std::vector<bool>{false, true, false, true}));
}

TEST_F(ScheduleWindowTest, CurrentRecordIsHighlightedAndKeptInView) {
    ScheduleWindowLogic& w = Load();
    EXPECT_FALSE(w.SetCurrentRecord(0));
    const long program = Seasons().Sites().CurrentRID();
    ASSERT_NE(w.Record(2).SiteID, program);
    ASSERT_TRUE(w.SetCurrentRecord(2));
    // The highlight tells no window, so it leaves the program's site: a
    // press moves that, through every window.
    EXPECT_EQ(Seasons().Sites().CurrentRID(), program);
    // The one row drawn names its site.
    EXPECT_EQ(view.status, "Site: " + std::to_string(w.Record(2).SiteID));
    view.panes[2]->ClearLog();
    EXPECT_TRUE(w.SetCurrentRecord(2));  // already current: nothing drawn
    EXPECT_TRUE(view.panes[2]->Calls().empty());
}

// Another grower chosen lists none of the program's site: its first row
// becomes the program's site as a press on it does, every window told (it
// became the program's alone, the other windows naming the old site).
TEST_F(ScheduleWindowTest, AnotherGrowerChosenMakesItsFirstSiteCurrentInEveryWindow) {
    ScheduleWindowLogic& w = Load();
    long told = 0;
    ASSERT_TRUE(Seasons().Windows().Register("READINGS", [&told](const std::string&) {
        told = Seasons().Sites().CurrentRID();
        return true;
    }));
    const long before = Seasons().Sites().CurrentRID();
    // Sites 1 and 5 are Creek's, the others Hillside's.
    view.farm.SetListIndex(ComboIndex(before == 1 || before == 5 ? "Hillside [3]" : "Creek [2]"));
    w.cmb_Farm_Click();
    ASSERT_GT(w.RecordCount(), 0);
    EXPECT_NE(w.Record(1).SiteID, before);
    EXPECT_EQ(w.CurrentRecord(), 1);
    EXPECT_EQ(Seasons().Sites().CurrentRID(), w.Record(1).SiteID);
    EXPECT_EQ(told, w.Record(1).SiteID);
    Seasons().Windows().Unregister("READINGS");
}

TEST_F(ScheduleWindowTest, AMissingLayoutIsToldOnceAndNothingIsLost) {
    SaveSharedSetting("Schedule", "ScreenLayoutName", Variant("Gone"));
    ScheduleWindowLogic& w = Load();
    w.RefreshAll();
    w.MyRefresh(0);
    w.DoCommand(3);
    EXPECT_EQ(MessagesHolding("Cannot find layout: Gone"), 1);
    EXPECT_GT(w.RecordCount(), 0);  // the sites are listed all the same
}

TEST_F(ScheduleWindowTest, ASeasonWithoutSitesListsNothingQuietly) {
    const std::string empty = SeasonFile("S2.MDB", {});
    AddSeason(2, "Season two", "S2.MDB");
    Seasons().SetDatabaseName("");  // the register reads its seasons again
    Open(2);
    ASSERT_EQ(Seasons().RID(), 2);
    ScheduleWindowLogic& w = Load();
    EXPECT_EQ(w.RecordCount(), 0);
    EXPECT_EQ(view.farm.ListCount(), 0);
    for (const auto& m : program.Messages().shown) ADD_FAILURE() << m.text;
}

TEST_F(ScheduleWindowTest, NoCurrentSeasonLeavesBothCombosEmpty) {
    Seasons().SetDatabaseName("");
    ScheduleWindowLogic& w = Load();
    EXPECT_EQ(view.season.ListCount(), 0);
    EXPECT_EQ(view.farm.ListCount(), 0);
    EXPECT_EQ(w.RecordCount(), 0);
    EXPECT_TRUE(w.Synchronise("ACTIVATE"));
}

TEST_F(ScheduleWindowTest, ADestinationOutsideThePanesIsReportedByThePrimitive) {
    ScheduleWindowLogic& w = Load();
    program.Messages().answers = {vbOK};
    const std::int32_t before = w.Canvas().HitObjectCount;
    w.Canvas().fi_Canvas = 9;
    w.Canvas().PlotLineDev(0, 0, 10, 10, "line");
    EXPECT_EQ(MessagesHolding("FSchedule:CreateNewPen"), 1);
    EXPECT_EQ(w.Canvas().HitObjectCount, before);
}

TEST_F(ScheduleWindowTest, HeightsDraggedAreKeptInTheLayout) {
    ScheduleWindowLogic& w = Load();
    w.Canvas().fi_Canvas = 2;
    const std::int32_t rowPx = w.RowHeightPixels();
    w.fb_ConfigureRequired = false;
    w.SetRowHeight(rowPx + 10);
    EXPECT_TRUE(w.fb_ConfigureRequired);
    ASSERT_TRUE(Screens().FindCurrentLayout("Scheduling"));
    EXPECT_NEAR(Screens().RowHeight(), w.fn_RowHeightCm, 1e-4);
    // A rates height outside 1 to 6 cm is ignored.
    const float rates = w.fn_RatesHeightCm;
    w.SetRatesHeight(2000);
    EXPECT_EQ(w.fn_RatesHeightCm, rates);
}

TEST_F(ScheduleWindowTest, OneExtraLineAtMostIsEdited) {
    ScheduleWindowLogic& w = Load();
    EXPECT_EQ(w.EditExtraIndex(), -1);
    w.mnu_EditExtra_Click(1);
    w.mnu_EditExtra_Click(3);
    EXPECT_EQ(w.EditExtraIndex(), 3);
    w.mnu_EditExtra_Click(3);  // the ticked item again: none
    EXPECT_EQ(w.EditExtraIndex(), -1);
    w.mnu_EditExtra_Click(0);
    w.fl_ExtraMarkerX = 120;
    w.ClearEditExtra();
    EXPECT_EQ(w.EditExtraIndex(), -1);
    EXPECT_EQ(w.fl_ExtraMarkerX, -99);
}

// A whole drawing predicts and places every row but draws only the rows
// the window can show; the others are drawn as the bar brings them in,
// once, without predicting again.
TEST_F(ScheduleWindowTest, RowsOutOfSightAreDrawnWhenTheBarBringsThemIntoView) {
    ScheduleWindowLogic& w = Load();
    w.LetWhereID(kWhereAll, 0);
    ASSERT_EQ(w.RecordCount(), 5);
    const std::int32_t row = w.RowHeightPixels();
    ASSERT_GT(row, 0);
    ScheduleFrame& f = view.frame;
    f.innerHeight = f.topStripHeight + f.bottomStripHeight + f.hBarHeight + 2 * row - 1;
    w.RefreshAll();
    const auto drawn = [&] {
        std::vector<bool> out;
        for (std::int32_t r = 1; r <= 5; ++r) out.push_back(w.RecordDrawn(r));
        return out;
    };
    // Texts drawn on the rows' panes since their logs were cleared.
    const auto texts = [&] {
        std::string out;
        for (int pane : {2, 3}) {
            for (const auto& call : view.panes[static_cast<std::size_t>(pane)]->Calls()) {
                if (call.op == "TextOut" || call.op == "DrawText") out += call.args + "\n";
            }
        }
        return out;
    };
    const auto name = [](long site) {
        return std::string(site == 1 ? "beta" : site == 2 ? "Alpha" : site == 3 ? "Gamma" : site == 5 ? "delta" : "");
    };
    EXPECT_EQ(drawn(), (std::vector<bool>{true, true, false, false, false}));
    for (std::int32_t r = 1; r <= 5; ++r) EXPECT_EQ(w.Record(r).Top, (r - 1) * row) << r;
    const std::int64_t predictions = w.PredictionRuns();

    for (auto& pane : view.panes) pane->ClearLog();
    view.bars[kBarSites].value = 3 * row;
    w.VScrollDoValue();
    // The rows' pictures hold the rows in view only: the rows above left them.
    EXPECT_EQ(drawn(), (std::vector<bool>{false, false, false, true, true}));
    const std::string shown = texts();
    for (std::int32_t r = 4; r <= 5; ++r) {
        const std::string n = name(w.Record(r).SiteID);
        if (!n.empty()) {
            EXPECT_NE(shown.find('"' + n + '"'), std::string::npos) << n << "\n" << shown;
        }
    }
    for (std::int32_t r = 1; r <= 2; ++r) {
        const std::string n = name(w.Record(r).SiteID);
        if (!n.empty()) {
            EXPECT_EQ(shown.find('"' + n + '"'), std::string::npos) << n;
        }
    }
    EXPECT_EQ(w.PredictionRuns(), predictions);

    // Back at the top: those rows are drawn again from their kept
    // predictions, and rows that stay in view are not drawn again.
    for (auto& pane : view.panes) pane->ClearLog();
    view.bars[kBarSites].value = 0;
    w.VScrollDoValue();
    EXPECT_EQ(drawn(), (std::vector<bool>{true, true, false, false, false}));
    const std::string back = texts();
    for (std::int32_t r = 1; r <= 2; ++r) {
        const std::string n = name(w.Record(r).SiteID);
        if (!n.empty()) {
            EXPECT_NE(back.find('"' + n + '"'), std::string::npos) << n << "\n" << back;
        }
    }
    EXPECT_EQ(w.PredictionRuns(), predictions);
    for (auto& pane : view.panes) pane->ClearLog();
    w.VScrollDoValue();
    EXPECT_EQ(texts(), "");
}

// A redraw adds the rows out of view to the totals from what they added
// before: the totals drawn are those of the first drawing, and nothing is
// predicted again.
TEST_F(ScheduleWindowTest, ARedrawTotalsRowsOutOfViewAsTheFirstDrawingDid) {
    ScheduleWindowLogic& w = Load();
    w.LetWhereID(kWhereAll, 0);
    ASSERT_EQ(w.RecordCount(), 5);
    const std::int32_t row = w.RowHeightPixels();
    ScheduleFrame& f = view.frame;
    f.innerHeight = f.topStripHeight + f.bottomStripHeight + f.hBarHeight + 2 * row - 1;
    const auto totals = [&] {
        std::string out;
        for (int pane : {4, 5}) {
            for (const auto& call : view.panes[static_cast<std::size_t>(pane)]->Calls())
                out += call.op + call.args + "\n";
            view.panes[static_cast<std::size_t>(pane)]->ClearLog();
        }
        return out;
    };
    for (auto& pane : view.panes) pane->ClearLog();
    w.RefreshAll();
    const std::string first = totals();
    ASSERT_FALSE(first.empty());
    const std::int64_t predictions = w.PredictionRuns();
    w.RefreshAll();
    EXPECT_EQ(totals(), first);
    EXPECT_EQ(w.PredictionRuns(), predictions);
    for (std::int32_t r = 1; r <= 5; ++r) EXPECT_EQ(w.Record(r).Top, (r - 1) * row) << r;
}

}  // namespace
}  // namespace terva::test
