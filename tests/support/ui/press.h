#pragma once
// A window's button found as a user finds it, by the caption it shows (its
// access key's "&" left out) or, for arrows and other signs that several
// buttons share, by its tip, and pressed. A test that names the button it
// presses reads as the user's step, and fails by that name when the button
// is gone or shares its caption, instead of pressing whatever came to stand
// at an index of the control array.
#include <QAbstractButton>
#include <QGroupBox>
#include <QList>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>

namespace terva::test {

// The caption as the user reads it: "&Save" is "Save", "A && B" is "A & B".
inline QString ShownCaption(const QString& text) {
    QString shown;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

// The one button inside the widget that shows the caption, or, when none
// does, that has it as its tip; null, with a failure naming the caption,
// when there is none or more than one.
inline QAbstractButton* ButtonShowing(QWidget& within, const QString& caption) {
    const QList<QAbstractButton*> buttons = within.findChildren<QAbstractButton*>();
    QList<QAbstractButton*> found;
    for (QAbstractButton* button : buttons) {
        if (ShownCaption(button->text()) == caption) found.push_back(button);
    }
    if (found.empty()) {
        for (QAbstractButton* button : buttons) {
            if (button->toolTip() == caption) found.push_back(button);
        }
    }
    if (found.size() == 1) return found.front();
    ADD_FAILURE() << (found.empty() ? "no button shows \"" : "more than one button shows \"") << caption.toStdString()
                  << "\" in " << within.objectName().toStdString();
    return nullptr;
}

// The button of that caption clicked, as a click on it does (nothing when
// it is disabled); false when there is no one such button.
inline bool Press(QWidget& within, const QString& caption) {
    QAbstractButton* button = ButtonShowing(within, caption);
    if (button == nullptr) return false;
    button->click();
    return true;
}

// The same inside the one group box of that title: the "All" of "Which
// Sites" beside the "All" of "Which Season".
inline bool Press(QWidget& within, const QString& group, const QString& caption) {
    QList<QGroupBox*> found;
    for (QGroupBox* box : within.findChildren<QGroupBox*>()) {
        if (ShownCaption(box->title()) == group) found.push_back(box);
    }
    if (found.size() != 1) {
        ADD_FAILURE() << (found.empty() ? "no group box \"" : "more than one group box \"") << group.toStdString()
                      << "\" in " << within.objectName().toStdString();
        return false;
    }
    return Press(*found.front(), caption);
}

}  // namespace terva::test
