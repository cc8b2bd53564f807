#pragma once
// A readings store of a temporary season with its graph object, drawn on a
// recording picture of 1200 x 800 pixels with the hot spots recorded.
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "draw/hot_spots.h"
#include "draw/recording_device.h"
#include "draw/styles/auto_colours.h"
#include "draw/styles/plot_style_table.h"
#include "draw/styles/plot_styles.h"
#include "formulas/evaluate.h"
#include "graphs/engine/vq_graph.h"
#include "graphs/reports/graph_reports.h"
#include "options/graph_options.h"
#include "readings/readings_fixture.h"

namespace terva::test {

// How many times the text holds what.
inline int Occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A number as an SQL literal, exact to the last digit; NaN is NULL.
inline std::string Sql(double v) {
    if (std::isnan(v)) return "NULL";
    std::ostringstream text;
    text << std::setprecision(17) << v;
    return text.str();
}

struct HotSpot {
    std::string text;
    std::int32_t x, y;
    // The far corner or end of a spot over an area or along a bar.
    std::int32_t x2 = 0, y2 = 0;
    std::int16_t kind = 0;
};

class HotSpotList : public draw::IHotSpots {
public:
    void AddInfoPoint(const std::string& text, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                      std::int16_t kind, std::int16_t) override {
        points.push_back({text, x1, y1, x2, y2, kind});
    }
    // The spots whose text starts so.
    std::vector<HotSpot> Starting(const std::string& start) const {
        std::vector<HotSpot> found;
        for (const HotSpot& h : points)
            if (h.text.rfind(start, 0) == 0) found.push_back(h);
        return found;
    }
    std::vector<HotSpot> points;
};

class GraphTest : public ReadingsTest {
protected:
    void SetUp() override {
        ReadingsTest::SetUp();
        draw::BindPlotStyleTable([]() -> draw::IPlotStyleTable* { return &PlotStyles(); });
        SetDefaultAutoColours();
        PlotStyles().NumStyles = 120;
        // Plain styles: a line with start and end labels and a legend entry.
        for (int s = 1; s < 100; ++s) {
            PlotStyle& p = PlotStyles().Style(s);
            for (int n = 1; n <= kStyleOptionCount; ++n) p.SetOption(n, 0);
            p.Colour = 0x0000FF;
            p.Symbol = 1;
            p.Width = 1;
            p.FillColour = 0xFFFFFF;
            p.Label = "Style" + std::to_string(s);
            p.Format = "0.0";
        }
        GOptions().SetGraphMode(2);
        GOptions().hooks.siteOptions = [this] { return siteOptions; };
        Option(10, 0);
        GOptions().SetPlottingAssociated(false);
        GReports().Overlaid = false;
        GReports().OverlaidDoneFirst = false;
        sites.Set(10, "TGRAPH", "Soil water~300~0~44999~45006~");
        sites.Set(10, "DGRAPH", "Profile~0~500~0~80");
    }
    void TearDown() override {
        draw::BindPlotStyleTable({});
        ReadingsTest::TearDown();
    }

    // A graph option, in the site's stored options as well, which every
    // plot takes up again.
    void Option(int n, int value) {
        if (siteOptions.size() < static_cast<std::size_t>(n)) siteOptions.resize(static_cast<std::size_t>(n), 'G');
        siteOptions[static_cast<std::size_t>(n) - 1] = static_cast<char>('G' + value);
        GOptions().SetGraphOption(n, value);
    }

    // Five probe readings, R1 to R3 at 100+i, 200+i and 300+i.
    void FiveReadings() {
        AddReadings({1, 1, 1, 1, 1});
        Load();
    }

    CVQGraph& Graph() {
        CVQGraph* g = GraphOf(store);
        if (!g) throw std::runtime_error("no graph object");
        return *g;
    }

    // The canvas bound to the picture, both graphs laid out at their
    // default positions.
    void Bind() {
        CVQGraph& g = Graph();
        g.C().SetCanvas(&picture);
        g.SetHotSpots(&hotSpots);
        ASSERT_TRUE(g.InitialiseGraphs());
        ASSERT_TRUE(g.C().OpenPort());
        // Time graph over the right half, depth graph over the left.
        for (const auto& [name, value] : std::vector<std::pair<std::string, double>>{{"TLEFT", 55},
                                                                                     {"TRIGHT", 95},
                                                                                     {"TTOP", 10},
                                                                                     {"TBOTTOM", 90},
                                                                                     {"TXLEG", 60},
                                                                                     {"TYLEG", 30},
                                                                                     {"DLEFT", 5},
                                                                                     {"DRIGHT", 45},
                                                                                     {"DTOP", 10},
                                                                                     {"DBOTTOM", 90},
                                                                                     {"DXLEG", 10},
                                                                                     {"DYLEG", 30}})
            VQ().AssignValue(name, value, "");
    }

    // The style of every graph row.
    void AllRowsStyle(std::int16_t style) {
        for (int row = 1; row <= store.GraphFieldCount(); ++row) store.GraphField(row).SetStyleNumber(Variant(style));
    }

    std::string Log() { return picture.Recorder().Text(); }

    // Error lines traced since line from.
    std::size_t ErrorLines(std::size_t from) {
        std::size_t errors = 0;
        for (std::size_t i = from; i < program.Trace().lines.size(); ++i)
            if (program.Trace().lines[i].find("Error") != std::string::npos) ++errors;
        return errors;
    }

    std::string siteOptions = std::string(28, 'G') + "I" + std::string(41, 'G');
    draw::RecordingSurface picture{"graph", 1200, 800};
    HotSpotList hotSpots;
};

}  // namespace terva::test
