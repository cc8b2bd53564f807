#pragma once
// Naming a window's widgets as the forms name their controls: the object
// name, the language ID in "Tag", and for an element of a control array the
// array's name with its "Index".
#include <QAbstractButton>
#include <QButtonGroup>
#include <QLayout>
#include <QRadioButton>
#include <QString>
#include <QWidget>
#include <initializer_list>
#include <span>

namespace terva {

template <class W>
W* Named(W* widget, const char* name, int tag = 0) {
    widget->setObjectName(QString::fromLatin1(name));
    if (tag > 0) widget->setProperty("Tag", QString::number(tag));
    return widget;
}

template <class W>
W* Element(W* widget, const char* name, int index, int tag = 0) {
    Named(widget, name, tag);
    widget->setProperty("Index", index);
    return widget;
}

// The same with the language ID as text, as some windows keep their tags.
template <class W>
W* Named(W* widget, const char* name, const char* tag) {
    widget->setObjectName(QString::fromLatin1(name));
    if (tag) widget->setProperty("Tag", QString::fromLatin1(tag));
    return widget;
}

template <class W>
W* Element(W* widget, const char* name, int index, const char* tag) {
    Named(widget, name, tag);
    widget->setProperty("Index", index);
    return widget;
}

// An option-button array: buttons named as the array with their Index as
// the group's id and consecutive Tags from the first; added to the layout
// when one is given.
inline QButtonGroup* OptionButtons(QObject* owner, const char* name, std::span<const char* const> captions,
                                   int firstTag, QLayout* layout = nullptr) {
    auto* group = new QButtonGroup(owner);
    group->setObjectName(QString::fromLatin1(name));
    int i = 0;
    for (const char* caption : captions) {
        auto* button = Element(new QRadioButton(QString::fromUtf8(caption)), name, i, firstTag > 0 ? firstTag + i : 0);
        group->addButton(button, i);
        if (layout) layout->addWidget(button);
        ++i;
    }
    return group;
}

inline QButtonGroup* OptionButtons(QObject* owner, const char* name, std::initializer_list<const char*> captions,
                                   int firstTag, QLayout* layout = nullptr) {
    return OptionButtons(owner, name, std::span<const char* const>(captions.begin(), captions.size()), firstTag, layout);
}

// Checks the button of the id (none when the group has no such button).
inline void ChooseOption(QButtonGroup* group, int id) {
    if (QAbstractButton* button = group->button(id)) button->setChecked(true);
}

}  // namespace terva
