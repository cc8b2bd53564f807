// The main window's load sequence: every service in its order, the paths
// that results decide, "/X", and a failing step at any place.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "main_window_fakes.h"
#include "options/graph_options.h"
#include "runtime/settings/settings.h"
#include "support/test_program.h"

namespace terva {
namespace {

using test::MainWindowRig;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

class StartUp : public test::ProgramTest {
protected:
    void SetUp() override {
        ChildWindows().mainForm = [this] { return &rig.view.form; };
        rig.services.everyFileExists = true;
    }
    bool Logged(const std::string& call) const {
        return std::find(rig.log.begin(), rig.log.end(), call) != rig.log.end();
    }
    // Position of a call in the log; -1 when it was not made.
    long At(const std::string& call) const {
        auto it = std::find(rig.log.begin(), rig.log.end(), call);
        return it == rig.log.end() ? -1 : static_cast<long>(it - rig.log.begin());
    }
    MainWindowRig rig;
};

TEST_F(StartUp, AFirstStartRunsEveryServiceInOrder) {
    rig.services.localSettings = false;
    rig.logic.Load("");
    const std::vector<std::string> expected = {
        "MessagesInitialise",
        "GOptions.Initialise",
        "frm_SystemOptions.Initialise",
        "InitialiseMonitors",
        "LocalSettingsExist",
        "StartingSetDue",
        // Without local settings the upgrade comes before the window's place.
        "DoTerva2Upgrade",
        "MDIWindowLoadState",
        "Splash",
        "LoadCaptions",
        "GOptions.DoFiles",
        "FontCreate",
        "GOptions.LoadGraphSettings",
        "GOptions.LoadGlobalVariables",
        "g_Printer.SaveCurrentPrinter",
        "g_Printer.SetPrinterAsDefault",
        "Seasons",
        "LoadConfigureFiles",
        "InitialiseUnits",
        "GlobalFormulas.LoadFormulas",
        // The parser reads the update settings' limits and season dates.
        "LoadUpdateSettings",
        "VQ.InitialiseParser",
        "VQ.EvaluateGDWU",
        "RegisterReadingsHooks",
        "MPlotStyles.Initialise",
        "Frm_AutoColours.LoadColours",
        "LoadFieldLists",
        "FieldListCount",
        "frm_Transfer.AutoTransferFiles(1)",
        "Forecast.DownloadWhen",
        "Seasons.RefreshSeasons ",
        "Seasons.CheckAllSiteMDB",
        "SystemInitialised",
        "ShowTraceIfMessages",
    };
    EXPECT_THAT(rig.log, ElementsAreArray(expected));
    EXPECT_EQ(rig.view.splash.texts, (std::vector<std::string>{"open: "}));
    EXPECT_TRUE(program.Messages().shown.empty());
}

// What one result changes, each against an otherwise plain start.
TEST_F(StartUp, ResultsDecideThePath) {
    struct Case {
        const char* what;
        std::function<void(test::RecordingServices&)> set;
        std::vector<std::string> made;
        std::vector<std::string> notMade;
    };
    const Case cases[] = {
        {"local settings there", [](auto&) {}, {}, {"DoTerva2Upgrade"}},
        {"parser fails", [](auto& s) { s.parser = false; }, {"VQ.InitialiseParser"}, {"VQ.EvaluateGDWU"}},
        {"manual downloads", [](auto& s) { s.downloadWhen = 0; }, {}, {"Forecast.DownloadZ"}},
        {"downloads as required", [](auto& s) { s.downloadWhen = 2; }, {}, {"Forecast.DownloadZ"}},
        {"downloads at start-up", [](auto& s) { s.downloadWhen = 1; }, {"Forecast.DownloadZ"}, {}},
        {"starting set due at a first start",
         [](auto& s) {
             s.localSettings = false;
             s.startingSet = true;
         },
         {"InstallStartingSet"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainWindowRig r;
        c.set(r.services);
        r.logic.Load("");
        auto logged = [&](const std::string& call) {
            return std::find(r.log.begin(), r.log.end(), call) != r.log.end();
        };
        for (const auto& call : c.made) EXPECT_TRUE(logged(call)) << call;
        for (const auto& call : c.notMade) EXPECT_FALSE(logged(call)) << call;
        EXPECT_TRUE(logged("ShowTraceIfMessages"));
        if (logged("InstallStartingSet")) {
            // Made after the parser, before recent file 1 opens.
            auto at = [&](const std::string& call) { return std::find(r.log.begin(), r.log.end(), call); };
            EXPECT_LT(at("VQ.InitialiseParser"), at("InstallStartingSet"));
            EXPECT_LT(at("InstallStartingSet"), at("Seasons.RefreshSeasons "));
        }
    }
}

// Opening the register of a set that could not be made would make an empty
// one in its place; the next start makes the set.
TEST_F(StartUp, AStartingSetThatCouldNotBeMadeLeavesRecentFile1Unopened) {
    rig.services.localSettings = false;
    rig.services.startingSet = true;
    rig.services.startingSetMade = false;
    rig.logic.Load("");
    EXPECT_TRUE(Logged("InstallStartingSet"));
    for (const auto& call : rig.log) EXPECT_NE(call.rfind("Seasons.RefreshSeasons", 0), 0u) << call;
    // No register, so no site files to check.
    EXPECT_FALSE(Logged("Seasons.CheckAllSiteMDB"));
    EXPECT_TRUE(Logged("ShowTraceIfMessages"));
}

// A register that has gone is one box naming it and saying how to make or
// open one; it is not made anew empty, so nothing else is told of it.
TEST_F(StartUp, AMissingRegisterIsOneBoxAndIsNotMadeAnew) {
    rig.services.everyFileExists = false;
    const std::string file = program.Home() + "ALLSEAS.MDB";
    SaveLocalSetting("GENERAL", "File1", file);
    // The last run's sites window, which would show the register that has gone.
    test::FakeChildren children(rig.log);
    children.Openable("frm_Sites2", kWindowSites);
    SaveLocalSetting("General", "SitesLoaded", "-1");
    rig.services.realGlobalVariables = true;
    rig.logic.Load("");
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text,
              "Cannot find " + file + "\r\nFile > New... makes a new season file; File > Open... opens one");
    for (const auto& call : rig.log) EXPECT_NE(call.rfind("Seasons.RefreshSeasons", 0), 0u) << call;
    EXPECT_FALSE(Logged("Seasons.CheckAllSiteMDB"));
    EXPECT_FALSE(Logged("Open frm_Sites2"));
    EXPECT_TRUE(Logged("SystemInitialised"));
    EXPECT_FALSE(std::filesystem::exists(file));
}

// The same box in the words of the language file.
TEST_F(StartUp, TheMissingRegistersBoxReadsTheLanguageFile) {
    program.WriteFile("ENG.LNG", "header~\r\n45003~0~Fichier > Nouveau...\r\n45004~0~Introuvable :\r\n");
    rig.services.everyFileExists = false;
    const std::string file = program.Home() + "ALLSEAS.MDB";
    SaveLocalSetting("GENERAL", "File1", file);
    rig.services.realGlobalVariables = true;
    rig.logic.Load("");
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "Introuvable : " + file + "\r\nFichier > Nouveau...");
}

TEST_F(StartUp, AFailedFieldListMenuLeavesTheUpdateSettingsLoaded) {
    rig.services.fieldLists = {"Profile"};
    rig.services.failing = {"FieldListName"};
    rig.logic.Load("");
    EXPECT_TRUE(program.Shown("MDI:LoadFieldListMenu"));
    EXPECT_TRUE(program.Traced("MDI", "LoadFieldListMenu():fail"));
    EXPECT_LT(At("LoadUpdateSettings"), At("LoadFieldLists"));
    EXPECT_TRUE(Logged("ShowTraceIfMessages"));
}

TEST_F(StartUp, FieldListsFillTheListMenu) {
    rig.services.fieldLists = {"Profile", "R&D rows"};
    rig.logic.Load("");
    EXPECT_EQ(rig.menus.Item("mnu_Lists", 0).caption, "Profile");
    EXPECT_EQ(rig.menus.Item("mnu_Lists", 1).caption, "R&D rows");
    EXPECT_TRUE(rig.menus.Item("mnu_Lists", 1).visible);
}

TEST_F(StartUp, SwitchXClosesThroughTheClosingWithoutRestoringWindows) {
    test::FakeChildren children(rig.log);
    children.Openable("frm_Sites2", kWindowSites);
    SaveLocalSetting("General", "SitesLoaded", "-1");
    for (const char* line : {"/x", "ALL.MDB /X"}) {
        SCOPED_TRACE(line);
        rig.log.clear();
        rig.logic.Load(line);
        EXPECT_EQ(rig.log.back(), "Close");
        EXPECT_TRUE(Logged("frm_Transfer.AutoTransferFiles(1)"));
        EXPECT_FALSE(Logged("Open frm_Sites2"));
    }
    // A path holding "/x" is no switch.
    rig.log.clear();
    rig.logic.Load("/home/u/xdata/ALL2025.mdb");
    EXPECT_FALSE(Logged("Close"));
    EXPECT_TRUE(Logged("Open frm_Sites2"));
}

TEST_F(StartUp, AnAllSeasonsFileOnTheCommandLineIsOpenedInsteadOfFile1) {
    SaveLocalSetting("GENERAL", "File1", "/data/ALLSEAS.MDB");
    rig.services.realGlobalVariables = true;
    rig.logic.Load("-v /home/u/ALL2025.mdb");
    EXPECT_TRUE(Logged("Seasons.RefreshSeasons /home/u/ALL2025.mdb"));
    EXPECT_EQ(rig.view.splash.texts.back(), "open: /home/u/ALL2025.mdb");
    // Recent file 1 on the menu is the command line's file.
    EXPECT_EQ(rig.menus.Item("mnu_RecentFile", 1).caption, "/home/u/ALL2025.mdb");

    rig.log.clear();
    rig.logic.Load("");
    EXPECT_TRUE(Logged("Seasons.RefreshSeasons /data/ALLSEAS.MDB"));
}

TEST_F(StartUp, AFileThatDoesNotOpenIsTracedAndTheStartGoesOn) {
    rig.services.seasonsOpen = false;
    rig.logic.Load("");
    EXPECT_TRUE(program.Traced("MDI", "Seasons.RefreshSeasons():fail"));
    EXPECT_TRUE(program.Messages().shown.empty());
    EXPECT_GT(At("Seasons.CheckAllSiteMDB"), At("Seasons.RefreshSeasons "));
    EXPECT_TRUE(Logged("SystemInitialised"));
}

// A step that fails is reported with its name; the start goes on, so the
// later services are there and the splash goes.
TEST_F(StartUp, AFailingStepIsReportedAndTheRestRuns) {
    const char* steps[] = {
        "MessagesInitialise",
        "GOptions.Initialise",
        "InitialiseMonitors",
        "LocalSettingsExist",
        "MDIWindowLoadState",
        "Splash",
        "LoadCaptions",
        "GOptions.LoadGlobalVariables",
        "Seasons",
        "VQ.InitialiseParser",
        "LoadFieldLists",
        "frm_Transfer.AutoTransferFiles(1)",
        "Seasons.RefreshSeasons ",
        "Seasons.CheckAllSiteMDB",
        "ShowTraceIfMessages",
    };
    for (const char* step : steps) {
        SCOPED_TRACE(step);
        rig.log.clear();
        program.Messages().shown.clear();
        rig.services.failing = {step};
        rig.view.failing = {step};
        rig.logic.Load("");
        ASSERT_EQ(program.Messages().shown.size(), 1u);
        EXPECT_THAT(program.Messages().shown[0].text, HasSubstr("MDI:Load:"));
        EXPECT_TRUE(Logged("SystemInitialised"));
        EXPECT_TRUE(Logged("Seasons.CheckAllSiteMDB"));
    }
}

TEST_F(StartUp, ActivateClearsTheProbeMarkAndConfiguresTheMenus) {
    rig.logic.SetBackFromOtherForm(true);
    rig.state.siteCount = 12;
    rig.logic.Activate();
    EXPECT_FALSE(rig.logic.BackFromOtherForm());
    // The Readings menu offers only what needs no readings window.
    EXPECT_EQ(rig.menus.Offered("mnu_Readings"), (std::vector<std::string>{"&Show", "Sc&heduling...", "Schedu&le"}));
}

}  // namespace
}  // namespace terva
