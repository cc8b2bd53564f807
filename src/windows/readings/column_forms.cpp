// The column dialogs' own rules: their checks, settings and commands.
#include "windows/readings/column_forms.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "base/dates/date_helpers.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/text/line_parsing.h"
#include "base/text/trim_text.h"
#include "base/text/typed_number.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_date_read.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "readings/vcr_data.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/controls/text_controls.h"
#include "runtime/files/file_lists.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/units/code_tables.h"
#include "seasons/seasons.h"
#include "windows/window_keys.h"

namespace terva {

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kDateFormat = "d mmm yyyy HH:MM";
constexpr const char* kDateBoxFormat = "d mmm yyyy HH:MM~DT";
constexpr int kStopCaption = 108;
// The words of the dialogs' refusals.
constexpr std::int32_t kEnterDateText = 47013;
constexpr std::int32_t kNoCurrentColumnText = 47014;
constexpr std::int32_t kEnterTimeGapText = 53023;
constexpr std::int32_t kEnterStartDateText = 55010;
constexpr std::int32_t kEnterColumnCountText = 55011;
constexpr std::int32_t kAtMostText = 55012;
constexpr std::int32_t kEnterIncrementText = 55013;

void Refresh(const ColumnFormView& view) {
    // Both view callbacks are optional; an unset one is skipped.
    if (view.refresh) view.refresh();
}
void Focus(const ColumnFormView& view, int box) {
    if (view.focus) view.focus(box);
}

std::string Setting(const SettingKey& key) { return GetLocalSetting(key).ToText(); }

// The store of the current site with its user's column made current; null
// when there is no such column.
CVCRData* StoreWithColumn(CSeasons& seasons) {
    CVCRData* store = CurrentSiteStore(seasons);
    return store && store->GotColumn() ? store : nullptr;
}

// "hh:mm" with the whole hours of the span.
std::string HoursMinutes(double days) {
    // Rounds to whole minutes before splitting, so 59.7 minutes become 60 and read "01:00", never
    // "00:60". 1.5 days are 2160 minutes and read "36:00"; -0.0625 days read "-01:30".
    const long minutes = std::lround(std::fabs(days) * 24 * 60);
    char text[32];
    std::snprintf(text, sizeof text, "%s%02ld:%02ld", days < 0 ? "-" : "", minutes / 60, minutes % 60);
    return text;
}

void LoadCombo(IListControl* combo, const SettingKey& key) {
    // A combo the dialog does not have is skipped. A saved text that is not a number gives 0
    // through atol.
    if (combo) SetValue(*combo, Variant(std::atol(Setting(key).c_str())));
}

}  // namespace

// ==================================================================== delete

Frm_DeleteColumnsLogic::Frm_DeleteColumnsLogic(CSeasons& seasons, Controls controls, ColumnFormView view)
    : seasons_(seasons), c_(controls), view_(std::move(view)), panel_(seasons, controls.panel, "FDeleteColumns") {
    // Runs when the panel moves the column choice from "Current" to option 1 because another kind
    // of site choice was made.
    panel_.columnChanged = [this] { ColumnOptionClick(); };
    // Another site made current from the tree has its own current column:
    // "Current" follows it; another column choice and its dates stay.
    panel_.siteChanged = [this] {
        {
            // Keeps the option and type changes below from being taken for the user's clicks. The
            // inner block ends the hold before the refresh.
            Holding hold(panel_.settingUp);
            if (Option_Value(*c_.panel.whichColumn) == 0) {
                TakeCurrentColumn();
            } else {
                // Only the flag and the label follow the new site here. The flag decides whether
                // option 0, "Current", can be chosen.
                currentFound_ = StoreWithColumn(seasons_) != nullptr;
                ShowCurrentColumn();
            }
        }
        Refresh(view_);
    };
}

// The type list and the date boxes must exist before ControlsLoad and the SetValue calls write
// into them. The events these raise are ignored through the hold.
void Frm_DeleteColumnsLogic::Load(CProgress* progress) {
    panel_.BindProgress(progress);
    ColumnTypesLoadCombo(*c_.columnTypes);
    dates_[0].Create(*c_.date0, Variant(kDateBoxFormat), true);
    dates_[1].Create(*c_.date1, Variant(kDateBoxFormat), true);
    Holding hold(panel_.settingUp);
    SetValue(*c_.columnTypes, Variant(1));
    ControlsLoad();
}

// Puts the saved choices into the controls. Both callers hold settingUp, as otherwise setting an
// option would run the click rules and could change a choice just restored.
void Frm_DeleteColumnsLogic::ControlsLoad() {
    Set_Option(*c_.panel.whichColumn, Variant(Setting(keys::DeleteColumnsWhichColumn)));
    Set_Option(*c_.whichDate, Variant(Setting(keys::DeleteColumnsWhichDate)));
    LoadCombo(c_.panel.groups, keys::DeleteColumnsGroupID);
    LoadCombo(c_.panel.farms, keys::DeleteColumnsFarmID);
    LoadCombo(c_.panel.crops, keys::DeleteColumnsCropID);
    // The default for a date never saved. A saved text that does not read as a number becomes date
    // value 0 instead.
    const Variant now(SettingNumberText(Now()));
    for (int i = 0; i < 2; ++i) {
        const Variant stored = GetLocalSetting(i == 0 ? keys::DeleteColumnsDate0 : keys::DeleteColumnsDate1, now);
        dates_[i].SetValue(Variant::Date(SettingNumber(stored.ToText()).value_or(0)));
    }
}

void Frm_DeleteColumnsLogic::ControlsSave() {
    SaveLocalSetting(keys::DeleteColumnsWhichColumn, Variant(static_cast<int>(Option_Value(*c_.panel.whichColumn))));
    SaveLocalSetting(keys::DeleteColumnsWhichDate, Variant(static_cast<int>(Option_Value(*c_.whichDate))));
    SaveLocalSetting(keys::DeleteColumnsGroupID, Variant(static_cast<long>(Get_Value(*c_.panel.groups))));
    SaveLocalSetting(keys::DeleteColumnsFarmID, Variant(static_cast<long>(Get_Value(*c_.panel.farms))));
    SaveLocalSetting(keys::DeleteColumnsCropID, Variant(static_cast<long>(Get_Value(*c_.panel.crops))));
    for (int i = 0; i < 2; ++i) {
        const Variant v = dates_[i].Value();
        // An empty date box is not saved, so the date stored earlier is kept for next time.
        if (!v.IsNull() && !v.IsEmpty()) {
            SaveLocalSetting(i == 0 ? keys::DeleteColumnsDate0 : keys::DeleteColumnsDate1,
                             Variant(SettingNumberText(v.Number())));
        }
    }
}

void Frm_DeleteColumnsLogic::Activate() {
    {
        // The panel's own Load holds the same flag inside this hold. Holding puts back the earlier
        // value, true here, so the flag stays on until this block ends.
        Holding hold(panel_.settingUp);
        // The lists are filled first, because ControlsLoad selects the saved group, farm and crop
        // in them.
        panel_.Load();
        ControlsLoad();
        if (panel_.backFromOtherForm)
            panel_.backFromOtherForm = false;
        else
            TakeCurrentColumn();
    }
    Refresh(view_);
}

// Makes the dialog describe the current site's current column: option 0, its type, and its date in
// both boxes. Without such a column it falls back to option 1 and the present time. Callers hold
// settingUp, so the option changes do not run the click handlers.
void Frm_DeleteColumnsLogic::TakeCurrentColumn() {
    if (CVCRData* store = StoreWithColumn(seasons_)) {
        currentFound_ = true;
        Set_Option(*c_.panel.whichColumn, Variant(0));
        const double date = store->CurrentDateValue();
        ShowCurrentColumn();
        SetValue(*c_.columnTypes, Variant(static_cast<int>(store->ColumnType())));
        dates_[0].SetValue(Variant::Date(date));
        dates_[1].SetValue(Variant::Date(date));
        // "Current" names one column of one site, so the site and season choices are moved to
        // "Current" with it.
        panel_.ColumnCurrentChosen();
    } else {
        currentFound_ = false;
        Set_Option(*c_.panel.whichColumn, Variant(1));
        ShowCurrentColumn();
        dates_[0].SetValue(Variant::Date(Now()));
        dates_[1].SetValue(Variant::Date(Now()));
    }
}

void Frm_DeleteColumnsLogic::ColumnOptionClick() {
    if (panel_.settingUp) return;
    // Choosing "Current" narrows the site and season choices too; the other options leave them as
    // they are.
    if (Option_Value(*c_.panel.whichColumn) == 0) panel_.ColumnCurrentChosen();
    Refresh(view_);
}

void Frm_DeleteColumnsLogic::ColumnTypeClick() {
    if (panel_.settingUp) return;
    // Picking a type means that the user wants columns of that type, so option 2 is chosen for
    // them. ColumnOptionClick is then called directly to redraw.
    Set_Option(*c_.panel.whichColumn, Variant(2));
    ColumnOptionClick();
}

void Frm_DeleteColumnsLogic::DateOptionClick() {
    if (panel_.settingUp) return;
    // A date range means nothing for the single current column, so touching the date options moves
    // the choice from 0 to 1. Options 1 and 2 stay, as both can be limited by date.
    if (Option_Value(*c_.panel.whichColumn) == 0) {
        Set_Option(*c_.panel.whichColumn, Variant(1));
        ColumnOptionClick();
    }
}

// The mask keeps the index inside the two boxes: 0 and 1 are themselves, and 2 would be 0.
void Frm_DeleteColumnsLogic::DateChanged(int box) { dates_[box & 1].SetDirty(true); }
void Frm_DeleteColumnsLogic::DateLostFocus(int box) { dates_[box & 1].LostFocus(); }

bool Frm_DeleteColumnsLogic::ReadDate(int box, double& value) {
    // Reads the text on show rather than the date object's value. When it is not a date, the user
    // is told, the box gets the focus and value is left untouched.
    const std::string text = (box == 0 ? c_.date0 : c_.date1)->Text();
    if (!IsDate(std::string_view(text))) {
        MyMsgBox(GetLanguageText(kEnterDateText), vbOKOnly);
        Focus(view_, box);
        return false;
    }
    value = DateTimeValue(Variant(text));
    return true;
}

// Gathers the whole choice and its description before the run, so any refusal happens before a
// batch is opened. While a run is on, the same button stops it.
void Frm_DeleteColumnsLogic::Command() {
    if (Processing()) {
        panel_.Stop();
        return;
    }
    DeleteChoice choice;
    choice.which = static_cast<DeleteWhich>(Option_Value(*c_.panel.whichColumn));
    choice.dates = static_cast<DeleteDates>(Option_Value(*c_.whichDate));
    choice.columnType = static_cast<std::int16_t>(Get_Value(*c_.columnTypes));
    std::string description;
    if (choice.which == DeleteWhich::Current) {
        // Looked up again at the press, because the current column may have changed or gone since
        // the dialog showed it.
        CVCRData* store = StoreWithColumn(seasons_);
        if (!store || !IsDate(std::string_view(store->CurrentDate()))) {
            MyMsgBox(GetLanguageText(kNoCurrentColumnText), vbOKOnly);
            return;
        }
        // The run is tied to this ID and not to whichever column is current later.
        choice.currentID = store->CurrentID();
        description = "Current column Date: " + store->CurrentDate() + " Type: " + store->CurrentType();
    } else {
        // Only the boxes that the date choice uses are read: the first for OnOrBefore, the second
        // for OnOrAfter, both for Between and none for All. Unreadable text in an unused box
        // therefore refuses nothing.
        const bool usesFirst = choice.dates == DeleteDates::OnOrBefore || choice.dates == DeleteDates::Between;
        const bool usesSecond = choice.dates == DeleteDates::Between || choice.dates == DeleteDates::OnOrAfter;
        if (usesFirst && !ReadDate(0, choice.first)) return;
        if (usesSecond && !ReadDate(1, choice.second)) return;
        description = choice.which == DeleteWhich::All
                          ? std::string("All columns(s)")
                          : c_.columnTypes->Text() + " column(s)" + (choice.Estimates() ? " (+ estimates)" : "");
        switch (choice.dates) {
            case DeleteDates::OnOrBefore: description += kCrLf + ("On or before " + c_.date0->Text()); break;
            case DeleteDates::Between:
                description += kCrLf + ("Between " + c_.date0->Text() + " and " + c_.date1->Text());
                break;
            case DeleteDates::OnOrAfter: description += kCrLf + ("On or after " + c_.date1->Text()); break;
            case DeleteDates::All: break;
        }
    }
    PanelCommand command;
    command.description = description;
    command.areYouSure = true;
    // choice is captured by value, so every site gets the choice as it was confirmed. A false
    // result from DeleteReadings ends the run.
    command.site = [this, choice] { return DeleteReadings(seasons_, choice); };
    // Once a run ends, the label names the column now current, not the one
    // it may have deleted.
    command.setProcessing = [this](bool on) {
        // By the time the panel reports the end of a run it has closed the batch, so the column
        // looked up here is that of the site current after the run.
        if (!on) FollowCurrentColumn();
        Refresh(view_);
    };
    panel_.Run(command);
}

void Frm_DeleteColumnsLogic::FollowCurrentColumn() {
    // With option 1 or 2 the user's type and dates are kept, and only the label is brought up to
    // date.
    if (Option_Value(*c_.panel.whichColumn) != 0) {
        ShowCurrentColumn();
        return;
    }
    // "Current" deleted its column: the type and dates are those of the
    // column now current, never the deleted one's; with none left the
    // choice stays "Current", which then deletes nothing.
    Holding hold(panel_.settingUp);
    CVCRData* store = StoreWithColumn(seasons_);
    currentFound_ = store != nullptr;
    // With no column left, both boxes show the present time and the type list keeps its last
    // choice.
    const double date = store ? store->CurrentDateValue() : Now();
    if (store) SetValue(*c_.columnTypes, Variant(static_cast<int>(store->ColumnType())));
    dates_[0].SetValue(Variant::Date(date));
    dates_[1].SetValue(Variant::Date(date));
    ShowCurrentColumn();
}

void Frm_DeleteColumnsLogic::ShowCurrentColumn() {
    // Looks the column up on each call instead of keeping it, so the label cannot name a column
    // that has gone. "-" stands for none.
    CVCRData* store = StoreWithColumn(seasons_);
    c_.currentColumn->SetText(store ? Format(Variant::Date(store->CurrentDateValue()), kDateFormat) : std::string("-"));
}

bool Frm_DeleteColumnsLogic::QueryClose() {
    // The settings are saved at each close request, including one that is refused because a run is
    // on.
    ControlsSave();
    return panel_.QueryClose();
}

std::string Frm_DeleteColumnsLogic::StartCaption() const {
    return GetLanguageText(Processing() ? kStopCaption : 47012);
}

bool Frm_DeleteColumnsLogic::ColumnOptionEnabled(int option) const {
    // Option 0 needs a current column to act on. currentFound_ is set by the last look at the
    // site, so it must be updated whenever the site or its columns change.
    return !Processing() && (option != 0 || currentFound_);
}

bool Frm_DeleteColumnsLogic::PanelOptionEnabled(int option) const {
    // Value 2 is "Current" in both the season and the site group, and it stays available. The
    // other options are closed while the column choice is "Current", which fixes both groups to
    // the current site and season.
    if (option == 2) return true;
    return !Processing() && Option_Value(*c_.panel.whichColumn) != 0;
}

// ==================================================================== insert

Frm_InsertColumnsLogic::Frm_InsertColumnsLogic(CSeasons& seasons, Controls controls, ColumnFormView view)
    : seasons_(seasons), c_(controls), view_(std::move(view)), panel_(seasons, controls.panel, "FInsertColumns") {
    // The note names the serial the new columns of the site now current take.
    panel_.siteChanged = [this] {
        ShowSerial();
        Refresh(view_);
    };
}

void Frm_InsertColumnsLogic::Load(CProgress* progress, double now) {
    ColumnTypesLoadCombo(*c_.columnTypes);
    // Only kept here; Command binds it to the batch when a run is about to start.
    progress_ = progress;
    Holding hold(panel_.settingUp);
    start_.Create(*c_.startDate, Variant(kDateBoxFormat), true);
    start_.SetValue(Variant::Date(now));
    c_.increment->SetText("1:00");
    c_.number->SetText("1");
    SetValue(*c_.columnTypes, Variant(1));
    // The latest-serial box is optional in the controls. Where there is one, it starts ticked.
    if (c_.setLatestSerial) c_.setLatestSerial(1);
}

void Frm_InsertColumnsLogic::Activate() {
    panel_.Load();
    // Nothing in this dialog depends on the mark, so it is just cleared after the lists are
    // reloaded.
    panel_.backFromOtherForm = false;
    ShowSerial();
    Refresh(view_);
}

void Frm_InsertColumnsLogic::ColumnTypeClick() {
    if (panel_.settingUp) return;
    ShowSerial();
    Refresh(view_);
}

void Frm_InsertColumnsLogic::ShowSerial() {
    // Worked out even when the dialog has no note to fill, since it depends on the column type
    // alone.
    serialEnabled_ = TakesSerial(static_cast<std::int16_t>(Get_Value(*c_.columnTypes)));
    if (!c_.serialNote) return;
    // What the current site's new columns would carry. The current site's
    // readings loaded are read as they stand: a refresh would ask to save
    // typing first. Readings of the site before, left with no readings
    // window to follow the site, are not this site's.
    CVCRData* store = CurrentSiteStore(seasons_);
    // Three cases lead to a refresh: no store, a store not loaded, and a store that holds another
    // site's readings. The store is fetched again after a refresh that succeeds; after one that
    // fails there is none.
    if (!store || !store->Loaded() || !store->HoldsParentSite())
        store = seasons_.RefreshReadings() ? CurrentSiteStore(seasons_) : nullptr;
    // No store and no serial both end as null, and the note then shows text 55009 instead of a
    // number.
    const Variant serial = store ? LatestProbeSerial(*store) : Variant::Null();
    c_.serialNote->SetText(serial.IsNull() ? GetLanguageText(55009) : GetLanguageText(55008) + " " + serial.ToText());
}

void Frm_InsertColumnsLogic::Command() {
    if (Processing()) {
        panel_.Stop();
        return;
    }
    // The boxes are checked in turn, and the first that does not hold gives a message, takes the
    // focus and ends the command. No batch has been opened by then.
    InsertChoice choice;
    const std::string startText = c_.startDate->Text();
    if (!IsDate(std::string_view(startText))) {
        MyMsgBox(GetLanguageText(kEnterStartDateText), vbOKOnly);
        Focus(view_, BoxStart);
        return;
    }
    // What the box shows is what the user chose, typed or put in.
    choice.start = DateTimeValue(Variant(startText));
    // Text that is not a number counts as 0 and is refused by the next test. That test comes
    // before the rounding, so 0.6 is refused although it would round to 1.
    const double number = TypedNumberOrZero(c_.number->Text());
    if (number < 1) {
        MyMsgBox(GetLanguageText(kEnterColumnCountText), vbOKOnly);
        Focus(view_, BoxNumber);
        return;
    }
    // Halves go to the even number: 2.5 gives 2 and 3.5 gives 4. The limit is tested while the
    // value is still a double, because converting a number too large for an int is undefined.
    const double rounded = RoundHalfEven(number);
    if (rounded > kMostColumns) {
        MyMsgBox(GetLanguageText(kEnterColumnCountText) + " (" + GetLanguageText(kAtMostText) + " " +
                     std::to_string(kMostColumns) + ")",
                 vbOKOnly);
        Focus(view_, BoxNumber);
        return;
    }
    choice.count = static_cast<int>(rounded);
    // An interval that does not read is refused, as one of 0 for several
    // columns is.
    if (!ReadTimeSpan(c_.increment->Text(), choice.interval) || (choice.interval == 0 && choice.count > 1)) {
        MyMsgBox(GetLanguageText(kEnterIncrementText), vbOKOnly);
        Focus(view_, BoxIncrement);
        return;
    }
    choice.columnType = static_cast<std::int16_t>(Get_Value(*c_.columnTypes));
    // Takes effect only when the box exists, is ticked and the column type takes a serial. A tick
    // left from another type is ignored.
    choice.latestSerial = c_.latestSerial && c_.latestSerial() != 0 && TakesSerial(choice.columnType);
    // The button's caption heads the question, without its access key.
    std::string text = GetLanguageText(55001);
    std::erase(text, '&');
    text += kCrLf + GetLanguageText(55003) + " " + c_.columnTypes->Text();
    text += kCrLf + GetLanguageText(55004) + " " + startText;
    // The count and the interval are left out of the question for a single column, where an
    // interval has nothing to separate.
    if (choice.count > 1) {
        text += kCrLf + GetLanguageText(55006) + " " + std::to_string(choice.count);
        // Shows the typed interval next to the value read from it, so the user can see how it was
        // understood: 0.0625 days appear as "(01:30)".
        text +=
            kCrLf + GetLanguageText(55005) + " " + c_.increment->Text() + " (" + HoursMinutes(choice.interval) + ")";
    }
    if (choice.latestSerial) {
        std::string serial = GetLanguageText(55007);
        std::erase(serial, '&');
        text += kCrLf + serial;
    }
    // Bound at each start instead of once in Load, so that the batch draws into this dialog's
    // display even if another was bound meanwhile.
    panel_.BindProgress(progress_);
    PanelCommand command;
    command.description = text;
    command.site = [this, choice] {
        // A site that failed asks, at the next move, whether to go on; the
        // run itself stays a run.
        if (InsertColumns(seasons_, choice) != InsertResult::Done) seasons_.BLUserCancel();
        return true;
    };
    command.setProcessing = [this](bool) { Refresh(view_); };
    panel_.Run(command);
}

std::string Frm_InsertColumnsLogic::StartCaption() const {
    return GetLanguageText(Processing() ? kStopCaption : 55001);
}

// =================================================================== average

frm_AverageLogic::frm_AverageLogic(CSeasons& seasons, Controls controls, ColumnFormView view)
    : seasons_(seasons), c_(std::move(controls)), view_(std::move(view)), panel_(seasons, c_.panel, "FAverage") {
    // Runs when the panel moves the column choice off "Current" because another kind of site was
    // chosen.
    panel_.columnChanged = [this] { ColumnOptionClick(); };
    // "Current" is the tube group of the site now current: offered only when
    // that site's chosen column is a tube column; "All" stays as chosen.
    panel_.siteChanged = [this] {
        {
            Holding hold(panel_.settingUp);
            // The option is read before the call changes it. With "Current" chosen, the choice
            // follows the new site; with "All", only the availability of "Current" is updated.
            TakeCurrentTube(Option_Value(*c_.panel.whichColumn) == 0);
        }
        Refresh(view_);
    };
}

void frm_AverageLogic::TakeCurrentTube(bool choose) {
    CVCRData* store = StoreWithColumn(seasons_);
    // False when the site has no current column, or when its type is not one of the tube types.
    currentTube_ = store && IsType20To23(store->ColumnType());
    if (!choose) return;
    // A choice of "Current" without a tube column falls back to option 1, and then the site and
    // season choices are left alone.
    Set_Option(*c_.panel.whichColumn, Variant(currentTube_ ? 0 : 1));
    if (currentTube_) panel_.ColumnCurrentChosen();
}

void frm_AverageLogic::ControlsLoad() {
    Set_Option(*c_.panel.whichColumn, Variant(Setting(keys::AverageWhichColumn)));
    // Any saved number other than 0 ticks the box, so 5 loads as 1.
    if (c_.setDeleteOriginal) c_.setDeleteOriginal(IsNonZero(Variant(Setting(keys::AverageDeleteOriginal))) ? 1 : 0);
    Set_Option(*c_.whichKeydata, Variant(Setting(keys::AverageKeydata)));
    c_.gap->SetText(Setting(keys::AverageDeltaDate));
    LoadCombo(c_.panel.farms, keys::AverageFarmID);
    LoadCombo(c_.panel.groups, keys::AverageGroupID);
    LoadCombo(c_.panel.crops, keys::AverageCropID);
}

void frm_AverageLogic::ControlsSave() {
    SaveLocalSetting(keys::AverageFarmID, Variant(static_cast<long>(Get_Value(*c_.panel.farms))));
    SaveLocalSetting(keys::AverageGroupID, Variant(static_cast<long>(Get_Value(*c_.panel.groups))));
    SaveLocalSetting(keys::AverageCropID, Variant(static_cast<long>(Get_Value(*c_.panel.crops))));
    SaveLocalSetting(keys::AverageWhichColumn, Variant(static_cast<int>(Option_Value(*c_.panel.whichColumn))));
    // Without the box, 1 is saved. This agrees with Command, which takes a missing box as deleting
    // the originals.
    SaveLocalSetting(keys::AverageDeleteOriginal, Variant(c_.deleteOriginal ? c_.deleteOriginal() : 1));
    SaveLocalSetting(keys::AverageKeydata, Variant(static_cast<int>(Option_Value(*c_.whichKeydata))));
    SaveLocalSetting(keys::AverageDeltaDate, Variant(c_.gap->Text()));
}

void frm_AverageLogic::Load() {
    Holding hold(panel_.settingUp);
    ControlsLoad();
}

void frm_AverageLogic::Activate() {
    // The order matters: the lists are filled, then the saved choices are selected in them, then
    // the column rules are applied. TakeCurrentTube comes last and replaces the saved column
    // choice, with "Current" if the current column is a tube column and with "All" if not.
    panel_.Load();
    ControlsLoad();
    ColumnOptionClick();
    TakeCurrentTube(true);
    Refresh(view_);
}

void frm_AverageLogic::ColumnOptionClick() {
    if (panel_.settingUp) return;
    if (Option_Value(*c_.panel.whichColumn) == 0) panel_.ColumnCurrentChosen();
    Refresh(view_);
}

void frm_AverageLogic::Command() {
    if (Processing()) {
        panel_.Stop();
        return;
    }
    // Saved before the checks, so the choices are remembered even when the gap is refused or the
    // user answers no.
    ControlsSave();
    AverageChoice choice;
    choice.whichColumn = Option_Value(*c_.panel.whichColumn);
    // Keydata option 0 totals the values; any other averages them.
    choice.totalKeydata = Option_Value(*c_.whichKeydata) == 0;
    choice.deleteOriginal = !c_.deleteOriginal || c_.deleteOriginal() == 1;
    // A gap that does not read would silently make every tube its own group.
    if (!ReadTimeSpan(c_.gap->Text(), choice.gap) || choice.gap < 0) {
        MyMsgBox(GetLanguageText(kEnterTimeGapText), vbOKOnly);
        Focus(view_, BoxGap);
        return;
    }
    std::string text;
    if (choice.whichColumn == 0) {
        CVCRData* store = StoreWithColumn(seasons_);
        // Checked again at the press, because the current column may have changed since "Current"
        // was offered.
        if (!store || !IsType20To23(store->ColumnType())) {
            MyMsgBox(GetLanguageText(53022), vbOKOnly);
            return;
        }
        // Ties the run to this column by its ID, whatever becomes current while it works.
        choice.currentID = store->CurrentID();
        text = "Current column Date: " + store->CurrentDate() + " Type: " + store->CurrentType();
    } else if (choice.whichColumn == 1) {
        text = "All columns(s)";
    }
    text += kCrLf + std::string("Keydata values will be ") + (choice.totalKeydata ? "totalled" : "averaged");
    text += kCrLf + std::string("Original readings will be ") + (choice.deleteOriginal ? "deleted" : "retained");
    // The gap is shown as it was read, not as it was typed: 1/48 of a day appears as "00:30".
    text += kCrLf + ("Average readings if " + HoursMinutes(choice.gap) + " apart");
    // Binds the label and the bar to the batch for this run. The panel remembers them and releases
    // them in its destructor if they are still bound.
    panel_.BindStatus(c_.status, c_.bar);
    PanelCommand command;
    command.description = text;
    // This work always lets the run go on, so the run ends when the batch has no further item,
    // when it is stopped, or when an exception is thrown. choice is copied in, so later changes in
    // the controls do not reach it.
    command.site = [this, choice] {
        AverageReadings(seasons_, choice);
        return true;
    };
    command.setProcessing = [this](bool) { Refresh(view_); };
    panel_.Run(command);
}

std::string frm_AverageLogic::StartCaption() const { return GetLanguageText(Processing() ? kStopCaption : 53004); }

}  // namespace terva
