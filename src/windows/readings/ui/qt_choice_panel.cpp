/*
 * Builds two group boxes, one to choose seasons and one to choose sites, and joins them to a
 * ChoicePanel that holds the behaviour. The constructor makes the widgets and wraps them in
 * adapters, Controls hands those adapters out as pointers, and Connect sends the widgets' signals
 * to the panel's handlers. Option buttons, their group ids and the panel's option numbers all use
 * the same indexes, so the order of the captions must not change alone.
 */
#include "windows/readings/ui/qt_choice_panel.h"

#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_controls.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace terva {

// Members are initialised in the order the class declares them, so each frame must be declared
// before the widgets that take it as parent, and the adapters after the widgets they wrap. The Qt
// parents own the widgets; this class keeps plain pointers and deletes none.
QtChoicePanel::QtChoicePanel(QWidget* dialog)
    : frameWhichSeason(Named(new QGroupBox(QStringLiteral("Which Season"), dialog), "Frame_WhichSeason")),
      lstSeasons(Named(new QListWidget(frameWhichSeason), "Lst_Seasons")),
      optWhichSeason(new QButtonGroup(dialog)),
      lblCurrentSeason(Named(new QLabel(frameWhichSeason), "lbl_CurrentSeason")),
      frameWhichSite(Named(new QGroupBox(QStringLiteral("Which Sites"), dialog), "Frame_WhichSite")),
      tvSites(Named(new QTreeWidget(frameWhichSite), "TV_Sites")),
      optWhichSite(new QButtonGroup(dialog)),
      cmbGroups(Named(new QComboBox(frameWhichSite), "Cmb_Groups")),
      cmbFarms(Named(new QComboBox(frameWhichSite), "Cmb_Farms")),
      cmbCrops(Named(new QComboBox(frameWhichSite), "Cmb_Crops")),
      cmdDeselectAll(Named(new QPushButton(QStringLiteral("clear"), frameWhichSite), "cmd_DeselectAll")),
      seasons_(lstSeasons, true),
      sites_(tvSites),
      whichSeason_(optWhichSeason),
      whichSite_(optWhichSite),
      farms_(cmbFarms),
      groups_(cmbGroups),
      crops_(cmbCrops),
      currentSeason_(lblCurrentSeason) {
    tvSites->setHeaderHidden(true);
    auto* seasonLayout = new QGridLayout(frameWhichSeason);
    const char* seasonCaptions[] = {"All", "Selected", "Current"};
    for (int i = 0; i < 3; ++i) {
        seasonOptions[static_cast<std::size_t>(i)] =
            Element(new QRadioButton(QString::fromLatin1(seasonCaptions[i]), frameWhichSeason), "Opt_WhichSeason", i);
        // The id given here equals the place in the array, so a checked id can be used directly as
        // the option number.
        optWhichSeason->addButton(seasonOptions[static_cast<std::size_t>(i)], i);
        seasonLayout->addWidget(seasonOptions[static_cast<std::size_t>(i)], i, 0);
    }
    seasonLayout->addWidget(lblCurrentSeason, 2, 1);
    seasonLayout->addWidget(lstSeasons, 3, 0, 1, 2);
    // Checking a button from code does not emit idClicked, so this first choice calls no handler.
    seasonOptions[2]->setChecked(true);

    auto* siteLayout = new QGridLayout(frameWhichSite);
    const char* siteCaptions[] = {"All", "Select", "Current", "Group", "Farm", "Crop"};
    // This order must match options 3, 4 and 5, because the loop takes combos[i - 3]: option 4,
    // "Farm", gets cmbFarms and the edit button in slot 1.
    QComboBox* combos[] = {cmbGroups, cmbFarms, cmbCrops};
    for (int i = 0; i < 6; ++i) {
        auto* option =
            Element(new QRadioButton(QString::fromLatin1(siteCaptions[i]), frameWhichSite), "Opt_WhichSite", i);
        siteOptions[static_cast<std::size_t>(i)] = option;
        optWhichSite->addButton(option, i);
        siteLayout->addWidget(option, i, 0);
        if (i >= 3) {
            siteLayout->addWidget(combos[i - 3], i, 1);
            auto* edit = Element(new QPushButton(QStringLiteral("..."), frameWhichSite), "cmd_EditFGC", i);
            edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 12);
            cmdEditFGC[static_cast<std::size_t>(i - 3)] = edit;
            siteLayout->addWidget(edit, i, 2);
        }
    }
    siteLayout->addWidget(cmdDeselectAll, 1, 1);
    siteLayout->addWidget(tvSites, 6, 0, 1, 3);
    siteOptions[2]->setChecked(true);
}

// The pointers lead into this object, so it must neither move nor be destroyed while the receiver
// uses them. Farms come before groups here, unlike in the arrays of combo boxes.
ChoicePanelControls QtChoicePanel::Controls(IOptionGroup* whichColumn) {
    return {&seasons_, &sites_, &whichSeason_, &whichSite_, &farms_, &groups_, &crops_, &currentSeason_, whichColumn};
}

// The frame is the context of the direct connections, which therefore end when it is destroyed.
// The handlers hold this object and the panel by reference, so both must live as long as signals
// can arrive.
void QtChoicePanel::Connect(ChoicePanel& panel) {
    QObject* owner = frameWhichSeason;
    QObject::connect(lstSeasons, &QListWidget::itemChanged, owner,
                     [this, &panel](QListWidgetItem* item) { panel.SeasonItemCheck(lstSeasons->row(item)); });
    QObject::connect(tvSites, &QTreeWidget::itemClicked, owner,
                     [this, &panel](QTreeWidgetItem* item) { panel.NodeClick(sites_.NumberOf(item)); });
    // itemClicked does not come when the arrow keys move the current row, so that way of choosing
    // a node is forwarded separately.
    OnCurrentMovedByKey(tvSites, [this, &panel] { panel.NodeClick(sites_.NumberOf(tvSites->currentItem())); });
    QObject::connect(tvSites, &QTreeWidget::itemChanged, owner,
                     [this, &panel](QTreeWidgetItem* item) { panel.NodeCheck(sites_.NumberOf(item)); });
    QObject::connect(optWhichSeason, &QButtonGroup::idClicked, owner, [&panel](int) { panel.SeasonOptionClick(); });
    QObject::connect(optWhichSite, &QButtonGroup::idClicked, owner, [&panel](int) { panel.SiteOptionClick(); });
    QComboBox* combos[] = {cmbGroups, cmbFarms, cmbCrops};
    for (int i = 0; i < 3; ++i) {
        // activated is sent only for the user's choice, not for a change made by code. Adding 3
        // turns the combo's place into its option number, so crops at place 2 report 5.
        QObject::connect(combos[i], &QComboBox::activated, owner, [&panel, i](int) { panel.ComboClick(i + 3); });
        QObject::connect(cmdEditFGC[static_cast<std::size_t>(i)], &QPushButton::clicked, owner,
                         [&panel, i] { panel.EditFarmGroupCrop(i + 3); });
    }
    QObject::connect(cmdDeselectAll, &QPushButton::clicked, owner, [&panel] { panel.DeselectAll(); });
}

// An empty function enables every option. One function serves both frames, so its answer for 1
// applies to "Selected" seasons and to "Select" sites alike. In a disabled frame an option stays
// grey even when its own flag is on.
void QtChoicePanel::Enable(bool frames, const std::function<bool(int option)>& optionEnabled) {
    frameWhichSeason->setEnabled(frames);
    frameWhichSite->setEnabled(frames);
    for (int i = 0; i < 3; ++i)
        seasonOptions[static_cast<std::size_t>(i)]->setEnabled(!optionEnabled || optionEnabled(i));
    for (int i = 0; i < 6; ++i)
        siteOptions[static_cast<std::size_t>(i)]->setEnabled(!optionEnabled || optionEnabled(i));
}

}  // namespace terva
