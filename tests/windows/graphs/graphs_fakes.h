/*
 * Answers the calls that the graph window's logic makes through its data and view interfaces, so
 * that tests can run it with plain values. A test sets the public fields, calls the logic, and
 * reads back the fields, the call log and the markers. Every move between columns goes through one
 * skipping and clamping routine, and reads of a column's values go through one lookup that also
 * knows the fixed lines. Two callbacks, run while a graph is plotted and while events are handled,
 * let a test call the logic again in the middle of its own work.
 */
#pragma once
// The graph window's data and controls in memory: a store of a few reading
// columns whose points plot at (date, RZ1) in pixels, a graph engine that
// records what it is asked to do, and controls that keep what is set.
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/fake_controls.h"
#include "windows/graphs/graphs_window.h"

namespace terva::test {

// Filled by position in the tests, so the order of the fields matters. An empty rz1 or pdwu makes
// the matching read fail, and a date of 0 counts as no date.
struct FakeColumn {
    long id = 0;
    double date = 0;
    std::optional<double> rz1{};
    bool probe = true;
    std::optional<double> pdwu{};
};

// Columns are addressed by number, counting from 1, while id is a separate value that lists and
// searches use: the first column may well have id 11. The fields are public because tests both set
// them up and check them.
class FakeGraphsData : public IGraphsData {
public:
    // Columns 1..n; -2 Full, -1 Refill, 0 PWP.
    std::vector<FakeColumn> columns;
    // Reached through Find alone. ColumnOK refuses these numbers, so HaveUserColumn never takes
    // one of them as the user's column.
    std::map<long, FakeColumn> fixed;
    // Holds, in order, just the calls whose methods push to it. An empty log therefore does not
    // mean that nothing was called: MoveNext or SetDGRAPH, for instance, leave no trace here.
    std::vector<std::string> calls;
    std::string tgraph, dgraph;
    int graphMode = 0;
    int graphType = 1;
    int currentGraph = 1;
    int numLatest = 2;
    // Column numbers, not ids. 0 stands for none, since ColumnOK(0) is false.
    long current = 0, user = 0, previous = 0, lastProbe = 0, latestProbe = 0;
    bool atEnd = false, justProbes = false, screenInitialised = false;
    // Runs inside PlotGraph, so a test can see how the logic behaves while a drawing is under way.
    std::function<void()> onPlot;
    std::vector<std::array<double, 4>> markers;
    // The first four texts belong to the depth graph and the last four to the time graph. A reset
    // stores texts 2, 3, 0, 1 in DGRAPH, giving ~10~40~0~120, but texts 4 to 7 in their own order
    // in TGRAPH.
    std::array<std::string, 8> resets{"0", "120", "10", "40", "400", "100", "CRNTDATE-100", "CRNTDATE+10"};
    int depthTop = 0;
    GraphArea depthArea{0, 0, 0, 0};

    // Matches the whole entry, number included: Count("PlotGraph") does not count an entry
    // "PlotGraph1".
    int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }

    void RefreshSeasonReadings() override {}
    bool RefreshSites() override {
        calls.push_back("RefreshSites");
        return true;
    }
    std::string RNameAndFarm() override { return "Riverbend North Block (Hollis)"; }
    long SeasonRID() override { return 7; }
    // The current site; 0 in a season without one.
    long currentRID = 31;
    long CurrentRID() override { return currentRID; }
    std::string TGRAPH() override { return tgraph; }
    void SetTGRAPH(const std::string& text) override {
        calls.push_back("SetTGRAPH");
        tgraph = text;
    }
    std::string DGRAPH() override { return dgraph; }
    void SetDGRAPH(const std::string& text) override { dgraph = text; }
    bool FindRidAndSynchronise(long, std::string_view) override { return true; }
    void SynchroniseAllForms(std::string_view) override { calls.push_back("SynchroniseAllForms"); }
    void LoadFieldNames(IListControl& list) override {
        list.Clear();
        for (const char* name : {"DATE", "RZ1", "RAIN"}) list.AddItem(name);
    }

    bool HaveStore() override { return true; }
    bool RefreshReadings() override { return true; }
    bool GraphScreenInitialised() override { return screenInitialised; }
    void SetGraphScreenInitialised(bool on) override { screenInitialised = on; }
    // The heading takes the first place with -99 as its data, so list positions are one ahead of
    // the vector's. The other entries carry the id, which FindID turns back into a column number.
    // Columns without a probe are listed whatever justProbes says.
    void LoadNames(IListControl& combo, std::string_view) override {
        combo.Clear();
        combo.SetItemData(combo.AddItem("Readings"), -99);
        for (const FakeColumn& c : columns) combo.SetItemData(combo.AddItem("d" + std::to_string(c.id)), c.id);
    }
    // Gives the id, where UserCurrentColumn gives the column number. 0 is returned when no stored
    // column is chosen.
    long UserProfileID() override { return ColumnOK(user) ? Col(user).id : 0; }
    long CurrentID() override { return ColumnOK(current) ? Col(current).id : 0; }
    long CurrentColumn() override { return current; }
    void SetCurrentColumn(long column) override { current = column; }
    long RecordCount() override { return static_cast<long>(columns.size()); }
    bool ColumnOK(long column) override { return column >= 1 && column <= RecordCount(); }
    // Starts on column 1 and lets SkipTo move on to the first probe reading when justProbes is
    // set. With no columns it ends at column 0 with atEnd set.
    void MoveFirst() override {
        atEnd = false;
        current = 1;
        SkipTo(1);
    }
    void MoveNext() override { NextRecord(1); }
    void MoveLast() override {
        atEnd = false;
        current = RecordCount();
        SkipTo(-1);
    }
    // The direction is both the step and the way to go on skipping. With columns 1, 3 and 4 as
    // probes and justProbes set, a step of 1 from column 1 lands on 3; from 4 it reaches 5, is
    // brought back to 4 and sets atEnd.
    void NextRecord(int direction) override {
        atEnd = false;
        current += direction;
        SkipTo(direction);
    }
    bool AtEnd() override { return atEnd; }
    // Takes the first column with the id and pays no heed to justProbes. When none matches, the
    // current column stays where it was.
    bool FindID(long id) override {
        for (long c = 1; c <= RecordCount(); ++c)
            if (Col(c).id == id) {
                current = c;
                return true;
            }
        return false;
    }
    void SetJustProbes(bool on) override { justProbes = on; }
    // More than a question: on success it also moves the current column to the user's, so a caller
    // that needs the old one has to keep it first.
    bool HaveUserColumn() override {
        if (!ColumnOK(user)) return false;
        current = user;
        return true;
    }
    void SetUserCurrentProfile() override { user = current; }
    void SetCurrentProfileToUser() override { current = user; }
    // Copies the user's column, so it has to run before SetUserCurrentProfile replaces that
    // column, or the earlier reading is lost.
    void SetPreviousColumn() override { previous = user; }
    long UserCurrentColumn() override { return user; }
    long UserPreviousColumn() override { return previous; }
    void SetLatest(int) override {}
    long LastProbeCol() override { return lastProbe; }
    long LatestProbeCol() override { return latestProbe; }
    bool RZ1Of(long column, double& value) override { return Read(column, &FakeColumn::rz1, value); }
    // The fixed lines are found here too, but one with date 0 has no date to give, and value is
    // left untouched.
    bool DateOf(long column, double& value) override {
        const FakeColumn* c = Find(column);
        if (!c || c->date == 0) return false;
        value = c->date;
        return true;
    }
    bool PDWUOf(long column, double& value) override { return Read(column, &FakeColumn::pdwu, value); }
    // The date is read first, so on a false result it may already have been written while value
    // has not.
    bool CurrentDateAndRZ1(double& date, double& value) override {
        return DateOf(current, date) && RZ1Of(current, value);
    }

    void ReloadIfAsked(int) override {}
    void SetHotSpots(draw::IHotSpots*) override {}
    void BindScreen(draw::Surface*) override {}
    bool OpenPort() override { return true; }
    void ClosePort() override {}
    bool InitialiseGraphs() override { return true; }
    int CurrentGraph() override { return currentGraph; }
    // Changes the index alone; SetCurrentGraph below changes graphType with it.
    void SetCurrentGraphIndex(int which) override { currentGraph = which; }
    void SetCurrentGraph(int which) override {
        currentGraph = which;
        graphType = which;
    }
    int GraphType() override { return graphType; }
    void SetGraphUserMode(bool) override {}
    void PlotGraph() override {
        // Logged before the callback runs, so whatever the callback causes comes after this entry.
        calls.push_back("PlotGraph" + std::to_string(currentGraph));
        if (onPlot) onPlot();
    }
    void SetDefaults() override {}
    void SetDrawMode(int) override {}
    void InitialiseReports() override {}
    void ProcessReport(const std::string& name) override { calls.push_back("Report " + name); }
    void CalculateDeltas() override { calls.push_back("CalculateDeltas"); }
    // Spells its arguments out so a test can tell which call filled which field: axis 2, start, -2
    // steps gives "inc2s-2", and axis 1, end, 2 steps gives "inc1e2".
    std::string DoIncrement(int axis, bool start, int steps) override {
        return "inc" + std::to_string(axis) + (start ? "s" : "e") + std::to_string(steps);
    }
    std::string AxisFormat(int) override { return ""; }
    // Stream output drops the trailing zeros that std::to_string would write, so 160.0 reads
    // "160".
    std::string FormatAxisValue(double value, int) override {
        std::ostringstream out;
        out << value;
        return out.str();
    }
    void GetCoordinatesAsText(int x, int y, std::string& xText, std::string& yText) override {
        xText = std::to_string(x);
        yText = std::to_string(y);
    }
    // Pixels and graph units are the same here, so a mouse position of (160, 100) is also date 160
    // and RZ1 100.
    void DeviceToProblem(int x, int y, double& outX, double& outY) override {
        outX = x;
        outY = y;
    }
    void ScaleCoordinates(double x, double y, int& outX, int& outY) override {
        outX = static_cast<int>(x);
        outY = static_cast<int>(y);
    }
    // Axis 1 asks for the horizontal edges, any other axis for top and bottom.
    int GraphLeftD(int axis) override { return axis == 1 ? depthArea.left : depthArea.top; }
    int GraphRightD(int axis) override { return axis == 1 ? depthArea.right : depthArea.bottom; }
    double GraphLeftP(int) override { return 10; }
    double GraphRightP(int) override { return 90; }
    // Where the graph's canvas writes its labels: the window's picture, as
    // the program binds it; nowhere when unset.
    draw::Device* labels = nullptr;
    void LabelXYDev(const std::string& text, int x, int y, int) override {
        if (labels) labels->TextOut(x, y, text);
    }
    void DoShading(int index) override { calls.push_back("DoShading" + std::to_string(index)); }
    // Logs the current column, not the user's, so a test sees which column the logic had moved to
    // when it drew.
    void DoCurrentProfile() override { calls.push_back("DoCurrentProfile" + std::to_string(current)); }
    void ClearCurrentProfile() override {}
    void ShowTimeGraphMarker(double x1, double y1, double x2, double y2) override {
        markers.push_back({x1, y1, x2, y2});
    }
    bool printerReady = true;
    bool PrintGraphPage() override {
        // Logged even when the printer is not ready.
        calls.push_back("Print");
        return printerReady;
    }
    bool PrintFileDeclined() override { return false; }
    void PreparePreview() override {}
    void EndOutput() override {}

    int GraphMode() override { return graphMode; }
    void SetGraphMode(int mode) override { graphMode = mode; }
    std::string GraphReport(int) override { return "None"; }
    std::string GraphReset(int index) override { return resets.at(static_cast<std::size_t>(index)); }
    int NumLatest() override { return numLatest; }
    std::string FormatDate(double date) override { return "day " + FormatAxisValue(date, 1); }
    // The unit is added on request alone: 35 reads "35" or "35 mm".
    std::string FormatValue(double value, std::string_view, bool withUnits) override {
        return FormatAxisValue(value, 2) + (withUnits ? " mm" : "");
    }
    void LoadDaysCombo(IListControl& combo) override {
        // The data of these entries is the number of days itself; the named entries below carry
        // fixed codes instead.
        for (int n : {30, 60}) combo.SetItemData(combo.AddItem(std::to_string(n) + " days"), n);
        const std::pair<const char*, int> more[] = {{"Season Start - 10 days", 9999},
                                                    {"Season Start", 9998},
                                                    {"Planting Date", 9997},
                                                    {"Season End", 9996},
                                                    {"Season End + 10 days", 9995}};
        for (const auto& [text, data] : more) combo.SetItemData(combo.AddItem(text), data);
    }
    int GraphDays() override { return 60; }
    GraphArea GraphEdges(int kind, int, int) override {
        // In the order left, top, right, bottom: the time graph's bottom edge is at 300, the depth
        // graph's at 380.
        return kind == 1 ? GraphArea{100, 50, 500, 300} : GraphArea{60, 80, 260, 380};
    }
    int TimeLabelsBottom(int, int) override { return labelsBottom; }
    // -1 means that the position is not known.
    int labelsBottom = -1;
    std::int32_t BackgroundColour() override { return 0xFFFFFF; }

private:
    // Column 1 is element 0. A number outside the columns makes at() throw, so callers check the
    // range first.
    FakeColumn& Col(long column) { return columns.at(static_cast<std::size_t>(column - 1)); }
    // Looks among the stored columns before the fixed ones and gives null when neither has the
    // number.
    FakeColumn* Find(long column) {
        if (ColumnOK(column)) return &Col(column);
        auto it = fixed.find(column);
        return it == fixed.end() ? nullptr : &it->second;
    }
    // The member pointer lets RZ1Of and PDWUOf share one lookup. value is written on success
    // alone.
    bool Read(long column, std::optional<double> FakeColumn::*field, double& value) {
        const FakeColumn* c = Find(column);
        if (!c || !(c->*field)) return false;
        value = *(c->*field);
        return true;
    }
    // Past either end: the first or last column, at its end.
    void SkipTo(int direction) {
        // The range is tested before Col(current), which would throw once current has run past an
        // end. The direction must not be 0, or a column without a probe would hold the loop
        // forever.
        const long n = RecordCount();
        while (current >= 1 && current <= n && justProbes && !Col(current).probe) current += direction;
        if (current < 1) {
            current = 1;
            atEnd = true;
        } else if (current > n) {
            current = n;
            atEnd = true;
        }
    }
};

// Setters store and getters hand back, with no change event raised: a test that writes into a box
// has to call the logic's change method itself.
class FakeGraphsView : public IGraphsView {
public:
    // Boxes 0 to 4 hold the time graph's texts and 6 to 10 the depth graph's. The indexes are
    // checked by at().
    std::array<std::string, 11> scale{};
    std::array<int, 11> width{};
    std::array<std::string, 6> labels{};
    // Reading a button that was never set gives false, as if it were greyed. A test for greying
    // has to set the entry to true first.
    std::map<int, bool> vcr, scroll, commands;
    // Left and top by box number.
    std::map<int, std::pair<int, int>> placed;
    // 0 leaves the size of the picture unknown.
    int pictureWidth = 0, pictureHeight = 0;
    int PictureWidth() override { return pictureWidth; }
    int PictureHeight() override { return pictureHeight; }
    std::string xAxis, caption;
    bool statusOption = false;
    bool hidden = false;
    int popUps = 0;
    // The graph picture; none unless a test gives one.
    draw::Surface* picture = nullptr;
    draw::Surface* Picture() override { return picture; }
    std::function<void()> onEvents;
    FakeListControl dates{ListKind::ComboBox}, days{ListKind::ComboBox}, xList{ListKind::ComboBox},
        sites{ListKind::OwnerDrawnCombo};

    IControl* SiteList() override { return &sites; }

    std::string ScaleText(int box) override { return scale.at(static_cast<std::size_t>(box)); }
    void SetScaleText(int box, const std::string& text) override { scale.at(static_cast<std::size_t>(box)) = text; }
    void SetScaleWidth(int box, int w) override { width.at(static_cast<std::size_t>(box)) = w; }
    void PlaceScale(int box, int left, int top) override { placed[box] = {left, top}; }
    IListControl* XAxisList() override { return &xList; }
    std::string XAxisName() override { return xAxis; }
    void SetXAxisName(const std::string& text) override { xAxis = text; }
    IListControl* Days() override { return &days; }
    IListControl* GoToDate() override { return &dates; }
    void SetCommandEnabled(int index, bool enabled) override { commands[index] = enabled; }
    void SetScrollEnabled(int index, bool enabled) override { scroll[index] = enabled; }
    void SetVCREnabled(int index, bool enabled) override { vcr[index] = enabled; }
    void SetLabel(int index, const std::string& text) override { labels.at(static_cast<std::size_t>(index)) = text; }
    std::string Label(int index) override { return labels.at(static_cast<std::size_t>(index)); }
    bool StatusOption() override { return statusOption; }
    void SetStatusOption(bool ticked) override { statusOption = ticked; }
    void SetCaption(const std::string& text) override { caption = text; }
    void HideWindow() override { hidden = true; }
    void PopUpMenu() override { ++popUps; }
    void DoEvents() override {
        // Lets a test click, close or synchronise between two steps of a fast run.
        if (onEvents) onEvents();
    }
};

}  // namespace terva::test
