/*
 * Keeps a table of values that an unbound grid reads and changes through its owner, and a control
 * that stores or counts the calls made on it. The two are not linked: the control never asks the
 * owner for anything, so whatever drives both carries the values across. Rows and columns index
 * the table directly from 0. Nothing here sets the counters back, so compare them with a value
 * taken earlier.
 */
#pragma once
// The data of a window behind an unbound grid, and a grid control that
// records what the adapter sets on it.
#include <map>
#include <string>
#include <vector>

#include "runtime/controls/unbound_grid.h"

namespace terva::test {

class FakeGridOwner : public IUnboundGridOwner {
public:
    // rows x columns cells, each "r<row>c<column>".
    FakeGridOwner(int rows, int columns) : columns(columns) {
        for (int r = 0; r < rows; ++r) {
            std::vector<Variant> row;
            for (int c = 0; c < columns; ++c) row.emplace_back("r" + std::to_string(r) + "c" + std::to_string(c));
            data.push_back(row);
        }
    }
    bool MakeNewRow() override {
        if (refuseNewRow) return false;
        // As many empty texts as the constructor's column count, so a store can reach each column
        // of the new row.
        data.emplace_back(static_cast<std::size_t>(columns), Variant(""));
        return true;
    }
    Variant GetUserData(std::int32_t row, std::int16_t column) override {
        // Noted before the lookup, so a read out of range is in the list even though at() throws.
        reads.push_back(row);
        return data.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column));
    }
    void StoreUserData(std::int32_t row, std::int16_t column, const Variant& value) override {
        ++stores;
        data.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column)) = value;
    }
    bool DeleteRow(std::int32_t row) override {
        if (refuseDelete) return false;
        // The row must exist, as erase does not check it. Later rows move up: after DeleteRow(1),
        // the old row 3 is row 2.
        data.erase(data.begin() + row);
        return true;
    }

    int columns;
    std::vector<std::vector<Variant>> data;
    bool refuseNewRow = false;
    bool refuseDelete = false;
    // The row of every cell read, in order.
    std::vector<int> reads;
    int stores = 0;
};

class FakeValueItems : public IGridValueItems {
public:
    void Clear() override { items.clear(); }
    void Add(const Variant& value, const std::string& display) override { items.emplace_back(value, display); }
    void SetTranslate(bool on) override { translate = on; }
    std::vector<std::pair<Variant, std::string>> items;
    bool translate = false;
};

class FakeGridControl : public IUnboundGridControl {
public:
    void SetAllowAddNew(bool allow) override { allowAddNew = allow; }
    void SetAllowDelete(bool allow) override { allowDelete = allow; }
    std::int32_t Row() const override { return row; }
    void SetRow(std::int32_t r) override { row = r; }
    std::int16_t Col() const override { return col; }
    void SetCol(std::int16_t c) override { col = c; }
    void Rebind() override { ++rebinds; }
    void Refresh() override { ++refreshes; }
    void Update() override { ++updates; }
    Variant ColumnDefaultValue(int column) const override {
        const auto it = defaults.find(column);
        // A column without an entry gives an empty text and adds none to the map.
        return it == defaults.end() ? Variant("") : it->second;
    }
    // The first use of a column makes its empty list. A map leaves its elements in place, so the
    // reference holds while other columns are added.
    IGridValueItems& ValueItems(int column) override { return valueItems[column]; }

    bool allowAddNew = true;
    bool allowDelete = true;
    std::int32_t row = 0;
    std::int16_t col = 0;
    int rebinds = 0;
    int refreshes = 0;
    int updates = 0;
    std::map<int, Variant> defaults;
    std::map<int, FakeValueItems> valueItems;
};

}  // namespace terva::test
