#pragma once
// A canvas on a recording picture, with fakes of the hot spots and the
// plot-style table, and the memory printer of the printer tests.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "draw/canvas/canvas.h"
#include "draw/hot_spots.h"
#include "draw/printer_fixture.h"
#include "draw/styles/plot_style_table.h"
#include "options/graph_options.h"

namespace terva::test {

struct InfoPoint {
    std::string text;
    std::int32_t x1, y1, x2, y2;
    std::int16_t kind, size;
    bool operator==(const InfoPoint&) const = default;
};

class RecordingHotSpots : public draw::IHotSpots {
public:
    void AddInfoPoint(const std::string& text, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                      std::int16_t kind, std::int16_t size) override {
        points.push_back({text, x1, y1, x2, y2, kind, size});
    }
    std::vector<InfoPoint> points;
};

class FakePlotStyles : public draw::IPlotStyleTable {
public:
    bool IsValidStyle(int style) const override { return style >= 0 && style < static_cast<int>(colours.size()); }
    draw::Rgb Colour(int style) const override { return At(style).colour; }
    float Width(int style) const override { return At(style).width; }
    int DrawStyle(int style) const override { return At(style).drawStyle; }
    std::string Label(int style) const override { return At(style).label; }
    std::string AxisTitle(int style) const override { return At(style).axisTitle; }
    std::string ScaleMax(int style) const override { return At(style).scaleMax; }
    std::string ScaleMin(int style) const override { return At(style).scaleMin; }
    std::string RelativeMax(int style) const override { return At(style).relativeMax; }
    std::string RelativeMin(int style) const override { return At(style).relativeMin; }
    int Option(int style, int n) const override {
        const auto& options = At(style).options;
        const auto it = options.find(n);
        return it == options.end() ? 0 : it->second;
    }
    struct Style {
        draw::Rgb colour = 0;
        float width = 1;
        int drawStyle = 0;
        std::string label, axisTitle, scaleMax, scaleMin, relativeMax = "100", relativeMin = "0";
        std::map<int, int> options;
    };
    const Style& At(int style) const {
        if (!IsValidStyle(style)) Raise(9);
        return colours[static_cast<std::size_t>(style)];
    }
    // Style 0: the back colour of screen graphs.
    static Style Back() {
        Style back;
        back.colour = 0xF0FBFF;
        return back;
    }
    std::vector<Style> colours{Back()};
};

// A 1024 x 1024 picture at 254 dpi (100 pixels a centimetre) without
// margins: problem units are pixels once Identity() has run.
class CanvasTest : public PrinterTest {
protected:
    void SetUp() override {
        PrinterTest::SetUp();
        draw::BindPlotStyleTable([this] { return &styles; });
        canvas.SetHotSpots(&hotSpots);
        canvas.SetFontCreate(2);
        // One pixel at 254 dpi, so strokes and symbols log a 1-pixel pen.
        for (int k = 0; k <= 3; ++k) GOptions().SetLineWidth(k, 0.25F);
    }
    void TearDown() override {
        draw::BindPlotStyleTable({});
        PrinterTest::TearDown();
    }
    // Binds the picture, opens the port and maps problem units one to one
    // onto pixels, the graph rectangle being x1..x2, y1..y2.
    void Identity(int x1 = 0, int y1 = 0, int x2 = 1024, int y2 = 1024) {
        canvas.SetCanvas(&picture);
        canvas.Margins(0, 0, 0, 0);
        ASSERT_TRUE(canvas.InitialisePort());
        ASSERT_TRUE(canvas.OpenPort());
        canvas.SetGraphLeftP(1, x1);
        canvas.SetGraphRightP(1, x2);
        canvas.SetGraphLeftPCNT(1, x1 / 1024.0);
        canvas.SetGraphRightPCNT(1, x2 / 1024.0);
        canvas.SetGraphLeftP(2, y1);
        canvas.SetGraphRightP(2, y2);
        canvas.SetGraphLeftPCNT(2, y1 / 1024.0);
        canvas.SetGraphRightPCNT(2, y2 / 1024.0);
        canvas.CalculateXYTransposeMatrices();
        picture.Recorder().ClearLog();
    }
    draw::RecordingDevice& Log() { return picture.Recorder(); }
    // The error lines of the canvas's error routine.
    bool Reported(const std::string& text) {
        for (const std::string& line : program.Trace().lines) {
            if (line == "CCanvas:ClassError():" + text) return true;
        }
        return false;
    }

    draw::RecordingSurface picture{"picGraph", 1024, 1024, 254};
    RecordingHotSpots hotSpots;
    FakePlotStyles styles;
    CCanvas canvas;
};

}  // namespace terva::test
