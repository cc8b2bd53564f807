// The graph window's data in the running program: the season register's
// current site, its readings store and graph engine, and the graph options.
#include "windows/graphs/graphs_window_program.h"

#include <cmath>
#include <optional>

#include "base/vb/vb_format.h"
#include "draw/canvas/canvas.h"
#include "draw/printer_keeper.h"
#include "graphs/engine/vq_graph.h"
#include "graphs/reports/graph_preview.h"
#include "graphs/reports/graph_reports.h"
#include "lookups/lookups.h"
#include "options/graph_options.h"
#include "options/system_options.h"
#include "readings/seasonfiles/season_files.h"
#include "readings/site_readings_store.h"
#include "readings/vcr_data.h"
#include "runtime/controls/controls.h"
#include "runtime/units/value_formats.h"
#include "seasons/seasons.h"
#include "seasons/site_lists.h"

namespace terva {

namespace {

// The walk of the store held now comes back to that store, and only while
// it is still the store held: a season opened meanwhile made another.
class WalkKept {
public:
    // A null store is accepted: walk_ then keeps its default state, and the destructor does
    // nothing.
    explicit WalkKept(CVCRData* store) : store_(store) {
        if (store_) walk_ = store_->Walk();
    }
    ~WalkKept() {
        // The held store is compared with the noted pointer before anything is called through it,
        // so a store that has been replaced is not touched. This also covers a refresh under the
        // guard that swaps the store.
        if (store_ && store_ == StoreOfSiteReadings(Seasons().Sites().Readings())) store_->RestoreWalk(walk_);
    }
    // A copy would put the walk back a second time when it went, over moves made since, so one
    // guard stands for one restoring.
    WalkKept(const WalkKept&) = delete;
    WalkKept& operator=(const WalkKept&) = delete;

private:
    CVCRData* store_;
    CVCRData::WalkState walk_;
};

// Forwards the window's questions to the season register, the readings store, the graph engine,
// the reports and the options. The store and engine are looked up afresh on each call, because
// opening a season replaces them; the object itself keeps just the picture and the hot spots.
// Without a store or engine, most calls answer a neutral value (0, false or empty text) or do
// nothing, so the window may ask before a season is open.
class ProgramGraphsData final : public IGraphsData {
public:
    void RefreshSeasonReadings() override { Seasons().RefreshReadings(); }
    bool RefreshSites() override { return Seasons().Sites().RefreshSites(); }
    std::string RNameAndFarm() override { return Seasons().Sites().RNameAndFarm(); }
    long SeasonRID() override { return Seasons().Sites().Season(); }
    long CurrentRID() override { return Seasons().Sites().CurrentRID(); }
    std::string TGRAPH() override { return Seasons().Sites().TGRAPH(); }
    void SetTGRAPH(const std::string& text) override { Seasons().Sites().SetTGRAPH(text); }
    std::string DGRAPH() override { return Seasons().Sites().DGRAPH().ToText(); }
    // The text is wrapped in a Variant for the site, and the getter asks for the text form back,
    // so the window deals in strings alone.
    void SetDGRAPH(const std::string& text) override { Seasons().Sites().SetDGRAPH(Variant(text)); }
    bool FindRidAndSynchronise(long rid, std::string_view caller) override {
        return Seasons().Sites().FindRidAndSynchronise(rid, caller);
    }
    void SynchroniseAllForms(std::string_view caller) override { Seasons().Sites().SynchroniseAllForms(caller); }
    // The namespace must be written out: the member of the same name hides the free function
    // inside this class.
    void LoadFieldNames(IListControl& list) override { terva::LoadFieldNames(Seasons().Sites(), list, true, true); }

    bool HaveStore() override { return Store() != nullptr; }
    bool RefreshReadings() override {
        CVQGraph* g = Graph();
        // The guard lives until the answer has been worked out, so the walk goes back after the
        // refresh and not before it.
        const WalkKept kept(Store());
        return g && g->RefreshReadings();
    }
    bool GraphScreenInitialised() override { return Store() && Store()->GraphScreenInitialised != 0; }
    // The store is marked for the graphs' cell formats by each drawing, for
    // as long as it draws: marked here, it kept them for the readings grid.
    void SetGraphScreenInitialised(bool on) override {
        if (CVCRData* s = Store()) s->GraphScreenInitialised = on ? 1 : 0;
    }
    void LoadNames(IListControl& combo, std::string_view calledBy) override {
        if (CVCRData* s = Store()) {
            const WalkKept kept(s);
            s->LoadNames(combo, calledBy);
        } else {
            // An emptied list keeps no names from a site that was shown earlier.
            combo.Clear();
        }
    }
    long UserProfileID() override { return Store() ? Store()->UserProfileID() : 0; }
    long CurrentID() override { return Store() ? Store()->CurrentID() : 0; }
    long CurrentColumn() override { return Store() ? Store()->CurrentColumn() : 0; }
    void SetCurrentColumn(long column) override {
        if (CVCRData* s = Store()) s->SetCurrentColumn(static_cast<int>(column));
    }
    long RecordCount() override { return Store() ? Store()->RecordCount() : 0; }
    bool ColumnOK(long column) override { return Store() && Store()->ColumnOK(column); }
    void MoveFirst() override {
        if (CVCRData* s = Store()) s->MoveFirst();
    }
    void MoveNext() override {
        if (CVCRData* s = Store()) s->MoveNext();
    }
    void MoveLast() override {
        if (CVCRData* s = Store()) s->MoveLast();
    }
    void NextRecord(int direction) override {
        if (CVCRData* s = Store()) s->NextRecord(direction);
    }
    // No store counts as the end. MoveNext does nothing without one, so a loop such as
    // NearestRZ1's, which runs until AtEnd, would otherwise never finish.
    bool AtEnd() override { return !Store() || Store()->AtEnd(); }
    bool FindID(long id) override { return Store() && Store()->FindID(id); }
    void SetJustProbes(bool on) override {
        if (CVCRData* s = Store()) s->SetJustProbes(on);
    }
    bool HaveUserColumn() override { return Store() && Store()->HaveUserColumn(); }
    void SetUserCurrentProfile() override {
        if (CVCRData* s = Store()) s->SetUserCurrentProfile();
    }
    void SetCurrentProfileToUser() override {
        if (CVCRData* s = Store()) s->SetCurrentProfileToUser();
    }
    void SetPreviousColumn() override {
        if (CVCRData* s = Store()) s->SetPreviousColumn();
    }
    long UserCurrentColumn() override { return Store() ? Store()->UserCurrentColumn() : 0; }
    long UserPreviousColumn() override { return Store() ? Store()->UserPreviousColumn() : 0; }
    void SetLatest(int count) override {
        if (CVCRData* s = Store()) s->SetLatest(count);
    }
    long LastProbeCol() override { return Store() ? Store()->LastProbeCol() : 0; }
    long LatestProbeCol() override { return Store() ? Store()->LatestProbeCol() : 0; }
    // The status panel formats these in the user's units: read as stored,
    // or an amount shown in inches is divided by 25.4 twice.
    bool RZ1Of(long column, double& value) override {
        // The row number comes from the same store that is then read. The column may be a
        // reading's, or one of the negative numbers the window passes for the refill and full
        // amounts.
        CVCRData* s = Store();
        return s && s->GetValueRC(s->RZ1Row(), column, value);
    }
    bool DateOf(long column, double& value) override {
        CVCRData* s = Store();
        return s && s->GetValueRC(s->DateRow(), column, value);
    }
    bool PDWUOf(long column, double& value) override {
        CVCRData* s = Store();
        return s && s->GetValueRC(s->PDwuRow(), column, value);
    }
    bool CurrentDateAndRZ1(double& date, double& value) override {
        CVCRData* s = Store();
        double amount = 0;
        // The amount of the first call is dropped; the value handed out is the one GetUserValue
        // gives for the RZ1 row. On false the outputs may be half filled, with the date set and
        // the value not.
        return s && s->GetCurrentDateAndRZ1(date, amount) && s->GetUserValue(s->RZ1Row(), value);
    }

    void ReloadIfAsked(int graphMode) override {
        if (!SystemOptions().ReloadStuff("PlotScreenGraphs():GraphMode=" + std::to_string(graphMode))) return;
        // Both are cleared before the reports load again, so nothing the reload asks of them dates
        // from before it.
        DWUs().Clear();
        Lookups().Clear();
        GReports().ReLoadReports();
    }
    void SetHotSpots(draw::IHotSpots* hotSpots) override {
        // Kept even when there is no engine yet, so that BindScreen can hand it to the engine of a
        // store opened later.
        hotSpots_ = hotSpots;
        if (CVQGraph* g = Graph()) g->SetHotSpots(hotSpots);
    }
    void BindScreen(draw::Surface* picture) override {
        // Kept as well as bound, because EndOutput needs it to bring the canvas back from the
        // printer. The engine hangs on the store, so a new store's engine needs this binding
        // again.
        picture_ = picture;
        if (CVQGraph* g = Graph()) {
            g->SetHotSpots(hotSpots_);
            g->C().SetDestination(0);
            g->C().SetCanvas(picture);
        }
    }
    // Stays false until BindScreen has supplied a picture, even when there is an engine.
    bool OpenPort() override { return Graph() && picture_ && Graph()->C().OpenPort(); }
    void ClosePort() override {
        if (CVQGraph* g = Graph()) g->C().ClosePort();
    }
    bool InitialiseGraphs() override { return Graph() && Graph()->InitialiseGraphs(); }
    int CurrentGraph() override { return Graph() ? Graph()->CurrentGraph() : 0; }
    void SetCurrentGraphIndex(int which) override {
        if (CVQGraph* g = Graph()) g->SetCurrentGraphIndex(static_cast<std::int16_t>(which));
    }
    void SetCurrentGraph(int which) override {
        if (CVQGraph* g = Graph()) g->SetCurrentGraph(static_cast<std::int16_t>(which));
    }
    int GraphType() override { return Graph() ? Graph()->GraphType() : 0; }
    void SetGraphUserMode(bool on) override {
        if (CVQGraph* g = Graph()) g->SetGraphUserMode(on);
    }
    void PlotGraph() override {
        if (CVCRData* s = Store()) s->PlotGraph();
    }
    // The shared pointer to void still remembers how to destroy a WalkKept, so the walk goes back
    // when the last holder lets go, and the window need not know the type.
    std::shared_ptr<void> KeepWalk() override { return std::make_shared<WalkKept>(Store()); }
    void SetDefaults() override {
        if (CVQGraph* g = Graph()) g->C().SetDefaults();
    }
    void SetDrawMode(int mode) override {
        if (CVQGraph* g = Graph(); g && picture_) g->C().SetDrawMode(static_cast<std::int16_t>(mode));
    }
    void InitialiseReports() override { GReports().Initialise(); }
    // "None" is the options' way of saying no report: it needs no report
    // file, so a first start without one shows no box about it.
    void ProcessReport(const std::string& name) override {
        if (!name.empty() && name != "None") GReports().PublicProcessReport(name);
    }
    void CalculateDeltas() override {
        if (CVQGraph* g = Graph()) g->CalculateDeltas();
    }
    std::string DoIncrement(int axis, bool start, int steps) override {
        CVQGraph* g = Graph();
        return g ? g->DoIncrement(static_cast<std::int16_t>(axis), start, static_cast<std::int16_t>(steps)) : "";
    }
    std::string AxisFormat(int axis) override {
        return Graph() ? Graph()->AxisFormat(static_cast<std::int16_t>(axis)) : "";
    }
    std::string FormatAxisValue(double value, int axis) override { return Format(value, AxisFormat(axis)); }
    void GetCoordinatesAsText(int x, int y, std::string& xText, std::string& yText) override {
        if (CVQGraph* g = Graph()) g->GetCoordinatesAsText(x, y, xText, yText);
    }
    void DeviceToProblem(int x, int y, double& outX, double& outY) override {
        // Without an engine the outputs stay as the caller left them, so they should hold a value
        // beforehand. ScaleCoordinates differs: it answers 0, 0.
        if (CVQGraph* g = Graph()) g->C().DeviceToProblem(x, y, outX, outY);
    }
    void ScaleCoordinates(double x, double y, int& outX, int& outY) override {
        std::int32_t px = 0, py = 0;
        if (CVQGraph* g = Graph()) g->C().ScaleCoordinates(x, y, px, py);
        outX = px;
        outY = py;
    }
    // The calls ending in D answer in picture pixels, those ending in P in the axis's own values.
    // For axis 2, left means the top edge and right the bottom edge. They answer for the current
    // graph, so that must be set first.
    int GraphLeftD(int axis) override { return Graph() ? Graph()->C().GraphLeftD(static_cast<std::int16_t>(axis)) : 0; }
    int GraphRightD(int axis) override {
        return Graph() ? Graph()->C().GraphRightD(static_cast<std::int16_t>(axis)) : 0;
    }
    double GraphLeftP(int axis) override {
        return Graph() ? Graph()->C().GraphLeftP(static_cast<std::int16_t>(axis)) : 0;
    }
    double GraphRightP(int axis) override {
        return Graph() ? Graph()->C().GraphRightP(static_cast<std::int16_t>(axis)) : 0;
    }
    void LabelXYDev(const std::string& text, int x, int y, int orientation) override {
        if (CVQGraph* g = Graph()) g->C().LabelXYDev(text, x, y, static_cast<std::int16_t>(orientation), 100, 0, false);
    }
    void DoShading(int index) override {
        Drawing([&](CVQGraph& g) { g.DoShading(static_cast<std::int16_t>(index)); });
    }
    void DoCurrentProfile() override {
        Drawing([](CVQGraph& g) { g.DoCurrentProfile(); });
    }
    void ClearCurrentProfile() override {
        Drawing([](CVQGraph& g) { g.ClearCurrentProfile(); });
    }
    void ShowTimeGraphMarker(double x1, double y1, double x2, double y2) override {
        if (CVQGraph* g = Graph()) g->ShowTimeGraphMarker(x1, y1, x2, y2);
    }
    // False comes back when there is no engine or the printer could not be initialised. The caller
    // ends the output with EndOutput, which brings the canvas back to the screen.
    bool PrintGraphPage() override {
        CVQGraph* g = Graph();
        if (!g) return false;
        // Declared before the output starts, so the early return below gives the walk back too.
        const WalkKept kept(Store());
        // The report and the page margins are set before the printer is initialised and drawn to.
        StartOutput();
        // The name is for the next document, so it must be given before InitialiseToPrinter. A
        // season whose RID is 0 or less names nothing.
        if (Seasons().RID() > 0) NameNextDocument("Graph of " + Seasons().Sites().RName(), Seasons().RName());
        if (!g->C().InitialiseToPrinter()) return false;
        CGraphReports& r = GReports();
        r.OverlaidDoneFirst = false;
        r.Destination = 1;
        if (r.ReportOpen()) {
            // With no graph report chosen the engine plots the graphs of the mode itself;
            // otherwise the report does the drawing. Either way the document is closed once, after
            // the last drawing.
            if (IsNoGraphReport(r.Report))
                PlotModeGraphs(*g);
            else
                r.PrintGraph();
            g->C().Printer().EndDoc();
        }
        return true;
    }
    bool PrintFileDeclined() override {
        CVQGraph* g = Graph();
        return g && g->C().Printer().Dc().DocumentDeclined();
    }
    void PreparePreview() override {
        StartOutput();
        // Set after StartOutput, as in PrintGraphPage, so nothing done while the reports
        // initialise can replace it.
        GReports().Destination = 3;
    }
    void EndOutput() override {
        CGraphReports& r = GReports();
        if (CVQGraph* g = Graph()) {
            // Destination 0 is the screen. While it is anything else DrawnEdges answers none, and
            // the window would fall back on the options' margins. The report flags below are put
            // back even when there is no engine.
            g->C().SetDestination(0);
            g->C().SetCanvas(picture_);
        }
        r.OverlaidDoneFirst = true;
        r.Overlaid = false;
    }

    int GraphMode() override { return GOptions().GraphMode(); }
    void SetGraphMode(int mode) override { GOptions().SetGraphMode(mode); }
    std::string GraphReport(int index) override { return GOptions().GraphReport(index); }
    std::string GraphReset(int index) override { return GOptions().GraphReset(index); }
    int NumLatest() override { return GOptions().NumLatest(); }
    std::string FormatDate(double date) override { return Format(date, GOptions().DateFormat(1)); }
    std::string FormatValue(double value, std::string_view format, bool withUnits) override {
        return FormatTimeOrValue(Variant(value), Variant(std::string(format)), withUnits);
    }
    void LoadDaysCombo(IListControl& combo) override { GOptions().LoadDaysCombo(combo); }
    int GraphDays() override { return GOptions().GraphDays(); }
    // Kind 0 is the depth graph and kind 1 the time graph. The answer is in pixels of a picture of
    // the given width and height.
    GraphArea GraphEdges(int kind, int width, int height) override {
        // Where the graph was drawn: the engine widens the options' margins
        // where its labels need the room.
        if (const auto drawn = DrawnEdges(kind)) return *drawn;
        const ScaleRect picture{0, 0, static_cast<double>(width), static_cast<double>(height)};
        const CGraphOptions& o = GOptions();
        // Pixels count downwards, so the edge of the greatest value is the top and is passed
        // before that of the least.
        return {static_cast<int>(o.GraphXMinDev(picture, kind)), static_cast<int>(o.GraphYMaxDev(picture, kind)),
                static_cast<int>(o.GraphXMaxDev(picture, kind)), static_cast<int>(o.GraphYMinDev(picture, kind))};
    }
    int TimeLabelsBottom(int width, int height) override {
        // No graph drawn (a season without sites), no labels under it: the
        // boxes may stand just under its edge, clear of its value box.
        if (!DrawnEdges(1)) return GraphEdges(1, width, height).bottom + 1;
        // DrawnEdges has just answered, which proves that the engine and the graph's axes exist,
        // so neither pointer is tested again.
        CVQGraph* g = Graph();
        CAxes& axes = *g->Graph(1).Axes;
        // The axis title stands under the labels; the time graph's own
        // value range maps it onto the picture.
        const double top = axes.Axis(2).LeftProblem(), bottom = axes.Axis(2).RightProblem();
        const double title = axes.Axis(1).TitleXY().Yp();
        // An axis without a range would divide by zero, and a title without a finite place cannot
        // be mapped; -1 tells the caller that the place is unknown.
        if (top == bottom || !std::isfinite(title)) return -1;
        const GraphArea e = GraphEdges(1, width, height);
        // Maps the title linearly, and it may fall outside the graph. With values 100 at the top
        // and 0 at the bottom, pixels 10 to 210 and the title at -20, the share is 1.2 and the
        // answer 10 + 1.2 * 200 = 250, 40 pixels under the edge.
        return static_cast<int>(std::lround(e.top + (title - top) / (bottom - top) * (e.bottom - e.top)));
    }
    std::int32_t BackgroundColour() override {
        const draw::IPlotStyleTable* styles = draw::PlotStyleTable();
        // White stands in when there is no style table or its style 0 is not valid.
        return styles && styles->IsValidStyle(0) ? static_cast<std::int32_t>(styles->Colour(0)) : 0xFFFFFF;
    }

private:
    CVCRData* Store() { return StoreOfSiteReadings(Seasons().Sites().Readings()); }
    // A drawing over the picture drawn shows the cells in the graphs'
    // formats, as the whole drawing did, and leaves the store as it was.
    template <class Draw>
    void Drawing(Draw draw) {
        CVQGraph* g = Graph();
        CVCRData* s = Store();
        if (!g || !s) return;
        // The walk is noted before the store is marked for graphics, so what goes back is the
        // state from before the drawing. It goes back even if the drawing throws.
        const WalkKept kept(s);
        s->SetDoingGraphics(true);
        draw(*g);
    }
    // The edges of the graph of that kind as the engine drew it on the
    // screen; none when it has drawn nothing there yet (a season without
    // sites keeps an engine for no site).
    std::optional<GraphArea> DrawnEdges(int kind) {
        CVQGraph* g = Graph();
        if (!g || !g->Graph(kind).Axes || g->C().Destination() != 0) return std::nullopt;
        const std::int16_t noted = g->CurrentGraph();
        // The canvas answers for the current graph, so the graph asked about is made current for
        // the reading and the noted one is put back. Without that, a question about edges would
        // change which graph the next drawing goes to.
        g->SetCurrentGraph(static_cast<std::int16_t>(kind));
        CCanvas& c = g->C();
        const GraphArea e{c.GraphLeftD(1), c.GraphLeftD(2), c.GraphRightD(1), c.GraphRightD(2)};
        g->SetCurrentGraph(noted);
        // An area with no width or no height counts as not drawn.
        if (e.right <= e.left || e.bottom <= e.top) return std::nullopt;
        return e;
    }
    CVQGraph* Graph() {
        CVCRData* s = Store();
        // The engine is reached through the store, so no store means no engine; callers test just
        // this pointer.
        return s ? GraphOf(*s) : nullptr;
    }
    // The printer report of the mode on the graph options' page margins.
    void StartOutput() {
        CGraphReports& r = GReports();
        // The report is chosen before Initialise runs, and the margins come last, when the reports
        // are ready.
        r.Report = GOptions().GraphReportQuick();
        r.Overlaid = false;
        r.SetGlobalScale(0);
        r.Initialise();
        if (CVQGraph* g = Graph()) g->C().SetGraphOptionsMargins();
    }

    // Both pointers are borrowed: nothing here deletes them, so their owner must keep them alive
    // while they are bound.
    draw::Surface* picture_ = nullptr;
    draw::IHotSpots* hotSpots_ = nullptr;
};

}  // namespace

// The new object has no picture or hot spots yet; BindScreen must come before OpenPort can
// succeed.
std::unique_ptr<IGraphsData> MakeProgramGraphsData() { return std::make_unique<ProgramGraphsData>(); }

}  // namespace terva
