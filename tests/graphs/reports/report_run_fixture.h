/*
 * Runs reports against a bound graph without the real program around them. SetUp hands the report
 * code pointers to the fakes held in the fixture, and TearDown takes them back before the base
 * fixture goes. Line, ItemLine and Report turn items into tilde-separated text, which WriteReports
 * puts below the header in the main file before asking for a reload. After a run, results are read
 * from the picture's log through Texts and CallsOf, or straight from the fields of the fakes.
 */
#pragma once
// A report run over the graph of a temporary site drawn on a recording
// picture: reports written to the main file, the site's scale texts, date and
// comment in a fake, and the gauges and extra rows recorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "graphs/engine/graph_fixture.h"
#include "graphs/reports/report_site.h"
#include "graphs/reports/reports_fixture.h"

namespace terva::test {

class FakeReportSite : public IReportSite {
public:
    CVQGraph* Graph() override { return graph; }
    double CurrentDate() override { return date; }
    void CopyCommentToReadings() override { ++comments; }
    std::string ScaleText(bool timeGraph) override { return timeGraph ? tgraph : dgraph; }
    // Both branches are strings of this object, so the conditional yields the string itself and
    // the assignment changes the chosen one.
    void SetScaleText(bool timeGraph, std::string_view text) override { (timeGraph ? tgraph : dgraph) = text; }
    void SetIrrigationDisplayUnits(int u) override { units = u; }
    void SetDisplayMode(int m) override { mode = m; }
    void PlotGraph() override { ++plots; }
    const CReadingsExtra* Extras() override { return extras; }

    CVQGraph* graph = nullptr;
    double date = 45003;
    // Six parts for the time graph and five for the depth graph. The default date 45003 lies
    // between the two dates 44999 and 45006.
    std::string tgraph = "Soil water~300~0~44999~45006~x";
    std::string dgraph = "Profile~0~500~0~80";
    // -1 means that no item has set the value yet; the tests set other numbers.
    int units = -1;
    int mode = -1;
    int plots = 0;
    int comments = 0;
    const CReadingsExtra* extras = nullptr;
};

struct GaugeCall {
    std::string kind;
    ReportGauge gauge;
};

class RecordedDrawings : public IReportGraphDrawings {
public:
    void PlotGauge(CVQGraph&, const ReportGauge& g) override { calls.push_back({"gauge", g}); }
    void PlotBucket(CVQGraph&, const ReportGauge& g) override { calls.push_back({"bucket", g}); }
    void PlotProfileGauge(CVQGraph&, const ReportGauge& g) override { calls.push_back({"profile", g}); }
    // An extra line has no record type of its own, so its style travels in align and its colour in
    // size. A float holds whole numbers up to 2^24 exactly, so a 24-bit colour survives the
    // conversion.
    void PlotExtra(CVQGraph&, std::string_view source, std::int16_t style, std::int32_t colour) override {
        ReportGauge g;
        g.source = source;
        g.align = style;
        g.size = static_cast<float>(colour);
        calls.push_back({"extra", g});
    }
    std::vector<GaugeCall> calls;
};

class ReportRunTest : public GraphTest {
protected:
    void SetUp() override {
        GraphTest::SetUp();
        std::filesystem::create_directories(program.Home() + "Reports");
        std::filesystem::create_directories(program.Home() + "Shared");
        LoadAlignCodes();
        LoadOrientationCodes();
        // Adds the names of the branching codes to those that FakeOpCodes starts with. Inserting
        // into a map leaves keys that are already there unchanged.
        codes.names.insert({{3, "ElseIF"}, {4, "Else"}, {6, "Select"}, {7, "Case"}, {8, "EndSelect"}});
        // The lambda keeps a pointer to this fixture, so it has to be unbound in TearDown before
        // the fixture is destroyed.
        BindReportOpCodes([this] { return &codes; });
        FiveReadings();
        Bind();
        // Laid out as a run lays out each site's graph.
        ASSERT_TRUE(Graph().SetGraphScale());
        Graph().GR_Calculate(2);
        // The graph is the one just scaled and calculated; the fake site does not own it.
        site.graph = &Graph();
        SetReportSite(&site);
        SetReportGraphDrawings(&drawings);
    }
    void TearDown() override {
        // Setting null removes the pointers to members of this fixture, which would dangle in the
        // next test.
        SetReportGraphDrawings(nullptr);
        SetReportSite(nullptr);
        BindReportOpCodes({});
        GraphTest::TearDown();
    }

    // The main report file of these lines, read again at the next run.
    void WriteReports(const std::vector<std::string>& lines) {
        std::string text = std::string(kGptHeader) + "\r\n";
        for (const auto& line : lines) text += line + "\r\n";
        program.WriteFile("Reports/TERVA.GPT", text);
        // Must follow the write: it makes the next run read the new text instead of the reports
        // already loaded.
        GReports().ReLoadReports();
    }

    // The texts written on the picture, in their order.
    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (const auto& call : picture.Recorder().Calls()) {
            if (call.op != "TextOut" && call.op != "DrawText") continue;
            // The text is what stands between the first two double quotes of the arguments. With
            // quotes at 5 and 13, the 7 characters from 6 to 12 are taken. A text that holds a
            // double quote itself is cut there.
            const auto open = call.args.find('"');
            const auto close = call.args.find('"', open + 1);
            texts.push_back(call.args.substr(open + 1, close - open - 1));
        }
        return texts;
    }
    // The calls of one operation.
    std::vector<std::string> CallsOf(std::string_view op) {
        std::vector<std::string> found;
        for (const auto& call : picture.Recorder().Calls()) {
            if (call.op == op) found.push_back(call.args);
        }
        return found;
    }
    bool Traced(std::string_view text) {
        for (const auto& line : program.Trace().lines) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
    int BoxesHolding(std::string_view text) {
        int count = 0;
        // Counts message boxes, not occurrences: a box that holds the text twice adds one.
        for (const auto& m : program.Messages().shown) count += m.text.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    FakeOpCodes codes;
    FakeReportSite site;
    RecordedDrawings drawings;
};

// A colour as the recording device writes it: RRGGBB.
inline std::string HexOf(std::int32_t c) {
    char buf[8];
    // The lowest byte is red and is written first, so 0x0000FF becomes "FF0000". Six digits and
    // the closing zero fit in the 8 characters.
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    return buf;
}

// An item of a report: its code and fields.
struct Line {
    // X1 and Y1 default to "10" so that a short item is drawn, while X2 and Y2 default to empty.
    // Passing "" for X1 is therefore not the same as leaving it out. The remaining fields are set
    // by name after construction.
    Line(int c, std::string s, std::string ax1 = "10", std::string ay1 = "10", std::string ax2 = {},
         std::string ay2 = {}, std::string a = {})
        : code(c),
          source(std::move(s)),
          x1(std::move(ax1)),
          y1(std::move(ay1)),
          x2(std::move(ax2)),
          y2(std::move(ay2)),
          alias(std::move(a)) {}
    int code;
    std::string source;
    std::string x1;
    std::string y1;
    std::string x2;
    std::string y2;
    std::string alias;
    std::string options = "GGGGGGGGGGGG";
    std::string fontSize = "10";
    std::string colour;
    std::string format;
    std::string align = "0";
    std::string extra;
};

inline std::string ItemLine(int report, int number, const Line& l) {
    // The order must match the columns of kGptHeader, and Orientation is fixed at 0. Item 1 of
    // report 1, made as {21, "a|b"}, gives "1~1~21~a|b~~~0~GGGGGGGGGGGG~0~10~~10~10~~~". A tilde
    // inside a field would shift the ones after it.
    return std::to_string(report) + "~" + std::to_string(number) + "~" + std::to_string(l.code) + "~" + l.source + "~" +
           l.alias + "~" + l.format + "~" + l.align + "~" + l.options + "~0~" + l.fontSize + "~" + l.colour + "~" +
           l.x1 + "~" + l.y1 + "~" + l.x2 + "~" + l.y2 + "~" + l.extra;
}

// A report of that number and name with these items.
inline std::vector<std::string> Report(int number, const std::string& name, const std::vector<Line>& items) {
    // Item number 0 with the type Report is the heading line of the report; its items count from
    // 1.
    std::vector<std::string> lines{std::to_string(number) + "~0~Report~" + name};
    int n = 0;
    for (const auto& item : items) lines.push_back(ItemLine(number, ++n, item));
    return lines;
}

// Joins the lines of several reports into one file. The operands are standard types, so argument
// lookup does not find this operator; the calling code has to be inside this namespace or bring it
// in.
inline std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace terva::test
