// A delivered amount written into the grid marks its gain (stored negative)
// when its effective amount has to be worked out again; the effective amount
// of a formula kind is computed here for the update pass and the menus.
#include <cctype>
#include <cmath>
#include <string>

#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/text/trim_text.h"
#include "base/vb/vb_number.h"
#include "formulas/evaluate.h"
#include "readings/update/pass_cells.h"
#include "readings/update_settings.h"
#include "readings/vcr_data.h"
#include "seasons/sites/site_source.h"

namespace terva {

namespace {

constexpr std::int16_t kFlood = 26;
constexpr std::int16_t kRain = 3;

bool IsGainType(std::int16_t type) { return type == 2 || type == kRain || type == kFlood; }

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Replaces the variable only where it stands as a whole name, so that a
// longer name holding it (RAINFACTOR) keeps its meaning.
std::string ReplaceWholeName(const std::string& text, const std::string& name, const std::string& with) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const bool startOk = i == 0 || !IsNameChar(text[i - 1]);
        bool match = startOk && i + name.size() <= text.size();
        for (std::size_t k = 0; match && k < name.size(); ++k) {
            match = UpperAscii(text[i + k]) == name[k];
        }
        if (match && i + name.size() < text.size() && IsNameChar(text[i + name.size()])) match = false;
        if (match) {
            out += with;
            i += name.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

// The whole text is one number (blanks around it allowed).
bool IsPlainNumber(const std::string& text, double& value) {
    const std::string t = Trim(text);
    if (t.empty()) return false;
    char* end = nullptr;
    value = std::strtod(t.c_str(), &end);
    return end == t.c_str() + t.size() && std::isfinite(value);
}

}  // namespace

void CVCRData::HandleDeliveredGain(int row, long column, Variant& value, bool& result) {
    result = false;
    if (handleDeliveredGainSource_ == 1) return;
    if (parent_ == nullptr) return;
    try {
        bool delivered = false;
        int kind = 1;
        if (column >= 1) {
            const bool keyRow = (drRow_ > 0 && row == drRow_) || (diRow_ > 0 && row == diRow_);
            // Most writes are to rows that hold no delivered gain: their
            // column's type matters only to the flood's trace line (and to
            // the report of a type that is no whole number).
            if (!keyRow && !(deliveredRow_ > 0 && row == deliveredRow_) && PlainType(column) &&
                !Program().TraceSink().Admits(TraceReadings, TraceDetail2))
                return;
            const std::int16_t type = TypeOf(column);
            const bool gainRow = IsGainType(type) && row == deliveredRow_ && deliveredRow_ > 0;
            if (type == kFlood) {
                Trace(TraceReadings, TraceDetail2, "Flood, so do not do effective");
            } else if (keyRow || gainRow) {
                // The site is asked only for a row that could hold a delivered
                // gain: most writes are to other rows.
                if (parent_->SiteOption(SiteOptGainsInKeyRows) == 1) {
                    if (drRow_ > 0 && row == drRow_) {
                        delivered = true;
                        kind = 0;
                    } else if (diRow_ > 0 && row == diRow_) {
                        delivered = true;
                    }
                } else if (gainRow) {
                    delivered = true;
                    if (type == kRain) kind = 0;
                }
            }
        }
        if (!delivered || UpdateSettings().EffectiveMethod(kind) == 0) return;
        const double amount = NumberOrZero(value);
        bool mark = true;
        if (handleDeliveredGainSource_ == 2 || handleDeliveredGainSource_ == 3) {
            mark = std::fabs(amount - ValueD(row, static_cast<int>(column))) > 0.5;
        }
        if (!mark || amount <= 0) return;
        value = Variant(-amount);
        if (handleDeliveredGainSource_ == 2) calculateEffectiveRequired_ = true;
        result = true;
    } catch (...) {
        Report("HandleDeliveredGain(row=" + std::to_string(row) + ":column=" + std::to_string(column) + ")");
        result = false;
    }
}

bool CVCRData::IsRecordedGainColumn(long column) const {
    const std::int16_t type = TypeOf(column);
    return type == 2 || type == kRain;
}

bool CVCRData::KeptRecordedGain(long column, double& recorded) {
    if (recordedRow_ <= 0 || !IsRecordedGainColumn(column)) return false;
    // The pass asks this of every gain column, and most keep nothing: an
    // empty stored cell is told without the display mode's reading.
    if (column >= 1 && rows_[static_cast<std::size_t>(recordedRow_)].DataType == 0) {
        const std::ptrdiff_t cell = CellAt(recordedRow_, column);
        if (cell == kNoCell || KindAt(cell) == Variant::Kind::Empty || KindAt(cell) == Variant::Kind::Null)
            return false;
    }
    recorded = 0;
    return GetValueRC(recordedRow_, column, recorded) && recorded > 0;
}

double CVCRData::RecordedGain(long column) {
    double recorded = 0;
    if (KeptRecordedGain(column, recorded)) return recorded;
    double effective = 0;
    return GetValueRC(effectiveRow_, column, effective) ? effective : 0.0;
}

double CVCRData::RecordedGain(long column, double effective) {
    double recorded = 0;
    return KeptRecordedGain(column, recorded) ? recorded : effective;
}

bool CVCRData::GainCellsAsStored(long column, bool& effectiveOK, double& effective, double& recorded, bool& plain) {
    return GainCells(*this).Read(column, effectiveOK, effective, recorded, plain);
}

CVCRData::GainCells::GainCells(CVCRData& store)
    : store_(&store),
      mode_(ReadingsDisplayMode()),
      effective_(Look(store, store.effectiveRow_, mode_)),
      recorded_(Look(store, store.recordedRow_, mode_)) {}

CVCRData::GainCells::Row CVCRData::GainCells::Look(const CVCRData& store, int row, std::int16_t mode) {
    // Whether GetValueRC reads the row's cells as stored: a calibrated row's
    // number is itself only as a gain's amount in the plain mode.
    Row found;
    if (row < 1 || row > store.fieldCount_ || static_cast<std::size_t>(row) >= store.rows_.size()) return found;
    const CGraphLine& line = store.rows_[static_cast<std::size_t>(row)];
    if (line.DataType != 0 || store.RootZoneRow(row) || line.DataRow < 0 || line.DataRow >= store.gridRows_)
        return found;
    found.calibrated = line.CalType != 0;
    if (found.calibrated && (mode != 0 || row < store.effectiveRow_ || row > store.deliveredRow_)) return found;
    found.start = static_cast<std::ptrdiff_t>(store.At(line.DataRow, 0));
    return found;
}

void CVCRData::DropRecordedGain(long column, long physical, const Variant& effective) {
    if (!IsRecordedGainColumn(column)) return;
    const Variant recorded = Cell(recordedRow_, column);
    if (!recorded.IsNumber() || recorded.Number() <= 0) return;
    const Variant before = Cell(effectiveRow_, column);
    if (before.IsNumber() && effective.IsNumber() && before.Number() == effective.Number()) return;
    Put(rows_[static_cast<std::size_t>(recordedRow_)].DataRow, physical, Variant::Null());
}

double CVCRData::CalculateEffectiveWithFormula(int which, double delivered, double effective) {
    try {
        const std::string formula = UpdateSettings().EffectiveFormula(which == 0 ? 0 : 1);
        const std::string name = which == 0 ? "RAIN" : "IRRIGATION";
        double result = effective;
        double subtract = 0;
        if (formula.find_first_not_of(' ') == std::string::npos) {
            result = effective;
        } else if (IsPlainNumber(formula, subtract)) {
            result = delivered - subtract;
        } else {
            // A plain number with "." decimals and no grouping, so that the
            // parser reads the amount back whatever the user's separators.
            std::string amount = StrText(delivered);
            if (!amount.empty() && amount.front() == ' ') amount.erase(0, 1);
            const std::string text = ReplaceWholeName(formula, name, "(" + amount + ")");
            CEvaluate& vq = VQ();
            vq.SetScope(49, "CalculateEffectiveWithFormula");
            vq.SetCurrentDate(CurrentDateValue());
            result = vq.Evaluate(text, false);
            if (!(result >= 0)) result = 0;
        }
        Trace(TraceReadings, TraceLog,
              "CalculateEffectiveWithFormula():formula=" + formula + ":result=" + NumberText(result));
        return result;
    } catch (...) {
        Report("CalculateEffectiveWithFormula()");
        return 0;
    }
}

}  // namespace terva
