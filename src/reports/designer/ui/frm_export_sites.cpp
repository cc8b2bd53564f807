// The report designer's season list and site tree: the user ticks the
// seasons and sites that "&Selected" and "&Select" run over.
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "base/kernel/errors.h"
#include "reports/designer/export_logic.h"
#include "reports/designer/ui/export_parts.h"
#include "reports/designer/ui/frm_export.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_text_control.h"

namespace terva {

using namespace export_ui;

// The wrappers through which the season register fills and reads the lists.
struct SiteMarkControls {
    // These wrappers are built once by WireSiteMarks around the form's widgets and shared by the
    // handlers in ConnectSiteMarks.
    QtTextControl currentSeason;
    QtListBox seasons;
    QtTreeView sites;
    QtComboBox farms;
    QtComboBox groups;
    QtComboBox crops;
};

namespace {

// Each id given to SitesCaption in the code below needs an entry here: 23115 is the deselect
// button, 23116 the tooltip of the "..." buttons.
constexpr Text kTexts[] = {
    {23115, "clear"},
    {23116, "Edit the chosen group, farm or crop"},
};

QString SitesCaption(int id) { return CaptionIn(kTexts, id); }

}  // namespace

// Frame_Which[0] must exist first, because it becomes the Qt parent that owns and deletes both
// widgets. The list has the stretch, so it takes the spare height and the label stays one line
// high.
void frm_Export::AddSeasonList(QVBoxLayout* frame) {
    QWidget* parent = Frame_Which[0];
    lbl_CurrentSeason = new QLabel(parent);
    lbl_CurrentSeason->setObjectName("lbl_CurrentSeason");
    Lst_Seasons = new QListWidget(parent);
    Lst_Seasons->setObjectName("Lst_Seasons");
    Lst_Seasons->setMinimumWidth(Lst_Seasons->fontMetrics().horizontalAdvance(QString(22, QLatin1Char('x'))));
    frame->addWidget(lbl_CurrentSeason);
    frame->addWidget(Lst_Seasons, 1);
}

// The three combo boxes must already exist: their pointers are copied into a local array and used
// at once.
void frm_Export::AddSiteTree(QGridLayout* frame) {
    QWidget* parent = Frame_Which[1];
    // The empty first three entries let one n from 3 to 5 pick the combo box, the button and the
    // button's grid row. ConnectSiteMarks passes the same n to EditFarmsGroupsCrops.
    QComboBox* lists[6] = {nullptr, nullptr, nullptr, Cmb_Groups, Cmb_Farms, Cmb_Crops};
    for (int n = 3; n <= 5; ++n) {
        cmd_EditFGC[static_cast<std::size_t>(n)] =
            Tagged(new QPushButton(QStringLiteral("..."), parent), 0, "cmd_EditFGC", n);
        cmd_EditFGC[static_cast<std::size_t>(n)]->setToolTip(SitesCaption(23116));
        cmd_EditFGC[static_cast<std::size_t>(n)]->setFixedWidth(
            cmd_EditFGC[static_cast<std::size_t>(n)]->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
        frame->addWidget(cmd_EditFGC[static_cast<std::size_t>(n)], n, 2);
        // Sizing by a minimum of 12 characters instead of by contents keeps a long name from
        // widening the grid column.
        lists[n]->setMinimumWidth(0);
        lists[n]->setMinimumContentsLength(12);
        lists[n]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }
    cmd_DeselectAll = Tagged(new QPushButton(SitesCaption(23115), parent), 23115, "cmd_DeselectAll");
    frame->addWidget(cmd_DeselectAll, 1, 1, Qt::AlignLeft);
    TV_Sites = new QTreeWidget(parent);
    TV_Sites->setObjectName("TV_Sites");
    TV_Sites->setHeaderHidden(true);
    // A site's name and number under its grower read whole.
    TV_Sites->setMinimumWidth(TV_Sites->fontMetrics().horizontalAdvance(QString(28, QLatin1Char('x'))));
    // The tree starts at row 0 of column 3 and spans seven rows, beside the combo box buttons in
    // column 2.
    frame->addWidget(TV_Sites, 0, 3, 7, 1);
    frame->setColumnStretch(3, 1);
}

// Call this after AddSeasonList and AddSiteTree, as the wrappers take the widget pointers as they
// are now. The handlers of ConnectSiteMarks dereference siteMarks_, so it must be set before any
// of them fires.
void frm_Export::WireSiteMarks() {
    siteMarks_ = std::make_shared<SiteMarkControls>(
        SiteMarkControls{QtTextControl(lbl_CurrentSeason), QtListBox(Lst_Seasons, true), QtTreeView(TV_Sites),
                         QtComboBox(Cmb_Farms), QtComboBox(Cmb_Groups), QtComboBox(Cmb_Crops)});
    logic_->loadSiteChoiceLists = [this] {
        SiteMarkControls& c = *siteMarks_;
        logic_->LoadSiteChoiceLists(&c.currentSeason, c.seasons, c.sites, c.farms, c.groups, c.crops);
    };
}

void frm_Export::ConnectSiteMarks() {
    // Qt raises itemChanged for changes made by code too, so ticks set while the lists are being
    // filled must be ignored here.
    connect(Lst_Seasons, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (logic_->SettingUp()) return;
        // The new tick is handed over before SeasonsClick runs, so that call already finds it
        // recorded.
        logic_->SeasonTicked(item->data(Qt::UserRole).toInt(), item->checkState() == Qt::Checked);
        logic_->SeasonsClick();
        ShowControls();
    });
    connect(TV_Sites, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        if (logic_->SettingUp()) return;
        // A grower's tick goes to its sites; their changes are not clicks.
        const int node = siteMarks_->sites.NumberOf(item);
        // The block lasts until the handler returns, then the tree's earlier signal state is
        // restored, even after an exception.
        const QSignalBlocker block(TV_Sites);
        logic_->SiteNodeCheck(siteMarks_->sites, node);
    });
    connect(TV_Sites, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        logic_->SiteNodeClick(siteMarks_->sites, siteMarks_->sites.NumberOf(item));
    });
    // Moving through the tree by keyboard raises no itemClicked, so this gives it the same
    // handling as a mouse click.
    OnCurrentMovedByKey(TV_Sites, [this] {
        logic_->SiteNodeClick(siteMarks_->sites, siteMarks_->sites.NumberOf(TV_Sites->currentItem()));
    });
    connect(cmd_DeselectAll, &QPushButton::clicked, this, [this] { logic_->DeselectAllSites(siteMarks_->sites); });
    for (int n = 3; n <= 5; ++n) {
        // Here n is captured by value because the loop variable is gone by the time the button is
        // clicked.
        connect(cmd_EditFGC[static_cast<std::size_t>(n)], &QPushButton::clicked, this, [this, n] {
            SiteMarkControls& c = *siteMarks_;
            logic_->EditFarmsGroupsCrops(n, c.farms, c.groups, c.crops);
            ShowControls();
        });
    }
}

}  // namespace terva
