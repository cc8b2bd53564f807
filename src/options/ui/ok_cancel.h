#pragma once
// The OK and Cancel buttons of the options windows: OK saves, then closes.
// Each window gives the buttons language IDs of its own.
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <type_traits>
#include <utility>

#include "runtime/ui/qt_control_names.h"

namespace terva {

template <typename Save>
QDialogButtonBox* OkCancelButtons(QDialog* dialog, int okTag, int cancelTag, Save save) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->setObjectName(QStringLiteral("buttons"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmd_OK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmd_Cancel"));
    SetTag(buttons->button(QDialogButtonBox::Ok), okTag, TagAs::Number);
    SetTag(buttons->button(QDialogButtonBox::Cancel), cancelTag, TagAs::Number);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog, save = std::move(save)] {
        // A save that answers false keeps the window open.
        if constexpr (std::is_same_v<std::invoke_result_t<Save&>, bool>) {
            if (!save()) return;
        } else {
            save();
        }
        dialog->accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

}  // namespace terva
