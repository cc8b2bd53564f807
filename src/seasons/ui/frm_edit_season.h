/*
 * Declares a modal dialog that owns an EditSeasonLogic and the adapters between it and the Qt
 * widgets. Callers reach the logic through Logic() or AddMode(), while the controls are public
 * pointers that start out null. Code that keeps the dialog between uses asks Unloaded() first,
 * since a closed one is to be replaced and not shown again.
 */
#pragma once
// "Edit Seasons": the modal season editor over EditSeasonLogic.
#include <QDialog>
#include <functional>
#include <map>
#include <memory>

#include "runtime/controls/progress.h"
#include "seasons/edit_season.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class QtComboBox;
class QtListBox;
class QtPictureBox;

class frm_EditSeason : public QDialog {
    Q_OBJECT
public:
    explicit frm_EditSeason(QWidget* parent = nullptr);
    // Defined out of line: the unique_ptr members point to QtListBox and QtComboBox, which are
    // only forward declared here and must be complete where they are deleted.
    ~frm_EditSeason() override;

    EditSeasonLogic& Logic() { return *logic_; }
    // What each showing does; tests call it after show().
    void Activate();
    void AddMode() { logic_->AddMode(); }
    // True once the close box has closed the window: the next use builds a
    // fresh one.
    bool Unloaded() const { return unloaded_; }
    void DisplayStatus();

    QListWidget* lst_Seasons = nullptr;
    QTabWidget* SSTab1 = nullptr;
    // Keyed by control index. Looking up a missing index with [] adds a null pointer, so use
    // find() where the index is not certain.
    std::map<int, QLineEdit*> txt_Seasons;
    std::map<int, QPushButton*> cmd_doit;
    QPushButton* cmd_Import = nullptr;
    QPushButton* cmd_Sort = nullptr;
    QPushButton* cmd_browseMDB[2] = {};
    QGroupBox* Frame_Maintenance = nullptr;
    QGroupBox* Frame_NewSeason = nullptr;
    QGroupBox* Frame_Readings = nullptr;
    QRadioButton* Opt_Copy[3] = {};
    QRadioButton* Opt_Empty[3] = {};
    QComboBox* Cmb_SourceDatabaseName = nullptr;
    QPushButton* cmd_CopyMDB = nullptr;
    QCheckBox* Chk_AdjustDates = nullptr;
    QLineEdit* Txt_StartDate = nullptr;
    QCheckBox* Chk_SetLastSeason = nullptr;
    QLabel* Lbl_EditStatus = nullptr;
    QLabel* Lbl_FarmFile = nullptr;
    QtPictureBox* Pic_Status = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Build();
    void BuildSeasonTab();
    QGridLayout* BuildCommands();
    void BuildNewSeasonFrame();
    void BuildMaintenanceFrame();
    void ShowRecord();
    void ShowChoices();
    void ReadChoices();
    void Browse(int index);
    void FitSize();
    int ListWidthForNames() const;
    void ListChanged();
    void RunCommand(const std::function<void()>& command);

    std::unique_ptr<QtListBox> list_;
    std::unique_ptr<QtComboBox> source_;
    // Declared after the two adapters, so it is destroyed before them; the child widgets go later
    // still, with the QDialog base.
    std::unique_ptr<EditSeasonLogic> logic_;
    CProgress progress_;
    QButtonGroup* copyGroup_ = nullptr;
    QButtonGroup* emptyGroup_ = nullptr;
    bool showing_ = false;
    bool unloaded_ = false;
    bool running_ = false;
};

// Opens the editor modally; with addMode on a new record.
void ShowEditSeason(QWidget* parent, bool addMode);

}  // namespace terva
