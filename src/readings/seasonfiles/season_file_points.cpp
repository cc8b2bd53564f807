// Single rows of a season file: their texts for display, what a dragged
// point would write, writing it after a question, adding, deleting and the
// listing of the whole file.
#include <cmath>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/numbers/day_of_year_and_lines.h"
#include "base/paths/file_paths.h"
#include "base/text/bool_text.h"
#include "base/text/split_text.h"
#include "base/text/text_helpers.h"
#include "base/vb/date_words.h"
#include "base/vb/locale_profile.h"
#include "base/vb/variant.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_date_read.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "formulas/evaluate.h"
#include "readings/seasonfiles/season_file.h"
#include "readings/seasonfiles/season_file_internal.h"
#include "runtime/controls/controls.h"
#include "runtime/language/language.h"
#include "runtime/system/questions.h"
#include "runtime/units/value_formats.h"

namespace terva {

using namespace seasonfile_detail;

namespace {

constexpr std::int32_t kSavePointText = 31546;

// Written with a point whatever the language: a decimal comma would be cut
// at the file's commas into two items.
std::string SignedValueText(double number) {
    // The sign is written for zero and above as well: 1.5 becomes "+1.50" and 0 becomes "+0.00".
    const std::string text = FormatWithPoint(number, "0.00");
    return number >= 0 ? "+" + text : text;
}

std::string PadColumn(std::string text) {
    // The width is counted in bytes, and a longer text is kept whole, not cut.
    if (text.size() < 15) text.append(15 - text.size(), ' ');
    return text;
}

// A number as MyFormatN wrote it, read back: the thousands separators it may
// put in would stop the reading at the first of them.
double ReadBack(const std::string& text) {
    const LocaleProfile& locale = Locale();
    std::string plain;
    for (const char c : text) {
        // The decimal sign is tested before the separators because a comma may be either. With a
        // decimal comma and points for thousands, "1.234,5" becomes "1234.5".
        if (c == locale.decimal)
            plain += '.';
        else if (c != locale.thousands && c != ',')
            plain += c;
    }
    return Val(plain);
}

}  // namespace

// Rows shown or edited run from 1 to the count. Row 0 exists in the table but is refused here.
bool CDWU::PointIndexOK(int index) {
    if (index >= 1 && index <= fi_NumPoints) return true;
    Trace("PointIndexOK():fail:index=" + std::to_string(index) + ":count=" + std::to_string(fi_NumPoints),
          TraceDetail1);
    return false;
}

// The number text arrives with its sign, which serves as the operator: "+2.5" gives "FULL +2.5". A
// style tied to none of the limits gives an empty text.
std::string CDWU::RelationText(const std::string& t) const {
    switch (RDIStyle()) {
        case StyleFull: return "FULL " + t;
        case StyleRefill: return "REFILL " + t;
        case StylePWP: return "PWP " + t;
        case StyleRelative: return "REFILL " + t + " * (FULL-REFILL)";
        case StyleRelativePWP: return "PWP " + t + " * (FULL-PWP)";
        default: return {};
    }
}

// Turns a value on the displayed scale into the number the file holds for the current style. With
// a full limit of 300 and a refill limit of 200, a value of 250 is stored as -50 for StyleFull and
// as 0.5 for StyleRelative.
double CDWU::StoredNumber(double v) const {
    switch (RDIStyle()) {
        case StyleFull: return v - fd_Full;
        case StyleRefill: return v - fd_Refill;
        case StylePWP: return v - fd_PWP;
        case StyleRelative:
            // Equal limits leave no span to take a fraction of. The error ends in GetNewPoint,
            // which reports it and returns false, so no such number reaches the file.
            if (fd_Full == fd_Refill) Raise(vberr::DivisionByZero);
            return (v - fd_Refill) / (fd_Full - fd_Refill);
        case StyleRelativePWP:
            if (fd_Full == fd_PWP) Raise(vberr::DivisionByZero);
            return (v - fd_PWP) / (fd_Full - fd_PWP);
        default: return v;
    }
}

bool CDWU::GetPoint(int index, std::string& dateText, std::string& valueText, std::string& toolTip) {
    try {
        if (!PointIndexOK(index)) return false;
        const SeasonFilePoint& p = f_Points[static_cast<std::size_t>(index)];
        // This is the number as held in the row, relative to its limit, and not the adjusted value
        // that LookupValue returns.
        const double value = p.Value[static_cast<std::size_t>(fi_OutColumn)];
        const int style = RDIStyle();
        std::string value2;
        // Fractions of a span are shown with one decimal, while offsets and plain values use the
        // unit's own format. Both go through ReadBack, so that SignedNumberText gets a number free
        // of local separators.
        if (style == StyleRelative || style == StyleRelativePWP) {
            value2 = SignedNumberText(ReadBack(Format(value, "0.0")));
        } else {
            value2 = SignedNumberText(ReadBack(MyFormatN(Variant(value), "", fi_VOMAFormatCode, false)));
        }
        dateText = FormatDateTime(p.Date, "d mmm yyyy") + " [" + p.DateText + "]";
        valueText = value2;
        toolTip = "line" + std::to_string(index) + ": " + p.Line + "\r\nvalue= " + RelationText(value2);
        return true;
    } catch (...) {
        Report("GetPoint");
        return false;
    }
}

// An undated row takes its year from the rows before it in the file: a row
// earlier than the one before it lies a year later. A dragged date that
// passed a neighbour in the file would change the years of other rows on
// the next reading, so such a move is refused.
bool CDWU::UndatedMoveAllowed(int index, double date) {
    const SeasonFilePoint& moved = f_Points[static_cast<std::size_t>(index)];
    // A row that did not come from a file line has no neighbours in the file that could limit it.
    if (moved.FileLine == 0) return true;
    const SeasonFilePoint* before = nullptr;
    const SeasonFilePoint* after = nullptr;
    // Neighbours are found by line number in the file, not by position in the table, since the
    // years are worked out in file order. The scan keeps the closest numbered row on either side.
    for (int i = 1; i <= fi_NumPoints; ++i) {
        const SeasonFilePoint& p = f_Points[static_cast<std::size_t>(i)];
        if (p.FileLine == 0 || i == index) continue;
        if (p.FileLine < moved.FileLine && (!before || p.FileLine > before->FileLine)) before = &p;
        if (p.FileLine > moved.FileLine && (!after || p.FileLine < after->FileLine)) after = &p;
    }
    // Both ends are allowed: between rows on 1 March and 1 May, a row may move to either of those
    // days or to any day between. A side without a neighbour sets no limit.
    return (!before || date >= before->Date) && (!after || date <= after->Date);
}

// Works out the texts that a dragged point would write, without changing the row. SavePoint calls
// it again to get the same texts for the actual write.
bool CDWU::GetNewPoint(int index, double date, double value, std::string& newDateText, std::string& newValueText,
                       std::string& caption) {
    try {
        if (!PointIndexOK(index)) return false;
        const SeasonFilePoint& p = f_Points[static_cast<std::size_t>(index)];
        const std::vector<std::string> fields = Split(p.Line, ',');
        const auto column = static_cast<std::size_t>(fi_OutColumn);
        // Item 0 of a line is the date and item c is column c, so column 2 needs at least three
        // items.
        if (fi_OutColumn < 1 || fields.size() < column + 1) return false;

        const double stored = StoredNumber(value);
        bool valueOk = false;
        const std::string& valueField = fields[column];
        // A plain number is replaced outright. Other text is treated as a formula and has to be
        // adjusted so that it yields the new number; if that fails, the point cannot be saved.
        if (IsNumberItem(valueField)) {
            newValueText = SignedValueText(stored);
            valueOk = true;
        } else {
            valueOk = VQ().AdjustSimpleFormula(valueField, stored, newValueText);
        }

        bool dateOk = false;
        const std::string& dateField = fields.front();
        // Number items are ruled out first, because a bare day number might otherwise be read as a
        // date.
        const bool isDate = !IsNumberItem(dateField) && ReadDateTimeInAnyLanguage(dateField).has_value();
        // English months whatever the language: the file is shared, and a
        // French "12 janv." would pass for a date with its year by its length.
        if (IsNumberItem(dateField) || (isDate && CharacterCount(dateField) <= kDateWithoutYearLength)) {
            newDateText = std::to_string(Day(date)) + " " + MonthName(Month(date), true);
            dateOk = UndatedMoveAllowed(index, date);
            if (!dateOk) {
                Trace("GetNewPoint():" + newDateText + " would pass a neighbouring row of " + fs_File, TraceDetail1);
            }
        } else if (isDate) {
            // The row carries its year: the new date keeps one.
            newDateText = EnglishDateText(date);
            dateOk = true;
        } else {
            dateOk = VQ().AdjustSimpleFormula(dateField, date, newDateText);
        }

        // Built even when the date or value was refused, so a caller that gets false here still
        // has texts to show.
        caption = MyFormatN(Variant(value), "", 11, true) + " on " + FormatDateTime(date, "d mmm yyyy") +
                  "\r\nfile: " + SharedRelativePath(path_.empty() ? fs_File : path_) + "\r\nline" +
                  std::to_string(index) + ": " + newDateText + ", " + newValueText;
        return dateOk && valueOk;
    } catch (...) {
        Report("GetNewPoint");
        return false;
    }
}

// Writes a dragged point into its row and file, then reads the file again. True means that both
// the write and the new reading succeeded.
bool CDWU::SavePoint(int index, double date, double value) {
    try {
        std::string newDate, newValue, caption;
        if (!GetNewPoint(index, date, value, newDate, newValue, caption)) return false;
        SeasonFilePoint& p = f_Points[static_cast<std::size_t>(index)];
        std::vector<std::string> fields = Split(p.Line, ',');
        const auto column = static_cast<std::size_t>(fi_OutColumn);
        if (fields.size() < column + 1) return false;
        // Only the date and the current column are replaced and the other items keep their text:
        // for column 2, "15 Mar,2.5,3" may become "20 Mar,2.5,+4.00".
        fields.front() = newDate;
        fields[column] = newValue;
        const std::string newLine = JoinItems(fields);
        // Asked once the new line is ready and before the row is touched, so a "no" leaves nothing
        // to undo.
        if (!AskYesNo(GetLanguageText(kSavePointText) + " " + fs_File)) return false;
        const std::string oldLine = p.Line;
        const bool oldChanged = p.Changed;
        p.Line = newLine;
        p.Changed = true;
        if (!SaveFile()) {
            // The file keeps what it had, and so does the row.
            p.Line = oldLine;
            p.Changed = oldChanged;
            return false;
        }
        // Copied so that the reload does not depend on what Clear leaves in path_. The reference p
        // must not be used from here on, as the rows are read anew.
        const std::string file = path_;
        Clear();
        return Initialise(file, -1);
    } catch (...) {
        Report("SavePoint");
        return false;
    }
}

void CDWU::Add() {
    try {
        // Tested before the count goes up, so a full table stays as it was.
        if (fi_NumPoints >= kSeasonFileRows) Raise(vberr::Overflow);
        // RedimArrays is given no size, so the count must already include the new row when it is
        // called.
        ++fi_NumPoints;
        RedimArrays();
        // A new row starts empty, not with what a deleted row left there.
        f_Points[static_cast<std::size_t>(fi_NumPoints)] = SeasonFilePoint{};
    } catch (...) {
        Report("Add:count=" + std::to_string(fi_NumPoints));
    }
}

void CDWU::Delete(int row) {
    try {
        if (row < 1 || row > fi_NumPoints) Raise(vberr::Subscript);
        // Read before the rows shift, since the slot then holds the next row.
        const int fileLine = f_Points[static_cast<std::size_t>(row)].FileLine;
        if (fileLine > 0 && static_cast<std::size_t>(fileLine) <= droppedLines_.size()) {
            droppedLines_[static_cast<std::size_t>(fileLine) - 1] = true;
        }
        for (int i = row; i < fi_NumPoints; ++i) {
            f_Points[static_cast<std::size_t>(i)] = std::move(f_Points[static_cast<std::size_t>(i) + 1]);
        }
        // The last slot was moved from and is emptied before the count drops. Deleting row 2 of 5
        // moves rows 3 to 5 into slots 2 to 4 and clears slot 5.
        f_Points[static_cast<std::size_t>(fi_NumPoints)] = SeasonFilePoint{};
        --fi_NumPoints;
        RedimArrays();
    } catch (...) {
        Report("Delete" + std::to_string(row));
    }
}

void CDWU::ShowValues(IListControl& list) {
    try {
        list.Clear();
        list.AddItem("File: " + fs_File);
        list.AddItem(std::string("DateFormulas= ") + TrueFalse(fb_DateFormulas) +
                     ", ValueFormulas= " + TrueFalse(fb_ValueFormulas));
        list.AddItem("Records=" + std::to_string(fi_NumPoints) + ", Columns= " + std::to_string(fi_NumColumns));
        list.AddItem("Site number= " + std::to_string(fl_LastSiteID));
        list.AddItem("Start day= " + NumberText(fd_StartDay) +
                     " (=" + FormatDateTime(DayOfYearToDate(fd_StartDay), "dd mmm") + ")");
        std::string header = PadColumn("Text") + "\t" + PadColumn("DOY") + "\t" + PadColumn("Date");
        for (std::size_t c = 1; c <= static_cast<std::size_t>(fi_NumColumns); ++c) {
            // One formula anywhere in the column changes the heading for the whole column, so the
            // scan stops at the first.
            bool formulas = false;
            for (int i = 1; i <= fi_NumPoints && !formulas; ++i)
                formulas = f_Points[static_cast<std::size_t>(i)].IsFormula[c];
            header += "\t" + PadColumn(formulas ? "Formula=Value" : "Value");
        }
        list.AddItem(header);
        // Starts at 0 to list the slot ahead of the first row as well, so the list has one row
        // more than the record count.
        for (int i = 0; i <= fi_NumPoints; ++i) {
            const SeasonFilePoint& p = f_Points[static_cast<std::size_t>(i)];
            std::string row = PadColumn(p.DateText) + "\t" + PadColumn(FormatDateTime(p.Date, "dd mmm"));
            for (std::size_t c = 1; c <= static_cast<std::size_t>(fi_NumColumns); ++c) {
                const std::string value = Format(p.Value[c], "0.000");
                row += "\t" + PadColumn(p.IsFormula[c] ? p.ValueText[c] + "=" + value : value);
            }
            list.AddItem(row);
        }
        // Comes last because LookupValue may move the rows of an undated file to other years: the
        // dates listed above are those from before that move.
        const double now = Now();
        list.AddItem("On " + FormatDateTime(now, "d mmm yyyy HH:MM") + "\tValue=" + Format(LookupValue(now), "0.000"));
    } catch (...) {
        Report("ShowValues");
    }
}

}  // namespace terva
