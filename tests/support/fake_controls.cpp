/*
 * Keeps list, tree and option group controls in plain vectors, so that a test can drive control
 * routines without a window and then read the state they left. Calls through the control
 * interfaces are checked first and raise a numbered error when refused, before any state changes.
 * List items and option buttons count from 0, with -1 for no list choice; tree nodes count from 1,
 * with 0 for no selection or for the parent of a root. A list's choice and the tree's parent links
 * are held as positions, so inserting or removing entries has to renumber them.
 */
#include "support/fake_controls.h"

#include "base/kernel/errors.h"

namespace terva::test {

namespace {

// Both helpers never return, so code after a guard can rely on the control being alive and the
// index being in range.
[[noreturn]] void Gone() { Raise(91, "Object variable or With block variable not set"); }
[[noreturn]] void BadIndex() { Raise(381, "Invalid property array index"); }

}  // namespace

// --- list -------------------------------------------------------------------

void FakeListControl::Check() const {
    if (failing) Gone();
}

// Tests `failing` before the range, so a control that is gone reports that error even for a bad
// index. An empty list refuses every index.
void FakeListControl::CheckIndex(int index) const {
    Check();
    if (index < 0 || index >= static_cast<int>(items.size())) BadIndex();
}

// Set-up call for tests: it skips the `failing` check and returns the list so that calls can be
// chained. The list index stays as it is, so nothing becomes chosen.
FakeListControl& FakeListControl::Add(std::string itemText, std::int32_t data) {
    items.push_back({std::move(itemText), data, false});
    return *this;
}

ListKind FakeListControl::Kind() const {
    Check();
    return kind;
}

int FakeListControl::Style() const {
    Check();
    return style;
}

int FakeListControl::ListCount() const {
    Check();
    return static_cast<int>(items.size());
}

std::string FakeListControl::List(int index) const {
    CheckIndex(index);
    return items[static_cast<std::size_t>(index)].text;
}

std::int32_t FakeListControl::ItemData(int index) const {
    CheckIndex(index);
    return items[static_cast<std::size_t>(index)].data;
}

void FakeListControl::SetItemData(int index, std::int32_t data) {
    CheckIndex(index);
    items[static_cast<std::size_t>(index)].data = data;
}

int FakeListControl::ListIndex() const {
    Check();
    return listIndex;
}

void FakeListControl::SetListIndex(int index) {
    Check();
    // Unlike CheckIndex this lets -1 through, which means no choice.
    if (index < -1 || index >= static_cast<int>(items.size())) BadIndex();
    listIndex = index;
    // A single-choice list selects what it points at; a combo shows its text.
    if (!multiSelect && style != 1) {
        // Rewrites every flag, so at most one item stays selected; with -1 no position matches and
        // all are cleared. Lists with multiSelect or style 1 skip this, and their flags change
        // only through SetSelected.
        for (std::size_t i = 0; i < items.size(); ++i) items[i].selected = static_cast<int>(i) == index;
    }
    // Keeps a combo's stored text in step with its choice: choosing -1 empties it.
    if (kind != ListKind::ListBox) text = index >= 0 ? items[static_cast<std::size_t>(index)].text : std::string();
}

// A list box answers from its current item, or with an empty string when there is none; the `text`
// field is read only for the other kinds.
std::string FakeListControl::Text() const {
    Check();
    if (kind == ListKind::ListBox) return listIndex >= 0 ? items[static_cast<std::size_t>(listIndex)].text : "";
    return text;
}

void FakeListControl::SetText(std::string_view value) {
    Check();
    text = value;
    // A combo with an edit field takes any text; other controls select the
    // item of that text.
    if (kind != ListKind::ListBox && style == 0) return;
    // The comparison is exact, case included, and the first of several equal items wins.
    int found = -1;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].text == value) {
            found = static_cast<int>(i);
            break;
        }
    }
    // With no match this passes -1, which drops the choice and, for a combo, also empties the text
    // stored above.
    SetListIndex(found);
}

int FakeListControl::AddItem(std::string_view itemText, int index) {
    Check();
    // A negative index, the header's default, or one past the end appends. The index returned is
    // the real position, which a caller can hand to SetItemData, since a new item starts with data
    // 0.
    if (index < 0 || index > static_cast<int>(items.size())) index = static_cast<int>(items.size());
    items.insert(items.begin() + index, {std::string(itemText), 0, false});
    // Keeps the choice on the same item. With item 1 chosen, inserting at 1 moves the choice to 2;
    // inserting at 2 leaves it at 1.
    if (listIndex >= index) ++listIndex;
    return index;
}

void FakeListControl::RemoveItem(int index) {
    CheckIndex(index);
    items.erase(items.begin() + index);
    // Removing the chosen item leaves no choice rather than moving to a neighbour. Removing an
    // earlier one shifts the choice down: with 3 chosen, removing 1 gives 2.
    if (listIndex == index)
        listIndex = -1;
    else if (listIndex > index)
        --listIndex;
}

void FakeListControl::Clear() {
    Check();
    items.clear();
    listIndex = -1;
}

bool FakeListControl::MultiSelect() const {
    Check();
    return multiSelect;
}

bool FakeListControl::Selected(int index) const {
    CheckIndex(index);
    return items[static_cast<std::size_t>(index)].selected;
}

void FakeListControl::SetSelected(int index, bool selected) {
    CheckIndex(index);
    // In a single-choice list the flags follow the list index, so the change goes through
    // SetListIndex. Clearing an item that is not the current one does nothing.
    if (!multiSelect && style != 1) {
        if (selected)
            SetListIndex(index);
        else if (index == listIndex)
            SetListIndex(-1);
        return;
    }
    // Here only the flag changes; the list index stays where it was.
    items[static_cast<std::size_t>(index)].selected = selected;
}

int FakeListControl::WidthTwips() const {
    Check();
    return widthTwips;
}

void FakeListControl::SetDroppedWidth(int pixels) {
    Check();
    droppedWidth = pixels;
}

int FakeListControl::DialogBaseWidth() const {
    Check();
    return dialogBaseWidth;
}

void FakeListControl::SetTabStops(const std::vector<int>& stops) {
    Check();
    // Appends rather than replaces, so a test can check how often and in what order stops were
    // set.
    tabStopCalls.push_back(stops);
}

void FakeListControl::SetBackColor(std::int32_t colour) {
    Check();
    backColor = colour;
}

void FakeListControl::SetRedraw(bool on) {
    Check();
    redraw = on;
    // The history shows whether a routine turned redraw off and on again, which the final state
    // alone cannot.
    redrawCalls.push_back(on);
}

void FakeListControl::SetItemForeColor(int index, std::int32_t colour) {
    CheckIndex(index);
    items[static_cast<std::size_t>(index)].foreColor = colour;
}

void FakeListControl::SetItemBackColor(int index, std::int32_t colour) {
    CheckIndex(index);
    items[static_cast<std::size_t>(index)].backColor = colour;
}

void FakeListControl::SetItemIndent(int index, int indent) {
    CheckIndex(index);
    items[static_cast<std::size_t>(index)].indent = indent;
}

void FakeListControl::SetListStyle(int code) {
    Check();
    listStyle = code;
}

void FakeListControl::SetItemHeader(int index, bool on) {
    CheckIndex(index);
    items[static_cast<std::size_t>(index)].header = on;
}

// --- tree -------------------------------------------------------------------

void FakeTreeControl::Check() const {
    if (failing) Gone();
}

void FakeTreeControl::CheckNode(int node) const {
    Check();
    // Node numbers start at 1, so 0 is refused here; callers that accept 0 test for it first.
    if (node < 1 || node > static_cast<int>(nodes.size())) BadIndex();
}

// Appends a root without the duplicate key or `failing` checks; AddNode is the call that places
// children.
FakeTreeControl& FakeTreeControl::Add(std::string key, std::string text) {
    nodes.push_back({std::move(key), std::move(text)});
    return *this;
}

int FakeTreeControl::NodeCount() const {
    Check();
    return static_cast<int>(nodes.size());
}

std::string FakeTreeControl::NodeKey(int node) const {
    CheckNode(node);
    return nodes[static_cast<std::size_t>(node - 1)].key;
}

std::string FakeTreeControl::NodeText(int node) const {
    CheckNode(node);
    return nodes[static_cast<std::size_t>(node - 1)].text;
}

std::int32_t FakeTreeControl::NodeBackColor(int node) const {
    CheckNode(node);
    return nodes[static_cast<std::size_t>(node - 1)].backColor;
}

void FakeTreeControl::SetNodeBackColor(int node, std::int32_t colour) {
    CheckNode(node);
    nodes[static_cast<std::size_t>(node - 1)].backColor = colour;
}

int FakeTreeControl::SelectedNode() const {
    Check();
    return selected;
}

void FakeTreeControl::SelectNode(int node) {
    // 0 clears the selection, so it bypasses CheckNode; the plain Check below still catches a
    // failing control in that case.
    if (node != 0) CheckNode(node);
    Check();
    selected = node;
}

void FakeTreeControl::SetFocus() {
    Check();
    ++focusCalls;
}

void FakeTreeControl::EnsureVisible(int node) {
    CheckNode(node);
    visibleNode = node;
}

void FakeTreeControl::Clear() {
    Check();
    // Raised before the nodes are dropped, so a test can see a tree that stays full after a failed
    // clear.
    if (failOnClear) Gone();
    nodes.clear();
    selected = 0;
}

void FakeTreeControl::SetRedraw(bool on) {
    Check();
    redraw = on;
    redrawCalls.push_back(on);
}

void FakeTreeControl::SetBackColor(std::int32_t colour) {
    Check();
    backColor = colour;
}

int FakeTreeControl::AddNode(int parent, std::string_view key, std::string_view text) {
    Check();
    if (parent != 0) CheckNode(parent);
    // Only keys with text must be unique; any number of nodes may have an empty key.
    if (!key.empty() && FindNode(key) != 0) Raise(35602, "Key is not unique in collection");
    // After the parent's last descendant, so that the order stays a walk of
    // the tree.
    std::size_t at = nodes.size();
    // Take A(1), its child B(2), C(3) and C's child D(4). A child added to A starts at offset 1,
    // passes B and goes in at offset 2 as node 3. A new root just goes last and moves no one.
    if (parent != 0) {
        at = static_cast<std::size_t>(parent);
        // Climbs the parent links, so grandchildren and deeper nodes count as below too.
        auto isBelow = [this, parent](std::size_t i) {
            for (int p = nodes[i].parent; p != 0; p = nodes[static_cast<std::size_t>(p - 1)].parent) {
                if (p == parent) return true;
            }
            return false;
        };
        while (at < nodes.size() && isBelow(at)) ++at;
        // Nodes from the insertion point on move up by one, so links to them must follow. In the
        // example D's parent goes from 3 to 4, C's new number.
        for (auto& n : nodes) {
            if (n.parent > static_cast<int>(at)) ++n.parent;
        }
    }
    FakeNode node;
    node.key = std::string(key);
    node.text = std::string(text);
    node.parent = parent;
    nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(at), node);
    return static_cast<int>(at) + 1;
}

int FakeTreeControl::ParentNode(int node) const {
    CheckNode(node);
    return nodes[static_cast<std::size_t>(node - 1)].parent;
}

int FakeTreeControl::FirstChild(int node) const {
    CheckNode(node);
    // Offset `node` is the entry just after this node, and children always follow their parent, so
    // the first match is the first child.
    for (std::size_t i = static_cast<std::size_t>(node); i < nodes.size(); ++i) {
        if (nodes[i].parent == node) return static_cast<int>(i) + 1;
    }
    return 0;
}

int FakeTreeControl::NextSibling(int node) const {
    CheckNode(node);
    const int parent = nodes[static_cast<std::size_t>(node - 1)].parent;
    for (std::size_t i = static_cast<std::size_t>(node); i < nodes.size(); ++i) {
        // Roots share parent 0, so this also steps from one root to the next. Descendants in
        // between have other parents and are passed over.
        if (nodes[i].parent == parent) return static_cast<int>(i) + 1;
    }
    return 0;
}

bool FakeTreeControl::NodeChecked(int node) const {
    CheckNode(node);
    return nodes[static_cast<std::size_t>(node - 1)].checked;
}

void FakeTreeControl::SetNodeChecked(int node, bool checked) {
    CheckNode(node);
    nodes[static_cast<std::size_t>(node - 1)].checked = checked;
}

void FakeTreeControl::SetNodeForeColor(int node, std::int32_t colour) {
    CheckNode(node);
    nodes[static_cast<std::size_t>(node - 1)].foreColor = colour;
}

void FakeTreeControl::SetNodeExpanded(int node, bool expanded) {
    CheckNode(node);
    nodes[static_cast<std::size_t>(node - 1)].expanded = expanded;
}

std::string FakeTreeControl::NodeTag(int node) const {
    CheckNode(node);
    return nodes[static_cast<std::size_t>(node - 1)].tag;
}

void FakeTreeControl::SetNodeTag(int node, std::string_view tag) {
    CheckNode(node);
    nodes[static_cast<std::size_t>(node - 1)].tag = std::string(tag);
}

void FakeTreeControl::SetNodeText(int node, std::string_view text) {
    CheckNode(node);
    nodes[static_cast<std::size_t>(node - 1)].text = std::string(text);
}

void FakeTreeControl::RemoveNode(int node) {
    CheckNode(node);
    // The node and its descendants are one run in the tree's order.
    auto isBelow = [this, node](std::size_t i) {
        for (int p = nodes[i].parent; p != 0; p = nodes[static_cast<std::size_t>(p - 1)].parent) {
            if (p == node) return true;
        }
        return false;
    };
    std::size_t end = static_cast<std::size_t>(node);
    while (end < nodes.size() && isBelow(end)) ++end;
    // Removing node 2 with its one child 3 ends at offset 3, so 3 - 2 + 1 = 2 nodes go.
    const int removed = static_cast<int>(end) - node + 1;
    nodes.erase(nodes.begin() + node - 1, nodes.begin() + static_cast<std::ptrdiff_t>(end));
    // Links past the removed run drop by its length: with 2 and 3 gone, parent 4 becomes 2. No
    // remaining node can point into the run, as descendants went with it.
    for (auto& n : nodes) {
        if (n.parent > node) n.parent -= removed;
    }
    // A selection inside the run becomes 0, one after it moves down with its node, and one before
    // it stays.
    if (selected >= node) selected = selected < node + removed ? 0 : selected - removed;
}

bool FakeTreeControl::NodeExpanded(int node) const {
    CheckNode(node);
    return nodes[static_cast<std::size_t>(node - 1)].expanded;
}

void FakeTreeControl::SetLook(const Look& value) {
    Check();
    look = value;
}

// --- option group -------------------------------------------------------------

FakeOptionGroup::FakeOptionGroup(std::vector<int> indexes) {
    for (int i : indexes) buttons.push_back({i, false});
}

// Takes a position in the group, counted from 0, not the button's own index, which may be any
// number.
void FakeOptionGroup::Check(int position) const {
    if (failing) Gone();
    if (position < 0 || position >= static_cast<int>(buttons.size())) BadIndex();
}

int FakeOptionGroup::Count() const {
    if (failing) Gone();
    return static_cast<int>(buttons.size());
}

int FakeOptionGroup::Index(int position) const {
    Check(position);
    return buttons[static_cast<std::size_t>(position)].index;
}

bool FakeOptionGroup::Value(int position) const {
    Check(position);
    return buttons[static_cast<std::size_t>(position)].value;
}

void FakeOptionGroup::SetValue(int position, bool value) {
    Check(position);
    // Choosing a button clears the others first, so one at most is on. Setting false touches that
    // button alone and can leave none chosen.
    if (value) {
        for (auto& b : buttons) b.value = false;
    }
    buttons[static_cast<std::size_t>(position)].value = value;
}

}  // namespace terva::test
