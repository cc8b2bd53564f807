#pragma once
// "Edit Field Lists": the field lists editor, modal over the main window.
#include <QDialog>
#include <functional>
#include <memory>

#include "seasons/field_lists_window.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class QtComboBox;
class QtListBox;

class Frm_FieldLists : public QDialog {
    Q_OBJECT
public:
    // menu rebuilds the main window's list menu at "Close".
    explicit Frm_FieldLists(std::function<bool()> menu, QWidget* parent = nullptr);
    ~Frm_FieldLists() override;

    FieldListsLogic& Logic() { return *logic_; }

    QComboBox* cmb_ListNames = nullptr;
    QLabel* lbl_CurrentList = nullptr;
    QListWidget* lst_ListItems = nullptr;
    QListWidget* lst_Fields = nullptr;
    QListWidget* Lst_GlobalFormulas = nullptr;
    QCheckBox* Chk_Alias[3] = {};
    QPushButton* cmd_DoIt[9] = {};
    QPushButton* cmd_docmd[2] = {};
    QLineEdit* txt_File = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<QtComboBox> lists_;
    std::unique_ptr<QtListBox> items_, fields_, formulas_;
    std::unique_ptr<FieldListsLogic> logic_;
};

void ShowFieldLists(QWidget* parent, std::function<bool()> menu);

}  // namespace terva
