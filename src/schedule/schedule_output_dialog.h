#pragma once
// "Schedule Output": before the schedule previews, prints or builds its web
// pages the user picks the output type, the farms (or a group, which picks
// the farms of its sites in this season), the orientation and margins, and
// the destination's button. The choices are remembered in the local
// settings, section "Schedule", when a destination button is pressed.
#include <array>
#include <cstdint>
#include <string>

#include "runtime/controls/formatted_text_box.h"
#include "schedule/schedule_commands.h"

namespace terva {

class IListControl;
class IOptionGroup;
class ITextControl;

class IScheduleOutputView {
public:
    virtual ~IScheduleOutputView() = default;
    // Opt_ReportStyle 0 to 4, Opt_Orientation 1 and 2.
    virtual IOptionGroup& ReportStyles() = 0;
    virtual IOptionGroup& Orientations() = 0;
    // Lst_Farms, several may be chosen; Cmb_Groups.
    virtual IListControl& FarmList() = 0;
    virtual IListControl& GroupCombo() = 0;
    // Margin boxes 1 left, 2 top, 3 right, 4 bottom.
    virtual ITextControl& MarginBox(int index) = 0;
    // The printer layout the pages use, shown beside "Report:".
    virtual void ShowReportName(const std::string& name) = 0;
    // Cmd_DoIt(index) becomes the default button.
    virtual void SetDefaultButton(int index) = 0;
    virtual void HideDialog() = 0;
};

class ScheduleOutputLogic {
public:
    explicit ScheduleOutputLogic(IScheduleOutputView& view);

    void Load();
    void Activate();
    void SetCurrent(std::int32_t seasonID, std::int32_t farmID, int destination);
    // Preview (1), Print (2) or Build Web (3).
    void DoIt(int index);
    void Cancel();
    // The outbox, modally; the dialog stays.
    void Send();
    // The close box counts as Cancel.
    void QueryUnload(int unloadMode);
    void GroupClick();
    void SelectFarmsInGroup(std::int32_t groupID);
    // A margin typed into: read from its text when left or asked for.
    void MarginChanged(int index);
    void MarginLostFocus(int index);

    float PrinterMargin(int index);
    int Destination() const { return destination_; }
    int Orientation();
    int ReportStyle();
    std::string GrowerIDS();
    ScheduleOutputChoice Choice();

    void ControlsLoad();
    void ControlsSave();
    void LoadFarms();
    void GroupsLoadNames();
    // The printer layout of the schedule options, shown as the report.
    std::string reportName;

private:
    bool FormErrorReport(const std::string& procedure);

    IScheduleOutputView& view_;
    std::int32_t seasonID_ = 0;
    std::int32_t farmID_ = 0;
    int destination_ = -1;
    std::string databaseName_;
    std::array<CFTextBox, 5> margins_{};
};

// The queries of the farm and group lists, the groups matched by site
// number and season.
std::string OutputFarmsSQL();
std::string OutputGroupsSQL();
std::string OutputGroupFarmsSQL();

}  // namespace terva
