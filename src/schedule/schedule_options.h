#pragma once
// The schedule's display options: the editor the user sees and, at once,
// the live store the schedule window reads each time it prepares or draws.
// The options come from the shared settings (section "Schedule": layout
// names, the edited layout, From and To, the confirm flag), the program-wide
// season dates and the edited layout's own options in the layout store.
//
// A change is kept as made: it drives the next redraw, the shared choices
// are stored at once and the layout's options when the dialog closes or
// another layout is edited, so that nothing typed or ticked is lost.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/controls/formatted_text_box.h"

namespace terva {

class ITextControl;

// The show and label check boxes: 0 to 12 the diagram's line kinds, 16
// "Units", 17 "Today".
inline constexpr int kShowItems = 18;
inline constexpr int kShowUnits = 16;

// Date boxes: 0 season start, 1 season end, 2 beside "any", 3 beside "Any".
// Value boxes: 0 pump limit, 1 rain maximum.
class IScheduleOptionsView {
public:
    virtual ~IScheduleOptionsView() = default;
    virtual ITextControl& DateBox(int kind) = 0;
    virtual ITextControl& ValueBox(int kind) = 0;
    // Shows the options' state in the controls.
    virtual void ShowOptions() = 0;
    virtual void SetStatus(const std::string& text) = 0;
    virtual void EnableSave(bool enabled) = 0;
    virtual void HideDialog() = 0;
};

// A band of the printed page's preview on the "Layout" tab: from its top to
// its bottom in the layout's paper units, the page header or another band.
struct LayoutPreviewBand {
    double top = 0, bottom = 0;
    bool pageHeader = false;
};

class ScheduleOptionsLogic {
public:
    explicit ScheduleOptionsLogic(IScheduleOptionsView& view);

    // Fills everything from the stores (the rain maximum starts at 30).
    void Load();
    // Writes the place is the window's; this writes every option to its store.
    void ControlsSave();
    void Close();
    // The close box: saves and hides unless the program is closing.
    // True when the dialog may go.
    bool QueryUnload(bool programClosing);

    // --- What the schedule asks
    double GetDate(int kind);
    void SetDate(int kind, double value);
    double GetValue(int kind);
    void SetValue(int kind, double value);
    void SetLabelDate(int kind, double value);
    const std::string& LabelDate(int kind) const { return labelDates_.at(static_cast<std::size_t>(kind)); }
    // Layout names: 0 the screen's, 1 the printer's.
    const std::string& LayoutName(int which) const { return layoutNames_.at(static_cast<std::size_t>(which)); }
    int SelectedLayout() const { return selectedLayout_; }
    // Option indexes; -1 when no button of the group is chosen reads 0.
    int FromDate() const { return fromDate_ < 0 ? 0 : fromDate_; }
    int ToDate() const { return toDate_ < 0 ? 0 : toDate_; }
    int SitesSort() const { return sitesSort_; }
    int AmountScale() const { return amountScale_; }
    int RainScale() const { return rainScale_; }
    int IrrigationBlockStyle() const { return blockStyle_; }
    int PumpingRate() const { return pumpingRate_; }
    int PumpUnits() const { return pumpUnits_; }
    int IrrigationDisplayUnits() const { return displayUnits_; }
    bool DisplayUnitEnabled(int unit) const { return unitEnabled_.at(static_cast<std::size_t>(unit)); }
    // Item data of the chosen precision; -1 when none is chosen.
    int TimePrecision() const { return timePrecision_; }
    int AmountPrecision() const { return amountPrecision_; }
    double DripFactor() const;
    const std::string& DripFactorText() const { return dripFactor_; }
    bool Confirm() const { return confirm_; }
    bool AlternateColours() const { return alternateColours_; }
    bool ShowGrid() const { return grid_; }
    bool Show(int k) const { return show_.at(static_cast<std::size_t>(k)); }
    bool ShowLabel(int k) const { return showLabel_.at(static_cast<std::size_t>(k)); }
    float LayoutSize(int k) const { return sizes_.at(static_cast<std::size_t>(k)); }
    const std::string& Padding(int k) const { return padding_.at(static_cast<std::size_t>(k)); }
    // The page header (size 2), the column headers (4), five records (1) and
    // the totals (6), each from the bottom of the one before, its bottom
    // taken to the nearest whole unit.
    std::vector<LayoutPreviewBand> LayoutPreviewBands() const;

    // --- The user's changes (each redraws the schedule)
    void ChooseLayoutName(int which, const std::string& name);
    void ChooseSelectedLayout(int which);
    void ChooseFromDate(int index);
    void ChooseToDate(int index);
    void ChooseSitesSort(int index);
    void ChooseAmountScale(int index);
    void ChooseRainScale(int index);
    void ChooseIrrigationBlockStyle(int index);
    void ChooseIrrigationDisplayUnits(int index);
    void ChoosePumpingRate(int index);
    void ChoosePumpUnits(int index);
    void ChooseTimePrecision(int itemData);
    void ChooseAmountPrecision(int itemData);
    void ChooseDripFactor(const std::string& text);
    void SetConfirm(bool on);
    void SetAlternateColours(bool on);
    void SetGrid(bool on);
    void SetShow(int k, bool on);
    void SetShowLabel(int k, bool on);
    void SetLayoutSize(int k, float cm);
    // A date or value box typed into, and left.
    void DateChanged(int kind);
    void DateLostFocus(int kind);
    void ValueChanged(int kind);
    void ValueLostFocus(int kind);
    void Refresh();
    void EditLayout(int which);
    // Runs `edit` (the layout editor, given the layout's name) on layout
    // `which`; a screen or printer layout renamed there is then named as it
    // now is, here, in the stored options and in the combos' list.
    void EditLayoutNamed(int which, const std::function<void(const std::string&)>& edit);
    void EditRain();

    // --- Set by the schedule window
    // Which display units the current site can show, and its own.
    void SetDisplayUnits(int units, const std::array<bool, 4>& enabled);

    // The layout names the combos offer.
    std::vector<std::string> layoutNames;
    // The schedule redraws: 0 draws, 1 also lists the sites again, 2 also
    // reads the layout again.
    std::function<void(int which)> refreshSchedule;
    // The layout editor on a layout, shown modally.
    std::function<void(const std::string& layout)> editLayout;
    static const std::vector<std::pair<std::string, int>>& TimePrecisions();
    static const std::vector<std::pair<std::string, int>>& AmountPrecisions();
    static const std::vector<std::string>& DripFactors();
    bool Loading() const { return loading_; }

private:
    bool ErrorReport(std::string_view procedure);
    void MyRefresh(int mode);
    // The layout-backed options from and to the edited layout; quiet when
    // the layout is missing (the schedule says so once).
    void LoadLayoutOptions();
    void SaveLayoutOptions();
    void SaveShared();
    bool FindEditedLayout();
    // A season date changed by another window into its box, unless one
    // was typed here.
    void FollowSeasonDates();

    IScheduleOptionsView& view_;
    bool loading_ = false;
    std::array<CFTextBox, 4> dates_;
    std::array<CFTextBox, 2> values_;
    std::array<bool, 4> dateEdited_{};
    // The program's season dates as the boxes last took them.
    std::array<double, 2> seasonSeen_{};
    std::array<std::string, 4> labelDates_;
    std::array<std::string, 2> layoutNames_;
    int selectedLayout_ = 0;
    int fromDate_ = 2;
    int toDate_ = 0;
    int sitesSort_ = 0;
    int amountScale_ = 0;
    int rainScale_ = 0;
    int blockStyle_ = 0;
    int pumpingRate_ = 0;
    int pumpUnits_ = 0;
    int displayUnits_ = 0;
    std::array<bool, 4> unitEnabled_{true, true, false, false};
    int timePrecision_ = -1;
    int amountPrecision_ = -1;
    // The list's "1.0", so the box shows the factor in use.
    std::string dripFactor_ = "1.0";
    bool confirm_ = true;
    bool alternateColours_ = false;
    bool grid_ = false;
    std::array<bool, kShowItems> show_{};
    std::array<bool, kShowItems> showLabel_{};
    std::array<float, 8> sizes_{0, 0.5F, 1, 1, 1, 1, 1, 1};
    std::array<std::string, 2> padding_{"5", "5"};
    // The layout whose options the dialog holds ("" none).
    std::string optionsLayout_;
};

}  // namespace terva
