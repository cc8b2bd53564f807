#pragma once
// "Crops" without its window: the crop list, one crop's values on eight
// tabs, the copy boxes that say what a site takes over, the commands, and
// the copies between crops and sites. The window hands over its controls and
// forwards its events; the crop itself lives in the shared crops object.
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "editors/profile_controls.h"
#include "options/site_option_numbers.h"
#include "runtime/controls/formatted_text_box.h"
#include "runtime/controls/progress.h"

namespace terva {

namespace draw {
class Device;
}
class CSites;
class IListControl;
class IOptionGroup;
class IPictureBox;
class ITextControl;

enum CropEditMode : int { kCropViewing = 0, kCropEdited = 1, kCropNew = 2 };
enum CropBusy : int { kCropIdle = 0, kCropCopying = 1, kCropChecking = 2, kCropImporting = 3 };

// Boxes of Txt_Crop with a meaning of their own.
enum CropBox : int {
    kCropBoxName = 2,
    kCropBoxArea = 3,
    kCropBoxWaterTime = 5,
    kCropBoxWaterVol = 6,
    kCropBoxPlanting = 11,
    kCropBoxImportFile = 23,
    kCropBoxDwu = 38,
    kCropBoxSeasonStart = 39,
    kCropBoxSeasonEnd = 40,
    kCropBoxImage = 41,
};

// The option boxes of the Irrigations tab, by their site option.
inline constexpr int kCropOptionBoxes[] = {SiteOptUseKSoil, SiteOptForecastRain, SiteOptChopToFull};

struct CropsControls : ProfileControls {
    IListControl* list = nullptr;          // lst_Crops
    std::array<ITextControl*, 42> crop{};  // Txt_Crop, 2 to 41
    std::array<IListControl*, 6> keyRow{};
    std::array<ITextControl*, 3> associated{};
    std::array<ITextControl*, 3> calculated{};
    IListControl* graphReport = nullptr;
    IListControl* scheduleWith = nullptr;
    IListControl* irrigationUnits = nullptr;
    IListControl* kSoilFile = nullptr;
    IOptionGroup* method = nullptr;
    IOptionGroup* gainsSavedIn = nullptr;
    IOptionGroup* cropType = nullptr;
    ITextControl* cropID = nullptr;
    ITextControl* dwu = nullptr;
    ITextControl* editStatus = nullptr;
    ITextControl* count = nullptr;
    ITextControl* status = nullptr;
    ITextControl* mdbFile = nullptr;
    IPictureBox* statusPicture = nullptr;  // Pic_Status
};

// The batch chooser's answer: which seasons and sites, and the item's ID.
struct CropBatchChoice {
    bool ok = false;
    int whichSeason = 2;
    int whichSite = 5;
    long id = 0;
};

// The save-as-name dialog's answer.
struct CropSaveAs {
    std::string name;
    long id = -1;
    int which = 0;  // 0 a new crop, 1 over the crop chosen
};

// What the logic asks of its window; each may be left empty.
struct CropsView {
    // Buttons and labels follow the edit state (ConfigureControls).
    std::function<void()> showState;
    // The check boxes take the logic's values.
    std::function<void()> showChecks;
    std::function<void()> plotProfiles;
    std::function<void()> hide;
    std::function<void()> selectMainTab;
    std::function<int()> currentTab;
    std::function<void(int box)> focusBox;
    // The batch chooser, modal, on the choices given.
    std::function<CropBatchChoice(const CropBatchChoice&)> chooseBatch;
    // The save-as-name dialog, modal, with the proposed name; false unless saved.
    std::function<bool(CropSaveAs&)> saveAs;
};

class CropsWindowLogic {
public:
    CropsWindowLogic(CSites& sites, CropsControls controls, CropsView view);

    // The display format of a box of Txt_Crop ("" plain text).
    static std::string BoxTag(int box);
    // The copy box beside a box of Txt_Crop, 0 for none.
    static int CopyBoxOf(int box);

    void Load();
    // Runs on show and when a window this one opened returns.
    void Activate();
    void DoCommand(int index);
    // The close box: false refuses it.
    bool QueryUnload();
    void SetCurrent(long cropID) { setCurrentID_ = cropID; }

    void LoadRecord();
    bool SaveRecord();
    bool SaveIfEditing() { return editMode_ == kCropViewing ? true : SaveRecord(); }
    void CreateNew();
    void ClearAllCopies();
    void DoCalculations();
    void LoadKeyRowCombos();
    void ControlsLoad();
    void ControlsSave();

    // Copies between crops and sites.
    bool CopyCurrentSiteAsCrop();
    bool CheckCopyToAllSites();
    void CopyToAllSites();
    double StartDate() const { return startDate_; }

    // Events of the controls, by the control arrays' index.
    void ListClick();
    void CropChange(int i);
    void CropLostFocus(int i);
    void DepthChange(int i);
    void DepthLostFocus(int i);
    void RootZoneChange(int i);
    void RootZoneLostFocus(int i);
    void PlainChange();  // horizons, keydata names, formulas, formats, associated sites, combos
    void KeyRowClick(int i);
    void GainsSavedInClick(int i);
    void CopyOptionClick(int n, bool on);
    void CopyDepthClick(int n, bool on);
    void CopyKeydataClick(int n, bool on);
    void OptionClick(int n, bool on);
    void CropTypeClick();
    void ShadeLimitsClick(bool on);
    void VersionClick(bool on);
    void FindAssociated(int i);
    void GetImageFile();
    void GetImportFile();
    void GetMDBFile();

    // The three root zones to draw: x from 0 to 100, y in depth.
    struct ZoneRect {
        double left, top, right, bottom;
    };
    std::vector<ZoneRect> ProfileZones();
    void PlotSoilProfiles(draw::Device& dev);
    double ProfileTop();
    double ProfileBottom();

    bool CommandEnabled(int index) const;
    bool CloseIsEscape() const { return editMode_ == kCropViewing; }
    std::string EditStatusText() const;
    int EditMode() const { return editMode_; }
    int BusyCommand() const { return busy_; }
    bool Loading() const { return loading_; }
    bool SkipActivate() const { return skipActivate_; }
    long SetCurrentID() const { return setCurrentID_; }
    long CropBeforeNew() const { return cropBeforeNew_; }
    bool CopyBox(int n) const { return n >= 1 && n <= 46 && copyBox_[n]; }
    bool CopyDepth(int n) const { return n >= 1 && n <= 16 && copyDepth_[n]; }
    bool CopyKeydata(int n) const { return n >= 1 && n <= 16 && copyKey_[n]; }
    bool OptionBox(int n) const { return n >= 1 && n <= 70 && optionBox_[n]; }
    bool ShadeLimits() const { return shadeLimits_; }
    bool Version() const { return version_; }
    CFTextBox& CropValue(int i) { return cropBoxes_[i]; }
    CFTextBox& ZoneValue(int i) { return zoneBoxes_[i]; }
    CFTextBox& DepthValue(int i) { return depthBoxes_[i]; }

private:
    void MarkEdited();
    void ConfigureControls();
    void ShowChecks();
    void Trace(int lineType, const std::string& text);
    void Status(const std::string& text);
    std::string Box(int i) const;
    void SetBox(int i, const Variant& value);
    std::string Text(ITextControl* control) const;
    void SetText(ITextControl* control, const std::string& text);
    void SelectCrop(long cropID);
    void SelectFirst();
    void ReloadList(long cropID);
    void LoadChecksFromCopyOptions();
    void LoadOptionControls();
    void SaveOptionControls();
    bool WriteFields();
    bool NameFree();
    void ShowTypedNameInList();
    long ShownCropID() const;
    bool CropShown() const;
    long SitesUsingCrop(long cropID);
    std::pair<std::string, long> OtherSeasonUsingCrop(long cropID);
    void FillFromSite(CSites& s, bool newCrop, const std::string& name);
    void CommandCancel();
    void CommandDelete();
    void ClearShownCrop();

    CSites& sites_;
    CropsControls c_;
    CropsView view_;
    std::array<CFTextBox, 42> cropBoxes_;
    std::array<CFTextBox, 9> zoneBoxes_;
    std::array<CFTextBox, 17> depthBoxes_;
    std::array<bool, 47> copyBox_{};
    std::array<bool, 17> copyDepth_{};
    std::array<bool, 17> copyKey_{};
    std::array<bool, 71> optionBox_{};
    bool shadeLimits_ = false;
    bool version_ = true;

    int editMode_ = kCropViewing;
    int busy_ = kCropIdle;
    bool loading_ = false;
    bool nameChanged_ = false;
    bool skipActivate_ = false;
    long setCurrentID_ = -1;
    long cropBeforeNew_ = -1;
    double startDate_ = 0;
    CProgress progress_;
};

}  // namespace terva
