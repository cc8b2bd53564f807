#include "graphs/reports/graph_reports_window.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/text/bool_text.h"
#include "base/vb/variant.h"
#include "base/vb/vb_number.h"
#include "draw/canvas/canvas.h"
#include "draw/printer_keeper.h"
#include "draw/program_printer.h"
#include "graphs/engine/vq_graph.h"
#include "graphs/graph_keys.h"
#include "graphs/reports/graph_preview.h"
#include "graphs/reports/graph_reports.h"
#include "graphs/reports/report_site.h"
#include "options/graph_options.h"
#include "runtime/controls/common_dialog.h"
#include "runtime/controls/list_routines.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/system/run_hold.h"
#include "seasons/current_site_keeper.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"

namespace terva {

namespace {

constexpr const char* kTag = "FGraphReports:";
// The words of the window's warnings.
constexpr std::int32_t kShortScalesText = 25661;
constexpr std::int32_t kMarginsKeptText = 25662;
constexpr std::int32_t kPrintCancelledText = 25663;

std::string Proc(const char* name) { return std::string(kTag) + name; }

void RunTrace(const std::string& text) { ProcedureTraceL(TraceExport, "GraphReports", TraceLog, text); }

int StoredIndex(const SettingKey& key, int highest) {
    const int v = static_cast<int>(GetLocalSettingNumber(key));
    return std::clamp(v, 0, highest);
}

std::string IDText(long id) { return id < 0 ? std::to_string(id) : " " + std::to_string(id); }

// The "~" fields of a scales setting into boxes 1 to n; false when the
// setting has fewer fields than boxes.
template <std::size_t N>
bool SplitScales(const std::string& text, std::array<std::string, N>& boxes) {
    for (auto& box : boxes) box.clear();
    std::size_t start = 0;
    std::size_t i = 1;
    while (i < N) {
        const std::size_t end = text.find('~', start);
        boxes[i++] = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return i == N;
}

template <std::size_t N>
std::string JoinScales(const std::array<std::string, N>& boxes) {
    std::string text;
    for (std::size_t i = 1; i < N; ++i) text += (i > 1 ? "~" : "") + boxes[i];
    return text;
}

}  // namespace

GraphReportsLogic*& LoadedWindow() {
    static GraphReportsLogic* window = nullptr;
    return window;
}

GraphReportsLogic* LoadedGraphReports() { return LoadedWindow(); }

GraphReportsLogic::GraphReportsLogic(IGraphReportsHost& host) : host_(host) {}

GraphReportsLogic::~GraphReportsLogic() {
    if (LoadedWindow() == this) LoadedWindow() = nullptr;
}

void GraphReportsLogic::ShowControls() {
    if (controlsChanged) controlsChanged();
}

void GraphReportsLogic::Status(const std::string& text) {
    c_.status = text;
    ShowControls();
}

void GraphReportsLogic::Load() {
    Guarded(Proc("Load"), [&] {
        loading_ = true;
        ControlsLoad();
        loading_ = false;
        LoadedWindow() = this;
    });
    loading_ = false;
}

void GraphReportsLogic::ControlsLoad() {
    Guarded(Proc("ControlsLoad"), [&] {
        c_.whichGlobals = StoredIndex(keys::GraphReportsWhichGlobals, 2);
        c_.graphMode = StoredIndex(keys::GraphReportsGraphMode, 2);
        c_.whichSeason = StoredIndex(keys::GraphReportsWhichSeason, 2);
        c_.tilesX = GetLocalSetting(keys::GraphReportsHorizontalPanes).ToText();
        c_.tilesY = GetLocalSetting(keys::GraphReportsVerticalPanes).ToText();
        bool complete = SplitScales(GOptions().GraphSettingsScales(1), c_.depthScale);
        complete = SplitScales(GOptions().GraphSettingsScales(0), c_.timeScale) && complete;
        // A short setting fills what it has; the rest of the window still loads.
        if (!complete) {
            MyMsgBox(GetLanguageText(kShortScalesText), vbExclamation);
        }
        for (int i = 0; i < 4; ++i) c_.margin[static_cast<std::size_t>(i)] = NumberText(GOptions().Margin(i));
        for (int i = 0; i < 2; ++i) c_.printerShading[static_cast<std::size_t>(i)] = GOptions().PrinterShading(i);
    });
    ShowControls();
}

void GraphReportsLogic::ControlsSave() {
    Guarded(Proc("ControlsSave"), [&] {
        // One write of the settings file for the lot.
        SettingsWriteBatch batch;
        SaveLocalSetting(keys::GraphReportsReport, Variant(c_.report));
        SaveLocalSetting(keys::GraphReportsWhichSeason, Variant(std::to_string(c_.whichSeason)));
        SaveLocalSetting(keys::GraphReportsWhichSite, Variant(std::to_string(c_.whichSite)));
        SaveLocalSetting(keys::GraphReportsWhichGlobals, Variant(std::to_string(c_.whichGlobals)));
        SaveLocalSetting(keys::GraphReportsGraphMode, Variant(std::to_string(c_.graphMode)));
        SaveLocalSetting(keys::GraphReportsGroup, Variant(IDText(host_.ChosenID(3))));
        SaveLocalSetting(keys::GraphReportsFarm, Variant(IDText(host_.ChosenID(4))));
        SaveLocalSetting(keys::GraphReportsCrop, Variant(IDText(host_.ChosenID(5))));
        GOptions().SetGraphSettingsScales(1, JoinScales(c_.depthScale));
        GOptions().SetGraphSettingsScales(0, JoinScales(c_.timeScale));
        std::string refused;
        static const char* const names[4] = {"Left", "Right", "Top", "Bottom"};
        for (int i = 0; i < 4; ++i) {
            const std::string& text = c_.margin[static_cast<std::size_t>(i)];
            if (IsNumericText(text)) {
                GOptions().SetMargin(i, text);
            } else {
                refused += std::string(refused.empty() ? "" : ", ") + names[i];
                c_.margin[static_cast<std::size_t>(i)] = NumberText(GOptions().Margin(i));
            }
        }
        for (int i = 0; i < 2; ++i) GOptions().SetPrinterShading(i, c_.printerShading[static_cast<std::size_t>(i)]);
        GOptions().SaveGraphSettings();
        SaveLocalSetting(keys::GraphReportsHorizontalPanes, Variant(c_.tilesX));
        SaveLocalSetting(keys::GraphReportsVerticalPanes, Variant(c_.tilesY));
        if (!refused.empty()) MyMsgBox(GetLanguageText(kMarginsKeptText) + " " + refused, vbExclamation);
        RunTrace("/ControlsSave():EXIT");
    });
}

void GraphReportsLogic::Activate() {
    Guarded(Proc("Activate"), [&] {
        if (skipActivate_) {
            skipActivate_ = false;
            loading_ = false;
            return;
        }
        loading_ = true;
        WhichSiteClick(StoredIndex(keys::GraphReportsWhichSite, 5));
        host_.LoadLists(c_.whichSeason);
        // The tree highlights the program's current site.
        c_.currentSite = host_.ChosenID(1);
        host_.ChooseID(3, static_cast<long>(GetLocalSettingNumber(keys::GraphReportsGroup)));
        host_.ChooseID(4, static_cast<long>(GetLocalSettingNumber(keys::GraphReportsFarm)));
        host_.ChooseID(5, static_cast<long>(GetLocalSettingNumber(keys::GraphReportsCrop)));
        host_.FillReportNames();
        c_.report = GetLocalSetting(keys::GraphReportsReport).ToText();
    });
    loading_ = false;
    ShowControls();
}

void GraphReportsLogic::QueryUnload() { ControlsSave(); }

void GraphReportsLogic::WhichSiteClick(int index) {
    c_.whichSite = index;
    if (index == 2) c_.whichSeason = 2;
    c_.seasonFrameEnabled = index != 2;
    ShowControls();
}

void GraphReportsLogic::WhichSeasonClick(int index) {
    c_.whichSeason = index;
    const bool was = loading_;
    loading_ = true;
    host_.LoadFarmsGroupsCrops(index);
    loading_ = was;
    ShowControls();
}

void GraphReportsLogic::ListPick(int siteChoice) {
    if (loading_) return;
    WhichSiteClick(siteChoice);
}

void GraphReportsLogic::EditFGCClick(int list) {
    // The editor's close activates the window again: its choices stay.
    skipActivate_ = true;
    const bool was = loading_;
    loading_ = true;
    Guarded(Proc("Cmd_EditFGC_Click"), [&] { host_.EditFarmsGroupsCrops(c_.whichSeason, list); });
    loading_ = was;
}

void GraphReportsLogic::NodeClick(long site) {
    if (loading_ || c_.whichSeason != 2 || site <= 0) return;
    // The window's own choice: the other windows stay on their site until
    // a run takes this one.
    c_.currentSite = site;
}

bool GraphReportsLogic::Initialise(int destination) {
    bool ready = false;
    const bool ok = Guarded(Proc("Initialise"), [&] {
        RunTrace("Initialise():destination=" + std::to_string(destination));
        const long id = host_.BigLoopID(c_.whichSite);
        RunTrace("id=" + std::to_string(id));
        const bool overlaid = c_.graphMode == 2;
        const bool global = c_.graphMode != 0;
        if (host_.SetBigLoop(c_.whichSeason, c_.whichSite, id)) {
            IGraphReportsHost::RunProperties run;
            run.destination = destination;
            run.overlaid = overlaid;
            run.globalScale = global;
            run.report = c_.report;
            // Panes that are not numbers count as one.
            run.verticalTiles = static_cast<float>(std::max(1.0, Val(c_.tilesY)));
            run.horizontalTiles = static_cast<float>(std::max(1.0, Val(c_.tilesX)));
            run.printMargins = c_.printMargins;
            host_.InitialiseRun(run);
            ready = true;
        }
        const std::string pdf = host_.PDFFileName(c_.report);
        RunTrace("suggested PDF file name=" + pdf);
        host_.SetPrinterFileName(c_.report, pdf);
        if (destination == 1) {
            if (!host_.InitialiseToPrinter()) {
                RunTrace("InitialiseToPrinter()fail");
                ready = false;
            }
        }
    });
    // The preview does not open on a loop that could not be built: it
    // would show the last run's pages as this one's.
    const bool answer = ok && ready;
    RunTrace("/Initialise():ok=" + TrueFalse(answer));
    return answer;
}

bool GraphReportsLogic::StopPrinting() {
    if (!printing_) return false;
    RunTrace("stop asked while printing");
    host_.StopRun();
    return true;
}

void GraphReportsLogic::DoCommand(int command) {
    RunTrace("DoCommand():Command=" + std::to_string(command));
    // A print lets the window's events through to keep it painting: a
    // second Print or Preview would start another run over the one going,
    // and Close would hide the window while its print goes on unseen. Close
    // and Print again stop it.
    if (printing_) {
        if (command == 0 || command == 1) StopPrinting();
        return;
    }
    // A print or preview holds the program's run from its set-up on, whose
    // walk over the sites lets events through too: its own button pressed
    // then stops it, and no other window's run starts inside it.
    std::optional<RunHold> hold;
    // The preview's Print runs inside the preview's own hold.
    const bool fromPreview = command == 1 && previewing_;
    if ((command == 1 || command == 4) && !fromPreview) {
        hold.emplace(this, "GraphReports", [this] { host_.StopRun(); });
        if (!*hold) return;
    }
    ControlsSave();
    const int timeMode = GOptions().TimeScaleMode();
    const int depthMode = GOptions().DepthScaleMode();
    Guarded(Proc("Command"), [&] {
        switch (command) {
            case 0:
                RunTrace("close");
                if (hide) hide();
                break;
            case 5:
                RunTrace("print setup");
                skipActivate_ = true;
                host_.GetPrinterSetup();
                break;
            case 2:
                RunTrace("help");
                host_.ShowHelp();
                break;
            case 4: {
                RunTrace("preview");
                // The preview shows what Print would print, and ends where
                // the other windows are.
                const auto back = host_.KeepCurrentSite();
                if (!host_.DoCurrentSeasonSite(c_.whichSeason, c_.whichSite, host_.ChosenID(0), c_.currentSite)) break;
                if (Initialise(3)) {
                    skipActivate_ = true;
                    previewing_ = true;
                    struct Showing {
                        bool& flag;
                        ~Showing() { flag = false; }
                    } showing{previewing_};
                    host_.ShowPreview();
                }
                break;
            }
            case 1: {
                RunTrace("print");
                // The run ends on the season and site current before it, as
                // the other runs over sites do.
                const auto back = host_.KeepCurrentSite();
                if (!host_.DoCurrentSeasonSite(c_.whichSeason, c_.whichSite, host_.ChosenID(0), c_.currentSite)) break;
                int copies = 1;
                skipActivate_ = true;
                if (!host_.GetPrinter(copies)) {
                    RunTrace("user cancel Frm_CommonDialog.GetPrinter()");
                    Status(GetLanguageText(kPrintCancelledText));
                    break;
                }
                RunTrace("numcopies=" + std::to_string(copies));
                if (!Initialise(1)) {
                    // No site, no printer or no PDF file: its box said which.
                    RunTrace("probably user cancel pdf SaveAs");
                    break;
                }
                // The print dialog's copies are made here, one run each:
                // the printer is not also asked for them.
                printing_ = true;
                struct Done {
                    bool& flag;
                    ~Done() { flag = false; }
                } done{printing_};
                for (int i = 1; i <= copies; ++i) {
                    RunTrace("call PrintGraphs():li_copy=" + std::to_string(i) + "/" + std::to_string(copies));
                    host_.PrintGraphs();
                    host_.ClearOverlaidDoneFirst();
                    // Stopped at a site: the copies after it are not begun.
                    if (host_.RunStopped()) break;
                }
                printing_ = false;
                host_.EndDoc();
                if (const std::string said = PrintedStatus(""); !said.empty()) Status(said);
                break;
            }
            default: break;
        }
    });
    GOptions().SetTimeScaleMode(timeMode);
    GOptions().SetDepthScaleMode(depthMode);
    RunTrace("/DoCommand()");
    ShowControls();
}

bool GraphReportsLogic::PlotMultiPage(std::vector<std::array<float, 4>>& lines) const {
    const double across = Val(c_.tilesX);
    const double down = Val(c_.tilesY);
    if (across <= 0 || down <= 0) return false;
    lines.clear();
    for (int x = 1; x <= static_cast<int>(across); ++x) {
        lines.push_back({static_cast<float>(x), 0, static_cast<float>(x), static_cast<float>(down)});
    }
    for (int y = 1; y <= static_cast<int>(down); ++y) {
        lines.push_back({0, static_cast<float>(y), static_cast<float>(across), static_cast<float>(y)});
    }
    return true;
}

bool GraphReportsLogic::PlotMultiPage(draw::Device& picture) const {
    return Guarded(Proc("PlotMultiPage"), false, [&] {
        std::vector<std::array<float, 4>> lines;
        if (!PlotMultiPage(lines)) return false;
        picture.SetUserScale(0, 0, static_cast<float>(Val(c_.tilesX)), static_cast<float>(Val(c_.tilesY)));
        picture.Clear();
        picture.SetForeColor(0);
        picture.SetDrawWidth(1);
        picture.SetDrawStyle(0);
        for (const auto& l : lines) picture.Line(l[0], l[1], l[2], l[3]);
        return true;
    });
}

bool GraphReportsLogic::PageSizeCm(double& width, double& height) const {
    return host_.PrintableSizeCm(width, height) && width > 0 && height > 0;
}

void GraphReportsLogic::ShowPages(draw::Device& page) {
    Guarded(Proc("ShowPages"), [&] {
        double W = 0;
        double H = 0;
        if (!PageSizeCm(W, H)) return;
        page.SetUserScale(0, 0, static_cast<float>(W), static_cast<float>(H));
        page.Clear();
        page.SetForeColor(0);
        page.SetDrawWidth(1);
        page.SetDrawStyle(2);
        // Margins are centimetres; a text that is not a number stops the
        // outline here with a report.
        std::array<float, 4> m{};
        for (std::size_t i = 0; i < 4; ++i) m[i] = static_cast<float>(CDbl(Variant(c_.margin[i])));
        const float w = static_cast<float>(W);
        const float h = static_cast<float>(H);
        page.Line(m[0], 0, m[0], h);
        page.Line(w - m[1], 0, w - m[1], h);
        page.Line(0, m[2], w, m[2]);
        page.Line(0, h - m[3], w, h - m[3]);
    });
}

void GraphReportsLogic::Move(int index) {
    Guarded(Proc("Move"), [&] {
        switch (index) {
            case 0:
            case 1:
            case 2:
            case 3: {
                // A print lets events through: its loop is not stepped
                // from under it.
                if (printing_) break;
                // The run has ended: a step chooses the window's own site
                // among the run's sites, as a click in the tree does, and
                // the program and the other windows stay on theirs.
                long at = -1;
                {
                    const auto back = host_.KeepCurrentSite();
                    if (host_.MoveRun(index)) at = host_.CurrentSiteID();
                }
                if (at > 0) {
                    c_.currentSite = at;
                    ShowControls();
                }
                break;
            }
            case 4:
            case 5:
                c_.pauseEnabled = true;
                ShowControls();
                host_.MoveRun(index == 5 ? 0 : 3);
                do {
                    host_.PrintGraph();
                } while (host_.MoveRun(2));
                c_.pauseEnabled = false;
                ShowControls();
                break;
            case 6:
                if (MyMsgBox(GetLanguageText(132) + " ?", vbYesNo) == vbYes) {
                    c_.pauseEnabled = false;
                    ShowControls();
                }
                break;
            default: break;
        }
    });
}

// ------------------------------------------------------------------ program host

IListControl* SeasonsGraphReportsHost::List(int list) {
    switch (list) {
        case 0: return &l_.seasons;
        case 3: return &l_.groups;
        case 4: return &l_.farms;
        case 5: return &l_.crops;
        default: return nullptr;
    }
}

void SeasonsGraphReportsHost::LoadLists(int whichSeason) {
    Seasons().LoadSeasonSitesFarmsGroupsCropsCombos(whichSeason, l_.currentSeason, l_.seasons, l_.sites, l_.farms,
                                                    l_.groups, l_.crops);
}

void SeasonsGraphReportsHost::LoadFarmsGroupsCrops(int whichSeason) {
    Seasons().LoadFarmsGroupsCropsCombos(whichSeason, l_.farms, l_.groups, l_.crops);
}

void SeasonsGraphReportsHost::EditFarmsGroupsCrops(int whichSeason, int list) {
    Seasons().EditFarmsGroupsCrops(whichSeason, list, l_.farms, l_.groups, l_.crops);
}

void SeasonsGraphReportsHost::FillReportNames() { GReports().LoadNames(l_.reports, 1); }

long SeasonsGraphReportsHost::ChosenID(int list) {
    if (list == 1) return Get_Value(l_.sites);
    IListControl* control = List(list);
    return control ? Get_Value(*control) : -1;
}

void SeasonsGraphReportsHost::ChooseID(int list, long id) {
    if (IListControl* control = List(list)) SetValue2(*control, static_cast<std::int32_t>(id));
}

bool SeasonsGraphReportsHost::DoCurrentSeasonSite(int whichSeason, int whichSite, long seasonID, long siteID) {
    if (!Seasons().DoCurrentSeasonSite(whichSeason, whichSite, seasonID, siteID)) return false;
    // The register moves the site only with the season; in the season
    // already current the tree's site is taken here.
    if (whichSeason != 2 || whichSite != 2 || siteID <= 0) return true;
    CSites& sites = Seasons().Sites();
    if (siteID == sites.CurrentRID()) return true;
    return sites.RefreshSites() && sites.FindRID(siteID, true);
}

namespace {

// A run binds the site's graph to its pages and sets the reports' run
// choices, which the graph window's drawings read too: both are put back
// once the register is on its site again.
class RegisterSiteReturn final : public IGraphReportsHost::SiteReturn {
public:
    RegisterSiteReturn() : graph_(ReportSite().Graph()), settings_(Settings()) {
        if (graph_) binding_ = graph_->C().CurrentBinding();
        keeper_.emplace(Seasons());
    }
    ~RegisterSiteReturn() override {
        keeper_.reset();
        CGraphReports& reports = GReports();
        reports.Destination = settings_.destination;
        reports.Overlaid = settings_.overlaid;
        reports.OverlaidDoneFirst = false;
        reports.SetGlobalScale(settings_.globalScale ? 1 : 0);
        reports.Report = settings_.report;
        reports.HorizontalTiles = settings_.horizontalTiles;
        reports.VerticalTiles = settings_.verticalTiles;
        reports.PrintMargins = settings_.printMargins;
        // Another season's sites hold another graph; this one is gone then.
        if (graph_ && ReportSite().Graph() == graph_) graph_->C().Rebind(binding_);
    }
    RegisterSiteReturn(const RegisterSiteReturn&) = delete;
    RegisterSiteReturn& operator=(const RegisterSiteReturn&) = delete;

private:
    struct RunSettings {
        std::int16_t destination;
        bool overlaid;
        bool globalScale;
        std::string report;
        float horizontalTiles;
        float verticalTiles;
        bool printMargins;
    };
    static RunSettings Settings() {
        const CGraphReports& r = GReports();
        return {r.Destination,     r.Overlaid,      r.GlobalScale(), r.Report,
                r.HorizontalTiles, r.VerticalTiles, r.PrintMargins};
    }
    CVQGraph* graph_;
    CCanvas::Binding binding_;
    RunSettings settings_;
    std::optional<CurrentSiteKeeper> keeper_;
};

}  // namespace

std::unique_ptr<IGraphReportsHost::SiteReturn> SeasonsGraphReportsHost::KeepCurrentSite() {
    return std::make_unique<RegisterSiteReturn>();
}

bool SeasonsGraphReportsHost::GetPrinter(int& copies) {
    std::int16_t n = 1;
    bool toFile = false;
    std::int16_t from = 1;
    std::int16_t to = 999;
    if (!CommonDialogWindow().GetPrinter(owner, n, toFile, from, to)) return false;
    copies = n;
    // The window makes the copies itself, one run each; left on the printer
    // they would be multiplied.
    PrinterKeeper().SetCopies(1);
    return true;
}

void SeasonsGraphReportsHost::GetPrinterSetup() { CommonDialogWindow().GetPrinterSetup(owner); }

void SeasonsGraphReportsHost::ShowHelp() {
    if (showHelp) showHelp();
}

void SeasonsGraphReportsHost::ShowPreview() {
    if (showPreview) showPreview();
}

long SeasonsGraphReportsHost::BigLoopID(int whichSite) {
    return Seasons().BigLoopID(static_cast<std::int16_t>(whichSite), l_.farms, l_.groups, l_.crops);
}

std::string SeasonsGraphReportsHost::PDFFileName(const std::string& report) { return Seasons().BLPDFFileName(report); }

void SeasonsGraphReportsHost::SetPrinterFileName(const std::string& report, const std::string& name) {
    // The title the job had stays to be put back; the PDF takes the
    // report's and the season's names, its box proposes the file name.
    ProgramPrinter().SetFilename(name);
    // Without a report the run prints each site's graphs: the window's name titles them.
    NameNextDocument(IsNoGraphReport(report) ? std::string("Graph reports") : report,
                     Seasons().RID() > 0 ? Seasons().RName() : std::string());
    PrinterKeeper().SetProposedFileName(name);
}

bool SeasonsGraphReportsHost::InitialiseToPrinter() {
    CVQGraph* graph = ReportSite().Graph();
    if (graph && graph->C().InitialiseToPrinter()) return true;
    // The canvas keeps its failures to the trace; the user's Cancel in the
    // PDF file box is said once, as a report's print says it, and a printer
    // that could not be set up is said too, as the graph window's print says it.
    if (PrinterKeeper().PrinterDevice().DocumentDeclined()) {
        MyMsgBox(GetLanguageText(12032));
    } else {
        MyMsgBox(GetLanguageText(12033));
    }
    return false;
}

void SeasonsGraphReportsHost::EndDoc() {
    // Each copy ended its own document; an end with none open would feed
    // a blank page.
    if (PrinterKeeper().PrinterDevice().DocumentOpen()) ProgramPrinter().EndDoc();
}

bool SeasonsGraphReportsHost::SetBigLoop(int whichSeason, int whichSite, long id) {
    return GReports().SetBigLoop(static_cast<std::int16_t>(whichSeason), static_cast<std::int16_t>(whichSite), id);
}

void SeasonsGraphReportsHost::InitialiseRun(const RunProperties& run) {
    CGraphReports& reports = GReports();
    reports.Destination = static_cast<std::int16_t>(run.destination);
    reports.Overlaid = run.overlaid;
    reports.SetGlobalScale(run.globalScale ? 1 : 0);
    reports.Report = run.report;
    reports.VerticalTiles = run.verticalTiles;
    reports.HorizontalTiles = run.horizontalTiles;
    reports.PrintMargins = run.printMargins;
    reports.Initialise();
}

void SeasonsGraphReportsHost::PrintGraphs() { GReports().PrintGraphs(); }

void SeasonsGraphReportsHost::ClearOverlaidDoneFirst() { GReports().OverlaidDoneFirst = false; }

void SeasonsGraphReportsHost::StopRun() {
    if (Seasons().BLProcessing()) Seasons().BLUserCancel();
}

// The register keeps the stop when the question at the next site is
// answered No.
bool SeasonsGraphReportsHost::RunStopped() { return Seasons().Batch().cancel; }

bool SeasonsGraphReportsHost::MoveRun(int how) {
    CGraphReports& reports = GReports();
    switch (how) {
        case 0: reports.MoveFirst(); return true;
        case 1: return reports.MovePrevious();
        case 2: return reports.MoveNext();
        case 3: reports.MoveLast(); return true;
        default: return false;
    }
}

long SeasonsGraphReportsHost::CurrentSiteID() { return Seasons().Sites().CurrentRID(); }

bool SeasonsGraphReportsHost::PrintGraph() { return GReports().PrintGraph(); }

bool SeasonsGraphReportsHost::PrintableSizeCm(double& width, double& height) {
    draw::Device& printer = PrinterKeeper().PrinterDevice();
    width = printer.ScaleX(printer.ScaleWidth(), printer.ScaleMode(), draw::ScaleCentimetres);
    height = printer.ScaleY(printer.ScaleHeight(), printer.ScaleMode(), draw::ScaleCentimetres);
    return true;
}

}  // namespace terva
