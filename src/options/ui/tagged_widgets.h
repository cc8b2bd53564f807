#pragma once
// Labels and frames of the options windows, named and given the language ID
// their caption comes from.
#include <QGroupBox>
#include <QLabel>
#include <QString>

#include "runtime/ui/qt_captions.h"

namespace terva {

inline QLabel* TaggedLabel(const QString& text, int tag, const QString& name, QWidget* parent) {
    auto* l = WithTag(new QLabel(text, parent), tag);
    l->setObjectName(name);
    return l;
}

inline QGroupBox* TaggedFrame(const QString& title, int tag, const QString& name, QWidget* parent) {
    auto* frame = WithTag(new QGroupBox(title, parent), tag);
    frame->setObjectName(name);
    return frame;
}

}  // namespace terva
