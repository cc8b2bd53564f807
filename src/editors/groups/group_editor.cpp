#include "editors/groups/group_editor.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/text/bool_text.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/text/text_helpers.h"
#include "base/text/trim_text.h"
#include "base/vb/rgb_colours.h"
#include "base/vb/variant.h"
#include "base/vb/vb_format.h"
#include "db/quillon.h"
#include "db/table_procedures.h"
#include "editors/editor_keys.h"
#include "editors/editor_services.h"
#include "editors/groups/frm_groups.h"
#include "options/system_options.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/controls/progress.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/system/questions.h"
#include "seasons/seasons.h"

namespace terva {

namespace {

const char* const kCrLf = "\r\n";
constexpr std::int32_t kAllGroups = 9999;
constexpr long kFirstUserGroup = 3;
constexpr std::int32_t kWhite = RGB(255, 255, 255);
constexpr std::int32_t kGrowerHeading = RGB(0, 128, 128);
constexpr std::int32_t kSeasonHeading = RGB(129, 207, 254);
constexpr std::int32_t kGroupHeading = RGB(255, 0, 0);
constexpr std::int32_t kInGroup = RGB(192, 255, 255);
constexpr std::int32_t kNotInGroup = RGB(255, 192, 192);
constexpr const char* kToDoFirstLine = "Generate Group 'ToDo'...";
constexpr std::array<const char*, 2> kIncludeCaptions{"Include sites with new readings",
                                                      "Include sites with Comments not saved"};
constexpr const char* kTodayToolTip = "Generate Group of all sites read at latest SITES.LPRBDATE";
constexpr const char* kChangeSeasonToolTip = "Change the season of all items in this group";
// The words of a rename refused.
constexpr std::int32_t kNameTakenText = 40390;
constexpr std::int32_t kKeepsItsNameText = 40391;
constexpr std::int32_t kNeedsANameText = 40392;
// The statuses and the box of the tables attached, around the numbers and
// names they show.
constexpr std::int32_t kSiteText = 40383;
constexpr std::int32_t kNotInGroupText = 40384;
constexpr std::int32_t kAddingItemsStatus = 40386;
constexpr std::int32_t kItemsAddedStatus = 40387;
constexpr std::int32_t kWithoutTableStatus = 40388;
constexpr std::int32_t kToDoNotRebuiltStatus = 40389;
constexpr std::int32_t kAttachedText = 40393;

std::string Id(long id) { return std::to_string(id); }

// "#,###": nothing for 0.
std::string Count(long n) { return Format(static_cast<double>(n), "#,###"); }

long Whole(const Variant& v) { return static_cast<long>(NumberOrZero(v)); }

// The day of a date field: its whole day number, 0 when empty or no number.
long DayOf(const Variant& v) { return static_cast<long>(std::floor(v.IsDate() ? v.Number() : NumberOrZero(v))); }

// Runs the writes as one: a failed step leaves the file as it was.
template <class Body>
bool AllOrNothing(const std::string& file, Body&& body) {
    Database db;
    if (!OpenDatabase(file, db)) return false;
    db::Transaction tx(*db);
    if (!body()) return false;
    tx.Commit();
    return true;
}

// A readings table name as the statement's table: bracketed, and only a
// name that cannot close its brackets.
bool TableNameUsable(const std::string& name) {
    return !name.empty() && name.find_first_of("[]\r\n") == std::string::npos;
}

// The busy flag for a refill: the events the refill raises do nothing.
class BusyWhile {
public:
    explicit BusyWhile(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
    ~BusyWhile() { flag_ = before_; }
    BusyWhile(const BusyWhile&) = delete;
    BusyWhile& operator=(const BusyWhile&) = delete;

private:
    bool& flag_;
    bool before_;
};

// The name of another group that reads as the name given, in any case; ""
// when there is none.
std::string OtherGroupNamed(const std::string& file, long id, const std::string& name) {
    RecordsetPtr rs;
    long count = 0;
    if (!OpenRecordset(file, "SELECT GNAME FROM GroupNames WHERE ID <> " + Id(id), db::dbOpenSnapshot, count, rs))
        return {};
    std::string taken;
    for (; count > 0 && !rs->Eof() && taken.empty(); rs->MoveNext()) {
        const std::string other = TextOrEmpty(rs->Value(0));
        if (EqualNoCase(Trim(other), name)) taken = Trim(other);
    }
    rs->Close();
    return taken;
}

}  // namespace

bool RenameGroupRecord(const std::string& file, long id, const std::string& name) {
    try {
        Database db;
        if (!OpenDatabase(file, db)) return false;
        db::Statement st(*db, db->Translate("UPDATE GROUPNAMES SET GNAME = ?1 WHERE ID = " + Id(id)).sql);
        st.Bind(1, Variant(name));
        st.Step();
        return true;
    } catch (...) {
        ErrorReport("FGroups:CheckGroupNameChanged:GroupID=" + Id(id), true, true);
        return false;
    }
}

GroupEditor::GroupEditor(GroupEditorControls controls, GroupEditorView view) : c_(controls), view_(std::move(view)) {
    colour = {kInGroup, kNotInGroup};
}

std::string GroupEditor::GroupNameOfText(std::string_view text) {
    std::string t(text);
    const auto p = t.find('[');
    if (p != std::string::npos && p >= 1) t = t.substr(0, p);
    return Trim(t);
}

std::string GroupEditor::FitTextToWidth(std::string_view text, int n) {
    return std::string(text.size() > static_cast<std::size_t>(n) ? text.substr(0, static_cast<std::size_t>(n)) : text);
}

int GroupEditor::BigStep(int rows) {
    // Halves go to the even number.
    const int q = static_cast<int>(std::nearbyint(rows / 4.0));
    return q <= 0 ? 1 : q;
}

void GroupEditor::Trace(int type, const std::string& text) {
    ProcedureTraceL(TraceFarmsGroupsCrops, "FGroups", type, text);
}

bool GroupEditor::Report(const std::string& procedure) {
    busy_ = false;
    return ErrorReport("FGroups:" + procedure, true, true);
}

void GroupEditor::Status(const std::string& text) {
    state_.status = text;
    if (view_.status) view_.status(text);
}

void GroupEditor::DisplayState() {
    if (view_.showState) view_.showState();
}

// ------------------------------------------------------------ lifecycle

void GroupEditor::Load() {
    try {
        TraceEvent("Groups", "Load()");
        Trace(TraceStart, "Load()");
        busy_ = true;
        for (IListControl* list : {c_.groupNames[0], c_.groupNames[1], c_.groupNames[2], c_.season, c_.sites,
                                   c_.items[0], c_.items[1], c_.items[2]}) {
            if (list) list->SetBackColor(kListBackColour);
        }
        if (c_.sort[0]) frm_SystemOptions::LoadSortCombo(*c_.sort[0], 4);
        if (c_.sort[1]) frm_SystemOptions::LoadSortCombo(*c_.sort[1], 5);
        rows_.clear();
        rows_.reserve(101);
        ControlsLoad();
        busy_ = false;
        Trace(TraceExit, "/Load()");
        TraceEvent("Groups", "/Load()");
    } catch (...) {
        Report("Load");
    }
}

void GroupEditor::Activate() {
    try {
        TraceEvent("Groups", "Activate()");
        Trace(TraceStart, "Activate()");
        busy_ = true;
        groupsFile = Groups().DatabaseName();
        for (int k = 0; k < 2; ++k) {
            int sort = SystemOptions().NavigationSort(4 + k);
            // Items' orders 0 and 1 are the same as 2 and 3: the box shows one.
            if (k == 1 && (sort == 0 || sort == 1)) sort += 2;
            if (c_.sort[k]) SetValue(*c_.sort[k], Variant(sort));
        }
        if (Seasons().RefreshSeasons()) {
            Seasons().LoadSeasonNames(*c_.season, true);
            Seasons().LoadSeasonNames(*c_.toSeason, false);
            if (c_.toSeason->ListIndex() >= 0) c_.toSeason->SetListIndex(-1);
        }
        RefreshGroupsCombo();
        IListControl& main = *c_.groupNames[0];
        const long preselect = Groups().TakeCurrent();
        if (preselect > 0) {
            SetValue(main, Variant(preselect));
        } else {
            // The first group: a season heading above it chooses nothing
            // (the refills keep only a group).
            for (int r = 0; r < main.ListCount(); ++r) {
                if (main.ItemData(r) >= 0 && main.ItemData(r) != kAllGroups) {
                    main.SetListIndex(r);
                    break;
                }
            }
        }
        nameEdited_ = false;
        busy_ = false;
        SeasonSelect();
        ControlsEnable();
        Trace(TraceExit, "/Activate()");
        TraceEvent("Groups", "/Activate()");
    } catch (...) {
        Report("Activate");
    }
}

void GroupEditor::ControlsLoad() {
    try {
        auto flag = [](const SettingKey& key) { return IsNonZero(GetLocalSetting(key)) != 0 ? 1 : 0; };
        show[0] = flag(keys::GroupsShowLHS);
        show[1] = flag(keys::GroupsShowRHS);
        includeSites[0] = flag(keys::GroupsIncludeSites0);
        includeSites[1] = flag(keys::GroupsIncludeSites1);
        colour[0] = static_cast<std::int32_t>(GetLocalSettingNumber(keys::GroupsColour0));
        colour[1] = static_cast<std::int32_t>(GetLocalSettingNumber(keys::GroupsColour1));
    } catch (...) {
        Report("Controls_Load");
    }
}

void GroupEditor::ControlsSave() {
    try {
        SaveLocalSetting(keys::GroupsShowLHS, Variant(Id(show[0])));
        SaveLocalSetting(keys::GroupsShowRHS, Variant(Id(show[1])));
        SaveLocalSetting(keys::GroupsColour0, Variant(Id(colour[0])));
        SaveLocalSetting(keys::GroupsColour1, Variant(Id(colour[1])));
        SaveLocalSetting(keys::GroupsIncludeSites0, Variant(Id(includeSites[0])));
        SaveLocalSetting(keys::GroupsIncludeSites1, Variant(Id(includeSites[1])));
    } catch (...) {
        Report("Controls_Save");
    }
}

void GroupEditor::Close() {
    CheckGroupNameChanged();
    ControlsSave();
}

void GroupEditor::QueryUnload() {
    TraceEvent("Groups", "QueryUnload()");
    CheckGroupNameChanged();
}

void GroupEditor::Help() {
    if (view_.help) view_.help("Groups");
}

// ------------------------------------------------------------ the state

bool GroupEditor::RealGroupChosen() const {
    const std::int32_t id = Get_Value(*c_.groupNames[0]);
    return id >= 0 && id != kAllGroups;
}

void GroupEditor::ControlsEnable() {
    try {
        busy_ = true;
        Trace(TraceStart, "ControlsEnable()");
        IListControl& sites = *c_.sites;
        for (int i = 0; i < sites.ListCount(); ++i) {
            if (sites.ItemData(i) < 0 && sites.Selected(i)) sites.SetSelected(i, false);
        }
        state_.seasonTip = "Season.ID=" + Id(Get_Value(*c_.season));
        state_.toSeasonTip = "Season.ID=" + Id(Get_Value(*c_.toSeason));
        for (int k = 0; k < 3; ++k) state_.groupTip[k] = "Groups.ID=" + Id(Get_Value(*c_.groupNames[k]));
        // Only a real group takes items: a season heading or all groups has
        // no ID to write them under.
        const bool real = RealGroupChosen();
        state_.canAdd = real && SelectedCount(sites) > 0;
        state_.newEnabled = true;
        state_.canDelete = real;
        state_.canChangeSeason = real && Get_Value(*c_.toSeason) > 0;
        for (IListControl* list : c_.items) {
            for (int i = 0; i < list->ListCount(); ++i) {
                if (list->ItemData(i) < 0 && list->Selected(i)) list->SetSelected(i, false);
            }
        }
        state_.canRemove = real && SelectedCount(*c_.items[0]) > 0;
        state_.canMoveUp = real && CanMoveItems(-1);
        state_.canMoveDown = real && CanMoveItems(1);
        HighlightMain();
        CompareGroups(1, 2);
        CompareGroups(2, 1);
        busy_ = false;
        Trace(TraceExit, "/ControlsEnable()");
        DisplayState();
    } catch (...) {
        Report("ControlsEnable");
    }
}

void GroupEditor::RefreshGroupsCombo() {
    RecordsetPtr rs;
    BusyWhile filling(busy_);
    try {
        Trace(TraceStart, "RefreshGroupsCombo()");
        CMousePointer pointer;
        pointer.MousePointer(vbHourglass);
        const long season = Get_Value(*c_.season);
        const std::string file = Seasons().RDatabaseNameFull();
        // A register without seasons: no season file holds the sites counted.
        if (Seasons().RID() <= 0) {
            for (int k = 0; k < 3; ++k) c_.groupNames[k]->Clear();
            Trace(TraceExit, "/RefreshGroupsCombo()");
            return;
        }
        std::string sql;
        if (currentSeasonOnly) {
            sql = std::string("SELECT GROUPNAMES.ID, GROUPNAMES.GNAME, Count(SITES.SITE) AS CountOfID") + kCrLf +
                  "FROM ((GROUPNAMES" + kCrLf + "LEFT JOIN GROUPITEMS ON GROUPNAMES.ID = GROUPITEMS.GID)" + kCrLf +
                  "LEFT JOIN SITES ON (GROUPITEMS.GSITEID = SITES.SITE) AND (GROUPITEMS.GSEASONID = SITES.YEAR))" +
                  kCrLf + "WHERE (GROUPITEMS.GSeasonID = " + Id(season) + ")" + kCrLf +
                  "GROUP BY GROUPNAMES.ID, GROUPNAMES.GNAME" + kCrLf + "ORDER BY " + SystemOptions().GroupsOrder();
        } else {
            sql = std::string(
                      "SELECT GROUPNAMES.ID, GROUPNAMES.GNAME, GROUPITEMS.GSEASONID, YEARS.Name AS SeasonName, "
                      "YEARS.SeasonNumber, Count(SITES.SITE) AS CountOfID") +
                  kCrLf + "FROM (((GROUPNAMES" + kCrLf + "LEFT JOIN GROUPITEMS ON GROUPNAMES.ID = GROUPITEMS.GID)" +
                  kCrLf +
                  "LEFT JOIN SITES ON (GROUPITEMS.GSITEID = SITES.SITE) AND (GROUPITEMS.GSEASONID = SITES.YEAR))" +
                  kCrLf + "LEFT JOIN YEARS ON GroupItems.GSeasonID = YEARS.ID)" + kCrLf +
                  "GROUP BY GROUPNAMES.ID, GROUPNAMES.GNAME, GROUPITEMS.GSEASONID, YEARS.Name, YEARS.SeasonNumber" +
                  kCrLf + "ORDER BY " + SystemOptions().SeasonsOrder() + "," + SystemOptions().GroupsOrder();
        }
        long count = 0;
        if (!OpenRecordset(file, sql, db::dbOpenDynaset, count, rs)) {
            Trace(TraceExit, "/RefreshGroupsCombo()");
            return;
        }
        Trace(TraceLog, "count=" + Id(count) + " :sql=" + sql);
        for (int k = 0; k < 3; ++k) {
            IListControl& combo = *c_.groupNames[k];
            const std::int32_t remembered = Get_Value(combo);
            combo.SetRedraw(false);
            combo.SetBackColor(kListBackColour);
            combo.Clear();
            int chosen = -1;
            if (count > 0) {
                rs->MoveFirst();
                long lastSeason = 0;
                for (; !rs->Eof(); rs->MoveNext()) {
                    const auto id = static_cast<std::int32_t>(Whole(rs->Value(0)));
                    std::string text;
                    if (currentSeasonOnly) {
                        text = rs->Value(1).ToText() + " [" + rs->Value(2).ToText() + "]";
                    } else {
                        const long rowSeason = Whole(rs->Value(2));
                        if (rowSeason != lastSeason) {
                            lastSeason = rowSeason;
                            const int h = combo.AddItem(rs->Value(3).ToText() + " [" + rs->Value(4).ToText() + "]");
                            combo.SetItemData(h, -static_cast<std::int32_t>(rowSeason));
                        }
                        text = " " + rs->Value(1).ToText() + " [" + rs->Value(5).ToText() + "]";
                    }
                    const int row = combo.AddItem(text);
                    combo.SetItemData(row, id);
                    if (remembered > 0 && remembered == id) chosen = row;
                }
                if (k == 0) {
                    const int row = combo.AddItem("[All User Groups]");
                    combo.SetItemData(row, kAllGroups);
                    if (remembered == kAllGroups) chosen = row;
                }
            }
            if (chosen >= 0) combo.SetListIndex(chosen);
            combo.SetRedraw(true);
            state_.groupCount[k] = Count(count);
        }
        rs->Close();
        Trace(TraceExit, "/RefreshGroupsCombo()");
    } catch (...) {
        Report("RefreshGroupsCombo");
    }
}

void GroupEditor::SeasonSelect() {
    try {
        Trace(TraceStart, "SeasonSelect()");
        if (!Seasons().FindRidAndSynchronise(Get_Value(*c_.season), "Groups:SeasonSelect")) {
            // Refused (Cancel to the readings' save question): the box goes
            // back to the season still current.
            busy_ = true;
            SetValue(*c_.season, Variant(Seasons().RID()));
            busy_ = false;
            Trace(TraceExit, "/SeasonSelect()");
            return;
        }
        busy_ = true;
        seasonDatabase_ = Seasons().RDatabaseNameFull();
        LoadSitesODList();
        RefreshGroupsCombo();
        RefreshGroupODList(0);
        busy_ = false;
        ControlsEnable();
        Trace(TraceExit, "/SeasonSelect()");
    } catch (...) {
        Report("SeasonSelect");
    }
}

// ---------------------------------------------------------------- events

void GroupEditor::CurrentSeasonClick(bool ticked) {
    currentSeasonOnly = ticked;
    if (busy_) return;
    busy_ = true;
    RefreshGroupsCombo();
    busy_ = false;
    ControlsEnable();
}

void GroupEditor::ShowClick(int i, bool ticked) {
    show[static_cast<std::size_t>(i)] = ticked ? 1 : 0;
    if (busy_) return;
    if (i == 0) {
        LoadSitesODList();
    } else {
        SaveItemSelection();
        for (int k = 0; k < 3; ++k) RefreshGroupODList(k);
        RestoreItemSelection();
    }
    ControlsEnable();
}

void GroupEditor::GroupNamesClick(int i) {
    if (busy_) return;
    if (i == 0) CheckGroupNameChanged();
    RefreshGroupODList(i);
    ControlsEnable();
}

void GroupEditor::GroupNamesChange(std::string_view text) {
    if (busy_) return;
    nameEdited_ = true;
    editedName_ = std::string(text);
}

void GroupEditor::SeasonClick() {
    if (busy_) return;
    SeasonSelect();
    TraceGroupListing("select Season");
}

void GroupEditor::SortClick(int i) {
    if (busy_) return;
    SystemOptions().SetNavigationSort(4 + i, Get_Value(*c_.sort[static_cast<std::size_t>(i)]));
    busy_ = true;
    RefreshGroupsCombo();
    for (int k = 0; k < 3; ++k) RefreshGroupODList(k);
    busy_ = false;
    ControlsEnable();
}

void GroupEditor::ToSeasonClick() {
    if (!busy_) ControlsEnable();
}

void GroupEditor::SitesClick() {
    if (!busy_) ControlsEnable();
}

void GroupEditor::IncludeSitesClick(int i, bool ticked) { includeSites[static_cast<std::size_t>(i)] = ticked ? 1 : 0; }

std::string GroupEditor::ToDoToolTip() const {
    std::string tip = kToDoFirstLine;
    for (std::size_t i = 0; i < includeSites.size(); ++i) {
        if (includeSites[i]) tip += std::string(kCrLf) + kIncludeCaptions[i];
    }
    return tip;
}

void GroupEditor::ColourChosen(int i, std::int32_t value) {
    colour[static_cast<std::size_t>(i)] = value;
    ControlsEnable();
}

void GroupEditor::CheckTablesClick() { Groups().CheckTables(3, 2); }

void GroupEditor::GroupsFileChosen(const std::string& path, bool chosen) {
    try {
        // A chosen file that holds no group tables (or is no database) is
        // refused before every season is linked to it.
        if (chosen &&
            !(CheckMDBandLocalTableOk(1, "GROUPNAMES", path, 1) && CheckMDBandLocalTableOk(1, "GROUPITEMS", path, 1))) {
            return;
        }
        groupsFile = path;
        Groups().SetDatabaseName(path);
        if (!chosen) return;
        if (Seasons().ReAttachTableToEachSeason("GROUPNAMES", path) &&
            Seasons().ReAttachTableToEachSeason("GROUPITEMS", path)) {
            MyMsgBox(GetLanguageText(kAttachedText));
        }
    } catch (...) {
        Report("Browse");
    }
}

void GroupEditor::ItemsClick(int i) {
    try {
        if (busy_) return;
        busy_ = true;
        if (i != 0) {
            IListControl& from = *c_.items[static_cast<std::size_t>(i)];
            IListControl& other = *c_.items[static_cast<std::size_t>(3 - i)];
            const int row = from.ListIndex();
            if (row >= 0) {
                const std::int32_t site = from.ItemData(row);
                int match = -1;
                for (int r = 0; r < other.ListCount(); ++r) {
                    if (other.ItemData(r) == site) match = r;
                }
                other.SetListIndex(match);
                if (match < 0) {
                    Status(GetLanguageText(kSiteText) + Id(site) + " " + GetLanguageText(kNotInGroupText) + " " +
                           GroupNameOfText(c_.groupNames[static_cast<std::size_t>(3 - i)]->Text()));
                }
            }
        }
        busy_ = false;
        ControlsEnable();
    } catch (...) {
        Report("odlst_GroupItems_Click:" + Id(i));
    }
}

// ----------------------------------------------------------------- lists

void GroupEditor::LoadSitesODList() {
    RecordsetPtr rs;
    IListControl& list = *c_.sites;
    BusyWhile filling(busy_);
    try {
        const bool headings = show[0] == 1;
        Trace(TraceStart, "LoadSitesODList():CrossHeadings=" + Id(show[0]));
        sitesSeason_ = Get_Value(*c_.season);
        const std::string sql =
            "SELECT SITES.SITE, SITES.NAME, SITES.FARM, Farms.FarmName  FROM SITES LEFT JOIN FARMS "
            "ON SITES.FARM = FARMS.ID " +
            std::string(kCrLf) + " ORDER BY " + SystemOptions().FarmsOrder() + ", " + SystemOptions().SitesOrder();
        list.SetRedraw(false);
        SetListBoxTabStops(list, {0, 2, 10, 30});
        list.Clear();
        list.SetBackColor(kListBackColour);
        long count = 0;
        if (OpenRecordset(seasonDatabase_, sql, db::dbOpenDynaset, count, rs)) {
            Trace(TraceLog, "count=" + Id(count) + " :sql=" + sql);
            long lastGrower = -99;
            for (; count > 0 && !rs->Eof(); rs->MoveNext()) {
                const long grower = Whole(rs->Value(2));
                const long site = Whole(rs->Value(0));
                const Variant farmName = rs->Value(3);
                const std::string growerName = farmName.IsNull() ? "not allocated" : farmName.ToText();
                const std::string name = rs->Value(1).IsNull() ? "" : rs->Value(1).ToText();
                if (headings && grower != lastGrower) {
                    const int h = list.AddItem(growerName);
                    list.SetItemData(h, -1);
                    list.SetItemForeColor(h, kWhite);
                    list.SetItemBackColor(h, kGrowerHeading);
                    list.SetItemHeader(h, true);
                }
                const int row =
                    list.AddItem(headings ? " " + Id(site) + " " + name : Id(site) + " " + name + " : " + growerName);
                list.SetItemData(row, static_cast<std::int32_t>(site));
                list.SetItemIndent(row, 2);
                lastGrower = grower;
            }
            rs->Close();
        } else {
            count = 0;
        }
        list.SetRedraw(true);
        state_.sitesCount = Count(count);
        Trace(TraceExit, "/LoadSitesODList()");
    } catch (...) {
        Report("LoadSitesODList");
        list.SetRedraw(true);
    }
}

int GroupEditor::AddHeading(int index, const std::string& text, std::int32_t back) {
    IListControl& list = *c_.items[static_cast<std::size_t>(index)];
    const int row = list.AddItem(text);
    list.SetItemData(row, -1);
    list.SetItemForeColor(row, kWhite);
    list.SetItemBackColor(row, back);
    list.SetItemHeader(row, true);
    if (index == 0) rows_.push_back({rows_.empty() ? 0 : rows_.back().season, -1});
    return row;
}

void GroupEditor::RefreshGroupODList(int index) {
    RecordsetPtr rs;
    std::string sql;
    IListControl& list = *c_.items[static_cast<std::size_t>(index)];
    BusyWhile filling(busy_);
    try {
        const long group = Get_Value(*c_.groupNames[static_cast<std::size_t>(index)]);
        if (index == 0) currentGroup_ = group;
        const long season = Get_Value(*c_.season);
        Trace(TraceStart, "RefreshGroupODList():SeasonID=" + Id(season) + ":GroupID=" + Id(group));
        CMousePointer pointer;
        pointer.MousePointer(vbHourglass);
        list.Clear();
        list.SetRedraw(false);
        if (index == 0) rows_.clear();
        if (group < 0) {
            list.SetRedraw(true);
            Trace(TraceExit, "/RefreshGroupODList()");
            return;
        }
        long count = 0;
        if (show[2] == 1) {
            sql = std::string("SELECT GSITEID, GSEASONID, OutputOrder, Years.Name as SeasonName") + kCrLf +
                  " FROM GROUPITEMS" + kCrLf + " LEFT JOIN YEARS ON YEARS.ID = GroupItems.GSeasonID" + kCrLf +
                  " WHERE GID=" + Id(group) + kCrLf + " ORDER BY GSEASONID, OutputOrder, GSiteID";
            if (OpenRecordset(seasonDatabase_, sql, db::dbOpenDynaset, count, rs)) {
                Trace(TraceLog, "All seasons:count=" + Id(count) + " :sql=" + sql);
                if (index == 0) rows_.reserve(static_cast<std::size_t>(count) + 1);
                AddHeading(index, "Season[ID] - SITE - Order", kSeasonHeading);
                // The first row counts as a heading but reads as plain text.
                list.SetItemForeColor(0, -1);
                list.SetItemBackColor(0, -1);
                for (; count > 0 && !rs->Eof(); rs->MoveNext()) {
                    const int row = list.AddItem(rs->Value(3).ToText() + "[" + rs->Value(1).ToText() + "] - " +
                                                 rs->Value(0).ToText() + " - " + rs->Value(2).ToText());
                    list.SetItemData(row, static_cast<std::int32_t>(Whole(rs->Value(0))));
                    if (index == 0) rows_.push_back({Whole(rs->Value(1)), Whole(rs->Value(0))});
                }
                rs->Close();
            }
        } else {
            sql = std::string(
                      "SELECT GroupNames.GNAME, GROUPITEMS.GID, GROUPITEMS.GSEASONID, GROUPITEMS.GSITEID, "
                      "GROUPITEMS.OutputOrder, ") +
                  kCrLf + " SITES.SITE, SITES.NAME as SiteName, SITES.FARM, Years.Name as SeasonName, Farms.FarmName " +
                  kCrLf + " FROM (((GROUPITEMS " + kCrLf +
                  " INNER JOIN SITES ON (GROUPITEMS.GSiteID = SITES.SITE) AND (GROUPITEMS.GSeasonID = SITES.Year)) " +
                  kCrLf + " LEFT JOIN FARMS ON SITES.FARM = FARMS.ID) " + kCrLf +
                  " LEFT JOIN YEARS ON GROUPITEMS.GSEASONID = YEARS.ID) " + kCrLf +
                  " INNER JOIN GroupNames ON GROUPITEMS.GID = GroupNames.ID ";
            sql += group == kAllGroups ? std::string(kCrLf) + " WHERE (GROUPITEMS.GID >= 2) "
                                       : std::string(kCrLf) + " WHERE (GROUPITEMS.GID=" + Id(group) + ") ";
            if (currentSeasonOnly) sql += " AND (GROUPITEMS.GSeasonID=" + Id(season) + ")";
            sql += group == kAllGroups
                       ? " ORDER BY " + SystemOptions().GroupsOrder() + "," + SystemOptions().GroupItemsOrder()
                       : " ORDER BY " + SystemOptions().GroupItemsOrder();
            if (OpenRecordset(seasonDatabase_, sql, db::dbOpenDynaset, count, rs)) {
                Trace(TraceLog, "count=" + Id(count) + " :sql=" + sql);
                if (index == 0) rows_.reserve(2 * static_cast<std::size_t>(count) + 10);
                const bool headings = show[1] == 1;
                long lastSeason = -1, lastGrower = -1, lastGroup = 0;
                // Sites of other seasons, looked up once per season and site.
                std::map<long, std::string> seasonFiles;
                auto otherSeasonFile = [&](long s) -> const std::string& {
                    auto it = seasonFiles.find(s);
                    if (it != seasonFiles.end()) return it->second;
                    std::string file;
                    const long remembered = Seasons().RID();
                    if (Seasons().FindRID(s)) file = Seasons().RDatabaseNameFull();
                    Seasons().FindRID(remembered);
                    return seasonFiles.emplace(s, file).first->second;
                };
                for (; count > 0 && !rs->Eof(); rs->MoveNext()) {
                    const long itemSeason = Whole(rs->Value(2));
                    const long site = Whole(rs->Value(3));
                    const long itemGroup = Whole(rs->Value(1));
                    std::string siteName, growerName;
                    long grower = 0;
                    if (itemSeason == sitesSeason_) {
                        grower = Whole(rs->Value(7));
                        siteName = rs->Value(6).ToText();
                        growerName = rs->Value(9).IsNull() ? "F:" + Id(grower) : rs->Value(9).ToText();
                    } else if (const std::string& file = otherSeasonFile(itemSeason); !file.empty()) {
                        const Variant name = DLookUp(file, "NAME", "SITES", "SITE=" + Id(site));
                        siteName = name.IsNull() ? "Site:" + Id(site) : name.ToText();
                        grower = Whole(DLookUp(file, "FARM", "SITES", "SITE=" + Id(site)));
                        growerName = grower > 0 ? DLookUp(file, "FarmName", "FARMS", "ID=" + Id(grower)).ToText()
                                                : "Sites.Farm=" + Id(grower);
                    } else {
                        siteName = "SITE no season=" + Id(itemSeason);
                        growerName = "FARM no season=" + Id(itemSeason);
                    }
                    const std::string seasonName =
                        rs->Value(8).IsNull() ? "Season: " + Id(itemSeason) : rs->Value(8).ToText();
                    if (headings) {
                        if (!currentSeasonOnly && itemSeason != lastSeason) {
                            AddHeading(index, seasonName, kSeasonHeading);
                            if (index == 0) rows_.back().season = itemSeason;
                            lastGrower = 0;
                            lastGroup = 0;
                        }
                        if (group == kAllGroups && itemGroup != lastGroup) {
                            AddHeading(index, rs->Value(0).ToText(), kGroupHeading);
                            if (index == 0) rows_.back().season = itemSeason;
                            lastGrower = 0;
                        }
                        if (grower != lastGrower) {
                            AddHeading(index, growerName, kGrowerHeading);
                            if (index == 0) rows_.back().season = itemSeason;
                        }
                    }
                    const std::string text = headings ? Id(site) + " " + siteName
                                                      : Id(site) + " " + FitTextToWidth(siteName, 12) + ":" +
                                                            FitTextToWidth(growerName, 8) + ":" + seasonName;
                    const int row = list.AddItem(text);
                    list.SetItemData(row, static_cast<std::int32_t>(site));
                    list.SetItemIndent(row, 2);
                    if (index == 0) rows_.push_back({itemSeason, site});
                    lastSeason = itemSeason;
                    lastGrower = grower;
                    lastGroup = itemGroup;
                }
                rs->Close();
            }
        }
        list.SetRedraw(true);
        Trace(TraceExit, "/RefreshGroupODList()");
    } catch (...) {
        Report("RefreshGroupODList:" + sql);
        list.SetRedraw(true);
    }
}

void GroupEditor::HighlightMain() {
    try {
        IListControl& sites = *c_.sites;
        IListControl& main = *c_.items[0];
        // Matched by site number alone, whatever the item's season.
        std::unordered_map<std::int32_t, int> inGroup;
        long items = 0;
        for (int r = 0; r < main.ListCount(); ++r) {
            const std::int32_t site = main.ItemData(r);
            if (site < 0) continue;
            ++inGroup[site];
            main.SetItemBackColor(r, colour[0]);
            ++items;
        }
        long siteRows = 0;
        for (int r = 0; r < sites.ListCount(); ++r) {
            const std::int32_t site = sites.ItemData(r);
            if (site < 0) continue;
            ++siteRows;
            sites.SetItemBackColor(r, inGroup.count(site) ? colour[0] : colour[1]);
        }
        state_.sitesCount = Count(siteRows);
        state_.groupItemCount[0] = Count(items);
    } catch (...) {
        Report("HighlightMain");
    }
}

void GroupEditor::CompareGroups(int a, int b) {
    try {
        const auto ia = static_cast<std::size_t>(a);
        const auto ib = static_cast<std::size_t>(b);
        if (c_.groupNames[ia]->ListIndex() < 0 || c_.groupNames[ib]->ListIndex() < 0) return;
        IListControl& la = *c_.items[ia];
        IListControl& lb = *c_.items[ib];
        std::unordered_map<std::int32_t, long> inB;
        for (int r = 0; r < lb.ListCount(); ++r) {
            if (lb.ItemData(r) >= 0) ++inB[lb.ItemData(r)];
        }
        long n = 0, in = 0, out = 0;
        for (int r = 0; r < la.ListCount(); ++r) {
            const std::int32_t site = la.ItemData(r);
            if (site < 0) continue;
            ++n;
            const auto it = inB.find(site);
            if (it == inB.end()) {
                ++out;
                la.SetItemBackColor(r, colour[1]);
            } else {
                // A site listed twice in the other group counts twice.
                in += it->second;
                la.SetItemBackColor(r, colour[0]);
            }
        }
        state_.groupItemCount[ia] = Count(n);
        const std::string other = GroupNameOfText(c_.groupNames[a == 1 ? 2 : 1]->Text());
        state_.found[ia] = Id(in) + "/" + Id(n) + " site(s) are in Group: " + other;
        state_.notFound[ia] = Id(out) + "/" + Id(n) + " site(s) are NOT in Group: " + other;
    } catch (...) {
        Report("CompareGroups");
    }
}

// --------------------------------------------------------------- renaming

// The box shows the name the group keeps, not the one refused.
void GroupEditor::ShowStoredName() {
    busy_ = true;
    RefreshGroupsCombo();
    SetValue(*c_.groupNames[0], Variant(currentGroup_));
    busy_ = false;
}

bool GroupEditor::CheckGroupNameChanged() {
    bool saved = false;
    try {
        Trace(TraceStart, "CheckGroupNameChanged()");
        if (nameEdited_ && currentGroup_ > 0 && currentGroup_ != kAllGroups) {
            const std::string name = GroupNameOfText(editedName_);
            editedName_ = name;
            const std::string file = Groups().DatabaseName();
            if (name.empty()) {
                // An emptied box names nothing: the group keeps its name.
                nameEdited_ = false;
                Status(GetLanguageText(kNeedsANameText));
                ShowStoredName();
            } else if (const std::string taken = OtherGroupNamed(file, currentGroup_, name); !taken.empty()) {
                // The lists show groups by name alone: a second group of a
                // name could not be told from the first.
                nameEdited_ = false;
                Status(GetLanguageText(kNameTakenText) + " " + taken + " " + GetLanguageText(kKeepsItsNameText));
                ShowStoredName();
            } else {
                Trace(TraceLog, "call DoActionQuery():databasename=" + file + " :GroupID=" + Id(currentGroup_));
                if (RenameGroupRecord(file, currentGroup_, name)) {
                    busy_ = true;
                    RefreshGroupsCombo();
                    SetValue(*c_.groupNames[0], Variant(currentGroup_));
                    nameEdited_ = false;
                    busy_ = false;
                    saved = true;
                }
            }
        } else {
            nameEdited_ = false;
        }
    } catch (...) {
        Report("CheckGroupNameChanged");
    }
    ControlsEnable();
    Trace(TraceExit, "/CheckGroupNameChanged()");
    return saved;
}

// --------------------------------------------------------------- commands

void GroupEditor::DoCommand(int command) {
    try {
        busy_ = true;
        IListControl& sites = *c_.sites;
        IListControl& main = *c_.items[0];
        const bool real = RealGroupChosen();
        switch (command) {
            case kGroupAdd: {
                if (!real) break;
                const long group = currentGroup_;
                std::vector<SeasonSite> added;
                for (int r = 0; r < sites.ListCount(); ++r) {
                    if (sites.Selected(r) && sites.ItemData(r) >= 1) added.push_back({sitesSeason_, sites.ItemData(r)});
                }
                // A site the group holds already gets no second item: adding
                // twice leaves the group as adding once did.
                std::vector<SeasonSite> fresh;
                for (const SeasonSite& s : added) {
                    if (DCount(seasonDatabase_, "*", "GroupItems",
                               "GID=" + Id(group) + " AND GSITEID=" + Id(s.site) + " AND GSEASONID=" + Id(s.season)) ==
                        0) {
                        fresh.push_back(s);
                    }
                }
                AllOrNothing(seasonDatabase_, [&] {
                    for (const SeasonSite& s : fresh) {
                        if (!DoActionQuery("INSERT INTO GroupItems (GID, GSITEID, GSEASONID)  VALUES (" + Id(group) +
                                               "," + Id(s.site) + "," + Id(s.season) + ")",
                                           seasonDatabase_)) {
                            return false;
                        }
                    }
                    return true;
                });
                RefreshGroupsCombo();
                RefreshGroupODList(0);
                SelectRowsOf(added);
                break;
            }
            case kGroupRemove: {
                if (!real) break;
                std::vector<SeasonSite> gone;
                for (int r = 0; r < main.ListCount() && r < static_cast<int>(rows_.size()); ++r) {
                    if (main.Selected(r) && main.ItemData(r) >= 1) gone.push_back(rows_[static_cast<std::size_t>(r)]);
                }
                AllOrNothing(seasonDatabase_, [&] {
                    for (const SeasonSite& s : gone) {
                        if (!DoActionQuery("DELETE * From GroupItems WHERE (GSITEID=" + Id(s.site) + ") AND (GID=" +
                                               Id(currentGroup_) + ") AND (GSEASONID=" + Id(s.season) + ")",
                                           seasonDatabase_)) {
                            return false;
                        }
                    }
                    return true;
                });
                RefreshGroupODList(0);
                RefreshGroupsCombo();
                break;
            }
            case kGroupNew: {
                const std::string file = Groups().DatabaseName();
                // Never one of the automatic groups' IDs.
                const long id = std::max(static_cast<long>(DMax(file, "ID", "GroupNames")) + 1, kFirstUserGroup);
                const std::string name = "Group" + Id(id);
                if (!DoActionQuery(
                        "INSERT INTO GroupNames (GNAME,ID) Values(" + SQLText(Variant(name)) + "," + Id(id) + ")",
                        file)) {
                    break;
                }
                RefreshGroupsCombo();
                SetValue(*c_.groupNames[0], Variant(id));
                RefreshGroupODList(0);
                break;
            }
            case kGroupDelete:
                if (real) DeleteGroup(currentGroup_);
                break;
            case kGroupChangeSeason: {
                const long target = Get_Value(*c_.toSeason);
                if (!real || target <= 0) break;
                const std::string question =
                    std::string(kChangeSeasonToolTip) + " to: " + c_.toSeason->Text() + " [ID=" + Id(target) + "]";
                if (!AskYesNo(question)) break;
                const long group = Get_Value(*c_.groupNames[0]);
                std::string moved = " WHERE (GroupItems.GID = " + Id(group) + ")";
                if (currentSeasonOnly) moved += " AND (GroupItems.GSeasonID = " + Id(Get_Value(*c_.season)) + ")";
                const std::string file = Groups().DatabaseName();
                if (!AllOrNothing(file, [&] {
                        return DropItemsTheSeasonHolds(file, group, target, moved) &&
                               DoActionQuery("UPDATE GroupItems SET GSeasonID = " + Id(target) + moved, file);
                    })) {
                    break;
                }
                RefreshGroupODList(0);
                break;
            }
            default: break;
        }
        busy_ = false;
        ControlsEnable();
    } catch (...) {
        Report("Command: " + Id(command));
    }
}

// A site the target season's items hold already, or one that two moved
// seasons share, would stand in the group twice after the move: the moved
// item is dropped instead, so moving twice leaves the group as once did.
bool GroupEditor::DropItemsTheSeasonHolds(const std::string& file, long group, long target, const std::string& moved) {
    std::set<long> held;
    RecordsetPtr rs;
    long count = 0;
    if (!OpenRecordset(
            file, "SELECT GSITEID FROM GroupItems WHERE (GID = " + Id(group) + ") AND (GSEASONID = " + Id(target) + ")",
            db::dbOpenSnapshot, count, rs))
        return false;
    for (; count > 0 && !rs->Eof(); rs->MoveNext()) held.insert(Whole(rs->Value(0)));
    rs->Close();
    std::vector<SeasonSite> twice;
    if (!OpenRecordset(file,
                       "SELECT GSITEID, GSEASONID FROM GroupItems" + moved + " AND (GSEASONID <> " + Id(target) +
                           ") ORDER BY GSEASONID, GSITEID",
                       db::dbOpenSnapshot, count, rs))
        return false;
    for (; count > 0 && !rs->Eof(); rs->MoveNext()) {
        const SeasonSite item{Whole(rs->Value(1)), Whole(rs->Value(0))};
        if (!held.insert(item.site).second) twice.push_back(item);
    }
    rs->Close();
    for (const SeasonSite& s : twice) {
        if (!DoActionQuery("DELETE * From GroupItems WHERE (GSITEID=" + Id(s.site) + ") AND (GID=" + Id(group) +
                               ") AND (GSEASONID=" + Id(s.season) + ")",
                           file))
            return false;
    }
    return true;
}

void GroupEditor::SelectRowsOf(const std::vector<SeasonSite>& wanted) {
    IListControl& main = *c_.items[0];
    for (int r = 0; r < main.ListCount() && r < static_cast<int>(rows_.size()); ++r) {
        if (std::find(wanted.begin(), wanted.end(), rows_[static_cast<std::size_t>(r)]) != wanted.end()) {
            main.SetSelected(r, true);
        }
    }
}

bool GroupEditor::DeleteGroup(long id) {
    bool ok = false;
    try {
        Trace(TraceStart, "DeleteGroup():al_GroupID=" + Id(id));
        const std::string check = std::string(
                                      "SELECT YEARS.Name AS SeasonName, GSEASONID, GNAME, GID, "
                                      "Count(GSITEID) AS CountOfGSITEID") +
                                  kCrLf + " FROM ((GROUPITEMS LEFT JOIN GROUPNAMES ON GROUPITEMS.GID = GROUPNAMES.ID)" +
                                  kCrLf +
                                  " LEFT JOIN SITES ON (GROUPITEMS.GSITEID = SITES.SITE) AND (GROUPITEMS.GSEASONID = "
                                  "SITES.YEAR))" +
                                  kCrLf + " LEFT JOIN YEARS ON GROUPITEMS.GSEASONID = YEARS.ID" + kCrLf +
                                  " WHERE (GROUPITEMS.GID = " + Id(id) + ")" + kCrLf +
                                  " GROUP BY YEARS.Name, GSEASONID, GNAME, GID" + kCrLf + " ORDER BY GSEASONID, GID";
        Trace(TraceLog, "DeleteGroup():CheckSQL" + check);
        RecordsetPtr rs;
        long count = 0;
        if (!OpenRecordset(seasonDatabase_, check, db::dbOpenDynaset, count, rs)) return false;
        std::string question = "Group: " + c_.groupNames[0]->Text();
        for (; count > 0 && !rs->Eof(); rs->MoveNext()) {
            question += std::string(kCrLf) + rs->Value(0).ToText() + " - " + rs->Value(4).ToText() + " site(s)";
        }
        rs->Close();
        if (!AskAreYouSure(question)) return false;
        const std::string file = Groups().DatabaseName();
        const std::string items = "DELETE * From GroupItems WHERE (GID=" + Id(id) + ")";
        const std::string names = "DELETE * From GroupNames WHERE (ID=" + Id(id) + ")";
        Trace(TraceLog, "DeleteGroup():DeleteGroupItemsSQL" + items);
        Trace(TraceLog, "DeleteGroup():DeleteGroupNamesSQL" + names);
        // The name and its members go together or not at all.
        if (!AllOrNothing(file, [&] { return DoActionQuery(items, file) && DoActionQuery(names, file); })) {
            return false;
        }
        RefreshGroupsCombo();
        if (c_.groupNames[0]->ListCount() > 0) c_.groupNames[0]->SetListIndex(0);
        RefreshGroupODList(0);
        ok = true;
        Trace(TraceExit, std::string("DeleteGroup()/:lb_ok=") + TrueFalse(ok));
        return ok;
    } catch (...) {
        Report("DeleteGroup():" + Id(id));
        return false;
    }
}

// ---------------------------------------------------------------- moving

void GroupEditor::SaveItemSelection() {
    savedSelection_.clear();
    IListControl& main = *c_.items[0];
    for (int r = 0; r < main.ListCount() && r < static_cast<int>(rows_.size()); ++r) {
        if (main.Selected(r)) savedSelection_.push_back(rows_[static_cast<std::size_t>(r)]);
    }
}

void GroupEditor::RestoreItemSelection() { SelectRowsOf(savedSelection_); }

bool GroupEditor::CanMoveItems(int direction) const {
    const IListControl& main = *c_.items[0];
    const int rows = main.ListCount();
    if (rows == 0) return false;
    bool any = false;
    for (int r = 0; r < rows && !any; ++r) any = main.Selected(r);
    if (!any) return false;
    if (direction >= 0) return !main.Selected(rows - 1);
    const int first = main.ItemData(0) < 0 && rows > 1 ? 1 : 0;
    return !main.Selected(first);
}

void GroupEditor::MoveItems(int step) {
    try {
        const IListControl& main = *c_.items[0];
        const int rows = std::min(main.ListCount(), static_cast<int>(rows_.size()));
        if (rows == 0) return;
        const int first = main.ItemData(0) < 0 ? 1 : 0;
        int d = step;
        if (step != 1 && step != -1) {
            d = step > 0 ? BigStep(rows) : -BigStep(rows);
            int lowest = -1, highest = -1;
            for (int r = first; r < rows; ++r) {
                if (!main.Selected(r)) continue;
                if (lowest < 0) lowest = r;
                highest = r;
            }
            if (step == 2 && highest >= 0) d = std::min(d, rows - 1 - highest);
            if (step == 3 && highest >= 0) d = rows - 1 - highest;
            if (step == -2 && lowest >= 0) d = std::max(d, first - lowest);
            if (step == -3 && lowest >= 0) d = first - lowest;
        }
        // Headings and selection are read from the list as it stands; the
        // rows are handled from the end the selection moves towards.
        auto moveEntry = [&](int from, int to) {
            to = std::clamp(to, first, rows - 1);
            const SeasonSite entry = rows_[static_cast<std::size_t>(from)];
            rows_.erase(rows_.begin() + from);
            rows_.insert(rows_.begin() + to, entry);
        };
        if (step > 0) {
            for (int i = rows - 1; i >= first; --i) {
                if (!main.Selected(i)) continue;
                int t = i + d;
                if (t < rows && main.ItemData(t) < 0) ++t;
                moveEntry(i, t);
            }
        } else {
            for (int i = first; i < rows; ++i) {
                if (!main.Selected(i)) continue;
                int t = i + d;
                if (t != 0 && t >= 0 && main.ItemData(t) < 0) --t;
                moveEntry(i, t);
            }
        }
    } catch (...) {
        Report("MoveItems");
    }
}

bool GroupEditor::SetAllItemsOrder() {
    std::string sql;
    try {
        Trace(TraceStart, "SetAllItemsOrder():databasename=" + seasonDatabase_ +
                              ":SeasonSiteCount=" + Id(static_cast<long>(rows_.size())));
        CMousePointer pointer;
        pointer.MousePointer(vbHourglass);
        // One statement made once for every row: a group of thousands of
        // sites moves without a translation per row.
        Database db;
        if (!OpenDatabase(seasonDatabase_, db)) return false;
        db::Transaction tx(*db);
        sql = "UPDATE GroupItems SET OutputOrder = ?1 WHERE (GSITEID = ?2) AND (GSEASONID = ?3) AND (GID = " +
              Id(currentGroup_) + ")";
        Trace(TraceLog, "SetAllItemsOrder():sql=" + sql);
        db::Statement st(*db, db->Translate(sql).sql);
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            const SeasonSite& e = rows_[i];
            if (e.site <= 0) continue;
            st.Bind(1, Variant(static_cast<long>(i) + 1));
            st.Bind(2, Variant(e.site));
            st.Bind(3, Variant(e.season));
            while (st.Step()) {
            }
            st.Reset();
        }
        tx.Commit();
        const bool ok = true;
        Trace(TraceExit, "/SetAllItemsOrder(");
        return ok;
    } catch (...) {
        Report("SetAllItemsOrder: " + sql);
        return false;
    }
}

void GroupEditor::MoveClick(int button) {
    try {
        const int step = kMoveSteps.at(static_cast<std::size_t>(button));
        if (!RealGroupChosen() || !CanMoveItems(step)) return;
        busy_ = true;
        SaveItemSelection();
        MoveItems(step);
        SetAllItemsOrder();
        RefreshGroupODList(0);
        busy_ = true;
        RestoreItemSelection();
        ControlsEnable();
    } catch (...) {
        Report("Move:" + Id(button));
    }
}

// -------------------------------------------------------------- rebuilds

bool GroupEditor::UpdateTODOGroup() {
    try {
        const std::string& file = seasonDatabase_;
        const long season = sitesSeason_;
        long added = 0;
        long skipped = 0;
        bool ok = true;
        // Built whole or not at all: a failure keeps the group as it was.
        const bool written = AllOrNothing(file, [&] {
            if (!Groups().CheckGroupName(file, 1, "To Do")) {
                Trace(TraceError, "UpdateToDoGroup():CheckGroupName():fail:GroupID=1");
                return false;
            }
            if (!Groups().DeleteGroupItems(file, season, 1)) {
                Trace(TraceError, "UpdateToDoGroup():delete existing:DoActionQuery():fail:sql=");
                return false;
            }
            const std::string sql = std::string("SELECT SITE,[NAME],[FROM],LPRBDATE,SITES.Comment,Farms.FarmName") +
                                    kCrLf + "FROM SITES" + kCrLf + "LEFT JOIN FARMS ON Sites.Farm = Farms.ID" + kCrLf +
                                    "ORDER BY LPRBDATE DESC, " + SystemOptions().FarmsSitesOrder();
            RecordsetPtr sites;
            long count = 0;
            if (!OpenRecordset(file, sql, db::dbOpenDynaset, count, sites)) {
                Trace(TraceError, "UpdateToDoGroup():OpenRecordSet():fail:sql=" + sql);
                return false;
            }
            Status(GetLanguageText(kAddingItemsStatus));
            for (; count > 0 && !sites->Eof(); sites->MoveNext()) {
                const std::string table = sites->Value(2).ToText();
                if (!TableNameUsable(table) || !TableExistInFile(table, file)) {
                    // A site without its readings table has no reading to
                    // wait for; the others are still rebuilt.
                    ++skipped;
                    Trace(TraceError,
                          "UpdateToDoGroup():no readings table:SITE=" + sites->Value(0).ToText() + ":FROM=" + table);
                    continue;
                }
                const std::string readingsSql = "SELECT ID, Comment3 FROM [" + table + "]" + kCrLf +
                                                "WHERE (TYPE IN (1,18,17,25))" + kCrLf + "ORDER BY [DATE] DESC";
                RecordsetPtr readings;
                long n = 0;
                if (!OpenRecordset(file, readingsSql, db::dbOpenDynaset, n, readings)) {
                    Trace(TraceError, "OpenRecordSet():fail:sql=" + readingsSql);
                    return false;
                }
                if (n <= 0) continue;
                const Variant comment3 = readings->Value(1);
                const Variant siteComment = sites->Value(4);
                readings->Close();
                const bool isNew = includeSites[0] && comment3.IsNull();
                const bool unsaved = includeSites[1] && !comment3.IsNull() && !siteComment.IsNull() &&
                                     siteComment.ToText() != comment3.ToText();
                if (!isNew && !unsaved) continue;
                ++added;
                const std::string insert = "INSERT INTO GROUPITEMS (GID, GSeasonID, GSITEID, OutputOrder) VALUES (1, " +
                                           Id(season) + ", " + Id(Whole(sites->Value(0))) + ", " + Id(added) + ")";
                Trace(TraceLog, "UpdateTODOGroup():add GroupItem:sql=" + insert);
                if (!DoActionQuery(insert, file)) {
                    Trace(TraceError, "UpdateTODOGroup():AddGroupItem:fail:sql=" + insert);
                    return false;
                }
            }
            sites->Close();
            return true;
        });
        if (!written) {
            ok = false;
            added = 0;
        }
        Trace(TraceLog, "UpdateTODOGroup():GroupItems added=" + Id(added));
        std::string status = Id(added) + " " + GetLanguageText(kItemsAddedStatus);
        if (skipped > 0) status += ", " + Id(skipped) + " " + GetLanguageText(kWithoutTableStatus);
        Status(ok ? status : GetLanguageText(kToDoNotRebuiltStatus));
        return ok;
    } catch (...) {
        Report("UpdateTODOGroup");
        return false;
    }
}

bool GroupEditor::UpdateTodayGroup() {
    try {
        const std::string& file = seasonDatabase_;
        const long season = sitesSeason_;
        long added = 0;
        bool ok = true;
        const bool written = AllOrNothing(file, [&] {
            if (!Groups().DeleteGroupItems(file, season, 2)) {
                Trace(TraceError, "UpdateTodayGroup():DeleteGroupItems():fail");
                return false;
            }
            const std::string sql = std::string("SELECT SITE,[NAME],[FROM],LPRBDATE,Farms.FarmName") + kCrLf +
                                    "FROM SITES" + kCrLf + "LEFT JOIN FARMS ON Sites.Farm = Farms.ID" + kCrLf +
                                    "ORDER BY LPRBDATE DESC, " + SystemOptions().FarmsSitesOrder();
            RecordsetPtr sites;
            long count = 0;
            if (!OpenRecordset(file, sql, db::dbOpenDynaset, count, sites)) {
                Trace(TraceError, "UpdateTodayGroup():OpenRecordset():fail:sql=" + sql);
                return false;
            }
            Trace(TraceLog, "OpenRecordset():ok:sitescount=" + Id(count));
            if (count <= 0) {
                Trace(TraceLog, "UpdateTodayGroup():no sites records:sql=" + sql);
                ok = false;
                return true;
            }
            const long latest = DayOf(sites->Value(3));
            Trace(TraceLog, "latest LPRBDATE=" + Format(Variant::Date(latest), "dd/mm/yyyy"));
            if (latest <= 0) {
                // No site has been read: the group keeps its name rather
                // than take the name of day 0.
                Trace(TraceLog, "UpdateTodayGroup():first SITES record, but LPRBDATE=" + sites->Value(3).ToText());
                return true;
            }
            Status(GetLanguageText(kAddingItemsStatus));
            for (; !sites->Eof(); sites->MoveNext()) {
                if (DayOf(sites->Value(3)) != latest) continue;
                ++added;
                const std::string insert = "INSERT INTO GROUPITEMS (GID, GSeasonID, GSITEID, OutputOrder) VALUES (2, " +
                                           Id(season) + ", " + Id(Whole(sites->Value(0))) + ", " + Id(added) + ")";
                if (!DoActionQuery(insert, file)) {
                    Trace(TraceError, "UpdateTodayGroup():AddGroupItem:fail:sql=" + insert);
                    return false;
                }
            }
            sites->Close();
            Trace(TraceLog, "UpdateTodayGroup():GroupItems added=" + Id(added));
            const std::string name = Format(Variant::Date(static_cast<double>(latest)), "dddd, d mmm yyyy");
            if (!Groups().CheckGroupName(file, 2, name)) {
                Trace(TraceError, "UpdateTodayGroup():CheckGroupName():fail:GroupName=" + name);
                return false;
            }
            const std::string rename = "UPDATE GROUPNAMES SET GNAME = " + SQLText(Variant(name)) + " WHERE ID = 2";
            if (!DoActionQuery(rename, file)) {
                Trace(TraceError, "CheckGroupName():DoActionQuery():fail:sql=" + rename);
                return false;
            }
            Trace(TraceLog, "changed group nameGroup.id=2:name=" + name + ":sql=" + rename);
            return true;
        });
        if (!written) {
            ok = false;
            added = 0;
        }
        Status(Id(added) + " " + GetLanguageText(kItemsAddedStatus));
        return ok;
    } catch (...) {
        Report("UpdateTodayGroup");
        return false;
    }
}

void GroupEditor::ToDoListClick(int i) {
    try {
        const std::string tip = i == 0 ? ToDoToolTip() : std::string(kTodayToolTip);
        if (!AskYesNo(tip)) {
            ControlsEnable();
            return;
        }
        busy_ = true;
        const long group = i == 0 ? 1 : 2;
        if (i == 0) {
            UpdateTODOGroup();
        } else {
            UpdateTodayGroup();
        }
        RefreshGroupsCombo();
        SetValue(*c_.groupNames[0], Variant(group));
        RefreshGroupODList(0);
        Seasons().Sites().SynchroniseAllForms("GROUPS.ID=" + Id(group));
        ControlsEnable();
    } catch (...) {
        Report("ToDoList:" + Id(i));
    }
}

// ----------------------------------------------------------------- trace

void GroupEditor::TraceGroupListing(std::string_view caller) {
    try {
        if (SystemOptions().TraceLog(TraceFarmsGroupsCrops) == 0) return;
        CMousePointer pointer;
        pointer.MousePointer(vbHourglass);
        const long season = Get_Value(*c_.season);
        auto line = [](const std::string& text) { TraceLine(text); };
        line("========SeasonID=" + Id(season) + ":mdb=" + seasonDatabase_ + ":" + std::string(caller));
        auto listing = [&](const std::string& title, const std::string& sql, const std::string& header,
                           std::initializer_list<int> fields) {
            RecordsetPtr rs;
            long count = 0;
            if (!OpenRecordset(seasonDatabase_, sql, db::dbOpenDynaset, count, rs)) return;
            line("---[" + title + "] Count=" + Id(count));
            line("sql=" + sql);
            line(header);
            for (long k = 1; count > 0 && !rs->Eof(); rs->MoveNext(), ++k) {
                std::string row = Id(k);
                for (int f : fields) row += "\t" + (f < 0 ? std::string() : rs->Value(f).ToText());
                line(row);
            }
            rs->Close();
        };
        // Each listing names the fields to write, in order; -1 writes an empty piece.
        listing("GroupNames", "SELECT GNAME, ID FROM GroupNames ORDER BY GNAME", "t\tID\tGname", {1, 0});
        listing("GroupItems", "SELECT GID, OutputOrder, GSEASONID, GSITEID FROM GroupItems ORDER BY GID, OutputOrder",
                "t\tGID\tOutputOrder\tGSEASONID\t\tGSITEID", {0, 1, 2, -1, 3});
        TraceGroupsByGrower(season, line);
    } catch (...) {
        Report("TraceGroupListing");
    }
}

// The season's groups joined to their sites and growers: a line per group,
// per grower within it and per item.
void GroupEditor::TraceGroupsByGrower(long season, const std::function<void(const std::string&)>& line) {
    const std::string sql =
        "SELECT GROUPNAMES.GNAME, GROUPNAMES.ID AS GroupID\r\n"
        ", GROUPITEMS.GSEASONID, GROUPITEMS.GSITEID, GROUPITEMS.OutputOrder, GROUPITEMS.GID\r\n"
        ", SITES.SITE, SITES.NAME as SiteName, SITES.FARM, Farms.ID AS FarmID, Farms.FarmName\r\n"
        " FROM (((GROUPITEMS\r\n"
        " LEFT JOIN SITES ON GROUPITEMS.GSiteID = SITES.SITE)\r\n"
        " LEFT JOIN FARMS ON SITES.FARM = FARMS.ID)\r\n"
        " LEFT JOIN GroupNames ON GROUPITEMS.GID = GroupNames.ID)\r\n"
        "WHERE (GROUPITEMS.GSeasonID=" +
        Id(season) +
        ")\r\n"
        "ORDER By GROUPNAMES.GNAME, GROUPITEMS.OutputOrder, GROUPITEMS.GSITEID";
    RecordsetPtr rs;
    long count = 0;
    if (!OpenRecordset(seasonDatabase_, sql, db::dbOpenDynaset, count, rs)) return;
    const std::string seasonText = c_.season != nullptr ? c_.season->Text() : std::string();
    line("All Groups: " + seasonText + " :" + seasonDatabase_);
    line("count=" + Id(count) + " :sql=" + sql);
    line("rec\t\tG\tF\tO\tname G=GroupCount, F=FarmCount, O=GroupItemOrder ");
    const auto text = [&](const char* field) { return rs->Value(field).ToText(); };
    Variant previousGroup(-99L), previousFarm(-99L);
    long groups = 0, items = 0, farms = 0, inFarm = 0;
    for (long k = 1; count > 0 && !rs->Eof(); rs->MoveNext(), ++k) {
        const Variant group = rs->Value("GroupID");
        if (!group.IsNull() && group.ToText() != previousGroup.ToText()) {
            ++groups;
            line(Id(groups) + "===" + text("GNAME") + " [GroupID=" + group.ToText() + "]===");
            items = 0;
            farms = 0;
            inFarm = 0;
            previousFarm = Variant(-99L);
            previousGroup = group;
        }
        const Variant farm = rs->Value("FARM");
        if (!farm.IsNull() && farm.ToText() != previousFarm.ToText()) {
            ++farms;
            const std::string farmText = rs->Value("FarmID").IsNull()
                                             ? "No Farm Sites.Farm=" + farm.ToText() + ":[GITEMS].GID=" + text("GID") +
                                                   " :GSITEID=" + text("GSITEID") + " :GSEASONID=" + text("GSEASONID") +
                                                   " :SITES.FARM=" + farm.ToText()
                                             : text("FarmName") + " [ID" + text("FarmID") + "]";
            line("\t" + Id(farms) + "\t---" + farmText + "---");
            inFarm = 0;
            previousFarm = farm;
        }
        ++items;
        ++inFarm;
        const std::string siteText = rs->Value("SITE").IsNull() ? "no site for GITEMS.GSITEID=" + text("GSITEID")
                                                                : text("SiteName") + " [SITE=" + text("SITE") + "]";
        line(Id(k) + "\t\t" + Id(items) + "\t" + Id(inFarm) + "\t" + text("OutputOrder") + "\t" + siteText);
    }
    rs->Close();
}

}  // namespace terva
