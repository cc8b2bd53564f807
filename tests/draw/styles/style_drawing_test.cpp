// A style's pen and fill on a surface, and values placed in a style's own
// band of the time graph.
#include <gtest/gtest.h>

#include "draw/recording_device.h"
#include "draw/styles/plot_styles.h"
#include "draw/styles/style_drawing.h"
#include "draw/styles/styles_fixture.h"
#include "formulas/evaluate.h"

namespace terva {
namespace {

class StyleDrawingTest : public test::StylesTest {
protected:
    // The graph's heights run from 0 to 200, so one per cent of a style's band is worth 2 units.
    // The base SetUp runs first, and the table and the limits are laid on what it prepares.
    void SetUp() override {
        StylesTest::SetUp();
        Table(30);
        VQ().AssignValue("txmin", 100);
        VQ().AssignValue("txmax", 200);
        VQ().AssignValue("tymin", 0);
        VQ().AssignValue("tymax", 200);
        VQ().SetScope(scope::Dictionary);
    }
    // Returns the record itself, so a test can still change the axis choice after the common
    // settings. WhichAxis 1 places values in the style's own band.
    PlotStyle& OwnAxis(int n, const char* relMin, const char* relMax, const char* scaleMin, const char* scaleMax) {
        PlotStyle& s = PlotStyles().Style(n);
        s.WhichAxis = 1;
        s.RelativeMin = relMin;
        s.RelativeMax = relMax;
        s.ScaleMin = scaleMin;
        s.ScaleMax = scaleMax;
        return s;
    }
};

// Choices 0, 2 and 3 take the value itself as the height, and 5 gives 0. With choice 1 the scale
// 0..50 is stretched over the band: 25 is halfway, so a band from 0 to 100 % puts it at 100. A
// band from 50 % starts at 100, where value 0 lies, and value 50 reaches 200.
TEST_F(StyleDrawingTest, ValuesOnTheTimeGraphByAxisChoice) {
    const struct {
        int whichAxis;
        const char* relMin;
        double value;
        double y;
    } cases[] = {
        {0, "0", 25, 25},  {2, "0", 25, 25},  {3, "0", 25, 25},   {5, "0", 25, 0},
        {1, "0", 25, 100}, {1, "50", 0, 100}, {1, "50", 50, 200},
    };
    for (const auto& c : cases) {
        PlotStyle& s = OwnAxis(5, c.relMin, "100", "0", "50");
        s.WhichAxis = static_cast<std::int16_t>(c.whichAxis);
        EXPECT_DOUBLE_EQ(GStyleY(5, c.value), c.y) << c.whichAxis << " " << c.relMin << " " << c.value;
    }
    EXPECT_TRUE(PlotStyles().Style(5).Scale.has_value());
}

TEST_F(StyleDrawingTest, AnotherStylesAxisAndItsMistakes) {
    OwnAxis(0, "0", "100", "0", "100");  // the axis style 0: value = percent
    OwnAxis(6, "0", "100", "0", "50").WhichAxis = 4;
    PlotStyles().Style(6).AxisID = 0;
    // On the axis of style 0, 25 is 25 % of 200, or 50. On style 6's own scale of 0..50 it is 100,
    // so the height shows which axis was used.
    EXPECT_DOUBLE_EQ(GStyleY(6, 25), 50);

    // An axis style beyond the table: traced, and the style's own band used.
    PlotStyles().Style(6).AxisID = 31;
    EXPECT_DOUBLE_EQ(GStyleY(6, 25), 100);
    bool traced = false;
    for (const auto& line : program.Trace().lines) {
        traced =
            traced || line.find(":axis = 'use style axis', but a style axis = 31 = not selected") != std::string::npos;
    }
    EXPECT_TRUE(traced);
    EXPECT_TRUE(program.Messages().shown.empty());

    // A scale end that is no number is the caller's error.
    OwnAxis(7, "0", "100", "", "50");
    EXPECT_EQ(test::ErrorOf([] { GStyleY(7, 1); }), 13);
    EXPECT_EQ(test::ErrorOf([] { GStyleY(500, 1); }), 9);
}

TEST_F(StyleDrawingTest, PenAndFillFromAStyle) {
    const struct {
        float width;
        int drawStyle;
        int fillStyle;
        std::int32_t colour;
        std::int32_t fillColour;
        int pixels;
    } cases[] = {
        {1.5F, 1, 6, 255, 65280, 2},  // 1.5 pt at 96 dpi: 2 px, dashed, cross-hatched
        {0, 2, 0, 0, 16711680, 1},    // a hairline is one pixel
        {0.25F, 0, 1, 128, 0, 1},
        {3, 3, 2, -1, -1, 4},  // automatic colours leave the surface's
    };
    // Pixels are points times dpi over 72, and at least 1: 3 points at 96 dpi make 4, while 0.25
    // makes 0.33 and is raised to 1. The record is reused, so a case has to set all five fields.
    for (const auto& c : cases) {
        PlotStyle& s = PlotStyles().Style(8);
        s.Width = c.width;
        s.DrawStyle = static_cast<std::int16_t>(c.drawStyle);
        s.FillStyle = static_cast<std::int16_t>(c.fillStyle);
        s.Colour = c.colour;
        s.FillColour = c.fillColour;
        draw::RecordingDevice device("pic", 100, 100);
        // These two colours are unlike those of the cases, so they show up again when a style
        // colour of -1 leaves them alone.
        device.SetForeColor(0x123456);
        device.SetFillColor(0x654321);
        ApplyStyleToCanvas(device, 8);
        EXPECT_EQ(device.DrawWidth(), c.pixels) << c.width;
        EXPECT_EQ(device.DrawStyle(), c.drawStyle);
        EXPECT_EQ(device.FillStyle(), c.fillStyle);
        EXPECT_EQ(device.ForeColor(), c.colour >= 0 ? c.colour : 0x123456);
        EXPECT_EQ(device.FillColor(), c.fillColour >= 0 ? c.fillColour : 0x654321);
    }
    // A printer page at 600 dpi: 1.5 pt is 12.5, so 12 px.
    draw::RecordingDevice page = draw::RecordingDevice::PrinterPage("printer");
    PlotStyles().Style(8).Width = 1.5F;
    ApplyStyleToCanvas(page, 8);
    EXPECT_EQ(page.DrawWidth(), 12);
}

TEST_F(StyleDrawingTest, AStyleOutsideTheTableIsReportedNotShown) {
    draw::RecordingDevice device("pic", 10, 10);
    // GStyleY raises error 9 for style 500. Here no error reaches the caller and no message is
    // shown; a trace line names the function instead.
    ApplyStyleToCanvas(device, 500);
    EXPECT_TRUE(program.Messages().shown.empty());
    bool traced = false;
    for (const auto& line : program.Trace().lines)
        traced = traced || line.find("ApplyStyleToCanvas") != std::string::npos;
    EXPECT_TRUE(traced);
}

}  // namespace
}  // namespace terva
