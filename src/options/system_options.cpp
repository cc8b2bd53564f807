/*
 * Turns the stored local settings into what the program works with: folders, full file names,
 * numbers and ORDER BY texts, and writes changed options back. Most getters read the settings
 * again at each call, so a saved value counts at once. The trace levels are the exception:
 * Initialise reads them into memory, TraceLog answers from there, and SaveTraceLog changes both
 * places. Work that belongs to other layers, such as listing sites, goes through hooks, and an
 * unset hook leads to a simpler fallback or to nothing.
 */
#include "options/system_options.h"

#include <string>
#include <string_view>

#include "base/kernel/current_season.h"
#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/program_folders.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/vb/application.h"
#include "base/vb/variant.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_number.h"
#include "options/option_keys.h"
#include "runtime/controls/controls.h"
#include "runtime/language/language.h"
#include "runtime/settings/option_hooks.h"
#include "runtime/settings/settings.h"

namespace terva {

namespace {

// A list's sort order in the navigation: this + the list's number.
constexpr const char* kNavigationSort = "NavigationSort";

// The local settings of the options' own section.
std::string GeneralSetting(std::string_view key, const std::string& defaultValue) {
    return GetLocalSetting(keys::GeneralSection, key, defaultValue).ToText();
}

std::string Text(const SettingKey& setting) { return GetLocalSetting(setting).ToText(); }

// Guards traceLog_ against a bad index: sections run from 0 to TraceSectionCount - 1, and any
// other number raises the subscript error.
void CheckSection(int section) {
    if (section < 0 || section >= TraceSectionCount) Raise(vberr::Subscript);
}

}  // namespace

// A non-empty sharedFolder member wins over the setting and is returned as it stands, with no path
// or slash handling.
std::string frm_SystemOptions::FullSharedPath() const {
    if (!sharedFolder.empty()) return sharedFolder;
    return WithoutTrailingSlash(AppFullPath(Text(keys::SharedFolder)));
}

std::string frm_SystemOptions::FullReportsPath() const {
    if (!reportsFolder.empty()) return reportsFolder;
    return WithoutTrailingSlash(AppFullPath(Text(keys::ReportsFolder)));
}

// Three sources are tried in order: the dataFolder member, the folder of the open season file if
// DataFolderOption is not 0, then the DataFolder setting with the program folder as its default.
std::string frm_SystemOptions::FullDataPath() const {
    if (!dataFolder.empty()) return dataFolder;
    if (GetLocalSettingNumber(keys::DataFolderOption) != 0) {
        // The folder of the open all-seasons file.
        const std::string database = CurrentSeason().DatabaseName();
        // Either kind of slash ends the folder: "C:\Data\ALLSEAS.MDB" gives "C:\Data". A name with
        // no slash falls through to the DataFolder setting.
        const auto cut = database.find_last_of("\\/");
        if (cut != std::string::npos) return database.substr(0, cut);
    }
    std::string programFolder = App().Path();
    return WithoutTrailingSlash(GetLocalSetting(keys::DataFolder, WithoutTrailingSlash(programFolder)).ToText());
}

void frm_SystemOptions::Initialise() {
    for (int n = 0; n < TraceSectionCount; ++n) {
        const std::string key = TraceSectionName(n) + "_TraceLog";
        // The try stands inside the loop so that a level that can't be read becomes 1 for its own
        // section and leaves the levels already read alone.
        try {
            // A level that is not a number is 0; one beyond 16 bits is an error.
            traceLog_[static_cast<std::size_t>(n)] = CInt(GetLocalSettingNumber(keys::GeneralSection, key, "1"));
        } catch (...) {
            traceLog_[static_cast<std::size_t>(n)] = 1;
            ErrorReport("SystemOptions:Initialise:" + key, true, true);
        }
    }
}

int frm_SystemOptions::TraceLog(int section) const {
    CheckSection(section);
    return traceLog_[static_cast<std::size_t>(section)];
}

// The section is checked before anything changes. Memory is set ahead of the file, so TraceLog
// gives the new level without another Initialise.
void frm_SystemOptions::SaveTraceLog(int section, int level) {
    CheckSection(section);
    traceLog_[static_cast<std::size_t>(section)] = level;
    SaveLocalSetting(keys::GeneralSection, TraceSectionName(section) + "_TraceLog", std::to_string(level));
}

// A stored "\" separates folders here too.
std::string frm_SystemOptions::TraceFile() const { return ToForwardSlashes(AppFullPath(Text(keys::TraceFile))); }

std::string frm_SystemOptions::AppURL() const { return Text(keys::AppURL); }
int frm_SystemOptions::ReadingsSave() const {
    return Guarded("SystemOptions:ReadingsSave", 0, [] { return CInt(GetLocalSettingNumber(keys::ReadingsSave)); });
}

// --- Files, folders, flags, orders, posting season ---------------------------

namespace {

bool SystemOptionsErrorReport(std::string_view procedure) {
    return ErrorReport("frm_SystemOptions: " + std::string(procedure), true, true);
}

// A GENERAL setting as a 16-bit number; not a number is 0, beyond 16 bits a
// report and 0.
int GeneralInt(const SettingKey& setting) {
    try {
        return CInt(GetLocalSettingNumber(setting));
    } catch (...) {
        SystemOptionsErrorReport("Get:" + std::string(setting.key));
        return 0;
    }
}

// The ORDER BY text of a sort value; "" for any other value.
std::string OrderText(int value, const char* const (&texts)[4]) {
    // The range is tested before the array is touched, which lets the order methods pass on
    // whatever NavigationSort returns, its -1 included.
    return (value >= 0 && value <= 3) ? std::string(texts[value]) : std::string();
}

}  // namespace

std::string frm_SystemOptions::ReadingsDateFormat() const { return Text(keys::ReadingsDateFormat); }
void frm_SystemOptions::SetReadingsDateFormat(std::string_view format) {
    SaveLocalSetting(keys::ReadingsDateFormat, Variant(format));
}
std::string frm_SystemOptions::ContactEmail() const { return Text(keys::ContactEmail); }
std::string frm_SystemOptions::AgronomyHelpFile() const { return Text(keys::AgronomyHelp); }
std::string frm_SystemOptions::TextEditor() const { return Text(keys::TextEditor); }
std::string frm_SystemOptions::GlobalFormulasFile() const { return SharedFullPath(Text(keys::GlobalFormulas)); }
std::string frm_SystemOptions::FullGraphReportsFile() const { return ReportsFullPath(Text(keys::GraphReports)); }
std::string frm_SystemOptions::GraphStylesFile() const { return SharedFullPath(Text(keys::GraphStyles)); }
// SharedRelativePath on saving pairs with SharedFullPath in GraphStylesFile; change one and the
// other must follow. The field list setters keep the same pairing.
void frm_SystemOptions::SetGraphStylesFile(std::string_view file) {
    SaveLocalSetting(keys::GraphStyles, SharedRelativePath(file));
}
std::string frm_SystemOptions::GraphINIFile() const { return SharedFullPath(Text(keys::GraphINIFile)); }
std::string frm_SystemOptions::FieldListNamesFile() const { return SharedFullPath(Text(keys::FieldListNames)); }
void frm_SystemOptions::SetFieldListNamesFile(std::string_view file) {
    SaveLocalSetting(keys::FieldListNames, SharedRelativePath(file));
}
std::string frm_SystemOptions::FieldListItemsFile() const { return SharedFullPath(Text(keys::FieldListItems)); }
void frm_SystemOptions::SetFieldListItemsFile(std::string_view file) {
    SaveLocalSetting(keys::FieldListItems, SharedRelativePath(file));
}

namespace {
// Indexed by report kind, 1 to 4. Entry 0 is null, so a kind must be range-checked before its
// entry is dereferenced.
constexpr const SettingKey* kSpecificReports[5] = {nullptr, &keys::SitesReport, &keys::IrrigationReport,
                                                   &keys::GainsReport, &keys::SerialReport};
}  // namespace

// Kind 2, for example, gives "IrrigationReport". A kind outside 1 to 4 gives "" without a report,
// unlike SpecificReport.
std::string frm_SystemOptions::SpecificReportKey(int kind) {
    if (kind < 1 || kind > 4) return {};
    return std::string(kSpecificReports[kind]->key);
}

std::string frm_SystemOptions::SpecificReport(int kind) const {
    try {
        // Raised inside the try, so a wrong kind is reported in the same way as a failed read and
        // also ends as "".
        if (kind < 1 || kind > 4) Raise(vberr::Subscript);
        return Text(*kSpecificReports[kind]);
    } catch (...) {
        SystemOptionsErrorReport("SpecificReport:" + std::to_string(kind));
        return {};
    }
}

// Option 0 lets the current season's own FarmFile field decide first; other options skip that
// step. After it, a FarmFileLocation other than 0 selects the open season database itself, and 0
// selects the file named by the FarmFile setting, taken in the data folder.
std::string frm_SystemOptions::FarmFile(int option) const {
    return Guarded("frm_SystemOptions: Get:FarmFile", std::string(), [&] {
        if (option == 0) {
            const std::string field = CurrentSeason().GetFieldS("FarmFile");
            if (!field.empty()) return DataFullPath(field);
        }
        if (CInt(GetLocalSettingNumber(keys::FarmFileLocation)) != 0) {
            return AppFullPath(CurrentSeason().DatabaseName());
        }
        return DataFullPath(Text(keys::FarmFile));
    });
}

// The setting is saved before the hook runs, so code behind the hook that reads GDWUFormula back
// finds the new text.
void frm_SystemOptions::SetGDWUFormula(std::string_view formula) {
    SaveLocalSetting(keys::GDWUFormula, Variant(formula));
    if (hooks.setGlobalDWUFormula) hooks.setGlobalDWUFormula(std::string(formula));
}
std::string frm_SystemOptions::GDWUFormula() const { return Text(keys::GDWUFormula); }

int frm_SystemOptions::RestoreWindows() const { return GeneralInt(keys::RestoreWindows); }
int frm_SystemOptions::SitesDblClick() const { return GeneralInt(keys::SitesDblClick); }
int frm_SystemOptions::NavigationSynchronise() const { return GeneralInt(keys::NavigationSynchronise); }
int frm_SystemOptions::AutoSaveToReadings() const { return GeneralInt(keys::AutoSaveToReadings); }
int frm_SystemOptions::GroupFilterWhichOrder() const { return GeneralInt(keys::GroupFilterWhichOrder); }

// The caller's name goes into the trace line only and has no effect on the answer.
bool frm_SystemOptions::ReloadStuff(std::string_view caller) const {
    const bool reload = GeneralInt(keys::ReloadStuff) != 0;
    ProcedureTraceL(TraceGeneral, "frm_SystemOptions", TraceDetail1,
                    "ReloadStuff:" + std::string(caller) + "=" + (reload ? "1" : "0"));
    return reload;
}

// The 2 given to Guarded equals the default of the FontCreate key; keep the two alike.
int frm_SystemOptions::FontCreate() const {
    return Guarded("frm_SystemOptions: Get:FontCreate", 2,
                   [] { return CInt(GetLocalSettingNumber(keys::FontCreate)); });
}
void frm_SystemOptions::SetFontCreate(int mode) { SaveLocalSetting(keys::FontCreate, mode); }

// With nothing stored, the answer is the current year.
long frm_SystemOptions::PostSeason() const {
    const std::string year = std::to_string(Year(Program().Now()));
    const double value = NumberOrZero(GetLocalSetting(keys::PostSeason, year).ToText());
    // Tested before the cast, since converting a double that does not fit the target type is
    // undefined in C++. A value beyond 32 bits gives 0, and a fraction is cut off by the cast.
    if (value < -2147483648.0 || value > 2147483647.0) return 0;
    return static_cast<long>(value);
}

// Asks before moving to the season chosen in the combo, then makes it current, refills the site
// list, saves it and shows its database. True means every step went through. A No puts the combo
// back, and an error is reported; both give false. Steps completed before an error are not undone.
bool frm_SystemOptions::ChangePostYear(IListControl& seasonCombo, long& postSeason, IListControl& siteCombo) {
    // Turns away a nested call, such as one from a change handler of the combo when SetListIndex
    // runs below; without it the question could be asked again.
    if (changingPostYear_) return false;
    changingPostYear_ = true;
    // Clears the flag on every way out, the returns inside the try and the catch included. A flag
    // left set would make all later calls return false at once.
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{changingPostYear_};
    try {
        const int index = seasonCombo.ListIndex();
        const long season = index >= 0 ? seasonCombo.ItemData(index) : 0;
        const int answer = MyMsgBox(GetLanguageText(8090) + ": " + seasonCombo.Text() + " ?", vbYesNo + vbQuestion);
        if (answer != vbYes) {
            // postSeason still holds the earlier season here, as it is assigned only after a Yes.
            // If no entry carries it, the selection stays where it is.
            for (int i = 0; i < seasonCombo.ListCount(); ++i) {
                if (seasonCombo.ItemData(i) == postSeason) {
                    seasonCombo.SetListIndex(i);
                    break;
                }
            }
            return false;
        }
        // The switch has to come first: the database name further down is read from the season
        // that is current by then.
        if (hooks.makeSeasonCurrent) {
            hooks.makeSeasonCurrent(season);
        } else {
            CurrentSeason().SetCurrent(season, 0);
        }
        if (hooks.listSites) {
            hooks.listSites(siteCombo);
        } else {
            siteCombo.Clear();
        }
        // Saved and handed to the caller only after the switch and the site list, so an error in
        // either leaves the stored season and postSeason as they were.
        SaveLocalSetting(keys::PostSeason, season);
        postSeason = season;
        std::string database;
        if (hooks.seasonDatabaseFullPath) {
            database = hooks.seasonDatabaseFullPath();
        } else {
            // The season's own DatabaseName field is preferred and taken in the data folder; when
            // it is empty, the name of the open database is used.
            std::string name = CurrentSeason().GetFieldS("DatabaseName");
            database = name.empty() ? CurrentSeason().DatabaseName() : DataFullPath(name);
        }
        if (hooks.setBackupDataFile) hooks.setBackupDataFile(database);
        MyMsgBox(GetLanguageText(8091) + ": " + database, vbInformation);
        return true;
    } catch (...) {
        SystemOptionsErrorReport("ChangePostYear");
        return false;
    }
}

// Sort values are 0 name up, 1 name down, 2 number up, 3 number down. Text that is not a number,
// or a number beyond 16 bits, gives -1. Other numbers come back as stored, so 7 stays 7 and
// callers need their own range check.
int frm_SystemOptions::NavigationSort(int n) const {
    const std::string text = GeneralSetting(kNavigationSort + std::to_string(n), "0");
    if (!IsNumericText(text)) return -1;
    const double value = NumberOrZero(text);
    if (value < -32768 || value > 32767) return -1;
    return static_cast<int>(value);
}

void frm_SystemOptions::SetNavigationSort(int n, int value) {
    SaveLocalSetting(keys::GeneralSection, kNavigationSort + std::to_string(n), value);
}

void frm_SystemOptions::ToggleSort(int n) {
    const int value = NavigationSort(n);
    // Steps 0, 1, 2, 3 and back to 0. The remainder of a negative number is negative in C++, hence
    // the added 4: a stored -6 becomes -5, then -1, then 3. The -1 of an unreadable setting
    // becomes 0.
    SetNavigationSort(n, ((value + 1) % 4 + 4) % 4);
}

bool frm_SystemOptions::SortByNumber(int n) const { return NavigationSort(n) > 1; }

// The item data carries the sort value, not the place in the list: for index 5 the first entry
// added already stands for 2.
void frm_SystemOptions::LoadSortCombo(IListControl& combo, int index) {
    combo.Clear();
    // Group items stand in their output order, a number: no name order.
    if (index != 5) {
        combo.SetItemData(combo.AddItem("Name A->Z"), 0);
        combo.SetItemData(combo.AddItem("Name Z->A"), 1);
    }
    combo.SetItemData(combo.AddItem("Number 1->999"), 2);
    combo.SetItemData(combo.AddItem("Number 999->1"), 3);
}

// The number given to NavigationSort ties each order method to its stored key: 0 seasons, 1 farms,
// 2 sites, 3 crops, 4 groups, 5 group items. Changing one would apply another list's saved order.
std::string frm_SystemOptions::SeasonsOrder() const {
    static const char* const texts[4] = {"YEARS.Name", "YEARS.Name DESC", "YEARS.SeasonNumber ",
                                         "YEARS.SeasonNumber DESC"};
    return OrderText(NavigationSort(0), texts);
}
// The ID comes last so that farms with the same name or number still have a fixed order.
std::string frm_SystemOptions::FarmsOrder() const {
    static const char* const texts[4] = {"FARMS.FARMNAME, FARMS.ID", "FARMS.FARMNAME DESC, FARMS.ID",
                                         "FARMS.FARMNUMBER, FARMS.ID", "FARMS.FARMNUMBER DESC, FARMS.ID"};
    return OrderText(NavigationSort(1), texts);
}
std::string frm_SystemOptions::SitesOrder() const {
    static const char* const texts[4] = {"SITES.NAME, SITES.SITE", "SITES.NAME DESC, SITES.SITE", "SITES.SITE",
                                         "SITES.SITE DESC"};
    return OrderText(NavigationSort(2), texts);
}
std::string frm_SystemOptions::CropsOrder() const {
    static const char* const texts[4] = {"CROPS.Cropname, CROPS.CropID", "CROPS.Cropname DESC, CROPS.CropID",
                                         "CROPS.CropID", "CROPS.CropID DESC"};
    return OrderText(NavigationSort(3), texts);
}
// Groups are ordered by name whichever value is stored: 2 gives the same text as 0, and 3 the same
// as 1.
std::string frm_SystemOptions::GroupsOrder() const {
    static const char* const texts[4] = {"GROUPNAMES.GNAME, GROUPNAMES.ID", "GROUPNAMES.GNAME DESC, GROUPNAMES.ID DESC",
                                         "GROUPNAMES.GNAME, GROUPNAMES.ID",
                                         "GROUPNAMES.GNAME DESC, GROUPNAMES.ID DESC"};
    return OrderText(NavigationSort(4), texts);
}
// OutputOrder leads in all four texts, so the default 0 sorts like 2, and 1 like 3, the two values
// LoadSortCombo offers for this list.
std::string frm_SystemOptions::GroupItemsOrder() const {
    static const char* const texts[4] = {
        "GROUPITEMS.OutputOrder, GROUPITEMS.GSiteID", "GROUPITEMS.OutputOrder DESC, GROUPITEMS.GSiteID",
        "GROUPITEMS.OutputOrder, GROUPITEMS.GSiteID", "GROUPITEMS.OutputOrder DESC, GROUPITEMS.GSiteID"};
    return OrderText(NavigationSort(5), texts);
}
std::string frm_SystemOptions::FarmsSitesOrder() const { return FarmsOrder() + "," + SitesOrder(); }

// Setting 0 follows the farm and site sort values, and 1 asks the sortUsed hook. Any other
// setting, or an unset hook, gives "".
std::string frm_SystemOptions::ListBoxOrder() const {
    switch (GeneralInt(keys::ListBoxNavigationSort)) {
        case 0: return FarmsSitesOrder();
        case 1: return hooks.sortUsed ? hooks.sortUsed() : std::string();
        default: return {};
    }
}

// Only setting 1 filters, with the text of the criteria hook; otherwise the result is "", no
// condition.
std::string frm_SystemOptions::ListBoxWhere() const {
    if (GeneralInt(keys::ListBoxNavigationWhere) == 1) return hooks.criteria ? hooks.criteria() : std::string();
    return {};
}

// The text is taken before Clear and put back last, so refilling the list does not lose what the
// user had chosen or typed.
void frm_SystemOptions::LoadDelimiters(IListControl& combo) {
    const std::string shown = combo.Text();
    combo.Clear();
    for (const char* d : {",", "{tab}", "{crlf}", "{home}", "{space(s)}"}) combo.AddItem(d);
    combo.SetText(shown);
}

// The whole text must be one of the names, in upper or lower case: "{Tab}" gives a tab character,
// while "," and "a{tab}" come back unchanged. "{home}" gives empty text.
std::string frm_SystemOptions::ExpandControl(std::string_view text) {
    const std::string upper = UpperAscii(text);
    if (upper == "{TAB}") return "\t";
    if (upper == "{HOME}") return {};
    if (upper == "{CRLF}") return "\r\n";
    if (upper == "{SPACES(S)}" || upper == "{SPACE(S)}") return " ";
    return std::string(text);
}

// Each name carries its level, 0 to 7, as item data, and the current level is found by that. A
// stored level outside this range matches no entry. A wrong section raises in TraceLog after the
// names are in, so the combo is filled and the error is reported.
void frm_SystemOptions::LoadTraceLevelNames(IListControl& combo, int section) const {
    static const char* const names[8] = {"None",     "Errors",     "+Log",       "+Start,End",
                                         "+Details", "+Details_2", "+Details_3", "+Details_4"};
    try {
        combo.Clear();
        for (int level = 0; level < 8; ++level) combo.SetItemData(combo.AddItem(names[level]), level);
        const int current = TraceLog(section);
        for (int i = 0; i < combo.ListCount(); ++i) {
            if (combo.ItemData(i) == current) combo.SetListIndex(i);
        }
    } catch (...) {
        SystemOptionsErrorReport("LoadTraceLevelNames:" + std::to_string(section));
    }
}

std::string frm_SystemOptions::LanguageFile() const { return AppFullPath(Text(keys::LanguageFile)); }
int frm_SystemOptions::LanguageTrace() const { return GeneralInt(keys::LanguageTrace); }

// The object belongs to the program context. The function passed in builds it and attaches the
// language hook before handing it over, so no caller sees it without that hook.
frm_SystemOptions& SystemOptions() {
    return Program().Object<frm_SystemOptions>([] {
        auto options = std::make_unique<frm_SystemOptions>();
        // A new language file is read at the next text needed; the open
        // windows are translated again once they are registered.
        options->hooks.reloadLanguage = [] { ReLoadLanguage({}); };
        return options;
    });
}

}  // namespace terva
