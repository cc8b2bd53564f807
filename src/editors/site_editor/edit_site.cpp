/*
 * Runs the site editor behind its controls: loads a SITES record into the boxes, tracks edits,
 * checks them and writes them back with the site's readings table. editMode_ holds the state
 * (viewing, edited, new or cleared), and saving and the buttons go by it. loading_ marks values
 * the code itself puts in the boxes, so the change handlers do not take them for typing. Load ties
 * the boxes to their controls; Activate then fills the lists and shows a record or starts a new
 * site. loadedSite_, loadedTable_ and loadedFile_ remember where the boxes came from, for later
 * checks and renames.
 */
#include "editors/site_editor/edit_site.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "base/dates/date_helpers.h"
#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/line_parsing.h"
#include "base/text/split_text.h"
#include "base/text/typed_number.h"
#include "base/vb/rgb_colours.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "db/quillon.h"
#include "db/table_procedures.h"
#include "draw/device.h"
#include "editors/crops/frm_crops.h"
#include "editors/editor_keys.h"
#include "editors/farms/frm_farms.h"
#include "editors/site_editor/site_editor_hooks.h"
#include "formulas/evaluate.h"
#include "options/graph_options.h"
#include "options/system_options.h"
#include "readings/site_readings_store.h"
#include "readings/vcr_data.h"
#include "runtime/controls/choosers.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/controls/text_controls.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/system/owner.h"
#include "runtime/system/questions.h"
#include "runtime/system/run_hold.h"
#include "runtime/units/value_formats.h"
#include "seasons/season_keys.h"
#include "seasons/seasons.h"
#include "seasons/site_lists.h"
#include "seasons/sites/sites.h"

namespace terva {

namespace {

constexpr std::int32_t kRed = RGB(255, 0, 0);
constexpr std::int32_t kButtonFace = RGB(240, 240, 240);
constexpr const char* kCrLf = "\r\n";

std::string T(int id) { return GetLanguageText(id); }

// The words of the window's boxes and questions.
constexpr std::int32_t kSiteText = 21071;
// The texts are parts of sentences: kSiteText, the number in the box and this one are joined with
// spaces, so a new wording has to read on from the number before it.
constexpr std::int32_t kNotSavedDuringRunText = 21072;
constexpr std::int32_t kNotSavedSitesOfText = 21073;
constexpr std::int32_t kListNotOpenText = 21074;
constexpr std::int32_t kNoTemplateFileText = 21075;
constexpr std::int32_t kCopiesCurrentSiteText = 21076;
constexpr std::int32_t kStartsEmptyText = 21077;
constexpr std::int32_t kCannotFindSiteText = 21078;
constexpr std::int32_t kInDatabaseText = 21079;
constexpr std::int32_t kTableText = 21080;
constexpr std::int32_t kNotRenamedDuringRunText = 21081;
constexpr std::int32_t kNotRenamedSitesOfText = 21082;
constexpr std::int32_t kSitesUnwritableText = 21083;
constexpr std::int32_t kTableLabelText = 21084;
constexpr std::int32_t kDatabaseLabelText = 21085;
constexpr std::int32_t kEnterSeasonStartText = 21086;
constexpr std::int32_t kEnterCropSeasonStartText = 21087;
constexpr std::int32_t kAllDatesAfterText = 21088;
constexpr std::int32_t kCopyCropDatesText = 21089;
constexpr std::int32_t kAdjustingDatesText = 21098;
// The statuses, the readings table's questions and the keydata tooltip,
// around the names they show.
constexpr std::int32_t kCreatedStatus = 21272;
constexpr std::int32_t kNoSiteStatus = 21273;
constexpr std::int32_t kCurrentDateStatus = 21274;
constexpr std::int32_t kRenameText = 21275;
constexpr std::int32_t kRenameToText = 21276;
constexpr std::int32_t kInFileText = 21277;
constexpr std::int32_t kDeleteExistingText = 21278;
constexpr std::int32_t kReadingsForSiteText = 21279;
constexpr std::int32_t kNotLoadedText = 21280;
constexpr std::int32_t kFarmStatus = 21281;

// Rounds to the nearest whole number, halves away from zero (2.5 gives 3). Values that are not
// finite or lie beyond 2,000,000,000 give 0, which the callers treat as no site; the bound keeps
// the result inside a 32-bit long.
long Whole(double value) {
    if (!std::isfinite(value) || std::fabs(value) > 2.0e9) return 0;
    return std::lround(value);
}

// A number as its shortest text (0.5, 1).
std::string PlainNumber(double value) {
    std::string text = Variant(site_editor::SingleAsTyped(static_cast<float>(value))).ToText();
    return text.empty() ? "0" : text;
}

// A season file to copy from must be there and be a database: opening a
// missing name would make an empty file of it.
bool IsDatabaseFile(const std::string& stored) {
    // Found whatever the case of its name, as the database opens it.
    const std::string path = NativePath(stored);
    // The overload with an error code returns false for a path that cannot be examined, where the
    // other one would throw.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    char header[16] = {};
    in.read(header, sizeof header);
    // The file must supply all 16 bytes, so an empty or cut-off file fails. Only 15 are compared,
    // because the sixteenth byte of the header is a zero and not part of the text.
    return in.gcount() == 16 && std::string(header, 15) == "SQLite format 3";
}

}  // namespace

EditSiteLogic::EditSiteLogic(CSites& sites, EditSiteControls controls, EditSiteView view)
    : sites_(sites), c_(controls), view_(std::move(view)) {
    // SaveRecord and RenameLoadedTable both write through this function, so replacing it redirects
    // the record writes of both. Unless replaced, it hands the pairs to the register.
    saveData = [this](const FieldPairs& rows, int count) { return sites_.SaveData(rows, count); };
}

// The tag tells the unit or format of a box. Boxes 31 to 39 are the dates from SeasonStart to
// SeasonEnd, and a box that needs no unit or format gets an empty tag.
std::string EditSiteLogic::BoxTag(int box) {
    if (box >= 31 && box <= 39) return "d mmm yyyy~DT";
    switch (box) {
        case 3: return "AREA";
        case 5: return "LONGTIME~DT";
        case 6:
        case 40: return "VOL";
        case 27:
        case 28:
        case 29:
        case 30: return "DEPTH";
        default: return {};
    }
}

namespace {

// Text boxes of Txt_EditSite and the SITES fields they are saved to.
const char* BoxField(int box) {
    // The numbers here have to agree with those LoadControlsFromRecordset and FillSaveRows use. A
    // box not listed gives null, which BoxMaxLength turns into 0.
    switch (box) {
        case kSiteBoxName: return "NAME";
        case 2: return "CROP";
        case 11: return "DATABASENAME";
        case 14: return "CONNECT";
        case kSiteBoxTable: return "FROM";
        case 18: return "ImportFileName";
        case 19: return "VQ41FILE";
        case 20: return "Yield";
        case kSiteBoxOptions: return "OPTIONS";
        case 22: return "UPPER";
        case 23: return "LOWER";
        case 25: return "RDIFactor";
        case 46: return "KSoilFile";
        default: return nullptr;
    }
}

// The index is shared: entry k belongs to copiedGraph_[k] and to row 50 + k of a new site's save,
// so a change of order here must keep both in step.
constexpr const char* kGraphFields[] = {"TGRAPH", "DGRAPH", "Rows"};

// A blank date box is no date: day 0 would read as 30 December 1899.
Variant DateOrNull(const Variant& value) {
    if (value.IsNull() || value.IsEmpty()) return Variant::Null();
    // Zero and negative day numbers become Null too, so the field is cleared instead of getting a
    // date.
    return NumberOrZero(value) > 0 ? value : Variant::Null();
}

}  // namespace

// The limit comes from the table definition rather than from a number here, so a field made longer
// there lengthens its box as well.
int EditSiteLogic::BoxMaxLength(int box) {
    const char* field = BoxField(box);
    return field ? TextFieldSize("SITES2.DEF", field) : 0;
}

int EditSiteLogic::AssociatedMaxLength(int i) {
    static constexpr const char* kFields[] = {"WEATHER", "LASTYEAR", "ASSOCDEP"};
    return i >= 0 && i < 3 ? TextFieldSize("SITES2.DEF", kFields[i]) : 0;
}

std::string EditSiteLogic::Box(int i) { return c_.box[i] ? c_.box[i]->Text() : std::string(); }

// editBoxes_ covers boxes 0 to 44; 45 and 46 are plain controls, so for them just the control is
// written. An empty text is held as Null, which the save can tell from a typed 0.
void EditSiteLogic::SetBox(int i, const std::string& text) {
    if (i < 45) {
        editBoxes_[i].SetValue(text.empty() ? Variant::Null() : Variant(text));
        if (c_.box[i]) c_.box[i]->SetText(text);
    } else if (c_.box[i]) {
        c_.box[i]->SetText(text);
    }
}

void EditSiteLogic::Trace(const std::string& text, int level) { ProcedureTraceL(2, "FEditSite", level, text); }

void EditSiteLogic::Status(const std::string& text, std::int32_t colour) {
    if (c_.status) SetLabelStatus(*c_.status, text, colour);
}

void EditSiteLogic::ShowState() {
    if (view_.showState) view_.showState();
}

// --- Loading and activation ---------------------------------------------------

void EditSiteLogic::Load() {
    // Runs before the other methods use the boxes: Create ties each box object to its control, and
    // controls that are absent are passed over.
    Guarded("FEditSiteLoad", [&] {
        loading_ = true;
        Seasons().RefreshSites();
        for (int k = 1; k <= 16; ++k) {
            if (c_.format[k]) FormatsLoadCombo(*c_.format[k]);
        }
        for (int i = 0; i < 45; ++i) {
            if (c_.box[i]) editBoxes_[i].Create(*c_.box[i]);
        }
        for (int i = 1; i <= 8; ++i) {
            if (c_.rootZone[i]) zoneBoxes_[i].Create(*c_.rootZone[i]);
        }
        for (int i = 1; i <= 16; ++i) {
            if (c_.depth[i]) depthBoxes_[i].Create(*c_.depth[i]);
        }
        // This comes after the zone boxes are tied to their controls, since the stored picture
        // range goes into zone boxes 7 and 8.
        ControlsLoad();
        loading_ = false;
    });
    // Repeated outside the guarded part: if that part is left early, a flag still raised would
    // make the change handlers ignore typing from then on.
    loading_ = false;
}

// These values belong to the window and not to a site: the warnings tick, the template file and
// site, the way new sites are made and the range of the root-zone picture. They live in the local
// settings, and FillSaveRows leaves them out.
void EditSiteLogic::ControlsLoad() {
    Guarded("FEditSiteControlsLoad", [&] {
        warnings_ = NumberOrZero(GetLocalSetting(keys::EditSiteWarnings)) != 0;
        if (c_.seasonMDB) c_.seasonMDB->SetText(GetLocalSetting(keys::SeasonTemplateMDB).ToText());
        if (c_.siteTemplate) c_.siteTemplate->SetText(GetLocalSetting(keys::SiteTemplate).ToText());
        zoneBoxes_[7].SetValue(Variant(NumberOrZero(GetLocalSetting(keys::EditSiteTop))));
        zoneBoxes_[8].SetValue(Variant(NumberOrZero(GetLocalSetting(keys::EditSiteBottom))));
        if (c_.create) Set_Option(*c_.create, GetLocalSetting(keys::SiteCreate));
        if (view_.showChecks) view_.showChecks();
    });
}

// The close and copy-as-crop commands call this before they try to save the site, so the settings
// are kept even when the site's save is refused.
void EditSiteLogic::ControlsSave() {
    Guarded("FEditSiteControlsSave", [&] {
        SaveLocalSetting(keys::EditSiteWarnings, Variant(warnings_ ? "1" : "0"));
        SaveLocalSetting(keys::EditSiteTop, Variant(zoneBoxes_[7].Value().ToText()));
        SaveLocalSetting(keys::EditSiteBottom, Variant(zoneBoxes_[8].Value().ToText()));
        if (c_.seasonMDB) SaveLocalSetting(keys::SeasonTemplateMDB, Variant(c_.seasonMDB->Text()));
        if (c_.siteTemplate) SaveLocalSetting(keys::SiteTemplate, Variant(c_.siteTemplate->Text()));
        if (c_.create) SaveLocalSetting(keys::SiteCreate, Variant(static_cast<int>(Option_Value(*c_.create))));
    });
}

void EditSiteLogic::FillTree() {
    if (c_.tree) LoadNavigation(sites_, *c_.tree, 2, true);
}

// The tree filled again under the boxes as they stand: a new site, not in
// the tree yet, and cleared boxes keep no site chosen, and a typed name or
// number shows on its node again.
void EditSiteLogic::RefillTreeKeepingEdit() {
    FillTree();
    if (!c_.tree) return;
    // Node 0 stands for no node, as real nodes are counted from 1. The callers hold loading_
    // meanwhile, so NodeClick does not act on the changed selection.
    if (editMode_ == kSiteNew || editMode_ == kSiteCleared) {
        c_.tree->SelectNode(0);
    } else if (editMode_ == kSiteEdited && siteListChanged_) {
        SiteListEnterNameText();
    }
}

void EditSiteLogic::Activate() {
    // A command that opens another window raises this flag first. One call is then used up by
    // lowering it, and the boxes are not reloaded over an edit; the call after that runs in full.
    if (skipNextActivate_) {
        skipNextActivate_ = false;
        return;
    }
    Guarded("FEditSiteActivate", [&] {
        loading_ = true;
        if (c_.farms) Farms().LoadFarmNames(*c_.farms, 0);
        if (c_.crops) Crops().LoadCropNames(*c_.crops, 0);
        LoadKeyRowLists();
        if (c_.graphReport) {
            c_.graphReport->Clear();
            if (SiteEditorHooksOf().loadGraphReportNames) SiteEditorHooksOf().loadGraphReportNames(*c_.graphReport);
        }
        // Without a list of sites there is nothing to load, so the boxes stay as they are and just
        // the count and the buttons are brought up to date.
        if (!sites_.RefreshSites()) {
            loading_ = false;
            DisplayStatus();
            return;
        }
        FillTree();
        // Boxes filled in another season show no site of this one: they go,
        // and a new site copies the site current here, or nothing.
        const bool otherSeason = loadedSite_ > 0 && loadedFile_ != sites_.RDatabaseName().ToText();
        // loadedSite_ is above 0 for a site that was loaded or saved. The -99 of a new site and
        // the 0 of none do not count as another season's, so a new site being typed is not cleared
        // here.
        if (otherSeason) {
            ControlsClear();
            loadedSite_ = 0;
        }
        if (sites_.Count() > 0) {
            // A value other than 0 asks this showing to start a new site. It is set back to 0
            // afterwards, so the next showing loads the current record again.
            if (addMode_ != 0) {
                // A first showing, or one in another season, has nothing in
                // its boxes to copy yet.
                if ((editMode_ == kSiteViewing || otherSeason) && loadedSite_ == 0) LoadRecord();
                // LoadRecord ends with loading_ lowered, so it is raised again before the tree's
                // selection is taken away; NodeClick would otherwise be free to act on that.
                loading_ = true;
                if (c_.tree) c_.tree->SelectNode(0);
                CreateNewSite();
                addMode_ = 0;
            } else {
                LoadRecord();
                if (view_.focusTree) view_.focusTree();
            }
        } else {
            // A season without sites opens straight on a new one, whatever addMode_ says.
            CreateNewSite();
        }
        loading_ = false;
        DisplayStatus();
    });
    loading_ = false;
}

// --- The record --------------------------------------------------------------

void EditSiteLogic::LoadRecord() {
    // Puts the register's current record in the boxes and ends the edit. What was typed and not
    // saved is overwritten, so callers that want to keep it save first and come here only when
    // that succeeded.
    Guarded("FEditSiteLoadRecord", [&] {
        Trace("LoadRecord", 1);
        loading_ = true;
        if (sites_.IsCurrentRecord()) {
            LoadControlsFromRecordset(sites_);
            // The checks compare the boxes with these three, so a site does not clash with its own
            // number or table, and Activate can tell that the season has changed.
            loadedSite_ = Whole(site_editor::ValueOf(editBoxes_[kSiteBoxSite].Value()));
            loadedTable_ = editBoxes_[kSiteBoxTable].Value().ToText();
            loadedFile_ = sites_.RDatabaseName().ToText();
            siteNumberChanged_ = false;
            tableChanged_ = false;
            if (c_.databaseName) c_.databaseName->SetText(sites_.RDatabaseName().ToText());
        }
        EndEdit();
        DisplayStatus();
        // What the boxes could not hold is told after the status line is emptied.
        if (!loadNotes_.empty()) Status(loadNotes_);
        loading_ = false;
        Trace("LoadRecord", 2);
    });
    loading_ = false;
}

// Takes the register as a parameter because a template site from another database is shown through
// the same code. It puts loading_ back as it found it, so a caller that is still loading is not
// cut short.
void EditSiteLogic::LoadControlsFromRecordset(CSites& s) {
    const bool loadingBefore = loading_;
    loading_ = true;
    if (view_.enableBoxes) view_.enableBoxes(true);
    // The lists of a record may hold fewer than 16 entries. Emptying the rows first keeps those of
    // the site shown before from staying behind the new ones.
    for (int k = 1; k <= 16; ++k) {
        depthBoxes_[k].SetValue(Variant::Null());
        for (ITextControl* t : {c_.horizon[k], c_.formula[k], c_.keyName[k]}) {
            if (t) t->SetText("");
        }
        if (c_.format[k]) c_.format[k]->SetText("");
    }
    auto num = [&](int box, const char* field) {
        editBoxes_[box].SetValue(Variant(site_editor::SingleAsTyped(s.GetFieldN(field))));
    };
    auto text = [&](int box, const char* field) { editBoxes_[box].SetValue(Variant(s.GetFieldS(field))); };
    // Formula fields are shown through ShownFormulaFieldText and saved through FormulaFieldText.
    // Boxes 22, 23, 25 and 41 go this way, and a box added to one side has to be added to the
    // other.
    auto formula = [&](int box, const char* field) {
        editBoxes_[box].SetValue(Variant(ShownFormulaFieldText(s.GetFieldS(field))));
    };
    selected_ = IsNonZero(s.GetField("SELECTED")) != 0;
    if (c_.method) Set_Option(*c_.method, Variant(static_cast<double>(s.GetFieldN("MethodID"))));
    num(0, "Site");
    text(1, "Name");
    text(2, "Crop");
    num(3, "Area");
    num(4, "Position");
    num(5, "WaterTime");
    num(6, "WaterVol");
    formula(41, "SITEGDWU");
    if (c_.graphReport) Set_TextValue(*c_.graphReport, s.GetFieldS("SiteReport"));

    const std::vector<site_editor::ZoneRange> zones = site_editor::ParseZones(s.GetFieldS("Zones"));
    std::string notes;
    // Tops are in zone boxes 1 to 3 and bottoms in 4 to 6, so the second zone fills boxes 2 and 5.
    for (int k = 1; k <= 3; ++k) {
        // Zones the text does not hold are shown empty rather than as the last site's.
        if (k <= static_cast<int>(zones.size())) {
            zoneBoxes_[k].SetValue(Variant(zones[k - 1].top));
            zoneBoxes_[k + 3].SetValue(Variant(zones[k - 1].bottom));
        } else {
            zoneBoxes_[k].SetValue(Variant::Null());
            zoneBoxes_[k + 3].SetValue(Variant::Null());
        }
    }
    if (zones.size() > 3)
        notes += "Zones holds " + std::to_string(zones.size()) + " items: only the first 3 are shown. ";
    const std::vector<Variant> depths = site_editor::ParseDepths(s.GetFieldS("Depths"));
    // The list counts from 0 and the boxes from 1: the first depth goes to box 1 and the sixteenth
    // to box 16. A seventeenth is not shown and is told in the notes.
    for (std::size_t k = 0; k < depths.size() && k < 16; ++k) depthBoxes_[k + 1].SetValue(depths[k]);
    if (depths.size() > 16)
        notes += "Depths holds " + std::to_string(depths.size()) + " items: only the first 16 are shown. ";
    const std::vector<std::string> horizons = SplitList(s.GetFieldS("Horizons"));
    for (std::size_t k = 0; k < horizons.size() && k < 16; ++k) {
        if (c_.horizon[k + 1]) c_.horizon[k + 1]->SetText(horizons[k]);
    }
    const std::vector<site_editor::KeyRow> keys = site_editor::ParseKeys(s.GetFieldS("KEYS"));
    // One index fills name, format and formula of a row, so a key keeps its three parts together.
    // The names must be in place before LoadKeyRowLists runs below, as its entries are made from
    // them.
    for (std::size_t k = 0; k < keys.size() && k < 16; ++k) {
        if (c_.keyName[k + 1]) c_.keyName[k + 1]->SetText(keys[k].name);
        if (c_.format[k + 1]) c_.format[k + 1]->SetText(keys[k].format);
        if (c_.formula[k + 1]) c_.formula[k + 1]->SetText(keys[k].formula);
    }
    if (keys.size() > 16)
        notes += "KEYS holds " + std::to_string(keys.size()) + " items: only the first 16 are shown. ";

    text(11, "DatabaseName");
    num(13, "FARM");
    if (c_.farms) {
        // The list follows the number in box 13, which is the one saved; the list itself is just
        // the way to choose it.
        SetValue(*c_.farms, editBoxes_[13].Value());
        c_.farms->SetToolTipText("Sites.Farm=" + editBoxes_[13].Value().ToText());
    }
    text(14, "Connect");
    text(15, "From");
    text(18, "ImportFileName");
    num(32, "Pdate");
    // Box 33 takes Date1 and box 38 Date6. With SeasonStart in 31, Pdate in 32 and SeasonEnd in 39
    // the dates form one run, which DoCriticalDates walks by index.
    for (int d = 1; d <= 6; ++d) num(32 + d, ("Date" + std::to_string(d)).c_str());
    for (int k = 0; k < 3; ++k) {
        static constexpr const char* kFields[] = {"Weather", "LastYear", "AssocDep"};
        if (c_.associated[k]) c_.associated[k]->SetText(s.GetFieldS(kFields[k]));
    }
    text(19, "VQ41file");
    text(20, "Yield");
    text(21, "Options");
    editBoxes_[24].SetValue(Variant(PlainNumber(s.GetFieldN("Factor2"))));
    formula(25, "RDIFactor");
    formula(22, "Upper");
    formula(23, "Lower");
    editBoxes_[26].SetValue(Variant(PlainNumber(s.GetFieldN("DripDays"))));
    num(27, "RowSpace");
    num(28, "EmitSpace");
    num(29, "PlantSpace");
    num(30, "WetWidth");
    num(39, "SeasonEnd");
    num(40, "AllocationVol");
    num(31, "SeasonStart");
    num(42, "CropNum");
    if (c_.crops) {
        SetValue(*c_.crops, editBoxes_[42].Value());
        c_.crops->SetToolTipText("Sites.CropNum=" + editBoxes_[42].Value().ToText());
    }
    num(43, "Latitude");
    num(44, "Longitude");
    if (c_.box[45]) c_.box[45]->SetText(PlainNumber(s.GetFieldN("LocationID")));
    if (c_.box[46]) c_.box[46]->SetText(s.GetFieldS("KSoilFile"));

    // The captions are made from the crop chosen in the list, so the list has to be set before
    // this call.
    LoadCriticalDateCaptions();
    // Positions 41 to 45 of the options text feed this choice and the four key-row lists. The
    // options box was filled above; read earlier, it would still give the last site's values.
    if (c_.gainsSavedIn) Set_Option(*c_.gainsSavedIn, Variant(OptionValue(41)));
    // Building the lists resets each to "[None]", so the stored rows are selected after it and not
    // before.
    LoadKeyRowLists();
    for (int k = 0; k < 4; ++k) {
        if (!c_.keyRow[k]) continue;
        // The stored number is the key row itself, 1 to 16, with 0 for "[None]"; SetValue looks
        // for the entry that stands for it.
        SetValue(*c_.keyRow[k], Variant(OptionValue(42 + k)));
        // A row the list does not hold (-1 from an older save) is none.
        if (c_.keyRow[k]->ListIndex() < 0) c_.keyRow[k]->SetListIndex(0);
    }
    if (view_.showChecks) view_.showChecks();
    DoCalculations();
    CalculateKeyDataItems();
    // Kept as well as shown, because LoadRecord empties the status line when it ends the edit and
    // then shows the notes again.
    loadNotes_ = notes;
    if (!notes.empty()) Status(notes);
    loading_ = loadingBefore;
}

// Leaves the window with no site shown: texts emptied, boxes disabled and the mode cleared.
// SaveRecord then has nothing to write, and CreateNewSite has to enable the boxes again after
// calling this.
void EditSiteLogic::ControlsClear() {
    Guarded("FEditSiteControlsClear", [&] {
        Trace("ControlsClear", 1);
        // Emptying the boxes is no edit: nothing may reach the tree's farm node.
        const bool loadingBefore = loading_;
        loading_ = true;
        for (int i = 0; i < 47; ++i) SetBox(i, "");
        for (ITextControl* t : c_.associated) {
            if (t) t->SetText("");
        }
        for (int k = 1; k <= 16; ++k) {
            for (ITextControl* t : {c_.horizon[k], c_.formula[k], c_.keyName[k]}) {
                if (t) t->SetText("");
            }
            if (c_.format[k]) c_.format[k]->SetText("");
        }
        if (view_.enableBoxes) view_.enableBoxes(false);
        // Put back as it was rather than lowered, since callers such as the delete command are
        // still loading at this point.
        loading_ = loadingBefore;
        // The quantities follow the emptied boxes, not the site shown before.
        DoCalculations();
        editMode_ = kSiteCleared;
        Trace("ControlsClear EditMode=" + std::to_string(editMode_), 2);
    });
}

// The row is the position in the list handed to the save, and the value is taken as the box holds
// it, so an empty box can pass on Null. Fields that need converting are filled by hand instead.
void EditSiteLogic::AddSaveField(FieldPairs& rows, const char* field, int box, int row) {
    rows[row].name = Variant(field);
    rows[row].value = editBoxes_[box].Value();
}

// Rows 2-49 of the record, from the tabs' boxes.
void EditSiteLogic::FillSaveRows(FieldPairs& rows) {
    // The call supplies the field's name; its value, the site number from box 0, is replaced by
    // the tick on the next line.
    AddSaveField(rows, "SELECTED", 0, 2);
    rows[2].value = Variant(selected_ ? 1 : 0);
    AddSaveField(rows, "Name", 1, 3);
    AddSaveField(rows, "Crop", 2, 4);
    AddSaveField(rows, "Area", 3, 5);
    AddSaveField(rows, "Position", 4, 6);
    AddSaveField(rows, "WaterTime", 5, 7);
    AddSaveField(rows, "WaterVol", 6, 8);
    std::array<Variant, 6> zones;
    // Zone boxes 7 and 8 are left out: they are the picture's range, kept in the settings by
    // ControlsSave.
    for (int k = 0; k < 6; ++k) zones[k] = zoneBoxes_[k + 1].Value();
    rows[9] = {Variant("Zones"), Variant(site_editor::ZonesText(zones))};
    std::array<Variant, 16> depths;
    for (int k = 0; k < 16; ++k) depths[k] = depthBoxes_[k + 1].Value();
    rows[10] = {Variant("Depths"), Variant(site_editor::DepthsText(depths))};
    std::string horizons;
    // Empty rows keep their separator, so positions survive: rows 1 and 3 filled give "A~~C"
    // followed by 13 more "~". A "~" inside a horizon would shift the ones after it, which is why
    // CheckAllFields refuses it.
    for (int k = 1; k <= 16; ++k) horizons += (k > 1 ? "~" : "") + (c_.horizon[k] ? c_.horizon[k]->Text() : "");
    rows[11] = {Variant("Horizons"), Variant(horizons)};
    std::array<site_editor::KeyRow, 16> keys;
    for (int k = 1; k <= 16; ++k) {
        keys[k - 1] = {c_.keyName[k] ? c_.keyName[k]->Text() : "", c_.format[k] ? c_.format[k]->Text() : "",
                       c_.formula[k] ? c_.formula[k]->Text() : ""};
    }
    rows[12] = {Variant("KEYS"), Variant(site_editor::KeysText(keys))};
    rows[13] = {Variant("DatabaseName"), Variant(Box(11))};
    AddSaveField(rows, "FARM", 13, 15);
    rows[16] = {Variant("Connect"), Variant(Box(14))};
    rows[18] = {Variant("ImportFileName"), Variant(Box(18))};
    rows[19] = {Variant("Pdate"), DateOrNull(editBoxes_[32].Value())};
    {
        const bool loadingBefore = loading_;
        // SetOptionValue reports a change unless loading_ is up. Without this, gathering the rows
        // for a save would itself count as an edit.
        loading_ = true;
        if (c_.gainsSavedIn) SetOptionValue(41, Option_Value(*c_.gainsSavedIn));
        for (int k = 0; k < 4; ++k) {
            const int index = c_.keyRow[k] ? c_.keyRow[k]->ListIndex() : -1;
            // The item data is the key row, so "[None]" and a list without a selection both store
            // 0.
            SetOptionValue(42 + k, index >= 0 ? c_.keyRow[k]->ItemData(index) : 0);
        }
        loading_ = loadingBefore;
    }
    // Taken after positions 41 to 45 have been written into the text above; earlier, the save
    // would store the old choices.
    rows[20] = {Variant("Options"), Variant(Box(21))};
    rows[21] = {Variant("Factor2"), Variant(Box(24))};
    rows[22] = {Variant("RDIFactor"), Variant(FormulaFieldText(Box(25)))};
    rows[23] = {Variant("Upper"), Variant(FormulaFieldText(Box(22)))};
    rows[24] = {Variant("Lower"), Variant(FormulaFieldText(Box(23)))};
    rows[25] = {Variant("DripDays"), Variant(Box(26))};
    AddSaveField(rows, "RowSpace", 27, 26);
    AddSaveField(rows, "EmitSpace", 28, 27);
    // Date1 goes from box 33 to row 28 and Date6 from box 38 to row 33. DateOrNull makes an empty
    // box clear the field.
    for (int d = 1; d <= 6; ++d)
        rows[27 + d] = {Variant("Date" + std::to_string(d)), DateOrNull(editBoxes_[32 + d].Value())};
    AddSaveField(rows, "CropNum", 42, 34);
    static constexpr const char* kAssociated[] = {"Weather", "LastYear", "AssocDep"};
    for (int k = 0; k < 3; ++k)
        rows[35 + k] = {Variant(kAssociated[k]), Variant(c_.associated[k] ? c_.associated[k]->Text() : "")};
    rows[38] = {Variant("Yield"), Variant(Box(20))};
    rows[39] = {Variant("SiteReport"), Variant(c_.graphReport ? c_.graphReport->Text() : "")};
    rows[40] = {Variant("SeasonEnd"), DateOrNull(editBoxes_[39].Value())};
    AddSaveField(rows, "AllocationVol", 40, 41);
    AddSaveField(rows, "SITEGDWU", 41, 42);
    // Only a text is converted; an empty value stays as it is.
    if (rows[42].value.IsText()) rows[42].value = Variant(FormulaFieldText(rows[42].value.TextValue()));
    rows[43] = {Variant("SeasonStart"), DateOrNull(editBoxes_[31].Value())};
    AddSaveField(rows, "CropNum", 42, 44);
    AddSaveField(rows, "Latitude", 43, 45);
    AddSaveField(rows, "Longitude", 44, 46);
    rows[47] = {Variant("MethodID"), Variant(c_.method ? static_cast<int>(Option_Value(*c_.method)) : 0)};
    rows[48] = {Variant("LocationID"), Variant(Box(45))};
    rows[49] = {Variant("KSoilFile"), Variant(Box(46))};
}

// True means that nothing is left unsaved, which includes having had nothing to save. On false the
// edit is still in the boxes, and the callers stop instead of moving to another site, closing the
// window or opening another one.
bool EditSiteLogic::SaveRecord() {
    return Guarded("FEditSiteSaveRecord", false, [&]() -> bool {
        // Cleared controls show no site, and a site shown as loaded has
        // nothing new: writing its shown values back would store them as the
        // boxes format them (an empty figure as 0, lists padded) and have
        // every window and the next update work the site out again.
        if (editMode_ == kSiteCleared || editMode_ == kSiteViewing) return true;
        // The register's current record is another window's run's site
        // meanwhile: the edit stays in the window, to be saved after it.
        if (RunHold::Busy()) {
            MyMsgBox(T(kSiteText) + " " + Box(kSiteBoxSite) + " " + T(kNotSavedDuringRunText));
            return false;
        }
        // The readings are rebuilt before the checks and before the first write of this save.
        if (SiteEditorHooksOf().rebuildReadings) SiteEditorHooksOf().rebuildReadings();
        if (!CheckAllFields()) {
            loading_ = false;
            return false;
        }
        // The two cases that touch the readings table as well as the record. An edit that keeps
        // its number is neither and writes the record alone.
        const bool adding = editMode_ == kSiteNew;
        // A site loaded as 5 whose box now says 7 is renumbered, and its table becomes SITE7 in
        // the same step.
        const bool renumbering = editMode_ == kSiteEdited && Whole(editBoxes_[kSiteBoxSite].ValueD()) != loadedSite_;
        // The table's questions come before anything is written: the record
        // and its table are then written as one, so that a program killed
        // at a question, or after the save, leaves both or neither.
        const NewTable table = adding ? AskNewTable() : NewTable{};
        // The program ending answered the question, not the user: the site
        // is not saved without the table the user was asked about.
        if (adding && ProgramEnding()) {
            loading_ = false;
            return false;
        }
        // Rows 0 to 52: row 0 stays empty, 1 to 49 come from the boxes and 50 to 52 are the copied
        // graphs. Site and From, rows 1 and 17, are filled just for a new or renumbered site.
        FieldPairs rows(53);
        std::string renamedFrom;
        if (adding) {
            sites_.AddNew();
            AddSaveField(rows, "Site", kSiteBoxSite, 1);
            AddSaveField(rows, "From", kSiteBoxTable, 17);
            // The graphs of the site copied, which the record's tabs do not show.
            for (int k = 0; k < 3; ++k) {
                if (!copiedGraph_[k].empty()) rows[50 + k] = {Variant(kGraphFields[k]), Variant(copiedGraph_[k])};
            }
        } else if (renumbering) {
            // The table takes the new number's name with the record, below.
            renamedFrom = loadedTable_;
            SuggestTableName();
            AddSaveField(rows, "Site", kSiteBoxSite, 1);
            AddSaveField(rows, "From", kSiteBoxTable, 17);
        }
        FillSaveRows(rows);

        const long n = Whole(editBoxes_[kSiteBoxSite].ValueD());
        // Raised only when the record itself was not written. The other failures report
        // themselves, so this keeps the user from being told twice.
        bool refused = false;
        const std::string db = sites_.RDatabaseName().ToText();
        // The order matters. A renumbered site's table is renamed before its record is written; a
        // new site's record is written first, then found by its number to make it current, and
        // then its table is made. False at one of these steps makes the whole save fail.
        const auto write = [&] {
            if (renumbering && !RenameTable(renamedFrom, editBoxes_[kSiteBoxTable].Value().ToText(), db, false))
                return false;
            // Every row but the empty row 0: the count is of the pairs handed over.
            if (!saveData(rows, static_cast<int>(rows.size()))) {
                refused = true;
                return false;
            }
            if (!adding) return true;
            sites_.FindRID(n, true);
            return MakeNewTable(table);
        };
        // A new or renumbered site goes through AllOrNothing, because record and table have to
        // succeed together. A plain edit is a single write and needs no such frame.
        if (!(adding || renumbering ? sites_.AllOrNothing("FEditSiteSaveRecord", write) : write())) {
            // A table or commit that failed is told by its own report, or
            // by the red line; the site is not saved either.
            if (refused && !sites_.SaveFailureTold())
                MyMsgBox(T(kSiteText) + " " + Box(kSiteBoxSite) + " " + T(kNotSavedSitesOfText) + " " + db + " " +
                         T(kListNotOpenText));
            // The table kept its name, and the box shows it again.
            if (renumbering) {
                loading_ = true;
                SetBox(kSiteBoxTable, renamedFrom);
                loading_ = false;
            }
            loading_ = false;
            return false;
        }
        // From here on the new number is the site's own, and a later check of the same box must
        // not take it for a change.
        if (renumbering) loadedSite_ = n;
        // The tree is built again only when a name or number changed, under loading_ so that its
        // selection is not taken for a click.
        if (siteListChanged_) {
            loading_ = true;
            FillTree();
            siteListChanged_ = false;
            loading_ = false;
        }
        loadedTable_ = editBoxes_[kSiteBoxTable].Value().ToText();
        loadedSite_ = Whole(site_editor::ValueOf(editBoxes_[kSiteBoxSite].Value()));
        loadedFile_ = sites_.RDatabaseName().ToText();
        EndEdit();
        // Marking the readings as not loaded has them read again, since a saved site may have
        // another table, other formulas or other depths.
        if (CVCRData* store = StoreOfSiteReadings(sites_.Readings())) {
            store->SetLoaded(false);
            // Depths or zones saved change no cell: the next update sums
            // every column again under them.
            store->UpdateEveryColumnNext();
        }
        editMode_ = kSiteViewing;
        loading_ = false;
        // The open windows show the site saved at once, in its place.
        sites_.RecordsChanged("EDITSITE");
        return true;
    });
}

// Gathers the problems of all boxes into one message, one to a line, rather than stopping at the
// first. It writes nothing, and SaveRecord calls it before its questions and writes.
bool EditSiteLogic::CheckAllFields() {
    return Guarded("FEditSiteCheckAllFields", false, [&]() -> bool {
        if (editMode_ == kSiteViewing) return true;
        std::string message;
        auto add = [&](const std::string& text) { message += (message.empty() ? "" : kCrLf) + text; };
        // The site's own number is let through by comparing it with loadedSite_. A new site has
        // -99 there, so a number already in use is caught.
        const long n = Whole(editBoxes_[kSiteBoxSite].ValueD());
        std::string name;
        if (n <= 0) {
            add(T(21092));
            if (view_.focusBox) view_.focusBox(kSiteBoxSite);
        } else if (n != loadedSite_ && sites_.SiteExists("SITE", Variant(n), name)) {
            add("Site: " + std::to_string(n) + " already used by site:" + name);
        }
        // A name equal to loadedTable_ is not checked again. CreateNewSite empties loadedTable_,
        // so a new site's name goes through both tests.
        const std::string t = editBoxes_[kSiteBoxTable].Value().ToText();
        if (t.empty()) {
            add(T(21093));
            if (view_.focusBox) view_.focusBox(kSiteBoxTable);
        } else if (t != loadedTable_) {
            const std::string problem = site_editor::TableNameProblem(t);
            if (!problem.empty()) {
                add(problem);
            } else if (sites_.SiteExists("From", Variant(t), name)) {
                add("Table: " + t + " already used by site:" + name);
            }
        }
        // Key rows and horizons are checked side by side, and the row number goes into the message
        // so the user can find the row.
        for (int k = 1; k <= 16; ++k) {
            const std::string problem = site_editor::KeyRowProblem(
                k, {c_.keyName[k] ? c_.keyName[k]->Text() : "", c_.format[k] ? c_.format[k]->Text() : "",
                    c_.formula[k] ? c_.formula[k]->Text() : ""});
            if (!problem.empty()) add(problem);
            if (c_.horizon[k] && c_.horizon[k]->Text().find('~') != std::string::npos)
                add("Horizon " + std::to_string(k) + ": '~' cannot be used");
        }
        if (message.empty()) return true;
        MyMsgBox(message);
        return false;
    });
}

bool EditSiteLogic::SaveIfEdited() { return editMode_ == kSiteViewing ? true : SaveRecord(); }

// The options are one text in box 21 with one position for each option; the choices on the tabs
// are views of it.
int EditSiteLogic::OptionValue(int n) { return site_editor::OptionAt(editBoxes_[kSiteBoxOptions].Text(), n); }

// Writes the whole text again with position n changed. When the user is the cause, EditSiteChange
// is called so that the edit is noticed; during loading it is not.
void EditSiteLogic::SetOptionValue(int n, int v) {
    const std::string text = site_editor::WithOption(editBoxes_[kSiteBoxOptions].Text(), n, v);
    editBoxes_[kSiteBoxOptions].SetValue(Variant(text));
    if (!loading_) EditSiteChange(kSiteBoxOptions);
}

void EditSiteLogic::BeginEdit() {
    if (loading_) return;
    // A new site stays new while it is typed in. Were it turned into an edited one, SaveRecord
    // would write over the current record instead of adding one.
    if (editMode_ != kSiteEdited && editMode_ != kSiteNew) {
        editMode_ = kSiteEdited;
        DisplayStatus();
    }
}

// Empties the status line as well, so a message that is meant to stay has to be set after this
// call.
void EditSiteLogic::EndEdit() {
    editMode_ = kSiteViewing;
    DisplayStatus();
    Status("");
}

// --- State, new sites and tables ----------------------------------------------

bool EditSiteLogic::CommandEnabled(int index) const {
    // New, edited, viewing and cleared split the buttons: save (8) and cancel (9) need an open
    // edit, while close (0), copy as crop (2), new (6) and delete (7) wait until there is none.
    // Copy and delete need a site shown, so cleared boxes rule them out too.
    switch (index) {
        case 6: return editMode_ == kSiteViewing || editMode_ == kSiteCleared;
        case 7: return editMode_ == kSiteViewing;
        case 8: return editMode_ == kSiteEdited || editMode_ == kSiteNew;
        case 2: return editMode_ == kSiteViewing;
        case 9: return editMode_ == kSiteEdited || editMode_ == kSiteNew;
        case 0: return editMode_ == kSiteViewing || editMode_ == kSiteCleared;
        default: return true;
    }
}

// Brings count, edit mark and buttons in line with editMode_, so it is called after changes of the
// mode. The picture is drawn again only while its tab, number 2, is in front.
void EditSiteLogic::DisplayStatus() {
    Guarded("FEditSiteDisplayStatus", [&] {
        if (c_.count) c_.count->SetText(std::to_string(sites_.Count()));
        if (c_.editStatus) {
            c_.editStatus->SetText(editMode_ == kSiteNew ? "New" : editMode_ == kSiteEdited ? "Edit" : "");
            c_.editStatus->SetVisible(editMode_ == kSiteNew || editMode_ == kSiteEdited);
        }
        ShowState();
        if (view_.currentTab && view_.currentTab() == 2 && view_.plotProfiles) view_.plotProfiles();
    });
}

// One above the highest number in the file: sites 1, 2 and 9 give 10, and gaps are not filled.
// When nothing can be read the highest stays 0 and the answer is 1.
long EditSiteLogic::NextFreeSiteNumber() {
    RecordsetPtr rs;
    long count = 0;
    long highest = 0;
    if (OpenRecordset(sites_.RDatabaseName().ToText(), "SELECT MAX(SITE) FROM SITES", 2, count, rs) && rs && count > 0)
        highest = Whole(NumberOrZero(rs->Value(0)));
    return highest + 1;
}

// Walks the numbers upward from the start and stops at the first gap. From 4 with sites 4, 5 and 7
// stored, 4 and 5 move n on to 6, then 7 lies above it and 6 is returned.
long EditSiteLogic::FirstFreeSiteNumber(long from) {
    long n = std::max(from, 1L);
    RecordsetPtr rs;
    long count = 0;
    if (!OpenRecordset(sites_.RDatabaseName().ToText(),
                       "SELECT SITE FROM SITES WHERE SITE >= " + std::to_string(n) + " ORDER BY SITE", 2, count, rs) ||
        !rs) {
        // If the sites cannot be read, the starting number is returned untested; CheckAllFields
        // still looks it up before the save.
        return n;
    }
    for (; !rs->Eof(); rs->MoveNext()) {
        const long site = Whole(NumberOrZero(rs->Value(0)));
        if (site > n) break;
        if (site == n) ++n;
    }
    return n;
}

// False tells CreateNewSite that nothing was copied, so that it picks the number from the highest
// in use. The message already says what happens instead.
bool EditSiteLogic::CopySiteTemplate() {
    return Guarded("FEditSiteCopySiteTemplate", false, [&]() -> bool {
        const std::string file = c_.seasonMDB ? c_.seasonMDB->Text() : std::string();
        const long n = Whole(TypedNumberOrZero(c_.siteTemplate ? c_.siteTemplate->Text() : std::string()));
        const std::string path = DataFullPath(file);
        // The same test as in CreateNewSite, so that the message names the way that method will
        // really go: a copy of the site shown, or empty boxes.
        const bool siteShown = editMode_ != kSiteCleared && sites_.IsCurrentRecord() && loadedSite_ > 0;
        const std::string fallback = T(siteShown ? kCopiesCurrentSiteText : kStartsEmptyText);
        if (!IsDatabaseFile(path)) {
            MyMsgBox(T(kNoTemplateFileText) + " " + file + kCrLf + fallback);
            return false;
        }
        // A register of its own reads the template, so sites_ keeps its current record and its
        // season.
        CSites source;
        source.SetNoParent(true);
        source.SetDatabaseName(Variant(path));
        source.SetWhere("SITE=" + std::to_string(n));
        if (!source.RefreshSites() || !source.FindRID(n, true)) {
            MyMsgBox(T(kCannotFindSiteText) + " " + std::to_string(n) + " " + T(kInDatabaseText) + " " + file + kCrLf +
                     fallback);
            return false;
        }
        LoadControlsFromRecordset(source);
        // No box shows these fields, so they are carried beside the boxes until SaveRecord puts
        // them in the new record.
        for (int k = 0; k < 3; ++k) copiedGraph_[k] = source.GetFieldS(kGraphFields[k]);
        return true;
    });
}

void EditSiteLogic::CreateNewSite() {
    Guarded("FEditSiteCreateNewSite", [&] {
        // Remembered for the cancel command, which goes back to this site.
        siteBeforeNew_ = sites_.CurrentRID();
        const bool fromTemplate = c_.create && Option_Value(*c_.create) == 1;
        // The site shown is copied, unless none is (cleared boxes, or the first site).
        const bool siteShown = editMode_ != kSiteCleared && sites_.IsCurrentRecord() && loadedSite_ > 0;
        std::string text = T(21094) + " ";
        if (fromTemplate) {
            text += T(21096) + ": " + (c_.siteTemplate ? c_.siteTemplate->Text() : "") + " " + T(116) + ": " +
                    (c_.seasonMDB ? c_.seasonMDB->Text() : "");
        } else if (siteShown) {
            text += T(21095);
        } else {
            text += "no site is shown to copy: the boxes start empty";
        }
        Status(text);
        // Cancel here leaves mode and boxes as they were; nothing has been copied or cleared yet.
        if (warnings_ && MyMsgBox(text + kCrLf + T(21097), vbOKCancel) == vbCancel) return;
        const bool loadingBefore = loading_;
        // Starts with the graphs of the site shown. A template that can be read replaces them; if
        // it cannot, these remain together with the boxes of that site.
        for (int k = 0; k < 3; ++k) copiedGraph_[k] = siteShown ? sites_.GetFieldS(kGraphFields[k]) : std::string();
        bool nextFree = false;
        // A failed template does not stop the new site. With a site shown its boxes are the copy,
        // without one they are emptied below; in both cases the number comes from
        // NextFreeSiteNumber.
        if (fromTemplate && !CopySiteTemplate()) nextFree = true;
        if (!siteShown && (!fromTemplate || nextFree)) {
            // Nothing to copy: the boxes start empty, not with what a cancelled site left.
            ControlsClear();
            if (view_.enableBoxes) view_.enableBoxes(true);
            nextFree = true;
        }
        if (view_.selectMainTab) view_.selectMainTab();
        // No stored site has this number, so the checks treat the number in the box as new, and
        // Activate does not take the boxes for those of another season.
        loadedSite_ = -99;
        loadedTable_.clear();
        // Set before the number goes in, because EditSiteChange below asks for the mode: a new
        // site gets a table name suggested, an edited one would have its text put on the chosen
        // node.
        editMode_ = kSiteNew;
        // One on from the copied site, or the first number after it that no
        // site has: a second site from one template would take the first's.
        // A template that could not be read must not lead to a number in use.
        const long number =
            nextFree ? NextFreeSiteNumber() : FirstFreeSiteNumber(Whole(editBoxes_[kSiteBoxSite].ValueD()) + 1);
        // With site 5 copied and 6 and 7 in use, the new site gets 8.
        editBoxes_[kSiteBoxSite].SetValue(Variant(number));
        if (!loading_) EditSiteChange(kSiteBoxSite);
        // A site copied from nothing (the first of a season) has no table name
        // to keep; a copied name a site of the season has would refuse the save.
        const std::string table = editBoxes_[kSiteBoxTable].Value().ToText();
        std::string user;
        // Needed although EditSiteChange suggests a name too, since that call is left out while
        // loading_ is up, as it is when Activate starts the new site.
        if (table.empty() || sites_.SiteExists("From", Variant(table), user)) SuggestTableName();
        // Makes the save build the tree again, so that the new site gets its node.
        siteListChanged_ = true;
        if (view_.focusBox) view_.focusBox(kSiteBoxSite);
        loading_ = true;
        if (c_.tree) c_.tree->SelectNode(0);
        loading_ = loadingBefore;
        editMode_ = kSiteNew;
        DisplayStatus();
    });
}

// Guards the commands that create, delete or rename a table against one that belongs to another
// site. The name this site was loaded with and the one in its record are allowed; an empty answer
// means there is no objection.
std::string EditSiteLogic::TableCommandProblem(const std::string& name) {
    std::string problem = site_editor::TableNameProblem(name);
    if (!problem.empty()) return problem;
    std::string siteName;
    if (name != loadedTable_ && name != sites_.GetFieldS("From") && sites_.SiteExists("From", Variant(name), siteName))
        return "Table: " + name + " is the readings table of site:" + siteName;
    return {};
}

// Renames the table of the shown site at once, without saving the other edits. For a stored site
// table and record change together; without a stored record there is only the table to rename.
bool EditSiteLogic::RenameLoadedTable(const std::string& table, const std::string& db) {
    return Guarded("FEditSiteRenameLoadedTable", false, [&]() -> bool {
        // A new or cleared site has no record that names a table yet.
        const bool stored = (editMode_ == kSiteViewing || editMode_ == kSiteEdited) && sites_.IsCurrentRecord();
        if (!stored) return RenameTable(loadedTable_, table, db, true);
        // The register's current record is another run's site meanwhile.
        if (RunHold::Busy()) {
            MyMsgBox(T(kTableText) + " " + loadedTable_ + " " + T(kNotRenamedDuringRunText));
            return false;
        }
        const std::string from = loadedTable_;
        // A missing table is told, and renames nothing.
        if (!TableExistInFile(from, db)) {
            RenameTable(from, table, db, false);
            return false;
        }
        Database file;
        if (!OpenDatabase(db, file)) return false;
        // Asked before anything is written, so no write waits on the answer.
        if (!AskYesNo(T(kRenameText) + " " + from + " " + T(kRenameToText) + " " + table + " " + T(kInFileText) +
                      file->Name())) {
            return false;
        }
        // The site names its table from now on, not from the next save, which
        // a Cancel of the other edits would never make: the table and the
        // record are written as one.
        FieldPairs rows(1);
        rows[0] = {Variant("From"), Variant(table)};
        bool refused = false;
        // The table first, then the record. If the record is refused the function returns false,
        // so the renamed table does not stand with a record that still has the old name.
        const bool done = sites_.AllOrNothing("FEditSiteRenameLoadedTable", [&] {
            if (!RenameTable(from, table, db, false)) return false;
            refused = !saveData(rows, 1);
            return !refused;
        });
        if (!done) {
            if (refused && !sites_.SaveFailureTold())
                MyMsgBox(T(kTableText) + " " + from + " " + T(kNotRenamedSitesOfText) + " " + db + " " +
                         T(kSitesUnwritableText));
            return false;
        }
        // The next save compares with this name, so it must not see the rename as a change still
        // to be made.
        loadedTable_ = table;
        if (CVCRData* store = StoreOfSiteReadings(sites_.Readings())) store->SetLoaded(false);
        sites_.RecordsChanged("EDITSITE");
        return true;
    });
}

// Makes a table of the name in the box straight away and leaves the record alone. An empty box
// gets the suggested name first, so the check and the question have a name to work with.
bool EditSiteLogic::CreateNewReadingsTable() {
    return Guarded("FEditSiteCreateNewReadingsTable", false, [&]() -> bool {
        const std::string db = sites_.RDatabaseName().ToText();
        std::string name = editBoxes_[kSiteBoxTable].Value().ToText();
        if (name.empty()) {
            SuggestTableName();
            name = editBoxes_[kSiteBoxTable].Value().ToText();
        }
        const std::string problem = TableCommandProblem(name);
        if (!problem.empty()) {
            MyMsgBox(problem);
            return false;
        }
        if (warnings_ && !AskYesNo(T(135) + ": '" + name + "' " + T(kInDatabaseText) + " " + db)) return false;
        // The red line is replaced by the created message on success; a failure returns before
        // that and leaves it standing.
        Status(T(135) + ": " + name, kRed);
        if (!CreateReadingsTable(name, db, true)) return false;
        Status(T(kCreatedStatus) + " " + name);
        return true;
    });
}

// Collects the answers and writes nothing. Saying no to the first question leaves make false, and
// the site is saved without a table being made; saying no to replacing an existing one keeps that
// table for the site.
EditSiteLogic::NewTable EditSiteLogic::AskNewTable() {
    NewTable table;
    const std::string db = sites_.RDatabaseName().ToText();
    table.name = editBoxes_[kSiteBoxTable].Value().ToText();
    if (warnings_ && !AskYesNo(T(135) + ": '" + table.name + "' " + T(kInDatabaseText) + " " + db)) return table;
    table.make = true;
    // The checks refused another site's table: one of this name is no site's.
    if (TableExistInFile(table.name, db)) {
        table.replace = AskYesNo(T(kTableText) + " " + table.name + " " + T(kDeleteExistingText));
        table.make = table.replace;
    }
    return table;
}

// Runs inside the save's AllOrNothing. It returns true when there is nothing to make, so the
// record is still kept, and false when the table fails, so the record is given up as well.
bool EditSiteLogic::MakeNewTable(const NewTable& table) {
    if (!table.make) return true;
    const std::string db = sites_.RDatabaseName().ToText();
    Status(T(135) + ": " + table.name, kRed);
    if (table.replace && !DeleteTableIfExists(table.name, db, false)) return false;
    // The red line stays when the table fails; the save's end clears it.
    return CreateReadingsTable(table.name, db, false);
}

// Site 12 gives SITE12. Just the box changes; the table itself is made or renamed later by the
// save or a command.
void EditSiteLogic::SuggestTableName() {
    const std::string text = "SITE" + editBoxes_[kSiteBoxSite].Value().ToText();
    editBoxes_[kSiteBoxTable].SetValue(Variant(text));
}

// Fills the four lists with the key names as they stand in the boxes; an unnamed row 5 shows as
// "Key5". The item data is the row number, which keeps a choice independent of names. The
// selections are lost here, so a caller that shows a record sets them again.
void EditSiteLogic::LoadKeyRowLists() {
    for (IListControl* list : c_.keyRow) {
        if (!list) continue;
        list->Clear();
        list->SetItemData(list->AddItem("[None]"), 0);
        for (int k = 1; k <= 16; ++k) {
            std::string name = c_.keyName[k] ? c_.keyName[k]->Text() : std::string();
            if (name.empty()) name = "Key" + std::to_string(k);
            list->SetItemData(list->AddItem(name), k);
        }
        // "[None]" until a site's own row is shown: a site made from nothing has none.
        list->SetListIndex(0);
    }
}

void EditSiteLogic::SiteListEnterNameText() {
    Guarded("FEditSiteSiteListEnterNameText", [&] {
        if (!c_.tree) return;
        // Works on the node that is selected, which is the edited site's own. With none selected,
        // as for a new site, nothing is changed.
        const int node = c_.tree->SelectedNode();
        // A farm header keeps its farm's name.
        if (node <= 0 || c_.tree->NodeKey(node).rfind('S', 0) != 0) return;
        // Name North and number 12 show as "North [12]". The node's key is left alone, so until
        // the save it still leads to the stored number.
        c_.tree->SetNodeText(node, Box(kSiteBoxName) + " [" + Box(kSiteBoxSite) + "]");
    });
}

// --- Commands --------------------------------------------------------------------

void EditSiteLogic::DoCommand(int index) {
    Guarded("FEditSiteDoEditSitesCommand:" + std::to_string(index), [&] {
        const std::string table = Box(kSiteBoxTable);
        const std::string db = sites_.RDatabaseName().ToText();
        Trace("DoCommand " + std::to_string(index) + " EditMode=" + std::to_string(editMode_), 1);
        switch (index) {
            case 0:
                // Before the save on purpose: the settings are kept even if the site is refused
                // and the window stays open.
                ControlsSave();
                if (!SaveIfEdited()) break;
                if (view_.hide) view_.hide();
                break;
            case 1:
            case 11:
                loading_ = true;
                // With an edit open just the tree is filled again. Going on to LoadRecord would
                // replace what was typed by the stored record.
                if (editMode_ == kSiteEdited || editMode_ == kSiteNew) {
                    // A restyled tree is no reason to drop what is typed.
                    RefillTreeKeepingEdit();
                    loading_ = false;
                    break;
                }
                FillTree();
                loading_ = false;
                LoadRecord();
                break;
            case 2:
                ControlsSave();
                if (!SaveIfEdited()) break;
                // Uses up the next Activate, so that opening the crop window does not by itself
                // reload this one.
                skipNextActivate_ = true;
                if (SiteEditorHooksOf().copyCurrentSiteAsCrop) SiteEditorHooksOf().copyCurrentSiteAsCrop();
                Activate();
                break;
            case 6:
                if (!SaveIfEdited()) break;
                CreateNewSite();
                break;
            case 7: {
                // When the register does not delete the site, tree and boxes stay as they are.
                if (!sites_.Delete()) break;
                long next = 0;
                if (c_.tree) {
                    const int node = c_.tree->SelectedNode();
                    if (node > 0) c_.tree->RemoveNode(node);
                    // Asked again after the removal, because the tree may have moved its
                    // selection. A key such as "S12" then names the site to show next; another
                    // kind of key, or no node, leaves 0.
                    const int now = c_.tree->SelectedNode();
                    const std::string key = now > 0 ? c_.tree->NodeKey(now) : std::string();
                    if (!key.empty() && key[0] == 'S') next = Whole(NumberOrZero(key.substr(1)));
                }
                if (view_.focusTree) view_.focusTree();
                // The other windows leave the deleted site too.
                sites_.FollowAfterDelete(next, "EDITSITE");
                loading_ = true;
                // The register is asked where it really stands. If it did not reach the next site,
                // the boxes are cleared rather than filled from some other record.
                if (next > 0 && sites_.CurrentRID() == next) {
                    LoadRecord();
                } else {
                    ControlsClear();
                }
                loading_ = false;
                DisplayStatus();
                break;
            }
            case 8:
                SaveRecord();
                DisplayStatus();
                break;
            case 9:
                // FindRID does more than test: for a cancelled new site it moves the register back
                // to the one shown before. When that fails there is nothing to return to.
                if (editMode_ == kSiteNew && !sites_.FindRID(siteBeforeNew_, true)) {
                    // No site was shown before (the season's first): none is now.
                    ControlsClear();
                    loadedSite_ = 0;
                } else if (editMode_ == kSiteNew) {
                    // The mode goes back first, then the tree, under loading_ so that NodeClick
                    // stays out of it; LoadRecord then fills the boxes from the record found
                    // above.
                    editMode_ = kSiteViewing;
                    loading_ = true;
                    if (c_.tree) SetValue(*c_.tree, Variant(siteBeforeNew_));
                    loading_ = false;
                    LoadRecord();
                } else if (editMode_ == kSiteEdited) {
                    // The typed values are dropped by reading the stored record over them.
                    LoadRecord();
                    // Typing showed the name and number in the site's node;
                    // the loading that takes them back does not.
                    if (siteListChanged_) SiteListEnterNameText();
                    siteListChanged_ = false;
                }
                DisplayStatus();
                break;
            case 10: ShowHelp("SITES"); break;
            case 12: CreateNewReadingsTable(); break;
            case 13: SuggestTableName(); break;
            case 14: DoCalculations(); break;
            case 15:
                // Reports on the name in the box, which may differ from the stored one while an
                // edit is open.
                MyMsgBox(T(kTableLabelText) + " " + table + kCrLf + T(kDatabaseLabelText) + " " + db + kCrLf +
                         T(TableExistInFile(table, db) ? 138 : 139));
                break;
            case 16: {
                const std::string problem = TableCommandProblem(table);
                if (!problem.empty()) {
                    MyMsgBox(problem);
                    break;
                }
                DeleteTableIfExists(table, db, true);
                break;
            }
            case 17:
                if (CVCRData* store = StoreOfSiteReadings(sites_.Readings())) store->SetDefaultGraphStyles2();
                break;
            case 18: {
                const std::string problem = TableCommandProblem(table);
                if (!problem.empty()) {
                    MyMsgBox(problem);
                    break;
                }
                RenameLoadedTable(table, db);
                break;
            }
            default: break;
        }
        loading_ = false;
        Trace("DoCommand", 2);
    });
    // Lowers the flag for the commands that raised it and left the guarded part early.
    loading_ = false;
}

// Moves the editor to the node chosen in the tree. The open edit and the unsaved readings are
// dealt with first; if either holds the user back, the tree returns to the site before.
void EditSiteLogic::NodeClick() {
    if (loading_ || !c_.tree) return;
    Guarded("FEditSiteNodeClick", [&] {
        // Taken before the save, as it is the site the tree goes back to.
        const long previous = sites_.CurrentRID();
        const int node = c_.tree->SelectedNode();
        const std::string key = node > 0 ? c_.tree->NodeKey(node) : std::string();
        // "S12" gives 12. A key that yields no positive number has no site to load, and the boxes
        // are cleared for it.
        const long chosen = key.size() > 1 ? Whole(NumberOrZero(key.substr(1))) : 0;
        if (!SaveRecord()) {
            // The selection is put back under loading_; otherwise setting it could come in here
            // again as a new click.
            loading_ = true;
            SetValue(*c_.tree, Variant(previous));
            loading_ = false;
            return;
        }
        if (chosen <= 0) {
            ControlsClear();
            Status(T(kFarmStatus));
        } else if (chosen != previous && !sites_.Readings().SaveReadingsUnlessCancelled()) {
            // Readings typed on the site before were kept at Cancel: the
            // editor stays on it.
            loading_ = true;
            SetValue(*c_.tree, Variant(previous));
            loading_ = false;
        } else if (sites_.FindRidAndSynchronise(chosen, "EDITSITE")) {
            // Every window follows the site chosen, as a click in the sites
            // window makes it: the register alone moved under them.
            LoadRecord();
            Status("");
        } else {
            // The site could not be reached, so the boxes are cleared. The message follows the
            // clearing and names the number asked for.
            ControlsClear();
            Status(T(kNoSiteStatus) + " " + std::to_string(chosen));
        }
        DisplayStatus();
    });
}

// --- Events of the controls -------------------------------------------------------

void EditSiteLogic::EditSiteChange(int i) {
    // Values written by the code arrive here too; without this test, loading a record would open
    // an edit on it.
    if (loading_) return;
    BeginEdit();
    if (i == kSiteBoxSite || i == kSiteBoxName) {
        siteListChanged_ = true;
        if (i == kSiteBoxSite && editMode_ == kSiteNew) {
            // A new site has no node in the tree yet, so a change of its number leads to a new
            // table name instead of a new node text.
            SuggestTableName();
        } else {
            SiteListEnterNameText();
        }
    }
    if (i == kSiteBoxSite) siteNumberChanged_ = true;
    if (i == kSiteBoxTable) tableChanged_ = true;
    // The first change after entering a box updates the display, later keystrokes do not.
    // EditSiteLostFocus lowers the flag for the next box.
    if (!statusShown_) {
        statusShown_ = true;
        DisplayStatus();
    }
    if (i >= 0 && i < 45) editBoxes_[i].SetDirty(true);
}

void EditSiteLogic::EditSiteLostFocus(int i) {
    Guarded("FEditSiteEditSiteLostFocus", [&] {
        // The box object handles the leaving first, so that the question, the sums and the table
        // name below work with its value.
        if (i >= 0 && i < 45) editBoxes_[i].LostFocus();
        // The questions are for a stored site, where a changed number or table name affects
        // existing data. For a new site both are free to change.
        if (editMode_ == kSiteEdited) {
            if (i == kSiteBoxSite && siteNumberChanged_ && !AskYesNo(T(21090))) {
                // On No, the stored number goes back into the box under loading_, so the
                // correction is not itself a change. Lowering siteNumberChanged_ keeps the
                // question from coming again until the number is typed in once more.
                loading_ = true;
                editBoxes_[kSiteBoxSite].SetValue(Variant(sites_.GetFieldL("SITE")));
                loading_ = false;
                siteNumberChanged_ = false;
            }
            if (i == kSiteBoxTable && tableChanged_ && !AskYesNo(T(21091))) {
                loading_ = true;
                editBoxes_[kSiteBoxTable].SetValue(Variant(sites_.GetFieldS("From")));
                loading_ = false;
                tableChanged_ = false;
            }
        }
        statusShown_ = false;
        DoCalculations();
        DisplayStatus();
        // A new site's table name follows its number once more when the box is left.
        if (i == kSiteBoxSite && editMode_ == kSiteNew) SuggestTableName();
    });
}

void EditSiteLogic::SelectedClick(bool on) {
    selected_ = on;
    if (!loading_) BeginEdit();
}

void EditSiteLogic::GraphReportClick() { BeginEdit(); }
void EditSiteLogic::AssociatedChange() {
    if (!loading_) BeginEdit();
}
void EditSiteLogic::FarmsChange() {
    if (!loading_) BeginEdit();
}

// For a stored site the farm is saved at once and the tree filled again, so the site moves under
// its new farm. A refused save leaves the tree alone.
void EditSiteLogic::FarmsClick() {
    if (loading_ || !c_.farms) return;
    Guarded("FEditSiteCmb_Farms", [&] {
        editBoxes_[kSiteBoxFarm].SetValue(Variant(static_cast<long>(Get_Value(*c_.farms))));
        BeginEdit();
        // A new site has no record to update; its farm is written with the rest when it is saved.
        if (editMode_ == kSiteNew) return;
        if (SaveRecord()) {
            loading_ = true;
            FillTree();
            loading_ = false;
        }
    });
}

void EditSiteLogic::EditFarm() {
    Guarded("FEditSiteCmd_EditFarm", [&] {
        // Kept in a variable because the list is filled again below, and the farm has to be
        // selected in it afterwards.
        const long farm = c_.farms ? Get_Value(*c_.farms) : 0;
        skipNextActivate_ = true;
        Farms().FindFarm(farm);
        if (SiteEditorHooksOf().showFarms) SiteEditorHooksOf().showFarms(farm);
        Activate();
        loading_ = true;
        if (c_.farms) {
            Farms().LoadFarmNames(*c_.farms, 0);
            SetValue(*c_.farms, Variant(farm));
        }
        editBoxes_[kSiteBoxFarm].SetValue(Variant(farm));
        // A grower renamed there heads its sites by the new name.
        if (sites_.RefreshSites()) RefillTreeKeepingEdit();
        loading_ = false;
    });
    loading_ = false;
}

void EditSiteLogic::FindAssociated(int i) {
    Guarded("FEditSiteFindAssociated", [&] {
        // The index is also the kind of association: 0 Weather, 1 LastYear, 2 AssocDep, as the
        // boxes are loaded and saved.
        if (i < 0 || i > 2 || !c_.associated[i]) return;
        skipNextActivate_ = true;
        if (SiteEditorHooksOf().chooseAssociated) SiteEditorHooksOf().chooseAssociated(*c_.associated[i], i);
        Activate();
    });
}

void EditSiteLogic::Gps() {
    skipNextActivate_ = true;
    if (SiteEditorHooksOf().showGps) SiteEditorHooksOf().showGps();
    Activate();
    ShowSavedCoordinates();
}

// The map window writes a site's coordinates straight to the file: the boxes
// take them, or a save of the site would put the old ones back. Other edits
// in the boxes stay.
void EditSiteLogic::ShowSavedCoordinates() {
    Guarded("FEditSiteGps", [&] {
        if (loadedSite_ <= 0 || !sites_.RefreshSites() || !sites_.IsCurrentRecord()) return;
        // The refreshed register may stand on another site. Its coordinates must not reach these
        // boxes, so the numbers have to agree first.
        if (Whole(sites_.GetFieldN("Site")) != loadedSite_) return;
        const bool loadingBefore = loading_;
        // The values are in the file already, so showing them must not open an edit.
        loading_ = true;
        editBoxes_[43].SetValue(Variant(site_editor::SingleAsTyped(sites_.GetFieldN("Latitude"))));
        editBoxes_[44].SetValue(Variant(site_editor::SingleAsTyped(sites_.GetFieldN("Longitude"))));
        loading_ = loadingBefore;
    });
}

void EditSiteLogic::Sort() {
    SystemOptions().ToggleSort(2);
    Status(SystemOptions().SitesOrder());
}

void EditSiteLogic::MethodClick() {
    if (!loading_) BeginEdit();
}

void EditSiteLogic::GainsSavedInClick(int i) {
    if (loading_) return;
    BeginEdit();
    // The choice is written into position 41 of the options now, and FillSaveRows reads it from
    // the control again at the save.
    SetOptionValue(41, i);
}

// Choosing a key row implies choice 1 of the gains, so that one is switched on as well. The row
// itself is not written here: FillSaveRows takes it from the list when the site is saved.
void EditSiteLogic::KeyRowClick(int) {
    if (loading_) return;
    BeginEdit();
    if (c_.gainsSavedIn && Option_Value(*c_.gainsSavedIn) != 1) {
        // A control's position p and its Index can differ, so the one with Index 1 is looked for
        // instead of taking position 1.
        for (int p = 0; p < c_.gainsSavedIn->Count(); ++p) {
            if (c_.gainsSavedIn->Index(p) == 1) c_.gainsSavedIn->SetValue(p, true);
        }
        // Called directly so that position 41 is written whether or not setting the control raises
        // its click.
        GainsSavedInClick(1);
    }
}

void EditSiteLogic::RootZoneChange(int i) {
    if (loading_) return;
    BeginEdit();
    zoneBoxes_[i].SetDirty(true);
}

void EditSiteLogic::RootZoneLostFocus(int i) {
    zoneBoxes_[i].LostFocus();
    // The picture is drawn after the box has handled the leaving, as it reads the zones from the
    // box objects and not from the controls.
    if (view_.plotProfiles) view_.plotProfiles();
}

void EditSiteLogic::DepthChange(int i) {
    if (loading_) return;
    BeginEdit();
    depthBoxes_[i].SetDirty(true);
}

void EditSiteLogic::DepthLostFocus(int i) { depthBoxes_[i].LostFocus(); }

void EditSiteLogic::PlainChange() { BeginEdit(); }
void EditSiteLogic::FormulaLostFocus() { CalculateKeyDataItems(); }
void EditSiteLogic::FormatChange() {
    if (!loading_) BeginEdit();
}
void EditSiteLogic::FormatLostFocus() { CalculateKeyDataItems(); }
// Switches the results between the format of their own row and one common number format; nothing
// is stored in the site.
void EditSiteLogic::FormatTick(bool on) {
    formatTick_ = on;
    CalculateKeyDataItems();
}

// --- Calculations, keydata values, crop and dates ----------------------------------

void EditSiteLogic::DoCalculations() {
    // Depends on three boxes: area, water time and water volume. It changes labels only, so it can
    // run in any mode without opening an edit.
    Guarded("FEditSiteDoCalculations", [&] {
        const site_editor::Quantities q =
            site_editor::IrrigationQuantities(site_editor::ValueOf(editBoxes_[kSiteBoxArea].Value()),
                                              site_editor::ValueOf(editBoxes_[kSiteBoxWaterTime].Value()),
                                              site_editor::ValueOf(editBoxes_[kSiteBoxWaterVol].Value()));
        // The order has to match that of the tips below and of the calculated labels, as one index
        // goes through all three.
        const std::string* texts[] = {&q.depth, &q.pumping, &q.delivery};
        static constexpr const char* kTips[] = {"Equivalent depth over entire area", "Maximum pumping rate per hour",
                                                "Delivery rate per hour"};
        for (int k = 0; k < 3; ++k) {
            if (!c_.calculated[k]) continue;
            c_.calculated[k]->SetText(*texts[k]);
            c_.calculated[k]->SetToolTipText(kTips[k]);
        }
    });
}

// Shows what the formulas in the boxes give for the current date, before they are saved. Leaving a
// formula or format box comes here, so all sixteen results are worked out again after a change in
// one row.
void EditSiteLogic::CalculateKeyDataItems() {
    Guarded("FEditSiteCalculateKeyDataItems", [&] {
        Trace("CalculateKeyDataItems", 1);
        CVCRData* store = StoreOfSiteReadings(sites_.Readings());
        // The readings in memory have to be of this season and this site. Otherwise the formulas
        // would be worked out on another site's values, so the results show "-" instead.
        if (!store || store->SeasonID() != Seasons().RID() || store->SiteID() != sites_.CurrentRID()) {
            for (int k = 1; k <= 16; ++k) {
                if (!c_.keyResult[k]) continue;
                c_.keyResult[k]->SetText("-");
                c_.keyResult[k]->SetBackColor(kButtonFace);
                c_.keyResult[k]->SetToolTipText(T(kReadingsForSiteText) + std::to_string(sites_.CurrentRID()) + " " +
                                                T(kNotLoadedText));
            }
            return;
        }
        const double d = store->CurrentDateValue();
        // Day numbers up to 100 count as no date; 100 itself would be 9 April 1900. An unset date
        // of 0 therefore gives "no date" in each row.
        if (d > 100) {
            // The evaluator works from its own date and scope, so both are set before the loop
            // asks it for values.
            VQ().SetCurrentDate(d);
            VQ().SetScope(49, "frm_EditSite.CalculateKeyDataItems()");
        } else {
            Status(T(kCurrentDateStatus) + " " + Format(d, "d mmm yyyy HH:MM"));
        }
        for (int k = 1; k <= 16; ++k) {
            ITextControl* label = c_.keyResult[k];
            if (!label) continue;
            if (d <= 100) {
                label->SetText("no date");
                label->SetBackColor(kButtonFace);
                label->SetToolTipText("There is no current date");
                continue;
            }
            std::string formula = c_.formula[k] ? c_.formula[k]->Text() : std::string();
            if (formula.empty()) {
                // A row without a formula shows its key as it is, so row 5 evaluates "K5".
                formula = "K" + std::to_string(k);
            } else {
                // Done just for a typed formula and before it is evaluated, under the name of the
                // key the row belongs to.
                VQ().InitialiseRateStuff("K" + std::to_string(k));
            }
            const double v = VQ().Evaluate(formula, false);
            const std::int16_t code = FormatCodeFromText(c_.format[k] ? c_.format[k]->Text() : std::string());
            if (formatTick_) {
                const std::string text = MyFormatN(Variant(v), "", code, true);
                label->SetText(text);
                label->SetToolTipText(text);
            } else {
                label->SetText(MyFormat(Variant(v), 2, true));
            }
            label->SetBackColor(GOptions().Colour(22));
        }
        Trace("CalculateKeyDataItems", 2);
    });
}

void EditSiteLogic::LoadCriticalDateCaptions() {
    Guarded("FEditSiteLoadCriticalDateCaptions", [&] {
        const long crop = c_.crops ? Get_Value(*c_.crops) : -1;
        // FindRID moves the crops to the chosen one before the texts are asked for. With no crop
        // chosen, or one that is not found, the captions are made from an empty text.
        const bool found = crop > 0 && Crops().FindRID(crop);
        for (int n = 1; n <= 7; ++n) {
            if (!c_.criticalLabel[n]) continue;
            const std::string text = found ? sites_.CriticalDateText(n).ToText() : std::string();
            c_.criticalLabel[n]->SetText(site_editor::CriticalDateCaption(n, found, text));
        }
    });
}

// Choosing a crop saves the site, a new one included, and loads it again, which renews the
// captions that depend on the crop.
void EditSiteLogic::CropClick() {
    if (loading_ || !c_.crops) return;
    Guarded("FEditSiteCmb_Crop.Click()", [&] {
        editBoxes_[kSiteBoxCrop].SetValue(Variant(static_cast<long>(Get_Value(*c_.crops))));
        BeginEdit();
        // Loads only after a successful save; after a refused one, loading would wipe out the edit
        // that still has to be corrected.
        if (SaveIfEdited()) LoadRecord();
    });
}

void EditSiteLogic::EditCrop() {
    Guarded("FEditSitecmd_EditCrop", [&] {
        // Saved before the crop window opens, since the record is read back into the boxes at the
        // end and would replace unsaved typing.
        if (!SaveRecord()) return;
        const long crop = c_.crops ? Get_Value(*c_.crops) : 0;
        skipNextActivate_ = true;
        if (SiteEditorHooksOf().showCrops) SiteEditorHooksOf().showCrops(crop);
        Activate();
        // The crops may have been added to or renamed meanwhile, so the list is filled again and
        // the former choice selected in it, under loading_ so that CropClick does not save.
        if (c_.crops) Crops().LoadCropNames(*c_.crops, 0);
        loading_ = true;
        editBoxes_[kSiteBoxCrop].SetValue(Variant(crop));
        if (c_.crops) {
            SetValue(*c_.crops, Variant(crop));
            c_.crops->SetToolTipText("Sites.CropNum=" + std::to_string(crop));
        }
        loading_ = false;
        LoadCriticalDateCaptions();
        LoadRecord();
    });
    loading_ = false;
}

// Index 0 moves the site's dates by its own season start; index 1 takes the crop's dates and fits
// them to the crop's season start. Both ask before they change a box, and the result is an open
// edit, not a save.
void EditSiteLogic::DoCriticalDates(int index) {
    Guarded("FEditSiteDoCriticalDates", [&] {
        // An empty date counts as 0 and falls below this limit too, so one test covers both
        // missing and implausible starts.
        const double minimum = DateSerial(1990, 1, 1);
        // EditSiteChange is called for each date written, so that the dates count as typed by the
        // user and can be saved or cancelled.
        auto setDate = [&](int box, const Variant& value) {
            editBoxes_[box].SetValue(value.IsNull() || value.IsEmpty() ? Variant::Null()
                                                                       : Variant::Date(site_editor::ValueOf(value)));
            EditSiteChange(box);
        };
        if (index == 0) {
            const double start = site_editor::ValueOf(editBoxes_[kSiteBoxSeasonStart].Value());
            if (start < minimum) {
                MyMsgBox(T(kEnterSeasonStartText));
                return;
            }
            if (!AskYesNo(T(kAllDatesAfterText) + " " + Format(start, "d mmm yyyy"))) return;
            std::array<Variant, 9> dates;
            // n = 0 is SeasonStart in box 31, 1 is Pdate, 2 to 7 are Date1 to Date6 and 8 is
            // SeasonEnd in box 39.
            for (int n = 0; n <= 8; ++n) dates[n] = editBoxes_[31 + n].Value();
            dates[0] = Variant::Date(start);
            const std::array<Variant, 9> moved = site_editor::DatesFromSeasonStart(dates);
            for (int n = 1; n <= 8; ++n) {
                // A date that did not move is not written, so its box is not marked as changed.
                if (!(moved[n] == dates[n])) setDate(31 + n, moved[n]);
            }
        } else if (index == 1) {
            const std::string text = Crops().GetFieldS(sites_.CriticalDateFieldname(0));
            const double start = text.empty() ? 0 : DateValue(Variant(text));
            if (start < minimum) {
                MyMsgBox(T(kEnterCropSeasonStartText));
                return;
            }
            if (!AskYesNo(T(kCopyCropDatesText) + " " + (c_.crops ? c_.crops->Text() : std::string()) + kCrLf +
                          T(kAdjustingDatesText) + " " + Format(start, "d mmm yyyy")))
                return;
            // The season start is written as worked out above; the eight dates after it are asked
            // from the crop with that start. A date the crop does not have empties its box.
            for (int n = 0; n <= 8; ++n)
                setDate(31 + n, n == 0 ? Variant::Date(start) : Crops().GetCriticalDate(n, start));
        }
    });
}

// --- The root-zone picture ---------------------------------------------------------

double EditSiteLogic::ProfileTop() { return site_editor::ValueOf(zoneBoxes_[7].Value()); }
double EditSiteLogic::ProfileBottom() { return site_editor::ValueOf(zoneBoxes_[8].Value()); }

std::vector<EditSiteLogic::ZoneRect> EditSiteLogic::ProfileZones() {
    std::vector<ZoneRect> zones;
    for (int k = 1; k <= 3; ++k) {
        const Variant top = zoneBoxes_[k].Value();
        // A zone without a top is left out, and the others keep their own columns.
        if (top.IsNull() || top.IsEmpty()) continue;
        // A zone without a bottom reaches the picture's lower edge.
        const Variant bottom = zoneBoxes_[k + 3].Value();
        const double b = bottom.IsNull() || bottom.IsEmpty() ? ProfileBottom() : site_editor::ValueOf(bottom);
        // On a width of 100 the three zones stand at 10 to 30, 40 to 60 and 70 to 90, with a gap
        // of 10 between them.
        zones.push_back({30.0 * (k - 1) + 10, site_editor::ValueOf(top), 30.0 * (k - 1) + 30, b});
    }
    return zones;
}

void EditSiteLogic::PlotSoilProfiles(draw::Device& dev) {
    Guarded("FEditSitePlotSoilProfiles", [&] {
        double top = ProfileTop();
        // Equal ends would give a scale without height; 0 and 0 become 0 to 200.
        double bottom = ProfileBottom();
        // An empty or flat range still shows the zones.
        if (bottom == top) bottom = top + 200;
        // The scale is set in depth units, so the zone rectangles can be drawn with their depths
        // as they are.
        dev.SetUserScale(0, static_cast<float>(top), 100, static_cast<float>(bottom));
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

}  // namespace terva
