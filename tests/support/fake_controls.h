#pragma once
// Controls in memory for core tests: lists, combos, trees, option groups and
// plain controls of any kind. Settings the routines pass to a control are
// recorded. Setting `failing` makes every call throw, as a control whose
// window is gone.
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/controls/controls.h"

namespace terva::test {

class FakeControl : public IControl {
public:
    explicit FakeControl(ControlType type = ControlType::Other) : type(type) {}
    ControlType Type() const override { return type; }
    ControlType type;
};

struct FakeItem {
    std::string text;
    std::int32_t data = 0;
    bool selected = false;
    int indent = 0;
    std::int32_t foreColor = -1;
    std::int32_t backColor = -1;
    bool header = false;
};

class FakeListControl : public IListControl {
public:
    explicit FakeListControl(ListKind kind = ListKind::ListBox, int style = 0, bool multiSelect = false)
        : kind(kind), style(style), multiSelect(multiSelect) {}

    // Adds items with their item data.
    FakeListControl& Add(std::string text, std::int32_t data);

    ListKind Kind() const override;
    int Style() const override;
    int ListCount() const override;
    std::string List(int index) const override;
    std::int32_t ItemData(int index) const override;
    void SetItemData(int index, std::int32_t data) override;
    int ListIndex() const override;
    void SetListIndex(int index) override;
    std::string Text() const override;
    void SetText(std::string_view text) override;
    int SelStart() const override { return selStart < 0 ? static_cast<int>(text.size()) : selStart; }
    int AddItem(std::string_view text, int index = -1) override;
    void RemoveItem(int index) override;
    void Clear() override;
    bool MultiSelect() const override;
    bool Selected(int index) const override;
    void SetSelected(int index, bool selected) override;
    int WidthTwips() const override;
    void SetDroppedWidth(int pixels) override;
    int DialogBaseWidth() const override;
    void SetTabStops(const std::vector<int>& stops) override;
    void SetBackColor(std::int32_t colour) override;
    void SetRedraw(bool on) override;
    void SetItemForeColor(int index, std::int32_t colour) override;
    void SetItemBackColor(int index, std::int32_t colour) override;
    void SetItemIndent(int index, int indent) override;
    void SetListStyle(int code) override;
    void SetItemHeader(int index, bool on) override;
    bool ImageCombo() const override { return imageCombo; }

    ListKind kind;
    int style;
    bool multiSelect;
    std::vector<FakeItem> items;
    int listIndex = -1;
    // The text of a combo's edit field; lists answer their selected item.
    std::string text;
    // The caret in the edit field; -1 at the end of the text.
    int selStart = -1;
    int widthTwips = 1500;
    int dialogBaseWidth = 8;
    int droppedWidth = -1;
    // Every SetTabStops call in order.
    std::vector<std::vector<int>> tabStopCalls;
    std::int32_t backColor = -1;
    bool redraw = true;
    std::vector<bool> redrawCalls;
    int listStyle = -1;
    bool imageCombo = false;
    bool failing = false;

private:
    void Check() const;
    void CheckIndex(int index) const;
};

struct FakeNode {
    std::string key;
    std::string text;
    std::int32_t backColor = 0xFFFFFF;
    int parent = 0;  // its number at the time it was added; 0 for a root
    bool checked = false;
    std::int32_t foreColor = 0;
    bool expanded = false;
    std::string tag;
};

class FakeTreeControl : public ITreeControl {
public:
    FakeTreeControl& Add(std::string key, std::string text = {});

    int NodeCount() const override;
    std::string NodeKey(int node) const override;
    std::string NodeText(int node) const override;
    std::int32_t NodeBackColor(int node) const override;
    void SetNodeBackColor(int node, std::int32_t colour) override;
    int SelectedNode() const override;
    void SelectNode(int node) override;
    void SetFocus() override;
    void EnsureVisible(int node) override;
    void Clear() override;
    void SetRedraw(bool on) override;
    void SetBackColor(std::int32_t colour) override;
    int AddNode(int parent, std::string_view key, std::string_view text) override;
    int ParentNode(int node) const override;
    int FirstChild(int node) const override;
    int NextSibling(int node) const override;
    bool NodeChecked(int node) const override;
    void SetNodeChecked(int node, bool checked) override;
    void SetNodeForeColor(int node, std::int32_t colour) override;
    void SetNodeExpanded(int node, bool expanded) override;
    bool NodeExpanded(int node) const override;
    std::string NodeTag(int node) const override;
    void SetNodeTag(int node, std::string_view tag) override;
    void SetNodeText(int node, std::string_view text) override;
    void RemoveNode(int node) override;
    void SetLook(const Look& look) override;

    // Nodes in the tree's order, each parent before its children.
    std::vector<FakeNode> nodes;  // node i is nodes[i - 1]
    Look look;
    int selected = 0;
    int focusCalls = 0;
    int visibleNode = 0;
    bool redraw = true;
    std::vector<bool> redrawCalls;
    std::int32_t backColor = -1;
    bool failing = false;
    // Makes Clear() alone throw.
    bool failOnClear = false;

private:
    void Check() const;
    void CheckNode(int node) const;
};

struct FakeOption {
    int index = 0;
    bool value = false;
};

class FakeOptionGroup : public IOptionGroup {
public:
    // Buttons with these indexes, in this order, none chosen.
    explicit FakeOptionGroup(std::vector<int> indexes = {});

    int Count() const override;
    int Index(int position) const override;
    bool Value(int position) const override;
    void SetValue(int position, bool value) override;

    std::vector<FakeOption> buttons;
    bool failing = false;

private:
    void Check(int position) const;
};

}  // namespace terva::test
