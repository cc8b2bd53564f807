#pragma once
// The report designer window's own half, without Qt: its state beside the
// definition, the settings it keeps in section "Export", opening definitions
// and the recent files, the text-file output, the commands and criteria, the
// web build, the page diagram and the season and site choice. The window
// shows what this holds and passes each user action to it.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reports/designer/designer_editing.h"
#include "reports/report_writer.h"

namespace terva {

class IControl;
class IListControl;
class IOutbox;
class ITextControl;
class ITreeControl;

// The web pages and feeds of a run. The web output registers itself here;
// without it a build writes no pages.
class IReportWebOutput {
public:
    virtual ~IReportWebOutput() = default;
    // The window's boxes a build reads beside the definition: "RSS: HTML
    // format", "Emails in HTML format", "Google map key:" and the web
    // graphs' background (colour box 0).
    struct Choices {
        bool rssHTML = false;
        bool emailHTML = false;
        std::string mapKey;
        std::int32_t graphBackColour = 0xFFFFFF;
        // Marks the "Web outputs" box of a kind while the build
        // produces that output, and unmarks it.
        std::function<void(int kind, bool producing)> markOutput;
        // Shows the tick the build gave the kind's box.
        std::function<void(int kind, bool ticked)> showOutputTicked;
    };
    // A build starts on the writer, before its run is set up, with the
    // window's choices; a writer going away is let go.
    virtual void Attach(ReportWriter& /*writer*/, const Choices& /*choices*/) {}
    virtual void Detach(ReportWriter& /*writer*/) {}
    virtual void DoImagesRequired(ReportWriter& writer) = 0;
    // The pages of every record, queuing the growers' e-mails and SMS.
    virtual void DoHTMLOutput(ReportWriter& writer) = 0;
    // RSS, WAP and KML (packed as KMZ when kmz).
    virtual void XMLOutput(ReportWriter& writer, bool kmz) = 0;
    // The address of the kind's output file; full adds the site's address.
    virtual std::string OutputURL(ReportWriter& writer, int kind, bool full) = 0;
    // What the build passed over or could not write, each once, and whether
    // it wrote every page, picture and feed it should have.
    struct Outcome {
        bool wroteAll = true;
        std::vector<std::string> problems;
    };
    virtual Outcome EndBuild(ReportWriter& /*writer*/) { return {}; }
};
IReportWebOutput*& ReportWebOutput();

// What runs now.
namespace run_state {
enum : int { Idle = 0, Printing = 1, Previewing = 2, Web = 3, TextFile = 4 };
}

// Output kinds of the "check" buttons.
namespace output_kind {
enum : int { WebPage = 1, Rss = 5, Map = 12 };
}

struct SectionEntry {
    std::string name;
    int slot = 0;
};

// The page diagram: 40 twips a centimetre, the four margins as dotted lines
// in page centimetres (left, right, top, bottom).
struct PageDiagram {
    int widthTwips = 0;
    int heightTwips = 0;
    float pageWidth = 0;
    float pageHeight = 0;
    struct Line {
        float x1, y1, x2, y2;
    };
    std::array<Line, 4> margins{};
};
PageDiagram PageLayout(float pageWidthCm, float pageHeightCm, const std::array<float, 4>& marginsCm);
// Draws the diagram's dotted margins on a picture scaled to the page.
void DrawPageDiagram(draw::Device& device, const PageDiagram& diagram);

// One scroll bar of the preview viewport, in twips.
struct ScrollBarLayout {
    bool enabled = false;
    int maximum = 0;
    int smallChange = 1;
    int largeChange = 1;
    // The picture's edge when it is centred (the bar disabled).
    int centredEdge = 0;
};
ScrollBarLayout ConfigureScrollBar(int pictureTwips, int viewportTwips);

// The line widths of the two border lists, in thousandths of a point.
inline constexpr std::array<int, 10> kBorderWidths{0, 250, 500, 750, 1000, 1500, 2000, 2500, 3000, 4500};

// The window's settings controls that no definition field holds.
struct ExportControls {
    // "Delimited" and "Column headers" (1, 2); 3 to 5 live in the writer.
    bool Delimited = true;
    bool ColumnHeaders = true;
    std::array<int, 6> ShowGuides{};
    std::array<std::string, 7> RecentFiles;  // 1 to 6
    std::string EmailHeader;
    std::string EmailFooter;
    std::string GoogleMapKey;
    int EmailHTML = 1;
    int UseCSSFile = 0;
    int RSSAllowHTML = 1;
    // The selected entry of "Border around tables:" and "items:" (an index
    // of kBorderWidths), none when the stored width has no entry.
    std::array<std::optional<int>, 2> Border;
    // Shown beside the group, farm and crop lists.
    std::string GroupToolTip;
    std::string FarmToolTip;
    std::string CropToolTip;
    bool WhichSeasonEnabled = true;
    // The "And where" criterion builder.
    std::array<std::string, 3> CriteriaValue{"20", "10", "20"};
    std::string FinalURL;
    std::string Caption = "Export";

    // Kept by the global options: the web graphs' font, the report colours
    // by their box numbers and "Disable printer shading".
    std::string WebFont;
    float WebFontSize = 0;
    std::array<std::int32_t, 24> Colours{};
    std::array<bool, 2> PrinterShading{};
};

// The colour boxes of the window, by their numbers in the global options;
// 15 and 16 colour the e-mail header and footer.
inline constexpr std::array<int, 15> kReportColourBoxes{0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16, 23};

class ExportLogic : public ReportWriterView {
public:
    ExportLogic();
    ~ExportLogic() override;
    ExportLogic(const ExportLogic&) = delete;
    ExportLogic& operator=(const ExportLogic&) = delete;

    ReportWriter& Writer() { return writer_; }
    ReportDefinition& Definition() { return writer_.Definition(); }
    ExportControls& Controls() { return controls_; }
    const ExportControls& Controls() const { return controls_; }
    // The section and item records, their controls' enabling, the item
    // list and the New, Open and Save as commands.
    DesignerEditing& Editing() { return editing_; }

    // --- State
    bool SettingUp() const { return writer_.Designer().SettingUp; }
    void SetSettingUp(bool on) { writer_.Designer().SettingUp = on; }
    bool IsDirty() const { return writer_.Designer().Dirty; }
    const std::string& DefinitionFile() const { return definitionFile_; }
    // Print and preview runs count too, from the writer's own run mark.
    int RunState() const;
    // A run of this window or another goes on, from its set-up on: the
    // definition it reads stays.
    bool Running() const;
    // A run of this window's own goes on, from its set-up on.
    bool OwnRunGoing() const;
    bool StopRun() const { return writer_.Run().RunError; }
    void SetStopRun() { writer_.Run().RunError = true; }
    bool WebBuilt() const { return webBuilt_; }
    bool BackfromOtherForm() const { return backfromOtherForm_; }
    int CurrentSection() const { return writer_.Designer().CurrentSection; }
    int CurrentItem() const { return writer_.Designer().CurrentItem; }

    // What the window does for the logic; each may be empty in tests.
    std::function<void()> refresh;            // show the controls again
    std::function<void()> enableControls;     // enable by run state
    std::function<void()> unload;             // close the window
    std::function<void()> showPreviewWindow;  // the preview window, modal
    std::function<void()> previewInWindow;    // the preview area of a maximised window
    std::function<bool()> maximised;
    std::function<void(const std::string&)> showStatus;
    // The progress on Pic_Status: text, position and the range's top (0 once finished).
    std::function<void(const std::string& text, long value, long maximum)> showProgress;
    // The "Web outputs" box of the kind marked while Build Web
    // produces that output, and unmarked after.
    std::function<void(int kind, bool producing)> markWebOutput;
    // The tick Build Web gave a "Web outputs" box ("PNG files"), shown.
    std::function<void(int kind, bool ticked)> showWebOutputTicked;
    // The file dialog of the text output: the name in and out; false when
    // cancelled. Without it the program's chooser asks.
    std::function<bool(std::string& file)> chooseOutputFile;
    // The printer set-up dialog; false when cancelled. Without it the
    // printer's own set-up runs.
    std::function<bool(CDoPrinter& printer, int specific, const std::string& name, int orientation, int paper)>
        printerSetup;
    // The printable page in cm, for the page diagram.
    std::function<std::array<float, 2>()> pageSize;
    // Opens a file with the program its type has.
    std::function<void(const std::string&)> openFile;
    std::function<void(const std::string&)> copyToClipboard;

    // --- Load, close, errors (the window's start and end)
    void Load();
    // The section list: every named slot but "Column Headers".
    std::vector<SectionEntry> SectionsList() const;
    bool FormErrorReport(std::string_view procedure);
    void SetDirty();
    void ClearDirty();
    // True when the window may close.
    bool QueryUnload();
    void SelectSection(int slot);
    void SelectItem(int listPosition);
    // The items of the current section, as the item list shows them.
    std::vector<std::string> ItemsList() const;
    // The lookup file's field names for the two join lists.
    std::vector<std::string> LookupFieldNames();

    // --- Opening definitions
    bool LoadRPTFile(std::string name);
    void AddRecentFile(const std::string& file);
    // "&n name" of each recent file with one; empty for the others.
    std::vector<std::string> RecentFileCaptions() const;
    void SetUserDefinitionFile(std::string file) { userDefinitionFile_ = std::move(file); }
    const std::string& UserDefinitionFile() const { return userDefinitionFile_; }
    void SetSpecificDefinitionFile(int kind);
    // The automatic web build of a definition; the window shows modally
    // through show, during which Activate runs the build.
    bool DoEventExport(const std::string& file, int whichSeason, long spare, int whichSite, long farm, long group,
                       long crop, const std::function<void()>& show);
    bool EventExport() const { return eventExport_; }

    // --- Settings
    void ControlsLoad();
    void ControlsSave();
    void SaveCurrentEdits() override;
    bool SaveFileIfDirty();

    // --- Text output
    bool DoOutputToFile();
    bool IsItemForFile(int item) const;
    void DoStrippedHeaders(std::string& out);
    void DoStrippedDetail(std::string& out);
    // The text of the delimiter box as the run uses it.
    std::string FileDelimiter() const;

    // --- Commands and activation
    void DoCommand(int command);
    void PrintClick();
    void PreviewClick();
    void FieldsClick(const std::string& field);
    void CriteriaClick(int index, double today);
    void SetWhere(const std::string& where);
    void Activate(IListControl* farms = nullptr, IListControl* groups = nullptr, IListControl* crops = nullptr);
    void MakeSerialTable(int kind);

    // --- Web build
    bool BuildWeb();
    IOutbox* FurnishWebFolder(const ReportDefinition& d);
    std::string LocalOutputFile(int kind) const;
    void ShowOutputURL();
    void OutputToFileOrStop();
    void CheckOutput(int kind);
    void FinalClick();
    void WebBaseChanged(const std::string& base);

    // --- Printer page
    void DoPrintSetup();
    PageDiagram ShowPageLayout();
    void OrientationClick(int orientation);
    void SpecificPrinterClick(int specific);
    void MarginChanged(int index, std::optional<float> value);

    // --- Season and site choice
    void EnableWhichSeason(int whichSite);
    void WhichSeasonClick(int index);
    void WhichSiteClick(int index);
    void GroupChosen(long id);
    void FarmChosen(long id);
    void CropChosen(long id);

    // --- Control events
    // Ticking "Active" of a group header ticks its level's "Break when
    // change"; answers the level whose box changed (0 none).
    int SectionActiveClick(bool active);
    void GroupBreakClick(int level, bool on);
    // The item's formula after a field is inserted; selection in bytes.
    static std::string InsertField(int opCode, const std::string& formula, int selStart, int selLength,
                                   const std::string& field);
    void OutputToClick(int kind);

    // --- Season and site marks
    // The season list, the site tree and the group, farm and crop lists for
    // the season choice, the current season and site selected.
    void LoadSiteChoiceLists(ITextControl* currentSeason, IControl& seasons, ITreeControl& sites, IListControl& farms,
                             IListControl& groups, IListControl& crops);
    // The window's lists loaded at activation; without it only the farm,
    // group and crop lists handed to Activate are.
    std::function<void()> loadSiteChoiceLists;
    void SeasonTicked(long seasonID, bool ticked);
    void SeasonsClick();
    // A site clicked becomes the current site under the current season only.
    void SiteNodeClick(ITreeControl& tree, int node);
    void SiteNodeCheck(ITreeControl& tree, int node);
    void DeselectAllSites(ITreeControl& tree);
    // The group (3), farm (4) or crop (5) editor on the list's entry.
    void EditFarmsGroupsCrops(int whichSite, IListControl& farms, IListControl& groups, IListControl& crops);

    // --- Record source, sorting and breaking, page mode and messages
    // Each stores its control's value in the definition and marks it changed.
    void RecordSourceClick(int type);
    void SqlChanged(const std::string& sql);
    void DatabaseNameChanged(const std::string& name);
    // "...": a database file for the SQL, named relative to the data folder
    // the run resolves it against; false when none was chosen.
    bool GetDatabaseName();
    void SortFieldChanged(int level, const std::string& field);
    void SortOrderClick(int level, int order);
    void BreakFormatChanged(int level, const std::string& format);
    void HTMLFileModeClick(int mode);
    void EmailSubjectChanged(const std::string& subject);
    void EmailMessageChanged(const std::string& message);
    void SMSMessageChanged(const std::string& message);

    // --- Files, fonts and colours of the settings
    // The lookup file of the join, kept relative to the shared folder.
    void LookupFileChosen(const std::string& file);
    void JoinClick(bool join);
    void OuterJoinClick(bool outer);
    void FirstLineClick(bool names);
    void JoinFieldChanged(int index, const std::string& field);
    // Opens the output (0), style sheet (1) or lookup (2) file in the editor;
    // the class lists read an edited style sheet again.
    void EditFile(int index);
    // The class lists offer the classes of the style sheet chosen.
    void CSSFileChosen(const std::string& file);
    // A colour chosen for a box; false when the box is not one of the window's.
    bool ColourChosen(int box, std::int32_t colour);
    // "Revert to default colours" asked first.
    bool SetDefaultColours();
    // "Output default colours" asked first: the default colour table to the
    // diagnostic output, when the program's debug switch is on.
    bool OutputDefaultColours();
    // The box's colour described on the clipboard.
    void CopyColour(int box);
    // A colour box's description (its tip) on the clipboard.
    void CopyColourDescription(const std::string& description);
    // The example pictures redrawn (0 all) after their settings changed.
    std::function<void(int which)> showExamples;
    // Sizes the window's preview area to the printer's paper before a
    // preview drawn inside the window.
    std::function<void()> configureTempPreview;

private:
    // ReportWriterView
    void SaveSectionAndItemRecords() override;
    void ShowFinalURL() override { ShowOutputURL(); }
    void EnableControls() override;
    void ConfigureTempPreview() override {
        if (configureTempPreview) configureTempPreview();
    }
    void ShowSitesProgress(long done, long total, bool ended, bool stopped, int atPage) override;

    void ApplySiteChoice();
    void LoadGlobalControls();
    void SaveGlobalControls();
    bool SeasonSiteDirty();

    // The writer's accessors are not const; reading state through them is.
    mutable ReportWriter writer_;
    DesignerEditing editing_{writer_};
    ExportControls controls_;
    std::string definitionFile_;
    std::string userDefinitionFile_;
    int runState_ = run_state::Idle;
    bool webBuilt_ = false;
    bool backfromOtherForm_ = false;
    bool doKMZ_ = false;
    bool eventExport_ = false;
    int eventWhichSeason_ = 2;
    int eventWhichSite_ = 2;
    long eventFarm_ = 0;
    long eventGroup_ = 0;
    long eventCrop_ = 0;
    int exampleKind_ = 0;
};

}  // namespace terva
