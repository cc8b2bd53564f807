// The schedule's panes under the mouse: hover tips and pointers, the column,
// row and drip drags with their limits, markers and what a release stores.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/text/line_parsing.h"
#include "base/vb/vb_format.h"
#include "layouts/screens.h"
#include "schedule_fixture.h"
#include "seasons/seasons.h"

namespace terva::test {
namespace {

class ScheduleMouseTest : public ScheduleWindowTest {
protected:
    // The newest object whose text is the one given.
    const HitObject* Object(ScheduleWindowLogic& w, const std::string& text) {
        // The search runs from the last index down to 1, so when a text was registered more than
        // once the latest object is taken, as it is for the pointer. The result points into the
        // canvas's own list and is not a copy.
        const ScheduleCanvas& c = w.Canvas();
        for (std::int32_t i = c.HitObjectCount; i >= 1; --i) {
            if (c.HitObjects[static_cast<std::size_t>(i)].Text == text)
                return &c.HitObjects[static_cast<std::size_t>(i)];
        }
        return nullptr;
    }
    // Lines drawn in the not-XOR mode on each pane since the logs were cleared.
    std::vector<int> MarkerLines() {
        // One count per pane, in pane order. The mode is followed within the log and starts as not
        // set, so a SetDrawMode made before ClearLogs() is not seen. Drawing the same line twice
        // in this mode restores the pixels, which is why erasing a marker counts as a line too.
        std::vector<int> out;
        for (auto& pane : view.panes) {
            int n = 0;
            bool notXor = false;
            for (const auto& call : pane->Calls()) {
                if (call.op == "SetDrawMode") notXor = call.args == "10";
                if (call.op == "Line" && notXor) ++n;
            }
            out.push_back(n);
        }
        return out;
    }
    void ClearLogs() {
        for (auto& pane : view.panes) pane->ClearLog();
    }
};

TEST_F(ScheduleMouseTest, HoverShowsTheObjectsPointerAndTip) {
    ScheduleWindowLogic& w = Load();
    const HitObject* edge = Object(w, "Change column 3 width");
    ASSERT_NE(edge, nullptr);
    const int pane = edge->Pane;
    // No button is down, yet Drag.Doing already names the action that a press at this spot would
    // start.
    w.MouseMove(pane, 0, 0, static_cast<float>(edge->X1), static_cast<float>((edge->Y1 + edge->Y2) / 2));
    EXPECT_EQ(view.pointers[static_cast<std::size_t>(pane)], 9);
    EXPECT_EQ(view.tips[static_cast<std::size_t>(pane)], "Change column 3 width");
    EXPECT_EQ(w.Drag.Doing, 3);
    // Below every header object: the arrow, no tip and "{}".
    w.MouseMove(pane, 0, 0, static_cast<float>(edge->X1), static_cast<float>(edge->Y2) + 40);
    EXPECT_EQ(view.pointers[static_cast<std::size_t>(pane)], 0);
    EXPECT_EQ(view.tips[static_cast<std::size_t>(pane)], "");
    EXPECT_EQ(view.status, "{}");
    EXPECT_EQ(w.Drag.Doing, 0);
}

// No to saving on closing drops a dragged width: the layout and the window
// shown again hold the file's width, so no later save writes it.
TEST_F(ScheduleMouseTest, NoToSavingOnClosingDropsADraggedWidth) {
    ScheduleWindowLogic& w = Load();
    const HitObject* edge = Object(w, "Change column 3 width");
    ASSERT_NE(edge, nullptr);
    const int pane = edge->Pane;
    // A copy, taken before the drag changes the layout. Columns() counts from 0, so index 2 is the
    // column whose object text says 3.
    const LayoutColumn column = w.Columns()[2];
    const float y = static_cast<float>((edge->Y1 + edge->Y2) / 2);
    w.MouseDown(pane, kLeftButton, 0, static_cast<float>(column.Right) + 1, y);
    // The edge moves out by half the column's width, well within the limit of twice the width: a
    // column of 100 pixels is dragged to 150.
    w.MouseMove(pane, kLeftButton, 0, static_cast<float>(column.Right + column.PixelWidth / 2), y);
    w.MouseUp(pane, kLeftButton, 0, static_cast<float>(column.Right + column.PixelWidth / 2), y);
    // Makes sure the drag did change the width; without a change the checks below would pass for
    // no reason.
    ASSERT_GT(w.Columns()[2].Width, column.Width);
    // The answer has to be waiting before the command, because the question is asked while
    // DoCommand(0) runs.
    program.Messages().answers = {vbNo};
    w.DoCommand(0);
    EXPECT_FALSE(Screens().Dirty());
    w.RefreshAll();
    EXPECT_FLOAT_EQ(w.Columns()[2].Width, column.Width);
    // The window's columns and the stored layout are separate places that hold the width, so the
    // layout is looked up again and checked by itself.
    ASSERT_TRUE(Screens().FindCurrentLayout(w.LoadedLayoutName()));
    Screens().SetCurrentItem(column.Item);
    EXPECT_FLOAT_EQ(Screens().ColumnWidth(), column.Width);
}

TEST_F(ScheduleMouseTest, AColumnEdgeIsHeldBetweenATenthOfACentimetreAndTwiceItsWidth) {
    ScheduleWindowLogic& w = Load();
    const HitObject* edge = Object(w, "Change column 3 width");
    ASSERT_NE(edge, nullptr);
    const int pane = edge->Pane;
    const LayoutColumn column = w.Columns()[2];
    const float y = static_cast<float>((edge->Y1 + edge->Y2) / 2);
    w.MouseDown(pane, kLeftButton, 0, static_cast<float>(column.Right) + 1, y);
    EXPECT_EQ(w.Drag.Doing, 3);
    EXPECT_EQ(w.Drag.MarkerType, 4);
    // Cleared after the press, so that the count further down holds just the lines drawn by the
    // two moves.
    ClearLogs();
    w.MouseMove(pane, kLeftButton, 0, -300, y);
    // The pointer is far left of the column, but the edge stops 0.1 cm to the right of the
    // column's left side, so the width never reaches zero or turns negative.
    EXPECT_EQ(w.Drag.DragX, column.Left + w.CmToPixelsPaneX(pane, 0.1F));
    w.MouseMove(pane, kLeftButton, 0, 5000, y);
    // The farthest place is one column width past the old right edge: a column from 100 to 180
    // pixels stops at 260, twice as wide.
    EXPECT_EQ(w.Drag.DragX, column.Right + column.PixelWidth);
    const float cm = w.PixelsToCmX(pane, static_cast<float>(w.Drag.DragX - column.Left));
    EXPECT_EQ(view.status, "Change Column width to: " + Format(static_cast<double>(cm), "0.00") + " cm");
    // The marker runs through the header, rows and totals of the column's
    // group: drawn once at the first move, then erased and drawn at each.
    const std::vector<int> lines = MarkerLines();
    // Even panes form one group and odd panes the other; the pane that was pressed decides which
    // group shows the marker.
    const std::vector<int> group = pane % 2 == 0 ? std::vector<int>{0, 2, 4} : std::vector<int>{1, 3, 5};
    for (int p = 0; p < kPaneCount; ++p) {
        const bool inGroup = std::find(group.begin(), group.end(), p) != group.end();
        // The first move draws one line and the second erases it and draws another, 1 + 2 = 3.
        // Panes outside the group must stay untouched.
        EXPECT_EQ(lines[static_cast<std::size_t>(p)], inGroup ? 3 : 0) << "pane " << p;
    }
    w.MouseUp(pane, kLeftButton, 0, 5000, y);
    // The release is again at 5000, yet the held width is stored and not the pointer's place.
    EXPECT_NEAR(w.Columns()[2].Width, cm, 0.01);
    EXPECT_EQ(view.status, "Column width");
    // Objects count from 1, so 0 means that no drag is under way.
    EXPECT_EQ(w.Drag.Object, 0);
}

TEST_F(ScheduleMouseTest, APressAndReleaseWithoutMovingKeepsTheColumnWidth) {
    ScheduleWindowLogic& w = Load();
    const HitObject* edge = Object(w, "Change column 3 width");
    ASSERT_NE(edge, nullptr);
    const float before = w.Columns()[2].Width;
    const float y = static_cast<float>((edge->Y1 + edge->Y2) / 2);
    // The press lands one pixel beside the edge. The 0.1 allowed below leaves room for that pixel
    // and for rounding between pixels and centimetres.
    w.MouseDown(edge->Pane, kLeftButton, 0, static_cast<float>(edge->X1) - 1, y);
    w.MouseUp(edge->Pane, kLeftButton, 0, static_cast<float>(edge->X1) - 1, y);
    EXPECT_NEAR(w.Columns()[2].Width, before, 0.1);
}

TEST_F(ScheduleMouseTest, ARowBorderIsHeldBetweenHalfACentimetreAndTwiceTheRow) {
    ScheduleWindowLogic& w = Load();
    const HitObject* border = Object(w, "Row Height {1}");
    ASSERT_NE(border, nullptr);
    const int pane = border->Pane;
    const ScheduleRecord rec = w.Record(1);
    // Both the record and the height are copied now, since the row height follows the drag and the
    // limit goes by the height before it.
    const std::int32_t row = w.fl_RowHeight;
    // Just below the line is the next row, yet it drags this one.
    w.MouseDown(pane, kLeftButton, 0, 5, static_cast<float>(rec.Bottom));
    EXPECT_EQ(w.Drag.Doing, 4);
    // The start is the row's top and not the place of the press, so DragY - StartY is the new row
    // height.
    EXPECT_EQ(w.Drag.StartY, rec.Top);
    w.MouseMove(pane, kLeftButton, 0, 5, 5000);
    // Two limits apply and the smaller wins: twice the row, or 20 cm. A row of 45 pixels may grow
    // to 90. The next check expects the doubled row, so it needs a layout whose doubled row is
    // less than 20 cm.
    EXPECT_EQ(w.Drag.DragY - w.Drag.StartY, std::min(2 * row, w.CmToPixelsPaneX(pane, 20)));
    EXPECT_NEAR(w.fn_RowHeightCm, 2 * w.PixelsToCmX(pane, static_cast<float>(row)), 0.05) << "follows the drag";
    w.MouseMove(pane, kLeftButton, 0, 5, -5000);
    const float half = 0.5F;
    // The pointer is far above the row, where the height would be negative; it is held at half a
    // centimetre. The 0.05 covers rounding to whole pixels.
    EXPECT_NEAR(w.fn_RowHeightCm, half, 0.05);
    w.MouseUp(pane, kLeftButton, 0, 5, -5000);
    EXPECT_EQ(view.status, "Row height");
    EXPECT_NEAR(w.fn_RowHeightCm, half, 0.05);
}

TEST_F(ScheduleMouseTest, DraggingTheFirstDripIrrigationSetsTheAmountByHand) {
    ScheduleWindowLogic& w = Load();
    ASSERT_GT(w.fi_ScheduleAmtColumn, 0);
    // Current first: making it current draws the row again.
    ASSERT_TRUE(w.SetCurrentRecord(1));
    // A reference, so the scale and factor set below are the ones the drag works with. Records
    // count from 1 here as well.
    ScheduleRecord& rec = w.MutableRecords()[1];
    const long site = rec.SiteID;
    const std::int32_t bottom = rec.BandBottom, top = rec.BandTop;
    // The drag ends 10 pixels above the band's bottom, so the band must be tall enough to hold it.
    ASSERT_GT(bottom - top, 20);
    rec.AmountScale.SetOriginalScale(0, 0, 99, 50);
    rec.AmountScale.SetAnswerScale(0, bottom, 99, bottom - 50, "Amount?");  // 1 px per mm
    rec.DripFactor = 0.5;
    // The block's top line, as the diagram registers it.
    ScheduleCanvas& canvas = w.Canvas();
    // Pane and row are set on the canvas first because the new object takes them from there. Being
    // added last, it also wins over other objects at the same place.
    canvas.fi_Canvas = 3;
    canvas.fi_DrawRecord = 1;
    canvas.AddDragObject("Gain_1", 8, 2, 200, bottom - 5, 220, bottom - 5);
    w.MouseDown(3, kLeftButton, 0, 210, static_cast<float>(bottom - 5));
    EXPECT_EQ(w.Drag.Doing, 8);
    EXPECT_EQ(w.fi_EntryColumn, w.fi_ScheduleAmtColumn);
    // 10 pixels over the band's bottom: 10 mm at half the rate, 20 mm.
    w.MouseMove(3, kLeftButton, 0, 210, static_cast<float>(bottom - 10));
    // The format and field calls that follow work on the current site, so the site of this row is
    // made current again after the mouse handling.
    ASSERT_TRUE(Seasons().Sites().FindRID(site, false));
    EXPECT_EQ(view.entryBoxes[static_cast<std::size_t>(w.fi_EntryBox)].Text,
              Seasons().Sites().FormatIrrigation(Variant(20.0), 99, -1, 1));
    // The row's check box is already set during the move, before the release stores anything.
    EXPECT_EQ(w.GetCellCheckBox(1, 1), 1);
    // Copied before the release, so the stored amount is compared with what was on show during the
    // drag.
    const std::string shown = view.entryBoxes[static_cast<std::size_t>(w.fi_EntryBox)].Text;
    w.MouseUp(3, kLeftButton, 0, 210, static_cast<float>(bottom - 10));
    ASSERT_TRUE(Seasons().Sites().FindRID(site, false));
    EXPECT_EQ(Seasons().Sites().SiteOption(52), 1);
    // What the cell showed (the site's units, per day) is what is kept.
    EXPECT_NEAR(NumberOrZero(Seasons().Sites().GetField("SCHEDULEAMT")), NumberOrZero(shown), 1e-6);
    // Two zeros would also pass the comparison above; this check rules that out.
    EXPECT_GT(NumberOrZero(shown), 0);
}

TEST_F(ScheduleMouseTest, ADripFactorOfZeroIsToldOnceAndChangesNothing) {
    ScheduleWindowLogic& w = Load();
    ASSERT_TRUE(w.SetCurrentRecord(1));
    ScheduleRecord& rec = w.MutableRecords()[1];
    // The amount is the dragged depth divided by this factor, 10 mm / 0.5 = 20 mm in the test
    // above, so with 0 there is no amount to give.
    rec.DripFactor = 0;  // the options' drip factor text was "x"
    const std::int32_t bottom = rec.BandBottom;
    ScheduleCanvas& canvas = w.Canvas();
    canvas.fi_Canvas = 3;
    canvas.fi_DrawRecord = 1;
    canvas.AddDragObject("Gain_1", 8, 2, 200, bottom - 5, 220, bottom - 5);
    w.MouseDown(3, kLeftButton, 0, 210, static_cast<float>(bottom - 5));
    // The entry box opens on the press. Its text and the number of messages are noted here, as
    // neither may change during the drag.
    const std::string opened = view.entryBoxes[static_cast<std::size_t>(w.fi_EntryBox)].Text;
    const std::size_t shown = program.Messages().shown.size();
    // Six moves, from 6 to 11 pixels above the bottom. The reason goes to the status line, because
    // a message box would otherwise come up at each of them.
    for (int dy = 6; dy < 12; ++dy) w.MouseMove(3, kLeftButton, 0, 210, static_cast<float>(bottom - dy));
    EXPECT_EQ(program.Messages().shown.size(), shown) << "no box per move";
    EXPECT_EQ(view.status, "The drip factor is 0: the amount cannot be dragged.");
    EXPECT_EQ(view.entryBoxes[static_cast<std::size_t>(w.fi_EntryBox)].Text, opened);
    // The entry does not count as edited, although the pointer moved while the button was down.
    EXPECT_FALSE(w.fb_EntryChanged);
    w.MouseUp(3, kLeftButton, 0, 210, static_cast<float>(bottom - 11));
    EXPECT_EQ(program.Messages().shown.size(), shown);
}

TEST_F(ScheduleMouseTest, APressOnNothingShowsNothingOnRelease) {
    ScheduleWindowLogic& w = Load();
    w.MouseDown(5, kLeftButton, 0, 3000, 3000);
    w.MouseMove(5, kLeftButton, 0, 3001, 3001);
    w.MouseUp(5, kLeftButton, 0, 3001, 3001);
    // The status holds the word "nothing" itself and is not empty: a release shows the name of
    // what was being done, even when no object was hit.
    EXPECT_EQ(view.status, "nothing");
    EXPECT_EQ(w.Drag.Doing, 0);
}

}  // namespace
}  // namespace terva::test
