#pragma once
// What the Update Options window keeps and does, without the window: the
// update settings in its controls and back, its choice of seasons and sites
// (section "Update" of the local settings), the run over that choice, the
// effective-gain calculator and the demonstration it draws.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "readings/update/update_run.h"
#include "readings/update_demo.h"
#include "runtime/controls/formatted_text_box.h"
#include "runtime/controls/progress.h"

namespace terva {

namespace draw {
class Surface;
}
class IControl;
class IListControl;
class IOptionGroup;
class ITextControl;
class ITreeControl;
class CUpdateSettings;

// The check boxes of the window.
enum class UpdateCheck {
    WholeSeason,
    ReCalculateRain,
    ReCalculateIrrigation,
    ChopToFull,
    KeepPositive,
    GainDWUTrace,
    AutoEffectiveTrace,
    WholeSeasonScheduling0,
    WholeSeasonScheduling1,
    SaveAllocation,
};

// What the window's runs tell the windows above this layer; unset, nothing.
struct UpdateOptionsHooks {
    // A run has saved the sites it passed: a window that keeps a picture of
    // its site's figures draws them again. Called once, at the run's end.
    std::function<void()> runEnded;
};

UpdateOptionsHooks& UpdateOptionsHooksOf();

// What the logic asks of the window beyond its lists and texts.
class IUpdateOptionsView {
public:
    virtual ~IUpdateOptionsView() = default;
    virtual bool Checked(UpdateCheck box) const = 0;
    virtual void SetChecked(UpdateCheck box, bool on) = 0;
    virtual void EnableCheck(UpdateCheck box, bool on) = 0;
    // Cmd_DoIt(index): 0 Close, 1 Update, 2 Season, 3 Help, 4 Set Defaults.
    virtual void EnableButton(int index, bool on) = 0;
    virtual void SetButtonCaption(int index, std::string_view caption) = 0;
    // The demonstration's delivered and effective boxes.
    virtual void EnableAmountBoxes(bool on) = 0;
    virtual void Hide() = 0;
    // The demonstration picture is to be shown again.
    virtual void PictureChanged() = 0;
};

// The window's controls the logic reads and fills; all must be set.
struct UpdateOptionsControls {
    IOptionGroup* Opt_WhichSeason = nullptr;
    IOptionGroup* Opt_WhichSite = nullptr;
    IOptionGroup* Opt_RainMethod = nullptr;
    IOptionGroup* Opt_IrrigationMethod = nullptr;
    IOptionGroup* Opt_Method = nullptr;
    IOptionGroup* Opt_ScheduleFrom = nullptr;
    IOptionGroup* opt_GainType = nullptr;
    IControl* Lst_Seasons = nullptr;
    ITreeControl* TV_Sites = nullptr;
    IListControl* Cmb_Groups = nullptr;
    IListControl* Cmb_Farms = nullptr;
    IListControl* Cmb_Crops = nullptr;
    IListControl* Cmb_IrrigDWU = nullptr;
    IListControl* Cmb_EffectiveDWU = nullptr;
    std::array<IListControl*, 2> Cmb_DWULimitFormula{};
    ITextControl* lbl_CurrentSeason = nullptr;
    std::array<ITextControl*, 2> Txt_EffectiveFormula{};
    ITextControl* txt_MultipleUpdates = nullptr;
    ITextControl* Lbl_EffectiveDWU = nullptr;
    std::array<ITextControl*, 2> Lbl_CalculatedGain{};
    ITextControl* Lbl_IrrigDWU = nullptr;
    ITextControl* Lbl_ProbeDWU = nullptr;
    std::array<ITextControl*, 2> Lbl_DWULimit{};
    ITextControl* txt_EstimatedDWU = nullptr;
    ITextControl* Txt_EffectiveAMT = nullptr;
    ITextControl* txt_DeliveredAMT = nullptr;
    ITextControl* Lbl_EffectiveStatus = nullptr;
    ITextControl* Lbl_DeliveredStatus = nullptr;
    std::array<ITextControl*, 2> Txt_SeasonDate{};
    IPictureBox* Pic_Status = nullptr;
    draw::Surface* Pic_Demo = nullptr;
};

class UpdateOptionsLogic {
public:
    UpdateOptionsLogic();
    ~UpdateOptionsLogic();
    UpdateOptionsLogic(const UpdateOptionsLogic&) = delete;
    UpdateOptionsLogic& operator=(const UpdateOptionsLogic&) = delete;

    void Bind(const UpdateOptionsControls& controls, IUpdateOptionsView& view);
    // The settings the window edits (the program's unless a test gives its own).
    void UseSettings(CUpdateSettings& settings);
    // The seasons the run walks (the program's register unless given).
    void UseRunSeasons(IUpdateRunSeasons& seasons) { runSeasons_ = &seasons; }

    // --- Public members ------------------------------------------------------
    void SetJustOneSite(bool on) { justOneSite_ = on; }
    void SetTab(int index) { startTab_ = index; }
    int StartTab() const { return startTab_; }
    void Status(std::string_view text);
    float EffectiveGain();
    void SetEffectiveGain(float value);
    float DeliveredGain();
    void SetDeliveredGain(float value);

    // --- Events ---------------------------------------------------------------
    void Load();
    void Activate();
    // False refuses the close (a run is in progress: it is asked to stop).
    bool QueryUnload();
    void Cmd_DoIt_Click(int index);
    void OptionClicked();
    void Opt_GainType_Click();
    void Opt_WhichSeason_Click();
    void Opt_WhichSite_Click();
    // 3 group, 4 farm, 5 crop.
    void Cmb_Click(int siteChoice);
    void Cmd_EditFGC_Click(int index);
    void Lst_Seasons_ItemCheck(long seasonID, bool ticked);
    void TV_Sites_NodeClick(int node);
    void TV_Sites_NodeCheck(int node);
    void Cmd_DeselectAll_Click();
    void Chk_WholeSeasonScheduling_Click();
    // "Trace" or "Trace Autoeffective": the update engine writes UPDATE.TXT
    // from its next line while either is ticked.
    void Chk_Trace_Click();
    void Txt_EffectiveAMT_Change();
    void Txt_EffectiveAMT_LostFocus();
    void Txt_DeliveredAMT_Change();
    void Txt_DeliveredAMT_LostFocus();
    void Txt_EstimatedDWU_Change();
    void Txt_EstimatedDWU_LostFocus();
    void Cmb_DWULimitFormula_LostFocus(int index);
    void Txt_SeasonDate_Change(int index);
    void Txt_SeasonDate_LostFocus(int index);
    // Pixels of the demonstration picture.
    void Pic_Demo_MouseDown(double px, double py);
    // Answers whether a press there would take hold of something.
    bool Pic_Demo_MouseMove(double px, double py);
    void Pic_Demo_MouseUp();

    // --- Procedures -----------------------------------------------------------
    void Controls_Load();
    void Controls_Save();
    void Controls_Enable();
    void SetUpdateGlobals();
    void CalculateAndPlot();
    void ShowDWULimits();
    void ShowValueSource(ITextControl* box, ITextControl* label, int mode);

    int RunMode() const { return runMode_; }
    bool SettingUp() const { return settingUp_; }
    UpdateDemo& Demo() { return *demo_; }
    const UpdateRunResult& LastRun() const { return lastRun_; }
    CProgress& Progress() { return progress_; }

    // "&Help".
    std::function<void(std::string_view topic)> help;

private:
    void StartRun(int index);
    // The run itself, inside the hold; false when another run held it.
    bool RunHeld(int index);
    int Chosen(IOptionGroup* group) const;
    void Choose(IOptionGroup* group, int index);
    IListControl* ListOf(int siteChoice) const;
    void ShowDemoLooks();

    UpdateOptionsControls c_;
    IUpdateOptionsView* view_ = nullptr;
    CUpdateSettings* settings_ = nullptr;
    IUpdateRunSeasons* runSeasons_ = nullptr;
    std::unique_ptr<UpdateDemo> demo_;
    bool settingUp_ = false;
    int runMode_ = 0;
    int whichSeason_ = 2;
    int whichSite_ = 2;
    bool justOneSite_ = false;
    int startTab_ = 0;
    bool returningFromEditor_ = false;
    CProgress progress_;
    CFTextBox effectiveBox_;
    CFTextBox deliveredBox_;
    CFTextBox estimatedBox_;
    std::array<CFTextBox, 2> limitBox_;
    std::array<CFTextBox, 2> dateBox_;
    UpdateRunResult lastRun_;
    UpdateRun* run_ = nullptr;
};

}  // namespace terva
