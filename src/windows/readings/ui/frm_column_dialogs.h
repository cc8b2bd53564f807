#pragma once
// The delete, insert and average column dialogs: modal windows over their
// logic, sharing the season and site frames.
#include <QDialog>
#include <array>
#include <memory>

#include "runtime/controls/progress.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_text_control.h"
#include "seasons/ui/qt_batch_progress.h"
#include "windows/readings/column_forms.h"
#include "windows/readings/ui/qt_choice_panel.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class QtPictureBox;

// What the three dialogs share: the frames, the Close, start and Help
// buttons, and the refusal of a close during a run.
class ColumnDialog : public QDialog {
    Q_OBJECT
public:
    QtChoicePanel& Panel() { return panel_; }
    QPushButton* Command(int index) const { return doit_.at(static_cast<std::size_t>(index)); }
    // The first showing's activation; tests call it.
    virtual void Activate() = 0;
    // Runs the dialog where it was last closed.
    int ExecPlaced();

protected:
    ColumnDialog(QWidget* parent, const char* name, int formTag, int startTag, const char* startCaption,
                 const char* helpTopic);
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void closeEvent(QCloseEvent* event) override;
    // False refuses the close.
    virtual bool QueryUnload() = 0;
    virtual void Start() = 0;
    // The start button's caption and the Close and Help buttons.
    void ShowRunState(bool processing, const std::string& startCaption);

    QtChoicePanel panel_;
    std::array<QPushButton*, 3> doit_{};

private:
    const char* helpTopic_;
    bool activated_ = false;
};

class Frm_DeleteColumns : public ColumnDialog {
    Q_OBJECT
public:
    explicit Frm_DeleteColumns(QWidget* parent = nullptr);
    ~Frm_DeleteColumns() override;
    void Activate() override;
    Frm_DeleteColumnsLogic& Logic() { return *logic_; }

    std::array<QRadioButton*, 3> optWhichColumn{};
    std::array<QRadioButton*, 4> optWhichDate{};
    QComboBox* cmbColumnTypes;
    QLabel* lblCurrentColumn;
    std::array<QLineEdit*, 2> txtDate{};
    QGroupBox* frameWhichColumn;
    QGroupBox* frameWhichDate;

protected:
    bool QueryUnload() override;
    void Start() override;

private:
    void Refresh();

    QButtonGroup* columnGroup_;
    QButtonGroup* dateGroup_;
    QtOptionGroup whichColumn_, whichDate_;
    QtComboBox types_;
    QtTextControl current_, date0_, date1_;
    QtPictureBox* status_;
    CProgress progress_;
    std::unique_ptr<Frm_DeleteColumnsLogic> logic_;
};

class Frm_InsertColumns : public ColumnDialog {
    Q_OBJECT
public:
    explicit Frm_InsertColumns(QWidget* parent = nullptr);
    ~Frm_InsertColumns() override;
    void Activate() override;
    Frm_InsertColumnsLogic& Logic() { return *logic_; }

    QComboBox* cmbColumnTypes;
    QLineEdit* txtStartDate;
    QLineEdit* txtIncrement;
    QLineEdit* txtNumber;
    QCheckBox* chkLatestSerial = nullptr;
    QLabel* lblLatestSerial = nullptr;

protected:
    bool QueryUnload() override;
    void Start() override;

private:
    void Refresh();

    QtComboBox types_;
    QtTextControl start_, increment_, number_, serialNote_;
    QtPictureBox* status_;
    CProgress progress_;
    std::unique_ptr<Frm_InsertColumnsLogic> logic_;
};

class frm_Average : public ColumnDialog {
    Q_OBJECT
public:
    explicit frm_Average(QWidget* parent = nullptr);
    ~frm_Average() override;
    void Activate() override;
    frm_AverageLogic& Logic() { return *logic_; }

    std::array<QRadioButton*, 2> optWhichColumn{};
    std::array<QRadioButton*, 2> optKeydata{};
    QCheckBox* chkDeleteOriginal;
    QLineEdit* txtDeltaDate;
    QLabel* lblStatus;
    QProgressBar* progressBarSites;

protected:
    bool QueryUnload() override;
    void Start() override;

private:
    void Refresh();

    QButtonGroup* columnGroup_;
    QButtonGroup* keydataGroup_;
    QtOptionGroup whichColumn_, keydata_;
    QtTextControl gap_, status_;
    QtProgressBar bar_;
    std::unique_ptr<frm_AverageLogic> logic_;
};

// Shows a dialog modally, as the main window's Readings menu does.
void ShowDeleteColumns(QWidget* parent);
void ShowInsertColumns(QWidget* parent);
void ShowAverageColumns(QWidget* parent);

}  // namespace terva
