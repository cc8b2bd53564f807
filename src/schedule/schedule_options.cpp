/*
 * Holds the schedule's display options between the dialog's controls and three stores: the shared
 * settings, the program-wide season dates and the layout store. Load fills the fields with
 * loading_ set, which makes the change handlers return at once, and afterwards each handler puts
 * its value in a field. MyRefresh passes a change on through the refreshSchedule callback with a
 * mode saying how much to redo. Shared choices are stored as they are made, whereas the layout's
 * options wait in the fields until SaveLayoutOptions. So SaveLayoutOptions must run before
 * LoadLayoutOptions replaces those fields with another layout's.
 */
#include "schedule/schedule_options.h"

#include <array>
#include <cmath>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/text/typed_number.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "forecast/forecast_window.h"
#include "layouts/screens.h"
#include "readings/update_settings.h"
#include "runtime/controls/text_controls.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/units/units.h"
#include "schedule/schedule_keys.h"

namespace terva {

namespace {

constexpr const char* kTag = "FScheduleOptions";
constexpr const char* kDateFormat = "d mmm yyyy~DT";
constexpr double kRainMaximum = 30;
// The status line's words.
constexpr std::int32_t kOptionsLoadedStatus = 12180;
constexpr std::int32_t kOptionsSavedStatus = 12181;
constexpr std::int32_t kOptionsPlottingStatus = 12182;
constexpr std::int32_t kOptionsListingStatus = 12183;
// What the pump-limit box shows before anything is typed (user units); it
// is its value.
constexpr double kPumpLimit = 100;

// A whole-number option; one that is not a number gives its default.
int SharedInt(const SettingKey& key) {
    const std::string text = GetSharedSetting(key);
    const double value = NumberOrZero(text);
    // The number is cut, not rounded: a stored "2.9" gives 2. The default goes through std::stoi,
    // which throws on text that does not start with a number, so a key read here needs a
    // whole-number default.
    return IsNumericText(text) ? static_cast<int>(value) : std::stoi(std::string(key.defaultValue));
}

bool IsFromIndex(int i) { return i >= 0 && i <= 4; }
bool IsToIndex(int i) { return i >= 0 && i <= 2; }
// The sort values have a gap: 3 and 4 are refused, both from a stored layout and from the user.
bool IsSortIndex(int i) { return i == 0 || i == 1 || i == 2 || i == 5; }

}  // namespace

// The names start as the keys' defaults, so LayoutName has an answer before Load has run. The view
// is held by reference and must outlive this object.
ScheduleOptionsLogic::ScheduleOptionsLogic(IScheduleOptionsView& view)
    : view_(view),
      layoutNames_{std::string(keys::ScheduleScreenLayoutName.defaultValue),
                   std::string(keys::SchedulePrinterLayoutName.defaultValue)} {}

// Each pair is the caption and its item data, here the length in minutes. The item data, not the
// position, is what the layout stores, so reordering the list is harmless but changing a number
// orphans the layouts that hold it.
const std::vector<std::pair<std::string, int>>& ScheduleOptionsLogic::TimePrecisions() {
    static const std::vector<std::pair<std::string, int>> items = {
        {"minute", 1}, {"15 minutes", 15}, {"30 minutes", 30}, {"hour", 60}, {"3 hours", 180}, {"6 hours", 360}};
    return items;
}

const std::vector<std::pair<std::string, int>>& ScheduleOptionsLogic::AmountPrecisions() {
    static const std::vector<std::pair<std::string, int>> items = {{"mm", 1}, {"5 mm", 5}, {"10 mm", 10}};
    return items;
}

// Kept as text because the choice itself is held as text; DripFactor turns it into a number at
// each call.
const std::vector<std::string>& ScheduleOptionsLogic::DripFactors() {
    static const std::vector<std::string> items = {"1.5", "1.4", "1.3", "1.2", "1.1", "1.0", "0.9", "0.8", "0.7"};
    return items;
}

// Clears loading_ first, so that a failure part way through loading cannot leave the handlers
// ignoring the user.
bool ScheduleOptionsLogic::ErrorReport(std::string_view procedure) {
    loading_ = false;
    return terva::ErrorReport(std::string(kTag) + ":" + std::string(procedure));
}

void ScheduleOptionsLogic::Load() {
    ProcedureTraceL(TraceUpdate, kTag, TraceStart, "Load()");
    loading_ = true;
    try {
        // The boxes must be created on their controls before any SetValue below, including those
        // in LoadLayoutOptions.
        for (int k = 0; k < 4; ++k) dates_[static_cast<std::size_t>(k)].Create(view_.DateBox(k), Variant(kDateFormat));
        values_[0].Create(view_.ValueBox(0), Variant("PUMPRATE"), false);
        values_[1].Create(view_.ValueBox(1), Variant("AMT"), false);
        // The pump limit is given in user units and converted before it is set, while the rain
        // maximum is set as it stands.
        values_[0].SetValue(Variant(UserToStandard(FormatCodePumpRate, kPumpLimit)));
        values_[1].SetValue(Variant(kRainMaximum));
        layoutNames_[0] = GetSharedSetting(keys::ScheduleScreenLayoutName);
        layoutNames_[1] = GetSharedSetting(keys::SchedulePrinterLayoutName);
        const int from = SharedInt(keys::ScheduleFromDate);
        // A stored index outside the range is dropped and the field keeps what it had, which on a
        // first load is 2 for From and 0 for To.
        if (IsFromIndex(from)) fromDate_ = from;
        const int to = SharedInt(keys::ScheduleToDate);
        if (IsToIndex(to)) toDate_ = to;
        // Remembered as the dates the boxes took, so that FollowSeasonDates can later tell a
        // change made elsewhere from no change.
        seasonSeen_ = {UpdateSettings().SeasonStartDate(), UpdateSettings().SeasonEndDate()};
        dates_[0].SetValue(Variant(seasonSeen_[0]));
        dates_[1].SetValue(Variant(seasonSeen_[1]));
        confirm_ = SharedInt(keys::ScheduleConfirm) != 0;
        // Must be settled, like the layout names above, before LoadLayoutOptions, which looks up
        // the name at this index. A value other than 1 means the screen's layout.
        selectedLayout_ = SharedInt(keys::ScheduleSelectedLayout) == 1 ? 1 : 0;
        LoadLayoutOptions();
        dateEdited_ = {};
        view_.ShowOptions();
        view_.SetStatus(GetLanguageText(kOptionsLoadedStatus));
        view_.EnableSave(false);
    } catch (...) {
        ErrorReport("Load");
    }
    loading_ = false;
    ProcedureTraceL(TraceUpdate, kTag, TraceExit, "/Load()");
}

// Looks the name up among the records, numbered from 1 and compared without regard to case, before
// asking for it as the current layout. A name that is not there gives false without
// FindCurrentLayout being called.
bool ScheduleOptionsLogic::FindEditedLayout() {
    const std::string& name = layoutNames_[static_cast<std::size_t>(selectedLayout_)];
    CScreens& screens = Screens();
    if (!screens.LoadAllScreens()) return false;
    for (int i = 1; i <= screens.LayoutCount(); ++i) {
        if (EqualNoCase(screens.LayoutRecord(i).LayoutName, name)) return screens.FindCurrentLayout(name);
    }
    return false;
}

void ScheduleOptionsLogic::LoadLayoutOptions() {
    // Cleared first and set again only on the last line. If the layout is missing or reading it
    // throws, the name stays empty and SaveLayoutOptions writes nothing, so half-read options
    // cannot land in a layout.
    optionsLayout_.clear();
    if (!FindEditedLayout()) return;
    CScreens& s = Screens();
    const int sort = s.LayoutOption(2);
    // An option outside its known values leaves the field as it was, which may be the choice of
    // the layout edited before.
    if (IsSortIndex(sort)) sitesSort_ = sort;
    alternateColours_ = s.LayoutOption(0) != 0;
    grid_ = s.LayoutOption(3) != 0;
    dates_[2].SetValue(Variant(s.LayoutDate(0)));
    dates_[3].SetValue(Variant(s.LayoutDate(1)));
    for (int k = 0; k < kShowItems; ++k) {
        show_[static_cast<std::size_t>(k)] = s.Show(k) != 0;
        // Only the line kinds 0 to 12 have labels. The test on k comes first, so ShowLabel is not
        // asked for 13 to 17.
        showLabel_[static_cast<std::size_t>(k)] = k <= 12 && s.ShowLabel(k) != 0;
    }
    if (s.LayoutOption(4) == 0 || s.LayoutOption(4) == 1) rainScale_ = s.LayoutOption(4);
    if (s.LayoutOption(5) == 0 || s.LayoutOption(5) == 1) amountScale_ = s.LayoutOption(5);
    for (int k = 0; k < 2; ++k)
        padding_[static_cast<std::size_t>(k)] = Format(static_cast<double>(s.LayoutSize(10 + k)), "");
    // Accepts only numbers the list offers. A stored time precision of 15 comes back as 15, while
    // 20 gives -1, none chosen.
    auto item = [](const std::vector<std::pair<std::string, int>>& items, int data) {
        for (const auto& i : items) {
            if (i.second == data) return data;
        }
        return -1;
    };
    amountPrecision_ = item(AmountPrecisions(), s.LayoutOption(7));
    timePrecision_ = item(TimePrecisions(), s.LayoutOption(8));
    if (s.LayoutOption(6) == 0 || s.LayoutOption(6) == 1) blockStyle_ = s.LayoutOption(6);
    if (s.LayoutOption(9) >= 0 && s.LayoutOption(9) <= 2) pumpingRate_ = s.LayoutOption(9);
    for (int k = 1; k <= 7; ++k) sizes_[static_cast<std::size_t>(k)] = s.LayoutSize(k);
    optionsLayout_ = s.LayoutName();
}

void ScheduleOptionsLogic::SaveLayoutOptions() {
    if (optionsLayout_.empty()) return;
    CScreens& s = Screens();
    // Makes the layout the options came from current again, since the calls below name no layout.
    // It goes by optionsLayout_ and not by the selected name, which may already have changed.
    if (!s.FindCurrentLayout(optionsLayout_)) return;
    // Only what changed is written, so an untouched layout is not marked
    // as changed.
    auto option = [&](int i, int value) {
        if (s.LayoutOption(i) == value) return;
        s.SetLayoutOption(i, static_cast<std::int16_t>(value));
        s.MarkLayoutChanged();
    };
    option(2, sitesSort_);
    option(0, alternateColours_ ? 1 : 0);
    option(3, grid_ ? 1 : 0);
    option(4, rainScale_);
    option(5, amountScale_);
    option(6, blockStyle_);
    // With -1, none chosen, the stored number is left alone: a layout holding 20 minutes still
    // holds 20 after a save.
    if (amountPrecision_ > 0) option(7, amountPrecision_);
    if (timePrecision_ > 0) option(8, timePrecision_);
    option(9, pumpingRate_);
    for (int k = 0; k < kShowItems; ++k) {
        const std::int16_t show = show_[static_cast<std::size_t>(k)] ? 1 : 0;
        if (s.Show(k) != show) s.SetShow(k, show);
        if (k <= 12) {
            const std::int16_t label = showLabel_[static_cast<std::size_t>(k)] ? 1 : 0;
            if (s.ShowLabel(k) != label) s.SetShowLabel(k, label);
        }
    }
    for (int k = 2; k <= 3; ++k) {
        const double date = dates_[static_cast<std::size_t>(k)].ValueD();
        // Boxes 2 and 3 belong to layout dates 0 and 1. A date is written only if it was typed
        // here, is above 0 and differs from the stored one, so an emptied box does not wipe the
        // layout's date.
        if (dateEdited_[static_cast<std::size_t>(k)] && date > 0 && s.LayoutDate(k - 2) != date)
            s.SetLayoutDate(k - 2, date);
    }
    for (int k = 1; k <= 7; ++k) {
        const float size = sizes_[static_cast<std::size_t>(k)];
        if (s.LayoutSize(k) != size) s.SetLayoutSize(k, size);
    }
}

void ScheduleOptionsLogic::SaveShared() {
    SaveSharedSetting(keys::ScheduleScreenLayoutName, Variant(layoutNames_[0]));
    SaveSharedSetting(keys::SchedulePrinterLayoutName, Variant(layoutNames_[1]));
    SaveSharedSetting(keys::ScheduleSelectedLayout, Variant(selectedLayout_));
    SaveSharedSetting(keys::ScheduleFromDate, Variant(FromDate()));
    SaveSharedSetting(keys::ScheduleToDate, Variant(ToDate()));
    SaveSharedSetting(keys::ScheduleConfirm, Variant(confirm_ ? "1" : "0"));
}

void ScheduleOptionsLogic::ControlsSave() {
    try {
        SaveShared();
        // The season dates are the whole program's: only dates the user typed
        // here are written, never the defaults the schedule put in the boxes.
        if (dateEdited_[0]) UpdateSettings().SetSeasonStartDate(dates_[0].ValueD());
        if (dateEdited_[1]) {
            UpdateSettings().SetSeasonEndDate(dates_[1].ValueD());
            UpdateSettings().SaveUpdateSettings();
        }
        // Without this, a later save would write the same dates again over any set elsewhere in
        // the meantime, and FollowSeasonDates would go on holding back such changes from the
        // boxes.
        dateEdited_[0] = dateEdited_[1] = false;
        SaveLayoutOptions();
        view_.SetStatus(GetLanguageText(kOptionsSavedStatus));
        view_.EnableSave(false);
    } catch (...) {
        ErrorReport("ControlsSave");
    }
}

void ScheduleOptionsLogic::Close() {
    ControlsSave();
    view_.HideDialog();
}

// Both ways out save first. Otherwise the dialog is only hidden and false keeps it loaded, so its
// fields go on serving the schedule.
bool ScheduleOptionsLogic::QueryUnload(bool programClosing) {
    TraceEvent("ScheduleOptions", std::string("QueryUnload():START:UnloadMode=") + (programClosing ? "1" : "0"));
    ControlsSave();
    if (programClosing) return true;
    view_.HideDialog();
    return false;
}

// Mode 0 shows the plotting words and the other modes the listing words. The callback may be
// unset, and calling an empty std::function would throw, hence the test before it.
void ScheduleOptionsLogic::MyRefresh(int mode) {
    if (loading_) return;
    try {
        view_.EnableSave(true);
        view_.SetStatus(GetLanguageText(mode == 0 ? kOptionsPlottingStatus : kOptionsListingStatus));
        if (refreshSchedule) refreshSchedule(mode);
        view_.SetStatus("");
    } catch (...) {
        ErrorReport("MyRefresh:" + std::to_string(mode));
    }
}

void ScheduleOptionsLogic::FollowSeasonDates() {
    // The update options and the forecast window set these dates too while
    // the dialog stays loaded; the schedule drew from the dates it had
    // read at its loading until the program was started again.
    const double season[2] = {UpdateSettings().SeasonStartDate(), UpdateSettings().SeasonEndDate()};
    for (std::size_t k = 0; k < 2; ++k) {
        if (season[k] == seasonSeen_[k]) continue;
        // Noted even when the box keeps its typed date, so each outside change is considered once
        // only.
        seasonSeen_[k] = season[k];
        if (!dateEdited_[k] && season[k] > 0) dates_[k].SetValue(Variant(season[k]));
    }
}

// Only the season dates, 0 and 1, are followed; 2 and 3 come from the layout. Text that is neither
// a date nor a number reads as 0, and a kind outside 0 to 3 throws std::out_of_range.
double ScheduleOptionsLogic::GetDate(int kind) {
    if (kind == 0 || kind == 1) FollowSeasonDates();
    const Variant v = dates_.at(static_cast<std::size_t>(kind)).Value();
    if (v.IsDate()) return v.Number();
    return IsNumeric(v) ? NumberOrZero(v) : 0;
}

// Does not set dateEdited_: a date put here by the schedule is not the user's and so is not
// written to the season or the layout.
void ScheduleOptionsLogic::SetDate(int kind, double value) {
    dates_.at(static_cast<std::size_t>(kind)).SetValue(Variant::Date(value));
}

double ScheduleOptionsLogic::GetValue(int kind) {
    const Variant v = values_.at(static_cast<std::size_t>(kind)).Value();
    return IsNumeric(v) ? NumberOrZero(v) : 0;
}

void ScheduleOptionsLogic::SetValue(int kind, double value) {
    values_.at(static_cast<std::size_t>(kind)).SetValue(Variant(value));
}

// A value of 0 or less means no date and empties the label.
void ScheduleOptionsLogic::SetLabelDate(int kind, double value) {
    labelDates_.at(static_cast<std::size_t>(kind)) =
        value > 0 ? Format(Variant::Date(value), "dd mmm yyyy") : std::string();
    view_.ShowOptions();
}

// The list's factors are written with a point and a typed one may take a
// decimal comma: either reads whatever the user's language, where a locale
// reading took "1.5" for no number and a typed "0,9" for 0.
double ScheduleOptionsLogic::DripFactor() const {
    const double factor = TypedNumberOrZero(dripFactor_);
    return factor > 0 ? factor : 1;
}

void ScheduleOptionsLogic::ChooseLayoutName(int which, const std::string& name) {
    if (loading_ || which < 0 || which > 1) return;
    // The fields still hold the old layout's options here. They are saved before LoadLayoutOptions
    // overwrites them, and the new name must be in place before that call, which looks it up.
    // Naming the layout that is not being edited touches no options.
    if (which == selectedLayout_) SaveLayoutOptions();
    layoutNames_[static_cast<std::size_t>(which)] = name;
    SaveShared();
    if (which == selectedLayout_) LoadLayoutOptions();
    view_.ShowOptions();
    MyRefresh(2);
}

// Changes which layout the dialog edits, not which one the screen or printer uses, so the schedule
// is not redrawn. Options are saved for the old layout before the switch and read for the new one
// after it.
void ScheduleOptionsLogic::ChooseSelectedLayout(int which) {
    if (loading_ || which == selectedLayout_ || which < 0 || which > 1) return;
    SaveLayoutOptions();
    selectedLayout_ = which;
    SaveShared();
    LoadLayoutOptions();
    view_.ShowOptions();
}

void ScheduleOptionsLogic::ChooseFromDate(int index) {
    if (loading_ || !IsFromIndex(index)) return;
    fromDate_ = index;
    SaveShared();
    MyRefresh(0);
}

void ScheduleOptionsLogic::ChooseToDate(int index) {
    if (loading_ || !IsToIndex(index)) return;
    toDate_ = index;
    SaveShared();
    MyRefresh(0);
}

// Uses mode 1 because a new order means listing the sites again. The sort is the layout's own
// option, so it is not saved with the shared settings here.
void ScheduleOptionsLogic::ChooseSitesSort(int index) {
    if (loading_ || !IsSortIndex(index)) return;
    sitesSort_ = index;
    MyRefresh(1);
}

// The setters differ only in name, field and mode. The value is stored without a range check, so
// the caller must pass an index of the group or, for the precisions, an item data.
#define TERVA_OPTION_SETTER(Name, member, mode)  \
    void ScheduleOptionsLogic::Name(int index) { \
        if (loading_) return;                    \
        member = index;                          \
        MyRefresh(mode);                         \
    }
TERVA_OPTION_SETTER(ChooseAmountScale, amountScale_, 0)
TERVA_OPTION_SETTER(ChooseRainScale, rainScale_, 0)
TERVA_OPTION_SETTER(ChooseIrrigationBlockStyle, blockStyle_, 0)
TERVA_OPTION_SETTER(ChooseIrrigationDisplayUnits, displayUnits_, 0)
TERVA_OPTION_SETTER(ChoosePumpingRate, pumpingRate_, 0)
TERVA_OPTION_SETTER(ChoosePumpUnits, pumpUnits_, 0)
TERVA_OPTION_SETTER(ChooseTimePrecision, timePrecision_, 0)
TERVA_OPTION_SETTER(ChooseAmountPrecision, amountPrecision_, 0)
#undef TERVA_OPTION_SETTER

void ScheduleOptionsLogic::ChooseDripFactor(const std::string& text) {
    if (loading_) return;
    dripFactor_ = text;
    MyRefresh(0);
}

void ScheduleOptionsLogic::SetConfirm(bool on) {
    if (loading_) return;
    confirm_ = on;
    SaveShared();
}

void ScheduleOptionsLogic::SetAlternateColours(bool on) {
    if (loading_) return;
    alternateColours_ = on;
    MyRefresh(0);
}

void ScheduleOptionsLogic::SetGrid(bool on) {
    if (loading_) return;
    grid_ = on;
    MyRefresh(0);
}

void ScheduleOptionsLogic::SetShow(int k, bool on) {
    if (loading_ || k < 0 || k >= kShowItems) return;
    show_[static_cast<std::size_t>(k)] = on;
    MyRefresh(0);
}

void ScheduleOptionsLogic::SetShowLabel(int k, bool on) {
    if (loading_ || k < 0 || k > 12) return;
    showLabel_[static_cast<std::size_t>(k)] = on;
    MyRefresh(0);
}

// Each band starts at the rounded bottom of the one before, so fractions do not add up. From 3,
// five records of 1.4 end at 4, 5, 6, 7 and 8, where unrounded heights would reach 10.
std::vector<LayoutPreviewBand> ScheduleOptionsLogic::LayoutPreviewBands() const {
    std::vector<LayoutPreviewBand> bands;
    double top = 0;
    for (const int k : {2, 4, 1, 1, 1, 1, 1, 6}) {
        LayoutPreviewBand band;
        band.top = top;
        band.bottom = RoundHalfEven(top + static_cast<double>(LayoutSize(k)));
        // Read before the band is added, so it is true for the first band alone.
        band.pageHeader = bands.empty();
        bands.push_back(band);
        top = band.bottom;
    }
    return bands;
}

// Takes only 1 to 7, the sizes that are loaded and saved; 0 is a place holder. It offers Save but
// does not redraw the schedule.
void ScheduleOptionsLogic::SetLayoutSize(int k, float cm) {
    if (loading_ || k < 1 || k > 7) return;
    sizes_[static_cast<std::size_t>(k)] = cm;
    view_.EnableSave(true);
}

// Runs while the user types, so it only marks the box. The redraw waits for DateLostFocus, and
// dateEdited_ is what later lets the save write this date.
void ScheduleOptionsLogic::DateChanged(int kind) {
    if (loading_) return;
    dates_.at(static_cast<std::size_t>(kind)).SetDirty(true);
    dateEdited_.at(static_cast<std::size_t>(kind)) = true;
}

void ScheduleOptionsLogic::DateLostFocus(int kind) {
    if (loading_) return;
    dates_.at(static_cast<std::size_t>(kind)).LostFocus();
    MyRefresh(0);
}

void ScheduleOptionsLogic::ValueChanged(int kind) {
    if (loading_) return;
    values_.at(static_cast<std::size_t>(kind)).SetDirty(true);
}

void ScheduleOptionsLogic::ValueLostFocus(int kind) {
    if (loading_) return;
    values_.at(static_cast<std::size_t>(kind)).LostFocus();
    MyRefresh(0);
}

void ScheduleOptionsLogic::Refresh() {
    MyRefresh(1);
    // Must follow MyRefresh, which turns Save on.
    view_.EnableSave(false);
}

void ScheduleOptionsLogic::EditLayout(int which) {
    try {
        // Saved before the editor opens and read back after it, as the editor may change the same
        // layout. Without the save, LoadLayoutOptions would replace unsaved ticks with stored
        // values.
        SaveLayoutOptions();
        EditLayoutNamed(which, [this](const std::string& name) {
            if (editLayout) editLayout(name);
        });
        LoadLayoutOptions();
        view_.ShowOptions();
        MyRefresh(2);
    } catch (...) {
        ErrorReport("EditSPTFile");
    }
}

void ScheduleOptionsLogic::EditLayoutNamed(int which, const std::function<void(const std::string&)>& edit) {
    // A layout is known by its key in the store, whatever the editor makes
    // of its name or its file; a deleted one has no name any more.
    CScreens& screens = Screens();
    std::array<std::uint32_t, 2> held{};
    // The keys are taken before the edit, while the old names still find them.
    for (std::size_t k = 0; k < held.size(); ++k) held[k] = screens.LayoutKey(layoutNames_[k]);
    edit(layoutNames_.at(static_cast<std::size_t>(which)));
    if (!screens.LoadAllScreens()) return;
    bool renamed = false;
    for (std::size_t k = 0; k < held.size(); ++k) {
        const std::string now = screens.LayoutNameOfKey(held[k]);
        // An empty name means the layout is gone, and the old name is kept. If screen and printer
        // share a layout, both places hold its key and both take the new name.
        if (now.empty() || now == layoutNames_[k]) continue;
        // The options on show must follow the rename too, or SaveLayoutOptions would look for the
        // old name and drop them.
        if (EqualNoCase(optionsLayout_, layoutNames_[k])) optionsLayout_ = now;
        layoutNames_[k] = now;
        renamed = true;
    }
    layoutNames.clear();
    for (int i = 1; i <= screens.LayoutCount(); ++i) layoutNames.push_back(screens.LayoutRecord(i).LayoutName);
    if (renamed) SaveShared();
    view_.ShowOptions();
}

void ScheduleOptionsLogic::EditRain() {
    try {
        ForecastWindow().ShowModal();
        MyRefresh(1);
    } catch (...) {
        ErrorReport("EditRain");
    }
    loading_ = false;
}

void ScheduleOptionsLogic::SetDisplayUnits(int units, const std::array<bool, 4>& enabled) {
    displayUnits_ = units;
    unitEnabled_ = enabled;
    view_.ShowOptions();
}

}  // namespace terva
