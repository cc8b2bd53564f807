#pragma once
// The report writer: one definition, the designer's state and the run state,
// with the procedures that read and write the definition file, describe its
// columns on a summary page, set a run up and walk its records. The window
// that shows it lies above and reaches it through this class; what the class
// needs of the window goes through ReportWriterView.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "draw/pictures/mini_canvas.h"
#include "draw/surface.h"
#include "formulas/formula_sources.h"
#include "lookups/lookup_text.h"
#include "reports/page_writer.h"
#include "reports/report_definition.h"
#include "runtime/controls/progress.h"
#include "db/quillon.h"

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
    // The run's record source is the season and site batch, built by this
    // run and not yet ended.
    bool BatchOpen = false;
};

class ReportWriter : public IFieldSource {
public:
    ReportWriter();
    ~ReportWriter() override;
    ReportWriter(const ReportWriter&) = delete;
    ReportWriter& operator=(const ReportWriter&) = delete;

    ReportDefinition& Definition() { return def_; }
    const ReportDefinition& Definition() const { return def_; }
    DesignerState& Designer() { return designer_; }
    RunState& Run() { return run_; }
    void SetView(ReportWriterView* view) { view_ = view ? view : &noView_; }
    // The scratch picture on which text heights and pictures are measured.
    void SetScratchPicture(draw::Surface* picture) { scratch_ = picture; }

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
    bool GroupBreak(int level);
    void DoDespatch(int which);
    void DoDetail(int which);
    std::string XMLLink(int kind, bool absolute);
    std::string OutputFileSuffix(int kind) const;
    std::string LinkIcon(int kind, bool absolute) const;
    // Ends the season and site batch of the run when one is open.
    void EndBatch();

    // --- Error and trace routines of the window
    bool FormErrorReport(std::string_view procedure);
    void FormTrace(std::string_view text, int level) const;
    void FormAssert(std::string_view text) const;
    // Whether output must stop (an error in this run).
    bool StopOutput() const { return run_.RunError; }

protected:
    // Calls into the page outputs and web pictures, filled by their own
    // code; here they do nothing.
    virtual bool InitialiseHTML() { return true; }
    virtual bool DoHTMLSection(int /*section*/) { return true; }
    virtual bool InitialiseTempPicture(int /*item*/) { return true; }
    virtual void PlotGauge(int /*item*/, int /*kind*/, int /*border*/) {}
    virtual bool HandleWebImage(int /*item*/) { return true; }
    virtual bool OutputGDISectionIfSpace(int /*section*/) { return true; }

private:
    bool OpenSQLSource();
    bool OpenBatchSource();
    void SetPageWriterSettings();
    bool LoadJoin();
    float ColumnHeaderTextHeight();
    void MarkPrintedItems();
    void SetLinks();
    std::string GrowerFileAddress(int kind) const;
    void EnsureItemRoom(int last);

    ReportDefinition def_;
    DesignerState designer_;
    RunState run_;
    ReportWriterView noView_;
    ReportWriterView* view_ = &noView_;
    draw::Surface* scratch_ = nullptr;
    // Set while MoveNext lets the window process events, so that a click
    // handled there cannot start a second run inside this one.
    bool inEvents_ = false;
};

// The writer whose SQL run the formulas read now (the one that set the run
// up last), or null.
ReportWriter*& ActiveReportWriter();

}  // namespace terva
