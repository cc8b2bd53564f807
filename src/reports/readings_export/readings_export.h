#pragma once
// The "ReadingsExport" window without its widgets: the choices of seasons,
// sites, columns, rows, page layout and text options, kept in the local
// settings section "ReadingsExport"; its commands; and the four outputs it
// starts: the printed report, its preview one page at a time, and delimited
// text to files or the clipboard. The report is laid out in centimetres on
// a draw::Device: a page header with the farm, site blocks of a label
// column, the fixed columns and as many reading columns as fit, and a page
// footer with the print date and page.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "draw/do_printer.h"
#include "draw/paged_report.h"
#include "reports/readings_export/export_sources.h"
#include "reports/readings_export/text_sink.h"
#include "runtime/controls/formatted_text_box.h"

namespace terva {

namespace draw {
class Device;
class Surface;
}  // namespace draw

class CProgress;
class IControl;
class IListControl;
class ITextControl;

// The check boxes of chk_PrintOption, by index.
enum ReadingsPrintOption : int {
    kDelimitedWith = 1,
    kQuotesAroundText = 2,
    kQuotesAroundDate = 3,
    kFormattedNumbers = 4,
    kFieldNamesFirst = 5,
    kLinesAfterFixed = 6,
    kLineEachColumn = 7,
    kSiteNumber = 8,
    kFixedColumns = 9,
};

// The guides of Chk_ShowGuides, by index.
enum ReadingsGuide : int {
    kGuideMargins = 1,
    kGuideHeaderFooter = 2,
    kGuideTextBoxes = 3,
    kGuideGrid = 4,
    kGuideColumns = 5
};

// The option groups, check boxes and texts as the window shows them.
struct ReadingsExportChoices {
    int whichSeason = 2;  // 0 all, 1 selected, 2 current
    int whichSite = 2;    // 0 all, 1 select, 2 current, 3 group, 4 farm, 5 crop
    int whichColumn = 0;  // 0 all, 1 latest, 2 selected
    int fileOption = 0;   // 0 one file, 1 a file per site
    std::string delimiter = ",";
    std::string numLatest = "2";
    std::string file = "readings.csv";
    std::string font = "l";
    std::string fontSize = "8";
    bool outputCounts = false;
    bool sitePerPage = true;
    bool keydata = true;
    bool printSN = true;
    bool showPWP = false;
    std::array<bool, 10> printOption{false, true, true, true, true, true, true, true, true, true};
    std::array<int, 6> showGuides{};
    // The season and site chosen in the lists, for the positioning check.
    long seasonID = -1;
    long siteID = -1;
};

// The window's controls the logic works through (not owned; null ones are left out).
struct ReadingsExportControls {
    IListControl* cmbFarms = nullptr;
    IListControl* cmbGroups = nullptr;
    IListControl* cmbCrops = nullptr;
    // Margins 0 left, 1 right, 2 top, 3 bottom, 4 page header, 5 page footer.
    std::array<ITextControl*, 6> txtMargin{};
    // 0 the label column, 1 each data column.
    std::array<ITextControl*, 2> txtColWidth{};
    draw::Surface* picSample = nullptr;
    CProgress* progress = nullptr;
};

// One report column: cm from the left margin.
struct ReportColumn {
    double left = 0;
    double right = 0;
    double width = 0;
};

class ReadingsExportLogic : public PagedReport {
public:
    explicit ReadingsExportLogic(IReadingsExportSeasons& seasons);
    ~ReadingsExportLogic() override;

    void Bind(const ReadingsExportControls& controls);

    // --- What the window does for the logic ----------------------------------
    // The buttons for the running state; Close is captioned closeCaption.
    std::function<void(bool running, const std::string& closeCaption)> setButtons;
    // The choices changed (settings read): the window shows them.
    std::function<void()> showChoices;
    std::function<void(const std::string& text)> status;
    // The preview window, modal, bound to this report.
    std::function<void()> showPreview;
    // The print-setup dialog; true when confirmed.
    std::function<bool()> printerSetup;
    std::function<void()> showHelp;
    std::function<void()> closeWindow;
    // The clipboard as a text sink; unset, a clipboard run writes nothing.
    std::function<std::unique_ptr<ITextSink>()> clipboardSink;

    // --- Loading and settings --------------------------------------------------
    void ControlsLoad();
    void ControlsSave();
    // The stored choices are being applied: handlers do nothing.
    bool Loading() const { return loading_; }
    void SetLoading(bool on) { loading_ = on; }
    ReadingsExportChoices& Choices() { return choices_; }
    CFTextBox& Margin(int index) { return margins_.at(static_cast<std::size_t>(index)); }
    CFTextBox& ColWidth(int index) { return colWidths_.at(static_cast<std::size_t>(index)); }

    // --- Commands and events --------------------------------------------------------
    // The run hold's command of this window's print, preview page and text runs.
    static constexpr std::string_view kRunCommand = "ReadingsExport";
    // 0 Close, 1 Print, 2 Help, 3 Print Setup, 4 Preview, 5 File, 6 Clipboard.
    void DoCommand(int command);
    void SetButtons();
    void Status(const std::string& text);
    // A farm (4), group (3) or crop (5) chosen in its combo.
    void FilterClick(int which);
    void MarginChange(int index);
    void ColWidthChange(int index);
    // False keeps the window open (a run is stopped instead).
    bool QueryUnload();

    // --- The preview's paged report ---------------------------------------------------
    void PrintReport(draw::Surface& canvas, std::int16_t page, std::int16_t output) override;
    std::string PageDetails() override;
    bool CanDoPage(std::int16_t action) override;
    bool OpenPrinter();
    // The run behind PrintReport: canvas is the preview's picture (output 3).
    void RunReport(draw::Device* canvas, int page, int output);

    // --- The text runs ------------------------------------------------------------------
    // Output mode 2 clipboard, 4 file.
    void StrippedReadingsOutput(int outputMode);
    // The per-site name of a file option 1 run.
    static std::string SiteFileName(const std::string& file, long siteID);
    // One field's text as written.
    std::string StrippedText(int row, int column);

    // --- The sample page ------------------------------------------------------------------
    void PlotSample();

    // --- State, for the window and tests ------------------------------------------------
    int Running() const { return running_; }
    void SetRunning(int running) { running_ = static_cast<std::int16_t>(running); }
    int PageNumber() const { return pageNumber_; }
    int TargetPage() const { return targetPage_; }
    int ColumnsPerLine() const { return columnsPerLine_; }
    int LastFixedColumn() const { return lastFixedColumn_; }
    const ReportColumn& Column(int index) const { return columns_.at(static_cast<std::size_t>(index + 3)); }
    double PrintableWidth() const { return printableWidth_; }
    double PrintableHeight() const { return printableHeight_; }
    long SitesWritten() const { return sitesWritten_; }
    const std::string& LastSummary() const { return summary_; }

private:
    // --- Run start, pages (readings_print.cpp)
    bool InitialiseReadingsExport();
    void InitialiseGraphics();
    bool CheckPageRoom(double height);
    bool PrintNewPage();
    bool PrintEndPage();
    void PrintPageHeader();
    bool PrintPageFooter();
    bool ContinueAfterPage();
    bool IsStopped() const;
    void PrintTextLine(const std::string& text, int alignment, double size);
    void AdvancePoints(double points);
    void HorizontalRule(double x1, double x2, double y, double points);
    void VerticalRule(double x, double y1, double y2, double points);
    void SetGuideStyle();
    void DrawGuides();
    void BuildColumns(double labelWidth, double dataWidth);
    double PointsToCmY(double points) const;
    int DeviceX(double cm) const;
    int DeviceY(double cm) const;
    bool LatestCountUsable();

    // --- Site blocks (readings_site_block.cpp)
    bool LoadReadingsData();
    void FitLabelColumn();
    bool OutputSite();
    void SetBlockColumns();
    int DataColumn(int column) const;
    bool IsColumnPrinted(int column);
    bool IsRowPrinted(int row);
    void SetCellStyle(int row, int column);
    void OutputTextItem(int row, int column);
    void RuleAcrossBlock(double points);
    void RuleUnderBlock(double y, double points);
    void RuleAndAdvance(double x1, double x2, double points);

    // --- Text output (readings_text.cpp)
    bool MyFileOpen(int which);
    void DoStrippedOutput();
    void OutputText(std::string_view text);
    void CloseSiteFile(int which);
    void CloseOutput();
    bool OpenOutput(const std::string& path);
    // Tells once why the output cannot be written and stops the run.
    void OutputFailed(const std::string& why);
    std::string HeaderLine();
    bool TextQuoted(int row) const;

    void Trace(const std::string& text, int lineType);

    IReadingsExportSeasons& seasons_;
    ReadingsExportControls c_;
    ReadingsExportChoices choices_;
    std::array<CFTextBox, 6> margins_;
    std::array<CFTextBox, 2> colWidths_;
    CDoPrinter printer_;
    bool loading_ = false;
    int returnReason_ = 0;

    // Run state.
    std::int16_t running_ = 0;
    std::int16_t outputMode_ = 0;
    bool textRun_ = false;
    // A batch was made since the command began: the run went over sites.
    bool batchMade_ = false;
    int pageNumber_ = 0;
    int targetPage_ = 1;
    bool pageDone_ = false;
    // The last preview drew the report's last page: Next has nothing to show.
    bool lastPageShown_ = false;
    // The site drawn last got all its blocks.
    bool siteEnded_ = false;
    int copies_ = 1;
    int whichSeasons_ = 0;
    int whichSites_ = 0;
    int whichColumns_ = 0;
    long batchID_ = 0;
    std::array<bool, 6> guides_{};
    double posY_ = 0;
    draw::Device* dev_ = nullptr;
    // Pages begun in the printer's job (a later one feeds a new sheet).
    int jobPages_ = 0;
    // A page begun and its footer not yet drawn.
    bool pageOpen_ = false;
    // The site whose blocks go on over a page break: its next page's header
    // names it.
    std::string continuedSite_;

    // Page geometry.
    double leftMargin_ = 0, rightMargin_ = 0, topMargin_ = 0, bottomMargin_ = 0;
    double pageHeaderHeight_ = 0, pageFooterHeight_ = 0;
    double printableWidth_ = 0, printableHeight_ = 0, lineHeight_ = 0;
    int pixelsPerPointX_ = 1, pixelsPerPointY_ = 1;
    int columnsPerLine_ = 0;
    int lastFixedColumn_ = -1;
    std::vector<ReportColumn> columns_;
    double fontSize_ = 8;

    // Site block.
    IExportReadings* store_ = nullptr;
    ExportRows rows_;
    int latestCount_ = 0;
    double blockHeight_ = 0;
    double rowHeight_ = 0;
    double tableTop_ = 0;
    int columnOffset_ = 0;
    int blockColumns_ = 0;
    bool lastBlock_ = true;
    int cellAlign_ = 0;
    int cellInset_ = 0;

    // Text run.
    std::string delimiter_;
    int fileOption_ = 0;
    std::unique_ptr<ITextSink> sink_;
    long sitesWritten_ = 0;
    long filesWritten_ = 0;
    bool writeFailed_ = false;
    // The output the run writes now, for its failure message.
    std::string outputName_;
    std::string summary_;
};

}  // namespace terva
