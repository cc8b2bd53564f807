#pragma once
// The OK and Cancel buttons of the options windows: OK saves, then closes.
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <utility>

namespace terva {

template <typename Save>
QDialogButtonBox* OkCancelButtons(QDialog* dialog, Save save) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->setObjectName(QStringLiteral("buttons"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmd_OK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmd_Cancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog, save = std::move(save)] {
        save();
        dialog->accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

}  // namespace terva
