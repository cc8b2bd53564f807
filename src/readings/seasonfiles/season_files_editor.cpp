#include "readings/seasonfiles/season_files_editor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/numbers/day_of_year_and_lines.h"
#include "base/paths/file_paths.h"
#include "base/text/line_parsing.h"
#include "base/text/trim_text.h"
#include "base/text/typed_number.h"
#include "base/vb/date_words.h"
#include "base/vb/locale_profile.h"
#include "base/vb/variant.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_date_read.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "draw/device.h"
#include "formulas/evaluate.h"
#include "readings/readings_keys.h"
#include "readings/seasonfiles/season_file_io.h"
#include "readings/seasonfiles/season_files.h"
#include "runtime/controls/controls.h"
#include "runtime/files/file_ops.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/system/questions.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

// More grid lines than any spacing gives; a scale too wide for its step
// (the step lost in the rounding of huge numbers) stops there.
constexpr int kMaxGridLines = 100;
// The file's boxes and statuses, around the paths and reasons they name.
constexpr std::int32_t kCannotReadText = 31536;
constexpr std::int32_t kBinaryText = 31537;
constexpr std::int32_t kEmptyText = 31538;
constexpr std::int32_t kNewFileStatus = 31539;
constexpr std::int32_t kKeepsFirstValueText = 31540;
constexpr std::int32_t kWillBeLostText = 31541;
constexpr std::int32_t kSaveAnywayText = 31542;
constexpr std::int32_t kCannotSaveText = 31543;
constexpr std::int32_t kSavedStatus = 31544;
constexpr std::int32_t kNotDrawnStatus = 31545;

std::string Setting(const SettingKey& key) { return GetLocalSetting(key).ToText(); }

bool Flag(const SettingKey& key) { return NumberOrZero(Setting(key)) != 0; }

std::string StoredNumberText(double value) {
    char buffer[64];
    return std::string(PlainNumberText(value, buffer));
}

// A value scale box's text: a number, else a date.
double ScaleValue(const std::string& text) {
    if (auto number = TypedNumber(text)) return *number;
    if (auto date = ReadDateTime(text)) return *date;
    return 0;
}

// "1/6/2026", "1.6.2026" or "1/6": the day first, as an earlier build wrote
// the scale's dates with the user's separator; the clock's year when there
// is none. nullopt for any other text or a day the month does not have.
std::optional<double> DayFirstDate(std::string_view text) {
    int parts[3] = {0, 0, 0};
    std::size_t widths[3] = {0, 0, 0};
    std::size_t count = 0;
    char separator = 0;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            if (widths[count] == 4) return std::nullopt;
            parts[count] = parts[count] * 10 + (c - '0');
            ++widths[count];
        } else if ((c == '/' || c == '.' || c == '-') && (separator == 0 || c == separator) && count < 2 &&
                   widths[count] > 0) {
            separator = c;
            ++count;
        } else {
            return std::nullopt;
        }
    }
    if (count == 0 || widths[count] == 0 || widths[0] > 2 || widths[1] > 2) return std::nullopt;
    if (count == 1 && separator != '/') return std::nullopt;  // "1.6" is a number
    int year = count == 2 ? parts[2] : Year(Today());
    if (count == 2 && widths[2] == 2) year += year < 30 ? 2000 : 1900;
    if ((count == 2 && widths[2] != 2 && widths[2] != 4) || year < 100) return std::nullopt;
    const int month = parts[1];
    const int day = parts[0];
    if (month < 1 || month > 12 || day < 1) return std::nullopt;
    const double date = DateSerial(year, month, day);
    if (Day(date) != day) return std::nullopt;
    return date;
}

// A scale date as the settings keep it, "1 Jun 2026", under any language;
// one an earlier build wrote day first; a day number.
double ScaleDate(const std::string& text) {
    const std::string t = Trim(text, blanks::kSpaceTab, blanks::kSpaceTabCr);
    if (auto date = DayFirstDate(t)) return *date;
    if (auto number = TypedNumber(t)) return *number;
    if (auto date = ReadDateTimeInAnyLanguage(t)) return *date;
    return 0;
}

// A value as the season file reads it: a kept number under any language,
// any other number text as the locale takes it.
std::optional<double> Number(const std::string& text) {
    const std::string t = Trim(text, blanks::kSpaceTab, blanks::kSpaceTabCr);
    if (!IsPointNumberText(t) && !IsNumericText(t)) return std::nullopt;
    return Val(t);
}

bool DecimalComma() { return Locale().decimal != '.'; }

}  // namespace

std::optional<double> TypedNumber(std::string_view text) {
    const std::string t = Trim(std::string(text), blanks::kSpaceTab, blanks::kSpaceTabCr);
    if (IsPointNumberText(t)) return Val(t);
    if (IsNumericText(t)) return TypedNumberOrZero(t);
    return std::nullopt;
}

SeasonFilesEditor::SeasonFilesEditor() : yearStart_(FirstDayOfYear(Today())) {}

// ------------------------------------------------------------------ options

void SeasonFilesEditor::ControlsLoad() {
    Guarded("FSeasonFile:Controls_Load", [&] {
        SeasonFileEditorOptions& o = options_;
        o.file = Setting(keys::SeasonFileFile);
        o.longDateFormat = Setting(keys::SeasonFileLongDateFormat);
        o.shortDateFormat = Setting(keys::SeasonFileShortDateFormat);
        o.valueFormat = Setting(keys::SeasonFileValueFormat);
        o.formatDates = Flag(keys::SeasonFileDoDateFormat);
        o.formatValues = Flag(keys::SeasonFileDoValueFormat);
        o.todayColour = static_cast<std::int32_t>(NumberOrZero(Setting(keys::SeasonFileTodayColour)));
        o.editColour = static_cast<std::int32_t>(NumberOrZero(Setting(keys::SeasonFileEditColour)));
        o.formulaColour = static_cast<std::int32_t>(NumberOrZero(Setting(keys::SeasonFileFormulaColour)));
        o.showValues0 = Flag(keys::SeasonFileShowValues0);
        o.showValues1 = Flag(keys::SeasonFileShowValues1);
        o.showDates = Flag(keys::SeasonFileShowDates);
        o.plotFormula = Flag(keys::SeasonFilePlotFormula);
        o.formula = Setting(keys::SeasonFileFormula);
        o.ymax = ScaleValue(Setting(keys::SeasonFileYmax));
        o.ymin = ScaleValue(Setting(keys::SeasonFileYmin));
        o.xmin = ScaleDate(Setting(keys::SeasonFileXmin));
        o.xmax = ScaleDate(Setting(keys::SeasonFileXmax));
        o.columnWidth[0] = static_cast<int>(NumberOrZero(Setting(keys::SeasonFileColumnWidth0)));
        o.columnWidth[1] = static_cast<int>(NumberOrZero(Setting(keys::SeasonFileColumnWidth1)));
        o.columnWidth[2] = static_cast<int>(NumberOrZero(Setting(keys::SeasonFileColumnWidth2)));
    });
}

void SeasonFilesEditor::ControlsSave() {
    Guarded("FSeasonFile:Controls_Save", [&] {
        const SeasonFileEditorOptions& o = options_;
        const auto save = [](const SettingKey& key, const std::string& value) {
            SaveLocalSetting(key, Variant(value));
        };
        const auto flag = [](bool on) { return std::string(on ? "1" : "0"); };
        // English month names: the folder's settings read the same under
        // every language, where "d/m/yyyy" took the user's separator and
        // read as another day, or none, under another language.
        const auto date = [](double d) { return EnglishDateText(d); };
        save(keys::SeasonFileFile, o.file);
        save(keys::SeasonFileYmax, StoredNumberText(o.ymax));
        save(keys::SeasonFileYmin, StoredNumberText(o.ymin));
        save(keys::SeasonFileXmax, date(o.xmax));
        save(keys::SeasonFileXmin, date(o.xmin));
        save(keys::SeasonFileLongDateFormat, o.longDateFormat);
        save(keys::SeasonFileShortDateFormat, o.shortDateFormat);
        save(keys::SeasonFileValueFormat, o.valueFormat);
        save(keys::SeasonFileDoValueFormat, flag(o.formatValues));
        save(keys::SeasonFileDoDateFormat, flag(o.formatDates));
        save(keys::SeasonFileTodayColour, std::to_string(o.todayColour));
        save(keys::SeasonFileEditColour, std::to_string(o.editColour));
        save(keys::SeasonFileFormulaColour, std::to_string(o.formulaColour));
        save(keys::SeasonFileShowValues0, flag(o.showValues0));
        save(keys::SeasonFileShowValues1, flag(o.showValues1));
        save(keys::SeasonFileShowDates, flag(o.showDates));
        save(keys::SeasonFilePlotFormula, flag(o.plotFormula));
        save(keys::SeasonFileFormula, o.formula);
        const SettingKey* widths[3] = {&keys::SeasonFileColumnWidth0, &keys::SeasonFileColumnWidth1,
                                       &keys::SeasonFileColumnWidth2};
        for (int i = 0; i < 3; ++i) save(*widths[i], std::to_string(o.columnWidth[static_cast<std::size_t>(i)]));
    });
}

// ------------------------------------------------------------------ the file

void SeasonFilesEditor::SetStartText(std::string_view text) {
    startText_ = text;
    changed_ = true;
}

bool SeasonFilesEditor::LoadDWUFile(bool quietWhenMissing) {
    rows_.clear();
    dropsContent_ = false;
    const std::string path = SharedFullPath(options_.file);
    seasonfile_io::TextFile file;
    std::string why;
    const auto read = seasonfile_io::ReadTextFile(path, file, why);
    std::string problem;
    if (read != seasonfile_io::ReadStatus::Ok)
        problem = GetLanguageText(kCannotReadText) + " " + path + (why.empty() ? std::string() : ": " + why);
    else if (file.text.find('\0') != std::string::npos)
        problem = GetLanguageText(kBinaryText) + " " + path;
    else if (file.text.empty())
        problem = GetLanguageText(kEmptyText) + " " + path;
    loadFailed_ = !problem.empty();
    if (!problem.empty()) {
        if (quietWhenMissing && read == seasonfile_io::ReadStatus::Missing) {
            // The file a first start remembers is not there yet: a new one.
            rowsFile_ = options_.file;
            startText_ = "0";
            Status(GetLanguageText(kNewFileStatus) + " " + path);
            changed_ = false;
            RowsChanged();
            return false;
        }
        MyMsgBox(problem);
        changed_ = false;
        RowsChanged();
        return false;
    }
    const auto lines = seasonfile_io::SplitLines(file.text);
    startText_ = lines.empty() ? std::string() : std::string(lines.front());
    if (!startText_.empty() && startText_.back() == '\r') startText_.pop_back();
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // A last line break ends the file rather than starting a row.
        if (i + 1 == lines.size() && line.empty()) break;
        SeasonFileEditorRow row;
        const auto comma = line.find(',');
        if (comma != std::string_view::npos) {
            row.dateText = Trim(line.substr(0, comma), blanks::kSpaceTab, blanks::kSpaceTabCr);
            const std::string_view rest = line.substr(comma + 1);
            const auto next = rest.find(',');
            row.valueText = Trim(rest.substr(0, next), blanks::kSpaceTab, blanks::kSpaceTabCr);
            if (next != std::string_view::npos &&
                !Trim(rest.substr(next + 1), blanks::kSpaceTab, blanks::kSpaceTabCr).empty())
                dropsContent_ = true;
        } else if (!Trim(line, blanks::kSpaceTab, blanks::kSpaceTabCr).empty()) {
            dropsContent_ = true;
        }
        rows_.push_back(std::move(row));
    }
    rowsFile_ = options_.file;
    changed_ = false;
    return true;
}

bool SeasonFilesEditor::SaveDWUFile(bool saveAs) {
    bool saved = false;
    Guarded("FSeasonFile:SaveDWUFile: " + SharedFullPath(options_.file), [&] {
        ConvertToBaseUnits();
        const std::string path = SharedFullPath(options_.file);
        if (saveAs && FileExistsAPI(path) && !AskOverwriteFile(path)) return;
        // Only on the file the rows came from: a Save As writes a new file.
        if (!saveAs && dropsContent_ &&
            !AskYesNo(GetLanguageText(kKeepsFirstValueText) + " " + path + " " + GetLanguageText(kWillBeLostText) +
                      "\r\n" + GetLanguageText(kSaveAnywayText)))
            return;
        std::string text = startText_ + "\r\n";
        for (const SeasonFileEditorRow& row : rows_) {
            // An empty row says nothing; as ", " it would read as a row
            // without a date.
            if (Trim(row.dateText, blanks::kSpaceTab, blanks::kSpaceTabCr).empty() &&
                Trim(row.valueText, blanks::kSpaceTab, blanks::kSpaceTabCr).empty())
                continue;
            text += row.dateText + ", " + row.valueText + "\r\n";
        }
        std::string why;
        // The file's own encoding is not known for a new file: the text is
        // kept single-byte where it can be, as the older files are.
        if (!seasonfile_io::ReplaceFile(path, seasonfile_io::EncodeText(text, false), why)) {
            MyMsgBox(GetLanguageText(kCannotSaveText) + " " + path + ": " + why);
            return;
        }
        rowsFile_ = options_.file;
        changed_ = false;
        dropsContent_ = false;
        loadFailed_ = false;
        saved = true;
        Status(GetLanguageText(kSavedStatus) + " " + path);
    });
    // Whatever happened, formulas read the season files again.
    DWUs().Clear();
    return saved;
}

bool SeasonFilesEditor::LoadAndShow(bool quietWhenMissing) {
    if (!LoadDWUFile(quietWhenMissing)) return false;
    CalculateMaxMins();
    RowsChanged();
    Redraw();
    return true;
}

void SeasonFilesEditor::Activate() {
    // Unsaved rows are the user's work: they stay until saved or dropped. A
    // file that could not be read is not tried again at every activation:
    // its message would bring the window back and ask again.
    if (changed_ || loadFailed_) return;
    LoadAndShow();
}

bool SeasonFilesEditor::QuerySave() {
    if (!changed_) return true;
    // The question and the save name the file the rows came from, never a
    // file just picked in the list.
    const std::string chosen = options_.file;
    if (!rowsFile_.empty()) options_.file = rowsFile_;
    const int answer = AskYesNoCancel(SharedFullPath(options_.file));
    bool goOn = answer == vbNo;
    if (answer == vbYes) goOn = SaveDWUFile();
    options_.file = chosen;
    return goOn;
}

void SeasonFilesEditor::ChooseFile(std::string_view name) {
    if (name == rowsFile_ && !changed_) return;
    if (!QuerySave()) return;
    options_.file = name;
    changed_ = false;
    LoadAndShow();
}

bool SeasonFilesEditor::SaveAs() {
    std::string name = options_.file;
    if (!browse || !browse(name)) return false;
    const std::string previous = options_.file;
    options_.file = name;
    if (!SaveDWUFile(true)) {
        options_.file = previous;
        return false;
    }
    return true;
}

void SeasonFilesEditor::DoCommand(int index) {
    Guarded("FSeasonFile:DoCommand", [&] {
        switch (index) {
            case 0:
                if (unload) unload();
                break;
            case 1: SaveDWUFile(); break;
            case 2:
                if (help) help("SeasonFile");
                break;
            case 3: {
                if (!QuerySave()) break;
                std::string name = options_.file;
                if (!browse || !browse(name)) break;
                options_.file = name;
                changed_ = false;
                LoadAndShow();
                break;
            }
            case 4: Redraw(); break;
            case 5: RowsChanged(); break;
            case 6: SaveAs(); break;
            case 7:
                if (valuesList) {
                    VQ().SetScope(145, "frm_EditDWI.DoComamnd():show values");
                    VQ().SetCurrentDate(Now());
                    DWUs().ShowSeasonFileValues(options_.file, *valuesList);
                }
                break;
            case 8: {
                std::string text;
                if (valuesList)
                    for (int i = 0; i < valuesList->ListCount(); ++i) text += valuesList->List(i) + "\r\n";
                if (toClipboard) toClipboard(text);
                break;
            }
            default: break;
        }
    });
}

bool SeasonFilesEditor::QueryUnload() {
    ControlsSave();
    return QuerySave();
}

// ------------------------------------------------------------------ dates

double SeasonFilesEditor::GetDate(std::string_view dateText) {
    const std::string text = Trim(dateText, blanks::kSpaceTab, blanks::kSpaceTabCr);
    try {
        double date = 0;
        if (IsNumericText(text))
            date = Val(text) + startDate_ + yearStart_;
        else if (auto read = ReadDateTimeInAnyLanguage(text))
            date = *read;
        else
            date = VQ().Evaluate(text, false);
        // Outside the calendar (years 100 to 9999) a date can be neither shown
        // nor moved by years.
        if (!(date >= -657434 && date <= 2958465)) Raise(vberr::Overflow);
        return date;
    } catch (...) {
        // Traced only: the plot asks for every row at every redraw.
        ErrorReport("FSeasonFile:GetDate", false, true);
        return 0;
    }
}

void SeasonFilesEditor::ConvertToBaseUnits() {
    try {
        std::optional<double> date;
        if (options_.formatDates)
            date = ReadDateTimeInAnyLanguage(Trim(startText_, blanks::kSpaceTab, blanks::kSpaceTabCr));
        startDate_ = date ? *date : Val(Trim(startText_, blanks::kSpaceTab, blanks::kSpaceTabCr));
    } catch (...) {
        // A start number too large to hold counts from 0; said in the trace.
        ErrorReport("FSeasonFile:ConvertToBaseUnits", false, true);
        startDate_ = 0;
    }
}

// ------------------------------------------------------------------ grid

SeasonFileEditorRow* SeasonFilesEditor::RowAt(std::int32_t row) {
    if (row < 0 || row >= RowCount()) return nullptr;
    return &rows_[static_cast<std::size_t>(row)];
}

bool SeasonFilesEditor::MakeNewRow() {
    rows_.emplace_back();
    changed_ = true;
    return true;
}

Variant SeasonFilesEditor::GetUserData(std::int32_t row, std::int16_t column) {
    const SeasonFileEditorRow* r = RowAt(row);
    if (r == nullptr) return Variant("");
    // A cell that cannot be shown is blank: the grid asks while it paints.
    try {
        return CellText(r, column);
    } catch (...) {
        return Variant("");
    }
}

Variant SeasonFilesEditor::CellText(const SeasonFileEditorRow* row, std::int16_t column) {
    const SeasonFileEditorRow* r = row;
    switch (column) {
        case ColumnDate: return Variant(r->dateText);
        case ColumnFormatted: return Variant(Format(Variant::Date(GetDate(r->dateText)), options_.shortDateFormat));
        case ColumnValue:
            if (options_.formatValues && Number(r->valueText))
                return Variant(FormatTimeOrValue(Variant(*Number(r->valueText)), Variant(options_.valueFormat), true));
            // A kept number shows with the user's decimal mark, as it is typed.
            if (DecimalComma() && IsPointNumberText(Trim(r->valueText, blanks::kSpaceTab, blanks::kSpaceTabCr))) {
                std::string shown = r->valueText;
                std::replace(shown.begin(), shown.end(), '.', Locale().decimal);
                return Variant(shown);
            }
            return Variant(r->valueText);
        default: return Variant("");
    }
}

void SeasonFilesEditor::StoreUserData(std::int32_t row, std::int16_t column, const Variant& value) {
    changed_ = true;
    SeasonFileEditorRow* r = RowAt(row);
    if (r == nullptr) return;
    try {
        if (column == ColumnDate) {
            r->dateText = value.IsNull() ? std::string() : value.ToText();
        } else if (column == ColumnValue) {
            const std::string text = value.IsNull() ? std::string() : value.ToText();
            if (options_.formatValues) {
                // A number in the user's unit, or hours and minutes where the
                // cell shows them; anything else leaves the cell.
                const std::string trimmed = Trim(text, blanks::kSpaceTab, blanks::kSpaceTabCr);
                if (!IsTypedValueText(trimmed, options_.valueFormat)) return;
                const Variant typed(trimmed);
                // Kept with a point: the file's commas part its items.
                std::string kept = SingleText(UserValueToStandard(typed, options_.valueFormat));
                std::replace(kept.begin(), kept.end(), Locale().decimal, '.');
                r->valueText = kept;
            } else {
                // The file keeps a number with a point whatever the language:
                // "2,5" typed with a decimal comma is 2.5, not the 2 the
                // file's commas would leave of it. A formula stays as typed.
                const std::string trimmed = Trim(text, blanks::kSpaceTab, blanks::kSpaceTabCr);
                const bool typedNumber = !IsPointNumberText(trimmed) && IsNumericText(trimmed);
                r->valueText = typedNumber ? StoredNumberText(TypedNumberOrZero(trimmed)) : text;
            }
        }
    } catch (...) {
        // A value that does not convert leaves the cell as it was.
    }
}

bool SeasonFilesEditor::DeleteRow(std::int32_t row) {
    if (RowAt(row) == nullptr) return false;
    rows_.erase(rows_.begin() + row);
    changed_ = true;
    return true;
}

// ------------------------------------------------------------------ the curve

void SeasonFilesEditor::TickInterval(double a, double b, double& step) {
    const double r = std::fabs(a - b);
    if (r == 0) return;
    const double p = std::pow(10.0, std::floor(std::log10(r) + 0.3) - 1);
    step = p;
    if (r / p > 12) {
        step = 2 * p;
        if (r / (2 * p) > 12) step = 5 * p;
    }
}

void SeasonFilesEditor::CalculateMaxMins() {
    Guarded("FSeasonFile:CalculateMaxMins", [&] {
        double max = -1e37;
        double min = 1e37;
        bool any = false;
        for (const SeasonFileEditorRow& row : rows_) {
            const auto v = Number(row.valueText);
            if (!v) continue;
            any = true;
            max = std::max(max, *v);
            min = std::min(min, *v);
        }
        if (!any) {
            // Nothing to scale by: the scale a new file starts with.
            options_.ymin = 0;
            options_.ymax = 10;
        } else {
            if (min > 0)
                min = 0;
            else
                min -= (max - min) * 0.1;
            max += (max - min) * 0.1;
            options_.ymax = max;
            options_.ymin = min;
        }
        if (scaleChanged) scaleChanged();
    });
}

void SeasonFilesEditor::UpdateAllDates() {
    Guarded("FSeasonFile:UpdateAllDates", [&] {
        double x0 = options_.xmin;
        if (x0 < 3000) {
            x0 = Today();
            options_.xmin = x0;
            options_.xmax = x0 + 365;
            if (scaleChanged) scaleChanged();
        }
        double previous = 0;
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            double d = GetDate(rows_[i].dateText);
            while (d >= x0) d = DateAdd("yyyy", -1, d);
            const double floor = i == 0 ? x0 : previous;
            while (d <= floor) d = DateAdd("yyyy", 1, d);
            rows_[i].placedDate = d;
            previous = d;
        }
    });
}

std::string SeasonFilesEditor::FormatPlotDate(double date) const {
    if (options_.formatDates) return Format(Variant::Date(date), options_.shortDateFormat);
    return StrText(date);
}

std::string SeasonFilesEditor::FormatPlotValue(double value, bool units) const {
    if (options_.formatValues) return FormatTimeOrValue(Variant(value), Variant(options_.valueFormat), units);
    return StrText(value);
}

void SeasonFilesEditor::PlaceText(draw::Device& dev, std::string_view text, double x, double y, int mode) {
    try {
        double gapX = 0;
        double gapY = 0;
        if (mode < 0) {
            gapX = dev.TextWidth("X");
            gapY = std::fabs(dev.TextHeight("X"));
            mode = -mode;
        }
        const double w = dev.TextWidth(text);
        const double h = std::fabs(dev.TextHeight(text));
        double left = x - w / 2;
        if (mode >= 5 && mode <= 7) left = x - w - gapX;
        if (mode >= 1 && mode <= 3) left = x + gapX;
        // y grows upwards: the top edge of a text above the point is y + h.
        double top = y + h / 2;
        if (mode == 1 || mode == 7 || mode == 8) top = y + gapY + h;
        if (mode >= 3 && mode <= 5) top = y - gapY;
        dev.SetCurrentX(static_cast<float>(left));
        dev.SetCurrentY(static_cast<float>(top));
        dev.Print(text);
    } catch (...) {
        // A label that cannot be placed is left out; the plot goes on without it.
    }
}

// Far outside the picture a point cannot be seen, and its pixels would not
// fit the device's coordinates.
bool SeasonFilesEditor::Near(double x, double y) const {
    const SeasonFileEditorOptions& o = options_;
    return std::fabs(x - o.xmin) < 100 * std::fabs(o.xmax - o.xmin) &&
           std::fabs(y - o.ymin) < 100 * std::fabs(o.ymax - o.ymin);
}

void SeasonFilesEditor::PlotFormulas(draw::Device& dev) {
    if (options_.plotFormula && !Trim(options_.formula, blanks::kSpaceTab, blanks::kSpaceTabCr).empty()) {
        Guarded("FSeasonFile:PlotFormulas", [&] {
            const auto r = static_cast<float>(pointRadius_);
            VQ().SetScope(145, "frm_EditDWU.PlotFormulas()");
            // A formula that cannot be worked out (a file not made yet, a
            // slip in typing) is said once on the status line and draws
            // nothing: its box came at each of its points, at every redraw.
            const auto tell = [&](const std::string& why) {
                if (why == formulaTold_) return;
                formulaTold_ = why;
                if (!why.empty()) Status(GetLanguageText(kNotDrawnStatus) + " " + why);
            };
            std::string error;
            if (!VQ().CompileExpression(options_.formula, error)) {
                tell(error);
                return;
            }
            const QuietFormulaErrors quiet(VQ());
            const long failures = VQ().FailureCount();
            const double xmin = options_.xmin;
            VQ().SetCurrentDate(xmin);
            double y = VQ().Evaluate(options_.formula, false);
            dev.SetForeColor(options_.formulaColour);
            if (Near(xmin, y)) dev.Circle(static_cast<float>(xmin), static_cast<float>(y), r, options_.formulaColour);
            const double step = xStep_ / 5;
            double px = xmin;
            double py = y;
            for (int i = 0; i <= 5 * kMaxGridLines && step > 0 && xmin + i * step <= options_.xmax; ++i) {
                const double x = xmin + i * step;
                VQ().SetCurrentDate(x);
                y = VQ().Evaluate(options_.formula, false);
                if (Near(px, py) && Near(x, y))
                    dev.Line(static_cast<float>(px), static_cast<float>(py), static_cast<float>(x),
                             static_cast<float>(y));
                if (options_.showValues1) PlaceText(dev, FormatPlotValue(y, false), x, y, 1);
                px = x;
                py = y;
            }
            PlaceText(dev, options_.formula, options_.xmax, py, 7);
            tell(VQ().FailureCount() != failures ? VQ().ErrorText() : std::string());
        });
    }
    dev.SetForeColor(0);
    VQ().SetScope(1, "-");
}

void SeasonFilesEditor::PlotCurve(draw::Device& dev) {
    // Drawing is asked for by paint and click events: nothing may escape.
    try {
        DrawCurve(dev);
    } catch (...) {
        ErrorReport("FSeasonFile:PlotCurve", false, true);
    }
}

void SeasonFilesEditor::DrawCurve(draw::Device& dev) {
    UpdateAllDates();
    ConvertToBaseUnits();
    const SeasonFileEditorOptions& o = options_;
    const double xmin = o.xmin;
    const double xmax = o.xmax;
    const double ymin = o.ymin;
    const double ymax = o.ymax;
    if (xmax - xmin == 0 || ymax - ymin == 0) return;
    const auto f = [](double v) { return static_cast<float>(v); };
    const auto step = [&](auto&& body) {
        try {
            body();
        } catch (...) {
            // One part of the plot that cannot be drawn does not stop the others.
        }
    };
    const float dx = f((xmax - xmin) * 0.1);
    const float dy = f((ymax - ymin) * 0.1);
    // A scale the device's single precision cannot tell apart draws nothing.
    // Ymax below Ymin is a scale too: the curve is drawn upside down.
    if (!(f(xmax) + dx != f(xmin) - dx) || !(f(ymax) + dy != f(ymin) - dy) || !std::isfinite(f(ymax) + dy) ||
        !std::isfinite(f(xmax) + dx) || !std::isnormal(dx) || !std::isnormal(dy))
        return;
    dev.Clear();
    dev.SetUserScale(f(xmin) - dx, f(ymax) + dy, f(xmax) + dx, f(ymin) - dy);
    pointRadius_ = (xmax - xmin) * 0.01;
    const float r = f(pointRadius_);
    dev.SetFillColor(0xFFFFFF);
    dev.SetFillStyle(0);
    dev.SetDrawStyle(0);
    dev.SetDrawWidth(1);
    step([&] { dev.LineBox(f(xmin), f(ymin), f(xmax), f(ymax), dev.ForeColor()); });
    TickInterval(xmin, xmax, xStep_);
    // The time axis is read as dates whatever "Format dates" says: day
    // numbers such as 46388 mean nothing to a user and run into each other.
    const std::string axisFormat = o.shortDateFormat.empty() ? std::string("d/m") : o.shortDateFormat;
    double labelsEnd = -std::numeric_limits<double>::infinity();
    // The value at the foot of the value axis ends a letter's width left of
    // it and reaches down into the dates' row: the first date stands right
    // of it rather than run into it ("01/1").
    const double footEnd = xmin - dev.TextWidth("X") + dev.TextWidth(" ");
    for (int i = 0; i <= kMaxGridLines && xStep_ > 0 && xmin + i * xStep_ <= xmax; ++i) {
        const double x = xmin + i * xStep_;
        step([&] {
            dev.Line(f(x), f(ymin), f(x), f(ymax));
            const std::string label = Format(Variant::Date(x), axisFormat);
            const double half = dev.TextWidth(label) / 2;
            const double centre = i == 0 ? std::max(x, footEnd + half) : x;
            // A label that would touch the one before it is left out; its grid line stays.
            if (centre - half <= labelsEnd) return;
            PlaceText(dev, label, centre, ymin, 4);
            labelsEnd = centre + half + dev.TextWidth(" ");
        });
    }
    TickInterval(ymin, ymax, yStep_);
    for (int i = 0; i <= kMaxGridLines && yStep_ > 0 && ymin + i * yStep_ <= ymax; ++i) {
        const double y = ymin + i * yStep_;
        step([&] {
            dev.Line(f(xmin), f(y), f(xmax), f(y));
            PlaceText(dev, FormatPlotValue(y, false), xmin, y, -6);
        });
    }
    double now = 0;
    bool known = false;
    step([&] {
        // A file not saved yet has no value: the formula language would say so.
        if (!FileExistsAPI(SharedFullPath(o.file))) return;
        VQ().SetScope(145, "frm_EditDWU.PlotCurve()");
        VQ().SetCurrentDate(Now());
        now = VQ().Evaluate(o.file, false);
        known = true;
    });
    const double labelX = (xmin + xmax) / 2;
    const double labelY = ymax + dy / 2.0;
    // Without a value there is nothing to label and nothing to point at:
    // a made-up 0 would draw a line from the label down to the axis.
    step([&] {
        if (known)
            PlaceText(dev, FormatPlotValue(now, true) + " at: " + Format(Variant::Date(Now()), "c"), labelX, labelY, 8);
    });
    const double today = Today();
    step([&] {
        dev.SetDrawWidth(2);
        dev.SetForeColor(o.todayColour);
        dev.Line(f(today), f(ymin), f(today), f(ymax));
        dev.SetDrawWidth(1);
        if (known && Near(today, now)) dev.Line(f(labelX), f(labelY), f(today), f(now));
    });
    dev.SetForeColor(o.editColour);
    dev.SetDrawWidth(1);
    // A point far outside the picture is left out like a formula.
    const auto value = [&](std::size_t i) -> std::optional<double> {
        const auto v = Number(rows_[i].valueText);
        if (!v || !Near(rows_[i].placedDate, *v)) return std::nullopt;
        return v;
    };
    const auto point = [&](std::size_t i, bool last) {
        const auto v = value(i);
        if (!v) return;
        const double x = rows_[i].placedDate;
        dev.SetFillColor(0xFFFFFF);
        dev.SetFillStyle(0);
        step([&] { dev.Circle(f(x), f(*v), r, o.editColour); });
        const bool both = o.showDates && o.showValues0;
        step([&] {
            if (both || (last && o.showDates)) PlaceText(dev, FormatPlotDate(x), x, *v, 3);
            if (both || (last && o.showValues0)) PlaceText(dev, FormatPlotValue(*v, false), x, *v, 7);
            if (!last && o.showValues0 && !o.showDates) PlaceText(dev, FormatPlotValue(*v, false), x, *v, 8);
            if (!last && o.showDates && !o.showValues0) PlaceText(dev, FormatPlotDate(x), x, *v, 4);
        });
        dev.SetForeColor(o.editColour);
    };
    for (std::size_t i = 0; i + 1 < rows_.size(); ++i) {
        const auto a = value(i);
        const auto b = value(i + 1);
        if (a && b) dev.Line(f(rows_[i].placedDate), f(*a), f(rows_[i + 1].placedDate), f(*b));
        point(i, false);
    }
    if (!rows_.empty()) {
        const auto last = value(rows_.size() - 1);
        const auto first = value(0);
        // The year closes: the last row joins the first one a year on.
        if (last && first) dev.Line(f(rows_.back().placedDate), f(*last), f(rows_.front().placedDate + 365), f(*first));
        point(rows_.size() - 1, true);
    }
    PlotFormulas(dev);
    dev.Refresh();
}

}  // namespace terva
