#pragma once
// The small control interfaces that the list, combo and settings routines
// work through: Qt widgets implement them in the windows, fakes in tests.
// An implementation whose widget is gone, or which lacks what is asked of
// it, throws VbError; the routines report that through their own handler.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace terva {

// What a control is, as the routines that serve several kinds tell them apart.
enum class ControlType {
    Other,
    Form,
    CommandButton,
    CheckBox,
    OptionButton,
    Frame,
    Label,
    MenuItem,
    TabbedDialog,
    ListBox,
    ComboBox,
    TreeView,
    OwnerDrawnCombo,
    TextBox,
};

// Any control.
class IControl {
public:
    virtual ~IControl() = default;
    virtual ControlType Type() const = 0;
};

// Kinds of list-like controls.
enum class ListKind { ListBox, ComboBox, OwnerDrawnCombo };

// A list box, a combo box or the owner-drawn combo list: items with a text
// and a 32-bit item data, a selected index (-1 none), and a text.
class IListControl : public IControl {
public:
    virtual ListKind Kind() const = 0;
    ControlType Type() const override {
        switch (Kind()) {
            case ListKind::ListBox: return ControlType::ListBox;
            case ListKind::ComboBox: return ControlType::ComboBox;
            case ListKind::OwnerDrawnCombo: return ControlType::OwnerDrawnCombo;
        }
        return ControlType::Other;
    }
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
    // The caret of a combo's edit field (a byte position from 0) and
    // inserting there. A control without a caret of its own keeps it at the
    // end of its text.
    virtual int SelStart() const { return static_cast<int>(Text().size()); }
    virtual void SetSelText(std::string_view text) {
        std::string whole = Text();
        whole.insert(std::min(whole.size(), static_cast<std::size_t>(std::max(0, SelStart()))), text);
        SetText(whole);
    }
    // Adds an item at the end (or at index when given) and answers its index (NewIndex).
    virtual int AddItem(std::string_view text, int index = -1) = 0;
    virtual void RemoveItem(int index) = 0;
    virtual void Clear() = 0;
    // Multiple selection of list boxes; single-choice controls answer false/0.
    // For a list box with check boxes, Selected is the tick of the item.
    virtual bool MultiSelect() const { return false; }
    virtual bool Selected(int index) const { return index == ListIndex(); }
    virtual void SetSelected(int index, bool selected) {
        if (selected) SetListIndex(index);
    }

    // The settings below have defaults for controls that lack them.
    // The control's width in twips (15 to a pixel).
    virtual int WidthTwips() const { return 0; }
    // Width of the drop-down list in pixels; list boxes ignore it.
    virtual void SetDroppedWidth(int pixels) {}
    // The average character width of the control's font in pixels (the
    // dialog base width); 8 with the usual system font.
    virtual int DialogBaseWidth() const { return 8; }
    // Tab stops of a list box in dialog template units (a quarter of an
    // average character width). No stops clears them; one stop repeats
    // every that distance. Combo boxes ignore them.
    virtual void SetTabStops(const std::vector<int>& stops) {}
    // The back colour (RGB, red in the low byte).
    virtual void SetBackColor(std::int32_t colour) {}
    virtual void SetToolTipText(std::string_view text) {}
    // Painting off while a long list is filled, then on again.
    virtual void SetRedraw(bool on) {}
    // 0 flat, 1 3-D.
    virtual void SetAppearance(int appearance) {}
    // Rows of the owner-drawn list: their own colours (RGB), a line over the
    // row and an indent in characters. Other lists ignore them.
    virtual void SetItemForeColor(int index, std::int32_t colour) {}
    virtual void SetItemBackColor(int index, std::int32_t colour) {}
    virtual void SetItemOverLine(int index, bool on) {}
    virtual void SetItemIndent(int index, int indent) {}
    // The owner-drawn list's style code and its header rows.
    virtual void SetListStyle(int code) {}
    virtual void SetItemHeader(int index, bool on) {}
    // A combo whose items carry an indent (SetItemIndent) and a tag (the
    // item data).
    virtual bool ImageCombo() const { return false; }
};

// A list view in report view: rows numbered from 0, each with a text, a
// small icon named by its key in the window's image list and sub-items
// (the further columns, numbered from 1), and one selected row (-1 none).
class IListViewControl : public IControl {
public:
    ControlType Type() const override { return ControlType::Other; }
    virtual int RowCount() const = 0;
    virtual void ClearRows() = 0;
    // Adds a row at the end and answers its number.
    virtual int AddRow(std::string_view text, std::string_view iconKey, const std::vector<std::string>& subItems) = 0;
    virtual std::string RowText(int row) const = 0;
    virtual std::string RowIcon(int row) const = 0;
    // "" for a sub-item the row does not have.
    virtual std::string SubItem(int row, int index) const = 0;
    virtual int SelectedRow() const = 0;
    virtual void SelectRow(int row) = 0;
    // Painting off while many rows are added, then on again.
    virtual void SetRedraw(bool on) {}
};

// A tree view: nodes counted from 1 in the tree's node order, each with a key
// (a kind letter and a record number: S12 for site 12), a text and a
// background colour (RGB, red in the low byte).
class ITreeControl : public IControl {
public:
    ControlType Type() const override { return ControlType::TreeView; }
    virtual int NodeCount() const = 0;
    virtual std::string NodeKey(int node) const = 0;
    virtual std::string NodeText(int node) const = 0;
    virtual std::int32_t NodeBackColor(int node) const = 0;
    virtual void SetNodeBackColor(int node, std::int32_t colour) = 0;
    // The selected node; 0 when none is.
    virtual int SelectedNode() const = 0;
    // Node 0 selects none.
    virtual void SelectNode(int node) = 0;
    virtual void SetFocus() = 0;
    // Scrolls the node into view, opening its parents.
    virtual void EnsureVisible(int node) = 0;
    virtual void Clear() = 0;
    // Switches repainting off and on around bulk changes.
    virtual void SetRedraw(bool on) = 0;
    // The tree's own background; -1 gives back the default colour.
    virtual void SetBackColor(std::int32_t colour) = 0;

    // Building trees. A tree that cannot throws VbError 438.
    // Adds a node as the last child of parent (0: a root) and answers its
    // number; the key must be unique when not empty.
    virtual int AddNode(int parent, std::string_view key, std::string_view text);
    // 0 when the node has none.
    virtual int ParentNode(int node) const;
    virtual int FirstChild(int node) const;
    virtual int NextSibling(int node) const;
    virtual bool NodeChecked(int node) const;
    virtual void SetNodeChecked(int node, bool checked);
    virtual void SetNodeForeColor(int node, std::int32_t colour);
    virtual void SetNodeExpanded(int node, bool expanded);
    virtual bool NodeExpanded(int node) const;
    // A node's own text beside its key, for the program only.
    virtual std::string NodeTag(int node) const;
    virtual void SetNodeTag(int node, std::string_view tag);
    virtual void SetNodeText(int node, std::string_view text);
    // Removes the node with its children; later nodes move up.
    virtual void RemoveNode(int node);
    // The node keyed so; 0 when none is.
    virtual int FindNode(std::string_view key) const;
    // The look of a tree: check boxes, lines between nodes, indentation in
    // pixels, full-row selection, selection shown without focus, labels
    // edited only by the program.
    struct Look {
        bool checkboxes = false;
        bool lines = false;
        int indentation = 0;
        bool fullRowSelect = true;
        bool hideSelection = false;
        bool singleBorder = true;
    };
    virtual void SetLook(const Look& look);
};

// A group of option buttons that share one name: each button stands for its
// Index, and the chosen one has Value true. Buttons are addressed by their
// position 0 .. Count()-1 in the group's own order.
class IOptionGroup {
public:
    virtual ~IOptionGroup() = default;
    virtual int Count() const = 0;
    virtual int Index(int position) const = 0;
    virtual bool Value(int position) const = 0;
    // Choosing a button clears the others of the group.
    virtual void SetValue(int position, bool value) = 0;
};

// A control of a window as the caption routines see it: its name and index
// within a control array (-1 when it is not in one), its Tag (a language ID,
// other information, or empty), its texts and its look. A control that lacks
// a text or a setting throws VbError, as one without a Caption or ToolTipText.
class ICaptionedControl : public IControl {
public:
    virtual std::string Name() const = 0;
    virtual int Index() const { return -1; }
    virtual std::string Tag() const = 0;
    virtual std::string Caption() const = 0;
    virtual void SetCaption(std::string_view text) = 0;
    virtual std::string ToolTipText() const = 0;
    virtual void SetToolTipText(std::string_view text) = 0;
    // The tabs of a tab control, numbered from 0.
    virtual int TabCount() const { return 0; }
    virtual std::string TabCaption(int tab) const { return {}; }
    virtual void SetTabCaption(int tab, std::string_view text) {}
    // Look: Appearance 0 flat, 1 3-D; BackStyle 1 opaque; BorderStyle 1
    // single; the back colour as RGB.
    virtual void SetAppearance(int appearance) {}
    virtual void SetBackStyle(int style) {}
    virtual void SetBorderStyle(int style) {}
    virtual void SetBackColor(std::int32_t colour) {}
};

// A window with its Tag, title, back colour and controls, in the order of
// its control collection.
class IControlTree {
public:
    virtual ~IControlTree() = default;
    virtual std::string Name() const = 0;
    virtual std::string Tag() const = 0;
    virtual std::string Caption() const = 0;
    virtual void SetCaption(std::string_view text) = 0;
    virtual std::int32_t BackColor() const = 0;
    virtual int ControlCount() const = 0;
    virtual ICaptionedControl& Control(int index) = 0;
};

}  // namespace terva
