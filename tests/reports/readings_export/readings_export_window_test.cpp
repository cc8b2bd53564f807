// The readings export window's logic: its stored choices, the buttons
// while a run goes on, the positioning check, and the layout sample.
#include "base/text/text_helpers.h"
#include "reports/readings_export/layout_sample.h"
#include "reports/readings_export/readings_export_fixture.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"

namespace terva::test {
namespace {

class ReadingsExportWindowTest : public ReadingsExportTest {};

TEST_F(ReadingsExportWindowTest, AnEmptySectionGivesTheDefaults) {
    // SetUp has already run ControlsLoad with nothing stored, so these are the defaults as loaded.
    const ReadingsExportChoices& c = logic.Choices();
    EXPECT_EQ(c.whichSite, 2);
    EXPECT_EQ(c.whichColumn, 0);
    EXPECT_EQ(c.delimiter, ",");
    EXPECT_EQ(c.file, "readings.csv");
    EXPECT_EQ(c.numLatest, "2");
    EXPECT_EQ(c.font, "l");
    EXPECT_EQ(c.fontSize, "8");
    const double expected[] = {1.0, 1.0, 1.0, 1.0, 0.5, 0.5};
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(logic.Margin(i).ValueD(), expected[i]) << i;
    EXPECT_DOUBLE_EQ(logic.ColWidth(0).ValueD(), 2);
    EXPECT_DOUBLE_EQ(logic.ColWidth(1).ValueD(), 1.2);
    // The options and guides are numbered from 1; index 0 is not looked at.
    for (int i = 1; i <= 9; ++i) EXPECT_TRUE(c.printOption[static_cast<std::size_t>(i)]) << i;
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(c.showGuides[static_cast<std::size_t>(i)], 0) << i;
    EXPECT_TRUE(c.keydata);
    EXPECT_TRUE(c.printSN);
    EXPECT_TRUE(c.sitePerPage);
    EXPECT_FALSE(c.showPWP);
    EXPECT_FALSE(c.outputCounts);
}

TEST_F(ReadingsExportWindowTest, StoredChoicesComeBackAndAWideDataColumnIsReset) {
    ReadingsExportChoices& c = logic.Choices();
    c.whichSite = 4;
    c.delimiter = "{tab}";
    c.printOption[kFormattedNumbers] = false;
    c.showGuides[kGuideGrid] = 1;
    c.keydata = false;
    logic.Margin(2).SetValue(Variant(2.5));
    logic.ColWidth(1).SetValue(Variant(1.5));
    logic.ControlsSave();
    // Option kFormattedNumbers is stored under its number, 4, and false as 0; an x would mean that
    // the key is missing.
    EXPECT_EQ(TextOrEmpty(GetLocalSetting("ReadingsExport", "PrintOption4", Variant("x"))), "0");

    // A second logic with controls of its own can know the values only from the stored settings.
    ReadingsExportLogic again(seasons);
    std::array<FakeTextControl, 6> m;
    std::array<FakeTextControl, 2> w;
    ReadingsExportControls controls;
    for (std::size_t i = 0; i < m.size(); ++i) controls.txtMargin[i] = &m[i];
    controls.txtColWidth = {&w[0], &w[1]};
    again.Bind(controls);
    again.ControlsLoad();
    EXPECT_EQ(again.Choices().whichSite, 4);
    EXPECT_EQ(again.Choices().delimiter, "{tab}");
    EXPECT_FALSE(again.Choices().printOption[kFormattedNumbers]);
    EXPECT_EQ(again.Choices().showGuides[kGuideGrid], 1);
    EXPECT_FALSE(again.Choices().keydata);
    EXPECT_DOUBLE_EQ(again.Margin(2).ValueD(), 2.5);
    EXPECT_DOUBLE_EQ(again.ColWidth(1).ValueD(), 1.5);

    // A data column wider than 5 cm opens as 2 and 1.2; the stored values stay.
    SaveLocalSetting("ReadingsExport", "ColWidth0", Variant("3"));
    SaveLocalSetting("ReadingsExport", "ColWidth1", Variant("7"));
    // Only the data column, at 7, is over the limit, but the stored label width of 3 is reset with
    // it.
    again.ControlsLoad();
    EXPECT_DOUBLE_EQ(again.ColWidth(0).ValueD(), 2);
    EXPECT_DOUBLE_EQ(again.ColWidth(1).ValueD(), 1.2);
    EXPECT_EQ(TextOrEmpty(GetLocalSetting("ReadingsExport", "ColWidth1", Variant(""))), "7");
}

TEST_F(ReadingsExportWindowTest, PickingAFarmChoosesTheFarmOption) {
    logic.FilterClick(4);
    EXPECT_EQ(logic.Choices().whichSite, 4);
    // Filling a control can raise its click; without this flag that would overwrite the choice
    // just loaded.
    logic.SetLoading(true);
    logic.FilterClick(3);
    EXPECT_EQ(logic.Choices().whichSite, 4) << "the handlers rest while the window fills its controls";
}

TEST_F(ReadingsExportWindowTest, CloseStopsARunThenClosesTheWindow) {
    for (long id = 1; id <= 3; ++id) AddSite(id, 2);
    std::vector<std::string> captions;
    bool closed = false;
    logic.setButtons = [&](bool running, const std::string& caption) {
        captions.push_back(std::string(running ? "run:" : "idle:") + caption);
    };
    logic.closeWindow = [&] { closed = true; };
    // Presses Close between two sites. While a run is going command 0 only stops it, so the window
    // is still open when DoCommand(6) returns.
    seasons.beforeNext = [&](long) { logic.DoCommand(0); };
    logic.DoCommand(6);
    EXPECT_FALSE(closed);
    ASSERT_FALSE(captions.empty());
    EXPECT_EQ(captions.front(), "run:" + GetLanguageText(109));
    // The caption goes back to its idle text when the run stops, and from then on the same command
    // closes the window.
    EXPECT_EQ(captions.back(), "idle:" + GetLanguageText(107));
    logic.DoCommand(0);
    EXPECT_TRUE(closed);
}

TEST_F(ReadingsExportWindowTest, AFailedPositioningCheckStartsNoOutput) {
    AddSite(1, 2);
    seasons.positionOK = false;
    // Each of these commands has to make the check before it starts its output. A batch begun and
    // ended would show up in batchesEnded, and a finished copy in the clipboard's count.
    for (int command : {1, 4, 5, 6}) logic.DoCommand(command);
    EXPECT_EQ(clipboard.sets, 0);
    EXPECT_EQ(seasons.batchesEnded, 0);
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(ReadingsExportWindowTest, TheSampleFollowsTheMarginsAndOptions) {
    SampleInput in;
    in.margins = {1, 1, 1, 1, 0.5, 0.5};
    in.lineEachColumn = true;
    in.linesAfterFixed = true;
    const SamplePage page = LayoutSample(in);
    EXPECT_EQ(page.widthTwips, 1500);
    EXPECT_EQ(page.heightTwips, 2000);
    std::vector<double> rows;
    std::vector<double> columns;
    // Points into page.lines, so page must stay in place while it is used.
    const SampleLine* box = nullptr;
    const SampleLine* fixed = nullptr;
    for (const SampleLine& l : page.lines) {
        // The box is picked out before the filter, so it is found whatever its colour and style.
        // What passes the filter is sorted by direction, and width 2 tells the line after the
        // fixed columns from the column lines of width 1.
        if (l.box) box = &l;
        if (l.colour != 0 || l.style != 0 || l.box) continue;
        if (l.y1 == l.y2) rows.push_back(l.y1);
        if (l.x1 == l.x2 && l.width == 1) columns.push_back(l.x1);
        if (l.x1 == l.x2 && l.width == 2) fixed = &l;
    }
    ASSERT_NE(box, nullptr);
    EXPECT_DOUBLE_EQ(box->y1, 2.0);
    EXPECT_DOUBLE_EQ(box->y2, 20.0);
    EXPECT_EQ(rows, (std::vector<double>{2, 5, 8, 11, 14, 17, 20}));
    EXPECT_EQ(columns, (std::vector<double>{1, 3, 5, 7, 9, 11, 13, 15}));
    ASSERT_NE(fixed, nullptr);
    // Halfway between the column lines at 7 and 9, so it does not fall on one of them.
    EXPECT_DOUBLE_EQ(fixed->x1, 8);

    // Only the orientation and keydata change; the margins and line options stay as set above.
    in.portrait = false;
    in.keydata = true;
    const SamplePage landscape = LayoutSample(in);
    // Turning the page makes its long side the width: 2000 in place of 1500.
    EXPECT_EQ(landscape.widthTwips, 2000);
    for (const SampleLine& l : landscape.lines) {
        if (l.box) {
            EXPECT_DOUBLE_EQ(l.y2 - l.y1, 15) << "11 cm and 4 more for keydata";
        }
    }
}

}  // namespace
}  // namespace terva::test
