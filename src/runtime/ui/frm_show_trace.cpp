#include "runtime/ui/frm_show_trace.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/kernel/trace.h"
#include "runtime/controls/choosers.h"
#include "runtime/trace/trace_file.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_text.h"

namespace terva {

Frm_ShowTrace::Frm_ShowTrace(QWidget* parent) : QDialog(parent), lbl_Message_(new QLabel(this)) {
    setObjectName(QStringLiteral("Frm_ShowTrace"));
    setWindowTitle(QStringLiteral("Message Log"));
    lbl_Message_->setObjectName(QStringLiteral("lbl_Message"));
    lbl_Message_->setWordWrap(true);
    lbl_Message_->setMinimumWidth(380);
    lbl_Message_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const char* const captions[] = {"&Ok", "&View", "&Delete file"};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(QString::fromLatin1(captions[i]), this);
        button->setObjectName(QStringLiteral("Cmd_Doit"));
        SetIndex(button, i);
        connect(button, &QPushButton::clicked, this, [this, i] { Doit(i); });
        buttons->addWidget(button);
        Cmd_Doit_.push_back(button);
    }
    Cmd_Doit_[0]->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbl_Message_);
    layout->addLayout(buttons);

    LoadCaptions(this);
}

void Frm_ShowTrace::SetFileName(const std::string& fileName) {
    fileName_ = fileName;
    lbl_Message_->setText(ToQt("There are messages in the file: " + fileName));
}

void Frm_ShowTrace::Doit(int index) {
    switch (index) {
        case 0:
            hide();
            accept();
            break;
        case 1:
            CloseTraceFile();
            ShellEdit(fileName_);
            break;
        case 2: NewTraceFile(); break;
        default: break;
    }
}

void InstallMessageLogWindow() {
    SetMessageLogWindow([](const std::string& fileName) {
        Frm_ShowTrace window(QApplication::activeWindow());
        window.SetFileName(fileName);
        window.exec();
    });
}

}  // namespace terva
