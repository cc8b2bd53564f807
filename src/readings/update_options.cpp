/*
 * Carries the update settings between the window's controls and the CUpdateSettings object, feeds
 * the sample week with what the user types or drags, and starts or stops an update run.
 * UseSettings (when other settings are wanted) and Bind come first, then Load builds the boxes and
 * the demonstration's callbacks, and Activate fills the controls. Most changes end in
 * CalculateAndPlot, which copies the controls to the settings, recalculates the week, draws it and
 * shows the amounts. The flag settingUp_ marks values written by the program, so that handlers do
 * not take them for the user's. runMode_ is 0 when idle and 1 or 2 during a run, and decides which
 * buttons work and whether the window may close.
 */
#include "readings/update_options.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/bool_text.h"
#include "base/text/line_parsing.h"
#include "base/text/typed_number.h"
#include "base/vb/variant.h"
#include "base/vb/vb_number.h"
#include "draw/surface.h"
#include "formulas/evaluate.h"
#include "options/graph_options.h"
#include "readings/readings_keys.h"
#include "readings/site_readings_store.h"
#include "readings/update/update_engine.h"
#include "readings/update_settings.h"
#include "readings/vcr_data.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/controls/text_controls.h"
#include "runtime/files/file_lists.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/system/questions.h"
#include "runtime/system/run_hold.h"
#include "runtime/units/value_formats.h"
#include "seasons/seasons.h"
#include "seasons/site_lists.h"

namespace terva {

namespace {

constexpr std::int32_t kDefaultsQuestionText = 31025;
constexpr std::int32_t kDefaultsSetText = 31026;

// The usual back colour of a text box.
constexpr std::int32_t kWindowColour = 0xFFFFFF;

void Trace(int lineType, std::string_view text) { ProcedureTraceL(14, "FUpdate", lineType, text); }

// A procedure of the window: its error report names the window and it.
template <class F>
void Procedure(std::string_view name, F&& body) {
    Guarded("FUpdate:" + std::string(name), std::forward<F>(body));
}

// Raises a flag for the length of a scope and puts its old value back.
class Raised {
public:
    // Raises may nest: Activate raises settingUp_ and Controls_Load raises it again. The inner one
    // found it true and puts true back, so the flag stays up until the outer scope ends. Setting
    // plain false here would open the handlers halfway through the loading.
    explicit Raised(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~Raised() { flag_ = old_; }
    Raised(const Raised&) = delete;
    Raised& operator=(const Raised&) = delete;

private:
    bool& flag_;
    bool old_;
};

}  // namespace

// Starts on the program's own settings and run seasons. The demonstration keeps a reference to the
// same settings object, so a value written by SetUpdateGlobals is the one it calculates with.
UpdateOptionsLogic::UpdateOptionsLogic()
    : settings_(&UpdateSettings()),
      runSeasons_(&ProgramUpdateRunSeasons()),
      demo_(std::make_unique<UpdateDemo>(*settings_)) {}

// The boxes go with the window: a closed window traces to no file.
UpdateOptionsLogic::~UpdateOptionsLogic() {
    // A logic that was never bound to a view has set no trace options, so it leaves the engine's
    // as they are.
    if (view_) UpdateEngine().TraceOptions() = UpdateTraceOptions{};
}

// The demonstration cannot change the settings it refers to, so a new one is made. It has none of
// the callbacks and sample values that Load gives, so this belongs before Load. The settings are
// not owned and must outlive this object.
void UpdateOptionsLogic::UseSettings(CUpdateSettings& settings) {
    settings_ = &settings;
    demo_ = std::make_unique<UpdateDemo>(settings);
}

// The set of control pointers is copied, but the view is kept by address and has to live as long
// as this object, whose destructor still looks at the pointer.
void UpdateOptionsLogic::Bind(const UpdateOptionsControls& controls, IUpdateOptionsView& view) {
    c_ = controls;
    view_ = &view;
}

// ------------------------------------------------------------------ public

void UpdateOptionsLogic::Status(std::string_view text) {
    if (c_.Pic_Status) progress_.StatusMessage(text);
}

// Reads the box and not the demonstration, so it gives what the user has typed even before the
// demonstration is told. It is the value that Txt_EffectiveAMT_LostFocus hands on.
float UpdateOptionsLogic::EffectiveGain() { return static_cast<float>(NumberOrZero(effectiveBox_.Value())); }

void UpdateOptionsLogic::SetEffectiveGain(float value) {
    // With the flag up, a change event of the box returns before it marks the amount as a user
    // entry.
    Raised up(settingUp_);
    demo_->SetEffectiveGain(value);
    effectiveBox_.SetValue(Variant(static_cast<double>(value)));
}

float UpdateOptionsLogic::DeliveredGain() { return static_cast<float>(deliveredBox_.ValueD()); }

void UpdateOptionsLogic::SetDeliveredGain(float value) {
    demo_->SetDeliveredGain(value);
    deliveredBox_.SetValue(Variant(static_cast<double>(value)));
    // The box's change handler runs: a delivered amount set here reads as typed.
    Txt_DeliveredAMT_Change();
}

// ------------------------------------------------------------------ load

void UpdateOptionsLogic::Load() {
    TraceEvent("Update", "Load()");
    Procedure("Load", [&] {
        // Filling the boxes and lists may set off their change handlers; with the flag up,
        // CalculateAndPlot returns at once and does not run on half-built controls.
        Raised up(settingUp_);
        progress_.Initialise(c_.Pic_Status, 0, 100);
        estimatedBox_.Create(*c_.txt_EstimatedDWU, Variant("DWU"), true);
        // The same 6.5 that the demonstration starts with, so box and model agree before the first
        // calculation.
        estimatedBox_.SetValue(Variant(6.5));
        for (std::size_t i = 0; i < 2; ++i) {
            limitBox_[i].Create(*c_.Lbl_DWULimit[i], Variant("DWU"), true);
            LoadComboWithFiles(*c_.Cmb_DWULimitFormula[i], "PDWU,EDWU", "dwu;et", true, FolderShared);
        }
        settings_->LoadIrrigDWUCombo(*c_.Cmb_IrrigDWU);
        settings_->LoadIrrigDWUCombo(*c_.Cmb_EffectiveDWU);
        // Needs the two limit boxes created in the loop above. It also hands the evaluated limits
        // to the demonstration before its sample week is set up.
        ShowDWULimits();
        effectiveBox_.Create(*c_.Txt_EffectiveAMT, Variant("AMT"), true);
        deliveredBox_.Create(*c_.txt_DeliveredAMT, Variant("AMT"), true);
        const std::int32_t calculated = GOptions().Colour(22);
        for (ITextControl* label : {c_.Lbl_IrrigDWU, c_.Lbl_EffectiveDWU, c_.Lbl_CalculatedGain[0],
                                    c_.Lbl_CalculatedGain[1], c_.Lbl_ProbeDWU, c_.Lbl_DWULimit[0], c_.Lbl_DWULimit[1]})
            label->SetBackColor(calculated);
        // The callbacks hold this object's address. That holds good because the demonstration is
        // owned here and goes with it.
        demo_->status = [this](std::string_view text) { Status(text); };
        demo_->showDWU = [this](double dwu) {
            c_.Lbl_ProbeDWU->SetText(DemoDailyUseText(dwu));
            c_.Lbl_IrrigDWU->SetText(DemoDailyUseText(dwu));
        };
        // The store is looked up at every call, so the formula follows the site that is current
        // then. With no store for it the effective amount comes back unchanged.
        demo_->effectiveWithFormula = [](int index, double delivered, double effective) {
            CVCRData* store = StoreOfSiteReadings(Seasons().Sites().Readings());
            return store ? store->CalculateEffectiveWithFormula(index, delivered, effective) : effective;
        };
        // The type goes in first, because SetDemoValues gives the starting week of the type it
        // finds.
        demo_->SetGainType(Chosen(c_.opt_GainType));
        demo_->SetDemoValues();
        ShowDemoLooks();
        for (std::size_t i = 0; i < 2; ++i) {
            dateBox_[i].Create(*c_.Txt_SeasonDate[i]);
            dateBox_[i].SetFormat("c", true);
        }
    });
    Trace(TraceExit, "/Load()");
}

void UpdateOptionsLogic::Activate() {
    TraceEvent("Update", "Activate()");
    // Coming back from the farm, group and crop editor keeps the controls as they stand. A full
    // pass would read the stored choices again and lose those not yet saved. The mark serves for
    // one activation.
    if (returningFromEditor_) {
        returningFromEditor_ = false;
        settingUp_ = false;
        return;
    }
    Procedure("Activate", [&] {
        // The flag covers this block alone: the CalculateAndPlot after it would do nothing if it
        // were still raised.
        Raised up(settingUp_);
        Seasons().LoadSeasonSitesFarmsGroupsCropsCombos(whichSeason_, c_.lbl_CurrentSeason, *c_.Lst_Seasons,
                                                        *c_.TV_Sites, *c_.Cmb_Farms, *c_.Cmb_Groups, *c_.Cmb_Crops);
        Controls_Load();
        // Comes after Controls_Load, which puts back the stored season and site choices and would
        // undo this one.
        if (justOneSite_) {
            Choose(c_.Opt_WhichSeason, 2);
            Choose(c_.Opt_WhichSite, 2);
            whichSeason_ = 2;
            whichSite_ = 2;
        }
        ShowDWULimits();
    });
    // The demonstration follows the options just read.
    CalculateAndPlot();
    // This tick is not kept with the settings; each full activation starts with it cleared.
    view_->SetChecked(UpdateCheck::WholeSeason, false);
    Trace(TraceExit, "/Activate()");
}

// Answers whether the window may close. During a run it asks the run to stop and refuses, since
// the run still works with this object's members; the user closes again once it has ended.
bool UpdateOptionsLogic::QueryUnload() {
    TraceEvent("Update", "QueryUnload()");
    if (runMode_ == 0) return true;
    runSeasons_->BLUserCancel();
    return false;
}

// ------------------------------------------------------------------ controls

int UpdateOptionsLogic::Chosen(IOptionGroup* group) const { return group ? Option_Value(*group) : 0; }

void UpdateOptionsLogic::Choose(IOptionGroup* group, int index) {
    if (group) Set_Option(*group, Variant(static_cast<double>(index)));
}

// The list that belongs to a site choice. The other choices have none, and RunHeld then passes 0
// as the id.
IListControl* UpdateOptionsLogic::ListOf(int siteChoice) const {
    switch (siteChoice) {
        case 3: return c_.Cmb_Groups;
        case 4: return c_.Cmb_Farms;
        case 5: return c_.Cmb_Crops;
        default: return nullptr;
    }
}

void UpdateOptionsLogic::Controls_Load() {
    Procedure("Controls_Load", [&] {
        // Without the flag, the first control set here could start CalculateAndPlot, whose
        // SetUpdateGlobals would write the controls not yet loaded over the settings being read.
        Raised up(settingUp_);
        CUpdateSettings& s = *settings_;
        SetValue(*c_.Cmb_IrrigDWU, Variant(static_cast<double>(s.IrrigDWU())));
        Choose(c_.Opt_RainMethod, s.EffectiveMethod(0));
        c_.Txt_EffectiveFormula[0]->SetText(ShownFormulaFieldText(s.EffectiveFormula(0)));
        SetValue(*c_.Cmb_EffectiveDWU, Variant(static_cast<double>(s.EffectiveDWU(0))));
        Choose(c_.Opt_IrrigationMethod, s.EffectiveMethod(1));
        c_.Txt_EffectiveFormula[1]->SetText(ShownFormulaFieldText(s.EffectiveFormula(1)));
        Choose(c_.Opt_Method, s.PDWUMethod());
        view_->SetChecked(UpdateCheck::ChopToFull, s.ChopToFull() != 0);
        view_->SetChecked(UpdateCheck::KeepPositive, s.KeepPositive() != 0);
        c_.txt_MultipleUpdates->SetText(std::to_string(s.MultipleUpdates()));
        for (int i = 0; i < 2; ++i)
            c_.Cmb_DWULimitFormula[static_cast<std::size_t>(i)]->SetText(
                ShownFormulaFieldText(s.ScheduleDWULimitText(i)));
        view_->SetChecked(UpdateCheck::WholeSeasonScheduling0, s.WholeSeasonScheduling(0) != 0);
        view_->SetChecked(UpdateCheck::WholeSeasonScheduling1, s.WholeSeasonScheduling(1) != 0);
        dateBox_[0].SetValue(Variant::Date(s.SeasonStartDate()));
        dateBox_[1].SetValue(Variant::Date(s.SeasonEndDate()));
        Choose(c_.Opt_ScheduleFrom, s.ScheduleFrom());
        // The season choice has to be in place before its handler is called, since the handler
        // reads it from the group. That handler may also move the site choice to 0, so the stored
        // site choice is set after it.
        Choose(c_.Opt_WhichSeason, static_cast<int>(GetLocalSettingNumber(keys::UpdateWindowWhichSeason)));
        // The season choice's click reloads the group, farm and crop lists.
        Opt_WhichSeason_Click();
        Choose(c_.Opt_WhichSite, static_cast<int>(GetLocalSettingNumber(keys::UpdateWindowWhichSite)));
        whichSite_ = Chosen(c_.Opt_WhichSite);
        const std::pair<IListControl*, const SettingKey*> lists[] = {{c_.Cmb_Groups, &keys::UpdateWindowGroup},
                                                                     {c_.Cmb_Farms, &keys::UpdateWindowFarm},
                                                                     {c_.Cmb_Crops, &keys::UpdateWindowCrop}};
        // Selected only now, because the season handler above has just refilled these three lists.
        for (const auto& [list, key] : lists) SetValue(*list, Variant(GetLocalSettingNumber(*key)));
        // Brings the two dependent ticks in line with the first scheduling tick loaded above.
        Chk_WholeSeasonScheduling_Click();
    });
}

// Copies the controls to the settings object without asking for a save. CalculateAndPlot calls it
// so that the demonstration follows the options at once. The scheduling ticks and season dates are
// left to Controls_Save.
void UpdateOptionsLogic::SetUpdateGlobals() {
    Procedure("SetUpdateGlobals()", [&] {
        CUpdateSettings& s = *settings_;
        // The formulas read "." as the decimal mark under every language: a
        // plain figure typed with a decimal comma is kept with a point.
        for (int i = 0; i < 2; ++i)
            s.SetScheduleDWULimitText(i, FormulaFieldText(c_.Cmb_DWULimitFormula[static_cast<std::size_t>(i)]->Text()));
        s.SetIrrigDWU(static_cast<std::int16_t>(Get_Value(*c_.Cmb_IrrigDWU)));
        s.SetEffectiveMethod(0, static_cast<std::int16_t>(Chosen(c_.Opt_RainMethod)));
        s.SetEffectiveFormula(0, FormulaFieldText(c_.Txt_EffectiveFormula[0]->Text()));
        s.SetEffectiveDWU(0, static_cast<std::int16_t>(Get_Value(*c_.Cmb_EffectiveDWU)));
        s.SetEffectiveMethod(1, static_cast<std::int16_t>(Chosen(c_.Opt_IrrigationMethod)));
        s.SetEffectiveFormula(1, FormulaFieldText(c_.Txt_EffectiveFormula[1]->Text()));
        s.SetChopToFull(view_->Checked(UpdateCheck::ChopToFull) ? 1 : 0);
        s.SetKeepPositive(view_->Checked(UpdateCheck::KeepPositive) ? 1 : 0);
        s.SetPDWUMethod(static_cast<std::int16_t>(Chosen(c_.Opt_Method)));
        // A text that is no number gives 0, which the settings hold as one pass.
        const double passes = std::nearbyint(TypedNumberOrZero(c_.txt_MultipleUpdates->Text()));
        // The range is cut before the cast, because turning a double that does not fit into a
        // 16-bit integer is undefined. A typed 2.6 becomes 3, and 40000 becomes 32767.
        s.SetMultipleUpdates(static_cast<std::int16_t>(std::clamp(passes, -32768.0, 32767.0)));
    });
}

void UpdateOptionsLogic::Controls_Save() {
    Procedure("Controls_Save", [&] {
        SetUpdateGlobals();
        CUpdateSettings& s = *settings_;
        s.SaveUpdateSettings();
        SaveLocalSetting(keys::UpdateWindowWhichSeason, Variant(std::to_string(Chosen(c_.Opt_WhichSeason))));
        SaveLocalSetting(keys::UpdateWindowWhichSite, Variant(std::to_string(Chosen(c_.Opt_WhichSite))));
        SaveLocalSetting(keys::UpdateWindowGroup, Variant(std::to_string(Get_Value(*c_.Cmb_Groups))));
        SaveLocalSetting(keys::UpdateWindowFarm, Variant(std::to_string(Get_Value(*c_.Cmb_Farms))));
        SaveLocalSetting(keys::UpdateWindowCrop, Variant(std::to_string(Get_Value(*c_.Cmb_Crops))));
        // These ticks and the dates are set after SaveUpdateSettings has run, so they reach the
        // store through the start date's setter. That call must stay the last of the four.
        s.SetWholeSeasonScheduling(0, view_->Checked(UpdateCheck::WholeSeasonScheduling0) ? 1 : 0);
        s.SetWholeSeasonScheduling(1, view_->Checked(UpdateCheck::WholeSeasonScheduling1) ? 1 : 0);
        s.SetSeasonEndDate(dateBox_[1].ValueD());
        // Saves every setting, the end date and the scheduling ticks with it.
        s.SetSeasonStartDate(dateBox_[0].ValueD());
        VQ().InitialiseParser();
    });
}

// Sets captions, enabling and the calculated labels from runMode_ and the demonstration. During a
// run its own button stays enabled with another caption, because a click on it then cancels; the
// other buttons are disabled.
void UpdateOptionsLogic::Controls_Enable() {
    Procedure("Controls_Enable()", [&] {
        IUpdateOptionsView& v = *view_;
        v.SetButtonCaption(1, GetLanguageText(runMode_ == 1 ? 108 : 30005));
        v.EnableButton(1, runMode_ != 2);
        v.SetButtonCaption(2, GetLanguageText(runMode_ == 2 ? 108 : 30007));
        v.EnableButton(2, runMode_ != 1);
        for (int button : {0, 3, 4}) v.EnableButton(button, runMode_ == 0);
        v.EnableCheck(UpdateCheck::ChopToFull, runMode_ == 0);
        v.EnableAmountBoxes(runMode_ == 0 && demo_->GainType() != DemoFlood);
        c_.Lbl_EffectiveDWU->SetText(DemoDailyUseText(demo_->DWUToUse(Get_Value(*c_.Cmb_EffectiveDWU))));
        const double delivered = demo_->DeliveredGain();
        // Index 0 is rain and 1 irrigation. Both labels start from the same delivered amount, so
        // the user can compare the two methods; without a callback both show the demonstration's
        // effective amount.
        for (int i = 0; i < 2; ++i) {
            double amount = demo_->EffectiveGain();
            if (demo_->effectiveWithFormula) amount = demo_->effectiveWithFormula(i, delivered, amount);
            ITextControl* label = c_.Lbl_CalculatedGain[static_cast<std::size_t>(i)];
            label->SetText(DemoAmountText(amount));
            label->SetToolTipText("Using delivered = " + DemoAmountText(delivered));
        }
        const std::pair<IOptionGroup*, UpdateCheck> kinds[] = {
            {c_.Opt_RainMethod, UpdateCheck::ReCalculateRain},
            {c_.Opt_IrrigationMethod, UpdateCheck::ReCalculateIrrigation}};
        for (const auto& [method, box] : kinds) {
            // Method 0 leaves nothing to recalculate for that kind. The tick is cleared as well as
            // disabled, because RunHeld reads the tick and not whether the box is enabled.
            const bool none = Chosen(method) == 0;
            v.EnableCheck(box, !none && runMode_ == 0);
            if (none) v.SetChecked(box, false);
        }
    });
}

// Evaluates both limits and gives each figure to its box and to the demonstration, so the two
// cannot differ. Call it whenever a limit's text has changed.
void UpdateOptionsLogic::ShowDWULimits() {
    Procedure("ShowDWULimits", [&] {
        for (int i = 0; i < 2; ++i) {
            const double limit = settings_->ScheduleDWULimit(i);
            limitBox_[static_cast<std::size_t>(i)].SetValue(Variant(limit));
            demo_->SetDWULimit(i, limit);
        }
    });
}

// Shows by label and back colour where an amount came from. The calculated colour is the one Load
// gives to the labels of computed figures. A mode outside the three leaves box and label as they
// are.
void UpdateOptionsLogic::ShowValueSource(ITextControl* box, ITextControl* label, int mode) {
    switch (mode) {
        case LookPlain:
            label->SetVisible(false);
            box->SetBackColor(kWindowColour);
            break;
        case LookCalculated:
            label->SetVisible(true);
            label->SetText("calculated");
            box->SetBackColor(GOptions().Colour(22));
            break;
        case LookUserEntry:
            label->SetVisible(true);
            label->SetText("user entry");
            box->SetBackColor(GOptions().Colour(17));
            break;
        default: break;
    }
}

void UpdateOptionsLogic::ShowDemoLooks() {
    // Keeps the two values written here from being marked as user entries by the change handlers;
    // the looks come from the demonstration instead.
    Raised up(settingUp_);
    effectiveBox_.SetValue(Variant(static_cast<double>(demo_->EffectiveGain())));
    deliveredBox_.SetValue(Variant(static_cast<double>(demo_->DeliveredGain())));
    ShowValueSource(c_.Txt_EffectiveAMT, c_.Lbl_EffectiveStatus, demo_->EffectiveLook());
    ShowValueSource(c_.txt_DeliveredAMT, c_.Lbl_DeliveredStatus, demo_->DeliveredLook());
}

// ------------------------------------------------------------------ demonstration

void UpdateOptionsLogic::CalculateAndPlot() {
    Trace(TraceStart, std::string("CalculateAndPlot():settingUp=") + TrueFalse(settingUp_));
    if (settingUp_) {
        Trace(TraceExit, "/CalculateAndPlot()");
        return;
    }
    Procedure("CalculateAndPlot()", [&] {
        // Taken once at the start. A drag recalculates at each mouse move and changes no option,
        // so copying the controls and enabling them are left out until the button is released.
        const bool dragging = demo_->Dragging();
        if (!dragging) {
            SetUpdateGlobals();
            Controls_Enable();
        }
        demo_->SetGainType(Chosen(c_.opt_GainType));
        // An empty box, or one with nothing but spaces, is passed on as no value, which the
        // demonstration reads as 0.
        const std::string estimate = estimatedBox_.Text();
        if (estimate.find_first_not_of(' ') == std::string::npos)
            demo_->SetEstimatedDWU(std::nullopt);
        else
            demo_->SetEstimatedDWU(estimatedBox_.ValueD());
        demo_->Calculate();
        // Drawing also sets the scale that UserX and UserY use, so the next mouse position is
        // converted by the picture the user sees.
        if (c_.Pic_Demo) demo_->PlotDemo(c_.Pic_Demo->Dev(), c_.Pic_Demo->WidthPx(), c_.Pic_Demo->HeightPx());
        ShowDemoLooks();
        // Runs a second time because the gain type and the amounts have changed since the first:
        // the flood check and the calculated labels need the new ones.
        if (!dragging) Controls_Enable();
        view_->PictureChanged();
    });
    Trace(TraceExit, "/CalculateAndPlot()");
}

void UpdateOptionsLogic::Pic_Demo_MouseDown(double px, double py) {
    if (demo_->MouseDown(demo_->UserX(px), demo_->UserY(py)))
        Trace(TraceLog, "Drag " + std::to_string(demo_->DragCode()));
}

// Answers whether the pointer is over something that can be dragged, or a drag is going on.
// DragNone is -1 and the lowest handle code is 0, hence the test for 0 or more.
bool UpdateOptionsLogic::Pic_Demo_MouseMove(double px, double py) {
    const double x = demo_->UserX(px);
    const double y = demo_->UserY(py);
    if (!demo_->Dragging()) return demo_->HitTestDemo(x, y) >= 0;
    demo_->MouseMove(x, y);
    CalculateAndPlot();
    // The limits are worked out again after the calculation, since the move has changed the week
    // they depend on.
    demo_->SetDragLimits();
    return true;
}

void UpdateOptionsLogic::Pic_Demo_MouseUp() {
    if (!demo_->Dragging()) return;
    // The drag ends first, so that the calculation after it is a full one, with the settings
    // copied and the controls enabled.
    demo_->MouseUp();
    CalculateAndPlot();
}

// ------------------------------------------------------------------ handlers

void UpdateOptionsLogic::OptionClicked() { CalculateAndPlot(); }

// A new gain type brings its own starting week, which replaces amounts typed or dragged before.
void UpdateOptionsLogic::Opt_GainType_Click() {
    if (settingUp_) return;
    demo_->SetGainType(Chosen(c_.opt_GainType));
    demo_->SetDemoValues();
    ShowDemoLooks();
    CalculateAndPlot();
}

void UpdateOptionsLogic::Opt_WhichSeason_Click() {
    Procedure("Opt_WhichSeason_Click", [&] {
        Raised up(settingUp_);
        whichSeason_ = Chosen(c_.Opt_WhichSeason);
        Seasons().LoadFarmsGroupsCropsCombos(whichSeason_, *c_.Cmb_Farms, *c_.Cmb_Groups, *c_.Cmb_Crops);
        // Site choice 2 goes only with season choice 2. Moving the season from 2 to 0 while site
        // choice 2 is set turns the site choice to 0; Opt_WhichSite_Click keeps the same rule from
        // the other side.
        if (whichSeason_ != 2 && Chosen(c_.Opt_WhichSite) == 2) Choose(c_.Opt_WhichSite, 0);
    });
}

void UpdateOptionsLogic::Opt_WhichSite_Click() {
    // Recorded even during set-up, so the member follows the group; only the change of season
    // below is held back.
    whichSite_ = Chosen(c_.Opt_WhichSite);
    if (settingUp_ || whichSite_ != 2) return;
    Raised up(settingUp_);
    Choose(c_.Opt_WhichSeason, 2);
    whichSeason_ = 2;
}

// Picking an entry in a list also chooses the site option it belongs to, with the numbers of
// ListOf: 3 for groups, 4 for farms, 5 for crops.
void UpdateOptionsLogic::Cmb_Click(int siteChoice) {
    if (settingUp_) return;
    Choose(c_.Opt_WhichSite, siteChoice);
    whichSite_ = siteChoice;
}

void UpdateOptionsLogic::Cmd_EditFGC_Click(int index) {
    // Set before the editor opens, so that the activation which follows its closing finds it.
    returningFromEditor_ = true;
    Raised up(settingUp_);
    Procedure("cmd_EditFGC_Click", [&] {
        Seasons().EditFarmsGroupsCrops(whichSeason_, index, *c_.Cmb_Farms, *c_.Cmb_Groups, *c_.Cmb_Crops);
        // The tree heads the sites with their growers' names, which the
        // editor may have changed.
        LoadNavigation(Seasons().Sites(), *c_.TV_Sites, 1, true);
    });
}

void UpdateOptionsLogic::Lst_Seasons_ItemCheck(long seasonID, bool ticked) {
    if (settingUp_) return;
    Procedure("Lst_Seasons_ItemCheck", [&] { Seasons().DoSeasonSelected(seasonID, ticked); });
}

void UpdateOptionsLogic::TV_Sites_NodeClick(int node) {
    if (settingUp_ || Chosen(c_.Opt_WhichSeason) != 2) return;
    Procedure("TV_Sites_NodeClick",
              [&] { NodeClickAndSynchronise(Seasons().Sites(), *c_.TV_Sites, node, "UPDATEOPTIONS"); });
}

void UpdateOptionsLogic::TV_Sites_NodeCheck(int node) {
    if (settingUp_) return;
    Procedure("TV_Sites_NodeCheck", [&] { NodeCheck(Seasons().Sites(), *c_.TV_Sites, node); });
}

void UpdateOptionsLogic::Cmd_DeselectAll_Click() {
    // Clearing the ticks may raise a check event for each node; with the flag up
    // TV_Sites_NodeCheck ignores them.
    Raised up(settingUp_);
    Procedure("cmd_DeselectAll_Click", [&] { DeSelectAllSitesConfirm(Seasons().Sites(), *c_.TV_Sites); });
}

// The second scheduling tick and the allocation tick can be changed only while the first is on.
// Just the enabling is altered here; the ticks keep their state.
void UpdateOptionsLogic::Chk_WholeSeasonScheduling_Click() {
    const bool on = view_->Checked(UpdateCheck::WholeSeasonScheduling0);
    view_->EnableCheck(UpdateCheck::WholeSeasonScheduling1, on);
    view_->EnableCheck(UpdateCheck::SaveAllocation, on);
}

// The options belong to the update engine, not to the settings, and hold until this object's
// destructor clears them.
void UpdateOptionsLogic::Chk_Trace_Click() {
    UpdateTraceOptions& options = UpdateEngine().TraceOptions();
    options.gainDWUTrace = view_->Checked(UpdateCheck::GainDWUTrace) ? 1 : 0;
    options.autoEffectiveTrace = view_->Checked(UpdateCheck::AutoEffectiveTrace) ? 1 : 0;
}

// While the user types, only the look of the box changes. The demonstration gets the amount when
// the box loses the focus, so the week is not recalculated at each key.
void UpdateOptionsLogic::Txt_EffectiveAMT_Change() {
    effectiveBox_.SetDirty(true);
    if (settingUp_) return;
    ShowValueSource(c_.Txt_EffectiveAMT, c_.Lbl_EffectiveStatus, LookUserEntry);
}

void UpdateOptionsLogic::Txt_EffectiveAMT_LostFocus() {
    if (settingUp_) return;
    effectiveBox_.LostFocus();
    demo_->TypeEffectiveGain(EffectiveGain());
    CalculateAndPlot();
}

void UpdateOptionsLogic::Txt_DeliveredAMT_Change() {
    if (settingUp_) return;
    deliveredBox_.SetDirty(true);
    ShowValueSource(c_.txt_DeliveredAMT, c_.Lbl_DeliveredStatus, LookUserEntry);
}

void UpdateOptionsLogic::Txt_DeliveredAMT_LostFocus() {
    if (settingUp_) return;
    deliveredBox_.LostFocus();
    demo_->SetDeliveredGain(DeliveredGain());
    // Drops the code of the last drag, so the calculation does not treat the typed amount as one
    // still held in the picture.
    demo_->SetDragCode(DragNone);
    CalculateAndPlot();
}

void UpdateOptionsLogic::Txt_EstimatedDWU_Change() { estimatedBox_.SetDirty(true); }

void UpdateOptionsLogic::Txt_EstimatedDWU_LostFocus() {
    if (settingUp_) return;
    estimatedBox_.LostFocus();
    CalculateAndPlot();
}

// The text must be in the settings before ShowDWULimits evaluates it. The demonstration gets the
// new limits here, but its picture follows at the next CalculateAndPlot.
void UpdateOptionsLogic::Cmb_DWULimitFormula_LostFocus(int index) {
    Procedure("Cmb_DWULimitFormula_LostFocus", [&] {
        settings_->SetScheduleDWULimitText(
            index, FormulaFieldText(c_.Cmb_DWULimitFormula[static_cast<std::size_t>(index)]->Text()));
    });
    ShowDWULimits();
}

void UpdateOptionsLogic::Txt_SeasonDate_Change(int index) {
    dateBox_.at(static_cast<std::size_t>(index)).SetDirty(true);
}

// The date stays in its box until Controls_Save writes it to the settings. An index other than 0
// or 1 throws from at().
void UpdateOptionsLogic::Txt_SeasonDate_LostFocus(int index) {
    dateBox_.at(static_cast<std::size_t>(index)).LostFocus();
}

// ------------------------------------------------------------------ commands

void UpdateOptionsLogic::Cmd_DoIt_Click(int index) {
    Trace(TraceStart, "Cmd_Doit_Click():index=" + std::to_string(index));
    Procedure("Commmand", [&] {
        switch (index) {
            case 0:
                if (runMode_ != 0) break;
                Controls_Save();
                view_->Hide();
                break;
            case 1:
            case 2:
                // The second click arrives while the first is still inside StartRun, so it cancels
                // that run and does not start another.
                if (runMode_ != 0)
                    runSeasons_->BLUserCancel();
                else
                    StartRun(index);
                break;
            case 3:
                if (help) help("Update");
                break;
            case 4:
                if (!AskYesNo(GetLanguageText(kDefaultsQuestionText))) break;
                settings_->SetDefaultUpdateSettings();
                // Shows the defaults in the controls; otherwise the next SetUpdateGlobals would
                // copy the old entries back over them.
                Controls_Load();
                MyMsgBox(GetLanguageText(kDefaultsSetText));
                break;
            default: break;
        }
    });
    Trace(TraceExit, "/Cmd_Doit_Click()");
}

void UpdateOptionsLogic::StartRun(int index) {
    // The hold is a local of RunHeld, so it is gone when that returns. False means another run had
    // the hold: nothing ran here, and nobody is told.
    if (!RunHeld(index)) return;
    // Told once the hold is let go, a window draws at once, of its own site
    // the run has returned to, before any other run can start.
    if (lastRun_.started && UpdateOptionsHooksOf().runEnded) UpdateOptionsHooksOf().runEnded();
}

bool UpdateOptionsLogic::RunHeld(int index) {
    // Its own button during its run is the stop (Cmd_DoIt_Click); a run
    // of another window's holds it off here.
    const RunHold hold(this, "Update", [this] { runSeasons_->BLUserCancel(); });
    // Leaves before anything is saved or changed, so a refused start has no effect on the settings
    // or on runMode_.
    if (!hold) return false;
    // Saves first, so that the run works with what the window shows; exportDetail below is read
    // from the settings this has just written.
    Controls_Save();
    runMode_ = index == 1 ? 1 : 2;
    UpdateRunChoice choice;
    choice.whichSeason = whichSeason_ = Chosen(c_.Opt_WhichSeason);
    choice.whichSite = whichSite_ = Chosen(c_.Opt_WhichSite);
    IListControl* list = ListOf(whichSite_);
    choice.id = list ? Get_Value(*list) : 0;
    choice.wholeSeason = view_->Checked(UpdateCheck::WholeSeason);
    choice.reCalculate = {view_->Checked(UpdateCheck::ReCalculateRain),
                          view_->Checked(UpdateCheck::ReCalculateIrrigation)};
    choice.season = runMode_ == 2;
    choice.exportDetail = settings_->WholeSeasonScheduling(1) != 0;
    choice.saveAllocation = view_->Checked(UpdateCheck::SaveAllocation);
    // Called with runMode_ set, to turn the run's button into the stop, and again after it is back
    // to 0, to free the others.
    Controls_Enable();
    UpdateRun run(*runSeasons_);
    lastRun_ = run.Run(choice, c_.Pic_Status ? &progress_ : nullptr);
    runMode_ = 0;
    Controls_Enable();
    return true;
}

UpdateOptionsHooks& UpdateOptionsHooksOf() { return Program().Object<UpdateOptionsHooks>(); }

}  // namespace terva
