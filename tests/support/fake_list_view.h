/*
 * Holds list rows in a vector beside one selected index, where -1 means no selection. Clearing the
 * rows drops the selection too, while adding a row leaves it as it was. Row lookups pass one
 * bounds check first, so a row out of range reads as an empty text instead of failing.
 */
#pragma once
// A list view in memory: rows with their icon key and sub-items, and the
// selected row.
#include <string>
#include <vector>

#include "runtime/controls/controls.h"

namespace terva::test {

class FakeListView : public IListViewControl {
public:
    struct Row {
        std::string text;
        std::string icon;
        std::vector<std::string> subItems;
    };
    int RowCount() const override { return static_cast<int>(rows.size()); }
    void ClearRows() override {
        rows.clear();
        selected = -1;
    }
    int AddRow(std::string_view text, std::string_view iconKey, const std::vector<std::string>& subItems) override {
        rows.push_back(Row{std::string(text), std::string(iconKey), subItems});
        // The index of the row just added, counted from 0.
        return RowCount() - 1;
    }
    std::string RowText(int row) const override { return Valid(row) ? rows[Index(row)].text : std::string(); }
    std::string RowIcon(int row) const override { return Valid(row) ? rows[Index(row)].icon : std::string(); }
    std::string SubItem(int row, int index) const override {
        // Sub-items count from 1: with two of them, index 2 reads subItems[1], while 0 and 3 give
        // an empty text. The row is checked first, since the size test already indexes rows.
        if (!Valid(row) || index < 1 || index > static_cast<int>(rows[Index(row)].subItems.size())) return {};
        return rows[Index(row)].subItems[static_cast<std::size_t>(index - 1)];
    }
    int SelectedRow() const override { return selected; }
    // A row out of range clears the selection instead of keeping the old one.
    void SelectRow(int row) override { selected = Valid(row) ? row : -1; }

    // "text|sub1|sub2" of every row, for comparing whole listings.
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const Row& r : rows) {
            std::string line = r.text;
            for (const std::string& s : r.subItems) line += "|" + s;
            out.push_back(line);
        }
        return out;
    }

    std::vector<Row> rows;
    int selected = -1;

private:
    bool Valid(int row) const { return row >= 0 && row < RowCount(); }
    static std::size_t Index(int row) { return static_cast<std::size_t>(row); }
};

}  // namespace terva::test
