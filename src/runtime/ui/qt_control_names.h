#pragma once
// Naming a window's controls as the forms named theirs: the object name, the
// language ID in "Tag" and, for an element of a control array, the array's
// name with its "Index". The captions read "Tag" as text or as a number.
#include <QObject>
#include <QString>

#include <string_view>

#include "runtime/ui/qt_text.h"

namespace terva {

// How a window keeps its controls' "Tag".
enum class TagAs {
    Text,         // the ID as text, as the forms kept it; no "Tag" without an ID
    Number,       // the ID as a number, for windows that read it back as one
    TextOrEmpty,  // as Text, but a control without an ID still gets an empty "Tag"
};

inline void SetTag(QObject* object, int tag, TagAs as = TagAs::Text) {
    if (as == TagAs::Number)
        object->setProperty("Tag", tag);
    else
        object->setProperty("Tag", as == TagAs::TextOrEmpty && tag <= 0 ? QString() : QString::number(tag));
}

// A tag kept as text that need not be a language ID, such as a box's format.
inline void SetTag(QObject* object, std::string_view tag) { object->setProperty("Tag", ToQt(tag)); }

inline void SetIndex(QObject* object, int index) { object->setProperty("Index", index); }

template <class W>
W* Named(W* widget, const char* name, int tag = 0, TagAs as = TagAs::Text) {
    widget->setObjectName(QString::fromLatin1(name));
    if (tag > 0 || as == TagAs::TextOrEmpty) SetTag(widget, tag, as);
    return widget;
}

template <class W>
W* Named(W* widget, const char* name, const char* tag) {
    widget->setObjectName(QString::fromLatin1(name));
    if (tag) SetTag(widget, tag);
    return widget;
}

// An element of a control array; a negative index leaves it out of one.
template <class W>
W* Element(W* widget, const char* name, int index, int tag = 0, TagAs as = TagAs::Text) {
    Named(widget, name, tag, as);
    if (index >= 0) SetIndex(widget, index);
    return widget;
}

template <class W>
W* Element(W* widget, const char* name, int index, const char* tag) {
    Named(widget, name, tag);
    if (index >= 0) SetIndex(widget, index);
    return widget;
}

}  // namespace terva
