// The rows editor and the two posting runs of the Enter Irrigations window.
#include <algorithm>
#include <cmath>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/line_parsing.h"
#include "base/text/text_helpers.h"
#include "base/text/typed_number.h"
#include "base/vb/application.h"
#include "base/vb/date_words.h"
#include "base/vb/locale_profile.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_date_read.h"
#include "base/vb/vb_number.h"
#include "db/save_failures.h"
#include "options/system_options.h"
#include "readings/gains/post_gains_seasons.h"
#include "readings/gains/post_gains_window.h"
#include "runtime/controls/choosers.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/controls/text_controls.h"
#include "runtime/files/file_ops.h"
#include "runtime/files/whole_files.h"
#include "runtime/language/language.h"
#include "runtime/system/questions.h"
#include "runtime/trace/trace_file.h"

namespace terva {

namespace {

// Both names go to the trace: the module tag on each procedure line here. The text numbers below
// are joined to paths, counts and sites in a fixed word order by the callers, so a changed number
// changes a whole sentence.
constexpr const char* kModule = "PostGains";
constexpr std::int32_t kStoppedText = 38114;
// The statuses of the gains posted, around the sites and dates they name.
constexpr std::int32_t kZeroAmountStatus = 39119;
constexpr std::int32_t kDateTimeText = 39120;
constexpr std::int32_t kDoNotReadText = 39121;
constexpr std::int32_t kSkippedStatus = 39122;
constexpr std::int32_t kPostedToStatus = 39123;
constexpr std::int32_t kRejectingStatus = 39124;
// The words of the window's refusals and its file boxes.
constexpr std::int32_t kHowManyText = 33206;
constexpr std::int32_t kIntervalZeroText = 33207;
constexpr std::int32_t kCannotReadText = 33208;
constexpr std::int32_t kCannotWriteText = 33209;
constexpr std::int32_t kRowText = 33210;
// Follows the row number directly in the save's refusal, with no space added by the code, so any
// gap after the number has to come from this text itself.
constexpr std::int32_t kDateAndTimeText = 33211;
constexpr std::int32_t kNothingSavedText = 33212;
constexpr std::int32_t kReplaceItText = 33213;
// The box of lines a load could not read, and what a run posted.
constexpr std::int32_t kLinesOfText = 33144;
constexpr std::int32_t kNotReadFirstAtText = 33145;
constexpr std::int32_t kLineText = 33146;
// Indexed by kind of gain, then by 0 for a count of exactly one and 1 for other counts, zero
// included. PostedSummary relies on this order.
constexpr std::int32_t kPostedTexts[3][2] = {{33147, 33148}, {33149, 33150}, {33151, 33152}};

void Trace(int type, std::string_view text) { ProcedureTraceL(TracePost, kModule, type, text); }

// Rounds a half to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Infinities and NaN give 0,
// and the clamp comes before the cast because converting a double outside the 32-bit range is
// undefined in C++.
std::int32_t ClampedWhole(double value) {
    if (!std::isfinite(value)) return 0;
    const double rounded = RoundHalfEven(value);
    return static_cast<std::int32_t>(std::clamp(rounded, -2147483648.0, 2147483647.0));
}

// The first n characters of a UTF-8 text, never cutting one in two.
std::string FirstCharacters(std::string_view text, std::size_t n) {
    // Here i counts bytes and count counts characters: after each lead byte the inner loop runs
    // over the continuation bytes (those of the form 10xxxxxx). A two-byte letter therefore uses
    // up one of the n characters, and a text shorter than n comes back whole.
    std::size_t i = 0;
    std::size_t count = 0;
    while (i < text.size() && count < n) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
        ++count;
    }
    return std::string(text.substr(0, i));
}

// A gains file's amount: a point under every language, as the file and its
// reject file keep it; otherwise as the user writes a number.
double FileAmount(const std::string& text) { return IsPointNumberText(text) ? Val(text) : NumberOrZero(text); }

// The counterpart of FileAmount for writing. The result is copied into a string because the buffer
// ends with this call.
std::string FileAmountText(double amount) {
    char buffer[64];
    return std::string(PlainNumberText(amount, buffer));
}

// The amount box reads the user's decimal mark.
std::string ShownAmount(std::string text) {
    // With a decimal comma "12.5" becomes "12,5". Text that is not a number with a point is left
    // alone, since it may already be in the user's own form.
    if (Locale().decimal != '.' && IsPointNumberText(text))
        std::replace(text.begin(), text.end(), '.', Locale().decimal);
    return text;
}

// What was posted, by its kind (0 rain, 1 irrigation, 2 flood): a rain is no
// irrigation.
std::string PostedSummary(long count, int gainType) {
    // Gain types other than 0 and 2 count as irrigation, which also keeps the index inside the
    // table. A count of 1 with type 2 takes kPostedTexts[2][0], a count of 0 takes the second
    // form.
    const int kind = gainType == 0 ? 0 : gainType == 2 ? 2 : 1;
    return std::to_string(count) + " " + GetLanguageText(kPostedTexts[kind][count == 1 ? 0 : 1]);
}

}  // namespace

// ----------------------------------------------------------------- rows

bool PostGainsLogic::MakeNewRow() {
    // The new row is empty and marks the rows as changed at once, so leaving without typing in it
    // still leads to the save question. The grid's row count is not touched here; RowsToGrid does
    // that.
    rows_.push_back(IrrigationRecord{});
    rowsChanged_ = true;
    return true;
}

// Columns are 0 season, 1 site, 2 date and time, and anything else the amount. StoreUserData uses
// the same numbering, so the two must change together.
Variant PostGainsLogic::GetUserData(std::int32_t row, std::int16_t column) {
    if (row < 0 || row >= static_cast<std::int32_t>(rows_.size())) Raise(vberr::Subscript);
    const IrrigationRecord& r = rows_[static_cast<std::size_t>(row)];
    switch (column) {
        case 0: return Variant(static_cast<long>(r.season));
        case 1: return Variant(static_cast<long>(r.site));
        case 2: return Variant(r.dateTime);
        default: return Variant(r.amount);
    }
}

// Date and amount are kept as the text given, not checked here: a date that cannot be written is
// refused by SaveIrrigationFile. Season and site become whole numbers, held within 32 bits by
// ClampedWhole.
void PostGainsLogic::StoreUserData(std::int32_t row, std::int16_t column, const Variant& value) {
    if (row < 0 || row >= static_cast<std::int32_t>(rows_.size())) Raise(vberr::Subscript);
    IrrigationRecord& r = rows_[static_cast<std::size_t>(row)];
    switch (column) {
        case 0: r.season = ClampedWhole(NumberOrZero(value)); break;
        case 1: r.site = ClampedWhole(NumberOrZero(value)); break;
        case 2: r.dateTime = TextOrEmpty(value); break;
        default: r.amount = TextOrEmpty(value); break;
    }
    rowsChanged_ = true;
}

// A row outside the range is answered with false, where GetUserData and StoreUserData raise a
// subscript error. The rows after the deleted one move up by one, so a row number held from before
// no longer fits.
bool PostGainsLogic::DeleteRow(std::int32_t row) {
    if (row < 0 || row >= static_cast<std::int32_t>(rows_.size())) return false;
    rows_.erase(rows_.begin() + row);
    rowsChanged_ = true;
    return true;
}

// To be called after rows_ is refilled, so that the grid's row count and the gridRows listener
// agree with it. LoadIrrigationFile calls it after a failed load too, because the rows have been
// cleared by then.
void PostGainsLogic::RowsToGrid() {
    grid_.SetMaxRows(static_cast<std::int32_t>(rows_.size()));
    if (c_.grid) grid_.Refresh();
    if (gridRows) gridRows(static_cast<int>(rows_.size()));
}

// Gathers the choices afresh from the window at each call. A control that is absent leaves its
// option at the default of IrrigationLookupOptions.
IrrigationLookupOptions PostGainsLogic::LookupOptions() const {
    IrrigationLookupOptions o;
    o.changeID = choices_.changeID;
    o.both = choices_.both;
    o.divide = choices_.divide;
    o.fieldNames = choices_.fieldNames;
    o.logFailures = choices_.logFailures;
    if (c_.cmbFile[0]) o.file = c_.cmbFile[0]->Text();
    // The order pairs each option with the column combo of the same index: 0 block, 1 valve, 2
    // site, 3 factor. Swapping two entries would read the lookup file's columns crosswise.
    int* columns[4] = {&o.columnBlock, &o.columnValve, &o.columnSite, &o.columnFactor};
    for (std::size_t i = 0; i < 4; ++i) {
        if (c_.cmbColumn[i]) *columns[i] = Get_Value(*c_.cmbColumn[i]);
    }
    return o;
}

// The number of lines before the first record, held to 0 through 32767, so "-3" gives 0. Loading,
// saving and posting all use it, which is what lets a saved file be read back with the same
// setting.
int PostGainsLogic::Skip() const {
    const double skip = RoundHalfEven(TypedNumberOrZero(c_.txtSkip ? c_.txtSkip->Text() : std::string()));
    return static_cast<int>(std::clamp(skip, 0.0, 32767.0));
}

// A window without the delimiter combo writes commas.
std::string PostGainsLogic::Delimiter() const {
    return frm_SystemOptions::ExpandControl(c_.cmbDelimiter ? c_.cmbDelimiter->Text() : std::string(","));
}

// Load, save and posting all build the path here, from the same box and folder, so the file that
// the rows were saved to is the one the posting then opens.
std::string PostGainsLogic::IrrigationFilePath() const {
    return FullPath(c_.cmbFile[1] ? c_.cmbFile[1]->Text() : std::string(), FolderOf(1));
}

bool PostGainsLogic::LoadIrrigationFile() {
    Trace(TraceStart, "LoadIrrigationFile()");
    bool ok = false;
    Guarded("FPostGains:LoadIrrigationFile", [&] {
        const std::string path = IrrigationFilePath();
        rows_.clear();
        const int layout = choices_.fileFormat;
        const IrrigationLookupOptions options = LookupOptions();
        // The lookup has to be ready before the first line is read, since InputIrrigationRecord
        // translates keys through it. When it fails the load ends with false and an empty set of
        // rows.
        if (!InitialiseLookup(lookup_, options)) return;
        std::vector<std::string> lines;
        std::string why;
        if (!whole_file::ReadTextLines(path, kMaxIrrigationFileBytes, lines, why)) {
            MyMsgBox(GetLanguageText(kCannotReadText) + " " + path + ": " + why, vbExclamation);
            return;
        }
        int bad = 0;
        std::string first;
        // The index starts after the skipped lines. A skip beyond the end of the file simply gives
        // no rows.
        for (std::size_t i = static_cast<std::size_t>(Skip()); i < lines.size(); ++i) {
            IrrigationRecord record;
            const LineResult read = InputIrrigationRecord(lines[i], layout, postSeason_, &lookup_, options, record);
            if (read.status == LineRead::Bad && bad++ == 0)
                first = GetLanguageText(kLineText) + " " + std::to_string(i + 1) + ": " + read.why;
            // A bad line is added as a row too, so the user can see it and correct it in the grid.
            rows_.push_back(std::move(record));
        }
        rowsFile_ = path;
        rowsChanged_ = false;
        ok = true;
        // One word for the whole file, not a box a line.
        if (bad > 0) {
            MyMsgBox(std::to_string(bad) + " " + GetLanguageText(kLinesOfText) + " " + path + " " +
                         GetLanguageText(kNotReadFirstAtText) + " " + first,
                     vbExclamation);
        }
    });
    // Outside the guarded part, so the trace notice and the grid refresh also follow an early
    // return: a return inside the lambda leaves only the lambda.
    if (ShowTraceIfMessages()) skipActivation_ = true;
    RowsToGrid();
    Trace(TraceExit, "/LoadIrrigationFile()");
    return ok;
}

bool PostGainsLogic::SaveIrrigationFile() {
    // Rows filled from the sites list are named "???" until the user names
    // them: a wildcard names no file, so the save asks for one.
    if (!savingAs_ && c_.cmbFile[1] && c_.cmbFile[1]->Text().find_first_of("?*") != std::string::npos)
        return SaveIrrigationFileAs();
    // The whole file is built in memory first and written in one step at the end, so a row that
    // cannot be written leaves the file on disk as it was. rowsChanged_ is cleared only after the
    // write has succeeded.
    return Guarded("FPostGains:SaveIrrigationFile", false, [&] {
        const std::string delimiter = Delimiter();
        const int layout = choices_.fileFormat;
        const std::string path = IrrigationFilePath();
        std::string text;
        const int skip = Skip();
        // Writes as many lines before the data as the load will skip: the header and then empty
        // lines. A skip of 3 gives the header and two empty lines; a skip of 0 gives no header,
        // because the first line would be read as a record.
        if (skip > 0) {
            text += IrrigationFileHeader(layout) + "\r\n";
            for (int i = 1; i < skip; ++i) text += "\r\n";
        }
        // Rows hold site numbers: they are written as they stand, none left out.
        for (std::size_t r = 0; r < rows_.size(); ++r) {
            const std::optional<std::string> line = IrrigationLine(rows_[r], layout, delimiter);
            if (!line) {
                MyMsgBox(GetLanguageText(kRowText) + " " + std::to_string(r + 1) + GetLanguageText(kDateAndTimeText) +
                             " '" + rows_[r].dateTime + "' " + GetLanguageText(kNothingSavedText),
                         vbExclamation);
                return false;
            }
            text += *line;
        }
        // Only a save under a newly chosen name asks before replacing a file. An ordinary save
        // replaces the file named in the box without this question.
        if (savingAs_ && FileExistsAPI(path) && !AskYesNo(path + " " + GetLanguageText(kReplaceItText))) return false;
        std::string why;
        if (!whole_file::ReplaceTextFile(path, text, why)) {
            MyMsgBox(GetLanguageText(kCannotWriteText) + " " + path + ": " + why, vbExclamation);
            return false;
        }
        rowsFile_ = path;
        rowsChanged_ = false;
        return true;
    });
}

// Puts the chosen name in the box and runs the ordinary save on it. savingAs_ turns on the replace
// question and also keeps SaveIrrigationFile from coming back here when the box still holds a
// wildcard, which would be an endless round.
bool PostGainsLogic::SaveIrrigationFileAs() {
    if (!c_.cmbFile[1]) return false;
    if (!c_.fileText[1] || !BrowseFileIntoControl(BrowseNew, *c_.fileText[1])) return false;
    savingAs_ = true;
    const bool ok = SaveIrrigationFile();
    savingAs_ = false;
    return ok;
}

// True means the caller may go on: nothing was changed, the save succeeded, or the user gave the
// changes up. Cancel and a failed save both give false, and PostGainsFromFile then posts nothing.
bool PostGainsLogic::CheckSaveIrrigationFile() {
    if (!rowsChanged_) return true;
    // The question names the file a Yes writes: the irrigation-file box's.
    const int answer = choices_.confirmSave ? AskYesNoCancel(IrrigationFilePath()) : vbYes;
    if (answer == vbCancel) return false;
    if (answer == vbYes) return SaveIrrigationFile();
    // After a No the rows stay in the grid but no longer count as changed, so the question does
    // not come back until the next edit. A posting that follows reads the file on disk, without
    // those edits.
    rowsChanged_ = false;
    return true;
}

bool PostGainsLogic::LoadFromListBox() {
    return Guarded("FPostGains:LoadFromListBox", false, [&] {
        rows_.clear();
        choices_.fileFormat = LayoutSite;
        if (showChoices) showChoices();
        const long season = c_.cmbPostYear[1] ? Get_Value(*c_.cmbPostYear[1]) : postSeason_;
        const int count = c_.lstSites ? c_.lstSites->ListCount() : 0;
        for (int i = 0; i < count; ++i) {
            rows_.push_back({static_cast<std::int32_t>(season), c_.lstSites->ItemData(i), "1 Jan 2000", "99"});
        }
        RowsToGrid();
        // The wildcard name makes the next save ask for a file name, so these rows cannot
        // overwrite the file that was named in the box before.
        if (c_.cmbFile[1]) c_.cmbFile[1]->SetText("???");
        rowsChanged_ = true;
        return true;
    });
}

void PostGainsLogic::LoadFromGroup() {
    if (!c_.cmbLoadGroup) return;
    // No selection becomes -1, which the test below refuses together with a group numbered 0.
    const long group = c_.cmbLoadGroup->ListIndex() < 0 ? -1 : Get_Value(*c_.cmbLoadGroup);
    const long season = c_.cmbYear ? Get_Value(*c_.cmbYear) : postSeason_;
    if (group <= 0) {
        MyMsgBox(GetLanguageText(40021));
        return;
    }
    std::vector<std::pair<long, long>> items;
    // The sites are fetched before the old rows are cleared, so a failed fetch leaves the grid and
    // its rows as they were.
    if (!seasons_.GroupSites(group, season, items)) return;
    rows_.clear();
    for (const auto& [site, itemSeason] : items) {
        rows_.push_back({static_cast<std::int32_t>(itemSeason), static_cast<std::int32_t>(site), "", ""});
    }
    rowsChanged_ = true;
    // A group's name is the user's text: it names a file in the irrigation
    // folder only once nothing in it can lead elsewhere.
    rowsFile_ = FirstCharacters(SafeFileStem(c_.cmbLoadGroup->Text()), 8) + ".IRR";
    if (c_.cmbFile[1]) c_.cmbFile[1]->SetText(rowsFile_);
    RowsToGrid();
}

// ----------------------------------------------------------------- user entry

PostGainsLogic::GainPosted PostGainsLogic::PostOneGain(double date, double amount) {
    std::vector<std::string> said;
    bool posted = false;
    {
        // What the lower layers say of a write that failed is told once, by
        // the run, with the file and the reason. A question among them (save
        // the readings?) is the user's to answer.
        HeldMessages held(HeldMessages::Questions::Asked);
        posted = seasons_.PostGain(date, amount, boxes_[3].ValueD(), gainType_, irrigationDisplay_,
                                   choices_.autoEffective, choices_.estimate);
        said = held.Texts();
    }
    if (said.empty()) return posted ? GainPosted::Posted : GainPosted::NotPosted;
    if (posted) {
        // The gain was written but something was said on the way, so the user sees each message
        // and the run continues. By now held has ended with its block.
        for (const std::string& text : said) MyMsgBox(text, vbExclamation);
        return GainPosted::Posted;
    }
    const std::string file = seasons_.ReadingsFile();
    // Trailing full stops and spaces are taken off the reason because the sentence below adds its
    // own stop: "disk full. " is shown as "disk full.".
    std::string reason = SaveFailureReason(said, file);
    while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) reason.pop_back();
    const std::string text = "The readings of " + seasons_.RName() + " could not be saved in " + file + ": " + reason +
                             ". Posting stopped at this site; the gains posted before it are kept.";
    Trace(TraceError, text);
    MyMsgBox(text, vbExclamation);
    saveFailed_ = true;
    // Idle is what stops the caller's loop, and saveFailed_ is what makes it end with the stopped
    // text and no second box. Both have to be set here.
    postingMode_ = PostingIdle;
    return GainPosted::SaveFailed;
}

// Checks the boxes, then goes through the chosen sites and posts the same amount to each, on one
// date or on several spaced by the interval. The checks come before the run mode is set and the
// site moved, so a refusal changes neither.
void PostGainsLogic::PostGainsManual() {
    Trace(TraceStart, "PostGainsManual()");
    saveFailed_ = false;
    Guarded("FPostGains:PostGainsManual", [&] {
        ReadGainTypeAndUnits();
        const int which = choices_.whichSite;
        IListControl* filter = which == 3   ? c_.cmbGroups
                               : which == 4 ? c_.cmbFarms
                               : which == 5 ? c_.cmbCrops
                                            : nullptr;
        // Only the choices 3, 4 and 5 go by a group, farm or crop; the others pass 0 as the id.
        const long id = filter ? Get_Value(*filter) : 0;
        justOneSite_ = which == 2;
        CFTextBox& date = boxes_[4];
        CFTextBox& amount = boxes_[5];
        if (date.ValueD() == 0 &&
            MyMsgBox("'" + date.Text() + "' " + GetLanguageText(100), vbYesNo | vbExclamation) != vbYes) {
            return;
        }
        // A flood, type 2, may go without an amount. For the other types an amount of 0 has to be
        // confirmed by the user.
        if (gainType_ != 2 && amount.ValueD() == 0 &&
            MyMsgBox("'" + amount.Text() + "' " + GetLanguageText(100), vbYesNo | vbExclamation) != vbYes) {
            return;
        }
        const double many = RoundHalfEven(NumberOrZero(boxes_[7].Value()));
        if (many < 1 || many > 32767) {
            MyMsgBox(GetLanguageText(kHowManyText) + " " + boxes_[7].Text() + " ", vbExclamation);
            if (focusBox) focusBox(7);
            return;
        }
        const int howMany = static_cast<int>(many);
        const double interval = NumberOrZero(boxes_[8].Value());
        // Several postings with an interval of 0 would all fall on the same date, so this is
        // refused. With a single posting the interval plays no part.
        if (howMany > 1 && interval == 0) {
            MyMsgBox(GetLanguageText(kIntervalZeroText), vbExclamation);
            if (focusBox) focusBox(8);
            return;
        }
        postingMode_ = PostingRun;
        // The run ends on the site current before it, also when "Current"
        // took the box's site for it.
        std::unique_ptr<SiteReturn> back = seasons_.KeepCurrentSite();
        if (which == 2) FindBoxSite();
        seasons_.BigLoopProgress(c_.progress);
        Trace(TraceDetail1,
              "call Seasons.BigLoopCreate():WhichSite" + std::to_string(which) + ":ID=" + std::to_string(id));
        if (seasons_.BigLoopCreate(which, id)) {
            if (seasons_.BigLoopMoveFirst()) {
                while (true) {
                    ShowCurrentSite();
                    ShowOfferedDwu(date.ValueD());
                    if (choices_.pause || postingMode_ == PostingPaused) {
                        PauseForCommand();
                    } else {
                        SetPostingControls();
                    }
                    // Tested after the pause, because the user's command there may have been to
                    // stop.
                    if (postingMode_ == PostingIdle) break;
                    if (postingMode_ == PostingSkip) {
                        // A skip holds for this one site: the mode goes back to running so that
                        // the next site is posted.
                        postingMode_ = PostingRun;
                    } else {
                        // Starts again from the box's date for each site. With three postings and
                        // an interval of 7, a site gets the date, the date plus 7 and the date
                        // plus 14.
                        double when = date.ValueD();
                        for (int k = 1; k <= howMany; ++k) {
                            Trace(TraceDetail2,
                                  "Seasons.Sites.PostGain():post=" + std::to_string(k) + ":dat=" + NumberText(when));
                            const GainPosted posted = PostOneGain(when, amount.ValueD());
                            if (posted == GainPosted::Posted) {
                                ++postedCount_;
                            } else if (posted == GainPosted::SaveFailed) {
                                // Leaves only the loop over the dates. The idle mode set by
                                // PostOneGain then ends the loop over the sites at the test below.
                                break;
                            } else {
                                // A refused gain waits for the user: stop ends the run, skip moves
                                // to the next site, and any other command goes on to the next
                                // date. The refused date itself is not tried again.
                                PauseForCommand();
                                if (postingMode_ == PostingIdle) break;
                                if (postingMode_ == PostingSkip) {
                                    postingMode_ = PostingRun;
                                    break;
                                }
                            }
                            when += interval;
                        }
                    }
                    if (postingMode_ == PostingIdle) break;
                    if (!seasons_.BigLoopMoveNext()) break;
                }
            }
            Trace(TraceDetail1, "call Seasons.BigLoopEnd");
            // Closes the loop opened by BigLoopCreate, also when there was no first site or the
            // user stopped the run midway.
            seasons_.BigLoopEnd();
        }
        back.reset();
        // A stopped run has said why in its one box: no second box follows.
        if (saveFailed_) return;
        // The trace file is named only when the run wrote something the user
        // has not been told of, as at the end of a file's posting.
        if (ShowTraceIfMessages()) skipActivation_ = true;
        MyMsgBox(GetLanguageText(133) + "\r\n" + PostedSummary(postedCount_, gainType_));
    });
    // Outside the guarded part, so the controls leave the running state after each early return
    // above as well.
    postingMode_ = PostingIdle;
    SetPostingControls();
    Status(GetLanguageText(saveFailed_ ? kStoppedText : 133) + ":" + PostedSummary(postedCount_, gainType_));
    Trace(TraceExit, "/PostGainsManual():fl_PostCount=" + std::to_string(postedCount_));
}

// ----------------------------------------------------------------- from a file

// One posting from a file: the open file's lines, the pending group of lines
// of one site, and the reject file.
class PostGainsFileRun {
public:
    // The members are set in the order of their declaration: w_ has to come first, as the later
    // ones read the window through it. The last posted date is taken once, so gains posted by this
    // run do not move the limit that its own lines are tested against.
    PostGainsFileRun(PostGainsLogic& w, std::vector<std::string> lines, std::size_t first)
        : w_(w),
          lines_(std::move(lines)),
          next_(first),
          options_(w.LookupOptions()),
          layout_(w.choices_.fileFormat),
          accumulate_(w.choices_.accumulate),
          postAfterDate_(w.choices_.postAfterDate),
          lastPosted_(w.boxes_[9].ValueD()) {}

    struct Record {
        IrrigationRecord record;
        // Divide was asked but a line of the record had no factor.
        bool factorMissing = false;
    };

    // Gives the next record to post, made of one line or of a group of lines; false when the file
    // is used up.
    bool GetAccumulatedData(Record& out);
    // Makes the reject file at the first call that needs it and tells whether rejects can be
    // written. WriteReject is called only after it has returned true.
    bool RejectData();
    void WriteReject(const std::string& line);
    bool RejectOpen() const { return rejectOpen_; }
    void CloseReject();

private:
    // The amount is held both as a number, for adding up, and as text in the record, for handing
    // on. ReadLine changes both when it divides.
    struct Line {
        IrrigationRecord record;
        double amount = 0;
        bool factorMissing = false;
    };
    // The next line; nullopt at the end of the file; a line whose key is in
    // no lookup row has read = false.
    std::optional<std::pair<Line, bool>> ReadLine();
    void Flush(Record& out);

    PostGainsLogic& w_;
    std::vector<std::string> lines_;
    std::size_t next_;
    IrrigationLookupOptions options_;
    // The file's choices as the run began: a pause lets the user change the
    // boxes, and the rest of the file was read in another layout.
    int layout_;
    int accumulate_;
    bool postAfterDate_;
    double lastPosted_;
    // 0 means that no group is open, and the other pending fields have no meaning then.
    int pendingCount_ = 0;
    double pendingTotal_ = 0;
    bool pendingFactorMissing_ = false;
    IrrigationRecord pending_{-99, -99, "", ""};
    bool rejectOpen_ = false;
    // Remembers a failed attempt, so the run does not try to create the reject file again for each
    // later record.
    bool rejectTried_ = false;
    std::string rejectPath_;
    // Everything written to the reject file so far, since each new line replaces the whole file
    // with this text.
    std::string rejectText_;
};

std::optional<std::pair<PostGainsFileRun::Line, bool>> PostGainsFileRun::ReadLine() {
    if (next_ >= lines_.size()) return std::nullopt;
    Line line;
    const LineResult read =
        InputIrrigationRecord(lines_[next_++], layout_, w_.postSeason_, &w_.lookup_, options_, line.record);
    line.amount = FileAmount(line.record.amount);
    // Each line is divided by the factor of its own lookup row, so a record
    // of several lines never takes another row's factor.
    if (read.status == LineRead::Read && options_.changeID && options_.divide) {
        // An amount of 30 with a factor of 1.5 becomes 20. With no factor, or one of 0, the amount
        // stays undivided and the line is marked, and the posting shows this in the status line.
        if (read.factor && *read.factor != 0) {
            line.amount /= *read.factor;
            line.record.amount = FileAmountText(line.amount);
        } else {
            line.factorMissing = true;
        }
    }
    return std::make_pair(std::move(line), read.status == LineRead::Read);
}

// With accumulate_ at 2 the group gives its average, otherwise its sum: lines of 10, 20 and 30
// give 20 or 60. The pending fields are not cleared here; the caller either starts a new group or
// empties them.
void PostGainsFileRun::Flush(Record& out) {
    double total = pendingTotal_;
    if (accumulate_ == 2 && pendingCount_ > 0) total /= pendingCount_;
    out.record = pending_;
    out.record.amount = FileAmountText(total);
    out.factorMissing = pendingFactorMissing_;
}

// Joins neighbouring lines of one site into one record. A group is known to be complete only when
// something else follows, so the line that ends it is already read and is kept as the start of the
// next. Sites 5, 5, 7, 5 give three records: the first two lines together, then 7, then 5 again.
bool PostGainsFileRun::GetAccumulatedData(Record& out) {
    const bool separate = accumulate_ == 0;
    while (true) {
        std::optional<std::pair<Line, bool>> next = ReadLine();
        if (next && next->second) {
            Line& line = next->first;
            if (postAfterDate_) {
                // A date that cannot be read counts as 0 here. A line dated exactly at the last
                // posting is passed over too, since that gain counts as already posted.
                const double when = ReadDateTimeInAnyLanguage(line.record.dateTime).value_or(0);
                if (when <= lastPosted_) continue;
            }
            if (separate) {
                out.record = line.record;
                out.factorMissing = line.factorMissing;
                return true;
            }
            if (pendingCount_ > 0 && line.record.site == pending_.site) {
                pendingTotal_ += line.amount;
                ++pendingCount_;
                // The group takes the season and date of its latest line, while one line without a
                // factor is enough to mark the whole group.
                pending_.season = line.record.season;
                pending_.dateTime = line.record.dateTime;
                pendingFactorMissing_ = pendingFactorMissing_ || line.factorMissing;
                continue;
            }
            if (pendingCount_ == 0) {
                pendingTotal_ = line.amount;
                pendingCount_ = 1;
                pending_ = line.record;
                pendingFactorMissing_ = line.factorMissing;
                continue;
            }
            // Another site has begun: the finished group goes out first, and only then do the
            // pending fields take this line. The other order would lose the group.
            Flush(out);
            pendingTotal_ = line.amount;
            pendingCount_ = 1;
            pending_ = line.record;
            pendingFactorMissing_ = line.factorMissing;
            return true;
        }
        if (separate || pendingCount_ == 0) {
            // With no group open, the end of the file ends the run, and a line that could not be
            // read is passed over.
            if (!next) return false;
            continue;
        }
        // The end of the file or an unreadable line closes the open group. Setting the count to 0
        // is what lets the next call at the end of the file return false instead of giving the
        // same group twice.
        Flush(out);
        pendingCount_ = 0;
        pendingTotal_ = 0;
        pendingFactorMissing_ = false;
        pending_.site = -99;
        return true;
    }
}

bool PostGainsFileRun::RejectData() {
    return Guarded("FPostGains:RejectData", false, [&] {
        if (rejectOpen_) return true;
        if (rejectTried_) return false;
        rejectTried_ = true;
        const std::string name = "REJECT_" + (w_.c_.cmbFile[1] ? w_.c_.cmbFile[1]->Text() : std::string());
        if (w_.c_.cmbFile[2]) w_.c_.cmbFile[2]->SetText(name);
        // The reject file stands in the irrigation folder and its name goes into the third file
        // box. It starts with a header carrying the time, and replaces a reject file of the same
        // name from an earlier run.
        rejectPath_ = FullPath(name, w_.FolderOf(1));
        rejectText_ = RejectHeader(Now());
        std::string why;
        rejectOpen_ = whole_file::ReplaceTextFile(rejectPath_, rejectText_, why);
        if (!rejectOpen_) TraceLine("RejectData:cannot write " + rejectPath_ + ": " + why);
        return rejectOpen_;
    });
}

void PostGainsFileRun::WriteReject(const std::string& line) {
    rejectText_ += line;
    // The file is whole after every line: a run that stops keeps its rejects.
    std::string why;
    if (!whole_file::ReplaceTextFile(rejectPath_, rejectText_, why))
        TraceLine("RejectData:cannot write " + rejectPath_ + ": " + why);
}

void PostGainsFileRun::CloseReject() { rejectOpen_ = false; }

// Reads the irrigation file again from disk and posts it record by record, moving to each record's
// season and site. A record that finds no site, has no readable date or is refused goes to the
// reject file, and the user decides whether to go on.
void PostGainsLogic::PostGainsFromFile() {
    Trace(TraceStart, "PostGainsFromFile()");
    saveFailed_ = false;
    Guarded("FPostGains:PostBulkIrrigations", [&] {
        // Cancel means the user is not done with the rows: nothing is posted.
        if (!CheckSaveIrrigationFile()) return;
        ReadGainTypeAndUnits();
        if (gainType_ == 0 && MyMsgBox(GetLanguageText(39111), vbOKCancel | vbExclamation) != vbOK) return;
        const std::string path = IrrigationFilePath();
        const int layout = choices_.fileFormat;
        postingMode_ = PostingRun;
        if (showTab) showTab(0);
        // Each record moves to its season and site; the run ends where it began.
        std::unique_ptr<SiteReturn> back = seasons_.KeepCurrentSite();
        double lastPosted = 0;
        bool any = false;
        if (InitialiseLookup(lookup_, LookupOptions())) {
            std::vector<std::string> lines;
            std::string why;
            if (!whole_file::ReadTextLines(path, kMaxIrrigationFileBytes, lines, why)) {
                MyMsgBox(GetLanguageText(kCannotReadText) + " " + path + ": " + why, vbExclamation);
            } else {
                PostGainsFileRun run(*this, std::move(lines), static_cast<std::size_t>(Skip()));
                PostGainsFileRun::Record next;
                while (run.GetAccumulatedData(next)) {
                    const IrrigationRecord& r = next.record;
                    bool handled = false;
                    if (c_.lstSites) {
                        for (int i = 0; i < c_.lstSites->ListCount(); ++i) {
                            if (c_.lstSites->ItemData(i) == r.site) {
                                // The earlier value is put back, not simply false, so a caller
                                // that had already set the flag keeps it set.
                                const bool was = suppressed_;
                                suppressed_ = true;
                                c_.lstSites->SetListIndex(i);
                                suppressed_ = was;
                                break;
                            }
                        }
                    }
                    // A file from a computer of another language names its
                    // months in that one.
                    const std::optional<double> when = ReadDateTimeInAnyLanguage(r.dateTime);
                    if (when) {
                        boxes_[4].SetValue(Variant(*when));
                    } else if (c_.txtEdit[4]) {
                        // An unreadable date is shown as it stands in the file. The reject line
                        // takes its date from this box, so the original words are kept for
                        // correction.
                        c_.txtEdit[4]->SetText(r.dateTime);
                    }
                    // An amount that reads as 0 is neither posted nor rejected: the status names
                    // the site and the run goes on with the next record.
                    if (FileAmount(r.amount) == 0) {
                        Status(GetLanguageText(kZeroAmountStatus) + " " + std::to_string(r.site));
                        continue;
                    }
                    boxes_[5].SetDirty(true);
                    // The posting below takes the amount from this box, so a value changed during
                    // a pause is the one posted. A reject line keeps the file's own amount
                    // instead.
                    boxes_[5].SetText(ShownAmount(r.amount));
                    if (postingMode_ == PostingIdle) break;
                    Trace(TraceDetail2, "call Seasons.FindYS():postyear=" + std::to_string(r.season) +
                                            ":postsite=" + std::to_string(r.site));
                    if (!when) {
                        Status(GetLanguageText(kDateTimeText) + " '" + r.dateTime + "' " +
                               GetLanguageText(kDoNotReadText));
                    } else if (seasons_.FindYS(r.season, r.site, true)) {
                        ShowOfferedDwu(*when);
                        ShowCurrentSite();
                        if (next.factorMissing) {
                            Status(seasons_.RFullName() + " Factor = 0");
                            TraceLine("PostIrrigation Factor = 0 Site: " + seasons_.RFullName());
                        }
                        if (choices_.pause || postingMode_ == PostingPaused) {
                            PauseForCommand();
                        } else {
                            SetPostingControls();
                        }
                        if (postingMode_ == PostingIdle) break;
                        if (postingMode_ == PostingSkip) {
                            // A skipped record counts as dealt with, so it does not land in the
                            // reject file.
                            handled = true;
                            Status(GetLanguageText(kSkippedStatus) + " " + seasons_.RName());
                            postingMode_ = PostingRun;
                        } else if (const GainPosted posted = PostOneGain(*when, boxes_[5].ValueD());
                                   posted == GainPosted::SaveFailed) {
                            break;
                        } else if (posted == GainPosted::Posted) {
                            // The latest gain posted, whatever the order of the file.
                            lastPosted = any ? std::max(lastPosted, *when) : *when;
                            any = true;
                            ++postedCount_;
                            handled = true;
                            Status(GetLanguageText(kPostedToStatus) + " " + seasons_.RName());
                        } else {
                            // handled stays false, so whatever the user answers in this pause, the
                            // record still goes on to the reject step below.
                            PauseForCommand();
                            if (postingMode_ == PostingSkip) postingMode_ = PostingRun;
                        }
                    }
                    if (!handled) {
                        Status(GetLanguageText(kRejectingStatus));
                        if (run.RejectData()) {
                            // The amount as a plain number: a unit label after it would
                            // read back as no amount when the file is posted again.
                            run.WriteReject(RejectLine(layout, r.season, r.site, boxes_[4].Text(), r.amount));
                        }
                        if (MyMsgBox(GetLanguageText(134) + " " + GetLanguageText(210) + " ?", vbYesNo | vbQuestion) !=
                            vbYes) {
                            // The run ends at the idle test of the next record that has an amount,
                            // before anything more is posted.
                            postingMode_ = PostingIdle;
                        }
                    }
                }
                run.CloseReject();
                // Written only when something was posted, so a run without postings keeps the
                // earlier date. A later run that posts only after the last date starts from this
                // one.
                if (any) boxes_[9].SetValue(Variant(lastPosted));
            }
        }
        // Returns to the site current before the run while the window is still in its guarded
        // part, ahead of the closing box.
        back.reset();
        postingMode_ = PostingIdle;
        Status(GetLanguageText(saveFailed_ ? kStoppedText : 133) + ": " + PostedSummary(postedCount_, gainType_));
        if (saveFailed_) return;
        MyMsgBox(GetLanguageText(133) + "\r\n" + PostedSummary(postedCount_, gainType_));
        if (ShowTraceIfMessages()) skipActivation_ = true;
    });
    // Repeated outside the guarded part for the early returns, such as a cancelled save, which do
    // not pass the lines above.
    postingMode_ = PostingIdle;
    SetPostingControls();
    Trace(TraceExit, "/PostGainsFromFile()");
}

}  // namespace terva
