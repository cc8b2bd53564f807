#include "windows/ui/frm_command.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_picture_box.h"
#include "runtime/ui/qt_text_control.h"
#include "windows/command_window.h"

namespace terva {

Frm_Command::Frm_Command(QWidget* parent) : QDialog(parent) {
    setObjectName("Frm_Command");
    // The title names the program already: it is not made "Terva: ..." by
    // the language captions, which set the controls' texts alone.
    setWindowTitle("Terva Command");
    setModal(true);
    Lbl_Status = new QLabel(this);
    Lbl_Status->setObjectName("Lbl_Status");
    Lbl_Status->setMinimumWidth(260);
    Pic_Status = new QtPictureBox(this);
    Pic_Status->setObjectName("Pic_Status");
    Pic_Status->setFixedHeight(12);
    Cmd_Cancel = new QPushButton("Cancel", this);
    Cmd_Cancel->setObjectName("Cmd_Cancel");
    SetTag(Cmd_Cancel, "24310");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Lbl_Status);
    layout->addWidget(Pic_Status);
    layout->addWidget(Cmd_Cancel, 0, Qt::AlignRight);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    status_ = std::make_unique<QtTextControl>(Lbl_Status);
    logic_ = std::make_unique<CommandLogic>(*status_, *Pic_Status);
    logic_->unload = [this] { done(QDialog::Accepted); };
    logic_->hide = [this] { hide(); };
    connect(Cmd_Cancel, &QPushButton::clicked, this, [this] { logic_->Cmd_Cancel_Click(); });
    LoadCaptions(this);
}

Frm_Command::~Frm_Command() = default;

void Frm_Command::SetCommand(int command) { logic_->SetCommand(command); }

// Escape does what Cancel does: a running upload is asked to stop first.
void Frm_Command::reject() { logic_->Cmd_Cancel_Click(); }

void Frm_Command::Activate() { logic_->Activate(); }

void Frm_Command::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Shown first, so the status and Cancel are there while the command runs.
    QTimer::singleShot(0, this, [this] { Activate(); });
}

void Frm_Command::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible()) Activate();
}

}  // namespace terva
