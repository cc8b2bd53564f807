/*
 * Drives the window where gains are entered: it fills the lists and boxes, keeps the user's
 * choices in local settings, edits the rows of an irrigation file and starts, pauses and stops
 * posting runs. Bind comes first, then Load ties boxes and grid to their controls, and Activate
 * brings the contents up to date through ControlsLoad; Controls_Save writes the choices back.
 * Buttons and runs talk through postingMode_, which a click can change while a run lets events
 * through. suppressed_ keeps handlers from acting while code fills the controls. The season
 * register is shared with other windows, so looking at a site is wrapped in a SiteReturn and a run
 * finds its place again with BackToRunSite.
 */
#include "readings/gains/post_gains_window.h"

#include <charconv>
#include <system_error>

#include "base/dates/date_helpers.h"
#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/text/text_helpers.h"
#include "base/vb/application.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_number.h"
#include "formulas/evaluate.h"
#include "options/option_keys.h"
#include "options/system_options.h"
#include "readings/gains/mir5000.h"
#include "readings/gains/post_gains_seasons.h"
#include "readings/readings_keys.h"
#include "runtime/controls/choosers.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/controls/progress.h"
#include "runtime/controls/text_controls.h"
#include "runtime/files/file_lists.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/system/owner.h"
#include "runtime/system/run_hold.h"
#include "runtime/units/units.h"

namespace terva {

namespace {

// The lookup file's columns, in the order of their boxes.
constexpr const SettingKey* kColumnKeys[4] = {&keys::PostGainsColumnBlock, &keys::PostGainsColumnValve,
                                              &keys::PostGainsColumnTervaSite, &keys::PostGainsColumnFactor};
constexpr const char* kModule = "PostGains";
// Red sits in the lowest byte, then green, then blue: 255, 251 and 240 make 0xF0FBFF.
constexpr std::int32_t kListBackColour = 255 | (251 << 8) | (240 << 16);
// The mode label, the statuses of a site shown and of a list, a stop.
constexpr std::int32_t kUserEntryModeText = 33140;
constexpr std::int32_t kFromFileModeText = 33141;
constexpr std::int32_t kPostingToStatus = 33142;
constexpr std::int32_t kSitesCountStatus = 33143;
constexpr std::int32_t kPostingStoppedStatus = 38114;

void Trace(int type, std::string_view text) { ProcedureTraceL(TracePost, kModule, type, text); }

std::string Setting(const SettingKey& key) { return GetLocalSetting(key).ToText(); }
// Halves go to the even neighbour, so a stored 2.5 gives 2 and 3.5 gives 4.
int SettingInt(const SettingKey& key) { return static_cast<int>(RoundHalfEven(NumberOrZero(Setting(key)))); }
// A check box reads as ticked for a number other than 0 or "True".
bool SettingFlag(const SettingKey& key) {
    // The word is tried first because it is no number. After that "1" and "-1" both count as
    // ticked, while "0" and a word such as "Yes" do not.
    const std::string text = Setting(key);
    if (EqualNoCase(text, "True")) return true;
    return IsNumericText(text) && NumberOrZero(text) != 0;
}
void Save(const SettingKey& key, const std::string& value) { SaveLocalSetting(key, Variant(value)); }
void Save(const SettingKey& key, long value) { Save(key, std::to_string(value)); }
void SaveFlag(const SettingKey& key, bool value) { Save(key, value ? 1L : 0L); }

// The last posted date is kept as its shortest exact text: fifteen digits
// put 08:00 a hair before itself, and the line at 08:00 would be new again.
std::string ExactNumberText(double value) {
    // The shortest text of a double takes at most 24 characters, so the buffer cannot run out and
    // the error code needs no test.
    char buffer[48];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}
double ReadExactNumber(const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number counts only when the whole text was read. "45000.25" is taken as it stands, while
    // "45000,25" stops at the comma and goes to NumberOrZero instead of being cut to 45000.
    if (error == std::errc() && end == text.data() + text.size()) return value;
    return NumberOrZero(text);
}

// Takes the place of an emptied format box in Txt_DateFormat_Change. It is the pattern boxes 1 and
// 4 start with below, without the "~DT" ending, which SetFormat is not given there.
constexpr const char* kDateBoxFormat = "d mmm yyyy HH:NN";
// The formats of the value boxes; a date-time format ends in "~DT".
constexpr const char* kBoxFormats[10] = {
    "", "d mmm yyyy HH:NN~DT", "IRR", "DWU", "d mmm yyyy HH:NN~DT", "IRR", "HH:MM~DT", "", "", "d mmm yyyy HH:NN~DT"};

}  // namespace

// Idle, run and paused have fixed button sets. Other modes, such as a skip request, give no value,
// and the caller then has to keep the set it showed last.
std::optional<PostingButtons> PostingButtonsFor(int mode) {
    switch (mode) {
        case PostingIdle: return PostingButtons{true, true, false, false, true};
        case PostingRun: return PostingButtons{false, false, false, true, false};
        case PostingPaused: return PostingButtons{true, true, true, false, false};
        default: return std::nullopt;
    }
}

// Only a reference is kept, so the seasons object must outlive this one.
PostGainsLogic::PostGainsLogic(IPostGainsSeasons& seasons) : seasons_(seasons) {}

PostGainsLogic::~PostGainsLogic() = default;

// Must come before Load, which ties the boxes and the grid to the controls named here.
void PostGainsLogic::Bind(const PostGainsControls& controls) { c_ = controls; }

bool PostGainsLogic::Fail(const char* step) { return ErrorReport(std::string("FPostGains:") + step); }

void PostGainsLogic::Status(const std::string& text) {
    if (status) status(text);
}

// ----------------------------------------------------------------- loading

void PostGainsLogic::Load() {
    Guarded("FPostGains:Load", [&] {
        // Boxes count from 1, in step with kBoxFormats, whose entry 0 is blank. A box without a
        // control is passed over and stays uncreated.
        for (int i = 1; i <= 9; ++i) {
            if (!c_.txtEdit[static_cast<std::size_t>(i)]) continue;
            boxes_[static_cast<std::size_t>(i)].Create(*c_.txtEdit[static_cast<std::size_t>(i)],
                                                       Variant(std::string(kBoxFormats[i])));
        }
        for (IListControl* column : c_.cmbColumn) {
            if (!column) continue;
            column->Clear();
            column->SetBackColor(kListBackColour);
            // The item data is the column number itself, with 0 for no column: "Col7" carries 7.
            // List position and column number agree only because this entry is added first.
            column->AddItem("[none]");
            column->SetItemData(0, 0);
            for (int n = 1; n <= 50; ++n) {
                const int at = column->AddItem("Col" + std::to_string(n));
                column->SetItemData(at, n);
            }
        }
        if (c_.lstSites) c_.lstSites->SetBackColor(kListBackColour);
        if (c_.grid) {
            grid_.Create(*this, *c_.grid, 4, 0);
            grid_.SetAllowAddNew(Variant(true));
            grid_.SetAllowDelete(Variant(true));
        }
        // The window starts with no rows under a placeholder name and with nothing marked as
        // changed.
        rows_.clear();
        rowsFile_ = "Untitled.IRR";
        rowsChanged_ = false;
        loaded_ = true;
    });
}

void PostGainsLogic::Activate() {
    // Set by commands that open an editor or another window. Coming back from one of those must
    // not reload the stored settings over choices made since. The mark serves for one activation
    // and is used up here.
    if (skipActivation_) {
        skipActivation_ = false;
        return;
    }
    Guarded("FPostGains:Activate()", [&] {
        // Filling the lists below can set off their click handlers; unsuppressed, the year boxes
        // would ask whether to change the posting season.
        suppressed_ = true;
        seasons_.RefreshSites();
        const long current = seasons_.CurrentSeason();
        postSeason_ = seasons_.PostSeason();
        // The season the other windows show is the one posted to: the stored
        // posting season made current here moved the register under them
        // and took a season made current meanwhile out of the window's
        // sight. A stored season the register does not hold (the first
        // start's default is the year) would reject every record too.
        if (current > 0 || !seasons_.FindSeason(postSeason_)) {
            // With season 7 current and 3 stored, the test stops at its first half and 7 is taken.
            // With none current, a stored season that is found was made current by the test itself
            // and stays the posting season.
            seasons_.FindSeason(current);
            postSeason_ = current;
        }
        if (c_.cmbYear) seasons_.LoadSeasonNames(*c_.cmbYear, true);
        for (IListControl* box : c_.cmbPostYear)
            if (box) seasons_.LoadSeasonNames(*box, false);
        for (IListControl* box : {c_.cmbYear, c_.cmbPostYear[0], c_.cmbPostYear[1]})
            if (box) SetValue(*box, Variant(postSeason_));
        // The site lists below are read from the current season, so the register is put on the
        // posting season before they are filled.
        seasons_.FindSeason(postSeason_);
        if (c_.cmbSites) seasons_.LoadSiteNames(*c_.cmbSites);
        if (c_.lstSites) seasons_.LoadSiteNames(*c_.lstSites);
        if (c_.cmbDelimiter) frm_SystemOptions::LoadDelimiters(*c_.cmbDelimiter);
        ShowUnitsCaptions();
        // Comes after postSeason_ is settled, because it puts that season in the year box, and
        // before the lines below, which use the units, the default time and the filter choices it
        // reads.
        ControlsLoad();
        boxes_[2].SetSubType(static_cast<std::int16_t>(choices_.units));
        // The amount boxes read what is typed in the chosen units from the start.
        ReadGainTypeAndUnits();
        // A season of another year starts its gains where the season stands.
        const double when = seasons_.GainStartDay(Today()) + NumberOrZero(boxes_[6].Value());
        // A date is a day number with the time as its fraction: day 45000 with a default time of
        // 06:00 gives 45000.25. The box for filling rows and the box for posting by hand start at
        // the same moment.
        boxes_[1].SetValue(Variant(when));
        boxes_[4].SetValue(Variant(when));
        if (c_.grid) seasons_.LoadGridCombo(*c_.grid, 0);
        // Opened for a single site, the window goes to choice 2, the current site, whatever the
        // settings held, and the option buttons are shown anew to match.
        if (justOneSite_ && choices_.whichSite != 2) {
            choices_.whichSite = 2;
            if (showChoices) showChoices();
        }
        // The current site's figure at the date, as its posting will take it;
        // the global DWU stays only where the site offers none.
        ShowOfferedDwu(boxes_[4].ValueD());
        LoadFilterCombos();
        // The list names the sites of the set chosen, once its farm, group
        // or crop box holds its choice again.
        if (choices_.whichSite != 0) RefreshSitesListBox();
        if (c_.cmbLoadGroup) {
            seasons_.LoadGroupNames(*c_.cmbLoadGroup);
            c_.cmbLoadGroup->SetListIndex(-1);
        }
        postingMode_ = PostingIdle;
        suppressed_ = false;
        SetPostingControls();
    });
    // Cleared once more outside the guarded block, in case a failure ended the block before its
    // own reset; otherwise the handlers would stay quiet.
    suppressed_ = false;
}

void PostGainsLogic::ShowUnitsCaptions() {
    if (!unitsCaption) return;
    unitsCaption(0, GetLanguageText(38032) + " (" + UnitLabel(11) + ")");
    unitsCaption(1, GetLanguageText(38033) + " (" + UnitLabel(13) + ")");
    unitsCaption(3, GetLanguageText(39103) + " (" + UnitLabel(13) + ")");
}

void PostGainsLogic::UnitsChanged() {
    // The units window keeps this window's date format too: the box shows
    // what it stored, so a close does not write the old one back over it.
    if (c_.txtDateFormat) c_.txtDateFormat->SetText(Setting(keys::PostGainsDateFormat));
    ShowUnitsCaptions();
    // Setting a box to its own value makes it write its text again. The value is held in standard
    // units, so the figure shown changes with the units while the amount behind it stays.
    for (std::size_t box : {2u, 3u, 5u}) boxes_[box].SetValue(boxes_[box].Value());
}

void PostGainsLogic::ControlsLoad() {
    // The former state is put back at the end, not simply false: Activate calls this with the
    // handlers already quiet and still has lists to fill afterwards.
    const bool was = suppressed_;
    suppressed_ = true;
    Guarded("FPostGains:ControlsLoad", [&] {
        PostGainsChoices& k = choices_;
        k.whichSite = SettingInt(keys::PostGainsWhichSite);
        k.type = SettingInt(keys::PostGainsType);
        k.gainType = SettingInt(keys::PostGainsGainType);
        k.units = SettingInt(keys::PostGainsUnits);
        k.pause = SettingFlag(keys::PostGainsPause);
        k.confirmSave = SettingFlag(keys::PostGainsConfirmSave);
        k.estimate = SettingFlag(keys::PostGainsEstimate);
        boxes_[2].SetValue(Variant(NumberOrZero(Setting(keys::PostGainsDefaultAmount))));
        // The DWU comes from the program-wide figure, not from this window's settings;
        // Txt_Edit_LostFocus writes a typed one back there. Activate may then replace it with the
        // site's own.
        boxes_[3].SetValue(Variant(VQ().GDWU()));
        if (c_.txtDateFormat) c_.txtDateFormat->SetText(Setting(keys::PostGainsDateFormat));
        // Stored as the text of the box and turned back into a time here, which Activate adds to
        // the start day.
        boxes_[6].SetValue(Variant(ParseTimeValue(Variant(Setting(keys::PostGainsDefaultTime)))));
        boxes_[7].SetValue(Variant(Setting(keys::PostGainsHowMany)));
        boxes_[8].SetValue(Variant(Setting(keys::PostGainsHowManyIncrement)));
        k.fileFormat = SettingInt(keys::PostGainsFileFormat);
        if (c_.txtSkip) c_.txtSkip->SetText(Setting(keys::PostGainsSkip));
        if (c_.cmbDelimiter) c_.cmbDelimiter->SetText(Setting(keys::PostGainsDelimiter));
        k.accumulate = SettingInt(keys::PostGainsAccumulate);
        k.changeID = SettingFlag(keys::PostGainsChangeID);
        if (c_.cmbFile[0]) {
            // The list is filled first and the stored name set after it, so the name shown is the
            // stored one whatever the fill leaves in the box. The other file boxes below follow
            // the same order.
            LoadComboWithFilesSorted(*c_.cmbFile[0], "*.lkp", FolderOf(0), 0);
            c_.cmbFile[0]->SetText(Setting(keys::PostGainsLookupFile));
        }
        for (int i = 0; i < 4; ++i) {
            if (c_.cmbColumn[static_cast<std::size_t>(i)])
                SetValue(*c_.cmbColumn[static_cast<std::size_t>(i)], Variant(SettingInt(*kColumnKeys[i])));
        }
        k.divide = SettingFlag(keys::PostGainsDivide);
        k.both = SettingFlag(keys::PostGainsDouble);
        k.fieldNames = SettingFlag(keys::PostGainsLookupFieldNames);
        k.logFailures = SettingFlag(keys::PostGainsLogLookupFailures);
        if (c_.cmbYear) SetValue(*c_.cmbYear, Variant(postSeason_));
        // The farm and group boxes are filled after the settings: their
        // stored choices are taken up then.
        filterIDs_[0] = SettingInt(keys::PostGainsFarm);
        filterIDs_[1] = SettingInt(keys::PostGainsGroup);
        // The controller's folder sits under the program folder.
        if (c_.cmbFolder[0]) Combo_LoadSetting(*c_.cmbFolder[0], keys::PostGainsMIR5Directory, 10);
        if (c_.cmbFile[3]) c_.cmbFile[3]->SetText(Setting(keys::PostGainsMIR5OutputFile));
        if (c_.cmbLastFile) c_.cmbLastFile->SetText(Setting(keys::PostGainsMIR5LastFile));
        k.closeAfterPosting = SettingFlag(keys::PostGainsCloseAfterPosting);
        const double last = ReadExactNumber(Setting(keys::PostGainsLastPostedDate));
        // Zero means that no date is held. Shown as a date it would read as a day in 1899, so the
        // box is left empty instead.
        boxes_[9].SetValue(last == 0 ? Variant::Null() : Variant(last));
        k.postAfterDate = SettingFlag(keys::PostGainsPostAfterDate);
        // The folder box is loaded before the two file lists below, because FolderOf(1) reads the
        // folder from it.
        if (c_.cmbFolder[1]) Combo_LoadSetting(*c_.cmbFolder[1], keys::PostGainsFolder, Variant(App().Path()), 10);
        if (c_.cmbFile[1]) {
            LoadComboWithFilesSorted(*c_.cmbFile[1], "*.irr", FolderOf(1), 0);
            c_.cmbFile[1]->SetText(Setting(keys::PostGainsInputFile));
        }
        if (c_.cmbFile[2]) {
            LoadComboWithFilesSorted(*c_.cmbFile[2], "reject*.irr", FolderOf(1), 0);
            c_.cmbFile[2]->SetText(Setting(keys::PostGainsRejectFile));
        }
        if (showChoices) showChoices();
    });
    suppressed_ = was;
}

void PostGainsLogic::Controls_Save() {
    Guarded("FPostGains:Controls_Save()", [&] {
        // Lives until the block ends, so the writes that follow fall within one batch.
        SettingsWriteBatch batch;
        const PostGainsChoices& k = choices_;
        Save(keys::PostGainsWhichSite, k.whichSite);
        Save(keys::PostGainsType, k.type);
        Save(keys::PostGainsGainType, k.gainType);
        Save(keys::PostGainsUnits, k.units);
        SaveFlag(keys::PostGainsPause, k.pause);
        SaveFlag(keys::PostGainsConfirmSave, k.confirmSave);
        SaveFlag(keys::PostGainsEstimate, k.estimate);
        // The value is stored, not the text shown. ControlsLoad hands it back with SetValue, so
        // the amount does not depend on the units in which it was displayed.
        Save(keys::PostGainsDefaultAmount, TextOrEmpty(Variant(boxes_[2].ValueD())));
        if (c_.txtDateFormat) Save(keys::PostGainsDateFormat, c_.txtDateFormat->Text());
        Save(keys::PostGainsDefaultTime, boxes_[6].Text());
        Save(keys::PostGainsHowMany, boxes_[7].Text());
        Save(keys::PostGainsHowManyIncrement, boxes_[8].Text());
        Save(keys::PostGainsFileFormat, k.fileFormat);
        if (c_.txtSkip) Save(keys::PostGainsSkip, c_.txtSkip->Text());
        if (c_.cmbDelimiter) Save(keys::PostGainsDelimiter, c_.cmbDelimiter->Text());
        Save(keys::PostGainsAccumulate, k.accumulate);
        SaveFlag(keys::PostGainsChangeID, k.changeID);
        if (c_.cmbFile[0]) Save(keys::PostGainsLookupFile, c_.cmbFile[0]->Text());
        for (int i = 0; i < 4; ++i) {
            if (c_.cmbColumn[static_cast<std::size_t>(i)])
                Save(*kColumnKeys[i], static_cast<long>(Get_Value(*c_.cmbColumn[static_cast<std::size_t>(i)])));
        }
        SaveFlag(keys::PostGainsDivide, k.divide);
        SaveFlag(keys::PostGainsDouble, k.both);
        SaveFlag(keys::PostGainsLookupFieldNames, k.fieldNames);
        SaveFlag(keys::PostGainsLogLookupFailures, k.logFailures);
        if (c_.cmbFarms) Save(keys::PostGainsFarm, static_cast<long>(Get_Value(*c_.cmbFarms)));
        if (c_.cmbGroups) Save(keys::PostGainsGroup, static_cast<long>(Get_Value(*c_.cmbGroups)));
        if (c_.cmbFolder[0]) Combo_SaveSetting(*c_.cmbFolder[0], keys::PostGainsMIR5Directory, 10);
        if (c_.cmbFile[3]) Save(keys::PostGainsMIR5OutputFile, c_.cmbFile[3]->Text());
        if (c_.cmbLastFile) Save(keys::PostGainsMIR5LastFile, c_.cmbLastFile->Text());
        SaveFlag(keys::PostGainsCloseAfterPosting, k.closeAfterPosting);
        // Written with ExactNumberText and read with ReadExactNumber; the pair gives back the same
        // double, which a comparison with the last posted date relies on.
        Save(keys::PostGainsLastPostedDate, ExactNumberText(boxes_[9].ValueD()));
        SaveFlag(keys::PostGainsPostAfterDate, k.postAfterDate);
        if (c_.cmbFolder[1]) Combo_SaveSetting(*c_.cmbFolder[1], keys::PostGainsFolder, 10);
        if (c_.cmbFile[1]) Save(keys::PostGainsInputFile, c_.cmbFile[1]->Text());
        if (c_.cmbFile[2]) Save(keys::PostGainsRejectFile, c_.cmbFile[2]->Text());
    });
}

void PostGainsLogic::RefreshSitesListBox() {
    Guarded("FPostGains:RefreshSitesListBox", [&] {
        // Showing a set of sites is no move: the other windows stay on
        // their site.
        const std::unique_ptr<SiteReturn> back = seasons_.KeepCurrentSite();
        long id = 0;
        // Choices 3, 4 and 5 take their number from the group, farm or crop box. The others need
        // none and pass 0, as does a choice whose box is not there.
        IListControl* filter = choices_.whichSite == 3   ? c_.cmbGroups
                               : choices_.whichSite == 4 ? c_.cmbFarms
                               : choices_.whichSite == 5 ? c_.cmbCrops
                                                         : nullptr;
        if (filter) id = Get_Value(*filter);
        // Choice 2 means the current site, so the site in the box is made current before the list
        // is built. The keeper taken above puts the register back when this block ends.
        if (choices_.whichSite == 2) FindBoxSite();
        if (!c_.lstSites) return;
        const bool was = suppressed_;
        // Replacing the items must not be taken for the user's own ticks, which
        // Lst_Sites_ItemCheck would write to the sites.
        suppressed_ = true;
        seasons_.LoadChoiceSites(choices_.whichSite, id, *c_.lstSites);
        suppressed_ = was;
        Status(std::to_string(c_.lstSites->ListCount()) + " " + GetLanguageText(kSitesCountStatus));
    });
}

long PostGainsLogic::BoxSite() const {
    // Answers 0 when nothing is chosen, which FindBoxSite takes as no site.
    if (!c_.cmbSites || c_.cmbSites->ListIndex() < 0) return 0;
    return c_.cmbSites->ItemData(c_.cmbSites->ListIndex());
}

void PostGainsLogic::FindBoxSite() {
    const long site = BoxSite();
    // A site that is already current is not looked up again, and with nothing chosen the register
    // stays where it is.
    if (site > 0 && site != seasons_.CurrentSite()) seasons_.FindSite(site);
}

void PostGainsLogic::LoadFilterCombos() {
    // The three boxes are filled by one call, so all of them must be there.
    if (!c_.cmbFarms || !c_.cmbGroups || !c_.cmbCrops) return;
    const bool was = suppressed_;
    suppressed_ = true;
    // A refill chooses again what was chosen, or the stored choice.
    IListControl* boxes[3] = {c_.cmbFarms, c_.cmbGroups, c_.cmbCrops};
    // Starts from the stored numbers, and a box that has a selection overrides its own: with farm
    // 4 stored and farm 9 chosen on screen, 9 is looked for after the refill. The order farm,
    // group, crop must match the boxes array.
    long chosen[3] = {filterIDs_[0], filterIDs_[1], filterIDs_[2]};
    for (int i = 0; i < 3; ++i) {
        if (boxes[i]->ListIndex() >= 0) chosen[i] = boxes[i]->ItemData(boxes[i]->ListIndex());
    }
    seasons_.LoadFarmsGroupsCrops(*c_.cmbFarms, *c_.cmbGroups, *c_.cmbCrops);
    for (int i = 0; i < 3; ++i) {
        for (int item = 0; item < boxes[i]->ListCount(); ++item) {
            // Matched by number and not by position, since a refill can put the same farm on
            // another line. When the number is gone from the list, this loop chooses nothing.
            if (boxes[i]->ItemData(item) == chosen[i]) {
                boxes[i]->SetListIndex(item);
                break;
            }
        }
    }
    suppressed_ = was;
}

void PostGainsLogic::ReadGainTypeAndUnits() {
    // What was typed is read in the units it was typed in before the boxes
    // change theirs (Post by the Enter key leaves no box first).
    for (std::size_t box : {2u, 5u}) {
        // Only a box with unread typing is read here. Changing the unit first would turn a figure
        // typed as a depth into the same figure in another unit.
        if (boxes_[box].Dirty()) boxes_[box].LostFocus();
    }
    gainType_ = choices_.gainType;
    // Rain, type 0, is read as a depth whatever unit is chosen. With units 2, rain gives 0 and
    // irrigation gives 2; choices_.units itself is untouched, so going back to irrigation brings
    // the chosen unit back.
    irrigationDisplay_ = gainType_ == 0 ? 0 : choices_.units;
    boxes_[2].SetSubType(static_cast<std::int16_t>(irrigationDisplay_));
    boxes_[5].SetSubType(static_cast<std::int16_t>(irrigationDisplay_));
}

void PostGainsLogic::SetPostingControls() {
    // A skip request leaves the buttons as they stood.
    const std::optional<PostingButtons> buttons = PostingButtonsFor(postingMode_);
    // buttons_ remembers the last set, so a mode without a set of its own shows the earlier one
    // again.
    if (buttons) buttons_ = *buttons;
    const PostingButtons& last = buttons_;
    const bool userEntry = choices_.type == 0;
    if (c_.lblPostMode) c_.lblPostMode->SetText(GetLanguageText(userEntry ? kUserEntryModeText : kFromFileModeText));
    // The last argument is false in one case only: posting from a file with no run under way.
    if (postingControls) postingControls(last, userEntry, userEntry || postingMode_ != PostingIdle);
}

// ----------------------------------------------------------------- shared with the runs

void PostGainsLogic::ShowOfferedDwu(double date) {
    if (const std::optional<double> dwu = seasons_.OfferedDwu(date)) boxes_[3].SetValue(Variant(*dwu));
}

void PostGainsLogic::LoadSiteInfo() {
    ShowOfferedDwu(boxes_[4].ValueD());
    // Marked as typed in first, so that leaving the box reads its text again for the site now
    // current, although nobody has changed it.
    boxes_[5].SetDirty(true);
    boxes_[5].LostFocus();
}

void PostGainsLogic::BackToRunSite(long season, long site) {
    // Does nothing when no site was noted or when season and site both still match. Both are
    // compared because the season can change under an unchanged site number. The search below is
    // made without a message, since the user did not ask for it.
    if (site <= 0 || (seasons_.CurrentSeason() == season && seasons_.CurrentSite() == site)) return;
    Trace(TraceDetail2, "BackToRunSite():season=" + std::to_string(season) + ":site=" + std::to_string(site));
    seasons_.FindYS(season, site, false);
}

// Holds the run here until a click, handled inside the event pump, changes postingMode_: Post
// makes it run, Cancel or closing the window makes it idle, Skip makes it a skip request. The
// caller goes on by the mode it finds afterwards.
void PostGainsLogic::PauseForCommand() {
    // A window opened over this one during the wait (the update options'
    // tree) may choose another site: the run posts to the one it named.
    const long season = seasons_.CurrentSeason();
    const long site = seasons_.CurrentSite();
    postingMode_ = PostingPaused;
    SetPostingControls();
    // Without an event loop nothing could change the mode: stop instead.
    if (!eventPump) postingMode_ = PostingIdle;
    {
        // The run's hourglass is not for the wait on the user's press.
        CMousePointer waiting;
        // If the mode is idle already, for want of an event loop, the pointer is left alone and
        // the loop below is not entered.
        if (postingMode_ == PostingPaused) waiting.MousePointer(vbDefault);
        while (postingMode_ == PostingPaused) (waitEvents ? waitEvents : eventPump)();
    }
    // Done before the run goes on, since its next post goes to whichever site is current.
    BackToRunSite(season, site);
    SetPostingControls();
}

void PostGainsLogic::ShowCurrentSite() {
    const std::string name = seasons_.RFullName();
    const long site = seasons_.CurrentSite();
    if (c_.lblSite) c_.lblSite->SetText(name);
    if (c_.lstSites) {
        // When the site is not in the list, the selection stays as it was; the label and the
        // status still name the site.
        for (int i = 0; i < c_.lstSites->ListCount(); ++i) {
            if (c_.lstSites->ItemData(i) == site) {
                const bool was = suppressed_;
                // The line is selected by code, so the handlers must not treat it as a choice by
                // the user.
                suppressed_ = true;
                c_.lstSites->SetListIndex(i);
                suppressed_ = was;
                break;
            }
        }
    }
    Status(GetLanguageText(kPostingToStatus) + " " + name);
    Trace(TraceDetail2, "ShowCurrentSite():Seasons.Sites.RID=" + std::to_string(site));
    if (!eventPump) return;
    // Noted before events are let through. They let the label paint and clicks on Pause reach the
    // run, but a handler may also move the register, and the next line of the run would then post
    // elsewhere.
    const long season = seasons_.CurrentSeason();
    eventPump();
    BackToRunSite(season, site);
}

void PostGainsLogic::ClearCurrentSite() {
    if (c_.lblSite) c_.lblSite->SetText("");
    if (eventPump) eventPump();
}

// ----------------------------------------------------------------- commands

void PostGainsLogic::Cmd_Doit_Click(int index) {
    Trace(TraceStart, "Cmd_Doit_Click():index=" + std::to_string(index));
    Guarded("FPostGains:Command:" + std::to_string(index), [&] {
        // A click can arrive from inside a run's own event pump. The cases for stop, continue,
        // skip and pause therefore just set postingMode_ and return, leaving the run to act on it
        // when it next looks.
        switch (index) {
            case 0:
                // With no run the button closes the window, provided the question about changed
                // rows lets it; with a paused run it ends the run and leaves the window open. In
                // other modes it changes nothing.
                if (postingMode_ == PostingIdle) {
                    Controls_Save();
                    if (CheckSaveIrrigationFile() && hide) hide();
                } else if (postingMode_ == PostingPaused) {
                    postingMode_ = PostingIdle;
                }
                Trace(TraceDetail1, "cancel:fi_mode=" + std::to_string(postingMode_));
                break;
            case 1: {
                // The button that starts a run also continues a paused one. This comes before the
                // test for idle, and no second run is started inside the first.
                if (postingMode_ == PostingPaused) {
                    postingMode_ = PostingRun;
                    Trace(TraceDetail1, "<cancel>, so fi_mode=" + std::to_string(postingMode_));
                    break;
                }
                if (postingMode_ != PostingIdle) break;
                // Its pauses let events through: no other window's run starts in them.
                const RunHold hold(this, "Post", {});
                // When the hold is refused, nothing is posted. Once granted, it lasts to the end
                // of this case, past the closing of the window.
                if (!hold) break;
                Trace(TraceDetail1, "<post>");
                postedCount_ = 0;
                if (choices_.type == 1) {
                    Trace(TraceDetail1, "call PostGainsFromFile()");
                    PostGainsFromFile();
                } else {
                    Trace(TraceDetail1, "call PostGainsManual()");
                    PostGainsManual();
                }
                if (choices_.closeAfterPosting) {
                    Trace(TraceDetail1, "CloseAfterPosting, so Me.Hide");
                    if (hide) hide();
                }
                break;
            }
            case 2:
                postingMode_ = PostingSkip;
                Trace(TraceDetail1, "skip:fi_mode=" + std::to_string(postingMode_));
                break;
            case 3:
                postingMode_ = PostingPaused;
                Trace(TraceDetail1, "pause:fi_mode=" + std::to_string(postingMode_));
                break;
            case 4:
                if (showHelp) showHelp();
                break;
            case 6: {
                Trace(TraceDetail1, "MIR5000");
                if (!c_.cmbLastFile || !c_.cmbFolder[0] || !c_.cmbFile[3]) break;
                // Remembered because filling the list can change the text of the box; the name is
                // put back right after.
                const std::string remembered = c_.cmbLastFile->Text();
                const std::string billing = FolderOf(3);
                Mir5000().LoadNames(*c_.cmbLastFile, billing);
                c_.cmbLastFile->SetText(remembered);
                std::string last = remembered;
                std::string output = c_.cmbFile[3]->Text();
                // Works on local copies of both names, so a conversion that fails or is given up
                // leaves the boxes as they were.
                if (!Mir5000().DoMir5000(billing, FolderOf(1), last, output)) break;
                c_.cmbLastFile->SetText(last);
                c_.cmbFile[3]->SetText(output);
                if (MyMsgBox(GetLanguageText(39110) + ":" + output, vbYesNo | vbQuestion) == vbYes) {
                    if (c_.cmbFile[1]) c_.cmbFile[1]->SetText(output);
                    // The layout is set with the handlers quiet, because Opt_FileFormat_Click
                    // would otherwise apply the layout's presets over the user's other file
                    // choices.
                    const bool was = suppressed_;
                    suppressed_ = true;
                    choices_.fileFormat = LayoutMotorola;
                    if (showChoices) showChoices();
                    suppressed_ = was;
                }
                break;
            }
            case 7:
                skipActivation_ = true;
                if (c_.cmbLastFile) ShellEdit(FullPath(c_.cmbLastFile->Text(), FolderOf(3)));
                break;
            case 8:
                skipActivation_ = true;
                Trace(TraceDetail1, "call frm_International.Show");
                if (showUnits) {
                    showUnits();
                    // Called after showUnits comes back, so the captions and boxes are redrawn
                    // with the units in force by then.
                    UnitsChanged();
                }
                break;
            default: break;
        }
    });
    // Stands outside the guarded block, so the buttons follow the mode whichever case ran.
    SetPostingControls();
    Trace(TraceExit, "/Cmd_Doit_Click()");
}

void PostGainsLogic::Cmd_File_Click(int index) {
    Trace(TraceStart, "cmd_file_Click():index=" + std::to_string(index));
    Guarded("FPostGains:File:" + std::to_string(index), [&] {
        // Saved before the command, so the choices on screen are stored even when the user gives
        // up a file dialog below.
        Controls_Save();
        switch (index) {
            case 0:
                // Changed rows are offered for saving before a new name is picked, since browsing
                // puts that name in the box. Giving up at either question keeps the present rows.
                if (!CheckSaveIrrigationFile() || !c_.fileText[1]) break;
                if (!BrowseFileIntoControl(BrowseLocate, *c_.fileText[1])) break;
                LoadIrrigationFile();
                break;
            case 1: SaveIrrigationFile(); break;
            case 2: SaveIrrigationFileAs(); break;
            case 3:
                // The fill replaces the rows: changed ones are offered for saving first.
                if (CheckSaveIrrigationFile()) LoadFromListBox();
                break;
            default: break;
        }
    });
    Trace(TraceExit, "/cmd_file_Click()");
}

// Lookup files, kind 0, lie in the shared folder and kind 3 in the controller's folder; other
// kinds use the irrigation folder. The two folder boxes are completed from the program's folder,
// so a relative folder counts from there.
std::string PostGainsLogic::FolderOf(int kind) const {
    switch (kind) {
        case 0: return SystemOptions().FullSharedPath();
        case 3: return FullPath(c_.cmbFolder[0] ? c_.cmbFolder[0]->Text() : std::string(), App().Path());
        default: return FullPath(c_.cmbFolder[1] ? c_.cmbFolder[1]->Text() : std::string(), App().Path());
    }
}

void PostGainsLogic::Cmd_Edit_Click(int kind) {
    Guarded("FPostGains:Edit:" + std::to_string(kind), [&] {
        Controls_Save();
        // A number outside the array throws here and does not reach past its end; the guard around
        // the block takes it.
        IListControl* box = c_.cmbFile.at(static_cast<std::size_t>(kind));
        if (!box) return;
        // Set after the test for the box: with no editor opened, the mark would swallow the next
        // real activation.
        skipActivation_ = true;
        ShellEdit(FullPath(box->Text(), FolderOf(kind)));
    });
}

void PostGainsLogic::Cmd_GetFile_Click(int kind) {
    Guarded("FPostGains:GetFile:" + std::to_string(kind), [&] {
        ITextControl* box = c_.fileText.at(static_cast<std::size_t>(kind));
        // Kind 3 names a file to be written, which need not exist yet, so it is asked for as a new
        // one; the others must be located.
        if (box) BrowseFileIntoControl(kind == 3 ? BrowseNew : BrowseLocate, *box);
    });
}

void PostGainsLogic::Cmd_GetFolder_Click(int index) {
    Guarded("FPostGains:GetFolder:" + std::to_string(index), [&] {
        IListControl* box = c_.cmbFolder.at(static_cast<std::size_t>(index));
        if (!box) return;
        std::string folder = box->Text();
        // A dialog given up leaves the folder and the file list as they were.
        if (!ChooseFolder(0, folder, index == 0 ? "MIR5 billing" : "Irrigation files")) return;
        Combo_LetText(*box, folder);
        if (index == 1 && c_.cmbFile[1]) {
            // The name in the box is kept over the refill, even when the new folder has no such
            // file.
            const std::string text = c_.cmbFile[1]->Text();
            LoadComboWithFilesSorted(*c_.cmbFile[1], "*.irr", FolderOf(1), 0);
            c_.cmbFile[1]->SetText(text);
        }
    });
}

void PostGainsLogic::Cmd_SetValues_Click(int index) {
    Guarded("FPostGains:Cmd_SetValues(" + std::to_string(index) + ")", [&] {
        // Cases 0 to 2 write one field into all rows, and case 3 replaces the rows. The cases that
        // return skip the lines after the switch, so a refusal neither marks the rows as changed
        // nor redraws the grid.
        switch (index) {
            case 0: {
                const std::int32_t season = c_.cmbYear ? Get_Value(*c_.cmbYear) : 0;
                for (IrrigationRecord& r : rows_) r.season = season;
                break;
            }
            case 1:
                // Rows hold their dates as text, so they get what the box shows, in the format
                // chosen at the time.
                for (IrrigationRecord& r : rows_) r.dateTime = boxes_[1].Text();
                break;
            case 2: {
                const std::string amount = RowsAmount();
                for (IrrigationRecord& r : rows_) r.amount = amount;
                break;
            }
            case 3:
                if (!CheckSaveIrrigationFile()) return;
                LoadFromGroup();
                choices_.fileFormat = LayoutSeasonSite;
                if (showChoices) showChoices();
                break;
            default: return;
        }
        rowsChanged_ = true;
        RowsToGrid();
    });
}

std::string PostGainsLogic::RowsAmount() {
    CFTextBox& box = boxes_[2];
    const std::string shown = box.Text();
    // Hours and minutes stay as they read.
    if (shown.empty() || box.SubType() == 2) return shown;
    // A file holds the figure alone with a point, not rounded to the box's
    // places: its unit label read back as no amount, and a decimal comma
    // split the line at the delimiter.
    std::int16_t code = box.FormatCode();
    std::int16_t units = box.SubType();
    const double figure = StandardToUser(code, box.ValueD(), units);
    char buffer[64];
    // Copied into a string of its own because the buffer ends with this call.
    return std::string(PlainNumberText(figure, buffer));
}

void PostGainsLogic::Cmd_Now_Click() { boxes_[4].SetValue(Variant(Now())); }

void PostGainsLogic::Cmd_Update_Click() {
    Guarded("FPostGains:call frm_Update()", [&] {
        skipActivation_ = true;
        if (showUpdateOptions) {
            showUpdateOptions(1);
        } else {
            // Raised inside the guarded block, so a window that was never connected comes up as an
            // error instead of a button that does nothing.
            Raise(vberr::InvalidCall, "The window frm_Update is not available");
        }
    });
}

void PostGainsLogic::Opt_Which_Click(int index) {
    // The choice is taken even while suppressed, so it agrees with the button shown; just the list
    // is left for whoever is filling the controls.
    choices_.whichSite = index;
    if (!suppressed_) RefreshSitesListBox();
}

void PostGainsLogic::Opt_Type_Click(int index) {
    choices_.type = index;
    // Entry by hand shows tab 0 and posting from a file shows tab 2.
    if (showTab) showTab(index == 0 ? 0 : 2);
    SetPostingControls();
}

void PostGainsLogic::Opt_GainType_Click(int index) {
    choices_.gainType = index;
    // Reads choices_, so the new type must be stored first. Going to rain turns both amount boxes
    // to depth at once, and going back to irrigation returns them to the chosen unit.
    ReadGainTypeAndUnits();
}

void PostGainsLogic::Opt_Units_Click(int index) {
    choices_.units = index;
    ReadGainTypeAndUnits();
}

void PostGainsLogic::Opt_FileFormat_Click(int index) {
    choices_.fileFormat = index;
    if (!suppressed_) ApplyPresets(index);
}

void PostGainsLogic::ApplyPresets(int layout) {
    // Runs when the user picks a layout and replaces the related options together. ControlsLoad
    // does not come here, so options changed after picking a layout survive being stored and
    // loaded.
    const LayoutPresets p = FileFormatPresets(layout);
    choices_.changeID = p.changeID;
    choices_.both = p.both;
    choices_.divide = p.divide;
    choices_.fieldNames = p.fieldNames;
    if (c_.txtSkip) c_.txtSkip->SetText(p.skip);
    // A layout without a unit of its own leaves the user's unit alone, and the amount boxes are
    // then not read again below.
    if (p.units) choices_.units = *p.units;
    const bool was = suppressed_;
    suppressed_ = true;
    if (showChoices) showChoices();
    suppressed_ = was;
    if (p.units) ReadGainTypeAndUnits();
}

void PostGainsLogic::Cmb_Filter_Click(int which) {
    if (suppressed_) return;
    // The number goes straight into whichSite, so a caller passes 3 for groups, 4 for farms and 5
    // for crops, as RefreshSitesListBox reads them. Picking a farm thereby also switches the
    // choice to farms.
    choices_.whichSite = which;
    const bool was = suppressed_;
    suppressed_ = true;
    if (showChoices) showChoices();
    suppressed_ = was;
    RefreshSitesListBox();
}

void PostGainsLogic::Cmb_Sites_Click() {
    if (suppressed_ || !c_.cmbSites) return;
    // The box chooses where the posting goes; the other windows stay on
    // their site until a run takes it.
    {
        const std::unique_ptr<SiteReturn> back = seasons_.KeepCurrentSite();
        // The register moves to the site just long enough to show its name. A site that is not
        // found ends the handler with the choice of sites unchanged.
        if (!seasons_.FindSite(Get_Value(*c_.cmbSites))) return;
        ShowCurrentSite();
    }
    if (choices_.whichSite != 2) {
        choices_.whichSite = 2;
        const bool was = suppressed_;
        suppressed_ = true;
        if (showChoices) showChoices();
        suppressed_ = was;
    }
    // With "Current" on already the list still showed the site before:
    // it always shows where the posting goes.
    RefreshSitesListBox();
}

void PostGainsLogic::Cmb_PostYear_Click(int index) {
    IListControl* box = c_.cmbPostYear.at(static_cast<std::size_t>(index));
    if (suppressed_ || !box) return;
    const long current = seasons_.CurrentSeason();
    // Used as a test that the season exists, but it also moves the register, which is why the
    // season noted above is found again before the question.
    if (!seasons_.FindSeason(Get_Value(*box))) return;
    // The user is asked first, the register still on the season posted to:
    // a Yes takes every window to the season chosen, a No leaves them and
    // the lists where they were, not on the season the box went back from.
    seasons_.FindSeason(current);
    if (c_.cmbSites) {
        // The handler returns early when already suppressed, so false is the former state and can
        // be put back as it is.
        suppressed_ = true;
        seasons_.ChangePostYear(*box, postSeason_, *c_.cmbSites);
        suppressed_ = false;
    }
    // Refilled after either answer. The selections on screen are looked for again by number, and
    // the site list follows them, so this has to come before the list is refreshed.
    LoadFilterCombos();
    RefreshSitesListBox();
}

void PostGainsLogic::Cmb_Year_Click() {
    if (suppressed_ || !c_.cmbYear || !c_.cmbSites) return;
    // Quiet while the question is open, because a No sets the combo back and that change would
    // call this handler again. postSeason_ is passed by reference and can come back changed.
    suppressed_ = true;
    seasons_.ChangePostYear(*c_.cmbYear, postSeason_, *c_.cmbSites);
    suppressed_ = false;
}

void PostGainsLogic::Lst_Sites_ItemCheck(int item, bool ticked) {
    // Ticks set while the list is being filled are ignored. One made by the user goes to the site
    // at once, without waiting for the choices to be saved.
    if (suppressed_ || !c_.lstSites) return;
    Guarded("FPostGains:SitesItemCheck", [&] { seasons_.SetSiteSelected(c_.lstSites->ItemData(item), ticked); });
}

void PostGainsLogic::Txt_Edit_Change(int index) {
    // Numbers outside 1 to 9 have no box and are ignored. The mark is what ReadGainTypeAndUnits
    // looks at to find typing not yet read.
    if (index >= 1 && index <= 9) boxes_[static_cast<std::size_t>(index)].SetDirty(true);
}

void PostGainsLogic::Txt_Edit_LostFocus(int index) {
    if (index < 1 || index > 9) return;
    // Leaving the box reads its text first; the DWU passed on below would otherwise still be the
    // one from before the typing.
    boxes_[static_cast<std::size_t>(index)].LostFocus();
    if (index == 3) VQ().SetGDWU(boxes_[3].ValueD());
}

void PostGainsLogic::Txt_DateFormat_Change() {
    if (!c_.txtDateFormat) return;
    try {
        // An emptied box leaves the dates their own format, not a serial number.
        const std::string typed = c_.txtDateFormat->Text();
        const std::string format = typed.empty() ? std::string(kDateBoxFormat) : typed;
        // Each box shows its date in the format as it is typed.
        for (std::size_t box : {4u, 1u}) {
            // The format goes in before the value is set again, because it is the setting that
            // writes the text anew. The date itself does not change.
            boxes_[box].SetFormat(format, true);
            boxes_[box].SetValue(boxes_[box].Value());
        }
    } catch (...) {
        // A format being typed may not read yet.
    }
}

bool PostGainsLogic::QueryUnload() {
    // A failure answers false, which keeps the window open.
    return Guarded("FPostGains:QueryUnload", false, [&] {
        // The frame's close button during a run stops the run first; the
        // window closes once it has ended.
        if (postingMode_ != PostingIdle) {
            // The run is still on the call stack beneath this handler, so it is told to stop and
            // the close is refused this time.
            postingMode_ = PostingIdle;
            Status(GetLanguageText(kPostingStoppedStatus));
            return false;
        }
        // The choices are stored before the question about changed rows, so they are kept even
        // when the user then decides not to close.
        Controls_Save();
        return CheckSaveIrrigationFile();
    });
}

}  // namespace terva
