#pragma once
// The graph window without its widgets: the current site's time and depth
// graphs drawn on one picture, the per-site scale boxes, stepping through
// readings, the mouse on the graph, the shade buttons and the status
// panels. The Qt window (ui/frm_graphs) makes the controls and forwards
// their events here; the data comes through IGraphsData, which the program
// answers with the current site's readings store and graph engine.
#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "windows/graphs/hot_spots_table.h"
#include "windows/navigate.h"

namespace terva {

namespace draw {
class Surface;
}
class IControl;
class IListControl;

// The paint trace file while it is open.
struct PaintTraceFile {
    std::ofstream out;
};

// A graph's edges in device pixels of the graph picture.
struct GraphArea {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const GraphArea&) const = default;
};

// The sites, the current site's readings store and its graph engine, and
// the graph options, as the window uses them. Store columns: -2 Full, -1
// Refill, 0 PWP, 1..RecordCount the readings.
class IGraphsData {
public:
    virtual ~IGraphsData() = default;

    // --- sites and season
    virtual void RefreshSeasonReadings() = 0;
    virtual bool RefreshSites() = 0;
    virtual std::string RNameAndFarm() = 0;
    virtual long SeasonRID() = 0;
    virtual long CurrentRID() = 0;
    virtual std::string TGRAPH() = 0;
    virtual void SetTGRAPH(const std::string& text) = 0;
    virtual std::string DGRAPH() = 0;
    virtual void SetDGRAPH(const std::string& text) = 0;
    virtual bool FindRidAndSynchronise(long rid, std::string_view caller) = 0;
    virtual void SynchroniseAllForms(std::string_view caller) = 0;
    virtual void LoadFieldNames(IListControl& list) = 0;

    // --- the readings store (false/0 answers when the site has none)
    virtual bool HaveStore() = 0;
    virtual bool RefreshReadings() = 0;
    virtual bool GraphScreenInitialised() = 0;
    virtual void SetGraphScreenInitialised(bool on) = 0;
    virtual void LoadNames(IListControl& combo, std::string_view calledBy) = 0;
    virtual long UserProfileID() = 0;
    virtual long CurrentID() = 0;
    virtual long CurrentColumn() = 0;
    virtual void SetCurrentColumn(long column) = 0;
    virtual long RecordCount() = 0;
    virtual bool ColumnOK(long column) = 0;
    virtual void MoveFirst() = 0;
    virtual void MoveNext() = 0;
    virtual void MoveLast() = 0;
    virtual void NextRecord(int direction) = 0;
    virtual bool AtEnd() = 0;
    virtual bool FindID(long id) = 0;
    virtual void SetJustProbes(bool on) = 0;
    virtual bool HaveUserColumn() = 0;
    virtual void SetUserCurrentProfile() = 0;
    virtual void SetCurrentProfileToUser() = 0;
    virtual void SetPreviousColumn() = 0;
    virtual long UserCurrentColumn() = 0;
    virtual long UserPreviousColumn() = 0;
    virtual void SetLatest(int count) = 0;
    virtual long LastProbeCol() = 0;
    virtual long LatestProbeCol() = 0;
    // A column's root-zone amount, date and probe water use; false when it
    // has none.
    virtual bool RZ1Of(long column, double& value) = 0;
    virtual bool DateOf(long column, double& value) = 0;
    virtual bool PDWUOf(long column, double& value) = 0;
    // The current column's date and root-zone amount as the graph plots it.
    virtual bool CurrentDateAndRZ1(double& date, double& value) = 0;

    // --- the graph engine and its canvas
    virtual void ReloadIfAsked(int graphMode) = 0;
    virtual void SetHotSpots(draw::IHotSpots* hotSpots) = 0;
    virtual void BindScreen(draw::Surface* picture) = 0;
    virtual bool OpenPort() = 0;
    virtual void ClosePort() = 0;
    virtual bool InitialiseGraphs() = 0;
    virtual int CurrentGraph() = 0;
    virtual void SetCurrentGraphIndex(int which) = 0;
    virtual void SetCurrentGraph(int which) = 0;
    virtual int GraphType() = 0;
    virtual void SetGraphUserMode(bool on) = 0;
    virtual void PlotGraph() = 0;
    // The shared store's walk and cell display as they are now, put back
    // when the answer is let go: a drawing leaves them as it found them for
    // the window that walks or draws the store next.
    virtual std::shared_ptr<void> KeepWalk() { return nullptr; }
    virtual void SetDefaults() = 0;
    virtual void SetDrawMode(int mode) = 0;
    virtual void InitialiseReports() = 0;
    virtual void ProcessReport(const std::string& name) = 0;
    virtual void CalculateDeltas() = 0;
    virtual std::string DoIncrement(int axis, bool start, int steps) = 0;
    virtual std::string AxisFormat(int axis) = 0;
    virtual std::string FormatAxisValue(double value, int axis) = 0;
    virtual void GetCoordinatesAsText(int x, int y, std::string& xText, std::string& yText) = 0;
    virtual void DeviceToProblem(int x, int y, double& outX, double& outY) = 0;
    virtual void ScaleCoordinates(double x, double y, int& outX, int& outY) = 0;
    virtual int GraphLeftD(int axis) = 0;
    virtual int GraphRightD(int axis) = 0;
    virtual double GraphLeftP(int axis) = 0;
    virtual double GraphRightP(int axis) = 0;
    virtual void LabelXYDev(const std::string& text, int x, int y, int orientation) = 0;
    virtual void DoShading(int index) = 0;
    virtual void DoCurrentProfile() = 0;
    virtual void ClearCurrentProfile() = 0;
    virtual void ShowTimeGraphMarker(double x1, double y1, double x2, double y2) = 0;
    // Print and preview of the graph page of the current mode; false when
    // the printer could not be prepared.
    virtual bool PrintGraphPage() = 0;
    // After a failed print: the user cancelled the file it was to go to.
    virtual bool PrintFileDeclined() = 0;
    virtual void PreparePreview() = 0;
    // The canvas back on the screen after a print or preview.
    virtual void EndOutput() = 0;

    // --- graph options
    virtual int GraphMode() = 0;
    virtual void SetGraphMode(int mode) = 0;
    virtual std::string GraphReport(int index) = 0;
    virtual std::string GraphReset(int index) = 0;
    virtual int NumLatest() = 0;
    virtual std::string FormatDate(double date) = 0;
    // "AMT" or "DWU" in display units, with or without the unit label.
    virtual std::string FormatValue(double value, std::string_view format, bool withUnits) = 0;
    virtual void LoadDaysCombo(IListControl& combo) = 0;
    virtual int GraphDays() = 0;
    // A graph's edges in the picture (kind 1 time, 0 depth).
    virtual GraphArea GraphEdges(int kind, int width, int height) = 0;
    // Where the time axis's date labels end, below the time graph, in the
    // picture's pixels as last drawn; -1 when not known.
    virtual int TimeLabelsBottom(int /*width*/, int /*height*/) { return -1; }
    // Colour of plot style 0, the graph background.
    virtual std::int32_t BackgroundColour() = 0;
};

// The window's controls. Every member has a do-nothing default so that a
// test view overrides only what it looks at.
class IGraphsView {
public:
    virtual ~IGraphsView() = default;
    virtual draw::Surface* Picture() { return nullptr; }
    virtual int PictureWidth() { return 0; }
    virtual int PictureHeight() { return 0; }
    // txt_scale(0..10); writing raises the box's change.
    virtual std::string ScaleText(int /*box*/) { return {}; }
    virtual void SetScaleText(int /*box*/, const std::string& /*text*/) {}
    virtual void SetScaleWidth(int /*box*/, int /*width*/) {}
    virtual int ScaleWidth(int /*box*/) { return 70; }
    virtual int ScaleHeight(int /*box*/) { return 20; }
    virtual int SpinWidth() { return 12; }
    // Scale boxes, spins (index 1..4, 7..10) and the x-axis combo.
    virtual void PlaceScale(int /*box*/, int /*left*/, int /*top*/) {}
    virtual void PlaceSpin(int /*box*/, int /*left*/, int /*top*/) {}
    virtual void ShowScale(int /*box*/, bool /*visible*/) {}
    virtual void ShowSpin(int /*box*/, bool /*visible*/) {}
    virtual IListControl* XAxisList() { return nullptr; }
    virtual std::string XAxisName() { return {}; }
    virtual void SetXAxisName(const std::string& /*text*/) {}
    virtual void PlaceXAxisName(int /*left*/, int /*top*/) {}
    virtual int XAxisNameWidth() { return 100; }
    virtual IListControl* Days() { return nullptr; }
    virtual IListControl* GoToDate() { return nullptr; }
    virtual void SetGoToDateTip(const std::string&) {}
    virtual IControl* SiteList() { return nullptr; }
    virtual void SetSiteButton(int /*index*/, bool /*enabled*/, const std::string& /*tip*/) {}
    virtual void SetSiteListTip(const std::string&) {}
    // Cmd_DoCmd(0..3, 7..9), Cmd_Scroll(0..5), Cmd_Shade(0..7), Cmd_VCR(0..6).
    virtual void SetCommandEnabled(int /*index*/, bool /*enabled*/) {}
    virtual void SetScrollEnabled(int /*index*/, bool /*enabled*/) {}
    virtual void SetShadeEnabled(int /*index*/, bool /*enabled*/) {}
    virtual void SetVCREnabled(int /*index*/, bool /*enabled*/) {}
    virtual void SetLabel(int /*index*/, const std::string& /*text*/) {}
    virtual std::string Label(int /*index*/) { return {}; }
    virtual bool StatusOption() { return false; }
    virtual void SetStatusOption(bool /*ticked*/) {}
    virtual bool PaintTraceOn() { return false; }
    virtual void SetCaption(const std::string&) {}
    virtual void SetBackColour(std::int32_t) {}
    virtual void SetHourglass(bool) {}
    virtual void SetResources(const std::string& /*caption*/) {}
    virtual void FocusGraph() {}
    virtual void HideWindow() {}
    virtual void PopUpMenu() {}
    virtual void SetPanPointer(int /*shape*/) {}
    // Lets pending events through (a fast run's step).
    virtual void DoEvents() {}
    // Asks for a redraw once no run of another window holds the program.
    virtual void RedrawAfterTheRun() {}
    virtual void ShowSitesWindow() {}
    virtual void ShowPreview() {}
    virtual void ShowGraphOptions() {}
    virtual void ShowSelectRows() {}
    virtual void ShowGraphReports() {}
    virtual std::string CurrentTime(bool withDate);
};

class Frm_GraphsLogic {
public:
    static constexpr long kNoReading = -99;
    static constexpr int kNearestWithin = 24;
    static constexpr int kBandAtLeast = 20;

    Frm_GraphsLogic(IGraphsData& data, IGraphsView& view, CNavigate& navigate, bool isIDE = false);
    ~Frm_GraphsLogic();

    // --- shell
    void Load(bool statusOption);
    void Activate();
    bool Synchronise(const std::string& caller);
    void MyRefresh(const std::string& reason);
    void MyRefresh2(const std::string& caller, int action);
    // An update over the sites has ended: its own site's new figures, on
    // the reading the window showed.
    void RedrawAfterUpdate();
    // False: closing refused (still drawing).
    bool QueryUnload();
    void Unload();
    bool FormLoaded(bool visible) const { return fi_FormLoaded != 0 && visible; }
    static int WindowType() { return 4; }
    void GoToSite(long rid);
    void NavigateToSite(int which);
    void Cmb_ParentOD_Click();

    // --- plotting and commands
    void DoCommand(int index);
    void ClearGraph();
    void ShowReport(const std::string& name);

    // --- scales
    void LoadParentData();
    bool SaveParentData();
    void ResetAxes();
    void Graph_Move(int index);
    void ScrollGraph(int index);
    void Pic_Spin_MouseUp(int index, double y);
    void Cmb_Days_Click();
    void txt_scale_Change() { ScalesChanged = true; }
    void Cmb_XaxisName_Click() { ScalesChanged = true; }
    bool ShowScales(int x, int y);
    void InitialisePanZones(double width, double height);
    int PanZoneAt(double x, double y);
    void Pic_Navigate_MouseUp(double x, double y);
    const std::array<GraphArea, 5>& PanZones() const { return panZones_; }

    // --- layout
    void PositionScaleControls();
    void ControlsEnable(bool enabled);
    static int HorizontalBoxWidth(const std::string& text);

    // --- status
    void Status(const std::string& text);
    void ClearStatus();
    void PaintTrace(const std::string& text);
    void DoAllStatus(int index);
    void ShowCurrentRZ1();
    void DisplaySoilMoistureStatus();
    void lbl_Status_Click();
    void Cmd_EditPaint_Click();
    void Timer_monitor_Timer();
    void SetPaintTraceFile(std::string path) { paintTracePath_ = std::move(path); }

    // --- stepping and keys
    void VCRNavigate(int command);
    void VCRMoveTo(long column, const std::string& calledBy);
    void VCRMoveToID(long id);
    void VCRClearCurrentProfile();
    void VCRDoCurrentProfile();
    void EnableVCRControls(bool doingFastForward);
    void Cmb_GoToDate_Click();
    // Answers the key code left for the focused control (0 = swallowed).
    int KeyDown(int keyCode, int shift);
    int KeyPress(int key) const { return fb_Plotting ? 0 : key; }

    // --- mouse
    long NearestRZ1(int x, int y);
    void MouseDown(int button, int shift, double x, double y);
    void MouseMove(int button, int shift, double x, double y);
    void MouseUp(int button, int shift, double x, double y);
    void ShowRectangle();
    void EraseRectangle();
    void ZoomOut();
    void Form_MouseMove() { fi_DrawNow = 0; }

    // --- shade buttons
    void ShadeGraphs(int index);
    void ShowTimeGraphMarkerLine(int index);

    // --- state the window and tests read
    MDragDrop& HotSpots() { return hotSpots_; }
    IListControl* XAxisList() { return view_.XAxisList(); }
    bool SettingUp() const { return SettingUp_; }
    bool Plotting() const { return fb_Plotting; }
    bool DoingVCR() const { return DoingVCR_; }
    bool ScalesChangedFlag() const { return ScalesChanged; }
    int DrawNow() const { return fi_DrawNow; }
    long NearestProfile() const { return fl_NearestProfile; }
    int Loaded() const { return fi_FormLoaded; }
    // A step that must fail, for tests of the error paths.
    std::function<void(const std::string& step)> faultAt;

private:
    void LoadData();
    // Site box, dates and data on the current site before a redraw.
    void FollowCurrentSite();
    // The reading the window showed, chosen again when a load of its own
    // site's readings left none chosen.
    void ChooseTheShownReadingAgain();
    int ConfigureNavigation(const std::string& caller);
    void PlotScreenGraphs();
    void ShowTimeScaleControls(bool visible);
    void ShowDepthScaleControls(bool visible);
    void PositionTimeControls();
    void PositionDepthControls();
    int CurrentScaleBase();
    void SelectGraphOfBox(int box);
    void Graph_Stretch(int box, int steps);
    void ResetScaleBox(int box, int resetIndex);
    void WriteBox(int box, const std::string& text);
    void WhichGraphAreWeOn(double x, double y);
    void LabelStatus(int index, const std::string& text);
    void ShowRZ1Value(long column, const std::string& title);
    void ShowSoilMoistureStatus(long first, long second, const std::string& title, bool withExtras);
    void MarkerBetween(double x1, double y1, double x2, double y2);
    void TraceFGraph(const std::string& text, int lineType, int section = 4);
    void FGraph(const std::string& procedure);
    template <class F>
    bool Trap(const std::string& procedure, F&& body);
    void Fault(const std::string& step) {
        if (faultAt) faultAt(step);
    }

    IGraphsData& data_;
    IGraphsView& view_;
    CNavigate& f_Navigate;
    bool isIDE_;
    MDragDrop& hotSpots_;

    bool SettingUp_ = true;
    int fi_FormLoaded = 0;
    bool fb_NavigationLoaded = false;
    int SynchroniseStatus = 0;
    bool synchronising_ = false;
    bool DoingVCR_ = false;
    bool fb_Plotting = false;
    int fi_DrawNow = 0;
    long fl_NearestProfile = 0;
    bool ScalesChanged = false;
    // The boxes' texts as the site stores them, for the ends in other units.
    std::array<std::string, 11> storedScales_{};
    // The season and site whose scales the boxes hold.
    long scalesSeason_ = 0;
    long scalesSite_ = 0;
    int ScaleBase = 0;
    std::array<GraphArea, 5> panZones_{};
    int fl_StartX = 0, fl_StartY = 0, fl_EndX = 0, fl_EndY = 0;
    // The band's fixed corner has its read-out: written again at each move
    // it would stand over itself, unreadable.
    bool fb_CornerLabelled = false;
    std::array<double, 6> StatusValues{};
    std::array<bool, 6> StatusShown{};
    bool timerToggle_ = false;
    bool timerDone_ = false;
    int doingSomething_ = 0;
    bool stopRequested_ = false;
    bool inRun_ = false;
    // Ctrl+Left or Ctrl+Right steps up to 48 readings, letting events
    // through between the steps.
    bool keyRun_ = false;
    // The site the window was last brought to, kept through another
    // window's run, which walks the register's sites meanwhile.
    long siteShown_ = 0;
    // False while another window's run goes on: the site moves do nothing
    // then, and the chooser goes back to the site shown.
    bool SiteMayMove();
    // True while a run of another window holds the program: the current
    // site is the run's, not the one this window shows.
    bool AnotherWindowsRun() const;
    // The reading the date box was last brought to.
    long shownProfileID_ = 0;
    std::string paintTracePath_ = "PAINT.TXT";
    std::unique_ptr<PaintTraceFile> paintTrace_;
};

template <class F>
bool Frm_GraphsLogic::Trap(const std::string& procedure, F&& body) {
    try {
        body();
        return true;
    } catch (...) {
        FGraph(procedure);
        return false;
    }
}

// The scale boxes as the site's texts hold them: "~"-joined fields,
// trimmed, one pair of enclosing quotes taken off, missing ones empty.
// Boxes 0-4 and the x-axis row from the time text, 6-10 from the depth text.
// A date in the time graph's From and To boxes is stored with English month
// names and shown with the user's (base/vb/date_words.h).
struct ScaleBoxes {
    std::array<std::string, 11> box{};
    std::string xAxis;
};
ScaleBoxes ReadScaleTexts(const std::string& timeText, const std::string& depthText);
// The two texts the boxes are stored as; a "~" in a box is left out.
std::pair<std::string, std::string> WriteScaleTexts(const ScaleBoxes& boxes);
// The amount ends of the time graph (boxes 1 and 2) and the depth ends of
// the depth graph (7 and 8) are stored in millimetres and centimetres, as
// the season's figures are, and shown in the units of Display Units; a
// formula is its own text either way. The stored text back from what a box
// shows: the stored one itself when the box still shows it.
std::string ShownScaleText(int box, const std::string& stored);
std::string StoredScaleText(int box, const std::string& shown, const std::string& storedBefore);

// A mouse position in whole pixels, halves to the even neighbour.
int WholePixel(double value);

}  // namespace terva
