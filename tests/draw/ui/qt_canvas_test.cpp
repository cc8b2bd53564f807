// A small graph drawn through the canvas onto real devices: a PDF printer
// page and an off-screen picture, both kept as artefacts to look at.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <filesystem>
#include <regex>

#include "cups_daemon.h"
#include "draw/canvas/canvas.h"
#include "draw/printer_keeper.h"
#include "draw/program_printer.h"
#include "draw/ui/qt_printer_keeper.h"
#include "draw/ui/qt_surfaces.h"
#include "options/graph_options.h"
#include "support/test_program.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

// A year across, 0-100 up: frame, margins, ticks, labels, a curve with
// symbols, a shaded band and an arrow.
void DrawGraph(CCanvas& c) {
    c.SetGraphLeftPCNT(1, 0.1);
    c.SetGraphRightPCNT(1, 0.95);
    c.SetGraphLeftPCNT(2, 0.1);
    c.SetGraphRightPCNT(2, 0.85);
    c.SetGraphLeftP(1, 0);
    c.SetGraphRightP(1, 365);
    c.SetGraphLeftP(2, 100);
    c.SetGraphRightP(2, 0);
    c.SetSymbolSize(Variant(2.0));
    c.CalculateXYTransposeMatrices();
    c.PlotMargins();
    c.SetFillStyle(0);
    c.SetFillColor(0xE0F0FF);
    c.PlotBox(0, 100, 365, 0);
    c.SetFillStyle(1);
    for (int month = 0; month <= 12; ++month) {
        const double x = month * 365.0 / 12;
        c.LineXyToXy(x, 0, x, -2);
        c.LabelXY(std::to_string(month + 1), x, -3, 4, 0, 0, false);
    }
    for (int v = 0; v <= 100; v += 20) {
        c.LineXyToXy(0, v, -4, v);
        c.LabelXY(std::to_string(v), -6, v, 6, 0, 0, false);
    }
    c.LabelXY("Soil water (mm)", -25, 50, 0, 120, 90, true);
    c.LabelXY("Terva graph", 182, 108, 0, 150, 0, true, "", true);
    c.DoClipping2(3, "test");
    c.SetFillStyle(0);
    c.SetFillColor(0xC0FFC0);
    c.SetPolygonCount(0);
    for (int d = 0; d <= 365; d += 5) c.PutInPolygon(d, 40 + 10 * std::sin(d / 40.0));
    for (int d = 365; d >= 0; d -= 5) c.PutInPolygon(d, 60 + 10 * std::sin(d / 40.0));
    c.PlotPolygon();
    c.SetFillStyle(1);
    c.SetForeColor(0x0000C0);
    c.SetDrawWidthPoints(1.5F);
    double y0 = 50;
    for (int d = 0; d < 365; d += 7) {
        const double y1 = 50 + 30 * std::sin((d + 7) / 30.0);
        c.LineXyToXy(d, y0, d + 7, y1);
        c.PlotSymbolXY(7, d + 7, y1);
        y0 = y1;
    }
    c.SetForeColor(0);
    c.SetDrawStyle(1);
    c.SetDrawWidth(3);
    c.LineXyToXy(0, 80, 365, 80);
    c.SetDrawStyle(0);
    c.SetDrawWidth(1);
    c.ArrowXyToXy(false, 300, 95, 330, 75);
    c.DoClipping2(0, "test");
}

class QtCanvasTest : public test::ProgramTest {
protected:
    void TearDown() override {
        ReleaseProgramPrinter();
        SetPrinterKeeper(nullptr);
    }
};

TEST_F(QtCanvasTest, GraphOnAPdfPrinterAndOnAPicture) {
    // The private print server (when there is one) comes first: the print
    // system is set up by the first printer a run makes.
    std::string why;
    (void)test::CupsDaemon::Get(&why);
    const std::string pdf = program.Home() + "canvas.pdf";
    SetPrinterKeeper(
        std::make_unique<QtPrinterKeeper>(std::vector<std::pair<std::string, std::string>>{{"Terva-PDF", pdf}}));
    GOptions().SetOrientation(2);
    CCanvas printed;
    ASSERT_TRUE(printed.InitialiseToPrinter());
    ASSERT_TRUE(printed.InitialisePort());
    ASSERT_TRUE(printed.OpenPort());
    DrawGraph(printed);
    printed.ClosePort();
    ASSERT_TRUE(fs::exists(pdf));
    std::string info;
    test::RunCommand({"pdfinfo", pdf}, &info);
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +1\n"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("Page size: +84[12](\\.[0-9]+)? x 595"))) << info;
    const std::string prefix = test::ArtefactFolder() + "/canvas-pdf";
    EXPECT_EQ(test::RunCommand({"pdftoppm", "-png", "-r", "50", "-singlefile", pdf, prefix}), 0);

    draw::QtImageSurface picture("picGraph", 800, 500);
    CCanvas screen;
    screen.SetCanvas(&picture);
    screen.SetGraphOptionsMargins();
    ASSERT_TRUE(screen.InitialisePort());
    ASSERT_TRUE(screen.OpenPort());
    screen.ClearScreen();
    DrawGraph(screen);
    const QImage& image = picture.Image();
    ASSERT_TRUE(image.save(QString::fromStdString(test::ArtefactFolder() + "/canvas-graph.png")));
    // Inside the frame, off the curves: the frame's fill.
    const QPoint inside(screen.DeviceX(20), screen.DeviceY(95));
    EXPECT_EQ(QColor(image.pixel(inside)).rgb(), QColor(0xFF, 0xF0, 0xE0).rgb());
    // The frame's outline is black, one pixel.
    EXPECT_EQ(QColor(image.pixel(screen.DeviceX(100), screen.GraphLeftD(2))).rgb(), QColor(Qt::black).rgb());
    // The shaded band covers the middle of the year.
    EXPECT_NE(QColor(image.pixel(screen.DeviceX(100), screen.DeviceY(50))).rgb(), QColor(0xFF, 0xF0, 0xE0).rgb());
}

}  // namespace
}  // namespace terva
