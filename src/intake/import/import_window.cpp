/*
 * Moves an import's settings between the window's controls, the import engine and the current
 * site's record, and runs the import over the sites. Activation shows the current site: its file
 * names go into the boxes, then the definition named there is read into the engine and from it
 * into the controls. An edit travels back through SetIPTDirty, which copies the controls into the
 * engine's settings and marks them unsaved until SaveImportDefinition writes the file.
 * fi_SettingUp mutes the event handlers while code fills the controls. fi_Mode and running_ tell
 * that a run is on, and what would disturb the run tests them first.
 */
#include "intake/import/import_window.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/bool_text.h"
#include "base/text/line_parsing.h"
#include "base/text/trim_text.h"
#include "base/text/typed_number.h"
#include "base/vb/date_words.h"
#include "base/vb/locale_profile.h"
#include "base/vb/rgb_colours.h"
#include "base/vb/variant.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "draw/device.h"
#include "intake/import/import_text.h"
#include "intake/intake_keys.h"
#include "options/system_options.h"
#include "runtime/controls/choosers.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/files/file_lists.h"
#include "runtime/files/file_ops.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/system/owner.h"
#include "runtime/system/questions.h"
#include "runtime/system/run_hold.h"
#include "runtime/trace/trace_file.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

// One number serves both the traces written by FormTrace and the trace level list, so the level
// chosen in the window applies to the window's own traces.
constexpr int kImportTraceSection = 7;
// The import's own words at its end, not the posting window's.
constexpr std::int32_t kImportFinishedText = 17051;
constexpr std::int32_t kNoDataFileText = 17054;
constexpr std::int32_t kSaveChangesText = 42108;
constexpr std::int32_t kStillRunningText = 42109;
// The window's labels, statuses and dialog titles.
constexpr std::int32_t kGainsInKeydataText = 42110;
constexpr std::int32_t kGainsInColumnsText = 42111;
constexpr std::int32_t kLoadStatusText = 42112;
constexpr std::int32_t kSavedStatusText = 42113;
constexpr std::int32_t kNotExistText = 42114;
constexpr std::int32_t kImportFailText = 42115;
constexpr std::int32_t kNoDateText = 42116;
constexpr std::int32_t kColumnsText = 42117;
constexpr std::int32_t kDoesNotExistText = 42118;
constexpr std::int32_t kCancellingText = 42119;
constexpr std::int32_t kDefinitionTitleText = 42120;
constexpr std::int32_t kDataFileTitleText = 42121;
constexpr std::int32_t kCheckCaptionText = 42122;
constexpr std::int32_t kToCurrentSiteText = 42123;
constexpr std::int32_t kReadingsDeletedText = 42124;
constexpr std::int32_t kDeleteAllColumnsText = 42189;
constexpr std::int32_t kDeleteLastColumnsText = 42190;
constexpr std::int32_t kNoMeterScalingText = 42191;
// Definition files are listed from the shared folder and data files from the season's folder; the
// two kinds keep the lists apart.
constexpr int kSharedFolderKind = FolderShared;
constexpr int kSeasonFolderKind = FolderSeason;

// A scale factor is read as the other typed figures are ("0,5" is 0.5; the
// run's plain reading made it 0 and every value with it) and kept in the
// definition in its plain form, which every language reads alike. A text
// that is no figure is kept as typed.
std::string StoredScaleFactor(const std::string& typed) {
    // Blanks alone give an empty factor rather than "0".
    const std::string_view text = TrimView(typed);
    if (text.empty()) return {};
    const double value = TypedNumberOrZero(text);
    // A zero can mean a typed "0" or a text that failed to read. The second test tells them apart:
    // "0" goes on to be stored as a figure, while "abc" is returned as typed.
    if (value == 0 && !IsNumericText(text)) return typed;
    char buffer[64];
    // The text is made with the help of a local buffer, so it is copied into a string before the
    // buffer ends with the function.
    return std::string(PlainNumberText(value, buffer));
}

// The definition's plain figure with the user's decimal sign.
std::string ShownScaleFactor(std::string text) {
    const char decimal = Locale().decimal;
    // A text is changed when it consists wholly of figure characters: under a decimal comma "0.5"
    // is shown as "0,5", while a text such as "x.5" keeps its point. An empty text is left out
    // because find_first_not_of finds nothing in it either.
    if (decimal != '.' && !text.empty() && text.find_first_not_of("0123456789.+-Ee") == std::string::npos)
        std::replace(text.begin(), text.end(), '.', decimal);
    return text;
}

}  // namespace

// Turns the typed list of extensions into the pattern list the file routines take: "csv, txt,,dat"
// becomes "csv;txt;dat". Blanks round a part are trimmed and empty parts dropped, so a stray comma
// adds no pattern, and an empty list gives an empty string.
std::string DataFilePatterns(std::string_view extensions) {
    std::string patterns;
    std::size_t start = 0;
    // The test is <= so that the part after the last comma is read too. When no comma is left, end
    // becomes the size and start the size plus one, which ends the loop.
    while (start <= extensions.size()) {
        std::size_t end = extensions.find(',', start);
        if (end == std::string_view::npos) end = extensions.size();
        const std::string_view one = TrimView(extensions.substr(start, end - start));
        if (!one.empty()) {
            if (!patterns.empty()) patterns += ';';
            patterns += one;
        }
        start = end + 1;
    }
    return patterns;
}

// The hooks live in one static object made at the first call, so what the program sets here is
// what every window instance sees. A hook may be left unset; the callers in this file test it
// before the call.
ImportWindowHooks& ImportWindowHooksOf() {
    static ImportWindowHooks hooks;
    return hooks;
}

// Gives the name of a date style and the captions of its column boxes. Slot 0 is empty so that
// labels[k] belongs to Cmb_Column[k], which counts from 1; a slot without a caption means that the
// style does not use that box, and ControlsEnable hides it.
const DateStyleColumns& DateStyleCaptions(int style) {
    static const DateStyleColumns styles[8] = {
        {"Date and Time in same column", {nullptr, "Date+Time:"}},
        {"Date, Time in separate columns", {nullptr, "Date:", "Time:"}},
        {"Y,M,D,H,M", {nullptr, "Year:", "Month:", "Day:", "Hour:", "Minute:", "Second:"}},
        {"Campbell", {nullptr, "Year:", "DOY:", "HHMM:"}},
        {"CIMIS", {nullptr, "YYYYMMDD:", "HHMM:"}},
        {"Gemini", {nullptr}},
        {"Decagon", {nullptr, "DS 1/1/2000:", "MMMM:"}},
        {"Numeric date", {nullptr, "Date as number:"}},
    };
    // A style outside 0 to 7 falls back to style 0, so a damaged definition cannot index past the
    // table.
    return styles[style >= 0 && style <= 7 ? style : 0];
}

// The engine is made with the window and lives as long as it does, which is why the methods below
// use f_Import without a null test. The controls and the season are held for the same time and
// must outlive this object's use of them.
ImportWindowLogic::ImportWindowLogic(ImportWindowControls controls, IImportWindowSeason& season)
    : c_(controls), season_(season), f_Import(std::make_unique<CImport>()) {}

ImportWindowLogic::~ImportWindowLogic() {
    // The batch keeps the pointer beyond this window otherwise.
    Guarded("FImport:Unload", [&] { season_.ReleaseBigLoopProgress(&f_Progress); });
}

// Lowers fi_SettingUp before it reports. The methods raise the flag and lower it at their end; an
// exception jumps over that end, and with the flag left up the handlers would ignore the user's
// edits from then on.
bool ImportWindowLogic::FormErrorReport(std::string_view procedure) {
    fi_SettingUp = false;
    return ErrorReport("FImport:" + std::string(procedure));
}

void ImportWindowLogic::FormTrace(std::string_view text, int lineType) const {
    ProcedureTraceL(kImportTraceSection, "Import", lineType, text);
}

// Shows the text in the window and in the progress display. The progress gets its present value
// back, so the words change and the bar stays where it is.
void ImportWindowLogic::ShowStatus(std::string_view text) {
    view_.status = std::string(text);
    f_Progress.Status(text, f_Progress.Value());
}

int ImportWindowLogic::DateStyle() const {
    const int style = c_.Opt_DateStyle ? Option_Value(*c_.Opt_DateStyle) : 0;
    // A group with no option chosen can give a negative number; it is taken as style 0, so the
    // result is fit for DateStyleCaptions.
    return style < 0 ? 0 : style;
}

// ------------------------------------------------------------ load, activate

void ImportWindowLogic::Load() {
    // Fills the lists that do not depend on a site, once, before the first activation. The site's
    // own values come later, from Activate.
    try {
        season_.RefreshSites();
        fi_SettingUp = true;
        values_.tab = TabImport;
        if (c_.Lst_Items) SetListBoxTabStop(*c_.Lst_Items, 14);
        // Fills a list from pairs of text and number, and skips a control the window lacks. The
        // number is attached at the index AddItem returns, so it stays with its own text wherever
        // the list places the entry.
        const auto fill = [](IListControl* list, const std::vector<std::pair<std::string, int>>& entries) {
            if (!list) return;
            list->Clear();
            list->SetBackColor(StandardBackColour);
            for (const auto& [text, data] : entries) list->SetItemData(list->AddItem(text), data);
        };
        if (c_.Cmb_ParseCharacter) frm_SystemOptions::LoadDelimiters(*c_.Cmb_ParseCharacter);
        std::vector<std::pair<std::string, int>> entries;
        const std::vector<std::string> formats = CImport::ImportFormatNames();
        // The position of a format in the engine's name list becomes the entry's number.
        // SaveItemsRecord stores that number with the item, so the words may be anything but the
        // order carries meaning.
        for (std::size_t i = 0; i < formats.size(); ++i) entries.emplace_back(formats[i], static_cast<int>(i));
        fill(c_.Cmb_ImportFormats, entries);
        entries.clear();
        for (const std::string& name : CImport::ReadingsFieldNames()) entries.emplace_back(name, 0);
        fill(c_.Cmb_Destination, entries);
        entries.clear();
        for (const std::string& choice : CImport::FrequencyChoices()) entries.emplace_back(choice, 0);
        fill(c_.Cmb_Frequency, entries);
        fill(c_.Cmb_WhichDWU, {{"ProbeDWU", 0}, {"EstimatedDWU", 1}});
        fill(c_.Cmb_AutomaticThresholdFormula, {{"0", 0}, {"SiteGDWU * 0.2", 0}, {"Cotton.DWU * 0.2", 0}});
        if (c_.Cmb_AutomaticThresholdFormula) c_.Cmb_AutomaticThresholdFormula->SetText("SiteGDWU*0.2");
        // The choice is kept by its count, so its words are the language file's.
        entries.assign(1, {GetLanguageText(kDeleteAllColumnsText), 0});
        // The number of an entry is the count handed to DeleteAllColumns: 0 for the entry that
        // deletes all, then 1, 2, 3, 4 and from there 5, 10, up to 50. That makes fifteen entries.
        const std::string last = GetLanguageText(kDeleteLastColumnsText) + " ";
        for (int n = 1; n <= 4; ++n) entries.emplace_back(last + std::to_string(n), n);
        for (int n = 5; n <= 50; n += 5) entries.emplace_back(last + std::to_string(n), n);
        fill(c_.Cmb_DeleteColumns, entries);
        if (c_.Cmb_DeleteColumns) c_.Cmb_DeleteColumns->SetListIndex(0);
        fill(c_.Cmb_ItemOption2,
             {{GetLanguageText(kNoMeterScalingText), 0}, {"Emitters=Position", 1}, {"Emitters-from-EmitSpacing", 2}});
        LoadColumnFieldNames();
        view_.swatches = PreviewSwatches{};
        fill(c_.Cmb_StartingAt, {{"06:00", 0}, {"08:00", 0}, {"09:00", 0}, {"12:00", 0}, {"00:00", 0}});
        if (c_.Cmb_StartingAt) c_.Cmb_StartingAt->SetText("06:00");
        // Reads the data file extensions, which LoadDataFileCombo needs at the first activation:
        // without them it leaves the file list alone.
        ControlsLoad();
        if (c_.Cmb_TraceLog) SystemOptions().LoadTraceLevelNames(*c_.Cmb_TraceLog, kImportTraceSection);
        fi_SettingUp = false;
        // Comes last, since it works from the list selection, the date style and the other
        // controls filled above.
        ControlsEnable();
    } catch (...) {
        FormErrorReport("Load");
    }
}

void ImportWindowLogic::Activate() {
    // The flag is raised before a message box or another window opens over this one. The
    // activation that follows when it closes would load the site again and is passed over; the
    // flag is spent by that one activation.
    if (fb_SkipActivate) {
        fb_SkipActivate = false;
        fi_SettingUp = false;
        return;
    }
    try {
        // Gives the season a pointer into this object, which the destructor takes back.
        season_.SetBigLoopProgress(&f_Progress);
        if (c_.Cmb_IPTFile) LoadComboWithFiles(*c_.Cmb_IPTFile, "", "IPT", true, kSharedFolderKind);
        ShowCurrentSite(true);
    } catch (...) {
        FormErrorReport("Activate");
    }
    if (refresh) refresh();
}

void ImportWindowLogic::ShowCurrentSite(bool loadTree) {
    // The register may have been moved to another season whose sites no
    // window has read yet: the site of the season before would be shown,
    // and its readings looked for in the new season's file.
    season_.RefreshSites();
    // A caller that has already chosen the site's node passes false, so the tree keeps its rows
    // and its open branches.
    if (loadTree && c_.TV_Sites) {
        // The tree holds every site again, and "All" says so.
        season_.LoadNavigation(*c_.TV_Sites, 0);
        view_.whichSites = 0;
    }
    // The list of files is filled before LoadRecord, which then sets the box's text to the site's
    // own file name.
    LoadDataFileCombo();
    fi_SettingUp = true;
    LoadRecord();
    view_.Lbl_SeasonFolder = season_.SeasonFolder();
    fi_SettingUp = false;
    // Rows and site are noted as shown. Synchronise compares the register with these two to find
    // out whether another window has moved on.
    shownSites_ = season_.SiteRows();
    shownSite_ = season_.CurrentSite();
}

// Brings the window into line when the current site or the site rows changed elsewhere. When
// neither differs from what was last shown it returns without touching the controls, so a call
// costs little and loses no edit.
void ImportWindowLogic::Synchronise() {
    // A run keeps the site it imports to; the activation after it shows
    // where the other windows went.
    if (fi_Mode != 0 || running_) return;
    try {
        season_.RefreshSites();
        const IImportWindowSeason::SitesShown sites = season_.SiteRows();
        const long site = season_.CurrentSite();
        // Both must match: the same site number in another season's rows would still be another
        // site.
        if (sites == shownSites_ && site == shownSite_) return;
        // The definition's edits are the user's: the next site's load would
        // drop them without a word. The program has moved on already, so
        // there is no Cancel to stay.
        SaveImportDefinitionIfDirty(false);
        // The same rows: the site is chosen in the tree as it stands.
        bool loadTree = true;
        if (c_.TV_Sites && sites == shownSites_) {
            // Tree nodes are keyed by "S" and the site's number, so site 12 is "S12".
            // TV_Sites_NodeClick reads the same form back.
            const int node = c_.TV_Sites->FindNode("S" + std::to_string(site));
            // The site may be missing from the tree when a choice of sites hides it. loadTree then
            // stays true and the whole tree is loaded again.
            if (node > 0) {
                c_.TV_Sites->SelectNode(node);
                c_.TV_Sites->EnsureVisible(node);
                loadTree = false;
            }
        }
        ShowCurrentSite(loadTree);
    } catch (...) {
        FormErrorReport("Synchronise");
    }
    if (refresh) refresh();
}

// Tells whether the window may close. False keeps it open: a run is on, the user chose Cancel, or
// the definition could not be saved.
bool ImportWindowLogic::QueryUnload() {
    try {
        // A run is on the stack below this window's events: closing now
        // would pull the window from under it.
        if (fi_Mode != 0 || running_) {
            MyMsgBox(GetLanguageText(kStillRunningText));
            return false;
        }
        ControlsSave();
        // The item's boxes go into the engine before the question, so that a Yes also writes what
        // was typed into the item shown.
        SaveItemsRecord();
        return SaveImportDefinitionIfDirty();
    } catch (...) {
        FormErrorReport("QueryUnload()");
        // After an error the window may close all the same; otherwise a failure that repeats
        // itself would keep it open for good.
        return true;
    }
}

// ------------------------------------------------------ site settings

bool ImportWindowLogic::LoadDataFileCombo() {
    // Makes sure the season's folder exists, then lists the data files in it. A missing control or
    // an empty extension list counts as success with nothing done; false means the folder could
    // not be had or an error was reported.
    try {
        if (!CreateLocalDirectoriesIfNotExist(season_.SeasonFolder())) return false;
        if (!c_.Cmb_ImportDatafile) return true;
        const std::string patterns = DataFilePatterns(values_.Txt_DataFileExtensions);
        if (patterns.empty()) return true;
        LoadComboWithFiles(*c_.Cmb_ImportDatafile, "", patterns, true, kSeasonFolderKind);
        return true;
    } catch (...) {
        FormErrorReport("LoadDataFileCombo()");
        return false;
    }
}

void ImportWindowLogic::LoadRecord() {
    try {
        // Setting the texts below can raise the boxes' own events. With the flag up,
        // SaveSitesRecord refuses to write, so a half-filled window does not reach the site's
        // record.
        fi_SettingUp = true;
        // A season without sites shows no settings; the data file's name
        // would be made up for a site 0.
        const bool site = season_.HasCurrentSite();
        values_.chk_AutoImportTextFile = site && season_.SiteOption(SiteOptAutoImport) != 0 ? 1 : 0;
        if (c_.Cmb_IPTFile) c_.Cmb_IPTFile->SetText(site ? season_.ImportDefinition() : std::string());
        if (c_.Cmb_ImportDatafile) c_.Cmb_ImportDatafile->SetText(site ? season_.ImportDataFile() : std::string());
        values_.Txt_Factor2 = site ? season_.Factor2T() : std::string();
        view_.lbl_ToolTip7 =
            GetLanguageText(season_.SiteOption(SiteOptGainsInKeyRows) == 1 ? kGainsInKeydataText : kGainsInColumnsText);
        // This and the next call read the file names back from the boxes, so both must follow the
        // SetText calls above.
        ShowFileStatus();
        LoadImportDefinition();
        fi_SettingUp = false;
    } catch (...) {
        FormErrorReport("LoadRecord()");
    }
}

bool ImportWindowLogic::SaveSitesRecord() {
    // Writes the two file names, the automatic import option and the second factor to the current
    // site. The result also steers the callers: on false they do not go on to load the definition
    // or refresh the file's details.
    bool ok = false;
    try {
        FormTrace("SaveSitesRecord():fi_SettingUp=" + TrueFalse(fi_SettingUp), TraceStart);
        // During a run the site current is the run's: a box left then would
        // write to it.
        if (fi_SettingUp || Walking()) return false;
        season_.SetSiteOption(SiteOptAutoImport, values_.chk_AutoImportTextFile);
        const std::string definition = c_.Cmb_IPTFile ? c_.Cmb_IPTFile->Text() : std::string();
        const std::string data = c_.Cmb_ImportDatafile ? c_.Cmb_ImportDatafile->Text() : std::string();
        season_.SetImportDefinition(definition);
        season_.SetImportDataFile(data);
        season_.SetFactor2(values_.Txt_Factor2);
        FormTrace("saved-to-SITES:fi_CurrentSeasonSite=1 :csv=" + data + " :.ipt=" + definition +
                  " :Factor2=" + values_.Txt_Factor2);
        ok = true;
        // The record is written by now, so the buttons are worked out again from the new state.
        ControlsEnable();
    } catch (...) {
        FormErrorReport("SaveSitesRecord()");
        ok = false;
    }
    FormTrace("/SaveSitesRecord():lb_Ok=" + TrueFalse(ok), TraceExit);
    return ok;
}

bool ImportWindowLogic::LoadImportDefinition() {
    // Reads the definition named in the box into the engine and from there into the controls.
    // SetIPTDirty is the way back, so a setting added to one belongs in the other as well.
    bool result = false;
    try {
        const std::string name = c_.Cmb_IPTFile ? c_.Cmb_IPTFile->Text() : std::string();
        FormTrace("LoadImportDefinition():Cmb_IPTFile.Text=" + name, TraceStart);
        // A site without a definition is no error. The file is not read and the settings controls
        // stay as they are.
        if (name.empty()) {
            result = true;
            CurrentItem = 0;
        } else {
            fi_SettingUp = true;
            f_Import->SetImportDefinitionFile(SharedFullPath(name));
            ShowStatus(GetLanguageText(kLoadStatusText) + " " + name);
            if (!f_Import->LoadImportDefinition()) {
                result = false;
                // With CurrentItem at 0 SaveItemsRecord does nothing, so item boxes still filled
                // from another definition cannot be written into this one.
                CurrentItem = 0;
            } else {
                const ImportSettings& d = f_Import->Settings();
                values_.txt_FirstDataLine = std::to_string(d.FirstDataLine);
                if (c_.Cmb_ParseCharacter) c_.Cmb_ParseCharacter->SetText(d.ParseCharacter);
                if (c_.Opt_DateStyle) Set_Option(*c_.Opt_DateStyle, Variant(static_cast<std::int32_t>(d.DateStyle)));
                // Boxes 1 to 6 hold the columns of the date; box 7, set below, holds the column of
                // the array ID.
                for (int k = 1; k <= 6; ++k) {
                    if (c_.Cmb_Column[k])
                        SetValue(*c_.Cmb_Column[k], Variant(static_cast<std::int32_t>(d.DateColumn[k])));
                }
                values_.Txt_ArrayID = d.ArrayID;
                if (c_.Cmb_Column[7]) SetValue(*c_.Cmb_Column[7], Variant(static_cast<std::int32_t>(d.ArrayIDColumn)));
                // Any number but 0 counts as ticked; the check box itself holds 0 or 1.
                values_.Chk_LatestDate = d.LatestDate != 0 ? 1 : 0;
                values_.Chk_SaveSameDay = d.SaveSameDay != 0 ? 1 : 0;
                if (c_.Opt_DoFrequency)
                    Set_Option(*c_.Opt_DoFrequency, Variant(static_cast<std::int32_t>(d.DoFrequency)));
                if (c_.Cmb_Frequency) c_.Cmb_Frequency->SetText(d.FrequencyIncrement);
                if (c_.Cmb_StartingAt) c_.Cmb_StartingAt->SetText(d.StartingAt);
                values_.Chk_SaveOrphan = d.SaveOrphan != 0 ? 1 : 0;
                values_.Chk_AutomaticPostGain = d.AutomaticPostGain != 0 ? 1 : 0;
                if (c_.Cmb_AutomaticThresholdFormula)
                    c_.Cmb_AutomaticThresholdFormula->SetText(d.AutomaticThresholdFormula);
                // Works from the formula box, so it follows the line that fills it.
                ShowThresholdValue();
                if (c_.opt_IrriType)
                    Set_Option(*c_.opt_IrriType, Variant(static_cast<std::int32_t>(d.AutomaticGainType)));
                values_.chk_Estimate = d.AutomaticPostEstimate != 0 ? 1 : 0;
                if (c_.Cmb_WhichDWU)
                    SetValue(*c_.Cmb_WhichDWU, Variant(static_cast<std::int32_t>(d.AutomaticWhichDWU)));
                values_.txt_Where = d.Where;
                if (c_.Opt_DateLimit) Set_Option(*c_.Opt_DateLimit, Variant(static_cast<std::int32_t>(d.DateLimit)));
                values_.Txt_StartDate = MonthNamesInUserLanguage(d.StartDate);
                values_.Txt_EndDate = MonthNamesInUserLanguage(d.EndDate);
                if (c_.Lst_Items) {
                    c_.Lst_Items->Clear();
                    // The engine counts items from 1 and the list from 0: item 1 stands at index
                    // 0. The methods below add or take 1 for this reason.
                    for (int k = 1; k <= f_Import->NumItems(); ++k) c_.Lst_Items->AddItem(f_Import->ListBoxText(k));
                }
                result = true;
                CurrentItem = 0;
            }
        }
        // Choosing the first entry lets LoadItemsRecord below take item 1 as the current one.
        if (c_.Lst_Items && c_.Lst_Items->ListCount() > 0) c_.Lst_Items->SetListIndex(0);
        // The order matters: this call ends with fi_SettingUp lowered, and ShowPreview returns at
        // once while the flag is up.
        LoadItemsRecord();
        ShowPreview();
        // The controls now hold what the file holds, so no edit is pending.
        SetIPTClean();
        fi_SettingUp = false;
        ControlsEnable();
    } catch (...) {
        FormErrorReport("LoadImportDefinition()");
        result = false;
    }
    FormTrace("/LoadImportDefinition()", TraceExit);
    return result;
}

// Returns true when the caller may go on: nothing was unsaved, the user chose No, or the file was
// written. False means to stop, because of Cancel, a failed save or an error, and the edits keep
// their mark. With cancelOffered false the question has no Cancel button.
bool ImportWindowLogic::SaveImportDefinitionIfDirty(bool cancelOffered) {
    if (!fb_IPTDirty) return true;
    bool answer = false;
    try {
        const std::string name = SharedRelativePath(f_Import->ImportDefinitionFile());
        const int button = MyMsgBox(GetLanguageText(kSaveChangesText) + " " + name + " ?",
                                    (cancelOffered ? vbYesNoCancel : vbYesNo) | vbQuestion);
        if (button == vbCancel) {
            // The caller abandons its action: the edits stay marked, so the
            // question comes again.
            return false;
        }
        // No gives true without writing. The mark is then cleared below and the question is not
        // asked again for these edits.
        answer = button == vbNo ? true : SaveImportDefinition();
        // The user wanted the edits kept and they are not on disk, so they stay marked and the
        // caller stops.
        if (button == vbYes && !answer) return false;
    } catch (...) {
        FormErrorReport("SaveImportDefinitionIfDirty()");
        return false;
    }
    SetIPTClean();
    return answer;
}

// Writes the engine's settings, not the controls, to the file the engine names. Edits must have
// gone through SetIPTDirty or SaveItemsRecord before. The unsaved mark goes only after a
// successful write.
bool ImportWindowLogic::SaveImportDefinition() {
    bool ok = false;
    try {
        FormTrace("SaveImportDefinition()", TraceStart);
        ok = f_Import->SaveImportDefinition();
        if (ok) {
            ShowStatus(GetLanguageText(kSavedStatusText) + " " + SharedRelativePath(f_Import->ImportDefinitionFile()));
            SetIPTClean();
        }
    } catch (...) {
        FormErrorReport("SaveImportDefinition()");
        ok = false;
    }
    FormTrace("/SaveImportDefinition()ok=" + TrueFalse(ok), TraceExit);
    return ok;
}

// Does more than set the mark: it copies the controls into the engine's settings, so that Save can
// write them and the engine works with them. Handlers of edited controls call it after each
// change.
void ImportWindowLogic::SetIPTDirty() {
    // While a definition is being loaded the controls are partly old and partly new. Copying them
    // now would overwrite the settings just read.
    if (fi_SettingUp) return;
    try {
        ImportSettings& d = f_Import->Settings();
        // A missing list gives -1, the same number used elsewhere here for no choice.
        const auto data = [](IListControl* list) -> std::int16_t {
            return static_cast<std::int16_t>(list ? Get_Value(*list) : -1);
        };
        const auto option = [](IOptionGroup* group) -> std::int16_t { return group ? Option_Value(*group) : 0; };
        d.ParseCharacter = c_.Cmb_ParseCharacter ? c_.Cmb_ParseCharacter->Text() : std::string();
        d.FirstDataLine = static_cast<std::int16_t>(Val(values_.txt_FirstDataLine));
        d.LatestDate = static_cast<std::int16_t>(values_.Chk_LatestDate);
        d.SaveSameDay = static_cast<std::int16_t>(values_.Chk_SaveSameDay);
        d.ArrayID = values_.Txt_ArrayID;
        d.ArrayIDColumn = data(c_.Cmb_Column[7]);
        d.DateStyle = option(c_.Opt_DateStyle);
        for (int k = 1; k <= 6; ++k) d.DateColumn[k] = data(c_.Cmb_Column[k]);
        d.AutomaticPostGain = static_cast<std::int16_t>(values_.Chk_AutomaticPostGain);
        d.AutomaticThresholdFormula = c_.Cmb_AutomaticThresholdFormula ? c_.Cmb_AutomaticThresholdFormula->Text() : "";
        d.AutomaticGainType = option(c_.opt_IrriType);
        d.AutomaticPostEstimate = static_cast<std::int16_t>(values_.chk_Estimate);
        d.AutomaticWhichDWU = data(c_.Cmb_WhichDWU);
        d.DateLimit = option(c_.Opt_DateLimit);
        d.StartDate = values_.Txt_StartDate;
        d.EndDate = values_.Txt_EndDate;
        d.DoFrequency = option(c_.Opt_DoFrequency);
        d.FrequencyIncrement = c_.Cmb_Frequency ? c_.Cmb_Frequency->Text() : std::string();
        d.StartingAt = c_.Cmb_StartingAt ? c_.Cmb_StartingAt->Text() : std::string();
        d.SaveOrphan = static_cast<std::int16_t>(values_.Chk_SaveOrphan);
        d.Where = values_.txt_Where;
        // The item's own boxes are kept apart from the general settings and need this second copy.
        // It acts on CurrentItem, so a caller that changes the order of items sets that to 0
        // first.
        SaveItemsRecord();
        fb_IPTDirty = true;
        ControlsEnable();
    } catch (...) {
        FormErrorReport("SetIPTDirty()");
    }
}

// Takes away the mark alone; the settings in the engine stay as they are. When nothing was marked
// the buttons are already right and are not worked out again.
void ImportWindowLogic::SetIPTClean() {
    if (!fb_IPTDirty) return;
    fb_IPTDirty = false;
    ControlsEnable();
}

void ImportWindowLogic::RefreshFormat() {
    // For changes that alter how the file is split or shown: the engine gets the new settings
    // first, then the preview is drawn again.
    if (fi_SettingUp) return;
    SaveItemsRecord();
    SetIPTDirty();
    ShowPreview();
}

void ImportWindowLogic::ShowFileStatus() {
    // Fills two sets of labels: those ending in 0 describe the data file, those ending in 1 the
    // readings the site already holds, so the user can compare the last dates.
    try {
        const std::string data = c_.Cmb_ImportDatafile ? c_.Cmb_ImportDatafile->Text() : std::string();
        const std::string full = SeasonFullPath(data);
        view_.Lbl_FullFile = full;
        // With an error code the file calls report trouble through it instead of throwing, so a
        // missing file leads to the "-" branch and not to the error report.
        std::error_code error;
        // The name is tested as well as the path, because an empty name gives the season's folder.
        if (!data.empty() && std::filesystem::is_regular_file(full, error)) {
            view_.Lbl_FileSize = Format(static_cast<double>(std::filesystem::file_size(full, error)), "#,##0") + " b";
            view_.Lbl_FileDate = FormatDateOrInvalid(Variant::Date(FileModifiedDate(full)), false);
        } else {
            view_.Lbl_FileSize = "-";
            view_.Lbl_FileDate = GetLanguageText(kNotExistText);
        }
        // Cleared first, so that readings that cannot be loaded leave the labels blank and not
        // with another site's figures.
        view_.Lbl_LastDate1.clear();
        view_.Lbl_LineCount1.clear();
        if (!season_.HasCurrentSite()) {
            // Nothing to read: the readings held are the season before's.
            view_.Lbl_LastDate0.clear();
            view_.Lbl_LineCount0.clear();
            return;
        }
        // Read with an engine of its own: the window's holds the definition
        // it shows, which a site naming none keeps, and which a Save writes.
        CImport status;
        status.SetImportDefinitionFile(season_.ImportDefinition());
        status.SetInputFile(season_.ImportDataFile());
        view_.Lbl_LastDate0 = status.InitialiseImport()
                                  ? FormatDateOrInvalid(Variant::Date(status.LastDateInCSV()), false)
                                  : GetLanguageText(kImportFailText);
        view_.Lbl_LineCount0 = status.LineCount();
        if (season_.RefreshReadings()) {
            double date = 0;
            // There are three outcomes: no answer leaves the label blank, a date of 0 shows the
            // words for no date, and any other value is shown as a date.
            if (season_.GetLastProbeDate(date)) {
                view_.Lbl_LastDate1 =
                    date != 0 ? FormatDateOrInvalid(Variant::Date(date), false) : GetLanguageText(kNoDateText);
            }
            view_.Lbl_LineCount1 =
                Format(static_cast<double>(season_.ReadingCount()), "#,##0") + " " + GetLanguageText(kColumnsText);
        }
    } catch (...) {
        FormErrorReport("ShowFileStatus()");
    }
}

void ImportWindowLogic::ControlsLoad() {
    // The extensions are a shared setting and belong to no site or definition, so they are loaded
    // here and kept by ControlsSave when the window closes or a run starts.
    try {
        values_.Txt_DataFileExtensions = GetSharedSetting(keys::ImportDatafileExtensions);
    } catch (...) {
        FormErrorReport("ControlsLoad()");
    }
}

void ImportWindowLogic::ControlsSave() {
    try {
        FormTrace("ControlsSave()", TraceStart);
        SaveSharedSetting(keys::ImportDatafileExtensions, Variant(values_.Txt_DataFileExtensions));
        FormTrace("/ControlsSave()", TraceExit);
    } catch (...) {
        FormErrorReport("ControlsSave()");
    }
}

// ------------------------------------------------------------------ preview

void ImportWindowLogic::ShowPreview() {
    // LoadImportDefinition fills many controls and draws once at its end; the flag holds back the
    // drawings in between.
    if (fi_SettingUp) return;
    // Declared outside the try block so that the error report can name the file.
    std::string full;
    try {
        const std::string delimiter =
            frm_SystemOptions::ExpandControl(c_.Cmb_ParseCharacter ? c_.Cmb_ParseCharacter->Text() : std::string());
        const int first = static_cast<int>(Val(values_.txt_FirstDataLine));
        const std::string data = c_.Cmb_ImportDatafile ? c_.Cmb_ImportDatafile->Text() : std::string();
        bool read = false;
        if (!data.empty()) {
            full = SeasonFullPath(data);
            if (!FileExistsAPI(full)) {
                ShowStatus(full + " " + GetLanguageText(kDoesNotExistText));
            } else {
                read = preview_.ReadFile(full, delimiter, first);
            }
        }
        // The colours of the last drawing are dropped before it is known whether there is a new
        // one, so an unreadable file shows none.
        view_.swatches = PreviewSwatches{};
        if (!read) {
            // Lines of the file shown before would otherwise stay behind an empty picture and
            // still supply column names.
            preview_.ClearLines();
            if (device_) {
                device_->SetBackColor(StandardBackColour);
                device_->Clear();
                device_->Refresh();
            }
        } else {
            // Puts the header's names into the column lists before the marks below read their
            // choices. It keeps each list's chosen entry, so the numbers read are the same as
            // before.
            LoadColumnCombosFromPreview();
            PreviewMarks marks;
            marks.tab = values_.tab;
            marks.sourceColumn = ColumnNumber(c_.Cmb_SourceField ? c_.Cmb_SourceField->Text() : std::string());
            for (int k = 1; k <= 6; ++k) {
                // Which date boxes count comes from the view, where ControlsEnable sets it by the
                // date style. After a change of style ControlsEnable therefore runs before the
                // preview, as in Opt_DateStyle_Click.
                marks.dateShown[k] = view_.columnShown[static_cast<std::size_t>(k)];
                // No choice is -1 in the list and 0 in the marks, hence the lower limit of 0.
                marks.dateColumn[k] = c_.Cmb_Column[k] ? std::max(0, Get_Value(*c_.Cmb_Column[k])) : 0;
            }
            marks.arrayIdColumn = c_.Cmb_Column[7] ? std::max(0, Get_Value(*c_.Cmb_Column[7])) : 0;
            if (device_) {
                device_->SetFontName(previewFont_);
                preview_.Draw(*device_, marks, view_.swatches);
            } else {
                // Without a device nothing is drawn, but the size must still be worked out: the
                // scroll ranges below come from Height and Width.
                preview_.Layout(120, 264);
            }
            view_.vScroll = ScrollStepsFor(preview_.Height(), viewportHeight_);
            view_.hScroll = ScrollStepsFor(preview_.Width(), viewportWidth_);
            if (!view_.vScroll.enabled) view_.vValue = 0;
            if (!view_.hScroll.enabled) view_.hValue = 0;
            // A smaller file shortens the range, and the old position is pulled back into it: at
            // 40 with a new maximum of 12 it becomes 12.
            view_.vValue = std::min(view_.vValue, view_.vScroll.max);
            view_.hValue = std::min(view_.hValue, view_.hScroll.max);
            if (marks.sourceColumn >= 1) {
                const int v = preview_.ScrollToColumn(marks.sourceColumn, view_.hValue, viewportWidth_);
                // The column of the item shown is brought into view. A negative answer or one
                // beyond the range leaves the position as it is.
                if (v >= 0 && v <= view_.hScroll.max) view_.hValue = v;
            }
        }
    } catch (...) {
        FormErrorReport("ShowPreview():file= " + full);
    }
}

// Stores the position as given. It is held to the range at the next ShowPreview.
void ImportWindowLogic::ScrollTo(bool vertical, int value) { (vertical ? view_.vValue : view_.hValue) = value; }

// Guesses the delimiter and the first data line from the file's first 20 lines and puts them into
// the two boxes. The definition itself is not changed here: a caller that wants the guess used
// follows with RefreshFormat, as LocateDataFile does. False means there was no file name, no
// guess, or the controls were being filled.
bool ImportWindowLogic::GuessFormat() {
    FormTrace("GuessFormat()", TraceStart);
    const std::string data = c_.Cmb_ImportDatafile ? c_.Cmb_ImportDatafile->Text() : std::string();
    if (fi_SettingUp || data.empty()) return false;
    bool found = false;
    const std::string full = SeasonFullPath(data);
    try {
        const std::vector<std::string> lines = ReadFirstLines(full, 20);
        preview_.KeepLines(lines);
        const FormatGuess guess = GuessFormatFromLines(lines);
        if (guess.found) {
            values_.txt_FirstDataLine = std::to_string(guess.firstDataLine);
            if (c_.Cmb_ParseCharacter) c_.Cmb_ParseCharacter->SetText(guess.delimiter);
            FormTrace("GuessFormat():found " + std::to_string(guess.upperBound) +
                      (guess.delimiter == "," ? " comma's" : " tabs"));
            found = true;
        }
    } catch (...) {
        FormErrorReport("GuessFormat:file=" + full);
    }
    FormTrace("/GuessFormat()", TraceExit);
    return found;
}

// ----------------------------------------------------------------- commands

void ImportWindowLogic::DoImportCommand(int command) {
    // Command 1 imports and command 2 checks: both initialise the engine for each site walked, but
    // readings are written for command 1 alone. The walk runs inside this call and lets events
    // through, so the method can be entered a second time before the first call ends.
    try {
        // This is that second entry, from a press of the button during the walk. It sets the
        // cancel marks and returns; the outer call sees fb_Cancelled after its next DoEvents and
        // asks whether to go on.
        if (fi_Mode != 0) {
            ShowStatus(GetLanguageText(kCancellingText));
            f_Import->SetCancel(true);
            fb_Cancelled = true;
            // The buttons go back to idle at once, while running_ stays true until the walk has
            // really ended. That is why Synchronise and QueryUnload test both.
            fi_Mode = 0;
            ControlsEnable();
            return;
        }
        // Its walk over the sites lets events through: no other window's run
        // starts in it, nor this one in another's.
        const RunHold hold(this, "Import", [this] {
            f_Import->SetCancel(true);
            fb_Cancelled = true;
        });
        // Without the hold another run is under way, and nothing has been changed yet.
        if (!hold) return;
        values_.tab = TabImport;
        fi_Mode = command;
        fb_Cancelled = false;
        ControlsEnable();
        if (refresh) refresh();
        f_Import->SetProgress(&f_Progress);
        ControlsSave();
        // The run reads definitions from their files, so edits not yet written would have no part
        // in it. After a Cancel here the run is given up and fi_Mode goes back to 0 below.
        if (SaveImportDefinitionIfDirty()) {
            // The check and the import walk different choices of sites: 0 goes to BigLoopCreate
            // for command 2 and 2 for command 1.
            const int whichSites = command == 2 ? 0 : 2;
            f_Import->ImportClear();
            if (season_.BigLoopCreate(whichSites)) {
                running_ = true;
                for (;;) {
                    f_Import->SetImportDefinitionFile(SharedFullPath(season_.ImportDefinition()));
                    f_Import->SetInputFile(season_.ImportDataFile());
                    bool imported = true;
                    // A site whose files cannot be initialised is passed over: imported stays
                    // true, so the walk goes on to the next site without a question.
                    if (f_Import->InitialiseImport() && command == 1) {
                        double last = 0;
                        // The last date held must reach the engine before Import starts. If the
                        // readings or the date cannot be had, the site is not imported and the
                        // user is asked whether to go on.
                        if (season_.RefreshReadings() && season_.GetLastProbeDate(last)) {
                            f_Import->SetLastDateInReadings(last);
                            f_Import->Import();
                            if (ImportWindowHooksOf().reConfigureReadings) ImportWindowHooksOf().reConfigureReadings();
                        } else {
                            imported = false;
                        }
                    }
                    // A press of the cancel button gets through here, which is why fb_Cancelled is
                    // tested straight after.
                    season_.DoEvents();
                    if (!imported || fb_Cancelled) {
                        // The question takes the focus, and its closing would otherwise load the
                        // window again in the middle of the walk.
                        fb_SkipActivate = true;
                        // Asked plainly: the language question would put "Add
                        // to the language file" before it.
                        if (!AskYesNo(GetLanguageText(134) + " " + GetLanguageText(210))) {
                            fi_Mode = 0;
                            break;
                        }
                        // Going on after a Cancel is the run as before it: the
                        // next sites ask nothing, and the button stops it again.
                        if (fb_Cancelled) {
                            fb_Cancelled = false;
                            fi_Mode = command;
                            ControlsEnable();
                        }
                    }
                    if (!season_.BigLoopMoveNext()) break;
                }
                // Closes the walk before anything below reads the current site, since
                // ShowFileStatus shows the season's present one.
                season_.BigLoopEnd();
                running_ = false;
                const std::string summary = GetLanguageText(kImportFinishedText) + "...";
                ShowStatus(summary);
                fb_SkipActivate = true;
                MyMsgBox(summary + "\r\n" + f_Import->Message());
                if (ShowTraceIfMessages()) fb_SkipActivate = true;
                // The labels tell the site's readings as the run left them,
                // not as they were before it.
                if (command == 1) ShowFileStatus();
                RestoreDefinition();
            }
        }
        fi_Mode = 0;
        ControlsEnable();
    } catch (...) {
        // The walk is ended here only when it was open. running_ is lowered first, so that it is
        // down even if ending the walk fails as well.
        if (running_) {
            // The register goes back to the site the user was on.
            running_ = false;
            Guarded("FImport:DoImportCommand:BigLoopEnd", [&] { season_.BigLoopEnd(); });
        }
        FormErrorReport("DoImportCommand");
    }
}

void ImportWindowLogic::RestoreDefinition() {
    // Each site of the run read its own definition into the window's: the
    // one the window shows comes back, with any edit made meanwhile over it,
    // so that a later Save writes that file and not the last site's.
    const std::string name = c_.Cmb_IPTFile ? c_.Cmb_IPTFile->Text() : std::string();
    if (name.empty()) return;
    f_Import->SetImportDefinitionFile(SharedFullPath(name));
    // This is the engine's own load, not the window's: the boxes keep their contents. With unsaved
    // edits SetIPTDirty then copies the boxes over the settings just read, and the mark stays.
    if (f_Import->LoadImportDefinition() && fb_IPTDirty) SetIPTDirty();
}

void ImportWindowLogic::DoIPTCommand(int command) {
    // Command 4 saves to the present file, 5 saves under another name and 6 starts a new
    // definition. 5 and 6 share the path below, since both need a name from the dialog and a first
    // write of the file.
    try {
        if (command == 4) {
            SaveImportDefinition();
        } else if (command == 5 || command == 6) {
            std::string name = command == 5 ? (c_.Cmb_IPTFile ? c_.Cmb_IPTFile->Text() : std::string()) : "New.IPT";
            // The mark goes only once there is a file to save to: a cancelled
            // dialog leaves the edits marked.
            if (BrowseSharedFile(1, name, GetLanguageText(kDefinitionTitleText), "IPT")) {
                SetIPTClean();
                fi_SettingUp = true;
                if (c_.Cmb_IPTFile) c_.Cmb_IPTFile->SetText(name);
                // From here on a save goes to the chosen file. For command 5 the engine still
                // holds the edited settings, so they are written there and the former file stays
                // as it was.
                f_Import->SetImportDefinitionFile(SharedFullPath(name));
                if (command == 6) {
                    f_Import->AddNewIPT();
                    // Shows the new definition's settings. It finds the name in the box, so the
                    // box must be set before, and it ends with fi_SettingUp lowered, which is why
                    // the flag is raised again below.
                    LoadImportDefinition();
                }
                if (SaveImportDefinition()) {
                    fi_SettingUp = true;
                    if (c_.Cmb_IPTFile) {
                        LoadComboWithFiles(*c_.Cmb_IPTFile, "", "IPT", true, kSharedFolderKind);
                        // Filling the list again brings in the new file; the box's text is set
                        // once more afterwards.
                        c_.Cmb_IPTFile->SetText(name);
                    }
                    // SaveSitesRecord refuses to write while the flag is up, so it must come down
                    // before that call.
                    fi_SettingUp = false;
                    // The site takes the definition its box now names: it
                    // kept the one before, which Import then ran and the
                    // window showed again at its next activation.
                    SaveSitesRecord();
                } else {
                    // The mark was cleared above although the write has now failed. Setting it
                    // again keeps Save enabled and brings the question back before the edits could
                    // be lost.
                    fb_IPTDirty = true;
                }
            }
        }
    } catch (...) {
        FormErrorReport("DoIPTCommand():" + std::to_string(command));
    }
    // Reached after a cancelled dialog and after an error too, so the flags do not depend on how
    // far the command came.
    fi_Mode = 0;
    fi_SettingUp = false;
    ControlsEnable();
}

void ImportWindowLogic::EditCommand(int index) {
    try {
        SaveItemsRecord();
        // The commands below shift the item numbers, and SetIPTDirty saves the item boxes into
        // CurrentItem. If item 2 of 3 is deleted, the old item 3 becomes item 2 and would be
        // overwritten with the deleted item's values; 0 stops that.
        CurrentItem = 0;
        switch (index) {
            case 0: DeleteItem(); break;
            case 1: AddItem(); break;
            case 2: MoveItem(-1); break;
            case 3: MoveItem(1); break;
            default: break;
        }
        SetIPTDirty();
        // Takes the item now chosen in the list as the current one and fills the boxes from it.
        LoadItemsRecord();
        ControlsEnable();
    } catch (...) {
        FormErrorReport("EditCommand");
    }
}

void ImportWindowLogic::AddItem() {
    if (!c_.Lst_Items) return;
    // The new item goes in front of the chosen one, or to the top when none is chosen: an index of
    // -1 becomes 0. List and engine must change together, index k there being item k + 1 here.
    const int k = std::max(0, c_.Lst_Items->ListIndex());
    c_.Lst_Items->AddItem("New", k);
    f_Import->InsertItem(k + 1);
    // Choosing the entry can raise the list's click event, which would save and load items while
    // the insertion is still under way.
    fi_SettingUp = true;
    c_.Lst_Items->SetListIndex(k);
    fi_SettingUp = false;
}

void ImportWindowLogic::DeleteItem() {
    if (!c_.Lst_Items) return;
    const int k = c_.Lst_Items->ListIndex();
    if (k < 0) return;
    c_.Lst_Items->RemoveItem(k);
    f_Import->RemoveItem(k + 1);
    const int count = c_.Lst_Items->ListCount();
    if (count == 0) {
        c_.Lst_Items->SetListIndex(-1);
        return;
    }
    // The item that moved up into the gap is chosen, or the last one if the end was deleted:
    // removing index 2 of three leaves two entries, and min(2, 1) chooses index 1.
    c_.Lst_Items->SetListIndex(std::min(k, count - 1));
}

void ImportWindowLogic::MoveItem(int direction) {
    if (!c_.Lst_Items) return;
    const int k = c_.Lst_Items->ListIndex();
    const int j = k + direction;
    // Nothing happens without a choice or at the ends of the list, so the swap below has two valid
    // places.
    if (k < 0 || j < 0 || j >= c_.Lst_Items->ListCount()) return;
    f_Import->SwapItems(k + 1, j + 1);
    const std::string textK = c_.Lst_Items->List(k), textJ = c_.Lst_Items->List(j);
    // Each entry is replaced by removing it and adding the other text at the same index, so the
    // list is back to its length before the next step. For A, B, C with k = 1 and j = 2 it goes A,
    // C, C and then A, C, B.
    c_.Lst_Items->RemoveItem(k);
    c_.Lst_Items->AddItem(textJ, k);
    c_.Lst_Items->RemoveItem(j);
    c_.Lst_Items->AddItem(textK, j);
    c_.Lst_Items->SetListIndex(j);
}

// Keeps the line in the item list in step with the source and destination boxes, for instance
// "Col3", a tab and "=> K1". The engine's item is not touched; RefreshFormat does that in the
// handlers that call this.
void ImportWindowLogic::UpdateItemListText() {
    if (fi_SettingUp || !c_.Lst_Items) return;
    const int k = c_.Lst_Items->ListIndex();
    if (k < 0) return;
    const std::string text = (c_.Cmb_SourceField ? c_.Cmb_SourceField->Text() : std::string()) + "\t=> " +
                             (c_.Cmb_Destination ? c_.Cmb_Destination->Text() : std::string());
    c_.Lst_Items->RemoveItem(k);
    c_.Lst_Items->AddItem(text, k);
    const bool was = fi_SettingUp;
    fi_SettingUp = true;
    // Removing the entry took the selection with it, so it is set again. The flag keeps this from
    // being handled as the user's click on an item.
    c_.Lst_Items->SetListIndex(k);
    fi_SettingUp = was;
}

void ImportWindowLogic::LocateDataFile() {
    try {
        std::string name = SeasonFullPath(c_.Cmb_ImportDatafile ? c_.Cmb_ImportDatafile->Text() : std::string());
        const std::string extensions = DataFilePatterns(values_.Txt_DataFileExtensions);
        if (!BrowseRelativeFile(0, name, GetLanguageText(kDataFileTitleText), extensions, season_.SeasonFolder()))
            return;
        fi_SettingUp = true;
        if (c_.Cmb_ImportDatafile) c_.Cmb_ImportDatafile->SetText(SeasonRelativePath(name));
        // Lowered before the save, which returns false while the flag is up and would end the
        // method here.
        fi_SettingUp = false;
        if (!SaveSitesRecord()) return;
        RefreshAfterFileChange();
        // What the guess shows is what Import uses, and the grid is split by it:
        // left in the boxes alone, the run read the definition's old format.
        if (GuessFormat()) RefreshFormat();
    } catch (...) {
        FormErrorReport("LocatDataFile()");
    }
}

void ImportWindowLogic::EditFile(int index) {
    try {
        // Index 1 opens the site's data file; any other index starts the editor without a file.
        if (index != 1) {
            ShellEdit(std::string());
            return;
        }
        const std::string name = c_.Cmb_ImportDatafile ? Trim(c_.Cmb_ImportDatafile->Text()) : std::string();
        // An empty name resolves to the season folder, which no text editor opens.
        if (name.empty()) {
            MyMsgBox(GetLanguageText(kNoDataFileText), vbInformation);
            return;
        }
        ShellEdit(SeasonFullPath(name));
    } catch (...) {
        FormErrorReport("EditFile()");
    }
}

void ImportWindowLogic::ShowUpdateOptions() {
    try {
        // The other window takes the focus, and coming back from it should not load the site's
        // settings again.
        fb_SkipActivate = true;
        if (ImportWindowHooksOf().showUpdateOptions) ImportWindowHooksOf().showUpdateOptions(1);
    } catch (...) {
        FormErrorReport("call frm_Update()");
    }
}

void ImportWindowLogic::ShowThresholdValue() {
    // Shows what the formula gives for the current site. It is for display alone: the definition
    // keeps the formula's text. A formula that cannot be worked out shows "-" and reports the
    // error.
    try {
        const std::string formula =
            c_.Cmb_AutomaticThresholdFormula ? c_.Cmb_AutomaticThresholdFormula->Text() : std::string();
        view_.lbl_AutomaticThresholdValue = MyFormatN(Variant(season_.EvaluateThreshold(formula)), "", 10, true);
    } catch (...) {
        view_.lbl_AutomaticThresholdValue = "-";
        FormErrorReport("ShowThresholdValue()");
    }
}

// --------------------------------------------------------- layout and items

void ImportWindowLogic::ControlsEnable() {
    // Works out what is enabled, shown and captioned from the present state and changes none of
    // that state. It can be called at any time, and it must be called after a change of fi_Mode,
    // the unsaved mark, the list selection or the date style.
    try {
        const bool busy = fi_Mode != 0;
        view_.editStatusShown = fb_IPTDirty;
        view_.idleCommands = !busy;
        view_.saveEnabled = !busy && fb_IPTDirty;
        // The button of the command under way changes its caption, as pressing it then stops the
        // run.
        view_.importCaption[1] = fi_Mode == 1 ? GetLanguageText(109) : GetLanguageText(204);
        view_.importCaption[2] = fi_Mode == 2 ? GetLanguageText(109) : GetLanguageText(kCheckCaptionText);
        const int selected = c_.Lst_Items ? c_.Lst_Items->ListIndex() : -1;
        const int count = c_.Lst_Items ? c_.Lst_Items->ListCount() : 0;
        view_.delEnabled = selected >= 0;
        view_.upEnabled = selected > 0;
        // With three entries, indexes 0 and 1 can move down and index 2 cannot. With no choice the
        // index is -1, which the first test rules out.
        view_.downEnabled = selected >= 0 && selected < count - 1;
        const DateStyleColumns& style = DateStyleCaptions(DateStyle());
        for (int k = 1; k <= 6; ++k) {
            const char* label = style.labels[static_cast<std::size_t>(k)];
            // ShowPreview reads these flags too, to decide which date columns it marks.
            view_.columnShown[static_cast<std::size_t>(k)] = label != nullptr;
            view_.dateFieldLabel[static_cast<std::size_t>(k)] = label ? label : "";
        }
        // The array ID column does not depend on the date style.
        view_.columnShown[7] = true;
        view_.processEnabled = c_.Opt_DoFrequency && Option_Value(*c_.Opt_DoFrequency) != 0;
        const bool walking = Walking();
        view_.siteControlsEnabled = !walking;
        view_.deleteReadingsEnabled = !walking && c_.TV_Sites && c_.TV_Sites->SelectedNode() > 0;
        view_.estimateEnabled = season_.SiteOption(SiteOptGainsInKeyRows) == 0 && !busy;
        view_.floodEnabled = season_.IrrigationMethod() == 0 && !busy;
        view_.autoImportEnabled = !busy;
        view_.lbl_ToolTip9 = GetLanguageText(kToCurrentSiteText);
    } catch (...) {
        FormErrorReport("ControlsEnable");
    }
}

void ImportWindowLogic::SaveItemsRecord() {
    // Writes the boxes into the item they were filled from, which is CurrentItem and may differ
    // from the entry now chosen in the list. It does not set the unsaved mark. With 0 there is no
    // such item.
    if (CurrentItem <= 0) return;
    try {
        const int n = CurrentItem;
        if (!f_Import->ItemOK(n)) return;
        CImport& e = *f_Import;
        e.SetActive(n, static_cast<std::int16_t>(values_.Chk_Active));
        if (c_.Cmb_SourceField) e.SetSource(n, c_.Cmb_SourceField->Text());
        if (c_.Cmb_Destination) e.SetDestination(n, c_.Cmb_Destination->Text());
        if (c_.Cmb_ImportFormats) e.SetImportFormat(n, static_cast<std::int16_t>(Get_Value(*c_.Cmb_ImportFormats)));
        if (c_.Cmb_ItemOption2) e.SetItemOption(2, n, Get_Value(*c_.Cmb_ItemOption2));
        // Stored in plain form with a point; LoadItemsRecord turns it back into the user's form
        // for the box.
        e.SetScaleFactor(n, StoredScaleFactor(values_.Txt_ScaleFactor));
        e.SetItemOption(1, n, values_.Chk_ItemOption1);
        e.SetMinValue(n, values_.Txt_MinValue);
        if (c_.Opt_Process) e.SetProcess(n, Option_Value(*c_.Opt_Process));
        e.SetComment(n, values_.Txt_Comment);
    } catch (...) {
        FormErrorReport("SaveItemsRecord()");
    }
}

void ImportWindowLogic::LoadItemsRecord() {
    try {
        // The only place that takes the list's choice over as CurrentItem. No choice is index -1
        // and gives 0, in which case the boxes keep what they held.
        CurrentItem = c_.Lst_Items ? c_.Lst_Items->ListIndex() + 1 : 0;
        if (CurrentItem > 0 && f_Import->ItemOK(CurrentItem)) {
            fi_SettingUp = true;
            const int n = CurrentItem;
            CImport& e = *f_Import;
            values_.Chk_Active = e.Active(n) != 0 ? 1 : 0;
            if (c_.Cmb_SourceField) c_.Cmb_SourceField->SetText(e.Source(n));
            if (c_.Cmb_Destination) c_.Cmb_Destination->SetText(e.Destination(n));
            if (c_.Cmb_ImportFormats)
                SetValue(*c_.Cmb_ImportFormats, Variant(static_cast<std::int32_t>(e.ImportFormat(n))));
            if (c_.Cmb_ItemOption2)
                SetValue(*c_.Cmb_ItemOption2, Variant(static_cast<std::int32_t>(e.ItemOption(2, n))));
            values_.Txt_ScaleFactor = ShownScaleFactor(e.ScaleFactor(n));
            view_.Lbl_ScaleFactor = e.ScaleFactorText(n);
            values_.Chk_ItemOption1 = e.ItemOption(1, n) != 0 ? 1 : 0;
            values_.Txt_MinValue = e.MinValue(n);
            if (c_.Opt_Process) Set_Option(*c_.Opt_Process, Variant(static_cast<std::int32_t>(e.Process(n))));
            values_.Txt_Comment = e.Comment(n);
        }
    } catch (...) {
        FormErrorReport("LoadItemsRecord()");
    }
    // Lowered in every case, even when a caller had raised it. A caller that has more controls to
    // fill must raise it again.
    fi_SettingUp = false;
}

void ImportWindowLogic::Lst_Items_Click() {
    if (fi_SettingUp) return;
    try {
        // CurrentItem is still the item being left, though the list already stands on the new one.
        // Saving must therefore come before LoadItemsRecord, which moves CurrentItem on.
        SaveItemsRecord();
        LoadItemsRecord();
        ShowPreview();
        ControlsEnable();
    } catch (...) {
        FormErrorReport("Lst_Items_Click()");
    }
}

// Fills the seven column lists and the source list with the field names of the engine's file, and
// keeps what the user had chosen or typed.
bool ImportWindowLogic::LoadColumnFieldNames() {
    fi_SettingUp = true;
    try {
        const auto fill = [](IListControl* list, const std::vector<std::pair<std::string, int>>& entries) {
            if (!list) return;
            const std::string text = list->Text();
            // The number of the chosen entry is remembered and not its index, since the new names
            // may put it in another place.
            const std::int32_t chosen = list->ListIndex() >= 0 ? list->ItemData(list->ListIndex()) : -1;
            list->Clear();
            for (const auto& [name, data] : entries) list->SetItemData(list->AddItem(name), data);
            if (chosen >= 0) SetValue2(*list, chosen);
            // In a list of style 0 the text is put back as well, so a text that matches no entry
            // is not lost.
            if (list->Style() == 0) list->SetText(text);
        };
        const auto columns = f_Import->FieldNameEntries(false);
        for (int k = 1; k <= 7; ++k) fill(c_.Cmb_Column[k], columns);
        fill(c_.Cmb_SourceField, f_Import->FieldNameEntries(true));
    } catch (...) {
        FormErrorReport("LoadColumnFieldNames()");
    }
    fi_SettingUp = false;
    return true;
}

bool ImportWindowLogic::RefreshAfterFileChange() {
    ShowFileStatus();
    ShowPreview();
    LoadColumnFieldNames();
    ControlsEnable();
    return true;
}

void ImportWindowLogic::LoadColumnCombosFromPreview() {
    try {
        const std::string delimiter =
            frm_SystemOptions::ExpandControl(c_.Cmb_ParseCharacter ? c_.Cmb_ParseCharacter->Text() : std::string());
        // The line just before the first data line is taken as the header: a first data line of 3
        // gives 2. A value below 1 would give a negative index and is replaced by 1.
        int h = static_cast<int>(Val(values_.txt_FirstDataLine)) - 1;
        if (h < 0) h = 1;
        const std::string& header = preview_.Line(h);
        if (header.empty()) return;
        const std::vector<std::string> fields = SplitPreviewLine(header, delimiter);
        // A line with fewer than six fields is not used as a header, and the lists keep the names
        // they have.
        if (fields.size() < 6) return;
        for (int k = 1; k <= 7; ++k) {
            IListControl* list = c_.Cmb_Column[k];
            if (!list) continue;
            for (std::size_t i = 0; i < fields.size(); ++i) {
                for (int e = 0; e < list->ListCount(); ++e) {
                    // Entries are matched by number, not by place: the third field, i = 2, renames
                    // the entry numbered 3. The number goes onto the new entry again, so the
                    // definition's column numbers hold whatever the header says.
                    if (list->ItemData(e) != static_cast<std::int32_t>(i + 1)) continue;
                    const bool chosen = list->ListIndex() == e;
                    list->RemoveItem(e);
                    list->SetItemData(list->AddItem(fields[i], e), static_cast<std::int32_t>(i + 1));
                    // Removing an entry drops its selection, so the choice is put back on the
                    // renamed one.
                    if (chosen) list->SetListIndex(e);
                    break;
                }
            }
        }
    } catch (...) {
        FormErrorReport("LoadColumnCombosFromPreview");
    }
}

// ------------------------------------------------------------------- events

void ImportWindowLogic::Cmb_TraceLog_Click() {
    if (fi_SettingUp || !c_.Cmb_TraceLog) return;
    Guarded("FImport:Cmb_TraceLog_Click()",
            [&] { SystemOptions().SaveTraceLog(kImportTraceSection, Get_Value(*c_.Cmb_TraceLog)); });
}

void ImportWindowLogic::Cmd_DeleteReadings_Click() {
    if (Walking()) return;
    try {
        // The number of the entry is the count of columns to delete, with 0 for all of them.
        const int howMany = c_.Cmb_DeleteColumns ? Get_Value(*c_.Cmb_DeleteColumns) : -1;
        // The hooks and the new status follow only when the season reports that it deleted. The
        // hooks run first, and the file's labels are read after them.
        if (season_.DeleteAllColumns(howMany)) {
            if (ImportWindowHooksOf().reConfigureReadings) ImportWindowHooksOf().reConfigureReadings();
            if (ImportWindowHooksOf().readingsDeleted) ImportWindowHooksOf().readingsDeleted();
            ShowFileStatus();
            ShowStatus(GetLanguageText(kReadingsDeletedText));
        }
    } catch (...) {
        FormErrorReport("DeleteReadings()");
    }
}

void ImportWindowLogic::Opt_WhichSites_Click(int index) {
    if (fi_SettingUp || !c_.TV_Sites || Walking()) return;
    Guarded("FImport:Opt_WhichSites_Click()", [&] {
        season_.LoadNavigation(*c_.TV_Sites, index);
        // Set after the tree has loaded, so a failed load leaves the option that matches the tree
        // still shown.
        view_.whichSites = index;
    });
}

void ImportWindowLogic::TV_Sites_NodeClick() {
    if (!c_.TV_Sites) return;
    try {
        if (Walking()) {
            // The run keeps its sites; the tree stays on the window's.
            const int shown = c_.TV_Sites->FindNode("S" + std::to_string(shownSite_));
            if (shown > 0) c_.TV_Sites->SelectNode(shown);
            return;
        }
        // Asked before the site moves, because LoadRecord for the next site reads its definition
        // over the edits.
        if (!SaveImportDefinitionIfDirty()) {
            // Cancel stays on the site: the tree shows it chosen again, not
            // the site clicked, whose settings are not the ones shown.
            const int shown = c_.TV_Sites->FindNode("S" + std::to_string(season_.CurrentSite()));
            if (shown > 0) c_.TV_Sites->SelectNode(shown);
            return;
        }
        const int node = c_.TV_Sites->SelectedNode();
        if (node <= 0) return;
        const std::string key = c_.TV_Sites->NodeKey(node);
        // A key needs its letter and at least one digit; from "S12" the number 12 is read below.
        if (key.size() < 2) return;
        if (season_.FindSiteAndSynchronise(static_cast<long>(Val(key.substr(1))))) {
            LoadRecord();
            // Notes the move as this window's own. Synchronise would otherwise take it for another
            // window's and load everything again.
            shownSite_ = season_.CurrentSite();
        }
    } catch (...) {
        FormErrorReport("TV_Sites_NodeClick()");
    }
}

void ImportWindowLogic::Cmb_ImportDatafile_LostFocus() {
    if (Walking()) return;
    SaveSitesRecord();
    // Refreshes whether or not the record was saved, since a file may have been written or removed
    // while its name stayed the same. The click handler below refreshes only after a save.
    RefreshAfterFileChange();
}

void ImportWindowLogic::Cmb_ImportDatafile_Click() {
    if (SaveSitesRecord()) RefreshAfterFileChange();
}

void ImportWindowLogic::Cmb_IPTFile_Click() {
    FormTrace("Cmb_IPTFile_Click():fi_SettingUp=" + TrueFalse(fi_SettingUp) +
              " :text=" + (c_.Cmb_IPTFile ? c_.Cmb_IPTFile->Text() : std::string()));
    if (fi_SettingUp) return;
    // The engine still names the definition loaded before, so the question and a Yes concern that
    // file and not the one just picked. The new one is read only after that has been settled.
    if (SaveSitesRecord() && SaveImportDefinitionIfDirty()) {
        LoadImportDefinition();
        RefreshAfterFileChange();
    }
}

void ImportWindowLogic::Cmb_AutomaticThresholdFormula_Click() {
    SetIPTDirty();
    ShowThresholdValue();
}

void ImportWindowLogic::Opt_DoFrequency_Click() {
    SetIPTDirty();
    ControlsEnable();
}

void ImportWindowLogic::Opt_DateStyle_Click() {
    if (fi_SettingUp) return;
    SetIPTDirty();
    // Comes before the preview, which marks the date columns by the flags set here.
    ControlsEnable();
    ShowPreview();
}

void ImportWindowLogic::Cmb_SourceField_Change() {
    if (fi_SettingUp) return;
    UpdateItemListText();
    RefreshFormat();
}

void ImportWindowLogic::Cmb_SourceField_Click() {
    if (fi_SettingUp || !c_.Cmb_SourceField) return;
    const int chosen = c_.Cmb_SourceField->ListIndex();
    if (chosen >= 0) {
        const int n = c_.Cmb_SourceField->ItemData(chosen);
        // The list shows field names, but the item keeps the column by number: choosing the entry
        // numbered 3 puts "Col3" into the box. Entries without a positive number keep their own
        // text.
        if (n > 0) c_.Cmb_SourceField->SetText("Col" + std::to_string(n));
    }
    UpdateItemListText();
    RefreshFormat();
}

void ImportWindowLogic::Cmb_Destination_Change() {
    if (fi_SettingUp) return;
    UpdateItemListText();
    RefreshFormat();
}

void ImportWindowLogic::Cmb_ItemOption2_Click() {
    if (fi_SettingUp) return;
    SetIPTDirty();
    if (c_.Cmb_ItemOption2) f_Import->SetItemOption(2, CurrentItem, Get_Value(*c_.Cmb_ItemOption2));
    // The factor's text is asked for again once the option is stored, so that the label is made
    // from the new choice.
    view_.Lbl_ScaleFactor = f_Import->ScaleFactorText(CurrentItem);
}

void ImportWindowLogic::Tab_Click(int tab) {
    values_.tab = tab;
    // The tab is part of the marks handed to the drawing, so the preview is drawn again for it.
    ShowPreview();
}

}  // namespace terva
