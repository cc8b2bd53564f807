#pragma once
// Texts on a window's widgets: a caption label named as the forms name
// their labels, std::string to Qt text, and setting a box's or label's text
// only when it changed (no needless change signals or repaints).
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <string>

#include "readings/ui/qt_form_names.h"
#include "runtime/ui/qt_text.h"

namespace terva {

// A caption label with its language ID, tied to the control it names.
inline QLabel* Caption(const char* text, const char* name, int tag, QWidget* buddy = nullptr) {
    auto* label = Named(new QLabel(QString::fromUtf8(text)), name, tag);
    if (buddy) label->setBuddy(buddy);
    return label;
}

inline void SetText(QLineEdit* box, const std::string& text) {
    if (box->text() != ToQt(text)) box->setText(ToQt(text));
}

inline void SetText(QLabel* label, const std::string& text) {
    if (label->text() != ToQt(text)) label->setText(ToQt(text));
}

}  // namespace terva
