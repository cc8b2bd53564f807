// Data lines and dates: splitting a line, reading and converting its fields,
// the eight date styles, the scan of the whole file and the period grid.
#include <cmath>
#include <optional>

#include "base/dates/date_helpers.h"
#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/bool_text.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/text/text_helpers.h"
#include "base/text/trim_text.h"
#include "base/vb/date_words.h"
#include "base/vb/locale_profile.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_date_read.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "intake/import/import_engine.h"
#include "intake/import/import_text.h"
#include "options/system_options.h"
#include "runtime/controls/progress.h"
#include "runtime/files/file_numbers.h"
#include "runtime/files/file_ops.h"
#include "runtime/language/language.h"
#include "runtime/units/value_formats.h"

namespace terva {
namespace {

constexpr int kImportSection = 7;

// A date serial's number: "45352,5" written under a decimal comma is the
// same noon as "45352.5", not midnight; anything else reads as far as it is
// a number.
double SerialNumber(std::string_view text) {
    const std::size_t comma = text.find(',');
    // Exactly one comma qualifies as a decimal comma. Text with two or more goes to Val as it
    // stands, since swapping one of them would change the figure.
    if (comma != std::string_view::npos && text.find(',', comma + 1) == std::string_view::npos) {
        std::string swapped(text);
        swapped[comma] = '.';
        if (IsPointNumberText(swapped)) return Val(swapped);
    }
    return Val(text);
}
// Where a line's problem is, what it is, and the date settings missing.
constexpr std::int32_t kLinesInText = 42161;
constexpr std::int32_t kLinesLineText = 42155;
constexpr std::int32_t kLinesUnreadText = 42162;
constexpr std::int32_t kLinesFormatCodeText = 42163;
constexpr std::int32_t kLinesColumnText = 42164;
constexpr std::int32_t kLinesNoNumberText = 42165;
constexpr std::int32_t kLinesTheDateText = 42166;
constexpr std::int32_t kLinesLeftOutText = 42167;
constexpr std::int32_t kLinesCountText = 42168;
constexpr std::int32_t kLinesStartDateText = 42169;
constexpr std::int32_t kLinesEndDateText = 42170;
constexpr std::int32_t kLinesIncrementText = 42171;
constexpr std::int32_t kLinesArrayIDText = 42172;
constexpr std::int32_t kLinesSelectText = 42173;
constexpr std::int32_t kLinesDateColumnsText = 42174;
// The field count of a line is a 16-bit number.
constexpr int kMaxFields = 32767;

// A line's date as the user's language reads it, else as English, French or
// German do: a file written under another language sharing the folder (a
// readings export, say) keeps its dates. Raises when none reads it.
double LineDatePart(const std::string& text) {
    // The date alone is wanted here, because the caller adds a time read from its own column. A
    // time found by the second reading is therefore cut off with trunc: 45352.5 gives 45352.
    if (const auto date = ReadDatePart(text)) return *date;
    if (const auto date = ReadDateTimeInAnyLanguage(text)) return std::trunc(*date);
    return DateValueText(text);
}

// A date limit of the definition, saved under this language or another one
// sharing the folder; one no language reads is told as DateTimeValue tells
// it, and gives 0.
double LimitDate(const std::string& text) {
    if (const auto date = ReadDateTimeInAnyLanguage(text)) return *date;
    return DateTimeValue(Variant(text));
}

int Rounded(double v) {
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The range test is written
    // as a negation so that NaN fails it too. It has to come before the cast, which is undefined
    // for a value an int cannot hold.
    v = RoundHalfEven(v);
    if (!(v <= 2147483647.0 && v >= -2147483648.0)) Raise(vberr::Overflow);
    return static_cast<int>(v);
}

}  // namespace

// Reports the error now being handled, so it belongs inside a catch block. It also sets cancel_,
// which makes it the route for failures that end the run. Trouble with a single line that may
// simply be left out goes through ShowMessage instead, as in LineDateTime.
bool CImport::ErrorReport(std::string_view where) {
    cancel_ = true;
    std::string place = "CImport:" + std::string(where);
    // A place in the file is named only while readingLine_ is above 0. GetLastDate sets it back to
    // 0 when done, so later errors do not point at a line that has nothing to do with them.
    if (readingLine_ > 0)
        place += " " + GetLanguageText(kLinesInText) + " " + readingFile_ + ", " + GetLanguageText(kLinesLineText) +
                 " " + FormatThousands(readingLine_);
    ErrorInfo error = CurrentError();
    // A line's bytes (a NUL among them) are shown as text the box can hold.
    bool control = error.description.empty();
    for (char& c : error.description) {
        // The cast matters where char is signed: without it, accented letters and other bytes from
        // 0x80 up would be negative and turn into question marks as well.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\r' && c != '\n') {
            c = '?';
            control = true;
        }
    }
    if (!control) return terva::ErrorReport(place, true, true);
    if (error.description.empty()) error.description = GetLanguageText(kLinesUnreadText);
    // terva::ErrorReport is handed only the place, not the text. Raising the error again with the
    // same number and the cleaned description makes that text the current error while the report
    // is made.
    try {
        Raise(error.number, error.description);
    } catch (...) {
        return terva::ErrorReport(place, true, true);
    }
}

void CImport::Trace(std::string_view text, int level) const { ProcedureTraceL(kImportSection, "CImport", level, text); }

void CImport::ShowMessage(std::string_view text) {
    // With no progress window the text goes to the trace, so such a run is not held up by a box.
    if (progress_) {
        MyMsgBox(text);
    } else {
        TraceLine(text);
    }
}

// Cuts a line into fields_, whose strings are reused from line to line. Only the first fieldCount_
// entries belong to the current line; those after it may still hold text from a longer one. On
// failure fieldCount_ becomes 0, so each column then reads as empty.
bool CImport::SplitLine(std::string_view line) {
    try {
        if (def_.ParseCharacter != delimiterSource_) {
            // The window stores codes such as "{tab}": the file holds the character.
            delimiterSource_ = def_.ParseCharacter;
            delimiter_ = frm_SystemOptions::ExpandControl(delimiterSource_);
        }
        // A line without any double quote skips the quote handling below altogether, including the
        // call to QuotedFieldEnd.
        const bool quoted = line.find('"') != std::string_view::npos;
        std::string_view delimiter = delimiter_;
        int count = 0;
        std::size_t start = 0;
        for (;;) {
            if (count >= kMaxFields) {
                Raise(vberr::Overflow, "A line of " + inputFile_ + " has more than 32,767 fields");
            }
            if (static_cast<std::size_t>(count) >= fields_.size()) fields_.resize(fields_.size() + 16);
            std::string& field = fields_[static_cast<std::size_t>(count)];
            // A field in double quotes is one field, delimiters and all ("7,5"),
            // with a doubled quote inside it standing for one.
            const std::size_t from =
                quoted ? import_text::QuotedFieldEnd(line, start, delimiter.find(' ') == std::string_view::npos)
                       : start;
            field.clear();
            if (from != start) {
                // For "7,5" in quotes the trimmed span has 5 characters, and the 3 between the
                // quotes are kept. If the closing quote is missing, only the opening one is
                // dropped and the rest counts as text.
                const std::string_view inside = TrimView(line.substr(start, from - start));
                const bool closed = inside.size() >= 2 && inside.back() == '"';
                const std::string_view text = inside.substr(1, inside.size() - (closed ? 2 : 1));
                for (std::size_t i = 0; i < text.size(); ++i) {
                    field.push_back(text[i]);
                    // The first quote of a pair has just been copied, and the second is stepped
                    // over.
                    if (text[i] == '"' && i + 1 < text.size() && text[i + 1] == '"') ++i;
                }
            }
            // The search begins after the quoted part, so a delimiter inside the quotes does not
            // end the field. An empty delimiter makes the whole line one field.
            const std::size_t end = delimiter.empty() ? std::string_view::npos : line.find(delimiter, from);
            const std::string_view rest = line.substr(from, end == std::string_view::npos ? end : end - from);
            if (from != start) {
                // Text between the closing quote and the next delimiter is not lost: it is joined
                // to the field, trimmed.
                field.append(TrimView(rest));
            } else {
                field.assign(rest);
                if (quoted) TrimQuotes(field);
            }
            ++count;
            // The loop ends after a field with no delimiter behind it. So "a,b," gives three
            // fields, the last one empty, and an empty line gives one empty field.
            if (end == std::string_view::npos) break;
            start = end + delimiter.size();
        }
        fieldCount_ = count;
        fieldShift_ = quoted ? 0 : 1;
        return true;
    } catch (...) {
        fieldCount_ = 0;
        ErrorReport("SplitLine()");
        return false;
    }
}

std::string CImport::FieldText(int column) const { return std::string(FieldView(column)); }

// Columns count from 1. Column 0 (none chosen) and columns past the end of a short line give empty
// text, not an error. The view points into fields_ and holds only until the next SplitLine;
// FieldText gives a copy to keep.
std::string_view CImport::FieldView(int column) const {
    if (column <= 0 || column > fieldCount_) return {};
    return TrimView(std::string_view(fields_[static_cast<std::size_t>(column - 1)]));
}

Variant CImport::ConvertField(int column) {
    const std::string text = FieldText(column);
    // The format of the item that reads this column; a column no item reads
    // is a number.
    int code = ImportNumeric;
    // Where several active items read the same column, the first one decides the format.
    for (int n = 1; n <= numItems_; ++n) {
        const ImportItem& item = items_[static_cast<std::size_t>(n)];
        if (item.Active && import_text::ColumnOrZero(item.Source) == column) {
            code = item.ImportFormat;
            break;
        }
    }
    int a = 0, b = 0, c = 0;
    switch (code) {
        case ImportNumeric: return Variant(ValueOrZero(Variant(text)));
        case ImportText: return Variant(text);
        case ImportDate: return Variant(DateValueText(text));
        case ImportTime: return Variant(TimeValueText(text));
        case ImportDateTime: return Variant(DateTimeValue(Variant(text)));
        case ImportYYYYMMDD: return Variant(YYYYMMDD2YMD(Variant(text), a, b, c));
        case ImportHHMM: return Variant(HHMMS2HMS(Variant(text), a, b, c));
        // An unknown code gives an empty Variant, which ConvertToNumber turns into 0.
        default: ShowMessage(GetLanguageText(kLinesFormatCodeText) + " " + std::to_string(code)); return Variant();
    }
}

// The text passes through the format of the item that reads the column, so a date part that is
// also imported as an item is converted by that item's format before it becomes a number.
double CImport::ConvertToNumber(int column) {
    const Variant v = ConvertField(column);
    return v.IsEmpty() ? 0.0 : CDbl(v);
}

// Gives an item's value from its column. In a numeric column an empty cell counts as 0 and is
// tallied, while text that is no number raises an error, so that it cannot slip in as a 0. Other
// formats take whatever NumberOrZero makes of the text.
double CImport::ColumnValue(const ImportItem& item) {
    const std::string_view text = FieldView(item.sourceColumn);
    if (item.ImportFormat != ImportNumeric) return NumberOrZero(Variant(text));
    if (text.empty()) {
        // Taken as 0, as the format says; the summary says how often and where.
        if (notRead_++ == 0)
            firstNotRead_ =
                ReadingAt() + ", " + GetLanguageText(kLinesColumnText) + " " + std::to_string(item.sourceColumn);
        return 0;
    }
    if (const std::optional<double> number = import_text::CellNumber(text)) return *number;
    std::string shown(text.substr(0, 40));
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    }
    Raise(vberr::TypeMismatch, ReadingAt() + ", " + GetLanguageText(kLinesColumnText) + " " +
                                   std::to_string(item.sourceColumn) + ": \"" + shown + "\" " +
                                   GetLanguageText(kLinesNoNumberText));
}

std::string CImport::ReadingAt() const {
    return readingFile_ + (readingLine_ > 0
                               ? ", " + GetLanguageText(kLinesLineText) + " " + FormatThousands(readingLine_)
                               : std::string());
}

// Gives 0 for an empty or unreadable date, which AnalyseDate then treats as no date. Since nothing
// is raised and cancel_ stays as it was, one bad line does not stop the run.
double CImport::LineDateTime(const std::string& text) {
    if (text.empty()) return 0;
    try {
        // Time and date are read separately from the same text and added: a time of 0.5 and a date
        // of 45352 give 45352.5. If either reading raises, the other languages get their turn in
        // the catch block.
        return TimeValueText(text) + DateValueText(text);
    } catch (...) {
        if (const auto date = ReadDateTimeInAnyLanguage(text)) return *date;
        // Told with the file and line, in a text a box can show (the line
        // may hold any bytes); the line is left out.
        std::string shown = text.substr(0, 80);
        for (char& c : shown) {
            if (static_cast<unsigned char>(c) < 0x20) c = '?';
        }
        ShowMessage(ReadingAt() + ": " + GetLanguageText(kLinesTheDateText) + " \"" + shown + "\" " +
                    GetLanguageText(kLinesLeftOutText));
        return 0;
    }
}

// Turns the fields of the last SplitLine into currentDate_ by the date style. True means a date
// above 0, so serial 0 and the negative serials before it count as no date even though the range
// check lets them through. Errors that reach the catch block also set cancel_.
bool CImport::AnalyseDate() {
    try {
        const auto& col = def_.DateColumn;
        int h = 0, m = 0, s = 0, y = 0, mo = 0, d = 0;
        switch (def_.DateStyle) {
            case StyleDateTime: currentDate_ = LineDateTime(FieldText(col[1])); break;
            case StyleDateAndTime:
                currentDate_ = LineDatePart(FieldText(col[1])) + TimeValueText(FieldText(col[2]));
                break;
            case StyleYMDHM:
                currentDate_ = DateSerial(Rounded(ConvertToNumber(col[1])), Rounded(ConvertToNumber(col[2])),
                                          Rounded(ConvertToNumber(col[3]))) +
                               TimeSerial(Rounded(ConvertToNumber(col[4])), Rounded(ConvertToNumber(col[5])), 0);
                break;
            case StyleCampbell: {
                const int year = Rounded(ConvertToNumber(col[1]));
                const int day = Rounded(ConvertToNumber(col[2]));
                // The second column is the day of the year, and day 1 is 1 January, hence the -1.
                // Year 2024 with day 61 gives 45292 + 61 - 1 = 45352, which is 1 March 2024.
                currentDate_ = DateSerial(year, 1, 1) + day - 1 + HHMMS2HMS(Variant(FieldText(col[3])), h, m, s);
                break;
            }
            case StyleCIMIS:
                currentDate_ =
                    YYYYMMDD2YMD(Variant(FieldText(col[1])), y, mo, d) + HHMMS2HMS(Variant(FieldText(col[2])), h, m, s);
                break;
            case StyleGemini: {
                std::string text = FieldText(col[1]);
                // The weekday has to go before the text is read as a date and time.
                StripDayOfWeek(text);
                currentDate_ = LineDateTime(text);
                break;
            }
            case StyleDecagon:
                // The first column counts days from 1 January 2000 and the second counts minutes
                // of the day. The pair 1 and 720 is noon on 2 January 2000.
                currentDate_ = DateSerial(2000, 1, 1) + Rounded(ConvertToNumber(col[1])) +
                               static_cast<double>(static_cast<float>(ConvertToNumber(col[2]))) / 1440.0;
                break;
            case StyleNumeric: currentDate_ = SerialNumber(FieldText(col[1])); break;
            default: break;
        }
        // Dates run from year 100 to 9999.
        if (currentDate_ > 2958465.99999 || currentDate_ < -657434) {
            // Cleared before raising, so that the impossible date does not stay behind in
            // currentDate_.
            currentDate_ = 0;
            Raise(vberr::Overflow, "Overflow: a date outside the years 100 to 9999");
        }
        return currentDate_ > 0;
    } catch (...) {
        ErrorReport("AnalyseDate()");
        return false;
    }
}

// Reads the next line of the open data file and splits it. False means no file, no further line or
// a failure; the failures have set cancel_ as well. A blank line still counts as a record, with
// one empty field.
bool CImport::LoadNextRecord() {
    try {
        std::string line;
        if (dataFile_ == 0 || !LineInput(dataFile_, line, kMaxDataLine)) return false;
        ++readingLine_;
        ++linesRead_;
        return SplitLine(line);
    } catch (...) {
        ErrorReport("LoadNextRecord()");
        return false;
    }
}

// Relies on arrayIdFilter_, which InitialiseDateStuff sets. With the filter on, the wanted ID is
// not empty, so a line too short to have the ID column does not match.
bool CImport::CheckArrayID() const {
    if (!arrayIdFilter_) return true;
    return EqualNoCase(FieldText(def_.ArrayIDColumn), def_.ArrayID);
}

// Reads the file from top to bottom but works out the date of its last line with text only. On the
// way it fills headerNames_ and fileLineCount_. It overwrites the fields, currentDate_,
// readingFile_ and readingLine_, so it must not run between LoadNextRecord and the use of that
// record.
bool CImport::GetLastDate() {
    Trace("GetLastDate()", 1);
    CMousePointer pointer;
    pointer.MousePointer(vbHourglass);
    lastDateInCSV_ = 0;
    fileLineCount_ = 0;
    bool ok = false;
    int file = 0;
    readingFile_ = SeasonFullPath(inputFile_);
    readingLine_ = 0;
    try {
        if (!OpenFile(readingFile_, file, OpenInput)) return false;
        std::string line;
        std::string last;
        std::int32_t lastLine = 0;
        while (LineInput(file, line, kMaxDataLine)) {
            ++fileLineCount_;
            readingLine_ = fileLineCount_;
            if (fileLineCount_ == 1 && SplitLine(line)) {
                // Entry 0 is a filler, so that names are found by the same column numbers, from 1,
                // as fields.
                headerNames_.assign(1, std::string());
                for (int n = 1; n <= fieldCount_; ++n) headerNames_.push_back(FieldText(n));
            }
            // Blank lines at the end are no data line.
            if (!TrimView(line).empty()) {
                // Swapping hands the text over without copying it, which counts when this happens
                // for nearly every line of a long file.
                last.swap(line);
                lastLine = fileLineCount_;
            }
        }
        CloseFileNumber(file);
        readingLine_ = lastLine;
        if (SplitLine(last) && AnalyseDate()) {
            lastDateInCSV_ = currentDate_;
            ok = true;
        }
    } catch (...) {
        CloseFileNumber(file);
        ErrorReport("GetLastDate()");
        ok = false;
    }
    readingLine_ = 0;
    Trace(
        "/GetLastDate():LastDateInCSV=" + FormatDateOrInvalid(Variant(lastDateInCSV_), false) + " :ok=" + TrueFalse(ok),
        2);
    return ok;
}

// Each call scans the whole file again.
double CImport::LastDateInCSV() { return GetLastDate() ? lastDateInCSV_ : 0; }

std::string CImport::LineCount() const {
    return FormatThousands(fileLineCount_) + " " + GetLanguageText(kLinesCountText);
}

// A plain number is taken as days and other text as a time of day: "0.5" is twelve hours, just as
// "12:00" is. A failure gives 0, which InitialiseDateStuff then lists as a missing increment.
double CImport::LongTime(std::string_view text) {
    try {
        if (IsNumericText(text)) return Val(text);
        return ParseTimeValue(Variant(text));
    } catch (...) {
        ErrorReport("LongTime:" + std::string(text));
        return 0;
    }
}

// Checks the date settings and prepares the values that CheckArrayID and NextLogDate work with, so
// it must come before them. Problems are gathered and shown in one message, so the user sees them
// together.
bool CImport::InitialiseDateStuff() {
    std::string problems;
    try {
        const auto add = [&problems](std::string_view text) {
            problems = AddToDelimitedList(problems, text, false, "\r\n");
        };
        startValue_ = LimitDate(def_.StartDate);
        endValue_ = LimitDate(def_.EndDate);
        // Limit 1 needs a start date, 3 an end date and 2 both. A limit that could not be read is
        // 0 and so counts as missing.
        if ((def_.DateLimit == 1 || def_.DateLimit == 2) && startValue_ == 0) add(GetLanguageText(kLinesStartDateText));
        if ((def_.DateLimit == 2 || def_.DateLimit == 3) && endValue_ == 0) add(GetLanguageText(kLinesEndDateText));
        nextLogDate_ = 0;
        aggregating_ = false;
        if (def_.DoFrequency) {
            startingTime_ = def_.StartingAt.empty() ? 0 : ParseTimeValue(Variant(def_.StartingAt));
            frequencyIncrement_ = LongTime(def_.FrequencyIncrement);
            // Zero, negative and NaN increments all fail this test. Only a positive one switches
            // aggregating_ on, because NextLogDate divides by it.
            if (!(frequencyIncrement_ > 0)) {
                add(GetLanguageText(kLinesIncrementText));
            } else {
                aggregating_ = true;
            }
        }
        arrayIdFilter_ = !def_.ArrayID.empty();
        if (arrayIdFilter_ && def_.ArrayIDColumn == 0) add(GetLanguageText(kLinesArrayIDText));
        int needed = 0;
        switch (def_.DateStyle) {
            case StyleDateTime:
            case StyleGemini:
            case StyleNumeric: needed = 1; break;
            case StyleDateAndTime:
            case StyleCIMIS:
            case StyleDecagon: needed = 2; break;
            // This style reads five columns, but only year, month and day are demanded here.
            case StyleYMDHM:
            case StyleCampbell: needed = 3; break;
            default: break;
        }
        for (int i = 1; i <= needed; ++i) {
            if (def_.DateColumn[i] == 0)
                add(GetLanguageText(kLinesSelectText) + " " + std::to_string(needed) + " " +
                    GetLanguageText(kLinesDateColumnsText));
        }
        latestThreshold_ = lastDateInReadings_;
        // A period end stored at 23:59 stands for the midnight after it.
        if (lastDateInReadings_ > 0 && Minute(lastDateInReadings_) == 59) latestThreshold_ += 1.0 / 1440.0;
    } catch (...) {
        ErrorReport("InitialiseDateStuff()");
        return false;
    }
    if (problems.empty()) return true;
    ShowMessage(problems);
    return false;
}

// Finds the end of the period a date falls in. The grid starts at the starting time on that date's
// own day. A date matching that start comes back as the start itself; any other date gives a grid
// point strictly later. A failure gives 0.
double CImport::NextLogDate(double date) {
    try {
        const double day = std::floor(date);
        double n = def_.StartingAt.empty() ? day : day + startingTime_;
        // The two are compared as formatted text, so rounding differences too small to show do not
        // push the date into the next period.
        if (FormatDateOrInvalid(Variant(date), false) == FormatDateOrInvalid(Variant(n), false)) return n;
        // An increment can be above 0 and still vanish when added to a serial near 45000. The loop
        // below would then never end.
        if (!(n + frequencyIncrement_ > n)) Raise(vberr::InvalidCall, "The time increment is too small");
        // Whole steps at once: a grid far from the date is reached without
        // walking it.
        if (n > date) n -= std::ceil(n - date);
        // With a step of 0.25 from 45352, the date 45352.3 gives floor(1.2) + 1 = 2 steps, which
        // is 45352.5. A date before the day's starting time has first moved the start back by a
        // day, so the steps are counted from a point at or before the date.
        if (!(n > date)) n += (std::floor((date - n) / frequencyIncrement_) + 1) * frequencyIncrement_;
        while (!(n > date)) n += frequencyIncrement_;
        return n;
    } catch (...) {
        ErrorReport("NextLogDate():ad_CurrentDate=" + NumberText(date));
        return 0;
    }
}

}  // namespace terva
