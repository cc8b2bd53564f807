/*
 * Fills the forecast window's boxes from the forecast store, writes them back as the user edits,
 * and shows file and download status. A list selection sets the loaded location and scenario
 * numbers, the load methods fill the boxes, and most edits end in SaveRecord, which writes the
 * boxes to the records those numbers name. fi_Loading marks that the code itself is changing
 * controls, and handlers that test it return at once. The load methods leave it off, so code that
 * goes on changing controls must raise it again. The store's location in use is shared state too,
 * and must be set before calls that name only a scenario.
 */
#include "forecast/window/forecast_window_logic.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/text/typed_number.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "draw/styles/style_lists.h"
#include "forecast/forecast_keys.h"
#include "forecast/window/forecast_window_downloads.h"
#include "formulas/evaluate.h"
#include "options/system_options.h"
#include "runtime/controls/list_routines.h"
#include "runtime/files/file_lists.h"
#include "runtime/files/file_ops.h"
#include "runtime/language/language.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

// A label as the downloads write their status texts into it.
class TextCaption : public ICaptionedControl {
public:
    // Holds only a reference: the view's control must outlive the adapter. Load makes one for each
    // of the four status labels and Unload takes them out of the downloads before destroying them.
    explicit TextCaption(ITextControl& text) : text_(text) {}
    ControlType Type() const override { return ControlType::Label; }
    std::string Name() const override { return text_.Name(); }
    std::string Tag() const override { return text_.Tag(); }
    std::string Caption() const override { return text_.Text(); }
    void SetCaption(std::string_view text) override { text_.SetText(text); }
    // A tooltip can be written through to the control but is not read back; callers always get an
    // empty text here.
    std::string ToolTipText() const override { return {}; }
    void SetToolTipText(std::string_view text) override { text_.SetToolTipText(text); }
    void SetBackColor(std::int32_t colour) override { text_.SetBackColor(colour); }

private:
    ITextControl& text_;
};

// The scenario options that have a check box. Loading and saving both walk this list, so a box
// added here is handled both ways. Options 3, 4 and 6 are not in it because the units choice and
// the two aggregate combos hold them.
constexpr int kScenarioOptionBoxes[] = {1, 2, 7, 9};
// The save's status and the refusal of a location ID.
constexpr std::int32_t kSavedStatus = 36212;
constexpr std::int32_t kWholeIDText = 36213;

// The store reads a figure up to its first comma: "-37,5" typed for a
// decimal point would move the site half a degree, "1,5" a factor to 1.
std::string TypedFigure(const std::string& text) {
    // Text without a comma is stored exactly as typed, so an ordinary edit does not reformat the
    // figure.
    if (text.find(',') == std::string::npos) return text;
    // StrText puts a space in front of a number that is not negative; it is cut off so that 1.5 is
    // stored as "1.5" and not as " 1.5".
    std::string figure = StrText(LeadingTypedNumberOrZero(text));
    if (!figure.empty() && figure.front() == ' ') figure.erase(0, 1);
    return figure;
}

// An ID as typed, when it is a whole number. Sites and growers name their
// location by its ID, associated scenarios theirs: "4,5" read as 4 or 45,
// or "4.5" rounded, would link it to another ID, perhaps another's.
std::optional<std::int32_t> TypedWholeID(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // std::from_chars does not accept a leading plus sign, so "+12" is cut to "12" before it is
    // read.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int32_t id = 0;
    // from_chars stops at the first character that is no digit and reports a number too large for
    // 32 bits as an error. For "4,5" it reads 4 and stops at the comma, so end is not the end of
    // the text and the result is empty. An empty box gives an empty result as well.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return id;
}

// A record's boxes are all written back whenever one is used: the file is
// to be saved only when that changed what it would hold.
class CleanUnlessChanged {
public:
    // The text of the configuration is kept only when the store is clean on entry. If it was
    // already dirty, earlier edits still wait to be saved, and the destructor must not mark them
    // as saved.
    explicit CleanUnlessChanged(CForecast& store)
        : store_(store), wasDirty_(store.IsDirty()), before_(wasDirty_ ? std::string() : store.ConfigurationText()) {}
    ~CleanUnlessChanged() {
        // Saving the boxes marks the store dirty whatever they hold. Comparing the whole text
        // afterwards takes the mark off again when the outcome is the same, for example after
        // leaving a box without typing.
        if (!wasDirty_ && store_.ConfigurationText() == before_) store_.SetClean();
    }
    CleanUnlessChanged(const CleanUnlessChanged&) = delete;
    CleanUnlessChanged& operator=(const CleanUnlessChanged&) = delete;

private:
    CForecast& store_;
    // Declared before before_ on purpose: members are initialised in this order, and the
    // constructor reads wasDirty_ to decide what before_ holds.
    bool wasDirty_;
    std::string before_;
};

}  // namespace

// The function-local static is made on first use, so a layer may register its downloads from its
// own start-up code whatever the order. The reference lets it assign the hook directly.
std::function<IForecastWindowDownloads*()>& ForecastWindowDownloads() {
    static std::function<IForecastWindowDownloads*()> hook;
    return hook;
}

Frm_ForecastLogic::Frm_ForecastLogic(IForecastView& view, CForecast* forecast, IForecastWindowDownloads* downloads)
    : view_(view), forecast_(forecast), downloads_(downloads) {
    // Downloads handed in are kept for the life of the window. Without them the registered hook is
    // asked anew at each use, so downloads registered later are found too.
    ownDownloads_ = downloads != nullptr;
}

// The program's store is reached at each use: it may be released and made
// again while the hidden window stays loaded.
CForecast& Frm_ForecastLogic::Store() const { return forecast_ != nullptr ? *forecast_ : Forecast(); }

// Detaches the window from the store and the downloads, which can both outlive it and hold
// pointers to it.
Frm_ForecastLogic::~Frm_ForecastLogic() { Unload(); }

IForecastWindowDownloads* Frm_ForecastLogic::Downloads() const {
    if (ownDownloads_) return downloads_;
    // Either the hook or its answer may be empty, so callers must test the result. They also fetch
    // it again in each method and do not keep it between calls.
    return ForecastWindowDownloads() ? ForecastWindowDownloads()() : nullptr;
}

bool Frm_ForecastLogic::IsDownloading() const {
    IForecastWindowDownloads* d = Downloads();
    return d != nullptr && d->Downloading();
}

void Frm_ForecastLogic::Trace(std::string_view as_Text, int ai_Level) const {
    // Tracing is on from Load until QueryUnload lets the window close.
    if (fi_TraceOn != 0) ProcedureTraceL(TraceForecast, "FForecast", ai_Level, as_Text);
}

// Gives the row from 0, or -1 for no selection. Callers add 1 to get the store's number, so 0
// stands for none. SelectedData gives the value stored with the row instead, mostly an ID, and the
// two must not be mixed.
int Frm_ForecastLogic::Selected(std::string_view as_List) { return view_.List(as_List).ListIndex(); }

std::int32_t Frm_ForecastLogic::SelectedData(std::string_view as_List) { return Get_Value(view_.List(as_List)); }

void Frm_ForecastLogic::SelectData(std::string_view as_List, std::int32_t al_Data) {
    SetValue2(view_.List(as_List), al_Data);
}

// --------------------------------------------------------------- status

void Frm_ForecastLogic::Status(std::string_view as_Text) {
    lastStatus_ = std::string(as_Text);
    Run("Status()", [&] { progress_.StatusMessage(as_Text, 0); });
}

void Frm_ForecastLogic::ProgessMin(std::int32_t al_Min) { progress_.Min(al_Min); }

void Frm_ForecastLogic::ProgessMax(std::int32_t al_Max) { progress_.Max(al_Max); }

void Frm_ForecastLogic::ProgessStatus(std::string_view as_Text, std::int32_t al_Value) {
    lastStatus_ = std::string(as_Text);
    progress_.Status(as_Text, al_Value);
}

// ----------------------------------------------------------------- life

void Frm_ForecastLogic::Load() {
    fi_TraceOn = 1;
    Run("Load", [&] {
        progress_.Initialise(view_.StatusPicture(), 0, 100);
        // The store learns its window here, and the downloads get the problem list, the labels and
        // the event pump below. Unload undoes each of these.
        Store().SetParent(this);
        if (IForecastWindowDownloads* d = Downloads()) {
            d->SetListBoxReference(&view_.List("Lst_Problems"));
            for (int i = 0; i < 4; ++i) {
                // The downloads keep a plain pointer to the adapter, so labels_ owns it for as
                // long as the window is attached.
                labels_[i] = std::make_unique<TextCaption>(view_.Text("Lbl_DownloadStatus", i));
                d->SetLabelReference(i, labels_[i].get());
            }
            // The pump captures this window, so it must be taken back before the window goes. It
            // is also what lets the user's Cancel click through during a run.
            d->SetPumpEvents([this] { view_.PumpEvents(); });
        }
        fi_Loading = true;
        view_.Text("Lbl_DownloadStatus", 1).SetBackColor(kColourHelp);
        view_.Text("Lbl_DownloadStatus", 2).SetBackColor(kColourWarn);
        view_.Text("Lbl_DownloadStatus", 3).SetBackColor(kColourProblem);
        LoadSettings();
        LoadColumnDropdowns();
        fi_Loading = true;
        view_.List("Cmb_Delimiter").SetText(",");
        FormatsLoadCombo(view_.List("cmb_Format"));
        LoadNamesOD(view_.List("Cmb_GraphStyleID"), "time");
        RefillTypeUseMethodLists();
        // Raised again because RefillTypeUseMethodLists loads a type record, and that leaves the
        // flag off.
        fi_Loading = true;
        const bool trace = Store().settings.ShowTrace;
        view_.SetChecked("Chk_ShowTrace", -1, trace);
        view_.SetVisible("Lbl_Amount", 2, trace);
        view_.SetVisible("Lbl_Amount", 3, trace);
        // Switches for the program's developer only.
        view_.SetVisible("Chk_ShowTrace", -1, false);
        view_.SetVisible("Chk_TestDownload", -1, false);
        // The same text fills the prediction's date and the start date for generated files; both
        // begin at today, with 7 days to show.
        const std::string today = FormatDateTime(Today(), "d mmm yyyy");
        view_.Text("Txt_Date").SetText(today);
        view_.Text("Txt_Days").SetText("7");
        view_.Text("Txt_StartDate").SetText(today);
        // Offered with the user's decimal mark, as Generate reads it.
        view_.Text("txt_GenerateET").SetText(NumberText(3.5));
        fi_Loading = false;
        SetListBoxTabStops(view_.List("Lst_Events"), {0, 20});
        SetListBoxTabStops(view_.List("Lst_Problems"), {0, 30, 50});
    });
}

// The type, use and method lists and the combos filled from them, for the
// configuration in use.
void Frm_ForecastLogic::RefillTypeUseMethodLists() {
    Store().LoadTypes(view_.List("Cmb_Type"));
    IListControl& types = view_.List("Lst_ScenarioTypes");
    Store().LoadTypes(types);
    if (types.ListCount() > 0) {
        // Choosing the first type also loads its record, which leaves fi_Loading off when it
        // returns. A caller that goes on changing controls has to raise the flag again.
        types.SetListIndex(0);
        LoadTypeRecord();
    }
    Store().LoadUsed(view_.List("Cmb_Used"));
    Store().LoadUsed(view_.List("Lst_Used"));
    Store().LoadAggregates(view_.List("Cmb_Aggregate"));
    Store().LoadAggregates(view_.List("Cmb_PeriodAggregate"));
    if (IForecastWindowDownloads* d = Downloads()) d->LoadDownloadFromDate(view_.List("Cmb_DownloadFromDate"));
    Store().LoadMethods(view_.List("Cmb_MethodID"));
    Store().LoadMethods(view_.List("Lst_Methods"));
}

void Frm_ForecastLogic::RefillLocationCombos() {
    // The second arguments, 1 and 0, must be the same as in ShowLocationChoices, which refills
    // these two combos as well.
    Store().LoadLocations(view_.List("Cmb_AssociatedLocation"), 1);
    Store().LoadLocations(view_.List("Cmb_UseLocationID"), 0);
}

void Frm_ForecastLogic::ShowLocationChoices(std::optional<std::int32_t> fromID, std::int32_t toID) {
    // The other tabs' location lists show the names and IDs as they now
    // are; an entry chosen stays chosen, under its new ID too.
    const bool was = fi_Loading;
    fi_Loading = true;
    // fromID is empty when only a name changed. When an ID changed from 12 to 15, a combo that
    // stood on 12 is set to 15 after the refill, and one on another ID keeps it.
    const std::pair<const char*, int> combos[] = {{"Cmb_AssociatedLocation", 1}, {"Cmb_UseLocationID", 0}};
    for (const auto& [name, option] : combos) {
        IListControl& combo = view_.List(name);
        // The chosen value is read before the refill, which builds the rows anew. A combo with
        // nothing chosen is left that way, so the refill does not invent a choice.
        const bool chose = combo.ListIndex() >= 0;
        std::int32_t chosen = chose ? Get_Value(combo) : 0;
        if (fromID && chosen == *fromID) chosen = toID;
        Store().LoadLocations(combo, option);
        if (chose) SetValue2(combo, chosen);
    }
    // Restores the caller's value instead of switching the flag off, so a caller that had events
    // muted still has them muted.
    fi_Loading = was;
}

void Frm_ForecastLogic::ShowTypeAndUseNames() {
    // A type or use renamed on the Methods tab is named so in the
    // scenario's lists and the scheduling choices at once.
    const bool was = fi_Loading;
    fi_Loading = true;
    // -1 means a control that stands alone; Cmb_Use exists twice, as 0 and 1.
    const std::pair<const char*, int> combos[] = {{"Cmb_Type", -1}, {"Cmb_Used", -1}, {"Cmb_Use", 0}, {"Cmb_Use", 1}};
    for (const auto& [name, index] : combos) {
        IListControl& combo = view_.List(name, index);
        const bool chose = combo.ListIndex() >= 0;
        const std::int32_t chosen = chose ? Get_Value(combo) : 0;
        if (std::string_view(name) == "Cmb_Type") {
            Store().LoadTypes(combo);
        } else {
            Store().LoadUsed(combo);
        }
        if (chose) SetValue2(combo, chosen);
    }
    IListControl& scenarios = view_.List("Lst_Scenarios");
    const int shown = scenarios.ListIndex();
    if (fi_LoadedLocation > 0) {
        // A scenario's name is made from its type and use, so each row is taken out and put back
        // at the same place with the store's new name and its old data. Row at is scenario at + 1.
        // Since each removal is followed by an insertion, the count the loop tests stays the same.
        for (int at = 0; at < scenarios.ListCount(); ++at) {
            const std::int32_t data = scenarios.ItemData(at);
            scenarios.RemoveItem(at);
            scenarios.AddItem(Store().ScenarioName(fi_LoadedLocation, at + 1), at);
            scenarios.SetItemData(at, data);
        }
        // Taking out the selected row loses the selection, so the row noted before the loop is
        // chosen again.
        scenarios.SetListIndex(shown);
    }
    fi_Loading = was;
}

void Frm_ForecastLogic::Activate() {
    Run("Activate()", [&] {
        // Refilling the lists must not load records through their clicks.
        fi_Loading = true;
        view_.Text("Lbl_ForecastsFilename", 0).SetText(Store().ForecastsFilename());
        IListControl& locations = view_.List("Lst_Locations");
        Store().LoadLocations(locations, 0);
        Store().LoadLocations(view_.List("Cmb_AssociatedLocation"), 1);
        fi_Loading = true;
        // An ID left here beforehand asks the window to open on that location. It is used once and
        // cleared, so the next activation begins with the first location again.
        if (fl_EditLocationID > 0) {
            SetValue2(locations, fl_EditLocationID);
            view_.SetTab(TabLocations);
            fl_EditLocationID = 0;
        } else if (locations.ListCount() > 0) {
            locations.SetListIndex(0);
        }
        // Runs even with an empty list, where it clears the boxes and the scenario list instead of
        // leaving an earlier record on screen.
        LoadLocationRecord();
        IListControl& types = view_.List("Lst_ScenarioTypes");
        if (types.ListCount() > 0) {
            types.SetListIndex(0);
            LoadTypeRecord();
        }
        IListControl& uses = view_.List("Lst_Used");
        if (uses.ListCount() > 0) {
            uses.SetListIndex(0);
            LoadUsedRecord();
        }
        const std::string shared = SystemOptions().FullSharedPath();
        view_.Text("Lbl_SharedPath").SetText(shared);
        LoadControlWithFolders(view_.List("Cmb_ArchiveFolders"), shared, SortNameAscending, "archive*", false);
        // The record loads above left the flag off. The scheduling choices are shown below it: a
        // click let through to SchedulingChoice_Click would call SaveSettings, which reads all of
        // them, including combos not yet filled, and overwrite the stored choices.
        fi_Loading = true;
        const ForecastSettings& s = Store().settings;
        view_.SetOption("Opt_UseWhichLocation", s.UseWhichLocation);
        for (int i = 0; i < 2; ++i) {
            IListControl& use = view_.List("Cmb_Use", i);
            Store().LoadUsed(use);
            // The combo must be filled before its value is chosen, since the choice looks for a
            // row with this ID.
            SetValue2(use, s.UseID[i]);
        }
        IListControl& one = view_.List("Cmb_UseLocationID");
        Store().LoadLocations(one, 0);
        SetValue2(one, s.UseLocationID);
        RefreshDownloadStatus("Form_Activate() '3.1.233");
        ControlsEnable();
        fi_Loading = false;
    });
}

bool Frm_ForecastLogic::QueryUnload() {
    bool close = true;
    Run("QueryUnload()", [&] {
        if (IsDownloading()) {
            // A window whose download is running is not closed: the run is asked to stop and the
            // window stays, so the user has to close it again once the run has ended.
            Downloads()->SetUserCancel(true);
            close = false;
            return;
        }
        if (!ControlsSave()) {
            close = false;
            return;
        }
        SaveSettings();
        // As in cmd_Close_Click, the numbers are cleared only after ControlsSave has used them, so
        // that later focus events write to no record.
        fi_LoadedLocation = -1;
        fi_LoadedScenario = -1;
        Store().SaveForecastFileIfDirty();
        fi_TraceOn = 0;
    });
    return close;
}

void Frm_ForecastLogic::Unload() {
    // At the program's end the store may be gone already: none is made here.
    if (forecast_ == nullptr && !ProgramStarted()) return;
    // The store handed in is used if there is one; otherwise only a store that already exists,
    // since making one while closing would serve nothing.
    CForecast* store = forecast_ != nullptr ? forecast_ : Program().Existing<CForecast>();
    if (store == nullptr) return;
    // Cleared only while this window is still the parent, so another window that has attached
    // itself in the meantime is left in place.
    if (store->Parent() == this) store->SetParent(nullptr);
    if (IForecastWindowDownloads* d = Downloads()) {
        // The downloads must let go of the list, the labels and the pump before the adapters below
        // are destroyed. In the other order they would hold pointers to freed labels.
        d->SetListBoxReference(nullptr);
        for (int i = 0; i < 4; ++i) d->SetLabelReference(i, nullptr);
        d->SetPumpEvents(nullptr);
    }
    for (auto& label : labels_) label.reset();
}

// ------------------------------------------------------------- settings

void Frm_ForecastLogic::LoadSettings() {
    Run("LoadSettings()", [&] {
        ForecastSettings& s = Store().settings;
        view_.SetOption("Opt_DownloadWhen", s.DownloadWhen);
        view_.SetChecked("Chk_Archive", -1, s.Archive != 0);
        view_.SetOption("Opt_NotificationEmail", s.NotifyEmail);
        view_.Text("Txt_NotifyEmail").SetText(s.NotifyEmailAddress);
        // A stored tab that is not a number is reported and ends the load here.
        int tab = CInt(CDbl(GetLocalSetting(keys::ForecastWindowTab)));
        // Tabs run from 0 to 7; a stored 9, say, opens the download tab.
        if (tab < 0 || tab > 7) tab = TabDownload;
        view_.SetTab(tab);
        view_.SetChecked("Chk_LogDownloads", -1, Store().LogDownloads() != 0);
        view_.SetChecked("Chk_SaveResponse", -1, Store().SaveResponse() != 0);
        for (int k = 1; k <= 2; ++k) view_.SetChecked("Chk_GlobalOption", k, Store().GlobalOption(k) != 0);
    });
}

void Frm_ForecastLogic::SaveSettings() {
    Run("SaveSettings", [&] {
        ForecastSettings& s = Store().settings;
        s.DownloadWhen = static_cast<std::int16_t>(view_.Option("Opt_DownloadWhen"));
        s.Archive = view_.Checked("Chk_Archive") ? 1 : 0;
        s.NotifyEmail = static_cast<std::int16_t>(view_.Option("Opt_NotificationEmail"));
        s.NotifyEmailAddress = view_.Text("Txt_NotifyEmail").Text();
        Store().SetLogDownloads(view_.Checked("Chk_LogDownloads") ? 1 : 0);
        Store().SetSaveResponse(view_.Checked("Chk_SaveResponse") ? 1 : 0);
        // LoadSettings does not show this choice or the combos below; Activate does, once their
        // lists are filled. A save made before that would store whatever the unfilled controls
        // hold.
        s.UseWhichLocation = static_cast<std::int16_t>(view_.Option("Opt_UseWhichLocation"));
        for (int i = 0; i < 2; ++i) s.UseID[i] = Get_Value(view_.List("Cmb_Use", i));
        s.UseLocationID = Get_Value(view_.List("Cmb_UseLocationID"));
        SaveLocalSetting(keys::ForecastWindowTab, Variant(std::to_string(view_.Tab())));
    });
}

void Frm_ForecastLogic::LoadColumnDropdowns() {
    Run("LoadColumnDropdowns()", [&] {
        Store().LoadColumnDropDown(view_.List("Cmb_DateColumn"), 0);
        Store().LoadColumnDropDown(view_.List("Cmb_ValueColumn"), 0);
        Store().LoadColumnDropDown(view_.List("Cmb_TimeColumn"), 1);
    });
}

void Frm_ForecastLogic::ShowFileStatus() {
    // FullFile is asked by scenario number only, so the store must first be on the loaded
    // location.
    Store().SetUseLocation(fi_LoadedLocation);
    const std::string path = Store().FullFile(fi_LoadedScenario);
    const std::string file = view_.List("Cmb_File").Text();
    std::string caption, tip;
    std::int32_t colour = kColourProblem;
    // The name comes from the box and the path from the store, so the caller should have saved the
    // box first if it was changed; Cmb_File_Change does so.
    if (file.empty()) {
        caption = "no file";
        tip = "file name needs entering";
    } else if (path.empty() || !FileExistsAPI(path)) {
        caption = "not exists";
        tip = "the file does not exist";
    } else {
        const double modified = FileModifiedDate(path);
        const double now = Now();
        // The whole part of a date value is its day, so calendar days are counted, not spans of 24
        // hours. A file written at 23:50 and looked at 00:10 gives 1 and reads "yesterday".
        const int days = static_cast<int>(std::floor(now) - std::floor(modified));
        const std::string d = FormatDateTime(modified, "");
        const std::string onDate = FormatDateTime(modified, "dd mmm yyyy");
        // The warning colour holds for a file of any other day; only one from today is shown as
        // good.
        colour = kColourWarn;
        std::string suffix;
        if (days == 0) {
            tip = "the file was downloaded today";
            suffix = " (downloaded today)";
            colour = kColourOK;
        } else if (days == 1) {
            tip = "the file was downloaded yesterday";
            suffix = " (downloaded yesterday)";
        } else if (days >= 60) {
            // From 60 days on the date itself is shown: 59 days reads "59 days ago", 60 gives the
            // date.
            tip = "the file was downloaded on " + onDate;
            suffix = " (downloaded: " + onDate + ")";
        } else {
            tip = "the file was downloaded " + std::to_string(days) + " days ago";
            suffix = " (downloaded " + std::to_string(days) + " days ago)";
        }
        caption = d + suffix;
    }
    // The same date and file name appear on several tabs, so the labels are filled together here.
    for (int i = 1; i <= 3; ++i) {
        ITextControl& label = view_.Text("Lbl_FileDate", i);
        label.SetText(caption);
        label.SetBackColor(colour);
        label.SetToolTipText(tip);
    }
    view_.Text("Lbl_File", 2).SetText(file);
    view_.Text("Lbl_File", 3).SetText(file);
}

void Frm_ForecastLogic::ShowAutomaticFilename() {
    const int location = Selected("Lst_Locations") + 1;
    // The lists carry method IDs while the store's method calls take an index, so the ID is
    // translated first.
    const int method = Store().FindMethodIndex(SelectedData("Lst_Methods"));
    view_.Text("Lbl_AutomaticFilename").SetText(Store().AutomaticFilename(location, method));
}

// -------------------------------------------------------------- records

void Frm_ForecastLogic::LoadLocationRecord() {
    Run("LoadLocationRecord()", [&] {
        fi_Loading = true;
        // From here on saves go to this location. It is noted separately from the list's
        // selection, so a save still reaches the record the boxes were filled from.
        fi_LoadedLocation = Selected("Lst_Locations") + 1;
        const int l = fi_LoadedLocation;
        // With nothing selected l is 0, and the boxes take what the store answers for no location.
        view_.SetChecked("Chk_LocationActive", -1, Store().LocationActive(l) != 0);
        view_.Text("Txt_LocationName").SetText(Store().LocationName(l));
        view_.Text("Txt_LocationID").SetText(Store().LocationID(l));
        view_.Text("Txt_Latitude").SetText(Store().Latitude(l));
        view_.Text("Txt_Longitude").SetText(Store().Longitude(l));
        ShowAutomaticFilename();
        IListControl& scenarios = view_.List("Lst_Scenarios");
        if (l > 0) {
            Store().LoadScenarios(scenarios, l, 0);
        } else {
            // No location is shown (none left, or an ID no location has): no
            // scenario of another may stay listed or be edited.
            scenarios.Clear();
        }
        if (scenarios.ListCount() > 0) {
            scenarios.SetListIndex(0);
            // Loads the first scenario with the new location already in place, because
            // LoadScenarioRecord reads fi_LoadedLocation.
            LoadScenarioRecord();
        } else {
            // Zero keeps SaveRecordBoxes from writing the scenario boxes, which still show the
            // scenario of the location seen before.
            fi_LoadedScenario = 0;
        }
        fi_Loading = false;
    });
}

void Frm_ForecastLogic::LoadScenarioRecord() {
    fi_LoadedScenario = Selected("Lst_Scenarios") + 1;
    Trace("LoadScenarioRecord():fi_LoadedLocation=" + std::to_string(fi_LoadedLocation) +
              " :fi_LoadedScenario=" + std::to_string(fi_LoadedScenario),
          TraceStart);
    Run("LoadScenarioRecord()", [&] {
        fi_Loading = true;
        const int l = fi_LoadedLocation;
        const int s = fi_LoadedScenario;
        // Without both numbers the scenario boxes keep what they hold and no status is written;
        // fi_Loading still has to be released on this way out.
        if (l < 1 || s < 1) {
            fi_Loading = false;
            return;
        }
        IListControl& files = view_.List("Cmb_File");
        // The files offered are those named after the location, with spaces as underscores: "North
        // Farm" looks for "North_Farm*.csv" in the shared folder, newest first.
        std::string pattern = Store().LocationName(l);
        std::replace(pattern.begin(), pattern.end(), ' ', '_');
        LoadComboWithFilesSorted(files, pattern + "*.csv", SystemOptions().FullSharedPath(), SortNewestFirst);
        // The calls below name only the scenario; the store finds the location through this
        // setting.
        Store().SetUseLocation(l);
        // The associated scenarios depend on the associated location, so the list is filled for it
        // before the stored scenario is chosen in it further down.
        Store().LoadAssociatedScenarios(view_.List("Cmb_AssociatedScenario"), Store().AssociatedLocationID(s),
                                        SelectedData("Lst_Locations"), SelectedData("Lst_Scenarios"));
        view_.SetChecked("Chk_Active", -1, Store().Active(s) != 0);
        view_.Text("Txt_ScenarioID").SetText(std::to_string(Store().ScenarioID(l, s)));
        SelectData("Cmb_Type", Store().ScenarioType(s));
        SelectData("Cmb_Used", Store().Used(s));
        SelectData("Cmb_AssociatedLocation", Store().AssociatedLocationID(s));
        SelectData("Cmb_AssociatedScenario", Store().AssociatedScenarioID(s));
        // Set as text and not as a row, because the stored file need not be among those found by
        // the pattern above.
        files.SetText(Store().File(s));
        ShowFileStatus();
        view_.Text("Txt_Headers").SetText(std::to_string(Store().Headers(s)));
        SelectData("Cmb_DateColumn", Store().DateColumn(s));
        SelectData("Cmb_TimeColumn", Store().TimeColumn(s));
        // The same options SaveRecordBoxes writes back. Options 3, 4 and 6 are shown through the
        // units choice and the two aggregate combos.
        for (int k : kScenarioOptionBoxes) {
            view_.SetChecked("Chk_ScenarioOption", k, Store().ScenarioOption(s, k) != 0);
        }
        view_.SetOption("Opt_Units", Store().ScenarioOption(s, 3));
        SelectData("Cmb_ValueColumn", Store().ValueColumn(s));
        SelectData("Cmb_Aggregate", Store().ScenarioOption(s, 4));
        view_.Text("Txt_Factor").SetText(Store().Factor(s));
        SelectData("Cmb_PeriodAggregate", Store().ScenarioOption(s, 6));
        SelectData("Cmb_MethodID", Store().ScenarioMethodID(s));
        view_.Text("Txt_Server").SetText(Store().Server(s));
        view_.Text("Lbl_Help", 21).SetText("Value in: %" + Store().ForecastVariableName(l, s, 0) + "%");
        // The methods, types and uses lists follow the scenario shown, and each record is loaded
        // with its row. The row and the boxes must move together, because SaveRecordBoxes stores
        // the method boxes under the method selected in the list.
        SelectData("Lst_Methods", Store().ScenarioMethodID(s));
        LoadMethodRecord();
        SelectData("Lst_ScenarioTypes", SelectedData("Cmb_Type"));
        LoadTypeRecord();
        SelectData("Lst_Used", SelectedData("Cmb_Used"));
        LoadUsedRecord();
        // The prediction is worked out for the date and days typed in the window before the
        // events, counts and totals below are read from the store.
        Store().Initialise(SelectedData("Lst_Locations"), 0, view_.Text("Txt_Date").Text(),
                           view_.Text("Txt_Days").Text(), s, "frm_Forecast.LoadScenario()");
        // Set once more after Initialise, so that the reads below are again made for this
        // location.
        Store().SetUseLocation(l);
        Store().LoadEvents(view_.List("Lst_Events"), s);
        LoadColumnDropdowns();
        view_.Text("Lbl_PeriodAggregate").SetText(view_.Text("Txt_Days").Text() + "-day aggregate:");
        view_.Text("Lbl_Count", 0).SetText(std::to_string(Store().EventCount(s)));
        view_.Text("Lbl_Count", 1).SetText(std::to_string(Store().PeriodCount(s)));
        view_.Text("Lbl_Count", 2).SetText(Store().YearOffset(s));
        ShowPeriodTotal();
        view_.Text("Lbl_Amount", 2).SetText(VQ().FindTextVariable("ForecastRain_T"));
        view_.Text("Lbl_Amount", 3).SetText(VQ().FindTextVariable("ForecastET_T"));
        // The flag protects one message from one load, such as the outcome of a download. It is
        // cleared right after, so the next load writes "..." again.
        if (!fi_KeepStatus) Status("...");
        fi_KeepStatus = false;
        fi_Loading = false;
        ControlsEnable();
    });
    Trace("/LoadScenarioRecord()", TraceExit);
}

// Works out positions only and touches no control. A wide total with an explanation gives a help
// height of 3 * 255 = 765 and a top of -255 - 765 = -1020. A narrow one without explanation gives
// a height of 255 and a top of 0.
PeriodTotalPlace PlacePeriodTotal(bool wide, bool explained) {
    constexpr int kRow = 255;
    PeriodTotalPlace place;
    place.amountWidth = wide ? 2500 : 1100;
    // A wide total reaches under the help: the help goes a row up.
    place.helpTop = wide ? -kRow : 0;
    place.helpHeight = explained ? 3 * kRow : kRow;
    // An explanation is three rows high and is moved up by its own height, so that it grows
    // upwards and does not cover what stands below.
    if (explained) place.helpTop -= place.helpHeight;
    return place;
}

void Frm_ForecastLogic::ShowPeriodTotal() {
    // The last argument selects the answer: 1 gives the total, 2 the reason when there is
    // something to explain. An empty reason stands for an ordinary total.
    const std::string total = Store().TotalAmount(fi_LoadedLocation, fi_LoadedScenario, 1);
    const std::string why = Store().TotalAmount(fi_LoadedLocation, fi_LoadedScenario, 2);
    // A bracket in the text marks the long form of the total, which needs the wider label.
    const bool wide = total.find('[') != std::string::npos;
    for (int i = 0; i <= 1; ++i) {
        ITextControl& amount = view_.Text("Lbl_Amount", i);
        amount.SetText(total);
        amount.SetToolTipText(why);
    }
    ITextControl& help = view_.Text("Lbl_Help", 8);
    if (!why.empty()) {
        help.SetText(why);
        help.SetBackColor(kColourProblem);
    } else {
        help.SetText("total in period");
        help.SetBackColor(kColourPeriod);
    }
    view_.PlaceAmount(PlacePeriodTotal(wide, !why.empty()));
}

// Writes all boxes of the shown records to the store, not just the one edited; the file itself is
// written elsewhere. Handlers call it before they reload, because loading fills the boxes from the
// store and would discard the edit.
void Frm_ForecastLogic::SaveRecord() {
    bool saved = false;
    {
        // The inner block ends the guard's life before ControlsEnable is called. The guard's
        // destructor may mark the store clean again, and the Save button is set from that mark.
        const CleanUnlessChanged unchanged(Store());
        saved = SaveRecordBoxes();
    }
    // Save is on only while something waits to be written.
    if (saved) ControlsEnable();
}

// Works in order through the location, the scenario, the method and the settings. A Raise ends it
// where it stands: what came before is already stored, the rest is not, and the result is false.
bool Frm_ForecastLogic::SaveRecordBoxes() {
    return Run("SaveRecord", [&] {
        // Uses the number noted at loading and not the list's row: the boxes belong to the record
        // they were filled from. Zero and -1 mean that no record is shown, and its part is
        // skipped.
        const int l = fi_LoadedLocation;
        if (l > 0 && Store().LocationOK(l)) {
            Store().SetLocationActive(l, view_.Checked("Chk_LocationActive") ? 1 : 0);
            Store().SetLocationName(l, view_.Text("Txt_LocationName").Text());
            // An ID that is no whole number keeps the one stored; leaving its
            // box says so.
            if (const auto id = TypedWholeID(view_.Text("Txt_LocationID").Text()))
                Store().SetLocationID(l, std::to_string(*id));
            Store().SetLatitude(l, TypedFigure(view_.Text("Txt_Latitude").Text()));
            Store().SetLongitude(l, TypedFigure(view_.Text("Txt_Longitude").Text()));
            // Set without looking whether anything differs; the guard in SaveRecord takes the mark
            // back when the configuration text is unchanged.
            Store().SetDirty();
        }
        const int s = fi_LoadedScenario;
        if (s > 0 && l > 0 && Store().LocationOK(l)) {
            Store().SetUseLocation(l);
            Store().SetActive(s, view_.Checked("Chk_Active") ? 1 : 0);
            // A text that is no whole number, or beyond 16 bits, ends the save here.
            const std::string scenarioID = view_.Text("Txt_ScenarioID").Text();
            const auto id = TypedWholeID(scenarioID);
            if (!id) Raise(vberr::TypeMismatch, "A scenario's ID must be a whole number: \"" + scenarioID + "\"");
            // The location is passed as well as the scenario; the other setters here rely on
            // SetUseLocation above.
            Store().SetScenarioID(l, s, *id);
            Store().SetScenarioType(s, static_cast<std::int16_t>(SelectedData("Cmb_Type")));
            Store().SetUsed(s, static_cast<std::int16_t>(SelectedData("Cmb_Used")));
            // A list with nothing chosen (the associate none, or not in the
            // list) keeps the association stored: 0 written back as -1
            // changed the file though the user changed nothing.
            if (Selected("Cmb_AssociatedLocation") >= 0)
                Store().SetAssociatedLocationID(s, SelectedData("Cmb_AssociatedLocation"));
            if (Selected("Cmb_AssociatedScenario") >= 0)
                Store().SetAssociatedScenarioID(s, SelectedData("Cmb_AssociatedScenario"));
            Store().SetFile(s, view_.List("Cmb_File").Text());
            // "1,5" would skip 15 lines of the file, "1.5" two.
            const std::string headersText = view_.Text("Txt_Headers").Text();
            const auto headers = TypedWholeID(headersText);
            if (!headers) Raise(vberr::TypeMismatch, "Header lines must be a whole number: \"" + headersText + "\"");
            // CInt limits the count to 16 bits; a larger number ends the save here, like a text
            // that is no number.
            Store().SetHeaders(s, CInt(static_cast<double>(*headers)));
            Store().SetDateColumn(s, static_cast<std::int16_t>(SelectedData("Cmb_DateColumn")));
            Store().SetTimeColumn(s, static_cast<std::int16_t>(SelectedData("Cmb_TimeColumn")));
            for (int k : kScenarioOptionBoxes) {
                Store().SetScenarioOption(s, k, view_.Checked("Chk_ScenarioOption", k) ? 1 : 0);
            }
            // Option 3 comes from a group of option buttons and holds the button's number, not on
            // or off like the check boxes above.
            Store().SetScenarioOption(s, 3, static_cast<std::int16_t>(view_.Option("Opt_Units")));
            Store().SetValueColumn(s, static_cast<std::int16_t>(SelectedData("Cmb_ValueColumn")));
            Store().SetScenarioOption(s, 4, static_cast<std::int16_t>(SelectedData("Cmb_Aggregate")));
            Store().SetFactor(s, TypedFigure(view_.Text("Txt_Factor").Text()));
            Store().SetScenarioOption(s, 6, static_cast<std::int16_t>(SelectedData("Cmb_PeriodAggregate")));
            Store().SetScenarioMethodID(s, static_cast<std::int16_t>(SelectedData("Cmb_MethodID")));
            Store().SetServer(s, view_.Text("Txt_Server").Text());
            Store().SetLoaded(s, 0);
            Store().SetDirty();
        }
        // This is the method selected in the methods list, which need not be the scenario's own.
        // The boxes show that method, so list and boxes must have been changed together by
        // LoadMethodRecord.
        const int m = Store().FindMethodIndex(SelectedData("Lst_Methods"));
        if (Store().MethodOK(m)) {
            Store().SetAPIKey(m, view_.Text("Txt_APIKey").Text());
            Store().SetURL(m, view_.Text("Txt_URL").Text());
            Store().SetMethodOption(m, 1, view_.Checked("Chk_MethodOption", 1) ? 1 : 0);
            const std::int32_t from = SelectedData("Cmb_DownloadFromDate");
            IForecastWindowDownloads* d = Downloads();
            // The store and the downloads keep the method's data apart: the key, address and
            // option go to the store, the download-from choice to the downloads. With no choice
            // made, the one stored there stays.
            if (d != nullptr && from >= 0) d->SetDownLoadFromDate(m, static_cast<std::int16_t>(from));
        }
        SaveSettings();
        // In these formats nn stands for minutes, so the status shows minutes and seconds; a
        // second save soon after the first is visible as a new text.
        Status(GetLanguageText(kSavedStatus) + FormatDateTime(Now(), "nn:ss"));
    });
}

void Frm_ForecastLogic::LoadTypeRecord() {
    Run("LoadTypeRecord", [&] {
        fi_Loading = true;
        const int t = Selected("Lst_ScenarioTypes") + 1;
        // With no type selected the boxes keep their contents. That does no harm to the store, as
        // SaveTypeRecord writes nothing without a selection either.
        if (t > 0) {
            view_.Text("Txt_ScenarioType", 0).SetText(Store().ScenarioTypeName(t));
            view_.Text("Txt_ScenarioType", 1).SetText(Store().ScenarioTypeUnits(t));
            view_.List("cmb_Format").SetText(Store().VOMAFormat(t));
            SelectData("Cmb_GraphStyleID", Store().GraphStyleID(t));
            view_.Text("Lbl_ScenarioTypeID").SetText(Store().ScenarioTypeID(t));
        }
        // Switched off whatever it was on entry; code that calls this in the middle of a longer
        // fill has to raise the flag again.
        fi_Loading = false;
    });
}

void Frm_ForecastLogic::SaveTypeRecord() {
    const int t = Selected("Lst_ScenarioTypes") + 1;
    if (t < 1) return;
    bool saved = false;
    {
        // Same arrangement as in SaveRecord: the guard ends with the inner block, before the Save
        // button is set from the store's dirty mark.
        const CleanUnlessChanged unchanged(Store());
        saved = Run("SaveTypeRecord()", [&] {
            Store().SetScenarioTypeName(t, view_.Text("Txt_ScenarioType", 0).Text());
            Store().SetScenarioTypeUnits(t, view_.Text("Txt_ScenarioType", 1).Text());
            Store().SetVOMAFormat(t, view_.List("cmb_Format").Text());
            // A style list without the type's style keeps the style it has.
            const std::int32_t style = SelectedData("Cmb_GraphStyleID");
            if (style >= 0) Store().SetGraphStyleID(t, style);
            Store().SetDirty();
        });
    }
    if (saved) ControlsEnable();
}

void Frm_ForecastLogic::LoadUsedRecord() {
    const int u = Selected("Lst_Used") + 1;
    fi_Loading = true;
    // With no valid use selected the boxes are left alone, and SaveUsedRecord makes the same test
    // before writing.
    if (Store().UsedOK(u)) {
        view_.Text("Txt_Used", 0).SetText(Store().UsedName(u));
        view_.Text("Lbl_UsedID").SetText(Store().UsedID(u));
        view_.SetChecked("Chk_UsedOption", 1, Store().UsedOption(u, 1) != 0);
        view_.Text("Txt_Used", 1).SetText(Store().UsedDescription(u));
    }
    fi_Loading = false;
}

void Frm_ForecastLogic::SaveUsedRecord() {
    const int u = Selected("Lst_Used") + 1;
    if (Store().UsedOK(u)) {
        Store().SetUsedName(u, view_.Text("Txt_Used", 0).Text());
        Store().SetUsedDescription(u, view_.Text("Txt_Used", 1).Text());
        Store().SetUsedOption(u, 1, view_.Checked("Chk_UsedOption", 1) ? 1 : 0);
    }
    ControlsEnable();
}

void Frm_ForecastLogic::LoadMethodRecord() {
    const std::int32_t id = SelectedData("Lst_Methods");
    // The row carries the method's ID, while the store and the downloads are asked by index. An ID
    // the store does not know leaves the boxes unchanged.
    const int m = Store().FindMethodIndex(id);
    fi_Loading = true;
    if (Store().MethodOK(m)) {
        view_.Text("Lbl_MethodName").SetText(Store().MethodName(m));
        view_.Text("Lbl_MethodID").SetText(std::to_string(id));
        view_.Text("Txt_APIKey").SetText(Store().APIKey(m));
        view_.Text("Txt_URL").SetText(Store().URL(m));
        view_.SetChecked("Chk_MethodOption", 1, Store().MethodOption(m, 1) != 0);
        if (IForecastWindowDownloads* d = Downloads()) SelectData("Cmb_DownloadFromDate", d->DownLoadFromDate(m));
        // The automatic file name depends on the location and the method, so it is worked out anew
        // when either is loaded.
        ShowAutomaticFilename();
        // The date controls follow the method shown at every change of it.
        ShowDownloadFromDate();
    }
    fi_Loading = false;
}

void Frm_ForecastLogic::ShowDownloadFromDate() {
    IForecastWindowDownloads* d = Downloads();
    if (d == nullptr) return;
    const int l = Selected("Lst_Locations") + 1;
    const int s = Selected("Lst_Scenarios") + 1;
    const int m = Store().FindMethodIndex(SelectedData("Lst_Methods"));
    std::string date;
    // The date of the method shown: the scenario's own when it uses it, else
    // what that method's choice gives today.
    if (l > 0 && s > 0) {
        Store().SetUseLocation(l);
        // The date stays empty unless the scenario shown uses the method shown, because the date
        // comes from the scenario's own set-up.
        if (Store().ScenarioMethodID(s) == SelectedData("Lst_Methods")) {
            date = FormatDateTime(d->GetDownloadFromDate(l, s), "d mmm yyyy");
        }
    }
    // Choice 2 swaps the plain label for a box that can be edited, together with the button that
    // stores it as the global season start. With any other choice the date is only displayed.
    const bool seasonStart = d->DownLoadFromDate(m) == 2;
    view_.Text("txt_DownloadFromDate").SetText(date);
    view_.Text("Lbl_DownloadFromDate").SetText(date);
    view_.SetVisible("txt_DownloadFromDate", -1, seasonStart);
    view_.SetVisible("Cmd_SaveGSeasonStart", -1, seasonStart);
    view_.SetVisible("Lbl_DownloadFromDate", -1, !seasonStart);
}

// --------------------------------------------------------- field events

void Frm_ForecastLogic::Lst_Locations_Click() {
    // A row chosen by the code itself arrives here as well; the flag keeps it from loading the
    // record a second time.
    if (fi_Loading) return;
    Run("Lst_Locations_Click", [&] {
        LoadLocationRecord();
        ControlsEnable();
    });
}

void Frm_ForecastLogic::Lst_Scenarios_Click() {
    if (fi_Loading) return;
    LoadScenarioRecord();
    ControlsEnable();
    // The scenario list can be clicked while the location tab is shown; the window then turns to
    // the tab with the scenario just loaded.
    if (view_.Tab() == TabLocations) view_.SetTab(TabScenarios);
}

void Frm_ForecastLogic::Lst_ScenarioTypes_Click() {
    if (fi_Loading) return;
    LoadTypeRecord();
    ControlsEnable();
}

void Frm_ForecastLogic::Lst_Used_Click() {
    if (fi_Loading) return;
    LoadUsedRecord();
}

void Frm_ForecastLogic::Lst_Methods_Click() {
    if (fi_Loading) return;
    LoadMethodRecord();
    ControlsEnable();
}

void Frm_ForecastLogic::Opt_Units_Click() {
    if (fi_Loading) return;
    // Saved first because the reload fills the boxes from the store; the other way round the click
    // would be undone. The reload then shows the totals in the units chosen.
    SaveRecord();
    LoadScenarioRecord();
}

void Frm_ForecastLogic::Txt_Period_LostFocus() {
    if (fi_Loading) return;
    // Nothing is saved because the date and days are no part of the record; the reload reads them
    // straight from their boxes.
    LoadScenarioRecord();
}

void Frm_ForecastLogic::Txt_Factor_LostFocus() {
    if (fi_Loading) return;
    SaveRecord();
    LoadScenarioRecord();
}

void Frm_ForecastLogic::Txt_Headers_LostFocus() {
    if (fi_Loading) return;
    Store().SetUseLocation(fi_LoadedLocation);
    // The loaded mark is cleared before the save and the reload, so that the scenario's data is
    // not taken as read with the old number of header lines.
    Store().SetLoaded(fi_LoadedScenario, 0);
    SaveRecord();
    LoadScenarioRecord();
}

void Frm_ForecastLogic::Cmb_File_Change() {
    if (fi_Loading) return;
    // ShowFileStatus takes the path from the store, so the typed name must be stored before the
    // date label is worked out.
    SaveRecord();
    ShowFileStatus();
}

std::string Frm_ForecastLogic::StatusInputs() {
    Store().SetUseLocation(fi_LoadedLocation);
    // Joins what the download status depends on into one text, for example
    // "-37.5|145.2|north.csv", so that a single comparison shows whether any part changed. It
    // reads the store and not the boxes.
    return Store().Latitude(fi_LoadedLocation) + "|" + Store().Longitude(fi_LoadedLocation) + "|" +
           Store().File(fi_LoadedScenario);
}

bool Frm_ForecastLogic::StatusInputsChanged() {
    std::string now = StatusInputs();
    const bool changed = now != enteredValue_;
    // The new values become the basis of the next comparison, so leaving the box again without
    // another edit does not refresh a second time.
    enteredValue_ = std::move(now);
    return changed;
}

// Notes the values on entering a box, so that leaving it can tell a real change from a mere visit.
void Frm_ForecastLogic::Coordinate_GotFocus() { enteredValue_ = StatusInputs(); }

void Frm_ForecastLogic::Cmb_File_LostFocus() {
    if (StatusInputsChanged()) RefreshDownloadStatus("cmb_File_LostFocus");
}

void Frm_ForecastLogic::Txt_Latitude_LostFocus() {
    if (fi_Loading) return;
    // The comparison reads the store, so the box has to be stored first or the change would go
    // unnoticed.
    SaveRecord();
    if (StatusInputsChanged()) RefreshDownloadStatus("Txt_Latitude_LostFocus");
}

void Frm_ForecastLogic::Txt_Longitude_LostFocus() {
    if (fi_Loading) return;
    SaveRecord();
    if (StatusInputsChanged()) RefreshDownloadStatus("Txt_Longitude_LostFocus");
}

bool Frm_ForecastLogic::LocationIDRefused() {
    ITextControl& box = view_.Text("Txt_LocationID");
    // False means the ID may be used, or that no location is shown and there is nothing to check.
    if (fi_LoadedLocation < 1 || TypedWholeID(box.Text())) return false;
    MyMsgBox(GetLanguageText(kWholeIDText) + " \"" + box.Text() + "\"");
    fi_Loading = true;
    // The stored ID goes back into the box after the message, so the refused text cannot be met by
    // a later save. fi_Loading keeps the handlers from taking this as typing. Callers stop what
    // they were doing when true is returned.
    box.SetText(Store().LocationID(fi_LoadedLocation));
    fi_Loading = false;
    return true;
}

void Frm_ForecastLogic::Txt_LocationID_LostFocus() {
    // No location shown (the window closing, none left): nothing to store or choose.
    if (fi_Loading || fi_LoadedLocation < 1 || LocationIDRefused()) return;
    // Read before SaveRecord replaces it in the store. The old ID is needed to find the combos
    // that stood on it.
    const auto before = TypedWholeID(Store().LocationID(fi_LoadedLocation));
    SaveRecord();
    fi_Loading = true;
    IListControl& locations = view_.List("Lst_Locations");
    // Filled anew because the rows carry the ID as their data, which has just changed.
    Store().LoadLocations(locations, 0);
    // The location shown stays chosen, not the first one with its new ID: the
    // commands work on the chosen one, and an ID shared with another would
    // turn them on that other location's scenarios.
    locations.SetListIndex(fi_LoadedLocation - 1);
    fi_Loading = false;
    const auto now = TypedWholeID(Store().LocationID(fi_LoadedLocation));
    // An unchanged ID needs no further work, and an earlier one that was no whole number cannot be
    // looked up in the combos.
    if (!before || !now || *before == *now) return;
    // With 12 changed to 15, combos that stood on 12 now stand on 15. The save after this writes
    // these moved choices to the store, since the first save still held the old ones.
    ShowLocationChoices(before, *now);
    // The scheduling choice and the scenario's association follow the location.
    SaveRecord();
}

void Frm_ForecastLogic::Txt_LocationName_Change() {
    if (fi_Loading) return;
    IListControl& locations = view_.List("Lst_Locations");
    const int at = locations.ListIndex();
    // The row is rewritten only when it is the one of the loaded record, so the typed name cannot
    // land on another location.
    if (at >= 0 && at + 1 == fi_LoadedLocation) {
        const std::int32_t data = locations.ItemData(at);
        // Choosing the row again would run the list's click handler, which would reload the record
        // and refill the name box while the user is typing in it.
        fi_Loading = true;
        locations.RemoveItem(at);
        locations.AddItem(view_.Text("Txt_LocationName").Text(), at);
        locations.SetItemData(at, data);
        locations.SetListIndex(at);
        fi_Loading = false;
    }
    // Stored first, because ShowLocationChoices takes the names for the other tabs' combos from
    // the store. No ID is passed as changed, so each combo keeps its choice.
    SaveRecord();
    ShowLocationChoices(std::nullopt, 0);
}

void Frm_ForecastLogic::Txt_LocationName_LostFocus() {
    if (fi_Loading) return;
    SaveRecord();
}

void Frm_ForecastLogic::Txt_ScenarioType_Change(int ai_Index) {
    if (fi_Loading) return;
    SaveTypeRecord();
    IListControl& types = view_.List("Lst_ScenarioTypes");
    const int at = types.ListIndex();
    // Box 0 is the name and box 1 the units. Only the name appears in the lists, so typing units
    // does not rebuild any rows.
    if (ai_Index == 0 && at >= 0) {
        const std::int32_t data = types.ItemData(at);
        fi_Loading = true;
        types.RemoveItem(at);
        types.AddItem(view_.Text("Txt_ScenarioType", 0).Text(), at);
        types.SetItemData(at, data);
        types.SetListIndex(at);
        fi_Loading = false;
    }
    // Needs SaveTypeRecord to have run, as the combos and scenario names are filled from the
    // store.
    if (ai_Index == 0) ShowTypeAndUseNames();
}

void Frm_ForecastLogic::Txt_URL_Change() { SaveOnEdit(); }

void Frm_ForecastLogic::Txt_APIKey_Change() { SaveOnEdit(); }

void Frm_ForecastLogic::Txt_Server_LostFocus() { SaveOnEdit(); }

void Frm_ForecastLogic::SaveOnEdit() {
    // Loading a record also changes these boxes; without this test each fill would be saved back
    // halfway through.
    if (fi_Loading) return;
    SaveRecord();
}

void Frm_ForecastLogic::Chk_MethodOption_Click() {
    if (fi_Loading) return;
    SaveRecord();
    ControlsEnable();
}

void Frm_ForecastLogic::Cmb_DownloadFromDate_Click() {
    if (fi_Loading) return;
    SaveRecord();
    // Reads the choice from the downloads, where SaveRecord has just put it, and shows either the
    // editable date or the label.
    ShowDownloadFromDate();
}

void Frm_ForecastLogic::Chk_ScenarioOption_Click() {
    if (fi_Loading) return;
    SaveRecord();
    ControlsEnable();
}

void Frm_ForecastLogic::Cmb_TypeOrUsed_Click() {
    if (fi_Loading) return;
    SaveRecord();
    IListControl& scenarios = view_.List("Lst_Scenarios");
    const int at = scenarios.ListIndex();
    if (at < 0) return;
    const std::int32_t data = scenarios.ItemData(at);
    fi_Loading = true;
    scenarios.RemoveItem(at);
    // The name is made by the store from the new type and use, so it is asked for after
    // SaveRecord. Only this row is replaced, with its data kept and events muted so that the
    // record is not loaded again.
    scenarios.AddItem(Store().ScenarioName(fi_LoadedLocation, fi_LoadedScenario), at);
    scenarios.SetItemData(at, data);
    scenarios.SetListIndex(at);
    fi_Loading = false;
}

void Frm_ForecastLogic::Cmb_ColumnOrPeriod_Click() {
    if (fi_Loading) return;
    SaveRecord();
    LoadScenarioRecord();
}

void Frm_ForecastLogic::Cmb_Aggregate_Click() {
    if (fi_Loading) return;
    SaveRecord();
    Store().SetLoaded(fi_LoadedScenario, 0);
    LoadScenarioRecord();
}

void Frm_ForecastLogic::Cmb_ValueColumn_Click() {
    if (fi_Loading) return;
    Store().SetUseLocation(fi_LoadedLocation);
    // The mark is cleared for the loaded location, which is why the store is put on that location
    // first.
    Store().SetLoaded(fi_LoadedScenario, 0);
    SaveRecord();
    LoadScenarioRecord();
}

void Frm_ForecastLogic::Cmb_AssociatedScenario_Click() {
    if (fi_Loading) return;
    Store().SetUseLocation(fi_LoadedLocation);
    Store().SetLoaded(fi_LoadedScenario, 0);
    SaveRecord();
}

void Frm_ForecastLogic::Cmb_AssociatedLocation_Click() {
    if (fi_Loading) return;
    SaveRecord();
    fi_Loading = true;
    // The scenarios offered must be those of the location just chosen. It is read back from the
    // store, so SaveRecord has to come first. The choice of scenario is then left to the user.
    Store().LoadAssociatedScenarios(view_.List("Cmb_AssociatedScenario"),
                                    Store().AssociatedLocationID(fi_LoadedScenario), SelectedData("Lst_Locations"),
                                    SelectedData("Lst_Scenarios"));
    fi_Loading = false;
}

void Frm_ForecastLogic::TypeFormatOrStyle_Click() {
    if (fi_Loading) return;
    SaveTypeRecord();
}

void Frm_ForecastLogic::Chk_UsedOption_Click() {
    if (fi_Loading) return;
    SaveUsedRecord();
}

void Frm_ForecastLogic::Txt_Used_Change(int ai_Index) {
    if (fi_Loading) return;
    SaveUsedRecord();
    IListControl& uses = view_.List("Lst_Used");
    const int at = uses.ListIndex();
    // Box 1 is the description, which no list shows. Only a new name, from box 0, goes on to
    // rewrite the row and the combos.
    if (ai_Index != 0 || at < 0) return;
    const std::int32_t data = uses.ItemData(at);
    fi_Loading = true;
    uses.RemoveItem(at);
    uses.AddItem(view_.Text("Txt_Used", 0).Text(), at);
    uses.SetItemData(at, data);
    uses.SetListIndex(at);
    fi_Loading = false;
    ShowTypeAndUseNames();
}

void Frm_ForecastLogic::Chk_GlobalOption_Click() {
    if (fi_Loading) return;
    for (int k = 1; k <= 2; ++k) {
        // Both boxes are stored whichever was clicked, and before the automatic file name is asked
        // for again, so the name shown reflects the new options.
        Store().SetGlobalOption(k, view_.Checked("Chk_GlobalOption", k) ? 1 : 0);
    }
    ShowAutomaticFilename();
    ControlsEnable();
}

void Frm_ForecastLogic::SchedulingChoice_Click() {
    if (fi_Loading) return;
    // These choices belong to the settings and not to a location or scenario, so no record is
    // saved or loaded.
    SaveSettings();
}

void Frm_ForecastLogic::Chk_ShowTrace_Click() {
    if (fi_Loading) return;
    const bool on = view_.Checked("Chk_ShowTrace");
    // The setting is kept in the store, where Load reads it to show or hide the same two labels.
    Store().settings.ShowTrace = on;
    view_.SetVisible("Lbl_Amount", 2, on);
    view_.SetVisible("Lbl_Amount", 3, on);
}

void Frm_ForecastLogic::Chk_DownloadAllways_Click() {
    if (fi_Loading) return;
    // The refresh passes the box's new state to the downloads before it asks for the status, so
    // the counts and texts are worked out under the new choice.
    RefreshDownloadStatus("Chk_DownloadAllways_Click()");
    ShowFileStatus();
    ControlsEnable();
}

}  // namespace terva
