/*
 * Builds and runs the modal dialog that saves a site either under a new crop name or over a crop
 * picked from a list. The constructor makes the controls, wraps the list, name box and option pair
 * in adapters, and hands those to the logic object, which makes the decisions while the dialog
 * handles focus, window place and closing. Each showing refreshes the logic first and then the
 * captions and focus. One instance is shared through a guarded pointer, and both ways of closing
 * store the window's place.
 */
#include "editors/crops/ui/frm_save_site_as_crop.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/kernel/errors.h"
#include "editors/ui/named_widgets.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_text.h"
#include "runtime/ui/qt_text_control.h"

namespace terva {

namespace {

// Where the window keeps its place in the local settings file.
constexpr std::string_view kSaveSiteAsCropPlace = "SaveSiteAsCrop";

// Base of the numeric tags set below: 54100 for the dialog, 54101 for Save, 54102 for Cancel and
// 54103 for the frame.
constexpr int kFormID = 54100;

// The QPointer turns null when the dialog is destroyed, for instance along with its parent, so
// callers find null and not a dangling pointer.
QPointer<frm_SaveSiteAsCrop>& TheDialog() {
    static QPointer<frm_SaveSiteAsCrop> dialog;
    return dialog;
}

}  // namespace

frm_SaveSiteAsCrop::frm_SaveSiteAsCrop(QWidget* parent) : QDialog(parent) {
    setObjectName("frm_SaveSiteAsCrop");
    SetTag(this, kFormID, TagAs::Number);
    setWindowTitle("Save Site as Crop");
    setModal(true);
    Frame1 = new QGroupBox("Save as", this);
    Frame1->setObjectName("Frame1");
    SetTag(Frame1, kFormID + 3, TagAs::Number);
    Lst_Crops = new QListWidget(Frame1);
    Lst_Crops->setObjectName("Lst_Crops");
    Txt_CropName = editor_widgets::Edit(Frame1, "Txt_CropName", -1);
    Txt_CropName->setMinimumWidth(260);
    group_ = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        Opt_SaveAs[i] = new QRadioButton(i == 0 ? "New Crop" : "Existing Crop", Frame1);
        Opt_SaveAs[i]->setObjectName("Opt_SaveAs");
        // The control index and the button group ID are both i, so 0 is "New Crop" and 1 is
        // "Existing Crop" whichever of the two is read.
        SetIndex(Opt_SaveAs[i], i);
        group_->addButton(Opt_SaveAs[i], i);
    }
    Opt_SaveAs[0]->setChecked(true);
    Cmd_Save = editor_widgets::Button(this, "Cmd_Save", -1, kFormID + 1, "&Save");
    Cmd_Save->setDefault(true);
    Cmd_Cancel = editor_widgets::Button(this, "Cmd_Cancel", -1, kFormID + 2, "&Cancel");

    auto* frame = new QGridLayout(Frame1);
    frame->addWidget(Opt_SaveAs[0], 0, 0);
    frame->addWidget(Txt_CropName, 1, 0);
    frame->addWidget(Opt_SaveAs[1], 2, 0);
    frame->addWidget(Lst_Crops, 3, 0);
    frame->setRowStretch(3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Cmd_Save);
    buttons->addWidget(Cmd_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1, 1);
    layout->addLayout(buttons);

    // Top to bottom as they stand; made in another order, the list came first.
    setTabOrder(Opt_SaveAs[0], Txt_CropName);
    setTabOrder(Txt_CropName, Opt_SaveAs[1]);
    setTabOrder(Opt_SaveAs[1], Lst_Crops);
    setTabOrder(Lst_Crops, Cmd_Save);
    setTabOrder(Cmd_Save, Cmd_Cancel);

    // The adapters must exist before the logic, which gets them as raw pointers while the dialog
    // keeps ownership. The handlers connected further down use logic_, so they come after it.
    list_ = std::make_unique<QtListBox>(Lst_Crops);
    name_ = std::make_unique<QtTextControl>(Txt_CropName);
    options_ = std::make_unique<QtOptionGroup>(group_);
    logic_ = std::make_unique<SaveSiteAsCropLogic>(SaveSiteAsCropControls{list_.get(), name_.get(), options_.get()});
    Guarded("FSaveAs:Load", [&] { LoadCaptions(this); });
    connect(Lst_Crops, &QListWidget::itemClicked, this, [this] { logic_->ListClick(); });
    // Keys move the selection; taking the focus makes a row current without
    // selecting it, which is no choice.
    connect(Lst_Crops, &QListWidget::itemSelectionChanged, this, [this] {
        // A mouse click is the item's click.
        if (Lst_Crops->hasFocus() && QApplication::mouseButtons() == Qt::NoButton) logic_->ListClick();
    });
    // A failed save leaves the dialog open and puts the focus on the input that belongs to the
    // chosen option: the list for 1, otherwise the name with its text selected for retyping.
    // Success ends through done(), not reject(), so the logic's Cancel() is not run after a save.
    connect(Cmd_Save, &QPushButton::clicked, this, [this] {
        if (!logic_->Save()) {
            if (logic_->SaveAsWhich() == 1) {
                Lst_Crops->setFocus();
            } else {
                Txt_CropName->setFocus();
                Txt_CropName->selectAll();
            }
            return;
        }
        WindowSaveState(this, kSaveSiteAsCropPlace);
        hide();
        done(Accepted);
    });
    connect(Cmd_Cancel, &QPushButton::clicked, this, [this] { reject(); });
    WindowLoadState(this, kSaveSiteAsCropPlace, 4800, 4800, 0);
}

frm_SaveSiteAsCrop::~frm_SaveSiteAsCrop() = default;

// The captions are read after the logic's own Activate(), and they replace the English texts set
// in the constructor.
void frm_SaveSiteAsCrop::Activate() {
    logic_->Activate();
    setWindowTitle(ToQt(logic_->Caption()));
    for (int i = 0; i < 2; ++i) Opt_SaveAs[i]->setText(ToQt(logic_->OptionCaption(i)));
}

void frm_SaveSiteAsCrop::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Activate();
    // Typing goes to the name, over the one proposed: opened on the list, a
    // typed letter picked a crop by it and switched to "Existing Crop".
    if (logic_->SaveAsWhich() == 1) {
        Lst_Crops->setFocus();
    } else {
        Txt_CropName->setFocus();
        Txt_CropName->selectAll();
    }
}

// Escape and the window's close button arrive here as well as the Cancel button, because QDialog
// routes them to reject(); the logic is therefore told of each of these.
void frm_SaveSiteAsCrop::reject() {
    logic_->Cancel();
    WindowSaveState(this, kSaveSiteAsCropPlace);
    QDialog::reject();
}

// The parent counts only when a dialog is made. A later call with another parent returns the
// existing dialog under its first one.
frm_SaveSiteAsCrop& SaveSiteAsCropDialog(QWidget* parent) {
    QPointer<frm_SaveSiteAsCrop>& dialog = TheDialog();
    if (!dialog) dialog = new frm_SaveSiteAsCrop(parent);
    return *dialog;
}

// Null before the first use and again once the dialog has been destroyed; unlike
// SaveSiteAsCropDialog(), it doesn't create one.
frm_SaveSiteAsCrop* LoadedSaveSiteAsCrop() { return TheDialog().data(); }

}  // namespace terva
