#include "runtime/controls/unbound_grid.h"

#include <cmath>
#include <string>

#include "base/kernel/errors.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_number.h"
#include "runtime/units/units.h"

namespace terva {

namespace {

constexpr std::int32_t NoRow = -2000;

}  // namespace

// --- GridRowBuffer --------------------------------------------------------------

GridRowBuffer::GridRowBuffer(int rows, int columns)
    : columns_(columns < 0 ? 0 : columns),
      rowCount_(rows < 0 ? 0 : rows),
      values_(static_cast<std::size_t>(rowCount_) * static_cast<std::size_t>(columns_), Variant::Null()),
      bookmarks_(static_cast<std::size_t>(rowCount_), Variant::Null()) {}

void GridRowBuffer::Check(int row, int column) const {
    if (row < 0 || column < 0 || column >= columns_ || static_cast<std::size_t>(row) >= bookmarks_.size()) {
        Raise(vberr::Subscript);
    }
}

Variant GridRowBuffer::Value(int row, int column) const {
    Check(row, column);
    return values_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                   static_cast<std::size_t>(column)];
}

void GridRowBuffer::SetValue(int row, int column, const Variant& value) {
    Check(row, column);
    values_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column)] =
        value;
}

void GridRowBuffer::SetBookmark(int row, const Variant& bookmark) {
    if (row < 0 || static_cast<std::size_t>(row) >= bookmarks_.size()) Raise(vberr::Subscript);
    bookmarks_[static_cast<std::size_t>(row)] = bookmark;
}

Variant GridRowBuffer::Bookmark(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= bookmarks_.size()) Raise(vberr::Subscript);
    return bookmarks_[static_cast<std::size_t>(row)];
}

// --- CUnboundGrid -----------------------------------------------------------------

void CUnboundGrid::ClassError(std::string_view as_m) { ErrorReport("CUnboundGrid:" + std::string(as_m), true, true); }

IUnboundGridControl& CUnboundGrid::Grid() const {
    if (!grid_) Raise(91);
    return *grid_;
}

IUnboundGridOwner& CUnboundGrid::Owner() const {
    if (!owner_) Raise(91);
    return *owner_;
}

void CUnboundGrid::Create(IUnboundGridOwner& av_Parent, IUnboundGridControl& av_Grid, std::int16_t ai_MaxColumns,
                          std::int16_t ai_MaxRows) {
    try {
        owner_ = &av_Parent;
        grid_ = &av_Grid;
        grid_->SetAllowAddNew(false);
        grid_->SetAllowDelete(false);
        maxRows_ = ai_MaxRows;
        maxColumns_ = ai_MaxColumns;
    } catch (...) {
        ClassError("Create");
    }
}

Variant CUnboundGrid::MakeBookmark(std::int32_t row) { return Variant(std::to_string(row)); }

std::int32_t CUnboundGrid::IndexFromBookmark(const Variant& bookmark, bool readingBackwards) {
    try {
        if (bookmark.IsNull()) return readingBackwards ? maxRows_ : -1;
        double number = 0;
        if (bookmark.IsText()) {
            // A text that holds no number names no row.
            if (!IsNumericText(bookmark.TextValue())) return NoRow;
            number = Val(bookmark.TextValue());
        } else if (bookmark.IsNumber() || bookmark.IsDate()) {
            number = bookmark.Number();
        } else {
            return NoRow;
        }
        const double row = RoundHalfEven(number);
        if (!(row >= 0 && row < static_cast<double>(maxRows_))) return NoRow;
        return static_cast<std::int32_t>(row);
    } catch (...) {
        ClassError("IndexFromBookmark");
        return NoRow;
    }
}

std::int32_t CUnboundGrid::RowOf(const Variant& bookmark) {
    if (bookmark.IsNull()) return -1;
    const std::int32_t row = IndexFromBookmark(bookmark, false);
    return row == NoRow ? -1 : row;
}

Variant CUnboundGrid::GetRelativeBookmark(const Variant& bookmark, std::int16_t offset) {
    try {
        const std::int64_t row = static_cast<std::int64_t>(IndexFromBookmark(bookmark, offset < 0)) + offset;
        if (row >= 0 && row < maxRows_) return MakeBookmark(static_cast<std::int32_t>(row));
        return Variant::Null();
    } catch (...) {
        ClassError("GetRelativeBookmark");
        return Variant();
    }
}

Variant CUnboundGrid::GetNewBookmark() {
    try {
        if (!Owner().MakeNewRow()) return Variant("");
        const Variant bookmark = MakeBookmark(maxRows_);
        ++maxRows_;
        return bookmark;
    } catch (...) {
        ClassError("GetNewBookmark");
        return Variant("");
    }
}

Variant CUnboundGrid::GetUserData(const Variant& bookmark, std::int16_t column) {
    try {
        const std::int32_t row = RowOf(bookmark);
        if (row < 0 || !ColumnInRange(column)) return Variant::Null();
        return Owner().GetUserData(row, column);
    } catch (...) {
        ClassError("GetUserData");
        return Variant();
    }
}

bool CUnboundGrid::StoreUserData(const Variant& bookmark, std::int16_t column, const Variant& value) {
    try {
        const std::int32_t row = RowOf(bookmark);
        if (row < 0 || !ColumnInRange(column)) return false;
        Owner().StoreUserData(row, column, value);
        return true;
    } catch (...) {
        ClassError("StoreUserData");
        return false;
    }
}

bool CUnboundGrid::DeleteRow(const Variant& bookm) {
    try {
        const std::int32_t row = RowOf(bookm);
        if (row < 0) return false;
        if (!Owner().DeleteRow(row)) return false;
        --maxRows_;
        return true;
    } catch (...) {
        ClassError("DeleteRow");
        return false;
    }
}

void CUnboundGrid::UnboundReadData(IGridRowBuffer& RowBuf, const Variant& StartLocation, bool ReadPriorRows) {
    try {
        const std::int16_t step = ReadPriorRows ? -1 : 1;
        Variant bookmark = StartLocation;
        const int places = RowBuf.RowCount();
        const int columns = RowBuf.ColumnCount();
        int filled = 0;
        for (int i = 0; i < places; ++i) {
            bookmark = GetRelativeBookmark(bookmark, step);
            if (bookmark.IsNull() || bookmark.IsEmpty()) break;
            for (int c = 0; c < columns; ++c) {
                RowBuf.SetValue(i, c, GetUserData(bookmark, static_cast<std::int16_t>(c)));
            }
            RowBuf.SetBookmark(i, bookmark);
            ++filled;
        }
        RowBuf.SetRowCount(filled);
    } catch (...) {
        ClassError("UnboundReadData");
    }
}

void CUnboundGrid::UnboundWriteData(IGridRowBuffer& RowBuf, const Variant& WriteLocation) {
    try {
        const int columns = RowBuf.ColumnCount();
        std::vector<int> changed;
        for (int c = 0; c < columns; ++c) {
            if (!RowBuf.Value(0, c).IsNull()) changed.push_back(c);
        }
        // A row that cannot be stored whole is not stored at all, so the
        // owner's data never holds half of an edit the grid keeps unsaved.
        const bool rowNamed = RowOf(WriteLocation) >= 0;
        for (int c : changed) {
            if (!rowNamed || !ColumnInRange(c)) {
                RowBuf.SetRowCount(0);
                return;
            }
        }
        for (int c : changed) {
            if (!StoreUserData(WriteLocation, static_cast<std::int16_t>(c), RowBuf.Value(0, c))) {
                RowBuf.SetRowCount(0);
                return;
            }
        }
    } catch (...) {
        ClassError("UboundWriteData");
    }
}

void CUnboundGrid::UnboundAddData(IGridRowBuffer& RowBuf, Variant& NewRowBookmark) {
    try {
        NewRowBookmark = GetNewBookmark();
        const int columns = RowBuf.ColumnCount();
        for (int c = 0; c < columns; ++c) {
            Variant value = RowBuf.Value(0, c);
            if (value.IsNull()) value = Grid().ColumnDefaultValue(c);
            if (!StoreUserData(NewRowBookmark, static_cast<std::int16_t>(c), value)) {
                DeleteRow(NewRowBookmark);
                RowBuf.SetRowCount(0);
                return;
            }
        }
    } catch (...) {
        ClassError("UnboundAddData");
    }
}

void CUnboundGrid::UnboundDeleteRow(Variant& Bookmark) {
    if (!DeleteRow(Bookmark)) Bookmark = Variant::Null();
}

std::int16_t CUnboundGrid::Row() const {
    const std::int32_t row = Grid().Row();
    if (row < -32768 || row > 32767) Raise(vberr::Overflow);
    return static_cast<std::int16_t>(row);
}

void CUnboundGrid::SetRow(std::int32_t row) { Grid().SetRow(row); }
std::int16_t CUnboundGrid::Col() const { return Grid().Col(); }
void CUnboundGrid::SetCol(std::int16_t column) { Grid().SetCol(column); }

void CUnboundGrid::SetAllowDelete(const Variant& allow) { Grid().SetAllowDelete(BooleanOrFalse(allow)); }
void CUnboundGrid::SetAllowAddNew(const Variant& allow) { Grid().SetAllowAddNew(BooleanOrFalse(allow)); }
void CUnboundGrid::Rebind() { Grid().Rebind(); }
void CUnboundGrid::Refresh() { Grid().Refresh(); }

void CUnboundGrid::Update() {
    try {
        Grid().Update();
    } catch (...) {
        ClassError("Update");
    }
}

// --- Format value lists ------------------------------------------------------------

void FormatsLoadGridCombo(IUnboundGridControl& a_Grid, std::int16_t ai_Column) {
    try {
        IGridValueItems& items = a_Grid.ValueItems(ai_Column);
        items.Clear();
        for (int code = 0; code < FormatCodeCount; ++code) {
            const std::string text = FormatCodeFormatText(code);
            if (text.empty()) continue;
            items.Add(Variant(text), text);
        }
        items.SetTranslate(true);
    } catch (...) {
        MChecksErrorReport("FormatsLoadGridCombo()");
    }
}

}  // namespace terva
