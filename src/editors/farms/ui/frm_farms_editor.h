#pragma once
// "Edit Farm": the modal grower editor over FarmsWindowLogic. One window
// serves every showing; Close hides it, the close box releases it.
#include <QDialog>
#include <map>
#include <memory>
#include <vector>

#include "editors/farms/farms_window.h"
#include "editors/ui/editor_form.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class QtComboBox;
class QtListBox;
class QtTextControl;

class frm_FarmsEditor : public EditorForm {
    Q_OBJECT
public:
    explicit frm_FarmsEditor(QWidget* parent = nullptr);
    ~frm_FarmsEditor() override;

    FarmsWindowLogic& Logic() { return *logic_; }
    void Activate() override;

    QListWidget* lst_Farms = nullptr;
    QWidget* txt_farms[kFarmBoxes] = {};
    QLabel* lbl_Farm[22] = {};
    QWidget* txt_ID = nullptr;
    QComboBox* cmb_GraphReport = nullptr;
    QComboBox* Cmb_RegionID = nullptr;
    QLabel* Lbl_RegionID = nullptr;
    QLabel* Lbl_FileName = nullptr;
    QLabel* Lbl_Editstatus = nullptr;
    QLabel* lbl_status = nullptr;
    QPushButton* cmd_EditLocation = nullptr;
    QPushButton* cmd_BrowseFolder = nullptr;
    QPushButton* Cmd_GPS = nullptr;

private:
    void Build();
    void SetTabOrder();
    void BuildControls();
    void BuildTabs();
    QWidget* IdRow();
    QWidget* ReportRow();
    QWidget* WebFolderRow();
    QWidget* WebLoginRow();
    QWidget* FileRow();
    QWidget* Page(std::initializer_list<int> boxes, std::initializer_list<QWidget*> extras);
    void Connect();
    void ShowState();

    std::unique_ptr<QtListBox> list_;
    std::unique_ptr<QtComboBox> graphReport_, region_;
    std::unique_ptr<FarmsWindowLogic> logic_;
};

// Shows the one farm editor modally; with addMode it starts a new grower,
// else on the grower when its ID is above 0.
void ShowFarmsEditor(QWidget* parent, bool addMode, long farmID);
frm_FarmsEditor* LoadedFarmsEditor();
// Hands the editor to the site editor and the database layer's edit hook.
void RegisterFarmsEditor(QWidget* owner);
void UnregisterFarmsEditor();

}  // namespace terva
