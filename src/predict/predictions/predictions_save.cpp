// The site parameters the user changed in the predictions window, written
// back to the site and its latest reading.
#include "base/kernel/message_box.h"
#include "base/text/line_parsing.h"
#include "base/text/typed_number.h"
#include "base/vb/vb_number.h"
#include "predict/predictions/predictions_window.h"
#include "readings/update_settings.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/controls/text_controls.h"
#include "runtime/language/language.h"
#include "runtime/system/run_hold.h"
#include <tuple>

namespace terva {

namespace {

constexpr std::int32_t kDirtyColour = 192;
// The window's face colour (button face).
constexpr std::int32_t kFaceColour = 0xF0F0F0;
constexpr std::int32_t kDripDaysText = 34255;
constexpr std::int32_t kDripDaysRefusedText = 34256;
constexpr std::int32_t kSavingEdwuText = 34257;
constexpr std::int32_t kSavingSiteText = 34258;

// An empty value is stored as Null.
Variant TextValue(const std::string& text) { return text.empty() ? Variant::Null() : Variant(text); }
Variant BoxValue(CFTextBox& box) {
    const Variant value = box.Value();
    if (value.IsEmpty() || value.IsNull() || (value.IsText() && value.TextValue().empty())) return Variant::Null();
    return value;
}

}  // namespace

void PredictionsLogic::SetSiteDirty() {
    if (IsLoading) return;
    SiteDirty = true;
    PredictionsStep("SetSiteDirty", [&] { view_.Text("lbl_SiteDirty").SetBackColor(kDirtyColour); });
}

void PredictionsLogic::ClearSiteDirty() {
    SiteDirty = false;
    PredictionsStep("ClearSiteDirty", [&] { view_.Text("lbl_SiteDirty").SetBackColor(kFaceColour); });
}

void PredictionsLogic::SetReadingsDirty() {
    if (IsLoading) return;
    ReadingsDirty = true;
    PredictionsStep("SetReadingsDirty", [&] { view_.Text("Lbl_RdgDirty").SetBackColor(kDirtyColour); });
}

void PredictionsLogic::ClearReadingsDirty() {
    ReadingsDirty = false;
    PredictionsStep("ClearReadingsDirty", [&] { view_.Text("Lbl_RdgDirty").SetBackColor(kFaceColour); });
}

bool PredictionsLogic::MayWriteSite() {
    if (RunHold::Busy()) return false;
    // The controls hold the figures of the site they name, which must not
    // land on another one.
    if (!shownSite_.empty() && source_.SiteKey() != shownSite_) {
        PredictionsTrace("FPredictions:the current site is not the one shown, so nothing is written");
        return false;
    }
    return true;
}

// The drip days as a number; a text that is none is refused before
// anything of the site is written, so a save is never half done.
bool PredictionsLogic::DripDaysValid(double& days) {
    const std::string text = view_.Text("Txt_DripDays").Text();
    if (!IsNumericText(text)) {
        MyMsgBox(GetLanguageText(kDripDaysText) + " \"" + text + "\" " + GetLanguageText(kDripDaysRefusedText),
                 vbOKOnly);
        return false;
    }
    days = static_cast<float>(TypedNumberOrZero(text));
    return true;
}

void PredictionsLogic::FillSiteTables(FieldPairs& pairs, std::initializer_list<int> slots) {
    for (int slot : slots) {
        FieldPair& pair = pairs[static_cast<std::size_t>(slot)];
        switch (slot) {
            case 1: pair = {Variant("FACTOR2"), TextValue(view_.Text("Txt_Factor").Text())}; break;
            case 5: pair = {Variant("ESTDWU"), BoxValue(Box("Txt_DWU", 1))}; break;
            case 6: pair = {Variant("UPPER"), TextValue(FormulaFieldText(view_.List("Cmb_Limits", 0).Text()))}; break;
            case 7: pair = {Variant("LOWER"), TextValue(FormulaFieldText(view_.List("Cmb_Limits", 1).Text()))}; break;
            case 8: pair = {Variant("AREA"), BoxValue(Box("txt_Irrigation", 0))}; break;
            case 9: pair = {Variant("WATERTIME"), BoxValue(Box("txt_Irrigation", 1))}; break;
            case 10: pair = {Variant("WATERVOL"), BoxValue(Box("txt_Irrigation", 2))}; break;
            case 11:
                pair = {Variant("SITEGDWU"), TextValue(FormulaFieldText(view_.List("Cmb_DWUFormula", 1).Text()))};
                break;
            case 12: pair = {Variant("ROWSPACE"), BoxValue(Box("txt_Irrigation", 3))}; break;
            case 13: pair = {Variant("EMITSPACE"), BoxValue(Box("txt_Irrigation", 4))}; break;
            case 14: pair = {Variant("EMITRATE"), BoxValue(Box("txt_Irrigation", 5))}; break;
            case 15:
                pair = {Variant("RDIFACTOR"), TextValue(FormulaFieldText(view_.List("Cmb_RDIFactor").Text()))};
                break;
            case 17: pair = {Variant("PLANTSPACE"), BoxValue(Box("txt_Irrigation", 6))}; break;
            case 18: pair = {Variant("WETWIDTH"), BoxValue(Box("txt_Irrigation", 7))}; break;
            case 19: pair = {Variant("KSOILFILE"), TextValue(view_.List("Cmb_KSoilFile").Text())}; break;
            case 21: pair = {Variant("LocationID"), Variant(NumberOrZero(view_.Text("Lbl_LocationID").Text()))}; break;
            case 22: pair = {Variant("POSITION"), BoxValue(Box("txt_Irrigation", 8))}; break;
            default: break;
        }
    }
}

// The site's drip geometry becomes the window's defaults for the next site
// that has none. Each keeps its unit: the spacings are metres there beside
// the site's centimetres, and a bare "1.8" would read as either.
void PredictionsLogic::TakeOverDripDefaults() {
    const std::tuple<int, int, double, const char*> rows[] = {
        {3, 1, 100, " m"}, {4, 2, 100, " m"}, {5, 0, 1, " l/hr"}, {6, 3, 1, " cm"}, {7, 4, 1, " cm"}};
    for (const auto& [box, defaultBox, divisor, unit] : rows) {
        const double value = NumberOrZero(Box("txt_Irrigation", box).Value());
        if (value > 0) view_.Text("txt_Drippers", defaultBox).SetText(Variant(value / divisor).ToText() + unit);
    }
}

void PredictionsLogic::SaveSiteData() {
    // Kept to be saved after another window's run, which holds the site.
    saveRefused_ = false;
    if (!MayWriteSite()) return;
    if (ReadingsDirty) {
        const bool saved = PredictionsStep("SaveSiteData", [&] {
            ShowStatus(GetLanguageText(kSavingEdwuText));
            const long column = source_.RecordCount();
            const int row = source_.EDwuRow();
            // Without readings the last column would be a fixed record.
            if (column >= 1 && row > 0) {
                source_.SetReadingValue(row, column, Box("Txt_DWU", 1).ValueD());
            } else {
                PredictionsTrace("SaveSiteData:no reading to take the estimated DWU");
            }
            ClearReadingsDirty();
            SetSiteDirty();
        });
        if (!saved) return;
    }
    if (SiteDirty) {
        double dripDays = 0;
        if (!DripDaysValid(dripDays)) {
            saveRefused_ = true;
            ShowStatus("");
            return;
        }
        bool written = false;
        const bool saved = PredictionsStep("SaveSiteData", [&] {
            ShowStatus(GetLanguageText(kSavingSiteText));
            FieldPairs pairs(23);
            FillSiteTables(pairs, {1, 5, 6, 7, 12, 17, 13, 18, 14});
            TakeOverDripDefaults();
            FillSiteTables(pairs, {10, 9, 8, 11, 15, 19, 21, 22});
            written = source_.SaveData(pairs, 22);
        });
        // A record not written stays marked for the next save.
        if (!saved || !written) {
            saveRefused_ = true;
            ShowStatus("");
            return;
        }
        const bool rest = PredictionsStep("SaveSiteData", [&] {
            UpdateSettings().SetCorrectForLimits(Option_Value(view_.Options("Opt_CorrectForLimits")));
            UpdateSettings().SetCorrectPDWU(Option_Value(view_.Options("Opt_CorrectPDWU")));
            source_.SetSiteOption(SiteOptLocalPredictOptions, Chosen("Opt_ScheduleLocal"));
            source_.SetDripDays(dripDays);
            source_.SetIrrigationMode(Chosen("Opt_IrrigationMode"));
            source_.SetScheduleWith(Chosen("Opt_ScheduleWith"));
            source_.SetSiteOption(SiteOptKeyWaterUse, Get_Value(view_.List("Cmb_KeyRow", 0)));
            source_.SetSiteOption(SiteOptKeyScheduleAmount, Get_Value(view_.List("Cmb_KeyRow", 1)));
            source_.SetIrrigationDisplayUnits(Chosen("Opt_IrrigationUnits"));
            source_.SetSiteOption(SiteOptUseKSoil, view_.Checked("Chk_UseKSoil") ? 1 : 0);
            source_.SetSiteOption(SiteOptForecastRain, view_.Checked("Chk_UseForecastRain") ? 1 : 0);
            source_.SetSiteOption(SiteOptChopToFull, view_.Checked("Chk_ChopToFull") ? 1 : 0);
            source_.CropTypeSave(Chosen("Opt_CropType"), view_.Checked("chk_ShadeLimits") ? 1 : 0);
            if (ScheduleDateChanged) {
                source_.SetScheduleDate(BoxNumber("Txt_PredictDate", 3));
                ScheduleDateChanged = false;
            }
            if (ScheduleAmountChanged) {
                // The box holds the depth typed; its text is rounded to the
                // places it shows, so 12.5 mm read back from it would be 13.
                source_.SaveScheduleAmount(Box("Txt_Deliver", 3).ValueD());
                ScheduleAmountChanged = false;
            }
            ClearSiteDirty();
        });
        if (!rest) return;
    }
    ShowStatus("");
}

}  // namespace terva
