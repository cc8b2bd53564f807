#pragma once
// The graph reports (GReports): named page layouts, each an ordered list of
// items placed on a page or over a graph, kept in .GPT files: the main file
// (GENERAL/GraphReports, default "TERVA.GPT" in the reports folder) and every
// other .GPT file of the reports folder. This is the model, its files and its
// editing operations; running a report is built on it.
//
// The lists count from 1; position 0 of the report list is "None" (Number 0),
// positions 0 of the item and file lists are unused. Items point to their
// report by its Number, which after editing may differ from its position.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace terva {

class IListControl;
class CLinear;
class CCanvas;
class CVQGraph;
namespace draw {
class Device;
}
struct ReportRunState;

struct GraphReportEntry {
    std::string Name;
    std::int16_t Number = 0;
    // The report's file in the file list.
    std::int16_t FileIndex = 0;
};

struct GraphReportItem {
    // -1 active, 0 inactive (a new item, or one written out as inactive);
    // running a report does not look at it.
    std::int16_t ItemActive = 0;
    std::int16_t ReportID = 0;
    // Fields 1 and 2 of the line, kept and written back.
    std::int32_t FileReportNumber = 0;
    float ItemNumber = 0;
    std::int16_t Opcode = 0;
    // Field 3 as it stood when it was a name the codes do not know (one of
    // another version's code file, say): written back as it stood, so saving
    // here does not turn it into 0.
    std::string OpcodeName;
    std::string Source;
    std::string Alias;
    std::string VOMAFormat;
    std::int16_t Align = 0;
    std::string Options;
    std::int16_t Orientation = 0;
    std::string FontSize;
    std::string ColourText;
    std::string X1;
    std::string Y1;
    std::string X2;
    std::string Y2;
    std::string Extra;
    std::int16_t ColourTextLength = 0;
    // Set by the editor and by a run; not in the file.
    std::int32_t Colour = 0;
    // Derived from the fields before a run; not in the file.
    bool Boxed = false;
    bool Bold = false;
    bool ShowUnits = false;
    std::int16_t RedNegative = 0;
    std::int32_t VariableSlot = 0;
    bool HasSlot = false;
    bool IsComment = false;
    std::int16_t StyleNumber = 0;
};

struct ReportFileEntry {
    std::string Path;
    // Something of the file's reports changed since it was read or written.
    bool Dirty = false;
    // The file is there but was not read whole: it is not written over.
    bool Unread = false;
};

// The operation codes of the screen layouts as the reports name them.
class IReportOpCodes {
public:
    virtual ~IReportOpCodes() = default;
    // A numeric text: its value rounded; a name of codes 1 to 100 (any case):
    // its code; "TYPE": 0; any other text: 0 and a trace line naming the
    // caller.
    virtual std::int16_t GetOpCode(std::string_view text, std::string_view caller) = 0;
    // The name of codes 1 to 100; "No-Op:" + the code otherwise.
    virtual std::string PublicOpCode(int code) = 0;
};
// The codes of the run. Until the layouts' table is bound, codes are known
// by number only.
IReportOpCodes& ReportOpCodes();
void BindReportOpCodes(std::function<IReportOpCodes*()> source);

// The operation of a report-start line.
inline constexpr std::int16_t gop_Report = 1;
// Marks an inactive item's line in a file this system writes: a commented
// line, which other readers pass over, that this reader takes back as an
// inactive item.
inline constexpr std::string_view kInactiveItemMark = "~inactive~";

// Whether an option value's letter can stand in a file: printable, and
// neither "~" (a field break) nor "'" (a comment).
constexpr bool StorableOption(int value) {
    const int c = 71 + value;
    return c >= 0x20 && c <= 0x7E && c != '~' && c != '\'';
}

// The interpreter's state of a run: a copy of the reports starts without one.
class ReportRunHolder {
public:
    ReportRunHolder();
    ~ReportRunHolder();
    ReportRunHolder(const ReportRunHolder&) : ReportRunHolder() {}
    ReportRunHolder& operator=(const ReportRunHolder&) { return *this; }
    std::unique_ptr<ReportRunState> state;
};

class CGraphReports {
public:
    CGraphReports();

    std::vector<GraphReportEntry> Reports;
    std::vector<GraphReportItem> Items;
    std::vector<ReportFileEntry> Files;
    int ReportCount() const { return static_cast<int>(Reports.size()) - 1; }
    int ItemCount() const { return static_cast<int>(Items.size()) - 1; }
    int FileCount() const { return static_cast<int>(Files.size()) - 1; }

    // --- Files --------------------------------------------------------------
    // Reads every definition file once; true when they are loaded.
    bool LoadReports();
    // The next LoadReports reads the files again.
    void ReLoadReports();
    bool Loaded() const { return loaded_; }
    // Writes the files whose reports were changed; false at the first
    // failure.
    bool SaveGraphReportFiles();
    // SaveGraphReportFiles when Dirty, else true.
    bool SaveFilesIfDirty();
    // Writes the reports of file position f into that file (its earlier
    // content is kept beside it with the extension .GPX).
    bool SaveGraphReportFile(int f);

    // --- Look-ups -----------------------------------------------------------
    // The Number of the report of that name (placeholders such as
    // "%SiteReport%" expanded first); a name no report has is shown once.
    bool GetReportNumber(std::string_view name, std::int16_t& number);
    // The same without the box.
    bool FindReportNumberQuietly(std::string_view name, std::int16_t& number);
    // flag 0: "None", the placeholders, the reports; 1: the placeholders and
    // the reports; else the reports only.
    void LoadNames(IListControl& control, int flag);
    std::string ReportNameOfNumber(int number) const;
    std::string ItemDescription(int position) const;
    // One line about an item into an open trace file (a file number).
    void ItemTrace(int fileNumber, int position, int level, std::string_view text);

    // --- Editing -------------------------------------------------------------
    int CurrentReport() const { return currentReport_; }
    void LetCurrentReport(int position) { currentReport_ = position; }
    std::string CurrentReportName() const;
    void LetCurrentReportName(std::string_view name);
    std::int16_t GetCurrentReportID() const;
    // The first report with that Number becomes current; none: "None" (0).
    void SetCurrentReport(long number);
    // A new report "New report" in file position p, or with p -1 in the file
    // of that name (in the reports folder; the main file when empty).
    void AddReport(int filePosition, std::string_view fileName);
    // A copy of the current report and its items, named "Copy of " + name.
    void CopyReport(int filePosition, std::string_view fileName);
    // Removes the current report and its items.
    void DeleteReport();

    int CurrentItem() const { return currentItem_; }
    void LetCurrentItem(int position) { currentItem_ = position; }
    // A new inactive item "Formula" (code 22) of the current report at the
    // current item, or after the report's last item when the current item
    // is not one of its items.
    void AddItem();
    // Asks, then removes the current item.
    void DeleteItem();
    // Swaps the item with its neighbour (direction +1 or -1).
    void MoveItem(int position, int direction);
    std::string TextForListBox(int position) const;
    // The current report's items, with their positions as item data.
    void LoadItems(IListControl& list) const;
    bool Dirty() const { return dirty_; }
    void LetDirty(bool dirty) { dirty_ = dirty; }

    // The current item's fields; a current item outside the list: VbError 9.
    std::int16_t ItemActive() const { return Current().ItemActive; }
    void LetItemActive(std::int16_t value) { Edited().ItemActive = value; }
    std::int16_t Opcode() const { return Current().Opcode; }
    void LetOpcode(std::int16_t value) {
        GraphReportItem& item = Edited();
        item.Opcode = value;
        item.OpcodeName.clear();
    }
    std::string Source() const { return Current().Source; }
    void LetSource(std::string_view value) { Edited().Source = value; }
    std::string Alias() const { return Current().Alias; }
    void LetAlias(std::string_view value) { Edited().Alias = value; }
    std::string VOMAFormat() const { return Current().VOMAFormat; }
    void LetVOMAFormat(std::string_view value) { Edited().VOMAFormat = value; }
    std::int16_t Align() const { return Current().Align; }
    void LetAlign(std::int16_t value) { Edited().Align = value; }
    std::int16_t Orientation() const { return Current().Orientation; }
    void LetOrientation(std::int16_t value) { Edited().Orientation = value; }
    std::string FontSize() const { return Current().FontSize; }
    void LetFontSize(std::string_view value) { Edited().FontSize = value; }
    std::int32_t Colour() const { return Current().Colour; }
    void LetColour(std::int32_t value) { Edited().Colour = value; }
    std::string X1() const { return Current().X1; }
    void LetX1(std::string_view value) { Edited().X1 = value; }
    std::string Y1() const { return Current().Y1; }
    void LetY1(std::string_view value) { Edited().Y1 = value; }
    std::string X2() const { return Current().X2; }
    void LetX2(std::string_view value) { Edited().X2 = value; }
    std::string Y2() const { return Current().Y2; }
    void LetY2(std::string_view value) { Edited().Y2 = value; }
    // The leading numbers of the coordinates.
    float X1s() const;
    float Y1s() const;
    float X2s() const;
    float Y2s() const;
    // Option n of the options text, a short text first lengthened with "G".
    // A value that cannot stand in a file (StorableOption) fails with 5.
    std::int16_t GetOption(int n);
    void SetOption(int n, int value);
    // Option n without lengthening: n must lie within the text (VbError 9).
    std::int16_t ItemOption(int n) const;
    void LetItemOption(int n, int value);

    // --- Running a report -----------------------------------------------------
    // Runs a report over the current site's graph; false when the reports
    // cannot be loaded, the name is not found or an error stopped the run.
    bool PublicProcessReport(std::string_view name);
    // The items of one report within the state the public run prepared; also
    // an include's run. A name not found is true and draws nothing.
    bool PrivateProcessReport(std::string_view name);
    // The last report run again, when the prepared objects allow it.
    bool ReProcessReport(std::int16_t options = 0);
    // Derives the run-time fields of a report's items and of those it includes.
    void InitialiseReportObjects(std::int16_t reportID);
    void InitialiseAllObjects();
    void InitialiseObject(int item);
    // Carries out one item; false when an include failed or the item's error
    // ended it.
    bool ProcessItem(int item);
    // A number text is a percent of the page; anything else a formula in the
    // current graph's data units. Axis 1 x, 2 y.
    double EvaluatePercentCoordinate(std::string_view text, int axis);
    void EvaluatePercentCoordinates(std::string_view xText, std::string_view yText, double& x, double& y);
    // The intersection item: sets IntersectX and IntersectY (-10 and 0 when
    // no point is found).
    void DoIntersect(std::string_view source, std::string_view alias, std::string_view x1, std::string_view y1,
                     std::string_view x2, std::string_view y2);
    // Texts, values, lines and boxes of a report in a simple form on a
    // picture, its coordinates 0 to 100 across and down.
    void ProcessQuickReport(draw::Device& picture, std::string_view name);
    std::int16_t DrawTextXY(draw::Device& picture, const std::string& text, int item);
    static int DrawTextFormat(int align);
    // One item drawn again on the current graph, outlined when style is 1.
    void HighLightItem(int item, std::int16_t style);
    // Whether a report run has started since the program started (it decides
    // how coordinates are read).
    bool ReportRunStarted() const;
    int IFLevel() const;
    bool CopyCommentAfterRun() const;
    // The deepest include; a deeper one is an error of its item.
    static constexpr int kMaxIncludeDepth = 16;
    // The name of a run's level file in the program folder.
    static std::string LevelFileName(std::string_view report);

    // --- Runs over seasons and sites ------------------------------------------
    // All sites drawn over each other; the first of them drawn.
    bool Overlaid = false;
    bool OverlaidDoneFirst = false;
    // The canvas codes: 0 screen, 1 printer, 3 preview, 4 web; only the
    // printer adds steps of its own.
    std::int16_t Destination = 0;
    std::string Report;
    float HorizontalTiles = 1;
    float VerticalTiles = 1;
    // Kept; no step reads it.
    bool PrintMargins = false;
    bool GlobalScale() const { return globalScale_; }
    void SetGlobalScale(int value) { globalScale_ = value != 0; }
    bool Quit() const { return quit_; }
    bool Tiling() const { return tiling_; }
    int CurrentPassX() const { return passX_; }
    int CurrentPassY() const { return passY_; }
    int TotalPassX() const { return totalX_; }
    int TotalPassY() const { return totalY_; }

    bool SetBigLoop(std::int16_t whichSeasons, std::int16_t whichSites, long id);
    // The graphs' scale modes from GlobalScale, and the first tile pass.
    void Initialise();
    bool ReportOpen();
    // The report once for the current site.
    bool PrintGraph();
    // The whole run: every site (or all overlaid) and tile pass.
    void PrintGraphs();
    void ReportEnd();
    void LoopEnd();
    void MoveFirst();
    bool MoveNext();
    bool MovePrevious();
    bool MoveLast();
    void DetailLoop();
    bool ZDetailEnd();
    void ReportLoopButtonEnable(std::vector<bool>& enabled);
    // The run's status text; nothing shows it.
    void Status(std::string_view) {}

private:
    bool LoadGraphReportFile(const std::string& path);
    void LoadGPTFiles(const std::string& mainPath);
    std::int16_t AddGraphReportName(std::string_view name, int fileIndex);
    int AddNewFile(const std::string& path);
    // A file problem shown once a run, traced always.
    void ReportFileProblem(const std::string& path, const std::string& text);
    const GraphReportItem& Current() const;
    // The current item, its report's file marked changed.
    GraphReportItem& Edited();
    void MarkFileOfReport(int number);
    int PositionOfNumber(int number) const;

    bool FindReportNumber(std::string_view name, std::int16_t& number, bool tell);
    ReportRunState& Run();
    // The canvas of the run; outside a run the current site's, taken once.
    CCanvas* RunCanvas();
    bool ProcessItemSteps(int item);
    void ApplyItemPen(GraphReportItem& item);
    std::string ItemText(const GraphReportItem& item, double& value);
    bool IncludeReport(const std::string& source);
    void PlaceGraph(const GraphReportItem& item, CVQGraph& graph);
    void SetReportOptions(const GraphReportItem& item, int position);
    void DrawTextItem(GraphReportItem& item, const std::string& text, double value, double x1, double y1, double x2,
                      double y2, const std::string& tip);
    void DrawPictureItem(GraphReportItem& item, double x1, double y1, double x2, double y2);
    void GraphScaleItem(const GraphReportItem& item);
    CLinear& Lines();

    void SetToFirstTile();
    bool TileAgain(int step);
    void PrintGraphsSeparate();
    void PrintOverlaid();

    ReportRunHolder run_;
    bool globalScale_ = false;
    bool quit_ = false;
    bool tiling_ = false;
    int passX_ = 1, passY_ = 1, totalX_ = 1, totalY_ = 1;
    bool loaded_ = false;
    bool dirty_ = false;
    int currentReport_ = 0;
    int currentItem_ = 0;
    std::set<std::string> shownFileProblems_;
};

CGraphReports& GReports();

// The object's error routine: "CGraphReports:" + the operation's text.
bool GraphReportsErrorReport(std::string_view procedure);

}  // namespace terva
