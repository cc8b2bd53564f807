// Loading a season file, evaluating its rows for the current site, the
// segments between rows, and writing the file back.
#include "readings/seasonfiles/season_file.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>

#include "base/dates/date_helpers.h"
#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/paths/path_resolver.h"
#include "base/text/bool_text.h"
#include "base/text/case_text.h"
#include "base/text/split_text.h"
#include "base/text/text_helpers.h"
#include "base/text/trim_text.h"
#include "base/vb/date_words.h"
#include "base/vb/variant.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_date_read.h"
#include "base/vb/vb_number.h"
#include "formulas/evaluate.h"
#include "readings/seasonfiles/season_file_internal.h"
#include "readings/seasonfiles/season_file_io.h"
#include "runtime/files/file_ops.h"
#include "seasons/seasons.h"

namespace terva {

using namespace seasonfile_detail;

namespace {

// A row's date in the user's language, else in English, French or German,
// as another language sharing the file wrote it.
std::optional<double> RowDate(const std::string& text) {
    if (IsDate(std::string_view(text))) return DateTimeValue(Variant(text));
    return ReadDateTimeInAnyLanguage(text);
}

// Indexed by the SeasonFileStyle codes 0 to 6, so the order must follow that enum. StyleName reads
// a word from here, SetRDIStyle writes it into the file, and RDIStyleCode looks it up again at the
// next load; renaming an entry makes files with the old word read as Numeric.
constexpr const char* kStyleNames[] = {"Numeric", "Formula", "Full", "Refill", "PWP", "Relative", "RelativePWP"};

// The rows' formulas run on the parser's next level; whatever they leave in
// its scope or current date is put back for the formula being compiled.
class CallerState {
public:
    CallerState() : scope_(VQ().Scope()), date_(VQ().CurrentDate()) {}
    // Runs however EvaluatePoints is left. Scope and date are set back only where a formula really
    // changed them.
    ~CallerState() {
        CEvaluate& vq = VQ();
        if (vq.Scope() != scope_) vq.SetScope(scope_);
        if (vq.CurrentDate() != date_) vq.SetCurrentDate(date_);
    }
    CallerState(const CallerState&) = delete;
    CallerState& operator=(const CallerState&) = delete;

private:
    int scope_;
    double date_;
};

// The season files whose bad formulas were shown in this run.
struct SeasonFileReports {
    // Upper-case paths. The set is fetched through Program(), not kept in a CDWU, so several
    // objects holding the same file share one message box.
    std::set<std::string> files;
};

// Clears the flag at the end instead of restoring its earlier value, so two guards must not be
// nested on one flag. EvaluatePoints ensures this by returning when evaluating_ is already set.
class FlagGuard {
public:
    explicit FlagGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagGuard() { flag_ = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& flag_;
};

}  // namespace

// Rows are numbered from 1. Slot 0 is no row of the file; CalculateEquations keeps there the
// segment that leads into row 1.
CDWU::CDWU() { f_Points.resize(kGrowRows + 1); }

const char* CDWU::StyleName(int code) {
    if (code < 0 || code > StyleRelativePWP) Raise(vberr::Subscript);
    return kStyleNames[code];
}

// Case is ignored, but blanks are not, so the caller trims first. "refill" gives 3; an unknown or
// empty word gives Numeric.
int CDWU::RDIStyleCode(std::string_view word) {
    for (int code = 0; code <= StyleRelativePWP; ++code) {
        if (EqualNoCase(word, kStyleNames[code])) return code;
    }
    return StyleNumeric;
}

bool CDWU::Tracing(int lineType) const { return Program().TraceSink().Admits(TraceGeneral, lineType); }

void CDWU::Trace(std::string_view text, int lineType) { ProcedureTraceL(TraceGeneral, "CDWU", lineType, text); }

bool CDWU::Report(const std::string& procedure) {
    // One box per failure of a file; the repeats go to the trace. Lookups
    // and rows fail once per date or row, so they count as one failure.
    std::string kind = procedure;
    for (const char* each : {"LookupValue", "EvaluateDay", "EvaluateValue"}) {
        // A prefix test that cuts off the row or value text: "EvaluateDay |15 Mar|" becomes
        // "EvaluateDay", while "SaveFile: " with a path stays whole and counts per path.
        if (procedure.rfind(each, 0) == 0) kind = each;
    }
    // The bars on both sides keep one kind from being found inside a longer one, as "EvaluateDay"
    // would be inside some "EvaluateDayOther". A successful LoadFile empties the list, so the
    // boxes can appear again after it.
    const bool show = lastReported_.find("|" + kind + "|") == std::string::npos;
    if (show) lastReported_ += "|" + kind + "|";
    return ErrorReport("CDWU:" + procedure, show, true);
}

// --- Properties --------------------------------------------------------------

int CDWU::RDIStyle() const {
    // fi_OutColumn starts at 0 and its setter checks nothing, so a column outside 1 to 20 is
    // answered with Numeric here instead of reading past the array.
    return fi_OutColumn >= 1 && fi_OutColumn <= kSeasonFileColumns ? fi_RDIStyle[static_cast<std::size_t>(fi_OutColumn)]
                                                                   : static_cast<std::int16_t>(StyleNumeric);
}

void CDWU::SetRDIStyle(int code) {
    try {
        if (fi_OutColumn < 1 || fi_OutColumn > kSeasonFileColumns) Raise(vberr::Subscript);
        const std::size_t column = static_cast<std::size_t>(fi_OutColumn);
        fi_RDIStyle[column] = static_cast<std::int16_t>(code);
        const std::string word = StyleName(code);
        // The reader takes style words from the start line only, wherever it
        // stands in the header.
        if (startHeader_ == 0) {
            Trace("LetRDIStyle():no start line in " + fs_File + ", so the style is not written to the file", TraceLog);
            return;
        }
        // Item 0 of the start line is the start day, so item k belongs to column k. For column 3
        // and the line "0", the words of columns 1 to 3 are appended first, and then item 3 takes
        // the new word.
        std::string& line = fs_HeaderLines[static_cast<std::size_t>(startHeader_)];
        std::vector<std::string> items = Split(line, ',');
        // Columns before this one without a word keep the styles they have.
        while (items.size() <= column) items.emplace_back(StyleName(fi_RDIStyle[items.size()]));
        items[column] = word;
        line = JoinItems(items);
        // Without this mark SaveFile writes the start line as it was read and the new style is
        // lost.
        headerChanged_[static_cast<std::size_t>(startHeader_)] = true;
    } catch (...) {
        Report("LetRDIStyle:" + std::to_string(code));
    }
}

void CDWU::Clear() {
    // With no name SaveFile refuses to write, and the next Initialise with a real file name loads
    // it afresh.
    fs_File.clear();
    fi_NumPoints = 1;
    RedimArrays();
}

// Only ever grows, in steps of kGrowRows. Growing moves the points, so a reference to a row taken
// before this call must not be used after it.
void CDWU::RedimArrays() {
    // Row fi_NumPoints + 1 stays in reach: the segments of an empty file
    // read row 1.
    const std::size_t need = static_cast<std::size_t>(fi_NumPoints) + 2;
    while (f_Points.size() < need) f_Points.resize(f_Points.size() + kGrowRows);
}

// --- Loading --------------------------------------------------------------------

bool CDWU::Initialise(std::string_view file, int legacyStyle) {
    bool result = false;
    // Cleared before the load, so that CalculateRequired finds it true only if LoadFile has just
    // read the rows. When the file is already in memory, the site and its amounts decide.
    fb_Recalculate = false;
    if (Tracing(TraceStart)) {
        Trace("Initialise():file=" + std::string(file) + ":legacystyle=" + std::to_string(legacyStyle), TraceStart);
    }
    try {
        if (evaluating_) {
            // A formula of this file names the file itself: it sees the rows
            // as they stand, and the evaluation under way is not restarted.
            result = fb_loaded && EqualNoCase(file, fs_File);
        } else if (LoadFileIfRequired(file, legacyStyle)) {
            if (CalculateRequired()) {
                EvaluatePoints();
                fi_CurrentRecord = 0;
            }
            result = true;
        }
        // The column may have been chosen for a wider file. Anything outside 1 to fi_NumColumns
        // becomes 1, also when the file has no value columns.
        if (fi_OutColumn < 1 || fi_OutColumn > fi_NumColumns) fi_OutColumn = 1;
    } catch (...) {
        Report("Initialise: " + std::string(file));
    }
    if (Tracing(TraceExit)) Trace(std::string("/Initialise():result=") + TrueFalse(result), TraceExit);
    return result;
}

bool CDWU::LoadFileIfRequired(std::string_view file, int legacyStyle) {
    try {
        if (!FileExistsAPI(file)) {
            Trace("LoadFileIfRequired():file='" + std::string(file) +
                      "' does not exist:lb_LoadFile=False:fb_loaded=" + TrueFalse(fb_loaded),
                  TraceError);
            return false;
        }
        // fs_File is in upper case, hence the comparison without case. Only the name and the flag
        // are looked at: a file changed on disk under the same name is read again only after
        // SetLoaded(false).
        if (!EqualNoCase(file, fs_File) || !fb_loaded) return LoadFile(file, legacyStyle);
        return true;
    } catch (...) {
        Report("LoadFileIfRequired");
        return false;
    }
}

bool CDWU::LoadFile(std::string_view file, int legacyStyle) {
    fb_DateFormulas = false;
    fb_ValueFormulas = false;
    fi_NumHeaders = 0;
    fi_NumPoints = 0;
    fi_NumColumns = 0;
    fd_StartDay = 0;
    f_Points.assign(kGrowRows + 1, SeasonFilePoint{});
    fileLines_.clear();
    droppedLines_.clear();
    fs_HeaderLines.fill({});
    fs_HeaderComments.fill({});
    headerFileLine_.fill(0);
    headerHasComment_.fill(false);
    headerChanged_.fill(false);
    startHeader_ = 0;
    // Set before anything can fail and cleared only after the last line is read. A load that stops
    // halfway thus leaves SaveFile refusing, and the partial rows cannot replace the full file.
    loadFailed_ = true;
    const std::string name(file);
    try {
        seasonfile_io::TextFile text;
        std::string why;
        if (seasonfile_io::ReadTextFile(NativePath(name), text, why) != seasonfile_io::ReadStatus::Ok) {
            Raise(vberr::PathFileAccess, "Cannot read " + name + ": " + why);
        }
        const auto lines = seasonfile_io::SplitLines(text.text);
        fileLines_.assign(lines.begin(), lines.end());
        // Runs parallel to fileLines_, one flag per line; SaveFile leaves out the lines flagged
        // here.
        droppedLines_.assign(fileLines_.size(), false);
        bool headerOpen = true;
        int shortRows = 0;
        int firstShortLine = 0;
        for (std::size_t i = 0; i < fileLines_.size(); ++i) {
            const int lineNumber = static_cast<int>(i) + 1;
            TaggedLine tagged;
            // Lines skipped here count neither as header nor as row, but they stay in fileLines_
            // and so survive a save. The same holds for data lines without a comma further down.
            if (!SplitTagged(fileLines_[i], lineNumber, tagged)) continue;
            const std::vector<std::string> items = Split(tagged.content, ',');
            if (headerOpen) {
                ++fi_NumHeaders;
                const auto h = static_cast<std::size_t>(fi_NumHeaders);
                fs_HeaderLines[h] = tagged.content;
                fs_HeaderComments[h] = tagged.comment;
                headerFileLine_[h] = lineNumber;
                headerHasComment_[h] = tagged.hasComment;
                const std::string& first = items.front();
                const bool number = IsNumberItem(first);
                // A start another language wrote is the start still: read as
                // a title, it took the rows after it for titles too.
                const std::optional<double> startDate = number ? std::nullopt : RowDate(first);
                if (number || startDate) {
                    // The start day is the distance from 1 January, which itself is day 0: "45"
                    // gives 45, and 15 March gives 73, or 74 in a leap year. A date not above
                    // kDateThreshold leaves it at 0.
                    if (number) {
                        fd_StartDay = Val(first);
                    } else if (*startDate > kDateThreshold) {
                        fd_StartDay = *startDate - JanuaryFirst(*startDate);
                    }
                    fd_StartDate = JanuaryFirst(Now());
                    headerOpen = false;
                    startHeader_ = fi_NumHeaders;
                    // Item 0 is the start day, so the rest are the style words. The check protects
                    // fi_RDIStyle, which ends at index kSeasonFileColumns.
                    if (items.size() - 1 > static_cast<std::size_t>(kSeasonFileColumns)) {
                        Raise(vberr::Subscript, "Line " + std::to_string(lineNumber) + " names more than " +
                                                    std::to_string(kSeasonFileColumns) + " column styles");
                    }
                    for (std::size_t k = 1; k < items.size(); ++k) {
                        fi_RDIStyle[k] = static_cast<std::int16_t>(RDIStyleCode(Trim(items[k], blanks::kSpaceTab)));
                    }
                }
                // Comes after the style words are stored, so a positive legacy style wins over the
                // file's own word for column 1.
                if (legacyStyle > 0) fi_RDIStyle[1] = static_cast<std::int16_t>(legacyStyle);
                // Rows begin after kMaxHeaders header lines even if no start line was found. Then
                // startHeader_ stays 0, the start day is 0, and SetRDIStyle has no line to write
                // into.
                if (fi_NumHeaders == kMaxHeaders) headerOpen = false;
                continue;
            }
            if (items.size() < 2) continue;
            // The first data row fixes the number of columns for the whole file: "1 Jan,5,6" makes
            // it 2. Values beyond that in later rows are ignored.
            if (fi_NumColumns == 0) {
                if (items.size() - 1 > static_cast<std::size_t>(kSeasonFileColumns)) {
                    Raise(vberr::Subscript, "Line " + std::to_string(lineNumber) + " holds more than " +
                                                std::to_string(kSeasonFileColumns) + " values");
                }
                fi_NumColumns = static_cast<std::int16_t>(items.size() - 1);
            }
            if (fi_NumPoints >= kSeasonFileRows) {
                Raise(vberr::Overflow, "More than " + std::to_string(kSeasonFileRows) + " rows");
            }
            ++fi_NumPoints;
            // Must come before the reference below is taken, since growing the vector would leave
            // it dangling.
            RedimArrays();
            SeasonFilePoint& p = f_Points[static_cast<std::size_t>(fi_NumPoints)];
            p.DateText = items.front();
            p.Comment = tagged.comment;
            p.Line = tagged.content;
            p.FileLine = lineNumber;
            p.HasComment = tagged.hasComment;
            // A shorter row gets none of its values. With three columns, "1 Apr,5,6" keeps three
            // empty texts, and EvaluateValue turns each into -99.
            if (items.size() - 1 >= static_cast<std::size_t>(fi_NumColumns)) {
                for (std::size_t c = 1; c <= static_cast<std::size_t>(fi_NumColumns); ++c) {
                    p.ValueText[c] = items[c];
                    p.IsFormula[c] = LooksLikeFormula(Variant(items[c]));
                }
            } else if (shortRows++ == 0) {
                firstShortLine = lineNumber;
            }
        }
        if (shortRows > 0) {
            Trace("LoadFile():" + name + ": " + std::to_string(shortRows) + " row(s) with fewer than " +
                      std::to_string(fi_NumColumns) + " values, read as -99; first at line " +
                      std::to_string(firstShortLine),
                  TraceLog);
        }
        fs_File = UpperAscii(name);
        path_ = name;
        fileUtf8_ = text.utf8;
        fb_loaded = true;
        // Makes the next CalculateRequired answer true, as the new rows have texts but no dates,
        // values or segments yet.
        fb_Recalculate = true;
        loadFailed_ = false;
        lastReported_.clear();
        return true;
    } catch (...) {
        Report("LoadFile: " + name);
        return false;
    }
}

bool CDWU::CalculateRequired() {
    try {
        // The first check evaluates; without a current site (ID 0) later
        // checks compare like any other, instead of evaluating every time.
        bool answer = fb_Recalculate || !siteChecked_;
        siteChecked_ = true;
        CSites& sites = Seasons().Sites();
        const long site = sites.CurrentRID();
        const long season = sites.Season();
        // Plain numbers and dates without a year do not depend on the site, so a change of site or
        // season matters only if an earlier evaluation met formulas or dates with a year.
        if ((site != fl_LastSiteID || season != fl_LastSeasonID) && (fb_DateFormulas || fb_ValueFormulas))
            answer = true;
        const double full = sites.GetFieldD("FULL");
        const double refill = sites.GetFieldD("REFILL");
        const double pwp = sites.GetFieldD("PWP");
        if (RDIStyle() != StyleNumeric && (full != fd_Full || refill != fd_Refill || pwp != fd_PWP)) answer = true;
        // Noted even when the answer is false, because RDIAdjustValue works with these amounts.
        // Skipping this call after a change of site would adjust values with the former site's
        // amounts.
        fd_Full = full;
        fd_Refill = refill;
        fd_PWP = pwp;
        fl_LastSiteID = site;
        fl_LastSeasonID = season;
        return answer;
    } catch (...) {
        Report("CalculateRequired");
        return false;
    }
}

// --- Evaluation -------------------------------------------------------------------

void CDWU::EvaluatePoints() {
    // A row's formula can lead back here. The inner call returns at once, leaving the outer one's
    // row counter and totals alone.
    if (evaluating_) return;
    FlagGuard busy(evaluating_);
    CallerState caller;
    try {
        if (Tracing(TraceStart)) {
            Trace("EvaluatePoints():count=" + std::to_string(fi_NumPoints) + ":columns=" +
                      std::to_string(fi_NumColumns) + ":outcolumn=" + std::to_string(fi_OutColumn) + ":file=" + fs_File,
                  TraceStart);
        }
        // Negative means no base date is fixed yet. The first row with a day number, a date with a
        // year or a date formula sets it in EvaluateDay, and later day numbers count from it.
        fd_StartDate = kSeasonFileNoValue;
        unreadable_ = 0;
        unreadableLine_ = 0;
        unreadableText_.clear();
        // A file of many bad formulas is one report, not a box per value.
        QuietFormulaErrors quiet(VQ());
        FailedFormulas failed;
        // Must run in file order: EvaluateDay compares a row with the one before it to find where
        // the year turns.
        for (int row = 1; row <= fi_NumPoints; ++row) {
            evaluatingRow_ = row;
            SeasonFilePoint& p = f_Points[static_cast<std::size_t>(row)];
            // The parser only counts its failures, so the count is taken before each formula and
            // Note compares it afterwards.
            long before = VQ().FailureCount();
            EvaluateDay(row);
            failed.Note(before, p.FileLine, p.DateText);
            for (std::size_t c = 1; c <= static_cast<std::size_t>(fi_NumColumns); ++c) {
                before = VQ().FailureCount();
                p.Value[c] = EvaluateValue(p.ValueText[c]);
                failed.Note(before, p.FileLine, p.ValueText[c]);
            }
        }
        evaluatingRow_ = 0;
        if (failed.count > 0) ReportFailedFormulas(failed);
        if (unreadable_ > 0) {
            Trace("EvaluatePoints():" + fs_File + ": " + std::to_string(unreadable_) +
                      " value(s) neither number nor formula, read as -99; first at line " +
                      std::to_string(unreadableLine_) + ": |" + unreadableText_ + "|",
                  TraceLog);
        }
        // The sort has to come first, since CalculateEquations joins neighbouring rows by their
        // number.
        SortDWUData();
        CalculateEquations();
        if (Tracing(TraceExit)) Trace("/EvaluatePoints()", TraceExit);
    } catch (...) {
        Report("EvaluatePoints");
    }
}

bool CDWU::EvaluateDay(int row) {
    SeasonFilePoint& p = f_Points[static_cast<std::size_t>(row)];
    try {
        bool understood = true;
        double date = 0;
        double doy = 0;
        std::int16_t kind = DayNumber;
        const std::string& text = p.DateText;
        if (IsNumberItem(text)) {
            if (fd_StartDate < 0) fd_StartDate = fd_StartDay + JanuaryFirst(Now());
            const double number = Val(text);
            // Example for a first row "5" with start day 10: the day of the year is 15 and the
            // date 16 January of the current year.
            doy = number + fd_StartDay;
            date = number + fd_StartDate;
        } else if (const std::optional<double> read = RowDate(text)) {
            const double x = *read;
            date = x;
            if (x > kDateThreshold) {
                doy = x - JanuaryFirst(x);
                // The length of the text decides whether it carries a year. It is counted in
                // characters, not bytes, so accented month names do not count double.
                if (CharacterCount(text) > kDateWithoutYearLength) {
                    kind = DateWithYear;
                    // Set for a plain date with a year as well, not just for formulas, so such a
                    // file is evaluated again when the site or season changes.
                    fb_DateFormulas = true;
                } else {
                    kind = DateWithoutYear;
                }
            } else {
                understood = false;
            }
        } else {
            const double x = VQ().Evaluate(text, false);
            // A result that is not finite would spoil the comparisons between rows, so it counts
            // as 0. A result that is no date gets -1 as its day of the year.
            date = std::isfinite(x) ? x : 0;
            if (date > kDateThreshold) {
                kind = DateFormula;
            } else {
                doy = -1;
            }
            fb_DateFormulas = true;
        }
        // Dates without a year must rise down the file. After "1 Nov" 2024, "15 Feb" moves to
        // 2025, and a following "1 Mar" moves too, as it is compared with the already moved
        // February. Dates with a year are left alone; the sort places them.
        if ((kind == DayNumber || kind == DateWithoutYear) && row > 1 &&
            date < f_Points[static_cast<std::size_t>(row) - 1].Date) {
            date = AddYears(date, 1);
        }
        if ((kind == DateWithYear || kind == DateFormula) && fd_StartDate < 0) fd_StartDate = JanuaryFirst(date);
        p.Date = date;
        p.DateKind = kind;
        p.DOY = doy;
        if (Tracing(TraceDetail1)) {
            Trace("EvaluateDay():row=" + std::to_string(row) + ":text=|" + text + "|:kind=" + std::to_string(kind) +
                      ":doy=" + NumberText(doy) + ":date=" + NumberText(date),
                  TraceDetail1);
        }
        return understood;
    } catch (...) {
        Report("EvaluateDay |" + p.DateText + "|");
        return false;
    }
}

void CDWU::FailedFormulas::Note(long before, int line, const std::string& text) {
    if (VQ().FailureCount() == before) return;
    // Counts every failure but keeps line, text and reason of the first one only.
    if (count++ > 0) return;
    firstLine = line;
    firstText = text;
    // The parser's own message is preferred; if it left none, the current error's description is
    // used.
    reason = VQ().ErrorText().empty() ? CurrentError().description : VQ().ErrorText();
}

void CDWU::ReportFailedFormulas(const FailedFormulas& failed) {
    std::string text = "The season file " + (path_.empty() ? fs_File : path_) + " has " +
                       (failed.count == 1 ? std::string("a formula") : std::to_string(failed.count) + " formulas") +
                       " that cannot be evaluated (read as 0): the first at line " + std::to_string(failed.firstLine) +
                       ", |" + failed.firstText + "|";
    if (!failed.reason.empty()) text += ": " + failed.reason;
    if (failed.count > 1) text += "; " + std::to_string(failed.count - 1) + " more in the trace";
    // Once per file and run, however many sites evaluate it.
    const bool first = Program().Object<SeasonFileReports>().files.insert(UpperAscii(path_)).second;
    if (first) {
        MyMsgBox(text, vbExclamation);
    } else {
        Trace(text, TraceError);
    }
}

// Tries number, then formula. Other text gives -99 and is counted for the trace in EvaluatePoints;
// empty text gives -99 without being counted, as LoadFile has already traced short rows.
double CDWU::EvaluateValue(const std::string& text) {
    double value = kSeasonFileNoValue;
    if (IsNumberItem(text)) {
        value = Val(text);
    } else if (LooksLikeFormula(Variant(text))) {
        value = VQ().Evaluate(text, false);
        fb_ValueFormulas = true;
    } else if (!text.empty()) {
        if (unreadable_++ == 0 && evaluatingRow_ > 0) {
            unreadableLine_ = f_Points[static_cast<std::size_t>(evaluatingRow_)].FileLine;
            unreadableText_ = text;
        }
    }
    if (Tracing(TraceDetail1)) Trace("EvaluateValue():|" + text + "|=" + NumberText(value), TraceDetail1);
    return value;
}

void CDWU::SortDWUData() {
    try {
        if (Tracing(TraceStart)) {
            Trace("SortDWUData():count=" + std::to_string(fi_NumPoints) + " :file=" + fs_File +
                      " :site=" + std::to_string(fl_LastSiteID),
                  TraceStart);
        }
        // Stable, so rows on one date keep the order they have; a date that is
        // not a number sorts first.
        const auto key = [](const SeasonFilePoint& p) {
            // A NaN compares false with everything, which would break the strict ordering
            // std::stable_sort relies on.
            return std::isnan(p.Date) ? -std::numeric_limits<double>::infinity() : p.Date;
        };
        // Starts after slot 0, which must stay in place.
        const auto first = f_Points.begin() + 1;
        const auto last = first + fi_NumPoints;
        int moved = 0;
        if (!std::is_sorted(first, last, [&](const auto& a, const auto& b) { return key(a) < key(b); })) {
            // Sorts row numbers and then moves each point once. Dates 30, 10, 20 give the order 2,
            // 3, 1, and all three rows count as moved; the trace's "swapcount" is this number of
            // rows, not of swaps.
            std::vector<int> order(static_cast<std::size_t>(fi_NumPoints));
            for (int i = 0; i < fi_NumPoints; ++i) order[static_cast<std::size_t>(i)] = i + 1;
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
                return key(f_Points[static_cast<std::size_t>(a)]) < key(f_Points[static_cast<std::size_t>(b)]);
            });
            std::vector<SeasonFilePoint> sorted;
            sorted.reserve(order.size());
            for (std::size_t i = 0; i < order.size(); ++i) {
                if (order[i] != static_cast<int>(i) + 1) ++moved;
                sorted.push_back(std::move(f_Points[static_cast<std::size_t>(order[i])]));
            }
            std::move(sorted.begin(), sorted.end(), first);
        }
        if (Tracing(TraceExit)) Trace("/SortDWUData():swapcount=" + std::to_string(moved), TraceExit);
    } catch (...) {
        Report("SortDWUData");
    }
}

// Stores in each row the straight line to the next one, value = Intercept + Slope * date. Rows at
// date 100 with value 2 and at 110 with value 7 give slope 0.5 and intercept -48, so date 104
// yields 4. The curve closes over the year: the last row runs to row 1 a year later, and slot 0
// runs from the last row a year earlier to row 1.
void CDWU::CalculateEquations() {
    try {
        const int n = fi_NumPoints;
        auto& pts = f_Points;
        const auto at = [&pts](int i) -> SeasonFilePoint& { return pts[static_cast<std::size_t>(i)]; };
        // With no rows the segment into row 1 runs from the empty slot 0.
        const double lastYearBefore = AddYears(at(n).Date, -1);
        const double firstYearAfter = AddYears(at(1).Date, 1);
        for (int j = 0; j <= n; ++j) {
            SeasonFilePoint& start = at(j);
            // Both the segment before the first row and the one after the last end at row 1. With
            // a single row its own value is the end, so the line is flat.
            const int endRow = j == 0 || j == n ? 1 : j + 1;
            const SeasonFilePoint& end = at(endRow);
            double length = 0;
            if (j == 0) {
                length = at(1).Date - lastYearBefore;
            } else if (j == n) {
                length = firstYearAfter - at(n).Date;
            } else {
                length = end.Date - start.Date;
            }
            const SeasonFilePoint& from = j == 0 ? at(n) : start;
            // Slot 0 has no date or value of its own, so its line is anchored at row 1, where it
            // ends.
            const SeasonFilePoint& through = j == 0 ? at(1) : start;
            for (std::size_t c = 1; c <= static_cast<std::size_t>(fi_NumColumns); ++c) {
                // Two rows on one date have length 0. The slope is then 0 instead of a division by
                // zero, and the line keeps the start row's value. A NaN length takes the same way.
                const double slope = length > 0 ? (end.Value[c] - from.Value[c]) / length : 0.0;
                start.Slope[c] = slope;
                start.Intercept[c] = through.Value[c] - through.Date * slope;
            }
        }
    } catch (...) {
        Report("CalculateEquations");
    }
}

// With Full 300, Refill 200 and PWP 100: Full turns -20 into 280, Relative turns 0.25 into 225,
// and RelativePWP turns 0.5 into 200. Numeric and Formula pass the value through. The amounts are
// those last noted by CalculateRequired.
double CDWU::RDIAdjustValue(double value) {
    double result = value;
    switch (RDIStyle()) {
        case StyleFull: result = value + fd_Full; break;
        case StyleRefill: result = value + fd_Refill; break;
        case StylePWP: result = value + fd_PWP; break;
        case StyleRelative: result = fd_Refill + value * (fd_Full - fd_Refill); break;
        case StyleRelativePWP: result = fd_PWP + value * (fd_Full - fd_PWP); break;
        default: break;
    }
    if (Tracing(TraceDetail2)) {
        Trace("RDIAdjustValue():style=" + std::to_string(RDIStyle()) + ":value=" + NumberText(result), TraceDetail2);
    }
    return result;
}

// --- Writing ------------------------------------------------------------------------

bool CDWU::SaveFile() {
    try {
        if (loadFailed_ || path_.empty() || fs_File.empty()) {
            Raise(vberr::PathFileAccess,
                  (path_.empty() ? fs_File : path_) + " was not read whole, so it is not written");
        }
        // Works on a copy of the lines as loaded and replaces only the changed ones. The members
        // are not updated by a save, so a second save builds the full text again, including the
        // added rows.
        std::vector<std::string> lines = fileLines_;
        std::vector<bool> dropped = droppedLines_;
        const auto put = [&lines](int fileLine, const std::string& content, bool hasComment,
                                  const std::string& comment) {
            if (fileLine < 1 || static_cast<std::size_t>(fileLine) > lines.size()) return false;
            // The comment mark depends on hasComment, not on the text, so a line with a mark and
            // an empty comment keeps its mark.
            lines[static_cast<std::size_t>(fileLine) - 1] = hasComment ? content + " '" + comment : content;
            return true;
        };
        for (std::size_t h = 1; h <= static_cast<std::size_t>(fi_NumHeaders); ++h) {
            if (headerChanged_[h])
                put(headerFileLine_[h], fs_HeaderLines[h], headerHasComment_[h], fs_HeaderComments[h]);
        }
        std::vector<std::string> added;
        for (int i = 1; i <= fi_NumPoints; ++i) {
            const SeasonFilePoint& p = f_Points[static_cast<std::size_t>(i)];
            // A FileLine of 0 means the file has no line for this row yet. It is appended after
            // the existing lines if it has text; a still empty row is left out.
            if (p.FileLine > 0) {
                if (p.Changed) put(p.FileLine, p.Line, p.HasComment, p.Comment);
            } else if (!p.Line.empty()) {
                added.push_back(p.HasComment ? p.Line + " '" + p.Comment : p.Line);
            }
        }
        std::string text;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Dropped lines are skipped only here, while the text is put together. Removing them
            // earlier would shift the positions that FileLine and headerFileLine_ refer to.
            if (i < dropped.size() && dropped[i]) continue;
            text += lines[i];
            text += "\r\n";
        }
        for (const auto& line : added) {
            text += line;
            text += "\r\n";
        }
        std::string why;
        // Written in the encoding found at load. On failure the reason goes into the report and
        // the rows in memory stay as they are, so the save can be tried again.
        if (!seasonfile_io::ReplaceFile(NativePath(path_), seasonfile_io::EncodeText(text, fileUtf8_), why)) {
            Raise(vberr::PathFileAccess, path_ + " cannot be written: " + why);
        }
        return true;
    } catch (...) {
        Report("SaveFile: " + (path_.empty() ? fs_File : path_));
        return false;
    }
}

}  // namespace terva
