// The import run: preparing it, the line loop with its filters and periods,
// the records it saves, and the summary of a batch.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/bool_text.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "formulas/evaluate.h"
#include "intake/import/import_engine.h"
#include "intake/import/import_site.h"
#include "runtime/controls/progress.h"
#include "runtime/files/file_numbers.h"
#include "runtime/files/file_ops.h"
#include "runtime/language/language.h"
#include "runtime/units/value_formats.h"

namespace terva {
namespace {

// Marks a value that is not there. The tests use <= rather than ==, so anything at or below it
// counts as missing too.
constexpr double kMissing = -32000;
// The import's own words at its end, not the posting window's.
constexpr std::int32_t kImportFinishedText = 17051;
// The run's problems, statuses and summary.
constexpr std::int32_t kRunDataFileText = 42125;
constexpr std::int32_t kRunNoPlainFileText = 42126;
constexpr std::int32_t kRunDefinitionText = 42127;
constexpr std::int32_t kRunDoesNotExistText = 42128;
constexpr std::int32_t kRunNoSiteText = 42129;
constexpr std::int32_t kRunImportingText = 42130;
constexpr std::int32_t kRunUpdateText = 42131;
constexpr std::int32_t kRunSavingText = 42132;
constexpr std::int32_t kRunMoreMessagesText = 42133;
constexpr std::int32_t kRunNewColumnsText = 42134;
constexpr std::int32_t kRunSitesImportedText = 42135;
constexpr std::int32_t kRunLinesReadText = 42136;
constexpr std::int32_t kRunRecordsSavedText = 42137;
constexpr std::int32_t kRunGainsPostedText = 42138;
constexpr std::int32_t kRunSitesCheckedText = 42139;
constexpr std::int32_t kRunNoFileText = 42140;
constexpr std::int32_t kRunFileNotExistText = 42141;
constexpr std::int32_t kRunAutomaticText = 42142;
constexpr std::int32_t kRunAutomaticLackingText = 42143;
constexpr std::int32_t kRunNotReadText = 42144;
constexpr std::int32_t kRunFirstInText = 42145;
constexpr std::int32_t kRunMoreInTraceText = 42146;

}  // namespace

// Makes the current site on first use when none has been set. ownSite_ keeps that object alive,
// while the run works through site_. The result can be null, in which case the next call tries
// again.
IImportSite* CImport::Site() {
    if (!site_) {
        ownSite_ = MakeCurrentImportSite();
        site_ = ownSite_.get();
    }
    return site_;
}

// Starts a new batch. Import() and InitialiseImport() only add to these counts and problems, so
// the figures run on over several sites until this is called, and Message() reports them all
// together.
void CImport::ImportClear() {
    sitesImported_ = sitesChecked_ = linesRead_ = savedCount_ = gainsPosted_ = 0;
    iptOk_ = iptNotNamed_ = iptMissing_ = csvOk_ = csvNotNamed_ = csvMissing_ = 0;
    automaticImports_ = automaticLacking_ = 0;
    lastProgressDate_ = 0;
    problems_.clear();
    notRead_ = 0;
    firstNotRead_.clear();
}

// Entries stay in the order they arose: Import() shows the newest one when a run cannot start, and
// Message() names the first few.
void CImport::NoteProblem(const std::string& text) {
    Trace(text, 1);
    problems_.push_back(text);
}

bool CImport::PlainFile(const std::string& path) {
    std::error_code ec;
    // A FIFO or a device would block the run or never end.
    if (std::filesystem::is_regular_file(NativePath(path), ec)) return true;
    // The call with an error code does not throw; a path whose state cannot be read gives false
    // and ends up here as well.
    NoteProblem(GetLanguageText(kRunDataFileText) + " " + path + " " + GetLanguageText(kRunNoPlainFileText));
    return false;
}

// Checks the files of one site, counts the outcome for the batch summary and, if nothing is
// lacking, readies the definition, the dates, the items and the parser. It can be called without
// Import() to check a site only, which is why the file counts are kept here.
bool CImport::InitialiseImport() {
    bool result = false;
    int problem = 0;
    try {
        Trace("InitialiseImport()", 1);
        ++sitesChecked_;
        // The data file is checked even when the definition is lacking, so both sets of counts
        // cover each site. problem keeps the first cause found: 1 for no definition named, 2 for
        // anything else.
        if (importDefinitionFile_.empty()) {
            ++iptNotNamed_;
            problem = 1;
        } else if (FileExistsAPI(importDefinitionFile_)) {
            ++iptOk_;
        } else {
            ++iptMissing_;
            problem = 2;
            NoteProblem(GetLanguageText(kRunDefinitionText) + " " + importDefinitionFile_ + " " +
                        GetLanguageText(kRunDoesNotExistText));
        }
        const std::string data = inputFile_.empty() ? std::string() : SeasonFullPath(inputFile_);
        // A file that was never named is only counted, with no entry in problems_; one that is
        // named but absent gets an entry with its path.
        if (inputFile_.empty()) {
            ++csvNotNamed_;
            if (!problem) problem = 2;
        } else if (!FileExistsAPI(data)) {
            ++csvMissing_;
            if (!problem) problem = 2;
            NoteProblem(GetLanguageText(kRunDataFileText) + " " + data + " " + GetLanguageText(kRunDoesNotExistText));
        } else if (!PlainFile(data)) {
            ++csvMissing_;
            if (!problem) problem = 2;
        } else {
            ++csvOk_;
        }
        IImportSite* site = Site();
        // Counted before the test for a missing site below, so automaticLacking_ tells only of
        // missing or unusable files.
        if (site && site->SiteOption(SiteOptAutoImport) != 0) {
            ++automaticImports_;
            if (problem) ++automaticLacking_;
        }
        // Past this point problem == 0 also means that site is not null, and the gain set-up
        // further down relies on that.
        if (!problem && !site) {
            ShowMessage(GetLanguageText(kRunNoSiteText));
            problem = 2;
        }
        if (!problem) {
            result = LoadImportDefinition();
            // Overrides the loaded definition, so it comes after the load and before the date
            // steps that follow.
            if (result && forceLatest_) def_.LatestDate = 1;
            // Each step runs only if the ones before it succeeded, so their order matters and the
            // first failure ends the preparation.
            result = result && GetLastDate() && InitialiseDateStuff() && CheckItems() && ConfigureSpeedUpOutput();
            if (result) {
                // The first period must start with empty totals and with the starting values for
                // maximum and minimum in place.
                ClearTotalling();
                CEvaluate& vq = VQ();
                vq.SetScope(179, "InitialiseImport()");
                result = vq.InitialiseParser();
                if (result && def_.AutomaticPostGain) {
                    result = site->InitialiseGainPosting(def_.AutomaticWhichDWU, def_.AutomaticGainType,
                                                         def_.AutomaticPostEstimate, def_.AutomaticThresholdFormula);
                }
            }
        }
    } catch (...) {
        ErrorReport("InitialiseImport()");
        result = false;
    }
    Trace("/InitialiseImport():li_Error=" + std::to_string(problem) + " :li_ret=" + TrueFalse(result), 2);
    return result;
}

// Runs one file from preparation to stored readings. Each line passes the array ID, the date, the
// date limits and the period check in turn, and then goes to LoadRecord(), with SaveRecord() after
// it when a record is due. True means that the run was not cancelled and that the site kept the
// readings; a file with nothing new gives false.
bool CImport::Import() {
    bool result = false;
    try {
        Trace("Import()", 1);
        cancel_ = false;
        ++sitesImported_;
        if (progress_) {
            progress_->Min(0);
            progress_->Max(fileLineCount_);
            lastProgressDate_ = 0;
        }
        ShowStatus(GetLanguageText(kRunImportingText), 0);
        // LoadRecord() moves the formula date to that of each line, so the earlier one is noted
        // here and put back after the run.
        const double dateBefore = VQ().CurrentDate();
        // In a batch, problems_ may still hold entries from earlier sites. Comparing the size
        // shows whether this run added one, so an old problem is not shown again.
        const std::size_t problemsBefore = problems_.size();
        if (!InitialiseImport()) {
            Trace("InitialiseImport():fail", 3);
            // A run that cannot start says why, once.
            if (problems_.size() > problemsBefore) ShowMessage(problems_.back());
        } else if (CheckLatestDate()) {
            CMousePointer pointer;
            pointer.MousePointer(vbHourglass);
            const std::string path = SeasonFullPath(inputFile_);
            Trace("open csv file=" + path, 3);
            readingFile_ = path;
            readingLine_ = 0;
            if (OpenFile(path, dataFile_, OpenInput)) {
                bool saved = true;
                // Declared outside the block because held and its list of texts are gone by the
                // time the message box is shown.
                std::string heldText;
                {
                    // One box for the whole file, however many lines fail;
                    // whether to save the readings is still the user's to say.
                    HeldMessages held(HeldMessages::Questions::Asked);
                    try {
                        std::string skipped;
                        // FirstDataLine counts from 1: a value of 3 skips two lines, while 1 or
                        // less skips none. The loop also ends if the file runs out.
                        for (int line = 1; line < def_.FirstDataLine && LineInput(dataFile_, skipped, kMaxDataLine);
                             ++line) {
                            readingLine_ = line;
                            Trace("skip line " + std::to_string(line), 4);
                        }
                        // The cheap tests come first, and a line that fails one adds nothing to
                        // the period's figures.
                        while (LoadNextRecord()) {
                            if (CheckArrayID() && AnalyseDate()) {
                                ShowProgressDate();
                                if (CheckDateLimits()) {
                                    if (CheckFrequency() == LineState::Save) {
                                        // The line that completes a period is loaded before the
                                        // record is saved, so it belongs to that period. If it
                                        // cannot be loaded, no save is tried for it.
                                        if (LoadRecord(LineState::Save)) SaveRecord(0);
                                    } else {
                                        LoadRecord(LineState::Accumulate);
                                    }
                                }
                            }
                            // Tested after the line has been dealt with, so a cancel does not
                            // leave a line half loaded.
                            if (cancel_) break;
                        }
                    } catch (...) {
                        // An error ends the reading but not the steps below: the file is still
                        // closed, and the records already appended still go to UpdateReadings()
                        // and SaveReadings().
                        ErrorReport("Import");
                    }
                    CloseFileNumber(dataFile_);
                    readingLine_ = 0;
                    // At the end of the file, lines may be waiting in a period that was never
                    // completed. They become a record only if the definition asks for it.
                    if (def_.SaveOrphan && dataPresent_ > 0) SaveRecord(1);
                    ShowStatus(GetLanguageText(kRunUpdateText), 0);
                    Site()->UpdateReadings();
                    ShowStatus(GetLanguageText(kRunSavingText), 0);
                    saved = Site()->SaveReadings();
                    const std::vector<std::string>& texts = held.Texts();
                    if (!texts.empty()) {
                        // The error that ended the run, else the first message.
                        heldText = cancel_ ? texts.back() : texts.front();
                        // Three held messages show one text followed by a count of 2 more.
                        if (texts.size() > 1) {
                            heldText += "\r\n(" + FormatThousands(static_cast<double>(texts.size() - 1)) + " " +
                                        GetLanguageText(kRunMoreMessagesText) + ")";
                        }
                    }
                }
                if (!heldText.empty()) MyMsgBox(heldText, vbExclamation);
                // A store that did not keep the records is no success.
                result = !cancel_ && saved;
            }
        }
        // Put back only if a date had been set before; 0 or less is left as it is.
        if (VQ().CurrentDate() != dateBefore && dateBefore > 0) VQ().SetCurrentDate(dateBefore);
    } catch (...) {
        ErrorReport("Import");
        if (dataFile_ != 0) CloseFileNumber(dataFile_);
        result = false;
    }
    readingLine_ = 0;
    // Reached after success, failure and exception alike, so it has to cope with a run in which
    // ConfigureSpeedUpOutput() was never called.
    ConfigureSpeedUpOutputClearUp();
    ShowStatus(GetLanguageText(kImportFinishedText) + "... (" + FormatThousands(savedCount_) + " " +
                   GetLanguageText(kRunNewColumnsText) + ")",
               0);
    Trace("/Import()", 2);
    return result;
}

// Saves reading a whole file with nothing newer than the stored readings. This holds only for
// limits 0 and 3, which have no upper end; with 1 or 2 the lines are always looked at. Equal last
// dates count as nothing new.
bool CImport::CheckLatestDate() {
    if (def_.LatestDate && (def_.DateLimit == 0 || def_.DateLimit == 3) && !(lastDateInCSV_ > lastDateInReadings_)) {
        Trace("CheckLatestDate():nothing new:LastDateInCSV=" + FormatDateOrInvalid(Variant(lastDateInCSV_), false) +
                  " :LastDateInReadings=" + FormatDateOrInvalid(Variant(lastDateInReadings_), false),
              3);
        return false;
    }
    return true;
}

bool CImport::CheckDateLimits() const {
    const double d = currentDate_;
    // A day number below 1000, such as 0, is refused under every limit, even under 0, which
    // otherwise lets all dates through.
    if (d < 1000) return false;
    bool ok = false;
    switch (def_.DateLimit) {
        case 0: ok = true; break;
        // Limit 1 takes dates up to the start value, 2 those from start to end, and 3 those from
        // the end value on. The boundary dates themselves are included.
        case 1: ok = d <= startValue_; break;
        case 2: ok = d >= startValue_ && d <= endValue_; break;
        case 3: ok = d >= endValue_; break;
        default: ok = false; break;
    }
    // Latest-only works on top of the limit and is strict: a line dated exactly at the threshold
    // is left out.
    if (ok && def_.LatestDate && !(d > latestThreshold_)) ok = false;
    return ok;
}

// Decides whether a line completes a record. Without aggregation each line is a record of its own.
// Otherwise, with the next log date at 45353 and a step of 1, a line at 45352.5 is accumulated,
// while one at 45353 asks for a save and moves the next date to 45354.
CImport::LineState CImport::CheckFrequency() {
    if (!aggregating_) return LineState::Save;
    // 0 means that no period has begun, so the first line to get this far sets the first log date.
    if (nextLogDate_ == 0) nextLogDate_ = NextLogDate(currentDate_);
    if (currentDate_ < nextLogDate_) return LineState::Accumulate;
    nextLogDate_ += frequencyIncrement_;
    return LineState::Save;
}

// Takes the current line into the items: sources are read into value, and the processes that need
// it add to their running figures. Items are numbered from 1 to numItems_, with element 0 unused.
// On an error the figures go back to their state before the line, and false tells Import() not to
// save.
bool CImport::LoadRecord(LineState state) {
    // A copy of every item's figures, taken before anything changes, is what the handler at the
    // end restores from.
    beforeLine_.resize(items_.size());
    for (std::size_t n = 0; n < items_.size(); ++n) {
        const ImportItem& it = items_[n];
        beforeLine_[n] = {it.value, it.total, it.totalOffset, it.count, it.maximum, it.minimum};
    }
    try {
        CEvaluate& vq = VQ();
        // Read before the date is changed and the formulas run, and put back once the items are
        // done.
        const double gdwu = vq.GDWU();
        vq.SetCurrentDate(currentDate_);
        char buffer[64];
        if (nonReadingsCount_ > 0) {
            // These variables are set before the items are read, so that formulas and variables
            // used as sources see this line's values and not those of the line before.
            for (int n = 1; n <= numItems_; ++n) {
                ImportItem& it = items_[static_cast<std::size_t>(n)];
                if (!it.Active || !it.nonReadings) continue;
                // A column's number goes straight into its variable; any
                // other source is assigned by the formula language.
                if (it.sourceColumn > 0) {
                    vq.PutAnyText(PlainNumberText(ColumnValue(it), buffer), it.destinationSlot);
                } else {
                    vq.Evaluate(it.Destination + "=" + it.Source, false);
                }
            }
        }
        for (int n = 1; n <= numItems_; ++n) {
            ImportItem& it = items_[static_cast<std::size_t>(n)];
            if (!it.Active) continue;
            // A last value counts only when the record is saved, so the site, variable and formula
            // sources need not be worked out on the lines in between. Other processes need every
            // line, and a column, date or constant is simply read each time.
            const bool onlyAtSave = it.Process == ProcessLast && state == LineState::Accumulate;
            switch (it.kind) {
                case ImportItem::Kind::Column: it.value = ColumnValue(it); break;
                case ImportItem::Kind::Date: it.value = currentDate_; break;
                case ImportItem::Kind::SiteGDWU:
                    if (!onlyAtSave) it.value = Site()->SchedulingDwu(currentDate_);
                    break;
                case ImportItem::Kind::Constant: it.value = it.constant; break;
                case ImportItem::Kind::Variable:
                    if (!onlyAtSave) vq.GetNumericVariable(it.sourceSlot, it.value);
                    break;
                case ImportItem::Kind::Formula:
                    if (!onlyAtSave) it.value = vq.Evaluate(it.Source, false);
                    break;
            }
            // A missing value has no part in a period's figures.
            if (it.value <= kMissing) continue;
            // A last value needs no running figure: it stays in value until SaveRecord() reads it
            // there.
            switch (it.Process) {
                case ProcessMaximum:
                    if (it.value > it.maximum) it.maximum = it.value;
                    break;
                case ProcessMinimum:
                    if (it.value < it.minimum) it.minimum = it.value;
                    break;
                case ProcessAverage:
                case ProcessTotal:
                case ProcessCount:
                    // The first value of a period becomes the offset, and total sums only the
                    // distances from it, which keeps the sum small and loses less precision. For
                    // 20, 23 and 26 the offset is 20, the total 0 + 3 + 6 = 9 and the count 3.
                    if (it.count == 0) it.totalOffset = it.value;
                    it.total += it.value - it.totalOffset;
                    ++it.count;
                    break;
                default: break;
            }
        }
        // DoImportWhere() tests the destination variables, so they must hold this line's values
        // before SaveRecord() is called.
        if (hasWhere_) {
            for (int n = 1; n <= numItems_; ++n) {
                const ImportItem& it = items_[static_cast<std::size_t>(n)];
                if (it.Active) vq.PutAnyText(PlainNumberText(it.value, buffer), it.destinationSlot);
            }
        }
        // Counts the lines in the current period; SaveRecord() and the check for leftovers at the
        // end of the file both take 0 as nothing to save.
        ++dataPresent_;
        vq.SetGDWU(gdwu);
        return true;
    } catch (...) {
        // The items read before the failing one keep nothing of this line.
        for (std::size_t n = 0; n < items_.size() && n < beforeLine_.size(); ++n) {
            ImportItem& it = items_[n];
            const ImportAccumulators& was = beforeLine_[n];
            it.value = was.value;
            it.total = was.total;
            it.totalOffset = was.totalOffset;
            it.count = was.count;
            it.maximum = was.maximum;
            it.minimum = was.minimum;
        }
        ErrorReport("LoadRecord()");
        return false;
    }
}

// Turns the period's figures into one record, empties the totals and hands the record to the site.
// With no lines loaded there is nothing to do, and that counts as success. The argument which
// serves the trace only.
bool CImport::SaveRecord(int which) {
    try {
        if (dataPresent_ == 0) return true;
        if (!DoImportWhere()) return false;
        output_.clear();
        for (int n = 1; n <= numItems_; ++n) {
            const ImportItem& it = items_[static_cast<std::size_t>(n)];
            if (!it.Active) continue;
            // An item with nothing to show keeps this value and is dropped from the record further
            // down, so a record may hold fewer items than are active.
            double v = kMissing;
            switch (it.Process) {
                case ProcessLast: v = it.value; break;
                case ProcessAverage:
                    // Adds the offset back: with offset 20, total 9 and count 3 the average is 9 /
                    // 3 + 20 = 23, and the total below is 9 + 3 * 20 = 69.
                    if (it.count > 0) v = it.total / it.count + it.totalOffset;
                    break;
                case ProcessTotal:
                    if (it.count > 0) v = it.total + it.count * it.totalOffset;
                    break;
                // 0 is a valid count, so an item without values is saved as 0 here, where an
                // average or a total would be left out.
                case ProcessCount: v = it.count; break;
                // A maximum that no value reached is still -99999. That lies below kMissing, so it
                // is neither scaled nor saved.
                case ProcessMaximum: v = it.maximum < -99999 ? kMissing : it.maximum; break;
                // An untouched minimum is 99999, which would pass as a real reading, so it has to
                // be turned into the missing value here.
                case ProcessMinimum: v = it.minimum >= 99999 ? kMissing : it.minimum; break;
                default: v = it.value; break;
            }
            // Missing values are not scaled, since a small factor could lift the marker into the
            // range of real readings.
            if (it.applyScale && v > kMissing) v *= it.scale;
            // Compared after scaling, so MinValue is in the units that are saved. The value must
            // lie above it: 10 scaled by 0.5 gives 5 and is dropped when MinValue is 5.
            if (it.minimumFlag && v > kMissing && !(v > it.MinValue)) v = kMissing;
            if (v <= kMissing) continue;
            // A day has 1440 minutes, so one minute is taken off: 2 March 00:00 is saved as 1
            // March 23:59. Without aggregation a midnight date stays as read.
            if (aggregating_ && n == dateItem_ && it.Process == ProcessLast && Hour(v) == 0 && Minute(v) == 0) {
                // A period ending at midnight belongs to the day it covers.
                v -= 1.0 / 1440.0;
            }
            output_.push_back(ReadingItem{it.Destination, n == dateItem_ ? Variant::Date(v) : Variant(v)});
        }
        // output_ already holds the finished figures, so the totals can be emptied now, and the
        // next period starts afresh whether or not the site accepts the record.
        ClearTotalling();
        IImportSite* site = Site();
        const bool ok = site->AppendRecord(output_, def_.SaveSameDay != 0);
        if (ok) {
            ++savedCount_;
            // A reading the site already held gets no second gain.
            if (def_.AutomaticPostGain && site->LastRecordWasNew()) {
                const double threshold = CalculateValue(threshold_);
                // gainsPosted_ rises only when the site reports the gain as posted, so it can stay
                // below the number of records saved.
                if (site->PostGain(threshold)) ++gainsPosted_;
            }
        }
        Trace("/SaveRecord()::ai_Which=" + std::to_string(which) + " :DataPresent=" + std::to_string(dataPresent_), 2);
        return ok;
    } catch (...) {
        ErrorReport("SaveRecord()");
        return false;
    }
}

// Sets the items back for a new period. value is left alone, because a last value is not a total.
// The starting maximum and minimum lie on the far side of ordinary readings, so that the first one
// replaces them, and SaveRecord() recognises them when no value came.
void CImport::ClearTotalling() {
    for (ImportItem& it : items_) {
        it.total = 0;
        it.totalOffset = 0;
        it.count = 0;
        it.maximum = -99999;
        it.minimum = 99999;
    }
    dataPresent_ = 0;
    Trace("ClearTotalling()", 4);
}

bool CImport::DoImportWhere() {
    // Without a condition every record is accepted, and LoadRecord() does not fill the variables
    // either.
    if (!hasWhere_) return true;
    const bool ok = VQ().DoWhere(Variant(def_.Where));
    Trace("/DoImportWhere():EXIT:Where=" + def_.Where + ",so ok=" + TrueFalse(ok), 4);
    return ok;
}

void CImport::ShowStatus(std::string_view text, std::int32_t value) {
    if (progress_) progress_->Status(text, value);
}

void CImport::ShowProgressDate() {
    // Limits the display to one update for each day of data: after a line at 45352.25 the next
    // update waits for 45353.25 or later. The start value of 0 lets the first line through.
    if (!progress_ || currentDate_ < lastProgressDate_ + 1) return;
    ShowStatus(Format(Variant::Date(currentDate_), "dd mmm yyyy") + " " + FormatThousands(linesRead_), linesRead_);
    lastProgressDate_ = currentDate_;
}

// Builds the batch summary from the counts gathered since ImportClear(). If any import ran, it
// gives the totals of the runs; if sites were only checked, and at least two of them, it gives the
// file counts. A single check adds no counts. Unread lines and problems are added in each case, so
// the text is empty only when there is nothing to tell.
std::string CImport::Message() const {
    const auto f = [](std::int32_t n) { return FormatThousands(n); };
    std::string text;
    if (sitesImported_ > 0) {
        const auto T = [](std::int32_t id) { return GetLanguageText(id) + " "; };
        text = T(kRunSitesImportedText) + f(sitesImported_) + "\r\n" + T(kRunLinesReadText) + f(linesRead_) + "\r\n" +
               T(kRunRecordsSavedText) + f(savedCount_) + "\r\n" + T(kRunGainsPostedText) + f(gainsPosted_);
    } else if (sitesChecked_ >= 2) {
        const std::string noFile = " " + GetLanguageText(kRunNoFileText) + "= ";
        const std::string notExist = " :" + GetLanguageText(kRunFileNotExistText) + "= ";
        text = GetLanguageText(kRunSitesCheckedText) + " " + f(sitesChecked_) + "\r\n --file.ipt: ok= " + f(iptOk_) +
               noFile + f(iptNotNamed_) + notExist + f(iptMissing_) + "\r\n --file.csv: ok= " + f(csvOk_) + noFile +
               f(csvNotNamed_) + notExist + f(csvMissing_) + "\r\n --" + GetLanguageText(kRunAutomaticText) + " " +
               f(automaticImports_) + "\r\n  ---" + GetLanguageText(kRunAutomaticLackingText) + " " +
               f(automaticLacking_);
    }
    // Only the first place that could not be read is named; the rest appear as a number.
    if (notRead_ > 0) {
        text += (text.empty() ? "" : "\r\n") + GetLanguageText(kRunNotReadText) + " " + f(notRead_) + " (" +
                GetLanguageText(kRunFirstInText) + " " + firstNotRead_ + ")";
    }
    // The files behind the counts, the first few by name.
    constexpr std::size_t kNamed = 5;
    // The line break goes in front of a problem only when text already stands there, so a summary
    // made of problems alone does not begin with an empty line.
    for (std::size_t i = 0; i < problems_.size() && i < kNamed; ++i) {
        text += (text.empty() ? "" : "\r\n") + problems_[i];
    }
    // With 7 problems, five are named and the last line counts the other 2; NoteProblem() has
    // written all of them to the trace.
    if (problems_.size() > kNamed) {
        text += "\r\n(" + f(static_cast<std::int32_t>(problems_.size() - kNamed)) + " " +
                GetLanguageText(kRunMoreInTraceText) + ")";
    }
    return text;
}

}  // namespace terva
