#pragma once
// The control interfaces over Qt widgets. Item data and node keys live in
// Qt::UserRole of the item (column 0 for trees). An adapter outlives its
// widget safely: once the widget is gone every call raises VbError 91.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "runtime/controls/controls.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

// Whether a wheel event turns sideways more than down.
bool WheelGoesAcross(const QEvent* wheel);
// A wheel over a picture that takes none turns the bar across or the bar
// down, as the wheel goes.
void SendWheelToBars(QEvent* wheel, QWidget* across, QWidget* down);

// Calls picked once a key (an arrow, Home, End, Page Up or Down, a letter)
// has moved the view's current item, as a click on the item does; the
// program's own moves call nothing.
void OnCurrentMovedByKey(QAbstractItemView* view, std::function<void()> picked);

// The kind of any widget (or action, for menu items).
ControlType ControlTypeOf(const QObject* object);

class QtControl : public IControl {
public:
    explicit QtControl(QObject* object) : object_(object) {}
    ControlType Type() const override { return ControlTypeOf(object_.data()); }

private:
    QPointer<QObject> object_;
};

// A list box: single choice, several (MultiSelection or ExtendedSelection
// of the widget) or, with check boxes (style 1), ticks as its selection.
class QtListBox : public IListControl {
public:
    explicit QtListBox(QListWidget* list, bool checkBoxes = false);

    ListKind Kind() const override { return ListKind::ListBox; }
    int Style() const override;
    int ListCount() const override;
    std::string List(int index) const override;
    std::int32_t ItemData(int index) const override;
    void SetItemData(int index, std::int32_t data) override;
    int ListIndex() const override;
    void SetListIndex(int index) override;
    // The text of the selected item; setting it selects the item of exactly
    // that text, or none.
    std::string Text() const override;
    void SetText(std::string_view text) override;
    int AddItem(std::string_view text, int index = -1) override;
    void RemoveItem(int index) override;
    void Clear() override;
    bool MultiSelect() const override;
    bool Selected(int index) const override;
    void SetSelected(int index, bool selected) override;
    int WidthTwips() const override;
    void SetDroppedWidth(int) override {}
    int DialogBaseWidth() const override;
    void SetTabStops(const std::vector<int>& stops) override;
    void SetRedraw(bool on) override;

protected:
    QListWidget& Widget() const;
    void CheckIndex(int index) const;

private:
    QPointer<QListWidget> list_;
    bool checkBoxes_;
};

// Where a list's first tab stop stands, in the list's own pixels: the left
// of the text after an item's first tab. -1 when the list has no stops.
int ListFirstTabStopX(const QListWidget& list);

// The owner-drawn list: rows with their own text and back colours, bold
// headings and an indent, over a list widget. Style 4 chooses one row,
// 5 several by clicks, 6 several with Ctrl and Shift as usual.
class QtOwnerDrawnList : public QtListBox {
public:
    explicit QtOwnerDrawnList(QListWidget* list, int style = 4);

    ListKind Kind() const override { return ListKind::OwnerDrawnCombo; }
    int Style() const override { return style_; }
    void SetListStyle(int code) override;
    void SetBackColor(std::int32_t colour) override;
    void SetToolTipText(std::string_view text) override;
    void SetItemForeColor(int index, std::int32_t colour) override;
    void SetItemBackColor(int index, std::int32_t colour) override;
    void SetItemOverLine(int index, bool on) override {}
    void SetItemIndent(int index, int indent) override;
    void SetItemHeader(int index, bool on) override;
    // What a row shows: -1 for a colour not set.
    std::int32_t ItemForeColor(int index) const;
    std::int32_t ItemBackColor(int index) const;
    bool ItemHeader(int index) const;
    int ItemIndent(int index) const;

private:
    int style_;
};

// A combo box: editable is style 0 (any text), otherwise the drop-down list
// (style 2). The owner-drawn combo list is a combo box of that kind.
class QtComboBox : public IListControl {
public:
    explicit QtComboBox(QComboBox* combo, ListKind kind = ListKind::ComboBox);
    // An image combo: its items carry an indent, drawn in its drop-down list.
    static QtComboBox ImageCombo(QComboBox* combo);

    ListKind Kind() const override { return kind_; }
    int Style() const override;
    int ListCount() const override;
    std::string List(int index) const override;
    std::int32_t ItemData(int index) const override;
    void SetItemData(int index, std::int32_t data) override;
    int ListIndex() const override;
    void SetListIndex(int index) override;
    std::string Text() const override;
    // Editable: the edit text; otherwise selects the item of exactly that text, or none.
    void SetText(std::string_view text) override;
    // The caret of an editable combo's edit field; others keep it at the end.
    int SelStart() const override;
    void SetSelText(std::string_view text) override;
    int AddItem(std::string_view text, int index = -1) override;
    void RemoveItem(int index) override;
    void Clear() override;
    int WidthTwips() const override;
    void SetDroppedWidth(int pixels) override;
    int DialogBaseWidth() const override;
    void SetTabStops(const std::vector<int>&) override {}
    void SetBackColor(std::int32_t colour) override;
    void SetRedraw(bool on) override;
    bool ImageCombo() const override { return imageCombo_; }
    // The indent in characters of an item (image combos).
    void SetItemIndent(int index, int indent) override;
    int ItemIndent(int index) const;

private:
    QComboBox& Widget() const;
    void CheckIndex(int index) const;
    QPointer<QComboBox> combo_;
    ListKind kind_;
    bool imageCombo_ = false;
};

// A tree: nodes numbered from 1 in the tree's order (each parent before its
// children).
class QtTreeView : public ITreeControl {
public:
    explicit QtTreeView(QTreeWidget* tree);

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

    int FindNode(std::string_view key) const override;
    // The number of an item; 0 for none.
    int NumberOf(const QTreeWidgetItem* item) const;

private:
    QTreeWidget& Widget() const;
    QTreeWidgetItem* Node(int node) const;
    // The items in the tree's order (their node numbers) and the first item
    // of each key, made again after any change this class did not make: a
    // tree of thousands of sites is built and read by number and key without
    // walking the tree at each call.
    struct Index;
    const Index& Indexed() const;
    QPointer<QTreeWidget> tree_;
    std::shared_ptr<Index> index_;
    // Holds the connections that mark the index stale.
    std::unique_ptr<QObject> watch_;
};

// Option buttons in a button group; each button's id is its Index.
class QtOptionGroup : public IOptionGroup {
public:
    explicit QtOptionGroup(QButtonGroup* group);

    int Count() const override;
    int Index(int position) const override;
    bool Value(int position) const override;
    void SetValue(int position, bool value) override;

private:
    QAbstractButton* Button(int position) const;
    QPointer<QButtonGroup> group_;
};

}  // namespace terva
