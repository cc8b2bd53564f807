// A month's soil-water graph drawn on a picture: frame, date axis, the main
// value axis and an extra one, and the shaded zones, kept as an artefact.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <map>

#include "base/vb/vb_date.h"
#include "cups_daemon.h"
#include "draw/axes/axes.h"
#include "draw/canvas/canvas.h"
#include "draw/canvas/fill_poly.h"
#include "draw/styles/plot_style_table.h"
#include "draw/ui/qt_surfaces.h"
#include "options/graph_options.h"
#include "support/test_program.h"

namespace terva {
namespace {

// Fixed answers to the style lookups, so the picture does not depend on a styles file. Style 5,
// passed to ExtraAxisSet below, is the one with a title and a red of its own.
class Styles : public draw::IPlotStyleTable {
public:
    bool IsValidStyle(int style) const override { return style >= 0 && style <= 30; }
    draw::Rgb Colour(int style) const override { return style == 5 ? 0x0000C0 : style == 0 ? 0xFFFFFF : 0x404040; }
    float Width(int) const override { return 1; }
    int DrawStyle(int) const override { return 0; }
    std::string Label(int) const override { return {}; }
    std::string AxisTitle(int style) const override { return style == 5 ? "Rain (mm)" : ""; }
    std::string ScaleMax(int) const override { return "50"; }
    std::string ScaleMin(int) const override { return "0"; }
    std::string RelativeMax(int) const override { return "100"; }
    std::string RelativeMin(int) const override { return "0"; }
    int Option(int style, int n) const override { return style == 1 && n == 18 ? 12 : 0; }
};

TEST(QtAxesTest, MonthGraphWithZonesAndTwoValueAxes) {
    test::TestProgram program;
    Styles styles;
    // The binding hands out a pointer to a local, so it must be cleared before the test returns.
    draw::BindPlotStyleTable([&] { return &styles; });
    draw::QtImageSurface picture("picGraph", 900, 500);
    CCanvas c;
    c.SetCanvas(&picture);
    c.Margins(0.5F, 0.5F, 0.5F, 0.5F);
    ASSERT_TRUE(c.InitialisePort());
    ASSERT_TRUE(c.OpenPort());
    c.ClearScreen();
    const double first = DateSerial(2004, 3, 1);
    const double last = DateSerial(2004, 3, 31);
    // Axis 1 runs across and axis 2 down, so the "left" end of axis 2 is its top: 100 sits at 0.05
    // and 0 at 0.8, which puts 50 at 0.425.
    c.SetGraphLeftPCNT(1, 0.1);
    c.SetGraphRightPCNT(1, 0.82);
    c.SetGraphLeftPCNT(2, 0.05);
    c.SetGraphRightPCNT(2, 0.8);
    c.SetGraphLeftP(1, first);
    c.SetGraphRightP(1, last);
    c.SetGraphLeftP(2, 100);
    c.SetGraphRightP(2, 0);
    c.CalculateXYTransposeMatrices();

    CAxes axes;
    axes.SetC(&c);
    axes.SetGraphType(1);
    axes.InitialiseAxes();
    axes.MainAxesConfigure(1);
    // The axes get the same ends as the canvas, or their ticks would not match the plotted data.
    axes.Axis(1).SetLeftProblem(first);
    axes.Axis(1).SetRightProblem(last);
    axes.Axis(1).SetIsDate(true);
    axes.Axis(2).SetLeftProblem(100);
    axes.Axis(2).SetRightProblem(0);
    axes.Plot();
    // Zones behind the lines, inside the frame.
    CFillPoly shade;
    shade.SetCanvas(c);
    ASSERT_TRUE(shade.Initialise(1));
    // The shading works in device coordinates, so dates and values are converted first; this needs
    // the matrices calculated above.
    shade.SetX1(c.DeviceX(first));
    shade.SetX2(c.DeviceX(last));
    shade.SetY1(c.DeviceY(100));
    shade.SetY2(c.DeviceY(0));
    shade.SetFull(c.DeviceY(80));
    shade.SetRefill(c.DeviceY(55));
    shade.SetPWP(c.DeviceY(25));
    shade.SetDates(c.DeviceX(first), c.DeviceX(last));
    for (double d = first; d <= last; d += 1) {
        shade.AddPoint(c.DeviceX(d), c.DeviceY(50 + 5 * std::sin(d / 4)), 1);
        shade.AddPoint(c.DeviceX(d), c.DeviceY(70 + 5 * std::sin(d / 4)), 0);
    }
    c.DoClipping2(3, "test");
    shade.PlotShading();
    c.DoClipping2(0, "test");

    c.SetFillStyle(1);
    c.SetForeColor(0x000080);
    c.SetDrawWidth(2);
    // Stops a day short because each segment reaches to d + 1: 30 segments, the last ending on 31
    // March.
    for (double d = first; d < last; d += 1)
        c.LineXyToXy(d, 60 + 20 * std::sin(d / 3), d + 1, 60 + 20 * std::sin((d + 1) / 3));
    axes.ExtraAxisSet(50, 0, 3, 5);
    c.SetForeColor(0x0000C0);
    for (int d = 2; d < 30; d += 5) c.PlotBox(first + d, 12, first + d + 0.8, 0);
    // Back to the main value axis after the rain boxes, so that DeviceY(30) below is read on the
    // 0-100 scale and not on the extra axis's 0-50.
    axes.SetCurrent(2);
    c.DoClipping2(0, "test");

    const QImage& image = picture.Image();
    ASSERT_TRUE(image.save(QString::fromStdString(test::ArtefactFolder() + "/axes-month.png")));
    // The stress band below Refill and above PWP carries the "Stress" colour.
    const QColor stress(image.pixel(c.DeviceX(first + 0.5), c.DeviceY(30)));
    const draw::Rgb expected = GOptions().Colour(11);
    // Were these two colours equal, the check below could not tell one zone from the other.
    ASSERT_NE(expected, GOptions().Colour(13));
    // Rgb keeps red in the lowest byte, so 0x0000C0 is red 192; the pixel is packed the same way.
    EXPECT_EQ(stress.red() | (stress.green() << 8) | (stress.blue() << 16), expected);
    // Two main axes and the extra one.
    EXPECT_EQ(axes.Count(), 3);
    draw::BindPlotStyleTable({});
}

}  // namespace
}  // namespace terva
