// The forecast window's downloads, status labels and problem list, the
// enabling of its controls, and its configuration commands.
#include <cmath>
#include <cstdint>

#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/line_parsing.h"
#include "base/vb/rgb_colours.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_date_read.h"
#include "base/vb/vb_number.h"
#include "db/quillon.h"
#include "forecast/window/forecast_window_downloads.h"
#include "forecast/window/forecast_window_logic.h"
#include "options/system_options.h"
#include "platform/db/recordset.h"
#include "readings/update_settings.h"
#include "runtime/controls/choosers.h"
#include "runtime/controls/list_routines.h"
#include "runtime/files/file_lists.h"
#include "runtime/language/language.h"
#include "runtime/system/owner.h"
#include "runtime/system/questions.h"
#include "runtime/system/run_hold.h"
#include "seasons/seasons.h"

namespace terva {

namespace {
// The words of the report's note and the generate refusal.
constexpr std::int32_t kReportInText = 36196;
// These numbers are passed to GetLanguageText, so they must match entries of the language texts. A
// changed number shows another text without any complaint from the compiler.
constexpr std::int32_t kRainEtNumbersText = 36197;
// The copy of the sites' or growers' coordinates: its box, its question and
// what they count.
constexpr std::int32_t kThereAreZeroText = 36198;
constexpr std::int32_t kCopyText = 36199;
constexpr std::int32_t kSitesText = 36200;
constexpr std::int32_t kGrowersText = 36201;
constexpr std::int32_t kWithGpsText = 36202;
// The download's statuses and the question before the global season start
// changes (the button's tooltip follows "Change:").
constexpr std::int32_t kChangeText = 36211;
constexpr std::int32_t kSaveSeasonStartButton = 36118;
constexpr std::int32_t kNoDownloadsStatus = 36214;
constexpr std::int32_t kCancellingStatus = 36215;
}  // namespace

// Clears only the downloading flag and leaves the user's cancel as it is. cmd_DownLoad_Click needs
// it when its guarded body ends early, because the line in that body that clears the flag was then
// never reached.
void Frm_ForecastLogic::StopDownloading() {
    if (IForecastWindowDownloads* d = Downloads()) d->SetDownloading(false);
}

// ------------------------------------------------------------ downloads

void Frm_ForecastLogic::cmd_DownLoad_Click(int ai_Index) {
    // Index 1 downloads every scenario; any other index downloads the one chosen in the lists. The
    // same click also serves as Cancel: ControlsEnable keeps both buttons on during a run, so a
    // second click arrives here while the first call is still inside DownloadZ.
    Trace("Cmd_Download_Click():index=" + std::to_string(ai_Index), TraceStart);
    // LoadScenarioRecord replaces the status line with "..." unless this flag is set, and clears
    // the flag each time it completes. It is therefore set here and once more just before the
    // reload that follows the run.
    fi_KeepStatus = true;
    IForecastWindowDownloads* d = Downloads();
    IWeatherDownloads* run = Store().WeatherDownloads();
    if (d == nullptr || run == nullptr) {
        Status(GetLanguageText(kNoDownloadsStatus));
        return;
    }
    // The boxes are copied into the store's settings before anything is fetched, so the run works
    // with what the window shows now. This also happens on the click that cancels.
    SaveSettings();
    d->SetDownloadOptions(view_.Checked("Chk_DownloadAllways") ? 1 : 0, view_.Checked("Chk_TestDownload") ? 1 : 0);
    // This test has to come before the hold below is asked for: the first call still owns its hold
    // while it pumps events, and the second click only has to leave its cancel mark and return.
    if (d->Downloading()) {
        // A second click while the run pumps events: stop after this file.
        d->SetUserCancel(true);
        Status(GetLanguageText(kCancellingStatus));
        ControlsEnable();
        Trace("/Cmd_Download_Click()", TraceExit);
        return;
    }
    // It writes the weather files the predictions read, letting events through.
    const RunHold hold(this, "Download", [d] { d->SetUserCancel(true); });
    // Without the hold nothing has been started: the downloading flag is still off and fi_Loading
    // is untouched, so returning needs no tidying up.
    if (!hold) {
        Trace("/Cmd_Download_Click()", TraceExit);
        return;
    }
    const bool ran = Run("Cmd_Download_Click:" + std::to_string(ai_Index), [&] {
        // The cancel mark outlives the run it stopped. Left set, it would greet this new run as a
        // cancel already asked for.
        d->SetUserCancel(false);
        // The flag goes on before ControlsEnable, which reads it to turn the button texts to
        // "Cancel" and switch the other controls off. fi_Loading then mutes the event handlers
        // that test it while the run lets events through.
        d->SetDownloading(true);
        ControlsEnable();
        fi_Loading = true;
        if (ai_Index == 1) {
            run->DownloadZ("all");
        } else {
            // List positions start at 0 and the store's numbers at 1: the third location and the
            // first scenario, rows 2 and 0, become location 3 and the text "1". The location is
            // set in the store because DownloadZ is given only the scenario.
            Store().SetUseLocation(Selected("Lst_Locations") + 1);
            run->DownloadZ(std::to_string(Selected("Lst_Scenarios") + 1));
        }
        // The flag must be off before the record is reloaded, because LoadScenarioRecord ends in
        // ControlsEnable, which would otherwise still show the window as downloading.
        d->SetDownloading(false);
        fi_Loading = false;
        fi_KeepStatus = true;
        LoadScenarioRecord();
        RefreshDownloadStatus("Cmd_Download_Click:" + std::to_string(ai_Index) + ")");
        fi_Loading = false;
    });
    // After a failure both flags are reset here. With fi_Loading left on, the handlers that test
    // it would ignore the user from then on, and with the downloading flag left on the next click
    // would count as a cancel.
    if (!ran) {
        fi_Loading = false;
        StopDownloading();
    }
    // Runs on success and on failure alike, once both flags have their final values, so the button
    // texts and the enabled controls match the state the run left.
    ControlsEnable();
    Trace("/Cmd_Download_Click()", TraceExit);
}

// Asks the store for the status texts, then lays the labels for ready, fetched and problem files
// side by side over the problem list. Without registered downloads it changes nothing. The
// caller's name is only handed on to the store.
void Frm_ForecastLogic::RefreshDownloadStatus(std::string_view as_Caller) {
    Run("RefreshDownloadStatus()", [&] {
        IForecastWindowDownloads* d = Downloads();
        if (d == nullptr) return;
        ++statusRuns_;
        // The mode is remembered on entry because the lines further down may reset it to 1, while
        // the list's colour is chosen from the mode in which this refresh began.
        const int m0 = d->ListBoxMode();
        d->SetDownloadOptions(view_.Checked("Chk_DownloadAllways") ? 1 : 0, view_.Checked("Chk_TestDownload") ? 1 : 0);
        std::string ok, problem;
        Store().DownloadStatus(ok, problem, as_Caller);
        // Slot 0 is unused here so that the subscripts equal the label numbers. Label 1 is always
        // shown; labels 2 and 3 appear only when their counts are not zero.
        const bool shown[4] = {false, true, d->DownloadCount(2) != 0, d->DownloadCount(3) != 0};
        const int count = 1 + (shown[2] ? 1 : 0) + (shown[3] ? 1 : 0);
        // The labels shown share the list's width equally. With a width of 9000 and label 2
        // hidden, count is 2 and each label gets 4500: label 1 stands at the left edge and label 3
        // at left + 4500, because a hidden label does not advance x. Count is at least 1, so the
        // division cannot fail.
        const int width = view_.ProblemsWidth() / count;
        int x = view_.ProblemsLeft();
        for (int i = 1; i <= 3; ++i) {
            view_.SetVisible("Lbl_DownloadStatus", i, shown[i]);
            if (!shown[i]) continue;
            view_.PlaceStatusLabel(i, x, width);
            x += width;
        }
        view_.Text("Lbl_DownloadStatus", 1).SetText(ok);
        view_.Text("Lbl_DownloadStatus", 2).SetText(std::to_string(d->DownloadCount(2)) + " downloaded today");
        view_.Text("Lbl_DownloadStatus", 3).SetText(problem);
        // A list mode whose label has just been hidden could no longer be seen or clicked by the
        // user, so the mode falls back to 1, whose label is always there.
        if ((!shown[2] && d->ListBoxMode() == 2) || (!shown[3] && d->ListBoxMode() == 3)) d->SetListBoxMode(1);
        std::int32_t colour = StandardBackColour;
        if (m0 == 2) colour = kColourWarn;
        if (m0 == 3) colour = kColourProblem;
        view_.List("Lst_Problems").SetBackColor(colour);
    });
}

// The label's number is the list mode it selects, so labels 1 to 3 and modes 1 to 3 must stay in
// step. Label 0 shows the reason a download is refused and selects nothing. The mode is set before
// the refresh, which reads it on entry.
void Frm_ForecastLogic::Lbl_DownloadStatus_Click(int ai_Index) {
    IForecastWindowDownloads* d = Downloads();
    if (ai_Index < 1 || d == nullptr) return;
    d->SetListBoxMode(ai_Index);
    view_.SetVisible("Lst_Problems", -1, true);
    RefreshDownloadStatus("Lbl_DownloadStatus_Click(" + std::to_string(ai_Index) + ")");
}

void Frm_ForecastLogic::Lst_Problems_Click() {
    if (fi_Loading) return;
    Run("Lst_Problems_Click()", [&] {
        // Each row carries its place as location * 100 + scenario: 305 means location 3, scenario
        // 5. The smallest place that can be coded is 101, so values up to 100 are rows without a
        // place. Scenario numbers must stay below 100 for the division to give them back.
        const std::int32_t v = SelectedData("Lst_Problems");
        if (v <= 100) return;
        const int location = v / 100;
        const int scenario = v % 100;
        // LoadLocationRecord chooses the location's first scenario and leaves fi_Loading off. The
        // flag is therefore raised again before the wanted scenario is chosen, so that this choice
        // does not run the list's click handler besides the explicit load.
        fi_Loading = true;
        view_.List("Lst_Locations").SetListIndex(location - 1);
        LoadLocationRecord();
        fi_Loading = true;
        view_.List("Lst_Scenarios").SetListIndex(scenario - 1);
        LoadScenarioRecord();
        fi_Loading = false;
    });
}

// The one place that decides which controls are on, worked out afresh from the selections, the
// store and the downloading flag. It keeps no state of its own, so it is called after whatever may
// have changed one of these. During a run nearly everything is off except the two download
// buttons.
void Frm_ForecastLogic::ControlsEnable() {
    Run("ControlsEnable()", [&] {
        const bool D = IsDownloading();
        const int L = Selected("Lst_Locations");
        const int S = Selected("Lst_Scenarios");
        // Delete needs T above 1, so the types in the first two rows cannot be deleted from the
        // window.
        const int T = Selected("Lst_ScenarioTypes");
        // Delete needs U above 4, so the uses in the first five rows cannot be deleted from the
        // window.
        const int U = Selected("Lst_Used");
        // M is the method of the scenario shown and decides about the server box. N is the method
        // shown on the methods list, which the user can change without changing the scenario's; it
        // decides about the download-from controls and the method option.
        const std::int32_t M = SelectedData("Cmb_MethodID");
        const std::int32_t N = SelectedData("Lst_Methods");
        // For an empty list this is -1. The Down buttons ask for a selection of at least 0 and
        // below the last row, so they stay off for an empty list and for the last entry.
        const int lastLocation = view_.List("Lst_Locations").ListCount() - 1;
        const int lastScenario = view_.List("Lst_Scenarios").ListCount() - 1;
        auto set = [&](std::string_view name, int index, bool on) { view_.SetEnabled(name, index, on); };
        for (const char* name :
             {"Chk_LocationActive", "Txt_LocationName", "Txt_LocationID", "Txt_Latitude", "Txt_Longitude"}) {
            set(name, -1, L >= 0 && !D);
        }
        // Buttons 1 and 5 add and copy, which needs no selection; 2 is set here too but is
        // narrowed by the next call. Buttons 3 and 4 move the location up and down and need a
        // neighbour on that side.
        for (int i : {1, 2, 5}) set("cmd_DoLocation", i, !D);
        // Delete needs a location to delete.
        set("cmd_DoLocation", 2, L >= 0 && !D);
        set("cmd_DoLocation", 3, L > 0 && !D);
        set("cmd_DoLocation", 4, L >= 0 && L < lastLocation && !D);
        const bool scenario = S >= 0 && !D;
        for (const char* name :
             {"Chk_Active", "Txt_ScenarioID", "Cmb_Type", "Cmb_Used", "Cmb_File", "Cmd_EditFile", "Cmd_GetFile",
              "Cmb_DateColumn", "Cmb_TimeColumn", "Cmb_Aggregate", "Cmb_PeriodAggregate", "Cmb_ValueColumn",
              "Txt_Headers", "Txt_Factor", "Frame_Units", "Cmb_AssociatedLocation", "Cmb_AssociatedScenario"}) {
            set(name, -1, scenario);
        }
        for (int k : {1, 7, 9}) set("Chk_ScenarioOption", k, scenario);
        set("Chk_ScenarioOption", 2, false);
        set("cmd_DoScenario", 1, !D && L >= 0);
        set("cmd_DoScenario", 2, scenario);
        set("cmd_DoScenario", 3, S > 0 && !D);
        set("cmd_DoScenario", 4, S >= 0 && S < lastScenario && !D);

        IForecastWindowDownloads* d = Downloads();
        // With ok starting as true, an empty set-up or missing downloads leave the reason label
        // hidden instead of showing a refusal without words.
        std::string reason;
        bool ok = true;
        if (d != nullptr) {
            d->SetDownloadOptions(view_.Checked("Chk_DownloadAllways") ? 1 : 0,
                                  view_.Checked("Chk_TestDownload") ? 1 : 0);
        }
        // With no scenario chosen (an empty set-up) there is nothing to check.
        if (d != nullptr && L >= 0 && S >= 0) {
            // The store's location in use is shared by all calls that name only a scenario. The
            // check needs the selected location there, and afterwards the loaded one is put back,
            // so that enabling controls does not redirect a later read or save.
            Store().SetUseLocation(L + 1);
            ok = d->CanDownload(L + 1, S + 1, 0, reason);
            Store().SetUseLocation(fi_LoadedLocation);
        }
        // The texts follow the flag that cmd_DownLoad_Click tests, so what the button says and
        // what its click does agree. Both buttons stay on during a run, since they are how the
        // user cancels it.
        view_.Text("cmd_DownLoad", 0).SetText(D ? "Cancel" : "Download");
        view_.Text("cmd_DownLoad", 1).SetText(D ? "Cancel" : "Download All");
        set("cmd_DownLoad", 0, d != nullptr);
        set("cmd_DownLoad", 1, d != nullptr);
        for (const char* name : {"cmd_Help", "cmd_Close", "Cmb_MethodID", "Chk_DownloadAllways", "Chk_Archive",
                                 "Lst_Scenarios", "Lst_Locations"}) {
            set(name, -1, !D);
        }
        for (int i = 0; i <= 2; ++i) set("Opt_DownloadWhen", i, !D);
        // A run reads these as it goes: they stay as it began.
        for (const char* name : {"Chk_TestDownload", "Chk_LogDownloads", "Chk_SaveResponse", "Txt_NotifyEmail"})
            set(name, -1, !D);
        for (int i = 0; i <= 2; ++i) set("Opt_NotificationEmail", i, !D);
        // A choice made mid-run was shown but never kept: the run holds the
        // window's events off until it ends.
        for (int i = 0; i <= 1; ++i) {
            set("Opt_UseWhichLocation", i, !D);
            set("Cmb_Use", i, !D);
        }
        set("Cmb_UseLocationID", -1, !D);
        // The run fetches into the configuration and files these change or
        // read: another file, coordinates, a report's queue, a reload.
        for (const char* name : {"Cmd_GetConfigureFile", "Cmd_DoReport", "Cmd_Generate", "Cmd_AdjustDate"})
            set(name, -1, !D);
        for (int i = 0; i <= 1; ++i) set("cmd_CopyGPS", i, !D);
        set("cmd_Load", 0, !D);
        // Label 0 is shown only when CanDownload refused, with its reason as the text. Labels 1 to
        // 3 belong to RefreshDownloadStatus.
        ITextControl& why = view_.Text("Lbl_DownloadStatus", 0);
        why.SetText(reason);
        why.SetVisible(!ok);
        why.SetBackColor(ok ? kColourOK : kColourProblem);
        set("cmd_DoType", 2, T > 1 && !D);
        set("cmd_DoType", 1, !D);
        set("Cmb_GraphStyleID", -1, T >= 0 && !D);
        set("cmd_DoUsed", 2, U > 4 && !D);
        set("cmd_DoUsed", 1, true);
        set("Cmd_EditReport", -1, !view_.Text("Lbl_ForecastsFilename", 1).Text().empty() && !D);
        set("Txt_Server", -1, (M == 1 || M == 2) && !D);
        set("Cmb_DownloadFromDate", -1, N == 2);
        set("txt_DownloadFromDate", -1, N == 2);
        set("Chk_MethodOption", 1, N == 7);
        set("Cmd_Save", -1, Store().IsDirty() && !D);
    });
}

void Frm_ForecastLogic::Cmb_MethodID_Click() {
    if (fi_Loading) return;
    // The save must come before Lst_Methods moves. SaveRecord also writes the key, address and
    // option boxes to the method selected in that list; with the list moved first, the old
    // method's boxes would be stored under the new method.
    SaveRecord();
    RefreshDownloadStatus("Cmb_MethodID_Click");
    fi_Loading = true;
    // fi_Loading keeps the list's own click handler out while its row is chosen. LoadMethodRecord
    // then fills the method boxes for the method just picked for the scenario.
    SelectData("Lst_Methods", SelectedData("Cmb_MethodID"));
    LoadMethodRecord();
    fi_Loading = false;
    ControlsEnable();
}

void Frm_ForecastLogic::Cmd_SaveGSeasonStart_Click() {
    Run("SaveGSeasonStart", [&] {
        const std::string change = GetLanguageText(kChangeText);
        std::string caption, tip;
        // The question reuses the help text of the button, so both say the same in every language;
        // the English words stand in when the lookup finds none.
        if (!GetLanguageTextAndHelp(kSaveSeasonStartButton, caption, tip)) tip = "Change global season start date";
        if (!AskYesNo(change + " " + tip)) return;
        const std::string text = view_.Text("txt_DownloadFromDate").Text();
        // A text that is no date is reported and changes nothing.
        if (!IsDate(std::string_view(text))) Raise(13, "Not a date: " + text);
        // Reached only after the user agreed and the text passed as a date; the date is stored as
        // a setting of the whole program and not of the scenario shown.
        UpdateSettings().SetSeasonStartDate(DateValueText(text));
    });
}

void Frm_ForecastLogic::Cmb_ArchiveFolders_Click() {
    Run("Cmb_ArchiveFolders_Click()", [&] {
        // Activate fills the combo with archive folders found in the shared folder, so the chosen
        // name is completed from there before its files are listed.
        const std::string folder = FullPath(view_.List("Cmb_ArchiveFolders").Text(), FolderByKind(FolderShared));
        LoadComboWithFilesSorted(view_.List("Lst_ArchiveFiles"), "*.*", folder, SortNameAscending);
    });
}

void Frm_ForecastLogic::Cmd_ViewLog_Click() {
    Run("Cmd_ViewLog_Click()", [&] { ViewFile(Store().LogFilename()); });
}

// Shared by the log, the report, the generated rainfall file and the scenario's file. It expects a
// complete path; callers holding only a name complete it with SharedFullPath first.
void Frm_ForecastLogic::ViewFile(const std::string& as_Path) {
    // The editor would start on nothing, or offer to make the file.
    if (FileExistsOrWarn(as_Path)) ShellEdit(as_Path);
}

// ------------------------------------------------------------- commands
//
// A download lets clicks through its event pump: a command that would change
// or read what the run fetches into does nothing until the run ends.

bool Frm_ForecastLogic::MoveListItem(IListControl& a_List, int ai_Direction) {
    // Direction is 1 for down and -1 for up. The result is false, with the list untouched, when
    // nothing is selected or the entry already stands at that end; the caller then leaves the
    // store alone too.
    const int p = a_List.ListIndex();
    if (p < 0) return false;
    if (ai_Direction > 0 ? p >= a_List.ListCount() - 1 : p <= 0) return false;
    const int q = p + ai_Direction;
    const std::string textP = a_List.List(p);
    const std::string textQ = a_List.List(q);
    const std::int32_t dataP = a_List.ItemData(p);
    const std::int32_t dataQ = a_List.ItemData(q);
    const int low = std::min(p, q);
    // The second call uses the same index because the lower entry slides up into the gap. For A,
    // B, C with B moving down, p is 1, q is 2 and low is 1: both calls remove row 1, taking B and
    // then C. C goes back at 1 and B at 2.
    a_List.RemoveItem(low);
    a_List.RemoveItem(low);
    // The lower of the two goes back first, as the other one's entry.
    const bool downward = ai_Direction > 0;
    a_List.AddItem(downward ? textQ : textP, low);
    a_List.SetItemData(low, downward ? dataQ : dataP);
    a_List.AddItem(downward ? textP : textQ, low + 1);
    a_List.SetItemData(low + 1, downward ? dataP : dataQ);
    // The selection follows the moved entry, so repeated clicks carry the same one further.
    a_List.SetListIndex(q);
    return true;
}

// The buttons are 1 new, 2 delete, 3 up, 4 down and 5 copy. Each case changes the list and the
// store together, because row n - 1 of the list has to be location n of the store. The shared tail
// then refills the combos, chooses li and loads its record.
void Frm_ForecastLogic::cmd_DoLocation_Click(int ai_Index) {
    if (IsDownloading()) return;
    view_.SetTab(TabLocations);
    IListControl& list = view_.List("Lst_Locations");
    int li = list.ListIndex() + 1;
    Trace("Cmd_DoLocation_Click() :ai_index=" + std::to_string(ai_Index) + " :li_Location=" + std::to_string(li),
          TraceStart);
    Run("Cmd_DoLocation_Click():" + std::to_string(ai_Index), [&] {
        fi_Loading = true;
        bool reload = true;
        switch (ai_Index) {
            case 1:
            case 5: {
                // Copy with nothing selected has no source, so it becomes an ordinary new
                // location.
                const bool copy = ai_Index == 5 && li > 0;
                // LocationNew returns the number the new location received. The row is inserted at
                // that number less one, so list and store keep the same order even when the new
                // one is not the last.
                li = Store().LocationNew(li, copy ? 1 : 0);
                list.AddItem(Store().LocationName(li), li - 1);
                list.SetItemData(li - 1, static_cast<std::int32_t>(Val(Store().LocationID(li))));
                break;
            }
            case 2:
                // Nothing selected: nothing to delete.
                if (li < 1 || !AskAreYouSure(list.List(li - 1))) {
                    // A refused or impossible delete leaves li as it was. The record is loaded
                    // again only when a location is selected; with none selected there is nothing
                    // to show anew.
                    reload = li > 0;
                    break;
                }
                // The row goes first, while li still names the location being deleted;
                // LocationDelete then returns the location to choose next. Zero or less means
                // none, and the tail clears the selection.
                list.RemoveItem(li - 1);
                li = Store().LocationDelete(li);
                break;
            case 3:
            case 4: {
                const int d = ai_Index == 3 ? -1 : 1;
                // The store moves only when the list did, so a click at the end of the list cannot
                // put the two out of order.
                if (MoveListItem(list, d)) li = Store().LocationMove(li, d);
                break;
            }
            default: break;
        }
        RefillLocationCombos();
        if (li > 0) {
            list.SetListIndex(li - 1);
        } else {
            list.SetListIndex(-1);
        }
        // With none left the record is shown empty and its controls go off.
        if (reload) LoadLocationRecord();
        Store().CheckDuplicates("Cmd_DoLocation_Click()");
        fi_Loading = false;
        ControlsEnable();
    });
}

void Frm_ForecastLogic::cmd_DoScenario_Click(int ai_Index) {
    if (IsDownloading()) return;
    view_.SetTab(TabScenarios);
    Run("Scenario_Command()=" + std::to_string(ai_Index), [&] {
        // Adding 1 turns "no selection" (-1) into 0, so 0 means no location or no scenario here.
        // Without a location the command ends before fi_Loading is raised.
        const int loc = Selected("Lst_Locations") + 1;
        IListControl& list = view_.List("Lst_Scenarios");
        int sc = loc > 0 ? list.ListIndex() + 1 : 0;
        if (loc < 1) return;
        fi_Loading = true;
        // ScenarioMove is given only the scenario, so the store must first be told which location
        // is meant.
        Store().SetUseLocation(loc);
        switch (ai_Index) {
            case 1: sc = Store().ScenarioNew(loc, sc); break;
            case 2:
                if (sc > 0 && AskAreYouSure(list.List(sc - 1))) sc = Store().ScenarioDelete(loc, sc);
                break;
            case 3:
            case 4:
                if (sc > 0) sc = Store().ScenarioMove(sc, ai_Index == 3 ? -1 : 1);
                break;
            default: break;
        }
        // Unlike the location command, which edits single rows, this one has the whole list filled
        // again from the store and then chooses the scenario the store returned.
        Store().LoadScenarios(list, loc, 0);
        if (sc > 0) {
            list.SetListIndex(sc - 1);
            LoadScenarioRecord();
        } else {
            list.SetListIndex(-1);
            // Zero tells SaveRecordBoxes that no scenario is shown, so the boxes still on screen
            // are not written to one.
            fi_LoadedScenario = 0;
        }
        fi_Loading = false;
        ControlsEnable();
    });
}

void Frm_ForecastLogic::cmd_DoType_Click(int ai_Index) {
    if (IsDownloading()) return;
    Run("Type:Command()=" + std::to_string(ai_Index), [&] {
        fi_Loading = true;
        IListControl& list = view_.List("Lst_ScenarioTypes");
        int t = list.ListIndex() + 1;
        bool added = false;
        if (ai_Index == 1) {
            Store().ScenarioTypeAdd(t);
            added = true;
        } else if (ai_Index == 2 && t > 0) {
            if (AskAreYouSure(list.List(t - 1))) t = Store().ScenarioTypeDelete(t);
        }
        // The types are listed in two places, the scenario's combo and the types list; both are
        // refilled so that a type added or deleted shows in both.
        Store().LoadTypes(view_.List("Cmb_Type"));
        Store().LoadTypes(list);
        if (added) {
            // A new type is taken to be the last row. After a delete the store's answer t is
            // chosen, and 0 clears the selection.
            list.SetListIndex(list.ListCount() - 1);
        } else {
            list.SetListIndex(t > 0 ? t - 1 : -1);
        }
        LoadTypeRecord();
        fi_Loading = false;
        ControlsEnable();
    });
}

void Frm_ForecastLogic::cmd_DoUsed_Click(int ai_Index) {
    Run("Used:Command()=" + std::to_string(ai_Index), [&] {
        fi_Loading = true;
        IListControl& list = view_.List("Lst_Used");
        int n = list.ListIndex() + 1;
        bool added = false;
        if (ai_Index == 1) {
            Store().UsedAdd();
            added = true;
        } else if (ai_Index == 2 && n > 0) {
            if (AskAreYouSure(list.List(n - 1))) n = Store().UsedDelete(n);
        }
        Store().DebugUsed("DoUsed_Click", false);
        Store().LoadUsed(list);
        Store().LoadUsed(view_.List("Cmb_Used"));
        // The uses also feed the two scheduling combos, so they are refilled with the list and the
        // scenario's combo.
        for (int i = 0; i < 2; ++i) Store().LoadUsed(view_.List("Cmb_Use", i));
        if (added) {
            list.SetListIndex(list.ListCount() - 1);
        } else if (n > 0) {
            list.SetListIndex(n - 1);
        }
        LoadUsedRecord();
        fi_Loading = false;
        ControlsEnable();
    });
}

void Frm_ForecastLogic::cmd_CopyGPS_Click(int ai_Index) {
    if (IsDownloading()) return;
    Run("CopyGPS():" + std::to_string(ai_Index), [&] {
        std::string sql;
        std::string label;
        if (ai_Index == 0) {
            // Averages the coordinates of the sites of each location, leaving out those with a
            // zero latitude or longitude: sites at 10 and 12 give 11, and a third at 0 does not
            // pull it down. The growers' query below names its region column LocationID, so one
            // loop reads both results.
            sql =
                "SELECT SITES.LocationID, Avg(SITES.LATITUDE) AS AvgOfLATITUDE, Avg(SITES.LONGITUDE) AS "
                "AvgOfLONGITUDE\r\nFROM SITES\r\nWHERE SITES.LocationID>0 AND SITES.LATITUDE<>0 AND "
                "SITES.LONGITUDE<>0\r\nGROUP BY SITES.LocationID";
            label = GetLanguageText(kSitesText);
        } else {
            sql =
                "SELECT FARMS.RegionID AS LocationID, Avg(FARMS.FLATITUDE) AS AvgOfLATITUDE, "
                "Avg(FARMS.FLONGITUDE) AS AvgOfLONGITUDE\r\nFROM FARMS\r\nWHERE FARMS.RegionID>0 AND "
                "FARMS.FLATITUDE<>0 AND FARMS.FLONGITUDE<>0\r\nGROUP BY FARMS.RegionID";
            label = GetLanguageText(kGrowersText);
        }
        label += " " + GetLanguageText(kWithGpsText);
        RecordsetPtr rs;
        long count = 0;
        const std::string database = Seasons().Sites().DatabaseName().ToText();
        IForecastWindowDownloads* d = Downloads();
        // Without a database name, or when the query cannot be opened, the copy is skipped and
        // only the reload below happens.
        if (!database.empty() && OpenRecordsetReadOnly(database, sql, count, rs) && rs) {
            if (count <= 0) {
                MyMsgBox(GetLanguageText(kThereAreZeroText) + " " + label);
            } else if (AskYesNo(GetLanguageText(kCopyText) + " " + std::to_string(count) + " " + label)) {
                // SaveGPS overwrites the coordinates of every location with the ID, which is why
                // the user is asked first and told how many rows there are.
                for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
                    const auto id = static_cast<std::int32_t>(std::lround(NumberOrZero(rs->Value("LocationID"))));
                    const double latitude = NumberOrZero(rs->Value("AvgOfLATITUDE"));
                    const double longitude = NumberOrZero(rs->Value("AvgOfLONGITUDE"));
                    if (d != nullptr) d->SaveGPS(id, latitude, longitude);
                }
            }
            rs->Close();
        }
        // The boxes must show the new coordinates at once: a later SaveRecord writes the boxes
        // back to the store, and old figures left in them would undo the copy.
        LoadLocationRecord();
        ControlsEnable();
    });
}

void Frm_ForecastLogic::Cmd_DoReport_Click() {
    if (IsDownloading()) return;
    Run("Cmd_DoReport_Click()", [&] {
        if (IForecastWindowDownloads* d = Downloads()) {
            d->SetDownloadOptions(view_.Checked("Chk_DownloadAllways") ? 1 : 0,
                                  view_.Checked("Chk_TestDownload") ? 1 : 0);
        }
        std::string delimiter = frm_SystemOptions::ExpandControl(view_.List("Cmb_Delimiter").Text());
        // A report needs some separator, so a text that expands to nothing becomes a comma.
        if (delimiter.empty()) delimiter = ",";
        Store().DoReport(delimiter);
        const std::string report = Store().ReportFilename();
        // The label is filled before ControlsEnable, which turns the edit button on only when this
        // label holds a name. An empty name means no report: the button stays off and no message
        // appears.
        view_.Text("Lbl_ForecastsFilename", 1).SetText(report);
        ControlsEnable();
        if (!report.empty()) MyMsgBox(GetLanguageText(kReportInText) + " " + report);
    });
}

void Frm_ForecastLogic::Cmd_EditReport_Click() {
    Run("Cmd_EditReport_Click()", [&] { ViewFile(view_.Text("Lbl_ForecastsFilename", 1).Text()); });
}

void Frm_ForecastLogic::Cmd_Generate_Click() {
    if (IsDownloading()) return;
    Run("Cmd_Generate_Click()", [&] {
        const std::string rainText = view_.Text("Txt_GenerateRain").Text();
        const std::string etText = view_.Text("txt_GenerateET").Text();
        // A rain or ET that is no number would write a file of zeros.
        if (!IsNumericText(rainText) || !IsNumericText(etText)) {
            MyMsgBox(GetLanguageText(kRainEtNumbersText));
            return;
        }
        const int l = Selected("Lst_Locations") + 1;
        const int s = Selected("Lst_Scenarios") + 1;
        Store().GenerateRainfallFile(l, s, view_.Text("Txt_StartDate").Text(), CDbl(Variant(rainText)),
                                     CDbl(Variant(etText)));
        const std::string name = Store().GenerateRainfallFilename();
        // An empty name turns both the name box and its view button off, so the button is offered
        // only when there is a file name to open.
        view_.Text("Txt_GenerateFilename").SetText(name);
        view_.SetEnabled("Txt_GenerateFilename", -1, !name.empty());
        view_.SetEnabled("Cmd_ViewGenerateFile", -1, !name.empty());
    });
}

void Frm_ForecastLogic::Cmd_AdjustDate_Click() {
    if (IsDownloading()) return;
    Run("Cmd_AdjustDate_Click()", [&] {
        Store().AdjustDate(Selected("Lst_Locations") + 1, Selected("Lst_Scenarios") + 1,
                           view_.Text("Txt_StartDate").Text());
    });
}

void Frm_ForecastLogic::Cmd_ViewGenerateFile_Click() {
    Run("Cmd_ViewGenerateFile_Click()", [&] { ViewFile(SharedFullPath(Store().GenerateRainfallFilename())); });
}

void Frm_ForecastLogic::Cmd_GetFile_Click() {
    if (IsDownloading()) return;
    Run("CSVFile()", [&] {
        std::string name;
        if (!BrowseRelativeFile(BrowseLocate, name, "Forecast", "RAN;CSV;DAT;DWU;ET",
                                SystemOptions().FullSharedPath())) {
            return;
        }
        // The name picked goes into the combo first, because SaveRecord takes the file from there.
        // The reload after it reads the name back from the store and shows the new file's status
        // and events.
        view_.List("Cmb_File").SetText(name);
        ShowFileStatus();
        SaveRecord();
        LoadScenarioRecord();
    });
}

void Frm_ForecastLogic::Cmd_EditFile_Click() {
    Run("Cmd_EditFile_Click()", [&] {
        const std::string name = view_.List("Cmb_File").Text();
        // No name is no file, not the shared folder.
        ViewFile(name.empty() ? name : SharedFullPath(name));
        Store().Clear();
    });
}

void Frm_ForecastLogic::Cmd_GetConfigureFile_Click() {
    if (IsDownloading()) return;
    Run("GetConfigureFile", [&] {
        // The browse starts from the configuration in use. The name is replaced in this local
        // variable only; nothing in the store changes until the file is known to exist.
        std::string name = Store().ForecastsFilename();
        // A file that is not there is not switched to: the one in use stays.
        if (BrowseRelativeFile(BrowseLocate, name, "Forecasts", "forecast*.txt", SystemOptions().FullSharedPath()) &&
            FileExistsOrWarn(SharedFullPath(name))) {
            // Edits of the file in use are saved first, when the user agrees.
            SaveRecord();
            // Saving has to come before LoadForecastsFile, which replaces what the store holds;
            // edits not yet written would be gone with it.
            Store().SaveForecastFileIfDirty();
            Store().LoadForecastsFile(name);
            // Every list shows what the store now holds, not only the
            // locations, also when the file could not be read whole.
            fi_Loading = true;
            // This also loads a type record, which leaves fi_Loading off; that is why the flag is
            // raised again before the scheduling combos and the locations are refilled.
            RefillTypeUseMethodLists();
            RefillLocationCombos();
            fi_Loading = true;
            for (int i = 0; i < 2; ++i) Store().LoadUsed(view_.List("Cmb_Use", i));
            IListControl& locations = view_.List("Lst_Locations");
            Store().LoadLocations(locations, 0);
            locations.SetListIndex(locations.ListCount() > 0 ? 0 : -1);
            LoadLocationRecord();
            IListControl& uses = view_.List("Lst_Used");
            if (uses.ListCount() > 0) uses.SetListIndex(0);
            LoadUsedRecord();
            RefreshDownloadStatus("GetConfigureFile");
        }
        // Runs whether or not a file was switched to, and asks the store for the name, so the
        // label shows the configuration in use even after the browse was left without a choice.
        view_.Text("Lbl_ForecastsFilename", 0).SetText(Store().ForecastsFilename());
        ControlsEnable();
        fi_Loading = false;
    });
}

void Frm_ForecastLogic::Cmd_Save_Click() {
    // Save by its key leaves the focus in the ID box: its check is made here.
    if (LocationIDRefused()) {
        ControlsEnable();
        return;
    }
    // The boxes go to the store first and the store goes to the file second; the other way round
    // the last edit would miss the file.
    SaveRecord();
    Run("Cmd_Save_Click()", [&] { Store().SaveForecastFileIfDirty(); });
    ControlsEnable();
}

bool Frm_ForecastLogic::ControlsSave() {
    // Close by its key and the close box leave the focus in the box being
    // typed in: what it holds goes to the store before the file is saved.
    if (fi_LoadedLocation < 1) return true;
    // False tells the caller to stay open. The user has then been told about the ID and the box
    // shows the stored one again. True also covers a window with no location loaded, as after an
    // earlier close.
    if (LocationIDRefused()) return false;
    SaveRecord();
    return true;
}

void Frm_ForecastLogic::cmd_Close_Click() {
    if (!ControlsSave()) return;
    Run("cmd_Close_Click()", [&] {
        // The settings and boxes are stored while the record numbers still stand. The numbers then
        // become -1, so a focus event caused by hiding the window finds no record to write to. The
        // file is saved last, and the window is hidden, not unloaded.
        SaveSettings();
        fi_LoadedLocation = -1;
        fi_LoadedScenario = -1;
        Store().SaveForecastFileIfDirty();
        view_.Hide();
    });
}

void Frm_ForecastLogic::cmd_Help_Click() {
    Run("cmd_Help_Click()", [&] { ShowHelp("Forecast"); });
}

void Frm_ForecastLogic::cmd_Load_Click(int ai_Index) {
    if (ai_Index != 0 || IsDownloading()) return;
    Run("Load_Click()" + std::to_string(ai_Index), [&] {
        Store().Clear();
        const int s = Selected("Lst_Scenarios") + 1;
        // The prediction is prepared for the date and number of days typed in the window.
        // LoadScenarioRecord then shows the events and totals for the same scenario.
        Store().Initialise(SelectedData("Lst_Locations"), 0, view_.Text("Txt_Date").Text(),
                           view_.Text("Txt_Days").Text(), s, "Frm_Forecast.cmd_Load");
        Store().DebugData();
        LoadScenarioRecord();
    });
}

}  // namespace terva
