#pragma once
// The update pass's own walks over a readings store: a column's place found
// once for the rows read there, a row's numbers, gains and cells along the
// columns, and a column's or a row's writes with their marks made together.
// The pass and the store include it; everything else reads the store
// through readings/vcr_data.h.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "readings/vcr_data.h"

namespace terva {

// A column and where its cells lie, found once for the several rows a
// walk reads there. Kept only while the store's layout stays (no load,
// sort or added column).
struct CVCRData::Place {
    long column = 0;
    long physical = kNoColumn;
};
// One row's numbers along the columns, as GetValueRC reads them: a walk
// over many columns finds the row's place once, not at every cell. Kept
// only while the store's layout stays (no load, sort or added column).
class CVCRData::RowNumbers {
public:
    RowNumbers(CVCRData& store, int row);
    // As GetValueRC(row, column, value).
    bool Get(long column, double& value) const;
    // As Get(at.column, value).
    bool GetAt(const Place& at, double& value) const;
    // As GetGainInKeyRow(row, column, amount).
    bool Gain(long column, double& amount) const { return GainAt(store_->PlaceOf(column), amount); }
    bool GainAt(const Place& at, double& amount) const {
        amount = 0;
        if (row_ <= 0) return false;
        double value = 0;
        if (!GetAt(at, value)) return false;
        amount = value;
        return true;
    }
    // As ColType(column), for the type row.
    std::int16_t Type(long column) const;
    // As Type(at.column), the column's place found already.
    [[gnu::always_inline]] std::int16_t TypeAt(const Place& at) const;
    // Whether what it answers changes only with the row's cells: read in
    // place, or no row at all.
    bool FromCells() const { return start_ >= 0 || row_ < 1; }
    // The row's first cell in the grid when its cells are read in place;
    // -1 when they are not, or there is no row.
    std::ptrdiff_t InPlaceStart() const { return row_ >= 1 ? start_ : -1; }
    // Whether GetAt(at) reads the cell in place and does nothing else than
    // keep it as the last value read; blank: and answers false, keeping
    // nothing.
    [[gnu::always_inline]] bool ReadsInPlace(const Place& at) const { return InPlaceKind(at) <= kInPlaceNumber; }
    [[gnu::always_inline]] bool BlankAt(const Place& at) const { return InPlaceKind(at) == kInPlaceBlank; }
    // GetAt and GainAt for a walk that reads several rows at each column
    // and adds no column: the grid does not move then, so the row's cells
    // are found once and a cell held in place is read straight; any other
    // goes through the row.
    class Held {
    public:
        explicit Held(const RowNumbers& row);
        [[gnu::always_inline]] bool GetAt(const Place& at, double& value) const;
        [[gnu::always_inline]] bool GainAt(const Place& at, double& amount) const {
            amount = 0;
            if (noRow_) return false;
            double value = 0;
            if (!GetAt(at, value)) return false;
            amount = value;
            return true;
        }
        // Whether the row's cells are held in place; whether there is no
        // row (GainAt then reads nothing).
        bool InPlace() const { return kinds_ != nullptr; }
        bool NoRow() const { return noRow_; }
        // What GetAt would answer at a column of 1 or more at physical, on a
        // row InPlace, read and kept nothing: kBlank (false, nothing kept),
        // kNumber (true, value kept as the last value read), kUnreasonable
        // (false, value kept all the same) or kElsewhere (GetAt would ask
        // the row).
        enum Peeked : int { kBlank, kNumber, kUnreasonable, kElsewhere };
        [[gnu::always_inline]] Peeked PeekAt(long physical, double& value) const {
            const Variant::Kind kind = kinds_[physical];
            if (kind == Variant::Kind::Number || kind == Variant::Kind::Date) {
                value = numbers_[physical];
                return IsReasonableValue(value) ? kNumber : kUnreasonable;
            }
            return kind == Variant::Kind::Empty || kind == Variant::Kind::Null ? kBlank : kElsewhere;
        }
        // The same for GainAt, on a row InPlace or NoRow.
        [[gnu::always_inline]] Peeked PeekGainAt(long physical, double& amount) const {
            return noRow_ ? kBlank : PeekAt(physical, amount);
        }
        // Keeps value as the last value read, as a read of it would.
        void KeepRead(double value) const { *lastRead_ = value; }

    private:
        const RowNumbers* row_;
        // The row's first cell; nullptr when none is read in place.
        const Variant::Kind* kinds_ = nullptr;
        const double* numbers_ = nullptr;
        double* lastRead_;
        bool noRow_;
    };

private:
    // A cell the row's place does not answer.
    bool GetOther(long column, double& value) const;
    enum : int { kInPlaceBlank = 0, kInPlaceNumber = 1, kNotInPlace = 2 };
    [[gnu::always_inline]] int InPlaceKind(const Place& at) const;
    CVCRData* store_;
    int row_;
    // The row's first cell in the grid; -1 when each cell goes through
    // GetValueRC (a calibrated, formula or percent row).
    std::ptrdiff_t start_ = -1;
};
// GainCellsAsStored(column, ...) with the effective and recorded rows
// looked at once, for a walk over many columns. Kept only while the
// store's layout and the display mode stay (as an update pass holds them).
class CVCRData::GainCells {
public:
    explicit GainCells(CVCRData& store);
    bool Read(long column, bool& effectiveOK, double& effective, double& recorded, bool& plain) const;

private:
    // A row's first cell in the grid, -1 when its cells must be asked;
    // calibrated: a read sets the store's mode.
    struct Row {
        std::ptrdiff_t start = -1;
        bool calibrated = false;
    };
    static Row Look(const CVCRData& store, int row, std::int16_t mode);
    CVCRData* store_;
    std::int16_t mode_;
    Row effective_, recorded_;
};
// The writes a pass step makes to several rows of one column, as
// SetNumber and SetNull make them one by one: the column's place is
// found once, and its changed marks, stamp and journal entry are made
// once, when it finishes (or before a write that must go through
// SetCell), just as the writes one by one leave them. While one is open
// nothing else writes to the store or asks for its marks or stamps.
class CVCRData::ColumnWrites {
public:
    ColumnWrites(CVCRData& store, long column) : store_(store), column_(column) { Find(store.Physical(column)); }
    // For a column whose place the caller found already.
    ColumnWrites(CVCRData& store, const Place& at) : store_(store), column_(at.column) { Find(at.physical); }
    // Its marks held by the walk's, to be made with its other columns'.
    ColumnWrites(CVCRData& store, const Place& at, PeriodWrites& period)
        : store_(store), period_(&period), column_(at.column) {
        Find(at.physical);
    }
    // Told here whether anything is held: the writes mostly finish
    // before it.
    [[gnu::always_inline]] ~ColumnWrites() {
        if (held_ != 0) Finish();
    }
    ColumnWrites(const ColumnWrites&) = delete;
    ColumnWrites& operator=(const ColumnWrites&) = delete;
    // Inlined, and nothing out of line is given the writer: its places
    // stay in registers while a walk writes two or three rows at every
    // column.
    [[gnu::always_inline]] void Number(int row, double value);
    [[gnu::always_inline]] void Null(int row);
    [[gnu::always_inline]] void Finish();
    // Whether a write to the row goes in place, for a cell known to hold
    // no text: the cell itself is not looked at.
    bool InPlaceOverNoText(int row) const { return inPlace_ && row >= 1 && row <= fieldCount_ && writeRows_[row] >= 0; }
    // A write in place that leaves its cell as it is, held as one: for a
    // caller that knows the cell holds the value already.
    void Unchanged() { Held(false); }

private:
    [[gnu::always_inline]] void Find(long physical);
    // The row's cell when the write may go in place, else kNoCell.
    [[gnu::always_inline]] std::ptrdiff_t CellOf(int row) const;
    [[gnu::always_inline]] void Held(bool changed);
    CVCRData& store_;
    PeriodWrites* period_ = nullptr;
    long column_;
    long physical_ = kNoColumn;
    bool inPlace_ = false;
    // Writes held, and bit i set when write i changed its cell.
    std::uint8_t held_ = 0;
    std::uint8_t changed_ = 0;
    // The store's grid as the writes in place find it; found again
    // after a write through SetCell.
    int fieldCount_ = 0;
    const std::int16_t* writeRows_ = nullptr;
    std::size_t stride_ = 0;
    Variant::Kind* kinds_ = nullptr;
    double* numbers_ = nullptr;
};
// The marks, stamps and journal entries of the columns a walk over a
// period writes in place (ColumnWrites), held and made together when it
// finishes, or before a write that goes through the store (SetNumber,
// SetCell), whose marks follow theirs: just as each column's writes leave
// them. While marks are held nothing else writes to the store or asks for
// its marks or stamps.
class CVCRData::PeriodWrites {
public:
    explicit PeriodWrites(CVCRData& store) : store_(store) {}
    ~PeriodWrites() { Flush(); }
    PeriodWrites(const PeriodWrites&) = delete;
    PeriodWrites& operator=(const PeriodWrites&) = delete;
    // The marks held made now.
    void Flush() {
        if (count_ != 0) MarkHeld(store_, held_.data(), count_);
        count_ = 0;
    }

private:
    friend class CVCRData::ColumnWrites;
    friend class CVCRData::PlainPeriod;
    // A column's writes: how many, and bit i set when write i changed its
    // cell.
    struct Held {
        long physical;
        long column;
        std::uint32_t writes;
        std::uint32_t changed;
    };
    [[gnu::always_inline]] void Hold(long physical, long column, std::uint32_t writes, std::uint32_t changed) {
        held_[count_++] = {physical, column, writes, changed};
        if (count_ == held_.size()) Flush();
    }
    // Out of line: once a walk.
    static void MarkHeld(CVCRData& store, const Held* held, std::size_t count);
    CVCRData& store_;
    std::size_t count_ = 0;
    std::array<Held, 32> held_;
};
// The grid as a walk over a period finds it when every cell it reads or
// writes is a number or a blank held in place: up to two rows read and
// three written, the columns' places, types and dates, each told by the
// pass's tables. The walk asks each cell whether it is plain before it
// writes any, and then reads and writes them straight, as GetAt and
// ColumnWrites would, holding the columns' marks in a PeriodWrites.
class CVCRData::PlainPeriod {
public:
    // Rows read (null: none) and written (0: none); false when the store is
    // not in a pass or a row is not read or written in place.
    bool Open(CVCRData& store, const RowNumbers* first, const RowNumbers* second, const std::array<int, 3>& written);
    // The column's physical place and the pass table's type; false when
    // either is not known there.
    [[gnu::always_inline]] bool Column(long column, long& physical, int& type) const {
        const auto i = static_cast<std::size_t>(column) + 3;
        if (column < 1 || i >= bound_) return false;
        physical = index_[i];
        if (physical == kNoColumn) return false;
        type = columns_[physical + 3].type;
        return type != kTypeInCell;
    }
    // Read row 0 or 1 at the column as GetAt: 1 a number (reasonable or
    // not, kept as the last value read), 0 a blank, -1 another kind.
    [[gnu::always_inline]] int Read(int which, long physical, double& number) const {
        const auto cell = static_cast<std::size_t>(read_[static_cast<std::size_t>(which)] + physical);
        const Variant::Kind kind = kinds_[cell];
        if (kind == Variant::Kind::Number || kind == Variant::Kind::Date) {
            number = numbers_[cell];
            return 1;
        }
        return kind == Variant::Kind::Empty || kind == Variant::Kind::Null ? 0 : -1;
    }
    // Whether written row 0, 1 or 2 holds no text at the column.
    [[gnu::always_inline]] bool Writable(int which, long physical) const {
        const std::ptrdiff_t start = written_[static_cast<std::size_t>(which)];
        return start >= 0 && kinds_[static_cast<std::size_t>(start + physical)] != Variant::Kind::Text;
    }
    // The date as DateAt reads it; false for a text date.
    [[gnu::always_inline]] bool Date(long physical, double& date) const {
        if (dates_ < 0) {
            date = 0;
            return true;
        }
        const auto cell = static_cast<std::size_t>(dates_ + physical);
        const Variant::Kind kind = kinds_[cell];
        date = kind == Variant::Kind::Number || kind == Variant::Kind::Date ? numbers_[cell] : 0.0;
        return kind != Variant::Kind::Text;
    }
    // A number written to a written row; true when the cell changed.
    [[gnu::always_inline]] bool Put(int which, long physical, double value) const {
        const auto cell = static_cast<std::size_t>(written_[static_cast<std::size_t>(which)] + physical);
        return PutCellIn(kinds_, numbers_, cell, Variant::Kind::Number, value);
    }
    void LastRead(double value) const { *lastRead_ = value; }
    // A column's writes held in the period's marks, as ColumnWrites leaves them.
    [[gnu::always_inline]] static void Hold(PeriodWrites& writes, long physical, long column, std::uint32_t count,
                                            std::uint32_t changed) {
        writes.Hold(physical, column, count, changed);
    }

private:
    const std::int32_t* index_ = nullptr;
    std::size_t bound_ = 0;
    const PassColumn* columns_ = nullptr;
    Variant::Kind* kinds_ = nullptr;
    double* numbers_ = nullptr;
    double* lastRead_ = nullptr;
    std::array<std::ptrdiff_t, 2> read_{-1, -1};
    std::array<std::ptrdiff_t, 3> written_{-1, -1, -1};
    std::ptrdiff_t dates_ = -1;
};
inline bool CVCRData::PlainPeriod::Open(CVCRData& store, const RowNumbers* first, const RowNumbers* second,
                                        const std::array<int, 3>& written) {
    if (!store.passColumns_ || !store.passWriteRows_) return false;
    const std::array<const RowNumbers*, 2> read{first, second};
    for (std::size_t k = 0; k < 2; ++k) {
        read_[k] = read[k] ? read[k]->InPlaceStart() : -1;
        if (read[k] && read_[k] < 0) return false;
    }
    for (std::size_t k = 0; k < 3; ++k) {
        written_[k] = -1;
        if (written[k] == 0) continue;
        if (written[k] < 1 || written[k] > store.fieldCount_) return false;
        const int dataRow = store.passWriteRows_[written[k]];
        if (dataRow < 0) return false;
        written_[k] = static_cast<std::ptrdiff_t>(store.At(dataRow, -3) + 3);
    }
    index_ = store.columnIndex_.data();
    bound_ = store.columnBound_;
    columns_ = store.passColumns_;
    kinds_ = store.kinds_.data();
    numbers_ = store.numbers_.data();
    lastRead_ = &store.cellValue_;
    dates_ = store.passDateCells_;
    return true;
}
// SetNumber and SetNull along one row for a walk over its columns: the
// row's place is found once. Each write's marks are made at once.
class CVCRData::RowWrites {
public:
    RowWrites(CVCRData& store, int row);
    void Number(const Place& at, double value) const;
    void Null(const Place& at) const;
    // Whether the row is written in place, at a column whose type and cell
    // are plain; whether the column's type is plain in the pass's table, so
    // that its writes go in place whatever else of the store's settings.
    bool InPlace() const { return start_ >= 0; }
    bool PlainColumn(const Place& at) const {
        return store_->passColumns_ && at.physical != kNoColumn &&
               store_->passColumns_[at.physical + 3].type != kTypeInCell;
    }
    // At each column from `from` to `to` in turn, full less the number
    // source holds there, a null where it is blank, as Number and Null write
    // them; other(at) where it holds something else, which writes through
    // the store. Nothing else writes to the store meanwhile. The marks,
    // stamps and journal entries are those of the writes one by one, the
    // store's running state held in locals between them: a pass writes a
    // deficit at every column, most of them changed on a first pass.
    template <class Else>
    void DifferencesAlong(const StoredNumbers& source, double full, long from, long to, Else&& other) const;

private:
    // DifferencesAlong's columns from `from` while each is read and written
    // in place; answers the first column it left. Out of line: its loop has
    // the registers to itself.
    long StraightDifferences(const StoredNumbers& source, double full, long from, long to) const;
    std::ptrdiff_t CellAt(const Place& at) const;
    CVCRData* store_;
    int row_;
    // The row's first cell in the grid; -1 when each write goes through
    // SetCell.
    std::ptrdiff_t start_ = -1;
};
// CellIn along one row for a walk over its columns: the row's place is
// found once.
class CVCRData::RowCells {
public:
    RowCells(const CVCRData& store, int row);
    // As CellIn(row, at.column, kind, number).
    bool At(const Place& at, Variant::Kind& kind, double& number) const;

private:
    friend class CVCRData::RowWrites;
    const CVCRData* store_;
    // The row's first cell in the grid; -1 when the row has no cells.
    std::ptrdiff_t start_ = -1;
};
// StoredNumber along one row for a walk over its columns: the row's
// place is found once.
class CVCRData::StoredNumbers {
public:
    StoredNumbers(const CVCRData& store, int row);
    // As StoredNumber(row, at.column, value).
    StoredKind At(const Place& at, double& value) const;

private:
    friend class CVCRData::RowWrites;
    RowCells cells_;
    // No such row: every column is blank.
    bool noRow_ = false;
};

inline CVCRData::Place CVCRData::PlaceOf(long column) const { return {column, Physical(column)}; }

inline CVCRData::RowNumbers CVCRData::Numbers(int row) { return RowNumbers(*this, row); }

inline CVCRData::RowNumbers CVCRData::Types() { return RowNumbers(*this, typeRow_); }

inline bool CVCRData::PassTypeAndDate(long column, int& type, double& date) {
    if (!passColumns_ || !passRowsPlain_ || column < 1) return false;
    const long p = Physical(column);
    if (p == kNoColumn) return false;
    const std::int32_t known = passColumns_[p + 3].type;
    // A type of 0 or one not in the table, or a date that is no number, is
    // told by the cells with its error.
    if (known == 0 || known == kTypeInCell) return false;
    double number = 0;
    const Variant::Kind kind = PassDateCell(p, number);
    if (kind != Variant::Kind::Number && kind != Variant::Kind::Date) return false;
    if (!IsReasonableValue(number)) return false;
    type = known;
    date = cellValue_ = number;
    return true;
}

inline CVCRData::StoredNumbers::StoredNumbers(const CVCRData& store, int row)
    : cells_(store, row), noRow_(row < 1 || row > store.fieldCount_) {}

inline CVCRData::StoredKind CVCRData::StoredNumbers::At(const Place& at, double& value) const {
    // In StoredNumber's order: no row, then no column, then a row without cells.
    if (noRow_) return StoredKind::Blank;
    if (at.column == -5 || at.physical == kNoColumn) return StoredKind::Other;
    Variant::Kind kind = Variant::Kind::Empty;
    double number = 0;
    if (!cells_.At(at, kind, number)) return StoredKind::Blank;
    switch (kind) {
        case Variant::Kind::Empty:
        case Variant::Kind::Null: return StoredKind::Blank;
        case Variant::Kind::Number:
        case Variant::Kind::Date: value = number; return StoredKind::Number;
        case Variant::Kind::Boolean: value = number != 0 ? -1.0 : 0.0; return StoredKind::Number;
        case Variant::Kind::Text: break;
    }
    return StoredKind::Other;
}

inline CVCRData::RowCells::RowCells(const CVCRData& store, int row) : store_(&store) {
    if (row < 1 || row > store.fieldCount_) return;
    const int dataRow = store.rows_[static_cast<std::size_t>(row)].DataRow;
    if (dataRow >= 0 && dataRow < store.gridRows_) start_ = static_cast<std::ptrdiff_t>(store.At(dataRow, -3) + 3);
}

inline bool CVCRData::RowCells::At(const Place& at, Variant::Kind& kind, double& number) const {
    if (start_ < 0 || at.physical == kNoColumn) return false;
    const auto cell = static_cast<std::size_t>(start_ + at.physical);
    kind = store_->kinds_[cell];
    number = store_->numbers_[cell];
    return true;
}

inline void CVCRData::ColumnWrites::Find(long physical) {
    physical_ = physical;
    inPlace_ = store_.PlainWriteColumn(column_, physical);
    fieldCount_ = store_.fieldCount_;
    writeRows_ = store_.passWriteRows_;
    stride_ = store_.gridStride_;
    kinds_ = store_.kinds_.data();
    numbers_ = store_.numbers_.data();
}

inline std::ptrdiff_t CVCRData::ColumnWrites::CellOf(int row) const {
    if (!inPlace_ || row < 1 || row > fieldCount_) return kNoCell;
    const int dataRow = writeRows_[row];
    if (dataRow < 0) return kNoCell;
    // At(dataRow, physical_).
    const std::size_t cell = static_cast<std::size_t>(dataRow) * stride_ + static_cast<std::size_t>(physical_ + 3);
    return kinds_[cell] != Variant::Kind::Text ? static_cast<std::ptrdiff_t>(cell) : kNoCell;
}

inline void CVCRData::ColumnWrites::Held(bool changed) {
    if (changed) changed_ = static_cast<std::uint8_t>(changed_ | (1u << held_));
    // Eight held writes fill the mask: their marks are made now.
    if (++held_ == 8) Finish();
}

inline void CVCRData::ColumnWrites::Number(int row, double value) {
    const std::ptrdiff_t cell = CellOf(row);
    if (cell == kNoCell) {
        // SetCell makes its own marks: the held ones go first, and what it
        // wrote may change where this column's next writes go.
        Finish();
        if (period_) period_->Flush();
        store_.SetNumberAsCell(row, column_, value);
        return Find(physical_);
    }
    Held(PutCellIn(kinds_, numbers_, static_cast<std::size_t>(cell), Variant::Kind::Number, value));
}

inline void CVCRData::ColumnWrites::Null(int row) {
    const std::ptrdiff_t cell = CellOf(row);
    if (cell == kNoCell) {
        Finish();
        if (period_) period_->Flush();
        store_.SetNullAsCell(row, column_);
        return Find(physical_);
    }
    Held(PutCellIn(kinds_, numbers_, static_cast<std::size_t>(cell), Variant::Kind::Null, 0));
}

inline void CVCRData::ColumnWrites::Finish() {
    if (held_ == 0) return;
    const std::uint8_t held = held_, changed = changed_;
    held_ = changed_ = 0;
    if (period_) return period_->Hold(physical_, column_, held, changed);
    // A pass's writes mostly leave their cells as they were: their marks
    // are made here; a change's stamp and journal entry out of line.
    if (changed != 0) return store_.MarkChangedWrites(physical_, column_, held, changed);
    store_.MarkColumnDirty(physical_);
    store_.stampCounter_ += held;
    store_.MarkWritten(column_);
}

inline CVCRData::RowWrites::RowWrites(CVCRData& store, int row) : store_(&store), row_(row) {
    if (!store.passWriteRows_ || row < 1 || row > store.fieldCount_) return;
    const int dataRow = store.passWriteRows_[row];
    if (dataRow >= 0) start_ = static_cast<std::ptrdiff_t>(store.At(dataRow, -3) + 3);
}

inline std::ptrdiff_t CVCRData::RowWrites::CellAt(const Place& at) const {
    if (start_ < 0 || !store_->PlainWriteColumn(at.column, at.physical)) return kNoCell;
    const auto cell = static_cast<std::size_t>(start_ + at.physical);
    return store_->kinds_[cell] != Variant::Kind::Text ? static_cast<std::ptrdiff_t>(cell) : kNoCell;
}

inline void CVCRData::RowWrites::Number(const Place& at, double value) const {
    const std::ptrdiff_t cell = CellAt(at);
    if (cell == kNoCell) return store_->SetNumberAsCell(row_, at.column, value);
    store_->MarkDirtyAt(at.physical, at.column,
                        store_->PutCell(static_cast<std::size_t>(cell), Variant::Kind::Number, value));
}

inline void CVCRData::RowWrites::Null(const Place& at) const {
    const std::ptrdiff_t cell = CellAt(at);
    if (cell == kNoCell) return store_->SetNullAsCell(row_, at.column);
    store_->MarkDirtyAt(at.physical, at.column,
                        store_->PutCell(static_cast<std::size_t>(cell), Variant::Kind::Null, 0));
}

template <class Else>
void CVCRData::RowWrites::DifferencesAlong(const StoredNumbers& source, double full, long from, long to,
                                           Else&& other) const {
    CVCRData& s = *store_;
    // The rows' cells and the columns' places read straight, where both
    // rows are in place and every column is in the store's index; else
    // column by column.
    const bool straight = start_ >= 0 && !source.noRow_ && source.cells_.start_ >= 0 && s.passWriteRows_ &&
                          s.passColumns_ && from >= 1 && to >= from &&
                          static_cast<std::size_t>(to) + 3 < s.columnBound_;
    long c = from;
    while (c <= to) {
        if (straight) c = StraightDifferences(source, full, c, to);
        if (c > to) return;
        // A column the straight walk leaves, written one by one.
        const Place at = s.PlaceOf(c++);
        double stored = 0;
        switch (source.At(at, stored)) {
            case StoredKind::Number: Number(at, full - stored); break;
            case StoredKind::Blank: Null(at); break;
            case StoredKind::Other: other(at); break;
        }
    }
}

[[gnu::noinline]] inline long CVCRData::RowWrites::StraightDifferences(const StoredNumbers& source, double full,
                                                                       long from, long to) const {
    CVCRData& s = *store_;
    // Each array taken at the place a column's index finds in it.
    const std::int32_t* const index = s.columnIndex_.data() + 3;
    const PassColumn* const types = s.passColumns_ + 3;
    // A column whose type only its cell tells goes through the gain
    // handling, where there is any (PlainWriteColumn).
    const bool gainCheck = s.handleDeliveredGainSource_ != 1 && s.parent_ != nullptr;
    const Variant::Kind* const inKinds = s.kinds_.data() + source.cells_.start_;
    const double* const inNumbers = s.numbers_.data() + source.cells_.start_;
    Variant::Kind* const outKinds = s.kinds_.data() + start_;
    double* const outNumbers = s.numbers_.data() + start_;
    char* const dirty = s.dirty_.data() + 3;
    char* const populated = s.populated_.data() + 3;
    std::uint64_t* const stamps = s.stamps_.data() + 3;
    // Past it a change's stamp no longer fits a journal entry; with no entry
    // held the journal starts again at the first change.
    const std::uint64_t base = s.changesBase_, limit = s.changesHeld_ == 0 ? 0 : base + UINT32_MAX;
    std::uint64_t counter = s.stampCounter_;
    // The changed columns of a stretch, put into the journal after it.
    constexpr long kStretch = 64;
    std::array<Change, kStretch> changed;
    bool restart = false;
    long c = from, p = kNoColumn;
    while (c <= to && !restart) {
        const long end = std::min(to, c + kStretch - 1);
        std::size_t count = 0;
        for (; c <= end; ++c) {
            p = index[c];
            if (p == kNoColumn || (gainCheck && types[p].type == kTypeInCell) || outKinds[p] == Variant::Kind::Text)
                break;
            // As StoredNumber reads the source's cell.
            Variant::Kind kind = Variant::Kind::Number;
            double value = 0;
            const Variant::Kind in = inKinds[p];
            if (in == Variant::Kind::Number || in == Variant::Kind::Date)
                value = full - inNumbers[p];
            else if (in == Variant::Kind::Empty || in == Variant::Kind::Null)
                kind = Variant::Kind::Null;
            else if (in == Variant::Kind::Boolean)
                value = full - (inNumbers[p] != 0 ? -1.0 : 0.0);
            else
                break;
            // PutCellIn, then MarkDirtyAt: the column's marks and its stamp.
            const bool same = outKinds[p] == kind &&
                              std::bit_cast<std::uint64_t>(outNumbers[p]) == std::bit_cast<std::uint64_t>(value);
            if (!same) {
                outNumbers[p] = value;
                outKinds[p] = kind;
            }
            if (populated[p] != 0) populated[p] = 0;
            if (dirty[p] != 1) dirty[p] = 1;
            if (same) {
                ++counter;
                continue;
            }
            if (counter + 1 > limit) [[unlikely]] {
                // A journal to start again, through the store's routines.
                restart = true;
                break;
            }
            stamps[p] = ++counter;
            changed[count++] = {static_cast<std::uint32_t>(counter - base), static_cast<std::int32_t>(c)};
        }
        if (count > 0) {
            // Restamp's journal entries, in order.
            s.columnStampBound_ = base + changed[count - 1].stamp;
            Change* const changes = s.changes_.data();
            const std::size_t size = s.changes_.size();
            std::size_t held = s.changesHeld_, last = s.changesLast_, i = 0;
            // Runs of writes to one column take one entry.
            if (changes[last].column == changed[0].column) changes[last].stamp = changed[i++].stamp;
            for (; i < count; ++i) {
                // As JournalColumn.
                last = last + 1 < size ? last + 1 : 0;
                if (held == size)
                    s.changesFrom_ = base + changes[last].stamp;
                else
                    ++held;
                changes[last] = changed[i];
            }
            s.changesHeld_ = held;
            s.changesLast_ = last;
        }
        if (c <= end && !restart) break;
    }
    s.stampCounter_ = counter;
    // MarkWritten: the lowest column written is the first.
    if (c > from) s.MarkWritten(from);
    if (!restart) return c;
    // Its cell is written already.
    s.MarkDirtyAt(p, c, true);
    return c + 1;
}

inline CVCRData::RowNumbers::RowNumbers(CVCRData& store, int row) : store_(&store), row_(row) {
    if (row < 1 || row > store.fieldCount_ || static_cast<std::size_t>(row) >= store.rows_.size()) return;
    const CGraphLine& line = store.rows_[static_cast<std::size_t>(row)];
    if (line.DataType != 0 || line.CalType != 0 || (store.RootZoneRow(row) && PercentModeShown())) return;
    const int dataRow = line.DataRow;
    if (dataRow < 0 || dataRow >= store.gridRows_) return;
    start_ = static_cast<std::ptrdiff_t>(static_cast<std::size_t>(dataRow) * store.gridStride_ + 3);
}

inline int CVCRData::RowNumbers::InPlaceKind(const Place& at) const {
    if (start_ < 0 || at.column < 1 || at.physical == kNoColumn) return kNotInPlace;
    switch (store_->kinds_[static_cast<std::size_t>(start_ + at.physical)]) {
        case Variant::Kind::Empty:
        case Variant::Kind::Null: return kInPlaceBlank;
        case Variant::Kind::Number:
        case Variant::Kind::Date: return kInPlaceNumber;
        default: return kNotInPlace;
    }
}

inline bool CVCRData::RowNumbers::Get(long column, double& value) const {
    return GetAt(store_->PlaceOf(column), value);
}

inline bool CVCRData::RowNumbers::GetAt(const Place& at, double& value) const {
    if (start_ >= 0 && at.column >= 1 && at.physical != kNoColumn) {
        const auto cell = static_cast<std::size_t>(start_ + at.physical);
        const Variant::Kind kind = store_->kinds_[cell];
        if (kind == Variant::Kind::Number || kind == Variant::Kind::Date) {
            const double n = store_->numbers_[cell];
            store_->cellValue_ = n;
            if (!IsReasonableValue(n)) return false;
            value = n;
            return true;
        }
        if (kind == Variant::Kind::Empty || kind == Variant::Kind::Null) return false;
    }
    return GetOther(at.column, value);
}

inline CVCRData::RowNumbers::Held::Held(const RowNumbers& row)
    : row_(&row), lastRead_(&row.store_->cellValue_), noRow_(row.row_ <= 0) {
    if (row.start_ < 0) return;
    kinds_ = row.store_->kinds_.data() + row.start_;
    numbers_ = row.store_->numbers_.data() + row.start_;
}

inline bool CVCRData::RowNumbers::Held::GetAt(const Place& at, double& value) const {
    if (kinds_ != nullptr && at.column >= 1 && at.physical != kNoColumn) {
        const Variant::Kind kind = kinds_[at.physical];
        if (kind == Variant::Kind::Number || kind == Variant::Kind::Date) {
            const double n = numbers_[at.physical];
            *lastRead_ = n;
            if (!IsReasonableValue(n)) return false;
            value = n;
            return true;
        }
        if (kind == Variant::Kind::Empty || kind == Variant::Kind::Null) return false;
    }
    return row_->GetOther(at.column, value);
}

inline bool CVCRData::GainCells::Read(long column, bool& effectiveOK, double& effective, double& recorded,
                                      bool& plain) const {
    CVCRData& s = *store_;
    if (effective_.start < 0 || column < 1) return false;
    const long p = s.Physical(column);
    if (p == kNoColumn) return false;
    // TypeOf(column), from the pass's table where it tells.
    const std::int32_t known = s.passColumns_ ? s.passColumns_[p + 3].type : kTypeInCell;
    const std::int16_t type = known != kTypeInCell ? static_cast<std::int16_t>(known) : s.TypeOfCell(column);
    // A calibrated row's number is itself only as a gain's amount.
    if (effective_.calibrated && !IsGainColumnType(type) && type != TypeEstimate) return false;
    const auto cell = static_cast<std::size_t>(effective_.start + p);
    if (s.kinds_[cell] != Variant::Kind::Number) return false;
    const double number = s.numbers_[cell];
    double kept = 0;
    bool keptNumber = false;
    // IsRecordedGainColumn(column): a rain or irrigation column.
    if (s.recordedRow_ > 0 && (type == TypeIrrigation || type == TypeRain)) {
        if (recorded_.start < 0) return false;
        const auto at = static_cast<std::size_t>(recorded_.start + p);
        const Variant::Kind kind = s.kinds_[at];
        if (kind == Variant::Kind::Number) {
            kept = s.numbers_[at];
            keptNumber = true;
        } else if (kind != Variant::Kind::Empty && kind != Variant::Kind::Null) {
            return false;
        }
        plain = true;
    } else {
        double unused = 0;
        plain = s.recordedRow_ <= 0 || s.StoredNumber(s.recordedRow_, column, unused) != StoredKind::Other;
    }
    // What the two reads leave behind, in their order.
    if (effective_.calibrated) s.mode_ = mode_;
    s.cellValue_ = number;
    effectiveOK = IsReasonableValue(number);
    effective = effectiveOK ? number : 0.0;
    recorded = effective;
    if (keptNumber) {
        if (recorded_.calibrated) s.mode_ = mode_;
        s.cellValue_ = kept;
        if (IsReasonableValue(kept) && kept > 0) recorded = kept;
    }
    return true;
}

inline void CVCRData::MarkWritesLeftOut(const Place& at) {
    MarkColumnDirty(at.physical);
    MarkWritten(at.column);
}

inline std::uint64_t CVCRData::StampAt(const Place& at) const {
    return at.physical == kNoColumn ? 0 : stamps_[static_cast<std::size_t>(at.physical + 3)];
}

inline double CVCRData::DateAt(const Place& at) const {
    if (passColumns_ && at.physical != kNoColumn) {
        double date = 0;
        const Variant::Kind kind = PassDateCell(at.physical, date);
        if (kind != Variant::Kind::Text)
            return kind == Variant::Kind::Number || kind == Variant::Kind::Date ? date : 0.0;
    }
    return ColumnDate(at.column);
}

inline std::int16_t CVCRData::RowNumbers::Type(long column) const {
    if (start_ >= 0 && !store_->passColumns_) {
        const long p = store_->Physical(column);
        if (p == kNoColumn) return 0;
        const auto cell = static_cast<std::size_t>(start_ + p);
        const Variant::Kind kind = store_->kinds_[cell];
        if (kind == Variant::Kind::Empty) return 0;
        if (kind == Variant::Kind::Number) {
            const double n = store_->numbers_[cell];
            if (n >= -32768 && n <= 32767 && n == static_cast<double>(static_cast<int>(n)))
                return static_cast<std::int16_t>(n);
        }
    }
    return store_->TypeOf(column);
}

inline std::int16_t CVCRData::RowNumbers::TypeAt(const Place& at) const {
    // The pass's table answers most columns; the rest as Type.
    const CVCRData& s = *store_;
    if (s.passColumns_ && at.physical != kNoColumn) {
        const std::int32_t type = s.passColumns_[at.physical + 3].type;
        if (type != kTypeInCell) return static_cast<std::int16_t>(type);
    }
    return Type(at.column);
}

}  // namespace terva
