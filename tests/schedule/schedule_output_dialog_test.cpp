// The schedule output dialog over fake controls, on season S1 (farms Creek
// and Hillside; group North holds sites 1 and 2 of this season).
#include <gtest/gtest.h>

#include "runtime/settings/settings.h"
#include "schedule/outbox.h"
#include "schedule/schedule_output_dialog.h"
#include "schedule_fixture.h"

namespace terva::test {
namespace {

// Stands in for the dialog's window: the logic reads and sets these controls, and the tests play
// the user by changing them directly. Margin boxes run from 0 to 4, and at() throws on an index
// outside that.
class FakeOutputView : public IScheduleOutputView {
public:
    IOptionGroup& ReportStyles() override { return styles; }
    IOptionGroup& Orientations() override { return orientations; }
    IListControl& FarmList() override { return farms; }
    IListControl& GroupCombo() override { return groups; }
    ITextControl& MarginBox(int index) override { return margins.at(static_cast<std::size_t>(index)); }
    void ShowReportName(const std::string& name) override { report = name; }
    void SetDefaultButton(int index) override { defaultButton = index; }
    void HideDialog() override { ++hidden; }

    FakeOptionGroup styles{{0, 1, 2, 3, 4}};
    FakeOptionGroup orientations{{1, 2}};
    FakeListControl farms{ListKind::ListBox, 0, true};
    FakeListControl groups{ListKind::ComboBox};
    std::array<FakeTextControl, 5> margins;
    std::string report;
    int defaultButton = 0;
    // A count rather than a flag, so a test can tell a dialog closed once from one that stayed
    // open (0) or was hidden twice.
    int hidden = 0;
};

// An outbox in which ShowModal alone leaves a trace; the other calls are accepted and dropped.
class CountingShows : public IOutbox {
public:
    void SetWebDataRoot(std::string_view) override {}
    void SetLocalDataRoot(std::string_view) override {}
    void SetLocalCSSFile(std::string_view) override {}
    void AddFile(std::string_view) override {}
    void AddEmail(long, long, std::string_view, std::string_view) override {}
    void AddSMS(long, long, std::string_view) override {}
    int FileCount() const override { return 0; }
    void DoSendFiles() override {}
    void ShowModal() override { ++shown; }
    void SetUserCancel(bool) override {}
    int shown = 0;
};

class ScheduleOutputDialogTest : public ScheduleSeasonTest {
protected:
    // The base set-up runs first because the two rows go into the database it leaves in the
    // program's home.
    void SetUp() override {
        ScheduleSeasonTest::SetUp();
        // Group South: site 5 of another season, whose farm this season's site 5 is not.
        const std::string groups = program.Home() + "VQLOCAL.MDB";
        Run(groups, "INSERT INTO GROUPNAMES (ID, GNAME) VALUES (23, 'South')");
        Run(groups, "INSERT INTO GROUPITEMS (GID, GSEASONID, GSITEID, OutputOrder) VALUES (23, 2, 5, 1)");
        InitialiseUnits();
    }
    // Runs the dialog's opening in order: load, current farm and destination, activate. A second
    // call replaces the logic, so an earlier reference is dead, while the view with its ticks and
    // counts stays.
    ScheduleOutputLogic& Open(std::int32_t farm, int destination) {
        logic = std::make_unique<ScheduleOutputLogic>(view);
        logic->reportName = "SchedulingPrinter";
        logic->Load();
        logic->SetCurrent(1, farm, destination);
        logic->Activate();
        return *logic;
    }
    // Gives -1 when no farm in the list has the name.
    int FarmIndex(const std::string& name) {
        for (int i = 0; i < view.farms.ListCount(); ++i) {
            if (view.farms.List(i) == name) return i;
        }
        return -1;
    }

    // Declared before the logic and so destroyed after it, as the logic works on this view.
    FakeOutputView view;
    std::unique_ptr<ScheduleOutputLogic> logic;
};

TEST_F(ScheduleOutputDialogTest, OpensOnTheWindowsFarmWithTheStoredChoices) {
    SaveLocalSetting("Schedule", "ReportStyle", Variant("2"));
    // Margin 3 is stored and margin 1 is not, so the checks below see both a stored value, 2.5,
    // and the default of 1.0.
    SaveLocalSetting("Schedule", "Margin3", Variant("2.5"));
    ScheduleOutputLogic& d = Open(4, kOutputPreview);
    EXPECT_EQ(view.farms.ListCount(), 2);
    EXPECT_EQ(d.GrowerIDS(), "4");
    EXPECT_EQ(d.ReportStyle(), 2);
    EXPECT_EQ(d.Orientation(), 1);
    EXPECT_FLOAT_EQ(d.PrinterMargin(3), 2.5F);
    EXPECT_FLOAT_EQ(d.PrinterMargin(1), 1.0F);
    EXPECT_EQ(view.defaultButton, kOutputPreview);
    EXPECT_EQ(view.report, "SchedulingPrinter");
}

TEST_F(ScheduleOutputDialogTest, CancelAndTheCloseBoxGiveNoDestinationAndStoreNothing) {
    for (int how = 0; how < 2; ++how) {
        ScheduleOutputLogic& d = Open(3, kOutputPreview);
        // Changes a choice first, so that there is something that could wrongly be stored.
        view.styles.SetValue(1, true);
        if (how == 0) d.Cancel();
        if (how == 1) d.QueryUnload(0);
        EXPECT_EQ(d.Destination(), -1) << how;
        EXPECT_EQ(d.Choice().destination, -1);
        // The default "none" comes back only while the setting has no value. The store is shared
        // by both passes, so the second also shows that the first wrote nothing.
        EXPECT_EQ(GetLocalSetting("Schedule", "ReportStyle", Variant("none")).ToText(), "none");
    }
}

TEST_F(ScheduleOutputDialogTest, ADestinationButtonStoresTheChoicesAndAnswers) {
    ScheduleOutputLogic& d = Open(3, kOutputPreview);
    view.styles.SetValue(4, true);
    view.orientations.SetValue(1, true);
    // Creek is already ticked as the window's farm, so adding Hillside gives the list "3,4" below.
    view.farms.SetSelected(FarmIndex("Hillside"), true);
    d.DoIt(kOutputWeb);
    EXPECT_EQ(view.hidden, 1);
    const ScheduleOutputChoice c = d.Choice();
    EXPECT_EQ(c.destination, kOutputWeb);
    EXPECT_EQ(c.style, 4);
    EXPECT_EQ(c.orientation, 2);
    EXPECT_EQ(c.growerIDs, "3,4");
    EXPECT_EQ(GetLocalSetting("Schedule", "ReportStyle", Variant("")).ToText(), "4");
    EXPECT_EQ(GetLocalSetting("Schedule", "Orientation", Variant("")).ToText(), "2");
    // This margin was not touched; it is stored with the rest, the whole number written without
    // decimals.
    EXPECT_EQ(GetLocalSetting("Schedule", "Margin1", Variant("")).ToText(), "1");
    // The report name is the schedule options' printer layout, kept there only.
    EXPECT_EQ(GetLocalSetting("Schedule", "PrinterLayoutName", Variant("none")).ToText(), "none");
}

// The question is in the words of the language file.
TEST_F(ScheduleOutputDialogTest, BuildWebWithoutAFarmAsksInTheLanguageFilesWords) {
    // A line holds the text's number, a field of 0 and the words, split by tildes. The file is
    // written before the dialog opens.
    program.WriteFile("ENG.LNG", "header~\r\n12653~0~Choisissez une ferme\r\n");
    ScheduleOutputLogic& d = Open(-21, kOutputPreview);
    d.DoIt(kOutputWeb);
    EXPECT_TRUE(program.Shown("Choisissez une ferme"));
    EXPECT_EQ(view.hidden, 0);
}

TEST_F(ScheduleOutputDialogTest, BuildWebWithoutAFarmAsksForOneAndStays) {
    // With -21 no farm in the list is ticked, as the empty list of IDs below shows.
    ScheduleOutputLogic& d = Open(-21, kOutputPreview);
    EXPECT_EQ(d.GrowerIDS(), "");
    d.DoIt(kOutputWeb);
    EXPECT_TRUE(program.Shown("Choose at least one farm"));
    EXPECT_EQ(view.hidden, 0);
    // The refused button leaves the destination as it was on opening, not the -1 that a cancel
    // gives.
    EXPECT_EQ(d.Destination(), kOutputPreview);
    // A preview needs no ticked farm, so the same dialog now closes.
    d.DoIt(kOutputPreview);
    EXPECT_EQ(view.hidden, 1);
}

TEST_F(ScheduleOutputDialogTest, AGroupChoosesTheFarmsOfItsSitesInThisSeason) {
    ScheduleOutputLogic& d = Open(3, kOutputPreview);
    // Picks the group by its name and raises the click by hand. A name that is not in the combo
    // leaves the former pick in place.
    const auto choose = [&](const std::string& group) {
        for (int i = 0; i < view.groups.ListCount(); ++i) {
            if (view.groups.List(i) == group) view.groups.SetListIndex(i);
        }
        d.GroupClick();
        return d.GrowerIDS();
    };
    EXPECT_EQ(choose("North"), "3,4");
    // South's only site is of another season: its number here is Creek's.
    EXPECT_EQ(view.groups.ListCount(), 1);
    // The combo does not offer South, so its ID is passed straight in. Matching on the site number
    // alone would take site 5 for Creek's and answer "3".
    d.SelectFarmsInGroup(23);
    EXPECT_EQ(d.GrowerIDS(), "");
}

TEST_F(ScheduleOutputDialogTest, SendOpensTheOutboxAndTheDialogStays) {
    CountingShows outbox;
    Outbox() = &outbox;
    ScheduleOutputLogic& d = Open(3, kOutputPreview);
    d.Send();
    // The pointer is shared and the outbox is a local, so it is cleared before the checks and
    // before the local goes.
    Outbox() = nullptr;
    EXPECT_EQ(outbox.shown, 1);
    EXPECT_EQ(view.hidden, 0);
    EXPECT_EQ(d.Destination(), kOutputPreview);
}

}  // namespace
}  // namespace terva::test
