// The main window's closing: its order, the four answers that cancel it,
// a window that will not go, and what is left after a cancel.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "base/kernel/program_context.h"
#include "main_window_fakes.h"
#include "runtime/settings/settings.h"
#include "runtime/system/closing.h"
#include "seasons/seasons.h"
#include "support/test_program.h"

namespace terva {
namespace {

using test::MainWindowRig;
using ::testing::ElementsAreArray;

class ShutDown : public test::ProgramTest {
protected:
    void SetUp() override {
        ChildWindows().mainForm = [this] { return &rig.view.form; };
    }
    bool Logged(const std::string& call) const {
        return std::find(rig.log.begin(), rig.log.end(), call) != rig.log.end();
    }
    MainWindowRig rig;
};

TEST_F(ShutDown, ARunEndsInOrderWithTheTraceFileClosedLast) {
    test::FakeChildren children(rig.log);
    children.Make("frm_Sites2", kWindowSites);
    EXPECT_FALSE(rig.logic.QueryUnload());
    const std::vector<std::string> expected = {
        "SaveStylesIfDirty",
        "SaveGraphReportsIfDirty",
        "MDIWindowSaveState",
        "SaveReadings",
        "SaveCurrentSite",
        "frm_Transfer.AutoTransferFiles(0)",
        "Frm_Backup.DoAutomaticBackup",
        "GOptions.SaveGraphSettings",
        "GOptions.SaveGlobalVariables",
        "g_Printer.RestoreOriginalPrinter",
        "UnloadOtherForms",
        "CloseAllDatabases",
        "Release",
        "CloseTraceFile",
    };
    EXPECT_THAT(rig.log, ElementsAreArray(expected));
    EXPECT_TRUE(gb_Closing());
    EXPECT_EQ(GetLocalSetting("General", "SitesLoaded", "").ToText(), "-1");
}

// Each of the four cancels, and a window that would not go: the program runs
// on with what was done before kept, and the windows lay out again.
TEST_F(ShutDown, EachCancelKeepsTheProgramOpen) {
    program.TraceEverything();
    struct Case {
        const char* what;
        std::function<void(test::RecordingServices&, test::FakeView&)> set;
        const char* lastCall;
    };
    const Case cases[] = {
        {"readings not saved", [](auto& s, auto&) { s.readingsSaved = false; }, "SaveReadings"},
        {"saving readings fails", [](auto& s, auto&) { s.failing = {"SaveReadings"}; }, "SaveReadings"},
        {"exit transfer cancelled", [](auto& s, auto&) { s.transferAnswer = vbCancel; },
         "frm_Transfer.AutoTransferFiles(0)"},
        {"backup cancelled", [](auto& s, auto&) { s.backupAnswer = vbCancel; }, "Frm_Backup.DoAutomaticBackup"},
        {"a window stays", [](auto&, auto& v) { v.unloadOthers = false; }, "UnloadOtherForms"},
        {"databases stay open", [](auto& s, auto&) { s.databasesClosed = false; }, "CloseAllDatabases"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainWindowRig r;
        ChildWindows().mainForm = [&r] { return &r.view.form; };
        c.set(r.services, r.view);
        EXPECT_TRUE(r.logic.QueryUnload());
        EXPECT_EQ(r.log.back(), c.lastCall);
        // The window's place and the open windows were written before.
        EXPECT_EQ(r.log[2], "MDIWindowSaveState");
        EXPECT_FALSE(gb_Closing());
        EXPECT_TRUE(program.Traced("MDI", "QueryUnload cancelled"));
    }
}

TEST_F(ShutDown, ACancelAtTheDatabasesComesAfterTheWindowsWentAndThePrinterCameBack) {
    rig.services.databasesClosed = false;
    EXPECT_TRUE(rig.logic.QueryUnload());
    EXPECT_TRUE(Logged("UnloadOtherForms"));
    EXPECT_TRUE(Logged("g_Printer.RestoreOriginalPrinter"));
    EXPECT_TRUE(Logged("GOptions.SaveGlobalVariables"));
    EXPECT_FALSE(Logged("Release"));
}

// A save that fails is reported; the closing goes on to close the databases
// and the trace file.
TEST_F(ShutDown, AFailingStepIsReportedAndTheClosingGoesOn) {
    rig.services.failing = {"GOptions.SaveGraphSettings"};
    EXPECT_FALSE(rig.logic.QueryUnload());
    EXPECT_TRUE(program.Shown("MDI:QueryUnload:SaveGraphSettings"));
    EXPECT_TRUE(Logged("CloseAllDatabases"));
    EXPECT_EQ(rig.log.back(), "CloseTraceFile");
}

TEST_F(ShutDown, TheProgramObjectsGoInTheirOrder) {
    program.TraceEverything();
    // A few of them made.
    Seasons();
    auto services = MakeProgramServices();
    services->ReleaseProgramObjects();
    std::vector<std::string> released;
    for (const auto& line : program.Trace().lines) {
        const auto at = line.find("Release ");
        if (at != std::string::npos) released.push_back(line.substr(at + 8));
    }
    EXPECT_THAT(released, ElementsAreArray({"Forecast", "CKSoil", "GReports", "CScreens", "COpCodes", "CAxisGrids",
                                            "VQ", "Calibrations", "CDWUs", "CLookups", "GlobalFormulas", "g_Printer",
                                            "GOptions", "Seasons"}));
    EXPECT_EQ(Program().Existing<CSeasons>(), nullptr);
}

}  // namespace
}  // namespace terva
