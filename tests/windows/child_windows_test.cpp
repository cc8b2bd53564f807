// The child windows as a set: recorded, reopened and closed around a change
// of all-seasons file and between runs; the active window's kind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "main_window_fakes.h"
#include "runtime/settings/settings.h"
#include "support/test_program.h"

namespace terva {
namespace {

using test::MainWindowRig;
using ::testing::ElementsAre;

// Exercises the main window logic's save, restore and close of its child windows, the registry
// behind ChildWindows(), and the reading of a stored window state. Fake windows write their "Open"
// and "Unload" lines into the log of the shared rig, so a test can check which windows were
// touched and in what order. Save and restore meet only in the local settings under "General",
// which lets a test plant the values itself. Make gives a window that is loaded at once, while
// Openable only registers the means to open one later.
class ChildWindowSet : public test::ProgramTest {
protected:
    void SetUp() override {
        ChildWindows().mainForm = [this] { return &rig.view.form; };
    }
    std::string Key(const char* key) { return GetLocalSetting("General", key, "missing").ToText(); }
    MainWindowRig rig;
    // Must stay below rig: members are built in declaration order and this one is handed rig.log.
    test::FakeChildren children{rig.log};
};

TEST_F(ChildWindowSet, SaveRecordsWhichWindowsAreShown) {
    children.Make("frm_Sites2", kWindowSites);
    // Hidden but still loaded, so the saved "0" shows that visibility decides the value, not being
    // loaded.
    children.Make("Frm_Readings", kWindowReadings).Hide();
    EXPECT_TRUE(rig.logic.AllWindowsSave());
    // The "missing" default in Key would appear here if the save had skipped a key.
    EXPECT_EQ(Key("SitesLoaded"), "-1");
    EXPECT_EQ(Key("ReadingsLoaded"), "0");
    // Windows never loaded are closed, and asking made none of them.
    EXPECT_EQ(Key("SeasonsLoaded"), "0");
    EXPECT_EQ(Key("SummaryLoaded"), "0");
    EXPECT_EQ(ChildWindows().Loaded().size(), 2u);
}

TEST_F(ChildWindowSet, RestoreReopensInOrderWithTheSeasonsWindowOnTop) {
    for (const char* name :
         {"frm_Sites2", "Frm_Readings", "frm_Graphs", "frm_Comments", "Frm_Summary", "frm_Seasons"}) {
        children.Openable(name, kWindowOther);
    }
    for (const char* key : {"SitesLoaded", "ReadingsLoaded", "GraphsLoaded", "CommentsLoaded", "SummaryLoaded"}) {
        SaveLocalSetting("General", key, "-1");
    }
    // The seasons window shows whatever its key says.
    SaveLocalSetting("General", "SeasonsLoaded", "0");
    EXPECT_TRUE(rig.logic.AllWindowsRestore());
    EXPECT_THAT(rig.log, ElementsAre("Open frm_Sites2", "Open Frm_Readings", "Open frm_Graphs", "Open frm_Comments",
                                     "Open Frm_Summary", "Open frm_Seasons"));
    // The last call on the form is "front", so nothing done after the opening pushed the window
    // back behind the others.
    EXPECT_EQ(children.windows["frm_Seasons"]->form.calls.back(), "front");
}

TEST_F(ChildWindowSet, RestoreReadsStoredValues) {
    children.Openable("frm_Sites2", kWindowSites);
    children.Openable("Frm_Readings", kWindowReadings);
    children.Openable("frm_Graphs", kWindowGraphs);
    struct Case {
        const char* sites;
        const char* readings;
        // Leaves out the graphs window, which opens in each case and is added to the expectation
        // below.
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {"-1", "0", {"Open frm_Sites2"}},
        {"True", "false", {"Open frm_Sites2"}},
        // A value that reads as nothing counts as closed; the rest is restored.
        {"abc", "1", {"Open Frm_Readings"}},
        {"", "2.5", {"Open Frm_Readings"}},
    };
    // Graphs comes after sites and readings in the restore order, so its line in the log proves
    // that an unreadable value before it did not end the restore.
    SaveLocalSetting("General", "GraphsLoaded", "-1");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sites) + "/" + c.readings);
        // A window still registered would only be shown again, without a new "Open" line, so the
        // registry is emptied along with the map before each case.
        for (auto& [name, window] : children.windows) ChildWindows().Unregister(*window);
        children.windows.clear();
        rig.log.clear();
        SaveLocalSetting("General", "SitesLoaded", c.sites);
        SaveLocalSetting("General", "ReadingsLoaded", c.readings);
        EXPECT_TRUE(rig.logic.AllWindowsRestore());
        std::vector<std::string> expected = c.opened;
        expected.push_back("Open frm_Graphs");
        // For "abc" and "1" the whole log is "Open Frm_Readings", "Open frm_Graphs"; "2.5" also
        // counts as open because it is a number other than zero.
        EXPECT_EQ(rig.log, expected);
    }
    // The unreadable value leaves a trace line but no message box, so starting up is not
    // interrupted.
    EXPECT_TRUE(program.Traced("MDI", "SitesLoaded=abc read as 0"));
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(ChildWindowSet, RestoreWindowsOffRestoresNothing) {
    children.Openable("frm_Sites2", kWindowSites);
    children.Openable("frm_Seasons", kWindowSeasons);
    SaveLocalSetting("General", "SitesLoaded", "-1");
    // This switch outranks the window keys, and even the seasons window, which otherwise opens
    // whatever its key says, stays closed.
    SaveLocalSetting("GENERAL", "RestoreWindows", "0");
    EXPECT_TRUE(rig.logic.AllWindowsRestore());
    EXPECT_TRUE(rig.log.empty());
}

TEST_F(ChildWindowSet, CloseUnloadsTheSixInOrderAndStopsAtOneThatStays) {
    // The six are made in the reverse of the expected unload order, so that order cannot come from
    // the order of registration.
    for (const char* name : {"frm_Seasons", "Frm_Summary", "frm_Comments", "frm_Farms", "frm_Graphs", "Frm_Readings",
                             "frm_Sites2", "frm_Schedule"}) {
        children.Make(name, kWindowOther);
    }
    EXPECT_TRUE(rig.logic.AllWindowsClose());
    EXPECT_THAT(rig.log, ElementsAre("Unload frm_Sites2", "Unload Frm_Readings", "Unload frm_Graphs",
                                     "Unload frm_Farms", "Unload frm_Comments", "Unload Frm_Summary"));
    EXPECT_TRUE(ChildWindows().FormLoaded("frm_Seasons"));
    EXPECT_TRUE(ChildWindows().FormLoaded("frm_Schedule"));

    rig.log.clear();
    children.Make("frm_Sites2", kWindowSites);
    // The refusal is logged as an attempt, then closing ends with false and the graphs window is
    // never asked.
    children.Make("Frm_Readings", kWindowReadings).refuseUnload = true;
    children.Make("frm_Graphs", kWindowGraphs);
    EXPECT_FALSE(rig.logic.AllWindowsClose());
    EXPECT_THAT(rig.log, ElementsAre("Unload frm_Sites2", "Unload Frm_Readings"));
    EXPECT_TRUE(ChildWindows().FormLoaded("frm_Graphs"));
}

TEST_F(ChildWindowSet, ActiveWindowTypeAsksTheActiveWindow) {
    test::FakeChildWindow* active = nullptr;
    // Captures the pointer by reference, so assigning active below changes the answer without
    // setting the hook again; null means no active window and gives type 0.
    ChildWindows().active = [&] { return static_cast<IChildWindow*>(active); };
    EXPECT_EQ(rig.logic.ActiveWindowType(), 0);
    auto& readings = children.Make("Frm_Readings", kWindowReadings);
    active = &readings;
    EXPECT_EQ(rig.logic.ActiveWindowType(), 3);
    // A window without the property counts as none, quietly.
    auto& editor = children.Make("frm_EditSeason", -1);
    active = &editor;
    EXPECT_EQ(rig.logic.ActiveWindowType(), 0);
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(ChildWindowSet, OpeningByNameNeedsTheWindowsOpener) {
    EXPECT_EQ(ChildWindows().Find("frm_Sites2"), nullptr);
    EXPECT_FALSE(ChildWindows().FormLoaded("frm_Sites2"));
    // With no opener registered for the name, opening raises an error instead of passing quietly.
    EXPECT_EQ(test::ErrorOf([] { ChildWindows().Open("frm_Sites2"); }), vberr::InvalidCall);
    // Asking never made it.
    EXPECT_TRUE(ChildWindows().Loaded().empty());
    children.Openable("frm_Sites2", kWindowSites);
    ChildWindows().Open("frm_Sites2");
    ChildWindows().Open("frm_Sites2");
    EXPECT_THAT(rig.log, ElementsAre("Open frm_Sites2"));
    // The second Open finds the window loaded: it is not created again, yet it is shown and
    // brought to the front once more.
    EXPECT_EQ(children.windows["frm_Sites2"]->form.calls, (std::vector<std::string>{"show", "front", "show", "front"}));
}

TEST(LoadedValue, ReadsNumbersAndWords) {
    struct Case {
        const char* text;
        int value;
    };
    // Three results: 1 for open, 0 for closed and -1 for text that cannot be read. The text "-1"
    // therefore gives 1, blanks around a number are ignored, and "1x" fails because the whole text
    // has to be a number.
    for (const Case& c : {Case{"-1", 1}, Case{"0", 0}, Case{" 1 ", 1}, Case{"TRUE", 1}, Case{"false", 0}, Case{"", 0},
                          Case{"abc", -1}, Case{"1x", -1}, Case{"0.0", 0}}) {
        EXPECT_EQ(LoadedValue(c.text), c.value) << c.text;
    }
}

}  // namespace
}  // namespace terva
