// Everything that changes a cell goes through the one write; typed text is
// read back under the display mode into what the store keeps (counts,
// soil water, amounts in standard units, depths of irrigation).
#include <bit>
#include <cmath>
#include <cstdint>

#include "base/dates/date_helpers.h"
#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_number.h"
#include "lookups/lookups.h"
#include "readings/calibrations.h"
#include "readings/update/update_engine.h"
#include "readings/update_settings.h"
#include "readings/vcr_data.h"
#include "runtime/language/language.h"
#include "runtime/system/questions.h"
#include "runtime/units/units.h"
#include "runtime/units/value_formats.h"
#include "seasons/sites/site_source.h"

namespace terva {

namespace {

// Sets the display mode for its lifetime.
class DisplayModeFor {
public:
    // The old mode is read in the initialiser, before the body sets the new one; the destructor
    // puts it back on every way out of the scope, an exception included.
    explicit DisplayModeFor(std::int16_t mode) : previous_(UpdateSettings().DisplayMode()) {
        UpdateSettings().SetDisplayMode(mode);
    }
    ~DisplayModeFor() { UpdateSettings().SetDisplayMode(previous_); }
    DisplayModeFor(const DisplayModeFor&) = delete;
    DisplayModeFor& operator=(const DisplayModeFor&) = delete;

private:
    std::int16_t previous_;
};

bool Tracing(int lineType) { return Program().TraceSink().Admits(TraceReadings, lineType); }

}  // namespace

// ---------------------------------------------------------------- the write

// The recorded amount beside an effective one, as it stood before a write
// to the effective cell: a write that leaves both as they were changes
// nothing. Any other row's write has none to compare.
CVCRData::RecordedCell::RecordedCell(const CVCRData& store, bool effective, long physical) {
    // For a write to any other row held_ is left alone, and Same() answers true for Held::None, so
    // such a write is judged by its own cell only.
    if (!effective) return;
    // Callers pass effective as true only when recordedRow_ is above 0, which this index relies
    // on.
    const int dataRow = store.rows_[static_cast<std::size_t>(store.recordedRow_)].DataRow;
    if (dataRow < 0 || dataRow >= store.gridRows_) {
        // The recorded row has no cell in the grid, so there is nothing to compare; Same() then
        // answers false and the write counts as a change.
        held_ = Held::Unknown;
        return;
    }
    held_ = Held::Yes;
    // The cell's index is kept, not a reference; Same() reads that index again after the write, so
    // the grid must keep its layout between the two.
    cell_ = store.At(dataRow, physical);
    kind_ = store.kinds_[cell_];
    number_ = store.numbers_[cell_];
}

bool CVCRData::RecordedCell::Same(const CVCRData& store) const {
    if (held_ == Held::None) return true;
    // Only the kind and the number were saved, so a text cell can't be shown to be unchanged and
    // counts as changed.
    if (held_ == Held::Unknown || kind_ == Variant::Kind::Text) return false;
    // Comparing bits rather than values makes 0.0 and -0.0 differ, while a NaN equals another NaN
    // with the same bits, which == would deny.
    return store.kinds_[cell_] == kind_ &&
           std::bit_cast<std::uint64_t>(store.numbers_[cell_]) == std::bit_cast<std::uint64_t>(number_);
}

// Resolves the row and column to a grid cell, notes what it holds, lets the delivered gain
// handling and the recorded row react, stores the value and marks the column. The counter goes up
// first, so it also counts calls that the range checks then turn away.
void CVCRData::SetCell(int row, long column, const Variant& value) {
    ++cellWrites_;
    // Asked once, or once a pass: the update pass writes many cells.
    const bool tracing = passColumns_ ? passTracingDetail_ : Tracing(TraceDetail2);
    if (tracing) {
        Trace(TraceReadings, TraceDetail2,
              "Let Data():row=" + std::to_string(row) + " :col=" + std::to_string(column) +
                  " :fi_SkipHandleDeliveredGain=" + std::to_string(handleDeliveredGainSource_) +
                  " :value=" + value.ToText());
    }
    // Rows are numbered from 1. A row out of range, a column with no physical place or a row
    // without a grid row is passed over without an error.
    if (row < 1 || row > fieldCount_) return;
    const int dataRow = rows_[static_cast<std::size_t>(row)].DataRow;
    const long p = Physical(column);
    if (p == kNoColumn || dataRow < 0 || dataRow >= gridRows_) return;
    try {
        const bool dropsRecorded = row == effectiveRow_ && recordedRow_ > 0;
        const std::size_t cell = At(dataRow, p);
        // The old kind and number, and the recorded cell below, must be read before
        // DropRecordedGain and Put run, or the comparison further down would set the new values
        // against themselves.
        const Variant::Kind kindBefore = kinds_[cell];
        const double numberBefore = numbers_[cell];
        const RecordedCell recorded(*this, dropsRecorded, p);
        if (DeliveredGainUntouched(row, column, tracing)) {
            // Most writes: stored as given, without a copy.
            if (dropsRecorded) DropRecordedGain(column, p, value);
            Put(dataRow, p, value);
        } else {
            // The handler gets a copy because the caller's value is const; the recorded row and
            // the cell are then both written from that copy as the handler left it.
            Variant stored = value;
            bool handled = false;
            HandleDeliveredGain(row, column, stored, handled);
            if (dropsRecorded) DropRecordedGain(column, p, stored);
            Put(dataRow, p, stored);
        }
        // The pass writes back most cells as they were: such a write marks
        // the column changed, as every write does, but leaves its stamp, so
        // that steps repeating their work over the columns pass it by.
        const bool same = recorded.Same(*this) && kindBefore == kinds_[cell] && kinds_[cell] != Variant::Kind::Text &&
                          std::bit_cast<std::uint64_t>(numberBefore) == std::bit_cast<std::uint64_t>(numbers_[cell]);
        // A change of kind is enough to count: a Null replaced by the number 0 is a change even if
        // the stored number bits agree. Writing 12.5 over 12.5 passes false, provided the recorded
        // cell also stayed as it was.
        MarkDirty(column, !same);
        if (tracing) Trace(TraceReadings, TraceDetail2, "/Let Data()");
    } catch (...) {
        Report("Let Data(row=" + std::to_string(row) + ":column=" + std::to_string(column) +
               ")value=" + value.ToText());
    }
}

// Writes Null to rows 1 to fieldCount_, either through SetCell or by a shorter route that looks
// the physical column up once and skips the gain handling. Both routes must keep the same rules
// for recorded gains and for marking the column.
void CVCRData::SetColumnNull(long column) {
    const long p = Physical(column);
    // A Null is never a delivered gain to mark, so the gain handling leaves
    // it alone; only the detail trace and the sources that read the cell's
    // shown value first tell these writes from SetCell's.
    if (p == kNoColumn || handleDeliveredGainSource_ == 2 || handleDeliveredGainSource_ == 3 || Tracing(TraceDetail2)) {
        // When the column has no physical place, each of these calls returns before storing
        // anything, but still counts as a cell write.
        for (int r = 1; r <= fieldCount_; ++r) SetCell(r, column, Variant::Null());
        return;
    }
    const Variant null = Variant::Null();
    for (int r = 1; r <= fieldCount_; ++r) {
        const int dataRow = rows_[static_cast<std::size_t>(r)].DataRow;
        if (dataRow < 0 || dataRow >= gridRows_) continue;
        try {
            const bool dropsRecorded = r == effectiveRow_ && recordedRow_ > 0;
            const std::size_t cell = At(dataRow, p);
            const RecordedCell recorded(*this, dropsRecorded, p);
            // The outcome is known beforehand, so the test can run before the write: the cell is
            // unchanged if it is already Null with a stored number of exactly 0.0.
            const bool same = kinds_[cell] == Variant::Kind::Null &&
                              std::bit_cast<std::uint64_t>(numbers_[cell]) == std::bit_cast<std::uint64_t>(0.0);
            if (dropsRecorded) DropRecordedGain(column, p, null);
            Put(dataRow, p, null);
            // The recorded cell is compared only after DropRecordedGain has run, and only if the
            // cell itself was already Null; otherwise the column has changed anyway.
            MarkDirtyAt(p, column, !(same && recorded.Same(*this)));
        } catch (...) {
            Report("Let Data(row=" + std::to_string(r) + ":column=" + std::to_string(column) + ")value=");
        }
    }
}

void CVCRData::SetValue(int row, long column, const Variant& value) { SetCell(row, column, value); }

void CVCRData::SetNumberAsCell(int row, long column, double value) { SetCell(row, column, Variant(value)); }

void CVCRData::SetNullAsCell(int row, long column) { SetCell(row, column, Variant::Null()); }

// ---------------------------------------------------------------- typed text

void CVCRData::SetText(int row, long column, std::string_view text) {
    try {
        if (row < 1 || static_cast<std::size_t>(row) >= rows_.size()) return;
        // Starting from Null means that empty text falls through to the write below and clears the
        // cell.
        Variant v = Variant::Null();
        const std::int16_t mode = mode_ = ReadingsDisplayMode();
        const Variant typed{std::string(text)};
        if (text.empty()) {
            // Clearing the cell.
        } else if (mode == 6) {
            // Mode 6 takes the number as typed, with no unit conversion and no calibration.
            v = Variant(ParseUserValue(typed));
        } else {
            // This must come before the branches, which read the cell's format code and its amount
            // and irrigation flags. The first branch that fits wins, so a date or an amount is
            // never treated as a percent or a calibrated reading.
            SetCellFormat(row, column);
            const CGraphLine& line = rows_[static_cast<std::size_t>(row)];
            if (row == dateRow_) {
                v = Variant::Date(DateTimeValue(typed));
            } else if (cellInIrrigationUnits_) {
                ISiteIrrigation* sites = SiteIrrigation();
                // Without a site source the format code falls back to 11, and the converted
                // quantity itself is stored instead of a depth.
                const std::int16_t siteCode = sites ? sites->IrrigationFormatCode(9) : std::int16_t{11};
                double quantity = 0;
                if (siteCode == 23) {
                    // For code 23 the text is read as a time. A leading minus is cut off before
                    // parsing and applied to the result, so "-1:30" is the negative of "1:30".
                    // Calling front() relies on empty text having been dealt with above.
                    quantity = text.front() == '-' ? -ParseTimeValue(Variant(std::string(text.substr(1))))
                                                   : ParseTimeValue(typed);
                } else {
                    quantity = ParseUserValue(typed);
                    UserToStandardInPlace(siteCode, quantity);
                }
                v = Variant(sites ? sites->IrrigationDepth(quantity, -99) : quantity);
            } else if (cellIsAmount_) {
                v = Variant(ParseUserValue(typed));
                UserToStandardVariant(cellFormatCode_, v);
            } else if (IsPercentCell(row, column)) {
                // A typed percent of the available water goes back to what the
                // row stores, so it reads back as typed.
                double full = 0, lower = 0;
                // Returning here leaves the cell as it was; going on with v still Null would clear
                // it.
                if (!PercentRange(row, full, lower)) {
                    Trace(TraceReadings, TraceLog, "Text():no range for a percent:row=" + std::to_string(row));
                    return;
                }
                const double percent = ParseUserValue(typed);
                // Modes 2 and 4 count the percent up from the lower limit, the others count it
                // down from full. With full 200 and lower 100, typing 60 gives 100 + 60 = 160 in
                // the first case and 200 - 60 = 140 in the second.
                double x = mode == 2 || mode == 4 ? lower + percent * (full - lower) / 100
                                                  : full - percent * (full - lower) / 100;
                v = Variant(x);
                // A calibrated row in a reading column keeps the uncalibrated value, so the soil
                // water is turned back through the calibration. If that fails, v still holds the
                // soil water set just above.
                if (line.CalType != 0 && column >= 1 &&
                    OwnCalibrations().UnCalibratedValue(x, Cell(snRow_, column), line.DepthRow)) {
                    v = Variant(x);
                }
            } else if (line.CalType != 0) {
                const double count = ParseUserValue(typed);
                v = Variant(count);
                // In mode 1 the typed number is already what the row stores. In the other modes it
                // is soil water in the user's units, so it goes to standard units first and then
                // back through the calibration.
                if (mode != 1) {
                    double x = count;
                    UserToStandardInPlace(cellFormatCode_, x);
                    // A fixed record's depth cell keeps soil water.
                    if (column < 1) {
                        v = Variant(x);
                    } else if (OwnCalibrations().UnCalibratedValue(x, Cell(snRow_, column), line.DepthRow)) {
                        v = Variant(x);
                    }
                }
            } else if (bool units = false; const std::int16_t named = NamedCellCode(units)) {
                // Typed as the name shows it: hours and minutes, the site's quantity.
                v = Variant(TypedValueToStandard(typed, named));
            } else {
                v = Variant(ParseUserValue(typed));
                UserToStandardVariant(cellFormatCode_, v);
            }
        }
        // Typed text ends in the same write as every other value, so gain handling, recorded
        // amounts and change marking apply to it too.
        SetValue(row, static_cast<long>(column), v);
    } catch (...) {
        Report("Text");
    }
}

// True for the probe rows in columns -2 to recordCount_. Columns from 1 up are readings, and -2 to
// 0 are the fixed records, which TypedFixedSoilWater handles. A firstProbeRow_ of 0 or less means
// that no cell qualifies.
bool CVCRData::IsDepthCell(int row, long column) {
    return firstProbeRow_ > 0 && row >= firstProbeRow_ && row <= lastProbeRow_ && column >= -2 &&
           column <= recordCount_;
}

// Reads typed text as soil water in standard units without storing it. It answers only for
// calibrated probe rows in reading columns under display mode 0; empty text and other cells give
// nullopt.
std::optional<double> CVCRData::TypedSoilWater(int row, long column, std::string_view text) {
    try {
        if (text.empty() || column < 1 || !IsDepthCell(row, column)) return std::nullopt;
        // The assignment inside the test refreshes mode_ even when the answer is nullopt.
        if ((mode_ = ReadingsDisplayMode()) != 0) return std::nullopt;
        if (rows_[static_cast<std::size_t>(row)].CalType == 0) return std::nullopt;
        SetCellFormat(row, column);
        if (cellIsAmount_ || cellInIrrigationUnits_ || IsPercentCell(row, column)) return std::nullopt;
        double water = ParseUserValue(Variant(std::string(text)));
        UserToStandardInPlace(cellFormatCode_, water);
        return water;
    } catch (...) {
        Report("TypedSoilWater");
        return std::nullopt;
    }
}

// The counterpart of TypedSoilWater for columns -2 to 0. It accepts modes other than 0 and doesn't
// ask for a calibrated row, because these cells hold soil water rather than counts.
std::optional<double> CVCRData::TypedFixedSoilWater(int row, long column, std::string_view text) {
    try {
        if (text.empty() || column > 0 || !IsDepthCell(row, column)) return std::nullopt;
        const std::int16_t mode = mode_ = ReadingsDisplayMode();
        double water = ParseUserValue(Variant(std::string(text)));
        // As SetText stores it: the counts and raw displays take the number as it stands.
        if (mode == 1 || mode == 6) return water;
        SetCellFormat(row, column);
        if (cellIsAmount_ || cellInIrrigationUnits_ || IsPercentCell(row, column)) return std::nullopt;
        UserToStandardInPlace(cellFormatCode_, water);
        return water;
    } catch (...) {
        Report("TypedFixedSoilWater");
        return std::nullopt;
    }
}

// Stores the parsed number whatever the display mode, without the unit conversion and calibration
// that SetText applies. Empty text clears the cell.
void CVCRData::SetCountText(int row, long column, std::string_view text) {
    try {
        SetValue(row, column, text.empty() ? Variant::Null() : Variant(ParseUserValue(Variant(std::string(text)))));
    } catch (...) {
        Report("Text");
    }
}

// ---------------------------------------------------------------- whole columns

void CVCRData::ClearColumnPopulated() { std::fill(populated_.begin(), populated_.end(), 0); }

// Writes to the last reading column, in the row named "K" plus the item number, so item 3 looks
// for "K3". An item of 0 or less, or a name that gives no row in range, changes nothing.
void CVCRData::SetKeyDataValue(int item, double value) {
    try {
        if (item <= 0) return;
        const std::int16_t row = RowNumber("K" + std::to_string(item));
        if (row > 0 && row <= fieldCount_) SetCell(row, recordCount_, Variant(value));
    } catch (...) {
        Report("LET:KeyDataValue");
    }
}

void CVCRData::Clear() {
    if (ReadingsHooks().clearSeasonFiles) ReadingsHooks().clearSeasonFiles();
    if (extra_) extra_->Clear();
    Lookups().Clear();
}

// Copies the date and the probe rows into a fixed record once the user agrees; any other answer
// leaves everything untouched.
void CVCRData::CopyToFixed(long target, std::string_view name) {
    try {
        if (!AskYesNo(GetLanguageText(1113) + " " + std::string(name))) return;
        {
            // The fixed records hold soil water, whatever the user is looking at.
            DisplayModeFor normal(0);
            double value = 0;
            // A value that can't be read is skipped, not written as Null, so the target keeps what
            // it had in that row.
            if (GetValue(dateRow_, value)) SetValue(dateRow_, target, Variant::Date(value));
            // The test for row >= 1 stops the loop at once when there are no probe rows and
            // firstProbeRow_ is 0.
            for (int row = firstProbeRow_; row >= 1 && row <= lastProbeRow_; ++row) {
                if (GetValue(row, value)) SetValue(row, target, Variant(value));
            }
        }
        // The inner block has ended, so the user's display mode is back before anything is cleared
        // and the readings are updated from the new fixed record.
        Clear();
        UpdateReadingsPrivate(false);
    } catch (...) {
        Report("CopyToFixed col:" + std::to_string(target) + " Type: " + std::string(name));
    }
}

void CVCRData::CalculatePDWUBetweenProbes_Z(std::int16_t method) {
    CUpdateEngine& engine = UpdateEngine();
    // The engine has to be pointed at these readings before it calculates, since the calculation
    // call passes only the method.
    engine.SetReadings(*this);
    engine.CalculateCurrentProfilePDWU(method);
}

// Only a value above zero is turned round: 12 becomes -12, and a second call leaves it at -12. The
// write goes through SaveDeliveredGain so that it is handled as a delivered gain.
void CVCRData::MakeValueNegative(int row, long column) {
    double value = 0;
    if (GetValueRC(row, column, value) && value > 0) SaveDeliveredGain(row, column, -value);
}

// 0 toggles the selection, 1 selects and 2 deselects; other numbers do nothing. SetSelected is
// called only when the state really changes.
void CVCRData::DoProfileSelect(int which) {
    const bool selected = Selected();
    switch (which) {
        case 0: SetSelected(!selected); break;
        case 1:
            if (!selected) SetSelected(true);
            break;
        case 2:
            if (selected) SetSelected(false);
            break;
        default: break;
    }
}

// ---------------------------------------------------------------- gains

bool CVCRData::IsDeliveredCell(int row, long column) {
    // The delivered row counts only in columns of type 2 or 3. The two key rows count in any
    // column, but only when the parent exists and its site option is 1. This check keeps a row
    // number below 1 from matching a row field that holds the same number.
    if (row < 1) return false;
    if (row == deliveredRow_) {
        const std::int16_t type = TypeOf(column);
        if (type == 2 || type == 3) return true;
    }
    const bool gainsInKeyRows = parent_ && parent_->SiteOption(SiteOptGainsInKeyRows) == 1;
    return gainsInKeyRows && (row == drRow_ || row == diRow_);
}

void CVCRData::SaveDeliveredGain(int row, long column, double amount) {
    Trace(TraceReadings, TraceLog,
          "SaveDeliveredGain():ai_DeliveredRow=" + std::to_string(row) + ":column=" + std::to_string(column) +
              ":amount=" + NumberText(amount));
    // The source is 1 just for this write, so that the gain handling inside SetCell can tell it
    // from an ordinary one, and goes back to 0 for later writes.
    handleDeliveredGainSource_ = 1;
    SetCell(row, column, Variant(amount));
    handleDeliveredGainSource_ = 0;
}

bool CVCRData::GetGainInKeyRow(int row, long column, double& amount) {
    // The amount is zeroed first, so a caller that ignores the result sees 0 when the row is
    // absent or has no value.
    amount = 0;
    if (row <= 0) return false;
    double value = 0;
    if (!GetValueRC(row, column, value)) return false;
    amount = value;
    return true;
}

void CVCRData::SaveGainInKeyRow(int row, long column, double amount) {
    // Unlike SaveDeliveredGain, this leaves the gain source as it stands. A row of 0 or less is
    // ignored.
    if (row > 0) SetCell(row, column, Variant(amount));
}

bool CVCRData::HaveThisDay(double date, long& column) {
    // Both dates are cut to whole days, so 45000.25 and 45000.75 are the same day. The search
    // starts at column 1, which leaves out the fixed records, and the first match wins; without
    // one, column keeps the caller's value.
    const double day = std::floor(date);
    for (long c = 1; c <= recordCount_; ++c) {
        // A column without a date holds no day.
        const Variant& d = Cell(dateRow_, c);
        if (d.IsNull() || d.IsEmpty()) continue;
        if (std::floor(ColumnDate(c)) == day) {
            column = c;
            return true;
        }
    }
    return false;
}

}  // namespace terva
