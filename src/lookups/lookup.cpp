/*
 * Reads a text table into rows of cells and turns a key into an output value by exact match, by a
 * neighbouring row or by interpolation. Initialise runs the steps in a fixed order: load the file,
 * turn cell texts into numbers and dates, sort by the key column, copy the keys out, then compute
 * one value per row. LookupNumeric then works from the arrays keys_ and values_, which stay
 * parallel to rows_ by position, so whatever reorders or resizes one must do the same to the
 * others. Lookups change the object too: the last row found is kept as the next starting point,
 * and date keys may be moved by whole years.
 */
#include "lookups/lookup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/numbers/scales.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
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
#include "lookups/lookup_lines.h"
#include "runtime/files/file_lines.h"
#include "runtime/files/file_numbers.h"
#include "runtime/files/file_ops.h"

namespace terva {

using lookup_detail::FileNumberGuard;
using lookup_detail::ReadLookupLine;
using lookup_detail::SplitLookupLine;
using lookup_detail::SplitPlainLine;

namespace {

// The position of a name is its style code, so the order must agree with the lookup_style
// constants: PREVIOUS is 1 and RATE is 4.
constexpr std::array<std::string_view, 9> kStyleNames = {"INTERPOLATE", "PREVIOUS", "NEXT",    "EXACT",    "RATE",
                                                         "COUNT",       "TOTAL",    "AVERAGE", "INTEGRATE"};

// Dates in trace texts: "dd mmm yyyy HH:MM", or a word for what is no date.
std::string DateOrInvalid(double value) {
    // NaN is tested first because it fails every comparison below and would reach the formatter as
    // if it were a date.
    if (std::isnan(value)) return "Null";
    if (value <= -1e37 || value < MinDateSerial) return "InvalidLow";
    if (value >= 1e37 || value > MaxDateSerial) return "InvalidHigh1";
    return FormatDateTime(value, "dd mmm yyyy HH:MM");
}

// Numbers in trace texts, with thousands separators and two places.
std::string NumberTwoPlaces(double value) {
    if (std::isnan(value)) return "Null";
    if (value <= -1e37) return "InvalidLow";
    if (value >= 1e37) return "InvalidHigh";
    return Format(value, "#,##0.00");
}

// Keeps a setting within the range of a 16-bit integer: 32767 passes, 32768 raises Overflow.
void CheckInt16(int value) {
    if (value < -32768 || value > 32767) Raise(vberr::Overflow);
}

// A number as lookup files mostly write it, "[sign]digits[.digits]" of at
// most 15 digits with "." the decimal mark: the locale reads it as a number,
// and this is the value NumberOrZero gives it (exact digits, one division).
bool ReadPlainNumber(std::string_view text, double& value) {
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // Gathers all digits into one whole number and counts those after the point: "-12.50" gives
    // mantissa 1250 with 2 decimals, so 1250 / 100 with the sign put back is -12.5. The output is
    // written on success alone, so a rejected text leaves the caller's variable as it was.
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    std::uint64_t mantissa = 0;
    int digits = 0;
    int decimals = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits)
        mantissa = mantissa * 10 + (text[i] - '0');
    // A digit is required before the point, so ".5", a lone sign and an empty text are all left to
    // the general reader. It also means text[0] exists when the sign is read further down.
    if (digits == 0) return false;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits, ++decimals) {
            mantissa = mantissa * 10 + (text[i] - '0');
        }
        if (decimals == 0) return false;  // "5." is no number to the locale reader
    }
    // This must come before the division: at most 15 digits keeps the index into kPowersOfTen
    // within its 16 entries and the mantissa below 2^53, where a double holds it exactly. A longer
    // run of digits may wrap the unsigned mantissa, but it is rejected here.
    if (i != text.size() || digits > 15) return false;
    const double magnitude = static_cast<double>(mantissa) / kPowersOfTen[decimals];
    value = text[0] == '-' ? -magnitude : magnitude;
    return true;
}

// A date as lookup files mostly write it, "d/m/yyyy" (or "m/d/yyyy" by the
// profile's order; "-" as well as "/"), read without the general reader but
// as it reads it: answers false when the text has another form, else true
// with the date, or with nullopt when the form holds no such date.
bool ReadPlainDate(std::string_view text, const LocaleProfile& locale, std::optional<double>& date) {
    // The shortest form is "1/2/2024" with 8 characters and the longest "01/02/2024" with 10.
    // Year-first profiles go to the general reader.
    if (locale.dateOrder == DateOrder::YMD || text.size() < 8 || text.size() > 10) return false;
    // Reads up to the given number of digits from the position, which it moves forward, and fails
    // if there was none. A third digit in a day or month therefore stays unread and fails the
    // separator test that follows.
    const auto digits = [&text](std::size_t& at, int most, int& value) {
        const std::size_t from = at;
        value = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - from < static_cast<std::size_t>(most)) {
            value = value * 10 + (text[at++] - '0');
        }
        return at > from;
    };
    std::size_t at = 0;
    int a = 0, b = 0, year = 0;
    if (!digits(at, 2, a) || at >= text.size()) return false;
    const char separator = text[at++];
    // A separator that the profile also uses for times, thousands or decimals could give the text
    // another meaning, so such a text is left to the general reader.
    if ((separator != '/' && separator != '-') || separator == locale.timeSeparator || separator == locale.thousands ||
        separator == locale.decimal) {
        return false;
    }
    if (!digits(at, 2, b) || at >= text.size() || text[at++] != separator) return false;
    const std::size_t yearFrom = at;
    if (!digits(at, 4, year) || at - yearFrom != 4 || at != text.size()) return false;
    const int day = locale.dateOrder == DateOrder::DMY ? a : b;
    const int month = locale.dateOrder == DateOrder::DMY ? b : a;
    date.reset();
    // The month is checked before DaysInMonth is asked about it. In day-first order "31/4/2024"
    // has the right form but April has 30 days: the answer is true with no date, and ConvertDates
    // then marks the cell as other text without trying the general readers.
    if (year >= 100 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month)) {
        date = static_cast<double>(SerialFromCivil(year, month, day));
    }
    return true;
}

}  // namespace

// A numeric text is taken as the code itself; otherwise the name is compared without regard to
// case or surrounding spaces, so " next " gives 2. A name that is not in the table falls back to
// interpolation.
int CLookup::StyleCode(std::string_view styleText) {
    if (IsNumericText(styleText)) return CInt(CDbl(Variant(styleText)));
    const std::string upper = UpperAscii(TrimView(styleText));
    for (std::size_t i = 0; i < kStyleNames.size(); ++i) {
        if (upper == kStyleNames[i]) return static_cast<int>(i);
    }
    return lookup_style::Interpolate;
}

// Resets both load flags, so the next Initialise reads the file even when its settings are
// unchanged.
void CLookup::Clear() {
    loadAttempted_ = false;
    createdOK_ = false;
    file_.clear();
    // Nothing can be looked up until the next load, which reads afresh.
    rows_.clear();
    // Clearing a vector keeps its capacity; the shrink asks for the memory of a large table to be
    // given back.
    rows_.shrink_to_fit();
    values_.clear();
    values_.shrink_to_fit();
    keys_.clear();
    keys_.shrink_to_fit();
}

// Takes the cheapest source first: the date serial, then the number ConvertDates already read from
// the text, and the text itself last. An empty cell counts as 0.
double CLookup::CellNumber(const Cell& cell) {
    if (cell.isNumber) return cell.number;
    if (cell.kind == TextKind::Numeric) return cell.textNumber;
    return cell.text.empty() ? 0.0 : NumberOrZero(std::string_view(cell.text));
}

// Columns count from 1, as in the settings, but rows from 0, as in the vectors. A row may be
// shorter than the first one, so callers must expect nullptr; they count such a missing cell as 0.
const CLookup::Cell* CLookup::CellAt(int column, std::size_t row) const {
    const Row& r = rows_[row];
    if (column < 1 || static_cast<std::size_t>(column) > r.size()) return nullptr;
    return &r[static_cast<std::size_t>(column - 1)];
}

// Rows count from 1 here, unlike the index into keys_. While no keys have been prepared, a valid
// row answers 0.
double CLookup::Key(int row) const {
    if (row < 1 || row > NumRecords()) Raise(vberr::Subscript);
    return keys_.empty() ? 0.0 : keys_[static_cast<std::size_t>(row - 1)];
}

double CLookup::RowValue(int row) const {
    if (row < 1 || static_cast<std::size_t>(row) > values_.size()) Raise(vberr::Subscript);
    return values_[static_cast<std::size_t>(row - 1)];
}

// True means that no error surfaced here, not that the table is usable: a file that could not be
// loaded also ends in true, with createdOK_ left false. LookupNumeric checks that flag for itself.
bool CLookup::Initialise(std::string_view as_file, int ai_ColIn, int ai_ColOut, std::string_view as_Style,
                         int ai_NumHeaders, double ad_Period, int ai_AdjustDates) {
    try {
        if (Tracing(TraceStart)) {
            Trace(TraceStart, "Initialise():file=" + std::string(as_file) + " :colin=" + std::to_string(ai_ColIn) +
                                  " :colout=" + std::to_string(ai_ColOut) + " :style=" + std::string(as_Style) +
                                  " :NumHeaders=" + std::to_string(ai_NumHeaders) +
                                  " :ai_AdjustDates=" + std::to_string(ai_AdjustDates));
        }
        const int code = StyleCode(as_Style);
        // A header count of -1 stands for one header line. It is replaced before the comparison
        // below, so -1 and 1 count as the same setting.
        if (ai_NumHeaders == -1) ai_NumHeaders = 1;
        CheckInt16(ai_ColIn);
        CheckInt16(ai_ColOut);
        CheckInt16(ai_NumHeaders);
        CheckInt16(ai_AdjustDates);
        // NaN is not equal to itself, so without the second test a NaN period would look changed
        // on each call and force a new load each time.
        const bool samePeriod = period_ == ad_Period || (std::isnan(period_) && std::isnan(ad_Period));
        if (code != style_ || ai_NumHeaders != numHeaders_ || ai_ColIn != colIn_ || ai_ColOut != colOut_ ||
            !samePeriod || ai_AdjustDates != adjustDates_) {
            loadAttempted_ = false;
            createdOK_ = false;
        }
        style_ = code;
        numHeaders_ = ai_NumHeaders;
        colIn_ = ai_ColIn;
        colOut_ = ai_ColOut;
        period_ = ad_Period;
        adjustDates_ = ai_AdjustDates;
        currentRow_ = 0;
        // The messages of this load name the file being read.
        file_.assign(as_file);
        // A load that failed is not repeated on each call: loadAttempted_ stays true until a
        // setting changes or Clear is called.
        if (!loadAttempted_ && !createdOK_) {
            loadAttempted_ = true;
            if (!LoadLookup(as_file)) {
                createdOK_ = false;
            } else {
                ConvertDates();
                // A column the rows do not have would fail every lookup:
                // the table fails once here instead.
                if (!rows_.empty() && (colIn_ < 1 || colIn_ > numFields_ || colOut_ < 1 || colOut_ > numFields_)) {
                    rows_.clear();
                    Raise(vberr::Subscript, "Column in=" + std::to_string(colIn_) +
                                                " or column out=" + std::to_string(colOut_) + " is not one of the " +
                                                std::to_string(numFields_) + " columns of the file");
                }
                // The dates must be numbers by now, or they would sort by the wrong keys. Exact
                // lookups scan all rows, so their table keeps the file order and the first of
                // several equal keys in the file wins. The keys are copied after the sort to match
                // the final row order, and the values are computed last because the windowed
                // styles walk the sorted keys.
                if (style_ != lookup_style::Exact) SortLookup();
                PrepareKeys();
                InitialiseValues(style_);
                createdOK_ = true;
            }
        }
        if (Tracing(TraceExit)) {
            Trace(TraceExit, std::string("/Initialise():LoadAttempted=") + TrueFalse(loadAttempted_) +
                                 ":CreatedOK=" + TrueFalse(createdOK_));
        }
        return true;
    } catch (...) {
        createdOK_ = false;
        ErrorRoutine("Initialise");
        return false;
    }
}

// Fills rows_ with cell texts only; turning them into numbers is left to ConvertDates. Errors are
// reported here and answered with false, so none reaches Initialise. A file without data rows
// still counts as loaded, and the first lookup reports the empty table.
bool CLookup::LoadLookup(std::string_view as_file) {
    if (Tracing(TraceStart)) Trace(TraceStart, "LoadLookup()file=" + std::string(as_file));
    bool answer = false;
    int fileNumber = 0;
    ++loadCount_;
    openFailed_ = false;
    // Failures in lookups are shown once per load, so a new load may show one again.
    lookupFailureShown_ = false;
    try {
        rows_.clear();
        values_.clear();
        keys_.clear();
        factors_.clear();
        textKey_ = false;
        numFields_ = 2;
        rows_.reserve(100);
        bool opened = false;
        // With failure reports switched off, the file is checked first, and one that does not pass
        // is noted in the trace without trying to open it.
        if (!reportOpenFailure_ && FileCheck(NativePath(AppFullPath(as_file))) != 0) {
            Trace(TraceDetail1, "file not found again: " + std::string(as_file));
        } else {
            opened = OpenFile(as_file, fileNumber, OpenInput);
        }
        if (!opened) {
            openFailed_ = true;
        } else {
            FileNumberGuard guard(fileNumber);
            std::string line;
            FieldArray fields(21);
            int count = 0;
            for (int h = 1; h <= numHeaders_; ++h) {
                if (!ReadLookupLine(fileNumber, line, fields, count)) {
                    TraceLine("CLookup:file=" + file_ + ":" +
                              "not enough header lines: expected=" + std::to_string(numHeaders_));
                    break;
                }
                // A header line whose first field is FACTORS gives one multiplier per column, by
                // position: with the fields FACTORS, 1, 0.5 the output of column 3 is multiplied
                // by 0.5. A later such line replaces an earlier one.
                if (count > 0 && UpperAscii(fields[1]) == "FACTORS") {
                    factors_.assign(static_cast<std::size_t>(count), 0.0);
                    for (int j = 1; j <= count; ++j) {
                        factors_[static_cast<std::size_t>(j - 1)] =
                            NumberOrZero(std::string_view(fields[static_cast<std::size_t>(j)]));
                    }
                }
            }
            std::vector<std::string_view> parts;
            for (;;) {
                // Most lines need no quotes taken off: their fields go
                // straight into the row.
                bool plain = false;
                if (!GetLine(fileNumber, line)) break;
                if (SplitPlainLine(line, parts)) {
                    plain = true;
                    count = static_cast<int>(parts.size());
                } else {
                    SplitLookupLine(line, fields, count);
                }
                // The first data row sets the width of the table. Shorter rows are accepted later,
                // which is why CellAt can answer nullptr.
                if (rows_.empty()) numFields_ = count;
                if (count > numFields_) {
                    // A row wider than the first is left out: its cells cannot
                    // be told apart from a shifted row.
                    TraceLine("CLookup:file=" + file_ + ":" + "extra data item in line=" + line +
                              " :NumFields=" + std::to_string(numFields_));
                    continue;
                }
                // Too many rows fail the whole load: the handler empties the table rather than
                // keeping its first part.
                if (static_cast<int>(rows_.size()) >= kMaxRecords) {
                    Raise(vberr::Subscript, "More than " + std::to_string(kMaxRecords) + " rows");
                }
                Row& row = rows_.emplace_back(static_cast<std::size_t>(count));
                if (plain) {
                    // The parts are views and own no text, so each must be copied into its cell
                    // before the next line is read.
                    for (std::size_t j = 0; j < parts.size(); ++j) row[j].text.assign(parts[j]);
                    continue;
                }
                // Fields count from 1 and cells from 0, hence the shift by one. The swap hands the
                // text over without copying it.
                for (int j = 1; j <= count; ++j) {
                    std::string& field = fields[static_cast<std::size_t>(j)];
                    if (field.find('"') != std::string::npos) RemoveQuotes(field);
                    row[static_cast<std::size_t>(j - 1)].text.swap(field);
                }
            }
            CloseFileNumber(fileNumber);
            currentRow_ = 0;
            answer = true;
        }
    } catch (...) {
        CloseFileNumber(fileNumber);
        rows_.clear();
        ErrorRoutine("LoadLookup():" + std::string(as_file));
        answer = false;
    }
    if (Tracing(TraceExit)) Trace(TraceExit, std::string("/LoadLookup():lb_Ret=") + TrueFalse(answer));
    return answer;
}

// Settles the kind of each non-empty cell once, so that sorting and value reading need not parse
// the text again. The two quick readers handle the common forms; what they decline goes through
// the general number test and then the date readers. An error is reported but does not stop
// Initialise, and cells not yet reached keep their unknown kind.
void CLookup::ConvertDates() {
    try {
        Trace(TraceStart, "ConvertDates()");
        doAdjustDates_ = 0;
        const bool detail = Tracing(TraceDetail1);
        const LocaleProfile& locale = Locale();
        // The quick number reader takes "." as the decimal mark. Under a profile where "."
        // separates thousands, it would read "1.234" as a fraction, so it is used only when the
        // profile agrees.
        const bool plainNumbers = locale.decimal == '.' && locale.thousands != '.';
        for (std::size_t r = 0; r < rows_.size(); ++r) {
            Row& row = rows_[r];
            for (std::size_t c = 0; c < row.size(); ++c) {
                Cell& cell = row[c];
                if (cell.isNumber || cell.text.empty()) continue;
                std::optional<double> date;
                if (plainNumbers && ReadPlainNumber(cell.text, cell.textNumber)) {
                    cell.kind = TextKind::Numeric;
                    continue;
                }
                // A plain date is never a number: no need to ask.
                if (!ReadPlainDate(cell.text, locale, date)) {
                    if (IsNumericText(cell.text)) {
                        cell.kind = TextKind::Numeric;
                        cell.textNumber = NumberOrZero(std::string_view(cell.text));
                        continue;
                    }
                    date = ReadDateTime(cell.text);
                    // As another language sharing the folder typed it.
                    if (!date) date = ReadDateTimeInAnyLanguage(cell.text);
                }
                if (!date) {
                    cell.kind = TextKind::Other;
                    continue;
                }
                cell.number = *date;
                cell.isNumber = true;
                if (detail) {
                    Trace(TraceDetail1, "record=" + std::to_string(r + 1) + ":field=" + std::to_string(c + 1) +
                                            ":date= " + DateOrInvalid(*date));
                }
                // Moving dates by years is switched on only if the key in the first row of the
                // file is a date and the setting asks for it. This runs before the sort, so row 0
                // is still the first data row read.
                if (r == 0 && static_cast<int>(c + 1) == colIn_ && adjustDates_ != 0) doAdjustDates_ = 1;
            }
        }
        Trace(TraceExit, "/ConvertDates()");
    } catch (...) {
        ErrorRoutine("ConvertDates");
    }
}

// Exchanges rows over a shrinking gap, ending with neighbours, which leaves the keys in rising
// order. Another algorithm, even a stable one, may order equal keys differently: for keys 2a, 2b,
// 1, 3, 3 the gap is 2, the first pass swaps 2a with 1, and the result is 1, 2b, 2a, 3, 3.
void CLookup::SortLookup() {
    try {
        Trace(TraceStart, "SortLookup()");
        const std::size_t n = rows_.size();
        // The keys are read once; the rows follow their keys.
        std::vector<double> key(n);
        for (std::size_t r = 0; r < n; ++r) {
            const Cell* cell = CellAt(colIn_, r);
            key[r] = cell ? CellNumber(*cell) : 0.0;
        }
        const bool detail = Tracing(TraceDetail1);
        // Rows with equal keys are never exchanged, so their order is the
        // one these passes give, which lookups over repeated keys rely on.
        // Half of one less than the rows would leave two rows unsorted: two
        // rows start with the gap 1.
        std::size_t gap = n == 0 ? 0 : (n - 1) / 2;
        if (n == 2) gap = 1;
        while (gap > 0) {
            std::size_t limit = n - gap;
            for (;;) {
                std::size_t last = 0;
                for (std::size_t i = 1; i <= limit; ++i) {
                    if (key[i - 1] > key[i - 1 + gap]) {
                        std::swap(key[i - 1], key[i - 1 + gap]);
                        std::swap(rows_[i - 1], rows_[i - 1 + gap]);
                        if (detail) {
                            Trace(TraceDetail1, "swap:i=" + std::to_string(i) + ":i2=" + std::to_string(i + gap));
                        }
                        last = i;
                    }
                }
                // Pairs beyond the last exchange were found in order, so the next pass stops
                // there. A pass without any exchange finishes this gap.
                limit = last;
                if (last == 0) break;
            }
            gap /= 2;
        }
        Trace(TraceExit, "/SortLookup()");
    } catch (...) {
        ErrorRoutine("SortLookup");
    }
}

// Copies the key column into keys_ and notes the first row whose key is text that is neither
// number nor date. Empty and missing keys count as 0 and do not set the flag. The noted row counts
// from 1 in sorted order, for use in the message of ReportOnce.
void CLookup::PrepareKeys() {
    keys_.assign(rows_.size(), 0.0);
    textKey_ = false;
    textKeyRow_ = 0;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const Cell* cell = CellAt(colIn_, r);
        if (!cell) continue;
        keys_[r] = CellNumber(*cell);
        if (!textKey_ && !cell->isNumber && !cell->text.empty() &&
            (cell->kind == TextKind::Other || (cell->kind == TextKind::Unknown && !IsNumericText(cell->text)))) {
            textKey_ = true;
            textKeyRow_ = static_cast<int>(r + 1);
        }
    }
}

// Styles below Rate take the output column as it is and keep their own way of lookup. The others
// replace each value by a figure over the rows whose keys lie within the period up to that row,
// and are then interpolated between rows.
bool CLookup::InitialiseValues(int ai_style) {
    try {
        if (Tracing(TraceStart)) Trace(TraceStart, "InitialiseValues():ai_style=" + std::to_string(ai_style));
        const std::size_t n = rows_.size();
        if (keys_.size() != n) PrepareKeys();
        std::vector<double> value(n);
        for (std::size_t r = 0; r < n; ++r) {
            const Cell* cell = CellAt(colOut_, r);
            value[r] = cell ? CellNumber(*cell) : 0.0;
        }
        if (ai_style < lookup_style::Rate) {
            values_ = std::move(value);
            useStyle_ = ai_style;
        } else {
            values_.assign(n, 0.0);
            for (std::size_t i = n; i-- > 0;) {
                int count = 0;
                double sum = 0;
                const double start = keys_[i] - period_;
                // Walks back from row i itself, which j = i + 1 allows because the test decrements
                // before the body runs. With keys 1, 2, 3, values 10, 20, 40 and period 2, the
                // third row starts at 1, which is excluded: Count is 2, Total 60, Average 30, and
                // Integrate 30 + 15 = 45. The early stop relies on sorted keys.
                for (std::size_t j = i + 1; j-- > 0;) {
                    if (!(keys_[j] > start)) break;
                    ++count;
                    switch (ai_style) {
                        case lookup_style::Total:
                        case lookup_style::Average: sum = sum + value[j]; break;
                        case lookup_style::Rate:
                            if (j > 0) {
                                const double dx = keys_[j] - keys_[j - 1];
                                // Each step back overwrites the slope, so the one from the
                                // earliest step in the window remains. Equal keys give 0 instead
                                // of a division by zero.
                                values_[i] = dx > 0 ? (value[j] - value[j - 1]) / dx : 0.0;
                                sum = values_[i];
                            }
                            break;
                        case lookup_style::Integrate:
                            if (j > 0) {
                                const double dx = keys_[j] - keys_[j - 1];
                                sum = sum + ((value[j] + value[j - 1]) / 2) * dx;
                            }
                            break;
                        default: break;
                    }
                }
                switch (ai_style) {
                    case lookup_style::Count: values_[i] = count; break;
                    case lookup_style::Total:
                    case lookup_style::Rate:
                    case lookup_style::Integrate: values_[i] = sum; break;
                    // The count is 0 when the period is 0 or NaN, since not even the row's own key
                    // is then above the start.
                    case lookup_style::Average: values_[i] = count > 0 ? sum / count : sum; break;
                    default: values_[i] = 0; break;
                }
            }
            // The values are now figures per row, so LookupNumeric must treat them as points on a
            // line; the requested style remains in style_.
            useStyle_ = lookup_style::Interpolate;
        }
        if (Tracing(TraceExit)) Trace(TraceExit, "/InitialiseValues():fi_UseStyle=" + std::to_string(useStyle_));
    } catch (...) {
        ErrorRoutine("InitialiseValues():style=" + std::to_string(ai_style));
    }
    return true;
}

// The result tells whether a value was found. A table that was not created sets the output to 0,
// while an empty or text-keyed table and a NaN input leave it as the caller passed it.
bool CLookup::LookupNumeric(double ad_IN, double& ad_Out) {
    bool found = false;
    try {
        if (!createdOK_) {
            ad_Out = 0;
            return false;
        }
        // The keys move towards the input; the input itself is not changed.
        if (doAdjustDates_ == 1) AdjustDates(ad_IN);
        const std::size_t n = keys_.size();
        // The rows are unsorted in this style, so all are scanned until the first exactly equal
        // key. Text keys do not block this style as they do the others.
        if (useStyle_ == lookup_style::Exact) {
            for (std::size_t r = 0; r < n; ++r) {
                if (keys_[r] == ad_IN) {
                    ad_Out = values_[r];
                    found = true;
                    break;
                }
            }
        } else if (n == 0) {
            ReportOnce("LookupNumeric():in=" + NumberText(ad_IN));
            return false;
        } else if (textKey_) {
            ReportOnce("LookupNumeric():in=" + NumberText(ad_IN));
            return false;
        } else if (std::isnan(ad_IN)) {
            return false;
        } else {
            found = Search(ad_IN, ad_Out);
        }
        if (!factors_.empty() && colOut_ >= 1 && colOut_ <= static_cast<int>(factors_.size())) {
            ad_Out = ad_Out * factors_[static_cast<std::size_t>(colOut_ - 1)];
        }
        if (Tracing(TraceExit)) {
            Trace(TraceExit, "/LookupNumeric():ad_IN=" + DateOrInvalid(ad_IN) + " :ad_Out==" + NumberTwoPlaces(ad_Out));
        }
    } catch (...) {
        if (!lookupFailureShown_) {
            lookupFailureShown_ = true;
            ErrorRoutine("LookupNumeric():in=" + NumberText(ad_IN));
        }
        return false;
    }
    return found;
}

// The row r with key(r) <= in < key(r + 1), searched from the row where the
// last lookup ended: a run of rising or falling keys moves a few rows, a
// jump is a binary search. Both settle on the last of equal keys, as the
// step-by-step walk does.
bool CLookup::Search(double in, double& out) {
    const std::size_t n = keys_.size();
    // Nothing is extrapolated: an input at or beyond either end gets the value of that end row.
    // These two tests also answer for a table of one row, which has no pair to search.
    if (in <= keys_[0]) {
        out = values_[0];
        return true;
    }
    if (in >= keys_[n - 1]) {
        out = values_[n - 1];
        return true;
    }
    // Here n >= 2 and key(1) < in < key(n).
    std::size_t r = std::clamp<std::size_t>(currentRow_ < 1 ? 0 : static_cast<std::size_t>(currentRow_ - 1), 0, n - 2);
    // Up to eight single steps are tried before the binary search takes over.
    constexpr int kSteps = 8;
    int steps = 0;
    if (in < keys_[r]) {
        while (r > 0 && in < keys_[r] && steps < kSteps) {
            --r;
            ++steps;
        }
        if (in < keys_[r]) {
            // Looks for the first key above the input among positions 1 to r and steps back one.
            // It is sure to be found because key r is above the input, and the first key is
            // already known to be below it.
            r = static_cast<std::size_t>(
                    std::upper_bound(keys_.begin() + 1, keys_.begin() + static_cast<std::ptrdiff_t>(r) + 1, in) -
                    keys_.begin()) -
                1;
        }
    } else {
        // The bound keeps r at n - 2 at most, so r + 1 is a valid row. With keys 10, 20, 20, 30
        // and input 20, r moves from 0 to 2, the last of the equal keys, so the pair used for
        // interpolation has different keys.
        while (r + 2 < n && keys_[r + 1] <= in && steps < kSteps) {
            ++r;
            ++steps;
        }
        if (keys_[r + 1] <= in) {
            // The last key is left out of the search because it is known to be above the input; if
            // none before it is, the result is r = n - 2.
            r = static_cast<std::size_t>(std::upper_bound(keys_.begin() + static_cast<std::ptrdiff_t>(r) + 1,
                                                          keys_.begin() + static_cast<std::ptrdiff_t>(n) - 1, in) -
                                         keys_.begin()) -
                1;
        }
    }
    // Stored counting from 1, so that 0 can mean that there is no earlier lookup to start from.
    currentRow_ = static_cast<int>(r + 1);
    // Between keys 10 and 20 with values 1 and 3, an input of 15 gives 2 by interpolation, 1 for
    // Previous and 3 for Next.
    switch (useStyle_) {
        case lookup_style::Interpolate:
            InterpolateLinear(keys_[r], in, keys_[r + 1], values_[r], out, values_[r + 1]);
            break;
        case lookup_style::Previous: out = values_[r]; break;
        case lookup_style::Next: out = values_[r + 1]; break;
        default: TraceAssert("CLookup:file=" + file_ + ":" + "Style unrecognised:" + std::to_string(useStyle_)); break;
    }
    return true;
}

// Shifts all keys by the same number of whole years so that a table for one year can serve
// another. The shift stays in place for later lookups, and values_ needs no change because it goes
// with the rows by position.
void CLookup::AdjustDates(double ad_Date) {
    try {
        if (Tracing(TraceStart)) {
            Trace(TraceStart, "AdjustDates():ad_Date=" + DateOrInvalid(ad_Date) +
                                  " :fi_DoAdjustDates=" + std::to_string(doAdjustDates_));
        }
        int increment = 0;
        const std::size_t n = keys_.size();
        // Only a date can be moved into; a number beyond the calendar moves
        // nothing rather than counting years without end.
        if (doAdjustDates_ == 1 && n > 0 && ad_Date >= MinDateSerial && ad_Date <= MaxDateSerial) {
            const double first = keys_[0];
            const double last = keys_[n - 1];
            const bool detail = Tracing(TraceDetail1);
            if (detail) {
                Trace(TraceDetail1, "FirstDate=" + DateOrInvalid(first) + " :LastDate=" + DateOrInvalid(last) +
                                        " :ad_Date=" + DateOrInvalid(ad_Date) +
                                        " :li_Years=" + std::to_string(Year(ad_Date) - 1899));
            }
            // An input up to 90 days outside the table moves nothing; Search then answers with the
            // end row.
            if (ad_Date < first - 90) {
                if (detail) {
                    Trace(TraceDetail1,
                          "Before First-90:Days=" + NumberText(first - ad_Date) + " days (>90), so decrement Dates");
                }
                for (double d = first; d >= ad_Date; d = DateAdd("yyyy", -1, d)) {
                    --increment;
                    if (detail) {
                        Trace(TraceDetail1,
                              "decrement date=" + DateOrInvalid(d) + " by " + std::to_string(increment) + " year(s)");
                    }
                }
            } else if (ad_Date > last + 90) {
                if (detail) Trace(TraceDetail1, "AFTER:days=" + NumberText(ad_Date - last));
                // Counts the years until the last key passes the input. With keys from 1 Jan to 31
                // Dec 2020 and an input of 15 Jun 2023, the last key reaches 31 Dec 2023 after 3
                // steps, so the table moves to 2023.
                for (double d = last; d <= ad_Date; d = DateAdd("yyyy", 1, d)) {
                    ++increment;
                    if (detail) {
                        Trace(TraceDetail1,
                              "increment date=" + DateOrInvalid(d) + " by " + std::to_string(increment) + " years");
                    }
                }
            } else if (detail) {
                Trace(TraceDetail1, "must be in range");
            }
            if (detail) {
                Trace(TraceDetail1, "final increment= " + std::to_string(increment) +
                                        " year(s) :li_Years=" + std::to_string(Year(ad_Date) - 1899));
            }
            if (increment != 0) {
                if (detail) Trace(TraceDetail1, "adjust all dates by=  " + std::to_string(increment) + " year(s)");
                // Every key is moved before any is stored, so a key that
                // cannot move leaves the table as it was.
                std::vector<double> moved(n);
                for (std::size_t r = 0; r < n; ++r) moved[r] = DateAdd("yyyy", increment, keys_[r]);
                for (std::size_t r = 0; r < n; ++r) {
                    keys_[r] = moved[r];
                    Row& row = rows_[r];
                    // A row too short to have the key column is widened first, so that its moved
                    // key has a cell to go into.
                    if (static_cast<std::size_t>(colIn_) > row.size()) row.resize(static_cast<std::size_t>(colIn_));
                    Cell& cell = row[static_cast<std::size_t>(colIn_ - 1)];
                    cell.number = moved[r];
                    cell.isNumber = true;
                }
            }
        }
        if (Tracing(TraceExit)) Trace(TraceExit, "/AdjustDates():li_YearIncrement=" + std::to_string(increment));
    } catch (...) {
        // The error ends here, and the lookup goes on with the keys it had.
        if (!lookupFailureShown_) {
            lookupFailureShown_ = true;
            ErrorRoutine("AdjustDates()" + DateOrInvalid(ad_Date));
        }
    }
}

bool CLookup::ErrorRoutine(std::string_view procedure) {
    return ErrorReport("CLookup:file=" + file_ + ":" + std::string(procedure), true, true);
}

// The error is raised and caught at once so that ErrorRoutine runs inside a handler, as it does
// elsewhere in the class. The empty table is tested first because textKeyRow_ names a row only
// when a text key was found.
void CLookup::ReportOnce(std::string_view procedure) {
    if (lookupFailureShown_) return;
    lookupFailureShown_ = true;
    try {
        if (rows_.empty()) Raise(vberr::Subscript, "The lookup table has no rows");
        Raise(vberr::TypeMismatch, "The key of row " + std::to_string(textKeyRow_) + " is not a number or a date");
    } catch (...) {
        ErrorRoutine(procedure);
    }
}

// Asked before a trace text is put together, so that lookups do not spend time building strings
// nobody will see.
bool CLookup::Tracing(int lineType) { return Program().TraceSink().Admits(TraceGeneral, lineType); }

void CLookup::Trace(int lineType, std::string_view text) const {
    ProcedureTraceL(TraceGeneral, "Clookup", lineType, text);
}

}  // namespace terva
