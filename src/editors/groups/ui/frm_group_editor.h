#pragma once
// "Edit Groups": the modal group editor over GroupEditor. A new window each
// showing; closing it ends it.
#include <QDialog>
#include <array>
#include <memory>
#include <vector>

#include "editors/groups/group_editor.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class QtComboBox;
class QtOwnerDrawnList;

class Frm_GroupEditor : public QDialog {
    Q_OBJECT
public:
    explicit Frm_GroupEditor(QWidget* parent = nullptr);
    ~Frm_GroupEditor() override;

    GroupEditor& Logic() { return *logic_; }
    // What the first showing does; tests call it after show().
    void Activate();
    // Any close but the Close button: a pending rename is saved, the
    // settings are not.
    void reject() override;
    // The adapters of the lists, as the logic sees them.
    QtOwnerDrawnList& SitesList() { return *sites_; }
    QtOwnerDrawnList& ItemsList(int i) { return *items_[static_cast<std::size_t>(i)]; }

    QTabWidget* SSTab1 = nullptr;
    QComboBox* Cmb_Season = nullptr;
    QComboBox* Cmb_ToSeason = nullptr;
    std::array<QComboBox*, 3> Cmb_GroupNames{};
    std::array<QComboBox*, 2> Cmb_Sort{};  // navigation sorts 4 and 5
    QListWidget* odLst_Sites = nullptr;
    std::array<QListWidget*, 3> odlst_GroupItems{};
    std::array<QLabel*, 3> lbl_GroupCount{}, lbl_GroupItemCount{}, lbl_Found{}, lbl_NotFound{};
    QLabel* lbl_SitesCount = nullptr;
    QLabel* lbl_status = nullptr;
    std::array<QLabel*, 2> Lbl_Colour{};
    QCheckBox* Chk_CurrentSeason = nullptr;
    std::array<QCheckBox*, 3> Chk_Show{};
    std::array<QCheckBox*, 2> Chk_IncludeSites{};
    std::array<QPushButton*, 8> Cmd_DoCmd{};  // 0, 1, 2, 4, 5, 6, 7 in use
    std::array<QPushButton*, 6> cmd_Move{};
    std::array<QPushButton*, 4> Cmd_ToDoList{};  // 0 and 3 in use
    std::array<QPushButton*, 2> cmd_GetColour{};
    QLineEdit* Txt_GroupsFile = nullptr;
    QPushButton* cmd_browse = nullptr;
    QPushButton* cmd_Check = nullptr;
    QPushButton* Cmd_Help = nullptr;
    QPushButton* Cmd_Close = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* GroupsTab();
    QWidget* CompareTab();
    QWidget* OptionsTab();
    void Connect();
    void ShowState();
    void ChooseColour(int i);
    void BrowseGroupsFile();
    void Finish(bool closeButton);

    std::unique_ptr<QtOwnerDrawnList> sites_;
    std::array<std::unique_ptr<QtOwnerDrawnList>, 3> items_;
    std::vector<std::unique_ptr<QtComboBox>> combos_;
    std::unique_ptr<GroupEditor> logic_;
    bool activated_ = false;
    bool finished_ = false;
};

// Shows a new group editor modally over the parent.
void ShowGroupEditor(QWidget* parent);
// The Probe "Groups" opener and the group editor behind the filters' edit
// buttons, while the owner (the main window) stands; null takes them off.
void RegisterGroupEditor(QWidget* owner);

}  // namespace terva
