// The store's life, storage, row and column addressing, visible rows and
// what formulas read.
#include "readings/vcr_data.h"

#include <algorithm>
#include <cctype>
#include <type_traits>

#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/text/bool_text.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_number.h"
#include "formulas/evaluate.h"
#include "formulas/global_formulas.h"
#include "readings/calibrations.h"
#include "seasons/sites/site_source.h"

namespace terva {

namespace {

// Live stores, so that the store of a sites object can be found. Never
// destroyed: stores owned by the program context may go after the exit
// handlers have run.
std::vector<CVCRData*>& Stores() {
    static auto* stores = new std::vector<CVCRData*>;
    return *stores;
}

// Codes of the column words of a cell reference, by position.
constexpr std::array<long, 8> kColumnCodes{-2, -1, 0, -4, -5, -6, -7, -8};

// The pass's row tables, reused from pass to pass, and the store holding them.
struct PassTable {
    CVCRData* holder = nullptr;
    std::vector<std::int16_t> writeRows;
    std::vector<std::ptrdiff_t> depthCells;
};

PassTable& ThePassTable() {
    static auto* table = new PassTable;
    return *table;
}

// A column's entry in the pass's table, from its type cell.
void KnowColumn(ReadingsPassColumn& known, Variant::Kind typeKind, double type) {
    known.type = 0;
    if (typeKind == Variant::Kind::Number && type >= -32768 && type <= 32767 &&
        type == static_cast<double>(static_cast<int>(type)))
        known.type = static_cast<std::int32_t>(type);
    else if (typeKind != Variant::Kind::Empty)
        known.type = ReadingsPassColumn::kTypeInCell;
}

}  // namespace

CVCRData::CVCRData() {
    Stores().push_back(this);
    try {
        auto& hooks = ReadingsHooks();
        if (hooks.makePredict) predict_ = hooks.makePredict();
        if (predict_) predict_->SetReadings(this);
        if (hooks.makeGraph) graph_ = hooks.makeGraph();
        if (hooks.makeExtra) extra_ = hooks.makeExtra();
        if (extra_) extra_->SetReadings(this);
        if (graph_) graph_->SetReadings(this);
        columnName_ = {"FULL", "REFILL", "PWP", "PREVP", "Previous", "FIRSTP", "LASTP", "PREVIOUSP"};
        TraceEvent("CReadings", "Class_Initialize()");
    } catch (...) {
        Report("Class_Initialize()");
    }
}

CVCRData::~CVCRData() {
    EndPassColumns();
    auto& stores = Stores();
    stores.erase(std::remove(stores.begin(), stores.end(), this), stores.end());
    // The parser must not keep a store that is gone.
    // Only a parser that still exists: a store released after it, as the
    // program's objects go, must not make a new one.
    CEvaluate* vq = pluggedIn_ && ProgramStarted() ? Program().Existing<CEvaluate>() : nullptr;
    if (vq && vq->Sources().readings == this) {
        FormulaSources sources = vq->Sources();
        sources.readings = nullptr;
        vq->SetSources(sources);
    }
}

CVCRData* CVCRData::StoreOf(ISiteSource* sites) {
    if (!sites) return nullptr;
    for (CVCRData* store : Stores()) {
        if (store->parent_ == sites) return store;
    }
    // Else a store given its own source over the same sites.
    for (CVCRData* store : Stores()) {
        if (SameSites(store->parent_, sites)) return store;
    }
    return nullptr;
}

bool CVCRData::SameSites(ISiteSource* a, ISiteSource* b) {
    return a == b || (a && b && a->Identity() == b->Identity());
}

void CVCRData::MakeCurrentReadings() {
    FormulaSources sources = VQ().Sources();
    sources.readings = this;
    VQ().SetSources(sources);
    pluggedIn_ = true;
}

void CVCRData::SetDatabaseName(const Variant& name) {
    const std::string text = name.ToText();
    if (text != databaseName_) loaded_ = false;
    databaseName_ = text;
}

void CVCRData::SetTable(const Variant& name) {
    const std::string text = name.ToText();
    if (text != table_) loaded_ = false;
    table_ = text;
}

bool CVCRData::PlotGraph() { return graph_ ? graph_->PlotGraphPrivate() : false; }

std::int16_t CVCRData::GetGainRow(bool irrigation, bool delivered) {
    if (parent_ && parent_->SiteOption(SiteOptGainsInKeyRows) == 1) {
        if (irrigation) return delivered ? diRow_ : eiRow_;
        return delivered ? drRow_ : erRow_;
    }
    return delivered ? deliveredRow_ : effectiveRow_;
}

void CVCRData::Trace(int section, int lineType, std::string_view text) const {
    ProcedureTraceL(section, "CVCRData", lineType, text);
}

bool CVCRData::Report(std::string_view procedure) const {
    return ErrorReport("CVCRData:" + std::string(procedure), true, true);
}

// ------------------------------------------------------------------ storage

void CVCRData::RedimArrays(bool keep) {
    DropPassColumns();
    try {
        if (!keep) {
            dataCountUsed_ = recordCount_;
            gridRows_ = fieldCount_;
            gridStride_ = static_cast<std::size_t>(dataCountUsed_ + 4);
            const std::size_t cells = gridStride_ * static_cast<std::size_t>(gridRows_ > 0 ? gridRows_ : 0);
            numbers_.assign(cells, 0.0);
            kinds_.assign(cells, Variant::Kind::Empty);
            texts_.clear();
            freeTexts_.clear();
            columnIndex_.assign(static_cast<std::size_t>(recordCount_ + 4), 0);
            dirty_.assign(static_cast<std::size_t>(dataCountUsed_ + 4), 0);
            populated_.assign(static_cast<std::size_t>(dataCountUsed_ + 4), 0);
            stamps_.assign(static_cast<std::size_t>(dataCountUsed_ + 4), 0);
        } else {
            // Columns are added one at a time: the rows get twice the room, so
            // an import of many records moves each cell about once, and the
            // new block is written once (each row copied, then its spare cells).
            const auto needed = static_cast<std::size_t>(dataCountUsed_ + 4);
            if (needed > gridStride_) {
                const auto rows = static_cast<std::size_t>(gridRows_ > 0 ? gridRows_ : 0);
                const std::size_t stride = std::max(needed, 2 * gridStride_ + 16);
                const auto grow = [&](auto& cells, auto blank) {
                    std::remove_reference_t<decltype(cells)> grown;
                    grown.reserve(stride * rows);
                    for (std::size_t r = 0; r < rows; ++r) {
                        const auto row = cells.begin() + static_cast<std::ptrdiff_t>(r * gridStride_);
                        grown.insert(grown.end(), row, row + static_cast<std::ptrdiff_t>(gridStride_));
                        grown.resize(grown.size() + (stride - gridStride_), blank);
                    }
                    cells.swap(grown);
                };
                grow(numbers_, 0.0);
                grow(kinds_, Variant::Kind::Empty);
                gridStride_ = stride;
            }
            columnIndex_.resize(static_cast<std::size_t>(recordCount_ + 4), 0);
            dirty_.resize(static_cast<std::size_t>(dataCountUsed_ + 4), 0);
            populated_.resize(static_cast<std::size_t>(dataCountUsed_ + 4), 0);
            stamps_.resize(static_cast<std::size_t>(dataCountUsed_ + 4), 0);
        }
        boundColumns_ = recordCount_;
        NewLayout();
    } catch (...) {
        Report(std::string("RedimArrays():") + TrueFalse(keep));
    }
    // Whatever a failure above left: no column past either end is looked up.
    columnBound_ = std::min(static_cast<std::size_t>(std::max<long>(boundColumns_ + 4, 0)), columnIndex_.size());
}

void CVCRData::Put(int dataRow, long physical, const Variant& value) {
    if (dataRow == inOrderKept_.dataRow) inOrderKept_.dataRow = -1;
    const std::size_t cell = At(dataRow, physical);
    Variant::Kind& kind = kinds_[cell];
    double& number = numbers_[cell];
    if (value.IsText()) {
        if (kind != Variant::Kind::Text) {
            std::int32_t text = 0;
            if (!freeTexts_.empty()) {
                text = freeTexts_.back();
                freeTexts_.pop_back();
            } else {
                texts_.emplace_back();
                text = static_cast<std::int32_t>(texts_.size() - 1);
            }
            number = text;
        }
        texts_[static_cast<std::size_t>(number)] = value.TextValue();
    } else {
        if (kind == Variant::Kind::Text) {
            // The text's room is kept for the next text cell.
            const auto text = static_cast<std::int32_t>(number);
            texts_[static_cast<std::size_t>(text)].clear();
            freeTexts_.push_back(text);
        }
        number = value.Number();
    }
    kind = value.kind();
    if (dataRow == passTypeDataRow_) {
        if (passColumns_)
            SetPassColumn(physical);
        else
            passColumnsKept_ = false;
    }
}

namespace {

// Kept out of the compiler's view of what calls it: a routine that only asks
// for memory looks to it as if it did nothing, and its calls were dropped.
// Into the nearest cache: asked for the second level only, the probe
// columns' depth reads and the pass's start still waited on them.
[[gnu::noipa]] void AskFor(const void* from, std::size_t bytes) {
    const auto* first = static_cast<const char*>(from);
    for (std::size_t at = 0; at < bytes; at += 64) __builtin_prefetch(first + at, 0, 3);
}

}  // namespace

bool CVCRData::AsksForPassRows() const {
    // Not a store larger than a cache holds, whose partial pass reads only
    // a few of its columns.
    return kinds_.size() + numbers_.size() * sizeof(double) <= 96 * 1024;
}

void CVCRData::AskForRow(int row) const {
    if (row < 1 || row > fieldCount_ || static_cast<std::size_t>(row) >= rows_.size()) return;
    const int dataRow = rows_[static_cast<std::size_t>(row)].DataRow;
    if (dataRow < 0 || dataRow >= gridRows_) return;
    const std::size_t first = At(dataRow, -3);
    AskFor(&numbers_[first], gridStride_ * sizeof(double));
    AskFor(&kinds_[first], gridStride_);
}

void CVCRData::AskForPassRows(bool typeRow) const {
    // The pass reads a few rows along every column, and a season's stores
    // are more than the caches hold: asking for those rows' cells at once
    // lets them come in together rather than one miss at a time. The rows
    // it does not read (the columns' names and marks, the comments, and
    // the depths while their zones are kept) would take as long to come in
    // for nothing.
    if (!AsksForPassRows()) return;
    // The store's own members and each row's roles first: the steps read
    // them first at every row, and the rows' places below are read from
    // them. A row's record is cold, and read one at a time each would wait
    // for the one before.
    AskFor(this, sizeof(*this));
    for (const CGraphLine& line : rows_) __builtin_prefetch(&line.DataRow, 0, 3);
    // The column places and marks too: every step reads or writes them.
    AskFor(columnIndex_.data(), columnIndex_.size() * sizeof(std::int32_t));
    AskFor(stamps_.data(), stamps_.size() * sizeof(std::uint64_t));
    AskFor(dirty_.data(), dirty_.size());
    AskFor(populated_.data(), populated_.size());
    AskFor(keptColumns_.data(), keptColumns_.size() * sizeof(PassColumn));
    // A row of several roles is asked for once.
    std::uint64_t asked = 0;
    const auto ask = [&](int row) {
        if (row >= 1 && row < 64) {
            if (asked & (std::uint64_t{1} << row)) return;
            asked |= std::uint64_t{1} << row;
        }
        AskForRow(row);
    };
    for (const int row : {rz1Row_, deficitRow_, pdwuRow_, edwuRow_}) ask(row);
    // A site keeps its gains in its key rows or in its gain columns' rows:
    // the pass reads the one set alone.
    if (parent_ && parent_->SiteOption(SiteOptGainsInKeyRows) != 0) {
        for (const int row : {drRow_, erRow_, diRow_, eiRow_}) ask(row);
        for (int i = 0; i < numKeys_; ++i) ask(keyRow_ + i);
    } else {
        for (const int row : {effectiveRow_, deliveredRow_, recordedRow_}) ask(row);
    }
    // The site's summary reads the dates of the last columns and of the
    // latest probe readings.
    ask(dateRow_);
    if (typeRow) ask(typeRow_);
    // And the other zones of the last column.
    for (int row = rz1Row_ + 1; rz1Row_ >= 1 && row <= rz1Row_ + 2 && row <= fieldCount_; ++row) {
        const int dataRow = rows_[static_cast<std::size_t>(row)].DataRow;
        if (dataRow < 0 || dataRow >= gridRows_ || dataCountUsed_ < 1) continue;
        const std::size_t last = At(dataRow, dataCountUsed_);
        __builtin_prefetch(&numbers_[last], 0, 2);
        __builtin_prefetch(&kinds_[last], 0, 2);
    }
}

void CVCRData::AskForDepthRows() const {
    if (!AsksForPassRows()) return;
    for (int row = firstProbeRow_; row >= 1 && row <= lastProbeRow_; ++row) AskForRow(row);
    AskForRow(snRow_);
    if (rz1Row_ >= 1) {
        AskForRow(rz1Row_ + 1);
        AskForRow(rz1Row_ + 2);
    }
}

void CVCRData::BeginPassColumns() {
    PassTable& table = ThePassTable();
    // A pass begun on another store inside this one's takes the table: the
    // outer store reads its cells again.
    if (table.holder && table.holder != this) table.holder->LetGoPassColumns();
    table.holder = this;
    LetGoPassColumns();
    // Before the pass reads the calibrations' stamp, so the kept root zones
    // are checked under this store's soil types.
    if (Program().Existing<CCalibrations>()) OwnCalibrations();
    const auto dataRowOf = [&](int row) {
        if (row < 1 || row > fieldCount_) return -1;
        const int dataRow = rows_[static_cast<std::size_t>(row)].DataRow;
        return dataRow >= 0 && dataRow < gridRows_ ? dataRow : -1;
    };
    const auto count = static_cast<std::size_t>(dataCountUsed_ + 4);
    const int typeDataRow = dataRowOf(typeRow_), dateDataRow = dataRowOf(dateRow_);
    // The last pass's table, while every write since kept it in step.
    const bool kept = passColumnsKept_ && keptColumns_.size() == count && typeDataRow == passTypeDataRow_ &&
                      dateDataRow == passDateDataRow_;
    AskForPassRows(!kept);
    passTracingDetail_ = Program().TraceSink().Admits(TraceReadings, TraceDetail2);
    passTypeDataRow_ = typeDataRow;
    passDateDataRow_ = dateDataRow;
    passDateCells_ = dateDataRow >= 0 ? static_cast<std::ptrdiff_t>(At(dateDataRow, 0)) : -1;
    const auto plain = [&](int row) {
        return static_cast<std::size_t>(row) < rows_.size() && dataRowOf(row) >= 0 && ModeFree(row);
    };
    passRowsPlain_ = plain(typeRow_) && plain(dateRow_);
    if (!kept) {
        keptColumns_.resize(count);
        // SetPassColumn for every column, along the type row.
        const bool types = passTypeDataRow_ >= 0;
        const std::size_t typeAt = types ? At(passTypeDataRow_, -3) : 0;
        for (std::size_t i = 0; i < count; ++i)
            KnowColumn(keptColumns_[i], types ? kinds_[typeAt + i] : Variant::Kind::Empty,
                       types ? numbers_[typeAt + i] : 0.0);
    }
    passColumns_ = keptColumns_.data();
    passColumnsKept_ = true;
    table.writeRows.assign(static_cast<std::size_t>(std::max<int>(fieldCount_, 0)) + 1, -1);
    for (int row = 1; row <= fieldCount_; ++row) {
        const int dataRow = dataRowOf(row);
        const bool gainRow = row == deliveredRow_ || row == drRow_ || row == diRow_;
        if (dataRow < 0 || gainRow || (row == effectiveRow_ && recordedRow_ > 0) || dataRow == passTypeDataRow_ ||
            dataRow == passDateDataRow_)
            continue;
        table.writeRows[static_cast<std::size_t>(row)] = static_cast<std::int16_t>(dataRow);
    }
    if (!passTracingDetail_) passWriteRows_ = table.writeRows.data();
    // GetDepthValuesRC's tests of each depth row, which hold for the pass.
    table.depthCells.assign(static_cast<std::size_t>(std::max<int>(numDepths_, 0)) + 1, -1);
    const int serialRow = dataRowOf(snRow_);
    table.depthCells[0] = serialRow >= 0 ? static_cast<std::ptrdiff_t>(At(serialRow, -3) + 3) : -1;
    for (int i = 0; i < numDepths_; ++i)
        table.depthCells[static_cast<std::size_t>(i) + 1] = DirectDepthStart(firstProbeRow_ + i);
    passDepthCount_ = numDepths_;
    passDepthCells_ = table.depthCells.data();
}

void CVCRData::MarkChangedWrites(long physical, long column, std::uint8_t held, std::uint8_t changed) {
    const std::uint64_t first = stampCounter_;
    const std::uint64_t end = first + held;
    // One entry for the column, with the stamp of its last change, is what
    // the writes one by one leave while the journal holds an entry and the
    // stamps fit it; else they are marked one by one.
    if (changesHeld_ == 0 || end - changesBase_ > UINT32_MAX) {
        for (int i = 0; i < held; ++i) MarkDirtyAt(physical, column, ((changed >> i) & 1) != 0);
        return;
    }
    MarkColumnDirty(physical);
    const std::uint64_t stamp = first + static_cast<std::uint64_t>(std::bit_width(changed));
    stamps_[static_cast<std::size_t>(physical + 3)] = stamp;
    columnStampBound_ = std::max(columnStampBound_, stamp);
    if (changes_[changesLast_].column == column)
        changes_[changesLast_].stamp = static_cast<std::uint32_t>(stamp - changesBase_);
    else
        JournalColumn(stamp, column);
    stampCounter_ = end;
    MarkWritten(column);
}

void CVCRData::EndPassColumns() {
    PassTable& table = ThePassTable();
    if (table.holder == this) table.holder = nullptr;
    LetGoPassColumns();
}

void CVCRData::SetPassColumn(long physical) {
    const std::size_t typeCell = passTypeDataRow_ >= 0 ? At(passTypeDataRow_, physical) : 0;
    KnowColumn(passColumns_[physical + 3], passTypeDataRow_ >= 0 ? kinds_[typeCell] : Variant::Kind::Empty,
               passTypeDataRow_ >= 0 ? numbers_[typeCell] : 0.0);
}

void CVCRData::ClearContents() {
    kept_.reset();
    agreedUpTo_.reset();
    fixedAgreedUpTo_.reset();
    rows_.assign(1, CGraphLine());
    fieldCount_ = 0;
    fieldList_.clear();
    numDepths_ = numKeys_ = 0;
    typeRow_ = idRow_ = selectedRow_ = dateRow_ = firstProbeRow_ = lastProbeRow_ = effectiveRow_ = deliveredRow_ =
        recordedRow_ = snRow_ = rz1Row_ = deficitRow_ = pdwuRow_ = edwuRow_ = keyRow_ = diRow_ = eiRow_ = drRow_ =
            erRow_ = 0;
    typeDataRow_ = dateDataRow_ = snDataRow_ = idDataRow_ = selectedDataRow_ = 0;
    depth_.fill(0);
    recordCount_ = 0;
    RedimArrays(false);
    current_ = 0;
    userCurrent_ = userPrevious_ = 0;
    userCurrentSet_ = false;
    firstProbeCol_ = lastProbeCol_ = latestProbeCol_ = 0;
    readingsDirty_ = fixedDirty_ = false;
    firstDirty_ = kNoneDirty;
    ++cleanStamp_;
    visibleCount_ = 0;
}

CGraphLine& CVCRData::RowAt(int row) {
    if (row < 1 || static_cast<std::size_t>(row) >= rows_.size()) Raise(vberr::Subscript);
    return rows_[static_cast<std::size_t>(row)];
}

const CGraphLine& CVCRData::RowAt(int row) const {
    if (row < 1 || static_cast<std::size_t>(row) >= rows_.size()) Raise(vberr::Subscript);
    return rows_[static_cast<std::size_t>(row)];
}

long CVCRData::AddColumn() {
    ++dataCountUsed_;
    ++recordCount_;
    RedimArrays(true);
    columnIndex_[static_cast<std::size_t>(recordCount_ + 3)] = static_cast<std::int32_t>(dataCountUsed_);
    MarkDirty(recordCount_);
    return recordCount_;
}

// --------------------------------------------------------------- addressing

std::int16_t CVCRData::RowNumber(std::string_view name) {
    rowColColumn_ = kNoColumn;
    if (name.empty()) return 0;
    // Row names mostly differ in their last letter (R1, R2, K1): it is
    // compared before the whole name is.
    const char last = LowerAscii(name.back());
    const auto same = [&](const std::string& held) {
        return held.size() == name.size() && LowerAscii(held.back()) == last && EqualNoCase(held, name);
    };
    for (int r = 1; r <= fieldCount_; ++r) {
        if (same(rows_[static_cast<std::size_t>(r)].Name)) return static_cast<std::int16_t>(r);
    }
    for (int r = 1; r <= fieldCount_; ++r) {
        if (same(rows_[static_cast<std::size_t>(r)].Alias)) return static_cast<std::int16_t>(r);
    }
    const std::string upper = UpperAscii(name);
    if (upper == "HDWU") return 99;
    // RZ2 and RZ3 follow RZ1; a site without root zones has none of them.
    if (rz1Row_ > 0) {
        if (upper == "RZ1") return rz1Row_;
        if (upper == "RZ2") return static_cast<std::int16_t>(rz1Row_ + 1);
        if (upper == "RZ3") return static_cast<std::int16_t>(rz1Row_ + 2);
    }
    const std::int16_t row = RowCol_Row(name);
    return row > 0 ? row : std::int16_t{0};
}

int CVCRData::RowNumber(std::string_view name, int& column) {
    const int row = RowNumber(name);
    column = static_cast<int>(rowColColumn_);
    return row;
}

bool CVCRData::GetRowNumber(std::string_view name, std::int16_t& row) {
    row = RowNumber(name);
    return row > 0;
}

std::int16_t CVCRData::RowCol_Row(std::string_view name) {
    int found = 0;
    std::int16_t result = 0;
    try {
        if (fieldCount_ < 1) return 0;
        const std::string upper = UpperAscii(name);
        const std::size_t bar = upper.find('_');
        // At least two characters on each side of the "_".
        if (bar == std::string::npos || bar < 2 || bar + 3 > upper.size()) return 0;
        const std::string rowPart = upper.substr(0, bar);
        const std::string columnPart = upper.substr(bar + 1);
        for (int r = std::max<int>(dateRow_, 1); r <= fieldCount_ && result == 0; ++r) {
            if (!EqualNoCase(rows_[static_cast<std::size_t>(r)].Name, rowPart)) continue;
            if (columnPart[0] == 'C') {
                rowColColumn_ = static_cast<long>(
                    std::clamp(RoundHalfEven(Val(columnPart.substr(1))), -2147483648.0, 2147483647.0));
                found = 2;
                result = static_cast<std::int16_t>(r);
            } else {
                for (std::size_t w = 0; w < columnName_.size(); ++w) {
                    if (EqualNoCase(columnName_[w], columnPart)) {
                        rowColColumn_ = kColumnCodes[w];
                        found = 1;
                        result = static_cast<std::int16_t>(r);
                        break;
                    }
                }
            }
        }
        Trace(TraceReadings, TraceDetail1,
              "/RowCol_Row():found=" + std::to_string(found) + " :row" + std::to_string(result) +
                  " :column=" + std::to_string(rowColColumn_));
    } catch (...) {
        Report("RowCol_Row():" + std::string(name));
    }
    return result;
}

void CVCRData::SetFieldNumbers() {
    DropPassColumns();
    try {
        idRow_ = RowNumber("ID");
        typeRow_ = RowNumber("TYPE");
        selectedRow_ = RowNumber("SELECTED");
        snRow_ = RowNumber("SN");
        dateRow_ = RowNumber("DATE");
        rz1Row_ = 0;  // RowNumber("RZ1") falls back on this row
        rz1Row_ = RowNumber("RZ1");
        deficitRow_ = RowNumber("DEFICIT");
        pdwuRow_ = RowNumber("PDWU");
        edwuRow_ = RowNumber("EDWU");
        keyRow_ = RowNumber("K1");
        effectiveRow_ = RowNumber("R1");
        deliveredRow_ = RowNumber("R3");
        recordedRow_ = numDepths_ >= 2 ? RowNumber("R2") : std::int16_t{0};
        std::array<std::int16_t*, 4> gains{&diRow_, &eiRow_, &drRow_, &erRow_};
        for (int i = 0; i < 4; ++i) {
            const int option = parent_ ? parent_->SiteOption(SiteOptKeyDeliveredIrrigation + i) : 0;
            *gains[static_cast<std::size_t>(i)] =
                option > 0 ? RowNumber("K" + std::to_string(option)) : std::int16_t{0};
        }
        firstProbeRow_ = RowNumber("R1");
        lastProbeRow_ = numDepths_ > 0 ? RowNumber("R" + std::to_string(numDepths_)) : std::int16_t{0};
        auto dataRowOf = [&](std::int16_t row) {
            return row > 0 ? rows_[static_cast<std::size_t>(row)].DataRow : std::int16_t{0};
        };
        typeDataRow_ = dataRowOf(typeRow_);
        dateDataRow_ = dataRowOf(dateRow_);
        snDataRow_ = dataRowOf(snRow_);
        idDataRow_ = dataRowOf(idRow_);
        selectedDataRow_ = dataRowOf(selectedRow_);
    } catch (...) {
        Report("SetFieldNumbers");
    }
}

std::string CVCRData::FieldName(int row) const { return RowAt(row).Alias; }

std::int16_t CVCRData::GraphFieldCount() const {
    return static_cast<std::int16_t>(fieldCount_ + GlobalFormulas().Count());
}

double CVCRData::Depth(int depth) const {
    if (depth < 0 || depth > 17) Raise(vberr::Subscript);
    return depth_[static_cast<std::size_t>(depth)];
}

double CVCRData::DepthIncrement(int zone, int depth) const {
    if (zone < 0 || zone > 3 || depth < 0 || depth > 17) Raise(vberr::Subscript);
    return depthIncrement_[static_cast<std::size_t>(zone)][static_cast<std::size_t>(depth)];
}

void CVCRData::SetUnits(std::int16_t units) {
    units_ = units;
    for (int r = 1; r <= fieldCount_; ++r) rows_[static_cast<std::size_t>(r)].SetUnits(units);
}

// ------------------------------------------------------------- visible rows

void CVCRData::SetVisibleRows(std::vector<std::int16_t>& list) {
    list.assign(1, 0);
    for (int r = 1; r <= fieldCount_; ++r) {
        const CGraphLine& line = rows_[static_cast<std::size_t>(r)];
        if (!line.Alias.empty() && !EqualNoCase(line.Name, "COMMENT3")) list.push_back(static_cast<std::int16_t>(r));
    }
    visibleCount_ = static_cast<std::int16_t>(list.size() - 1);
}

std::int16_t CVCRData::VisibleRow(std::string_view alias) const {
    std::int16_t count = 0;
    for (int r = 1; r <= visibleCount_ && static_cast<std::size_t>(r) < rows_.size(); ++r) {
        const CGraphLine& line = rows_[static_cast<std::size_t>(r)];
        if (line.Alias.empty()) continue;
        ++count;
        if (EqualNoCase(line.Alias, alias)) return count;
    }
    return 0;
}

void CVCRData::SetVisibleRowsForSetStyle(std::vector<std::int16_t>& list, std::int16_t& count, int /*which*/) {
    list.assign(static_cast<std::size_t>(fieldCount_) + 1, 0);
    count = 0;
    for (int r = 1; r <= fieldCount_; ++r) {
        if (r == idRow_ || r == typeRow_ || r == selectedRow_ || r == dateRow_ || r == snRow_) continue;
        if (rows_[static_cast<std::size_t>(r)].Alias.empty()) continue;
        list[static_cast<std::size_t>(++count)] = static_cast<std::int16_t>(r);
    }
}

bool CVCRData::RowSelected(int row) const { return RowAt(row).Selected(); }

void CVCRData::SetRowSelected(int row, bool selected) {
    RowAt(row).SetSelected(selected);
    fixedDirty_ = true;
    fixedRowsStamp_ = ++stampCounter_;
}

std::string CVCRData::Alias(int row) const { return RowAt(row).Alias; }

Variant CVCRData::ScaleMax(int row) const { return RowAt(row).ScaleMax; }

void CVCRData::SetScaleMax(int row, const Variant& value) {
    RowAt(row).ScaleMax = value;
    fixedDirty_ = true;
    fixedRowsStamp_ = ++stampCounter_;
}

Variant CVCRData::ScaleMin(int row) const { return RowAt(row).ScaleMin; }

void CVCRData::SetScaleMin(int row, const Variant& value) {
    RowAt(row).ScaleMin = value;
    fixedDirty_ = true;
    fixedRowsStamp_ = ++stampCounter_;
}

std::int32_t CVCRData::gType(int row) const { return CLng(NumberOrZero(RowAt(row).gType)); }

void CVCRData::SetgType(int row, std::int32_t type) {
    RowAt(row).gType = Variant(static_cast<long>(type));
    fixedDirty_ = true;
    fixedRowsStamp_ = ++stampCounter_;
}

std::int16_t CVCRData::gStyle(int row) const { return RowAt(row).StyleNumber(); }

void CVCRData::SetgStyle(int row, std::int16_t style) {
    RowAt(row).SetStyleNumber(Variant(static_cast<int>(style)));
    fixedDirty_ = true;
    fixedRowsStamp_ = ++stampCounter_;
}

CGraphLine& CVCRData::GraphField(int row) { return RowAt(row); }

// ------------------------------------------------------ what formulas read

double CVCRData::ExtraValueByDate(std::string_view row, double date) {
    return extra_ ? extra_->ValueByDate(row, date) : 0;
}

}  // namespace terva
