// The database export window's choices and its two exports.
#include "reports/readings_export/export_mdb.h"

#include <cmath>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_date.h"
#include "reports/readings_export/readings_export_keys.h"
#include "reports/readings_export/stored_choices.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/language/language.h"
#include "runtime/system/questions.h"
#include "runtime/system/run_hold.h"

namespace terva {

namespace {

namespace k = keys::export_mdb;

// Its own words: this window has no tabs, its choices are in its frames.
constexpr std::int32_t kNoSitesText = 46427;

}  // namespace

// Turns the filter into the text of a WHERE condition with one ? for each value, and fills
// parameters in the same order as the marks. With byType set, type 4 and dateChoice 2 it returns
// "TYPE = ? AND DATE >= ? AND DATE <= ?" and the values 4, date0, date1. With no type and
// dateChoice 0 both come back empty, which means no restriction.
std::string ReadingsFilterCondition(const ReadingsFilter& filter, std::vector<Variant>& parameters) {
    // The caller's vector may hold values of an earlier condition; left in, they would shift every
    // value against its mark.
    parameters.clear();
    std::string condition;
    // Joins with AND only once something is there, so a date part works with or without the type
    // part before it.
    auto part = [&](const std::string& text) { condition += (condition.empty() ? "" : " AND ") + text; };
    if (filter.byType) {
        part("TYPE = ?");
        parameters.emplace_back(static_cast<std::int32_t>(filter.type));
    }
    switch (filter.dateChoice) {
        case 1:
            part("DATE <= ?");
            parameters.emplace_back(filter.date0);
            break;
        case 2:
            part("DATE >= ? AND DATE <= ?");
            parameters.emplace_back(filter.date0);
            parameters.emplace_back(filter.date1);
            break;
        case 3:
            // An open end on the right takes date1, the second box, not date0.
            part("DATE >= ?");
            parameters.emplace_back(filter.date1);
            break;
        default: break;
    }
    return condition;
}

// The seasons object is kept by reference and must outlive this one.
ExportMDBLogic::ExportMDBLogic(IReadingsExportSeasons& seasons) : seasons_(seasons) {}

// Copies the pointers, not the controls, so the window must keep its controls alive as long as
// this logic uses them. A null control is allowed, and later steps test for it or do without it.
void ExportMDBLogic::Bind(const ExportMDBControls& controls) {
    c_ = controls;
    for (std::size_t i = 0; i < dates_.size(); ++i) {
        if (c_.txtDate[i] != nullptr) dates_[i].Create(*c_.txtDate[i], Variant("d mmm yyyy HH:MM~DT"), true);
    }
    if (c_.progress != nullptr) seasons_.BigLoopProgress(c_.progress);
}

// Brings the window to its starting state. loading_ stays on throughout, so that clicks fired by
// filling lists and setting options are not taken for the user's.
void ExportMDBLogic::Activate() {
    Guarded("FExportMDB:Activate", [&] {
        loading_ = true;
        // The lists are filled before ControlsLoad, which selects the stored items in them.
        if (loadLists) loadLists(choices_.whichSeason);
        ControlsLoad();
        state_ = ExportIdle;
        SetControls();
    });
    // Cleared outside the guarded body, so an error handled there does not leave the click
    // handlers deaf.
    loading_ = false;
}

void ExportMDBLogic::ControlsLoad() {
    Guarded("FExportMDB:ControlsLoad", [&] {
        // Remembers the flag instead of clearing it at the end: called from Activate it must stay
        // on, called alone it goes back to off.
        const bool wasLoading = loading_;
        loading_ = true;
        // Takes a stored number only within 0 to last. A stored site choice of 7, with last 5,
        // leaves the choice as it was.
        auto option = [](const SettingKey& key, int last, int& into) {
            const int value = StoredWhole(GetLocalSetting(key));
            if (value >= 0 && value <= last) into = value;
        };
        option(k::WhichSeason, 2, choices_.whichSeason);
        option(k::WhichSite, 5, choices_.whichSite);
        SelectStoredItem(c_.cmbGroups, GetLocalSetting(k::GroupID));
        SelectStoredItem(c_.cmbFarms, GetLocalSetting(k::FarmID));
        SelectStoredItem(c_.cmbCrops, GetLocalSetting(k::CropID));
        option(k::WhichColumn, 1, choices_.whichColumn);
        SelectStoredItem(c_.cmbColumnTypes, GetLocalSetting(k::ColumnType));
        option(k::WhichDate, 3, choices_.whichDate);
        // The whole part of a date number is its midnight, so a date never stored starts at the
        // beginning of today.
        const Variant today(std::floor(Today()));
        dates_[0].SetValue(Variant(NumberOrZero(GetLocalSetting(k::Date0, today))));
        dates_[1].SetValue(Variant(NumberOrZero(GetLocalSetting(k::Date1, today))));
        if (showChoices) showChoices();
        loading_ = wasLoading;
    });
}

void ExportMDBLogic::ControlsSave() {
    Guarded("FExportMDB:ControlsSave", [&] {
        SettingsWriteBatch batch;
        SaveLocalSetting(k::WhichSeason, Variant(choices_.whichSeason));
        SaveLocalSetting(k::WhichSite, Variant(choices_.whichSite));
        if (c_.cmbGroups != nullptr) SaveLocalSetting(k::GroupID, Variant(Get_Value(*c_.cmbGroups)));
        if (c_.cmbFarms != nullptr) SaveLocalSetting(k::FarmID, Variant(Get_Value(*c_.cmbFarms)));
        if (c_.cmbCrops != nullptr) SaveLocalSetting(k::CropIdWritten, Variant(Get_Value(*c_.cmbCrops)));
        SaveLocalSetting(k::WhichColumn, Variant(choices_.whichColumn));
        if (c_.cmbColumnTypes != nullptr) SaveLocalSetting(k::ColumnType, Variant(Get_Value(*c_.cmbColumnTypes)));
        SaveLocalSetting(k::WhichDate, Variant(choices_.whichDate));
        for (std::size_t i = 0; i < dates_.size(); ++i) {
            const SettingKey& key = i == 0 ? k::Date0 : k::Date1;
            const Variant value = dates_[i].Value();
            // A Null date is not written, so the one stored earlier stays.
            if (!value.IsNull()) SaveLocalSetting(key, Variant(NumberOrZero(value)));
        }
    });
}

void ExportMDBLogic::SetControls() {
    if (setControls) setControls(state_);
}

// Sets the state first, because SetControls hands state_ to the window.
void ExportMDBLogic::EndAt(int state) {
    state_ = state;
    SetControls();
}

void ExportMDBLogic::WhichSiteClick(int index) {
    if (loading_) return;
    choices_.whichSite = index;
    // Site choice 2 goes only with the current season, so picking it moves the season choice to 2
    // and reloads the lists. WhichSeasonClick keeps the same rule from the other side.
    if (index == 2 && choices_.whichSeason != 2) {
        // Reloading the lists may fire their click events; the flag makes the handlers ignore
        // them.
        loading_ = true;
        choices_.whichSeason = 2;
        if (loadLists) loadLists(2);
        loading_ = false;
    }
    if (showChoices) showChoices();
}

void ExportMDBLogic::WhichSeasonClick(int index) {
    if (loading_) return;
    choices_.whichSeason = index;
    loading_ = true;
    if (loadLists) loadLists(index);
    loading_ = false;
    // Leaving the current season drops site choice 2 back to all: with season 2 and site 2, a
    // click on season 0 ends with site 0.
    if (index != 2 && choices_.whichSite == 2) choices_.whichSite = 0;
    if (showChoices) showChoices();
}

// Picking in a filter list also selects its option, since the list numbers 3 to 5 are the site
// choices themselves. Other numbers are ignored.
void ExportMDBLogic::FilterClick(int which) {
    if (loading_ || which < 3 || which > 5) return;
    choices_.whichSite = which;
    if (showChoices) showChoices();
}

void ExportMDBLogic::ColumnTypeClick() {
    if (loading_) return;
    // Picking a type implies exporting that type alone, so the choice moves off "all".
    choices_.whichColumn = 1;
    if (showChoices) showChoices();
}

bool ExportMDBLogic::QueryUnload() {
    // Read before the cancel, since the answer rests on whether a batch was running when the close
    // was asked. The choices are saved in both cases.
    const bool running = seasons_.BLProcessing();
    if (running) seasons_.BLUserCancel();
    ControlsSave();
    return !running;
}

// Runs one button. An export goes through filter, batch, question, aggregate set-up, walk over the
// sites and clean-up, and each way out after state_ is set has to return it to idle.
void ExportMDBLogic::Cmd_DoIt_Click(int index) {
    Guarded("FExportMDB:Command:" + std::to_string(index), [&] {
        ProcedureTraceL(8, "FExportMDB", 3, "Cmd_Doit():index=" + std::to_string(index));
        ControlsSave();
        if (index > 3) return;
        if (index == 0) {
            // Close does nothing while a batch is running.
            if (!seasons_.BLProcessing() && closeWindow) closeWindow();
            return;
        }
        if (index == 3) {
            if (showHelp) showHelp();
            return;
        }
        if (state_ != ExportIdle) {
            // The running export's button stops it.
            seasons_.BLUserCancel();
            return;
        }
        // Its walk over the sites lets events through: no other window's run starts in it.
        const RunHold hold(this, "ExportMDB", [this] { seasons_.BLUserCancel(); });
        if (!hold) return;
        const bool readings = index == 2;
        ReadingsFilter filter;
        if (!readings) {
            message_ = "Export sites";
        } else {
            // Index of the box checked for a date before the run. Choice 3 looks at box 1, as "on
            // or after" is bound to date1; choice 0 gives -1 and checks nothing.
            const int needed = choices_.whichDate == 1 || choices_.whichDate == 2 ? 0
                               : choices_.whichDate == 3                          ? 1
                                                                                  : -1;
            // An emptied box reads as Empty, not Null: both are no date.
            const auto missing = [this](int n) {
                const Variant value = dates_[static_cast<std::size_t>(n)].Value();
                return value.IsNull() || value.IsEmpty() || dates_[static_cast<std::size_t>(n)].Text().empty();
            };
            if (needed >= 0 && missing(needed)) {
                MyMsgBox("enter a date");
                if (focusDate) focusDate(needed);
                return;
            }
            message_ = "Export Readings\r\n";
            // Without a type list there is no type to filter by, so the export takes all types
            // even if one was asked for.
            if (choices_.whichColumn == 0 || c_.cmbColumnTypes == nullptr) {
                message_ += "All record(s)";
            } else {
                filter.byType = true;
                filter.type = Get_Value(*c_.cmbColumnTypes);
                message_ += "All " + c_.cmbColumnTypes->Text() + " record(s)";
            }
            // Both dates are copied whatever the choice; ReadingsFilterCondition picks those the
            // choice uses.
            filter.dateChoice = choices_.whichDate;
            filter.date0 = dates_[0].ValueD();
            filter.date1 = dates_[1].ValueD();
            const std::string first = dates_[0].Text();
            const std::string second = dates_[1].Text();
            if (filter.dateChoice == 1) message_ += "\r\nOn or before " + first;
            if (filter.dateChoice == 2) message_ += "\r\nBetween " + first + " and " + second;
            if (filter.dateChoice == 3) message_ += "\r\nOn or after " + second;
        }
        // Set before the batch is made and the question asked, so a click arriving meanwhile is
        // taken as a stop and not as a second export. The controls follow only at SetControls,
        // once the user has agreed.
        state_ = readings ? ExportingReadings : ExportingSites;
        IControl* farms = c_.cmbFarms;
        IControl* groups = c_.cmbGroups;
        IControl* crops = c_.cmbCrops;
        const long id = seasons_.BatchID(choices_.whichSite, farms, groups, crops);
        if (!seasons_.BigLoopCreate(choices_.whichSeason, choices_.whichSite, id)) {
            // A season without sites, or a choice that holds none: said,
            // where the export ended without a word.
            if (seasons_.BigLoopCount() == 0 && !seasons_.BigLoopReadingsKept()) {
                MyMsgBox(GetLanguageText(kNoSitesText), vbExclamation);
            }
            EndAt(ExportIdle);
            return;
        }
        // Refused or failed, the batch still goes back to where it started.
        if (!AskYesNo(message_ + "\r\n" + seasons_.BigLoopMessage()) || !seasons_.InitialiseBLAggregate(readings)) {
            seasons_.BigLoopEnd();
            EndAt(ExportIdle);
            return;
        }
        SetControls();
        // The body runs before the first move, so it counts on BigLoopCreate having left the batch
        // on its first site.
        do {
            if (readings) {
                seasons_.BLCopyReadings(filter);
            } else {
                seasons_.AddToSitesTable();
            }
        } while (seasons_.BigLoopMoveNext());
        seasons_.BigLoopEnd();
        seasons_.CleanupBLAggregate(readings);
        EndAt(ExportIdle);
    });
    // Catches an export that failed inside the guarded body with its state still set. While the
    // batch is still processing, as after a second click during the walk, the state belongs to the
    // outer call and is left alone.
    if (state_ != ExportIdle && !seasons_.BLProcessing()) EndAt(ExportIdle);
}

}  // namespace terva
