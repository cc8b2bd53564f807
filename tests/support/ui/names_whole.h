#pragma once
// Lists, drop-down boxes and text boxes that show their names whole: a line
// or an entry cut at the control's edge reads as another name.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QWidget>
#include <string>

namespace terva::test {

// Every line of the list shows whole: the list has nothing to scroll to
// sideways, so no line runs on behind its edge.
inline void ExpectListLinesWhole(QListWidget& list) {
    QApplication::processEvents();
    EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0)
        << list.objectName().toStdString() << " scrolls sideways: its widest line is cut at "
        << list.viewport()->width() << " pixels";
}

// Every text box that shows has room for its whole text.
inline void ExpectTextBoxesWhole(QWidget& window) {
    for (QLineEdit* box : window.findChildren<QLineEdit*>()) {
        if (!box->isVisible() || box->text().isEmpty()) continue;
        QStyleOptionFrame panel;
        panel.initFrom(box);
        panel.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, box) : 0;
        // The box keeps two pixels either side of its text.
        const int room = box->style()
                             ->subElementRect(QStyle::SE_LineEditContents, &panel, box)
                             .marginsRemoved(box->textMargins())
                             .width() -
                         4;
        EXPECT_GE(room, box->fontMetrics().horizontalAdvance(box->text()))
            << box->objectName().toStdString() << " \"" << box->text().toStdString() << "\"";
    }
}

// Each entry of the box, once chosen, shows whole where the box draws its
// text, and the box's open list shows every entry whole.
inline void ExpectComboEntriesWhole(QComboBox& box) {
    const std::string name = box.objectName().toStdString();
    QStyleOptionComboBox option;
    option.initFrom(&box);
    option.editable = box.isEditable();
    option.frame = box.hasFrame();
    option.subControls = QStyle::SC_All;
    // The style draws the text a pixel inside the field at either side.
    const int room =
        box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box).width() - 2;
    for (int i = 0; i < box.count(); ++i) {
        const QString text = box.itemText(i);
        EXPECT_GE(room, box.fontMetrics().horizontalAdvance(text)) << name << " \"" << text.toStdString() << "\"";
    }
    box.showPopup();
    QApplication::processEvents();
    QAbstractItemView* view = box.view();
    EXPECT_GE(view->viewport()->width(), view->sizeHintForColumn(0)) << name << "'s open list";
    box.hidePopup();
    QApplication::processEvents();
}

}  // namespace terva::test
