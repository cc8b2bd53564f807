// The graph window's shell, plotting, commands, scales and layout.
#include "windows/graphs/graphs_window.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/text/bool_text.h"
#include "base/vb/vb_number.h"
#include "draw/device.h"
#include "draw/printer_keeper.h"
#include "draw/surface.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/language/language.h"
#include "runtime/system/run_hold.h"

namespace terva {

namespace {

constexpr int kSectionGraphs = 4;
constexpr int kSectionSynchronise = 12;
// Boxes side by side read as one box unless a few pixels part them.
constexpr int kBoxesApart = 6;
// The statuses of printing, scrolling and panning.
constexpr std::int32_t kPrintingStatus = 28057;
constexpr std::int32_t kNoScrollWithBothStatus = 28058;
constexpr std::int32_t kPanStatus = 28059;

// Spins on the graph's edge lines cover the value labels beside them: the
// controls stand inside the graph, a spin's width in from each side edge.
GraphArea ControlsEdges(GraphArea e, int half) {
    e.left += half + 1;
    e.right -= half + 1;
    return e;
}

// The reset's span of days is what a new graph shows; when the days list
// does not offer it (the default 100 against counts of 30 each) the box
// stood empty. Its entry goes in among the counts so the box names it.
void SelectDays(IListControl& days, std::int32_t count) {
    SetValue(days, Variant(count));
    if (days.ListIndex() >= 0 || count <= 0 || count >= 9995) return;
    int at = 0;
    while (at < days.ListCount() && days.ItemData(at) < count) ++at;
    const int index = days.AddItem(std::to_string(count) + " days", at);
    days.SetItemData(index, count);
    days.SetListIndex(index);
}

}  // namespace

int WholePixel(double value) { return static_cast<int>(RoundHalfEven(value)); }

std::string IGraphsView::CurrentTime(bool withDate) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char text[40];
    std::strftime(text, sizeof text, withDate ? "%d %b %Y %H:%M:%S" : "%H:%M:%S", &tm);
    return text;
}

Frm_GraphsLogic::Frm_GraphsLogic(IGraphsData& data, IGraphsView& view, CNavigate& navigate, bool isIDE)
    : data_(data), view_(view), f_Navigate(navigate), isIDE_(isIDE), hotSpots_(GraphHotSpots()) {
    // The paint trace is a developer's file: beside the trace file, not in
    // whatever folder the program happened to start in.
    const std::string trace = TraceFileName();
    if (!trace.empty()) paintTracePath_ = (std::filesystem::path(trace).parent_path() / "PAINT.TXT").string();
    hotSpots_.setStatus = [this](const std::string& text) { view_.SetLabel(5, text); };
    hotSpots_.redraw = [this](const std::string& reason) { MyRefresh(reason); };
}

Frm_GraphsLogic::~Frm_GraphsLogic() {
    // The table stays for the next window; what it did to this one goes.
    hotSpots_.DDInitialise(false);
    hotSpots_.setToolTip = nullptr;
    hotSpots_.setPointer = nullptr;
    hotSpots_.setStatus = nullptr;
    hotSpots_.redraw = nullptr;
}

void Frm_GraphsLogic::TraceFGraph(const std::string& text, int lineType, int section) {
    if (fi_FormLoaded != 0) ProcedureTraceL(section, "FGraph", lineType, text);
}

void Frm_GraphsLogic::FGraph(const std::string& procedure) {
    // Outside development the report is only traced; the procedure ends.
    ErrorWithContext("FGraph:" + procedure);
}

// ------------------------------------------------------------------ shell

void Frm_GraphsLogic::Load(bool statusOption) {
    TraceEvent("Graphs", "Load()");
    Trap("Load", [&] {
        data_.RefreshSeasonReadings();
        SettingUp_ = true;
        f_Navigate.Configure("GRAPHS");
        if (IListControl* days = view_.Days()) {
            data_.LoadDaysCombo(*days);
            SelectDays(*days, static_cast<std::int32_t>(data_.GraphDays()));
        }
        view_.SetStatusOption(statusOption);
        SettingUp_ = false;
        data_.BindScreen(view_.Picture());
        hotSpots_.InitialiseObjects();
        data_.SetHotSpots(&hotSpots_);
        if (data_.RefreshReadings())
            data_.SetCurrentGraphIndex(0);
        else
            view_.HideWindow();
    });
    fi_DrawNow = 0;
    SettingUp_ = false;
    fi_FormLoaded = 1;
    TraceEvent("Graphs", "/Load()");
}

void Frm_GraphsLogic::Activate() {
    TraceEvent("Graphs", "Activate()");
    PaintTrace("Activate()");
    if (!Synchronise("ACTIVATE")) TraceFGraph("Synchronise():fail", 11);
    fi_FormLoaded = 1;
    TraceEvent("Graphs", "/Activate()");
}

bool Frm_GraphsLogic::Synchronise(const std::string& caller) {
    TraceFGraph("Synchronise():" + caller + ":fi_FormLoaded=" + std::to_string(fi_FormLoaded) +
                    ":Season=" + std::to_string(data_.SeasonRID()) + ":Site=" + std::to_string(data_.CurrentRID()),
                1, kSectionSynchronise);
    bool ok = true;
    if (fi_FormLoaded != 0) {
        // A fast run that lets events through ends after its step: the
        // site it steps through may be about to change under it.
        stopRequested_ = true;
        synchronising_ = true;
        ok = Trap("Synchronise:" + caller, [&] {
            SettingUp_ = true;
            SynchroniseStatus = caller == "ACTIVATE" ? 0 : 1;
            const int changed = ConfigureNavigation(caller);
            if (changed <= 2) LoadData();
            if (changed == 4)
                VCRMoveToID(data_.UserProfileID());
            else
                MyRefresh("Synchronise");
        });
    }
    synchronising_ = false;
    SynchroniseStatus = 0;
    SettingUp_ = false;
    DoingVCR_ = false;
    TraceFGraph("/Synchronise()", 2, kSectionSynchronise);
    return ok;
}

int Frm_GraphsLogic::ConfigureNavigation(const std::string& caller) {
    int changed = 10;
    Trap("ConfigureNavigation:" + caller, [&] {
        SettingUp_ = true;
        IControl* list = view_.SiteList();
        if (list && !f_Navigate.Load(*list)) TraceFGraph("f_Navigate.Load():fail", 11, kSectionSynchronise);
        changed = f_Navigate.Changed();
        siteShown_ = data_.CurrentRID();
        IListControl* dates = view_.GoToDate();
        if (dates && changed <= 3) {
            SettingUp_ = true;
            data_.LoadNames(*dates, "frm_Graphs.ConfigureNavigation()");
        }
        if (dates && changed <= 4) {
            SettingUp_ = true;
            shownProfileID_ = data_.UserProfileID();
            SetValue2(*dates, static_cast<std::int32_t>(shownProfileID_));
        }
        fb_NavigationLoaded = true;
        SettingUp_ = false;
    });
    return changed;
}

void Frm_GraphsLogic::LoadData() {
    TraceFGraph("LoadData()", 1);
    Trap("LoadData", [&] {
        SettingUp_ = true;
        view_.SetCaption(data_.RNameAndFarm());
        if (!data_.RefreshSites()) {
            TraceFGraph("RefreshSites():fail", 11);
        } else if (data_.CurrentRID() <= 0) {
            // No site (a season without one): no figures or dates of the site
            // before, and no reading to step to.
            if (IListControl* dates = view_.GoToDate()) dates->Clear();
            EnableVCRControls(false);
            ClearStatus();
        } else if (!data_.RefreshReadings()) {
            TraceFGraph("RefreshReadings():fail", 11);
        } else if (data_.GraphScreenInitialised()) {
            TraceFGraph("Readings.GraphScreen already Initialised", 3);
        } else {
            if (IListControl* x = view_.XAxisList()) data_.LoadFieldNames(*x);
            // The list filled anew shows the current reading's date, and the
            // steps are set from where it stands: no fast step goes on.
            if (IListControl* dates = view_.GoToDate()) {
                data_.LoadNames(*dates, "frm_Graphs.LoadData()");
                shownProfileID_ = data_.UserProfileID();
                SetValue2(*dates, static_cast<std::int32_t>(shownProfileID_));
            }
            EnableVCRControls(false);
            data_.SetGraphScreenInitialised(true);
            ClearStatus();
        }
    });
    SettingUp_ = false;
    TraceFGraph("/LoadData()", 2);
}

void Frm_GraphsLogic::MyRefresh(const std::string& reason) {
    TraceFGraph("MyRefresh():" + reason, 1);
    if (reason == "GStyle" && fi_FormLoaded == 0) return;
    if (AnotherWindowsRun()) {
        // The readings to hand are those of the site the run is on: drawn
        // now they would show under this site's name and take the window
        // to that site. The picture is drawn again after the run.
        TraceFGraph("a run goes on, so the redraw waits for its end", 3);
        view_.RedrawAfterTheRun();
        return;
    }
    Trap("MyRefresh", [&] {
        ChooseTheShownReadingAgain();
        FollowCurrentSite();
        ControlsEnable(false);
        PaintTrace("MyRefresh called by:" + reason);
        SaveParentData();
        PaintTrace("RefreshScreen Hiding Controls");
        ShowDepthScaleControls(false);
        ShowTimeScaleControls(false);
        view_.SetBackColour(data_.BackgroundColour());
        PlotScreenGraphs();
        PositionScaleControls();
        ControlsEnable(true);
    });
    TraceFGraph("/MyRefresh()", 2);
}

void Frm_GraphsLogic::FollowCurrentSite() {
    // A refresh asked by another window draws the current site, which that
    // window may have changed: the site box and dates go with it. A run
    // keeps the site it steps through; a synchronise has done this already.
    if (fi_FormLoaded == 0 || synchronising_ || inRun_ || keyRun_) return;
    const bool settingUp = SettingUp_;
    if (ConfigureNavigation("REFRESH") <= Changed_Season) LoadData();
    SettingUp_ = settingUp;
}

void Frm_GraphsLogic::MyRefresh2(const std::string& caller, int action) {
    if (fi_FormLoaded == 0) {
        TraceFGraph("MyRefresh2():" + caller + ", so skip", 3);
        return;
    }
    MyRefresh(caller);
    if (action != 1) return;
    Trap("MyRefresh", [&] {
        if (IListControl* dates = view_.GoToDate()) {
            data_.LoadNames(*dates, caller);
            SettingUp_ = true;
            SetValue2(*dates, static_cast<std::int32_t>(data_.CurrentID()));
        }
    });
    SettingUp_ = false;
}

void Frm_GraphsLogic::RedrawAfterUpdate() {
    if (fi_FormLoaded == 0) return;
    MyRefresh("AfterUpdate");
}

void Frm_GraphsLogic::ChooseTheShownReadingAgain() {
    // A run over the sites loads the site's readings again, and a load
    // chooses no reading: the one the window showed is chosen again, so its
    // marks are drawn where they were, whichever redraw comes first.
    if (fi_FormLoaded == 0 || data_.CurrentRID() != siteShown_ || shownProfileID_ <= 0 || data_.HaveUserColumn())
        return;
    const long at = data_.CurrentColumn();
    if (data_.FindID(shownProfileID_)) data_.SetUserCurrentProfile();
    data_.SetCurrentColumn(at);
}

bool Frm_GraphsLogic::QueryUnload() {
    TraceEvent("Graphs", "QueryUnload()");
    paintTrace_.reset();
    // A drawing or a fast run is still on the stack below this event.
    stopRequested_ = true;
    return !fb_Plotting && !inRun_ && !keyRun_;
}

void Frm_GraphsLogic::Unload() {
    TraceEvent("Graphs", "Unload()");
    fi_FormLoaded = 0;
    fb_NavigationLoaded = false;
    data_.SetHotSpots(nullptr);
}

bool Frm_GraphsLogic::AnotherWindowsRun() const {
    return RunHold::Busy() && !RunHold::HeldBy(this, "Play") && !RunHold::HeldBy(this, "Key steps");
}

bool Frm_GraphsLogic::SiteMayMove() {
    if (!RunHold::Busy()) return true;
    TraceFGraph("a run goes on, so the site stays", 3);
    SettingUp_ = true;
    f_Navigate.SelectSite(siteShown_);
    SettingUp_ = false;
    return false;
}

void Frm_GraphsLogic::NavigateToSite(int which) {
    if (!SiteMayMove()) return;
    Trap("NavigateToSite:" + std::to_string(which), [&] {
        SettingUp_ = true;
        f_Navigate.Navigate(which);
        SettingUp_ = false;
        GoToSite(f_Navigate.Value());
    });
}

void Frm_GraphsLogic::Cmb_ParentOD_Click() {
    if (SettingUp_) {
        TraceFGraph("settingup=True, so Exit Sub", 3);
        return;
    }
    if (!SiteMayMove()) return;
    Trap("Cmb_ParentOD_Click", [&] {
        if (f_Navigate.Click())
            GoToSite(f_Navigate.Value());
        else
            TraceFGraph("f_Navigate.Click():fail", 11);
    });
}

void Frm_GraphsLogic::GoToSite(long rid) {
    if (SettingUp_) {
        TraceFGraph("GoToSite():settingup", 3);
    } else {
        Trap("GoToSite:" + std::to_string(rid), [&] {
            // A scale typed and not yet drawn is stored with the site it was
            // typed for, before another one is current.
            SaveParentData();
            if (!data_.FindRidAndSynchronise(rid, "GRAPHS")) {
                TraceFGraph("FindRidAndSynchronise():fail", 11);
                // Refused (Cancel to the save question): the chooser stays
                // on the site still shown.
                SettingUp_ = true;
                f_Navigate.SelectCurrentSite();
                return;
            }
            if (!Synchronise("CLICK")) TraceFGraph("Synchronise():fail", 11);
            view_.FocusGraph();
        });
    }
    SettingUp_ = false;
}

// -------------------------------------------------------------- plotting

void Frm_GraphsLogic::PlotScreenGraphs() {
    TraceFGraph("PlotScreenGraphs():settingup=" + TrueFalse(SettingUp_), 1);
    if (!SettingUp_) {
        // The readings window, a run or a report walks and shows the store
        // next: the drawing's own walk and formats end with it.
        const auto walkBack = data_.KeepWalk();
        const bool drew = Trap("PlotScreenGraphs", [&] {
            const int mode = data_.GraphMode();
            data_.ReloadIfAsked(mode);
            hotSpots_.DDInitialise(true);
            data_.SetGraphUserMode(false);
            fb_Plotting = true;
            view_.SetHourglass(true);
            data_.InitialiseReports();
            data_.BindScreen(view_.Picture());
            data_.SetDrawMode(13);
            if (data_.OpenPort()) {
                data_.InitialiseGraphs();
                Fault("PlotGraph");
                switch (mode) {
                    case 0:
                        data_.SetCurrentGraphIndex(1);
                        data_.PlotGraph();
                        data_.SetCurrentGraphIndex(1);
                        data_.SetDefaults();
                        Status(data_.GraphReport(0));
                        data_.ProcessReport(data_.GraphReport(0));
                        break;
                    case 1:
                        data_.SetCurrentGraphIndex(0);
                        data_.PlotGraph();
                        data_.SetDefaults();
                        data_.SetCurrentGraphIndex(0);
                        data_.ProcessReport(data_.GraphReport(2));
                        break;
                    case 2:
                        data_.SetCurrentGraphIndex(0);
                        data_.PlotGraph();
                        data_.SetCurrentGraphIndex(1);
                        data_.PlotGraph();
                        data_.SetDefaults();
                        data_.ProcessReport(data_.GraphReport(4));
                        break;
                    default: break;
                }
                data_.SetGraphUserMode(true);
                if (data_.HaveUserColumn()) VCRDoCurrentProfile();
                data_.SetDrawMode(13);
                hotSpots_.PlotGrabHandles(false);
            }
            LoadParentData();
            data_.ClosePort();
            hotSpots_.DDInitialise(false);
        });
        if (!drew) {
            // A failed drawing must not leave the window refusing to close
            // and ignoring the mouse until the next drawing.
            hotSpots_.DDInitialise(false);
        }
    }
    view_.SetHourglass(false);
    view_.SetResources("Ok");
    PaintTrace("Finished plotting to screen...");
    TraceFGraph("/PlotScreenGraphs()", 2);
    fb_Plotting = false;
}

void Frm_GraphsLogic::ClearGraph() {
    ShowDepthScaleControls(false);
    ShowTimeScaleControls(false);
    if (draw::Surface* pic = view_.Picture()) pic->Dev().Clear();
    // Nothing is drawn any more: the last drawing's hot spots would name
    // points over the blank picture.
    hotSpots_.DDInitialise(true);
    hotSpots_.DDInitialise(false);
}

void Frm_GraphsLogic::ShowReport(const std::string& name) {
    Trap("ShowReport:" + name, [&] { data_.ProcessReport(name); });
}

void Frm_GraphsLogic::DoCommand(int index) {
    TraceFGraph("DoCommand():index=" + std::to_string(index), 1, kSectionSynchronise);
    Trap("Command", [&] {
        ControlsEnable(false);
        data_.RefreshSeasonReadings();
        switch (index) {
            case 0:
                Status(GetLanguageText(kPrintingStatus));
                view_.SetHourglass(true);
                if (!data_.PrintGraphPage()) {
                    view_.SetHourglass(false);
                    // Pressing Print and seeing nothing happen helps no one; a
                    // cancelled file is the user's choice, not a failure.
                    if (data_.PrintFileDeclined()) {
                        TraceFGraph("Print:no file was chosen for the page", 3);
                        MyMsgBox(GetLanguageText(12032));
                    } else {
                        const int before = MessageCount();
                        TraceFGraph("Seasons.Sites.Readings.Graph.C.InitialiseToPrinter():fail", 11);
                        MyMsgBox(GetLanguageText(12033));
                        MessagesTold(MessageCount() - before);
                    }
                }
                view_.SetHourglass(false);
                // A page written to a PDF file: the status line names it.
                Status(PrintedStatus(""));
                data_.EndOutput();
                break;
            case 1:
                data_.PreparePreview();
                view_.ShowPreview();
                data_.EndOutput();
                break;
            case 2:
                ControlsEnable(true);
                view_.HideWindow();
                return;
            case 3: view_.ShowSitesWindow(); break;
            case 7:
            case 8:
            case 9: {
                static const char* const reasons[] = {"Command=TimeOnly", "Command=DepthOnly", "Command=Both"};
                data_.SetGraphMode(index - 7);
                MyRefresh(reasons[index - 7]);
                break;
            }
            case 10:
                SaveParentData();
                view_.ShowGraphOptions();
                MyRefresh("BackFromOptions");
                break;
            case 11:
                SaveParentData();
                view_.ShowSelectRows();
                MyRefresh("BackFromSelectRows");
                break;
            case 13: view_.ShowGraphReports(); break;
            default: break;
        }
        data_.BindScreen(view_.Picture());
        ControlsEnable(true);
    });
    TraceFGraph("/DoCommand()", 2, kSectionSynchronise);
}

// ----------------------------------------------------------------- scales

void Frm_GraphsLogic::WriteBox(int box, const std::string& text) {
    view_.SetScaleText(box, text);
    ScalesChanged = true;
}

void Frm_GraphsLogic::LoadParentData() {
    view_.SetCaption(data_.RNameAndFarm());
    const ScaleBoxes b = ReadScaleTexts(data_.TGRAPH(), data_.DGRAPH());
    storedScales_ = b.box;
    scalesSeason_ = data_.SeasonRID();
    scalesSite_ = data_.CurrentRID();
    for (int i = 0; i <= 10; ++i)
        if (i != 5) view_.SetScaleText(i, ShownScaleText(i, b.box[static_cast<std::size_t>(i)]));
    view_.SetXAxisName(b.xAxis);
    ScalesChanged = false;
}

bool Frm_GraphsLogic::SaveParentData() {
    if (SettingUp_) return false;
    if (!ScalesChanged) return true;
    if (data_.SeasonRID() != scalesSeason_ || data_.CurrentRID() != scalesSite_) {
        // Another window moved the site under a box still being typed: its
        // text is that site's, never the new one's.
        TraceFGraph("the scales typed were for another site, so they are not stored", 3);
        ScalesChanged = false;
        return true;
    }
    ScaleBoxes b;
    b.xAxis = view_.XAxisName();
    if (b.xAxis != "DATE") {
        TraceLine("SaveGraphScales from form_Graph:Site=" + std::to_string(data_.CurrentRID()) + " :xAxis=|" + b.xAxis +
                  "|");
        if (b.xAxis.empty()) b.xAxis = "DATE";
    }
    bool dropped = b.xAxis.find('~') != std::string::npos;
    for (int i = 0; i <= 10; ++i) {
        if (i == 5) continue;
        std::string& text = b.box[static_cast<std::size_t>(i)];
        text = view_.ScaleText(i);
        if (text.find('~') != std::string::npos) {
            dropped = true;
            std::string shown = text;
            std::erase(shown, '~');
            view_.SetScaleText(i, shown);
        }
        text = StoredScaleText(i, text, storedScales_[static_cast<std::size_t>(i)]);
    }
    storedScales_ = b.box;
    const auto [timeText, depthText] = WriteScaleTexts(b);
    data_.SetTGRAPH(timeText);
    data_.SetDGRAPH(depthText);
    if (dropped) Status("\"~\" cannot be part of a scale and was left out");
    ScalesChanged = false;
    return true;
}

void Frm_GraphsLogic::ResetScaleBox(int box, int resetIndex) {
    const std::string text = data_.GraphReset(resetIndex);
    if (!text.empty()) WriteBox(box, ShownScaleText(box, text));
}

void Frm_GraphsLogic::ResetAxes() {
    const int mode = data_.GraphMode();
    if (mode == 0 || mode == 2) {
        ResetScaleBox(1, 4);
        ResetScaleBox(2, 5);
        ResetScaleBox(3, 6);
        ResetScaleBox(4, 7);
    }
    if (mode == 1 || mode == 2) {
        ResetScaleBox(7, 0);
        ResetScaleBox(8, 1);
        ResetScaleBox(9, 2);
        ResetScaleBox(10, 3);
    }
}

int Frm_GraphsLogic::CurrentScaleBase() { return data_.CurrentGraph() == 1 ? 0 : 6; }

void Frm_GraphsLogic::SelectGraphOfBox(int box) { data_.SetCurrentGraph(box <= 4 ? 1 : 0); }

void Frm_GraphsLogic::Graph_Stretch(int box, int steps) {
    std::string text;
    switch (box) {
        case 1:
        case 7: text = data_.DoIncrement(2, true, steps); break;
        case 2:
        case 8: text = data_.DoIncrement(2, false, steps); break;
        case 3:
        case 9: text = data_.DoIncrement(1, true, steps); break;
        case 4:
        case 10: text = data_.DoIncrement(1, false, steps); break;
        default: break;
    }
    WriteBox(box, text);
    MyRefresh("Graph Stretch");
}

void Frm_GraphsLogic::Pic_Spin_MouseUp(int index, double y) {
    SelectGraphOfBox(index);
    data_.CalculateDeltas();
    Graph_Stretch(index, y >= 9 ? -1 : 1);
}

void Frm_GraphsLogic::Graph_Move(int index) {
    ScaleBase = CurrentScaleBase();
    const int b = ScaleBase;
    switch (index) {
        case 0:
        case 2: {
            const int s = index == 0 ? 1 : -1;
            WriteBox(b + 1, data_.DoIncrement(2, true, s));
            WriteBox(b + 2, data_.DoIncrement(2, false, s));
            break;
        }
        case 1:
        case 3: {
            const int s = index == 1 ? 1 : -1;
            WriteBox(b + 3, data_.DoIncrement(1, true, s));
            WriteBox(b + 4, data_.DoIncrement(1, false, s));
            break;
        }
        case 4:
            WriteBox(b + 1, data_.DoIncrement(2, true, -2));
            WriteBox(b + 2, data_.DoIncrement(2, false, 2));
            WriteBox(b + 3, data_.DoIncrement(1, true, -2));
            WriteBox(b + 4, data_.DoIncrement(1, false, 2));
            break;
        default: break;
    }
    MyRefresh("Graph Move");
}

void Frm_GraphsLogic::ScrollGraph(int index) {
    if (SettingUp_) return;
    if (index == 5) {
        ResetAxes();
        MyRefresh("Graph Reset");
    } else if (index != 6) {
        if (data_.GraphMode() == 2)
            Status(GetLanguageText(kNoScrollWithBothStatus));
        else
            Graph_Move(index);
    }
    view_.FocusGraph();
}

void Frm_GraphsLogic::InitialisePanZones(double width, double height) {
    const int w = WholePixel(width), h = WholePixel(height);
    const int w1 = WholePixel(0.33 * w), w2 = WholePixel(0.66 * w);
    const int h1 = WholePixel(0.33 * h), h2 = WholePixel(0.66 * h);
    panZones_[0] = {w1, 0, w2, h1};
    panZones_[1] = {0, h1, w1, h2};
    panZones_[2] = {w1, h2, w2, h};
    panZones_[3] = {w2, h1, w, h2};
    panZones_[4] = {w1, h1, w2, h2};
}

int Frm_GraphsLogic::PanZoneAt(double x, double y) {
    const int ix = WholePixel(x), iy = WholePixel(y);
    view_.SetPanPointer(0);
    Status(GetLanguageText(kPanStatus));
    for (int z = 0; z < 5; ++z) {
        const GraphArea& r = panZones_[static_cast<std::size_t>(z)];
        if (ix >= r.left && ix < r.right && iy >= r.top && iy < r.bottom) {
            Status(GetLanguageText(kPanStatus) + "=" + std::to_string(z));
            view_.SetPanPointer(1);
            return z;
        }
    }
    return -1;
}

void Frm_GraphsLogic::Pic_Navigate_MouseUp(double x, double y) {
    Trap("Navigate_MouseUp", [&] {
        const int zone = PanZoneAt(x, y);
        if (zone >= 0) ScrollGraph(zone);
    });
}

void Frm_GraphsLogic::Cmb_Days_Click() {
    if (SettingUp_) return;
    Trap("Cmb_Days", [&] {
        IListControl* days = view_.Days();
        if (!days) return;
        const std::int32_t code = Get_Value(*days);
        switch (code) {
            case 9999: WriteBox(3, "SEASONSTART-10"); break;
            case 9998: WriteBox(3, "SEASONSTART"); break;
            case 9997: WriteBox(3, "PDATE"); break;
            case 9996: WriteBox(4, "SEASONEND"); break;
            case 9995: WriteBox(4, "SEASONEND + 10"); break;
            // A number of days shows that many days up to the current
            // reading: it moves the start of the axis, not its end.
            default: WriteBox(3, "CRNTDATE-" + std::to_string(code)); break;
        }
        MyRefresh("ChangeDaysInXmax");
    });
}

bool Frm_GraphsLogic::ShowScales(int x, int y) {
    bool result = false;
    Trap("ShowScales", [&] {
        if (std::abs(x - fl_StartX) < kBandAtLeast || std::abs(fl_StartY - y) < kBandAtLeast) {
            if (ScalesChanged) LoadParentData();
            return;
        }
        const int left = std::min(fl_StartX, x), right = std::max(fl_StartX, x);
        int top = std::min(fl_StartY, y);
        const int bottom = std::max(fl_StartY, y);
        const bool time = data_.GraphType() == 1;
        if (!time && top < data_.GraphLeftD(2)) top = data_.GraphLeftD(2);
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        data_.DeviceToProblem(left, top, x1, y1);
        data_.DeviceToProblem(right, bottom, x2, y2);
        data_.CalculateDeltas();
        const int b = time ? 0 : 6;
        WriteBox(b + 1, data_.FormatAxisValue(y1, 2));
        WriteBox(b + 2, data_.FormatAxisValue(y2, 2));
        WriteBox(b + 3, data_.FormatAxisValue(x1, 1));
        WriteBox(b + 4, data_.FormatAxisValue(x2, 1));
        result = true;
    });
    return result;
}

// ----------------------------------------------------------------- layout

int Frm_GraphsLogic::HorizontalBoxWidth(const std::string& text) {
    return std::max(70, 8 * static_cast<int>(text.size()));
}

void Frm_GraphsLogic::ShowTimeScaleControls(bool visible) {
    for (int i = 0; i <= 4; ++i) view_.ShowScale(i, visible && i != 0);
    for (int i = 1; i <= 4; ++i) view_.ShowSpin(i, visible);
}

void Frm_GraphsLogic::ShowDepthScaleControls(bool visible) {
    for (int i = 6; i <= 10; ++i) view_.ShowScale(i, visible && i != 6);
    for (int i = 7; i <= 10; ++i) view_.ShowSpin(i, visible);
}

void Frm_GraphsLogic::PositionTimeControls() {
    Trap("PositionTimeControls", [&] {
        const int half = view_.SpinWidth() / 2;
        const GraphArea e = ControlsEdges(data_.GraphEdges(1, view_.PictureWidth(), view_.PictureHeight()), half);
        view_.PlaceScale(1, e.left + half, e.top);
        view_.PlaceSpin(1, e.left - half, e.top);
        const int y2 = e.bottom - view_.ScaleHeight(2);
        view_.PlaceScale(2, e.left + half, y2);
        view_.PlaceSpin(2, e.left - half, y2);
        // Just under the graph the boxes would cover the date labels: they
        // go under the labels, beside the axis title, while the picture has
        // room there (with the depth graph below, room for its title too);
        // else inside the graph's bottom corners, right of the value box.
        int below = e.bottom - 1;
        int startLeft = e.left + half;
        const int h = view_.ScaleHeight(3);
        const int labels = data_.TimeLabelsBottom(view_.PictureWidth(), view_.PictureHeight());
        if (labels > below) {
            const int limit = data_.GraphMode() == 2
                                  ? data_.GraphEdges(0, view_.PictureWidth(), view_.PictureHeight()).top - h
                                  : view_.PictureHeight();
            if (labels + h <= limit) {
                below = labels;
            } else {
                below = e.bottom - h;
                startLeft = e.left + half + view_.ScaleWidth(2) + 2 * half + kBoxesApart;
            }
        }
        view_.SetScaleWidth(3, HorizontalBoxWidth(view_.ScaleText(3)));
        view_.PlaceScale(3, startLeft, below);
        view_.PlaceSpin(3, startLeft - 2 * half, below);
        view_.SetScaleWidth(4, HorizontalBoxWidth(view_.ScaleText(4)));
        view_.PlaceScale(4, e.right - view_.ScaleWidth(4) - half, below);
        view_.PlaceSpin(4, e.right - half, below);
        view_.PlaceXAxisName((e.left + e.right - view_.XAxisNameWidth()) / 2, e.bottom + 30);
    });
}

void Frm_GraphsLogic::PositionDepthControls() {
    Trap("PositionDepthControls", [&] {
        const int half = view_.SpinWidth() / 2;
        const GraphArea e = ControlsEdges(data_.GraphEdges(0, view_.PictureWidth(), view_.PictureHeight()), half);
        view_.PlaceScale(7, e.left + half, e.top);
        view_.PlaceSpin(7, e.left - half, e.top);
        const int y8 = e.bottom - view_.ScaleHeight(8);
        view_.PlaceScale(8, e.left + half, y8);
        view_.PlaceSpin(8, e.left - half, y8);
        // Over the graph the boxes would cover its value labels and title
        // (and meet the time graph's boxes): they go under it where the
        // picture has room, else inside its bottom corners; right of the
        // depth box either way, so that the two do not read as one.
        int place = e.bottom + 1;
        const int startLeft = e.left + half + view_.ScaleWidth(8) + 2 * half + kBoxesApart;
        if (e.bottom + 1 + view_.ScaleHeight(9) > view_.PictureHeight()) place = e.bottom - view_.ScaleHeight(9);
        view_.PlaceScale(9, startLeft, place);
        view_.PlaceSpin(9, startLeft - 2 * half, place);
        view_.PlaceScale(10, e.right - view_.ScaleWidth(10) - half, place);
        view_.PlaceSpin(10, e.right - half, place);
    });
}

void Frm_GraphsLogic::PositionScaleControls() {
    SettingUp_ = true;
    PaintTrace("Position scale controls...");
    switch (data_.GraphMode()) {
        case 0:
            ShowDepthScaleControls(false);
            PositionTimeControls();
            ShowTimeScaleControls(true);
            break;
        case 1:
            PositionDepthControls();
            ShowDepthScaleControls(true);
            ShowTimeScaleControls(false);
            break;
        case 2:
            PositionDepthControls();
            PositionTimeControls();
            ShowDepthScaleControls(true);
            ShowTimeScaleControls(true);
            break;
        case 3:
            ShowDepthScaleControls(false);
            ShowTimeScaleControls(false);
            break;
        default: break;
    }
    SettingUp_ = false;
}

void Frm_GraphsLogic::ControlsEnable(bool enabled) {
    SettingUp_ = true;
    Trap("ControlsEnable", [&] {
        for (int i : {0, 1, 2, 3, 7, 8, 9}) view_.SetCommandEnabled(i, enabled);
        const bool both = data_.GraphMode() == 2;
        for (int i = 0; i <= 4; ++i) view_.SetScrollEnabled(i, both ? false : enabled);
        view_.SetScrollEnabled(5, enabled);
        for (int i = 0; i <= 7; ++i) view_.SetShadeEnabled(i, enabled);
        if (fb_NavigationLoaded) {
            if (enabled) {
                view_.SetSiteButton(3, f_Navigate.ButtonEnabled(3), f_Navigate.ToolTipText(3));
                view_.SetSiteButton(2, f_Navigate.ButtonEnabled(2), f_Navigate.ToolTipText(2));
                view_.SetSiteListTip(f_Navigate.ToolTipText(0));
            } else {
                view_.SetSiteButton(3, false, f_Navigate.ToolTipText(3));
                view_.SetSiteButton(2, false, f_Navigate.ToolTipText(2));
            }
        }
    });
    SettingUp_ = false;
}

}  // namespace terva
