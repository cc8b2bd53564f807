/*
 * Checks CWindow, which lets the user resize a fixed tool window by dragging its edges, holds a
 * sizable window within limits, places windows with a margin and runs the edit commands. For a
 * drag the order matters: Initialise measures the form, a MouseMove without a button finds the
 * zone, MouseDown starts the drag from that zone, further moves resize and MouseUp ends it. Mouse
 * positions and limits are in twips, the form's placement in pixels, so the expected sizes are
 * twips divided by 15 and rounded to the nearest pixel. The edit commands go through a host set
 * for the whole program.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "base/kernel/errors.h"
#include "runtime/controls/cwindow.h"
#include "runtime/system/monitors.h"
#include "support/fake_forms.h"
#include "support/test_program.h"

namespace terva {
namespace {

using ::testing::HasSubstr;

// 15 twips to a pixel; the tool window's borders are 8 x 30 pixels (120 x
// 450 twips).
class CWindowTest : public test::ProgramTest {
protected:
    void SetUp() override {
        SetTwipsPerPixel(15, 15);
        form.mdiChild = true;
        form.border = vbFixedToolWindow;
        // The outer size: 308 - 8 and 330 - 30 leave the 300 x 300 inside that the mouse positions
        // refer to.
        form.placement = {0, 0, 308, 330};
        form.borderWidth = 8;
        form.borderHeight = 30;
    }
    // Inner size 300 x 300 pixels: 4500 x 4500 twips.
    bool Bind() { return window.Initialise(form, 3000, 8000, 4000, 8000); }
    // Declared before the window that is bound to it, and so destroyed after it.
    test::FakeForm form;
    CWindow window;
};

TEST_F(CWindowTest, InitialiseMeasuresBordersAndTraces) {
    // Must come before Bind(), since the line looked for is written during Initialise.
    program.TraceEverything();
    ASSERT_TRUE(Bind());
    EXPECT_TRUE(window.AllowResize());
    EXPECT_EQ(window.XBorders(), 120);
    EXPECT_EQ(window.YBorders(), 450);
    EXPECT_EQ(program.Trace().lines.back().find(
                  "/Initialise():XBorders=120:YBorders=450:HotSpot=60:AllowResize=True") != std::string::npos,
              true);
}

TEST_F(CWindowTest, PointerZonesNearTheEdges) {
    ASSERT_TRUE(Bind());
    struct Case {
        int x;
        int y;
        int zone;
        int pointer;
    };
    // The right zone runs from 60 twips inside the inner edge to the outer edge, both ends left
    // out: 4500 - 60 = 4440 is outside and 4441 inside, 4559 is inside and 4500 + 60 = 4560
    // outside. The bottom edge and the corner use the same 60 twips inwards. At 30,30 the pointer
    // changes to the diagonal one although the zone is 0.
    const Case cases[] = {
        {4450, 2000, 2, vbSizeWE},   {2000, 4450, 4, vbSizeNS},  {4450, 4450, 3, vbSizeNWSE},
        {4441, 4441, 3, vbSizeNWSE}, {4440, 2000, 0, vbDefault}, {2000, 2000, 0, vbDefault},
        {30, 30, 0, vbSizeNWSE},     {4559, 2000, 2, vbSizeWE},  {4560, 2000, 0, vbDefault},
    };
    for (const Case& c : cases) {
        window.MouseMove(0, 0, c.x, c.y);
        EXPECT_EQ(window.DraggingPotential(), c.zone) << c.x << "," << c.y;
        EXPECT_EQ(form.pointer, c.pointer) << c.x << "," << c.y;
    }
}

TEST_F(CWindowTest, DraggingTheRightEdgeStopsAtTheLimits) {
    ASSERT_TRUE(Bind());
    // This move without a button sets the zone. MouseDown then takes the zone and the distance to
    // the edge, 4500 - 4480 = 20, which holds for the whole drag.
    window.MouseMove(0, 0, 4480, 2000);
    window.MouseDown(1, 0, 4480, 2000);
    // XOffset is 20 twips: width = x + 20 + 120 borders.
    window.MouseMove(1, 0, 5860, 2000);
    // 5860 + 20 + 120 = 6000 twips, or 400 pixels.
    EXPECT_EQ(form.placement.width, 400);
    EXPECT_EQ(form.placement.height, 330);
    window.MouseMove(1, 0, 90000, 2000);
    EXPECT_EQ(form.placement.width, 533);  // 8000 twips
    window.MouseMove(1, 0, 100, 2000);
    // 100 + 20 + 120 = 240 twips is below the least width, so 3000 is used.
    EXPECT_EQ(form.placement.width, 200);  // 3000 twips
    EXPECT_EQ(form.placement.height, 330);
    window.MouseUp(1, 0, 100, 2000);
    EXPECT_EQ(window.DragMode(), 0);
    // After the release a move may change the pointer but no longer the size.
    window.MouseMove(0, 0, 1000, 1000);
    EXPECT_EQ(form.placement.width, 200);
}

TEST_F(CWindowTest, DraggingTheBottomEdgeNeverChangesTheWidth) {
    ASSERT_TRUE(Bind());
    window.MouseMove(0, 0, 2000, 4480);
    window.MouseDown(1, 0, 2000, 4480);
    window.MouseMove(1, 0, 90000, 6000);
    EXPECT_EQ(form.placement.width, 308);
    // 6000 + 20 to the edge + 450 of borders = 6470 twips. The x of 90000 would have hit the width
    // limit had it been looked at.
    EXPECT_EQ(form.placement.height, 431);  // 6470 twips
}

TEST_F(CWindowTest, CornerDragIntoTheTopLeftFallsToTheMinimums) {
    ASSERT_TRUE(Bind());
    window.MouseMove(0, 0, 4480, 4480);
    window.MouseDown(1, 0, 4480, 4480);
    // The point lies where the pointer zone is 0, yet the drag goes on, because its mode was
    // settled at the press. Width 160 and height 490 twips are both raised to their minimums.
    window.MouseMove(1, 0, 20, 20);
    EXPECT_EQ(form.placement.width, 200);
    EXPECT_EQ(form.placement.height, 267);  // 4000 twips
}

TEST_F(CWindowTest, PressesOutsideTheZonesOrInTheTopLeftStartNoDrag) {
    ASSERT_TRUE(Bind());
    // 2000 is the middle of the window. 20 is the top left, where the pointer looks like a resize
    // but no drag may start.
    for (int at : {2000, 20}) {
        window.MouseMove(0, 0, at, at);
        window.MouseDown(1, 0, at, at);
        window.MouseMove(1, 0, 7000, 7000);
        // A second move, so that a drag begun late, by the first move instead of the press, would
        // show as well.
        window.MouseMove(1, 0, 6000, 6500);
        EXPECT_EQ(form.placement, (PixelRect{0, 0, 308, 330}));
        window.MouseUp(1, 0, 6000, 6500);
    }
}

TEST_F(CWindowTest, SizableWindowIgnoresTheMouseAndIsHeldOnResize) {
    // Set before Bind(), because Initialise decides from the border whether the mouse may resize.
    form.border = vbSizable;
    ASSERT_TRUE(Bind());
    EXPECT_FALSE(window.AllowResize());
    window.MouseMove(0, 0, 4480, 4480);
    window.MouseDown(1, 0, 4480, 4480);
    window.MouseMove(1, 0, 90000, 90000);
    EXPECT_EQ(form.placement.width, 308);
    EXPECT_EQ(form.pointer, vbDefault);

    form.placement.width = 100;
    form.placement.height = 1000;
    // Brings both sizes back within the limits: 100 pixels are 1500 twips, raised to 3000; 1000
    // pixels are 15000, cut to 8000.
    window.Resize();
    EXPECT_EQ(form.placement.width, 200);
    EXPECT_EQ(form.placement.height, 533);

    // A fixed-border window is left alone by Resize.
    test::FakeForm tool = form;
    tool.border = vbFixedSingle;
    tool.placement.width = 100;
    CWindow other;
    ASSERT_TRUE(other.Initialise(tool, 3000, 8000, 4000, 8000));
    other.Resize();
    EXPECT_EQ(tool.placement.width, 100);
}

TEST_F(CWindowTest, FailedStepsAreReportedByOperation) {
    ASSERT_TRUE(Bind());
    window.MouseMove(0, 0, 4480, 2000);
    window.MouseDown(1, 0, 4480, 2000);
    // Set after the press, so the step that fails is the resize within the drag. The error ends in
    // a message box naming the operation and does not reach the caller.
    form.failMove = true;
    window.MouseMove(1, 0, 5860, 2000);
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_THAT(program.Messages().shown[0].text, HasSubstr("CWindow:MouseMove"));
}

TEST_F(CWindowTest, PositionKeepsAMargin) {
    test::FakeForm top;
    top.container = {0, 0, 600, 400};  // 9000 x 6000 twips
    top.placement = {6, 6, 100, 100};
    // Position works on the form it is given; this window was never bound to one.
    window.Position(top);
    EXPECT_EQ(top.placement, (PixelRect{33, 33, 100, 100}));  // 500 twips

    // On a second screen the margin is from that screen's edges.
    top.container = {1920, 0, 600, 400};
    top.placement = {1926, 6, 600, 100};
    window.Position(top);
    // 1920 + 33 = 1953. The width of 600 pixels fills the screen and is cut to 9000 - 2 * 500 =
    // 8000 twips, 533 pixels.
    EXPECT_EQ(top.placement, (PixelRect{1953, 33, 533, 100}));
    top.container = {0, 0, 600, 400};

    top.placement = {34, 40, 600, 100};
    window.Position(top);
    EXPECT_EQ(top.placement.width, 533);  // 9000 - 510 - 500 twips

    top.placement = {40, 40, 100, 450};
    window.Position(top);
    // Too tall: moved up, above the screen's top; its height stays.
    EXPECT_EQ(top.placement.top, -83);
    EXPECT_EQ(top.placement.height, 450);

    top.failMove = true;
    window.Position(top);
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_THAT(program.Messages().shown[0].text, HasSubstr("Window.Position()"));
}

// A text box and clipboard held in memory, with switches that make reading or replacing the
// selection raise an error. The clipboard starts as "old" so that a test can tell whether a
// command emptied it.
class FakeEdit : public IEditHost {
public:
    bool focused = true;
    std::string selected;
    std::string text;
    std::string clipboard = "old";
    bool readFails = false;
    bool writeFails = false;
    bool HasFocusedText() const override { return focused; }
    std::string SelectedText() const override {
        if (readFails) Raise(vberr::PermissionDenied, "The selection cannot be read");
        return selected;
    }
    void ReplaceSelection(const std::string& t) override {
        if (writeFails) Raise(vberr::PermissionDenied, "The text box is locked");
        // Replaces the first place where the selected text occurs, so a test's selection must be
        // in the text, and just once.
        text.replace(text.find(selected), selected.size(), t);
        selected.clear();
    }
    void ClearClipboard() override { clipboard.clear(); }
    std::string ClipboardText() const override { return clipboard; }
    void SetClipboardText(const std::string& t) override { clipboard = t; }
};

TEST_F(CWindowTest, EditCopyCutAndPaste) {
    FakeEdit edit;
    SetEditHost(&edit);
    edit.text = "one two three";
    edit.selected = "two";
    // A new CWindow for each command shows that they need no bound form and keep nothing between
    // them but the host.
    CWindow().EditCopy();
    EXPECT_EQ(edit.clipboard, "two");
    CWindow().EditCut();
    // Both spaces around the word remain, which is where the double space comes from.
    EXPECT_EQ(edit.text, "one  three");
    EXPECT_EQ(edit.clipboard, "two");
    edit.selected = "three";
    CWindow().EditPaste();
    EXPECT_EQ(edit.text, "one  two");

    edit.focused = false;
    CWindow().EditCopy();
    // Copying with no text box in focus empties the clipboard rather than leaving the old text in
    // it.
    EXPECT_EQ(edit.clipboard, "");
    CWindow().EditPaste();
    EXPECT_EQ(edit.text, "one  two");
    // The host is held by pointer and edit is a local, so it has to be taken out before the
    // function ends.
    SetEditHost(nullptr);
}

// A selection that cannot be read or written is said once, under the
// command; a cut whose copy failed leaves the text where it was, and the
// clipboard keeps what it held.
TEST_F(CWindowTest, AFailedReadOrWriteOfTheSelectionIsSaidAndLosesNoText) {
    struct Case {
        const char* command;
        bool readFails, writeFails;
        const char* clipboard;
    };
    // A failed read must leave "old", so the selection is read before the clipboard is emptied. A
    // cut that fails on writing leaves "two", because the copy is done before the text is removed.
    for (const Case& c : {Case{"EditCopy", true, false, "old"}, Case{"EditCut", true, false, "old"},
                          Case{"EditCut", false, true, "two"}, Case{"EditPaste", false, true, "old"}}) {
        program.Messages().shown.clear();
        FakeEdit edit;
        SetEditHost(&edit);
        edit.text = "one two three";
        edit.selected = "two";
        edit.readFails = c.readFails;
        edit.writeFails = c.writeFails;
        // Made a std::string so that == compares the words and not two pointers.
        const std::string command = c.command;
        if (command == "EditCopy") CWindow().EditCopy();
        if (command == "EditCut") CWindow().EditCut();
        if (command == "EditPaste") CWindow().EditPaste();
        EXPECT_EQ(edit.text, "one two three") << command;
        EXPECT_EQ(edit.clipboard, c.clipboard) << command;
        ASSERT_EQ(program.Messages().shown.size(), 1u) << command;
        EXPECT_THAT(program.Messages().shown[0].text, HasSubstr("CWindow:" + command));
        EXPECT_THAT(program.Messages().shown[0].text,
                    HasSubstr(c.readFails ? "The selection cannot be read" : "The text box is locked"));
        SetEditHost(nullptr);
    }
}

}  // namespace
}  // namespace terva
