#pragma once
// The small control interfaces that the list, combo and settings routines
// work through: Qt widgets implement them in the windows, fakes in tests.
#include <cstdint>
#include <string>
#include <string_view>

namespace terva {

// Kinds of list-like controls.
enum class ListKind { ListBox, ComboBox, OwnerDrawnCombo };

// A list box, a combo box or the owner-drawn combo list: items with a text
// and a 32-bit item data, a selected index (-1 none), and a text.
class IListControl {
public:
    virtual ~IListControl() = default;
    virtual ListKind Kind() const = 0;
    // 0 is the drop-down combo with an edit field; list boxes of style 1 show check boxes.
    virtual int Style() const = 0;
    virtual int ListCount() const = 0;
    virtual std::string List(int index) const = 0;
    virtual std::int32_t ItemData(int index) const = 0;
    virtual void SetItemData(int index, std::int32_t data) = 0;
    virtual int ListIndex() const = 0;
    virtual void SetListIndex(int index) = 0;
    virtual std::string Text() const = 0;
    virtual void SetText(std::string_view text) = 0;
    // Adds an item at the end (or at index when given) and answers its index (NewIndex).
    virtual int AddItem(std::string_view text, int index = -1) = 0;
    virtual void RemoveItem(int index) = 0;
    virtual void Clear() = 0;
    // Multiple selection of list boxes; single-choice controls answer false/0.
    virtual bool MultiSelect() const { return false; }
    virtual bool Selected(int index) const { return index == ListIndex(); }
    virtual void SetSelected(int index, bool selected) {
        if (selected) SetListIndex(index);
    }
};

}  // namespace terva
