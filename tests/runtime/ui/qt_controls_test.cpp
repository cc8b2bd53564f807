#include "runtime/ui/qt_controls.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <vector>

#include "base/kernel/errors.h"
#include "base/vb/rgb_colours.h"
#include "runtime/controls/list_routines.h"
#include "support/test_program.h"
#include "support/ui/clicks.h"

namespace terva {
namespace {

class QtControlsTest : public test::ProgramTest {
protected:
    static void Fill(QListWidget& list) {
        const std::pair<const char*, int> items[] = {{"North", 5}, {"South", 9}, {"East", 12}};
        for (const auto& [text, data] : items) {
            auto* item = new QListWidgetItem(QString::fromUtf8(text), &list);
            item->setData(Qt::UserRole, data);
        }
    }
    static void Fill(QComboBox& combo) {
        combo.addItem("North", 5);
        combo.addItem("South", 9);
        combo.addItem("East", 12);
        combo.setCurrentIndex(-1);
    }
    static QTreeWidgetItem* Node(QTreeWidgetItem* parent, const char* key) {
        auto* item = new QTreeWidgetItem(parent, QStringList{QString::fromUtf8(key)});
        item->setData(0, Qt::UserRole, QString::fromUtf8(key));
        return item;
    }
};

TEST_F(QtControlsTest, SingleChoiceListSelectsByItemData) {
    QListWidget widget;
    Fill(widget);
    QtListBox list(&widget);
    EXPECT_EQ(Get_Value(list), -1);
    SetValue(list, Variant(9));
    EXPECT_EQ(widget.currentRow(), 1);
    EXPECT_TRUE(widget.item(1)->isSelected());
    EXPECT_EQ(Get_Value(list), 9);
    EXPECT_EQ(Get_ValueM(list), "9");
    SetValue(list, Variant(77));
    EXPECT_TRUE(widget.selectedItems().isEmpty());
    EXPECT_EQ(Get_Value(list), -1);
    EXPECT_EQ(Get_ValueM(list), "");
    // A plain list box has style 0: its text selects the item of that text.
    Set_TextValue(list, "East");
    EXPECT_EQ(Get_Value(list), 12);
}

// A press on an item chooses it; a press below the last item leaves the
// choice as it was, as the list box of the windows always did.
TEST_F(QtControlsTest, APressBelowTheItemsKeepsTheChoice) {
    QListWidget widget;
    Fill(widget);
    QtListBox list(&widget);
    widget.resize(200, 300);
    widget.show();
    QApplication::processEvents();
    const auto press = [&](QPoint at) {
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, at, widget.viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(widget.viewport(), &e);
        }
    };
    press(widget.visualItemRect(widget.item(1)).center());
    EXPECT_EQ(Get_Value(list), 9);
    const QPoint below(10, widget.viewport()->height() - 5);
    ASSERT_EQ(widget.itemAt(below), nullptr);
    press(below);
    EXPECT_EQ(Get_Value(list), 9);
    EXPECT_TRUE(widget.item(1)->isSelected());
}

// A handler run as the current item moves under a click reads the clicked
// item as chosen, not the one chosen before it: for a press and for a
// right-button press, over an item above the choice and one below it.
TEST_F(QtControlsTest, AClicksHandlerReadsTheClickedItem) {
    struct Case {
        const char* name;
        int from, to;
        Qt::MouseButton button;
    };
    const Case cases[] = {
        {"down", 0, 1, Qt::LeftButton}, {"up", 2, 0, Qt::LeftButton}, {"right button", 0, 2, Qt::RightButton}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QListWidget widget;
        Fill(widget);
        QtListBox list(&widget);
        widget.resize(200, 300);
        widget.show();
        QApplication::processEvents();
        list.SetListIndex(c.from);
        std::vector<int> seen;
        QObject::connect(&widget, &QListWidget::currentRowChanged, &widget, [&] { seen.push_back(list.ListIndex()); });
        test::ClickAt(widget.viewport(), widget.visualItemRect(widget.item(c.to)).center(), c.button);
        EXPECT_EQ(seen, std::vector<int>{c.to});
        EXPECT_EQ(list.ListIndex(), c.to);
        EXPECT_EQ(widget.selectedItems().size(), 1);
    }
}

TEST_F(QtControlsTest, MultipleChoiceAndCheckBoxLists) {
    QListWidget multiWidget;
    multiWidget.setSelectionMode(QAbstractItemView::MultiSelection);
    Fill(multiWidget);
    QtListBox multi(&multiWidget);
    EXPECT_EQ(Get_ValueM(multi), "");
    multiWidget.item(0)->setSelected(true);
    multiWidget.item(2)->setSelected(true);
    EXPECT_EQ(Get_ValueM(multi), "5,12");
    EXPECT_EQ(SelectedCount(multi), 2);

    QListWidget checkWidget;
    QtListBox checks(&checkWidget, true);
    checks.AddItem("North");
    checks.AddItem("South");
    checks.SetItemData(0, 5);
    checks.SetItemData(1, 9);
    EXPECT_EQ(checks.Style(), 1);
    checkWidget.item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(Get_ValueM(checks), "9");
    // Ticks, not the highlighted row, are the choice.
    checkWidget.item(0)->setSelected(true);
    EXPECT_EQ(SelectedCount(checks), 1);
}

TEST_F(QtControlsTest, ComboStylesAndAddToList) {
    QComboBox dropDownWidget;
    Fill(dropDownWidget);
    QtComboBox dropDown(&dropDownWidget);
    EXPECT_EQ(dropDown.Style(), 2);
    EXPECT_EQ(Get_ValueM(dropDown), "-1");
    Set_TextValue(dropDown, "South");
    EXPECT_EQ(dropDownWidget.currentIndex(), 1);
    Set_TextValue(dropDown, "south");
    EXPECT_EQ(dropDownWidget.currentIndex(), -1);
    AddToList(dropDown, "EAST");
    EXPECT_EQ(dropDownWidget.count(), 3);
    EXPECT_EQ(Get_Value(dropDown), 12);

    QComboBox editWidget;
    editWidget.setEditable(true);
    QtComboBox edit(&editWidget);
    AddToList(edit, "Taupo");
    ASSERT_EQ(editWidget.count(), 1);
    // Adding does not choose the item; the edit field shows the text.
    EXPECT_EQ(editWidget.currentIndex(), -1);
    EXPECT_EQ(editWidget.currentText(), "Taupo");
    Set_TextValue(edit, "Anywhere");
    EXPECT_EQ(editWidget.currentText(), "Anywhere");
}

TEST_F(QtControlsTest, ComboDroppedWidth) {
    QComboBox widget;
    Fill(widget);
    widget.resize(100, 24);
    QtComboBox combo(&widget);
    EXPECT_EQ(combo.WidthTwips(), 1500);
    SetComboWidth(combo, -2);
    EXPECT_EQ(widget.view()->minimumWidth(), 200);
    SetDroppedWidth(combo, 320);
    EXPECT_EQ(widget.view()->minimumWidth(), 320);
}

// A closed combo shows the paper it was given, drop-down and editable
// alike, and asks for the room a combo without paper asks for: a window
// measured before its combos were filled and papered keeps its size.
TEST_F(QtControlsTest, AClosedComboShowsItsBackColourAtItsOwnSize) {
    const QColor cream(255, 251, 240);
    for (const bool editable : {false, true}) {
        SCOPED_TRACE(editable ? "editable" : "drop-down");
        QComboBox plain;
        QComboBox widget;
        for (QComboBox* combo : {&plain, &widget}) {
            combo->setEditable(editable);
            combo->minimumSizeHint();
            combo->addItem(QStringLiteral("Riverbend North Block"));
        }
        QtComboBox(&widget).SetBackColor(StandardBackColour);
        EXPECT_EQ(widget.sizeHint(), plain.sizeHint());
        EXPECT_EQ(widget.minimumSizeHint(), plain.minimumSizeHint());
        widget.show();
        widget.resize(widget.fontMetrics().horizontalAdvance(widget.currentText()) + 120, widget.sizeHint().height());
        QApplication::processEvents();
        const QImage image = widget.grab().toImage();
        // Right of the text, left of the arrow, at mid height.
        const QColor shown = image.pixelColor(widget.width() - 50, widget.height() / 2);
        EXPECT_LE(std::max({std::abs(shown.red() - cream.red()), std::abs(shown.green() - cream.green()),
                            std::abs(shown.blue() - cream.blue())}),
                  3)
            << shown.name().toStdString();
        // The choice's text stays on the paper.
        int ink = 0;
        for (int x = 0; x < widget.width() - 60; ++x) ink += qGray(image.pixel(x, widget.height() / 2)) < 128;
        EXPECT_GT(ink, 0);
    }
}

TEST_F(QtControlsTest, TreeSelectsReadsAndClears) {
    QTreeWidget widget;
    auto* farm = new QTreeWidgetItem(&widget, QStringList{"Farm"});
    farm->setData(0, Qt::UserRole, "F3");
    Node(farm, "S4");
    QTreeWidgetItem* site = Node(Node(farm, "G2"), "S12");
    QtTreeView tree(&widget);
    EXPECT_EQ(tree.NodeCount(), 4);
    EXPECT_EQ(tree.NodeKey(4), "S12");
    EXPECT_EQ(Get_Value(tree), -1);

    SetValue(tree, Variant(12));
    EXPECT_EQ(widget.currentItem(), site);
    EXPECT_TRUE(site->parent()->isExpanded());
    EXPECT_EQ(Get_Value(tree), 12);
    EXPECT_EQ(Get_ValueM(tree), "12");
    SetValue(tree, Variant(99));
    EXPECT_EQ(Get_Value(tree), 12);

    SetTreeViewBackColor(tree, 0x0000FF);
    EXPECT_EQ(site->background(0).color(), QColor(255, 0, 0));
    EXPECT_EQ(widget.palette().color(QPalette::Base), QColor(255, 0, 0));
    EXPECT_EQ(tree.NodeBackColor(1), 0x0000FF);

    TreeViewClear(tree);
    EXPECT_EQ(widget.topLevelItemCount(), 0);
    EXPECT_TRUE(widget.updatesEnabled());
    EXPECT_EQ(Get_Value(tree), -1);
}

// A tree's nodes are numbered in the tree's order and found by key however
// the tree changed: built as the site lists build it, added to in the
// middle, removed from, and changed behind the tree control's back.
TEST_F(QtControlsTest, TreeNodesKeepTheirNumbersAndKeysAsTheTreeChanges) {
    QTreeWidget widget;
    QtTreeView tree(&widget);
    // The node numbers and keys the tree itself gives, in its order.
    const auto expectInStep = [&](const char* what) {
        SCOPED_TRACE(what);
        std::vector<QTreeWidgetItem*> items;
        for (QTreeWidgetItemIterator it(&widget); *it; ++it) items.push_back(*it);
        ASSERT_EQ(tree.NodeCount(), static_cast<int>(items.size()));
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::string key = items[i]->data(0, Qt::UserRole).toString().toStdString();
            const int number = static_cast<int>(i) + 1;
            EXPECT_EQ(tree.NodeKey(number), key) << number;
            EXPECT_EQ(tree.NodeText(number), items[i]->text(0).toStdString()) << number;
            if (key.empty()) continue;
            const int first = tree.FindNode(key);
            EXPECT_TRUE(first >= 1 && first <= number && tree.NodeKey(first) == key) << key;
        }
        EXPECT_EQ(tree.FindNode("gone"), 0);
    };
    int farm = 0;
    for (int site = 1; site <= 9; ++site) {
        if (site % 3 == 1) farm = tree.AddNode(0, "", "Farm " + std::to_string(site / 3 + 1));
        const int node = tree.AddNode(farm, "S" + std::to_string(site), "Site " + std::to_string(site));
        EXPECT_EQ(node, tree.NodeCount()) << "the last node";
    }
    expectInStep("built");
    EXPECT_EQ(tree.FindNode("S5"), 7);
    EXPECT_EQ(tree.ParentNode(7), 5);
    // A site added to the first farm numbers the later nodes one on.
    EXPECT_EQ(tree.AddNode(1, "S10", "Site 10"), 5);
    EXPECT_EQ(tree.FindNode("S5"), 8);
    expectInStep("added in the middle");
    EXPECT_THROW(tree.AddNode(0, "S5", "again"), VbError);
    tree.RemoveNode(1);
    EXPECT_EQ(tree.FindNode("S1"), 0);
    EXPECT_EQ(tree.FindNode("S5"), 3);
    expectInStep("a farm removed");
    // Changes made on the widget itself.
    auto* first = new QTreeWidgetItem(QStringList{"Farm 0"});
    widget.insertTopLevelItem(0, first);
    first->addChild(new QTreeWidgetItem(QStringList{"Site 0"}));
    first->child(0)->setData(0, Qt::UserRole, "S0");
    delete widget.topLevelItem(2)->child(1);
    expectInStep("changed on the widget");
    EXPECT_EQ(tree.FindNode("S0"), 2);
    EXPECT_EQ(tree.SelectedNode(), 0);
    widget.setCurrentItem(first->child(0));
    EXPECT_EQ(tree.SelectedNode(), 2);
    widget.sortItems(0, Qt::DescendingOrder);
    expectInStep("sorted");
    tree.Clear();
    EXPECT_EQ(tree.NodeCount(), 0);
    EXPECT_EQ(tree.AddNode(0, "S1", "Site 1"), 1);
    expectInStep("cleared and built again");
}

// A key that moves a tree's or a list's current item calls the handler once
// the item has moved, as a click would; a key that moves nothing and the
// program's own moves call nothing.
TEST_F(QtControlsTest, AKeyThatMovesTheCurrentItemCallsItsHandler) {
    QTreeWidget tree;
    for (const char* name : {"North", "South", "East"})
        new QTreeWidgetItem(&tree, QStringList{QString::fromUtf8(name)});
    QListWidget list;
    Fill(list);
    for (QAbstractItemView* view : std::initializer_list<QAbstractItemView*>{&tree, &list}) {
        SCOPED_TRACE(view == &tree ? "tree" : "list");
        std::vector<int> seen;
        OnCurrentMovedByKey(view, [&] { seen.push_back(view->currentIndex().row()); });
        view->show();
        view->setCurrentIndex(view->model()->index(0, 0));
        QApplication::processEvents();
        EXPECT_TRUE(seen.empty()) << "the program's own move";
        test::PressKey(*view, Qt::Key_Down);
        test::PressKey(*view, Qt::Key_End);
        test::PressKey(*view, Qt::Key_End);
        test::PressKey(*view, Qt::Key_Home);
        EXPECT_EQ(seen, (std::vector<int>{1, 2, 0})) << "End at the end moves nothing";
    }
}

TEST_F(QtControlsTest, ButtonGroupAsOptionGroup) {
    QWidget box;
    QButtonGroup buttons;
    for (int id : {0, 1, 2}) buttons.addButton(new QRadioButton(&box), id);
    QtOptionGroup group(&buttons);
    EXPECT_EQ(Option_Value(group), 0);
    Set_Option(group, Variant(2));
    EXPECT_TRUE(buttons.button(2)->isChecked());
    Set_Option(group, Variant("1"));
    EXPECT_FALSE(buttons.button(2)->isChecked());
    EXPECT_EQ(Option_Value(group), 1);
}

TEST_F(QtControlsTest, KindsOfWidgets) {
    QDialog dialog;
    auto* label = new QLabel(&dialog);
    auto* button = new QPushButton(&dialog);
    auto* frame = new QFrame(&dialog);
    auto* list = new QListWidget(&dialog);
    QAction action(nullptr);
    const std::pair<QObject*, int> cases[] = {
        {&dialog, -1}, {label, 7}, {button, 3}, {frame, 6}, {list, 10}, {&action, 8}, {nullptr, 0},
    };
    for (const auto& [object, code] : cases) EXPECT_EQ(ControlKind(QtControl(object)), code);
    QComboBox combo;
    EXPECT_EQ(ControlKind(QtComboBox(&combo, ListKind::OwnerDrawnCombo)), 14);
}

TEST_F(QtControlsTest, WidgetGoneIsReported) {
    auto widget = std::make_unique<QListWidget>();
    Fill(*widget);
    QtListBox list(widget.get());
    widget.reset();
    EXPECT_EQ(Get_Value(list), -1);
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text,
              "Object variable or With block variable not set\r\nGet_Value\r\nNumber: 91\r\n");
}

// The first column, from the left, that holds a dark pixel within the row.
int FirstInkColumn(const QImage& image, const QRect& row) {
    for (int x = row.left(); x <= row.right(); ++x) {
        for (int y = row.top(); y <= row.bottom(); ++y) {
            if (qGray(image.pixel(x, y)) < 128) return x;
        }
    }
    return -1;
}

TEST_F(QtControlsTest, TabStopsPlaceTheTextAfterATab) {
    QListWidget widget;
    widget.resize(600, 100);
    widget.addItem("\tX");
    QtListBox list(&widget);
    const int charWidth = list.DialogBaseWidth();
    ASSERT_GT(charWidth, 0);
    SetListBoxTabStop(list, 40);
    const QRect row = widget.visualItemRect(widget.item(0));
    const QImage image = widget.viewport()->grab().toImage();
    const int x = FirstInkColumn(image, row);
    if (x < 0) GTEST_SKIP() << "no fonts to draw with";
    // One stop every 40 average characters: the X begins at about 40 of them.
    EXPECT_GE(x, row.left() + 38 * charWidth);
    EXPECT_LE(x, row.left() + 44 * charWidth);
}

// The first stop is where the text after a tab is drawn; a list as wide as
// its drawn lines has nothing to scroll to.
TEST_F(QtControlsTest, TheFirstTabStopIsWhereTextAfterATabStandsAndNothingScrollsPastTheText) {
    QListWidget widget;
    widget.addItem("\tX");
    widget.addItem("20 Nov 2025 06:00\t12.3 mm");
    QtListBox list(&widget);
    EXPECT_EQ(ListFirstTabStopX(widget), -1);
    SetListBoxTabStops(list, {0, 20});
    widget.resize(600, 100);
    widget.show();
    QApplication::processEvents();
    const int stop = ListFirstTabStopX(widget);
    const QImage image = widget.grab().toImage();
    const QRect row(widget.viewport()->mapToParent(widget.visualItemRect(widget.item(0)).topLeft()),
                    widget.visualItemRect(widget.item(0)).size());
    const int x = FirstInkColumn(image, row);
    if (x < 0) GTEST_SKIP() << "no fonts to draw with";
    EXPECT_NEAR(x, stop, 2);

    const int line = stop + widget.fontMetrics().horizontalAdvance("12.3 mm");
    widget.setFixedWidth(line + 2 * widget.frameWidth() + 4);
    QApplication::processEvents();
    EXPECT_FALSE(widget.horizontalScrollBar()->isVisible());
}

}  // namespace
}  // namespace terva
