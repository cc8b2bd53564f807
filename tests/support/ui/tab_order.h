#pragma once
// Where Tab goes in a window, as the user meets it: the controls it reaches
// in turn, and whether they follow the page as it reads.
#include <gtest/gtest.h>

#include <QPoint>
#include <QVariant>
#include <QWidget>
#include <cstdlib>
#include <string>
#include <vector>

namespace terva::test {

// The controls inside `area` that Tab reaches from the window's first, in
// the order it reaches them.
inline std::vector<QWidget*> TabChainIn(QWidget& window, QWidget& area) {
    std::vector<QWidget*> chain;
    for (QWidget* w = window.nextInFocusChain(); w != &window; w = w->nextInFocusChain()) {
        // A combo's or a spin box's own text box is that control's.
        const QWidget* parent = w->parentWidget();
        if (parent && (parent->inherits("QComboBox") || parent->inherits("QAbstractSpinBox"))) continue;
        if (area.isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            chain.push_back(w);
    }
    return chain;
}

// Each control Tab goes to next stands below the one before, or beside it
// to its right in the same row.
inline void ExpectReadingOrder(QWidget& window, const std::vector<QWidget*>& chain) {
    const auto named = [](const QWidget* w) {
        return w->objectName().toStdString() + w->property("Index").toString().toStdString();
    };
    for (std::size_t i = 1; i < chain.size(); ++i) {
        const QPoint a = chain[i - 1]->mapTo(&window, chain[i - 1]->rect().center());
        const QPoint b = chain[i]->mapTo(&window, chain[i]->rect().center());
        const std::string pair = named(chain[i - 1]) + " then " + named(chain[i]);
        if (std::abs(a.y() - b.y()) <= 8) {
            EXPECT_GT(b.x(), a.x()) << pair << ": back to the left in one row";
        } else {
            EXPECT_GT(b.y(), a.y()) << pair << ": back up";
        }
    }
}

}  // namespace terva::test
