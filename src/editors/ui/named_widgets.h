#pragma once
// Widgets of the editor windows made with the names, control-array indexes
// and language IDs their logic and captions find them by.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

namespace terva::editor_widgets {

inline QPushButton* Button(QWidget* parent, const char* name, int index, int tag, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    if (index >= 0) b->setProperty("Index", index);
    if (tag > 0) b->setProperty("Tag", tag);
    b->setAutoDefault(false);
    return b;
}

inline QLineEdit* Edit(QWidget* parent, const char* name, int index) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    if (index >= 0) e->setProperty("Index", index);
    return e;
}

inline QLabel* Label(QWidget* parent, const QString& text, const char* name = nullptr, int index = -1) {
    auto* l = new QLabel(text, parent);
    if (name) l->setObjectName(name);
    if (index >= 0) l->setProperty("Index", index);
    return l;
}

inline QCheckBox* Check(QWidget* parent, const char* name, int index, const QString& caption = {}) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    if (index >= 0) c->setProperty("Index", index);
    return c;
}

}  // namespace terva::editor_widgets
