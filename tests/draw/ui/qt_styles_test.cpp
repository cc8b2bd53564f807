// Every style of the shipped standard file drawn as a sample on a picture:
// its name, a line in its pen and a box in its fill, saved for looking at.
#include <gtest/gtest.h>

#include <filesystem>

#include "cups_daemon.h"
#include "draw/styles/plot_styles.h"
#include "draw/styles/style_drawing.h"
#include "draw/ui/qt_surfaces.h"
#include "options/graph_options.h"
#include "support/test_program.h"

namespace terva {
namespace {

constexpr int kRow = 18;

class QtStylesTest : public test::ProgramTest {};

TEST_F(QtStylesTest, EveryShippedStyleDrawsItsPenAndFill) {
    std::filesystem::create_directories(program.Home() + "Shared");
    std::filesystem::copy_file(std::string(TERVA_RESOURCES_DIR) + "/vqgstyle.std", program.Home() + "vqgstyle.std");
    GOptions().Initialise();
    MPlotStyles& styles = PlotStyles();
    ASSERT_TRUE(styles.Initialise());
    std::vector<int> shipped;
    for (int n = 0; n <= styles.NumStyles; ++n) {
        if (styles.Style(n).Source == 2) shipped.push_back(n);
    }
    ASSERT_EQ(shipped.size(), 86u);

    draw::QtImageSurface picture("styles", 420, kRow * static_cast<int>(shipped.size()) + 4);
    draw::Device& dev = picture.Dev();
    dev.SetScaleMode(draw::ScalePixels);
    dev.SetBackColor(0xFFFFFF);
    dev.Clear();
    std::map<int, int> rowOf;
    for (std::size_t row = 0; row < shipped.size(); ++row) {
        const int n = shipped[row];
        const int top = static_cast<int>(row) * kRow + 2;
        rowOf[n] = top;
        dev.SetForeColor(0);
        dev.TextOut(4, top, std::to_string(n) + " " + styles.Style(n).Name);
        // An automatic colour draws in a colour of the drawer's choosing:
        // grey here.
        dev.SetForeColor(0x808080);
        dev.SetFillColor(0x808080);
        ApplyStyleToCanvas(dev, n);
        dev.Line(220, top + 8, 330, top + 8);
        dev.Rectangle(345, top + 1, 410, top + kRow - 2);
    }
    const QImage& image = picture.Image();
    ASSERT_TRUE(image.save(QString::fromStdString(test::ArtefactFolder() + "/plot-styles.png")));
    const auto at = [&](int x, int y) {
        const QRgb c = image.pixel(x, y);
        return qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16);
    };
    // A solid fill shows its colour, a transparent one the picture, and
    // every pen reaches the picture in its colour.
    EXPECT_EQ(at(378, rowOf[70] + 8), styles.Style(70).FillColour);
    EXPECT_EQ(at(378, rowOf[10] + 8), styles.Style(10).FillColour);
    EXPECT_EQ(at(378, rowOf[3] + 8), 0xFFFFFF);
    EXPECT_EQ(at(225, rowOf[62] + 8), styles.Style(62).Colour);
    EXPECT_EQ(at(225, rowOf[7] + 8), 0x808080);
    // A wide pen is more than one pixel deep.
    EXPECT_EQ(at(225, rowOf[15] + 9), styles.Style(15).Colour);
}

}  // namespace
}  // namespace terva
