/*
 * Runs the farms window without knowing its widgets: it works on control interfaces and a few view
 * functions and keeps the records in the shared Farms() object. The list's selected ID decides
 * which farm LoadRecord shows, and editMode_ moves between none, viewing, edited and new as the
 * user types, saves or cancels. Leaving a farm goes through SaveRecordIfDirty, whose false answer
 * means the window must stay where it is. While loading_ is set, change handlers ignore what the
 * code itself puts into the controls; skipActivate_ does the same for one activation after another
 * window was opened.
 */
#include "editors/farms/farms_window.h"

#include <cstdint>
#include <random>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/line_parsing.h"
#include "base/text/text_helpers.h"
#include "base/text/typed_number.h"
#include "base/vb/vb_number.h"
#include "db/quillon.h"
#include "db/table_procedures.h"
#include "editors/editor_services.h"
#include "editors/farms/frm_farms.h"
#include "editors/site_editor/site_editor_hooks.h"
#include "forecast/forecast.h"
#include "options/system_options.h"
#include "options/web_keys.h"
#include "runtime/controls/choosers.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/controls/text_controls.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/system/owner.h"
#include "runtime/system/questions.h"
#include "runtime/trace/trace_file.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"

namespace terva {

namespace {

// Numbers for GetLanguageText, which supplies the wording in the user's language.
constexpr std::int32_t kSaveUsersText = 20060;
constexpr std::int32_t kImportFarmsText = 20061;

// The words of the window's boxes.
constexpr std::int32_t kTheFarmWithIDText = 19036;
constexpr std::int32_t kNoLongerInTableText = 19037;
constexpr std::int32_t kNoForecastWindowText = 19038;
constexpr std::int32_t kNoGpsWindowText = 19039;
constexpr std::int32_t kIsTheGrowerOfText = 19040;
constexpr std::int32_t kGiveAnotherGrowerText = 19041;

// The position is the box number: FieldOf and the loops of LoadRecord and SaveRecord index this
// table directly, so the order may not change alone. The coordinates stand at the end because
// those loops stop at the password and the coordinates are converted as numbers.
constexpr const char* kFields[kFarmBoxes] = {"FarmNumber", "FarmName", "Comment",   "Address1",  "Address2",
                                             "town",       "PostCode", "country",   "tel",       "tel2",
                                             "fax",        "STATE",    "FarmOwner", "Email",     "Mobile",
                                             "Folder",     "UserName", "Password",  "FLatitude", "FLongitude"};

}  // namespace

FarmsWindowHooks& FarmsWindowHooksOf() {
    static FarmsWindowHooks hooks;
    return hooks;
}

// A latitude or longitude as typed: the box shows it with the user's decimal
// mark, so a comma is read as one; a point, as the file keeps it, reads
// whatever the language. Reading it with "." alone kept -39,5 as -39.
double FarmsWindowLogic::CoordinateOf(const std::string& typed) {
    return IsPointNumberText(typed) ? Val(typed) : LeadingTypedNumberOrZero(typed);
}

// Controls and view functions may be left unset: the methods test each one before using it.
FarmsWindowLogic::FarmsWindowLogic(FarmsControls controls, FarmsView view) : c_(controls), view_(std::move(view)) {}

// A box number outside the table gives an empty name instead of reading past its end.
const char* FarmsWindowLogic::FieldOf(int box) { return box >= 0 && box < kFarmBoxes ? kFields[box] : ""; }

std::string FarmsWindowLogic::RandomCapitals(int count) {
    // A web login password: drawn from the operating system's source, not a
    // seeded generator whose next values can be worked out.
    std::random_device source;
    // Both bounds are included, so the draws run from 'A' + 0 to 'A' + 25, which is 'Z'.
    std::uniform_int_distribution<int> letter(0, 25);
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>('A' + letter(source));
    return text;
}

std::string FarmsWindowLogic::LoginProblem(const std::string& user, const std::string& password,
                                           const std::string& folder, const std::string& owner) {
    // The users file splits its lines at "~" and "," and each grower is one
    // line: such characters would shift the fields or start another grower.
    const std::pair<const char*, const std::string*> values[] = {
        {"User name", &user}, {"Password", &password}, {"Folder", &folder}, {"Owner", &owner}};
    // Stops at the first value that breaks the rule and names it; an empty answer means the login
    // may be saved. A folder of "north,south" is refused with a text that begins "Folder may not
    // hold".
    for (const auto& [name, value] : values) {
        if (value->find_first_of("~,\r\n") != std::string::npos)
            return std::string(name) +
                   " may not hold \"~\", \",\" or a line break: the web login file could not hold it";
    }
    return {};
}

void FarmsWindowLogic::Trace(int lineType, const std::string& text) {
    ProcedureTraceL(TraceFarmsGroupsCrops, "FFarms", lineType, text);
}

void FarmsWindowLogic::Status(const std::string& text) {
    if (c_.status) c_.status->SetText(text);
}

std::string FarmsWindowLogic::Box(int i) const { return c_.farm[i] ? c_.farm[i]->Text() : std::string(); }

void FarmsWindowLogic::SetBox(int i, const std::string& text) {
    if (c_.farm[i]) c_.farm[i]->SetText(text);
}

// Gives -1 without a list, which LoadRecord treats as no farm chosen.
long FarmsWindowLogic::CurrentListID() const { return c_.list ? Get_Value(*c_.list) : -1; }

void FarmsWindowLogic::Load() {
    Guarded("CFarms:Load", [&] { Farms().LoadParentData(); });
}

// Saves nothing: the mode goes back to viewing, so an edit still in the boxes is dropped and a
// later SaveRecord has nothing to write.
void FarmsWindowLogic::Unload() {
    Farms().FindFarm(-1);
    Farms().CloseFarmsRecordset();
    loading_ = false;
    editMode_ = kFarmViewing;
}

// Refills the window each time it comes to the front: first the combos, then the list, then one
// farm. Without any farm it goes straight to a new one.
void FarmsWindowLogic::Activate() {
    Guarded("CFarms:Activate", [&] {
        if (c_.fileName) c_.fileName->SetText(Farms().DatabaseName());
        // Good for one activation. It is set before another window opens on top, so that coming
        // back does not reload the boxes over an unfinished edit.
        if (skipActivate_) {
            skipActivate_ = false;
            ConfigureControls();
            return;
        }
        // Filling the combos can raise their click events, which would otherwise mark the farm as
        // edited or store a region.
        loading_ = true;
        if (c_.graphReport) {
            // Clear drops the chosen report as well, so its text is kept and put back once the
            // names are loaded.
            const std::string kept = c_.graphReport->Text();
            c_.graphReport->Clear();
            if (SiteEditorHooksOf().loadGraphReportNames) SiteEditorHooksOf().loadGraphReportNames(*c_.graphReport);
            Set_TextValue(*c_.graphReport, kept);
        }
        if (c_.region) Forecast().LoadLocations(*c_.region, 1);
        loading_ = false;
        // Closed and opened again, so the list shows rows changed elsewhere since the last
        // activation.
        Farms().CloseFarmsRecordset();
        if (Farms().OpenFarmsRecordset()) {
            if (c_.fileName) c_.fileName->SetText(Farms().DatabaseName());
            editMode_ = kFarmViewing;
            LoadNavigation();
            if (Farms().RecordCount() > 0) {
                // Another part of the program can ask for a new farm before showing the window;
                // the request is cleared so that the next activation shows a farm again.
                if (Farms().AddMode()) {
                    AddNewFarm();
                    Farms().SetAddMode(false);
                } else {
                    SelectID(Farms().FindFarmID());
                    LoadRecord();
                }
            } else {
                AddNewFarm();
            }
        }
        // A farm asked for by ID takes precedence over the one just shown. The -1 afterwards uses
        // the request up, or it would come back at each activation.
        if (Farms().SetCurrentID() > 0) {
            SelectID(Farms().SetCurrentID());
            LoadRecord();
            Farms().SetCurrent(-1);
        }
        ConfigureControls();
    });
    // Repeated outside the guard: if the body throws midway, loading_ would stay set and the
    // window would ignore all further typing and clicks.
    loading_ = false;
}

void FarmsWindowLogic::LoadNavigation() {
    loading_ = true;
    LoadListBox();
    loading_ = false;
}

void FarmsWindowLogic::LoadListBox() {
    if (!c_.list) return;
    IListControl& list = *c_.list;
    // Read before Clear, which loses the selection; the same ID is selected again after the rows
    // are back, whatever their new order.
    const long remembered = CurrentListID();
    list.Clear();
    list.SetBackColor(kListBackColour);
    // Numbers in a column of their own before the names.
    SetListBoxTabStop(list, 6);
    if (!Farms().OpenFarmsRecordset()) return;
    const RecordsetPtr& rs = Farms().Recordset();
    if (Farms().RecordCount() > 0) {
        // The recordset is shared and may stand on any row, so the walk starts with MoveFirst.
        // That needs at least one row, hence the test before it.
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            const int row = list.AddItem(
                frm_Farms::ListBoxText(rs->Value("FARMNAME"), rs->Value("FARMNUMBER"), Variant::Null(), true));
            // The row carries the farm's ID; selection, loading and deleting go by it and not by
            // the row's position or text.
            list.SetItemData(row, static_cast<std::int32_t>(NumberOrZero(rs->Value("ID"))));
        }
    }
    SetValue(list, Variant(remembered));
}

void FarmsWindowLogic::SelectID(long id) {
    if (!c_.list) return;
    // The old value is put back rather than false, because some callers, such as ListClick,
    // already have loading_ set and go on filling controls.
    const bool before = loading_;
    loading_ = true;
    // An ID of 0 or less means no particular farm and selects the first row.
    if (id > 0) {
        SetValue(*c_.list, Variant(id));
    } else if (c_.list->ListCount() > 0) {
        c_.list->SetListIndex(0);
    }
    loading_ = before;
}

bool FarmsWindowLogic::SelectFirst() {
    if (c_.list && c_.list->ListCount() > 0) {
        c_.list->SetListIndex(0);
        ListClick();
    }
    return false;
}

// Only prepares the boxes; no record is added to the table until SaveRecord runs in the new mode.
void FarmsWindowLogic::AddNewFarm() {
    Guarded("CFarms:AddNewFarm", [&] {
        editMode_ = kFarmNew;
        loading_ = true;
        for (int i = 0; i < kFarmBoxes; ++i) SetBox(i, "");
        if (view_.enableBoxes) view_.enableBoxes(true);
        if (c_.id) c_.id->SetText("");
        SetBox(kFarmBoxName, "New Grower");
        // Proposes a number the user may overwrite; SaveRecord reads it back from the box.
        SetBox(kFarmBoxNumber, std::to_string(NextID("FarmNumber", "FARMS", Farms().DatabaseName(), 0)));
        // A new farm has no row yet, so none may stay selected as if it were the one being typed.
        if (c_.list) c_.list->SetListIndex(-1);
        loading_ = false;
        ConfigureControls();
        if (view_.focusBox) view_.focusBox(kFarmBoxName);
        MyMsgBox(GetLanguageText(19030), vbOKOnly);
    });
    loading_ = false;
}

// Shows the farm selected in the list, so a caller selects first and loads afterwards. Nothing
// selected or a missing record empties and disables the boxes and sets the mode to none, in which
// typing cannot start an edit.
void FarmsWindowLogic::LoadRecord() {
    Guarded("CFarms:LoadRecord", [&] {
        loading_ = true;
        // Remembered apart from the selection: AddNewFarm clears the selection, and Cancel then
        // returns to this farm.
        loadedID_ = CurrentListID();
        frm_Farms& farms = Farms();
        if (loadedID_ <= 0 || !farms.FindID(loadedID_)) {
            editMode_ = kFarmNone;
            for (int i = 0; i < kFarmBoxes; ++i) SetBox(i, "");
            if (view_.enableBoxes) view_.enableBoxes(false);
            if (c_.id) c_.id->SetText("");
        } else {
            if (view_.enableBoxes) view_.enableBoxes(true);
            if (c_.id) c_.id->SetText(NumberText(NumberOrZero(farms.GetField("ID"))));
            for (int i = 0; i <= kFarmBoxPassword; ++i) SetBox(i, farms.GetFieldS(kFields[i]));
            if (c_.graphReport) Set_TextValue(*c_.graphReport, farms.GetFieldS("FarmReport"));
            // The coordinates go through NumberText instead of the plain field text, so the box
            // shows them in the form CoordinateOf reads back.
            SetBox(kFarmBoxLatitude, NumberText(NumberOrZero(farms.GetField("FLatitude"))));
            SetBox(kFarmBoxLongitude, NumberText(NumberOrZero(farms.GetField("FLongitude"))));
            const Variant region(NumberOrZero(farms.GetField("RegionID")));
            if (c_.regionID) c_.regionID->SetText(NumberText(region.Number()));
            if (c_.region) SetValue(*c_.region, region);
            editMode_ = kFarmViewing;
        }
        loading_ = false;
        ConfigureControls();
    });
    loading_ = false;
}

// True means the caller may go on, not that something was written: it is also the answer when
// there was no edit or the user chose No for a new farm. False means the edit is still in the
// boxes and the caller must not move to another farm.
bool FarmsWindowLogic::SaveRecord() {
    const bool saved = Guarded("CFarms:SaveRecord", false, [&]() -> bool {
        frm_Farms& farms = Farms();
        const RecordsetPtr& rs0 = farms.Recordset();
        Trace(TraceStart, "SaveRecord():absoluteposition=" + std::to_string(rs0 ? rs0->AbsolutePosition() : -1) +
                              ":RecordCount=" + std::to_string(farms.RecordCount()));
        if (editMode_ == kFarmViewing || editMode_ == kFarmNone) {
            ConfigureControls();
            return true;
        }
        // Checked before AddNew or Edit, so a refused login leaves no record half open.
        const std::string problem =
            LoginProblem(Box(kFarmBoxUserName), Box(kFarmBoxPassword), Box(kFarmBoxFolder), Box(kFarmBoxOwner));
        if (!problem.empty()) {
            MyMsgBox(problem, vbExclamation);
            return false;
        }
        long id = 0;
        if (editMode_ == kFarmNew) {
            long newID = 0;
            // No creates no farm and lets the caller go on, dropping it at the
            // next farm shown or at closing; Cancel keeps it here to be mended.
            const int answer = farms.GetNextFarmID(static_cast<long>(Val(Box(kFarmBoxNumber))), newID);
            if (answer == vbNo) {
                ConfigureControls();
                return true;
            }
            // Any other answer counts as Cancel: the mode stays new and the boxes keep their text.
            if (answer != vbYes) return false;
            if (!farms.OpenFarmsRecordset()) return false;
            id = newID;
            farms.Recordset()->AddNew();
        } else {
            // The ID comes from its box and not from the list. ListClick saves after the selection
            // has moved, so the list already points at the next farm and its ID would put this
            // edit into the wrong record.
            id = static_cast<long>(Val(c_.id ? c_.id->Text() : std::string()));
            if (!farms.FindID(id)) {
                MyMsgBox(GetLanguageText(kTheFarmWithIDText) + " " + std::to_string(id) + " " +
                             GetLanguageText(kNoLongerInTableText),
                         vbExclamation);
                return false;
            }
            // Works on the row FindID has just moved to, so nothing that moves the recordset may
            // come in between.
            farms.Recordset()->Edit();
        }
        // Fetched after the opening and searching above, which can replace the recordset seen at
        // the start.
        const RecordsetPtr& rs = farms.Recordset();
        try {
            rs->SetValue("ID", Variant(id));
            // An emptied box is stored as null, not as an empty text.
            for (int i = 0; i <= kFarmBoxPassword; ++i) rs->SetValue(kFields[i], NullIfEmpty(Variant(Box(i))));
            rs->SetValue("FarmReport", Variant(c_.graphReport ? c_.graphReport->Text() : std::string()));
            rs->SetValue("FLatitude", Variant(CoordinateOf(Box(kFarmBoxLatitude))));
            rs->SetValue("FLongitude", Variant(CoordinateOf(Box(kFarmBoxLongitude))));
            rs->SetValue("RegionID", Variant(Val(c_.regionID ? c_.regionID->Text() : std::string())));
            rs->Update();
        } catch (...) {
            // Nothing half written: the boxes keep the edit for the user to mend.
            rs->CancelUpdate();
            // Passed on so that the guard reports it and SaveRecord answers false, which keeps the
            // callers on this farm.
            throw;
        }
        // The windows head the grower's sites with the name saved; a new farm
        // may take the number that sites name without a record.
        Seasons().Sites().GrowersChanged("FARMS");
        if (editMode_ == kFarmNew) {
            if (c_.id) c_.id->SetText(std::to_string(id));
            // Opened again, the recordset counts the new farm.
            farms.CloseFarmsRecordset();
            // The list has to be filled again before SelectID, because the new farm has no row
            // until then.
            LoadNavigation();
            SelectID(id);
            loadedID_ = id;
        }
        editMode_ = kFarmViewing;
        ConfigureControls();
        Trace(TraceExit, "/SaveRecord():EditMode=" + std::to_string(editMode_));
        return true;
    });
    loading_ = false;
    return saved;
}

// Only viewing turns into edited. A new farm stays new however much is typed, or SaveRecord would
// look for its record instead of adding one.
void FarmsWindowLogic::MarkEdited() {
    if (loading_ || editMode_ != kFarmViewing) return;
    editMode_ = kFarmEdited;
    ConfigureControls();
}

// The indexes are those of DoCommand: new farm (6) needs no open edit, save and cancel (8, 9) need
// one, close and delete (0, 7) need a farm being viewed. The other commands stay enabled in all
// modes.
bool FarmsWindowLogic::CommandEnabled(int index) const {
    switch (index) {
        case 6: return editMode_ == kFarmViewing || editMode_ == kFarmNone;
        case 8:
        case 9: return editMode_ == kFarmEdited || editMode_ == kFarmNew;
        case 0:
        case 7: return editMode_ == kFarmViewing;
        default: return true;
    }
}

std::string FarmsWindowLogic::EditStatusText() const {
    return editMode_ == kFarmEdited ? "Edit" : editMode_ == kFarmNew ? "New" : "";
}

// Has to follow each change of editMode_, since the status text and the view's buttons are brought
// up to date here.
void FarmsWindowLogic::ConfigureControls() {
    if (c_.editStatus) {
        c_.editStatus->SetText(EditStatusText());
        c_.editStatus->SetVisible(editMode_ == kFarmEdited || editMode_ == kFarmNew);
    }
    if (view_.showState) view_.showState();
}

// The list has already moved when this runs. The old farm is saved first; if that fails, the
// selection is put back instead of loading the farm clicked.
void FarmsWindowLogic::ListClick() {
    if (loading_) return;
    Guarded("CFarms:lst_Farms", [&] {
        if (SaveRecordIfDirty()) {
            LoadRecord();
            return;
        }
        // The farm being edited stays: the list shows it again.
        loading_ = true;
        // A new farm has no row to go back to, so the list is left without a selection.
        if (editMode_ == kFarmNew) {
            if (c_.list) c_.list->SetListIndex(-1);
        } else {
            SelectID(static_cast<long>(Val(c_.id ? c_.id->Text() : std::string())));
        }
        loading_ = false;
    });
    loading_ = false;
}

// Marks the edit and, for the name and number boxes, rewrites the farm's row so the list follows
// the typing.
void FarmsWindowLogic::FarmChange(int i) {
    if (loading_) return;
    MarkEdited();
    if ((i == kFarmBoxNumber || i == kFarmBoxName) && editMode_ == kFarmEdited && c_.list &&
        c_.list->ListIndex() >= 0) {
        const int row = c_.list->ListIndex();
        // Removing a row loses its item data, so the ID is kept and set on the row put back at the
        // same position; without it the row would no longer lead to its farm.
        const std::int32_t data = c_.list->ItemData(row);
        // Removing and selecting the row can raise a list click, which would start a save in the
        // middle of typing.
        loading_ = true;
        c_.list->RemoveItem(row);
        c_.list->AddItem(
            frm_Farms::ListBoxText(Variant(Box(kFarmBoxName)), Variant(Box(kFarmBoxNumber)), Variant::Null(), true),
            row);
        c_.list->SetItemData(row, data);
        c_.list->SetListIndex(row);
        loading_ = false;
    }
}

void FarmsWindowLogic::GraphReportClick() {
    if (!loading_) MarkEdited();
}

// Does two things at different times: the grower's sites get the region at once, while the farm's
// own record takes it from the box at the next save.
void FarmsWindowLogic::RegionClick() {
    if (loading_ || !c_.region) return;
    Guarded("CFarms:RegionID_Click", [&] {
        const long location = Get_Value(*c_.region);
        if (c_.regionID) c_.regionID->SetText(std::to_string(location));
        MarkEdited();
        const long grower = CurrentListID();
        // With the sites stored, the farms are opened afresh and put back on the same grower, as
        // the rest of the window expects.
        if (grower > 0 && Seasons().Sites().SaveSitesRegion(grower, location)) {
            Farms().CloseFarmsRecordset();
            Farms().OpenFarmsRecordset();
            Farms().FindID(grower);
        }
    });
}

void FarmsWindowLogic::EditLocation() {
    Guarded("CFarms:EditLocation", [&] {
        const long location = c_.region ? Get_Value(*c_.region) : 0;
        if (!FarmsWindowHooksOf().editLocation) {
            MyMsgBox(GetLanguageText(kNoForecastWindowText), vbExclamation);
            return;
        }
        // Set before the call, because this window can be activated again while the other is open
        // or closing, and a full reload would lose the edit.
        skipActivate_ = true;
        FarmsWindowHooksOf().editLocation(location);
        skipActivate_ = false;
        // The locations may have changed in the other window, so the combo is filled again, under
        // loading_ to keep that from counting as a click.
        if (c_.region) {
            loading_ = true;
            Forecast().LoadLocations(*c_.region, 1);
            loading_ = false;
        }
        ConfigureControls();
    });
    loading_ = false;
}

void FarmsWindowLogic::Gps() {
    Guarded("CFarms:GPS", [&] {
        if (!FarmsWindowHooksOf().showGps) {
            MyMsgBox(GetLanguageText(kNoGpsWindowText), vbExclamation);
            return;
        }
        skipActivate_ = true;
        FarmsWindowHooksOf().showGps(CurrentListID(), 0);
        skipActivate_ = false;
        // Follows the map window at once, before the user can save the coordinates still standing
        // in the boxes.
        ShowSavedCoordinates();
        ConfigureControls();
    });
}

// The map window writes the grower's coordinates straight to the file: the
// boxes take them, or a save of the grower would put the old ones back. The
// farms are read afresh for them; other edits in the boxes stay.
void FarmsWindowLogic::ShowSavedCoordinates() {
    // Without a stored record there is nothing to read back; a new farm keeps the coordinates
    // typed.
    if (loadedID_ <= 0 || editMode_ == kFarmNew || editMode_ == kFarmNone) return;
    frm_Farms& farms = Farms();
    farms.CloseFarmsRecordset();
    if (!farms.FindID(loadedID_)) return;
    const bool loadingBefore = loading_;
    loading_ = true;
    SetBox(kFarmBoxLatitude, NumberText(NumberOrZero(farms.GetField("FLatitude"))));
    SetBox(kFarmBoxLongitude, NumberText(NumberOrZero(farms.GetField("FLongitude"))));
    loading_ = loadingBefore;
}

void FarmsWindowLogic::BrowseFolder() {
    Guarded("CFarms:LocateFolder", [&] {
        std::string folder = Box(kFarmBoxFolder);
        if (!ChooseFolder(0, folder, "Farm")) return;
        SetBox(kFarmBoxFolder, folder);
        // Called here so the farm counts as edited even if setting the text raises no change
        // event.
        FarmChange(kFarmBoxFolder);
    });
}

// Counts in the current season's file alone. Without a SITES table there, no site can name the
// farm and the answer is 0.
long FarmsWindowLogic::SitesOfFarm(long farmID) {
    const std::string file = CurrentSeasonDatabase();
    if (!TableExistInFile("SITES", file)) return 0;
    RecordsetPtr rs;
    long count = 0;
    if (!OpenRecordset(file, "SELECT Count(*) FROM SITES WHERE FARM=" + std::to_string(farmID), db::dbOpenSnapshot,
                       count, rs) ||
        count == 0)
        return 0;
    const long used = static_cast<long>(NumberOrZero(rs->Value(0)));
    rs->Close();
    return used;
}

void FarmsWindowLogic::CommandDelete() {
    if (!AskAreYouSure(Box(kFarmBoxName))) return;
    const long id = static_cast<long>(Val(c_.id ? c_.id->Text() : std::string()));
    // Sites keep their grower's ID: deleting the grower would leave them
    // pointing at nothing.
    if (const long used = SitesOfFarm(id); used > 0) {
        MyMsgBox(Box(kFarmBoxName) + " " + GetLanguageText(kIsTheGrowerOfText) + " " + std::to_string(used) + " " +
                     GetLanguageText(kGiveAnotherGrowerText),
                 vbExclamation);
        return;
    }
    // Taken before the list is filled again. Deleting row 4 of five rows leaves four, and 4 is no
    // longer below the count, so row 3, the new last one, is selected; deleting row 1 selects the
    // farm that moved up into row 1.
    const int position = c_.list ? c_.list->ListIndex() : -1;
    if (!Farms().FindID(id)) return;
    Farms().Recordset()->Delete();
    Farms().CloseFarmsRecordset();
    LoadNavigation();
    if (c_.list && c_.list->ListCount() > 0) {
        loading_ = true;
        c_.list->SetListIndex(position >= 0 && position < c_.list->ListCount() ? position : c_.list->ListCount() - 1);
        loading_ = false;
    }
    // After the last farm is gone nothing is selected, and this empties and disables the boxes.
    LoadRecord();
}

void FarmsWindowLogic::WriteUsersFile() {
    const std::string root = GetLocalDataRoot();
    const std::string path = WithTrailingSlash(root) + "login\\users.dat";
    // The question shows the full path, and a No leaves the file as it is.
    if (AskYesNo(GetLanguageText(kSaveUsersText) + " " + path)) Farms().OutputUsers(path);
}

// Carries out the button of the given index; an unknown one does nothing. A break inside a case
// ends that command early but still reaches the closing trace and the refresh of the controls.
void FarmsWindowLogic::DoCommand(int index) {
    Guarded("CFarms:Command:" + std::to_string(index), [&] {
        Trace(TraceStart, "DoCommand():which=" + std::to_string(index));
        switch (index) {
            case 0:
                // If a trace window appears, its closing activates this one again, which must not
                // reload the boxes before the save below.
                if (ShowTraceIfMessages()) skipActivate_ = true;
                if (!SaveRecordIfDirty()) break;
                Farms().CloseFarmsRecordset();
                // Cleared before hiding, so the next opening goes through the full activation.
                skipActivate_ = false;
                if (view_.hide) view_.hide();
                break;
            case 1:
                Farms().CheckFarmsTable(3, 2);
                if (ShowTraceIfMessages()) skipActivate_ = true;
                break;
            case 2: {
                if (!AskYesNo(GetLanguageText(kImportFarmsText))) break;
                const bool imported = Farms().Import();
                // The list is filled again whether or not the import succeeded.
                LoadNavigation();
                LoadRecord();
                if (imported) {
                    LoadNavigation();
                    SelectFirst();
                    LoadRecord();
                    // A farm copied in may be the grower that sites name
                    // without a record: the windows head them with its name.
                    Seasons().Sites().GrowersChanged("FARMS");
                }
                break;
            }
            case 6:
                // A refused save keeps the present farm, and its edit is not wiped by the empty
                // boxes of a new one.
                if (SaveRecordIfDirty()) AddNewFarm();
                break;
            case 7: CommandDelete(); break;
            case 8: SaveRecord(); break;
            case 9:
                // Starting the new farm took the selection away; the farm shown before it is
                // selected again so that LoadRecord has something to load.
                if (editMode_ == kFarmNew && loadedID_ > 0) SelectID(loadedID_);
                // Typing showed the new name and number in the list: the
                // stored ones come back there as in the boxes.
                if (editMode_ == kFarmEdited) LoadNavigation();
                // The mode leaves edited without a save, so what was typed is dropped when
                // LoadRecord refills the boxes.
                editMode_ = kFarmViewing;
                LoadRecord();
                break;
            case 10: ShowHelp("GROWERS"); break;
            case 11:
                // Saved first, because reopening the farms in the new order moves the recordset
                // away from the one being edited.
                if (!SaveRecordIfDirty()) break;
                SystemOptions().ToggleSort(1);
                Farms().CloseFarmsRecordset();
                if (!Farms().OpenFarmsRecordset()) break;
                LoadNavigation();
                Status(SystemOptions().FarmsOrder());
                break;
            case 12:
                SetBox(kFarmBoxPassword, RandomCapitals(kPasswordLength));
                // Marks the farm as edited; the password reaches the table at the next save and is
                // lost on Cancel.
                FarmChange(kFarmBoxPassword);
                break;
            case 13: WriteUsersFile(); break;
            default: break;
        }
        Trace(TraceExit, "/DoCommand()");
    });
    loading_ = false;
    // Also runs after an error, so the buttons match the mode the command ended in.
    ConfigureControls();
}

}  // namespace terva
