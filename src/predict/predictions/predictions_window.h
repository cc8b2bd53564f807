#pragma once
// The predictions window without its widgets: the current site's scheduling
// parameters, latest state, season gains and schedule in the window's
// controls, saving what the user changed, the window's own settings and the
// enabling of its controls, and the one refresh that recomputes the site's
// readings and predictions after every change.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "predict/predictions/prediction_chart.h"
#include "predict/predictions/predictions_source.h"
#include "runtime/controls/formatted_text_box.h"

namespace terva {

class IListControl;
class IMenuArray;
class IOptionGroup;
class ITextControl;

// Every element of a control array, or every button of an option group.
inline constexpr int kAllElements = -2;

// The window's controls by the names and indexes they carry (index -1 for
// a control outside an array). A name the window lacks throws VbError.
class IPredictionsView {
public:
    virtual ~IPredictionsView() = default;
    // Text boxes, labels and the text of combos.
    virtual ITextControl& Text(std::string_view name, int index = -1) = 0;
    virtual IListControl& List(std::string_view name, int index = -1) = 0;
    virtual IOptionGroup& Options(std::string_view name) = 0;
    virtual bool Checked(std::string_view name, int index = -1) = 0;
    virtual void SetChecked(std::string_view name, int index, bool on) = 0;
    // An option group's name addresses its buttons by index.
    virtual void SetEnabled(std::string_view name, int index, bool on) = 0;
    virtual void SetVisible(std::string_view name, int index, bool on) = 0;
    virtual bool IsVisible(std::string_view name, int index) = 0;
    virtual void SetToolTip(std::string_view name, int index, std::string_view text) = 0;
    virtual void SetTitle(std::string_view text) = 0;
    // The drip-height slider.
    virtual int SliderValue() = 0;
    virtual int SliderMin() = 0;
    virtual int SliderMax() = 0;
    virtual void SetSliderRange(int min, int max) = 0;
    virtual void SetSliderValue(int value) = 0;
    virtual void SetSliderTop(int top) = 0;
    virtual int SliderHeight() = 0;
    // The chart picture's inner height in pixels.
    virtual int ChartHeight() = 0;
    // Moves the connector lines of the "Schedule with..." frame to a source.
    virtual void PointDWULines(int source) = 0;
    virtual void Hide() = 0;
};

class PredictionsLogic {
public:
    PredictionsLogic(IPredictionsView& view, IPredictionsTree& tree,
                     IPredictionsSource& source = ProgramPredictionsSource(),
                     IPredictionChartData& chartData = ProgramPredictionChartData());
    ~PredictionsLogic();
    PredictionsLogic(const PredictionsLogic&) = delete;
    PredictionsLogic& operator=(const PredictionsLogic&) = delete;

    // --- The window's life
    void Load();
    void Activate();
    // Saves the site and the settings before the window goes.
    void Unload();

    // --- Operations
    void RefreshAll();
    void SaveAndRefresh();
    bool DoAllCalculations();
    void DoCommand(int index);
    void CalculateFormula(int which);
    void ConfigureUseDWULines();
    void AddNextIrrigationDate();
    void PlotPedict();
    void ShowDeliveryValues();
    void CalculateVolume();
    void FormatDripperBoxes();

    // Editing on the chart: pixels in, buttons 1 left and 2 right.
    std::string HoverInfoText(double date, double amount);
    void Pic_Predict_MouseDown(int button, long x, long y);
    void Pic_Predict_MouseMove(long x, long y);
    void Pic_Predict_MouseUp(int button, long x, long y);
    // The chart is drawn to the picture's size: a new size draws it again.
    void Pic_Predict_Resize();
    // The smallest time period a "Resizing" drag sets.
    static constexpr int kShortestPeriod = 2;

    // Buttons that reach other files and windows.
    void cmd_OutputExtras_Click();
    void cmd_file_Click(int index);
    void cmd_edit_Click(int index);
    // Puts a season file's name into a formula combo: 0, 1 the DWU formulas,
    // 2, 3 the limits, 4, 5 the probe DWU's low and high.
    void cmd_GetSeasonFile_Click(int index);
    void EditForecast();
    void Cmd_GoToStyle_Click(int style);
    void Txt_TimePeriod_LostFocus();
    // A double click gives the schedule date or amount back to the calculation.
    void Txt_PredictDate_DblClick();
    void Txt_Deliver_DblClick();
    void Cmb_DWUFormula_LostFocus(int index);
    void ShowSiteGDWU();
    void SSTab1_Click(int tab);

    // Site parameters into the controls, and back.
    void SitesToControls();
    void LoadScheduleControls();
    bool EstimatedDWUChanged();
    void SetDateFormats();
    void SaveSiteData();

    // The window's settings and the enabling of its controls.
    void ControlsLoad();
    void ControlsSave();
    void ControlsEnable();
    static std::string GetPredictionSetting(std::string_view key, std::string_view defaultValue);
    static void SavePredictionSetting(std::string_view key, std::string_view text);

    // Changed markers.
    void SetSiteDirty();
    void ClearSiteDirty();
    void SetReadingsDirty();
    void ClearReadingsDirty();

    // Services every procedure uses.
    void ShowStatus(std::string_view text);

    // --- Events
    // Chk_ChopToFull, chk_ShadeLimits, Chk_UseForecastRain, Chk_UseKSoil;
    // Opt_CorrectForLimits, Opt_CorrectPDWU, Opt_CropType, Opt_ShowUntill;
    // Cmb_KeyRow, Cmb_KSoilFile, Cmb_RDIFactor clicks.
    void SiteParameter_Click();
    void Cmb_KSoilFile_Change();
    void Cmb_DWUFormula_Change(int index);
    void Chk_UseNow_Click();
    void Chk_OutputNegativeAsZero_Click();
    void Opt_AvailableMode_Click(int index);
    // Opt_AllowEdit, Opt_IrrigationUnitsCopy.
    void Refresh_Click();
    void Opt_IrrigationUnits_Click(int index);
    void Opt_IrrigationMode_Click(int index);
    void Opt_IrrigationModeCopy_Click(int index);
    void Opt_ScheduleWith_Click();
    void Cmb_LocationID_Click();
    void Cmb_DWULimit_Click(int index);
    void Cmb_DWULimit_LostFocus(int index);
    void Chk_Option_Click(int index);
    void Slider_Drip_Scroll();
    void txt_Formula_LostFocus();
    void cmd_Calculate_Click(int index);
    void cmd_Expand_Click(int index);
    void TV_Sites_Expand(int node);
    void TV_Sites_NodeClick();
    // The boxes the user types site values into.
    void SiteText_Change();
    void Txt_DWU_Change();
    void Txt_PredictDate_Change();
    void Txt_Deliver_Change();
    // A site value box left: saves and refreshes when the site changed.
    void SiteText_LostFocus();
    void txt_DateFormat_Change();
    void m_View_Click(IMenuArray& menu);
    void mnu_View_Click(IMenuArray& menu, int index);

    // --- State
    bool IsLoading = false;
    bool SkipNextActivate = false;
    bool GlobalFormulaChanged = false;
    bool SiteDirty = false;
    bool ReadingsDirty = false;
    bool ScheduleDateChanged = false;
    bool ScheduleAmountChanged = false;
    // Whether the program runs in its development environment.
    std::function<bool()> isIDE;
    // Opens a help topic.
    std::function<void(std::string_view topic)> help;
    // The style editor on a style, and the text editor on a file.
    std::function<void(int style)> openStyle;
    std::function<void(std::string_view file)> shellEdit;

    // The chart's drag state, the object pressed and the feedback shape.
    enum : std::int16_t { JustCruising = 0, Resizing = 1, ChangeDate = 2, ChangeDripAmount = 6 };
    std::int16_t Doing = JustCruising;
    int CurrentObject = 0;
    std::string SavedValue;
    long AnchorX = 0;
    long FeedbackX1 = 0, FeedbackX2 = 0, FeedbackY1 = 0, FeedbackY2 = 0;
    bool FeedbackShown = false;
    // What the chart shows under the mouse while no drag is under way.
    std::string ChartTip;
    int ChartPointer = 1;

    PredictionChart& Chart() { return chart_; }
    CFTextBox& Box(std::string_view name, int index = -1);
    // A box's value as a number, a date's day number included.
    double BoxNumber(std::string_view name, int index = -1);
    // The slider's design range, which holds every loaded height.
    static constexpr int kSliderMin = 10;
    static constexpr int kSliderMax = 100;

private:
    // Sets IsLoading for a procedure's run and always clears it at its end,
    // also when a step was given up: a flag left set would silence every
    // handler of the window.
    class LoadingScope {
    public:
        explicit LoadingScope(PredictionsLogic& logic) : logic_(logic) { logic_.IsLoading = true; }
        ~LoadingScope() { logic_.IsLoading = false; }
        LoadingScope(const LoadingScope&) = delete;
        LoadingScope& operator=(const LoadingScope&) = delete;

    private:
        PredictionsLogic& logic_;
    };
    void CreateBoxes();
    void FillCombos();
    void FillSiteTables(FieldPairs& pairs, std::initializer_list<int> slots);
    void TakeOverDripDefaults();
    bool DripDaysValid(double& days);
    void ShowGains();
    void ShowForecastET();
    void ApplyDefaults();
    int Chosen(std::string_view group);
    void Choose(std::string_view group, int index);
    std::string Caption(int id, std::string_view builtIn) const;
    void MarkBox(std::string_view name, int index, bool marked);
    void DrawFeedback();
    // The time period of a "Resizing" drag released at a pixel.
    int PeriodAt(long x) const;

    // An edit waiting for a site the controls no longer show is dropped.
    void DropEditOfAnotherSite();
    // False while another window's run holds the current site, or once
    // another window made a site current other than the one shown.
    bool MayWriteSite();

    IPredictionsView& view_;
    IPredictionsTree& tree_;
    IPredictionsSource& source_;
    PredictionChart chart_;
    std::map<std::string, std::unique_ptr<CFTextBox>, std::less<>> boxes_;
    bool treeClickBusy_ = false;
    // The last save found the edit unfit to write (drip days that are no
    // number) or its record was not written.
    bool saveRefused_ = false;
    // The site the controls were filled from, which their edits belong to.
    std::string shownSite_;
    std::string shownName_;
};

}  // namespace terva

namespace terva {

// The format tag of each value box of the window ("c~DT" a date, a unit
// code, "" plain text), which the window gives its controls.
struct PredictionsBoxTag {
    const char* name;
    int index;
    const char* tag;
};
const std::vector<PredictionsBoxTag>& PredictionsBoxTags();

// The number a box's text starts with ("1.2 m" and "1,2 m" both give 1.2;
// 0 when it starts with none): either mark is the decimal one, so what the
// boxes show in one language reads the same in another.
double LeadingNumberOf(std::string_view text);

}  // namespace terva
