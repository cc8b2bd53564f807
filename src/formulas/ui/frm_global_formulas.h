/*
 * Declares a dialog that shows its widgets as public members and owns the logic behind them; grid
 * and logic are made in the constructor, so Grid() and Logic() can be used as soon as the window
 * exists.
 */
#pragma once
// "Formulas": the global formulas editor, modal over the main window.
#include <QDialog>
#include <memory>

#include "formulas/global_formulas_window.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class QtUnboundGrid;

class Frm_GlobalFormulas : public QDialog {
    Q_OBJECT
public:
    explicit Frm_GlobalFormulas(QWidget* parent = nullptr);
    ~Frm_GlobalFormulas() override;

    GlobalFormulasLogic& Logic() { return *logic_; }
    QtUnboundGrid& Grid() { return *grid_; }

    QTabWidget* SSTab1 = nullptr;
    QTableView* TDBGrid1 = nullptr;
    QCheckBox* chk_Formatted = nullptr;
    QTableWidget* MSFlexGrid_Dictionary = nullptr;
    QLineEdit* txt_File = nullptr;
    QPushButton* cmd_GetFile = nullptr;
    QPushButton* cmd_edit = nullptr;
    // The place is the command number.
    QPushButton* cmd_Doit[7] = {};

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowDictionary(const std::vector<DictionaryRow>& rows);
    QtUnboundGrid* grid_ = nullptr;
    std::unique_ptr<GlobalFormulasLogic> logic_;
    // Set when the logic closes the window; done then no longer asks.
    bool closing_ = false;
    // Set by the first showEvent, the only one that fits the width.
    bool opened_ = false;
};

void ShowGlobalFormulas(QWidget* parent);

}  // namespace terva
