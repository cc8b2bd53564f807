#pragma once
// What the crop, site and farm editors share: a modal window whose every
// showing activates its logic, the command buttons the logic runs by index,
// the adapters it reads the widgets through, Esc and the close box, the list
// of records on the left and the edit-status label.
#include <QDialog>
#include <QString>
#include <functional>
#include <initializer_list>
#include <map>
#include <utility>

#include "editors/ui/editor_controls.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class EditorForm : public QDialog {
public:
    using QDialog::QDialog;

    // What each showing does; tests call it after show().
    virtual void Activate() = 0;

    std::map<int, QPushButton*> cmd_doit;
    QTabWidget* SSTab1 = nullptr;

    // Esc: what the window's closing says (see SetClosing).
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    // How a window leaves: Esc runs `escape`; the close box asks `mayClose`
    // (false keeps the window, the user still has something to save), then
    // keeps the window's size and place under `stateName` and hides it, or
    // releases it when `release` is set.
    struct Closing {
        std::function<void()> escape;
        std::function<bool()> mayClose;
        const char* stateName = "";
        bool release = false;
    };
    void SetClosing(Closing closing) { closing_ = std::move(closing); }

    QtTextControl* Text(QWidget* widget) { return controls_.Text(widget); }
    QtComboBox* List(QComboBox* combo) { return controls_.List(combo); }
    void OnLeave(QWidget* widget, std::function<void()> action) { controls_.OnLeave(widget, std::move(action)); }

    // Each command button runs the command of its index.
    void ConnectCommands(QObject* context, const std::function<void(int)>& run);
    // Each command button enabled as the logic says.
    void EnableCommands(const std::function<bool(int)>& enabled);
    // The given commands in a row, then Help and Close at its far end.
    void AddCommandRow(QBoxLayout* layout, std::initializer_list<int> commands);

    EditorControls controls_;

private:
    Closing closing_;
};

// The list of records on the left, on the editors' cream background, wide
// enough for a name of that many letters.
QListWidget* RecordList(QWidget* parent, const char* name, int letters);
// The user's choice of a record: a click, or a key moving the selection.
void ConnectRecordChoice(QObject* context, QListWidget* list, std::function<void()> choose);
// The red label that says what is being edited.
QLabel* EditStatusLabel(QWidget* parent, const QString& text);
// The tabs with their pages in order, under the name and tag the captions find.
QTabWidget* EditorTabs(QWidget* parent, int tag, std::initializer_list<std::pair<QWidget*, const char*>> pages);

}  // namespace terva
