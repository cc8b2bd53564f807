/*
 * Drives the logic for choosing rows of readings against a real readings store. SetUp loads the
 * readings and activates the chooser, which gives the row map that leads from a grid row to a row
 * of the store. The tests then change cells, boxes or tree nodes and look at both sides: what the
 * chooser shows and what the store holds.
 */
#include "windows/select_row.h"

#include <gtest/gtest.h>

#include "base/text/line_parsing.h"
#include "readings/vcr_data.h"
#include "runtime/language/language.h"
#include "windows/readings/column_work.h"
#include "windows/readings/columns_fixture.h"

namespace terva {
namespace {

class SelectRowTest : public test::ColumnsTest {
protected:
    void SetUp() override {
        ColumnsTest::SetUp();
        // Store() dereferences this pointer without a check, so it is asserted first; a fatal
        // failure here keeps the test body from running.
        ASSERT_NE(CurrentSiteStore(Seasons()), nullptr);
        ASSERT_TRUE(Store().RefreshReadings());
        // Set before Activate so that the statuses of the activation are collected too.
        chooser.status = [this](const std::string& text) { statuses.push_back(text); };
        chooser.Activate();
        // The tests use grid rows 0 and 1, so at least two rows are needed.
        ASSERT_GT(chooser.RowCount(), 1);
    }
    // Looks the store up on every call, so it follows a change of the current site.
    CVCRData& Store() { return *CurrentSiteStore(Seasons()); }
    int Readings(int gridRow) { return chooser.RowMap()[static_cast<std::size_t>(gridRow)]; }

    SelectRowLogic chooser;
    std::vector<std::string> statuses;
};

TEST_F(SelectRowTest, TheOverrideShowsAndTakesItsBits) {
    // 20 is 4 + 16, bits 2 and 4, so boxes 2 and 4 are ticked. Box 0 stands for no override and is
    // ticked at 0.
    Store().SetgType(Readings(1), 20);
    chooser.CellChanged(1);
    const auto& boxes = chooser.Boxes();
    EXPECT_FALSE(boxes[0]);
    for (int i = 1; i <= 9; ++i) EXPECT_EQ(boxes[static_cast<std::size_t>(i)], i == 2 || i == 4) << i;
    EXPECT_STREQ(RowOptionBoxes()[2].caption, "Legend");
    EXPECT_STREQ(RowOptionBoxes()[4].caption, "Lines");

    Store().SetgType(Readings(0), 0);
    chooser.CellChanged(0);
    EXPECT_TRUE(chooser.Boxes()[0]);
    chooser.BoxClick(3, true);
    chooser.BoxClick(5, true);
    // Boxes 3 and 5 add 8 and 32. Setting either bit unticks box 0, and ticking box 0 again clears
    // them both.
    EXPECT_EQ(Store().gType(Readings(0)), 40);
    EXPECT_FALSE(chooser.Boxes()[0]);
    chooser.BoxClick(0, true);
    EXPECT_EQ(Store().gType(Readings(0)), 0);
    EXPECT_FALSE(chooser.Boxes()[3]);
}

TEST_F(SelectRowTest, DeselectAllClearsEveryRowAsAChangeToSave) {
    for (std::int16_t r : chooser.RowMap()) Store().SetRowSelected(r, true);
    // Saving clears the dirty mark left by the selecting, so the mark found at the end can only
    // come from DeselectAll.
    ASSERT_TRUE(Store().SaveReadings());
    ASSERT_FALSE(Store().FixedDirty());
    chooser.DeselectAll();
    for (int g = 0; g < chooser.RowCount(); ++g) EXPECT_FALSE(BooleanOrFalse(chooser.GetUserData(g, 0))) << g;
    EXPECT_TRUE(Store().FixedDirty());
}

TEST_F(SelectRowTest, AFarmNodeAsksForASiteAndKeepsTheRows) {
    // A copy, so that the comparison below is with the rows as they were before the click.
    const std::vector<std::int16_t> before = chooser.RowMap();
    chooser.NodeClick("F1");
    EXPECT_EQ(statuses.back(), "choose a site");
    EXPECT_EQ(chooser.RowMap(), before);
    chooser.NodeClick("S2");
    EXPECT_EQ(Seasons().Sites().CurrentRID(), 2);
}

// The statuses are in the words of the language file.
TEST_F(SelectRowTest, TheStatusesReadTheLanguageFile) {
    program.WriteFile("ENG.LNG", "header~\r\n27201~0~choisissez un site\r\n27202~0~Lecture des mesures\r\n");
    ReLoadLanguage({});
    chooser.NodeClick("F1");
    EXPECT_EQ(statuses.back(), "choisissez un site");
    chooser.NodeClick("S2");
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Lecture des mesures"), statuses.end());
}

}  // namespace
}  // namespace terva
