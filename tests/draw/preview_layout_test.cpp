// Where the previews put the page and what their scroll bars allow.
#include "draw/preview_layout.h"

#include <gtest/gtest.h>

#include "draw/paged_report.h"

namespace terva {
namespace {

// A client area of 12,000 x 9,000 twips, strip 600, bars 255 wide.
ReportPreviewSizes Window(double paperWidth, double paperHeight, double factor) {
    // The tests count in this window: the viewport is what the strip and both bars leave, 12,000 -
    // 255 = 11,745 across and 9,000 - 600 - 255 = 8,145 down. Changing a number here moves nearly
    // all the expected values below.
    ReportPreviewSizes s;
    s.innerWidth = 12000;
    s.innerHeight = 9000;
    s.stripHeight = 600;
    s.vBarWidth = 255;
    s.hBarHeight = 255;
    s.paperWidth = paperWidth;
    s.paperHeight = paperHeight;
    s.factor = factor;
    return s;
}

TEST(ReportPreviewLayout, ThePageIsCentredWhenItFitsAndScrolledWhenItDoesNot) {
    // Viewport 11,745 x 8,145.
    struct Case {
        const char* what;
        double paperWidth, paperHeight, factor;
        bool hEnabled, vEnabled;
        double left, top;
        std::int32_t hMax, vMax;
    };
    // A bar's maximum is the part of the page that does not fit: for A4, 11,906 - 11,745 = 161 and
    // 16,838 - 8,145 = 8,693. At 25 % the A0 page is first rounded to whole twips, 8,421 x 11,921,
    // which gives left = (11,745 - 8,421) / 2 = 1,662 and a vertical maximum of 3,776. Without
    // that rounding, left would be 1,661.875 and the exact comparison would fail.
    const Case cases[] = {
        {"smaller: centred, no bars", 8000, 6000, 1, false, false, 1872.5, 1072.5, 0, 0},
        {"exactly as large: at 0, 0, no bars", 11745, 8145, 1, false, false, 0, 0, 0, 0},
        {"A4 at 100 %: taller than the viewport", 11906, 16838, 1, true, true, 0, 0, 161, 8693},
        // A0 is 47,685 twips long: beyond a 16-bit bar, and still fine.
        {"A0 at 100 %", 33685, 47685, 1, true, true, 0, 0, 21940, 39540},
        {"A0 at 25 %", 33685, 47685, 0.25, false, true, 1662, 0, 0, 3776},
    };
    for (const Case& c : cases) {
        // Names the case in a failure, since the assertions below are shared by the whole table.
        SCOPED_TRACE(c.what);
        const PageView v = ArrangeReportPreview(Window(c.paperWidth, c.paperHeight, c.factor));
        // The positions and bars mean something only when the view was arranged, so the test stops
        // here otherwise.
        ASSERT_TRUE(v.arranged);
        EXPECT_EQ(v.h.enabled, c.hEnabled);
        EXPECT_EQ(v.v.enabled, c.vEnabled);
        EXPECT_DOUBLE_EQ(v.page.left, c.left);
        EXPECT_DOUBLE_EQ(v.page.top, c.top);
        EXPECT_EQ(v.h.maximum, c.hMax);
        EXPECT_EQ(v.v.maximum, c.vMax);
    }
}

TEST(ReportPreviewLayout, StepsAreATenthAndAHalfAndNeverNothing) {
    // The scroll range is 8,693, so a tenth is 869.3 and rounds to 869.
    const PageView big = ArrangeReportPreview(Window(11906, 16838, 1));
    EXPECT_EQ(big.v.smallChange, 869);
    EXPECT_EQ(big.v.largeChange, 4346);  // 4,346.5 to even
    // The page is 4 twips wider than the viewport. A tenth of 4 rounds to 0, and a bar with step 0
    // would not move, so the small step is raised to 1; half of 4 is 2 and needs no help.
    const PageView tiny = ArrangeReportPreview(Window(11749, 8000, 1));
    EXPECT_EQ(tiny.h.maximum, 4);
    EXPECT_EQ(tiny.h.smallChange, 1);
    EXPECT_EQ(tiny.h.largeChange, 2);
}

TEST(ReportPreviewLayout, TheFullSizePageTakesTheLowerHalf) {
    // The preview gets only the upper half of the window, 4,500 twips, and the strip and the bar
    // come off that half: 3,645 remain. The full-size page starts where the half ends, at 4,500.
    ReportPreviewSizes s = Window(11906, 16838, 0.5);
    s.showFullSize = true;
    const PageView v = ArrangeReportPreview(s);
    EXPECT_DOUBLE_EQ(v.viewport.height, 4500 - 600 - 255);
    EXPECT_DOUBLE_EQ(v.hiddenTop, 4500);
    EXPECT_TRUE(v.hiddenVisible);
}

TEST(ReportPreviewLayout, AWindowTooSmallForThreeBarsIsLeftAsItWas) {
    ReportPreviewSizes s = Window(11906, 16838, 1);
    // One twip under three bar widths, 764 against 765. The height has the same limit, so each
    // direction is made too small alone while the other keeps its normal size.
    s.innerWidth = 3 * 255 - 1;
    EXPECT_FALSE(ArrangeReportPreview(s).arranged);
    s = Window(11906, 16838, 1);
    s.innerHeight = 3 * 255 - 1;
    EXPECT_FALSE(ArrangeReportPreview(s).arranged);
}

TEST(GraphPreviewLayout, ZoomedPagesScrollFromTheirCornerOrSitCentred) {
    // Zoom is a percentage here, where the report preview takes a factor: 50 makes the 11,000 x
    // 16,000 page 5,500 x 8,000, which just fits into 8,145.
    GraphPreviewSizes s;
    s.innerWidth = 12000;
    s.innerHeight = 9000;
    s.stripHeight = 600;
    s.vBarWidth = 255;
    s.hBarHeight = 255;
    s.pageWidth = 11000;
    s.pageHeight = 16000;
    s.zoom = 50;
    // Viewport 11,745 x 8,145.
    PageView v = ArrangeGraphPreview(s);
    ASSERT_TRUE(v.arranged);
    EXPECT_FALSE(v.h.enabled);
    EXPECT_FALSE(v.v.enabled);
    EXPECT_DOUBLE_EQ(v.page.left, (11745 - 5500) / 2.0);
    EXPECT_DOUBLE_EQ(v.page.top, (8145 - 8000) / 2.0);
    // At full size the width still fits and only the height scrolls, so each direction is decided
    // for itself.
    s.zoom = 100;
    v = ArrangeGraphPreview(s);
    EXPECT_FALSE(v.h.enabled);
    EXPECT_TRUE(v.v.enabled);
    EXPECT_DOUBLE_EQ(v.page.top, 0);
    EXPECT_EQ(v.v.maximum, 16000 - 8145);
    // Graph steps are finer than the report's: a twentieth and a fifth of the range. 7,855 / 20 =
    // 392.75 rounds to 393, and 7,855 / 5 = 1,571.
    EXPECT_EQ(v.v.smallChange, 393);  // 392.75
    EXPECT_EQ(v.v.largeChange, 1571);
    s.innerWidth = 300;
    EXPECT_FALSE(ArrangeGraphPreview(s).arranged);
}

TEST(GraphPreviewLayout, TheZoomIsTheLeadingNumberHeldToSensibleSizes) {
    // Leading blanks are skipped and whatever follows the number is ignored. Text without a number
    // and negative numbers both give 0, so a caller cannot tell them apart; too large a number is
    // cut to kMaxZoom.
    const std::pair<const char*, double> cases[] = {
        {"75 %", 75}, {"120", 120}, {"abc", 0}, {"-50", 0}, {"100000", kMaxZoom}, {"", 0}, {" 35 %", 35},
    };
    for (const auto& [text, zoom] : cases) EXPECT_DOUBLE_EQ(ZoomFactor(text), zoom) << text;
}

class FakeReport : public PagedReport {
public:
    void PrintReport(draw::Surface&, std::int16_t, std::int16_t) override {}
    std::string PageDetails() override { return {}; }
    // Stands in for the report's own answer to the preview's requests. The test below ties 2 to
    // the previous button, 3 to next and 99 to setup; anything else is refused.
    bool CanDoPage(std::int16_t request) override {
        return request == 3 || (request == 2 && page > 1) || (request == 99 && setup);
    }
    int page = 1;
    bool setup = false;
};

TEST(ReportPreviewButtons, PageStepsFollowTheParentAndNothingWhileBusy) {
    FakeReport report;
    ReportPreviewLogic logic;
    // Without a parent there is nobody to ask, and the logic must answer without touching the null
    // pointer.
    EXPECT_FALSE(logic.ControlsEnable().previous);
    logic.parent = &report;
    auto b = logic.ControlsEnable();
    EXPECT_FALSE(b.previous);
    EXPECT_TRUE(b.next);
    EXPECT_FALSE(b.setup);
    // The fake grants no request for printing, yet print is enabled: a parent that is set is
    // enough when the logic is not busy.
    EXPECT_TRUE(b.print);
    report.page = 2;
    report.setup = true;
    // The answer is worked out afresh on each call, so changes in the report show without setting
    // the parent again.
    b = logic.ControlsEnable();
    EXPECT_TRUE(b.previous);
    EXPECT_TRUE(b.setup);
    // Busy overrules the parent, which would still allow previous, next and setup at this point.
    logic.busy = true;
    b = logic.ControlsEnable();
    EXPECT_FALSE(b.previous || b.next || b.setup || b.print || b.copy);
}

TEST(ReportPreviewButtons, ScaleEntriesShowWholePercents) {
    const char* texts[] = {"100 %", "75 %", "50 %", "38 %", "25 %"};
    // Scale entries are numbered from 1, hence the i - 1 into the array.
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(ReportPreviewLogic::ScaleText(i), texts[i - 1]);
}

}  // namespace
}  // namespace terva
