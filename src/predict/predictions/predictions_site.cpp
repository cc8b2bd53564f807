// The site's parameters, latest state, season gains and schedule in the
// predictions window's controls.
#include <cmath>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/text/line_parsing.h"
#include "base/text/typed_number.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "formulas/evaluate.h"
#include "options/graph_options.h"
#include "predict/predictions/predictions_window.h"
#include "readings/update/update_engine.h"
#include "readings/update_settings.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/controls/text_controls.h"
#include "runtime/language/language.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

// All three colour channels are full, so this is white whichever order of red and blue the control
// expects.
constexpr std::int32_t kWhite = 0xFFFFFF;
constexpr const char* kUserChanged = "user has changed";
constexpr std::int32_t kLoadSiteText = 34259;
constexpr std::int32_t kBothRainAndEtText = 34260;
constexpr std::int32_t kChangesTypedForText = 34261;
constexpr std::int32_t kNotSavedText = 34262;
constexpr std::int32_t kCurrentSiteNowText = 34263;
constexpr std::int32_t kLocationTipText = 34264;

// The text format stays empty, so the code alone picks how the number is shown. Here 10 goes with
// the Lbl_DWU figures, 11 with the amounts in ShowGains and 13 with their volumes.
std::string Coded(double value, std::int16_t code) { return MyFormatN(Variant(value), "", code, true); }

}  // namespace

// The pattern typed in txt_dateFormat is handed to the five date boxes, and lbl_DateFormat then
// shows the present moment in it as a sample. It runs at the start of each load and again whenever
// the pattern is edited.
void PredictionsLogic::SetDateFormats() {
    LoadingScope loading(*this);
    PredictionsStep("SetDateFormats", [&] {
        const std::string format = view_.Text("txt_dateFormat").Text();
        // These four are the lbl_Current boxes that hold dates. The same indices carry "c~DT" in
        // PredictionsBoxTags and are filled as dates in SitesToControls, so a new date box has to
        // be added in all three places.
        for (int i : {0, 5, 7, 9}) Box("lbl_Current", i).SetFormat(format, true);
        Box("Txt_PredictDate", 3).SetFormat(format, true);
        view_.Text("lbl_DateFormat").SetText(Format(Variant::Date(NowValue()), format));
    });
}

// Fills the window from the source in a fixed order, because later steps read or overwrite what
// earlier ones wrote. RefreshAll calls it only after the calculation has succeeded, and PlotPedict
// afterwards reads its numbers back from these boxes.
void PredictionsLogic::SitesToControls() {
    SetDateFormats();
    LoadingScope loading(*this);
    const auto step = [&](auto&& body) { return PredictionsStep("SiteToControls", body); };
    // Each step gives up the rest of the load when it fails.
    if (!step([&] { DropEditOfAnotherSite(); })) return;
    // The key-row lists are filled this early because the options step further down selects the
    // saved key in them.
    if (!step([&] {
            ShowStatus(GetLanguageText(kLoadSiteText));
            for (int k = 0; k < 2; ++k) source_.LoadKeydataCombo(view_.List("Cmb_KeyRow", k));
        }))
        return;
    if (!step([&] {
            // Index 1 holds the site's own formula and index 0 the one kept by the evaluator for
            // all sites. Filling index 0 is no edit, so its changed marker is cleared after the
            // text is set.
            view_.List("Cmb_DWUFormula", 1).SetText(ShownFormulaFieldText(source_.FieldS("SITEGDWU")));
            Box("txt_GDWU").SetValue(Variant(VQ().GDWU()));
            view_.List("Cmb_DWUFormula", 0).SetText(VQ().GDWUFormula());
            GlobalFormulaChanged = false;
        }))
        return;
    if (!step([&] {
            // Each pair joins a lbl_Current index to the field it shows. An index used here also
            // needs a row in PredictionsBoxTags: Box raises for one it does not know, and that
            // would end the load at this step.
            const std::pair<int, const char*> state[] = {
                {0, "CRNTDATE"}, {1, "CRNTAMT"}, {2, "FULL"},     {3, "REFILL"},  {15, "PWP"},     {4, "LIRRAMT"},
                {5, "LIRRDATE"}, {6, "LPRBAMT"}, {7, "LPRBDATE"}, {8, "PREVAMT"}, {9, "PREVDATE"},
            };
            for (const auto& [index, field] : state) {
                const double value = source_.FieldD(field);
                // Date boxes take date values, so their format shows them.
                const bool date = index == 0 || index == 5 || index == 7 || index == 9;
                Box("lbl_Current", index).SetValue(date ? Variant::Date(value) : Variant(value));
            }
        }))
        return;
    if (!step([&] {
            const std::pair<const char*, const char*> limits[] = {{"UPPER", "UPPERAMT"}, {"LOWER", "LOWERAMT"}};
            for (int i = 0; i < 2; ++i) {
                const std::string formula = source_.FieldS(limits[i].first);
                view_.List("Cmb_Limits", i).SetText(ShownFormulaFieldText(formula));
                // An empty formula counts as 0 and is not sent to the evaluator. The tooltip gives
                // the formula as worked out now, while lbl_Limits shows the amount stored in the
                // record, which is the one PlotPedict draws.
                const double value = formula.empty() ? 0 : VQ().Evaluate(formula);
                view_.SetToolTip("Cmb_Limits", i, Variant(value).ToText());
                Box("lbl_Limits", i).SetValue(Variant(static_cast<double>(source_.FieldN(limits[i].second))));
            }
        }))
        return;
    if (!step([&] { view_.Text("Txt_Factor").SetText(source_.Factor2T()); })) return;
    if (!step([&] {
            // The position in this list is the txt_Irrigation index, so the order must not change:
            // ApplyDefaults addresses RowSpace as 3 and EmitRate as 5.
            const char* geometry[] = {"AREA",     "WATERTIME",  "WATERVOL", "RowSpace", "EmitSpace",
                                      "EmitRate", "PlantSpace", "WetWidth", "Position"};
            for (int i = 0; i <= 8; ++i) {
                // The last entry is read as text, not as a number; its row in PredictionsBoxTags
                // has an empty tag.
                if (i == 8) {
                    Box("txt_Irrigation", i).SetValue(Variant(source_.FieldS(geometry[i])));
                } else {
                    Box("txt_Irrigation", i).SetValue(Variant(source_.FieldD(geometry[i])));
                }
            }
        }))
        return;
    // This has to follow the geometry step, since it decides by which boxes hold zero.
    if (!step([&] { ApplyDefaults(); })) return;
    if (!step([&] {
            PredictionFigures figures;
            source_.ReadPredictions(figures);
            // Index 1 is a box the user can type in, the others are labels. What is written here
            // to label 2 is replaced by the next step, and label 3, the date box and the amount
            // box by LoadScheduleControls, so the order of the steps decides which figures stay.
            for (int n = 0; n < 4; ++n) {
                if (n == 1) {
                    Box("Txt_DWU", 1).SetValue(Variant(figures.dwu[1]));
                } else {
                    view_.Text("Lbl_DWU", n).SetText(Coded(figures.dwu[n], 10));
                }
            }
            Box("Txt_PredictDate", 3).SetValue(Variant::Date(figures.nextDate));
            Box("Txt_Deliver", 3).SetValue(Variant(figures.nextDeliver));
            view_.Text("lbl_Effective", 3).SetText(Coded(figures.nextEffective, 26));
        }))
        return;
    if (!step([&] {
            const std::string historical = Coded(source_.RDWU(), 10);
            view_.Text("Lbl_DWU", 2).SetText(historical);
            view_.Text("Lbl_DWU", 8).SetText(historical);
            view_.Text("Lbl_DWU", 4).SetText(Coded(source_.CropDWU(), 10));
            view_.Text("Lbl_DWU", 5).SetText(Coded(source_.KeyRowDWU(), 10));
        }))
        return;
    // A site without a location is no failure: ShowForecastET returns early, the step counts as
    // done and the load goes on.
    if (!step([&] { ShowForecastET(); })) return;
    if (!step([&] { ShowGains(); })) return;
    if (!step([&] {
            view_.List("Cmb_KSoilFile").SetText(source_.FieldS("KSOILFILE"));
            view_.Text("Lbl_SeasonEnd").SetText(Format(Variant::Date(source_.SeasonEnd()), "d mmm yyyy"));
        }))
        return;
    if (!step([&] {
            Choose("Opt_ScheduleLocal", source_.SiteOption(SiteOptLocalPredictOptions));
            view_.Text("Txt_DripDays").SetText(Variant(source_.DripDays()).ToText());
            // Both option groups show the one irrigation mode, so they are set from the same
            // value. Their click handlers keep them alike afterwards.
            const int mode = source_.IrrigationMode();
            Choose("Opt_IrrigationMode", mode);
            Choose("Opt_IrrigationModeCopy", mode);
            Choose("Opt_CorrectForLimits", UpdateSettings().CorrectForLimits());
            Choose("Opt_ScheduleWith", source_.ScheduleWith());
            Choose("Opt_CorrectPDWU", UpdateSettings().CorrectPDWU());
            SetValue(view_.List("Cmb_KeyRow", 0), Variant(source_.SiteOption(SiteOptKeyWaterUse)));
            SetValue(view_.List("Cmb_KeyRow", 1), Variant(source_.SiteOption(SiteOptKeyScheduleAmount)));
            Choose("Opt_IrrigationUnits", source_.IrrigationDisplayUnits());
            Choose("Opt_CropType", source_.CropType(0));
            view_.SetChecked("chk_ShadeLimits", -1, source_.CropType(1) != 0);
            view_.SetChecked("Chk_ChopToFull", -1, source_.SiteOption(SiteOptChopToFull) != 0);
            view_.SetChecked("Chk_UseKSoil", -1, source_.SiteOption(SiteOptUseKSoil) != 0);
            view_.SetChecked("Chk_UseForecastRain", -1, source_.SiteOption(SiteOptForecastRain) != 0);
        }))
        return;
    if (!step([&] {
            // Zero, an empty box or text that reads as no number is shown as 7. Only the box is
            // filled; ShowForecastET has already used the value from the source.
            if (TypedNumberOrZero(view_.Text("Txt_DripDays").Text()) == 0) view_.Text("Txt_DripDays").SetText("7");
        }))
        return;
    if (!step([&] {
            const std::string rdi = source_.FieldS("RDIFACTOR");
            view_.List("Cmb_RDIFactor").SetText(ShownFormulaFieldText(rdi));
            // The evaluator's date is set before the formula is worked out, as a factor may depend
            // on the day. Without a formula the label shows a factor of 0.
            VQ().SetCurrentDate(source_.FieldD("CRNTDATE"));
            const double factor = rdi.empty() ? 0 : VQ().Evaluate(rdi);
            view_.Text("lbl_RDIFactor").SetText(Format(Variant(factor), "0.00"));
        }))
        return;
    if (!step([&] {
            const std::string current = FormatDateOrInvalid(Variant::Date(source_.FieldD("CRNTDATE")), true);
            PredictionsTrace("SiteToControls:CurrentDate=" + current);
            // This gives the formula tester its starting day: CalculateFormula reads the date for
            // a typed formula from this box.
            view_.Text("txt_Formula", 1).SetText(FormatDateOrInvalid(Variant::Date(source_.FieldD("CRNTDATE")), false));
        }))
        return;
    // It comes after the predictions step because it puts the stored schedule over the figures
    // written there. It runs as a step of its own, so its outcome does not hold back the location
    // step below.
    LoadScheduleControls();
    step([&] {
        const long location = source_.LocationID();
        view_.SetVisible("Lbl_LocationID", -1, false);
        view_.Text("Lbl_LocationID").SetText(std::to_string(location));
        view_.SetToolTip("Cmb_LocationID", -1,
                         GetLanguageText(kBothRainAndEtText) + " [LocationID=" + std::to_string(location) + "]");
        SetValue(view_.List("Cmb_LocationID"), Variant(location));
        ShowStatus("");
    });
}

// The controls are about to show another site: what was typed for the one
// they showed is gone from them, and its markers would write this site's
// figures as if the user had typed them (a schedule date as set by hand).
void PredictionsLogic::DropEditOfAnotherSite() {
    const std::string site = source_.SiteKey();
    const std::string name = source_.FullName();
    // Any one of the four markers means something typed is still unsaved.
    const bool pending = SiteDirty || ReadingsDirty || ScheduleDateChanged || ScheduleAmountChanged;
    // shownSite_ is empty until the first load, when there is no earlier site to lose an edit
    // from. The same key means a plain refresh, and the markers then stay.
    if (pending && !shownSite_.empty() && site != shownSite_) {
        ClearSiteDirty();
        ClearReadingsDirty();
        ScheduleDateChanged = false;
        ScheduleAmountChanged = false;
        // The refusal belonged to the edit just dropped; left set, it would speak for an edit that
        // no longer exists.
        saveRefused_ = false;
        MyMsgBox(GetLanguageText(kChangesTypedForText) + " " + shownName_ + " " + GetLanguageText(kNotSavedText) + " " +
                     name + " " + GetLanguageText(kCurrentSiteNowText),
                 vbOKOnly);
    }
    // These are noted on every load, also when nothing was dropped. Activate compares shownSite_
    // with the current site to tell whether an edit in the boxes still belongs to it, and the name
    // is kept for the message at the next change.
    shownSite_ = site;
    shownName_ = name;
}

// A site without drip geometry shows the window's defaults.
void PredictionsLogic::ApplyDefaults() {
    // Each pair gives a txt_Irrigation index and the txt_Drippers index its default comes from:
    // RowSpace, EmitSpace, EmitRate and PlantSpace take defaults 1, 2, 0 and 3.
    const std::pair<int, int> rows[] = {{3, 1}, {4, 2}, {5, 0}, {6, 3}};
    for (const auto& [box, defaultBox] : rows) {
        CFTextBox& value = Box("txt_Irrigation", box);
        // A number the site has of its own is kept; only a zero is replaced.
        if (value.ValueD() != 0) continue;
        double number = LeadingNumberOf(view_.Text("txt_Drippers", defaultBox).Text());
        // The two spacings in boxes 3 and 4 are held as a hundred times the default's number: a
        // default of "1.5" puts 150 in the box.
        if (box == 3 || box == 4) number *= 100;
        value.SetValue(Variant(number));
    }
}

void PredictionsLogic::ShowForecastET() {
    ITextControl& et = view_.Text("Lbl_DWU", 6);
    // The dash is set first, so it stays when there is no location or the forecast fails; the
    // tooltip then tells why.
    et.SetText("-");
    const long location = source_.LocationID();
    if (location <= 0) {
        et.SetToolTipText(GetLanguageText(kLocationTipText) + std::to_string(location));
        return;
    }
    PredictionsTrace(
        "SitesToControls:Call Forecast.Initialise():.LocationID=" + std::to_string(location) + ":to get ET on main tab",
        4, 14);
    // With a point, as the forecast reads them under any language.
    const std::string start = StrText(source_.FieldD("CRNTDATE"));
    const std::string days = StrText(source_.DripDays());
    // Type 1 asks for ET, where RefreshAll asks for rain with type 0. Of the totals, 1 is the text
    // for the label and 2 the longer one for the tooltip.
    if (source_.ForecastInitialise(location, 1, start, days, "frm_Predictions.SitesToControls()")) {
        et.SetText(source_.ForecastTotal(location, 1, 1));
        et.SetToolTipText(source_.ForecastTotal(location, 1, 2));
    } else {
        et.SetToolTipText("Failed Forecast.Initialise()");
    }
    PredictionsTrace("TotalAmountByID()ET=" + source_.ForecastTotal(location, 1, 1));
}

// Shows the season's effective and delivered amounts three ways: as depth, as volume, and for
// irrigation also as time. Shares and ratios are then derived from these figures.
void PredictionsLogic::ShowGains() {
    const double effIrri = source_.FieldD("EffIrri");
    const double effRain = source_.FieldD("EffRain");
    const double delivIrri = source_.FieldD("DelivIrri");
    const double delivRain = source_.FieldD("DelivRain");
    const double numIrri = source_.FieldD("NumIrri");
    const double numRain = source_.FieldD("NumRain");
    const double irrigationVolume = source_.DisplayFactor(1, false);
    // Rain counts over the whole area and irrigation over the wetted part, so volumes are worked
    // out apart and then added. With 10 of each and factors of 2 and 5, the volumes are 20 and 50
    // and irrigation's share is 20/70, not the half its depth suggests.
    const double rainVolume = source_.DisplayFactor(1, true);
    const double time = source_.DisplayFactor(2, false);
    const double eIv = effIrri * irrigationVolume;
    const double eIt = effIrri * time;
    const double eRv = effRain * rainVolume;
    const double dIv = delivIrri * irrigationVolume;
    const double dIt = delivIrri * time;
    const double dRv = delivRain * rainVolume;
    const auto set = [&](int index, const std::string& text) { view_.Text("lbl_Gain", index).SetText(text); };
    // A divisor of zero or less gives a dash instead of a division. Delivered 30 against effective
    // 24 shows 1.25 in label 27, while label 24 shows the same pair the other way round, 24/30, as
    // a percentage.
    const auto factor = [](double a, double b) { return b > 0 ? Format(Variant(a / b), "0.00") : std::string("-"); };
    set(2, Coded(effIrri, 11));
    set(3, Coded(effRain, 11));
    set(1, Coded(effIrri + effRain, 11));
    set(10, Coded(eIv, 13));
    set(11, Coded(eRv, 13));
    set(12, Coded(eIv + eRv, 13));
    set(18, FormatRatioPercent(eIv, eIv + eRv, 0));
    set(19, FormatRatioPercent(eRv, eRv + eIv, 0));
    set(20, FormatRatioPercent(effIrri + effRain, effIrri + effRain, 0));
    set(16, FormatTimeOrValue(Variant(eIt), Variant("LONGTIME")));
    set(5, Coded(delivIrri, 11));
    set(6, Coded(delivRain, 11));
    set(8, Coded(delivIrri + delivRain, 11));
    set(13, Coded(dIv, 13));
    set(14, Coded(dRv, 13));
    set(15, Coded(dIv + dRv, 13));
    set(21, FormatRatioPercent(dIv, dIv + dRv, 0));
    set(22, FormatRatioPercent(dRv, dRv + dIv, 0));
    set(23, FormatRatioPercent(delivIrri + delivRain, delivIrri + delivRain, 0));
    set(17, FormatTimeOrValue(Variant(dIt), Variant("LONGTIME")));
    set(24, FormatRatioPercent(effIrri, delivIrri, 0));
    set(25, FormatRatioPercent(effRain, delivRain, 0));
    set(27, factor(delivIrri, effIrri));
    set(28, factor(delivRain, effRain));
    set(4, FormatThousands(numIrri));
    set(7, FormatThousands(numRain));
    set(9, FormatThousands(numIrri + numRain));
}

// Sets colour and tooltip in both cases, so it must also be called with false: that is what takes
// the mark off a box once its value is calculated again.
void PredictionsLogic::MarkBox(std::string_view name, int index, bool marked) {
    ITextControl& box = view_.Text(name, index);
    box.SetBackColor(marked ? GOptions().Colour(17) : kWhite);
    box.SetToolTipText(marked ? kUserChanged : "");
}

// Shows the stored schedule and marks which of its parts come from the user. The by-hand options
// and the DWU comparison are read from the source, so the marks follow what was saved and not what
// is being typed.
void PredictionsLogic::LoadScheduleControls() {
    LoadingScope loading(*this);
    PredictionsStep("LoadScheduleControls", [&] {
        const bool amountByHand = source_.SiteOption(SiteOptScheduleAmountManual) != 0;
        const bool dateByHand = source_.SiteOption(SiteOptScheduleDateManual) != 0;
        view_.Text("Lbl_DWU", 3).SetText(Coded(source_.FieldD("SCHEDULEDWU"), 10));
        Box("Txt_Deliver", 3).SetValue(Variant(source_.FieldD("SCHEDULEAMT")));
        const double date = source_.FieldD("SCHEDULEDATE");
        Box("Txt_PredictDate", 3).SetValue(Variant::Date(date));
        view_.Text("lbl_PredictDate", 3)
            .SetText(date > 0 ? Format(Variant::Date(date), view_.Text("txt_dateFormat").Text()) : std::string());
        const bool dwuChanged = EstimatedDWUChanged();
        MarkBox("Txt_Deliver", 3, amountByHand);
        MarkBox("Txt_PredictDate", 3, dateByHand);
        MarkBox("Txt_DWU", 1, dwuChanged);
        // The button is cmd_doit 3, whose command reverts to the calculated schedule, so it is
        // offered only while at least one of the three marks is on.
        view_.SetVisible("cmd_doit", 3, amountByHand || dateByHand || dwuChanged);
    });
}

// Differences up to 0.1 count as rounding: 5.05 against 5.0 is unchanged, 5.2 against 5.0 is
// marked as the user's.
bool PredictionsLogic::EstimatedDWUChanged() { return std::fabs(source_.FieldD("ESTDWU") - source_.RDWU()) > 0.1; }

}  // namespace terva
