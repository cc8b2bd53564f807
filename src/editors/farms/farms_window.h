#pragma once
// "Edit Farm" without its window: the growers of the FARMS table in a list,
// one grower's details on four tabs, and the commands. The window hands over
// its controls and forwards its events; the farm records belong to the
// shared farms object.
#include <array>
#include <functional>
#include <string>

namespace terva {

class IListControl;
class ITextControl;

enum FarmEditMode : int { kFarmViewing = 0, kFarmEdited = 1, kFarmNew = 2, kFarmNone = 3 };

// The boxes of txt_farms with a meaning of their own.
enum FarmBox : int {
    kFarmBoxNumber = 0,
    kFarmBoxName = 1,
    kFarmBoxOwner = 12,
    kFarmBoxFolder = 15,
    kFarmBoxUserName = 16,
    kFarmBoxPassword = 17,
    kFarmBoxLatitude = 18,
    kFarmBoxLongitude = 19,
};
inline constexpr int kFarmBoxes = 20;

// Windows above this layer that the farm editor opens; set by their owners.
// Unset, asking for one tells the user it is not there.
struct FarmsWindowHooks {
    // The forecast window, modal, on the location.
    std::function<void(long locationID)> editLocation;
    // The GPS and map window, modal, on a grower (site 0) or a site.
    std::function<void(long growerID, long siteID)> showGps;
};
FarmsWindowHooks& FarmsWindowHooksOf();

struct FarmsControls {
    IListControl* list = nullptr;                  // lst_Farms
    std::array<ITextControl*, kFarmBoxes> farm{};  // txt_farms
    ITextControl* id = nullptr;                    // txt_ID
    IListControl* graphReport = nullptr;
    IListControl* region = nullptr;    // Cmb_RegionID
    ITextControl* regionID = nullptr;  // Lbl_RegionID, hidden
    ITextControl* fileName = nullptr;  // Lbl_FileName
    ITextControl* editStatus = nullptr;
    ITextControl* status = nullptr;
};

struct FarmsView {
    // Buttons and labels follow the edit state.
    std::function<void()> showState;
    std::function<void(bool enabled)> enableBoxes;
    std::function<void()> hide;
    std::function<void(int box)> focusBox;
};

class FarmsWindowLogic {
public:
    FarmsWindowLogic(FarmsControls controls, FarmsView view);

    // The FARMS field a box of txt_farms edits.
    static const char* FieldOf(int box);
    // Letters "A" to "Z" drawn from the system's secure random source.
    static std::string RandomCapitals(int count);
    // Why the farm's web login values cannot be written to the users file,
    // "" when they can.
    static std::string LoginProblem(const std::string& user, const std::string& password, const std::string& folder,
                                    const std::string& owner);

    // A latitude or longitude box read as a number, 0 when it holds none.
    static double CoordinateOf(const std::string& typed);

    void Load();
    void Activate();
    void Unload();
    void DoCommand(int index);
    void AddNewFarm();
    void LoadRecord();
    bool SaveRecord();
    bool SaveRecordIfDirty() { return editMode_ == kFarmViewing ? true : SaveRecord(); }
    void SelectID(long id);
    long CurrentListID() const;
    void LoadNavigation();
    bool SelectFirst();

    // Events of the controls.
    void ListClick();
    void FarmChange(int i);
    void GraphReportClick();
    void RegionClick();
    void EditLocation();
    void Gps();
    void BrowseFolder();

    bool CommandEnabled(int index) const;
    bool CloseIsEscape() const { return editMode_ == kFarmViewing; }
    std::string EditStatusText() const;
    int EditMode() const { return editMode_; }
    bool Loading() const { return loading_; }
    bool SkipActivate() const { return skipActivate_; }
    long LoadedID() const { return loadedID_; }

    // The length of a new password.
    static constexpr int kPasswordLength = 12;

private:
    void ShowSavedCoordinates();
    void MarkEdited();
    void ConfigureControls();
    void LoadListBox();
    void Status(const std::string& text);
    void Trace(int lineType, const std::string& text);
    std::string Box(int i) const;
    void SetBox(int i, const std::string& text);
    long SitesOfFarm(long farmID);
    void CommandDelete();
    void WriteUsersFile();

    FarmsControls c_;
    FarmsView view_;
    int editMode_ = kFarmViewing;
    bool loading_ = false;
    bool skipActivate_ = false;
    long loadedID_ = -1;
};

}  // namespace terva
