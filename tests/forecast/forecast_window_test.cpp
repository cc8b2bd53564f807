// The forecast window's rules over fake controls: its settings, the file
// status, the download status labels and problem list, the download with its
// cancel, the record saving and the configuration commands.
#include <filesystem>
#include <functional>
#include <optional>

#include "base/vb/locale_profile.h"
#include "base/vb/vb_date.h"
#include "forecast/forecast_keys.h"
#include "forecast_window_fixture.h"
#include "runtime/controls/list_routines.h"
#include "runtime/files/file_ops.h"
#include "runtime/settings/settings.h"

namespace terva::test {
namespace {

// The stored "Tab" chooses the tab shown; anything out of range is the
// download tab.
TEST_F(ForecastWindowTest, StoredTabChoosesTheTabShown) {
    // Nothing stored comes first: each case stores its value.
    const std::pair<std::optional<const char*>, int> cases[] = {{std::nullopt, TabDownload},
                                                                {"0", TabLocations},
                                                                {"7", TabScheduling},
                                                                {"12", TabDownload},
                                                                {"-3", TabDownload}};
    for (const auto& [stored, tab] : cases) {
        if (stored) SaveLocalSetting(keys::ForecastWindowTab, Variant(std::string(*stored)));
        // A new view starts with tab -1, so a match shows that this LoadSettings chose the tab and
        // not an earlier case.
        FakeForecastView fresh;
        store = Load(TwoLocations());
        Frm_ForecastLogic logic(fresh, store.get(), &run);
        logic.LoadSettings();
        EXPECT_EQ(fresh.tab, tab) << (stored ? *stored : "none");
    }
}

TEST_F(ForecastWindowTest, AStoredTabThatIsNoNumberIsReportedAndEndsTheSettingsLoad) {
    // The text cannot be turned into a number, so reading the setting fails and the load stops at
    // that point with a message.
    SaveLocalSetting(keys::ForecastWindowTab, Variant(std::string("abc")));
    store = Load(TwoLocations());
    Frm_ForecastLogic logic(view, store.get(), &run);
    logic.LoadSettings();
    EXPECT_TRUE(program.Shown("FRain:LoadSettings()"));
    // The switches after the tab were not loaded (the store has logging on).
    EXPECT_FALSE(view.checks.count("Chk_LogDownloads(-1)"));
    // The early end must still clear the loading flag, or the window would go on as if its
    // settings were being loaded.
    EXPECT_FALSE(logic.fi_Loading);
}

TEST_F(ForecastWindowTest, SavedSettingsComeBackAtTheNextLoad) {
    Open();
    view.options["Opt_DownloadWhen"] = 2;
    view.checks["Chk_Archive(-1)"] = true;
    view.options["Opt_NotificationEmail"] = 2;
    view.TextOf("Txt_NotifyEmail").text = "agronomist@example.com";
    view.checks["Chk_LogDownloads(-1)"] = false;
    view.checks["Chk_SaveResponse(-1)"] = true;
    view.options["Opt_UseWhichLocation"] = 1;
    // The chosen positions differ from the first entry in all three lists, so a list merely left
    // at its start would not pass.
    view.ListOf("Cmb_Use", 0).SetListIndex(1);
    view.ListOf("Cmb_Use", 1).SetListIndex(2);
    view.ListOf("Cmb_UseLocationID").SetListIndex(1);
    view.tab = TabFiles;
    // The item data is noted instead of the position, because the comparison after reopening is
    // made on the value behind the entry.
    const std::int32_t use0 = view.ListOf("Cmb_Use", 0).ItemData(1);
    const std::int32_t use1 = view.ListOf("Cmb_Use", 1).ItemData(2);
    window->SaveSettings();

    // The second window gets an empty view and shares only the store and the saved settings with
    // the first. What it shows can therefore not be left over from the controls set above.
    FakeForecastView again;
    Frm_ForecastLogic reopened(again, store.get(), &run);
    reopened.Load();
    reopened.Activate();
    EXPECT_EQ(again.Option("Opt_DownloadWhen"), 2);
    EXPECT_TRUE(again.Checked("Chk_Archive", -1));
    EXPECT_EQ(again.Option("Opt_NotificationEmail"), 2);
    EXPECT_EQ(again.TextOf("Txt_NotifyEmail").text, "agronomist@example.com");
    EXPECT_FALSE(again.Checked("Chk_LogDownloads", -1));
    EXPECT_TRUE(again.Checked("Chk_SaveResponse", -1));
    EXPECT_EQ(again.Option("Opt_UseWhichLocation"), 1);
    EXPECT_EQ(Get_Value(again.ListOf("Cmb_Use", 0)), use0);
    EXPECT_EQ(Get_Value(again.ListOf("Cmb_Use", 1)), use1);
    // Position 1 in the location list is South, whose ID is 4.
    EXPECT_EQ(Get_Value(again.ListOf("Cmb_UseLocationID")), 4);
    EXPECT_EQ(again.tab, TabFiles);
}

// The file status by the file's date, with the clock at 20 Nov 2025.
TEST_F(ForecastWindowTest, FileStatusTellsHowOldTheScenarioFileIs) {
    // The clock is fixed before the window opens, since the captions depend on the distance
    // between this date and the file's.
    program.SetNow(At(2025, 11, 20, 10));
    const std::string path = Data("north_rain.csv", "2025/11/20 00:00,1\r\n");
    Open();
    struct Case {
        double modified;
        const char* suffix;
        std::int32_t colour;
    };
    // Calendar days count, not hours: 23:00 on 19 Nov is only 11 hours before the clock's 10:00
    // but is yesterday. From 22 Sep to 20 Nov is 59 days and is still given as a count; 21 Sep
    // makes it 60 and the caption changes to the date itself. Only a file of the same day gets the
    // OK colour.
    const Case cases[] = {
        {At(2025, 11, 20, 7), " (downloaded today)", Frm_ForecastLogic::kColourOK},
        {At(2025, 11, 19, 23), " (downloaded yesterday)", Frm_ForecastLogic::kColourWarn},
        {At(2025, 10, 6, 9), " (downloaded 45 days ago)", Frm_ForecastLogic::kColourWarn},
        {At(2025, 9, 22, 9), " (downloaded 59 days ago)", Frm_ForecastLogic::kColourWarn},
        {At(2025, 9, 21, 9), " (downloaded: 21 Sep 2025)", Frm_ForecastLogic::kColourWarn},
        {At(2025, 9, 6, 9), " (downloaded: 06 Sep 2025)", Frm_ForecastLogic::kColourWarn},
        {At(2025, 11, 22, 9), " (downloaded -2 days ago)", Frm_ForecastLogic::kColourWarn},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(SetFileModifiedDate(path, c.modified));
        window->ShowFileStatus();
        const std::string caption = view.TextOf("Lbl_FileDate", 1).text;
        EXPECT_TRUE(caption.ends_with(c.suffix)) << caption;
        // Labels 1 to 3 repeat one status, so text and colour have to agree on all of them.
        for (int i = 1; i <= 3; ++i) {
            EXPECT_EQ(view.TextOf("Lbl_FileDate", i).text, caption);
            EXPECT_EQ(view.TextOf("Lbl_FileDate", i).backColor, c.colour);
        }
    }
    // An empty name and a name whose file is missing are told apart: the first reads "no file",
    // the second "not exists".
    view.ListOf("Cmb_File").text.clear();
    window->Cmb_File_Change();
    EXPECT_EQ(view.TextOf("Lbl_FileDate", 2).text, "no file");
    EXPECT_EQ(view.TextOf("Lbl_FileDate", 3).backColor, Frm_ForecastLogic::kColourProblem);
    view.ListOf("Cmb_File").text = "gone.csv";
    window->Cmb_File_Change();
    EXPECT_EQ(view.TextOf("Lbl_FileDate", 1).text, "not exists");
}

TEST_F(ForecastWindowTest, OnlyTheLabelsWithCountsShareTheProblemListsWidth) {
    Open();
    auto queue = [&](int files) {
        // Each status check calls this and refills the store's download list. The list is counted
        // from 1, so a blank item takes position 0 and files = 4 gives a vector of five.
        downloads.onCheck = [this, files] {
            store->Downloads().assign(1, DownloadItem{});
            for (int i = 0; i < files; ++i) store->Downloads().push_back(DownloadItem{"f.csv", 1, 1, ""});
        };
    };
    queue(4);
    run.counts[1] = 4;
    window->RefreshDownloadStatus("test");
    EXPECT_TRUE(view.IsVisible("Lbl_DownloadStatus", 1));
    EXPECT_FALSE(view.IsVisible("Lbl_DownloadStatus", 2));
    EXPECT_FALSE(view.IsVisible("Lbl_DownloadStatus", 3));
    // A single visible label takes the view's whole problem width of 6001, starting at its left
    // edge of 120.
    EXPECT_EQ(view.places[1], std::make_pair(120, 6001));
    EXPECT_EQ(view.TextOf("Lbl_DownloadStatus", 1).text, "4 files need downloading");

    queue(1);
    run.counts[1] = 1;
    run.counts[2] = 1;
    run.counts[3] = 1;
    downloads.lists.problem = "101";
    // Emptied so that the positions checked below can only come from the second refresh.
    view.places.clear();
    window->RefreshDownloadStatus("test");
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(view.IsVisible("Lbl_DownloadStatus", i));
    // With three labels the width is divided as whole numbers, 6001 / 3 = 2000, and the odd unit
    // is dropped. The left edges follow in steps of 2000: 120, 2120 and 4120.
    EXPECT_EQ(view.places[1], std::make_pair(120, 2000));
    EXPECT_EQ(view.places[2], std::make_pair(2120, 2000));
    EXPECT_EQ(view.places[3], std::make_pair(4120, 2000));
    EXPECT_EQ(view.TextOf("Lbl_DownloadStatus", 1).text, "1 file need downloading");
    EXPECT_EQ(view.TextOf("Lbl_DownloadStatus", 2).text, "1 downloaded today");
    EXPECT_EQ(view.TextOf("Lbl_DownloadStatus", 3).text, "1 Scenario with problem");
}

TEST_F(ForecastWindowTest, AProblemEntryGoesToItsLocationAndScenario) {
    std::string text = TwoLocations() + "LOCATION,1,5,East,-35,147\r\n";
    text += "LOCATION,1,6,West,-35,146\r\n";
    // Twelve scenarios give a two-digit scenario number, which shows that an entry's code is split
    // at the hundreds and not after a fixed first digit of the scenario.
    for (int s = 1; s <= 12; ++s) {
        ScenarioLine line;
        line.id = s;
        line.file = "west" + std::to_string(s) + ".csv";
        text += line.Text(s);
    }
    Open(text);
    FakeListControl& problems = view.ListOf("Lst_Problems");
    // An entry's data is the location times 100 plus the scenario: 412 is location 4, scenario 12.
    // The 100 leaves scenario 0, so that entry names no scenario and clicking it keeps location 1
    // loaded.
    problems.Add("west 12: not exist", 412).Add("3 files", 100);
    problems.SetListIndex(1);
    window->Lst_Problems_Click();
    EXPECT_EQ(window->fi_LoadedLocation, 1);
    problems.SetListIndex(0);
    window->Lst_Problems_Click();
    // List positions count from 0 while the loaded location and scenario count from 1, hence 3
    // against 4 and 11 against 12.
    EXPECT_EQ(view.ListOf("Lst_Locations").ListIndex(), 3);
    EXPECT_EQ(view.ListOf("Lst_Scenarios").ListIndex(), 11);
    EXPECT_EQ(window->fi_LoadedLocation, 4);
    EXPECT_EQ(window->fi_LoadedScenario, 12);
    EXPECT_EQ(view.ListOf("Cmb_File").text, "west12.csv");
}

// A run over three files whose pump lets the test click again.
class SteppedRun : public FakeWeatherDownloads {
public:
    int DownloadZ(std::string_view which) override {
        // The status checks around the run fetch nothing.
        if (store.TestDownload() == 1) return 0;
        asked = std::string(which);
        // The file is counted before the pump runs, so a test's callback sees fetched == 1 during
        // the first file. The cancel flag is looked at after the pump, which lets the current file
        // finish and stops the run before the next one.
        for (int file = 1; file <= 3; ++file) {
            ++fetched;
            if (window.pump) window.pump();
            if (window.cancel) break;
        }
        // The run itself reports its end here; while the flag is set the window refuses to close
        // and treats a click on the download button as a cancel.
        window.downloading = false;
        return 3;
    }
    SteppedRun(CForecast& s, FakeWindowDownloads& w) : store(s), window(w) {}
    CForecast& store;
    FakeWindowDownloads& window;
    std::string asked;
    int fetched = 0;
};

TEST_F(ForecastWindowTest, ASecondClickCancelsTheRunningDownloadAfterItsFile) {
    Open();
    SteppedRun stepped(*store, run);
    // The store now runs this stepped download, while the window still talks to run. SteppedRun
    // holds both, which is how the cancel set through the window reaches the loop.
    store->SetWeatherDownloads(&stepped);
    std::vector<std::string> captions;
    bool refusedClose = false;
    view.pump = [&] {
        // The callback acts during the first file only. Should the run wrongly go on, later pumps
        // would not click again and fetched would show the extra files.
        if (stepped.fetched != 1) return;
        captions = {view.TextOf("cmd_DownLoad", 0).text, view.TextOf("cmd_DownLoad", 1).text};
        refusedClose = !window->QueryUnload();
        window->cmd_DownLoad_Click(1);
    };
    window->cmd_DownLoad_Click(1);
    EXPECT_EQ(stepped.asked, "all");
    // Both buttons must have turned into Cancel while the run was going, whichever of them started
    // it.
    EXPECT_EQ(captions, (std::vector<std::string>{"Cancel", "Cancel"}));
    EXPECT_TRUE(refusedClose);
    // One file was fetched out of three: the second click took effect before the next file began.
    EXPECT_EQ(stepped.fetched, 1);
    EXPECT_EQ(view.TextOf("cmd_DownLoad", 0).text, "Download");
    EXPECT_EQ(view.TextOf("cmd_DownLoad", 1).text, "Download All");
    EXPECT_TRUE(window->QueryUnload());
}

// Clicks let through by a download's pump: a command that would load
// another file, move coordinates, queue a report or reload the data the run
// writes is off and does nothing until the run ends.
TEST_F(ForecastWindowTest, CommandsPressedDuringADownloadChangeNothing) {
    Open();
    program.WriteFile("Shared/forecast2.txt", "LOCATION,1,9,Hilltop,-34,148\r\n");
    ScriptedDialogs dialogs;
    DialogAnswer chosen;
    chosen.fileName = SharedFullPath("forecast2.txt");
    // A valid answer is waiting, so if the command did open the file dialog it would really load
    // Hilltop, and the checks on the configuration and the file name below would notice.
    dialogs.answers.push_back(chosen);
    SteppedRun stepped(*store, run);
    store->SetWeatherDownloads(&stepped);
    struct Command {
        const char* name;
        int index;
        std::function<void()> press;
    };
    // The handlers are called directly, which bypasses the disabled state. Each must therefore
    // refuse by itself as well as being switched off.
    const std::vector<Command> commands = {
        {"Cmd_GetConfigureFile", -1, [&] { window->Cmd_GetConfigureFile_Click(); }},
        {"cmd_CopyGPS", 0, [&] { window->cmd_CopyGPS_Click(0); }},
        {"Cmd_DoReport", -1, [&] { window->Cmd_DoReport_Click(); }},
        {"Cmd_Generate", -1, [&] { window->Cmd_Generate_Click(); }},
        {"Cmd_AdjustDate", -1, [&] { window->Cmd_AdjustDate_Click(); }},
        {"cmd_Load", 0, [&] { window->cmd_Load_Click(0); }},
        {"cmd_DoLocation", 1, [&] { window->cmd_DoLocation_Click(1); }},
    };
    const std::string before = store->ConfigurationText();
    const std::string file = store->ForecastsFilename();
    // Messages from opening the window are dropped, so that whatever is found afterwards was
    // raised during the run.
    program.Messages().shown.clear();
    std::vector<std::string> enabled;
    view.pump = [&] {
        if (stepped.fetched != 1) return;
        for (const Command& c : commands) {
            // The state is read before the press, because a handler may change which controls are
            // enabled.
            if (view.IsEnabled(c.name, c.index)) enabled.push_back(c.name);
            c.press();
        }
    };
    window->cmd_DownLoad_Click(1);
    // All three files arrive, so none of the presses was taken for a cancel.
    EXPECT_EQ(stepped.fetched, 3);
    EXPECT_TRUE(enabled.empty()) << enabled.front();
    EXPECT_EQ(store->ConfigurationText(), before);
    EXPECT_EQ(store->ForecastsFilename(), file);
    EXPECT_TRUE(store->ReportFilename().empty());
    EXPECT_TRUE(store->GenerateRainfallFilename().empty());
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
    EXPECT_TRUE(dialogs.shown.empty());
    // The commands must come back once the run is over, otherwise the window would stay locked.
    EXPECT_TRUE(view.IsEnabled("Cmd_GetConfigureFile"));
    EXPECT_TRUE(view.IsEnabled("cmd_Load", 0));
}

TEST_F(ForecastWindowTest, ABadScenarioIDEndsTheSaveAfterTheLocationFields) {
    Open();
    view.TextOf("Txt_LocationName").text = "North Paddock";
    view.TextOf("Txt_Latitude").text = "abc";
    view.TextOf("Txt_ScenarioID").text = "x1";
    // The factor is valid but comes after the scenario ID in the save, so it is not reached and
    // the stored "1" remains.
    view.TextOf("Txt_Factor").text = "2.5";
    window->SaveRecord();
    EXPECT_TRUE(program.Shown("FRain:SaveRecord"));
    EXPECT_EQ(store->LocationName(1), "North Paddock");
    // A latitude that is no number does not stop the save; it is stored as "0". The bad scenario
    // ID is what ends it.
    EXPECT_EQ(store->Latitude(1), "0");
    store->SetUseLocation(1);
    EXPECT_EQ(store->Factor(1), "1");
    // rfind with position 0 tests only the start of the text: the status must not begin with
    // "saved..." after a save that broke off.
    EXPECT_EQ(window->LastStatus().rfind("saved...", 0), std::string::npos);
}

// A scenario ID or a count of header lines that is no whole number ends the
// save with the report, as a text does, and is not kept as 35 for "3,5" or
// 4 for "4.5".
TEST_F(ForecastWindowTest, AScenarioIDOrHeaderCountThatIsNoWholeNumberIsNotKept) {
    struct Case {
        const char* box;
        const char* typed;
        int stored;
    };
    const Case cases[] = {{"Txt_ScenarioID", "3,5", 1}, {"Txt_ScenarioID", "4.5", 1}, {"Txt_ScenarioID", "", 1},
                          {"Txt_ScenarioID", " 7 ", 7}, {"Txt_Headers", "1,5", 0},    {"Txt_Headers", "1.5", 0},
                          {"Txt_Headers", "2", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " typed \"" + c.typed + "\"");
        // Open replaces the store before it replaces the window, and the window holds a plain
        // pointer to the store. Destroying the window first keeps it from outliving what it points
        // to.
        window.reset();
        Open();
        program.Messages().shown.clear();
        view.TextOf(c.box).text = c.typed;
        window->SaveRecord();
        store->SetUseLocation(1);
        const bool id = std::string(c.box) == "Txt_ScenarioID";
        // Before the edit the scenario ID is 1 and the header count 0. A case that expects that
        // same value is a refusal, so the next line expects the message in those cases and no
        // message for " 7 " and "2".
        EXPECT_EQ(id ? store->ScenarioID(1, 1) : store->Headers(1), c.stored);
        EXPECT_EQ(program.Shown("must be a whole number"), c.stored == (id ? 1 : 0));
    }
}

TEST_F(ForecastWindowTest, AfterTheLastLocationIsDeletedNoScenarioStaysEditable) {
    ScenarioLine rain;
    Open("LOCATION,1,3,Only,-35,147\r\n" + rain.Text(1));
    // Command 2 deletes the selected location and asks first; this is the answer it gets.
    program.Messages().answers = {vbYes};
    window->cmd_DoLocation_Click(2);
    EXPECT_EQ(store->LocationCount(), 0);
    EXPECT_EQ(view.ListOf("Lst_Scenarios").ListCount(), 0);
    // Position 0 means that no record is loaded, as locations and scenarios are counted from 1.
    EXPECT_EQ(window->fi_LoadedLocation, 0);
    EXPECT_EQ(window->fi_LoadedScenario, 0);
    EXPECT_FALSE(view.IsEnabled("Chk_Active"));
    EXPECT_FALSE(view.IsEnabled("Txt_LocationName"));
    // With nothing loaded the boxes belong to no record, so saving them must neither create a
    // location nor write to the deleted one.
    view.TextOf("Txt_LocationName").text = "ghost";
    window->SaveRecord();
    EXPECT_EQ(store->LocationCount(), 0);
}

TEST_F(ForecastWindowTest, DeleteWithNoLocationSelectedRemovesNothing) {
    Open();
    // With no selection there is nothing to confirm, so the command has to return before its
    // question. No answer is prepared for it.
    view.ListOf("Lst_Locations").SetListIndex(-1);
    program.Messages().shown.clear();
    window->cmd_DoLocation_Click(2);
    EXPECT_EQ(store->LocationCount(), 2);
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(ForecastWindowTest, LocationCommandsKeepTheListInTheConfigurationsOrder) {
    Open();
    window->cmd_DoLocation_Click(5);  // copy North after it
    EXPECT_EQ(store->LocationName(2), "North(copy)");
    EXPECT_EQ(view.ListOf("Lst_Locations").List(1), "North(copy)");
    EXPECT_EQ(view.ListOf("Lst_Locations").ListIndex(), 1);
    window->cmd_DoLocation_Click(4);  // and down below South
    EXPECT_EQ(store->LocationName(3), "North(copy)");
    EXPECT_EQ(view.ListOf("Lst_Locations").List(2), "North(copy)");
    // IDs 3 and 4 are taken by North and South, so the copy received 5. Finding 5 in the third row
    // shows that the ID moved along with the name.
    EXPECT_EQ(view.ListOf("Lst_Locations").ItemData(2), 5);
    // The loaded position follows the moved record from 2 to 3; had it stayed at 2, the next save
    // would have written the copy's fields over South.
    EXPECT_EQ(window->fi_LoadedLocation, 3);
    EXPECT_EQ(view.tab, TabLocations);
}

TEST_F(ForecastWindowTest, PickingAScenarioOnTheLocationTabShowsTheScenarioTab) {
    Open();
    // Only the location tab gives way to the scenario tab. On the values tab the user stays where
    // he is, and the scenario's data is shown there.
    for (const auto& [from, to] : {std::pair{TabLocations, TabScenarios}, std::pair{TabValues, TabValues}}) {
        view.tab = from;
        view.ListOf("Lst_Scenarios").SetListIndex(1);
        window->Lst_Scenarios_Click();
        EXPECT_EQ(view.tab, to);
        EXPECT_EQ(view.ListOf("Cmb_File").text, "north_et.csv");
    }
}

// A comma typed for the decimal point keeps the figure's decimals, in a
// language writing a point and in one writing a comma; a save repeated on
// the same boxes changes nothing more.
TEST_F(ForecastWindowTest, ACommaTypedForTheDecimalPointKeepsTheDecimals) {
    struct Case {
        char decimal;
        char thousands;
    };
    Open();
    // The profile is kept to be put back at the end of each round, because SetLocale changes it
    // for the whole program and would affect later tests.
    const LocaleProfile english = Locale();
    // In the first case the comma is also the thousands sign. Read as grouping, "-37,5" would turn
    // into -375 and "1,5" into 15.
    for (const Case c : {Case{'.', ','}, Case{',', '.'}}) {
        LocaleProfile profile = english;
        profile.decimal = c.decimal;
        profile.thousands = c.thousands;
        SetLocale(profile);
        // Reset so that the second round cannot pass on the latitude stored by the first.
        store->SetLatitude(1, "0");
        view.TextOf("Txt_Latitude").text = "-37,5";
        view.TextOf("Txt_Longitude").text = "144,25";
        view.TextOf("Txt_Factor").text = "1,5";
        window->SaveRecord();
        SCOPED_TRACE(std::string("decimal ") + c.decimal);
        // The stored text has a point in both cases, so the configuration does not depend on the
        // language it was typed in.
        EXPECT_EQ(store->Latitude(1), "-37.5");
        EXPECT_EQ(store->Longitude(1), "144.25");
        store->SetUseLocation(1);
        EXPECT_EQ(store->Factor(1), "1.5");
        const std::string saved = store->ConfigurationText();
        window->SaveRecord();
        EXPECT_EQ(store->ConfigurationText(), saved);
        SetLocale(english);
    }
}

// North is ID 3 and South 4: an ID that is no whole number is refused and
// shown as stored, not read as 4 (South's) or as 0; a whole one is kept.
TEST_F(ForecastWindowTest, ALocationIDThatIsNoWholeNumberIsRefused) {
    struct Case {
        const char* typed;
        const char* stored;
    };
    // 12345678901 consists of digits only but is larger than a 32-bit number can hold
    // (2147483647), so it is refused like a text. The spaces around 7 are ignored.
    const Case cases[] = {{"4,5", "3"}, {"4.5", "3"}, {"", "3"}, {"abc", "3"}, {"12345678901", "3"}, {" 7 ", "7"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        // The window lets go of the last case's store before it goes.
        window.reset();
        Open();
        program.Messages().shown.clear();
        view.TextOf("Txt_LocationID").text = c.typed;
        window->Txt_LocationID_LostFocus();
        EXPECT_EQ(store->LocationID(1), c.stored);
        const bool refused = std::string(c.stored) == "3";
        EXPECT_EQ(program.Shown("must be a whole number"), refused);
        // A refused entry is replaced by the stored ID, whereas an accepted one stays in the box
        // just as typed, spaces included.
        EXPECT_EQ(view.TextOf("Txt_LocationID").text, refused ? "3" : " 7 ");
        // Another box's save afterwards keeps what is stored.
        view.TextOf("Txt_LocationID").text = c.typed;
        window->SaveRecord();
        EXPECT_EQ(store->LocationID(1), c.stored);
    }
}

// South given North's ID 3: the list keeps South, whose record is shown, as
// the chosen location, so a scenario command goes to South's scenarios, not
// to the first location with that ID.
TEST_F(ForecastWindowTest, ALocationGivenAnotherOnesIDStaysTheOneCommandsWorkOn) {
    Open();
    FakeListControl& locations = view.ListOf("Lst_Locations");
    locations.SetListIndex(1);
    window->Lst_Locations_Click();
    // Duplicate IDs are accepted, so from here on the ID alone no longer tells the two locations
    // apart and the window has to go by position.
    view.TextOf("Txt_LocationID").text = "3";
    window->Txt_LocationID_LostFocus();
    EXPECT_EQ(locations.ListIndex(), 1);
    EXPECT_EQ(store->LocationID(2), "3");
    program.Messages().answers = {vbYes};
    window->cmd_DoScenario_Click(2);
    // The table counts locations from 1. North at 1 keeps its two scenarios and South at 2 loses
    // its only one; a lookup by ID 3 would have removed one of North's.
    EXPECT_EQ(store->LocationTable()[1].ScenarioCount(), 2);
    EXPECT_EQ(store->LocationTable()[2].ScenarioCount(), 0);
}

TEST_F(ForecastWindowTest, LeavingACoordinateUnchangedRunsNoStatusCheck) {
    Open();
    // Taken after opening, so that only the runs caused by leaving the box are counted.
    const int runs = window->StatusRuns();
    // Entering the box remembers its text and leaving it compares. The call has to come before the
    // text is changed, or the edit would look like no change.
    window->Coordinate_GotFocus();
    window->Txt_Latitude_LostFocus();
    EXPECT_EQ(window->StatusRuns(), runs);
    window->Coordinate_GotFocus();
    view.TextOf("Txt_Latitude").text = "-35.6";
    window->Txt_Latitude_LostFocus();
    EXPECT_EQ(window->StatusRuns(), runs + 1);
    EXPECT_EQ(store->Latitude(1), "-35.6");
}

TEST_F(ForecastWindowTest, ChoosingAnotherConfigurationFileAsksToSaveAndShowsAllItsLists) {
    Open();
    // This edit leaves the configuration with unsaved changes, which is what brings up the "Save"
    // question when another file is chosen.
    view.TextOf("Txt_LocationName").text = "Edited";
    window->SaveRecord();
    program.WriteFile("Shared/forecast2.txt",
                      "TYPE,11,Wind,m/s,0.0,42,GGGGGGGGGGGG\r\nLOCATION,1,9,Hilltop,-34,148\r\n");
    ScriptedDialogs dialogs;
    DialogAnswer chosen;
    chosen.fileName = SharedFullPath("forecast2.txt");
    dialogs.answers.push_back(chosen);
    // With No the edit is given up and the chosen file is loaded all the same.
    program.Messages().answers = {vbNo};
    window->Cmd_GetConfigureFile_Click();
    EXPECT_TRUE(program.Shown("Save "));
    EXPECT_EQ(view.ListOf("Lst_Locations").List(0), "Hilltop");
    FakeListControl& types = view.ListOf("Lst_ScenarioTypes");
    bool wind = false;
    // The whole list is searched, since the place of a type added by the file among the others is
    // of no concern here.
    for (int i = 0; i < types.ListCount(); ++i) wind = wind || types.List(i) == "Wind";
    EXPECT_TRUE(wind);
    EXPECT_TRUE(view.TextOf("Lbl_ForecastsFilename", 0).text.ends_with("forecast2.txt"));
}

TEST_F(ForecastWindowTest, AMissingConfigurationFileLeavesTheOneInUse) {
    Open();
    ScriptedDialogs dialogs;
    DialogAnswer chosen;
    chosen.fileName = SharedFullPath("forecast_missing.txt");
    dialogs.answers.push_back(chosen);
    window->Cmd_GetConfigureFile_Click();
    // The message names the file that could not be found; store, list and file name label must
    // then still agree on the old configuration.
    EXPECT_TRUE(program.Shown("forecast_missing.txt"));
    EXPECT_EQ(store->LocationName(1), "North");
    EXPECT_EQ(view.ListOf("Lst_Locations").List(0), "North");
    EXPECT_EQ(view.TextOf("Lbl_ForecastsFilename", 0).text, store->ForecastsFilename());
}

// The help stands beside a plain total, a row higher beside a wide one, and
// three rows tall above either for an explanation.
TEST(PeriodTotalPlaceTest, TheHelpMakesRoomForAWideTotalAndGrowsUpwardsForAnExplanation) {
    struct Case {
        bool wide;
        bool explained;
        int width, top, height;
    };
    // One row is 255 high, so an explanation takes 3 x 255 = 765. Tops are measured upwards as
    // negative numbers: an explained plain total starts at -765, and a wide total lifts the help
    // by one more row, giving -765 - 255 = -1020.
    const Case cases[] = {
        {false, false, 1100, 0, 255},
        {true, false, 2500, -255, 255},
        {false, true, 1100, -765, 765},
        {true, true, 2500, -1020, 765},
    };
    for (const Case& c : cases) {
        const PeriodTotalPlace place = PlacePeriodTotal(c.wide, c.explained);
        EXPECT_EQ(place.amountWidth, c.width) << c.wide << c.explained;
        EXPECT_EQ(place.helpTop, c.top) << c.wide << c.explained;
        EXPECT_EQ(place.helpHeight, c.height) << c.wide << c.explained;
    }
}

TEST_F(ForecastWindowTest, GenerateRefusesRainOrEtThatIsNoNumber) {
    Open();
    // One bad figure is enough: the ET of 3.5 is a number, yet nothing is generated, as the empty
    // file name shows.
    view.TextOf("Txt_GenerateRain").text = "nine";
    view.TextOf("txt_GenerateET").text = "3.5";
    window->Cmd_Generate_Click();
    EXPECT_TRUE(program.Shown("Rain and Et must be numbers"));
    EXPECT_TRUE(store->GenerateRainfallFilename().empty());
}

TEST_F(ForecastWindowTest, TheReportUsesTheExpandedDelimiter) {
    Open();
    // The list holds the placeholder "{TAB}", and the report's first line must contain real tab
    // characters in its place.
    view.ListOf("Cmb_Delimiter").text = "{TAB}";
    window->Cmd_DoReport_Click();
    const std::string report = ReadFile(SharedFullPath(store->ReportFilename()));
    EXPECT_EQ(report.rfind("  Type\tUsed\tFile:ValueCol", 0), 0u) << report.substr(0, 60);
    EXPECT_TRUE(program.Shown("Report in: "));
    // The edit button becomes available once there is a report to open.
    EXPECT_TRUE(view.IsEnabled("Cmd_EditReport"));
}

TEST_F(ForecastWindowTest, TheReportNoteAndTheGenerateRefusalReadTheLanguageFile) {
    // The language file is written before Open so that its texts are there when the window asks
    // for them. The text follows the second ~ in these rows.
    program.WriteFile("ENG.LNG", "header~\r\n36196~0~Rapport dans\r\n36197~0~Pluie et ET en nombres.\r\n");
    Open();
    view.TextOf("Txt_GenerateRain").text = "nine";
    program.Messages().shown.clear();
    window->Cmd_Generate_Click();
    // The count is asserted first because the next line reads element 0, which must exist.
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "Pluie et ET en nombres.");
    program.Messages().shown.clear();
    window->Cmd_DoReport_Click();
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    // The language text has no blank at its end; the window puts one between it and the file name.
    EXPECT_EQ(program.Messages().shown[0].text, "Rapport dans " + store->ReportFilename());
}

// The save's status, the refused location ID and the season start question
// are in the words of the language file.
TEST_F(ForecastWindowTest, TheSaveStatusAndTheQuestionsReadTheLanguageFile) {
    program.WriteFile("ENG.LNG",
                      "header~\r\n36118~3~save~Changer le debut de saison\r\n36211~0~Modifier :\r\n"
                      "36212~0~enregistre...\r\n36213~0~L'ID d'un lieu est un nombre entier :\r\n");
    Open();
    window->SaveRecord();
    // Only the beginning is compared, as the status may continue after the translated words.
    EXPECT_EQ(window->LastStatus().rfind("enregistre...", 0), 0u) << window->LastStatus();
    program.Messages().shown.clear();
    view.TextOf("Txt_LocationID").text = "4,5";
    window->Txt_LocationID_LostFocus();
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    // The refused text is quoted after the translated sentence, exactly as it was typed.
    EXPECT_EQ(program.Messages().shown[0].text, "L'ID d'un lieu est un nombre entier : \"4,5\"");
    program.Messages().shown.clear();
    program.Messages().answers = {vbNo};
    window->Cmd_SaveGSeasonStart_Click();
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    // The question is put together from two rows: 36211 gives "Modifier :" and 36118 the caption,
    // followed by the question mark.
    EXPECT_EQ(program.Messages().shown[0].text, "Modifier : Changer le debut de saison ?");
}

TEST_F(ForecastWindowTest, NewTypesAndUsesAreSelectedAndTheFirstOnesCannotBeDeleted) {
    Open();
    window->cmd_DoType_Click(1);
    FakeListControl& types = view.ListOf("Lst_ScenarioTypes");
    // A new type is appended, so the selected position has to be the last one.
    EXPECT_EQ(types.ListIndex(), types.ListCount() - 1);
    EXPECT_EQ(view.TextOf("Txt_ScenarioType", 0).text, "new type");
    EXPECT_TRUE(view.IsEnabled("cmd_DoType", 2));
    types.SetListIndex(1);
    // Called by hand so that the buttons are worked out again for the newly selected row.
    window->ControlsEnable();
    EXPECT_FALSE(view.IsEnabled("cmd_DoType", 2));
    window->cmd_DoUsed_Click(1);
    EXPECT_EQ(view.TextOf("Txt_Used", 0).text, "new Used");
}

TEST_F(ForecastWindowTest, CloseIsRefusedWhileDownloadingAndSavesAfterAsking) {
    Open();
    run.downloading = true;
    EXPECT_FALSE(window->QueryUnload());
    // The refused close also asks the running download to stop, so a later attempt can succeed.
    EXPECT_TRUE(run.cancel);
    run.downloading = false;
    view.TextOf("Txt_LocationName").text = "Kept";
    window->SaveRecord();
    program.Messages().answers = {vbYes};
    window->cmd_Close_Click();
    EXPECT_TRUE(view.hidden);
    // After closing, the loaded location is -1, which differs from the 0 of an open window without
    // locations.
    EXPECT_EQ(window->fi_LoadedLocation, -1);
    EXPECT_NE(ReadFile(ConfigPath()).find("Kept"), std::string::npos);
}

// A second save of the same boxes asks nothing and leaves the file as the
// first one wrote it; Close after it writes nothing either.
TEST_F(ForecastWindowTest, SavingTwiceWritesTheFileOnce) {
    Open();
    view.TextOf("Txt_LocationName").text = "Kept";
    // Leaving the box is what passes the typed name to the store and marks the configuration as
    // changed.
    window->Txt_LocationName_LostFocus();
    program.Messages().answers = {vbYes};
    window->Cmd_Save_Click();
    const std::string once = ReadFile(ConfigPath());
    ASSERT_NE(once.find("Kept"), std::string::npos);
    EXPECT_FALSE(view.IsEnabled("Cmd_Save"));
    program.Messages().shown.clear();
    // With the file gone, any further write would bring it back. That shows even a write of
    // identical content, which comparing the text would miss.
    std::filesystem::remove(ConfigPath());
    window->Cmd_Save_Click();
    window->cmd_Close_Click();
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
    EXPECT_FALSE(std::filesystem::exists(ConfigPath()));
}

// The date controls follow the method shown; its date is the scenario's own
// only when the scenario uses that method.
TEST_F(ForecastWindowTest, TheDownloadFromDateFollowsTheMethodShown) {
    ScenarioLine irrimax;
    irrimax.method = 2;
    Open("LOCATION,1,3,North,-35,147\r\n" + irrimax.Text(1));
    // The setting is kept by the method's index and not by its ID, hence the lookup. The value 2
    // is the data of "Season Start" in the fake's list, the choice that shows the date in an
    // editable box.
    run.fromDate[store->FindMethodIndex(2)] = 2;
    struct Case {
        std::int32_t method;
        const char* date;
        bool seasonStartBox;
    };
    // The scenario uses method 2, so its own date appears, the fake's 45000 written as 15 Mar
    // 2023. Method 7 is merely looked at: its date stays empty, the label takes the place of the
    // box and the list is off.
    const Case cases[] = {{2, "15 Mar 2023", true}, {7, "", false}};
    for (const Case& c : cases) {
        // Selects the row by the method number stored with it, so the case does not depend on the
        // order of the list.
        SetValue2(view.ListOf("Lst_Methods"), c.method);
        window->Lst_Methods_Click();
        EXPECT_EQ(view.TextOf(c.seasonStartBox ? "txt_DownloadFromDate" : "Lbl_DownloadFromDate").text, c.date);
        EXPECT_EQ(view.IsVisible("txt_DownloadFromDate"), c.seasonStartBox);
        EXPECT_EQ(view.IsVisible("Lbl_DownloadFromDate"), !c.seasonStartBox);
        EXPECT_EQ(view.IsEnabled("Cmb_DownloadFromDate"), c.method == 2);
    }
}

// An empty set-up (a first start) has no scenario to check: the window opens
// without asking for one at position 0.
TEST_F(ForecastWindowTest, AnEmptySetUpAsksNothingOfTheDownloads) {
    Open("");
    // An empty record of requests passes as well; what is ruled out is a request with position 0,
    // since locations and scenarios count from 1.
    for (const auto& [location, scenario] : run.asked) {
        EXPECT_GE(location, 1);
        EXPECT_GE(scenario, 1);
    }
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
}

TEST_F(ForecastWindowTest, AChosenScenarioIsChecked) {
    Open();
    // Calling back on an empty vector is undefined, so the test has to stop here if nothing was
    // asked.
    ASSERT_FALSE(run.asked.empty());
    EXPECT_EQ(run.asked.back(), std::make_pair(1, 1));
}

}  // namespace
}  // namespace terva::test
