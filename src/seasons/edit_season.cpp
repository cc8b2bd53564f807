/*
 * Holds the logic of the season editor: the box texts live in boxes_ and the window is kept up to
 * date through view_ callbacks. mode_ goes from viewing to edited at the first change, or to new
 * in AddNewSeason, and SaveRecord chooses by it between nothing to do, an update and an added
 * season. Edits belong to the register's current season, so they are saved before another is made
 * current. A new season's datafile is settled first, then the record is stored, then the file is
 * made and may be filled with copied sites. loading_ keeps the code's own control changes from
 * counting as user input.
 */
#include "seasons/edit_season.h"

#include <cstdint>
#include <filesystem>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/line_parsing.h"
#include "base/text/text_helpers.h"
#include "base/text/trim_text.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "db/season_files.h"
#include "options/system_options.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/system/questions.h"
#include "seasons/season_copy.h"
#include "seasons/season_keys.h"
#include "seasons/seasons.h"

namespace terva {

namespace {

// Text numbers for GetLanguageText. The import question stands alone; the other three are joined
// in AdjustedSeasonDates around the season's name, its site count and the start date.
constexpr std::int32_t kImportSeasonsText = 4163;
constexpr std::int32_t kAdjustDatesText = 4164;
constexpr std::int32_t kAdjustSitesText = 4165;
constexpr std::int32_t kAdjustStartText = 4166;

std::string Lang(int id) { return GetLanguageText(id); }

// The words of the window's boxes.
constexpr std::int32_t kDatafileOfSeasonText = 20045;
constexpr std::int32_t kOwnDatafileText = 20046;
constexpr std::int32_t kSeasonText = 20047;
constexpr std::int32_t kNumberOfSeasonText = 20048;
constexpr std::int32_t kOwnNumberText = 20049;
constexpr std::int32_t kCouldNotFindText = 20050;
constexpr std::int32_t kCouldNotReturnText = 20051;
constexpr std::int32_t kCannotReturnText = 20052;
constexpr std::int32_t kSourceNotThereText = 20053;
constexpr std::int32_t kNoSitesCopiedText = 20054;
constexpr std::int32_t kHasNoneText = 20055;
constexpr std::int32_t kSourceIsTemplateText = 20056;
constexpr std::int32_t kTemplateStaysText = 20057;
constexpr std::int32_t kStartForCopyText = 20058;
constexpr std::int32_t kStartForDatesText = 20059;

// The site editor's template season file, unless a season of the register
// has it as its datafile (then its sites are that season's).
bool IsSiteTemplateFile(const std::string& source) {
    const std::string file = GetLocalSetting(keys::SeasonTemplateMDB).ToText();
    // Without a template setting there is no template file to protect, so the copy goes on.
    if (file.empty()) return false;
    const std::string a = NativePath(source);
    const std::string b = NativePath(DataFullPath(file));
    std::error_code ec;
    // The paths are compared as text first; equivalent() then finds one file under two spellings.
    // With the error code it does not throw: a file it cannot look up counts as a different one.
    if (a != b && !std::filesystem::equivalent(a, b, ec)) return false;
    std::string name;
    return Seasons().SeasonUsingDatafile(source, 0, name) == 0;
}

// Sets a flag for its lifetime and puts the old value back.
class Flag {
public:
    explicit Flag(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    // Puts back the old value instead of false, so a Flag inside another one's lifetime leaves
    // loading_ set until the outer one ends.
    ~Flag() { flag_ = old_; }
    Flag(const Flag&) = delete;
    Flag& operator=(const Flag&) = delete;

private:
    bool& flag_;
    bool old_;
};

}  // namespace

EditSeasonLogic::EditSeasonLogic(IListControl& seasons, IListControl& source, View view)
    : seasons_(seasons), source_(source), view_(std::move(view)) {}

// MakeDatafile leaves destination_ open on the new file. When no copy follows to close it, it is
// closed here at the latest.
EditSeasonLogic::~EditSeasonLogic() { CloseDatabaseDB(destination_); }

void EditSeasonLogic::Trace(const std::string& text, int lineType) {
    ProcedureTraceL(TraceSeasons, "EditSeason", lineType, text);
}

void EditSeasonLogic::Show(const std::string& text) {
    // The window may leave a callback unset, so it is tested before the call.
    if (view_.status) view_.status(text);
}

void EditSeasonLogic::Status(const std::string& text) { Show(text); }

// A new, unsaved season counts as nothing to save here: clicking another season or closing the
// window goes on without storing it.
bool EditSeasonLogic::SaveRecordIfDirty() { return mode_ == kEditEdited ? SaveRecord() : true; }

void EditSeasonLogic::Activate() {
    Guarded("FEditSeason:Activate", [&] {
        TraceEvent("FEditSeason", "Activate()");
        // The trace log was shown over the window. Loading again here would overwrite unsaved
        // boxes and choices, so just the status is drawn again.
        if (returningFromLog_) {
            returningFromLog_ = false;
            if (view_.displayStatus) view_.displayStatus();
            return;
        }
        {
            // Filling the lists and the source text can raise their change events; with loading_
            // set, SeasonClicked, SourceChosen and BoxChanged ignore them.
            Flag loading(loading_);
            Seasons().LoadSeasonNames(seasons_, false);
            Seasons().LoadSeasonNames(source_, false);
            ControlsLoad();
        }
        if (Seasons().Count() > 0) {
            // A request for a new season holds for one activation: it is cleared before use, so
            // the next one shows the current season.
            if (addModeRequested_) {
                addModeRequested_ = false;
                AddNewSeason();
            } else {
                {
                    Flag loading(loading_);
                    SetValue(seasons_, Variant(Seasons().RID()));
                }
                LoadRecord();
            }
        } else {
            // An empty register has no record to show, so the window opens on a new season.
            AddNewSeason();
        }
        if (view_.displayStatus) view_.displayStatus();
    });
}

void EditSeasonLogic::LoadRecord() {
    Guarded("FEditSeason:LoadRecord", [&] {
        Flag loading(loading_);
        if (Seasons().Count() > 0) {
            CSeasons& s = Seasons();
            // Clears boxes the register does not fill, so that nothing of the season shown before
            // is left standing.
            boxes_.fill({});
            boxes_[kBoxID] = std::to_string(s.RID());
            boxes_[kBoxSeasonNumber] = s.GetFieldS("SEASONNUMBER");
            boxes_[kBoxName] = s.GetFieldS("Name");
            boxes_[kBoxComment] = s.GetFieldS("Comment");
            boxes_[kBoxDatafile] = s.GetFieldS("DatabaseName");
            boxes_[kBoxConnect] = s.GetFieldS("Connect");
            // 0 is the register's "no site yet", never a site of the season.
            const std::string site = s.GetFieldS("CurrentSite");
            boxes_[kBoxCurrentSite] = NumberOrZero(Variant(site)) > 0 ? site : std::string();
            boxes_[kBoxFarmFile] = s.GetFieldS("FarmFile");
        }
        // Loading drops unsaved edits and the new-season state, so callers save first or mean to
        // discard them.
        mode_ = kEditViewing;
        // A copy starts from the shown season's own datafile.
        source_.SetText(DataRelativePath(DatafilePath()));
        if (view_.showRecord) view_.showRecord();
    });
}

void EditSeasonLogic::AddNewSeason() {
    Guarded("FEditSeason:AddNewSeason", [&] {
        {
            Flag loading(loading_);
            // Nothing is stored yet and the register stays on its season. The ID is noted so that
            // Cancel (Command 9) can go back to it.
            returnSeasonID_ = Seasons().RID();
            seasons_.SetListIndex(-1);
            boxes_.fill({});
            // In 2024 with no season of that number the boxes get "2024", "2024 season" and
            // "2024DATA.MDB". If 2024 is taken, they get "2024B", "2024B season" and
            // "2024BDATA.MDB". The source text is left alone, so a copy starts from the file named
            // there before.
            const std::string year = FreeSeasonNumber(Format(Now(), "yyyy"));
            boxes_[kBoxSeasonNumber] = year;
            boxes_[kBoxName] = year + " season";
            boxes_[kBoxComment] = "Comment about " + year;
            boxes_[kBoxDatafile] = FreeDatafileName(year);
            // The ID is a proposal until SaveRecord writes it with the other fields.
            boxes_[kBoxID] = std::to_string(Seasons().NextSeasonID());
            mode_ = kEditNew;
            if (view_.showRecord) view_.showRecord();
            if (view_.displayStatus) view_.displayStatus();
        }
        // Shown after the Flag has ended, so loading_ is not held while the message waits and
        // typing afterwards counts as an edit.
        MyMsgBox(Lang(20044));
        if (view_.focusName) view_.focusName();
    });
}

std::string EditSeasonLogic::FreeSeasonNumber(const std::string& year) {
    // Save refuses another season's number: a second new season of the
    // year is offered "<year>B", then "<year>C" ...
    std::string other;
    // A result of 0 means that no season has the number.
    if (Seasons().SeasonUsingNumber(year, 0, other) == 0) return year;
    for (char letter = 'B'; letter <= 'Z'; ++letter) {
        const std::string number = year + letter;
        if (Seasons().SeasonUsingNumber(number, 0, other) == 0) return number;
    }
    // With the year and its 25 lettered forms taken, the plain year is offered again;
    // NumberOfAnotherSeason then refuses it at the save.
    return year;
}

std::string EditSeasonLogic::FreeDatafileName(const std::string& year) {
    // The year's name, then the same with 2, 3 ...: a name no season and no
    // file has, so that a second new season of the year takes nobody's file.
    for (int n = 1; n < 1000; ++n) {
        const std::string name = year + "DATA" + (n > 1 ? std::to_string(n) : std::string()) + ".MDB";
        std::string other;
        const std::string path = SeasonDataFilePath(name);
        // A FileCheck other than 0 means there is no such file. Both tests are needed: a season
        // can name a file that is gone from the disk, and a file can lie there that no season
        // names. For 2024 the tries run "2024DATA.MDB", "2024DATA2.MDB" up to "2024DATA999.MDB".
        if (FileCheck(NativePath(path)) != 0 && Seasons().SeasonUsingDatafile(path, 0, other) == 0) return name;
    }
    // With those names taken the first is offered again, and the save refuses it or asks before
    // replacing the file.
    return year + "DATA.MDB";
}

bool EditSeasonLogic::DatafileOfAnotherSeason() {
    if (boxes_[kBoxDatafile].empty()) return false;
    std::string other;
    // The season's own ID is passed along so that a stored season does not clash with its own
    // datafile.
    const long self = static_cast<long>(NumberOrZero(Variant(boxes_[kBoxID])));
    if (Seasons().SeasonUsingDatafile(DatafilePath(), self, other) == 0) return false;
    MyMsgBox(Lang(116) + ": " + boxes_[kBoxDatafile] + "\r\n" + Lang(kDatafileOfSeasonText) + " " + other +
                 Lang(kOwnDatafileText),
             vbExclamation);
    if (view_.focusDatafile) view_.focusDatafile();
    return true;
}

bool EditSeasonLogic::NumberOfAnotherSeason() {
    // A number stored before this check keeps its season editable.
    if (mode_ == kEditEdited && Trim(boxes_[kBoxSeasonNumber]) == Trim(Seasons().GetFieldS("SEASONNUMBER")))
        return false;
    std::string other;
    // A new season is not in the register yet, so there is no record of its own to leave out and 0
    // is passed.
    const long self = mode_ == kEditNew ? 0 : static_cast<long>(NumberOrZero(Variant(boxes_[kBoxID])));
    if (Seasons().SeasonUsingNumber(boxes_[kBoxSeasonNumber], self, other) == 0) return false;
    MyMsgBox(Lang(kSeasonText) + " " + boxes_[kBoxSeasonNumber] + "\r\n" + Lang(kNumberOfSeasonText) + " " + other +
                 Lang(kOwnNumberText),
             vbExclamation);
    if (view_.focusNumber) view_.focusNumber();
    return true;
}

bool EditSeasonLogic::SaveRecord() {
    return Guarded("FEditSeason:SaveSeason", false, [&] {
        // Nothing to write counts as success, so that Save and Sort can go on from a record that
        // was not changed.
        if (mode_ == kEditViewing) return true;
        const bool adding = mode_ == kEditNew;
        // Two seasons on one file would read and write each other's sites;
        // on one number, each other's exports, imports and web pages.
        if (DatafileOfAnotherSeason() || NumberOfAnotherSeason()) return false;
        // A new season's datafile is settled before its record is stored: a
        // No to replacing a file keeps the editor on the unsaved season.
        const bool makeFile = adding && choices_.copy != 2;
        bool replace = false;
        if (makeFile && !MayMakeDatafile(DatafilePath(), replace)) return false;
        // Comes after the refusals above, so a refused season adds no record to the register. It
        // must come before SaveData, which would otherwise write into the season that was current.
        if (adding) Seasons().AddNew();
        // The record's SELECTED flag is the season-set choosers' to change:
        // saving an edit keeps what is stored.
        FieldPairs pairs(10);
        const auto put = [&](int at, const char* name, const std::string& value) {
            pairs[static_cast<std::size_t>(at)] = {Variant(name), Variant(value)};
        };
        // The place numbers are fixed. Place 7 is left empty here, as the SELECTED flag is not to
        // be written.
        put(1, "SEASONNUMBER", boxes_[kBoxSeasonNumber]);
        put(2, "Name", boxes_[kBoxName]);
        put(3, "Comment", boxes_[kBoxComment]);
        put(4, "DataBaseName", boxes_[kBoxDatafile]);
        put(5, "CONNECT", boxes_[kBoxConnect]);
        put(6, "From", "SITES");
        put(8, "FarmFile", boxes_[kBoxFarmFile]);
        put(9, "ID", boxes_[kBoxID]);
        // The register reads the pairs from place 0; place 0 stays empty.
        if (!Seasons().SaveData(pairs, static_cast<int>(pairs.size()))) return false;
        // An edited season needs no reload: the boxes hold what was stored, and UpdateListItemText
        // has kept its list entry in step.
        if (!adding) {
            mode_ = kEditViewing;
            return true;
        }
        // Must run before LoadRecord, which sets the source text to the new season's own datafile;
        // the copy would then lose the file it is to read from. The record stays stored even if
        // making the file or copying fails.
        if (makeFile) MakeSeasonFiles(replace);
        RefreshListBox();
        LoadRecord();
        if (view_.displayStatus) view_.displayStatus();
        mode_ = kEditViewing;
        return true;
    });
}

void EditSeasonLogic::RefreshListBox() {
    Guarded("FEditSeason:RefreshListBox", [&] {
        Flag loading(loading_);
        Seasons().LoadSeasonNames(seasons_, true);
    });
}

void EditSeasonLogic::MarkEdited() {
    // A new season stays new while it is typed in. If it became edited, SaveRecord would update
    // the register's current season instead of adding one.
    if (mode_ != kEditViewing) return;
    mode_ = kEditEdited;
    if (view_.displayStatus) view_.displayStatus();
}

void EditSeasonLogic::UpdateListItemText() {
    Flag loading(loading_);
    const int at = seasons_.ListIndex();
    if (at < 0) return;
    // Removing the item loses its data and the selection, so the data is read first and both are
    // put back after the new text is added in the same place.
    const std::int32_t data = seasons_.ItemData(at);
    seasons_.RemoveItem(at);
    seasons_.AddItem(CSeasons::ListBoxText(Variant(boxes_[kBoxSeasonNumber]), Variant(boxes_[kBoxName]), true), at);
    seasons_.SetItemData(at, data);
    seasons_.SetListIndex(at);
}

void EditSeasonLogic::BoxChanged(int index, const std::string& text) {
    if (loading_) return;
    if (index < 0 || index >= static_cast<int>(boxes_.size())) return;
    boxes_[static_cast<std::size_t>(index)] = text;
    MarkEdited();
    // A new season has no entry in the list before it is saved, so there is no text to update.
    if (mode_ != kEditNew && (index == kBoxSeasonNumber || index == kBoxName)) UpdateListItemText();
}

void EditSeasonLogic::SeasonClicked() {
    if (loading_) return;
    Guarded("FEditSeason:Lst_Seasons_Click", [&] {
        // The list already shows the clicked season while the register is still on the one being
        // edited. Its ID is kept for a return if the save is refused.
        const long before = Seasons().RID();
        const long clicked = Get_Value(seasons_);
        // The save writes into the register's current season, so it must come before FindRID moves
        // to the clicked one.
        if (SaveRecordIfDirty()) {
            if (Seasons().FindRID(clicked)) {
                LoadRecord();
            } else {
                MyMsgBox(Lang(kCouldNotFindText) + std::to_string(clicked));
            }
        } else {
            // After a refused save the list goes back to the season being edited. The record is
            // not loaded again, so the user's changes stay in the boxes to be put right.
            Flag loading(loading_);
            if (Seasons().FindRID(before)) {
                SetValue(seasons_, Variant(before));
            } else {
                MyMsgBox(Lang(kCouldNotReturnText) + std::to_string(before));
            }
        }
        Show("");
        if (view_.displayStatus) view_.displayStatus();
    });
}

void EditSeasonLogic::Command(int index) {
    Guarded("FEditSeason:Command:" + std::to_string(index), [&] {
        const auto traceShown = [&] {
            // The next Activate then comes from the trace log and must not reload the window.
            if (view_.showTraceIfMessages && view_.showTraceIfMessages()) returningFromLog_ = true;
        };
        switch (index) {
            case 0:
                traceShown();
                ControlsSave();
                if (view_.hide) view_.hide();
                return;
            case 6: AddNewSeason(); return;
            case 7: {
                // The row is noted before the list is filled again: the season that moves up into
                // it is the one selected after a delete. SeasonClicked is called directly to make
                // it current and load it.
                const int at = seasons_.ListIndex();
                if (!Seasons().Delete()) return;
                {
                    Flag loading(loading_);
                    Seasons().LoadSeasonNames(seasons_, false);
                }
                SelectListIndex(seasons_, static_cast<std::int16_t>(at));
                SeasonClicked();
                return;
            }
            case 8:
                if (SaveRecord()) {
                    RefreshListBox();
                    LoadRecord();
                }
                traceShown();
                break;
            // Drops the changes. From a new season the register first returns to the one shown
            // before; for an edit, reading the record again is enough. The list is filled again
            // too, as UpdateListItemText may have put typed text into it.
            case 9:
                if (mode_ == kEditNew) {
                    mode_ = kEditViewing;
                    if (!Seasons().FindRID(returnSeasonID_))
                        MyMsgBox(Lang(kCannotReturnText) + " " + std::to_string(returnSeasonID_));
                }
                RefreshListBox();
                LoadRecord();
                break;
            case 11: advanced_ = !advanced_; break;
            case 12: RefreshListBox(); return;
            case 14:
                CheckVQDataBase(boxes_[kBoxDatafile], 2, 2);
                traceShown();
                return;
            case 15:
                // Runs for the season as it stands in the boxes: it makes the datafile and, with
                // copy choice 0, goes on to the site copy.
                if (MyMsgBox(Lang(135) + " " + Lang(200), vbOKCancel) == vbOK) CreateNewSeason();
                traceShown();
                return;
            case 16:
                if (MyMsgBox(Lang(20040), vbOKCancel) == vbOK) CopyVQDatabase();
                traceShown();
                return;
            case 17:
                // Makes the datafile alone, whatever the copy choice says.
                CreateDatabaseFile();
                traceShown();
                return;
            case 18:
                CheckVQDataBase(boxes_[kBoxDatafile], 3, 2);
                traceShown();
                return;
            case 19: AdjustedSeasonDates(); return;
            default: return;
        }
        // Reached by the commands that end in break; those that return leave the status as it is
        // or have shown it themselves.
        if (view_.displayStatus) view_.displayStatus();
    });
}

void EditSeasonLogic::ImportClicked() {
    Guarded("FEditSeason:Import", [&] {
        if (!AskYesNo(GetLanguageText(kImportSeasonsText))) return;
        if (Seasons().Import()) RefreshListBox();
    });
}

void EditSeasonLogic::SortClicked() {
    Guarded("FEditSeason:Sort", [&] {
        // Saves a new season as well as an edited one, since filling the list again would not show
        // an unsaved season. A refused save leaves the sort order unchanged.
        if (!SaveRecord()) return;
        SystemOptions().ToggleSort(0);
        Seasons().Sort();
        RefreshListBox();
        Show(SystemOptions().SeasonsOrder());
    });
}

void EditSeasonLogic::SourceChosen(int listIndex) {
    if (loading_ || listIndex < 0) return;
    Guarded("FEditSeason:SourceDatabaseName_Click", [&] {
        std::string file, number, name;
        long id = source_.ItemData(listIndex);
        // The lookup works both ways: here an ID with an empty file name yields the file, while
        // CopyVQDatabase gives the file and gets the ID and name.
        if (!Seasons().SeasonIDForMDBFileName(file, id, number, name)) return;
        Flag loading(loading_);
        source_.SetText(file);
        // Picking a source implies a wish to copy from it, so the choice goes to copying sites.
        choices_.copy = 0;
        if (view_.showChoices) view_.showChoices();
    });
}

void EditSeasonLogic::SourceBrowsed(const std::string& fullPath) {
    if (fullPath.empty()) return;
    Flag loading(loading_);
    source_.SetText(fullPath);
    choices_.copy = 0;
    if (view_.showChoices) view_.showChoices();
}

bool EditSeasonLogic::QueryUnload() {
    // The choices are stored even when the record cannot be saved and false is returned.
    ControlsSave();
    return SaveRecordIfDirty();
}

void EditSeasonLogic::ControlsSave() {
    Guarded("FEditSeason:ControlsSave", [&] {
        // Stored relative to the data folder and made a full path again in ControlsLoad, so the
        // setting still fits when that folder moves.
        SaveLocalSetting(keys::EditSeasonSourceDatabaseName, Variant(DataRelativePath(source_.Text())));
        SaveLocalSetting(keys::EditSeasonSetLastSeason, Variant(choices_.setLastSeason ? "1" : "0"));
        SaveLocalSetting(keys::EditSeasonCopySeason, Variant(std::to_string(choices_.copy)));
        SaveLocalSetting(keys::EditSeasonAdjustDates, Variant(choices_.adjustDates ? "1" : "0"));
        SaveLocalSettingDateText(keys::EditSeasonStartDate, choices_.startDate);
        SaveLocalSetting(keys::EditSeasonEmpty, Variant(std::to_string(choices_.readings)));
        TraceEvent("FEditSeason", "ControlsSave()");
    });
}

void EditSeasonLogic::ControlsLoad() {
    Guarded("FEditSeason:ControlsLoad", [&] {
        // Keeps a stored choice within 0 to count - 1, since other code compares it with fixed
        // numbers. A stored 3 is out of range for both settings: the copy choice becomes 0, the
        // readings choice 1.
        const auto choice = [](const Variant& v, int count, int fallback) {
            const double n = NumberOrZero(v);
            return n >= 0 && n < count ? static_cast<int>(n) : fallback;
        };
        source_.SetText(DataFullPath(GetLocalSetting(keys::EditSeasonSourceDatabaseName).ToText()));
        choices_.setLastSeason = IsNonZero(GetLocalSetting(keys::EditSeasonSetLastSeason)) != 0;
        choices_.copy = choice(GetLocalSetting(keys::EditSeasonCopySeason), 3, 0);
        choices_.adjustDates = IsNonZero(GetLocalSetting(keys::EditSeasonAdjustDates)) != 0;
        // Without a stored start date, today's day and month are offered.
        choices_.startDate = GetLocalSettingDateText(keys::EditSeasonStartDate, Format(Now(), "d mmm"));
        choices_.readings = choice(GetLocalSetting(keys::EditSeasonEmpty), 3, 1);
        if (view_.showChoices) view_.showChoices();
        TraceEvent("FEditSeason", "ControlsLoad()");
    });
}

// --- The season's datafile ----------------------------------------------------

void EditSeasonLogic::CreateNewSeason() {
    Guarded("FEditSeason:CreateNewSeason", [&] {
        bool replace = false;
        if (MayMakeDatafile(DatafilePath(), replace)) {
            MakeSeasonFiles(replace);
        } else {
            Show("");
        }
    });
}

void EditSeasonLogic::MakeSeasonFiles(bool replace) {
    Guarded("FEditSeason:CreateNewSeason", [&] {
        // Expects the caller to have asked MayMakeDatafile, as replace allows an existing file to
        // be deleted without a further question.
        if (!MakeDatafile(DatafilePath(), replace)) {
            Show("");
            return;
        }
        // CopyVQDatabase asks its own question; a No there leaves the new datafile without copied
        // sites.
        if (choices_.copy == 0) CopyVQDatabase();
        Show("");
    });
}

std::string EditSeasonLogic::DatafilePath() const { return SeasonDataFilePath(boxes_[kBoxDatafile]); }

bool EditSeasonLogic::MayMakeDatafile(const std::string& path, bool& replace) {
    // Becomes true just when a file is there and the user has agreed twice to lose it. A true
    // result with replace still false means that the path is free.
    replace = false;
    Trace("CreateDatabaseFile:" + path, TraceStart);
    // Stored names may differ in case from the file on the disk.
    if (FileCheck(NativePath(path)) != 0) return true;
    // A file whose name is not that of a season datafile is not offered for replacing, so a
    // mistyped name cannot delete some other file.
    if (!IsSeasonDataFileName(path)) {
        Trace(path + " exists, but not season data file", TraceError);
        return false;
    }
    if (MyMsgBox(Lang(116) + ": " + path + " " + Lang(138) + "\r\n" + Lang(140) + " ?", vbYesNo | vbQuestion) != vbYes)
        return false;
    if (!AskAreYouSure(Lang(116) + ": " + path)) return false;
    replace = true;
    return true;
}

bool EditSeasonLogic::MakeDatafile(const std::string& path, bool replace) {
    if (replace) {
        // The file can be open here as destination_ and elsewhere in the program; both are closed
        // first, since an open file may refuse to be deleted.
        CloseDatabaseDB(destination_);
        CloseDatabase(path);
        // This form of remove throws when the deletion fails, so control does not reach the
        // creation below with the old file still in place.
        std::filesystem::remove(NativePath(path));
        Trace("Deleted " + path, TraceLog);
    }
    Show(Lang(135) + ": " + path);
    // Needed without a replacement too: destination_ may still be open on a file made earlier.
    // After a success it stays open on the new one.
    CloseDatabaseDB(destination_);
    if (!CreateVQDataBaseDB(path, destination_, 2)) return false;
    Show("");
    return true;
}

bool EditSeasonLogic::CreateDatabaseFile() {
    return Guarded("FEditSeason:CreateDatabaseFile", false, [&] {
        const std::string path = DatafilePath();
        bool replace = false;
        return MayMakeDatafile(path, replace) && MakeDatafile(path, replace);
    });
}

void EditSeasonLogic::CopyVQDatabase() {
    Guarded("FEditSeason:CopyVQDatabase", [&] {
        const std::string sourceText = source_.Text();
        if (sourceText.empty()) {
            MyMsgBox(Lang(20041));
            if (view_.focusSource) view_.focusSource();
            return;
        }
        // Everything up to the question just gathers options and checks them; no datafile is
        // changed before the user says Yes.
        SiteCopyOptions options;
        options.source = DataFullPath(sourceText);
        options.destination = DatafilePath();
        if (FileCheck(NativePath(options.source)) != 0) {
            MyMsgBox(Lang(kSourceNotThereText) + " " + options.source + "\r\n" + Lang(kNoSitesCopiedText) + " " +
                         options.destination + " " + Lang(kHasNoneText),
                     vbExclamation);
            return;
        }
        // The template file keeps its site for Sites > New; copied, it would
        // stand in every list of the new season until deleted.
        if (IsSiteTemplateFile(options.source)) {
            MyMsgBox(Lang(kSourceIsTemplateText) + " " + options.source + "\r\n" + Lang(kTemplateStaysText) + " " +
                         options.destination + ".",
                     vbInformation);
            return;
        }
        options.readings = choices_.readings;
        std::string confirm = "Copy sites from: " + options.source + "\r\nTo: " + options.destination + "\r\n" +
                              ReadingsCopyLine(options.readings);
        if (choices_.adjustDates) {
            // The start stays empty unless dates are to be adjusted. A text that gives no date
            // ends the copy instead of going on with unadjusted dates.
            options.start = SeasonStartDate(choices_.startDate);
            if (!options.start) {
                MyMsgBox(Lang(kStartForCopyText));
                if (view_.focusStartDate) view_.focusStartDate();
                return;
            }
            confirm += "\r\nAdjust all dates to season start: " + Format(*options.start, "d mmm yyyy");
        }
        if (choices_.setLastSeason) {
            // The lookup takes the file name as a variable it can write to, so it gets a copy and
            // options.source stays as chosen.
            std::string file = options.source, number, name;
            long id = 0;
            // A template file is no season: its sites are copied all the same,
            // and the question says that no last season is set.
            if (Seasons().SeasonIDForMDBFileName(file, id, number, name)) {
                confirm += "\r\nSet Last Season to: " + name;
                options.lastSeasonID = id;
            } else {
                // Said before the question's last line, which the question mark ends.
                const std::size_t line = confirm.find("\r\n", confirm.find("\r\nTo: ") + 2);
                confirm.insert(line, "\r\nLast season not set: the file copied from is no season's datafile");
            }
        }
        if (!AskYesNo(confirm)) return;
        // A destination that does not pass this check ends the copy before a site is written.
        if (!CheckVQDataBase(options.destination, 2, 1)) return;
        Show(Lang(20042) + ": " + options.source);
        // The copy opens the destination itself.
        CloseDatabaseDB(destination_);
        SiteCopyHost host;
        // The callbacks capture this call's surroundings by reference, so host must not be kept
        // beyond CopySeasonSites.
        host.progress = [&](const std::string& name, long n, long count) {
            if (view_.progress) view_.progress(name + " " + std::to_string(n), n, count);
        };
        host.readingsFailed = [](const std::string&) { return AskOKCancel(Lang(134) + " " + Lang(210)); };
        const SiteCopyResult r = CopySeasonSites(options, host);
        // With no site handled, neither the status nor a closing message claims a copy.
        if (r.handled > 0) {
            Show(std::to_string(r.handled) + " copied");
            std::string done = Lang(20043);
            if (r.alreadyThere > 0)
                done += "\r\n" + std::to_string(r.alreadyThere) +
                        " site(s) were in the datafile already and were left as they are";
            MyMsgBox(done);
        }
    });
}

void EditSeasonLogic::AdjustedSeasonDates() {
    Guarded("FEditSeason:AdjustedSeasonDates", [&] {
        // Uses the start date box whether or not the choice to adjust dates on copying is set.
        const std::optional<double> start = SeasonStartDate(choices_.startDate);
        if (!start) {
            MyMsgBox(Lang(kStartForDatesText));
            if (view_.focusStartDate) view_.focusStartDate();
            return;
        }
        const std::string path = DatafilePath();
        const long count = SeasonSiteCount(path);
        // A negative count means the sites could not be counted, so no question is asked. A count
        // of 0 still leads to the question.
        if (count < 0) return;
        if (!AskYesNo(GetLanguageText(kAdjustDatesText) + " " + boxes_[kBoxName] + ", " + std::to_string(count) + " " +
                      GetLanguageText(kAdjustSitesText) + "\r\n" + GetLanguageText(kAdjustStartText) + " " +
                      Format(*start, "d mmm yyyy")))
            return;
        SiteCopyHost host;
        host.progress = [&](const std::string& name, long n, long maximum) {
            if (view_.progress) view_.progress(name + " " + std::to_string(n), n, maximum);
        };
        const long n = AdjustSeasonSiteDates(path, *start, host);
        // A negative result is a failure and shows no count, while 0 is told as "Adjusted 0
        // site(s)".
        if (n >= 0) Show("Adjusted " + std::to_string(n) + " site(s)");
    });
}

}  // namespace terva
