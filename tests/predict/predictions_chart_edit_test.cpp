/*
 * Drives the logic of the predictions window with fakes for its view, tree, site and chart data,
 * and with a recording surface for the picture. The fixture loads the logic and then fills the
 * boxes with a known state; tests that use the mouse plot the chart first and turn dates and
 * amounts into pixels through the chart's own scale. Results are read back from the boxes, the
 * dates handed to the chart data, the site's log and the messages shown. An answer to a question
 * is queued before the call that asks it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "base/kernel/message_box.h"
#include "base/paths/file_paths.h"
#include "base/paths/program_folders.h"
#include "base/vb/application.h"
#include "base/vb/vb_format.h"
#include "draw/recording_device.h"
#include "draw/styles/plot_style_table.h"
#include "draw/styles/plot_styles.h"
#include "forecast/forecast_window.h"
#include "options/graph_options.h"
#include "predict/chart_fakes.h"
#include "predict/predictions/predictions_window.h"
#include "predict/predictions_fakes.h"
#include "runtime/language/language.h"
#include "runtime/units/units.h"
#include "runtime/units/value_formats.h"
#include "support/test_program.h"

namespace terva::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Dates are day counts with the time as a fraction, so kDay + 0.5 is noon on 15 Feb and kDay + 14
// is 46082, 1 Mar 2026.
constexpr double kDay = 46068;  // 15 Feb 2026

// The window open on a site whose latest reading is on 15 Feb 2026, its
// chart 400 x 300 pixels over 14 days.
class ChartEditTest : public ProgramTest {
protected:
    // The order matters: the picture is set before anything is plotted, and State() runs after
    // Load() so that its values are the ones left in the boxes.
    ChartEditTest() {
        std::filesystem::create_directories(std::filesystem::path(GOptions().SharedINIFile()).parent_path());
        site.numbers = {{"CRNTDATE", kDay}, {"CRNTAMT", 80}, {"FULL", 120}, {"REFILL", 70}, {"ESTDWU", 5.0}};
        InitialiseUnits();
        // The style table is bound for the whole program, not for this object, which is why the
        // destructor binds an empty function in its place.
        draw::BindPlotStyleTable([]() -> draw::IPlotStyleTable* { return &PlotStyles(); });
        logic.Chart().SetPicture(&picture);
        logic.Load();
        logic.Chart().optionTicked = [this](int i) { return view.Checked("Chk_Option", i); };
        State();
    }
    ~ChartEditTest() override { draw::BindPlotStyleTable({}); }
    // The latest state the chart reads, as the site's load would show it.
    void State() {
        // Boxes 0 to 3 hold the same figures as CRNTDATE, CRNTAMT, FULL and REFILL in the
        // constructor; change both together.
        logic.Box("lbl_Current", 0).SetValue(Variant::Date(kDay));
        logic.Box("lbl_Current", 1).SetValue(Variant(80.0));
        logic.Box("lbl_Current", 2).SetValue(Variant(120.0));
        logic.Box("lbl_Current", 3).SetValue(Variant(70.0));
        logic.Box("lbl_Limits", 0).SetValue(Variant(110.0));
        logic.Box("lbl_Limits", 1).SetValue(Variant(60.0));
        // Tests rely on these 14 days: the resize cases start from them, and a date dragged too
        // far stops at kDay + 14.
        view.TextOf("Txt_TimePeriod").text = "14";
        view.TextOf("Txt_DripDays").text = "7";
    }
    // Adds an irrigation on 18 Feb reaching from amount 70 to 100, so a mouse at amount 85 on that
    // date is on its line. It is made the next one as number 1, the number that the tip and the
    // saved date carry later.
    void AddIrrigation() {
        FakeGain g;
        g.type = GainIrrigation;
        g.start = g.schedule = g.predict = kDay + 3;
        g.end = kDay + 4;
        g.low = 70;
        g.top = 100;
        data.gains.push_back(g);
        data.next = 1;
    }
    // The date line of the next irrigation, at edit level "Drag-and-drop".
    void DragMode() {
        // The irrigation and the edit level are both in place before the plot, so the chart is
        // drawn with them.
        AddIrrigation();
        view.Group("Opt_AllowEdit").SetValue(2, true);
        logic.PlotPedict();
    }
    // Pixels are whole numbers, so a date loses precision on its way through the mouse. With 400
    // pixels for 14 days or more, one pixel is at least 0.035 of a day. Call this after plotting,
    // as a new time period changes the scale.
    long X(double date) { return logic.Chart().XToPixel(date); }
    long Y(double amount) { return logic.Chart().YToPixel(amount); }
    bool Logged(std::string_view start) const {
        // rfind with position 0 can match only at the start of a line, so this is a prefix test:
        // "schedule date" is found whatever number follows it.
        for (const std::string& line : site.log)
            if (line.rfind(start, 0) == 0) return true;
        return false;
    }
    std::string Status() { return view.TextOf("lbl_message", 0).text; }
    // Returns copies of the texts of all messages shown since the list was last cleared, plain
    // notices as well as questions.
    std::vector<std::string> Questions() {
        std::vector<std::string> texts;
        for (const ShownMessage& m : program.Messages().shown) texts.push_back(m.text);
        return texts;
    }

    // Members are built in this order and destroyed in reverse. The logic is built from the four
    // fakes and draws on the picture, so it has to stay last.
    draw::RecordingSurface picture{"Pic_Predict", 400, 300};
    FakePredictionsView view;
    FakePredictionsTree tree;
    FakePredictionsSource site;
    FakeChartData data;
    PredictionsLogic logic{view, tree, site, data};
};

TEST_F(ChartEditTest, TheHoverTextShowsAmountDateAndTheWaterUseOfItsSource) {
    // The 0.85 under key 4 is the figure that the first case expects back as Kc.
    data.byDate = {{3, 4.2}, {4, 0.85}, {1, 60}};
    struct Case {
        int scheduleWith;
        double estimated;
        bool ksoil;
        std::string tail;
    };
    // Kc appears only in the first case, where scheduleWith is 1, the estimate is still the 5.0
    // that was loaded and the soil correction is off. The other cases change one of these
    // conditions each.
    const Case cases[] = {
        {1, 5.0, false, " Kc=0.85"},
        {0, 5.0, false, " dwu="},  // the probe's own water use
        {1, 6.0, false, " dwu="},  // the estimate was changed
        {1, 5.0, true, " Ks=0.80 drainage="},
    };
    for (const Case& c : cases) {
        site.scheduleWith = c.scheduleWith;
        site.numbers["ESTDWU"] = c.estimated;
        view.SetChecked("Chk_UseKSoil", -1, c.ksoil);
        // Half a day past kDay has to read as 12:00 on the same date.
        const std::string text = logic.HoverInfoText(kDay + 0.5, 80);
        EXPECT_THAT(text, StartsWith("80")) << text;
        EXPECT_THAT(text, HasSubstr(" | 15 Feb 2026 12:00 ")) << text;
        EXPECT_THAT(text, HasSubstr(c.tail)) << text;
        // The dwu and ET read-outs exclude each other, so the absence of the other one is checked
        // too.
        if (c.tail == " dwu=") {
            EXPECT_THAT(text, Not(HasSubstr(" ET="))) << text;
        }
        if (c.tail == " Kc=0.85") {
            EXPECT_THAT(text, HasSubstr(" ET=")) << text;
        }
        if (!c.ksoil) {
            EXPECT_THAT(text, Not(HasSubstr(" Ks="))) << text;
        }
    }
}

TEST_F(ChartEditTest, MovingOverAnObjectShowsItsTipAndPointer) {
    AddIrrigation();
    logic.PlotPedict();
    // Amount 85 lies between the irrigation's 70 and 100, so the mouse is over the line and not
    // just at its date.
    logic.Pic_Predict_MouseMove(X(kDay + 3), Y(85));
    EXPECT_EQ(logic.ChartTip, "gain 1");
    EXPECT_EQ(logic.ChartPointer, 14);
    EXPECT_THAT(Status(), HasSubstr(" | 18 Feb 2026"));
    // A spot clear of the irrigation in both date and amount. Tip and pointer must go back, not
    // keep the values of the last object.
    logic.Pic_Predict_MouseMove(X(kDay + 10), Y(115));
    EXPECT_EQ(logic.ChartTip, "");
    EXPECT_EQ(logic.ChartPointer, 1);
}

TEST_F(ChartEditTest, AResizingDragSetsTheTimePeriodAndNeverBelowTheShortest) {
    struct Case {
        double releasedAfter;
        std::string period;
    };
    // The chart ends one day after the period, and the expected values agree with the released
    // offset less that day, rounded: 15.7 - 1 = 14.7 gives 15, and 10.4 - 1 = 9.4 gives 9. The
    // last two would fall below 2 and stop there.
    const Case cases[] = {{15.7, "15"}, {10.4, "9"}, {-0.5, "2"}, {0.2, "2"}};
    for (const Case& c : cases) {
        // The drag before has changed the period, so it is put back to 14 and plotted again before
        // X() is used for the next press.
        State();
        logic.PlotPedict();
        // There is no irrigation on this chart, so the press finds no date line to take hold of
        // and begins a resize.
        logic.Pic_Predict_MouseDown(1, X(kDay + 8), Y(115));
        ASSERT_EQ(logic.Doing, PredictionsLogic::Resizing);
        logic.Pic_Predict_MouseMove(X(kDay + c.releasedAfter), Y(115));
        // The box already follows the mouse during the move; the release must leave the same
        // value.
        EXPECT_EQ(view.TextOf("Txt_TimePeriod").text, c.period) << c.releasedAfter;
        logic.Pic_Predict_MouseUp(1, X(kDay + c.releasedAfter), Y(115));
        EXPECT_EQ(view.TextOf("Txt_TimePeriod").text, c.period) << c.releasedAfter;
        EXPECT_EQ(logic.Doing, PredictionsLogic::JustCruising);
    }
}

TEST_F(ChartEditTest, TheFeedbackIsDrawnNotXorSoTheNextMoveRemovesIt) {
    logic.PlotPedict();
    logic.Pic_Predict_MouseDown(1, X(kDay + 8), Y(115));
    // Clears what the plot and the press have drawn, so that only the two moves are counted below.
    picture.Recorder().ClearLog();
    logic.Pic_Predict_MouseMove(X(kDay + 9), Y(115));
    logic.Pic_Predict_MouseMove(X(kDay + 10), Y(115));
    const std::string log = picture.Recorder().Text();
    // Mode 10 is the Not Xor pen: drawing the same box a second time restores the pixels under it,
    // so no repaint is needed to remove it.
    EXPECT_THAT(log, HasSubstr("SetDrawMode 10"));
    // Two moves: the first box, then that box again and the new one.
    std::size_t boxes = 0;
    for (const auto& call : picture.Recorder().Calls())
        if (call.op == "LineBox") ++boxes;
    EXPECT_EQ(boxes, 3u);
}

TEST_F(ChartEditTest, AConfirmedDateDragSavesTheNextIrrigationsDate) {
    DragMode();
    logic.Pic_Predict_MouseDown(1, X(kDay + 3), Y(85));
    ASSERT_EQ(logic.Doing, PredictionsLogic::ChangeDate);
    logic.Pic_Predict_MouseMove(X(kDay + 5), Y(85));
    // Queued before the release, because the question is asked inside MouseUp.
    program.Messages().answers = {vbYes};
    logic.Pic_Predict_MouseUp(1, X(kDay + 5), Y(85));
    ASSERT_EQ(Questions().size(), 1u) << ::testing::PrintToString(Questions());
    EXPECT_THAT(Questions()[0], StartsWith("Change date to: 20 Feb 2026"));
    ASSERT_EQ(data.startSet.size(), 1u);
    EXPECT_EQ(data.startSet[0].first, 1);  // the dragged gain, not the current state
    // The date comes from a whole pixel, so it is compared within 0.05 of a day, a little over an
    // hour.
    EXPECT_NEAR(data.startSet[0].second, kDay + 5, 0.05);
    // Only the first digits are compared: kDay + 5 is 46073, and the pixel may add a fraction or
    // take a little away.
    EXPECT_TRUE(Logged("schedule date 4607"));
}

TEST_F(ChartEditTest, ADateReleasedPastItsBoundIsStoredAsTheBoxShowsIt) {
    DragMode();
    logic.Pic_Predict_MouseDown(1, X(kDay + 3), Y(85));
    logic.Pic_Predict_MouseMove(X(kDay + 20), Y(85));
    // Day 20 is outside the 14 days shown, so the box stops at kDay + 14. That is the bound itself
    // and not a date read from a pixel, so here and below it can be compared exactly.
    EXPECT_DOUBLE_EQ(logic.BoxNumber("Txt_PredictDate", 3), kDay + 14);
    program.Messages().answers = {vbYes};
    logic.Pic_Predict_MouseUp(1, X(kDay + 20), Y(85));
    EXPECT_THAT(Questions().at(0), StartsWith("Change date to: 1 Mar 2026"));
    ASSERT_EQ(data.startSet.size(), 1u);
    EXPECT_DOUBLE_EQ(data.startSet[0].second, kDay + 14);
    EXPECT_TRUE(Logged("schedule date 46082")) << ::testing::PrintToString(site.log);
}

// After a No neither the chart data nor the site gets the date, and the changed flag is down, so a
// later save has no date pending from this drag.
TEST_F(ChartEditTest, ADeclinedDateDragSavesNoDate) {
    DragMode();
    logic.Pic_Predict_MouseDown(1, X(kDay + 3), Y(85));
    logic.Pic_Predict_MouseMove(X(kDay + 6), Y(85));
    program.Messages().answers = {vbNo};
    logic.Pic_Predict_MouseUp(1, X(kDay + 6), Y(85));
    EXPECT_TRUE(data.startSet.empty());
    EXPECT_FALSE(Logged("schedule date"));
    EXPECT_FALSE(logic.ScheduleDateChanged);
}

// The same press as in the drag tests, but with the edit level left alone: no drag starts, and the
// release asks nothing.
TEST_F(ChartEditTest, WithoutDragModeTheDateLineOnlyAnswersWithItsTip) {
    AddIrrigation();
    logic.PlotPedict();
    logic.Pic_Predict_MouseDown(1, X(kDay + 3), Y(85));
    EXPECT_EQ(logic.Doing, PredictionsLogic::JustCruising);
    logic.Pic_Predict_MouseUp(1, X(kDay + 3), Y(85));
    EXPECT_TRUE(Questions().empty());
    EXPECT_GE(site.updates, 1);  // a click on a tip still saves and refreshes
}

TEST_F(ChartEditTest, APeriodThatIsNoNumberBecomesSevenDays) {
    view.TextOf("Txt_TimePeriod").text = "abc";
    logic.PlotPedict();
    EXPECT_EQ(view.TextOf("Txt_TimePeriod").text, "7");
    // The axis runs one day past the period: 7 days end at kDay + 8.
    EXPECT_DOUBLE_EQ(logic.Chart().XMax, kDay + 8);
}

TEST_F(ChartEditTest, ADoubleClickGivesTheScheduleBackToTheCalculation) {
    // Both options start at 1 so that each double click can be seen to clear its own and leave the
    // other: the date box clears 51, the delivery box 52. Each click also updates the site once,
    // which makes two.
    site.siteOptions[51] = 1;
    site.siteOptions[52] = 1;
    logic.Txt_PredictDate_DblClick();
    EXPECT_EQ(site.siteOptions[51], 0);
    EXPECT_EQ(site.siteOptions[52], 1);
    logic.Txt_Deliver_DblClick();
    EXPECT_EQ(site.siteOptions[52], 0);
    EXPECT_EQ(site.updates, 2);
}

TEST_F(ChartEditTest, TheGlobalFormulaIsEvaluatedOnlyWhenItChanged) {
    view.ListOf("Cmb_DWUFormula", 0).SetText("2 + 3");
    logic.Cmb_DWUFormula_LostFocus(0);
    // Leaving the box is not enough; the changed flag decides. Evaluating lowers the flag again,
    // so leaving the box once more without an edit does no work.
    EXPECT_NE(logic.BoxNumber("txt_GDWU"), 5);  // not changed: nothing evaluated
    logic.GlobalFormulaChanged = true;
    logic.Cmb_DWUFormula_LostFocus(0);
    EXPECT_DOUBLE_EQ(logic.BoxNumber("txt_GDWU"), 5);
    EXPECT_FALSE(logic.GlobalFormulaChanged);
}

// ------------------------------------------------------------------ delivery

TEST_F(ChartEditTest, CalculateVolumeOffersTheVolumeFromTheEmittersAndStoresItOnYes) {
    // Box 1 is a time as a fraction of a day, here 5 hours. The expected 200 agrees with box 0 x
    // hours x box 5, over boxes 3 and 4 each divided by 100, times 10: 1 x 5 x 4 / (2.5 x 0.4) x
    // 10 = 200.
    const double values[] = {1, 5.0 / 24, 0, 250, 40, 4};
    // Box 2 is left out because it receives the result.
    for (int i : {0, 1, 3, 4, 5}) logic.Box("txt_Irrigation", i).SetValue(Variant(values[i]));
    program.Messages().answers = {vbYes};
    logic.CalculateVolume();
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_THAT(Questions()[0], StartsWith("Calculate Volume from emitter+time+area = 200"));
    EXPECT_NEAR(logic.BoxNumber("txt_Irrigation", 2), 200, 1e-6);
    EXPECT_TRUE(Logged("area"));  // the read-outs were refreshed
    EXPECT_EQ(view.TextOf("lbl_Calculated", 1).text, "rate 0 VOL/hr");
}

// Each turn sets one box to zero and expects the text for that box. The 77 in box 2 shows that a
// refusal leaves the old volume standing.
TEST_F(ChartEditTest, CalculateVolumeRefusesAZeroSpacingOrRate) {
    struct Case {
        int zeroBox;
        int text;
    };
    for (const Case c : {Case{3, 33202}, Case{4, 33203}, Case{5, 33204}}) {
        const double values[] = {1, 0.25, 77, 120, 240, 5};
        for (int i = 0; i < 6; ++i) logic.Box("txt_Irrigation", i).SetValue(Variant(i == c.zeroBox ? 0 : values[i]));
        program.Messages().shown.clear();
        logic.CalculateVolume();
        ASSERT_EQ(Questions().size(), 1u);
        EXPECT_EQ(Questions()[0], GetLanguageText(c.text));
        // Comparing with GetLanguageText alone would also pass if both sides were a text beginning
        // with NT, so that is ruled out here.
        EXPECT_THAT(Questions()[0], Not(StartsWith("NT")));
        EXPECT_DOUBLE_EQ(logic.BoxNumber("txt_Irrigation", 2), 77);
    }
}

TEST_F(ChartEditTest, DeclinedVolumeChangesNothing) {
    const double values[] = {2, 0.25, 77, 120, 240, 5};
    for (int i = 0; i < 6; ++i) logic.Box("txt_Irrigation", i).SetValue(Variant(values[i]));
    program.Messages().answers = {vbNo};
    logic.CalculateVolume();
    // 2 x 6 hours x 5 / (1.2 x 2.4) x 10 = 208.33, shown as 208. The space after it makes sure
    // that no further digits or decimals follow.
    EXPECT_THAT(Questions().at(0), HasSubstr("= 208 "));
    EXPECT_DOUBLE_EQ(logic.BoxNumber("txt_Irrigation", 2), 77);
    EXPECT_FALSE(Logged("area"));
}

TEST_F(ChartEditTest, DripperBoxesTakeTheirLeadingNumberInTheirFormat) {
    // Only a number at the very start counts: "x2" gives 0 although a digit follows, and 2.46 is
    // rounded to one decimal. Each box has its own unit, and the fourth box is not touched.
    const std::pair<std::string, std::string> cases[] = {{"7", "7.0 l/hr"}, {"x2", "0.0 m"}, {"2.46 m", "2.5 m"}};
    for (int i = 0; i < 3; ++i) view.TextOf("txt_Drippers", i).text = cases[i].first;
    view.TextOf("txt_Drippers", 3).text = "120 cm";
    logic.FormatDripperBoxes();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(view.TextOf("txt_Drippers", i).text, cases[i].second) << i;
    EXPECT_EQ(view.TextOf("txt_Drippers", 3).text, "120 cm");
}

TEST_F(ChartEditTest, DeliveryValuesFillEveryLabelAndAMissingLimitShowsADash) {
    // -32000 stands for a limit that is not there; it must come out as a dash and not as a number.
    logic.Box("lbl_Limits", 1).SetValue(Variant(-32000.0));
    logic.Box("lbl_Current", 6).SetValue(Variant(90.0));
    logic.Box("lbl_Current", 8).SetValue(Variant(85.0));
    view.TextOf("Txt_Depth").text = "10mm";
    view.Group("Opt_IrrigationUnitsCopy").SetValue(1, true);
    logic.ShowDeliveryValues();
    const std::pair<std::string, std::string> labels[] = {
        {"lbl_Current(10)", "-"},
        {"lbl_Current(11)", "avail 80"},
        {"lbl_Current(12)", "avail 80"},
        {"lbl_Calculated(0)", "depth 0"},
        {"lbl_Calculated(3)", "depth 1"},
        {"lbl_Calculated(2)", "rate 0 AMT/hr"},
        {"lbl_Calculated(4)", "rate 0 VOL/day"},
        {"lbl_Calculated(5)", "rate 0 AMT/day"},
        {"lbl_EmitterCount(-1)", "value 1"},
        {"lbl_BowlArea(-1)", "value 2"},
        {"lbl_VolumePerPlant(-1)", "value 5"},
        {"lbl_EmittersPerPlant(-1)", "value 4"},
        {"lbl_DeliverAmount(-1)", "101"},
    };
    // Keys are the control's name with its index, -1 for a control without one. at() throws for a
    // label that was never created, so a misspelt key fails the test instead of comparing with an
    // empty text.
    for (const auto& [key, text] : labels) EXPECT_EQ(view.texts.at(key)->text, text) << key;
    EXPECT_THAT(view.texts.at("lbl_Current(13)")->text, StartsWith("40"));
    EXPECT_THAT(view.texts.at("lbl_Current(14)")->text, StartsWith("5"));
    EXPECT_THAT(view.texts.at("Lbl_DWU(9)")->text, StartsWith("3.5"));
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(ChartEditTest, AFigureTheGeometryCannotGiveShowsADashWithoutABox) {
    // With the rates failing, only the labels that need them turn to a dash; the depth and the
    // emitter count are still filled in. The call is made twice to show that a repeated failure
    // does not bring up a message either.
    site.failRates = true;
    logic.ShowDeliveryValues();
    logic.ShowDeliveryValues();
    for (int i : {1, 2, 4, 5}) EXPECT_EQ(view.TextOf("lbl_Calculated", i).text, "-") << i;
    EXPECT_EQ(view.TextOf("lbl_Calculated", 0).text, "depth 0");
    EXPECT_EQ(view.TextOf("lbl_EmitterCount").text, "value 1");
    EXPECT_TRUE(program.Messages().shown.empty());
}

// ------------------------------------------------------------ other windows

TEST_F(ChartEditTest, ExtrasAreWrittenOnlyOnYesAndAFailureIsNotToldAsSaved) {
    program.Messages().answers = {vbNo};
    logic.cmd_OutputExtras_Click();
    EXPECT_EQ(data.outputs, 0);
    program.Messages().answers = {vbYes};
    logic.cmd_OutputExtras_Click();
    EXPECT_EQ(data.outputs, 1);
    EXPECT_THAT(Status(), StartsWith("6 'Extras' files saved in "));
    // The question is the same and the answer is Yes; only the writing fails. The status must not
    // keep the "saved in" text of the run before.
    data.outputSucceeds = false;
    program.Messages().answers = {vbYes};
    logic.cmd_OutputExtras_Click();
    EXPECT_THAT(Status(), Not(HasSubstr("saved in")));
}

// The drag's and the delivery's questions and the extras' statuses are in the
// words of the language file, around the dates, amounts and folder they show.
TEST_F(ChartEditTest, TheQuestionsAndExtrasStatusesReadTheLanguageFile) {
    // Each line is a number, a field and the text, separated by ~, below a header line. The file
    // has to be written before ReLoadLanguage, and both before the first question is asked.
    program.WriteFile("ENG.LNG",
                      "header~\r\n34249~0~Changer la date :\r\n34251~0~Ecrire les extras\r\n"
                      "34252~0~fichiers ecrits dans\r\n34253~0~Fichiers non ecrits dans\r\n"
                      "34254~0~Calculer le volume =\r\n");
    ReLoadLanguage({});
    DragMode();
    const std::string folder = WithTrailingSlash(App().Path());
    // Each case queues a No, so the wording is checked without saving a date, a volume or the
    // extras, and one case does not disturb the next.
    const test::SaysCase cases[] = {
        {"a date dragged",
         [&] {
             logic.Pic_Predict_MouseDown(1, X(kDay + 3), Y(85));
             logic.Pic_Predict_MouseMove(X(kDay + 5), Y(85));
             program.Messages().answers = {vbNo};
             logic.Pic_Predict_MouseUp(1, X(kDay + 5), Y(85));
         },
         "Changer la date : 20 Feb 2026 " + FormatDateTime(kDay + 5, "HH:MM") + " ?"},
        {"the volume worked out",
         [&] {
             // The same figures as in the volume test, so the amount in the question is 200 again.
             const double values[] = {1, 5.0 / 24, 0, 250, 40, 4};
             for (int i : {0, 1, 3, 4, 5}) logic.Box("txt_Irrigation", i).SetValue(Variant(values[i]));
             program.Messages().answers = {vbNo};
             logic.CalculateVolume();
         },
         "Calculer le volume = " + FormatTimeOrValue(Variant(200.0), Variant("VOL"), true) + " ?"},
        {"the extras asked for",
         [&] {
             program.Messages().answers = {vbNo};
             logic.cmd_OutputExtras_Click();
         },
         "Ecrire les extras ?"},
    };
    test::ExpectEachSays(program.Messages(), cases, test::BoxShown::Only);
    // The statuses appear only after a Yes, so they are checked apart from the cases above, once
    // for success and once for failure.
    program.Messages().answers = {vbYes};
    logic.cmd_OutputExtras_Click();
    EXPECT_EQ(Status(), "6 fichiers ecrits dans " + folder);
    data.outputSucceeds = false;
    program.Messages().answers = {vbYes};
    logic.cmd_OutputExtras_Click();
    EXPECT_EQ(Status(), "Fichiers non ecrits dans " + folder);
}

TEST_F(ChartEditTest, EditingTheSoilFileDropsTheFilesReadSoTheNextRunReadsItAgain) {
    std::string edited;
    // Takes the place of the real editor and keeps the name it was asked to open. A bare file name
    // in the combo must arrive as a full path in the shared folder.
    logic.shellEdit = [&](std::string_view file) { edited = std::string(file); };
    view.ListOf("Cmb_KSoilFile").SetText("clay.KS");
    logic.cmd_edit_Click(0);
    EXPECT_EQ(edited, SharedFullPath("clay.KS"));
    EXPECT_TRUE(Logged("ksoil cleared"));
}

// With no file named the editor is not started on the shared folder: the
// user is told what is missing and the files read stay as they were.
TEST_F(ChartEditTest, EditWithNoSoilFileNamedSaysSoAndOpensNothing) {
    // Spaces alone count as no name, just like an empty box.
    for (const char* typed : {"", "   "}) {
        bool opened = false;
        logic.shellEdit = [&](std::string_view) { opened = true; };
        view.ListOf("Cmb_KSoilFile").SetText(typed);
        program.Messages().shown.clear();
        logic.cmd_edit_Click(0);
        EXPECT_FALSE(opened) << "'" << typed << "'";
        ASSERT_EQ(program.Messages().shown.size(), 1U) << "'" << typed << "'";
        EXPECT_EQ(program.Messages().shown[0].text, GetLanguageText(33205));
        // The words themselves are looked for as well, since the comparison above would pass with
        // any text that GetLanguageText returns.
        EXPECT_NE(program.Messages().shown[0].text.find("soil correction file"), std::string::npos);
        EXPECT_FALSE(Logged("ksoil cleared"));
    }
}

TEST_F(ChartEditTest, TheForecastEditorOpensOnTheSitesLocationWithoutMarkingTheSite) {
    long opened = -1;
    bool skipWhileOpen = false;
    ForecastWindow().editLocation = [&](long location) {
        opened = location;
        // The flag has to be read while the editor is open; it is down again by the time
        // EditForecast returns.
        skipWhileOpen = logic.SkipNextActivate;
    };
    view.TextOf("Lbl_LocationID").text = "3";
    logic.EditForecast();
    // The forecast window is shared by the program and the function refers to locals of this test,
    // so it must not stay behind.
    ForecastWindow().editLocation = nullptr;
    EXPECT_EQ(opened, 3);
    // No activation comes at its close: the next showing reloads.
    EXPECT_TRUE(skipWhileOpen);
    EXPECT_FALSE(logic.SkipNextActivate);
    // The list of locations is filled after the editor closes. Filling it must not pass for an
    // edit by the user, hence the checks on SiteDirty and IsLoading.
    EXPECT_EQ(view.ListOf("Cmb_LocationID").ListCount(), 2);
    EXPECT_FALSE(logic.SiteDirty);
    EXPECT_FALSE(logic.IsLoading);
}

// The six "..." buttons each put a season file of their own kinds at the
// caret of their own combo, and mark what typing there would mark.
TEST_F(ChartEditTest, AFilesButtonPutsASeasonFileAtItsOwnCombosCaret) {
    ScriptedDialogs dialogs;
    // The position in this array is the number of the button that belongs to the combo; the loop
    // over k below depends on that.
    const std::pair<const char*, int> combos[] = {{"Cmb_DWUFormula", 0}, {"Cmb_DWUFormula", 1}, {"Cmb_Limits", 0},
                                                  {"Cmb_Limits", 1},     {"Cmb_DWULimit", 0},   {"Cmb_DWULimit", 1}};
    struct Case {
        int button;
        const char* types;
        bool siteChanged;
        bool globalChanged;
    };
    // Button 0 marks the global formula as changed, buttons 1 to 3 mark the site, and 4 and 5 mark
    // neither.
    const Case cases[] = {
        {0, "Season (*.dwu;*.fac;*.et?;*.kc?)", false, true},  {1, "Season (*.dwu;*.fac;*.et?;*.kc?)", true, false},
        {2, "Season (*.rdi;*.hi*;*.lo*)", true, false},        {3, "Season (*.rdi;*.hi*;*.lo*)", true, false},
        {4, "Season (*.dwu;*.fac;*.et?;*.kc?)", false, false}, {5, "Season (*.dwu;*.fac;*.et?;*.kc?)", false, false},
    };
    for (const Case& c : cases) {
        for (const auto& [name, index] : combos) {
            // All six combos start each turn with the same text and the caret at 0, so a name put
            // into the wrong combo shows up. At the caret, the file name goes in front with a
            // space after it.
            view.ListOf(name, index).text = "*1.1";
            view.ListOf(name, index).selStart = 0;
        }
        logic.SiteDirty = false;
        logic.GlobalFormulaChanged = false;
        DialogAnswer chosen;
        // The file lies in the shared folder, and only its bare name is expected in the formula.
        chosen.fileName = SharedFolder() + "/block4.dwu";
        dialogs.answers.push_back(chosen);
        logic.cmd_GetSeasonFile_Click(c.button);
        // The list of dialogs grows over the whole loop, so this count holds only while the cases
        // run from button 0 upwards without gaps.
        ASSERT_EQ(dialogs.shown.size(), static_cast<std::size_t>(c.button + 1));
        EXPECT_THAT(dialogs.shown.back().control.filter, StartsWith(c.types)) << c.button;
        for (int k = 0; k < 6; ++k) {
            const auto& [name, index] = combos[k];
            EXPECT_EQ(view.ListOf(name, index).text, k == c.button ? "block4.dwu *1.1" : "*1.1") << c.button << name;
        }
        EXPECT_EQ(logic.SiteDirty, c.siteChanged) << c.button;
        EXPECT_EQ(logic.GlobalFormulaChanged, c.globalChanged) << c.button;
    }
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(ChartEditTest, AFilesButtonCancelledOrBeyondTheSixChangesNothing) {
    ScriptedDialogs dialogs;
    view.ListOf("Cmb_Limits", 0).text = "FULL - 5";
    dialogs.answers.push_back(DialogAnswer::Cancel());
    logic.cmd_GetSeasonFile_Click(2);
    EXPECT_EQ(view.ListOf("Cmb_Limits", 0).text, "FULL - 5");
    EXPECT_FALSE(logic.SiteDirty);
    logic.cmd_GetSeasonFile_Click(6);
    logic.cmd_GetSeasonFile_Click(-1);
    // Still the one dialog that was cancelled: 6 and -1 are just outside the range 0 to 5 and must
    // return before a dialog opens.
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(ChartEditTest, AStyleButtonOpensTheEditorOnItsStyle) {
    int style = 0;
    bool skipWhileOpen = false;
    logic.openStyle = [&](int s) {
        style = s;
        // As with the forecast editor, the flag is up only while the style editor is open, so it
        // is noted inside the call and checked again afterwards.
        skipWhileOpen = logic.SkipNextActivate;
    };
    logic.Cmd_GoToStyle_Click(85);
    EXPECT_EQ(style, 85);
    EXPECT_TRUE(skipWhileOpen);
    EXPECT_FALSE(logic.SkipNextActivate);
}

}  // namespace
}  // namespace terva::test
