#pragma once
// The season and site frames the column dialogs share, as widgets, with
// their adapters and the connections to the panel's handlers.
#include <array>
#include <memory>

#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_text_control.h"
#include "windows/readings/choice_panel.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

class QtChoicePanel {
public:
    // Builds the two frames inside the dialog, "Current" chosen in both.
    explicit QtChoicePanel(QWidget* dialog);

    ChoicePanelControls Controls(IOptionGroup* whichColumn);
    // Forwards the user's actions (not the program's own changes).
    void Connect(ChoicePanel& panel);
    // Greys or frees the frames and each option.
    void Enable(bool frames, const std::function<bool(int option)>& optionEnabled);

    QGroupBox* frameWhichSeason;
    QListWidget* lstSeasons;
    QButtonGroup* optWhichSeason;
    std::array<QRadioButton*, 3> seasonOptions{};
    QLabel* lblCurrentSeason;
    QGroupBox* frameWhichSite;
    QTreeWidget* tvSites;
    QButtonGroup* optWhichSite;
    std::array<QRadioButton*, 6> siteOptions{};
    QComboBox* cmbGroups;
    QComboBox* cmbFarms;
    QComboBox* cmbCrops;
    std::array<QPushButton*, 3> cmdEditFGC{};
    QPushButton* cmdDeselectAll;

private:
    QtListBox seasons_;
    QtTreeView sites_;
    QtOptionGroup whichSeason_;
    QtOptionGroup whichSite_;
    QtComboBox farms_, groups_, crops_;
    QtTextControl currentSeason_;
};

}  // namespace terva
