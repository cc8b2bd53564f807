#pragma once
// The allocation report on a drawing device: the page geometry and column
// table, the page machinery of the printer and the preview (page frame,
// page breaks, text cells, rules, guides), the blocks of a farm or group
// (headings, site rows, totals, units note), the symbols, bars, gauges and
// the delivery-rate plot, and the web pages with one picture per farm or
// group. Lengths are centimetres on the device unless they say points.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "draw/canvas/scale.h"
#include "draw/device.h"
#include "draw/paged_report.h"
#include "reports/allocation/allocation_model.h"

namespace terva {

class IPageWriter;

namespace draw {
class Device;
class Surface;
}  // namespace draw

namespace allocation {

// One column of the page table: its width in widths of "X" and its edges
// in cm from the left margin.
struct AllocationColumn {
    int Chars = 0;
    float Left = 0;
    float Right = 0;
};

// What the run needs of the world above it; tests set fakes.
struct AllocationReportServices {
    // The printer dialog: copies, print to file and the pages asked for (0 or
    // less: every page); false when cancelled.
    std::function<bool(int& copies, bool& toFile, int& fromPage, int& toPage)> getPrinter;
    // The pages of the finished document that the printer prints (CUPS page
    // ranges, "2-3,7-8"); not set: the printer prints every page.
    std::function<void(const std::string& ranges)> setPageRanges;
    // The printer's page (output 1).
    std::function<draw::Device*()> printer;
    // The page writer of a web run (null: no pages are written).
    std::function<std::unique_ptr<IPageWriter>()> makePageWriter;
    // The window's buttons for the running state.
    std::function<void()> enableControls;
    // Between sites: lets the window's Close in.
    std::function<void()> betweenSites;
};

// The printer's page ranges for pages from..to of each of the copies, each
// copy a pass of pagesPerCopy pages in one document; empty when that is
// every page.
std::string PageRangesOfCopies(int pagesPerCopy, int copies, int fromPage, int toPage);

// The web pages' base name: "AH" and the season's number without
// separators, "%" spelled "EFFICIENCY", and "_"; "AP" for a prediction.
std::string AllocationPageBase(int reportType, std::string_view seasonNumber);
// A farm's picture by kind: 0 the page's link (the folder only on the one
// page of a run), 1 the upload queue's name, 2 the local file below root.
std::string AllocationPictureName(int reportType, int kind, int htmlFileMode, std::string_view folder,
                                  std::string_view root);
// A farm's web folder that pictures and pages may use: empty (the web
// root) or one folder name.
bool AllocationFolderUsable(std::string_view folder);

class AllocationReport : public PagedReport, public IAllocationDrawing {
public:
    AllocationReport(AllocationModel& model, const AllocationChoices& choices, AllocationWindowValues& window,
                     IAllocationSource& source);
    ~AllocationReport() override;
    AllocationReport(const AllocationReport&) = delete;
    AllocationReport& operator=(const AllocationReport&) = delete;

    AllocationReportServices& Services() { return services_; }

    // --- The preview's paged report and the run -----------------------------------
    void PrintReport(draw::Surface& canvas, std::int16_t request, std::int16_t output) override;
    std::string PageDetails() override;
    bool CanDoPage(std::int16_t request) override;
    // canvas: the preview's page (3) or the web picture (5); the printer
    // (1) comes from the services.
    bool Run(draw::Device* canvas, int whichPage, int output);
    // The web run, drawing each farm's or group's block on the picture.
    bool WebOutput(draw::Surface& picture);
    // Whether the chosen seasons and sites hold a site; says so when not.
    bool SitesToPrint();
    bool OpenPrinter();
    bool ClosePrinter();

    // --- Geometry -------------------------------------------------------------------
    bool Initialise();
    void BuildColumnTable();
    bool PageGeometry();
    void BlockHeights();
    float RowHeight(int kind) const;
    bool EndPage();
    bool MorePagesWanted();

    // --- Page frame and primitives ---------------------------------------------------
    bool PrintNewPage();
    bool PrintPageHeader();
    bool PrintPageFooter();
    bool CheckBlockWillFit(float height);
    void OutputItem(const std::string& text, float x1, float x2);
    void OutputColumnItem(const std::string& text, int column);
    bool PrintHeaderItem(const std::string& text, int alignment, float size, bool bold);
    void MoveDown(float points);
    void DrawHorizontalLine(float x1, float x2, float y, float width);
    void DrawVerticalLine(float x, float y1, float y2, float width);
    void DrawRuleAndMoveDown(float width, float x1, float x2);
    void DrawFullWidthRule(float width);
    void DrawColumnsRule(float width);
    void DrawRuleFromColumn(float width, int offset);
    void DrawRowVerticalLines();
    void NextRow();
    void InitialiseGraphics();
    void SetGuideStyle();
    void DrawPageGuides();
    int LineWidthInPixels(float points) const;
    int PointsInPixels(float points) const;
    bool StopRequested() const;

    // --- Blocks --------------------------------------------------------------------------
    bool DoFarmGroupHeader();
    bool PrintHeadings();
    void DoAllocation();
    bool DoFarmGroupFooter();
    void PrintEndOfReport();
    void PrintSiteNameCell();
    void PrintTotalsNameCell();
    void PrintRowLabelCell(int row);
    int RowStyleNumber(int row) const;
    std::string FormatRateValue(double rate) const;
    static std::string BracketedCount(long count);
    // The label heading of the historical report by interval.
    static std::string LabelHeading(double deltaDate);

    // --- Drawing (also what the model calls while it allocates) --------------------------
    void PlotText(const std::string& text, double date, int line) override;
    void PlotGainSymbol(double start, double end, double date, double effective, double delivered, int line,
                        bool rain) override;
    void PlotIrrigationBar(double start, double end, double date, double amount) override;
    bool PlotIrrigationBarDrawn(double start, double end, double date, double amount);
    bool IsInReportPeriod(double start, double end) const;
    void PlotGauge(double date);
    // Page y of a soil-water amount; the line's middle when Full = Refill.
    float GaugeY(double amount) const;
    void PlotLegendSymbol(bool rain, bool effective);
    void PrintAtXY(const std::string& text, float x, float y, int position, float angle);
    // As PrintAtXY across (codes 0 to 8), on a white ground a little larger
    // than the text, so that no rule or box drawn before runs up to it.
    void PrintClearOfRules(const std::string& text, float x, float y, int position);
    bool CreateFont(float angle);
    void RestoreOldFont();
    void PlotMarker(double amount, double date);
    void PlotDeliveryRates();
    void PlotDeliverRateAxis();
    void PlotTotalGainRectangle(double from, double to, double rate, int position);
    // The rate with its unit caption and the time, for the plot's label.
    std::string DeliveryRateText(double rate) const;
    // The unit caption of the rates.
    std::string RateUnit() const;

    // --- Web output -------------------------------------------------------------------------
    std::string HTMLFileName(bool picture, int kind);
    bool DoReportHeader();
    bool DoReportFooter();
    bool HTMLOutputOpen();
    void HTMLOutputCSS();
    void HTMLOutputClose();
    bool HTMLSaveCanvas();
    void WebBlockGuides(long sites);
    // What the web run passed over (folders, pictures), told at its end.
    const std::vector<std::string>& WebProblems() const { return webProblems_; }
    IPageWriter* PageWriter() { return html_.get(); }

    // --- State, for the window and tests ----------------------------------------------------
    AllocationState& State() { return s_; }
    draw::Device* Dev() { return dev_; }
    void SetDevice(draw::Device* device) { dev_ = device; }
    void SetWebSurface(draw::Surface* surface) { webSurface_ = surface; }
    const AllocationColumn& Column(int index) const;
    int FirstColumn() const { return firstColumn_; }
    int LastColumn() const { return lastColumn_; }
    bool Narrowed() const { return narrowed_; }
    float LineHeight() const { return lineHeight_; }
    float NetWidth() const { return netWidth_; }
    float NetHeight() const { return netHeight_; }
    float BlockY() const { return blockY_; }
    void SetBlockY(float y) { blockY_ = y; }
    float DetailBlockHeight() const { return detailBlockHeight_; }
    float TotalsBlockHeight() const { return totalsBlockHeight_; }
    float NotesHeight() const { return notesHeight_; }
    float GrowerHeaderHeight() const { return growerHeaderHeight_; }
    float RowOffset(int kind) const { return rowOffset_.at(static_cast<std::size_t>(kind)); }
    int PageCount() const { return pageCount_; }
    bool PageCountKnown() const { return pageCountKnown_; }
    int WantedPage() const { return wantedPage_; }
    int Copies() const { return copies_; }
    double MaxTotalRateTime() const { return maxTotalRateTime_; }
    const CScale& DateScale() const { return dateScale_; }
    void SetAlign(int align) { align_ = align; }
    void SetRotateNarrowText(bool on) { rotateNarrowText_ = on; }
    void SetInFarmRows(bool on) { s_.InFarmRows = on; }

private:
    bool FormErrorReport(std::string_view procedure);
    void Trace(const std::string& text, int lineType) const;
    float PointsToCmX(float points) const;
    float PointsToCmY(float points) const;
    int PixelsX(float cm) const;
    int PixelsY(float cm) const;
    float CmOfPixelX(int pixel) const;
    // The first and last device pixel of a vertical rule's ink at x (from
    // the left margin): whole pixels, so every rule of a width is as thick
    // and what keeps clear of a rule keeps the same gap at every column.
    std::pair<int, int> RuleInk(float x, float width) const;
    // The width of the rule after date column `edge` (0: before the first).
    float DateRuleWidth(int edge) const;
    float TextHeightX() const;
    draw::PointI WrappedText(const std::string& text, int width) const;
    // Where a cell from x1 to x2 (cm) of the current line writes its text,
    // in pixels; and whether a text fits such a box whole in the font set.
    draw::RectI CellTextBox(float x1, float x2) const;
    bool TextFitsBox(const std::string& text, const draw::RectI& box) const;
    // The caption of the rate plot and its axis's labels, at one size.
    float PlotRateCaption(double scaleMax);
    void GrowColumn(int index, float by);
    void FitTextColumns();
    void SaveDrawState();
    void RestoreDrawState();
    // A black box between margin-relative corners, the draw state kept.
    void DrawRuleBox(float x1, float y1, float x2, float y2);
    std::string FarmName();
    bool Ticked(int kind) const { return c_.Option[static_cast<std::size_t>(kind)]; }
    void WebProblem(const std::string& text);
    // The rows of the site and totals blocks.
    void PrintSiteIrrigationRow(int row);
    void PrintSiteRainRow(int row);
    void PrintSiteEfficiencyRow(int row, int base);
    void PrintSitePredictionRow();
    void PrintTotalsIrrigationRow(int row);
    void PrintTotalsRainRow(int row);
    void PrintTotalsEfficiencyRow(int row, int base);
    void PrintTotalsPredictionRow();
    enum RowValues { IrrigationValues, RainValues, EfficiencyValues };
    void PrintValueRow(int row, int base, RowValues kind, bool totals);
    void ReservedRow(int kind);
    float ThinPixels() const;

    AllocationModel& m_;
    AllocationState& s_;
    const AllocationChoices& c_;
    AllocationWindowValues& w_;
    IAllocationSource& src_;
    AllocationReportServices services_;

    draw::Device* dev_ = nullptr;
    draw::Surface* webSurface_ = nullptr;
    std::unique_ptr<IPageWriter> html_;
    std::vector<std::string> webProblems_;
    bool farmSkipped_ = false;

    // Pages.
    int pageCount_ = 0;
    bool pageCountKnown_ = false;
    // The run now drawing, or last drawn, went through to its end.
    bool pageCountOfThisRun_ = false;
    // The last preview drew the report's last page: Next has nothing to show.
    bool lastPageShown_ = false;
    // The totals block drawn last closed its page itself.
    bool footerClosedPage_ = false;
    int wantedPage_ = 1;
    int copies_ = 1;
    int fromPage_ = 0;
    int toPage_ = 0;
    // Pages begun in the printer job, over all copies.
    int jobPages_ = 0;
    bool toFile_ = false;
    int align_ = 0;
    bool rotateNarrowText_ = false;
    bool headingsAfterBreak_ = true;
    int padX_ = 1, padY_ = 1;
    float thinLineWidth_ = 0.2F;
    std::array<float, 6> lineWidths_{0, 0.5F, 1, 1.5F, 2, 2.5F};
    struct DrawState {
        std::int16_t width = 1, style = 0, fillStyle = 1;
        std::int32_t fillColour = 0xFFFFFF, lineColour = 0;
    } saved_;

    // Geometry.
    float leftMargin_ = 0, rightMargin_ = 0, topMargin_ = 0, bottomMargin_ = 0;
    float pageHeaderHeight_ = 0, pageFooterHeight_ = 0;
    float netWidth_ = 0, netHeight_ = 0;
    float fontSize_ = 8;
    float lineHeight_ = 0;
    float charWidth_ = 0;
    float blockY_ = 0;
    // Where the last amount on each line of the current block ended (and
    // the x of its date): the next one starts after it, not on top of it.
    struct AmountRun {
        float blockY = -1, lastX = 0, right = 0;
    };
    std::array<AmountRun, 8> amountRuns_{};
    std::vector<AllocationColumn> columns_;
    int firstColumn_ = -1, lastColumn_ = 0;
    int siteColumn_ = -1, dueColumn_ = -3, dwuColumn_ = -2, fullColumn_ = -1, spacerColumn_ = 0, labelColumn_ = 0;
    int totalColumn_ = 0, countColumn_ = 0;
    bool narrowed_ = false;
    CScale dateScale_;
    // The delivery rates' peak label, written once every box is drawn.
    struct PointLabel {
        std::string text;
        float x = 0, y = 0;
    };
    std::optional<PointLabel> peakLabel_;
    // Where the rate plot's caption wrote its lines, in pixels: the axis's
    // labels keep clear of it.
    draw::RectI rateCaptionInk_{};
    CScale barScale_;
    float growerHeaderHeight_ = 0, detailBlockHeight_ = 0, totalsBlockHeight_ = 0, notesHeight_ = 0;
    std::array<float, 21> rowOffset_{};

    // Blocks.
    bool siteNamePrinted_ = false;
    bool totalsNamePrinted_ = false;
    float headingTop_ = 0;
    bool unitLabelsOn_ = false;
    double maxTotalRateTime_ = 0;
    bool maxRateFresh_ = false;
    int oldFontDepth_ = 0;
};

}  // namespace allocation
}  // namespace terva
