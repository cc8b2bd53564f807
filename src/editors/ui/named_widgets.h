#pragma once
// Widgets of the editor windows made with the names, control-array indexes
// and language IDs their logic and captions find them by.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include "runtime/ui/qt_control_names.h"

namespace terva::editor_widgets {

inline QPushButton* Button(QWidget* parent, const char* name, int index, int tag, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    if (index >= 0) SetIndex(b, index);
    if (tag > 0) SetTag(b, tag, TagAs::Number);
    b->setAutoDefault(false);
    return b;
}

inline QLineEdit* Edit(QWidget* parent, const char* name, int index) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    if (index >= 0) SetIndex(e, index);
    return e;
}

inline QLabel* Label(QWidget* parent, const QString& text, const char* name = nullptr, int index = -1) {
    auto* l = new QLabel(text, parent);
    if (name) l->setObjectName(name);
    if (index >= 0) SetIndex(l, index);
    return l;
}

// A label whose caption comes from the language file by its ID.
inline QLabel* Caption(QWidget* parent, const QString& text, int tag) {
    QLabel* l = Label(parent, text);
    SetTag(l, tag, TagAs::Number);
    return l;
}

inline QCheckBox* Check(QWidget* parent, const char* name, int index, const QString& caption = {}) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    if (index >= 0) SetIndex(c, index);
    return c;
}

}  // namespace terva::editor_widgets

// Language IDs of the labels the site editor and the crop editor share. The
// site editor's block has no room left below the next window's ID, so its
// labels take 21200 on, listed within its block.
namespace terva::site_crop_ids {
inline constexpr int kGraphReport = 21206;
inline constexpr int kUpper = 21216;
inline constexpr int kLower = 21217;
inline constexpr int kKeyRows = 21228;  // the four gains rows
inline constexpr int kImportFile = 21240;
inline constexpr int kWeatherSite = 21245;
inline constexpr int kLastYearSite = 21246;
inline constexpr int kTimeGraphs = 21247;
inline constexpr int kDepthGraphs = 21248;
inline constexpr int kRootZone = 21260;  // zones 1 to 3
inline constexpr int kTop = 21263;
inline constexpr int kBottom = 21264;
inline constexpr int kDepthsNote = 21267;
inline constexpr int kHorizonNote = 21268;
inline constexpr int kKeyName = 21269;
inline constexpr int kKeyFormat = 21270;
inline constexpr int kKeyFormula = 21271;
}  // namespace terva::site_crop_ids
