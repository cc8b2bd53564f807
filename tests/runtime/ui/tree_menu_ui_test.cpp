/*
 * Changes trees, menu arrays and image combos through their Qt adapters, then reads the result
 * back through the adapter and, for trees and menus, from the widget itself. Tree nodes are
 * addressed by a position counted from 1, while menu elements and combo items count from 0. Tests
 * rely on the order of adding, since it decides those numbers.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QTreeWidget>

#include "base/vb/rgb_colours.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_forms.h"
#include "support/test_program.h"

namespace terva {
namespace {

using TreeMenuUiTest = test::ProgramTest;

TEST_F(TreeMenuUiTest, ATreeIsBuiltUnderParentsWithTicksColoursAndKeys) {
    QTreeWidget widget;
    QtTreeView tree(&widget);
    ITreeControl::Look look;
    look.checkboxes = true;
    tree.SetLook(look);
    // Numbers follow the tree from top to bottom, a parent before its children. Farm B is added as
    // 2, then S1 and S2 go in under Farm A as 2 and 3 and push it to 4, so a number kept from
    // AddNode can go stale.
    const int farmA = tree.AddNode(0, "", "Farm A");
    const int farmB = tree.AddNode(0, "", "Farm B");
    const int site1 = tree.AddNode(farmA, "S1", "One [1]");
    const int site2 = tree.AddNode(farmA, "S2", "Two [2]");
    EXPECT_EQ(farmA, 1);
    EXPECT_EQ(site1, 2);
    EXPECT_EQ(site2, 3);
    EXPECT_EQ(farmB, 2);  // numbered when it was added: children come before it later
    EXPECT_EQ(tree.NodeCount(), 4);
    EXPECT_EQ(tree.NodeKey(4), "");
    EXPECT_EQ(tree.NodeText(4), "Farm B");
    EXPECT_EQ(tree.FirstChild(1), 2);
    EXPECT_EQ(tree.NextSibling(2), 3);
    // 0 means there is no such node: S2 is the last child of Farm A.
    EXPECT_EQ(tree.NextSibling(3), 0);
    EXPECT_EQ(tree.NextSibling(1), 4);
    EXPECT_EQ(tree.ParentNode(3), 1);
    EXPECT_EQ(tree.ParentNode(1), 0);
    EXPECT_EQ(tree.FindNode("S2"), 3);
    // A key already in use raises 35602. The empty key is exempt, as both farms have it.
    EXPECT_EQ(test::ErrorOf([&] { tree.AddNode(1, "S2", "again"); }), 35602);

    EXPECT_FALSE(tree.NodeChecked(2));
    tree.SetNodeChecked(2, true);
    EXPECT_TRUE(tree.NodeChecked(2));
    EXPECT_EQ(widget.topLevelItem(0)->child(0)->checkState(0), Qt::Checked);

    tree.SetNodeBackColor(1, AccentColour);
    tree.SetNodeForeColor(1, RGB(255, 255, 255));
    tree.SetNodeExpanded(1, true);
    QTreeWidgetItem* root = widget.topLevelItem(0);
    EXPECT_EQ(root->background(0).color(), QColor(0, 128, 128));
    EXPECT_EQ(root->foreground(0).color(), QColor(255, 255, 255));
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(widget.indentation(), 0);
    EXPECT_EQ(widget.editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(TreeMenuUiTest, AMenuArrayLoadsItemsIntoItsMenuAfterTheLast) {
    QMenu menu;
    QAction* first = menu.addAction("first");
    QAction* after = menu.addAction("after the array");
    QtMenuArray items(&menu, {first});
    // Only element 0 exists, so loading 2 also creates element 1: the menu grows from two actions
    // to four.
    items.Load(2);
    EXPECT_EQ(items.UBound(), 2);
    items.SetCaption(1, "Hill [2]");
    items.SetTag(1, "8");
    items.SetVisible(2, false);
    items.SetChecked(1, true);
    EXPECT_EQ(items.Caption(1), "Hill [2]");
    EXPECT_EQ(items.Tag(1), "8");
    EXPECT_FALSE(items.Visible(2));
    EXPECT_TRUE(items.Checked(1));
    const QList<QAction*> actions = menu.actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[1]->text(), "Hill [2]");
    EXPECT_EQ(actions[3], after);
    items.Load(1);  // already there
    EXPECT_EQ(menu.actions().size(), 4);

    // Made without a menu, the array has nowhere to put a new action, and Load raises 438.
    QtMenuArray fixed({first});
    EXPECT_EQ(test::ErrorOf([&] { fixed.Load(1); }), 438);
}

TEST_F(TreeMenuUiTest, AnImageComboKeepsItsItemsIndents) {
    QComboBox widget;
    QtComboBox combo = QtComboBox::ImageCombo(&widget);
    EXPECT_TRUE(combo.ImageCombo());
    combo.SetItemIndent(combo.AddItem("Hill [1]"), 0);
    const int site = combo.AddItem("North [12]");
    combo.SetItemIndent(site, 1);
    combo.SetItemData(site, 12);
    EXPECT_EQ(combo.ItemIndent(0), 0);
    EXPECT_EQ(combo.ItemIndent(1), 1);
    EXPECT_EQ(combo.ItemData(1), 12);
    // Being an image combo belongs to the adapter, not the widget: a plain adapter over the same
    // widget says no.
    EXPECT_FALSE(QtComboBox(&widget).ImageCombo());
}

}  // namespace
}  // namespace terva
