// Cells as they are shown: the stored value resolved by the row's kind,
// calibrated to soil water, turned into a percent of the available water in
// the percent modes, converted into the user's units and formatted.
#include <algorithm>
#include <cmath>

#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/numbers/scales.h"
#include "base/text/line_parsing.h"
#include "base/text/text_helpers.h"
#include "base/vb/rgb_colours.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "formulas/evaluate.h"
#include "readings/calibrations.h"
#include "readings/update/pass_cells.h"
#include "readings/update_settings.h"
#include "readings/vcr_data.h"
#include "runtime/files/file_lists.h"
#include "runtime/units/code_tables.h"
#include "runtime/units/units.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

// Turns a row and column into a number or a text, through member state that describes the cell
// being worked on. A read first takes the display mode into mode_, then SetCellFormat picks format
// and unit code, then DoValue leaves the resolved number in cellValue_; converting and formatting
// come last and use what those steps left behind. Another read in between replaces that state, so
// the steps for one cell must stay together. CalibratedValueRC and GetDepthValuesRC are shortcuts
// for frequent reads and fall back to the long path for cells they cannot settle themselves.
constexpr int kResultNone = 0;
constexpr int kResultValue = 1;
// Kept apart from "no value" so that Text can show "NoCals"; the numeric readers test for
// kResultValue and treat both alike.
constexpr int kNoCalibrations = 2;

// Never stored, or stored empty: no value.
bool Blank(const Variant& v) { return v.IsNull() || v.IsEmpty(); }

// Callers that must tell a missing cell from zero test Blank first, since the number alone does
// not show the difference.
double AsNumber(const Variant& v) {
    if (v.IsNumber() || v.IsDate() || v.IsBoolean()) return v.Number();
    return NumberOrZero(v);
}

// The site's irrigation display units (0 depth, 1 volume, 2 time, 3 volume
// per emitter) from the format code of its own choice.
int IrrigationUnitsOf(std::int16_t code) {
    // Code 23, for example, gives 2, which IrrigationText shows as a time. A code not listed
    // counts as depth.
    switch (code) {
        case 13: return 1;
        case 23: return 2;
        case 16: return 3;
        default: return 0;
    }
}

}  // namespace

// ---------------------------------------------------------------- stored

Variant CVCRData::Data(int row, long column) {
    try {
        if (row < 1 || row > fieldCount_) return Variant();
        // Column -5 is not stored but made up as the day before the first reading. If column 1 has
        // date 100, the date row gives 99 and the other rows repeat column 1. With no readings the
        // date row gives 1 and the others 0.
        if (column == -5) {
            Trace(TraceReadings, TraceDetail2,
                  "Get Data():row=" + std::to_string(row) + ":column=-5:RecordCount=" + std::to_string(recordCount_));
            if (recordCount_ == 0) return Variant(row == dateRow_ ? 1 : 0);
            const Variant& first = Cell(row, 1);
            if (row != dateRow_ || Blank(first)) return first;
            return Variant::Date(AsNumber(first) - 1);
        }
        return Stored(row, column);
    } catch (...) {
        Report("Get Data:row=" + std::to_string(row) + ":column=" + std::to_string(column));
        return Variant();
    }
}

// The output is cleared first, so after false it is empty and holds no earlier formula.
bool CVCRData::GetFormula(int row, std::string& formula) {
    formula.clear();
    if (row < 1 || static_cast<std::size_t>(row) >= rows_.size()) return false;
    const std::string& text = rows_[static_cast<std::size_t>(row)].Formula();
    if (!TextLooksLikeFormula(text)) return false;
    formula = text;
    return true;
}

long CVCRData::ID(long column) {
    const Variant v = Data(idRow_, column);
    return static_cast<long>(RoundHalfEven(Blank(v) ? 0.0 : AsNumber(v)));
}

void CVCRData::SetID(long column, long id) { SetCell(idRow_, column, Variant(id)); }

// ---------------------------------------------------------------- formats

void CVCRData::SetRowFormat(int row) {
    // Notes only where the format comes from; CellFormat builds the text when it is needed. There
    // is no range check here, so row must be a valid index of rows_. The unit code is fi_Format
    // for screen and graphics alike.
    const CGraphLine& line = rows_[static_cast<std::size_t>(row)];
    cellFormatCode_ = line.fi_Format;
    cellFormatFrom_ = doingGraphics_ ? FormatFrom::GraphicsRow : FormatFrom::ScreenRow;
    cellFormatRow_ = row;
}

// Leaves cellFormatCode_, which steers the unit conversion, untouched. A caller that changes the
// meaning of the number has to set that code as well.
void CVCRData::SetCellFormatText(std::string_view text) {
    cellFormatFrom_ = FormatFrom::Text;
    cellFormatText_ = text;
}

void CVCRData::SetCellFormatOfCode(std::int16_t code, bool withLabel) {
    cellFormatOfCode_ = code;
    cellFormatFrom_ = withLabel ? FormatFrom::CodeWithLabel : FormatFrom::Code;
}

std::string CVCRData::CellFormat() const {
    switch (cellFormatFrom_) {
        case FormatFrom::ScreenRow:
        case FormatFrom::GraphicsRow: {
            // The row records may have changed since the format was noted, so the index is tested
            // again; a row that no longer exists gives an empty format.
            if (cellFormatRow_ < 0 || static_cast<std::size_t>(cellFormatRow_) >= rows_.size()) return {};
            const CGraphLine& line = rows_[static_cast<std::size_t>(cellFormatRow_)];
            return cellFormatFrom_ == FormatFrom::GraphicsRow ? line.gFormatText() : line.MSFormat();
        }
        case FormatFrom::Code: return FormatOfCode(cellFormatOfCode_, false);
        case FormatFrom::CodeWithLabel: return FormatOfCode(cellFormatOfCode_, true);
        case FormatFrom::Text: break;
    }
    return cellFormatText_;
}

// Returns a code only if the format comes from a row whose pattern text is empty. 0 tells Text to
// use the pattern from CellFormat instead. Screen and graphics each have their own code and units
// flag.
std::int16_t CVCRData::NamedCellCode(bool& withUnits) const {
    withUnits = false;
    if (cellFormatFrom_ != FormatFrom::ScreenRow && cellFormatFrom_ != FormatFrom::GraphicsRow) return 0;
    if (cellFormatRow_ < 0 || static_cast<std::size_t>(cellFormatRow_) >= rows_.size()) return 0;
    const CGraphLine& line = rows_[static_cast<std::size_t>(cellFormatRow_)];
    const bool graphics = cellFormatFrom_ == FormatFrom::GraphicsRow;
    if (!(graphics ? line.gFormatText() : line.MSFormat()).empty()) return 0;
    withUnits = (graphics ? line.gUnits() : line.Units()) != 0;
    return graphics ? line.fi_gFormat : line.fi_Format;
}

// Starts from the row's format and overrides it for cells that hold amounts of water. It reads
// mode_, so the caller must refresh that first. cellIsAmount_ matters beyond the format: DoValue
// does not calibrate a cell marked with it.
void CVCRData::SetCellFormat(int row, long column) {
    SetRowFormat(row);
    cellIsAmount_ = false;
    cellInIrrigationUnits_ = false;
    const std::int16_t mode = mode_;
    if (mode == 6) {
        SetCellFormatText({});
        cellFormatCode_ = 0;
        return;
    }
    const bool withLabel = units_ != 0;
    const CGraphLine& line = rows_[static_cast<std::size_t>(row)];
    if (line.CalType != 0) {
        if (mode == 1) {
            SetCellFormatText({});
            cellFormatCode_ = 0;
        }
        // Within the rows from effectiveRow_ to deliveredRow_ the column's type decides whether
        // the cell is an amount. This comes after the mode 1 step, so an amount gets its format
        // back even there.
        if (row < effectiveRow_ || row > deliveredRow_) return;
        switch (TypeOf(column)) {
            case 2:
            case 26: cellInIrrigationUnits_ = true; [[fallthrough]];
            case 3:
                cellFormatCode_ = 11;
                SetCellFormatOfCode(11, withLabel);
                cellIsAmount_ = true;
                break;
            case 14:
                cellFormatCode_ = 14;
                SetCellFormatOfCode(14, withLabel);
                cellIsAmount_ = true;
                break;
            default: break;
        }
        return;
    }
    if (line.IsUserFormula() != 0) return;
    // The test for row > 0 keeps a row number of 0, which marks an absent row, from matching.
    const bool rainRow = row > 0 && (row == drRow_ || row == erRow_);
    const bool irrigationRow = row > 0 && (row == diRow_ || row == eiRow_);
    if (rainRow || irrigationRow) {
        cellFormatCode_ = 11;
        SetCellFormatOfCode(11, withLabel);
        cellIsAmount_ = true;
        cellInIrrigationUnits_ = irrigationRow;
    }
}

// More than a question: a true answer also replaces the cell's format with the "AMT" one. Calling
// it, directly or through IsPercentCell, between choosing a format and using it can therefore
// change what is shown.
bool CVCRData::IsGainAmountCell(int row, long column) {
    const CGraphLine& line = rows_[static_cast<std::size_t>(row)];
    if (line.CalType == 0 || row < effectiveRow_ || row > deliveredRow_) return false;
    if (!IsGainColumnType(TypeOf(column))) return false;
    SetCellFormatText(FormatCodeText("AMT", units_ != 0, cellFormatCode_));
    return true;
}

// Only modes 2 to 5 show percents. Root-zone rows qualify in all of them, calibrated rows unless
// the cell is a gain amount.
bool CVCRData::IsPercentCell(int row, long column) {
    const std::int16_t mode = mode_;
    if (mode < 2 || mode > 5) return false;
    if (RootZoneRow(row)) return true;
    return rows_[static_cast<std::size_t>(row)].CalType != 0 && !IsGainAmountCell(row, column);
}

bool CVCRData::PercentRange(int row, double& full, double& lower) {
    const std::int16_t mode = mode_;
    // Fixed records, read in place: this runs for every percent cell shown.
    full = NumberOrZero(Cell(row, -2));
    // Modes 2 and 3 measure down to the record in column 0, modes 4 and 5 to the one in column -1.
    // Equal limits return false, because the caller divides by their difference.
    lower = NumberOrZero(Cell(row, mode == 2 || mode == 3 ? 0 : -1));
    return full != lower;
}

// Replaces cellValue_, which must already be calibrated, by a percent. With full 30, lower 10 and
// value 15, modes 2 and 4 give (15 - 10) * 100 / 20 = 25, and modes 3 and 5 give the complement,
// 75. Nothing is clamped, so a value above full exceeds 100 in modes 2 and 4. The unit code
// becomes 0, as a percent is no longer a quantity in the row's units.
void CVCRData::DoPercentTawStuff(int row, long column) {
    try {
        if (!IsPercentCell(row, column)) return;
        double full = 0, lower = 0;
        if (!PercentRange(row, full, lower)) {
            cellValue_ = MissingValue;
        } else {
            const std::int16_t mode = mode_;
            cellValue_ = mode == 2 || mode == 4 ? (cellValue_ - lower) * 100 / (full - lower)
                                                : (full - cellValue_) * 100 / (full - lower);
        }
        SetCellFormatText("0");
        cellFormatCode_ = 0;
    } catch (...) {
        Report("DoPercentTawStuff");
    }
}

// ---------------------------------------------------------------- resolver

int CVCRData::DoValue(int row, long column) {
    try {
        // Rows beyond the row records (no store loaded) have nothing to show.
        if (row < 1 || static_cast<std::size_t>(row) >= rows_.size()) return kResultNone;
        // Columns below 1 are the fixed records and the made-up column -5. They are read as
        // stored, without formulas or calibration, but can still become percents.
        if (column < 1) {
            const Variant v = Data(row, column);
            if (Blank(v)) return kResultNone;
            cellValue_ = AsNumber(v);
            DoPercentTawStuff(row, column);
            return kResultValue;
        }
        const CGraphLine& line = rows_[static_cast<std::size_t>(row)];
        // A formula reads other cells of this store: this cell's format must
        // survive them.
        struct FormatState {
            // Copies all the format members, since each cell the formula reads runs SetCellFormat
            // for itself. Restore has to be called after the evaluation; there is no destructor
            // that does it.
            CVCRData& store;
            FormatFrom from;
            int row;
            std::int16_t ofCode;
            std::string text;
            std::int16_t code;
            bool amount, irrigation;
            explicit FormatState(CVCRData& s)
                : store(s),
                  from(s.cellFormatFrom_),
                  row(s.cellFormatRow_),
                  ofCode(s.cellFormatOfCode_),
                  text(s.cellFormatText_),
                  code(s.cellFormatCode_),
                  amount(s.cellIsAmount_),
                  irrigation(s.cellInIrrigationUnits_) {}
            void Restore() {
                store.cellFormatFrom_ = from;
                store.cellFormatRow_ = row;
                store.cellFormatOfCode_ = ofCode;
                store.cellFormatText_ = text;
                store.cellFormatCode_ = code;
                store.cellIsAmount_ = amount;
                store.cellInIrrigationUnits_ = irrigation;
            }
        };
        // A row whose formula comes back to the row itself has no value.
        // Only formula rows are noted: no other row can come back.
        const bool formula = line.DataType == 2 || line.DataType == 3;
        // If row 5 reads row 7 and row 7 reads row 5, the second visit to row 5 ends here instead
        // of recursing without end. Only the row is compared, so a formula that reads its own row
        // in another column is refused too.
        if (formula && std::find(resolving_.begin(), resolving_.end(), row) != resolving_.end()) {
            Trace(TraceReadings, TraceLog, "DoValue():row refers to itself:row=" + std::to_string(row));
            return kResultNone;
        }
        // Takes the row off the list on every way out, exceptions included. A row left behind
        // would be taken for a self-reference at its next read.
        struct Resolving {
            std::vector<int>* rows;
            Resolving(std::vector<int>* r, int row) : rows(r) {
                if (rows) rows->push_back(row);
            }
            ~Resolving() {
                if (rows) rows->pop_back();
            }
        } resolving(formula ? &resolving_ : nullptr, row);
        Variant computed;
        const Variant* v = &computed;
        switch (line.DataType) {
            case 0:
                computed = Stored(row, column);
                if (Blank(*v)) return kResultNone;
                break;
            case 1: computed = Variant(NumberOrZero(line.Alias)); break;
            case 2: {
                FormatState state(*this);
                VQ().SetScope(49);
                computed = Variant(VQ().Evaluate(line.Alias));
                state.Restore();
                break;
            }
            case 3: {
                FormatState state(*this);
                VQ().SetScope(49);
                const std::string text = VQ().FindTextVariable(line.Alias);
                // Here Alias names a variable that holds the formula. If that has no text,
                // computed stays empty and counts as 0 below, not as a missing value.
                if (!text.empty()) computed = Variant(VQ().Evaluate(text));
                state.Restore();
                break;
            }
            // Comments are text: they have no number (Text shows them).
            default: return kResultNone;
        }
        int result = kResultValue;
        cellValue_ = v->IsEmpty() ? 0.0 : AsNumber(*v);
        if (!IsReasonableValue(cellValue_)) {
            result = kResultNone;
        } else if (!cellIsAmount_ && line.CalType != 0 && mode_ != 1) {
            // Changes cellValue_ in place, using the serial of the same column and the row's
            // depth. Amounts, rows without CalType and mode 1 do not come here and keep the stored
            // number.
            if (!OwnCalibrations().CalibratedValue(cellValue_, Cell(snRow_, column), line.DepthRow))
                result = kNoCalibrations;
        }
        DoPercentTawStuff(row, column);
        return result;
    } catch (...) {
        Report("DoValue():row=" + std::to_string(row) + ":column=" + std::to_string(column));
        return kResultNone;
    }
}

// ---------------------------------------------------------------- numbers

CCalibrations& CVCRData::OwnCalibrations() {
    // The calibrations are shared through the program, so this store's soil types are handed over
    // at every use and not just once.
    CCalibrations& calibrations = Calibrations();
    calibrations.UseSoilTypes(soilTypesLoad_, soilTypes_);
    return calibrations;
}

Variant CVCRData::Value(int row, long column) {
    // The cell's own format step first, so whether it is calibrated never
    // depends on the cell resolved before it.
    if (row < 1 || static_cast<std::size_t>(row) >= rows_.size()) return Variant::Null();
    // SetCellFormat and DoValue both work from mode_, so it is refreshed before either of them
    // runs.
    mode_ = ReadingsDisplayMode();
    SetCellFormat(row, column);
    return DoValue(row, column) == kResultValue ? Variant(cellValue_) : Variant::Null();
}

// A missing value comes back as 0 and cannot be told from a real zero; Value keeps the two apart.
double CVCRData::ValueD(int row, int column) {
    const Variant v = Value(row, column);
    return v.IsNull() ? 0.0 : v.Number();
}

bool CVCRData::RowNumbers::GetOther(long column, double& value) const {
    return store_->GetValueRC(row_, column, value);
}

// cellValue_ changes even when an unreasonable number is refused, whereas value is written only on
// true.
bool CVCRData::StoredValueOther(const Variant& v, double& value) {
    if (Blank(v)) return false;
    cellValue_ = AsNumber(v);
    if (!IsReasonableValue(cellValue_)) return false;
    value = cellValue_;
    return true;
}

bool CVCRData::ShownValueRC(int row, long column, double& value) {
    mode_ = ReadingsDisplayMode();
    SetCellFormat(row, column);
    // A fixed record's number outside the percent modes is the stored one:
    // the chop reads the Full record after every period.
    if (column >= -3 && column <= 0 && (mode_ < 2 || mode_ > 5) && row >= 1 &&
        static_cast<std::size_t>(row) < rows_.size()) {
        // Gives the same number as DoValue would, since neither calibration nor percents apply
        // here. Cells of other kinds, such as text, still go through DoValue.
        const std::ptrdiff_t cell = CellAt(row, column);
        if (cell != kNoCell && (KindAt(cell) == Variant::Kind::Number || KindAt(cell) == Variant::Kind::Date)) {
            cellValue_ = NumberAt(cell);
            value = cellValue_;
            return true;
        }
    }
    if (DoValue(row, column) != kResultValue) return false;
    value = cellValue_;
    return true;
}

// Settles the frequent case, a stored number in the plain mode 0, without copying the cell, and
// passes other modes and kinds to ShownValueRC. On the short path the cell's format is not set, so
// a caller that wants to show the number has to set it afterwards.
bool CVCRData::CalibratedValueRC(int row, long column, double& value) {
    mode_ = ReadingsDisplayMode();
    // CellAt(row, column), the column's place kept for its type.
    long p = kNoColumn;
    std::ptrdiff_t cell = kNoCell;
    if (row >= 1 && row <= fieldCount_) {
        const int dataRow = rows_[static_cast<std::size_t>(row)].DataRow;
        if (dataRow >= 0 && dataRow < gridRows_) {
            p = Physical(column);
            if (p != kNoColumn) cell = static_cast<std::ptrdiff_t>(At(dataRow, p));
        }
    }
    const Variant::Kind kind = cell != kNoCell ? KindAt(cell) : Variant::Kind::Empty;
    // Gain columns hold amounts, not counts, in the rows of gain amounts.
    const auto amount = [&] {
        if (row < effectiveRow_ || row > deliveredRow_) return false;
        // TypeOf(column), from the pass's table where it tells.
        const std::int32_t known = passColumns_ && p != kNoColumn ? passColumns_[p + 3].type : kTypeInCell;
        const std::int16_t type = known != kTypeInCell ? static_cast<std::int16_t>(known) : TypeOf(column);
        return IsGainColumnType(type) || type == TypeEstimate;
    };
    // An empty cell has no value in any mode; the totals read thousands of
    // them in the delivered rows. Its format is set as the long path sets it.
    if (cell != kNoCell && (kind == Variant::Kind::Empty || kind == Variant::Kind::Null)) {
        SetCellFormat(row, column);
        return false;
    }
    if (mode_ != 0 || cell == kNoCell || kind != Variant::Kind::Number) return ShownValueRC(row, column, value);
    cellValue_ = NumberAt(cell);
    // A gain's amount in the plain mode is the stored number itself: the
    // pass reads one at every gain column, and the format only showing uses.
    if (amount()) {
        if (!IsReasonableValue(cellValue_)) return false;
        value = cellValue_;
        return true;
    }
    if (!IsReasonableValue(cellValue_)) return false;
    const int depthRow = rows_[static_cast<std::size_t>(row)].DepthRow;
    // A serial that is a number is read in place; the mode is the plain one here.
    const std::ptrdiff_t serialCell = CellAt(snRow_, column);
    const Variant::Kind serial = serialCell != kNoCell ? KindAt(serialCell) : Variant::Kind::Empty;
    // No serial (the usual) leaves the number as it is, once the
    // calibrations were made (their making is left to the long path).
    if ((serial == Variant::Kind::Empty || serial == Variant::Kind::Null) && Program().Existing<CCalibrations>()) {
        value = cellValue_;
        return true;
    }
    CCalibrations& calibrations = OwnCalibrations();
    // No serial (the usual) is told without a copy of the cell.
    static const Variant kNoSerial;
    static const Variant kNullSerial = Variant::Null();
    const Variant& blank = serial == Variant::Kind::Null ? kNullSerial : kNoSerial;
    // Three ways by kind of serial: a number is passed on directly, a blank one as a shared
    // constant that keeps Empty and Null distinct, and anything else as the cell itself. On
    // failure value stays unwritten.
    const bool converted = serial == Variant::Kind::Number
                               ? calibrations.CalibratedCount(cellValue_, NumberAt(serialCell), depthRow)
                           : serial == Variant::Kind::Empty || serial == Variant::Kind::Null
                               ? calibrations.CalibratedValue(cellValue_, blank, depthRow)
                               : calibrations.CalibratedValue(cellValue_, Cell(snRow_, column), depthRow);
    if (!converted) return false;
    value = cellValue_;
    return true;
}

// Returns the place of physical column 0 in the row, so that start + p is the cell of column p. If
// column -3 lies at 40, the start is 43 and p = 5 gives 48. -1 means the row must be read the long
// way.
std::ptrdiff_t CVCRData::DirectDepthStart(int row) const {
    if (row < 1 || row > fieldCount_ || static_cast<std::size_t>(row) >= rows_.size()) return -1;
    const CGraphLine& line = rows_[static_cast<std::size_t>(row)];
    // A gain column's amount reads as the same number here: no serial.
    if (line.DataType != 0 || line.CalType == 0 || line.DataRow < 0 || line.DataRow >= gridRows_) return -1;
    return static_cast<std::ptrdiff_t>(At(line.DataRow, -3) + 3);
}

// Reads count depth rows of one column, and bit i of the result says whether values[i] holds a
// number. With four depths of which the first and third are known, the result is 1 + 4 = 5. Use
// values[i] only where its bit is set, and keep count at 32 or below, the width of the mask.
std::uint32_t CVCRData::GetDepthValuesRC(long column, int count, double* values) {
    std::uint32_t got = 0;
    // CalibratedValueRC's short path, its conditions that hold for the
    // whole column asked once: the plain mode, no serial, the calibrations
    // made. Any other cell goes the long way. A pass finds the rows once.
    const std::int16_t mode = ReadingsDisplayMode();
    if (column >= -3 && column <= 0 && (mode < 2 || mode > 5)) {
        // A fixed record's depth outside the percent modes reads as
        // ShownValueRC reads it, its mode and format set alike: the stored
        // number as it stands, uncalibrated, and a blank cell none.
        for (int i = 0; i < count; ++i) {
            const int row = firstProbeRow_ + i;
            if (row < 1 || static_cast<std::size_t>(row) >= rows_.size()) continue;
            const std::ptrdiff_t cell = CellAt(row, column);
            // A place without a cell is treated as text, which sends it to GetValueRC.
            const Variant::Kind kind = cell != kNoCell ? KindAt(cell) : Variant::Kind::Text;
            bool known = false;
            if (kind == Variant::Kind::Number || kind == Variant::Kind::Date || kind == Variant::Kind::Empty ||
                kind == Variant::Kind::Null) {
                mode_ = mode;
                SetCellFormat(row, column);
                known = kind == Variant::Kind::Number || kind == Variant::Kind::Date;
                if (known) cellValue_ = values[i] = NumberAt(cell);
            } else {
                known = GetValueRC(row, column, values[i]);
            }
            if (known) got |= 1u << i;
        }
        return got;
    }
    const long p = column >= 1 ? Physical(column) : kNoColumn;
    // The pass's table keeps the serial row's start at index 0 and depth i at i + 1. It is used
    // only if it covers all the depths asked for.
    const bool held = passDepthCells_ && count <= passDepthCount_;
    bool direct = p != kNoColumn && mode == 0;
    if (direct) {
        Variant::Kind serial = Variant::Kind::Empty;
        if (held) {
            // A negative start means there is no serial row to read, so the kind stays Empty.
            if (passDepthCells_[0] >= 0) serial = kinds_[static_cast<std::size_t>(passDepthCells_[0] + p)];
        } else {
            const std::ptrdiff_t serialCell = CellAt(snRow_, column);
            if (serialCell != kNoCell) serial = KindAt(serialCell);
        }
        direct = (serial == Variant::Kind::Empty || serial == Variant::Kind::Null) &&
                 Program().Existing<CCalibrations>() != nullptr;
    }
    for (int i = 0; i < count; ++i) {
        const int row = firstProbeRow_ + i;
        bool known = false;
        const std::ptrdiff_t start = !direct ? -1 : held ? passDepthCells_[i + 1] : DirectDepthStart(row);
        if (start >= 0) {
            const auto cell = static_cast<std::size_t>(start + p);
            const Variant::Kind kind = kinds_[cell];
            if (kind == Variant::Kind::Number) {
                // Leaves mode_ and cellValue_ as a read of this single cell would.
                mode_ = mode;
                cellValue_ = numbers_[cell];
                known = IsReasonableValue(cellValue_);
                if (known) values[i] = cellValue_;
            } else if (kind == Variant::Kind::Empty || kind == Variant::Kind::Null) {
                mode_ = mode;
                SetCellFormat(row, column);
            } else {
                known = GetValueRC(row, column, values[i]);
            }
        } else {
            known = GetValueRC(row, column, values[i]);
        }
        if (known) got |= 1u << i;
    }
    return got;
}

bool CVCRData::GetShownValueRC(int row, long column, double& value) {
    if (row < 1 || static_cast<std::size_t>(row) >= rows_.size()) return false;
    if (column >= 1 && ModeFree(row)) {
        if (!GetValueRC(row, column, value)) return false;
        // GetValueRC may answer without touching the format, so mode and format are set here for
        // the caller that converts or prints the number.
        mode_ = ReadingsDisplayMode();
        SetCellFormat(row, column);
        return true;
    }
    return ShownValueRC(row, column, value);
}

bool CVCRData::GetValue(int row, double& value) { return GetValueRC(row, current_, value); }

// depth is written only if the row has one; the conversion uses code 15 whatever the row's own
// format.
bool CVCRData::GetUserDepthValue(int row, double& depth) {
    if (row < 1 || static_cast<std::size_t>(row) >= rows_.size()) return false;
    const Variant& d = rows_[static_cast<std::size_t>(row)].Depth;
    if (Blank(d)) return false;
    depth = AsNumber(d);
    ToUserUnitsInPlace(15, depth);
    return true;
}

bool CVCRData::GetUserMaximumValue(int row, long column, double& value) {
    const Variant v = Value(row, column);
    if (v.IsNull()) return false;
    value = v.Number();
    if (!IsPercentCell(row, column)) {
        // Goes back to the row's own unit code, dropping the one SetCellFormat may have chosen for
        // an amount. Percents are not converted.
        SetRowFormat(row);
        ToUserUnitsInPlace(cellFormatCode_, value);
    }
    return true;
}

bool CVCRData::GetUserValueRC(int row, long column, double& value) {
    try {
        if (!GetShownValueRC(row, column, value)) return false;
        // Relies on the code left by the read just above. A percent cell needs no test here,
        // because DoPercentTawStuff has set its code to 0.
        ToUserUnitsInPlace(cellFormatCode_, value);
        return true;
    } catch (...) {
        Report("GetUserValueRC");
        return false;
    }
}

bool CVCRData::GetUserValue(int row, double& value) {
    try {
        if (!GetShownValueRC(row, current_, value)) return false;
        if (!IsPercentCell(row, current_)) {
            // IsPercentCell may have set the format of a gain amount.
            ToUserUnitsInPlace(cellFormatCode_, value);
        }
        return true;
    } catch (...) {
        Report("GetUserValue");
        return false;
    }
}

bool CVCRData::GetRZ1(long column, double& amount) { return GetValueRC(rz1Row_, column, amount); }
bool CVCRData::GetCurrentRZ1(double& amount) { return GetValueRC(rz1Row_, current_, amount); }
bool CVCRData::GetCurrentPDWU(double& amount) { return GetValueRC(pdwuRow_, current_, amount); }

// The date is filled in even when the result is false, which speaks only for the amount.
bool CVCRData::GetCurrentDateAndRZ1(double& date, double& amount) {
    date = ColumnDate(current_);
    return GetRZ1(current_, amount);
}

// Works on the user's current record, not on current_, and returns -1E37 where there is no value,
// so callers must test for that number.
double CVCRData::GetValue2(int row) {
    double value = 0;
    if (!UserCurrentRecordOK() || !GetValueRC(row, userCurrent_, value)) return -1E37;
    return value;
}

double CVCRData::CurrentDateValue() {
    try {
        return ColumnDate(current_);
    } catch (...) {
        Report("CurrentDateValue CurrentRecord: " + std::to_string(current_));
        return 0;
    }
}

// ---------------------------------------------------------------- texts

std::string CVCRData::IrrigationText() {
    // Without a site interface code 11 is assumed, which means depth. The units chosen here set
    // both the format and the conversion; cellFormatCode_ is not used, so each conversion names
    // its code.
    ISiteIrrigation* sites = SiteIrrigation();
    const std::int16_t siteCode = sites ? sites->IrrigationFormatCode(9) : std::int16_t{11};
    const int units = IrrigationUnitsOf(siteCode);
    const std::int16_t code = IrrigationUnitsFormatCode(units);
    SetCellFormatOfCode(code, units_ != 0);
    if (units == 0) {
        double depth = cellValue_;
        ToUserUnitsInPlace(11, depth);
        return Format(depth, CellFormat());
    }
    // The stored depth shown as the quantity of the display units, so that
    // what is shown is what a typed quantity stores.
    const double quantity =
        sites ? sites->IrrigationQuantity(cellValue_, static_cast<std::int16_t>(units)) : cellValue_;
    // The time is formatted from the absolute value and the minus sign put in front, so -1.5 shows
    // as the text for 1.5 with a "-" before it.
    if (units == 2)
        return (quantity < 0 ? "-" : "") + FormatTimeOrValue(Variant(std::fabs(quantity)), Variant("LONGTIME"));
    double shown = quantity;
    ToUserUnitsInPlace(code, shown);
    return Format(shown, CellFormat());
}

std::string CVCRData::Text(int row, int column) {
    try {
        // The order of the tests matters: captions, type names, raw values and comments are
        // answered before the resolver, which yields only numbers and has nothing for a comment
        // row.
        if (column > recordCount_) return {};
        if (row < 1 || static_cast<std::size_t>(row) >= rows_.size()) return {};
        const CGraphLine& line = rows_[static_cast<std::size_t>(row)];
        // Column -3 gives the row's Alias here, not the number stored in that fixed record.
        if (column == -3) return line.Alias;
        if (row == typeRow_) return ColumnTypeName(Variant(static_cast<int>(CInt(NumberOrZero(Data(row, column))))));
        mode_ = ReadingsDisplayMode();
        if (mode_ == 6) {
            const Variant v = Data(row, column);
            return Blank(v) ? std::string() : Format(v, "");
        }
        // The comment row holds text.
        if (line.DataType == 4 && column >= 1) {
            const Variant v = Data(row, column);
            return Blank(v) ? std::string() : v.ToText();
        }
        SetCellFormat(row, column);
        const int result = DoValue(row, column);
        if (result == kNoCalibrations) return "NoCals";
        if (result != kResultValue) return {};
        // Irrigation amounts follow the site's display units instead of the row's format, so they
        // leave before the format is looked at.
        if (cellInIrrigationUnits_) return IrrigationText();
        // A name of the format list is no pattern: the value shows by its code.
        bool withUnits = false;
        if (const std::int16_t named = NamedCellCode(withUnits))
            return MyFormatN(Variant(cellValue_), "", named, withUnits);
        double shown = cellValue_;
        ToUserUnitsInPlace(cellFormatCode_, shown);
        return Format(shown, CellFormat());
    } catch (...) {
        Report("Text");
        return {};
    }
}

// Follows the user's current record, whereas CurrentDate and CurrentType follow current_.
std::string CVCRData::GetText(int row) {
    if (!UserCurrentRecordOK()) return {};
    return Text(row, static_cast<int>(userCurrent_));
}

std::string CVCRData::CurrentDate() { return Text(dateRow_, static_cast<int>(current_)); }
std::string CVCRData::CurrentType() { return Text(typeRow_, static_cast<int>(current_)); }

}  // namespace terva
