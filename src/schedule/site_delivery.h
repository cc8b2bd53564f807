#pragma once
// "Site delivery" without its window: one site's delivery and scheduling
// fields (a table of 30 value boxes), its options, a few program-wide
// scheduling settings, and read-outs worked out from the pumping and
// emitter figures while they are typed. Moving to another site or farm,
// or closing by the close box, saves first.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "runtime/controls/formatted_text_box.h"

namespace terva {

class IListControl;
class IOptionGroup;
class ITextControl;

inline constexpr int kDeliveryFields = 30;

struct DeliveryField {
    const char* name;    // SITES field; "" for none
    const char* format;  // value box format; "" plain
    bool combo;          // a formula combo (Cmb_Site) rather than a text box
    const char* fixedItem;
    const char* patterns;
};
const std::array<DeliveryField, kDeliveryFields>& DeliveryFieldTable();

// Check boxes of the window.
enum DeliveryCheck : int {
    kChkUseKSoil = 0,
    kChkChopToFull,
    kChkUseNow,
    kChkOutputNegativeAsZero,
    kChkCorrectForRZ1Change,
    kDeliveryChecks
};

// Option groups of the window.
enum DeliveryGroup : int {
    kOptIrrigationMode = 0,
    kOptDisplayUnits,
    kOptScheduleWith,
    kOptCorrectForLimits,
    kOptCorrectPDWU,
    kOptInitialAmount,
    kDeliveryGroups
};

struct SiteDeliveryControls {
    // Txt_Site / Cmb_Site: every entry has a text control; the formula
    // combos also a list.
    std::array<ITextControl*, kDeliveryFields> site{};
    std::array<IListControl*, kDeliveryFields> siteList{};
    // Stored texts of Upper and Lower, shown beside their combos.
    std::array<ITextControl*, 2> limitText{};
    std::array<ITextControl*, 8> calculated{};     // lbl_Calculated
    std::array<ITextControl*, 8> criticalLabel{};  // lbl_CriticalDate
    ITextControl* global = nullptr;                // Txt_Global(1)
    ITextControl* seasonStartProportion = nullptr;
    std::array<ITextControl*, 2> dwuLimit{};  // Cmb_DWULimitFormula
    std::array<IOptionGroup*, kDeliveryGroups> groups{};
    IListControl* dwuKeyRow = nullptr;
    IListControl* crop = nullptr;
    IListControl* farms = nullptr;
    IListControl* sites = nullptr;
    ITextControl* id = nullptr;
    ITextControl* status = nullptr;
};

// What the logic asks of its window.
class ISiteDeliveryView {
public:
    virtual ~ISiteDeliveryView() = default;
    virtual bool Checked(int check) const = 0;
    virtual void SetChecked(int check, bool on) = 0;
    virtual void EnableCommands(bool close, bool save, bool cancel) = 0;
    virtual void EnableDripFrame(bool on) = 0;
    virtual void EnableDisplayUnit(int unit, bool on) = 0;
    virtual void HideWindow() = 0;
    // The crops window, modal, on a crop.
    virtual void ShowCrops(long cropID) = 0;
};

class SiteDeliveryLogic {
public:
    SiteDeliveryLogic(const SiteDeliveryControls& controls, ISiteDeliveryView& view);

    // The schedule's farm (or 0) and site; the next activation loads them.
    void SetCurrent(long farmID, long siteID);
    void Load();
    void Activate();
    bool LoadRecord();
    bool SaveRecord();
    void ClearRecord();
    void SetDirty(bool dirty);
    void EnableControls();
    void SetCriticalDateNames();
    void CopyCriticalDates();
    void DoCalculations();
    void Status(const std::string& text);

    // --- Events
    void SiteChange(int i);
    void SiteLostFocus(int i);
    void GlobalChange();
    void GlobalLostFocus();
    // Check boxes, option groups and the other plain changes that mark
    // the window changed.
    void CheckClick(int check);
    void OptionClick(int group, int index);
    void Changed() { SetDirty(true); }
    void DWUKeyRowClick();
    void CropClick();
    void SitesClick();
    void FarmsClick();
    void EditFormula(int i);
    void EditKSoil();
    void EditCrop();
    void CmdSave();
    void CmdCancel();
    void CmdClose();
    // The close box: saves without asking; false keeps the window.
    bool QueryUnload();

    bool Dirty() const { return fb_Dirty; }
    bool Loading() const { return fb_Loading; }
    long SiteID() const { return fl_SiteID; }
    long FarmID() const { return fl_FarmID; }
    CFTextBox& Box(int i) { return boxes_.at(static_cast<std::size_t>(i)); }
    bool SkipActivate() const { return fb_SkipActivate; }

private:
    bool FormErrorReport(std::string_view procedure);
    void FillPumpingFromEmitters();
    void LoadSettings();
    void SaveSettings();

    SiteDeliveryControls c_;
    ISiteDeliveryView& view_;
    std::array<CFTextBox, kDeliveryFields> boxes_;
    CFTextBox global_;
    long fl_SiteID = 0;
    bool haveSite_ = false;
    long fl_FarmID = 0;
    bool fb_Dirty = false;
    bool fb_Loading = false;
    bool fb_SkipActivate = false;
    long lastCropNum_ = -1;
    bool haveLastCrop_ = false;
};

}  // namespace terva
