/*
 * Runs the dialog that chooses how and for which farms the schedule is put out. The owner calls
 * SetCurrent before each showing, Activate then fills the lists from the season's database, and
 * DoIt or Cancel hides the dialog. Choice afterwards reads the result, partly from the controls
 * themselves, so it belongs before the next Activate refills them. A destination of -1 means the
 * user backed out. Style, orientation and margins are kept in the local settings, but the farms
 * chosen are not.
 */
#include "schedule/schedule_output_dialog.h"

#include <cstdint>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_number.h"
#include "db/quillon.h"
#include "options/system_options.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "schedule/outbox.h"
#include "schedule/schedule_keys.h"
#include "seasons/seasons.h"

namespace terva {

namespace {

constexpr const char* kCRLF = "\r\n";
// Web pages are per farm: the words asking for one.
constexpr std::int32_t kChooseAFarmText = 12653;
constexpr const char* kTag = "FScheduleOptions:";

// A null field, such as a farm without a name, becomes empty text.
std::string Text(const Variant& v) { return v.IsNull() ? std::string() : v.ToText(); }

// Rows of a query on the season's file, one call per row; false when it
// could not be opened.
template <typename F>
bool EachRow(const std::string& file, const std::string& sql, F&& row) {
    long count = 0;
    RecordsetPtr rs;
    // An empty file name stands for no season and is turned away before anything is opened. The
    // callers here ignore the false and simply keep an empty list or selection.
    if (file.empty() || !OpenRecordset(file, sql, db::dbOpenSnapshot, count, rs)) return false;
    for (; rs && !rs->Eof(); rs->MoveNext()) row(*rs);
    return true;
}

}  // namespace

std::string OutputFarmsSQL() {
    // The inner join keeps only farms that have sites in this file, and DISTINCT folds a farm's
    // many sites into one row. LoadFarms reads the columns by position: 0 the ID, 1 the name.
    return std::string("SELECT DISTINCT ID,FARMNAME") + kCRLF + " FROM FARMS" + kCRLF +
           " INNER JOIN SITES ON SITES.FARM=FARMS.ID" + kCRLF + " ORDER BY " + SystemOptions().FarmsOrder();
}

// A group's items name their season: a site number of another season is
// another site, whose farm must not be chosen.
std::string OutputGroupsSQL() {
    // Column 0 is the name and 1 the ID, the reverse of the farms query; GroupsLoadNames relies on
    // that order.
    return std::string("SELECT DISTINCT GROUPNAMES.GName,GroupNames.ID") + kCRLF + "FROM ((SITES" + kCRLF +
           " INNER JOIN GROUPITEMS ON (SITES.SITE = GROUPITEMS.GSITEID) AND (SITES.YEAR = GROUPITEMS.GSEASONID))" +
           kCRLF + " INNER JOIN GROUPNAMES ON GROUPITEMS.GID = GROUPNAMES.ID)" + kCRLF + " ORDER BY " +
           SystemOptions().GroupsOrder();
}

std::string OutputGroupFarmsSQL() {
    // The farm as third column gives one row for each pair of group and farm. All groups come
    // back, and SelectFarmsInGroup picks out the one it wants.
    return std::string("SELECT DISTINCT GROUPNAMES.GName,GroupNames.ID,Sites.Farm") + kCRLF + "FROM ((SITES" + kCRLF +
           " INNER JOIN GROUPITEMS ON (SITES.SITE = GROUPITEMS.GSITEID) AND (SITES.YEAR = GROUPITEMS.GSEASONID))" +
           kCRLF + " INNER JOIN GROUPNAMES ON GROUPITEMS.GID = GROUPNAMES.ID)" + kCRLF + " ORDER BY " +
           SystemOptions().GroupsOrder();
}

ScheduleOutputLogic::ScheduleOutputLogic(IScheduleOutputView& view) : view_(view) {}

bool ScheduleOutputLogic::FormErrorReport(const std::string& procedure) {
    return ErrorReport(std::string(kTag) + procedure);
}

void ScheduleOutputLogic::Load() {
    try {
        // Margins are numbered 1 to 4 here, in the view and in the setting names, and element 0 is
        // not used. The boxes must exist before ControlsLoad gives them values.
        for (int k = 1; k <= 4; ++k)
            margins_[static_cast<std::size_t>(k)].Create(view_.MarginBox(k), Variant("PAPER"), true);
        ControlsLoad();
    } catch (...) {
        FormErrorReport("Load");
    }
}

void ScheduleOutputLogic::ControlsLoad() {
    try {
        Set_Option(view_.ReportStyles(), GetLocalSetting(keys::ScheduleReportStyle));
        Set_Option(view_.Orientations(), GetLocalSetting(keys::ScheduleOrientation));
        for (int k = 1; k <= 4; ++k) {
            // Each margin has its own setting, the key's name followed by the number, and starts
            // at "1" when nothing is stored.
            const Variant stored = GetLocalSetting(keys::ScheduleSection,
                                                   std::string(keys::ScheduleMargin) + std::to_string(k), Variant("1"));
            margins_[static_cast<std::size_t>(k)].SetValue(Variant(NumberOrZero(stored)));
        }
        view_.ShowReportName(reportName);
    } catch (...) {
        FormErrorReport("ControlsLoad");
    }
}

// Called from DoIt only, so changes to style, orientation or margins are not stored when the user
// cancels.
void ScheduleOutputLogic::ControlsSave() {
    try {
        SaveLocalSetting(keys::ScheduleReportStyle, Variant(std::to_string(ReportStyle())));
        SaveLocalSetting(keys::ScheduleOrientation, Variant(std::to_string(Orientation())));
        for (int k = 1; k <= 4; ++k) {
            SaveLocalSetting(keys::ScheduleSection, std::string(keys::ScheduleMargin) + std::to_string(k),
                             Variant(StrText(PrinterMargin(k))));
        }
    } catch (...) {
        FormErrorReport("ControlsSave");
    }
}

void ScheduleOutputLogic::Activate() {
    try {
        // Looked up at each showing, since the current season may have changed since the last one.
        // Without a season the name is empty and both lists stay empty.
        databaseName_ = Seasons().RID() > 0 ? Seasons().RDatabaseNameFull() : std::string();
        LoadFarms();
        IListControl& farms = view_.FarmList();
        for (int i = 0; i < farms.ListCount(); ++i) {
            // Preselects the farm given to SetCurrent; if it has no row in the list, nothing is
            // selected.
            if (farms.ItemData(i) != farmID_) continue;
            farms.SetListIndex(i);
            farms.SetSelected(i, true);
        }
        GroupsLoadNames();
        // The owner names the printer layout just before each showing; the
        // load came before it, with none.
        view_.ShowReportName(reportName);
        // Cancel and QueryUnload leave -1 behind, so a showing without a new SetCurrent ends up
        // here. The error is caught below and reported, and no default button is set, though the
        // lists are already filled.
        if (destination_ < 1 || destination_ > 3) {
            Raise(vberr::InvalidCall, "No button for the destination " + std::to_string(destination_));
        }
        view_.SetDefaultButton(destination_);
    } catch (...) {
        FormErrorReport("Activate");
    }
}

void ScheduleOutputLogic::SetCurrent(std::int32_t seasonID, std::int32_t farmID, int destination) {
    seasonID_ = seasonID;
    farmID_ = farmID;
    destination_ = destination;
}

void ScheduleOutputLogic::LoadFarms() {
    const std::string sql = OutputFarmsSQL();
    try {
        IListControl& farms = view_.FarmList();
        farms.Clear();
        EachRow(databaseName_, sql, [&](db::Recordset& rs) {
            // The item data must go to the position AddItem returns. It carries the farm's ID, by
            // which Activate, SelectFarmsInGroup and GrowerIDS know the farm.
            const int at = farms.AddItem(Text(rs.Value(1)));
            farms.SetItemData(at, static_cast<std::int32_t>(NumberOrZero(rs.Value(0))));
        });
    } catch (...) {
        FormErrorReport("LoadFarms:SQL=" + sql);
    }
}

void ScheduleOutputLogic::GroupsLoadNames() {
    const std::string sql = OutputGroupsSQL();
    try {
        IListControl& groups = view_.GroupCombo();
        groups.Clear();
        EachRow(databaseName_, sql, [&](db::Recordset& rs) {
            const int at = groups.AddItem(Text(rs.Value(0)));
            groups.SetItemData(at, static_cast<std::int32_t>(NumberOrZero(rs.Value(1))));
        });
    } catch (...) {
        FormErrorReport("GroupsLoadNames:sql=" + sql);
    }
}

void ScheduleOutputLogic::GroupClick() { SelectFarmsInGroup(Get_Value(view_.GroupCombo())); }

// Replaces the farms selected so far instead of adding to them. With rows for group 4 and farms 11
// and 12, and for group 5 and farm 13, group 4 selects 11 and 12. A group without rows leaves
// nothing selected.
void ScheduleOutputLogic::SelectFarmsInGroup(std::int32_t groupID) {
    try {
        IListControl& farms = view_.FarmList();
        for (int i = 0; i < farms.ListCount(); ++i) farms.SetSelected(i, false);
        databaseName_ = Seasons().RID() > 0 ? Seasons().RDatabaseNameFull() : std::string();
        EachRow(databaseName_, OutputGroupFarmsSQL(), [&](db::Recordset& rs) {
            if (static_cast<std::int32_t>(NumberOrZero(rs.Value(1))) != groupID) return;
            const auto farm = static_cast<std::int32_t>(NumberOrZero(rs.Value(2)));
            for (int i = 0; i < farms.ListCount(); ++i) {
                if (farms.ItemData(i) == farm) farms.SetSelected(i, true);
            }
        });
    } catch (...) {
        FormErrorReport("SelectFarmsInGroup:GroupID=" + std::to_string(groupID));
    }
}

void ScheduleOutputLogic::DoIt(int index) {
    try {
        // Web pages are per farm: without one there is nothing to build.
        if (index == 3 && GrowerIDS().empty()) {
            MyMsgBox(GetLanguageText(kChooseAFarmText), vbOKOnly);
            return;
        }
        ControlsSave();
        // Set before the dialog is hidden, so that an owner waiting for it to close finds the new
        // destination in Choice.
        destination_ = index;
        view_.HideDialog();
    } catch (...) {
        FormErrorReport("DoIt:" + std::to_string(index));
    }
}

void ScheduleOutputLogic::Cancel() {
    destination_ = -1;
    view_.HideDialog();
}

void ScheduleOutputLogic::Send() {
    try {
        // There may be no outbox, in which case the button does nothing.
        if (Outbox()) Outbox()->ShowModal();
    } catch (...) {
        FormErrorReport("Send");
    }
}

// Closing the window counts as Cancel: the destination becomes -1 and nothing is stored.
void ScheduleOutputLogic::QueryUnload(int unloadMode) {
    TraceEvent("Schedule", "QueryUnload():UnloadMode=" + std::to_string(unloadMode));
    destination_ = -1;
}

void ScheduleOutputLogic::MarginChanged(int index) {
    if (index < 1 || index > 4) return;
    margins_[static_cast<std::size_t>(index)].SetDirty(true);
}

// Leaves the box to finish the typed entry; MarginChanged has marked it as changed before. An
// index outside 1 to 4 is ignored.
void ScheduleOutputLogic::MarginLostFocus(int index) {
    if (index < 1 || index > 4) return;
    margins_[static_cast<std::size_t>(index)].LostFocus();
}

float ScheduleOutputLogic::PrinterMargin(int index) {
    if (index < 1 || index > 4) return 0;
    return static_cast<float>(margins_[static_cast<std::size_t>(index)].ValueD());
}

int ScheduleOutputLogic::Orientation() { return Option_Value(view_.Orientations()); }

int ScheduleOutputLogic::ReportStyle() { return Option_Value(view_.ReportStyles()); }

// Gives the selected farms' IDs in list order, for example "11,12" without spaces, and empty text
// when none is selected, which is what DoIt tests for.
std::string ScheduleOutputLogic::GrowerIDS() {
    IListControl& farms = view_.FarmList();
    std::string ids;
    for (int i = 0; i < farms.ListCount(); ++i) {
        if (!farms.Selected(i)) continue;
        if (!ids.empty()) ids += ",";
        ids += std::to_string(farms.ItemData(i));
    }
    return ids;
}

// The margins are not part of the choice; they are asked for one by one through PrinterMargin. The
// other values are filled in even after a cancel, so the destination has to be looked at first.
ScheduleOutputChoice ScheduleOutputLogic::Choice() {
    ScheduleOutputChoice choice;
    choice.destination = destination_;
    choice.style = ReportStyle();
    choice.growerIDs = GrowerIDS();
    choice.orientation = Orientation();
    return choice;
}

}  // namespace terva
