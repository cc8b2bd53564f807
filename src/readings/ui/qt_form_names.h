#pragma once
// Option-button arrays named as the forms name their controls.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QLayout>
#include <QRadioButton>
#include <QString>
#include <QWidget>
#include <initializer_list>
#include <span>

#include "runtime/ui/qt_control_names.h"

namespace terva {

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
    return OptionButtons(owner, name, std::span<const char* const>(captions.begin(), captions.size()), firstTag,
                         layout);
}

// Checks the button of the id (none when the group has no such button).
inline void ChooseOption(QButtonGroup* group, int id) {
    if (QAbstractButton* button = group->button(id)) button->setChecked(true);
}

}  // namespace terva
