/*
 * Drives the schedule's options logic over a fake view and checks what a choice does to the
 * redraws, the settings and the layout file. The fixture puts the shipped code table and layout
 * into the program's home; its Open then builds a logic, hooks the refresh callback and loads. A
 * restart is played by opening a second logic on a new view, so what it reports comes from the
 * stores and not from the first view's controls. Settings and layouts are reached through free
 * functions and shared by the logics of one test, which is why the layout loop at the end resets
 * the file itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "base/kernel/message_box.h"
#include "base/vb/vb_date.h"
#include "forecast/forecast_window.h"
#include "layouts/screens.h"
#include "readings/update_settings.h"
#include "runtime/settings/settings.h"
#include "runtime/units/code_tables.h"
#include "runtime/units/units.h"
#include "schedule_fixture.h"

namespace terva::test {
namespace {

std::string ShippedFile(const std::string& name) { return ReadFile(std::string(TERVA_RESOURCES_DIR) + "/" + name); }

class ScheduleOptionsTest : public ProgramTest {
protected:
    void SetUp() override {
        program.WriteFile("OPCODES2.TXT", ShippedFile("OPCODES2.TXT"));
        LoadAlignCodes();
        LoadFormatCodes();
        InitialiseUnits();
        std::filesystem::create_directories(program.Home() + "Reports");
        std::filesystem::create_directories(program.Home() + "Shared");
        program.WriteFile("Reports/SCHEDULE.SPT", ShippedFile("Reports/SCHEDULE.SPT"));
    }
    // The callback is hooked before Load, so a refresh raised while loading would land in the
    // list; the first test relies on this when it expects none. The logic goes on working with the
    // caller's view, which must outlive it: the tests declare the view first.
    std::unique_ptr<ScheduleOptionsLogic> Open(FakeOptionsView& view) {
        auto logic = std::make_unique<ScheduleOptionsLogic>(view);
        logic->refreshSchedule = [this](int which) { refreshes.push_back(which); };
        logic->Load();
        return logic;
    }
    // Numbers passed to refreshSchedule, in call order. A date or column choice adds 0; a new sort
    // or the rain edit adds 1.
    std::vector<int> refreshes;
};

TEST_F(ScheduleOptionsTest, FirstUseShowsTheDefaults) {
    FakeOptionsView view;
    auto options = Open(view);
    EXPECT_EQ(options->LayoutName(0), "Scheduling");
    EXPECT_EQ(options->LayoutName(1), "SchedulingPrinter");
    EXPECT_EQ(options->SelectedLayout(), 0);
    EXPECT_EQ(options->FromDate(), 2);  // "Earliest last reading:"
    EXPECT_EQ(options->ToDate(), 0);    // "Next irrigation"
    EXPECT_TRUE(options->Confirm());
    ASSERT_EQ(ScheduleOptionsLogic::DripFactors().size(), 9u);
    EXPECT_EQ(ScheduleOptionsLogic::DripFactors().front(), "1.5");
    EXPECT_EQ(ScheduleOptionsLogic::DripFactors().back(), "0.7");
    EXPECT_EQ(options->DripFactor(), 1);
    // What the pump-limit box shows is what it holds.
    EXPECT_EQ(view.values[0].text, "100.0");
    // The box holds user units and GetValue gives standard ones, so the expected value goes
    // through the same conversion instead of being a fixed number.
    EXPECT_NEAR(options->GetValue(0), UserToStandard(FormatCodePumpRate, 100), 1e-9);
    // Without this, a conversion that gave 0 on both sides would pass the comparison above.
    EXPECT_GT(options->GetValue(0), 0);
    EXPECT_EQ(options->GetValue(1), 30);
    // The shipped layout's own options.
    EXPECT_TRUE(options->AlternateColours());
    EXPECT_TRUE(options->Show(0));
    EXPECT_EQ(options->TimePrecision(), 60);
    EXPECT_TRUE(refreshes.empty());  // loading redraws nothing
}

TEST_F(ScheduleOptionsTest, AChangedChoiceDrivesTheRedrawAndSurvivesAReopeningAndARestart) {
    FakeOptionsView view;
    auto options = Open(view);
    options->ChooseFromDate(3);
    EXPECT_EQ(refreshes, (std::vector<int>{0}));
    EXPECT_EQ(options->FromDate(), 3);  // not read back from the stores first
    options->SetShow(11, false);
    options->ChooseSitesSort(5);
    // The first 0 is from the date; hiding column 11 adds the second 0 and the new sort adds the
    // 1.
    EXPECT_EQ(refreshes, (std::vector<int>{0, 0, 1}));
    EXPECT_FALSE(options->Show(11));
    EXPECT_EQ(options->SitesSort(), 5);
    options->Close();
    EXPECT_TRUE(view.hidden);
    EXPECT_EQ(options->FromDate(), 3);  // hidden, still the live store

    FakeOptionsView again;
    auto restarted = Open(again);
    EXPECT_EQ(restarted->FromDate(), 3);
    EXPECT_EQ(restarted->SitesSort(), 5);
    EXPECT_FALSE(restarted->Show(11));
}

TEST_F(ScheduleOptionsTest, ATypedRainMaximumIsKeptAcrossOtherChanges) {
    FakeOptionsView view;
    auto options = Open(view);
    view.values[1].text = "45";
    // Setting the fake's text does not tell the logic, so the two events of a real edit are raised
    // by hand, in their order.
    options->ValueChanged(1);
    options->ValueLostFocus(1);
    options->ChooseToDate(1);
    options->SetGrid(true);
    EXPECT_DOUBLE_EQ(options->GetValue(1), 45);
}

TEST_F(ScheduleOptionsTest, SwitchingTheEditedLayoutKeepsWhatWasTicked) {
    FakeOptionsView view;
    auto options = Open(view);
    options->SetGrid(false);
    options->ChooseSelectedLayout(1);
    EXPECT_TRUE(options->ShowGrid());  // the printer layout's own
    options->ChooseSelectedLayout(0);
    // Layout 0 still has the grid off, so going to layout 1 and back did not read it afresh.
    EXPECT_FALSE(options->ShowGrid());
}

TEST_F(ScheduleOptionsTest, DefaultSeasonDatesAreNotSavedAsTheProgramsOwn) {
    FakeOptionsView view;
    auto options = Open(view);
    const double start = UpdateSettings().SeasonStartDate();
    // What the schedule puts into empty boxes is only its default.
    options->SetDate(0, DateSerial(2030, 1, 1));
    options->Close();
    EXPECT_EQ(UpdateSettings().SeasonStartDate(), start);
    // A date the user typed is the program's.
    view.dates[0].text = "1 Sep 2025";
    // Only this path, a changed box that then loses focus, makes the date the program's; SetDate
    // above left the stored start alone.
    options->DateChanged(0);
    options->DateLostFocus(0);
    options->Close();
    EXPECT_EQ(UpdateSettings().SeasonStartDate(), DateSerial(2025, 9, 1));
}

TEST_F(ScheduleOptionsTest, TheRainEditOpensTheForecastWindowThenListsTheSitesAgain) {
    FakeOptionsView view;
    auto options = Open(view);
    int shown = 0;
    ForecastWindow().showModal = [&shown] { ++shown; };
    options->EditRain();
    // The hook holds a reference to the local counter and the window outlives this test, so it is
    // taken off again.
    ForecastWindow().showModal = nullptr;
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(refreshes, (std::vector<int>{1}));
}

TEST_F(ScheduleOptionsTest, AMissingLayoutLeavesTheLayoutOptionsQuietly) {
    // Saved before Open, since Load is what reads the layout's name.
    SaveSharedSetting("Schedule", "ScreenLayoutName", Variant("Gone"));
    FakeOptionsView view;
    auto options = Open(view);
    EXPECT_EQ(options->LayoutName(0), "Gone");
    EXPECT_FALSE(options->AlternateColours());
    EXPECT_TRUE(program.Messages().shown.empty());  // the schedule tells it, once
    options->SetShow(0, true);
    options->Close();  // nothing to write the options into, nothing raised
    EXPECT_TRUE(program.Messages().shown.empty());
}

// An option the layout keeps, changed and closed with "Close", is asked
// about when the layouts are next saved and is there after the layouts
// are read again from their file, as at the next start.
TEST_F(ScheduleOptionsTest, ALayoutOptionChangedSurvivesTheLayoutFileBeingReadAgain) {
    struct Case {
        const char* name;
        std::function<void(ScheduleOptionsLogic&)> change;
        std::function<int(const ScheduleOptionsLogic&)> read;
    };
    const Case cases[] = {
        {"sort by site", [](ScheduleOptionsLogic& o) { o.ChooseSitesSort(5); },
         [](const ScheduleOptionsLogic& o) { return o.SitesSort(); }},
        {"grid", [](ScheduleOptionsLogic& o) { o.SetGrid(!o.ShowGrid()); },
         [](const ScheduleOptionsLogic& o) { return o.ShowGrid() ? 1 : 0; }},
        {"separate rain scale", [](ScheduleOptionsLogic& o) { o.ChooseRainScale(1 - o.RainScale()); },
         [](const ScheduleOptionsLogic& o) { return o.RainScale(); }},
        {"amount scale", [](ScheduleOptionsLogic& o) { o.ChooseAmountScale(1 - o.AmountScale()); },
         [](const ScheduleOptionsLogic& o) { return o.AmountScale(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous pass saved its change into this file, so the shipped one is put back and
        // read again before the next option is tried.
        program.WriteFile("Reports/SCHEDULE.SPT", ShippedFile("Reports/SCHEDULE.SPT"));
        Screens().ReLoadReports();
        FakeOptionsView view;
        auto options = Open(view);
        const int before = c.read(*options);
        c.change(*options);
        const int chosen = c.read(*options);
        // A change that picks the value already there would prove nothing in the checks below.
        ASSERT_NE(chosen, before);
        options->Close();
        program.Messages().answers = {vbYes};
        program.Messages().shown.clear();
        EXPECT_TRUE(Screens().SaveScreenDefinitionIfDirty());
        EXPECT_EQ(program.Messages().shown.size(), 1u) << "no question about the changed layout";

        // Drops the layouts held in memory, so the second logic can find the change only through
        // the saved file.
        Screens().ReLoadReports();
        FakeOptionsView again;
        auto restarted = Open(again);
        EXPECT_EQ(c.read(*restarted), chosen);
    }
}

}  // namespace
}  // namespace terva::test
