#pragma once
// The report writer: one definition, the designer's state and the run state,
// with the procedures that read and write the definition file, describe its
// columns on a summary page, set a run up and walk its records. The window
// that shows it lies above and reaches it through this class; what the class
// needs of the window goes through ReportWriterView.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "db/quillon.h"
#include "draw/do_printer.h"
#include "draw/paged_report.h"
#include "draw/pictures/mini_canvas.h"
#include "draw/surface.h"
#include "formulas/formula_sources.h"
#include "lookups/lookup_text.h"
#include "reports/page_writer.h"
#include "reports/report_definition.h"
#include "runtime/controls/progress.h"

namespace terva {

// What the writer asks of its window; the defaults do nothing, for a writer
// without one.
class ReportWriterView {
public:
    virtual ~ReportWriterView() = default;
    // Stores the designer's current section and item into their records.
    virtual void SaveSectionAndItemRecords() {}
    // Stores the window's pending edits (settings, section, item).
    virtual void SaveCurrentEdits() {}
    // Shows the full address of the web page output.
    virtual void ShowFinalURL() {}
    // Sizes the preview picture to the printer page.
    virtual void ConfigureTempPreview() {}
    // The status picture the run's progress draws on (may be null).
    virtual IPictureBox* StatusPicture() { return nullptr; }
    // Enables the window's controls for the run state.
    virtual void EnableControls() {}
    // Shows the definition's printer settings again after the print dialog
    // changed them.
    virtual void ShowPrinterSettings() {}
    // The run over the batch of sites: done of total, now and then while it
    // goes, and once more when its batch ends (stopped when it ended early;
    // atPage, not 0, when a preview ended its walk at the page it shows).
    virtual void ShowSitesProgress(long /*done*/, long /*total*/, bool /*ended*/, bool /*stopped*/, int /*atPage*/) {}
};

// The web build's procedures that the run set-up and the record loop call;
// attached while a web build runs (src/reports/web/).
class IWebRun {
public:
    virtual ~IWebRun() = default;
    virtual bool InitialiseHTML() = 0;
    virtual bool DoHTMLSection(int section) = 0;
    virtual bool InitialiseTempPicture(int item) = 0;
    virtual bool HandleWebImage(int item) = 0;
};

struct DesignerState {
    bool SettingUp = false;
    bool Dirty = false;
    int CurrentSection = 1;
    int FirstItemOfSection = 0;
    int CurrentItem = -1;
};

struct BreakLevel {
    std::string SortField;
    int SortOrder = 0;
    int BreakOnChange = 0;
    std::string BreakFormat;
    Variant LastValue = Variant::Null();
    VarRef Slot;
};

// The window's settings that printed pages and the text output read.
struct OutputSettings {
    // Proof output at 1 to 5: "Show margins", "Show Sections", "Show items",
    // "Show Grid", "Name".
    std::array<bool, 6> ShowGuides{};
    // "Border around tables:" and "Border around items:", in points.
    float TableBorder = 1.0F;
    float ItemBorder = 0.5F;
    // Values shown as negative take this colour.
    draw::Rgb HighlightColour = 255;
    // Text file: "Quotes around text", and for dates "Quotes" and "Formatted".
    bool QuotesAroundText = false;
    bool DateQuotes = false;
    bool DateFormatted = false;
    std::string DateFormat = "dd/mm/yyyy";
    // 0 "Formatted", 1 "User value, no formatting", 2 "Raw".
    int NumberFormat = 0;
    // "Send files, emails SMS": 0 "Confirm with user", 1 "Always", 2 "Never".
    int SendFiles = 0;
};

namespace guide {
enum : int { Margins = 1, Sections = 2, Items = 3, Grid = 4, Name = 5 };
}

// Run destinations.
namespace destination {
enum : int { TextFile = 0, Printer = 1, Preview = 2, TempPreview = 3, Web = 4 };
}

struct RunState {
    int Destination = 0;
    bool RunError = false;
    bool RecordsDone = false;
    bool AbsoluteLinks = false;
    int HTMLFileMode = 0;
    RecordsetPtr Recordset;
    CProgress Progress;
    CMiniCanvas MiniCanvas;
    std::unique_ptr<IPageWriter> PageWriter;
    PageWriterSettings PageSettings;
    // The grower folder of the pages, kept here also when no page writer
    // is present.
    std::string PageFolder;
    std::unique_ptr<CLookupText> LookupTable;
    std::string WebRootURL;
    std::string Delimiter;
    int PageNumber = 0;
    std::array<BreakLevel, 3> Breaks;  // levels 1 and 2
    int TotalObjects = 0;
    int IconItem = 0;
    int ColumnCount = 0;
    int GrowerCount = 0;
    int ActiveRun = 0;
    // Printed and previewed passes.
    int TotalPages = 0;
    // The last pass drew every band: its last page is TotalPages.
    bool PassEnded = false;
    // The last preview pass did: a print from the preview leaves it so.
    bool PreviewEnded = false;
    int PageWanted = 0;
    bool PageWantedReached = false;
    // The user stopped this run of pages by pressing its button again.
    bool StoppedByUser = false;
    bool NewPageNeeded = false;
    // The top of the band being output, from the top of the printable area.
    float SectionTop = 0;
    int Copies = 1;
    int FromPage = 1;
    int ToPage = 9999;
    // Set while an event export runs without a user.
    bool AutomaticRun = false;
    // The run's record source is the season and site batch, built by this
    // run and not yet ended.
    bool BatchOpen = false;
};

class ReportWriter : public IFieldSource, public PagedReport {
public:
    ReportWriter();
    ~ReportWriter() override;
    ReportWriter(const ReportWriter&) = delete;
    ReportWriter& operator=(const ReportWriter&) = delete;

    ReportDefinition& Definition() { return def_; }
    const ReportDefinition& Definition() const { return def_; }
    DesignerState& Designer() { return designer_; }
    RunState& Run() { return run_; }
    OutputSettings& Output() { return output_; }
    void SetView(ReportWriterView* view) { view_ = view ? view : &noView_; }
    // The scratch picture on which text heights and pictures are measured.
    void SetScratchPicture(draw::Surface* picture) { scratch_ = picture; }
    draw::Surface* ScratchPicture() const { return scratch_; }
    // The web build whose procedures a web run calls; null for none.
    void AttachWebRun(IWebRun* web) { web_ = web; }

    // --- The definition
    void AddPrintObject();
    bool ObjectIsText(int item) const;
    bool ObjectIsLine(int item) const;
    bool ObjectIsGraphic(int item) const;
    bool ObjectIsGraphicAndSeparate(int item) const;
    std::string ItemDescription(int item) const;
    void ClearAllControls();
    void SetDirty();
    void ClearDirty() { designer_.Dirty = false; }

    // --- The definition file
    bool LoadReportDefinition(const std::string& path);
    bool SaveReportDefinition();
    // The file's text as the writer writes it.
    std::string DefinitionText();
    int SectionByName(std::string_view tag) const;
    // Appends the section's line and the lines of its items.
    bool SaveSection(std::string& out, int section);

    // --- The summary page
    // Writes the page; the file name is handed back.
    void DebugOutput(std::string& fileName);
    std::string DoOutput(int row, int item);
    // Writes the page and opens it with the desktop's opener.
    void ShowOutput();

    // --- Run set-up
    bool ReportsInitialise(int destination);
    void InitialiseMiscellaneous();
    // The formulas' field source during an SQL run.
    bool GetFieldNumber(std::string_view name, int& number) override;
    Variant GetFieldByNumber(int number) override;

    // --- Item preparation and page fit
    bool ConfigureObjects();
    bool ConfigureColumns(int option);
    void AddIconObject();
    bool ItemOptionActive(int section, int item, int option) const;
    bool CheckSectionHeights(bool check);

    // --- The record loop
    bool MoveFirst();
    bool MoveNext();
    void LoadData();
    // The items' values from the record and the lookup row the run stands on.
    void LoadItemValues();
    bool GroupBreak(int level);
    void DoDespatch(int which);
    // Runs the output once for each lookup row joined to the record, with
    // that row's values loaded; once for a record an outer join finds no row
    // for; once when there is no join.
    void ForEachJoinedRow(const std::function<void()>& output);
    void DoDetail(int which);
    std::string XMLLink(int kind, bool absolute);
    std::string OutputFileSuffix(int kind) const;
    std::string LinkIcon(int kind, bool absolute) const;
    // The address of the site's own icon of a link kind; empty for a kind
    // without one.
    std::string LinkIconSource(int kind, bool absolute) const;
    // Ends the season and site batch of the run when one is open.
    void EndBatch();
    // The record loaded by the set-up was never output: the batch's end
    // counts no site done.
    void SitesNotWalked() { sitesNotWalked_ = true; }

    // --- Error and trace routines of the window
    bool FormErrorReport(std::string_view procedure);
    void FormTrace(std::string_view text, int level) const;
    void FormAssert(std::string_view text) const;
    // Whether output must stop: an error in this run, else the preview
    // page asked for is complete.
    bool StopOutput() const { return run_.RunError || run_.PageWantedReached; }

    // --- Printed pages
    // One pass over the records from the current (first) one.
    void DoGDIOutput();
    bool ShownPageIsTheLast();
    void DoGDINewPage();
    void DoGDIPageFooter();
    void OutputGDISection(int section);
    int GroupHeaderSectionNumber(int level) const;
    int GroupFooterSectionNumber(int level) const;

    // --- Printed items
    void OutputGDIObject(int item);
    std::string FormatText(int item, bool forFile);
    bool ItemIsNegative(int item) const;
    // Full, current (or previous), Refill, PWP, upper and lower amounts of
    // the current site, as a gauge item shows them.
    std::array<double, 6> GaugeAmounts(int item);
    void PlotProfile(int item, int kind, int border);
    // The current site's gauge in the item's box.
    virtual void PlotGauge(int item, int kind, int border);
    // The current site's graph on the mini canvas, ready for a graph
    // report: for the printer or preview, or for a web picture.
    bool DoPrepareGraph(int item, bool printer);

    // --- The printer
    bool OpenPrinter();
    void ClosePrinter();

    // --- The preview window's calls and the send question
    // The run hold's command of a printed or previewed run of pages.
    static constexpr std::string_view kPagesRun = "PrintReport";
    void PrintReport(draw::Surface& picture, std::int16_t request, std::int16_t output) override;
    std::string PageDetails() override;
    bool CanDoPage(std::int16_t request) override;
    bool PageDrawn() override { return !run_.StoppedByUser || run_.PageNumber > 0; }
    bool ConfirmSendFiles(std::string_view question);

    // --- The error e-mail
    void SendErrorEmail(std::string_view text);

protected:
    // Calls into the page outputs and web pictures of an attached web
    // build; without one they do nothing.
    virtual bool InitialiseHTML() { return web_ ? web_->InitialiseHTML() : true; }
    virtual bool DoHTMLSection(int section) { return web_ ? web_->DoHTMLSection(section) : true; }
    virtual bool InitialiseTempPicture(int item) { return web_ ? web_->InitialiseTempPicture(item) : true; }
    virtual bool HandleWebImage(int item) { return web_ ? web_->HandleWebImage(item) : true; }
    // Prints the section, on a new page when it does not fit.
    virtual bool OutputGDISectionIfSpace(int section);

private:
    bool OpenSQLSource();
    bool OpenBatchSource();
    void SetPageWriterSettings();
    bool LoadJoin();
    // The variable an item of operation 20 or 22 reads, when there is one.
    void FindItemSlot(ReportItem& item);
    // Moves the band's top on the page and the canvas with it.
    void SetSectionTop(float top);
    void ResetPassState();
    void DrawTableRules(int section);
    float ColumnHeaderTextHeight();
    void MarkPrintedItems();
    void SetLinks();
    std::string GrowerFileAddress(int kind) const;
    void EnsureItemRoom(int last);

    ReportDefinition def_;
    DesignerState designer_;
    RunState run_;
    OutputSettings output_;
    CDoPrinter printer_;
    ReportWriterView noView_;
    ReportWriterView* view_ = &noView_;
    draw::Surface* scratch_ = nullptr;
    IWebRun* web_ = nullptr;
    // Set while MoveNext lets the window process events, so that a click
    // handled there cannot start a second run inside this one.
    bool inEvents_ = false;
    // The batch's progress, shown at most every tenth of a second: a run
    // of 5,000 sites pays nothing measurable for it.
    void ShowSites(bool now);
    bool sitesShowing_ = false;
    bool sitesNotWalked_ = false;
    std::chrono::steady_clock::time_point sitesShownAt_{};
};

// The writer whose SQL run the formulas read now (the one that set the run
// up last), or null.
ReportWriter*& ActiveReportWriter();

}  // namespace terva
