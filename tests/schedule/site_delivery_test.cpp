// The site delivery window's logic over fake controls on the five-site
// season: loading and saving a site, the program-wide settings, and the
// read-outs worked out while the pumping and emitter figures are typed.
#include <gtest/gtest.h>

#include "base/text/line_parsing.h"
#include "base/vb/locale_profile.h"
#include "readings/update_settings.h"
#include "runtime/controls/list_routines.h"
#include "runtime/units/units.h"
#include "runtime/units/value_formats.h"
#include "schedule/site_delivery.h"
#include "schedule_fixture.h"
#include "seasons/seasons.h"
#include "support/decimal_comma.h"

namespace terva::test {
namespace {

// Stands in for the window. The logic's calls land in plain public members, which the tests read
// back and, for the ticks, also set by hand. Check and unit numbers go through at(), so a number
// out of range throws instead of writing past the array.
class FakeDeliveryView : public ISiteDeliveryView {
public:
    bool Checked(int check) const override { return checks.at(static_cast<std::size_t>(check)); }
    void SetChecked(int check, bool on) override { checks.at(static_cast<std::size_t>(check)) = on; }
    void EnableCommands(bool close, bool save, bool cancel) override {
        closeEnabled = close;
        saveEnabled = save;
        cancelEnabled = cancel;
    }
    void EnableDripFrame(bool on) override { dripEnabled = on; }
    void EnableDisplayUnit(int unit, bool on) override { units.at(static_cast<std::size_t>(unit)) = on; }
    void HideWindow() override { hidden = true; }
    void ShowCrops(long crop) override { cropsShown.push_back(crop); }

    std::array<bool, kDeliveryChecks> checks{};
    bool closeEnabled = false, saveEnabled = false, cancelEnabled = false, dripEnabled = false, hidden = false;
    std::array<bool, 4> units{};
    std::vector<long> cropsShown;
};

// Builds the logic over fake controls for each test. The tests play the user: they change a fake,
// then call the handler that the real control's event would reach.
class SiteDeliveryTest : public ScheduleWindowTest {
protected:
    void SetUp() override {
        ScheduleWindowTest::SetUp();
        // The update settings are program-wide and several tests save changes to them, so each
        // test starts again from the defaults.
        UpdateSettings().SetDefaultUpdateSettings();
        SiteDeliveryControls c;
        for (int i = 0; i < kDeliveryFields; ++i) {
            // The field table decides which boxes are combos, so the fakes take the same kinds as
            // the fields they stand for.
            const bool combo = DeliveryFieldTable()[static_cast<std::size_t>(i)].combo;
            site[static_cast<std::size_t>(i)] =
                std::make_unique<FakeTextControl>(combo ? TextControlKind::ComboBox : TextControlKind::TextBox);
            // The logic gets plain pointers; the fixture keeps ownership. The fakes must therefore
            // outlive the logic, which is also why logic is the last member declared and the first
            // destroyed.
            c.site[static_cast<std::size_t>(i)] = site[static_cast<std::size_t>(i)].get();
        }
        for (int i = 0; i < 8; ++i) {
            c.calculated[static_cast<std::size_t>(i)] = &calculated[static_cast<std::size_t>(i)];
            c.criticalLabel[static_cast<std::size_t>(i)] = &critical[static_cast<std::size_t>(i)];
        }
        c.global = &global;
        c.seasonStartProportion = &proportion;
        c.dwuLimit = {&dwuLimit[0], &dwuLimit[1]};
        c.limitText = {&limits[0], &limits[1]};
        for (int g = 0; g < kDeliveryGroups; ++g)
            c.groups[static_cast<std::size_t>(g)] = &groups[static_cast<std::size_t>(g)];
        c.dwuKeyRow = &keyRow;
        c.crop = &crop;
        c.farms = &farms;
        c.sites = &sites;
        c.id = &id;
        c.status = &status;
        logic = std::make_unique<SiteDeliveryLogic>(c, dview);
        logic->Load();
    }
    void TearDown() override {
        // The logic is released before the base fixture's teardown, while the fakes it points to
        // still exist.
        logic.reset();
        ScheduleWindowTest::TearDown();
    }
    // The window opened by the schedule on a farm and site.
    void Open(long farm, long siteID) {
        // The farm and site are named first, then the window is activated on them. Calling Open
        // again on another site moves the same logic there.
        logic->SetCurrent(farm, siteID);
        logic->Activate();
    }
    // Gives a box its text as typed, then reports the change by hand. SiteChange is what makes the
    // window dirty, so a test that needs a site written goes through here or through another
    // handler.
    void Type(int i, const std::string& text) {
        site[static_cast<std::size_t>(i)]->SetText(text);
        logic->SiteChange(i);
    }
    // Puts a number in by way of the logic's own box, in standard units, so the display unit and
    // the decimal mark play no part. It makes no SiteChange call.
    void Set(int i, double value) { logic->Box(i).SetValue(Variant(value)); }
    std::string Readout(int i) const { return calculated[static_cast<std::size_t>(i)].text; }
    // Reads a field back from the season's table. FindRID moves the table's current record, so a
    // test that then works on the table directly must find its own site again. The check is an
    // EXPECT because gtest's ASSERT cannot be used in a function that returns a value.
    static Variant Stored(long siteID, const std::string& field) {
        EXPECT_TRUE(Seasons().Sites().FindRID(siteID, false));
        return Seasons().Sites().GetField(field);
    }
    static int StoredOption(long siteID, int n) {
        EXPECT_TRUE(Seasons().Sites().FindRID(siteID, false));
        return Seasons().Sites().SiteOption(n);
    }
    // A button has a position in its group and an index of its own. The fake is set by position,
    // while OptionClick is given the index, so the two must not be swapped.
    void Choose(int group, int position) {
        groups[static_cast<std::size_t>(group)].SetValue(position, true);
        logic->OptionClick(group, groups[static_cast<std::size_t>(group)].Index(position));
    }

    std::array<std::unique_ptr<FakeTextControl>, kDeliveryFields> site;
    std::array<FakeTextControl, 8> calculated, critical;
    FakeTextControl global, proportion, id, status;
    std::array<FakeTextControl, 2> dwuLimit, limits;
    // One entry per group, in the order of the group constants; each list holds the indexes of
    // that group's buttons.
    std::array<FakeOptionGroup, kDeliveryGroups> groups{FakeOptionGroup({0, 1, 2}),       FakeOptionGroup({0, 1, 2, 3}),
                                                        FakeOptionGroup({0, 1, 2, 3, 4}), FakeOptionGroup({0, 1, 2, 3}),
                                                        FakeOptionGroup({0, 1, 2}),       FakeOptionGroup({0, 1})};
    FakeListControl keyRow{ListKind::ComboBox}, crop{ListKind::ComboBox}, farms{ListKind::ComboBox}, sites;
    FakeDeliveryView dview;
    std::unique_ptr<SiteDeliveryLogic> logic;
};

// Inputs in standard units: area ha, volume kl, time days, spacings cm,
// emitter rate l/h.
struct ReadoutCase {
    const char* what;
    // These go, in this order, into boxes 1, 2, 3, 6, 7, 8, 9 and 29.
    double a, v, t, r, e, p, w, q;
    // Index of the one calculated label the case checks; the other labels are not looked at.
    int readout;
    std::string expected;
};

TEST_F(SiteDeliveryTest, ReadOutsFromThePumpingAndEmitterFigures) {
    const std::string perArea = " emitters/" + UnitLabel(12);
    // An emitter every 40 cm on rows 250 cm apart has 2.5 x 0.4 = 1 square metre, so 10,000 to the
    // hectare and 15,000 on 1.5 ha. Vines 120 cm apart have 120 / 40 = 3 emitters, at 3 l/h 9
    // litres. A strip 125 cm wide wets half of each row: 0.75 of 1.5 ha. Half a day is 12 hours,
    // so 24 kl is 2 kl an hour. A 100 cm strip on 300 cm rows wets 2/3 of 2 ha; at 10 kl per mm
    // and hectare, 24 kl is 3.6 mm deep.
    const ReadoutCase cases[] = {
        {"emitters per area", 1.5, 0, 0, 250, 40, 0, 0, 0, 4, "10,000" + perArea},
        {"emitters on the site", 1.5, 0, 0, 250, 40, 0, 0, 0, 5, "15,000 emitters"},
        {"per vine", 1, 10, 1, 250, 40, 120, 0, 3, 6, MyFormatN(Variant(9.0), "", 16, true) + "/vine"},
        {"wet area", 1.5, 10, 1, 250, 40, 0, 125, 0, 7, FormatTimeOrValue(Variant(0.75), Variant("AREA"), true)},
        {"pumping rate", 2, 24, 0.5, 250, 40, 0, 0, 0, 0,
         FormatTimeOrValue(Variant(2.0), Variant("VOL"), true) + "/hr"},
        {"depth over the wet area", 2, 24, 0.5, 300, 50, 0, 100, 0, 1,
         FormatTimeOrValue(Variant(24 / (2.0 / 3 * 10)), Variant("AMT"), true)},
        {"no time: pumping", 1.5, 10, 0, 250, 40, 0, 0, 3, 3, "Hours=0"},
        {"no time: per vine", 1.5, 10, 0, 250, 40, 120, 0, 3, 6, "Hours=0"},
        {"no time: emitters still shown", 1.5, 10, 0, 250, 40, 0, 0, 3, 5, "15,000 emitters"},
        {"no area", 0, 10, 1, 250, 40, 0, 0, 3, 2, "Area=0"},
        {"no area: no emitters", 0, 10, 1, 250, 40, 0, 0, 3, 5, "0 emitters"},
        {"no row space", 1.5, 10, 1, 0, 40, 0, 0, 3, 7, "RowSpace=0"},
        {"no row space whatever the emitter space", 1.5, 10, 1, 0, 0, 0, 0, 3, 4, "RowSpace=0"},
        {"no emitter space", 1.5, 10, 1, 250, 0, 0, 0, 3, 6, "EmitSpace=0"},
    };
    for (const ReadoutCase& c : cases) {
        // All eight inputs are set for every case, zeros included, so no figure is left over from
        // the case before.
        Set(1, c.a);
        Set(2, c.v);
        Set(3, c.t);
        Set(6, c.r);
        Set(7, c.e);
        Set(8, c.p);
        Set(9, c.w);
        Set(29, c.q);
        logic->DoCalculations();
        EXPECT_EQ(Readout(c.readout), c.expected) << c.what;
    }
    // The last case left the emitter space at 0, so it is put back. With the time as the figure
    // missing, the five read-outs that need it must all say so.
    Set(7, 40);
    Set(3, 0);
    logic->DoCalculations();
    for (int i : {0, 1, 2, 3, 6}) EXPECT_EQ(Readout(i), "Hours=0") << i;
}

// The read-outs' words are those of the language file.
TEST_F(SiteDeliveryTest, TheReadOutsWordsReadTheLanguageFile) {
    // SetUp has already loaded the logic when this file is written, so the words must be looked up
    // after Load, not kept from it. The figures and unit labels stay as in the test above.
    program.WriteFile("ENG.LNG",
                      "header~\r\n12523~0~Heures=0\r\n12524~0~Surface=0\r\n12525~0~Rang=0\r\n"
                      "12526~0~Goutteur=0\r\n12527~0~goutteurs/\r\n12528~0~goutteurs\r\n"
                      "12529~0~/h\r\n12530~0~/cep\r\n");
    const ReadoutCase cases[] = {
        {"emitters per area", 1.5, 0, 0, 250, 40, 0, 0, 0, 4, "10,000 goutteurs/" + UnitLabel(12)},
        {"emitters on the site", 1.5, 0, 0, 250, 40, 0, 0, 0, 5, "15,000 goutteurs"},
        {"per vine", 1, 10, 1, 250, 40, 120, 0, 3, 6, MyFormatN(Variant(9.0), "", 16, true) + "/cep"},
        {"pumping rate", 2, 24, 0.5, 250, 40, 0, 0, 0, 0, FormatTimeOrValue(Variant(2.0), Variant("VOL"), true) + "/h"},
        {"no time", 1.5, 10, 0, 250, 40, 120, 0, 3, 6, "Heures=0"},
        {"no area", 0, 10, 1, 250, 40, 0, 0, 3, 2, "Surface=0"},
        {"no row space", 1.5, 10, 1, 0, 40, 0, 0, 3, 7, "Rang=0"},
        {"no emitter space", 1.5, 10, 1, 250, 0, 0, 0, 3, 6, "Goutteur=0"},
    };
    for (const ReadoutCase& c : cases) {
        Set(1, c.a);
        Set(2, c.v);
        Set(3, c.t);
        Set(6, c.r);
        Set(7, c.e);
        Set(8, c.p);
        Set(9, c.w);
        Set(29, c.q);
        logic->DoCalculations();
        EXPECT_EQ(Readout(c.readout), c.expected) << c.what;
    }
}

TEST_F(SiteDeliveryTest, LeavingAnEmitterBoxFillsThePumpingFromTheEmittersUnrounded) {
    Open(4, 2);
    // Each emitter has 3 x 0.5 = 1.5 square metres, and 20,000 / 1.5 = 13,333.3, counted as 13,333
    // whole emitters.
    Set(1, 2);
    Set(6, 300);
    Set(7, 50);
    Set(29, 2);
    logic->SiteLostFocus(29);
    // 13,333 emitters at 2 l/h: 26.666 kl an hour, kept as worked out
    // rather than as its rounded display.
    EXPECT_DOUBLE_EQ(logic->Box(2).ValueD(), 2 * 13333 / 1000.0);
    // Time is held in days, so the one hour filled in is 1/24.
    EXPECT_DOUBLE_EQ(logic->Box(3).ValueD(), 1.0 / 24);
    EXPECT_TRUE(logic->Dirty());
    ASSERT_TRUE(logic->SaveRecord());
    // A volume rounded to 26.67 would be 0.004 out and fail this tolerance.
    EXPECT_NEAR(NumberOrZero(Stored(2, "WaterVol")), 26.666, 1e-3);

    // The area and plant spacing leave the pumping alone.
    Set(2, 10);
    // Worked out again for 5 ha, the volume would be 66.666 kl, so the 10 below shows that boxes 1
    // and 8 start no such fill.
    Set(1, 5);
    logic->SiteLostFocus(1);
    logic->SiteLostFocus(8);
    EXPECT_DOUBLE_EQ(logic->Box(2).ValueD(), 10);
    // No row spacing: no emitters, so no volume, and one hour.
    Set(6, 0);
    // Leaving the row spacing does start the fill, so the 10 typed before gives way to 0.
    logic->SiteLostFocus(6);
    EXPECT_DOUBLE_EQ(logic->Box(2).ValueD(), 0);
    EXPECT_EQ(Readout(4), "RowSpace=0");
}

TEST_F(SiteDeliveryTest, FarmZeroWithoutASiteLoadsNothing) {
    // A marker entry: if the site list were filled or cleared, the count of 1 would no longer
    // hold.
    sites.AddItem("untouched");
    Open(0, 0);
    EXPECT_EQ(sites.ListCount(), 1);
    EXPECT_EQ(id.text, "");
    EXPECT_GT(farms.ListCount(), 0);
    EXPECT_EQ(farms.List(0), "Not allocated");
}

TEST_F(SiteDeliveryTest, ASaveWithNothingChangedWritesNoSiteButStoresTheSettings) {
    Open(4, 2);
    EXPECT_EQ(id.text, "2");
    EXPECT_EQ(site[0]->text, "Alpha");
    EXPECT_EQ(site[16]->text, "9999");
    EXPECT_EQ(status.text, "Loaded SiteID = 2");
    EXPECT_TRUE(dview.closeEnabled);
    EXPECT_FALSE(dview.saveEnabled);
    // Changed by another window meanwhile: a write of the boxes would undo it.
    ASSERT_TRUE(Seasons().Sites().FindRID(2, false));
    Seasons().Sites().SaveField("NAME", Variant("Changed elsewhere"));
    // Set on the fake without a CheckClick, so the window stays clean. The save must still read
    // the ticks and store them.
    dview.checks[kChkUseNow] = false;
    logic->CmdSave();
    EXPECT_EQ(status.text, "Save, but Not Dirty:2");
    EXPECT_EQ(UpdateSettings().UseNow(), 0);
    EXPECT_EQ(Stored(2, "NAME").ToText(), "Changed elsewhere");
}

TEST_F(SiteDeliveryTest, AnEditMarksTheWindowAndTheCloseBoxSavesWithoutAsking) {
    Open(4, 3);
    Type(0, "Gamma east");
    EXPECT_TRUE(logic->Dirty());
    EXPECT_FALSE(dview.closeEnabled);
    EXPECT_TRUE(dview.saveEnabled);
    EXPECT_TRUE(dview.cancelEnabled);
    // Counted beforehand so that only a message shown by the closing itself would fail the test.
    const std::size_t shown = program.Messages().shown.size();
    EXPECT_TRUE(logic->QueryUnload());
    EXPECT_EQ(program.Messages().shown.size(), shown);
    EXPECT_EQ(Stored(3, "NAME").ToText(), "Gamma east");
    EXPECT_FALSE(logic->Dirty());
}

TEST_F(SiteDeliveryTest, TheDripFrameFollowsTheIrrigationType) {
    Open(4, 2);
    // Drip is chosen first, because the fake's flag starts out false and the second check would
    // otherwise prove nothing.
    Choose(kOptIrrigationMode, 2);
    EXPECT_TRUE(dview.dripEnabled);
    Choose(kOptIrrigationMode, 0);
    EXPECT_FALSE(dview.dripEnabled);
}

TEST_F(SiteDeliveryTest, ANewCropAsksToCopyItsDatesAndNoKeepsThem) {
    Open(4, 2);
    const std::string planting = site[18]->text;
    crop.AddItem("Vines");
    // The item data is the crop's number, which ends up in box 27 below.
    crop.SetItemData(crop.ListCount() - 1, 5);
    crop.SetListIndex(crop.ListCount() - 1);
    // The answer has to be waiting before the click, since the question is asked inside CropClick.
    program.Messages().answers = {vbNo};
    logic->CropClick();
    EXPECT_EQ(MessagesHolding("Copy critical dates from crop ?"), 1);
    EXPECT_EQ(site[18]->text, planting);
    EXPECT_DOUBLE_EQ(logic->Box(27).ValueD(), 5);
    EXPECT_TRUE(logic->Dirty());
}

TEST_F(SiteDeliveryTest, OptionGroupsShowEachSitesOwnChoiceAndASourceWithoutAButtonIsKept) {
    ASSERT_TRUE(Seasons().Sites().FindRID(2, false));
    Seasons().Sites().SetScheduleWith(2);
    ASSERT_TRUE(Seasons().Sites().FindRID(3, false));
    // The group has no button for 5, so the value can be kept only if the logic remembers it apart
    // from the buttons.
    Seasons().Sites().SetScheduleWith(5);  // forecast
    Open(4, 2);
    EXPECT_TRUE(groups[kOptScheduleWith].Value(2));
    SetValue(sites, Variant(3));
    logic->SitesClick();
    EXPECT_EQ(id.text, "3");
    for (int p = 0; p < 5; ++p) EXPECT_FALSE(groups[kOptScheduleWith].Value(p)) << "no button for the forecast";
    // An edit is needed here: a clean window writes no site, and the 5 would then survive without
    // the save being tested.
    Type(0, "Gamma");
    ASSERT_TRUE(logic->SaveRecord());
    EXPECT_EQ(StoredOption(3, 53), 5);
}

TEST_F(SiteDeliveryTest, CorrectionsForDripAreTheEnginesProgramWideSetting) {
    Open(4, 2);
    // Taken before the choice, to show that the correction goes to the program's settings and
    // leaves the site's own option 48 as it was.
    const int option48 = StoredOption(2, 48);
    Choose(kOptCorrectForLimits, 2);
    ASSERT_TRUE(logic->SaveRecord());
    EXPECT_EQ(UpdateSettings().CorrectForLimits(), 2);
    EXPECT_EQ(StoredOption(2, 48), option48);
    // Ticking "Correct for change in measured RZ1" chooses "Target = previous".
    dview.checks[kChkCorrectForRZ1Change] = true;
    // The tick and button 3 are tied both ways: ticking chooses the button, and choosing another
    // button clears the tick.
    logic->CheckClick(kChkCorrectForRZ1Change);
    EXPECT_TRUE(groups[kOptCorrectForLimits].Value(3));
    Choose(kOptCorrectForLimits, 1);
    EXPECT_FALSE(dview.checks[kChkCorrectForRZ1Change]);
}

TEST_F(SiteDeliveryTest, ASiteThatWentAwayIsToldWhenSavedAndTheSettingsStillSave) {
    Open(4, 2);
    // The edit comes before the deletion, so that the save has a site to write and finds it gone.
    Type(0, "Renamed");
    ASSERT_TRUE(Seasons().Sites().FindRID(2, false));
    ASSERT_TRUE(Seasons().Sites().Delete());
    dview.checks[kChkOutputNegativeAsZero] = false;
    // A lost site does not fail the save: it returns true, tells the user once and leaves the
    // window clean.
    ASSERT_TRUE(logic->SaveRecord());
    EXPECT_EQ(MessagesHolding("Site 2 is no longer in this season"), 1);
    EXPECT_FALSE(logic->Dirty());
    EXPECT_EQ(UpdateSettings().OutputNegativeAsZero(), 0);
}

TEST_F(SiteDeliveryTest, ASiteNumberNotInTheSeasonIsToldOnTheStatusLine) {
    Open(4, 2);
    // A list entry with no site behind it, the number 99 being in its item data as for a real one.
    sites.AddItem("99\tnowhere");
    sites.SetItemData(sites.ListCount() - 1, 99);
    const std::size_t shown = program.Messages().shown.size();
    SetValue(sites, Variant(99));
    logic->SitesClick();
    // rfind with position 0 finds the text only at the start, so this compares the beginning and
    // leaves the season's number open.
    EXPECT_EQ(status.text.rfind("Could not find SiteID = 99 in SeasonID= ", 0), 0u);
    EXPECT_EQ(program.Messages().shown.size(), shown);
    EXPECT_EQ(site[0]->text, "Alpha") << "the boxes keep what they showed";
}

// The statuses and the question are in the words of the language file.
TEST_F(SiteDeliveryTest, TheStatusesAndTheQuestionReadTheLanguageFile) {
    program.WriteFile("ENG.LNG",
                      "header~\r\n12514~0~Introuvable SiteID =\r\n12515~0~dans SeasonID=\r\n"
                      "12516~0~Charge SiteID =\r\n12517~0~Rien a sauver:\r\n12520~0~Copier les dates\r\n");
    Open(4, 2);
    EXPECT_EQ(status.text, "Charge SiteID = 2");
    // Nothing was edited since Open, so this save gives the status for nothing to save, with the
    // site's number joined straight on.
    logic->CmdSave();
    EXPECT_EQ(status.text, "Rien a sauver:2");
    crop.AddItem("Vines");
    crop.SetItemData(crop.ListCount() - 1, 5);
    crop.SetListIndex(crop.ListCount() - 1);
    program.Messages().answers = {vbNo};
    logic->CropClick();
    EXPECT_EQ(MessagesHolding("Copier les dates ?"), 1);
    sites.AddItem("99\tnowhere");
    sites.SetItemData(sites.ListCount() - 1, 99);
    SetValue(sites, Variant(99));
    logic->SitesClick();
    // The number stands between two separate texts of the file, and the spaces around it come from
    // the logic, not from the file.
    EXPECT_EQ(status.text.rfind("Introuvable SiteID = 99 dans SeasonID= ", 0), 0u) << status.text;
}

TEST_F(SiteDeliveryTest, ATextThatIsNoNumberCountsAsNothing) {
    Open(4, 2);
    // A time of 0 would show as "Hours=0", so a day is set to leave the area as the figure at
    // fault.
    Set(3, 1);
    Type(1, "abc");
    logic->SiteLostFocus(1);
    EXPECT_EQ(Readout(0), "Area=0");
    EXPECT_TRUE(logic->Dirty());
}

// Under a decimal comma the crop factor, the limits and the DWU formula
// typed as plain numbers are stored with a point, the mark the predictions'
// formula reader takes under every language, and show with the comma again;
// a formula stays as typed. "0,7" was stored as typed and read as 0.
TEST_F(SiteDeliveryTest, PlainFiguresOfTheFormulaFieldsTypedWithADecimalCommaAreStoredWithAPoint) {
    const LocaleProfile point = Locale();
    // Puts the locale back when the test ends, even if an assertion leaves it early, so the comma
    // does not reach later tests.
    const LocaleRestored restore(point);
    SetLocale(DecimalComma(point, ' '));
    // Three plain figures and one formula. The typed text is also what must show under a comma,
    // the stored text what must show under a point.
    const struct {
        int box;
        const char* field;
        const char* typed;
        const char* stored;
    } cases[] = {
        {11, "RDIFactor", "0,7", "0.7"},
        {14, "Lower", "35,5", "35.5"},
        {15, "SITEGDWU", "2,5", "2.5"},
        {13, "Upper", "FULL", "FULL"},
    };
    Open(4, 2);
    for (const auto& c : cases) Type(c.box, c.typed);
    logic->CmdSave();
    for (const auto& c : cases) EXPECT_EQ(Stored(2, c.field).ToText(), c.stored) << c.field;
    // The same stored texts are shown under each mark in turn, so the comma must come from the
    // display and not from the table.
    for (const bool comma : {true, false}) {
        SetLocale(comma ? DecimalComma(point, ' ') : point);
        // Going to site 3 and back has site 2's boxes filled again under the new locale, instead
        // of checking the text left from the typing.
        Open(4, 3);
        Open(4, 2);
        for (const auto& c : cases)
            EXPECT_EQ(site[static_cast<std::size_t>(c.box)]->text, comma ? c.typed : c.stored) << c.field;
    }
}

}  // namespace
}  // namespace terva::test
