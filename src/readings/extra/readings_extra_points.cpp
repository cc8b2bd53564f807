// The extra rows around a plot: labels, dragging a point, output files.
#include <fmt/format.h>

#include <cctype>

#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/text/case_text.h"
#include "base/vb/variant.h"
#include "base/vb/vb_format.h"
#include "formulas/evaluate.h"
#include "platform/ini/safe_file.h"
#include "readings/extra/extra_sources.h"
#include "readings/extra/readings_extra.h"
#include "readings/seasonfiles/season_files.h"
#include "runtime/units/value_formats.h"

#include <cstring>

namespace terva {

namespace {

// A row's name is formula text: it may not leave the folder or hide.
std::string SafeFilePart(std::string_view name) {
    std::string out;
    for (const char c : name) {
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would otherwise be
        // negative, count as below 32 and become an underscore.
        const auto u = static_cast<unsigned char>(c);
        out += (c == '/' || c == '\\' || c == ':' || u < 32 || u == 127) ? '_' : c;
    }
    // Only the first dot is replaced, so "../a" comes out as "_._a". The empty test comes first
    // because front() on an empty string is undefined.
    if (!out.empty() && out.front() == '.') out.front() = '_';
    return out;
}

}  // namespace

// Builds "Name [formula]" on a copy of the formula, so the additions below never reach the row
// itself. A row out of range gives an empty text.
std::string CReadingsExtra::ExtraInfo(int row) {
    Trace("ExtraInfo():START:extra=" + std::to_string(row), TraceDetail1);
    std::string result;
    if (IsValidExtra(row)) {
        const ExtraRow& r = At(row);
        std::string text = r.Formula;
        // A formula holding neither a colon nor a bar doesn't tell the column, so the one the DWU
        // entry reports is added: with OutColumn() at 3, "abc" shows as "abc:3". The index must be
        // above 0, since 0 means the row is tied to no entry.
        if (r.FormulaStyle == ExtraStyle_RDI && r.DWUIndex > 0 && text.find(':') == std::string::npos &&
            text.find('|') == std::string::npos) {
            text += ":" + std::to_string(DWUs().DWU(r.DWUIndex).OutColumn());
        }
        if (row == ExtraRow_ScheduleDWU && !r.Source.empty() && !EqualNoCase(r.Source, "Forecast")) {
            text += " (from " + r.Source + ")";
        }
        result = r.Name + " [" + text + "]";
    }
    Trace("/ExtraInfo():info=" + result, TraceDetail1);
    return result;
}

std::string CReadingsExtra::PointInfo(int row, int point) {
    if (!IsValidPoint(row, point)) return {};
    const ExtraRow& r = At(row);
    const ExtraPoint& p = r.PointData[static_cast<std::size_t>(point)];
    std::string text =
        ExtraInfo(row) + " = " + MyFormatN(Variant(p.Value), "", static_cast<std::int16_t>(r.VOMAFormatCode), true);
    // The date is left off only for a simple row of exactly two points; any other style, or a
    // simple row with more points, gets it.
    if (!(r.FormulaStyle == ExtraStyle_Simple && r.PointCount == 2)) {
        text += " on " + FormatDateOrInvalid(Variant(p.Date), false);
    }
    // The entry knows the point by its own number, DWUPoint, not by its place in this row. When it
    // can't find the point, the label simply ends without the tip.
    if (r.DWUIndex > 0) {
        std::string date, value, tip;
        if (DWUs().DWU(r.DWUIndex).GetPoint(p.DWUPoint, date, value, tip)) text += "\r\n" + tip;
    }
    return text;
}

// Translates the row's point to the entry's own DWUPoint before asking. There is no try block
// here, so a point beyond the vector throws std::out_of_range to the caller.
int CReadingsExtra::RDIStyle(int row, int point) {
    const ExtraRow& r = At(row);
    if (r.FormulaStyle != ExtraStyle_RDI) return 0;
    return DWUs().RDIStyle(r.DWUIndex, r.PointData.at(static_cast<std::size_t>(point)).DWUPoint);
}

// Counterpart of RDIStyle() with the same translation and the same exception; rows of other styles
// are left alone without a word.
void CReadingsExtra::SetRDIStyle(int row, int point, int style) {
    const ExtraRow& r = At(row);
    if (r.FormulaStyle != ExtraStyle_RDI) return;
    DWUs().SetRDIStyle(r.DWUIndex, r.PointData.at(static_cast<std::size_t>(point)).DWUPoint, style);
}

bool CReadingsExtra::GetPoint(int row, int point, std::string& dateText, std::string& valueText, std::string& caption) {
    try {
        const ExtraRow& r = At(row);
        switch (r.FormulaStyle) {
            case ExtraStyle_Simple:
                // A simple row is one formula with no date of its own, so the date is emptied
                // rather than left with what the caller's string held before.
                dateText.clear();
                valueText = r.Formula;
                caption = r.Name + "=" + r.Formula;
                return true;
            case ExtraStyle_RDI:
                return DWUs().GetPoint(r.DWUIndex, r.PointData.at(static_cast<std::size_t>(point)).DWUPoint, dateText,
                                       valueText, caption);
            case ExtraStyle_Complex:
                // The texts are filled in although the answer is false, so a caller must not read
                // false as "nothing was set". The default case, by contrast, leaves all three
                // strings untouched.
                dateText = XDataText(row, point);
                valueText = r.Formula;
                caption = r.Name + "=" + r.Formula;
                return false;
            default: return false;
        }
    } catch (...) {
        Report("GetPoint");
        return false;
    }
}

namespace {
// A negative point stands for no existing point, and every such number is passed on as -1. at()
// checks against the vector's size, which starts at 21 whatever PointCount is, so staying within
// PointCount is the caller's part.
int FilePointOf(const ExtraRow& r, int point) {
    return point < 0 ? -1 : r.PointData.at(static_cast<std::size_t>(point)).DWUPoint;
}
}  // namespace

bool CReadingsExtra::GetNewPoint(int row, int point, double date, double value, std::string& newDateText,
                                 std::string& newValueText, std::string& caption) {
    try {
        const ExtraRow& r = At(row);
        if (r.FormulaStyle == ExtraStyle_Simple) {
            // Works out the text for the dragged value without storing it; SavePoint() repeats the
            // same call when the edit is kept. The date plays no part for a simple row, and
            // newDateText stays as the caller passed it.
            VQ().AdjustSimpleFormula(r.Formula, value, newValueText);
            caption = r.Name + "=" + r.Formula;
            return true;
        }
        if (r.FormulaStyle == ExtraStyle_RDI) {
            const bool ok =
                DWUs().GetNewPoint(r.DWUIndex, FilePointOf(r, point), date, value, newDateText, newValueText, caption);
            caption = r.Name + " = " + caption;
            return ok;
        }
        return false;
    } catch (...) {
        Report("GetNewPoint()");
        return false;
    }
}

std::string CReadingsExtra::GetAdjustedFormula(int row, int point, double date, double value) {
    try {
        const ExtraRow& r = At(row);
        std::string result;
        if (r.FormulaStyle == ExtraStyle_Simple) {
            VQ().AdjustSimpleFormula(r.Formula, value, result);
        } else if (r.FormulaStyle == ExtraStyle_RDI) {
            std::string newDate, newValue;
            // For an RDI row the answer is the caption the entry writes, without the row name that
            // GetNewPoint() puts in front. The new date and value texts are needed only to make
            // the call.
            DWUs().GetNewPoint(r.DWUIndex, FilePointOf(r, point), date, value, newDate, newValue, result);
        }
        return result;
    } catch (...) {
        Report("GetAdjustedFormula");
        return {};
    }
}

bool CReadingsExtra::SavePoint(int row, int point, double date, double value) {
    try {
        const ExtraRow& r = At(row);
        // An RDI row's points belong to its DWU entry, so the edit goes there and the row's
        // formula stays as it is.
        if (r.FormulaStyle == ExtraStyle_RDI) return DWUs().SavePoint(r.DWUIndex, FilePointOf(r, point), date, value);
        if (r.FormulaStyle != ExtraStyle_Simple) return false;
        std::string formula;
        // Starts from the stored formula, as the preview does, so the same value gives the same
        // text in both. The row's own Formula is not changed here; only the site is written to.
        VQ().AdjustSimpleFormula(r.Formula, value, formula);
        IExtraSite& site = ExtraSite();
        // The answer is the site write's own: a failed write is no edit.
        if (row == ExtraRow_HistoricalDWU) return site.SaveDWUFormula(formula);
        if (row == ExtraRow_ScheduleDWU) return site.SaveSchedulingDWUFormula(formula);
        // The two water-use rows have left by now through their own writers, so they need no
        // SiteField. Any other row without one has nowhere to be stored.
        if (r.SiteField.empty()) {
            Trace("SavePoint():" + r.Name + ":no site field holds this row", TraceError);
            return false;
        }
        return site.SaveField(r.SiteField, formula);
    } catch (...) {
        Report("SavePoint()");
        return false;
    }
}

namespace {
// A figure of the comma-separated file: a point for its decimal mark and
// no thousands mark under every language, so no figure splits its field.
std::string CsvFigure(double value, int places) {
    std::string text = fmt::format("{:.{}f}", value, places);
    // A small negative can round to nothing: -0.001 at two places prints as "-0.00" and is cut to
    // "0.00". -0.25 holds other digits and keeps its sign.
    if (text.find_first_not_of("-0.") == std::string::npos && text.front() == '-') text.erase(0, 1);
    return text;
}
}  // namespace

std::string CReadingsExtra::OutputFileName(int row) {
    // Nothing is put between the folder and the file name, so Home() must end with a separator.
    // For site 12 a row named "A/B" goes to "12_A_B.csv".
    return Program().Home() + std::to_string(ExtraSite().CurrentRID()) + "_" + SafeFilePart(At(row).Name) + ".csv";
}

bool CReadingsExtra::OutputExtra(int row) {
    try {
        const ExtraRow& r = At(row);
        const std::string file = OutputFileName(row);
        const auto date = [](double d) { return FormatDateOrInvalid(Variant(d), false); };
        std::string text = r.Name + "\r\n";
        text += "SeasonID=," + std::to_string(fl_SeasonID) + ",SiteID=," + std::to_string(fl_SiteID) + "\r\n";
        text += "Start=," + date(fd_StartDate) + ",End=," + date(fd_EndDate) + "\r\n";
        text += "Full=," + CsvFigure(fd_Full, 2) + ", Refill=," + CsvFigure(fd_Refill, 2) + ", PWP=," +
                CsvFigure(fd_PWP, 2) + "\r\n";
        // The formula stands last on its line, so commas inside it shift no other field.
        text += "Formula," + std::to_string(r.FormulaStyle) + ":Source=," + r.Source + "," + r.Formula + "\r\n";
        text += "Point, DWUPoint, Date, Value\r\n";
        // Starts at 1 because element 0 is the aggregate's scratch; a row without points yields
        // the headings alone.
        for (int p = 1; p <= r.PointCount; ++p) {
            const ExtraPoint& pt = r.PointData[static_cast<std::size_t>(p)];
            text += std::to_string(p) + ", " + std::to_string(pt.DWUPoint) + ", " + date(pt.Date) + ", " +
                    CsvFigure(pt.Value, 3) + "\r\n";
        }
        const auto written = ini::ReplaceFileContents(file, text, 0644);
        // Raised here and caught below, so a failed write is reported with its file and reason
        // like any other error, and the caller just gets false.
        if (!written) Raise(vberr::PathFileAccess, file + " cannot be written: " + ini::WriteErrorText(written.error));
        return true;
    } catch (...) {
        Report("OutputExtra:" + std::to_string(row));
        return false;
    }
}

bool CReadingsExtra::OutputExtras() {
    bool ok = true;
    // fi_NumExtras is the highest index, not a count: at 5 the loop covers six rows, 0 to 5.
    for (int row = 0; row <= fi_NumExtras; ++row) {
        // An unwritable folder fails every row alike: tell the user once.
        if (!OutputExtra(row)) {
            ok = false;
            break;
        }
    }
    return ok;
}

}  // namespace terva
