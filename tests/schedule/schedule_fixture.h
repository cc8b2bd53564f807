/*
 * Lets the schedule window's logic run without a real screen: the fakes store what the logic sends
 * them, and tests read it back from public members. Two fixtures stack on the seasons fixture. The
 * lower one writes the databases and opens season 1; the upper one adds the code and layout files,
 * then builds options and window on request. A test calls Load() first, since SetUp leaves the
 * window pointer null, and then drives the window and checks the view. Both share one view object,
 * so a value the window writes there, such as a bar position, is what it later reads back.
 */
#pragma once
// The schedule window's logic over fake widgets: recording panes, list and
// text controls in memory, scroll bars that keep their range; and a season of
// five sites on two farms with two groups.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "draw/recording_device.h"
#include "runtime/controls/scroll_bars.h"
#include "runtime/units/code_tables.h"
#include "runtime/units/units.h"
#include "schedule/schedule_options.h"
#include "schedule/schedule_window.h"
#include "seasons/seasons_fixture.h"
#include "support/fake_controls.h"
#include "support/scripted_dialogs.h"

namespace terva::test {

// Plain storage for a bar's settings. Nothing clamps value to min and max, so a position outside
// the range stays visible to a test instead of being corrected here.
class FakeScrollBarRange : public IScrollBar {
public:
    void SetRange(int lo, int hi) override {
        min = lo;
        max = hi;
    }
    void SetSmallChange(int c) override { small = c; }
    void SetLargeChange(int c) override { large = c; }
    void SetEnabled(bool e) override { enabled = e; }
    int min = 0, max = 0, small = 0, large = 0, value = 0;
    bool enabled = false;
};

class FakeOptionsView : public IScheduleOptionsView {
public:
    // The checked at() makes a bad kind throw: 4 is past the four date boxes, and a negative kind
    // turns into a huge index after the cast.
    ITextControl& DateBox(int kind) override { return dates.at(static_cast<std::size_t>(kind)); }
    ITextControl& ValueBox(int kind) override { return values.at(static_cast<std::size_t>(kind)); }
    void ShowOptions() override { ++shown; }
    void SetStatus(const std::string& text) override { status = text; }
    void EnableSave(bool on) override { saveEnabled = on; }
    void HideDialog() override { hidden = true; }
    std::array<FakeTextControl, 4> dates;
    std::array<FakeTextControl, 2> values;
    int shown = 0;
    std::string status;
    bool saveEnabled = false;
    bool hidden = false;
};

class FakeScheduleView : public IScheduleView {
public:
    FakeScheduleView() {
        for (int i = 0; i < kPaneCount; ++i) {
            // The panes start at a token size of 10 by 10 and get their real one through
            // PlacePane. They are held by pointer because Pane() hands out references to them.
            panes.push_back(std::make_unique<draw::RecordingDevice>("Pic_ListBox(" + std::to_string(i) + ")", 10, 10));
        }
    }
    void SetCaption(const std::string& c) override { caption = c; }
    IListControl& SeasonCombo() override { return season; }
    IListControl& FarmCombo() override { return farm; }
    void SetStatus(const std::string& text) override { status = text; }
    void EnableControls(bool on) override { enabledLog.push_back(on); }
    bool Visible() const override { return visible; }
    bool Minimised() const override { return minimised; }
    void HideWindow() override { visible = false; }
    ScheduleFrame Frame() const override { return frame; }
    void PlaceViewport(const PaneBox& box) override { viewport = box; }
    draw::Device& Pane(int pane) override { return *panes.at(static_cast<std::size_t>(pane)); }
    void PlacePane(int pane, const PaneBox& box) override {
        placed.at(static_cast<std::size_t>(pane)) = box;
        // An empty box is still recorded in placed, but the device keeps its former size.
        // Otherwise pixels become twips at 15 each, so a box 200 pixels wide gives a device of
        // 3000 twips.
        if (box.width > 0 && box.height > 0) {
            panes.at(static_cast<std::size_t>(pane))->ResizeTwips(box.width * 15.0, box.height * 15.0);
        }
    }
    void ShowPane(int pane, bool on) override { paneShown.at(static_cast<std::size_t>(pane)) = on; }
    IScrollBar& Bar(int bar) override { return bars.at(static_cast<std::size_t>(bar)); }
    // Only the box is kept; the on flag is dropped. BarEnabled answers from what SetEnabled stored
    // on the bar itself.
    void PlaceBar(int bar, const PaneBox& box, bool on) override { barBoxes.at(static_cast<std::size_t>(bar)) = box; }
    std::int32_t BarValue(int bar) const override { return bars.at(static_cast<std::size_t>(bar)).value; }
    void SetBarValue(int bar, std::int32_t v) override { bars.at(static_cast<std::size_t>(bar)).value = v; }
    std::int32_t BarMaximum(int bar) const override { return bars.at(static_cast<std::size_t>(bar)).max; }
    bool BarEnabled(int bar) const override { return bars.at(static_cast<std::size_t>(bar)).enabled; }
    void ShowWindow(const std::string& name) override { opened.push_back(name); }
    void ShowOptions() override { ++optionsShown; }
    void SetHourglass(bool) override {}
    void ShowEntryBox(int box, const ScheduleEntryBox& state, bool focus) override {
        entryBoxes.at(static_cast<std::size_t>(box)) = state;
        // A call without focus leaves the earlier holder in place, so focusedBox names the last
        // box that was given focus, or -1 if none was.
        if (focus) focusedBox = box;
    }
    void SetPanePointer(int pane, std::int16_t pointer) override {
        pointers.at(static_cast<std::size_t>(pane)) = pointer;
    }
    void SetPaneToolTip(int pane, const std::string& text) override { tips.at(static_cast<std::size_t>(pane)) = text; }

    std::array<ScheduleEntryBox, 2> entryBoxes{};
    int focusedBox = -1;
    std::array<std::int16_t, kPaneCount> pointers{};
    std::array<std::string, kPaneCount> tips{};
    std::string caption, status;
    FakeListControl season{ListKind::ComboBox}, farm{ListKind::ComboBox};
    std::vector<bool> enabledLog;
    bool visible = true, minimised = false;
    ScheduleFrame frame{800, 600, 40, 40, 16, 16};
    PaneBox viewport;
    std::vector<std::unique_ptr<draw::RecordingDevice>> panes;
    std::array<PaneBox, kPaneCount> placed{};
    std::array<bool, kPaneCount> paneShown{};
    std::array<FakeScrollBarRange, 3> bars;
    std::array<PaneBox, 3> barBoxes{};
    std::vector<std::string> opened;
    int optionsShown = 0;
};

// Season 1 (file S1.MDB): sites 1 to 5 on farms Creek (2 sites) and
// Hillside (3), site 4 without a name; group North holds sites 1 and 2 of
// season 1 and site 3 of season 2; group Empty only site 9 of season 2.
class ScheduleSeasonTest : public SeasonsTest {
protected:
    // The base SetUp comes first because the lines below need its program folder and the database
    // named by all.
    void SetUp() override {
        SeasonsTest::SetUp();
        std::filesystem::create_directories(program.Home() + "Shared");
        Run(all, "INSERT INTO FARMS (ID, FarmName, FarmNumber) VALUES (3, 'Creek', 7), (4, 'Hillside', 12)");
        season = SeasonFile("S1.MDB", {{1, "beta", 3}, {2, "Alpha", 4}, {3, "Gamma", 4}, {4, "x", 4}, {5, "delta", 3}});
        Run(season, "UPDATE SITES SET YEAR=1");
        // Site 4 is created with the stand-by name "x" and then loses it, which gives the rows one
        // site whose name is NULL rather than empty text.
        Run(season, "UPDATE SITES SET NAME=NULL WHERE SITE=4");
        AddSeason(1, "Season one", "S1.MDB");
        const std::string groups = program.Home() + "VQLOCAL.MDB";
        Run(groups, "INSERT INTO GROUPNAMES (ID, GNAME) VALUES (21, 'North'), (22, 'Empty')");
        // Site 3 is listed under season 2 although season 1 has a site 3 as well. Filtering on the
        // site number alone would wrongly put it in North; the season must match too. Group Empty
        // has no item of season 1, so it selects no row there.
        Run(groups,
            "INSERT INTO GROUPITEMS (GID, GSEASONID, GSITEID, OutputOrder) VALUES (21, 1, 1, 1), (21, 1, 2, 2), "
            "(21, 2, 3, 3), (22, 2, 9, 1)");
        // A failed assertion here returns from this SetUp only. A derived SetUp still runs on, but
        // the test body is then skipped.
        ASSERT_TRUE(Open(1));
    }

    std::string season;
};

// The window over the fake widgets on that season, with the program's
// layouts and unit tables.
class ScheduleWindowTest : public ScheduleSeasonTest {
protected:
    void SetUp() override {
        ScheduleSeasonTest::SetUp();
        const std::string resources = std::string(TERVA_RESOURCES_DIR) + "/";
        // The code file has to be in the program's folder before the loaders below are called.
        program.WriteFile("OPCODES2.TXT", ReadFile(resources + "OPCODES2.TXT"));
        LoadAlignCodes();
        LoadFormatCodes();
        InitialiseUnits();
        std::filesystem::create_directories(program.Home() + "Reports");
        program.WriteFile("Reports/SCHEDULE.SPT", ReadFile(resources + "Reports/SCHEDULE.SPT"));
    }
    void TearDown() override {
        // The window goes while the program and its databases still stand; the base TearDown
        // follows.
        window.reset();
        ScheduleSeasonTest::TearDown();
    }
    ScheduleWindowLogic& Load() {
        // The order matters: the window is built from the options object, so that one exists and
        // is loaded first. ArrangeAndScroll comes last, and after it tests can look up the objects
        // registered on the canvas.
        options = std::make_unique<ScheduleOptionsLogic>(optionsView);
        options->Load();
        window = std::make_unique<ScheduleWindowLogic>(view, *options);
        window->Load();
        window->ArrangeAndScroll();
        return *window;
    }
    std::vector<int> Sites() const {
        std::vector<int> out;
        // Records count from 1 up to and including RecordCount(), so the result lists the site
        // numbers in row order. Load() must have run, as window is null before that.
        for (std::int32_t r = 1; r <= window->RecordCount(); ++r) out.push_back(window->Record(r).SiteID);
        return out;
    }
    // Searches the farm combo and no other. The text must match in full; the result is the first
    // index counted from 0, or -1.
    int ComboIndex(const std::string& text) {
        for (int i = 0; i < view.farm.ListCount(); ++i) {
            if (view.farm.List(i) == text) return i;
        }
        return -1;
    }
    int MessagesHolding(const std::string& text) {
        int n = 0;
        // Counts messages, not occurrences: a message holding the text twice adds 1. An empty text
        // would match every message.
        for (const auto& m : program.Messages().shown) n += m.text.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

    // Members are destroyed in reverse order, so the window goes before the options and both go
    // before the views they were built on. Keep the views declared first.
    FakeScheduleView view;
    FakeOptionsView optionsView;
    std::unique_ptr<ScheduleOptionsLogic> options;
    std::unique_ptr<ScheduleWindowLogic> window;
};

}  // namespace terva::test
