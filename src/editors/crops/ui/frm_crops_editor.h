#pragma once
// "Crops": the modal crop editor over CropsWindowLogic. One window serves
// every showing and the copies between crops and sites; closing it hides it.
#include <QDialog>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "editors/crops/crops_window.h"
#include "editors/ui/editor_controls.h"
#include "editors/ui/profile_pages.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace terva {

class QtComboBox;
class QtListBox;
class QtOptionGroup;
class QtPictureBox;
class QtTextControl;

class Frm_CropsEditor : public QDialog, public ProfileWidgets {
    Q_OBJECT
public:
    explicit Frm_CropsEditor(QWidget* parent = nullptr);
    ~Frm_CropsEditor() override;

    CropsWindowLogic& Logic() { return *logic_; }
    // What each showing does; tests call it after show().
    void Activate();

    QListWidget* lst_Crops = nullptr;
    QTabWidget* SSTab1 = nullptr;
    std::map<int, QPushButton*> cmd_doit;
    QLineEdit* Txt_Crop[42] = {};
    QCheckBox* Chk_CopyOption[47] = {};
    QCheckBox* Chk_CopyDepth[17] = {};
    QCheckBox* Chk_CopyKeydata[17] = {};
    std::map<int, QCheckBox*> Chk_Option;
    QCheckBox* chk_ShadeLimits = nullptr;
    QCheckBox* Chk_Version = nullptr;
    QComboBox* Cmb_KeyRow[6] = {};
    QComboBox* cmb_GraphReport = nullptr;
    QComboBox* Cmb_ScheduleWith = nullptr;
    QComboBox* Cmb_IrrigationUnits = nullptr;
    QComboBox* Cmb_KSoilFile = nullptr;
    QRadioButton* Opt_MethodID[3] = {};
    QRadioButton* Opt_GainsSavedIn[2] = {};
    QRadioButton* Opt_CropType[2] = {};
    QLineEdit* Txt_Associated[3] = {};
    QPushButton* cmd_FindAssociated[3] = {};
    QLabel* lbl_Calculated[3] = {};
    QLabel* Lbl_DWU = nullptr;
    QLabel* Lbl_CropID = nullptr;
    QLabel* Lbl_Editstatus = nullptr;
    QLabel* lbl_Count = nullptr;
    QtPictureBox* Pic_Status = nullptr;
    QLineEdit* Txt_MDBFile = nullptr;
    QPushButton* cmd_GetMDBFile = nullptr;
    QPushButton* cmd_GetImageFile = nullptr;
    QPushButton* cmd_GetFile18 = nullptr;
    QPushButton* cmd_Edit18 = nullptr;

    // Esc: Close when nothing is left to save.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Build();
    QWidget* MainTab();
    QWidget* IrrigationsTab();
    QWidget* RootZonesTab();
    QWidget* DepthsTab();
    QWidget* KeydataTab();
    QWidget* FilesTab();
    QWidget* AssociatedTab();
    QWidget* MdbTab();
    QCheckBox* CopyBox(QWidget* parent, int n);
    void Connect();
    void ShowState();
    void ShowChecks();
    void Plot();
    QtTextControl* Text(QWidget* widget) { return controls_.Text(widget); }
    QtComboBox* List(QComboBox* combo) { return controls_.List(combo); }
    void OnLeave(QWidget* widget, std::function<void()> action) { controls_.OnLeave(widget, std::move(action)); }

    std::unique_ptr<QtListBox> list_;
    std::unique_ptr<QtOptionGroup> method_, gains_, cropType_;
    QButtonGroup* methodGroup_ = nullptr;
    QButtonGroup* gainsGroup_ = nullptr;
    QButtonGroup* cropTypeGroup_ = nullptr;
    EditorControls controls_;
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
