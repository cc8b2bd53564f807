// The readings export window's choices, settings and commands.
#include "reports/readings_export/readings_export.h"
#include "draw/printer_keeper.h"

#include <cmath>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/text/text_helpers.h"
#include "reports/readings_export/readings_export_keys.h"
#include "reports/readings_export/stored_choices.h"
#include "runtime/controls/list_routines.h"
#include "runtime/language/language.h"
#include "runtime/system/run_hold.h"

namespace terva {

namespace {

namespace k = keys::readings_export;

// Holds the export window's choices between the stored settings, the controls and the runs. Bind
// must come first, as it ties the margin and width boxes to their controls; ControlsLoad then
// fills the choices, and ControlsSave writes them back when the window closes. DoCommand starts
// every output and brings the window back to idle afterwards. The member running_ is the shared
// run state: setting it to zero is how Close and QueryUnload ask a run to stop, and SetButtons
// shows the window whatever it holds at that moment.
constexpr std::int32_t kCloseCaption = 107;
constexpr std::int32_t kStopCaption = 109;
// The report's own words after a run, not the posting window's.
constexpr std::int32_t kDoneCaption = 50284;

// Numbered settings share one base name: index 3 gives the base followed by "3".
std::string IndexedKey(std::string_view base, int index) { return std::string(base) + std::to_string(index); }

}  // namespace

ReadingsExportLogic::ReadingsExportLogic(IReadingsExportSeasons& seasons) : seasons_(seasons) {}

ReadingsExportLogic::~ReadingsExportLogic() = default;

// The control pointers are copied, not owned, so the controls must outlive their use here. A null
// text control leaves its box without a Create call.
void ReadingsExportLogic::Bind(const ReadingsExportControls& controls) {
    c_ = controls;
    for (std::size_t i = 0; i < margins_.size(); ++i) {
        if (c_.txtMargin[i] != nullptr) margins_[i].Create(*c_.txtMargin[i], Variant("PAPER"), true);
    }
    for (std::size_t i = 0; i < colWidths_.size(); ++i) {
        if (c_.txtColWidth[i] != nullptr) colWidths_[i].Create(*c_.txtColWidth[i], Variant("PAPER"), true);
    }
    if (c_.progress != nullptr) seasons_.BigLoopProgress(c_.progress);
}

void ReadingsExportLogic::Trace(const std::string& text, int lineType) {
    ProcedureTraceL(8, "FReadingsExport", lineType, text);
}

void ReadingsExportLogic::ControlsLoad() {
    Guarded("FReadingsExport:ControlsLoad", [&] {
        loading_ = true;
        ReadingsExportChoices& c = choices_;
        const int whichSite = StoredWhole(GetLocalSetting(k::WhichSite));
        // A stored number outside 0 to 5 is ignored and the choice keeps the value it had; the
        // column choice below follows the same rule with 0 to 2.
        if (whichSite >= 0 && whichSite <= 5) c.whichSite = whichSite;
        SelectStoredItem(c_.cmbFarms, GetLocalSetting(k::Farm));
        SelectStoredItem(c_.cmbGroups, GetLocalSetting(k::Group));
        SelectStoredItem(c_.cmbCrops, GetLocalSetting(k::Crop));
        c.delimiter = TextOrEmpty(GetLocalSetting(k::Delimiter));
        c.numLatest = TextOrEmpty(GetLocalSetting(k::NumLatest));
        const int whichColumn = StoredWhole(GetLocalSetting(k::WhichColumn));
        if (whichColumn >= 0 && whichColumn <= 2) c.whichColumn = whichColumn;
        c.file = TextOrEmpty(GetLocalSetting(k::File));
        // The order must match the margin indexes (left, right, top, bottom, header, footer),
        // which LayoutSample also relies on, and the same list in ControlsSave. Swapping two
        // entries in one place would exchange those margins at the next load.
        const SettingKey* marginKeys[] = {&k::LeftMargin,   &k::RightMargin,      &k::TopMargin,
                                          &k::BottomMargin, &k::PageHeaderHeight, &k::PageFooterHeight};
        for (std::size_t i = 0; i < margins_.size(); ++i) {
            margins_[i].SetValue(Variant(GetLocalSettingNumber(*marginKeys[i])));
        }
        double label = GetLocalSettingNumber(k::ColWidth0);
        double data = GetLocalSettingNumber(k::ColWidth1);
        // A data column wider than 5 cm leaves no room for readings.
        if (data > 5) {
            // Both widths are replaced together: a stored pair of 3 and 6 becomes 2 and 1.2, while
            // a data width of exactly 5 is kept with its label width.
            label = 2;
            data = 1.2;
        }
        colWidths_[0].SetValue(Variant(label));
        colWidths_[1].SetValue(Variant(data));
        c.outputCounts = StoredFlag(GetLocalSetting(k::OutputCounts));
        c.sitePerPage = StoredFlag(GetLocalSetting(k::SitePerPage));
        c.font = TextOrEmpty(GetLocalSetting(k::Font));
        c.fontSize = TextOrEmpty(GetLocalSetting(k::FontSize));
        // Options count from 1, as in ReadingsPrintOption, so element 0 of the array is neither
        // read nor saved.
        for (int i = 1; i <= 9; ++i) {
            c.printOption[static_cast<std::size_t>(i)] =
                StoredFlag(GetLocalSetting(k::Section, IndexedKey(k::PrintOption, i), Variant(k::PrintOptionDefault)));
        }
        c.keydata = StoredFlag(GetLocalSetting(k::Keydata));
        c.printSN = StoredFlag(GetLocalSetting(k::PrintSN));
        c.showPWP = StoredFlag(GetLocalSetting(k::ShowPWP));
        for (int i = 1; i <= 5; ++i) {
            c.showGuides[static_cast<std::size_t>(i)] =
                StoredWhole(GetLocalSetting(k::Section, IndexedKey(k::ShowGuides, i), Variant(k::ShowGuidesDefault)));
        }
        // Called while loading_ is still true, so that FilterClick and PlotSample return at once
        // if filling the widgets sets off their events.
        if (showChoices) showChoices();
    });
    // Stands outside the guarded block, so the flag is cleared whenever control comes back from
    // it, even if the load did not reach its end. Left set, it would keep FilterClick and
    // PlotSample switched off.
    loading_ = false;
}

// Writes the same keys that ControlsLoad reads, so a new stored choice needs a line in both. The
// season choice, the file option and the season and site ids are in neither and last only as long
// as this object.
void ReadingsExportLogic::ControlsSave() {
    Guarded("FReadingsExport:ControlsSave", [&] {
        SettingsWriteBatch batch;
        const ReadingsExportChoices& c = choices_;
        auto flag = [](bool on) { return Variant(on ? 1 : 0); };
        SaveLocalSetting(k::WhichSite, Variant(c.whichSite));
        // Without a combo its stored choice is left as it was, not overwritten with an empty one.
        if (c_.cmbFarms != nullptr) SaveLocalSetting(k::Farm, Variant(Get_Value(*c_.cmbFarms)));
        if (c_.cmbGroups != nullptr) SaveLocalSetting(k::Group, Variant(Get_Value(*c_.cmbGroups)));
        if (c_.cmbCrops != nullptr) SaveLocalSetting(k::Crop, Variant(Get_Value(*c_.cmbCrops)));
        SaveLocalSetting(k::Delimiter, Variant(c.delimiter));
        SaveLocalSetting(k::NumLatest, Variant(c.numLatest));
        SaveLocalSetting(k::WhichColumn, Variant(c.whichColumn));
        SaveLocalSetting(k::File, Variant(c.file));
        const SettingKey* marginKeys[] = {&k::LeftMargin,   &k::RightMargin,      &k::TopMargin,
                                          &k::BottomMargin, &k::PageHeaderHeight, &k::PageFooterHeight};
        for (std::size_t i = 0; i < margins_.size(); ++i)
            SaveLocalSetting(*marginKeys[i], Variant(margins_[i].ValueD()));
        SaveLocalSetting(k::ColWidth0, Variant(colWidths_[0].ValueD()));
        SaveLocalSetting(k::ColWidth1, Variant(colWidths_[1].ValueD()));
        SaveLocalSetting(k::OutputCounts, flag(c.outputCounts));
        SaveLocalSetting(k::SitePerPage, flag(c.sitePerPage));
        SaveLocalSetting(k::Font, Variant(c.font));
        SaveLocalSetting(k::FontSize, Variant(c.fontSize));
        for (int i = 1; i <= 9; ++i) {
            SaveLocalSetting(k::Section, IndexedKey(k::PrintOption, i),
                             flag(c.printOption[static_cast<std::size_t>(i)]));
        }
        SaveLocalSetting(k::Keydata, flag(c.keydata));
        SaveLocalSetting(k::PrintSN, flag(c.printSN));
        SaveLocalSetting(k::ShowPWP, flag(c.showPWP));
        for (int i = 1; i <= 5; ++i) {
            SaveLocalSetting(k::Section, IndexedKey(k::ShowGuides, i),
                             Variant(c.showGuides[static_cast<std::size_t>(i)]));
        }
    });
}

void ReadingsExportLogic::Status(const std::string& text) {
    if (status) status(text);
}

void ReadingsExportLogic::SetButtons() {
    // Reads running_ at the time of the call, so callers change it first.
    if (setButtons) setButtons(running_ != 0, GetLanguageText(running_ != 0 ? kStopCaption : kCloseCaption));
}

void ReadingsExportLogic::FilterClick(int which) {
    if (loading_) return;
    // The codes 3, 4 and 5 are also the whichSite values for group, farm and crop, so the code is
    // stored directly; other codes change nothing.
    if (which >= 3 && which <= 5) {
        choices_.whichSite = which;
        if (showChoices) showChoices();
    }
}

void ReadingsExportLogic::MarginChange(int index) {
    Margin(index).SetDirty(true);
    PlotSample();
}

void ReadingsExportLogic::ColWidthChange(int index) {
    ColWidth(index).SetDirty(true);
    PlotSample();
}

// Closing during a run takes two attempts: the first only clears running_ and returns false, and a
// later one, with no run active, saves the settings and lets the window go.
bool ReadingsExportLogic::QueryUnload() {
    if (running_ != 0) {
        // Closing the frame during a run stops the run, as Close does.
        running_ = 0;
        SetButtons();
        return false;
    }
    ControlsSave();
    return true;
}

void ReadingsExportLogic::DoCommand(int command) {
    Guarded("FReadingsExport:Command:" + std::to_string(command), [&] {
        // Every output command passes this check before it starts; on failure the window is set
        // back to idle and the command ends without output.
        auto positioned = [&] {
            if (seasons_.DoCurrentSeasonSite(choices_.whichSeason, choices_.whichSite, choices_.seasonID,
                                             choices_.siteID)) {
                return true;
            }
            running_ = 0;
            SetButtons();
            return false;
        };
        // Cleared for each command, so that done() cannot report success on the strength of an
        // earlier run's batch.
        batchMade_ = false;
        auto done = [&] {
            // A run that found no site to go over has not finished a report.
            if (batchMade_) Status(PrintedStatus(GetLanguageText(kDoneCaption) + "..."));
            running_ = 0;
            SetButtons();
        };
        switch (command) {
            case 0:
                // Close doubles as Stop. It does not ask RunHold, so it can get through while this
                // window's own run is going on, and it leaves the window open in that case.
                if (running_ != 0) {
                    running_ = 0;
                    SetButtons();
                    return;
                }
                ControlsSave();
                if (closeWindow) closeWindow();
                return;
            case 1:
                // The hold is asked first, and the short circuit keeps the positioning check from
                // running when it refuses. A refusal returns without touching running_ or the
                // buttons.
                if (!RunHold::MayStart(this, kRunCommand) || !positioned()) return;
                // No canvas and output 1 select the printed report, as opposed to the preview's
                // output 3.
                RunReport(nullptr, 0, 1);
                done();
                return;
            case 2:
                if (showHelp) showHelp();
                running_ = 0;
                SetButtons();
                return;
            case 3:
                returnReason_ = 2;
                if (printerSetup) printerSetup();
                // The sample depends on the printer's orientation and page size, which the dialog
                // may have changed. It is redrawn whatever the dialog returns.
                PlotSample();
                running_ = 0;
                SetButtons();
                return;
            case 4:
                // Another window's run goes on: no preview window opens over it.
                if (!RunHold::MayStart(this, kRunCommand) || !positioned()) return;
                // The preview is modal, so the lines below run only once it has closed.
                if (showPreview) showPreview();
                // Printed from the preview: where the pages went.
                if (const std::string said = PrintedStatus(""); !said.empty()) Status(said);
                returnReason_ = 3;
                running_ = 0;
                SetButtons();
                return;
            case 5:
            case 6:
                if (!RunHold::MayStart(this, kRunCommand) || !positioned()) return;
                // Command 5 becomes output mode 4, the file, and command 6 becomes mode 2, the
                // clipboard.
                StrippedReadingsOutput(command == 5 ? 4 : 2);
                done();
                return;
            default: return;
        }
    });
}

}  // namespace terva
