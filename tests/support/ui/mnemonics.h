#pragma once
// The Alt letters a window offers on what shows: two controls with one
// letter make Alt+letter only move the focus between them, so neither acts.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

namespace terva::test {

// The letter after a single '&' ("&&" is a plain ampersand), lower case; a
// null character for none.
inline QChar MnemonicOf(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return {};
}

// The controls that show and are enabled (a disabled one takes no key), by
// the letter that reaches them: buttons, group boxes, tabs, menu titles,
// and labels that hand the focus to a buddy.
inline std::map<QChar, std::vector<std::string>> ShownMnemonics(QWidget& window) {
    std::map<QChar, std::vector<std::string>> letters;
    auto add = [&letters](QWidget* control, const QString& text) {
        const QChar letter = MnemonicOf(text);
        if (letter.isNull()) return;
        std::string name = control->objectName().toStdString();
        if (control->property("Index").isValid())
            name += "(" + control->property("Index").toString().toStdString() + ")";
        letters[letter].push_back(name + " \"" + text.toStdString() + "\"");
    };
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (!control->isVisible() || !control->isEnabled()) continue;
        if (auto* b = qobject_cast<QAbstractButton*>(control)) add(b, b->text());
        if (auto* l = qobject_cast<QLabel*>(control); l && l->buddy()) add(l, l->text());
        if (auto* g = qobject_cast<QGroupBox*>(control)) add(g, g->title());
        if (auto* t = qobject_cast<QTabBar*>(control)) {
            for (int i = 0; i < t->count(); ++i) add(t, t->tabText(i));
        }
        if (auto* m = qobject_cast<QMenuBar*>(control)) {
            for (QAction* a : m->actions()) {
                if (a->isVisible()) add(m, a->text());
            }
        }
    }
    return letters;
}

inline void ExpectNoSharedMnemonic(QWidget& window, const std::string& where) {
    for (const auto& [letter, controls] : ShownMnemonics(window)) {
        if (controls.size() < 2) continue;
        std::string names;
        for (const std::string& c : controls) names += "\n  " + c;
        ADD_FAILURE() << where << ": Alt+" << QString(letter).toStdString() << " is shared by" << names;
    }
}

// Each page of the tabs in turn, with the controls around them.
inline void ExpectNoSharedMnemonicOnAnyTab(QWidget& window, QTabWidget& tabs) {
    for (int tab = 0; tab < tabs.count(); ++tab) {
        tabs.setCurrentIndex(tab);
        QApplication::processEvents();
        ExpectNoSharedMnemonic(window, "tab \"" + tabs.tabText(tab).toStdString() + "\"");
    }
}

}  // namespace terva::test
