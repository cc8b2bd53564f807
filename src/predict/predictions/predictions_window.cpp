/*
 * Runs the predictions window: it prepares the controls, answers their events, has edits saved and
 * the current site recalculated and drawn. An edit sets a marker such as SiteDirty; SaveAndRefresh
 * then saves it and, unless the save was refused, goes on to RefreshAll. RefreshAll reads the
 * readings, calculates, and only then fills the controls and plots, since the chart takes its
 * numbers from the boxes. The edit handlers return while IsLoading is set, so the window's own
 * writes are not taken for the user's. The markers, saveRefused_ and shownSite_ together tie an
 * unsaved edit to the site it was typed for.
 */
#include "predict/predictions/predictions_window.h"

#include <cmath>
#include <optional>

#include "base/dates/date_helpers.h"
#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/paths/file_paths.h"
#include "base/text/line_parsing.h"
#include "base/text/trim_text.h"
#include "base/text/typed_number.h"
#include "base/vb/date_words.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "draw/surface.h"
#include "formulas/evaluate.h"
#include "predict/predictions/predictions_ids.h"
#include "readings/update_settings.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/forms.h"
#include "runtime/controls/list_routines.h"
#include "runtime/controls/progress.h"
#include "runtime/controls/text_controls.h"
#include "runtime/files/file_lists.h"
#include "runtime/language/language.h"
#include "runtime/system/run_hold.h"
#include "runtime/units/units.h"
#include "seasons/site_lists.h"

namespace terva {

namespace {

constexpr std::int32_t kUpdateReadingsText = 34265;
constexpr std::int32_t kDaysText = 34266;
constexpr std::int32_t kUsedForBothText = 34267;
constexpr std::int32_t kStillSavingText = 34268;
constexpr std::int32_t kPerHourText = 34269;

// Joins name and index into one key, such as "Txt_DWU#1", or "txt_GDWU#-1" for a control without
// an index. Names must be written as they stand in PredictionsBoxTags.
std::string BoxKey(std::string_view name, int index) { return std::string(name) + "#" + std::to_string(index); }

// As the user reads numbers, with the user's decimal mark.
std::string ShownNumber(double value) { return Variant(value).ToText(); }

}  // namespace

const std::vector<PredictionsBoxTag>& PredictionsBoxTags() {
    // CreateBoxes makes one value box for each row, so a control can be reached through Box only
    // when it is listed here. The list is built once and stays alive, which makes the returned
    // reference good to keep.
    static const std::vector<PredictionsBoxTag> tags = {
        {"Txt_DWU", 1, "DWU"},
        {"Txt_Deliver", 3, "IRR"},
        {"Txt_PredictDate", 3, "c~DT"},
        {"txt_Irrigation", 0, "AREA"},
        {"txt_Irrigation", 1, "LONGTIME~DT"},
        {"txt_Irrigation", 2, "VOL"},
        {"txt_Irrigation", 3, "DEPTH"},
        {"txt_Irrigation", 4, "DEPTH"},
        {"txt_Irrigation", 5, "EMITRATE"},
        {"txt_Irrigation", 6, "DEPTH"},
        {"txt_Irrigation", 7, "DEPTH"},
        {"txt_Irrigation", 8, ""},
        {"lbl_Current", 0, "c~DT"},
        {"lbl_Current", 1, "AMT"},
        {"lbl_Current", 2, "AMT"},
        {"lbl_Current", 3, "AMT"},
        {"lbl_Current", 4, "AMT"},
        {"lbl_Current", 5, "c~DT"},
        {"lbl_Current", 6, "AMT"},
        {"lbl_Current", 7, "c~DT"},
        {"lbl_Current", 8, "AMT"},
        {"lbl_Current", 9, "c~DT"},
        {"lbl_Current", 15, "AMT"},
        {"txt_GDWU", -1, "DWU"},
        {"lbl_Limits", 0, "AMT"},
        {"lbl_Limits", 1, "AMT"},
        {"Txt_AmountLimit", -1, "AMT"},
    };
    return tags;
}

PredictionsLogic::PredictionsLogic(IPredictionsView& view, IPredictionsTree& tree, IPredictionsSource& source,
                                   IPredictionChartData& chartData)
    : view_(view), tree_(tree), source_(source), chart_(chartData) {
    // The chart reports through the window's message label. The callback holds a pointer to this
    // object, so the chart must not call it once the object is gone.
    chart_.status = [this](std::string_view text) { ShowStatus(text); };
}

PredictionsLogic::~PredictionsLogic() = default;

CFTextBox& PredictionsLogic::Box(std::string_view name, int index) {
    const auto it = boxes_.find(BoxKey(name, index));
    // A missing box is a mistake in the program, not a state to carry on from, so it raises.
    // Callers mostly sit inside a PredictionsStep, where it makes that step fail.
    if (it == boxes_.end()) Raise(91, "No value box " + std::string(name));
    return *it->second;
}

double PredictionsLogic::BoxNumber(std::string_view name, int index) {
    const Variant value = Box(name, index).Value();
    // A date gives its day number, which lets AddNextIrrigationDate add days to it and PlotPedict
    // place it on the time axis. A value that is no number gives 0.
    return value.IsDate() ? value.Number() : NumberOrZero(value);
}

std::string PredictionsLogic::Caption(int id, std::string_view builtIn) const {
    const std::string text = GetLanguageText(id);
    // A text that is empty or starts with "NT" counts as not translated, and the built-in words
    // are used. No real translation may therefore begin with those letters.
    if (text.empty() || text.rfind("NT", 0) == 0) return std::string(builtIn);
    return text;
}

int PredictionsLogic::Chosen(std::string_view group) {
    IOptionGroup& options = view_.Options(group);
    for (int p = 0; p < options.Count(); ++p) {
        // The result is the option's own index, not its position in the group, as the two can
        // differ. With nothing chosen the answer is 0, the same as for a chosen option 0.
        if (options.Value(p)) return options.Index(p);
    }
    return 0;
}

void PredictionsLogic::Choose(std::string_view group, int index) { Set_Option(view_.Options(group), Variant(index)); }

// ----------------------------------------------------------------- life

void PredictionsLogic::Load() {
    CMousePointer pointer;
    pointer.MousePointer(11);
    {
        LoadingScope loading(*this);
        // The boxes come first, because everything that goes through Box depends on them.
        PredictionsStep("Load", [&] { CreateBoxes(); });
        PredictionsStep("Load", [&] { FillCombos(); });
        // The constant is the highest index in use, so one more element is needed for that index
        // itself to be valid.
        chart_.Objects.assign(PredictionChart::kFirstUpperIndex + 1, ChartObject{});
        chart_.ClearObjects();
    }
    ControlsLoad();
    // The markers are cleared last, so nothing done while loading is left standing as an edit to
    // save.
    ClearReadingsDirty();
    ClearSiteDirty();
}

void PredictionsLogic::CreateBoxes() {
    for (const PredictionsBoxTag& t : PredictionsBoxTags()) {
        auto box = std::make_unique<CFTextBox>();
        box->Create(view_.Text(t.name, t.index));
        boxes_[BoxKey(t.name, t.index)] = std::move(box);
    }
}

void PredictionsLogic::FillCombos() {
    LoadComboWithFiles(view_.List("Cmb_KSoilFile"), "", "KS", true, FolderShared);
    const std::string perHour = GetLanguageText(kPerHourText);
    view_.Text("lbl_VolumeRate").SetText(UnitLabel(13) + perHour);
    view_.Text("lbl_AmountRate").SetText(UnitLabel(11) + perHour);
    for (int k = 0; k < 2; ++k) {
        IListControl& keys = view_.List("Cmb_KeyRow", k);
        SetComboWidth(keys, -2);
        keys.Clear();
        // The item data is the number stored in the site's key options: 0 for none and 1 to 16 for
        // the keys. SitesToControls selects by it.
        keys.SetItemData(keys.AddItem("[None]"), 0);
        for (int i = 1; i <= 16; ++i) keys.SetItemData(keys.AddItem("Key" + std::to_string(i)), i);
    }
    // Index 0 is the upper limit and offers FULL, index 1 the lower and offers REFILL.
    // SitesToControls and CalculateFormula rely on the same numbering.
    LoadComboWithFiles(view_.List("Cmb_Limits", 0), "FULL", "rdi;hi?", true, FolderShared);
    LoadComboWithFiles(view_.List("Cmb_Limits", 1), "REFILL", "rdi;lo?", true, FolderShared);
    for (int i = 0; i < 2; ++i) {
        LoadComboWithFiles(view_.List("Cmb_DWUFormula", i), "", "dwu;et;fac", true, FolderShared);
        LoadComboWithFiles(view_.List("Cmb_DWULimit", i), "GDWU,SITEGDWU,PDWU,EDWU", "dwu;et;fac", true, FolderShared);
    }
    LoadComboWithFiles(view_.List("Cmb_RDIFactor"), "", "kc;fac", true, FolderShared);
}

void PredictionsLogic::Activate() {
    // Skips one activation only: the flag is used up here, so the next one refreshes again.
    if (SkipNextActivate) {
        SkipNextActivate = false;
        IsLoading = false;
        return;
    }
    // An edit kept while the window was away (a run held its save) is
    // written to its site before the controls are filled again. One refused
    // waits in its boxes to be put right: tried again it would only be
    // refused again, and the boxes filled from the site would lose it while
    // its markers stayed.
    if ((SiteDirty || ReadingsDirty) && source_.SiteKey() == shownSite_) {
        // SaveSiteData can itself set saveRefused_, hence the second test: it catches a refusal
        // from just now as well as an older one, and both leave the boxes alone.
        if (!saveRefused_) SaveSiteData();
        if (saveRefused_) {
            PredictionsTrace("FPredictions:Activate: the refused edit is kept in its boxes");
            return;
        }
    }
    LoadingScope loading(*this);
    PredictionsStep("Activate", [&] {
        // The seasons are read first, then the tree makes one site current, and only then is that
        // site refreshed. When the sites cannot be read, the window stays as it is.
        if (!source_.RefreshSites()) return;
        tree_.LoadNamesAndSetCurrentSeasonSite();
        RefreshAll();
    });
}

void PredictionsLogic::Unload() {
    SaveSiteData();
    ControlsSave();
}

// ----------------------------------------------------------------- refresh

void PredictionsLogic::RefreshAll() {
    // During another window's run the current site is the run's: no pass
    // starts inside it.
    if (RunHold::Busy()) {
        PredictionsTrace("FPredictions:RefreshAll:a run goes on, so nothing is refreshed");
        // IsLoading is cleared on this way out too; left set, the edit handlers would go on
        // ignoring the user.
        IsLoading = false;
        return;
    }
    CMousePointer pointer;
    pointer.MousePointer(11);
    // The flag stays false when the step fails before setting it, so a failure and an answer of no
    // both end the refresh before the calculation.
    bool readings = false;
    PredictionsStep("RefreshAll", [&] {
        view_.SetTitle(Caption(ids::kForm, "Irrigation Scheduling") + ": " + source_.FullName());
        readings = source_.RefreshReadings();
    });
    if (readings) {
        bool calculated = false;
        PredictionsStep("RefreshAll", [&] {
            // Cached curves and lookups go before the calculation, which would otherwise work with
            // those of the previous state or site.
            source_.ClearReadingsCache();
            calculated = DoAllCalculations();
        });
        if (calculated) {
            // The chart comes after the controls because PlotPedict reads limits, dates and
            // amounts back from the boxes filled here. When the calculation fails, the controls
            // keep their old contents.
            SitesToControls();
            ConfigureUseDWULines();
            ShowDeliveryValues();
            PlotPedict();
            PredictionsStep("RefreshAll", [&] {
                ITextControl& rain = view_.Text("lbl_PredictedRain", 0);
                // The text is set before the forecast is asked and once more after it succeeds, so
                // the value the calculation left stays visible when the forecast fails.
                rain.SetText(VQ().FindTextVariable("ForecastRain_T"));
                const long location = source_.LocationID();
                PredictionsTrace("FPredictions:RefreshAll:Call Forecast.Initialise():Seasons.Sites.LocationID=" +
                                 std::to_string(location) + ":to show forecast rain on tab:ScenarioType_Rain=0");
                // The forecast reads these numbers with a point, whatever
                // the user's decimal mark.
                const std::string start = StrText(source_.FieldD("CRNTDATE"));
                if (source_.ForecastInitialise(location, 0, start, StrText(source_.DripDays()),
                                               "frm_Predictions.RefreshAll()")) {
                    rain.SetToolTipText(source_.ForecastTotal(location, 0, 2));
                    rain.SetText(VQ().FindTextVariable("ForecastRain_T"));
                }
                PredictionsTrace("Forecast.TotalAmountByID(Seasons.Sites.LocationID, ScenarioType_Rain, 1)=" +
                                 source_.ForecastTotal(location, 0, 1) +
                                 ": and %ForecastRain_T%=" + VQ().FindTextVariable("ForecastRain_T"));
            });
        }
        // This also runs after a failed calculation, so the controls are not left in the state of
        // an earlier site or mode.
        ControlsEnable();
    }
    IsLoading = false;
}

void PredictionsLogic::SaveAndRefresh() {
    // The window's own settings go first, so they are kept even when the site's edit is refused
    // and the refresh does not happen.
    ControlsSave();
    SaveSiteData();
    // A refused edit stays in its boxes to be put right: filled again from
    // the site, they would lose it while its markers stayed.
    if (saveRefused_) return;
    RefreshAll();
}

bool PredictionsLogic::DoAllCalculations() {
    bool updated = false;
    PredictionsStep("DoAllCalculations", [&] {
        ShowStatus(GetLanguageText(kUpdateReadingsText));
        // The result is false both when the source says no and when the step fails, so RefreshAll
        // need not tell them apart.
        updated = source_.UpdateReadings();
    });
    return updated;
}

// ----------------------------------------------------------------- commands

void PredictionsLogic::DoCommand(int index) {
    // What they save would go to the site another window's run is on.
    if (index != 4 && index != 5 && RunHold::Busy()) return;
    PredictionsStep("DoCommand:" + std::to_string(index), [&] {
        switch (index) {
            case 0:
                // The window is only hidden. An edit refused here remains in its boxes, and
                // Activate finds it there when the window comes back.
                SaveSiteData();
                ControlsSave();
                view_.Hide();
                break;
            case 1: SaveAndRefresh(); break;
            case 2:
                AddNextIrrigationDate();
                SaveAndRefresh();
                break;
            case 3: {
                std::string caption;
                std::string tip;
                GetLanguageTextAndHelp(ids::kRevert, caption, tip);
                if (tip.empty() || tip.rfind("NT", 0) == 0) tip = "Revert to calculation of schedule amount and date";
                if (MyMsgBox(tip + " ?", vbYesNo) != vbYes) break;
                // Puts back together the three things LoadScheduleControls marks: both by-hand
                // options are cleared and the DWU box gets the RDWU figure. SaveAndRefresh then
                // works out the schedule anew.
                source_.SetSiteOption(SiteOptScheduleDateManual, 0);
                source_.SetSiteOption(SiteOptScheduleAmountManual, 0);
                Box("Txt_DWU", 1).SetValue(Variant(source_.RDWU()));
                SaveAndRefresh();
                break;
            }
            case 4: ShowDeliveryValues(); break;
            case 5:
                if (help) help("predictions");
                break;
            case 6: CalculateVolume(); break;
            default: break;
        }
    });
}

// Works out one formula on request: 0 and 1 take the upper and lower limit, any other number the
// formula typed by the user. Only 10, sent when the typed formula loses the focus, answers in the
// label; the rest answer in a message.
void PredictionsLogic::CalculateFormula(int which) {
    PredictionsStep("CalculateFormula()", [&] {
        source_.ClearReadingsCache();
        CEvaluate& vq = VQ();
        // This day holds for the limits; a typed formula replaces it below with the date from its
        // own box.
        vq.SetCurrentDate(source_.FieldD("CRNTDATE"));
        std::string formula;
        if (which == 0 || which == 1) {
            formula = FormulaFieldText(view_.List("Cmb_Limits", which).Text());
        } else {
            formula = view_.Text("txt_Formula", 0).Text();
            // A date that does not read is told and nothing is worked out: at
            // day 0 the value shown would be that of 30 Dec 1899.
            const std::string date = view_.Text("txt_Formula", 1).Text();
            const std::optional<double> when =
                TrimView(date).empty() ? std::optional<double>(0.0) : ReadDateTimeInAnyLanguage(date);
            // The test is whether a date was read at all, not whether it is zero: the 0.0 given
            // for an empty box passes, unreadable text does not.
            if (!when) {
                ShowAndTrace("Date+Time Error with: " + date, true, false);
                view_.Text("Lbl_Value").SetText("");
                return;
            }
            vq.SetCurrentDate(*when);
        }
        // A formula that does not compile is told in the value label, not
        // in a box.
        std::string error;
        if (!vq.CompileExpression(formula, error)) {
            view_.Text("Lbl_Value").SetText(error);
            return;
        }
        const double value = vq.Evaluate(formula);
        // Compiling finds errors of form, but a formula can still fail while it is worked out. The
        // number is therefore shown only when the error code is 0.
        if (vq.ErrorCode() != 0) {
            view_.Text("Lbl_Value").SetText(vq.ErrorDescription());
            return;
        }
        if (which == 10) {
            view_.Text("Lbl_Value").SetText(ShownNumber(value));
        } else {
            MyMsgBox(formula + " = " + ShownNumber(value), vbOKOnly);
        }
    });
}

void PredictionsLogic::ConfigureUseDWULines() {
    PredictionsStep("ConfigureUseDWULines", [&] { view_.PointDWULines(Chosen("Opt_ScheduleWith")); });
}

void PredictionsLogic::AddNextIrrigationDate() {
    CFTextBox& last = Box("lbl_Current", 5);
    const double period = TypedNumberOrZero(view_.Text("Txt_IrrigationPeriod").Text());
    // Dates are day numbers, so a last irrigation on 10 June and a period of 7 propose 17 June. A
    // period that does not read counts as 0 and proposes the last date itself.
    const double proposed = BoxNumber("lbl_Current", 5) + period;
    const std::string question = Caption(ids::kNextDateQuestion, "Set the schedule date to the next irrigation date?") +
                                 "\n\n" + Caption(ids::kNextDateRule, "Last irrigation date ") + "(" + last.Format() +
                                 ") +" + ShownNumber(period) + " " + GetLanguageText(kDaysText) + " = " +
                                 Format(Variant::Date(proposed), view_.Text("txt_dateFormat").Text());
    if (MyMsgBox(question, vbOKCancel) != vbOK) return;
    // Box and source get the same date, so the SaveAndRefresh that follows in DoCommand starts
    // from two that agree.
    Box("Txt_PredictDate", 3).SetValue(Variant::Date(proposed));
    source_.SetScheduleDate(proposed);
}

// Collects everything the chart needs from the controls into one ChartView, so the chart itself
// never reads the window.
void PredictionsLogic::PlotPedict() {
    ChartView v;
    const bool read = PredictionsStep("PlotPedict", [&] {
        v.units = view_.Checked("Chk_Option", 2);
        v.showUntil = Chosen("Opt_ShowUntill");
        chart_.AllowEdit = static_cast<std::int16_t>(Chosen("Opt_AllowEdit"));
        v.continuous = Chosen("Opt_IrrigationMode") == 2;
        v.upper = BoxNumber("lbl_Limits", 0);
        v.lower = BoxNumber("lbl_Limits", 1);
        v.currentDate = BoxNumber("lbl_Current", 0);
        v.currentRZ1 = BoxNumber("lbl_Current", 1);
        v.full = BoxNumber("lbl_Current", 2);
        v.refill = BoxNumber("lbl_Current", 3);
        v.annual = Chosen("Opt_CropType") == 1;
        ITextControl& period = view_.Text("Txt_TimePeriod");
        // A period under 2, or an empty box, is replaced by 7 in the box itself, so the user sees
        // the span that is drawn.
        if (TypedNumberOrZero(period.Text()) < 2) period.SetText("7");
        v.period = TypedNumberOrZero(period.Text());
        v.sliderMin = view_.SliderMin();
        v.sliderMax = view_.SliderMax();
        v.sliderValue = view_.SliderValue();
        v.currentText = view_.Text("lbl_Current", 1).Text();
        v.currentDateText = view_.Text("lbl_Current", 0).Text();
        v.today = Now();
        v.available = [this](double amount) { return source_.Available(amount); };
    });
    // A step that failed halfway leaves the view partly filled, and such a view is not drawn.
    if (read && chart_.Picture() != nullptr) chart_.PlotPedict(v);
    // Any dragging state is reset whether or not the chart was drawn.
    Doing = JustCruising;
    FeedbackShown = false;
}

void PredictionsLogic::ShowStatus(std::string_view text) {
    PredictionsStep("ShowStatus", [&] { SetLabelStatus(view_.Text("lbl_message", 0), text); });
}

// ----------------------------------------------------------------- handlers

void PredictionsLogic::SiteParameter_Click() {
    if (IsLoading) return;
    // A click is a finished choice, so it is saved and recalculated at once. Typed text only sets
    // the marker and waits for SiteText_LostFocus.
    SetSiteDirty();
    SaveAndRefresh();
}

void PredictionsLogic::Cmb_KSoilFile_Change() {
    if (IsLoading) return;
    SetSiteDirty();
}

void PredictionsLogic::Cmb_DWUFormula_Change(int index) {
    if (IsLoading) return;
    if (index == 0) {
        // This formula belongs to no single site, so it has its own marker and leaves the site's
        // alone.
        GlobalFormulaChanged = true;
    } else {
        SetSiteDirty();
    }
}

void PredictionsLogic::Chk_UseNow_Click() {
    if (IsLoading) return;
    // The value goes straight into the program's settings, not the site's record, so no site
    // marker is set; the refresh is still needed for the figures to follow.
    UpdateSettings().SetUseNow(view_.Checked("Chk_UseNow") ? 1 : 0);
    SaveAndRefresh();
}

void PredictionsLogic::Chk_OutputNegativeAsZero_Click() {
    if (IsLoading) return;
    UpdateSettings().SetOutputNegativeAsZero(view_.Checked("Chk_OutputNegativeAsZero") ? 1 : 0);
    SaveAndRefresh();
}

void PredictionsLogic::Opt_AvailableMode_Click(int index) {
    if (IsLoading) return;
    UpdateSettings().SetAvailableMode(static_cast<std::int16_t>(index));
    SaveAndRefresh();
}

void PredictionsLogic::Refresh_Click() {
    if (IsLoading) return;
    SaveAndRefresh();
}

void PredictionsLogic::Opt_IrrigationUnits_Click(int index) {
    // The units are written to the site directly, not through a marker and a later save, so
    // permission is asked before anything changes.
    if (IsLoading || !MayWriteSite()) return;
    source_.SetIrrigationDisplayUnits(index);
    SaveAndRefresh();
}

void PredictionsLogic::Opt_IrrigationMode_Click(int index) {
    if (IsLoading) return;
    {
        // Both groups show the same mode. The scope keeps the other group's handler from taking
        // this as a click, which would save a second time and mirror back.
        LoadingScope mirror(*this);
        Choose("Opt_IrrigationModeCopy", index);
    }
    SetSiteDirty();
    SaveAndRefresh();
}

void PredictionsLogic::Opt_IrrigationModeCopy_Click(int index) {
    if (IsLoading) return;
    {
        LoadingScope mirror(*this);
        Choose("Opt_IrrigationMode", index);
    }
    SetSiteDirty();
    SaveAndRefresh();
}

void PredictionsLogic::Opt_ScheduleWith_Click() {
    if (IsLoading) return;
    // The lines are moved before the save, so the window shows the new choice even if the save is
    // refused.
    ConfigureUseDWULines();
    SetSiteDirty();
    SaveAndRefresh();
}

void PredictionsLogic::Cmb_LocationID_Click() {
    if (IsLoading || !MayWriteSite()) return;
    const bool chosen = PredictionsStep("Location_Click", [&] {
        SetSiteDirty();
        const long location = Get_Value(view_.List("Cmb_LocationID"));
        view_.Text("Lbl_LocationID").SetText(std::to_string(location));
        view_.SetToolTip("Cmb_LocationID", -1,
                         "LocationID=" + std::to_string(location) + " " + GetLanguageText(kUsedForBothText));
        source_.SaveSitesRegion(0, location);
    });
    // When the step failed, the new location may not have been stored, so nothing is recalculated
    // from it.
    if (chosen) SaveAndRefresh();
}

void PredictionsLogic::Cmb_DWULimit_Click(int) { SaveAndRefresh(); }

void PredictionsLogic::Cmb_DWULimit_LostFocus(int index) {
    PredictionsStep("Cmb_DWULimit_LostFocus", [&] {
        view_.Text("Lbl_DWULimit", index).SetText(UpdateSettings().ScheduleDWULimitFormatted(index, true));
    });
    SaveAndRefresh();
}

void PredictionsLogic::Chk_Option_Click(int) {
    if (IsLoading) return;
    // These options change only what is displayed, so the chart is redrawn without saving or
    // calculating.
    ControlsEnable();
    PlotPedict();
}

void PredictionsLogic::Pic_Predict_Resize() {
    // ControlsEnable places the drip slider from the chart's height.
    Chk_Option_Click(-1);
}

void PredictionsLogic::Slider_Drip_Scroll() {
    // The slider's value runs against the height, so it is turned round within its range: with
    // limits 0 and 1000, a value of 300 is a height of 700, shown as 0.7.
    const int height = view_.SliderMin() + view_.SliderMax() - view_.SliderValue();
    view_.SetToolTip("Slider_Drip", -1, ShownNumber(height * 0.001));
    PlotPedict();
}

void PredictionsLogic::txt_Formula_LostFocus() { CalculateFormula(10); }

void PredictionsLogic::cmd_Calculate_Click(int index) { CalculateFormula(index); }

void PredictionsLogic::cmd_Expand_Click(int index) {
    PredictionsStep("cmd_Expand", [&] { tree_.ExpandLevel(index); });
}

void PredictionsLogic::TV_Sites_Expand(int node) {
    PredictionsStep("TV_Sites_Expand", [&] { tree_.Expand(node); });
}

void PredictionsLogic::TV_Sites_NodeClick() {
    // While another window's run goes on, the current site is the one that run works on, so a
    // click must not change it.
    if (IsLoading || RunHold::Busy()) return;
    // Saving can take a while or ask something, and a second click may arrive meanwhile. It is
    // told so and dropped, as a change of site inside a save would mix two sites.
    if (treeClickBusy_) {
        ShowStatus(GetLanguageText(kStillSavingText));
        return;
    }
    treeClickBusy_ = true;
    // The destructor frees the flag on every way out, also when something throws. It lives to the
    // end of the method, so clicks are held off during the refresh too.
    struct Release {
        bool& busy;
        ~Release() { busy = false; }
    } release{treeClickBusy_};
    // The edit is saved while its own site is still current. One that is refused here is dropped
    // with a message by DropEditOfAnotherSite once the new site is loaded.
    SaveSiteData();
    bool changed = false;
    PredictionsStep("TV_Sites_NodeClick", [&] {
        // The tree put back on the site at a Cancel is the window's own move,
        // not another pick.
        LoadingScope own(*this);
        changed = tree_.ChangeSite();
    });
    // After a Cancel or a failure the site is unchanged, and there is nothing new to show.
    if (changed) RefreshAll();
}

void PredictionsLogic::SiteText_Change() {
    if (IsLoading) return;
    SetSiteDirty();
}

void PredictionsLogic::Txt_DWU_Change() {
    if (IsLoading) return;
    // Both markers are set because the typed figure concerns the readings as well as the site.
    SetReadingsDirty();
    SetSiteDirty();
}

void PredictionsLogic::Txt_PredictDate_Change() {
    if (IsLoading) return;
    // The extra marker tells a date typed by the user from one the calculation put there;
    // SiteDirty alone would not show which field changed.
    ScheduleDateChanged = true;
    SetSiteDirty();
}

void PredictionsLogic::Txt_Deliver_Change() {
    if (IsLoading) return;
    ScheduleAmountChanged = true;
    SetSiteDirty();
}

void PredictionsLogic::SiteText_LostFocus() {
    // Leaving a box without having changed anything costs no save and no recalculation.
    if (IsLoading || !(SiteDirty || ReadingsDirty)) return;
    SaveAndRefresh();
}

void PredictionsLogic::txt_DateFormat_Change() {
    if (IsLoading) return;
    SetDateFormats();
}

void PredictionsLogic::m_View_Click(IMenuArray& menu) {
    PredictionsStep("m_View_Click", [&] {
        // The menu takes its ticks from the check boxes each time, so the boxes hold the state and
        // the menu only mirrors it. Items 0 to 5 are the options; item 7 tells whether the boxes
        // are visible, judged by the first.
        for (int i = 0; i <= 5; ++i) menu.SetChecked(i, view_.Checked("Chk_Option", i));
        menu.SetChecked(7, view_.IsVisible("Chk_Option", 0));
    });
}

void PredictionsLogic::mnu_View_Click(IMenuArray& menu, int index) {
    PredictionsStep("mnu_View_Click", [&] {
        if (index == 7) {
            // Turns round the tick m_View_Click gave item 7, so that handler must have run on this
            // menu first. The options need no such order, since they are toggled from the boxes
            // themselves.
            view_.SetVisible("Chk_Option", kAllElements, !menu.Checked(7));
        } else if (index >= 0 && index <= 5) {
            view_.SetChecked("Chk_Option", index, !view_.Checked("Chk_Option", index));
        }
    });
}

}  // namespace terva
