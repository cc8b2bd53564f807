#pragma once
// "Terva Command": runs its command when it becomes active and closes when
// the command is over.
#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;

namespace terva {

class CommandLogic;
class QtPictureBox;
class QtTextControl;

class Frm_Command : public QDialog {
    Q_OBJECT
public:
    explicit Frm_Command(QWidget* parent = nullptr);
    ~Frm_Command() override;

    CommandLogic& Logic() { return *logic_; }
    void SetCommand(int command);
    // Runs the command, as each activation does.
    void Activate();
    void reject() override;

    QLabel* Lbl_Status = nullptr;
    QtPictureBox* Pic_Status = nullptr;
    QPushButton* Cmd_Cancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::unique_ptr<QtTextControl> status_;
    std::unique_ptr<CommandLogic> logic_;
};

}  // namespace terva
