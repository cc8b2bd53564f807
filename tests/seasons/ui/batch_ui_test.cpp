/*
 * Drives the batch loop and the site tree with real Qt widgets behind their adapters: the loop has
 * to carry on without its progress bar, and the tree groups sites under their farms with the
 * selection as check marks.
 */
#include <gtest/gtest.h>

#include <QProgressBar>
#include <QTreeWidget>
#include <memory>

#include "runtime/ui/qt_controls.h"
#include "seasons/seasons.h"
#include "seasons/seasons_fixture.h"
#include "seasons/site_lists.h"
#include "seasons/ui/qt_batch_progress.h"

namespace terva {
namespace {

using test::SeasonsTest;

TEST_F(SeasonsTest, ABatchWindowClosedMidRunLeavesTheBatchRunning) {
    SeasonFile("Q1.MDB", {{1, "One", 8}, {2, "Two", 8}, {3, "Three", 9}});
    AddSeason(1, "First", "Q1.MDB");
    ASSERT_TRUE(Open(1));
    auto bar = std::make_unique<QProgressBar>();
    QtProgressBar adapter(bar.get());
    Seasons().BigLoopProgressBar(&adapter);
    InstallBatchEventPump(Seasons());
    ASSERT_TRUE(Seasons().BigLoopCreate(0, 0, 0, false));
    EXPECT_EQ(bar->maximum(), 3);
    ASSERT_TRUE(Seasons().BigLoopMoveNext());
    EXPECT_EQ(bar->value(), 1);
    // The adapter stays registered with the batch after its widget is destroyed, so the remaining
    // moves have to cope without it.
    bar.reset();
    EXPECT_TRUE(Seasons().BigLoopMoveNext());
    // The batch starts on the first of its three sites: two moves reach the second and third, and
    // this one runs off the end.
    EXPECT_FALSE(Seasons().BigLoopMoveNext());
    Seasons().BigLoopEnd();
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(SeasonsTest, TheNavigationTreeFillsAQtTree) {
    SeasonFile("Q1.MDB", {{1, "One", 8, "", 0, true}, {2, "Two", 9}});
    AddSeason(1, "First", "Q1.MDB");
    ASSERT_TRUE(Open(1));
    QTreeWidget widget;
    QtTreeView tree(&widget);
    ASSERT_TRUE(LoadNavigation(Seasons().Sites(), tree, 1, true));
    ASSERT_EQ(widget.topLevelItemCount(), 2);
    QTreeWidgetItem* hill = widget.topLevelItem(0);
    EXPECT_EQ(hill->text(0), "Hill");
    EXPECT_EQ(hill->child(0)->text(0), "One [1]");
    EXPECT_EQ(hill->child(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(widget.topLevelItem(1)->child(0)->checkState(0), Qt::Unchecked);
    // Repainting has to be on once the tree is filled.
    EXPECT_TRUE(widget.updatesEnabled());
}

}  // namespace
}  // namespace terva
