#pragma once
// "Edit Groups" without its window: the season's sites beside a group's
// items, two groups compared, the item commands and orders, the "To Do" and
// "Today" rebuilds, and the window's settings. The window hands over its
// lists and combos and forwards its events; labels, tool-tips and enabled
// buttons are read back from the state after each refresh.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace terva {

class IListControl;

struct GroupEditorControls {
    IListControl* season = nullptr;             // Cmb_Season
    IListControl* toSeason = nullptr;           // Cmb_ToSeason
    std::array<IListControl*, 3> groupNames{};  // Cmb_GroupNames; 0 is the editable main group box
    IListControl* sites = nullptr;              // odLst_Sites
    std::array<IListControl*, 3> items{};       // odlst_GroupItems; 0 the main group list
    std::array<IListControl*, 2> sort{};        // Cmb_Sort(4), Cmb_Sort(5)
};

// What the logic asks of its window; each may be left empty.
struct GroupEditorView {
    // Labels, tool-tips and enabled buttons changed (after ControlsEnable).
    std::function<void()> showState;
    std::function<void(const std::string& text)> status;
    std::function<void(const std::string& topic)> help;
};

// One row of the main group list: its season and site (-1 for a heading).
struct SeasonSite {
    long season = 0;
    long site = -1;
    friend bool operator==(const SeasonSite&, const SeasonSite&) = default;
};

// Commands of DoCommand and the move buttons' step codes.
enum GroupCommand : int {
    kGroupAdd = 0,
    kGroupCompare = 1,
    kGroupRemove = 2,
    kGroupNew = 4,
    kGroupDelete = 5,
    kGroupCopy = 6,
    kGroupChangeSeason = 7
};
inline constexpr std::array<int, 6> kMoveSteps{-3, -2, -1, 1, 2, 3};

// What the window shows besides the lists.
struct GroupEditorState {
    std::string sitesCount;
    std::array<std::string, 3> groupCount, groupItemCount, found, notFound;
    std::string seasonTip, toSeasonTip;
    std::array<std::string, 3> groupTip;
    bool canAdd = false, canRemove = false, canDelete = false, canChangeSeason = false;
    bool canMoveUp = false, canMoveDown = false;
    bool newEnabled = true;
    std::string status;
};

// Stores a group's new name; the name goes in as a value, never as
// statement text. False (reported) when the file cannot be written.
bool RenameGroupRecord(const std::string& file, long id, const std::string& name);

class GroupEditor {
public:
    GroupEditor(GroupEditorControls controls, GroupEditorView view);

    // Texts of a group box row: the name before " [", trimmed.
    static std::string GroupNameOfText(std::string_view text);
    // The text cut to its first n characters.
    static std::string FitTextToWidth(std::string_view text, int n);
    // The move buttons' step for a list of rows (nearest whole quarter, at least 1).
    static int BigStep(int rows);

    void Load();
    void Activate();

    // Events, by the control arrays' index.
    void CurrentSeasonClick(bool ticked);
    void ShowClick(int i, bool ticked);
    void GroupNamesClick(int i);
    void GroupNamesChange(std::string_view text);
    void GroupNamesLostFocus() { CheckGroupNameChanged(); }
    void SeasonClick();
    void SortClick(int i);
    void ToSeasonClick();
    void SitesClick();
    void ItemsClick(int i);
    void MoveClick(int button);
    void ToDoListClick(int i);
    void IncludeSitesClick(int i, bool ticked);
    void ColourChosen(int i, std::int32_t colour);
    // The groups file typed or chosen; only a chosen one is attached again.
    void GroupsFileChosen(const std::string& path, bool chosen);
    void CheckTablesClick();
    void Close();        // the Close button: rename, settings
    void QueryUnload();  // any other close: rename only
    void Help();

    void DoCommand(int command);
    void ControlsEnable();
    void RefreshGroupsCombo();
    void SeasonSelect();
    void LoadSitesODList();
    void RefreshGroupODList(int list);
    void HighlightMain();
    void CompareGroups(int a, int b);
    bool CheckGroupNameChanged();
    bool DeleteGroup(long id);
    bool SetAllItemsOrder();
    void MoveItems(int step);
    bool CanMoveItems(int direction) const;
    void SaveItemSelection();
    void RestoreItemSelection();
    bool UpdateTODOGroup();
    bool UpdateTodayGroup();
    void TraceGroupListing(std::string_view caller);
    void TraceGroupsByGrower(long season, const std::function<void(const std::string&)>& line);
    void Status(const std::string& text);

    // The tool-tip of "To Do": the ticked rules under its first line.
    std::string ToDoToolTip() const;

    const GroupEditorState& State() const { return state_; }
    const std::vector<SeasonSite>& Rows() const { return rows_; }
    long CurrentGroup() const { return currentGroup_; }
    long SitesSeason() const { return sitesSeason_; }
    const std::string& SeasonDatabase() const { return seasonDatabase_; }
    bool Busy() const { return busy_; }

    // Options the window's boxes hold.
    bool currentSeasonOnly = false;         // Chk_CurrentSeason
    std::array<int, 3> show{1, 1, 0};       // Chk_Show
    std::array<int, 2> includeSites{1, 0};  // Chk_IncludeSites
    std::array<std::int32_t, 2> colour{};   // Lbl_Colour: in group, not in group
    std::string groupsFile;                 // Txt_GroupsFile

private:
    void ControlsLoad();
    void ControlsSave();
    // A real group chosen in the main group box (not a heading or all groups).
    bool RealGroupChosen() const;
    int AddHeading(int list, const std::string& text, std::int32_t colour);
    void Trace(int type, const std::string& text);
    bool Report(const std::string& procedure);
    // The chosen rows of a list by their item data.
    void SelectRowsOf(const std::vector<SeasonSite>& wanted);
    void ShowStoredName();
    bool DropItemsTheSeasonHolds(const std::string& file, long group, long target, const std::string& moved);
    void DisplayState();

    GroupEditorControls c_;
    GroupEditorView view_;
    GroupEditorState state_;
    bool busy_ = false;
    std::string seasonDatabase_;
    long sitesSeason_ = 0;
    long currentGroup_ = -1;
    bool nameEdited_ = false;
    std::string editedName_;
    std::vector<SeasonSite> rows_;
    std::vector<SeasonSite> savedSelection_;
};

}  // namespace terva
