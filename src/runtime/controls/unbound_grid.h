#pragma once
// The adapter between a data grid in unbound mode and the window that keeps
// the grid's data in its own arrays. The grid holds no data: it asks for
// rows, hands back edited rows and announces added and deleted rows; the
// adapter turns bookmarks into row numbers and calls the window back to read,
// store, add and delete.
//
// Bookmarks: the bookmark of row n is the text of n in decimal digits. Null
// stands for "before the first row" or "after the last row"; an empty
// bookmark, or one whose number is not a row, names no row.
#include <cstdint>
#include <string>
#include <vector>

#include "base/vb/variant.h"

namespace terva {

// What the window that owns the data implements.
class IUnboundGridOwner {
public:
    virtual ~IUnboundGridOwner() = default;
    // True when a new empty row was appended to the data.
    virtual bool MakeNewRow() = 0;
    virtual Variant GetUserData(std::int32_t row, std::int16_t column) = 0;
    virtual void StoreUserData(std::int32_t row, std::int16_t column, const Variant& value) = 0;
    // True when the row was removed (later rows move up by one).
    virtual bool DeleteRow(std::int32_t row) = 0;
};

// The row buffer the grid passes with its events: places 0 .. RowCount-1,
// columns 0 .. ColumnCount-1.
class IGridRowBuffer {
public:
    virtual ~IGridRowBuffer() = default;
    virtual int ColumnCount() const = 0;
    virtual int RowCount() const = 0;
    virtual void SetRowCount(int rows) = 0;
    virtual Variant Value(int row, int column) const = 0;
    virtual void SetValue(int row, int column, const Variant& value) = 0;
    virtual void SetBookmark(int row, const Variant& bookmark) = 0;
};

// A row buffer in memory, every value Null at the start.
class GridRowBuffer : public IGridRowBuffer {
public:
    GridRowBuffer(int rows, int columns);
    int ColumnCount() const override { return columns_; }
    int RowCount() const override { return rowCount_; }
    void SetRowCount(int rows) override { rowCount_ = rows; }
    Variant Value(int row, int column) const override;
    void SetValue(int row, int column, const Variant& value) override;
    void SetBookmark(int row, const Variant& bookmark) override;
    Variant Bookmark(int row) const;

private:
    void Check(int row, int column) const;
    int columns_;
    int rowCount_;
    std::vector<Variant> values_;
    std::vector<Variant> bookmarks_;
};

// The value list of one grid column: stored values and the texts shown for
// them, used when translation is on.
class IGridValueItems {
public:
    virtual ~IGridValueItems() = default;
    virtual void Clear() = 0;
    virtual void Add(const Variant& value, const std::string& displayValue) = 0;
    virtual void SetTranslate(bool on) = 0;
};

// A grid whose columns can offer value lists (bound or unbound).
class IGridValueLists {
public:
    virtual ~IGridValueLists() = default;
    // Outside the grid's columns: VbError 9.
    virtual IGridValueItems& ValueItems(int column) = 0;
};

// The grid control itself.
class IUnboundGridControl : public IGridValueLists {
public:
    virtual ~IUnboundGridControl() = default;
    virtual void SetAllowAddNew(bool allow) = 0;
    virtual void SetAllowDelete(bool allow) = 0;
    virtual std::int32_t Row() const = 0;
    virtual void SetRow(std::int32_t row) = 0;
    virtual std::int16_t Col() const = 0;
    virtual void SetCol(std::int16_t column) = 0;
    // Drops what the grid shows and asks for every row again.
    virtual void Rebind() = 0;
    virtual void Refresh() = 0;
    // Writes the pending edit (raising the write event).
    virtual void Update() = 0;
    virtual Variant ColumnDefaultValue(int column) const = 0;
};

class CUnboundGrid {
public:
    // Both are not owned and must outlive the adapter. Switches the grid's
    // own adding and deleting of rows off.
    void Create(IUnboundGridOwner& av_Parent, IUnboundGridControl& av_Grid, std::int16_t ai_MaxColumns,
                std::int16_t ai_MaxRows);

    bool StoreUserData(const Variant& bookmark, std::int16_t column, const Variant& value);
    bool DeleteRow(const Variant& bookm);

    // The grid's four unbound events.
    void UnboundAddData(IGridRowBuffer& RowBuf, Variant& NewRowBookmark);
    void UnboundDeleteRow(Variant& Bookmark);
    void UnboundReadData(IGridRowBuffer& RowBuf, const Variant& StartLocation, bool ReadPriorRows);
    void UnboundWriteData(IGridRowBuffer& RowBuf, const Variant& WriteLocation);

    void ClassError(std::string_view as_m);

    std::int16_t Row() const;
    void SetRow(std::int32_t row);
    std::int16_t Col() const;
    void SetCol(std::int16_t column);
    std::int32_t MaxRows() const { return maxRows_; }
    void SetMaxRows(std::int32_t rows) { maxRows_ = rows; }
    std::int16_t MaxColumns() const { return maxColumns_; }
    void SetAllowDelete(const Variant& allow);
    void SetAllowAddNew(const Variant& allow);
    void Rebind();
    void Refresh();
    void Update();

    // The bookmark of a row, and the row a bookmark names (-2000: none).
    static Variant MakeBookmark(std::int32_t row);
    std::int32_t IndexFromBookmark(const Variant& bookmark, bool readingBackwards);
    Variant GetRelativeBookmark(const Variant& bookmark, std::int16_t offset);
    Variant GetNewBookmark();
    Variant GetUserData(const Variant& bookmark, std::int16_t column);

private:
    IUnboundGridControl& Grid() const;
    IUnboundGridOwner& Owner() const;
    // The row the bookmark names, or -1 when it names none.
    std::int32_t RowOf(const Variant& bookmark);
    bool ColumnInRange(int column) const { return column >= 0 && column <= maxColumns_; }

    IUnboundGridOwner* owner_ = nullptr;
    IUnboundGridControl* grid_ = nullptr;
    std::int32_t maxRows_ = 0;
    std::int16_t maxColumns_ = 0;
};

// Fills a grid column's value list with every non-empty format text (value
// and shown text alike) and switches its translation on.
void FormatsLoadGridCombo(IUnboundGridControl& a_Grid, std::int16_t ai_Column);

}  // namespace terva
