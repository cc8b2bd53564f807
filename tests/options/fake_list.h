/*
 * Keeps the entries and their item data in two vectors that AddItem, RemoveItem and Clear change
 * together, so one position addresses both. The selection is a plain index, with -1 for nothing
 * selected, and the members are public so that a test can compare whole vectors at once.
 */
#pragma once
// A list or combo box in memory, with item data and a selection.
#include <string>
#include <vector>

#include "runtime/controls/controls.h"

namespace terva::test {

class FakeList : public IListControl {
public:
    ListKind Kind() const override { return ListKind::ComboBox; }
    int Style() const override { return 0; }
    int ListCount() const override { return static_cast<int>(items.size()); }
    std::string List(int index) const override { return items.at(static_cast<std::size_t>(index)); }
    std::int32_t ItemData(int index) const override { return data.at(static_cast<std::size_t>(index)); }
    void SetItemData(int index, std::int32_t d) override { data.at(static_cast<std::size_t>(index)) = d; }
    int ListIndex() const override { return index; }
    // Selecting an entry also copies its text into the text field; a negative index drops the
    // selection but leaves that text.
    void SetListIndex(int i) override {
        index = i;
        if (i >= 0) text = List(i);
    }
    std::string Text() const override { return text; }
    void SetText(std::string_view t) override { text = t; }
    // A negative position appends, and new item data starts at 0.
    int AddItem(std::string_view t, int at = -1) override {
        if (at < 0) at = ListCount();
        items.insert(items.begin() + at, std::string(t));
        data.insert(data.begin() + at, 0);
        return at;
    }
    void RemoveItem(int at) override {
        items.erase(items.begin() + at);
        data.erase(data.begin() + at);
    }
    void Clear() override {
        items.clear();
        data.clear();
        index = -1;
    }

    std::vector<std::string> items;
    std::vector<std::int32_t> data;
    int index = -1;
    std::string text;
};

}  // namespace terva::test
