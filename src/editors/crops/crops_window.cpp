/*
 * Runs the crop editor: it moves one crop record between the crops recordset and the window's
 * boxes, lists and check flags, and carries values from a site to a crop and from a crop to sites.
 * A choice in the list goes through ListClick, which first saves a pending edit with SaveRecord
 * and then fills the controls with LoadRecord. editMode_ tells whether the crop shown is viewed,
 * edited or new, and SaveRecord acts on it; MarkEdited turns a control's change into an edit.
 * loading_ is raised while code fills the controls, so that their change events are not taken for
 * edits. busy_ marks a check, an import or a copy and, with editMode_, decides which commands are
 * enabled. Load must bind the boxes before Activate and LoadRecord put values in them.
 */
#include "editors/crops/crops_window.h"

#include <cmath>
#include <cstdint>

#include "base/dates/date_helpers.h"
#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/text/split_text.h"
#include "base/text/text_helpers.h"
#include "base/text/trim_text.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_date_read.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "db/quillon.h"
#include "draw/device.h"
#include "editors/crops/frm_crops.h"
#include "editors/editor_keys.h"
#include "editors/editor_services.h"
#include "editors/site_editor/site_editor_hooks.h"
#include "editors/site_editor/site_record.h"
#include "formulas/evaluate.h"
#include "options/system_options.h"
#include "runtime/controls/choosers.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/controls/text_controls.h"
#include "runtime/files/file_lists.h"
#include "runtime/files/file_ops.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/system/owner.h"
#include "runtime/system/questions.h"
#include "runtime/system/run_hold.h"
#include "runtime/units/units.h"
#include "runtime/units/value_formats.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"

namespace terva {

namespace {

// These three texts build the one question of CopyToAllSites, each followed by a value: the crop's
// name, the season start date, and the loop's own message on the sites chosen.
constexpr std::int32_t kCopyValuesFromText = 54901;
constexpr std::int32_t kCopySeasonStartText = 54902;
constexpr std::int32_t kCopyToText = 54903;

constexpr const char* kCrLf = "\r\n";
// The words of the window's boxes, and of saving a site as a crop.
constexpr std::int32_t kNoCropsText = 54096;
constexpr std::int32_t kIsTheCropOfText = 54097;
constexpr std::int32_t kGiveAnotherCropText = 54098;
constexpr std::int32_t kNeedStartDateText = 54099;
constexpr std::int32_t kChooseCropToSaveOverText = 54104;
constexpr std::int32_t kNoCropWithIDText = 54105;
constexpr std::int32_t kTypeCropNameText = 54106;
constexpr std::int32_t kCropNameTakenText = 54107;
constexpr std::int32_t kCropNameOfItsOwnText = 54108;
constexpr std::int32_t kSitesOfTheSeasonText = 54109;
constexpr std::int32_t kGiveThemAnotherCropText = 54110;
// The table check's note around the file's path, the edit status and the
// two questions.
constexpr std::int32_t kDatabaseText = 54013;
constexpr std::int32_t kTableText = 54014;
constexpr std::int32_t kCheckedText = 54015;
constexpr std::int32_t kNewCropStatus = 54017;
constexpr std::int32_t kEditStatus = 54018;
constexpr std::int32_t kClearCopiesQuestion = 54019;
constexpr std::int32_t kImportCropsQuestion = 54020;

// The crop value boxes and the CROPS fields they edit.
struct BoxField {
    // Index into both c_.crop and cropBoxes_, so one number reaches the control and its bound
    // value. Load binds 2 to 41, and a new box outside that range would stay unbound.
    int box;
    const char* field;
};
// LoadRecord, WriteFields and ClearShownCrop all walk this table, so a box left out of it is
// neither shown, stored nor cleared with the crop. The critical dates and their labels are not
// numbered in one run: dates 5 and 6 are boxes 34 and 35, their labels 36 and 37.
constexpr BoxField kBoxFields[] = {
    {2, "CropName"},        {3, "Area"},       {4, "Position"},   {5, "WaterTime"},   {6, "WaterVol"},
    {11, "PDate"},          {14, "Upper"},     {15, "Lower"},     {16, "Factor2"},    {17, "RDIFactor"},
    {18, "DripDays"},       {19, "RowSpace"},  {20, "EmitSpace"}, {21, "PlantSpace"}, {22, "WetWidth"},
    {23, "IMPORTFILENAME"}, {24, "Date1"},     {25, "Date2"},     {26, "Date3"},      {27, "Date4"},
    {34, "Date5"},          {35, "Date6"},     {28, "PDateText"}, {29, "Date1Text"},  {30, "Date2Text"},
    {31, "Date3Text"},      {32, "Date4Text"}, {36, "Date5Text"}, {37, "Date6Text"},  {38, "CropDWUFormula"},
    {39, "SeasonStart"},    {40, "SeasonEnd"}, {41, "CropImage"},
};

// The boxes of the seven critical dates, planting date first, and of their labels.
constexpr int kDateBoxes[] = {11, 24, 25, 26, 27, 34, 35};
// The order must match kDateBoxes and the caption arrays of CreateNew and FillFromSite, which pair
// by position: entry 0, box 28, gets "Planting date" and entry 6, box 37, gets the sixth critical
// date's caption.
constexpr int kLabelBoxes[] = {28, 29, 30, 31, 32, 36, 37};

// The position is the index of c_.associated, and FindAssociated hands the same index to the
// chooser, so reordering these names would store a choice under another field.
constexpr const char* kAssociatedFields[] = {"Weather", "LastYear", "AssocDep"};

// The boxes whose field the predictions and the site delivery evaluate as a
// formula: the limits, the crop factor and the DWU formula.
bool IsFormulaBox(int box) { return box == 14 || box == 15 || box == 17 || box == kCropBoxDwu; }

// Nine boxes count as dates: the seven of kDateBoxes and the season's start and end. BoxTag gives
// them one shared date format.
bool IsDateBox(int box) {
    for (int b : kDateBoxes)
        if (b == box) return true;
    return box == kCropBoxSeasonStart || box == kCropBoxSeasonEnd;
}

// Cmb_KeyRow(0) to (5) in order.
constexpr int kKeyRowOptions[] = {SiteOptKeyDeliveredIrrigation,
                                  SiteOptKeyEffectiveIrrigation,
                                  SiteOptKeyDeliveredRain,
                                  SiteOptKeyEffectiveRain,
                                  SiteOptKeyWaterUse,
                                  SiteOptKeyScheduleAmount};

// Packs boxes 1 to 16 into bits 0 to 15; element 0 of the array is not used. With boxes 1 and 3 on
// the result is 1 + 4 = 5, which LoadChecksFromCopyOptions unpacks again with the same shift.
int Mask(const std::array<bool, 17>& boxes) {
    int mask = 0;
    for (int n = 1; n <= 16; ++n)
        if (boxes[n]) mask |= 1 << (n - 1);
    return mask;
}

// Rounds to the nearest whole number, halves away from zero, so 2.6 gives 3. A value that is not
// finite or is beyond 2.0e9 gives 0 instead of reaching lround, whose result is unspecified when
// it does not fit a long. For a crop ID 0 then reads as no crop.
long Whole(double value) {
    if (!std::isfinite(value) || std::fabs(value) > 2.0e9) return 0;
    return std::lround(value);
}

}  // namespace

CropsWindowLogic::CropsWindowLogic(CSites& sites, CropsControls controls, CropsView view)
    : sites_(sites), c_(controls), view_(std::move(view)) {}

// The tag becomes the format of the box's binding in Load. Dates are tested first and so do not
// appear in the switch; a box without a format of its own gets an empty tag.
std::string CropsWindowLogic::BoxTag(int box) {
    if (IsDateBox(box)) return "d mmm yyyy~DT";
    switch (box) {
        case 3: return "AREA";
        case 5: return "LONGTIME~DT";
        case 6: return "VOL";
        case 19:
        case 20:
        case 21:
        case 22: return "DEPTH";
        case 23: return "IPT~Import specification file";
        default: return {};
    }
}

// Gives the number of the copy check that belongs to a crop box, or 0 for a box without one, such
// as the date labels. The planting date and six critical dates map to checks 1 to 7 and the
// season's start and end to 32 and 33, the same numbers CheckCopyToAllSites looks at.
int CropsWindowLogic::CopyBoxOf(int box) {
    switch (box) {
        case 2: return 29;
        case 3: return 8;
        case 4: return 9;
        case 5: return 10;
        case 6: return 11;
        case 11: return 1;
        case 14: return 12;
        case 15: return 13;
        case 16: return 14;
        case 17: return 15;
        case 18: return 16;
        case 19: return 17;
        case 20: return 18;
        case 21: return 19;
        case 22: return 20;
        case 23: return 28;
        case 24: return 2;
        case 25: return 3;
        case 26: return 4;
        case 27: return 5;
        case 34: return 6;
        case 35: return 7;
        case 38: return 31;
        case 39: return 32;
        case 40: return 33;
        default: return 0;
    }
}

void CropsWindowLogic::Trace(int lineType, const std::string& text) {
    ProcedureTraceL(TraceFarmsGroupsCrops, "Crops", lineType, text);
}

void CropsWindowLogic::Status(const std::string& text) { progress_.StatusMessage(text); }

// A control the window did not supply reads as empty text, and SetText passes it by, so callers
// need no null test of their own.
std::string CropsWindowLogic::Text(ITextControl* control) const { return control ? control->Text() : std::string(); }

void CropsWindowLogic::SetText(ITextControl* control, const std::string& text) {
    if (control) control->SetText(text);
}

std::string CropsWindowLogic::Box(int i) const { return Text(c_.crop[i]); }

// A bound box takes the value itself and turns an empty one into Null, its form of "no value". An
// unbound box can hold text alone, so Null and empty both become "".
void CropsWindowLogic::SetBox(int i, const Variant& value) {
    if (cropBoxes_[i].Bound()) {
        cropBoxes_[i].SetValue(value.IsEmpty() ? Variant::Null() : value);
    } else {
        SetText(c_.crop[i], value.IsNull() || value.IsEmpty() ? std::string() : value.ToText());
    }
}

void CropsWindowLogic::ShowChecks() {
    if (view_.showChecks) view_.showChecks();
}

// --- Loading and activation ------------------------------------------------------

void CropsWindowLogic::Load() {
    Guarded("FCrops:Load", [&] {
        Trace(TraceStart, "Load()");
        if (c_.statusPicture) progress_.Initialise(c_.statusPicture, 0, 100);
        if (view_.selectMainTab) view_.selectMainTab();
        // Load leaves this on when it returns. Activate turns it off once the list is filled, so
        // events raised in between are not taken for edits.
        loading_ = true;
        for (int k = 1; k <= 16; ++k) {
            if (c_.format[k]) FormatsLoadCombo(*c_.format[k]);
        }
        for (int i = 2; i <= 41; ++i) {
            // The import file's Tag names its file type for the browser, not a format.
            if (c_.crop[i]) cropBoxes_[i].Create(*c_.crop[i], Variant(i == kCropBoxImportFile ? "" : BoxTag(i)));
        }
        for (int i = 1; i <= 8; ++i) {
            if (c_.rootZone[i]) zoneBoxes_[i].Create(*c_.rootZone[i], Variant("DEPTH"));
        }
        for (int i = 1; i <= 16; ++i) {
            if (c_.depth[i]) depthBoxes_[i].Create(*c_.depth[i], Variant("DEPTH"));
        }
        if (c_.kSoilFile) {
            LoadComboWithFiles(*c_.kSoilFile, "", "KS", true, 0);
            SetComboWidth(*c_.kSoilFile, 200);
        }
        if (c_.scheduleWith) {
            IListControl& with = *c_.scheduleWith;
            with.Clear();
            with.SetBackColor(kListBackColour);
            static constexpr const char* kItems[] = {"Probe DWU", "Est DWU",     "Historical DWU",
                                                     "Crop DWU",  "Keydata DWU", "Forecast DWU"};
            // The item data is what SaveOptionControls stores for the option, so the position of a
            // word here fixes the meaning of stored crops: "Crop DWU" is 3. Inserting a word in
            // the middle would change what existing records say.
            for (int i = 0; i < 6; ++i) with.SetItemData(with.AddItem(kItems[i]), i);
            SetComboWidth(with, 200);
        }
        if (c_.irrigationUnits) IrrigationUnitsLoadCombo(*c_.irrigationUnits);
        // Must follow the loops above: it puts the saved settings into zone boxes 7 and 8, which
        // have to be bound by then.
        ControlsLoad();
        Trace(TraceExit, "/Load()");
    });
}

// Fills the controls that belong to the window or the crops file and not to a crop: the depth
// range of the picture, the file name and the version check. They are therefore not touched by
// LoadRecord.
void CropsWindowLogic::ControlsLoad() {
    Guarded("FCrops:ControlsLoad", [&] {
        zoneBoxes_[7].SetValue(Variant(NumberOrZero(GetLocalSetting(keys::CropsTop))));
        zoneBoxes_[8].SetValue(Variant(NumberOrZero(GetLocalSetting(keys::CropsBottom))));
        SetText(c_.mdbFile, Crops().DatabaseName());
        version_ = Crops().DatabaseVersion() != 0;
        ShowChecks();
    });
}

// The counterpart of ControlsLoad. DoCommand calls it before every command, so these settings are
// kept even when the command itself is then refused.
void CropsWindowLogic::ControlsSave() {
    Guarded("FCrops:ControlsSave", [&] {
        SaveLocalSetting(keys::CropsTop, Variant(zoneBoxes_[7].Value().ToText()));
        SaveLocalSetting(keys::CropsBottom, Variant(zoneBoxes_[8].Value().ToText()));
        // A crop being edited is saved to the file it was read from: a file
        // named in the box is taken once the edit is saved or cancelled.
        if (c_.mdbFile && !c_.mdbFile->Text().empty() && editMode_ == kCropViewing)
            Crops().SetDatabaseName(c_.mdbFile->Text());
        Crops().SetDatabaseVersion(version_ ? 1 : 0);
    });
}

void CropsWindowLogic::Activate() {
    // A chooser opened from this window sets the flag, because its closing activates the window
    // again. The reload below would then replace what is on screen; the flag is used up by the one
    // activation it skips.
    if (skipActivate_) {
        skipActivate_ = false;
        return;
    }
    Guarded("FCrops:Activate", [&] {
        Trace(TraceStart, "Activate()");
        CMousePointer pointer;
        pointer.MousePointer(vbHourglass);
        loading_ = true;
        editMode_ = kCropViewing;
        if (c_.list) Crops().LoadCropNames(*c_.list, 0);
        if (c_.graphReport) {
            c_.graphReport->Clear();
            if (SiteEditorHooksOf().loadGraphReportNames) SiteEditorHooksOf().loadGraphReportNames(*c_.graphReport);
        }
        LoadKeyRowCombos();
        // The question is asked only of a recordset that opened: a file that could not be opened
        // is not mistaken for one without crops.
        if (Crops().OpenRecordset() && Crops().CropCount() == 0) {
            MyMsgBox(GetLanguageText(kNoCropsText), vbOKOnly);
            CreateNew();
        }
        // Has to come before SelectCrop and SelectFirst, since ListClick returns at once while
        // loading_ is on and no crop would be loaded. It is skipped for a new crop, whose boxes
        // CreateNew has just filled.
        loading_ = false;
        if (editMode_ != kCropNew) {
            // setCurrentID_ is a request for one activation: it is set back to -1 once served, and
            // later activations start at the first crop.
            if (setCurrentID_ > 0) {
                SelectCrop(setCurrentID_);
                setCurrentID_ = -1;
            } else {
                SelectFirst();
            }
        }
        ConfigureControls();
        Trace(TraceExit, "/Activate()");
    });
    // Repeated outside the guarded block for the case that an error ended it early; otherwise the
    // window would go on ignoring its own events.
    loading_ = false;
}

// Selecting a crop in the list loads it, as the list's click does.
void CropsWindowLogic::SelectCrop(long cropID) {
    // SetValue looks the crop up by item data. When the list has no such crop its index stays
    // below 0 and nothing is loaded.
    if (!c_.list) return;
    SetValue(*c_.list, Variant(cropID));
    if (c_.list->ListIndex() >= 0) ListClick();
}

void CropsWindowLogic::SelectFirst() {
    if (!c_.list || c_.list->ListCount() == 0) return;
    c_.list->SetListIndex(0);
    ListClick();
}

// Refills the list and selects cropID without loading that crop. loading_ is put back to its
// former value and not simply cleared, because some callers are themselves in the middle of
// loading. Callers pass -1 when no crop is to be selected.
void CropsWindowLogic::ReloadList(long cropID) {
    if (!c_.list) return;
    const bool before = loading_;
    loading_ = true;
    Crops().LoadCropNames(*c_.list, 0);
    SetValue(*c_.list, Variant(cropID));
    loading_ = before;
}

// The text of the ID control is what says which record the boxes belong to. CreateNew empties it,
// which reads as 0, so a new crop does not count as shown until SaveRecord gives it a number.
long CropsWindowLogic::ShownCropID() const { return Whole(NumberOrZero(Variant(Text(c_.cropID)))); }

bool CropsWindowLogic::CropShown() const { return ShownCropID() > 0; }

// Leaving a crop saves it: the list has already moved on when this runs, so the pending edit is
// stored first and the chosen crop loaded after. When nothing is edited SaveRecord returns true at
// once.
void CropsWindowLogic::ListClick() {
    if (loading_ || !c_.list) return;
    Guarded("FCrops:Crops", [&] {
        // Taken before the save, because SaveRecord may refill the list and select the saved crop.
        // The choice is put back from this copy afterwards.
        const long chosen = Get_Value(*c_.list);
        const long shown = ShownCropID();
        const int modeBefore = editMode_;
        if (!SaveRecord()) {
            // The edit stays on screen: the list shows the crop being edited again.
            loading_ = true;
            // A new crop has no row in the list, so no row is selected; an edited one gets its own
            // row back. loading_ keeps either change from starting another load.
            if (modeBefore == kCropNew) {
                c_.list->SetListIndex(-1);
            } else {
                SetValue(*c_.list, Variant(shown));
            }
            loading_ = false;
            ConfigureControls();
            return;
        }
        // Saving may have refilled the list.
        loading_ = true;
        SetValue(*c_.list, Variant(chosen));
        loading_ = false;
        LoadRecord();
        ConfigureControls();
    });
    loading_ = false;
}

// Item data 0 stands for no row and k for key row k; a row without a name is listed by its number,
// so row 3 shows as "Key3". Refilling drops the selection, which is why LoadOptionControls selects
// the rows again after calling this.
void CropsWindowLogic::LoadKeyRowCombos() {
    for (IListControl* list : c_.keyRow) {
        if (!list) continue;
        list->Clear();
        list->SetItemData(list->AddItem("[None]"), 0);
        for (int k = 1; k <= 16; ++k) {
            std::string name = Text(c_.keyName[k]);
            if (name.empty()) name = "Key" + std::to_string(k);
            list->SetItemData(list->AddItem(name), k);
        }
    }
}

void CropsWindowLogic::LoadRecord() {
    Guarded("FCrops:LoadRecord", [&] {
        Trace(TraceStart, "LoadRecord()");
        loading_ = true;
        const long id = c_.list ? Get_Value(*c_.list) : -1;
        // When the crop is not found the controls are left as they were and the window goes back
        // to viewing.
        if (!Crops().FindRID(id)) {
            editMode_ = kCropViewing;
            loading_ = false;
            Trace(TraceExit, "/LoadRecord()");
            return;
        }
        Frm_Crops& crops = Crops();
        // The rows are emptied first because the stored lists below may hold fewer than 16
        // entries. Without this the rows past the end would keep the former crop's values and be
        // saved into this one.
        for (int k = 1; k <= 16; ++k) {
            depthBoxes_[k].SetValue(Variant::Null());
            for (ITextControl* t : {c_.horizon[k], c_.formula[k], c_.keyName[k]}) SetText(t, "");
            if (c_.format[k]) c_.format[k]->SetText("");
        }
        SetText(c_.cropID, std::to_string(Whole(crops.GetFieldN("CropID"))));
        for (const BoxField& f : kBoxFields) {
            SetBox(f.box, IsFormulaBox(f.box) ? Variant(ShownFormulaFieldText(crops.GetFieldS(f.field)))
                                              : crops.GetField(f.field));
        }
        if (c_.method) Set_Option(*c_.method, Variant(crops.GetFieldN("MethodID")));

        const std::vector<site_editor::ZoneRange> zones = site_editor::ParseZones(crops.GetFieldS("Zones"));
        // Tops go to boxes 1 to 3 and bottoms to 4 to 6. With a single stored zone from 0 to 25,
        // box 1 gets 0 and box 4 gets 25, and the other four are set to no value.
        for (int k = 1; k <= 3; ++k) {
            const bool held = k <= static_cast<int>(zones.size());
            zoneBoxes_[k].SetValue(held ? Variant(zones[k - 1].top) : Variant::Null());
            zoneBoxes_[k + 3].SetValue(held ? Variant(zones[k - 1].bottom) : Variant::Null());
        }
        const std::vector<Variant> depths = site_editor::ParseDepths(crops.GetFieldS("Depths"));
        for (std::size_t k = 0; k < depths.size() && k < 16; ++k) depthBoxes_[k + 1].SetValue(depths[k]);
        const std::vector<std::string> horizons = SplitList(crops.GetFieldS("Horizons"));
        for (std::size_t k = 0; k < horizons.size() && k < 16; ++k) SetText(c_.horizon[k + 1], horizons[k]);
        const std::vector<site_editor::KeyRow> keys = site_editor::ParseKeys(crops.GetFieldS("Keys"));
        for (std::size_t k = 0; k < keys.size() && k < 16; ++k) {
            SetText(c_.keyName[k + 1], keys[k].name);
            if (c_.format[k + 1]) c_.format[k + 1]->SetText(keys[k].format);
            SetText(c_.formula[k + 1], keys[k].formula);
        }
        if (c_.graphReport) Set_TextValue(*c_.graphReport, crops.GetFieldS("CropReport"));
        for (int k = 0; k < 3; ++k) SetText(c_.associated[k], crops.GetFieldS(kAssociatedFields[k]));

        // The option texts must be read before the two calls that show them, as both take single
        // options from Crops(). The key names must be in their boxes by now too, since
        // LoadOptionControls lists the key rows by those names.
        crops.LoadOptionTexts();
        LoadOptionControls();
        if (c_.kSoilFile) c_.kSoilFile->SetText(crops.GetFieldS("KSOILFILE"));
        LoadChecksFromCopyOptions();
        nameChanged_ = false;
        DoCalculations();
        editMode_ = kCropViewing;
        loading_ = false;
        Trace(TraceExit, "/LoadRecord()");
    });
    loading_ = false;
}

void CropsWindowLogic::LoadOptionControls() {
    Frm_Crops& crops = Crops();
    if (c_.gainsSavedIn) Set_Option(*c_.gainsSavedIn, Variant(crops.SiteOption(SiteOptGainsInKeyRows)));
    LoadKeyRowCombos();
    for (int k = 0; k < 6; ++k) {
        if (c_.keyRow[k]) SetValue(*c_.keyRow[k], Variant(crops.SiteOption(kKeyRowOptions[k])));
    }
    if (c_.scheduleWith) SetValue(*c_.scheduleWith, Variant(crops.SiteOption(SiteOptScheduleWith)));
    // One number holds two settings: the units digit is the crop type and the tens digit the shade
    // limits. 12 means type 2 with shade limits on, 2 the same type without. A negative option is
    // taken as 0.
    const int typeAndShade = std::max(0, crops.SiteOption(SiteOptCropType));
    if (c_.cropType) Set_Option(*c_.cropType, Variant(typeAndShade % 10));
    shadeLimits_ = (typeAndShade / 10) % 10 != 0;
    for (int n : kCropOptionBoxes) optionBox_[n] = crops.SiteOption(n) != 0;
    if (c_.irrigationUnits) SetValue(*c_.irrigationUnits, Variant(crops.SiteOption(SiteOptIrrigationDisplayUnits)));
}

void CropsWindowLogic::SaveOptionControls() {
    Frm_Crops& crops = Crops();
    if (c_.gainsSavedIn) crops.SetSiteOption(SiteOptGainsInKeyRows, std::max<int>(0, Option_Value(*c_.gainsSavedIn)));
    // Without a list or a selection this gives 0, which for the key rows is the same as choosing
    // "[None]".
    const auto chosen = [](IListControl* list) {
        const int index = list ? list->ListIndex() : -1;
        return index >= 0 ? static_cast<int>(list->ItemData(index)) : 0;
    };
    for (int k = 0; k < 6; ++k) {
        if (c_.keyRow[k]) crops.SetSiteOption(kKeyRowOptions[k], chosen(c_.keyRow[k]));
    }
    if (c_.scheduleWith) crops.SetSiteOption(SiteOptScheduleWith, chosen(c_.scheduleWith));
    if (c_.irrigationUnits) crops.SetSiteOption(SiteOptIrrigationDisplayUnits, chosen(c_.irrigationUnits));
    const int type = c_.cropType ? std::max<int>(0, Option_Value(*c_.cropType)) : 0;
    // The reverse of the split in LoadOptionControls: type 2 with shade limits on is stored as 12.
    // The type must stay below 10 or it would run into the shade digit.
    crops.SetSiteOption(SiteOptCropType, (shadeLimits_ ? 10 : 0) + type);
    for (int n : kCropOptionBoxes) crops.SetSiteOption(n, optionBox_[n] ? 1 : 0);
}

void CropsWindowLogic::LoadChecksFromCopyOptions() {
    const Frm_Crops& crops = Crops();
    // Options 40 to 43 are not single checks and stay false here; the depth and key row checks are
    // read below as bit masks at 40 and 42.
    for (int n = 1; n <= 46; ++n) copyBox_[n] = n >= 40 && n <= 43 ? false : crops.CopyOption(n) != 0;
    const int depths = crops.CopyBits(40);
    const int keys = crops.CopyBits(42);
    // Bit n - 1 belongs to row n, as Mask writes it: a mask of 5 turns on rows 1 and 3.
    for (int n = 1; n <= 16; ++n) {
        copyDepth_[n] = (depths >> (n - 1)) & 1;
        copyKey_[n] = (keys >> (n - 1)) & 1;
    }
    ShowChecks();
}

// --- Saving ----------------------------------------------------------------------

bool CropsWindowLogic::WriteFields() {
    Frm_Crops& crops = Crops();
    bool ok = true;
    // SaveField stands before "&& ok" so that a failed field does not keep the later ones from
    // being written; the result still turns false for good after one failure.
    const auto put = [&](std::string_view field, const Variant& value) { ok = crops.SaveField(field, value) && ok; };

    SaveOptionControls();
    put("KSOILFILE", Variant(c_.kSoilFile ? c_.kSoilFile->Text() : std::string()));
    for (int n = 1; n <= 46; ++n) {
        if (n < 40 || n > 43) crops.SetCopyOption(n, copyBox_[n] ? 1 : 0);
    }
    crops.SetCopyBits(40, Mask(copyDepth_));
    crops.SetCopyBits(42, Mask(copyKey_));
    // Comes after the SetSiteOption, SetCopyOption and SetCopyBits calls so that the texts it
    // saves contain what they set.
    ok = crops.SaveOptionTexts() && ok;

    for (const BoxField& f : kBoxFields) {
        // An empty box is no value: "" would not read as a date or a number.
        const std::string text = Box(f.box);
        if (text.empty()) {
            put(f.field, Variant::Null());
        } else if (IsFormulaBox(f.box)) {
            put(f.field, Variant(FormulaFieldText(text)));
        } else {
            // A bound box gives its typed value, such as a date or a number, and an unbound one
            // can give just its text.
            put(f.field, cropBoxes_[f.box].Bound() ? cropBoxes_[f.box].Value() : Variant(text));
        }
    }
    put("CropReport", Variant(c_.graphReport ? c_.graphReport->Text() : std::string()));
    put("MethodID", Variant(c_.method ? std::max<int>(0, Option_Value(*c_.method)) : 0));

    // Boxes 1 to 6 are handed over as three tops followed by three bottoms, the same layout in
    // which LoadRecord fills them.
    std::array<Variant, 6> zones;
    for (int k = 0; k < 6; ++k) zones[k] = zoneBoxes_[k + 1].Value();
    put("Zones", Variant(site_editor::ZonesText(zones)));
    std::array<Variant, 16> depths;
    for (int k = 0; k < 16; ++k) depths[k] = depthBoxes_[k + 1].Value();
    put("Depths", Variant(site_editor::DepthsText(depths)));
    std::string horizons;
    // Writes all 16 rows with a separator even when they are empty, so a row keeps its place: "1",
    // nothing, "2" begins "1~~2". Dropping the empty ones would move the later horizons up at the
    // next load.
    for (int k = 1; k <= 16; ++k) horizons += (k > 1 ? "~" : "") + Text(c_.horizon[k]);
    put("Horizons", Variant(horizons));
    std::array<site_editor::KeyRow, 16> keys;
    for (int k = 1; k <= 16; ++k) {
        keys[k - 1] = {Text(c_.keyName[k]), c_.format[k] ? c_.format[k]->Text() : std::string(), Text(c_.formula[k])};
    }
    put("Keys", Variant(site_editor::KeysText(keys)));
    for (int k = 0; k < 3; ++k) put(kAssociatedFields[k], Variant(Text(c_.associated[k])));
    return ok;
}

bool CropsWindowLogic::SaveRecord() {
    const int modeBefore = editMode_;
    const std::string idBefore = Text(c_.cropID);
    const bool saved = Guarded("FCrops:SaveRecord", false, [&]() -> bool {
        Trace(TraceStart, "SaveRecord():EditMode=" + std::to_string(editMode_));
        if (editMode_ == kCropViewing) return true;
        Frm_Crops& crops = Crops();
        // Checked before BeginAdd and BeginEdit, so a refused name leaves no record half open.
        if (!NameFree()) return false;
        if (editMode_ == kCropNew) {
            // The number goes into the ID control first, because ShownCropID below reads it back
            // from there to find the stored record. If a later step fails, the old text is
            // restored and the next attempt asks for a number again.
            const long id = crops.GetNextID();
            if (id <= 0) return false;
            SetText(c_.cropID, std::to_string(id));
            if (!crops.BeginAdd()) return false;
            crops.SaveField("CropID", Variant(id));
        } else if (!crops.FindRID(ShownCropID()) || !crops.BeginEdit()) {
            return false;
        }
        WriteFields();
        // A field that failed was reported; the record is then not stored and
        // the edit stays for the user to mend.
        if (!crops.StoreRecord()) return false;
        const long id = ShownCropID();
        // Leaves the recordset on the crop just saved. CopyToAllSites, which can follow a save
        // directly, takes the crop's ID and name from the current record.
        crops.FindRID(id);
        if (nameChanged_ || editMode_ == kCropNew) {
            ReloadList(id);
            nameChanged_ = false;
        }
        editMode_ = kCropViewing;
        ConfigureControls();
        Trace(TraceExit, "/SaveRecord()");
        return true;
    });
    if (!saved) {
        editMode_ = modeBefore;
        if (modeBefore == kCropNew) SetText(c_.cropID, idBefore);
        ConfigureControls();
    }
    loading_ = false;
    return saved;
}

// The lists show crops by name only: a crop without a name, or a second crop
// of a name, could not be told apart there. A stored name kept as it was
// passes, so crops imported under one name can still be edited.
bool CropsWindowLogic::NameFree() {
    const std::string typed = Box(kCropBoxName);
    // The view points into typed, which therefore has to be a named variable: a view of Box's
    // temporary result would dangle.
    const std::string_view name = TrimView(typed, blanks::kSpaceTab);
    if (name.empty()) {
        MyMsgBox(GetLanguageText(kTypeCropNameText), vbExclamation);
        if (view_.focusBox) view_.focusBox(kCropBoxName);
        return false;
    }
    // A new crop has no row of its own, and -1 makes the loop below compare it with every entry.
    // For an edited crop its own row is skipped, since that row already shows the name being
    // typed.
    const long own = editMode_ == kCropNew ? -1 : ShownCropID();
    if (own > 0 && Crops().FindRID(own) && EqualNoCase(Trim(Crops().GetFieldS("CropName"), blanks::kSpaceTab), name))
        return true;
    for (int i = 0; c_.list && i < c_.list->ListCount(); ++i) {
        if (c_.list->ItemData(i) == own) continue;
        if (EqualNoCase(Trim(c_.list->List(i), blanks::kSpaceTab), name)) {
            MyMsgBox(GetLanguageText(kCropNameTakenText) + " " + c_.list->List(i) + " " +
                         GetLanguageText(kCropNameOfItsOwnText),
                     vbExclamation);
            if (view_.focusBox) view_.focusBox(kCropBoxName);
            return false;
        }
    }
    return true;
}

// --- New crop, copies, calculations ------------------------------------------------

void CropsWindowLogic::CreateNew() {
    Guarded("FCrops:CreateNew", [&] {
        Status("");
        if (view_.selectMainTab) view_.selectMainTab();
        // Remembered for CommandCancel, which goes back to this crop. -1 means none was selected
        // and the list is then left without a selection.
        cropBeforeNew_ = c_.list && c_.list->ListIndex() >= 0 ? Get_Value(*c_.list) : -1;
        editMode_ = kCropNew;
        const bool before = loading_;
        loading_ = true;
        SetText(c_.cropID, "");
        // A new crop starts as a copy of the one shown; only the first crop
        // starts from defaults.
        if (Crops().CropCount() == 0) {
            ClearAllCopies();
            for (int k = 1; k <= 16; ++k) {
                depthBoxes_[k].SetValue(Variant::Null());
                for (ITextControl* t : {c_.horizon[k], c_.keyName[k], c_.formula[k]}) SetText(t, "");
                if (c_.format[k]) c_.format[k]->SetText("");
            }
            Crops().SetCopyOptionsText("");
            const auto ifZero = [&](int box, const Variant& value) {
                const Variant now = cropBoxes_[box].Value();
                if (!now.IsNull() && !now.IsEmpty() && NumberOrZero(now) == 0) cropBoxes_[box].SetValue(value);
            };
            const auto ifEmpty = [&](int box, const std::string& text) {
                if (Box(box).empty()) {
                    if (cropBoxes_[box].Bound()) {
                        // Read as if typed: "1 Nov" becomes a date.
                        cropBoxes_[box].SetDirty(true);
                        cropBoxes_[box].SetText(text);
                    } else {
                        SetText(c_.crop[box], text);
                    }
                }
            };
            ifZero(4, Variant(0));
            // Times are fractions of a day, so 1/24 is one hour.
            ifZero(5, Variant(1.0 / 24));
            ifZero(6, Variant(100));
            // The first three are tops and the last three bottoms, so the zones are 0 to 70, 25 to
            // 70 and 0 to 130, not the neighbouring pairs the array seems to show.
            static constexpr double kZones[] = {0, 25, 0, 70, 70, 130};
            for (int k = 0; k < 6; ++k) zoneBoxes_[k + 1].SetValue(Variant(kZones[k]));
            for (int k = 1; k <= 8; ++k) {
                // Gives depths 20, 30 and so on up to 90 for rows 1 to 8, each with horizon 1.
                // Rows 9 to 16 stay empty.
                depthBoxes_[k].SetValue(Variant(10.0 + 10 * k));
                SetText(c_.horizon[k], "1");
            }
            SetText(c_.keyName[1], "Key1");
            SetText(c_.keyName[2], "Key2");
            ifEmpty(11, "1 Nov");
            ifEmpty(14, "FULL");
            ifEmpty(15, "REFILL");
            ifZero(16, Variant(1));
            ifEmpty(17, "1");
            ifEmpty(18, "7");
            ifZero(19, Variant(180));
            ifZero(20, Variant(60));
            ifZero(21, Variant(120));
            ifZero(22, Variant(100));
            static constexpr const char* kLabels[] = {"Planting date",   "Critical date 1", "Critical date 2",
                                                      "Critical date 3", "Critical date 4", "Critical date 5",
                                                      "Critical date 6"};
            for (int k = 0; k < 7; ++k) ifEmpty(kLabelBoxes[k], kLabels[k]);
            // Runs after the key names are set, as the lists take their entries from those boxes.
            LoadKeyRowCombos();
            ShowChecks();
        }
        SetBox(kCropBoxName, Variant("New Crop"));
        if (c_.list) c_.list->SetListIndex(-1);
        if (view_.focusBox) view_.focusBox(kCropBoxName);
        // Restores instead of clearing: Activate calls this while it is still loading, whereas the
        // command calls it with loading_ off.
        loading_ = before;
        ConfigureControls();
    });
}

void CropsWindowLogic::ClearAllCopies() {
    Guarded("FCrops:ClearAllCopies", [&] {
        // From the command each box's click marks the crop edited.
        for (int n = 1; n <= 46; ++n) {
            if (n >= 40 && n <= 43) continue;
            // While loading the flags are cleared directly, because the click handlers return at
            // once then and would clear nothing. The same test is made for depths and key rows.
            if (loading_) {
                copyBox_[n] = false;
            } else {
                CopyOptionClick(n, false);
            }
        }
        for (int n = 1; n <= 16; ++n) {
            if (loading_) {
                copyDepth_[n] = false;
            } else {
                CopyDepthClick(n, false);
            }
        }
        for (int n = 1; n <= 16; ++n) {
            if (loading_) {
                copyKey_[n] = false;
            } else {
                CopyKeydataClick(n, false);
            }
        }
        ShowChecks();
    });
}

// Works on what the boxes hold at the moment, stored or not, so it can run after each box loses
// focus. The irrigation figures come first and are shown even if the DWU formula below turns out
// to be wrong.
void CropsWindowLogic::DoCalculations() {
    Guarded("FCrops:DoCalculations()", [&] {
        const site_editor::Quantities q =
            site_editor::IrrigationQuantities(site_editor::ValueOf(cropBoxes_[kCropBoxArea].Value()),
                                              site_editor::ValueOf(cropBoxes_[kCropBoxWaterTime].Value()),
                                              site_editor::ValueOf(cropBoxes_[kCropBoxWaterVol].Value()), true);
        SetText(c_.calculated[0], q.depth);
        SetText(c_.calculated[1], q.pumping);
        SetText(c_.calculated[2], q.delivery);
        // Read as the predictions read it once stored.
        const std::string formula = FormulaFieldText(Box(kCropBoxDwu));
        // A formula that does not compile is this calculation's error.
        std::string error;
        if (!formula.empty() && !VQ().CompileExpression(formula, error)) {
            // Emptied so that the result of the former formula does not stand beside one that has
            // none. Raise then ends the calculation before Evaluate sees the text.
            SetText(c_.dwu, "");
            Raise(vberr::InvalidCall, "DWU formula: " + formula + ": " + error);
        }
        // Date and scope are set before Evaluate, so that the formula is worked out for the
        // present moment and not for whatever was evaluated last.
        VQ().SetCurrentDate(Now());
        VQ().SetScope(17, "frm_Crops.DoCalculations()");
        const double dwu = VQ().Evaluate(formula);
        SetText(c_.dwu, FormatTimeOrValue(Variant(dwu), Variant("DWU"), true));
    });
}

// --- Edit state ------------------------------------------------------------------

void CropsWindowLogic::MarkEdited() {
    // Without a crop shown there is nothing an edit could be saved to.
    if (loading_ || editMode_ != kCropViewing || !CropShown()) return;
    // Reached by the first change alone: later changes find the mode no longer viewing, and a new
    // crop stays kCropNew, so SaveRecord still adds it instead of looking for a record.
    editMode_ = kCropEdited;
    ConfigureControls();
}

// The index is that of DoCommand. Close, new, save and delete wait for any running work; delete
// also needs a crop shown and no edit, so CommandDelete never has an unsaved crop to deal with.
bool CropsWindowLogic::CommandEnabled(int index) const {
    switch (index) {
        case 0: return editMode_ == kCropViewing && busy_ == kCropIdle;
        case 6: return busy_ == kCropIdle;
        case 7: return editMode_ == kCropViewing && busy_ == kCropIdle && CropShown();
        case 8: return editMode_ != kCropViewing && busy_ == kCropIdle;
        // Cancel also stops a copy to sites.
        case 9: return editMode_ != kCropViewing || busy_ == kCropCopying;
        default: return busy_ == kCropIdle;
    }
}

std::string CropsWindowLogic::EditStatusText() const {
    if (editMode_ == kCropNew) return GetLanguageText(kNewCropStatus);
    return editMode_ == kCropEdited ? GetLanguageText(kEditStatus) : std::string();
}

// Brings everything that depends on the mode, on busy_ or on the number of crops up to date. Code
// that changes one of these has to call it afterwards, or the buttons keep their old state.
void CropsWindowLogic::ConfigureControls() {
    SetText(c_.count, std::to_string(Crops().CropCount()));
    if (c_.editStatus) {
        c_.editStatus->SetText(EditStatusText());
        c_.editStatus->SetVisible(editMode_ != kCropViewing);
    }
    if (view_.showState) view_.showState();
    // The profiles are redrawn just when their tab is in front.
    if (view_.currentTab && view_.currentTab() == 2 && view_.plotProfiles) view_.plotProfiles();
}

// --- Commands ----------------------------------------------------------------------

void CropsWindowLogic::DoCommand(int index) {
    Guarded("FCrops:Command:" + std::to_string(index), [&] {
        ControlsSave();
        switch (index) {
            case 0:
                if (SaveIfEditing() && view_.hide) view_.hide();
                break;
            case 1: {
                // The mode is not changed by sorting: a pending edit goes on, with the list in its
                // new order and the same crop selected. loading_ keeps the refill from looking
                // like a choice.
                loading_ = true;
                const long id = c_.list ? Get_Value(*c_.list) : -1;
                SystemOptions().ToggleSort(3);
                ReloadList(id);
                // A name typed and not saved yet keeps its entry, and the
                // save still reads the list again.
                if (editMode_ == kCropEdited && nameChanged_) {
                    ShowTypedNameInList();
                } else {
                    nameChanged_ = false;
                }
                loading_ = false;
                Status(SystemOptions().CropsOrder());
                break;
            }
            case 2:
                // The edit is stored while the recordset is still open. The recordset is then
                // closed for the table check and opened again after it, whatever the check's
                // outcome.
                if (!SaveIfEditing()) break;
                busy_ = kCropChecking;
                ConfigureControls();
                if (c_.mdbFile) Crops().SetDatabaseName(c_.mdbFile->Text());
                Crops().CloseRecordset();
                if (Crops().CheckCropsTable(3, 0)) {
                    MyMsgBox(GetLanguageText(kDatabaseText) + " " + Crops().DatabasePath() + " " +
                                 GetLanguageText(kTableText) + " CROPS " + GetLanguageText(kCheckedText),
                             vbOKOnly);
                }
                Crops().OpenRecordset();
                busy_ = kCropIdle;
                break;
            case 3:
                // The order matters: the save puts the edit into the record the sites are given,
                // and CheckCopyToAllSites sets startDate_, which CopyToAllSites uses. The copy
                // starts only if both agree.
                if (SaveIfEditing() && CheckCopyToAllSites()) CopyToAllSites();
                break;
            case 4:
                if (AskYesNo(GetLanguageText(kClearCopiesQuestion))) ClearAllCopies();
                break;
            case 5:
                busy_ = kCropImporting;
                ConfigureControls();
                if (AskYesNo(GetLanguageText(kImportCropsQuestion)) && Crops().Import()) {
                    ReloadList(-1);
                    SelectFirst();
                }
                busy_ = kCropIdle;
                break;
            case 6:
                if (SaveIfEditing()) CreateNew();
                break;
            case 7: CommandDelete(); break;
            case 8: SaveRecord(); break;
            case 9: CommandCancel(); break;
            case 10: ShowHelp("Crops"); break;
            default: break;
        }
    });
    // An error inside the guarded block skips the reset there, and the window would stay busy with
    // most commands disabled.
    if (index == 2 || index == 5) busy_ = kCropIdle;
    loading_ = false;
    ConfigureControls();
}

void CropsWindowLogic::CommandCancel() {
    // A running loop over the sites is what Cancel stops first; an edit on screen is left as it is
    // by that press.
    if (Seasons().BLProcessing()) {
        Seasons().BLUserCancel();
        return;
    }
    if (editMode_ == kCropNew) {
        // Set before SelectCrop, because ListClick saves whatever is being edited: still marked as
        // new, the cancelled crop would be stored.
        editMode_ = kCropViewing;
        if (cropBeforeNew_ > 0) {
            SelectCrop(cropBeforeNew_);
        } else if (c_.list) {
            c_.list->SetListIndex(-1);
        }
    } else if (editMode_ == kCropEdited) {
        // The list took the typed name at once; it shows the stored one again.
        if (nameChanged_) ReloadList(ShownCropID());
        LoadRecord();
    }
}

// Counts the sites of the current season that carry the crop's number. A file without a SITES
// table, or a query that does not open, counts as 0.
long CropsWindowLogic::SitesUsingCrop(long cropID) {
    RecordsetPtr rs;
    long count = 0;
    const std::string file = CurrentSeasonDatabase();
    if (!TableExistInFile("SITES", file)) return 0;
    if (!OpenRecordset(file, "SELECT Count(*) FROM SITES WHERE CropNum=" + std::to_string(cropID), db::dbOpenSnapshot,
                       count, rs) ||
        count == 0)
        return 0;
    // count is the number of rows the query returned, a single one for Count(*); the number of
    // sites is the value in that row.
    const long used = Whole(NumberOrZero(rs->Value(0)));
    rs->Close();
    return used;
}

// Every season's datafile takes its crops from the one crops file: a site
// of another season keeps the crop's number too. The first such season's
// name and its count; a season whose file is not there counts nothing.
std::pair<std::string, long> CropsWindowLogic::OtherSeasonUsingCrop(long cropID) {
    RecordsetPtr years;
    long seasons = 0;
    if (!OpenRecordset(Seasons().DatabaseName(), "SELECT ID, [NAME], DatabaseName FROM YEARS", db::dbOpenSnapshot,
                       seasons, years))
        return {};
    std::pair<std::string, long> found;
    for (; seasons > 0 && !years->Eof() && found.second == 0; years->MoveNext()) {
        // The current season is passed over because CommandDelete has already asked SitesUsingCrop
        // about it.
        if (Whole(NumberOrZero(years->Value(0))) == Seasons().RID()) continue;
        const std::string file = DataFullPath(TextOrEmpty(years->Value(2)));
        if (file.empty() || !FileExistsAPI(file) || !TableExistInFile("SITES", file)) continue;
        RecordsetPtr rs;
        long count = 0;
        if (!OpenRecordset(file, "SELECT Count(*) FROM SITES WHERE CropNum=" + std::to_string(cropID),
                           db::dbOpenSnapshot, count, rs) ||
            count == 0)
            continue;
        // Written for each season looked at, even with a count of 0, and the loop ends at the
        // first count above 0. The name alone therefore proves nothing: the caller has to test the
        // count.
        found = {TextOrEmpty(years->Value(1)), Whole(NumberOrZero(rs->Value(0)))};
        rs->Close();
    }
    years->Close();
    return found;
}

void CropsWindowLogic::CommandDelete() {
    const long id = ShownCropID();
    if (!AskAreYouSure(Box(kCropBoxName))) return;
    // A site keeps its crop's number: deleting the crop would leave it
    // pointing at nothing.
    if (const long used = SitesUsingCrop(id); used > 0) {
        MyMsgBox(Box(kCropBoxName) + " " + GetLanguageText(kIsTheCropOfText) + " " + std::to_string(used) + " " +
                     GetLanguageText(kGiveAnotherCropText),
                 vbExclamation);
        return;
    }
    if (const auto [season, used] = OtherSeasonUsingCrop(id); used > 0) {
        MyMsgBox(Box(kCropBoxName) + " " + GetLanguageText(kIsTheCropOfText) + " " + std::to_string(used) + " " +
                     GetLanguageText(kSitesOfTheSeasonText) + " " + season + ": " +
                     GetLanguageText(kGiveThemAnotherCropText),
                 vbExclamation);
        return;
    }
    if (!Crops().FindRID(id)) return;
    // Noted before the list is refilled, to stay at the same place in it. Deleting the last of
    // five crops, row 4, leaves four and selects row 3; deleting row 1 selects the crop that moved
    // up into row 1.
    const int position = c_.list ? c_.list->ListIndex() : -1;
    Crops().Recordset()->Delete();
    Crops().CloseRecordset();
    Crops().OpenRecordset();
    ReloadList(-1);
    const int count = c_.list ? c_.list->ListCount() : 0;
    if (count > 0) {
        c_.list->SetListIndex(std::min(position, count - 1));
        ListClick();
    } else {
        ClearShownCrop();
    }
}

// With no crop left the boxes show none: the deleted crop's values stayed,
// and an edit of them had no record to be saved to.
void CropsWindowLogic::ClearShownCrop() {
    // loading_ stays on for the whole clearing, so that emptying the boxes is not taken for an
    // edit, and goes back to its former value at the end.
    const bool before = loading_;
    loading_ = true;
    SetText(c_.cropID, "");
    for (const BoxField& f : kBoxFields) SetBox(f.box, Variant::Null());
    // The picture's depth range (boxes 7 and 8) is a setting, not the crop's.
    for (int k = 1; k <= 6; ++k) zoneBoxes_[k].SetValue(Variant::Null());
    for (int k = 1; k <= 16; ++k) {
        depthBoxes_[k].SetValue(Variant::Null());
        for (ITextControl* t : {c_.horizon[k], c_.keyName[k], c_.formula[k]}) SetText(t, "");
        if (c_.format[k]) c_.format[k]->SetText("");
    }
    for (ITextControl* t : c_.associated) SetText(t, "");
    if (c_.kSoilFile) c_.kSoilFile->SetText("");
    if (c_.graphReport) c_.graphReport->SetListIndex(-1);
    // With loading_ on this just clears the flags; the click handlers that would mark an edit are
    // not used.
    ClearAllCopies();
    // Runs after the boxes are emptied, so that the calculated figures are no longer those of the
    // deleted crop.
    DoCalculations();
    editMode_ = kCropViewing;
    loading_ = before;
    ConfigureControls();
}

// --- Events of the controls ---------------------------------------------------------

void CropsWindowLogic::CropChange(int i) {
    if (loading_) return;
    Guarded("FCrops:Crop_Change", [&] {
        // Comes before the name is shown in the list, since the list entry is to change as part of
        // an edit that Cancel can undo: nameChanged_ tells CommandCancel to read the stored names
        // again.
        MarkEdited();
        if (i == kCropBoxName) {
            nameChanged_ = true;
            ShowTypedNameInList();
        }
        // The dirty mark makes the box read the typed text when it loses focus; without it the
        // former value would stand.
        if (cropBoxes_[i].Bound()) cropBoxes_[i].SetDirty(true);
    });
    loading_ = false;
}

// The list's entry of the crop shown takes the name typed, at once.
void CropsWindowLogic::ShowTypedNameInList() {
    // A new crop has no row yet, and without a selected row there is no entry to rename.
    if (editMode_ == kCropNew || !c_.list || c_.list->ListIndex() < 0) return;
    const int row = c_.list->ListIndex();
    // The item data is the crop's ID, which goes with the removed row, so it is kept here and
    // given to the new one. The entry stays in its place even if the name would sort elsewhere;
    // the reload after the save puts it in order.
    const std::int32_t data = c_.list->ItemData(row);
    const bool before = loading_;
    loading_ = true;
    c_.list->RemoveItem(row);
    c_.list->AddItem(Box(kCropBoxName), row);
    c_.list->SetItemData(row, data);
    c_.list->SetListIndex(row);
    loading_ = before;
}

// The box reads its text first, because DoCalculations works with the values of the area, time and
// volume boxes and not with their text.
void CropsWindowLogic::CropLostFocus(int i) {
    Guarded("FCrops:Crop_LostFocus", [&] {
        if (cropBoxes_[i].Bound()) cropBoxes_[i].LostFocus();
        DoCalculations();
        ConfigureControls();
    });
}

// Marks the box for reading when it loses focus, as CropChange does. Depths play no part in
// DoCalculations, so nothing is worked out again.
void CropsWindowLogic::DepthChange(int i) {
    if (loading_) return;
    MarkEdited();
    depthBoxes_[i].SetDirty(true);
}

void CropsWindowLogic::DepthLostFocus(int i) { depthBoxes_[i].LostFocus(); }

void CropsWindowLogic::RootZoneChange(int i) {
    if (loading_) return;
    MarkEdited();
    zoneBoxes_[i].SetDirty(true);
}

void CropsWindowLogic::RootZoneLostFocus(int i) {
    zoneBoxes_[i].LostFocus();
    ConfigureControls();
    // The new zone or range is drawn once the box has read it, not with each key typed.
    if (view_.plotProfiles) view_.plotProfiles();
}

void CropsWindowLogic::PlainChange() { MarkEdited(); }

void CropsWindowLogic::KeyRowClick(int i) {
    if (loading_) return;
    MarkEdited();
    // A gain or rain row chosen means the gains go into keydata items.
    if (i <= 3 && c_.gainsSavedIn) {
        // Raised so that the click this may set off in GainsSavedInClick is ignored; the edit has
        // been marked above already. Key rows 4 and 5, water use and schedule amount, leave the
        // choice as it is.
        loading_ = true;
        Set_Option(*c_.gainsSavedIn, Variant(1));
        loading_ = false;
    }
}

void CropsWindowLogic::GainsSavedInClick(int i) {
    if (loading_) return;
    // Given to Crops() at once, before any save. A cancelled edit drops it again, because
    // LoadRecord reads the stored option texts anew.
    Crops().SetSiteOption(SiteOptGainsInKeyRows, i);
    MarkEdited();
}

void CropsWindowLogic::CopyOptionClick(int n, bool on) {
    // Numbers 40 to 43 are refused here as they are in loading and saving: writing a single check
    // there would damage the depth and key row masks.
    if (loading_ || n < 1 || n > 46 || (n >= 40 && n <= 43)) return;
    copyBox_[n] = on;
    MarkEdited();
    Crops().SetCopyOption(n, on ? 1 : 0);
}

void CropsWindowLogic::CopyDepthClick(int n, bool on) {
    if (loading_ || n < 1 || n > 16) return;
    copyDepth_[n] = on;
    MarkEdited();
}

void CropsWindowLogic::CopyKeydataClick(int n, bool on) {
    if (loading_ || n < 1 || n > 16) return;
    copyKey_[n] = on;
    MarkEdited();
}

void CropsWindowLogic::OptionClick(int n, bool on) {
    // The range matches the 70 options FillFromSite fills at the least. The flag is written to the
    // crop by SaveOptionControls, which goes over kCropOptionBoxes.
    if (loading_ || n < 1 || n > 70) return;
    optionBox_[n] = on;
    MarkEdited();
}

// The crop type and the target lines are saved with the crop: a change of
// either alone is an edit, or it would be lost at the next load.
void CropsWindowLogic::CropTypeClick() { MarkEdited(); }

// Kept in its own flag and joined with the crop type when the options are saved, as the tens digit
// of one option.
void CropsWindowLogic::ShadeLimitsClick(bool on) {
    if (loading_) return;
    shadeLimits_ = on;
    MarkEdited();
}

// A setting of the crops file and not of a crop: it is applied at once and marks no edit.
void CropsWindowLogic::VersionClick(bool on) {
    if (loading_) return;
    version_ = on;
    Crops().SetDatabaseVersion(on ? 1 : 0);
}

void CropsWindowLogic::FindAssociated(int i) {
    Guarded("FCrops:FindAssociated", [&] {
        if (i < 0 || i > 2 || !c_.associated[i] || !SiteEditorHooksOf().chooseAssociated) return;
        // Set just around the call: the chooser's closing activates this window, and the reload
        // would lose the edit being made. It is cleared straight after, so the next real
        // activation is not skipped.
        skipActivate_ = true;
        const bool chosen = SiteEditorHooksOf().chooseAssociated(*c_.associated[i], i);
        skipActivate_ = false;
        if (chosen) MarkEdited();
    });
}

void CropsWindowLogic::GetImageFile() {
    Guarded("FCrops:GetImageFile", [&] {
        std::string name = Box(kCropBoxImage);
        if (!BrowseRelativeFile(0, name, "Crop Image", "jpg;bmp;gif;ico", SystemOptions().FullReportsPath())) return;
        SetBox(kCropBoxImage, Variant(name));
        CropChange(kCropBoxImage);
    });
}

void CropsWindowLogic::GetImportFile() {
    Guarded("FCrops:GetImportFile", [&] {
        if (c_.crop[kCropBoxImportFile] && BrowseFileIntoControl(0, *c_.crop[kCropBoxImportFile]))
            CropChange(kCropBoxImportFile);
    });
}

void CropsWindowLogic::GetMDBFile() {
    Guarded("FCrops:GetMDBFile", [&] {
        // An edit belongs to the file it was read from: saved after the
        // switch it went over the other file's crop of that ID.
        if (!SaveIfEditing()) return;
        if (!c_.mdbFile || !BrowseMDBFileIntoControl(0, *c_.mdbFile, "Crops file")) return;
        // The name is switched first and the recordset of the former file closed; the seasons are
        // then attached to the new file before the list is filled from it.
        Crops().SetDatabaseName(c_.mdbFile->Text());
        Crops().CloseRecordset();
        if (!Seasons().ReAttachTableToEachSeason("CROPS", Crops().DatabaseName())) return;
        Crops().OpenRecordset();
        ReloadList(-1);
        if (Crops().CropCount() > 0) SelectFirst();
    });
}

// Returning false keeps the window open. While a loop over the sites is running the first attempt
// to close merely asks it to stop, and the window can be closed once it has ended.
bool CropsWindowLogic::QueryUnload() {
    return Guarded("FCrops:QueryUnload", true, [&]() -> bool {
        TraceEvent("Crops", "QueryUnload()");
        if (Seasons().BLProcessing()) {
            Seasons().BLUserCancel();
            return false;
        }
        // A crop that cannot be saved keeps the window open with the edit.
        if (!SaveIfEditing()) return false;
        Crops().CloseRecordset();
        // A crop asked for earlier is forgotten, so that the window starts at the first crop when
        // it is next activated.
        setCurrentID_ = -1;
        TraceEvent("Crops", "/QueryUnload()");
        return true;
    });
}

// --- The root-zone picture -----------------------------------------------------------

double CropsWindowLogic::ProfileTop() { return site_editor::ValueOf(zoneBoxes_[7].Value()); }
double CropsWindowLogic::ProfileBottom() { return site_editor::ValueOf(zoneBoxes_[8].Value()); }

// Each zone is a bar 20 wide on a scale of 0 to 100: the bars run from 10 to 30, 40 to 60 and 70
// to 90. Their heights come from the top box i + 1 and the bottom box i + 4.
std::vector<CropsWindowLogic::ZoneRect> CropsWindowLogic::ProfileZones() {
    std::vector<ZoneRect> zones;
    for (int i = 0; i < 3; ++i) {
        const double left = i * 30.0 + 10;
        zones.push_back({left, site_editor::ValueOf(zoneBoxes_[i + 1].Value()), left + 20,
                         site_editor::ValueOf(zoneBoxes_[i + 4].Value())});
    }
    return zones;
}

void CropsWindowLogic::PlotSoilProfiles(draw::Device& dev) {
    Guarded("FCrops:PlotSoilProfiles", [&] {
        const double bottom = ProfileBottom();
        // Without a bottom depth there is no scale to draw on, and the picture is left as it is.
        if (bottom <= 0) return;
        // The scale runs from the top depth down to the bottom one, so zones can be drawn in their
        // own depth values without conversion.
        dev.SetUserScale(0, static_cast<float>(ProfileTop()), 100, static_cast<float>(bottom));
        dev.Clear();
        constexpr draw::Rgb kGreen = RGB(0, 255, 0);
        dev.SetFillStyle(0);
        dev.SetFillColor(kGreen);
        for (const ZoneRect& z : ProfileZones()) {
            dev.LineBox(static_cast<float>(z.left), static_cast<float>(z.top), static_cast<float>(z.right),
                        static_cast<float>(z.bottom), kGreen);
        }
    });
}

// --- Copies between crops and sites ----------------------------------------------------

void CropsWindowLogic::FillFromSite(CSites& s, bool newCrop, const std::string& name) {
    // Kept on while the site's values go in, so the copying marks no edit by itself: the caller
    // sets editMode_ before this and saves after it.
    loading_ = true;
    if (newCrop) SetBox(kCropBoxName, Variant(name));
    static constexpr std::pair<int, const char*> kNumbers[] = {
        {3, "Area"},      {4, "Position"},  {5, "WaterTime"},  {6, "WaterVol"},    {16, "Factor2"},
        {18, "DripDays"}, {19, "RowSpace"}, {20, "EmitSpace"}, {21, "PlantSpace"}, {22, "WetWidth"}};
    for (const auto& [box, field] : kNumbers) SetBox(box, Variant(site_editor::SingleAsTyped(s.GetFieldN(field))));

    const std::vector<site_editor::ZoneRange> zones = site_editor::ParseZones(s.GetFieldS("Zones"));
    // Unlike LoadRecord, this replaces only what the site has: zones, depths, horizons and key
    // rows it lacks keep the values already in the boxes.
    for (std::size_t k = 0; k < zones.size() && k < 3; ++k) {
        zoneBoxes_[k + 1].SetValue(Variant(zones[k].top));
        zoneBoxes_[k + 4].SetValue(Variant(zones[k].bottom));
    }
    const std::vector<Variant> depths = site_editor::ParseDepths(s.GetFieldS("Depths"));
    for (std::size_t k = 0; k < depths.size() && k < 16; ++k) {
        if (!depths[k].IsNull()) depthBoxes_[k + 1].SetValue(depths[k]);
    }
    const std::vector<std::string> horizons = SplitList(s.GetFieldS("Horizons"));
    for (std::size_t k = 0; k < horizons.size() && k < 16; ++k) SetText(c_.horizon[k + 1], horizons[k]);
    const std::vector<std::string> keyItems = SplitList(s.GetFieldS("KEYS"));
    for (std::size_t k = 0; k < keyItems.size() && k < 16; ++k) {
        // Pieces the item lacks leave their boxes as they are.
        const std::vector<std::string> parts = SplitList([&] {
            // Colons become "~" so that SplitList can take the item apart as well. The pieces are
            // formula, name and format in that order: "a:b" sets formula a and name b and leaves
            // the format box alone.
            std::string item = keyItems[k];
            for (char& ch : item)
                if (ch == ':') ch = '~';
            return item;
        }());
        if (parts.size() > 0) SetText(c_.formula[k + 1], parts[0]);
        if (parts.size() > 1) SetText(c_.keyName[k + 1], parts[1]);
        if (parts.size() > 2 && c_.format[k + 1]) c_.format[k + 1]->SetText(parts[2]);
    }

    static constexpr std::pair<int, const char*> kDates[] = {{39, "SeasonStart"}, {11, "PDate"}, {24, "Date1"},
                                                             {25, "Date2"},       {26, "Date3"}, {27, "Date4"},
                                                             {34, "Date5"},       {35, "Date6"}, {40, "SeasonEnd"}};
    for (const auto& [box, field] : kDates) SetBox(box, s.GetField(field));
    static constexpr const char* kCaptions[] = {"Planting date",  "Critical date1", "Critical date2", "Critical date3",
                                                "Critical date4", "Critical date5", "Critical date6"};
    for (int k = 0; k < 7; ++k) SetBox(kLabelBoxes[k], Variant(kCaptions[k]));
    SetBox(kCropBoxDwu, Variant(ShownFormulaFieldText(s.GetFieldS("SiteGDWU"))));
    for (int k = 0; k < 3; ++k) SetText(c_.associated[k], s.GetFieldS(kAssociatedFields[k]));
    SetBox(17, Variant(ShownFormulaFieldText(s.GetFieldS("RDIFactor"))));
    SetBox(14, Variant(ShownFormulaFieldText(s.GetFieldS("Upper"))));
    SetBox(15, Variant(ShownFormulaFieldText(s.GetFieldS("Lower"))));

    // The site's options become the crop's, and its controls show them.
    Frm_Crops& crops = Crops();
    std::string options = s.GetFieldS("Options");
    // Each option is one character counted from 'G', code 71, so 'G' is 0 and 'H' is 1. A short
    // text is filled up with 'G', which sets the missing options to 0 instead of leaving those of
    // the crop loaded before.
    if (options.size() < 70) options.resize(70, 'G');
    for (int n = 1; n <= static_cast<int>(options.size()); ++n)
        crops.SetSiteOption(n, static_cast<unsigned char>(options[static_cast<std::size_t>(n - 1)]) - 71);
    // Needs both the options just set and the key names filled in above, as the key row lists are
    // built from them.
    LoadOptionControls();
    if (c_.kSoilFile) c_.kSoilFile->SetText(s.GetFieldS("KSOILFILE"));
    crops.SetCopyOptionsText("");
    LoadChecksFromCopyOptions();
    loading_ = false;
}

bool CropsWindowLogic::CopyCurrentSiteAsCrop() {
    return Guarded("FCrops:CopyCurrentSiteAsCrop", false, [&]() -> bool {
        CropSaveAs answer;
        answer.name = "Copy of " + sites_.GetFieldS("Name");
        if (!view_.saveAs || !view_.saveAs(answer)) return false;
        const bool newCrop = answer.which == 0;
        // "Existing" without a crop chosen has nothing to save over.
        if (!newCrop && answer.id <= 0) {
            MyMsgBox(GetLanguageText(kChooseCropToSaveOverText), vbExclamation);
            return false;
        }
        if (!Crops().OpenRecordset()) return false;
        // Called from the site editor, the window may never have listed the crops.
        if (c_.list && c_.list->ListCount() == 0) ReloadList(-1);
        // A new crop is merely marked as such, and SaveRecord adds it. An existing one is first
        // loaded through the list and then marked as edited, so that SaveRecord writes over that
        // record.
        if (newCrop) {
            editMode_ = kCropNew;
            if (c_.list) c_.list->SetListIndex(-1);
            SetText(c_.cropID, "");
        } else {
            if (c_.list) {
                // ListClick does nothing while loading_ is on, and Load leaves it on in a window
                // that was never activated.
                loading_ = false;
                SetValue(*c_.list, Variant(answer.id));
                if (Get_Value(*c_.list) != answer.id) {
                    MyMsgBox(GetLanguageText(kNoCropWithIDText) + " " + std::to_string(answer.id), vbExclamation);
                    return false;
                }
                // Stores a pending edit of another crop first and then loads the chosen one, so
                // values the site lacks come from the crop being overwritten.
                ListClick();
            }
            // If that pending edit could not be saved, ListClick has gone back to the crop being
            // edited. Going on would put the site's values into the wrong crop.
            if (ShownCropID() != answer.id) return false;
            editMode_ = kCropEdited;
        }
        FillFromSite(sites_, newCrop, answer.name);
        // Makes SaveRecord fill the list again and select the saved crop.
        nameChanged_ = true;
        return SaveRecord();
    });
}

bool CropsWindowLogic::CheckCopyToAllSites() {
    return Guarded("FCrops:CheckCopyToAllSites", false, [&]() -> bool {
        startDate_ = 0;
        // Checks 1 to 7 are the planting and critical dates, 32 and 33 the season's start and end.
        // If none is on, no date is copied and the copy may go ahead with startDate_ at 0.
        bool dates = copyBox_[32] || copyBox_[33];
        for (int n = 1; n <= 7; ++n) dates = dates || copyBox_[n];
        if (!dates) return true;
        const Variant start = cropBoxes_[kCropBoxSeasonStart].Bound() ? cropBoxes_[kCropBoxSeasonStart].Value()
                                                                      : Variant(Box(kCropBoxSeasonStart));
        // The box reads a typed date into its day number.
        const bool isDate =
            start.IsDate() || (start.IsNumber() && start.Number() != 0) || (start.IsText() && IsDate(start));
        if (isDate) {
            // The time of day is cut off: 45000.75 becomes 45000.
            startDate_ = start.IsNumber() ? std::floor(start.Number()) : DateValue(start);
            return true;
        }
        MyMsgBox(GetLanguageText(kNeedStartDateText), vbOKOnly);
        if (view_.focusBox) view_.focusBox(kCropBoxSeasonStart);
        return false;
    });
}

void CropsWindowLogic::CopyToAllSites() {
    Guarded("FCrops:CopyToAllSites", [&] {
        // A walk over the sites that writes them: none of another window's
        // runs may go on under it.
        const RunHold hold(this, "CopyToAllSites", [] { Seasons().BLUserCancel(); });
        // The hold is not given while another run has the sites, and the copy then does not start.
        // It lasts until the block ends, thus over the whole loop.
        if (!hold) return;
        CSeasons& seasons = Seasons();
        skipActivate_ = true;
        CropBatchChoice ask;
        ask.whichSeason = 2;
        ask.whichSite = 5;
        ask.id = ShownCropID();
        const CropBatchChoice choice = view_.chooseBatch ? view_.chooseBatch(ask) : CropBatchChoice{};
        // The chooser has closed: the activation it caused has passed.
        skipActivate_ = false;
        if (!choice.ok) return;
        seasons.BigLoopProgress(c_.statusPicture ? &progress_ : nullptr);
        // Kept as a number because the recordset's position may change during the loop; each site
        // finds the crop again by it.
        const long cropID = Whole(Crops().GetFieldN("CropID"));
        if (!seasons.BigLoopCreate(static_cast<std::int16_t>(choice.whichSeason),
                                   static_cast<std::int16_t>(choice.whichSite), choice.id, false))
            return;
        if (!AskYesNo(GetLanguageText(kCopyValuesFromText) + " " + Crops().GetFieldS("CropName") + kCrLf +
                      GetLanguageText(kCopySeasonStartText) + " " + Format(startDate_, "d mmm yyyy") + kCrLf +
                      GetLanguageText(kCopyToText) + " " + seasons.BigLoopMessage())) {
            // The loop has been created by now, so it must be ended when the answer is no, too.
            seasons.BigLoopEnd();
            return;
        }
        busy_ = kCropCopying;
        ConfigureControls();
        CMousePointer pointer;
        pointer.MousePointer(vbHourglass);
        long copied = 0;
        do {
            // In a do-while loop continue goes on to the condition, so BigLoopMoveNext still runs:
            // a season or crop that cannot be read costs this one site, not the rest.
            if (!seasons.RefreshSites()) continue;
            if (!Crops().FindRID(cropID)) continue;
            // The copy, the update and the site's figures commit as one.
            const bool done = sites_.InOneTransaction("CopyCropData", [&] {
                // The copy may give the site other keydata items and another
                // place for its gains: what was typed is saved under the
                // old ones, and the readings are read again under the new.
                if (!sites_.Readings().SaveReadingsUnlessCancelled()) return false;
                if (!sites_.CopyCropData(startDate_)) return false;
                sites_.Readings().Forget();
                seasons.UpdateReadings(true);
                return true;
            });
            // Counts the sites whose readings were saved and whose copy succeeded; a refusal at
            // either step returns false and the loop moves on.
            if (done) ++copied;
        } while (seasons.BigLoopMoveNext());
        seasons.BigLoopEnd();
        Crops().FindRID(cropID);
        Trace(TraceDetail1, "CopyToAllSites():copied=" + std::to_string(copied));
    });
    // Outside the guarded block, so that an error during the copy does not leave the window marked
    // as copying.
    busy_ = kCropIdle;
    ConfigureControls();
}

}  // namespace terva
