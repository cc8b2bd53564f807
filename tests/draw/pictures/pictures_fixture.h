#pragma once
// A mini canvas on a recording picture at 254 dpi (100 pixels a centimetre,
// so logged pixels read as hundredths of a centimetre), the memory printer,
// a plot-style table with the gauge's line labels, fixed picture colours
// and a profile of three soil zones.
#include <algorithm>
#include <array>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "draw/canvas/canvas_fixture.h"
#include "draw/pictures/mini_canvas.h"
#include "draw/pictures/profile_data.h"
#include "draw/printer_fixture.h"
#include "options/graph_options.h"

namespace terva::test {

// The picture-size routines are the pictures' own; tests reach them here.
class OpenMiniCanvas : public CMiniCanvas {
public:
    using CMiniCanvas::AddBorder;
    using CMiniCanvas::SetIconSize;
    using CMiniCanvas::SetPicSize;
};

class FakeProfile : public draw::IProfileData {
public:
    double ScaleMin() const override { return scaleMin; }
    double ScaleMax() const override { return scaleMax; }
    int NumDepths() const override { return static_cast<int>(depths.size()) - 1; }
    double Depth(int i) const override { return depths.at(static_cast<std::size_t>(i)); }
    int Style() const override { return style; }
    double ProfileValue(int p, int i) const override { return values.at(p).at(static_cast<std::size_t>(i)); }
    draw::Rgb ProfileColour(int p) const override { return p == 1 ? 0x00C000 : 0x808080; }
    int PolygonCount() const override { return static_cast<int>(polygonDepths.size()) - 1; }
    double PolygonDepth(int k) const override { return polygonDepths.at(static_cast<std::size_t>(k)); }
    double PolygonValue(int p, int k) const override { return polygonValues.at(p).at(static_cast<std::size_t>(k)); }
    draw::Rgb PolygonColour(int p) const override { return p == 1 ? 0xFF8000 : 0x0080FF; }
    int ZoneCount() const override { return static_cast<int>(zoneDepths.size()) - 1; }
    double ZoneDepth(int z) const override { return zoneDepths.at(static_cast<std::size_t>(z)); }
    double ZoneMidDepth(int z) const override { return (ZoneDepth(z - 1) + ZoneDepth(z)) / 2; }
    double ZoneAmount(int z) const override { return zoneAmounts.at(static_cast<std::size_t>(z)); }
    std::string ZoneDepthText(int z, bool units) const override {
        std::ostringstream text;
        text << " " << ZoneDepth(z) << (units ? " cm" : "") << " ";
        return text.str();
    }
    std::string ZoneAmountText(int z, bool units) const override {
        std::ostringstream text;
        text << ZoneAmount(z) << (units ? " mm" : "");
        return text.str();
    }

    // Changes: nothing before, then a gain in the top zone and a loss
    // below; zones 0-8 (too thin for labels), 8-30 and 30-60.
    double scaleMin = -20;
    double scaleMax = 20;
    int style = 0;
    std::vector<double> depths{0, 8, 30, 60};
    std::array<std::vector<double>, 2> values{std::vector<double>{0, 0, 0, 0}, std::vector<double>{10, 6, -8, -4}};
    // Element 0 is not used.
    std::vector<double> polygonDepths{0, 0, 8, 30, 30, 0};
    std::array<std::vector<double>, 2> polygonValues{std::vector<double>{0, 0, 0, -8, 0, 0},
                                                     std::vector<double>{0, 10, 6, 0, 0, 0}};
    std::vector<double> zoneDepths{0, 8, 30, 60};
    std::vector<double> zoneAmounts{0, 3, 5.5, -12};
};

class MiniCanvasTest : public PrinterTest {
protected:
    void SetUp() override {
        PrinterTest::SetUp();
        // The picture options and colours live in the shared settings file.
        std::filesystem::create_directories(program.Home() + "Shared");
        styles.colours.resize(67);
        styles.colours[8].label = "Full";
        styles.colours[9].label = "Refill";
        styles.colours[64].label = "Upper";
        styles.colours[65].label = "Lower";
        styles.colours[66].label = "PWP";
        draw::BindPlotStyleTable([this] { return &styles; });
        // Colours of their own, so a log tells the zones apart.
        const std::array<std::pair<int, draw::Rgb>, 11> colours{{{2, 0xFF8000},
                                                                 {3, 0x0080FF},
                                                                 {4, 0x336699},
                                                                 {5, 0xFF0000},
                                                                 {6, 0xFFFF00},
                                                                 {9, 0xFF00FF},
                                                                 {10, 0x00FF00},
                                                                 {11, 0x00FFFF},
                                                                 {13, 0x0000FF},
                                                                 {14, 0x00A0A0},
                                                                 {7, 0x00C000}}};
        for (const auto& [n, colour] : colours) GOptions().SetColour(n, colour);
        canvas.SetCanvas(&picture);
        canvas.SetCmToTwip(1440 / 2.54);
        canvas.SetPixToTwip(15);
    }
    void TearDown() override {
        draw::BindPlotStyleTable({});
        PrinterTest::TearDown();
    }
    draw::RecordingDevice& Log() { return picture.Recorder(); }
    // The log without the state changes: what reaches the picture, the
    // clip and the picture's size.
    std::string Drawn() const {
        static const std::vector<std::string> kept{
            "Rectangle", "Polygon", "MoveTo",      "LineTo",    "StrokePath",   "TextOut",     "DrawText",    "Line",
            "LineBox",   "Print",   "SetClipRect", "ClearClip", "RestoreState", "ResizeTwips", "PaintPicture"};
        std::string text;
        for (const draw::DeviceCall& call : picture.device().Calls()) {
            if (std::find(kept.begin(), kept.end(), call.op) == kept.end()) continue;
            text += call.op + (call.args.empty() ? "" : " " + call.args) + "\n";
        }
        return text;
    }
    // An error line of the canvas's error routine holding the text.
    bool Reported(const std::string& text) const {
        for (const std::string& line : const_cast<MiniCanvasTest*>(this)->program.Trace().lines) {
            if (line.find("CMCanvas:" + text) != std::string::npos && line.find("Error=") != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    struct Picture : draw::RecordingSurface {
        using draw::RecordingSurface::RecordingSurface;
        const draw::RecordingDevice& device() const { return const_cast<Picture*>(this)->Recorder(); }
    };
    Picture picture{"picTemp", 400, 300, 254};
    FakePlotStyles styles;
    OpenMiniCanvas canvas;
};

}  // namespace terva::test
