// The predictions window's own settings (section "Update" of the local
// settings file), the program-wide update settings it shows, and the
// enabling of its controls.
#include <algorithm>
#include <cmath>

#include "base/text/line_parsing.h"
#include "formulas/evaluate.h"
#include "options/system_options.h"
#include "predict/predict_keys.h"
#include "predict/predictions/predictions_ids.h"
#include "predict/predictions/predictions_window.h"
#include "readings/update_settings.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/controls/text_controls.h"
#include "runtime/settings/settings.h"

namespace terva {

namespace {

// Moves the window's settings between its controls and two places, the local settings file and the
// program-wide update settings, and sets which controls can be used. Small tables pair each stored
// key with its control and default, and loading and saving walk the same tables, so an entry added
// there is handled both ways. Loading runs in steps and stops at the first that fails; only after
// the main ones does it clear the marks for unsaved changes. Enabling derives the state of the
// controls from the irrigation mode, the edit permission and the present choices, so it has to run
// again when one of these changes.
constexpr const char* kSection = "Update";

// Index -1 addresses a control that stands alone; 0 and above pick an element of a control array.
struct TextSetting {
    const char* key;
    const char* control;
    int index;
    const char* defaultValue;
};

constexpr TextSetting kDisplayTexts[] = {
    {"DateFormat", "txt_dateFormat", -1, "h:mm  d mmm yyyy"},
    {"TimePeriod", "Txt_TimePeriod", -1, "10"},
    {"IrrigationPeriod", "Txt_IrrigationPeriod", -1, "7"},
};
// Kept apart from the tables because it is a single entry, loaded and saved by its own line.
constexpr TextSetting kFormula = {"Formula0", "txt_Formula", 0, "FULL"};
// The texts keep their units. TakeOverDripDefaults writes to the same boxes, so a site's row
// spacing of 300 cm arrives in box 1 as "3 m", and ControlsSave then stores it under DripSpace1.
constexpr TextSetting kDrippers[] = {
    {"DripRate", "txt_Drippers", 0, "5 l/hr"},  {"DripSpace1", "txt_Drippers", 1, "3.0 m"},
    {"DripSpace2", "txt_Drippers", 2, "1.2 m"}, {"PlantSpace", "txt_Drippers", 3, "120 cm"},
    {"WetWidth", "txt_Drippers", 4, "100 cm"},
};
// Chart boxes ticked when never saved.
constexpr bool kOptionDefaults[] = {true, true, true, true, false, false, true, false, true};
// There are twelve boxes but only nine defaults, which suffices because a default is looked up
// only below kFirstUnread. Raising that limit means adding defaults too, or the lookup would run
// past the array.
constexpr int kOptionCount = 12;
// Kcrop, ET and Ksoil always start unticked.
constexpr int kFirstUnread = 9;

// Gives "Option0" to "Option11". Loading and saving both build the key here, so a changed form
// would lose the ticks already stored.
std::string OptionKey(int i) { return "Option" + std::to_string(i); }

}  // namespace

std::string PredictionsLogic::GetPredictionSetting(std::string_view key, std::string_view defaultValue) {
    return GetLocalSetting(kSection, key, Variant(defaultValue)).ToText();
}

void PredictionsLogic::SavePredictionSetting(std::string_view key, std::string_view text) {
    SaveLocalSetting(kSection, key, Variant(text));
}

// Fills the controls from the stored settings, in an order where the marks for unsaved changes are
// cleared only after the controls are filled.
void PredictionsLogic::ControlsLoad() {
    // Lives until the function returns, so it covers every step below, including an early return.
    LoadingScope loading(*this);
    const auto step = [&](auto&& body) { return PredictionsStep("ControlsLoad", body); };
    CUpdateSettings& update = UpdateSettings();
    if (!step([&] {
            view_.SetChecked("Chk_OutputNegativeAsZero", -1, update.OutputNegativeAsZero() != 0);
            Box("Txt_AmountLimit").SetValue(Variant(update.ScheduleDeliveryLow()));
            view_.SetChecked("Chk_UseNow", -1, update.UseNow() != 0);
            Choose("Opt_AvailableMode", update.AvailableMode());
            // The combo gets the limit as it was entered, and the label beside it the formatted
            // form of the same limit.
            for (int i = 0; i < 2; ++i) {
                view_.List("Cmb_DWULimit", i).SetText(update.ScheduleDWULimitText(i));
                view_.Text("Lbl_DWULimit", i).SetText(update.ScheduleDWULimitFormatted(i, true));
            }
        }))
        return;
    if (!step([&] {
            for (const TextSetting& s : kDisplayTexts) {
                view_.Text(s.control, s.index).SetText(GetPredictionSetting(s.key, s.defaultValue));
            }
            for (int i = 0; i < kOptionCount; ++i) {
                bool ticked = false;
                // Besides leaving the last three boxes unticked, this test keeps the index within
                // the nine defaults.
                if (i < kFirstUnread) {
                    // The default is given as "1" or "0", the same texts ControlsSave writes, so a
                    // stored and a missing value go through one conversion.
                    const std::string stored = GetPredictionSetting(OptionKey(i), kOptionDefaults[i] ? "1" : "0");
                    ticked = IsNonZero(Variant(stored)) != 0;
                }
                view_.SetChecked("Chk_Option", i, ticked);
            }
            view_.Text(kFormula.control, kFormula.index)
                .SetText(GetPredictionSetting(kFormula.key, kFormula.defaultValue));
            for (const TextSetting& s : kDrippers) {
                view_.Text(s.control, s.index).SetText(GetPredictionSetting(s.key, s.defaultValue));
            }
            Choose("Opt_ShowUntill",
                   static_cast<int>(NumberOrZero(GetLocalSetting(keys::PredictionsShowUntill).ToText())));
        }))
        return;
    if (!step([&] {
            // The slider's range holds every position: a stored height is
            // clamped into it rather than refused.
            const double height = NumberOrZero(GetLocalSetting(keys::PredictionsDripHeight).ToText());
            const int min = view_.SliderMin();
            const int max = view_.SliderMax();
            // The slider runs opposite to the height, in thousandths. With a range of 0 to 1000, a
            // height of 0.3 gives 700 and a height of 0 gives 1000, while 1.5 gives -500, which is
            // clamped to 0. Clamping comes before the rounding, so the cast to int stays within
            // the range.
            const double wanted = max + min - 1000 * height;
            view_.SetSliderValue(static_cast<int>(std::lround(std::clamp(wanted, double(min), double(max)))));
        }))
        return;
    if (!step([&] { source_.LoadLocations(view_.List("Cmb_LocationID")); })) return;
    // Filling the controls is not an edit by the user. The two flags below decide whether
    // SaveSiteData writes the schedule's date and amount, so they must start out false.
    ClearSiteDirty();
    ScheduleDateChanged = false;
    ScheduleAmountChanged = false;
    step([&] {
        Choose("Opt_AllowEdit", static_cast<int>(NumberOrZero(GetLocalSetting(keys::PredictionsAllowEdit).ToText())));
    });
}

// Everything is saved in one step, so a failure part way skips what follows but does not take back
// what was already stored.
void PredictionsLogic::ControlsSave() {
    PredictionsStep("ControlsSave", [&] {
        CUpdateSettings& update = UpdateSettings();
        update.SetScheduleDeliveryLow(Box("Txt_AmountLimit").ValueD());
        for (int i = 0; i < 2; ++i) update.SetScheduleDWULimitText(i, view_.List("Cmb_DWULimit", i).Text());
        // A loop of its own, so that the labels are formatted once both limits have been handed
        // over.
        for (int i = 0; i < 2; ++i) view_.Text("Lbl_DWULimit", i).SetText(update.ScheduleDWULimitFormatted(i, true));
        update.SaveUpdateSettings();
        for (const TextSetting& s : kDisplayTexts) SavePredictionSetting(s.key, view_.Text(s.control, s.index).Text());
        SavePredictionSetting(kFormula.key, view_.Text(kFormula.control, kFormula.index).Text());
        // All twelve boxes are written, although loading reads back only the first nine.
        for (int i = 0; i < kOptionCount; ++i) {
            SavePredictionSetting(OptionKey(i), view_.Checked("Chk_Option", i) ? "1" : "0");
        }
        for (const TextSetting& s : kDrippers) SavePredictionSetting(s.key, view_.Text(s.control, s.index).Text());
        SaveLocalSetting(keys::PredictionsShowUntill, Variant(std::to_string(Chosen("Opt_ShowUntill"))));
        // The formula goes to both places that hold it, so that they agree after a save.
        const std::string formula = view_.List("Cmb_DWUFormula", 0).Text();
        VQ().SetGDWUFormula(formula);
        SystemOptions().SetGDWUFormula(formula);
        SaveLocalSetting(keys::PredictionsAllowEdit, Variant(std::to_string(Chosen("Opt_AllowEdit"))));
    });
}

// Works out every state afresh from the present choices and changes no setting. It can therefore
// be repeated at any time.
void PredictionsLogic::ControlsEnable() {
    PredictionsStep("ControlsEnable", [&] {
        const bool drip = Chosen("Opt_IrrigationMode") == 2;
        const int allowEdit = chart_.AllowEdit;
        // Values 1 and 2 both allow editing; any other value locks the controls governed by this
        // flag.
        const bool editable = allowEdit == 1 || allowEdit == 2;
        view_.SetEnabled("Txt_DWU", 1, editable);
        // Label and box 3 take turns: drip shows the date as a label, other modes as a box that
        // can be typed in.
        view_.SetVisible("lbl_PredictDate", 3, drip);
        view_.SetVisible("Txt_PredictDate", 3, !drip);
        view_.SetEnabled("Txt_Deliver", 3, editable);
        view_.SetEnabled("Txt_PredictDate", 3, editable && !drip);
        view_.SetEnabled("Txt_NumDays", -1, editable);

        const bool crop = source_.CropDWU() > 0;
        const bool keyRow = Get_Value(view_.List("Cmb_KeyRow", 0)) >= 1;
        const bool location = Get_Value(view_.List("Cmb_LocationID")) >= 1;
        // Sources 0 to 2 need only the edit permission, while 3, 4 and 5 also need a crop figure
        // above zero, a key row and a location. With editing allowed, no crop figure, a key row
        // chosen and no location, 0, 1, 2 and 4 are enabled.
        for (int i = 0; i <= 5; ++i) {
            bool on = editable;
            if (i == 3) on = on && crop;
            if (i == 4) on = on && keyRow;
            if (i == 5) on = on && location;
            view_.SetEnabled("Opt_ScheduleWith", i, on);
        }
        for (const char* group :
             {"Opt_IrrigationUnits", "Opt_IrrigationUnitsCopy", "Opt_IrrigationMode", "Opt_IrrigationModeCopy",
              "Opt_CropType", "Opt_AvailableMode", "Opt_CorrectForLimits", "Opt_ShowUntill"}) {
            view_.SetEnabled(group, kAllElements, editable);
        }
        for (const char* combo : {"Cmb_Limits", "Cmb_DWUFormula", "Cmb_DWULimit", "Cmb_KeyRow"}) {
            view_.SetEnabled(combo, kAllElements, editable);
        }
        // The buttons that write into those combos follow them.
        view_.SetEnabled("cmd_GetSeasonFile", kAllElements, editable);
        for (const char* control : {"Cmb_RDIFactor", "Cmb_LocationID", "Cmb_KSoilFile", "chk_ShadeLimits",
                                    "Chk_OutputNegativeAsZero", "Chk_ChopToFull", "Chk_UseNow", "Chk_UseForecastRain",
                                    "Chk_UseKSoil", "txt_GDWU", "Txt_AmountLimit", "Txt_Factor"}) {
            view_.SetEnabled(control, -1, editable);
        }
        view_.SetVisible("Cmd_GoToStyle", kAllElements, editable);
        // Area, time and position apply to both modes. Box 2, the volume, is for other modes than
        // drip, and boxes 3 to 7, the spacings, emitter rate and wetted width, are for drip only.
        for (int i : {0, 1, 8}) view_.SetEnabled("txt_Irrigation", i, editable);
        view_.SetEnabled("txt_Irrigation", 2, editable && !drip);
        for (int i = 3; i <= 7; ++i) view_.SetEnabled("txt_Irrigation", i, editable && drip);
        view_.SetVisible("Line_Path", 0, drip);
        view_.SetVisible("Line_Path", 1, drip);
        view_.SetVisible("Line_Path", 2, !drip);
        view_.Text("lbl_WaterTime").SetText(drip ? "Max hours per day:" : "Delivery time:");
        view_.Text("lbl_ToolTip", 1)
            .SetText(drip ? "Delivery rates are calculated from emitter rate, spacing, etc and max hours"
                          : "Delivery rates are calculated from delivered volume and delivery time");
        view_.Text("lbl_ToolTip", 2)
            .SetText(drip ? "Irrigations entered in hours or volumes are converted to equivalent depth of water "
                            "using the Area and Emitter rate"
                          : "Irrigations entered in hours or volume are converted to equivalent depth of water "
                            "using the Area and pumping rate");
        view_.SetVisible("Lbl_DWU", 9, drip);
        // Depends only on a soil file being chosen, not on the edit permission. The box is
        // disabled, not unticked.
        view_.SetEnabled("Chk_Option", 11, !view_.List("Cmb_KSoilFile").Text().empty());
        view_.SetSliderRange(kSliderMin, kSliderMax);
        view_.SetVisible("Slider_Drip", -1, drip && view_.Checked("Chk_Option", 7));
        // The slider sits 10 above the bottom of the chart, and 12 higher when box 1 is ticked. A
        // chart height of 400 and a slider height of 30 give 360, or 348 with the tick.
        int top = view_.ChartHeight() - view_.SliderHeight() - 10;
        if (view_.Checked("Chk_Option", 1)) top -= 12;
        view_.SetSliderTop(top);
        // isIDE may be unset, so it is tested before it is called; unset counts as no.
        view_.SetEnabled("Opt_AllowEdit", 2, isIDE && isIDE());
        view_.SetToolTip("Opt_AllowEdit", 2, "Drag/Drop not yet implemented");
        const bool annual = Chosen("Opt_CropType") == 1;
        view_.Text("lbl_Limit", 1).SetText(annual ? "Stress:" : Caption(ids::kLimitLower, "Lower limit:"));
        view_.Text("lbl_Limit", 2)
            .SetText(annual ? "Stress, and upper limit for cyclic irrigations"
                            : Caption(ids::kLimitUpperLower, "Upper and lower limits for root zone 1"));
    });
}

}  // namespace terva
