/*
 * Lets the user choose printer, orientation and monochrome in a dialog whose values live in the
 * shared object behind logic_. The constructor only builds and connects the controls; the first
 * showing runs Activate, which fills them from logic_ and then ends its setting-up state. Ok
 * passes the controls' values to logic_.Store in one call, while Cancel closes without storing.
 * The destructor releases the shared object, so the window must not use logic_ after that.
 */
#include "draw/ui/frm_print_setup.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/kernel/errors.h"
#include "draw/print_setup.h"
#include "runtime/controls/common_dialog.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_picture_box.h"
#include "runtime/ui/qt_text.h"

namespace terva {

namespace {

// The language IDs of the window and its controls; their literals are what
// shows when the language file lacks one.
constexpr int kFormID = 35100;

// Turns an offset within the window into its full language ID: offset 9, the Ok button, gives
// 35109.
void Tag(QObject* object, int offset) { SetTag(object, kFormID + offset, TagAs::Number); }

}  // namespace

Frm_PrintSetupz::Frm_PrintSetupz(QWidget* parent) : QDialog(parent), logic_(PrintSetupObject()) {
    setObjectName("Frm_PrintSetupz");
    setWindowTitle("Print Setup");
    Tag(this, 0);

    auto* frame1 = new QGroupBox("Printer", this);
    frame1->setObjectName("Frame1");
    Opt_Printer[0] = new QRadioButton("Default Printer", frame1);
    Opt_Printer[1] = new QRadioButton("Specific Printer:", frame1);
    cmb_Printers = new QComboBox(frame1);
    // Editable so that setEditText can show a stored name that is not in the list, and a name can
    // be typed.
    cmb_Printers->setEditable(true);
    cmb_Printers->setMinimumWidth(260);
    Lbl_DefaultPrinter = new QLabel("Default", frame1);
    auto* printerLayout = new QGridLayout(frame1);
    printerLayout->addWidget(Opt_Printer[0], 0, 0);
    printerLayout->addWidget(Lbl_DefaultPrinter, 0, 1);
    printerLayout->addWidget(Opt_Printer[1], 1, 0);
    printerLayout->addWidget(cmb_Printers, 1, 1);

    auto* frame2 = new QGroupBox("Orientation", this);
    frame2->setObjectName("Frame2");
    // The array index is the orientation value itself, 1 for portrait and 2 for landscape. Element
    // 0 stays null and must not be used.
    Opt_Orientation[1] = new QRadioButton("Portrait", frame2);
    Opt_Orientation[2] = new QRadioButton("Landscape", frame2);
    pic_Orientation = new QFrame(frame2);
    pic_Orientation->setFrameShape(QFrame::Box);
    pic_Orientation->setAutoFillBackground(true);
    auto* orientationLayout = new QHBoxLayout(frame2);
    auto* options = new QVBoxLayout;
    options->addWidget(Opt_Orientation[1]);
    options->addWidget(Opt_Orientation[2]);
    orientationLayout->addLayout(options);
    orientationLayout->addWidget(pic_Orientation);
    orientationLayout->addStretch();

    // A doubled ampersand shows as one.
    Chk_Monochrome = new QCheckBox("Monochrome (B && W)", this);
    auto* ok = new QPushButton("Ok", this);
    auto* cancel = new QPushButton("&Cancel", this);
    ok->setObjectName("Command1_0");
    cancel->setObjectName("Command1_1");
    lbl_status = new QLabel(this);
    lbl_status->setObjectName("lbl_status");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame1);
    layout->addWidget(frame2);
    layout->addWidget(Chk_Monochrome);
    layout->addLayout(buttons);
    layout->addWidget(lbl_status);

    // Gives names such as Opt_Printer_0 and records the same number as the control's Index.
    auto name = [](QWidget* w, const char* n, int index) {
        w->setObjectName(QString("%1_%2").arg(n).arg(index));
        SetIndex(w, index);
    };
    name(Opt_Printer[0], "Opt_Printer", 0);
    name(Opt_Printer[1], "Opt_Printer", 1);
    name(Opt_Orientation[1], "Opt_Orientation", 1);
    name(Opt_Orientation[2], "Opt_Orientation", 2);
    Tag(frame1, 1);
    Tag(Opt_Printer[0], 2);
    Tag(Opt_Printer[1], 3);
    Tag(frame2, 5);
    Tag(Opt_Orientation[1], 6);
    Tag(Opt_Orientation[2], 7);
    Tag(Chk_Monochrome, 8);
    Tag(ok, 9);
    Tag(cancel, 10);
    cmb_Printers->setObjectName("cmb_Printers");
    Lbl_DefaultPrinter->setObjectName("Lbl_DefaultPrinter");
    pic_Orientation->setObjectName("pic_Orientation");
    Chk_Monochrome->setObjectName("Chk_Monochrome");

    // Option buttons of one frame exclude each other.
    auto* printerGroup = new QButtonGroup(this);
    printerGroup->addButton(Opt_Printer[0], 0);
    printerGroup->addButton(Opt_Printer[1], 1);
    auto* orientationGroup = new QButtonGroup(this);
    orientationGroup->addButton(Opt_Orientation[1], 1);
    orientationGroup->addButton(Opt_Orientation[2], 2);

    logic_.status = [this](std::string_view text) { Status(text); };
    connect(ok, &QPushButton::clicked, this, [this] { Ok(); });
    connect(cancel, &QPushButton::clicked, this, [this] { Cancel(); });
    // idClicked comes from the user's clicks and not from setChecked, so Activate has to call
    // OrientationClicked itself.
    connect(orientationGroup, &QButtonGroup::idClicked, this, [this](int id) { OrientationClicked(id); });
    // Picking a printer from the list implies the specific one, so its option is checked too. The
    // test leaves the stored option alone while the window is being filled.
    connect(cmb_Printers, &QComboBox::activated, this, [this](int) {
        if (!logic_.SettingUp()) Opt_Printer[1]->setChecked(true);
    });
    LoadCaptions(this);
}

Frm_PrintSetupz::~Frm_PrintSetupz() {
    // The next use starts from the stored settings again.
    ReleasePrintSetupObject();
}

void Frm_PrintSetupz::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!activated_) {
        activated_ = true;
        Activate();
    }
}

// Fills the controls from logic_, mapping unexpected stored values to a valid button so that the
// array index is always in range.
void Frm_PrintSetupz::Activate() {
    try {
        QtComboBox combo(cmb_Printers);
        // Despite the name, 1 selects the specific printer and any other value the default one. Ok
        // stores the option by the same rule.
        const int useDefault = logic_.UseDefault() == 1 ? 1 : 0;
        Opt_Printer[useDefault]->setChecked(true);
        cmb_Printers->setEditText(ToQt(logic_.PrinterText()));
        const int orientation = logic_.Orientation() == 2 ? 2 : 1;
        Opt_Orientation[orientation]->setChecked(true);
        OrientationClicked(orientation);
        Chk_Monochrome->setChecked(logic_.Monochrome() != 0);
        std::string first;
        // Has its own try so that a missing printer leaves only the name empty; the steps after
        // it, such as loading the list, still run.
        try {
            first = logic_.PrinterName(0);
        } catch (const VbError&) {
            // No printer installed: nothing to show as current.
        }
        Lbl_DefaultPrinter->setText(ToQt("Currently:" + first));
        logic_.LoadPrinterNames(combo);
        // Set a second time because filling an empty combo box selects its first item, which
        // replaces the text shown.
        cmb_Printers->setEditText(ToQt(logic_.PrinterText()));
    } catch (...) {
        ErrorReport("Frm_PrintSetupz:Form_Activate", true, true);
    }
    // Stands after the catch, so that a reported failure also ends the setting-up state and the
    // printer list responds to the user.
    logic_.SetSettingUp(false);
}

void Frm_PrintSetupz::OrientationClicked(int index) {
    // A page shape that follows the orientation (200 x 400 twips and back).
    const int shortSide = 200 / 15;
    // Whole-number division gives 13 and 26 pixels: portrait is 13 wide and 26 high, landscape the
    // reverse. Any index but 2 counts as portrait.
    const int longSide = 400 / 15;
    if (index == 2) {
        pic_Orientation->setFixedSize(longSide, shortSide);
    } else {
        pic_Orientation->setFixedSize(shortSide, longSide);
    }
}

void Frm_PrintSetupz::Ok() {
    try {
        const std::int16_t useDefault = Opt_Printer[1]->isChecked() ? 1 : 0;
        // 0 means that neither button is checked; Activate would show such a stored value as
        // Portrait.
        const std::int16_t orientation = Opt_Orientation[2]->isChecked() ? 2 : Opt_Orientation[1]->isChecked() ? 1 : 0;
        // currentText is the edit line, so a typed name is stored just as a listed one is.
        logic_.Store(useDefault, orientation, cmb_Printers->currentText().toStdString(),
                     Chk_Monochrome->isChecked() ? 1 : 0);
    } catch (...) {
        ErrorReport("Frm_PrintSetupz:Command1_Click", true, true);
    }
    // Outside the try: the window also closes after an error has been reported.
    accept();
}

void Frm_PrintSetupz::Cancel() { reject(); }

// Passes the address of the widget object as a number, not a native window handle.
void Frm_PrintSetupz::GetPrintSetup() { CommonDialogWindow().GetPrinterSetup(reinterpret_cast<std::intptr_t>(this)); }

void Frm_PrintSetupz::Status(std::string_view as_Text, std::int64_t al_Colour) {
    SetLabelStatus(lbl_status, as_Text, al_Colour);
}

}  // namespace terva
