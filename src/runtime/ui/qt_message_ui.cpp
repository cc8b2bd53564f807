#include "runtime/ui/qt_message_ui.h"

#include <QApplication>
#include <QCursor>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QString>

#include "runtime/ui/qt_text.h"

namespace terva {

int QtMessageUi::ShowMessage(std::string_view text, int buttons, std::string_view title) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(ToQt(title));
    QString body = ToQt(text);
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    box.setText(body);
    const int icon = buttons & 0x70;
    box.setIcon(icon == vbQuestion      ? QMessageBox::Question
                : icon == vbExclamation ? QMessageBox::Warning
                : icon == vbInformation ? QMessageBox::Information
                                        : QMessageBox::NoIcon);
    switch (buttons & 7) {
        case vbOKCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case vbYesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        case vbYesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    // Closing the box with the window's button counts as Cancel where there is one.
    if ((buttons & 7) == vbOKCancel || (buttons & 7) == vbYesNoCancel) box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
        case QMessageBox::Cancel: return vbCancel;
        case QMessageBox::Yes: return vbYes;
        case QMessageBox::No: return vbNo;
        case QMessageBox::Ok: return vbOK;
        default: return (buttons & 7) == vbYesNo ? vbNo : vbCancel;
    }
}

std::optional<std::string> QtMessageUi::InputText(std::string_view prompt, std::string_view title,
                                                  std::string_view defaultText) {
    bool ok = false;
    const QString typed = QInputDialog::getText(QApplication::activeWindow(), ToQt(title), ToQt(prompt),
                                                QLineEdit::Normal, ToQt(defaultText), &ok);
    if (!ok) return std::nullopt;
    return typed.toStdString();
}

void QtMessageUi::SetMousePointer(int pointer) {
    if (pointer == pointer_) return;
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    if (pointer == vbHourglass) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    pointer_ = pointer;
}

}  // namespace terva
