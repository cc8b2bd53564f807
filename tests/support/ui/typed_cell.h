#pragma once
// A grid cell typed as a user types it: the cell's editor opened, the text
// put in and Return pressed.
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>
#include <QTableView>
#include <gtest/gtest.h>

namespace terva::test {

inline void TypeIntoCell(QTableView& view, int row, int column, const QString& text) {
    // The editor closed before is gone, so that the one found is new.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QModelIndex cell = view.model()->index(row, column);
    view.setCurrentIndex(cell);
    view.edit(cell);
    auto* editor = view.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr) << row << "," << column;
    editor->setText(text);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    QApplication::processEvents();
}

}  // namespace terva::test
