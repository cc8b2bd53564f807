#pragma once
// The schedule window's logic: the current season's sites (all, one farm's
// or one group's) as rows in the columns of a screen layout, drawn on seven
// panes with three scroll bars. The window's widgets stand behind
// IScheduleView, so everything here runs without Qt.
//
// It redraws by flags: a change sets what must be done again (list the
// sites, read the layout, lay the panes out, draw every row) and the next
// drawing does it.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "draw/canvas/scale.h"
#include "draw/device.h"
#include "platform/db/connection.h"
#include "readings/gains/gains.h"
#include "schedule/schedule_canvas.h"
#include "schedule/schedule_date_window.h"
#include "schedule/schedule_options.h"
#include "schedule/schedule_panes.h"
#include "schedule/schedule_records.h"

namespace terva {

class CPredict;
class CSites;
class IListControl;
class IScrollBar;
class IScheduleCommands;

// One data-entry box: box 0 a line, box 1 wraps and covers the row.
struct ScheduleEntryBox {
    // The record pane it lies in (2 fixed columns, 3 the others).
    int Pane = 3;
    std::int32_t Left = -500;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 19;
    std::string Text;
    draw::Rgb BackColour = 0xFFFFFF;
};

// The state of the current mouse press.
struct DragState {
    std::int32_t Object = 0;
    std::int16_t Doing = 0;
    std::int32_t MarkerType = 0;
    std::int16_t MarkerWidth = 1;
    std::int16_t MarkerStyle = 0;
    std::int32_t MarkerColour = 0;
    bool MarkerShown = false;
    std::int32_t MaxX = 2000, MinX = 0, MaxY = 2000, MinY = 0;
    std::int16_t OffsetX = 0, OffsetY = 0;
    std::int32_t StartX = 0, StartY = 0;
    std::int32_t RawX = 0, RawY = 0;
    std::int32_t DragX = 0, DragY = 0;
};

// Mouse buttons of the pane events.
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;

// Scroll bars of the window.
enum ScheduleBar : int { kBarSites = 0, kBarSubTotals = 1, kBarHorizontal = 2 };

// Sizes of the window's fixed parts, pixels.
struct ScheduleFrame {
    std::int32_t innerWidth = 0;
    std::int32_t innerHeight = 0;
    std::int32_t topStripHeight = 0;
    std::int32_t bottomStripHeight = 0;
    std::int32_t vBarWidth = 0;
    std::int32_t hBarHeight = 0;
};

class IScheduleView {
public:
    virtual ~IScheduleView() = default;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual IListControl& SeasonCombo() = 0;
    virtual IListControl& FarmCombo() = 0;
    virtual void SetStatus(const std::string& text) = 0;
    // The status line drawn at once, inside a long drawing that lets no
    // event through.
    virtual void ShowProgress(const std::string& text) { SetStatus(text); }
    // The buttons that start work, and the two combos.
    virtual void EnableControls(bool enabled) = 0;
    virtual bool Visible() const = 0;
    virtual bool Minimised() const = 0;
    virtual void HideWindow() = 0;
    virtual ScheduleFrame Frame() const = 0;
    virtual void PlaceViewport(const PaneBox& box) = 0;
    // Panes 0 to 6: their devices, places in the viewport and visibility.
    virtual draw::Device& Pane(int pane) = 0;
    virtual void PlacePane(int pane, const PaneBox& box) = 0;
    virtual void ShowPane(int pane, bool visible) = 0;
    virtual IScrollBar& Bar(int bar) = 0;
    virtual void PlaceBar(int bar, const PaneBox& box, bool visible) = 0;
    virtual std::int32_t BarValue(int bar) const = 0;
    // Setting a value moves the panes (the bar's change event).
    virtual void SetBarValue(int bar, std::int32_t value) = 0;
    virtual std::int32_t BarMaximum(int bar) const = 0;
    virtual bool BarEnabled(int bar) const = 0;
    // Another child window in front ("Frm_Readings", "frm_Graphs", "frm_Sites2").
    virtual void ShowWindow(const std::string& name) = 0;
    virtual void ShowOptions() = 0;
    virtual void SetHourglass(bool on) = 0;
    // The two entry boxes over pane 3: the view shows what the logic keeps
    // (place, text, colour); focus gives the box the keyboard.
    virtual void ShowEntryBox(int /*box*/, const ScheduleEntryBox& /*state*/, bool /*focus*/) {}
    // A pane's pointer (platform codes: 0 default, 3 I-beam, 7 north-south,
    // 9 west-east) and tooltip.
    virtual void SetPanePointer(int /*pane*/, std::int16_t /*pointer*/) {}
    virtual void SetPaneToolTip(int /*pane*/, const std::string& /*text*/) {}
    // The part of a rows' pane (2, 3) its picture keeps, pixels from the
    // pane's top: drawing elsewhere is lost, and the part both the old and
    // the new band hold keeps its drawing.
    virtual void SetPaneBand(int /*pane*/, std::int32_t /*top*/, std::int32_t /*height*/) {}
};

// Modal windows the schedule shows; the activation after one closes does
// not synchronise.
enum BackFromForm : std::int16_t {
    kBackNone = 0,
    kBackInternet = 1,
    kBackForecast = 2,
    kBackLayoutEditor = 3,
    kBackComments = 4,
    kBackSiteDelivery = 5,
    kBackOutput = 6,
};

class ScheduleWindowLogic {
public:
    ScheduleWindowLogic(IScheduleView& view, ScheduleOptionsLogic& options);
    ~ScheduleWindowLogic();
    ScheduleWindowLogic(const ScheduleWindowLogic&) = delete;
    ScheduleWindowLogic& operator=(const ScheduleWindowLogic&) = delete;

    // --- Lifecycle
    void Load();
    void Activate();
    // Saves the cell being typed; false when its value could not be saved.
    bool ControlsSave();
    // Saves what the controls hold and asks about changed layouts: false on
    // Cancel or a value refused (the window stays).
    bool OkToClose();
    bool QueryUnload();
    void Unload();
    bool FormLoaded() const { return fb_Loaded && view_.Visible(); }
    static int WindowType() { return 2; }
    // 0 close, 1 readings, 2 graphs, 3 refresh, 4 preview, 5 print,
    // 6 options, 7 sites.
    void DoCommand(int index);
    void Resize();
    void ArrangeControls();
    void ArrangeAndScroll();
    void Status(const std::string& text);
    // Set just before a modal child window shows.
    void SetBackFromOtherForm(std::int16_t code) { fi_BackFromOtherForm = code; }
    std::int16_t BackFromOtherForm() const { return fi_BackFromOtherForm; }

    // --- Season and farm
    void LoadFarmNames();
    void LetWhereID(std::int16_t whereType, std::int32_t id);
    void SetSeasonID(std::int32_t id);
    void SetFarmID(std::int32_t id);
    void ConfigureForSeason();
    void ConfigureForFarm();
    bool ConfigureAll();
    void ReadSitesAgain();
    void Cmb_Season_Click();
    void cmb_Farm_Click();

    // --- Records
    bool RefreshData();
    void SortSites();
    const std::vector<ScheduleRecord>& Records() const { return Records_; }
    std::int32_t RecordCount() const { return fi_RecordCount; }
    const ScheduleRecord& Record(std::int32_t r) const { return Records_.at(static_cast<std::size_t>(r)); }

    // --- Drawing
    void DrawListBox();
    void RefreshAll();
    void MyRefresh(int which);
    void LoadDisplayOptions();
    void VScrollDoValue();
    void HScrollDoValue();
    // The bar that the mouse wheel over a pane turns.
    int WheelBar(int pane, bool horizontal) const;
    void SetOptionStyle(int kind);
    // The pen and name of the irrigation line of a drip or another site.
    void SetIrrigationLineStyle(bool drip);
    ScheduleCanvas& Canvas() { return canvas_; }

    // --- Navigation
    bool Synchronise(const std::string& caller);
    int ConfigureNavigation();
    // The rows were read for the current season and its file.
    bool RecordsOfCurrentSeason();
    bool SetCurrentRecord(std::int32_t record);
    void SynchroniseCurrentRecord();
    void ConfigureSiteOptions();
    std::int32_t CurrentRecord() const { return fi_CurrentRecord; }

    // --- Layout and panes
    bool LoadFromSPT(int which);
    bool ConfigureListBox();
    void ConfigureScrollBars();
    void RepositionScroll(std::int32_t record);
    const std::vector<LayoutColumn>& Columns() const { return Columns_; }
    std::int32_t ColumnCount() const { return fi_ColumnCount; }
    const std::string& LoadedLayoutName() const { return fs_LoadedLayoutName; }
    void DefaultFromToDates();
    // The extra line being edited on the diagram: 0 Upper, 1 Lower,
    // 2 SiteGDWU, 3 Schedule DWU, 4 CropFactor; -1 none.
    void mnu_EditExtra_Click(int index);
    int EditExtraIndex() const;
    void ClearEditExtra();

    // --- Heights the layout keeps, centimetres
    std::int32_t RowHeightPixels();
    std::int32_t RatesHeightPixels();
    void SetRowHeight(std::int32_t pixels);
    void SetRatesHeight(std::int32_t pixels);

    // --- Diagram conversions
    void SetScheduleColumnInterval();
    bool IsPeriodStart(double date) const { return terva::IsPeriodStart(fi_Interval, date); }
    float DateToX(double date) const { return static_cast<float>(DateScale.AnswerX(date)); }
    double XToDate(float x) const { return DateScale.OriginalX(x); }
    float RateToY(double rate) const { return static_cast<float>(RatesScale.AnswerY(rate)); }
    float PixelsToCmX(int pane, float pixels);
    std::int32_t CmToPixelsPaneX(int pane, float cm);
    bool ShowUnits() const { return options_.Show(kShowUnits); }
    bool IsShown(int kind) const;
    bool ShowLine(int kind);
    bool ShowLabel(int kind) const { return kind >= 0 && kind <= 12 && options_.ShowLabel(kind); }
    static int ExtraOfLine(int kind);

    // --- Rows, cells and the diagram (any destination: panes, page, picture)
    std::vector<ScheduleRecord>& MutableRecords() { return Records_; }
    std::vector<LayoutColumn>& MutableColumns() { return Columns_; }
    void ScreenColumnHeaders();
    void ScreenRecord(std::int32_t record);
    // A whole drawing predicts every row (the totals need them) but draws
    // only the rows the rows' panes can show; the others are drawn when they
    // come into view. RecordsInView: the first and last of those rows at the
    // bar's place (every row while the window has no size).
    std::pair<std::int32_t, std::int32_t> RecordsInView();
    void DrawRecordsInView();
    // Drawn on the rows' panes since the last whole drawing, and still held
    // by their pictures, which keep only the rows in view.
    bool RecordDrawn(std::int32_t record) const {
        return record >= 1 && static_cast<std::size_t>(record) < recordDrawn_.size() &&
               recordDrawn_[static_cast<std::size_t>(record)] != 0;
    }
    bool ScheduleControlInitialise();
    void InitialiseRecord(std::int32_t record);
    void PlaceRecord(ScheduleRecord& rec, std::int32_t record);
    void PredictRecord(ScheduleRecord& rec, CSites& sites);
    void ReadRecordFigures(ScheduleRecord& rec, CSites& sites);
    void DoGainStuff(std::int32_t record);
    std::string CellText(std::int32_t record, std::int32_t column);
    void DrawCell(std::int32_t record, std::int32_t column);
    static std::string TextToHTML(std::string_view text);
    draw::Rgb RecordBackColour(std::int32_t record) const;
    void OutputCheckBox(std::int32_t record, std::int32_t column);
    std::int32_t DrawCheckBox(std::int32_t x, std::int32_t y, std::int16_t state);
    void SetCellCheckBox(std::int32_t record, int box, std::int16_t state);
    std::int16_t GetCellCheckBox(std::int32_t record, int box) const;
    void ToggleCellCheckBox(std::int32_t record, int box);
    void OutputCellCheckBox(std::int32_t record, int box);
    void PlotIrrigationType(std::int32_t record, std::int32_t column);
    // Mode 0 in a cell; 1 the previous reading and 2 the current state on
    // the diagram. Answers the state: 0 between, 1 above Full, 2 below Refill.
    int PlotGauge(int mode, std::int32_t record, std::int32_t column);
    void PlotSchedule(std::int32_t record, std::int32_t column);
    void PlotLegend();
    void PlotScheduleDates(int where);
    void PPPlotGrid(std::int32_t y1, std::int32_t y2);
    static bool IsWeekend(double date);
    void PlotTotals();
    void PlotScheduleTotals(std::int16_t gainType);
    void PlotScheduleRates();
    bool RatesStrip(bool web, std::int32_t& top, std::int32_t& bottom);
    void PlotRatesScale(std::int32_t top, std::int32_t bottom, double limit, bool web);
    void PlotRatesLimitAndFrame(std::int32_t top, std::int32_t bottom, double limit, bool page);
    void OutputTotalsDragLines();
    void PrintHorizontalLine(float y);
    std::int32_t WhichColumn(int pane, float x) const;
    bool ExtraValueToY(std::int32_t record, int kind, double value, std::int32_t& y);
    static std::string FormatExtraValue(int kind, double value, bool withUnits);
    std::int32_t AmountToY(std::int32_t record, double amount) const;
    CGains& Gains() { return gains_; }
    // Predictions run since the window was made (each row's first drawing
    // runs two).
    std::int64_t PredictionRuns() const { return predictionRuns_; }
    // How long a drawing of every row goes before its status line tells
    // how far it is, and then how often.
    void SetProgressEvery(std::chrono::milliseconds every) { progressEvery_ = every; }
    // The rows' predictions are made again at their next drawing: what they
    // read outside the season file (options, forecasts) may have changed.
    void ForgetPredictions() { ++predictionGeneration_; }

    // --- Data entry in the cells
    void PositionDataEntry(std::int32_t record, std::int32_t column);
    void ConfigureDataEntry(std::int32_t record, std::int32_t column);
    void ConfigureDataEntryAndSelectText(std::int32_t record, std::int32_t column);
    // The box's text changed, typed or set by the program.
    void Txt_DataEntry_Change(int box, const std::string& text);
    void Txt_DataEntry_LostFocus(int box);
    // True when there was nothing to save or it was saved.
    bool SaveDataEntry();
    void HideDataEntry();
    void ScreenShowCurrentRecordAndSubTotals();
    void SetDatabaseName(const std::string& file);
    // Keys in the panes and the window change nothing.
    void KeyDown(int /*index*/, int /*key*/, int /*shift*/) {}
    const ScheduleEntryBox& EntryBox(int box) const { return entryBoxes_.at(static_cast<std::size_t>(box)); }
    std::int32_t fi_EntryRecord = 0;
    std::int16_t fi_EntryColumn = 0;
    std::int16_t fi_EntryBox = 0;
    bool fb_EntryChanged = false;
    bool fb_ConfiguringEntry = false;
    std::int32_t fi_MouseRecord = 0;

    // --- Mouse editing; coordinates are pixels of the pane
    void MouseDown(int canvas, int button, int shift, float x, float y);
    void MouseMove(int canvas, int button, int shift, float x, float y);
    void MouseUp(int canvas, int button, int shift, float x, float y);
    void MoveDragPosition(float x, float y);
    void PlotDragMarker(bool show);
    void ResetDragState();
    DragState Drag;

    // --- Menus, output and the commands that open other windows
    void SetCommands(IScheduleCommands* commands) { commands_ = commands; }
    IScheduleCommands* Commands() const { return commands_; }
    void DoOutput(int destination);
    void EditRainfalls();
    void EditSPTFile(int layoutKind, std::int32_t column);
    void EditRecommendations();
    // One menu array's click; the menus are ScheduleMenu values.
    void MenuClick(int menu, int index);
    bool MenuChecked(int menu, int index) const;
    void ControlsLoadAgain() { ControlsLoad(); }

    // --- Printed pages. A preview draws on pane 0 as the page picture and
    // keeps every page, so the user can step through them; the printer only
    // says it cannot print yet.
    bool OutputInitialise(int style, int destination);
    void PrintReport(int style, int destination);
    // The footer band is left free: a row that would run into it opens a page.
    bool FitsOnPage(float height) const;
    bool PrintNewPageIfRequired(float height);
    void PrintPageHeader();
    void PrintPageFooter();
    void PrintColumnHeaders(int style);
    void PrintRecord(std::int32_t record);
    void PrintTotalsRecord(int style, std::int32_t index);
    void PrintTotalsFooter(int style);
    // Puts every listed site's irrigations into the period totals, which the
    // set-up of an output has just emptied: the summary styles read them.
    void PrepareSummaryTotals();
    void SizeSummaryCells(int style);
    int SummaryCount(int style) const;
    int SummaryPerPage() const;
    // The summary styles' cells in cm and the periods (or sites) of the page.
    float summaryCell_ = 1, summaryEdge_ = 2;
    int summaryFirst_ = 1, summaryLast_ = 0;
    float PageWidthCm = 0;
    float PageHeightCm = 0;
    float PrintableWidthCm = 0;
    float PrintableHeightCm = 0;
    std::int32_t LineHeightPx = 0;
    std::int32_t LeftMarginPx = 0;
    bool fb_PreviewOutput = false;
    int PreviewPageCount() const { return static_cast<int>(previewPages_.size()); }
    // The page on show, from 1; 0 when no preview is.
    int PreviewPageShown() const { return previewPageShown_; }
    // Puts a kept page back on the page picture; false when there is none.
    bool ShowPreviewPage(int page);

    // --- Web pages: per farm and style a page with pictures of its cells,
    // every file queued in the outbox.
    struct WebFarm {
        std::int32_t ID = 0;
        std::string FarmName;
        std::string Folder;
    };
    // Answers the number of files handed to the outbox.
    int WebReport(int style, const std::string& farmIDs);
    bool FarmsInitialise(const std::string& farmIDs);
    bool FarmsNext();
    void WebPageHeader();
    void WebColumnHeaders(int style);
    void WebRecord(std::int32_t record);
    void WebTotalsRecord(int style, std::int32_t index);
    void WebTotalsFooter(int style);
    void WebPageFooter(int style);
    void WebMenuLink(const std::string& href, const std::string& text, const std::string& alt);
    std::string WebFilePath(int kind);
    std::string WebFilename(int style, int kind);
    bool WebOpenFile(int style);
    // The web root's style sheet, made when missing and queued with the pages.
    bool WebStyleSheet();
    void WebOutput(std::string_view value, std::string_view comment = {});
    void WebElement(std::string_view tag, std::string_view text, std::string_view cssClass = {},
                    std::string_view comment = {});
    bool WebCloseFile(int style);
    std::string WebImageFilename(std::int32_t record, std::int32_t column, int kind, std::string_view extra);
    std::string WebImage(std::int32_t record, std::int32_t column, std::string_view extra,
                         std::string_view comment = {});
    void WebSaveToPNG(std::int32_t record, std::int32_t column, std::string_view extra);
    std::string WebImageAlt(std::int32_t record, std::int32_t column, std::string_view extra);
    std::vector<WebFarm> Farms;
    int FarmCount = 0;
    int FarmCurrent = 0;
    int WebUploadCount = 0;
    // The styles the output run builds: a page's menu links only those.
    std::vector<int> WebRunStyles;
    // Set while a page is open (the page is written whole when it closes).
    bool WebFileOpen() const { return webOpen_; }

    // --- Form state (shared by all the window's procedures)
    bool fb_Loaded = false;
    bool fi_SettingUp = false;
    std::int16_t fi_BackFromOtherForm = kBackNone;
    std::string fs_AllSeasonsFile;
    std::int16_t fi_WhereType = kWhereAll;
    std::int32_t fl_WhereID = 0;
    std::string fs_DatabaseName;
    std::int32_t fl_SeasonID = 0;
    std::int32_t fl_FarmID = 0;
    bool fb_RefreshDataRequired = true;
    bool fb_LayoutReloadRequired = false;
    bool fb_ConfigureRequired = true;
    bool fb_RefreshAllRequired = false;
    bool fb_DateWindowReady = false;
    bool fb_Previewing = false;
    bool fb_StatusShown = false;
    std::string statusText_;
    std::int32_t fi_RecordCount = 0;
    std::int32_t fi_CurrentRecord = 0;
    std::int32_t fi_ColumnCount = 0;
    std::int32_t fi_FixedColumns = 0;
    std::int32_t fi_FixedWidth = 0;
    std::int32_t fi_TotalWidth = 0;
    // The viewport width the diagram was last widened for.
    std::int32_t stretchedFor_ = -1;
    std::int32_t fi_ScheduleColumn = 0;
    std::int32_t fi_ScheduleDateColumn = 0;
    std::int32_t fi_ScheduleAmtColumn = 0;
    std::int16_t fi_ScheduleCanvas = 2;
    std::int16_t fi_PumpRatesCanvas = 4;
    std::int32_t fl_RowHeight = 0;
    std::int32_t fl_RatesHeight = 0;
    float fn_RowHeightCm = 2;
    float fn_RatesHeightCm = 6;
    std::int32_t fi_HalfCm = 0;
    std::int32_t fi_HeaderHeight = 0;
    float fn_BandTopMargin = 0.15F;
    float fn_BandBottomMargin = 0.15F;
    std::int32_t fl_ScheduleLeft = 0;
    std::int32_t fl_ScheduleRight = 0;
    std::int32_t fl_ScheduleWidth = 0;
    double fd_ScheduleStartDate = 0;
    double fd_ScheduleEndDate = 0;
    int fi_FromDate = 0;
    int fi_ToDate = 0;
    int fi_AmountScale = 0;
    int fi_RainScale = 0;
    int fi_IrrigationBlockStyle = 0;
    std::string fs_Interval = "d";
    int fi_Interval = 0;
    std::string fs_IntervalName = "day";
    CScale DateScale;
    CScale RatesScale;
    std::array<float, 13> LayoutSizes{};
    std::array<float, 5> PrinterMargins{};
    std::int32_t fl_HighlightColour = 0;
    std::int32_t fl_LayoutHighlightColour = 0;
    std::int32_t fl_DateHeaderColour = 0;
    std::int32_t fl_RowColour1 = 0;
    std::int32_t fl_RowColour2 = 0;
    std::int32_t fl_NegativeColour = 0;
    std::int32_t fl_TextColour = 0;
    std::int32_t fl_TotalsBackColour = 0;
    std::int32_t fl_RainColour = 0;
    std::int32_t fl_DripColour = 0;
    std::int32_t fl_IrrigationColour = 0;
    std::int32_t fl_ManualIrrigationColour = 0;
    std::array<std::string, 21> LineNames;
    std::int32_t fl_PastDateColour = 0;
    std::int32_t fi_DatesHeight = 0;
    std::int32_t fl_BlockHalfWidth = 4;
    std::int32_t fl_CheckBoxSize = 0;
    std::int32_t fl_CheckBoxHalf = 0;
    // Height of the data-entry box the check boxes follow, pixels.
    std::int32_t fl_EntryBoxHeight = 20;
    double fd_MaxRain = 0;
    double fd_MaxAmountRange = 0;
    double fd_MinAmountRange = 9999;
    double fd_LatestCurrentDate = 0;
    // Top of the daily water-use scale and its base, per cent of the band.
    double fd_DWUHigh = 10;
    double fd_DWUPosition = 0;
    std::int32_t fl_MarkerY = -99;
    std::array<std::int32_t, kPaneCount> PaneBackColours{};
    std::int32_t fl_ExtraMarkerX = -99;
    std::string fs_LocalDataRoot;
    std::array<bool, 2> fb_FileDateSuffix{};
    bool fb_ConfirmDragging = false;

private:
    bool FormErrorReport(std::string_view procedure);
    void FormTrace(std::string_view text, int lineType);
    void ControlsLoad();
    void ControlsEnable(bool busy);
    void OutputFixedColumnDragLine(int pane);
    void StretchDiagram(ColumnExtent extent);
    void ScheduleColumns();
    void SetCaption();
    PaneBox PaneRect(int pane) const { return paneBoxes_.at(static_cast<std::size_t>(pane)); }
    void SetPane(int pane, const PaneBox& box);
    void ReportMissingLayout(const std::string& name);

    IScheduleView& view_;
    ScheduleOptionsLogic& options_;
    ScheduleCanvas canvas_;
    std::vector<ScheduleRecord> Records_;
    std::vector<LayoutColumn> Columns_;
    std::string fs_LoadedLayoutName;
    // The season the rows were read for; -1 none.
    long recordsSeason_ = -1;
    void DropRecords();
    // The layout that could not be found, reported once until another is
    // asked for.
    std::string missingLayout_;
    std::array<PaneBox, kPaneCount> paneBoxes_{};
    // The rows the rows' panes' pictures hold; PlaceRowsBand moves them onto
    // the rows in view, and rows it leaves are no longer drawn.
    std::int32_t bandFirst_ = 1, bandLast_ = 0;
    void PlaceRowsBand(std::int32_t first, std::int32_t last);
    PaneBox viewport_;
    std::int32_t splitter_ = 0;
    std::array<bool, 5> editExtra_{};
    CGains gains_;
    std::int64_t predictionRuns_ = 0;
    // A row's prediction is kept while the season file (and the files it
    // links) stays as it was when the prediction was made; the count moves
    // on when the file changed, or when ForgetPredictions is called.
    std::int64_t predictionGeneration_ = 0;
    std::optional<db::Connection::Stamp> predictionStamp_;
    bool drawingPass_ = false;
    std::chrono::milliseconds progressEvery_{100};
    std::vector<char> recordDrawn_;  // index 0 unused
    // A row's prediction and scales without drawing it.
    void PrepareRecord(std::int32_t record);
    // A row out of view whose prediction is current adds what it added to
    // the totals before, without its site; false when it must be prepared.
    bool AddKeptTotals(std::int32_t record);
    std::optional<db::Connection::Stamp> SeasonFileStamp();
    // False (and the count moved on) when the file changed since the stamp.
    bool PredictionInputsKept();
    // The file as it stands now is what the kept predictions were made on.
    void KeepPredictionInputs() { predictionStamp_ = SeasonFileStamp(); }
    // A status already shown for the date window, not repeated per redraw.
    std::string dateWindowNote_;
    void PlotScheduleGains(std::int32_t record);
    // The screen's drag handle of a row's first drip block, drawn after the
    // row's labels so that no label's patch hides it.
    struct DragHandle {
        std::int32_t x1 = 0, x2 = 0, y = 0;
        int gain = 0;
    };
    std::vector<DragHandle> dragHandles_;
    void PlotDragHandles();
    void PlotSeasonEnd(std::int32_t record, const GainCell& cell, CPredict& p, int gain);
    void PlotGainSteps(const ScheduleRecord& record, CPredict& p, int gain, bool units);
    void PlotExtraLines(std::int32_t record);
    void PlotCriticalDates(std::int32_t record);
    void PlotCurrentState(std::int32_t record);
    void PlotLimitLines(std::int32_t record);
    void PlotTodayLine(std::int32_t record);
    // Where the legend's box stands from its origin: the box, its padding,
    // the text height, the shown kinds and the heading.
    struct LegendPlace {
        std::int32_t pad = 0, h = 0, left = 0, top = 0, right = 0, bottom = 0;
        int count = 0;
        std::string title, heading;
    };
    LegendPlace PlaceLegend(std::int32_t x0, std::int32_t top, bool web);
    // The irrigation entries of a page's or a web picture's key: one for
    // each irrigation mode among the listed sites (drip first), whichever
    // site is current.
    std::vector<bool> ListedIrrigationModes() const;
    // The height the totals block takes on a page, its key included.
    float PaperTotalsHeight();
    // How far under the totals' opening rule a page's totals band starts (cm).
    float PaperTotalsRuleClearance() const;
    void DrawColumnHeader(std::int32_t column);
    bool settingCurrent_ = false;
    std::array<ScheduleEntryBox, 2> entryBoxes_{};
    IScheduleCommands* commands_ = nullptr;
    // Ticked items of the menus that tick one item (see TickSlot); -1 none.
    // The daily water use starts at 10 mm/day on the base line.
    std::array<int, 5> menuTicks_{2, 2, -1, -1, -1};
    bool showRZ1Line_ = true, showRZ1Label_ = false;
    void ShowEntry(int box, bool focus);
    // Output helpers.
    void PositionOutputColumns(draw::Device& surface, std::int32_t left);
    void KeepPreviewPage();
    const WebFarm* CurrentFarm() const;
    void SelectFarm();
    std::vector<draw::Pixels> previewPages_;
    int previewPageShown_ = 0;
    // Set while an output run previews several styles: their pages go together.
    bool keepPreviewPages_ = false;
    std::string webPage_;
    bool webOpen_ = false;
    // An output run of several styles reads the same farms for each: what
    // is wrong with them is told at the first style only, and a run whose
    // farms or web folder fail stops there instead of failing again.
    bool webRunOfStyles_ = false;
    bool webFarmsTold_ = false;
    bool webSetUpFailed_ = false;
};

// The schedule window that is loaded; null when none is.
ScheduleWindowLogic*& LoadedScheduleWindow();

}  // namespace terva
