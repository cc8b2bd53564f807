// What a tree or a menu array answers for the building members it lacks:
// the error of a missing property.
#include "base/kernel/errors.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/forms.h"

namespace terva {

namespace {

// Being noreturn, it lets the members below that have a result type end without a return
// statement.
[[noreturn]] void Missing(const char* member) { Raise(ErrNoSuchProperty, std::string("No member: ") + member); }

}  // namespace

int ITreeControl::AddNode(int, std::string_view, std::string_view) { Missing("AddNode"); }
int ITreeControl::ParentNode(int) const { Missing("ParentNode"); }
int ITreeControl::FirstChild(int) const { Missing("FirstChild"); }
int ITreeControl::NextSibling(int) const { Missing("NextSibling"); }
bool ITreeControl::NodeChecked(int) const { Missing("NodeChecked"); }
void ITreeControl::SetNodeChecked(int, bool) { Missing("SetNodeChecked"); }
void ITreeControl::SetNodeForeColor(int, std::int32_t) { Missing("SetNodeForeColor"); }
void ITreeControl::SetNodeExpanded(int, bool) { Missing("SetNodeExpanded"); }
bool ITreeControl::NodeExpanded(int) const { Missing("NodeExpanded"); }
std::string ITreeControl::NodeTag(int) const { Missing("NodeTag"); }
void ITreeControl::SetNodeTag(int, std::string_view) { Missing("SetNodeTag"); }
void ITreeControl::SetNodeText(int, std::string_view) { Missing("SetNodeText"); }
void ITreeControl::RemoveNode(int) { Missing("RemoveNode"); }
void ITreeControl::SetLook(const Look&) { Missing("SetLook"); }

// Works for a tree that overrides none of the building members, since it needs only NodeCount and
// NodeKey. It searches in node order, so the cost grows with the tree.
int ITreeControl::FindNode(std::string_view key) const {
    // Nodes may have empty keys, so an empty search key must not match one of them.
    if (key.empty()) return 0;
    const int n = NodeCount();
    // Nodes count from 1, which leaves 0 free to mean not found: with keys S1 and S12, "S12" gives
    // 2 and "S9" gives 0.
    for (int i = 1; i <= n; ++i) {
        if (NodeKey(i) == key) return i;
    }
    return 0;
}

void IMenuArray::Load(int) { Missing("Load"); }
std::string IMenuArray::Caption(int) const { Missing("Caption"); }
// Reading and setting report the same property name, so the message does not tell which was tried.
void IMenuArray::SetCaption(int, std::string_view) { Missing("Caption"); }
void IMenuArray::SetTag(int, std::string_view) { Missing("Tag"); }
bool IMenuArray::Visible(int) const { Missing("Visible"); }
void IMenuArray::SetVisible(int, bool) { Missing("Visible"); }
bool IMenuArray::Enabled(int) const { Missing("Enabled"); }
void IMenuArray::SetEnabled(int, bool) { Missing("Enabled"); }

}  // namespace terva
