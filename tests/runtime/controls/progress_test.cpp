/*
 * Runs the mouse pointer guard, the progress bar, the picture status helper and the scroll bar
 * set-up against in-memory fakes. RecordingPicture turns drawing calls into lines of text, so a
 * test can compare their order, coordinates and colours; FakeScrollBar holds the values last set
 * on it. The fixture's program object supplies the shared pointer, the message boxes shown and the
 * trace lines. Initialise writes an entry of its own to the picture's log, so tests that compare
 * the whole log of a later call clear it first.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/kernel/errors.h"
#include "runtime/controls/progress.h"
#include "runtime/controls/scroll_bars.h"
#include "support/test_program.h"

namespace terva {
namespace {

using ::testing::HasSubstr;

using PointerTest = test::ProgramTest;

TEST_F(PointerTest, PointerObjectsNestAndRestoreInReverseOrder) {
    program.Messages().pointer = vbArrow;
    {
        CMousePointer outer;
        // The first change is what saves the old pointer, here vbArrow; it comes back when outer
        // leaves its scope.
        outer.MousePointer(vbHourglass);
        EXPECT_EQ(program.Messages().pointer, vbHourglass);
        {
            CMousePointer inner;
            inner.MousePointer(vbDefault);
            EXPECT_EQ(program.Messages().pointer, vbDefault);
            // A second change keeps the first saved pointer.
            inner.MousePointer(vbArrow);
        }
        // The inner object puts back the hourglass it found, not the vbArrow it set last.
        EXPECT_EQ(program.Messages().pointer, vbHourglass);
        outer.MousePointer(vbDefault);
    }
    EXPECT_EQ(program.Messages().pointer, vbArrow);
}

// An object that was never asked for a pointer has saved none, so its destructor must not write
// one; otherwise the hourglass set by surrounding code would be lost.
TEST_F(PointerTest, UnchangedPointerObjectLeavesThePointerAlone) {
    program.Messages().pointer = vbHourglass;
    { CMousePointer unused; }
    EXPECT_EQ(program.Messages().pointer, vbHourglass);
}

// Records what is drawn as text.
class RecordingPicture : public IPictureBox {
public:
    std::string Name() const override { return "Pic_Status"; }
    std::string ContainerName() const override { return "frm_Post"; }
    // With a width of 200, one step of a 0 to 10 range is 20 units wide, which keeps the expected
    // bar edges whole numbers.
    int ScaleWidth() const override { return 200; }
    int ScaleHeight() const override { return 20; }
    void SetBackColour(std::uint32_t c) override { log.push_back("back " + std::to_string(c)); }
    std::uint32_t ButtonFaceColour() const override { return 0xC0C0C0; }
    void FillRect(int l, int t, int r, int b, std::uint32_t c) override {
        log.push_back("fill " + std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r) + "," +
                      std::to_string(b) + " " + std::to_string(c));
    }
    // Top and bottom are left out of the log, so these tests pin down only the horizontal extent
    // of the text.
    void DrawText(int l, int, int r, int, std::string_view text, std::uint32_t c) override {
        log.push_back("text " + std::to_string(l) + ".." + std::to_string(r) + " " + std::string(text) + " " +
                      std::to_string(c));
    }
    void Print(std::string_view text) override { log.push_back("print " + std::string(text)); }
    void Refresh() override { log.push_back("refresh"); }
    std::vector<std::string> log;
};

const std::string Active = std::to_string(CProgress::ActiveColour);
const std::string Empty = std::to_string(CProgress::EmptyColour);
const std::string Bar = std::to_string(CProgress::BarColour);

using ProgressTest = test::ProgramTest;

TEST_F(ProgressTest, InitialiseWidensAnEmptyRangeAndDrawsNothing) {
    RecordingPicture picture;
    CProgress progress;
    // An empty range 5..5 becomes 5..6, which leaves a span of 1 to scale by. The single log entry
    // sets the back colour; nothing is filled or refreshed yet.
    progress.Initialise(&picture, 5, 5);
    EXPECT_EQ(progress.Min(), 5);
    EXPECT_EQ(progress.Max(), 6);
    EXPECT_EQ(picture.log, (std::vector<std::string>{"back " + Empty}));
}

TEST_F(ProgressTest, StatusDrawsBackgroundTextAndBar) {
    RecordingPicture picture;
    CProgress progress;
    progress.Initialise(&picture, 0, 10);
    picture.log.clear();
    // Position 3 of 10 on a width of 200 puts the bar's edge at 60. The text is drawn twice: in
    // black (0) across the whole width, then in white (16777215) within the bar, so its colour
    // changes where the bar ends.
    progress.Status("Posting", 3);
    EXPECT_EQ(picture.log,
              (std::vector<std::string>{"fill 0,0,200,20 " + Active, "text 1..199 Posting 0", "fill 0,0,60,20 " + Bar,
                                        "text 1..60 Posting 16777215", "refresh"}));
    picture.log.clear();
    // Position 0 fills with the empty colour and skips the bar and the second text, so no
    // zero-width rectangle is drawn.
    progress.Status("Posting", 0);
    EXPECT_EQ(picture.log, (std::vector<std::string>{"fill 0,0,200,20 " + Empty, "text 1..199 Posting 0", "refresh"}));
}

// A new value redraws the shown text; a text too long to sit inside the
// string itself once came out as garbage (its old copy freed before drawing).
TEST_F(ProgressTest, ANewValueRedrawsTheLongStatusTextAsItWas) {
    RecordingPicture picture;
    CProgress progress;
    progress.Initialise(&picture, 0, 10);
    // At 26 characters this exceeds the buffer that the common standard libraries keep inside a
    // string, so the text lives on the heap.
    const std::string name = "1/3:Hillside Tunnel 3 [12]";
    progress.Status(name, 0);
    picture.log.clear();
    progress.Value(5);
    EXPECT_EQ(picture.log,
              (std::vector<std::string>{"fill 0,0,200,20 " + Active, "text 1..199 " + name + " 0",
                                        "fill 0,0,100,20 " + Bar, "text 1..100 " + name + " 16777215", "refresh"}));
    EXPECT_EQ(progress.StatusText(), name);
}

TEST_F(ProgressTest, ValueBeyondMaxWidensTheRange) {
    RecordingPicture picture;
    CProgress progress;
    progress.Initialise(&picture, 0, 100);
    // Widening happens before drawing: the bar is scaled by the new maximum 180, and 166.67 is
    // rounded to 167 rather than cut off.
    progress.Value(150);
    EXPECT_EQ(progress.Max(), 180);
    EXPECT_THAT(picture.log, ::testing::Contains("fill 0,0,167,20 " + Bar));  // 200 x 150 / 180

    // From a range of 0..0 the same value ends at 152, not 180, so the new maximum does not follow
    // from the value alone. This object has no picture, and Value still updates its numbers.
    CProgress zero;
    zero.Min(0);
    zero.Max(0);
    zero.Value(150);
    EXPECT_EQ(zero.Max(), 152);

    // Max and Min alone draw nothing.
    picture.log.clear();
    progress.Max(500);
    progress.Min(1);
    EXPECT_TRUE(picture.log.empty());

    progress.Increment();
    EXPECT_EQ(progress.Value(), 151);
}

TEST_F(ProgressTest, UnknownPositionShowsOneFifth) {
    RecordingPicture picture;
    CProgress progress;
    progress.Initialise(&picture, 0, 1);
    // The empty range is set through Min and Max because Initialise would widen it.
    progress.Min(0);
    progress.Max(0);
    // Position -1 with an empty range sets the range to 0..100 and draws a bar of 200 / 5 = 40.
    progress.Status("Reading", -1);
    EXPECT_EQ(progress.Min(), 0);
    EXPECT_EQ(progress.Max(), 100);
    EXPECT_THAT(picture.log, ::testing::Contains("fill 0,0,40,20 " + Bar));
}

TEST_F(ProgressTest, ClearAndMessagePaintButtonFace) {
    RecordingPicture picture;
    CProgress progress;
    progress.Initialise(&picture, 0, 10);
    picture.log.clear();
    // Clear fills with the picture's own button face colour, while StatusMessage below fills with
    // EmptyColour and draws its text once, without a bar.
    progress.Clear();
    EXPECT_EQ(picture.log.front(), "fill 0,0,200,20 " + std::to_string(0xC0C0C0));
    picture.log.clear();
    progress.StatusMessage("Done");
    EXPECT_EQ(picture.log, (std::vector<std::string>{"fill 0,0,200,20 " + Empty, "text 1..199 Done 0", "refresh"}));
}

TEST_F(ProgressTest, UnboundProgressTracesInsteadOfDrawing) {
    program.TraceEverything();
    CProgress progress;
    progress.Status("Exporting", 4);
    progress.StatusMessage("Hello");
    const auto& lines = program.Trace().lines;
    // Stops the test here if there are too few lines, since the index size() - 2 would otherwise
    // wrap around.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_THAT(lines[lines.size() - 2], HasSubstr("Status():PictureBox Is Nothing !:m=Exporting:value4"));
    EXPECT_THAT(lines.back(), HasSubstr("StatusMessage():PictureBox Is Nothing !:m=Hello"));
    // Status keeps its text even with no picture to draw on; StatusMessage does not replace it.
    EXPECT_EQ(progress.StatusText(), "Exporting");
}

TEST_F(ProgressTest, ValueOverflowRaisesToTheCaller) {
    CProgress progress;
    progress.Initialise(nullptr, 0, 10);
    try {
        // The value fits a 32-bit int, yet handling it raises Overflow. The error has to reach the
        // caller rather than end in a message box.
        progress.Value(2000000000);
        FAIL() << "no error";
    } catch (const VbError& e) {
        EXPECT_EQ(e.Number(), vberr::Overflow);
    }
}

TEST_F(ProgressTest, PictureStatusColours) {
    RecordingPicture picture;
    SetPictureStatus(picture, "sent", 0x00FF00);
    // Empty text selects the button face colour even though a colour is passed, and is still
    // printed. Without a colour argument, as in the next call, EmptyColour is used.
    SetPictureStatus(picture, "", 0x00FF00);
    SetPictureStatus(picture, "plain");
    EXPECT_EQ(picture.log, (std::vector<std::string>{"back 65280", "print sent", "back " + std::to_string(0xC0C0C0),
                                                     "print ", "back " + Empty, "print plain"}));
}

class FakeScrollBar : public IScrollBar {
public:
    void SetRange(int lo, int hi) override { min = lo, max = hi; }
    void SetSmallChange(int c) override { small = c; }
    void SetLargeChange(int c) override { large = c; }
    void SetEnabled(bool e) override { enabled = e; }
    // The starting value -9 marks a property that was not set.
    int min = -9, max = -9, small = -9, large = -9;
    bool enabled = true;
};

TEST_F(ProgressTest, ScrollBarChanges) {
    struct Case {
        int min, max, small, large;
    };
    // The steps fit a twentieth and a fifth of the span, with 1 as the least: span 4 gives 0.8 for
    // the large step, raised to 1. The range -50..50 gives the same steps as 0..100, so the span
    // counts and not the maximum.
    const Case cases[] = {{0, 10, 1, 2}, {0, 100, 5, 20}, {0, 4, 1, 1}, {-50, 50, 5, 20}};
    for (const Case& c : cases) {
        FakeScrollBar v;
        ConfigureVScroll(v, c.min, c.max);
        EXPECT_EQ(v.small, c.small) << c.max;
        EXPECT_EQ(v.large, c.large) << c.max;
        EXPECT_TRUE(v.enabled);
        FakeScrollBar h;
        ConfigureHScroll(h, c.min, c.max);
        EXPECT_EQ(h.min, c.min);
        EXPECT_EQ(h.max, c.max);
        EXPECT_EQ(h.large, c.large);
    }
    FakeScrollBar empty;
    ConfigureVScroll(empty, 5, 5);
    EXPECT_FALSE(empty.enabled);
    // Still -9: an empty range disables the bar without setting its range.
    EXPECT_EQ(empty.min, -9);
}

TEST_F(ProgressTest, ScrollBarBeyondSixteenBits) {
    FakeScrollBar v;
    // 40000 is above 32767, the 16-bit limit. The vertical routine lets the error out, while the
    // horizontal one catches it and shows a message box with the range.
    EXPECT_THROW(ConfigureVScroll(v, 0, 40000), VbError);
    FakeScrollBar h;
    ConfigureHScroll(h, 0, 40000);
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_THAT(program.Messages().shown[0].text, HasSubstr("ConfigureHScroll:min=0:max=40000"));
}

}  // namespace
}  // namespace terva
