#pragma once
// The graph-reports window without Qt: the choices of a report run (report,
// seasons, sites, graph mode, panes), the page options kept with the graph
// options, their settings, and the commands print, preview, print setup,
// help and close. Lists of seasons, sites, groups, farms and crops and the
// printer live behind IGraphReportsHost.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "draw/device.h"

namespace terva {

class CProgress;

// What the window's controls hold.
struct GraphReportsChoices {
    std::string report;
    int whichSeason = 2;
    int whichSite = 0;
    int whichGlobals = 0;
    int graphMode = 0;
    std::string tilesX = "1";
    std::string tilesY = "1";
    std::array<std::string, 6> depthScale{};  // boxes 1..5
    std::array<std::string, 7> timeScale{};   // boxes 1..6
    std::array<std::string, 4> margin{};      // left, right, top, bottom (cm)
    std::array<int, 2> printerShading{};
    bool printMargins = false;
    // The site "Current" prints and previews: the tree's highlight while
    // "Current" seasons are chosen; -1 for none.
    long currentSite = -1;
    bool seasonFrameEnabled = true;
    // "Pause" is enabled only while ">>" or "<<" steps through the run.
    bool pauseEnabled = false;
    std::string status;
};

// The season register, the printer, the preview and the report runs.
class IGraphReportsHost {
public:
    virtual ~IGraphReportsHost() = default;
    // Fills the season list, site tree and the group, farm, crop lists.
    virtual void LoadLists(int whichSeason) = 0;
    virtual void LoadFarmsGroupsCrops(int whichSeason) = 0;
    // Opens the editor of the chosen group (3), farm (4) or crop (5), then
    // fills that list again.
    virtual void EditFarmsGroupsCrops(int whichSeason, int list) = 0;
    virtual void FillReportNames() = 0;
    // -1 when nothing is chosen.
    virtual long ChosenID(int list) = 0;  // 3 group, 4 farm, 5 crop, 0 season, 1 site
    virtual void ChooseID(int list, long id) = 0;
    // With "Current" seasons makes the season, and with "Current" sites the
    // site, current for a run; false when either is not found.
    virtual bool DoCurrentSeasonSite(int whichSeason, int whichSite, long seasonID, long siteID) = 0;
    // Made on the season and site current then; gone, it makes them current
    // again, with their readings loaded when they were, and leaves the
    // drawing of every window as the run found it.
    class SiteReturn {
    public:
        virtual ~SiteReturn() = default;
    };
    virtual std::unique_ptr<SiteReturn> KeepCurrentSite() = 0;
    // The print dialog; false on Cancel.
    virtual bool GetPrinter(int& copies) = 0;
    virtual void GetPrinterSetup() = 0;
    virtual void ShowHelp() = 0;
    virtual void ShowPreview() = 0;
    virtual long BigLoopID(int whichSite) = 0;
    virtual std::string PDFFileName(const std::string& report) = 0;
    // The next print's title (the report's and the season's names) and the
    // file name a PDF box proposes for it.
    virtual void SetPrinterFileName(const std::string& report, const std::string& name) = 0;
    virtual bool InitialiseToPrinter() = 0;
    virtual void EndDoc() = 0;
    // The run itself (GReports).
    virtual bool SetBigLoop(int whichSeason, int whichSite, long id) = 0;
    struct RunProperties {
        int destination = 0;
        bool overlaid = false;
        bool globalScale = false;
        std::string report;
        float verticalTiles = 1;
        float horizontalTiles = 1;
        bool printMargins = false;
    };
    virtual void InitialiseRun(const RunProperties& run) = 0;
    virtual void PrintGraphs() = 0;
    virtual void ClearOverlaidDoneFirst() = 0;
    // Asks the run to stop: the next site asks whether to go on.
    virtual void StopRun() = 0;
    // True when the last run was stopped before its end.
    virtual bool RunStopped() = 0;
    // Steps through the run the last Initialise set up: 0 first, 1 previous,
    // 2 next, 3 last; false when there is no such site.
    virtual bool MoveRun(int how) = 0;
    // The site the register stands on.
    virtual long CurrentSiteID() = 0;
    // The report once for the run's current site.
    virtual bool PrintGraph() = 0;
    // The program's printer's printable area; false when there is none.
    virtual bool PrintableSizeCm(double& width, double& height) = 0;
};

class IListControl;
class ITextControl;
class ITreeControl;

// The lists of the window the season register fills.
struct GraphReportsLists {
    ITextControl* currentSeason = nullptr;
    IListControl& seasons;
    ITreeControl& sites;
    IListControl& groups;
    IListControl& farms;
    IListControl& crops;
    IListControl& reports;
};

// The program's host: the season register, the program's printer and GReports.
class SeasonsGraphReportsHost : public IGraphReportsHost {
public:
    explicit SeasonsGraphReportsHost(const GraphReportsLists& lists) : l_(lists) {}
    std::function<void()> showPreview;
    std::function<void()> showHelp;
    std::intptr_t owner = 0;

    void LoadLists(int whichSeason) override;
    void LoadFarmsGroupsCrops(int whichSeason) override;
    void EditFarmsGroupsCrops(int whichSeason, int list) override;
    void FillReportNames() override;
    long ChosenID(int list) override;
    void ChooseID(int list, long id) override;
    bool DoCurrentSeasonSite(int whichSeason, int whichSite, long seasonID, long siteID) override;
    std::unique_ptr<SiteReturn> KeepCurrentSite() override;
    bool GetPrinter(int& copies) override;
    void GetPrinterSetup() override;
    void ShowHelp() override;
    void ShowPreview() override;
    long BigLoopID(int whichSite) override;
    std::string PDFFileName(const std::string& report) override;
    void SetPrinterFileName(const std::string& report, const std::string& name) override;
    bool InitialiseToPrinter() override;
    void EndDoc() override;
    bool SetBigLoop(int whichSeason, int whichSite, long id) override;
    void InitialiseRun(const RunProperties& run) override;
    void PrintGraphs() override;
    void ClearOverlaidDoneFirst() override;
    void StopRun() override;
    bool RunStopped() override;
    bool MoveRun(int how) override;
    long CurrentSiteID() override;
    bool PrintGraph() override;
    bool PrintableSizeCm(double& width, double& height) override;

private:
    IListControl* List(int list);
    GraphReportsLists l_;
};

class GraphReportsLogic {
public:
    explicit GraphReportsLogic(IGraphReportsHost& host);
    ~GraphReportsLogic();
    GraphReportsLogic(const GraphReportsLogic&) = delete;
    GraphReportsLogic& operator=(const GraphReportsLogic&) = delete;

    std::function<void()> hide;
    std::function<void()> controlsChanged;

    GraphReportsChoices& Choices() { return c_; }
    bool Loading() const { return loading_; }

    void Load();
    void Activate();
    void QueryUnload();
    void ControlsLoad();
    void ControlsSave();
    void DoCommand(int command);
    // True while a print runs; the window's events are handled meanwhile.
    bool Printing() const { return printing_; }
    // Escape or the close box: while a print runs, it is asked to stop and
    // the window stays; true when so.
    bool StopPrinting();
    bool Initialise(int destination);
    // Site and season choices and the list picks.
    void WhichSiteClick(int index);
    void WhichSeasonClick(int index);
    void ListPick(int siteChoice);
    // "..." beside the group (3), farm (4) or crop (5) list.
    void EditFGCClick(int list);
    // A site of the tree highlighted (0 for a grower or nothing).
    void NodeClick(long site);
    // Draws the pane grid: lines across then down; false when unchanged.
    bool PlotMultiPage(std::vector<std::array<float, 4>>& lines) const;
    // The pane grid on its picture, scaled to the panes; false when unchanged.
    bool PlotMultiPage(draw::Device& picture) const;
    // The printer's printable page in centimetres, for the outline's size.
    bool PageSizeCm(double& width, double& height) const;
    // The page outline with its four dotted margin lines.
    void ShowPages(draw::Device& page);
    // The stepping buttons cmd_Move(0..6).
    void Move(int index);

private:
    void ShowControls();
    void Status(const std::string& text);

    IGraphReportsHost& host_;
    GraphReportsChoices c_;
    bool loading_ = false;
    bool skipActivate_ = false;
    bool printing_ = false;
    // While its preview shows: the preview's Print prints the run.
    bool previewing_ = false;
};

// The loaded window's logic, or null: the preview prints through it.
GraphReportsLogic* LoadedGraphReports();

}  // namespace terva
