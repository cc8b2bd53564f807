// The current column and its moves, the user's columns, the first, last and
// latest probe columns, and the bookkeeping of changed columns.
#include "readings/vcr_data.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "readings/update/pass_cells.h"
#include "runtime/controls/list_routines.h"
#include "runtime/files/file_lists.h"
#include "runtime/units/code_tables.h"

namespace terva {

std::int16_t CVCRData::TypeOfOther(const Variant& v) { return NullToInteger(v); }

double CVCRData::DateOfText(const Variant& v) { return NumberOrZero(v); }

long CVCRData::ColumnID(long column) const {
    const Variant& v = Cell(idRow_, column);
    if (v.IsNull() || v.IsEmpty()) return 0;
    return static_cast<long>(RoundHalfEven(v.IsText() ? NumberOrZero(v) : v.Number()));
}

// -------------------------------------------------------------- the cursor

void CVCRData::IncrementPointer(int direction) {
    current_ += direction;
    if (current_ > recordCount_) {
        current_ = recordCount_;
        atEnd_ = true;
    } else if (current_ < 1) {
        current_ = 1;
        atEnd_ = true;
    } else {
        atEnd_ = false;
    }
}

bool CVCRData::FindNextProbe(int direction) {
    if (dataCountUsed_ <= 0 || !justProbes_) return false;
    for (;;) {
        if (IsProbeColumnType(ColumnType())) return true;
        IncrementPointer(direction);
        if (atEnd_) return false;
    }
}

namespace {

// The moves run once a column in every pass over the store: their line is
// built only when the level will write it.
void TraceMove(std::string_view move, bool atEnd, long current) {
    if (!TraceAdmits(TraceSynchronise, TraceDetail2)) return;
    ProcedureTraceL(TraceSynchronise, "CVCRData", TraceDetail2,
                    "/" + std::string(move) + "():fb_AtEnd=" + std::to_string(atEnd) +
                        ":fl_CurrentRecord=" + std::to_string(current));
}

}  // namespace

void CVCRData::MoveFirst() {
    atEnd_ = false;
    if (recordCount_ > 0) {
        current_ = 1;
        FindNextProbe(1);
    } else {
        atEnd_ = true;
    }
    TraceMove("MoveFirst", atEnd_, current_);
}

void CVCRData::MoveNext() {
    atEnd_ = false;
    IncrementPointer(1);
    FindNextProbe(1);
    TraceMove("MoveNext", atEnd_, current_);
}

void CVCRData::MovePrevious() {
    IncrementPointer(-1);
    FindNextProbe(-1);
    TraceMove("MovePrevious", atEnd_, current_);
}

void CVCRData::MoveLast() {
    atEnd_ = false;
    if (recordCount_ > 0) {
        current_ = recordCount_;
        FindNextProbe(-1);
        lastProbeCol_ = current_;
    } else {
        atEnd_ = true;
    }
    TraceMove("MoveLast", atEnd_, current_);
}

void CVCRData::NextRecord(int direction) {
    IncrementPointer(direction);
    FindNextProbe(direction);
}

void CVCRData::MoveTo(long column) {
    atEnd_ = false;
    if (column != 0) current_ = column;
}

bool CVCRData::IncrementCurrentRecord(int direction) {
    current_ += direction;
    if (recordCount_ <= 0) return false;
    if (current_ < 1) {
        current_ = 1;
        return false;
    }
    if (current_ > recordCount_) {
        current_ = recordCount_;
        return false;
    }
    return true;
}

void CVCRData::ChopCurrentRecord() {
    if (recordCount_ <= 0) return;
    if (current_ > recordCount_) current_ = recordCount_;
    if (current_ < 1) current_ = 1;
}

bool CVCRData::FindID(long id) {
    for (long c = 1; c <= recordCount_; ++c) {
        if (ColumnID(c) == id) {
            current_ = c;
            return true;
        }
    }
    return false;
}

long CVCRData::CurrentID() {
    try {
        return ColumnID(current_);
    } catch (...) {
        Report("CurrentID");
        return 0;
    }
}

// -------------------------------------------------------- the user's columns

bool CVCRData::HaveUserColumn() {
    if (!UserCurrentRecordOK() || !userCurrentSet_) return false;
    current_ = userCurrent_;
    return true;
}

bool CVCRData::GotColumn() {
    if (!UserCurrentRecordOK()) return false;
    current_ = userCurrent_;
    return true;
}

long CVCRData::UserProfileID() { return UserCurrentRecordOK() ? ColumnID(userCurrent_) : 0; }

CVCRData::WalkState CVCRData::Walk() const {
    return {current_, atEnd_, justProbes_, row_, doingGraphics_, units_, arrangementStamp_};
}

void CVCRData::RestoreWalk(const WalkState& walk) {
    justProbes_ = walk.justProbes;
    doingGraphics_ = walk.doingGraphics;
    if (units_ != walk.units) SetUnits(walk.units);
    if (arrangementStamp_ != walk.arrangement) return;
    current_ = walk.current;
    atEnd_ = walk.atEnd;
    row_ = walk.row;
}

void CVCRData::SetUserCurrentProfile() {
    userCurrent_ = current_;
    userCurrentSet_ = true;
}

std::string CVCRData::UserColumnID() {
    if (!GotColumn()) return {};
    return ColumnTypeName(Cell(typeRow_, current_)) + ": " +
           Format(Variant::Date(ColumnDate(current_)), "dddd, d mmm yyyy HH:MM");
}

// ------------------------------------------------------------ probe columns

void CVCRData::SetLatest(int count) {
    try {
        lastProbeCol_ = 0;
        latestProbeCol_ = 0;
        // A store without probe readings must not keep another load's first one.
        firstProbeCol_ = 0;
        if (dataCountUsed_ <= 0) {
            current_ = 0;
            return;
        }
        const long remembered = current_;
        justProbes_ = true;
        MoveFirst();
        if (FindNextProbe(1)) firstProbeCol_ = current_;
        MoveLast();
        if (!IsProbeColumnType(ColumnType())) lastProbeCol_ = 0;
        if (count == 0) {
            latestProbeCol_ = kNoLatest;
        } else if (lastProbeCol_ > 0) {
            for (int i = 1; i < count; ++i) {
                MovePrevious();
                if (atEnd_) break;
                latestProbeCol_ = current_;
            }
        }
        current_ = remembered;
    } catch (...) {
        Report("SetLatest");
    }
}

int CVCRData::PreviousProbeColumn() {
    for (long c = current_ - 1; c >= 1; --c) {
        if (IsProbeColumnType(TypeOf(c))) return static_cast<int>(c);
    }
    return 0;
}

// ------------------------------------------------- selection and type

bool CVCRData::Selected() const {
    const Variant& v = Cell(selectedRow_, current_);
    if (v.IsNull() || v.IsEmpty()) return false;
    return v.IsText() ? BooleanOrFalse(v) : v.Number() != 0;
}

void CVCRData::SetSelected(bool selected) { SetCell(selectedRow_, current_, Variant(selected)); }

void CVCRData::DeSelectAllColumns() {
    const long remembered = current_;
    for (long c = 1; c <= recordCount_; ++c) {
        current_ = c;
        SetSelected(false);
    }
    current_ = remembered;
}

void CVCRData::DeSelectAllFields() {
    for (int r = 1; r <= fieldCount_; ++r) rows_[static_cast<std::size_t>(r)].SetSelected(false);
    // Saved with the fixed records at their next save, as before.
    fixedRowsStamp_ = ++stampCounter_;
}

std::int16_t CVCRData::ColumnType() const { return TypeOf(current_); }

void CVCRData::SetColumnType(std::int16_t type) { SetCell(typeRow_, current_, Variant(static_cast<int>(type))); }

// ------------------------------------------------------ changed columns

void CVCRData::MarkDirty(long column, bool changed) { MarkDirtyAt(Physical(column), column, changed); }

void CVCRData::SetFirstDirty(long column) {
    if (column > firstDirty_) ++cleanStamp_;
    firstDirty_ = column;
}

void CVCRData::JournalColumn(std::uint64_t stamp, long column) {
    if (changesHeld_ == 0 || stamp - changesBase_ > UINT32_MAX) [[unlikely]]
        return StartJournal(stamp, column);
    // Only the latest changes are kept: a step asking after older ones looks
    // at every column instead.
    changesLast_ = changesLast_ + 1 < changes_.size() ? changesLast_ + 1 : 0;
    if (changesHeld_ == changes_.size())
        changesFrom_ = changesBase_ + changes_[changesLast_].stamp;
    else
        ++changesHeld_;
    changes_[changesLast_] = {static_cast<std::uint32_t>(stamp - changesBase_), static_cast<std::int32_t>(column)};
}

void CVCRData::PeriodWrites::MarkHeld(CVCRData& s, const Held* marks, std::size_t count) {
    // Column by column as MarkChangedWrites and ColumnWrites::Finish make
    // them, in the order written; the first changed column last, as it only
    // goes down. The journal's and the marks' places are held here, as a
    // store through them would have every one read again.
    char* const dirty = s.dirty_.data();
    char* const populated = s.populated_.data();
    std::uint64_t* const stamps = s.stamps_.data();
    Change* changes = s.changes_.data();
    std::size_t size = s.changes_.size();
    std::uint64_t counter = s.stampCounter_, base = s.changesBase_, from = s.changesFrom_;
    std::size_t held = s.changesHeld_, last = s.changesLast_;
    // A change's stamps past it, or any with an empty journal, are marked
    // one by one through the store's own routines.
    std::uint64_t limit = held == 0 ? 0 : base + UINT32_MAX;
    long lowest = marks[0].column;
    bool restamped = false;
    for (std::size_t i = 0; i < count; ++i) {
        const Held& h = marks[i];
        lowest = std::min(lowest, h.column);
        const auto at = static_cast<std::size_t>(h.physical + 3);
        const std::uint64_t end = counter + h.writes;
        if (h.changed != 0 && end > limit) [[unlikely]] {
            s.stampCounter_ = counter;
            s.changesHeld_ = held;
            s.changesLast_ = last;
            s.changesFrom_ = from;
            for (std::uint32_t w = 0; w < h.writes; ++w)
                s.MarkDirtyAt(h.physical, h.column, ((h.changed >> w) & 1) != 0);
            changes = s.changes_.data();
            size = s.changes_.size();
            counter = s.stampCounter_;
            base = s.changesBase_;
            from = s.changesFrom_;
            held = s.changesHeld_;
            last = s.changesLast_;
            limit = held == 0 ? 0 : base + UINT32_MAX;
            continue;
        }
        // MarkColumnDirty.
        if (populated[at] != 0) populated[at] = 0;
        if (dirty[at] != 1) dirty[at] = 1;
        if (h.changed != 0) {
            const std::uint64_t stamp = counter + static_cast<std::uint64_t>(std::bit_width(h.changed));
            stamps[at] = stamp;
            restamped = true;
            const auto entry = static_cast<std::uint32_t>(stamp - base);
            if (changes[last].column == h.column) {
                changes[last].stamp = entry;
            } else {
                // As JournalColumn.
                last = last + 1 < size ? last + 1 : 0;
                if (held == size)
                    from = base + changes[last].stamp;
                else
                    ++held;
                changes[last] = {entry, static_cast<std::int32_t>(h.column)};
            }
        }
        counter = end;
    }
    s.stampCounter_ = counter;
    s.changesHeld_ = held;
    s.changesLast_ = last;
    s.changesFrom_ = from;
    // No stamp given here is past the counter.
    if (restamped) s.columnStampBound_ = std::max(s.columnStampBound_, counter);
    s.MarkWritten(lowest);
}

// Out of line: the pass's journal writes take the short path above.
__attribute__((noinline)) void CVCRData::StartJournal(std::uint64_t stamp, long column) {
    // The columns grow only with a new layout, which empties the ring: the
    // first entry after it makes room for them, twice as much as before when
    // it must grow, so that columns added one at a time seldom move it.
    const std::size_t room = 2 * (2 * columnIndex_.size() + 256);
    if (changes_.size() < room) changes_.assign(std::max(room, 2 * changes_.size()), Change{});
    // Stamps too far on for an entry's: what was held is no longer told.
    if (changesHeld_ > 0) changesFrom_ = stamp - 1;
    changesBase_ = stamp - 1;
    changesLast_ = 0;
    changesHeld_ = 1;
    changes_[0] = {1, static_cast<std::int32_t>(column)};
}

void CVCRData::NewLayout(bool moved) {
    // Shared by every store: two stores never hold the same one.
    static std::atomic<std::uint64_t> arrangements{0};
    if (moved || arrangementStamp_ == 0) arrangementStamp_ = ++arrangements;
    layoutStamp_ = ++stampCounter_;
    changesHeld_ = 0;
    changesFrom_ = layoutStamp_;
}

bool CVCRData::ColumnsChangedSince(std::uint64_t stamp, std::vector<long>& columns) const {
    columns.clear();
    if (stamp < changesFrom_) return false;
    // Entries are in stamp order and mostly asked for the last few changes:
    // those after the stamp are counted back from the newest, then put
    // oldest first straight from the ring.
    const std::size_t size = changes_.size();
    std::size_t newer = 0;
    for (std::size_t at = changesLast_; newer < changesHeld_; at = at == 0 ? size - 1 : at - 1) {
        if (changesBase_ + changes_[at].stamp <= stamp) break;
        ++newer;
    }
    if (newer == 0) return true;
    columns.resize(newer);
    std::size_t at = changesLast_ + 1 >= newer ? changesLast_ + 1 - newer : changesLast_ + 1 + size - newer;
    long* const out = columns.data();
    for (std::size_t i = 0; i < newer; ++i) {
        out[i] = changes_[at].column;
        at = at + 1 < size ? at + 1 : 0;
    }
    return true;
}

bool CVCRData::ColumnDirty(long column) const {
    const long p = Physical(column);
    return p != kNoColumn && dirty_[static_cast<std::size_t>(p + 3)] != 0;
}

void CVCRData::SetColumnDirty(long column, bool dirty) {
    const long p = Physical(column);
    if (p == kNoColumn) return;
    char& mark = dirty_[static_cast<std::size_t>(p + 3)];
    if (mark != 0 && !dirty) ++cleanStamp_;
    mark = dirty ? 1 : 0;
}

bool CVCRData::ColumnPopulated(long column) const {
    const long p = Physical(column);
    return p != kNoColumn && populated_[static_cast<std::size_t>(p + 3)] != 0;
}

void CVCRData::SetColumnPopulated(long column, bool populated) {
    const long p = Physical(column);
    if (p != kNoColumn) populated_[static_cast<std::size_t>(p + 3)] = populated ? 1 : 0;
}

bool CVCRData::LoadUpdateSave(bool wholeSeason) {
    if (!LoadReadingsData(0)) return false;
    Update(wholeSeason);
    return SaveReadings();
}

}  // namespace terva
