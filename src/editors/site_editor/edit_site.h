#pragma once
// "Edit Site" without its window: the season's sites by farm, the current
// site's fields on eight tabs, new and renumbered sites with their readings
// tables, crop dates and keydata values. The window hands over its controls
// and forwards its events; everything it decides lives here.
#include <array>
#include <functional>
#include <string>

#include "editors/profile_controls.h"
#include "editors/site_editor/site_record.h"
#include "runtime/controls/formatted_text_box.h"
#include "seasons/sites/field_pairs.h"

namespace terva {

namespace draw {
class Device;
}
class CSites;
class IListControl;
class IOptionGroup;
class ITextControl;
class ITreeControl;

// EditMode: what the window shows.
enum EditSiteMode : int { kSiteViewing = 0, kSiteEdited = 1, kSiteNew = 2, kSiteCleared = 3 };

// Boxes of Txt_EditSite with a meaning of their own.
enum EditSiteBox : int {
    kSiteBoxSite = 0,
    kSiteBoxName = 1,
    kSiteBoxArea = 3,
    kSiteBoxWaterTime = 5,
    kSiteBoxWaterVol = 6,
    kSiteBoxFarm = 13,
    kSiteBoxTable = 15,
    kSiteBoxOptions = 21,
    kSiteBoxSeasonStart = 31,
    kSiteBoxSeasonEnd = 39,
    kSiteBoxCrop = 42,
};

struct EditSiteControls : ProfileControls {
    std::array<ITextControl*, 47> box{};  // Txt_EditSite
    std::array<ITextControl*, 3> associated{};
    std::array<ITextControl*, 17> keyResult{};  // 1 to 16
    std::array<IListControl*, 4> keyRow{};
    std::array<ITextControl*, 9> criticalLabel{};
    std::array<ITextControl*, 3> calculated{};
    IListControl* farms = nullptr;
    IListControl* crops = nullptr;
    IListControl* graphReport = nullptr;
    ITreeControl* tree = nullptr;
    IOptionGroup* method = nullptr;
    IOptionGroup* gainsSavedIn = nullptr;
    IOptionGroup* create = nullptr;
    ITextControl* editStatus = nullptr;
    ITextControl* count = nullptr;
    ITextControl* status = nullptr;
    ITextControl* databaseName = nullptr;
    ITextControl* siteTemplate = nullptr;
    ITextControl* seasonMDB = nullptr;
};

// What the logic asks of its window; each may be left empty.
struct EditSiteView {
    // The commands' enabled state and the edit label changed (DisplayStatus).
    std::function<void()> showState;
    std::function<void()> plotProfiles;
    std::function<void()> hide;
    std::function<void(int box)> focusBox;
    std::function<void()> focusTree;
    std::function<void()> selectMainTab;
    // The tab shown, numbered from 0.
    std::function<int()> currentTab;
    // The check boxes Selected, Show warnings and Format took new values.
    std::function<void()> showChecks;
    std::function<void(bool enabled)> enableBoxes;
};

class EditSiteLogic {
public:
    EditSiteLogic(CSites& sites, EditSiteControls controls, EditSiteView view);

    // The format a box of Txt_EditSite shows its value in ("" plain text).
    static std::string BoxTag(int box);
    // The most characters a box holds: what its SITES field takes (0: no limit).
    static int BoxMaxLength(int box);
    static int AssociatedMaxLength(int i);

    void Load();
    // Runs on show and when a window this one opened returns.
    void Activate();
    void DoCommand(int index);
    void NodeClick();

    // Events of the controls, by the control arrays' index.
    void EditSiteChange(int i);
    void EditSiteLostFocus(int i);
    void SelectedClick(bool on);
    void GraphReportClick();
    void AssociatedChange();
    void FarmsChange();
    void FarmsClick();
    void EditFarm();
    void FindAssociated(int i);
    void Gps();
    void Sort();
    void MethodClick();
    void GainsSavedInClick(int i);
    void KeyRowClick(int i);
    void RootZoneChange(int i);
    void RootZoneLostFocus(int i);
    void DepthChange(int i);
    void DepthLostFocus(int i);
    void PlainChange();  // a horizon, keydata name or formula typed
    void FormulaLostFocus();
    void FormatChange();
    void FormatLostFocus();
    void FormatTick(bool on);
    void WarningsTick(bool on) { warnings_ = on; }
    void CropClick();
    void EditCrop();
    void DoCriticalDates(int index);

    void LoadRecord();
    void ControlsClear();
    bool SaveRecord();
    bool CheckAllFields();
    bool SaveIfEdited();
    void DisplayStatus();
    void CreateNewSite();
    bool CreateNewReadingsTable();
    void SuggestTableName();
    void LoadKeyRowLists();
    void DoCalculations();
    void CalculateKeyDataItems();
    void LoadCriticalDateCaptions();
    int OptionValue(int n);
    void SetOptionValue(int n, int v);
    void ControlsLoad();
    void ControlsSave();

    // The root zones to draw: x and y from 0 to 100 and top to bottom of
    // the picture's depth range.
    struct ZoneRect {
        double left, top, right, bottom;
    };
    std::vector<ZoneRect> ProfileZones();
    // Draws the zones in green over the picture's depth range.
    void PlotSoilProfiles(draw::Device& dev);
    double ProfileTop();
    double ProfileBottom();

    bool CommandEnabled(int index) const;
    // Cancel is the window's Esc button in these states.
    bool CancelIsEscape() const { return editMode_ == kSiteEdited || editMode_ == kSiteNew; }
    int EditMode() const { return editMode_; }
    bool Loading() const { return loading_; }
    void SetAddMode(int mode) { addMode_ = mode; }
    int AddMode() const { return addMode_; }
    bool SkipNextActivate() const { return skipNextActivate_; }
    long LoadedSite() const { return loadedSite_; }
    const std::string& LoadedTable() const { return loadedTable_; }
    long SiteBeforeNew() const { return siteBeforeNew_; }
    bool Selected() const { return selected_; }
    bool Warnings() const { return warnings_; }
    bool FormatTicked() const { return formatTick_; }
    CFTextBox& EditBox(int i) { return editBoxes_[i]; }
    CFTextBox& ZoneBox(int i) { return zoneBoxes_[i]; }
    CFTextBox& DepthBox(int i) { return depthBoxes_[i]; }

    // The write of the record; tests put a failing one in.
    std::function<bool(const FieldPairs&, int)> saveData;

private:
    void ShowSavedCoordinates();
    void FillTree();
    void RefillTreeKeepingEdit();
    void LoadControlsFromRecordset(CSites& source);
    bool CopySiteTemplate();
    void BeginEdit();
    void EndEdit();
    void Status(const std::string& text, std::int32_t colour = -1);
    void SiteListEnterNameText();
    // A new site's readings table as its save's questions left it: made,
    // made in place of a table of that name no site uses, or not made.
    struct NewTable {
        std::string name;
        bool make = false;
        bool replace = false;
    };
    NewTable AskNewTable();
    bool MakeNewTable(const NewTable& table);
    long NextFreeSiteNumber();
    // The first number from `from` on that no site of the season has.
    long FirstFreeSiteNumber(long from);
    void AddSaveField(FieldPairs& rows, const char* field, int box, int row);
    void FillSaveRows(FieldPairs& rows);
    void ShowState();
    void Trace(const std::string& text, int level);
    // Why the table name cannot be dropped, made or renamed to here: not a
    // name the season's statements may hold, or another site's table.
    std::string TableCommandProblem(const std::string& name);
    // Renames the loaded table; a stored site names the new one at once.
    bool RenameLoadedTable(const std::string& table, const std::string& db);
    std::string Box(int i);
    void SetBox(int i, const std::string& text);

    CSites& sites_;
    EditSiteControls c_;
    EditSiteView view_;
    std::array<CFTextBox, 45> editBoxes_;
    std::array<CFTextBox, 9> zoneBoxes_;
    std::array<CFTextBox, 17> depthBoxes_;

    int editMode_ = kSiteViewing;
    bool loading_ = false;
    bool skipNextActivate_ = false;
    int addMode_ = 0;
    long siteBeforeNew_ = 0;
    long loadedSite_ = 0;
    std::string loadedTable_;
    // The season file the boxes were filled from.
    std::string loadedFile_;
    bool siteListChanged_ = false;
    bool siteNumberChanged_ = false;
    bool tableChanged_ = false;
    bool statusShown_ = false;
    bool selected_ = false;
    bool warnings_ = true;
    bool formatTick_ = false;
    std::string loadNotes_;
    // The graph settings a new site takes from the site or template it
    // copies: TGRAPH, DGRAPH and Rows.
    std::array<std::string, 3> copiedGraph_;
};

}  // namespace terva
