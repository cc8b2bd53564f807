#pragma once
// Texts on a window's widgets: a caption label named as the forms name
// their labels, std::string to Qt text, and setting a box's or label's text
// only when it changed (no needless change signals or repaints).
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <string>

#include "readings/ui/qt_form_names.h"

namespace terva {

inline QString Q(const std::string& text) { return QString::fromStdString(text); }

// A caption label with its language ID, tied to the control it names.
inline QLabel* Caption(const char* text, const char* name, int tag, QWidget* buddy = nullptr) {
    auto* label = Named(new QLabel(QString::fromUtf8(text)), name, tag);
    if (buddy) label->setBuddy(buddy);
    return label;
}

inline void SetText(QLineEdit* box, const std::string& text) {
    if (box->text() != Q(text)) box->setText(Q(text));
}

inline void SetText(QLabel* label, const std::string& text) {
    if (label->text() != Q(text)) label->setText(Q(text));
}

}  // namespace terva
