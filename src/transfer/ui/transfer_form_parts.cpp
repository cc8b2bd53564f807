/*
 * Shared pieces of the backup and transfer windows: two label builders that create a child of the
 * given parent, a trace list refresh and the hide step UnloadWindow runs before it deletes a
 * window.
 */
#include "transfer/ui/transfer_form_parts.h"

#include <QListWidget>

#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_text.h"

namespace terva::transfer_form {

QLabel* PathLabel(QWidget* parent, const char* name, int index) {
    auto* l = Element(new QLabel(parent), name, index);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // With Ignored, the layout disregards the width the text asks for.
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return l;
}

QLabel* CaptionLabel(QWidget* parent, int tag, QWidget* buddy) {
    auto* l = Named(new QLabel(parent), "Label1", tag);
    if (buddy) l->setBuddy(buddy);
    return l;
}

void ShowTraceLines(QListWidget& list, const std::vector<std::string>& lines) {
    // Only counts are compared: 12 shown and 12 passed returns here, a 13th refills the list.
    if (list.count() == static_cast<int>(lines.size())) return;
    list.clear();
    for (const std::string& line : lines) list.addItem(ToQt(line));
    list.scrollToBottom();
}

void HideKeepingPlace(QWidget& window, const char* section) {
    WindowSaveState(&window, section);
    window.hide();
}

}  // namespace terva::transfer_form
