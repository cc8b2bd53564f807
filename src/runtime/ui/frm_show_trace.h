#pragma once
// The "Message Log" window: tells the user that this run wrote to the trace
// file and lets him view the file in his text editor or start a new one.
#include <QDialog>
#include <string>
#include <vector>

class QLabel;
class QPushButton;

namespace terva {

class Frm_ShowTrace : public QDialog {
    Q_OBJECT
public:
    explicit Frm_ShowTrace(QWidget* parent = nullptr);
    // Names the file in the message.
    void SetFileName(const std::string& fileName);

    QLabel* Message() const { return lbl_Message_; }
    // Cmd_Doit(0) "&Ok", (1) "&View", (2) "&Delete file".
    QPushButton* Button(int index) const { return Cmd_Doit_.at(static_cast<std::size_t>(index)); }

private:
    void Doit(int index);

    QLabel* lbl_Message_;
    std::vector<QPushButton*> Cmd_Doit_;
    std::string fileName_;
};

// Installs the window as the program's Message Log (shown modally).
void InstallMessageLogWindow();

}  // namespace terva
