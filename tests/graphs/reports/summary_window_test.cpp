/*
 * Drives SummaryLogic without a real window: the fixture's callbacks stand in for one, supplying a
 * recording picture and flags and noting captions and report names. Tests load a logic, then reach
 * it directly or through SummarySynchronise, and compare what was noted. Load comes first, since
 * the free functions act on the loaded logic.
 */
#include "graphs/reports/summary_window.h"
#include "seasons/seasons.h"

#include <gtest/gtest.h>

#include "draw/recording_device.h"
#include "support/test_program.h"

namespace terva {
namespace {

class SummaryWindowTest : public test::ProgramTest {
protected:
    // A logic drawing on the picture and noting what it draws.
    void Wire(SummaryLogic& summary) {
        // These callbacks capture the fixture, so a wired logic must not outlive it; each test
        // keeps its logic local.
        summary.picture = [this] { return &picture; };
        summary.drawReport = [this](draw::Device&, const std::string& name) { drawn.push_back(name); };
        summary.siteCaption = [] { return std::string("North Block - Riverbend"); };
        summary.setCaption = [this](const std::string& text) { caption = text; };
        summary.minimised = [this] { return minimised; };
        summary.siteShown = [this] { return siteShown; };
    }
    draw::RecordingDevice picture{"Pic_Report", 168, 240};
    std::vector<std::string> drawn;
    std::string caption;
    bool minimised = false;
    bool siteShown = true;
};

TEST_F(SummaryWindowTest, SynchroniseWithoutTheWindowOpensNothingAndAnswersTrue) {
    EXPECT_EQ(LoadedSummary(), nullptr);
    EXPECT_TRUE(SummarySynchronise("SITES"));
    SummaryRefreshIfVisible();
    EXPECT_EQ(LoadedSummary(), nullptr);
}

TEST_F(SummaryWindowTest, AFirstRunDrawsTheSummaryReportAndFollowsTheSite) {
    SummaryLogic summary;
    Wire(summary);
    summary.Load();
    summary.Activate();
    EXPECT_EQ(drawn, std::vector<std::string>{"SUMMARY"});
    EXPECT_EQ(caption, "North Block - Riverbend");
    EXPECT_TRUE(SummarySynchronise("SITES"));
    // One draw came from the first run and one from the synchronise, so the count goes from 1 to
    // 2.
    EXPECT_EQ(drawn.size(), 2u);

    minimised = true;
    // Emptied so that the caption expected below can only come from this refresh, which sets it
    // even while minimised.
    caption.clear();
    summary.RefreshIfVisible();
    EXPECT_EQ(drawn.size(), 2u);
    EXPECT_EQ(caption, "North Block - Riverbend");

    // A season without sites: the picture is cleared and nothing drawn on it.
    minimised = false;
    siteShown = false;
    EXPECT_TRUE(SummarySynchronise("SEASONS"));
    EXPECT_EQ(drawn.size(), 2u);
}

TEST_F(SummaryWindowTest, OnTopSurvivesAReopen) {
    {
        // The inner scope ends the first logic before the second loads, so OnTop can't be carried
        // over in the object itself.
        SummaryLogic summary;
        Wire(summary);
        summary.Load();
        // The sites reach the open window through the register's hook.
        EXPECT_TRUE(Seasons().Windows().summaryRefreshIfVisible);
        EXPECT_FALSE(summary.OnTop());
        summary.SetOnTop(true);
        summary.QueryUnload();
    }
    EXPECT_EQ(LoadedSummary(), nullptr);
    EXPECT_FALSE(Seasons().Windows().summaryRefreshIfVisible);
    SummaryLogic again;
    Wire(again);
    again.Load();
    EXPECT_TRUE(again.OnTop());
}

}  // namespace
}  // namespace terva
