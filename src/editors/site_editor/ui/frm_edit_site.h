/*
 * Declares a window that is an EditorForm with two further sets of widgets, all driven through one
 * EditSiteLogic. Each showing goes through EditorForm::showEvent, which calls Activate, so
 * whatever a showing depends on, such as the add mode, has to be set before show() or exec(). The
 * public widget pointers start as null and own nothing; the widgets belong to their Qt parents.
 */
#pragma once
// "Edit Site": the modal site editor over EditSiteLogic. One window serves
// every showing; closing it hides it.
#include <QDialog>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "editors/site_editor/edit_site.h"
#include "editors/ui/editor_form.h"
#include "editors/ui/profile_pages.h"
#include "editors/ui/site_crop_widgets.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class QtComboBox;
class QtOptionGroup;
class QtTextControl;
class QtTreeView;

// EditorForm has to stay the first base: moc needs the QObject-derived class first under multiple
// inheritance.
class Frm_EditSite : public EditorForm, public ProfileWidgets, public SiteCropWidgets {
    Q_OBJECT
public:
    explicit Frm_EditSite(QWidget* parent = nullptr);
    ~Frm_EditSite() override;

    EditSiteLogic& Logic() { return *logic_; }
    void Activate() override;
    // Needs logic_ to exist; it passes the mode on and shows nothing by itself.
    void SetAddMode(int mode) { logic_->SetAddMode(mode); }

    QTreeWidget* TV_Sites = nullptr;
    QLineEdit* Txt_EditSite[47] = {};
    QLabel* lbl_KeyResult[17] = {};
    QComboBox* Cmb_KeyRow[4] = {};
    QLabel* lbl_CriticalDate[9] = {};
    QComboBox* Cmb_Farms = nullptr;
    QComboBox* Cmb_Crop = nullptr;
    QCheckBox* Chk_Selected = nullptr;
    QCheckBox* Chk_Warnings = nullptr;
    QCheckBox* Chk_Format = nullptr;
    QRadioButton* Opt_Create[2] = {};
    QLabel* lbl_status = nullptr;
    QLabel* lbl_DatabaseName = nullptr;
    QLineEdit* txt_SiteTemplate = nullptr;
    QLineEdit* txt_SeasonMDB = nullptr;
    QPushButton* cmd_Expand[5] = {};
    QPushButton* cmd_CriticalDates[2] = {};
    QPushButton* Cmd_GPS = nullptr;
    QPushButton* Cmd_EditFarm = nullptr;
    QPushButton* cmd_EditCrop = nullptr;
    QPushButton* cmd_browseMDB = nullptr;
    QPushButton* cmd_file0 = nullptr;
    QMenuBar* menu = nullptr;

private:
    void Build();
    QWidget* MainTab();
    QWidget* IrrigationsTab();
    QWidget* RootZonesTab();
    QWidget* DepthsTab();
    QWidget* KeydataTab();
    QWidget* FilesTab();
    QWidget* AssociatedTab();
    QWidget* NewSiteTab();
    void Connect();
    void ShowState();
    void ShowChecks();
    void Plot();

    std::unique_ptr<QtTreeView> tree_;
    std::unique_ptr<QtOptionGroup> create_;
    QButtonGroup* createGroup_ = nullptr;
    // Declared last so that it is destroyed first, while tree_, create_ and the adapters held by
    // EditorForm still exist.
    std::unique_ptr<EditSiteLogic> logic_;
};

// Shows the one site editor modally; with addMode it starts a new site.
void ShowEditSite(QWidget* parent, bool addMode);
// The editor when it has been made; never makes it.
Frm_EditSite* LoadedEditSite();

}  // namespace terva
