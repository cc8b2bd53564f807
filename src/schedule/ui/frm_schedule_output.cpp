/*
 * Builds a modal dialog of two tabs and a button column, and lends its widgets to
 * ScheduleOutputLogic through adapters. Clicks, typed margins, focus losses and closing go to the
 * logic, which reads and sets the controls through the private view methods. The constructor's
 * order matters: the tabs create the widgets, the adapters wrap them, and only then is the logic
 * made and loaded. HideDialog turns the logic's destination into the dialog's result.
 */
#include "schedule/ui/frm_schedule_output.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_text.h"
#include "runtime/ui/qt_text_control.h"

namespace terva {

namespace {

constexpr const char* kPlace = "ScheduleOutput";

// Option buttons named as their array, each with its Index and language ID.
QButtonGroup* Options(const char* name, std::initializer_list<std::pair<int, const char*>> buttons, int firstTag,
                      QGroupBox* frame) {
    auto* group = new QButtonGroup(frame);
    group->setObjectName(name);
    auto* layout = new QVBoxLayout(frame);
    for (const auto& [index, caption] : buttons) {
        auto* button = new QRadioButton(caption, frame);
        button->setObjectName(name);
        SetIndex(button, index);
        // Tags follow the order of the list, not the Index: Opt_Orientation starts at 12621 with
        // Index 1, so Index 2 gets 12622. A button put in the middle shifts the tags of those
        // after it.
        SetTag(button, firstTag++, TagAs::Number);
        group->addButton(button, index);
        layout->addWidget(button);
    }
    return group;
}

QPushButton* Button(const char* caption, const char* name, int tag, QWidget* parent, int index = -1) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    SetTag(button, tag, TagAs::Number);
    if (index >= 0) SetIndex(button, index);
    // In a QDialog a push button is auto-default, so Enter would press whichever button has the
    // focus. With that off, Enter goes to the button chosen in SetDefaultButton.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

Frm_ScheduleOutput::Frm_ScheduleOutput(QWidget* parent) : QDialog(parent) {
    setObjectName("Frm_ScheduleOutput");
    SetTag(this, 12600, TagAs::Number);
    setWindowTitle("Schedule Output");
    setModal(true);
    auto* layout = new QHBoxLayout(this);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName("SSTab1");
    SetTag(SSTab1, 12601, TagAs::Number);
    SSTab1->addTab(OutputTab(), "&Output");
    SSTab1->addTab(PrinterTab(), "P&rinter");
    layout->addWidget(SSTab1, 1);
    auto* buttons = new QVBoxLayout;
    Cmd_DoIt[1] = Button("Pre&view", "Cmd_DoIt", 12604, this, 1);
    Cmd_DoIt[2] = Button("&Print", "Cmd_DoIt", 12605, this, 2);
    Cmd_DoIt[3] = Button("&Build Web", "Cmd_DoIt", 12606, this, 3);
    Cmd_Send = Button("&Send", "Cmd_Send", 12607, this);
    Cmd_Cancel = Button("Cancel", "Cmd_Cancel", 12608, this);
    for (int i = 1; i <= 3; ++i) buttons->addWidget(Cmd_DoIt[static_cast<std::size_t>(i)]);
    buttons->addSpacing(12);
    buttons->addWidget(Cmd_Send);
    buttons->addStretch();
    buttons->addWidget(Cmd_Cancel);
    layout->addLayout(buttons);

    styles_ = std::make_unique<QtOptionGroup>(Opt_ReportStyle);
    orientations_ = std::make_unique<QtOptionGroup>(Opt_Orientation);
    farms_ = std::make_unique<QtListBox>(Lst_Farms);
    groups_ = std::make_unique<QtComboBox>(Cmb_Groups);
    for (int k = 1; k <= 4; ++k)
        margins_[static_cast<std::size_t>(k)] =
            std::make_unique<QtTextControl>(Txt_PrinterMargin[static_cast<std::size_t>(k)]);

    // The view is a private base, so std::make_unique could not convert the dialog to it. The
    // conversion has to be made here, inside the class.
    IScheduleOutputView& view = *this;
    logic_ = std::make_unique<ScheduleOutputLogic>(view);
    for (int i = 1; i <= 3; ++i) {
        connect(Cmd_DoIt[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] { logic_->DoIt(i); });
    }
    connect(Cmd_Send, &QPushButton::clicked, this, [this] { logic_->Send(); });
    connect(Cmd_Cancel, &QPushButton::clicked, this, [this] { logic_->Cancel(); });
    // The activated signal comes from the user's choice, even of the entry already shown, and not
    // from a change made in code.
    connect(Cmb_Groups, &QComboBox::activated, this, [this](int) {
        if (!settingUp_) logic_->GroupClick();
    });
    setTabOrder(SSTab1, Cmd_DoIt[1]);
    LoadCaptions(this);
    // Load comes after the adapters because the logic may call back into the view, whose methods
    // dereference them.
    logic_->Load();
    WindowLoadState(this, kPlace, 7200, 5000, 0);
}

// Defined here because the header only forward-declares the adapter classes, and std::unique_ptr
// needs the complete type to delete one.
Frm_ScheduleOutput::~Frm_ScheduleOutput() = default;

QWidget* Frm_ScheduleOutput::OutputTab() {
    auto* tab = new QWidget;
    auto* layout = new QHBoxLayout(tab);
    auto* type = new QGroupBox("Output type", tab);
    type->setObjectName("Frame_ReportStyle");
    SetTag(type, 12609, TagAs::Number);
    // The five styles take the tags 12610 to 12614, and the farms label has 12615: a sixth style
    // would run into it.
    Opt_ReportStyle =
        Options("Opt_ReportStyle",
                {{0, "&Diagram"}, {1, "Dates &horizontal"}, {2, "S&ites horizontal"}, {3, "Spare 3"}, {4, "&All"}},
                12610, type);
    layout->addWidget(type);
    auto* right = new QVBoxLayout;
    auto* farmsLabel = new QLabel("&Farms:", tab);
    farmsLabel->setObjectName("Lbl_Farms");
    SetTag(farmsLabel, 12615, TagAs::Number);
    Lst_Farms = new QListWidget(tab);
    Lst_Farms->setObjectName("Lst_Farms");
    // In this mode a click toggles one farm and leaves the others as they are, without Ctrl.
    Lst_Farms->setSelectionMode(QAbstractItemView::MultiSelection);
    Lst_Farms->setMinimumSize(160, 90);
    farmsLabel->setBuddy(Lst_Farms);
    auto* groupsLabel = new QLabel("&Group:", tab);
    groupsLabel->setObjectName("Lbl_Groups");
    SetTag(groupsLabel, 12617, TagAs::Number);
    Cmb_Groups = new QComboBox(tab);
    Cmb_Groups->setObjectName("Cmb_Groups");
    groupsLabel->setBuddy(Cmb_Groups);
    auto* reportLabel = new QLabel("Report:", tab);
    reportLabel->setObjectName("Lbl_Layout");
    SetTag(reportLabel, 12619, TagAs::Number);
    Lbl_Report = new QLabel(tab);
    Lbl_Report->setObjectName("Cmb_Layout");
    SetIndex(Lbl_Report, 1);
    auto* form = new QFormLayout;
    form->addRow(groupsLabel, Cmb_Groups);
    form->addRow(reportLabel, Lbl_Report);
    right->addWidget(farmsLabel);
    right->addWidget(Lst_Farms, 1);
    right->addLayout(form);
    layout->addLayout(right, 1);
    return tab;
}

QWidget* Frm_ScheduleOutput::PrinterTab() {
    auto* tab = new QWidget;
    auto* layout = new QHBoxLayout(tab);
    auto* orientation = new QGroupBox("Orientation", tab);
    orientation->setObjectName("Frame_Orientation");
    SetTag(orientation, 12620, TagAs::Number);
    Opt_Orientation = Options("Opt_Orientation", {{1, "P&ortrait"}, {2, "&Landscape"}}, 12621, orientation);
    layout->addWidget(orientation);
    auto* margins = new QGroupBox("Margins", tab);
    margins->setObjectName("Frame_Margins");
    SetTag(margins, 12623, TagAs::Number);
    auto* form = new QFormLayout(margins);
    // The empty first entry lets captions be read with the same k, 1 to 4, as the boxes and the
    // logic's margin calls.
    const char* captions[] = {"", "Left:", "Top:", "Right:", "Bottom:"};
    for (int k = 1; k <= 4; ++k) {
        auto* box = new QLineEdit(margins);
        box->setObjectName("Txt_PrinterMargin");
        SetIndex(box, k);
        box->installEventFilter(this);
        // textEdited reports typing only, so a margin the logic writes into the box does not come
        // back as a change.
        connect(box, &QLineEdit::textEdited, this, [this, k] { logic_->MarginChanged(k); });
        Txt_PrinterMargin[static_cast<std::size_t>(k)] = box;
        auto* label = new QLabel(captions[k], margins);
        label->setObjectName("Lbl_Margin");
        SetIndex(label, k);
        SetTag(label, 12623 + k, TagAs::Number);
        label->setBuddy(box);
        form->addRow(label, box);
    }
    layout->addWidget(margins, 1);
    return tab;
}

void Frm_ScheduleOutput::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Activate();
}

// Runs at every show event, so a dialog shown again starts on the first tab. The flag keeps a
// group choice signalled during the set-up from reaching GroupClick.
void Frm_ScheduleOutput::Activate() {
    settingUp_ = true;
    SSTab1->setCurrentIndex(0);
    logic_->Activate();
    settingUp_ = false;
}

// Esc arrives here. The base class is not called, so the dialog stays open until the logic ends
// it, just as with the Cancel button.
void Frm_ScheduleOutput::reject() { logic_->Cancel(); }

void Frm_ScheduleOutput::closeEvent(QCloseEvent* event) {
    // QueryUnload has to come before the base call: for a visible dialog QDialog answers a close
    // with reject(), which runs the logic's Cancel, and ignores the close if the dialog is still
    // visible afterwards.
    logic_->QueryUnload(0);
    WindowSaveState(this, kPlace);
    QDialog::closeEvent(event);
}

bool Frm_ScheduleOutput::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        for (int k = 1; k <= 4; ++k) {
            if (watched == Txt_PrinterMargin[static_cast<std::size_t>(k)]) logic_->MarginLostFocus(k);
        }
    }
    // The event is passed on, not swallowed, so the box still handles its own loss of focus.
    return QDialog::eventFilter(watched, event);
}

IOptionGroup& Frm_ScheduleOutput::ReportStyles() { return *styles_; }
IOptionGroup& Frm_ScheduleOutput::Orientations() { return *orientations_; }
IListControl& Frm_ScheduleOutput::FarmList() { return *farms_; }
IListControl& Frm_ScheduleOutput::GroupCombo() { return *groups_; }
// The index must be 1 to 4: slot 0 holds no adapter, and at() throws std::out_of_range for a
// negative index or one above 4.
ITextControl& Frm_ScheduleOutput::MarginBox(int index) { return *margins_.at(static_cast<std::size_t>(index)); }
void Frm_ScheduleOutput::ShowReportName(const std::string& name) { Lbl_Report->setText(ToQt(name)); }

// An index of 2 makes Print the default and clears the other two; an index outside 1 to 3 leaves
// none of the three as default.
void Frm_ScheduleOutput::SetDefaultButton(int index) {
    for (int i = 1; i <= 3; ++i) Cmd_DoIt[static_cast<std::size_t>(i)]->setDefault(i == index);
}

void Frm_ScheduleOutput::HideDialog() {
    WindowSaveState(this, kPlace);
    // The destination is read at this moment, so the logic must have set it before it calls
    // HideDialog. Zero or less gives Rejected.
    done(logic_->Destination() > 0 ? QDialog::Accepted : QDialog::Rejected);
}

}  // namespace terva
