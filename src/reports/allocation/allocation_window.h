#pragma once
// The allocation window without its widgets: its settings, the commands, the
// date range search and the date buttons, the enabled state of its controls
// and the page sample. The window copies its boxes and ticks into Values()
// before an event and shows Values() and View() after it.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "reports/allocation/allocation_model.h"
#include "reports/allocation/allocation_report.h"
#include "reports/allocation/allocation_text.h"
#include "runtime/controls/progress.h"

namespace terva {

class IControl;
class IListControl;
class ITextControl;
class ITreeControl;
struct SettingKey;

namespace draw {
class Device;
class Surface;
}  // namespace draw

namespace allocation {

// The lists and tree the register fills.
struct AllocationControls {
    ITextControl* lbl_CurrentSeason = nullptr;
    IControl* Lst_Seasons = nullptr;
    ITreeControl* TV_Sites = nullptr;
    IListControl* Cmb_Farms = nullptr;
    IListControl* Cmb_Groups = nullptr;
    IListControl* Cmb_Crops = nullptr;
    IListControl* Cmb_Delimiter = nullptr;
};

// What the window shows that the user does not edit.
struct AllocationView {
    std::string status;
    std::string closeCaption;
    bool commandsEnabled = true;
    bool symbolsEnabled = false;
    // Lbl_Date(0..2) and their tooltips; "Sites:".
    std::array<std::string, 3> dateText, dateTip;
    std::string siteCount;
    // The current type's start and end boxes and the arrow buttons 0 to 3.
    std::string fromTip, toTip;
    std::array<std::string, 4> arrowTip;
    std::array<std::string, 5> colourTip;
    std::array<std::int32_t, 6> styleColour{};
    std::array<std::string, 6> styleTip;
    std::string rootFolder;
    // Unit option captions by group (0 site irrigation, 1 farm irrigation,
    // 2 site rain, 3 farm rain) and option index.
    std::array<std::array<std::string, 23>, 4> unitCaption;
};

// Colour numbers of the lbl_Colour boxes and style numbers of the style boxes.
constexpr std::array<int, 5> kColourNumbers{4, 5, 21, 0, 4};
constexpr std::array<int, 6> kStyleNumbers{13, 12, 78, 77, 11, 10};

class AllocationWindowLogic {
public:
    explicit AllocationWindowLogic(AllocationControls controls, IAllocationSource& source = ProgramAllocationSource());
    ~AllocationWindowLogic();
    AllocationWindowLogic(const AllocationWindowLogic&) = delete;
    AllocationWindowLogic& operator=(const AllocationWindowLogic&) = delete;

    AllocationChoices& Values() { return choices_; }
    AllocationWindowValues& WindowValues() { return window_; }
    const AllocationView& View() const { return view_; }
    AllocationState& State() { return state_; }
    AllocationModel& Model() { return model_; }
    AllocationTextRun& TextRun() { return text_; }
    AllocationReport& Report() { return report_; }
    CProgress& Progress() { return progress_; }

    // Tells the window that Values() changed by code.
    std::function<void()> refresh;
    // Lets the window's events in during long work (between sites).
    std::function<void()> doEvents;
    // What the window reaches above this layer: help, the printer set-up and
    // the outbox (files, e-mails and messages waiting to go).
    std::function<void()> showHelp;
    std::function<void()> printerSetup;
    std::function<long()> outboxCount;
    std::function<void()> sendOutbox;
    std::function<void()> showOutbox;
    // The report preview, modal, paging through the report.
    std::function<void(AllocationReport& report)> showPreview;
    // The hidden picture the web run draws each farm's block on.
    std::function<draw::Surface*()> webPicture;

    bool IgnoreEvents = false;

    // --- Life ------------------------------------------------------------------------
    void Load();
    // Shown again after the register moved on from the lists (another
    // season current, a season or site added), the lists, the current
    // season and the dates found are read again, as at opening.
    void Activate();
    void QueryUnload() { ControlsSave(); }
    void ControlsLoad();
    void CaptionsLoad();
    void ControlsSave();

    // --- Commands ----------------------------------------------------------------------
    void DoCommand(int index);
    void EnableControls();
    // The web output on webPicture; the farms it passed over are told.
    bool WebOutput();
    void opt_ReportType_Click(int type);
    // The window on the historical or the prediction report: its status
    // line tells that report's own last run, not the other's.
    void ShowReportType(int type);
    // A search or a run is in progress.
    bool Busy() const { return searching_ || state_.RunState == 1; }

    // --- Selection -------------------------------------------------------------------------
    void Opt_WhichSeason_Click();
    void Opt_WhichSite_Click();
    // 3 group, 4 farm, 5 crop.
    void Cmb_Selection_Click(int whichSite);
    // A tick turned on the site list; a click only chooses the node, which
    // the output commands read.
    void TV_Sites_NodeCheck(int node);
    void cmd_DeselectAll_Click();
    void cmd_EditFGC_Click(int index);

    // --- Dates ---------------------------------------------------------------------------------
    void GetDateRange(int which);
    void Cmd_Date_Click(int index);
    void Cmd_DateChange_Click(int index);
    void UpdateDateToolTips();

    // --- Colours and sample ----------------------------------------------------------------------
    void SetColour(int index, std::int32_t colour);
    void RefreshStyleColours();
    // Where the margins fall on the printer's page.
    void PlotSample(draw::Device& picture, draw::Device& printer, int orientation);

private:
    bool FormErrorReport(std::string_view procedure);
    // Through the key's entry, or by its name for the numbered keys
    // ("HeightFactor" + n, "Option" + n ...).
    std::string Setting(const SettingKey& key) const;
    std::string Setting(const SettingKey& key, const std::string& runtimeDefault) const;
    void Save(const SettingKey& key, const std::string& value) const;
    std::string Setting(std::string_view key, std::string_view defaultValue) const;
    void Save(std::string_view key, const std::string& value) const;
    void ShowFoundDates();
    // Fits the boxes of the types marked to the dates found.
    void FitUntouchedDatesToTheData(std::array<bool, 2> untouched);
    // The types whose boxes held dates outside the found seasons and now hold
    // the defaults.
    std::array<bool, 2> DropDatesOfAnotherSeason();

    AllocationControls c_;
    IAllocationSource& src_;
    AllocationChoices choices_;
    AllocationWindowValues window_;
    AllocationState state_;
    AllocationModel model_;
    AllocationTextRun text_;
    AllocationReport report_;
    AllocationView view_;
    CProgress progress_;
    // The status line each report kind last had, by ReportKind, and the
    // kind the one shown belongs to.
    std::array<std::string, 2> statusOf_;
    int statusKind_ = -1;
    bool searching_ = false;
    SeasonListsMark listsMark_;
    void LoadSelectionLists();
    // Date boxes that took today's defaults, not a stored choice.
    std::array<bool, 2> todayDefaults_{};
    // The latest season end of the sites the last search walked; 0 when none.
    double seasonEndLatest_ = 0;
};

}  // namespace allocation
}  // namespace terva
