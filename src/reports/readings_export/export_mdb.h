#pragma once
// The "Export to MDB" window without its widgets: copies the sites, or the
// readings of one column type and date range, of chosen seasons and sites
// into the aggregate tables SITES and READINGS of the all-seasons file,
// which each export rebuilds. Its choices live in section "ExportMDB".
#include <array>
#include <functional>
#include <string>

#include "reports/readings_export/export_sources.h"
#include "runtime/controls/formatted_text_box.h"

namespace terva {

class CProgress;
class IListControl;
class ITextControl;

struct ExportMDBChoices {
    int whichSeason = 2;  // 0 all, 1 select, 2 current
    int whichSite = 0;    // 0 all .. 5 crop
    int whichColumn = 0;  // 0 all, 1 the type chosen
    int whichDate = 0;    // 0 all, 1 on or before, 2 between, 3 on or after
};

struct ExportMDBControls {
    IListControl* cmbGroups = nullptr;
    IListControl* cmbFarms = nullptr;
    IListControl* cmbCrops = nullptr;
    IListControl* cmbColumnTypes = nullptr;
    std::array<ITextControl*, 2> txtDate{};
    CProgress* progress = nullptr;
};

enum ExportMDBState : int { ExportIdle = 0, ExportingSites = 1, ExportingReadings = 2 };

class ExportMDBLogic {
public:
    explicit ExportMDBLogic(IReadingsExportSeasons& seasons);

    void Bind(const ExportMDBControls& controls);

    // --- What the window does for the logic ----------------------------------
    // Enables and captions the controls for the export state.
    std::function<void(int state)> setControls;
    std::function<void()> showChoices;
    // Reloads the season, site and filter lists for the which-seasons choice.
    std::function<void(int whichSeason)> loadLists;
    std::function<void(int box)> focusDate;
    std::function<void()> showHelp;
    std::function<void()> closeWindow;

    void Activate();
    void ControlsLoad();
    void ControlsSave();
    // 0 Close, 1 Export Sites, 2 Export Readings, 3 Help.
    void Cmd_DoIt_Click(int index);
    void WhichSiteClick(int index);
    void WhichSeasonClick(int index);
    // 3 group, 4 farm, 5 crop.
    void FilterClick(int which);
    void ColumnTypeClick();
    // False keeps the window open (a running export is asked to stop).
    bool QueryUnload();

    ExportMDBChoices& Choices() { return choices_; }
    int ExportState() const { return state_; }
    bool Loading() const { return loading_; }
    void SetLoading(bool on) { loading_ = on; }
    CFTextBox& DateBox(int index) { return dates_.at(static_cast<std::size_t>(index)); }
    // The question asked before the last export, without the batch's lines.
    const std::string& LastMessage() const { return message_; }

private:
    void SetControls();
    void EndAt(int state);

    IReadingsExportSeasons& seasons_;
    ExportMDBControls c_;
    ExportMDBChoices choices_;
    std::array<CFTextBox, 2> dates_;
    int state_ = ExportIdle;
    bool loading_ = false;
    std::string message_;
};

}  // namespace terva
