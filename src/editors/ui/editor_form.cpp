#include "editors/ui/editor_form.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include "editors/ui/named_widgets.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_forms.h"

namespace terva {

void EditorForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Activate();
}

void EditorForm::reject() {
    if (closing_.escape) closing_.escape();
}

void EditorForm::closeEvent(QCloseEvent* event) {
    if (closing_.mayClose && !closing_.mayClose()) {
        event->ignore();
        return;
    }
    WindowSaveState(this, closing_.stateName);
    event->accept();
    if (closing_.release)
        deleteLater();
    else
        hide();
}

void EditorForm::ConnectCommands(QObject* context, const std::function<void(int)>& run) {
    for (auto& [index, button] : cmd_doit)
        QObject::connect(button, &QPushButton::clicked, context, [run, i = index] { run(i); });
}

void EditorForm::EnableCommands(const std::function<bool(int)>& enabled) {
    for (auto& [index, button] : cmd_doit) button->setEnabled(enabled(index));
}

void EditorForm::AddCommandRow(QBoxLayout* layout, std::initializer_list<int> commands) {
    for (int i : commands) layout->addWidget(cmd_doit[i]);
    layout->addStretch(1);
    layout->addWidget(cmd_doit[10]);
    layout->addWidget(cmd_doit[0]);
}

QListWidget* RecordList(QWidget* parent, const char* name, int letters) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setStyleSheet("QListWidget { background: rgb(255, 251, 240); color: black; }");
    list->setMinimumWidth(letters * list->fontMetrics().averageCharWidth() + 24);
    return list;
}

void ConnectRecordChoice(QObject* context, QListWidget* list, std::function<void()> choose) {
    // The user's choice; the program's own selections run while loading.
    QObject::connect(list, &QListWidget::itemClicked, context, [choose] { choose(); });
    // Keys move the selection; taking the focus makes a row current without
    // selecting it, which is no choice.
    QObject::connect(list, &QListWidget::itemSelectionChanged, context, [list, choose] {
        // A mouse click is the item's click.
        if (list->hasFocus() && QApplication::mouseButtons() == Qt::NoButton) choose();
    });
}

QLabel* EditStatusLabel(QWidget* parent, const QString& text) {
    QLabel* label = editor_widgets::Label(parent, text, "Lbl_Editstatus");
    label->setStyleSheet("QLabel { color: rgb(192, 0, 0); font-weight: bold; }");
    return label;
}

QTabWidget* EditorTabs(QWidget* parent, int tag, std::initializer_list<std::pair<QWidget*, const char*>> pages) {
    auto* tabs = new QTabWidget(parent);
    tabs->setObjectName("SSTab1");
    SetTag(tabs, tag, TagAs::Number);
    // Every tab's caption shows: the window is no narrower than its tab bar,
    // no tab hidden behind the bar's arrows.
    tabs->setUsesScrollButtons(false);
    for (const auto& [page, caption] : pages) tabs->addTab(page, caption);
    return tabs;
}

}  // namespace terva
