#pragma once
// A tree's names as painted: each expanded row's text has the width it
// needs in its row, none drawn short with an ellipsis, and each row (its
// bar or its selection) reaches across the tree.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace terva::test {

// Returns how many rows were looked at.
inline int ExpectTreeNamesWhole(QTreeWidget& tree) {
    int rows = 0;
    const int margins = 2 * (tree.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        QTreeWidgetItem* item = *it;
        const QRect row = tree.visualItemRect(item);
        if (row.isEmpty()) continue;
        ++rows;
        // The row from the item's indent on, less its tick box where one is drawn.
        const int box =
            item->data(0, Qt::CheckStateRole).isValid() ? tree.style()->pixelMetric(QStyle::PM_IndicatorWidth) + 4 : 0;
        const int text = QFontMetrics(item->font(0)).horizontalAdvance(item->text(0));
        EXPECT_GE(row.width() - box - margins, text) << item->text(0).toStdString() << " is cut short";
        EXPECT_GE(row.right(), tree.viewport()->width() - 1) << item->text(0).toStdString() << " stops short";
    }
    return rows;
}

}  // namespace terva::test
