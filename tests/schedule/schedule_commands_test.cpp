// The schedule's menus and its output run over a scripted output dialog,
// printer and outbox.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <tuple>

#include "layouts/layout_editor.h"
#include "layouts/screens.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/units/units.h"
#include "schedule/outbox.h"
#include "schedule/schedule_commands.h"
#include "schedule_fixture.h"
#include "seasons/seasons.h"
#include "support/fake_controls.h"

namespace terva::test {
namespace {

class ScriptedCommands : public IScheduleCommands {
public:
    ScheduleOutputChoice AskOutput(std::int32_t season, std::int32_t farm, int destination) override {
        asked.push_back(destination);
        return answer;
    }
    void PrintReport(int style, int destination) override {
        if (failPrint) throw std::runtime_error("no printer");
        printed.push_back({style, destination, orientation});
    }
    int WebReport(int style, const std::string& growers) override {
        web.push_back(style);
        return queuedPerStyle;
    }
    int PrinterOrientation() override { return orientation; }
    void SetPrinterOrientation(int o) override { orientation = o; }
    void PrintSetup() override { ++printSetups; }
    void ShowLayoutEditor(const std::string& layout, std::int32_t column) override {
        layouts.push_back(layout);
        if (editor) editor();
    }
    void ShowComments() override {
        ++comments;
        if (whileOpen) whileOpen();
    }
    void ShowSiteDelivery(std::int32_t where, std::int32_t site) override {
        delivery.push_back({where, site});
        if (whileOpen) whileOpen();
    }

    struct Printed {
        int style, destination, orientation;
    };
    ScheduleOutputChoice answer;
    bool failPrint = false;
    int queuedPerStyle = 0;
    int orientation = 1;
    std::vector<int> asked;
    std::vector<Printed> printed;
    std::vector<int> web;
    int printSetups = 0, comments = 0;
    std::vector<std::string> layouts;
    // What the user does in the layout editor.
    std::function<void()> editor;
    // What the comments or the delivery window does before it closes.
    std::function<void()> whileOpen;
    std::vector<std::pair<std::int32_t, std::int32_t>> delivery;
};

class CountingOutbox : public IOutbox {
public:
    void SetWebDataRoot(std::string_view) override {}
    void SetLocalDataRoot(std::string_view) override {}
    void SetLocalCSSFile(std::string_view) override {}
    void AddFile(std::string_view) override {}
    void AddEmail(long, long, std::string_view, std::string_view) override {}
    void AddSMS(long, long, std::string_view) override {}
    int FileCount() const override { return files; }
    void DoSendFiles() override { ++sends; }
    void ShowModal() override { ++shown; }
    void SetUserCancel(bool) override {}
    int files = 0, sends = 0, shown = 0;
};

class ScheduleCommandsTest : public ScheduleWindowTest {
protected:
    void TearDown() override {
        Outbox() = nullptr;
        ScheduleWindowTest::TearDown();
    }
    ScheduleWindowLogic& Ready() {
        ScheduleWindowLogic& w = Load();
        w.SetCommands(&commands);
        return w;
    }
    std::size_t DrawCalls() {
        std::size_t n = 0;
        for (auto& pane : view.panes) n += pane->Calls().size();
        return n;
    }
    ScriptedCommands commands;
};

// The screen layout renamed in the layout editor, from the window's
// command or the options' "edit", also into a file of its own: the schedule
// goes on showing it by its new name and the options store that name. A
// layout only added there renames nothing. Moved to another file, the
// layout was lost.
TEST_F(ScheduleCommandsTest, ALayoutRenamedInTheEditorIsFollowedByItsNewName) {
    ScheduleWindowLogic& w = Ready();
    options->editLayout = [this](const std::string& name) { commands.ShowLayoutEditor(name, -1); };
    const std::size_t shown = program.Messages().shown.size();
    struct Case {
        const char* what;
        bool fromOptions;
        std::function<void()> edit;
        const char* before;
        const char* after;
    } cases[] = {
        {"renamed from the window", false, [] { Screens().SetLayoutName("Plan A"); }, "Scheduling", "Plan A"},
        {"renamed from the options", true, [] { Screens().SetLayoutName("Plan B"); }, "Plan A", "Plan B"},
        {"renamed into a file of its own", false,
         [this] {
             Screens().SetLayoutName("Plan C");
             Screens().SetFilename(program.Home() + "Reports/plan.spt");
         },
         "Plan B", "Plan C"},
        {"another layout added", false, [] { Screens().AddLayout("Extra"); }, "Plan C", "Plan C"},
    };
    for (const Case& c : cases) {
        commands.layouts.clear();
        commands.editor = c.edit;
        if (c.fromOptions) {
            options->EditLayout(0);
        } else {
            w.EditSPTFile(0, 0);
        }
        EXPECT_EQ(commands.layouts, std::vector<std::string>{c.before}) << c.what;
        EXPECT_EQ(options->LayoutName(0), c.after) << c.what;
        EXPECT_EQ(GetSharedSetting("Schedule", "ScreenLayoutName", Variant("")), c.after) << c.what;
        EXPECT_EQ(w.LoadedLayoutName(), c.after) << c.what;
        EXPECT_NE(std::find(options->layoutNames.begin(), options->layoutNames.end(), c.after),
                  options->layoutNames.end())
            << c.what;
    }
    ASSERT_EQ(program.Messages().shown.size(), shown) << program.Messages().shown.back().text;
}

// The screen layout deleted in the editor: the printer layout that moves
// into its place is not taken for it renamed, so the schedule goes on
// asking for the screen layout by its name.
TEST_F(ScheduleCommandsTest, ALayoutDeletedInTheEditorIsNotTakenForARename) {
    ScheduleWindowLogic& w = Ready();
    ASSERT_EQ(options->LayoutName(1), "SchedulingPrinter");
    commands.editor = [] { ASSERT_TRUE(Screens().DeleteLayout("Scheduling")); };
    w.EditSPTFile(0, 0);
    EXPECT_EQ(options->LayoutName(0), "Scheduling");
    EXPECT_EQ(options->LayoutName(1), "SchedulingPrinter");
    EXPECT_EQ(GetSharedSetting("Schedule", "ScreenLayoutName", Variant("Scheduling")), "Scheduling");
}

// A rename the user refuses to save on closing the layout editor is not
// kept: the schedule, its options and the stored setting go on naming the
// layout as its file does, so the next start finds it.
TEST_F(ScheduleCommandsTest, ARenameRefusedOnClosingTheEditorKeepsTheNameTheFileHolds) {
    ScheduleWindowLogic& w = Ready();
    options->editLayout = [this](const std::string& name) { commands.ShowLayoutEditor(name, -1); };
    test::FakeListControl layouts, items, fixed{ListKind::ComboBox};
    LayoutEditorLogic editor{Screens(), layouts, items, fixed};
    const std::size_t shown = program.Messages().shown.size();
    for (const bool fromOptions : {false, true}) {
        commands.editor = [&] {
            editor.SetCurrent("Scheduling", -1);
            editor.LoadAll();
            editor.TextChanged(4, "Plan A");
            program.Messages().answers = {vbNo};
            editor.Command(0);
        };
        if (fromOptions) {
            options->EditLayout(0);
        } else {
            w.EditSPTFile(0, 0);
        }
        EXPECT_EQ(options->LayoutName(0), "Scheduling") << fromOptions;
        EXPECT_EQ(w.LoadedLayoutName(), "Scheduling") << fromOptions;
        EXPECT_EQ(std::find(options->layoutNames.begin(), options->layoutNames.end(), "Plan A"),
                  options->layoutNames.end())
            << fromOptions;
        EXPECT_FALSE(Screens().Dirty()) << fromOptions;
    }
    // As a start again reads them: the layouts from their files, the options
    // from the settings.
    Screens().ReLoadReports();
    ScheduleOptionsLogic restarted{optionsView};
    restarted.Load();
    EXPECT_EQ(restarted.LayoutName(0), "Scheduling");
    EXPECT_TRUE(Screens().Initialise(restarted.LayoutName(0)));
    // Only the two closing questions: no layout went missing.
    ASSERT_EQ(program.Messages().shown.size(), shown + 2) << program.Messages().shown.back().text;
}

TEST_F(ScheduleCommandsTest, ACancelledOutputDrawsAndAsksNothing) {
    ScheduleWindowLogic& w = Ready();
    commands.orientation = 2;
    commands.answer.destination = -1;
    const std::size_t shown = program.Messages().shown.size();
    w.DoOutput(kOutputPrinter);
    EXPECT_EQ(commands.asked, std::vector<int>{kOutputPrinter});
    EXPECT_TRUE(commands.printed.empty());
    EXPECT_EQ(commands.orientation, 2);
    EXPECT_EQ(program.Messages().shown.size(), shown);
    EXPECT_EQ(w.Canvas().fi_Destination, kOutputScreen);
}

TEST_F(ScheduleCommandsTest, AllStylesPreviewedInTurnAndTheOrientationGivenBack) {
    ScheduleWindowLogic& w = Ready();
    commands.answer = {4, kOutputPreview, "", 2};
    w.DoOutput(kOutputPreview);
    ASSERT_EQ(commands.printed.size(), 3u);
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(commands.printed[static_cast<std::size_t>(s)].style, s);
        EXPECT_EQ(commands.printed[static_cast<std::size_t>(s)].destination, kOutputPreview);
        EXPECT_EQ(commands.printed[static_cast<std::size_t>(s)].orientation, 2);
    }
    EXPECT_EQ(commands.orientation, 1);
    EXPECT_EQ(w.Canvas().fi_Destination, kOutputScreen);
}

TEST_F(ScheduleCommandsTest, AllStylesToThePrinterAreRefusedOnce) {
    ScheduleWindowLogic& w = Ready();
    commands.answer = {4, kOutputPrinter, "", 1};
    w.DoOutput(kOutputPrinter);
    EXPECT_EQ(commands.printed.size(), 1u);
}

TEST_F(ScheduleCommandsTest, AFailedReportGivesTheScreenAndPrinterBack) {
    ScheduleWindowLogic& w = Ready();
    commands.answer = {0, kOutputPrinter, "", 2};
    commands.failPrint = true;
    program.Messages().answers = {vbCancel};
    w.DoOutput(kOutputPrinter);
    EXPECT_EQ(commands.orientation, 1);
    EXPECT_EQ(w.Canvas().fi_Destination, kOutputScreen);
    // The window draws again.
    for (auto& pane : view.panes) pane->ClearLog();
    w.RefreshAll();
    EXPECT_GT(DrawCalls(), 0u);
}

TEST_F(ScheduleCommandsTest, WebOutputAsksOnlyWhenFilesWaitAndNoLeavesThemQueued) {
    ScheduleWindowLogic& w = Ready();
    CountingOutbox outbox;
    Outbox() = &outbox;
    commands.answer = {1, kOutputWeb, "3,4", 1};
    std::size_t shown = program.Messages().shown.size();
    w.DoOutput(kOutputPreview);
    EXPECT_EQ(commands.web, std::vector<int>{1});
    EXPECT_EQ(program.Messages().shown.size(), shown);

    // A Yes sends every file waiting, earlier runs' too: the question counts them all.
    outbox.files = 5;
    commands.queuedPerStyle = 3;
    program.Messages().answers = {vbNo};
    w.DoOutput(kOutputPreview);
    EXPECT_EQ(MessagesHolding("Send 5 files now ?"), 1);
    EXPECT_EQ(outbox.sends, 0);
    EXPECT_EQ(outbox.shown, 0);

    program.Messages().answers = {vbYes};
    w.DoOutput(kOutputPreview);
    EXPECT_EQ(outbox.sends, 1);
    EXPECT_EQ(outbox.shown, 1);
    EXPECT_EQ(w.BackFromOtherForm(), kBackInternet);
}

// The web output's question is in the language file's words, around the count.
TEST_F(ScheduleCommandsTest, TheSendQuestionReadsTheLanguageFile) {
    program.WriteFile("ENG.LNG", "header~\r\n12037~0~Envoyer\r\n12038~0~fichiers maintenant\r\n");
    ReLoadLanguage({});
    ScheduleWindowLogic& w = Ready();
    CountingOutbox outbox;
    Outbox() = &outbox;
    commands.answer = {1, kOutputWeb, "3,4", 1};
    outbox.files = 5;
    commands.queuedPerStyle = 3;
    program.Messages().answers = {vbNo};
    w.DoOutput(kOutputPreview);
    EXPECT_EQ(MessagesHolding("Envoyer 5 fichiers maintenant ?"), 1);
}

TEST_F(ScheduleCommandsTest, AllStylesAskOnceAboutEveryFileOfTheRun) {
    ScheduleWindowLogic& w = Ready();
    CountingOutbox outbox;
    Outbox() = &outbox;
    commands.answer = {4, kOutputWeb, "3", 1};
    commands.queuedPerStyle = 2;
    outbox.files = 6;
    program.Messages().answers = {vbNo};
    w.DoOutput(kOutputPreview);
    EXPECT_EQ(commands.web, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(MessagesHolding("files now ?"), 1);
    EXPECT_EQ(MessagesHolding("Send 6 files now ?"), 1);
}

TEST_F(ScheduleCommandsTest, DailyWaterUseItemsTickAloneAndSetTheScale) {
    ScheduleWindowLogic& w = Ready();
    EXPECT_TRUE(w.MenuChecked(kMenuDWUHigh, 2));
    const double before = w.fd_DWUHigh;
    w.MenuClick(kMenuDWUHigh, 2);  // "10 mm/day"
    for (int i = 0; i < 5; ++i) EXPECT_EQ(w.MenuChecked(kMenuDWUHigh, i), i == 2) << i;
    EXPECT_DOUBLE_EQ(w.fd_DWUHigh, before);
    w.MenuClick(kMenuDWUHigh, 0);  // "14 mm/day"
    EXPECT_DOUBLE_EQ(w.fd_DWUHigh, 14);
    w.MenuClick(kMenuDWUPosition, 0);  // "50 %"
    EXPECT_DOUBLE_EQ(w.fd_DWUPosition, 50);
    EXPECT_TRUE(w.MenuChecked(kMenuDWUPosition, 0));
    EXPECT_FALSE(w.MenuChecked(kMenuDWUPosition, 2));
}

TEST_F(ScheduleCommandsTest, UnitItemsChangeTheProgramsUnitAndKeepItsPlaces) {
    ScheduleWindowLogic& w = Ready();
    struct Case {
        ScheduleMenu menu;
        int item, code;
        const char* label;
        double standard, shown;
    };
    const Case cases[] = {
        {kMenuIrrigationDepth, 1, 11, "ins", 50.8, 2},
        {kMenuIrrigationVolumeUnits, 1, 13, "Ml", 2500, 2.5},
        {kMenuIrrigationVolumeUnits, 6, 13, "Acre Feet", 1233.48183754752, 1},
        {kMenuEmitterUnits, 2, 16, "gal (US)", 3.785411784 * 4, 4},
        {kMenuIrrigationDepth, 0, 11, "mm", 25, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SetUnitDecimals(c.code, 2);
        w.MenuClick(c.menu, c.item);
        EXPECT_EQ(UnitLabel(c.code), c.label);
        EXPECT_EQ(UnitDecimals(c.code), 2);
        EXPECT_NEAR(c.standard / UnitFactor(c.code), c.shown, 1e-9);
    }
    // The choice is the program's: it is kept in the settings.
    EXPECT_EQ(GetLocalSetting("UNITS", "VOL", Variant("")).ToText().rfind("Acre Feet,2,1233.4818", 0), 0U);
    // An item beyond the table changes nothing.
    w.MenuClick(kMenuEmitterUnits, 7);
    EXPECT_EQ(UnitLabel(16), "gal (US)");
}

TEST_F(ScheduleCommandsTest, SetByHandItemsFlipTheSiteOptionsAndTheCellFollows) {
    ScheduleWindowLogic& w = Ready();
    ASSERT_TRUE(w.SetCurrentRecord(1));
    const long site = w.Record(1).SiteID;
    struct Case {
        int item, option, box;
    };
    for (const Case c : {Case{6, 52, 1}, Case{7, 51, 2}}) {
        EXPECT_FALSE(w.MenuChecked(kMenuSite, c.item));
        w.MenuClick(kMenuSite, c.item);
        ASSERT_TRUE(Seasons().Sites().FindRID(site, false));
        EXPECT_EQ(Seasons().Sites().SiteOption(c.option), 1) << c.option;
        EXPECT_TRUE(w.MenuChecked(kMenuSite, c.item));
        EXPECT_EQ(w.GetCellCheckBox(1, c.box), 1) << c.option;
        w.MenuClick(kMenuSite, c.item);
        ASSERT_TRUE(Seasons().Sites().FindRID(site, false));
        EXPECT_EQ(Seasons().Sites().SiteOption(c.option), 0) << c.option;
        EXPECT_EQ(w.GetCellCheckBox(1, c.box), 0) << c.option;
    }
}

// The set-by-hand items act on the row highlighted when another window has
// made another site of the listing current: they flipped that other site's
// option, out of sight, and ticked from it.
TEST_F(ScheduleCommandsTest, SetByHandItemsActOnTheHighlightedRowWhateverSiteIsCurrent) {
    ScheduleWindowLogic& w = Ready();
    ASSERT_GE(w.RecordCount(), 2);
    ASSERT_TRUE(w.SetCurrentRecord(1));
    const long shown = w.Record(1).SiteID, elsewhere = w.Record(2).SiteID;
    ASSERT_TRUE(Seasons().Sites().FindRidAndSynchronise(elsewhere, "SITES"));
    w.Activate();
    ASSERT_EQ(w.fi_CurrentRecord, 1);
    const auto option = [](long site, int number) {
        EXPECT_TRUE(Seasons().Sites().FindRID(site, false));
        return Seasons().Sites().SiteOption(number);
    };
    for (const auto& [item, number, box] : {std::tuple{6, 52, 1}, std::tuple{7, 51, 2}}) {
        EXPECT_FALSE(w.MenuChecked(kMenuSite, item));
        w.MenuClick(kMenuSite, item);
        EXPECT_TRUE(w.MenuChecked(kMenuSite, item)) << item;
        EXPECT_EQ(w.GetCellCheckBox(1, box), 1) << item;
        EXPECT_EQ(option(shown, number), 1) << item;
        EXPECT_EQ(option(elsewhere, number), 0) << item;
        ASSERT_TRUE(Seasons().Sites().FindRID(elsewhere, false));
    }
}

// A row drawn again on its own made its site the program's, telling no
// window: the readings window went on naming the site another window chose
// while the program's next save or post went to the schedule's row.
TEST_F(ScheduleCommandsTest, ARowDrawnAgainLeavesTheProgramOnTheSiteTheWindowsWereTold) {
    // A grower of three sites.
    ASSERT_TRUE(Seasons().Sites().FindRID(2, false));
    ScheduleWindowLogic& w = Ready();
    ASSERT_GE(w.RecordCount(), 3);
    long told = 0;
    ASSERT_TRUE(Seasons().Windows().Register("READINGS", [&told](const std::string&) {
        told = Seasons().Sites().CurrentRID();
        return true;
    }));
    const long third = w.Record(3).SiteID;
    struct Case {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"the comments moved to another site", [&] { w.MenuClick(kMenuSite, 1); }},
        {"an extra line ticked for editing", [&] { w.mnu_EditExtra_Click(0); }},
        {"set by hand flipped", [&] { w.MenuClick(kMenuSite, 6); }},
        {"the delivery window moved on", [&] { w.MenuClick(kMenuSite, 0); }},
        {"an amount typed",
         [&] {
             w.ConfigureDataEntry(1, w.fi_ScheduleAmtColumn);
             w.Txt_DataEntry_Change(w.fi_EntryBox, "12");
             w.Txt_DataEntry_LostFocus(w.fi_EntryBox);
         }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(w.SetCurrentRecord(1));
        ASSERT_TRUE(Seasons().Sites().FindRidAndSynchronise(w.Record(2).SiteID, "SITES"));
        w.Activate();
        const bool moves = std::string(c.what) == "the comments moved to another site";
        long openedOn = 0;
        commands.whileOpen = [&] {
            openedOn = Seasons().Sites().CurrentRID();
            if (moves) {
                ASSERT_TRUE(Seasons().Sites().FindRidAndSynchronise(third, "COMMENTS"));
            } else {
                // The delivery window steps through sites as it saves them.
                ASSERT_TRUE(Seasons().Sites().FindRID(third, false));
            }
        };
        c.act();
        EXPECT_EQ(w.CurrentRecord(), 1) << c.what;
        EXPECT_EQ(Seasons().Sites().CurrentRID(), told) << c.what;
        EXPECT_EQ(told, moves ? third : w.Record(2).SiteID) << c.what;
        // The comments open on the row highlighted, every window told.
        if (moves) {
            EXPECT_EQ(openedOn, w.Record(1).SiteID);
        }
    }
    commands.whileOpen = nullptr;
    Seasons().Windows().Unregister("READINGS");
}

TEST_F(ScheduleCommandsTest, ItemsWithoutAnActionChangeNothing) {
    ScheduleWindowLogic& w = Ready();
    ASSERT_TRUE(w.SetCurrentRecord(1));
    const std::string options = Seasons().Sites().ROptions();
    for (auto& pane : view.panes) pane->ClearLog();
    w.MenuClick(kMenuFile, 3);     // Page Setup
    w.MenuClick(kMenuNothing, 0);  // Confirm Dragging, Season File, Contents
    EXPECT_EQ(DrawCalls(), 0u);
    EXPECT_EQ(Seasons().Sites().ROptions(), options);
    EXPECT_TRUE(commands.printed.empty());
    EXPECT_EQ(commands.printSetups, 0);
    w.MenuClick(kMenuFile, 4);
    EXPECT_EQ(commands.printSetups, 1);
}

TEST_F(ScheduleCommandsTest, EditOpensTheDeliveryWindowAndTheNextActivationDoesNotSynchronise) {
    ScheduleWindowLogic& w = Ready();
    ASSERT_TRUE(w.SetCurrentRecord(2));
    w.MenuClick(kMenuSite, 0);
    ASSERT_EQ(commands.delivery.size(), 1u);
    EXPECT_EQ(commands.delivery[0].first, w.fl_WhereID);
    EXPECT_EQ(commands.delivery[0].second, w.Record(2).SiteID);
    EXPECT_EQ(w.BackFromOtherForm(), kBackSiteDelivery);
    // Another window moved the season's current site meanwhile: the return
    // keeps the schedule's row.
    ASSERT_TRUE(Seasons().Sites().FindRID(w.Record(1).SiteID, false));
    w.Activate();
    EXPECT_EQ(w.BackFromOtherForm(), kBackNone);
    EXPECT_EQ(w.CurrentRecord(), 2);

    // Listing every site (or a group), the window opens on the site's own
    // grower rather than on "farm 0".
    w.LetWhereID(kWhereAll, 0);
    ASSERT_GE(w.RecordCount(), 5);
    ASSERT_TRUE(w.SetCurrentRecord(1));
    w.MenuClick(kMenuSite, 0);
    ASSERT_EQ(commands.delivery.size(), 2u);
    const long site = w.Record(1).SiteID;
    EXPECT_EQ(commands.delivery[1].second, site);
    EXPECT_EQ(commands.delivery[1].first, site == 1 || site == 5 ? 3 : 4);
}

TEST_F(ScheduleCommandsTest, RecommendationsOpenOnlyWhenThePendingEntrySaves) {
    ScheduleWindowLogic& w = Ready();
    ASSERT_TRUE(w.SetCurrentRecord(1));
    w.ConfigureDataEntry(1, w.fi_ScheduleAmtColumn);
    w.Txt_DataEntry_Change(w.fi_EntryBox, "abc");
    w.MenuClick(kMenuSite, 1);
    EXPECT_EQ(commands.comments, 0);
    w.Txt_DataEntry_Change(w.fi_EntryBox, "15");
    w.MenuClick(kMenuSite, 1);
    EXPECT_EQ(commands.comments, 1);
    EXPECT_EQ(w.BackFromOtherForm(), kBackComments);
}

}  // namespace
}  // namespace terva::test
