#pragma once
// A window at its smallest size: every named control that shows lies inside
// it, and every button's or plain label's caption has the width it needs.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QWidget>
#include <string>

namespace terva::test {

// With passOverThoseBeyondTheRight, a control lying wholly past the right edge
// (where a window lays its spare controls out of sight) is not checked.
inline void ExpectControlsInsideWithWholeCaptions(QWidget& window, bool passOverThoseBeyondTheRight = false) {
    const QRect inside(QPoint(0, 0), window.size());
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (!control->isVisible() || control->objectName().isEmpty() || control->objectName().startsWith("qt_"))
            continue;
        // A picture that scrolls inside its viewport is meant to reach past
        // it, and so is what stands on it.
        bool scrolled = false;
        for (const QWidget* w = control; w && w != &window && !scrolled; w = w->parentWidget())
            scrolled = w->property("ScrolledContent").toBool();
        if (scrolled) continue;
        const QRect at(control->mapTo(&window, QPoint(0, 0)), control->size());
        if (passOverThoseBeyondTheRight && at.left() >= inside.width()) continue;
        const std::string name = control->objectName().toStdString();
        EXPECT_TRUE(inside.contains(at)) << name;
        QString text;
        if (auto* b = qobject_cast<QAbstractButton*>(control)) text = b->text();
        if (auto* l = qobject_cast<QLabel*>(control); l && !l->wordWrap()) text = l->text();
        if (text.isEmpty()) continue;
        const int needed = control->fontMetrics().horizontalAdvance(QString(text).remove('&'));
        EXPECT_GE(control->contentsRect().width(), needed) << name << " \"" << text.toStdString() << "\"";
    }
}

// The window made as small as it lets itself be, checked as above on each
// page of its tabs in turn.
inline void ExpectEveryTabInsideAtSmallestSize(QWidget& window, QTabWidget& tabs) {
    window.show();
    window.resize(10, 10);
    QApplication::processEvents();
    for (int tab = 0; tab < tabs.count(); ++tab) {
        tabs.setCurrentIndex(tab);
        QApplication::processEvents();
        ExpectControlsInsideWithWholeCaptions(window);
    }
}

// Every push button, check box and option button that shows has room for
// its caption where the style draws it: inside the button's frame, beside
// the box's indicator. A button squeezed below its size hint cuts its
// caption at both ends.
inline void ExpectButtonCaptionsWhole(QWidget& window) {
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || b->text().isEmpty()) continue;
        QStyleOptionButton option;
        option.initFrom(b);
        option.text = b->text();
        QStyle::SubElement where = QStyle::SE_PushButtonContents;
        if (auto* p = qobject_cast<QPushButton*>(b)) {
            if (p->autoDefault() || p->isDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
        } else if (qobject_cast<QCheckBox*>(b)) {
            where = QStyle::SE_CheckBoxContents;
        } else if (qobject_cast<QRadioButton*>(b)) {
            where = QStyle::SE_RadioButtonContents;
        } else {
            continue;
        }
        const int room = b->style()->subElementRect(where, &option, b).width();
        const int needed = b->fontMetrics().horizontalAdvance(QString(b->text()).remove('&'));
        EXPECT_GE(room, needed) << b->objectName().toStdString() << " \"" << b->text().toStdString() << "\"";
    }
}

// No button or label shows a caption ID the language file lacks ("NT...").
inline void ExpectNoMissingCaptions(QWidget& window) {
    for (QWidget* control : window.findChildren<QWidget*>()) {
        QString text;
        if (auto* b = qobject_cast<QAbstractButton*>(control)) text = b->text();
        if (auto* l = qobject_cast<QLabel*>(control)) text = l->text();
        EXPECT_FALSE(text.startsWith("NT")) << control->objectName().toStdString();
    }
}

// Every wrapped label that shows is tall enough for all its lines at the
// width it has, so no line hides under the control below.
inline void ExpectWrappedLabelsWhole(QWidget& window) {
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->isVisible() || !label->wordWrap() || label->text().isEmpty()) continue;
        const int width = label->contentsRect().width();
        const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap,
                                                               QString(label->text()).remove('&'));
        EXPECT_GE(label->contentsRect().height(), needed.height())
            << label->objectName().toStdString() << " \"" << label->text().toStdString() << "\"";
    }
}

}  // namespace terva::test
