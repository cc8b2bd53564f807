#pragma once
// "Copy to which seasons and sites": the modal seasons and sites chooser.
// One instance serves every caller; it stays loaded, hidden, between
// showings.
#include <QDialog>
#include <memory>

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class GetBigLoopLogic;
class IBigLoopSource;
class QtComboBox;
class QtListBox;
class QtOptionGroup;
class QtTextControl;
class QtTreeView;

class Frm_GetBigLoop : public QDialog {
    Q_OBJECT
public:
    explicit Frm_GetBigLoop(QWidget* parent = nullptr);
    Frm_GetBigLoop(IBigLoopSource& source, QWidget* parent);
    ~Frm_GetBigLoop() override;

    GetBigLoopLogic& Logic() { return *logic_; }
    // Runs the activation, as each showing does.
    void Activate();

    QListWidget* Lst_Seasons = nullptr;
    QRadioButton* Opt_WhichSeason[3] = {};
    QLabel* lbl_CurrentSeason = nullptr;
    QTreeWidget* Tv_Sites = nullptr;
    QPushButton* cmd_DeselectAll = nullptr;
    QRadioButton* Opt_WhichSite[6] = {};
    QComboBox* Cmb_Groups = nullptr;
    QComboBox* Cmb_Farms = nullptr;
    QComboBox* Cmb_Crops = nullptr;
    QPushButton* cmd_doit[2] = {};
    QLabel* lbl_status = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Build(IBigLoopSource& source);

    QButtonGroup* seasonGroup_ = nullptr;
    QButtonGroup* siteGroup_ = nullptr;
    std::unique_ptr<QtOptionGroup> seasonOption_, siteOption_;
    std::unique_ptr<QtListBox> seasons_;
    std::unique_ptr<QtTreeView> sites_;
    std::unique_ptr<QtComboBox> groups_, farms_, crops_;
    std::unique_ptr<QtTextControl> current_, status_;
    std::unique_ptr<GetBigLoopLogic> logic_;
};

// The shared chooser, made at its first use; null once its close box
// released it until the next use makes it again.
Frm_GetBigLoop& GetBigLoopDialog();

}  // namespace terva
