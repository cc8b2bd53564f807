#pragma once
// "Save Site as Crop": the modal name dialog over SaveSiteAsCropLogic. It
// hides rather than closes, so the caller reads the answer afterwards.
#include <QDialog>
#include <memory>

#include "editors/crops/save_site_as_crop.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class QtListBox;
class QtOptionGroup;
class QtTextControl;

class frm_SaveSiteAsCrop : public QDialog {
    Q_OBJECT
public:
    explicit frm_SaveSiteAsCrop(QWidget* parent = nullptr);
    ~frm_SaveSiteAsCrop() override;

    SaveSiteAsCropLogic& Logic() { return *logic_; }
    void Activate();

    QGroupBox* Frame1 = nullptr;
    QListWidget* Lst_Crops = nullptr;
    QLineEdit* Txt_CropName = nullptr;
    QRadioButton* Opt_SaveAs[2] = {};
    QPushButton* Cmd_Save = nullptr;
    QPushButton* Cmd_Cancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    QButtonGroup* group_ = nullptr;
    std::unique_ptr<QtListBox> list_;
    std::unique_ptr<QtTextControl> name_;
    std::unique_ptr<QtOptionGroup> options_;
    std::unique_ptr<SaveSiteAsCropLogic> logic_;
};

// The one dialog, made at its first use.
frm_SaveSiteAsCrop& SaveSiteAsCropDialog(QWidget* parent);
frm_SaveSiteAsCrop* LoadedSaveSiteAsCrop();

}  // namespace terva
