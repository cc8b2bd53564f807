#pragma once
// Naming a window's widgets as the forms name their controls: the object
// name, the language ID in "Tag", and for an element of a control array the
// array's name with its "Index".
#include <QString>
#include <QWidget>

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

}  // namespace terva
