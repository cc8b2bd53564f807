/*
 * Drives PredictionsLogic by calling its handlers directly, in the order a user's actions would,
 * and checks the results in the fake view, the fake site and the message boxes the test program
 * collects. A test usually prepares the site and the stored settings, calls Open, edits a control
 * and then calls the matching change, click or save handler. Open wipes the writes made while
 * loading, so the counts checked afterwards belong to the test's own steps. Tests about stored
 * settings build a second view and logic, which share just the settings and the site with the
 * first.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "base/kernel/message_box.h"
#include "formulas/evaluate.h"
#include "options/graph_options.h"
#include "predict/predictions/predictions_window.h"
#include "predict/predictions_fakes.h"
#include "readings/update_settings.h"
#include "runtime/settings/settings.h"
#include "runtime/units/units.h"
#include "support/fake_forms.h"
#include "support/test_program.h"

namespace terva::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

class PredictionsTest : public ProgramTest {
protected:
    PredictionsTest() {
        // A settings file cannot be created in a folder that does not exist.
        std::filesystem::create_directories(std::filesystem::path(GOptions().SharedINIFile()).parent_path());
        // UPPERAMT is 110 while FULL is 120, so a test can tell the computed limit from the plain
        // FULL figure. No drip geometry and no gains are given.
        site.numbers = {{"CRNTDATE", 45600.5}, {"CRNTAMT", 82}, {"FULL", 120},       {"REFILL", 70},
                        {"PWP", 30},           {"LIRRAMT", 12}, {"LIRRDATE", 45590}, {"LPRBAMT", 80},
                        {"LPRBDATE", 45598},   {"PREVAMT", 95}, {"PREVDATE", 45591}, {"ESTDWU", 5.0},
                        {"UPPERAMT", 110}};
        site.texts = {{"UPPER", "FULL"}, {"LOWER", "REFILL"}};
    }
    // The window as its load and first activation leave it.
    void Open() {
        // Load has to come before Activate. The forecast count and the message boxes are not reset
        // here, so checks on those include what opening did.
        logic.Load();
        logic.Activate();
        site.log.clear();
        site.saved.clear();
        site.updates = 0;
    }
    // Gives "absent" when the key was not stored, which keeps that apart from a stored empty text.
    std::string Setting(const std::string& key) { return GetLocalSetting("Update", key, Variant("absent")).ToText(); }

    FakePredictionsView view;
    FakePredictionsTree tree;
    FakePredictionsSource site;
    // The logic is built from references to the three fakes, so it must be declared after them; it
    // is then also destroyed before them.
    PredictionsLogic logic{view, tree, site};
};

// ----------------------------------------------------------------- settings

TEST_F(PredictionsTest, WithoutSettingsTheWindowStartsFromItsDefaults) {
    logic.Load();
    const std::pair<std::string, std::string> texts[] = {
        {"txt_dateFormat(-1)", "h:mm  d mmm yyyy"},
        {"Txt_TimePeriod(-1)", "10"},
        {"Txt_IrrigationPeriod(-1)", "7"},
        {"txt_Formula(0)", "FULL"},
        {"txt_Drippers(0)", "5 l/hr"},
        {"txt_Drippers(1)", "3.0 m"},
        {"txt_Drippers(2)", "1.2 m"},
        {"txt_Drippers(3)", "120 cm"},
        {"txt_Drippers(4)", "100 cm"},
    };
    // Looking up with at() makes a control that was not created fail the test by throwing.
    for (const auto& [key, text] : texts) EXPECT_EQ(view.texts.at(key)->text, text) << key;
    EXPECT_EQ(view.ChosenIn("Opt_ShowUntill"), 0);
    EXPECT_EQ(view.ChosenIn("Opt_AllowEdit"), 0);
    std::vector<int> ticked;
    // Collecting the ticked indexes lets a failure show the whole set at once.
    for (int i = 0; i < 12; ++i)
        if (view.Checked("Chk_Option", i)) ticked.push_back(i);
    EXPECT_THAT(ticked, ElementsAre(0, 1, 2, 3, 6, 8));
    EXPECT_FALSE(logic.IsLoading);
    EXPECT_FALSE(logic.SiteDirty);
}

TEST_F(PredictionsTest, SavedSettingsComeBackButKcropEtAndKsoilStartUnticked) {
    logic.Load();
    view.TextOf("txt_dateFormat").text = "d/m/yy";
    view.TextOf("txt_Drippers", 1).text = "2.5 m";
    // Ticks 1, 3, 5, 7, 9, 10 and 11. After reopening, 1, 3, 5 and 7 must be left, so the last
    // three are the ones that do not come back.
    for (int i = 0; i < 12; ++i) view.SetChecked("Chk_Option", i, i % 2 == 1 || i >= 9);
    view.Group("Opt_ShowUntill").SetValue(2, true);
    logic.ControlsSave();
    // Box 10 is stored as ticked, so it is the load that unticks it and not the save.
    EXPECT_EQ(Setting("Option10"), "1");

    // A new view holds none of the earlier edits, so whatever matches below came through the
    // settings.
    FakePredictionsView again;
    PredictionsLogic reopened{again, tree, site};
    reopened.Load();
    EXPECT_EQ(again.TextOf("txt_dateFormat").text, "d/m/yy");
    EXPECT_EQ(again.TextOf("txt_Drippers", 1).text, "2.5 m");
    EXPECT_EQ(again.ChosenIn("Opt_ShowUntill"), 2);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(again.Checked("Chk_Option", i), i % 2 == 1 && i < 9) << i;
}

// A larger height gives a smaller slider value: 0.05 gives 60, while 5 ends at 10 and -1 at 100.
// The fake slider throws on a value outside its range, so the logic has to bring the value inside
// before setting it.
TEST_F(PredictionsTest, AStoredDripHeightOutsideTheSliderIsClampedIntoIt) {
    const std::pair<const char*, int> cases[] = {{"5", 10}, {"0.2", 10}, {"0.05", 60}, {"-1", 100}};
    for (const auto& [height, value] : cases) {
        SaveLocalSetting("Update", "DripHeight", Variant(height));
        FakePredictionsView fresh;
        PredictionsLogic window{fresh, tree, site};
        window.Load();
        EXPECT_EQ(fresh.sliderValue, value) << height;
        EXPECT_TRUE(program.Messages().shown.empty()) << height;
        EXPECT_FALSE(window.IsLoading) << height;
    }
}

TEST_F(PredictionsTest, AFailedSettingsLoadStillLeavesTheHandlersWorking) {
    // The location list throws while the controls are loading. The error must be reported and
    // IsLoading still be cleared, so that a later change marks the site as usual.
    site.failLocations = true;
    logic.Load();
    EXPECT_TRUE(program.Shown("FPredictions:ControlsLoad"));
    EXPECT_FALSE(logic.IsLoading);
    logic.SiteText_Change();
    EXPECT_TRUE(logic.SiteDirty);
}

// ----------------------------------------------------------------- site into controls

TEST_F(PredictionsTest, OpeningFillsTheLatestStateFromTheSite) {
    Open();
    EXPECT_EQ(view.title, "Irrigation Scheduling: Hill - Block 4");
    // Pairs of label index and expected figure from the fixture, for example label 1 with CRNTAMT
    // 82 and label 0 with CRNTDATE 45600.5. Dates are compared as day numbers, which does not
    // depend on the date format.
    const std::pair<int, double> state[] = {{1, 82}, {2, 120},     {3, 70},    {15, 30},   {4, 12},   {6, 80},
                                            {8, 95}, {0, 45600.5}, {5, 45590}, {7, 45598}, {9, 45591}};
    for (const auto& [index, value] : state) EXPECT_DOUBLE_EQ(logic.BoxNumber("lbl_Current", index), value) << index;
    EXPECT_FALSE(view.TextOf("lbl_Current", 0).text.empty());
    EXPECT_EQ(view.ListOf("Cmb_Limits", 0).Text(), "FULL");
    // The amount is UPPERAMT, not the 120 stored for FULL.
    EXPECT_DOUBLE_EQ(logic.Box("lbl_Limits", 0).ValueD(), 110);
    EXPECT_FALSE(logic.IsLoading);
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(PredictionsTest, MissingGeometryGainsAndLocationShowDefaultsAndDashes) {
    Open();
    // The geometry fields read as 0, so the window's own defaults step in, converted to the unit
    // of the box: "3.0 m" becomes 300, "1.2 m" becomes 120 and "5 l/hr" becomes 5. Box 7 stays at
    // 0.
    EXPECT_DOUBLE_EQ(logic.Box("txt_Irrigation", 3).ValueD(), 300);
    EXPECT_DOUBLE_EQ(logic.Box("txt_Irrigation", 4).ValueD(), 120);
    EXPECT_DOUBLE_EQ(logic.Box("txt_Irrigation", 5).ValueD(), 5);
    EXPECT_DOUBLE_EQ(logic.Box("txt_Irrigation", 7).ValueD(), 0);
    EXPECT_EQ(view.TextOf("lbl_Gain", 27).text, "-");
    EXPECT_EQ(view.TextOf("lbl_Gain", 20).text, "-");
    EXPECT_EQ(view.TextOf("Lbl_DWU", 6).text, "-");
    EXPECT_EQ(view.TextOf("Lbl_DWU", 6).toolTip, "Location=0");
    EXPECT_EQ(site.forecastCalls, 1);  // the rain only
    EXPECT_EQ(view.TextOf("Txt_DripDays").text, "7");
}

TEST_F(PredictionsTest, GainsWithDeliveriesShowShareAndFactor) {
    // With 40 effective out of 50 delivered, the factor is 50 / 40 = 1.25 and the share 40 / 50 =
    // 80%.
    site.numbers["EffIrri"] = 40;
    site.numbers["DelivIrri"] = 50;
    site.numbers["NumIrri"] = 1234;
    Open();
    EXPECT_EQ(view.TextOf("lbl_Gain", 27).text, "1.25");
    EXPECT_EQ(view.TextOf("lbl_Gain", 24).text, "80%");
    EXPECT_EQ(view.TextOf("lbl_Gain", 20).text, "100%");
    EXPECT_EQ(view.TextOf("lbl_Gain", 4).text, "1,234");
}

TEST_F(PredictionsTest, EstimatedDWUCountsAsChangedBeyondATenth) {
    // The site's RDWU stays at 5.0, so the differences are 0.25, 0.08, 0.15 and 0.05. A change
    // counts in both directions, and the window need not be open for the check.
    const std::pair<double, bool> cases[] = {{5.25, true}, {5.08, false}, {4.85, true}, {4.95, false}};
    for (const auto& [stored, changed] : cases) {
        site.numbers["ESTDWU"] = stored;
        EXPECT_EQ(logic.EstimatedDWUChanged(), changed) << stored;
    }
}

TEST_F(PredictionsTest, ADateSetByHandIsMarkedAndCanBeReverted) {
    // Option 51 marks the date as set by hand. It has to be there before Open, which colours the
    // box and shows the button that reverts it.
    site.siteOptions[51] = 1;
    Open();
    const std::int32_t marked = GOptions().Colour(17);
    EXPECT_EQ(view.TextOf("Txt_PredictDate", 3).backColor, marked);
    EXPECT_EQ(view.TextOf("Txt_PredictDate", 3).toolTip, "user has changed");
    // The neighbouring boxes must keep their colour, as the mark belongs to the date alone.
    EXPECT_NE(view.TextOf("Txt_Deliver", 3).backColor, marked);
    EXPECT_NE(view.TextOf("Txt_DWU", 1).backColor, marked);
    EXPECT_TRUE(view.VisibleOf("cmd_doit", 3));

    // Answering No must leave the site untouched: no option written and no recompute.
    program.Messages().answers = {vbNo};
    logic.DoCommand(3);
    EXPECT_TRUE(site.log.empty());
    EXPECT_EQ(site.updates, 0);

    program.Messages().answers = {vbYes};
    logic.DoCommand(3);
    // Reverting the date clears option 52 along with 51. The fake keeps the new values, so the
    // button is gone when the window shows the site again.
    EXPECT_THAT(site.log, Contains("option 51=0"));
    EXPECT_THAT(site.log, Contains("option 52=0"));
    EXPECT_EQ(site.updates, 1);
    EXPECT_THAT(program.Messages().shown.back().text, HasSubstr("Revert to calculation"));
    EXPECT_FALSE(view.VisibleOf("cmd_doit", 3));
}

// ----------------------------------------------------------------- saving

TEST_F(PredictionsTest, AChangedLimitIsWrittenOnceAndRecomputedOnce) {
    Open();
    view.ListOf("Cmb_Limits", 0).SetText("FULL - 10");
    // The test changes the control and then calls the handler itself, in the place of the event.
    logic.SiteText_Change();
    EXPECT_TRUE(logic.SiteDirty);
    EXPECT_EQ(view.TextOf("lbl_SiteDirty").backColor, 192);
    logic.SiteText_LostFocus();
    ASSERT_EQ(site.saved.size(), 1u);
    EXPECT_EQ(site.SavedField("UPPER"), "FULL - 10");
    // The record also carries the limit that was not edited.
    EXPECT_EQ(site.SavedField("LOWER"), "REFILL");
    EXPECT_EQ(site.updates, 1);
    EXPECT_FALSE(logic.SiteDirty);
    EXPECT_NE(view.TextOf("lbl_SiteDirty").backColor, 192);
    // Leaving again without a change writes nothing.
    logic.SiteText_LostFocus();
    EXPECT_EQ(site.saved.size(), 1u);
}

TEST_F(PredictionsTest, ATypedEstimatedDWUGoesIntoTheLatestReadingAndTheSite) {
    Open();
    logic.Box("Txt_DWU", 1).SetValue(Variant(6.5));
    logic.Txt_DWU_Change();
    EXPECT_EQ(view.TextOf("Lbl_RdgDirty").backColor, 192);
    logic.SaveSiteData();
    // Row 7 is the fake's EDwuRow and 6.5 the typed value, which goes to the site's record as
    // well.
    EXPECT_THAT(site.log, Contains("reading 7,3=6.5"));
    EXPECT_EQ(site.SavedField("ESTDWU"), "6.5");
    EXPECT_FALSE(logic.ReadingsDirty);
    EXPECT_FALSE(logic.SiteDirty);
}

TEST_F(PredictionsTest, ATypedEstimatedDWUWithoutReadingsChangesNoFixedRecord) {
    // The fake still answers row 7 with no records, so the logic has to look at the record count
    // before it writes a reading. The value is saved with the site all the same.
    site.recordCount = 0;
    Open();
    logic.Box("Txt_DWU", 1).SetValue(Variant(6.5));
    logic.Txt_DWU_Change();
    logic.SaveSiteData();
    for (const std::string& line : site.log) EXPECT_THAT(line, Not(HasSubstr("reading"))) << line;
    EXPECT_EQ(site.SavedField("ESTDWU"), "6.5");
    EXPECT_FALSE(logic.ReadingsDirty);
}

TEST_F(PredictionsTest, TheSitesDripGeometryBecomesTheWindowsDefaults) {
    Open();
    // After the save, 180 becomes the default "1.8 m" and 4 becomes "4 l/hr". The 0 in box 7 is
    // written to the site but does not replace the default "100 cm".
    logic.Box("txt_Irrigation", 3).SetValue(Variant(180));
    logic.Box("txt_Irrigation", 5).SetValue(Variant(4));
    logic.Box("txt_Irrigation", 7).SetValue(Variant(0));
    logic.SiteText_Change();
    logic.SaveSiteData();
    // Each default keeps its unit, and the next site without geometry takes it back.
    EXPECT_EQ(view.TextOf("txt_Drippers", 1).text, "1.8 m");
    EXPECT_EQ(view.TextOf("txt_Drippers", 0).text, "4 l/hr");
    EXPECT_EQ(view.TextOf("txt_Drippers", 4).text, "100 cm");
    EXPECT_EQ(site.SavedField("WETWIDTH"), "0");
}

TEST_F(PredictionsTest, DripDaysThatAreNoNumberAreRefusedBeforeAnyWrite) {
    Open();
    view.TextOf("Txt_DripDays").text = "abc";
    logic.SiteText_Change();
    logic.SaveSiteData();
    // The number is checked before the first write, so a refusal leaves neither a record nor a log
    // line behind. The site stays marked, which is why the second save works without another
    // change event.
    EXPECT_TRUE(site.saved.empty());
    EXPECT_TRUE(site.log.empty());
    EXPECT_TRUE(logic.SiteDirty);
    EXPECT_TRUE(program.Shown("\"abc\" is not a number"));
    view.TextOf("Txt_DripDays").text = "5";
    logic.SaveSiteData();
    EXPECT_EQ(site.saved.size(), 1u);
    EXPECT_DOUBLE_EQ(site.dripDays, 5);
    EXPECT_FALSE(logic.SiteDirty);
}

// The window's refusals, statuses and tips are in the words of the language
// file, around the names and figures they show.
TEST_F(PredictionsTest, TheBoxesStatusesAndTipsReadTheLanguageFile) {
    // The file is written before Open, so that tips and labels set while opening already use it.
    // The texts are French, so an English text built into the program could not pass.
    program.WriteFile("ENG.LNG",
                      "header~\r\n34255~0~Jours goutte-a-goutte :\r\n34256~0~n'est pas un nombre.\r\n"
                      "34261~0~Les saisies de\r\n34262~0~sont perdues :\r\n34263~0~est le site courant.\r\n"
                      "34264~0~Lieu=\r\n34268~0~Enregistrement en cours\r\n34269~0~/h\r\n");
    Open();
    EXPECT_EQ(view.TextOf("Lbl_DWU", 6).toolTip, "Lieu=0");
    EXPECT_EQ(view.TextOf("lbl_VolumeRate").text, UnitLabel(13) + "/h");
    // The cases depend on their order: the save refused in the first leaves the site marked as
    // changed, and the second needs those unsaved changes to report them as lost.
    const test::SaysCase cases[] = {
        {"drip days that are no number",
         [&] {
             view.TextOf("Txt_DripDays").text = "abc";
             logic.SiteText_Change();
             logic.SaveSiteData();
         },
         "Jours goutte-a-goutte : \"abc\" n'est pas un nombre."},
        {"another site shown over typed changes",
         [&] {
             site.siteKey = "season#5";
             logic.SitesToControls();
         },
         "Les saisies de Hill - Block 4 sont perdues : Hill - Block 4 est le site courant."},
    };
    test::ExpectEachSays(program.Messages(), cases, test::BoxShown::Only);
    view.TextOf("Txt_DripDays").text = "5";
    logic.SiteText_Change();
    std::string statusDuringSave;
    // The hook clicks the tree again while the first click is still saving, and keeps the status
    // text at that moment.
    site.onSaveData = [&] {
        logic.TV_Sites_NodeClick();
        statusDuringSave = view.TextOf("lbl_message", 0).text;
    };
    logic.TV_Sites_NodeClick();
    EXPECT_EQ(statusDuringSave, "Enregistrement en cours");
}

TEST_F(PredictionsTest, ARecordNotWrittenStaysMarkedForTheNextSave) {
    Open();
    site.saveDataSucceeds = false;
    logic.SiteText_Change();
    logic.SaveSiteData();
    EXPECT_TRUE(logic.SiteDirty);
    // The whole log is compared, so a failed record must also stop the logged writes that would
    // follow it.
    EXPECT_THAT(site.log, ElementsAre("SaveData 22"));
    site.saveDataSucceeds = true;
    logic.SaveSiteData();
    EXPECT_FALSE(logic.SiteDirty);
}

TEST_F(PredictionsTest, NoEditWritesNothingAndClearsTheStatus) {
    Open();
    // An old status text has to go even when there is nothing to save.
    view.TextOf("lbl_message", 0).text = "old";
    logic.SaveSiteData();
    EXPECT_TRUE(site.log.empty());
    EXPECT_EQ(view.TextOf("lbl_message", 0).text, "");
}

TEST_F(PredictionsTest, ContinuousModeMirrorsTheOtherGroupAndRecomputesOnce) {
    Open();
    // Choosing the option in one group makes the logic set the other. Setting the copy must not
    // start a second recompute, so exactly one update is expected.
    view.Group("Opt_IrrigationMode").SetValue(2, true);
    logic.Opt_IrrigationMode_Click(2);
    EXPECT_EQ(view.ChosenIn("Opt_IrrigationModeCopy"), 2);
    EXPECT_EQ(site.updates, 1);
    EXPECT_EQ(site.mode, 2);
    EXPECT_FALSE(logic.IsLoading);
}

TEST_F(PredictionsTest, AChartBoxRedrawsWithoutRecomputing) {
    Open();
    // Box 8 is ticked by default, so this is a real change, yet it concerns the chart and not the
    // site.
    view.SetChecked("Chk_Option", 8, false);
    logic.Chk_Option_Click(8);
    EXPECT_EQ(site.updates, 0);
    EXPECT_TRUE(site.saved.empty());
}

TEST_F(PredictionsTest, ATreeClickDuringASaveIsRefused) {
    Open();
    logic.SiteText_Change();
    std::string statusDuringSave;
    // The inner click arrives while the outer one is inside SaveData. The status is copied there
    // because later steps may replace it.
    site.onSaveData = [&] {
        logic.TV_Sites_NodeClick();
        statusDuringSave = view.TextOf("lbl_message", 0).text;
    };
    logic.TV_Sites_NodeClick();
    EXPECT_EQ(statusDuringSave, "Still saving...");
    // One change of site, one record and one update show that the inner click did nothing more.
    EXPECT_EQ(tree.changes, 1);
    EXPECT_EQ(site.saved.size(), 1u);
    EXPECT_EQ(site.updates, 1);
}

TEST_F(PredictionsTest, ATreeClickThatChangesNoSiteLeavesTheWindow) {
    Open();
    // When the tree reports no change of site, the click ends without a recompute.
    tree.changeSucceeds = false;
    logic.TV_Sites_NodeClick();
    EXPECT_EQ(site.updates, 0);
}

// ----------------------------------------------------------------- enabling

TEST_F(PredictionsTest, EditLevelNoneDisablesEveryParameterControl) {
    Open();
    // Each entry is a view key that is split back into name and index; stoi stops at the closing
    // bracket. The view counts a control as enabled until told otherwise, so a false here shows
    // that the window disabled it.
    for (const char* control : {"Cmb_Limits(0)", "Txt_Factor(-1)", "Chk_UseNow(-1)", "Cmb_LocationID(-1)",
                                "txt_Irrigation(0)", "txt_Irrigation(3)", "Txt_DWU(1)", "Txt_Deliver(3)"}) {
        const std::string name(control);
        const auto open = name.find('(');
        const int index = std::stoi(name.substr(open + 1));
        EXPECT_FALSE(view.EnabledOf(name.substr(0, open), index)) << name;
    }
    for (int i = 0; i <= 5; ++i) EXPECT_FALSE(view.EnabledOf("Opt_ScheduleWith", i)) << i;
    EXPECT_FALSE(view.EnabledOf("Opt_IrrigationMode", 2));
    EXPECT_FALSE(view.VisibleOf("Cmd_GoToStyle", 0));
    // Chart boxes and the command button stay usable, because the edit level limits just the
    // parameters.
    EXPECT_TRUE(view.EnabledOf("Chk_Option", 0));
    EXPECT_TRUE(view.EnabledOf("cmd_doit", 1));
    EXPECT_FALSE(view.EnabledOf("Opt_AllowEdit", 2));
}

TEST_F(PredictionsTest, ContinuousModeWithKeyboardEditingShowsDripControls) {
    site.mode = 2;
    // The edit level is read while loading, so it must be stored before Open.
    SaveLocalSetting("Update", "AllowEdit", Variant("1"));
    Open();
    // In mode 2 the label takes the place of the date box.
    EXPECT_FALSE(view.VisibleOf("Txt_PredictDate", 3));
    EXPECT_TRUE(view.VisibleOf("lbl_PredictDate", 3));
    EXPECT_FALSE(view.EnabledOf("txt_Irrigation", 2));
    for (int i = 3; i <= 7; ++i) EXPECT_TRUE(view.EnabledOf("txt_Irrigation", i)) << i;
    EXPECT_EQ(view.TextOf("lbl_WaterTime").text, "Max hours per day:");
    EXPECT_TRUE(view.EnabledOf("Opt_ScheduleWith", 1));
    EXPECT_FALSE(view.EnabledOf("Opt_ScheduleWith", 3));  // no crop DWU
    EXPECT_TRUE(view.VisibleOf("Cmd_GoToStyle", 0));
}

// ----------------------------------------------------------------- formulas and menus

TEST_F(PredictionsTest, AFormulaErrorShowsTheEvaluatorsTextAndNoBox) {
    Open();
    view.TextOf("txt_Formula", 0).text = "FULL +* (";
    logic.txt_Formula_LostFocus();
    EXPECT_FALSE(view.TextOf("Lbl_Value").text.empty());
    // Adds the text of each unexpected box to the failure, where a bare count would not say what
    // was shown.
    for (const auto& m : program.Messages().shown) ADD_FAILURE() << m.text;
    view.TextOf("txt_Formula", 0).text = "2 * 21";
    logic.txt_Formula_LostFocus();
    EXPECT_EQ(view.TextOf("Lbl_Value").text, "42");
}

// The formula check's date is read under any language; one that does not
// read is told and no value is shown, where the value at 30 Dec 1899 was.
TEST_F(PredictionsTest, TheFormulaCheckAtADateThatDoesNotReadShowsNoValue) {
    Open();
    // The formula is a constant, so whether a value appears depends on the date alone.
    view.TextOf("txt_Formula", 0).text = "2 * 21";
    // The first date has a French month name and the last an English one; the second names a day
    // that does not exist.
    const struct {
        const char* date;
        const char* shown;
        bool told;
    } cases[] = {{"15 avr. 2026 08:00", "42", false}, {"31/02/2026", "", true}, {"15 Apr 2026", "42", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        program.Messages().shown.clear();
        // This text matches none of the expected results, so a handler that leaves the label alone
        // fails.
        view.TextOf("Lbl_Value").text = "-";
        view.TextOf("txt_Formula", 1).text = c.date;
        logic.txt_Formula_LostFocus();
        EXPECT_EQ(view.TextOf("Lbl_Value").text, c.shown);
        // Stops the case here on a wrong count, before the first message is read below.
        ASSERT_EQ(program.Messages().shown.size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_EQ(program.Messages().shown[0].text, std::string("Date+Time Error with: ") + c.date);
        }
    }
}

TEST_F(PredictionsTest, TheViewMenuMirrorsAndFlipsTheChartBoxes) {
    Open();
    test::FakeMenuArray menu(8);
    logic.m_View_Click(menu);
    // Items 0 and 4 follow the chart boxes of the same index. Item 7 is checked although box 7
    // starts unticked: it stands for the boxes being visible, and clicking it hides them.
    EXPECT_TRUE(menu.Checked(0));
    EXPECT_FALSE(menu.Checked(4));
    EXPECT_TRUE(menu.Checked(7));
    logic.mnu_View_Click(menu, 4);
    EXPECT_TRUE(view.Checked("Chk_Option", 4));
    logic.mnu_View_Click(menu, 7);
    EXPECT_FALSE(view.VisibleOf("Chk_Option", 0));
}

TEST_F(PredictionsTest, ActivationAfterAnotherEditorReloadsNothing) {
    Open();
    // The flag works once: the first activation clears it and recomputes nothing, and the next one
    // recomputes as usual.
    logic.SkipNextActivate = true;
    logic.Activate();
    EXPECT_EQ(site.updates, 0);
    EXPECT_FALSE(logic.SkipNextActivate);
    logic.Activate();
    EXPECT_EQ(site.updates, 1);
}

}  // namespace
}  // namespace terva::test
