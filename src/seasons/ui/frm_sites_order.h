#pragma once
// The site lists' order ("Sort Options") and filter ("Which Sites") dialogs.
#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "seasons/sites_sort_where.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class frm_SortOptions : public QDialog {
    Q_OBJECT
public:
    explicit frm_SortOptions(QWidget* parent = nullptr);
    // Sets the levels from the register's sort text.
    void Activate();
    void AssembleOrder();
    bool Cancel() const { return cancel_; }

    QRadioButton* opt_Order1[30] = {};
    QRadioButton* Opt_Asc[6] = {};
    QComboBox* Cmb_Fields[3] = {};
    QLineEdit* txt_Order = nullptr;
    QPushButton* cmd_Sort = nullptr;
    QPushButton* cmd_cancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    SortLevels Levels() const;
    void FillFields();
    QButtonGroup* options_[3] = {};
    QButtonGroup* directions_[3] = {};
    std::vector<std::string> listed_;
    // The season whose site fields the combos list.
    std::string listedFor_;
    bool guard_ = false;
    bool cancel_ = false;
};

class frm_WhereOptions : public QDialog {
    Q_OBJECT
public:
    explicit frm_WhereOptions(QWidget* parent = nullptr);
    // Sets the choices from the composed text.
    void Activate();
    void AssembleWhere();
    bool Cancel() const { return cancel_; }
    // The choices as the controls show them.
    WhereChoices Choices() const;

    QRadioButton* opt_Where[6] = {};
    QComboBox* Cmb_Farms = nullptr;
    QComboBox* Cmb_Groups = nullptr;
    QComboBox* Cmb_Crops = nullptr;
    QRadioButton* opt_And[3] = {};
    QListWidget* lst_Fields = nullptr;
    QComboBox* cmb_operators = nullptr;
    QLineEdit* txt_where = nullptr;
    QPushButton* cmd_ok = nullptr;
    QPushButton* cmd_Cancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void ControlsLoad();
    QButtonGroup* which_ = nullptr;
    QButtonGroup* also_ = nullptr;
    bool guard_ = false;
    bool cancel_ = false;
};

// The menus open them by these names.
void ShowSortOptions(QWidget* parent);
void ShowWhereOptions(QWidget* parent);

}  // namespace terva
