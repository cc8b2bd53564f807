#pragma once
// What the report designer window's source files share: its texts by their
// language IDs and the naming of its controls.
#include <QComboBox>
#include <QLabel>
#include <QString>
#include <span>
#include <string>

#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_text.h"

namespace terva::export_ui {

struct Text {
    int id;
    const char* caption;
};

// The caption of the ID in the table; empty when the table has none.
QString CaptionIn(std::span<const Text> table, int id);
// The window's English texts, resources/ENG.LNG holds the same; the window
// and its panels each keep a table.
QString Caption(int id);
std::span<const Text> SettingsTexts();
std::span<const Text> ItemsTexts();

template <class W>
W* Tagged(W* widget, int id, const char* name, int index = -1) {
    if (id != 0) SetTag(widget, id, TagAs::Number);
    widget->setObjectName(QString::fromLatin1(name));
    if (index >= 0) SetIndex(widget, index);
    return widget;
}

// A caption, and the control its mnemonic reaches when it has one.
inline QLabel* Label(int id, QWidget* parent, QWidget* buddy = nullptr) {
    auto* label = Tagged(new QLabel(Caption(id), parent), id, "Label");
    if (buddy) label->setBuddy(buddy);
    return label;
}

inline std::string Std(const QString& text) { return text.toStdString(); }

// A list the user may also type into, the name typed kept as typed: Qt's
// inline completion would finish "SITE" as a longer entry ("SITEREPORT").
inline void Typeable(QComboBox* combo) {
    combo->setEditable(true);
    combo->setCompleter(nullptr);
}

// A text of many lines as the definition holds it, CR LF between its lines,
// as the file reads it back.
inline std::string DefinitionLines(const QString& text) {
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return lines.toStdString();
}

// The same as a text box shows it.
inline QString ShownLines(const std::string& text) {
    QString lines = ToQt(text);
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return lines;
}

}  // namespace terva::export_ui
