#pragma once
// "Crops": the modal crop editor over CropsWindowLogic. One window serves
// every showing and the copies between crops and sites; closing it hides it.
#include <QDialog>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "editors/crops/crops_window.h"
#include "editors/ui/editor_form.h"
#include "editors/ui/profile_pages.h"
#include "editors/ui/site_crop_widgets.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class QtComboBox;
class QtListBox;
class QtOptionGroup;
class QtPictureBox;
class QtTextControl;

class Frm_CropsEditor : public EditorForm, public ProfileWidgets, public SiteCropWidgets {
    Q_OBJECT
public:
    explicit Frm_CropsEditor(QWidget* parent = nullptr);
    ~Frm_CropsEditor() override;

    CropsWindowLogic& Logic() { return *logic_; }
    void Activate() override;

    QListWidget* lst_Crops = nullptr;
    QLineEdit* Txt_Crop[42] = {};
    QCheckBox* Chk_CopyOption[47] = {};
    QCheckBox* Chk_CopyDepth[17] = {};
    QCheckBox* Chk_CopyKeydata[17] = {};
    std::map<int, QCheckBox*> Chk_Option;
    QCheckBox* chk_ShadeLimits = nullptr;
    QCheckBox* Chk_Version = nullptr;
    QComboBox* Cmb_KeyRow[6] = {};
    QComboBox* Cmb_ScheduleWith = nullptr;
    QComboBox* Cmb_IrrigationUnits = nullptr;
    QComboBox* Cmb_KSoilFile = nullptr;
    QRadioButton* Opt_CropType[2] = {};
    QLabel* Lbl_DWU = nullptr;
    QLabel* Lbl_CropID = nullptr;
    QtPictureBox* Pic_Status = nullptr;
    QLineEdit* Txt_MDBFile = nullptr;
    QPushButton* cmd_GetMDBFile = nullptr;
    QPushButton* cmd_GetImageFile = nullptr;

private:
    void Build();
    QWidget* MainTab();
    QWidget* IrrigationsTab();
    QWidget* FilesTab();
    QWidget* AssociatedTab();
    QWidget* MdbTab();
    QCheckBox* CopyBox(QWidget* parent, int n);
    void Connect();
    void ShowState();
    void ShowChecks();
    void Plot();

    std::unique_ptr<QtListBox> list_;
    std::unique_ptr<QtOptionGroup> cropType_;
    QButtonGroup* cropTypeGroup_ = nullptr;
    std::unique_ptr<CropsWindowLogic> logic_;
};

// The one crop editor, made at its first use; never shown by this.
Frm_CropsEditor& CropsEditor(QWidget* parent);
// The editor when it has been made; never makes it.
Frm_CropsEditor* LoadedCropsEditor();
// Shows the editor modally, on the crop when its ID is above 0.
void ShowCropsEditor(QWidget* parent, long cropID);
// Hands the editor to the site editor and the database layer's edit hook;
// the second call takes it back and releases the editor.
void RegisterCropsEditor(QWidget* owner);
void UnregisterCropsEditor();

}  // namespace terva
