#pragma once
// The widgets the site editor and the crop editor both have besides the
// profile pages: the irrigation method and where gains are saved, the
// associated sites, the calculated delivery figures, the graph report, the
// import definition file's buttons and the status labels; and how they are
// handed to either window's logic.
#include <QButtonGroup>
#include <memory>

#include "editors/ui/editor_controls.h"
#include "runtime/ui/qt_controls.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class SiteCropWidgets {
public:
    QComboBox* cmb_GraphReport = nullptr;
    QRadioButton* Opt_MethodID[3] = {};
    QRadioButton* Opt_GainsSavedIn[2] = {};
    QLineEdit* Txt_Associated[3] = {};
    QPushButton* cmd_FindAssociated[3] = {};
    QLabel* lbl_Calculated[3] = {};
    QLabel* Lbl_Editstatus = nullptr;
    QLabel* lbl_Count = nullptr;
    QPushButton* cmd_GetFile18 = nullptr;
    QPushButton* cmd_Edit18 = nullptr;

protected:
    // The pages of the tabs, in their order: those both windows show, then the window's own.
    struct Pages {
        QWidget* main;
        QWidget* irrigations;
        QWidget* rootZones;
        QWidget* depths;
        QWidget* keydata;
        QWidget* files;
        QWidget* associated;
        QWidget* own;
    };
    static QTabWidget* SiteCropTabs(QWidget* owner, int tag, const Pages& pages, const char* ownCaption);

    // The site's and the crop's controls name these alike.
    template <class Controls>
    void BindSiteCrop(EditorControls& adapters, Controls& c) {
        for (int k = 0; k < 3; ++k) {
            c.associated[k] = adapters.Text(Txt_Associated[k]);
            c.calculated[k] = adapters.Text(lbl_Calculated[k]);
        }
        c.graphReport = adapters.List(cmb_GraphReport);
        method_ = std::make_unique<QtOptionGroup>(methodGroup_);
        gains_ = std::make_unique<QtOptionGroup>(gainsGroup_);
        c.method = method_.get();
        c.gainsSavedIn = gains_.get();
        c.editStatus = adapters.Text(Lbl_Editstatus);
        c.count = adapters.Text(lbl_Count);
    }

    QButtonGroup* methodGroup_ = nullptr;
    QButtonGroup* gainsGroup_ = nullptr;

private:
    std::unique_ptr<QtOptionGroup> method_, gains_;
};

}  // namespace terva
